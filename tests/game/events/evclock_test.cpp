// The clock, period, broadcast and game-end hooks: the remark thresholds,
// clock warnings, the minute call, score summaries and time calls, the
// crowd mood and the energy report, period starts and ends, the game's end
// and the broadcast opening.
#include "events/evclock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/config.h"
#include "data/gamestats.h"
#include "data/gleanstats.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/lines.h"
#include "events/announcer.h"
#include "events/evhooks.h"
#include "events/pbp.h"
#include "events/rinkspeech.h"
#include "events/speechbank.h"
#include "events/swing.h"
#include "evbench.h"
#include "evscript.h"
#include "present/overlay.h"

namespace {

// These two shorten the script's player and team tokens, so that an expected event can be written
// on one line. They are constexpr and take a side of 0 for home or 1 for away.
constexpr int32_t P(int32_t team, int32_t slot) { return evscriptplayer(team, slot); }
constexpr int32_t T(int32_t side) { return evscriptteam(side); }

// The fixture puts the global settings these hooks read into a known state: no organ, 1,200-second
// periods. The config, the speech banks and the thresholds are globals that outlive a test, so a
// test that changes one must set it itself or have it put back in TearDown.
class evclocktest : public evbench {
 protected:
  void SetUp() override {
    plainpanels();
    // At volume 0 the period organ makes no call, as PeriodOrgan checks first, so a test that
    // wants the organ has to raise the volume itself.
    config.organvolume = 0;
    setoptions(2);  // 1,200-second periods
  }
  void TearDown() override {
    plainpanels();
    config.organvolume = 0;
    // RecordAndStreakLines fills these two banks. Left set, they would carry into whatever test
    // runs next.
    speechbanks.team10 = {0, 0};
  }
  // This replaces the whole options word. The low bits pick the period length and the overtime
  // rule sits from bit 20 up, so PeriodEnds has to pass both together or the length falls back to
  // setting 0.
  static void setoptions(uint32_t word) { gdput32(gd_options, word); }
  // No remark threshold in the way.
  static void nothresholds() { pbpsummarythreshold = pbptimecallthreshold = 0; }
};

}  // namespace

TEST_F(evclocktest, StartThresholdsBySetting) {
  struct row {
    uint32_t setting;
    int32_t length, timecall, summary;
  };
  // The offset taken off the clock depends on the setting: 300 - 100 = 200, 600 - 200 = 400, 1200
  // - 400 = 800 and 2400 - 400 = 2000 for the summary. The time call starts 30 seconds lower in
  // each row.
  const row rows[] = {{0, 300, 170, 200}, {1, 600, 370, 400}, {2, 1200, 770, 800}, {3, 2400, 1970, 2000}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.setting);
    setoptions(r.setting);
    s.clock(0, r.length);
    pbpsummarytimes();
    EXPECT_EQ(pbptimecallthreshold, r.timecall);
    EXPECT_EQ(pbpsummarythreshold, r.summary);
  }
  // No seconds left: the period length less the offset.
  setoptions(1);
  // With a clock of 0 the hook falls back on the length from the options, here 600, so the
  // thresholds match the row for setting 1 and do not go negative.
  s.clock(1, 0);
  pbpsummarytimes();
  EXPECT_EQ(pbptimecallthreshold, 600 - 230);
  EXPECT_EQ(pbpsummarythreshold, 600 - 200);
}

TEST_F(evclocktest, ClockWarningBands) {
  // As the clock calls it: at 120 and from 60 down.
  for (int32_t sec = 1200; sec >= 0; sec--)
    if (sec == 120 || sec <= 60) evclockwarning(0, sec);
  std::vector<int32_t> bits;
  for (const evtoken &t : s.history()) {
    ASSERT_EQ(t.id, 22);
    EXPECT_EQ(t.args[2], 2);
    bits.push_back(t.args[1]);
  }
  // The loop makes 62 calls and six events come out, so a warning is posted when the clock enters
  // a new band and not on each second within it.
  EXPECT_EQ(bits, (std::vector<int32_t>{1, 2, 4, 8, 16, 32}));
  // The band is kept across periods; the third period with a lead says so.
  s.forget();
  teams[0].goals = 2;
  // The countdown ended in the last band, so 7 seconds posts nothing even though the period is now
  // another one. At 120 the band changes back to 1 and the event goes out, its last word now 1
  // where the level first period gave 2.
  evclockwarning(2, 7);
  EXPECT_TRUE(s.history().empty());
  evclockwarning(2, 120);
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{22, {1, 1, 1}}}));
  // Not each second of the last minute has a band: 45 and 8 fall between the bands and give 0.
  EXPECT_EQ(clockwarningband(45), 0);
  EXPECT_EQ(clockwarningband(8), 0);
}

