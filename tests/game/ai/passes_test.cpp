// Pass requests, the receiver's state and the passer's team play.
#include <gtest/gtest.h>

#include <cstdint>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/passes.h"
#include "ai/requests.h"
#include "ai/systems.h"
#include "aiscene.h"
#include "animfixture.h"
#include "engine/anim.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/human.h"
#include "engine/shoot.h"
#include "engine/staterng.h"

namespace {

struct passes : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    aim.aiticks = 1;
    mstate.gameclock = 100000;  // long past the bank-pass gap
    for (int32_t i = 0; i < playercount; i++) placeactor(i, -1500 + 300 * (i % 6), i < 6 ? -500 : 500);
    for (teamai &t : aiteams.team) t.currentsystem = sys_none;
  }
  static passrequest &pass() { return passreq(); }
};

TEST_F(passes, ARequestArmsThePassAndTurnsThePasser) {
  placeactor(2, -600, -1000);
  placeactor(4, 600, 200);
  givepuck(2);
  EXPECT_EQ(requestpass(&actors[2], &actors[4], pk_receiver, 0, 2), 0);
  EXPECT_EQ(pass().state, pp_pending);
  EXPECT_EQ(pass().bank, 0);
  EXPECT_EQ(pass().passer, 2);
  EXPECT_EQ(pass().receiver, 4);
  EXPECT_EQ(pass().kind, pk_receiver);
  EXPECT_EQ(pass().targetx, 600);
  EXPECT_EQ(pass().targetz, 200);
  EXPECT_EQ(loadsteer(&actors[2]).status, ak_pass);
  // The turn toward the target is the passer's pass play.
  EXPECT_EQ(actors[2].teamplay, tp_pass);
  EXPECT_EQ(actors[2].hold, 2);
}

TEST_F(passes, TheModifierIsTheFollowUp) {
  givepuck(2);
  for (int32_t m : {0, int32_t(pf_returnpass), int32_t(pf_onetimer)}) {
    requestpass(&actors[2], &actors[4], pk_receiver, m, 0);
    EXPECT_EQ(pass().followup, m);
  }
}

TEST_F(passes, RimPasses) {
  int32_t hw = rink.halfwidth, gl = rink.goalline, bl = rink.blueline;
  struct row {
    const char *what;
    int32_t px, pz, rx, rz;
    int16_t kind;
    int32_t tx, tz;
    uint8_t lanes;
  };
  const row rows[] = {
      {"behind the goal line, receiver on the right boards", 0, -gl - 200, hw - 200, -bl - 300, pk_rim, hw, -4800,
       pl_plusx | pl_minusz},
      {"behind the goal line, receiver on the left boards", 100, -gl - 200, -hw + 500, -bl - 300, pk_rim, -hw, -4800,
       pl_minusx | pl_minusz},
      {"in front, opposite boards: the passer's side", -hw + 300, -gl + 600, hw - 300, -bl - 300, pk_rim, -hw, -4800,
       pl_minusx | pl_minusz},
      {"in front, same side (both +x): direct", hw - 300, -gl + 600, hw - 300, -bl - 300, pk_receiver,
       hw - 300, -bl - 300, 0},
      {"in front, same side (both -x): direct", -hw + 300, -gl + 600, -hw + 300, -bl - 300, pk_receiver,
       -hw + 300, -bl - 300, 0},
      {"in front, passer off the boards: direct", -hw + 800, -gl + 600, hw - 300, -bl - 300, pk_receiver,
       hw - 300, -bl - 300, 0},
      {"receiver in the middle: direct", 0, -gl - 200, hw - 961, -bl - 300, pk_receiver, hw - 961, -bl - 300, 0},
      {"receiver just along the boards", 0, -gl - 200, hw - 960, -bl - 300, pk_rim, hw, -4800,
       pl_plusx | pl_minusz},
      {"receiver out of the zone: direct", 0, -gl - 200, hw - 200, -bl + 1, pk_receiver, hw - 200, -bl + 1, 0},
  };
  for (const row &r : rows) {
    placeactor(1, r.px, r.pz);
    placeactor(2, r.rx, r.rz);
    givepuck(1);
    requestpass(&actors[1], &actors[2], pk_rim, 0, 0);
    EXPECT_EQ(pass().kind, r.kind) << r.what;
    EXPECT_EQ(pass().targetx, r.tx) << r.what;
    EXPECT_EQ(pass().targetz, r.tz) << r.what;
    EXPECT_EQ(pass().bank, r.lanes) << r.what;
  }
  // The away team's own zone is at +z: the rim goes round the +z end.
  placeactor(7, 0, gl + 200);
  placeactor(8, hw - 200, bl + 300);
  givepuck(7);
  requestpass(&actors[7], &actors[8], pk_rim, 0, 0);
  EXPECT_EQ(pass().kind, pk_rim);
  EXPECT_EQ(pass().targetz, 4800);
  EXPECT_EQ(pass().bank, pl_plusx | pl_plusz);
}

