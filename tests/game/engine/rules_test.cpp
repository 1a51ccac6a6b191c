// Goals, offside and icing: the crease, goals accepted and refused, the line
// rules, injuries, the infraction check and the placing of the next faceoff.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/penalty.h"
#include "engine/rules.h"
#include "engine/staterng.h"
#include "matchworld.h"

namespace {

constexpr uint32_t opt_offside = 1u << 6;
constexpr uint32_t opt_twoline = 1u << 8;
constexpr uint32_t opt_injuries = 1u << 9;
constexpr uint32_t opt_crease = 1u << 23;
constexpr uint8_t pf0_delayed = 0x08;

struct rulesfixture : testing::Test {
  int32_t gl = 0, blue = 0;

  void SetUp() override {
    clearmatchworld();
    mstate.randseed = 12345;
    gl = rink.goalline;
    blue = rink.blueline;
    for (int32_t i = 0; i < actorcount; i++) {
      actor &a = actors[size_t(i)];
      a.animslot = -1;
      a.figure = -1;
      a.rosterslot = 255;
      a.holder = -1;
      a.position = -1;
      a.ownteam = i >= 6 && i < playercount ? 1 : 0;
      a.oppteam = 1 - a.ownteam;
      if (i < 6) a.flags = af_attackplus;
      if (i >= 6 && i < playercount) a.flags = af_away;
    }
    for (matchteam &t : teams) {
      t.onice = 6;
      t.touchers.fill(-1);
      t.energy.fill(4096);
    }
    teams[1].firstactor = 6;
    refereeactor->active = 1;
    puckactor->active = 1;
    puckactor->radius = 12.0f;
    puckactor->holder = -1;
    puckactor->position = 0;
  }

