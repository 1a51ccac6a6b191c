// The renderer driver interface: the records that cross it.
#pragma once

#include <cstdint>

// The vertex of every draw entry: screen position (pixels, y down), depth
// 0..1, 1/w, colour and specular colour (0xAARRGGBB; the specular word's top
// byte carries the fog factor), texture coordinates.
struct screenvertex {
  float x, y, z;
  float rhw;
  uint32_t colour;
  uint32_t specular;
  float u, v;
};
static_assert(sizeof(screenvertex) == 32);
