// A scene for the positional states' tests: both teams on the ice at skill
// 2, play running, each player in its position's state along its half of
// the rink, no team system and the puck loose at centre ice.
#pragma once

#include <array>
#include <cstdint>

#include "aiscene.h"

struct aipositionscene : aiscenetest {
  void SetUp() override;
  void TearDown() override;
  // The point of the order the actor sent last.
  static std::array<int32_t, 2> lastpoint(int32_t actor);
};
