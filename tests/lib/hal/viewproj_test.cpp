// The integer screen projection set up at start-up.
#include "viewproj.h"

#include <gtest/gtest.h>

#include "hal.h"

namespace {

// Checks the integer projection kept in the global viewint: the set-up calls fill in its angles,
// scales and centre, and projectpointint then reads them. Every test starts from a reset record
// and leaves one behind, because the origin and aspect persist between set-ups.
class ViewProjection : public testing::Test {
 protected:
  void SetUp() override { resetviewint(); }
  void TearDown() override { resetviewint(); }
};

// Expected scales use the same sine table as the code, so they match exactly, without a tolerance.
int32_t tablecos(int32_t a) {
  int32_t s, c;
  tablesincos(a, &s, &c);
  return c;
}
int32_t tablesin(int32_t a) {
  int32_t s, c;
  tablesincos(a, &s, &c);
  return s;
}

}  // namespace

TEST_F(ViewProjection, FieldOfViewInDegreesSetsAnglesHalfSizesAndScales) {
  setfieldofview(30, 20, 640, 480);
  // 30 * 1024 / 360 is 85.3 and 20 * 1024 / 360 is 56.9; both are cut down, not rounded.
  EXPECT_EQ(viewint.hangle, 85);
  EXPECT_EQ(viewint.vangle, 56);
  EXPECT_EQ(viewint.halfwidth, 320);
  EXPECT_EQ(viewint.halfheight, 240);
  // Multiplying before dividing keeps the precision that an integer cos / sin would lose.
  EXPECT_EQ(viewint.xscale, 320 * tablecos(85) / tablesin(85));
  EXPECT_EQ(viewint.yscale, -(240 * tablecos(56) / tablesin(56)));
  EXPECT_EQ(viewint.centrex, 320);
  EXPECT_EQ(viewint.centrey, 240);

  setviewcentre(10, 20);
  EXPECT_EQ(viewint.originx, 10);
  EXPECT_EQ(viewint.originy, 20);
  EXPECT_EQ(viewint.centrex, 330);
  EXPECT_EQ(viewint.centrey, 260);
  // The origin stays for the next set-up; odd sizes halve by a shift.
  setview(128, 64, 641, 481);
  EXPECT_EQ(viewint.halfwidth, 320);
  EXPECT_EQ(viewint.centrex, 330);
}

TEST_F(ViewProjection, WithoutAVerticalAngleTheAspectScalesX) {
  viewint.aspect = 0x18000;  // 1.5
  setview(128, 0, 640, 480);
  int32_t x = 320 * tablecos(128) / tablesin(128);
  EXPECT_EQ(viewint.xscale, x);
  // The aspect is 16.16 fixed point and 0x8000 rounds to nearest: an x of 320 would give 480.
  EXPECT_EQ(viewint.yscale, -((x * 0x18000 + 0x8000) >> 16));
  // A zero angle has no scale rather than a division by zero.
  setview(0, 0, 640, 480);
  EXPECT_EQ(viewint.xscale, 0);
  EXPECT_EQ(viewint.yscale, 0);
}

TEST_F(ViewProjection, PointsProjectWithIntegerDivisionAndBehindTheEyeIsFlagged) {
  setfieldofview(30, 20, 640, 480);
  setviewcentre(0, 0);
  int32_t x = 0, y = 0;
  ivector3 p{100, 50, 400};
  projectpointint(&p, &x, &y);
  EXPECT_EQ(x, 100 * viewint.xscale / 400 + 320);
  // yscale is negative, so a larger y lands on a smaller row.
  EXPECT_EQ(y, 50 * viewint.yscale / 400 + 240);
  EXPECT_EQ(viewint.behind, 0);
  // Zero counts as behind too, which keeps the division from being reached with z = 0.
  for (int32_t z : {0, -5}) {
    ivector3 q{1, 2, z};
    projectpointint(&q, &x, &y);
    EXPECT_EQ(static_cast<uint32_t>(x), 0x80000000u);
    EXPECT_EQ(static_cast<uint32_t>(y), 0x80000000u);
    EXPECT_EQ(viewint.behind, 1);
  }
}
