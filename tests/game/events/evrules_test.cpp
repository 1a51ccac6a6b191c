// The penalty, stoppage and manpower hooks: whistles with their panels and
// events, penalties logged in the summary, the team blocks and the lines,
// the announcer's calls, penalty time bands, power plays and manpower, the
// line-rule call, the delayed penalty and the penalty shot.
#include "events/evrules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/config.h"
#include "data/gamestats.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/presflow.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "engine/staterng.h"
#include "events/announcer.h"
#include "events/evhooks.h"
#include "events/pbp.h"
#include "events/swing.h"
#include "evbench.h"
#include "evscript.h"
#include "present/overlay.h"

namespace {

constexpr int32_t P(int32_t team, int32_t slot) { return evscriptplayer(team, slot); }
constexpr int32_t T(int32_t side) { return evscriptteam(side); }

class evrulestest : public evbench {
 protected:
  void SetUp() override { plainpanels(); }
  void TearDown() override {
    plainpanels();
    mstate.playflags[0] = 0;
    mstate.period = 0;
    setstoppagekind(0);
  }
  void forget() {
    s.forget();
    overlaystate.count = 0;
  }
};

}  // namespace

TEST_F(evrulestest, WhistlesByKind) {
  struct row {
    const char *what;
    int32_t kind;
    bool frozen, held;
    int32_t gamekind;
    std::vector<int32_t> panels;
    std::vector<evtoken> events;
    int32_t period = 0;
  };
  const row rows[] = {
      {"kind 4", 4, false, false, gk_exhibition, {17}, {}},
      {"kind 5, puck loose", 5, false, false, gk_exhibition, {14}, {{29, {1, P(0, 2), T(0), 1}}}},
      {"kind 5, puck held", 5, false, true, gk_exhibition, {14}, {{29, {1, P(0, 2), T(0), 2}}}},
      {"kind 6", 6, false, false, gk_exhibition, {18}, {{33, {1, P(0, 2)}}}},
      {"kind 8, puck frozen", 8, true, false, gk_exhibition, {15}, {{3, {P(0, 2), 2, 8, P(1, 1)}}}},
      {"kind 8, out of play", 8, false, false, gk_exhibition, {15}, {{27, {1, 2, P(0, 2)}}}},
      {"kind 8 in a drill", 8, false, false, gk_drill, {}, {{27, {1, 2, P(0, 2)}}}},
      {"kind 8 in a shootout game", 8, false, false, gk_shootout, {}, {{27, {1, 2, P(0, 2)}}}},
      {"kind 8 in the shootout of an exhibition", 8, false, false, gk_exhibition, {}, {{27, {1, 2, P(0, 2)}}},
       shootoutperiod},
      {"kind 9 in a drill", 9, false, false, gk_drill, {}, {}},
      {"kind 10", 10, false, false, gk_exhibition, {19}, {{27, {1, 8, P(0, 2)}}}},
      {"kind 7", 7, false, false, gk_exhibition, {}, {}},
      {"kind 11", 11, false, false, gk_exhibition, {}, {}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    s.reset();
    forget();
    gamedata[gd_gamekind] = uint8_t(r.gamekind);
    mstate.period = r.period;
    puckactor->ring[puckactor->ringtop & 7] = r.frozen ? bs_pcupcontrol : 65;
    s.lasttoucher(7);
    if (r.held) puckactor->holder = 7;
    evwhistle(s.player(2), r.kind);
    EXPECT_EQ(panels(), r.panels);
    if (r.kind != 9) {
      EXPECT_EQ(s.history(), r.events) << describe(s.history());
    }
    EXPECT_EQ(stoppagekind(), r.kind);
    if (r.kind == 8) {
      EXPECT_EQ(saidflag(1), 1);
    }
  }
}

// Every whistle, of whatever kind, moves the swing as a stoppage (kind 25)
// for the whistled player's side; kinds 7 and 11 do nothing else but set
// the stoppage kind (the table above).
TEST_F(evrulestest, EveryWhistleSwingsAsAStoppage) {
  for (const int32_t side : {0, 1})
    for (const int32_t kind : {4, 5, 6, 7, 8, 10, 11}) {
      SCOPED_TRACE(testing::Message() << "side " << side << ", kind " << kind);
      s.reset();
      forget();
      swingreset();
      evwhistle(s.player(side * 6 + 2), kind);
      const int32_t home = swingget(0), away = swingget(1);
      swingreset();
      swingadd(25, side);
      EXPECT_EQ(home, swingget(0));
      EXPECT_EQ(away, swingget(1));
      EXPECT_NE(home, 0);
    }
  swingreset();
}

TEST_F(evrulestest, KindNineWhistleIsOneOfTwoReasons) {
  bool seen1 = false, seen16 = false;
  for (int32_t n = 0; n < 40; n++) {
    s.forget();
    evwhistle(s.player(2), 9);
    const std::vector<int32_t> args = posted(27);
    ASSERT_EQ(args.size(), 3u);
    seen1 = seen1 || args[1] == 1;
    seen16 = seen16 || args[1] == 16;
    EXPECT_TRUE(args[1] == 1 || args[1] == 16);
  }
  EXPECT_TRUE(seen1 && seen16);
  EXPECT_EQ(panels().back(), 15);
}

TEST_F(evrulestest, DelayedWhistle) {
  evdelayedwhistle(20);
  EXPECT_EQ(panels(), (std::vector<int32_t>{27}));
  EXPECT_EQ(s.ids(), (std::vector<int32_t>{39}));
  EXPECT_EQ(stoppagekind(), 20);
  forget();
  mstate.playflags[0] |= 0x08;  // a delayed penalty is signalled
  evdelayedwhistle(2);
  EXPECT_TRUE(panels().empty());
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{39, {}}, {31, {0, 1}}}));
}

