// The puck carrier's decision: pass, shoot or skate.
#include "ai/carrier.h"

#include "pending.h"

int32_t passsearchflag = 0;
int32_t chosenreceiver = -1;

void carrierdecision(actor *) {
  PENDING("the carrier's decision");
}
