// The in-game page frame: its status line and the audio switch it makes, the
// score strip (away team first, no shots in shootouts and drills, the power
// play, the random figure), the header shapes of the four styles and the
// watermark on the 3D path only.
#include "frontend/pageframe.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/gamestats.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/penalty.h"
#include "events/evhooks.h"
#include "events/matchaudio.h"
#include "frontend/controls.h"
#include "frontend/grpanel.h"
#include "frontend/guielem.h"
#include "frontend/texts.h"
#include "mem.h"
#include "overlayfixture.h"
#include "panelbench.h"
#include "pausepage.h"
#include "present/ovlpanels.h"
#include "present/params.h"
#include "randnum.h"
#include "shape.h"

namespace {

// The handler ignores its argument, so this counter proves only that the switch was called and how
// often. Which way the audio went is read from matchaudiomenupause instead.
int32_t skatecalls = 0;
void heardskates(int32_t) { skatecalls++; }

const uint32_t tagtext = guitag("GTX");
const uint32_t tagshape = guitag("SHP");

// The field is zeroed over its full size and at most size - 1 bytes are copied, so the stored name
// is cut if too long and keeps a terminator. With size 21, 20 characters fit. The caller must pass
// an offset and size that stay inside the team's block.
void puttext(int32_t side, int32_t offset, int32_t size, const std::string &text) {
  uint8_t *p = &gamedata[size_t(teamblock(side) + team_texts + offset)];
  memset(p, 0, size_t(size));
  memcpy(p, text.data(), std::min<size_t>(text.size(), size_t(size - 1)));
}

// A match in its second period with 12:34 left, home 3 away 1; the overlay
// art installed on the software path; the audio's skate switch listened to.
struct PageFrame : ::testing::Test {
  // Held by pointer so that SetUp can create it and TearDown can destroy it at a chosen point:
  // after the elements, the overlay art and the texts are released, and before the match state is
  // cleared.
  std::unique_ptr<panelbench> bench;
  matchaudioops savedaudio{};
  std::array<uint32_t, 6> savedrandom{};
  FEcontrol frame{};

  void SetUp() override {
    bench = std::make_unique<panelbench>();
    pausepagedata();
    memset(&gamedata[gd_stats], 0, gd_statssize);
    puttext(0, 35, 21, "HOME CLUB");
    puttext(1, 35, 21, "AWAY CLUB");
    secondperiod(12 * 60 + 34);
    mstate.periodsplayed = 1;
    teams[0].goals = 3;
    teams[1].goals = 1;
    installoverlayart();
    // The random state and the audio hooks are saved before they are changed, because both are
    // globals that outlive the fixture.
    savedrandom = randomstate;
    savedaudio = matchaudiodo;
    matchaudiodo.skatesounds = heardskates;
    skatecalls = 0;
    // -1 is neither of the values the tests expect the frame to write, 0 and 1, so a test can tell
    // an untouched switch from one that was set.
    matchaudiomenupause = -1;
  }
  void TearDown() override {
    release();
    matchaudiodo = savedaudio;
    matchaudiomenupause = 0;
    randomstate = savedrandom;
    overlayfree();
    freetexts(0);
    bench.reset();
    mstate = matchstate{};
    teams = {};
    gamedata.fill(0);
  }
  // Does nothing while the frame has no elements, so it may run before the first build and again
  // in TearDown. Resetting the control clears the pointer, which keeps a second call from freeing
  // the same list twice.
  void release() {
    if (frame.elements == nullptr) return;
    freeelements(frame.elements, pageframeroom);
    frame = FEcontrol{};
  }
  // The old elements are freed first, so pointers taken from built() are dead after the next
  // build. The ASSERT leaves only this helper: a test goes on after a failed build.
  void build(int32_t style = 2, int32_t strip = 1, int32_t watermark = 1, const char *status = nullptr) {
    release();
    ASSERT_EQ(pageframe(&frame, status, "HEADER", 0, 0, 460, 300, style, strip, watermark, 1), 0);
  }
  // Walks the whole room and not just the counted list, skipping slots with tag 0, so an element
  // placed beyond the count is still found. The result keeps slot order, on which the text helpers
  // rely.
  std::vector<GUIelement *> built() {
    std::vector<GUIelement *> out;
    for (int32_t i = 0; i < pageframeroom; i++)
      if (frame.elements[i].tag != 0) out.push_back(&frame.elements[i]);
    return out;
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    // A text element without a string gives an empty entry instead of being left out, so that the
    // positions of the later texts do not shift.
    for (GUIelement *e : built())
      if (e->tag == tagtext) out.push_back(e->txt.text != nullptr ? e->txt.text : "");
    return out;
  }
  // The status line: the text after the header.
  std::string status() {
    const std::vector<std::string> t = texts();
    return t.size() > 1 ? t[1] : "";
  }
  // The texts of the strip's rows (y at or below the body's bottom), in order.
  std::vector<std::string> strip() {
    const std::vector<std::string> t = texts();
    // Skips the header and the status. The minimum keeps the start iterator inside the list when
    // fewer than two texts were built, which then gives an empty strip.
    return std::vector<std::string>(t.begin() + std::min<size_t>(2, t.size()), t.end());
  }
};

std::string text(int32_t n) { return gettext(0, n); }

}  // namespace

