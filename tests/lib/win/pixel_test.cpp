// Colours and pixel values at every depth, single pixels, blends, clipped
// lines, coverage spans and the word-key search.
#include "pixel.h"

#include <gtest/gtest.h>

#include <vector>

#include "abortcatch.h"
#include "bytes.h"
#include "createw.h"
#include "golden.h"
#include "mem.h"
#include "palette.h"
#include "row.h"

namespace {

// A memory window selected as the current window for one test, with the
// drawing globals put back afterwards.
struct testwindow {
  drawingstate keep;
  window *w = nullptr;
  testwindow(int32_t width, int32_t height, int32_t bpp, uint32_t background = 0) {
    drawingmemory(4 << 20);
    initrow();
    w = createwindowadr(width, height, bpp, defaultmemtype);
    fillwindowpixels(w, background);
    setcurrentwindow(w);
  }
  ~testwindow() {
    clearcurrentwindow();
    removewindow(w);
  }
};

// Grey entries: index i is (i, i, i).
void greypalette() {
  for (uint32_t i = 0; i < 256; i++) palette[i] = 0xFF000000u | i * 0x010101u;
}

}  // namespace

TEST(Colours, PixelValuesByDepth) {
  drawingstate keep;
  struct colourcase {
    int32_t bpp;
    uint32_t argb, pixel;
  };
  const colourcase table[] = {
      {15, 0, 0},
      {15, 0xFF000000, 0x8000},
      {15, 0x00000000 | 0x080808, 0x8421},
      {15, 0xFFFFFFFF, 0xFFFF},
      {16, 0xFF8040C0, (0x80 >> 3) << 11 | (0x40 >> 2) << 5 | (0xC0 >> 3)},
      {16, 0xFF000000, 0},
      {17, 0xFF123456, 0},
      {23, 0xFF123456, 0},
      {24, 0x80123456, 0x80123456},
      {32, 0x80123456, 0x80123456},
  };
  for (const colourcase &c : table) {
    currentwindow.bpp = static_cast<uint8_t>(c.bpp);
    EXPECT_EQ(getcolour(c.argb), c.pixel) << c.bpp << " " << std::hex << c.argb;
  }
}

TEST(Colours, ArgbOfPixelValuesAndTheirReports) {
  drawingstate keep;
  greypalette();
  struct argbcase {
    int32_t bpp;
    uint32_t pixel, argb;
  };
  const argbcase table[] = {
      {16, 0, 0},
      {16, 1, 0xFF000008},
      {16, 0xFFFF, 0xFFF8FCF8},
      {15, 0x8000, 0xFF000000},
      {15, 0x7FFF, 0x00F8F8F8},
      {15, 0x8421, 0xFF080808},
      {24, 0x123456, 0x123456},
      {32, 0x80123456, 0x80123456},
      {8, 200, 0xFFC8C8C8},
      {4, 7, 0xFF070707},
  };
  for (const argbcase &c : table) {
    currentwindow.bpp = static_cast<uint8_t>(c.bpp);
    EXPECT_EQ(getargb(c.pixel), c.argb) << c.bpp << " " << std::hex << c.pixel;
  }
  struct reportcase {
    int32_t bpp;
    uint32_t pixel;
    const char *message;
  };
  const reportcase reports[] = {
      {15, 0x10000,
       "getargb - INVALID 15 BIT COLOUR.\nCURRENT WINDOW BPP 15. REQUESTED ARGB FOR COLOUR 65536 ($10000).\n"},
      {16, 0x12345,
       "getargb - INVALID 16 BIT COLOUR.\nCURRENT WINDOW BPP 16. REQUESTED ARGB FOR COLOUR 74565 ($12345).\n"},
      {8, 256,
       "getargb - INVALID COLOUR INDEX.\nCURRENT WINDOW BPP 8. REQUESTED ARGB FOR COLOUR INDEX 256 ($100).\n"},
  };
  for (const reportcase &r : reports) {
    currentwindow.bpp = static_cast<uint8_t>(r.bpp);
    fatalerror e = expectfatal([&] { getargb(r.pixel); });
    EXPECT_EQ(e.message, r.message);
    EXPECT_EQ(e.file, "cmn\\getargb");
    EXPECT_EQ(e.function, "getargb");
  }
}

