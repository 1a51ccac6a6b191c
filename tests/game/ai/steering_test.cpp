// The AI's steering step: the acceleration by skill band and control, the
// braking near the target, the speed limit and the order's delay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ai/aistate.h"
#include "ai/skillbands.h"
#include "ai/steering.h"
#include "aiscene.h"
#include "engine/actors.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/ratings.h"
#include "engine/skate.h"

namespace {

void setlevel(int32_t level) { gdput32(gd_options, uint32_t(level) << 14); }
void nohumans() { gdput32(gd_setup, 0); }

// The skater at the centre spot with velocity (vx, vz), his order's target (tx, tz).
actor &skater(float vx, float vz, int32_t tx, int32_t tz) {
  actor &a = placeactor(2, 0, 0);
  a.fvx = vx;
  a.fvz = vz;
  a.facing = 0;
  a.attr.fill(40);
  steerfields s = loadsteer(&a);
  s.kind = 1;
  s.targetx = tx;
  s.targetz = tz;
  storesteer(&a, s);
  return a;
}

struct steering : aiscenetest {
  void TearDown() override {
    aim.goalieflags = {0, 0};
    aiscenetest::TearDown();
  }
};

}  // namespace

TEST_F(steering, AccelerationByBand) {
  nohumans();
  struct row {
    int32_t level;  // without humans: the band equals the level (no handicap)
    float scale;    // of the speed factor
  } rows[] = {{0, 0.333f}, {1, 2.0f * 0.333f}, {2, 1.0f}};
  for (const row &r : rows) {
    setlevel(r.level);
    actor &a = skater(0.0f, 0.0f, 1000, 0);
    ASSERT_EQ(actorskillband(&a), r.level);
    float acc = aispeedfactor(&a) * r.scale;
    steerstep out;
    ASSERT_TRUE(steertoward(&a, &out)) << r.level;
    EXPECT_EQ(out.turn, 0x4000) << r.level;  // toward +x
    EXPECT_NEAR(out.speed, acc - 0.2f, 1e-5f) << r.level;
  }
  // Band 3: the skating code steers at full rate.
  setlevel(3);
  actor &a = skater(0.0f, 0.0f, 1000, 0);
  steerstep out;
  out.speed = 99.0f;
  EXPECT_FALSE(steertoward(&a, &out));
  EXPECT_EQ(out.speed, 99.0f);
}

TEST_F(steering, BrakesNearTheTargetAndKeepsTheLimit) {
  nohumans();
  setlevel(2);
  // Moving at 20 toward a target 25 away: the velocity is braked to 16, then
  // steps toward the distance left by at most the factor.
  actor &a = skater(20.0f, 0.0f, 25, 0);
  float acc = aispeedfactor(&a);
  ASSERT_LT(4.0f * acc, 20.0f);
  steerstep out;
  ASSERT_TRUE(steertoward(&a, &out));
  EXPECT_NEAR(out.speed, 16.0f + acc - 0.2f, 1e-4f);
  // No braking 40 away.
  actor &b = skater(20.0f, 0.0f, 40, 0);
  ASSERT_TRUE(steertoward(&b, &out));
  EXPECT_NEAR(out.speed, 20.0f + acc - 0.2f, 1e-4f);
  // Fast along the way: the speed stops at the band's top speed.
  actor &c = skater(0.0f, 40.0f, 0, 5000);
  ASSERT_TRUE(steertoward(&c, &out));
  EXPECT_EQ(out.turn, 0);
  EXPECT_NEAR(out.speed, aimaxspeed(&c) - 0.2f, 1e-4f);
  // The end's bit 0: twice the step and the skating top speed.
  defendedendflags(&c) |= 0x01;
  actor &d = skater(0.0f, 0.0f, 0, 5000);
  ASSERT_TRUE(steertoward(&d, &out));
  EXPECT_NEAR(out.speed, 2.0f * aispeedfactor(&d) - 0.2f, 1e-4f);
  actor &e = skater(0.0f, 80.0f, 0, 5000);
  ASSERT_TRUE(steertoward(&e, &out));
  EXPECT_NEAR(out.speed, std::min(80.0f + 2.0f * aispeedfactor(&e), topspeed()) - 0.2f, 1e-4f);
}

TEST_F(steering, HumanHeldOrderAndDelay) {
  setlevel(3);
  actor &a = skater(0.0f, 0.0f, 0, 1000);
  a.flags |= af_hold;
  a.hold = 1;
  float acc = aispeedfactor(&a);
  steerstep out;
  ASSERT_TRUE(steertoward(&a, &out));
  EXPECT_NEAR(out.speed, 0.5f * acc - 0.2f, 1e-5f);
  a.hold = 0;
  ASSERT_TRUE(steertoward(&a, &out));
  EXPECT_NEAR(out.speed, acc - 0.2f, 1e-5f);
  // A standing actor with nowhere to go asks for no speed, never below 0.
  actor &b = skater(0.0f, 0.0f, 0, 0);
  ASSERT_TRUE(steertoward(&b, &out));
  EXPECT_EQ(out.speed, 0.0f);
  // While the order's delay runs nothing is steered.
  actor &c = skater(0.0f, 0.0f, 0, 1000);
  c.deadline = getgameclock() + 333;
  EXPECT_FALSE(steertoward(&c, &out));
}
