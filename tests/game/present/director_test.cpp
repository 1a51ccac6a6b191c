// The broadcast director: its start, the scripts events choose, replay
// playback, and pausing with idle scripts.
#include "present/director.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/presflow.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "randnum.h"
#include "timer.h"
#include "present/camera.h"
#include "present/camscript.h"
#include "present/detail.h"
#include "present/params.h"
#include "present/scene.h"
#include "present/wipe.h"

namespace {

// Sends events, pauses and updates to the director and checks which script it picks and what state
// it is left in. directorevent chooses a script, directorupdate(t) runs it, and directorpause and
// directorresume stop and continue it. Two clocks are in play: updates get their tick as an
// argument, while pausing and resuming go by timerticks, so tests must keep the two in step by
// hand. Random choices are checked by collecting the scripts from many draws into a set.
struct Director : testing::Test {
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  // The fixed seed makes the random choices repeatable, and 120 ticks a second makes the
  // eight-second pause limit 960 ticks. The arena setting of 255 keeps script ratings from
  // narrowing the choice.
  static void reset() {
    directorrestartstate();
    camerarestart();
    initcameras();
    detailrestart();
    replayplayback = 0;
    presswitches.offplayarena = 255;
    renderabout = nullptr;
    sceneparams.soft16 = 0;
    hasgouraud = 1;
    rinkinternational = 0;
    setfaceoffspot(0, 0);
    present.featured = -1;
    chosentarget = 0;
    timerticks = 0;
    timerfrequency = 120;
    seedrandomnum(1);
  }
  // Runs the director's updates from t to until, every step ticks.
  static int32_t run(int32_t t, int32_t until, int32_t step = 2) {
    for (; t < until; t += step) directorupdate(t);
    return t;
  }
};

}  // namespace

TEST_F(Director, InitPlacesTheCameraAndSetsDetailThree) {
  directorinitstate();
  EXPECT_FLOAT_EQ(cameractxs[0].eye.x, -3610);
  EXPECT_FLOAT_EQ(cameractxs[0].eye.y, 4323);
  EXPECT_FLOAT_EQ(cameractxs[0].eye.z, -5532);
  EXPECT_FLOAT_EQ(scriptpoint.x, 94);
  EXPECT_FLOAT_EQ(scriptpoint.y, 500);
  EXPECT_FLOAT_EQ(scriptpoint.z, -1132);
  EXPECT_EQ(scoreboardanim, 1);
  EXPECT_EQ(arenaextras, 1);
  EXPECT_EQ(director.mode, dm_idle);
  EXPECT_EQ(director.savedmode, -1);
  EXPECT_EQ(director.firstupdate, 1);
  directorupdate(0);
  EXPECT_EQ(director.firstupdate, 0);
}

TEST_F(Director, FaceoffsChooseByQuadrantAndTheCentreByChance) {
  struct row {
    int32_t x, z;
    std::set<int32_t> scripts;
  } rows[] = {{1000, 2000, {76}}, {-1000, 2000, {81}}, {1000, -2000, {84}}, {-1000, -2000, {89}},
              {400, 0, {76}}, {0, -400, {84}}, {-399, 399, {33, 42}}, {0, 0, {33, 42}}};
  // A spot is at the centre while both coordinates stay under 400 in size, so (-399, 399) draws 33
  // or 42. From 400 on the signs choose, with zero counted as positive: (400, 0) gives 76 and (0,
  // -400) gives 84.
  for (const row &r : rows) {
    std::set<int32_t> seen;
    for (int32_t i = 0; i < 40; i++) {
      setfaceoffspot(r.x, r.z);
      directorevent(15, 0);
      seen.insert(director.script);
    }
    EXPECT_EQ(seen, r.scripts) << r.x << ", " << r.z;
  }
}

TEST_F(Director, EventsPickEligibleCandidatesNeverTwiceInARow) {
  struct row {
    int32_t event, arena;
    const void *about;
    int32_t gouraud;
  } rows[] = {{1, 0, nullptr, 1}, {0, 0, nullptr, 1}, {14, 255, nullptr, 0}, {0, 255, &rows, 1}, {11, 100, nullptr, 1}};
  // The address of rows merely serves as a non-null renderabout, which makes scripts flagged
  // csf_3d eligible and rules out those flagged csf_software.
  for (const row &r : rows) {
    presswitches.offplayarena = r.arena;
    renderabout = r.about;
    hasgouraud = r.gouraud;
    int32_t last = -1;
    for (int32_t i = 0; i < 60; i++) {
      directorevent(r.event, 0);
      const camscriptentry &d = camscriptdir[size_t(director.script)];
      EXPECT_NE(director.script, last) << r.event;
      EXPECT_LE(d.minrating, r.arena) << director.script;
      EXPECT_EQ((d.flags & csf_3d) != 0 && r.about == nullptr, false) << director.script;
      EXPECT_EQ((d.flags & csf_software) != 0 && r.about != nullptr, false) << director.script;
      EXPECT_EQ(director.mode, dm_script);
      EXPECT_EQ(director.pendingevent, -1);
      last = director.script;
    }
  }
}

TEST_F(Director, AnEventWithoutEligibleCandidatesPlaysItsFirst) {
  // Event 2 has script 19 alone: it repeats.
  directorevent(2, 0);
  EXPECT_EQ(director.script, 19);
  directorevent(2, 0);
  EXPECT_EQ(director.script, 19);
  EXPECT_FLOAT_EQ(benchlodscale, 1.0f);
}

