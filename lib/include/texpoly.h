// The textured polygon fill: affine texture coordinates along the edges and the
// rows, span routines chosen by window depth, texture depth and mode, the
// texture row-offset tables, the whole shape on a screen quad and a
// point-in-polygon test.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "clippoly.h"

// One edge of a polygon being filled: texture coordinates and their steps per
// row (16.16 texels), x and its step per row (16.16), the top row and the rows
// left.  The flat fill uses x, its step, the top row and the rows.
struct texedge {
  int32_t u, v;
  int32_t du, dv;
  int32_t x, xstep;
  int32_t top, rows;
};

// The edge array of both fills (one edge a vertex); null until maketextables.
constexpr int32_t texedgecount = clipflatpoints;
extern texedge *edgearray;

// Span state read by every span routine.
extern int32_t spandu, spandv;       // 16.16 texels a pixel
extern const uint8_t *spantexels;    // the texture's first pixel
extern int32_t spanrowstart;         // index of the texture's row 0 in texrowtable, shifted left 16

// A span: u, v of its first pixel, the destination and the pixel count.
using spanproc = void (*)(int32_t u, int32_t v, uint8_t *destination, int32_t length);
extern spanproc currentspan;

// Row-offset table: the power-of-two parts for rows of 1 to 128 bytes, then
// the variable part, which grows with the texture's rows.
constexpr int32_t texrowfixed = 2070;       // the fixed parts and the variable part's first rows
constexpr int32_t texrowparts = 8;          // 1 .. 128 bytes
extern std::vector<int32_t> texrowtable;
// Start of each part shifted left 16 (-1 where none is built); entry 10 is the
// variable part's.
extern std::array<int32_t, 11> texrowstarts;

// The span tables by mode: 8-bit windows, 15/16-bit windows with 8-bit
// textures (15-bit displays get their own shade and ramp routines in modes 2
// and 7) and with 16-bit textures.
constexpr int32_t spanmodes = 8;
extern std::array<spanproc, spanmodes> span16paltable;

// A row's two texel steps rounded to the nearest, ties to even (INT32_MIN
// outside the 32-bit integers), both at once: each as the fills' nearest.
void nearesttwo(double a, double b, int32_t &ra, int32_t &rb);

void maketextables();
void makerowtable(int32_t rowlength, int32_t rows);
void selecttexture(const void *shape);

int32_t texpoly(const void *shape, int32_t count, const texcoord *uv, const screenpointint *points, int32_t orientation,
                int32_t mode);
int32_t texpolyv(const void *shape, int32_t count, const texcoord *uv, const screenpointint *const *points,
                 int32_t orientation, int32_t mode);
int32_t texpolyquad(const void *shape, const screenpointint *points, int32_t orientation, int32_t mode);
void mapshapeonquad(const void *shape, const screenpointint *points);
int32_t pointinpoly(int32_t x, int32_t y, int32_t count, const screenpointint *points);