TEST_F(evrulestest, DelayedPenaltySignals) {
  struct row {
    int32_t kind;
    std::vector<evtoken> events;
  };
  const row rows[] = {
      {0, {{30, {1, T(1), T(0), P(1, 3), P(0, 18), 1}}}},
      {1, {{30, {1, T(1), T(0), P(1, 3), P(0, 18), 2}}}},
      {2, {{30, {1, T(1), T(0), P(1, 3), P(0, 18), 4}}}},
      {3, {{31, {T(1), 1}}}},
      {4, {}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.kind);
    s.forget();
    evdelayedpenalty(r.kind, s.player(9), s.player(5));
    EXPECT_EQ(s.history(), r.events) << describe(s.history());
  }
  s.forget();
  evdelayedpenalty(1, nullptr, nullptr);
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{30, {1, -1, -1, -1, -1, 2}}}));
}

TEST_F(evrulestest, PenaltyCrowd) {
  evpenaltycrowd(s.player(2), 14, 1);
  EXPECT_TRUE(panels().empty());
  EXPECT_TRUE(s.calls.empty());
  evpenaltycrowd(s.player(8), 20, 1);
  EXPECT_EQ(panels(), (std::vector<int32_t>{26}));
  EXPECT_EQ(s.crowdcues(), (std::vector<int32_t>{10}));
  forget();
  penshotshooter() = 8;
  evpenaltycrowd(s.player(2), 35, 0);
  ASSERT_EQ(s.crowdcues().size(), 1u);
  EXPECT_TRUE(s.crowdcues()[0] == 1 || s.crowdcues()[0] == 2);
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{32, {1, P(1, 2), P(0, 18)}}}));
  forget();
  evpenaltycrowd(s.player(2), 30, 1);
  EXPECT_TRUE(s.crowdcues().empty());
  EXPECT_TRUE(s.history().empty());
  penshotshooter() = -1;
}