TEST(Colours, NearestUsableEntry) {
  drawingstate keep;
  greypalette();
  EXPECT_EQ(nearestcolour(nullptr, 0xFF808080), 128);
  // Entries 254 and 255 are never chosen with the initial flags.
  EXPECT_EQ(nearestcolour(nullptr, 0xFFFFFFFF), 253);
  // The first of equally near entries wins.
  palette[40] = palette[30] = 0xFF102030;
  EXPECT_EQ(nearestcolour(nullptr, 0xFF102031), 30);
  // The search starts at a distance of 99999: an entry farther than that is
  // never chosen, and 0 is the answer then, as when no entry is usable.
  paletteusable.fill(0);
  EXPECT_EQ(nearestcolour(nullptr, 0xFF808080), 0);
  paletteusable[9] = 1;
  palette[9] = 0xFFFFFFFF;
  EXPECT_EQ(nearestcolour(nullptr, 0xFF000000), 0);  // 3 x 255^2 > 99999
  EXPECT_EQ(nearestcolour(nullptr, 0xFF404040), 0);  // 3 x 191^2 > 99999
  EXPECT_EQ(nearestcolour(nullptr, 0xFF606060), 9);  // 3 x 159^2 < 99999
}

TEST(Colours, EightBitColoursThroughTheInverseTable) {
  testwindow t(4, 4, 8);
  greypalette();
  EXPECT_EQ(getcolour(0xFF818181), 129u);  // nearest entry without a table
  ASSERT_EQ(makeinversetable(), 1);
  // The table's cell of (129, 129, 129) holds the entry nearest its centre (132).
  EXPECT_EQ(getcolour(0xFF818181), 132u);
  freeinversetable();
  EXPECT_EQ(inversetable, nullptr);
}

TEST(Pixels, WrittenAndReadAtEveryDepth) {
  struct depthcase {
    int32_t bpp;
    uint32_t value;
  };
  const depthcase table[] = {{4, 0x9}, {8, 0xA7}, {15, 0x8123}, {16, 0xBEEF}, {24, 0x123456}, {32, 0x89ABCDEF}};
  for (const depthcase &d : table) {
    testwindow t(5, 3, d.bpp);
    writepixel(1, 1, d.value);
    writepixel(4, 2, d.value | 0xFF000000u);  // only the pixel's own bits reach it
    EXPECT_EQ(readpixel(1, 1), d.value) << d.bpp;
    EXPECT_EQ(readpixel(0, 1), 0u) << d.bpp;
    uint32_t mask = d.bpp == 4 ? 0xF : d.bpp == 8 ? 0xFF : d.bpp <= 16 ? 0xFFFF : d.bpp == 24 ? 0xFFFFFF : 0xFFFFFFFF;
    EXPECT_EQ(readpixel(4, 2), (d.value | 0xFF000000u) & mask) << d.bpp;
  }
}

TEST(Pixels, ClipBoxAndNibbles) {
  testwindow t(6, 3, 4);
  writepixel(2, 0, 0x5);  // even x: low nibble
  writepixel(3, 0, 0xC);  // odd x: high nibble, the low one kept
  EXPECT_EQ(static_cast<const uint8_t *>(t.w->base)[16 + 1], 0xC5);
  EXPECT_EQ(readpixel(2, 0), 0x5u);
  EXPECT_EQ(readpixel(3, 0), 0xCu);
  setclip(1, 0, 4, 2);
  writepixel(4, 1, 0xF);  // at maxx: nothing
  writepixel(0, 1, 0xF);  // before minx
  writepixel(1, 2, 0xF);  // at maxy
  writepixel(1, 1, 0xE);
  fullclip();
  EXPECT_TRUE(matchesgrid("nibbles", t.w, 0,
                          ". . 5 C . .\n"
                          ". E . . . .\n"
                          ". . . . . ."));
  fillwindowpixels(t.w, 0x7);
  setclip(0, 0, 3, 3);
  EXPECT_EQ(readpixel(3, 1), 0u);  // at maxx, whatever the pixel holds
  EXPECT_EQ(readpixel(2, 1), 7u);
  EXPECT_EQ(readpixel(-1, 1), 0u);
}

