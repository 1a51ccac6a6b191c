// The check decision: when a skater may check at all, the chance gate and
// pressure, the force codes, which check goes to which opponent, and closing
// on a slow carrier.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/checks.h"
#include "aiscene.h"
#include "engine/checks.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "engine/ratings.h"
#include "engine/skate.h"
#include "engine/staterng.h"

namespace {

struct checkdecisions : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    gdput32(gd_options, 2u << 14);
    mstate.period = 0;
    mstate.penaltyshot = 0;
    aim.lastman = {0, 6};
    aim.mostadvanced = {-1, -1};
    aim.shotopen = 0;
    for (int32_t i = 0; i < playercount; i++) actors[size_t(i)].ring[0] = bs_defd;
    // Every skater far apart: home attacks +z, so its own net is at -z.
    for (int32_t i = 0; i < playercount; i++) placeactor(i, -2000 + 400 * (i % 6), i < 6 ? 3000 : -300);
    placeactor(0, 0, -rink.goalline + 50);
    placeactor(6, 0, rink.goalline - 50);
  }
  void TearDown() override {
    gdput8(gd_gamekind, 0);
    humanposition.fill(0);
    mstate.period = 0;
    mstate.penaltyshot = 0;
    aiscenetest::TearDown();
  }
  // Home defender 1 at (0, -2000) and the away carrier 7 d deeper toward the
  // home net: the defender is not beyond the puck (closing).
  static void carrierscene(int32_t d, float speed = 0.0f) {
    placeactor(1, 0, -2000);
    actor &c = placeactor(7, 0, -2000 - d);
    c.speed = speed;
    c.heading = int16_t(0x8000);  // skating on toward the home net
    givepuck(7);
    placeactor(puckindex, 0, -2000 - d);
  }
  // The chance range the home defender draws from.
  static int32_t chance(int32_t extra = 0) {
    int32_t n = 20 - getrating(&actors[1], 12) - (teamaiof(0).aggression - 3) + extra;
    return n < 1 ? 4 : 4 * n;
  }
  static uint8_t checkbit(const actor &a) { return objectiveflags(&a) & of_checking; }
};

TEST_F(checkdecisions, NoCheckInAShootoutOrAPenaltyShot) {
  struct row {
    const char *what;
    int32_t kind, period, penaltyshot;
  };
  const row rows[] = {{"shootout game", gk_shootout, 0, 0},
                      {"shootout period", 0, shootoutperiod, 0},
                      {"penalty shot", 0, 0, 1}};
  for (const row &r : rows) {
    carrierscene(100);
    gdput8(gd_gamekind, uint8_t(r.kind));
    mstate.period = int16_t(r.period);
    mstate.penaltyshot = int16_t(r.penaltyshot);
    objectiveflags(&actors[1]) |= of_checking;
    aim.lastman[0] = 1;  // even under pressure
    EXPECT_EQ(checkdecision(&actors[1]), 0) << r.what;
    EXPECT_TRUE(aispies.checks.empty()) << r.what;
    EXPECT_EQ(checkbit(actors[1]), 0) << r.what;
    EXPECT_EQ(aispies.randcalls, 0) << r.what;
  }
}

TEST_F(checkdecisions, TheChanceRangeAndTheGate) {
  int32_t base = 20 - getrating(&actors[1], 12);
  struct row {
    const char *what;
    uint32_t options;
    uint8_t state;
    int32_t x, z;
    int32_t aggression;
    int32_t want;
  };
  auto times4 = [](int32_t n) { return 4 * (n < 1 ? 1 : n); };
  const row rows[] = {
      {"plain", 2u << 14, bs_defd, 2500, -2000, 3, times4(base)},
      {"aggression 5", 2u << 14, bs_defd, 2500, -2000, 5, times4(base - 2)},
      {"chaser", 2u << 14, bs_nearest, 2500, -2000, 3, times4(base / 4)},
      {"penalties on", (2u << 14) | (1u << 2), bs_defd, 2500, -2000, 3, 4 * (base + base / 2)},
      {"near the own goal", 2u << 14, bs_defd, 500, -(rink.goalline - 500), 3, times4(base) / 2},
      {"in front of the own goal", 2u << 14, bs_defd, 300, -(rink.goalline - 300), 3, times4(base) / 4},
  };
  for (const row &r : rows) {
    gdput32(gd_options, r.options);
    teamaiof(0).aggression = r.aggression;
    actors[1].ring[0] = r.state;
    placeactor(1, r.x, r.z);
    givepuck(7);
    scriptrand({{r.want, 9}});  // above the gate of 8 at skill 2
    objectiveflags(&actors[1]) |= of_checking;
    EXPECT_EQ(checkdecision(&actors[1]), 0) << r.what;
    EXPECT_TRUE(aispies.checks.empty()) << r.what;
    EXPECT_EQ(checkbit(actors[1]), 0) << r.what;
    aispies.rands.clear();
  }
}

