// The presentation flow machine: entering states and their timers, the
// freeze around the replay viewer, the instant replay's request, choice, start
// and end, the inset window's life and the three stars.
#include "engine/presflow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/replay.h"
#include "engine/stateblk.h"
#include "gamedatawriter.h"
#include "matchharness.h"
#include "timer.h"

namespace {

std::vector<int32_t> entered;
void noteentered(int32_t state) { entered.push_back(state); }

// A match state without a match: a clean game-data block, the clock at 0.
struct presfixture : testing::Test {
  void SetUp() override {
    std::vector<uint8_t> block = buildgamedata(gamedataplan{});
    memcpy(gamedata.data(), block.data(), gamedatasize);
    memset(&gamedata[gd_stats], 0, gd_statssize);
    mstate = matchstate{};
    for (int32_t i = 0; i < actorcount; i++) {
      actors[size_t(i)] = actor{};
      actors[size_t(i)].index = uint8_t(i);
      actors[size_t(i)].figure = -1;
    }
    teams = {};
    presentreset();
    entered.clear();
    watchpresentstates(noteentered);
  }
  void TearDown() override { watchpresentstates(nullptr); }
  // Runs the per-frame step once a tick for the given span of clock.
  void run(int32_t span) {
    for (int32_t t = 0; t < span; t += 333) {
      mstate.gameclock += 333;
      presentupdate();
    }
  }
  static uint8_t *line(int32_t side, int32_t slot) { return &gamedata[size_t(statline(side, slot))]; }
};

}  // namespace

// Entering the penalty state again re-runs its entry and restarts its timer:
// the state steps to the next penalised player every 20,000 units.
TEST_F(presfixture, ThePenaltyStateReentersItselfEvery20000) {
  setpresentstate(pst_penalty);
  run(19980);  // 60 ticks: 19,980 after entry
  EXPECT_EQ(entered, (std::vector<int32_t>{4}));
  run(333);
  EXPECT_EQ(entered, (std::vector<int32_t>{4, 4}));
  EXPECT_EQ(present.entry, mstate.gameclock);
  run(20000);
  EXPECT_EQ(entered, (std::vector<int32_t>{4, 4, 4}));
}

TEST_F(presfixture, TheHomeLineUpGoesOnToTheAwayAfter30000) {
  setpresentstate(pst_homelineup);
  run(29970);
  EXPECT_EQ(presentstate, pst_homelineup);
  run(333);
  EXPECT_EQ(presentstate, pst_awaylineup);
  EXPECT_EQ(entered, (std::vector<int32_t>{23, 24}));
}

// With no players chosen by the storylines the line-ups end at once and the
// goalies' line-up follows on the next frame.
TEST_F(presfixture, EmptyLineUpsGoStraightToTheGoalies) {
  for (actor &a : actors) a.active = 0;  // nobody on the ice
  setpresentstate(pst_lineups);
  EXPECT_NE(present.flags & pfl_lineupsdone, 0);
  run(333);
  EXPECT_EQ(entered, (std::vector<int32_t>{16, 23}));
}

TEST_F(presfixture, TheInstantReplayStateMarksTheFlowWord) {
  mstate.flowword = fs_stoppage | (1u << 11);
  setpresentstate(pst_instantreplay);
  EXPECT_EQ(mstate.flowword & ((1u << 10) | (1u << 11)), 1u << 10);
  EXPECT_EQ(mstate.flowword & 0x1F, uint32_t(fs_stoppage));
}

// While frozen neither entries nor frames run; thawing puts back the state
// and record of the freeze without entering the state again.
TEST_F(presfixture, FrozenTheMachineIgnoresEverythingAndThawsAsItWas) {
  setpresentstate(pst_penalty);
  run(10000);
  const int32_t entry = present.entry;
  presentfreeze();
  EXPECT_EQ(presentfrozen, 1);
  setpresentstate(pst_play);
  run(40000);  // the penalty state's timer would have fired twice
  EXPECT_EQ(presentstate, pst_penalty);
  present.entry = 12345;  // the replay's keyframes may overwrite anything
  presentthaw();
  EXPECT_EQ(presentfrozen, 0);
  EXPECT_EQ(presentstate, pst_penalty);
  EXPECT_EQ(present.entry, entry);
  EXPECT_EQ(replayready, 1);
  EXPECT_EQ(entered, (std::vector<int32_t>{4}));
  // A second thaw changes nothing; a second freeze keeps the first snapshot.
  presentthaw();
  EXPECT_EQ(presentstate, pst_penalty);
}

TEST_F(presfixture, AShootoutStartsWithItsOwnStoppageKind) {
  for (int16_t period : {int16_t(0), int16_t(255)}) {
    mstate = matchstate{};
    mstate.period = period;
    mstate.lastcall = 7;
    presentreset();
    EXPECT_EQ(stoppagekind(), period == 255 ? 35 : 0) << period;
  }
  setstoppagekind(7);
  EXPECT_EQ(stoppagekind(), 7);
}

