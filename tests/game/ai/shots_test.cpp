// Shot requests, the shooter's states, the aim code and the shot plays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/passes.h"
#include "ai/requests.h"
#include "ai/shots.h"
#include "ai/systems.h"
#include "aiscene.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/shoot.h"
#include "engine/skate.h"
#include "engine/staterng.h"

namespace {

struct shots : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    clearshotstate();
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    aim.aiticks = 1;
    for (int32_t i = 0; i < playercount; i++) {
      placeactor(i, -1500 + 300 * (i % 6), i < 6 ? -500 : 500);
      actors[size_t(i)].ring[0] = uint8_t(positionstate(i % 6));
      actors[size_t(i)].ringtop = 0;
    }
    placeactor(0, 0, -rink.goalline);
    placeactor(6, 0, rink.goalline);
    for (teamai &t : aiteams.team) t.currentsystem = sys_none;
  }
  void TearDown() override {
    clearshotstate();
    aiscenetest::TearDown();
  }
};

TEST_F(shots, ACarriersShotStartsTheWindUp) {
  struct row {
    const char *what;
    int32_t z;
    int32_t kind;
    uint8_t wantkind;
  };
  const row rows[] = {{"close in", rink.goalline - 959, 0, 1},
                      {"from range", rink.goalline - 960, 0, 2},
                      {"kind asked", rink.goalline - 300, 2, 2}};
  for (const row &r : rows) {
    SetUp();
    actor &a = actors[4];
    placeactor(4, 0, r.z);
    givepuck(4);
    EXPECT_EQ(requestshot(&a, r.kind, 192, 8), 0) << r.what;
    EXPECT_EQ(int32_t(shotkind), r.wantkind) << r.what;
    EXPECT_EQ(currentstate(&a), bs_shoot) << r.what;
    EXPECT_EQ(a.teamplay, tp_shoot) << r.what;
    EXPECT_EQ(a.hold, 2) << r.what;
    EXPECT_EQ(shotflags & sf_setup, sf_setup) << r.what;
    EXPECT_EQ(int32_t(shotshooter), 4) << r.what;
    EXPECT_EQ(int32_t(shotoptions), 192) << r.what;
    EXPECT_EQ(int32_t(shotphase), st_shotongoal) << r.what;
    EXPECT_EQ(int32_t(aim.shotaioptions), 8) << r.what;
    TearDown();
  }
  SetUp();
}

TEST_F(shots, WithoutThePuckARequestArmsAOneTimerOnlyForTheReceiver) {
  actor &r = actors[4];
  givepuck(2);
  // No pass pending: nothing.
  EXPECT_EQ(requestshot(&r, 0, 160, 0), 1);
  EXPECT_EQ(passreq().state, 0);
  EXPECT_EQ(currentstate(&r), positionstate(4));
  // A pass to someone else: nothing.
  requestpass(&actors[2], &actors[3], pk_receiver, 0, 0);
  EXPECT_EQ(requestshot(&r, 0, 160, 0), 1);
  EXPECT_EQ(passreq().state & pp_onetimer, 0);
  // A pass to him: armed.
  requestpass(&actors[2], &r, pk_receiver, 0, 0);
  EXPECT_EQ(requestshot(&r, 0, 160, 0), 0);
  EXPECT_EQ(passreq().state & pp_onetimer, pp_onetimer);
  EXPECT_EQ(shothold(&r) & mh_onetimer, mh_onetimer);
  EXPECT_EQ(int32_t(shotoptions), 160);
  EXPECT_EQ(currentstate(&r), positionstate(4));
  // A return pass wanted, or a shot already set up: not armed.
  for (uint16_t extra : {uint16_t(pp_returnpass), uint16_t(0)}) {
    requestpass(&actors[2], &r, pk_receiver, 0, 0);
    passreq().state |= extra;
    if (extra == 0) shotflags = sf_setup;
    EXPECT_EQ(requestshot(&r, 0, 160, 0), 1);
    EXPECT_EQ(passreq().state & pp_onetimer, 0);
    shotflags = 0;
  }
}

