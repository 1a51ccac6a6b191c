// Checks and steals: body, stick and poke checks, steals and their turns.
#include "engine/checks.h"

#include "pending.h"

void cornerflag(actor *) {
  PENDING("the position flags of checks");
}

void creaseareaflag(actor *) {
  PENDING("the position flags of checks");
}

void netareaflag(actor *) {
  PENDING("the position flags of checks");
}

int32_t startcheck(actor *, actor *, int32_t) {
  PENDING("check targeting");
  return 0;
}

void turntoactor(actor *, actor *) {
  PENDING("the turn to meet a contact");
}
