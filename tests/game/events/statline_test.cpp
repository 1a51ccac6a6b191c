// The stat lines and the storyline facts: the goal facts by the score, the
// penalty list's lines and facts, the goalie change, and the day-number date.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/actors.h"
#include "engine/gamedata.h"
#include "events/evhooks.h"
#include "data/texthelp.h"
#include "data/gamestats.h"
#include "present/ovlpanels.h"
#include "engine/gameclock.h"
#include "events/statline.h"
#include "events/statlines.h"
#include "frontend/texts.h"
#include "frontfixture.h"
#include "gleanwriter.h"
#include "golden.h"
#include "matchlines.h"
#include "textwriter.h"

namespace {

// Texts numbered as the stat lines read them: "t<n>" for text n.
std::vector<std::string> numberedtexts(int32_t count) {
  std::vector<std::string> t;
  for (int32_t n = 0; n < count; n++) t.push_back("t" + std::to_string(n));
  return t;
}

class statlinefixture : public testing::Test {
 protected:
  void SetUp() override {
    savedgame = gamedata;
    savedstate = mstate;
    storylinefactsreset();
    teams[0].goals = teams[1].goals = 0;
    mstate.period = 0;
  }
  void TearDown() override {
    storylinefactsreset();
    freetexts(0);
    gamedata = savedgame;
    mstate = savedstate;
  }
  void texts() {
    drawingmemory(1 << 20);
    ASSERT_EQ(settextfile(0, memoryblock(buildtexts(numberedtexts(900)), "texts"), "GAMETEXT"), 0);
  }
  // A goal by side with the score after it.
  void goal(int32_t side, int32_t line, int32_t home, int32_t away, int32_t period = 0) {
    teams[0].goals = int16_t(home);
    teams[1].goals = int16_t(away);
    mstate.period = int16_t(period);
    notegoalfact(side, line, 0, 0);
  }
  decltype(gamedata) savedgame;
  decltype(mstate) savedstate;
};

TEST_F(statlinefixture, EveryFactIsEmptyAfterTheReset) {
  goal(0, 3, 1, 0);
  notefightfact(1, 2, 3, 4);
  storylinefactsreset();
  EXPECT_EQ(storyfacts.firstgoal, -1);
  EXPECT_EQ(storyfacts.aheadgoal, -1);
  EXPECT_EQ(storyfacts.fight[0], -1);
  EXPECT_EQ(storyfacts.lastscorers[0][0], -1);
  EXPECT_EQ(statlinepenalty(), -1);
}

TEST_F(statlinefixture, SubjectsAreTeamTimesEighteenPlusLineAndGoaliesAfterThirtySix) {
  const int32_t cases[][3] = {{0, 0, 0}, {0, 17, 17}, {1, 0, 18}, {1, 17, 35},
                              {0, 18, 36}, {0, 19, 37}, {1, 18, 38}, {1, 19, 39},
                              {0, 20, -1}, {0, -1, -1}, {2, 0, -1}};
  for (const auto &c : cases) EXPECT_EQ(storylinesubject(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

// The goal facts through a match: first goal, go-ahead, tie, two-goal lead,
// a lead cut to one.
TEST_F(statlinefixture, GoalFactsFollowTheScore) {
  goal(0, 4, 1, 0);  // first goal, and ahead by one
  EXPECT_EQ(storyfacts.firstgoal, 4);
  EXPECT_EQ(storyfacts.aheadgoal, 4);
  EXPECT_EQ(storyfacts.aheadperiod, 1);
  goal(1, 2, 1, 1, 1);  // a tie clears the go-ahead facts
  EXPECT_EQ(storyfacts.tyinggoal, 18 + 2);
  EXPECT_EQ(storyfacts.tyingperiod, 2);
  EXPECT_EQ(storyfacts.aheadgoal, -1);
  EXPECT_EQ(storyfacts.aheadperiod, -1);
  EXPECT_EQ(storyfacts.firstgoal, 4);
  goal(0, 7, 2, 1, 2);  // home 1-1 to 2-1 in the third period
  EXPECT_EQ(storyfacts.aheadgoal, 7);
  EXPECT_EQ(storyfacts.aheadperiod, 3);
  goal(0, 9, 3, 1, 3);  // a two-goal lead in overtime's count: period stays 3
  EXPECT_EQ(storyfacts.leadgoal, 9);
  goal(1, 5, 3, 2, 3);  // the lead cut to one
  EXPECT_EQ(storyfacts.leadgoal, -1);
  EXPECT_EQ(storyfacts.lastscorers[1][0], 18 + 5);
  EXPECT_EQ(storyfacts.lastscorers[1][1], 18 + 2);
  EXPECT_EQ(storyfacts.lastscorers[0][0], 7);
  EXPECT_EQ(storyfacts.lastscorers[0][1], 4);
}

TEST_F(statlinefixture, TheFlagsChooseTheFurtherGoalOrKeepTheScorerOutOfTheList) {
  teams[0].goals = 5, teams[1].goals = 1;
  notegoalfact(0, 6, 1, 0);
  EXPECT_EQ(storyfacts.furthergoal, 6);
  EXPECT_EQ(storyfacts.lastscorers[0][0], -1);
  notegoalfact(0, 8, 0, 1);
  EXPECT_EQ(storyfacts.furthergoal, 6);
  EXPECT_EQ(storyfacts.lastscorers[0][0], -1);
  notegoalfact(0, 8, 0, 0);
  EXPECT_EQ(storyfacts.lastscorers[0][0], 8);
  // The list keeps the last four, newest first.
  for (int32_t line : {1, 2, 3, 4, 5}) notegoalfact(0, line, 0, 0);
  EXPECT_EQ(storyfacts.lastscorers[0], (std::array<int16_t, 4>{5, 4, 3, 2}));
}

TEST_F(statlinefixture, ABadScorerLineRecordsNothing) {
  goal(0, 20, 1, 0);
  goal(3, 1, 1, 0);
  EXPECT_EQ(storyfacts.firstgoal, -1);
  EXPECT_EQ(storyfacts.lastscorers[0][0], -1);
}

TEST_F(statlinefixture, TheGoalieChangeIsStoredAndMarksBothLines) {
  setmatchlinebyte(1, 18, 11, 0x20);
  setmatchlinebyte(1, 19, 11, 0);
  notegoaliechange(19, 18, 1);
  EXPECT_EQ(storyfacts.goaliechange, (std::array<int16_t, 4>{19, 18, 1, 1}));
  EXPECT_EQ(matchlinebyte(1, 18, 11), 0x21);  // the ejection bit stays
  EXPECT_EQ(matchlinebyte(1, 19, 11), 0x01);
  // A skater's slot marks nobody's line.
  setmatchlinebyte(0, 3, 11, 0);
  notegoaliechange(3, 40, 0);
  EXPECT_EQ(matchlinebyte(0, 3, 11), 0);
}

TEST_F(statlinefixture, PenaltyLinesWalkTheListThenAnswerMinusOne) {
  texts();
  setrosterplayer(1, 4, 27, 2, "Ilkka", "Sarjanen");
  setrosterplayer(0, 18, 1, 5, "Jari", "Kurko");
  struct row {
    historyentry entry;
    int32_t figure;
    const char *cell;
  };
  const row rows[] = {
      {{1, 4, 3, sv_minor, 255}, 24, "t723 t4"},
      {{0, 18, 10, sv_doubleminor, 255}, 18, "t724 t11"},
      {{1, 4, 40, sv_major, 255}, 24, "t726 t9"},
      {{0, 18, 1, sv_misconduct, 255}, 18, "t464 t2"},
      {{1, 4, 2, sv_majormisconduct, 255}, 24, "t726 t3"},
      {{0, 25, 2, sv_minor, 255}, 0, "t723 t3"},  // a slot outside the roster names slot 0
  };
  std::vector<historyentry> list;
  for (const row &r : rows) list.push_back(r.entry);
  setpenaltyhistory(list);
  for (const row &r : rows) {
    EXPECT_EQ(nextpenaltyplayer(), r.figure);
    EXPECT_STREQ(statlinetext.cells[0], r.cell);
    EXPECT_STREQ(statlinetext.subheading, "t154");
  }
  EXPECT_EQ(statlinepenalty(), -1);  // the seventh after six
  EXPECT_STREQ(statlinetext.cells[0], "t723 t3");  // and shows nothing new
  // The two penalty facts are the last two offenders, newest first.
  EXPECT_EQ(storyfacts.penalties[0], 0);
  EXPECT_EQ(storyfacts.penalties[1], 18 + 4);
  statlinepenaltyreset();
  EXPECT_EQ(statlinepenalty(), 24);
  EXPECT_STREQ(statlinetext.title, "27 Ilkka Sarjanen - t291");
}

TEST_F(statlinefixture, TheTitleIsBoundedByTheRosterFields) {
  texts();
  setrosterplayer(0, 2, 127, 7, "Abcdefghijklmnopqrstu", "Vwxyzabcdefghijklmnop");
  setpenaltyhistory({{0, 2, 0, sv_minor, 255}});
  // Fill the names' fields to their ends: no terminator inside the entry.
  int32_t entry = teamblock(0) + team_rosters + rosterentrysize * 2;
  for (int32_t k = 8; k < 40; k++) gamedata[size_t(entry + k)] = 'N';
  ASSERT_EQ(statlinepenalty(), 2);
  EXPECT_STREQ(statlinetext.title, "127 NNNNNNNNNNNNNNNN NNNNNNNNNNNNNNNN - t296");
}

TEST_F(statlinefixture, DayNumbersAgreeWithTheCalendar) {
  texts();
  struct row {
    int32_t days;
    const char *text;
  };
  const row rows[] = {
      {0, "t131 1, 1900"},   {30, "t131 31, 1900"}, {31, "t132 1, 1900"},
      {59, "t132 29, 1900"}, {60, "t133 1, 1900"},  {365, "t142 31, 1900"},
      {366, "t131 1, 1901"}, {-5, "t131 1, 1900"},
  };
  char out[40];
  for (const row &r : rows) {
    daynumberdate(r.days, out, sizeof out);
    EXPECT_STREQ(out, r.text) << r.days;
    if (r.days >= 0) {
      int32_t y = 0, m = 0, d = 0;
      daystodate(uint16_t(r.days), &y, &m, &d);
      EXPECT_EQ(std::string(out), "t" + std::to_string(130 + m) + " " + std::to_string(d) + ", " + std::to_string(y));
    }
  }
  char tiny[6];
  daynumberdate(0, tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "t131 ");
}

}  // namespace

namespace {

TEST_F(statlinefixture, TheGoalLineShowsKindCountAssistantsAndElapsedTime) {
  texts();
  mstate.period = 0;
  gamedata[gd_gamekind] = gk_attract;  // 300-second periods
  setrosterplayer(0, 5, 9, 1, "Teemu", "Lahti");
  setrosterplayer(0, 6, 10, 2, "Sami", "Koivu");
  setrosterplayer(0, 7, 11, 3, "Esa", "Kallio");
  setmatchlinebyte(0, 5, 2, 2);  // his goals today, this one counted
  struct row {
    int32_t kind, assist1, assist2, credited, seconds;
    const char *subheading, *cell0, *cell3;
  };
  const row rows[] = {
      {0, -1, -1, 1, 300, "t209 (2)", "t210", "0:00"},
      {1, 6, -1, 1, 241, "t207 (2)", "t211 Sami Koivu", "0:59"},
      {2, 6, 7, 1, 0, "t208 (2)", "t212 Sami Koivu, Esa Kallio", "5:00"},
      {3, -1, 7, 0, 120, "t207 (3)", "t211 Esa Kallio", "3:00"},
      {0, 25, 40, 1, 400, "t209 (2)", "t210", "0:00"},
  };
  for (const row &r : rows) {
    statlinegoal(r.seconds, 0, 5, r.assist1, r.assist2, r.kind, r.credited);
    EXPECT_STREQ(statlinetext.title, "9 Teemu Lahti - t290");
    EXPECT_STREQ(statlinetext.subheading, r.subheading);
    EXPECT_STREQ(statlinetext.cells[0], r.cell0);
    EXPECT_STREQ(statlinetext.cells[3], r.cell3);
    EXPECT_EQ(goalsubject, 5);
  }
  statlinegoal(0, 1, 19, -1, -1, 0);
  EXPECT_EQ(goalsubject, 39);
  // A scorer outside the roster shows nothing and keeps the subject.
  statlinegoal(0, 1, 20, -1, -1, 0);
  EXPECT_EQ(goalsubject, 39);
}

// The count adds his season goals from his summary in league play only.
TEST_F(statlinefixture, TheGoalCountAddsSeasonGoalsInLeaguePlay) {
  texts();
  setrosterplayer(1, 4, 9, 1, "Teemu", "Lahti");
  setmatchlinebyte(1, 4, 2, 1);
  setgleanseason(1, 4, 1, 20);
  struct row {
    uint8_t kind;
    int32_t homeid, period;
    const char *subheading;
  };
  const row rows[] = {
      {gk_firstleague, 3, 0, "t209 (21)"}, {gk_lastleague, 3, 1, "t209 (21)"},
      {gk_exhibition, 3, 0, "t209 (1)"},   {gk_drill, 3, 0, "t209 (1)"},
      {gk_firstleague, 28, 0, "t209 (1)"},  // an all-star team
      {gk_firstleague, 3, shootoutperiod, "t209 (1)"},
  };
  for (const row &r : rows) {
    gamedata[gd_gamekind] = r.kind;
    gamedata[size_t(gd_hometeam + team_id)] = uint8_t(r.homeid);
    mstate.period = int16_t(r.period);
    statlinegoal(100, 1, 4, -1, -1, 0);
    EXPECT_STREQ(statlinetext.subheading, r.subheading) << int(r.kind) << " " << r.homeid;
    EXPECT_EQ(statlineseasongoals(1, 4), r.subheading[6] == '2' ? 20 : 0);
  }
  // Goalies have no season goals of a skater.
  gamedata[gd_gamekind] = gk_firstleague;
  gamedata[size_t(gd_hometeam + team_id)] = 3;
  mstate.period = 0;
  EXPECT_EQ(statlineseasongoals(1, 18), 0);
}

TEST_F(statlinefixture, ThePlayerLineShowsSkaterOrGoalieFigures) {
  texts();
  setrosterplayer(1, 3, 44, 4, "Kari", "Eloranta");
  setmatchlinebyte(1, 3, 2, 2);
  setmatchlinebyte(1, 3, 3, 1);
  setmatchlinebyte(1, 3, 5, uint8_t(-3));
  statlineplayer(3, 1, 2);
  // The line names the statistics panel that shows it.
  EXPECT_EQ(statlinetext.panel, overlaystatpanel(1, 3));
  EXPECT_GE(statlinetext.panel, 0);
  EXPECT_STREQ(statlinetext.title, "44 Kari Eloranta - t293");
  EXPECT_STREQ(statlinetext.subheading, "t730");
  EXPECT_EQ(statlinetext.layout, statlayoutfigures);
  const char *skater[] = {"t273", "2", "t274", "1", "t276", "-3"};
  for (size_t k = 0; k < 6; k++) EXPECT_STREQ(statlinetext.cells[k], skater[k]) << k;
  // A goalie: goals against and saves (shots faced less goals); more goals
  // than shots show no saves below 0.
  struct row {
    uint8_t shots, against;
    const char *saves;
  };
  const row rows[] = {{31, 4, "27"}, {0, 0, "0"}, {2, 3, "0"}};
  for (const row &r : rows) {
    setmatchlinebyte(0, 18, 2, r.shots);
    setmatchlinebyte(0, 18, 6, r.against);
    statlineplayer(18, 0, 0);
    EXPECT_EQ(statlinetext.layout, statlayoutgoalie);
    EXPECT_STREQ(statlinetext.subheading, "t728");
    const std::string goalie[] = {"t267", std::to_string(r.against), "t289", r.saves};
    for (size_t k = 0; k < 4; k++) EXPECT_EQ(statlinetext.cells[k], goalie[k]) << k;
  }
  // In league play a player with star selections shows their count x 5.
  setgleanseason(1, 3, 11, 3);
  setgleangoalieseason(0, 18, 15, 2);
  statlineplayer(3, 1, 2);
  EXPECT_STREQ(statlinetext.cells[2], "t274");  // outside league play: tonight's figures
  gamedata[gd_gamekind] = gk_firstleague;
  statlineplayer(3, 1, 2);
  EXPECT_EQ(statlinetext.layout, statlayouttext);
  EXPECT_STREQ(statlinetext.cells[0], "t503 15");
  EXPECT_EQ(statlinetext.panel, overlaystatpanel(1, 3));
  EXPECT_STREQ(statlinetext.cells[2], "");
  statlineplayer(18, 0, 0);
  EXPECT_STREQ(statlinetext.cells[0], "t503 10");
  setgleanseason(1, 3, 11, 0);
  statlineplayer(3, 1, 2);
  EXPECT_STREQ(statlinetext.cells[0], "t273");
}

// The injury line: the player's title, the injury subheading and the
// kind's text in the first cell; the facts name him, the kind, his side and
// his line, and the panel is his side's.
TEST_F(statlinefixture, TheInjuryLineNamesThePlayerAndRecordsTheFacts) {
  texts();
  setrosterplayer(1, 4, 12, 2, "Jere", "Lehtinen");
  statlineinjury(4, 1);
  EXPECT_STREQ(statlinetext.title, "12 Jere Lehtinen - t291");
  EXPECT_STREQ(statlinetext.subheading, "t573");
  EXPECT_STREQ(statlinetext.cells[0], "t731");
  EXPECT_STREQ(statlinetext.cells[1], "");
  EXPECT_EQ(statlinetext.layout, statlayouttext);
  EXPECT_EQ(statlinetext.panel, 1);
  EXPECT_EQ(storyfacts.injury, (std::array<int16_t, 4>{22, int16_t(statlineinjurykind), 1, 4}));
  // A line outside the roster shows and records nothing new.
  statlineinjury(20, 0);
  statlineinjury(-1, 0);
  EXPECT_STREQ(statlinetext.title, "12 Jere Lehtinen - t291");
  EXPECT_EQ(storyfacts.injury[0], 22);
  storylinefactsreset();
  EXPECT_EQ(storyfacts.injury[0], -1);
}

// The period line: both sides' place names and shots, the away side first;
// this period's shots while its clock stands at the start, the totals once
// it has run; the period's number + 1, or the overtime's texts.
TEST_F(statlinefixture, ThePeriodLineShowsThePeriodOrTheTotalByTheClock) {
  texts();
  auto place = [](int32_t side, const char *name) {
    int32_t at = teamblock(side) + team_texts;
    for (size_t k = 0; k < 28; k++) gamedata[size_t(at) + k] = 0;
    std::memcpy(&gamedata[size_t(at)], name, std::strlen(name));
  };
  place(0, "Turku");
  place(1, "Lahti");
  for (int32_t side = 0; side < 2; side++) {
    const int32_t block = gd_stats + (side == 0 ? gs_homeevents : gs_awayevents);
    for (int32_t p = 0; p < 4; p++) gamedata[size_t(block + te_periodshots + p)] = uint8_t(10 * (side + 1) + p);
    gdput16(block + te_shots, uint16_t(100 + side));
  }
  struct periodcase {
    int16_t period, played;
    bool started;
    const char *title, *subheading, *away, *home;
  };
  const periodcase cases[] = {
      {1, 1, false, "2", "t134", "21", "11"},
      {1, 1, true, "2", "t134", "101", "100"},
      {2, 2, false, "3", "t134", "22", "12"},
      {3, 3, false, "t800", "t134 t799", "23", "13"},
      {4, 4, false, "t800", "t134 t799", "23", "13"},
      {4, 4, true, "t800", "t134 t799", "101", "100"},
  };
  for (const periodcase &c : cases) {
    mstate.period = c.period;
    mstate.periodsplayed = c.played;
    mstate.secondsleft = int16_t(periodlength() - (c.started ? 1 : 0));
    statlineperiod(statperiodshots, 134);
    EXPECT_STREQ(statlinetext.title, c.title) << c.period;
    EXPECT_STREQ(statlinetext.subheading, c.subheading) << c.period;
    EXPECT_EQ(statlinetext.layout, statlayoutfigures);
    const std::string cells[] = {"Lahti", c.away, "Turku", c.home};
    for (size_t k = 0; k < 4; k++) EXPECT_EQ(statlinetext.cells[k], cells[k]) << c.period << " " << k;
  }
  // A row the table does not have shows 0 for both sides.
  mstate.period = 0;
  statlineperiod(7, 134);
  EXPECT_STREQ(statlinetext.cells[1], "0");
  EXPECT_STREQ(statlinetext.cells[3], "0");
}

}  // namespace
