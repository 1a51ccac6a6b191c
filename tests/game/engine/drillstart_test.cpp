// A drill's start table read from its bytes: speeds that would break the
// placement read as standing still.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/actors.h"

TEST(DrillStartTable, SpeedsOutsideTheIceReadAsStandingStill) {
  struct row {
    float stored;
    float read;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const row &r : {row{12.5f, 12.5f}, row{-40.0f, -40.0f}, row{maxstartspeed, maxstartspeed}, row{nan, 0.0f},
                       row{inf, 0.0f}, row{-inf, 0.0f}, row{1.1389e30f, 0.0f}, row{-2000.0f, 0.0f}}) {
    startentry e{};
    memcpy(&e.bytes[6], &r.stored, 4);
    EXPECT_EQ(e.speed(), r.read) << r.stored;
  }
}
