// The primitive draw layer on the fake driver and in software: fans of flat
// polygons with the translucency state around them, depths and reciprocals,
// textured fans and quads, the screen-margin rejections and the shadow discs.
#include "present/drawprim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "createw.h"
#include "driverenvhold.h"
#include "dtexture.h"
#include "fillpoly.h"
#include "fakedriverhost.h"
#include "fakedriverscene.h"
#include "scene3dfixture.h"
#include "fshwriter.h"
#include "golden.h"
#include "row.h"
#include "mem.h"
#include "morveldll.h"
#include "palette.h"
#include "pixtab.h"
#include "prim3d.h"
#include "oriinst.h"
#include "orimodel.h"
#include "present/ice.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/services.h"
#include "present/texgroup.h"
#include "presentdriver.h"
#include "primlist.h"
#include "shape.h"
#include "shape3d.h"
#include "vecmath.h"
#include "viewcam.h"

namespace {

// The 3D path with the log of the draw layer's calls.
struct drawfixture : fake3d {
  std::vector<std::string> log() { return fake.log({"setstate", "drawtrimesh", "drawtri", "drawquadmesh", "drawquad", "drawlinemesh"}); }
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
  // A fan of n points has n - 2 triangles of three indices each: 3 for the triangle, 9 for the
  // pentagon.
  const std::vector<row> rows = {{"opaque triangle", 0xFF102030u, 3, 1, false},
                                 {"translucent pentagon", 0x80102030u, 5, 3, true}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    drawfixture f;
    // All five points are passed in both rows. The count decides how many are used, so the
    // triangle takes the first three.
    const std::vector<screenpointint> p = {{10, 10}, {100, 10}, {120, 60}, {60, 100}, {5, 50}};
    drawpoly2d3d(r.colour, r.points, p.data(), 0, 0);
    std::vector<std::string> states = f.fake.log({"setstate"});
    std::vector<std::string> want;
    // A colour with alpha below FF switches the state on before the fan. The switch back to 0 is
    // sent for opaque colours too.
    if (r.translucent) want.push_back("setstate 206 1");
    want.push_back("setstate 206 0");
    // (texnone unbinds through the texture call, not a state.)
    EXPECT_EQ(states, want);
    // The indices are summed over the calls, so the check holds however the fan is divided between
    // them.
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
  // Depth is divided by 64000 for z and inverted for rhw, so 6400 gives 0.1 and 1/6400. A depth of
  // 0 has no reciprocal and gets the fixed rhw of 1000. The distinct x values identify the points
  // in the driver's vertices.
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
  // The checks inside the loop run only for vertices that were found. These flags fail the test if
  // either point never reached the driver.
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
  // The shape set is added between create and done, and the group is finished before anything is
  // drawn from it.
  texgroupcreate("fan", 0x4);
  texgroupadd(set);
  texgroupdone();
  const void *shape = locateshape(set, "aaaa");
  // Clearing here drops the calls made while the texture group was built, so the exact state list
  // below belongs to the fan alone.
  f.fake.state().clearlog();
  // Texture coordinates are 16.16 fixed point: 7 << 16 is texel 7, the last of the 8 texel side.
  const texcoord uv[3] = {{0, 0}, {7 << 16, 0}, {0, 7 << 16}};
  const screenpointint sp[3] = {{10, 10}, {50, 10}, {10, 50}};
  const vector3 vp[3] = {{0, 0, 1000.0f}, {0, 0, 1000.0f}, {0, 0, 1000.0f}};
  drawtexfan3d(shape, 3, uv, sp, vp);
  EXPECT_EQ(f.fake.log({"setstate"}), (std::vector<std::string>{"setstate 206 1", "setstate 206 0"}));
  std::vector<screenvertex> seen;
  for (const fakecall &c : f.draws()) seen.insert(seen.end(), c.vertices.begin(), c.vertices.end());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].colour, 0x40FFFFFFu);
  // The fan is pulled 80 units towards the viewer before scaling, so depth 1000 becomes 920 /
  // 64000.
  EXPECT_FLOAT_EQ(seen[0].z, 920.0f / 64000.0f);
  // Texel 0 is sampled at its centre, half a texel in, which is 0.5 / 8 of the page's width.
  EXPECT_FLOAT_EQ(seen[0].u, 0.5f / 8.0f);
  f.fake.state().clearlog();
  const screenpoint corners[4] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
  EXPECT_EQ(drawshapequad3d(shape, corners, 1000.0f), 1);
  seen.clear();
  for (const fakecall &c : f.draws()) seen.insert(seen.end(), c.vertices.begin(), c.vertices.end());
  ASSERT_FALSE(seen.empty());
  // The quad is pulled forward by only 20 units, against the fan's 80, and it is sent in opaque
  // white where the fan has an alpha of 40 hex.
  EXPECT_FLOAT_EQ(seen[0].z, 980.0f / 64000.0f);
  EXPECT_EQ(seen[0].colour, 0xFFFFFFFFu);
  EXPECT_TRUE(f.fake.log({"setstate"}).empty() ||
              f.fake.log({"setstate"}) == std::vector<std::string>{"setstate 2 0"});
  f.fake.state().clearlog();
  // One corner at x -1001 is enough to reject the whole quad, though the other three are on the
  // screen. The caller learns of it by the 0 returned.
  const screenpoint outside[4] = {{10, 10}, {-1001, 10}, {50, 50}, {10, 50}};
  EXPECT_EQ(drawshapequad3d(shape, outside, 1000.0f), 0);
  EXPECT_TRUE(f.draws().empty());
}

