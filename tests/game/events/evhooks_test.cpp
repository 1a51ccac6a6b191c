// The match event hooks' shared records: the game summary, the team blocks
// and player lines, the match-start reset, the play situation of every tick,
// the per-second tallies, the period chance test, the hooks' state block, the
// matchup fact, and the engine's shootout marker and win.
#include "events/evhooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/crand.h"
#include "data/gamestats.h"
#include "data/stats.h"
#include "data/userstats.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/presflow.h"
#include "engine/stateblk.h"
#include "events/announcer.h"
#include "events/pbp.h"
#include "events/rinkspeech.h"
#include "events/swing.h"
#include "evscript.h"

namespace {

class evhooks : public testing::Test {
 protected:
  evscript s;
  void TearDown() override {
    matchupfact = 2;
    matchupfactarmed = 0;
  }
};

using entrybytes = std::array<uint8_t, 8>;

}  // namespace

TEST_F(evhooks, SummaryEntriesCarryTheClockAndTheirKind) {
  s.clock(1, 754);  // 12:34 left in the second period
  struct row {
    const char *what;
    int32_t flags;
    entrybytes bytes;
  };
  const row goals[] = {
      {"power play", 1, {12, 34, 1, 0x21, 1, 4, 2, 255}},
      {"short-handed", 2, {12, 34, 1, 0x22, 1, 4, 2, 255}},
      {"empty net", 4, {12, 34, 1, 0x24, 1, 4, 2, 255}},
  };
  int32_t n = 0;
  for (const row &r : goals) {
    EXPECT_EQ(addsummaryentry(1, 1, 4, 2, -1, r.flags), 1) << r.what;
    EXPECT_EQ(s.entry(n++), r.bytes) << r.what;
  }
  EXPECT_EQ(addperiodentry(2, 0), 1);
  EXPECT_EQ(s.entry(n++), (entrybytes{0, 0, 2, 0x40, 0, 0, 0, 0}));
  EXPECT_EQ(addperiodentry(2, 1), 1);
  EXPECT_EQ(s.entry(n++), (entrybytes{0, 0, 2, 0x40, 1, 0, 0, 0}));
  // A penalty: code (kind - 15) with the flag bits 2, 4 and 16 as 0x20, 0x40, 0x80.
  EXPECT_EQ(addpenaltyentry(1, 0, 7, 17, 2 | 16), 1);
  EXPECT_EQ(s.entry(n++), (entrybytes{12, 34, 1, 0x80, 0, 7, 2 | 0x20 | 0x80, 0}));
  EXPECT_EQ(addpenaltyentry(1, 0, 7, 0, 4), 1);
  EXPECT_EQ(s.entry(n++), (entrybytes{12, 34, 1, 0x80, 0, 7, 0x40, 0}));
  EXPECT_EQ(s.entries(), n);
}

TEST_F(evhooks, TheSummaryHoldsTwoHundredFiftySixEntries) {
  for (int32_t k = 0; k < 256; k++) ASSERT_EQ(addperiodentry(k & 3, k & 1), 1) << k;
  EXPECT_EQ(s.entries(), 256);
  EXPECT_EQ(addsummaryentry(0, 0, 1, -1, -1, 0), 0);
  EXPECT_EQ(addpenaltyentry(0, 0, 1, 16, 0), 0);
  EXPECT_EQ(addperiodentry(0, 1), 0);
  EXPECT_EQ(s.entries(), 256);
  // Nothing is written behind the summary: the user block follows it.
  for (int32_t k = gs_matchusers; k < gs_matchusers + 8; k++) EXPECT_EQ(gamedata[size_t(gd_stats + k)], 0) << k;
  // A count outside the summary (a damaged saved game) reads as full.
  for (int32_t damaged : {-1, 257, 30000}) {
    gdput16(gd_stats + gs_summarycount, uint16_t(damaged));
    EXPECT_EQ(summarycount(), 256) << damaged;
    EXPECT_EQ(addsummaryentry(0, 0, 1, -1, -1, 0), 0) << damaged;
    EXPECT_EQ(int16_t(gdget16(gd_stats + gs_summarycount)), int16_t(damaged));
  }
}

