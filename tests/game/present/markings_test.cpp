// The ice markings: the point tables, the line widths by depth, height and
// direction, the segment clippers and visibility bands, the crease area and
// the dots drawn whole or not at all, the circles' cut-off behind the camera
// and the centre circle of the plain-lines arenas, the 16-bit colours, the
// board lines' slope factor, and the markings drawn by the match scene on
// both software paths (kept as pictures).
#include "present/markings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "aaline.h"
#include "arenafixture.h"
#include "createw.h"
#include "data/config.h"
#include "engine/actors.h"
#include "faceprim.h"
#include "fixmath.h"
#include "frontend/dispman.h"
#include "golden.h"
#include "graphics.h"
#include "mem.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "palette.h"
#include "present/detail.h"
#include "present/drawprim.h"
#include "present/ice.h"
#include "present/scene.h"
#include "presentdriver.h"

namespace {

// The projection values a test sets, put back afterwards.
struct projection {
  // This member is initialised before the constructor body runs, so it copies the whole global
  // while its old values are still there.
  projectionvalues kept = viewprojection;
  // The view is 640 by 480 with its centre at (320, 240) and the near plane at 100. With scale 320
  // a point with x = z lands 320 pixels from the centre, exactly at the side edge. The fixed
  // members hold the same numbers in 16.16 and must agree with the float ones.
  projection(float scale, int32_t square) {
    viewprojection.nearz = 100.0f;
    viewprojection.scale = scale;
    viewprojection.scalefixed = scale * 65536.0f;
    viewprojection.scaley = scale;
    viewprojection.scaleyfixed = scale * 65536.0f;
    viewprojection.singlescale = square;
    viewprojection.centrexfixed = 320.0f * 65536.0f;
    viewprojection.centreyfixed = 240.0f * 65536.0f;
  }
  ~projection() { viewprojection = kept; }
};

// A match scene on a software path with the markings bound after the ice,
// as the arena load does, and the arena's line tables.
struct markscene {
  // Read before the constructor body forces the setting to 1, so the destructor can put back what
  // the process had.
  int32_t keptice = config.icetexture;
  presentdriver r;
  // The setup and the ice setting must be in place before loadmatchscene reads them. The view is
  // opened before its aspect and angle are set.
  explicit markscene(int32_t soft16) {
    config.icetexture = 1;
    r.setup.soft16 = soft16;
    r.setup.arena = 3;
    loadmatchscene(r.setup);
    initicelines();
    openmatchview();
    setaspect(1.0f);
    setviewangle(0.5f, 640, 480);
    // The 8-bit path draws through colour tables, made here from 0xRRGGBB values. On the 16-bit
    // path these two members keep whatever they held.
    if (soft16 == 0) {
      markingarena.redtable = displayalias(0xD02020u);
      markingarena.bluetable = displayalias(0x2040C0u);
    }
    mstate.puckinnet = -1;
  }
  ~markscene() { config.icetexture = keptice; }
  // Gives null when the first viewport has no item, so tests that draw into or read the window
  // assert on it first.
  const window *view() const { return viewports[0].item != nullptr ? viewports[0].item->win : nullptr; }
  // Places camera 0 and passes the same 0.5 that the constructor gives to setviewangle, so moving
  // the camera leaves that value alone.
  void look(float x, float y, float z, float yaw, float pitch) { r.camera(0, x, y, z, yaw, pitch, 0.5f); }
};

// Mixes in the pixel bytes in order, so a changed or moved pixel changes the result. Hashes are
// compared only with others from the same test, to tell whether a call touched the picture.
uint64_t pixelhash(const window *w) {
  uint64_t h = 1469598103934665603ull;
  for (int32_t y = 0; y < w->height; y++) {
    // Each row is found through the row table, so padding between rows stays out of the hash.
    const uint8_t *row = static_cast<const uint8_t *>(w->base) + w->rows[y];
    for (int32_t x = 0; x < w->width * (w->bpp == 8 ? 1 : 2); x++) h = (h ^ row[x]) * 1099511628211ull;
  }
  return h;
}

// The path is relative to the working directory. A directory that is already there is not an
// error.
std::string outpng(const std::string &name) {
  std::filesystem::create_directories("golden-out");
  return "golden-out/" + name + ".png";
}

}  // namespace

