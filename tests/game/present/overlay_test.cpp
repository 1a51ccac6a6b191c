// The overlay requests and panel slots: the queue, expiry and refresh, the
// request table, the fighters and the scoring pages.
#include "present/overlay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/config.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "events/statline.h"
#include "frontend/grpanel.h"
#include "gamedatawriter.h"
#include "overlayfixture.h"
#include "panelbench.h"
#include "present/ovlpanels.h"
#include "present/params.h"
#include "timer.h"

namespace {

struct OverlaySlots : ::testing::Test {
  panelbench bench;
  void SetUp() override {
    std::vector<uint8_t> block = buildgamedata(gamedataplan{});
    memcpy(gamedata.data(), block.data(), block.size());
    mstate = matchstate{};
    mstate.secondsleft = 300;
    mstate.periodseconds = 300;
    teams = {};
    puckactor->flags = 0;
    config.clock = 1;
    timerticks.store(1000);
    installoverlayart();
    overlayinit();
  }
  void TearDown() override {
    overlaystop();
    overlayfree();
  }

  // Ticks pass and the update runs.
  void tick(int32_t ticks = 1) {
    timerticks.store(timerticks.load() + ticks);
    overlayupdate();
  }
  void run(std::initializer_list<int32_t> codes) {
    for (int32_t c : codes) overlaypost(c);
    tick();
  }
  // The slots as "type/remaining" (or "-" free), space-separated.
  static std::string slots() {
    std::string s;
    for (const overlayslotrec &r : overlaystate.slots) {
      if (!s.empty()) s += ' ';
      s += r.type == overlayslotfree ? std::string("-") : std::to_string(r.type) + "/" + std::to_string(r.remaining);
    }
    return s;
  }
  static int32_t type(int32_t slot) { return overlaystate.slots[size_t(slot)].type; }
  static GRpanel &panel(int32_t slot) { return grpanels[size_t(overlaystate.slots[size_t(slot)].panel)]; }
};

}  // namespace

TEST_F(OverlaySlots, QueueDropsTheEleventhAndIgnoresHighCodes) {
  for (int32_t i = 0; i < 10; i++) overlaypost(84 + i);
  overlaypost(1);  // the eleventh: dropped
  EXPECT_EQ(overlaystate.count, 10);
  tick();
  EXPECT_EQ(slots(), "- - - - -");
  EXPECT_EQ(overlaystate.count, 0);
  // While inactive nothing is handled; the requests wait.
  overlayhide();
  overlaypost(1);
  tick();
  EXPECT_EQ(slots(), "- - - - -");
  EXPECT_EQ(overlaystate.count, 1);
  // The start empties the queue and posts the clock.
  overlaystart();
  EXPECT_EQ(overlaystate.count, 1);
  EXPECT_EQ(overlaystate.requests[0], 0);
  tick();
  EXPECT_EQ(slots(), "1/0 - - - -");
  config.clock = 0;
  overlayhide();
  overlaystart();
  EXPECT_EQ(overlaystate.count, 0);
}

TEST_F(OverlaySlots, HideClosesTheFirstThreeSlots) {
  run({0, 1, 12, 24, 42});
  EXPECT_EQ(slots(), "- - - - 23/0");
  run({0, 1, 12, 24});
  EXPECT_EQ(slots(), "1/0 0/1000 11/0 19/1500 23/0");
  overlayhide();
  EXPECT_EQ(slots(), "- - - 19/1500 23/0");
  EXPECT_EQ(overlaysinactive(), 1);
}

