// The 3D primitive front-end: outcodes, rejection, batching of mesh
// triangles and the clippers, against what the fake driver receives.
#include "prim3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "fakedriverhost.h"
#include "morveldll.h"

namespace {

// Both limits are in rhw, which is 1/w, so a larger value is nearer: a vertex with rhw 1.0 or more
// counts as too near, and the default 0.5 is inside.
constexpr float nearlimit = 1.0f;
constexpr float farlimit = 0.001f;

// The odd specular value marks vertices that come from a test. A vertex made by a clipper has
// specular 0, so the field tells kept corners from new ones in the driver's log.
screenvertex vertex(float x, float y, float rhw = 0.5f, uint32_t colour = 0xFFFFFFFF, float u = 0.0f,
                    float v = 0.0f) {
  return screenvertex{x, y, 0.5f, rhw, colour, 0x12345678, u, v};
}

// The byte starts as 0xEE so that an outcode left unwritten, or merged into the old value, would
// not pass for a real result.
uint8_t code(const screenvertex &v) {
  uint8_t c = 0xEE;
  outcode(&v, &c);
  return c;
}

// The compare is exact on all eight fields, so expected values must round just as the front-end
// rounds. Only 0.0 and -0.0 are taken as equal.
bool same(const screenvertex &a, const screenvertex &b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.rhw == b.rhw && a.colour == b.colour &&
         a.specular == b.specular && a.u == b.u && a.v == b.v;
}

// The fake driver bound and the front-end on a 640 x 480 viewport at (0, 0).
class Prim3d : public testing::Test {
 protected:
  // The driver is opened before the front-end is set up, and the log is cleared last, so a test
  // sees none of the setup's own driver calls.
  void SetUp() override {
    ASSERT_EQ(MORVEL_opendll("fakedrv"), 1);
    resetfrontend3d();
    setviewport3d(0.0f, 0.0f, 640.0f, 480.0f, nearlimit, farlimit);
    setvertextype(0);
    fake.state().clearlog();
  }
  // Tests write straight into the global frontend3d (driverclip, batch, batchcapacity), so it is
  // reset after each test as well as before.
  void TearDown() override {
    resetfrontend3d();
    endfakedrivertest();
  }
  // Returns a copy made under the log's lock, so a result already taken stays usable after
  // clearlog.
  std::vector<fakecall> calls() {
    std::lock_guard<std::mutex> g(fake.state().lock);
    return fake.state().calls;
  }
  std::vector<std::string> names() {
    std::vector<std::string> v;
    for (const fakecall &c : calls()) v.push_back(c.name);
    return v;
  }
  fakedriverhold fake;
};

using Prim3dOutcodes = Prim3d;
using Prim3dClip = Prim3d;
using Prim3dMeshes = Prim3d;
using Prim3dLines = Prim3d;

}  // namespace

// The bits are 1 near, 4 above, 8 below, 16 left and 32 right. A negative rhw exchanges 4 with 8
// and 16 with 32: y = -1 gives 4 at rhw 0.5 but 1 | 8 at rhw -0.5. The sign bit alone decides at
// zero, so x = -0.0 is left of the screen while x = 0 is inside.
TEST_F(Prim3dOutcodes, BitsSwapBehindTheEyeAndFarIsNeverSet) {
  struct row {
    float x, y, rhw;
    uint8_t expected;
  };
  const row rows[] = {
      {320, 240, 0.5f, 0},
      {0, 0, 0.5f, 0},        // on the bounds is inside
      {640, 480, 0.5f, 0},
      {320, -1, 0.5f, 4},
      {320, 481, 0.5f, 8},
      {-1, 240, 0.5f, 16},
      {641, 240, 0.5f, 32},
      {-5, -5, 0.5f, 4 | 16},
      {320, 240, 1.0f, 1},    // at the near limit
      {320, 240, 2.0f, 1},
      {320, 240, 1e-9f, 0},   // beyond the far limit: never set here
      {320, 240, -0.5f, 1},   // behind the eye: the pairs swap
      {320, -1, -0.5f, 1 | 8},
      {320, 481, -0.5f, 1 | 4},
      {-1, 240, -0.5f, 1 | 32},
      {641, 240, -0.5f, 1 | 16},
      {320, 240, -0.0f, 1},   // -0.0 counts as negative
      {-0.0f, 240, 0.5f, 16},
  };
  for (const row &r : rows) {
    screenvertex v = vertex(r.x, r.y, r.rhw);
    EXPECT_EQ(code(v), r.expected) << r.x << " " << r.y << " " << r.rhw;
    // outcodenear must write the whole byte, giving exactly 0 or 1 even for a vertex that is also
    // off a side.
    uint8_t n = 0xEE;
    outcodenear(&v, &n);
    EXPECT_EQ(n, r.expected & 1) << r.x << " " << r.y << " " << r.rhw;
  }
}

