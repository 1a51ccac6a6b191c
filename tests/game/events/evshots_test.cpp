// The shot, save and goal hooks: a shot's classes and kinds, the save with
// its counters and remarks, the post, the goal with its credit, counters,
// users and calls, the shootout goal, the signal and the review, and a
// scripted sequence from a pass to the goal signal.
#include "events/evshots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/gamestats.h"
#include "data/userstats.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "engine/shoot.h"
#include "events/announcer.h"
#include "events/evhooks.h"
#include "events/pbp.h"
#include "events/rinkspeech.h"
#include "events/statline.h"
#include "events/swing.h"
#include "evscript.h"

namespace {

constexpr int32_t P(int32_t team, int32_t slot) { return evscriptplayer(team, slot); }
constexpr int32_t T(int32_t side) { return evscriptteam(side); }

class evshots : public testing::Test {
 protected:
  evscript s;
  // Home actor 2 (roster slot 2) shooting at the +z net from the slot.
  void shotsetup(float speed = 150.0f, float height = 60.0f) {
    s.place(2, 0.0f, 3400.0f);
    s.give(2);
    s.give(-1);
    puckactor->speed = speed;
    puckactor->fy = height;
    shotkindcopy = 2;
  }
  // A home goal by slot 2, assisted by 3 and 1, the puck over the +z line.
  void homegoal(int32_t counts = 1) {
    s.touchers(0, {2, 3, 1});
    put16le(reservebytes(reserve_rules, 12), 0);  // the scoring side: home
    put16le(reservebytes(reserve_rules, 6), 2);   // the shooter: actor 2
    s.lasttoucher(2);
    s.puckat(0.0f, 4300.0f, 20.0f);
    puckactor->speed = 80.0f;
    evgoal(counts, 0);
  }
  std::vector<int32_t> posted(int32_t id) const {
    for (const evtoken &t : s.history())
      if (t.id == id) return t.args;
    return {-999};
  }
  void TearDown() override { shotkindcopy = 0; }
};

}  // namespace

TEST_F(evshots, ShotKindsAndClasses) {
  struct row {
    const char *what;
    uint8_t type;
    bool onetimer, deflected, rebound;
    float speed, height;
    std::vector<int32_t> args;  // of event 1: P, height class, speed class, kind, area (any)
  };
  const row rows[] = {
      {"a one-timer", 2, true, false, false, 150.0f, 60.0f, {P(0, 2), 2, 1, 1}},
      {"a one-timer off a deflection", 2, true, true, false, 150.0f, 60.0f, {P(0, 2), 2, 1, 17}},
      {"type 1", 1, false, false, false, 150.0f, 60.0f, {P(0, 2), 2, 1, 3}},
      {"type 2", 2, false, false, false, 150.0f, 60.0f, {P(0, 2), 2, 1, 5}},
      {"type 4", 4, false, false, false, 150.0f, 60.0f, {P(0, 2), 2, 1, 260}},
      {"type 5", 5, false, false, false, 150.0f, 60.0f, {P(0, 2), 2, 1, 258}},
      {"type 6", 6, false, false, false, 150.0f, 60.0f, {P(0, 2), 2, 1, 256}},
      {"type 3", 3, false, false, false, 150.0f, 60.0f, {P(0, 2), 2, 1, 1}},
      {"a rebound", 2, false, false, true, 150.0f, 60.0f, {P(0, 2), 2, 1, 8}},
      {"a low puck", 2, false, false, false, 90.0f, 32.0f, {P(0, 2), 2, 2, 5 | 16}},
      {"100.0: the slow classes", 2, false, false, false, 100.0f, 60.0f, {P(0, 2), 1, 2, 5}},
      {"just over 100.0", 2, false, false, false, 100.5f, 60.0f, {P(0, 2), 2, 1, 5}},
      {"175.0: the hardest", 2, false, false, false, 175.0f, 60.0f, {P(0, 2), 2, 5, 5}},
  };
  for (const row &r : rows) {
    s.reset();
    shotsetup(r.speed, r.height);
    shotkindcopy = r.type;
    shotstep(s.player(2)) = r.onetimer ? st_onetimer : 0;
    possession.releasekind = r.deflected ? rk_deflected : rk_none;
    if (r.rebound) evstate.lastposthit = mstate.gameclock - 7499;
    evshot(s.player(2));
    std::vector<int32_t> args = posted(1);
    ASSERT_EQ(args.size(), 5u) << r.what;
    args.pop_back();
    EXPECT_EQ(args, r.args) << r.what;
    EXPECT_EQ(evstate.slowshot, r.speed <= 100.0f ? 1 : 0) << r.what;
    shotstep(s.player(2)) = 0;
    possession.releasekind = rk_none;
  }
  // Excitement 2 adds bit 1, and 8 to a rebound's kind.
  s.reset();
  shotsetup();
  rinkspeech.excitement = 2;
  evstate.lastposthit = mstate.gameclock - 100;
  evshot(s.player(2));
  EXPECT_EQ(posted(1)[3], 5 | 2 | 8);
  // A rebound window passed: 7,500 units after the post.
  s.reset();
  shotsetup();
  evstate.lastposthit = mstate.gameclock - 7500;
  evshot(s.player(2));
  EXPECT_EQ(posted(1)[3], 5);
  // From his own zone: no event; nor with play stopped or a frozen puck.
  for (int32_t k = 0; k < 3; k++) {
    s.reset();
    shotsetup();
    if (k == 0) s.place(2, 0.0f, -1413.0f - 22.0f);
    if (k == 1) s.stopped(true);
    if (k == 2) puckactor->ring[0] = 68;
    evshot(s.player(2));
    EXPECT_TRUE(s.history().empty()) << k;
  }
}