TEST_F(PageFrame, StatusLineAndTheAudioItSwitches) {
  struct row {
    const char *name;
    int32_t kind, period, seconds, length;
    bool decided;
    std::string expected;
    int32_t audio;  // the menu levels' argument, -1 untouched
  };
  // Periods count from 0, with 3 for overtime and 255 for a shootout. A clock counts as full only
  // against the chosen length: 600 seconds with length 1 is a period not yet begun, while 600 with
  // length 0, whose full clock is 300, is shown as the running time 10:00.
  const std::vector<row> rows = {
      {"decided", 0, 2, 0, 0, true, text(44), -1},
      {"shootout kind", 2, 0, 300, 0, false, text(508), 0},
      {"shootout period", 0, 255, 100, 0, false, text(508), 0},
      {"drill", 3, 0, 100, 0, false, text(832), 0},
      {"game start", 0, 0, 300, 0, false, text(532), 0},
      {"game start, 10 minutes", 0, 0, 600, 1, false, text(532), 0},
      {"before the second", 0, 1, 300, 0, false, text(25), 0},
      {"before the third", 0, 2, 1200, 2, false, text(26), 0},
      {"before overtime", 0, 3, 300, 0, false, text(28), 0},
      {"end of the first", 0, 0, 0, 0, false, text(25), 0},
      {"end of the second", 0, 1, 0, 0, false, text(26), 0},
      {"end of overtime", 0, 3, 0, 0, false, text(28), 0},
      {"first period", 0, 0, 299, 0, false, "4:59 " + text(145), 1},
      {"third period", 0, 2, 65, 0, false, "1:05 " + text(147), 1},
      {"overtime", 0, 3, 61, 0, false, "1:01 " + text(132), 1},
      {"full length in another period", 0, 1, 600, 0, false, "10:00 " + text(146), 1},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    gamedata[gd_gamekind] = uint8_t(r.kind);
    // Only the two lowest bits, which select the period length, are replaced; the other options
    // keep their values.
    gdput32(gd_options, (optionsword() & ~3u) | uint32_t(r.length));
    mstate.period = int16_t(r.period);
    mstate.secondsleft = int16_t(r.seconds);
    mstate.subticks = 0;
    // 3 to 1 makes a winner for the decided row; the other rows are tied at 1, so a clock at zero
    // announces the next period instead of a final result.
    teams[0].goals = r.decided ? 3 : 1;
    teams[1].goals = 1;
    skatecalls = 0;
    matchaudiomenupause = -1;
    build();
    EXPECT_EQ(status(), r.expected);
    if (r.audio < 0) {
      EXPECT_EQ(skatecalls, 0);
      EXPECT_EQ(matchaudiomenupause, -1);
    } else {
      EXPECT_EQ(skatecalls, 1);
      // The two values run opposite ways: a stopped game expects argument 0 and the pause flag 1,
      // a running clock expects argument 1 and the flag 0.
      EXPECT_EQ(matchaudiomenupause, r.audio == 0 ? 1 : 0);
    }
  }
}

TEST_F(PageFrame, AGivenStatusReplacesTheLine) {
  build(2, 0, 0, "MY STATUS");
  EXPECT_EQ(status(), "MY STATUS");
  EXPECT_EQ(skatecalls, 1);  // the audio still goes to its menu levels
}

