// Movement orders: the defaults, the adjustments before sending, the keep
// rule, the request mark and the small helpers.
#include <gtest/gtest.h>

#include <array>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/moveorder.h"
#include "aiscene.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "engine/pass.h"
#include "engine/rules.h"
#include "engine/shoot.h"
#include "engine/staterng.h"

namespace {

// Tests build an order, pass it to issuemoveorder, and read what reached the skating layer from
// aispies.skates. An order that is kept or dropped leaves that list at its old length, so counting
// its entries tells sending from keeping.
struct moveorders : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    clearpossession();
    clearshotstate();
    // Every player starts in the state of his position, with i % 6 giving both teams the same six
    // slots. Tests that need another state overwrite the ring entry afterwards.
    for (int32_t i = 0; i < playercount; i++) actors[size_t(i)].ring[0] = uint8_t(positionstate(i % 6));
  }
  void TearDown() override {
    clearpossession();
    clearshotstate();
    aiscenetest::TearDown();
  }
  static void live() { mstate.playflags[0] &= uint8_t(~pf_stopped); }
  static void dead() { mstate.playflags[0] |= pf_stopped; }
  // A kind-1 order of the actor to a point.
  static movegoal pointorder(actor &a, int32_t x, int32_t z) {
    // The defaults depend on who holds the puck at this moment (the play target and the flag
    // bits), so givepuck must come before this call when the holder matters.
    movegoal o;
    initmoveorder(&a, &o);
    o.point = {x, z};
    return o;
  }
  // Needs at least one sent order, since back() on an empty vector is undefined. The reference
  // goes stale when a later order makes the vector grow, so it should be read before issuing the
  // next one.
  static const movegoal &lastsent() { return aispies.skates.back().order; }
};

TEST_F(moveorders, Defaults) {
  actor &a = placeactor(3, 200, -500);
  movegoal o;
  initmoveorder(&a, &o);
  EXPECT_EQ(o.kind, 1);
  EXPECT_EQ(o.sub, 3);
  EXPECT_EQ(o.arrival, 1);
  EXPECT_EQ(o.box, nullptr);
  EXPECT_EQ(o.faceactor, puckactor);  // the play target: the loose puck
  EXPECT_EQ(o.point[0], 200);
  EXPECT_EQ(o.point[1], -500);
  EXPECT_EQ(o.speedclass, 2);
  // 3, not the holder (0x04), the left wing at x >= 0 (0x08); the goalie is in.
  EXPECT_EQ(orderflags(o), 0x0F);
  EXPECT_EQ(orderflags2(o), 0x04);
  // Without a goalie slot the 0x04 bit of the second flag word goes away, which leaves the word at
  // zero.
  teams[0].goalieslot = -1;
  initmoveorder(&a, &o);
  EXPECT_EQ(orderflags2(o), 0);
}

TEST_F(moveorders, TheOffSideAndPuckBits) {
  struct row {
    const char *what;
    int32_t actor, x, holder;
    uint32_t skill;
    uint8_t attr0;
    uint8_t flags;
  };
  // Reading the flags: 0x04 drops out for the holder, 0x08 marks a player off his natural side,
  // 0x80 a team-mate's possession. So 0x97 is 0x80 + 0x10 + 0x07, and a holder without the 0x10
  // bit has just 0x03. At x 0 a home player counts as being on the positive side, while the away
  // left wing there still counts as on his own.
  const row rows[] = {
      {"left wing on his side", 3, -10, -1, 0, 0, 0x07},
      {"left wing at x 0", 3, 0, -1, 0, 0, 0x0F},
      {"right defence at x 0", 2, 0, -1, 0, 0, 0x0F},
      {"right defence on his side", 2, 10, -1, 0, 0, 0x07},
      {"centre anywhere", 4, 500, -1, 0, 0, 0x07},
      {"away left wing at x < 0", 9, -10, -1, 0, 0, 0x0F},
      {"away left wing at x 0", 9, 0, -1, 0, 0, 0x07},
      {"holder at skill 0", 4, 500, 4, 0, 0, 0x13},
      {"team-mate holds", 4, 500, 5, 0, 0, 0x97},
      {"opponent holds", 4, 500, 8, 0, 0, 0x07},
      {"referee holds", 4, 500, refindex, 1, 0, 0x17},
      {"skill 2, rating 5", 4, 500, 4, 2, 20, 0x03},
      {"skill 2, rating 6", 4, 500, 4, 2, 24, 0x13},
      {"skill 3, rating 3", 4, 500, 4, 3, 12, 0x03},
      {"skill 3, rating 4", 4, 500, 4, 3, 16, 0x13},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    // The skill level sits from bit 14 of the options word upward. The ratings in the row names
    // are attr[0] divided by 4: 20 gives 5 and 24 gives 6, and at skill 2 the 0x10 bit needs 6, at
    // skill 3 only 4.
    gdput32(gd_options, r.skill << 14);
    actor &a = placeactor(r.actor, r.x, 0);
    a.attr[0] = r.attr0;
    // Possession has to be settled before initmoveorder, because the flag bits are computed there
    // from the current holder.
    givepuck(r.holder);
    movegoal o;
    initmoveorder(&a, &o);
    EXPECT_EQ(orderflags(o), r.flags);
  }
  // A swapped player is on no natural side.
  actor &w = placeactor(3, 0, 0);
  givepuck(-1);
  gdput32(gd_options, 0);
  w.homeposition = 4;
  movegoal o;
  initmoveorder(&w, &o);
  EXPECT_EQ(orderflags(o), 0x07);
}

