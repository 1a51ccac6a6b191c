// The AI's animation handlers: the rows goalie and stick rows chain at their
// events and ends, the save recoveries by the side the puck went, and the
// referee's pick-up row.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "ai/aianim.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animevt.h"
#include "engine/animctl.h"
#include "engine/animset.h"
#include "engine/pass.h"
#include "engine/staterng.h"
#include "reactionsfixture.h"

namespace {

constexpr int32_t goalie = 0;  // the home goalie, attacking +z, defending the -z end

// A still goalie row of `frames` frames that calls the handler `entry` of the
// engine's table at its events; frame flags by frame.
animkeys goalierow(int32_t row, int32_t frames, int32_t entry, const std::map<int32_t, uint16_t> &flags = {},
                   uint8_t entryflags = 0) {
  animkeys k = reactionsentry(row, frames, flags);
  k.handler = uint8_t(entry);
  k.flags = entryflags;
  return k;
}

// After the sets are loaded: the row calls the handler `entry` at its events.
void usehandler(int32_t row, int32_t entry) {
  animentry *e = animbankentry(animbanks[size_t(row >> 8)], row & 255);
  ASSERT_NE(e, nullptr);
  setanimentrytuning(e, animentryaction(e), uint8_t(entry));
}

void play(int32_t row) { playfigureanim(&actors[goalie], row, 0, 1.0f, -1, 0, 1); }

// The puck coming from (x, z) with velocity (vx, vz), play live.
void puckat(float x, float z, float vx, float vz) {
  actor &p = reactionsworld::place(puckindex, x, z);
  p.fvx = vx;
  p.fvz = vz;
  p.holder = -1;
}

void stopplay(bool stopped) {
  if (stopped)
    mstate.playflags[0] |= pf_stopped;
  else
    mstate.playflags[0] &= uint8_t(~pf_stopped);
}

// Each test starts from the engine's services and a clear AI state, and play
// is live again after it.
struct aianim : testing::Test {
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    stopplay(false);
    resetaiservices();
    clearaistate();
  }
};

}  // namespace

// ---- where the puck reaches the goalie -------------------------------------------

TEST_F(aianim, SaveDirectionBySideOfTheMiss) {
  reactionsworld w;
  int32_t gl = rink.goalline;
  actor &g = w.place(goalie, 0.0f, float(-gl + 100));
  g.facing = 0;  // facing up the rink, toward the puck
  struct row {
    float x;    // where the puck passes the goalie's line
    int32_t side;
  } rows[] = {
      {0.0f, 0},       {71.0f, 0},        {-71.0f, 0},       {72.0f, 0x2000},  {-72.0f, 0xE000},
      {143.0f, 0x2000}, {144.0f, 0x4000}, {-144.0f, 0xC000}, {200.0f, 0x4000},
  };
  for (const row &r : rows) {
    // Straight down the rink at 20 a tick from 1000 above the goalie's line.
    puckat(r.x, g.fz + 1000.0f, 0.0f, -20.0f);
    int32_t side = 99;
    float miss = 0.0f;
    float u = savedir(&g, &side, &miss);
    EXPECT_FLOAT_EQ(u, 50.0f) << r.x;
    EXPECT_EQ(side, r.side) << r.x;
    EXPECT_FLOAT_EQ(miss, r.x) << r.x;
  }
  // A goalie turned a quarter toward +x reads the miss along his own frame.
  g.facing = 0x4000;
  puckat(g.fx + 500.0f, g.fz + 100.0f, -10.0f, -4.0f);
  int32_t side = 0;
  float miss = 0.0f;
  EXPECT_NEAR(savedir(&g, &side, &miss), 50.0f, 0.01f);
  EXPECT_NEAR(miss, 100.0f, 0.01f);
  EXPECT_EQ(side, 0x2000);
}

TEST_F(aianim, SaveDirectionIsMinusOneWhenThePuckDoesNotCome) {
  reactionsworld w;
  int32_t gl = rink.goalline;
  actor &g = w.place(goalie, 0.0f, float(-gl + 100));
  struct row {
    const char *what;
    float x, z, vx, vz;
    bool stopped;
  } rows[] = {
      {"play stopped", 0.0f, float(-gl + 600), 0.0f, -20.0f, true},
      {"moving away", 0.0f, float(-gl + 600), 0.0f, 20.0f, false},
      {"in the other half", 0.0f, 600.0f, 0.0f, -20.0f, false},
      {"more than 100 ticks away", 0.0f, float(-gl + 2020), 0.0f, -20.0f, false},
      {"wide of the net", 0.0f, float(-gl + 600), 5.0f, -10.0f, false},
      {"no z motion", 0.0f, float(-gl + 600), 5.0f, 0.0f, false},
  };
  for (const row &r : rows) {
    puckat(r.x, r.z, r.vx, r.vz);
    stopplay(r.stopped);
    int32_t side = 0;
    float miss = 1.0f;
    EXPECT_EQ(savedir(&g, &side, &miss), -1.0f) << r.what;
    EXPECT_EQ(side, -1) << r.what;
  }
  stopplay(false);
  // Exactly 100 ticks still comes.
  puckat(0.0f, float(-gl + 2000), 0.0f, -20.0f);
  int32_t side = 0;
  float miss = 0.0f;
  EXPECT_GE(savedir(&g, &side, &miss), 0.0f);
}

