// The blit engine and its draws: conversion paths, clipping, the three forms,
// fills, keys and shadows, alpha and translucency, at every depth.
#include "blit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "bytes.h"
#include "convshp.h"
#include "createw.h"
#include "filefixture.h"
#include "fshmemory.h"
#include "fshwriter.h"
#include "golden.h"
#include "mem.h"
#include "palette.h"
#include "pixel.h"
#include "pixtab.h"
#include "row.h"
#include "shape.h"

namespace {

struct blitwindow {
  drawingstate keep;
  const pixelops *savedcopy = copytable;
  window *w = nullptr;
  blitwindow(int32_t width, int32_t height, int32_t bpp, uint32_t background) {
    drawingmemory(8 << 20);
    removerowspace();
    initrow();
    for (uint32_t i = 0; i < 256; i++) palette[i] = 0xFF000000u | i * 0x010101u;
    w = createwindowadr(width, height, bpp, defaultmemtype);
    fillwindowpixels(w, background);
    setcurrentwindow(w);
    movdflrowcalls = 0;
  }
  ~blitwindow() {
    clearcurrentwindow();
    removewindow(w);
    removerowspace();
    copytable = savedcopy;
  }
};

std::vector<uint8_t> le16s(const std::vector<uint16_t> &v) {
  std::vector<uint8_t> out;
  for (uint16_t x : v) out.insert(out.end(), {uint8_t(x), uint8_t(x >> 8)});
  return out;
}
std::vector<uint8_t> le32s(const std::vector<uint32_t> &v) {
  std::vector<uint8_t> out;
  for (uint32_t x : v) out.insert(out.end(), {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16), uint8_t(x >> 24)});
  return out;
}

}  // namespace

TEST(Blit, ReportsForTypesWithoutPixels) {
  blitwindow t(4, 4, 8, 0);
  std::vector<uint8_t> bad = makeshape(0x33, 1, 1, {0});
  fatalerror e = expectfatal([&] { drawshape(bad.data(), 0, 0); });
  EXPECT_EQ(e.message, "movdfl - INVALID SHAPE TYPE ($33)\n");
  EXPECT_EQ(e.file, "win\\movdfl");
  std::vector<uint8_t> good = makeshape(0x7B, 1, 1, {1});
  currentwindow.type = 0;
  e = expectfatal([&] { drawshape(good.data(), 0, 0); });
  EXPECT_EQ(e.message, "movdfl - INVALID TARGET (WINDOW) TYPE 0\n");
}

TEST(Blit, BothCopyTablesClipAndDrawContiguousWindowsInOneCall) {
  for (const pixelops *table : {&mmxcopytable, &fpucopytable}) {
    blitwindow t(6, 4, 8, 0xEE);
    copytable = table;
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 12; i++) pixels.push_back(static_cast<uint8_t>(0x10 + i));
    std::vector<uint8_t> s = makeshape(0x7B, 4, 3, pixels);
    drawshape(s.data(), -1, 2);  // clipped left and below
    EXPECT_TRUE(matchesgrid("copy8", t.w, 0xEE,
                            " .  .  .  .  .  .\n"
                            " .  .  .  .  .  .\n"
                            "11 12 13  .  .  .\n"
                            "15 16 17  .  .  ."));
    EXPECT_EQ(movdflrowcalls, 2);
    // A full-width shape into a memory window: one call for all its rows.
    std::vector<uint8_t> whole = makeshape(0x7B, 6, 4, std::vector<uint8_t>(24, 3));
    movdflrowcalls = 0;
    drawshape(whole.data(), 0, 0);
    EXPECT_EQ(movdflrowcalls, 1);
    EXPECT_EQ(readpixel(5, 3), 3u);
  }
}

TEST(Blit, ConversionPaths) {
  blitwindow t(4, 2, 16, 0);
  // 8-bit on 16 bits: the one-step converter writes straight into the window.
  std::vector<uint8_t> eight = makeshape(0x7B, 2, 1, {0x10, 0x20});
  drawshape(eight.data(), 0, 0);
  EXPECT_EQ(readpixel(0, 0), static_cast<uint32_t>((0x10 >> 3) << 11 | (0x10 >> 2) << 5 | (0x10 >> 3)));
  // The keyed table converts through the row buffer: one call a row.
  std::vector<uint8_t> argb = makeshape(0x7D, 4, 2, le32s({0, 0xFFFF0000, 0, 0, 0, 0, 0, 0xFF0000FF}));
  movdflrowcalls = 0;
  drawshapetrans(argb.data(), 0, 0);
  EXPECT_EQ(movdflrowcalls, 2);
  EXPECT_TRUE(matchesgrid("keyed-argb-565", t.w, 0,
                          "1082 F800 .    .\n"  // the first pixel from the 8-bit draw before
                          ".    .    .    001F"));
}

