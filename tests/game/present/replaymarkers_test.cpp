// The replay's redraw of a paused picture sets the players' markers again,
// as the match frame does before it draws.
#include <gtest/gtest.h>

#include "engine/actors.h"
#include "engine/replay.h"
#include "matchharness.h"
#include "present/figure.h"

TEST(ReplayRedraw, RefreshesThePlayersMarkers) {
  harnessstart();
  for (int32_t t = 0; t < 5; t++) harnesstick(plaintick());
  // Every active player's figure gets a stale marker: another user slot and
  // the holder's mark.
  int32_t marked = 0;
  for (int32_t i = 0; i < playercount; i++) {
    const actor &a = actors[size_t(i)];
    figure *f = a.active != 0 ? figureat(a.figure) : nullptr;
    if (f == nullptr) continue;
    setfiguremarkerslot(*f, 3);
    setfigurecontrolled(*f, 1);
    marked++;
  }
  ASSERT_GT(marked, 0);
  replayredraw(0);
  for (int32_t i = 0; i < playercount; i++) {
    const actor &a = actors[size_t(i)];
    const figure *f = a.active != 0 ? figureat(a.figure) : nullptr;
    if (f == nullptr) continue;
    const uint32_t slot = (f->flags & ff_markermask) >> ff_markershift;
    EXPECT_EQ(slot, uint32_t(a.controller < 0 ? nomarkerslot : a.controller)) << "player " << i;
    EXPECT_EQ((f->flags & ff_controlled) != 0, puckactor->holder == i) << "player " << i;
  }
  harnessstop();
}
