// A shape mapped onto a convex quadrilateral of the current window: the edges
// are scan-converted into per-row tables of left and right x with the source
// position at each end, and each row is drawn with the filtered span.
#pragma once

#include <cstdint>

// Rows an edge may cover after clipping.
constexpr int32_t quadmaxrows = 1200;

// source: four (u, v) pairs in 16.16 pixels of the shape; screen: four
// (x, y) pairs, in order around the quadrilateral.
void mapshapequad(const void *shape, const int32_t *source, const int32_t *screen);

// Edge builders over tables indexed by screen row: left or right x (the
// 16.16 x step returned, 0 for an edge outside the rows) and 16.16 values
// along a left or right edge.
int32_t buildtablemin(int32_t *table, int32_t y0, int32_t rows, int32_t xa, int32_t xb);
int32_t buildtablemax(int32_t *table, int32_t y0, int32_t rows, int32_t xa, int32_t xb);
void buildfixedtablemin(int32_t *table, int32_t y0, int32_t rows, int32_t a, int32_t b, int32_t xstep);
void buildfixedtablemax(int32_t *table, int32_t y0, int32_t rows, int32_t a, int32_t b, int32_t xstep);
