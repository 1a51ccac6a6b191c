// Golden images for drawing tests: a window's pixels as a text grid (hex
// pixel values, '.' where the background the test filled in stays) or as a
// 64-bit FNV-1a hash of its rows, compared with an expected grid or a file
// under tests/golden.  On a mismatch the actual and (for grids) the expected
// image go to the build folder as PNG files ("golden-out/NAME-actual.png").
// RINK_UPDATE_GOLDEN=1 rewrites the files under tests/golden instead.
//
// Also here: a guard that gives every drawing test the library's drawing
// globals as a fresh process has them, and back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "graphics.h"

// The pixels of a window, row by row: each cell the pixel in hex (one digit a
// 4 bits of depth, 15 counted as 16), '.' for the background value.
std::string windowgrid(const window *w, uint32_t background);
// FNV-1a (64-bit) over the bytes of every row's pixels, top row first.
uint64_t windowhash(const window *w);

// The window against an expected grid (blank lines and indentation ignored).
testing::AssertionResult matchesgrid(const char *name, const window *w, uint32_t background,
                                     const std::string &expected);
// The window against tests/golden/NAME.txt: a grid for windows of up to 64 x
// 64 pixels, else the line "fnv1a64 HEX".
// The folder of the golden files (tests/golden of the source tree).
std::string goldenfolder();
testing::AssertionResult matchesgolden(const char *name, const window *w, uint32_t background);

// A 64-bit hash against tests/golden/NAME.txt (the line "fnv1a64 HEX").
testing::AssertionResult matcheshash(const char *name, uint64_t hash);

// A window's pixels as an RGBA PNG (stored deflate blocks), colours through
// the palette for 4 and 8 bits.
void writewindowpng(const std::string &path, const window *w);

// Fills every pixel of a window (not only its clip box) with a value.
void fillwindowpixels(window *w, uint32_t value);

// A memory pool with a free block of at least bytes: one made when there is
// none, or made anew (after the row space, scratch window and inverse table
// are let go) when the pool a test before made is too small.  Tests of
// windows and shapes call it instead of initmem, so that they pass in one
// process whatever ran first.
void drawingmemory(int32_t bytes);

// Saves the drawing globals (palette, usable flags, inverse table, remap
// tables, pixel table and ramps, converter palette, current and display window records, display
// depth, graphics state) and restores them on leaving; the inverse table a
// test made is freed.
struct drawingstate {
  drawingstate();
  ~drawingstate();
  drawingstate(const drawingstate &) = delete;
  drawingstate &operator=(const drawingstate &) = delete;

 private:
  std::array<uint32_t, 256> savedpalette;
  std::array<uint8_t, 256> savedusable;
  std::array<uint8_t, 256> savedremap, savedcolourremap;
  std::array<uint32_t, 256> savedpixels;
  std::array<std::array<uint16_t, 128>, 10> savedramps;
  std::array<uint16_t, 128> savedcurrentramp;
  uint8_t *savedinverse;
  void *savedpool;
  const uint32_t *savedconverter;
  window savedcurrent, saveddisplay, savedback;
  int32_t saveddepth, savedstate;
};
