// Special moves: the scan, the choice, the start and the wraparound play.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/moves.h"
#include "ai/shots.h"
#include "aiscene.h"
#include "engine/gamedata.h"
#include "engine/shoot.h"
#include "engine/staterng.h"
#include "fixmath.h"
#include "matchharness.h"

namespace {

struct moves : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    clearshotstate();
    gdput32(gd_options, 2u << 14);  // skill level 2: the ratings are the attributes / 4
    aim.aiticks = 1;
    for (int32_t i = 0; i < playercount; i++) {
      actors[size_t(i)].attr.fill(40);  // ratings 10
      actors[size_t(i)].attr[13] = 1;   // no mirror for the stick hand
    }
  }
  void TearDown() override {
    clearshotstate();
    movecandidate.fill(0);
    aiscenetest::TearDown();
  }
  static std::vector<int32_t> marked() {
    std::vector<int32_t> rows;
    for (int32_t r = 0; r < moverows; r++)
      if (movecandidate[size_t(r)] != 0) rows.push_back(r);
    return rows;
  }
  // The carrier (home 4 or away 10) at (x, z) of its attack frame, facing
  // the given angle of that frame.
  static actor &carrier(bool away, int32_t x, int32_t z, int32_t facing) {
    int32_t i = away ? 10 : 4;
    actor &a = placeactor(i, away ? -x : x, away ? -z : z);
    a.facing = int16_t(away ? facing + 0x8000 : facing);
    givepuck(i);
    return a;
  }
};

TEST_F(moves, TheScanMarksTheRowsThatFit) {
  struct row {
    const char *what;
    int32_t x, z, facing;
    std::vector<int32_t> rows;
  };
  const std::vector<row> rows = {
      {"the net straight ahead", 0, 2000, 0, {10, 11, 12, 18, 19, 20, 21}},
      {"the net straight behind", 0, 2000, 0x8000, {}},
      {"the net a quarter turn to the right", 0, 2000, -0x4000, {11, 13, 23}},
      {"ahead, but too far out", 0, 1000, 0, {}},
      {"ahead, close in: the wide rows", 0, 1500, 0, {10, 18, 19, 20, 21}},
  };
  for (bool away : {false, true}) {
    for (const row &r : rows) {
      actor &a = carrier(away, r.x, r.z, r.facing);
      int32_t n = movescan(&a);
      EXPECT_EQ(marked(), r.rows) << r.what << (away ? " (away)" : "");
      EXPECT_EQ(n, int32_t(r.rows.size())) << r.what;
      EXPECT_EQ(aiof(&a).movecandidates, r.rows.size()) << r.what;
    }
  }
  // Without the puck nothing is marked.
  givepuck(-1);
  EXPECT_EQ(movescan(&actors[4]), 0);
  EXPECT_TRUE(marked().empty());
}

TEST_F(moves, RatingsAndTheStickHand) {
  actor &a = carrier(false, 0, 2000, 0);
  a.attr[5] = 36;  // rating 9: the two rows that need attribute 5 drop out
  movescan(&a);
  EXPECT_EQ(marked(), (std::vector<int32_t>{10, 18, 19, 20, 21}));
  // The other hand mirrors x: a carrier at the right edge of row 10's range
  // fits only with the mirror that keeps him inside it.
  a.attr[5] = 40;
  placeactor(4, 2000, 2000);
  a.facing = int16_t(fixatan2(-2000 * 65536, (rink.goalline - 2000) * 65536 / 1));
  movescan(&a);
  bool plain = movecandidate[10] != 0;
  a.attr[13] = 0;
  a.facing = int16_t(-a.facing);
  placeactor(4, -2000, 2000);
  movescan(&a);
  EXPECT_EQ(movecandidate[10] != 0, plain);
}

TEST_F(moves, PickingByKind) {
  actor &a = carrier(false, 0, 2000, 0);
  movescan(&a);
  // Spins to the left: rows 18 and 20 here.
  scriptrand({{2, 1}});
  EXPECT_EQ(pickmove(&a, mk_spinleft), 20);
  EXPECT_EQ(aiof(&a).movecandidates, 2);
  // With the net to the left (octant 7) only row 22 spins left.
  carrier(false, 0, 2000, 0x2000);
  movescan(&a);
  scriptrand({{1, 0}});
  EXPECT_EQ(pickmove(&a, mk_spinleft), 22);
  // No candidate of the kind: 0, and no draw.
  carrier(false, 0, 2000, 0);
  movescan(&a);
  EXPECT_EQ(pickmove(&a, mk_kick), 0);
  // All kinds: the third candidate in row order.
  movescan(&a);
  scriptrand({{7, 2}});
  EXPECT_EQ(pickmove(&a, 63), 12);
}