TEST_F(evshots, ShotCrowdCuesByTheAimOffset) {
  struct row {
    float aim, along;
    std::vector<int32_t> cues;
  };
  const row rows[] = {
      {239.0f, 1500.0f, {}}, {240.0f, 1500.0f, {4}}, {479.0f, 3000.0f, {5}}, {480.0f, 1500.0f, {}}, {-300.0f, 2852.0f, {4}},
  };
  for (const row &r : rows) {
    s.reset();
    shotsetup();
    s.place(2, 0.0f, r.along);
    shotaimx = r.aim;
    evshot(s.player(2));
    EXPECT_EQ(s.crowdcues(), r.cues) << r.aim << " " << r.along;
  }
  shotaimx = 0.0f;
}

TEST_F(evshots, OneTimerShotsFollowTheAttempts) {
  evteamadd(1, te_onetimerattempts, 1);
  evshotcount(s.player(8));
  evshotcount(s.player(8));
  EXPECT_EQ(s.team(1, te_onetimershots), 1);
  evteamadd(1, te_onetimerattempts, 1);
  s.replaying(true);
  evshotcount(s.player(8));
  EXPECT_EQ(s.team(1, te_onetimershots), 1);
}

TEST_F(evshots, ASaveCountsTheShotAndTheGoaliesFigures) {
  buildmatchusers({{1, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0}, {}});
  s.player(11)->controller = 7;  // the away goalie is user slot 7
  shotsetup();
  s.clock(1, 600);
  evshot(s.player(2));
  s.lasttoucher(2);
  evshotresult(s.player(2), 0);
  EXPECT_EQ(s.team(0, te_shots), 1);
  EXPECT_EQ(s.teambyte(0, te_periodshots + 1), 1);
  EXPECT_EQ(s.line(0, 2, pl_shots), 1);
  EXPECT_EQ(s.line16(1, 18, pl_shotsfaced), 1);
  EXPECT_EQ(goaliesaves(1, 18), 1);
  EXPECT_EQ(matchuserword(7, us_saves), 1);
  EXPECT_EQ(matchuserword(7, us_shotsfaced), 1);
  EXPECT_EQ(matchuserword(0, us_teamshots), 1);
  EXPECT_EQ(matchuserword(6, us_teamsaves), 1);
  // Shot from the slot, inside the zone: cheer 3 and the close-shot flag;
  // swing kind 0 for the shooters.
  EXPECT_EQ(s.crowdcues(), (std::vector<int32_t>{9}));
  EXPECT_EQ(evstate.closeshot, 1);
  EXPECT_EQ(swing.value[0], 200);
  EXPECT_EQ(swing.value[1], 150);
  // Overtime counts in the fourth byte; the shootout counts on no byte.
  s.clock(4, 200);
  evshotresult(s.player(2), 0);
  EXPECT_EQ(s.teambyte(0, te_periodshots + 3), 1);
  s.clock(shootoutperiod, 0);
  evshotresult(s.player(2), 0);
  gdput8(gd_gamekind, gk_shootout);
  s.clock(0, 600);
  evshotresult(s.player(2), 0);
  EXPECT_EQ(s.team(0, te_shots), 2);
  int32_t bytes = 0;
  for (int32_t p = 0; p < 4; p++) bytes += s.teambyte(0, te_periodshots + p);
  EXPECT_EQ(bytes, 2);
  // A replay counts nothing.
  gdput8(gd_gamekind, 0);
  s.replaying(true);
  evshotresult(s.player(2), 0);
  EXPECT_EQ(s.team(0, te_shots), 2);
  EXPECT_EQ(matchuserword(7, us_saves), 4);
}

