// View cameras and view windows: allocation, placement, aiming and the
// per-frame update into the main camera's space.
#include "viewcam.h"

#include <gtest/gtest.h>

#include "fixmath.h"
#include "graphics.h"

namespace {

// Checks the fixed pools of view cameras and windows through their global state: a test allocates
// entries, places and aims them, then compares the fields with values built by the same matrix and
// fixed-point calls. The pools and the display size outlive a test, so views are reset on both
// sides of each one and the size is put back.
class ViewCameras : public testing::Test {
 protected:
  void SetUp() override {
    width = displaywidth.load();
    height = displayheight.load();
    resetviews();
  }
  void TearDown() override {
    resetviews();
    displaywidth.store(width);
    displayheight.store(height);
  }
  int32_t width = 0, height = 0;
};

// Compares exactly, with no tolerance, so an expected matrix has to be built by the same calls in
// the same order as the tested one.
bool samematrix(const matrix3 &a, const matrix3 &b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (a.m[i][j] != b.m[i][j]) return false;
  return true;
}

}  // namespace

TEST_F(ViewCameras, FourOfEachThenNullAndFreeingGivesThemBack) {
  viewcamera *cameras[4];
  for (viewcamera *&c : cameras) {
    c = allocviewcamera();
    ASSERT_NE(c, nullptr);
  }
  EXPECT_EQ(cameras[0], &viewcameras[0]);
  EXPECT_EQ(cameras[3], &viewcameras[3]);
  EXPECT_EQ(allocviewcamera(), nullptr);
  for (int i = 0; i < 4; ++i) {
    viewwindow *w = allocviewwindow(cameras[i]);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->camera, cameras[i]);
    EXPECT_EQ(w->x, 220);
    EXPECT_EQ(w->y, 100);
    EXPECT_EQ(w->width, 200);
    EXPECT_EQ(w->height, 200);
  }
  // The window pool runs out at four as well, even when the camera passed in is a valid one.
  EXPECT_EQ(allocviewwindow(cameras[0]), nullptr);
  freeviews();
  EXPECT_EQ(allocviewcamera(), &viewcameras[0]);
  // A window may be had without a camera.
  EXPECT_EQ(allocviewwindow(nullptr), &viewwindows[0]);
}

TEST_F(ViewCameras, AWindowIsCentredDividingTowardZero) {
  displaywidth.store(640);
  displayheight.store(480);
  viewwindow *w = allocviewwindow(nullptr);
  struct row {
    int32_t width, height, x, y;
  };
  // For the last row (640 - 701) / 2 is -61 / 2 = -30, where rounding down would give -31; (480 -
  // 481) / 2 is likewise 0, not -1.
  for (const row &r : {row{160, 160, 240, 160}, row{201, 101, 219, 189}, row{701, 481, -30, 0}}) {
    setviewwindowsize(w, r.width, r.height);
    EXPECT_EQ(w->width, r.width);
    EXPECT_EQ(w->height, r.height);
    EXPECT_EQ(w->x, r.x) << r.width;
    EXPECT_EQ(w->y, r.y) << r.height;
  }
}

TEST_F(ViewCameras, AnglesBuildYawThenPitchAndAimingUsesTheIntegerArcTangent) {
  viewcamera *c = allocviewcamera();
  matrix3 y0, x0, level;
  matrotyangle(&y0, 0);
  matrotxangle(&x0, 0);
  // A new camera is compared with the product for two zero angles, not with a literal identity, so
  // the table's own values cancel out.
  matmul(&y0, &x0, &level);
  EXPECT_TRUE(samematrix(c->matrix, level));

  setviewangles(c, 0x2000, 0x1000);
  matrix3 y, x, expected;
  matrotyangle(&y, 0x2000);
  matrotxangle(&x, 0x1000);
  matmul(&y, &x, &expected);
  EXPECT_EQ(c->yaw, 0x2000);
  EXPECT_EQ(c->pitch, 0x1000);
  EXPECT_TRUE(samematrix(c->matrix, expected));

  const vector3 place{10.0f, 20.0f, 30.0f};
  setviewposition(c, &place);
  const vector3 target{110.7f, -9.9f, 230.2f};
  aimviewcamera(c, &target);
  // Differences truncate toward zero: 100, -29, 200.
  EXPECT_EQ(c->yaw, -fixatan2(100, 200));
  // Pitch is taken over the horizontal distance of the truncated x and z differences, not over z
  // alone.
  EXPECT_EQ(c->pitch, fixatan2(-29, fixdist(100, 200)));
}

TEST_F(ViewCameras, TheUpdateExpressesCamerasInTheMainCameraAndResetsExtents) {
  viewcamera *c = allocviewcamera();
  viewcamera *unused = &viewcameras[1];
  // A marker value, to show at the end that the update skips this unallocated camera.
  unused->minx = 5;
  const vector3 place{100.0f, 0.0f, 50.0f};
  setviewposition(c, &place);
  setviewangles(c, 0x4000, 0);
  c->minx = 12;
  c->maxx = 40;
  matrix3 main;
  matrotyangle(&main, 0x1000);
  const vector3 eye{10.0f, 5.0f, -20.0f};
  updateviewcameras(&eye, &main);

  // The camera's place less the eye: 100 - 10, 0 - 5 and 50 + 20.
  vector3 d{90.0f, -5.0f, 70.0f}, expectedposition;
  transformpoint(&d, &main, &expectedposition);
  EXPECT_EQ(c->viewposition.x, expectedposition.x);
  EXPECT_EQ(c->viewposition.y, expectedposition.y);
  EXPECT_EQ(c->viewposition.z, expectedposition.z);
  matrix3 t, rel, back, tomain;
  mattranspose(&main, &t);
  matmul(&t, &c->matrix, &rel);
  EXPECT_TRUE(samematrix(c->relmatrix, rel));
  mattranspose(&c->matrix, &back);
  // These are the factors of rel transposed and swapped, which gives the opposite rotation.
  matmul(&back, &main, &tomain);
  vector3 ahead{0.0f, 0.0f, 4000.0f}, forward;
  transformpoint(&ahead, &tomain, &forward);
  EXPECT_EQ(c->forward.x, forward.x);
  EXPECT_EQ(c->forward.z, forward.z);
  // The extents restart inverted, so the first point drawn replaces both.
  EXPECT_EQ(c->minx, 9999);
  EXPECT_EQ(c->maxx, -9999);
  EXPECT_EQ(unused->minx, 5);  // cameras not in use are left alone
}
