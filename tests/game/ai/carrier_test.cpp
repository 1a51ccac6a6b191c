// The puck carrier's state, the drive to the net, the slot cut and the
// line-change test.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/carrier.h"
#include "ai/positions.h"
#include "ai/shots.h"
#include "ai/skaters.h"
#include "ai/systems.h"
#include "aiscene.h"
#include "aiscenesystems.h"
#include "engine/gamedata.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/rules.h"
#include "engine/shoot.h"
#include "engine/staterng.h"

namespace {

// Puts both teams in their positional states on a rink with play running, so each test changes
// only what it is about. Skaters are spread by lineup slot, i % 6: slot 1 stands at x -1200 and
// slot 5 at 2000, home at z -3000 and away at 3000.
struct carrier : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    clearshotstate();
    gdput32(gd_options, 2u << 14);
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    mstate.secondsleft = 200;
    aim.aiticks = 1;
    aim.mostadvanced = {-1, -1};
    aim.lastman = {-1, -1};
    for (int32_t i = 0; i < playercount; i++) {
      actors[size_t(i)].ring[0] = uint8_t(positionstate(i % 6));
      actors[size_t(i)].ringtop = 0;
      actors[size_t(i)].attr.fill(40);
      placeactor(i, -2000 + 800 * (i % 6), i < 6 ? -3000 : 3000);
    }
    // The loop has placed the goalies in line with their skaters, so they are moved to their goal
    // lines afterwards.
    placeactor(0, 0, -rink.goalline);
    placeactor(6, 0, rink.goalline);
    for (teamai &t : aiteams.team) t.currentsystem = sys_none;
  }
  void TearDown() override {
    clearshotstate();
    aiscenetest::TearDown();
  }
  // The home carrier 4 in state 9 over his positional state.
  actor &carry(int32_t x, int32_t z) {
    actor &a = placeactor(4, x, z);
    placeactor(puckindex, x, z);
    givepuck(4);
    pushstate(&a, bs_puckc);
    // skaterguards zeroes the decision timer of an actor that has just entered a state. With the
    // flag cleared, the timers a test sets by hand still count on the first call.
    a.flags &= uint8_t(~af_justentered);
    return a;
  }
  // Searches from the newest order back and returns null if the actor got none. The pointer leads
  // into the spy's list, so it must not be used after that list is cleared or grows.
  static const aiscenespies::skatecall *lastorder(int32_t actor) {
    for (auto it = aispies.skates.rbegin(); it != aispies.skates.rend(); ++it)
      if (it->actor == actor) return &*it;
    return nullptr;
  }
};

TEST_F(carrier, WithoutThePuckTheStatePops) {
  actor &a = carry(0, 0);
  givepuck(-1);
  statepuckc(&a);
  EXPECT_EQ(currentstate(&a), positionstate(4));
  // The receiver's take clears the whole pass word.
  actor &b = carry(0, 0);
  passreq().state = 0x0200 | 0x0008;
  aiof(&b).decisiontimer = 100;
  statepuckc(&b);
  EXPECT_EQ(passreq().state, 0);
  EXPECT_EQ(currentstate(&b), bs_puckc);
}

TEST_F(carrier, AHumanCarrierOnlySwapsAndChecksTheLineChange) {
  actor &a = carry(0, 0);
  a.flags |= af_hold;
  // A timer that has already run out shows whether the computer's decision ran at all: a reload or
  // a countdown would change the -5.
  aiof(&a).decisiontimer = -5;
  statepuckc(&a);
  EXPECT_TRUE(aispies.skates.empty());
  EXPECT_EQ(aiof(&a).decisiontimer, -5);
  EXPECT_EQ(currentstate(&a), bs_puckc);
  a.flags &= uint8_t(~af_hold);
}

TEST_F(carrier, ABreakawayComesFirst) {
  actor &a = carry(0, 1000);
  aiof(&a).decisiontimer = 0;
  setbreakawayword(1);
  statepuckc(&a);
  EXPECT_EQ(currentstate(&a), bs_breakaway);
  setbreakawayword(0);
}