// Each team takes five texts: name, shots label, shots, goals label, goals. Only the first ten are
// compared, because a further line follows them.
TEST_F(PageFrame, ScoreStripListsTheAwayTeamFirst) {
  evteamadd(0, te_shots, 17);
  evteamadd(1, te_shots, 9);
  evteamadd(0, te_goals, 3);
  evteamadd(1, te_goals, 1);
  build();
  const std::vector<std::string> s = strip();
  ASSERT_GE(s.size(), 10u);
  const std::vector<std::string> rows(s.begin(), s.begin() + 10);
  EXPECT_EQ(rows, (std::vector<std::string>{"AWAY CLUB", text(76), "9", text(273), "1", "HOME CLUB", text(76), "17",
                                            text(273), "3"}));
}

TEST_F(PageFrame, NoShotsLineInShootoutsAndDrills) {
  for (int32_t kind : {2, 3}) {
    SCOPED_TRACE(kind);
    gamedata[gd_gamekind] = uint8_t(kind);
    build();
    const std::vector<std::string> s = strip();
    ASSERT_GE(s.size(), 6u);
    // The goals read 0 although SetUp gives the teams 3 and 1: the strip takes its figures from
    // the event totals, which are empty here, and not from the teams' goal fields.
    EXPECT_EQ(std::vector<std::string>(s.begin(), s.begin() + 6),
              (std::vector<std::string>{"AWAY CLUB", text(273), "0", "HOME CLUB", text(273), "0"}));
    for (const std::string &t : s) EXPECT_NE(t, text(76));
  }
}

TEST_F(PageFrame, PowerPlayShowsItsTimeBesideTheStrongerTeam) {
  // A minor on the home team with 85 seconds left.
  teams[1].onice = 6;
  teams[0].onice = 5;
  setboxentry(0, 0, 0, boxpenalty{1, 1, 1, 0, 85});
  ASSERT_EQ(powerplaytimeleft(), 85);
  build();
  // The strip's texts are already built, so the penalty can go now. Clearing it ahead of the
  // assertions means that a failing one cannot leave it in the box.
  setboxentry(0, 0, 0, boxpenalty{});
  const std::vector<std::string> s = strip();
  // Ten texts for the teams plus a label and one time, 85 seconds as 1:25. The random line would
  // add three and make 13.
  ASSERT_EQ(s.size(), 12u);
  EXPECT_EQ(s[10], text(188));
  EXPECT_EQ(s[11], "1:25");
  // Beside the away team's column.
  const std::vector<GUIelement *> e = built();
  // Relies on the time being the last element built.
  const GUIelement *figure = e.back();
  const GUIelement *awayshots = nullptr;
  // No shots or goals were recorded, so several texts read 0. The away team is listed first and
  // its shots come before its goals, so the first 0 is the away shots figure.
  for (GUIelement *x : e)
    if (x->tag == tagtext && x->txt.text != nullptr && std::string(x->txt.text) == "0" && awayshots == nullptr)
      awayshots = x;
  ASSERT_NE(awayshots, nullptr);
  EXPECT_EQ(figure->x, awayshots->x);
}

TEST_F(PageFrame, RandomFigureOfTheLastLine) {
  struct row {
    int32_t label;
    std::string away, home;
  };
  evteamadd(1, te_faceoffswon, 4);
  evteamadd(0, te_faceoffswon, 7);
  evteamadd(1, te_ppgoals, 1);
  evteamadd(1, te_ppchances, 3);
  evteamadd(0, te_ppchances, 2);
  evteamadd(0, te_penalties, 5);
  evteamadd(1, te_breakawaygoals, 2);
  evteamadd(1, te_breakaways, 6);
  evteamadd(0, te_bodychecks, 11);
  evteamadd(1, te_passes, 8);
  evteamadd(1, te_passescompleted, 6);
  evteamadd(0, te_passes, 3);
  // The order matters: the row's index is the remainder of the random number. Six completed of
  // eight passes give 75 %, none of three gives 0 %, and a team without breakaways still shows
  // 0/0.
  const std::vector<row> figures = {
      {150, "4", "7"}, {188, "1/3", "0/2"}, {49, "0", "5"}, {395, "2/6", "0/0"}, {569, "0", "11"}, {304, "75 %", "0 %"},
  };
  std::vector<bool> seen(6, false);
  seedrandomnum(7);
  for (uint32_t seed = 1; seed <= 60; seed++) {
    // Drawing from a copy foretells the number that build will take from the live state without
    // using it up. This holds only while the figure is the first thing the frame draws a random
    // number for. The generator is seeded once, so each round continues the sequence.
    std::array<uint32_t, 6> ahead = randomstate;
    const uint32_t expected = randomnumof(ahead) % 6;
    build();
    const std::vector<std::string> s = strip();
    ASSERT_EQ(s.size(), 13u);
    const row &f = figures[expected];
    EXPECT_EQ(s[10], text(f.label)) << seed;
    EXPECT_EQ(s[11], f.away) << seed;
    EXPECT_EQ(s[12], f.home) << seed;
    seen[expected] = true;
  }
  // Guards the test itself: the rounds prove little unless each of the six figures came up at
  // least once.
  for (size_t i = 0; i < seen.size(); i++) EXPECT_TRUE(seen[i]) << i;
}