TEST_F(passes, BankPasses) {
  int32_t hw = rink.halfwidth;
  struct row {
    const char *what;
    int32_t clock;
    int32_t px, pz, rx, rz;
    int16_t kind;
    int32_t tx, tz;
    uint8_t lanes;
  };
  const row rows[] = {
      {"both on the +x boards", 19980, hw - 300, -1000, hw - 500, 1001, pk_bank, hw, 0, 0x05},
      {"both on the -x boards", 19980, -hw + 300, -1001, -hw + 700, 1000, pk_bank, -hw, -1, 0x09},
      {"too early in the game", 19979, hw - 300, -1000, hw - 500, 1001, pk_receiver, hw - 500, 1001, 0},
      {"720 apart along the rink", 19980, hw - 300, -360, hw - 500, 360, pk_receiver, hw - 500, 360, 0},
      {"one off the boards", 19980, hw - 300, -1000, hw - 721, 1000, pk_receiver, hw - 721, 1000, 0},
      {"on opposite boards", 19980, hw - 300, -1000, -hw + 300, 1000, pk_receiver, -hw + 300, 1000, 0},
  };
  for (const row &r : rows) {
    mstate.gameclock = r.clock;
    placeactor(1, r.px, r.pz);
    placeactor(3, r.rx, r.rz);
    givepuck(1);
    requestpass(&actors[1], &actors[3], pk_bank, 0, 0);
    EXPECT_EQ(pass().kind, r.kind) << r.what;
    EXPECT_EQ(pass().targetx, r.tx) << r.what;
    EXPECT_EQ(pass().targetz, r.tz) << r.what;
    EXPECT_EQ(pass().bank, r.lanes) << r.what;
  }
}

TEST_F(passes, TheAutomaticPassTriesBankThenRimForTheComputer) {
  int32_t hw = rink.halfwidth, gl = rink.goalline, bl = rink.blueline;
  // A bank fits: bank.
  placeactor(1, hw - 300, -1000);
  placeactor(3, hw - 500, 1001);
  givepuck(1);
  requestpass(&actors[1], &actors[3], pk_special, 0, 0);
  EXPECT_EQ(pass().kind, pk_bank);
  // Only a rim fits: rim for the computer, direct for a human passer.
  placeactor(1, 0, -gl - 200);
  placeactor(3, hw - 200, -bl - 300);
  requestpass(&actors[1], &actors[3], pk_special, 0, 0);
  EXPECT_EQ(pass().kind, pk_rim);
  actors[1].flags |= af_hold;
  requestpass(&actors[1], &actors[3], pk_special, 0, 0);
  EXPECT_EQ(pass().kind, pk_receiver);
  EXPECT_EQ(pass().targetx, hw - 200);
  actors[1].flags &= uint8_t(~af_hold);
  // Neither: direct.
  placeactor(3, 0, 0);
  requestpass(&actors[1], &actors[3], pk_special, 0, 0);
  EXPECT_EQ(pass().kind, pk_receiver);
}

TEST_F(passes, ADropPassLeavesThePuckAndAimsNothing) {
  placeactor(2, 0, 0);
  placeactor(4, 0, -300);
  givepuck(2);
  pass().targetx = 1234;
  requestpass(&actors[2], &actors[4], pk_drop, 0, 0);
  EXPECT_EQ(pass().kind, pk_drop);
  EXPECT_EQ(pass().targetx, 1234);
  EXPECT_EQ(puckactor->holder, -1);
  EXPECT_FLOAT_EQ(pass().ticksleft, 25.0f);
}