TEST_F(evrulestest, PenaltiesLogged) {
  // A minor and a major by home slot 2, the major for kind 20.
  logpenalty(2, 0, 17, 1);
  logpenalty(2, 0, 20, 4);
  EXPECT_EQ(s.team(0, te_penalties), 2);
  EXPECT_EQ(s.team(0, te_penaltyseconds), 120 + 300);
  EXPECT_EQ(s.line(0, 2, pl_pim), 2 + 5);
  ASSERT_EQ(s.entries(), 2);
  EXPECT_EQ(s.entry(0)[3], 0x80);
  EXPECT_EQ(s.entry(0)[4], 0);
  EXPECT_EQ(s.entry(0)[5], 2);
  EXPECT_EQ(s.entry(0)[6], 17 - 15);
  EXPECT_EQ(s.entry(1)[6], 0x45);
  EXPECT_EQ(calls(ac_penalty).size(), 2u);
  EXPECT_EQ(saidflag(6), 1);
  // A misconduct of an away goalie: his own minutes byte, no skater mark.
  logpenalty(18, 1, 22, 16);
  EXPECT_EQ(s.line(1, 18, pl_goaliepim), 10);
  EXPECT_EQ(s.team(1, te_penaltyseconds), 600);
  EXPECT_EQ(s.line(1, 18, pl_flags) & 0x10, 0);
  logpenalty(3, 1, 22, 16);
  EXPECT_EQ(s.line(1, 3, pl_flags) & 0x10, 0x10);
}

TEST_F(evrulestest, PenaltyLogEdges) {
  // Infraction 30: the ejection bit and no call.
  logpenalty(4, 1, 30, 16);
  EXPECT_EQ(s.line(1, 4, pl_flags) & 0x20, 0x20);
  EXPECT_TRUE(calls(ac_penalty).empty());
  // A length class the log does not know: the entry, no count.
  logpenalty(1, 0, 18, 8);
  EXPECT_EQ(s.entries(), 2);
  EXPECT_EQ(s.team(0, te_penalties), 0);
  EXPECT_EQ(s.line(0, 1, pl_pim), 0);
  // An infraction whose code is beyond the summary's texts is the plain one.
  logpenalty(1, 0, 50, 1);
  EXPECT_EQ(s.entry(2)[6], 0x20 & 0);
  logpenalty(1, 0, 10, 1);
  EXPECT_EQ(s.entry(3)[6], 0);
  // A bad team counts nothing; a replay nothing at all.
  logpenalty(1, 2, 18, 1);
  s.replaying(true);
  logpenalty(1, 0, 18, 1);
  s.replaying(false);
  EXPECT_EQ(s.entries(), 4);
  EXPECT_EQ(s.team(0, te_penalties), 2);
}

TEST_F(evrulestest, PenaltyEventsAndCodes) {
  evpenalty(3, 1, 22, 0);
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{7, {1, 22, T(1), P(1, 3), 0}}}));
  s.forget();
  evpenalty(3, 1, 29, 1);
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{939, {1, P(1, 3), T(1)}}}));
  EXPECT_EQ(evpenaltycode(39), 39);
  EXPECT_EQ(evpenaltycode(40), 0);
  EXPECT_EQ(evpenaltycode(-1), 0);
}

TEST_F(evrulestest, PenaltyTimeBandsOnceEach) {
  for (int32_t sec = 130; sec >= 0; sec--) evpenaltytime(1, 2, sec);
  std::vector<int32_t> bits;
  for (const evtoken &t : s.history()) {
    ASSERT_EQ(t.id, 23);
    EXPECT_EQ(t.args[2], T(1));
    EXPECT_EQ(t.args[3], P(1, 2));
    bits.push_back(t.args[1]);
  }
  EXPECT_EQ(bits, (std::vector<int32_t>{1, 2, 4, 8, 16}));
  EXPECT_EQ(evrules.penaltytimememory, P(1, 2) * 8 + 5);
  // Another player's band is his own.
  s.forget();
  evpenaltytime(0, 3, 10);
  EXPECT_EQ(s.ids(), (std::vector<int32_t>{23}));
}

TEST_F(evrulestest, PowerPlays) {
  teams[1].onice = 4;
  evpowerplay();
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{24, {T(0), T(1), 1, 2, 0}}}));
  countshorthanded(0);
  EXPECT_EQ(s.team(0, te_ppchances), 1);
  EXPECT_EQ(s.team(1, te_timesshorthanded), 1);
  s.forget();
  teams[1].onice = 5;
  evpowerplay();
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{24, {T(0), T(1), 1, 1, 1}}}));
  // Even strength, or a replay: nothing; a replay counts nothing.
  s.forget();
  teams[1].onice = 6;
  evpowerplay();
  s.replaying(true);
  teams[1].onice = 5;
  evpowerplay();
  countshorthanded(0);
  s.replaying(false);
  EXPECT_TRUE(s.history().empty());
  EXPECT_EQ(s.team(0, te_ppchances), 1);
}

