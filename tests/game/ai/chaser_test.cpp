// The chaser: the choice of the skater nearest the puck, the hand-overs, the
// support handed out, the chase allowance, the placement and the support of a
// team-mate carrier.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/chaser.h"
#include "ai/positions.h"
#include "ai/skaters.h"
#include "aiscene.h"
#include "aiscenechase.h"
#include "animfixture.h"
#include "engine/anim.h"
#include "engine/flow.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/shoot.h"
#include "engine/staterng.h"

namespace {

using chaserhelpers = aiscenetest;

TEST_F(chaserhelpers, TheZoneCodeFollowsThePuckForEachTeam) {
  struct row {
    int32_t puckz;
    int32_t home, away;
  };
  // Home attacks +z: deep at -z is its own zone and the away team's attacked one.
  const row rows[] = {{-3000, 20, 17}, {0, 18, 18}, {3000, 17, 20}};
  // Code 20 is a team's own zone, 17 the zone it attacks and 18 the neutral zone. With the puck at
  // z -3000 the home team therefore gets 20 and the away team 17.
  for (const row &r : rows) {
    placeactor(puckindex, 0, r.puckz);
    EXPECT_EQ(chasezonecode(&actors[1]), r.home) << r.puckz;
    EXPECT_EQ(chasezonecode(&actors[7]), r.away) << r.puckz;
  }
}

struct chaser : chasescene {
  // The state under the top of the actor's ring.
  static uint8_t below(int32_t i) {
    // A push moves the top down by one entry, so the state underneath lies one index higher. The
    // mask wraps the index in the eight-entry ring: with the top at 7, the state below is at 0.
    const actor &a = actors[size_t(i)];
    return a.ring[size_t((a.ringtop + 1) & 7)];
  }
};

TEST_F(chaser, TheSkaterNearerThePuckAheadKeepsTheChase) {
  struct row {
    const char *what;
    int32_t chaser, chaserz;
    int32_t mate, matez;
    bool handed;  // the mate takes the chase
  };
  // The puck at 0 moves 300 in 8 ticks toward +z.
  const row rows[] = {
      {"the mate is nearer the puck ahead", 3, -200, 4, 450, true},
      {"the chaser is nearer", 3, -200, 4, 900, false},
      {"equal: the later index takes it", 3, 0, 4, 600, true},
      {"equal: the later chaser keeps it", 4, 600, 3, 0, false},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    for (int32_t i = 1; i < 6; i++) instate(i, positionstate(i));
    instate(r.chaser, bs_nearest);
    placeactor(r.chaser, 0, r.chaserz);
    placeactor(r.mate, 0, r.matez);
    // Positions carry 16 fraction bits, so a velocity of 300 << 13 adds 300 << 16 over 8 ticks,
    // which is 300 whole units.
    placeactor(puckindex, 0, 0, 0, 300 << 13);
    // The choice of a chaser belongs to the timed decision, so the timer is put at zero to have it
    // made in this call.
    aiof(&actors[size_t(r.chaser)]).decisiontimer = 0;
    aispies.skates.clear();
    statenearest(&actors[size_t(r.chaser)]);
    int32_t keeper = r.handed ? r.mate : r.chaser;
    int32_t dz = (r.handed ? r.matez : r.chaserz) - 300;
    EXPECT_EQ(aiteams.chasedistsq[0], dz * dz);
    EXPECT_EQ(currentstate(&actors[size_t(keeper)]), bs_nearest);
    if (r.handed) {
      EXPECT_EQ(below(r.mate), positionstate(r.mate));
      EXPECT_EQ(currentstate(&actors[size_t(r.chaser)]), positionstate(r.chaser));
      // An actor who hands the chase over falls back to his positional state and gives no skating
      // order in the same call.
      EXPECT_FALSE(sentorder(r.chaser));
    } else {
      EXPECT_EQ(currentstate(&actors[size_t(r.mate)]), positionstate(r.mate));
      movegoal o = lastorder(r.chaser);
      EXPECT_EQ(o.kind, 7);
      EXPECT_EQ(o.target, puckactor);
    }
  }
}

TEST_F(chaser, EnteringNamesTheChaserAndACarrierMateIsChosenAtNoDistance) {
  instate(3, bs_nearest);
  actors[3].flags |= af_justentered;
  placeactor(3, 0, -500);
  statenearest(&actors[3]);
  EXPECT_EQ(aiteams.nearestactor[0], 3);
  // Each team names its own chaser, so the other team's entry stays at -1.
  EXPECT_EQ(aiteams.nearestactor[1], -1);
  EXPECT_FALSE(justentered(&actors[3]));

  // A team-mate carrying the puck in his positional state is the chaser.
  instate(3, bs_nearest);
  givepuck(4);
  placeactor(4, 0, 1000);
  placeactor(puckindex, 0, 1000);
  aiof(&actors[3]).decisiontimer = 0;
  statenearest(&actors[3]);
  // The carrier stands on the puck and is chosen at distance 0, ahead of the present chaser, who
  // is 1500 away.
  EXPECT_EQ(aiteams.chasedistsq[0], 0);
  EXPECT_EQ(currentstate(&actors[4]), bs_nearest);
  EXPECT_EQ(currentstate(&actors[3]), bs_wingd);
}

TEST_F(chaser, APassReceiverAtLeastAsNearSendsTheChaserToItsPlacement) {
  struct row {
    const char *what;
    int32_t receiverz;
    std::array<int32_t, 2> point;
  };
  // The defender's offensive spot beside the receiver (pulled onto the
  // blue line's far side), or its chase placement short of the blue line.
  const row rows[] = {{"receiver nearer", 1600, {-1020, 1700}}, {"receiver farther", 3000, {0, 1124}}};
  // The puck is at rest at z 1700, 300 from the chaser. A receiver at 1600 is only 100 away and
  // sends him to the offensive spot, while one at 3000 is 1300 away and leaves him the chase
  // placement. Neither case changes a state.
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    instate(1, bs_nearest);
    instate(4, bs_prec);
    placeactor(1, 0, 1400);
    placeactor(4, 0, r.receiverz);
    placeactor(puckindex, 0, 1700);
    passrequest &p = passreq();
    p.state = ps_armed;
    p.passer = 2;
    p.receiver = 4;
    aiof(&actors[1]).decisiontimer = 0;
    aispies.skates.clear();
    statenearest(&actors[1]);
    EXPECT_EQ(currentstate(&actors[1]), bs_nearest);
    EXPECT_EQ(currentstate(&actors[4]), bs_prec);
    EXPECT_EQ(lastorder(1).point, r.point);
  }
}

