// The display manager: sprites over the main view composed from span lists
// (opaque ones copied when they change, special pixels blended every frame),
// the row runs of a sprite, the half-height view, the mode and size rules and
// the limits of the queue.
#include "frontend/dispman.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics.h"
#include "palette.h"
#include "present/scene.h"
#include "vecmath.h"
#include "panelbench.h"
#include "shape.h"

namespace {

// A shadow table that is easy to tell from the pixel below.
void markshadow() {
  for (int32_t i = 0; i < 256; i++) dman.shadow[size_t(i)] = uint8_t(216 + i % 30);
}

}  // namespace

TEST(DisplayManager, OpaqueSpriteIsCopiedOnceAndAgainOnlyAfterRemove) {
  panelbench b;
  window *s = benchsprite(8, 4, {5});
  ASSERT_EQ(dmanqueue(10, 10, s->base, 0x58), 1);
  b.frame();
  EXPECT_EQ(b.pixel(10, 10), 5);
  EXPECT_EQ(b.pixel(17, 13), 5);
  EXPECT_EQ(b.pixel(18, 13), viewpixel(18, 13));
  EXPECT_EQ(b.spans(10), "0:0+10 1:10+8 0:18+622");
  // A new picture shows only once it is marked.
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 8; x++) windowpixel(s, x, y) = 6;
  b.frame();
  EXPECT_EQ(b.pixel(12, 11), 5);
  dmanremove(s->base);
  b.frame();
  EXPECT_EQ(b.pixel(12, 11), 6);
  // The main view is copied every frame around it.
  windowpixel(b.view, 30, 11) = 3;
  b.frame();
  EXPECT_EQ(b.pixel(30, 11), 3);
  dmanunqueue(s->base);
  removewindow(s);
}

TEST(DisplayManager, TranslucentSpriteIsComposedEveryFrame) {
  panelbench b;
  dmansettranslucent(246, 0x8000, 255, 0, 0);
  window *s = benchsprite(4, 2, {246});
  ASSERT_EQ(dmanqueue(20, 30, s->base, 0x58), 1);
  b.frame();
  const uint8_t under = viewpixel(21, 30);
  EXPECT_EQ(b.pixel(21, 30), dman.translucent[0][under]);
  EXPECT_EQ(b.spans(30), "0:0+20 1:20+4c80 0:24+616");
  // The blend follows the view below it.
  windowpixel(b.view, 21, 30) = 100;
  b.frame();
  EXPECT_EQ(b.pixel(21, 30), dman.translucent[0][100]);
  // The table blends half way to red, to the nearest colour.
  const uint32_t below = benchcolour(100);
  const uint32_t r = (255 + ((below >> 16) & 0xFF) + 1) / 2, g = (((below >> 8) & 0xFF) + 1) / 2,
                 bl = ((below & 0xFF) + 1) / 2;
  EXPECT_EQ(dman.translucent[0][100], inversetable[inverseindex(r, g, bl)]);
  dmanunqueue(s->base);
  removewindow(s);
}

TEST(DisplayManager, TheFourOverlayKindsBlendByTheirRules) {
  panelbench b;
  markshadow();
  dmansettranslucent(247, 0xC000, 0, 0, 255);
  struct row {
    std::vector<uint8_t> pixels;
    const char *span;
    std::vector<int32_t> expect;  // -1 the pixel below, -2 its shadow, -3 its blend, else the index
  };
  const std::vector<row> rows = {
      {{7, 255, 255, 7}, "1:40+4c10", {7, -1, -1, 7}},            // transparent only
      {{254, 7, 7, 254}, "1:40+4c20", {-2, 7, 7, -2}},            // shadow only
      {{254, 255, 7, 7}, "1:40+4c70", {-2, -1, 7, 7}},            // both
      {{247, 255, 254, 7}, "1:40+4cf0", {-3, -1, -2, 7}},         // translucent
  };
  std::vector<uint8_t> pixels;
  for (const row &r : rows) pixels.insert(pixels.end(), r.pixels.begin(), r.pixels.end());
  window *s = benchsprite(4, int32_t(rows.size()), pixels);
  ASSERT_EQ(dmanqueue(40, 50, s->base, 0x58), 1);
  b.frame();
  for (size_t k = 0; k < rows.size(); k++) {
    const int32_t y = 50 + int32_t(k);
    SCOPED_TRACE(y);
    EXPECT_EQ(b.spans(y), std::string("0:0+40 ") + rows[k].span + " 0:44+596");
    for (int32_t i = 0; i < 4; i++) {
      const uint8_t under = viewpixel(40 + i, y);
      int32_t want = rows[k].expect[size_t(i)];
      if (want == -1) want = under;
      if (want == -2) want = dman.shadow[under];
      if (want == -3) want = dman.translucent[1][under];
      EXPECT_EQ(b.pixel(40 + i, y), want) << i;
    }
  }
  dmanunqueue(s->base);
  removewindow(s);
}

