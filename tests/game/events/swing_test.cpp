// The swing gauge: the weights of every kind, the decay and its pauses, the
// limits and levels, the gauge as match state, and the overlay's frame.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "createw.h"
#include "engine/actors.h"
#include "engine/gameclock.h"
#include "engine/matchdrv.h"
#include "engine/replay.h"
#include "engine/stateblk.h"
#include "events/swing.h"
#include "golden.h"
#include "matchharness.h"
#include "mem.h"
#include "pixel.h"
#include "row.h"
#include "text.h"
#include "timer.h"

namespace {

class swingfixture : public testing::Test {
 protected:
  void SetUp() override {
    swingreset();
    swingoverlay = 0;
    savedflags = mstate.playflags;
    savedclock = getgameclock();
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    setgameclock(100000);
  }
  void TearDown() override {
    swingreset();
    swingoverlay = 0;
    mstate.playflags = savedflags;
    setgameclock(savedclock);
  }
  void advance(int32_t units) { setgameclock(getgameclock() + units); }
  std::array<uint8_t, 4> savedflags{};
  int32_t savedclock = 0;
};

}  // namespace

TEST_F(swingfixture, EveryKindAddsItsPair) {
  const int32_t weights[swingkindcount][2] = {
      {200, 150},   {300, -50},  {2500, -1000}, {250, 250},   {-100, 0},   {-200, 0},   {100, 0},
      {400, -100},  {100, 0},    {-150, 0},     {-250, 250},  {400, 400},  {200, -100}, {100, -100},
      {100, -50},   {-100, 0},   {400, -100},   {0, 0},       {150, -50},  {200, -100}, {200, -100},
      {100, -50},   {250, 0},    {-500, 200},   {-300, 200},  {-100, -100}, {200, -100}, {100, 0},
      {-300, 600},  {250, 100},  {400, 100},    {1000, -500}, {-600, 400},
  };
  for (int32_t kind = 0; kind < swingkindcount; kind++) {
    for (int32_t team : {0, 1}) {
      swingreset();
      swingadd(kind, team);
      EXPECT_EQ(swing.value[size_t(team)], weights[kind][0]) << kind << " team " << team;
      EXPECT_EQ(swing.value[size_t(1 - team)], weights[kind][1]) << kind << " team " << team;
    }
  }
  // Kinds outside the table add nothing.
  swingreset();
  swingadd(33, 0);
  swingadd(-1, 1);
  EXPECT_EQ(swing.value, (std::array<int32_t, 2>{0, 0}));
}

TEST_F(swingfixture, DecayRunsWithPlayAndPausesWhenItStops) {
  // A home goal; the first add starts the decay clock.
  swingadd(2, 0);
  EXPECT_EQ(swing.value, (std::array<int32_t, 2>{2500, -1000}));
  EXPECT_EQ(swing.decayclock, 100000);
  advance(3 * swingdecaystep + 100);
  swingadd(17, 0);
  EXPECT_EQ(swing.value, (std::array<int32_t, 2>{2497, -997}));
  EXPECT_EQ(swing.level, (std::array<uint8_t, 2>{5, 4}));
  EXPECT_EQ(swing.decayclock, 100000 + 3 * swingdecaystep);

  // Stopped for a minute: nothing decays, and after play resumes the first
  // 1,998 units decay nothing either.
  mstate.playflags[0] |= pf_stopped;
  swingadd(17, 0);
  EXPECT_EQ(swing.decayclock, 0);
  advance(60 * clockunitspersecond);
  swingadd(17, 1);
  EXPECT_EQ(swing.value, (std::array<int32_t, 2>{2497, -997}));
  mstate.playflags[0] &= uint8_t(~pf_stopped);
  swingadd(17, 0);
  advance(swingdecaystep - 1);
  swingadd(17, 0);
  EXPECT_EQ(swing.value, (std::array<int32_t, 2>{2497, -997}));
  advance(1);
  EXPECT_EQ(swingget(0), 2496);
  EXPECT_EQ(swing.value[1], -996);
}

