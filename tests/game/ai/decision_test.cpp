// The puck carrier's decisions: the shot decision and the pass search.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/carrier.h"
#include "ai/passes.h"
#include "ai/shots.h"
#include "ai/skaters.h"
#include "ai/systems.h"
#include "aiscene.h"
#include "engine/gamedata.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/shoot.h"
#include "engine/staterng.h"

namespace {

struct decision : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    clearshotstate();
    gdput32(gd_options, 2u << 14);
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    mstate.secondsleft = 200;
    mstate.gameclock = 100000;
    aim.aiticks = 1;
    aim.mostadvanced = {-1, -1};
    aim.lastman = {-1, -1};
    aim.netlaneopen = 0;
    aim.shotopen = 0;
    aim.crossoption = -1;
    for (int32_t i = 0; i < playercount; i++) {
      actor &a = actors[size_t(i)];
      a.ring[0] = uint8_t(positionstate(i % 6));
      a.ringtop = 0;
      a.attr.fill(40);
      a.puckdist = 5000;
      // Out of every lane: along the boards.
      placeactor(i, i < 6 ? -1900 : 1900, -3000 + 1000 * (i % 6));
    }
    placeactor(0, 0, -rink.goalline);
    placeactor(6, 0, rink.goalline);
    for (teamai &t : aiteams.team) {
      t.currentsystem = sys_none;
      t.aggression2 = 3;
      t.aggression2user = 5;
    }
  }
  void TearDown() override {
    clearshotstate();
    passsearchflag = 0;
    chosenreceiver = -1;
    aim.passroundrobin = 0;
    aiscenetest::TearDown();
  }
  actor &carry(int32_t i, int32_t x, int32_t z) {
    actor &a = placeactor(i, x, z);
    placeactor(puckindex, x, z);
    givepuck(i);
    pushstate(&a, bs_puckc);
    a.flags &= uint8_t(~af_justentered);
    a.puckdist = 0;
    aiof(&a).frontoppdist = scannone;
    return a;
  }
};

TEST_F(decision, NoShotFromTheFarEnd) {
  actor &a = carry(4, 0, 0);  // 4272 from the attacked goal line
  aiof(&a).frontoppdist = 400;
  EXPECT_EQ(shootdecision(&a), 0);
  EXPECT_EQ(currentstate(&a), bs_puckc);
}

TEST_F(decision, AnEmptyNetWithinRangeNeedsNoDraw) {
  teams[1].goalieslot = -1;
  actor &a = carry(4, 0, rink.goalline - 3000);
  aiof(&a).frontoppdist = 400;
  // The chance divisor is 1: the draw is gamerand (1) and the shot goes.
  scriptrand({{1, 0}});
  EXPECT_EQ(shootdecision(&a), 1);
  EXPECT_EQ(currentstate(&a), bs_shoot);
  // Beyond 3840 the divisor is 16 times larger.
  SetUp();
  teams[1].goalieslot = -1;
  actor &b = carry(4, 0, rink.goalline - 3900);
  aiof(&b).frontoppdist = 400;
  scriptrand({{16 * (44 - 10 - 12), 30}});
  EXPECT_EQ(shootdecision(&b), 0);
}

// A carrier far out with no open shot keeps skating; one come to rest on his
// point (the defence on his team's slot man, nobody on him) with the puck held
// past the shot clock (6 s since his team took it) goes on to the shot draw
// instead: left to keep skating, he stood there for minutes.
TEST_F(decision, ACarrierAtRestOnHisPointPastTheShotClockDrawsForTheShot) {
  struct row {
    const char *what;
    float speed;
    int32_t held;  // seconds since the team took the puck
    bool draws;
  };
  const row rows[] = {
      {"at rest, 7 s", 0.0f, 7, true},
      {"at rest, 6 s", 0.0f, 6, false},
      {"skating, 7 s", 20.0f, 7, false},
      {"nearly at rest, 7 s", 0.9f, 7, true},
  };
  for (const row &r : rows) {
    SetUp();
    actor &a = carry(4, 1800, 1892);  // the right point: 2,984 from the goal
    a.speed = r.speed;
    teamaiof(0).zonetimestamp = mstate.secondsleft + r.held;
    if (r.draws) scriptrand({{16 * (44 - 10 - 12), 0}});
    EXPECT_EQ(shootdecision(&a), 1) << r.what;
    EXPECT_EQ(currentstate(&a), r.draws ? bs_shoot : bs_puckc) << r.what;
    TearDown();
  }
  SetUp();
}

