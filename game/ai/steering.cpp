// The AI's steering step.
#include "ai/steering.h"

#include <algorithm>
#include <cmath>

#include "ai/aiengine.h"
#include "ai/playutil.h"
#include "ai/skillbands.h"
#include "engine/actors.h"
#include "engine/gameclock.h"
#include "engine/ratings.h"
#include "engine/skate.h"
#include "fixmath.h"

using namespace playutil;

namespace {

// One axis: v the velocity, d the distance left to the target, a the step.
float steeraxis(float v, float d, float a) {
  // Close to the target a fast approach is damped before the step, against overshooting. With v =
  // 5, d = 20 and a = 1, v drops to 4 and the step brings it back to 5, so the axis gains nothing.
  if (((v > 0.0f && d > 0.0f) || (v < 0.0f && d < 0.0f)) && std::fabs(v) > 4.0f * a && std::fabs(d) < 32.0f) v *= 0.8f;
  return v + std::clamp(d - v, -a, a);
}

}  // namespace

bool steertoward(const actor *a, steerstep *out) {
  // A delay of the order still runs.
  if (a->deadline != 0 && a->deadline > getgameclock()) return false;
  steerfields order = loadsteer(a);
  float acc = aispeedfactor(a);
  if (ishuman(a)) {
    if (order.kind == 1 && held(a)) acc *= 0.5f;
  } else {
    switch (actorskillband(a)) {
      case 3: return false;
      case 1: acc *= 2.0f * 0.333f; break;
      case 0: acc *= 0.333f; break;
      default: break;
    }
  }
  bool fast = (defendedendflags(a) & 0x01) != 0;
  // The flag doubles the step after the band's scaling, and below it also replaces the band's top
  // speed with topspeed().
  if (fast) acc *= 2.0f;
  float vx = steeraxis(a->fvx, float(order.targetx) - a->fx, acc);
  float vz = steeraxis(a->fvz, float(order.targetz) - a->fz, acc);
  int32_t angle = fixatan2(roundint(vx * 65536.0f), roundint(vz * 65536.0f));
  out->turn = angledelta(angle, a->facing);
  float limit = fast ? topspeed() : aimaxspeed(a);
  // The 0.2 comes off after the limit, so the result stays below the limit, and tiny speeds become
  // 0.
  out->speed = std::max(std::min(std::hypot(vx, vz), limit) - 0.2f, 0.0f);
  return true;
}
