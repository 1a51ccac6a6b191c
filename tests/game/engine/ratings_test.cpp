// Ratings: the handicap and skill adjustments and the skating speeds.
#include <gtest/gtest.h>

#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "engine/ratings.h"

namespace {

struct ratingsfixture : testing::Test {
  void SetUp() override {
    gamedata.fill(0);
    humanposition.fill(0);
    teams = {};
    mstate = matchstate{};
    a = actor{};
    a.index = 3;
    a.ownteam = 0;
    a.rosterslot = 2;
    teams[0].energy.fill(4096);
  }
  void setskill(uint32_t level) { gdput32(gd_options, (optionsword() & ~(3u << 14)) | (level << 14)); }
  void humanhome() { gdput32(gd_setup, setupword() | 1u << 17); }
  actor a{};
};

TEST_F(ratingsfixture, ClampsAndAdjusts) {
  struct row {
    uint32_t skill, home, away;  // skill level and the two handicaps
    int32_t side;                // the actor's team
    bool human;                  // a human plays for his team
    int32_t attribute, n;
    int32_t rating, model;
  };
  constexpr row rows[] = {
      {2, 15, 0, 0, false, 63, 2, 15, 100},  // clamped at the top
      {0, 0, 0, 0, false, 0, 2, 0, 40},      // weighted attribute: -2 and -6 clamped
      {0, 0, 0, 0, false, 40, 2, 8, 74},     // 10 - 2, 80 - 6
      {0, 0, 0, 0, true, 40, 2, 10, 80},     // a human team is not adjusted
      {0, 0, 0, 0, false, 40, 3, 10, 80},    // attribute 3 is not weighted
      {3, 0, 0, 0, false, 40, 20, 11, 86},   // the hardest level raises
      // Handicaps add max(0, own - other - 1): equal ones change nothing.
      {2, 0, 0, 0, true, 40, 2, 10, 80},   {2, 0, 0, 1, false, 40, 2, 10, 80},
      {2, 5, 5, 0, true, 40, 2, 10, 80},   {2, 5, 5, 1, false, 40, 2, 10, 80},
      {2, 7, 2, 0, true, 40, 2, 14, 92},   {2, 7, 2, 1, false, 40, 2, 10, 80},
      {2, 2, 7, 0, true, 40, 2, 10, 80},   {2, 2, 7, 1, false, 40, 2, 14, 92},
      {0, 7, 2, 0, false, 40, 2, 12, 86},  {0, 7, 2, 1, true, 40, 2, 10, 80},
      {0, 2, 7, 0, false, 40, 2, 8, 74},   {1, 4, 2, 0, false, 40, 5, 10, 80},  // +1 and +3, level 1: -1 and -3
  };
  for (const row &r : rows) {
    setskill(r.skill);
    // The human counts of the set-up word decide a computer team.
    uint32_t humans = r.human ? 1u << (r.side == 0 ? 17 : 21) : 0u;
    gdput32(gd_setup, r.home << 8 | r.away << 12 | humans);
    a.ownteam = r.side;
    a.attr[size_t(r.n)] = uint8_t(r.attribute);
    EXPECT_EQ(getrating(&a, r.n), r.rating) << r.home << "/" << r.away << " side " << r.side << " n " << r.n;
    EXPECT_EQ(getmodelrating(&a, r.n), r.model) << r.home << "/" << r.away << " side " << r.side << " n " << r.n;
  }
}

TEST_F(ratingsfixture, TheSetUpWordNotTheTicksHumanTableMakesAComputerTeam) {
  setskill(0);
  a.attr[2] = 40;
  gdput32(gd_setup, 1u << 17);  // one human at home
  humanposition.fill(0);        // his controller is in a menu this tick
  EXPECT_EQ(getrating(&a, 2), 10);
  gdput32(gd_setup, 0);
  humanposition[0] = 1;         // the table alone does not make a human team
  EXPECT_EQ(getrating(&a, 2), 8);
}

TEST_F(ratingsfixture, SkatingSpeedsAtSkillTwo) {
  setskill(2);
  humanhome();
  a.attr[1] = 60;  // rating 15
  // bonus 15 x 0.8 x 0.8 = 9.6; 0.8 x 60 x 1.2 = 57.6; penalty 0 + 8.
  EXPECT_FLOAT_EQ(maxskatespeed(&a), 9.6f + 57.6f - 8.0f);
  EXPECT_FLOAT_EQ(carryspeed(&a), 9.6f + 42.4f - 8.0f);
  a.attr[1] = 0;  // rating 0: penalty (1 - 0.8) x 15 + 8 = 11
  EXPECT_NEAR(maxskatespeed(&a), 57.6f - 11.0f, 1e-4f);
  EXPECT_FLOAT_EQ(carryspeed(&a), 42.4f - 8.0f);
  EXPECT_FLOAT_EQ(modespeed(&a, 0), carryspeed(&a) * 0.5f);
  EXPECT_FLOAT_EQ(modespeed(&a, 2), carryspeed(&a));
}

TEST_F(ratingsfixture, FatigueSlowsOnlyBelowThreshold) {
  setskill(2);
  humanhome();
  gdput32(gd_options, optionsword() | (1u << 24));
  a.attr[1] = 60;
  float fresh = maxskatespeed(&a);
  teams[0].energy[2] = 3072;
  EXPECT_FLOAT_EQ(maxskatespeed(&a), fresh);
  teams[0].energy[2] = 2048;
  EXPECT_FLOAT_EQ(fatiguefactor(&a), 0.3f * 0.5f + 0.7f);
  EXPECT_FLOAT_EQ(maxskatespeed(&a), fresh * (0.3f * 0.5f + 0.7f));
  // Without the fatigue option the factor is 1.
  gdput32(gd_options, optionsword() & ~(1u << 24));
  EXPECT_FLOAT_EQ(maxskatespeed(&a), fresh);
  // The referee skates on his own speed rating.
  a.index = refindex;
  EXPECT_FLOAT_EQ(speedbonus(&a), 0.8f * 0.8f * 10.0f);
}

TEST(ratings, ScalingHelpers) {
  EXPECT_EQ(ratioscale(0, 12345), 1.0f);
  EXPECT_FLOAT_EQ(ratioscale(2, 1), float(0.5 * 0.229754716981132 + 0.3297169811320755));
  EXPECT_FLOAT_EQ(ratingscale(10), 10 * 0.009375f + 0.30125f);
}

}  // namespace
