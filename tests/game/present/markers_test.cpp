// The player indicators: slot rules, the selected name, the on-ice label, the
// edge arrows' placement, the draws on the 3D path through the fake driver,
// and frames of rings, arrows and labels on the 8-bit and 16-bit paths.
#include "present/markers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/aistate.h"
#include "backbuffer.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "dtexture.h"
#include "engine/gameclock.h"
#include "fakedriverhost.h"
#include "scene3dfixture.h"
#include "frontend/dispman.h"
#include "golden.h"
#include "graphics.h"
#include "voodoo.h"
#include "presentsvc.h"
#include "present/services.h"
#include "present/render.h"
#include "plat/glide.h"
#include "createw.h"
#include "markerfixture.h"
#include "mem.h"
#include "morveldll.h"
#include "oridraw.h"
#include "oriinst.h"
#include "palette.h"
#include "prim3d.h"
#include "present/drawprim.h"
#include "present/figure.h"
#include "present/overlay.h"
#include "present/palregion.h"
#include "present/params.h"
#include "present/scene.h"
#include "present/texgroup.h"
#include "builtinboard.h"
#include "presentdriver.h"
#include "primlist.h"
#include "row.h"
#include "timer.h"
#include "vecmath.h"

namespace {

// The view globals the indicators read, set to a plain 640 x 480 view with
// the camera's axes as the world's, and put back afterwards.
struct markerglobals {
  projectionvalues keptprojection = viewprojection;
  scenecamerastate keptcamera = scenecamera;
  int32_t keptwidth = scenewidth, keptheight = sceneheight, keptmode = viewmode, keptshot = aim.shotopen;
  int32_t keptticks = timerticks.load();
  int32_t keptsoft16 = sceneparams.soft16;
  markerglobals() {
    resetmarkers();
    viewmode = 0;
    aim.shotopen = 0;
    scenewidth = 640;
    sceneheight = 480;
    setvieworigin(0, 0);
    setnearz(100.0f);
    setaspect(1.0f);
    setviewangle(0.5f, 640, 480);
    std::memset(scenecamera.m, 0, sizeof scenecamera.m);
    scenecamera.m[0][0] = scenecamera.m[1][1] = scenecamera.m[2][2] = 1.0f;
    timerticks.store(1000);
  }
  ~markerglobals() {
    freefigures();
    resetmarkers();
    viewprojection = keptprojection;
    scenecamera = keptcamera;
    scenewidth = keptwidth;
    sceneheight = keptheight;
    viewmode = keptmode;
    aim.shotopen = keptshot;
    timerticks.store(keptticks);
    sceneparams.soft16 = keptsoft16;
  }
};

// A figure on the ice at a camera-space position, visible or not.
figure &placefigure(int32_t n, const vector3 &view, bool visible) {
  figure &f = *figureat(n);
  f.flags = (f.flags & ~ff_modemask) | (2u << ff_modeshift);
  f.flags = visible ? f.flags | ff_visible : f.flags & ~ff_visible;
  f.viewposition = view;
  return f;
}

size_t countcolour(const std::vector<screenvertex> &v, uint32_t colour) {
  size_t n = 0;
  for (const screenvertex &s : v) n += s.colour == colour ? 1 : 0;
  return n;
}

}  // namespace