TEST(DisplayManager, RowRunsSkipClearEndsAndEmptyRows) {
  panelbench b;
  // Row 0 has clear ends, row 1 is all clear, row 2 opaque.
  window *s = benchsprite(6, 3, {255, 9, 9, 9, 255, 255, 255, 255, 255, 255, 255, 255, 8, 8, 8, 8, 8, 8});
  ASSERT_EQ(dmanqueue(100, 60, s->base, 0x58), 1);
  EXPECT_EQ(dman.rows[0].x, 1);
  EXPECT_EQ(dman.rows[0].width, 3);
  EXPECT_EQ(dman.rows[0].kind, 0);
  EXPECT_EQ(dman.rows[1].width, 0);
  EXPECT_EQ(dman.rows[2].width, 6);
  b.frame();
  EXPECT_EQ(b.spans(60), "0:0+101 1:101+3 0:104+536");
  EXPECT_EQ(b.spans(61), "0:0+640");
  EXPECT_EQ(b.pixel(100, 60), viewpixel(100, 60));
  EXPECT_EQ(b.pixel(101, 60), 9);
  // A solid sprite (flags 0) keeps every row whole.
  window *t = benchsprite(6, 2, {255});
  ASSERT_EQ(dmanqueue(200, 80, t->base, 0), 1);
  EXPECT_EQ(dman.rows[3].width, 6);
  EXPECT_EQ(dman.rows[3].kind, 0);
  dmanunqueue(t->base);
  dmanunqueue(s->base);
  removewindow(t);
  removewindow(s);
}

TEST(DisplayManager, UnqueueClosesTheGapAndRebuildsAtOnce) {
  panelbench b;
  window *a = benchsprite(4, 3, {1}), *m = benchsprite(4, 5, {2}), *c = benchsprite(4, 2, {3});
  dmanqueue(0, 0, a->base, 0x58);
  dmanqueue(10, 0, m->base, 0x58);
  dmanqueue(20, 0, c->base, 0x58);
  b.frame();
  dmanunqueue(m->base);
  EXPECT_EQ(dman.spritecount, 2);
  EXPECT_EQ(dman.sprites[1].shape, c->base);
  EXPECT_EQ(dman.sprites[1].firstrow, 3);
  EXPECT_EQ(dman.rowcount, 5);
  EXPECT_EQ(dman.dirty, 0);
  EXPECT_EQ(b.spans(1), "1:0+4 0:4+16 2:20+4 0:24+616");
  b.frame();
  EXPECT_EQ(b.pixel(21, 1), 3);
  EXPECT_EQ(b.pixel(11, 1), viewpixel(11, 1));
  // Neither call knows a shape that is not queued.
  dmanunqueue(m->base);
  dmanremove(m->base);
  EXPECT_EQ(dman.spritecount, 2);
  dmanunqueue(a->base);
  dmanunqueue(c->base);
  for (window *w : {a, m, c}) removewindow(w);
}

