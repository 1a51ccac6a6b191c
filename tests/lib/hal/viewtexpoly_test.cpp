// Projective texturing with a view camera's picture: the near-plane and
// window tests, the texture coordinates, the window-edge clip, the driver
// and software fills, the screen extents, and the extent lines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics.h"
#include "presentspy.h"
#include "rasterfixture.h"
#include "texpoly.h"
#include "vecmath.h"
#include "viewcam.h"

namespace {

constexpr matrix3 identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// The main camera at the origin looking down +z; one view camera at the
// given place with no turn, and its window at (220, 100) of 200 x 200.
class ViewTexPoly : public testing::Test {
 protected:
  void SetUp() override {
    saved = viewprojection;
    resetviews();
    maketextables();
    setnearz(1.0f);
    setaspect(1.0f);
    setvieworigin(0, 0);
    setviewangle(0.5f, 640, 480);
    camera = allocviewcamera();
    window = allocviewwindow(camera);
    spy.about = &spy;  // a driver is active
  }
  void TearDown() override {
    resetviews();
    viewprojection = saved;
  }
  void placeview(vector3 at) {
    setviewposition(camera, &at);
    const vector3 origin{0, 0, 0};
    updateviewcameras(&origin, &identity);
  }
  // Where the view camera's projection puts a point of its own frame.
  static float viewx(float x, float z) { return x * 800.0f * (1.0f / z) + viewprojection.centrexf; }
  static float viewy(float y, float z) { return viewprojection.centreyf - y * 800.0f * (1.0f / z); }

  projectionvalues saved{};
  presentspy spy;
  rastertexture picture{64, 32, 8};
  viewcamera *camera = nullptr;
  viewwindow *window = nullptr;
};

const std::vector<vector3> square = {{-0.5f, -0.5f, 10}, {0.5f, -0.5f, 10}, {0.5f, 0.5f, 10}, {-0.5f, 0.5f, 10}};

}  // namespace

TEST_F(ViewTexPoly, APolygonInsideTheWindowGoesWholeToTheDriverFan) {
  placeview({0, 0, 0});
  EXPECT_EQ(camera->minx, 9999);
  EXPECT_EQ(camera->maxx, -9999);
  const float before = viewprojection.scale;
  const void *shape = picture.shape();
  viewtexpoly(shape, window, 4, square.data());
  EXPECT_EQ(viewprojection.scale, before);  // the main view's scales are back
  ASSERT_EQ(spy.log, (std::vector<std::string>{"fan 4"}));
  EXPECT_EQ(spy.fanpicture, shape);
  const int32_t U = (63 << 16) / 200, V = (31 << 16) / 200;
  for (size_t i = 0; i < 4; i++) {
    const vector3 &p = square[i];
    EXPECT_EQ(spy.fanuv[i].u, int32_t(float(U) * (viewx(p.x, p.z) - 220.0f + 2.0f))) << i;
    EXPECT_EQ(spy.fanuv[i].v, int32_t(float(V) * (viewy(p.y, p.z) - 100.0f + 2.0f))) << i;
    screenpointint s{0, 0};
    projectpoint(&p, &s);
    EXPECT_EQ(spy.fanpoints[i], s) << i;
    EXPECT_EQ(spy.fanvertices[i].x, p.x);
  }
  // The extents: the first of the smallest and of the largest x.
  EXPECT_EQ(camera->minx, spy.fanpoints[0].x);
  EXPECT_EQ(camera->minxy, spy.fanpoints[0].y);
  EXPECT_EQ(camera->maxx, spy.fanpoints[1].x);
  EXPECT_EQ(camera->maxxy, spy.fanpoints[1].y);
}

