// Camera motion channels: the defaults, the spring (its substeps, speed and
// limits), the short-way turn of the angles, jumps, and the cubic ease.
#include "present/camchan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "present/scene.h"

namespace {

// Value-initialising first means that any field camchaninit leaves alone is zero, so two results
// of fresh() start equal and may be compared exactly after different calls.
camchannels fresh() {
  camchannels c{};
  camchaninit(c);
  return c;
}

}  // namespace

// The limits are the most a spring channel may move in a tick: 100 units at index 0, pi/40 at
// index 4 and pi/100 at index 6. The field of view has its value and target both at pi/6, so its
// spring starts with nothing to chase.
TEST(CamChannels, InitGivesSpringsWithTheDefaultGains) {
  const camchannels c = fresh();
  for (int32_t i = 0; i < camchancount; i++) {
    EXPECT_EQ(c.kind[size_t(i)], mk_spring) << i;
    EXPECT_EQ(c.spring[size_t(i)].damping, 7.0f);
    EXPECT_EQ(c.spring[size_t(i)].stiffness, 0.2f);
    EXPECT_EQ(c.velocity[size_t(i)], 0.0f);
  }
  EXPECT_EQ(c.spring[0].limit, 100.0f);
  EXPECT_NEAR(c.spring[4].limit, 0.0785398f, 1e-7f);
  EXPECT_NEAR(c.spring[6].limit, 0.0314159f, 1e-7f);
  EXPECT_EQ(c.value[0], 0.0f);
  EXPECT_NEAR(c.value[ch_fov], 0.5235988f, 1e-7f);
  EXPECT_NEAR(c.target[ch_fov], 0.5235988f, 1e-7f);
}

// A spring step integrates at most 12 ticks, so the 18 surplus ticks of the longer frame are
// dropped. Exact comparison is right here because both channels run the same substeps from the
// same state.
TEST(CamChannels, ALongFrameIntegratesTwelveTicks) {
  camchannels a = fresh(), b = fresh();
  camchanset(a, 30, ch_x, 500.0f, um_follow);
  camchanset(b, 12, ch_x, 500.0f, um_follow);
  EXPECT_EQ(a.value[0], b.value[0]);
  EXPECT_EQ(a.velocity[0], b.velocity[0]);
  // Ticks below 1 count as 1.
  camchannels c = fresh(), d = fresh();
  camchanset(c, 0, ch_x, 500.0f, um_follow);
  camchanset(d, 1, ch_x, 500.0f, um_follow);
  EXPECT_EQ(c.value[0], d.value[0]);
  EXPECT_GT(d.value[0], 0.0f);
}

// Damping over stiffness gives the time constant: 7 / 0.2 = 35 ticks. The threshold 0.632 is 1 -
// 1/e, the share of the distance covered in one such constant, so changing either default gain
// moves the expected count.
TEST(CamChannels, TheSpringCreepsWithoutOvershootAtAboutThirtyFiveTicks) {
  camchannels c = fresh();
  float last = 0.0f;
  int32_t reached = -1;
  for (int32_t t = 1; t <= 400; t++) {
    camchanset(c, 1, ch_y, 1.0f, um_follow);
    EXPECT_GE(c.value[1], last) << t;
    EXPECT_LE(c.value[1], 1.0f) << t;
    last = c.value[1];
    if (reached < 0 && c.value[1] >= 0.632f) reached = t;
  }
  EXPECT_NEAR(reached, 35, 3);
  // The speed limit holds a far target to 100 units a tick.
  camchannels f = fresh();
  for (int32_t t = 0; t < 20; t++) camchanset(f, 12, ch_z, 1.0e7f, um_follow);
  // Exact equality holds because the clamp stores the limit itself once the pull of so distant a
  // target exceeds it.
  EXPECT_EQ(f.velocity[2], 100.0f);
}