TEST(DisplayManager, SeventeenthSpriteIsRefused) {
  panelbench b;
  std::vector<window *> made;
  for (int32_t i = 0; i < dmanmaxsprites; i++) {
    made.push_back(benchsprite(4, 4, {uint8_t(i)}));
    EXPECT_EQ(dmanqueue(i * 8, 0, made.back()->base, 0x58), 1);
  }
  window *extra = benchsprite(4, 4, {99});
  EXPECT_EQ(dmanqueue(200, 0, extra->base, 0x58), 0);
  EXPECT_EQ(dman.spritecount, dmanmaxsprites);
  b.frame();
  EXPECT_EQ(b.pixel(200, 0), viewpixel(200, 0));
  EXPECT_EQ(b.pixel(8 * 15, 0), 15);
  for (window *w : made) dmanunqueue(w->base);
  for (window *w : made) removewindow(w);
  removewindow(extra);
}

TEST(DisplayManager, HalfHeightViewLeavesOddRowsToTheBorderUnlessDoubled) {
  panelbench b;
  dmanhalfheight(b.main);
  EXPECT_EQ(b.main->height, 240);
  dmanhalfheight(b.main);  // once only
  EXPECT_EQ(b.main->height, 240);
  const window *s = benchsprite(4, 4, {7});  // a sprite makes the span path run
  dmanqueue(600, 470, s->base, 0x58);
  b.frame();
  const uint8_t border = dman.border;
  EXPECT_EQ(border, inversetable[inverseindex(0x11, 0x11, 0x11)]);
  EXPECT_EQ(b.pixel(5, 0), viewpixel(5, 0));
  EXPECT_EQ(b.pixel(5, 1), border);
  EXPECT_EQ(b.pixel(5, 2), viewpixel(5, 1));
  EXPECT_EQ(b.pixel(5, 3), border);
  EXPECT_EQ(b.spans(1), "");
  dmanmarkitem(b.main);
  b.frame();
  EXPECT_EQ(b.pixel(5, 1), viewpixel(5, 0));
  EXPECT_EQ(b.pixel(5, 2), viewpixel(5, 1));
  EXPECT_EQ(b.pixel(5, 3), viewpixel(5, 1));
  dmanunqueue(s->base);
  removewindow(const_cast<window *>(s));
}

TEST(DisplayManager, ModeSizeAndPositionRules) {
  {
    panelbench b;
    EXPECT_FLOAT_EQ(dman.aspect, 1.0f);
    b.frame();
    const auto palettebefore = palette;
    palette[3] = 0xFF123456u;
    dman.dirty = 0;
    dman.borderclear = 0;
    dmansetmode(640, 480);
    EXPECT_EQ(palette[3], 0xFF123456u);
    EXPECT_EQ(dman.dirty, 0);
    EXPECT_EQ(dman.borderclear, 0);
    palette = palettebefore;
    dmansetmode(640, 400);
    EXPECT_FLOAT_EQ(dman.aspect, 4.0f * 400 / (3.0f * 640));
    EXPECT_EQ(dman.dirty, 1);
    // Widths are multiples of 4 and never past the window's own size.
    dmansetsize(b.main, 203, 100);
    EXPECT_EQ(b.main->viewwidth, 200);
    EXPECT_EQ(b.view->width, 200);
    EXPECT_EQ(b.view->rows[99], shapeheadersize + 99 * 200);
    dmansetsize(b.main, 2000, 2000);
    EXPECT_EQ(b.main->width, 640);
    EXPECT_EQ(b.main->height, 480);
    dmansetpos(b.main, 8, 6);
    EXPECT_EQ(b.main->x, 8);
    EXPECT_EQ(shapeposx(b.view->base), 8);
  }
  {
    panelbench b(640, 480, 1);
    dmansetpos(b.main, 10, 20);
    dmansetsize(b.main, 100, 100);
    EXPECT_EQ(b.main->x, 0);
    EXPECT_EQ(b.main->y, 0);
    EXPECT_EQ(b.main->width, 640);
    EXPECT_EQ(b.main->height, 480);
    EXPECT_EQ(dmanmainflags(), int32_t(dmanused));
  }
}

