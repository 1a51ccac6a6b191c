// The director's first update opens the match with a wipe on the 16-bit and
// 3D paths, never with the plain style 0; on 8 bits it cuts straight in.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/replay.h"
#include "fakedriverhost.h"
#include "frontend/grpanel.h"
#include "graphics.h"
#include "mem.h"
#include "morveldll.h"
#include "panelbench.h"
#include "prim3d.h"
#include "present/camera.h"
#include "present/detail.h"
#include "present/director.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/texgroup.h"
#include "present/wipe.h"
#include "randnum.h"
#include "row.h"
#include "timer.h"

namespace {

void resetdirector() {
  directorrestartstate();
  camerarestart();
  initcameras();
  detailrestart();
  replayplayback = 0;
  presswitches.offplayarena = 255;
  wipestate = wipestaterec{nullptr, -1, -1, 255, 0, -1, {}};
}

}  // namespace

TEST(DirectorWipe, TheFirstUpdateWipesAtSixteenBitsButNotAtEight) {
  struct row {
    const char *name;
    int32_t sixteen;
    bool wipes;
  };
  for (const row &c : {row{"8 bits", 0, false}, row{"16 bits", 1, true}}) {
    SCOPED_TRACE(c.name);
    auto bench = std::make_unique<panelbench>(640, 480, c.sixteen);
    resetdirector();
    // "Offplay Arena" lets wipes run on either depth: the choice is the
    // director's.
    wipeinit();
    seedrandomnum(3);
    directorinitstate();
    EXPECT_EQ(wipestate.panel, -1);
    directorupdate(0);
    EXPECT_EQ(wipestate.panel != -1, c.wipes);
    // Only the first update wipes.
    for (int32_t i = 0; i < 60 && wipestate.panel != -1; i++) bench->frame(20);
    ASSERT_EQ(wipestate.panel, -1);
    directorupdate(2);
    EXPECT_EQ(wipestate.panel, -1);
    wipefree();
    bench.reset();
    resetdirector();
    presswitches.offplayarena = 0;
  }
}

namespace {

// The fake driver bound as the 3D path, the panel layer started.
struct DirectorWipe3d : testing::Test {
  std::unique_ptr<fakedriverhold> fake;
  const void *kept = renderabout;
  void SetUp() override {
    drawingmemory(8 << 20);
    if (rowtables.words == nullptr) initrow();
    fake = std::make_unique<fakedriverhold>();
    ASSERT_EQ(MORVEL_opendll("fakedrv"), 1);
    resetfrontend3d();
    setviewport3d(0.0f, 0.0f, 640.0f, 480.0f, 2.0f, 1.0f / 64000.0f);
    renderabout = MORVEL_about();
    timerticks.store(1000);
    GRinit();
    resetdirector();
    texgroupsinit(1, 0);
    wipeinit();
  }
  void TearDown() override {
    finish();
    wipefree();
    texgroupsfree();
    GRexit();
    renderabout = kept;
    resetdirector();
    presswitches.offplayarena = 0;
    resetfrontend3d();
    endfakedrivertest();
    fake.reset();
  }
  void finish() {
    for (int32_t i = 0; i < 80 && (wipestate.panel != -1 || wipestate.flash != -1); i++) {
      timerticks.fetch_add(10);
      GRdrawpanels();
    }
  }
};

}  // namespace

// On the 3D path every first update wipes, and the style is any but the
// plain 0 (which a wipe of no flags may take).
TEST_F(DirectorWipe3d, TheFirstUpdateWipesWithAnyStyleButTheFirst) {
  seedrandomnum(11);
  bool plainseen = false;
  for (int32_t n = 0; n < 120; n++) {
    SCOPED_TRACE(n);
    directorinitstate();
    directorupdate(10 * n);
    ASSERT_NE(wipestate.panel, -1);
    EXPECT_NE(int32_t{wipestate.laststyle}, 0);
    finish();
    ASSERT_EQ(wipestate.panel, -1);
    directorupdate(10 * n + 2);
    EXPECT_EQ(wipestate.panel, -1) << "a later update wiped";
    // A wipe without the director's flag does take style 0 now and then.
    screenwipestart(0);
    plainseen = plainseen || wipestate.laststyle == 0;
    finish();
  }
  EXPECT_TRUE(plainseen);
}