TEST_F(evclocktest, MinuteCall) {
  struct row {
    const char *what;
    int32_t language, gamekind, period;
    std::vector<evtoken> calls;
  };
  // The argument is one bit per period: period 0 gives 1, period 1 gives 2, period 2 gives 4 and
  // overtime, period 3, gives 8. German uses another event code for the same call.
  const row rows[] = {
      {"first period", lang_english, gk_exhibition, 0, {{0xE008, {1}}}},
      {"third period", lang_english, gk_exhibition, 2, {{0xE008, {4}}}},
      {"overtime", lang_english, gk_exhibition, 3, {{0xE008, {8}}}},
      {"German", lang_german, gk_exhibition, 1, {{0xE007, {2}}}},
      {"a shootout game", lang_english, gk_shootout, 0, {}},
      {"a drill", lang_english, gk_drill, 0, {}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    s.reset();
    // The same clock hook also posts score summaries and time calls. With both thresholds at 0, a
    // clock of 59 is not below them and those remarks stay out.
    nothresholds();
    config.language = r.language;
    gamedata[gd_gamekind] = uint8_t(r.gamekind);
    setoptions(2);
    s.clock(r.period, 59);
    evclocksecond(r.period, 59);
    std::vector<evtoken> got;
    // Both codes are collected whatever the language, so a call made under the wrong language's
    // code fails the comparison.
    for (const evtoken &t : s.forwarded())
      if (t.id == 0xE007 || t.id == 0xE008) got.push_back(t);
    EXPECT_EQ(got, r.calls) << describe(got);
  }
}

TEST_F(evclocktest, ScoreSummaryUntilSpoken) {
  pbptimecallthreshold = 0;
  pbpsummarythreshold = 500;
  teams[0].goals = 1;
  teams[1].goals = 3;
  // Nothing reports the line as spoken during these three seconds, so the threshold stays at 500
  // and the summary is posted again each second.
  for (int32_t sec = 499; sec >= 497; sec--) {
    s.clock(0, sec);
    evclocksecond(0, sec);
  }
  const std::vector<evtoken> summaries = only(145);
  ASSERT_EQ(summaries.size(), 3u);
  // The leading team comes first, with its 3 goals before the other's 1, and the last word is the
  // lead, 3 - 1 = 2. The repeat a second later differs in the sixth word, 1 in place of 0.
  EXPECT_EQ(summaries[0], (evtoken{145, {T(1), T(0), 1, 3, 1, 0, 0, 2}}));
  EXPECT_EQ(summaries[1], (evtoken{145, {T(1), T(0), 1, 3, 1, 1, 0, 2}}));
  // Spoken: the threshold moves to s - 75 - (0..29).
  speechsaid(145, 4, 0);
  // The clock stands at 497, so the new threshold lies between 393 and 422. That is why the next
  // second, 496, posts no summary.
  EXPECT_LE(pbpsummarythreshold, 497 - 75);
  EXPECT_GE(pbpsummarythreshold, 497 - 75 - 29);
  s.forget();
  s.clock(0, 496);
  evclocksecond(0, 496);
  EXPECT_TRUE(only(145).empty());
  // Tied: the away team first.
  teams[0].goals = 3;
  // The threshold has to be raised again by hand, because the spoken summary left it below 496 and
  // the tie would otherwise go unmentioned.
  pbpsummarythreshold = 500;
  evclocksecond(0, 496);
  EXPECT_EQ(only(145), (std::vector<evtoken>{{145, {T(1), T(0), 1, 3, 3, 0, 1, 0}}}));
}

TEST_F(evclocktest, TimeCalls) {
  struct row {
    const char *what;
    int32_t language, period, secondsleft, homegoals;
    std::vector<evtoken> calls;
  };
  // The time named is two seconds below the clock: 400 gives 398, which is 6:38. German gets 2 in
  // the seconds word, and 304 gives 5:02, too few seconds for a German call. 62 gives 60 and is
  // refused.
  const row rows[] = {
      {"second half of the first period", lang_english, 0, 400, 0, {{142, {6, 38, 2, 1, 38}}}},
      {"third period", lang_english, 2, 400, 0, {{142, {6, 38, 4, 1, 38}}}},
      {"overtime, tied", lang_english, 3, 400, 0, {{142, {6, 38, 2, 1, 38}}}},
      {"overtime, a lead", lang_english, 3, 400, 1, {{142, {6, 38, 4, 1, 38}}}},
      {"German seconds code", lang_german, 0, 400, 0, {{142, {6, 2, 2, 1, 38}}}},
      {"German, under ten seconds", lang_german, 0, 304, 0, {}},
      {"at 45 seconds", lang_english, 1, 45, 0, {}},
      {"at 62 seconds: t below 61", lang_english, 1, 62, 0, {}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    s.reset();
    setoptions(2);
    config.language = r.language;
    teams[0].goals = int16_t(r.homegoals);
    pbpsummarythreshold = 0;
    // 2000 is above any clock value used here, so the threshold is passed in each row and the
    // other conditions alone decide.
    pbptimecallthreshold = 2000;
    s.clock(r.period, r.secondsleft);
    evclocksecond(r.period, r.secondsleft);
    EXPECT_EQ(only(142), r.calls) << describe(only(142));
  }
  // The first half: two in three call the elapsed time by the period.
  int32_t elapsed = 0, left = 0;
  for (int32_t n = 0; n < 60; n++) {
    s.forget();
    pbptimecallthreshold = 2000;
    s.clock(1, 1000);
    evclocksecond(1, 1000);
    const std::vector<evtoken> t = only(142);
    ASSERT_EQ(t.size(), 1u);
    // Word 16 marks elapsed time. With 1000 left the time named is 998, or 16:38 remaining, and
    // 1200 - 998 = 202 seconds, or 3:22 elapsed.
    if (t[0].args[2] == 16) {
      EXPECT_EQ(t[0], (evtoken{142, {3, 22, 16, 1, 22}}));
      elapsed++;
    } else {
      EXPECT_EQ(t[0], (evtoken{142, {16, 38, 2, 1, 38}}));
      left++;
    }
  }
  // Of 60 draws about 40 should be elapsed calls and 20 remaining ones, so a plain comparison
  // holds without fixing the seed.
  EXPECT_GT(elapsed, left);
  EXPECT_GT(left, 0);
  // This keeps the seconds of the last call made, and the last pass may have drawn either kind.
  EXPECT_TRUE(pbptimecallseconds == 22 || pbptimecallseconds == 38);
  // The puck in a zone: no remark.
  s.forget();
  s.puckat(0.0f, 2000.0f);
  evclocksecond(1, 1000);
  EXPECT_TRUE(only(142).empty());
}

TEST_F(evclocktest, CrowdMood) {
  nothresholds();
  // The puck 25 seconds in the home team's attacking zone (+z), then out.
  s.puckat(0.0f, 2500.0f);
  std::vector<int32_t> cues;
  int32_t posted928 = 0;
  for (int32_t n = 0; n < 26; n++) {
    // The clock must move one second per call, since the hook counts the seconds the puck stays in
    // a zone by its calls.
    evclocksecond(0, 1000 - n);
    posted928 += int32_t(only(928).size());
    s.forget();
  }
  EXPECT_EQ(evclock.zonevalue[0], crowdzonevalue(0, 1));
  EXPECT_EQ(crowdzonevalue(0, 1), 8);
  EXPECT_EQ(crowdzonevalue(1, 0), 1);  // the general row
  // The zone value changes once during the stay, and the report of a change is itself a random
  // draw, so there may be one event or none.
  EXPECT_LE(posted928, 1);
  s.puckat(0.0f, 0.0f);
  evclocksecond(0, 970);
  EXPECT_EQ(s.crowdcues(), (std::vector<int32_t>{16}));
  // 928 at one draw in three when the value changes.
  int32_t posts = 0;
  s.puckat(0.0f, 2500.0f);
  for (int32_t n = 0; n < 90; n++) {
    // Each pass puts the state back to one second before the change: 14 seconds counted in the
    // zone and no value yet. The single call after it then makes the value change and takes the
    // draw.
    evclock.zonevalue = {0, 0};
    evclock.zone = 1;
    evclock.zoneseconds = 14;
    s.forget();
    evclocksecond(0, 900);
    for (const evtoken &t : only(928)) {
      EXPECT_EQ(t, (evtoken{928, {8, 1, T(0), -1}}));
      posts++;
    }
  }
  // One in three of 90 passes is about 30 events; the bounds are wide enough for the draw to vary.
  EXPECT_GT(posts, 10);
  EXPECT_LT(posts, 60);
}

TEST_F(evclocktest, EnergyBands) {
  nothresholds();
  const int32_t E = getlineenergy(0, teams[0].line);
  ASSERT_EQ(E, getlineenergy(1, teams[1].line));
  ASSERT_LT(E, 819) << "the bench's lines are tired";
  struct row {
    int32_t remembered, secondsleft;
    std::vector<int32_t> panels;
    int32_t band;
  };
  // The line's present energy is the same in each row, so the remembered energy and the clock make
  // the difference. At 15 seconds left the panels still come up but no event is reported, and a
  // fall of 100 brings neither.
  const row rows[] = {{4096, 500, {5, 6}, 2}, {2500, 500, {5, 6}, 4}, {820, 500, {5, 6}, 8},
                      {4096, 15, {5, 6}, 0}, {E + 100, 500, {}, 0}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.remembered);
    overlaystate.count = 0;
    s.forget();
    evcommon.lineenergy[0] = evcommon.lineenergy[1] = r.remembered;
    // The remembered line is made the current one, so that a change of line cannot be what the
    // hook reacts to.
    evcommon.linenumber[0] = teams[0].line;
    evcommon.linenumber[1] = teams[1].line;
    evclocksecond(0, r.secondsleft);
    EXPECT_EQ(panels(), r.panels);
    const std::vector<evtoken> reports = only(926);
    if (r.band == 0) {
      EXPECT_TRUE(reports.empty());
    } else {
      EXPECT_EQ(reports, (std::vector<evtoken>{{926, {r.band, 1, T(0), -1}}, {926, {r.band, 1, T(1), -1}}}));
    }
    // The hook stores the present energy after comparing, so the next call measures from there.
    // The rows therefore set the remembered value afresh each time.
    EXPECT_EQ(evcommon.lineenergy[0], E);
  }
  // A fresh line, 820 or more above the last: band 1, reported without a panel.
  for (int32_t side = 0; side < 2; side++) teams[size_t(side)].energy.fill(4000);
  const int32_t fresh = getlineenergy(0, teams[0].line);
  ASSERT_GT(fresh, 3072);
  overlaystate.count = 0;
  s.forget();
  evcommon.lineenergy[0] = evcommon.lineenergy[1] = fresh - 900;
  evclocksecond(0, 500);
  EXPECT_TRUE(panels().empty());
  EXPECT_EQ(only(926), (std::vector<evtoken>{{926, {1, 1, T(0), -1}}, {926, {1, 1, T(1), -1}}}));
}

TEST_F(evclocktest, PeriodStarts) {
  // Indexed by period. The first entry stands for the opening period, which posts no event, and
  // the last breaks the doubling.
  const int32_t codes[] = {0, 2, 4, 32, 64, 16};
  for (int32_t period = 0; period <= 5; period++) {
    SCOPED_TRACE(period);
    s.forget();
    evperiodstart(period);
    if (period == 0)
      EXPECT_TRUE(s.history().empty());
    else
      EXPECT_EQ(s.history(), (std::vector<evtoken>{{35, {codes[period], 1, T(0)}}}));
    EXPECT_EQ(evcommon.lineenergy[0], 4096);
  }
  // One marker per start, the silent opening period included. Word 4 is 0 for a start, where the
  // period and game ends write 1.
  ASSERT_EQ(s.entries(), 6);
  EXPECT_EQ(s.entry(0)[3], 0x40);
  EXPECT_EQ(s.entry(0)[4], 0);
  swingreset();
  const int32_t home = swingget(0);
  evperiodstart(2);
  EXPECT_NE(swingget(0), home);
  // A replay adds no marker.
  s.replaying(true);
  evperiodstart(1);
  s.replaying(false);
  // Six markers from the loop and one from the third period's start just above; the start under
  // replay added none.
  EXPECT_EQ(s.entries(), 7);
}

TEST_F(evclocktest, PeriodOrgan) {
  evperiodorgan();
  EXPECT_TRUE(s.calls.empty());
  config.organvolume = 50;
  evperiodorgan();
  EXPECT_EQ(s.calls, (std::vector<std::string>{"organ 0", "crowd 14"}));
  // The volume is still 50 here, so the game kind alone keeps the organ silent.
  for (int32_t kind : {gk_attract, gk_shootout, gk_drill}) {
    s.calls.clear();
    gamedata[gd_gamekind] = uint8_t(kind);
    evperiodorgan();
    EXPECT_TRUE(s.calls.empty()) << kind;
  }
}

TEST_F(evclocktest, PeriodEnds) {
  struct row {
    const char *what;
    uint32_t overtimerule;
    int32_t period, home, away;
    std::vector<int32_t> ids;
    bool forwarding;
  };
  const row rows[] = {
      {"rule 2, third period tied", 2, 2, 1, 1, {39, 930}, false},
      {"rule 3, overtime tied", 3, 3, 2, 2, {39, 930}, false},
      {"rule 2, overtime tied", 2, 3, 2, 2, {39, 36}, true},
      {"third period with a winner", 0, 2, 3, 1, {39}, true},
      {"first period tied", 0, 0, 0, 0, {39, 36}, true},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    s.reset();
    setoptions(2 | (r.overtimerule << 20));
    teams[0].goals = int16_t(r.home);
    teams[1].goals = int16_t(r.away);
    // Cleared first, so that finding it at 1 afterwards shows that the period's end set it.
    setsaidflag(3, 0);
    evperiodend(r.period);
    EXPECT_EQ(s.ids(), r.ids);
    EXPECT_EQ(pbpenabled() != 0, r.forwarding);
    EXPECT_EQ(saidflag(3), 1);
    ASSERT_EQ(s.entries(), 1);
    EXPECT_EQ(s.entry(0)[4], 1);
    // The 930 event carries 4 after the third period and 2 after overtime, and it is the case that
    // leaves forwarding switched off.
    if (r.ids.size() > 1 && r.ids[1] == 930) {
      EXPECT_EQ(s.history()[1].args, (std::vector<int32_t>{r.period == 2 ? 4 : 2}));
    }
    // Forwarding is a lasting switch, so it is turned on again before the next row.
    pbpenable(1);
  }
  // Scores apart: 950 or 36 at even chance.
  bool seen950 = false, seen36 = false;
  teams[0].goals = 0;
  teams[1].goals = 2;
  setoptions(2);
  // At even chance, 30 passes miss one of the two events about once in 500 million runs.
  for (int32_t n = 0; n < 30; n++) {
    s.forget();
    evperiodend(1);
    for (const evtoken &t : s.history()) {
      if (t.id == 950) {
        EXPECT_EQ(t, (evtoken{950, {1, 4, T(1), 2, 0, 2, 0}}));
        seen950 = true;
      }
      if (t.id == 36) {
        EXPECT_EQ(t, (evtoken{36, {2}}));
        seen36 = true;
      }
    }
  }
  EXPECT_TRUE(seen950 && seen36);
}

TEST_F(evclocktest, GameEnds) {
  struct row {
    const char *what;
    int32_t home, away, period, secondsleft;
    bool cupfinal;
    int32_t gamekind;
    int32_t overtime, result;  // event 26's second and last words
    const char *calls;         // the calls caught, the away win's crowd left out
  };
  const row rows[] = {
      {"home win", 3, 1, 2, 0, false, gk_exhibition, 1, 1, "horn 0|crowd 11|"},
      {"away win in overtime, early", 1, 2, 3, 120, false, gk_exhibition, 2, 2, "horn 1|"},
      {"home cup final", 2, 1, 2, 0, true, gk_exhibition, 1, 1, "horn 0|flash 19660|crowd 12|"},
      {"home cup final in a drill", 2, 1, 2, 0, true, gk_drill, 1, 1, "horn 0|crowd 12|"},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    s.reset();
    gamedata[gd_gamekind] = uint8_t(r.gamekind);
    if (r.cupfinal) gdput8(teamblock(0) + team_ceremony, 2);
    teams[0].goals = int16_t(r.home);
    teams[1].goals = int16_t(r.away);
    s.clock(r.period, r.secondsleft);
    evgameendwin();
    // The teams stand in the order home, away whoever won; the last word names the winner, 1 for
    // home and 2 for away, and a tie gives 4.
    EXPECT_EQ(only(26), (std::vector<evtoken>{{26, {2, r.overtime, T(0), T(1), r.result}}}));
    std::string calls;
    for (const std::string &c : s.calls) {
      // An away win may send either of these two crowd cues, so they are dropped before the exact
      // comparison.
      if (r.away > r.home && (c == "crowd 1" || c == "crowd 2")) continue;
      calls += c + "|";
    }
    EXPECT_EQ(calls, r.calls);
    ASSERT_EQ(s.entries(), 1);
    EXPECT_EQ(s.entry(0)[4], 1);
  }
  s.reset();
  evgameendtie();
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{26, {1, 1, T(0), T(1), 4}}}));
  s.replaying(true);
  evgameendtie();
  EXPECT_EQ(s.entries(), 1);
}

