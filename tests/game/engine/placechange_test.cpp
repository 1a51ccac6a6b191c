// Players coming into a place of a running match: what the newcomer brings
// from the player who held the place before, and when he counts on the ice.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animctlhelp.h"
#include "engine/lines.h"
#include "engine/penalty.h"
#include "engine/staterng.h"
#include "matchharness.h"

namespace {

constexpr int32_t goaliedownrow = 1863;  // a goalie lying after a glove save (locked)

// Runs the harness match until the puck is in play.
void runtoliveplay() {
  for (int32_t t = 0; t < 3000 && playstopped(); t++) harnesstick(plaintick());
  ASSERT_FALSE(playstopped());
}

}  // namespace

// A player put into a place that stood empty starts from the default row:
// the locked row the place's last player was playing (the goalie down after
// a save) does not hold him.  A player put on again in the place he holds
// (every faceoff does so) keeps the row he plays.
TEST(PlaceChange, ANewcomerDropsTheRowOfThePlacesLastPlayer) {
  struct row {
    const char *what;
    bool emptied;  // the place was emptied before the player came on
    bool keeps;    // the locked row is still playing after the put-on
  } rows[] = {
      {"into an emptied place", true, false},
      {"again into his own place", false, true},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    harnessstart(gamedataplan{}, harnessanims::match);
    actor *a = &actors[0];
    ASSERT_NE(playfigureanim(a, goaliedownrow, 0, 1.0f, -1, 1, 1), nullptr);
    ASSERT_EQ(ctlhelp::headrow(a), goaliedownrow);
    ASSERT_TRUE(animlocked(a));
    if (r.emptied) a->active = 0;
    putonice(a, r.emptied ? 16 : a->rosterslot, r.emptied ? 4 : 0, 0);
    EXPECT_EQ(ctlhelp::headrow(a) == goaliedownrow, r.keeps);
    if (!r.keeps) {
      EXPECT_FALSE(animlocked(a));
      EXPECT_EQ(a->flags & af_nosteer, 0);
    }
    harnessstop();
  }
}

// A player brought on in a line change on the fly is out of play until his
// way out of the bench puts him on the ice at the bench door: until then the
// team's play cannot count on him or send him after the puck from where the
// empty place stood, off the ice.
TEST(PlaceChange, ANewcomerIsInPlayOnceHeStepsOnAtTheBenchDoor) {
  harnessstart(gamedataplan{}, harnessanims::match);
  runtoliveplay();
  actor *a = &actors[3];
  // The place stands empty; a figure of the bench is wanted in it.
  int32_t figure = 14;
  mstate.seatnow[3] = 255;
  a->active = 0;
  a->flags |= af_absent;
  assignseat(3, figure, 3);
  applylinechanges();
  ASSERT_EQ(mstate.seatnow[3], figure);
  EXPECT_EQ(currentstate(a), bs_eben);
  EXPECT_EQ(a->active, 1);
  EXPECT_NE(a->flags2 & af2_tobench, 0);
  EXPECT_FALSE(onice(a));
  stateeben(a);
  EXPECT_EQ(a->flags & af_absent, 0);
  EXPECT_EQ(a->flags2 & af2_tobench, 0);
  EXPECT_NE(currentstate(a), bs_eben);
  EXPECT_TRUE(onice(a));
  EXPECT_LE(std::abs(a->x), rink.halfwidth);
  harnessstop();
}
