// The frame profiler: the levels of a frame, the clock and counter rates,
// the measuring entries' checks, the frame-rate counter, the timer page's
// steps and the dynamic profiler's dump.
#include "present/dbug.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "cpu.h"
#include "engine/gameclock.h"
#include "morvel.h"
#include "timer.h"

namespace {

uint32_t fakecounter = 0;
uint64_t readfake() { return fakecounter; }

std::vector<std::string> printed;
void keep(const char *text) { printed.emplace_back(text); }

struct Profiler : ::testing::Test {
  cpuprobe saved = cpuhardware;
  void SetUp() override {
    cpuhardware.counter = readfake;
    fakecounter = 1000;
    brreset();
    printed.clear();
    brprinthook = keep;
    iscyrix = 0;
    timercycles.store(0);
    setgameclock(0);
  }
  void TearDown() override {
    cpuhardware = saved;
    brprinthook = nullptr;
    iscyrix = 0;
    timercycles.store(0);
    brreset();
  }
};

}  // namespace

TEST_F(Profiler, AFrameWithoutRegionsKeepsLevelOneAllTheWay) {
  cpufrequency = 3000000;
  brstate.framestamp = fakecounter;
  fakecounter += 30000;
  timercycles.store(3000);
  setgameclock(333 * 4);
  BRFrame();
  const int32_t c = 0;
  EXPECT_FLOAT_EQ(brstate.levels[0][c], (30000.0f - 3000.0f) * (30.0f / 30000.0f));
  EXPECT_FLOAT_EQ(brstate.levels[1][c], brstate.levels[0][c]);  // no overhead yet
  for (int32_t k = 2; k < brlevels; k++) EXPECT_FLOAT_EQ(brstate.levels[size_t(k)][c], brstate.levels[1][c]) << k;
  EXPECT_EQ(brstate.clockrate[0], 12000 / (333 * 4));
  EXPECT_EQ(brstate.counterrate[0], 3000000 / 30000);
  EXPECT_EQ(brstate.cycles[0], 30000);
  EXPECT_EQ(brstate.position, 1);
  EXPECT_EQ(brstate.stored, 1);
  EXPECT_EQ(timercycles.load(), 0u);
  // A frame in which the game clock stood still: 31.
  fakecounter += 100;
  BRFrame();
  EXPECT_EQ(brstate.clockrate[1], 31);
}

TEST_F(Profiler, RegionsStackBelowTheOverhead) {
  brstate.framestamp = fakecounter;
  fakecounter += 100;
  BREnter(3);
  fakecounter += 600;
  BRExit(3);
  fakecounter += 100;
  BREnter(5);
  fakecounter += 200;
  // Left open: the frame closes it.
  BRFrame();
  const float m = 30.0f / 1000.0f;
  EXPECT_FLOAT_EQ(brstate.levels[1][0], 1000.0f * m);
  EXPECT_FLOAT_EQ(brstate.levels[2][0], 1000.0f * m);
  EXPECT_FLOAT_EQ(brstate.levels[3][0], 400.0f * m);
  EXPECT_FLOAT_EQ(brstate.levels[4][0], 400.0f * m);
  EXPECT_FLOAT_EQ(brstate.levels[5][0], 200.0f * m);
  EXPECT_FLOAT_EQ(brstate.levels[15][0], 200.0f * m);
  EXPECT_EQ(brstate.current, -1);
  // The ring: 60 columns, then the oldest moves on.
  for (int32_t i = 0; i < 70; i++) {
    fakecounter += 10;
    BRFrame();
  }
  EXPECT_EQ(brstate.stored, 60);
  EXPECT_EQ(brstate.position, 71 % 60);
  EXPECT_EQ(brstate.oldest, 11);
}

TEST_F(Profiler, BadRegionsEndTheProgram) {
  for (int32_t region : {1, 16, 0, -1}) {
    fatalerror e = expectfatal([&] { BREnter(region); });
    EXPECT_EQ(e.message, "BREnter: invalid region " + std::to_string(region));
    EXPECT_EQ(e.file, "dbug");
    EXPECT_EQ(e.function, "BREnter");
    EXPECT_EQ(e.line, 121);
  }
  BREnter(4);
  fatalerror e = expectfatal([] { BRExit(6); });
  EXPECT_EQ(e.message, "BRExit: exit region 6 while in region 4");
  EXPECT_EQ(e.line, 107);
  e = expectfatal([] { DBDefineRegion(24, -1, "x"); });
  EXPECT_EQ(e.message, "DBDefineRegion: invalid region");
  EXPECT_EQ(e.line, 457);
  e = expectfatal([] { DBDefineRegion(2, 24, "x"); });
  EXPECT_EQ(e.message, "DBDefineRegion: invalid region");
  EXPECT_EQ(dbregion[2].defined, 0);
}