TEST_F(evclocktest, BroadcastOpening) {
  evbroadcastopen();
  evstartinggoalies();
  evbroadcastopen();
  // The second opening adds nothing: the broadcast opens once, and the goalies' line follows it.
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{34, {T(0), T(1), 1}}, {104, {P(0, 18), P(1, 18), 1, T(0), T(1)}}}));
  // The goalies first: the opening instead.
  s.reset();
  gdput8(teamblock(0) + team_id, 27);
  evstartinggoalies();
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{34, {-1, T(1), 1}}}));
  s.reset();
  pbpenable(0);
  evbroadcastopen();
  pbpenable(1);
  // With forwarding off, the 714 event takes the place of the opening line.
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{714, {1, T(0)}}}));
}

TEST_F(evclocktest, RecordAndStreakLines) {
  // Different numbers for home and away show which side's bank a line was built with.
  speechbanks.team10 = {70, 71};
  struct row {
    const char *what;
    int32_t side, counter, value, gamekind;
    evtoken line;
  };
  // The counter picks the line and its value the wording: counter 38 at 11 gives 307 without a
  // number, while at 2 it gives 309 with the number spoken. Counter 14 gives a line at 4 and none
  // at 3.
  const row rows[] = {
      {"home record", 0, 38, 11, gk_firstleague, {307, {70}}},
      {"away record", 1, 38, 11, gk_firstleague, {307, {71}}},
      {"home record count", 0, 38, 2, gk_firstleague, {309, {70, 2}}},
      {"away streak", 1, 41, 3, gk_firstleague, {315, {71, 3}}},
      {"home run", 0, 13, 6, gk_firstleague, {322, {70, 6, 10}}},
      {"away unbeaten", 1, 14, 4, gk_firstleague, {320, {71, 4, 10}}},
      {"an exhibition", 0, 38, 11, gk_exhibition, {0, {}}},
      {"below every line", 0, 14, 3, gk_firstleague, {0, {}}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    s.reset();
    gamedata[gd_gamekind] = uint8_t(r.gamekind);
    gamedata[size_t(gd_glean + (r.side == 0 ? gl_hometeam : gl_awayteam) + r.counter)] = uint8_t(r.value);
    evbroadcastopen();
    std::vector<evtoken> lines = s.history();
    ASSERT_FALSE(lines.empty());
    // The first event is the broadcast opening itself, so it is removed and what remains is the
    // record or streak line.
    lines.erase(lines.begin());
    if (r.line.id == 0)
      EXPECT_TRUE(lines.empty()) << describe(lines);
    else
      EXPECT_EQ(lines, (std::vector<evtoken>{r.line}));
  }
  // The first that applies: the record before the streak.
  s.reset();
  gamedata[gd_gamekind] = gk_firstleague;
  // Both lines qualify here, the away team's streak and the home team's record, so the result
  // shows which one the hook tries first.
  gamedata[size_t(gd_glean + gl_awayteam + 41)] = 5;
  gamedata[size_t(gd_glean + gl_hometeam + 38)] = 2;
  evbroadcastopen();
  EXPECT_EQ(s.history().back(), (evtoken{309, {70, 2}}));
}