TEST(DisplayManager, MainViewAloneIsDrawnWhole) {
  panelbench b;
  dmansetsize(b.main, 320, 240);
  dmansetpos(b.main, 160, 120);
  b.paintview();
  b.frame();
  EXPECT_EQ(b.pixel(160, 120), viewpixel(0, 0));
  EXPECT_EQ(b.pixel(479, 359), viewpixel(319, 239));
  EXPECT_EQ(b.pixel(0, 0), dman.border);
  EXPECT_EQ(b.pixel(639, 479), dman.border);
  EXPECT_EQ(b.pixel(159, 200), dman.border);
  EXPECT_EQ(b.pixel(480, 200), dman.border);
}

TEST(DisplayManager, SixteenBitPathBlitsSpritesOntoTheView) {
  panelbench b(640, 480, 1);
  auto at = [](window *w, int32_t x, int32_t y) {
    uint16_t v;
    memcpy(&v, static_cast<uint8_t *>(w->base) + w->rows[y] + 2 * x, 2);
    return v;
  };
  const uint16_t before = at(b.view, 12, 11);
  window *s = benchsprite(8, 4, {5, 255});  // one opaque pixel, the rest clear
  ASSERT_EQ(dmanqueue(10, 10, s->base, 0x58), 1);
  EXPECT_EQ(dman.sprites[0].kinds, dmanclear);
  b.frame();
  EXPECT_NE(at(b.view, 10, 10), viewpixel(10, 10) | (viewpixel(10, 10) + 1) << 8);
  EXPECT_EQ(at(b.view, 12, 11), before);  // clear pixels keep the view
  EXPECT_EQ(at(b.screen(), 10, 10), at(b.view, 10, 10));
  EXPECT_EQ(at(b.screen(), 300, 200), at(b.view, 300, 200));
  dmanunqueue(s->base);
  removewindow(s);
}

TEST(DisplayManager, SixteenBitTranslucentPixelsBlendTheirSlot) {
  panelbench b(640, 480, 1);
  auto at = [](window *w, int32_t x, int32_t y) {
    uint16_t v;
    memcpy(&v, static_cast<uint8_t *>(w->base) + w->rows[y] + 2 * x, 2);
    return v;
  };
  // A white view under a sprite of one translucent, one shadow and one clear pixel.
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 8; x++) memset(static_cast<uint8_t *>(b.view->base) + b.view->rows[10 + y] + 2 * (10 + x), 0xFF, 2);
  dmansettranslucent(247, 0x8000, 255, 0, 0);
  window *s = benchsprite(3, 1, {247, 254, 255});
  ASSERT_EQ(dmanqueue(10, 10, s->base, 0x58), 1);
  EXPECT_NE(dman.sprites[0].kinds & dmantranslucent, 0);
  b.frame();
  const uint16_t blended = at(b.view, 10, 10);
  EXPECT_EQ(blended >> 11, 31);                 // red stays full
  EXPECT_NEAR((blended >> 5) & 63, 31, 1);      // green and blue halve
  EXPECT_NEAR(blended & 31, 15, 1);
  EXPECT_EQ(at(b.view, 11, 10), (0xFFFF >> 1) & 0x7BEF);
  EXPECT_EQ(at(b.view, 12, 10), 0xFFFF);
  EXPECT_EQ(at(b.screen(), 10, 10), blended);
  dmanunqueue(s->base);
  removewindow(s);
}

TEST(DisplayManager, SpritesPartlyOffTheScreenShowTheirOwnRows) {
  panelbench b;
  // Row r of the sprite holds index 10 + r.
  std::vector<uint8_t> pixels;
  for (int32_t r = 0; r < 6; r++)
    for (int32_t x = 0; x < 4; x++) pixels.push_back(uint8_t(10 + r));
  window *s = benchsprite(4, 6, pixels);
  ASSERT_EQ(dmanqueue(-2, -3, s->base, 0x58), 1);
  b.frame();
  EXPECT_EQ(b.pixel(0, 0), 13);
  EXPECT_EQ(b.pixel(1, 2), 15);
  EXPECT_EQ(b.pixel(2, 0), viewpixel(2, 0));
  EXPECT_EQ(b.pixel(0, 3), viewpixel(0, 3));
  EXPECT_EQ(b.spans(0), "1:0+2 0:2+638");
  dmanunqueue(s->base);
  ASSERT_EQ(dmanqueue(637, 477, s->base, 0x58), 1);
  b.frame();
  EXPECT_EQ(b.pixel(639, 477), 10);
  EXPECT_EQ(b.pixel(637, 479), 12);
  EXPECT_EQ(b.spans(479), "0:0+637 1:637+3");
  dmanunqueue(s->base);
  removewindow(s);
}

