// Polygon clipping of the software rasteriser: the near plane in camera space
// (re-projecting the new vertices), the window edges for the three fills
// (integer points, integer points with 16.16 texture coordinates, float points
// with depth), the signed area of three points and the reciprocal table.
#pragma once

#include <array>
#include <cstdint>

#include "createw.h"
#include "vecmath.h"

// A 16.16 texture coordinate.
struct texcoord {
  int32_t u, v;
};
static_assert(sizeof(texcoord) == 8);

// A screen point of the floor mapper: float x, y (pixels) and camera depth z.
struct floatpoint {
  float x, y, z;
};
static_assert(sizeof(floatpoint) == 12);

// Points the window-edge passes hold: 64 for the flat fill, 32 for the others.
// A convex polygon gains at most one vertex a pass, so inputs above these less
// four draw nothing.
constexpr int32_t clipflatpoints = 64;
constexpr int32_t cliptexpoints = 32;
constexpr int32_t clipflatlimit = clipflatpoints - 4;
constexpr int32_t cliptexlimit = cliptexpoints - 4;

// Entry 0 is 1.0, entry n is 1/n; one entry per possible row or span length
// of the largest window.
constexpr int32_t reciprocalcount = (windowmaxwidth > windowmaxheight ? windowmaxwidth : windowmaxheight) + 1;
extern std::array<float, reciprocalcount> reciprocals;
extern int32_t reciprocalsmade;
void makereciprocals();

// ---- near plane ----------------------------------------------------------------

float clipz(const vector3 *a, const vector3 *b, vector3 *out, float plane);
void clipzproject(const vector3 *a, const vector3 *b, vector3 *outpoint, screenpointint *outscreen, float plane);
void clipzprojectuv(const vector3 *a, const vector3 *b, vector3 *outpoint, screenpointint *outscreen,
                    const texcoord *uva, const texcoord *uvb, texcoord *outuv, float plane);
// 2: every z above the plane; 1: every z at or below it; 0: mixed.
int32_t classifynear(int32_t count, const vector3 *points, float plane);
// Rebuild the polygon in the caller's arrays, which hold count + 1 entries;
// a polygon whose clip would need more (it crosses the plane more than
// twice) gives 0.
int32_t clippolynear(int32_t count, vector3 *points, screenpointint *screen, float plane);
int32_t clippolynearuv(int32_t count, vector3 *points, screenpointint *screen, texcoord *uv, float plane);
// entries: four words a vertex, the first the vertex index.  out holds count + 1.
int32_t projectpolyuv(int32_t count, const int32_t *entries, const vector3 *cameratable,
                      const screenpointint *screentable, float plane, screenpointint *out);
// 1 when an indexed point of the current camera table is not beyond the near plane.
int32_t anybehind(int32_t count, const int32_t *indices);
int32_t indexarea(const screenpointint *table, const int32_t *indices);
int32_t facearea(const int32_t *indices);

// ---- window edges ----------------------------------------------------------------

int32_t clipxfixed(const screenpointint *a, const screenpointint *b, screenpointint *out, int32_t c);
int32_t clipyfixed(const screenpointint *a, const screenpointint *b, screenpointint *out, int32_t c);
int32_t clipxuv(const screenpointint *a, const screenpointint *b, const texcoord *uva, const texcoord *uvb,
                screenpointint *out, texcoord *outuv, int32_t c);
int32_t clipyuv(const screenpointint *a, const screenpointint *b, const texcoord *uva, const texcoord *uvb,
                screenpointint *out, texcoord *outuv, int32_t c);
int32_t clipxfloat(const floatpoint *a, const floatpoint *b, const texcoord *uva, const texcoord *uvb,
                   floatpoint *out, texcoord *outuv, int32_t c);
int32_t clipyfloat(const floatpoint *a, const floatpoint *b, const texcoord *uva, const texcoord *uvb,
                   floatpoint *out, texcoord *outuv, int32_t c);

int32_t clipleft(int32_t count, screenpointint **points);
int32_t clipright(int32_t count, screenpointint **points);
int32_t cliptop(int32_t count, screenpointint **points);
int32_t clipbottom(int32_t count, screenpointint **points);
int32_t clipleftuv(int32_t count, screenpointint **points, texcoord **uv);
int32_t cliprightuv(int32_t count, screenpointint **points, texcoord **uv);
int32_t cliptopuv(int32_t count, screenpointint **points, texcoord **uv);
int32_t clipbottomuv(int32_t count, screenpointint **points, texcoord **uv);
int32_t clipleftfloat(int32_t count, floatpoint **points, texcoord **uv);
int32_t cliprightfloat(int32_t count, floatpoint **points, texcoord **uv);
int32_t cliptopfloat(int32_t count, floatpoint **points, texcoord **uv);
int32_t clipbottomfloat(int32_t count, floatpoint **points, texcoord **uv);

// The signed area rule of the fills: (y2 - y1)(x0 - x1) - (x2 - x1)(y0 - y1), in
// 32-bit arithmetic.
inline int32_t pointarea(const screenpointint &p0, const screenpointint &p1, const screenpointint &p2) {
  uint32_t a = (uint32_t(p2.y) - uint32_t(p1.y)) * (uint32_t(p0.x) - uint32_t(p1.x));
  uint32_t b = (uint32_t(p2.x) - uint32_t(p1.x)) * (uint32_t(p0.y) - uint32_t(p1.y));
  return int32_t(a - b);
}
