// The match flow machine: its one deadline, the advance request, overtime
// and the shootout.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "gamedatawriter.h"
#include "matchworld.h"

namespace {

struct flowfixture : testing::Test {
  void SetUp() override {
    clearmatchworld(buildgamedata(gamedataplan{}));
    mstate.gameclock = 5000;
    mstate.seatwant.fill(255);
    mstate.seatnow.fill(255);
    mstate.seatcode.fill(255);
  }
  void setovertime(uint32_t rule) { gdput32(gd_options, (optionsword() & ~(7u << 20)) | (rule << 20)); }
};

TEST_F(flowfixture, WaitsShareOneDeadline) {
  EXPECT_EQ(flowwait(1000), 0);
  EXPECT_EQ(flowdeadline(), 6000);
  mstate.gameclock = 6000;
  EXPECT_EQ(flowwait(50), 0);  // the first amount holds
  mstate.gameclock = 6001;
  EXPECT_EQ(flowwait(99999), 1);
  EXPECT_EQ(flowdeadline(), 0);  // disarmed
  flowwait(300);
  EXPECT_EQ(flowtimeleft(), 300);
  flowcleartimer();
  EXPECT_EQ(flowdeadline(), 0);
  flowsethold(1);
  EXPECT_NE(mstate.flowword & fw_hold, 0u);
  flowsethold(0);
  flowsetbit8(1);
  EXPECT_NE(mstate.flowword & fw_advance, 0u);
}

TEST_F(flowfixture, OvertimeRules) {
  struct row {
    uint32_t rule;
    int16_t period;
    int16_t home, away;
    int32_t next;
  };
  constexpr row rows[] = {
      {0, 2, 2, 2, 0}, {1, 2, 2, 2, 0}, {2, 2, 2, 2, 2}, {3, 2, 2, 2, 0}, {4, 2, 2, 2, 0},  // tied after regulation
      {0, 2, 3, 2, 1},                                                                      // a winner
      {0, 3, 1, 1, 0}, {1, 3, 1, 1, 0}, {3, 3, 1, 1, 2}, {4, 3, 1, 1, 1},                   // tied after overtime
      {0, 0, 5, 0, 0}, {0, 1, 0, 5, 0},
  };
  for (const row &r : rows) {
    SetUp();
    setovertime(r.rule);
    mstate.period = r.period;
    teams[0].goals = r.home;
    teams[1].goals = r.away;
    EXPECT_EQ(flownextstate(), r.next) << "rule " << r.rule << " period " << r.period;
    if (r.next == 2) {
      EXPECT_EQ(mstate.period, 255);
      EXPECT_EQ(shootoutattempt(), -1);
    }
  }
  // An overtime goal decides at once, with time on the clock.
  SetUp();
  mstate.period = 3;
  mstate.secondsleft = 100;
  teams[0].goals = 2;
  teams[1].goals = 1;
  EXPECT_EQ(flownextstate(), 1);
}

TEST_F(flowfixture, ShootoutAttemptsLeft) {
  struct row {
    int8_t r;
    uint8_t home, away;
    int32_t next, winner;
  };
  // By the algorithm: 3-1 with r = 6 leaves each side 2 attempts, so the
  // away team can still draw level and the shootout goes on.
  constexpr row rows[] = {
      {6, 3, 1, 2, -1},  {7, 4, 1, 1, 0},  {4, 0, 4, 1, 1},   {4, 0, 2, 2, -1},
      {9, 2, 2, 2, -1},  {10, 3, 2, 1, 0}, {10, 2, 2, 2, -1}, {11, 3, 2, 2, -1},
      {11, 2, 3, 1, 1},  {-1, 0, 0, 2, -1},
  };
  for (const row &w : rows) {
    SetUp();
    mstate.period = 255;
    shootoutattempt() = w.r;
    teams[0].goals = teams[1].goals = 1;
    teams[0].shootoutgoals = w.home;
    teams[1].shootoutgoals = w.away;
    EXPECT_EQ(flownextstate(), w.next) << int(w.r) << " " << int(w.home) << "-" << int(w.away);
    if (w.winner >= 0) {
      EXPECT_EQ(teams[size_t(w.winner)].goals, 2);
      // The win counts once.
      EXPECT_EQ(flownextstate(), 1);
      EXPECT_EQ(teams[size_t(w.winner)].goals, 2);
    }
  }
}

TEST_F(flowfixture, AdvanceSkipsWaitsButNotTheSettle) {
  mstate.playflags[0] |= pf_stopped;
  puckactor->fy = 0.0f;
  // The opening ceremony: an advance request ends it at once.
  gdput32(gd_options, 1u << 12);
  mstate.flowword = fs_anthem;
  flowsetbit8(1);
  flowupdate();
  EXPECT_EQ(flowstatenow(), fs_lineup);
  EXPECT_EQ(mstate.flowword & fw_advance, 0u);
  // The line-up's 1,000 settle runs even with an advance request.
  gdput32(gd_options, 0);
  flowsetbit8(1);
  flowcleartimer();
  int32_t ticks = 0;
  while (flowstatenow() == fs_lineup && ticks < 100) {
    flowupdate();
    mstate.gameclock += 333;
    ticks++;
  }
  EXPECT_EQ(ticks, 5);  // the deadline 6000 is passed at 6332, the fifth tick
  EXPECT_EQ(flowstatenow(), fs_refholds);
  EXPECT_EQ(mstate.flowword & (fw_lineup | fw_advance), 0u);
}

TEST_F(flowfixture, StoppageWaitsByKind) {
  struct row {
    uint8_t kind;
    int32_t wait;
  };
  constexpr row rows[] = {{7, 120000}, {4, 50000}};
  for (const row &r : rows) {
    SetUp();
    mstate.playflags[0] |= pf_stopped;
    mstate.secondsleft = 100;
    mstate.lastcall = r.kind;
    mstate.flowword = uint32_t(fs_stoppage) | fw_stoppage;
    int32_t start = mstate.gameclock;
    while (flowstatenow() == fs_stoppage && mstate.gameclock - start < 200000) {
      flowupdate();
      mstate.gameclock += 333;
    }
    int32_t waited = mstate.gameclock - start;
    EXPECT_GT(waited, r.wait) << int(r.kind);
    EXPECT_LE(waited, r.wait + 2 * 333) << int(r.kind);
    EXPECT_EQ(flowstatenow(), fs_lineup);
    EXPECT_EQ(mstate.flowword & fw_stoppage, 0u);  // cleared with the next faceoff
    EXPECT_NE(mstate.flowword & fw_lineup, 0u);
  }
}

TEST_F(flowfixture, AnAttractMatchEndsAtItsIntermission) {
  gamedata[gd_gamekind] = 1;
  mstate.playflags[0] |= pf_stopped;
  mstate.flowword = fs_intermission;
  int32_t result = 0;
  for (int32_t t = 0; t < 400 && result == 0; t++) {
    result = flowupdate();
    mstate.gameclock += 333;
  }
  EXPECT_EQ(result, -1);
  EXPECT_EQ(flowstatenow(), fs_between);
}

TEST_F(flowfixture, ShootoutOrder) {
  mstate.period = 255;
  teams[0].goals = teams[1].goals = 2;
  shootoutattempt() = -1;
  int32_t homegoalie = gdget8(teamblock(0) + team_lines + 52);
  int32_t awaygoalie = gdget8(teamblock(1) + team_lines + 52);
  for (int32_t r = 0; r < 12; r++) {
    flowpenaltyshot();
    ASSERT_EQ(shootoutattempt(), r);
    EXPECT_EQ(flowstatenow(), fs_penshotlineup);
    int32_t entry = (r % 10) / 2;
    if (r % 2 == 0) {
      EXPECT_EQ(mstate.seatwant[0], gdget8(teamblock(0) + team_lines + 54 + entry)) << r;
      EXPECT_EQ(mstate.seatcode[0], 4);
      EXPECT_EQ(mstate.seatwant[6], awaygoalie + 20);
      EXPECT_EQ(penshotshooter(), 0);
    } else {
      EXPECT_EQ(mstate.seatwant[7], gdget8(teamblock(1) + team_lines + 54 + entry) + 20) << r;
      EXPECT_EQ(mstate.seatwant[1], homegoalie);
      EXPECT_EQ(mstate.seatcode[1], 0);
      EXPECT_EQ(penshotshooter(), 7);
    }
    EXPECT_EQ(mstate.seatwant[refindex], 40);
  }
  // A decided shootout ends the game instead of lining up another attempt.
  teams[0].shootoutgoals = 2;
  shootoutattempt() = 11;  // the next is 12, a complete pair
  flowpenaltyshot();
  EXPECT_EQ(flowstatenow(), fs_gameover);
  EXPECT_EQ(teams[0].goals, 3);
}

// A penalty shot in a regular game is over by the next faceoff, so the
// clocks run again; a shootout keeps the flag from one attempt to the next.
TEST_F(flowfixture, APenaltyShotIsOverByTheNextFaceoff) {
  mstate.penaltyshot = 1;
  flownextfaceoff();
  EXPECT_EQ(mstate.penaltyshot, 0);
  mstate.period = 255;
  mstate.penaltyshot = 1;
  flownextfaceoff();
  EXPECT_EQ(mstate.penaltyshot, 1);
}

}  // namespace