TEST_F(evshots, SaveRemarksAndHighlights) {
  shotsetup();
  evshot(s.player(2));
  // A stopped breakaway asks for a highlight of kind 1; the remark follows
  // the period's chance, here the first draw of the fixed generator.
  evstate.breakaway = 1;
  evstate.breakawayplayer = 2;
  s.calls.clear();
  evshotresult(s.player(2), 0);
  bool replay1 = false;
  for (const std::string &c : s.calls) replay1 = replay1 || c.rfind("replay 1 ", 0) == 0;
  EXPECT_TRUE(replay1);
  EXPECT_EQ(evstate.breakaway, 1);
  // Another player's shot ends the breakaway.
  evshotresult(s.player(3), 0);
  EXPECT_EQ(evstate.breakaway, 0);
  EXPECT_EQ(evstate.breakawayplayer, -1);
  // A goal asks for a highlight of kind 4: shooter, goalie, puck.
  s.calls.clear();
  s.puckat(10.0f, 4300.0f);
  evshotresult(s.player(2), 1);
  EXPECT_TRUE(s.called("replay 4 100000 2 11 10 4300"));
  // The kinds of save by the aim's offset.
  struct row {
    float aim;
    int32_t outcome;
  };
  for (const row &r : {row{100.0f, 0}, row{240.0f, 2}, row{600.0f, 4}, row{720.0f, 0}}) {
    s.forget();
    shotaimx = r.aim;
    evshotresult(s.player(2), 0);
    std::vector<int32_t> args = posted(19);
    if (r.outcome == 0)
      EXPECT_EQ(args, (std::vector<int32_t>{-999})) << r.aim;
    else
      EXPECT_EQ(args, (std::vector<int32_t>{P(0, 2), -1, 1, r.outcome, T(0), -1})) << r.aim;
  }
  shotaimx = 0.0f;
}

TEST_F(evshots, ThePostAndTheDeflection) {
  s.place(2, 0.0f, 3800.0f);
  s.lasttoucher(2);
  s.puckat(40.0f, 4272.0f);
  evpostshot();
  EXPECT_EQ(evstate.lastposthit, mstate.gameclock);
  EXPECT_EQ(pbpsituation, 0x1001);
  EXPECT_EQ(s.crowdcues(), (std::vector<int32_t>{5}));
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{19, {P(0, 2), -1, 2, 8, -1, T(0)}}}));
  // At his own end the team is named as the defender's.
  s.forget();
  s.puckat(40.0f, -4272.0f);
  evpostshot();
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{19, {-1, -1, 2, 8, T(0), -1}}}));
  // Stopped play: nothing at all.
  s.forget();
  s.stopped(true);
  evstate.lastposthit = 0;
  evpostshot();
  EXPECT_EQ(evstate.lastposthit, 0);
  EXPECT_TRUE(s.history().empty());
  s.stopped(false);
  pbpsituation = 0x1000;
  // The deflection plays its sound and posts outcome 16; the outcome table.
  evdeflection(s.player(8));
  EXPECT_TRUE(s.called("sfx 18"));
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{19, {-1, P(1, 2), 1, 16, -1, T(1)}}}));
  s.forget();
  for (int32_t index : {0, 1, 2, 3, -1}) evpuckoutcome(s.player(3), index);
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{19, {-1, P(0, 3), 1, 1, -1, T(0)}},
                                              {19, {-1, P(0, 3), 1, 8, -1, T(0)}},
                                              {19, {-1, P(0, 3), 1, 16, -1, T(0)}}}));
}