TEST_F(chaser, ACarrierMateInStateNineGetsTheChaseUnderItWithoutAFreePlay) {
  for (bool freeplay : {false, true}) {
    SCOPED_TRACE(freeplay ? "free play" : "no free play");
    instate(3, bs_nearest);
    instate(4, bs_puckc);
    givepuck(4);
    placeactor(4, 0, 1000);
    placeactor(puckindex, 0, 1000);
    placeactor(3, 0, 500);
    teamaiof(0).aiflags = freeplay ? tf_freeplay : 0;
    statenearest(&actors[3]);
    EXPECT_EQ(currentstate(&actors[4]), bs_puckc);
    // Without a free play the chase is slipped under state 9 on the carrier's ring. When he loses
    // the puck, state 9 pops and he is chasing at once. In a free play the ring stays as it is,
    // and actor 3 keeps the chase and his order.
    if (!freeplay) {
      EXPECT_EQ(below(4), bs_nearest);
      EXPECT_EQ(currentstate(&actors[3]), bs_wingd);
    } else {
      EXPECT_EQ(below(4), bs_centerd);
      EXPECT_EQ(currentstate(&actors[3]), bs_nearest);
      EXPECT_TRUE(sentorder(3));
    }
  }
}

TEST_F(chaser, OneTeamMateGetsTheSupportWhileTheBitIsSet) {
  struct row {
    int16_t mask;
    int32_t support;
  };
  // Bit i of the mask admits actor i. 126 admits all five skaters, and the lowest index that is
  // not the chaser, 1, gets the support; 1 << 5 leaves only actor 5.
  const row rows[] = {{126, 1}, {1 << 5, 5}};
  for (const row &r : rows) {
    for (int32_t i = 1; i < 6; i++) instate(i, positionstate(i));
    instate(3, bs_nearest);
    teamai &t = teamaiof(0);
    t.aiflags = tf_freeplay;
    t.supportmask = r.mask;
    givepuck(9);
    placeactor(9, 0, 0);
    placeactor(puckindex, 0, 0);
    placeactor(3, 0, -100);
    // The first call hands the support out and sets tf_supportout. The two further calls show that
    // the set bit prevents a second helper.
    for (int32_t tick = 0; tick < 3; tick++) statenearest(&actors[3]);
    EXPECT_NE(t.aiflags & tf_supportout, 0);
    for (int32_t i = 1; i < 6; i++) {
      if (i == 3) continue;
      EXPECT_EQ(currentstate(&actors[size_t(i)]), i == r.support ? bs_defsupport : positionstate(i))
          << "mask " << r.mask << " actor " << i;
    }
  }
  // Not while the team has the puck.
  for (int32_t i = 1; i < 6; i++) instate(i, positionstate(i));
  instate(3, bs_nearest);
  teamaiof(0).aiflags = tf_freeplay;
  givepuck(4);
  statenearest(&actors[3]);
  EXPECT_EQ(teamaiof(0).aiflags & tf_supportout, 0);
}

