// Skaters in their uniforms on the ice from a fixed camera, drawn by the
// match scene on the software paths: the frame kept as a picture, with
// probes on a near figure's jersey, beside it on the ice, and on a figure
// that stands behind the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "createw.h"
#include "backbuffer.h"
#include "graphics.h"
#include "mem.h"
#include "morveldll.h"
#include "plat/glide.h"
#include "present/render.h"
#include "present/services.h"
#include "presentsvc.h"
#include "voodoo.h"

#include "data/config.h"
#include "data/gamefile.h"
#include "engine/actors.h"
#include "arenafixture.h"
#include "arenainstall.h"
#include "figurefixture.h"
#include "frontend/dispman.h"
#include "golden.h"
#include "installtree.h"
#include "palette.h"
#include "plat/files.h"
#include "present/figassets.h"
#include "present/figdraw.h"
#include "present/figure.h"
#include "present/figureparts.h"
#include "present/puck.h"
#include "present/scene.h"
#include "present/texgroup.h"
#include "dtexture.h"
#include "builtinboard.h"
#include "pixtab.h"
#include "presentdriver.h"
#include "setbig.h"
#include "vecmath.h"

namespace {

std::string outpng(const std::string &name) {
  std::filesystem::create_directories("golden-out");
  return "golden-out/" + name + ".png";
}

uint32_t pixelat(const window *w, int32_t x, int32_t y) {
  const uint8_t *p = static_cast<const uint8_t *>(w->base) + w->rows[y] + w->columns[x];
  if (w->bpp == 8) return p[0];
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

struct placed {
  int32_t n;
  const char *name;
  int32_t number;
  uint32_t kind;
  float x, z;
  int32_t facing;
};

// The built-in Voodoo Graphics driver (slot 1) on the board stand-in in
// 640 x 480, bound as the live driver, and everything put back afterwards.
struct figureboard {
  builtinboard board;
  static uint16_t pixel(int32_t x, int32_t y) {
    const uint16_t *back = plat::glide::buffer(1);
    return back != nullptr ? back[size_t(y) * size_t(plat::glide::screenwidth()) + size_t(x)] : 0xDEAD;
  }
};

// soft16 -1: the 3D path through the board the caller started.
struct figurescene {
  int32_t keptice = config.icetexture;
  int32_t keptdepth = displaydepth.load();
  presentdriver r;
  explicit figurescene(int32_t soft16) {
    config.icetexture = 1;
    figureinstall();
    if (soft16 < 0) std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "voodoo");
    r.setup.soft16 = soft16 < 0 ? 0 : soft16;
    r.setup.arena = 3;
    r.setup.team0 = 10;
    r.setup.team1 = 20;
    r.open();
    setaspect(1.0f);
    setviewangle(0.5f, 640, 480);
    // Beside the near goal, at head height, looking up the rink.
    r.camera(0, 0.0f, 260.0f, -2400.0f, 0.0f, -0.12f, 0.5f);
    mstate.puckinnet = -1;
    puckhide();
    const placed figs[] = {
        {0, "Lindqvist", 7, 0x00, -60.0f, -1900.0f, 0x8000},   // home, his back to the camera
        {1, "Marchetti", 17, 0x00, 160.0f, -1600.0f, 0x4000},  // home, side on
        {20, "Novak", 44, 0x10, -260.0f, -1300.0f, 0x0000},   // away, facing the camera
        {21, "Okafor", 9, 0x50, 320.0f, -800.0f, 0x2000},     // away, left-handed, far
        {38, "Brodeur", 30, 0x11, 0.0f, 400.0f, 0x0000},      // the away goalie, far up the ice
        {40, "Referee", 0, 0x22, 500.0f, -1100.0f, 0xC000},
        {2, "Behind", 3, 0x00, 0.0f, -2700.0f, 0x0000},       // behind the camera
    };
    // The 16-bit path's faces are converted to the display's depth, which
    // the program's display manager has set by the time the engine sets the
    // figures up.
    if (soft16 == 1) displaydepth.store(16);
    for (const placed &p : figs) {
      const figuresetup entry{p.name, p.number, 100 + p.n % figurefacecount, 1.0f, p.kind, 1.0f};
      setupfigure(p.n, entry);
      figure &f = *figureat(p.n);
      setfigurepos(f, p.x, 0.0f, p.z);
      setfigurefacing(f, p.facing);
      setfiguremodeof(f, 2);
    }
    displaydepth.store(keptdepth);
    // The match finishes the scene's textures once the engine has set the
    // figures up (their faces' groups among them).
    if (soft16 < 0) finishscenetextures();
    drawmatchscene(100);
  }
  ~figurescene() {
    config.icetexture = keptice;
    displaydepth.store(keptdepth);
  }
  const window *view() const { return viewports[0].item != nullptr ? viewports[0].item->win : nullptr; }
};

// The screen point of a figure's joint after the frame.
screenpoint jointscreen(int32_t n, int32_t joint) {
  const figure &f = *figureat(n);
  const int32_t j = figurejointindex[size_t(joint)];
  return {f.screenjoints[size_t(j)][0], f.screenjoints[size_t(j)][1]};
}

}  // namespace