TEST_F(evshots, AGoalCountsItsCreditAndCalls) {
  buildmatchusers({{5, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0}, {}});
  s.player(2)->controller = 2;
  homegoal();
  EXPECT_EQ(teams[0].goals, 1);
  EXPECT_EQ(s.team(0, te_goals), 1);
  EXPECT_EQ(s.team(1, te_goalsagainst), 1);
  EXPECT_EQ(s.line(0, 2, pl_goals), 1);
  EXPECT_EQ(s.line(0, 3, pl_assists), 1);
  EXPECT_EQ(s.line(0, 1, pl_assists), 1);
  EXPECT_EQ(s.line(1, 18, pl_goalsagainst), 1);
  EXPECT_EQ(goalcredit(0), 2);
  EXPECT_EQ(goalcredit(1), 3);
  EXPECT_EQ(goalcredit(2), 1);
  // Even strength: plus one for the home skaters, minus one for the away.
  for (int32_t slot = 0; slot < 5; slot++) {
    EXPECT_EQ(int8_t(s.line(0, slot, pl_plusminus)), 1) << slot;
    EXPECT_EQ(int8_t(s.line(1, slot, pl_plusminus)), -1) << slot;
  }
  // The go-ahead goal's mark, the goalies of record (a tie broken).
  EXPECT_EQ(s.line(0, 2, pl_marks) & 0xC0, 0x40);
  EXPECT_EQ(s.line(0, 18, gs_goalieofrecord), 1);
  EXPECT_EQ(s.line(1, 18, gs_goalieofrecord), 1);
  // The users: user slot 2 scored; the team counts in slots 0-5.
  EXPECT_EQ(matchuserword(2, us_goals), 1);
  EXPECT_EQ(matchuserword(0, us_teamgoals), 1);
  EXPECT_EQ(matchuserword(5, us_teamassists), 2);
  EXPECT_EQ(matchuserword(2, us_plusminus), 1);
  // The summary, the score line, the said-flag, the calls.
  EXPECT_EQ(s.entries(), 1);
  EXPECT_EQ(s.entry(0), (std::array<uint8_t, 8>{20, 0, 0, 0x20, 0, 2, 3, 1}));
  EXPECT_NE(statlinetext.cells[3][0], 0);
  EXPECT_EQ(saidflag(6), 1);
  EXPECT_EQ(swing.value[0], 2500);
  EXPECT_EQ(swing.value[1], -1000);
  EXPECT_EQ(s.crowdcues(), (std::vector<int32_t>{11}));
  EXPECT_TRUE(s.called("director 9 0"));
  EXPECT_TRUE(s.called("organ 1"));
  EXPECT_TRUE(s.called("flash 2621"));
  EXPECT_TRUE(s.called("light 0"));
  EXPECT_TRUE(s.called("horn 0"));
  std::vector<int32_t> ids = s.forwardedids();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0xE001), 1);
  // 329 in the history only, the forwarding back on; then event 4.
  EXPECT_EQ(s.ids(), (std::vector<int32_t>{329, 4}));
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 329), 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 4), 1);
  EXPECT_EQ(pbpenabled(), 1);
  EXPECT_EQ(posted(4), (std::vector<int32_t>{P(0, 2), 2, 4}));
}

// The team block's kinds of goal: a penalty shot's goal is that alone, a
// goal while a breakaway runs a breakaway goal; a goal within the rebound's
// reach of a post hit is also a rebound goal.
TEST_F(evshots, TheKindsOfGoalCountInTheTeamBlock) {
  struct row {
    const char *what;
    bool penaltyshot, breakaway;
    int32_t postago;  // clock units since the post, -1 none
    int32_t psgoals, breakawaygoals, reboundgoals;
  };
  const row rows[] = {
      {"a plain goal", false, false, -1, 0, 0, 0},
      {"on a breakaway", false, true, -1, 0, 1, 0},
      {"a penalty shot", true, false, -1, 1, 0, 0},
      {"a penalty shot while a breakaway runs", true, true, -1, 1, 0, 0},
      {"just after a post", false, false, 1, 0, 0, 1},
      {"the last unit of the rebound's reach", false, false, reboundreach - 1, 0, 0, 1},
      {"past the rebound's reach", false, false, reboundreach, 0, 0, 0},
      {"a breakaway's rebound", false, true, 100, 0, 1, 1},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    s.reset();
    s.gameclock(100000);
    mstate.penaltyshot = r.penaltyshot ? 1 : 0;
    evstate.breakaway = r.breakaway ? 1 : 0;
    if (r.postago >= 0) evstate.lastposthit = mstate.gameclock - r.postago;
    homegoal();
    EXPECT_EQ(s.team(0, te_goals), 1);
    EXPECT_EQ(s.team(0, te_psgoals), r.psgoals);
    EXPECT_EQ(s.team(0, te_breakawaygoals), r.breakawaygoals);
    EXPECT_EQ(s.team(0, te_reboundgoals), r.reboundgoals);
    EXPECT_EQ(s.team(1, te_breakawaygoals) + s.team(1, te_reboundgoals) + s.team(1, te_psgoals), 0);
  }
  mstate.penaltyshot = 0;
  evstate.breakaway = 0;
}