TEST(Blit, WithoutAOneStepConverterTheWholeShapeIsConverted) {
  // 4-bit on 24 bits: the temporary is freed, also when nothing of it is visible.
  blitwindow t(4, 2, 24, 0);
  std::vector<uint8_t> four = makeshape(0x7A, 2, 1, {0x21});
  int32_t before = blocksinuse();
  drawshape(four.data(), 0, 0);
  EXPECT_EQ(readpixel(1, 0), 0x020202u);
  drawshape(four.data(), 100, 100);
  EXPECT_EQ(blocksinuse(), before);
}

TEST(Blit, FormsPositionsAndFills) {
  blitwindow t(6, 4, 8, 0);
  std::vector<uint8_t> s = makeshape(0x7B, 2, 2, {1, 2, 3, 4});
  put16le(&s[8], 10);
  put16le(&s[10], 20);
  put16le(&s[12], 0xA000);
  put16le(&s[14], 0x5003);
  drawshapecentred(s.data(), 11, 21);  // top-left at (1, 1)
  EXPECT_EQ(readpixel(1, 1), 1u);
  EXPECT_EQ(readpixel(2, 2), 4u);
  putshape(s.data(), -1, 2);
  EXPECT_EQ(get16le(&s[12]), 0xAFFF);  // -1 in the 12 bits, the flags kept
  EXPECT_EQ(get16le(&s[14]), 0x5002);
  EXPECT_EQ(readpixel(0, 2), 2u);  // drawn from x = -1
  fillwindowpixels(t.w, 0);
  drawshapepos(s.data());  // at (-1, 2) again
  EXPECT_EQ(readpixel(0, 3), 4u);
  fillrect(1, 0, 0, 3, 9);
  fillrect(1, 0, 3, 0, 9);
  EXPECT_EQ(readpixel(1, 0), 0u);
  fillrect(4, 1, 5, 5, 7);  // clipped
  EXPECT_TRUE(matchesgrid("fill8", t.w, 0,
                          "  .  .  .  .  .  .\n"
                          "  .  .  .  . 07 07\n"
                          " 02  .  .  . 07 07\n"
                          " 04  .  .  . 07 07"));
  clearcurrentwindow();
  fillwindow(5);  // empty clip box: nothing
  setcurrentwindow(t.w);
  EXPECT_EQ(readpixel(1, 1), 0u);
}

TEST(Blit, FillPatternByDepth) {
  struct fillcase {
    int32_t bpp;
    uint32_t colour, pixel;
  };
  const fillcase table[] = {{4, 0x1234567A, 0xA}, {8, 0x123456AB, 0xAB}, {15, 0x12345678, 0x5678},
                            {16, 0x12345678, 0x5678}, {24, 0x12345678, 0x345678}, {32, 0x12345678, 0x12345678}};
  for (const fillcase &c : table) {
    blitwindow t(4, 2, c.bpp, 0);
    fillwindow(c.colour);
    for (int32_t x = 0; x < 4; x++) EXPECT_EQ(readpixel(x, 1), c.pixel) << c.bpp << " x " << x;
  }
}

TEST(Blit, EightBitFillsOfEveryShortWidth) {
  // Widths on both sides of each store size of the short rows, at odd and
  // even columns: the row is filled to its last pixel and not one beyond.
  for (int32_t width = 0; width <= 34; width++)
    for (int32_t x : {0, 3}) {
      blitwindow t(40, 3, 8, 0x11);
      fillrect(x, 1, width, 1, 0x123456AB);
      for (int32_t px = 0; px < 40; px++) {
        const uint32_t expected = px >= x && px < x + width ? 0xAB : 0x11;
        EXPECT_EQ(readpixel(px, 1), expected) << "width " << width << " x " << x << " pixel " << px;
        EXPECT_EQ(readpixel(px, 0), 0x11u);
        EXPECT_EQ(readpixel(px, 2), 0x11u);
      }
    }
}