TEST(DrawLayer, SoftwareDrawsNoHardwarePrimitives) {
  renderabout = nullptr;
  const screenpoint corners[4] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
  // The address of the corners stands in for a shape and is not one. The call has to return before
  // it reads anything through it.
  EXPECT_EQ(drawshapequad3d(&corners, corners, 100.0f), 0);
  const texcoord uv[3] = {};
  const screenpointint sp[3] = {};
  const vector3 vp[3] = {};
  drawtexfan3d(&corners, 3, uv, sp, vp);  // nothing to see and nothing read
}

TEST(DrawLayer, ShadowDiscOutlinesByDepth) {
  using discproc = void (*)(const vector3 *, uint32_t);
  struct row {
    const char *what;
    discproc draw;
    float depth;
    // The size of the outline, or 0 where the disc must not be drawn. Nearer discs get more
    // points: the puck's has 6 at depth 6000, 10 at 5000 and 14 at 2500.
    size_t points;
  };
  // The puck's disc (radius 80), the large one (110) and the small one (40):
  // each needs its radius beyond the near plane.
  const std::vector<row> rows = {
      {"disc", drawshadowdisc, 6000.0f, 6},       {"disc", drawshadowdisc, 5000.0f, 10},
      {"disc", drawshadowdisc, 2600.0f, 10},      {"disc", drawshadowdisc, 2500.0f, 14},
      {"disc", drawshadowdisc, 181.0f, 14},       {"disc", drawshadowdisc, 180.0f, 0},
      {"large", drawshadowdiscz, 6000.0f, 6},     {"large", drawshadowdiscz, 3000.0f, 10},
      {"large", drawshadowdiscz, 211.0f, 14},     {"large", drawshadowdiscz, 210.0f, 0},
      {"small", drawshadowdiscsmall, 6000.0f, 4}, {"small", drawshadowdiscsmall, 3000.0f, 6},
      {"small", drawshadowdiscsmall, 141.0f, 8},  {"small", drawshadowdiscsmall, 140.0f, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(std::string(r.what) + " at " + std::to_string(r.depth));
    drawfixture f;
    // With the near plane at 100, a disc of radius 80 is drawn at 181 but not at 180, where its
    // rim would touch the plane. The limits for radii 110 and 40 are 210 and 140.
    setnearz(100.0f);
    std::memset(scenecamera.m, 0, sizeof scenecamera.m);
    scenecamera.m[0][0] = scenecamera.m[1][1] = scenecamera.m[2][2] = 1.0f;
    const vector3 centre{0.0f, -50.0f, r.depth};
    r.draw(&centre, 0x80404040u);
    size_t indices = 0;
    // Both start outside the depth range of 0 to 1, so the first vertex replaces them.
    float nearest = 2.0f, farthest = -1.0f;
    for (const fakecall &c : f.draws()) {
      indices += c.indices.size();
      for (const screenvertex &v : c.vertices) {
        nearest = std::min(nearest, v.z);
        farthest = std::max(farthest, v.z);
      }
    }
    // Zero points are handled apart because the count is unsigned and 0 - 2 would wrap to a huge
    // number. Six points give 12 indices.
    EXPECT_EQ(indices, r.points == 0 ? 0 : 3 * (r.points - 2));
    if (r.points != 0 && r.draw == drawshadowdiscz) {
      // Drawn at the outline's own depths: the near and far rims.
      EXPECT_FLOAT_EQ(farthest, (r.depth + 110.0f) / 64000.0f);
      // The outlines have an even number of points, so two of them lie opposite each other along
      // z. At depth 6000 the large disc runs from 5890 to 6110, each over 64000.
      EXPECT_FLOAT_EQ(nearest, (r.depth - 110.0f) / 64000.0f);
    } else if (r.points != 0) {
      // The other two discs are sent at a fixed z of 1, whatever their depth.
      EXPECT_FLOAT_EQ(nearest, 1.0f);
      EXPECT_FLOAT_EQ(farthest, 1.0f);
    }
    // The outlines keep the turn they were given until a reset, so without this the camera of this
    // row would carry over to later discs.
    resetshadowdiscs();
  }
  // Point 1 of 4 is a quarter turn round, which puts the whole radius on x and leaves z at 0.
  const vector3 p = discpoint(80.0f, 1, 4);
  EXPECT_NEAR(p.x, 80.0f, 1e-4);
  EXPECT_NEAR(p.z, 0.0f, 1e-4);
}

TEST(DrawLayer, DiscOutlinesTurnOncePerView) {
  drawfixture f;
  setaspect(1.0f);
  setviewangle(0.5f, 640, 480);
  setnearz(100.0f);
  std::memset(scenecamera.m, 0, sizeof scenecamera.m);
  scenecamera.m[0][0] = scenecamera.m[1][1] = scenecamera.m[2][2] = 1.0f;
  const vector3 centre{0.0f, 0.0f, 1000.0f};
  // Returns the x of the first vertex sent, or -1 when nothing was drawn. The centre is the same
  // in every call, so a different x comes from the turn of the outline.
  auto firstx = [&](void (*draw)(const vector3 *, uint32_t)) {
    f.fake.state().clearlog();
    draw(&centre, 0xFF000000u);
    const std::vector<fakecall> d = f.draws();
    return d.empty() || d[0].vertices.empty() ? -1.0f : d[0].vertices[0].x;
  };
  const float disc = firstx(drawshadowdisc), large = firstx(drawshadowdiscz), small = firstx(drawshadowdiscsmall);
  // A quarter turn of the camera shows only after the view's reset.
  std::memset(scenecamera.m, 0, sizeof scenecamera.m);
  // This matrix takes x from z and z from minus x, a quarter turn about the y axis.
  scenecamera.m[0][2] = 1.0f;
  scenecamera.m[1][1] = 1.0f;
  scenecamera.m[2][0] = -1.0f;
  // The camera has turned but the outlines have not been reset, so each disc must repeat its
  // earlier x exactly.
  EXPECT_EQ(firstx(drawshadowdisc), disc);
  EXPECT_EQ(firstx(drawshadowdiscz), large);
  EXPECT_EQ(firstx(drawshadowdiscsmall), small);
  resetshadowdiscs();
  EXPECT_NE(firstx(drawshadowdisc), disc);
  EXPECT_NE(firstx(drawshadowdiscz), large);
  EXPECT_NE(firstx(drawshadowdiscsmall), small);
  // The last outlines were turned for the rotated camera. Clearing them keeps that turn out of
  // later tests.
  resetshadowdiscs();
}

TEST(DrawLayer, ViewLinesAreCutAtTheNearPlane) {
  struct row {
    const char *what;
    vector3 a, b;
    bool drawn;
    vector3 wanta, wantb;  // the view points whose projections the ends are
  };
  // In the second row the line runs from depth 1000 to 0 and meets the near plane at 100 after
  // nine tenths of its length, so x is cut from 10 to 9. An end exactly on the plane stays as it
  // is, but a line with no part beyond the plane is dropped.
  const std::vector<row> rows = {
      {"in front", {-100, 0, 1000}, {100, 50, 2000}, true, {-100, 0, 1000}, {100, 50, 2000}},
      {"second end behind", {0, 0, 1000}, {10, 0, 0}, true, {0, 0, 1000}, {9, 0, 100}},
      {"first end on the plane", {10, 0, 100}, {0, 0, 1000}, true, {10, 0, 100}, {0, 0, 1000}},
      {"both behind", {0, 0, 50}, {100, 0, 100}, false, {}, {}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    drawfixture f;
    setaspect(1.0f);
    setviewangle(0.5f, 640, 480);
    setnearz(100.0f);
    drawline3dview(&r.a, &r.b, 0x80FF0000u);
    std::vector<screenvertex> seen;
    for (const fakecall &c : f.draws()) seen.insert(seen.end(), c.vertices.begin(), c.vertices.end());
    if (!r.drawn) {
      EXPECT_TRUE(seen.empty());
      // A dropped line must not touch the translucency state either.
      EXPECT_TRUE(f.fake.log({"setstate"}).empty());
      continue;
    }
    ASSERT_EQ(seen.size(), 2u);
    const vector3 ends[2] = {r.wanta, r.wantb};
    screenpointint want[2];
    // The wanted ends go through the same projection as the line, so the test needs no screen
    // numbers of its own. They are whole pixels, and the vertices must be too.
    projectpoints(2, ends, want);
    for (int32_t i = 0; i < 2; i++) {
      EXPECT_FLOAT_EQ(seen[size_t(i)].x, float(want[i].x)) << i;
      EXPECT_FLOAT_EQ(seen[size_t(i)].y, float(want[i].y)) << i;
      EXPECT_EQ(seen[size_t(i)].colour, 0x80FF0000u);
    }
    EXPECT_EQ(f.fake.log({"setstate"}), (std::vector<std::string>{"setstate 206 1", "setstate 206 0"}));
  }
}

TEST(DrawLayer, VideoViewsOverTheFourCorners) {
  resetviews();
  // The scene width is a global shared with other tests, so it is kept here and put back at the
  // end. At 640 each of the four windows is 160 wide.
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
    // The window must point at the camera in the shared table, not at a copy, so the addresses are
    // compared.
    EXPECT_EQ(viewwindows[size_t(i)].camera, &c);
    EXPECT_EQ(viewwindows[size_t(i)].width, 160);
    EXPECT_EQ(viewwindows[size_t(i)].height, 160);
  }
  // Aimed at the origin, then raised by 512.
  viewcamera aim{};
  // The spare camera needs its position before it is aimed, since the direction to the origin is
  // worked out from there.
  setviewposition(&aim, &viewcameras[0].position);
  const vector3 origin{0, 0, 0};
  aimviewcamera(&aim, &origin);
  // The cast brings the difference back to 16 bits, so it is still 512 if the raised angle has
  // wrapped round.
  EXPECT_EQ(int16_t(viewcameras[0].pitch - aim.pitch), 512);
  resetviews();
  resetdrawprim();
  scenewidth = keptwidth;
}

TEST(DrawLayer, ScoreboardValuesAndFlashRate) {
  std::array<uint8_t, 43> block{};
  // The values 1 to 43 are all different and none is 0, so a byte that is lost, shifted or left
  // unset shows in the comparison.
  for (size_t i = 0; i < block.size(); i++) block[i] = uint8_t(i + 1);
  scoreboardsetvalues(block.data());
  EXPECT_EQ(scoreboardvalues, block);
  setflashrate(2621);
  EXPECT_EQ(crowdflashrate, 2621);
  // Both values are kept in globals, and the reset stops them from reaching later tests.
  resetdrawprim();
}

namespace {

// An 8-bit window as the drawing target, cleared to the background 0xEE,
// with an 8 x 8 shape of pixel 5 for the face routines to map, and a view
// whose projection centre is the window's.
constexpr uint32_t background = 0xEE;

// The window's pixels by row, read through the golden grid.
std::vector<std::vector<uint32_t>> windowpixels(const window *w) {
  // The grid is text with one line for each row and hexadecimal cells between spaces. The result
  // is indexed by y first, then x.
  std::vector<std::vector<uint32_t>> rows;
  std::istringstream lines(windowgrid(w, 0xFFFFFFFFu));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream cells(line);
    std::vector<uint32_t> row;
    std::string cell;
    while (cells >> cell) row.push_back(uint32_t(std::stoul(cell, nullptr, 16)));
    rows.push_back(row);
  }
  return rows;
}

// The pool is a member, so it exists before the constructor body makes the window and the shape
// memory, and lasts until the destructor body has released both.
struct facefixture {
  drawingpool pool;
  window *target = nullptr;
  void *set = nullptr;
  facefixture() {
    renderabout = nullptr;
    setaspect(1.0f);
    setviewangle(0.5f, 64, 64);
    setnearz(100.0f);
    target = createwindowadr(64, 64, 8, defaultmemtype);
    // The background is laid down before any face is drawn, because the tests find a face by the
    // pixels that no longer hold this value.
    fillwindowpixels(target, background);
    setcurrentwindow(target);
    // Colours to look at the written frames by: the shape white, the flat
    // fill grey, the background dark blue.
    const uint32_t look[3] = {0xFFFFFFFFu, 0xFF808080u, 0xFF102040u};
    setargbpalette(5, 1, &look[0]);
    setargbpalette(9, 1, &look[1]);
    setargbpalette(int32_t(background), 1, &look[2]);
    fshfile file;
    fshshape s;
    s.tag = "five";
    s.width = 8;
    s.height = 8;
    // Every texel is 5, so a mapped pixel reads 5 wherever on the shape it was sampled.
    s.pixels.assign(64, 5);
    std::vector<uint32_t> pal(256, 0xFF000000u);
    pal[5] = 0xFFFFFFFFu;
    s.attached.push_back(fshpalette(CLUT_RGB, 256, fshentries(CLUT_RGB, pal)));
    file.shapes = {s};
    const std::vector<uint8_t> bytes = buildfsh(file);
    set = reservememadr("facefsh", int32_t(bytes.size()), defaultmemtype);
    std::memcpy(set, bytes.data(), bytes.size());
  }
  ~facefixture() {
    // The window stops being the drawing target before it is removed, so the current window never
    // refers to freed memory.
    clearcurrentwindow();
    removewindow(target);
    purgememadr(set);
  }
  // Pixels the face changed.
  int32_t changed() const {
    // A pixel drawn in the background's own value would not be counted. The shape's 5 and the flat
    // fill's 9 both differ from it.
    int32_t n = 0;
    for (const auto &row : windowpixels(target))
      for (uint32_t p : row) n += p != background;
    return n;
  }
  // Takes x before y, while the grid is indexed by row first. Nothing is checked, so both must lie
  // within 0 to 63.
  uint32_t at(int32_t x, int32_t y) const { return windowpixels(target)[size_t(y)][size_t(x)]; }
};

}  // namespace