TEST_F(OverlaySlots, RequestTable) {
  // The statistics panel (24) opens over a stat line that names it.
  statlinetext.panel = 0;
  struct row {
    int32_t code, slot, type, remaining, value;
  };
  const std::vector<row> rows = {
      {0, 0, 1, 0, 0},       {1, 1, 0, 1000, 0},    {3, 1, 2, 1000, 0},    {5, 0, 4, 200, 0},
      {6, 1, 5, 200, 1},     {7, 1, 6, 600, 0},     {8, 2, 7, 600, 1},     {9, 1, 8, 200, 0},
      {10, 0, 9, 200, 1},    {11, 3, 10, 2000, 0},  {12, 2, 11, 0, 11},    {13, 2, 12, 0, 12},
      {14, 2, 11, 400, 11},  {15, 2, 13, 400, 13},  {16, 2, 14, 400, 14},  {17, 2, 12, 400, 12},
      {18, 2, 15, 400, 15},  {19, 2, 16, 400, 16},  {21, 2, 17, 200, 17},  {22, 2, 18, 0, 0},
      {24, 3, 19, 1500, 0},  {26, 2, 20, 0, 20},    {27, 2, 20, 400, 20},  {28, 4, 21, 1500, 0x100},
      {29, 4, 21, 1500, 0x101}, {30, 4, 21, 1500, 0}, {31, 4, 21, 1500, 1}, {40, 3, 22, 1500, 0},
      {42, 4, 23, 0, 0},     {43, 4, 24, 0, 0},     {64, 0, 25, 0, 0},     {65, 1, 26, 0, 0},
      {68, 3, 27, 0, 0},     {76, 4, 28, 1500, 0},  {82, 3, 29, 1500, 0},  {83, 3, 30, 1500, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.code);
    overlaycloseall();
    bench.frame(200);
    run({r.code});
    const overlayslotrec &s = overlaystate.slots[size_t(r.slot)];
    ASSERT_EQ(s.type, r.type);
    EXPECT_EQ(s.remaining, r.remaining);
    EXPECT_EQ(panel(r.slot).value, r.value);
    const overlaypanelrow &t = overlaypaneldefaults()[size_t(r.type)];
    EXPECT_EQ(s.x, t.x);
    EXPECT_EQ(s.y, t.y);
    EXPECT_EQ(s.height, t.h);
    for (int32_t other = 0; other < overlayslots; other++) {
      if (other == r.slot) continue;
      EXPECT_EQ(type(other), overlayslotfree) << other;
    }
  }
  // Codes outside the table do nothing; the closing codes close.
  for (int32_t code : {2, 32, 33, 34, 39, 44, 63, 66, 67, 69, 75, 77, 81, 84, 200, 255}) {
    overlaycloseall();
    run({code});
    EXPECT_EQ(slots(), "- - - - -") << code;
  }
  const std::vector<std::pair<int32_t, std::string>> closing = {
      {4, "1/0 - 11/0 19/1499 23/0"}, {20, "1/0 0/999 - 19/1499 23/0"},    {23, "1/0 0/999 - 19/1499 23/0"},
      {25, "1/0 0/999 - - -"},        {41, "- - - - -"},
  };
  for (const auto &[code, after] : closing) {
    overlaycloseall();
    bench.frame(200);
    run({42});
    config.clock = 0;
    run({0, 1, 12, 24});
    run({code});
    EXPECT_EQ(slots(), after) << code;
    config.clock = 1;
  }
  // 25 brings the clock back with the option, in the same update.
  overlaycloseall();
  run({25});
  EXPECT_EQ(type(0), 1);
}

TEST_F(OverlaySlots, TheClockRequestIsRefusedOutOfPlay) {
  gamedata[gd_gamekind] = gk_shootout;
  run({0});
  EXPECT_EQ(type(0), overlayslotfree);
  gamedata[gd_gamekind] = 0;
  mstate.period = 255;
  run({0});
  EXPECT_EQ(type(0), overlayslotfree);
  mstate.period = 1;
  puckactor->flags = 1;
  run({0});
  EXPECT_EQ(type(0), overlayslotfree);
  puckactor->flags = 0;
  run({0});
  EXPECT_EQ(type(0), 1);
}

TEST_F(OverlaySlots, WidthsFollowTheirTexts) {
  run({12});
  const int32_t w = overlaystate.slots[2].width;
  EXPECT_EQ(w, overlaypanelwidth(11, 11));
  EXPECT_EQ(panel(2).width, w);
  // Type 17 keeps its width.
  run({21});
  EXPECT_EQ(overlaystate.slots[2].width, 230);
}

TEST_F(OverlaySlots, TimedRequestTwiceInATickOpensOnce) {
  run({1});
  const int32_t first = overlaystate.slots[1].panel;
  tick(100);
  EXPECT_EQ(slots(), "- 0/900 - - -");
  run({1, 1});
  EXPECT_EQ(overlaystate.slots[1].panel, first);
  EXPECT_EQ(overlaystate.slots[1].remaining, 899);
  // Types 19 and 29 open again.
  run({24, 82});
  tick(10);
  EXPECT_EQ(overlaystate.slots[3].remaining, 1490);
  run({82});
  EXPECT_EQ(overlaystate.slots[3].remaining, 1500);
  run({24});
  EXPECT_EQ(overlaystate.slots[3].type, 19);
  tick(10);
  run({24});
  EXPECT_EQ(overlaystate.slots[3].remaining, 1500);
}