TEST_F(chaser, AHandOverPopsTheSupportItChooses) {
  instate(3, bs_nearest);
  instate(4, bs_defsupport);
  teamaiof(0).aiflags = tf_freeplay | tf_supportout;
  placeactor(3, 0, -800);
  placeactor(4, 0, -100);
  statenearest(&actors[3]);
  EXPECT_EQ(currentstate(&actors[4]), bs_nearest);
  // The support is taken off before the chase goes on. If it stayed underneath, the actor would
  // return to it after the chase instead of to his position.
  EXPECT_EQ(below(4), bs_centerd);
  EXPECT_EQ(currentstate(&actors[3]), bs_wingd);
  // The cleared bit lets the chaser hand the support out again.
  EXPECT_EQ(teamaiof(0).aiflags & tf_supportout, 0);
}

TEST_F(chaser, AChaserWithThePuckHandsOverOrCarriesOn) {
  // A better-placed team-mate: it chases, the holder takes state 9 in place.
  instate(3, bs_nearest);
  givepuck(3);
  placeactor(3, 0, 0);
  placeactor(puckindex, 0, 0);
  statenearest(&actors[3]);
  EXPECT_EQ(currentstate(&actors[3]), bs_puckc);
  EXPECT_EQ(below(3), bs_wingd);
  int32_t chasers = 0;
  // The search may settle on any team-mate, so only the count is checked: the chase must pass to
  // exactly one skater and must not be lost or doubled.
  for (int32_t i = 1; i < 6; i++) chasers += currentstate(&actors[size_t(i)]) == bs_nearest ? 1 : 0;
  EXPECT_EQ(chasers, 1);

  // Nobody else may chase: state 9 goes on top of the chase.
  for (int32_t i = 1; i < 6; i++) instate(i, positionstate(i));
  instate(3, bs_nearest);
  // The chase mask works like the support mask, one bit for each actor. With only his own bit set
  // the search finds no other, and the holder keeps the chase below state 9 for later.
  teamaiof(0).chasemask = 1 << 3;
  statenearest(&actors[3]);
  EXPECT_EQ(currentstate(&actors[3]), bs_puckc);
  EXPECT_EQ(below(3), bs_nearest);
}