TEST_F(checkdecisions, TheGateThresholdBySkillAndOpponent) {
  struct row {
    const char *what;
    int32_t skill;
    bool humanopponent;
    int32_t threshold;
  };
  const row rows[] = {{"skill 3", 3, false, 16}, {"skill 2", 2, false, 8},  {"skill 1", 1, false, 6},
                      {"skill 0", 0, false, 4},  {"skill 1, human", 1, true, 2}, {"skill 0, human", 0, true, 1}};
  for (const row &r : rows) {
    for (int32_t answer : {r.threshold, r.threshold + 1}) {
      aispies.checks.clear();
      gdput32(gd_options, uint32_t(r.skill) << 14);
      // A computer opponent or a human one through the set-up word's counts.
      humanposition[6] = r.humanopponent ? 1 : 0;
      carrierscene(100);
      int32_t n = 4 * (20 - getrating(&actors[1], 12));
      scriptrand({{n, answer}});
      checkdecision(&actors[1]);
      EXPECT_EQ(aispies.checks.empty(), answer > r.threshold) << r.what << " answer " << answer;
      aispies.rands.clear();
    }
  }
  humanposition[6] = 0;
}

TEST_F(checkdecisions, PressureSkipsTheGateOnlyWhenClosing) {
  // The last man not beyond the puck: no draw, the check goes.
  carrierscene(100);
  aim.lastman[0] = 1;
  EXPECT_EQ(checkdecision(&actors[1]), 0);  // refused by the spy, but tried
  EXPECT_EQ(aispies.randcalls, 0);
  EXPECT_FALSE(aispies.checks.empty());
  // Deeper than the puck: the last man draws.
  aispies.checks.clear();
  placeactor(puckindex, 0, -1000);
  placeactor(7, 0, -1000);
  placeactor(1, 0, -1200);
  scriptrand({{chance(), 100}});
  EXPECT_EQ(checkdecision(&actors[1]), 0);
  EXPECT_EQ(aispies.randcalls, 1);
  // With the carrier's shooting angle open the last man closes anyway.
  aim.shotopen = 1;
  aispies.randcalls = 0;
  checkdecision(&actors[1]);
  EXPECT_EQ(aispies.randcalls, 0);
}

TEST_F(checkdecisions, ForceCodeByPuckZoneAndSkill) {
  const int16_t want[3][4] = {{2, 2, 3, 51}, {1, 1, 3, 34}, {1, 1, 1, 17}};
  // The puck deep in the home end, at centre ice, deep in the away end.
  const int32_t puckz[3] = {-3000, 0, 3000};
  for (int32_t zone = 0; zone < 3; zone++) {
    for (int32_t skill = 0; skill < 4; skill++) {
      EXPECT_EQ(checkforcefor(zone, skill), want[zone][skill]);
      aispies.checks.clear();
      gdput32(gd_options, uint32_t(skill) << 14);
      // The carrier just deeper than the defender, which is closing.
      int32_t cz = puckz[zone] + (puckz[zone] < 0 ? -100 : 100);
      placeactor(1, 0, puckz[zone]);
      actor &c = placeactor(7, 0, cz);
      c.speed = 0.0f;
      givepuck(7);
      placeactor(puckindex, 0, cz);
      // Pressure (the chaser against the most advanced carrier): no draw.
      actors[1].ring[0] = bs_nearest;
      aim.mostadvanced[1] = 7;
      checkdecision(&actors[1]);
      ASSERT_FALSE(aispies.checks.empty()) << zone << " " << skill;
      EXPECT_EQ(aispies.checks[0].force, want[zone][skill]) << zone << " " << skill;
    }
  }
}