TEST_F(PageFrame, WithoutPassesTheFigureIsNeverThePassPercentage) {
  // No passes at all, then passes for the home team only, then for the away team only. One team
  // with passes is not enough for the percentage to be offered.
  for (int32_t passer : {-1, 0, 1}) {
    SCOPED_TRACE(passer);
    // Without this, the home passes of the second round would remain in the third and both teams
    // would have some.
    memset(&gamedata[gd_stats], 0, gs_eventblocksize * 2);
    if (passer >= 0) evteamadd(passer, te_passes, 4);
    seedrandomnum(11);
    for (uint32_t seed = 1; seed <= 80; seed++) {
      build();
      const std::vector<std::string> s = strip();
      ASSERT_EQ(s.size(), 13u);
      EXPECT_NE(s[10], text(304)) << seed;
    }
  }
}

TEST_F(PageFrame, StylesAndTheirHeaderShapes) {
  struct row {
    int32_t style;
    const void *left, *right;
    int32_t bars;
  };
  const std::vector<row> rows = {
      {0, overlayart.biglogo[0], nullptr, 0},
      {1, overlayart.biglogo[1], nullptr, 1},
      {2, overlayart.biglogo[1], overlayart.biglogo[0], 2},
      {3, overlayart.boardzq, overlayart.board99, 0},
  };
  // If the art were not installed, the comparisons below could match null against null and prove
  // nothing.
  ASSERT_NE(overlayart.biglogo[0], nullptr);
  ASSERT_NE(overlayart.boardzq, nullptr);
  const int32_t ew = pageframeedgewidth(), eh = pageframeedgeheight();
  EXPECT_EQ(ew, shapewidth(overlayart.biglogo[1]));
  EXPECT_EQ(eh, shapeheight(overlayart.biglogo[1]));
  for (const row &r : rows) {
    SCOPED_TRACE(r.style);
    build(r.style);
    std::vector<const void *> shapes;
    int32_t bars = 0;
    for (GUIelement *e : built()) {
      if (e->tag == tagshape) shapes.push_back(e->shp.source);
      // Title bars: the narrow opaque rectangles beside the body.
      if (e->tag == guitag("RCT") && e->y == eh && e->rct.width == 8) bars++;
    }
    // The order counts as well as the content: the left shape must be built before the right one,
    // and no other shape may appear in the frame.
    std::vector<const void *> expected = {r.left};
    if (r.right != nullptr) expected.push_back(r.right);
    EXPECT_EQ(shapes, expected);
    EXPECT_EQ(bars, r.bars);
  }
}

TEST_F(PageFrame, WatermarkOnTheThreeDPathOnly) {
  auto count = [&](uint32_t tag) {
    int32_t n = 0;
    for (GUIelement *e : built()) n += e->tag == tag ? 1 : 0;
    return n;
  };
  // Counts the grey edge rectangles at the top of the frame. The software path draws two of them,
  // the 3D path none.
  auto edges = [&] {
    int32_t n = 0;
    for (GUIelement *e : built())
      n += e->tag == guitag("RCT") && e->rct.colour == 0xFF7F7F7Fu && e->y == 0 ? 1 : 0;
    return n;
  };
  build(2, 1, 1);
  EXPECT_EQ(count(pageframewmrk), 0);  // software: never
  EXPECT_EQ(edges(), 2);
  const void *saved = renderabout;
  // Only a pointer that is not null is needed to choose the 3D path; the value behind it has no
  // meaning.
  static const int32_t module = 0;
  renderabout = &module;
  build(2, 1, 1);
  EXPECT_EQ(count(pageframewmrk), 1);
  EXPECT_EQ(edges(), 0);
  int32_t box[4] = {0, 0, 0, 0};
  for (GUIelement *e : built())
    if (e->tag == pageframewmrk) e->ops->extent(box, e);
  // The box holds a position and a size, so the bottom is box[1] + box[3], which must not pass the
  // frame's height of 300.
  EXPECT_GT(box[3], 0);
  EXPECT_LE(box[1] + box[3], 300);
  build(2, 1, 0);
  EXPECT_EQ(count(pageframewmrk), 0);
  // TearDown does not restore this global, so it has to be put back here or later tests would take
  // the 3D path.
  renderabout = saved;
  release();
}

