// The floor-plane perspective mapper: one depth a screen row for a plane seen
// at a grazing angle, and textures mapped onto quads of that plane with u/z
// and v/z interpolated down the edges and rows filled linearly.
#pragma once

#include <array>
#include <cstdint>

#include "clippoly.h"

// One depth a screen row (1000.0 until the first setrowdepths).
constexpr int32_t rowdepthrows = windowmaxheight + 1;
extern std::array<float, rowdepthrows> rowdepth;
// 1 once the row depths and the floor reciprocals were built.
extern int32_t floortablesmade;
// 1 when the last setrowdepths found no rows: no floor quad draws.
extern int32_t floornorows;
// Entry n is 1/n for every span length of the largest window.
extern std::array<float, reciprocalcount> floorreciprocals;

void setrowdepths(int32_t count, const vector3 *camera, const screenpointint *screen);
void drawshape3d(const void *shape, const screenpointint *screen, const vector3 *camera, int32_t orientation);
void drawshape3duv(const void *shape, int32_t count, const texcoord *uv, const screenpointint *screen,
                   const vector3 *camera, int32_t orientation);
