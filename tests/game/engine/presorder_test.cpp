// The presentation states the match flow calls, in order, through a whole
// regulation match.
#include <gtest/gtest.h>

#include <vector>

#include "engine/flow.h"
#include "matchharness.h"

namespace {

// Presentation states the flow calls.
enum : int32_t {
  ps_start = 0,
  ps_whistle = 2,
  ps_goal = 3,
  ps_periodend = 10,
  ps_dropped = 20,
  ps_playon = 22,
  ps_intermission = 25,
  ps_between = 26,
  ps_gameover = 27,
  ps_star = 34,
};

// One goal in each period; no penalties, no overtime.  Each faceoff is
// dropped (20) then played on (22); a goal stops play (3), the end of a
// period's time blows the whistle (2) unless the game is decided, which ends
// it (27).  Periods end (10) into the intermission (25); between periods
// (26) comes once; after the game the three stars are shown (34 each).
TEST(PresentationOrder, RegulationMatch) {
  harnessstart();
  matchrun run = harnessplaymatch({{0, 600, 0}, {1, 100, 1}, {2, 4000, 0}}, 60000);
  harnessstop();
  ASSERT_EQ(run.finalstate, fs_theend);
  const std::vector<int32_t> period = {ps_dropped, ps_playon, ps_goal, ps_dropped, ps_playon};
  std::vector<int32_t> expected = {ps_start};
  for (int32_t p = 0; p < 3; p++) {
    expected.insert(expected.end(), period.begin(), period.end());
    if (p < 2) {
      expected.insert(expected.end(), {ps_whistle, ps_periodend, ps_intermission, ps_between});
    } else {
      expected.insert(expected.end(), {ps_gameover, ps_periodend, ps_intermission, ps_star, ps_star, ps_star});
    }
  }
  EXPECT_EQ(run.presentstates, expected);
}

}  // namespace