TEST(Markers, RegistrationKeepsSlotsAndTheSelectedName) {
  markerglobals g;
  buildfigures(4, nullptr, 0);
  const float *a = &figureat(0)->viewposition.x, *b = &figureat(1)->viewposition.x;
  // Slot 12 without control is not registered at all.
  registermarker(sharedmarkerslot, 0, "NOBODY", a);
  EXPECT_EQ(markerslots[sharedmarkerslot].viewposition, nullptr);
  EXPECT_EQ(selectedplayer.text, nullptr);
  // An uncontrolled marked figure keeps its slot but selects no one.
  registermarker(3, 0, "THREE", b);
  EXPECT_EQ(markerslots[3].viewposition, b);
  EXPECT_EQ(markerslots[3].controlled, 0);
  EXPECT_EQ(selectedplayer.text, nullptr);
  // A controlled one selects its name for 100 ticks...
  registermarker(3, 1, "THREE", b);
  EXPECT_STREQ(selectedplayer.text, "THREE");
  EXPECT_EQ(selectedplayer.viewposition, b);
  EXPECT_EQ(selectedplayer.until, 1000 + selectednameticks);
  // ...registered again each frame it does not start again...
  timerticks.store(1050);
  registermarker(3, 1, "THREE", b);
  EXPECT_EQ(selectedplayer.until, 1000 + selectednameticks);
  // ...but a new controlled figure in the slot does.
  registermarker(3, 1, "ZERO", a);
  EXPECT_STREQ(selectedplayer.text, "ZERO");
  EXPECT_EQ(selectedplayer.until, 1050 + selectednameticks);
  // A slot out of range is the shared slot.
  registermarker(40, 1, "SHARED", b);
  EXPECT_EQ(markerslots[sharedmarkerslot].viewposition, b);
  EXPECT_EQ(markerslots[sharedmarkerslot].controlled, 1);
  clearmarkers();
  EXPECT_EQ(markerslots[sharedmarkerslot].controlled, 0);
  EXPECT_EQ(markerslots[3].controlled, 1);
}

TEST(Markers, FigureMarkerSettersRegisterWithTheFigureName) {
  markerglobals g;
  buildfigures(3, nullptr, 0);
  copyfigurename(figureat(2)->name, "Lindqvist");
  setfiguremarker(2, 5, 1);
  EXPECT_EQ(markerslots[5].viewposition, &figureat(2)->viewposition.x);
  EXPECT_EQ(markerslots[5].controlled, 1);
  EXPECT_STREQ(selectedplayer.text, "LINDQVIST");
  // A negative slot is no marker: controlled, it takes the shared slot.
  setfiguremarker(1, -1, 1);
  EXPECT_EQ(markerslots[sharedmarkerslot].viewposition, &figureat(1)->viewposition.x);
}

TEST(Markers, LoadsSlotColoursByPath) {
  struct row {
    const char *what;
    int32_t hardware3d, soft16;
    bool palette;
  };
  for (const row &r : std::vector<row>{{"8-bit", 0, 0, true}, {"16-bit", 0, 1, false}, {"3D", 1, 0, false}}) {
    SCOPED_TRACE(r.what);
    markerglobals g;
    openarena();
    const palettestate keptpalettes = palettes;
    sceneparams.soft16 = r.soft16;
    paletteinit(0, 0);
    const int32_t marks = paletteaddregion("marks", 240, 251);
    const std::array<int32_t, 3> keptregions = sceneregions;
    sceneregions[2] = marks;
    loadmarkers(r.hardware3d);
    for (int32_t s = 0; s < markerslotcount; s++)
      EXPECT_EQ(markerslots[size_t(s)].colour, r.palette ? uint32_t(240 + s) : markerslotcolours[size_t(s)]) << s;
    if (r.palette) {
      // The marker entries of the palette hold the slots' red, green and blue.
      for (int32_t s = 0; s < 12; s++)
        EXPECT_EQ(palettes.regions[size_t(marks)].colours[size_t(240 + s)] & 0xFFFFFF,
                  markerslotcolours[size_t(s)] & 0xFFFFFF)
            << s;
    }
    // A second load in the same scene changes nothing.
    markerslots[0].colour = 7;
    loadmarkers(r.hardware3d);
    EXPECT_EQ(markerslots[0].colour, 7u);
    freemarkers();
    sceneregions = keptregions;
    palettes = keptpalettes;
  }
  EXPECT_EQ(markerslotcolours[0], 0xA05A5AE6u);
  EXPECT_EQ(markerslotcolours[10], 0xA0F694C5u);
  EXPECT_EQ(markerslotcolours[11], markerslotcolours[12]);
}