TEST_F(evhooks, CountersIgnoreTeamsAndSlotsOutsideTheArea) {
  evteamadd(1, te_shots, 3);
  evteamadd(1, te_shots, -1);
  evteambyteadd(0, te_periodshots + 3, 2);
  evlineadd8(0, 19, pl_goalsagainst, 1);
  evlineadd16(1, 2, pl_checks, 0x401);
  EXPECT_EQ(s.team(1, te_shots), 2);
  EXPECT_EQ(s.teambyte(0, te_periodshots + 3), 2);
  EXPECT_EQ(s.line(0, 19, pl_goalsagainst), 1);
  EXPECT_EQ(s.line16(1, 2, pl_checks), 0x401);
  std::vector<uint8_t> before(gamedata.begin(), gamedata.end());
  for (int32_t team : {-1, 2, 7}) {
    evteamadd(team, te_goals, 1);
    evteambyteadd(team, te_periodshots, 1);
    evlineadd8(team, 0, pl_goals, 1);
    EXPECT_EQ(evteamget(team, te_goals), 0);
  }
  for (int32_t slot : {-1, 20, 255}) {
    evlineadd8(0, slot, pl_goals, 1);
    evlineadd16(1, slot, pl_icetime, 1);
  }
  evteamadd(0, 57, 1);  // a word cut by the block's end
  evlineadd16(0, 0, 12, 1);
  EXPECT_TRUE(std::vector<uint8_t>(gamedata.begin(), gamedata.end()) == before);
}

TEST_F(evhooks, IceTimeAndChecksShareTheLineAndTheStarsCountTheChecks) {
  // 300 seconds on the ice and 3 checks of home skater 1, a go-ahead mark of
  // skater 2 above its check bits.
  for (int32_t k = 0; k < 300; k++) evlineadd16(0, 1, pl_icetime, 1);
  evlineadd16(0, 1, pl_checks, 3);
  gamedata[size_t(statline(0, 2) + pl_marks)] |= pm_goahead;
  EXPECT_EQ(s.line16(0, 1, pl_icetime), 300);
  EXPECT_EQ(s.line16(0, 1, pl_checks) & pl_checkmask, 3);
  EXPECT_EQ(s.line16(0, 2, pl_checks) & pl_checkmask, 0);
  for (int32_t side = 0; side < 2; side++) gamedata[size_t(statline(side, 18) + gs_goalieplayed)] = 1;
  choosethreestars();
  // The mark's 30 first, then the 3 checks (the ice time counts nothing);
  // figures by roster slot, the home team's first.
  EXPECT_EQ(getstar(0), 2);
  EXPECT_EQ(getstar(1), 1);
}

TEST_F(evhooks, MatchResetSetsTheStartValues) {
  for (int32_t n = 0; n < 9; n++) setsaidflag(n, n == 1 || n == 5 || n == 6 || n == 8 ? 1 : 0);
  swing.value = {3000, -200};
  evcommon.scoresituation = 4;
  evcommon.lineenergy[1] = 12;
  evcommon.shotcounts[0] = 9;
  evstate.breakaway = 1;
  evstate.breakawayplayer = 3;
  evstate.lastposthit = 5000;
  teams[0].line = 2;
  teams[1].line = 1;
  evmatchreset();
  std::vector<int32_t> flags;
  for (int32_t n = 0; n < 9; n++) flags.push_back(saidflag(n));
  EXPECT_EQ(flags, (std::vector<int32_t>{1, 0, 1, 1, 1, 0, 0, 1, 0}));
  EXPECT_EQ(evcommon.lineenergy[0], 4096);
  EXPECT_EQ(evcommon.lineenergy[1], 4096);
  EXPECT_EQ(evcommon.linenumber[0], 2);
  EXPECT_EQ(evcommon.linenumber[1], 1);
  EXPECT_EQ(evcommon.shotcounts[0], 0);
  EXPECT_EQ(evcommon.scoresituation, -1);
  EXPECT_EQ(swing.value, (std::array<int32_t, 2>{0, 0}));
  EXPECT_EQ(swing.decayclock, 0);
  EXPECT_EQ(evstate.breakaway, 0);
  EXPECT_EQ(evstate.breakawayplayer, -1);
  EXPECT_EQ(evstate.lastposthit, evnever);
}

