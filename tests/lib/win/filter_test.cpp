// Filtered drawing: the operator family, the row table, the spans and the
// filtered draw.
#include "filter.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "abortcatch.h"
#include "bytes.h"
#include "createw.h"
#include "fshmemory.h"
#include "fshwriter.h"
#include "golden.h"
#include "mem.h"
#include "palette.h"
#include "pixel.h"
#include "row.h"
#include "shape.h"

namespace {

// Checks bilinear drawing from the single blend operators up to whole shapes drawn at a new size.
// A filterwindow sets up drawing memory, a fresh row table and a current window, which
// drawshapefiltered draws into without being told; argbshape supplies the source shape. Results
// are read back with readpixel, or compared with a stored picture where there are too many pixels
// to list. The current window is global, so two filterwindows must not be alive at once, which is
// why the test with several windows uses separate scopes.
struct filterwindow {
  drawingstate keep;
  window *w = nullptr;
  filterwindow(int32_t width, int32_t height, int32_t bpp, uint32_t background) {
    drawingmemory(8 << 20);
    removerowspace();
    initrow();
    w = createwindowadr(width, height, bpp, defaultmemtype);
    fillwindowpixels(w, background);
    setcurrentwindow(w);
  }
  ~filterwindow() {
    // The window stops being current before it is removed, so the global does not point at a
    // removed window.
    clearcurrentwindow();
    removewindow(w);
    removerowspace();
  }
};

std::vector<uint8_t> argbshape(uint16_t width, uint16_t height, const std::vector<uint32_t> &pixels) {
  fshshape s;
  s.type = 0x7D;
  s.width = width;
  s.height = height;
  // Stores each pixel low byte first, blue to alpha: 0xFF102030 becomes 30 20 10 FF.
  for (uint32_t p : pixels) s.pixels.insert(s.pixels.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)});
  return shapebytes(s);
}

}  // namespace

TEST(Filtered, WeightsAndOperators) {
  // The 64 cells use 58 different operators, so some cells share one.
  std::set<blendop> distinct32(blendops32.begin(), blendops32.end()), distinct8(blendops8.begin(), blendops8.end());
  EXPECT_EQ(distinct32.size(), 58u);
  EXPECT_EQ(distinct8.size(), 58u);
  // Each operator weighs the four neighbours as its cell says, truncated per term.
  const uint8_t pixels[16] = {0xF0, 0xF0, 0xF0, 0xF0, 0x08, 0x10, 0x20, 0x40, 0, 0, 0, 0, 0, 0, 0, 0};
  // p00 at 0, p01 at +4, p10 and p11 at +8 and +12.
  for (int32_t cell = 0; cell < 64; cell++) {
    const auto &w = blendweights[static_cast<size_t>(cell)];
    // Weights are in eighths, so a sum of 8 keeps the brightness of a flat area.
    EXPECT_EQ(w[0] + w[1] + w[2] + w[3], 8) << cell;
    // The first pixel is passed as a loaded value, the others are reached from the pointer: 4
    // bytes to the right, 8 bytes to the next row.
    uint32_t got = blendops32[static_cast<size_t>(cell)](load32(pixels), pixels, 4, 8);
    auto term = [](uint32_t v, int k) -> uint32_t {
      switch (k) {
        case 8: return v;
        case 7: return v - v / 8;
        case 6: return v / 2 + v / 4;
        case 5: return v / 2 + v / 8;
        case 4: return v / 2;
        case 3: return v / 4 + v / 8;
        case 2: return v / 4;
        case 1: return v / 8;
        default: return 0;
      }
    };
    for (int b = 0; b < 4; b++) {
      // The lower two pixels are zero, so w[2] and w[3] add nothing. With weights 7 and 1, byte 3
      // gives (240 - 30) + 64 / 8 = 218.
      uint32_t want = term(pixels[b], w[0]) + term(pixels[4 + b], w[1]);
      EXPECT_EQ((got >> (8 * b)) & 0xFF, want) << cell << " byte " << b;
    }
  }
}