TEST(Markers, RingAndStarGeometry) {
  const vector3 p0 = loadmarkercircle(innerringradius, 0), p2 = loadmarkercircle(outerringradius, 2);
  EXPECT_NEAR(p0.x, 0.0f, 1e-4);
  EXPECT_NEAR(p0.z, 80.0f, 1e-4);
  EXPECT_NEAR(p2.x, 110.0f, 1e-4);
  EXPECT_NEAR(p2.z, 0.0f, 1e-3);
  struct tintcase {
    uint32_t colour, tint, want;
  };
  for (const tintcase &t : std::vector<tintcase>{{0xFFFFFFFFu, 0xA05A5AE6u, 0xA05A5AE6u},
                                                 {0xFFAFAFAFu, 0xA000E600u, 0xA0009D00u},
                                                 {0xFF8F8F8Fu, 0xFFFF0000u, 0xFF8F0000u},
                                                 {0x00000000u, 0xFFFFFFFFu, 0x00000000u}})
    EXPECT_EQ(tintcolour(t.colour, t.tint), t.want) << std::hex << t.colour << " " << t.tint;
}

TEST(Markers, LabelValuesAndBarLevels) {
  markerglobals g;
  buildfigures(2, nullptr, 0);
  setgameclock(500);
  labelattach(1, 50, 30, 170);
  EXPECT_EQ(icelabel.kind, label_bar);
  EXPECT_EQ(icelabel.owner, figureat(1));
  EXPECT_EQ(icelabel.first, 40);
  EXPECT_EQ(icelabel.second, 24);
  EXPECT_EQ(icelabel.start, getgameclock());
  EXPECT_EQ(icelabel.value, -1);
  struct levelcase {
    int32_t value, clock, level;
  };
  // Following the clock (duration 170: one segment every 10 units), then fixed values.
  const int32_t s = icelabel.start;
  for (const levelcase &c : std::vector<levelcase>{{-1, s, 0},
                                                   {-1, s + 85, 8},
                                                   {-1, s + 170, 17},
                                                   {-1, s + 1000, 17},
                                                   {-1, s - 50, 0},
                                                   {0, s, 0},
                                                   {8, s, 8},
                                                   {17, s, 17}}) {
    icelabel.value = c.value;
    EXPECT_EQ(labellevel(icelabel, c.clock), c.level) << c.value << " at " << c.clock - s;
  }
  // A bar of no duration is full at once.
  icelabel.value = -1;
  icelabel.duration = 0;
  EXPECT_EQ(labellevel(icelabel, s), labelsegments);
  struct valuecase {
    int32_t percent, value;
  };
  for (const valuecase &c : std::vector<valuecase>{{0, 0}, {50, 8}, {100, 17}, {150, 17}, {-20, 0}}) {
    labelsetvalue(c.percent);
    EXPECT_EQ(icelabel.value, c.value) << c.percent;
  }
  setgameclock(900);
  labelshotspeed(87);
  EXPECT_EQ(icelabel.kind, label_text);
  EXPECT_STREQ(icelabel.text.data(), "87 mph");
  EXPECT_EQ(icelabel.start, getgameclock());
  labelshotspeed(-2147483647 - 1);
  EXPECT_STREQ(icelabel.text.data(), "-2147483648 mph");
  labelclear();
  EXPECT_EQ(icelabel.kind, label_none);
  setgameclock(0);
}

TEST(Markers, EdgeArrowsSitThirtyPixelsIn) {
  markerglobals g;
  struct arrowcase {
    const char *what;
    vector3 view;
    float x, y;
  };
  // The rectangle 30 pixels inside the 640 x 480 screen: half-sizes 290 and 210.
  const std::vector<arrowcase> rows = {{"right", {5000.0f, 0.0f, 100.0f}, 290.0f, 0.0f},
                                       {"left", {-5000.0f, 0.0f, 100.0f}, -290.0f, 0.0f},
                                       {"above", {0.0f, 5000.0f, 100.0f}, 0.0f, -210.0f},
                                       {"below", {0.0f, -5000.0f, 100.0f}, 0.0f, 210.0f},
                                       {"up and right", {1000.0f, 1000.0f, 100.0f}, 210.0f, -210.0f}};
  for (const arrowcase &r : rows) {
    SCOPED_TRACE(r.what);
    const arrowplace a = markerarrowplace(r.view);
    EXPECT_NEAR(a.x, r.x, 0.5f);
    EXPECT_NEAR(a.y, r.y, 0.5f);
    // Its camera-space position projects onto that edge point.
    screenpoint s{};
    projectpointsxy(1, &a.position, &s);
    EXPECT_NEAR(s.x - viewprojection.centrexf, r.x, 0.5f);
    EXPECT_NEAR(s.y - viewprojection.centreyf, r.y, 0.5f);
  }
}

