// The stereo split mode of the match scene (every viewport drawn once for
// each eye, the second eye beside the first, each into its half of the
// screen), the marker lines a stereo viewer reads on the 3D path, and the
// full-screen picture shown through the renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "createw.h"
#include "driverenvhold.h"
#include "fakedriverhost.h"
#include "frontend/dispman.h"
#include "graphics.h"
#include "morveldll.h"
#include "plat/clock.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/sceneobj.h"
#include "presentdriver.h"
#include "timer.h"
#include "vecmath.h"

namespace {

// What the scene looked like when a zone-0 object was drawn.
struct eyeview {
  float camerax, centrex, centrey;
  int32_t clipminy, clipmaxy, pass, eye;
};
std::vector<eyeview> eyes;

int32_t anydepth(void *) { return 100; }
void noteeye(void *) {
  eyes.push_back(eyeview{scenecamera.x, viewprojection.centrexf, viewprojection.centreyf, currentwindow.miny,
                         currentwindow.maxy, scenepassflag, stereoeye});
}

// The colours of the drawn lines, with each line's row; checks that each line
// spans the screen width.
std::vector<std::pair<int32_t, uint32_t>> marklines(fakedriverhold &fake, float width) {
  std::vector<std::pair<int32_t, uint32_t>> out;
  for (const fakecall &c : fake.state().calls) {
    if (c.name != "drawline") continue;
    EXPECT_EQ(c.vertices.size(), 2u);
    if (c.vertices.size() != 2) continue;
    EXPECT_EQ(c.vertices[0].x, 0.0f);
    EXPECT_EQ(c.vertices[1].x, width);
    EXPECT_EQ(c.vertices[0].y, c.vertices[1].y);
    EXPECT_EQ(c.vertices[0].colour, c.vertices[1].colour);
    out.emplace_back(int32_t(c.vertices[0].y), c.vertices[0].colour);
  }
  return out;
}

std::vector<std::pair<int32_t, uint32_t>> expectedlines(uint32_t last) {
  std::vector<std::pair<int32_t, uint32_t>> out;
  for (int32_t row = 0; row < 8; row++) out.emplace_back(row, (row & 1) == 0 ? 0xFFFF0000u : 0xFF000000u);
  out.emplace_back(8, 0xFF00FF00u);
  out.emplace_back(9, 0xFF000000u);
  for (int32_t row = 10; row < 14; row++) out.emplace_back(row, (row & 1) == 0 ? 0xFFFFFF00u : 0xFF000000u);
  out.emplace_back(14, last);
  return out;
}

// The fake driver live as "fake" for a match scene, without the environment's
// module name.
struct fakescene {
  fakedriverhold fake;
  driverenvhold env;
  fakescene() {
    EXPECT_EQ(MORVEL_opendll("fakedrv"), 1);
    // The marker lines' wait runs on the hand-driven clock.
    plat::setmanualclock(true);
    inittimer(120);
  }
  ~fakescene() {
    stoptimer();
    plat::setmanualclock(false);
    stereosplit = stereoeye = 0;
  }
};

}  // namespace

TEST(StereoSplit, EveryViewportIsDrawnOnceForEachEye) {
  presentdriver r;
  r.open();
  r.camera(0, 100.0f, 500.0f, -300.0f);
  sceneadd("eye", nullptr, anydepth, noteeye, so_other, 0, nullptr);
  setstereo(1);  // the software path: the mode alone
  EXPECT_EQ(stereosplit, 1);
  eyes.clear();
  r.log.clear();
  drawmatchscene(200);
  // The second eye's pass leaves the cameras where the first put them.
  EXPECT_EQ(r.only({"cameraframe"}), std::vector<std::string>{"cameraframe 0 1"});
  ASSERT_EQ(eyes.size(), 2u);
  const eyeview &first = eyes[0], &second = eyes[1];
  EXPECT_EQ(first.pass, 1);
  EXPECT_EQ(first.eye, 0);
  EXPECT_EQ(first.camerax, 100.0f);
  EXPECT_FLOAT_EQ(first.centrex, 320.5f + 45.0f);
  EXPECT_FLOAT_EQ(first.centrey, 120.0f);
  EXPECT_EQ(first.clipminy, 0);
  EXPECT_EQ(first.clipmaxy, 240);
  EXPECT_EQ(second.pass, 0);
  EXPECT_EQ(second.eye, 1);
  EXPECT_EQ(second.camerax, 112.0f);  // 12 along the camera's own x (yaw 0)
  EXPECT_FLOAT_EQ(second.centrex, 320.5f - 45.0f);
  EXPECT_FLOAT_EQ(second.centrey, 383.0f);
  EXPECT_EQ(second.clipminy, 263);
  EXPECT_EQ(second.clipmaxy, 480);  // rows 263..502, within the view's window
  // After the frame: the main view's camera, the first eye's word.
  EXPECT_EQ(scenecamera.x, 100.0f);
  EXPECT_EQ(stereoeye, 0);
  setstereo(0);
  eyes.clear();
  drawmatchscene(202);
  ASSERT_EQ(eyes.size(), 1u);
  EXPECT_FLOAT_EQ(eyes[0].centrex, 320.5f);
  EXPECT_FLOAT_EQ(eyes[0].centrey, 240.5f);
}