TEST_F(evrulestest, ManpowerAndBox) {
  const int32_t away = swingget(1);
  // One player back: 935 and 936; both teams' swings.
  evmanpower(20 + 3, 3, 1, 1, 1, 0);
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{935, {1, P(1, 3), T(1)}}, {936, {1, 1}}}));
  EXPECT_GT(swingget(1), away);
  // More than one back, a major among them.
  s.forget();
  evmanpower(2, 2, 0, -1, 0, 1);
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{936, {1, 4}}}));
  // No slot: the penalty is over.
  s.forget();
  evmanpower(2, -1, 0, -1, 1, 0);
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{934, {1, P(0, 2), 4, T(0), T(1)}}}));
  s.forget();
  evpenaltyended(2, 0);
  evpenaltycontinues(2, 0);
  evpenaltyreleased(2, 0);
  evrepeatoffender(3, 18, 0);
  evpenaltyassessed(1, 4);
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{934, {1, P(0, 2), 2, T(0), T(1)}},
                                               {937, {1, P(0, 2)}},
                                               {938, {1, P(0, 2), T(1)}},
                                               {941, {1, P(0, 3), P(0, 18)}},
                                               {940, {1, P(0, 1), P(1, 4)}}}))
      << describe(s.history());
}

TEST_F(evrulestest, LineRuleCalls) {
  // A home player called for the away team's icing: the second call
  // within a minute is the repeat remark.
  icingstate() = 0;  // the clearing team attacks -z: the away team
  icingtoucher() = 8;
  mstate.secondsleft = 900;
  evlinerule(s.player(2));
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{28, {1, P(0, 2), P(1, 2), -1, -1, 1}}}));
  s.forget();
  mstate.secondsleft = 870;
  evlinerule(s.player(2));
  EXPECT_EQ(s.ids(), (std::vector<int32_t>{136, 28}));
  // German: team samples.
  s.forget();
  config.language = lang_german;
  mstate.secondsleft = 700;
  evlinerule(s.player(8));
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{28, {1, T(1), T(1), -1, -1, 0}}}));
  // The away team with more skaters: the crowd.
  s.forget();
  teams[0].onice = 5;
  evlinerule(s.player(8));
  EXPECT_EQ(s.crowdcues(), (std::vector<int32_t>{2}));
}

TEST_F(evrulestest, PenaltyShots) {
  evpenaltyshot(2, 11);
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{119, {P(0, 2), P(1, 18), 1}}}));
  EXPECT_EQ(s.team(0, te_penaltyshots), 1);
  evpenaltyshotstart(s.player(2));
  EXPECT_EQ(s.ids(), (std::vector<int32_t>{119, 121}));
  // A shootout game: the announcer names the shooter, bit 1 the first time.
  s.forget();
  gamedata[gd_gamekind] = gk_shootout;
  evpenaltyshot(2, 11);
  evpenaltyshot(8, 5);
  EXPECT_TRUE(s.history().empty());
  const std::vector<evtoken> shooters = calls(ac_shooter);
  ASSERT_EQ(shooters.size(), 2u);
  EXPECT_EQ(shooters[0].args.back(), 1);
  EXPECT_EQ(shooters[1].args.back(), 32);
  EXPECT_EQ(s.team(1, te_penaltyshots), 1);
  // In a replay nothing is counted.
  s.replaying(true);
  evpenaltyshot(8, 5);
  s.replaying(false);
  EXPECT_EQ(s.team(1, te_penaltyshots), 1);
}

// ---- the engine's calls -----------------------------------------------------------

#include "engine/lines.h"
#include "engine/penalty.h"

// The penalty clock names the team, then the player; the band memory keeps
// one call a band.
TEST_F(evrulestest, ThePenaltyClockCallsTheTimeBands) {
  s.boxpenalty(1, 2, 12);
  teams[1].onice = 5;
  for (int32_t n = 0; n < 3; n++) {
    mstate.playflags[2] |= pf_secondpassed;
    manpowertick();
  }
  EXPECT_EQ(boxentry(1, 2, 0).seconds, 9);
  EXPECT_EQ(only(23), (std::vector<evtoken>{{23, {1, 16, T(1), P(1, 2)}}}));
}