// The wanted values repeat the table's own arithmetic with fixsin and fixcos, where 65536 is a
// full turn, so they can be compared exactly instead of within a tolerance.
TEST(MarkingTables, CirclesDotsHashMarksCreaseAndRefereeCrease) {
  makemarkingtables();
  const markingtables &t = marktables;
  struct row {
    const char *what;
    vector3 got, want;
  };
  // Entries a quarter turn along show each table's spacing: circle 8 and dot 2 are both at 16384,
  // which fits 32 and 8 points to a turn. The referee table starts at 16384, and four entries
  // later it has reached 32768, where x is about -400.
  const row rows[] = {
      {"circle 0", t.circle[0], {0.0f, 0.0f, 720.0f}},
      {"circle 8 (a quarter turn)", t.circle[8], {720.0f * float(fixsin(16384)) / 65536.0f, 0.0f, 720.0f * float(fixcos(16384)) / 65536.0f}},
      {"dot 2", t.dot[2], {40.0f * float(fixsin(16384)) / 65536.0f, 0.0f, 40.0f * float(fixcos(16384)) / 65536.0f}},
      {"hash 0", t.hash[0], {712.0f, 0.0f, 72.0f}},
      {"hash 3", t.hash[3], {808.0f, 0.0f, -72.0f}},
      {"hash 6", t.hash[6], {-712.0f, 0.0f, -72.0f}},
      {"crease 4", t.crease[4], {31.3f, 0.0f, -286.3f}},
      {"referee 0", t.referee[0], {400.0f * float(fixcos(16384)) / 65536.0f, 0.0f, 400.0f * float(fixsin(16384)) / 65536.0f}},
      {"referee 4", t.referee[4], {400.0f * float(fixcos(32768)) / 65536.0f, 0.0f, 400.0f * float(fixsin(32768)) / 65536.0f}},
  };
  for (const row &r : rows) {
    EXPECT_EQ(r.got.x, r.want.x) << r.what;
    EXPECT_EQ(r.got.y, r.want.y) << r.what;
    EXPECT_EQ(r.got.z, r.want.z) << r.what;
  }
  // The fixed sine may fall one unit short of 65536. That costs 720 / 65536 = 0.011, which the
  // tolerance of 0.02 allows, while two units would fail.
  EXPECT_NEAR(t.circle[8].x, 720.0f, 0.02f);
  // The referee's crease is a half circle on the negative-x side.
  for (const vector3 &p : t.referee) EXPECT_LE(p.x, 0.01f);
  // The last segment joins point 31 to point 0 and so closes the ring.
  EXPECT_EQ(t.segments[31][0], 31);
  EXPECT_EQ(t.segments[31][1], 0);
  // Built once: a second call keeps the hash marks at their size.
  makemarkingtables();
  EXPECT_EQ(marktables.hash[1].x, 808.0f);
}