TEST_F(moveorders, SlowWhenFarAheadOfAHumanAtSkillZero) {
  actor &a = actors[3];
  // A lead of three with a human only on the other team gives class 1. A lead of two, or a human
  // on his own team as well, brings back the usual 2.
  teams[0].goals = 3;
  humanposition[7] = 1;  // the away team has a human
  movegoal o;
  initmoveorder(&a, &o);
  EXPECT_EQ(o.speedclass, 1);
  teams[0].goals = 2;
  initmoveorder(&a, &o);
  EXPECT_EQ(o.speedclass, 2);
  teams[0].goals = 3;
  humanposition[2] = 1;  // a human on his own team too
  initmoveorder(&a, &o);
  EXPECT_EQ(o.speedclass, 2);
  humanposition.fill(0);
}

TEST_F(moveorders, AKindOneOrderStaysWithinItsToleranceWithAnotherPlayTarget) {
  // Dead play keeps the blue-line band away from the point, so the distances compared below are
  // the ones written here.
  dead();
  for (int32_t precision = 0; precision < 4; precision++) {
    int32_t tol = ordertolerance[size_t(precision)];
    SCOPED_TRACE(tol);
    clearaiscene();
    aiteamsonice();
    dead();
    // Placed well away from both nets, because an actor in front of a goal mouth has his order
    // sent again even when it would otherwise be kept.
    actor &a = placeactor(3, -600, -2000);
    movegoal first = pointorder(a, 0, 0);
    first.arrival = uint8_t(precision);
    issuemoveorder(&a, &first);
    ASSERT_EQ(aispies.skates.size(), 1u);
    // Nearer than the tolerance on both axes, another play target: kept.
    movegoal near = first;
    // One offset is positive and one negative, so the comparison must use the absolute distance on
    // each axis. With a tolerance of 100 the point would be (99, -99).
    near.point = {tol - 1, -(tol - 1)};
    near.faceactor = &actors[8];
    issuemoveorder(&a, &near);
    EXPECT_EQ(aispies.skates.size(), 1u);
    // The same play target: sent.
    near.faceactor = first.faceactor;
    issuemoveorder(&a, &near);
    EXPECT_EQ(aispies.skates.size(), 2u);
    // At the tolerance on one axis: sent.
    movegoal far = near;
    // The running order is now near, sent just above, so the distance is measured from its point
    // and not from first. x differs by exactly tol and z by nothing: one axis at the tolerance is
    // enough to send.
    far.faceactor = &actors[8];
    far.point = {near.point[0] + tol, near.point[1]};
    issuemoveorder(&a, &far);
    EXPECT_EQ(aispies.skates.size(), 3u);
  }
}

TEST_F(moveorders, TheKeepRuleOfEachKind) {
  dead();
  struct row {
    int16_t kind;
    int32_t target, second;  // of the repeated order
    bool kept;
  };
  // The running order: first target 9, second 10.
  const row rows[] = {
      {3, 9, 10, true},  {3, 9, 11, false}, {6, 9, 10, true}, {6, 8, 10, false},
      {7, 9, 11, true},  {7, 8, 10, false}, {2, 9, 10, false}, {4, 9, 10, false}, {5, 9, 10, false},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.kind);
    clearaiscene();
    aiteamsonice();
    dead();
    actor &a = placeactor(3, -600, -2000);
    movegoal o = pointorder(a, 0, 0);
    o.kind = r.kind;
    o.target = &actors[9];
    o.second = &actors[10];
    issuemoveorder(&a, &o);
    ASSERT_EQ(aispies.skates.size(), 1u);
    movegoal again = o;
    again.target = &actors[size_t(r.target)];
    again.second = &actors[size_t(r.second)];
    // Another play target is what makes a repeated order a candidate for keeping, so it is changed
    // in each row and leaves kind and targets to decide.
    again.faceactor = &actors[7];
    issuemoveorder(&a, &again);
    EXPECT_EQ(aispies.skates.size(), r.kept ? 1u : 2u);
  }
}

