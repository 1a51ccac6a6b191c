// The pause menu's stand-in: at the flow's end a request leaves the match, as
// the menu's "continue" would; earlier requests change nothing.
#include "frontend/pausemenu.h"

#include <gtest/gtest.h>

#include "engine/actors.h"
#include "engine/flow.h"

TEST(PauseMenu, ARequestAtTheFlowsEndLeavesTheMatch) {
  const uint32_t flow = mstate.flowword;
  const int16_t end = mstate.endword;
  struct row {
    uint32_t state;
    int16_t endbefore, endafter;
  };
  const row rows[] = {
      {fs_theend, 0, 1},
      {fs_theend, 2, 2},  // a match already ending keeps its way out
      {fs_between, 0, 0},
      {fs_intermission, 0, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.state);
    mstate.flowword = (flow & ~fw_state) | r.state;
    mstate.endword = r.endbefore;
    pauserequest();
    EXPECT_EQ(mstate.endword, r.endafter);
  }
  mstate.flowword = flow;
  mstate.endword = end;
}
