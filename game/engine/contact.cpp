// Player contacts: collisions, bumps, boards and nets.
#include "engine/contact.h"

#include "pending.h"

void netstep(actor *) {
  PENDING("knocked nets");
}