TEST_F(moveorders, AGoalMouthABoxOrAnotherKindAlwaysResends) {
  dead();
  int32_t g = rink.goalline;
  struct row {
    const char *what;
    int32_t x, z;
    bool box;
    int16_t kind;
    bool kept;
  };
  // The mouth is a strip in front of either goal line: x 100 at 200 out is inside, x 192 at the
  // same depth is already outside, and 10 behind the line is outside too. The point of the order
  // is the same in every row; only where the actor stands decides.
  const row rows[] = {
      {"away from the net", -600, -2000, false, 1, true},
      {"in front of the own goal mouth", 100, -(g - 200), false, 1, false},
      {"in front of the other goal mouth", -100, g - 250, false, 1, false},
      {"beside the goal mouth", 192, -(g - 200), false, 1, true},
      {"behind the goal line", 0, -(g + 10), false, 1, true},
      {"a box now", -600, -2000, true, 1, false},
      {"another kind", -600, -2000, false, 3, false},
  };
  // Static storage, because an order carries only a pointer to its box and the array has to
  // outlive each order that points to it.
  static const std::array<int16_t, 4> box = {-100, -100, 100, 100};
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    clearaiscene();
    aiteamsonice();
    dead();
    actor &a = placeactor(3, r.x, r.z);
    movegoal o = pointorder(a, 0, 0);
    issuemoveorder(&a, &o);
    movegoal again = o;
    again.faceactor = &actors[8];
    again.kind = r.kind;
    // Set in every row although only the kind 3 row needs them, since an order of that kind is
    // defined by its two targets.
    again.target = &actors[9];
    again.second = &actors[10];
    if (r.box) again.box = &box;
    issuemoveorder(&a, &again);
    EXPECT_EQ(aispies.skates.size(), r.kept ? 1u : 2u);
  }
}

TEST_F(moveorders, AHeldActorGetsMinusOneAndNoCall) {
  dead();
  actor &a = actors[3];
  // A hold count above zero stops the order before the skating call, and the caller learns of it
  // through result. The kind-0 case below differs: result keeps its old 7, so that order is not
  // even marked as refused.
  a.hold = 2;
  movegoal o = pointorder(a, 0, 0);
  issuemoveorder(&a, &o);
  EXPECT_EQ(o.result, -1);
  EXPECT_TRUE(aispies.skates.empty());
  // A kind-0 order is dropped whatever the hold.
  a.hold = 0;
  o.kind = 0;
  o.result = 7;
  issuemoveorder(&a, &o);
  EXPECT_EQ(o.result, 7);
  EXPECT_TRUE(aispies.skates.empty());
}

TEST_F(moveorders, TheBlueLineBandWhileTheTeamHasThePuck) {
  live();
  struct row {
    int32_t actor, z, want;
  };
  // The band reaches 288 to either side of 1412. A target inside it is moved to an edge: 1300 goes
  // back to 1124, while 1412 itself already counts as the far half and goes on to 1700. The edges
  // and anything outside stay, and for the away team all signs turn round.
  const row rows[] = {
      {4, 1300, 1124}, {4, 1125, 1124}, {4, 1124, 1124}, {4, 1412, 1700}, {4, 1500, 1700},
      {4, 1700, 1700}, {4, 1000, 1000}, {10, -1300, -1124}, {10, -1500, -1700},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.z);
    clearaiscene();
    aiteamsonice();
    live();
    actor &a = actors[size_t(r.actor)];
    a.ring[0] = bs_puckc;  // the carrier's state: nothing after the band
    givepuck(r.actor);
    movegoal o = pointorder(a, 0, r.z);
    issuemoveorder(&a, &o);
    ASSERT_EQ(aispies.skates.size(), 1u);
    EXPECT_EQ(lastsent().point[1], r.want);
  }
  // Without the puck no band; nor while play is dead.
  clearaiscene();
  aiteamsonice();
  live();
  actors[4].ring[0] = bs_puckc;
  givepuck(9);
  movegoal o = pointorder(actors[4], 0, 1300);
  issuemoveorder(&actors[4], &o);
  EXPECT_EQ(lastsent().point[1], 1300);
  dead();
  givepuck(4);
  o = pointorder(actors[4], 0, 1300);
  o.faceactor = nullptr;
  issuemoveorder(&actors[4], &o);
  EXPECT_EQ(lastsent().point[1], 1300);
}