TEST(Markers, RingDrawsOnTheThreeDPath) {
  markerglobals g;
  fake3d d;
  openarena();
  buildfigures(4, nullptr, 0);
  loadmarkers(1);
  const vector3 near{0.0f, -300.0f, 1500.0f};
  // Uncontrolled in slot 2: the band between the rings only.
  figure &a = placefigure(0, near, true);
  setfiguremarker(0, 2, 0);
  drawfigurering(a);
  const std::vector<screenvertex> band = d.vertices();
  const uint32_t c2 = markerslotcolours[2];
  ASSERT_GT(countcolour(band, c2), 0u);
  for (const screenvertex &v : band) {
    EXPECT_EQ(v.colour, c2);
    EXPECT_NEAR(v.z, near.z / 64000.0f, 0.01f);
  }
  // Controlled: the inner disc filled as well.
  setfiguremarker(0, 2, 1);
  drawfigurering(a);
  const std::vector<screenvertex> filled = d.vertices();
  EXPECT_GT(countcolour(filled, c2), countcolour(band, c2));
  // The star needs an open shot, control and a real slot.
  aim.shotopen = 1;
  drawfigurering(a);
  const std::vector<screenvertex> star = d.vertices();
  EXPECT_EQ(countcolour(star, 0xFFF7F7F7u), 1u);
  EXPECT_EQ(countcolour(star, c2), countcolour(filled, c2));
  setfiguremarker(0, 2, 0);
  drawfigurering(a);
  EXPECT_EQ(countcolour(d.vertices(), 0xFFF7F7F7u), 0u);
  // Too near the camera, hidden, off the ice or out of live play: nothing.
  figure &b = placefigure(1, {0.0f, -300.0f, 179.0f}, true);
  setfiguremarker(1, 4, 1);
  drawfigurering(b);
  EXPECT_TRUE(d.vertices().empty());
  placefigure(1, near, false);
  drawfigurering(b);
  EXPECT_TRUE(d.vertices().empty());
  placefigure(1, near, true);
  b.flags &= ~ff_modemask;
  drawfigurering(b);
  EXPECT_TRUE(d.vertices().empty());
  placefigure(1, near, true);
  viewmode = 1;
  drawfigurering(b);
  EXPECT_TRUE(d.vertices().empty());
  viewmode = 0;
  freemarkers();
}

TEST(Markers, SharedSlotDrawsOneRingOnlyForControl) {
  markerglobals g;
  fake3d d;
  openarena();
  buildfigures(4, nullptr, 0);
  loadmarkers(1);
  const uint32_t c12 = markerslotcolours[sharedmarkerslot];
  figure &a = placefigure(0, {-200.0f, -300.0f, 1500.0f}, true);
  figure &b = placefigure(1, {200.0f, -300.0f, 1500.0f}, true);
  // Unmarked and uncontrolled: nothing at all.
  setfiguremarker(0, -1, 0);
  drawfigurering(a);
  EXPECT_TRUE(d.vertices().empty());
  // One controlled: one ring.
  setfiguremarker(0, -1, 1);
  drawfigurering(a);
  const size_t one = countcolour(d.vertices(), c12);
  EXPECT_GT(one, 0u);
  clearmarkers();
  // Two controlled players in the shared slot: still one ring a frame.
  setfiguremarker(0, -1, 1);
  setfiguremarker(1, -1, 1);
  drawfigurering(a);
  drawfigurering(b);
  EXPECT_EQ(countcolour(d.vertices(), c12), one);
  // The next frame after clearmarkers draws again once registered.
  clearmarkers();
  drawfigurering(a);
  EXPECT_TRUE(d.vertices().empty());
  setfiguremarker(1, -1, 1);
  drawfigurering(b);
  EXPECT_EQ(countcolour(d.vertices(), c12), one);
  freemarkers();
}