TEST_F(Director, SpecialChoicesOfTheGoalAndTheCeremony) {
  present.featured = 7;
  // The fixture does not set the scoring side, so the expected scripts follow whatever
  // lastscoringside reports.
  const bool s = lastscoringside() >= 0;
  directorevent(4, 3);
  EXPECT_EQ(director.script, s ? 59 : 56);
  EXPECT_EQ(chosentarget, 31);
  EXPECT_EQ(director.goalcampending, 1);
  EXPECT_EQ(director.fireworks, 1);
  EXPECT_EQ(director.eventhold, 1);
  EXPECT_EQ(director.pendingevent, 4);
  directorevent(11, 2);
  EXPECT_EQ(director.script, 53);
  std::set<int32_t> seen;
  for (int32_t i = 0; i < 40; i++) {
    directorevent(4, 0);
    seen.insert(director.script);
  }
  EXPECT_EQ(seen, (s ? std::set<int32_t>{55, 58} : std::set<int32_t>{52, 54}));
}

TEST_F(Director, ReplayPlaybackLeavesTheCameraAlone) {
  directorevent(1, 0);
  const int32_t script = director.script;
  // From here events and pauses must change nothing. Outside playback the same goal event would
  // set goalcampending to 1.
  replayplayback = 1;
  directorevent(4, 3);
  directorevent(15, 0);
  directorpause();
  EXPECT_EQ(director.script, script);
  EXPECT_EQ(director.goalcampending, 0);
  EXPECT_EQ(director.pausestate, 0);
  // The hand-over and the stop still act.
  directorstop();
  EXPECT_EQ(director.mode, dm_idle);
}

TEST_F(Director, AShortPauseExtendsTheWaitAndALongOneRunsIdleScripts) {
  directorevent(1, 0);
  run(0, 2);
  ASSERT_NE(director.wait, 0);
  const int32_t waitstart = director.waitstart;
  timerticks = 100;
  directorpause();
  EXPECT_EQ(director.pausestate, 1);
  EXPECT_EQ(camfrozen, 1);
  run(2, 8 * 120 - 100, 2);  // under eight seconds of pause: held
  EXPECT_EQ(director.pausestate, 1);
  timerticks = 400;
  directorresume();
  // The pause ran from tick 100 to 400, so the wait's start moves on by 300; otherwise the paused
  // time would count towards the wait.
  EXPECT_EQ(director.waitstart, waitstart + 300);
  EXPECT_EQ(director.pausestate, 0);
  EXPECT_EQ(camfrozen, 0);

  // Eight seconds and more: idle scripts with the resume callback.
  timerticks = 1000;
  directorpause();
  // One tick short of the limit: 1959 still holds the pause, and 1960 starts the idle scripts.
  directorupdate(1000 + 8 * 120 - 1);
  EXPECT_EQ(director.pausestate, 1);
  directorupdate(1000 + 8 * 120);
  EXPECT_EQ(director.pausestate, 2);
  EXPECT_EQ(director.donearg, 12345);
  EXPECT_EQ(director.savedmode, dm_script);
  EXPECT_EQ(director.mode, dm_script);
  // Idle scripts follow one another, one callback an update.
  std::set<int32_t> scripts;
  int32_t t = 1000 + 8 * 120;
  // Stops at three different scripts; the count of 20000 updates, 40000 ticks, keeps a director
  // stuck on one script from looping forever.
  for (int32_t i = 0; i < 20000 && scripts.size() < 3; i++, t += 2) {
    directorupdate(t);
    scripts.insert(director.script);
  }
  EXPECT_GE(scripts.size(), 3u);
  timerticks = t;
  directorresume();
  EXPECT_EQ(director.pausestate, 0);
  EXPECT_EQ(director.savedmode, -1);
}

TEST_F(Director, TheIntermissionAndAPendingGoalChooseTheIdleEvent) {
  struct row {
    int32_t intermission, goal;
    std::set<int32_t> from;
  } rows[] = {{1, 0, {70, 40, 68, 69, 71, 67, 72, 41, 63}}, {0, 1, {59, 56}}, {0, 0, {43, 15, 49, 50, 51, 20, 47, 4, 17, 2, 67, 62, 72, 71, 77, 78, 79, 85, 86, 87, 90, 91}}};
  // One draw is made per row, so the script has to be among those listed; the full list is not
  // expected to turn up.
  for (const row &r : rows) {
    reset();
    directorevent(1, 0);
    director.intermission = uint8_t(r.intermission);
    director.goalcampending = uint8_t(r.goal);
    directorpause();
    // In the intermission the pause stops the script and hands over at once.
    directorupdate(r.intermission != 0 ? 2 : 8 * 120);
    EXPECT_EQ(director.pausestate, 2);
    EXPECT_EQ(r.from.count(director.script), 1u) << director.script;
  }
}

TEST_F(Director, AnEventHoldKeepsThePauseUntilTheScriptEnds) {
  directorevent(13, 1);
  EXPECT_EQ(director.eventhold, 1);
  directorpause();
  // Tick 970 is past the limit of 960, yet the state stays 1 because the event's hold is still
  // set.
  directorupdate(8 * 120 + 10);
  EXPECT_EQ(director.pausestate, 1);
}

TEST_F(Director, HandoverAndRestartRunIdleScripts) {
  director.usercam = 1;
  directorhandover();
  EXPECT_EQ(director.pausestate, 2);
  // The hand-over clears the user camera but must remember it, since directorrestart sets it to 1
  // again.
  EXPECT_EQ(director.usercam, 0);
  EXPECT_EQ(director.donearg, 12345);
  directorrestart();
  EXPECT_EQ(director.usercam, 1);
  EXPECT_EQ(director.mode, dm_script);
}