TEST_F(moveorders, TheDefensiveGapByAggression) {
  // The gap is 864 at aggression 1 and shrinks by 96 a step, down to 480 at 5.
  EXPECT_EQ(depthgapfor(3), 672);
  EXPECT_EQ(depthgapfor(2), 768);
  EXPECT_EQ(depthgapfor(1), 864);
  EXPECT_EQ(depthgapfor(5), 480);
  // Outside 1..5 the nearer end.
  EXPECT_EQ(depthgapfor(0), 864);
  EXPECT_EQ(depthgapfor(-40), 864);
  EXPECT_EQ(depthgapfor(6), 480);
  struct row {
    int32_t aggression;
    int32_t oppz, oppvz;  // the most advanced away skater (attacking -z)
    int32_t target, want;
  };
  // The wanted depth is the attacker's z minus the gap: -1000 - 672 = -1672. The deeper of that
  // and the ordered z wins, which is why -2000 stays. A velocity of -409600 adds -100, so -1100 -
  // 672 = -1772. Aggression 9 is clamped to 5 and gives -1000 - 480 = -1480.
  const row rows[] = {
      {3, -1000, 0, -800, -1672},
      {2, -1000, 0, -800, -1768},
      {3, -1000, 0, -2000, -2000},            // already goal-side
      {3, -1000, -4096 * 100, -800, -1772},   // the look-ahead: z + vz / 4096
      {3, -1412, 0, -800, -800},              // he is in the zone: no gap
      {3, -1411, 0, -800, -2083},
      {9, -1000, 0, -800, -1480},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.target);
    clearaiscene();
    aiteamsonice();
    live();
    teamaiof(0).aggression = r.aggression;
    placeactor(9, 0, r.oppz, 0, r.oppvz);
    // The attacker is taken from this record, which nothing in the scene works out here, so it
    // must be set by hand to match the skater just placed.
    aim.mostadvanced[1] = 9;
    givepuck(9);
    actor &d = placeactor(1, -300, -500);
    movegoal o = pointorder(d, -300, r.target);
    issuemoveorder(&d, &o);
    EXPECT_EQ(lastsent().point[1], r.want);
  }
  // The away team defends the positive end.
  clearaiscene();
  aiteamsonice();
  live();
  teamaiof(1).aggression = 3;
  placeactor(3, 0, 1000);
  aim.mostadvanced[0] = 3;
  givepuck(3);
  actor &d = placeactor(7, 300, 500);
  movegoal o = pointorder(d, 300, 800);
  issuemoveorder(&d, &o);
  // The same sum with the signs turned: 1000 + 672 = 1672, farther toward the away goal than the
  // ordered 800.
  EXPECT_EQ(lastsent().point[1], 1672);
}

