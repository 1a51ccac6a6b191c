// The drawn puck: a sprite of 18 pictures chosen by how its disc tilts
// toward the camera, turned to its axis on the screen, a dark streak when it
// crosses 40 pixels or more between two drawn frames, and its shadow disc.
#pragma once

#include <array>
#include <cstdint>

#include "vecmath.h"

struct puckpresentstate {
  int32_t shown;
  int32_t historyreset;  // the next draw draws no streak
  int32_t positionvalid;
  vector3 position, shadowposition;
  vector3 axis;  // (0, 20 cos t, 20 sin t) for the tilt t
  vector3 viewposition, shadowview;
  screenpoint screen;
  screenpointint screenfixed, previousfixed;  // 16.16
  vector3 previousposition;                   // the world position at the last draw
  std::array<void *, 18> frames;
  int32_t group;
  void *shapes;
};
extern puckpresentstate puckpresent;

// Loads the puck pictures ("puck.fsh" in the game folder, else "puck_NN").
void loadpuck(int32_t number, int32_t groupoption);
void freepuck();
// The engine's position and axis of the puck.
void setpuckpos(const vector3 *position, const vector3 *axis);
// The puck's axis at a flip angle (16-bit angle units).
vector3 puckaxisof(float flipangle);
// The scene object's depth and draw routines, and the shadow.
int32_t puckscreenpos(void *user);
void drawpuck(void *user);
void drawpuckshadow();
void drawpuckifloose();
// The picture for an axis in camera space.
int32_t puckframe(const vector3 *viewaxis);
// The nets' puck switch: set while a net draws the puck lying in it.
extern int32_t netpuckswitch;
// The module as the program starts.
void resetpuck();
