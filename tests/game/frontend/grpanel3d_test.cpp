// The panel layer on the 3D path, read from the fake driver's log: a panel at
// rest as flat quads, a panel in motion with its slab, the states around the
// pass, the vertex depth, the glint's cards and the match pointer's quads.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "fakedriverhost.h"
#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "frontend/ingame.h"
#include "frontend/pointer.h"
#include "graphics.h"
#include "morveldll.h"
#include "panelbench.h"
#include "prim3d.h"
#include "present/params.h"
#include "present/scene.h"
#include "timer.h"

namespace {

const int32_t somerenderer = 1;

// The fake driver bound, the 3D path on, the panel layer started.
struct panels3d {
  fakedriverhold fake;
  const void *kept = renderabout;
  panels3d() {
    EXPECT_EQ(MORVEL_opendll("fakedrv"), 1);
    resetfrontend3d();
    setviewport3d(0.0f, 0.0f, 640.0f, 480.0f, 2.0f, 1.0f / 64000.0f);
    renderabout = &somerenderer;
    drawcalls.clear();
    closecalls.clear();
    timerticks.store(1000);
    GRinit();
    fake.state().clearlog();
  }
  ~panels3d() {
    GRexit();
    panelpaint = nullptr;
    drawcalls.clear();
    closecalls.clear();
    renderabout = kept;
    resetfrontend3d();
    endfakedrivertest();
  }
  std::vector<fakecall> calls() {
    std::lock_guard<std::mutex> g(fake.state().lock);
    return fake.state().calls;
  }
  void frame(int32_t ticks) {
    timerticks.fetch_add(ticks);
    GRdrawpanels();
  }
};

std::vector<fakecall> named(const std::vector<fakecall> &calls, const std::string &name) {
  std::vector<fakecall> out;
  for (const fakecall &c : calls)
    if (c.name == name) out.push_back(c);
  return out;
}

GRtransition motion(float dx, int32_t duration) {
  GRtransition t = grrest;
  t.motion[grxoffset] = dx;
  t.duration = duration;
  return t;
}

}  // namespace

TEST(PanelLayer3d, AtRestTheDrawingIsFlatQuads) {
  panels3d p;
  panelpaint = [](int32_t, int32_t) {
    GRfillrect(2, 3, 40, 20, 0xFF112233u);
    GRfillrect(0, 0, 5, 5, 0x00FFFFFFu);  // no alpha: nothing
  };
  const int32_t n = GRopenpanel(100, 50, 60, 30, recorddraw, nullptr, nullptr, recordclose, 4);
  ASSERT_EQ(n, 1);
  EXPECT_TRUE(drawcalls.empty());  // the 3D path draws in the frames
  EXPECT_EQ(closecalls, std::vector<int32_t>{0});
  p.frame(0);
  ASSERT_EQ(drawcalls.size(), 1u);
  EXPECT_EQ(drawcalls[0].mode, 1);
  EXPECT_EQ(drawcalls[0].value, 4);
  const std::vector<fakecall> calls = p.calls();
  const std::vector<fakecall> quads = named(calls, "drawquad");
  ASSERT_EQ(quads.size(), 1u);
  const std::vector<screenvertex> &v = quads[0].vertices;
  ASSERT_EQ(v.size(), 4u);
  const float xs[4] = {102, 142, 142, 102}, ys[4] = {53, 53, 73, 73};
  for (int i = 0; i < 4; i++) {
    EXPECT_FLOAT_EQ(v[size_t(i)].x, xs[i]);
    EXPECT_FLOAT_EQ(v[size_t(i)].y, ys[i]);
    EXPECT_EQ(v[size_t(i)].z, 0.0f);
    EXPECT_EQ(v[size_t(i)].rhw, 0.90909094f);
    EXPECT_EQ(v[size_t(i)].colour, 0xFF112233u);
  }
  // The pass: depth test off and back, the flat state around, culling for the slabs.
  std::vector<std::string> states;
  for (const fakecall &c : named(calls, "setstate")) states.push_back(c.text());
  ASSERT_GE(states.size(), 6u);
  EXPECT_EQ(states.front(), "setstate 4 0");
  EXPECT_EQ(states[1], "setstate 206 1");
  EXPECT_EQ(states.back(), "setstate 4 1");
  EXPECT_EQ(states[states.size() - 2], "setstate 206 0");
  EXPECT_EQ(frontend3d.vertextype, 0);
  // The drawn area grew by the rectangle's corners.
  EXPECT_EQ(grpanels[1].minx, 2);
  EXPECT_EQ(grpanels[1].maxx, 41);
  EXPECT_EQ(grpanels[1].maxy, 22);
  // No glint without a Voodoo or Rage card.
  for (const std::string &s : states) EXPECT_NE(s.rfind("setstate 104", 0), 0u) << s;
  // The value changes nothing here.
  GRsetpanelvalue(n, 9);
  p.frame(1);
  EXPECT_EQ(drawcalls.back().value, 4);
}

