// The mouse: clamping to the limits, the system cursor, the click callback on
// button-down messages, the snapshot, setmousexy from any thread.
#include "mouse.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "graphics.h"
#include "plat/headless.h"
#include "plat/ui.h"
#include "startup.h"
#include "winscript.h"

namespace {

std::vector<int32_t> clicks;
void recordclick(int32_t buttons) { clicks.push_back(buttons); }

// Leaves the client area's corner at screen (x, y), so a test's expected cursor position is the
// mouse position plus these two numbers.
plat::window *openat(int x, int y) {
  plat::window *w = openwindow(640, 480);
  placewindow(x, y, 640, 480);
  initmouse();
  return w;
}

}  // namespace

TEST(Mouse, MoveMouseClampsToTheLimitsAndPutsTheCursorThere) {
  ASSERT_NE(openat(100, 100), nullptr);
  int32_t x0, y0, x1, y1;
  getmouselimits(&x0, &y0, &x1, &y1);
  EXPECT_EQ(x1, 640);
  EXPECT_EQ(y1, 480);
  movemouse(-5, 700, 1, 0);
  int32_t b, x, y;
  getmouse(&b, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 480);  // the limits are inclusive
  EXPECT_EQ(b, 1);
  int cx, cy;
  plat::getcursorpos(&cx, &cy);
  // Screen position is the window's corner plus the clamped position: 100 + 0 across, 100 + 480 =
  // 580 down.
  EXPECT_EQ(cx, 100);
  EXPECT_EQ(cy, 580);
  // Parks the cursor away from where the next move would put it, 100 + 10 = 110, so an unwanted
  // move would show.
  plat::setcursorpos(1, 1);
  movemouse(10, 20, 0, 0);  // inside: the cursor is not moved
  plat::getcursorpos(&cx, &cy);
  EXPECT_EQ(cx, 1);
  getmouse(nullptr, &x, nullptr);
  EXPECT_EQ(x, 10);
}

TEST(Mouse, NothingMovesBeforeInitMouse) {
  movemouse(5, 6, 1, 1);
  // Starting at -1 proves that getmouse wrote the zeros itself.
  int32_t b = -1, x = -1, y = -1;
  getmouse(&b, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(b, 0);
}

TEST(Mouse, ButtonDownMessagesClickButtonUpAndMovesDoNot) {
  ASSERT_NE(openat(0, 0), nullptr);
  // The list is shared by the whole process, so it is emptied before the callback is set.
  clicks.clear();
  setmouseclick(recordclick);
  injectstep(mousestep(plat::msg_mousemove, 30, 40, 0));
  injectstep(mousestep(plat::msg_lbuttondown, 31, 41, plat::mk_lbutton));
  injectstep(mousestep(plat::msg_rbuttondown, 32, 42, plat::mk_lbutton | plat::mk_rbutton));
  injectstep(mousestep(plat::msg_mbuttondblclk, 33, 43, plat::mk_mbutton | plat::mk_shift));
  // The release still carries the middle button: the state below reads 4, yet no fourth click is
  // recorded.
  injectstep(mousestep(plat::msg_lbuttonup, 34, 44, plat::mk_mbutton));
  syncwindow();
  // Left counts 1, right 2 and middle 4. The second press comes with left still held, 1 + 2 = 3;
  // the double click counts as a press, and its shift flag is dropped.
  EXPECT_EQ(clicks, (std::vector<int32_t>{1, 3, 4}));
  int32_t b, x, y;
  getmouse(&b, &x, &y);
  EXPECT_EQ(x, 34);
  EXPECT_EQ(y, 44);
  EXPECT_EQ(b, 4);
  // Positions left of and above the client area come as negative 16-bit values.
  injectstep(mousestep(plat::msg_mousemove, -20, -3, 0));
  syncwindow();
  getmouse(nullptr, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST(Mouse, NewLimitsAreAppliedAtOnceAndReadMouseTakesTheSnapshot) {
  ASSERT_NE(openat(0, 0), nullptr);
  movemouse(600, 400, 2, 0);
  EXPECT_EQ(mousesnap.x.load(), 0);  // not read yet
  EXPECT_EQ(readmouse(), 2);
  EXPECT_EQ(mousesnap.x.load(), 600);
  EXPECT_EQ(mousesnap.y.load(), 400);
  // The live position is pulled from (600, 400) to (320, 200) with no further movemouse.
  setmouselimits(10, 10, 320, 200);
  int32_t x, y;
  getmouse(nullptr, &x, &y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 200);
  EXPECT_EQ(mousesnap.x.load(), 600);  // the snapshot waits for readmouse
}

TEST(Mouse, SetMouseXYClampsAndMovesTheCursorFromAnyThread) {
  ASSERT_NE(openat(50, 60), nullptr);
  setmousexy(1000, -3);
  // Unlike movemouse, setmousexy updates the snapshot without a readmouse.
  EXPECT_EQ(mousesnap.x.load(), 640);
  EXPECT_EQ(mousesnap.y.load(), 0);
  int cx, cy;
  plat::getcursorpos(&cx, &cy);
  // 50 + 640 across, 60 + 0 down.
  EXPECT_EQ(cx, 690);
  EXPECT_EQ(cy, 60);
  std::thread([] { setmousexy(5, 6); }).join();
  plat::getcursorpos(&cx, &cy);
  EXPECT_EQ(cx, 55);
  EXPECT_EQ(cy, 66);
  int32_t x;
  getmouse(nullptr, &x, nullptr);
  EXPECT_EQ(x, 5);
}

TEST(Mouse, ShowAndHideMoveTheVisibilityCount) {
  initmouse();
  ASSERT_NE(mouseshowroutine, nullptr);
  mousehideroutine();
  mousehideroutine();
  mouseshowroutine();
  // Two hides and one show from a count of 0: -1 - 1 + 1.
  EXPECT_EQ(mousevisibility(), -1);
  EXPECT_EQ(mousereadroutine, readmouse);
}