TEST(Filtered, RowTableAndItsLimit) {
  std::vector<uint8_t> tall(16, 0);
  setshapetype(tall.data(), 0x7D);
  setshapesize(tall.data(), 3, 1281);
  fatalerror e = expectfatal([&] { initshaperowtbl(tall.data()); });
  EXPECT_EQ(e.message, "initshaperowtbl - SHAPE TOO TALL 1281. MAX IS 1280.\n");
  EXPECT_EQ(e.file, "win\\shprow");
  setshapesize(tall.data(), 3, 10);
  initshaperowtbl(tall.data());
  // Rows are held as byte offsets: 3 pixels of 4 bytes make 12 per row, so row 9 starts at 108.
  EXPECT_EQ(shaperowtbl.rows[9], 9 * 12);
  setshapesize(tall.data(), 3, 20);  // the same row length: entries added
  initshaperowtbl(tall.data());
  EXPECT_EQ(shaperowtbl.held, 20);
  EXPECT_EQ(shaperowtbl.rows[19], 19 * 12);
}

TEST(Filtered, OwnSizeReproducesTheSource) {
  filterwindow t(8, 8, 32, 0);
  std::vector<uint32_t> pixels;
  // The largest step, 19 x 0x0C = 228, still fits a byte, so no colour carries into its neighbour
  // and alpha stays 0xFF.
  for (uint32_t i = 0; i < 20; i++) pixels.push_back(0xFF000000u | i * 0x0A0B0C);
  std::vector<uint8_t> s = argbshape(5, 4, pixels);
  drawshapefiltered(s.data(), 1, 2, 5, 4);
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 5; x++) EXPECT_EQ(readpixel(1 + x, 2 + y), pixels[static_cast<size_t>(y * 5 + x)]);
}

TEST(Filtered, TwoByTwoToSixteen) {
  filterwindow t(16, 16, 32, 0);
  std::vector<uint8_t> s = argbshape(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
  drawshapefiltered(s.data(), 0, 0, 16, 16);
  EXPECT_EQ(readpixel(0, 0), 0xFFFF0000u);
  EXPECT_TRUE(matchesgolden("filtered-2x2-16x16", t.w, 0));
}

TEST(Filtered, SizesLimitsAndAlpha) {
  {
    filterwindow t(4, 4, 32, 0x11111111);
    std::vector<uint8_t> s = argbshape(2, 2, {0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030});
    drawshapefiltered(s.data(), 0, 0, 1, 1);  // drawn 2 x 2
    // Every sample sits at the centre (weights 2 2 2 2): alpha 4 x (255 / 4) = 0xFC blends a little.
    EXPECT_EQ(readpixel(1, 1), 0xFD102030u);
    // The pixel just right of the 2 x 2 area keeps the background, which bounds the enlarged size.
    EXPECT_EQ(readpixel(2, 1), 0x11111111u);
    std::vector<uint8_t> wide = argbshape(200, 1, std::vector<uint32_t>(200, 0xFFFFFFFF));
    // The scale is 2 x 65536 / 200, cut to 655.
    drawshapefiltered(wide.data(), 0, 3, 2, 1);  // scale 655 / 65536: nothing
    EXPECT_EQ(readpixel(0, 3), 0x11111111u);
  }
  {
    filterwindow t(2, 1, 16, 0);
    std::vector<uint8_t> s = argbshape(2, 1, {0xF0F0F0F0, 0xEF000000});
    drawshapefiltered(s.data(), 0, 0, 2, 1);
    // In 5-6-5 bits 0xF0 becomes 30, 60 and 30, which packs to 0xF79E.
    EXPECT_EQ(readpixel(0, 0), 0xF79Eu);  // alpha 240 replaces
    EXPECT_EQ(readpixel(1, 0), 0u);       // alpha 239 blends (over black: black)
    // Black over black cannot show a blend, so the same shape is drawn again over white, where the
    // second pixel must end up between the two.
    fillwindowpixels(t.w, 0xFFFF);
    drawshapefiltered(s.data(), 0, 0, 2, 1);
    EXPECT_NE(readpixel(1, 0), 0u);
    EXPECT_NE(readpixel(1, 0), 0xFFFFu);
  }
}

TEST(Filtered, NegativeSizesMirror) {
  filterwindow t(3, 1, 32, 0);
  std::vector<uint8_t> s = argbshape(3, 1, {0xFF000001, 0xFF000002, 0xFF000003});
  // The width's sign turns the order of the columns; the shape still covers x from 0 to 2.
  drawshapefiltered(s.data(), 0, 0, -3, 1);
  EXPECT_EQ(readpixel(0, 0), 0xFF000003u);
  EXPECT_EQ(readpixel(2, 0), 0xFF000001u);
}