TEST_F(shots, TheShotType) {
  int32_t gl = rink.goalline;
  struct row {
    const char *what;
    int32_t modifier;
    int32_t homegoals, awaygoals, period, z;
    std::vector<std::pair<int32_t, int32_t>> rands;
    int32_t want;
  };
  const std::vector<row> rows = {
      {"clearance bit", 160, 0, 0, 0, 0, {}, st_clearing},
      {"the human's clearance", 32, 0, 0, 0, 0, {}, st_clearing},
      {"ordinary", 192, 0, 0, 0, 0, {}, st_shotongoal},
      {"64, trailing before the fourth period", 64, 0, 1, 3, -gl, {}, st_shotongoal},
      {"64, trailing in the fourth period, deep", 64, 0, 1, 4, -gl, {{12, 0}}, st_clearing},
      {"64, level, deep", 64, 1, 1, 0, -2881, {{12, 0}}, st_clearing},
      {"64, level, just short of the threshold", 64, 1, 1, 0, -2880, {{12, 0}}, st_shotongoal},
      {"64, level, the largest threshold", 64, 1, 1, 0, -3408, {{12, 11}}, st_shotongoal},
  };
  for (const row &r : rows) {
    teams[0].goals = int16_t(r.homegoals);
    teams[1].goals = int16_t(r.awaygoals);
    mstate.period = int16_t(r.period);
    placeactor(3, 0, r.z);
    shotoptions = uint8_t(r.modifier);
    for (auto p : r.rands) aispies.rands.push_back(p);
    EXPECT_EQ(shottypefor(&actors[3]), r.want) << r.what;
    EXPECT_TRUE(aispies.rands.empty()) << r.what;
    aispies.rands.clear();
  }
  teams[0].goals = teams[1].goals = 0;
  mstate.period = 0;
}

TEST_F(shots, TheStyleBits) {
  int32_t gl = rink.goalline;
  struct row {
    const char *what;
    bool human;
    int32_t options;
    int32_t z;
    bool goalie;
    int32_t kind;
    int32_t want;
  };
  const row rows[] = {
      {"computer, no options", false, 0, gl - 2000, true, 2, 0x0008},
      {"computer, on goal, far", false, 8, gl - 2000, true, 2, 0x0108},
      {"computer, on goal, within 1200", false, 8, gl - 1100, true, 2, 0x0308},
      {"computer, on goal, empty net", false, 8, gl - 1100, false, 2, 0x0008},
      {"computer, option 4", false, 4, gl - 2000, true, 2, 0x0208},
      {"computer, option 2", false, 2, gl - 2000, true, 2, 0x0088},
      {"computer, option 1", false, 1, gl - 2000, true, 2, 0x0088},
      {"human, close shot", true, 0, gl - 2000, true, 1, 0x0200},
      {"human, from range", true, 0, gl - 2000, true, 2, 0x0000},
  };
  for (const row &r : rows) {
    actor &a = actors[4];
    placeactor(4, 0, r.z);
    a.flags = uint8_t(r.human ? (a.flags | af_hold) : (a.flags & ~af_hold));
    teams[1].goalieslot = int16_t(r.goalie ? 0 : -1);
    aim.shotaioptions = uint8_t(r.options);
    shotkind = uint8_t(r.kind);
    EXPECT_EQ(shotstylebits(&a), r.want) << r.what;
  }
  actors[4].flags &= uint8_t(~af_hold);
  teams[1].goalieslot = 0;
}