// The shooter of a shot set up waits in the chase with the puck while his
// swing plays; once it was cut off (his row is no shot row) the shot ends and
// he carries on.
TEST_F(chaser, AShooterWhoseSwingWasCutOffCarriesOn) {
  animkeys keys;
  keys.name = "shot";
  keys.values.assign(2, std::vector<int32_t>(3, 0));
  animfixture anims({keys});
  actor &a = actors[3];
  animstate *row = animalloc();
  ASSERT_NE(row, nullptr);
  const int32_t saved = animslots[size_t(a.animslot)];
  // The actor gets an animation row that the test owns, so the row number he appears to be playing
  // can be set directly. His old slot value is kept and restored at the end.
  animslots[size_t(a.animslot)] = animindex(row);
  struct step {
    const char *what;
    int32_t row;
    bool waits;
  };
  // The shot set-up is the same in both steps and only the row differs. Row 257 counts as a shot
  // still playing, so the flags and the shot word stay. Row 3 does not, so both are cleared and he
  // takes state 9.
  const step steps[] = {{"his one-timer's row", 257, true}, {"a skating row", 3, false}};
  for (const step &c : steps) {
    instate(3, bs_nearest);
    givepuck(3);
    placeactor(3, 0, 0);
    placeactor(puckindex, 0, 0);
    row->row = c.row;
    shotflags = sf_setup | 0x80;
    shotshooter = 3;
    shotword(&a) = 0x802;
    statenearest(&a);
    EXPECT_EQ(currentstate(&a) == bs_nearest, c.waits) << c.what;
    EXPECT_EQ(uint16_t(shotflags) != 0, c.waits) << c.what;
    EXPECT_EQ(shotword(&a) != 0, c.waits) << c.what;
  }
  shotflags = 0;
  shotshooter = -1;
  shotword(&a) = 0;
  // The slot goes back before the row is freed, so it does not refer to a released row.
  animslots[size_t(a.animslot)] = saved;
  animfree(row);
}

TEST_F(chaser, ThePenaltyShooterScansNobody) {
  mstate.penaltyshot = 1;
  penshotshooter() = 3;
  instate(3, bs_nearest);
  placeactor(3, 0, -900);
  placeactor(4, 0, -100);
  statenearest(&actors[3]);
  // -1 means that no scan took place. Actor 4 is only 100 from the puck against the shooter's 900
  // and would take the chase in ordinary play.
  EXPECT_EQ(aiteams.chasedistsq[0], -1);
  EXPECT_EQ(currentstate(&actors[3]), bs_nearest);
  EXPECT_EQ(currentstate(&actors[4]), bs_centerd);
  penshotshooter() = -1;
  mstate.penaltyshot = 0;
}

TEST_F(chaser, WithTheOwnGoalieHoldingAForwardWaitsInFrontOfItsNet) {
  struct row {
    int32_t actor, x;
    std::array<int32_t, 2> point;
  };
  int32_t hw = rink.halfwidth, z = rink.goalline - 576;
  // The waiting point is half-way to the side boards and 576 in front of the own goal line. Only z
  // is mirrored for the away team: actors 3 and 9, both at x -500, wait at the same negative x.
  const row rows[] = {{3, -500, {-hw / 2, -z}}, {5, 0, {hw / 2, -z}}, {9, -500, {-hw / 2, z}}, {11, 700, {hw / 2, z}}};
  for (const row &r : rows) {
    int32_t goalie = r.actor < 6 ? 0 : 6;
    instate(r.actor, bs_nearest);
    placeactor(goalie, 0, r.actor < 6 ? -4100 : 4100);
    placeactor(puckindex, 0, r.actor < 6 ? -4100 : 4100);
    givepuck(goalie);
    placeactor(r.actor, r.x, r.actor < 6 ? -2000 : 2000);
    aispies.skates.clear();
    statenearest(&actors[size_t(r.actor)]);
    EXPECT_EQ(lastorder(r.actor).point, r.point) << "actor " << r.actor;
  }
}

TEST_F(chaser, AnOffsideMarkAfterATeamMatesTouchStopsTheChase) {
  struct row {
    const char *what;
    bool offside;
    int32_t toucher;
    bool chases;
  };
  const row rows[] = {{"offside, team-mate's touch", true, 4, false},
                      {"offside, opponent's touch", true, 8, true},
                      {"no offside", false, 4, true}};
  for (const row &r : rows) {
    instate(3, bs_nearest);
    placeactor(3, 0, 500);
    placeactor(puckindex, 0, 1000);
    // Both conditions must hold to stop the chase: the pending offside and a last touch by a
    // team-mate. The order is then a placement, not the kind 7 that follows the puck.
    teamruleflags(0) = r.offside ? tf_offsidepending : 0;
    mstate.lasttoucher = int16_t(r.toucher);
    aispies.skates.clear();
    statenearest(&actors[3]);
    EXPECT_EQ(lastorder(3).kind == 7, r.chases) << r.what;
  }
  teamruleflags(0) = 0;
}

