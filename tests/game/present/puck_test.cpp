// The drawn puck on the fake driver: its frame by the tilt toward the camera,
// the sprite after a show, a jump or a long move and the dark streak for a
// fast one, nothing while hidden, and the shadow only with its setting.
#include "present/puck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "arenafixture.h"
#include "data/config.h"
#include "dtexture.h"
#include "engine/actors.h"
#include "fakedriverhost.h"
#include "golden.h"
#include "mem.h"
#include "morveldll.h"
#include "prim3d.h"
#include "present/drawprim.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/texgroup.h"
#include "primlist.h"
#include "row.h"
#include "shape.h"

namespace {

struct puckfixture {
  drawingstate state;
  fakedriverhold fake;
  int32_t keptshadow = config.puckshadow;
  puckfixture() {
    drawingmemory(16 << 20);
    if (rowtables.words == nullptr) initrow();
    EXPECT_EQ(MORVEL_opendll("fakedrv"), 1);
    renderabout = MORVEL_about();
    resettexgroups();
    texgroupsinit(1, 0);
    resetfrontend3d();
    resetfacebatch();
    setviewport3d(0.0f, 0.0f, 640.0f, 480.0f, 10.0f, 1.0f / 64000.0f);
    setaspect(1.0f);
    setviewangle(0.5f, 640, 480);
    setnearz(100.0f);
    scenecamera = scenecamerastate{};
    for (int32_t i = 0; i < 3; i++) scenecamera.m[i][i] = scenecamera.mt[i][i] = 1.0f;
    resetpuck();
    mstate.puckinnet = -1;
    const std::vector<uint8_t> bytes = arenapuckshapes();
    void *set = reservememadr("puck", int32_t(bytes.size()), defaultmemtype);
    std::memcpy(set, bytes.data(), bytes.size());
    puckpresent.group = texgroupcreate("puck", 12);
    texgroupadd(set);
    texgroupdone();
    for (int32_t i = 0; i < 18; i++) {
      char tag[8];
      std::snprintf(tag, sizeof tag, "%04d", i);
      puckpresent.frames[size_t(i)] = locateshape(set, tag);
    }
    fake.state().clearlog();
  }
  ~puckfixture() {
    config.puckshadow = keptshadow;
    texgroupsfree();
    dtexclose();
    resettexgroups();
    resetpuck();
    resetfrontend3d();
    resetfacebatch();
    renderabout = nullptr;
    endfakedrivertest();
  }
  // Moves the puck, runs its depth callback and draws it; the driver's draws.
  std::vector<fakecall> frame(float x, float z, bool draw = true) {
    const vector3 p{x, 0.0f, z};
    const vector3 axis{0.0f, 20.0f, 0.0f};
    setpuckpos(&p, &axis);
    puckscreenpos(nullptr);
    fake.state().clearlog();
    if (draw) drawpuck(nullptr);
    std::vector<fakecall> out;
    for (const fakecall &c : fake.state().calls)
      if (c.name.rfind("draw", 0) == 0) out.push_back(c);
    return out;
  }
};

bool streak(const std::vector<fakecall> &draws) {
  size_t indices = 0;
  for (const fakecall &c : draws) {
    for (const screenvertex &v : c.vertices)
      if (v.colour != 0) return false;
    indices += c.indices.size();
  }
  return indices == 12;
}

bool sprite(const std::vector<fakecall> &draws) {
  for (const fakecall &c : draws)
    for (const screenvertex &v : c.vertices)
      if (v.colour != 0xFFFFFFFFu) return false;
  return !draws.empty();
}

}  // namespace

TEST(DrawnPuck, FrameByTheAxisInCameraSpace) {
  struct row {
    vector3 axis;
    std::vector<int32_t> frames;
  };
  const std::vector<row> rows = {{{0, 0, 20}, {4}},      {{0, 0, -20}, {13}}, {{20, 0, 0}, {8, 9}},
                                 {{0, 20, 0}, {8, 9}},   {{20, 0, -0.01f}, {17}}};
  for (const row &r : rows) {
    const int32_t f = puckframe(&r.axis);
    EXPECT_NE(std::find(r.frames.begin(), r.frames.end(), f), r.frames.end()) << r.axis.x << " " << r.axis.z << " " << f;
  }
  const vector3 flat = puckaxisof(0.0f);
  EXPECT_FLOAT_EQ(flat.y, 20.0f);
  EXPECT_NEAR(puckaxisof(16384.0f).z, 20.0f, 1e-4);
}