TEST(DisplayManager, ClearPixelsOverTheBorderShowTheBorder) {
  panelbench b;
  dmansetsize(b.main, 320, 240);
  b.paintview();
  // Half over the view, half over the border: clear pixels keep what is below.
  window *s = benchsprite(4, 1, {9, 255, 255, 9});
  ASSERT_EQ(dmanqueue(318, 100, s->base, 0x58), 1);
  b.frame();
  EXPECT_EQ(b.spans(100), "0:0+318 1:318+2c10 1:320+2k10");
  EXPECT_EQ(b.pixel(318, 100), 9);
  EXPECT_EQ(b.pixel(319, 100), viewpixel(319, 100));
  EXPECT_EQ(b.pixel(320, 100), dman.border);
  EXPECT_EQ(b.pixel(321, 100), 9);
  dmanunqueue(s->base);
  removewindow(s);
}

TEST(DisplayManager, HalfHeightAndDoubleLinesSwitchBack) {
  panelbench b;
  const window *s = benchsprite(4, 4, {7});  // the span path
  dmanqueue(600, 470, s->base, 0x58);
  dmanhalfheight(b.main);
  dmanmarkitem(b.main);
  b.frame();
  EXPECT_EQ(b.pixel(5, 3), viewpixel(5, 1));
  dmanunmarkitem(b.main);
  EXPECT_EQ(dmanmainflags(), int32_t(dmanused | dmanhalf));
  b.frame();
  EXPECT_EQ(b.pixel(5, 3), dman.border);
  dmanfullheight(b.main);
  EXPECT_EQ(b.main->height, 480);
  EXPECT_EQ(dmanmainflags(), int32_t(dmanused));
  dmanfullheight(b.main);  // not half height: nothing
  EXPECT_EQ(b.main->height, 480);
  b.paintview();
  b.frame();
  EXPECT_EQ(b.pixel(5, 3), viewpixel(5, 3));
  EXPECT_EQ(b.pixel(5, 400), viewpixel(5, 400));
  dmanunqueue(s->base);
  removewindow(const_cast<window *>(s));
}

TEST(DisplayManager, AMovedSpriteLeavesItsPlaceToTheViewAndTheBorder) {
  panelbench b;
  dmansetsize(b.main, 320, 240);
  b.paintview();
  window *s = benchsprite(8, 4, {5});
  ASSERT_EQ(dmanqueue(10, 10, s->base, 0x58), 1);
  b.frame();
  EXPECT_EQ(b.pixel(10, 10), 5);
  dmanmovesprite(s->base, 400, 300);  // over the border now
  dmanmovesprite(nullptr, 0, 0);      // not queued: nothing
  b.frame();
  EXPECT_EQ(b.pixel(10, 10), viewpixel(10, 10));
  EXPECT_EQ(b.pixel(400, 300), 5);
  EXPECT_EQ(b.spans(300), "1:400+8");
  dmanmovesprite(s->base, 500, 300);
  b.frame();
  EXPECT_EQ(b.pixel(400, 300), dman.border);
  EXPECT_EQ(b.pixel(500, 300), 5);
  dmanunqueue(s->base);
  removewindow(s);
}