TEST_F(decision, TrailingLateTheCarrierShoots) {
  actor &a = carry(4, 0, -2000);
  mstate.secondsleft = 3;
  teams[1].goals = 1;
  EXPECT_EQ(shootdecision(&a), 1);
  EXPECT_EQ(currentstate(&a), bs_shoot);
  EXPECT_EQ(int32_t(shotoptions), 192);
  // Not during a penalty shot.
  SetUp();
  actor &b = carry(4, 0, -2000);
  mstate.secondsleft = 3;
  teams[1].goals = 1;
  mstate.penaltyshot = 1;
  EXPECT_EQ(shootdecision(&b), 0);
  mstate.penaltyshot = 0;
  teams[1].goals = 0;
}

TEST_F(decision, TheShortHandedClear) {
  teams[0].onice = 5;
  for (int32_t user : {0, 1}) {
    SetUp();
    teams[0].onice = 5;
    teamaiof(0).aggression2user = user;
    actor &a = carry(4, 0, -2000);
    aiof(&a).frontoppdist = 900;
    scriptrand({{user, 0}});
    EXPECT_EQ(shootdecision(&a), 1) << user;
    EXPECT_EQ(int32_t(shotphase), st_clearing) << user;
    EXPECT_EQ(int32_t(shotoptions), 160) << user;
  }
  // Otherwise one chance in the setting.
  SetUp();
  teams[0].onice = 5;
  teamaiof(0).aggression2user = 4;
  actor &a = carry(4, 0, -2000);
  aiof(&a).frontoppdist = 900;
  scriptrand({{4, 1}});
  EXPECT_EQ(shootdecision(&a), 0);
  teams[0].onice = 6;
}

TEST_F(decision, BehindTheGoalLine) {
  actor &a = carry(4, 300, rink.goalline + 100);
  // An opponent within 288 ahead: no move, 0.
  aiof(&a).frontoppdist = 288;
  EXPECT_EQ(shootdecision(&a), 0);
  // Room ahead: the move request (no candidate row behind the net: refused, 0).
  aiof(&a).frontoppdist = 289;
  EXPECT_EQ(shootdecision(&a), 0);
}

TEST_F(decision, ThePointShotOrTheCloseInPass) {
  // The carrier L at the right point, T the farthest up ice in front of the net.
  struct row {
    const char *what;
    int32_t tx, tz;
    int32_t state;  // the carrier's state after: a pass leaves 9 for the turn
    bool pointplay;
  };
  const row rows[] = {
      {"partner in front of the net: the point shot", 300, rink.goalline - 600, bs_puckc, true},
      {"partner beside the net: the close-in pass", 1300, rink.goalline - 600, bs_puckc, false},
  };
  for (const row &r : rows) {
    SetUp();
    actor &a = carry(2, 1000, rink.goalline - 1800);
    aim.mostadvanced[0] = 2;
    placeactor(4, r.tx, r.tz);
    aiof(&a).frontoppdist = 1000;
    EXPECT_EQ(shootdecision(&a), 1) << r.what;
    EXPECT_EQ(aim.playflags == psp_active, r.pointplay) << r.what;
    if (!r.pointplay) {
      EXPECT_EQ(passreq().receiver, 4) << r.what;
      EXPECT_EQ(passreq().kind, pk_receiver) << r.what;
      EXPECT_EQ(passreq().followup, pf_onetimer) << r.what;
    }
    TearDown();
  }
  SetUp();
}

struct search : decision {
  void SetUp() override {
    decision::SetUp();
    // Only the candidate in slot 3 may take a pass.
    for (int32_t i : {1, 2, 4, 5}) actors[size_t(i)].countdown = 30;
  }
  // The candidate's bearing of the puck, as the tick leaves it.
  static void bearing(actor &c) { c.puckangle = playerangle(&c, puckactor); }
};