TEST_F(moves, ChoosingAndStartingAMove) {
  actor &a = carrier(false, 0, 2000, 0);
  movescan(&a);
  // A row that is no candidate, rows outside the table, no puck: 1, nothing starts.
  for (int32_t row : {13, 0x7FFF, -3, 26}) {
    EXPECT_EQ(movechoose(&a, row, 1, 63), 1) << row;
    EXPECT_EQ(shotflags, 0) << row;
  }
  givepuck(-1);
  EXPECT_EQ(movechoose(&a, 10, 1, 63), 1);
  givepuck(4);
  // A candidate without the start word: found, nothing starts.
  EXPECT_EQ(movechoose(&a, 11, 0, 63), 0);
  EXPECT_EQ(shotflags, 0);
  // A random one, started.
  scriptrand({{7, 0}});
  airequest order{nullptr, 0, 1, 63};
  movechoose(&a, order);
  EXPECT_EQ(order.result, 0);
  EXPECT_EQ(order.kind, 10);
  EXPECT_EQ(aiof(&a).movechoice, 10);
  EXPECT_EQ(shotflags, 0x1801);
  EXPECT_EQ(shotword(&a), 0x1401);
  EXPECT_EQ(int32_t(shotoptions), 144);
  EXPECT_EQ(int32_t(shotshooter), 4);
  EXPECT_FLOAT_EQ(float(shottargetz), float(rink.goalline));
  EXPECT_EQ(loadsteer(&a).status, ak_shot);
  // The wraparound rows are started as asked.
  clearshotstate();
  EXPECT_EQ(movechoose(&a, 25, 1, 63), 0);
  EXPECT_EQ(aiof(&a).movechoice, 25);
  EXPECT_EQ(shotflags, 0x1801);
}

// A started move is a shot to the engine as well: its start time, a fresh
// event count, the play flag of a shot under way and the shooter's segments.
TEST_F(moves, AStartedMoveIsSetUpAsAShotOfTheEngine) {
  actor &a = carrier(false, 0, 2000, 0);
  mstate.gameclock = 123456;
  shotdeadline = 7;
  shotevents = 5;
  shotstatebits = ss_animposted;
  shotaimy = 90.0f;
  shotmeter.total = 0;
  mstate.playflags[3] = 0;
  std::vector<std::string> pending = pendingcalls([&a] { startmove(&a, 10); });
  for (const std::string &p : pending) EXPECT_EQ(p.find("moveshotsetup"), std::string::npos) << p;
  EXPECT_EQ(shotflags, 0x1801);
  EXPECT_EQ(int32_t(shotdeadline), 123456);
  EXPECT_EQ(int32_t(shotevents), 0);
  EXPECT_EQ(shotstatebits & ss_animposted, 0);
  EXPECT_FLOAT_EQ(float(shotaimy), 0.0f);
  EXPECT_NE(mstate.playflags[3] & 0x08, 0);  // a shot is set up
  EXPECT_GT(int32_t(shotmeter.total), 0);
  EXPECT_EQ(int32_t(shotmeter.early) + int32_t(shotmeter.sweet) + int32_t(shotmeter.late), 100);
  EXPECT_EQ(loadsteer(&a).status, 3);
}

TEST_F(moves, TheWraparoundGivesUpAfter127Ticks) {
  actor &a = carrier(false, -100, rink.goalline + 200, 0);
  startwraparound(&a);
  EXPECT_EQ(a.teamplay, tp_wraparound);
  EXPECT_EQ(a.hold, 3);
  int32_t ticks = 0;
  while (a.teamplay == tp_wraparound && ticks < 300) {
    tplaywraparound(&a);
    ticks++;
  }
  // 127 ticks of play, the next one gives up.
  EXPECT_EQ(ticks, 128);
  EXPECT_TRUE(justentered(&a));
  // On the way it skates round the net on the side it faces.
  ASSERT_FALSE(aispies.skates.empty());
  EXPECT_EQ(aispies.skates[0].order.point[0], -rink.halfwidth);
  EXPECT_EQ(aispies.skates[0].order.point[1], rink.goalline + 96);
}

TEST_F(moves, TheWraparoundReleasesRoundThePost) {
  actor &a = carrier(false, 200, rink.goalline + 100, 0x4000);
  startwraparound(&a);
  aiof(&a).movechoice = 24;
  tplaywraparound(&a);
  EXPECT_EQ(a.teamplay, 0);
  EXPECT_EQ(shotflags, 0x1801);
  // Still short of the post: it goes on.
  clearshotstate();
  carrier(false, 100, rink.goalline + 100, 0x4000);
  startwraparound(&a);
  tplaywraparound(&a);
  EXPECT_EQ(a.teamplay, tp_wraparound);
  EXPECT_EQ(shotflags, 0);
}

TEST_F(moves, TheSignatureMoveEndsAtOnce) {
  actor &a = actors[4];
  a.teamplay = tp_sigmove;
  tplaysigmove(&a);
  EXPECT_EQ(a.teamplay, 0);
  EXPECT_TRUE(justentered(&a));
  givepuck(-1);
  EXPECT_EQ(requestcarrierturn(&a), 1);
}

}  // namespace