TEST(DisplayManager, ALayersChangedSpansFillWithTheBorder) {
  panelbench b;
  window *s = benchsprite(8, 4, {5});
  window *t = benchsprite(8, 4, {6});
  dmanqueue(10, 10, s->base, 0x58);
  dmanqueue(40, 10, t->base, 0x58);
  dmanbuildspans();  // every span changed until composed
  dmanfilllayer(1);
  EXPECT_EQ(b.pixel(10, 10), dman.border);
  EXPECT_EQ(b.pixel(17, 13), dman.border);
  EXPECT_NE(b.pixel(40, 10), dman.border);  // the other sprite's spans stay
  b.frame();
  dmanfilllayer(1);  // composed: nothing changed is left to fill
  EXPECT_EQ(b.pixel(10, 10), 5);
  dmanremove(s->base);
  dmanfilllayer(1);
  EXPECT_EQ(b.pixel(10, 10), dman.border);
  EXPECT_EQ(b.pixel(40, 10), 6);
  dmanunqueue(s->base);
  dmanunqueue(t->base);
  removewindow(s);
  removewindow(t);
}

TEST(DisplayManager, TheStereoSeparationStepsByHalvesWithinItsBounds) {
  panelbench b;
  EXPECT_FLOAT_EQ(dman.separation, 12.0f);
  EXPECT_FLOAT_EQ(dman.stereoshift, 45.0f);
  for (int32_t i = 0; i < 10; i++) dmanstereowider();
  EXPECT_FLOAT_EQ(dman.separation, 15.5f);  // stops once above 15
  EXPECT_FLOAT_EQ(dman.stereoshift, 15.5f * 3.75f);
  for (int32_t i = 0; i < 40; i++) dmanstereonarrower();
  EXPECT_FLOAT_EQ(dman.separation, 0.0f);  // stops below 0.5
  EXPECT_FLOAT_EQ(dman.stereoshift, 0.0f);
  dmanstereowider();
  EXPECT_FLOAT_EQ(dman.stereoshift, 0.5f * 3.75f);
}

TEST(DisplayManager, SelectingAnItemSetsItsProjection) {
  panelbench b;
  const float fov = currentfov;
  const int32_t split = stereosplit;
  currentfov = 0.5f;
  dmansetsize(b.main, 320, 240);
  dmanselectitem(b.main);
  EXPECT_EQ(currentwindow.base, b.view->base);
  EXPECT_FLOAT_EQ(viewprojection.aspect, dman.aspect);
  EXPECT_FLOAT_EQ(viewprojection.centrexf, 160.5f);
  EXPECT_FLOAT_EQ(viewprojection.centreyf, 120.5f);
  EXPECT_NEAR(viewprojection.scale, 160.0f / std::tan(0.5f), 0.01f);
  // The first eye of the stereo split mode looks from the right of the centre.
  stereosplit = 1;
  stereoeye = 0;
  dmanselectitem(b.main);
  EXPECT_FLOAT_EQ(viewprojection.centrexf, 160.5f + 45.0f);
  stereoeye = 1;
  dmanselectitem(b.main);
  EXPECT_FLOAT_EQ(viewprojection.centrexf, 160.5f);
  dmanhalfheight(b.main);
  dmanselectitem(b.main);
  EXPECT_FLOAT_EQ(viewprojection.aspect, dman.aspect * 0.5f);
  stereosplit = split;
  stereoeye = 0;
  currentfov = fov;
}