TEST(Blit, EightBitFillsOfRectanglesCutByTheClipBox) {
  // Rectangles of several rows, short and long, whole rows of the window, cut
  // on each side by the window or by a clip box inside it: every pixel inside
  // both is the fill, every other keeps the background.
  struct rect {
    int32_t x, y, width, height;
  };
  const rect rects[] = {{2, 1, 5, 4},    {3, 2, 20, 3},  {0, 0, 37, 9},   {0, 3, 37, 2},   {-4, -2, 12, 5},
                        {30, 6, 12, 9},  {-5, 4, 50, 2}, {10, -3, 3, 20}, {36, 8, 1, 1},   {12, 5, 17, 1}};
  struct clipbox {
    int32_t minx, miny, maxx, maxy;
  };
  for (const clipbox c : {clipbox{0, 0, 37, 9}, clipbox{3, 2, 31, 7}})
    for (const rect &r : rects) {
      blitwindow t(37, 9, 8, 0x11);
      t.w->minx = c.minx;
      t.w->miny = c.miny;
      t.w->maxx = c.maxx;
      t.w->maxy = c.maxy;
      setcurrentwindow(t.w);
      fillrect(r.x, r.y, r.width, r.height, 0xAB);
      t.w->minx = t.w->miny = 0;
      t.w->maxx = 37;
      t.w->maxy = 9;
      setcurrentwindow(t.w);
      int32_t wrong = 0;
      for (int32_t y = 0; y < 9; y++)
        for (int32_t x = 0; x < 37; x++) {
          const bool inside = x >= std::max(r.x, c.minx) && x < std::min(r.x + r.width, c.maxx) &&
                              y >= std::max(r.y, c.miny) && y < std::min(r.y + r.height, c.maxy);
          if (readpixel(x, y) != (inside ? 0xABu : 0x11u) && wrong++ < 3)
            ADD_FAILURE() << "fill " << r.x << "," << r.y << " " << r.width << "x" << r.height << " clip " << c.minx
                          << "," << c.miny << ".." << c.maxx << "," << c.maxy << ": pixel " << x << "," << y;
        }
    }
}

TEST(Blit, PlacesAtTheEndsOfTheIntegerRangeDrawNothing) {
  // A shape or fill placed so far off that its far edge passes the end of
  // the integer range clips to nothing; it must not wrap into the window.
  const int32_t big = INT32_MAX, small = INT32_MIN;
  struct place {
    int32_t x, y;
  };
  for (const place p : {place{big, 0}, place{0, big}, place{big - 2, big - 2}, place{small, 0}, place{0, small},
                        place{small, small}}) {
    blitwindow t(8, 4, 8, 0x11);
    std::vector<uint8_t> s = makeshape(0x7B, 6, 3, std::vector<uint8_t>(18, 0x22));
    drawshape(s.data(), p.x, p.y);
    fillrect(p.x, p.y, 6, 3, 0x33);
    fillrect(p.x, p.y, big, big, 0x44);
    for (int32_t y = 0; y < 4; y++)
      for (int32_t x = 0; x < 8; x++) ASSERT_EQ(readpixel(x, y), 0x11u) << p.x << "," << p.y << " at " << x << "," << y;
  }
}

TEST(Blit, KeysAtEveryDepth) {
  // A 2 x 2 shape of the window's own type with one transparent pixel.
  struct keycase {
    int32_t bpp;
    std::vector<uint8_t> pixels;  // the shape's rows
    uint32_t background;
    const char *grid;
  };
  const keycase table[] = {
      {4, {0x50, 0x06}, 0xF, ". 5\n6 ."},
      {8, {255, 7, 8, 255}, 0xEE, ".. 07\n08 .."},
      {15, le16s({0, 0x8001, 0x8002, 0}), 0x1111, "   . 8001\n8002    ."},
      {16, le16s({0, 0xF800, 0x07E0, 0}), 0x1111, "   . F800\n07E0    ."},
      {24, {0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0}, 0x111111, "     . 030201\n060504      ."},
      {32, le32s({0x00FFFFFF, 0x01020304, 0xFF000000, 0x00123456}), 0x11111111, "       . 01020304\nFF000000        ."},
  };
  for (const keycase &c : table) {
    blitwindow t(2, 2, c.bpp, c.background);
    std::vector<uint8_t> s = makeshape(bpptotype(c.bpp), 2, 2, c.pixels);
    uint32_t entry0 = palette[0];
    drawshapetrans(s.data(), 0, 0);
    EXPECT_TRUE(matchesgrid(("key" + std::to_string(c.bpp)).c_str(), t.w, c.background, c.grid));
    EXPECT_EQ(palette[0], entry0);
    EXPECT_EQ(palette[255], 0xFFFFFFFFu);  // the key entry restored
  }
}