TEST_F(moveorders, WhoGetsTheGap) {
  struct row {
    const char *what;
    int32_t who;
    uint8_t state;
    int32_t holder;
    int32_t system;
    int32_t lastman;
    void (*extra)(actor &);
    bool gap;
  };
  // The row stores a plain function pointer, so the lambdas in this table must stay free of
  // captures; they reach the scene through globals and the actor passed in.
  auto none = [](actor &) {};
  // Geometry is the same in each row, so the sent z is either -1672 (gap applied) or the ordered
  // -800. Defenders get the gap by state, others mostly by being the last man, and both forecheck
  // systems change that. The own-puck rows need skill and aggression2 to be high enough: 2 and 2
  // pass, 1 and 1 do not. Being playactor2 of a running play takes the gap away, while being
  // playactor3 does not.
  const row rows[] = {
      {"defender, opponent's puck", 1, bs_defd, 9, sys_none, 2, none, true},
      {"defender, loose puck", 1, bs_defd, -1, sys_none, 2, none, true},
      {"defender, own puck", 1, bs_defd, 4, sys_none, 2, none, false},
      {"defender, own puck, aggression2 2", 1, bs_defd, 4, sys_none, 2,
       [](actor &) {
         gdput32(gd_options, 2u << 14);
         teamaiof(0).aggression2 = 2;
       },
       true},
      {"forward, not last", 3, bs_wingd, 9, sys_none, 2, none, false},
      {"forward, last man", 3, bs_wingd, 9, sys_none, 3, none, true},
      {"forward under forecheck 4", 3, bs_wingd, 9, sys_forecheck4, 2, none, true},
      {"defender under forecheck 5", 1, bs_defd, 9, sys_forecheck5, 2, none, false},
      {"defender, forecheck 5 but out of play", 1, bs_defd, 9, sys_forecheck5, 2,
       [](actor &a) { a.flags2 |= af2_outofplay; }, true},
      {"chaser, not last", 1, bs_nearest, 9, sys_none, 2, none, false},
      {"chaser, last man", 1, bs_nearest, 9, sys_none, 1, none, true},
      {"support, last man", 1, bs_defsupport, 9, sys_none, 1, none, true},
      {"carrier state", 1, bs_puckc, 9, sys_none, 1, none, false},
      {"shooting", 1, bs_shoot, 9, sys_none, 1, none, false},
      {"breakaway", 1, bs_breakaway, 9, sys_none, 1, none, false},
      {"animation-locked", 1, bs_defd, 9, sys_none, 1, [](actor &a) { a.flags |= af_animlocked; }, false},
      {"delayed penalty", 1, bs_defd, 9, sys_none, 1, [](actor &) { mstate.playflags[0] |= 0x08; }, false},
      {"in the team's play", 1, bs_defd, 9, sys_none, 1,
       [](actor &) {
         teamaiof(0).teamaiplay = 4;
         teamaiof(0).playactor2 = 1;
       },
       false},
      {"a play of others", 1, bs_defd, 9, sys_none, 1,
       [](actor &) {
         teamaiof(0).teamaiplay = 4;
         teamaiof(0).playactor3 = 1;
       },
       true},
      {"skill 1, own puck, not last", 1, bs_defd, 4, sys_none, 2,
       [](actor &) {
         gdput32(gd_options, 1u << 14);
         teamaiof(0).aggression2 = 1;
       },
       false},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    clearaiscene();
    aiteamsonice();
    live();
    aiteamsonice();
    teamaiof(0).aggression = 3;
    teamaiof(0).currentsystem = r.system;
    placeactor(9, 0, -1000);
    aim.mostadvanced[1] = 9;
    aim.lastman[0] = int16_t(r.lastman);
    givepuck(r.holder);
    actor &a = placeactor(r.who, -300, -500);
    a.ring[a.ringtop] = r.state;
    // Runs after the common setup, so a row can override the aggression, flags or options that the
    // setup left, and before the order is built.
    r.extra(a);
    aispies.skateforward = false;
    movegoal o = pointorder(a, -300, -800);
    issuemoveorder(&a, &o);
    ASSERT_EQ(aispies.skates.size(), 1u);
    EXPECT_EQ(lastsent().point[1], r.gap ? -1672 : -800);
  }
  // Only kind-1 orders.
  clearaiscene();
  aiteamsonice();
  live();
  teamaiof(0).aggression = 3;
  placeactor(9, 0, -1000);
  aim.mostadvanced[1] = 9;
  givepuck(9);
  actor &a = placeactor(1, -300, -500);
  a.ring[0] = bs_defd;
  movegoal o = pointorder(a, -300, -800);
  // The point and the attacker are those of a case that would get the gap; only the kind differs,
  // and the z must come through untouched.
  o.kind = 3;
  o.target = &actors[9];
  o.second = &actors[10];
  issuemoveorder(&a, &o);
  EXPECT_EQ(lastsent().point[1], -800);
}