TEST(DisplayManager, SixteenBitSlotBlendOverEveryPixelValue) {
  // Every 5-6-5 value once in a 256 x 256 block of the view, under a sprite of
  // one slot with runs of shadow and of clear; slots from no alpha to full,
  // with channels at both ends.
  struct slotcase {
    int32_t index, alpha;
    uint8_t r, g, b;
  };
  const slotcase cases[] = {{249, 0x5000, 0x30, 0xC0, 0xF0},
                            {246, 0xFF00, 0xFF, 0xFF, 0xFF},
                            {253, 0x0000, 0xFF, 0x00, 0x80},
                            {250, 0x8000, 0x01, 0x02, 0x03}};
  for (const slotcase &c : cases) {
    SCOPED_TRACE(c.index);
    panelbench b(640, 480, 1);
    auto at = [](window *w, int32_t x, int32_t y) -> uint8_t * {
      return static_cast<uint8_t *>(w->base) + w->rows[y] + 2 * x;
    };
    for (int32_t y = 0; y < 256; y++)
      for (int32_t x = 0; x < 256; x++) {
        const uint16_t v = uint16_t(y * 256 + x);
        memcpy(at(b.view, x, y), &v, 2);
      }
    dmansettranslucent(c.index, c.alpha, c.r, c.g, c.b);
    std::vector<uint8_t> pixels(256 * 256, uint8_t(c.index));
    // Runs of every length from 1 to 29 between the breaks, so that both the
    // eight-at-a-time blend and the single pixels after it are reached.
    for (int32_t y = 0; y < 256; y += 16)
      for (int32_t x = 200; x < 230; x++) pixels[size_t(y * 256 + x)] = x < 215 ? 254 : 255;
    for (int32_t y = 1; y < 256; y += 16)
      for (int32_t x = 0, len = 1; x < 256; x += len + 1, len = len % 29 + 1) pixels[size_t(y * 256 + x)] = 255;
    window *s = benchsprite(256, 256, pixels);
    ASSERT_EQ(dmanqueue(0, 0, s->base, 0x58), 1);
    b.frame();
    const uint32_t a = uint32_t(c.alpha >> 8), r = c.r, g = c.g, bl = c.b;
    int32_t wrong = 0;
    for (int32_t y = 0; y < 256; y++)
      for (int32_t x = 0; x < 256; x++) {
        const uint16_t d = uint16_t(y * 256 + x), kind = pixels[size_t(y * 256 + x)];
        uint16_t want = d;
        if (kind == 254) {
          want = uint16_t((d >> 1) & 0x7BEF);
        } else if (kind == c.index) {
          const uint32_t dr = (d >> 11) << 3, dg = ((d >> 5) & 63) << 2, db = (d & 31) << 3;
          const uint32_t orr = (r * a + dr * (255 - a)) / 255, og = (g * a + dg * (255 - a)) / 255,
                         ob = (bl * a + db * (255 - a)) / 255;
          want = uint16_t(((orr >> 3) << 11) | ((og >> 2) << 5) | (ob >> 3));
        }
        uint16_t got;
        memcpy(&got, at(b.view, x, y), 2);
        if (got != want && wrong++ < 5) ADD_FAILURE() << x << "," << y << " " << got << " != " << want;
      }
    EXPECT_EQ(wrong, 0);
    dmanunqueue(s->base);
    removewindow(s);
  }
}

TEST(DisplayManager, EveryPixelOfTheViewLandsInPlaceAroundSprites) {
  // The view's spans are copied in blocks where they follow each other: the
  // whole screen at once, and a view narrower than the screen, off its
  // corner, whose rows do not follow each other in the target.  A new view
  // picture each frame must reach every pixel, the sprites and the border
  // staying as they are.
  struct layout {
    int32_t x, y, width, height;
  };
  for (const layout &l : {layout{0, 0, 640, 480}, layout{160, 120, 320, 240}, layout{4, 0, 636, 480}}) {
    SCOPED_TRACE(l.x);
    panelbench b;
    dmansetsize(b.main, l.width, l.height);
    dmansetpos(b.main, l.x, l.y);
    window *s = benchsprite(20, 10, {5});
    window *e = benchsprite(8, 3, {6});
    ASSERT_EQ(dmanqueue(600, 130, s->base, 0x58), 1);  // past the narrow view's right edge
    ASSERT_EQ(dmanqueue(0, 200, e->base, 0x58), 1);    // a row's first pixels
    for (int32_t frame = 0; frame < 2; frame++) {
      for (int32_t y = 0; y < l.height; y++)
        for (int32_t x = 0; x < l.width; x++) windowpixel(b.view, x, y) = uint8_t((x * 3 + y * 5 + frame * 7) % 216);
      b.frame();
      int32_t wrong = 0;
      for (int32_t y = 0; y < 480; y++)
        for (int32_t x = 0; x < 640; x++) {
          uint8_t want = dman.border;
          if (x >= 600 && x < 620 && y >= 130 && y < 140)
            want = 5;
          else if (x < 8 && y >= 200 && y < 203)
            want = 6;
          else if (x >= l.x && x < l.x + l.width && y >= l.y && y < l.y + l.height)
            want = uint8_t(((x - l.x) * 3 + (y - l.y) * 5 + frame * 7) % 216);
          if (b.pixel(x, y) != want && wrong++ < 5)
            ADD_FAILURE() << "frame " << frame << " at " << x << "," << y << ": " << int(b.pixel(x, y)) << " != " << int(want);
        }
      EXPECT_EQ(wrong, 0);
    }
    dmanunqueue(e->base);
    dmanunqueue(s->base);
    removewindow(e);
    removewindow(s);
  }
}

