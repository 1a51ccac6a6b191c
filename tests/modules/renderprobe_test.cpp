// The match renderer's start through the Voodoo2 and Rage modules: its probe
// draws (Gouraud shading, the frame buffer's pixel format, alpha modulation of
// 1:5:5:5 and 5:6:5 textures, the additive blend) read back what the boards
// draw, and each board passes every probe.
#include <gtest/gtest.h>

#include <cstdio>

#include "cindrafixture.h"
#include "coronafixture.h"
#include "dtexture.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"

namespace {

// Starts the renderer as the match does and says what the probes found;
// the renderer's flags go back as the program starts them.
struct probed {
  int32_t gouraud, is565, alpha1555, alpha565, additive, voodoo, rage;
  std::string text;
};

probed startandprobe(const char *name) {
  enginesetup setup = scenedefaults();
  std::snprintf(setup.drivername.data(), setup.drivername.size(), "%s", name);
  startrenderer(setup);
  probed p{hasgouraud, fb565, alphamod1555, alphamod565, hasadditive, isvoodoo, israge, drivertext()};
  dtexclose();
  renderabout = nullptr;
  renderrestart();
  isvoodoo = israge = 0;
  hasgouraud = 1;
  return p;
}

}  // namespace

namespace coronatest {

TEST_F(Corona, TheMatchRendererStartFindsEveryFeatureOfTheBoard) {
  started();
  const probed p = startandprobe("voodoo2");
  EXPECT_EQ(p.voodoo, 1);
  EXPECT_EQ(p.rage, 0);
  EXPECT_EQ(p.text, "VOODOO2");
  EXPECT_EQ(p.gouraud, 1);
  EXPECT_EQ(p.is565, 1);
  EXPECT_EQ(p.alpha1555, 1);
  EXPECT_EQ(p.alpha565, 1);
  EXPECT_EQ(p.additive, 1);
}

}  // namespace coronatest

namespace cindratest {

TEST_F(Cindra, TheMatchRendererStartFindsEveryFeatureOfTheBoard) {
  // The 16-bit modes are 5:6:5 or 5:5:5 by the settings; the Gouraud probe
  // reads either.
  for (const char *five6five : {"1", "0"}) {
    this->five6five(five6five);
    started();
    const probed p = startandprobe("rage");
    EXPECT_EQ(p.rage, 1);
    EXPECT_EQ(p.text, "RAGE");
    EXPECT_EQ(p.gouraud, 1) << five6five;
    EXPECT_EQ(p.is565, five6five[0] == '1' ? 1 : 0);
    EXPECT_EQ(p.alpha1555, 1) << five6five;
    EXPECT_EQ(p.alpha565, 1) << five6five;
    EXPECT_EQ(p.additive, 1) << five6five;
    MORVEL_restore();
    reset();
  }
}

}  // namespace cindratest
