// Polygon clipping: the near plane with re-projection, the window-edge passes
// of the three families, the area test and the reciprocal table.
#include "clippoly.h"

#include <gtest/gtest.h>

#include <vector>

#include "fillpoly.h"
#include "fixmath.h"
#include "rasterfixture.h"

namespace {

// A projection with the centre at (8, 8) and a scale of 100.
void testview() {
  setaspect(1.0f);
  setvieworigin(0, 0);
  viewprojection.centrex = viewprojection.centrey = 8;
  viewprojection.centrexf = viewprojection.centreyf = 8.5f;
  viewprojection.scale = viewprojection.scaley = 100.0f;
  setnearz(50.0f);
}

std::vector<screenpointint> points(int32_t count, const screenpointint *p) { return {p, p + count}; }

}  // namespace

TEST(NearPlane, ClassifiesAndClips) {
  rasterwindow rw(16, 16, 8, 0xEE);
  testview();
  struct cas {
    std::vector<float> z;  // depths of the vertices
    int32_t kind, count;
  };
  const cas table[] = {
      {{100, 100, 100}, 2, 3},      // wholly in front: unchanged
      {{10, 20, 50}, 1, 0},         // wholly behind (50 is not beyond the plane)
      {{100, 100, 10}, 0, 4},       // one behind: a quadrilateral
      {{100, 10, 10}, 0, 3},        // two behind: a triangle
      {{50.0001f, 60, 70}, 2, 3},   // just beyond
      // A bent quad crossing four times would need six entries, more than
      // the caller's count + 1: not drawn rather than written past them.
      {{100, 10, 100, 10}, 0, 0},
      // Six points crossing four times, whose clip fits seven entries; with
      // two more points in front it would not.
      {{100, 10, 100, 10, 10, 10}, 0, 6},
      {{100, 100, 10, 100, 100, 10}, 0, 0},
  };
  for (const cas &c : table) {
    std::vector<vector3> cam(c.z.size() + 1);
    std::vector<screenpointint> scr(c.z.size() + 1);
    for (size_t i = 0; i < c.z.size(); i++) {
      cam[i] = {float(i) * 10.0f, float(i % 2) * 10.0f, c.z[i]};
      scr[i] = {int32_t(i), int32_t(i)};
    }
    std::vector<vector3> before = cam;
    int32_t n = int32_t(c.z.size());
    EXPECT_EQ(classifynear(n, cam.data(), 50.0f), c.kind);
    EXPECT_EQ(clippolynear(n, cam.data(), scr.data(), 50.0f), c.count);
    if (c.kind == 2) {
      for (size_t i = 0; i < c.z.size(); i++) EXPECT_EQ(cam[i].z, before[i].z);
    }
    if (c.kind == 0) {
      for (int32_t i = 0; i < c.count; i++) EXPECT_GE(cam[size_t(i)].z, 50.0f);
    }
  }
}

TEST(NearPlane, CrossingsGoFromTheInsideEnd) {
  rasterwindow rw(16, 16, 8, 0xEE);
  testview();
  // Vertex 2 is behind; the new points lie on the plane, projected.
  vector3 cam[4] = {{0, 0, 100}, {100, 0, 100}, {0, 100, 0}, {}};
  screenpointint scr[4] = {{8, 8}, {108, 8}, {0, 0}, {}};
  texcoord uv[4] = {{0, 0}, {0x10000, 0}, {0, 0x30001}, {}};
  ASSERT_EQ(clippolynearuv(3, cam, scr, uv, 50.0f), 4);
  // Edge 1 -> 2 crosses at t = 0.5 from vertex 1: (50, 50, 50).
  EXPECT_FLOAT_EQ(cam[2].x, 50.0f);
  EXPECT_FLOAT_EQ(cam[2].y, 50.0f);
  EXPECT_FLOAT_EQ(cam[2].z, 50.0f);
  EXPECT_EQ(scr[2].x, 108);  // 50 x 100 / 50 + 8.5, rounded
  EXPECT_EQ(scr[2].y, -92);  // 8.5 - 100 = -91.5, rounded to even
  // u, v = t (b - a) + a truncated: (0.5 x -0x10000 + 0x10000, 0.5 x 0x30001).
  EXPECT_EQ(uv[2].u, 0x8000);
  EXPECT_EQ(uv[2].v, 0x18000);  // 0x18000.8 truncated
  // Edge 2 -> 0 crosses from vertex 0 (inside) at t = 0.5.
  EXPECT_FLOAT_EQ(cam[3].y, 50.0f);
  EXPECT_EQ(uv[3].v, 0x18000);
  // clipz returns t.
  vector3 a{0, 0, 100}, b{0, 0, 0}, out;
  EXPECT_FLOAT_EQ(clipz(&a, &b, &out, 75.0f), 0.25f);
}

