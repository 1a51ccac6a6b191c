// Camera control: selecting kinds with targets, blends of the look-at point
// and the framing, jumps, eases, zoom levels, single parameters and the free
// camera's controls.
#include "present/camctrl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "present/camera.h"
#include "present/scene.h"

namespace {

struct CamControl : testing::Test {
  void SetUp() override {
    camerarestart();
    initcameras();
  }
  void TearDown() override {
    for (int32_t f = 0; f < 42; f++) setfiguremode(f, 1);
    puckreference = {};
    camerarestart();
  }
};

float hdist(const vector3 &a, const vector3 &b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

TEST_F(CamControl, SelectingWithATargetJumpsOnTheNextFrame) {
  camselectwithtarget(16, 0);
  const cameractx &c = cameractxs[0];
  EXPECT_EQ(c.kind, 16);
  EXPECT_EQ(c.targetmode, 1);
  EXPECT_EQ(c.target, 0);
  EXPECT_EQ(c.aimmode, 1);
  EXPECT_EQ(camjumpflags[0], 1);
  EXPECT_EQ(camjumpall, 1);
  EXPECT_EQ(currentcamindex, 0);
  // An aimless kind with a target aims.
  camselectwithtarget(27, 1);
  EXPECT_EQ(c.aimmode, 1);
  // Random arena cameras are always 21..26.
  for (int32_t i = 0; i < 200; i++) {
    camselectorbit(-1, 0, 650);
    EXPECT_GE(c.kind, 21);
    EXPECT_LE(c.kind, 26);
    EXPECT_EQ(c.framesize, 650.0f);
    EXPECT_EQ(c.zoommode, zm_frame);
  }
  camselectorbit(22, 30, 500);
  EXPECT_EQ(c.kind, 22);
  EXPECT_EQ(c.target, 30);
}

TEST_F(CamControl, TargetsAndTheAim) {
  cameractx &c = cameractxs[1];
  camsettarget(1, 12);
  EXPECT_EQ(c.targetmode, 1);
  EXPECT_EQ(c.target, 12);
  EXPECT_EQ(c.aimmode, 1);
  EXPECT_EQ(lastcamtarget, 12);
  camsettarget(1, -1);
  EXPECT_EQ(c.aimmode, 0);
  EXPECT_EQ(c.target, -1);
  cameractx &m = cameractxs[0];
  m.aimmode = 9;
  camtarget(2);
  EXPECT_EQ(m.aimmode, 9);
  m.aimmode = 0;
  camtarget(2);
  EXPECT_EQ(m.aimmode, 1);
}

TEST_F(CamControl, BlendingFromTheScriptPointKeepsItAsTheSecondTarget) {
  cameractx &c = cameractxs[0];
  camselectwithtarget(16, 0);
  camlookat(100, 300, 2000);
  EXPECT_EQ(c.target, 3);
  EXPECT_EQ(scriptpoint.z, 2000.0f);
  puckreference = {0, 0, -2000};
  camblendtarget(0, 100);
  EXPECT_EQ(c.target2, 4);
  EXPECT_EQ(scriptpoint2.z, 2000.0f);
  EXPECT_EQ(c.targetmode, 2);
  EXPECT_EQ(c.blend, 1);
  // The look-at point slides from the old script point to the puck.
  cameraframe(0, 1);
  EXPECT_NEAR(c.lookat.z, 2000.0f, 20.0f);
  cameraframe(0, 49);
  EXPECT_NEAR(c.lookat.z, 0.0f, 1.0f);
  cameraframe(0, 60);
  EXPECT_EQ(c.lookat.z, -2000.0f);
  EXPECT_EQ(c.targetmode, 1);
  EXPECT_EQ(c.blend, 0);
  // From another target the current one is the second.
  camblendtarget(1, 50);
  EXPECT_EQ(c.target2, 0);
  // A look-at blend does not jump.
  camjumpall = 0;
  camblendlookat(5, 6, 7, 30);
  EXPECT_EQ(c.target, 3);
  EXPECT_EQ(c.target2, 1);
  EXPECT_EQ(camjumpall, 0);
  EXPECT_EQ(scriptpoint.z, 7.0f);
}

TEST_F(CamControl, TheFramingBlendSharesTheBlendCounter) {
  cameractx &c = cameractxs[0];
  camselectorbit(21, 0, 600);
  cameraframe(0, 1);
  camblendsize(300, 100);
  EXPECT_EQ(c.sizestart, 600.0f);
  cameraframe(0, 50);
  EXPECT_NEAR(c.framesize, 450.0f, 0.01f);
  cameraframe(0, 60);
  EXPECT_EQ(c.framesize, 300.0f);
  EXPECT_EQ(c.sizestart, 0.0f);
  // With a target blend running too, the counter advances twice an update.
  camblendsize(600, 100);
  camblendtarget(1, 100);
  cameraframe(0, 10);
  EXPECT_EQ(c.blendelapsed, 20);
}

TEST_F(CamControl, JumpsEasesAndZoomLevels) {
  cameractx &c = cameractxs[0];
  camselectwithtarget(0, -1);
  camjumpto(vector3{100, 900, -300});
  EXPECT_EQ(c.eye.y, 900.0f);
  EXPECT_EQ(c.chan.value[ch_y], 900.0f);
  EXPECT_EQ(c.desired.z, -300.0f);
  cammoveto(vector3{500, 900, -300}, vector3{0, 0, 0}, 60);
  EXPECT_EQ(c.chan.kind[ch_x], mk_ease);
  for (int32_t i = 0; i < 6; i++) cameraframe(0, 10);
  EXPECT_FLOAT_EQ(c.eye.x, 500.0f);
  EXPECT_EQ(c.desired.x, c.eye.x);
  // Zoom levels: a framing camera stops framing.
  c.zoommode = zm_frame;
  camsetzoomlevel(50);
  EXPECT_EQ(c.zoommode, zm_free);
  EXPECT_FLOAT_EQ(c.viewfov, 0.4237625f);
  EXPECT_FLOAT_EQ(c.chan.value[ch_fov], 0.4237625f);
  c.zoommode = zm_frame;
  camzoomto(100, 120);
  EXPECT_EQ(c.zoommode, zm_free);
  EXPECT_EQ(c.chan.kind[ch_fov], mk_ease);
  cameraframe(0, 12);
  camstopeases();
  EXPECT_EQ(c.chan.kind[ch_fov], mk_spring);
  EXPECT_EQ(c.viewfov, c.chan.value[ch_fov]);
  EXPECT_EQ(c.desiredfov, c.chan.value[ch_fov]);
  EXPECT_LT(c.viewfov, 0.4237625f);
  camsetaimoffset(-20, 15);
  EXPECT_EQ(c.aimoffx, -20.0f);
  EXPECT_EQ(c.aimoffy, 15.0f);
  // The next jump on the selected context.
  selectcamera(1, 5);
  camjumpnext();
  EXPECT_EQ(camjumpflags[1], 1);
}

TEST_F(CamControl, SingleParametersOnTheSelectedContext) {
  selectcamera(1, 1);
  cameractx &c = cameractxs[1];
  struct row {
    int32_t param, value;
    const uint8_t *field;
    int32_t expected;
  };
  const row rows[] = {
      {1, 14, &c.posmode, 14}, {2, 8, &c.aimmode, 8}, {3, 4, &c.updatemode, 4},
      {4, 7, &c.targetmode, 2}, {4, 1, &c.targetmode, 1},
  };
  for (const row &r : rows) {
    camsetparam(r.param, r.value);
    EXPECT_EQ(*r.field, r.expected) << r.param << " " << r.value;
  }
  c.aimmode = 0;
  c.targetmode = 0;
  camsetparam(5, 30);
  EXPECT_EQ(c.aimmode, 1);
  EXPECT_EQ(c.targetmode, 1);
  EXPECT_EQ(c.target, 30);
  const cameractx before = c;
  camsetparam(6, 99);
  EXPECT_EQ(c.posmode, before.posmode);
  camsetparam(7, vector3{1, 2, 3});
  EXPECT_EQ(c.eye.y, 2.0f);
  EXPECT_EQ(c.desired.z, 3.0f);
  camsetparam(8, 0.25f);
  EXPECT_EQ(c.viewfov, 0.25f);
  // The main camera was left alone.
  EXPECT_NE(cameractxs[0].posmode, 14);
}

TEST_F(CamControl, TheFreeCameraHoldsItsLimits) {
  cameractx &c = cameractxs[0];
  selectcamera(0, 10);
  c.target = 0;
  c.lookat = vector3{0, 0, 0};
  c.eye = vector3{0, 400, 1000};
  // The dolly never comes closer than 300.
  const float start = std::sqrt(400.0f * 400.0f + 1000.0f * 1000.0f);
  freecammove(7, 40, 0);
  EXPECT_FLOAT_EQ(c.distance, start - 200.0f);
  freecammove(7, 1000, 0);
  EXPECT_EQ(c.distance, 300.0f);
  EXPECT_NEAR(std::sqrt(c.offset.x * c.offset.x + c.offset.y * c.offset.y + c.offset.z * c.offset.z), 300.0f, 0.01f);
  c.target = -1;
  c.distance = 5.0f;
  c.desired.y = -50.0f;
  freecammove(7, 40, 0);
  EXPECT_EQ(c.distance, 5.0f);
  EXPECT_EQ(c.desired.y, -50.0f);  // no lift either
  // Free zoom stays within the widest and narrowest views.
  for (int32_t i = 0; i < 100; i++) freecammove(5, 100, 0);
  EXPECT_EQ(c.desiredfov, 0.013025f);
  for (int32_t i = 0; i < 100; i++) freecammove(5, -100, 0);
  EXPECT_EQ(c.desiredfov, 0.8345f);
  c.zoommode = zm_frame;
  freecammove(5, 100, 0);
  EXPECT_FLOAT_EQ(c.framesize, std::tan(c.desiredfov) * std::sqrt(400.0f * 400.0f + 1000.0f * 1000.0f));
  // Turning and walking: the eye steps along the view.
  c.desired = vector3{0, 500, 0};
  c.yawtarget = 0.0f;
  freecammove(0, 0, 10);
  EXPECT_NEAR(c.desired.z, 100.0f, 0.01f);
  EXPECT_EQ(c.aimmode, 0);
  freecammove(0, 10, 0);
  EXPECT_FLOAT_EQ(c.yawtarget, -0.6f);
  // The desired height stays above the ice.
  c.desired.y = 10.0f;
  freecammove(3, 0, -5);
  EXPECT_EQ(c.desired.y, 1.0f);
  // Orbit: round the look-at point at the same distance.
  c.lookat = vector3{0, 0, 0};
  c.eye = vector3{0, 0, 1000};
  c.viewyaw = 0.0f;
  c.distance = 0.0f;
  freecammove(1, 50, 0);
  EXPECT_NEAR(std::hypot(c.eye.x, c.eye.z), 1000.0f, 0.1f);
  EXPECT_LT(c.eye.x, 0.0f);
  EXPECT_EQ(camjumpangles, 1);
}

TEST_F(CamControl, TheCursorSnapsToThePuckFirst) {
  cameractx &c = cameractxs[0];
  selectcamera(0, 10);
  setnetpos(0, vector3{0, 0, 3900});
  setnetpos(1, vector3{0, 0, -3900});
  for (camfigure &f : camfigures) f.aim = vector3{3000, 150, 3000};
  const scenecamerastate keptcamera = scenecamera;
  scenecamera.x = 0.0f;
  scenecamera.y = 800.0f;
  scenecamera.z = 3000.0f;
  campuckpoint = vector3{500, 0, 540};
  camfigures[0].aim = vector3{505, 150, 505};  // nearer, but after the puck
  c.target = 3;
  scriptpoint = vector3{500, 0, 500};
  c.yawtarget = 0.0f;
  c.eye = vector3{0, 800, 3000};
  freecammove(6, 0, 0);
  EXPECT_EQ(c.target, 0);
  EXPECT_EQ(lastcamtarget, 0);
  EXPECT_GE(c.distance, 300.0f);
  // Far from everything the camera looks at the cursor.
  camfigures[0].aim = vector3{2000, 150, 2000};
  campuckpoint = vector3{-2000, 0, -2000};
  scriptpoint = vector3{0, 0, 0};
  c.target = 3;
  freecammove(6, 5, 3);
  EXPECT_EQ(c.target, 3);
  EXPECT_NEAR(scriptpoint.x, -50.0f, 0.01f);
  EXPECT_NEAR(scriptpoint.z, 30.0f, 0.01f);
  // A hidden figure is passed over for the next one.
  camfigures[0].aim = vector3{-50, 150, 20};
  camfigures[1].aim = vector3{-40, 150, 10};
  setfiguremode(0, 1);
  setfiguremode(1, 2);
  freecammove(6, 0, 0);
  EXPECT_EQ(c.target, 25);
  EXPECT_LT(hdist(camfigures[1].aim, scriptpoint), 60.0f);
  scenecamera = keptcamera;
}
