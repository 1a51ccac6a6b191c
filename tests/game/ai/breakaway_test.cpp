// The breakaway: the test, the announcement and the plans against the goalie.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/breakaway.h"
#include "ai/shots.h"
#include "ai/skaters.h"
#include "ai/systems.h"
#include "aiscene.h"
#include "engine/gamedata.h"
#include "engine/rules.h"
#include "engine/shoot.h"
#include "engine/staterng.h"

namespace {

struct breakaway : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    clearshotstate();
    gdput32(gd_options, 2u << 14);
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    aim.aiticks = 1;
    aim.lastman = {-1, -1};
    aim.breakawayplan = 0;
    for (int32_t i = 0; i < playercount; i++) {
      actors[size_t(i)].ring[0] = uint8_t(positionstate(i % 6));
      actors[size_t(i)].ringtop = 0;
      actors[size_t(i)].attr.fill(40);
      placeactor(i, i < 6 ? -1900 : 1900, -2000 + 600 * (i % 6));
    }
    placeactor(0, 0, -rink.goalline);
    placeactor(6, 0, rink.goalline);
    teamaiof(1).netopening = 20;  // a well covered net
    for (teamai &t : aiteams.team) t.currentsystem = sys_none;
  }
  void TearDown() override {
    clearshotstate();
    setbreakawayword(0);
    aim.breakawayplan = 0;
    aiscenetest::TearDown();
  }
  actor &carry(int32_t x, int32_t z) {
    actor &a = placeactor(4, x, z);
    placeactor(puckindex, x, z);
    givepuck(4);
    pushstate(&a, bs_breakaway);
    return a;
  }
};

TEST_F(breakaway, WhoHasABreakaway) {
  int32_t b = rink.blueline, g = rink.goalline;
  struct row {
    const char *what;
    int32_t z, lastz;
    int32_t lastposition;  // -1: no last man
    int32_t want;
  };
  const std::vector<row> rows = {
      {"289 beyond the last man", b + 600, b + 311, 1, 1},
      {"288 beyond the last man", b + 600, b + 312, 1, 0},
      {"deep in the zone: only without a last man", b + (g - b) / 2 + 10, b, 1, 0},
      {"deep in the zone, the last man the goalie", b + (g - b) / 2 + 10, b, 0, 1},
      {"no last man", 0, 0, -1, 1},
  };
  for (const row &r : rows) {
    actor &a = placeactor(4, 0, r.z);
    placeactor(puckindex, 0, r.z);
    if (r.lastposition < 0) {
      aim.lastman[1] = -1;
    } else {
      actor &l = placeactor(8, 0, r.lastz);
      l.homeposition = int16_t(r.lastposition);
      aim.lastman[1] = 8;
    }
    EXPECT_EQ(isbreakaway(&a), r.want) << r.what;
    actors[8].homeposition = 2;
  }
}

TEST_F(breakaway, TheAnnouncement) {
  aim.lastman[1] = -1;
  placeactor(4, 0, 2000);
  givepuck(4);
  EXPECT_EQ(checkbreakaway(), 1);
  EXPECT_EQ(breakawayword(), 1);
  // Loose puck, dead play, a penalty shot: cleared.
  givepuck(-1);
  EXPECT_EQ(checkbreakaway(), 0);
  givepuck(4);
  mstate.playflags[0] |= pf_stopped;
  EXPECT_EQ(checkbreakaway(), 0);
  mstate.playflags[0] &= uint8_t(~pf_stopped);
  mstate.penaltyshot = 1;
  EXPECT_EQ(checkbreakaway(), 0);
  mstate.penaltyshot = 0;
}

TEST_F(breakaway, ThePlanDraws) {
  struct row {
    int32_t draw;
    int32_t rating4attr;
    int16_t plan;
    int32_t triggerrange, trigger;
  };
  const row rows[] = {
      {0, 40, 10, 5, 1200}, {29, 40, 10, 5, 1200}, {30, 40, 20, 10, 720}, {59, 40, 20, 10, 720},
      {60, 40, 30, 10, 960}, {79, 40, 30, 10, 960}, {80, 36, 40, 20, 1200}, {89, 36, 40, 20, 1200},
      {80, 35, 10, 5, 1200}, {90, 40, 50, 5, 240},  {99, 40, 50, 5, 240},
  };
  for (const row &r : rows) {
    SetUp();
    actor &a = carry(0, 1500);
    a.attr[4] = uint8_t(r.rating4attr);
    scriptrand({{100, r.draw}, {r.triggerrange, 3}});
    statebreakaway(&a);
    EXPECT_EQ(aim.breakawayplan, r.plan) << r.draw << " " << r.rating4attr;
    EXPECT_EQ(aim.breakawaytrigger, r.trigger + 3) << r.draw;
    TearDown();
  }
  SetUp();
}