TEST(DrawnPuck, SpriteAfterShowJumpOrLongMoveAndStreakWhenFast) {
  puckfixture f;
  puckshow();
  EXPECT_TRUE(sprite(f.frame(0.0f, 1000.0f)));
  // About 59 pixels a frame: a streak.
  EXPECT_TRUE(streak(f.frame(100.0f, 1000.0f)));
  // 20 pixels: the sprite.
  EXPECT_TRUE(sprite(f.frame(135.0f, 1000.0f)));
  puckjump();
  EXPECT_TRUE(sprite(f.frame(300.0f, 1000.0f)));
  EXPECT_TRUE(streak(f.frame(400.0f, 1000.0f)));
  // A move of 600 units or more is a jump.
  EXPECT_TRUE(sprite(f.frame(-250.0f, 1000.0f)));
  puckhide();
  puckshow();
  EXPECT_TRUE(sprite(f.frame(-350.0f, 1000.0f)));
  // Hidden, or at the near plane: nothing.
  puckhide();
  EXPECT_TRUE(f.frame(-350.0f, 1000.0f).empty());
  puckshow();
  EXPECT_TRUE(f.frame(-350.0f, 100.0f).empty());
  // The sprite's quad lies 20 in front of the puck.
  const std::vector<fakecall> quad = f.frame(-350.0f, 1000.0f);
  ASSERT_TRUE(sprite(quad));
  EXPECT_FLOAT_EQ(quad[0].vertices[0].z, 980.0f / 64000.0f);
}

// The streak is the puck's speed on screen: a camera that cuts or swings
// over a still puck (the close-up after a goal), or a second view drawing
// the puck in the same frame, moves its screen position without a streak;
// a fast puck still streaks while the camera moves.
TEST(DrawnPuck, OnlyThePucksOwnMotionStreaksNotTheCameras) {
  puckfixture f;
  puckshow();
  EXPECT_TRUE(sprite(f.frame(0.0f, 1000.0f)));
  struct step {
    float camerax, puckx;
    bool streaks;
    const char *what;
  };
  const step steps[] = {
      {-100.0f, 0.0f, false, "the camera cuts 100 to the left over a still puck"},
      {-100.0f, 0.0f, false, "the same view again"},
      {300.0f, 5.0f, false, "the camera swings 400 right, the puck creeps"},
      {300.0f, 105.0f, true, "the puck moves 100 under the still camera"},
      {325.0f, 205.0f, true, "the camera follows by a quarter while the puck moves 100"},
      {325.0f, 205.0f, false, "both rest"},
  };
  for (const step &s : steps) {
    scenecamera.x = s.camerax;
    EXPECT_EQ(streak(f.frame(s.puckx, 1000.0f)), s.streaks) << s.what;
  }
  // A second view of the same frame sees the puck elsewhere on its screen.
  scenecamera.x = -200.0f;
  EXPECT_TRUE(sprite(f.frame(205.0f, 1000.0f)));
  scenecamera.x = 325.0f;
  EXPECT_TRUE(sprite(f.frame(205.0f, 1000.0f)));
}

TEST(DrawnPuck, ShadowOnlyWithItsSettingAndWithoutTheDepthTest) {
  puckfixture f;
  puckshow();
  f.frame(0.0f, 1000.0f, false);
  config.puckshadow = 0;
  drawpuckshadow();
  EXPECT_TRUE(f.fake.log({"drawtrimesh", "drawtri", "setstate"}).empty());
  config.puckshadow = 1;
  const int32_t depth = depthstackindex;
  drawpuckshadow();
  const std::vector<std::string> states = f.fake.log({"setstate"});
  ASSERT_GE(states.size(), 3u);
  EXPECT_EQ(states.front(), "setstate 4 0");
  EXPECT_EQ(depthstackindex, depth);
  bool shadow = false;
  for (const fakecall &c : f.fake.state().calls)
    for (const screenvertex &v : c.vertices) shadow = shadow || v.colour == 0x80404040u;
  EXPECT_TRUE(shadow);
  f.fake.state().clearlog();
  puckhide();
  drawpuckshadow();
  EXPECT_TRUE(f.fake.log({"drawtrimesh", "drawtri", "setstate"}).empty());
}
