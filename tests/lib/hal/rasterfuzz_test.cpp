// Random polygons, wild coordinates included, through every fill: nothing is
// written outside the clip box and nothing is read or written outside the
// window's memory (under the sanitizers).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "aaline.h"
#include "createw.h"
#include "fillpoly.h"
#include "golden.h"
#include "rasterfixture.h"
#include "shape3d.h"
#include "texpoly.h"

namespace {

// Throws seeded random polygons at the flat, textured and anti-aliased drawing calls, then scans
// the window's border for changed pixels. The fixture supplies the coordinates and the border
// check, and both tests set the clip box before they draw. The generator starts from the same seed
// in each run, so a reported trial number leads back to the same polygon.
struct randomfills : testing::Test {
  drawingstate state;
  std::mt19937 random{77};
  // The result runs from -range to range inclusive: for 40 the remainder is 0 to 80, less 40.
  int32_t coordinate(int32_t range) { return int32_t(random() % uint32_t(2 * range + 1)) - range; }
  // Every pixel outside the clip box (4, 4)-(28, 20) still holds the background.
  void expectinside(const rasterwindow &rw, const char *what, int32_t trial) {
    for (int32_t y = 0; y < 24; y++)
      for (int32_t x = 0; x < 32; x++)
        if (x < 4 || x >= 28 || y < 4 || y >= 20) {
          // A failed assertion leaves only this function, so the caller's loop still goes on to
          // restore the global box.
          ASSERT_EQ(rw.pixel(x, y), rw.background) << what << " trial " << trial << " at " << x << "," << y;
        }
  }
};

}  // namespace

TEST_F(randomfills, NoWriteLeavesTheClipBox) {
  rastertexture tex(16, 16, 8);
  for (int32_t y = 0; y < 16; y++)
    for (int32_t x = 0; x < 16; x++) tex.set(x, y, uint32_t(x + y));
  fixedbox saved = fixedclipbox;
  for (int32_t bpp : {8, 16}) {
    rasterwindow rw(32, 24, bpp, 0xEE);
    setclip(4, 4, 28, 20);
    // The same box as setclip's, in 16.16 fixed point; scanpoly works in these units.
    fixedclipbox = {4 << 16, 4 << 16, 28 << 16, 20 << 16};
    for (int32_t trial = 0; trial < 3000; trial++) {
      // Trials cycle through points near the window, points several windows away, and points up to
      // 140,000 apart, too far for 16 bits.
      int32_t range = trial % 3 == 0 ? 40 : trial % 3 == 1 ? 400 : 70000;
      int32_t n = 3 + int32_t(random() % 6);
      std::vector<screenpointint> p(static_cast<size_t>(n));
      std::vector<texcoord> uv(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; i++) {
        p[size_t(i)] = {coordinate(range), coordinate(range)};
        uv[size_t(i)] = {int32_t(random() % 0xF0000), int32_t(random() % 0xF0000)};
      }
      fillpoly(1, n, p.data(), 0, trial % 2);
      expectinside(rw, "fillpoly", trial);
      texpoly(tex.shape(), n, uv.data(), p.data(), 0, trial % 8);
      expectinside(rw, "texpoly", trial);
      if (bpp == 8) {
        std::vector<screenpointint> f(p);
        // Sixteenths of a pixel in 16.16: 70000 becomes 286,720,000, which still fits 32 bits,
        // while a factor of 65536 would overflow.
        for (screenpointint &q : f) q = {q.x * 4096, q.y * 4096};
        std::vector<int32_t> idx(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; i++) idx[size_t(i)] = i;
        std::vector<uint8_t> table(4 + 16 * 256, 3);
        scanpoly(f.data(), n, idx.data(), table.data());
        expectinside(rw, "scanpoly", trial);
        aaline(f[0].x, f[0].y, f[1].x, f[1].y, table.data(), coordinate(8) << 16, coordinate(8) << 16);
        expectinside(rw, "aaline", trial);
        aalineclip(f[1].x, f[1].y, f[2].x, f[2].y, table.data(), coordinate(8) << 16, coordinate(8) << 16, n % 2);
      }
      expectinside(rw, "aalineclip", trial);
    }
  }
  fixedclipbox = saved;
}

TEST_F(randomfills, FarCrossingsStayOnTheirEdges) {
  // The inside end of the left crossing lies 70,000 pixels from the line.
  const screenpointint a{70000, 10}, b{-70000, 12}, c{-70000, 14};
  texcoord ua{0, 0}, ub{0x10000, 0x20000}, ouv{};
  screenpointint out{};
  ASSERT_EQ(clipxuv(&a, &b, &ua, &ub, &out, &ouv, 0), 1);
  // The crossing at x = 0 is halfway along the edge: y = 10 + 2 * 70000 / 140000 = 11, and u is
  // half of 0x10000.
  EXPECT_EQ(out.y, 11);
  EXPECT_EQ(ouv.u, 0x8000);
  rastertexture tex(4, 4, 8);
  rasterwindow rw(32, 24, 8, 0xEE);
  setclip(4, 4, 28, 20);
  const screenpointint poly[3] = {a, b, c};
  const texcoord uv[3] = {ua, ub, ub};
  texpoly(tex.shape(), 3, uv, poly, 0, 0);
  expectinside(rw, "far texpoly", 0);
  // On row 11 the triangle spans x = 0 to 35,000, so pixel 10 must be drawn.
  EXPECT_EQ(rw.pixel(10, 11), 0u);
}
