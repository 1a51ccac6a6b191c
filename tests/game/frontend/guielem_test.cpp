// GUI elements: the four walks (layers, hit order, extents, freeing), the
// kinds' drawing, hit tests and boxes, number formatting, array resizing
// and the animation controls.
#include "frontend/guielem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "createw.h"
#include "ffnwriter.h"
#include "frontend/animreg.h"
#include "frontend/controls.h"
#include "frontend/fonts.h"
#include "frontend/video.h"
#include "frontfixture.h"
#include "madwriter.h"
#include "mem.h"
#include "pixel.h"
#include "shape.h"
#include "timer.h"
#include "vecmath.h"

namespace {

// Records the calls of its elements, by the element's x.
std::vector<std::string> calls;
// No element made here has an x of -1, so with this value every hit routine answers 0 and a walk
// runs to its end.
int32_t hitx = -1;

// The tests that use these operations only draw, hit-test and free their elements, so the third
// entry can stay null.
const GUIops recordops = {
    [](const int32_t *, GUIelement *e) { calls.push_back("draw " + std::to_string(e->x)); },
    [](const int32_t *, GUIelement *e) -> int32_t {
      calls.push_back("hit " + std::to_string(e->x));
      return e->x == hitx ? 1 : 0;
    },
    nullptr,
    [](int32_t, GUIelement *e) { calls.push_back("free " + std::to_string(e->x)); },
};

// The x doubles as the element's name in the log, so elements whose calls are compared need
// different ones.
void recorded(GUIelement *e, int32_t layers, int32_t hit, int32_t x) {
  initelement(e, layers, hit, 0, x, 0);
  e->ops = &recordops;
}

// The log and hitx are globals that outlive a test. Each test makes this fixture first, so that no
// calls or answers are carried over from the test before.
struct elementsfixture {
  frontfixture front{200, 120, 16, 0};
  elementsfixture() {
    calls.clear();
    hitx = -1;
  }
};

// Makes a picture of one 16-bit value, its rows packed without padding: 31 by 4 takes 248 bytes
// after the header. The block comes from the default memory class and the caller must purge it.
void *shape16(int32_t width, int32_t height, uint16_t value) {
  const int32_t bytes = shapeheadersize + width * height * 2;
  auto *s = static_cast<uint8_t *>(reservememadr("shape", bytes, defaultmemtype));
  memset(s, 0, bytes);
  setshapetype(s, SHAPE_565);
  setshapesize(s, width, height);
  for (int32_t i = 0; i < width * height; i++) store16(shapepixels(s) + 2 * i, value);
  return s;
}

// The box starts inside out, its minimum at 1000 and its maximum at 0, so that the first element
// counted sets all four edges. A result of 1000, 1000, 0, 0 therefore means that nothing was
// counted.
std::vector<int16_t> extent(int32_t x, int32_t y, GUIelement *e, int32_t count) {
  int16_t box[4] = {1000, 1000, 0, 0};
  extentelements(x, y, e, count, box);
  return {box[0], box[1], box[2], box[3]};
}

}  // namespace

TEST(GuiWalks, MaskZeroDrawsOnlyTheEveryLayerElements) {
  elementsfixture f;
  GUIelement children[2]{};
  // Layer 32 is the one drawn whatever the mask. This child shows up with mask 0, while its
  // sibling on layer 2 needs mask 2.
  recorded(&children[0], 32, 0, 10);
  recorded(&children[1], 2, 0, 11);
  GUIelement e[5]{};
  recorded(&e[0], 1, 0, 1);
  recorded(&e[1], 32, 0, 2);
  setelementchildren(&e[1], children, 2);
  recorded(&e[2], 0, 1, 3);
  // Bit 32 is enough: neither mask used below contains 4, yet this element is drawn both times.
  recorded(&e[3], 4 | 32, 0, 4);
  recorded(&e[4], 2, 0, 5);
  setelementchildren(&e[4], children, 2);  // not drawn with mask 0: nor are its children
  drawelements(0, 0, e, 5, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"draw 2", "draw 10", "draw 4"}));
  calls.clear();
  // Both parents point at the same two children, so with mask 2 the pair is drawn twice, each time
  // straight after its parent. Elements 1 and 3 stay out: layer 1 is not in the mask, and layer 0
  // matches none.
  drawelements(0, 0, e, 5, 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"draw 2", "draw 10", "draw 11", "draw 4", "draw 5", "draw 10", "draw 11"}));
}

