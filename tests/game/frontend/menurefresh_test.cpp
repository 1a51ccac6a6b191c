// The menu screens' refresh: the tile grid and its rectangles, the repaint
// into a window, the help line, the screenshot key, and the animation
// registry with its task.
#include "frontend/menu.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "btnshapewriter.h"
#include "createw.h"
#include "data/config.h"
#include "data/crand.h"
#include "data/gamefile.h"
#include "ffnwriter.h"
#include "filefixture.h"
#include "frontend/animreg.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/pointer.h"
#include "graphics.h"
#include "installtree.h"
#include "mem.h"
#include "menuscript.h"
#include "pixel.h"
#include "timer.h"

namespace {

using rect = std::array<int32_t, 4>;

// Asking takes: a tile handed out in state 1 (waiting for redraw) passes to state 2 (waiting for
// copy), and one handed out in state 2 is done. So a drain changes the grid, a second drain of the
// same state comes back empty, and the order of drains in a test matters.
std::vector<rect> drain(int32_t state) {
  std::vector<rect> out;
  rect r{};
  while (nextdirtyrect(&r[0], &r[1], &r[2], &r[3], state) != 0) out.push_back(r);
  return out;
}

// The script member alone sets up what these tests need: once it is built the grid stands for a
// 640 x 480 screen, 20 columns by 30 rows of tiles 32 pixels wide and 16 high.
struct MenuTiles : testing::Test {
  menuscript script;
};

}  // namespace

TEST_F(MenuTiles, TheGridOfAScreen) {
  EXPECT_EQ(tilestate.columns, 20);
  EXPECT_EQ(tilestate.rowcount, 30);
  // The script's own grid has to go first, so that each size below starts without one.
  tilesfree();
  struct size {
    int32_t width, height;
    bool made;
    int32_t columns, rows;
  };
  // Sizes round up to whole tiles: 33 x 17 needs 2 columns and 2 rows. 2048 x 1024 is the largest
  // grid, 64 by 64; one pixel more either way, or a width of 0, makes none and leaves both counts
  // at 0.
  const size cases[] = {{2048, 1024, true, 64, 64}, {2049, 100, false, 0, 0}, {100, 1025, false, 0, 0},
                        {0, 10, false, 0, 0},       {1, 1, true, 1, 1},       {33, 17, true, 2, 2}};
  for (const size &c : cases) {
    SCOPED_TRACE(c.width);
    tilesinit(c.width, c.height);
    EXPECT_EQ(tilestate.created != 0, c.made);
    EXPECT_EQ(tilestate.columns, c.columns);
    EXPECT_EQ(tilestate.rowcount, c.rows);
    // Without a grid marking and asking do nothing.
    markredraw(0, 0, 10, 10);
    // The 10 x 10 mark lies inside the first tile, so even the 1 x 1 grid answers with exactly one
    // rectangle.
    EXPECT_EQ(drain(1).size(), c.made ? 1u : 0u);
    tilesfree();
  }
}

TEST_F(MenuTiles, AWholeScreenMarkComesOutOnceForRedrawThenOnceForCopy) {
  // Handing the screen out for redraw is what queues it for the copy, so the copy drain gives the
  // same rectangle without a second mark. After both drains no tile waits in either state.
  markredraw(0, 0, 640, 480);
  EXPECT_EQ(drain(1), (std::vector<rect>{{0, 0, 640, 480}}));
  EXPECT_EQ(drain(2), (std::vector<rect>{{0, 0, 640, 480}}));
  EXPECT_TRUE(drain(1).empty());
  EXPECT_TRUE(drain(2).empty());
}

