// The director's shots: the game camera's cuts and framing, the user camera,
// player features, replay cameras, the spray shot and the inset camera.
#include "present/dirshots.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "engine/actors.h"
#include "engine/ctrl.h"
#include "engine/gameclock.h"
#include "engine/replay.h"
#include "randnum.h"
#include "timer.h"
#include "present/camctrl.h"
#include "present/camera.h"
#include "present/detail.h"
#include "present/director.h"
#include "present/nets.h"
#include "present/params.h"
#include "present/scene.h"

namespace {

// The shots keep their state in globals, so every test starts and ends with the same reset. The
// member initialisers copy the puck and the nets before SetUp runs. TearDown copies them back
// after its reset, because the reset zeroes the puck's x and z and would undo an earlier restore.
struct DirShots : testing::Test {
  void SetUp() override { reset(); }
  void TearDown() override {
    reset();
    *puckactor = saved;
    nets.position = savednets;
  }
  actor saved = *puckactor;
  std::array<vector3, 2> savednets = nets.position;
  static void reset() {
    directorrestartstate();
    camerarestart();
    initcameras();
    detailrestart();
    replayplayback = 0;
    renderabout = nullptr;
    sceneparams.soft16 = 0;
    // At 120 ticks a second, the times in the tests read as seconds times 120.
    timerfrequency = 120;
    timerticks = 0;
    setgameclock(0);
    seedrandomnum(3);
    ctrltab.homehumans = ctrltab.awayhumans = 0;
    puckactor->x = puckactor->z = 0;
  }
};

}  // namespace

TEST_F(DirShots, AHumanStopsCutsAndTheKeyCyclesKinds) {
  ctrltab.homehumans = 1;
  usercamkind = 3;
  directorgamecam(0);
  EXPECT_EQ(director.mode, dm_gamecam);
  EXPECT_EQ(cameractxs[0].kind, 3);
  // Eight presses from 3 pass through 9, wrap to 2 and come back to 3, so each kind from 2 to 9 is
  // met once.
  const int32_t expected[] = {4, 5, 6, 7, 8, 9, 2, 3};
  for (int32_t k : expected) {
    cyclecamera();
    EXPECT_EQ(usercamkind, k);
    EXPECT_EQ(cameractxs[0].kind, k);
  }
  // Thirty seconds is well past the twelve within which an automatic cut must come, so a cut let
  // through despite the human would show.
  for (int32_t t = 0; t < 120 * 30; t += 2) autocut(t);
  EXPECT_EQ(cameractxs[0].kind, 3);
  // Without the user camera the key does nothing.
  directorstop();
  cyclecamera();
  EXPECT_EQ(usercamkind, 3);
}

TEST_F(DirShots, AutomaticCutsComeAtOnceThenSixToTwelveSecondsApart) {
  ctrltab.homehumans = 0;
  directorgamecam(0);
  EXPECT_EQ(director.usercam, 0);
  std::vector<int32_t> cuts;
  int32_t kind = cameractxs[0].kind;
  autocut(0);
  EXPECT_EQ(dirshots.lastcut, 0);
  EXPECT_EQ(cameractxs[0].kind, 21);
  // The opening cut at tick 0 is already accounted for, so the loop starts from its kind and lists
  // only later cuts.
  kind = 21;
  for (int32_t t = 2; t < 120 * 120; t += 2) {
    autocut(t);
    // A cut may choose the kind already showing. The time of the last cut catches that case, which
    // a change of kind would miss.
    if (cameractxs[0].kind != kind || dirshots.lastcut == t) {
      cuts.push_back(t);
      kind = cameractxs[0].kind;
    }
  }
  // Without this floor an empty list would pass the spacing checks below. Cuts at most about
  // twelve seconds apart give at least nine in two minutes.
  ASSERT_GE(cuts.size(), 5u);
  int32_t last = 0;
  for (int32_t t : cuts) {
    EXPECT_GE(t - last, 6 * 120);
    // The clock moves two ticks a step, so a cut due between steps is seen up to two ticks late.
    EXPECT_LT(t - last, 12 * 120 + 2);
    last = t;
  }
}