TEST(Blit, EightBitKeyRowsOfEveryLengthAndOffset) {
  // Rows that run over the sixteen-pixel steps and their tails, starting at
  // every alignment, with runs of the key, single keys and steps all keyed:
  // each non-255 byte copied, every other byte (and those past the row) kept.
  const int32_t lengths[] = {0, 1, 15, 16, 17, 31, 32, 33, 47, 64, 100};
  for (int32_t length : lengths)
    for (int32_t offset = 0; offset < 16; offset += 5) {
      std::vector<uint8_t> source(size_t(length + offset) + 16), window(source.size()), expected;
      for (size_t i = 0; i < source.size(); i++) {
        const bool keyed = (i / 16) % 3 == 1 || i % 7 == 3;  // a whole step keyed, and scattered keys
        source[i] = keyed ? 255 : uint8_t(i * 37 % 255);
        window[i] = uint8_t(200 - i);
      }
      expected = window;
      for (int32_t i = 0; i < length; i++)
        if (source[size_t(offset + i)] != 255) expected[size_t(offset + i)] = source[size_t(offset + i)];
      keytable.row8(source.data() + offset, window.data() + offset, length);
      EXPECT_EQ(window, expected) << "length " << length << " offset " << offset;
    }
}

TEST(Blit, KeyedEightBitShapeOnSixteenBits) {
  std::vector<uint8_t> s = makeshape(0x7B, 4, 1, {255, 0x80, 0, 255});
  {
    blitwindow t(4, 1, 16, 0x1234);
    drawshapetrans(s.data(), 0, 0);
    EXPECT_TRUE(matchesgrid("key8on16", t.w, 0x1234, "   . 8410 0000    ."));
  }
  // On 32 bits the same shape goes through the keyed conversion: index 255 is alpha 0.
  blitwindow t32(4, 1, 32, 0x11111111);
  drawshapetrans(s.data(), 0, 0);
  EXPECT_TRUE(matchesgrid("key8on32", t32.w, 0x11111111, "       . FF808080 FF000000        ."));
}

TEST(Blit, Shadows) {
  {
    blitwindow t(4, 1, 16, 0xFFFF);
    std::vector<uint8_t> s = makeshape(0x7B, 4, 1, {255, 254, 253, 0x40});
    drawshapeshadow(s.data(), 0, 0);
    EXPECT_TRUE(matchesgrid("shadow16", t.w, 0xFFFF, "   . 7BEF C618 4208"));
  }
  {
    blitwindow t(4, 1, 8, 0x20);
    for (int i = 0; i < 256; i++) remaptable[static_cast<size_t>(i)] = static_cast<uint8_t>(i / 2);
    std::vector<uint8_t> s = makeshape(0x7B, 4, 1, {255, 254, 253, 0x40});
    drawshapeshadow(s.data(), 0, 0);
    EXPECT_TRUE(matchesgrid("shadow8", t.w, 0x20, " . 10 FD 40"));
  }
}

TEST(Blit, AlphaAtEveryDepth) {
  // Premultiplied sources: alpha 0x0F, 0xFC, 0x80 and 0.
  std::vector<uint8_t> s = makeshape(0x7D, 4, 1, le32s({0x0F0F0F0F, 0xFC102030, 0x80404040, 0x00000000}));
  {
    blitwindow t(4, 1, 16, 0xFFFF);
    drawshapealpha(s.data(), 0, 0);
    // 0x0F skipped; 0xFC replaces; 0x80: 0x40 + 248 x 127 / 256 = 187, green 0x40 + 252 x 127 / 256 = 189.
    uint16_t mid = static_cast<uint16_t>((187 >> 3) << 11 | (189 >> 2) << 5 | (187 >> 3));
    char grid[64];
    snprintf(grid, sizeof grid, "   . %04X %04X    .", (0x10 >> 3) << 11 | (0x20 >> 2) << 5 | (0x30 >> 3), mid);
    EXPECT_TRUE(matchesgrid("alpha16", t.w, 0xFFFF, grid));
  }
  {
    blitwindow t(4, 1, 32, 0x80FFFFFF);
    drawshapealpha(s.data(), 0, 0);
    // 0x0F blends on 32 bits: 0x0F + 255 x 240 / 256 = 254, alpha 255 - 240 x 127 / 256 = 136.
    EXPECT_EQ(readpixel(0, 0), 0x88FEFEFEu);
    EXPECT_EQ(readpixel(3, 0), 0x80FFFFFFu);
  }
  {
    blitwindow t(1, 1, 32, 0x00FFFFFF);  // over alpha 0 the source is written, alpha and all
    std::vector<uint8_t> one = makeshape(0x7D, 1, 1, le32s({0x80404040}));
    drawshapealpha(one.data(), 0, 0);
    EXPECT_EQ(readpixel(0, 0), 0x80404040u);
  }
  {
    blitwindow t(4, 1, 24, 0xFFFFFF);
    drawshapealpha(s.data(), 0, 0);
    EXPECT_EQ(readpixel(0, 0), 0xFEFEFEu);
    EXPECT_EQ(readpixel(3, 0), 0xFFFFFFu);
  }
}