TEST_F(Profiler, ACyrixProcessorMeasuresNothing) {
  iscyrix = 1;
  const brstaterec before = brstate;
  BREnter(1);  // not even the report
  BREnter(3);
  BRExit(3);
  fakecounter += 5000;
  BRFrame();
  BRDraw(0, 0);
  DBDefineRegion(0, -1, "main");
  DBSwitchRegion(0, 0);
  DBDumpRegions();
  EXPECT_EQ(memcmp(&before, &brstate, sizeof before), 0);
  EXPECT_EQ(dbregion[0].defined, 0);
  EXPECT_TRUE(printed.empty());
}

TEST_F(Profiler, FrameRateEveryTwentiethCall) {
  // The text mode leaves the 2D library's drawing out.
  brstate.textmode = 1;
  timerticks.store(5000);
  brstate.ratetime = 5000;
  for (int32_t i = 0; i < 20; i++) BRShowFrameRate();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0], "FR: 0.0");
  // 20 frames in 40 ticks: 60 frames a second.
  for (int32_t i = 0; i < 19; i++) BRShowFrameRate();
  timerticks.store(5040);
  BRShowFrameRate();
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[1], "FR: 60.0");
  BRSetOutput(0, 1);
  for (int32_t i = 0; i < 20; i++) BRShowFrameRate();
  EXPECT_EQ(printed.size(), 2u);
}

TEST_F(Profiler, TimerPageStepsBackAtMost58) {
  int32_t c = 5, back = 0;
  EXPECT_EQ(brpagekey(']', &c, &back), 1);
  EXPECT_EQ(back, 0);
  EXPECT_EQ(c, 5);
  for (int32_t i = 0; i < 70; i++) brpagekey('[', &c, &back);
  EXPECT_EQ(back, 58);
  EXPECT_EQ(c, (5 - 58 + 60) % 60);
  brpagekey(']', &c, &back);
  EXPECT_EQ(back, 57);
  EXPECT_EQ(brpagekey(27, &c, &back), 0);
  BRNameTimer(3, "A VERY LONG TIMER NAME");
  EXPECT_STREQ(brstate.names[3].data(), "A VERY LONG TIM");
  EXPECT_STREQ(brstate.names[0].data(), "TIMER");
  EXPECT_STREQ(brstate.names[1].data(), "BR OVERHEAD");
  BRNameTimer(16, "x");
  BRSetZoom(5);
  EXPECT_EQ(brstate.zoom, 1);
  BRSetZoom(-2);
  EXPECT_EQ(brstate.zoom, 0);
}

TEST_F(Profiler, DumpListsDepthFirstLatestChildFirst) {
  DBDefineRegion(0, -1, "frame");
  DBDefineRegion(1, 0, "draw");
  DBDefineRegion(2, 0, "tick");
  DBDefineRegion(3, 1, "panels");
  // frame runs 100 of 200; draw 50 of 200, tick 20, panels 25.
  auto run = [](int32_t region, uint32_t inside, uint32_t outside) {
    dbregion[size_t(region)].inside = int32_t(inside);
    dbregion[size_t(region)].outside = int32_t(outside);
    dbregion[size_t(region)].stamp = fakecounter;
  };
  run(0, 100, 100);
  run(1, 50, 150);
  run(2, 20, 180);
  run(3, 25, 175);
  DBDumpRegions();
  const std::vector<std::string> expected = {
      " frame:50.00% abs:50.00%\n",     "     tick:20.00% abs:10.00%\n", "     draw:50.00% abs:25.00%\n",
      "          panels:50.00% abs:12.50%\n", "\n"};
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(dbregion[1].inside, 0);
  // Switching counts the time since the stamp.
  fakecounter += 40;
  DBSwitchRegion(1, 2);
  EXPECT_EQ(dbregion[1].inside, 40);
  EXPECT_EQ(dbregion[2].outside, 40);
  EXPECT_EQ(dbregion[2].running, 1);
}

TEST_F(Profiler, RendererPathQueuesLinesAndPointsInsideTheScreen) {
  static_assert(brvertexbytes / sizeof(screenvertex) == 1920);
  std::vector<uint8_t> store(brvertexbytes);
  brstate.vertices = store.data();
  brstate.textmode = 1;
  for (int32_t i = 0; i < 5; i++) {
    fakecounter += 1000;
    BRFrame();
  }
  BRDraw(10, 10);
  // Per frame column one line from the base to level 0's top and one on to
  // the top (levels 1..15 equal level 0 here), then the two reference lines;
  // the renderer path draws one dot of each kind fewer than the frames.
  EXPECT_EQ(brstate.pointcount, 2 * (5 - 1));
  EXPECT_GE(brstate.linecount, 2 + 5);
  EXPECT_EQ(brstate.vertexcount, 2 * brstate.linecount + brstate.pointcount);
  const screenvertex *v = static_cast<const screenvertex *>(brstate.vertices);
  EXPECT_FLOAT_EQ(v[0].z, 1.0f);
  EXPECT_FLOAT_EQ(v[0].rhw, 1.0f);
  // Off the screen nothing is queued.
  BRDraw(700, 10);
  EXPECT_EQ(brstate.linecount, 0);
  EXPECT_EQ(brstate.pointcount, 0);
  brstate.vertices = nullptr;
}