TEST_F(evhooks, TheSituationWordAndTheCrowdFollowThePlay) {
  struct row {
    const char *what;
    float z;         // the holder's place along the rink (home attacks +z)
    bool second;     // a clock second passed this tick
    int32_t holder;  // actor, -1 the puck loose there
    int32_t word;
    std::vector<int32_t> cues;
  };
  // The goal line is 4272 from centre, the blue line 1412.
  const row rows[] = {
      {"inside the zone, near the net", 4272.0f - 1000.0f, true, 2, 0x1001, {8}},
      {"inside the zone, 1,919 out", 4272.0f - 1919.0f, true, 2, 0x1001, {7}},
      {"inside the zone, 1,920 out", 4272.0f - 1920.0f, true, 2, 0x1000, {7}},
      {"no second passed: no cue", 4272.0f - 1000.0f, false, 2, 0x1001, {}},
      {"an away holder in the zone he defends", 4272.0f - 1000.0f, true, 8, 0x1001, {}},
      {"a loose puck near the net", 4272.0f - 1000.0f, true, -1, 0x1001, {}},
      {"on the blue line", 1412.0f, true, 2, 0x1000, {}},
      {"the neutral zone", 0.0f, true, 2, 0x1000, {}},
      {"the other end, for the away attack", -(4272.0f - 1400.0f), true, 8, 0x1001, {8}},
  };
  for (const row &r : rows) {
    s.reset();
    if (r.holder >= 0) {
      s.place(r.holder, 0.0f, r.z);
      s.give(r.holder);
    } else {
      s.puckat(0.0f, r.z);
    }
    if (r.second) mstate.playflags[2] |= pf_secondpassed;
    pbpsituation = 0x1234;
    tracksituation();
    EXPECT_EQ(pbpsituation, r.word) << r.what;
    EXPECT_EQ(s.crowdcues(), r.cues) << r.what;
  }
  // Stopped play, a faceoff set up and a pass in flight leave it normal.
  for (int32_t k = 0; k < 3; k++) {
    s.reset();
    s.place(2, 0.0f, 3300.0f);
    s.give(2);
    mstate.playflags[2] |= pf_secondpassed;
    if (k == 0) s.stopped(true);
    if (k == 1) faceoffpending() = 1;
    if (k == 2) passreq().state |= ps_inflight;
    pbpsituation = 0x1001;
    tracksituation();
    EXPECT_EQ(pbpsituation, 0x1000) << k;
    EXPECT_TRUE(s.calls.empty()) << k;
    passreq().state = 0;
  }
}

TEST_F(evhooks, ExcitementByThePuckAndTheClock) {
  struct row {
    const char *what;
    float z;
    int32_t holder;
    int32_t secondsleft;
    int32_t excitement;  // -1 left as it was
  };
  const row rows[] = {
      {"far from both nets, 61 s left", 0.0f, 2, 61, 2},
      {"far, 64 s left", 0.0f, 2, 64, 2},
      {"far, 65 s left", 0.0f, 2, 65, -1},
      {"far, 60 s left", 0.0f, 2, 60, -1},
      {"far, 9 s left", 0.0f, -1, 9, 2},
      {"near the net he attacks, in the slot", 4272.0f - 1000.0f, 2, 600, 2},
      {"near the net he attacks, 1,296 out", 4272.0f - 1296.0f, 2, 600, 1},
      {"near the net he defends", -(4272.0f - 1000.0f), 2, 600, 0},
      {"near a net, nobody holding", 4272.0f - 1000.0f, -1, 600, -1},
  };
  for (const row &r : rows) {
    s.reset();
    if (r.holder >= 0) {
      s.place(r.holder, 0.0f, r.z);
      s.give(r.holder);
    } else {
      s.puckat(0.0f, r.z);
    }
    s.clock(1, r.secondsleft);
    rinkspeech.excitement = -1;
    tracksituation();
    EXPECT_EQ(rinkspeech.excitement, r.excitement) << r.what;
  }
}

