// Vertex lighting of primitive lists: the defaults, the ambient, diffuse,
// highlight and environment steps, the marks, and the lit drawing passes as
// the fake driver receives them.
#include "orilight.h"

#include <gtest/gtest.h>

#include <cmath>

#include "listfixture.h"
#include "mem.h"
#include "oridraw.h"
#include "oriinst.h"
#include "primlist.h"

namespace {

using OriLight = listfixture;
using OriLightDraw = listfixture;

constexpr uint32_t shiny = 0x80402010;  // strength 0x80, red 0x40, green 0x20, blue 0x10
constexpr uint32_t shinyvalue = 0x00AABBCC;
constexpr uint32_t dull = 0x00604020;   // no highlight

// Triangles over points with per-point normals: face 0 shiny, face 1 unlit,
// face 2 dull.
oriwmodel litmodel(const std::vector<vector3> &normals) {
  oriwmodel m;
  m.flags = of_pointnormals;
  for (size_t i = 0; i < normals.size(); i++) m.points.push_back({float(i) * 0.1f, 0, 10});
  m.normals = normals;
  m.materials.push_back({"shiny", "", 0, shiny, shinyvalue});
  m.materials.push_back({"unlit", "", mw_flag, 0x00123456, 0});
  m.materials.push_back({"dull", "", 0, dull, 0x00777777});
  m.faces.push_back(listwface({0, 1, 2}, 0));
  m.faces.push_back(listwface({0, 1, 2}, 1));
  m.faces.push_back(listwface({0, 1, 2}, 2));
  return m;
}

constexpr uint32_t litoptions = oi_primlist | oi_second | oi_ownnormals | oi_secondvertices;

uint32_t expectedcolour(uint32_t colour, const float f[3]) {
  auto b = [](uint32_t c, float x) { return uint32_t(std::min(255.0f, float(c & 0xFF) * x)); };
  return b(colour >> 16, f[0]) << 16 | b(colour >> 8, f[1]) << 8 | b(colour, f[2]);
}

// The diffuse colour the steps give for a normal under the state's light.
uint32_t diffuse(uint32_t colour, const vector3 &n) {
  float d = std::max(0.0f, vecdot(&n, &orilight.lightdirection));
  float f[3];
  for (size_t c = 0; c < 3; c++) f[c] = std::min(1.0f, d * orilight.light[c] + orilight.ambient[c]);
  return expectedcolour(colour, f);
}

std::vector<uint32_t> facecolours(const oriinstance *in, int32_t face) {
  std::vector<uint32_t> c;
  const listface &f = in->primlist->faces[face];
  for (int32_t j = 0; j < f.count; j++) c.push_back(in->primlist->vertices[f.indices[j]].colour);
  return c;
}

void projectasis(oriinstance *in) {
  for (int32_t i = 0; i < in->points; i++) in->camerapoints[i] = in->source[i];
  primlistproject(in);
}

}  // namespace