TEST(DrawLayer, SoftwareFaceRoutinesMapTheirShapeOrFill) {
  struct row {
    const char *what;
    primproc routine;
    // Only this corner moves: 300 is clear of the near plane at 100, 100 lies on it and 50 is in
    // front of it. The front routine draws nothing with a corner on the plane, while the plain one
    // still draws.
    float nearcorner;  // camera depth of the second corner
    bool drawn;
  };
  const std::vector<row> rows = {
      {"shape on the quad", faceshape, 300.0f, true},
      {"shape with a corner on the near plane", faceshape, 100.0f, true},
      {"front shape", faceshapefront, 300.0f, true},
      {"front shape, corner on the near plane", faceshapefront, 100.0f, false},
      {"shape in perspective", faceshape3d, 300.0f, true},
      {"flat", faceflat, 300.0f, true},
      {"flat, cut at the near plane", faceflat, 50.0f, true},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    facefixture f;
    // A patch of floor below the eye, from depth 300 to 700.
    vector3 camera[4] = {{-200, -100, 300}, {200, -100, r.nearcorner}, {200, -100, 700}, {-200, -100, 700}};
    screenpointint screen[4];
    projectpoints(4, camera, screen);
    // Inside: the middle of the patch's far half; outside: its mirror image
    // above the horizon.
    vector3 middle{0, -100, 600};
    screenpointint inside;
    projectpoints(1, &middle, &inside);
    // The projection centre is at 32 in a window 64 high, so the mirror image of y is 64 - y; 44
    // would become 20.
    const screenpointint outside{inside.x, 64 - inside.y};
    primword record[32]{};
    for (int32_t i = 0; i < 4; i++) {
      // The record holds addresses and not copies, so the screen and camera arrays have to live
      // until the routine returns.
      record[primquadscreen + i].address = &screen[i];
      record[primquadcamera + i].address = &camera[i];
    }
    record[primquadtexture].address = locateshape(f.set, "five");
    // The flat fill shades through the remap table: the background becomes 9.
    std::array<uint8_t, 256> remap{};
    // Each value maps to itself except the background. A 9 in the window therefore shows that the
    // flat fill went through the table and did not write a colour directly.
    for (int32_t i = 0; i < 256; i++) remap[size_t(i)] = uint8_t(i);
    remap[background] = 9;
    setremaptable(remap.data());
    // The perspective routine works from row depths prepared beforehand, from the same four points
    // as the record.
    if (r.routine == faceshape3d) setrowdepths(4, camera, screen);
    // The routines may use these two globals while they draw, but must leave them as they were
    // found.
    const vector3 *keptcamera = facecamera;
    const screenpointint *keptscreen = facescreen;
    r.routine(record);
    EXPECT_EQ(facecamera, keptcamera);
    EXPECT_EQ(facescreen, keptscreen);
    const int32_t n = f.changed();
    // The distance from the first row is the row's index, so the pictures are numbered 0 to 6 in
    // table order.
    writewindowpng("golden-out/drawprim-face-" + std::to_string(&r - rows.data()) + ".png", f.target);
    if (!r.drawn) {
      EXPECT_EQ(n, 0);
      continue;
    }
    // The window has 4096 pixels. More than 300 changed means a real area was filled and not just
    // an edge.
    EXPECT_GT(n, 300);
    EXPECT_NE(f.at(inside.x, inside.y), background);
    EXPECT_EQ(f.at(outside.x, outside.y), background);
    if (r.routine == faceflat) {
      EXPECT_EQ(f.at(inside.x, inside.y), 9u);
    }
    if (r.routine == faceshape3d) {
      EXPECT_EQ(f.at(inside.x, inside.y), 5u);
    }
  }
  // A record without its points draws nothing.
  facefixture f;
  // A zeroed record has null addresses for its points and its shape, and each routine must return
  // before it follows one.
  primword empty[32]{};
  for (primproc routine : {faceshape, faceshapefront, faceflat, faceshape3d}) routine(empty);
  EXPECT_EQ(f.changed(), 0);
}