TEST_F(evshots, GoalDetailBits) {
  struct row {
    const char *what;
    int32_t homeskaters, awayskaters;
    std::vector<int32_t> touchers;
    int32_t priorgoals;  // of the scorer
    int32_t period;
    float speed;
    bool post;
    int32_t detail;
  };
  const row rows[] = {
      {"even strength", 6, 6, {2, 3}, 0, 0, 80.0f, false, 4},
      {"short-handed", 5, 6, {2, 3}, 0, 0, 80.0f, false, 8},
      {"a hat trick", 6, 6, {2, 3}, 2, 0, 80.0f, false, 4 | 0x20},
      {"unassisted", 6, 6, {2}, 0, 0, 80.0f, false, 4 | 0x80},
      {"near a post", 6, 6, {2, 3}, 0, 0, 80.0f, true, 0x800},
      {"slow: later than the post", 6, 6, {2, 3}, 0, 0, 19.0f, true, 0x100},
      {"overtime: the latest", 6, 6, {2, 3}, 0, 3, 19.0f, true, 0x200},
  };
  for (const row &r : rows) {
    s.reset();
    teams[0].onice = int16_t(r.homeskaters);
    teams[1].onice = int16_t(r.awayskaters);
    gdput8(statline(0, 2) + pl_goals, uint8_t(r.priorgoals));
    s.clock(r.period, 300);
    if (r.post) evstate.lastposthit = mstate.gameclock - 100;
    matchteam &t = teams[0];
    t.touchers = {-1, -1, -1};
    for (size_t k = 0; k < r.touchers.size(); k++) t.touchers[k] = int16_t(r.touchers[k]);
    put16le(reservebytes(reserve_rules, 12), 0);
    put16le(reservebytes(reserve_rules, 6), 2);
    s.lasttoucher(2);
    s.puckat(0.0f, 4300.0f, 20.0f);
    puckactor->speed = r.speed;
    evgoal(1, 0);
    EXPECT_EQ(posted(4), (std::vector<int32_t>{P(0, 2), 2, r.detail})) << r.what;
  }
}

TEST_F(evshots, ReannouncedGoalsCountNothingButSpeak) {
  homegoal(0);
  EXPECT_EQ(teams[0].goals, 0);
  EXPECT_EQ(s.team(0, te_goals), 0);
  EXPECT_EQ(s.line(0, 2, pl_goals), 0);
  EXPECT_EQ(s.entries(), 0);
  EXPECT_EQ(saidflag(6), 0);
  EXPECT_FALSE(s.called("horn 0"));
  EXPECT_EQ(posted(4), (std::vector<int32_t>{P(0, 2), 1, 4}));
  // A goal the review confirms: event 922 with 4.
  s.forget();
  s.touchers(0, {2, 3});
  evgoal(1, 1);
  EXPECT_EQ(posted(922), (std::vector<int32_t>{4, 2, P(0, 2)}));
  EXPECT_EQ(s.team(0, te_goals), 1);
}

TEST_F(evshots, EmptyNetGoalsChargeTheGoalieWhoLeft) {
  teams[1].goalieslot = int16_t(-2);  // pulled: the low bit 0 names slot 18
  s.player(11)->active = 0;
  homegoal();
  EXPECT_EQ(s.team(0, te_engoals), 1);
  EXPECT_EQ(s.team(1, te_engoalsagainst), 1);
  EXPECT_EQ(s.line(1, 18, pl_engoalsagainst), 1);
  EXPECT_EQ(s.line(1, 18, pl_goalsagainst), 0);
  EXPECT_EQ(s.line(1, 19, pl_engoalsagainst), 0);
  EXPECT_EQ(s.entry(0)[3], 0x20 | 4);
  EXPECT_EQ(posted(64), (std::vector<int32_t>{P(0, 2), 2}));
}

