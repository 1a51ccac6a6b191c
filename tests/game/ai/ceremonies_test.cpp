// Ceremonies: the conceding goalie's reaction, the celebration's centre and
// spots, the skaters after a whistle with the crease scrum, and the cup.
#include <gtest/gtest.h>

#include <cstdint>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/goalie.h"
#include "ai/requests.h"
#include "ai/setpieces.h"
#include "aiscene.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/staterng.h"

namespace {

struct ceremonies : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    for (actor &a : actors) a.figure = -1;
    aispies.skateforward = false;
  }
  void TearDown() override {
    // The tests set the switched-ends bit and the cup ceremony's bit in this shared word, so it is
    // cleared for whatever runs next.
    mstate.playflags = {};
    aiscenetest::TearDown();
  }
};

TEST_F(ceremonies, TheConcedingGoaliesReactionByScoreAndPeriod) {
  struct row {
    int32_t own, opp, period;
    int32_t draw;  // gamerand (100)
    bool reacts;
  } rows[] = {
      // Exactly one goal of his own past the first period: 25 + 25 x period.
      {1, 3, 2, 75, true}, {1, 3, 2, 76, false}, {1, 3, 1, 50, true}, {1, 3, 1, 51, false},
      // Otherwise by the gap d = |own + 1 - opp|: 25 + 25 x (4 - d) below 4.
      {2, 3, 0, 99, true}, {0, 4, 0, 50, true}, {0, 4, 0, 51, false}, {5, 1, 0, 25, true}, {5, 1, 0, 26, false},
      {1, 0, 0, 75, true}, {1, 0, 0, 76, false},
  };
  for (const row &r : rows) {
    clearaistate();
    actor &g = actors[0];
    teams[0].goals = int16_t(r.own);
    teams[1].goals = int16_t(r.opp);
    mstate.period = int16_t(r.period);
    scriptrand({{100, r.draw}});
    // The second draw picks one of seven rows and is made only by a goalie who reacts. Scripting
    // it for the others would leave it in the queue and fail the check for an empty one.
    if (r.reacts) scriptrand({{7, 2}});
    goalcelebration(&g);
    EXPECT_EQ(aim.reactionrow[0], r.reacts ? playergoalrows[2] : 0)
        << r.own << "-" << r.opp << " period " << r.period << " draw " << r.draw;
    EXPECT_TRUE(aispies.rands.empty());
  }
  // In his net he takes a goalie row; the away goalie's end is the +z one.
  clearaistate();
  teams[0].goals = 0;
  teams[1].goals = 0;
  mstate.period = 0;
  aim.goalieflags[1] = gf_innet;
  scriptrand({{100, 0}, {4, 3}});
  goalcelebration(&actors[6]);
  EXPECT_EQ(aim.reactionrow[1], goaliegoalrows[3]);
}

TEST_F(ceremonies, TheCelebrationCentreAndSpots) {
  // The end of a game: no scorer, the centre in front of the winners' end.
  aim.celebrationscorer = 4;
  placecelebration(3);
  EXPECT_EQ(aim.celebrationscorer, -1);
  const int32_t g = rink.goalline;
  // The winners' own end counts, and switching ends flips it: a home win gives 480 - g before the
  // switch and g - 480 after it.
  struct row {
    int32_t home, away;
    bool switched;
    int32_t z;
  } rows[] = {{3, 1, false, 480 - g}, {3, 1, true, g - 480}, {1, 3, false, g - 480}, {1, 3, true, 480 - g}};
  for (const row &r : rows) {
    teams[0].goals = int16_t(r.home);
    teams[1].goals = int16_t(r.away);
    mstate.playflags[0] = r.switched ? pf_endsswitched : 0;
    placecelebration(3);
    EXPECT_EQ(aim.celebrationcentre[1], r.z) << r.home << "-" << r.away << " switched " << r.switched;
    EXPECT_EQ(aim.celebrationlimit, 0);
  }
  // The spots: +-240 round the centre by team index, partners paired.
  aim.celebrationcentre = {100, 200};
  struct spot {
    int32_t actor, x, z, partner;
  } spots[] = {{0, 100, 200, 0}, {1, 100, 440, 3}, {2, 340, 200, 4}, {3, 100, -40, 1},
               {4, -140, 200, 2}, {5, 100, 200, 5}, {8, 340, 200, 10}};
  // Actor 8 is index 2 of the away team, so he gets the same spot as actor 2, and his partner is 4
  // + 6 = 10. Indices 0 and 5 stand on the centre and are their own partners.
  for (const spot &s : spots) {
    actor *partner = nullptr;
    int32_t x, z;
    celebrationspot(&actors[size_t(s.actor)], &partner, &x, &z);
    EXPECT_EQ(x, s.x) << s.actor;
    EXPECT_EQ(z, s.z) << s.actor;
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->index, s.partner) << s.actor;
  }
}