TEST(PanelLayer3d, InMotionTheSlabIsDrawnFirst) {
  panels3d p;
  panelpaint = [](int32_t, int32_t) { GRfillrect(0, 0, 60, 30, 0xFF112233u); };
  const GRtransition open = motion(50.0f, 20);
  GRopenpanel(100, 50, 60, 30, recorddraw, &open, nullptr, nullptr, 0);
  p.frame(0);
  const std::vector<fakecall> calls = p.calls();
  // The slab: back face and four sides, five quads in grey half alpha
  // between culling on and off, then the face.
  std::vector<std::string> order;
  std::vector<fakecall> drawn;
  for (const fakecall &c : calls) {
    if (c.name == "drawquad") {
      drawn.push_back(c);
      order.push_back(c.vertices.at(0).colour == 0x80808080u ? "slab" : "face");
    } else if (c.name == "setstate" && !c.args.empty() && c.args[0] == 2) {
      order.push_back(c.text());
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"setstate 2 1", "slab", "slab", "slab", "slab", "slab", "setstate 2 0",
                                             "face"}));
  ASSERT_EQ(drawn.size(), 6u);
  // The back face (5, 4, 7, 6) lies further away: its corners close in on the centre.
  EXPECT_GT(drawn[0].vertices[0].x, 150.0f);
  EXPECT_LT(drawn[0].vertices[1].x, 210.0f);
  EXPECT_GT(drawn[0].vertices[0].x, drawn[0].vertices[1].x);
  // The face's vertices: depth from the slab's front, 870 away, opacity 1.
  const fakecall &face = drawn.back();
  ASSERT_EQ(face.vertices.size(), 4u);
  EXPECT_EQ(face.vertices[0].colour, 0xFF112233u);
  EXPECT_FLOAT_EQ(face.vertices[0].x, 150.0f);
  EXPECT_FLOAT_EQ(face.vertices[0].y, 50.0f);
  // A front vertex: depth -10 + 870 + 10 before the scale to 1/64000.
  screenvertex v{};
  v.x = 100;
  v.y = 50;
  v.z = 870.0f;
  v.rhw = 1.0f / 870.0f;
  v.colour = 0xFFFFFFFFu;
  grlayer.current = 1;
  GRtransformsetup();
  GRtransformvertex(&v, 0);
  EXPECT_FLOAT_EQ(v.z, 870.0f / 64000.0f);
  EXPECT_FLOAT_EQ(v.rhw, 1.0f / 870.0f);
  screenvertex back = v;
  back.x = 100;
  back.y = 50;
  GRtransformvertex(&back, 1);
  EXPECT_FLOAT_EQ(back.z, 890.0f / 64000.0f);
  grlayer.current = -1;
}

TEST(PanelLayer3d, PointerQuadsShadowFirst) {
  panels3d p;
  static const uint8_t shape[16 + 8 * 6] = {0x7B, 0, 0, 0, 8, 0, 6, 0};
  setcursorshape(shape);
  cursoron();
  gmpointer.mode = gmpointer.engaged = 1;
  gmpointer.x = 100;
  gmpointer.y = 80;
  displaywidth.store(640);
  displayheight.store(480);
  updatecursor();
  p.fake.state().clearlog();
  drawcursor(0, 0);
  const std::vector<fakecall> calls = p.calls();
  std::vector<std::string> order;
  for (const fakecall &c : calls)
    if (c.name == "drawquad" || c.name == "setstate") order.push_back(c.name == "drawquad" ? "quad" : c.text());
  EXPECT_EQ(order, (std::vector<std::string>{"setstate 104 2", "quad", "setstate 104 0", "quad"}));
  const std::vector<fakecall> quads = named(calls, "drawquad");
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].vertices[0].colour, 0x80FFFFFFu);
  EXPECT_FLOAT_EQ(quads[0].vertices[0].x, 104.0f);
  EXPECT_FLOAT_EQ(quads[0].vertices[0].y, 83.0f);
  EXPECT_EQ(quads[1].vertices[0].colour, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(quads[1].vertices[0].x, 100.0f);
  EXPECT_FLOAT_EQ(quads[1].vertices[2].x, 108.0f);
  EXPECT_FLOAT_EQ(quads[1].vertices[2].y, 86.0f);
  EXPECT_FLOAT_EQ(quads[1].vertices[0].rhw, 0.90909f);
  freecursor();
}