TEST_F(PageFrame, ElementsStayWithinTheCountedList) {
  // The largest frame: software edges, two title bars, both header shapes,
  // a full strip.
  build(2, 1, 1);
  const std::vector<GUIelement *> e = built();
  EXPECT_LE(e.size(), size_t(pageframeelements));
  EXPECT_EQ(controlelementcount(&frame), pageframeelements);
  // Drawing covers only the counted elements, so one in a later slot of the room would exist but
  // never be painted.
  for (GUIelement *x : e) EXPECT_LT(x - frame.elements, pageframeelements);
  EXPECT_EQ(frame.flags & feenabled, 0u);  // the frame never takes the focus
  // Drawn into a panel: the header strip's edges and its black bar, the body.
  panelpaint = [&](int32_t, int32_t) { drawelements(0, 0, frame.elements, controlelementcount(&frame), fenormal); };
  const int32_t panel = GRopenpanel(90, 90, 460, 300, recorddraw, nullptr, nullptr, recordclose, 0);
  ASSERT_GE(panel, 0);
  window *w = grpanels[size_t(panel)].surface;
  ASSERT_NE(w, nullptr);
  const int32_t eh = pageframeedgeheight();
  EXPECT_NE(windowpixel(w, 1, 1), 255);                 // the left edge
  EXPECT_NE(windowpixel(w, 459, 1), 255);               // the right edge
  EXPECT_NE(windowpixel(w, 230, eh + 20), 255);         // the body
  EXPECT_NE(windowpixel(w, 2, eh + 2), windowpixel(w, 230, eh + 20));  // a title bar
  GRreleasepanel(panel);
  bench->frame(1);
  // The painter reads this fixture's frame, so it must not remain set once the fixture is gone.
  panelpaint = nullptr;
}

// On the software path the body's rows and the title bars beside it, for
// each style: every pixel of a bar's eight columns is the bar's colour and
// every pixel between is the body's, the bars differing from the body, so
// that neither covers the other's columns.
TEST_F(PageFrame, TitleBarsAndBodySideBySideInEachStyle) {
  struct row {
    int32_t style;
    bool left, right;
  };
  const row rows[] = {{0, false, false}, {1, true, false}, {2, true, true}, {3, false, false}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.style);
    build(r.style);
    panelpaint = [&](int32_t, int32_t) { drawelements(0, 0, frame.elements, controlelementcount(&frame), fenormal); };
    const int32_t panel = GRopenpanel(90, 90, 460, 300, recorddraw, nullptr, nullptr, recordclose, 0);
    ASSERT_GE(panel, 0);
    window *w = grpanels[size_t(panel)].surface;
    ASSERT_NE(w, nullptr);
    const int32_t eh = pageframeedgeheight();
    // Column 230 is the middle of the 460 wide frame, well clear of both bars, so it gives the
    // body colour in every style.
    const uint8_t body = windowpixel(w, 230, eh + 20);
    for (int32_t y : {eh, eh + 50, eh + 100}) {
      const uint8_t leftbar = windowpixel(w, 0, y), rightbar = windowpixel(w, 459, y);
      if (r.left) {
        EXPECT_NE(leftbar, body) << y;
      }
      if (r.right) {
        EXPECT_NE(rightbar, body) << y;
      }
      for (int32_t x = 0; x < 460; x++) {
        // The bars take columns 0 to 7 and 452 to 459. In style 2 the body must therefore fill 8
        // to 451 exactly; in styles 0 and 3 it must fill the whole row.
        const bool inleft = r.left && x < 8, inright = r.right && x >= 452;
        const uint8_t expected = inleft ? leftbar : inright ? rightbar : body;
        ASSERT_EQ(windowpixel(w, x, y), expected) << x << ", " << y;
      }
    }
    // The panel is closed in each round, before the next build frees the elements that its painter
    // draws.
    GRreleasepanel(panel);
    bench->frame(1);
    panelpaint = nullptr;
  }
}