// A request is kept when its priority is not below the pending one, in
// playback as in live play (the played-back match takes the requests live
// play took), but not while the instant replay is on screen.
TEST_F(presfixture, ARequestGivesWayOnlyToAnEqualOrHigherPriority) {
  requestreplay(3, 1000, 1, 2, 3, 4);
  requestreplay(2, 2000, 0, 0, 0, 0);
  EXPECT_EQ(presentkept.replaypriority, 3);
  EXPECT_EQ(presentkept.replaytime, 1000);
  requestreplay(3, 3000, 5, 6, 7, 8);
  EXPECT_EQ(presentkept.replaytime, 3000);
  EXPECT_EQ(presentkept.replayargs, (std::array<int32_t, 4>{5, 6, 7, 8}));
  replayactive = 1;
  requestreplay(5, 4000, 0, 0, 0, 0);
  replayactive = 0;
  EXPECT_EQ(presentkept.replaytime, 3000);
  replayplayback = 1;
  requestreplay(5, 4500, 0, 0, 0, 0);
  replayplayback = 0;
  EXPECT_EQ(presentkept.replaytime, 4500);
  requestreplay(3, 3000, 5, 6, 7, 8);
  EXPECT_EQ(presentkept.replaytime, 4500);
  clearreplayrequest();
  EXPECT_EQ(presentkept.replaypriority, -1);
  requestreplay(0, 5000, 0, 0, 0, 0);
  EXPECT_EQ(presentkept.replaypriority, 0);
}

// The inset closes once its 600 timer ticks have passed, not before.
TEST_F(presfixture, AnOpenInsetClosesAfterItsTime) {
  timerticks.store(5000);
  insethandle = 3;
  insetcloses = 5600;
  showinset(0, 4, 0, 0);  // one is open: nothing changes
  EXPECT_EQ(insetcloses, 5600);
  timerticks.store(5599);
  presentupdate();
  EXPECT_EQ(insethandle, 3);
  timerticks.store(5600);
  presentupdate();
  EXPECT_EQ(insethandle, -1);
  timerticks.store(0);
}

// Stars by the scores of the statistics lines; goalies who did not play rank
// below every skater, ties go to the earlier entry (home first).
TEST_F(presfixture, TheThreeStarsByTheirScores) {
  struct row {
    const char *what;
    std::vector<std::array<int32_t, 6>> lines;  // side, slot, byte, value, byte, value
    std::array<int32_t, 3> stars;
  };
  const row rows[] = {
      {"three goals beat 15 assists; four goals beat three",
       {{0, 2, 2, 3, 0, 0}, {1, 5, 3, 15, 0, 0}, {0, 7, 2, 4, 0, 0}},
       {7, 2, 25}},
      {"the checks word at byte 9 counts its low 10 bits, each mark 30",
       {{0, 1, 9, 0x05, 10, 0x04}, {1, 0, 10, 0xC0, 0, 0}, {0, 3, 10, 0x40, 0, 0}},
       {20, 3, 1}},
      {"nothing scored: the first three entries", {}, {0, 1, 2}},
  };
  for (const row &r : rows) {
    memset(&gamedata[gd_stats], 0, gd_statssize);
    for (int32_t side = 0; side < 2; side++) {
      line(side, 18)[9] = 1;  // the starting goalies played
      teams[size_t(side)].goalieslot = 0;  // as a match sets it: the first goalie, roster slot 18
    }
    for (const auto &l : r.lines) {
      line(l[0], l[1])[l[2]] = uint8_t(l[3]);
      line(l[0], l[1])[l[4]] = uint8_t(line(l[0], l[1])[l[4]] | l[5]);
    }
    choosethreestars();
    EXPECT_EQ((std::array<int32_t, 3>{getstar(0), getstar(1), getstar(2)}), r.stars) << r.what;
  }
  EXPECT_EQ(starfigure(3), -1);
}

