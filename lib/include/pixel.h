// Pixels, colours and lines of the current window: ARGB colours to pixel
// values and back, single pixels read, written and blended, clipped lines,
// 4-bit coverage spans blended into an 8-bit window, and the halving search
// over records keyed by a leading 16-bit word.
#pragma once

#include <cstdint>
#include <cstring>

#include "graphics.h"

// (getcolour is declared with the display services in graphics.h.)
// Index of the nearest usable entry of the system palette (the first
// argument is not read); 0 when no entry is usable.
int32_t nearestcolour(const uint32_t *ignored, uint32_t argb);
// ARGB of a pixel value at the current window's depth.
uint32_t getargb(uint32_t pixel);

uint32_t readpixel(int32_t x, int32_t y);
void writepixel(int32_t x, int32_t y, uint32_t pixel);
void blendpixel(int32_t x, int32_t y, uint32_t argb);

void drawline2d(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t pixel);
// Clips the line to the current clip box in place; 1 when what is left lies inside.
int32_t clipline(int32_t *x0, int32_t *y0, int32_t *x1, int32_t *y1);

// Blends rows of 4-bit coverage (two pixels a source byte, the left pixel in
// the high nibble) into 8-bit pixels: d = table[c * 256 + d].  After each row
// the source and destination move on by their skips.
void blendcoverage4(const uint8_t *table, const uint8_t *source, uint8_t *destination, int32_t bytesperrow,
                    int32_t rows, int32_t sourceskip, int32_t destinationskip);

// The record among count sorted records of size bytes whose leading 16-bit
// key equals key, or null.
const void *searchwordkey(uint16_t key, const void *first, int32_t count, int32_t size);

// The premultiplied ARGB colour over a 5:6:5 pixel: below alpha 16 the pixel
// stays, from 252 the colour replaces it, else each channel is the colour's
// plus the destination's (widened to 8 bits) x (255 - alpha) / 256.  One
// routine for the single pixel and the alpha rows.
// The over itself, at any alpha.
inline uint16_t over565(uint16_t destination, uint32_t argb) {
  uint32_t a = argb >> 24;
  uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  uint32_t inv = 255 - a;
  uint32_t dr = (destination >> 11) << 3, dg = ((destination >> 5) & 63) << 2, db = (destination & 31) << 3;
  r += dr * inv / 256;
  g += dg * inv / 256;
  b += db * inv / 256;
  return static_cast<uint16_t>((((r >> 3) & 31) << 11) | (((g >> 2) & 63) << 5) | ((b >> 3) & 31));
}
inline uint16_t blend565(uint16_t destination, uint32_t argb) {
  uint32_t a = argb >> 24;
  if (a < 16) return destination;
  if (a >= 252)
    return static_cast<uint16_t>(((((argb >> 16) & 0xFF) >> 3) << 11) | ((((argb >> 8) & 0xFF) >> 2) << 5) |
                                 ((argb & 0xFF) >> 3));
  return over565(destination, argb);
}
// The same over a 1:5:5:5 pixel (bit 15 written 0).
inline uint16_t over555(uint16_t destination, uint32_t argb) {
  uint32_t inv = 255 - (argb >> 24);
  uint32_t r = ((argb >> 16) & 0xFF) + (((destination >> 10) & 31) << 3) * inv / 256;
  uint32_t g = ((argb >> 8) & 0xFF) + (((destination >> 5) & 31) << 3) * inv / 256;
  uint32_t b = (argb & 0xFF) + ((destination & 31) << 3) * inv / 256;
  return static_cast<uint16_t>((((r >> 3) & 31) << 10) | (((g >> 3) & 31) << 5) | ((b >> 3) & 31));
}

// Pixels in memory are read and written in the host's order through these, so
// that rows of any alignment are safe.
inline uint16_t load16(const void *p) {
  uint16_t v;
  memcpy(&v, p, 2);
  return v;
}
inline uint32_t load32(const void *p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}
inline void store16(void *p, uint16_t v) { memcpy(p, &v, 2); }
inline void store32(void *p, uint32_t v) { memcpy(p, &v, 4); }
