// What the team systems share: the rink quantities, the attack and defence
// frames with the side mirror, projected points and the routine contract.
#pragma once

#include <cstdint>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/systems.h"
#include "engine/actors.h"

namespace sysframe {

// The rink quantities of the match: half length, goal line, blue line, half width.
struct dims {
  int32_t h, g, b, w;
};
inline dims rinkdims() { return {rink.halflength, rink.goalline, rink.blueline, rink.halfwidth}; }

inline int32_t iabs(int32_t v) { return v < 0 ? -v : v; }
inline int32_t clampto(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

// The attack frame puts the net the team attacks at +G: a team attacking the
// positive end sees rink coordinates, the other team both negated.
inline int32_t attackframe(const actor *a, int32_t v) { return attackspositive(a) ? v : -v; }
// The defence frame puts the team's own net at +G.
inline int32_t defenceframe(const actor *a, int32_t v) { return attackspositive(a) ? -v : v; }

// Points are given for the left positions; the right ones (2, 5) use -x.
inline bool rightside(const actor *a) { return a->homeposition == 2 || a->homeposition == 5; }
inline int32_t sidemirror(const actor *a, int32_t x) { return rightside(a) ? -x : x; }
// As sidemirror, and the centre follows the team's set-piece side.
inline int32_t centremirror(const actor *a, int32_t x) {
  if (a->homeposition == 4) return (teamaiof(teamof(a)).aiflags & tf_leftside) != 0 ? x : -x;
  return sidemirror(a, x);
}

inline void setattackpoint(const actor *a, movegoal *order, int32_t x, int32_t z) {
  order->point = {attackframe(a, x), attackframe(a, z)};
}
inline void setdefencepoint(const actor *a, movegoal *order, int32_t x, int32_t z) {
  order->point = {defenceframe(a, x), defenceframe(a, z)};
}

// A projected point: eight ticks of travel on.
inline int32_t projectx(const actor *a) { return a->x + (a->vx >> 13); }
inline int32_t projectz(const actor *a) { return a->z + (a->vz >> 13); }

// The puck holder when a player (not the referee) holds it.
inline actor *holderplayer() { return playerat(puckactor->holder); }
// A pass is pending to a receiver.
int32_t passpending();
// The actor is in play: active and not out of play.
inline bool inplay(const actor *a) { return a != nullptr && a->active != 0 && (a->flags2 & af2_outofplay) == 0; }
// The team-mate playing position p, null none.
actor *mateat(const actor *a, int32_t p);
// The reference point of the systems without the puck: the projected
// position of the puck carrier, or of the puck when nobody holds it.
void referencepoint(int32_t *x, int32_t *z);
// The aggression level as an index 0..4.
inline int32_t levelindex(int32_t level) { return clampto(level, 1, 5) - 1; }

}  // namespace sysframe

// The routine contract: 1 when the system is in force for the actor and it
// plays one of the positions low..high (the routine then computes a target
// unless the order is none).
inline bool systemcovers(const actor *a, int32_t system, int32_t low, int32_t high) {
  return systemruns(a, system) != 0 && a->homeposition >= low && a->homeposition <= high;
}