TEST_F(chaser, ThePlacementKeepsOutOfTheGoalMouth) {
  struct row {
    int32_t puckx;
    std::array<int32_t, 2> point;
  };
  // The puck at z -3000 runs 1000 toward the own net in 16 ticks; the
  // target halfway to 240 in front of the goal line lies beyond it.
  int32_t g = rink.goalline;
  // The target's x is three quarters of the puck's: 400 gives 300 and 700 gives 525. In the middle
  // the depth is pulled out to 576 before the goal line and at 300 to 288. At 525 he is wide
  // enough to keep the depth as worked out.
  const row rows[] = {{0, {0, -(g - 576)}}, {400, {300, -(g - 288)}}, {700, {525, -4016}}};
  // The pending offside with a team-mate's last touch is used here to get the placement instead of
  // the order to chase the puck.
  teamruleflags(0) = tf_offsidepending;
  mstate.lasttoucher = 4;
  for (const row &r : rows) {
    instate(3, bs_nearest);
    placeactor(3, r.puckx, -3450);
    placeactor(puckindex, r.puckx, -3000, 0, -(1000 << 12));
    aispies.skates.clear();
    statenearest(&actors[3]);
    EXPECT_EQ(lastorder(3).point, r.point) << r.puckx;
  }
  teamruleflags(0) = 0;
}

TEST_F(chaser, ThePlacementFollowsTheTeamsPlay) {
  int32_t g = rink.goalline;
  struct row {
    const char *what;
    int32_t play;
    int32_t holder;  // -1 loose, else opponent 9 carries
    int16_t kind;
    std::array<int32_t, 2> point;
    uint8_t sub;
  };
  // The puck at (500, -3000): the chase placement is (375, -3516).
  const row rows[] = {
      {"no play", 0, -1, 1, {375, -3516}, 3},
      {"play 4: beside its second actor", 4, -1, 1, {900, g - 288}, 3},
      {"play 6, loose: as built", 6, -1, 1, {375, -3516}, 3},
      // Play 8 keeps a chaser in front of the goal line from the puck: x 0.
      {"play 8, loose: as built", 8, -1, 1, {0, -3516}, 3},
      {"play 6: between the carrier and his net", 6, 9, 3, {500, -3000}, 3},
      {"play 8: beyond the goal line at the carrier's end", 8, 9, 1, {288, -(g + 96)}, 3},
  };
  teamruleflags(0) = tf_offsidepending;
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    instate(3, bs_nearest);
    placeactor(3, 450, -2950);
    placeactor(5, 900, -3000);
    placeactor(puckindex, 500, -3000);
    givepuck(r.holder);
    // The carrier is put on the puck's own spot, so the carrier and the puck give the same point
    // and the rows differ by play and possession alone.
    if (r.holder >= 0) placeactor(r.holder, 500, -3000);
    teamaiof(0).teamaiplay = uint8_t(r.play);
    teamaiof(0).playactor2 = 5;
    mstate.lasttoucher = 4;
    aispies.skates.clear();
    statenearest(&actors[3]);
    ASSERT_EQ(currentstate(&actors[3]), bs_nearest);
    movegoal o = lastorder(3);
    EXPECT_EQ(o.kind, r.kind);
    EXPECT_EQ(o.point, r.point);
    EXPECT_EQ(o.sub, r.sub);
    if (r.kind == 3) {
      EXPECT_EQ(o.target, &actors[9]);
      EXPECT_EQ(o.second, net14actor);
      EXPECT_EQ(o.point2, (std::array<int32_t, 2>{0, -g}));
    }
  }
  // Play 11: the point of the puck's line to the attack aim nearest the actor.
  teamaiof(0).teamaiplay = 11;
  instate(3, bs_nearest);
  givepuck(-1);
  aispies.skates.clear();
  statenearest(&actors[3]);
  movegoal o = lastorder(3);
  EXPECT_EQ(o.sub, 9);
  EXPECT_LT(std::abs(o.point[0] - 497), 4);
  teamruleflags(0) = 0;
}