TEST(GuiWalks, HitsGoFromTheLastElementAndChildrenFirst) {
  elementsfixture f;
  GUIelement children[2]{};
  recorded(&children[0], 1, 1, 20);
  recorded(&children[1], 1, 0, 21);  // not hit-testable
  GUIelement e[3]{};
  recorded(&e[0], 1, 1, 1);
  recorded(&e[1], 0, 1, 2);  // no layer, still hit-tested
  setelementchildren(&e[1], children, 2);
  recorded(&e[2], 1, 0, 3);
  EXPECT_EQ(hitelements(0, 0, e, 3, 5, 5), 0);
  // Element 3 and child 21 are passed over without a call because they are not hit-testable. Child
  // 20 is still asked before its parent 2, and 1, the first in the array, comes last.
  EXPECT_EQ(calls, (std::vector<std::string>{"hit 20", "hit 2", "hit 1"}));
  calls.clear();
  hitx = 2;
  EXPECT_EQ(hitelements(0, 0, e, 3, 5, 5), 1);
  // The walk stops at the first element that answers, so element 1 is not asked.
  EXPECT_EQ(calls, (std::vector<std::string>{"hit 20", "hit 2"}));
  calls.clear();
  hitx = 20;  // the child answers before its parent is asked
  EXPECT_EQ(hitelements(0, 0, e, 3, 5, 5), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"hit 20"}));
  // A null array is accepted even with a count of 3, and an array with a count of 0 is not
  // searched.
  EXPECT_EQ(hitelements(0, 0, nullptr, 3, 5, 5), 0);
  EXPECT_EQ(hitelements(0, 0, e, 0, 5, 5), 0);
}

TEST(GuiWalks, OverlappingRectanglesAndInvisibleHitAreas) {
  elementsfixture f;
  GUIelement e[2]{};
  initrect(&e[0], 1, 1, 0, 10, 10, 20, 20, 0xFFFFFFFF, 0);
  initrect(&e[1], 0, 1, 0, 25, 25, 10, 10, 0xFFFFFFFF, 0);  // an invisible hit area
  EXPECT_EQ(hitelements(0, 0, e, 2, 10, 10), 1);
  // The first rectangle ends at 29, so only the second, which has no layer, can answer at (30,
  // 30).
  EXPECT_EQ(hitelements(0, 0, e, 2, 30, 30), 1);
  EXPECT_EQ(hitelements(0, 0, e, 2, 35, 35), 0);  // right and bottom edges are outside
  EXPECT_EQ(hitelements(0, 0, e, 2, 9, 15), 0);
  EXPECT_EQ(hitelements(5, 5, e, 2, 34, 34), 1);  // the origin moves them
  e[1].flags &= ~guihittest;
  // (32, 32) lies in the second rectangle alone. With its hit flag cleared nothing is left to
  // answer there.
  EXPECT_EQ(hitelements(0, 0, e, 2, 32, 32), 0);
}

TEST(GuiWalks, ExtentsCoverEveryElementAndItsChildren) {
  elementsfixture f;
  GUIelement children[1]{};
  initrect(&children[0], 0, 0, 0, 50, 60, 5, 5, 0, 0);
  GUIelement e[3]{};
  initrect(&e[0], 0, 0, 0, 10, 20, 30, 40, 0, 0);
  // Were it counted, its y of 5 would pull the top of the box up from 20.
  initrect(&e[1], 1, 0, 0, 100, 5, 0, 50, 0, 0);  // no width: not counted
  initrect(&e[2], 1, 0, 8, 20, 30, 4, 10, 0, 0);   // bottom-aligned
  // The child is placed from its parent's given point, not from the aligned corner. The parent
  // spans y 20 to 30, but the child's bottom is 30 + 60 + 5 = 95, and its right edge is 20 + 50 +
  // 5 = 75.
  setelementchildren(&e[2], children, 1);
  EXPECT_EQ(extent(0, 0, e, 3), (std::vector<int16_t>{10, 20, 75, 95}));
  EXPECT_EQ(extent(100, 100, e, 0), (std::vector<int16_t>{1000, 1000, 0, 0}));
}

