// The goalie.
#include "ai/goalie.h"

#include "pending.h"

void stategoalie(actor *) {
  PENDING("behaviour state 2");
}