TEST_F(checkdecisions, WhichCheckInReach) {
  // Pressure throughout (the last man, closing), so no gate draw.
  struct row {
    const char *what;
    int32_t skill;
    bool holder;          // the candidate holds the puck
    bool humancandidate;  // the candidate is human-controlled
    int16_t answer;       // the spy's answer
    std::vector<std::pair<int32_t, int32_t>> calls;  // (code, variant) asked, in order
  };
  const row rows[] = {
      {"skill 2, holder: code 5 variant 0", 2, true, false, 0, {{5, 0}}},
      {"skill 2, holder refuses: code 4 variant 0 next", 2, true, false, 1, {{5, 0}, {4, 0}}},
      {"skill 0, computer holder: no code 5", 0, true, false, 1, {{4, 0}}},
  };
  for (const row &r : rows) {
    aispies.checks.clear();
    gdput32(gd_options, uint32_t(r.skill) << 14);
    carrierscene(100);
    aim.lastman[0] = -1;
    aim.mostadvanced[1] = 7;
    actors[1].ring[0] = bs_nearest;  // the chaser against the most advanced carrier: pressure
    aispies.checkanswer = r.answer;
    EXPECT_EQ(checkdecision(&actors[1]), r.answer == 0 ? 1 : 0) << r.what;
    ASSERT_EQ(aispies.checks.size(), r.calls.size()) << r.what;
    for (size_t k = 0; k < r.calls.size(); k++) {
      EXPECT_EQ(aispies.checks[k].actor, 1) << r.what;
      EXPECT_EQ(aispies.checks[k].victim, 7) << r.what;
      EXPECT_EQ(aispies.checks[k].code, r.calls[k].first) << r.what << " call " << k;
      EXPECT_EQ(aispies.checks[k].variant, r.calls[k].second) << r.what << " call " << k;
    }
  }
}

TEST_F(checkdecisions, AGoalMouthOpponentGetsCode4Variant5) {
  int32_t g = rink.goalline;
  placeactor(1, 100, -(g - 200));
  actor &c = placeactor(8, 100, -(g - 100));
  c.speed = 30.0f;
  givepuck(-1);
  aim.lastman[0] = 1;
  placeactor(puckindex, 0, -(g - 100));
  c.facing = int16_t(0x8000);  // facing the actor: at once, no draw
  aispies.checkanswer = 0;
  EXPECT_EQ(checkdecision(&actors[1]), 1);
  ASSERT_EQ(aispies.checks.size(), 1u);
  EXPECT_EQ(aispies.checks[0].victim, 8);
  EXPECT_EQ(aispies.checks[0].code, 4);
  EXPECT_EQ(aispies.checks[0].variant, 5);
}

TEST_F(checkdecisions, OnlyTheCarrierAndTheGoalMouthAreCandidates) {
  // An opponent in reach without the puck, outside the goal mouth.
  placeactor(1, 0, -2000);
  placeactor(8, 0, -1950);
  givepuck(-1);
  aim.lastman[0] = 1;
  placeactor(puckindex, 0, -2100);
  objectiveflags(&actors[1]) |= of_checking;
  EXPECT_EQ(checkdecision(&actors[1]), 0);
  EXPECT_TRUE(aispies.checks.empty());
  EXPECT_EQ(checkbit(actors[1]), 0);
}

TEST_F(checkdecisions, AHeldCheckerRecordsMinusOne) {
  carrierscene(100);
  aim.lastman[0] = 1;
  actors[1].flags |= af_animlocked;
  EXPECT_EQ(checkdecision(&actors[1]), 0);
  EXPECT_TRUE(aispies.checks.empty());
  EXPECT_EQ(checkreq.outcome, -1);
}

