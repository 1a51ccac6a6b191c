// The arena's light: the light level the presentation lowers for ceremonies
// and raises for play, the dim switch of the house lights (a palette fade in
// software, a lower level on the 3D path), the light colour, the ice wear
// that fades the reflections through a period, and the goal light that burns
// for five seconds after a goal.  Also the software paths' colour remap
// tables and ramps of the glass, back faces, shadows and spotlit crowd, the
// per-frame arena hook and the layer hooks the scene draw calls.
#pragma once

#include <array>
#include <cstdint>

#include "pixtab.h"

struct oriinstance;

// The light colour, the last ice wear level and the roof test of the last
// roof draw.  The level, the dim flag and the reflection alpha the passes
// read are kept in arenalighting (present/arena.h), the four goal light
// words at the head of the arena's state block.
struct arenalightrecord {
  std::array<float, 3> colour;  // red, green, blue in 0..1
  int32_t wear;                 // 16.16 share of the period elapsed
  int32_t roofvisible;
};
extern arenalightrecord arenalight;

// The goal light's states.
enum : int32_t { gl_off = 0, gl_red = 1, gl_green = 2 };
// Five seconds of the 120 Hz timer.
constexpr int32_t goallightticks = 600;

// The per-frame hook: the board ripple, the shards, the goal light, the
// Zamboni, the blimp and the scoreboard.
void arenaframe(int32_t now);
void arenagoallight(int32_t end, int32_t now);
void goallightframe(int32_t now);
// The two goal light operations nothing in the program calls.
void arenagoalgreen(int32_t now);
void arenagoaloff();

void setarenalightcolour(float red, float green, float blue);
void arenalightlevel(float level);
void arenadimlights(int32_t flag);
// (seticewear is declared with the scene's entry points, present/scene.h.)

// An instance's hardware-list vertex colours lit by height: the level at the
// height offset and below, 3 level - 2 (at least 0.1) from 800 above it.
void arenavertexcolours(oriinstance *instance, float level, int32_t heightoffset);
float lightfade(float low, float high, float x, float a, float b);
uint32_t scalecolour(uint32_t argb, float factor);

// The colour tables.  f is a 16.16 factor; palette is 768 bytes of RGB.
struct arenatablestore {
  std::array<uint8_t, 256> lightglass, darkglass, backface, shadow, spot;
  colourramp lightglassramp, darkglassramp, backfaceramp, spotramp, shadowramp;
};
extern arenatablestore arenatabledata;
// (makearenapalettes is declared with the scene's, present/scene.h.)
int32_t arenanearestindex(uint32_t r, uint32_t g, uint32_t b);
int32_t scaledcolourindex(int32_t f, const uint8_t *rgb);
void makescaletable(int32_t f, const uint8_t *palette, uint8_t *table);
void makeshadowtable(int32_t f, const uint8_t *palette, uint8_t *table);
void makeglasstable(const uint8_t *palette, uint8_t *table, int32_t brightness, int32_t contrast, int32_t saturation);
// The spot table of the stands while the lights are down: the 8-bit remap
// table, the 16-bit ramp.
const uint8_t *arenaspottable();
const uint16_t *arenaspotramp();
// Makes the spot table current: the 16-bit span ramp or the 8-bit remap table.
void usespottable();

// Per viewport on the software paths: the shadow table becomes the remap
// table (8-bit), the shadow ramp the span ramp (16-bit).
void arenaremap();

// The layer hooks.
void drawicelayer();
void drawrooflayer();
void drawroof();
void drawrafters();
void drawbanner();
void drawstandslayer(int32_t pass);

// The arena's highlight switch of the glass and boards' 3D face colours: a
// word nothing in the program sets, 0.
extern int32_t arenahighlightswitch;
int32_t arenahighlight();

// The module as the program starts (tests).
void resetarenalight();