TEST_F(swingfixture, LimitsAndLevels) {
  struct levelcase {
    int32_t before, steps, after;
    uint8_t level;
  };
  const levelcase table[] = {
      {10000, 1, 9999, 8}, {-10000, 1, -9999, 0}, {0, 1, 0, 4}, {5, 5, 0, 4}, {-5, 5, 0, 4},
      {6, 5, 1, 4}, {-6, 5, -1, 4}, {4000, 1, 3999, 5}, {-4000, 1, -3999, 3}, {2001, 1, 2000, 5},
  };
  for (const levelcase &c : table) {
    swing.value = {c.before, -c.before};
    swing.decayclock = getgameclock();
    advance(c.steps * swingdecaystep);
    swingdecay();
    EXPECT_EQ(swing.value[0], c.after) << c.before;
    EXPECT_EQ(swing.value[1], -c.after) << c.before;
    EXPECT_EQ(swing.level[0], c.level) << c.before;
  }
  // Adding never leaves the limits, not even while the decay is paused.
  swingreset();
  mstate.playflags[0] |= pf_stopped;
  for (int32_t i = 0; i < 12; i++) swingadd(2, 0);
  EXPECT_EQ(swing.value, (std::array<int32_t, 2>{9999, -9999}));
}

TEST_F(swingfixture, TheFightReadsTheValueWithoutDecay) {
  swing.value = {4000, -3500};
  swing.decayclock = getgameclock();
  advance(10 * swingdecaystep);
  EXPECT_EQ(momentum(0), 4000);
  EXPECT_EQ(momentum(1), -3500);
  EXPECT_EQ(swing.decayclock, getgameclock() - 10 * swingdecaystep);
  momentumadd(12, 1);  // the engine's name: faceoff won by the away team
  EXPECT_EQ(swing.value, (std::array<int32_t, 2>{4000 - 100 - 10, -3500 + 200 + 10}));
}

TEST_F(swingfixture, IsAMatchStateBlockOfFourteenBytes) {
  clearstateblocks();
  registermatchblocks();
  int32_t found = -1;
  for (int32_t i = 0; i < stateblockcount(); i++)
    if (std::string(stateblockat(i).name.data()) == " SWING") found = i;
  ASSERT_GE(found, 0);
  EXPECT_EQ(stateblockat(found).snapsize, 14);
  EXPECT_EQ(stateblockat(found).restsize, 14);
  swing.value = {-1234, 5678};
  swing.level = {3, 6};
  swing.decayclock = 0x01020304;
  std::vector<uint8_t> saved(14);
  ASSERT_EQ(savestateblock(found, snapshotsizes, saved), 14);
  EXPECT_EQ(saved, (std::vector<uint8_t>{0x2E, 0xFB, 0xFF, 0xFF, 0x2E, 0x16, 0, 0, 3, 6, 4, 3, 2, 1}));
  // The whole match state, as a keyframe or a saved game keeps it, brings the
  // values back.
  std::vector<uint8_t> all(size_t(stateblocksize(restoresizes)));
  ASSERT_EQ(savestateblocks(restoresizes, all), int32_t(all.size()));
  swingreset();
  ASSERT_EQ(loadstateblocks(restoresizes, all), int32_t(all.size()));
  EXPECT_EQ(swing.value, (std::array<int32_t, 2>{-1234, 5678}));
  EXPECT_EQ(swing.level, (std::array<uint8_t, 2>{3, 6}));
  EXPECT_EQ(swing.decayclock, 0x01020304);
  clearstateblocks();
}