TEST_F(Prim3dOutcodes, ViewportClearsSpecularsAndDriverClipAndTypesSetTheMask) {
  // The pool is filled with a non-zero specular first, so the zeros checked below can only come
  // from setviewport3d.
  for (screenvertex &v : frontend3d.pool) v.specular = 0xDEADBEEF;
  frontend3d.driverclip = 1;
  setviewport3d(10, 20, 100, 50, 0.9f, 0.01f);
  // The viewport is given as origin and size but kept as bounds: 10 + 100 gives xmax 110, and 20 +
  // 50 gives ymax 70.
  EXPECT_EQ(frontend3d.xmin, 10);
  EXPECT_EQ(frontend3d.ymin, 20);
  EXPECT_EQ(frontend3d.xmax, 110);
  EXPECT_EQ(frontend3d.ymax, 70);
  EXPECT_EQ(frontend3d.nearlimit, 0.9f);
  EXPECT_EQ(frontend3d.farlimit, 0.01f);
  // Setting a viewport turns driver clipping off, so code that wants it must set driverclip after
  // the viewport call.
  EXPECT_EQ(frontend3d.driverclip, 0);
  for (const screenvertex &v : frontend3d.pool) EXPECT_EQ(v.specular, 0u);

  // Type 5 keeps only the near bit, which leaves the screen edges out of the front-end's clipping;
  // the other types keep all the bits.
  for (int32_t type = 0; type <= 6; ++type) {
    EXPECT_EQ(setvertextype(type), type);
    EXPECT_EQ(frontend3d.outcodemask, type == 5 ? 1 : 255) << type;
  }
  // The mask is worked out inside setvertextype, so a change of driverclip takes effect only once
  // the type is set again. The mask is then 16 whatever the type.
  frontend3d.driverclip = 1;
  for (int32_t type : {0, 5}) {
    setvertextype(type);
    EXPECT_EQ(frontend3d.outcodemask, 16) << type;
  }
}

TEST_F(Prim3dClip, AnInsideTriangleGoesStraightToTheDriver) {
  screenvertex a = vertex(10, 10), b = vertex(100, 10), c = vertex(50, 90);
  drawtri3d(&a, &b, &c);
  std::vector<fakecall> log = calls();
  // With all three outcodes 0 there is nothing to clip, so the triangle goes out as one drawtri
  // and its vertices reach the driver unchanged.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].name, "drawtri");
  ASSERT_EQ(log[0].vertices.size(), 3u);
  EXPECT_TRUE(same(log[0].vertices[0], a));
  EXPECT_TRUE(same(log[0].vertices[1], b));
  EXPECT_TRUE(same(log[0].vertices[2], c));
}

TEST_F(Prim3dClip, AVertexBehindTheEyeIsClippedAtTheNearPlane) {
  screenvertex a = vertex(100, 100), b = vertex(200, 100), c = vertex(150, 200, -0.5f);
  drawtri3d(&a, &b, &c);
  std::vector<fakecall> log = calls();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].name, "drawtrimesh");
  // For a mesh call args[0] is the triangle count. Cutting off one corner leaves a polygon of four
  // vertices, which makes a fan of two triangles.
  EXPECT_EQ(log[0].args[0], 2);
  // The pass starts at the edge (c, a): crossing, a, b, crossing.
  EXPECT_EQ(log[0].indices, (std::vector<uint32_t>{4, 0, 1, 4, 1, 5}));
  ASSERT_EQ(log[0].vertices.size(), 6u);
  // Slots 4 and 5 are the two crossings. They lie on the near plane, so z and rhw are set to its
  // exact values, 0 and the near limit.
  for (uint32_t i : {4u, 5u}) {
    EXPECT_EQ(log[0].vertices[i].z, 0.0f);
    EXPECT_EQ(log[0].vertices[i].rhw, nearlimit);
    EXPECT_EQ(log[0].vertices[i].specular, 0u);
  }
  EXPECT_TRUE(same(log[0].vertices[0], a));
  EXPECT_TRUE(same(log[0].vertices[1], b));
}

TEST_F(Prim3dClip, PolygonsWhollyBeyondOneEdgeAreRejected) {
  // The corners of each set share one outcode bit, which is enough to reject without clipping. In
  // the last set the shared bit is the near one: rhw 2.0 and 1.0 reach the limit and -1.0 is
  // behind the eye. The quad repeats the first corner, so it shares the same bit.
  const screenvertex sets[][3] = {
      {vertex(-10, 10), vertex(-20, 50), vertex(-1, 90)},
      {vertex(650, 10), vertex(700, 50), vertex(641, 90)},
      {vertex(10, -10), vertex(50, -20), vertex(90, -1)},
      {vertex(10, 500), vertex(50, 490), vertex(90, 481)},
      {vertex(10, 10, 2.0f), vertex(50, 20, -1.0f), vertex(90, 10, 1.0f)},
  };
  for (const auto &s : sets) {
    drawtri3d(&s[0], &s[1], &s[2]);
    drawquad3d(&s[0], &s[1], &s[2], &s[0]);
  }
  EXPECT_TRUE(calls().empty());
}