TEST(FigureFrame, SkatersInUniformsOnBothSoftwarePaths) {
  for (int32_t soft16 : {0, 1}) {
    SCOPED_TRACE(soft16);
    figurescene s(soft16);
    const window *w = s.view();
    ASSERT_NE(w, nullptr);
    writewindowpng(outpng(soft16 != 0 ? "figures16" : "figures8"), w);
    const figure &near = *figureat(0);
    EXPECT_NE(near.flags & ff_visible, 0u);
    EXPECT_EQ(figureat(2)->flags & ff_visible, 0u);  // behind the camera
    // The near skater's back, between his shoulders and hips, is not ice.
    const screenpoint back = jointscreen(0, fj_back);
    const screenpoint pelvis = jointscreen(0, fj_pelvis);
    const int32_t bx = int32_t(std::lround(back.x)), by = int32_t(std::lround((back.y + pelvis.y) / 2));
    ASSERT_GE(bx, 0);
    ASSERT_LT(bx, w->width);
    ASSERT_GE(by, 0);
    ASSERT_LT(by, w->height);
    const uint32_t ice = pixelat(w, 5, w->height - 5);
    EXPECT_NE(pixelat(w, bx, by), ice);
    // Well to the side of every figure the ice shows.
    EXPECT_EQ(pixelat(w, 5, w->height - 5), pixelat(w, 12, w->height - 5));
    // Close up: the near skater fills the view, with his face drawn.
    s.r.camera(0, -60.0f, 130.0f, -2180.0f, 0.0f, 0.0f, 0.5f);
    drawmatchscene(101);
    writewindowpng(outpng(soft16 != 0 ? "figures16-near" : "figures8-near"), w);
    EXPECT_NE(figureat(0)->face, nullptr);
  }
}

TEST(FigureFrame, SixteenBitShadowsDoNotTakeTheLastColourRamp) {
  // The shade fill of the 16-bit path darkens through the current colour
  // ramp: a figure's shadow comes out alike whichever ramp was set last
  // (none at all on a match's first frame), darkening the ice without
  // blackening it, and the ramp is put back after it.
  figurescene s(1);
  window *w = const_cast<window *>(s.view());
  ASSERT_NE(w, nullptr);
  setcurrentwindow(w);
  constexpr uint32_t ice = 0xE71Cu;  // a light grey in 5-6-5
  std::vector<std::vector<uint8_t>> shadows;
  colourramp white{}, black{};
  makecolourramp(0xC0FFFFFFu, white.data());
  for (const colourramp *before : {&black, &white}) {
    fillrect(0, 0, w->width, w->height, ice);
    setspantable(before->data());
    figureshadow(*figureat(0));
    colourramp after{};
    getspantable(after.data());
    EXPECT_EQ(after, *before);
    const auto *base = static_cast<const uint8_t *>(w->base);
    shadows.emplace_back(base, base + size_t(w->rows[w->height - 1] + w->columns[w->width - 1] + 2));
  }
  EXPECT_EQ(shadows[0], shadows[1]) << "the shadow followed the ramp set before it";
  int32_t darkened = 0, black0 = 0;
  for (int32_t y = 0; y < w->height; y++)
    for (int32_t x = 0; x < w->width; x++) {
      const uint32_t p = pixelat(w, x, y);
      if (p != ice) darkened++;
      if (p == 0) black0++;
    }
  EXPECT_GT(darkened, 0);
  EXPECT_EQ(black0, 0);
}