TEST(Markers, SelectedNameAndLabelShowOnlyWhenTheyShould) {
  markerglobals g;
  fake3d d;
  openarena();
  buildfigures(2, nullptr, 0);
  loadmarkers(1);
  placefigure(0, {0.0f, -300.0f, 1500.0f}, true);
  copyfigurename(figureat(0)->name, "Berg");
  setfiguremarker(0, 1, 1);
  drawselectedname();
  EXPECT_FALSE(d.vertices().empty());
  // The shot-power bar hides the name.
  labelattach(0, 50, 50, 100);
  drawselectedname();
  EXPECT_TRUE(d.vertices().empty());
  labelclear();
  // 100 ticks after the change the name goes, and stays gone.
  timerticks.store(1000 + selectednameticks + 1);
  drawselectedname();
  EXPECT_TRUE(d.vertices().empty());
  EXPECT_EQ(selectedplayer.text, nullptr);
  // The bar: 17 segments, filled up to the level, green in the good zone.
  setgameclock(0);
  labelattach(0, 50, 50, 170);
  labelsetvalue(50);  // level 8
  drawlabel();
  const std::vector<screenvertex> bar = d.vertices();
  // A good zone of 50 is stored as 40, 40 x 17 / 80 = 8 green segments;
  // level 8 fills segments 0..8, so the ninth is red.
  const size_t green = countcolour(bar, 0xFF10DF10u), red = countcolour(bar, 0xFFDF0000u);
  EXPECT_GT(red, 0u);
  EXPECT_EQ(green, 8 * red);
  labelclear();
  setgameclock(0);
  freemarkers();
}

TEST(Markers, ArrowsOnlyForMarkedFiguresOutOfView) {
  markerglobals g;
  fake3d d;
  openarena();
  buildfigures(3, nullptr, 0);
  openarena();
  loadmarkers(1);
  figure &a = placefigure(0, {6000.0f, -300.0f, 1500.0f}, false);
  setfiguremarker(0, 1, 0);
  drawfigurearrow(a);
  const std::vector<screenvertex> arrow = d.vertices();
  ASSERT_FALSE(arrow.empty());
  // At the right edge, 30 pixels in, tinted by the slot colour.
  float sumx = 0.0f;
  for (const screenvertex &v : arrow) sumx += v.x;
  EXPECT_NEAR(sumx / float(arrow.size()), 610.0f, markerarrowhalfwidth);
  // (The model's list keeps the red, green and blue of a material colour.)
  size_t tinted = 0;
  for (const screenvertex &v : arrow)
    for (uint32_t grey : {0xFFFFFFFFu, 0xFFAFAFAFu, 0xFF8F8F8Fu})
      tinted += (v.colour & 0xFFFFFF) == (tintcolour(grey, markerslotcolours[1]) & 0xFFFFFF) ? 1 : 0;
  EXPECT_EQ(tinted, arrow.size());
  struct row {
    const char *what;
    bool visible;
    int32_t mode, slot, viewmode;
  };
  for (const row &r : std::vector<row>{{"visible", true, 2, 1, 0},
                                       {"on the bench", false, 0, 1, 0},
                                       {"no marker", false, 2, -1, 0},
                                       {"replay", false, 2, 1, 2}}) {
    SCOPED_TRACE(r.what);
    figure &b = placefigure(1, {6000.0f, -300.0f, 1500.0f}, r.visible);
    b.flags = (b.flags & ~ff_modemask) | (uint32_t(r.mode) << ff_modeshift);
    setfiguremarker(1, r.slot, 0);
    viewmode = r.viewmode;
    drawfigurearrow(b);
    EXPECT_TRUE(d.vertices().empty());
    viewmode = 0;
  }
  freemarkers();
}