TEST_F(Prim3dClip, TypeFiveLeavesScreenEdgesToTheDriverAndTypeOneDropsClips) {
  screenvertex a = vertex(-50, 10), b = vertex(100, 10), c = vertex(50, 90);
  // The left bit of a is masked out under type 5, so the triangle counts as accepted and x = -50
  // reaches the driver as it is.
  setvertextype(5);
  drawtri3d(&a, &b, &c);
  ASSERT_EQ(names(), (std::vector<std::string>{"drawtri"}));
  EXPECT_EQ(calls()[0].vertices[0].x, -50.0f);

  fake.state().clearlog();
  setvertextype(1);
  drawtri3d(&a, &b, &c);
  EXPECT_TRUE(calls().empty());
  // The arguments are the vertex pointers, their outcodes, the OR of those codes and the corner
  // count. Type 1, and type 7 beyond the known range, return -1 and draw nothing.
  const screenvertex *v[3] = {&a, &b, &c};
  uint8_t codes[3] = {16, 0, 0};
  EXPECT_EQ(clippolygon3d(v, codes, 16, 3), -1);
  setvertextype(7);
  EXPECT_EQ(clippolygon3d(v, codes, 16, 3), -1);
  EXPECT_TRUE(calls().empty());
}

// The quad splits along p0-p2. Half (p0, p1, p2) is inside and goes as a plain triangle; half (p0,
// p2, p3) crosses the left edge and is clipped on its own.
TEST_F(Prim3dClip, AQuadCrossingAnEdgeGoesAsTwoTriangles) {
  screenvertex p0 = vertex(10, 10), p1 = vertex(100, 10), p2 = vertex(100, 100), p3 = vertex(-10, 100);
  drawquad3d(&p0, &p1, &p2, &p3);
  std::vector<fakecall> log = calls();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].name, "drawtri");
  EXPECT_TRUE(same(log[0].vertices[0], p0));
  EXPECT_TRUE(same(log[0].vertices[1], p1));
  EXPECT_TRUE(same(log[0].vertices[2], p2));
  EXPECT_EQ(log[1].name, "drawtrimesh");
  // The check goes through the indices because the logged array can hold entries that no triangle
  // uses, such as slots 2 and 3 under the near-plane indices {4, 0, 1, 4, 1, 5}.
  for (uint32_t i : log[1].indices) EXPECT_GE(log[1].vertices[i].x, 0.0f);

  // An inside quad goes whole.
  fake.state().clearlog();
  p3.x = 10;
  drawquad3d(&p0, &p1, &p2, &p3);
  EXPECT_EQ(names(), (std::vector<std::string>{"drawquad"}));
}

TEST_F(Prim3dClip, QuadModeOffSplitsInTheCallersArrays) {
  screenvertex p0 = vertex(10, 10), p1 = vertex(100, 10), p2 = vertex(100, 100), p3 = vertex(-10, 100);
  const screenvertex *v[4] = {&p0, &p1, &p2, &p3};
  uint8_t c[4] = {code(p0), code(p1), code(p2), code(p3)};
  setquadmode(0);
  drawquadclip(v, c);
  EXPECT_EQ(names(), (std::vector<std::string>{"drawtri", "drawtrimesh"}));
  // The second half is built in place: p2 and p3 move down one slot, with their codes, to form
  // (p0, p2, p3). A caller can't use the two arrays again after the call, hence the fresh w and d
  // below.
  EXPECT_EQ(v[1], &p2);
  EXPECT_EQ(v[2], &p3);
  EXPECT_EQ(c[2], 16);

  // With the quad mode on the quad is clipped whole: one fan.
  fake.state().clearlog();
  setquadmode(1);
  const screenvertex *w[4] = {&p0, &p1, &p2, &p3};
  uint8_t d[4] = {code(p0), code(p1), code(p2), code(p3)};
  drawquadclip(w, d);
  ASSERT_EQ(names(), (std::vector<std::string>{"drawtrimesh"}));
  EXPECT_EQ(calls()[0].args[0], 3);  // the quad loses a corner: five vertices
}

