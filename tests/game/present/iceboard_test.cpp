// The ice, the puck and its shadow drawn by the match scene on the 3D path
// through the built-in Voodoo Graphics driver (driver slot 1) over the board
// stand-in: the drawn buffer kept as a picture, with probes at the ice, the
// puck's projection and its shadow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/config.h"
#include "backbuffer.h"
#include "engine/actors.h"
#include "golden.h"
#include "createw.h"
#include "graphics.h"
#include "mem.h"
#include "morveldll.h"
#include "plat/glide.h"
#include "present/ice.h"
#include "present/puck.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/services.h"
#include "presentsvc.h"
#include "builtinboard.h"
#include "presentdriver.h"
#include "vecmath.h"
#include "voodoo.h"

namespace {

// The board started in 640 x 480 with two buffers and depth, bound as the
// live driver, and everything put back afterwards.
struct boardscene {
  int32_t keptice = config.icetexture, keptshadow = config.puckshadow;
  builtinboard board;
  ~boardscene() {
    config.icetexture = keptice;
    config.puckshadow = keptshadow;
  }
};

uint16_t backpixel(int32_t x, int32_t y) {
  const uint16_t *back = plat::glide::buffer(1);
  return back != nullptr ? back[size_t(y) * size_t(plat::glide::screenwidth()) + size_t(x)] : 0xDEAD;
}

}  // namespace

TEST(IceBoardFrame, IceAndPuckThroughTheBuiltInDriver) {
  boardscene board;
  presentdriver r;
  std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "voodoo");
  config.icetexture = 1;
  config.puckshadow = 1;
  r.setup.arena = 3;
  r.open();
  ASSERT_NE(renderabout, nullptr) << "the scene is on the 3D path";
  // The match's start sizes the texture pools once the scene is loaded.
  finishscenetextures();
  // Behind the near goal, high, looking down the rink (the icescene of the
  // software frames).
  r.camera(0, 0.0f, 1400.0f, -2600.0f, 0.0f, -0.45f, 0.5f);
  mstate.puckinnet = -1;
  puckshow();
  const vector3 p{150.0f, 0.0f, -1200.0f};
  const vector3 axis = puckaxisof(0.0f);
  setpuckpos(&p, &axis);
  drawmatchscene(100);
  // The frame is drawn into the back buffer (the flip is the frame loop's):
  // kept as a picture.
  window *picture = createwindowadr(640, 480, 16, defaultmemtype);
  ASSERT_NE(picture, nullptr);
  copybackbuffer(picture);
  std::filesystem::create_directories("golden-out");
  writewindowpng("golden-out/ice3d.png", picture);
  removewindow(picture);
  // The ice near the camera is bright; the puck at its projection is dark,
  // its shadow darkens the ice beside it, and the ice further off is bright.
  EXPECT_GE(backpixel(320, 400) >> 11, 24u);
  const int32_t px = int32_t(std::lround(puckpresent.screen.x)), py = int32_t(std::lround(puckpresent.screen.y));
  ASSERT_TRUE(px >= 0 && px < 640 && py >= 0 && py < 480) << px << "," << py;
  EXPECT_LT(backpixel(px, py) >> 11, 8u);
  EXPECT_GE(backpixel(px + 40, py) >> 11, 24u);
}
