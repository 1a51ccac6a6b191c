// Scaled drawing by point sampling: a column table maps each destination
// column to a source column, a span operation copies one destination row from
// one source row through it; negative sizes mirror.  Also the 8-bit blend
// table that the rasteriser's translucent spans read.
#pragma once

#include <cstdint>

constexpr int32_t columntablesize = 1552;

void drawshapescaled(const void *shape, int32_t x, int32_t y, int32_t width, int32_t height);
void drawshapescaledpos(const void *shape, int32_t width, int32_t height);
void drawshapescaledcentred(const void *shape, int32_t x, int32_t y, int32_t width, int32_t height);
void drawshapescaledtrans(const void *shape, int32_t x, int32_t y, int32_t width, int32_t height);
void drawshapescaledtranspos(const void *shape, int32_t width, int32_t height);
void drawshapescaledtranscentred(const void *shape, int32_t x, int32_t y, int32_t width, int32_t height);
// The same with the size first.
void scaleshape(int32_t width, int32_t height, const void *shape, int32_t x, int32_t y);
void scaleshapecentred(int32_t width, int32_t height, const void *shape, int32_t x, int32_t y);
void scaleshapetrans(int32_t width, int32_t height, const void *shape, int32_t x, int32_t y);
void scaleshapetranscentred(int32_t width, int32_t height, const void *shape, int32_t x, int32_t y);
void scaleshapepos(int32_t width, int32_t height, const void *shape);
void scaleshapetranspos(int32_t width, int32_t height, const void *shape);

// 256 row pointers, one per source colour index: null draws the colour
// opaque, else 256 bytes give the blended index for each destination index.
extern const uint8_t *const *blendtable;
void setblendtable(const uint8_t *const *table);

// The copy span in use: 0 the default, 1 the 8-byte aligned one (family 6
// with MMX), 2 the 4-byte aligned one (family 6); chosen per draw from the
// processor flags unless a test sets scaledcopyforce to 0, 1 or 2.
extern int32_t scaledcopyforce;