TEST(GuiWalks, FreeingGoesChildrenFirstAndReleasesTheBlock) {
  elementsfixture f;
  const int32_t before = getclassfreemem(defaultmemtype);
  GUIelement *children = allocelements(2, defaultmemtype);
  recorded(&children[0], 1, 0, 10);
  recorded(&children[1], 1, 0, 11);
  EXPECT_NE(children[0].flags & guiowner, 0u);  // constructors keep the owner bit
  GUIelement *e = allocelements(2, defaultmemtype);
  recorded(&e[0], 1, 0, 1);
  setelementchildren(&e[0], children, 2);
  recorded(&e[1], 1, 0, 2);
  freeelements(e, 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"free 10", "free 11", "free 1", "free 2"}));
  // The free memory is back at its starting value only if both blocks, parents and children, were
  // released.
  EXPECT_EQ(getclassfreemem(defaultmemtype), before);
  // An array the kit did not allocate is marked but not released.
  GUIelement local[2]{};
  recorded(&local[0], 1, 0, 1);
  recorded(&local[1], 1, 0, 2);
  // The owner bit is what lets the walk release a block. These elements live on the stack, so it
  // must not be set.
  local[0].flags &= ~guiowner;
  local[1].flags &= ~guiowner;
  freeelements(local, 2);
  EXPECT_NE(local[0].flags & guireleased, 0u);
  EXPECT_NE(local[1].flags & guireleased, 0u);
}

TEST(GuiKinds, RectanglesWithWideBordersAreFilled) {
  elementsfixture f;
  GUIelement e[2]{};
  initrect(&e[0], 1, 0, 0, 10, 10, 6, 6, 0xFFFFFFFF, 3);  // 2 x 3 is not less than 6
  initrect(&e[1], 1, 0, 0, 30, 10, 8, 8, 0xFFFFFFFF, 2);  // a frame
  drawelements(0, 0, e, 2, 1);
  for (int32_t y = 10; y < 16; y++)
    for (int32_t x = 10; x < 16; x++) EXPECT_EQ(pixel16(f.front.w, x, y), 0xFFFFu) << x << "," << y;
  for (int32_t y = 10; y < 18; y++)
    for (int32_t x = 30; x < 38; x++) {
      // The border of 2 leaves a clear middle of 4 by 4 pixels, x 32 to 35 and y 12 to 15.
      const bool frame = x < 32 || x >= 36 || y < 12 || y >= 16;
      EXPECT_EQ(pixel16(f.front.w, x, y), frame ? 0xFFFFu : 0u) << x << "," << y;
    }
  EXPECT_EQ(pixel16(f.front.w, 16, 10), 0u);
}

TEST(GuiKinds, ShapesAlignByTheirSize) {
  elementsfixture f;
  void *shape = shape16(31, 4, 0x1234);
  struct aligned {
    int32_t alignment, x, y;
  };
  // The odd width shows the rounding: centring moves the picture left by 31 / 2 = 15, to 85, and
  // right alignment by the full 31, to 69. With both bits set, 3, centring wins. Vertically 4
  // moves it up by half its height and 8 by all of it, and 5 combines two centrings.
  const aligned cases[] = {{0, 100, 50}, {2, 69, 50}, {1, 85, 50}, {3, 85, 50}, {4, 100, 48}, {8, 100, 46}, {5, 85, 48}};
  for (const aligned &c : cases) {
    GUIelement e{};
    initshape(&e, 1, 1, c.alignment, 100, 50, shape, 255, 0);
    EXPECT_EQ(extent(0, 0, &e, 1), (std::vector<int16_t>{int16_t(c.x), int16_t(c.y), int16_t(c.x + 31), int16_t(c.y + 4)}))
        << c.alignment;
  }
  GUIelement e{};
  initshape(&e, 1, 1, 2, 100, 50, shape, 255, 0);
  drawelements(0, 0, &e, 1, 1);
  // Right-aligned at 100, the picture covers x 69 to 99. The pixels on either side must stay
  // clear, and the hit test below uses the same edges.
  EXPECT_EQ(pixel16(f.front.w, 68, 50), 0u);
  EXPECT_EQ(pixel16(f.front.w, 69, 50), 0x1234u);
  EXPECT_EQ(pixel16(f.front.w, 99, 53), 0x1234u);
  EXPECT_EQ(pixel16(f.front.w, 100, 50), 0u);
  EXPECT_EQ(hitelements(0, 0, &e, 1, 69, 50), 1);
  EXPECT_EQ(hitelements(0, 0, &e, 1, 100, 50), 0);
  purgememadr(shape);
}