// Corner p0 is off both the left and the top. The cuts replace it with (0, 45), (0, 0) and (45,
// 0), so three kept corners and three new ones make six vertices, or four triangles in a single
// call.
TEST_F(Prim3dClip, AQuadCutByTwoPlanesIsOneFanOfFourTriangles) {
  screenvertex p0 = vertex(-10, -10), p1 = vertex(100, 10), p2 = vertex(100, 100), p3 = vertex(10, 100);
  const screenvertex *v[4] = {&p0, &p1, &p2, &p3};
  uint8_t c[4] = {code(p0), code(p1), code(p2), code(p3)};
  ASSERT_EQ(c[0], 4 | 16);
  drawquadclip(v, c);
  std::vector<fakecall> log = calls();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].name, "drawtrimesh");
  EXPECT_EQ(log[0].args[0], 4);
  for (uint32_t i : log[0].indices) {
    const screenvertex &s = log[0].vertices[i];
    EXPECT_GE(s.x, 0.0f);
    EXPECT_GE(s.y, 0.0f);
  }
}

TEST_F(Prim3dClip, DriverClippingBracketsWithState706) {
  // The type must be set after driverclip, since that call is what brings the mask to 16.
  frontend3d.driverclip = 1;
  setvertextype(0);
  screenvertex a = vertex(-50, 10), b = vertex(100, 10), c = vertex(50, 90), d = vertex(50, 50);
  drawtri3d(&a, &b, &c);
  drawtri3d(&d, &b, &c);
  drawquad3d(&a, &b, &c, &d);
  // Only primitives that contain a, which is left of the screen, are wrapped in state 706 on and
  // off. The triangle (d, b, c) is inside and goes out with no state call, so the state has to be
  // off again after each wrapped primitive.
  EXPECT_EQ(fake.log({"setstate", "drawtri", "drawquad", "drawtrimesh"}),
            (std::vector<std::string>{"setstate 706 1", "drawtri", "setstate 706 0", "drawtri", "setstate 706 1",
                                      "drawquad", "setstate 706 0"}));
}

TEST_F(Prim3dClip, NewVerticesTakeTheirColourFromTheType) {
  // The crossing of edge (p0, p1) with the left edge lies halfway: t = 0.5.
  struct row {
    int32_t type;
    uint32_t ca, cb, expected;
  };
  // Each channel is first - trunc((first - second) x t). For type 3 red is 255 - 127 = 0x80 and
  // blue is 0 + 127 = 0x7F. Types 2 and 6 take the low byte as a grey level and copy it to all
  // three channels: 200 to 100 gives 150, or 0x96. Type 0 takes the first vertex's colour whole.
  const row rows[] = {
      {0, 0xFFFF0000, 0xFF0000FF, 0xFFFF0000},
      {3, 0xFFFF0000, 0xFF0000FF, 0xFF80007F},  // red to blue: purple
      {4, 0x80FF0000, 0x000000FF, 0x40FF0000},  // alpha only; the first vertex's RGB
      {2, 0x123456C8, 0xFF000064, 0xFF969696},  // 200 - trunc(100 x 0.5)
      {6, 0x80000064, 0x000000C8, 0x40969696},
  };
  for (const row &r : rows) {
    fake.state().clearlog();
    setvertextype(r.type);
    // Both ends have the same rhw, so the perspective step changes nothing and u at the halfway
    // crossing is plainly 0.5.
    screenvertex p0 = vertex(-100, 100, 0.25f, r.ca, 0.0f, 0.0f);
    screenvertex p1 = vertex(100, 100, 0.25f, r.cb, 1.0f, 1.0f);
    screenvertex p2 = vertex(100, 200, 0.25f, r.cb, 1.0f, 1.0f);
    drawtri3d(&p0, &p1, &p2);
    std::vector<fakecall> log = calls();
    ASSERT_EQ(log.size(), 1u) << r.type;
    // The pass starts at the edge (p2, p0), so the polygon is p2, crossing 4, crossing 5, p1. Slot
    // 5 is therefore the crossing of (p0, p1), the one whose colour is known.
    EXPECT_EQ(log[0].indices, (std::vector<uint32_t>{2, 4, 5, 2, 5, 1})) << r.type;
    ASSERT_EQ(log[0].vertices.size(), 6u);
    const screenvertex &n = log[0].vertices[5];
    EXPECT_EQ(n.colour, r.expected) << r.type;
    EXPECT_EQ(n.specular, 0u);
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 100.0f);
    EXPECT_FLOAT_EQ(n.u, 0.5f);
    // The kept vertices come back with their own coordinates.
    EXPECT_FLOAT_EQ(log[0].vertices[1].u, 1.0f);
    EXPECT_EQ(log[0].vertices[1].specular, 0x12345678u);
  }
}