// The width in pixels is width * scale / depth, then reduced by how far the line runs across the
// screen, because the ice is seen at a slant. The result is in 16.16.
TEST(MarkingLines, WidthsByDepthHeightAndDirection) {
  // The ends are 16.16 screen points, and b - a gives the line's direction.
  const screenpointint a{0, 0}, up{0, 10 << 16}, across{10 << 16, 0}, diagonal{10 << 16, 10 << 16};
  struct row {
    const char *what;
    int32_t square;
    screenpointint b;
    float z;
    int32_t h;
    float width;
    double pixels;  // expected width in pixels
  };
  // Scale 320: a 16-wide line at depth 1000 is 5.12 pixels.
  const double full = 16.0 * 320.0 / 1000.0;
  // Across the screen the factor is h / z, 250 / 1000 = 0.25, giving 1.28 pixels, and it is held
  // at 1 once the camera is higher than the depth. The diagonal takes 0.25 + 0.75 * 0.707 = 0.78,
  // about 4.0 pixels. Without square pixels the across line is halved again to 0.64.
  const row rows[] = {
      {"up the screen keeps its width", 1, up, 1000.0f, 250, 16.0f, full},
      {"up the screen from high above", 1, up, 1000.0f, 5000, 16.0f, full},
      {"across the screen: h / z of it", 1, across, 1000.0f, 250, 16.0f, full * 0.25},
      {"across, camera higher than the depth", 1, across, 1000.0f, 1500, 16.0f, full},
      {"diagonal: between the two", 1, diagonal, 1000.0f, 250, 16.0f, full * (0.25 + 0.75 * std::sqrt(0.5))},
      {"a fat line", 1, up, 2000.0f, 250, 40.0f, 40.0 * 320.0 / 2000.0},
      {"at the near plane: none", 1, up, 100.0f, 250, 16.0f, 0.0},
      {"under the ice: none", 1, across, 1000.0f, -50, 16.0f, 0.0},
      {"tall pixels, up the screen", 0, up, 1000.0f, 250, 16.0f, full},
      {"tall pixels, across: half again", 0, across, 1000.0f, 250, 16.0f, full * 0.25 * 0.5},
  };
  for (const row &r : rows) {
    // Made anew for each row because the square-pixel flag differs. It restores the global at the
    // end of the round.
    projection p(320.0f, r.square);
    const int32_t w = icelinewidth(a, r.b, vector3{0.0f, 0.0f, r.z}, r.h, r.width);
    // Allows two 16.16 units of rounding plus a millionth of the width for float error.
    EXPECT_NEAR(double(w) / 65536.0, r.pixels, 2.0 / 65536.0 + r.pixels * 1e-6) << r.what;
  }
  projection p(320.0f, 1);
  // The guarded width: 0 when either end is at or behind the eye.
  EXPECT_EQ(icelinewidthguard(a, up, vector3{0, 0, 1000.0f}, vector3{0, 0, 0.0f}, 250, 16.0f), 0);
  // With both ends in front, the guarded call must equal the plain one at the first end's depth,
  // 1000, and not at 900.
  EXPECT_EQ(icelinewidthguard(a, up, vector3{0, 0, 1000.0f}, vector3{0, 0, 900.0f}, 250, 16.0f),
            icelinewidth(a, up, vector3{0, 0, 1000.0f}, 250, 16.0f));
}

TEST(MarkingLines, BoardLineSlopeFactorIsHeldAtZeroOrMore) {
  struct row {
    int32_t dx, dy, ratio;
  };
  // The ratio is |dx| / |dy| in 16.16, so -3 over 1 gives +3. With dy 0 there is no division: the
  // result is 1.0, or 0 when dx is 0 too.
  const row ratios[] = {{0, 5, 0}, {0, 0, 0}, {5, 0, 65536}, {1 << 16, 2 << 16, 32768}, {-3 << 16, 1 << 16, 3 << 16}};
  for (const row &r : ratios) EXPECT_EQ(ratio1616(r.dx, r.dy), r.ratio) << r.dx << "/" << r.dy;
  struct widthrow {
    int32_t square;
    screenpointint b;
    int32_t width, want;
  };
  const screenpointint a{0, 0};
  // Without square pixels the width is multiplied by 1 - r / 2, where r is |dx| / |dy|. For 40
  // over 10, r is 4 and the factor would be -1, so the width is held at 0.
  const widthrow widths[] = {
      {1, {40 << 16, 1 << 16}, 100000, 100000},  // square pixels: unchanged
      {0, {0, 10 << 16}, 100000, 100000},        // straight up: r = 0
      {0, {10 << 16, 10 << 16}, 100000, 50000},  // r = 1: half
      {0, {10 << 16, 20 << 16}, 100000, 75000},  // r = 1/2: three quarters
      {0, {40 << 16, 10 << 16}, 100000, 0},      // flatter than 1 : 2 would be negative
      {0, {10 << 16, 0}, 100000, 50000},         // dy 0: r = 1.0
  };
  for (const widthrow &r : widths) {
    projection p(320.0f, r.square);
    EXPECT_EQ(aaslopewidth(r.width, a, r.b), r.want) << r.b.x << "," << r.b.y;
  }
}

