// The match driver and frame pacing.
#include "engine/matchdrv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cpu.h"
#include "data/stats.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/stateblk.h"
#include "engine/tickcmd.h"
#include "matchharness.h"
#include "timer.h"

namespace {

void foursampler(tickcommand *slot) {
  slot->setmask(1);
  slot->setword(0, 0x10000000u);
  slot->setelapsed(4);
}

}  // namespace

TEST(FramePacing, LagRules) {
  // No match runs: the frames draw without ticks, and the lag follows the
  // timer against the frozen game clock.
  struct frame {
    int32_t now, clock;
    int32_t lag, base;  // after the frame
  };
  struct scenario {
    const char *name;
    int32_t base;
    std::vector<frame> frames;
  };
  std::vector<scenario> scenarios = {
      {"a lag of 11 resets", 0, {{11, 0, 0, 11}}},
      {"a lag of 10 stands", 0, {{10, 0, 10, 0}}},
      {"the game clock counts", 0, {{45, 3330, 5, 0}}},
      {"a lag of -5 moves the base by -3", 10, {{5, 0, 0, 7}}},
      {"a lag of -1 moves the base by -1", 10, {{9, 0, 0, 9}}},
      {"eleven late frames reset on the eleventh",
       0,
       {{5, 0, 5, 0}, {5, 0, 5, 0}, {5, 0, 5, 0}, {5, 0, 5, 0}, {5, 0, 5, 0}, {5, 0, 5, 0},
        {5, 0, 5, 0}, {5, 0, 5, 0}, {5, 0, 5, 0}, {5, 0, 5, 0}, {5, 0, 5, 5}, {5, 0, 0, 5}}},
      {"an early frame restarts the count",
       0,
       {{5, 0, 5, 0}, {5, 0, 5, 0}, {5, 0, 5, 0}, {5, 0, 5, 0}, {5, 0, 5, 0}, {-1, 0, 0, -1},
        {4, 0, 5, -1}, {4, 0, 5, -1}, {4, 0, 5, -1}, {4, 0, 5, -1}, {4, 0, 5, -1}, {4, 0, 5, -1}}},
  };
  skippacing = 0;  // an instant replay's end leaves it set
  for (const scenario &s : scenarios) {
    framebase = s.base;
    latecount = 0;
    int n = 0;
    for (const frame &f : s.frames) {
      timerticks.store(f.now);
      mstate.gameclock = f.clock;
      matchframe();
      EXPECT_EQ(framelag, f.lag) << s.name << ", frame " << n;
      EXPECT_EQ(framebase, f.base) << s.name << ", frame " << n;
      n++;
    }
  }
}

TEST(FramePacing, SkippedAndCyrixFramesDrawWithoutLag) {
  framebase = 0;
  timerticks.store(8);
  skippacing = 1;
  matchframe();
  EXPECT_EQ(framelag, 0);
  EXPECT_EQ(skippacing, 0);
  EXPECT_EQ(framebase, 0);
  iscyrix = 1;
  matchframe();
  EXPECT_EQ(framelag, 0);
  iscyrix = 0;
  matchframe();
  EXPECT_EQ(framelag, 8);
  EXPECT_EQ(clockstep, 333);
}

TEST(MatchDriver, StartSetsUpTheMatchAndItsBlocks) {
  gamedataplan plan;
  plan.setup = 1u << 16;
  std::vector<uint8_t> block = buildgamedata(plan);
  harnessstart(plan);
  EXPECT_EQ(stateblocksopen(), 0);
  // The match's 120 (with the animation pool's control block and 63 records,
  // the arena's presentation block, the AI's three, the swing gauge and the
  // event hooks' state) and
  // the scene's 42 figures, these registered with the scene, in one run.
  ASSERT_EQ(stateblockcount(), 120 + 42);
  std::vector<int32_t> figures;
  for (int32_t i = 0; i < stateblockcount(); i++)
    if (std::string(stateblockat(i).name.data()) == " PLAYER") figures.push_back(i);
  ASSERT_EQ(figures.size(), 42u);
  EXPECT_EQ(figures.back() - figures.front(), 41);
  EXPECT_EQ(ringstopped(), 0);
  EXPECT_EQ(controllerring.pop.load(), popinputrecord);
  EXPECT_EQ(gdget16(gd_resume), 0);
  EXPECT_EQ(gdget32(gd_worksetup) & (1u << 16), 0u);
  EXPECT_EQ(gdget32(gd_setup) & (1u << 16), 1u << 16);  // the words themselves are left
  EXPECT_EQ(actors[5].active, 1);
  EXPECT_EQ(rink.goalline, 4272);
  harnessstop();
  EXPECT_EQ(controllerring.attached.load(), 0);
  EXPECT_EQ(ringstopped(), 1);
  for (int32_t slot : animslots) EXPECT_EQ(slot, -1);
}

