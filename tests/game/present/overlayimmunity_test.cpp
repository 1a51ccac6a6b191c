// The overlays and the wipes never feed the simulation: the scripted computer
// match played without frames and without overlay art, and again with the
// art loaded, panels asked for every few ticks, wipes started and frames
// drawn, keeps the same state blocks tick by tick (but the figures' and the
// arena's, which frames may move); the match's random generator never runs
// in an overlay update, a wipe or a frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/config.h"
#include "engine/gamerand.h"
#include "graphics.h"
#include "matchharness.h"
#include "overlayfixture.h"
#include "present/overlay.h"
#include "present/ovlpanels.h"
#include "present/params.h"
#include "present/scene.h"
#include "present/wipe.h"

namespace {

constexpr int32_t ticks = 240;

std::vector<std::string> tickstate() {
  std::vector<std::string> out;
  for (const auto &[name, hash] : blockhashes()) {
    if (name.rfind(" PLAYER", 0) == 0 || name.rfind(" ARENA", 0) == 0) continue;
    out.push_back(name + " " + std::to_string(hash));
  }
  return out;
}

std::vector<std::vector<std::string>> playmatch(bool overlays) {
  config.hardwareacceleration = 0;
  config.render16bit = 0;
  config.clock = 1;
  harnessstart(gamedataplan{}, harnessanims::match);
  if (overlays) {
    installoverlayart();
    presswitches.offplayarena = 128;
  }
  static constexpr int32_t codes[] = {0, 1, 3, 11, 12, 24, 28, 40, 42, 43, 64, 65, 68, 76, 82, 83, 25, 41};
  std::vector<std::vector<std::string>> states;
  int32_t now = 1000;
  int32_t opened = 0;
  for (int32_t t = 0; t < ticks; t++) {
    if (overlays && t % 7 == 0) overlaypost(codes[(t / 7) % std::size(codes)]);
    harnesstick(scriptedtick(t));
    states.push_back(tickstate());
    if (!overlays) continue;
    for (const overlayslotrec &s : overlaystate.slots) opened += s.panel >= 0 ? 1 : 0;
    const uint32_t before = getgamerand();
    if (t % 50 == 10) screenwipestart(0);
    for (int32_t f = 0; f < 2; f++) {
      now += 2;
      drawmatchscene(now);
      presentframe();
    }
    EXPECT_EQ(getgamerand(), before) << "tick " << t;
  }
  if (overlays) {
    EXPECT_GT(opened, 0) << "no panel opened";
    overlaystop();
    overlayfree();
    presswitches.offplayarena = 0;
  }
  harnessstop();
  return states;
}

}  // namespace

TEST(OverlayImmunity, PanelsAndWipesLeaveTheSimulationAlone) {
  // A match leaves some of the computer players' records to the next one in
  // the process; every compared match follows one.
  playmatch(false);
  const std::vector<std::vector<std::string>> plain = playmatch(false);
  const std::vector<std::vector<std::string>> drawn = playmatch(true);
  ASSERT_EQ(drawn.size(), plain.size());
  for (int32_t t = 0; t < ticks; t++) {
    const std::vector<std::string> &a = plain[size_t(t)], &b = drawn[size_t(t)];
    ASSERT_EQ(a.size(), b.size()) << "tick " << t;
    for (size_t i = 0; i < a.size(); i++) ASSERT_EQ(b[i], a[i]) << "tick " << t;
  }
  // The matches' text drawing buffer lies in their memory: it goes with them.
  removetextdraw();
}