// What is interpolated is u x rhw, then divided by the new rhw. Halfway, u x rhw is (0 + 0.5) / 2
// = 0.25 and rhw is 0.375, so u is 0.667, where plain interpolation would give 0.5.
TEST_F(Prim3dClip, TextureCoordinatesAreInterpolatedOverRhw) {
  screenvertex p0 = vertex(-100, 100, 0.25f, 0xFFFFFFFF, 0.0f, 0.0f);
  screenvertex p1 = vertex(100, 100, 0.5f, 0xFFFFFFFF, 1.0f, 0.5f);
  screenvertex p2 = vertex(100, 200, 0.5f, 0xFFFFFFFF, 1.0f, 0.5f);
  drawtri3d(&p0, &p1, &p2);
  std::vector<fakecall> log = calls();
  ASSERT_EQ(log.size(), 1u);
  const screenvertex &n = log[0].vertices[5];
  EXPECT_FLOAT_EQ(n.rhw, 0.375f);
  EXPECT_FLOAT_EQ(n.u, 0.25f / 0.375f);
  EXPECT_FLOAT_EQ(n.v, 0.125f / 0.375f);
}

TEST_F(Prim3dClip, TheNearClipperDrawsNothingWhenTheRestIsBeyondOneEdge) {
  setvertextype(5);
  screenvertex a = vertex(-100, 10, 2.0f), b = vertex(-200, 10), c = vertex(-50, 90);
  const screenvertex *v[3] = {&a, &b, &c};
  // The codes have no bit in common, so a test on them alone can't reject this triangle. Only
  // after the near cut are all the remaining vertices, new ones included, seen to be left of the
  // screen.
  uint8_t codes[3] = {1, 16, 16};
  EXPECT_EQ(clip3dnear(v, codes, 1, 3), 0);
  EXPECT_TRUE(calls().empty());
  uint8_t inside[3] = {1, 0, 0};
  a.x = 50;
  b.x = 100;
  c.x = 50;
  // The result is 0 here too, though this time a mesh is drawn, so the return value doesn't tell
  // whether anything reached the driver.
  EXPECT_EQ(clip3dnear(v, inside, 1, 3), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"drawtrimesh"}));
}

TEST_F(Prim3dMeshes, AcceptedTrianglesAreBatchedAt666) {
  std::vector<screenvertex> vertices = {vertex(10, 10), vertex(100, 10), vertex(50, 90)};
  std::vector<uint8_t> codes(3, 0);
  std::vector<uint32_t> indices;
  for (uint32_t i = 0; i < 700; ++i) indices.insert(indices.end(), {i % 3, (i + 1) % 3, (i + 2) % 3});
  drawtrimesh3d(700, vertices.data(), indices.data(), codes.data());
  std::vector<fakecall> log = calls();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].name, "drawtrimesh");
  // The batch counts indices and is flushed once it holds more than 2000 - 3 = 1997. 666 triangles
  // make 1998, so the first call takes 666 and the remaining 34 go at the end.
  EXPECT_EQ(log[0].args[0], 666);
  EXPECT_EQ(log[1].args[0], 34);
  EXPECT_EQ(log[0].indices, std::vector<uint32_t>(indices.begin(), indices.begin() + 1998));
  EXPECT_EQ(log[1].indices, std::vector<uint32_t>(indices.begin() + 1998, indices.end()));
  EXPECT_EQ(frontend3d.batchcount, 0);
}