TEST_F(breakaway, AnEmptyNetIsPlanFortyOne) {
  teams[1].goalieslot = -1;
  actor &a = carry(0, 1500);
  scriptrand({{20, 0}});
  statebreakaway(&a);
  EXPECT_EQ(aim.breakawayplan, 41);
  EXPECT_EQ(currentstate(&a), bs_breakaway);
  // On reaching the trigger distance the carrier shoots.
  a.flags &= uint8_t(~af_justentered);
  placeactor(4, 0, rink.goalline - 1199);
  placeactor(puckindex, 0, rink.goalline - 1199);
  statebreakaway(&a);
  EXPECT_EQ(currentstate(&a), bs_shoot);
}

TEST_F(breakaway, PastTheGoalieWithThePoorlyCoveredNetItShootsAtOnce) {
  // The opening is how open the net is: 100 empty, 0 covered.
  struct row {
    int32_t opening;
    bool shoots;
  };
  for (const row &r : {row{100, true}, row{51, true}, row{50, false}, row{0, false}}) {
    SetUp();
    setbreakawayword(0);
    actor &a = carry(600, rink.goalline - 300);
    placeactor(6, 0, rink.goalline - 400);
    teamaiof(1).netopening = r.opening;
    scriptrand({{100, 0}, {5, 0}});
    statebreakaway(&a);
    EXPECT_EQ(currentstate(&a), r.shoots ? bs_shoot : bs_breakaway) << r.opening;
    EXPECT_EQ(breakawayword(), r.shoots ? 1 : 0) << r.opening;
  }
}

TEST_F(breakaway, TheDekeCutsBackAndShoots) {
  actor &a = carry(0, 1500);
  scriptrand({{100, 0}, {5, 0}});
  statebreakaway(&a);
  ASSERT_EQ(aim.breakawayplan, 10);
  // Within the trigger distance of the goalie: the cut to the side.
  placeactor(4, 0, rink.goalline - 1100);
  statebreakaway(&a);
  EXPECT_EQ(aim.breakawayplan, 11);
  EXPECT_EQ(aim.breakawayoffset, -960);
  for (int32_t i = 0; i < 8; i++) statebreakaway(&a);
  EXPECT_EQ(aim.breakawayplan, 12);
  EXPECT_EQ(aim.breakawayoffset, 960);
  for (int32_t i = 0; i < 11; i++) statebreakaway(&a);
  EXPECT_EQ(currentstate(&a), bs_breakaway);
  statebreakaway(&a);
  EXPECT_EQ(currentstate(&a), bs_shoot);
}

// Plan 20 remembers where the goalie stood once the carrier came within the
// trigger distance, and shoots when he has moved more than 96 toward the
// carrier's side; a goalie who stays or moves the other way gets no shot.
TEST_F(breakaway, WaitingForTheGoalieShootsOnceHeCommits) {
  struct row {
    int32_t carrierx, goaliex;
    bool shoots;
  };
  const row rows[] = {
      {60, 0, false}, {60, 96, false}, {60, 97, true}, {60, -300, false},
      {-60, -96, false}, {-60, -97, true}, {-60, 300, false},
  };
  for (const row &r : rows) {
    SetUp();
    actor &a = carry(r.carrierx, 1500);
    scriptrand({{100, 30}, {10, 4}});
    statebreakaway(&a);
    ASSERT_EQ(aim.breakawayplan, 20);
    ASSERT_EQ(aim.breakawaytrigger, 724);
    // The goalie out at G - 400: the carrier 1,000 from him is not yet near.
    placeactor(6, 0, rink.goalline - 400);
    placeactor(4, r.carrierx, rink.goalline - 1400);
    statebreakaway(&a);
    EXPECT_EQ(aim.breakawayplan, 20);
    // Within 724 of him: his x is remembered.
    placeactor(4, r.carrierx, rink.goalline - 1100);
    statebreakaway(&a);
    EXPECT_EQ(aim.breakawayplan, 21);
    EXPECT_EQ(aim.breakawaygoaliex, 0);
    placeactor(6, r.goaliex, rink.goalline - 400);
    statebreakaway(&a);
    EXPECT_EQ(currentstate(&a), r.shoots ? bs_shoot : bs_breakaway) << r.carrierx << " " << r.goaliex;
    TearDown();
  }
  SetUp();
}