TEST_F(search, AGoaliePasserAnswersZero) {
  actor &g = actors[0];
  placeactor(puckindex, 0, -rink.goalline);
  givepuck(0);
  g.puckdist = 0;
  placeactor(3, -1500, -rink.goalline + 900);
  actors[3].puckdist = 900;
  bearing(actors[3]);
  aiof(&g).decisiontimer = 0;
  passsearchflag = 0;
  scriptrand({{2, 0}});
  EXPECT_EQ(passdecision(&g), 0);
  EXPECT_EQ(passsearchflag, 1);
  // A requested pass still answers 0 for the goalie: the kind draw and the pass.
  EXPECT_EQ(passreq().receiver, 3);
  EXPECT_EQ(passreq().state, pp_pending);
  passsearchflag = 0;
}

TEST_F(search, TheRoundRobin) {
  aim.passroundrobin = 5;
  actor &a = carry(4, 0, -1000);
  for (int32_t i : {1, 2, 3, 5}) actors[size_t(i)].countdown = 30;
  EXPECT_EQ(passsearch(&a), 0);
  EXPECT_EQ(aim.passroundrobin, 0);
  EXPECT_EQ(passsearch(&a), 0);
  EXPECT_EQ(aim.passroundrobin, 1);
  aim.passroundrobin = -4;
  passsearch(&a);
  EXPECT_EQ(aim.passroundrobin, 0);
}

TEST_F(search, HowFarBackAReceiverMayBe) {
  struct row {
    const char *what;
    bool away;
    int32_t behind;
    int32_t want;
  };
  const row rows[] = {{"home, 335 behind", false, 335, 1},
                      {"home, 336 behind", false, 336, 0},
                      {"away, 336 ahead", true, -336, 1},
                      {"away, 335 ahead", true, -335, 0}};
  for (const row &r : rows) {
    SetUp();
    int32_t ci = r.away ? 10 : 4, ri = r.away ? 9 : 3;
    if (r.away)
      for (int32_t i : {7, 8, 10, 11}) actors[size_t(i)].countdown = 30;
    int32_t s = r.away ? -1 : 1;
    actor &a = carry(ci, -1500, s * -1000);
    actors[size_t(ci)].countdown = 0;
    // The candidate straight behind along the boards (never across a lane).
    placeactor(ri, -1500, s * -1000 - s * r.behind);
    actors[size_t(ri)].puckdist = 400;
    bearing(actors[size_t(ri)]);
    if (r.want == 1) scriptrand({{2, 0}});
    EXPECT_EQ(passsearch(&a), r.want) << r.what;
    if (r.want == 1) {
      EXPECT_EQ(passreq().receiver, ri) << r.what;
      EXPECT_EQ(currentstate(&a), positionstate(ci % 6)) << r.what;
    }
    TearDown();
  }
  SetUp();
}

TEST_F(search, ABlockedBreakingReceiverGetsADumpIn) {
  actor &a = carry(4, -1500, -500);
  actor &r = placeactor(3, -1500, rink.blueline - 200, 0, 65536);
  r.zoneflags = zf_neutral | zf_depthnear;
  r.puckdist = 1200;
  bearing(r);
  // An opponent on the lane, nearer the puck.
  actor &o = placeactor(9, -1500, 200);
  o.puckdist = 700;
  scriptrand({{2, 0}});
  EXPECT_EQ(passsearch(&a), 1);
  EXPECT_EQ(currentstate(&a), bs_shoot);
  EXPECT_EQ(int32_t(shotoptions), 160);
  EXPECT_EQ(int32_t(aim.shotaioptions), 4);
  // Held, the dump-in is refused but the answer stays 1.
  SetUp();
  actor &b = carry(4, -1500, -500);
  actor &r2 = placeactor(3, -1500, rink.blueline - 200, 0, 65536);
  r2.zoneflags = zf_neutral | zf_depthnear;
  r2.puckdist = 1200;
  bearing(r2);
  actor &o2 = placeactor(9, -1500, 200);
  o2.puckdist = 700;
  b.hold = 2;
  scriptrand({{2, 0}});
  EXPECT_EQ(passsearch(&b), 1);
  EXPECT_EQ(shotflags, 0);
  b.hold = 0;
}

