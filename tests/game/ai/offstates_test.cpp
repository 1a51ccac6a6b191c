// The offensive positional states and the default placements with the puck.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/offstates.h"
#include "ai/skaters.h"
#include "ai/zonepoints.h"
#include "aipositionscene.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/staterng.h"

namespace {

using offstates = aipositionscene;

TEST_F(offstates, ADefenderKeepsOffenceWithALoosePuckOnlyOnAPowerPlay) {
  struct row {
    const char *what;
    int32_t homeonice, awayonice;
    int32_t holder;
    uint8_t want;
  };
  const row rows[] = {{"even, loose", 6, 6, -1, bs_defd},
                      {"power play, loose", 6, 5, -1, bs_defo},
                      {"power play, opponent's puck", 6, 5, 8, bs_defd},
                      {"even, team-mate's puck", 6, 6, 3, bs_defo}};
  for (const row &r : rows) {
    actor &d = actors[1];
    d.ring[0] = bs_defo;
    d.ringtop = 0;
    d.flags &= uint8_t(~af_justentered);
    teams[0].onice = int16_t(r.homeonice);
    teams[1].onice = int16_t(r.awayonice);
    givepuck(r.holder);
    aiof(&d).decisiontimer = 100;
    statedefo(&d);
    EXPECT_EQ(currentstate(&d), r.want) << r.what;
  }
  teams[0].onice = teams[1].onice = 6;
}

TEST_F(offstates, WingerBandsKeepOrDrawTheTarget) {
  actor &w = actors[5];  // the right wing
  w.ring[0] = bs_wingo;
  givepuck(3);
  int32_t blue = rink.blueline;
  placeactor(puckindex, 0, -blue - 200);  // band 0
  placeactor(5, 600, -blue - 300);
  const auto &row0 = zonepoints.forwardareas[0];
  // A new band: x centre + rand(2 spread) - spread, z likewise; z below the
  // look-ahead point draws 480 more.
  aiof(&w).offenceband = -1;
  scriptrand({{2 * row0[1], 100}, {2 * row0[3], 0}, {480, 0}});
  forwardofplace(&w);
  ASSERT_EQ(aispies.skates.size(), 1u);
  EXPECT_EQ(aiof(&w).offenceband, 0);
  EXPECT_EQ(lastpoint(5)[0], row0[0] + 100 - row0[1]);
  int32_t z = row0[2] - row0[3];
  EXPECT_LT(z, -blue - 200);
  // z below f = the puck's z: one more draw.
  aispies.skates.clear();
  aiof(&w).offenceband = -1;
  placeactor(puckindex, 0, -blue - 100);
  scriptrand({{2 * row0[1], 0}, {2 * row0[3], 0}, {480, 7}});
  forwardofplace(&w);
  EXPECT_EQ(lastpoint(5)[1], row0[2] - row0[3] + 7);
  // The same band with the request running: nothing is drawn or sent.
  aispies.skates.clear();
  steerfields s = loadsteer(&w);
  s.status = ak_move;
  storesteer(&w, s);
  forwardofplace(&w);
  EXPECT_TRUE(aispies.skates.empty());
  // Band 8 (the puck in the neutral zone) reads the third record; the left
  // wing negates x and the away team both.
  placeactor(puckindex, 0, 0);
  const auto &row8 = zonepoints.forwardareas[2];
  actor &l = actors[9];  // the away left wing
  aiof(&l).offenceband = -1;
  givepuck(7);
  scriptrand({{2 * row8[1], 10}, {2 * row8[3], 480}});
  forwardofplace(&l);
  EXPECT_EQ(aiof(&l).offenceband, 8);
  EXPECT_EQ(lastpoint(9)[0], row8[0] + 10 - row8[1]);  // negated twice
  EXPECT_EQ(lastpoint(9)[1], -(row8[2] + 480 - row8[3]));
}

TEST_F(offstates, Bands) {
  int32_t blue = rink.blueline, g = rink.goalline;
  struct row {
    const char *what;
    int32_t position;
    int32_t pz, pvz;
    uint32_t options;
    int32_t band;
  };
  const row rows[] = {
      {"own zone", 5, -blue - 10, 0, 2u << 14, 0},
      {"neutral", 5, 0, 0, 2u << 14, 8},
      {"offensive zone", 5, blue + 500, 0, 2u << 14, 12},
      {"offensive zone, offside rule, look-ahead at the line", 5, blue + 10, -65536 * 3, (2u << 14) | 0x40, 8},
      {"deep", 5, g - 10, 65536 * 2, 2u << 14, 16},
      {"centre reads the puck, not the look-ahead", 4, -blue - 10, 65536 * 4, 2u << 14, 0},
      {"winger reads the look-ahead", 5, -blue - 10, 65536 * 4, 2u << 14, 8},
  };
  for (const row &r : rows) {
    gdput32(gd_options, r.options);
    placeactor(puckindex, 0, r.pz, 0, r.pvz);
    EXPECT_EQ(offensiveband(&actors[size_t(r.position)]), r.band) << r.what;
  }
}

TEST_F(offstates, DefendersWhenTheOwnGoalieHoldsBehindTheNet) {
  int32_t g = rink.goalline;
  givepuck(0);
  placeactor(0, -300, -g - 200);  // behind the net, on the left
  placeactor(puckindex, -300, -g - 200);
  defenceofplace(&actors[1]);
  defenceofplace(&actors[2]);
  EXPECT_EQ(lastpoint(1)[0], -480);
  EXPECT_EQ(lastpoint(1)[1], 480 - g);
  EXPECT_EQ(lastpoint(2)[0], 480);
  EXPECT_EQ(lastpoint(2)[1], 960 - g);
}

TEST_F(offstates, TheCushion) {
  int32_t blue = rink.blueline;
  // The carrier in the neutral zone; an opponent standing in its own half
  // behind the defender's target.
  givepuck(4);
  placeactor(4, 0, 0);
  placeactor(puckindex, 0, 0);
  placeactor(8, 300, 100);
  struct row {
    int32_t aggression2;
    int32_t z;
  };
  // Target z' = 0 - 480 (another skater carries); the opponent's 100 less the
  // gap when that is deeper.
  const row rows[] = {{1, 100 - 672}, {2, -480}, {4, -480}, {5, -480}};
  for (const row &r : rows) {
    teamaiof(0).aggression2 = r.aggression2;
    for (int32_t i = 6; i < 12; i++)
      if (i != 8) actors[size_t(i)].active = 0;
    defenceofplace(&actors[1]);
    EXPECT_EQ(lastpoint(1)[1], r.z) << "aggression2 " << r.aggression2;
  }
  // Aggression 5 never moves back, even with the opponent far behind.
  teamaiof(0).aggression2 = 5;
  placeactor(8, 300, -2000);
  defenceofplace(&actors[1]);
  EXPECT_EQ(lastpoint(1)[1], -480);
  (void)blue;
}

TEST_F(offstates, ForwardsReturnToDefenceWhenThePuckIsLost) {
  for (int32_t k : {3, 4}) {
    actor &f = actors[size_t(k)];
    f.ring[0] = k == 3 ? bs_wingo : bs_centero;
    f.flags &= uint8_t(~af_justentered);
    givepuck(8);
    aiof(&f).positiontimer = 0;
    aiof(&f).decisiontimer = 100;
    if (k == 3)
      statewingo(&f);
    else
      statecentero(&f);
    EXPECT_EQ(currentstate(&f), k == 3 ? bs_wingd : bs_centerd);
  }
}

}  // namespace
