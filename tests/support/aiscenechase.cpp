/*
 * Sets up a loose-puck scene in which skating orders are recorded but not carried out, so actors
 * stay where they were placed. Random draws return the top of their range until a test calls
 * scripted, which brings back the queue-checking generator saved during setup.
 */
#include "aiscenechase.h"

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "engine/shoot.h"
#include "engine/staterng.h"

namespace {

// Gives the largest value of the range 0 to n - 1: 5 for n = 6, and 0 when n is zero or negative.
int32_t highrand(int32_t n) { return n > 0 ? n - 1 : 0; }

}  // namespace

void chasescene::SetUp() {
  aiscenetest::SetUp();
  gdput32(gd_options, 2u << 14);
  mstate.playflags[0] &= uint8_t(~pf_stopped);
  aim.aiticks = 1;
  aim.lastman = {-1, -1};
  aim.mostadvanced = {-1, -1};
  aim.shotopen = 0;
  aispies.skateforward = false;
  // Saved after the base setup has installed its spy and before the next line replaces it.
  scriptedrand = aisvc.gamerand;
  aisvc.gamerand = highrand;
  for (int32_t i = 0; i < playercount; i++) {
    instate(i, positionstate(i % 6));
    // Home in its own half, away in the other, 600 apart across.
    placeactor(i, -1500 + 600 * (i % 6), i < 6 ? -3000 : 3000);
  }
  for (teamai &t : aiteams.team) t.currentsystem = sys_none;
  givepuck(-1);
  placeactor(puckindex, 0, 0);
}

void chasescene::TearDown() {
  humanposition.fill(0);
  clearshotstate();
  aiscenetest::TearDown();
}

void chasescene::instate(int32_t i, int32_t state) {
  actor &a = actors[size_t(i)];
  // Every ring entry gets the player's own position state first, so what lies behind the tested
  // state is known.
  a.ring.fill(uint8_t(positionstate(i % 6)));
  a.ringtop = 0;
  a.ring[0] = uint8_t(state);
  a.flags &= uint8_t(~af_justentered);
}

movegoal chasescene::lastorder(int32_t i) {
  for (auto it = aispies.skates.rbegin(); it != aispies.skates.rend(); ++it)
    if (it->actor == i) return it->order;
  ADD_FAILURE() << "no order of actor " << i;
  return movegoal{};
}

bool chasescene::sentorder(int32_t i) {
  for (const auto &s : aispies.skates)
    if (s.actor == i) return true;
  return false;
}

// From here each draw needs a pair from scriptrand, or the test fails.
void chasescene::scripted() { aisvc.gamerand = scriptedrand; }
