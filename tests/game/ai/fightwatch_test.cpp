// The fight watch: where the onlookers gather, and the computer fighter's
// style, quick block, chance to act and moves.
#include <gtest/gtest.h>

#include <cstdint>

#include "ai/aiengine.h"
#include "ai/goalie.h"
#include "ai/setpieces.h"
#include "aiscene.h"
#include "engine/actors.h"
#include "engine/fight.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/staterng.h"

namespace {

struct fightwatch : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    actors[refindex].steer = refindex;
    aispies.skateforward = false;
    fightreset();
  }
  void TearDown() override {
    fightreset();
    aiscenetest::TearDown();
  }
  // A fight between actors 3 and 9 at z, at the given stage.
  void startfight(int32_t z, int32_t stage) {
    fight.fightphase = fp_exchange;
    fight.fightcentre = {0, 0, z};
    fight.fightrange = int8_t(stage);
    fight.records[0].actor = 3;
    fight.records[0].opponent = 1;
    fight.records[1].actor = 9;
    fight.records[1].opponent = 0;
  }
};

TEST_F(fightwatch, OnlookersGatherAtTheFarEnd) {
  struct row {
    int32_t fightz;
    int32_t actor, x, z;
    int32_t gx, gz, speedclass;
  } rows[] = {
      {2000, 1, 500, 0, 0, -3840, 1},
      {-2000, 1, 500, 0, 500, 3840, 1},
      {0, 1, 500, 0, 500, 3840, 1},     // a fight at centre gathers as one below it
      {2000, 7, 300, -3500, 300, -3500, 0},  // within 960: he stops where he is
  };
  for (const row &r : rows) {
    aispies.skates.clear();
    startfight(r.fightz, 1);
    actor &a = actors[size_t(r.actor)];
    placeactor(r.actor, r.x, r.z);
    setstate(&a, bs_defd);
    pushstate(&a, bs_fightwatch);
    statefightwatch(&a);
    ASSERT_EQ(aispies.skates.size(), 1u) << r.fightz;
    const movegoal &o = aispies.skates[0].order;
    EXPECT_EQ(o.point[0], r.gx) << r.fightz;
    EXPECT_EQ(o.point[1], r.gz) << r.fightz;
    EXPECT_EQ(o.speedclass, r.speedclass) << r.fightz;
    EXPECT_EQ(o.faceactor, &actors[3]);
  }
  // The referee beside the boards on the centre line; goalies stay.
  aispies.skates.clear();
  statefightwatch(refereeactor);
  ASSERT_EQ(aispies.skates.size(), 1u);
  EXPECT_EQ(aispies.skates[0].order.point[0], rink.halfwidth - 144);
  EXPECT_EQ(aispies.skates[0].order.speedclass, 0);
  statefightwatch(&actors[0]);
  EXPECT_EQ(aispies.skates.size(), 1u);
  // Once the fight is over the state pops.
  fight.fightphase = fp_none;
  statefightwatch(&actors[1]);
  EXPECT_EQ(currentstate(&actors[1]), bs_defd);
}

TEST_F(fightwatch, StyleBins) {
  actor &a = actors[3];
  const int32_t offset = 7 * (getmodelrating(&a, 18) - 65) + 30 * (getmodelrating(&a, 11) - 60);
  struct row {
    int32_t s, style;
  } rows[] = {{-500, 1}, {399, 1}, {400, 2}, {800, 2}, {801, 3}};
  for (const row &r : rows) EXPECT_EQ(fightstyle(&a, r.s + offset), r.style) << r.s;
}

TEST_F(fightwatch, MovesByStyleStageAndDraw) {
  struct row {
    int32_t style, stage, r, move;
  } rows[] = {
      {1, 2, 0, fm_dodgeright},   {1, 0, 599, fm_throw},      {1, -1, 600, fm_punchlight},
      {1, 0, 899, fm_punchlight}, {1, 0, 900, fm_block},      {1, 1, 399, fm_punchheavy},
      {1, 1, 400, fm_punchlight}, {1, 1, 800, fm_block},      {2, 3, 0, fm_dodgeright},
      {2, 2, 599, fm_punchheavy}, {2, 0, 600, fm_dodgeleft},  {2, 1, 600, fm_block},
      {3, 2, 99, fm_dodgeleft},   {3, 3, 99, fm_punchlight},        {3, 2, 101, fm_grab},
      {3, 0, 299, fm_throw},      {3, 0, 699, fm_punchlight}, {3, 0, 700, fm_block},
      // r exactly 100 at stage 2 or more: neither dodge nor grab, a punch.
      {3, 2, 100, fm_punchlight}, {3, 3, 100, fm_punchlight}, {3, 1, 500, fm_block},
  };
  for (const row &r : rows)
    EXPECT_EQ(fightmovefor(r.style, r.stage, r.r), r.move) << r.style << " " << r.stage << " " << r.r;
}

TEST_F(fightwatch, TheQuickBlockAndTheChanceToAct) {
  startfight(1000, -1);
  actor &a = actors[3];
  fighterrecord &rec = fight.records[0];
  fighterrecord &opp = fight.records[1];
  // Styles 2 and 3 block a punching or reacting opponent at stage -1 without a draw.
  for (uint8_t style : {uint8_t(2), uint8_t(3)})
    for (uint8_t code : {uint8_t(fr_ready), uint8_t(fr_reacting)}) {
      rec.aimode = style;
      opp.state = code;
      fightaichoice(&a, &rec, &rec.aimode);
      EXPECT_EQ(aispies.randcalls, 0) << int(style) << " " << int(code);
    }
  // Style 1 gets no such block: it asks for the chance to act (and misses it).
  rec.aimode = 1;
  scriptrand({{1000, 201}});
  fightaichoice(&a, &rec, &rec.aimode);
  EXPECT_TRUE(aispies.rands.empty());
  // The thresholds: 200, 180, 160.
  opp.state = 0;
  for (auto [style, miss] : {std::pair{1, 201}, std::pair{2, 181}, std::pair{3, 161}}) {
    rec.aimode = uint8_t(style);
    scriptrand({{1000, miss}});
    fightaichoice(&a, &rec, &rec.aimode);
    EXPECT_TRUE(aispies.rands.empty()) << style;
    scriptrand({{1000, miss - 1}, {1000, 999}});
    fightaichoice(&a, &rec, &rec.aimode);
    EXPECT_TRUE(aispies.rands.empty()) << style;
  }
  // A human fighter is left alone; the style is chosen once.
  a.flags |= af_hold;
  fightaichoice(&a, &rec, &rec.aimode);
  a.flags &= uint8_t(~af_hold);
  rec.aimode = 0;
  scriptrand({{1000, 999}, {1000, 999}});
  fightaichoice(&a, &rec, &rec.aimode);
  EXPECT_NE(rec.aimode, 0);
}

}  // namespace