TEST_F(OverlaySlots, ExpiryClosesAndSlotZeroGetsTheClockBack) {
  run({5});
  EXPECT_EQ(slots(), "4/200 - - - -");
  tick(199);
  EXPECT_EQ(slots(), "4/1 - - - -");
  // The clock request posted in the slot pass is handled in the same
  // update's request pass.
  tick(1);
  EXPECT_EQ(slots(), "1/0 - - - -");
  EXPECT_EQ(overlaystate.count, 0);
  overlaycloseall();
  run({10});
  tick(200);
  EXPECT_EQ(type(0), 1);
  // Not while the puck is out of play, nor without the option.
  overlaycloseall();
  run({10});
  puckactor->flags = 1;
  tick(200);
  EXPECT_EQ(type(0), overlayslotfree);
  puckactor->flags = 0;
  config.clock = 0;
  run({10});
  tick(200);
  EXPECT_EQ(type(0), overlayslotfree);
}

TEST_F(OverlaySlots, RefreshEverySixtyTicksAndEverySixInTheLastMinute) {
  run({1, 3});
  std::vector<int32_t> marks;
  for (int32_t t = 0; t < 130; t++) {
    panel(1).value = 77;
    tick();
    if (panel(1).value == 0) marks.push_back(t);
  }
  // The panel opened with last refresh 0: the first update refreshes it, then
  // every 60 ticks.
  EXPECT_EQ(marks, (std::vector<int32_t>{0, 60, 120}));
  mstate.secondsleft = 59;
  marks.clear();
  for (int32_t t = 0; t < 20; t++) {
    panel(1).value = 77;
    tick();
    if (panel(1).value == 0) marks.push_back(t);
  }
  EXPECT_EQ(marks, (std::vector<int32_t>{0, 6, 12, 18}));
  // Classes 0 mark nothing.
  run({12});
  panel(2).value = 77;
  tick(100);
  EXPECT_EQ(panel(2).value, 77);
}

TEST_F(OverlaySlots, FighterPanelsFollowTheirFlashCounters) {
  actor &a = actors[2], &b = actors[8];
  setactorwork32(&a, aw_fighthealth, 400);
  setactorwork32(&b, aw_fighthealth, 200);
  overlayfighter(&a);
  EXPECT_EQ(overlaystate.count, 2);
  EXPECT_EQ(overlaystate.requests[0], 41);
  EXPECT_EQ(overlaystate.requests[1], 64);
  overlayfighter(&b);
  EXPECT_EQ(overlaystate.requests[2], 65);
  overlayfighter(&a);
  EXPECT_EQ(overlaystate.count, 3);
  EXPECT_EQ(overlayfight.registered[0], 400);
  EXPECT_EQ(overlayfight.registered[1], 200);
  tick();
  EXPECT_EQ(slots(), "25/0 26/0 - - -");
  // A hit flashes; class 5 and 6 refresh every tick while the counter runs.
  overlayfighthit(&b);
  EXPECT_EQ(overlayfight.flash[1], 10);
  overlayfight.flash[0] = 0;
  panel(0).value = 77;
  panel(1).value = 77;
  tick();
  EXPECT_EQ(panel(0).value, 77);
  EXPECT_EQ(panel(1).value, 2);
  // The bar and its red piece.
  setactorwork32(&b, aw_fighthealth, 100);
  overlayfight.shown[1] = 200;
  overlayfight.flash[1] = 8;
  EXPECT_EQ(overlayfightbar(1), 50);
  EXPECT_EQ(overlayfightpiece(1), (100 - 50) * 8 / 10);
  overlayfight.flash[1] = 3;
  EXPECT_EQ(overlayfightpiece(1), 0);
  setactorwork32(&b, aw_fighthealth, -20);
  EXPECT_EQ(overlayfightbar(1), 0);
  overlayfightrefresh();
  EXPECT_EQ(overlayfight.flash[0], 3);
  EXPECT_EQ(overlayfight.flash[1], 3);
  EXPECT_EQ(overlaystate.requests[0], 64);
  EXPECT_EQ(overlaystate.requests[1], 65);
  tick();
  overlayfightend();
  EXPECT_EQ(overlayfight.fighter[0], nullptr);
  EXPECT_EQ(overlayfight.fighter[1], nullptr);
  tick();
  EXPECT_EQ(slots(), "- - - - -");
}