TEST_F(shots, TheDeferralAndTheClear) {
  EXPECT_EQ(shotrequestopen(&actors[4]), 1);
  EXPECT_EQ(shotflags, 0);
  shotflags = sf_setup;
  EXPECT_EQ(shotrequestopen(&actors[4]), 0);
  EXPECT_EQ(shotflags, sf_setup | sf_deferred);
  EXPECT_EQ(shotrequestopen(&actors[4]), 0);
  EXPECT_EQ(shotflags, sf_setup | sf_deferred);
  for (int16_t plan : {int16_t(41), int16_t(12)}) {
    shotflags = sf_setup | sf_released;
    shotphase = st_clearing;
    shotshooter = 4;
    aim.shottimer = 30;
    aim.playflags = psp_active;
    aim.breakawayplan = plan;
    clearshot();
    EXPECT_EQ(shotflags, 0);
    EXPECT_EQ(int32_t(shotphase), 0);
    EXPECT_EQ(int32_t(shotshooter), -1);
    EXPECT_EQ(aim.shottimer, 0);
    EXPECT_EQ(aim.playflags, 0);
    EXPECT_EQ(aim.breakawayplan, plan == 41 ? 41 : 0);
  }
}

TEST_F(shots, ALoosePuckEndsTheShot) {
  givepuck(-1);
  // A shot on goal ends once the puck slows below 40.
  shotflags = sf_setup | sf_released;
  shotphase = st_shotongoal;
  puckactor->speed = 40.0f;
  checkpendingrequest();
  EXPECT_EQ(teamplaypending(), 1);
  puckactor->speed = 39.9f;
  checkpendingrequest();
  EXPECT_EQ(teamplaypending(), 0);
  // A clearing shot ends when its timer runs out.
  shotflags = sf_setup | sf_released;
  shotphase = st_clearing;
  aim.shottimer = 2;
  puckactor->speed = 0.0f;
  checkpendingrequest();
  EXPECT_EQ(teamplaypending(), 1);
  checkpendingrequest();
  EXPECT_EQ(teamplaypending(), 0);
}

TEST_F(shots, TheAimCode) {
  int32_t gl = rink.goalline;
  struct row {
    const char *what;
    int32_t sx, sz, gx, gz, puckdist;
    int32_t want;
  };
  const row rows[] = {
      {"beyond the goalie", 500, gl - 50, 0, gl - 100, 0, 1},
      {"from the left, goalie on the near post", -1000, gl - 2000, -100, gl - 100, 1000, 2},
      {"from the right, goalie on the near post", 1000, gl - 2000, 100, gl - 100, 1000, 0},
      {"from the left, far: distance 4", -1000, gl - 2000, -100, gl - 100, 1441, 6},
      {"from the right, far: distance 8", 1000, gl - 2000, 100, gl - 100, 2161, 8},
      {"the net shut: the shooter's side", 10, gl - 2000, 10, gl - 1800, 0, 2},
  };
  for (bool away : {false, true}) {
    for (const row &r : rows) {
      int32_t s = away ? -1 : 1;
      int32_t shooter = away ? 10 : 4, goalie = away ? 0 : 6;
      placeactor(shooter, s * r.sx, s * r.sz);
      placeactor(puckindex, s * r.sx, s * r.sz);
      placeactor(goalie, s * r.gx, s * r.gz);
      actors[size_t(goalie)].puckdist = r.puckdist;
      shotphase = st_shotongoal;
      EXPECT_EQ(chooseshotaim(&actors[size_t(shooter)]), r.want) << r.what << (away ? " (away)" : "");
      EXPECT_EQ(int32_t(shotaim), r.want) << r.what;
    }
  }
  // A clearing shot, or an empty net, keeps the code.
  shotaim = 7;
  shotphase = st_clearing;
  EXPECT_EQ(chooseshotaim(&actors[4]), 0);
  shotphase = st_shotongoal;
  teams[1].goalieslot = -1;
  EXPECT_EQ(chooseshotaim(&actors[4]), 0);
  EXPECT_EQ(int32_t(shotaim), 7);
  teams[1].goalieslot = 0;
}

TEST_F(shots, AnAimLineParallelToTheGoalLineHasNoOpening) {
  int32_t gz = rink.goalline - 100;
  placeactor(6, 0, gz);
  placeactor(4, -1000, gz);
  // The puck level with the goalie's far point: that side's line never meets the goal line.
  placeactor(puckindex, -1000, gz + 72);
  shotphase = st_shotongoal;
  actors[6].puckdist = 0;
  int32_t code = chooseshotaim(&actors[4]);
  EXPECT_EQ(code, 2);
}

