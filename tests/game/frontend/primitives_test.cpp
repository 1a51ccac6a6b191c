// The drawing primitives: translucent rectangles pixel by pixel against a
// one-pixel reference at both 16-bit layouts, clipping, the cases that draw
// nothing, translucent polygons and colour replacement in shapes.
#include "frontend/primitives.h"

#include <gtest/gtest.h>

#include <vector>

#include "createw.h"
#include "frontfixture.h"
#include "graphics.h"
#include "mem.h"
#include "pixel.h"
#include "shape.h"
#include "vecmath.h"

namespace {

// One pixel blended by the rule: each channel (k c + (32 - k) p) / 32.
uint32_t reference(uint32_t p, uint32_t c, uint32_t k, int32_t bpp) {
  const uint32_t masks16[3] = {0xF800, 0x07E0, 0x001F}, masks15[3] = {0x7C00, 0x03E0, 0x001F};
  const uint32_t *masks = bpp == 16 ? masks16 : masks15;
  uint32_t out = 0;
  for (int i = 0; i < 3; i++) {
    const uint32_t m = masks[i];
    int shift = 0;
    while (((m >> shift) & 1) == 0) shift++;
    const uint32_t pc = (p & m) >> shift, cc = (c & m) >> shift;
    out |= ((k * cc + (32 - k) * pc) / 32) << shift;
  }
  return out;
}

uint32_t patternpixel(int32_t x, int32_t y, int32_t bpp) {
  const uint32_t v = static_cast<uint32_t>(x * 2654435761u + y * 40503u) >> 7;
  return bpp == 16 ? v & 0xFFFF : v & 0x7FFF;
}

void fillpattern(window *w, int32_t bpp) {
  for (int32_t y = 0; y < w->height; y++)
    for (int32_t x = 0; x < w->width; x++)
      store16(static_cast<uint8_t *>(w->base) + w->rows[y] + w->columns[x], static_cast<uint16_t>(patternpixel(x, y, bpp)));
}

void *makeshape(uint8_t type, int32_t width, int32_t height, int32_t bytes) {
  auto *s = static_cast<uint8_t *>(reservememadr("shape", shapeheadersize + width * height * bytes, defaultmemtype));
  memset(s, 0, shapeheadersize + width * height * bytes);
  setshapetype(s, type);
  setshapesize(s, width, height);
  return s;
}

}  // namespace

TEST(Primitives, BlendedRectanglesMatchTheOnePixelRule) {
  for (int32_t bpp : {16, 15}) {
    frontfixture f(48, 6, bpp);
    const uint32_t colour = bpp == 16 ? 0xA5F3 : 0x5AB7;
    for (uint32_t k : {1u, 9u, 16u, 31u}) {
      for (int32_t x : {0, 1, 2, 3}) {
        for (int32_t width : {1, 2, 3, 4, 7, 16, 17, 33}) {
          SCOPED_TRACE(testing::Message() << bpp << " bpp, weight " << k << ", x " << x << ", width " << width);
          fillpattern(f.w, bpp);
          ASSERT_EQ(blendrect16(x, 1, width, 3, k << 16 | colour), 0);
          for (int32_t py = 0; py < 6; py++)
            for (int32_t px = 0; px < 48; px++) {
              const uint32_t before = patternpixel(px, py, bpp);
              const bool in = px >= x && px < x + width && py >= 1 && py < 4;
              ASSERT_EQ(pixel16(f.w, px, py), in ? reference(before, colour, k, bpp) : before) << px << "," << py;
            }
        }
      }
    }
  }
}

// Every pixel value under every weight against the one-pixel rule, for a table
// of colours at both layouts: a 256 x 256 window holds each value once, and
// blending the whole window takes the path that treats its rows as one run.
TEST(Primitives, BlendsMatchTheOnePixelRuleForEveryPixelAndWeight) {
  const uint32_t colours[] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0xA5F3, 0x5AB7, 0x8421};
  for (int32_t bpp : {16, 15}) {
    frontfixture f(256, 256, bpp);
    for (uint32_t colour : colours) {
      const uint32_t c = bpp == 16 ? colour : colour & 0x7FFF;
      for (uint32_t k = 1; k < 32; k++) {
        for (int32_t y = 0; y < 256; y++)
          for (int32_t x = 0; x < 256; x++)
            store16(static_cast<uint8_t *>(f.w->base) + f.w->rows[y] + f.w->columns[x], static_cast<uint16_t>(y << 8 | x));
        ASSERT_EQ(blendrect16(0, 0, 256, 256, k << 16 | c), 0);
        for (uint32_t p = 0; p < 65536; p++)
          ASSERT_EQ(pixel16(f.w, static_cast<int32_t>(p & 0xFF), static_cast<int32_t>(p >> 8)), reference(p, c, k, bpp))
              << bpp << " bpp, colour " << std::hex << c << ", weight " << std::dec << k << ", pixel " << std::hex << p;
      }
    }
  }
}

TEST(Primitives, OnlyTheClipBoxIsBlended) {
  frontfixture f(16, 8, 16);
  fillpattern(f.w, 16);
  setclip(4, 2, 10, 6);
  ASSERT_EQ(blendrect16(-3, -3, 40, 40, 16u << 16 | 0xFFFF), 0);
  ASSERT_EQ(blendrect16(12, 0, 4, 4, 16u << 16 | 0xFFFF), 0);  // wholly outside
  for (int32_t y = 0; y < 8; y++)
    for (int32_t x = 0; x < 16; x++) {
      const bool in = x >= 4 && x < 10 && y >= 2 && y < 6;
      const uint32_t before = patternpixel(x, y, 16);
      EXPECT_EQ(pixel16(f.w, x, y), in ? reference(before, 0xFFFF, 16, 16) : before) << x << "," << y;
    }
}