TEST_F(chaser, ThePlacementDepthRules) {
  int32_t blue = rink.blueline;
  struct row {
    const char *what;
    int32_t holder, holderx, holderz;
    int32_t actorx, actorz;
    int32_t zin, zout;
  };
  // The limits are exact. A target at blue - 48 stays, and one unit deeper it drops to blue - 240.
  // Behind a carrier in the slot, the target of -500 is raised to the actor's own z of 1000. This
  // holds up to 336 units across and fails at 337.
  const row rows[] = {
      {"short of the line", -1, 0, 0, 0, 0, blue - 48, blue - 48},
      {"past B - 48", -1, 0, 0, 0, 0, blue - 47, blue - 240},
      {"behind a carrier in the slot", 4, 0, 2400, 300, 1000, -500, 1000},
      {"behind him and deep: back before the line", 4, 0, 3000, -336, 2000, -500, blue - 240},
      {"too far across", 4, 0, 2400, 337, 1000, -500, -500},
      {"carrier outside the slot", 4, 1000, 2400, 800, 1000, -500, -500},
      {"ahead of the carrier", 4, 0, 2400, 0, 2500, -500, -500},
  };
  for (const row &r : rows) {
    givepuck(r.holder);
    if (r.holder >= 0) placeactor(r.holder, r.holderx, r.holderz);
    placeactor(3, r.actorx, r.actorz);
    int32_t z = r.zin;
    // The depth is both input and output: the function changes z in place and leaves it alone when
    // no rule applies.
    placementdepth(&actors[3], &z);
    EXPECT_EQ(z, r.zout) << r.what;
  }
}

TEST_F(chaser, ATeamMatesClearingShotSendsTheChaserWide) {
  struct row {
    int32_t puckx, puckvx;
    int32_t actorx;
    int32_t x;  // 0: the target stays
  };
  int32_t hw = rink.halfwidth;
  // The side follows the puck's x velocity, even against its position: a puck at -500 moving right
  // gives the right side. At rest its x decides, and exactly 0 goes left. An actor at hw - 144 is
  // close enough to the boards to keep his target, and one unit nearer the middle he is not.
  const row rows[] = {{-500, 1 << 16, 0, hw - 96},  {500, -(1 << 16), 0, -(hw - 96)}, {300, 0, 0, hw - 96},
                      {0, 0, 0, -(hw - 96)},        {0, 0, hw - 145, -(hw - 96)},     {0, 0, hw - 144, 0}};
  shotphase = sp_clearance;
  shotshooter = 4;
  mstate.lasttoucher = 4;
  for (const row &r : rows) {
    placeactor(puckindex, r.puckx, 0, r.puckvx, 0);
    placeactor(3, r.actorx, -700);
    movegoal order;
    // A point that no rule would produce, so an untouched order can be told from one that was
    // rewritten.
    order.point = {11, 22};
    placementlimits(&actors[3], &order);
    if (r.x == 0) {
      EXPECT_EQ(order.point, (std::array<int32_t, 2>{11, 22}));
    } else {
      EXPECT_EQ(order.point, (std::array<int32_t, 2>{r.x, -700})) << r.puckx << " " << r.puckvx;
    }
  }
  // An opponent's touch leaves the target.
  mstate.lasttoucher = 8;
  movegoal order;
  order.point = {11, 22};
  placementlimits(&actors[3], &order);
  EXPECT_EQ(order.point, (std::array<int32_t, 2>{11, 22}));
}

TEST_F(chaser, TheOpposingGoaliesPuckKeepsTheTargetBetweenTheBlueLines) {
  int32_t blue = rink.blueline;
  givepuck(6);
  placeactor(6, 0, 4100);
  placeactor(puckindex, 0, 4100);
  // Only the depth is limited: -3000 and 3000 are brought to the nearer blue line, and 100 already
  // lies between them and stays.
  for (int32_t z : {-3000, 3000, 100}) {
    movegoal order;
    order.point = {900, z};
    placementlimits(&actors[3], &order);
    EXPECT_EQ(order.point[1], z < -blue ? -blue : z > blue ? blue : z);
  }
}

// ---- the chase allowance ---------------------------------------------------------

