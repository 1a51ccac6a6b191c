// The storyline conditions: rows of the catalogue by section, the zero
// divisors that make a test false, and glean values that must not index.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/gleanstats.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "events/statline.h"
#include "events/storycond.h"
#include "gleanwriter.h"
#include "matchlines.h"

namespace {

class storycondfixture : public testing::Test {
 protected:
  void SetUp() override {
    savedgame = gamedata;
    savedstate = mstate;
    savedteams = teams;
    gamedata.fill(0);
    storylinefactsreset();
    teams[0].goals = teams[1].goals = 0;
    mstate.period = 0;
    mstate.secondsleft = 1200;
  }
  void TearDown() override {
    storylinefactsreset();
    gamedata = savedgame;
    mstate = savedstate;
    teams = savedteams;
  }
  // A goalie's match line: seconds, shots and goals against, played.
  static void goalieline(int32_t side, int32_t slot, uint16_t seconds, uint16_t shots, uint8_t against) {
    setmatchlinebyte(side, slot, 0, uint8_t(seconds));
    setmatchlinebyte(side, slot, 1, uint8_t(seconds >> 8));
    setmatchlinebyte(side, slot, 2, uint8_t(shots));
    setmatchlinebyte(side, slot, 3, uint8_t(shots >> 8));
    setmatchlinebyte(side, slot, 6, against);
    setmatchlinebyte(side, slot, 9, 1);
  }
  decltype(gamedata) savedgame{};
  matchstate savedstate{};
  decltype(teams) savedteams{};
};

// Goalie subjects are team x 2 + goalie: subject 1 is the home goalie of line 19.
TEST_F(storycondfixture, GoalieMatchRatesAreFalseWithoutSecondsPlayed) {
  struct row {
    uint16_t seconds, shots;
    uint8_t against;
    int32_t c52, c53, c54, c55;
  };
  const row rows[] = {
      {0, 10, 0, 0, 0, 2, 0},       // no seconds: no rate at all
      {600, 10, 1, 2, 0, 0, 0}   , // 16 a thousand seconds; 10 % of shots
      {3600, 10, 3, 0, 2, 0, 2},    // 2 a thousand seconds; 30 % of shots
      {3600, 0, 0, 0, 0, 0, 2},     // no shots: 53 false, 54 needs four
      {3600, 4, 0, 0, 0, 2, 2},
  };
  for (const row &r : rows) {
    goalieline(0, 19, r.seconds, r.shots, r.against);
    EXPECT_EQ(storycondition(52, 1), r.c52) << r.seconds << " " << r.shots;
    EXPECT_EQ(storycondition(53, 1), r.c53) << r.seconds << " " << r.shots;
    EXPECT_EQ(storycondition(54, 1), r.c54) << r.seconds << " " << r.shots;
    EXPECT_EQ(storycondition(55, 1), r.c55) << r.seconds << " " << r.shots;
  }
  // Goals against 1..5 pick exactly one of 56-60; the other goalie is not read.
  for (uint8_t against = 1; against <= 6; against++) {
    goalieline(1, 18, 3600, 30, against);
    for (int32_t c = 56; c <= 60; c++)
      EXPECT_EQ(storycondition(c, 2), c == 55 + std::min<int32_t>(against, 5) ? 2 : 0) << int(against) << " " << c;
    EXPECT_EQ(storycondition(56, 3), 0);
  }
  // Behind or ahead with a busy goalie (61, 62); a late shutout (69, 129).
  goalieline(0, 18, 600, 10, 0);
  teams[1].goals = 1;
  EXPECT_EQ(storycondition(61, 0), 2);
  EXPECT_EQ(storycondition(62, 0), 0);
  mstate.period = 2, mstate.secondsleft = 179;
  EXPECT_EQ(storycondition(69, 0), 2);
  EXPECT_EQ(storycondition(129, 0), 2);
  mstate.secondsleft = 180;
  EXPECT_EQ(storycondition(69, 0), 0);
}

TEST_F(storycondfixture, SkaterMatchReadsTheLineAndTheFacts) {
  // Team 1 line 4 is subject 22.
  setmatchlinebyte(1, 4, 2, 2);
  setmatchlinebyte(1, 4, 10, 0x40);
  EXPECT_EQ(storycondition(71, 22), 2);
  EXPECT_EQ(storycondition(72, 22), 0);
  EXPECT_EQ(storycondition(76, 22), 2);
  EXPECT_EQ(storycondition(75, 22), 0);
  EXPECT_EQ(storycondition(93, 22), 2);
  EXPECT_EQ(storycondition(76, 4), 0);  // the home player of that line
  EXPECT_EQ(storycondition(73, 22), 0);
  storyfacts.firstgoal = 22;
  EXPECT_EQ(storycondition(73, 22), 2);
  storyfacts.penalties[1] = 22;
  EXPECT_EQ(storycondition(80, 22), 2);
  // A first career goal today: date 0 or -1.
  EXPECT_EQ(storycondition(91, 22), 2);
  setgleanplayerword(1, 4, gsk_firstgoal, 0xFFFF);
  EXPECT_EQ(storycondition(91, 22), 2);
  setgleanplayerword(1, 4, gsk_firstgoal, 300);
  EXPECT_EQ(storycondition(91, 22), 0);
  // Penalty minutes other than 0, 2 and 5.
  for (uint8_t m : {0, 2, 5}) {
    setmatchlinebyte(1, 4, 4, m);
    EXPECT_EQ(storycondition(83, 22), 0) << int(m);
  }
  setmatchlinebyte(1, 4, 4, 4);
  EXPECT_EQ(storycondition(83, 22), 2);
}

// List C entries outside 0-17 name nobody.
TEST_F(storycondfixture, ListCLinesOutsideTheSkatersNameNobody) {
  setgleanplayerbyte(0, 3, gsk_flags, gskf_value1);
  for (int32_t k = 0; k < 4; k++) setgleanteambyte(0, gt_listc + k, 255);
  EXPECT_EQ(storycondition(86, 3), 0);
  setgleanteambyte(0, gt_listc + 2, 3);
  EXPECT_EQ(storycondition(86, 3), 2);
  setgleanplayerbyte(0, 3, gsk_flags, 0);
  EXPECT_EQ(storycondition(86, 3), 0);
}

// Condition 92: the player's id first in list A or list B of his team.
TEST_F(storycondfixture, TopFourListsNameThePlayerById) {
  // Away line 6 (subject 24) is player 1203.
  gdput32(teamblock(1) + team_rosters + rosterentrysize * 6, 1203u | 77u << 12);
  struct row {
    int32_t list;      // gt_listaids or gt_listbids; -1 not listed
    uint16_t key;      // the list's value
    uint8_t versus;    // games against today's opponent
    uint8_t kind, mode;
    int32_t answer;
  };
  const row rows[] = {
      {gt_listaids, 9, 2, 0, 0, 2},  {gt_listbids, 9, 2, 0, 0, 2},  {-1, 9, 2, 0, 0, 0},
      {gt_listaids, 2, 2, 0, 0, 0},  // the count equals the list's value
      {gt_listaids, 9, 0, 0, 0, 0},  {gt_listaids, 9, 5, 0, 0, 0},  {gt_listbids, 9, 4, 0, 0, 2},
      {gt_listaids, 9, 1, 5, 2, 0},  // a league playoff game
      {gt_listaids, 9, 1, 5, 1, 2},  // the league's regular season
      {gt_listaids, 9, 1, 2, 2, 2},  // the mode byte counts only in league kinds
  };
  for (const row &r : rows) {
    cleargleanarea();
    for (int32_t list : {gt_listaids, gt_listbids}) setgleanteamword(1, list, gl_noplayer);
    if (r.list >= 0) {
      setgleanteamword(1, r.list, 1203);
      setgleanteamword(1, r.list - 8, r.key);
    }
    setgleanplayerbyte(1, 6, gsk_versusgames, r.versus);
    gdput8(gd_gamekind, r.kind);
    gdput8(gd_modebyte, r.mode);
    EXPECT_EQ(storycondition(92, 24), r.answer) << r.list << " " << r.key << " " << int(r.versus) << " " << int(r.kind);
  }
  // Listed second, or the home player of that line, is not this condition.
  cleargleanarea();
  setgleanteamword(1, gt_listaids + 2, 1203);
  setgleanplayerbyte(1, 6, gsk_versusgames, 2);
  gdput8(gd_gamekind, 0);
  EXPECT_EQ(storycondition(92, 24), 0);
  setgleanteamword(1, gt_listaids, 1203);
  EXPECT_EQ(storycondition(92, 24), 2);
  EXPECT_EQ(storycondition(92, 6), 0);
}

TEST_F(storycondfixture, TheMatchSectionAndTheEmptyPositions) {
  for (int32_t c = 97; c <= 105; c++) EXPECT_EQ(storycondition(c, 0), 0) << c;
  for (int32_t c = 109; c <= 112; c++) EXPECT_EQ(storycondition(c, 0), 2) << c;
  for (int32_t c : {142, 143, 64, 65, 66, 68, 70, 82, 87, 96, 134, 177, 178, 250, 254, 255})
    EXPECT_EQ(storycondition(c, 0), 0) << c;
  EXPECT_EQ(storycondition(106, 0), 0);
  storyfacts.lastscorers[1][0] = 20;
  EXPECT_EQ(storycondition(106, 0), 2);
  EXPECT_EQ(storycondition(113, 0), 0);
  storyfacts.goaliechange[0] = 18;
  EXPECT_EQ(storycondition(113, 0), 2);
  // Numbers and subjects outside the table are false.
  EXPECT_EQ(storycondition(51, 0), 0);
  EXPECT_EQ(storycondition(256, 0), 0);
  EXPECT_EQ(storycondition(109, 1), 0);
  EXPECT_EQ(storycondition(52, 4), 0);
  EXPECT_EQ(storycondition(71, 36), 0);
  EXPECT_EQ(storycondition(71, -1), 0);
}

TEST_F(storycondfixture, SkaterRecordRowsAndZeroDivisors) {
  // Subject 5: home line 5.
  struct row {
    int32_t condition;
    uint16_t games, goals, shots;
    int32_t answer;
  };
  const row rows[] = {
      {199, 99, 0, 0, 2}, {199, 100, 0, 0, 0}, {199, 199, 0, 0, 2},
      {219, 10, 20, 100, 2}, {219, 10, 10, 100, 1}, {219, 10, 8, 100, 0}, {219, 10, 20, 0, 0},
      {206, 0, 5, 0, 0}, {206, 10, 4, 0, 2}, {206, 10, 3, 0, 1},
  };
  for (const row &r : rows) {
    setgleancareer(0, 5, 0, r.games);
    setgleancareer(0, 5, 1, r.goals);
    setgleancareer(0, 5, 9, r.shots);
    EXPECT_EQ(storycondition(r.condition, 5), r.answer) << r.condition << " " << r.games << " " << r.goals;
  }
  // The season versions: 207 and 220 with no games and no shots.
  setgleanseason(0, 5, 1, 5);
  EXPECT_EQ(storycondition(207, 5), 0);
  EXPECT_EQ(storycondition(220, 5), 0);
  // 213, 214: penalty minutes a game, false without games.
  setgleancareer(0, 5, 0, 0);
  setgleancareer(0, 5, 10, 40);
  EXPECT_EQ(storycondition(213, 5), 0);
  setgleancareer(0, 5, 0, 5);
  EXPECT_EQ(storycondition(213, 5), 2);
  setgleancareer(0, 5, 0, 10);
  EXPECT_EQ(storycondition(213, 5), 1);
  // 200: career goals with today's reaching 50.
  setgleancareer(0, 5, 1, 48);
  setmatchlinebyte(0, 5, 2, 2);
  EXPECT_EQ(storycondition(200, 5), 2);
  setmatchlinebyte(0, 5, 2, 1);
  EXPECT_EQ(storycondition(200, 5), 0);
}

// Team ranks count, except in a match of an all-star team (ids 27-30).
TEST_F(storycondfixture, TeamRanksAreFalseWithAnAllStarTeam) {
  for (int32_t f = 1; f <= 10; f++) setgleanseason(1, 7, f, 3);
  for (uint8_t id : {26, 27, 30, 31}) {
    gamedata[size_t(teamblock(1) + team_id)] = id;
    bool allstar = id >= 27 && id <= 30;
    for (int32_t c = 189; c <= 198; c++) EXPECT_EQ(storycondition(c, 25), allstar ? 0 : 2) << c << " " << int(id);
    // League ranks ignore the teams.
    for (int32_t c = 179; c <= 188; c++) EXPECT_EQ(storycondition(c, 25), 2) << c;
  }
  setgleanteamrank(1, 7, 1, 10);
  gamedata[size_t(teamblock(1) + team_id)] = 1;
  EXPECT_EQ(storycondition(189, 25), 0);
}

TEST_F(storycondfixture, GoalieRecordTeamAndSummaryRows) {
  // Goalie record: the 100th career game; a weak 119.
  setgleangoaliecareer(1, 18, 0, 99);
  EXPECT_EQ(storycondition(140, 2), 2);
  setgleangoalieseason(1, 18, 0, 3);
  EXPECT_EQ(storycondition(119, 2), 1);
  setgleangoalieseason(1, 18, 2, 250);
  EXPECT_EQ(storycondition(114, 2), 2);
  setgleangoalierank(1, 18, 2, 10);
  EXPECT_EQ(storycondition(114, 2), 0);
  // Team: results after the first period when behind in the second.
  setgleanteambyte(1, gt_afterfirst + 3, 2);
  teams[1].goals = 0, teams[0].goals = 1;
  EXPECT_EQ(storycondition(145, 1), 0);
  mstate.period = 1;
  EXPECT_EQ(storycondition(145, 1), 2);
  EXPECT_EQ(storycondition(145, 0), 0);
  setgleanteambyte(0, gt_streaks, 3);
  EXPECT_EQ(storycondition(167, 0), 2);
  // Game summaries: a decided last meeting.
  EXPECT_EQ(storycondition(236, 0), 0);
  setgleangamebyte(0, gm_homegoals, 3);
  EXPECT_EQ(storycondition(236, 0), 2);
  EXPECT_EQ(storycondition(240, 0), 2);
  EXPECT_EQ(storycondition(236, 1), 0);
  EXPECT_EQ(storycondition(236, 3), 0);
  // Form records 4 and 5 have no place in the area.
  setgleanformbyte(3, gfm_teamgrade, 2);
  EXPECT_EQ(storycondition(243, 3), 2);
  EXPECT_EQ(storycondition(243, 4), 0);
  EXPECT_EQ(storycondition(243, 5), 0);
  EXPECT_EQ(storycondition(243, 6), 0);
}

}  // namespace