struct pointshot : shots {
  void SetUp() override {
    shots::SetUp();
    // The carrier at the right point, his nearest team-mate in front of the net.
    placeactor(2, 1500, rink.blueline + 300);
    placeactor(4, 400, rink.goalline - 600);
    placeactor(puckindex, 1500, rink.blueline + 300);
    placeactor(5, -1500, rink.blueline + 100);
    placeactor(3, -1500, 0);
    placeactor(1, -1500, -1000);
    givepuck(2);
  }
};

TEST_F(pointshot, TheRequestSendsTheNearestMateToTheDeflectionPoint) {
  airequest order;
  order.modifier = 1;
  EXPECT_EQ(requestmove(&actors[2], order), 0);
  EXPECT_EQ(actors[2].teamplay, tp_defshooter);
  EXPECT_EQ(actors[2].hold, 2);
  actor &p = actors[4];
  EXPECT_EQ(aim.playshooter, 2);
  EXPECT_EQ(aim.playdeflector, 4);
  EXPECT_EQ(aim.playflags, psp_active);
  EXPECT_EQ(p.teamplay, tp_deflector);
  EXPECT_EQ(p.hold, 3);
  EXPECT_EQ(aiof(&p).deflectorflag, 1);
  // 480 from the attacked net, a quarter turn off the line to the puck.
  int32_t nx = 0, nz = rink.goalline;
  float dx = float(aim.deflectpoint[0] - nx), dz = float(aim.deflectpoint[2] - nz);
  EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 480.0f, 1.5f);
  float px = 1500.0f - float(nx), pz = float(rink.blueline + 300 - nz);
  EXPECT_NEAR(dx * px + dz * pz, 0.0f, 0.01f * 480.0f * std::sqrt(px * px + pz * pz));
  // Without the puck: not applicable.
  airequest again;
  EXPECT_EQ(requestmove(&actors[3], again), 1);
}

// The hold the play puts on its deflector keeps his own state's orders off
// him; the play's order to the deflection point still goes out, tick after
// tick, or he never gets there and the carrier waits with the puck for good.
TEST_F(pointshot, TheDeflectorSkatesToHisPointWhileThePlayHoldsHim) {
  airequest order;
  order.modifier = 1;
  requestmove(&actors[2], order);
  actor &p = actors[4];
  ASSERT_EQ(p.hold, 3);
  for (int32_t tick = 0; tick < 3; tick++) {
    steerfields cleared = loadsteer(&p);
    cleared.kind = 0;
    cleared.points[0] = cleared.points[1] = 0;
    storesteer(&p, cleared);
    tplaydeflector(&p);
    steerfields s = loadsteer(&p);
    EXPECT_EQ(s.kind, 1) << tick;
    EXPECT_EQ(s.points[0], aim.deflectpoint[0]) << tick;
    EXPECT_EQ(s.points[1], aim.deflectpoint[2]) << tick;
    EXPECT_EQ(p.hold, 3) << tick;
    EXPECT_EQ(p.teamplay, tp_deflector) << tick;
  }
  // A locked row (a fall, a check) stops the order; the play goes on.
  steerfields cleared = loadsteer(&p);
  cleared.kind = 0;
  cleared.points[0] = cleared.points[1] = 0;
  storesteer(&p, cleared);
  p.flags |= af_animlocked;
  tplaydeflector(&p);
  EXPECT_EQ(loadsteer(&p).kind, 0);
  EXPECT_EQ(p.teamplay, tp_deflector);
  clearanimlocked(&p);
}