TEST_F(evhooks, PerSecondTallies) {
  // A power play of 1:30: one second a call, the team with more skaters.
  teams[1].onice = 5;
  for (int32_t k = 0; k < 90; k++) tallyleadtime();
  EXPECT_EQ(s.team(0, te_ppseconds), 90);
  EXPECT_EQ(s.team(1, te_ppseconds), 0);
  teams[1].onice = 6;
  tallyleadtime();
  EXPECT_EQ(s.team(0, te_ppseconds), 90);
  // Attacking-zone seconds by the holder, else the last toucher.
  struct row {
    const char *what;
    int32_t z;
    int32_t holder, toucher;
    std::array<int32_t, 2> seconds;
  };
  const row rows[] = {
      {"home holder past the far blue line", 1413 + 22, 2, -1, {1, 0}},
      {"on the blue line", 1412, 2, -1, {0, 0}},
      {"home holder in his own zone", -2000, 2, -1, {0, 0}},
      {"away holder in his attacking zone", -2000, 8, -1, {0, 1}},
      {"loose, the last toucher decides", 3000, -1, 1, {1, 0}},
      {"loose, nobody touched it", 3000, -1, -1, {0, 0}},
  };
  for (const row &r : rows) {
    s.reset();
    if (r.holder >= 0) s.give(r.holder);
    s.puckat(0.0f, float(r.z));
    s.lasttoucher(r.toucher);
    tallyattacktime();
    EXPECT_EQ(s.team(0, te_attackseconds), r.seconds[0]) << r.what;
    EXPECT_EQ(s.team(1, te_attackseconds), r.seconds[1]) << r.what;
  }
  // The ends switched: home attacks -z.
  s.reset();
  mstate.playflags[0] |= pf_endsswitched;
  s.puckat(0.0f, -3000.0f);
  s.lasttoucher(0);
  tallyattacktime();
  EXPECT_EQ(s.team(0, te_attackseconds), 1);
  // A replay counts nothing.
  s.reset();
  s.replaying(true);
  s.puckat(0.0f, 3000.0f);
  s.lasttoucher(0);
  teams[1].onice = 5;
  tallyattacktime();
  tallyleadtime();
  EXPECT_EQ(s.team(0, te_attackseconds), 0);
  EXPECT_EQ(s.team(0, te_ppseconds), 0);
}

TEST_F(evhooks, PeriodBucketGrowsThroughThePeriod) {
  struct row {
    const char *what;
    uint32_t lengthfield;
    int32_t period, secondsleft;
    int32_t bucket;  // c + 1
  };
  const row rows[] = {
      {"first period, full clock, 1,200", 0, 0, 1200, 6},
      {"first period, 4 minutes left", 0, 0, 240, 2},
      {"first period, 3:59 left", 0, 0, 239, 1},
      {"second period, at the start", 0, 1, 1200, 1},
      {"second period, 600 s played", 0, 1, 600, 3},
      {"third, 1,199 played", 2, 2, 1, 5},
      {"600-s periods: 300 s played", 1, 2, 300, 3},
      {"600-s periods: 600 s played", 1, 1, 0, 6},
  };
  for (const row &r : rows) {
    gdput32(gd_options, r.lengthfield);
    s.clock(r.period, r.secondsleft);
    // Every draw passes with a chance of 1 in c + 1: the answers follow the
    // generator's numbers.
    setcrand(77);
    std::vector<int32_t> want, got;
    for (int32_t k = 0; k < 40; k++) want.push_back(crand() % r.bucket == 0 ? 1 : 0);
    setcrand(77);
    for (int32_t k = 0; k < 40; k++) got.push_back(periodbucket());
    EXPECT_EQ(evcommon.bucket, r.bucket) << r.what;
    EXPECT_EQ(got, want) << r.what;
  }
}