TEST(NearPlane, AnyBehindCountsDepthsNotBeyondTheNearDistance) {
  rasterwindow rw(16, 16, 8, 0xEE);
  testview();
  vector3 cam[3] = {{0, 0, 100}, {0, 0, 50}, {0, 0, 50.5f}};
  screenpointint scr[3] = {{0, 0}, {4, 0}, {0, 4}};
  setfacetables(cam, scr, nullptr);
  const int32_t all[3] = {0, 1, 2}, front[2] = {0, 2};
  EXPECT_EQ(anybehind(3, all), 1);
  EXPECT_EQ(anybehind(2, front), 0);
  // The area of the screen points by index: (y2 - y1)(x0 - x1) - (x2 - x1)(y0 - y1).
  EXPECT_EQ(facearea(all), (4 - 0) * (0 - 4) - (0 - 4) * (0 - 0));
}

TEST(NearPlane, ProjectPolyUvGathersByIndex) {
  rasterwindow rw(16, 16, 8, 0xEE);
  testview();
  vector3 cam[3] = {{0, 0, 100}, {10, 0, 100}, {0, 10, 100}};
  screenpointint scr[3] = {{1, 2}, {3, 4}, {5, 6}};
  const int32_t entries[12] = {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  screenpointint out[4];
  EXPECT_EQ(projectpolyuv(3, entries, cam, scr, 50.0f, out), 3);
  EXPECT_EQ(out[0].x, 5);
  EXPECT_EQ(out[1].x, 1);
  EXPECT_EQ(out[2].x, 3);
}

TEST(Reciprocals, OneOverN) {
  makereciprocals();
  EXPECT_EQ(reciprocals[0], 1.0f);
  for (int32_t n : {1, 3, 7, 1023, 1200, 1600, reciprocalcount - 1}) EXPECT_EQ(reciprocals[size_t(n)], 1.0f / float(n));
}

TEST(WindowEdges, CrossingsFromTheEndsOfTheRange) {
  // A point that did not project lies at the end of the 32-bit range; the
  // crossing with a window edge is still found on the edge, both families.
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  struct edgecase { screenpointint a, b; int32_t c; bool vertical; };
  const edgecase cases[] = {
      {{10, 0}, {lo, 8}, 0, true},  {{-10, 0}, {hi, 8}, 0, true},   {{0, 10}, {8, lo}, 0, false},
      {{0, -10}, {8, hi}, 0, false}, {{639, 5}, {lo, lo}, 320, true}, {{5, 479}, {hi, hi}, 240, false},
  };
  for (const edgecase &k : cases) {
    screenpointint out{}, outuv{};
    texcoord ua{0, 0}, ub{0x40000, 0x40000}, ouv{};
    int32_t n = k.vertical ? clipxfixed(&k.a, &k.b, &out, k.c) : clipyfixed(&k.a, &k.b, &out, k.c);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(k.vertical ? out.x : out.y, k.c);
    n = k.vertical ? clipxuv(&k.a, &k.b, &ua, &ub, &outuv, &ouv, k.c) : clipyuv(&k.a, &k.b, &ua, &ub, &outuv, &ouv, k.c);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(k.vertical ? outuv.x : outuv.y, k.c);
    EXPECT_EQ(k.vertical ? outuv.y : outuv.x, k.vertical ? out.y : out.x);
  }
}

TEST(WindowEdges, AMidwayCrossingOfEndsAtOppositeEndsOfTheRange) {
  // Halfway along an edge whose other coordinate runs across the whole 32-bit
  // range, the crossing's other coordinate is the middle, 0 (a 32-bit
  // difference wrapped to -1 and put it at an end).
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  struct edgecase { screenpointint a, b; bool vertical; };
  const edgecase cases[] = {
      {{10, lo}, {-10, hi}, true},
      {{-10, hi}, {10, lo}, true},
      {{lo, 10}, {hi, -10}, false},
      {{hi, -10}, {lo, 10}, false},
  };
  for (const edgecase &k : cases) {
    screenpointint out{}, outuv{};
    texcoord ua{0, 0}, ub{0x40000, 0x40000}, ouv{};
    ASSERT_EQ(k.vertical ? clipxfixed(&k.a, &k.b, &out, 0) : clipyfixed(&k.a, &k.b, &out, 0), 1);
    ASSERT_EQ(k.vertical ? clipxuv(&k.a, &k.b, &ua, &ub, &outuv, &ouv, 0) : clipyuv(&k.a, &k.b, &ua, &ub, &outuv, &ouv, 0),
              1);
    EXPECT_EQ(k.vertical ? out.y : out.x, 0);
    EXPECT_EQ(k.vertical ? outuv.y : outuv.x, 0);
  }
}

TEST(WindowEdges, IntegerCrossings) {
  // t from the inside end; y rounded through fixlerp.
  screenpointint a{10, 0}, b{-10, 5}, out{};
  ASSERT_EQ(clipxfixed(&a, &b, &out, 0), 1);
  EXPECT_EQ(out.x, 0);
  EXPECT_EQ(out.y, fixlerp(0, 5, 0x8000));  // 2.5 rounds to 3
  EXPECT_EQ(out.y, 3);
  // The first end on the line: no vertex.
  screenpointint c{0, 3};
  EXPECT_EQ(clipxfixed(&c, &b, &out, 0), 0);
  screenpointint d{4, 0}, e{1, 9};
  ASSERT_EQ(clipyfixed(&d, &e, &out, 3), 1);
  EXPECT_EQ(out.y, 3);
  EXPECT_EQ(out.x, 3);
  // The texture family: fixratio of a zero difference is 1.0, so the crossing
  // takes the second end's values.
  texcoord ua{0, 0}, ub{0x40000, 0x20000}, ouv{};
  screenpointint f{5, 1}, g{5, 9};
  ASSERT_EQ(clipxuv(&f, &g, &ua, &ub, &out, &ouv, 5), 1);
  EXPECT_EQ(out.y, 9);
  EXPECT_EQ(ouv.u, 0x40000);
  // Equal values stay exactly.
  texcoord same{0x12345, 0x777}, other{0x12345, 0x999};
  screenpointint h{8, 0}, i{0, 8};
  ASSERT_EQ(clipxuv(&h, &i, &same, &other, &out, &ouv, 4), 1);
  EXPECT_EQ(ouv.u, 0x12345);
  EXPECT_EQ(ouv.v, fixlerp(0x777, 0x999, 0x8000));
}

TEST(WindowEdges, FloatCrossingsStayIntegralAndInterpolateInOneOverZ) {
  floatpoint a{20, 0, 100}, b{0, 10, 300}, out{};
  texcoord ua{0, 0x10000}, ub{0x20000, 0x10000}, ouv{};
  ASSERT_EQ(clipxfloat(&a, &b, &ua, &ub, &out, &ouv, 10), 1);
  EXPECT_EQ(out.x, 10.0f);
  EXPECT_EQ(out.y, 5.0f);  // 0 + round(10 x 0.5)
  // z0 < z1: z = z0 / (t (z0/z1 - 1) + 1) = 100 / (0.5 x -2/3 + 1) = 150.
  EXPECT_EQ(out.z, 150.0f);
  // u = z (u0/z0 + t (u1/z1 - u0/z0)) = 150 x 0.5 x 0x20000 / 300.
  EXPECT_EQ(ouv.u, 0x8000);
  EXPECT_EQ(ouv.v, 0x10000);  // equal ends keep it
  // The other order of depths gives the same point.
  floatpoint c{0, 10, 300}, d{20, 0, 100};
  ASSERT_EQ(clipxfloat(&c, &d, &ub, &ua, &out, &ouv, 10), 1);
  EXPECT_EQ(out.z, 150.0f);
  for (float v : {out.x, out.y, out.z}) EXPECT_EQ(v, float(int32_t(v)));
  floatpoint e{3, 0, 100};
  EXPECT_EQ(clipyfloat(&e, &b, &ua, &ub, &out, &ouv, 0), 0);  // the first end on the line
}

TEST(WindowEdges, PassesAddNoDuplicatesAndKeepInsideVertices) {
  rasterwindow rw(16, 16, 8, 0xEE);
  setclip(2, 2, 12, 12);
  struct cas {
    const char *name;
    int32_t (*pass)(int32_t, screenpointint **);
    std::vector<screenpointint> in, out;
  };
  const cas table[] = {
      {"touching left at a vertex", clipleft, {{2, 5}, {8, 2}, {8, 8}}, {{2, 5}, {8, 2}, {8, 8}}},
      {"crossing left", clipleft, {{0, 4}, {8, 4}, {8, 8}}, {{2, 4}, {8, 4}, {8, 8}, {2, 5}}},
      {"wholly left", clipleft, {{0, 4}, {1, 4}, {1, 8}}, {}},
      {"crossing right", clipright, {{8, 4}, {16, 4}, {8, 8}}, {{8, 4}, {12, 4}, {12, 6}, {8, 8}}},
      {"crossing top", cliptop, {{4, 0}, {8, 4}, {0, 4}}, {{6, 2}, {8, 4}, {0, 4}, {2, 2}}},
      {"crossing bottom", clipbottom, {{4, 8}, {8, 16}, {0, 16}}, {{4, 8}, {6, 12}, {2, 12}}},
  };
  for (const cas &c : table) {
    std::vector<screenpointint> in = c.in;
    screenpointint *p = in.data();
    int32_t n = c.pass(int32_t(in.size()), &p);
    EXPECT_EQ(points(n, p), c.out) << c.name;
  }
}

TEST(WindowEdges, PolygonsTooLargeForTheBuffersClipToNothing) {
  rasterwindow rw(16, 16, 8, 0xEE);
  // A zigzag crossing the left line 60 times: its output would pass 64 points.
  std::vector<screenpointint> zig;
  for (int32_t i = 0; i < 60; i++) zig.push_back({i % 2 == 0 ? -1 : 1, i});
  screenpointint *p = zig.data();
  EXPECT_EQ(clipleft(int32_t(zig.size()), &p), 0);
  std::vector<screenpointint> fine = zig;
  p = fine.data();
  EXPECT_GT(clipright(int32_t(fine.size()), &p), 0);  // nothing to cut on the right
}
