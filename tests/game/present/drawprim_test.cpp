// The primitive draw layer on the fake driver and in software: fans of flat
// polygons with the translucency state around them, depths and reciprocals,
// textured fans and quads, the screen-margin rejections and the shadow discs.
#include "present/drawprim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dtexture.h"
#include "fakedriverhost.h"
#include "fshwriter.h"
#include "golden.h"
#include "row.h"
#include "mem.h"
#include "morveldll.h"
#include "prim3d.h"
#include "present/params.h"
#include "present/scene.h"
#include "present/services.h"
#include "present/texgroup.h"
#include "primlist.h"
#include "shape.h"
#include "vecmath.h"
#include "viewcam.h"

namespace {

struct drawingpool {
  drawingpool() {
    drawingmemory(16 << 20);
    if (rowtables.words == nullptr) initrow();
  }
  drawingstate state;
};

struct drawfixture {
  drawingpool pool;
  fakedriverhold fake;
  drawfixture() {
    EXPECT_EQ(MORVEL_opendll("fakedrv"), 1);
    renderabout = MORVEL_about();
    resettexgroups();
    texgroupsinit(1, 0);
    resetfrontend3d();
    resetfacebatch();
    setviewport3d(0.0f, 0.0f, 640.0f, 480.0f, 10.0f, 1.0f / 64000.0f);
    resetdrawprim();
    fake.state().clearlog();
  }
  ~drawfixture() {
    texgroupsfree();
    dtexclose();
    resettexgroups();
    resetfrontend3d();
    resetfacebatch();
    resetdrawprim();
    renderabout = nullptr;
    endfakedrivertest();
  }
  std::vector<std::string> log() { return fake.log({"setstate", "drawtrimesh", "drawtri", "drawquadmesh", "drawquad", "drawlinemesh"}); }
  std::vector<fakecall> draws() {
    std::vector<fakecall> out;
    for (const fakecall &c : fake.state().calls)
      if (c.name.rfind("draw", 0) == 0) out.push_back(c);
    return out;
  }
};

}  // namespace

TEST(DrawLayer, PolygonsAreFansWithTheTranslucencyStateAround) {
  struct row {
    const char *what;
    uint32_t colour;
    int32_t points;
    size_t triangles;
    bool translucent;
  };
  const std::vector<row> rows = {{"opaque triangle", 0xFF102030u, 3, 1, false},
                                 {"translucent pentagon", 0x80102030u, 5, 3, true}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    drawfixture f;
    const std::vector<screenpointint> p = {{10, 10}, {100, 10}, {120, 60}, {60, 100}, {5, 50}};
    drawpoly2d3d(r.colour, r.points, p.data(), 0, 0);
    std::vector<std::string> states = f.fake.log({"setstate"});
    std::vector<std::string> want;
    if (r.translucent) want.push_back("setstate 206 1");
    want.push_back("setstate 206 0");
    // (texnone unbinds through the texture call, not a state.)
    EXPECT_EQ(states, want);
    size_t indices = 0;
    for (const fakecall &c : f.draws()) {
      indices += c.indices.size();
      for (const screenvertex &v : c.vertices) {
        EXPECT_EQ(v.colour, r.colour);
        EXPECT_FLOAT_EQ(v.z, 1.0f);
      }
    }
    EXPECT_EQ(indices, 3 * r.triangles);
  }
}

TEST(DrawLayer, DepthsAndReciprocals) {
  drawfixture f;
  const std::vector<vector3> p = {{10, 10, 6400.0f}, {100, 10, 0.0f}, {50, 90, 3200.0f}};
  drawpolyz(0xFFFFFFFFu, 3, p.data(), 0, 0);
  std::vector<screenvertex> seen;
  for (const fakecall &c : f.draws()) seen.insert(seen.end(), c.vertices.begin(), c.vertices.end());
  ASSERT_FALSE(seen.empty());
  bool zero = false, far = false;
  for (const screenvertex &v : seen) {
    if (v.x == 100.0f) {
      zero = true;
      EXPECT_FLOAT_EQ(v.rhw, 1000.0f);
      EXPECT_FLOAT_EQ(v.z, 0.0f);
    }
    if (v.x == 10.0f) {
      far = true;
      EXPECT_FLOAT_EQ(v.z, 0.1f);
      EXPECT_FLOAT_EQ(v.rhw, 1.0f / 6400.0f);
    }
  }
  EXPECT_TRUE(zero && far);
  EXPECT_EQ(f.fake.log({"setstate"}), std::vector<std::string>{"setstate 206 0"});
}