TEST_F(passes, APassToAPoint) {
  placeactor(3, 1000, 2000);
  givepuck(3);
  EXPECT_EQ(requestpasstopoint(&actors[3], 7, 1, 0, 16384), 0);  // along +x
  EXPECT_EQ(pass().state, pp_pending | pp_lifted);
  EXPECT_EQ(pass().receiver, -1);
  EXPECT_EQ(pass().kind, 7);
  EXPECT_EQ(pass().followup, 0);
  EXPECT_EQ(pass().targetx, 1100);
  EXPECT_EQ(pass().targetz, 2000);
  EXPECT_FLOAT_EQ(passobjectivespeed(), 75.0f);
  EXPECT_EQ(passobjectivedirection(), 16384);
  requestpasstopoint(&actors[3], 7, 0, 0, 0);
  EXPECT_EQ(pass().state, pp_pending);
  EXPECT_EQ(pass().targetz, 2100);
}

TEST_F(passes, TheReturnPassWish) {
  givepuck(2);
  requestpass(&actors[2], &actors[4], pk_receiver, 0, 0);
  // Anyone but the passer: 1 and nothing changes.
  EXPECT_EQ(passrequestopen(&actors[4], 1), 1);
  EXPECT_EQ(pass().state, pp_pending);
  EXPECT_EQ(passrequestopen(&actors[2], 0), 1);  // nothing to withdraw
  EXPECT_EQ(passrequestopen(&actors[2], 1), 0);
  EXPECT_EQ(pass().state, pp_pending | pp_returnpass);
  pass().state |= pp_returnsent;
  EXPECT_EQ(passrequestopen(&actors[2], 0), 0);
  EXPECT_EQ(pass().state, pp_pending);
  // A pass to a point has no receiver to return it.
  requestpasstopoint(&actors[2], 7, 0, 0, 0);
  EXPECT_EQ(passrequestopen(&actors[2], 1), 1);
}

struct receiver : passes {
  void SetUp() override {
    passes::SetUp();
    placeactor(2, -600, -1000);
    placeactor(4, 600, 200);
    givepuck(2);
    requestpass(&actors[2], &actors[4], pk_receiver, 0, 0);
    // Released: the puck flies along the heading noted at the release.
    givepuck(-1);
    pass().state |= pp_released;
    puckactor->heading = 1000;
    pass().headingword = 1000;
    pass().ticksleft = 20.0f;
    possession.releasekind = rk_pass;
    actor &r = actors[4];
    r.ring[0] = bs_wingo;
    r.ringtop = 0;
    pushstate(&r, bs_prec);
    r.flags &= uint8_t(~af_justentered);
    teamaiof(0).powerplayuser = 0;
  }
  actor &r = actors[4];
};

TEST_F(receiver, SkatesToMeetThePassBySpeedClass) {
  struct row {
    const char *what;
    int32_t x, z;
    float speed;
    uint8_t speedclass;
  };
  const row rows[] = {{"at the spot", 600, 300, 0.0f, 0},
                      {"in time", 600, 1000, 50.0f, 1},
                      {"late", 600, 1000, 30.0f, 2},
                      {"standing still far away", 600, 1000, 0.0f, 2}};
  for (const row &w : rows) {
    aispies.skates.clear();
    placeactor(4, w.x, w.z);
    r.speed = w.speed;
    stateprec(&r);
    ASSERT_EQ(aispies.skates.size(), 1u) << w.what;
    EXPECT_EQ(aispies.skates[0].order.speedclass, w.speedclass) << w.what;
    EXPECT_EQ(aispies.skates[0].order.arrival, 2) << w.what;
    EXPECT_EQ(aispies.skates[0].order.point[0], 600) << w.what;
    EXPECT_EQ(aispies.skates[0].order.point[1], 200) << w.what;
    EXPECT_EQ(currentstate(&r), bs_prec) << w.what;
  }
}

TEST_F(receiver, GivesUpWhenThePuckWasTouched) {
  // Five units off is still the pass; six is a touched puck.
  puckactor->heading = 1005;
  stateprec(&r);
  EXPECT_EQ(currentstate(&r), bs_prec);
  puckactor->heading = 994;
  stateprec(&r);
  EXPECT_EQ(currentstate(&r), bs_wingo);
  EXPECT_EQ(pass().state, 0);
  EXPECT_EQ(pass().receiver, -1);
}