TEST(Pixels, DepthsWithoutPixelRoutinesAreFatal) {
  testwindow t(8, 2, 1);
  fatalerror e = expectfatal([] { readpixel(0, 0); });
  EXPECT_EQ(e.message, "readpixel - INVALID CURRENTWINDOW. BPP 1\n");
  EXPECT_EQ(e.file, "win\\readpix");
  e = expectfatal([] { writepixel(0, 0, 1); });
  EXPECT_EQ(e.message, "writepixel - INVALID CURRENTWINDOW. BPP 1\n");
  EXPECT_EQ(e.file, "win\\writepix");
}

TEST(Pixels, BlendsOnEightBitsThroughThePalette) {
  testwindow t(3, 1, 8);
  greypalette();
  blendpixel(0, 0, 0x80808080);  // premultiplied white at 128 over black
  EXPECT_EQ(readpixel(0, 0), 128u);
  blendpixel(1, 0, 0x00FFFFFF);  // alpha 0: nothing
  EXPECT_EQ(readpixel(1, 0), 0u);
  blendpixel(2, 0, 0xFF404040);  // alpha 255: the colour
  EXPECT_EQ(readpixel(2, 0), 0x40u);
  // Over a non-black destination: 0x40 + round(0x80 x 0x8000 / 0x10000) = 0x80.
  writepixel(1, 0, 0x80);
  blendpixel(1, 0, 0x80404040);
  EXPECT_EQ(readpixel(1, 0), 0x80u);
}

TEST(Pixels, BlendsOnSixteenAndThirtyTwoBits) {
  {
    testwindow t(4, 1, 16, 0xFFFF);
    blendpixel(0, 0, 0x0F0F0F0F);  // alpha below 16: the pixel stays
    blendpixel(1, 0, 0xFC102030);  // from 252: the colour replaces it
    blendpixel(2, 0, 0x80000000);  // half black over white
    EXPECT_EQ(readpixel(0, 0), 0xFFFFu);
    EXPECT_EQ(readpixel(1, 0), static_cast<uint32_t>((0x10 >> 3) << 11 | (0x20 >> 2) << 5 | (0x30 >> 3)));
    // Each channel: 0 + 248 x 127 / 256 = 123 (red, blue) and 252 x 127 / 256 = 125 (green).
    EXPECT_EQ(readpixel(2, 0), static_cast<uint32_t>((123 >> 3) << 11 | (125 >> 2) << 5 | (123 >> 3)));
  }
  {
    testwindow t(2, 1, 32, 0x80FFFFFF);
    blendpixel(0, 0, 0x80000000);
    // Channels 0 + round(255 x 0x8000 / 0x10000) = 128; alpha 255 - 127 x 127 / 255 = 192.
    EXPECT_EQ(readpixel(0, 0), 0xC0808080u);
    blendpixel(1, 0, 0x00FFFFFF);
    EXPECT_EQ(readpixel(1, 0), 0x80FFFFFFu);
  }
}

TEST(Lines, EndPointNotDrawnAndClipped) {
  testwindow t(12, 8, 8, 0xEE);
  drawline2d(0, 0, 3, 0, 1);
  drawline2d(5, 5, 5, 5, 2);       // both ends equal: nothing
  drawline2d(-10, 5, 10, 5, 3);    // starts at the clip box's edge
  drawline2d(11, 0, 7, 4, 4);      // x and y both falling, 45 degrees
  drawline2d(9, 7, 10, 1, 5);      // steep, upwards
  drawline2d(2, 2, 30, 3, 6);      // leaves the window on the right
  // A clipped end becomes the last pixel inside, and end points are not drawn.
  EXPECT_TRUE(matchesgrid("lines8", t.w, 0xEE,
                          "01 01 01  .  .  .  .  .  .  .  . 04\n"
                          " .  .  .  .  .  .  .  .  .  . 04  .\n"
                          " .  . 06 06 06 06 06 06 06 06 06  .\n"
                          " .  .  .  .  .  .  .  . 04  . 05  .\n"
                          " .  .  .  .  .  .  .  .  .  . 05  .\n"
                          "03 03 03 03 03 03 03 03 03 05  .  .\n"
                          " .  .  .  .  .  .  .  .  . 05  .  .\n"
                          " .  .  .  .  .  .  .  .  . 05  .  ."));
}

