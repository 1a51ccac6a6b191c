// Passing and possession: taking, carrying, passing and losing the puck.
#include "engine/pass.h"

#include "pending.h"

void checkpenaltyshotpuck() {
  PENDING("the penalty-shot puck");
}

void attachpuck() {
  PENDING("the held puck");
}

void puckcontactstep(actor *) {
  PENDING("puck contacts");
}

void statepnorm(actor *) {
  PENDING("puck state 65");
}

int32_t puckreleasekind() {
  PENDING("the puck's release kind");
  return 0;
}

int32_t passpending(int32_t *kind) {
  PENDING("the pending pass");
  *kind = 0;
  return 0;
}

void clearpassrequest() {
  PENDING("the pending pass");
}