TEST_F(swingfixture, OverlayFrame) {
  drawingstate keep;
  text = textstate{};
  drawingmemory(8 << 20);
  initrow();
  window *w = createwindowadr(640, 80, 16, defaultmemtype);
  ASSERT_NE(w, nullptr);
  const uint32_t white = 0xFFFF;
  fillwindowpixels(w, white);
  setcurrentwindow(w);
  swing.value = {3000, -7000};  // bars of 15 to the right and 35 to the left
  swingdraw();
  EXPECT_EQ(readpixel(560, 40), white) << "drawn while the switch was off";
  swingtoggle();
  swingdraw();
  const uint32_t green = getcolour(0xff00aa00u), red = getcolour(0xffaa0000u);
  EXPECT_EQ(readpixel(550, 30), green);
  EXPECT_EQ(readpixel(564, 49), green);
  EXPECT_EQ(readpixel(565, 40), white);
  EXPECT_EQ(readpixel(549, 40), white);
  EXPECT_EQ(readpixel(530, 65), red);
  EXPECT_EQ(readpixel(549, 74), red);
  EXPECT_EQ(readpixel(514, 60), white);
  EXPECT_EQ(readpixel(550, 60), white);
  // Drawing shows the values as they are.
  EXPECT_EQ(swing.value, (std::array<int32_t, 2>{3000, -7000}));
  EXPECT_TRUE(matchesgolden("swinggauge", w, white));
  writewindowpng(testing::TempDir() + "swinggauge.png", w);
  swinggauge(0);
  EXPECT_EQ(swingoverlay, 0);
  removetextdraw();
  text = textstate{};
  clearcurrentwindow();
  removewindow(w);
}

namespace {

// The gauge after each tick of a live run, by the clock.
using swinglog = std::map<int32_t, std::array<int32_t, 2>>;

void runlive(int32_t first, int32_t last, swinglog &log) {
  for (int32_t t = first; t < last; t++) {
    harnesstick(scriptedtick(t));
    log[mstate.gameclock] = swing.value;
  }
}

struct swingmatch : testing::Test {
  void SetUp() override {
    timerfrequency.store(120);
    timerticks.store(1000);
    harnessstart();
  }
  void TearDown() override {
    harnessstop();
    timerfrequency.store(0);
  }
};

}  // namespace

TEST_F(swingmatch, ReplaysAndSavedGamesGiveTheGaugeLivePlayHad) {
  for (int32_t t = 0; t < 20; t++) harnesstick(scriptedtick(t));
  swing.value = {1234, -567};
  swing.decayclock = mstate.gameclock;
  replayrewind();
  swinglog live;
  live[mstate.gameclock] = swing.value;
  runlive(20, 420, live);
  // Weights added live after the recording: the live-state copy holds them.
  swingadd(2, 0);
  const std::array<int32_t, 2> before = swing.value;

  // Playback starts from a keyframe's values and follows live play tick by
  // tick; leaving gives the live values back.
  replayenter();
  ASSERT_EQ(replayplayback, 1);
  ASSERT_TRUE(live.count(mstate.gameclock));
  EXPECT_EQ(swing.value, live[mstate.gameclock]);
  EXPECT_NE(swing.value, before);
  replayplaynormal();
  int32_t checked = 0;
  for (int32_t f = 0; f < 500 && replayended == 0; f++) {
    const int32_t clock = mstate.gameclock;
    timerticks.store(timerticks.load() + 4);
    matchframe();
    if (mstate.gameclock != clock && live.count(mstate.gameclock)) {
      EXPECT_EQ(swing.value, live[mstate.gameclock]) << "clock " << mstate.gameclock;
      checked++;
    }
  }
  EXPECT_GT(checked, 100);
  replayleave();
  EXPECT_EQ(swing.value, before);

  // A saved game brings them back in a new match.
  constexpr char savepath[] = "C:\\SWING1.DAT";
  ASSERT_EQ(replaysavefile(savepath), 1);
  harnessstop();
  harnessstart();
  swingreset();
  ASSERT_EQ(replayrestorefile(savepath), 1);
  EXPECT_EQ(swing.value, before);
}
