// A whole headless match on scripted pucks: from the opening faceoff to the
// end of the game.
#include <gtest/gtest.h>

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/lines.h"
#include "matchharness.h"

namespace {

constexpr int32_t cap = 60000;

const std::vector<scriptedgoal> script = {
    {0, 600, 0}, {0, 2400, 1}, {1, 100, 0}, {1, 3000, 0}, {2, 4000, 1}, {2, 4500, 0},
};

TEST(WholeMatch, ScriptedGoalsToTheEnd) {
  harnessstart();
  matchrun run = harnessplaymatch(script, cap);
  EXPECT_EQ(run.finalstate, fs_theend);
  EXPECT_EQ(teams[0].goals, 4);
  EXPECT_EQ(teams[1].goals, 2);
  ASSERT_GE(run.liveticks.size(), 3u);
  for (int32_t p = 0; p < 3; p++) EXPECT_EQ(run.liveticks[size_t(p)], 4800) << "period " << p;
  // The end of the game runs through the game-over wait, the end of the
  // period, the intermission and the three stars.
  std::vector<int32_t> tail(run.flowstates.end() - 8, run.flowstates.end());
  std::vector<int32_t> expected = {fs_gameover, fs_periodend, fs_intermission, fs_thirdstar, fs_thirdleaves,
                                   fs_secondstar, fs_secondleaves, fs_firststar};
  expected.push_back(fs_theend);
  tail.assign(run.flowstates.end() - 9, run.flowstates.end());
  EXPECT_EQ(tail, expected);
  std::vector<std::pair<std::string, uint64_t>> first = blockhashes();
  harnessstop();

  harnessstart();
  matchrun again = harnessplaymatch(script, cap);
  EXPECT_EQ(again.ticks, run.ticks);
  EXPECT_EQ(blockhashes(), first);
  harnessstop();
}

}  // namespace

namespace {

int32_t goalieinnet(int32_t side) {
  for (int32_t k = 0; k < 6; k++) {
    const actor &a = actors[size_t(side * 6 + k)];
    if (a.active && a.position == 0) return a.rosterslot;
  }
  return -1;
}

}  // namespace

TEST(WholeMatch, TheOtherGoalieTakesTheNetAtTheNextFaceoff) {
  // A team trailing by four has the low bit of its goalie slot set by the
  // goal rules; the change itself is made at the next faceoff.
  harnessstart();
  int32_t t = 0;
  harnessrun(scriptedtick, [] { return !playstopped(); }, 2000);
  harnessrun([&](int32_t) { return scriptedtick(t++); }, [] { return false; }, 200);
  // A stoppage of the play itself (a goalie covering the puck, a goal the
  // players score themselves) may fall there: the shot waits until play has
  // run a second past the faceoff after it (the centres' draw takes the
  // puck), and the goal it scores is the one counted from there.
  int32_t inplay = 0;
  harnessrun([&](int32_t) { return scriptedtick(t++); },
             [&] {
               inplay = playstopped() ? 0 : inplay + 1;
               return inplay >= 30;
             },
             4000);
  ASSERT_FALSE(playstopped());
  EXPECT_EQ(goalieinnet(0), 18);
  const int32_t before = teams[1].goals, against = teams[0].goals;
  harnessshootpuck(1);
  harnessrun([&](int32_t) { return scriptedtick(t++); }, [] { return flowstoppagebit() != 0; }, 100);
  ASSERT_NE(flowstoppagebit(), 0) << "the shot stops play";
  ASSERT_EQ(teams[1].goals, before + 1);
  EXPECT_EQ(teams[0].goals, against);
  teams[0].goalieslot = int16_t(teams[0].goalieslot | 1);  // as the rules set it
  harnessrun([&](int32_t) { return scriptedtick(t++); }, [] { return false; }, 20);
  EXPECT_EQ(goalieinnet(0), 18) << "no change while the goal is celebrated";
  EXPECT_EQ(goaliechangepending(), 1);
  harnessrun([&](int32_t) { return scriptedtick(t++); }, [] { return flowstoppagebit() == 0; }, 2000);
  harnessrun([&](int32_t) { return scriptedtick(t++); }, [] { return !playstopped(); }, 2000);
  EXPECT_EQ(goalieinnet(0), 19);
  EXPECT_EQ(goaliechangepending(), 0);
  EXPECT_EQ(goalieinnet(1), 18);  // the other team keeps its goalie
  harnessstop();
}
