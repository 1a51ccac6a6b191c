// The team play analysis: which play a team names in each situation.
#include <gtest/gtest.h>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/playanalysis.h"
#include "aiscene.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/shoot.h"
#include "engine/staterng.h"
#include "fixmath.h"

namespace {

constexpr uint32_t takebit = 1u << 20;
constexpr uint32_t creasebit = 1u << 5;

struct PlayAnalysis : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    gdput32(gd_options, 2u << 14);
    // Everybody far from everybody: home skaters along the far boards of
    // the away end, away skaters along the home end's, the goalies in.
    for (int32_t k = 1; k < 6; k++) {
      placeactor(k, -2000 + 700 * k, 4600);
      placeactor(6 + k, -2000 + 700 * k, -4600);
    }
    placeactor(0, 0, -rink.goalline);
    placeactor(6, 0, rink.goalline);
    for (teamai &t : aiteams.team) t.aiflags = tf_playsallowed;
  }
  // Analyses the team and answers its play and actors.
  static std::array<int32_t, 4> play(int32_t team) {
    teamai &t = teamaiof(team);
    analyseplay(t);
    return {t.teamaiplay, t.playactor, t.playactor2, t.playactor3};
  }
};

constexpr int32_t none = noactor;

TEST_F(PlayAnalysis, NothingUnderTheWhistle) {
  teamai &t = teamaiof(0);
  t.teamaiplay = 9;
  t.playactor = 2;
  passreq().state = ps_armed | ps_returnpass;
  passreq().passer = 3;
  passreq().receiver = 4;
  mstate.playflags[0] |= pf_stopped;
  EXPECT_EQ(play(0), (std::array<int32_t, 4>{0, none, none, none}));
  mstate.playflags[0] &= uint8_t(~pf_stopped);
  EXPECT_EQ(play(0), (std::array<int32_t, 4>{4, 3, 4, none}));
}

TEST_F(PlayAnalysis, GiveAndGoAndPassCut) {
  // A return pass of the team: the give-and-go.
  passreq().state = ps_armed | ps_returnpass;
  passreq().passer = 3;
  passreq().receiver = 4;
  EXPECT_EQ(play(0), (std::array<int32_t, 4>{4, 3, 4, none}));
  // Without the plays-allowed bit: nothing.
  teamaiof(0).aiflags = 0;
  EXPECT_EQ(play(0)[0], 0);
  teamaiof(0).aiflags = tf_playsallowed;
  // The other team's return pass does not stop the analysis: the skater
  // best placed cuts the pass (the puck loose in the home zone).
  placeactor(9, 0, -2000);
  placeactor(puckindex, 0, -2000);
  placeactor(10, 0, -3500);
  placeactor(4, 100, -2800);
  passreq().passer = 9;
  passreq().receiver = 10;
  EXPECT_EQ(play(0), (std::array<int32_t, 4>{12, 4, 9, 10}));
  // A plain pass alike; not while the team has a blocker; a pass without a
  // receiver gives nothing.
  passreq().state = ps_armed;
  EXPECT_EQ(play(0), (std::array<int32_t, 4>{12, 4, 9, 10}));
  actors[5].teamplay = tp_blockpuck;
  EXPECT_EQ(play(0)[0], 0);
  actors[5].teamplay = 0;
  passreq().receiver = -1;
  EXPECT_EQ(play(0)[0], 0);
}