TEST_F(ViewTexPoly, NearPlanesMissedWindowsAndOversizedPolygonsDrawNothing) {
  placeview({0, 0, 8.5f});  // the view camera stands 8.5 in front of the main one
  struct row {
    const char *what;
    std::vector<vector3> polygon;
  };
  const std::vector<row> rows = {
      {"a vertex before the main near plane", {{0, 0, 0.5f}, {1, 0, 12}, {0, 1, 12}}},
      {"a vertex before the view's near plane", {{0, 0, 9}, {1, 0, 12}, {0, 1, 12}}},
      {"beside the window", {{5, 0, 12}, {6, 0, 12}, {6, 1, 12}}},
      {"too many vertices", std::vector<vector3>(size_t(viewpolymax + 1), vector3{0, 0, 12})},
      {"too few", {{0, 0, 12}, {1, 0, 12}}},
  };
  for (const row &r : rows) {
    spy.log.clear();
    viewtexpoly(picture.shape(), window, int32_t(r.polygon.size()), r.polygon.data());
    EXPECT_EQ(spy.log, std::vector<std::string>{}) << r.what;
  }
  EXPECT_EQ(camera->minx, 9999);
  // A window of no width cannot scale the coordinates: nothing either.
  window->width = 0;
  const std::vector<vector3> fine = {{0, 0, 12}, {0.1f, 0, 12}, {0, 0.1f, 12}};
  viewtexpoly(picture.shape(), window, 3, fine.data());
  EXPECT_EQ(spy.log, std::vector<std::string>{});
}

TEST_F(ViewTexPoly, TheWindowEdgesCutThePolygon) {
  placeview({0, 0, 0});
  // Vertex 0 lies left of the window (view x 200.5); the others inside.
  const std::vector<vector3> triangle = {{-1.5f, 0, 10}, {0, -0.5f, 10}, {0, 0.5f, 10}};
  viewtexpoly(picture.shape(), window, 3, triangle.data());
  ASSERT_EQ(spy.log, (std::vector<std::string>{"fan 4"}));
  const int32_t U = (63 << 16) / 200;
  int32_t onedge = 0;
  for (size_t i = 0; i < 4; i++) {
    if (spy.fanvertices[i].x > -1.0f) continue;
    // A made vertex: on the left line, u about 2 window pixels in.
    onedge++;
    EXPECT_NEAR(spy.fanvertices[i].x, -1.5f + 1.5f * (19.5f / 120.0f), 1e-4f);
    EXPECT_NEAR(spy.fanuv[i].u, 2 * U, 2);
  }
  EXPECT_EQ(onedge, 2);
  // Vertex 0 beyond the window's top-left corner: cut by the left and then
  // the top edge, one vertex more for each.
  spy.log.clear();
  const std::vector<vector3> corner = {{-1.5f, 2.0f, 10}, {0, 1.13125f, 10}, {-0.88125f, -0.11875f, 10}};
  viewtexpoly(picture.shape(), window, 3, corner.data());
  ASSERT_EQ(spy.log.size(), 1u);
  EXPECT_EQ(spy.log[0], "fan 5");
}

TEST_F(ViewTexPoly, WithoutADriverTheSoftwareFillDrawsAndTheExtentLinesShow) {
  placeview({0, 0, 0});
  spy.about = nullptr;
  rasterwindow screen(640, 480, 16, 0xEEEE);
  rastertexture texture(64, 32, 16);
  for (int32_t y = 0; y < 32; y++)
    for (int32_t x = 0; x < 64; x++) texture.set(x, y, 0x0842);
  viewtexpoly(texture.shape(), window, 4, square.data());
  EXPECT_EQ(spy.log, std::vector<std::string>{});
  screenpointint centre{0, 0};
  const vector3 middle{0, 0, 10};
  projectpoint(&middle, &centre);
  EXPECT_EQ(screen.pixel(centre.x, centre.y), 0x0842u);
  // The lines run from the camera's place on the screen (here behind the eye:
  // the projection leaves (0, 0)) to the two extents.
  screen.fill(0xEE);
  drawviewextents(window);
  uint32_t grey = getcolour(0xFFAAAAAA);
  auto greys = [&] {
    int32_t n = 0;
    for (int32_t y = 0; y < 480; y++)
      for (int32_t x = 0; x < 640; x++) n += screen.pixel(x, y) == grey ? 1 : 0;
    return n;
  };
  // Two lines from (0, 0) to x about 290 and 350: a pixel a column each.
  EXPECT_GT(greys(), camera->minx + camera->maxx - 4);
  // Reset extents draw no lines.
  updateviewcameras(&middle, &identity);
  screen.fill(0xEE);
  uint64_t blank = screen.hash();
  drawviewextents(window);
  EXPECT_EQ(screen.hash(), blank);
}