TEST_F(OverlaySlots, ScoringSummaryPagesWithoutAnimationWhileShown) {
  run({43});
  EXPECT_EQ(int32_t{grpanels[size_t(overlaystate.slots[4].panel)].closingmotion.duration}, 120);
  overlaysetpage(1);
  run({43});
  EXPECT_EQ(type(4), 24);
  EXPECT_EQ(panel(4).value, 1);
  EXPECT_EQ(overlaypaneltype[24].transition, nullptr);
  run({41, 43});
  EXPECT_EQ(overlaypaneltype[24].transition, &overlaysummarymotion);
}

TEST(OverlaySummary, PagesOfThePeriodsGoals) {
  gamedata.fill(0);
  mstate = matchstate{};
  EXPECT_EQ(summarypages(), 1);
  auto entry = [](int32_t i, int32_t period, uint8_t kind) {
    const int32_t e = gd_stats + 644 + 8 * i;
    gamedata[size_t(e + 2)] = uint8_t(period);
    gamedata[size_t(e + 3)] = kind;
  };
  const std::vector<std::pair<int32_t, int32_t>> counts = {{1, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 3}};
  for (const auto &[goals, pages] : counts) {
    gamedata.fill(0);
    for (int32_t i = 0; i < goals; i++) entry(i * 2, 1, uint8_t(0x20 | (i & 7)));
    entry(goals * 2 + 1, 1, 0x80);  // a penalty
    entry(goals * 2 + 3, 0, 0x20);  // another period's goal
    mstate.period = 1;
    EXPECT_EQ(summarypages(), pages) << goals;
  }
  // Overtime and later count as the fourth period.
  gamedata.fill(0);
  for (int32_t i = 0; i < 4; i++) entry(i, 3, 0x20);
  mstate.period = 5;
  EXPECT_EQ(summarypages(), 2);
}

TEST(OverlayMisc, RandomHelpersDrawTheLibraryNumbers) {
  EXPECT_EQ(overlaythree(), 3);
  for (int32_t i = 0; i < 50; i++) {
    EXPECT_LT(overlayrand6(), 6);
    EXPECT_LT(overlayrand4(), 4);
  }
}

TEST_F(OverlaySlots, NoPanelOpensBeforeTheArtIsLoaded) {
  overlayfree();
  run({1, 12});
  EXPECT_EQ(slots(), "- 0/1000 11/0 - -");
  EXPECT_EQ(overlaystate.slots[1].panel, -1);
  EXPECT_EQ(overlaystate.slots[2].panel, -1);
  EXPECT_EQ(grusedmask, 0u);
  // Closing a slot without a panel only frees it.
  run({4, 20});
  EXPECT_EQ(slots(), "- - - - -");
}

