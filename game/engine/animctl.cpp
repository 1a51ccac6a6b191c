// The player animation controller: locomotion states, the choice of rows
// and their start, the figures' drawing positions.
#include "engine/animctl.h"

#include "engine/actors.h"
#include "pending.h"

void resetanimblend(motionrecord *motion) {
  motion->driftspeed = 0.0f;
  motion->speedfactor = 1.0f;
  motion->flags |= mf_driftoff;
  motion->turnstep = 0;
  motion->flags &= ~mf_chooserstarted;
}

void actoranimtick(actor *) {
  PENDING("the animation controller");
}

void holdposition(actor *) {
  PENDING("the animation controller");
}

void placedrawfigures(int32_t) {
  PENDING("the figures' drawing positions");
}