TEST(MarkingLines, SegmentsClippedAtTheNearPlaneAndTheSidePlanes) {
  projection p(320.0f, 1);
  struct row {
    const char *what;
    vector3 p0, p1;
    int32_t visible;
    vector3 want0, want1;
  };
  // A point exactly at 100 counts as not beyond. With the other end nearer, nothing is visible,
  // but with the other end beyond, the segment stays as it is. In "first before" z runs from 50 to
  // 150 and meets 100 halfway, so x becomes 50 and y 20.
  const row rows[] = {
      {"both beyond", {0, 0, 500}, {100, 0, 900}, 1, {0, 0, 500}, {100, 0, 900}},
      {"both before", {0, 0, 50}, {100, 0, 100}, 0, {0, 0, 50}, {100, 0, 100}},
      {"first before", {0, 0, 50}, {100, 40, 150}, 1, {50, 20, 100}, {100, 40, 150}},
      {"second on the plane", {0, 0, 300}, {200, 0, 100}, 1, {0, 0, 300}, {200, 0, 100}},
  };
  for (const row &r : rows) {
    // The clipper moves the ends in place, so it works on copies and the row stays intact for the
    // comparison.
    vector3 a = r.p0, b = r.p1;
    // The value 7 marks a screen point that the clipper has not written.
    screenpointint sa{7, 7}, sb{7, 7};
    EXPECT_EQ(clipsegnear(a, b, sa, sb), r.visible) << r.what;
    EXPECT_NEAR(a.x, r.want0.x, 1e-3) << r.what;
    EXPECT_NEAR(a.y, r.want0.y, 1e-3) << r.what;
    EXPECT_NEAR(a.z, r.want0.z, 1e-3) << r.what;
    EXPECT_NEAR(b.x, r.want1.x, 1e-3) << r.what;
    EXPECT_NEAR(b.z, r.want1.z, 1e-3) << r.what;
    // The new x of 50 at depth 100 gives 320 + 50 * 320 / 100 = 480 pixels, and the other end must
    // still hold its marker.
    if (std::string(r.what) == "first before") {
      // The moved end is projected again.
      EXPECT_EQ(sa.x, int32_t(std::lround(320.0f * 65536.0f + 50.0f * 320.0f * 65536.0f / 100.0f)));
      EXPECT_EQ(sb.x, 7);
    }
  }
  struct siderow {
    const char *what;
    vector3 q, p;
    int32_t rejected;
    vector3 want;
  };
  // Here q stays fixed and p is the end that gets moved. From (0, 500) to (1000, 500) the line
  // meets x = z at 500, so p stops there. When both ends lie outside the same plane the segment is
  // rejected and p is left as it was.
  const siderow sides[] = {
      {"inside", {0, 0, 500}, {100, 50, 600}, 0, {100, 50, 600}},
      {"outside x = z", {0, 0, 500}, {1000, 0, 500}, 0, {500, 0, 500}},
      {"outside x = -z", {0, 0, 500}, {-1000, 0, 500}, 0, {-500, 0, 500}},
      {"outside y = z", {0, 0, 400}, {0, 800, 400}, 0, {0, 400, 400}},
      {"both outside x = z", {900, 0, 500}, {1000, 0, 500}, 1, {1000, 0, 500}},
      {"both outside y = -z", {0, -900, 500}, {0, -600, 500}, 1, {0, -600, 500}},
  };
  for (const siderow &r : sides) {
    vector3 moved = r.p;
    screenpointint s{3, 3};
    // A result of 1 means rejected, the reverse of clipsegnear, where 1 means visible.
    EXPECT_EQ(clipsegside(s, r.q, moved), r.rejected) << r.what;
    EXPECT_NEAR(moved.x, r.want.x, 1e-2) << r.what;
    EXPECT_NEAR(moved.y, r.want.y, 1e-2) << r.what;
    EXPECT_NEAR(moved.z, r.want.z, 1e-2) << r.what;
    const bool changed = s.x != 3 || s.y != 3;
    // The screen point is written only when p was moved; an inside or a rejected end leaves the
    // marker 3.
    EXPECT_EQ(changed, r.rejected == 0 && std::string(r.what) != "inside") << r.what;
  }
}