TEST(PanelLayer3d, FontQuadsGoOutInChunksOf64) {
  panels3d p;
  const int32_t count = 70;
  std::vector<screenvertex> v(size_t(count) * 4);
  std::vector<uint32_t> idx(size_t(count) * 4);
  for (int32_t q = 0; q < count; q++)
    for (int32_t k = 0; k < 4; k++) {
      screenvertex &e = v[size_t(q * 4 + k)];
      e.x = float(q + (k == 1 || k == 2 ? 5 : 0));
      e.y = float(10 + (k >= 2 ? 8 : 0));
      e.rhw = 0.5f;
      e.colour = 0xFFFFFFFFu;
      idx[size_t(q * 4 + k)] = uint32_t(q * 4 + k);
    }
  GRfontquads(count, v.data(), idx.data());
  const std::vector<fakecall> calls = p.calls();
  std::vector<std::string> states;
  size_t quads = 0;
  for (const fakecall &c : calls) {
    if (c.name == "setstate") states.push_back(c.text());
    if (c.name == "drawquad") quads++;
  }
  EXPECT_EQ(states, (std::vector<std::string>{"setstate 302 1", "setstate 302 0"}));
  EXPECT_EQ(quads, size_t(count));
  // Outside a panel the vertices go as they are.
  const std::vector<fakecall> drawn = named(calls, "drawquad");
  EXPECT_FLOAT_EQ(drawn.back().vertices[1].x, float(count - 1 + 5));
  EXPECT_EQ(drawn.back().vertices[1].rhw, 0.5f);
}

TEST(PanelLayer3d, BevelledBoxStripsThenTheInside) {
  panels3d p;
  const uint32_t tl = 0xFF204060u, tr = 0xFF402010u, br = 0xFF101010u, bl = 0xFF808080u, flat = 0xFF555555u;
  panelpaint = [&](int32_t, int32_t) { GRdrawbox(0, 0, 40, 20, tl, tr, br, bl, flat, 1); };
  GRopenpanel(0, 0, 40, 20, recorddraw, nullptr, nullptr, nullptr, 0);
  p.frame(0);
  std::vector<fakecall> quads = named(p.calls(), "drawquad");
  ASSERT_EQ(quads.size(), 5u);
  struct want {
    float x0, y0;
    uint32_t c0, c3;
  } rows[] = {
      {0, 0, GRlighten(tl), GRlighten(bl)},   // left
      {0, 0, GRlighten(tl), GRlighten(tl)},   // top
      {2, 18, GRdarken(bl), GRdarken(bl)},    // bottom
      {38, 2, GRdarken(tr), GRdarken(br)},    // right
      {2, 2, tl, bl},                         // inside
  };
  for (size_t i = 0; i < 5; i++) {
    EXPECT_FLOAT_EQ(quads[i].vertices[0].x, rows[i].x0) << i;
    EXPECT_FLOAT_EQ(quads[i].vertices[0].y, rows[i].y0) << i;
    EXPECT_EQ(quads[i].vertices[0].colour, rows[i].c0) << i;
    EXPECT_EQ(quads[i].vertices[3].colour, rows[i].c3) << i;
  }
  EXPECT_FLOAT_EQ(quads[4].vertices[2].x, 38.0f);
  EXPECT_FLOAT_EQ(quads[4].vertices[2].y, 18.0f);
  // Without vertex colours every corner takes the flat colour.
  hasgouraud = 0;
  p.fake.state().clearlog();
  p.frame(1);
  quads = named(p.calls(), "drawquad");
  ASSERT_EQ(quads.size(), 5u);
  EXPECT_EQ(quads[4].vertices[0].colour, flat);
  EXPECT_EQ(quads[0].vertices[0].colour, GRlighten(flat));
  hasgouraud = 1;
}