TEST(GuiKinds, PixelAccurateHitsLookAtThePicture) {
  elementsfixture f;
  void *shape = shape16(4, 4, 0x0F0F);
  store16(shapepixels(shape) + 2 * (1 * 4 + 2), 0);  // pixel (2, 1) is clear
  GUIelement box{}, exact{};
  initshape(&box, 1, 1, 0, 10, 10, shape, 255, 1);
  // A hit argument of 2 instead of 1 asks for the test by pixel; the two elements are otherwise
  // the same.
  initshape(&exact, 1, 2, 0, 10, 10, shape, 255, 1);
  EXPECT_EQ(exact.flags & (guipixelhit | guidrawtrans | guidrawopacity), guipixelhit | guidrawtrans);
  // The point (12, 11) is picture pixel (2, 1), the clear one: the box test accepts it, the exact
  // test does not.
  EXPECT_EQ(hitelements(0, 0, &box, 1, 12, 11), 1);
  EXPECT_EQ(hitelements(0, 0, &exact, 1, 12, 11), 0);
  EXPECT_EQ(hitelements(0, 0, &exact, 1, 13, 11), 1);
  // A window's own picture, through its rows.
  window *w = createwindowadr(4, 4, 16, defaultmemtype);
  fillwindowpixels(w, 0x0101);
  // Clears column 0 of row 3, addressed through the window's own offset tables. With the element
  // at (20, 20), that is the screen point (20, 23).
  store16(static_cast<uint8_t *>(w->base) + w->rows[3] + w->columns[0], 0);
  GUIelement win{};
  initwindowshape(&win, 1, 2, 0, 20, 20, w, 255, 0);
  EXPECT_EQ(win.flags & (guiwindowsource | guiownswindow), guiwindowsource | guiownswindow);
  EXPECT_EQ(hitelements(0, 0, &win, 1, 20, 23), 0);
  EXPECT_EQ(hitelements(0, 0, &win, 1, 21, 23), 1);
  // Taken while the window still exists, so that its release shows as a rise in free memory.
  const int32_t before = getclassfreemem(defaultmemtype);
  freeelements(&win, 1);  // the element owns its window
  EXPECT_GT(getclassfreemem(defaultmemtype), before);
  purgememadr(shape);
}

TEST(GuiKinds, NumbersFormatByTheirDecimals) {
  elementsfixture f;
  ASSERT_EQ(fontinit(), 0);
  ASSERT_EQ(fontadd(memoryblock(buildffn(ffncells({32, 45, 46, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57}, 1, 5, 7))), 0), 0);
  struct shown {
    int32_t value, decimals;
    const char *text;
  };
  // Values with too few digits are padded with zeros up to the point: 5 with two decimals gives
  // 0.05 and 7 with three gives 0.007. Without decimals there is no point at all.
  const shown cases[] = {{1234, 2, "12.34"}, {5, 2, "0.05"}, {1234, 0, "1234"}, {1234, 1, "123.4"},
                         {1234, 3, "1.234"}, {0, 0, "0"},    {7, 3, "0.007"}};
  for (const shown &c : cases) {
    GUIelement e{};
    initnumber(&e, 1, 0, 0, 10, 10, c.value, c.decimals, 255, 0xFFFFFFFF, nullptr, 1);
    drawelements(0, 0, &e, 1, 1);
    EXPECT_STREQ(e.num.buffer, c.text) << c.value << " " << c.decimals;
    const std::vector<int16_t> box = extent(0, 0, &e, 1);
    // Each character, the point included, advances 6 pixels in this font, so 12.34 measures 5 x 6
    // = 30.
    EXPECT_EQ(box[2] - box[0], int32_t(strlen(c.text)) * 6) << c.text;
    freeelements(&e, 1);
  }
  // A changed value is formatted again; the buffer is released with the element.
  const int32_t before = getclassfreemem(defaultmemtype);
  GUIelement e{};
  initnumber(&e, 1, 0, 0, 10, 10, 3, 0, 255, 0xFFFFFFFF, nullptr, 1);
  EXPECT_EQ(countblocks("GUInumber"), 1);
  // The value is written straight into the field, with no call to announce it. The next drawing
  // has to notice that the text in the buffer is out of date.
  e.num.value = 42;
  drawelements(0, 0, &e, 1, 1);
  EXPECT_STREQ(e.num.buffer, "42");
  freeelements(&e, 1);
  EXPECT_EQ(countblocks("GUInumber"), 0);
  EXPECT_EQ(getclassfreemem(defaultmemtype), before);
}