TEST_F(chaser, TheAllowanceIsDrawnAtTheCommitment) {
  scripted();
  // The draws: the defender's gate n, the range W, W halved.
  enum : int32_t { gate = -1, range = -2, halved = -3 };
  struct row {
    const char *what;
    int32_t actor, x, z;
    int32_t deeper;  // a team-mate deeper than the actor, -1 none
    bool icing;
    std::vector<std::pair<int32_t, int32_t>> draws;
    int32_t allowance;
  };
  // An answer of 0 is a hit and gives 300; a miss leaves the base of 10. A pending icing gives
  // 1000 without a draw. A defender at the puck with a team-mate behind him must pass the gate
  // first and then hit in half the range.
  const row rows[] = {
      {"icing pending", 1, 10, 0, -1, true, {}, 1000},
      {"far: the draw hits", 3, 0, -1500, -1, false, {{range, 0}}, 300},
      {"far: the draw misses", 3, 0, -1500, -1, false, {{range, 1}}, 10},
      {"a defender far from the puck draws", 1, 0, -1500, -1, false, {{range, 0}}, 300},
      {"at the puck, the rearmost defender", 1, 10, 0, -1, false, {}, 10},
      {"at the puck, a deeper team-mate: no draw", 1, 10, 0, 2, false, {{gate, 1}}, 10},
      {"at the puck, a deeper team-mate: the halved draw", 1, 10, 0, 2, false, {{gate, 0}, {halved, 0}}, 300},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    for (int32_t i = 1; i < 6; i++) {
      instate(i, positionstate(i));
      // The team-mates wait at z 2000, too far away to take over the chase and not deeper than the
      // actor, so a row gets a deeper man only where it asks for one.
      placeactor(i, -1500 + 600 * i, 2000);
    }
    actor &a = actors[size_t(r.actor)];
    instate(r.actor, bs_nearest);
    placeactor(r.actor, r.x, r.z);
    // He is deeper than the actor at z 0 but 2000 units across, so he counts as cover without
    // being nearer the puck.
    if (r.deeper >= 0) placeactor(r.deeper, 2000, -200);
    placeactor(puckindex, 0, 0);
    icingstate() = r.icing ? ic_possible : 0;
    // The chaser as the last man with the net open: its check decision
    // draws nothing.
    aim.lastman = {int16_t(r.actor), -1};
    aim.shotopen = 1;
    aiof(&a).decisiontimer = 0;
    int32_t w = 20 - getrating(&a, 12);
    int32_t n = (34 - getrating(&a, 10) - getrating(&a, 12) + getrating(&a, 3)) / 2;
    for (auto [what, answer] : r.draws)
      aispies.rands.push_back({what == gate ? n : what == range ? w : w >> 1, answer});
    statenearest(&a);
    EXPECT_TRUE(aispies.rands.empty());
    // If the check above fails, left-over answers would be used up by the next row and hide which
    // row was wrong.
    aispies.rands.clear();
    EXPECT_EQ(aiof(&a).actiontime, r.allowance);
    EXPECT_EQ(currentstate(&a), bs_nearest);
  }
  icingstate() = 0;
}

TEST_F(chaser, TheAllowanceRestartsEveryTickSoTheChaserNeverGivesUp) {
  instate(3, bs_nearest);
  givepuck(9);
  placeactor(9, 0, 0);
  placeactor(puckindex, 0, 0);
  placeactor(3, 0, -300);
  for (int32_t tick = 0; tick < 50; tick++) {
    aispies.skates.clear();
    statenearest(&actors[3]);
    ASSERT_EQ(currentstate(&actors[3]), bs_nearest);
    EXPECT_EQ(lastorder(3).kind, 7) << "tick " << tick;
    // The allowance is set anew on each call, so it reads 9 after every one of the 50. If it were
    // counted down from call to call, it would run out long before the end and he would drop the
    // chase.
    EXPECT_EQ(aiof(&actors[3]).actiontime, 9);
  }
}

// ---- the support of a team-mate carrier ----------------------------------------

struct carriersupport : chaser {
  void SetUp() override {
    chaser::SetUp();
    // One opponent on the ice besides the goalie.
    for (int32_t i = 8; i < 12; i++) actors[size_t(i)].active = 0;
    teamaiof(0).aiflags = tf_freeplay;
    instate(4, bs_puckc);
    givepuck(4);
    placeactor(4, 0, 0);
    placeactor(puckindex, 0, 0);
    instate(3, bs_nearest);
    placeactor(3, -1000, -1000);
  }
};

