// The front end's small drawing operations over the 2D library: translucent
// rectangles on 15 and 16-bit windows, translucent polygons, and a colour
// replacement inside a shape.  All draw into the current window.
#pragma once

#include <cstdint>

struct screenpointint;

// Alpha 0 draws nothing (0); else blendrect16 with weight (alpha + 1) / 8 and
// the colour's pixel value.
int32_t translucentrect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
// Packed: weight (0..32) in bits 16 and up, the 16-bit pixel value below.
// 1 (nothing drawn) for a window without pixels, not 15 or 16 bits deep, or
// weight 0; else 0.
int32_t blendrect16(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t packed);
// A filled polygon (colour 0x00RRGGBB) drawn with an opacity 0..255.
void translucentpolygon(uint32_t colour, int32_t count, const screenpointint *points, int32_t opacity);
// Every pixel of the old colour becomes the new one; with convert set the
// colours (0x00RRGGBB) are first made pixel values of the current window.
void shapereplacecolour(void *shape, uint32_t oldcolour, uint32_t newcolour, int32_t convert);
