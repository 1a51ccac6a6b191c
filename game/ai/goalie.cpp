// The goalie.
#include "ai/goalie.h"

#include "pending.h"

void stategoalie(actor *) {
  PENDING("behaviour state 2");
}

void goalcelebration(actor *) {
  PENDING("the goalie's reaction to a goal");
}

int32_t goalieturnrate(actor *) {
  PENDING("the goalie's turn rate");
  return 655;
}

float goalietopspeed(actor *) {
  PENDING("the goalie's top speed");
  return 0.0f;
}

int32_t goaliestancerow(actor *) {
  PENDING("the goalie's stance row");
  return -1;
}

int32_t goalietransitionrow(actor *, int32_t wanted, int32_t) {
  PENDING("the goalie's transition rows");
  return wanted;
}