TEST_F(MenuTiles, MarksClampAndIgnoreEmptyRectangles) {
  struct mark {
    int32_t x, y, width, height;
    std::vector<rect> redraw;
  };
  // The expected rectangles are whole tiles. The mark at 630, 470 starts in column 630 / 32 = 19
  // and row 470 / 16 = 29, the last of each, hence 608, 464. The 2 x 2 mark at 31, 15 ends on
  // pixel 32, 16 and so touches columns 0 and 1 and rows 0 and 1.
  const mark cases[] = {
      {-10, 0, 20, 10, {{0, 0, 32, 16}}},        // negative x: column 0
      {5, 5, 0, 10, {}},                         // width 0
      {5, 5, 10, -1, {}},                        // negative height
      {-50, -50, 40, 40, {}},                    // wholly above and left
      {700, 10, 30, 30, {}},                     // wholly right
      {630, 470, 100, 100, {{608, 464, 32, 16}}},  // clamped to the last tile
      {31, 15, 2, 2, {{0, 0, 64, 32}}},          // a tile corner: four tiles
  };
  for (const mark &c : cases) {
    SCOPED_TRACE(c.x);
    // The drain of the case before left its tiles waiting for the copy, so the grid is emptied for
    // each case.
    tilesfill(0);
    markredraw(c.x, c.y, c.width, c.height);
    EXPECT_EQ(drain(1), c.redraw);
  }
}

TEST_F(MenuTiles, ACopyMarkOverARedrawLeavesOnlyTheCopy) {
  // Pixels 100 to 149 lie in columns 3 and 4 and in rows 6 to 9, which gives 96, 96 and a size of
  // 64 x 64.
  markredraw(100, 100, 50, 50);
  markcopy(100, 100, 50, 50);
  // A tile holds one state at a time, and the later mark wins: the copy mark has replaced the
  // redraw.
  EXPECT_TRUE(drain(1).empty());
  EXPECT_EQ(drain(2), (std::vector<rect>{{96, 96, 64, 64}}));
  // And a redraw over a copy waits for the redraw first.
  markcopy(0, 0, 32, 16);
  markredraw(0, 0, 32, 16);
  // Here the redraw has replaced the copy. The copy comes back only once the redraw is drained, so
  // a tile is not copied before it has been drawn again.
  EXPECT_TRUE(drain(2).empty());
  EXPECT_EQ(drain(1), (std::vector<rect>{{0, 0, 32, 16}}));
  EXPECT_EQ(drain(2), (std::vector<rect>{{0, 0, 32, 16}}));
}

TEST_F(MenuTiles, RunsGrowDownGreedily) {
  struct shape {
    std::vector<rect> marks;
    std::vector<rect> out;
  };
  // A rectangle starts as the run of marked tiles in the topmost row and takes in the row below
  // only while the whole run is marked there too. The lying L starts three columns wide with one
  // column marked below it, so it stops at once; the standing L starts one column wide and reaches
  // all three rows.
  const shape cases[] = {
      // An L lying down: the top run cannot grow, the foot then takes two rows.
      {{{0, 0, 96, 16}, {0, 16, 32, 32}}, {{0, 0, 96, 16}, {0, 16, 32, 32}}},
      // An L standing: the stem grows over three rows, the foot is left.
      {{{0, 0, 32, 48}, {32, 32, 64, 16}}, {{0, 0, 32, 48}, {32, 32, 64, 16}}},
      // Two boxes side by side in the same rows come out one after the other.
      {{{0, 0, 32, 32}, {96, 0, 32, 32}}, {{0, 0, 32, 32}, {96, 0, 32, 32}}},
      // A box of tiles is one rectangle.
      {{{64, 160, 128, 64}}, {{64, 160, 128, 64}}},
  };
  for (const shape &c : cases) {
    tilesfill(0);
    for (const rect &m : c.marks) markredraw(m[0], m[1], m[2], m[3]);
    EXPECT_EQ(drain(1), c.out);
    // The copy state is built from the tiles just drained, so it has to break up into the same
    // rectangles in the same order.
    EXPECT_EQ(drain(2), c.out);
  }
  // The whole grid filled: one rectangle.
  tilesfill(1);
  EXPECT_EQ(drain(1), (std::vector<rect>{{0, 0, 640, 480}}));
  // Filling with 0 also drops the tiles that the drain above had moved on to the copy.
  tilesfill(0);
  EXPECT_EQ(tilespending(), 0);
  EXPECT_TRUE(drain(2).empty());
}

// ---- the repaint ---------------------------------------------------------------------------

