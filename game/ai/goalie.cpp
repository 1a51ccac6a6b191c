// The goalie.
#include "ai/goalie.h"

#include "pending.h"

void stategoalie(actor *) {
  PENDING("behaviour state 2");
}

void goalcelebration(actor *) {
  PENDING("the goalie's reaction to a goal");
}
