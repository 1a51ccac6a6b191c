// The skaters' positional and play states: defence, offence, the puck
// carrier, the chaser, defensive support and the breakaway.
#include "ai/skaters.h"

#include "pending.h"

void statenearest(actor *) {
  PENDING("behaviour state 10");
}

void statedefsupport(actor *) {
  PENDING("behaviour state 34");
}