TEST(DrawLayer, HardwareListFacesTakeTheirColoursIntoTheBatch) {
  {
    fakedriverscene scene;
    ASSERT_TRUE(scene.loaded);
    scene.open();
    ASSERT_NE(ice.instance, nullptr);
    oriprimlist *l = ice.instance->primlist;
    ASSERT_NE(l, nullptr);
    // The face's record and the first entry of the primitive list stand for the same face. The
    // routine gets the record and has to find the entry, whose indices name the vertices to
    // colour.
    const uint8_t *face = origetface(ice.model, 0);
    const listface &lf = l->faces[0];
    struct row {
      const char *what;
      int32_t (*routine)(oriinstance *, const uint8_t *);
      uint32_t colour;
    };
    // The highlight switch is off until the arena sets it.
    const std::vector<row> rows = {
        {"white", facehwwhite, 0x20FFFFFFu},     {"grey", facehwgrey, 0x20404040u},
        {"grey or white", facehwgreyalt, 0x20404040u}, {"line", facehwline, 0xFFFFFFFFu},
        {"dark", facehwdark, 0xFF202020u},       {"dark or line", facehwdarkalt, 0xFF202020u},
    };
    for (const row &w : rows) {
      SCOPED_TRACE(w.what);
      for (int32_t i = 0; i < lf.count; i++) {
        // The routines write their colour into these vertices, so each row sets them up afresh.
        // The outcodes of 0 mark every vertex as inside the view, and the starting grey matches
        // none of the wanted colours, so a vertex left alone fails the check.
        l->outcodes[lf.indices[i]] = 0;
        l->vertices[lf.indices[i]] = {float(100 + 50 * i), float(100 + 20 * (i / 2)), 0.5f, 0.001f, 0xFF808080u, 0,
                                      0.0f, 0.0f};
      }
      // The batch is tied to the instance and begun before a face is added, and the flush comes
      // last. The log is cleared after the begin, so the vertices gathered below come from the
      // routine and the flush.
      facebatchuse(ice.instance);
      facebatchbegin(0);
      scene.fake.state().clearlog();
      EXPECT_EQ(w.routine(ice.instance, face), 0);
      EXPECT_EQ(facebatch.faces, 1);
      // The colour must be in the instance's own vertices before the flush, and the vertices sent
      // afterwards must carry it too.
      for (int32_t i = 0; i < lf.count; i++) EXPECT_EQ(l->vertices[lf.indices[i]].colour, w.colour) << i;
      facebatchflush();
      std::vector<screenvertex> sent;
      for (const fakecall &c : scene.fake.state().calls)
        if (c.name.rfind("draw", 0) == 0) sent.insert(sent.end(), c.vertices.begin(), c.vertices.end());
      ASSERT_FALSE(sent.empty());
      for (const screenvertex &v : sent) EXPECT_EQ(v.colour, w.colour);
      // A face of no list of the instance adds nothing and changes nothing.
      const uint8_t stranger[64] = {};
      facebatchuse(ice.instance);
      facebatchbegin(0);
      scene.fake.state().clearlog();
      // The routine returns 0 for an unknown face and a null instance, just as it does for a drawn
      // one. Only the batch's face count, still 0, tells them apart.
      EXPECT_EQ(w.routine(ice.instance, stranger), 0);
      EXPECT_EQ(w.routine(nullptr, face), 0);
      EXPECT_EQ(facebatch.faces, 0);
      facebatchflush();
      EXPECT_TRUE(scene.fake.state().calls.empty() || scene.fake.log({"drawquadmesh", "drawtrimesh"}).empty());
    }
  }
}