TEST_F(evhooks, TheHookStateIsAMatchStateBlock) {
  clearstateblocks();
  registermatchblocks();
  int32_t found = -1, swingat = -1;
  for (int32_t i = 0; i < stateblockcount(); i++) {
    const std::string name = stateblockat(i).name.data();
    if (name == "EVHOOKS") found = i;
    if (name == " SWING") swingat = i;
  }
  ASSERT_GE(found, 0);
  EXPECT_EQ(found, swingat + 1);
  EXPECT_EQ(stateblockat(found).snapsize, evhookblockbytes);
  evstate = {0x01020304, -5, 77, 1, 1, 9, 1, 0, -300, 4000};
  std::vector<uint8_t> saved(evhookblockbytes);
  ASSERT_EQ(savestateblock(found, restoresizes, saved), evhookblockbytes);
  EXPECT_EQ(saved, (std::vector<uint8_t>{4, 3, 2, 1, 0xFB, 0xFF, 0xFF, 0xFF, 77, 0, 0, 0, 1, 1, 9, 1, 0, 0xD4, 0xFE,
                                         0xA0, 0x0F}));
  evmatchreset();
  ASSERT_EQ(loadfields(&evstate, stateblockat(found).layout, saved.data(), evhookblockbytes),
            uint32_t(evhookblockbytes));
  EXPECT_EQ(evstate.lastposthit, 0x01020304);
  EXPECT_EQ(evstate.breakawayplayer, 9);
  EXPECT_EQ(evstate.lastshotz, 4000);
  clearstateblocks();
}

TEST_F(evhooks, TheMatchupFactIsPostedOnce) {
  struct row {
    int32_t fact;
    std::vector<evtoken> posts;
  };
  const row rows[] = {
      {0, {}},
      {1, {{952, {1, 1, -1}}}},
      {2, {{952, {2, 1, -1}}}},
      {3, {{952, {4, 1, -1}}}},
  };
  for (const row &r : rows) {
    s.forget();
    setmatchupfact(r.fact);
    EXPECT_EQ(matchupfactarmed, 1);
    evmatchupfact();
    evmatchupfact();
    EXPECT_EQ(s.history(), r.posts) << r.fact;
  }
}

TEST_F(evhooks, StatisticsSlotsOfActors) {
  EXPECT_EQ(statplayerindex(s.player(2)), -1);
  EXPECT_EQ(statplayerindex(s.player(8)), -2);
  s.player(8)->controller = 7;
  EXPECT_EQ(statplayerindex(s.player(8)), 7);
  s.player(8)->controller = 12;
  EXPECT_EQ(statplayerindex(s.player(8)), -2);
  EXPECT_EQ(statplayerindex(nullptr), -1);
  EXPECT_EQ(actorindexof(s.player(13)), 13);
  EXPECT_EQ(actorindexof(nullptr), -1);
}

TEST_F(evhooks, TheShootoutMarksTheSummaryAndCountsItsWinner) {
  gdput32(gd_options, 2u << 20);  // a tie after regulation goes to a shootout
  s.clock(2, 0);
  teams[0].goals = teams[1].goals = 2;
  EXPECT_EQ(flownextstate(), 2);
  EXPECT_EQ(s.entries(), 1);
  EXPECT_EQ(s.entry(0), (entrybytes{0, 0, 255, 0x40, 0, 0, 0, 0}));
  // The away side wins it 0-4 after four attempts each: one goal more for
  // it in the statistics, one more against the home team, once.
  shootoutattempt() = 4;
  teams[1].shootoutgoals = 4;
  EXPECT_EQ(flownextstate(), 1);
  EXPECT_EQ(flownextstate(), 1);
  EXPECT_EQ(teams[1].goals, 3);
  EXPECT_EQ(s.team(1, te_goals), 1);
  EXPECT_EQ(s.team(0, te_goalsagainst), 1);
  EXPECT_EQ(s.team(0, te_goals), 0);
  EXPECT_EQ(s.team(1, te_goalsagainst), 0);
  // The users' records take it as an away win (no slot is written: every
  // record index is 0).
  buildmatchusers({});
  statsendgame();
  for (int32_t slot = 0; slot < 12; slot++) {
    EXPECT_EQ(matchuserword(slot, us_wins), slot >= 6 ? 1 : 0) << slot;
    EXPECT_EQ(matchuserword(slot, us_losses), slot >= 6 ? 0 : 1) << slot;
  }
}