// Runs of accepted and rejected triangles in any order, at several batch
// sizes and with triangles already waiting in the batch: the driver gets the
// calls the batch rule gives (append the accepted, flush above the limit,
// skip the rejected, flush at the end), each with the same triangles.
TEST_F(Prim3dMeshes, MixedRunsReachTheDriverAsTheBatchRuleGives) {
  // Vertices 0..3 on the screen, 4..6 left of it.
  std::vector<screenvertex> vertices = {vertex(10, 10), vertex(100, 10), vertex(50, 90), vertex(200, 200),
                                        vertex(-50, 50), vertex(-60, 10), vertex(-70, 90)};
  std::vector<uint8_t> codes;
  for (const screenvertex &v : vertices) codes.push_back(code(v));
  // The seed is fixed and the numbers are reduced with % instead of a library distribution, so the
  // runs are the same on each platform.
  std::mt19937 random(11);
  // The limit is the capacity less 3. Capacity 30 gives 27, so a flush comes at 10 triangles;
  // capacity 3 gives 0, a flush after each triangle; 0 is out of range and acts as 2000.
  for (int32_t capacity : {2000, 30, 3, 0}) {
    for (int32_t waiting : {0, 2, -1}) {  // -1: no waiting triangles and none rejected
      std::vector<uint32_t> indices;
      int32_t triangles = 0;
      for (int32_t runs = 0; runs < 12; ++runs) {
        const bool rejected = waiting >= 0 && random() % 3 == 0;
        // Every fourth run can reach 900 triangles, long enough to pass the 666 of a full batch
        // within one run; the others stay at 40 or fewer.
        const int32_t length = static_cast<int32_t>(random() % (runs % 4 == 0 ? 900 : 40)) + 1;
        for (int32_t k = 0; k < length; ++k, ++triangles) {
          // The corners rotate with the triangle number, so a triangle that is lost, repeated or
          // out of order shows up in the index compare.
          const uint32_t a = static_cast<uint32_t>(triangles) % 4;
          if (rejected)
            indices.insert(indices.end(), {4, 5, 6});
          else
            indices.insert(indices.end(), {a, (a + 1) % 4, (a + 2) % 4});
        }
      }
      // The model.
      const int32_t limit = (capacity > 2000 || capacity < 3 ? 2000 : capacity) - 3;
      std::vector<std::vector<uint32_t>> want;
      std::vector<uint32_t> batch;
      // Waiting triangles are wound (2, 1, 0), which no generated triangle uses, so they can be
      // recognised at the head of the first call. The limit is tested only after an append: at
      // capacity 3, two waiting triangles go out together with the next accepted one.
      for (int32_t k = 0; k < waiting; ++k) batch.insert(batch.end(), {2, 1, 0});
      for (size_t t = 0; t < indices.size(); t += 3) {
        // Accepted triangles start with 0 to 3, so a first index of 4 marks a rejected one.
        if (indices[t] == 4) continue;
        batch.insert(batch.end(), indices.begin() + static_cast<std::ptrdiff_t>(t),
                     indices.begin() + static_cast<std::ptrdiff_t>(t + 3));
        // A moved-from vector has unspecified contents; the clear makes it surely empty for the
        // next batch.
        if (static_cast<int32_t>(batch.size()) > limit) want.push_back(std::move(batch)), batch.clear();
      }
      if (!batch.empty()) want.push_back(batch);

      fake.state().clearlog();
      frontend3d.batchcapacity = capacity;
      for (int32_t k = 0; k < waiting; ++k) {
        frontend3d.batch[size_t(3 * k)] = 2;
        frontend3d.batch[size_t(3 * k + 1)] = 1;
        frontend3d.batch[size_t(3 * k + 2)] = 0;
      }
      // batchcount is in indices, not triangles, hence the factor 3; the max turns the -1 case
      // into an empty batch.
      frontend3d.batchcount = 3 * std::max(waiting, 0);
      drawtrimesh3d(triangles, vertices.data(), indices.data(), codes.data());
      std::vector<fakecall> log = calls();
      // The counts must match before the loop runs, because it indexes want by the position in the
      // log.
      ASSERT_EQ(log.size(), want.size()) << capacity << " " << waiting;
      for (size_t c = 0; c < log.size(); ++c) {
        EXPECT_EQ(log[c].name, "drawtrimesh");
        EXPECT_EQ(log[c].args[0], static_cast<intptr_t>(want[c].size() / 3)) << capacity << " " << waiting << " " << c;
        EXPECT_EQ(log[c].indices, want[c]) << capacity << " " << waiting << " " << c;
      }
      EXPECT_EQ(frontend3d.batchcount, 0);
    }
  }
}

TEST_F(Prim3dMeshes, TheBatchFlushesBeforeAClipOnlyAboveItsLimit) {
  // Vertex 3 lies left of the screen; triangle (0, 1, 3) needs a clip.
  std::vector<screenvertex> vertices = {vertex(10, 10), vertex(100, 10), vertex(50, 90), vertex(-50, 50),
                                        vertex(10, 90)};
  std::vector<uint8_t> codes;
  for (const screenvertex &v : vertices) codes.push_back(code(v));
  // A clipped triangle with one corner off the screen is a fan of two.
  struct row {
    uint32_t accepted;  // accepted triangles before the clipped one
    std::vector<std::string> expected;
  };
  // 200 waiting triangles are 600 indices and stay in the batch, so the clipped fan overtakes
  // them; 201 make 603 and are flushed first. Drawing order across a clip therefore depends on how
  // full the batch is.
  const row rows[] = {
      {200, {"drawtrimesh 2", "drawtrimesh 200"}},
      {201, {"drawtrimesh 201", "drawtrimesh 2"}},
  };
  for (const row &r : rows) {
    fake.state().clearlog();
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < r.accepted; ++i) indices.insert(indices.end(), {0, 1, 2});
    indices.insert(indices.end(), {0, 1, 3});
    drawtrimesh3d(static_cast<int32_t>(r.accepted + 1), vertices.data(), indices.data(), codes.data());
    EXPECT_EQ(fake.log({"drawtrimesh", "drawtri", "drawquad"}), r.expected) << r.accepted;
  }
}

