// The library start-up: what initlib brings up, the drivers' environment, the
// early return without a display, and a clean exit through the routines it
// registers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "errors.h"
#include "graphics.h"
#include "keyboard.h"
#include "loadcall.h"
#include "loadfile.h"
#include "mem.h"
#include "plat/clock.h"
#include "plat/env.h"
#include "plat/faults.h"
#include "startup.h"
#include "timer.h"

namespace {

std::string env(const char *name) {
  char value[64] = {};
  return plat::getenvironment(name, value, sizeof value) ? value : "(unset)";
}

constexpr const char *drivervariables[11][2] = {
    {"FX_GLIDE_NO_SPLASH", "1"}, {"SST_RGAMMA", "1.0"},   {"SST_GGAMMA", "1.0"},   {"SST_BGAMMA", "1.0"},
    {"SST_GAMMA", "1.0"},        {"SST_DUALHEAD", "1"},   {"SSTV2_RGAMMA", "1.0"}, {"SSTV2_GGAMMA", "1.0"},
    {"SSTV2_BGAMMA", "1.0"},     {"SSTV2_GAMMA", "1.0"},  {"SSTV2_DUALHEAD", "1"},
};

}  // namespace

TEST(InitLib, BringsTheLibraryUpWithItsDefaults) {
  plat::setmanualclock(true);
  plat::setenvironment("SST_GAMMA", "2.2");  // a user's value is overwritten
  plat::setenvironment("FX_GLIDE_NO_SPLASH", nullptr);
  initlib();
  for (const auto &v : drivervariables) EXPECT_EQ(env(v[0]), v[1]) << v[0];
  EXPECT_EQ(displayready.load(), 1);
  EXPECT_NE(getmainhwnd(), nullptr);
  EXPECT_EQ(displaywidth.load(), 640);  // 0 selected the display's defaults
  EXPECT_EQ(displayheight.load(), 480);
  ASSERT_NE(mempool(), nullptr);  // no class made before: the default 16 MB
  EXPECT_GT(getmaxfreemem(), 16000000);
  EXPECT_LT(getmaxfreemem(), 16777216);
  EXPECT_EQ(timerfrequency.load(), 100);  // started at 0: 100 Hz
  EXPECT_EQ(keyboardtracking.load(), 1);
  EXPECT_EQ(postloadcallback, &vkrloadfilecallback);
  EXPECT_EQ(abortmemoryhook, &dumpdefaultmem);
}

TEST(InitLib, KeepsTheMemoryAndTimerTheGameSetUp) {
  plat::setmanualclock(true);
  initmem(1 << 22);
  void *pool = mempool();
  inittimer(120);
  initlib();
  EXPECT_EQ(mempool(), pool);
  EXPECT_LT(getmaxfreemem(), 1 << 22);
  EXPECT_EQ(timerfrequency.load(), 120);
}

TEST(InitLib, WithoutADisplayItStopsAfterTheDisplayStep) {
  plat::setmanualclock(true);
  plat::faults().createwindow.store(true);
  initlib();
  EXPECT_EQ(displayready.load(), 0);
  EXPECT_EQ(env("SSTV2_DUALHEAD"), "1");   // set before the display start-up
  EXPECT_NE(mempool(), nullptr);           // memory came before it
  EXPECT_EQ(timerfrequency.load(), 0);     // nothing after it ran
  EXPECT_EQ(postloadcallback, nullptr);
  EXPECT_EQ(abortmemoryhook, nullptr);
}

TEST(InitLibDeathTest, TheProgramExitsCleanlyThroughTheRegisteredRoutines) {
  EXPECT_EXIT(
      {
        plat::setmanualclock(true);
        initlib();
        libexit();
      },
      testing::ExitedWithCode(0), "");
}
