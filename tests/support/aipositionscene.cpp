// The positional states' scene.
#include "aipositionscene.h"

#include "ai/aistate.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/shoot.h"
#include "engine/staterng.h"

void aipositionscene::SetUp() {
  aiscenetest::SetUp();
  // Overwrites the whole options word, so every bit other than 15 is zero.
  gdput32(gd_options, 2u << 14);
  mstate.playflags[0] &= uint8_t(~pf_stopped);
  aim.aiticks = 1;
  aim.lastman = {0, 6};
  aim.mostadvanced = {-1, -1};
  for (int32_t i = 0; i < playercount; i++) {
    actors[size_t(i)].ring[0] = uint8_t(positionstate(i % 6));
    // Slots run from x -1500 in steps of 300 up to 0: actor 8 is slot 2 and stands at -900, 500.
    placeactor(i, -1500 + 300 * (i % 6), i < 6 ? -500 : 500);
  }
  for (teamai &t : aiteams.team) t.currentsystem = sys_none;
  givepuck(-1);
  placeactor(puckindex, 0, 0);
}

void aipositionscene::TearDown() {
  clearshotstate();
  aiscenetest::TearDown();
}

std::array<int32_t, 2> aipositionscene::lastpoint(int32_t actor) {
  // Searched from the newest order back, so the first match is the last one sent; with none the
  // test fails but carries on with {0, 0}.
  for (auto it = aispies.skates.rbegin(); it != aispies.skates.rend(); ++it)
    if (it->actor == actor) return it->order.point;
  ADD_FAILURE() << "no order of actor " << actor;
  return {0, 0};
}