TEST_F(Prim3dMeshes, QuadMeshesDrawAcceptedQuadsAtOnceAndBatchHalves) {
  std::vector<screenvertex> vertices = {vertex(10, 10), vertex(100, 10), vertex(100, 90), vertex(10, 90),
                                        vertex(-50, 90)};
  std::vector<uint8_t> codes;
  for (const screenvertex &v : vertices) codes.push_back(code(v));
  // Quad (0, 1, 2, 4): half (0, 1, 2) accepted, half (0, 2, 4) clipped.
  struct row {
    std::vector<uint32_t> quads;
    std::vector<std::string> expected;
  };
  // In a quad mesh the wait before a clip is far shorter than in a triangle mesh: four halves (12
  // indices) stay, five (15) are flushed. An accepted quad doesn't flush the batch either, so in
  // the second row it is drawn ahead of the half that came before it.
  const row rows[] = {
      {{0, 1, 2, 3, 0, 1, 2, 3}, {"drawquad", "drawquad"}},
      {{0, 1, 2, 4, 0, 1, 2, 3}, {"drawtrimesh 2", "drawquad", "drawtrimesh 1"}},
      // Five batched halves wait before the fifth quad's clip: flushed first.
      {{0, 1, 2, 4, 0, 1, 2, 4, 0, 1, 2, 4, 0, 1, 2, 4, 0, 1, 2, 4, 0, 1, 2, 4},
       {"drawtrimesh 2", "drawtrimesh 2", "drawtrimesh 2", "drawtrimesh 2", "drawtrimesh 5", "drawtrimesh 2",
        "drawtrimesh 2", "drawtrimesh 1"}},
      // Wholly outside: nothing.
      {{4, 4, 4, 4}, {}},
  };
  for (const row &r : rows) {
    fake.state().clearlog();
    drawquadmesh3d(static_cast<int32_t>(r.quads.size() / 4), vertices.data(), r.quads.data(), codes.data());
    EXPECT_EQ(fake.log({"drawtrimesh", "drawquad", "drawtri"}), r.expected);
  }
}

TEST_F(Prim3dMeshes, DriverClippingDrawsEachPrimitiveAtOnce) {
  frontend3d.driverclip = 1;
  setvertextype(0);
  std::vector<screenvertex> vertices = {vertex(10, 10), vertex(100, 10), vertex(100, 90), vertex(-50, 90)};
  std::vector<uint8_t> codes;
  for (const screenvertex &v : vertices) codes.push_back(code(v));
  std::vector<uint32_t> tris = {0, 1, 2, 0, 2, 3};
  drawtrimesh3d(2, vertices.data(), tris.data(), codes.data());
  std::vector<uint32_t> quads = {0, 1, 2, 3};
  drawquadmesh3d(1, vertices.data(), quads.data(), codes.data());
  // Nothing is batched while the driver clips, since state 706 has to change around single
  // primitives. Both the second triangle and the quad use vertex 3, left of the screen, so each
  // gets its own pair of state calls.
  EXPECT_EQ(fake.log({"setstate", "drawtri", "drawquad", "drawtrimesh"}),
            (std::vector<std::string>{"drawtri", "setstate 706 1", "drawtri", "setstate 706 0", "setstate 706 1",
                                      "drawquad", "setstate 706 0"}));
}

TEST_F(Prim3dMeshes, PerPrimitiveMeshLoopsRejectThenDraw) {
  std::vector<screenvertex> vertices = {vertex(10, 10), vertex(100, 10), vertex(100, 90), vertex(-50, 90),
                                        vertex(-60, 10), vertex(-70, 50)};
  std::vector<uint8_t> codes;
  for (const screenvertex &v : vertices) codes.push_back(code(v));
  std::vector<uint32_t> tris = {0, 1, 2, 3, 4, 5, 0, 2, 3};
  drawtrimeshclip(3, vertices.data(), tris.data(), codes.data());
  // These loops don't batch: the inside triangle is a drawtri of its own, (3, 4, 5) is dropped as
  // wholly left, and (0, 2, 3) is clipped into a mesh.
  EXPECT_EQ(names(), (std::vector<std::string>{"drawtri", "drawtrimesh"}));
  fake.state().clearlog();
  // A quad may repeat a corner, as (0, 1, 2, 0) does, and still goes to the driver as a quad.
  std::vector<uint32_t> quads = {0, 1, 2, 0, 3, 4, 5, 3};
  drawquadmeshclip(2, vertices.data(), quads.data(), codes.data());
  EXPECT_EQ(names(), (std::vector<std::string>{"drawquad"}));
}

