// The face primitive routines: sidedness against the winding and the reverse
// flag, the clip flag at the near plane, random colours, and the records'
// words.
#include "faceprim.h"

#include <gtest/gtest.h>

#include <array>

#include "randnum.h"
#include "rasterfixture.h"

namespace {

struct primtest : testing::Test {
  rasterwindow rw{16, 16, 32, 0xEEEEEEEE};  // no random colour is the background
  std::array<screenpointint, 4> screen{};
  std::array<vector3, 4> camera{};
  std::array<primword, 32> record{};
  void SetUp() override {
    setnearz(50.0f);
    primclipflag = 0;
    primreverse = 0;
    primlastarea = 0;
    for (vector3 &c : camera) c = {0, 0, 100};
  }
  void TearDown() override {
    primclipflag = 0;
    primreverse = 0;
    primlastarea = 0;
    seedrandomnum(0);
  }
  // A flat triangle record over the screen points, pixel value 9.
  primword *triangle() {
    record = {};
    for (int32_t i = 0; i < 3; i++) {
      record[size_t(primtriscreen + i)].address = &screen[size_t(i)];
      record[size_t(primtricamera + i)].address = &camera[size_t(i)];
    }
    record[primtripixel].value = 9;
    return record.data();
  }
  primword *quad() {
    record = {};
    for (int32_t i = 0; i < 4; i++) {
      record[size_t(primquadscreen + i)].address = &screen[size_t(i)];
      record[size_t(primquadcamera + i)].address = &camera[size_t(i)];
    }
    record[primquadpixel].value = 9;
    return record.data();
  }
  bool drawn() {
    for (int32_t y = 0; y < 16; y++)
      for (int32_t x = 0; x < 16; x++)
        if (rw.pixel(x, y) != rw.background) return true;
    return false;
  }
  bool draws(primproc routine, primword *r) {
    rw.fill(rw.background);
    routine(r);
    return drawn();
  }
};

// Screen windings: clockwise on screen (y down) has a negative area.
const std::array<screenpointint, 3> clockwise = {{{2, 2}, {12, 2}, {2, 12}}};
const std::array<screenpointint, 3> anticlockwise = {{{2, 2}, {2, 12}, {12, 2}}};

}  // namespace

TEST_F(primtest, SidednessFollowsTheAreaAndTheReverseFlag) {
  struct cas {
    primproc two, normal, reversed;
  };
  const cas routines[] = {
      {drawprimtriflat, drawprimtriflatn, drawprimtriflatr},
      {drawprimtrirand, drawprimtrirandn, drawprimtrirandr},
      {drawprimtrirand, drawprimtrirand9n, drawprimtrirand9r},
  };
  for (const cas &c : routines) {
    for (int32_t reverse : {0, 1}) {
      primreverse = reverse;
      for (const auto *winding : {&clockwise, &anticlockwise}) {
        std::copy(winding->begin(), winding->end(), screen.begin());
        bool negative = winding == &clockwise;
        EXPECT_TRUE(draws(c.two, triangle()));
        EXPECT_EQ(primlastarea < 0, negative);
        EXPECT_EQ(draws(c.normal, triangle()), negative == (reverse != 0)) << reverse << negative;
        EXPECT_EQ(draws(c.reversed, triangle()), negative != (reverse != 0)) << reverse << negative;
      }
    }
  }
}

TEST_F(primtest, AZeroAreaIsNotNegative) {
  // Three points on a line: area 0, so a normal face is drawn with the reverse
  // flag clear (it fills nothing, but the fill is reached: the area is stored
  // and a non-degenerate quad of area 0 over its first three points draws).
  screen = {{{2, 2}, {6, 2}, {10, 2}, {2, 10}}};
  EXPECT_TRUE(draws(drawprimquadflatn, quad()));
  EXPECT_EQ(primlastarea, 0);
  EXPECT_FALSE(draws(drawprimquadflatr, quad()));
  primreverse = 1;
  EXPECT_FALSE(draws(drawprimquadflatn, quad()));
  EXPECT_TRUE(draws(drawprimquadflatr, quad()));
}

TEST_F(primtest, TheClipFlagDropsFacesAtTheNearPlane) {
  std::copy(clockwise.begin(), clockwise.end(), screen.begin());
  camera[1].z = 50.0f;  // exactly at the near distance
  EXPECT_TRUE(draws(drawprimtriflat, triangle()));
  primclipflag = 1;
  EXPECT_FALSE(draws(drawprimtriflat, triangle()));
  camera[1].z = 50.5f;
  EXPECT_TRUE(draws(drawprimtriflat, triangle()));
  // The one routine without the test.
  screen = {{{2, 2}, {12, 2}, {12, 12}, {2, 12}}};
  camera[3].z = 10.0f;
  EXPECT_FALSE(draws(drawprimquadrandr, quad()));
  EXPECT_TRUE(draws(drawprimquadrandnoclip, quad()));
}

TEST_F(primtest, FlatRoutinesCopyTheirPointsAndFill) {
  screen = {{{2, 2}, {12, 2}, {12, 6}, {2, 6}}};
  drawprimquadflat(quad());
  for (int32_t i = 0; i < 4; i++) {
    EXPECT_EQ(record[size_t(primquadscratch + 2 * i)].value, screen[size_t(i)].x);
    EXPECT_EQ(record[size_t(primquadscratch + 2 * i + 1)].value, screen[size_t(i)].y);
  }
  EXPECT_EQ(rw.pixel(2, 2), 9u);
  EXPECT_EQ(rw.pixel(11, 5), 9u);
  EXPECT_EQ(rw.pixel(12, 5), rw.background);
}

TEST_F(primtest, RandomColoursComeFromTheLibraryGenerator) {
  seedrandomnum(1234);
  std::array<uint32_t, 3> expected;
  for (uint32_t &e : expected) e = randomnum();
  seedrandomnum(1234);
  std::copy(clockwise.begin(), clockwise.end(), screen.begin());
  for (uint32_t e : expected) {
    rw.fill(rw.background);
    drawprimtrirand(triangle());
    EXPECT_EQ(rw.pixel(3, 3), e);
  }
}

TEST_F(primtest, LinesTestBothCameraPoints) {
  screen = {{{2, 3}, {9, 3}, {}, {}}};
  record = {};
  for (int32_t i = 0; i < 2; i++) {
    record[size_t(primlinescreen + i)].address = &screen[size_t(i)];
    record[size_t(primlinecamera + i)].address = &camera[size_t(i)];
  }
  record[primlinepixel].value = 0x77;
  EXPECT_TRUE(draws(drawprimline, record.data()));
  EXPECT_EQ(rw.pixel(2, 3), 0x77u);
  EXPECT_EQ(rw.pixel(8, 3), 0x77u);
  EXPECT_EQ(rw.pixel(2, 4), rw.background);
  seedrandomnum(99);
  uint32_t colour = randomnum();
  seedrandomnum(99);
  EXPECT_TRUE(draws(drawprimlinerand, record.data()));
  EXPECT_EQ(rw.pixel(5, 3), colour);
  primclipflag = 1;
  camera[1].z = 50.0f;
  EXPECT_FALSE(draws(drawprimline, record.data()));
  EXPECT_FALSE(draws(drawprimlinerand, record.data()));
}
