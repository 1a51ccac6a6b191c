// Anti-aliased wide lines on 8-bit windows: bands between two points whose
// width may change from one end to the other, the inside pixels in the line's
// colour index and the two edge pixels of each row (or column) mixed with
// what is there through a table of 16 coverage levels.
#pragma once

#include <cstdint>

// The 16.16 clip box of the wide lines and of the anti-aliased polygon fill;
// the presentation fills it from the current window's clip box.
struct fixedbox {
  int32_t minx, miny, maxx, maxy;
};
extern fixedbox fixedclipbox;
// The fixed box cut to the current window's clip box (16.16).
fixedbox fixedwindowbox();

// The "AALIAS" table: byte 0 the palette index nearest the line colour, bytes
// 1-3 its red, green and blue, then 16 levels of 256 entries: entry
// (k - 1) x 256 + i is the index nearest palette colour i moved k sixteenths
// of the way towards the line colour.
constexpr int32_t aaliassize = 4100;
constexpr int32_t aaliaslevels = 4;  // offset of the levels

uint8_t *makeaalias(int32_t red, int32_t green, int32_t blue, const uint8_t *palette, int32_t memclass);
// Points and widths in 16.16 window pixels.
void aaline(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t *table, int32_t width0, int32_t width1);
// side 1: the band lies left of the travel from (x0, y0) to (x1, y1); 0: right.
void aalineclip(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t *table, int32_t width0, int32_t width1,
                int32_t side);