TEST(CamChannels, AJumpLandsAtRestAndEndsAnEase) {
  camchannels c = fresh();
  camchanset(c, 5, ch_x, 800.0f, um_follow);
  ASSERT_NE(c.velocity[0], 0.0f);
  // camchancubic returns 0 when it takes the ease. Here it is started on a channel already moving,
  // so the jump below has both a velocity and an ease to clear.
  ASSERT_EQ(camchancubic(c, ch_x, 60, 100.0f, 0.0f), 0);
  camchanset(c, 1, ch_x, -40.0f, um_jump);
  EXPECT_EQ(c.value[0], -40.0f);
  EXPECT_EQ(c.target[0], -40.0f);
  EXPECT_EQ(c.velocity[0], 0.0f);
  EXPECT_EQ(c.kind[0], mk_spring);
  // The next spring step starts from rest toward the same place: nothing moves.
  camchanset(c, 4, ch_x, -40.0f, um_follow);
  EXPECT_EQ(c.value[0], -40.0f);
}

TEST(CamChannels, ANonFiniteTargetKeepsTheStoredOne) {
  camchannels c = fresh();
  camchanset(c, 1, ch_x, 300.0f, um_follow);
  const float moved = c.value[0];
  // The bad target is dropped but the step still runs, so the channel goes on toward 300. A jump
  // to infinity likewise lands on the stored 300, and no non-finite number enters the state.
  camchanset(c, 1, ch_x, std::numeric_limits<float>::quiet_NaN(), um_follow);
  EXPECT_EQ(c.target[0], 300.0f);
  EXPECT_GT(c.value[0], moved);
  camchanset(c, 1, ch_x, std::numeric_limits<float>::infinity(), um_jump);
  EXPECT_EQ(c.value[0], 300.0f);
}

TEST(CamChannels, OtherUpdateModesChangeNothingButTheWrap) {
  for (int32_t mode : {1, 2, 3, 5, -1}) {
    camchannels c = fresh();
    c.value[ch_yaw] = -3.0f;
    c.velocity[ch_yaw] = 0.01f;
    c.value[ch_x] = 7.0f;
    const camchannels before = c;
    camchanset(c, 6, ch_x, 500.0f, mode);
    // From -3 to 3 is 6 rad, more than pi, so the value is rewritten as -3 + 2 pi = 3.2831853.
    // That is the same direction, which is why the velocity needs no change.
    camchanset(c, 6, ch_yaw, 3.0f, mode);
    EXPECT_EQ(c.value[ch_x], 7.0f) << mode;
    EXPECT_EQ(c.target[ch_x], before.target[ch_x]);
    EXPECT_EQ(c.velocity[ch_yaw], 0.01f);
    EXPECT_NEAR(c.value[ch_yaw], 3.2831853f, 1e-5f);
  }
}

TEST(CamChannels, AnglesTurnTheShortWayOnce) {
  struct row {
    int32_t channel;
    float value, target, after;
    int32_t moved;
  };
  const row rows[] = {
      {ch_yaw, -3.0f, 3.0f, 3.2831853f, 1}, {ch_pitch, 3.0f, -3.0f, -3.2831853f, 1},
      {ch_roll, 1.0f, -1.0f, 1.0f, 0},      {ch_x, -3.0f, 3.0f, -3.0f, 0},
      {ch_fov, -3.0f, 3.0f, -3.0f, 0},       // only the angle channels wrap
      {ch_yaw, -10.0f, 10.0f, -3.7168147f, 1},  // one correction at most
  };
  // camanglewrap shifts the value, never the target, and reports whether it did. From 1 to -1 is
  // only 2 rad, so nothing moves. From -10 to 10 is 20 rad, and one turn still leaves 13.7; a
  // single correction is enough only while the two are less than 3 pi apart.
  for (const row &r : rows) {
    float v = r.value;
    EXPECT_EQ(camanglewrap(r.channel, v, r.target), r.moved) << r.channel << " " << r.value;
    EXPECT_NEAR(v, r.after, 1e-5f) << r.channel << " " << r.value;
  }
  // The spring then turns 0.28 rad, not 6.
  camchannels c = fresh();
  c.value[ch_yaw] = -3.0f;
  camchanset(c, 12, ch_yaw, 3.0f, um_follow);
  EXPECT_GT(c.value[ch_yaw], 3.0f);
  EXPECT_LT(c.value[ch_yaw], 3.2831853f);
}

