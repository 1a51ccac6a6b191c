// The quadrilateral mapper and its edge tables.
#include "quad.h"

#include <gtest/gtest.h>

#include <vector>

#include "abortcatch.h"
#include "createw.h"
#include "fshmemory.h"
#include "fshwriter.h"
#include "golden.h"
#include "mem.h"
#include "pixel.h"
#include "row.h"
#include "shape.h"

namespace {

struct quadwindow {
  drawingstate keep;
  window *w = nullptr;
  quadwindow(int32_t width, int32_t height, int32_t bpp) {
    drawingmemory(8 << 20);
    removerowspace();
    initrow();
    w = createwindowadr(width, height, bpp, defaultmemtype);
    fillwindowpixels(w, 0);
    setcurrentwindow(w);
  }
  ~quadwindow() {
    clearcurrentwindow();
    removewindow(w);
    removerowspace();
  }
};

// A 16 x 16 ARGB shape of distinct opaque pixels.
std::vector<uint8_t> texture() {
  fshshape s;
  s.type = 0x7D;
  s.width = 16;
  s.height = 16;
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t p = 0xFF000000u | (i * 0x9E3779u & 0xFFFFFF);
    s.pixels.insert(s.pixels.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)});
  }
  return shapebytes(s);
}

}  // namespace

TEST(Quads, WindingDoesNotChangeThePicture) {
  std::vector<uint8_t> s = texture();
  const int32_t uv[8] = {0, 0, 15 << 16, 0, 15 << 16, 15 << 16, 0, 15 << 16};
  const int32_t clockwise[8] = {10, 5, 50, 12, 44, 40, 6, 30};
  uint64_t first;
  {
    quadwindow t(64, 48, 32);
    mapshapequad(s.data(), uv, clockwise);
    first = windowhash(t.w);
    EXPECT_TRUE(matchesgolden("quad-argb", t.w, 0));
  }
  // The same corners listed the other way round, each with its own source position.
  const int32_t uvback[8] = {0, 0, 0, 15 << 16, 15 << 16, 15 << 16, 15 << 16, 0};
  const int32_t anticlockwise[8] = {10, 5, 6, 30, 44, 40, 50, 12};
  quadwindow t(64, 48, 32);
  mapshapequad(s.data(), uvback, anticlockwise);
  EXPECT_EQ(windowhash(t.w), first);
}

TEST(Quads, RowStepsFlatEdgesAndRowsOutside) {
  quadwindow t(32, 16, 32);
  std::vector<uint8_t> s = texture();
  // A flat quad on row 3 from x 2 to 9: one row, n = 1 for each edge.
  const int32_t uv[8] = {0, 0, 8 << 16, 0, 8 << 16, 0, 0, 0};
  const int32_t flat[8] = {2, 3, 9, 3, 9, 3, 2, 3};
  mapshapequad(s.data(), uv, flat);
  for (int32_t x = 2; x <= 9; x++) {
    // The step is (8 - 0) / (9 - 2 + 1) = 1 pixel, so x samples column x - 2.
    const uint8_t *p = shapepixels(s.data()) + 4 * (x - 2);
    EXPECT_EQ(readpixel(x, 3), load32(p)) << x;
  }
  EXPECT_EQ(readpixel(10, 3), 0u);
  EXPECT_EQ(readpixel(2, 2), 0u);
  // Edges wholly above or below the clip box write nothing.
  std::vector<int32_t> table(16, -7);
  setclip(0, 4, 32, 10);
  EXPECT_EQ(buildtablemin(table.data(), 0, 3, 0, 10), 0);
  EXPECT_EQ(buildtablemax(table.data(), 10, 3, 0, 10), 0);
  // Ending just above the box passes the first test; clipping leaves no row.
  EXPECT_EQ(buildtablemin(table.data(), 0, 4, 0, 10), (10 << 16) / 4);
  buildfixedtablemin(table.data(), 11, 3, 0, 10, 1);
  EXPECT_EQ(table, std::vector<int32_t>(16, -7));
  // A left edge keeps the leftmost x of each row, a right edge the rightmost.
  EXPECT_EQ(buildtablemin(table.data(), 4, 2, 10, 0), -5 << 16);
  EXPECT_EQ(table[4], 5);
  EXPECT_EQ(table[5], 0);
  EXPECT_EQ(buildtablemax(table.data(), 4, 2, 0, 10), 5 << 16);
  EXPECT_EQ(table[4], 5);
  EXPECT_EQ(table[5], 10);
}

TEST(Quads, TallEdgesAreReported) {
  quadwindow t(8, 1300, 8);
  std::vector<int32_t> table(1300);
  fatalerror e = expectfatal([&] { buildtablemin(table.data(), 0, 1201, 0, 5); });
  EXPECT_EQ(e.message, "buildtablemin (linearmapf) - exceeded 1200 max height (1201)\n");
  EXPECT_EQ(e.file, "win\\bldtbl");
  e = expectfatal([&] { buildfixedtablemin(table.data(), 0, 1201, 0, 5, 1); });
  EXPECT_EQ(e.message, "buildfixedtablemin (linearmapf) - exceeded 1200 max height (1201)\n");
  e = expectfatal([&] { buildfixedtablemax(table.data(), 0, 1201, 0, 5, 1); });
  EXPECT_EQ(e.message, "buildtablemin (linearmapf) - exceeded 1200 max height (1201)\n");
  EXPECT_EQ(e.function, "buildfixedtablemax");
  e = expectfatal([&] { buildtablemax(table.data(), 0, 1201, 0, 5); });  // no check of its own
  EXPECT_EQ(e.message, "");
}
