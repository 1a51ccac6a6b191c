// The synthetic animation set a whole match plays on: every entry of the 16
// match sets, shaped by the part its row plays (strides that cycle and push,
// stops that slow down, turns that turn, shots and passes long enough to reach
// their release and end frames, swings that reach their key frames, checks and
// falls with a contact frame, saves, celebrations, the referee's rows), with
// key values generated from the row number alone.
#pragma once

#include <cstdint>
#include <vector>

#include "animwriter.h"
#include "vivwriter.h"

// The shape of a row: its length, whether it cycles, the root travel of its
// first and last frame (a straight line between), the turn it makes over all
// its frames (16-bit angle), the frames flagged as key frames (bit 0) and the
// frame flagged as the cycle's join (bit 4, -1 none); a row may travel along
// a direction of its own (16-bit angle from the facing) and only up to a
// frame (-1: every frame).
struct rowshape {
  int32_t frames = 24;
  bool cyclic = false;
  int32_t firsttravel = 0;
  int32_t lasttravel = 0;
  int32_t turn = 0;
  std::vector<int32_t> keys;
  int32_t sync = -1;
  int32_t direction = 0;
  int32_t travelto = -1;
};

rowshape matchrowshape(int32_t row);
animkeys matchanimentry(int32_t row);
std::vector<vivfile> matchanimfiles();
std::vector<uint8_t> matchanimsviv();