TEST_F(DirShots, EndZoneCamerasHoldThreeToTwelveSeconds) {
  struct row {
    // A puck that stays at 3500 holds the camera for the full twelve seconds, and one that has
    // left for 1000 releases it after three. The extra 2 is the step of the loop.
    int32_t z, holdmin, holdmax;
  } rows[] = {{3500, 12 * 120, 12 * 120 + 2}, {1000, 3 * 120, 3 * 120 + 2}};
  for (const row &r : rows) {
    reset();
    directorgamecam(0);
    puckactor->z = 3500;
    autocut(0);
    ASSERT_EQ(cameractxs[0].kind, 11);
    puckactor->z = r.z;
    // The loop adds 2 before each call, so t ends as the tick of the cut. Its limit of twenty
    // seconds turns a camera that never lets go into a failed bound, not an endless loop.
    int32_t t = 2;
    while (cameractxs[0].kind == 11 && t < 20 * 120) autocut(t += 2);
    EXPECT_GE(t, r.holdmin) << r.z;
    EXPECT_LE(t, r.holdmax) << r.z;
    EXPECT_GE(cameractxs[0].kind, 21);
  }
}

TEST_F(DirShots, TheArenaCameraFramesByTheDistanceToTheNearerNet) {
  nets.position = {vector3{0, 0, 4800}, vector3{0, 0, -4800}};
  struct row {
    // The distances to the nearer net are 0, 2400, 4400, 4800 and 3600. The frame is 600 at 2400
    // and below, 1100 at 4400 and above, and 924 at 3600 in between.
    float z, size;
  } rows[] = {{4800, 600}, {2400, 600}, {-400, 1100}, {0, 1100}, {-1200, 924}};
  for (const row &r : rows) {
    directorgamecam(0);
    // This call cuts to an arena camera. The next, two ticks later, is too early for another cut
    // and only frames the new puck point.
    autocut(0);
    ASSERT_GE(cameractxs[0].kind, 21);
    campuckpoint = {0, 0, r.z};
    autocut(2);
    EXPECT_NEAR(cameractxs[0].framesize, r.size, 0.5f) << r.z;
  }
}

TEST_F(DirShots, PlayerFeaturesByTheirDraw) {
  std::set<int32_t> kinds;
  int32_t close = 0, pans = 0;
  // Two draws in ten give about 40 close-ups and three in ten about 60 pans. The fixed seed makes
  // the counts repeatable.
  for (int32_t i = 0; i < 200; i++) {
    directorplayer(5, 4);
    EXPECT_EQ(director.mode, dm_player);
    if (cameractxs[0].kind == 13) close++;
    // The narrowing frame is also kind 0, so the eye's x tells the pan from it.
    if (cameractxs[0].kind == 0 && cameractxs[0].eye.x == 4269) pans++;
  }
  EXPECT_GT(close, 20);
  EXPECT_LT(close, 70);
  EXPECT_GT(pans, 30);
  directorplayer(5, 1);
  EXPECT_EQ(cameractxs[0].kind, 21);
  directorplayer(5, 2);
  EXPECT_EQ(cameractxs[0].kind, 22);
}