TEST(Markers, CrossIsScaledLiftedAndPutBack) {
  markerglobals g;
  fake3d d;
  openarena();
  loadcross();
  oriinstance *in = crossinstance();
  ASSERT_NE(in, nullptr);
  EXPECT_NE(in->status & os_clip, 0u);
  const std::vector<vector3> before(in->working, in->working + in->points);
  // The camera at the origin looking along +z, as the view set-up leaves it
  // for the model code.
  matrix3 identity{};
  identity.m[0][0] = identity.m[1][1] = identity.m[2][2] = 1.0f;
  const vector3 eye{0.0f, 0.0f, 0.0f};
  orisetcameramatrix(&identity);
  orisetcameraposition(&eye);
  const vector3 at{100.0f, -200.0f, 2000.0f};
  drawcross(in, 0.0f, at, 1.5f, 0xFF00AA00u);
  const std::vector<screenvertex> drawn = d.vertices();
  ASSERT_FALSE(drawn.empty());
  for (const screenvertex &v : drawn) EXPECT_EQ(v.colour & 0xFFFFFF, 0x00AA00u);
  // Point 0 is the arm's corner (arm, 0, -half-width): scaled by 1.5 and
  // lifted by 5.
  EXPECT_NEAR(in->camerapoints[0].x, at.x + 1.5f * markercrossarm, 1e-3);
  EXPECT_NEAR(in->camerapoints[0].y, at.y + 5.0f, 1e-3);
  EXPECT_NEAR(in->camerapoints[0].z, at.z - 1.5f * markercrosshalfwidth, 1e-3);
  for (int32_t i = 0; i < in->points; i++) {
    EXPECT_EQ(in->working[i].x, before[size_t(i)].x) << i;
    EXPECT_EQ(in->working[i].z, before[size_t(i)].z) << i;
  }
  // A quarter turn about y takes the arm from x onto z.
  drawcross(in, 1.5707963f, at, 1.0f, 0xFFAA0000u);
  EXPECT_NEAR(std::fabs(in->camerapoints[0].z - at.z), markercrossarm, 0.5f);
  EXPECT_NEAR(std::fabs(in->camerapoints[0].x - at.x), markercrosshalfwidth, 0.5f);
  freecross();
  EXPECT_EQ(crossinstance(), nullptr);
}