TEST_F(OriLight, DefaultsAndModeZeroChangeNothing) {
  EXPECT_EQ(orilight.lightmode, 0);
  EXPECT_EQ(orilight.ambient, (std::array<float, 3>{0.75f, 0.75f, 0.75f}));
  EXPECT_EQ(orilight.light, (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(orilight.lightdirection.x, 1.0f);
  EXPECT_EQ(orilight.lightdirection.y, 0.75f);
  EXPECT_EQ(orilight.lightdirection.z, -0.5f);
  EXPECT_EQ(orilight.viewdirection.z, -1.0f);
  EXPECT_EQ(orilight.envgroup, -1);
  heldori h(litmodel({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, litoptions);
  std::vector<uint32_t> before = facecolours(in, 0);
  EXPECT_EQ(orilightinstance(in), 0);
  EXPECT_EQ(facecolours(in, 0), before);
  orisetlightmode(lm_diffuse);
  oriinstance *plain = oricreateinstance(&h.model, defaultmemtype, 0);  // no list
  EXPECT_EQ(orilightinstance(plain), 0);
  orideleteinstance(plain);
  // The level setters set all three components.
  orisetambientlevel(0.5f);
  orisetlightlevel(0.25f);
  orisetenvgroup(7);
  EXPECT_EQ(orilight.ambient, (std::array<float, 3>{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(orilight.light, (std::array<float, 3>{0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(orilight.envgroup, 7);
  orideleteinstance(in);
}

TEST_F(OriLight, DiffuseByNormalAmbientAwayFromTheLightAndUnlitKeepsItsColour) {
  // Point 0 faces away from the light, 1 along x, 2 along y.
  const std::vector<vector3> normals = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  heldori h(litmodel(normals));
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, litoptions);
  orisetlight(0.2f, 0.4f, 0.1f);
  orisetlightmode(lm_diffuse);
  EXPECT_EQ(orilightinstance(in), 1);
  const float ambient[3] = {0.75f, 0.75f, 0.75f};
  std::vector<uint32_t> c = facecolours(in, 0);
  EXPECT_EQ(c[0], expectedcolour(shiny, ambient));
  EXPECT_EQ(c[0], 0x30180Cu);
  EXPECT_EQ(c[1], diffuse(shiny, normals[1]));
  EXPECT_EQ(c[2], diffuse(shiny, normals[2]));
  EXPECT_EQ(facecolours(in, 1), (std::vector<uint32_t>(3, 0x123456)));
  EXPECT_EQ(facecolours(in, 2)[1], diffuse(dull, normals[1]));
  // The ambient step: the ambient factors alone.
  orisetambient(0.5f, 0.25f, 1.0f);
  orisetlightmode(lm_ambient);
  EXPECT_EQ(orilightinstance(in), 1);
  const float f[3] = {0.5f, 0.25f, 1.0f};
  EXPECT_EQ(facecolours(in, 2), (std::vector<uint32_t>(3, expectedcolour(dull, f))));
  EXPECT_EQ(facecolours(in, 1), (std::vector<uint32_t>(3, 0x123456)));
  orideleteinstance(in);
}

TEST_F(OriLight, LightingTwiceRelightsAndTheOrientationTurnsTheLight) {
  const std::vector<vector3> normals = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
  heldori h(litmodel(normals));
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, litoptions);
  orisetlight(0.1f, 0.1f, 0.1f);
  orisetlightmode(lm_diffuse);
  orilightinstance(in);
  uint32_t lit = facecolours(in, 0)[0];
  for (int32_t k = 0; k < in->primlist->vertexcount; k++) in->primlist->vertices[k].colour = 0;
  orilightinstance(in);
  EXPECT_EQ(facecolours(in, 0)[0], lit);
  // Turned a quarter about y, the model's x axis points along world -z: the
  // light's z of -0.5 now meets the normal.
  matrix3 quarter;
  matrotyangle(&quarter, 0x4000);
  orisetmatrix(in, &quarter);
  orilightinstance(in);
  matrix3 back;
  mattranspose(&quarter, &back);
  vector3 turned;
  transformpoint(&orilight.lightdirection, &back, &turned);
  EXPECT_EQ(orilight.modellight.x, turned.x);
  EXPECT_EQ(orilight.modellight.z, turned.z);
  float d = std::max(0.0f, vecdot(&normals[0], &turned));
  float f[3] = {std::min(1.0f, d * 0.1f + 0.75f), std::min(1.0f, d * 0.1f + 0.75f), std::min(1.0f, d * 0.1f + 0.75f)};
  EXPECT_EQ(facecolours(in, 0)[0], expectedcolour(shiny, f));
  orideleteinstance(in);
}

TEST_F(OriLightDraw, HighlightPassIsBracketedAndSkipsMaterialsWithoutAHighlight) {
  const std::vector<vector3> normals = {{0, 0, -1}, {0, 0.6f, -0.8f}, {1, 0, 0}};
  heldori h(litmodel(normals));
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, litoptions);
  projectasis(in);
  orisetlightmode(lm_diffusehighlight);
  clearlog();
  spy.log.clear();
  oridraw(in);
  // The diffuse pass draws the three faces as one batch (their states are
  // equal); the highlight pass only face 0, the others having no highlight,
  // between the blend state's 1 and 0.
  std::vector<fakecall> c = calls();
  std::vector<std::string> texts;
  for (const fakecall &f : c)
    if (f.name == "drawtrimesh" || (f.name == "setstate" && f.args[0] == 104)) texts.push_back(f.text());
  EXPECT_EQ(texts, (std::vector<std::string>{"drawtrimesh 3", "setstate 104 1", "drawtrimesh 1", "setstate 104 0"}));
  EXPECT_EQ(spy.log, (std::vector<std::string>{"bind 0"}));  // page 0 selected once, then binding suppressed
  const fakecall *pass = nullptr;
  for (const fakecall &f : c)
    if (f.name == "drawtrimesh") pass = &f;
  ASSERT_NE(pass, nullptr);
  vector3 half = {0.5f, 0.375f, -0.75f};
  for (size_t j = 0; j < 3; j++) {
    float d = std::min(1.0f, vecdot(&half, &normals[j]));
    uint32_t expected = 0;
    if (d > 0.0f) {
      float d2 = d * d;
      expected = uint32_t(float(0x80) * 1.0f * (d2 * d2 * d)) << 24 | shinyvalue;
    }
    EXPECT_EQ(pass->vertices[pass->indices[j]].colour, expected) << j;
  }
  orideleteinstance(in);
}

TEST_F(OriLightDraw, EnvironmentPassDrawsTheSecondArrayWithReflectedCoordinates) {
  const std::vector<vector3> normals = {{0, 0, -1}, {0, 0.6f, -0.8f}, {1, 0, 0}};
  heldori h(litmodel(normals));
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, litoptions);
  projectasis(in);
  orisetenvgroup(5);
  struct row {
    int32_t mode;
    std::vector<std::string> draws;
  };
  const row rows[] = {
      {lm_diffuseenvironment, {"drawtrimesh 3", "setstate 104 1", "drawtrimesh 1", "setstate 104 0"}},
      {lm_environment, {"drawtrimesh 1"}},
  };
  for (const row &r : rows) {
    // Mode 6 draws with the directions of the last set-up: the figure is lit
    // first, as the presentation does.
    orisetlightmode(lm_diffuse);
    orilightinstance(in);
    orisetlightmode(r.mode);
    clearlog();
    spy.log.clear();
    oridraw(in);
    std::vector<fakecall> c = calls();
    std::vector<std::string> texts;
    for (const fakecall &f : c)
      if (f.name == "drawtrimesh" || (f.name == "setstate" && f.args[0] == 104)) texts.push_back(f.text());
    EXPECT_EQ(texts, r.draws) << r.mode;
    EXPECT_EQ(spy.log.back(), "group 5");
    const fakecall &pass = [&]() -> const fakecall & {
      for (size_t i = c.size(); i-- > 0;)
        if (c[i].name == "drawtrimesh") return c[i];
      return c.front();
    }();
    for (size_t j = 0; j < 3; j++) {
      const vector3 v = {0, 0, -1}, &n = normals[j];
      float twice = 2.0f * vecdot(&v, &n);
      vector3 rf = {twice * n.x - v.x, twice * n.y - v.y, twice * n.z - v.z};
      const screenvertex &s = pass.vertices[pass.indices[j]];
      EXPECT_EQ(s.u, rf.x * 0.5f + 0.5f) << j;
      EXPECT_EQ(s.v, 0.5f - rf.y * 0.5f) << j;
      EXPECT_EQ(s.colour, shinyvalue);
      EXPECT_EQ(s.x, in->primlist->vertices[pass.indices[j]].x);  // the copy keeps the position
    }
    // The first array keeps the lit colours.
    EXPECT_NE(in->primlist->vertices[in->primlist->faces[0].indices[0]].colour, shinyvalue);
  }
  orideleteinstance(in);
}

TEST_F(OriLightDraw, WithoutPrivateNormalsOrASecondArrayTheLitPassesFallBack) {
  heldori h(litmodel({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}}));
  // No private normals: drawn as light mode 0.
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_primlist | oi_secondvertices);
  projectasis(in);
  orisetlightmode(lm_diffusehighlight);
  clearlog();
  oridraw(in);
  EXPECT_EQ(log({"drawtrimesh"}), (std::vector<std::string>{"drawtrimesh 3"}));
  orideleteinstance(in);
  // No second vertex array: the environment pass has nothing to draw.
  in = oricreateinstance(&h.model, defaultmemtype, oi_primlist | oi_second | oi_ownnormals);
  projectasis(in);
  orisetlightmode(lm_environment);
  clearlog();
  oridraw(in);
  EXPECT_EQ(log({"drawtrimesh"}), std::vector<std::string>{});
  orisetlightmode(lm_diffuseenvironment);
  clearlog();
  oridraw(in);
  EXPECT_EQ(log({"drawtrimesh", "setstate"}), (std::vector<std::string>{"drawtrimesh 3"}));
  orideleteinstance(in);
}