namespace {

// Two boxes far apart in a 16-bit window: the first covers x 10 to 49 and y 10 to 29, the second
// starts at 300, 300. A pixel inside one of them tells whether that control was drawn.
struct MenuRepaint : testing::Test {
  menuscript script;
  window *target = nullptr;
  FEcontrol *list = nullptr;
  // The paint handler is a plain function without an object to write to, so its record is static
  // and has to be emptied around each test.
  static std::vector<rect> painted;
  void SetUp() override {
    painted.clear();
    target = createwindowadr(640, 480, 16, defaultmemtype);
    setcurrentwindow(target);
    // The window starts at 0 throughout, so a pixel that is not 0 later was put there by a
    // repaint.
    fillwindow(0);
    clearcurrentwindow();
    list = allocwidgets(2, defaultmemtype);
    scriptbox(&list[0], 10, 10, 40, 20, menuscript::record, 0xffff0000u);
    scriptbox(&list[1], 300, 300, 40, 20, menuscript::record, 0xff00ff00u);
    menushowcontrols(list, 2);
    // Whatever the set-up marked is dropped here, and a test sees only the tiles it marks itself.
    tilesfill(0);
  }
  void TearDown() override {
    // The controls go before the window. NothingIsRepaintedWithoutControls has closed them
    // already, so this close also runs with none open.
    menuclosecontrols();
    removewindow(target);
    painted.clear();
  }
  uint32_t at(int32_t x, int32_t y) const { return pixel16(target, x, y); }
  static void paint() {
    // Notes the clip edges in force during the call. The last two values are the right and bottom
    // edges, not a size; they match a width and height in the tests because those rectangles start
    // at 0, 0.
    painted.push_back({currentwindow.minx, currentwindow.miny, currentwindow.maxx, currentwindow.maxy});
  }
};
std::vector<rect> MenuRepaint::painted;

}  // namespace

TEST_F(MenuRepaint, OnlyTheMarkedTilesAreRedrawnAndClipped) {
  addpainthandler(paint);
  // Half of the first box's tiles: columns 0-1, row 0 only.
  markredraw(0, 0, 64, 16);
  menurepaint(target);
  // The handler runs once for each rectangle taken, with the window clipped to it. The pixel at y
  // 12 is in tile row 0 and gets drawn; the one at y 20 is in row 1 of the same box and stays 0.
  EXPECT_EQ(painted, (std::vector<rect>{{0, 0, 64, 16}}));
  EXPECT_NE(at(20, 12), 0u);  // inside the box and the rectangle
  EXPECT_EQ(at(20, 20), 0u);  // inside the box, outside the rectangle
  EXPECT_EQ(at(310, 305), 0u);
  // They now wait for the copy.
  EXPECT_EQ(drain(2), (std::vector<rect>{{0, 0, 64, 16}}));
  // The whole screen: every control, one paint call.
  painted.clear();
  // A full grid is a single rectangle, which is why one paint call is enough for both boxes.
  tilesfill(1);
  menurepaint(target);
  EXPECT_EQ(painted.size(), 1u);
  EXPECT_NE(at(20, 20), 0u);
  EXPECT_NE(at(310, 305), 0u);
  // A hidden control is not drawn.
  setcurrentwindow(target);
  // The window is wiped, or the second box left by the repaint above would still be there and hide
  // the effect of the flag.
  fillwindow(0);
  clearcurrentwindow();
  list[1].flags &= ~fevisible;
  tilesfill(1);
  menurepaint(target);
  EXPECT_EQ(at(310, 305), 0u);
  EXPECT_NE(at(20, 20), 0u);
}

TEST_F(MenuRepaint, NothingIsRepaintedWithoutControls) {
  menuclosecontrols();
  tilesfill(1);
  // With no controls shown the repaint must return before it asks for tiles. Had it taken them,
  // they would be waiting for the copy with nothing drawn, and a later repaint would miss them.
  menurepaint(target);
  EXPECT_EQ(drain(2).size(), 0u);  // the tiles were not taken
  EXPECT_EQ(drain(1).size(), 1u);
}