namespace {

uint32_t markerpixel(const window *w, int32_t x, int32_t y) {
  const uint8_t *p = static_cast<const uint8_t *>(w->base) + w->rows[y] + w->columns[x];
  if (w->bpp == 8) return p[0];
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t pixel565(uint32_t argb) {
  return ((argb >> 19) & 0x1F) << 11 | ((argb >> 10) & 0x3F) << 5 | ((argb >> 3) & 0x1F);
}

// A match scene on a software path from a fixed camera with four figures on the ice: a
// controlled player with the shot-power bar, an uncontrolled marked one, a
// controlled one without a marker and a marked one out of view to the right.
struct markerscene {
  int32_t keptnames = config.names, keptmeter = presswitches.shotmeter, keptshot = aim.shotopen;
  presentdriver r;
  std::array<vector3, 4> world{{{-300.0f, 0.0f, 300.0f},
                                {350.0f, 0.0f, 700.0f},
                                {-700.0f, 0.0f, 1200.0f},
                                {1900.0f, 0.0f, -1800.0f}}};
  // soft16 -1: the 3D path through the board the caller started.
  explicit markerscene(int32_t soft16) {
    config.names = 1;
    presswitches.shotmeter = 1;
    if (soft16 < 0) std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "voodoo");
    r.setup.soft16 = soft16 < 0 ? 0 : soft16;
    r.setup.arena = 3;
    r.open();
    // The match's start sizes the texture pools once the scene is loaded.
    if (soft16 < 0) finishscenetextures();
    viewmode = 0;
    setaspect(1.0f);
    setviewangle(0.5f, 640, 480);
    r.camera(0, 0.0f, 1400.0f, -2600.0f, 0.0f, -0.45f, 0.5f);
    // The first frame fixes the camera the figures are placed for.
    drawmatchscene(100);
    copyfigurename(figureat(0)->name, "Nieminen");
    for (int32_t i = 0; i < 4; i++) {
      figure &f = *figureat(i);
      f.position = world[size_t(i)];
      screenpoint s{};
      sceneviewpos(&f.position, &f.viewposition, &s);
      const bool inside = s.x >= 0.0f && s.x < 640.0f && s.y >= 0.0f && s.y < 480.0f;
      f.flags = (f.flags & ~(ff_modemask | ff_visible)) | (2u << ff_modeshift) | (inside ? ff_visible : 0u);
    }
    aim.shotopen = 1;
    setgameclock(0);
    labelattach(0, 50, 50, 170);
    labelsetvalue(60);
  }
  // (The player selected last is figure 0: his name is the one shown.)
  void frame() {
    setfiguremarker(2, -1, 1);
    setfiguremarker(1, 3, 0);
    setfiguremarker(3, 6, 0);
    setfiguremarker(0, 0, 1);
    drawmatchscene(101);
  }
  ~markerscene() {
    labelclear();
    setgameclock(0);
    config.names = keptnames;
    presswitches.shotmeter = keptmeter;
    aim.shotopen = keptshot;
    icelabel = {};
    // The scene's teardown frees the markers and the cross.
  }
  const window *view() const { return viewports[0].item != nullptr ? viewports[0].item->win : nullptr; }
  // The projection of a point of the ice beside figure i.
  screenpoint at(int32_t i, float dx = 0.0f, float dz = 0.0f) const {
    screenpoint s{};
    vector3 v{};
    const vector3 p{world[size_t(i)].x + dx, 0.0f, world[size_t(i)].z + dz};
    sceneviewpos(&p, &v, &s);
    return s;
  }
};

// The built-in Voodoo Graphics driver (slot 1) on the board stand-in in
// 640 x 480, bound as the live driver, and everything put back afterwards.
struct markerboard {
  builtinboard board;
  static uint16_t pixel(int32_t x, int32_t y) {
    const uint16_t *back = plat::glide::buffer(1);
    return back != nullptr ? back[size_t(y) * size_t(plat::glide::screenwidth()) + size_t(x)] : 0xDEAD;
  }
};

std::string markerpng(const char *name) {
  std::filesystem::create_directories("golden-out");
  return std::string("golden-out/") + name + ".png";
}

}  // namespace

TEST(MarkerFrame, EightBitRingsArrowAndBar) {
  markerscene s(0);
  s.frame();
  const window *w = s.view();
  ASSERT_NE(w, nullptr);
  writewindowpng(markerpng("markers8"), w);
  // The controlled player's filled ring in palette entry 240, the marked
  // one's band (between radius 80 and 110) in 243 with the ice inside.
  const screenpoint p0 = s.at(0), p1 = s.at(1), fill = s.at(0, 0.0f, 65.0f);
  EXPECT_EQ(markerpixel(w, int32_t(fill.x), int32_t(fill.y)), 240u);
  EXPECT_EQ(palette[240] & 0xFFFFFF, markerslotcolours[0] & 0xFFFFFF);
  EXPECT_NE(markerpixel(w, int32_t(p1.x), int32_t(p1.y)), 243u);
  const screenpoint e = s.at(1, 95.0f, 0.0f);
  EXPECT_EQ(markerpixel(w, int32_t(std::lround(e.x)), int32_t(std::lround(e.y))), 243u);
  // The figure out of view to the right gets the arrow 30 pixels in from the edge.
  bool arrow = false;
  for (int32_t y = 0; y < 480 && !arrow; y++)
    for (int32_t x = 560; x < 640; x++)
      if (markerpixel(w, x, y) == 246u) arrow = true;
  EXPECT_TRUE(arrow);
  // The bar below the controlled player: green first, red past the good
  // zone (60 % is level 10, segment 8 on is red) and empty outlines after.
  const int32_t bx = int32_t(std::lround(p0.x)) - 40, by = int32_t(std::lround(p0.y)) + 20 + 6;
  const uint32_t green = markerpixel(w, bx + 1, by), red = markerpixel(w, bx + 5 * 9 + 1, by);
  EXPECT_EQ(palette[green] & 0xFFFFFF, palette[getcolour(0xFF10DF10u)] & 0xFFFFFF);
  EXPECT_NE(green, red);
  for (int32_t dx : {0, 3}) EXPECT_EQ(palette[markerpixel(w, bx + 5 * 12 + dx, by)] & 0xFFFFFF, 0u) << dx;
  EXPECT_NE(palette[markerpixel(w, bx + 5 * 12 + 1, by)] & 0xFFFFFF, 0u);
}