TEST_F(carriersupport, TheTargetFollowsTheCarriersSurroundings) {
  struct row {
    const char *what;
    int32_t carrierz;
    int32_t oppx, oppz;
    int32_t actordist, oppdist;  // puck distances
    uint8_t carrierstate;
    int16_t kind;
    std::array<int32_t, 2> point;  // for kind 1
  };
  int32_t g = rink.goalline;
  // In the crowded row the opponent is 141 away, so the actor moves 480 from his own (-1000,
  // -1000) straight up the ice to z -520. In the last row the lead of 960 runs diagonally from the
  // carrier, and 960 x 0.7071 cut to a whole number gives 678 on both axes.
  const row rows[] = {
      {"the carrier at the net", g - 400, 500, 0, 1000, 500, bs_puckc, 1, {0, g}},
      {"crowded: 480 into the empty octant", 0, 100, 100, 1000, 141, bs_puckc, 1, {-1000, -520}},
      {"nearer the puck than the opponent", 0, 0, 600, 100, 600, bs_puckc, 6, {}},
      {"the carrier breaks away", 0, 0, 600, 1000, 600, bs_breakaway, 6, {}},
      {"960 ahead through the emptiest front octant", 0, 0, 600, 1000, 600, bs_puckc, 1, {678, 678}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    instate(3, bs_nearest);
    instate(4, r.carrierstate);
    placeactor(4, 0, r.carrierz);
    placeactor(puckindex, 0, r.carrierz);
    placeactor(7, r.oppx, r.carrierz + r.oppz);
    // The choice compares the stored puck distances, so they are set by hand and need not match
    // where the actors stand.
    actors[3].puckdist = r.actordist;
    actors[7].puckdist = r.oppdist;
    // The carrier's octant scan is kept between calls. Setting it back to 0 makes the next call
    // count the opponent where this row puts him.
    aiof(&actors[4]).scanned = 0;
    aispies.skates.clear();
    supportcarrier(&actors[3]);
    movegoal o = lastorder(3);
    EXPECT_EQ(o.kind, r.kind);
    // Kind 6 is the covering order: it ties the actor to the opponent and the puck and has him
    // face the opponent, so no fixed point is checked.
    if (r.kind == 6) {
      EXPECT_EQ(o.target, &actors[7]);
      EXPECT_EQ(o.second, puckactor);
      EXPECT_EQ(o.faceactor, &actors[7]);
      EXPECT_EQ(o.sub, 7);
    } else {
      EXPECT_EQ(o.point, r.point);
    }
  }
}

TEST_F(carriersupport, TheSlotCutFillsTheOrderInTheAttackedZoneAndInPlayThree) {
  struct row {
    const char *what;
    bool carrieroffensive, actoroffensive;
    int32_t play;
  };
  // Opponent 7 beside the carrier; the actor farther from the puck than it.
  const row rows[] = {{"the carrier in the attacked zone", true, false, 0},
                      {"the actor in the attacked zone", false, true, 0},
                      {"play 3", false, false, 3}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    placeactor(7, 0, 600);
    // The actor must be farther from the puck than the opponent's 600. If he were nearer, the
    // covering order would come first and the slot cut would not be reached.
    actors[3].puckdist = 1000;
    actors[7].puckdist = 600;
    actors[4].zoneflags = r.carrieroffensive ? zf_offensive : 0;
    actors[3].zoneflags = r.actoroffensive ? zf_offensive : 0;
    teamaiof(0).teamaiplay = uint8_t(r.play);
    aiof(&actors[4]).scanned = 0;
    aispies.skates.clear();
    supportcarrier(&actors[3]);
    movegoal o = lastorder(3);
    EXPECT_EQ(o.kind, 1);
    EXPECT_EQ(o.sub, 4);  // the slot cut's mode
  }
}

TEST_F(carriersupport, NobodyToCoverLeavesThePositionalPlacement) {
  // With opponent 7 off the ice the other team has no active skater left, only its goalie, so
  // there is nobody for a covering order to name.
  actors[7].active = 0;
  aispies.skates.clear();
  supportcarrier(&actors[3]);
  // The forward's offensive spot: a movement, nothing to follow.
  movegoal o = lastorder(3);
  EXPECT_EQ(o.kind, 1);
  EXPECT_EQ(o.target, nullptr);
}

}  // namespace
