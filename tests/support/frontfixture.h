// The front-end tests' fixture: drawing memory, a memory window of a depth
// selected as the current window, the hand-driven clock, and on leaving the
// front end's text slots, fonts, colour calls, video nodes and the
// animation registry put back as a fresh process has them.
#pragma once

#include <cstdint>
#include <vector>

#include "golden.h"

struct window;

struct frontfixture {
  drawingstate keep;
  window *w = nullptr;
  frontfixture(int32_t width, int32_t height, int32_t bpp, uint32_t background = 0);
  ~frontfixture();
  frontfixture(const frontfixture &) = delete;
  frontfixture &operator=(const frontfixture &) = delete;
};

// A copy of bytes in a memory block (what the loaders hand over).
void *memoryblock(const std::vector<uint8_t> &bytes, const char *name = "fixture");
// Fills the pool's largest free block with `pattern` and frees it again, so
// that memory handed out next shows the pattern wherever it is not set.
// The free room it filled, in bytes.
int32_t poisonfreememory(uint8_t pattern);
// The pixel value at (x, y) of a window of 15 or 16 bits.
uint32_t pixel16(const window *w, int32_t x, int32_t y);
// The number of reserved blocks of a name in every memory class.
int32_t countblocks(const char *name);