TEST(StereoSplit, TheMarkerLinesTellTheViewerTheMode) {
  fakescene f;
  presentdriver r;
  std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "fake");
  loadmatchscene(r.setup);
  f.fake.state().clearlog();
  const int32_t before = timerticks.load();
  setstereo(1);
  EXPECT_GE(tickdiff(timerticks.load(), before), 50);
  const std::vector<std::string> calls = f.fake.log({"window", "clearwindow"});
  EXPECT_EQ(calls, (std::vector<std::string>{"window 1", "clearwindow"}));
  EXPECT_EQ(marklines(f.fake, 640.0f), expectedlines(0xFFFFFF00u));
  f.fake.state().clearlog();
  setstereo(0);
  EXPECT_EQ(stereosplit, 0);
  EXPECT_EQ(marklines(f.fake, 640.0f), expectedlines(0xFF000000u));
  freematchscene();

  // With the mode on, the renderer start draws them in black, the view's
  // opening in yellow and the teardown in black.
  stereosplit = 1;
  f.fake.state().clearlog();
  loadmatchscene(r.setup);
  const std::vector<std::pair<int32_t, uint32_t>> atstart = marklines(f.fake, 640.0f);
  EXPECT_EQ(atstart, expectedlines(0xFF000000u));
  const std::vector<std::string> order = f.fake.log({"setstate", "drawline"});
  const auto clear = std::find(order.begin(), order.end(), "setstate 3 " + std::to_string(0xFF202020u));
  ASSERT_NE(clear, order.end());
  EXPECT_EQ(*(clear + 1), "drawline");
  f.fake.state().clearlog();
  openmatchview();
  EXPECT_EQ(marklines(f.fake, 640.0f), expectedlines(0xFFFFFF00u));
  f.fake.state().clearlog();
  freematchscene();
  EXPECT_EQ(marklines(f.fake, 640.0f), expectedlines(0xFF000000u));
}

TEST(StereoSplit, OnTheThreeDPathEachEyeClipsTheDriverToItsHalf) {
  fakescene f;
  presentdriver r;
  std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "fake");
  r.open();
  r.camera(0, 0.0f, 500.0f, 0.0f);
  stereosplit = 1;
  f.fake.state().clearlog();
  drawmatchscene(100);
  EXPECT_EQ(f.fake.log({"clip"}),
            (std::vector<std::string>{"clip 0 0 640 240", "clip 0 0 640 480", "clip 0 263 640 503", "clip 0 0 640 480"}));
  EXPECT_EQ(depthstackindex, 1);
}

TEST(ScreenImage, APictureOfSixteenBitsGoesToTheFrameBufferWhole) {
  fakescene f;
  presentdriver r;
  window *image = createwindowadr(640, 480, 16, 1);
  ASSERT_NE(image, nullptr);
  showscreenimage(image);  // no renderer: nothing
  std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "fake");
  loadmatchscene(r.setup);
  f.fake.state().clearlog();
  showscreenimage(image);
  EXPECT_EQ(f.fake.log({"writerect", "flushwindow", "pageflip"}),
            (std::vector<std::string>{"writerect 0 0 640 480", "flushwindow", "pageflip"}));
  // A window without a whole 640 x 480 picture of 16 bits is not read.
  window *small = createwindowadr(320, 240, 16, 1);
  window *eight = createwindowadr(640, 480, 8, 1);
  f.fake.state().clearlog();
  showscreenimage(small);
  showscreenimage(eight);
  showscreenimage(nullptr);
  EXPECT_EQ(f.fake.log({"writerect", "flushwindow", "pageflip"}), std::vector<std::string>{});
  freematchscene();
  removewindow(eight);
  removewindow(small);
  removewindow(image);
}