TEST(GuiKinds, TextsChooseTheirFontOnceAndAreHitByCells) {
  elementsfixture f;
  ASSERT_EQ(fontinit(), 0);
  std::vector<uint16_t> codes;
  for (uint16_t c = 32; c < 91; c++) codes.push_back(c);
  ASSERT_EQ(fontadd(memoryblock(buildffn(ffncells(codes, 1, 5, 7))), 0), 0);
  ASSERT_EQ(fontadd(memoryblock(buildffn(ffncells(codes, 1, 9, 11))), 4), 0);
  GUIelement e[3]{};
  // Three letters take 18 pixels in font 0 and 30 in font 4. Centred on 100, the 18 pixels run
  // from 91 to 109.
  inittext(&e[0], 1, 1, 1, 100, 20, "ABC", 255, 0xFFFFFFFF, 25, 0);
  inittext(&e[1], 1, 1, 0, 10, 60, "", 255, 0xFFFFFFFF, 0, 0);
  inittext(&e[2], 1, 1, 0, 10, 80, "AB", 255, 0xFFFFFFFF, 0, 0);
  // The widest font narrower than 25 pixels: font 0 (18), not font 4 (30).
  EXPECT_EQ(extent(0, 0, e, 1), (std::vector<int16_t>{91, 20, 109, 29}));
  EXPECT_EQ(e[0].txt.font, 0);
  // An empty text leaves the box untouched.
  EXPECT_EQ(extent(0, 0, &e[1], 1), (std::vector<int16_t>{1000, 1000, 0, 0}));
  drawelements(0, 0, &e[2], 1, 1);
  EXPECT_EQ(e[2].txt.font, 4);  // no fit width: the font current when first used
  // Element 0 is drawn first, with font 0, and must not disturb the choice already kept in element
  // 2.
  drawelements(0, 0, e, 3, 1);
  EXPECT_EQ(e[2].txt.font, 4);
  int32_t lit = 0;
  for (int32_t y = 20; y < 29; y++)
    for (int32_t x = 91; x < 109; x++) lit += pixel16(f.front.w, x, y) != 0;
  EXPECT_GT(lit, 0);
  // Hit cells of 16 pixels in screen coordinates, whatever the origin.
  e[0].hitbox[0] = 5;
  e[0].hitbox[1] = 1;
  e[0].hitbox[2] = 2;
  e[0].hitbox[3] = 1;
  // The cells cover x 80 to 111 and y 16 to 31: column 5 and row 1, two cells wide and one high.
  // An origin of 300 would move any other element away from this point.
  EXPECT_EQ(hitelements(300, 300, e, 1, 80, 16), 1);
  EXPECT_EQ(hitelements(0, 0, e, 1, 111, 31), 1);
  EXPECT_EQ(hitelements(0, 0, e, 1, 112, 31), 0);
  EXPECT_EQ(hitelements(0, 0, e, 1, 80, 32), 0);
}

TEST(GuiKinds, PolygonsTakeAtMostNineteenPoints) {
  elementsfixture f;
  screenpointint points[20];
  for (int32_t i = 0; i < 20; i++) points[i] = {i, i * i % 7};
  GUIelement e{};
  initrect(&e, 1, 1, 0, 3, 4, 5, 6, 0x12345678, 0);
  // A refused polygon must leave the element as it was, so the whole element is compared byte by
  // byte with this copy.
  const GUIelement kept = e;
  EXPECT_EQ(initpolygon(&e, 1, 1, 0, 0, 0xFFFFFFFF, 20, points, 0), 1);
  EXPECT_EQ(memcmp(&e, &kept, sizeof e), 0);
  screenpointint triangle[3] = {{0, 0}, {20, 0}, {0, 20}};
  ASSERT_EQ(initpolygon(&e, 1, 1, 50, 40, 0xFFFFFFFF, 3, triangle, 0), 0);
  EXPECT_EQ(extent(0, 0, &e, 1), (std::vector<int16_t>{50, 40, 70, 60}));
  drawelements(0, 0, &e, 1, 1);
  EXPECT_NE(pixel16(f.front.w, 52, 42), 0u);
  // (68, 58) is inside the bounding box but beyond the slanted side: its offsets 18 + 18 exceed
  // 20. Drawing and hit test must both follow the outline, not the box.
  EXPECT_EQ(pixel16(f.front.w, 68, 58), 0u);
  EXPECT_EQ(hitelements(0, 0, &e, 1, 52, 42), 1);
  EXPECT_EQ(hitelements(0, 0, &e, 1, 68, 58), 0);
}