TEST_F(aianim, SaveFollowRows) {
  reactionsworld w;
  int32_t gl = rink.goalline;
  actor &g = w.place(goalie, 0.0f, float(-gl + 100));
  for (int32_t row : {1821, 1856, 2054, 2055, 2056}) {
    stopplay(true);
    EXPECT_EQ(savefollowrow(&g, row), row_gdeadstand) << row;
    stopplay(false);
    EXPECT_EQ(savefollowrow(&g, row), row_glivestand) << row;
  }
  // Any other save row recovers toward the side the puck went.
  puckat(-100.0f, g.fz + 400.0f, 0.0f, -20.0f);
  EXPECT_EQ(savefollowrow(&g, 1800), row_grecoverleft);
  puckat(250.0f, g.fz + 400.0f, -2.0f, -20.0f);
  EXPECT_EQ(savefollowrow(&g, 1800), row_grecoverwideright);
  puckat(0.0f, g.fz + 400.0f, 0.0f, 20.0f);
  EXPECT_EQ(savefollowrow(&g, 1800), row_grecovercentre);
  EXPECT_EQ(saverecoveryrow(0), row_grecoversquare);
  EXPECT_EQ(saverecoveryrow(0x2000), row_grecoverright);
  EXPECT_EQ(saverecoveryrow(0xC000), row_grecoverwideleft);
}

// ---- the handlers in the engine's table --------------------------------------------

TEST_F(aianim, TheEngineTableHoldsTheHandlers) {
  struct row {
    int32_t entry;
    animhandler h;
  } rows[] = {{36, stickrowend},     {37, stickrowend},      {38, goaliepuckevent}, {39, goaliecoverend},
              {40, actionrowend},    {41, goalieholdevent},  {42, goaliestickevent}, {43, goaliesaveend},
              {44, goaliepokeevent}, {45, downrowend},       {46, goalieglovevent}, {51, goalierecoverend}};
  for (const row &r : rows) EXPECT_EQ(animhandlers[size_t(r.entry)], r.h) << r.entry;
}

TEST_F(aianim, EndRowsChainTheirFollowUp) {
  struct row {
    int32_t row, entry;
    bool stopped;
    int32_t next;
  } rows[] = {
      {1850, 44, false, row_gstance},     // poke row: back to the stance
      {2050, 45, false, row_gdown},       // down at the end
      {1821, 43, false, row_glivestand},  // save row, play on
      {1856, 43, true, row_gdeadstand},   // save row, whistle
      {1860, 51, false, row_gstance},     // cover grab: stance
      {1867, 46, false, row_gglovedown},  // glove row: down
  };
  for (const row &r : rows) {
    reactionsworld w({{r.row, goalierow(r.row, 6, r.entry)}});
    usehandler(r.row, r.entry);
    stopplay(r.stopped);
    play(r.row);
    w.tick(goalie, 4);
    EXPECT_EQ(w.headrow(goalie), r.row) << r.row;
    w.tick(goalie, 1);  // the last frame: the row ends
    EXPECT_EQ(w.headrow(goalie), r.next) << r.row;
  }
}

TEST_F(aianim, RecoveryEndClearsTheLockAndTheHoldBit) {
  reactionsworld w({{2060, goalierow(2060, 5, 51)}});
  usehandler(2060, 51);
  actor &g = actors[goalie];
  play(2060);
  g.flags |= af_nosteer;
  actormotion(&g).flags |= mf_passed;
  w.tick(goalie, 8);
  EXPECT_EQ(g.flags & af_nosteer, 0);
  EXPECT_EQ(actormotion(&g).flags & mf_passed, 0u);
  EXPECT_NE(w.headrow(goalie), 2060);
}

TEST_F(aianim, GloveRowsCheerWhileTheOtherTeamCelebrates) {
  reactionsworld w({{1867, goalierow(1867, 5, 46)}});
  usehandler(1867, 46);
  setstate(&actors[8], bs_score);
  play(1867);
  w.tick(goalie, 4);
  int32_t next = w.headrow(goalie);
  EXPECT_TRUE(next == row_gglovecheer1 || next == row_gglovecheer2) << next;
}