TEST(Blit, Translucency) {
  std::vector<uint8_t> s = makeshape(0x7D, 2, 1, le32s({0xFFFFFFFF, 0x80808080}));
  {
    blitwindow t(2, 1, 16, 0xFFFF);
    drawshapetranslucent(s.data(), 0, 0, 0);  // opacity 0 skips 16-bit pixels
    EXPECT_EQ(readpixel(0, 0), 0xFFFFu);
  }
  {
    blitwindow t(2, 1, 32, 0x40808080);
    drawshapetranslucent(s.data(), 0, 0, 0);  // but rewrites 32-bit ones as d x 255 / 256, alpha 255
    EXPECT_EQ(readpixel(0, 0), 0xFF7F7F7Fu);
    fillwindowpixels(t.w, 0);
    drawshapetranslucent(s.data(), 0, 0, 255);  // 255 scales v to v x 255 / 256
    EXPECT_EQ(readpixel(0, 0), 0xFFFEFEFEu);
    EXPECT_EQ(readpixel(1, 0), 0xFF7F7F7Fu);
  }
  {
    blitwindow t(2, 1, 24, 0x808080);
    drawshapetranslucent(s.data(), 0, 0, 0);
    EXPECT_EQ(readpixel(0, 0), 0x7F7F7Fu);
  }
  {
    // An 8-bit shape on 16 bits through its scaled palette.
    blitwindow t(2, 1, 16, 0);
    std::vector<uint8_t> eight = makeshape(0x7B, 2, 1, {200, 255});
    drawshapetranslucent(eight.data(), 0, 0, 255);  // opaque entries replace
    EXPECT_EQ(readpixel(0, 0), static_cast<uint32_t>((200 >> 3) << 11 | (200 >> 2) << 5 | (200 >> 3)));
    EXPECT_EQ(readpixel(1, 0), 0xFFFFu);  // no palette block: the system palette's white
  }
}

TEST(Blit, GoldensOverAKnownBackground) {
  // A 4 x 4 ARGB shape of alpha steps over a grey background at every depth
  // but 4: keyed, alpha, translucent and shadow draws.
  std::vector<uint32_t> argb;
  for (uint32_t i = 0; i < 16; i++) {
    uint32_t a = i * 17, c = a * (i % 3 + 1) / 3;
    argb.push_back(a << 24 | c << 16 | (a / 2) << 8 | (a - c));
  }
  std::vector<uint8_t> s = makeshape(0x7D, 4, 4, le32s(argb));
  for (int32_t bpp : {8, 15, 16, 24, 32}) {
    for (int kind = 0; kind < 4; kind++) {
      blitwindow t(6, 6, bpp, 0);
      fillwindow(getcolour(0xFF606060));
      uint32_t background = readpixel(0, 0);
      if (kind == 0) drawshapetrans(s.data(), 1, 1);
      if (kind == 1) drawshapealpha(s.data(), 1, 1);
      if (kind == 2) drawshapetranslucent(s.data(), 1, 1, 192);
      if (kind == 3) drawshapeshadow(s.data(), 1, 1);
      const char *kinds[] = {"trans", "alpha", "translucent", "shadow"};
      std::string name = std::string(kinds[kind]) + std::to_string(bpp);
      EXPECT_TRUE(matchesgolden(name.c_str(), t.w, background)) << name;
    }
  }
}