TEST(GuiArrays, ResizingKeepsTheCopiesAndClearsTheRest) {
  elementsfixture f;
  GUIelement *old = allocelements(3, defaultmemtype);
  for (int32_t i = 0; i < 3; i++) initrect(&old[i], 1, 1, 0, 10 * i, 0, 5, 5, 0xFF000000u + i, 0);
  GUIelement copies[3]{};
  // Resizing gives up the old block, so the values to compare with are copied out first.
  memcpy(copies, old, sizeof copies);
  // Three elements from index 0 go to index 1 of a new array of five. That leaves index 0 and
  // index 4 to be cleared.
  GUIelement *a = resizeelements(old, 3, defaultmemtype, 5, 0, 1, 3);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a[0].flags & guiowner, 0u);
  EXPECT_EQ(a[0].flags & ~guiowner, 0u);
  for (int32_t i = 0; i < 3; i++) {
    EXPECT_EQ(a[1 + i].x, copies[i].x);
    EXPECT_EQ(a[1 + i].rct.colour, copies[i].rct.colour);
    // The first old element carried the owner bit and now stands at index 1. The bit must not
    // travel with it, as only the first element of a block may hold it.
    EXPECT_EQ(a[1 + i].flags & guiowner, 0u);
  }
  const GUIelement zero{};
  EXPECT_EQ(memcmp(&a[4], &zero, sizeof zero), 0);
  // A copy that would run past either array copies nothing; negatives are 0.
  GUIelement *b = resizeelements(a, 5, defaultmemtype, 2, -4, -1, 3);
  ASSERT_NE(b, nullptr);
  // The offsets -4 and -1 count as 0, but three elements do not fit into an array of two. The new
  // array therefore comes back clear except for its owner bit.
  EXPECT_EQ(b[0].flags, guiowner);
  EXPECT_EQ(b[1].tag, 0u);
  GUIelement *c = resizeelements(b, 2, defaultmemtype, 2, 0, 0, -5);
  ASSERT_NE(c, nullptr);
  // An array the kit did not allocate is left alone.
  GUIelement local[2] = {};
  EXPECT_EQ(resizeelements(local, 2, defaultmemtype, 4, 0, 0, 2), nullptr);
  EXPECT_NE(local[0].tag, guitagfree);
  freeelements(c, 2);
  // Prepending: the source elements, then the old ones.
  GUIelement *tail = allocelements(1, defaultmemtype);
  initrect(tail, 1, 1, 0, 77, 0, 1, 1, 0, 0);
  GUIelement head[1]{};
  initrect(head, 1, 1, 0, 66, 0, 1, 1, 0, 0);
  GUIelement *joined = prependelements(head, 1, tail, 1, defaultmemtype);
  EXPECT_EQ(joined[0].x, 66);
  EXPECT_EQ(joined[1].x, 77);
  EXPECT_NE(joined[0].flags & guiowner, 0u);
  clearelements(joined, 2);
  // Clearing spares the owner bit; without it, the call below could not release the block.
  EXPECT_EQ(joined[0].flags, guiowner);
  EXPECT_EQ(joined[1].x, 0);
  freeelements(joined, 2);
}

