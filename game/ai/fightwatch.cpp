// The fight watch: the onlookers gather at the far end while two players
// fight, and the computer fighter's choice of moves in the exchange.
#include <cstdint>
#include <cstdlib>

#include "ai/aiengine.h"
#include "ai/setpieces.h"
#include "engine/actors.h"
#include "engine/fight.h"
#include "engine/ratings.h"
#include "engine/staterng.h"
#include "events/swing.h"
#include "fixmath.h"

namespace {

// The onlookers' order: kind 1, mode 3, toward the first fighter, order flags 2.
void watchorder(actor *a, int32_t x, int32_t z, int32_t speedclass) {
  movegoal o{};
  o.kind = 1;
  o.sub = 3;
  o.speedclass = uint8_t(speedclass);
  o.point = {x, z};
  o.arrival = 0;
  o.faceactor = fight.records[0].actor >= 0 && fight.records[0].actor < animatedcount
                    ? &actors[size_t(fight.records[0].actor)]
                    : nullptr;
  setorderflags(o, 2);
  setorderflags2(o, 0);
  if (held(a)) {
    o.result = -1;
    return;
  }
  aisvc.skatetotarget(a, &o);
}


}  // namespace

void statefightwatch(actor *a) {
  // 1. The fight is over.
  if (fight.fightphase == fp_none) {
    popstate(a);
    return;
  }
  // 2. Goalies and the puck keep out of it.
  if (a->index == puckindex || isgoalie(a)) return;
  // 4. The referee beside the boards on the centre line.
  if (isreferee(a)) {
    watchorder(a, rink.halfwidth - 144, 0, 0);
    return;
  }
  // 3. The far end from the fight; a fight at centre ice gathers as one
  // below it.
  int32_t gx, gz;
  if (fight.fightcentre[2] > 0) {
    gx = 0;
    gz = -3840;
  } else {
    gx = a->x;
    gz = 3840;
  }
  // 5. Skate there, or stand within 960 of it.
  if (fixdist(gx - a->x, gz - a->z) > 960)
    watchorder(a, gx, gz, 1);
  else
    watchorder(a, a->x, a->z, 0);
}

int32_t fightstyle(actor *a, int32_t r) {
  int32_t mom = momentum(teamof(a));
  int32_t m = mom > 3000 || mom < 0 ? std::abs(mom) / 50 : 0;
  int32_t s = r - (m + 7 * (getmodelrating(a, 18) - 65) + 30 * (getmodelrating(a, 11) - 60));
  return s <= 399 ? 1 : (s <= 800 ? 2 : 3);
}

int32_t fightmovefor(int32_t style, int32_t P, int32_t r) {
  switch (style) {
    case 1:
      if (P > 1) return fm_dodgeright;
      if (P < 1) return r < 600 ? fm_throw : (r < 900 ? fm_punchlight : fm_block);
      return r < 400 ? fm_punchheavy : (r < 800 ? fm_punchlight : fm_block);
    case 2:
      if (P > 2) return fm_dodgeright;
      if (r < 600) return fm_punchheavy;
      return P == 0 ? fm_dodgeleft : fm_block;
    default:
      if (r < 100 && P < 3) return fm_dodgeleft;
      if (r > 100 && P > 1) return fm_grab;
      if (P < 1) return r < 300 ? fm_throw : (r < 700 ? fm_punchlight : fm_block);
      return r < 400 ? fm_punchlight : fm_block;
  }
}

void fightaichoice(actor *a, fighterrecord *record, uint8_t *aimode) {
  // 1. A human fighter is left to his controller.
  if (ishuman(a) || record == nullptr || aimode == nullptr) return;
  // 2. The style, once a fight.
  if (*aimode == 0) *aimode = uint8_t(fightstyle(a, aisvc.gamerand(1000)));
  const int32_t style = *aimode;
  const int32_t P = fight.fightrange;
  const fighterrecord *opp = fightopponent(record);
  // 3. The quick block.
  if ((style == 2 || style == 3) && P == -1 && opp != nullptr &&
      (opp->state == fr_ready || opp->state == fr_reacting)) {
    fightblock(a, record);
    return;
  }
  // 4. The chance to act this tick.
  const int32_t threshold = style == 1 ? 200 : (style == 2 ? 180 : 160);
  if (aisvc.gamerand(1000) > threshold) return;
  // 5. The move.
  switch (fightmovefor(style, P, aisvc.gamerand(1000))) {
    case fm_punchlight: fightpunch(a, record, 4); break;
    case fm_punchheavy: fightpunch(a, record, 12); break;
    case fm_block: fightblock(a, record); break;
    case fm_dodgeleft: fightstepback(a, record); break;
    case fm_dodgeright: fightstepin(a, record); break;
    case fm_grab: fightgrab(a, record); break;
    case fm_throw: fightthrow(a, record); break;
    default: break;
  }
}
