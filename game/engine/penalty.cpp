// Penalties: infractions, the delayed penalty, the penalty box, the
// penalty shot and the box states of the players.
#include "engine/penalty.h"

#include "engine/rules.h"
#include "pending.h"

void clearcontacts() {
  PENDING("the contact notes");
}

void penaltytick() {
  PENDING("penalties");
}

// Whistle kinds below 14 stop play; the penalties themselves come later.
void callpenalty(actor *, int32_t kind, int32_t) {
  PENDING("penalties");
  if (kind >= 1 && kind < 14) whistlestop(kind);
}

void delayedpenaltytick() {
  PENDING("the delayed penalty");
}

void manpowertick() {
  PENDING("the penalty clock");
}

void endpenaltyshot() {
  PENDING("the penalty shot");
}

void statepenalty(actor *) {
  PENDING("behaviour state 18");
}

void statedopen(actor *) {
  PENDING("behaviour state 19");
}

void stateepen(actor *) {
  PENDING("behaviour state 20");
}

void stateeben(actor *) {
  PENDING("behaviour state 22");
}

void stategamemiscon(actor *) {
  PENDING("behaviour state 26");
}

int32_t penaltiespending() {
  PENDING("the pending penalties");
  return 0;
}

void assesspenalties() {
  PENDING("the assessment of penalties");
}

int32_t rostersettled() {
  PENDING("the box traffic");
  return 1;
}

void clearpendingpenalty() {
  PENDING("the pending-penalty marker");
}

int32_t powerplaytimeleft() {
  PENDING("the power-play clock");
  return 0;
}
