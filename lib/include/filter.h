// Filtered drawing: 2 x 2 neighbourhoods blended with bilinear weights in
// eighths by a family of shift-and-mask operators, one for each of the 64
// fractional positions, for 32-bit and for 8-bit palette sources.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t shaperowtblsize = 1280;

// A blend operator: p00 (loaded, or looked up for 8-bit sources), its
// address, and the byte offsets of the right and the lower neighbours.
using blendop = uint32_t (*)(uint32_t p00, const uint8_t *at, int32_t right, int32_t down);
extern const std::array<blendop, 64> blendops32;
extern const std::array<blendop, 64> blendops8;
// The weights in eighths of p00, p01, p10, p11 at entry fy x 8 + fx.
extern const std::array<std::array<uint8_t, 4>, 64> blendweights;

// The shape row table: entry r = r x the row length.
struct shaperowtable {
  std::array<int32_t, shaperowtblsize> rows;
  int32_t rowlength;
  int32_t held;
};
extern shaperowtable shaperowtbl;
void initshaperowtbl(const void *shape);

// The ARGB palette of the 8-bit filtered span.
extern const uint32_t *filterpalette;
void filteredspan32(const void *shape, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t x, int32_t y,
                    int32_t count);
void filteredspan8(const void *shape, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t x, int32_t y,
                   int32_t count);

void drawshapefiltered(const void *shape, int32_t x, int32_t y, int32_t width, int32_t height);