TEST(FigureFrame, SkatersInUniformsThroughTheBuiltInDriver) {
  figureboard board;
  figurescene s(-1);
  ASSERT_NE(renderabout, nullptr) << "the scene is on the 3D path";
  window *picture = createwindowadr(640, 480, 16, defaultmemtype);
  ASSERT_NE(picture, nullptr);
  const auto keep = [&](const char *name) {
    copybackbuffer(picture);
    writewindowpng(outpng(name), picture);
  };
  keep("figures3d");
  EXPECT_NE(figureat(0)->flags & ff_visible, 0u);
  EXPECT_EQ(figureat(2)->flags & ff_visible, 0u);  // behind the camera
  // The near skater's back is not ice; well to the side the ice shows.
  const screenpoint back = jointscreen(0, fj_back);
  const screenpoint pelvis = jointscreen(0, fj_pelvis);
  const int32_t bx = int32_t(std::lround(back.x)), by = int32_t(std::lround((back.y + pelvis.y) / 2));
  ASSERT_GE(bx, 0);
  ASSERT_LT(bx, 640);
  ASSERT_GE(by, 0);
  ASSERT_LT(by, 480);
  EXPECT_NE(figureboard::pixel(bx, by), figureboard::pixel(5, 475));
  EXPECT_EQ(figureboard::pixel(5, 475), figureboard::pixel(12, 475));
  // Not only the jersey: the pants between hip and knee and the helmet over
  // the head draw too (plain materials, each textured from the uniform).
  const auto between = [](screenpoint a, screenpoint b) {
    return std::pair<int32_t, int32_t>{int32_t(std::lround((a.x + b.x) / 2)), int32_t(std::lround((a.y + b.y) / 2))};
  };
  for (const auto &[x, y] : {between(jointscreen(0, fj_lhip), jointscreen(0, fj_lknee)),
                             between(jointscreen(0, fj_head), jointscreen(0, fj_head))}) {
    ASSERT_GE(x, 0);
    ASSERT_LT(x, 640);
    ASSERT_GE(y, 0);
    ASSERT_LT(y, 480);
    const uint16_t p = figureboard::pixel(x, y);
    EXPECT_NE(p, figureboard::pixel(x + 60, y)) << x << " " << y;
    EXPECT_LT((p >> 11) + ((p >> 5) & 63) / 2 + (p & 31), 45) << std::hex << p;  // dark, not the ice's white
  }
  // Close up, with the face drawn.
  s.r.camera(0, -60.0f, 130.0f, -2180.0f, 0.0f, 0.0f, 0.5f);
  drawmatchscene(101);
  keep("figures3d-near");
  EXPECT_NE(figureat(0)->face, nullptr);
  // Behind the away skater who faces up the ice: his number, name and
  // helmet digits on the jersey decal.
  s.r.camera(0, -260.0f, 150.0f, -1420.0f, 0.0f, 0.0f, 0.5f);
  drawmatchscene(102);
  keep("figures3d-back");
  // The third jersey name (Novak's) in its strip of the first name page:
  // lettering texels (alpha 1) from x 50 - half its width, the ground
  // (alpha 0) at the strip's right end.
  int32_t names = -1;
  for (int32_t i = 0; i < texgroupslots && names < 0; i++) {
    const texgroup &g = texgroups.slots[size_t(i)];
    if ((g.flags & tg_inuse) != 0 && std::strncmp(g.name.data(), "NAME", 8) == 0) names = i;
  }
  ASSERT_GE(names, 0);
  const texgroup &page = texgroups.slots[size_t(names)];
  ASSERT_NE(page.pagetexture, nullptr);
  ASSERT_EQ(page.format, texformat1555);
  const auto *texels = reinterpret_cast<const uint16_t *>(page.pagetexture->texels);
  int32_t lettering = 0;
  for (int32_t y = 20; y < 30; y++)
    for (int32_t x = 0; x < 128; x++) lettering += (texels[size_t(y * page.pagewidth + x)] & 0x8000) != 0 ? 1 : 0;
  EXPECT_GT(lettering, 10);
  EXPECT_EQ(texels[size_t(25 * page.pagewidth + 127)] & 0x8000, 0);
  // The uniform here has one page: no face group is chained behind it, nor
  // to another face group.
  for (int32_t i = 0; i < texgroupslots; i++) {
    const texgroup &g = texgroups.slots[size_t(i)];
    if ((g.flags & tg_inuse) != 0 && std::strncmp(g.name.data(), "FACE", 8) == 0) {
      EXPECT_EQ(g.nextpage, 0) << i;
    }
  }
  removewindow(picture);
}

TEST(FigureFrame, PartnersWithin200DrawTogetherAndApartEachAlone) {
  figurescene s(1);
  const window *w = s.view();
  ASSERT_NE(w, nullptr);
  const uint32_t ice = pixelat(w, 5, w->height - 5);
  // The back of a figure, between its shoulders and hips, on the screen.
  const auto backof = [&](int32_t n) {
    const screenpoint back = jointscreen(n, fj_back), pelvis = jointscreen(n, fj_pelvis);
    return std::pair<int32_t, int32_t>{int32_t(std::lround(back.x)), int32_t(std::lround((back.y + pelvis.y) / 2))};
  };
  struct paircase {
    const char *name;
    float dx, dz;  // the partner's place from figure 0's
  };
  // 150 apart the deeper one draws both in one part list; 250 apart each
  // draws itself.  Either way both show, each where it stands, though the
  // two home skaters share their body instance.
  for (const paircase &c : {paircase{"pair-near", 90.0f, 120.0f}, paircase{"pair-far", 150.0f, 200.0f}}) {
    SCOPED_TRACE(c.name);
    figure &a = *figureat(0);
    figure &b = *figureat(1);
    setfigurepos(b, a.position.x + c.dx, 0.0f, a.position.z + c.dz);
    setfigurefacing(b, 0x8000);
    pairfigures(0, 1);
    drawmatchscene(102);
    writewindowpng(outpng(std::string("figures16-") + c.name), w);
    EXPECT_NE(a.flags & ff_visible, 0u);
    EXPECT_NE(b.flags & ff_visible, 0u);
    for (int32_t n : {0, 1}) {
      const auto [x, y] = backof(n);
      ASSERT_GE(x, 0);
      ASSERT_LT(x, w->width);
      ASSERT_GE(y, 0);
      ASSERT_LT(y, w->height);
      EXPECT_NE(pixelat(w, x, y), ice) << n;
    }
    unpairfigures();
  }
}