TEST_F(carrier, ADeflectorInPlaceMakesTheShot) {
  actor &a = carry(1500, rink.blueline + 300);
  aiof(&a).decisiontimer = 0;
  aim.playflags = psp_active | psp_inplace;
  aim.playshooter = 4;
  statepuckc(&a);
  EXPECT_EQ(currentstate(&a), bs_shoot);
}

TEST_F(carrier, DrivesToTheNetWhenItIsOpen) {
  for (bool away : {false, true}) {
    SCOPED_TRACE(away ? "away" : "home");
    // The scene is rebuilt for each side by hand, since the first pass leaves moved skaters and
    // cached scans behind.
    SetUp();
    systemscene s{away};
    // Everyone else out of the way along the side boards.
    for (int32_t i = 1; i < playercount; i++)
      if (i != 6) placeactor(i, i < 6 ? -1800 : 1800, -200 * (i % 6));
    actor &a = s.at(4);
    s.put(4, 300, rink.goalline - 1500);
    s.puck(4, 300, rink.goalline - 1500);
    s.state(4, bs_puckc);
    a.flags &= uint8_t(~af_justentered);
    // The array has one entry per team, and index / 6 gives the team. SetUp leaves -1 there, and a
    // carrier who is not the most advanced goes to his attack point instead of the net.
    aim.mostadvanced[size_t(s.idx(4) / 6)] = int16_t(s.idx(4));
    aiof(&a).decisiontimer = 100;
    statepuckc(&a);
    const auto *o = lastorder(s.idx(4));
    ASSERT_NE(o, nullptr);
    auto want = s.point(0, rink.goalline - 384);
    EXPECT_EQ(o->order.point[0], want.first);
    EXPECT_EQ(o->order.point[1], want.second);
    EXPECT_EQ(o->order.sub, 8);
    EXPECT_EQ(aiof(&a).carrierflags & 0x01, 0x01);
    // An opponent in the octant toward the net: no drive.
    s.put(9, 300, rink.goalline - 800);
    // Pair distances and the octant scan were worked out before the opponent moved. Both must be
    // dropped, or drivetonet could judge the lane by the old positions.
    playerpaircacheclear();
    aiof(&a).scanned = 0;
    EXPECT_EQ(drivetonet(&a), 0);
    EXPECT_EQ(aiof(&a).carrierflags & 0x01, 0);
    TearDown();
  }
  // The loop ended with a TearDown and gtest runs another after the body, so that one needs a
  // scene that is set up.
  SetUp();
}

TEST_F(carrier, TheDefaultAttackPoints) {
  struct row {
    int32_t position;
    int32_t x, z;
  };
  const row rows[] = {{1, -1800, 1892}, {2, 1800, 1892}, {3, -1800, 3318}, {4, 0, 3318}, {5, 1800, 3318}};
  for (const row &r : rows) {
    for (int32_t i : {r.position, 6 + r.position}) {
      actor &a = actors[size_t(i)];
      a.homeposition = int16_t(r.position);
      int32_t p[2];
      carrierattackpoint(&a, p);
      // The away side's points are mirrored in both axes: position 1 gives (-1800, 1892) for home
      // actor 1 and (1800, -1892) for away actor 7.
      int32_t s = i < 6 ? 1 : -1;
      EXPECT_EQ(p[0], s * r.x) << i;
      EXPECT_EQ(p[1], s * r.z) << i;
    }
  }
  // Between decisions a carrier who is not the most advanced skates to his point.
  actor &a = carry(0, -1000);
  aiof(&a).decisiontimer = 100;
  statepuckc(&a);
  const auto *o = lastorder(4);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->order.point[0], 0);
  EXPECT_EQ(o->order.point[1], 3318);
}

