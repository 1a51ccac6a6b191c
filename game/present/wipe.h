// Screen wipes: the last frame of the old shot is grabbed, shown as a
// full-screen panel and sent off the screen with one of 21 closing motions,
// uncovering the new shot; or a coloured flash on the 3D path.
#pragma once

#include <array>
#include <cstdint>

#include "frontend/grpanel.h"

struct window;

constexpr int32_t wipestylecount = 21;
extern const std::array<GRtransition, wipestylecount> wipestyles;
extern const GRtransition wipeflashrecord;    // the flash wipe
extern const GRtransition wipeflashoverlay;  // the flash overlay

// Flags of screenwipestart and screenwipe.
enum : int32_t { wipe_plain = 1, wipe_nostyle0 = 2, wipe_flash = 4 };

struct wipestaterec {
  window *grab;             // the grab window, null none
  int32_t panel;            // the wipe panel, -1 none: a wipe runs while set
  int32_t flash;            // the flash overlay panel, -1 none
  uint8_t laststyle;
  uint32_t flashcolour;     // RGB
  int32_t group;            // the "scrnwipe" texture group (3D path)
  std::array<uint8_t, 16> header;  // the grabbed picture's shape header (3D path)
};
extern wipestaterec wipestate;
// The grabbed picture scaled to the wipe texture (3D path).
constexpr int32_t wipetexturesize = 256;
extern std::array<uint16_t, wipetexturesize * wipetexturesize> wipetexture;

// The director's start: clears the handles; on the 3D path makes the
// "scrnwipe" group with its 256 x 256 texture.
void wipeinit();
// 1 when wipes are possible: the 3D path, or "Offplay Arena" at least 64.
int32_t wipepossible();
void screenwipestart(int32_t flags);
void wipegrab();
void screenwipe(int32_t flags);
// Removes the grab window (the scene's teardown).
void wipefree();
// The grab itself.
void wipecapture();
// The texel rule of the 3D grab: on 1-5-5-5 every texel gets its alpha bit;
// otherwise on a Rage card a texel of 0 becomes 1.
void wipemarktexels(uint16_t *texels, int32_t count, int32_t argb1555, int32_t rage);
// The panels' routines.
void wipedraw(int32_t mode, int32_t value);
void wipeflashdraw(int32_t mode, int32_t value);
void wipeclosed(int32_t reason);
void wipeflashclosed(int32_t reason);
// The flash overlay's alpha at t ticks of its opening left.
int32_t wipeflashalpha(int32_t remaining);
