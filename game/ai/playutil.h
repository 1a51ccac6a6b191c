// Small helpers the puck-play modules share: angles, rounding, the nets an
// actor attacks and defends, and the kind of its action request.
#pragma once

#include <cmath>
#include <cstdint>

#include "ai/aiengine.h"
#include "ai/positions.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctlhelp.h"
#include "engine/skate.h"
#include "fixmath.h"

namespace playutil {

inline int32_t iabs(int32_t v) { return v < 0 ? -v : v; }

// Rounds to the nearest integer inside the int32 range (NaN gives 0).
inline int32_t roundint(float v) {
  if (!(v == v)) return 0;
  if (v >= 2.0e9f) return 2000000000;
  if (v <= -2.0e9f) return -2000000000;
  return int32_t(std::lround(v));
}

inline float sin16(int32_t angle) {
  int32_t s = 0, c = 0;
  fixsincos(angle, &s, &c);
  return float(s) / 65536.0f;
}
inline float cos16(int32_t angle) {
  int32_t s = 0, c = 0;
  fixsincos(angle, &s, &c);
  return float(c) / 65536.0f;
}

// A 16-bit angle difference brought into -0x8000..0x8000.
inline int32_t angledelta(int32_t a, int32_t b) {
  int32_t d = a - b;
  while (d > 0x8000) d -= 0x10000;
  while (d < -0x8000) d += 0x10000;
  return d;
}

// The direction from (x0, z0) to (x1, z1), 0 along +z.
inline int32_t angleto(int32_t x0, int32_t z0, int32_t x1, int32_t z1) {
  return fixatan2(wrapmul(wrapsub(x1, x0), 65536), wrapmul(wrapsub(z1, z0), 65536));
}

inline actor *attackednet(const actor *a) { return attackspositive(a) ? net15actor : net14actor; }
inline actor *ownnet(const actor *a) { return attackspositive(a) ? net14actor : net15actor; }

// The team's goalie in its net, null when he is pulled or absent.
inline actor *goalieinnet(int32_t team) {
  if (goaliepulled(team)) return nullptr;
  return findbyposition(team & 1, 0);
}

inline int32_t airand(int32_t n) { return aisvc.gamerand(n); }

// The kind byte of the actor's action request (the steering record's status).
inline uint8_t requestkind(const actor *a) {
  if (a->steer < 0 || a->steer >= animatedcount) return 0;
  return loadsteer(a).status;
}
inline void setrequestkind(actor *a, uint8_t kind) {
  if (a->steer < 0 || a->steer >= animatedcount) return;
  steerfields s = loadsteer(a);
  s.status = kind;
  storesteer(a, s);
}
// Clears the AI's mark (bit 0x20) of the action request's flag byte.
inline void clearrequestmark(actor *a) {
  if (a->steer < 0 || a->steer >= animatedcount) return;
  steerfields s = loadsteer(a);
  if ((s.flags0 & rm_aimark) == 0) return;
  s.flags0 &= uint8_t(~rm_aimark);
  storesteer(a, s);
}

// The row of the actor's current animation, -1 none.
inline int32_t currentrowof(const actor *a) {
  animstate *h = ctlhelp::headof(a);
  return h != nullptr ? h->row : -1;
}

// Ends the actor's team play: no play, the entry mark set.
inline void endteamplay(actor *a) {
  a->teamplay = 0;
  a->flags |= af_justentered;
}

// A movement order of kind 1 to (x, z) with a precision and a speed class.
inline movegoal pointorder(int32_t x, int32_t z, int32_t precision, int32_t speedclass, actor *face) {
  movegoal o{};
  o.kind = 1;
  o.point = {x, z};
  o.arrival = uint8_t(precision);
  o.speedclass = uint8_t(speedclass);
  o.faceactor = face;
  return o;
}

}  // namespace playutil
