// The row walk shared by the flat and the textured fill: from the top vertex
// down two chains of edges, the left and the right end of each row.
#pragma once

#include <cstdint>

#include "pixel.h"
#include "texpoly.h"

// edges[i] runs from vertex i - 1 to vertex i.  The first chain takes the edges
// top + 1, top + 2, ..., the second top, top - 1, ...; with orientation 0 or
// above the first is the left one.  row (left, right, y) draws row y and steps
// both edges; y starts at the top vertex's row.  1 when the chains met, -1
// when an edge began above the row.
template <typename Edge, typename Row>
int32_t walkedges(Edge *edges, int32_t count, int32_t top, int32_t orientation, int32_t y, Row row) {
  int32_t a = top + 1 == count ? 0 : top + 1, b = top;
  for (;;) {
    while (edges[a].rows == 0) {
      a = a + 1 == count ? 0 : a + 1;
      if (a == b) return 1;
      if (edges[a].top < y) return -1;
    }
    while (edges[b].rows == 0) {
      b = b == 0 ? count - 1 : b - 1;
      if (b == a) return 1;
      if (edges[b].top < y) return -1;
    }
    int32_t rows = edges[a].rows < edges[b].rows ? edges[a].rows : edges[b].rows;
    Edge &left = orientation >= 0 ? edges[a] : edges[b];
    Edge &right = orientation >= 0 ? edges[b] : edges[a];
    for (int32_t k = 0; k < rows; k++, y++) row(left, right, y);
    edges[a].rows -= rows;
    edges[b].rows -= rows;
  }
}

// The first vertex of smallest y.
template <typename P>
int32_t topvertex(const P *points, int32_t count) {
  int32_t top = 0;
  for (int32_t i = 1; i < count; i++)
    if (points[i].y < points[top].y) top = i;
  return top;
}

// The words of a texture's shape header the fills read: type, width, height,
// and the pixels 16 bytes on.
inline uint8_t textype(const void *shape) { return static_cast<const uint8_t *>(shape)[0]; }
inline int32_t texwidth(const void *shape) {
  const uint8_t *h = static_cast<const uint8_t *>(shape);
  return h[4] | (h[5] << 8);
}
inline int32_t texheight(const void *shape) {
  const uint8_t *h = static_cast<const uint8_t *>(shape);
  return h[6] | (h[7] << 8);
}
inline const uint8_t *texpixels(const void *shape) { return static_cast<const uint8_t *>(shape) + 16; }

// The address of pixel (x, y) of the current window.
inline uint8_t *windowpixel(int32_t x, int32_t y) {
  return static_cast<uint8_t *>(currentwindow.base) + currentwindow.rows[y] + currentwindow.columns[x];
}