TEST_F(pointshot, InPlaceTheShooterShootsAndTheEndClearsBoth) {
  airequest order;
  order.modifier = 1;
  requestmove(&actors[2], order);
  actor &p = actors[4];
  actor &s = actors[2];
  // Still on the way: the deflector skates, the shooter holds.
  placeactor(4, aim.deflectpoint[0] + 200, aim.deflectpoint[2]);
  tplaydeflector(&p);
  EXPECT_EQ(aim.playflags & psp_inplace, 0);
  s.hold = 0;
  tplaydefshooter(&s);
  EXPECT_EQ(s.teamplay, tp_defshooter);
  // Within 144: in place, ready to deflect a low puck.
  placeactor(4, aim.deflectpoint[0] + 143, aim.deflectpoint[2]);
  puckactor->fy = 10.0f;
  tplaydeflector(&p);
  EXPECT_EQ(aim.playflags & psp_inplace, psp_inplace);
  EXPECT_EQ(objectiveflags(&p) & of_deflectready, of_deflectready);
  s.hold = 0;
  tplaydefshooter(&s);
  EXPECT_EQ(currentstate(&s), bs_shoot);
  EXPECT_EQ(shotflags & sf_setup, sf_setup);
  // The puck lost to an opponent with the shot gone: the deflector's end
  // clears the play, so the shooter's next tick ends too.
  clearshot();
  aim.playflags = psp_active | psp_inplace;
  s.teamplay = tp_defshooter;
  givepuck(8);
  tplaydeflector(&p);
  EXPECT_EQ(p.teamplay, 0);
  EXPECT_EQ(aim.playflags, 0);
  givepuck(2);
  tplaydefshooter(&s);
  EXPECT_EQ(s.teamplay, 0);
}

TEST_F(pointshot, TheShootersHoldAndTheClear) {
  setplayshooter(&actors[2]);
  EXPECT_EQ(actors[2].teamplay, tp_defshooter);
  EXPECT_EQ(actors[2].hold, 2);
  aim.playflags = psp_active | psp_inplace;
  clearpointshot();
  EXPECT_EQ(aim.playflags, 0);
}

TEST_F(pointshot, MoveDoneEndsThePlayForItsShooterOnly) {
  airequest order;
  requestmove(&actors[2], order);
  EXPECT_EQ(actors[2].teamplay, 0);  // modifier 0: the carrier plays on
  airequest other;
  EXPECT_EQ(movedone(&actors[3], other), 1);
  EXPECT_EQ(aim.playflags, psp_active);
  airequest mine;
  EXPECT_EQ(movedone(&actors[2], mine), 0);
  EXPECT_EQ(aim.playflags, 0);
  EXPECT_EQ(aim.playshooter, noactor);
  EXPECT_EQ(aim.playdeflector, noactor);
}

TEST_F(shots, TheStepIntoTheShotLane) {
  actor &d = actors[8];  // an away defender between the home shooter and the away net
  givepuck(3);
  placeactor(puckindex, -1000, -2000);
  // No shot pending: the play ends.
  d.teamplay = tp_defshot;
  placeactor(8, 0, -3000);
  tplaydefshot(&d);
  EXPECT_EQ(d.teamplay, 0);
  // A shot pending, the defender ahead of the puck toward the net he attacks.
  shotflags = sf_setup;
  d.teamplay = tp_defshot;
  tplaydefshot(&d);
  EXPECT_EQ(d.teamplay, tp_defshot);
  EXPECT_EQ(d.hold, 3);
  ASSERT_EQ(aispies.skates.size(), 1u);
  // On the line from the puck (-1000, -2000) to the net (0, -G) at his own z.
  float t = float(-3000 + 2000) / float(-rink.goalline + 2000);
  EXPECT_NEAR(aispies.skates[0].order.point[0], -1000.0f + 1000.0f * t, 1.0f);
  EXPECT_EQ(aispies.skates[0].order.point[1], -3000);
  // The puck level with the net: no line to stand on, the play ends.
  placeactor(puckindex, -1000, -rink.goalline);
  placeactor(8, 0, -rink.goalline - 100);
  d.hold = 0;
  tplaydefshot(&d);
  EXPECT_EQ(d.teamplay, 0);
  // setdefshot is the human's call.
  EXPECT_EQ(requestdeflect(&d), 0);
  EXPECT_EQ(d.teamplay, tp_defshot);
  EXPECT_EQ(d.hold, 3);
}

}  // namespace
