// The front end's pointer: its sets and their animation, drawing and erasing,
// and the confinement stack.
#include "frontend/pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abortcatch.h"
#include "btnshapewriter.h"
#include "createw.h"
#include "data/gamefile.h"
#include "frontend/menu.h"
#include "frontfixture.h"
#include "installtree.h"
#include "mouse.h"
#include "randnum.h"
#include "shape.h"
#include "timer.h"

namespace {

// A 640 x 480 window, the mouse on, the pointer's file installed; the
// pointer, the mouse, the tick count and the tile grid put back afterwards.
struct pointerfixture {
  frontfixture front{640, 480, 16};
  installtree tree;
  int32_t kept = datafolders[df_required].installed;
  int32_t keptticks = timerticks.load();
  std::array<uint32_t, 6> keptrandom = randomstate;
  pointerfixture() {
    datafolders[df_required].installed = 1;
    tree.archive("REQUIRED", "REQUIRED.VIV", {{"CURSOR.FSH", buildcursorshapes()}});
    initmouse();
    timerticks.store(1000);
    tilesinit(640, 480);
  }
  ~pointerfixture() {
    freepointer();
    pointer = pointerstate{pointernone, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    pointerclips = {};
    pointercliptop = 0;
    tilesfree();
    resetmouse();
    timerticks.store(keptticks);
    randomstate = keptrandom;
    datafolders[df_required].installed = kept;
  }
  static void moveto(int32_t x, int32_t y) { movemouse(x, y, 0, 0); }
  // The rectangles waiting in a tile state, taken out of it.
  static std::vector<std::array<int32_t, 4>> drain(int32_t state) {
    std::vector<std::array<int32_t, 4>> out;
    std::array<int32_t, 4> r{};
    while (nextdirtyrect(&r[0], &r[1], &r[2], &r[3], state) != 0) out.push_back(r);
    return out;
  }
};

}  // namespace

TEST(Pointer, InitLoadsTheFiveSetsAndConfinesToTheScreen) {
  pointerfixture f;
  initpointer();
  const int32_t frames[pointerkinds] = {7, 7, 5, 1, 1};
  for (int32_t k = 0; k < pointerkinds; k++) {
    SCOPED_TRACE(k);
    const pointerset &s = pointersets[static_cast<size_t>(k)];
    EXPECT_EQ(s.info & 0xFF, static_cast<uint32_t>(frames[k] * 2 + 1));
    EXPECT_EQ(pointerticks(s), 10);
    EXPECT_EQ(pointerhotx(s), 0);
    EXPECT_EQ(pointerhoty(s), 0);
    for (int32_t i = 0; i < frames[k]; i++) {
      ASSERT_NE(s.frames[i], nullptr);
      EXPECT_EQ(shapetypebyte(s.frames[i]), bpptotype(32));  // converted
      EXPECT_EQ(shapewidth(s.frames[i]), 8);
    }
  }
  EXPECT_EQ(pointerkind(), 0);
  EXPECT_EQ(pointer.shape, pointersets[0].frames[0]);
  EXPECT_EQ(pointer.shown, 1);
  EXPECT_EQ(pointercliptop, 0);
  const pointerclip &c = pointerclips[0];
  EXPECT_EQ(c.x0, 0);
  EXPECT_EQ(c.y0, 0);
  EXPECT_EQ(c.x1, 636);
  EXPECT_EQ(c.y1, 476);
  pointerfixture::moveto(1000, 1000);
  int32_t b = -1, x = 0, y = 0;
  readpointer();
  getpointer(&b, &x, &y);
  EXPECT_EQ(x, 636);
  EXPECT_EQ(y, 476);
  EXPECT_EQ(b, 0);
  int32_t w = 0, h = 0;
  pointersize(&w, &h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 8);
  freepointer();
  EXPECT_EQ(pointer.loaded, 0);
  EXPECT_EQ(countblocks("CURSOR"), 0);
}

TEST(Pointer, KindZeroAnimatesThenRestsAndKindThreeStandsStill) {
  pointerfixture f;
  initpointer();
  // Seven frames at 10 ticks each, then frame 0 again and a rest.
  for (int32_t frame = 1; frame < 7; frame++) {
    timerticks.store(timerticks.load() + 9);
    drawpointer();
    EXPECT_EQ(pointer.frame, frame - 1);
    timerticks.store(timerticks.load() + 1);
    drawpointer();
    EXPECT_EQ(pointer.frame, frame);
    EXPECT_EQ(pointer.shape, pointersets[0].frames[frame]);
  }
  for (int32_t round = 0; round < 20; round++) {
    timerticks.store(timerticks.load() + 10);
    drawpointer();
    ASSERT_EQ(pointer.frame, 0);
    const int32_t rest = pointer.nextframe - timerticks.load();
    EXPECT_GE(rest, 100);
    EXPECT_LT(rest, 400);
    timerticks.store(pointer.nextframe);
    drawpointer();
    EXPECT_EQ(pointer.frame, 1);
    for (int32_t i = 0; i < 5; i++) {
      timerticks.store(pointer.nextframe);
      drawpointer();
    }
    ASSERT_EQ(pointer.frame, 6);
  }
  // The same kind again does not restart it.
  const int32_t due = pointer.nextframe;
  setpointerkind(0);
  EXPECT_EQ(pointer.frame, 6);
  EXPECT_EQ(pointer.nextframe, due);
  setpointerkind(3);
  void *still = pointer.shape;
  EXPECT_EQ(still, pointersets[3].frames[0]);
  for (int32_t i = 0; i < 50; i++) {
    timerticks.store(timerticks.load() + 37);
    drawpointer();
    EXPECT_EQ(pointer.frame, 0);
    EXPECT_EQ(pointer.shape, still);
  }
  // Kinds outside 0-4 change nothing.
  setpointerkind(7);
  setpointerkind(-1);
  EXPECT_EQ(pointerkind(), 3);
}

TEST(Pointer, DrawingMarksItsCopyAndErasingItsRedraw) {
  pointerfixture f;
  initpointer();
  // The pointer's 8 x 8 picture at (100, 50) lies in the tile at column 3, row 3.
  pointerfixture::moveto(100, 50);
  drawpointer();
  EXPECT_EQ(pointerfixture::drain(2), (std::vector<std::array<int32_t, 4>>{{96, 48, 32, 16}}));
  EXPECT_TRUE(pointerfixture::drain(1).empty());
  pointerfixture::moveto(200, 60);
  erasepointer();
  EXPECT_EQ(pointerfixture::drain(1), (std::vector<std::array<int32_t, 4>>{{96, 48, 32, 16}}));
  EXPECT_EQ(pointer.drawn, 0);
  tilesfill(0);
  // Nothing drawn: nothing to erase.
  erasepointer();
  EXPECT_TRUE(pointerfixture::drain(1).empty());
  // Hidden, it draws nothing.
  hidepointer();
  drawpointer();
  EXPECT_TRUE(pointerfixture::drain(2).empty());
  showpointer();
  drawpointer();  // at (200, 60) it reaches into row 4
  EXPECT_EQ(pointerfixture::drain(2), (std::vector<std::array<int32_t, 4>>{{192, 48, 32, 32}}));
}

TEST(Pointer, TheConfinementStackReturnsThePointerByTheDistanceMovedInside) {
  pointerfixture f;
  // Before the pointer starts, pushes and pops do nothing.
  pushpointerclip(10, 10, 20, 20);
  EXPECT_EQ(pointercliptop, 0);
  poppointerclip();
  initpointer();
  pointerfixture::moveto(300, 200);
  pushpointerclip(100, 100, 50, 40);
  EXPECT_EQ(pointercliptop, 1);
  int32_t x0, y0, x1, y1;
  getmouselimits(&x0, &y0, &x1, &y1);
  EXPECT_EQ(x0, 100);
  EXPECT_EQ(y0, 100);
  EXPECT_EQ(x1, 149);
  EXPECT_EQ(y1, 139);
  EXPECT_EQ(pointerclips[1].savedx, 149);  // clamped into the new rectangle
  EXPECT_EQ(pointerclips[1].savedy, 139);
  pointerfixture::moveto(120, 110);  // 29 left, 29 up inside
  poppointerclip();
  EXPECT_EQ(pointercliptop, 0);
  int32_t b, x, y;
  getmouse(&b, &x, &y);
  EXPECT_EQ(x, 300 - 29);
  EXPECT_EQ(y, 200 - 29);
  getmouselimits(&x0, &y0, &x1, &y1);
  EXPECT_EQ(x1, 636);
  // A pop at the bottom does nothing.
  poppointerclip();
  EXPECT_EQ(pointercliptop, 0);
  // A 21st push replaces the 20th.
  for (int32_t i = 1; i <= 19; i++) pushpointerclip(i, i, 300, 300);
  EXPECT_EQ(pointercliptop, 19);
  pushpointerclip(5, 6, 7, 8);
  EXPECT_EQ(pointercliptop, 19);
  EXPECT_EQ(pointerclips[19].x0, 5);
  EXPECT_EQ(pointerclips[19].y1, 6 + 8 - 1);
  EXPECT_EQ(pointerclips[18].x0, 18);
}

TEST(Pointer, AMissingFrameIsFatal) {
  pointerfixture f;
  f.tree.archive("REQUIRED", "REQUIRED.VIV", {{"CURSOR.FSH", buildcursorshapes({"LB03"})}});
  fatalerror e = expectfatal([] { initpointer(); });
  EXPECT_EQ(e.message.find("locateshape - 'LB03' SHAPE NOT FOUND IN '"), 0u);
}