TEST(Lines, SixteenAndTwentyFourBitWindows) {
  for (int32_t bpp : {16, 24}) {
    testwindow t(6, 4, bpp, 0);
    setclip(1, 1, 5, 4);
    drawline2d(0, 0, 6, 3, 0x1234);
    drawline2d(4, 3, 4, -3, 0x00AB);
    fullclip();
    // Clipped to (2, 1)-(4, 2) and (4, 1)-(4, 3).
    const char *expected = bpp == 16 ? ".    .    .    .    .    .\n"
                                       ".    .    1234 .    00AB .\n"
                                       ".    .    .    1234 00AB .\n"
                                       ".    .    .    .    .    ."
                                     : ".      .      .      .      .      .\n"
                                       ".      .      001234 .      0000AB .\n"
                                       ".      .      .      001234 0000AB .\n"
                                       ".      .      .      .      .      .";
    EXPECT_TRUE(matchesgrid(bpp == 16 ? "lines16" : "lines24", t.w, 0, expected));
  }
}

TEST(Lines, ClipResults) {
  testwindow t(10, 10, 8);
  struct clipcase {
    int32_t x0, y0, x1, y1;
    int32_t result, cx0, cy0, cx1, cy1;
  };
  const clipcase table[] = {
      {1, 1, 8, 8, 1, 1, 1, 8, 8},          // inside: unchanged
      {10, 0, 12, 9, 0, 10, 0, 12, 9},      // both right of the box
      {-5, -1, 20, -3, 0, -5, -1, 20, -3},  // both above
      {-10, 5, 10, 5, 1, 0, 5, 9, 5},
      {5, -5, 5, 15, 1, 5, 0, 5, 9},
      {12, 2, -2, 2, 1, 0, 2, 9, 2},        // ordered by x first
      {-4, -4, 14, 14, 1, 0, 0, 9, 9},
  };
  for (const clipcase &c : table) {
    int32_t x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
    EXPECT_EQ(clipline(&x0, &y0, &x1, &y1), c.result) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    EXPECT_EQ((std::vector<int32_t>{x0, y0, x1, y1}), (std::vector<int32_t>{c.cx0, c.cy0, c.cx1, c.cy1}));
  }
}

TEST(Coverage, HighNibbleLeftAndOddRowsEndShort) {
  // Blended index: coverage in the high nibble, destination's low nibble kept.
  std::vector<uint8_t> table(16 * 256);
  for (int c = 0; c < 16; c++)
    for (int d = 0; d < 256; d++) table[static_cast<size_t>(c * 256 + d)] = static_cast<uint8_t>(c << 4 | (d & 15));
  // Two rows of three source bytes (six pixels) with a source skip of 1, in
  // destination rows of 8 bytes (a skip of 2).
  const uint8_t source[] = {0x12, 0x34, 0x56, 0xEE, 0x9A, 0xBC, 0xDF, 0xEE};
  std::vector<uint8_t> destination(16);
  for (size_t i = 0; i < destination.size(); i++) destination[i] = static_cast<uint8_t>(i);
  blendcoverage4(table.data(), source, destination.data(), 3, 2, 1, 2);
  const std::vector<uint8_t> expected = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 6,    7,
                                         0x98, 0xA9, 0xBA, 0xCB, 0xDC, 0xFD, 14,   15};
  EXPECT_EQ(destination, expected);
}

TEST(WordKeys, EveryKeyFoundAndNothingBetween) {
  // Records of 6 bytes: the key, then a 32-bit payload.
  for (int32_t n = 1; n <= 8; n++) {
    std::vector<uint8_t> records(static_cast<size_t>(n) * 6);
    for (int32_t i = 0; i < n; i++) {
      put16le(&records[static_cast<size_t>(i) * 6], static_cast<uint16_t>(10 * (i + 1)));
      put32le(&records[static_cast<size_t>(i) * 6 + 2], static_cast<uint32_t>(i));
    }
    for (int32_t i = 0; i < n; i++) {
      const void *r = searchwordkey(static_cast<uint16_t>(10 * (i + 1)), records.data(), n, 6);
      ASSERT_EQ(r, &records[static_cast<size_t>(i) * 6]) << n << " " << i;
    }
    for (int32_t k = 0; k <= 10 * n + 10; k += 5) {
      if (k % 10 != 0 || k == 0 || k > 10 * n) {
        EXPECT_EQ(searchwordkey(static_cast<uint16_t>(k), records.data(), n, 6), nullptr) << n << " " << k;
      }
    }
  }
  EXPECT_EQ(searchwordkey(1, nullptr, 0, 6), nullptr);
}