TEST_F(ceremonies, CelebrationRowsDrawFromAllButTheLast) {
  scriptrand({{6, 5}});
  EXPECT_EQ(celebrationrow(0), 3847);
  scriptrand({{4, 0}});
  EXPECT_EQ(celebrationrow(1), 3840);
  actor &a = actors[2];
  airequest order{};
  order.kind = 1;
  scriptrand({{4, 3}});
  EXPECT_EQ(celebrate(&a, &order), 0);
  // Steer status 99 marks a running celebration; the next test reads it to tell celebrating from
  // skating.
  EXPECT_EQ(loadsteer(&a).status, 99);
}

TEST_F(ceremonies, ATeamMateSkatesToHisSpotThenCelebrates) {
  aim.celebrationscorer = 3;
  aim.celebrationcentre = {0, 1000};
  actor &m = actors[1];  // spot (0, 1240)
  setstate(&m, bs_score);
  placeactor(1, 500, 500);
  scriptrand({{70, 0}});
  statescore(&m);
  ASSERT_EQ(aispies.skates.size(), 1u);
  EXPECT_EQ(aispies.skates[0].order.point[0], 0);
  EXPECT_EQ(aispies.skates[0].order.point[1], 1240);
  // Inside the 96 square but still fast: he keeps skating.
  placeactor(1, 90, 1200);
  m.speed = 12.0f;
  statescore(&m);
  // The first order still stands, so no second one is sent. He is 90 and 40 units off his spot,
  // and it is his speed of 12 alone that holds the celebration back.
  EXPECT_EQ(aispies.skates.size(), 1u);
  EXPECT_NE(loadsteer(&m).status, 99);
  // Slow: he celebrates.
  m.speed = 4.0f;
  scriptrand({{4, 1}});
  statescore(&m);
  EXPECT_EQ(loadsteer(&m).status, 99);
}

TEST_F(ceremonies, AfterAWhistleSkatersCoastToTheGridTowardCentre) {
  // Both coordinates are cut toward zero to a multiple of 800: 1700 becomes 1600, -2500 becomes
  // -2400 and 799 becomes 0, while 800 and 4000 stay as they are.
  struct row {
    int32_t x, z, gx, gz;
  } rows[] = {{1700, 2500, 1600, 2400}, {-1700, -2500, -1600, -2400}, {799, -799, 0, 0}, {800, 4000, 800, 4000}};
  for (const row &r : rows) {
    aispies.skates.clear();
    aim.scrumpoint = {0, 0};
    actor &a = actors[2];
    placeactor(2, r.x, r.z);
    setstate(&a, bs_whistle);
    statewhistle(&a);
    ASSERT_EQ(aispies.skates.size(), 1u) << r.x;
    EXPECT_EQ(aispies.skates[0].order.point[0], r.gx) << r.x;
    EXPECT_EQ(aispies.skates[0].order.point[1], r.gz) << r.z;
    EXPECT_EQ(aispies.skates[0].order.speedclass, 1);
  }
}

TEST_F(ceremonies, TheScrumDrawsStrongSkatersAndTheStrongestShove) {
  aim.scrumpoint = {0, 4000};
  struct row {
    uint8_t rating;  // attribute 10
    bool toscrum, shoves;
  } rows[] = {{28, false, false}, {32, true, false}, {48, true, true}};
  for (const row &r : rows) {
    aispies.skates.clear();
    aispies.checks.clear();
    actor &a = actors[2];
    a.attr[10] = r.rating;
    placeactor(2, 200, 3700);
    setstate(&a, bs_whistle);
    statewhistle(&a);
    const int32_t rating = getrating(&a, 10);
    // Every skater first gets the coasting order. One drawn to the scrum gets a second on top of
    // it, at speed class 2, so the scrum order is at index 1.
    EXPECT_EQ(aispies.skates.size(), r.toscrum ? 2u : 1u) << rating;
    if (r.toscrum) {
      EXPECT_EQ(aispies.skates[1].order.point[1], 4000);
      EXPECT_EQ(aispies.skates[1].order.speedclass, 2);
    }
    ASSERT_EQ(aispies.checks.size(), r.shoves ? 1u : 0u) << rating;
    if (r.shoves) {
      EXPECT_EQ(aispies.checks[0].code, 4);
    }
  }
  // Far from the scrum nobody shoves.
  aispies.checks.clear();
  // Attribute 10 still has the 48 of the last row, which was enough to shove near the scrum, so it
  // is the distance that stops him here.
  placeactor(2, 2000, 0);
  setstate(&actors[2], bs_whistle);
  statewhistle(&actors[2]);
  EXPECT_TRUE(aispies.checks.empty());
}

