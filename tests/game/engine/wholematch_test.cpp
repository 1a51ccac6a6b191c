// A whole headless match on scripted pucks: from the opening faceoff to the
// end of the game.
#include <gtest/gtest.h>

#include "engine/actors.h"
#include "engine/flow.h"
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
