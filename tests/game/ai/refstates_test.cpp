// The referee's states: following the play inside his limits, the tasks the
// flow waits on, the penalty signals and the penalty shot's steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/goalie.h"
#include "ai/refstates.h"
#include "aiscene.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/penalty.h"
#include "engine/puck.h"
#include "engine/rules.h"
#include "engine/staterng.h"

namespace {

struct refstates : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    actor &r = *refereeactor;
    r.steer = refindex;
    r.figure = -1;
    r.radius = 72.0f;
    aispies.skateforward = false;
    mstate.secondsleft = 200;
  }
  void TearDown() override {
    mstate.playflags = {};
    penshotshooter() = -1;
    clearpenalties();
    aiscenetest::TearDown();
  }
  actor &referee() { return *refereeactor; }
  // Makes the referee's request idle (his order done) or running.
  void arrive() { setstatus(0); }
  void busy() { setstatus(1); }
  void setstatus(uint8_t status) {
    steerfields s = loadsteer(refereeactor);
    s.status = status;
    storesteer(refereeactor, s);
  }
};

TEST_F(refstates, DuringPlayHeKeepsInsideHisLimits) {
  const int32_t W = rink.halfwidth, H = rink.halflength;
  struct row {
    int32_t refx, refz, puckz;
    float puckvz;
  } rows[] = {
      {100, 0, 0, 0.0f},        {-100, 0, 0, 5.0f},     {2000, 3000, 4700, 0.0f},
      {-2000, -3000, -4700, 3.0f}, {0, 4000, 4700, -2.0f}, {0, 0, -4700, 0.0f},
  };
  for (const row &r : rows) {
    aispies.skates.clear();
    placeactor(refindex, r.refx, r.refz);
    placeactor(puckindex, 0, r.puckz);
    puckactor->fvz = r.puckvz;
    staterefnorm(&referee());
    ASSERT_EQ(aispies.skates.size(), 1u);
    const movegoal &o = aispies.skates[0].order;
    EXPECT_EQ(std::abs(o.point[0]), W - 96) << r.refx << "," << r.refz;
    EXPECT_EQ(o.point[0] < 0, r.refx < 1);
    EXPECT_LE(std::abs(o.point[1]), H - 960) << r.refx << "," << r.refz << " puck " << r.puckz;
  }
}

TEST_F(refstates, NothingWhileTheClockStands) {
  mstate.playflags[0] |= pf_stopped;
  staterefnorm(&referee());
  EXPECT_TRUE(aispies.skates.empty());
}

TEST_F(refstates, AtZeroZeroThePickUpAndTheNewPuckEndAtOnce) {
  mstate.secondsleft = 0;
  mstate.subticks = 0;
  for (int32_t state : {int32_t(bs_rpickup), int32_t(bs_rgetnewpuck)}) {
    aim.refstatus = 7;
    setstate(&referee(), state);
    if (state == bs_rpickup)
      staterpickup(&referee());
    else
      statergetnewpuck(&referee());
    EXPECT_EQ(aim.refstatus, -1) << state;
    EXPECT_EQ(currentstate(&referee()), bs_refnorm) << state;
    EXPECT_TRUE(aispies.skates.empty()) << state;
  }
}

TEST_F(refstates, TheNewPuckIsFetchedAtTheBenchBoards) {
  setstate(&referee(), bs_rgetnewpuck);
  statergetnewpuck(&referee());
  EXPECT_EQ(aim.refstatus, 1);
  ASSERT_EQ(aispies.skates.size(), 1u);
  EXPECT_EQ(aispies.skates[0].order.point[0], rink.halfwidth);
  EXPECT_EQ(aispies.skates[0].order.point[1], 0);
  EXPECT_EQ(loadsteer(&referee()).facingangle, 0x4000);
}

TEST_F(refstates, OnlyPenaltiesOfKindFifteenOrMoreAreSignalled) {
  // Only stoppage kinds pending: no signal at all.
  pendpenalty(0, 3, 9, 0);
  pendpenalty(1, 2, 12, 0);
  setstate(&referee(), bs_rcallpen);
  statercallpen(&referee());
  EXPECT_TRUE(aispies.skates.empty());
  EXPECT_EQ(currentstate(&referee()), bs_refnorm);
  // With a penalty among them he goes to the boards and shows it once.
  pendpenalty(0, 4, 16, 0);
  setstate(&referee(), bs_rcallpen);
  statercallpen(&referee());
  ASSERT_EQ(aispies.skates.size(), 1u);
  EXPECT_EQ(aispies.skates[0].order.point[0], rink.halfwidth - 144);
  EXPECT_EQ(aim.refsignalled, 1);
  arrive();
  statercallpen(&referee());
  EXPECT_EQ(aim.refpenaltyindex, 3);
  referee().flags &= uint8_t(~af_animlocked);
  statercallpen(&referee());
  EXPECT_EQ(currentstate(&referee()), bs_refnorm);
}

TEST_F(refstates, ThePenaltyShotGoesThroughItsSteps) {
  penshotshooter() = 4;
  placeactor(puckindex, 300, 500);
  puckactor->holder = refindex;
  setstate(&referee(), bs_refpenshot);
  busy();
  staterefpenshot(&referee());
  ASSERT_EQ(aispies.skates.size(), 1u);
  EXPECT_EQ(aispies.skates[0].order.point[0], -144);
  EXPECT_EQ(aispies.skates[0].order.point[1], 0);
  // Arrived at centre: the flow reads step 0, the step becomes 1.
  arrive();
  aim.refstatus = 9;
  staterefpenshot(&referee());
  EXPECT_EQ(aim.refstatus, 0);
  // Step 1: the puck lies free at centre, he leaves for the boards.
  busy();
  staterefpenshot(&referee());
  EXPECT_EQ(puckactor->holder, -1);
  EXPECT_EQ(puckactor->fx, 0.0f);
  EXPECT_EQ(puckactor->fz, 0.0f);
  EXPECT_EQ(aispies.skates.back().order.point[0], rink.halfwidth - 96);
  // At the boards the task is done.
  arrive();
  aim.refpickup = 1;
  staterefpenshot(&referee());
  EXPECT_EQ(aim.refstatus, -1);
  EXPECT_EQ(aim.refpickup, 0);
  // No shooter: the state ends.
  penshotshooter() = -1;
  staterefpenshot(&referee());
  EXPECT_EQ(currentstate(&referee()), bs_refnorm);
}

TEST_F(refstates, TheFaceoffCounterReloadsBelowZero) {
  setstate(&referee(), bs_rfaceoff);
  scriptrand({{60, 9}});
  staterfaceoff(&referee());
  EXPECT_EQ(aiof(&referee()).actiontime, 4);
  for (int32_t k = 0; k < 4; k++) staterfaceoff(&referee());
  EXPECT_EQ(aiof(&referee()).actiontime, 0);
  scriptrand({{60, 40}});
  staterfaceoff(&referee());
  EXPECT_EQ(aiof(&referee()).actiontime, 20);
}

// A puck that left over the glass goes to the referee at its next wall; his
// drop at the faceoff puts it back in play, so a wall later in play turns
// it as any other.
TEST_F(refstates, TheDropPutsAPuckThatLeftTheRinkBackInPlay) {
  puckstoppagebyte() |= outofplay;
  refdroppuck(&referee());
  EXPECT_EQ(puckstoppagebyte() & outofplay, 0);
  EXPECT_EQ(currentstate(&referee()), bs_rfaceoff);
  puckactor->holder = -1;
}

}  // namespace
