// The skaters' positional and play states: defence, offence, the puck
// carrier, the chaser, defensive support and the breakaway.
#include "ai/skaters.h"

#include "pending.h"

void statepuckc(actor *) {
  PENDING("behaviour state 9");
}

void statebreakaway(actor *) {
  PENDING("behaviour state 27");
}

int32_t checkbreakaway() {
  PENDING("the breakaway decision");
  return 0;
}