TEST(CamChannels, AnEaseReachesItsEndAndThenKeepsTheEndVelocity) {
  for (int32_t frame : {1, 60}) {
    camchannels c = fresh();
    c.value[ch_x] = 100.0f;
    ASSERT_EQ(camchancubic(c, ch_x, 60, 400.0f, 0.0f), 0);
    // The -9999 passed in must have no effect: while an ease owns the channel, its curve decides
    // the value and the requested target is ignored.
    for (int32_t t = 0; t < 60; t += frame) camchanset(c, frame, ch_x, -9999.0f, um_follow);
    EXPECT_EQ(c.ease[0].elapsed, 60);
    EXPECT_FLOAT_EQ(c.value[0], 400.0f) << frame;
    // The ease carries the target along with the value, so a spring that takes over later has no
    // old goal to run back to.
    EXPECT_EQ(c.target[0], c.value[0]);
    camchanset(c, 30, ch_x, -9999.0f, um_follow);
    EXPECT_FLOAT_EQ(c.value[0], 400.0f);
    EXPECT_EQ(c.kind[0], mk_ease);
  }
  // With an end velocity: f(1) plus the surplus ticks at that velocity.
  camchannels c = fresh();
  ASSERT_EQ(camchancubic(c, ch_z, 60, 600.0f, 2.0f), 0);
  // Unlike the spring, an ease is not held to 12 ticks. Of these 70, 60 finish the curve at 600
  // and the other 10 add 2 each, giving 620; five more give 630.
  camchanset(c, 70, ch_z, 0.0f, um_follow);
  EXPECT_NEAR(c.value[2], 620.0f, 1e-3f);
  EXPECT_NEAR(c.velocity[2], 2.0f, 1e-5f);
  camchanset(c, 5, ch_z, 0.0f, um_follow);
  EXPECT_NEAR(c.value[2], 630.0f, 1e-3f);
}

TEST(CamChannels, AnEaseStartsWithThePresentSpeed) {
  camchannels c = fresh();
  c.value[ch_x] = 50.0f;
  c.velocity[ch_x] = 3.0f;
  ASSERT_EQ(camchancubic(c, ch_x, 60, 1000.0f, 0.0f), 0);
  // Velocity is per tick but the curve's slope is per whole ease, so 3 units a tick over 60 ticks
  // becomes 180. The stored velocity divides by the duration again on the way out.
  EXPECT_FLOAT_EQ(camcubicslope(c.ease[0], 0.0f), 180.0f);
  EXPECT_FLOAT_EQ(camcubiceval(c.ease[0], 0.0f), 50.0f);
  EXPECT_FLOAT_EQ(camcubiceval(c.ease[0], 1.0f), 1000.0f);
  camchanset(c, 1, ch_x, 0.0f, um_follow);
  const float t = 1.0f / 60.0f;
  EXPECT_FLOAT_EQ(c.value[0], camcubiceval(c.ease[0], t));
  EXPECT_FLOAT_EQ(c.velocity[0], camcubicslope(c.ease[0], t) / 60.0f);
  EXPECT_NEAR(c.value[0], 53.7f, 0.1f);
}

TEST(CamChannels, ANonFiniteEaseIsRefused) {
  camchannels c = fresh();
  c.value[ch_y] = 5.0f;
  const camchannels before = c;
  // A result of 1 means refused, and the channel keeps its spring, its value and a duration of 0.
  EXPECT_EQ(camchancubic(c, ch_y, 60, std::numeric_limits<float>::quiet_NaN(), 0.0f), 1);
  EXPECT_EQ(camchancubic(c, ch_y, 60, 1.0f, std::numeric_limits<float>::infinity()), 1);
  EXPECT_EQ(c.kind[1], before.kind[1]);
  EXPECT_EQ(c.value[1], 5.0f);
  EXPECT_EQ(c.ease[1].duration, 0);
}

