// Fights: tension, the start, the phases and the end of a fight.
#include "engine/fight.h"

#include "pending.h"

void fightreset() {
  PENDING("fights");
}

void fightupdate() {
  PENDING("fights");
}

void statefight(actor *) {
  PENDING("behaviour state 28");
}

int32_t fightendsstoppage() {
  PENDING("the fight machine's stoppage request");
  return 0;
}

void clearfightendsstoppage() {
  PENDING("the fight machine's stoppage request");
}