TEST(DrawLayer, TexturedFanAndQuadOnThePage) {
  drawfixture f;
  fshfile file;
  fshshape s;
  s.tag = "aaaa";
  s.width = 8;
  s.height = 8;
  s.pixels.assign(64, 1);
  s.attached.push_back(fshpalette(CLUT_RGB, 256, fshentries(CLUT_RGB, std::vector<uint32_t>(256, 0xFF808080u))));
  file.shapes = {s};
  const std::vector<uint8_t> bytes = buildfsh(file);
  void *set = reservememadr("testfsh", int32_t(bytes.size()), defaultmemtype);
  std::memcpy(set, bytes.data(), bytes.size());
  texgroupcreate("fan", 0x4);
  texgroupadd(set);
  texgroupdone();
  const void *shape = locateshape(set, "aaaa");
  f.fake.state().clearlog();
  const texcoord uv[3] = {{0, 0}, {7 << 16, 0}, {0, 7 << 16}};
  const screenpointint sp[3] = {{10, 10}, {50, 10}, {10, 50}};
  const vector3 vp[3] = {{0, 0, 1000.0f}, {0, 0, 1000.0f}, {0, 0, 1000.0f}};
  drawtexfan3d(shape, 3, uv, sp, vp);
  EXPECT_EQ(f.fake.log({"setstate"}), (std::vector<std::string>{"setstate 206 1", "setstate 206 0"}));
  std::vector<screenvertex> seen;
  for (const fakecall &c : f.draws()) seen.insert(seen.end(), c.vertices.begin(), c.vertices.end());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].colour, 0x40FFFFFFu);
  EXPECT_FLOAT_EQ(seen[0].z, 920.0f / 64000.0f);
  EXPECT_FLOAT_EQ(seen[0].u, 0.5f / 8.0f);
  f.fake.state().clearlog();
  const screenpoint corners[4] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
  EXPECT_EQ(drawshapequad3d(shape, corners, 1000.0f), 1);
  seen.clear();
  for (const fakecall &c : f.draws()) seen.insert(seen.end(), c.vertices.begin(), c.vertices.end());
  ASSERT_FALSE(seen.empty());
  EXPECT_FLOAT_EQ(seen[0].z, 980.0f / 64000.0f);
  EXPECT_EQ(seen[0].colour, 0xFFFFFFFFu);
  EXPECT_TRUE(f.fake.log({"setstate"}).empty() ||
              f.fake.log({"setstate"}) == std::vector<std::string>{"setstate 2 0"});
  f.fake.state().clearlog();
  const screenpoint outside[4] = {{10, 10}, {-1001, 10}, {50, 50}, {10, 50}};
  EXPECT_EQ(drawshapequad3d(shape, outside, 1000.0f), 0);
  EXPECT_TRUE(f.draws().empty());
}

TEST(DrawLayer, SoftwareDrawsNoHardwarePrimitives) {
  renderabout = nullptr;
  const screenpoint corners[4] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
  EXPECT_EQ(drawshapequad3d(&corners, corners, 100.0f), 0);
  const texcoord uv[3] = {};
  const screenpointint sp[3] = {};
  const vector3 vp[3] = {};
  drawtexfan3d(&corners, 3, uv, sp, vp);  // nothing to see and nothing read
}

TEST(DrawLayer, ShadowDiscOutlinesByDepth) {
  struct row {
    float depth;
    size_t points;
  };
  const std::vector<row> rows = {{6000.0f, 6}, {5000.0f, 10}, {2600.0f, 10}, {2500.0f, 14}, {181.0f, 14}, {180.0f, 0}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.depth);
    drawfixture f;
    setnearz(100.0f);
    std::memset(scenecamera.m, 0, sizeof scenecamera.m);
    scenecamera.m[0][0] = scenecamera.m[1][1] = scenecamera.m[2][2] = 1.0f;
    const vector3 centre{0.0f, -50.0f, r.depth};
    drawshadowdisc(&centre, 0x80404040u);
    size_t indices = 0;
    for (const fakecall &c : f.draws()) indices += c.indices.size();
    EXPECT_EQ(indices, r.points == 0 ? 0 : 3 * (r.points - 2));
    resetshadowdiscs();
  }
  const vector3 p = discpoint(80.0f, 1, 4);
  EXPECT_NEAR(p.x, 80.0f, 1e-4);
  EXPECT_NEAR(p.z, 0.0f, 1e-4);
}

TEST(DrawLayer, VideoViewsOverTheFourCorners) {
  resetviews();
  const int32_t keptwidth = scenewidth;
  scenewidth = 640;
  makevideoviews();
  const float xs[4] = {1585, 1585, -1585, -1585}, zs[4] = {1585, -1585, 1585, -1585};
  for (int32_t i = 0; i < 4; i++) {
    const viewcamera &c = viewcameras[size_t(i)];
    EXPECT_EQ(c.flags & 1, 1);
    EXPECT_FLOAT_EQ(c.position.x, xs[i]);
    EXPECT_FLOAT_EQ(c.position.y, 5200.0f);
    EXPECT_FLOAT_EQ(c.position.z, zs[i]);
    EXPECT_EQ(videoviewpitch[size_t(i)], c.pitch);
    EXPECT_EQ(viewwindows[size_t(i)].camera, &c);
    EXPECT_EQ(viewwindows[size_t(i)].width, 160);
    EXPECT_EQ(viewwindows[size_t(i)].height, 160);
  }
  // Aimed at the origin, then raised by 512.
  viewcamera aim{};
  setviewposition(&aim, &viewcameras[0].position);
  const vector3 origin{0, 0, 0};
  aimviewcamera(&aim, &origin);
  EXPECT_EQ(int16_t(viewcameras[0].pitch - aim.pitch), 512);
  resetviews();
  resetdrawprim();
  scenewidth = keptwidth;
}

TEST(DrawLayer, ScoreboardValuesAndFlashRate) {
  std::array<uint8_t, 43> block{};
  for (size_t i = 0; i < block.size(); i++) block[i] = uint8_t(i + 1);
  scoreboardsetvalues(block.data());
  EXPECT_EQ(scoreboardvalues, block);
  setflashrate(2621);
  EXPECT_EQ(crowdflashrate, 2621);
  resetdrawprim();
}