TEST(CamChannels, EndingTheEasesKeepsValueTargetAndVelocity) {
  camchannels c = fresh();
  camchancubic(c, ch_x, 60, 900.0f, 0.0f);
  camzoomcubic(c, 60, 0.2f);
  camchanset(c, 20, ch_x, 0.0f, um_follow);
  const camchannels before = c;
  // The x ease is a third of the way through and the zoom ease has not been stepped, so stopping
  // is checked for both states.
  camchanendeases(c);
  for (int32_t i = 0; i < camchancount; i++) {
    EXPECT_EQ(c.kind[size_t(i)], mk_spring);
    EXPECT_EQ(c.value[size_t(i)], before.value[size_t(i)]);
    EXPECT_EQ(c.target[size_t(i)], before.target[size_t(i)]);
    EXPECT_EQ(c.velocity[size_t(i)], before.velocity[size_t(i)]);
  }
}

TEST(CamChannels, TheZoomPublishesTheFieldOfViewAndTheCurveIsSmooth) {
  camchannels c = fresh();
  camzoomset(c, 1, 0.3f, um_jump);
  EXPECT_EQ(currentfov, 0.3f);
  EXPECT_EQ(easecurve(0.0f), 0.0f);
  EXPECT_EQ(easecurve(0.5f), 0.5f);
  EXPECT_EQ(easecurve(1.0f), 1.0f);
  // This is 3t^2 - 2t^3: at 0.25, 0.1875 - 0.03125 = 0.15625.
  EXPECT_FLOAT_EQ(easecurve(0.25f), 0.15625f);
}

TEST(CamChannels, TheGroupedStepsMatchTheSingleChannelOnesBitForBit) {
  for (int32_t ticks : {1, 3, 12, 40}) {
    camchannels a = fresh(), b = fresh();
    const float start[7] = {-300.0f, 1200.0f, 4000.0f, -0.7f, 2.9f, 0.05f, 0.4f};
    for (int32_t c = 0; c < 7; c++) a.value[size_t(c)] = b.value[size_t(c)] = start[c];
    a.velocity[1] = b.velocity[1] = 12.5f;
    a.velocity[4] = b.velocity[4] = -0.02f;
    // One position channel gets its own gains, so a grouped step that assumed a single set for all
    // three would differ here.
    camchangains(a, 2, 20.0f, 0.2f, 3.0f);
    camchangains(b, 2, 20.0f, 0.2f, 3.0f);
    const float point[3] = {250.0f, 900.0f, -4100.0f};
    for (int32_t frame = 0; frame < 5; frame++) {
      camposset(a, ticks, point, um_follow);
      camangleset(a, ticks, -0.2f, -3.0f, 0.0f, um_follow);
      for (int32_t c = 0; c < 3; c++) camchanset(b, ticks, c, point[c], um_follow);
      camchanset(b, ticks, ch_pitch, -0.2f, um_follow);
      camchanset(b, ticks, ch_yaw, -3.0f, um_follow);
      camchanset(b, ticks, ch_roll, 0.0f, um_follow);
    }
    for (int32_t c = 0; c < 6; c++) {
      // Comparing bytes also tells -0 from +0, which a float comparison would not. The seventh
      // channel is seeded but left out, since neither set of calls steps it.
      EXPECT_EQ(std::memcmp(&a.value[size_t(c)], &b.value[size_t(c)], 4), 0) << ticks << " " << c;
      EXPECT_EQ(std::memcmp(&a.velocity[size_t(c)], &b.velocity[size_t(c)], 4), 0) << ticks << " " << c;
    }
  }
}