TEST(Primitives, TranslucentRectanglesTakeTheirWeightFromAlpha) {
  frontfixture f(8, 4, 16);
  fillpattern(f.w, 16);
  // Alpha 255 fills.
  ASSERT_EQ(translucentrect(0, 0, 2, 1, 0xFF123456), 0);
  EXPECT_EQ(pixel16(f.w, 0, 0), getcolour(0xFF123456) & 0xFFFF);
  EXPECT_EQ(pixel16(f.w, 1, 0), getcolour(0xFF123456) & 0xFFFF);
  // Alpha 247 is weight 31; alpha 0 draws nothing.
  ASSERT_EQ(translucentrect(0, 1, 1, 1, 0xF7FFFFFF), 0);
  EXPECT_EQ(pixel16(f.w, 0, 1), reference(patternpixel(0, 1, 16), getcolour(0xFFFFFFFF), 31, 16));
  ASSERT_EQ(translucentrect(0, 2, 8, 2, 0x00FFFFFF), 0);
  for (int32_t x = 0; x < 8; x++) EXPECT_EQ(pixel16(f.w, x, 2), patternpixel(x, 2, 16));
  // Alpha 7 gives weight 1; weight 0 is refused.
  ASSERT_EQ(translucentrect(1, 1, 1, 1, 0x07FFFFFF), 0);
  EXPECT_EQ(pixel16(f.w, 1, 1), reference(patternpixel(1, 1, 16), 0xFFFF, 1, 16));
  EXPECT_EQ(blendrect16(0, 0, 8, 4, 0xFFFF), 1);
  EXPECT_EQ(translucentrect(0, 0, 8, 4, 0x06FFFFFF), 1);
}

TEST(Primitives, WindowsThatCannotBlendDrawNothing) {
  frontfixture f(8, 4, 8, 0x21);
  EXPECT_EQ(blendrect16(0, 0, 8, 4, 32u << 16 | 0xFF), 1);
  const uint8_t *pixels = static_cast<const uint8_t *>(f.w->base);
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 8; x++) EXPECT_EQ(pixels[f.w->rows[y] + f.w->columns[x]], 0x21);
  clearcurrentwindow();
  EXPECT_EQ(blendrect16(0, 0, 8, 4, 32u << 16 | 0xFF), 1);
}

TEST(Primitives, TranslucentPolygonsUseATemporaryWindowOverTheirBox) {
  frontfixture f(160, 40, 16, 0);
  displaydepth.store(16);
  const int32_t before = getclassfreemem(defaultmemtype);
  const screenpointint square[4] = {{20, 10}, {120, 10}, {120, 30}, {20, 30}};
  translucentpolygon(0xFFFFFF, 4, square, 255);
  EXPECT_EQ(getclassfreemem(defaultmemtype), before);  // the temporary window is gone
  // Opacity 255 through the translucent draw is nearly, not quite, the colour.
  EXPECT_GE(pixel16(f.w, 20, 10), 0xF000u);
  EXPECT_GE(pixel16(f.w, 119, 29), 0xF000u);
  EXPECT_EQ(pixel16(f.w, 120, 20), 0u);  // the box is 100 wide from the smallest x
  EXPECT_EQ(pixel16(f.w, 19, 20), 0u);
  EXPECT_EQ(pixel16(f.w, 60, 9), 0u);
  // Points beyond the window: the box is cut to it; nothing at all when empty.
  const screenpointint wide[3] = {{-500, -100}, {5000, 20}, {-500, 900}};
  translucentpolygon(0x00FF00, 3, wide, 255);
  EXPECT_NE(pixel16(f.w, 0, 0) & 0x07E0, 0u);
  const screenpointint outside[3] = {{200, 0}, {300, 0}, {250, 30}};
  fillwindowpixels(f.w, 0);
  translucentpolygon(0xFFFFFF, 3, outside, 255);
  for (int32_t y = 0; y < 40; y++)
    for (int32_t x = 0; x < 160; x++) ASSERT_EQ(pixel16(f.w, x, y), 0u);
}

TEST(Primitives, ShapeColoursAreReplacedByDepth) {
  frontfixture f(4, 4, 16);
  struct depth {
    uint8_t type;
    int32_t bytes;
    uint32_t old, replacement;
  };
  const depth cases[] = {{SHAPE_8, 1, 0x17, 0x42}, {SHAPE_565, 2, 0xBEEF, 0x1234}, {SHAPE_32, 4, 0xFF00FF00, 0x80FFFFFF}};
  for (const depth &c : cases) {
    SCOPED_TRACE(int(c.type));
    void *s = makeshape(c.type, 3, 2, c.bytes);
    uint8_t *p = shapepixels(s);
    auto set = [&](int i, uint32_t v) { memcpy(p + i * c.bytes, &v, c.bytes); };
    auto get = [&](int i) {
      uint32_t v = 0;
      memcpy(&v, p + i * c.bytes, c.bytes);
      return v;
    };
    for (int i = 0; i < 6; i++) set(i, i % 2 ? c.old : 7);
    shapereplacecolour(s, c.old, c.replacement, 0);
    for (int i = 0; i < 6; i++) EXPECT_EQ(get(i), i % 2 ? c.replacement : 7u) << i;
    purgememadr(s);
  }
  // With conversion the colours are made pixel values of the window first.
  void *s = makeshape(SHAPE_565, 2, 1, 2);
  store16(shapepixels(s), static_cast<uint16_t>(getcolour(0xFFFF0000)));
  shapereplacecolour(s, 0xFF0000, 0x0000FF, 1);
  EXPECT_EQ(load16(shapepixels(s)), getcolour(0xFF0000FF) & 0xFFFF);
  purgememadr(s);
}
