// The match pointer on the software path: its place scaled from the menus'
// frame, when it counts as visible, the window under it saved and restored,
// its background window, its drawing by the display manager without
// trails over a sprite, and the texture group its shapes load into.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/gamemain.h"
#include "fakedriverhost.h"
#include "filefixture.h"
#include "fshmemory.h"
#include "fshwriter.h"
#include "mem.h"
#include "morveldll.h"
#include "present/params.h"
#include "dtexture.h"
#include "present/scene.h"
#include "present/texgroup.h"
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

// The same arrow as a shape file's shape "arrw", with a palette.
fshshape pointerfileshape() {
  fshshape s;
  s.tag = "arrw";
  s.width = 4;
  s.height = 3;
  s.pixels = {9, 9, 9, 255, 9, 9, 254, 255, 9, 255, 255, 255};
  std::vector<uint32_t> pal(256, 0xFF000000u);
  pal[9] = 0xFFFFFFFFu;
  s.attached.push_back(fshpalette(CLUT_RGB, 256, fshentries(CLUT_RGB, pal)));
  return s;
}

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

// The pointer's shapes go into a texture group of their own, named by where
// they come from ("mcursor" for shapes in memory, "mousecursor" for a file,
// kept to the record's eight letters), made with flags 76 on the 16-bit
// software path and 68 on the others. The record shows what the numbers ask
// for: packed at once (4), into 1-5-5-5 pages that keep the see-through
// (0x40), and, on the 16-bit path alone, kept out of the palette merge (8;
// 16-bit groups without the common palette skip it whatever their flags).
TEST(MatchPointer, ItsTextureGroupIsNamedBySourceAndFlaggedByThePath) {
  struct row {
    const char *path;
    int32_t d3, soft16;
    uint32_t bits;  // the record's bits once the shapes are in
  };
  const row rows[] = {
      {"8-bit", 0, 0, tg_inuse | tg_packpending},
      {"16-bit", 0, 1, tg_inuse | tg_packpending | tg_nomerge},
      {"3D", 1, 0, tg_inuse | tg_pagemade},  // packed by texgroupdone
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.path);
    panelbench b(640, 480, r.soft16);
    tempdrive drive;
    fshfile file;
    file.shapes = {pointerfileshape()};
    writebytes(drive.host("POINTER.FSH"), buildfsh(file));
    std::optional<fakedriverhold> fake;
    if (r.d3 != 0) {
      fake.emplace();
      ASSERT_EQ(MORVEL_opendll("fakedrv"), 1);
      renderabout = MORVEL_about();
    }
    resettexgroups();
    texgroupsinit(r.d3, r.soft16);
    // What the literal flags give under the same path, for comparison.
    const uint32_t flags = r.soft16 != 0 ? 76 : 68;
    void *reference = memoryset({pointerfileshape()});
    const int32_t literal = texgroupcreate("literal", int32_t(flags));
    texgroupadd(reference);
    texgroupdone(reference);
    const texgroup want = texgroups.slots[size_t(literal)];

    void *shapes = memoryset({pointerfileshape()});
    loadcursorobject(shapes);
    ASSERT_GE(matchcursor.group, 0);
    const texgroup &object = texgroups.slots[size_t(matchcursor.group)];
    EXPECT_EQ(std::string(object.name.data(), 8), std::string("mcursor\0", 8));
    EXPECT_EQ(object.flags, r.bits);
    EXPECT_EQ(object.flags, want.flags);
    EXPECT_EQ(object.format, texformat1555);
    EXPECT_EQ(object.format, want.format);
    EXPECT_EQ(object.setcount, 1);
    EXPECT_EQ(object.pagetexture != nullptr, r.d3 != 0);
    const int32_t first = matchcursor.group;

    // The file's group is another, and the named shape becomes the pointer.
    loadcursorfile("C:\\POINTER.FSH", "arrw");
    ASSERT_GE(matchcursor.group, 0);
    EXPECT_NE(matchcursor.group, first);
    const texgroup &loaded = texgroups.slots[size_t(matchcursor.group)];
    EXPECT_EQ(std::string(loaded.name.data(), 8), "mousecur");
    EXPECT_EQ(loaded.flags, r.bits);
    EXPECT_EQ(loaded.format, texformat1555);
    EXPECT_EQ(loaded.setcount, 1);
    EXPECT_EQ(loaded.pagetexture != nullptr, r.d3 != 0);
    ASSERT_NE(matchcursor.file, nullptr);
    EXPECT_EQ(matchcursor.shape, trylocateshape(matchcursor.file, "arrw"));
    int32_t w = 0, h = 0;
    ASSERT_TRUE(cursorshapesize(&w, &h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);

    freecursor();
    freecursorback();
    texgroupsfree();
    if (r.d3 != 0) dtexclose();
    resettexgroups();
    purgememadr(shapes);
    purgememadr(reference);
    renderabout = nullptr;
  }
}