TEST_F(PlayAnalysis, ShotBlocks) {
  struct row {
    const char *what;
    uint32_t skill;
    bool allowed, blocker, clearing;
    int32_t play;
  };
  const row rows[] = {
      {"skill 2", 2, true, false, false, 11},
      {"skill 3 without the plays bit", 3, false, false, false, 11},
      {"skill 1", 1, true, false, false, 0},
      {"skill 0", 0, true, false, false, 0},
      {"a blocker already out", 2, true, true, false, 0},
      {"a clearing shot", 2, true, false, true, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    gdput32(gd_options, r.skill << 14);
    teamaiof(0).aiflags = r.allowed ? tf_playsallowed : 0;
    actors[5].teamplay = r.blocker ? tp_blockpuck : 0;
    placeactor(9, 0, -2500);
    placeactor(puckindex, 0, -2400);
    placeactor(2, 100, -3500);
    givepuck(-1);
    shotflags = uint16_t(sf_setup);
    shotphase = uint8_t(r.clearing ? sp_clearance : sp_setup);
    shotshooter = int8_t(9);
    std::array<int32_t, 4> p = play(0);
    EXPECT_EQ(p[0], r.play);
    if (r.play != 0) {
      EXPECT_EQ(p[1], 2);
      EXPECT_EQ(p[2], 9);
    }
  }
  actors[5].teamplay = 0;
}

TEST_F(PlayAnalysis, TrapBehindTheNet) {
  int32_t g = rink.goalline;
  struct row {
    const char *what;
    int32_t cx, cz;
    int16_t homeonice;
    bool second;
    int32_t play;
  };
  const row rows[] = {
      {"two skaters", 300, -(g + 128), 6, true, 8},
      {"one skater", 300, -(g + 128), 6, false, 0},
      {"fewer players", 300, -(g + 128), 5, true, 0},
      {"on the goal line", 300, -g, 6, true, 0},
      {"|x| 960", 960, -(g + 128), 6, true, 0},
      {"|x| 959", -959, -(g + 128), 6, true, 8},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    teams[0].onice = r.homeonice;
    placeactor(9, r.cx, r.cz);
    placeactor(puckindex, r.cx, r.cz);
    givepuck(9);
    // Skater 1 on the carrier's side, the nearest; skater 2 across.
    int32_t side = r.cx < 0 ? -1 : 1;
    placeactor(1, r.cx + side * 200, r.cz + 400);
    placeactor(2, r.second ? r.cx - side * 600 : 3000, r.second ? r.cz + 100 : 0);
    std::array<int32_t, 4> p = play(0);
    EXPECT_EQ(p[0], r.play);
    if (r.play == 8) {
      EXPECT_EQ(p, (std::array<int32_t, 4>{8, 1, 2, 9}));
    }
  }
}

TEST_F(PlayAnalysis, TrapPrefersTheCarriersSide) {
  int32_t g = rink.goalline;
  givepuck(9);
  placeactor(9, 300, -(g + 200));
  placeactor(puckindex, 300, -(g + 200));
  // 3 is nearest but across; 4 on the carrier's (and the puck's) side.
  placeactor(3, -100, -(g + 200));
  placeactor(4, 800, -(g + 200));
  placeactor(5, 1100, -(g + 200));
  EXPECT_EQ(play(0), (std::array<int32_t, 4>{8, 4, 3, 9}));
}

TEST_F(PlayAnalysis, CoversOfTheCarriersLanes) {
  givepuck(9);
  placeactor(9, 0, -2500);
  placeactor(puckindex, 0, -2500);
  // An open shot: the skater in the lane to the net cuts it.
  aim.shotopen = 1;
  placeactor(2, 100, -3500);
  EXPECT_EQ(play(0), (std::array<int32_t, 4>{9, 2, 9, none}));
  // No open shot: the pass to the slot man skating to the net.
  aim.shotopen = 0;
  placeactor(2, 3000, 0);
  placeactor(10, -300, -3800, 0, -65536);
  placeactor(3, -100, -3200);
  EXPECT_EQ(play(0), (std::array<int32_t, 4>{10, 3, 9, 10}));
  // No slot man: the last-man read may still name a play; here the last man
  // is not beaten.
  placeactor(10, -300, -3800);
  placeactor(3, -100, -2000);
  aim.lastman[0] = 3;
  aim.mostadvanced[1] = 9;
  EXPECT_EQ(play(0)[0], 0);
  // Without the plays-allowed bit nothing is read against a held puck.
  placeactor(10, -300, -3800, 0, -65536);
  teamaiof(0).aiflags = 0;
  EXPECT_EQ(play(0)[0], 0);
}

TEST_F(PlayAnalysis, DropToTheGoalie) {
  int32_t g = rink.goalline;
  auto scene = [g](bool human) {
    givepuck(1);
    actor &c = placeactor(1, 100, -(g - 372));
    placeactor(puckindex, 100, -(g - 372));
    c.flags = uint8_t(human ? (c.flags | af_hold) : (c.flags & ~af_hold));
    aiof(&c).frontoppdist = 400;
    aiof(&c).frontoppoctant = 0;
    aiof(&c).octantopp[0] = 9;
    actor &goalie = actors[0];
    goalie.puckangle = int16_t(fixatan2(100, 372));
    goalie.puckdist = 385;
    for (int32_t i = 6; i < 12; i++) actors[size_t(i)].puckdist = 5000;
    aim.goalieflags[0] = creasebit;
  };
  scene(false);
  EXPECT_EQ(play(0), (std::array<int32_t, 4>{13, 1, 0, 9}));
  EXPECT_NE(aim.goalieflags[0] & takebit, 0u);
  // A human carrier never drops and leaves the take bit alone.
  scene(true);
  aim.goalieflags[0] |= takebit;
  EXPECT_EQ(play(0)[0], 0);
  EXPECT_NE(aim.goalieflags[0] & takebit, 0u);
  // Each condition in turn.
  struct row {
    const char *what;
    void (*spoil)();
  };
  const row rows[] = {
      {"goalie out", [] { teams[0].goalieslot = -1; }},
      {"goalie out of the crease", [] { aim.goalieflags[0] = 0; }},
      {"carrier to the bench", [] { actors[1].ring[actors[1].ringtop & 7] = bs_bench; }},
      {"behind the goal line", [] { placeactor(1, 100, -rink.goalline - 10); }},
      {"too far from the net", [] { placeactor(1, 400, -(rink.goalline - 500)); }},
      {"nobody close in front", [] { aiof(&actors[1]).frontoppdist = 576; }},
      {"an opponent in the lane", [] {
         actor &o = placeactor(9, 50, -(rink.goalline - 180));
         o.puckdist = 100;
       }},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    scene(false);
    teams[0].goalieslot = 0;
    actors[1].ring[actors[1].ringtop & 7] = bs_nothing;
    placeactor(9, -2000 + 700 * 3, -4600);
    aim.goalieflags[0] |= takebit;
    r.spoil();
    EXPECT_NE(play(0)[0], 13);
    // An AI carrier clears the take bit whenever it is analysed.
    EXPECT_EQ(aim.goalieflags[0] & takebit, 0u);
  }
}

TEST_F(PlayAnalysis, OddManRushesInTheAttackingZone) {
  for (int32_t i : {1, 2, 5}) placeactor(i, -1500 + 500 * i, -2000);
  givepuck(4);
  placeactor(4, 0, 3000);
  placeactor(puckindex, 0, 3000);
  // One defender in front with two attackers on him: two on one.
  placeactor(7, 0, 3800);
  placeactor(3, 600, 3500);
  EXPECT_EQ(play(0), (std::array<int32_t, 4>{3, 4, 3, 7}));
  // Two defenders with only the carrier near them: one against two.
  placeactor(3, 0, -2000);
  placeactor(7, -500, 3800);
  placeactor(8, 500, 3800);
  EXPECT_EQ(play(0), (std::array<int32_t, 4>{2, 4, 7, 8}));
  // A second attacker near one of them ends the test.
  placeactor(5, -900, 4200);
  EXPECT_EQ(play(0)[0], 0);
}

TEST_F(PlayAnalysis, RushOrder) {
  // Everybody else back in the home end.
  for (int32_t i = 1; i < 12; i++)
    if (i != 6) placeactor(i, -2000 + 300 * i, -3000);
  givepuck(3);
  placeactor(3, 0, 500);
  placeactor(puckindex, 0, 500);
  placeactor(8, 0, 900);
  placeactor(7, 300, 200);
  EXPECT_EQ(play(0), (std::array<int32_t, 4>{1, 3, 8, none}));
  // A team-mate third: two on one.
  placeactor(7, 300, -3000);
  placeactor(4, 300, 300);
  EXPECT_EQ(play(0), (std::array<int32_t, 4>{3, 3, 4, 8}));
  // The carrier third behind a team-mate: two on one, the carrier first.
  placeactor(4, 300, 700);
  EXPECT_EQ(play(0), (std::array<int32_t, 4>{3, 3, 4, 8}));
  // The deepest is a team-mate: no rush.
  placeactor(4, 300, 1000);
  EXPECT_EQ(play(0)[0], 0);
  // In the carrier's own half: no rush play.
  placeactor(4, 300, -3000);
  placeactor(3, 0, -500);
  placeactor(puckindex, 0, -500);
  placeactor(8, 0, -100);
  placeactor(7, 300, -800);
  EXPECT_EQ(play(0)[0], 0);
  // An away carrier in its attacking half: the keys are the negated z.
  for (int32_t i = 1; i < 12; i++)
    if (i != 6) placeactor(i, -2000 + 300 * i, 3000);
  givepuck(9);
  placeactor(9, 0, -10);
  placeactor(puckindex, 0, -10);
  placeactor(2, 0, -400);
  placeactor(1, 300, -5);
  EXPECT_EQ(play(1), (std::array<int32_t, 4>{1, 9, 2, none}));
}

TEST_F(PlayAnalysis, LastManReadAtEquality) {
  // The attacker level with the last man, every other defender farther from
  // the own net: the read fires for the team attacking +z only.
  givepuck(9);
  placeactor(9, 0, -2000);
  placeactor(puckindex, 0, -2000);
  placeactor(2, 300, -2000);
  placeactor(1, -300, -1000);
  aim.lastman[0] = 2;
  aim.mostadvanced[1] = 9;
  EXPECT_EQ(play(0), (std::array<int32_t, 4>{9, 2, 9, none}));
  placeactor(9, 0, -1999);
  EXPECT_EQ(play(0)[0], 9);
  placeactor(9, 0, -2001);  // past the last man
  EXPECT_EQ(play(0)[0], 0);
  teamaiof(0).aiflags = 0;
  placeactor(9, 0, -2000);
  EXPECT_EQ(play(0)[0], 0);
  // The mirror for the away team.
  givepuck(3);
  placeactor(3, 0, 2000);
  placeactor(puckindex, 0, 2000);
  placeactor(8, 300, 2000);
  placeactor(7, -300, 1000);
  aim.lastman[1] = 8;
  aim.mostadvanced[0] = 3;
  EXPECT_EQ(play(1)[0], 0);
  placeactor(3, 0, 1999);
  EXPECT_EQ(play(1), (std::array<int32_t, 4>{9, 8, 3, none}));
}

}  // namespace