TEST_F(presfixture, TheMachineKeepsItsWordsInItsOwnBlock) {
  clearstateblocks();
  registermatchblocks();
  int32_t found = -1;
  for (int32_t i = 0; i < stateblockcount(); i++)
    if (strcmp(stateblockat(i).name.data(), "PRESFLOW") == 0) found = i;
  ASSERT_GE(found, 0);
  EXPECT_EQ(stateblockat(found).restsize, 38);
  requestreplay(4, 7777, 1, 2, 3, 4);
  presentkept.stars = {5, 25, 40};
  presentkept.shootoutscore[9] = 1;
  std::vector<uint8_t> bytes(size_t(stateblocksize(restoresizes)));
  savestateblocks(restoresizes, bytes);
  clearreplayrequest();
  presentkept.stars.fill(-1);
  clearshootouttally();
  ASSERT_GE(loadstateblocks(restoresizes, bytes), 0);
  EXPECT_EQ(presentkept.replaypriority, 4);
  EXPECT_EQ(presentkept.replaytime, 7777);
  EXPECT_EQ(presentkept.replayargs, (std::array<int32_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(presentkept.stars, (std::array<int8_t, 3>{5, 25, 40}));
  EXPECT_EQ(presentkept.shootoutscore[9], 1);
}

// ---- with a recorded match ---------------------------------------------------------------

namespace {

struct replayfixture : testing::Test {
  void SetUp() override {
    timerfrequency.store(120);
    timerticks.store(1000);
    harnessstart();
    replayrewind();
    replayrecord(1);
    recordstart = mstate.gameclock;
    for (int32_t t = 0; t < 300; t++) harnesstick(scriptedtick(t));
  }
  void TearDown() override {
    harnessstop();
    timerfrequency.store(0);
  }
  int32_t recordstart = 0;
};

}  // namespace

// The replay setting against the request's priority, and the request's time
// against what the buffer still holds.
TEST_F(replayfixture, TheSettingAndTheBufferDecideWhetherAReplayIsShown) {
  struct row {
    int32_t setting, priority, back;  // back: how long before now the instant lies
    int32_t want;
  };
  const int32_t inbuffer = 30000;
  const int32_t gone = mstate.gameclock - recordstart + 10000;
  const row rows[] = {
      {0, 5, inbuffer, 0}, {1, 0, inbuffer, 0}, {1, 2, inbuffer, 0}, {1, 3, inbuffer, 1},
      {1, 5, inbuffer, 1}, {2, 0, inbuffer, 1}, {2, 2, inbuffer, 1}, {3, 1, inbuffer, 1},
      {3, 3, gone, 0},     {2, -1, inbuffer, 0},
  };
  for (const row &r : rows) {
    clearreplayrequest();
    if (r.priority >= 0) requestreplay(r.priority, mstate.gameclock - r.back, 0, 0, 0, 0);
    EXPECT_EQ(wantinstantreplay(r.setting), r.want) << r.setting << " " << r.priority << " " << r.back;
  }
  // The options' bits 10-11 hold the setting.
  clearreplayrequest();
  requestreplay(2, mstate.gameclock - inbuffer, 0, 0, 0, 0);
  gdput32(gd_options, (optionsword() & ~(3u << 10)) | (1u << 10));
  EXPECT_EQ(wantinstantreplay(), 0);
  gdput32(gd_options, (optionsword() & ~(3u << 10)) | (2u << 10));
  EXPECT_EQ(wantinstantreplay(), 1);
}

// The instant replay plays from 20,000 before the instant with the
// presentation frozen, and its end puts the live match back, thaws the
// presentation, forgets the request and goes on to the next faceoff.
TEST_F(replayfixture, AnInstantReplayRunsAndEndsBackInTheLiveMatch) {
  const int32_t liveclock = mstate.gameclock;
  const int32_t instant = recordstart + 60 * 333 + 20000;
  requestreplay(3, instant, 0, 0, 0, 0);
  setpresentstate(pst_instantreplay);
  ASSERT_NE(mstate.flowword & (1u << 10), 0u);
  const int32_t statebefore = presentstate;
  startinstantreplay();
  EXPECT_EQ(mstate.flowword & ((1u << 10) | (1u << 11)), 0u);
  ASSERT_EQ(replayactive, 1);
  EXPECT_EQ(replayplayback, 1);
  EXPECT_EQ(presentownsframe(), 1);
  EXPECT_EQ(presentfrozen, 1);
  EXPECT_EQ(replayposition(), instant - 20000);
  // Short of its end the replay goes on.
  endinstantreplay(0);
  EXPECT_EQ(replayactive, 1);
  // No request is taken while it plays (the replayed match has its own).
  const int8_t replayed = presentkept.replaypriority;
  requestreplay(5, instant, 0, 0, 0, 0);
  EXPECT_EQ(presentkept.replaypriority, replayed);
  endinstantreplay(1);
  EXPECT_EQ(replayactive, 0);
  EXPECT_EQ(replayplayback, 0);
  EXPECT_EQ(presentownsframe(), 0);
  EXPECT_EQ(presentfrozen, 0);
  EXPECT_EQ(presentstate, statebefore);
  EXPECT_EQ(mstate.gameclock, liveclock);
  EXPECT_EQ(presentkept.replaypriority, -1);
  EXPECT_NE(flowstatenow(), int32_t(fs_replay));
}

// Without a request the command does nothing but clear the flow's bits.
TEST_F(replayfixture, StartingWithoutARequestOnlyClearsTheFlowBits) {
  mstate.flowword |= 1u << 10;
  clearreplayrequest();
  startinstantreplay();
  EXPECT_EQ(replayactive, 0);
  EXPECT_EQ(replayplayback, 0);
  EXPECT_EQ(mstate.flowword & (1u << 10), 0u);
}
