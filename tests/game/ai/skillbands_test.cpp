// Skill bands, the AI speeds that follow from them, and the goalie services
// the engine calls for skating and stance rows.
#include <gtest/gtest.h>

#include <cstdint>

#include "ai/aistate.h"
#include "ai/goalie.h"
#include "ai/requests.h"
#include "ai/skillbands.h"
#include "aiscene.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/ratings.h"
#include "engine/staterng.h"

namespace {

// The set-up word: human counts per team and handicaps per team.
void setup(int32_t homehumans, int32_t awayhumans, int32_t homehandicap = 0, int32_t awayhandicap = 0) {
  gdput32(gd_setup, uint32_t(homehumans) << 17 | uint32_t(awayhumans) << 21 | uint32_t(homehandicap) << 8 |
                        uint32_t(awayhandicap) << 12);
}

void setlevel(int32_t level) { gdput32(gd_options, uint32_t(level) << 14); }

struct skillbands : aiscenetest {};

TEST_F(skillbands, BandTable) {
  struct row {
    int32_t level;
    bool versus;
    int32_t bonus, band;
  } rows[] = {
      {0, true, 5, 2}, {1, true, 5, 2}, {2, true, 0, 1}, {3, true, 0, 1},
      {0, false, 0, 0}, {0, false, 2, 2}, {0, false, 7, 3},
      {1, false, 0, 1}, {1, false, 2, 3}, {1, false, 9, 3},
      {2, false, 0, 2}, {2, false, 1, 3}, {3, false, 0, 3},
  };
  for (const row &r : rows)
    EXPECT_EQ(skillbandfor(r.level, r.versus, r.bonus), r.band)
        << "level " << r.level << " versus " << r.versus << " bonus " << r.bonus;
}

TEST_F(skillbands, ActorBandReadsControllersAndHandicaps) {
  actor *home = &actors[1], *away = &actors[7];
  // Humans at home only: home is humans-versus-AI, away is not.
  setlevel(0);
  setup(1, 0);
  EXPECT_EQ(actorskillband(home), 2);
  EXPECT_EQ(actorskillband(away), 0);
  // Two human teams: neither side is humans-versus-AI; the handicap gap is the bonus.
  setlevel(1);
  setup(1, 1, 4, 1);
  EXPECT_EQ(handicapbonus(0), 2);
  EXPECT_EQ(actorskillband(home), 3);
  EXPECT_EQ(actorskillband(away), 1);
  // No humans at all.
  setlevel(2);
  setup(0, 0);
  EXPECT_EQ(actorskillband(home), 2);
  EXPECT_EQ(actorskillband(away), 2);
}

TEST_F(skillbands, MaxSpeedAndSpeedFactorByBand) {
  actor *a = &actors[2];
  a->attr.fill(40);
  setup(1, 1);  // no computer team: the ratings carry no difficulty weight
  struct row {
    int32_t level;
    int32_t band;
  } rows[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  for (const row &r : rows) {
    setlevel(r.level);
    ASSERT_EQ(actorskillband(a), r.band);
    float top = r.band == 2 ? 30.0f : r.band == 3 ? float(getrating(a, 1)) / 4.0f + 34.0f : float(21 + 4 * r.band);
    EXPECT_FLOAT_EQ(aimaxspeed(a), top) << "band " << r.band;
    float k = float(r.band + 1) * 0.33f;
    EXPECT_FLOAT_EQ(aispeedfactor(a), k * (1.0f + float(getmodelrating(a, 1)) / 100.0f) + 1.6f) << "band " << r.band;
  }
  // Band 3 follows the speed rating: 40 / 4 = 10 on the 0..15 scale.
  setlevel(3);
  EXPECT_EQ(getrating(a, 1), 10);
  EXPECT_FLOAT_EQ(aimaxspeed(a), 36.5f);
}

TEST_F(skillbands, GoalieTurnRateAndTopSpeed) {
  actor *homegoalie = &actors[0], *awaygoalie = &actors[6];
  setup(0, 0);
  homegoalie->speed = 10.0f;
  for (int32_t level = 0; level < 4; level++) {
    setlevel(level);
    int32_t band = actorskillband(homegoalie);
    EXPECT_EQ(goalieturnrate(homegoalie), 655 * (band + 1)) << "level " << level;
  }
  // Slower than one push he may set off in any direction.
  homegoalie->speed = 2.0f;
  EXPECT_EQ(goalieturnrate(homegoalie), 0x8000);
  homegoalie->speed = 0.0f;
  setlevel(2);
  aim.goalieflags = {0, 0};
  EXPECT_FLOAT_EQ(goalietopspeed(homegoalie), 30.0f);
  // Bit 0 of the defended end's word frees the full top speed; the home team
  // attacks +z, so its goalie's word is end 0.
  aim.goalieflags = {0x01, 0};
  EXPECT_FLOAT_EQ(goalietopspeed(homegoalie), topspeed());
  EXPECT_FLOAT_EQ(goalietopspeed(awaygoalie), 30.0f);
  aim.goalieflags = {0, 0x01};
  EXPECT_FLOAT_EQ(goalietopspeed(homegoalie), 30.0f);
  EXPECT_FLOAT_EQ(goalietopspeed(awaygoalie), topspeed());
  aim.goalieflags = {0, 0};
}

TEST_F(skillbands, GoalieStanceAndTransitionRows) {
  actor *g = &actors[0];
  struct row {
    const char *what;
    int32_t kind;
    int16_t period, penaltyshot;
    int32_t stance;
  } rows[] = {
      {"regular play", 0, 1, 0, 2319},
      {"shootout game", gk_shootout, 0, 0, 2318},
      {"shootout period", 0, shootoutperiod, 0, 2318},
      {"penalty shot", 0, 2, 1, 2318},
  };
  for (const row &r : rows) {
    gamedata[size_t(gd_gamekind)] = uint8_t(r.kind);
    mstate.period = r.period;
    mstate.penaltyshot = r.penaltyshot;
    EXPECT_EQ(goaliestancerow(g), r.stance) << r.what;
  }
  EXPECT_EQ(goalietransitionrow(g, 1540, 2319), 1540);
  EXPECT_EQ(goalietransitionrow(g, 2319, 1540), 2319);
}

TEST_F(skillbands, ScorerOnTheOtherTeam) {
  actor *homegoalie = &actors[0], *awaygoalie = &actors[6];
  EXPECT_EQ(hasscorer(homegoalie), 0);
  EXPECT_EQ(hasscorer(awaygoalie), 0);
  // A home skater celebrates: the away goalie sees a scorer, his own goalie does not.
  pushstate(&actors[3], bs_score);
  EXPECT_EQ(hasscorer(awaygoalie), 1);
  EXPECT_EQ(hasscorer(homegoalie), 0);
}

}  // namespace

TEST_F(skillbands, TheEngineReadsTheActorBand) {
  actor *home = &actors[1], *away = &actors[7];
  for (int32_t level = 0; level < 4; level++) {
    setlevel(level);
    setup(1, 0, 3, 0);
    EXPECT_EQ(aiskillband(home), actorskillband(home)) << level;
    EXPECT_EQ(aiskillband(away), actorskillband(away)) << level;
  }
}