TEST(MarkingVisibility, BandsAndScreenRows) {
  projection p(320.0f, 1);
  // The projection guard does not cover the view bounds, so they are saved by hand and put back at
  // the end.
  const viewboundsrecord kept = viewbounds;
  viewbounds = {0, 0, 640 << 16, 480 << 16};
  // Each point fails for one reason: high has |y| 800 over z 500, wide has |x| 900 over z 500, and
  // behind is nearer than 100.
  const vector3 ahead{0, 10, 500}, high{0, 800, 500}, wide{900, 0, 500}, behind{0, 0, 50};
  // True means that nothing can be seen and the marking may be skipped; false means that it must
  // be drawn.
  EXPECT_FALSE(checkvband(&ahead, 1));
  EXPECT_TRUE(checkvband(&high, 1));
  EXPECT_TRUE(checkvband(&behind, 1));
  EXPECT_FALSE(checkhband(&ahead, 1));
  EXPECT_TRUE(checkhband(&wide, 1));
  // The two points fail for different reasons, one by depth and one by side, and together they
  // still give nothing to draw.
  const vector3 two[2] = {behind, wide};
  EXPECT_TRUE(checkhband(two, 2));
  // Rows: top inclusive, bottom exclusive; points not beyond never count.
  struct row {
    int32_t y;
    bool nothing;
  };
  // The second row is the last fraction of pixel row 479, still inside, and one unit more is
  // outside.
  for (const row &r : {row{0, false}, row{(480 << 16) - 1, false}, row{480 << 16, true}, row{-1, true}}) {
    // The screen row is given directly and need not match the projected point: the test takes the
    // depth from one argument and the row from the other.
    const screenpointint s{100 << 16, r.y};
    EXPECT_EQ(checkscreenrows(&ahead, &s, 1), r.nothing) << r.y;
    EXPECT_TRUE(checkscreenrows(&behind, &s, 1));
  }
  viewbounds = kept;
}

TEST(MarkingCrease, ProjectedPointsUnlessOneIsNearThenClipped) {
  projection p(320.0f, 1);
  std::array<vector3, 10> pts{};
  std::array<screenpointint, 10> s{};
  for (int32_t k = 0; k < 10; k++) {
    pts[size_t(k)] = {-200.0f + 40.0f * float(k), -300.0f, 600.0f + 30.0f * float(k % 5)};
    // The extra 0x8000 is half a pixel in x. The wanted column is the bare whole part, so it must
    // be cut off, not rounded up.
    s[size_t(k)] = {(100 + 7 * k) << 16 | 0x8000, (200 + 3 * k) << 16};
  }
  // One more than the ten input points, for the corner gained when a single point is clipped away:
  // 10 - 1 + 2 = 11.
  std::array<screenpointint, 11> out{};
  ASSERT_EQ(creasearea(pts.data(), s.data(), out.data()), 10);
  for (int32_t k = 0; k < 10; k++) {
    EXPECT_EQ(out[size_t(k)].x, 100 + 7 * k);
    EXPECT_EQ(out[size_t(k)].y, 200 + 3 * k);
  }
  // Exactly on the near plane still counts as beyond for the area.
  pts[3].z = 100.0f;
  EXPECT_EQ(creasearea(pts.data(), s.data(), out.data()), 10);
  // One point nearer: the polygon is clipped, losing it and gaining two.
  pts[3].z = 60.0f;
  EXPECT_EQ(creasearea(pts.data(), s.data(), out.data()), 11);
  // Column 121 is where the lost point would have been copied from its old projection.
  for (int32_t k = 0; k < 11; k++) EXPECT_NE(out[size_t(k)].x, 100 + 7 * 3) << k;
}

TEST(MarkingDots, DrawnWholeOrNotAtAll) {
  markscene m(0);
  makemarkingtables();
  struct row {
    const char *what;
    vector3 centre;
    bool drawn;
  };
  // A dot has radius 40. At x 940 its furthest point is 980, inside z 1000, while at 990 it
  // reaches 1030. At z 120 its nearest point is 80, before the near plane at 100.
  const row rows[] = {
      {"ahead", {0.0f, -300.0f, 1000.0f}, true},
      {"to the side within |x| <= z", {940.0f, -300.0f, 1000.0f}, true},
      {"one point beyond |x| = z", {990.0f, -300.0f, 1000.0f}, false},
      {"one point before the near plane", {0.0f, -300.0f, 120.0f}, false},
  };
  for (const row &r : rows) {
    std::array<vector3, 8> p{};
    std::array<screenpointint, 8> s{};
    for (size_t k = 0; k < 8; k++) {
      vecadd(&marktables.dot[k], &r.centre, &p[k]);
      // The screen points are the same harmless ones in each row, so the result can depend only on
      // the camera points.
      s[k] = {int32_t(320 + k) << 16, 200 << 16};
    }
    EXPECT_EQ(fillicedot(p.data(), s.data(), markingarena.redtable), r.drawn) << r.what;
  }
}