TEST(MatchDriver, AFrameRunsEveryDueTick) {
  harnessstart();
  ringsetsampler(foursampler);
  for (int i = 0; i < 5 + 4 * 4; i++) sampleinputtask();  // five tick commands
  controllerring.consumed = ringpaced;
  mstate.stoppagecountdown = 30;
  timerticks.store(100);
  matchframe();
  EXPECT_EQ(mstate.gameclock, 5 * 333);
  EXPECT_EQ(mstate.stoppagecountdown, 10);
  EXPECT_EQ(currenttick.word(0), 0x10000000u);
  matchframe();  // nothing due: the frame draws without simulating
  EXPECT_EQ(mstate.gameclock, 5 * 333);
  harnessstop();
}

TEST(MatchDriver, PlayEndsOnTheEndWord) {
  harnessstart();
  mstate.endword = 1;
  mstate.endmark = 5;
  playmatch();
  EXPECT_EQ(ringstopped(), 1);
  EXPECT_EQ(mstate.endmark, 0);  // a finished match
  ringstart();
  mstate.endword = 2;
  mstate.endmark = 5;
  playmatch();
  EXPECT_EQ(mstate.endmark, 5);  // left from the menu: the marker stays
  harnessstop();
}

TEST(MatchDriver, RestartKeepsTheUserRecordsAndClearsTheOtherStatistics) {
  gamedataplan plan;
  plan.options = (1u << 29) | (1u << 30) | 0x3;
  plan.setup = 1u << 16;
  harnessstart(plan);
  for (int32_t k = 0; k < gd_statssize; k++) gamedata[size_t(gd_stats + k)] = uint8_t(k * 7 + 1);
  // The restart first adds the match's result to the user records; what it
  // keeps is the block as that leaves it.
  const std::array<uint8_t, gamedatasize> before = gamedata;
  statsendgame();
  std::vector<uint8_t> users(&gamedata[gd_userrecords], &gamedata[gd_userrecords] + 12 * 296);
  gamedata = before;
  gamedata[gd_hometeam + team_lines + 59] = 1;
  gamedata[gd_awayteam + team_lines + 59] = 1;
  gamedata[gd_hometeam + team_strategy + 3] = 0xC0;
  restartmatch();
  EXPECT_EQ(std::vector<uint8_t>(&gamedata[gd_userrecords], &gamedata[gd_userrecords] + 12 * 296), users);
  // Each first goalie (line table entry 52 names line 18) is again the
  // goalie of record (byte 8) and has played (byte 9).
  const int32_t marks[] = {gd_stats + 124 + 13 * 18 + 8, gd_stats + 124 + 13 * 18 + 9, gd_stats + 384 + 13 * 18 + 8,
                           gd_stats + 384 + 13 * 18 + 9};
  for (int32_t k = gd_stats; k < gd_userrecords; k++) {
    bool mark = std::find(std::begin(marks), std::end(marks), k) != std::end(marks);
    ASSERT_EQ(gamedata[size_t(k)], mark ? 1 : 0) << k;
  }
  for (int32_t k = gd_userrecords + 12 * 296; k < gd_workoptions; k++) ASSERT_EQ(gamedata[size_t(k)], 0) << k;
  EXPECT_EQ(optionsword(), 0x3u);
  EXPECT_EQ(setupword() & (1u << 16), 0u);
  EXPECT_EQ(gdget32(gd_workoptions), 0x3u);
  EXPECT_EQ(0, memcmp(&gamedata[gd_workhomelines], &gamedata[gd_hometeam + team_lines], 60));
  EXPECT_EQ(0, memcmp(&gamedata[gd_workawaylines], &gamedata[gd_awayteam + team_lines], 60));
  EXPECT_EQ(gamedata[gd_hometeam + team_lines + 59], 0);
  EXPECT_EQ(gamedata[gd_hometeam + team_strategy + 3], 0x80);
  harnessstop();
}

TEST(MatchDriver, RestartMarksNoGoalieLineOutsideTheTwentyLines) {
  harnessstart(gamedataplan{});
  gamedata[gd_hometeam + team_lines + 52] = 20;
  gamedata[gd_awayteam + team_lines + 52] = 255;
  restartmatch();
  for (int32_t k = gd_stats; k < gd_userrecords; k++) ASSERT_EQ(gamedata[size_t(k)], 0) << k;
  harnessstop();
}

TEST(MatchDriver, TheAbortHookLetsTheAbortGoOn) { EXPECT_NE(gameaborthook("x"), 0); }
