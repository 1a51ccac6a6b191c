// The save rows of the match animation set as the save steps read them: the
// contact frame and point the engine measures at load, and the way the row
// itself carries the goalie there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "ai/faceoffs.h"
#include "ai/goaliesave.h"
#include "engine/actors.h"
#include "engine/animctl.h"
#include "engine/animctlhelp.h"
#include "engine/animset.h"
#include "engine/gamedata.h"
#include "fixmath.h"
#include "matchharness.h"

namespace {

struct matchsaves : ::testing::Test {
  void SetUp() override { harnessstart(gamedataplan{}, harnessanims::match); }
  void TearDown() override { harnessstop(); }
};

void runtoliveplay() {
  for (int32_t n = 0; n < 3000 && (playstopped() || !contactenabled()); n++) harnesstick(plaintick());
}

// A row's measured contact point: across (to the goalie's right), forward.
struct contact {
  float across, forward, reach;
  int32_t frame;
};
contact measured(int32_t row) {
  int32_t index = saveloadindex(row);
  EXPECT_GE(index, 0) << row;
  if (index < 0) return {};
  const std::array<float, 3> &p = savecontactpoints[size_t(index)];
  return {p[0], p[2], savereach(index), int32_t(savecontacttime(index))};
}

// The stick saves at the release answer a shot within 136 (high) or 168
// (low) of the goalie, to the side the puck passes: their rows reach that
// way, inside those distances, so that the slide the step gives them covers
// the rest.
TEST_F(matchsaves, TheStickSavesReachAcrossWithinTheDistancesTheyAnswer) {
  struct row {
    int32_t row, side;
    float least, most;
  } rows[] = {
      {1811, -1, 48, 136}, {1802, 1, 48, 136},   // standing, high
      {1794, -1, 104, 168}, {1795, 1, 104, 168},  // standing, low
      {1849, -1, 48, 136}, {1848, 1, 48, 136},   // half-down, high
      {1796, -1, 96, 168}, {1797, 1, 96, 168},   // half-down, low
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.row);
    contact c = measured(r.row);
    EXPECT_GE(c.reach, r.least);
    EXPECT_LE(c.reach, r.most);
    EXPECT_GT(c.across * float(r.side), 0.5f * c.reach);
  }
  // The stand-up save takes no slide: it reaches nowhere.
  EXPECT_FLOAT_EQ(measured(1857).reach, 0.0f);
}

// The saves timed against a loose puck put the goalie the row's reach behind
// the interception point along his facing: those rows reach in front.
TEST_F(matchsaves, TheTimedSavesReachInFront) {
  for (int32_t row : {1805, 1806, 1809, 1810, 1812, 1803, 1813, 1804, 1815, 1816, 1819, 1820, 1851, 1853}) {
    SCOPED_TRACE(row);
    contact c = measured(row);
    EXPECT_GT(c.reach, 0.0f);
    EXPECT_GT(c.forward, 0.9f * c.reach);
  }
}

// A save row played without a slide carries the goalie toward its measured
// contact point by its own travel.
TEST_F(matchsaves, ASaveRowCarriesTheGoalieTowardItsContactPoint) {
  runtoliveplay();
  ASSERT_TRUE(contactenabled());
  actor *g = &actors[0];
  for (int32_t row : {1794, 1802}) {
    SCOPED_TRACE(row);
    contact c = measured(row);
    const float x0 = g->fx, z0 = g->fz;
    const float s = float(fixsin(g->facing)) / 65536.0f, k = float(fixcos(g->facing)) / 65536.0f;
    motionrecord &m = actormotion(g);
    resetanimblend(&m);
    m.driftspeed = 0.0f;
    ASSERT_NE(playfigureanim(g, row, 0x10, 1.0f, -1, 1, 0), nullptr);
    for (int32_t t = 0; t < 40 && ctlhelp::headrow(g) == row; t++) harnesstick(plaintick());
    const float dx = g->fx - x0, dz = g->fz - z0;
    const float across = dx * k - dz * s, forward = dx * s + dz * k;
    // Along the row's side, at least half its reach and not past it by much.
    EXPECT_GT(across * c.across, 0.0f) << across << " " << forward;
    EXPECT_GT(std::hypot(across, forward), 0.5f * c.reach);
    EXPECT_LT(std::hypot(across, forward), 1.25f * c.reach + 24.0f);
  }
}

}  // namespace