TEST_F(moveorders, TheOffsideHold) {
  gdput32(gd_options, 0x40);
  live();
  struct row {
    const char *what;
    int32_t actor, z, puckz;
    int32_t holder;
    bool delayed;
    bool box;
  };
  // With the puck at 1000 a home player at 857 is 143 behind and gets the box; at 856 he is 144
  // behind and does not. Being ahead of the puck also holds him. The hold ends once the puck
  // reaches 1412, and it needs him in front of -28. The holder is exempt unless an offside is
  // pending.
  const row rows[] = {
      {"100 behind the puck", 3, 900, 1000, -1, false, true},
      {"144 behind", 3, 856, 1000, -1, false, false},
      {"143 behind", 3, 857, 1000, -1, false, true},
      {"200 behind", 3, 800, 1000, -1, false, false},
      {"ahead of the puck", 3, 1300, 1000, -1, false, true},
      {"puck in the zone", 3, 1500, 1412, -1, false, false},
      {"far back", 3, -28, -500, -1, false, false},
      {"just in front of far back", 3, -27, -500, -1, false, true},
      {"the holder", 3, 1000, 1000, 3, false, false},
      {"the holder in a delayed offside", 3, 1000, 1000, 3, true, true},
      {"away winger 100 behind", 9, -900, -1000, -1, false, true},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    clearaiscene();
    aiteamsonice();
    // Clearing the scene also clears the options, so the rule bit has to be set again for each
    // row.
    gdput32(gd_options, 0x40);
    live();
    clearpossession();
    placeactor(puckindex, 0, r.puckz);
    givepuck(r.holder);
    if (r.delayed) ruleflags() |= rf_offsidepending;
    actor &a = placeactor(r.actor, 0, r.z);
    // The carrier's state never gets the defensive gap, so the box is the only thing that can
    // change here.
    a.ring[0] = bs_puckc;
    movegoal o = pointorder(a, 0, r.z + 100);
    issuemoveorder(&a, &o);
    ASSERT_EQ(aispies.skates.size(), 1u);
    const movegoal &sent = lastsent();
    ASSERT_EQ(sent.box != nullptr, r.box);
    if (r.box) {
      const std::array<int16_t, 4> &b = *sent.box;
      int16_t hw = rink.halfwidth;
      // The box is min x, min z, max x, max z. Its forward edge lies at 836 however far up the
      // puck is, and for the away team the box is mirrored in z.
      if (r.actor < 6)
        EXPECT_EQ(b, (std::array<int16_t, 4>{int16_t(-hw), -4800, hw, 836}));
      else
        EXPECT_EQ(b, (std::array<int16_t, 4>{int16_t(-hw), -836, hw, 4800}));
      // The skating request keeps its own copy.
      EXPECT_EQ(loadsteer(&a).box, b);
    }
    ruleflags() = 0;
  }
  // Off the rule, no hold.
  clearaiscene();
  aiteamsonice();
  live();
  placeactor(puckindex, 0, 1000);
  actor &w = placeactor(3, 0, 900);
  movegoal o = pointorder(w, 0, 1000);
  issuemoveorder(&w, &o);
  EXPECT_EQ(lastsent().box, nullptr);
}

TEST_F(moveorders, APressedCarrierInTheHoldPassesAtOnce) {
  gdput32(gd_options, 0x40);
  live();
  // A carrier is subject to the hold only while an offside is pending, so without this flag no
  // pass would be forced.
  ruleflags() |= rf_offsidepending;
  placeactor(puckindex, 0, 1000);
  givepuck(3);
  actor &c = placeactor(3, 0, 1000);
  c.ring[0] = bs_puckc;
  // An opponent 959 ahead counts as pressure and 960 does not. The list therefore holds actor 3
  // once after the first order and is no longer after the second.
  aiof(&c).frontoppdist = 959;
  movegoal o = pointorder(c, 0, 1100);
  issuemoveorder(&c, &o);
  EXPECT_EQ(aispies.passdecisions, (std::vector<int32_t>{3}));
  aiof(&c).frontoppdist = 960;
  o = pointorder(c, 0, 1100);
  issuemoveorder(&c, &o);
  EXPECT_EQ(aispies.passdecisions.size(), 1u);
  ruleflags() = 0;
}

