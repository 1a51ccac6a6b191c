// The matchup screen on the headless display: the loading picture the front
// end leaves on the screen for the match start is the composition window,
// whole, with nothing of the memory it was made over.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "createw.h"
#include "data/config.h"
#include "data/dbleague.h"
#include "data/dbrecords.h"
#include "display.h"
#include "engine/gamedata.h"
#include "frontend/matchup.h"
#include "frontfixture.h"
#include "graphics.h"
#include "installtree.h"
#include "matchupglobals.h"
#include "mem.h"
#include "menuscript.h"
#include "plat/clock.h"
#include "plat/dd.h"
#include "startup.h"
#include "teamartwriter.h"

namespace {

// The program's display and memory, the art of two teams, and the globals
// the screen reads put back afterwards.
struct loadingdisplay : matchupglobals {
  installtree tree;
  loadingdisplay() {
    plat::setmanualclock(true);
    initmem(1 << 23);
    initlib();
    resetmatchup();
    tree.archive("GUI", "TEAMLOGO.VIV", teamlogoentries());
    tree.archive("GUI", "TEAMNAME.VIV", teamnameentries({8, 26}));
    tree.archive("UGI", "OVERLAYS.VIV", teambarentries({8, 26}));
    tree.archive("FEFLUFF", "VFLUFF.VIV", stillentries({8}));
    tree.archive("REQUIRED", "REQUIRED.VIV", screenfontentries());
    gdput8(gd_gamekind, uint8_t(gk_exhibition));
    gdput8(gd_homeid, 8);
    gdput8(gd_awayid, 26);
    gdput8(gd_venue, 8);
  }
  ~loadingdisplay() {
    menuscript::stepping(false);
    resetmatchup();
    restoregraphics();
    resetdisplaymodule();
    plat::setmanualclock(false);
  }
};

uint32_t shown16(const plat::dd::frame &f, int32_t x, int32_t y) {
  const uint8_t *p = f.pixels.data() + size_t(y) * size_t(f.pitch) + size_t(x) * 2;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

}  // namespace

TEST(LoadingScreen, TheShownPictureIsTheCompositionWithNothingStale) {
  loadingdisplay d;
  ASSERT_EQ(displayready.load(), 1);
  loadteamlogos();
  matchupscreen();
  // Whatever the pool held before is a pattern the picture must not show.
  ASSERT_GT(poisonfreememory(0xA5), 640 * 480 * 2);
  const uint64_t before = plat::dd::presentcount();
  menuscript::stepping(true);
  matchupintro();
  menuscript::stepping(false);
  EXPECT_GT(plat::dd::presentcount(), before);
  const plat::dd::frame f = plat::dd::lastframe();
  ASSERT_EQ(f.width, 640);
  ASSERT_EQ(f.height, 480);
  ASSERT_EQ(f.bits, 16);
  const window *w = matchupstate.composition;
  ASSERT_NE(w, nullptr);
  int32_t differ = 0, stalepixels = 0;
  for (int32_t y = 0; y < 480; y++)
    for (int32_t x = 0; x < 640; x++) {
      const uint32_t v = shown16(f, x, y);
      if (v != pixel16(w, x, y)) differ++;
      if (v == 0xA5A5u) stalepixels++;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(stalepixels, 0);
  // The venue's 64 x 48 still in the corner, the clear colour beside it.
  EXPECT_EQ(shown16(f, 0, 0), uint32_t(8 << 8 | 4));
  EXPECT_EQ(shown16(f, 64, 0), 0u);
  EXPECT_EQ(shown16(f, 639, 15), 0u);
  // The match start frees the screen; the picture stays shown until the
  // match draws its own.
  const uint64_t shown = plat::dd::presentcount();
  matchupfree();
  EXPECT_EQ(matchupstate.composition, nullptr);
  EXPECT_EQ(plat::dd::presentcount(), shown);
}