TEST(MarkingCircles, NothingMoreThan520BehindOnEitherPath) {
  for (int32_t soft16 : {0, 1}) {
    SCOPED_TRACE(soft16);
    markscene m(soft16);
    m.look(0.0f, 400.0f, -2400.0f, 0.0f, -0.3f);
    drawmatchscene(100);
    const window *w = m.view();
    ASSERT_NE(w, nullptr);
    // The circle is drawn directly, outside the match scene, so the window must be made current
    // first and cleared at the end of the round.
    setcurrentwindow(w);
    struct row {
      float z;
      bool drawn;
    };
    // The two depths lie one unit either side of the limit of -520.
    for (const row &r : {row{-521.0f, false}, row{-519.0f, true}}) {
      // Sideways of the camera, half behind it: only the cut-off decides.
      const vector3 c{-700.0f, -400.0f, r.z};
      oriinstance *in = ice.focircle;
      // Marker values: on the 16-bit path a drawn circle overwrites the instance's camera points,
      // so a changed x shows that it got past the cut-off.
      if (in != nullptr) in->camerapoints[0] = vector3{1.0f, 2.0f, 3.0f};
      const uint64_t before = pixelhash(w);
      drawfaceoffcircle(&c, 1, markingarena.redtable);
      if (soft16 != 0) {
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(in->camerapoints[0].x != 1.0f, r.drawn) << r.z;
      } else if (!r.drawn) {
        // The 8-bit path is checked through the pixels, and only for the skipped circle, which
        // must leave the picture untouched.
        EXPECT_EQ(pixelhash(w), before) << r.z;
      }
    }
    clearcurrentwindow();
  }
}

TEST(MarkingCircles, TheCentreCircleOnlyWithPlainLines) {
  markscene m(1);
  m.look(0.0f, 1500.0f, -1500.0f, 0.0f, -0.8f);
  ASSERT_NE(ice.ctrcirc, nullptr);
  for (int32_t plain : {0, 1}) {
    // The flag is read while the scene is drawn, so changing it between two frames of the same
    // loaded scene is enough.
    markingarena.plainlines = plain;
    // Set again in each round, so points written by an earlier frame cannot pass for a new
    // drawing.
    ice.ctrcirc->camerapoints[0] = vector3{1.0f, 2.0f, 3.0f};
    drawmatchscene(100);
    // Drawn: its points are the turned circle around the centre's.
    const bool moved = ice.ctrcirc->camerapoints[0].x != 1.0f;
    EXPECT_EQ(moved, plain != 0) << plain;
    if (plain != 0) {
      // Read after the frame, because the centre and the turned circle must be the values that
      // this frame drew with.
      const vector3 c = *markings.centre, t = markings.turnedcircle[0];
      EXPECT_EQ(ice.ctrcirc->camerapoints[0].x, c.x + t.x);
      EXPECT_EQ(ice.ctrcirc->camerapoints[0].z, c.z + t.z);
    }
  }
}

TEST(MarkingColours, SixteenBitModelColoursAndRoutines) {
  markscene m(1);
  struct row {
    oriinstance *in;
    const char *material;
    uint32_t colour;
  };
  const row rows[] = {{ice.crease, "blue", 0x1CA6E7u}, {ice.crease, "red", 0xD0A2A4u}, {ice.focircle, "red", 0xD0A2A4u},
                      {ice.ctrcirc, "blue", 0xA2A2C7u}};
  for (const row &r : rows) {
    ASSERT_NE(r.in, nullptr);
    const int32_t i = oriinstlocatematerial(r.in, r.material);
    ASSERT_GE(i, 0) << r.material;
    // The top byte is masked off, so only the red, green and blue parts are compared.
    EXPECT_EQ(r.in->slots[i].colour & 0xFFFFFFu, r.colour) << r.material;
  }
  // The ice's lines are flat decals clipped at the near distance.
  for (const char *name : {"fat_red_lines", "fat_blue_lines", "thin_red_lines"}) {
    const int32_t mt = orilocatematerial(ice.model, name);
    ASSERT_GE(mt, 0) << name;
    // Goes through all faces because a material may cover several of them. Word 0 of a face's
    // record is the routine that draws it.
    for (int32_t f = 0; f < ice.model->faces; f++)
      if (facematerial(orifacedraw(ice.model, f)) == mt) {
        EXPECT_EQ(ice.instance->prims[f][0].routine, faceflatnear) << name;
      }
  }
}