  // A player on the ice at (x, z) in the given position; roster slot = place in the team.
  actor &place(int32_t i, int32_t x, int32_t z, int16_t position = 3) {
    actor &a = actors[size_t(i)];
    a.active = 1;
    a.x = x;
    a.z = z;
    a.fx = float(x);
    a.fz = float(z);
    a.position = position;
    a.rosterslot = uint8_t(i % 6);
    a.radius = 72.0f;
    return a;
  }
  void puckat(int32_t x, int32_t z, int32_t holder = -1) {
    puckactor->x = x;
    puckactor->z = z;
    puckactor->fx = float(x);
    puckactor->fz = float(z);
    puckactor->holder = int8_t(holder);
  }
  void options(uint32_t bits) { gdput32(gd_options, bits); }
  void stop() { mstate.playflags[0] |= pf_stopped; }
  void switchends() {
    mstate.playflags[0] |= pf_endsswitched;
    for (int32_t i = 0; i < playercount; i++) actors[size_t(i)].flags ^= af_attackplus;
  }
  // What gamerand(n) will answer next, without drawing it.
  int32_t nextrand(int32_t n) {
    uint32_t keep = getgamerand();
    int32_t r = gamerand(n);
    setgamerand(keep);
    return r;
  }
};

// ---- the crease ------------------------------------------------------------------------

TEST_F(rulesfixture, PuckCreaseDisc) {
  struct row {
    int32_t x, dz;  // dz: z seen from the goal line toward centre, at the +z end
    int32_t flag;
  };
  // Puck radius 12: the disc reaches 300 from the goal centre.
  const row rows[] = {
      {0, 0, 0},      {300, 0, 0},    {301, 0, -1},  {0, 300, 0},    {0, 301, -1},
      {0, -12, 0},    {0, -13, -1},   {212, 212, 0}, {213, 213, -1}, {0, 150, 0},
  };
  for (const row &r : rows) {
    for (int32_t end : {1, -1}) {
      puckat(r.x, end * (gl - r.dz));
      int32_t want = r.flag < 0 ? -1 : end > 0 ? 0 : 1;
      EXPECT_EQ(puckincrease(puckactor), want) << r.x << "," << r.dz << " end " << end;
      EXPECT_EQ(puckactor->creaseinvaded, want);
    }
  }
}

TEST_F(rulesfixture, SkateInsideCrease) {
  struct row {
    int32_t x, dz, end;
    int32_t inside;
  };
  const row rows[] = {
      {0, 100, 0, 1},  {192, 50, 0, 1},  {193, 50, 0, 0},  {0, 287, 0, 1},   {0, 288, 0, 0},
      {0, 0, 0, 1},    {0, -1, 0, 0},    {0, 100, 1, 0},   {-150, 200, 0, 1}, {150, 250, 0, 0},
  };
  for (const row &r : rows) {
    for (int32_t sign : {1, -1}) {
      actor &a = place(3, r.x, sign * (gl - r.dz));
      int32_t end = sign > 0 ? r.end : 1 - r.end;
      EXPECT_EQ(skaterincrease(&a, end), r.inside) << r.x << "," << r.dz << " end " << end;
    }
  }
}

TEST_F(rulesfixture, AttackerEnteringCreaseWithPuckInItStaysUnflagged) {
  actor &a = place(3, 0, gl - 600);  // home, attacks +z: end 0
  puckat(0, gl - 50);
  ASSERT_EQ(puckincrease(puckactor), 0);
  a.z = gl - 100;
  updatecreaseflag(&a);
  EXPECT_EQ(a.creaseinvaded, 0);
  // With the puck out of the crease he is flagged, and stays flagged while
  // inside whatever the puck does.
  puckat(1000, 0);
  puckincrease(puckactor);
  updatecreaseflag(&a);
  EXPECT_EQ(a.creaseinvaded, 1);
  puckat(0, gl - 50);
  puckincrease(puckactor);
  updatecreaseflag(&a);
  EXPECT_EQ(a.creaseinvaded, 1);
  a.z = gl - 400;
  updatecreaseflag(&a);
  EXPECT_EQ(a.creaseinvaded, 0);
}

// ---- goals --------------------------------------------------------------------------------

struct goalfixture : rulesfixture {
  void SetUp() override {
    rulesfixture::SetUp();
    for (int32_t i = 0; i < playercount; i++) place(i, (i % 6) * 200 - 500, i < 6 ? 2000 : -2000, int16_t(i % 6));
    teams[0].touchers[0] = 3;
    mstate.lasttoucher = 3;
    puckat(0, gl + 40);
  }
};

TEST_F(goalfixture, AcceptedGoalIsCreditedAndStopsPlayAtCentre) {
  goalscored(net15index);
  EXPECT_EQ(lastscoringside(), 0);
  EXPECT_EQ(shooteractor(), 3);
  EXPECT_EQ(teams[0].goals, 1);
  EXPECT_EQ(mstate.lastcall, 7);
  EXPECT_EQ(delaystate(), ds_whistle);
  for (int32_t i = 1; i < 6; i++) EXPECT_EQ(currentstate(&actors[size_t(i)]), bs_score) << i;
  EXPECT_NE(currentstate(&actors[0]), bs_score);  // the goalie does not celebrate
  delayedpenaltytick();
  EXPECT_TRUE(playstopped());
  EXPECT_EQ(faceoffspotx(), 0);
  EXPECT_EQ(faceoffspotz(), 0);
  EXPECT_EQ(currentstate(refereeactor), bs_rcallpen);
  // A goal into the -z net with the ends switched is the home team's too.
  SetUp();
  switchends();
  puckat(0, -gl - 40);
  goalscored(net14index);
  EXPECT_EQ(lastscoringside(), 0);
}

TEST_F(goalfixture, RefusedGoals) {
  struct row {
    const char *name;
    std::function<void(rulesfixture &)> arrange;
    bool refused;
  };
  const row rows[] = {
      {"team offside pending",
       [](rulesfixture &f) {
         f.options(opt_offside);
         teamruleflags(0) |= tf_offsidepending;
       },
       true},
      {"offside pending, scorer touched last", [](rulesfixture &) { ruleflags() |= rf_offsidepending; }, true},
      {"offside pending, defender touched last",
       [](rulesfixture &) {
         ruleflags() |= rf_offsidepending;
         mstate.lasttoucher = 8;
       },
       false},
      {"delayed penalty on the scorer's team, he touched last",
       [](rulesfixture &) {
         mstate.playflags[0] |= pf0_delayed;
         actors[4].flags2 |= ru2_called;
       },
       true},
      {"delayed penalty on the scorer's team, the other team touched last",
       [](rulesfixture &) {
         mstate.playflags[0] |= pf0_delayed;
         actors[4].flags2 |= ru2_called;
         mstate.lasttoucher = 8;
       },
       false},
      {"skater in the crease",
       [](rulesfixture &f) {
         f.options(opt_crease);
         actors[2].creaseinvaded = 1;
       },
       true},
      {"skater in the crease without the crease rule", [](rulesfixture &) { actors[2].creaseinvaded = 1; }, false},
      {"skater in the crease on a penalty shot",
       [](rulesfixture &f) {
         f.options(opt_crease);
         actors[2].creaseinvaded = 1;
         mstate.penaltyshot = 1;
         penshotside() = 0;
       },
       false},
  };
  for (const row &r : rows) {
    SetUp();
    r.arrange(*this);
    goalscored(net15index);
    if (r.refused) {
      EXPECT_EQ(mstate.lastcall, sk_nogoal) << r.name;
      EXPECT_EQ(currentstate(puckactor), bs_pucknothing) << r.name;
      EXPECT_EQ(reviewstatus(), 1) << r.name;
      EXPECT_EQ(reviewoutcome(), 0) << r.name;
      EXPECT_NE(currentstate(&actors[3]), bs_score) << r.name;
      EXPECT_EQ(teams[0].goals + teams[1].goals, 0) << r.name;  // nobody scores
    } else {
      EXPECT_EQ(teams[0].goals, 1) << r.name;
      EXPECT_EQ(teams[1].goals, 0) << r.name;
      EXPECT_EQ(mstate.lastcall, sk_goal) << r.name;
      EXPECT_EQ(currentstate(&actors[3]), bs_score) << r.name;
    }
  }
  // The crease violator is noted for the commentary.
  SetUp();
  options(opt_crease);
  actors[2].creaseinvaded = 1;
  EXPECT_EQ(creaseviolator(0), 2);
  EXPECT_EQ(creaseviolatorside(), 0);
  EXPECT_EQ(creaseviolatorslot(), 2);
  EXPECT_EQ(creaseviolator(1), -1);  // the other side did not touch the puck last
}

TEST_F(goalfixture, NothingWhilePlayIsStoppedOrAgainstTheShooterOfAPenaltyShot) {
  stop();
  goalscored(net15index);
  EXPECT_EQ(teams[0].goals, 0);
  EXPECT_EQ(mstate.lastcall, 0);
  // The defending side scores during the other side's penalty shot: nothing counts.
  SetUp();
  mstate.penaltyshot = 1;
  penshotside() = 1;
  goalscored(net15index);
  EXPECT_EQ(teams[0].goals, 0);
  EXPECT_NE(mstate.lastcall, sk_goal);
}

TEST_F(goalfixture, ShootoutGoalCountsWithoutCreditAndOnlyTheShooterCelebrates) {
  mstate.period = 255;
  actors[7].ring[actors[7].ringtop] = bs_penshotwait;
  goalscored(net15index);
  EXPECT_EQ(teams[0].shootoutgoals, 1);
  EXPECT_EQ(teams[0].goals, 0);
  EXPECT_EQ(currentstate(&actors[3]), bs_score);
  for (int32_t i : {1, 2, 4, 5}) EXPECT_NE(currentstate(&actors[size_t(i)]), bs_score) << i;
  // Outside a shoot-out a scorer waiting for a penalty shot comes back on.
  SetUp();
  puckat(0, -gl - 40);  // the away team scores
  mstate.lasttoucher = 7;
  teams[1].touchers[0] = 1;
  actors[7].ring[actors[7].ringtop] = bs_penshotwait;
  goalscored(net14index);
  EXPECT_EQ(lastscoringside(), 1);
  EXPECT_EQ(shooteractor(), 7);
  EXPECT_EQ(currentstate(&actors[7]), bs_eben);
  popstate(&actors[7]);
  EXPECT_EQ(currentstate(&actors[7]), bs_score);
}

TEST_F(goalfixture, GoalReview) {
  options(opt_crease);
  // Two attackers in the goal mouth.
  place(3, 100, gl - 100);
  place(4, -100, gl - 300);
  // Each review draws once from the match's stream.
  std::array<int32_t, 10> seen{};
  setgamerand(2024);
  for (int32_t k = 0; k < 100; k++) {
    int32_t roll = nextrand(10);
    seen[size_t(roll)]++;
    EXPECT_EQ(goalreview(), roll >= 5 ? 1 : 0) << k;
  }
  ASSERT_GT(seen[4], 0);  // the rolls on both sides of the threshold were met
  ASSERT_GT(seen[5], 0);
  // One attacker who is the newest toucher: no review; another: review.
  place(4, -100, gl - 385);
  setgamerand(1);
  while (nextrand(10) < 5) gamerand(2);
  uint32_t good = getgamerand();
  EXPECT_EQ(goalreview(), 0);
  teams[0].touchers[0] = 1;
  setgamerand(good);
  EXPECT_EQ(goalreview(), 1);
  // Never during a breakaway (and then nothing is drawn), nor without the rule.
  setgamerand(good);
  setbreakawayword(1);
  EXPECT_EQ(goalreview(), 0);
  EXPECT_EQ(getgamerand(), good);
  setbreakawayword(0);
  options(0);
  EXPECT_EQ(goalreview(), 0);
  // A puck on the centre line counts as lying at the +z end.
  options(opt_crease);
  puckat(0, 0);
  setgamerand(good);
  EXPECT_EQ(goalreview(), 1);
}

TEST_F(goalfixture, ShotResultCountsOnlyATravellingShot) {
  mstate.lasttoucher = 4;
  shotresult(0);
  EXPECT_EQ(shooteractor(), 4);
  ruleflags() |= rf_shottravelling;
  shotresult(0);
  EXPECT_EQ(ruleflags() & rf_shottravelling, 0);
}

TEST_F(rulesfixture, ShouldPullGoalie) {
  struct row {
    int16_t period, seconds, home, away;
    int32_t faceoffz;
    bool switched;
    int32_t homepull;
  };
  const row rows[] = {
      {2, 60, 1, 2, 0, false, 1},    {2, 61, 1, 2, 0, false, 0},   {1, 30, 1, 2, 0, false, 0},
      {2, 30, 1, 3, 1152, false, 1}, {2, 30, 1, 4, 1152, false, 0}, {2, 30, 2, 2, 0, false, 0},
      {2, 30, 1, 2, -1152, false, 0}, {2, 30, 1, 2, -1152, true, 1},
  };
  for (const row &r : rows) {
    SetUp();
    if (r.switched) switchends();
    mstate.period = r.period;
    mstate.secondsleft = r.seconds;
    teams[0].goals = r.home;
    teams[1].goals = r.away;
    setfaceoffspot(0, r.faceoffz);
    EXPECT_EQ(shouldpullgoalie(0), r.homepull) << r.period << " " << r.seconds << " " << r.faceoffz;
    teams[0].goalieslot = -16;
    EXPECT_EQ(shouldpullgoalie(0), 0);  // already pulled
  }
}

// ---- the line tests -----------------------------------------------------------------------

TEST_F(rulesfixture, LineTests) {
  // The puck is past a line only with its far edge: line + 22 + 9.
  EXPECT_EQ(puckpastline(1412 + 31, 1412, 1), 0);
  EXPECT_EQ(puckpastline(1412 + 32, 1412, 1), 1);
  EXPECT_EQ(puckpastline(-32, 0, 0), 1);
  EXPECT_EQ(puckpastline(-31, 0, 0), 0);
  EXPECT_EQ(puckpastline(1000, 1412, 0), 1);
  // Skates beyond a line's far or near edge, in the attacking direction.
  struct row {
    int32_t index, z, line, far, past;
  };
  const row rows[] = {
      {3, 1435, 1412, 1, 1}, {3, 1434, 1412, 1, 0}, {3, 1391, 1412, 0, 1}, {3, 1390, 1412, 0, 0},
      {9, -1435, 1412, 1, 1}, {9, -1434, 1412, 1, 0}, {9, 1500, 1412, 1, 0}, {3, 23, 0, 1, 1},
      {9, 21, 0, 0, 1},       {9, 22, 0, 0, 0},
  };
  for (const row &r : rows) {
    actor &a = place(r.index, 0, r.z);
    EXPECT_EQ(skatespastline(&a, r.line, r.far), r.past) << r.index << " z " << r.z;
  }
  actor &gone = place(3, 0, 3000);
  gone.active = 0;
  EXPECT_EQ(skatespastline(&gone, 1412, 1), 0);
}

// ---- offside ------------------------------------------------------------------------------

struct offsidefixture : rulesfixture {
  void SetUp() override {
    rulesfixture::SetUp();
    options(opt_offside);
    place(4, 0, 1000);          // the carrier in the neutral zone
    place(3, 300, blue + 100);  // a team-mate already in the zone
    place(8, 0, 0);             // a defender
    puckat(0, 1000, 4);
    mstate.lasttoucher = 4;
  }
};

TEST_F(offsidefixture, AttackerAheadOfThePuckMakesOffsidePending) {
  offsidecheck();
  EXPECT_NE(ruleflags() & rf_offsidepending, 0);
  EXPECT_EQ(offsidepending(0), 1);
  EXPECT_EQ(offsidepending(1), 0);
  EXPECT_NE(refereeactor->flags3 & ru3_refarm, 0);
  // Carrying the puck in is offside.
  puckat(0, blue + 40, 4);
  offsidecheck();
  EXPECT_EQ(mstate.lastcall, sk_offside);
  EXPECT_EQ(mstate.lastcallside, 0);
  delayedpenaltytick();
  EXPECT_TRUE(playstopped());
  // The faceoff goes to the neutral-zone dot on the puck's side.
  EXPECT_EQ(faceoffspotx(), 1056);
  EXPECT_EQ(faceoffspotz(), 1152);
}

TEST_F(offsidefixture, TagUpClearsThePendingOffside) {
  offsidecheck();
  ASSERT_EQ(offsidepending(0), 1);
  actors[3].z = blue - 100;
  offsidecheck();
  EXPECT_EQ(ruleflags() & rf_offsidepending, 0);
  EXPECT_EQ(offsidepending(0), 0);
  EXPECT_EQ(refereeactor->flags3 & ru3_refarm, 0);
  // Now the carrier takes the puck in: no call.
  puckat(0, blue + 40, 4);
  offsidecheck();
  EXPECT_EQ(mstate.lastcall, 0);
}

TEST_F(offsidefixture, DefenderTouchEndsThePendingOffsideWithACall) {
  offsidecheck();
  puckat(0, 1000);
  EXPECT_EQ(offsidetouch(&actors[4]), 0);  // a team-mate's touch
  EXPECT_EQ(offsidetouch(&actors[8]), 1);
  EXPECT_EQ(mstate.lastcall, sk_offside);
  EXPECT_EQ(mstate.lastcallside, 0);
  // Not behind the goal line, nor without a pending offside.
  SetUp();
  offsidecheck();
  puckat(0, gl - 11);
  EXPECT_EQ(offsidetouch(&actors[8]), 0);
  SetUp();
  EXPECT_EQ(offsidetouch(&actors[8]), 0);
}

TEST_F(offsidefixture, NoOffsideWithThePuckOnTheLineOrTheRuleOff) {
  puckat(0, blue, 4);
  offsidecheck();
  EXPECT_EQ(offsidepending(0), 0);
  SetUp();
  options(0);
  offsidecheck();
  EXPECT_EQ(offsidepending(0), 0);
  SetUp();
  stop();
  offsidecheck();
  EXPECT_EQ(offsidepending(0), 0);
}

TEST_F(offsidefixture, GoalWithOffsidePendingIsRefused) {
  offsidecheck();
  teams[0].touchers[0] = 4;
  puckat(0, gl + 40);
  goalscored(net15index);
  EXPECT_EQ(mstate.lastcall, sk_nogoal);
  EXPECT_EQ(currentstate(&actors[4]), 0);
}

// ---- the two-line pass ----------------------------------------------------------------------

TEST_F(rulesfixture, TwoLinePass) {
  options(opt_twoline);
  place(1, 0, -1600);  // the passer, deep in his own zone
  actor &far = place(3, 0, 500);
  actor &near = place(5, 0, 10);
  actor &defender = place(8, 0, 600);
  mstate.lasttoucher = 1;
  setplayspot(0, -1600);
  puckat(0, -100);
  redlinecheck();
  puckat(0, 100);  // the puck crosses the red line
  redlinecheck();
  EXPECT_NE(far.flags2 & ru2_redline, 0);
  EXPECT_EQ(near.flags2 & ru2_redline, 0);
  EXPECT_EQ(defender.flags2 & ru2_redline, 0);
  EXPECT_EQ(twolinepass(&far), 1);
  EXPECT_EQ(twolinepass(&near), 0);
  EXPECT_EQ(twolinepass(&actors[1]), 0);  // the passer himself
  setplayspot(0, -1443);                   // played on the blue line's edge
  EXPECT_EQ(twolinepass(&far), 0);
  setplayspot(0, -1600);
  options(0);
  EXPECT_EQ(twolinepass(&far), 0);
  options(opt_twoline);
  // While the puck stays, the mark lasts only while he stays beyond the line.
  far.z = 0;
  redlinecheck();
  EXPECT_EQ(far.flags2 & ru2_redline, 0);
  far.z = 500;
  redlinecheck();
  EXPECT_EQ(far.flags2 & ru2_redline, 0);
  clearredlinemarks();
}

TEST_F(rulesfixture, PassOffsideMarks) {
  options(opt_twoline);
  place(1, 0, -1500);  // carrier behind his blue line
  actor &ahead = place(3, 0, 100);
  actor &behind = place(5, 0, -200);
  actor &other = place(9, 0, 100);
  puckat(0, -1500, 1);
  redlinecheck();
  EXPECT_NE(ahead.flags3 & ru3_passoffside, 0);
  EXPECT_EQ(behind.flags3 & ru3_passoffside, 0);
  EXPECT_EQ(other.flags3 & ru3_passoffside, 0);
  // Moving ahead fast enough counts: z + vz >> 11.
  behind.vz = 300 << 11;
  redlinecheck();
  EXPECT_NE(behind.flags3 & ru3_passoffside, 0);
}

// ---- icing ----------------------------------------------------------------------------------

struct icingfixture : rulesfixture {
  void SetUp() override {
    rulesfixture::SetUp();
    place(2, 800, -600);  // the home skater who clears the puck from his own half
    place(8, 0, 2000);    // an away skater
    place(6, 0, gl - 100, 0);  // the away goalie
    puckat(800, -600, 2);
    icingtouch(&actors[2]);
    puckat(1000, gl + 20);  // over the far goal line, loose
  }
};

TEST_F(icingfixture, TouchIcing) {
  EXPECT_EQ(icingstate(), ic_clearplus | ic_possible);
  EXPECT_EQ(icingtoucher(), 2);
  icingcheck();
  EXPECT_EQ(icingstate() & ic_decided, ic_decided);
  EXPECT_EQ(mstate.lastcall, 0);
  icingtouch(&actors[8]);
  EXPECT_NE(icingstate() & ic_called, 0);
  EXPECT_EQ(mstate.lastcall, sk_icing);
  EXPECT_EQ(mstate.lastcallside, 0);
  delayedpenaltytick();
  // The faceoff in the offending team's defending zone.
  EXPECT_EQ(faceoffspotx(), 1056);
  EXPECT_EQ(faceoffspotz(), -3312);
}

TEST_F(icingfixture, NoIcing) {
  struct row {
    const char *name;
    std::function<void(icingfixture &)> arrange;
    int32_t toucher;
  };
  const row rows[] = {
      {"the goalie touches it", [](icingfixture &) {}, 6},
      {"the clearing team touches it", [](icingfixture &f) { f.place(3, 0, 1000); }, 3},
      {"across the goal line inside the goal area", [](icingfixture &f) { f.puckat(297, f.gl + 20); }, 8},
      {"cleared short-handed",
       [](icingfixture &f) {
         teams[0].onice = 5;
         f.puckat(800, -600, 2);
         icingtouch(&actors[2]);
         f.puckat(1000, f.gl + 20);
       },
       8},
      {"cleared from beyond the red line",
       [](icingfixture &f) {
         f.puckat(800, 20, 2);
         icingtouch(&actors[2]);
         f.puckat(1000, f.gl + 20);
       },
       8},
      {"not quite over the line", [](icingfixture &f) { f.puckat(1000, f.gl - 4); }, 8},
  };
  for (const row &r : rows) {
    SetUp();
    r.arrange(*this);
    icingcheck();
    icingtouch(&actors[size_t(r.toucher)]);
    EXPECT_EQ(icingstate() & ic_called, 0) << r.name;
    EXPECT_NE(mstate.lastcall, sk_icing) << r.name;
  }
  // Just outside the goal area it is icing.
  SetUp();
  puckat(298, gl + 20);
  icingcheck();
  icingtouch(&actors[8]);
  EXPECT_EQ(mstate.lastcall, sk_icing);
}

TEST_F(icingfixture, AutomaticIcing) {
  struct row {
    uint32_t rules, rink;
    bool automatic;
  };
  // International rules 2 or 3 follow the international-rink answer.
  const row rows[] = {{0, 0, false}, {1, 0, true}, {2, 0, false}, {3, 0, false}, {2, 1, true}, {3, 1, true}};
  for (const row &r : rows) {
    SetUp();
    options(r.rules << 16 | r.rink << 18);
    setrinksize();
    puckat(1000, rink.goalline + 20);
    icingcheck();
    EXPECT_EQ(mstate.lastcall == sk_icing, r.automatic) << r.rules << " " << r.rink;
    EXPECT_EQ((icingstate() & ic_decided) != 0, !r.automatic);
  }
}

// ---- injuries -------------------------------------------------------------------------------

TEST_F(rulesfixture, InjuryRoll) {
  options(opt_injuries);
  struct row {
    int32_t proneness, energy, strength;
    int32_t n;  // the roll's range, 0: no roll and no injury, -1: injured without a roll
  };
  const row rows[] = {
      {1, 4096, 80, 65},  {20, 4096, 80, 46}, {20, 2048, 80, 38}, {65, 4096, 80, 1}, {80, 4096, 80, 1},
      {99, 4096, 80, 1},  {100, 4096, 80, -1}, {0, 4096, 80, 0}, {50, 4096, 50, 0}, {50, 4096, 51, 16},
  };
  for (const row &r : rows) {
    for (uint32_t seed : {1u, 7u, 99u, 1234u}) {
      SetUp();
      options(opt_injuries);
      actor &a = place(3, 0, 0);
      injuryproneness(3) = uint8_t(r.proneness);
      teams[0].energy[3] = int16_t(r.energy);
      setgamerand(seed);
      bool want = r.n < 0 || (r.n > 0 && nextrand(r.n) == 0);
      checkinjury(&a, r.strength);
      EXPECT_EQ(isinjured(&a) == 1, want) << r.proneness << " seed " << seed;
      EXPECT_EQ(getgamerand() != seed, r.n > 0) << "a roll is drawn only when it decides";
    }
  }
}

TEST_F(rulesfixture, InjuryEffectsAndWhereNoneHappens) {
  options(opt_injuries);
  actor &a = place(9, 0, 0);
  injuryproneness(9) = 100;
  checkinjury(&a, 80);
  EXPECT_EQ(isinjured(&a), 1);
  EXPECT_EQ(mstate.rosterstatus[size_t(3 + 20)], 4);
  EXPECT_NE(a.flags2 & ru2_injured, 0);
  EXPECT_EQ(gdget32(gd_awayteam + team_rosters + 3 * rosterentrysize + 64) & (0xC0u << 12), 0xC0u << 12);
  EXPECT_EQ(injuryreason(), 9 + 16);
  EXPECT_EQ(mstate.lastcall, sk_injury);
  EXPECT_EQ(currentstate(&a), bs_bench);
  delayedpenaltytick();
  EXPECT_EQ(stoppagemarked(), 1);

  struct row {
    const char *name;
    std::function<void(rulesfixture &, actor &)> arrange;
  };
  const row rows[] = {
      {"injuries off", [](rulesfixture &f, actor &) { f.options(0); }},
      {"play stopped", [](rulesfixture &f, actor &) { f.stop(); }},
      {"rule hold", [](rulesfixture &, actor &) { setrulehold(1); }},
      {"breakaway", [](rulesfixture &, actor &) { setbreakawayword(1); }},
      {"coaching drill", [](rulesfixture &, actor &) { gdput8(gd_gamekind, 3); }},
      {"already called", [](rulesfixture &, actor &p) { p.flags2 |= ru2_called; }},
  };
  for (const row &r : rows) {
    SetUp();
    options(opt_injuries);
    actor &p = place(3, 120, 340);
    injuryproneness(3) = 100;
    r.arrange(*this, p);
    checkinjury(&p, 80);
    EXPECT_EQ(isinjured(&p), 0) << r.name;
  }
  // While play is stopped the spot is noted.
  EXPECT_EQ(injuryspotx(), 0);
  SetUp();
  stop();
  actor &p = place(3, 120, 340);
  checkinjury(&p, 80);
  EXPECT_EQ(injuryspotx(), 120);
  EXPECT_EQ(injuryspotz(), 340);
  // The developer flag injures at once, whatever the options, and is used up.
  SetUp();
  actor &q = place(3, 0, 0);
  setforceinjury(1);
  checkinjury(&q, 10);
  EXPECT_EQ(isinjured(&q), 1);
  EXPECT_EQ(forceinjury(), 0);
}

// ---- the infraction check -------------------------------------------------------------------

TEST_F(rulesfixture, InfractionCheck) {
  struct row {
    int32_t kind, severity;
    uint32_t options;
    bool stopped;
    int32_t called;  // the kind called, 0 none
  };
  constexpr uint32_t f5 = 5u << 2;  // penalty frequency 5: every penalty passes its roll
  const row rows[] = {
      {4, 0, 0, false, 4},          {5, 0, 0, false, 0},      {5, 0, opt_offside, false, 5},
      {6, 0, 0, false, 0},          {6, 0, opt_twoline, false, 6}, {14, 0, 0, false, 14},
      {39, 1, 0, false, 17},        {20, 1, f5, false, 20},   {20, 1, 0, false, 0},
      {4, 0, 0, true, 0},           {18, 4, f5, true, 17},    {20, 1, f5, true, 0},
      {14, 0, 0, true, 14},         {29, 0, 0, true, 0},      {29, 1, 0, true, 29},
  };
  for (const row &r : rows) {
    SetUp();
    options(r.options);
    if (r.stopped) stop();
    actor &a = place(3, 0, 0);
    int32_t got = checkinfraction(&a, r.kind, r.severity);
    EXPECT_EQ(got, r.called != 0 ? 1 : 0) << r.kind << (r.stopped ? " stopped" : "");
    EXPECT_EQ(mstate.lastcall, r.called) << r.kind;
  }
  // Stopped: kinds 15-16 and those that become 17 are minors.
  SetUp();
  options(f5);
  stop();
  checkinfraction(&place(3, 0, 0), 18, 4);
  ASSERT_EQ(pendingcount(), 1);
  EXPECT_EQ(pendingentry(0).kind, 17);
  EXPECT_EQ(pendingentry(0).severity, 1);
  // Kind 30 always carries the game misconduct.
  SetUp();
  checkinfraction(&place(3, 0, 0), 30, 1);
  ASSERT_EQ(pendingcount(), 2);
  EXPECT_EQ(pendingentry(1).severity, 16);
  // Dropped: in a shoot-out, for a side short of available players, while the
  // flow plays out a stoppage, and for a stopped call during a penalty shot.
  SetUp();
  mstate.period = 255;
  EXPECT_EQ(checkinfraction(&place(3, 0, 0), 4, 0), 0);
  SetUp();
  for (int32_t f = 0; f < 7; f++) mstate.rosterstatus[size_t(f)] = 4;
  EXPECT_EQ(checkinfraction(&place(3, 0, 0), 4, 0), 0);
  EXPECT_EQ(checkinfraction(&place(9, 0, 0), 4, 0), 1);
  SetUp();
  stop();
  mstate.flowword |= fw_stoppage;
  EXPECT_EQ(checkinfraction(&place(3, 0, 0), 14, 0), 0);
  SetUp();
  stop();
  mstate.penaltyshot = 1;
  EXPECT_EQ(checkinfraction(&place(3, 0, 0), 14, 0), 0);
}

// ---- the whistle ----------------------------------------------------------------------------

TEST_F(rulesfixture, WhistlePlacesTheFaceoff) {
  struct row {
    int32_t kind, x, z, side;
    bool switched, delayed, penaltyshot;
    int32_t fx, fz;
  };
  const row rows[] = {
      {7, 500, 4000, 1, false, false, false, 0, 0},           // a goal: centre
      {5, -300, 1500, 0, false, false, false, -1056, 1152},   // offside: neutral dot on the puck's side
      {5, 300, 0, 1, false, false, false, 1056, -1152},
      {4, 2000, 4400, 0, false, false, false, 1056, -3312},   // icing: the offender's defending zone
      {4, 2000, 4400, 0, false, true, false, 1056, -1152},    // ... a neutral dot with a delayed penalty
      {4, -10, -4400, 1, true, false, false, -1056, -3312},   // away defends -z with the ends switched
      {4, -10, -4400, 1, false, false, false, -1056, 3312},
      {10, 100, -4000, 0, false, false, false, 1056, -3312},  // end-zone dots
      {10, 100, 4000, 0, false, false, false, 1056, 1152},    // not in the offender's attacking zone
      {10, 100, 4000, 1, false, false, false, 1056, 3312},
      {10, -50, 500, 0, false, false, false, -50, 500},       // the puck's own spot in the neutral zone
      {10, -50, 1412, 1, false, false, false, -1056, 3312},   // a spot on the blue line goes to the dot
      {10, -1500, 200, 0, false, false, false, -1056, 200},
      {3, 0, 0, 0, false, false, true, 1056, -3312},          // after a penalty shot: an end-zone dot
      {3, 0, 1, 1, false, false, true, 1056, 3312},
  };
  for (const row &r : rows) {
    SetUp();
    if (r.switched) switchends();
    if (r.delayed) mstate.playflags[0] |= pf0_delayed;
    mstate.penaltyshot = int16_t(r.penaltyshot ? 1 : 0);
    mstate.lastcallside = uint8_t(r.side);
    puckat(r.x, r.z);
    whistlestop(r.kind);
    EXPECT_EQ(faceoffspotx(), r.fx) << "kind " << r.kind << " at " << r.x << "," << r.z;
    EXPECT_EQ(faceoffspotz(), r.fz) << "kind " << r.kind << " at " << r.x << "," << r.z;
    EXPECT_TRUE(playstopped());
    EXPECT_EQ(mstate.playflags[0] & pf0_delayed, 0);
    EXPECT_EQ(currentstate(refereeactor), bs_rcallpen);
  }
  // Kinds 6 and 8 face off where the puck was last played; the referee fetches a new puck for 8.
  for (int32_t kind : {6, 8}) {
    SetUp();
    setstoppagespot(-700, -900);
    puckat(0, 4000);
    whistlestop(kind);
    EXPECT_EQ(faceoffspotx(), -700);
    EXPECT_EQ(faceoffspotz(), -900);
    EXPECT_EQ(currentstate(refereeactor), kind == 8 ? bs_rgetnewpuck : bs_rcallpen);
  }
  // A second whistle while play is stopped changes nothing.
  whistlestop(7);
  EXPECT_EQ(faceoffspotx(), -700);
}

TEST_F(rulesfixture, PerPeriodClearAndSmallWords) {
  ruleflags() = 0xFF;
  icingstate() = 0xFF;
  teamruleflags(1) = tf_offsidepending;
  setfaceoffspot(1056, 3312);
  setbreakawayword(1);
  clearruleperiod();
  EXPECT_EQ(ruleflags(), 0);
  EXPECT_EQ(icingstate(), 0);
  EXPECT_EQ(offsidepending(1), 0);
  EXPECT_EQ(faceoffspotx(), 0);
  EXPECT_EQ(faceoffspotz(), 0);
  EXPECT_EQ(breakawayword(), 0);
  for (int32_t n = 0; n < 3; n++) EXPECT_EQ(goalcredit(n), -1);
  setlasttouchers(-1);
  for (const matchteam &t : teams)
    for (int16_t s : t.touchers) EXPECT_EQ(s, -1);
  ruleflags() = rf_shottravelling;
  clearshottravelling();
  EXPECT_EQ(ruleflags(), 0);
}

}  // namespace
