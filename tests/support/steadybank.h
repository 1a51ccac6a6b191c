// A sound bank whose playing shows as one steady level at the output.
#pragma once

#include <cstddef>

#include "bankwriter.h"

// One patch: a second of 16-bit samples at 22,050 Hz, each 10,000, looped
// over its whole length.
inline bankwriter steadybank() {
  sampledesc s;
  s.frames = 22050;
  s.loopstart = 0;
  s.loopend = 22049;
  s.data.resize(22050 * 2);
  for (size_t i = 0; i < s.data.size(); i += 2) {
    s.data[i] = 0x10;
    s.data[i + 1] = 0x27;  // 10,000
  }
  patchwriter p;
  p.sample(s);
  bankwriter w;
  w.patches = {p};
  return w;
}