TEST_F(carrier, TheSlotCut) {
  int32_t g = rink.goalline;
  struct row {
    const char *what;
    int32_t x, z, holder, hx;
    int16_t plan;
    int32_t tx, tz;
  };
  // The actor's x against the holder's picks the side: with the holder at 0, an actor at -1000
  // cuts to -720 and one at 1000 to 720. A loose puck gives x 0. A nonzero breakaway plan picks
  // the nearer target, (240, g - 528), even from far out.
  const std::vector<row> rows = {
      {"wide and out: toward the slot, loose puck", 1000, 2000, -1, 0, 0, 0, g - 1008},
      {"wide and out, left of the holder", -1000, 2000, 4, 0, 0, -720, g - 1008},
      {"wide and out, right of the holder", 1000, 2000, 4, 0, 0, 720, g - 1008},
      {"close in, right of the holder", 200, 3500, 4, 0, 0, 240, g - 528},
      {"close in, loose puck", 200, 3500, -1, 0, 0, 0, g - 528},
      {"wide and out, but a breakaway runs", 1000, 2000, 4, 0, 10, 240, g - 528},
  };
  for (const row &r : rows) {
    actor &a = placeactor(3, r.x, r.z);
    placeactor(4, r.hx, 1500);
    givepuck(r.holder);
    aim.breakawayplan = r.plan;
    movegoal o{};
    slotcut(&a, &o);
    EXPECT_EQ(o.point[0], r.tx) << r.what;
    EXPECT_EQ(o.point[1], r.tz) << r.what;
    EXPECT_EQ(o.sub, 4) << r.what;
  }
  aim.breakawayplan = 0;
}

TEST_F(carrier, WhoMayChangeLines) {
  int32_t b = rink.blueline, g = rink.goalline;
  struct row {
    const char *what;
    int32_t actor;
    int32_t x, z, holder, puckz;
    uint8_t state;
    int32_t want;
  };
  // The rows sit on the edges of the limits. A forward exactly one blue-line distance b from the
  // puck stays, and one unit more lets him go; a defender may go once the puck is at b / 2 + 1.
  const std::vector<row> rows = {
      {"a winger on the bench side of the neutral zone", 5, -rink.width / 4 - 1, 0, 8, 2000, bs_wingd, 1},
      {"a winger on the far side of the neutral zone", 5, rink.width / 4, 0, 8, 0, bs_wingd, 0},
      {"a carrier", 4, 0, 0, 4, 0, bs_puckc, 0},
      {"a receiver", 3, -2000, 0, -1, 0, bs_prec, 0},
      {"a chaser", 3, -2000, 0, -1, 0, bs_nearest, 0},
      {"a defender with the puck deep at the other end", 1, 1000, -2000, 3, b / 2 + 1, bs_defo, 1},
      {"a defender with the puck at centre", 1, 1000, -2000, 3, 0, bs_defo, 0},
      {"a forward deep in his own end with the puck", 3, 1000, -b - 1, 2, 0, bs_wingo, 1},
      {"a forward with the puck far ahead", 3, 1000, 0, 2, g - b + 1, bs_wingo, 1},
      {"without the puck: a defender, puck deep in the other end", 1, 1000, -2000, 8, g - b + 1, bs_defd, 1},
      {"without the puck: a forward far from the puck", 3, 1000, 2000, 8, 2000 - b - 1, bs_wingd, 1},
      {"without the puck: a forward near the puck", 3, 1000, 2000, 8, 2000 - b, bs_wingd, 0},
  };
  for (const row &r : rows) {
    actor &a = placeactor(r.actor, r.x, r.z);
    // Overwrites the top of the ring in place instead of pushing, so the rows do not pile up
    // states. The mask keeps the index within the eight entries.
    a.ring[a.ringtop & 7] = r.state;
    givepuck(r.holder);
    placeactor(puckindex, 0, r.puckz);
    EXPECT_EQ(canchangeline(&a), r.want) << r.what;
  }
  // A player of the team's play, or held, stays.
  actor &a = placeactor(5, -rink.width / 4 - 1, 0);
  a.ring[a.ringtop & 7] = bs_wingd;
  teamaiof(0).playactor2 = 5;
  EXPECT_EQ(canchangeline(&a), 0);
  // Each bar to a change is lifted before the next is tried, so a refusal can come from one cause
  // only.
  teamaiof(0).playactor2 = noactor;
  a.hold = 2;
  EXPECT_EQ(canchangeline(&a), 0);
  a.hold = 0;
  // The goalie: not with the puck, not while his end's status bit 3 is set.
  actor &g0 = actors[0];
  givepuck(-1);
  EXPECT_EQ(canchangeline(&g0), 1);
  aim.goalieflags[0] = 0x08;
  EXPECT_EQ(canchangeline(&g0), 0);
  aim.goalieflags[0] = 0;
  givepuck(0);
  EXPECT_EQ(canchangeline(&g0), 0);
}

}  // namespace