TEST_F(checkdecisions, OutOfReachWithinTheMargin) {
  // The carrier comes straight at the actor's net from in front of it (the
  // same heading to the net), 392 away 8 ticks ahead; reach 264 (154 under
  // pressure at skill 2 and the slot), margin 192.
  placeactor(1, 0, -2000);
  actor &c = placeactor(7, 0, -1600, 0, -65536);
  c.speed = 10.0f;
  givepuck(7);
  placeactor(puckindex, 0, -1600);
  aim.lastman[0] = 1;
  aim.shotopen = 1;
  aispies.checkanswer = 1;
  checkdecision(&actors[1]);
  ASSERT_GE(aispies.checks.size(), 2u);
  EXPECT_EQ(aispies.checks[0].code, 4);
  EXPECT_EQ(aispies.checks[0].variant, 5);
  EXPECT_EQ(aispies.checks[1].code, 5);  // the last man's check
  EXPECT_EQ(aispies.checks[1].variant, 0);
  EXPECT_EQ(aispies.checks.back().variant, 6);
  ASSERT_EQ(aispies.checks.size(), 3u);
  // Beyond reach plus margin: nothing.
  aispies.checks.clear();
  placeactor(7, 0, -1000, 0, -65536);
  checkdecision(&actors[1]);
  EXPECT_TRUE(aispies.checks.empty());
}

TEST_F(checkdecisions, CloseOnASlowCarrier) {
  struct row {
    const char *what;
    int16_t kind;
    int32_t d;
    float speed;
    bool turned;
  };
  const row rows[] = {{"follow request", 7, 300, 5.0f, true},
                      {"point request", 1, 300, 5.0f, true},
                      {"too far", 1, 400, 5.0f, false},
                      {"too fast", 7, 300, 6.0f, false}};
  for (const row &r : rows) {
    carrierscene(r.d, r.speed);
    actor &p = placeactor(puckindex, 0, -2000 + r.d, 8192 * 3, 8192 * 5);
    (void)p;
    steerfields s = loadsteer(&actors[1]);
    s.kind = r.kind;
    s.target = 7;
    s.points[0] = s.points[1] = 0;
    storesteer(&actors[1], s);
    closeoncarrier(&actors[1], &actors[7]);
    steerfields after = loadsteer(&actors[1]);
    if (!r.turned) {
      EXPECT_EQ(after.target, 7) << r.what;
      EXPECT_EQ(after.points[0], 0) << r.what;
    } else if (r.kind == 7) {
      EXPECT_EQ(after.target, puckindex) << r.what;
    } else {
      EXPECT_EQ(after.points[0], 3) << r.what;
      EXPECT_EQ(after.points[1], -2000 + r.d + 5) << r.what;
    }
  }
  // A loose puck is no carrier.
  carrierscene(300, 1.0f);
  givepuck(-1);
  steerfields s = loadsteer(&actors[1]);
  s.kind = 7;
  s.target = 7;
  storesteer(&actors[1], s);
  closeoncarrier(&actors[1], &actors[7]);
  EXPECT_EQ(loadsteer(&actors[1]).target, 7);
}

TEST_F(checkdecisions, TheLastManHoldsBackFromACarrierPastIt) {
  // At skill 0 a computer carrier gets no code 5; the last man does not
  // try the fallback once the carrier is nearer its net than itself.
  gdput32(gd_options, 0u);
  carrierscene(100);
  aim.lastman[0] = 1;
  EXPECT_EQ(checkdecision(&actors[1]), 0);
  EXPECT_TRUE(aispies.checks.empty());
  // Not the last man (pressure as the chaser): the fallback goes.
  aim.lastman[0] = 0;
  actors[1].ring[0] = bs_nearest;
  aim.mostadvanced[1] = 7;
  checkdecision(&actors[1]);
  ASSERT_EQ(aispies.checks.size(), 1u);
  EXPECT_EQ(aispies.checks[0].code, 4);
  EXPECT_EQ(aispies.checks[0].variant, 0);
}

}  // namespace
