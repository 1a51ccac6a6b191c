// The presentation's services to the 3D library: texture pages of packed
// shapes, texture groups and the hardware textured fan, installed into the
// library's table at start-up.
#pragma once

#include <cstdint>

#include "clippoly.h"
#include "vecmath.h"

int32_t shapepage(const void *shape);
float shapetexu(const void *shape, float x);
float shapetexv(const void *shape, float y);
void texbindpage(int32_t page);
void texgroupuse(int32_t group);
void drawtexfan3d(const void *picture, int32_t count, const texcoord *uv, const screenpointint *points,
                  const vector3 *vertices);

// Puts the routines above, and the active renderer's record, into the
// library's table.
void installpresentservices();