TEST_F(MenuRepaint, TheHelpLine) {
  // The font table has to exist before a font can be added to it. The font covers codes 32 to 126,
  // so the letters of the help text have glyphs to measure and draw.
  ASSERT_EQ(fontinit(), 0);
  std::vector<uint16_t> codes;
  for (uint16_t c = 32; c < 127; c++) codes.push_back(c);
  ASSERT_EQ(fontadd(memoryblock(buildffn(ffncells(codes, 1, 5, 7))), 0), 0);
  int32_t width = 0, height = 0;
  fontselect(0);
  fonttextsize(&width, &height, "Help");
  ASSERT_GT(width, 0);
  menuhelptext("Help");
  // The line is centred on the 640 pixel screen, so its left edge is the middle less half the
  // measured width.
  EXPECT_EQ(menuhelpx, 320 - width / 2);
  // First and last tile column of the band, which is 4 pixels wider than the text; the -1 turns
  // the end into the last pixel inside. A width of 24 would start at 308 and end at 335: columns 9
  // and 10, so x 288 and width 64. The height is fixed: the two bottom rows, from 448.
  const int32_t x0 = (320 - width / 2) >> 5, x1 = (320 - width / 2 + width + 4 - 1) >> 5;
  EXPECT_EQ(drain(1), (std::vector<rect>{{x0 * 32, 448, (x1 - x0 + 1) * 32, 32}}));
  // Cleared: the whole band it used is marked again.
  menuhelptext(nullptr);
  // The old text is still in the window, so clearing the line has to mark its band or the text
  // would stay visible.
  EXPECT_EQ(drain(1).size(), 1u);
  EXPECT_EQ(menuhelpline, nullptr);
  // Drawn only with the setting on, white over black.
  const int32_t kept = config.helptext;
  for (int32_t on : {0, 1}) {
    SCOPED_TRACE(on);
    config.helptext = on;
    setcurrentwindow(target);
    // The fill is neither white nor black, so a white pixel in the text's box can come only from
    // the help line.
    fillwindow(getcolour(0xff123456u));
    const uint32_t background = at(0, 470);
    clearcurrentwindow();
    menuhelptext("Help");
    tilesfill(1);
    menurepaint(target);
    bool white = false;
    // One white pixel in the text's box is enough; the glyph shapes themselves are not compared.
    for (int32_t y = helptexty; y < helptexty + 8; y++)
      for (int32_t x = menuhelpx; x < menuhelpx + width; x++) white |= at(x, y) == 0xFFFFu;
    EXPECT_EQ(white, on != 0);
    // The pixel at the left edge is in the help line's rows but far from the centred text, so it
    // must keep the fill whether the line is drawn or not.
    EXPECT_EQ(at(0, 470), background);
  }
  config.helptext = kept;
  menuhelptext(nullptr);
}

TEST_F(MenuRepaint, ADraggedControlIsDrawnLastOverTheOthers) {
  // Dragged to 20, 10, the second box covers x 20 to 59 and y 10 to 29, so 30, 15 lies in both
  // boxes and shows which one was drawn last.
  menudragstart(&list[1], 20, 10);  // onto the first box
  tilesfill(1);
  menurepaint(target);
  setcurrentwindow(target);
  const uint32_t green = getcolour(0xff00ff00u);
  clearcurrentwindow();
  EXPECT_EQ(at(30, 15), green);
  // The flag stays clear between draws, so the ordinary pass over the controls skips the dragged
  // one and it is drawn only in its own turn at the end.
  EXPECT_EQ(list[1].flags & fevisible, 0u);  // hidden again after its draw
  // The drag is ended before TearDown closes the controls, so no drag is left pointing at this
  // list.
  menudragend(300, 300);
}

// ---- screenshots -------------------------------------------------------------------------