// A delayed penalty's extra attacker: the signal of case 1 names the
// offender on the ice and the pulled goalie.
TEST_F(evrulestest, TheExtraAttackerOfADelayedPenaltyIsSignalled) {
  s.pendingcall(1, 3, 18, 1);
  mstate.playflags[0] |= 0x08;  // a delayed penalty is signalled
  s.give(2);
  autopullgoalie();
  EXPECT_EQ(only(30), (std::vector<evtoken>{{30, {1, T(1), T(0), P(1, 3), P(0, 18), 2}}}));
  EXPECT_LT(teams[0].goalieslot, 0);
}

// ---- a recorded match with fights and penalties ---------------------------------------

#include <map>

#include "engine/fight.h"
#include "engine/matchdrv.h"
#include "matchharness.h"
#include "matchwatch.h"
#include "timer.h"

namespace {

int32_t penaltieslogged() { return evteamget(0, te_penalties) + evteamget(1, te_penalties); }

}  // namespace

// A computer match in which every check that can start a fight does, until
// a few were fought, and the fights' penalties are logged.  Played back from
// the replay's first keyframe it gives the blocks of live play every tick
// and counts nothing again: no penalty, no minute, no summary entry.
TEST(evrulesmatch, ARecordedMatchWithFightsAndPenaltiesPlaysBackAsLive) {
  timerfrequency.store(120);
  timerticks.store(1000);
  harnessstart(aimatchplan(aimatchspec{3, 1, 424242u, 0}), harnessanims::match);
  replayrewind();
  std::map<int32_t, uint64_t> live;
  int32_t fights = 0, lastpenalty = -1;
  gdput32(gd_options, optionsword() | 0x20);  // fighting on
  for (int32_t t = 0; t < 9000 && !aimatchfinished(); t++) {
    if (fight.fightphase == fp_none && fights < 3) forcefight();
    const bool before = fight.fightphase != fp_none;
    const int32_t logged = penaltieslogged();
    harnesstick(plaintick());
    if (!before && fight.fightphase != fp_none) fights++;
    if (penaltieslogged() != logged) lastpenalty = mstate.gameclock;
    live[mstate.gameclock] = playhash();
  }
  for (int32_t t = 0; t < 20000 && replayrecording == 0 && !aimatchfinished(); t++) {
    const int32_t logged = penaltieslogged();
    harnesstick(plaintick());
    if (penaltieslogged() != logged) lastpenalty = mstate.gameclock;
    live[mstate.gameclock] = playhash();
  }
  ASSERT_EQ(replayrecording, 1);
  EXPECT_GT(fights, 0);
  ASSERT_GT(penaltieslogged(), 0);
  EXPECT_GT(summarycount(), 0);
  const int32_t endclock = mstate.gameclock;
  const std::vector<uint8_t> kept = counted();
  replayenter();
  ASSERT_EQ(replayplayback, 1);
  const int32_t first = mstate.gameclock;
  EXPECT_LT(first, lastpenalty) << "the recording reaches back before the last penalty";
  EXPECT_EQ(playhash(), live[first]);
  replayplaynormal();
  int32_t played = 0, mismatch = -1;
  for (int32_t f = 0; f < 200000 && replayended == 0 && mstate.gameclock < endclock; f++) {
    const int32_t before = mstate.gameclock;
    timerticks.store(timerticks.load() + 4);
    matchframe();
    if (mstate.gameclock == before) continue;
    played++;
    auto it = live.find(mstate.gameclock);
    if (mismatch < 0 && (it == live.end() || it->second != playhash())) mismatch = mstate.gameclock;
  }
  EXPECT_GT(played, 0);
  EXPECT_EQ(mismatch, -1);
  EXPECT_TRUE(counted() == kept) << "the statistics area changed in playback";
  replayleave();
  harnessstop();
  harnessreset();
  timerfrequency.store(0);
}