// A request script: the slots after each update, one line a step (the tick
// count since the start, the codes posted, the slots).
TEST_F(OverlaySlots, RequestScriptSlotLog) {
  struct step {
    int32_t ticks;
    std::vector<int32_t> codes;
  };
  const std::vector<step> script = {
      {1, {40}},       {1, {0}},       {100, {1}},     {1, {1, 1}},   {200, {10}},  {199, {}},
      {1, {}},         {1, {14, 26}},  {399, {}},      {1, {}},       {1, {27}},    {50, {24}},
      {50, {24}},      {1, {64, 65}},  {10, {41}},     {1, {42}},     {1, {43}},    {1, {43}},
      {1, {25}},       {1, {83}},      {1, {200, 84}}, {1500, {}},    {1, {}},
  };
  std::string log;
  int32_t at = 0;
  for (const step &s : script) {
    for (int32_t c : s.codes) overlaypost(c);
    tick(s.ticks);
    at += s.ticks;
    log += std::to_string(at) + ":";
    for (int32_t c : s.codes) log += " " + std::to_string(c);
    log += " | " + slots() + "\n";
  }
  const std::string expected =
      "1: 40 | - - - 22/1500 -\n"
      "2: 0 | 1/0 - - 22/1499 -\n"
      "102: 1 | 1/0 0/1000 - 22/1399 -\n"
      "103: 1 1 | 1/0 0/999 - 22/1398 -\n"
      "303: 10 | 9/200 0/799 - 22/1198 -\n"
      "502: | 9/1 0/600 - 22/999 -\n"
      "503: | 1/0 0/599 - 22/998 -\n"
      "504: 14 26 | 1/0 0/598 20/0 22/997 -\n"
      "903: | 1/0 0/199 20/0 22/598 -\n"
      "904: | 1/0 0/198 20/0 22/597 -\n"
      "905: 27 | 1/0 0/197 20/0 22/596 -\n"
      "955: 24 | 1/0 0/147 20/0 19/1500 -\n"
      "1005: 24 | 1/0 0/97 20/0 19/1500 -\n"
      "1006: 64 65 | 25/0 26/0 20/0 19/1499 -\n"
      "1016: 41 | - - - - -\n"
      "1017: 42 | - - - - 23/0\n"
      "1018: 43 | - - - - 24/0\n"
      "1019: 43 | - - - - 24/0\n"
      "1020: 25 | 1/0 - - - -\n"
      "1021: 83 | 1/0 - - 30/1500 -\n"
      "1022: 200 84 | 1/0 - - 30/1499 -\n"
      "2522: | 1/0 - - - -\n"
      "2523: | 1/0 - - - -\n";
  EXPECT_EQ(log, expected);
}

TEST_F(OverlaySlots, TheStatisticsPanelShowsTheStatLineFromItsFirstFrameAndWithoutOneNothingOpens) {
  const int32_t x0 = 10, y0 = 360, w = 540, h = 112;
  // The panel's rectangle, inside its edges, that differs from the view.
  auto covered = [&] {
    int32_t n = 0;
    for (int32_t y = y0 + 4; y < y0 + h - 4; y++)
      for (int32_t x = x0 + 4; x < x0 + w - 4; x++) n += bench.pixel(x, y) != viewpixel(x, y) ? 1 : 0;
    return n;
  };
  // A goal's stat line names no panel: nothing opens, nothing is drawn
  // over the view while the panel would open.
  statlinegoal(200, 0, 5, 6, -1, 0, 0);
  ASSERT_EQ(statlinetext.panel, -1);
  run({24});
  EXPECT_EQ(type(3), 19);
  EXPECT_EQ(overlaystate.slots[3].panel, -1);
  EXPECT_EQ(grusedmask, 0u);
  bench.paintview();
  bench.frame(0);
  EXPECT_EQ(covered(), 0);
  // A player's figures with the panel they name: the panel shows them, each
  // label over its value, from the first frame of its opening on.
  statlineplayer(5, 1, 0);
  statlinetext.panel = overlaystatpanel(1, 5);
  run({24});
  ASSERT_GE(overlaystate.slots[3].panel, 0);
  EXPECT_EQ(overlaystat.variant, 1);
  EXPECT_STREQ(overlaystat.header, statlinetext.title);
  EXPECT_STREQ(overlaystat.title, statlinetext.subheading);
  EXPECT_EQ(overlaystat.columns, 3);
  for (size_t c = 0; c < 3; c++) {
    EXPECT_STREQ(overlaystat.cells[c].data(), statlinetext.cells[2 * c]) << c;
    EXPECT_STREQ(overlaystat.cells[c + 3].data(), statlinetext.cells[2 * c + 1]) << c;
  }
  EXPECT_GT(int32_t(panel(3).current.duration), 0);  // still opening (read by value: the record is packed)
  bench.paintview();
  bench.frame(0);
  EXPECT_GT(covered(), (w - 8) * (h - 8) / 2);
  // A text line keeps its cells in place in one column.
  statlinegoal(200, 0, 5, 6, -1, 0, 0);
  statlinetext.panel = overlaystatpanel(0, 5);
  run({24});
  EXPECT_EQ(overlaystat.columns, 1);
  EXPECT_STREQ(overlaystat.cells[0].data(), statlinetext.cells[0]);
  EXPECT_STREQ(overlaystat.cells[3].data(), statlinetext.cells[3]);
}
