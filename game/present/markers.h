// The indicators of live play: the coloured rings under the marked figures
// (filled for a controlled player), the star of a controlled puck carrier
// with an open shot, the pulsing arrows at the screen edge that point at
// marked figures out of view, the name of a newly selected player, the
// on-ice label (the shot-power bar and the shot speed) and the flat cross
// that marks a point on the ice.
#pragma once

#include <array>
#include <cstdint>

#include "vecmath.h"

struct figure;
struct oriinstance;

constexpr int32_t markerslotcount = 13;
constexpr int32_t sharedmarkerslot = 12;
// How long the name of a newly selected player shows, in timer ticks.
constexpr int32_t selectednameticks = 100;
constexpr int32_t labelsegments = 17;

// One indicator slot: 0..11 the marker slots, 12 the slot the figures
// without a marker share.
struct markerslot {
  uint32_t colour;  // ARGB (3D and 16-bit paths) or palette index 240 + slot (8-bit path)
  int32_t controlled;
  const float *viewposition;  // the registered figure's camera-space position
};
extern std::array<markerslot, markerslotcount> markerslots;
// The ARGB colour of each slot.
extern const std::array<uint32_t, markerslotcount> markerslotcolours;

// The name of the player selected last.
struct selectedname {
  const char *text;
  const float *viewposition;
  int32_t until;  // the timer tick until which it shows
};
extern selectedname selectedplayer;

// The on-ice label: the engine's shot-power bar or the shot speed.
enum : uint8_t { label_none = 0, label_bar = 1, label_text = 2 };
struct onicelabel {
  const figure *owner;
  int32_t first, second;  // the caller's values x 80 / 100
  int32_t start;          // game clock at attachment or at the last text change
  int32_t duration;       // game-clock units for a full bar
  int32_t value;          // fixed bar position 0..17, -1 follows the clock
  std::array<char, 16> text;
  uint8_t kind;
};
extern onicelabel icelabel;

// Ring geometry on the ice plane around the figure (y up).
constexpr float innerringradius = 80.0f;
constexpr float outerringradius = 110.0f;
// Point i of a ring of 8 points of radius r.
vector3 loadmarkercircle(float radius, int32_t i);

// Once per scene (a second call does nothing): the slot colours, the rings,
// the star and "plarrow"; the selected name cleared.
void loadmarkers(int32_t hardware3d);
void resetmarkermaterials();
void registermarker(int32_t slot, int32_t controlled, const char *labeltext, const float *viewposition);
void drawmarkerring(int32_t slot);
void drawmarkerarrow(int32_t slot);
void drawlabel();

// A figure's ring when it is visible and on the ice; its arrow when it is on
// the ice, out of view and marked.
void drawfigurering(const figure &f);
void drawfigurearrow(const figure &f);

// The tint of a colour by another: channel x channel / 255.
uint32_t tintcolour(uint32_t colour, uint32_t tint);
// Where the edge arrow of a figure at a camera-space position sits on the
// screen (relative to the projection centre), and its bearing.
struct arrowplace {
  int32_t bearing;  // 16-bit angle
  float x, y;       // screen offset from the centre, y down
  vector3 position; // camera-space position that projects there
};
arrowplace markerarrowplace(const vector3 &view);
// The shot-power bar's level 0..17 at a game-clock value.
int32_t labellevel(const onicelabel &label, int32_t clock);

// The target cross.
void drawcross(oriinstance *instance, float angle, const vector3 &position, float scale, uint32_t colour);
void drawcrossvariant(const vector3 &position, float scale, uint32_t colour);
oriinstance *crossinstance();

// Everything here as the program starts (tests).
void resetmarkers();
