// Light glows of the 3D path: a soft four-pointed sprite at every bright
// light (the roof lamps, the goal lamps, the stand lamps, the camera flashes,
// the fireworks) that fades with the angle to the light's facing and near
// the screen edges, a chain of lens-flare hexagons across the screen when the
// camera looks into a light, and the translucent cones of the four ceremony
// spotlights, which sway while the house lights are down.  All drawing is
// additive through the driver's triangle and quad meshes; the software paths
// draw none of it.
#pragma once

#include <array>
#include <cstdint>

#include "vecmath.h"

// One light, in view space, as its callers fill it.
struct glowrecord {
  vector3 point;      // nothing is drawn when z is 0 or less
  vector3 direction;  // the light's facing; its length is a cone's length
  float size;         // radius at depth 1, scaled by the projection
  float intensity;
  uint32_t colour;    // ARGB at full brightness
  int32_t reserved;   // carries no meaning for the drawing
  float spread;       // radians: where the glow fades, or a cone's half-angle
  int32_t flags;      // glow_omni, glow_flares
};
static_assert(sizeof(glowrecord) == 48);
enum : int32_t { glow_omni = 1, glow_flares = 2 };

// The depth value every glow vertex carries per unit of view depth.
constexpr float glowdepthscale = 1.5625e-05f;

// One element of the lens-flare chain: its place along the line from the
// light through the screen centre, its radius in pixels and its colour.
struct flareelement {
  float t;
  float size;
  uint32_t colour;
};
extern const std::array<flareelement, 8> flaretable;

// The sprite tips' and cone rims' colour: opaque black, transparent black on
// a Rage card.
extern uint32_t glowtipcolour;

void drawlightglow(const glowrecord &glow);
void drawspotcone(const glowrecord &glow);
// The sprite and the flare hexagon at a screen point.
void drawglowsprite(float x, float y, float radius, float brightness, uint32_t colour, float depth);
void drawflarehexagon(float x, float y, float radius, float brightness, uint32_t colour);
// The render states around a batch of glows, and back.
void beginglows();
void endglows();

// When the match view opens: on a Rage card with the 3D path on, the tips
// and rims become transparent black.
void resetlights(int32_t d3);
// The arena's glow layer: the roof lamps and, while the lights are down, the
// spotlights with their cones.
void drawarenaglows();
// The spotlights' sway, from the arena's per-view set-up while the lights
// are down.
void swayspotlights();
extern int32_t spotlightframes;
// Sway amplitudes' angle steps of the four spotlights.
extern const std::array<int32_t, 4> spotswayyaw, spotswaypitch;
// A test display of ten lights that nothing in the program calls; its
// selector byte (0 nothing, 1 all glows, n the glow of light n - 2 and for
// odd n its cone).
extern uint8_t lighttestselect;
void drawlights();

// The module as the program starts (tests).
void resetglows();
