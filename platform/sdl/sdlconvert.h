// Inside the sdl back end: a frame of the display turned into 0x00RRGGBB
// pixels, on the owner thread that shows it.
#pragma once

#include <cstdint>
#include <vector>

#include "plat/dd.h"

namespace plat::sdl {

// True when the frame's figures describe pixels it holds.
bool convertible(const dd::frame &f);

// Keeps its row store between frames.
struct converter {
  std::vector<uint16_t> line16;  // one row of 16-bit pixels
  bool usewide = true;            // the vector steps where the processor has them (tests turn them off)
  // The frame's rectangle (x0, y0, w, h), inside it, into rows of out.
  void convert(const dd::frame &f, int x0, int y0, int w, int h, uint8_t *out, int outpitch);
};

}  // namespace plat::sdl
