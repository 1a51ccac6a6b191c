// The ice, the puck and its shadow from a fixed camera, drawn by the match
// scene on the software paths: the frame kept as a picture, with probes at
// the centre of the ice, the puck's projection and its shadow.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "data/config.h"
#include "engine/actors.h"
#include "arenafixture.h"
#include "frontend/dispman.h"
#include "shape.h"
#include "golden.h"
#include "graphics.h"
#include "palette.h"
#include "oriinst.h"
#include "present/arenalight.h"
#include "present/ice.h"
#include "present/puck.h"
#include "present/scene.h"
#include "presentdriver.h"
#include "vecmath.h"

namespace {

std::string outpng(const char *name) {
  std::filesystem::create_directories("golden-out");
  return std::string("golden-out/") + name + ".png";
}

struct icescene {
  int32_t keptice = config.icetexture, keptshadow = config.puckshadow;
  presentdriver r;
  explicit icescene(int32_t soft16, int32_t depthatload = -1) {
    // The depth of the display while the scene loads (a match has its
    // 16-bit display by then; the default leaves it as it is).
    const int32_t keptdepth = displaydepth.load();
    if (depthatload >= 0) displaydepth.store(depthatload);
    config.icetexture = 1;
    config.puckshadow = 1;
    r.setup.soft16 = soft16;
    r.setup.arena = 3;
    r.open();
    displaydepth.store(keptdepth);
    // (The cameras' field of view is theirs to set; a fixed one here.)
    setaspect(1.0f);
    setviewangle(0.5f, 640, 480);
    // Behind the near goal, high, looking down the rink.
    r.camera(0, 0.0f, 1400.0f, -2600.0f, 0.0f, -0.45f, 0.5f);
    mstate.puckinnet = -1;
    puckshow();
    const vector3 p{150.0f, 0.0f, -1200.0f};
    const vector3 axis = puckaxisof(0.0f);
    setpuckpos(&p, &axis);
    drawmatchscene(100);
  }
  ~icescene() {
    config.icetexture = keptice;
    config.puckshadow = keptshadow;
  }
  const window *view() const { return viewports[0].item != nullptr ? viewports[0].item->win : nullptr; }
};

}  // namespace

uint32_t pixelat(const window *w, int32_t x, int32_t y) {
  const uint8_t *p = static_cast<const uint8_t *>(w->base) + w->rows[y] + w->columns[x];
  if (w->bpp == 8) return p[0];
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

TEST(IceFrame, EightBitIceAndPuck) {
  icescene s(0);
  const window *w = s.view();
  ASSERT_NE(w, nullptr);
  writewindowpng(outpng("ice8"), w);
  // The ice takes the ice region's tints; above the far end of the rink the
  // view stays clear.
  EXPECT_GE(pixelat(w, 320, 400), 232u);
  EXPECT_LE(pixelat(w, 320, 400), 239u);
  EXPECT_EQ(palette[pixelat(w, 320, 400)] & 0xFFFFFF, arenacleanice);
  EXPECT_EQ(pixelat(w, 320, 20), 0u);
  // The centre dot at the centre of the rink: blue at 8 bits, drawn by the
  // markings over the ice's own dot.
  screenpoint centre{};
  const vector3 origin{0.0f, 0.0f, 0.0f};
  vector3 view{};
  sceneviewpos(&origin, &view, &centre);
  const uint32_t dot = palette[pixelat(w, int32_t(centre.x), int32_t(centre.y))] & 0xFFFFFF;
  EXPECT_EQ(dot, 0x2040C0u);
  // The puck at its projection: the black of index 0.
  const int32_t px = int32_t(std::lround(puckpresent.screen.x)), py = int32_t(std::lround(puckpresent.screen.y));
  EXPECT_EQ(pixelat(w, px, py), 0u);
  // Its shadow goes through the arena's shade table: the ice beside the puck
  // takes the darkened ice colour.
  EXPECT_EQ(pixelat(w, px + 12, py), arenatabledata.shadow[232]);
  EXPECT_NE(pixelat(w, px + 12, py), pixelat(w, px + 40, py));
}

TEST(IceFrame, SixteenBitIceAndPuck) {
  icescene s(1);
  const window *w = s.view();
  ASSERT_NE(w, nullptr);
  writewindowpng(outpng("ice16"), w);
  // White ice on 5-6-5 pixels; the puck's shadow darkens the ice around the
  // puck through the arena's shadow ramp, not to the black of a ramp never
  // set (the ramp's layout follows the display's depth, which this scene
  // leaves as it was, so the shade is not the 16-bit display's 0.92).
  const uint32_t ice = pixelat(w, 320, 400);
  EXPECT_GE(ice >> 11, 24u);
  const int32_t px = int32_t(std::lround(puckpresent.screen.x)), py = int32_t(std::lround(puckpresent.screen.y));
  const uint32_t shaded = pixelat(w, px + 12, py), beside = pixelat(w, px + 40, py);
  EXPECT_GE(beside >> 11, 24u);
  EXPECT_LT(shaded >> 11, beside >> 11);
  EXPECT_GE(shaded >> 11, 8u);
}

TEST(IceFrame, SixteenBitIceLoadedOnASixteenBitDisplay) {
  // A match loads its scene with the 16-bit display up: the ice's pictures
  // are mapped as the floor reads them, so the ice is white all over, not
  // striped in black.
  icescene s(1, 16);
  const window *w = s.view();
  ASSERT_NE(w, nullptr);
  writewindowpng(outpng("ice16-depth16"), w);
  const int32_t px = int32_t(std::lround(puckpresent.screen.x)), py = int32_t(std::lround(puckpresent.screen.y));
  int32_t dark = 0, seen = 0;
  for (int32_t y = 300; y < 470; y += 7)
    for (int32_t x = 20; x < 620; x += 11) {
      if (std::abs(x - px) < 40 && std::abs(y - py) < 30) continue;
      seen++;
      if ((pixelat(w, x, y) >> 11) < 16) dark++;
    }
  // The markings' lines cover a little of the ice.
  EXPECT_LT(dark * 10, seen) << dark << " of " << seen << " ice pixels dark";
}
