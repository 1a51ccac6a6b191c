// Helpers of the scripts that walk the front end's roads: the control under
// a point, a point where the pointer hits a control, and a control of the
// current screen found by its help line.
#pragma once

#include <cstdint>

struct FEcontrol;

// The top-most enabled control at a point over the open layers, or null.
FEcontrol *controlat(int32_t x, int32_t y);
// A point of a control's box where the pointer hits it (buttons are hit by
// their pixels); the middle of the box when none does.
void pointon(const FEcontrol *c, int32_t *x, int32_t *y);
// The control of the current screen whose help line is that text, or null.
FEcontrol *controlwithhelp(const char *text);

// Live play with the puck in its ordinary state (past the faceoff's drop).
bool roadliveplay();
// Sends the puck loose from just in front of the goal line of the net that
// the side attacks, straight into it, and steps the players near that goal
// mouth aside: the road scripts' goal, as the demo's teams seldom score.
void roadshootpuck(int32_t side);