TEST(MarkingColours, EightBitLineRoutines) {
  markscene m(0);
  struct row {
    const char *material;
    primproc routine;
  };
  // Each line material has its own routine on this path, unlike the 16-bit path, where all three
  // share faceflatnear.
  for (const row &r : {row{"fat_red_lines", facefatredline}, row{"fat_blue_lines", facefatblueline},
                       row{"thin_red_lines", facethinredline}}) {
    const int32_t mt = orilocatematerial(ice.model, r.material);
    ASSERT_GE(mt, 0) << r.material;
    for (int32_t f = 0; f < ice.model->faces; f++)
      if (facematerial(orifacedraw(ice.model, f)) == mt) {
        EXPECT_EQ(ice.instance->prims[f][0].routine, r.routine);
      }
  }
  EXPECT_GE(markings.iceline, 0);
  EXPECT_GE(markings.ctrline, 0);
}

TEST(MarkingFrame, EightAndSixteenBitMarkings) {
  struct row {
    const char *name;
    int32_t soft16;
    float x, y, z, yaw, pitch;
  };
  // Two camera places are used on both paths: one high and looking steeply down, the other near
  // the ice and almost level, where lines become thin.
  const row rows[] = {
      {"marks8-end", 0, -300.0f, 1800.0f, 900.0f, 0.0f, -0.7f},
      {"marks8-low", 0, 600.0f, 120.0f, -600.0f, 0.0f, -0.05f},
      {"marks16-end", 1, -300.0f, 1800.0f, 900.0f, 0.0f, -0.7f},
      {"marks16-low", 1, 600.0f, 120.0f, -600.0f, 0.0f, -0.05f},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    markscene m(r.soft16);
    m.look(r.x, r.y, r.z, r.yaw, r.pitch);
    drawmatchscene(100);
    const window *w = m.view();
    ASSERT_NE(w, nullptr);
    // The picture is written before the checks below, so it exists even when the line is out of
    // view and the round ends early.
    writewindowpng(outpng(r.name), w);
    // The blue line at z 1050 in front of the camera: blue on the ice.
    vector3 view{};
    screenpoint at{};
    const vector3 blue{r.x, 0.0f, 1050.0f};
    // A view in which the point cannot be projected, or falls outside the window, is passed over
    // without a failure.
    if (sceneviewpos(&blue, &view, &at) != 1) continue;
    const int32_t x = int32_t(at.x), y = int32_t(at.y);
    if (x < 0 || x >= w->width || y < 0 || y >= w->height) continue;
    // A thin line seen low: any pixel a row or two around it counts.
    int32_t bluepixels = 0;
    for (int32_t dy = -2; dy <= 2; dy++) {
      if (y + dy < 0 || y + dy >= w->height) continue;
      const uint8_t *p = static_cast<const uint8_t *>(w->base) + w->rows[y + dy] + w->columns[x];
      if (w->bpp == 8) {
        // The pixel is a palette index, and the entry holds 0xRRGGBB, so the low byte is blue and
        // the third byte is red.
        const uint32_t c = palette[p[0]];
        bluepixels += (c & 0xFF) > ((c >> 16) & 0xFF) ? 1 : 0;
      } else {
        // The low byte comes first. Blue is the low five bits and red the top five, so the two can
        // be compared without scaling.
        const uint32_t pixel = uint32_t(p[0]) | uint32_t(p[1]) << 8;
        bluepixels += (pixel & 0x1F) > (pixel >> 11) ? 1 : 0;
      }
    }
    EXPECT_GT(bluepixels, 0);
  }
}