TEST_F(receiver, SomeoneElsesPassPopsTheState) {
  actor &other = actors[3];
  other.ring[0] = bs_wingo;
  other.ringtop = 0;
  pushstate(&other, bs_prec);
  stateprec(&other);
  EXPECT_EQ(currentstate(&other), bs_wingo);
  EXPECT_EQ(pass().state & pp_pending, pp_pending);  // the pass goes on
}

TEST_F(receiver, TheTakeEndsTheState) {
  struct row {
    const char *what;
    int32_t taker;
    bool taken;
  };
  const row rows[] = {{"the receiver", 4, true}, {"a team-mate", 3, false}, {"an opponent", 9, false}};
  for (const row &w : rows) {
    SetUp();
    pass().state |= pp_onetimer;
    EXPECT_EQ(passoutcome(&actors[size_t(w.taker)]), w.taken ? 1 : 0) << w.what;
    EXPECT_EQ((pass().state & pp_taken) != 0, w.taken) << w.what;
    givepuck(w.taker);
    stateprec(&r);
    EXPECT_EQ(currentstate(&r), bs_wingo) << w.what;
    EXPECT_EQ(pass().state, 0) << w.what;
    // The one-timer's wind-up started only for the receiver's own take.
    EXPECT_EQ(shotword(&r) == 0x802, w.taken) << w.what;
    TearDown();
  }
  SetUp();
}

// At the spot the receiver of a one-timer winds up and waits for the puck: a
// fresh swing (the step bits of his last shot gone), nothing set up for a
// shot yet.  A pass lost on the way ends the swing.
TEST_F(receiver, AOneTimerWindsUpAtTheSpotAndALostPassEndsTheSwing) {
  pass().state |= pp_onetimer;
  shothold(&r) = mh_onetimer;
  shotstep(&r) = st_pastwindup | st_atrelease | st_aimed;  // left by his last shot
  shotflags = 0;
  shotshooter = -1;
  placeactor(4, 600, 200);
  stateprec(&r);
  EXPECT_EQ(currentstate(&r), bs_prec);
  EXPECT_EQ(shotword(&r), 0x802);
  EXPECT_EQ(shotstep(&r), 0);
  EXPECT_NE(shothold(&r) & mh_hold, 0);
  EXPECT_EQ(shotflags & sf_setup, 0);
  EXPECT_EQ(int32_t(shotshooter), -1);
  // A second tick at the spot leaves the running swing alone.
  shotstep(&r) = st_pastwindup;
  stateprec(&r);
  EXPECT_EQ(shotstep(&r), st_pastwindup);
  puckactor->heading = 994;  // touched on the way
  stateprec(&r);
  EXPECT_EQ(currentstate(&r), bs_wingo);
  EXPECT_EQ(shotword(&r), 0);
  EXPECT_EQ(shothold(&r) & (mh_hold | mh_onetimer), 0);
  EXPECT_EQ(pass().state, 0);
}

TEST_F(receiver, TheReturnPassGoesBackAtTheEnd) {
  pass().state |= pp_returnpass;
  givepuck(4);
  passoutcome(&r);
  stateprec(&r);
  EXPECT_EQ(currentstate(&r), bs_wingo);
  // The receiver passes straight back to the first passer.
  EXPECT_EQ(pass().passer, 4);
  EXPECT_EQ(pass().receiver, 2);
  EXPECT_EQ(pass().kind, pk_receiver);
  EXPECT_EQ(pass().state, pp_pending);
}

TEST_F(receiver, UnderTheWhistleTheStateEndsWithoutAnEvent) {
  mstate.playflags[0] |= pf_stopped;
  stateprec(&r);
  EXPECT_EQ(pass().state, 0);
  EXPECT_NE(currentstate(&r), bs_prec);
}

TEST_F(receiver, AHumanTeamNeverOneTimesByItself) {
  r.flags |= af_justentered;
  placeactor(4, 300, 3000);
  r.speed = 200.0f;
  humanposition[0] = 1;  // a human on the home team
  stateprec(&r);
  humanposition[0] = 0;
  EXPECT_FALSE(justentered(&r));
  EXPECT_EQ(pass().state & pp_onetimer, 0);
}

struct oneshot : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    for (teamai &t : aiteams.team) t.currentsystem = sys_none;
    placeactor(6, 0, rink.goalline);  // the away goalie in his net
  }
};

