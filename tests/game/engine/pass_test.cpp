// Passing and possession: aiming and releasing passes, the pass in flight,
// contacts with the puck, taking and carrying it, the touch bookkeeping and
// the puck's own state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ai/aistate.h"
#include "animfixture.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animset.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/pass.h"
#include "engine/flow.h"
#include "engine/puck.h"
#include "engine/shoot.h"
#include "engine/rules.h"
#include "engine/stateblk.h"
#include "engine/staterng.h"
#include "fixmath.h"
#include "matchharness.h"
#include "matchworld.h"

namespace {

struct passfixture : testing::Test {
  void SetUp() override {
    clearmatchworld();
    // The goalies' situation words of the AI decide pick-ups: another test's
    // match may have left them set.
    clearaistate();
    setgamerand(12345);
    clearpossession();
    for (int32_t i = 0; i < actorcount; i++) {
      actor &a = actors[size_t(i)];
      a.steer = -1;
      a.animslot = -1;
      a.controller = -1;
      a.holder = -1;
      a.active = 1;
      a.position = int16_t(i < playercount ? i % 6 : -1);
      a.ownteam = i >= 6 && i < playercount ? 1 : 0;
      a.oppteam = 1 - a.ownteam;
      a.rosterslot = uint8_t(i < playercount ? i % 6 : 255);
      // Home attacks +z.
      if (i < 6) a.flags |= af_attackplus;
    }
    for (matchteam &t : teams) t.touchers = {-1, -1, -1};
    puckactor->radius = 12.0f;
  }
  static void setoptions(uint32_t options) { gdput32(gd_options, options); }
  static void skill(int32_t level) { setoptions((optionsword() & ~(3u << 14)) | uint32_t(level) << 14); }
  static actor &at(int32_t i, float x, float z) {
    actor &a = actors[size_t(i)];
    a.fx = a.prevfx = x;
    a.fz = a.prevfz = z;
    syncactorpos(&a);
    return a;
  }
  static actor &puckat(float x, float z, float y = 0.0f) {
    actor &p = at(puckindex, x, z);
    p.fy = p.prevfy = y;
    syncactorpos(&p);
    return p;
  }
  // Arms a pass from passer to receiver (-1: to a point).
  static void arm(int32_t passer, int32_t receiver, int16_t kind = pk_receiver, uint8_t option = 0) {
    passrequest &p = passreq();
    p = passrequest{};
    p.state = ps_armed;
    p.passer = int16_t(passer);
    p.receiver = int16_t(receiver);
    p.kind = kind;
    p.option = option;
  }
};

float puckspeed() { return puckactor->speed; }

// An animation entry of a few still frames.
animkeys stillentry(const std::string &name, int16_t frametime = 333) {
  animkeys k;
  k.name = name;
  k.frametime = frametime;
  k.values.assign(30, std::vector<int32_t>(3, 0));
  return k;
}

// ---- aiming -------------------------------------------------------------------------------

TEST_F(passfixture, PassSpeedAndFlightTicks) {
  // A silent pass has no lead and no clamp: the base speed alone decides n.
  struct row {
    int32_t level;
    int32_t passerindex;
    float dx, dz;
    int32_t ticks;
  };
  const row rows[] = {
      {0, 3, 0, 1200, 14},    // 85 a tick along the rink
      {0, 3, 1200, 0, 12},    // across: 85 x 1.2
      {2, 3, 1200, 0, 10},    // across at skill level 2: 85 x 1.2 x 1.2
      {2, 3, 0, 1200, 12},    // along at skill level 2: 85 x 1.2
      {0, 0, 0, 1200, 16},    // a goalie passes at 75
      {0, 3, 0, 20, 1},       // a short pass: at least 1 tick
  };
  for (const row &r : rows) {
    SetUp();
    skill(r.level);
    actor &passer = at(r.passerindex, 0, -2000);
    actor &receiver = at(2, r.dx, -2000 + r.dz);
    puckat(0, -2000);
    arm(passer.index, receiver.index, pk_receiver, po_silent);
    EXPECT_EQ(passaim(&passer, &receiver), r.ticks) << r.level << " " << r.dx << " " << r.dz;
    EXPECT_GE(puckspeed(), 65.0f);
    EXPECT_LE(puckspeed(), 85.0f);
  }
}

TEST_F(passfixture, LedPassKeepsTheLaunchSpeedInItsBand) {
  actor &passer = at(3, 0, -2000);
  actor &receiver = at(2, 0, -800);
  puckat(0, -2000);
  for (float vz : {-20.0f, 0.0f, 10.0f, 30.0f}) {
    receiver.fvz = vz;
    arm(3, 2);
    int32_t n = passaim(&passer, &receiver);
    EXPECT_EQ(n, 14);
    EXPECT_GE(puckspeed(), 65.0f);
    EXPECT_LE(puckspeed(), 85.0f);
    EXPECT_EQ(passreq().headingword, puckactor->heading);
  }
}

TEST_F(passfixture, LeadByPlaceAndDirection) {
  struct row {
    int32_t receiverz;
    float fvz;
    int32_t passer;
    float expectz;  // target z after the lead, receiver at z with velocity fvz, n = 10
  };
  const row rows[] = {
      {0, 10, 3, 0 + 100 + 60 * 10},      // skill 0: lead 60 a tick toward his attack
      {0, -10, 3, 0 - 100 + 5 * 10},      // skating back: lead 5
      {0, 10, 0, 0 + 100 + 40 * 10},      // a goalie's pass: lead 40
      {2000, 10, 3, 2000 + 50},           // beyond the far blue line: half the motion only
  };
  for (const row &r : rows) {
    SetUp();
    actor &receiver = at(2, 0, float(r.receiverz));
    receiver.fvx = 4.0f;
    receiver.fvz = r.fvz;
    arm(r.passer, 2);
    float R[2] = {0.0f, float(r.receiverz)};
    passlead(&receiver, R, 10);
    EXPECT_FLOAT_EQ(R[0], 20.0f);
    EXPECT_FLOAT_EQ(R[1], r.expectz) << r.receiverz << " " << r.fvz;
  }
  // An away receiver attacks -z: the lead goes the other way.
  SetUp();
  actor &away = at(8, 0, 0);
  arm(9, 8);
  float R[2] = {0.0f, 0.0f};
  passlead(&away, R, 10);
  EXPECT_FLOAT_EQ(R[1], -600.0f);
}

TEST_F(passfixture, TargetsStayInsideTheRinkAndTheRules) {
  float W = rink.halfwidth, L = rink.halflength, B = rink.blueline;
  struct row {
    uint32_t options;
    int32_t passer;
    float puckz;
    float tx, tz;
    float ex, ez;
  };
  const row rows[] = {
      {0, 3, 0, W + 50, 0, W - 96, 0},                     // beyond the side boards
      {0, 3, 0, -W - 50, L + 10, -W + 96, L - 96},         // beyond a corner
      {1u << 8, 3, -B - 200, 0, 800, 0, -96},              // two-line pass: short of the red line
      {1u << 6, 3, 0, 0, B + 500, 0, B - 96},              // offside: short of the blue line
      {1u << 8, 9, B + 200, 0, -800, 0, 96},               // the same for a team attacking -z
      {0, 3, B + 300, 0, 0, 0, B + 96},                    // kept inside the attacking zone
      {(1u << 6) | (1u << 8), 3, 0, 0, 300, 0, 300},       // a legal pass is left alone
  };
  for (const row &r : rows) {
    SetUp();
    setoptions(r.options);
    actor &passer = actors[size_t(r.passer)];
    float P[2] = {0.0f, r.puckz};
    float R[2] = {r.tx, r.tz};
    clamppasstarget(&passer, &actors[2], P, R);
    EXPECT_FLOAT_EQ(R[0], r.ex) << r.options << " " << r.tz;
    EXPECT_FLOAT_EQ(R[1], r.ez) << r.options << " " << r.tz;
  }
}

TEST_F(passfixture, RimAndBankPasses) {
  float W = rink.halfwidth;
  actor &receiver = at(2, -300, 1500);
  float P[2] = {100.0f, 0.0f};
  float R[2] = {0.0f, 0.0f};
  EXPECT_EQ(rimpass(&actors[3], &receiver, P, R), 30);
  EXPECT_FLOAT_EQ(R[0], -(W - 72.0f));
  EXPECT_FLOAT_EQ(R[1], 1500.0f);
  EXPECT_FLOAT_EQ(puckspeed(), 120.0f);
  EXPECT_LT(puckactor->heading, 0);  // toward -x and +z
  // Off the +x boards: the puck goes out toward +x and comes back.
  passreq().bank = 1 | (1 << 2);
  float Q[2] = {200.0f, 1000.0f};
  float P2[2] = {0.0f, 0.0f};
  EXPECT_EQ(bankpass(&actors[3], &receiver, P2, Q, 20), 25);
  float vx = (W - 4.0f * (200.0f - W)) / 25.0f, vz = 1.075f * 1000.0f / 25.0f;
  EXPECT_NEAR(puckspeed(), std::sqrt(vx * vx + vz * vz), 1e-3);
  EXPECT_GT(puckactor->heading, 0);
  EXPECT_EQ(puckactor->heading, int16_t(fixatan2(int32_t(std::lround(vx)), int32_t(std::lround(vz)))));
  // Without the bank bits the aimed velocity is 0.
  passreq().bank = 0;
  bankpass(&actors[3], &receiver, P2, Q, 20);
  EXPECT_FLOAT_EQ(puckspeed(), 0.0f);
}

// ---- release and flight ----------------------------------------------------------------

TEST_F(passfixture, ReleaseToAReceiver) {
  actor &passer = at(3, 0, -2000);
  actor &receiver = at(2, 0, -800);
  puckat(0, -2000);
  puckactor->holder = 3;
  passer.teamplay = 7;
  passer.hold = 2;
  arm(3, 2);
  passrelease(&passer, 281);
  EXPECT_EQ(puckactor->holder, -1);
  EXPECT_EQ(passer.countdown, 16);
  EXPECT_EQ(passer.teamplay, 0);
  EXPECT_EQ(passer.hold, 0);
  EXPECT_NE(actormotion(&passer).flags & mf_passed, 0u);
  EXPECT_EQ(puckreleasekind(), rk_pass);
  EXPECT_EQ(currentstate(&receiver), bs_prec);
  EXPECT_EQ(passreq().state, ps_armed | ps_inflight);
  EXPECT_EQ(possession.flightticks, 14);
  EXPECT_FLOAT_EQ(passreq().ticksleft, 14.0f);
  EXPECT_EQ(passreq().elapsed, 0);
}

TEST_F(passfixture, ReleaseToAPointAndNothingWhenNoneIsArmed) {
  actor &passer = at(3, 0, 0);
  puckat(0, 0);
  puckactor->holder = 3;
  // Nothing armed: the puck stays.
  passrelease(&passer, 281);
  EXPECT_EQ(puckactor->holder, 3);
  EXPECT_EQ(passer.countdown, 0);
  // A lifted pass to a point takes the speed and direction its request left.
  arm(3, -1, 7, po_lifted);
  setpassobjective(75.0f, 0x2000);
  passrelease(&passer, 281);
  EXPECT_EQ(puckactor->holder, -1);
  EXPECT_FLOAT_EQ(puckspeed(), 75.0f);
  EXPECT_EQ(puckactor->heading, 0x2000);
  EXPECT_GE(puckactor->fvy, 25.0f);
  EXPECT_LT(puckactor->fvy, 50.0f);
  EXPECT_EQ(possession.flightticks, -1);
  EXPECT_FLOAT_EQ(passreq().ticksleft, -1.0f);
  EXPECT_EQ(puckreleasekind(), rk_topoint);
}

TEST_F(passfixture, AGoalieNeverPassesIntoHisOwnGoalMouth) {
  float G = rink.goalline;
  struct row {
    float receiverx, receiverz;
    bool released;
  };
  const row rows[] = {
      {0, -G - 150, false},   // straight back between his posts
      {100, -G - 60, false},  // still inside the posts
      {0, -G + 1500, true},   // up the ice
      {1500, -G + 100, true}, // across to the corner
  };
  for (const row &r : rows) {
    SetUp();
    actor &goalie = at(0, 0, -G + 120);
    at(2, r.receiverx, r.receiverz);
    puckat(0, -G + 120);
    puckactor->holder = 0;
    arm(0, 2, pk_receiver, po_silent);
    passrelease(&goalie, 1540);
    if (r.released) {
      EXPECT_EQ(puckactor->holder, -1) << r.receiverx << " " << r.receiverz;
      EXPECT_NE(passreq().state & ps_inflight, 0);
    } else {
      EXPECT_EQ(puckactor->holder, 0) << r.receiverx << " " << r.receiverz;
      EXPECT_EQ(passreq().state, 0);
      EXPECT_EQ(goalie.countdown, 0);
    }
  }
}

TEST_F(passfixture, AnUntakenPassEndsFortyTicksOverdue) {
  actor &passer = at(3, 0, -2000);
  at(2, 0, -800);
  puckat(0, -2000);
  puckactor->holder = 3;
  arm(3, 2, pk_receiver, po_silent);
  passrelease(&passer, 281);
  int32_t n = possession.flightticks;
  ASSERT_EQ(n, 14);
  // The pass counts the team AI's ticks: one a tick.
  aim.aiticks = 1;
  // Left after k ticks: n - k; it ends when that drops below -40.
  for (int32_t k = 1; k <= n + 40; k++) {
    puckcontactstep(puckactor);
    ASSERT_NE(passreq().state, 0) << k;
  }
  EXPECT_EQ(passreq().elapsed, n + 40);
  puckcontactstep(puckactor);
  EXPECT_EQ(passreq().state, 0);
  EXPECT_EQ(passreq().receiver, -1);
  // The next pass asked for stays armed on the passer's stick however long
  // his turn takes: the overdue count starts at its release.
  arm(3, 2, pk_receiver, po_silent);
  passreq().ticksleft = -41.0f;  // the last pass's count
  puckactor->holder = 3;
  for (int32_t k = 0; k < 100; k++) puckcontactstep(puckactor);
  EXPECT_EQ(passreq().state, ps_armed);
  EXPECT_EQ(passreq().receiver, 2);
  clearaistate();
}

TEST_F(passfixture, DropPass) {
  actor &passer = at(3, 0, 0);
  actor &receiver = at(2, 0, -100);
  passer.speed = 12.0f;
  receiver.speed = 5.0f;
  puckactor->holder = 3;
  arm(3, 2, pk_drop);
  passreq().headingword = 4 + 8;  // only its low 3 bits count
  droppass(&passer, &receiver);
  EXPECT_EQ(puckactor->holder, -1);
  EXPECT_EQ(passer.countdown, 16);
  EXPECT_EQ(puckactor->heading, int16_t(0x8000));
  EXPECT_FLOAT_EQ(puckspeed(), 7.0f);
  EXPECT_EQ(possession.flightticks, 5);
  EXPECT_FLOAT_EQ(passreq().ticksleft, 25.0f);
  EXPECT_EQ(currentstate(&receiver), bs_prec);
  EXPECT_EQ(passer.teamplay, 7);
  EXPECT_EQ(passer.hold, 2);
  // A faster receiver: the puck just stops.
  receiver.speed = 20.0f;
  droppass(&passer, &receiver);
  EXPECT_FLOAT_EQ(puckspeed(), 0.0f);
}

// ---- contacts ------------------------------------------------------------------------------

TEST_F(passfixture, ContactOutcomes) {
  struct row {
    const char *what;
    int32_t holder;     // before the contact
    int32_t countdown;  // of the toucher
    int32_t type;
    uint8_t flags;      // added to the toucher's
    uint32_t motion;    // his motion flags
    float height, speed;
    int32_t expectholder;
    int32_t expectkind;  // release kind after it
  };
  const row rows[] = {
      {"a free player picks up the loose puck", -1, 0, 4, 0, 0, 0, 30, 2, rk_taken},
      {"a player still counting down deflects it", -1, 5, 4, 0, 0, 0, 30, -1, rk_deflected},
      {"the same with a stick contact", -1, 5, 2, 0, 0, 0, 30, -1, rk_deflected},
      {"a team-mate's puck stays with him", 3, 0, 4, 0, 0, 0, 30, 3, rk_none},
      {"the referee's puck stays with him", refindex, 0, 4, 0, 0, 0, 30, refindex, rk_none},
      {"an opponent's puck comes loose", 8, 0, 4, 0, 0, 0, 30, -1, rk_deflected},
      // A player who cannot be steered only makes the special pickups.
      {"a slow puck on the ice reaches his stick", -1, 0, 2, af_nosteer, 0, 0, 0, 2, rk_taken},
      {"a puck above 24 does not", -1, 0, 3, af_nosteer, 0, 30, 0, -1, rk_deflected},
      {"nor a puck at 160 or more", -1, 0, 2, af_nosteer, 0, 0, 170, -1, rk_deflected},
      {"a body contact deflects", -1, 0, 4, af_nosteer, 0, 0, 0, -1, rk_deflected},
      {"a catch on his own side", -1, 0, 0, af_nosteer, mf_catch, 0, 100, 2, rk_taken},
      {"a catch on the other side deflects", -1, 0, 1, af_nosteer, mf_catch, 0, 100, -1, rk_deflected},
  };
  for (const row &r : rows) {
    SetUp();
    actor &player = at(2, 0, 0);
    player.countdown = r.countdown;
    player.flags |= r.flags;
    actormotion(&player).flags = r.motion;
    puckat(0, 10, r.height);
    puckactor->speed = r.speed;
    puckactor->holder = int8_t(r.holder);
    puckcontactresult(puckactor, &player, r.type);
    EXPECT_EQ(puckactor->holder, r.expectholder) << r.what;
    EXPECT_EQ(puckreleasekind(), r.expectkind) << r.what;
    if (r.expectkind == rk_deflected) {
      EXPECT_EQ(player.countdown, 10) << r.what;
      EXPECT_EQ(mstate.lasttoucher, 2) << r.what;
      EXPECT_LE(puckspeed(), r.speed / 5.0f + 1e-3f) << r.what;
    }
  }
}

TEST_F(passfixture, ARobbedHolderWaitsAndAHighPuckTumbles) {
  for (float height : {50.0f, 120.0f}) {
    SetUp();
    actor &holder = at(8, 0, 20);
    actor &player = at(2, 0, 0);
    puckat(0, 10, height);
    puckactor->speed = 30.0f;
    puckactor->holder = 8;
    fliprate(puckactor) = 0;
    puckcontactresult(puckactor, &player, 8);
    EXPECT_EQ(holder.countdown, 20);
    EXPECT_EQ(puckactor->holder, -1);
    EXPECT_EQ(fliprate(puckactor) != 0, height > 96.0f) << height;
  }
}

TEST_F(passfixture, DeflectionsSendThePuckAwayFromHisEnd) {
  // Body contacts send the puck within about 80 degrees either side of his
  // attacking direction, at a fifth to a ninth of its speed.
  for (uint32_t seed = 1; seed < 200; seed++) {
    SetUp();
    setgamerand(seed);
    int32_t index = seed % 2 == 0 ? 2 : 8;
    actor &player = at(index, 0, 0);
    player.countdown = 3;
    puckat(0, 10);
    puckactor->speed = 90.0f;
    puckcontactresult(puckactor, &player, 9);
    int32_t h = puckactor->heading;
    if ((player.flags & af_attackplus) == 0) h = int16_t(uint16_t(h + 0x8000));
    EXPECT_LE(std::abs(h), 80 * 8192 / 45 + 1) << seed;
    EXPECT_GE(puckspeed(), 90.0f / 11.0f * 0.5f - 1e-3f) << seed;
    EXPECT_LE(puckspeed(), 90.0f / 5.0f * 0.5f + 1e-3f) << seed;
    EXPECT_FLOAT_EQ(puckactor->fvy, -10.0f);
  }
}

TEST_F(passfixture, GlanceLeavesFifteenToFortyFourPercent) {
  float lowest = 1000.0f, highest = 0.0f;
  actor &player = at(2, 0, 0);
  for (int32_t i = 0; i < 400; i++) {
    puckat(0, 10);
    puckactor->speed = 100.0f;
    glancepuck(&player, puckactor);
    lowest = std::min(lowest, puckspeed());
    highest = std::max(highest, puckspeed());
  }
  EXPECT_FLOAT_EQ(lowest, 15.0f);
  EXPECT_FLOAT_EQ(highest, 44.0f);
  EXPECT_EQ(mstate.lasttoucher, 2);
}

TEST_F(passfixture, DeflectionsTowardTheNet) {
  float G = rink.goalline;
  struct row {
    int32_t player;  // home attacks +z, away -z
    uint16_t aim;    // bits 0-1 across, 2-3 height
    float targetx;   // on the attacked goal line, as the player sees it
  };
  const row rows[] = {
      {2, 0, -120.0f}, {2, 1, 0.0f}, {2, 2 | (1 << 2), 120.0f}, {8, 2, -120.0f}, {8, 0, 120.0f},
  };
  for (const row &r : rows) {
    SetUp();
    bool plus = r.player < 6;
    float z = plus ? G - 600.0f : -(G - 600.0f);
    actor &player = at(r.player, 0, z);
    puckat(0, z);
    puckactor->speed = 60.0f;
    shotaim = r.aim;
    deflecttonet(&player, puckactor);
    int16_t expect = int16_t(fixatan2(int32_t(r.targetx), plus ? 600 : -600));
    EXPECT_EQ(puckactor->heading, expect) << r.player << " " << r.aim;
    EXPECT_EQ(player.countdown, 16);
    EXPECT_EQ(mstate.lasttoucher, r.player);
    EXPECT_NE(fliprate(puckactor), 0);
  }
}

TEST_F(passfixture, APenaltyShotEndsWithItsPuck) {
  float G = rink.goalline, B = rink.blueline;
  struct row {
    const char *what;
    bool held;
    float z, vz;
    int16_t heading;
    int32_t counter;
    bool ends;
  };
  const row rows[] = {
      {"a carried puck going in", true, 0, 10, 0, 30, false},
      {"a loose puck going in", false, B + 200, 10, 0, -10, false},
      {"a loose puck angled in", false, B + 200, 10, int16_t(-0x3000), -10, false},
      {"loose for more than 64 ticks", false, B + 200, 10, 0, -64, true},
      {"beyond the goal line", false, G + 30, 10, 0, -10, true},
      {"the shooter skates back behind the blue line", true, B - 100, -5, 0, 30, true},
      {"a loose puck travelling back in the zone", false, B + 200, -10, int16_t(0x7000), -10, true},
  };
  // Each case for a shooter attacking either end: toward -z the rink, the
  // motion and the puck's heading are turned half a turn.
  for (const row &r : rows)
    for (float sign : {1.0f, -1.0f}) {
      SetUp();
      mstate.penaltyshot = 1;
      penshotshooter() = 2;
      actor &shooter = at(2, 0, r.z * sign);
      if (sign > 0.0f)
        shooter.flags |= af_attackplus;
      else
        shooter.flags &= uint8_t(~af_attackplus);
      shooter.fvz = r.vz * sign;
      actor &p = puckat(0, r.z * sign);
      p.fvz = r.vz * sign;
      p.heading = sign > 0.0f ? r.heading : int16_t(uint16_t(r.heading) + 0x8000u);
      syncactorpos(&p);
      p.holder = int8_t(r.held ? 2 : -1);
      possession.counter = r.counter;
      pucktick(&p);
      EXPECT_EQ(penshotshooter() == -1, r.ends) << r.what << (sign > 0.0f ? " toward +z" : " toward -z");
    }
  // Once a tick: a loose puck moving back toward the shooter's end.
  for (float vz : {5.0f, -5.0f}) {
    SetUp();
    mstate.penaltyshot = 1;
    penshotshooter() = 2;
    actor &p = puckat(0, 0);
    p.fvz = vz;
    syncactorpos(&p);
    checkpenaltyshotpuck();
    EXPECT_EQ(penshotshooter() == -1, vz < 0.0f) << vz;
  }
}

// ---- taking and touching ---------------------------------------------------------------------

TEST_F(passfixture, TakingThePuckEndsThePassAndMarksTheOtherSide) {
  actor &player = at(2, 100, 200);
  player.fvx = 3.0f;
  player.fvz = 4.0f;
  player.speed = 5.0f;
  player.heading = 0x1000;
  teams[1].touchers = {3, 4, 5};
  arm(8, 2);
  passreq().state |= ps_inflight | ps_returnpass;
  takepuck(&player, 0);
  EXPECT_EQ(puckactor->holder, 2);
  EXPECT_EQ(puckreleasekind(), rk_taken);
  EXPECT_FLOAT_EQ(puckactor->speed, 5.0f);
  EXPECT_EQ(puckactor->heading, 0x1000);
  EXPECT_EQ(teams[1].touchers[0], 3);
  EXPECT_EQ(teams[1].touchers[1], -1);
  EXPECT_EQ(teams[1].touchers[2], -1);
  EXPECT_EQ((teamruleflags(1) & 0x08), 0x08);
  EXPECT_EQ(passreq().state, ps_returnpass);
  // The side that lost the puck: its next touch replaces its newest toucher.
  actor &away = at(9, 0, 0);
  away.rosterslot = 7;
  notetouch(puckactor, &away);
  EXPECT_EQ(teams[1].touchers[0], 7);
  EXPECT_EQ(teams[1].touchers[1], -1);
  EXPECT_EQ((teamruleflags(1) & 0x08), 0);
  EXPECT_EQ(mstate.lasttoucher, 9);
}

TEST_F(passfixture, TheToucherList) {
  struct row {
    std::array<int16_t, 3> before;
    uint8_t lost;
    int16_t slot;
    std::array<int16_t, 3> after;
  };
  const row rows[] = {
      {{1, 2, 3}, 0, 4, {4, 1, 2}},      // shifts
      {{1, 2, 3}, 1, 4, {4, 2, 3}},      // after losing the puck: replaces
      {{4, 2, 3}, 0, 4, {4, 2, 3}},      // the same player again: no change
      {{1, 4, -1}, 0, 4, {4, 1, -1}},    // the newest is not kept twice
      {{2, 4, 3}, 0, 4, {4, 2, -1}},     // it was third after the shift: dropped
  };
  for (const row &r : rows) {
    SetUp();
    teams[0].touchers = r.before;
    teamruleflags(0) = uint8_t(r.lost << 3);
    actor &player = actors[2];
    player.rosterslot = uint8_t(r.slot);
    notetouch(puckactor, &player);
    EXPECT_EQ(teams[0].touchers, r.after) << r.before[0] << r.before[1] << r.before[2] << int(r.lost);
    EXPECT_EQ((teamruleflags(0) & 0x08), 0);
  }
  // While play is stopped a plain touch notes nothing.
  SetUp();
  mstate.playflags[0] |= pf_stopped;
  notetouch(puckactor, &actors[2]);
  EXPECT_EQ(teams[0].touchers[0], -1);
  EXPECT_EQ(mstate.lasttoucher, -1);
}

// ---- the puck's state ------------------------------------------------------------------------------

TEST_F(passfixture, ThePossessionCounter) {
  puckat(0, 0);
  puckactor->flags |= af_justentered;
  possession.counter = 7;
  statepnorm(puckactor);  // entering resets, then a loose tick counts down
  EXPECT_EQ(possession.counter, -1);
  possession.loosecountdown = 2;
  for (int32_t i = 0; i < 4; i++) statepnorm(puckactor);
  EXPECT_EQ(possession.counter, -5);
  EXPECT_EQ(possession.loosecountdown, 0);
  at(2, 0, 0);
  puckactor->holder = 2;
  possession.loosecountdown = 3;
  statepnorm(puckactor);  // held: from 0 up
  EXPECT_EQ(possession.counter, 1);
  EXPECT_EQ(possession.loosecountdown, 0);
  EXPECT_EQ(mstate.lasttoucher, 2);
  mstate.playflags[0] |= pf_stopped;
  statepnorm(puckactor);  // no counting while play is stopped
  EXPECT_EQ(possession.counter, 1);
}

TEST_F(passfixture, BlockFrames) {
  // Without a bank the rows count in frames of 333.
  struct row {
    int32_t row;
    std::array<int32_t, 3> frames;
  };
  const row plain[] = {
      {1058, {10, 25, 15}},
      {1056, {12, 25, 23}},
      {1057, {12, 25, 23}},
      {1059, {255, 255, 255}},
      {281, {255, 255, 255}},
  };
  for (const row &r : plain) {
    std::array<int32_t, 3> out{};
    blockframes(r.row, out.data());
    EXPECT_EQ(out, r.frames) << r.row;
  }
  // An entry of 666 a frame halves them (1058 is entry 34 of set 4).
  std::vector<animkeys> entries;
  for (int32_t k = 0; k < 36; k++) entries.push_back(stillentry("e" + std::to_string(k), k == 34 ? 666 : 333));
  animfixture fix(entries);
  animbanks[4] = fix.bank;
  std::array<int32_t, 3> out{};
  blockframes(1058, out.data());
  EXPECT_EQ(out, (std::array<int32_t, 3>{5, 12, 7}));
  blockframes(1056, out.data());
  EXPECT_EQ(out, (std::array<int32_t, 3>{12, 25, 23}));
  animbanks[4] = nullptr;
}

TEST_F(passfixture, TheBlockWindowAndItsReleaseFlag) {
  actor &player = at(2, 0, 0);
  animstate s{};
  s.owner = 2;
  s.row = 1058;  // window 10..25, release 15
  struct step {
    int32_t frame;
    bool pending;      // a pass armed
    uint8_t blocking;  // after the event
    bool flag8;
    uint8_t window;
  };
  const step steps[] = {
      {9, true, 0, false, 0},  {10, true, 1, false, 0}, {15, true, 1, true, 10},
      {16, true, 1, true, 9},  {17, false, 1, false, 8},  // nothing pending: the flag goes
      {26, false, 0, false, 7},
  };
  for (const step &k : steps) {
    s.frame = int16_t(k.frame);
    passreq().state = k.pending ? ps_armed : 0;
    blockanimevent(&s);
    EXPECT_EQ(possession.blocking[2], k.blocking) << k.frame;
    EXPECT_EQ((s.playflags & 0x08) != 0, k.flag8) << k.frame;
    EXPECT_EQ(possession.blockwindow[2], k.window) << k.frame;
  }
  // The half-block rows block with 2.
  s.row = 1057;
  s.frame = 20;
  blockanimevent(&s);
  EXPECT_EQ(possession.blocking[2], 2);
  // At the end: steerable again.
  player.flags |= af_nosteer;
  s.blendflags |= ab_ended;
  blockanimevent(&s);
  EXPECT_EQ(player.flags & af_nosteer, 0);
}

// ---- carrying ----------------------------------------------------------------------------------------

TEST_F(passfixture, TheCarriedPuckSitsOnTheIceOrInTheHand) {
  animfixture fix({stillentry("carry")});
  struct row {
    int32_t holder;
    bool glove;
    float height;
  };
  const row rows[] = {
      {2, false, 0.0f},         // a skater: on the ice
      {0, false, 0.0f},         // a goalie with the puck on his stick
      {0, true, 60.0f},         // a goalie with the puck in the glove
      {refindex, false, 60.0f}, // the referee
  };
  for (const row &r : rows) {
    actor &h = at(r.holder, 500, 700);
    h.facing = 0x4000;  // facing +x
    animrequest q = fix.request(0);
    startanim(&animslots[size_t(r.holder)], &q);
    animat(animslots[size_t(r.holder)])->row = 3584 + 1;
    if (r.glove) actormotion(&h).flags |= mf_puckinglove;
    for (auto &p : figurepoints[size_t(r.holder)]) p = {10.0f, 60.0f, 30.0f};
    h.fvx = 2.0f;
    puckactor->holder = int8_t(r.holder);
    possession.glide = 0;
    attachpuck();
    // (10, 30) in the figure's frame, turned a quarter: +x is his forward.
    EXPECT_NEAR(puckactor->fx, 530.0f, 0.01f) << r.holder;
    EXPECT_NEAR(puckactor->fz, 690.0f, 0.01f) << r.holder;
    EXPECT_FLOAT_EQ(puckactor->fy, r.height) << r.holder;
    if (r.holder != refindex) {
      EXPECT_FLOAT_EQ(puckactor->fvx, 2.0f);
    }
    actormotion(&h).flags = 0;
  }
  // A holder with no animation leaves the puck where it is.
  animslots[2] = -1;
  puckat(1, 2);
  puckactor->holder = 2;
  attachpuck();
  EXPECT_FLOAT_EQ(puckactor->fx, 1.0f);
  EXPECT_FLOAT_EQ(puckactor->fz, 2.0f);
}

TEST_F(passfixture, AJustTakenPuckGlidesOntoTheStick) {
  animfixture fix({stillentry("carry")});
  actor &h = at(2, 0, 0);
  animrequest q = fix.request(0);
  startanim(&animslots[2], &q);
  animat(animslots[2])->row = 600;
  for (auto &p : figurepoints[2]) p = {0.0f, 0.0f, 40.0f};
  puckat(0, 100);
  takepuck(&h, 4);
  ASSERT_EQ(possession.glide, 4);
  // A quarter, a third, a half, then all of the way that is left.
  const float expect[] = {85.0f, 70.0f, 55.0f, 40.0f};
  for (float z : expect) {
    attachpuck();
    EXPECT_NEAR(puckactor->fz, z, 1e-3f);
  }
  EXPECT_EQ(possession.glide, 0);
}

TEST_F(passfixture, PassTurnRowsByOctant) {
  actor &a = at(3, 0, 0);
  a.facing = 0;
  struct row {
    int32_t tx, tz;
    int32_t skaterrow;
  };
  const row rows[] = {
      {0, 500, 281},   // ahead
      {500, 500, 282}, // ahead to +x
      {500, 0, 282},
      {500, -500, 299},
      {0, -500, 307},  // behind
      {-500, 0, 280},
      {-500, 500, 280},
  };
  for (const row &r : rows) {
    const int32_t target[2] = {r.tx, r.tz};
    EXPECT_EQ(passturnrow(&a, target), r.skaterrow) << r.tx << " " << r.tz;
  }
  actor &g = at(0, 0, 0);
  const int32_t ahead[2] = {0, 500};
  arm(0, 2);
  EXPECT_EQ(passturnrow(&g, ahead), 1540);
  arm(0, -1);
  EXPECT_EQ(passturnrow(&g, ahead), 1542);
  actormotion(&g).flags |= mf_puckinglove;
  EXPECT_EQ(passturnrow(&g, ahead), 1538);
}

// A left-handed player (attribute 13, the handedness his figure's kind word
// carries too) turns by the mirrored rows, with or without a drawn figure.
TEST_F(passfixture, PassTurnRowsOfALeftHandedPlayerAreTheMirroredOnes) {
  actor &a = at(3, 0, 0);
  a.facing = 0;
  const int32_t plusx[2] = {500, 500}, minusx[2] = {-500, 500};
  EXPECT_EQ(passturnrow(&a, plusx), 282);
  EXPECT_EQ(passturnrow(&a, minusx), 280);
  a.attr[13] = 1;
  EXPECT_EQ(passturnrow(&a, plusx), 280);
  EXPECT_EQ(passturnrow(&a, minusx), 282);
  actor &g = at(0, 0, 0);
  g.attr[13] = 1;
  actormotion(&g).flags |= mf_puckinglove;
  const int32_t side[2] = {500, 0};
  EXPECT_EQ(passturnrow(&g, side), 1537);
  g.attr[13] = 0;
  EXPECT_EQ(passturnrow(&g, side), 1536);
  a.attr[13] = 0;
}

TEST_F(passfixture, PassTurnMotion) {
  actor &a = at(3, 0, 0);
  a.speed = 10.0f;
  a.heading = 0x1234;
  motionrecord &m = actormotion(&a);
  objectiveflags(&a) = of_driftoff;
  passturnmotion(&a, 281);  // drifting off: the pass glides on at half speed
  EXPECT_FLOAT_EQ(m.speedfactor, 0.0f);
  EXPECT_FLOAT_EQ(m.driftspeed, 5.0f);
  EXPECT_EQ(m.driftdirection, 0x1234);
  EXPECT_EQ(objectiveflags(&a) & of_driftoff, 0);
  passturnmotion(&a, 281);  // else the animation's travel carries him
  EXPECT_FLOAT_EQ(m.speedfactor, 1.0f);
  EXPECT_FLOAT_EQ(m.driftspeed, 10.0f - animsummaries[size_t(animnumber(281))].firsttravel);
  EXPECT_NE(objectiveflags(&a) & of_driftoff, 0);
  actor &g = at(0, 0, 0);
  g.speed = 7.0f;
  passturnmotion(&g, 1540);  // a goalie stops
  EXPECT_FLOAT_EQ(g.speed, 0.0f);
}

TEST_F(passfixture, ThePassAnimationReleasesAtItsFrame) {
  // Row 281 releases at frame 11, row 1058 has no release frame.
  actor &passer = at(3, 0, 0);
  at(2, 0, 600);
  puckat(0, 0);
  puckactor->holder = 3;
  arm(3, 2, pk_receiver, po_silent);
  animstate s{};
  s.owner = 3;
  s.row = 281;
  s.frame = 10;
  passanimevent(&s);
  EXPECT_EQ(puckactor->holder, 3);
  s.frame = 11;
  passanimevent(&s);
  EXPECT_EQ(puckactor->holder, -1);
  EXPECT_EQ(passer.countdown, 16);
  EXPECT_EQ(s.blendflags & ab_ended, 0);
  // Without the puck: a row without a release frame ends, one with it goes on.
  animstate t{};
  t.owner = 3;
  t.row = 281;
  passanimevent(&t);
  EXPECT_EQ(t.blendflags & ab_ended, 0);
  t.row = 1058;
  passanimevent(&t);
  EXPECT_NE(t.blendflags & ab_ended, 0);
}

TEST_F(passfixture, ASkatersPassSkipsToJustBeforeItsRelease) {
  animfixture fix({stillentry("pass")});
  actor &a = at(3, 0, 0);
  animrequest q = fix.request(0);
  startanim(&animslots[3], &q);
  animstate *s = animat(animslots[3]);
  s->row = 281;
  seekpassrelease(&a);
  EXPECT_EQ(s->frame, 10);
  seekanim(s, 20);  // past it: no jump back
  seekpassrelease(&a);
  EXPECT_EQ(s->frame, 20);
}

// ---- the block in a match ------------------------------------------------------------------------------

TEST(PassBlock, PossessionTravelsWithTheMatchState) {
  harnessstart();
  int32_t found = -1;
  for (int32_t i = 0; i < stateblockcount(); i++)
    if (std::string(stateblockat(i).name.data()) == "AIPASS") found = i;
  ASSERT_GE(found, 0);
  EXPECT_EQ(stateblockat(found).snapsize, 80);
  possession.counter = -77;
  possession.pass.receiver = 5;
  possession.pass.ticksleft = 3.5f;
  possession.glideoffset = {1.0f, 2.0f, 3.0f};
  std::vector<uint8_t> saved = harnesssnapshot();
  clearpossession();
  ASSERT_TRUE(harnessrestore(saved));
  EXPECT_EQ(possession.counter, -77);
  EXPECT_EQ(possession.pass.receiver, 5);
  EXPECT_FLOAT_EQ(possession.pass.ticksleft, 3.5f);
  EXPECT_FLOAT_EQ(possession.glideoffset[2], 3.0f);
  harnessstop();
}

}  // namespace