TEST(MarkingBoardLines, SixteenBitLinesInTheBoardsColour) {
  markscene m(1);
  const window *w = m.view();
  ASSERT_NE(w, nullptr);
  setcurrentwindow(w);
  // A line face record as the model's primitives hold it.
  std::array<uint8_t, 12> face{};
  face[0] = 2;     // two points
  face[3] = 1;     // kind 1: a line
  // These are whole pixel coordinates, not 16.16 as in the other tests, because drawprimline is
  // given them directly.
  screenpointint a{100, 100}, b{200, 100};
  vector3 ca{0, 0, 500}, cb{100, 0, 500};
  // The record is built by hand: the routine in word 0, the face's address in word 1, then the
  // addresses of the screen and camera points and the pixel colour at their named places.
  primword record[11]{};
  record[0].routine = drawprimline;
  record[1].address = face.data();
  record[primlinescreen].address = &a;
  record[primlinescreen + 1].address = &b;
  record[primlinecamera].address = &ca;
  record[primlinecamera + 1].address = &cb;
  // The face's own colour is blue and the board colour red, so the pixel read back shows which one
  // was used.
  record[primlinepixel].value = 0x001F;
  markingarena.boardlinecolour = 0xF800;
  primclipflag = 0;
  faceboardlines(record);
  // (150, 100) is the middle of the line from (100, 100) to (200, 100).
  const uint8_t *p = static_cast<const uint8_t *>(w->base) + w->rows[100] + w->columns[150];
  EXPECT_EQ(uint32_t(p[0]) | uint32_t(p[1]) << 8, 0xF800u);
  // The face keeps its own colour.
  EXPECT_EQ(record[primlinepixel].value, 0x001F);
  // A face that is not a line is left alone.
  face[3] = 10;
  // The end is moved so that the middle becomes (150, 110), a pixel the first line did not touch.
  // Red there could only come from the second call.
  b = {200, 120};
  faceboardlines(record);
  const uint8_t *q = static_cast<const uint8_t *>(w->base) + w->rows[110] + w->columns[150];
  EXPECT_NE(uint32_t(q[0]) | uint32_t(q[1]) << 8, 0xF800u);
  clearcurrentwindow();
}

TEST(MarkingBoardLines, EightBitLinesFromTheInstanceTheDetailChooses) {
  markscene m(0);
  const window *w = m.view();
  ASSERT_NE(w, nullptr);
  m.look(0.0f, 300.0f, -900.0f, 0.0f, -0.2f);
  drawmatchscene(100);
  setcurrentwindow(w);
  // A model of line faces standing for the boards: the ice model's lines,
  // with 16.16 screen points.
  oriinstance *in = oricreateinstance(ice.model, defaultmemtype, 0x300);
  ASSERT_NE(in, nullptr);
  // The points must be transformed and projected before a face is drawn, since the face's record
  // is used here without a scene drawing it.
  oritransforminstance(in);
  oriprojectinstance(in);
  int32_t line = -1;
  // Stops at the first face of kind 1, a line.
  for (int32_t f = 0; f < ice.model->faces && line < 0; f++)
    if (facekind(orifacedraw(ice.model, f)) == 1) line = f;
  ASSERT_GE(line, 0);
  primword *record = in->prims[line];
  ASSERT_NE(record, nullptr);
  markingarena.boardlinetable = markingarena.redtable;
  const int32_t keptdetail = boardsdetail;
  struct row {
    int32_t detail;
    bool main, low, drawn;
  };
  // A face is drawn only when its instance is the one bound for the current detail: main for 1,
  // low for 0. The other two rows bind the instance to the detail not in use, and nothing may
  // appear.
  for (const row &r : {row{1, true, false, true}, row{0, true, false, false}, row{0, false, true, true}, row{1, false, true, false}}) {
    boardsdetail = r.detail;
    markingarena.boardsmain = r.main ? in : nullptr;
    markingarena.boardslow = r.low ? in : nullptr;
    // Clearing in each round gives a fresh blank hash, so lines from the round before do not
    // count. The cast is needed because view() returns a const window.
    fillwindowpixels(const_cast<window *>(w), 0);
    const uint64_t blank = pixelhash(w);
    faceboardlines(record);
    EXPECT_EQ(pixelhash(w) != blank, r.drawn) << r.detail << r.main << r.low;
  }
  boardsdetail = keptdetail;
  // The globals let go of the instance before it is deleted, so no later drawing can compare
  // against a freed address.
  markingarena.boardsmain = markingarena.boardslow = nullptr;
  orideleteinstance(in);
  clearcurrentwindow();
}
