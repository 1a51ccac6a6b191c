// Float bearings through the fixed-point angle routine, including offsets
// too long (or not finite) for the fixed-point form.
#include "engine/bearing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(FloatBearing, AxesAndDiagonals) {
  struct row {
    float x, z;
    int32_t want;
  };
  const row rows[] = {
      {0, 100, 0}, {100, 0, 0x4000}, {-100, 0, -0x4000}, {100, 100, 0x2000}, {-100, -100, -0x6000},
  };
  for (const row &r : rows) EXPECT_EQ(floatbearing(r.x, r.z), int16_t(r.want)) << r.x << "," << r.z;
}

TEST(FloatBearing, LongOffsetsKeepTheirAngle) {
  // The same direction at a rink length and far beyond 32-bit fixed point.
  const float far = 3.0e9f;
  EXPECT_NEAR(floatbearing(far, far), floatbearing(300.0f, 300.0f), 1);
  EXPECT_NEAR(floatbearing(-far, far * 0.5f), floatbearing(-200.0f, 100.0f), 1);
  EXPECT_NEAR(floatbearing(1.0e6f, 0.0f, 256.0f), 0x4000, 1);
  // Ordinary offsets are the plain 16.16 conversion.
  EXPECT_EQ(floatbearing(1234.5f, -987.25f), int16_t(fixatan2(int32_t(1234.5f * 65536.0f), int32_t(-987.25f * 65536.0f))));
}

TEST(FloatBearing, DegenerateOffsetsGiveAnAngle) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(floatbearing(0.0f, 0.0f), 0);
  EXPECT_EQ(floatbearing(nan, 5.0f), 0);
  EXPECT_EQ(floatbearing(inf, 0.0f), 0x4000);
  EXPECT_EQ(floatbearing(-inf, inf), -0x2000);
  EXPECT_EQ(floatbearing(7.0f, inf), 0);
}

}  // namespace