TEST(GuiAnimations, ControlsAndStepping) {
  elementsfixture f;
  void *frames[3] = {shape16(2, 2, 1), shape16(3, 3, 2), shape16(4, 4, 3)};
  // Static, so that the end routine, a lambda without captures, can reach them. The count is set
  // to 0 again below because statics keep their values if the test is run more than once.
  static int32_t ends = 0;
  static void *endcontrol = nullptr;
  ends = 0;
  FEcontrol control{};
  GUIelement e{};
  initanim(&e, 1, 1, 0, 10, 10, 3, frames, 2, [](GUIelement *, void *c) { ends++; endcontrol = c; }, &control, 4,
           255, 0);
  EXPECT_EQ(numRegisteredAnims, 1);
  EXPECT_EQ(animRegistry[0].anim, &e);
  EXPECT_EQ(animmode(&e), 0u);
  animsetframe(&e, 7);
  EXPECT_EQ(e.anm.frame, 2);
  // As an unsigned number -1 is larger than any frame index, so it is cut to the last frame just
  // as 7 was.
  animsetframe(&e, -1);  // compared unsigned
  EXPECT_EQ(e.anm.frame, 2);
  // The extent follows the current frame: frame 2 is the picture of 4 by 4.
  EXPECT_EQ(extent(0, 0, &e, 1), (std::vector<int16_t>{10, 10, 14, 14}));
  // Backwards without looping: steps down to frame 0 and ends there once.
  animplay(&e, animbackwards);
  uint32_t now = e.anm.laststep;
  std::vector<int32_t> seen;
  for (int32_t i = 0; i < 8; i++) {
    now += 2;
    animstep(&e, &control, now);
    seen.push_back(e.anm.frame);
  }
  // From frame 2 the steps reach 0 in two calls. The other six change nothing and do not call the
  // end routine again.
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(endcontrol, &control);
  EXPECT_EQ(animmode(&e) & animrunning, 0u);
  // Looping forwards wraps.
  animloop(&e, 0);
  // Steps are timed from laststep, so the test's clock starts there and moves on by 2, the ticks
  // set for a frame.
  now = e.anm.laststep;
  seen.clear();
  for (int32_t i = 0; i < 4; i++) {
    now += 2;
    animstep(&e, &control, now);
    seen.push_back(e.anm.frame);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0, 1}));
  // Repeating keeps its pause in the tag and starts again after it.
  animrepeat(&e, 30);
  EXPECT_EQ(e.tag, 30u);
  EXPECT_EQ(animmode(&e), uint32_t(animrunning | animrepeating));
  animsetframe(&e, 2);
  now = e.anm.laststep + 2;
  animstep(&e, &control, now);  // at its end: stops
  EXPECT_EQ(ends, 2);
  // The pause of 30 is counted from the step that stopped it: at 29 it still waits, at 30 it runs
  // again from frame 0.
  animstep(&e, &control, now + 29);
  EXPECT_EQ(animmode(&e) & animrunning, 0u);
  animstep(&e, &control, now + 30);
  EXPECT_EQ(animmode(&e) & animrunning, uint32_t(animrunning));
  EXPECT_EQ(e.anm.frame, 0);
  // Random order never repeats the frame it stands on.
  animrandom(&e);
  now = e.anm.laststep;
  for (int32_t i = 0; i < 20; i++) {
    const int32_t before = e.anm.frame;
    animstep(&e, &control, now += 2);
    EXPECT_NE(e.anm.frame, before);
    EXPECT_LT(e.anm.frame, 3);
  }
  animstop(&e);
  EXPECT_EQ(animmode(&e), 0u);
  freeelements(&e, 1);
  // Freeing also takes the animation out of the registry, which held a pointer to this local
  // element.
  EXPECT_EQ(numRegisteredAnims, 0);
  for (void *s : frames) purgememadr(s);
}

TEST(GuiKinds, VideoBoxesIgnoreTheOrigin) {
  elementsfixture f;
  madfile m;
  m.width = 32;
  m.height = 16;
  m.frames = {madflatkey(32, 16, 20), madcopyall(32, 16, 0, 0, 1)};
  videonode *node = videoopen(memoryblock(buildmad(m)), "v", 41, 30, 1, 0, 0, nullptr, 0);
  ASSERT_NE(node, nullptr);
  GUIelement e{};
  initvideo(&e, 1, 1, node);
  // The film of 32 by 16 is shown at double size. The asked x of 41 becomes 40 in the box below,
  // which ends at 40 + 64 = 104 and does not move with the origin of 100.
  EXPECT_EQ(e.vid.width, 64);
  EXPECT_EQ(e.vid.height, 32);
  EXPECT_EQ(extent(100, 100, &e, 1), (std::vector<int16_t>{40, 30, 104, 62}));
  EXPECT_EQ(hitelements(100, 100, &e, 1, 40, 30), 1);
  EXPECT_EQ(hitelements(100, 100, &e, 1, 104, 30), 0);
  drawelements(0, 0, &e, 1, 1);  // starts the video and shows its frame
  EXPECT_NE(node->flags & videoplaying, 0u);
  EXPECT_NE(pixel16(f.front.w, 41, 31), 0u);
  freeelements(&e, 1);
  // Freeing the element closes its video as well: the node leaves the list and the element's
  // pointer is cleared, so node must not be used from here on.
  EXPECT_EQ(e.vid.node, nullptr);
  EXPECT_EQ(videolist(), nullptr);
}