TEST_F(moveorders, TheSpeedUpgrade) {
  live();
  // The carrier in the offensive half with room ahead and a target beyond the puck.
  placeactor(puckindex, 0, 500);
  givepuck(4);
  actor &c = placeactor(4, 0, 500);
  c.ring[0] = bs_puckc;
  // The upgrade looks at the target of the skating already under way, so that is stored first: 900
  // lies beyond the puck at 500.
  steerfields s = loadsteer(&c);
  s.targetz = 900;
  storesteer(&c, s);
  // Room ahead must exceed 288: 289 raises class 2 to 3, 288 leaves it. A breakaway plan then
  // blocks the upgrade even with 5000 free.
  aiof(&c).octantoppdist[0] = 289;
  aispies.skateforward = false;
  movegoal o = pointorder(c, 0, 900);
  issuemoveorder(&c, &o);
  EXPECT_EQ(lastsent().speedclass, 3);
  aiof(&c).octantoppdist[0] = 288;
  o = pointorder(c, 0, 900);
  issuemoveorder(&c, &o);
  EXPECT_EQ(lastsent().speedclass, 2);
  aiof(&c).octantoppdist[0] = 5000;
  aim.breakawayplan = 10;
  o = pointorder(c, 0, 900);
  issuemoveorder(&c, &o);
  EXPECT_EQ(lastsent().speedclass, 2);
  aim.breakawayplan = 0;
  // Without the puck: up-ice of it, skating back behind it, quick enough.
  givepuck(8);
  placeactor(puckindex, 0, 0);
  actor &d = placeactor(1, 0, 500);
  d.ring[0] = bs_defd;
  // Ratings are the attribute divided by 4, so 48 is 12, and 44 further down is 11, just short of
  // what skill 3 asks for.
  d.attr[1] = 48;  // rating 12
  s = loadsteer(&d);
  s.targetz = -300;
  storesteer(&d, s);
  o = pointorder(d, 0, -300);
  issuemoveorder(&d, &o);
  EXPECT_EQ(lastsent().speedclass, 2);  // speedclassfor: 2 without the puck
  gdput32(gd_options, 3u << 14);
  o = pointorder(d, 0, -300);
  // Lowered to 1 by hand so the outcome is unambiguous: 3 can come only from the upgrade, and in
  // the last case the 1 must survive as ordered.
  o.speedclass = 1;
  issuemoveorder(&d, &o);
  EXPECT_EQ(lastsent().speedclass, 3);
  d.attr[1] = 44;  // rating 11 at skill 3 (no bonus for attribute 1)
  o = pointorder(d, 0, -300);
  o.speedclass = 1;
  issuemoveorder(&d, &o);
  EXPECT_EQ(lastsent().speedclass, 1);
}

TEST_F(moveorders, TheRequestMark) {
  struct row {
    const char *what;
    void (*set)(movegoal &);
    bool mark;
  };
  static const std::array<int16_t, 4> box = {-2000, -4000, 2000, 4000};
  // The mark belongs to ordinary orders in live play. A box, or mode 4, 5 or 9, withholds it, as
  // does being 700 out from the own net while the opponent has the puck, or a breakout in phase 2.
  // The paired rows change one condition and get the mark back.
  const row rows[] = {
      {"plain", [](movegoal &) {}, true},
      {"box", [](movegoal &o) { o.box = &box; }, false},
      {"mode 9", [](movegoal &o) { o.sub = 9; }, false},
      {"mode 4", [](movegoal &o) { o.sub = 4; }, false},
      {"mode 5", [](movegoal &o) { o.sub = 5; }, false},
      {"mode 2", [](movegoal &o) { o.sub = 2; }, true},
      {"play dead", [](movegoal &) { mstate.playflags[0] |= pf_stopped; }, false},
      {"near the own net, opponent's puck",
       [](movegoal &) {
         placeactor(3, 0, -(rink.goalline - 700));
         givepuck(9);
       },
       false},
      {"near the own net, own puck",
       [](movegoal &) {
         placeactor(3, 0, -(rink.goalline - 700));
         givepuck(4);
       },
       true},
      {"breakout phase 2",
       [](movegoal &) {
         teamaiof(0).currentsystem = sys_breakout3;
         teamaiof(0).systemphase = 2;
       },
       false},
      {"breakout phase 1",
       [](movegoal &) {
         teamaiof(0).currentsystem = sys_breakout3;
         teamaiof(0).systemphase = 1;
       },
       true},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    clearaiscene();
    aiteamsonice();
    live();
    actor &a = placeactor(3, -600, 0);
    a.ring[0] = bs_wingo;
    movegoal o = pointorder(a, -600, 300);
    // Applied after the order is built, so rows that move the actor or hand over the puck change
    // only what issuemoveorder sees; the order's own fields keep their values from the loose-puck
    // scene.
    r.set(o);
    issuemoveorder(&a, &o);
    EXPECT_EQ((loadsteer(&a).flags0 & rm_aimark) != 0, r.mark);
  }
}

