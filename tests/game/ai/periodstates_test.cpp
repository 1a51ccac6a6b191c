// The states that frame the play (period start, bench wait, penalty-shot
// wait, anthem) and the flow's period and penalty-shot helpers.
#include <gtest/gtest.h>

#include <cstdint>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/faceoffs.h"
#include "ai/goalie.h"
#include "ai/setpieces.h"
#include "aiscene.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/rules.h"
#include "engine/staterng.h"

namespace {

struct periodstates : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    actors[refindex].steer = refindex;
    for (actor &a : actors) a.figure = -1;
    aispies.skateforward = false;
  }
  void TearDown() override {
    mstate.playflags = {};
    ruleflags() = 0;
    mstate.penaltyshot = 0;
    penshotshooter() = -1;
    aiscenetest::TearDown();
  }
};

TEST_F(periodstates, BeforeAPeriodThePlayersWaitBesideTheBoards) {
  actor &a = actors[3];
  setstate(&a, bs_initper);
  const float hw = float(rink.halfwidth);
  stateinitper(&a);
  EXPECT_EQ(a.fx, -(hw + 960.0f));
  EXPECT_EQ(a.prevfx, -(hw + 960.0f));
  EXPECT_NE(a.flags3 & 0x01, 0);
  stateinitper(&a);
  EXPECT_EQ(a.fx, -hw - 192.0f);
  EXPECT_NE(a.flags3 & 0x10, 0);
}

TEST_F(periodstates, TheBenchWaitSpots) {
  const int32_t hw = rink.halfwidth, b = rink.blueline / 2;
  struct row {
    int32_t actor;
    int32_t draw;  // gamerand (5), -1 none asked
    int32_t x, z;
    int32_t facing;
  } rows[] = {
      {2, 0, -(hw - 144), -b + 288, 0xC000},
      {2, 4, -(hw - 144), -b - 288, 0xC000},
      {8, 2, -(hw - 144), b, 0xC000},
      {refindex, -1, hw - 144, 0, 0x4000},
  };
  for (const row &r : rows) {
    aispies.skates.clear();
    actor &a = actors[size_t(r.actor)];
    setstate(&a, bs_benwait);
    if (r.draw >= 0) scriptrand({{5, r.draw}});
    statebenwait(&a);
    ASSERT_EQ(aispies.skates.size(), 1u) << r.actor;
    EXPECT_EQ(aispies.skates[0].order.point[0], r.x) << r.actor;
    EXPECT_EQ(aispies.skates[0].order.point[1], r.z) << r.actor;
    EXPECT_EQ(uint16_t(loadsteer(&a).facingangle), r.facing) << r.actor;
  }
}

TEST_F(periodstates, GoaliesFidgetOnlyWithTheirOwnAnthemRows) {
  // A draw below 4 is a skater's fidget: the goalie looks about instead (and
  // asks for the look draw); 4..7 make him fidget (no look draw).
  for (int32_t r = 0; r < 10; r++) {
    actor &g = actors[0];
    g.flags &= uint8_t(~af_animlocked);
    aiof(&g).anthemlook = 0;
    setstate(&g, bs_anthem);
    g.fz = -4000.0f;
    const bool fidget = r >= 4 && r < 8;
    scriptrand({{50, r}});
    if (!fidget) scriptrand({{100, 99}});
    stateanthem(&g);
    EXPECT_EQ(aiof(&g).anthemlook, fidget ? 0 : 1) << r;
    EXPECT_TRUE(aispies.rands.empty()) << r;
  }
  // A skater fidgets with the first four rows only.
  actor &s = actors[2];
  for (int32_t r : {0, 3}) {
    s.flags &= uint8_t(~af_animlocked);
    aiof(&s).anthemlook = 0;
    scriptrand({{50, r}});
    stateanthem(&s);
    EXPECT_EQ(aiof(&s).anthemlook, 0) << r;
  }
  s.flags &= uint8_t(~af_animlocked);
  scriptrand({{50, 4}, {100, 99}});
  stateanthem(&s);
  EXPECT_EQ(aiof(&s).anthemlook, 1);
}

TEST_F(periodstates, ThePenaltyShooterSetsOffWithThePuck) {
  actor &s = actors[4];
  setstate(&s, bs_faceoffpl);
  penshotshooter() = 4;
  s.flags2 = 0x24;
  s.countdown = 30;
  // Without a penalty shot or a shootout nothing happens.
  penshotgo();
  EXPECT_EQ(currentstate(&s), bs_faceoffpl);
  mstate.penaltyshot = 1;
  mstate.playflags[0] |= pf_stopped;
  aim.breakawayplan = 41;  // left by the last attempt
  // A shootout's puck rests from the match set-up or the last goal.
  setstate(puckactor, bs_pucknothing);
  penshotgo();
  EXPECT_EQ(currentstate(&s), bs_breakaway);
  EXPECT_EQ(aim.breakawayplan, 0);
  EXPECT_EQ(puckactor->holder, 4);
  // It plays on in its live state, whose tick keeps the touches.
  EXPECT_EQ(currentstate(puckactor), bs_pnorm);
  EXPECT_EQ(penshotshooter(), 4);
  EXPECT_EQ(mstate.penaltyshotticks, 1000);
  EXPECT_EQ(s.flags2 & 0x24, 0);
  EXPECT_EQ(s.countdown, 0);
  EXPECT_EQ(s.facing, 0);
  EXPECT_FALSE(whistleset());
  EXPECT_TRUE(contactenabled());
}

TEST_F(periodstates, ThePenaltyShotSetUpPutsTheRefereeAtCentre) {
  setstate(refereeactor, bs_refnorm);
  penshotsetup();
  EXPECT_EQ(currentstate(refereeactor), bs_refpenshot);
  EXPECT_EQ(refereeactor->x, -144);
  EXPECT_EQ(refereeactor->fx, -144.0f);
  EXPECT_EQ(puckactor->holder, refindex);
  // Already there: nothing more is pushed.
  uint8_t top = refereeactor->ringtop;
  penshotsetup();
  EXPECT_EQ(refereeactor->ringtop, top);
}

TEST_F(periodstates, PeriodCountersAndTheFaceoffFlags) {
  aim.periodcounters = {5, 6, 7, 8};
  clearperiodcounters();
  EXPECT_EQ(aim.periodcounters, (std::array<int16_t, 4>{0, 0, 0, 0}));
  puckactor->holder = 3;
  startperiodreset();
  EXPECT_EQ(puckactor->holder, -1);
  EXPECT_EQ(aim.periodcounters[0], 1);
  EXPECT_EQ(aim.periodcounters[2], 1);
  // The faceoff flags: flags2 cleared, flags down to the team and entry bits.
  actor &a = actors[2];
  a.flags2 = 0xFF;
  a.flags = 0xFF;
  a.countdown = 40;
  clearfaceoffflags();
  EXPECT_EQ(a.flags2, 0);
  EXPECT_EQ(a.flags, uint8_t(0x80 | 0x40 | 0x02));
  EXPECT_EQ(a.countdown, 0);
}

}  // namespace