TEST(MarkerFrame, SixteenBitRingsArrowAndSpeed) {
  markerscene s(1);
  labelshotspeed(72);
  s.frame();
  const window *w = s.view();
  ASSERT_NE(w, nullptr);
  writewindowpng(markerpng("markers16"), w);
  const screenpoint p0 = s.at(0), fill = s.at(0, 0.0f, 65.0f);
  EXPECT_EQ(markerpixel(w, int32_t(fill.x), int32_t(fill.y)), pixel565(markerslotcolours[0]));
  // The star lies over the ring's centre: its greys, not the slot colour,
  // just above the centre point.
  const uint32_t star = markerpixel(w, int32_t(p0.x), int32_t(p0.y) - 6);
  EXPECT_EQ((star >> 11) * 2, (star >> 5) & 0x3F) << std::hex << star;
  // The speed box at the bottom right, black around white text.
  EXPECT_EQ(markerpixel(w, 640 - 70 + 2, 480 - 36 + 2), 0u);
  bool text = false;
  for (int32_t y = 480 - 30; y < 480 - 12; y++)
    for (int32_t x = 640 - 60; x < 640 - 12; x++) text = text || markerpixel(w, x, y) == 0xFFFFu;
  EXPECT_TRUE(text);
  // Without the label the selected player's name shows, black, 20 pixels
  // below his feet.
  labelclear();
  s.frame();
  writewindowpng(markerpng("markers16-name"), w);
  int32_t dark = 0;
  for (int32_t y = int32_t(p0.y) + 20; y < int32_t(p0.y) + 32; y++)
    for (int32_t x = int32_t(p0.x) - 40; x < int32_t(p0.x) + 40; x++) dark += markerpixel(w, x, y) == 0u ? 1 : 0;
  EXPECT_GT(dark, 10);
}

TEST(MarkerFrame, ThreeDRingsAndArrowThroughTheBuiltInDriver) {
  markerboard board;
  markerscene s(-1);
  ASSERT_NE(renderabout, nullptr) << "the scene is on the 3D path";
  s.frame();
  window *picture = createwindowadr(640, 480, 16, defaultmemtype);
  ASSERT_NE(picture, nullptr);
  copybackbuffer(picture);
  writewindowpng(markerpng("markers3d"), picture);
  removewindow(picture);
  // The filled ring is the slot colour blended over the bright ice: blue
  // above red and green.
  const screenpoint fill = s.at(0, 0.0f, 65.0f);
  const uint16_t ring = markerboard::pixel(int32_t(fill.x), int32_t(fill.y));
  EXPECT_GT(ring & 0x1F, ring >> 11) << std::hex << ring;
  // The marked figure's band, its centre left clear.
  const screenpoint band = s.at(1, 95.0f, 0.0f), centre = s.at(1);
  const uint16_t b = markerboard::pixel(int32_t(band.x), int32_t(band.y));
  const uint16_t c = markerboard::pixel(int32_t(centre.x), int32_t(centre.y));
  EXPECT_NE(b, c);
  // The arrow near the right edge.
  int32_t arrow = 0;
  const uint16_t ice = markerboard::pixel(600, 300);
  for (int32_t y = 0; y < 480; y++)
    for (int32_t x = 580; x < 640; x++) arrow += (markerboard::pixel(x, y) >> 11) > 24 && (markerboard::pixel(x, y) & 0x1F) < 12 ? 1 : 0;
  EXPECT_GT(arrow, 20) << std::hex << ice;
}