TEST_F(moveorders, MoveToThePuck) {
  live();
  aispies.skateforward = false;
  // Following a carrier.
  givepuck(9);
  // The velocity is 16.16 fixed point: 3 units a tick, so eight ticks ahead is z 24, the point
  // expected once the chaser stands wider than the carrier.
  placeactor(9, 300, 0, 0, 65536 * 3);
  actor &a = placeactor(3, -200, -500);
  a.ring[0] = bs_nearest;
  movegoal o;
  moveto(&a, &o);
  EXPECT_EQ(lastsent().kind, 7);
  EXPECT_EQ(lastsent().target, &actors[9]);
  EXPECT_EQ(lastsent().sub, 2);
  EXPECT_EQ(lastsent().arrival, 0);
  // Wider than the carrier: to where he will be in 8 ticks.
  placeactor(3, -400, -500);
  moveto(&a, &o);
  EXPECT_EQ(lastsent().kind, 1);
  EXPECT_EQ(lastsent().point[0], 300);
  EXPECT_EQ(lastsent().point[1], 24);
  // A loose puck.
  givepuck(-1);
  moveto(&a, &o);
  EXPECT_EQ(lastsent().kind, 7);
  EXPECT_EQ(lastsent().target, puckactor);
  EXPECT_EQ(lastsent().speedclass, 2);
  // A rim pass on the other side: wait at the own end on his side.
  passreq().state = ps_armed;
  passreq().kind = pk_rim;
  passreq().receiver = 9;
  placeactor(puckindex, 500, 0);
  moveto(&a, &o);
  EXPECT_EQ(lastsent().kind, 1);
  EXPECT_EQ(lastsent().point[0], -288);
  EXPECT_EQ(lastsent().point[1], -(rink.halflength - 144));
  // The puck on his side: after it.
  placeactor(puckindex, -500, 0);
  moveto(&a, &o);
  EXPECT_EQ(lastsent().kind, 7);
  clearpossession();
  // At skill level 3 at full speed.
  gdput32(gd_options, 3u << 14);
  moveto(&a, &o);
  EXPECT_EQ(lastsent().speedclass, 3);
}

TEST_F(moveorders, SpeedClassShadingAndAim) {
  actor &a = actors[3];
  EXPECT_EQ(speedclassfor(&a), 2);
  givepuck(5);
  // Each cause of class 3 is tried alone: a team-mate with the puck, the hold flag, then skill 3.
  // That is why every one is undone before the next.
  EXPECT_EQ(speedclassfor(&a), 3);
  givepuck(-1);
  a.flags |= af_hold;
  EXPECT_EQ(speedclassfor(&a), 3);
  a.flags &= uint8_t(~af_hold);
  gdput32(gd_options, 3u << 14);
  EXPECT_EQ(speedclassfor(&a), 3);
  gdput32(gd_options, 0);

  // Shading toward the puck in the defensive frame: the home team's own goal
  // at -G is +G there.
  int32_t g = rink.goalline;
  placeactor(puckindex, 600, -(g - 2000));
  movegoal o;
  initmoveorder(&a, &o);
  o.point = {0, -(g - 1000)};
  // The point is pulled onto the line from the own goal to the puck. The puck is 2000 out at x 600
  // and the point 1000 out, so half of 600 is 300. The last two arguments limit the result in the
  // defensive frame, where x is mirrored: with -100 and 100, -300 becomes -100, rink x 100.
  shadetopuck(&a, &o, -2000, 2000);
  // x'' = -600 x 1000 / 2000 = -300 -> rink x 300.
  EXPECT_EQ(o.point[0], 300);
  o.point = {0, -(g - 1000)};
  shadetopuck(&a, &o, -100, 100);
  EXPECT_EQ(o.point[0], 100);
  o.point = {0, -(g - 3000)};  // the puck is nearer the goal: nothing
  shadetopuck(&a, &o, -2000, 2000);
  EXPECT_EQ(o.point[0], 0);

  float p[2];
  attackaimpoint(&a, p);
  EXPECT_EQ(p[0], 0.0f);
  EXPECT_EQ(p[1], float(g));
  // The aim moves off centre only when the opening is above 50: 51 shifts it by 120, and 50 at the
  // end does not. The record read is that of the defending team, so a home shooter uses team 1's.
  teamaiof(1).netopening = 51;
  teamaiof(1).aimcode = 4;  // side 0
  attackaimpoint(&a, p);
  EXPECT_EQ(p[0], -120.0f);
  attackaimpoint(&actors[8], p);  // a shooter of the away team: the home team's record
  EXPECT_EQ(p[0], 0.0f);
  EXPECT_EQ(p[1], float(-g));
  teamaiof(0).netopening = 80;
  // Side 2 gives the away shooter the same -120 that side 0 gave the home shooter, because he
  // faces the other way and the sides are mirrored for him.
  teamaiof(0).aimcode = 6;  // side 2
  attackaimpoint(&actors[8], p);
  EXPECT_EQ(p[0], -120.0f);
  teamaiof(1).netopening = 50;
  attackaimpoint(&a, p);
  EXPECT_EQ(p[0], 0.0f);
}

}  // namespace