TEST_F(evshots, PlusMinusOnShortHandedGoalsOnlyNotOnThePowerPlay) {
  buildmatchusers({{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {}});
  teams[1].onice = 5;  // home on the power play
  homegoal();
  EXPECT_EQ(s.team(0, te_ppgoals), 1);
  EXPECT_EQ(s.team(1, te_ppgoalsagainst), 1);
  EXPECT_EQ(s.line(0, 2, pl_ppgoals), 1);
  EXPECT_EQ(s.line(0, 2, pl_plusminus), 0);
  EXPECT_EQ(matchuserword(0, us_teamppgoals), 1);
  EXPECT_EQ(matchuserword(6, us_ppgoalsagainst), 1);
  s.reset();
  buildmatchusers({{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {}});
  teams[0].onice = 5;  // short-handed
  homegoal();
  EXPECT_EQ(s.team(0, te_shgoals), 1);
  EXPECT_EQ(s.team(1, te_shgoalsagainst), 1);
  EXPECT_EQ(s.line(0, 2, pl_shgoals), 1);
  EXPECT_EQ(s.line(0, 2, pl_plusminus), 1);
  EXPECT_EQ(int8_t(s.line(1, 0, pl_plusminus)), -1);
  EXPECT_EQ(matchuserword(3, us_teamshgoals), 1);
  EXPECT_EQ(s.entry(0)[3], 0x20 | 2);
}

TEST_F(evshots, OwnGoalsCreditNobody) {
  s.touchers(0, {});
  put16le(reservebytes(reserve_rules, 12), 0);
  s.lasttoucher(8);
  s.puckat(0.0f, 4300.0f, 20.0f);
  puckactor->speed = 80.0f;
  evgoal(1, 0);
  EXPECT_EQ(s.team(0, te_goals), 1);
  EXPECT_EQ(s.entry(0)[5], 255);
  EXPECT_EQ(s.entry(0)[6], 255);
  EXPECT_EQ(goalcredit(0), -1);
  EXPECT_EQ(posted(4), (std::vector<int32_t>{-1, 2, 4 | 0x80}));
  for (int32_t slot = 0; slot < 20; slot++) EXPECT_EQ(s.line(0, slot, pl_goals), 0) << slot;
}

TEST_F(evshots, AFullSummaryStillCountsTheGoal) {
  for (int32_t k = 0; k < 256; k++) addperiodentry(0, 0);
  homegoal();
  EXPECT_EQ(s.entries(), 256);
  EXPECT_EQ(s.team(0, te_goals), 1);
  EXPECT_EQ(s.line(0, 2, pl_goals), 1);
}

TEST_F(evshots, AReplayedGoalChangesOnlyTheScore) {
  buildmatchusers({{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {}});
  std::vector<uint8_t> before(gamedata.begin() + gd_stats, gamedata.begin() + gd_stats + gd_statssize);
  s.replaying(true);
  homegoal();
  EXPECT_EQ(teams[0].goals, 1);
  EXPECT_EQ(goalcredit(0), 2);
  std::vector<uint8_t> after(gamedata.begin() + gd_stats, gamedata.begin() + gd_stats + gd_statssize);
  EXPECT_TRUE(after == before);
  EXPECT_EQ(swing.value[0], 2500);
  EXPECT_FALSE(s.called("horn 0"));
  EXPECT_EQ(s.ids(), (std::vector<int32_t>{329, 4}));
}

TEST_F(evshots, ShootoutGoalsCountWithoutCredit) {
  s.clock(shootoutperiod, 0);
  s.touchers(1, {4});
  evgoalnocredit(1);
  evgoalnocredit(1);
  EXPECT_EQ(teams[1].shootoutgoals, 2);
  EXPECT_EQ(teams[1].goals, 0);
  EXPECT_EQ((s.line(1, 4, pl_marks) & pm_shootoutgoals) >> 2, 2);
  EXPECT_EQ(s.team(1, te_psgoals), 2);
  EXPECT_EQ(s.team(1, te_goals), 0);
  EXPECT_EQ(s.entries(), 2);
  EXPECT_EQ(s.entry(1), (std::array<uint8_t, 8>{0, 0, 255, 0x20, 1, 4, 255, 255}));
  s.replaying(true);
  evgoalnocredit(1);
  EXPECT_EQ(teams[1].shootoutgoals, 3);
  EXPECT_EQ(s.entries(), 2);
}

TEST_F(evshots, SignalReviewAndDisallowedGoal) {
  // The signal: with an assistant 131, without 132.
  put16le(reservebytes(reserve_rules, 12), 1);
  setgoalcredit(0, 4);
  setgoalcredit(1, 2);
  evgoalsignal();
  setgoalcredit(1, -1);
  evgoalsignal();
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{131, {P(1, 4), P(1, 2), 1}}, {132, {P(1, 4), 1}}}));
  EXPECT_EQ(s.calls, (std::vector<std::string>{"flash 2621", "flash 2621"}));
  EXPECT_EQ(evgoalrec.signaltime, mstate.gameclock);
  // The review: the announcer's review call, then 923.
  s.forget();
  evgoalreview();
  EXPECT_EQ(s.ids(), (std::vector<int32_t>{923}));
  EXPECT_EQ(s.forwardedids(), (std::vector<int32_t>{ac_review, 923}));
  // Refused: the team of the last call, its last toucher; boos for home.
  s.forget();
  mstate.lastcallside = 0;
  s.touchers(0, {3});
  evgoaldisallowed(1);
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{922, {2, 1, P(0, 3)}}}));
  EXPECT_EQ(s.crowdcues(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(swing.value[0], -600);
  EXPECT_EQ(swing.value[1], 400);
  // Reason 0 is announced; a reason outside the table is the plain one.
  for (int32_t reason : {0, 11}) {
    s.forget();
    mstate.lastcallside = 1;
    s.touchers(1, {2});
    evgoaldisallowed(reason);
    EXPECT_EQ(s.history(), (std::vector<evtoken>{{922, {1, 1, P(1, 2)}}})) << reason;
    EXPECT_EQ(s.forwardedids().front(), ac_review) << reason;
    EXPECT_TRUE(s.crowdcues().empty());
  }
  // The penalty shooter's start: cheer and the organ stops.
  s.forget();
  evbehaviour27(s.player(2));
  EXPECT_EQ(s.calls, (std::vector<std::string>{"crowd 10", "organstop"}));
}

TEST_F(evshots, AScriptedSequenceFromTheFaceoffToTheSignal) {
  // Home 1 wins the draw against away 7; he passes to 2 in the attacking
  // zone; 2 shoots and scores; the referee signals it.
  evfaceoffdraw(s.player(1), s.player(7));
  evfaceoffwon(s.player(1));
  s.place(1, -300.0f, 2500.0f);
  s.place(2, 100.0f, 3300.0f);
  s.give(1);
  evpassrelease(s.player(1), s.player(2));
  s.give(2);
  evpasscomplete(s.player(2), s.player(1));
  s.touchers(0, {2, 1});
  puckactor->speed = 150.0f;
  puckactor->fy = 60.0f;
  shotkindcopy = 2;
  evshot(s.player(2));
  ruleflags() |= rf_shottravelling;
  s.puckat(0.0f, 4300.0f, 20.0f);
  // From a level gauge: the goal's swing (+2,500 / -1,000) and the
  // stoppage's that follows it (-100 each).
  swingreset();
  goalscored(net15index);
  EXPECT_EQ(swing.value[0], 2500 - 100);
  EXPECT_EQ(swing.value[1], -1000 - 100);
  evgoalsignal();
  std::vector<int32_t> want = {21, 20, 0, 1, 329, 4, 131};
  EXPECT_EQ(s.ids(), want) << describe(s.history());
  std::vector<int32_t> forwarded;
  for (int32_t id : s.forwardedids())
    if (id < 0xE000) forwarded.push_back(id);
  EXPECT_EQ(forwarded, (std::vector<int32_t>{21, 20, 0, 1, 4, 131}));
  EXPECT_EQ(posted(131), (std::vector<int32_t>{P(0, 2), P(0, 1), 2}));
  EXPECT_EQ(s.entry(0), (std::array<uint8_t, 8>{20, 0, 0, 0x20, 0, 2, 1, 255}));
  EXPECT_EQ(teams[0].goals, 1);
  EXPECT_EQ(s.team(0, te_goals), 1);
  EXPECT_EQ(s.team(0, te_shots), 1);
  EXPECT_EQ(s.teambyte(0, te_periodshots), 1);
  EXPECT_EQ(s.crowdcues().back(), 11);
  EXPECT_TRUE(s.called("director 9 0"));
  EXPECT_TRUE(s.called("organ 1"));
  std::vector<int32_t> ids = s.forwardedids();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0xE001), 1);
}