TEST_F(aianim, PuckRowReleasesTheHeldPuckAtItsEvent) {
  // A group-7 row with a key event at frame 2.
  reactionsworld w({{1830, goalierow(1830, 8, 38, {{2, ff_key}})}});
  usehandler(1830, 38);
  actor &g = w.place(goalie, 0.0f, -3800.0f);
  g.facing = 0;
  puckactor->holder = int8_t(goalie);
  actormotion(&g).flags |= mf_puckinglove;
  play(1830);
  w.tick(goalie, 1);
  EXPECT_EQ(puckactor->holder, goalie);
  w.tick(goalie, 2);
  ASSERT_EQ(puckactor->holder, -1);
  EXPECT_EQ(g.countdown, 60);
  EXPECT_NE(actormotion(&g).flags & mf_passed, 0u);
  EXPECT_EQ(actormotion(&g).flags & mf_puckinglove, 0u);
  EXPECT_GE(puckactor->speed, 5.0f);
  EXPECT_LT(puckactor->speed, 35.0f);
  int32_t h = int16_t(puckactor->heading);
  EXPECT_GE(h, -8192);
  EXPECT_LT(h, 8192);
}

TEST_F(aianim, PassRowsKeepThePuckAndTheDropRowLetsItGo) {
  // A pass row never releases at its event.
  {
    reactionsworld w({{1537, goalierow(1537, 8, 38, {{2, ff_key}})}});
    usehandler(1537, 38);
    puckactor->holder = int8_t(goalie);
    play(1537);
    w.tick(goalie, 4);
    EXPECT_EQ(puckactor->holder, goalie);
  }
  // A group-6 row whose entry has bit 0x02 drops the puck at its end (longer while play is dead).
  for (bool stopped : {false, true}) {
    reactionsworld w({{1540, goalierow(1540, 4, 38, {}, 0x02)}});
    usehandler(1540, 38);
    stopplay(stopped);
    puckactor->holder = int8_t(goalie);
    play(1540);
    w.tick(goalie, 6);
    EXPECT_EQ(puckactor->holder, -1);
    EXPECT_EQ(actors[goalie].countdown, stopped ? 3000 : 20);
  }
}

TEST_F(aianim, CoverEndGrabsANearPuck) {
  for (float d : {50.0f, 200.0f}) {
    reactionsworld w({{1840, goalierow(1840, 4, 39)}});
    usehandler(1840, 39);
    // The glove sits on the goalie's own spot (no skeleton poses it here).
    auto saved = figurepoints[goalie];
    figurepoints[goalie] = {};
    actor &g = w.place(goalie, 0.0f, -3800.0f);
    w.place(puckindex, d, -3800.0f);
    puckactor->holder = -1;
    play(1840);
    w.tick(goalie, 6);
    bool near = d < g.radius + puckactor->radius;
    EXPECT_EQ(puckactor->holder == goalie, near) << d;
    EXPECT_EQ(w.headrow(goalie), near ? row_gcovergrab : row_gcoverup) << d;
    figurepoints[goalie] = saved;
  }
}

TEST_F(aianim, HoldRowsChainWhilePlayIsDeadOrAnotherHoldsThePuck) {
  struct row {
    bool stopped;
    int32_t holder;
    int32_t next;
  } rows[] = {{true, goalie, row_gholdstand}, {false, 8, row_gcoverup}};
  for (const row &r : rows) {
    reactionsworld w({{1544, goalierow(1544, 6, 41, {{1, ff_key}})}});
    usehandler(1544, 41);
    stopplay(r.stopped);
    puckactor->holder = int8_t(r.holder);
    play(1544);
    w.tick(goalie, 2);
    EXPECT_EQ(w.headrow(goalie), r.next) << r.stopped;
  }
}

TEST_F(aianim, RefereePickUpRowBySpeed) {
  for (bool stopped : {true, false}) {
    reactionsworld w;
    actor &r = *refereeactor;
    stopplay(stopped);
    puckactor->holder = int8_t(refindex);
    actormotion(&r).flags |= mf_puckinglove;
    refpickupanim(&r);
    EXPECT_EQ(w.headrow(refindex), 3585);
    EXPECT_FLOAT_EQ(actormotion(&r).speedrequest, stopped ? 1.0f : 0.7f);
  }
  // Without the catch bit nothing starts.
  reactionsworld w;
  puckactor->holder = int8_t(refindex);
  actormotion(refereeactor).flags &= ~mf_puckinglove;
  int32_t before = w.headrow(refindex);
  refpickupanim(refereeactor);
  EXPECT_EQ(w.headrow(refindex), before);
}