TEST_F(search, ARimPassMadeDirectIsWithdrawn) {
  teamaiof(0).currentsystem = sys_breakout1;
  teamaiof(0).systemphase = 2;
  chosenreceiver = 3;  // the breakout's receiver: he may stand behind
  actor &a = carry(4, -1500, -500);
  aiof(&a).frontoppdist = 300;
  actor &r = placeactor(3, -1500, -900);
  r.puckdist = 400;
  bearing(r);
  actor &o = placeactor(9, -1500, -700);
  o.puckdist = 200;
  scriptrand({{2, 0}});
  EXPECT_EQ(passsearch(&a), 0);
  EXPECT_EQ(passreq().state, 0);
  EXPECT_EQ(passreq().kind, pk_receiver);
  EXPECT_EQ(currentstate(&a), bs_puckc);
}

TEST_F(decision, TheSystemsNameTheReceiver) {
  struct row {
    const char *what;
    int32_t system;
    int32_t carrier;  // home actor, play position = index
    int16_t phase;
    bool left;
    int32_t puckz;
    int32_t receiver;  // chosenreceiver after, -1 none
    int32_t flag;
    int16_t phaseafter;
  };
  const std::vector<row> rows = {
      {"breakout 1, phase 3: the other defender", sys_breakout1, 1, 3, false, -3000, 2, 1, 3},
      {"breakout 1, phase 4: the centre", sys_breakout1, 1, 4, false, -3000, 4, 1, 4},
      {"breakout 2, phase 4, right defender: the right wing", sys_breakout2, 2, 4, false, -3000, 5, 1, 4},
      {"breakout 2, phase 4, left defender: the left wing", sys_breakout2, 1, 4, false, -3000, 3, 1, 4},
      {"breakout 3, phase 5, left side: the left wing", sys_breakout3, 1, 5, true, -3000, 3, 1, 5},
      {"breakout 4, phase 5, right side: the right wing", sys_breakout4, 1, 5, false, -3000, 5, 1, 5},
      {"breakout 5, phase 3: the search", sys_breakout5, 1, 3, false, -3000, -1, 1, 3},
      {"neutral 1, phase 2, left side", sys_neutral1, 4, 2, true, 0, 3, 1, 2},
      {"offence 4, phase 2: the centre", sys_offence4, 1, 2, false, 2000, 4, 1, 2},
      {"offence 4, phase 4: the search", sys_offence4, 1, 4, false, 2000, -1, 1, 4},
      {"breakout 1, phase 1, puck out of the zone: nobody, no pressure", sys_breakout1, 1, 1, false, 0, -1, 0, 1},
      {"breakout 1, phase 2: no rule, no pressure", sys_breakout1, 1, 2, false, -3000, -1, 0, 2},
  };
  for (const row &r : rows) {
    SetUp();
    teamai &t = teamaiof(0);
    t.currentsystem = r.system;
    if (r.system == sys_neutral1)
      t.neutralphase = r.phase;
    else if (r.system == sys_offence4)
      t.offencephase = r.phase;
    else
      t.systemphase = r.phase;
    if (r.left) t.aiflags |= tf_leftside;
    t.zonetimestamp = mstate.secondsleft;
    for (int32_t i = 1; i < 6; i++) actors[size_t(i)].countdown = 30;  // the search finds no one
    actor &a = carry(r.carrier, -1500, r.puckz);
    EXPECT_EQ(passdecision(&a), 0) << r.what;
    EXPECT_EQ(chosenreceiver, r.receiver) << r.what;
    EXPECT_EQ(passsearchflag, r.flag) << r.what;
    int16_t after = r.system == sys_neutral1 ? t.neutralphase : r.system == sys_offence4 ? t.offencephase : t.systemphase;
    EXPECT_EQ(after, r.phaseafter) << r.what;
    TearDown();
  }
  SetUp();
}

TEST_F(decision, ASetPieceEndsWhenItsReceiverCannotPlayOrTheClockRunsOut) {
  for (bool held : {true, false}) {
    SetUp();
    teamai &t = teamaiof(0);
    t.currentsystem = sys_breakout1;
    t.systemphase = 4;
    t.zonetimestamp = mstate.secondsleft + (held ? 0 : 7);
    for (int32_t i = 1; i < 6; i++) actors[size_t(i)].countdown = 30;
    if (held) actors[4].hold = 2;
    actor &a = carry(1, -1500, -3000);
    EXPECT_EQ(passdecision(&a), 0);
    EXPECT_EQ(t.systemphase, -2) << held;
    EXPECT_EQ(chosenreceiver, held ? -1 : 4) << held;
    actors[4].hold = 0;
    TearDown();
  }
  SetUp();
}

}  // namespace
