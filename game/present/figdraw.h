// Placing, culling, posing and drawing a player figure each frame: the
// depth callback of its scene object (view position, pose, view box, cull,
// projected joints, bone scaling), the draw callback (models chosen by depth,
// the figure's own face and jersey, body, reflection, gloves, decal, face,
// visor and stick on the 3D path, a depth-sorted part list with the partner
// on the software paths), the faces' morphs and blinks, and the flat
// shadows of the software path.
#pragma once

#include <cstdint>

#include "vecmath.h"

struct figure;

// The depth key of the figure in the current view (0 or less: not drawn).
int32_t figuredepthof(figure &f);
void drawfigureof(figure &f);
// Software path: the figure's flat shadow on the ice (visible figures on
// the ice only).
void figureshadow(figure &f);
// The chosen face's morphs and blink, then the face drawn.
void drawface(figure &f);

// Rotation by angle (radians) about axis; the identity for a zero angle or
// axis.
void axisrotation(const vector3 &axis, float angle, matrix3 &m);

// The timer tick of the faces' blinks (the 120 Hz timer; tests set it).
extern int32_t (*figureblinkclock)();