TEST_F(Prim3dLines, LinesClipNearThenSidesThenTopAndBottom) {
  struct row {
    screenvertex a, b;
    bool drawn;
    screenvertex ea, eb;  // the endpoints the driver receives
  };
  screenvertex in0 = vertex(10, 10), in1 = vertex(100, 50);
  // The line from (-100, 50) to (100, 150) meets x = 0 halfway, at y = 100. It is also run with
  // its ends exchanged, so either endpoint can be the one that moves.
  screenvertex left = vertex(-100, 50, 0.25f), mid = vertex(100, 150, 0.5f);
  screenvertex leftedge = left;
  leftedge.x = 0;
  leftedge.y = 100;  // z and rhw stay the endpoint's own
  screenvertex up = vertex(50, -50), down = vertex(50, 50);
  screenvertex upedge = up;
  upedge.y = 0;
  // One cut is enough here: moving the end to x = 0 also brings y to 0, which is on the bound and
  // so inside.
  screenvertex corner = vertex(-100, -100), far = vertex(100, 100);
  screenvertex corneredge = corner;
  corneredge.x = 0;
  corneredge.y = 0;
  screenvertex behind = vertex(100, 100, 3.0f), front = vertex(100, 200, 0.5f);
  screenvertex behindedge = behind;
  // The crossing is found in rhw: t = (3.0 - 1.0) / (3.0 - 0.5) = 0.8, so y is 180. The formula is
  // left unfolded because the result is compared exactly.
  behindedge.y = 100 - 0.8f * (100 - 200);
  behindedge.z = 0;
  behindedge.rhw = nearlimit;
  const row rows[] = {
      {in0, in1, true, in0, in1},
      {left, mid, true, leftedge, mid},
      {mid, left, true, mid, leftedge},
      {up, down, true, upedge, down},
      {corner, far, true, corneredge, far},
      {behind, front, true, behindedge, front},
      {vertex(-10, 10), vertex(-20, 50), false, {}, {}},
      {vertex(-10, 10), vertex(-20, -50), false, {}, {}},
      // Moved to the left edge, the line lies wholly above the screen.
      {vertex(-100, 10), vertex(100, -300), false, {}, {}},
  };
  for (const row &r : rows) {
    fake.state().clearlog();
    // The last row's codes are 16 and 4, with no bit in common, so the line passes the first
    // rejection. At x = 0 its y is 10 - 155 = -145 and the other end is at -300, so both are above
    // the screen and nothing is drawn.
    drawline3d(&r.a, &r.b, code(r.a), code(r.b));
    std::vector<fakecall> log = calls();
    if (!r.drawn) {
      EXPECT_TRUE(log.empty()) << r.a.x << " " << r.a.y;
      continue;
    }
    ASSERT_EQ(log.size(), 1u) << r.a.x << " " << r.a.y;
    EXPECT_EQ(log[0].name, "drawline");
    EXPECT_TRUE(same(log[0].vertices[0], r.ea)) << r.a.x << " " << log[0].vertices[0].x << " "
                                                << log[0].vertices[0].y;
    EXPECT_TRUE(same(log[0].vertices[1], r.eb)) << r.a.x << " " << log[0].vertices[1].x << " "
                                                << log[0].vertices[1].y;
  }
}

TEST_F(Prim3dLines, LineMeshesSkipPairsSharingABit) {
  std::vector<screenvertex> vertices = {vertex(10, 10), vertex(100, 50), vertex(-10, 10), vertex(-20, 50)};
  std::vector<uint8_t> codes;
  for (const screenvertex &v : vertices) codes.push_back(code(v));
  std::vector<uint32_t> pairs = {0, 1, 2, 3, 1, 2};
  drawlinemesh3d(3, vertices.data(), pairs.data(), codes.data());
  std::vector<fakecall> log = calls();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(same(log[0].vertices[0], vertices[0]));
  // The pair (1, 2) leaves by the left edge, so its second endpoint is moved to x = 0; the pair
  // (2, 3) shares the left bit and makes no call.
  EXPECT_EQ(log[1].vertices[1].x, 0.0f);
}

TEST_F(Prim3dMeshes, TheCapacityWordSetsTheFlushPointWithinTheBuffer) {
  std::vector<screenvertex> vertices = {vertex(10, 10), vertex(100, 10), vertex(50, 90)};
  std::vector<uint8_t> codes(3, 0);
  std::vector<uint32_t> indices;
  for (uint32_t i = 0; i < 700; ++i) indices.insert(indices.end(), {0, 1, 2});
  struct row {
    int32_t capacity;
    intptr_t first;  // triangles in the first call
  };
  // With capacity 30, nine triangles are 27 indices, not yet above the limit of 27, so the tenth
  // causes the flush. Values too large or too small for the buffer fall back to its full size.
  for (const row &r : {row{30, 10}, row{1000000, 666}, row{0, 666}}) {
    fake.state().clearlog();
    frontend3d.batchcapacity = r.capacity;
    drawtrimesh3d(700, vertices.data(), indices.data(), codes.data());
    std::vector<fakecall> log = calls();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].args[0], r.first) << r.capacity;
    // Whatever the flush point, the calls must add up to the 700 triangles passed in.
    intptr_t total = 0;
    for (const fakecall &c : log) total += c.args[0];
    EXPECT_EQ(total, 700) << r.capacity;
  }
}