// A goalie who never commits still faces a shot: the waiting carrier, coming
// straight at a goalie who stands out of his net, shoots once it is within 240
// of him (it used to skate on into him and lose the puck without a shot, so
// that a shootout attempt on this plan never scored).
TEST_F(breakaway, AGoalieWhoHoldsHisGroundStillFacesTheShot) {
  int32_t zk = rink.goalline - 248;  // where a goalie stands against an attempt
  struct row {
    int32_t z;
    bool shoots;
  };
  for (const row &r : {row{zk - 700, false}, row{zk - 240, false}, row{zk - 239, true}, row{zk - 100, true}}) {
    SetUp();
    actor &a = carry(0, 1500);
    scriptrand({{100, 30}, {10, 4}});
    statebreakaway(&a);
    ASSERT_EQ(aim.breakawayplan, 20);
    placeactor(6, 0, zk);
    placeactor(4, 0, zk - 720);
    statebreakaway(&a);
    ASSERT_EQ(aim.breakawayplan, 21);
    placeactor(4, 0, r.z);
    statebreakaway(&a);
    EXPECT_EQ(currentstate(&a), r.shoots ? bs_shoot : bs_breakaway) << r.z;
    TearDown();
  }
  SetUp();
}

// Plan 50 turns toward the goalie 480 beyond its trigger distance and shoots
// at the trigger distance.
TEST_F(breakaway, FacingTheGoalieShootsAtTheTriggerDistance) {
  actor &a = carry(0, 1500);
  scriptrand({{100, 90}, {5, 2}});
  statebreakaway(&a);
  ASSERT_EQ(aim.breakawayplan, 50);
  EXPECT_EQ(aim.breakawayoffset, 240 * (a.attr[13] != 0 ? 1 : -1));
  placeactor(6, 0, rink.goalline - 400);
  int32_t zk = rink.goalline - 400;
  placeactor(4, 240, zk - 723);
  statebreakaway(&a);
  EXPECT_EQ(aim.breakawayplan, 50);
  placeactor(4, 240, zk - 721);
  statebreakaway(&a);
  EXPECT_EQ(aim.breakawayplan, 51);
  placeactor(4, 240, zk - 243);
  statebreakaway(&a);
  EXPECT_EQ(currentstate(&a), bs_breakaway);
  placeactor(4, 240, zk - 241);
  statebreakaway(&a);
  EXPECT_EQ(currentstate(&a), bs_shoot);
}

// The plan lives as long as its breakaway: a shot on the move leaves plan
// 41, and the next breakaway (the next shootout attempt) against a goalie
// still draws its own plan instead of skating in to shoot from afar.
TEST_F(breakaway, EachBreakawayDrawsItsOwnPlan) {
  actor &a = carry(0, 1500);
  aim.breakawayplan = 41;
  scriptrand({{20, 0}});
  statebreakaway(&a);
  EXPECT_EQ(aim.breakawayplan, 41);  // still the carrier's breakaway
  givepuck(-1);
  statebreakaway(&a);
  EXPECT_EQ(aim.breakawayplan, 0);
  actor &b = carry(0, 1500);
  scriptrand({{100, 0}, {5, 0}});
  statebreakaway(&b);
  EXPECT_EQ(aim.breakawayplan, 10);
}

TEST_F(breakaway, TheStateEnds) {
  actor &a = carry(0, 1500);
  givepuck(-1);
  statebreakaway(&a);
  EXPECT_EQ(currentstate(&a), positionstate(4));
  actor &b = carry(0, 1500);
  b.flags |= af_hold;
  statebreakaway(&b);
  EXPECT_EQ(currentstate(&b), positionstate(4));
  b.flags &= uint8_t(~af_hold);
}

}  // namespace