TEST_F(oneshot, TheZoneAndTheGoalie) {
  int32_t gl = rink.goalline, bl = rink.blueline;
  struct row {
    const char *what;
    int32_t x, z, gx;
    std::vector<std::pair<int32_t, int32_t>> rands;
    int32_t want;
  };
  const std::vector<row> rows = {
      {"off-centre goalie, with an angle", 300, gl - 500, 200, {}, 1},
      {"goalie in the middle, with an angle: one in three", 300, gl - 500, 0, {{3, 0}}, 1},
      {"goalie 100 off: one in two", 300, gl - 500, 100, {{2, 1}}, 0},
      {"level with the goalie: one in three", 200, gl - 500, 200, {{3, 0}}, 1},
      {"no angle", 2000, gl - 500, 200, {}, 0},
      {"too deep", 300, gl - 96, 200, {}, 0},
      {"at the blue line", 300, bl, 200, {}, 0},
      {"own half", 300, -bl - 500, 200, {}, 0},
  };
  for (const row &w : rows) {
    placeactor(4, w.x, w.z);
    placeactor(6, w.gx, gl);
    for (auto p : w.rands) aispies.rands.push_back(p);
    EXPECT_EQ(oneshotdecision(&actors[4]), w.want) << w.what;
    EXPECT_TRUE(aispies.rands.empty()) << w.what;
    aispies.rands.clear();
  }
  // No goalie in the net: never.
  teams[1].goalieslot = -1;
  placeactor(4, 300, gl - 500);
  EXPECT_EQ(oneshotdecision(&actors[4]), 0);
}

TEST_F(oneshot, PowerPlayTwo) {
  int32_t gl = rink.goalline;
  teamaiof(0).currentsystem = sys_powerplay2;
  teamaiof(0).powerplayphase = 0;
  teams[1].onice = 5;
  // The centre one-times whatever the draw (a goalie in the middle: n = 3).
  placeactor(6, 0, gl);
  placeactor(4, 0, gl - 800);
  actors[4].position = 4;
  actors[4].homeposition = 4;
  aispies.rands.push_back({3, 2});
  EXPECT_EQ(oneshotdecision(&actors[4]), 1);
  // A wing: one in four.
  placeactor(3, 1500, gl - 800);
  aispies.rands.push_back({100, 25});
  EXPECT_EQ(oneshotdecision(&actors[3]), 0);
  // The special setting with six skaters lets only the centre and the left wing on.
  teamaiof(0).powerplayuser = 1;
  EXPECT_EQ(oneshotdecision(&actors[1]), 0);
}

TEST_F(passes, ThePassPlayEndsAtTheRelease) {
  actor &a = actors[2];
  a.teamplay = tp_pass;
  a.hold = 2;
  givepuck(-1);
  pass().state = pp_pending | pp_released;
  tplaypass(&a);
  EXPECT_EQ(a.teamplay, 0);
  EXPECT_EQ(a.hold, 0);
  EXPECT_EQ(pass().state, 0);
  EXPECT_TRUE(justentered(&a));
}

// A passer whose row has a release frame waits for it with the puck while
// his pass is asked for; a pass called off on the way ends his play at once,
// so he does not stand holding the puck until someone takes it.
TEST_F(passes, ThePasserWaitsForHisReleaseOnlyWhileThePassIsAskedFor) {
  animkeys keys;
  keys.name = "pass";
  keys.values.assign(2, std::vector<int32_t>(3, 0));
  animfixture anims({keys});
  actor &a = actors[2];
  animstate *row = animalloc();
  ASSERT_NE(row, nullptr);
  row->row = 1541;  // releases at its first frame
  const int32_t saved = animslots[size_t(a.animslot)];
  animslots[size_t(a.animslot)] = animindex(row);
  givepuck(2);
  struct step {
    const char *what;
    uint16_t state;
    bool waits;
  };
  const step steps[] = {
      {"the pass still asked for", pp_pending, true},
      {"the pass called off", 0, false},
  };
  for (const step &c : steps) {
    a.teamplay = tp_pass;
    a.hold = 2;
    pass().state = c.state;
    tplaypass(&a);
    EXPECT_EQ(a.teamplay == tp_pass, c.waits) << c.what;
    EXPECT_EQ(a.hold == 2, c.waits) << c.what;
  }
  animslots[size_t(a.animslot)] = saved;
  animfree(row);
}

}  // namespace