TEST_F(ceremonies, TheCupBearerGoesRoundTheWaypointsAndWraps) {
  actor &b = actors[0];
  setstate(&b, bs_cupbearer);
  statecupbearer(&b);  // entry
  // The entry call can leave him locked in an animation, and a locked bearer would not move on to
  // the next waypoint.
  b.flags &= uint8_t(~af_animlocked);
  aim.cupwaypoint = 13;
  int32_t x, z;
  cupwaypoint(13, &x, &z);
  // Waypoints run from 0 to 13. Standing 100 units off the last one counts as having reached it,
  // so the index wraps to 0 instead of going to 14.
  placeactor(0, x + 100, z);
  aispies.skates.clear();
  statecupbearer(&b);
  EXPECT_EQ(aim.cupwaypoint, 0);
  cupwaypoint(0, &x, &z);
  ASSERT_EQ(aispies.skates.size(), 1u);
  EXPECT_EQ(aispies.skates[0].order.point[0], x);
  EXPECT_EQ(aispies.skates[0].order.point[1], z);
  // The cup follows the bearer.
  EXPECT_EQ(puckactor->fx, b.fx);
  // The cup is the puck actor moved along with the bearer. It is not held, so nothing that asks
  // for a puck carrier finds one.
  EXPECT_EQ(puckactor->holder, -1);
  // Every waypoint lies inside the boards.
  for (int32_t k = 0; k < 14; k++) {
    cupwaypoint(k, &x, &z);
    EXPECT_LT(std::abs(x), rink.halfwidth);
    EXPECT_LT(std::abs(z), rink.halflength);
  }
}

TEST_F(ceremonies, AFollowersTurnIsAFractionOfHisTurnAngle) {
  // The step is 1/64 of the angle, cut toward zero and limited to 182 either way: 640 gives 10, 63
  // gives 0, and 20000 would give 312 but stops at 182.
  struct row {
    int32_t angle, step;
  } rows[] = {{640, 10}, {-640, -10}, {20000, 182}, {-20000, -182}, {63, 0}, {-63, 0}};
  for (const row &r : rows) {
    actor &f = actors[5];
    f.flags &= uint8_t(~af_animlocked);
    setstate(&f, bs_cupfollow);
    f.flags &= uint8_t(~af_justentered);
    actormotion(&f).headingerror = int16_t(r.angle);
    scriptrand({{20, 1}, {20, 10}, {20, 10}});
    statecupfollow(&f);
    EXPECT_EQ(actormotion(&f).turnstep, r.step) << r.angle;
    EXPECT_TRUE(animlocked(&f));
  }
}

TEST_F(ceremonies, TheCupCeremonyKeepsTheRefereeOffTheRink) {
  startcupceremony();
  EXPECT_EQ(currentstate(puckactor), bs_pcupcontrol);
  statepcupcontrol(puckactor);
  EXPECT_NE(mstate.playflags[0] & 0x80, 0);
  EXPECT_EQ(refereeactor->index, refindex);
  // Twice the half width from the centre is well outside the boards, and position -1 leaves him
  // without a place in the lineup.
  EXPECT_EQ(refereeactor->fx, -2.0f * float(rink.halfwidth));
  EXPECT_EQ(refereeactor->position, -1);
  EXPECT_EQ(currentstate(&actors[0]), bs_cupbearer);
  for (int32_t i = 1; i < playercount; i++) EXPECT_EQ(currentstate(&actors[size_t(i)]), bs_cupfollow) << i;
  EXPECT_EQ(aiof(puckactor).actiontime, 10000);
}

}  // namespace