namespace {

struct MenuShots : testing::Test {
  menuscript script;
  std::filesystem::path folder;
  void SetUp() override {
    // The process number keeps test programs running side by side out of each other's folder.
    // Leftovers are removed first, since the tests compare the complete list of files.
    folder = std::filesystem::path(testtempfolder()) / ("shots-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    snprintf(screenshotfolder.data(), screenshotfolder.size(), "%s", folder.c_str());
    menubackbuffer = createwindowadr(640, 480, 16, defaultmemtype);
  }
  void TearDown() override {
    removewindow(menubackbuffer);
    menubackbuffer = nullptr;
    screenshotfolder = {};
    screenshotnumber = 0;
    // Armed again by hand: a test may end while the last press still counts as held, and the next
    // test's first press would then write nothing.
    screenshotarmed = 1;
    std::filesystem::remove_all(folder);
  }
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto &e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
    // The directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace

TEST_F(MenuShots, ShiftAndSHeldWriteOneShotAndTheNextPressTheNextFreeNumber) {
  // Number 1 is taken and 0 is free: the first shot goes to 0, and the search for the next one has
  // to step over 1 to reach 2.
  std::ofstream(folder / "ZEP001.TGA") << "taken";
  screenshotnumber = freescreenshot(0);
  EXPECT_EQ(screenshotnumber, 0);
  script.hold({screenshotscanshift, screenshotscans});
  // The first present writes the shot and disarms the key; the other nine see the same press still
  // held and write nothing.
  for (int32_t i = 0; i < 10; i++) menupresent();
  EXPECT_EQ(files(), (std::vector<std::string>{"ZEP000.TGA", "ZEP001.TGA"}));
  EXPECT_EQ(screenshotnumber, 2);
  // A 16-bit picture of this size has 614400 bytes of pixels, so the file must be larger than one
  // byte a pixel.
  EXPECT_GT(std::filesystem::file_size(folder / "ZEP000.TGA"), 640u * 480u);
  // S alone, then Shift released: re-armed.
  script.hold({screenshotscans});
  // The release counts only when a present sees it, so one has to run between the two presses.
  menupresent();
  script.hold({screenshotscanshift, screenshotscans});
  menupresent();
  menupresent();
  EXPECT_EQ(files(), (std::vector<std::string>{"ZEP000.TGA", "ZEP001.TGA", "ZEP002.TGA"}));
  script.hold({});
}

TEST_F(MenuShots, NoShotOnceEveryNumberIsTaken) {
  for (int32_t n = 0; n < 1000; n++) {
    char name[16];
    snprintf(name, sizeof name, "ZEP%03d.TGA", n);
    std::ofstream(folder / name) << "";
  }
  // The files are empty, so it is the name that makes a number taken. With 000 to 999 all in use
  // the search returns 1000, which stands for no free number, and the press below must leave the
  // folder as it is.
  screenshotnumber = freescreenshot(0);
  EXPECT_EQ(screenshotnumber, 1000);
  script.hold({screenshotscanshift, screenshotscans});
  menupresent();
  script.hold({});
  EXPECT_EQ(files().size(), 1000u);
}

TEST(ScreenshotFolder, TheSettingsFolderUnlessATestNamesOne) {
  char buffer[512];
  screenshotfolder = {};
  const char *xdg = getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may invalidate the pointer getenv returned. The pointer itself is
  // used later only to tell a variable that was unset from one that was set.
  const std::string kept = xdg != nullptr ? xdg : "";
  setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
  ASSERT_TRUE(screenshotdirectory(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "/tmp/xdg-test/rinkgame");
  if (xdg != nullptr)
    setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

// ---- animations ----------------------------------------------------------------------------

namespace {

struct MenuAnims : testing::Test {
  menuscript script;
  FEcontrol *list = nullptr;
  // The frames are null pointers: these tests follow frame numbers and draw no animation.
  std::array<void *, 4> frames{};
  // The end callback is a lambda without captures, passed as a plain function pointer, so it can
  // count only in a static.
  static int32_t ends;
  void SetUp() override {
    ends = 0;
    list = makeboxes(1);
    menushowcontrols(list, 1);
  }
  void TearDown() override { menuclosecontrols(); }
  // One call builds and registers an animation of count frames that stay ticks each. The default
  // page 127 lets it run on whichever layer is on top.
  GUIelement *make(int32_t count, int32_t ticks, int32_t page = 127) {
    auto *e = static_cast<GUIelement *>(reservememadr("anim", sizeof(GUIelement), defaultmemtype));
    memset(static_cast<void *>(e), 0, sizeof(GUIelement));
    initanim(e, 7, 0, 0, 0, 0, count, frames.data(), ticks, [](GUIelement *, void *) { ends++; }, &list[0], page,
             255, 0);
    return e;
  }
  void release(GUIelement *e) {
    // Freeing the element also takes the animation out of the registry, so this has to come before
    // its memory is given back.
    freeelements(e, 1);
    purgememadr(e);
  }
  // The frames seen at each of n steps of ticks each.
  std::vector<int32_t> run(GUIelement *e, int32_t n, int32_t ticks) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < n; i++) {
      // The clock moves by a set amount and the task is called by hand, so the frame numbers do
      // not depend on real time.
      menuscript::step(ticks);
      animtask();
      out.push_back(e->anm.frame);
    }
    return out;
  }
};
int32_t MenuAnims::ends = 0;

}  // namespace

TEST_F(MenuAnims, BackwardWithoutLoopStopsOnFrameZeroOnce) {
  GUIelement *e = make(3, 2);
  EXPECT_EQ(numRegisteredAnims, 1);
  // The first registration installs the task as a frame handler, and releasing the last animation
  // removes it again.
  EXPECT_EQ(currentmenu->framehandlers[0], animtask);
  animsetframe(e, 2);
  animplay(e, animbackwards);
  // Starting on frame 2, the first two steps give 1 and 0. The third finds no frame before 0, so
  // it stops the animation and calls the end callback; the later steps must not call it again.
  EXPECT_EQ(run(e, 6, 2), (std::vector<int32_t>{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(animmode(e) & animrunning, 0u);
  // Each step marked the control.
  EXPECT_FALSE(drain(1).empty());
  release(e);
  EXPECT_EQ(numRegisteredAnims, 0);
  EXPECT_EQ(currentmenu->framehandlers[0], nullptr);
}

TEST_F(MenuAnims, ForwardLoopsAndWaitsItsDelay) {
  GUIelement *e = make(3, 4);
  animloop(e, 0);
  // A frame lasts 4 ticks and a step is 2, so the number changes at every second step. Going from
  // 2 back to 0 is a loop, not an end, and does not call the callback.
  EXPECT_EQ(run(e, 8, 2), (std::vector<int32_t>{0, 1, 1, 2, 2, 0, 0, 1}));
  EXPECT_EQ(ends, 0);
  release(e);
}

TEST_F(MenuAnims, RandomOrderAlternatesTwoFramesAndKeepsASingleOne) {
  // Random order draws from the shared generator, so its state is saved here and put back at the
  // end.
  const uint32_t kept = getcrand();
  GUIelement *two = make(2, 1);
  animrandom(two);
  // The next frame is never the current one. With two frames that leaves a single choice, so the
  // order is known whatever the generator returns; with one frame there is nothing to change to.
  EXPECT_EQ(run(two, 6, 1), (std::vector<int32_t>{1, 0, 1, 0, 1, 0}));
  GUIelement *one = make(1, 1);
  animrandom(one);
  EXPECT_EQ(run(one, 3, 1), (std::vector<int32_t>{0, 0, 0}));
  release(two);
  release(one);
  setcrand(kept);
}

TEST_F(MenuAnims, ARepeatingAnimationRestartsAfterThePauseInItsTag) {
  GUIelement *e = make(2, 1);
  animrepeat(e, 30);
  run(e, 2, 1);  // 1, then the end: stopped
  EXPECT_EQ(animmode(e) & animrunning, 0u);
  EXPECT_EQ(e->anm.frame, 1);
  // The pause is 30 ticks long: after 29 the animation still stands, and one more starts it again
  // at frame 0.
  run(e, 29, 1);
  EXPECT_EQ(animmode(e) & animrunning, 0u);
  run(e, 1, 1);
  EXPECT_NE(animmode(e) & animrunning, 0u);
  EXPECT_EQ(e->anm.frame, 0);
  release(e);
}

TEST_F(MenuAnims, PageBitsFollowTheTopLayer) {
  FEcontrol *first = makeboxes(1, 200, 200);
  menuopenlayer(first, 1, 0, 0, nullptr);
  GUIelement *e = make(4, 1, 0x81);  // built for the next dialog up
  // Bit 0x80 makes the page relative to the layer on top when the animation is built: 0x81 with
  // layer 1 open means layer 1 + 1 = 2, so the mask is 1 << 2 = 4.
  EXPECT_EQ(animRegistry[0].pages, 4);
  animloop(e, 0);
  EXPECT_EQ(run(e, 2, 1), (std::vector<int32_t>{0, 0}));  // layer 1 on top
  FEcontrol *second = makeboxes(1, 300, 200);
  menuopenlayer(second, 1, 0, 0, nullptr);
  // The task moves an animation only while the bit of the top layer is in its mask. With layer 2
  // on top it runs; once layer 3 opens it holds frame 2.
  EXPECT_EQ(run(e, 2, 1), (std::vector<int32_t>{1, 2}));
  FEcontrol *third = makeboxes(1, 400, 200);
  menuopenlayer(third, 1, 0, 0, nullptr);
  EXPECT_EQ(run(e, 2, 1), (std::vector<int32_t>{2, 2}));
  addscreenhandler(menucloselayer, 1, 0, 0, 0);
  script.passes(1);  // runs the task too
  EXPECT_EQ(menulayer(), 2);
  // The pass above has run the task as well, so the next frame is worked out from the current one,
  // modulo the 4 frames.
  const int32_t before = e->anm.frame;
  EXPECT_EQ(run(e, 1, 1), (std::vector<int32_t>{(before + 1) % 4}));
  release(e);
  struct page {
    int32_t page, layer;
    uint8_t mask;
  };
  // Masks by page and the current layer (2 here).
  const page cases[] = {{127, 2, 127}, {0, 2, 1}, {3, 2, 8}, {0x80, 2, 4}, {0x81, 2, 8}};
  for (const page &c : cases) {
    SCOPED_TRACE(c.page);
    GUIelement *p = make(1, 1, c.page);
    // The registry is empty at this point in each round, so the new animation always gets handle
    // 0.
    EXPECT_EQ(animRegistry[0].pages, c.mask);
    setanimpages(0, 0x20);
    EXPECT_EQ(animRegistry[0].pages, 0x20);
    release(p);
  }
}

TEST_F(MenuAnims, MisuseEndsTheProgramNamingTheModule) {
  GUIelement stray{};
  fatalerror f = expectfatal([&] { unregisteranim(&stray); });
  EXPECT_NE(f.message.find("numRegisteredAnims > 0"), std::string::npos);
  EXPECT_NE(f.message.find("..\\menu.c"), std::string::npos);
  GUIelement *e = make(1, 1);
  // One animation is registered now, so the search runs, does not find the stray element and fails
  // a different check from the one above.
  f = expectfatal([&] { unregisteranim(&stray); });
  EXPECT_NE(f.message.find("i<MAX_ANIMS"), std::string::npos);
  f = expectfatal([&] { registeranim(nullptr, &list[0], 0); });
  EXPECT_NE(f.message.find("anim && item"), std::string::npos);
  std::vector<GUIelement> many(MAX_ANIMS);
  // Handle 0 belongs to e, so these take 1 to MAX_ANIMS - 1 and fill the registry. That leaves
  // many[0] as the one too many.
  for (int32_t i = 1; i < MAX_ANIMS; i++) EXPECT_EQ(registeranim(&many[static_cast<size_t>(i)], &list[0], 0), i);
  f = expectfatal([&] { registeranim(&many[0], &list[0], 0); });
  EXPECT_NE(f.message.find("numRegisteredAnims < MAX_ANIMS"), std::string::npos);
  f = expectfatal([&] { setanimpages(-1, 1); });
  EXPECT_NE(f.message.find("animRegistry[handle].anim"), std::string::npos);
  // These elements live in the vector, so they are taken out of the registry before it goes out of
  // scope.
  for (int32_t i = 1; i < MAX_ANIMS; i++) unregisteranim(&many[static_cast<size_t>(i)]);
  release(e);
  EXPECT_EQ(numRegisteredAnims, 0);
}

// ---- start and end -------------------------------------------------------------------------

TEST(MenuStart, StartBuildsTheFrontEndDisplayAndEndTakesItDown) {
  menuscript script;
  installtree tree;
  const int32_t kept = datafolders[df_required].installed;
  datafolders[df_required].installed = 1;
  std::vector<uint16_t> codes;
  for (uint16_t c = 32; c < 127; c++) codes.push_back(c);
  // The archive holds what the start loads: the button shapes, the pointer shapes and three fonts.
  tree.archive("REQUIRED", "REQUIRED.VIV",
               {{"BTNSHAPE.FSH", buildbtnshapes()},
                {"CURSOR.FSH", buildcursorshapes()},
                {"ZUR10B1.FFN", buildffn(ffncells(codes, 1, 6, 8))},
                {"COM11.FFN", buildffn(ffncells(codes, 1, 7, 9))},
                {"COM12BI.FFN", buildffn(ffncells(codes, 1, 8, 10))}});
  const std::filesystem::path folder = std::filesystem::path(testtempfolder()) / ("start-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // With number 0 taken, the start has to come up with 1 as the next screenshot number.
  std::ofstream(folder / "ZEP000.TGA") << "taken";
  snprintf(screenshotfolder.data(), screenshotfolder.size(), "%s", folder.c_str());
  // The script's grid is removed so that the one checked below is the start's own. The handler and
  // the pushed screen that follow are leftovers the start has to clear.
  tilesfree();
  addscreenhandler([](menuword *) {}, 1, 0, 0, 0);
  pushscreen([](menuword *) {}, 1, 0, 0, 0);
  // The left button already held when the front end starts.
  script.move(200, 100);
  script.press();
  menustart();
  ASSERT_NE(menubackbuffer, nullptr);
  EXPECT_EQ(menubackbuffer->width, 640);
  EXPECT_EQ(menubackbuffer->height, 480);
  EXPECT_EQ(tilestate.created, 1);
  EXPECT_EQ(tilestate.columns, 20);
  EXPECT_NE(buttonshapes, nullptr);
  EXPECT_EQ(pointer.loaded, 1);
  EXPECT_EQ(screenshotnumber, 1);
  EXPECT_EQ(currentmenu->screenhandlers[0], nullptr);
  EXPECT_EQ(currentscreen(nullptr), 0);
  // The mouse state is the pointer's: no release or move that never happened.
  mouseevents();
  menuevent *e = nullptr;
  // The press came before the start, which took it as the present state of the button, so there is
  // no change to report. The release afterwards is a change and gives exactly one event.
  EXPECT_EQ(getmenuevent(&e), 0);
  script.release();
  mouseevents();
  ASSERT_EQ(getmenuevent(&e), 1);
  EXPECT_EQ(e->code, menureleased);
  EXPECT_EQ(getmenuevent(&e), 0);
  // A screen shows and presents into the back buffer.
  FEcontrol *list = allocwidgets(1, defaultmemtype);
  scriptbox(&list[0], 10, 10, 40, 20, menuscript::record, 0xffffffffu);
  menushowcontrols(list, 1);
  menupresent();
  EXPECT_EQ(pixel16(menubackbuffer, 20, 20), 0xFFFFu);
  menuclosecontrols();
  menuend();
  EXPECT_EQ(menubackbuffer, nullptr);
  EXPECT_EQ(tilestate.created, 0);
  EXPECT_EQ(buttonshapes, nullptr);
  EXPECT_EQ(pointer.loaded, 0);
  EXPECT_EQ(countblocks("tiles"), 0);
  // These globals outlive the front end, so they are set back by hand for the tests that run after
  // this one.
  pointer = pointerstate{pointernone, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  pointerclips = {};
  pointercliptop = 0;
  screenshotfolder = {};
  screenshotnumber = 0;
  std::filesystem::remove_all(folder);
  datafolders[df_required].installed = kept;
}
