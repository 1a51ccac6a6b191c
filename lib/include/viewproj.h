// The integer screen projection the library sets up at start-up: half sizes,
// origin and centre, the scales of x/z and y/z in pixels and the 16.16 pixel
// aspect, and the projection of an integer camera-space point with them.
#pragma once

#include <cstdint>

#include "fixmath.h"

struct viewintparams {
  int32_t halfwidth, halfheight;
  int32_t originx, originy;
  int32_t centrex, centrey;
  int32_t xscale;  // pixels per unit of x/z
  int32_t yscale;  // pixels per unit of y/z, negative: screen y grows downward
  int32_t aspect;  // 16.16
  int32_t hangle, vangle;  // table angles, 1024 a turn
  int32_t behind;  // the last projectpointint met a point at or behind the eye
};
extern viewintparams viewint;

// The parameters as the program starts (tests).
void resetviewint();

// Angles in 1024 units a turn.
void setview(int32_t horizontal, int32_t vertical, int32_t width, int32_t height);
// Angles in degrees.
void setfieldofview(int32_t horizontal, int32_t vertical, int32_t width, int32_t height);
void setviewcentre(int32_t x, int32_t y);
// A point at or behind the eye gives 0x80000000 for both outputs.
void projectpointint(const ivector3 *point, int32_t *x, int32_t *y);