// A feature's draw r (0..9) picks its shot: 8 and 9 the face close-up on
// the player, 5..7 the pan up to the scoreboard, below that a frame of
// 1300 round the player narrowing to 600 over seven seconds.
TEST_F(DirShots, PlayerFeatureShotsByTheDrawsThresholds) {
  // For each r, how many draws after seed 7 the next one is r.
  std::array<int32_t, 10> skips{};
  skips.fill(-1);
  seedrandomnum(7);
  for (int32_t k = 0; k < 1000; k++) {
    const uint32_t r = randomnum() % 10;
    if (skips[r] < 0) skips[r] = k;
  }
  for (int32_t k : skips) ASSERT_GE(k, 0);
  for (uint32_t r = 0; r < 10; r++) {
    SCOPED_TRACE(r);
    reset();
    // The reset seeds the generator itself, so this seed must come after it. If r first came up on
    // the third draw, skips[r] is 2 and the feature takes that third draw.
    seedrandomnum(7);
    for (int32_t k = 0; k < skips[r]; k++) randomnum();
    directorplayer(5, 4);
    const cameractx &c = cameractxs[0];
    EXPECT_EQ(director.mode, dm_player);
    if (r >= 8) {
      EXPECT_EQ(int32_t{c.kind}, 13);
      EXPECT_EQ(c.target, 5 + 24);
      continue;
    }
    EXPECT_EQ(int32_t{c.kind}, 0);
    if (r >= 5) {
      // From beside the rink the look pans off the player up to the
      // scoreboard (target 8) over six seconds.
      EXPECT_FLOAT_EQ(c.eye.x, 4269.0f);
      EXPECT_FLOAT_EQ(c.eye.y, 1620.0f);
      EXPECT_FLOAT_EQ(c.eye.z, 0.0f);
      EXPECT_EQ(c.target, 8);
      EXPECT_EQ(int32_t{c.targetmode}, 2);
      EXPECT_EQ(c.blendduration, 720);
      EXPECT_EQ(scoreboardanim, 1);
      continue;
    }
    EXPECT_EQ(c.target, 5 + 24);
    EXPECT_FLOAT_EQ(c.framesize, 1300.0f);
    EXPECT_EQ(int32_t{c.zoommode}, int32_t{zm_frame});
    EXPECT_FLOAT_EQ(c.eye.y, 1000.0f);
    EXPECT_FLOAT_EQ(std::abs(c.eye.z), 3000.0f);
    // The frame narrows as the camera runs: half way at three and a half
    // seconds, 600 from seven on.
    const int32_t second = 120;
    // 105 steps of 4 ticks make 420, or three and a half seconds, where the frame is half way from
    // 1300 to 600. The reference c sees each update.
    for (int32_t t = 0; t < 7 * second / 2; t += 4) updatecamera(cameractxs[0], 4);
    EXPECT_LT(c.framesize, 1300.0f);
    EXPECT_GT(c.framesize, 600.0f);
    EXPECT_NEAR(c.framesize, 950.0f, 60.0f);
    // This carries on from tick 420 to 960, a second past the end, to show that the frame stops at
    // 600.
    for (int32_t t = 7 * second / 2; t < 8 * second; t += 4) updatecamera(cameractxs[0], 4);
    EXPECT_FLOAT_EQ(c.framesize, 600.0f);
  }
}

TEST_F(DirShots, ReplayCamerasAlternateAndTheReviewLooksDownTheNet) {
  directorreplaycam(5, 1, 2, 0, 3000);
  EXPECT_EQ(cameractxs[0].kind, 27);
  EXPECT_EQ(director.mode, dm_replay);
  directorreplaycam(5, 1, 2, 0, -3000);
  EXPECT_EQ(cameractxs[0].kind, 28);
  EXPECT_EQ(dirshots.alternate, 0);
  // Two goal replays in a row use different families.
  directorreplaycam(4, 1, 2, 0, 3000);
  const int32_t first = cameractxs[0].kind;
  directorreplaycam(4, 1, 2, 0, 3000);
  const int32_t second = cameractxs[0].kind;
  const std::set<int32_t> set = {11, 12, 15, 16}, clear = {29, 30, 21};
  EXPECT_EQ(clear.count(first), 1u) << first;
  EXPECT_EQ(set.count(second), 1u) << second;
}

TEST_F(DirShots, ASprayTwoSecondsIntoTheReplayGivesTheSprayShot) {
  struct row {
    int32_t after;
    int32_t shot;
  } rows[] = {{2 * 10000, 1}, {4 * 10000, 0}};
  for (const row &r : rows) {
    reset();
    directorspraynote(r.after, 7, 100, 200, 1, 2);
    // With the clock at 0, a note at 20000 gives the shot and one at 40000 does not. Number 8 has
    // no note, so it gets 0 in both rows.
    setgameclock(0);
    EXPECT_EQ(directorspraycam(7), r.shot) << r.after;
    EXPECT_EQ(directorspraycam(8), 0);
  }
}

TEST_F(DirShots, TheInsetCameraTakesCameraOne) {
  setinsetcamera(2, 4);
  EXPECT_EQ(currentcamindex, 1);
  EXPECT_EQ(cameractxs[1].kind, 22);
  EXPECT_EQ(cameractxs[1].target, 28);
  EXPECT_FLOAT_EQ(cameractxs[1].framesize, 500);
  // The inset call leaves camera 1 current, so an ordinary selection has to bring camera 0 back.
  camselectwithtarget(3, 0);
  EXPECT_EQ(currentcamindex, 0);
}
