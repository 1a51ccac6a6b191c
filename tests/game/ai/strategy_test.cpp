// Strategy levels and settings and the line-change strategy.
#include <gtest/gtest.h>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/strategy.h"
#include "ai/teamai.h"
#include "aiscene.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "engine/setupcmd.h"
#include "gamedatawriter.h"
#include "matchworld.h"

namespace {

using Strategy = aiscenetest;

TEST_F(Strategy, RandomChoiceTriesNeighbouringLevels) {
  // Level 1 of a row with values only at level 5: tries 1, 2, 3, 4, 5.
  const std::array<uint16_t, 5> top = {0, 0, 0, 0, 1u << 3};
  scriptrand({{1, 0}});
  EXPECT_EQ(choosesystemrandom(top, 126, 1, 0), 3);
  // Level 3: 3, 4, 2, 5, 1; only level 1 holds one.
  const std::array<uint16_t, 5> bottom = {1u << 2, 0, 0, 0, 0};
  scriptrand({{1, 0}});
  EXPECT_EQ(choosesystemrandom(bottom, 126, 3, 0), 2);
  // Level 5 reaches only 5, 4, 3, 2, 1 as well; the mask can leave nothing.
  EXPECT_EQ(choosesystemrandom(bottom, 0, 5, 0), -1);
  // Coverage at aggression 3: {4, 6}, a preferred 2 joins them.
  const int32_t values[] = {2, 4, 6};
  for (int32_t k = 0; k < 3; k++) {
    scriptrand({{3, k}});
    EXPECT_EQ(choosesystemrandom(allowedvalues[st_coverage], 126, 3, 2), values[k]);
  }
}

TEST_F(Strategy, AggressionBySkillScoreAndClock) {
  struct row {
    const char *what;
    uint32_t skill;
    int16_t own, other;
    bool human, delayed;
    int16_t period, seconds;
    int32_t aggression, aggression2;
  };
  const row rows[] = {
      {"skill 0, computer", 0, 0, 0, false, false, 0, 900, 2, 1},
      {"skill 0, human", 0, 0, 0, true, false, 0, 900, 2, 5},
      {"skill 1, computer", 1, 0, 0, false, false, 0, 900, 3, 2},
      {"skill 1, human", 1, 0, 0, true, false, 0, 900, 3, 4},
      {"delayed penalty", 0, 0, 0, false, true, 0, 900, 2, 5},
      {"tied, late", 2, 1, 1, false, false, 2, 30, 3, 3},
      {"trailing by one, 90 s", 2, 0, 1, false, false, 2, 90, 5, 5},
      {"trailing by one, 200 s", 3, 0, 1, false, false, 2, 200, 4, 4},
      {"trailing by one, early", 2, 0, 1, false, false, 1, 200, 3, 3},
      {"trailing by three", 2, 0, 3, false, false, 0, 900, 5, 5},
      {"leading by two", 2, 2, 0, false, false, 0, 900, 2, 2},
      {"leading by three, 60 s", 2, 3, 0, false, false, 2, 60, 1, 1},
      {"leading by one, overtime", 2, 1, 0, false, false, 3, 200, 2, 2},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    clearaiscene();
    aiteamsonice();
    gdput32(gd_options, r.skill << 14);
    teams[0].goals = r.own;
    teams[1].goals = r.other;
    if (r.human) humanposition[2] = 1;
    if (r.delayed) mstate.playflags[0] |= 0x08;
    mstate.period = r.period;
    mstate.secondsleft = r.seconds;
    choosesettings();
    EXPECT_EQ(teamaiof(0).aggression, r.aggression);
    EXPECT_EQ(teamaiof(0).aggression2, r.aggression2);
    humanposition.fill(0);
  }
  // User levels, 6 and 7 counting as 5.
  teamaiof(0).aggressionuser = 7;
  teamaiof(0).aggression2user = 2;
  choosesettings();
  EXPECT_EQ(teamaiof(0).aggression, 5);
  EXPECT_EQ(teamaiof(0).aggression2, 2);
  EXPECT_EQ(strategylevel(0, 0), 5);
  EXPECT_EQ(strategylevel(0, 1), 2);
}

TEST_F(Strategy, SkillZeroSettings) {
  teamai &t = teamaiof(0);
  t.offenceuser = 3, t.coverageuser = 4, t.powerplayuser = 2, t.penaltykilluser = 3;
  t.offencephase = t.powerplayphase = t.coveragephase = t.penaltykillphase = -1;
  scriptrand({{2, 0}});
  choosesettings();
  EXPECT_EQ(t.offence, 6);
  EXPECT_EQ(t.powerplay, 1);
  EXPECT_EQ(t.coverage, 1);
  EXPECT_EQ(t.penaltykill, 1);
  EXPECT_EQ(t.offencephase, 0);
  t.offencephase = -1;
  scriptrand({{2, 1}});
  choosesettings();
  EXPECT_EQ(t.offence, 2);
  // The forecheck against a human team.
  humanposition[8] = 1;
  t.forecheckphase = -1;
  choosesettings();
  EXPECT_EQ(t.forecheck, 1);
  humanposition.fill(0);
}

TEST_F(Strategy, OffenceTwoWithBreakoutSevenChoosesABreakoutAtOnce) {
  gdput32(gd_options, 2u << 14);
  teamai &t = teamaiof(0);
  t.offenceuser = 2;
  t.breakout = 7;
  t.allowmask = {126, 6, 126, 30, 126, 14, 126, 30};
  t.offencephase = -1;
  // The breakout draw: gamerand (2) = 0, then one of breakout {1, 3} at level 3.
  scriptrand({{2, 0}, {2, 1}});
  choosesettings();
  EXPECT_EQ(t.offence, 2);
  EXPECT_EQ(t.neutral, 4);
  EXPECT_EQ(t.neutralphase, 0);
  EXPECT_EQ(t.breakout, 3);
  EXPECT_EQ(t.systemphase, 0);
}

TEST_F(Strategy, PossessionBookkeeping) {
  teamai &t = teamaiof(0);
  mstate.secondsleft = 444;
  givepuck(4);
  placeactor(puckindex, 0, 3000);  // the attacking zone
  t.coveragephase = 1;
  t.penaltykillphase = 2;
  t.shadowown = 3;
  gdput32(gd_options, 2u << 14);
  // Re-choices that follow draw: coverage at level 3 from {4, 6}, penalty kill {3, 4}.
  t.allowmask = {126, 6, 126, 30, 126, 14, 126, 30};
  scriptrand({{2, 0}, {2, 1}});
  choosesettings();
  EXPECT_EQ(t.possessiontime, 444);
  EXPECT_EQ(t.shadowown, -1);
  EXPECT_EQ(t.coverage, 4);
  EXPECT_EQ(t.penaltykill, 4);
  // The other team takes it: no possession, its touch resets the power play.
  givepuck(9);
  mstate.lasttoucher = 9;
  t.offencephase = 2;
  t.powerplayphase = 1;
  scriptrand({{1, 0}});  // power play at level 3: only 2
  choosesettings();
  EXPECT_EQ(t.possessiontime, -1);
  EXPECT_EQ(t.offencephase, -2);
  EXPECT_EQ(t.powerplay, 2);
}

// A strategy word from its ten fields in bit order (offence first).
uint32_t strategyword(std::initializer_list<uint32_t> fields) {
  uint32_t word = 0, shift = 0;
  for (uint32_t f : fields) word |= (f & 7) << shift, shift += 3;
  return word;
}

TEST_F(Strategy, MatchSetUpReadsEachTeamsStrategyWord) {
  gamedataplan plan;
  plan.strategy = {strategyword({1, 2, 3, 4, 5, 6, 7, 1, 2, 3}), strategyword({0, 0, 0, 0, 0, 0, 0, 0, 7, 6})};
  clearmatchworld(buildgamedata(plan));
  aiteamsonice();
  for (teamai &t : aiteams.team) {
    t.offencephase = t.coveragephase = 2;
    t.shadowown = t.shadowopp = 3;
    t.allowmask.fill(0);
  }
  setupmatchai();
  const teamai &h = teamaiof(0), &a = teamaiof(1);
  const int32_t home[] = {h.offenceuser, h.coverageuser, h.powerplayuser, h.penaltykilluser, h.neutraluser,
                          h.neutraldefuser, h.breakoutuser, h.forecheckuser, h.aggressionuser, h.aggression2user};
  for (int32_t n = 0; n < 10; n++) EXPECT_EQ(home[n], n < 7 ? n + 1 : n - 6) << "field " << n;
  EXPECT_EQ(a.offenceuser, 0);
  EXPECT_EQ(a.aggressionuser, 7);
  EXPECT_EQ(a.aggression2user, 6);
  for (const teamai *t : {&h, &a}) {
    EXPECT_EQ(t->allowmask[st_offence], 126);
    EXPECT_EQ(t->allowmask[st_powerplay], 30);
    EXPECT_EQ(t->allowmask[st_penaltykill], 30);
    EXPECT_EQ(t->allowmask[st_neutral], 6);
    EXPECT_EQ(t->allowmask[st_neutraldef], 14);
    EXPECT_EQ(t->allowmask[st_coverage], 126);
    EXPECT_EQ(t->allowmask[st_breakout], 126);
    EXPECT_EQ(t->allowmask[st_forecheck], 126);
    // The reset ran first: every setting is chosen again.
    EXPECT_EQ(t->offencephase, -1);
    EXPECT_EQ(t->coveragephase, -1);
    EXPECT_EQ(t->shadowown, -1);
  }
  // The away team's automatic settings now draw from the open masks at the
  // user aggression (7 counts as 5): coverage at level 5 is one of {2, 3}.
  gdput32(gd_options, 2u << 14);
  teamai &away = teamaiof(1);
  away.offencephase = away.neutralphase = away.systemphase = away.powerplayphase = 0;
  away.neutraldefphase = away.forecheckphase = away.penaltykillphase = 0;
  teamai &home0 = teamaiof(0);
  home0.offencephase = home0.neutralphase = home0.systemphase = home0.powerplayphase = 0;
  home0.coveragephase = home0.neutraldefphase = home0.forecheckphase = home0.penaltykillphase = 0;
  scriptrand({{2, 1}});
  choosesettings();
  EXPECT_EQ(away.coverage, 3);
  // Coverage 3 couples the neutral zone without the puck to 5.
  EXPECT_EQ(away.neutraldef, 5);
}

TEST_F(Strategy, InGameStrategyCommandResetsChangedSettings) {
  gamedataplan plan;
  plan.strategy[0] = strategyword({1, 1, 1, 1, 0, 0, 0, 0, 3, 3});
  clearmatchworld(buildgamedata(plan));
  aiteamsonice();
  setupmatchai();
  teamai &t = teamaiof(0);
  t.offencephase = t.coveragephase = t.powerplayphase = t.penaltykillphase = 2;
  t.shadowown = t.shadowopp = 3;
  // Offence and coverage change; power play and penalty kill stay; both
  // aggression values are written whatever they were.
  uint32_t word = strategyword({2, 4, 1, 1, 0, 0, 0, 0, 3, 5});
  applystrategyword(0, &word);
  EXPECT_EQ(t.offenceuser, 2);
  EXPECT_EQ(t.coverageuser, 4);
  EXPECT_EQ(t.offencephase, -1);
  EXPECT_EQ(t.coveragephase, -1);
  EXPECT_EQ(t.shadowown, -1);
  EXPECT_EQ(t.shadowopp, -1);
  EXPECT_EQ(t.powerplayphase, 2);
  EXPECT_EQ(t.penaltykillphase, 2);
  EXPECT_EQ(t.aggressionuser, 3);
  EXPECT_EQ(t.aggression2user, 5);
  // Only the coverage changes now: the offence keeps its phase.
  t.offencephase = 1;
  t.shadowown = 2;
  word = strategyword({2, 5, 1, 1, 0, 0, 0, 0, 3, 5});
  applystrategyword(0, &word);
  EXPECT_EQ(t.offencephase, 1);
  EXPECT_EQ(t.coveragephase, -1);
  EXPECT_EQ(t.shadowown, -1);
}

TEST_F(Strategy, LineStrategy) {
  mstate.period = 2;
  // Home trails by one with 150 s left: 2867 and 7; the away team in the
  // same position keeps the 600-second row.
  teams[0].goals = 1, teams[1].goals = 2;
  mstate.secondsleft = 150;
  setstrategybyscore(0);
  EXPECT_EQ(teamchangethreshold(0), 2867);
  EXPECT_EQ(aiteams.linelevel[0], 7);
  EXPECT_EQ(teamchangeflag(0), 1);
  EXPECT_EQ(aiteams.linelevel[1], 8);  // leading by one: the 600-second row
  EXPECT_EQ(teamchangeflag(1), 1);     // from 1 to 8
  teams[0].goals = 2, teams[1].goals = 1;
  aiteams.strategyflags = {0, 0};
  setstrategybyscore(0);
  EXPECT_EQ(teamchangethreshold(1), 3482);
  EXPECT_EQ(aiteams.linelevel[1], 8);
  // No change: no flag.
  EXPECT_EQ(teamchangeflag(1), 0);
  // The first period changes nothing.
  mstate.period = 0;
  aiteams.linelevel = {0, 1};
  setstrategybyscore(0);
  EXPECT_EQ(aiteams.linelevel[1], 1);
  // Period starts.
  aiteams.strategyflags = {0x40, 0x40};
  teams[0].line = 2;
  mstate.period = 3;
  setstrategytimes(0);
  EXPECT_EQ(aiteams.linelevel[0], 2);
  EXPECT_EQ(aiteams.linelevel[1], 8);
  EXPECT_EQ(teamchangethreshold(0), 3482);
  EXPECT_EQ(teamchangeflag(0), 0);
  EXPECT_EQ(teams[0].line, 0);
  // By the score: home leading by four.
  teams[0].goals = 5, teams[1].goals = 1;
  strategyfromscore(0);
  strategyfromscore(1);
  EXPECT_EQ(aiteams.linelevel[0], 4);
  EXPECT_EQ(teamchangethreshold(0), 3482);
  EXPECT_EQ(aiteams.linelevel[1], 8);
  EXPECT_EQ(teamchangethreshold(1), 3482);  // unchanged
}

}  // namespace
