// Drawing the match never feeds the simulation: the same scripted computer
// match run without frames and with frames between its ticks (60 frames a
// second on 8 bits, 20 on 16) keeps the same state blocks tick by tick, but
// the figures' and the arena's, which the frames may move; the match's random
// generator never runs in a frame, nor anywhere outside a tick once the match
// runs, also with the cameras running.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/config.h"
#include "engine/gamerand.h"
#include "engine/idleanim.h"
#include "matchharness.h"
#include "present/camera.h"
#include "presentdriver.h"
#include "present/params.h"
#include "present/scene.h"
#include "timer.h"

namespace {

constexpr int32_t ticks = 240;

// The match's ticks, with frames drawn after a tick when frames(tick) says how many.
std::vector<std::vector<std::string>> playmatch(int32_t soft16, int32_t (*frames)(int32_t)) {
  config.hardwareacceleration = 0;
  config.render16bit = soft16;
  harnessstart(gamedataplan{}, harnessanims::match);
  EXPECT_EQ(sceneparams.soft16, soft16);
  // The scene loaded the bench figures' bank of the harness's data.
  for (int32_t i = 0; i < benchentrycount; i++) EXPECT_NE(benchentries[size_t(i)], nullptr) << benchentrynames[size_t(i)];
  std::vector<std::vector<std::string>> states;
  const int32_t outsidestart = gamerandoutside;
  int32_t now = 1000, drawn = 0;
  for (int32_t t = 0; t < ticks; t++) {
    harnesstick(scriptedtick(t));
    states.push_back(simulationhashes());
    for (int32_t f = 0; f < frames(t); f++) {
      const uint32_t before = getgamerand();
      const int32_t outside = gamerandoutside;
      now += 2;
      presentdriver::frame(now);
      EXPECT_EQ(getgamerand(), before) << "tick " << t;
      EXPECT_EQ(gamerandoutside, outside) << "tick " << t;
      drawn++;
    }
  }
  EXPECT_EQ(gamerandoutside, outsidestart) << "16-bit " << soft16;
  // The frames ran the director's cameras, whose choices draw only the
  // library's random numbers (checked above).
  if (drawn > 0) {
    EXPECT_EQ(camerasrunning, 1);
    EXPECT_EQ(camjumpflags[0], 0);
  }
  harnessstop();
  return states;
}

int32_t noframes(int32_t) { return 0; }
int32_t sixty(int32_t) { return 2; }
int32_t twenty(int32_t t) { return t % 3 == 2 ? 0 : 1; }

}  // namespace

TEST(SceneImmunity, FramesLeaveTheSimulationAlone) {
  struct row {
    int32_t soft16;
    int32_t (*frames)(int32_t);
  };
  // A match leaves some of the computer players' records to the next one in
  // the process; every compared match follows one.
  playmatch(0, noframes);
  const std::vector<std::vector<std::string>> plain = playmatch(0, noframes);
  ASSERT_EQ(plain.size(), size_t(ticks));
  for (const row &c : {row{0, noframes}, row{0, sixty}, row{1, twenty}}) {
    const std::vector<std::vector<std::string>> drawn = playmatch(c.soft16, c.frames);
    ASSERT_EQ(drawn.size(), plain.size());
    for (int32_t t = 0; t < ticks; t++) {
      const std::vector<std::string> &a = plain[size_t(t)], &b = drawn[size_t(t)];
      ASSERT_EQ(a.size(), b.size()) << "16-bit " << c.soft16 << " tick " << t;
      for (size_t i = 0; i < a.size(); i++) ASSERT_EQ(b[i], a[i]) << "16-bit " << c.soft16 << " tick " << t;
    }
  }
}
