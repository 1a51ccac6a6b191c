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
  void sethandicap(uint32_t home) { gdput32(gd_setup, home << 8); }
  actor a{};
};

TEST_F(ratingsfixture, ClampsAndAdjusts) {
  struct row {
    uint32_t skill, handicap;
    int32_t attribute, n;
    bool human;
    int32_t rating, model;
  };
  constexpr row rows[] = {
      {2, 15, 63, 2, false, 15, 100},  // clamped at the top
      {0, 0, 0, 2, false, 0, 40},      // weighted attribute: -2 and -6 clamped
      {0, 0, 40, 2, false, 8, 74},     // 10 - 2, 80 - 6
      {0, 0, 40, 2, true, 10, 80},     // a human team is not adjusted
      {0, 0, 40, 3, false, 10, 80},    // attribute 3 is not weighted
      {3, 0, 40, 20, false, 11, 86},   // the hardest level raises
      {1, 2, 40, 5, false, 11, 83},    // handicap 2: +2 and +6, level 1: -1 and -3
  };
  for (const row &r : rows) {
    setskill(r.skill);
    sethandicap(r.handicap);
    humanposition[0] = r.human ? 1 : 0;
    a.attr[size_t(r.n)] = uint8_t(r.attribute);
    EXPECT_EQ(getrating(&a, r.n), r.rating) << r.attribute << " " << r.n;
    EXPECT_EQ(getmodelrating(&a, r.n), r.model) << r.attribute << " " << r.n;
  }
}

TEST_F(ratingsfixture, SkatingSpeedsAtSkillTwo) {
  setskill(2);
  humanposition[0] = 1;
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
  humanposition[0] = 1;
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
