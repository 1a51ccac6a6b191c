// The match pointer on the software path: its place scaled from the menus'
// frame, when it counts as visible, the window under it saved and restored,
// its background window, and its drawing by the display manager without
// trails over a sprite.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gamemain.h"
#include "frontend/dispman.h"
#include "frontend/frontend.h"
#include "frontend/ingame.h"
#include "frontend/pointer.h"
#include "graphics.h"
#include "panelbench.h"
#include "shape.h"

namespace {

// The display size the pointer scales to, put back afterwards.
struct displaysize {
  int32_t w = displaywidth.load(), h = displayheight.load();
  displaysize(int32_t width, int32_t height) {
    displaywidth.store(width);
    displayheight.store(height);
  }
  ~displaysize() {
    displaywidth.store(w);
    displayheight.store(h);
  }
};

// A 4 x 3 pointer: an arrow of 9s with a shadow pixel and clear corners.
window *pointershape() { return benchsprite(4, 3, {9, 9, 9, 255, 9, 9, 254, 255, 9, 255, 255, 255}); }

}  // namespace

TEST(MatchPointer, PlaceIsScaledToTheDisplayLessTheHotSpot) {
  panelbench b;
  struct row {
    int32_t width, height, x, y, wantx, wanty;
  } rows[] = {{800, 600, 320, 240, 400 - 3, 300 - 2}, {640, 480, 320, 240, 317, 238}, {1024, 768, 100, 50, 157, 78}};
  window *shape = pointershape();
  setcursorshape(shape->base);
  setcursorhotspot(3, 2);
  cursoron();
  gmpointer.mode = gmpointer.engaged = 1;
  for (const row &r : rows) {
    displaysize d(r.width, r.height);
    gmpointer.x = r.x;
    gmpointer.y = r.y;
    updatecursor();
    EXPECT_EQ(matchcursor.x, r.wantx) << r.width;
    EXPECT_EQ(matchcursor.y, r.wanty) << r.width;
    EXPECT_EQ(matchcursor.visible, 1);
  }
  // Invisible without the enabled flag, without a shape, or when the menus say so.
  cursoroff();
  updatecursor();
  EXPECT_EQ(matchcursor.visible, 0);
  EXPECT_EQ(matchcursor.wasvisible, 1);
  cursoron();
  gmpointer.mode = gmpointer.engaged = 0;
  updatecursor();
  EXPECT_EQ(matchcursor.visible, 0);
  gmpointer.mode = gmpointer.engaged = 1;
  freecursor();
  updatecursor();
  EXPECT_EQ(matchcursor.visible, 0);
  int32_t w = 0, h = 0;
  EXPECT_FALSE(cursorshapesize(&w, &h));
  freecursorback();
  removewindow(shape);
}

TEST(MatchPointer, BackgroundWindowHasThePointersSize) {
  panelbench b;
  window *shape = pointershape();
  setcursorshape(shape->base);
  int32_t w = 0, h = 0;
  ASSERT_TRUE(cursorshapesize(&w, &h));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 3);
  ASSERT_NE(cursorwindow, nullptr);
  EXPECT_EQ(cursorwindow->width, 4);
  EXPECT_EQ(cursorwindow->height, 3);
  window *first = cursorwindow;
  setcursorshape(shape->base);  // the same size keeps the window
  EXPECT_EQ(cursorwindow, first);
  freecursorback();
  EXPECT_EQ(cursorwindow, nullptr);
  freecursor();
  removewindow(shape);
}

TEST(MatchPointer, SaveAndRestoreLeaveTheViewUnchanged) {
  panelbench b;
  displaysize d(640, 480);
  window *shape = pointershape();
  setcursorshape(shape->base);
  cursoron();
  gmpointer.mode = gmpointer.engaged = 1;
  gmpointer.x = 50;
  gmpointer.y = 40;
  updatecursor();
  setcurrentwindow(b.view);
  cursorsave();
  drawcursor(0, 0);
  EXPECT_EQ(windowpixel(b.view, 50, 40), 9);
  EXPECT_EQ(windowpixel(b.view, 53, 40), viewpixel(53, 40));
  EXPECT_EQ(windowpixel(b.view, 52, 41), viewpixel(52, 41));  // the shadow pixel keeps the identity shadow
  gmpointer.x = 200;
  updatecursor();
  cursorrestore();
  for (int32_t y = 38; y < 46; y++)
    for (int32_t x = 48; x < 56; x++) EXPECT_EQ(windowpixel(b.view, x, y), viewpixel(x, y)) << x << "," << y;
  freecursor();
  freecursorback();
  removewindow(shape);
}

TEST(MatchPointer, DrawnOverSpritesWithoutTrails) {
  panelbench b;
  displaysize d(640, 480);
  window *sprite = benchsprite(40, 20, {5});
  dmanqueue(100, 100, sprite->base, 0x58);
  window *shape = pointershape();
  setcursorshape(shape->base);
  cursoron();
  gmpointer.mode = gmpointer.engaged = 1;
  gmpointer.x = 110;
  gmpointer.y = 105;
  b.frame();
  EXPECT_EQ(b.pixel(110, 105), 9);
  EXPECT_EQ(b.pixel(113, 105), 5);
  gmpointer.x = 300;
  b.frame();
  EXPECT_EQ(b.pixel(110, 105), 5);
  EXPECT_EQ(b.pixel(300, 105), 9);
  // Off the view's rectangle the pointer is clipped away.
  dmansetsize(b.main, 200, 200);
  gmpointer.x = 250;
  gmpointer.y = 250;
  b.frame();
  EXPECT_EQ(b.pixel(250, 250), dman.border);
  dmanunqueue(sprite->base);
  freecursor();
  freecursorback();
  removewindow(shape);
  removewindow(sprite);
}