// ---- a recorded match played back -------------------------------------------------

#include <map>

#include "engine/gameclock.h"
#include "engine/matchdrv.h"
#include "engine/stateblk.h"
#include "matchharness.h"
#include "timer.h"

namespace {

struct hookreplay : testing::Test {
  void SetUp() override {
    timerfrequency.store(120);
    timerticks.store(1000);
  }
  void TearDown() override {
    harnessstop();
    timerfrequency.store(0);
  }
};

}  // namespace

namespace {

// Plays the computer match of the scripted ticks live for `ticks` ticks,
// then plays its recording back from the oldest keyframe: every tick gives
// the hashes of live play (the hooks' block among them) and the statistics
// area with the users' block is as live play left it.  With `alone`, from
// tick `movefrom` on the away skaters are moved behind the first home
// carrier short of the blue line (a keyframe holds the move, which is no
// tick command, and playback takes that keyframe up): he goes in alone, and
// the match stops 2,000 ticks later, so that the recording holds the move.
// Goals and posts are counted, and live play kept for the comparison, from
// tick `kept` on.
struct hookrun {
  int32_t goals = 0, posts = 0, breakaways = 0;
  int32_t firstkeyframe = 0;
  bool moved = false;
};

hookrun playandreplay(int32_t ticks, bool alone, int32_t movefrom, int32_t kept) {
  hookrun run;
  harnessstart();
  replayrewind();
  std::map<int32_t, std::string> live;
  int32_t movetime = 0, movetick = 0;
  for (int32_t t = 0; t < ticks && !(run.moved && t > movetick + 2000); t++) {
    if (alone && !run.moved && t >= movefrom && replayrecording != 0 && !playstopped() && puckactor->holder >= 0 &&
        puckactor->holder < 6) {
      actor &h = actors[size_t(puckactor->holder)];
      const bool plus = (h.flags & af_attackplus) != 0;
      const int32_t along = plus ? h.z : -h.z;
      if (h.position > 0 && along > 0 && along < rink.blueline - 200) {
        const float behind = plus ? -3500.0f : 3500.0f;
        for (int32_t i = 6; i < 12; i++) {
          actor &a = actors[size_t(i)];
          if (a.active == 0 || a.position == 0) continue;
          a.z = int32_t(behind);
          a.fz = a.prevfz = behind;
        }
        replaykeyframe();
        movetick = t;
        movetime = mstate.gameclock;
        live[movetime] = statekey();
        run.moved = true;
      }
    }
    const int32_t postbefore = evstate.lastposthit;
    const int32_t goalsbefore = teams[0].goals + teams[1].goals;
    harnesstick(scriptedtick(t));
    if (t < kept) continue;
    if (evstate.lastposthit != postbefore) run.posts++;
    run.goals += teams[0].goals + teams[1].goals - goalsbefore;
    live[mstate.gameclock] = statekey();
  }
  run.breakaways = evteamget(0, te_breakaways) + evteamget(1, te_breakaways);
  const std::vector<uint8_t> stats(gamedata.begin() + gd_stats, gamedata.begin() + gd_stats + gd_statssize);
  const std::string end = statekey();
  const int32_t endclock = mstate.gameclock;
  replayenter();
  EXPECT_EQ(replayplayback, 1);
  run.firstkeyframe = mstate.gameclock;
  EXPECT_EQ(statekey(), live[run.firstkeyframe]);
  int32_t mismatches = 0, played = 0;
  auto play = [&](int32_t until) {
    replayplaynormal();
    for (int32_t f = 0; f < 4 * ticks && replayended == 0 && mstate.gameclock < until; f++) {
      const int32_t before = mstate.gameclock;
      timerticks.store(timerticks.load() + 4);
      matchframe();
      if (mstate.gameclock == before) continue;
      played++;
      auto it = live.find(mstate.gameclock);
      if ((it == live.end() || it->second != statekey()) && mismatches++ == 0)
        ADD_FAILURE() << "clock " << mstate.gameclock << ": "
                      << (it == live.end() ? "not live" : firstdifference(it->second, statekey()));
    }
  };
  if (run.moved) {
    play(movetime - clockunitspertick);
    EXPECT_EQ(mstate.gameclock, movetime - clockunitspertick);
    EXPECT_EQ(replayseek(movetime), movetime);
    EXPECT_EQ(statekey(), live[movetime]);
  }
  play(endclock + 1);
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(played, 1500);
  EXPECT_EQ(replayended, 1);
  const std::vector<uint8_t> after(gamedata.begin() + gd_stats, gamedata.begin() + gd_stats + gd_statssize);
  EXPECT_TRUE(after == stats) << "the statistics area changed in playback";
  replayleave();
  EXPECT_EQ(statekey(), end);
  EXPECT_EQ(mstate.gameclock, endclock);
  return run;
}

}  // namespace

// Left to itself the match scores at tick 3863, inside the recording of the
// 5,200 ticks played (it rings no post before their end).
TEST_F(hookreplay, PlaybackRepeatsGoalsWithoutCountingAgain) {
  const hookrun run = playandreplay(5200, false, 0, 3000);
  EXPECT_LT(run.firstkeyframe, 3863 * clockunitspertick);
  EXPECT_EQ(run.goals, 1);
  EXPECT_EQ(run.posts, 0);
}

// Moved at tick 4415, the home carrier goes in alone: his breakaway is the
// match's first, and a goal follows at 4538.
TEST_F(hookreplay, PlaybackRepeatsABreakawayAndItsGoals) {
  const hookrun run = playandreplay(30000, true, 4000, 3000);
  ASSERT_TRUE(run.moved);
  EXPECT_EQ(run.breakaways, 1);
  EXPECT_GE(run.goals, 1);
}
