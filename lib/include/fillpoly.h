// The flat polygon fill (solid or shaded spans), the per-face drawers of the
// software model path over the current face tables, and the anti-aliased fill
// of 16.16 points through a coverage table.
#pragma once

#include <array>
#include <cstdint>

#include "clippoly.h"

// The current face tables: camera points, screen points and texture
// coordinates (whole texels) by vertex index.
extern const vector3 *facecamera;
extern const screenpointint *facescreen;
extern const texcoord *faceuv;
void setfacetables(const vector3 *camera, const screenpointint *screen, const texcoord *uv);

// Fill spans: the destination and the pixel count.
using fillspanproc = void (*)(uint8_t *destination, int32_t length);
void fillspansolid(uint8_t *destination, int32_t length);
void fillspanshade(uint8_t *destination, int32_t length);
enum : int32_t { fillsolid = 0, fillshade = 1 };
extern const std::array<fillspanproc, 2> fillspans;
// The fill colour (a pixel value of the window's depth) and the span in use.
extern uint32_t fillcolour;
extern fillspanproc currentfillspan;

// 0 when nothing was drawn, 1 when finished, -1 when an edge began above the
// row being drawn.
int32_t fillpoly(uint32_t colour, int32_t count, const screenpointint *points, int32_t orientation, int32_t kind);
int32_t fillpolyptrs(uint32_t colour, int32_t count, const screenpointint *const *points, int32_t orientation,
                     int32_t kind);

void drawfacecolour(uint32_t colour, int32_t count, const int32_t *indices);
void drawflatpoly(int32_t count, const int32_t *indices);
void drawfacenear(uint32_t colour, int32_t count, const int32_t *indices);
void shadefacepoly(int32_t count, const int32_t *indices);

// The textured face table: entry m for triangles, m + 3 for faces with their
// own texture-coordinate indices, m + 9 for the others (m the texture variant).
using facetexproc = void (*)(const void *shape, const int32_t *uvindices, const int32_t *indices);
void drawfacenone(const void *shape, const int32_t *uvindices, const int32_t *indices);
extern const std::array<facetexproc, 15> facetextable;

// Anti-aliased fill of the indexed 16.16 points into the current 8-bit window.
// table: byte 0 the solid colour, from byte 4 16 rows of 256 bytes, row k the
// pixel covered by (k + 1) / 16 of the colour.
void scanpoly(const screenpointint *points, int32_t count, const int32_t *indices, const uint8_t *table);