TEST(DisplayManager, RowsLikeTheRowAboveComposeAsAPainterWould) {
  // Sprites whose rows repeat for a while and then change: their runs (clear
  // ends), their kinds (shadow, then translucent rows), sprites starting and
  // ending inside each other and the view, one partly above the top, one
  // past the right and bottom edges.  Every pixel must be what painting the
  // view and then each sprite in turn gives.
  struct layout {
    int32_t x, y, width, height;
  };
  for (const layout &l : {layout{0, 0, 640, 480}, layout{40, 20, 320, 240}}) {
    SCOPED_TRACE(l.x);
    panelbench b;
    markshadow();
    dmansettranslucent(247, 0xC000, 0, 0, 255);
    dmansetsize(b.main, l.width, l.height);
    dmansetpos(b.main, l.x, l.y);
    struct placed {
      int32_t x, y, width, height;
      window *w;
    };
    std::vector<uint8_t> a(30 * 40, 9), s(20 * 30, 12), c(40 * 10, 14), d(10 * 50, 15);
    for (int32_t r = 15; r < 40; r++)
      for (int32_t i = 0; i < (r < 30 ? 3 : 5); i++) a[size_t(r * 30 + i)] = 255;  // clear ends, two widths
    for (int32_t r = 10; r < 30; r++)
      for (int32_t i = 4; i < 16; i += 3) s[size_t(r * 20 + i)] = r < 20 ? 254 : 247;
    for (int32_t r = 0; r < 30; r++) s[size_t(r * 20 + 1)] = 255;  // clear pixels inside every row
    std::vector<placed> sprites = {{50, -10, 30, 40, benchsprite(30, 40, a)},
                                   {60, 5, 20, 30, benchsprite(20, 30, s)},
                                   {600, 470, 40, 10, benchsprite(40, 10, c)},
                                   {70, 12, 10, 50, benchsprite(10, 50, d)}};
    sprites[2].x = 610;
    for (const placed &p : sprites) ASSERT_EQ(dmanqueue(p.x, p.y, p.w->base, 0x58), 1);
    for (int32_t frame = 0; frame < 2; frame++) {
      if (frame == 1) {  // rebuilt with the sprites elsewhere: B now starts where A's clear ends widen
        sprites[1].y = 30 - 10 - 10;
        sprites[3].y = 20;
        dmanmovesprite(sprites[1].w->base, sprites[1].x, sprites[1].y);
        dmanmovesprite(sprites[3].w->base, sprites[3].x, sprites[3].y);
      }
      b.frame();
      int32_t wrong = 0;
      for (int32_t y = 0; y < 480; y++)
        for (int32_t x = 0; x < 640; x++) {
          uint8_t want = dman.border;
          if (x >= l.x && x < l.x + l.width && y >= l.y && y < l.y + l.height) want = windowpixel(b.view, x - l.x, y - l.y);
          for (const placed &p : sprites) {
            if (x < p.x || x >= p.x + p.width || y < p.y || y >= p.y + p.height) continue;
            const uint8_t v = windowpixel(p.w, x - p.x, y - p.y);
            if (v == 254)
              want = dman.shadow[want];
            else if (v >= 246 && v < 254)
              want = dman.translucent[size_t(v - 246)][want];
            else if (v != 255)
              want = v;
          }
          if (b.pixel(x, y) != want && wrong++ < 5)
            ADD_FAILURE() << "frame " << frame << " at " << x << "," << y << ": " << int(b.pixel(x, y)) << " != " << int(want);
        }
      EXPECT_EQ(wrong, 0);
    }
    for (const placed &p : sprites) {
      dmanunqueue(p.w->base);
      removewindow(p.w);
    }
  }
}
