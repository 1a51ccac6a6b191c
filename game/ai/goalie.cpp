// The goalie.
#include "ai/goalie.h"

#include "ai/skillbands.h"
#include "engine/actors.h"
#include "engine/ratings.h"
#include "pending.h"

namespace {

// The goalie's stance rows while play waits: the shootout stance and the usual one.
constexpr int32_t shootoutstancerow = 2318;
constexpr int32_t stancerow = 2319;
// Turn per tick and skill band, in 16-bit angle units.
constexpr int32_t turnperband = 655;

}  // namespace

void stategoalie(actor *) {
  PENDING("behaviour state 2");
}

int32_t goalieturnrate(actor *goalie) { return turnperband * (actorskillband(goalie) + 1); }

float goalietopspeed(actor *goalie) {
  // Bit 0 of the end's word lets the goalie skate at the full top speed.
  if ((defendedendflags(goalie) & 0x01) != 0) return topspeed();
  return aimaxspeed(goalie);
}

int32_t goaliestancerow(actor *) {
  return inshootout() || mstate.penaltyshot != 0 ? shootoutstancerow : stancerow;
}

int32_t goalietransitionrow(actor *, int32_t wanted, int32_t) { return wanted; }
