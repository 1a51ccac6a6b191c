// Light glows, flares and cones as the driver receives them: the sprite's
// edge fade, size and depth, the flare chain into a flaring light, glows
// facing away, the Rage card's transparent tips, the cone's near limit, the
// spotlights' sway; and a picture of the glows through the built-in driver.
#include "present/glows.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "backbuffer.h"
#include "builtinboard.h"
#include "createw.h"
#include "data/config.h"
#include "fixmath.h"
#include "frontend/grdraw.h"
#include "golden.h"
#include "graphics.h"
#include "listfixture.h"
#include "mem.h"
#include "plat/glide.h"
#include "present/arena.h"
#include "present/arenalight.h"
#include "present/detail.h"
#include "present/drawprim.h"
#include "present/render.h"
#include "present/scene.h"
#include "presentdriver.h"
#include "viewcam.h"

namespace {

constexpr float pi = 3.14159265f;

class Glows : public listfixture {
 protected:
  void SetUp() override {
    listfixture::SetUp();
    resetglows();
    scenewidth = 640;
    sceneheight = 480;
  }
  void TearDown() override {
    resetglows();
    israge = 0;
    listfixture::TearDown();
  }
  // The triangles and quads the driver drew, in order.
  using triangle = std::array<screenvertex, 3>;
  std::vector<triangle> triangles() {
    std::vector<triangle> out;
    for (const fakecall &c : calls()) {
      if (c.name == "drawtri") out.push_back({c.vertices[0], c.vertices[1], c.vertices[2]});
      if (c.name == "drawtrimesh")
        for (size_t i = 0; i + 2 < c.indices.size(); i += 3)
          out.push_back({c.vertices[c.indices[i]], c.vertices[c.indices[i + 1]], c.vertices[c.indices[i + 2]]});
    }
    return out;
  }
  int32_t quads() {
    int32_t n = 0;
    for (const fakecall &c : calls()) n += c.name == "drawquad" ? 1 : 0;
    return n;
  }
  // A view point that projects exactly to screen (x, y) at depth = the
  // projection's scale (so one unit is one pixel).
  vector3 at(float x, float y) const {
    return {x - viewprojection.centrexf, viewprojection.centreyf - y, viewprojection.scale};
  }
};

glowrecord omni(const vector3 &p, float intensity = 1.0f) {
  glowrecord g{};
  g.point = p;
  g.size = 10.0f;
  g.intensity = intensity;
  g.colour = 0xFFFFFFFFu;
  g.spread = pi;
  g.flags = glow_omni;
  return g;
}

float distance(const screenvertex &a, const screenvertex &b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

TEST_F(Glows, TheSpriteFadesWithinTwentyPixelsOfTheEdgesAndCarriesItsDepth) {
  struct row {
    float x;
    float intensity;
    float k;  // expected brightness; 0 draws nothing
  };
  const row rows[] = {
      {320.5f, 1.0f, 1.0f}, {10.0f, 1.0f, 0.5f}, {5.0f, 1.0f, 0.25f},  {630.0f, 1.0f, 0.5f},
      {0.0f, 1.0f, 0.0f},   {-3.0f, 1.0f, 0.0f}, {320.5f, 0.0f, 0.0f}, {320.5f, -1.0f, 0.0f},
  };
  for (const row &c : rows) {
    clearlog();
    const glowrecord g = omni(at(c.x, 240.5f), c.intensity);
    drawlightglow(g);
    const std::vector<triangle> t = triangles();
    if (c.k == 0.0f) {
      EXPECT_TRUE(t.empty()) << c.x << " " << c.intensity;
      continue;
    }
    ASSERT_EQ(t.size(), 4u) << c.x;
    // The centre in the colour scaled by the brightness, the tips black, all
    // at the light's depth; the tips at the brightness times the size.
    const screenvertex &centre = t[0][0];
    EXPECT_EQ(centre.colour, GRscalecolour(0xFFFFFFFFu, c.k)) << c.x;
    EXPECT_FLOAT_EQ(centre.x, c.x);
    for (const triangle &tri : t) {
      EXPECT_EQ(tri[0].colour, centre.colour);
      for (int32_t i : {1, 2}) {
        EXPECT_EQ(tri[size_t(i)].colour, 0xff000000u);
        EXPECT_NEAR(distance(tri[size_t(i)], centre), c.k * 10.0f, 1e-3f);
      }
      for (const screenvertex &v : tri) {
        EXPECT_FLOAT_EQ(v.z, g.point.z * 1.5625e-05f);
        EXPECT_FLOAT_EQ(v.rhw, 1.0f / g.point.z);
      }
    }
  }
  // Behind the eye nothing.
  clearlog();
  drawlightglow(omni({0.0f, 0.0f, -100.0f}));
  drawlightglow(omni({0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(triangles().empty());
}

TEST_F(Glows, IntoAFlaringLightTheSpriteGrowsAndEightHexagonsCrossTheScreen) {
  glowrecord g = omni(at(120.5f, 100.5f));
  g.flags = glow_flares;
  g.spread = pi / 4.0f;
  // Facing the camera: the light's direction is the way back to the eye.
  g.direction = {-g.point.x, -g.point.y, -g.point.z};
  drawlightglow(g);
  const std::vector<triangle> t = triangles();
  // The sprite, then six triangles a hexagon.
  ASSERT_EQ(t.size(), 4u + 8u * 6u);
  EXPECT_NEAR(distance(t[0][1], t[0][0]), (6.0f + 1.0f) * 10.0f, 1e-3f);
  EXPECT_EQ(quads(), 8 * 6);
  const float dx = 2.0f * (320.0f - 120.5f), dy = 2.0f * (240.0f - 100.5f);
  for (size_t i = 0; i < flaretable.size(); i++) {
    const flareelement &e = flaretable[i];
    const screenvertex &centre = t[4 + 6 * i][0];
    EXPECT_NEAR(centre.x, 120.5f + e.t * dx, 1e-3f) << i;
    EXPECT_NEAR(centre.y, 100.5f + e.t * dy, 1e-3f) << i;
    EXPECT_EQ(centre.colour, GRscalecolour(e.colour, 1.0f - (e.size + 100.0f) / 150.0f)) << i;
    EXPECT_FLOAT_EQ(centre.z, 0.001f);
    EXPECT_FLOAT_EQ(centre.rhw, 0.909091f);
    // The inner hexagon at 0.8 of the radius.
    EXPECT_NEAR(distance(t[4 + 6 * i][1], centre), 0.8f * e.size, 1e-3f) << i;
  }
  // The last one mirrored through the screen centre.
  EXPECT_NEAR(t[4 + 6 * 7][0].x, 640.0f - 120.5f, 1e-3f);
  EXPECT_NEAR(t[4 + 6 * 7][0].y, 480.0f - 100.5f, 1e-3f);
}

TEST_F(Glows, AnglesOffTheFacingFadeAndWithoutFlaresNoHexagons) {
  struct row {
    const char *what;
    vector3 direction;
    float spread;
    int32_t flags;
    size_t triangles;
    int32_t quads;
  };
  const row rows[] = {
      {"90 degrees off with spread pi/4", {1.0f, 0.0f, 0.0f}, pi / 4.0f, glow_flares, 0, 0},
      {"90 degrees off with spread pi", {1.0f, 0.0f, 0.0f}, pi, glow_flares, 4, 0},
      {"straight in without the flare flag", {0.0f, 0.0f, -1.0f}, pi / 4.0f, 0, 4, 0},
      {"straight in with flares", {0.0f, 0.0f, -1.0f}, pi / 4.0f, glow_flares, 4 + 48, 48},
      {"no facing", {0.0f, 0.0f, 0.0f}, pi, 0, 0, 0},
  };
  for (const row &c : rows) {
    clearlog();
    glowrecord g = omni(at(320.5f, 240.5f));
    g.direction = c.direction;
    g.spread = c.spread;
    g.flags = c.flags;
    drawlightglow(g);
    EXPECT_EQ(triangles().size(), c.triangles) << c.what;
    EXPECT_EQ(quads(), c.quads) << c.what;
  }
}

TEST_F(Glows, RageTipsAndTheConesNearLimit) {
  // The tips and rims turn transparent black on a Rage card on the 3D path.
  struct row {
    int32_t rage, on3d;
    uint32_t tip;
  };
  for (const row &c : {row{1, 1, 0x00000000u}, row{0, 1, 0xff000000u}, row{1, 0, 0xff000000u}}) {
    israge = c.rage;
    resetlights(c.on3d);
    EXPECT_EQ(glowtipcolour, c.tip) << c.rage << c.on3d;
  }
  israge = 1;
  resetlights(1);
  glowrecord g = omni({0.0f, 0.0f, 9.9f});
  g.flags = 0;
  g.colour = 0xFFFF8040u;
  g.intensity = 0.5f;
  g.spread = 0.15708f;
  g.direction = {0.0f, 0.0f, -20.0f};
  // An apex nearer than 10 draws nothing.
  clearlog();
  drawspotcone(g);
  EXPECT_TRUE(triangles().empty());
  // At 10 the rim, pointing back at the eye, is pushed out to 10.
  g.point.z = 10.0f;
  drawspotcone(g);
  const std::vector<triangle> t = triangles();
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[0][0].colour, GRscalecolour(0xFFFF8040u, 0.4f * 0.5f));
  for (const triangle &tri : t)
    for (int32_t i : {1, 2}) {
      EXPECT_EQ(tri[size_t(i)].colour, 0x00000000u);
      EXPECT_FLOAT_EQ(tri[size_t(i)].rhw, 0.1f);
      EXPECT_FLOAT_EQ(tri[size_t(i)].z, 10.0f * 1.5625e-05f);
    }
  // The fan (0, i + 2, i + 1) closed by (0, 1, 8): each rim vertex is shared
  // by two triangles.
  EXPECT_FLOAT_EQ(t[0][1].x, t[1][2].x);
  EXPECT_FLOAT_EQ(t[7][1].x, t[0][2].x);
}

TEST(Spotlights, SwayByTheFrameCounterButNotInTheFreeCameraReplay) {
  resetviews();
  resetglows();
  scenewidth = 640;
  makevideoviews();
  const std::array<int32_t, 4> yaw = videoviewyaw, pitch = videoviewpitch;
  for (int32_t frame = 1; frame <= 3; frame++) {
    swayspotlights();
    EXPECT_EQ(spotlightframes, frame);
    for (size_t k = 0; k < 4; k++) {
      EXPECT_EQ(viewcameras[k].yaw, yaw[k] + fixsin((frame * spotswayyaw[k]) & 0xFFFF) / 6) << k;
      EXPECT_EQ(viewcameras[k].pitch, pitch[k] + 0xccc + 0xe74 + fixsin((frame * spotswaypitch[k]) & 0xFFFF) / 60) << k;
    }
  }
  EXPECT_EQ(spotswayyaw, (std::array<int32_t, 4>{600, 500, 500, 700}));
  EXPECT_EQ(spotswaypitch, (std::array<int32_t, 4>{1100, 850, 1000, 900}));
  const int32_t kept = viewcameras[0].yaw;
  viewmode = 3;
  swayspotlights();
  EXPECT_EQ(spotlightframes, 3);
  EXPECT_EQ(viewcameras[0].yaw, kept);
  viewmode = 0;
  freeviews();
  resetviews();
  resetglows();
}

TEST(GlowFrame, RoofLampsSpotlightsAndTheGoalLampThroughTheBuiltInDriver) {
  builtinboard board;
  presentdriver r;
  std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "voodoo");
  r.setup.arena = 3;
  r.open();
  ASSERT_NE(renderabout, nullptr) << "the scene is on the 3D path";
  finishscenetextures();
  const int32_t keptgouraud = hasgouraud, keptadditive = hasadditive;
  hasgouraud = 1;
  hasadditive = 1;
  // The presentation view with the house lights down and a goal just scored
  // at the far end; from centre ice, high, looking along the rink and up.
  setviewmode(1);
  arenalights(1, 0.75f);
  arenagoallight(1, 90);
  r.camera(0, -600.0f, 1500.0f, -3900.0f, 0.15f, 0.3f, 0.9f);
  drawmatchscene(100);
  window *picture = createwindowadr(640, 480, 16, defaultmemtype);
  ASSERT_NE(picture, nullptr);
  copybackbuffer(picture);
  std::filesystem::create_directories("golden-out");
  writewindowpng("golden-out/glows3d.png", picture);
  removewindow(picture);
  // The red goal lamp's glow over the far glass: its projected point is red.
  const vector3 *lamp = arena.goallamppoints[1];
  ASSERT_NE(lamp, nullptr);
  vector3 view{};
  screenpoint s{};
  ASSERT_EQ(sceneviewpos(lamp, &view, &s), 1);
  const uint16_t red = builtinboard::pixel(int32_t(s.x), int32_t(s.y));
  EXPECT_GE(red >> 11, 20u) << s.x << "," << s.y;
  hasgouraud = keptgouraud;
  hasadditive = keptadditive;
  arenalights(0, 1.0f);
  setviewmode(0);
  arenastate.goallight = {0, 0, 0, 0};
  resetarenalight();
}
