// The momentum gauge.
#include "events/swing.h"

#include "pending.h"

void momentumdraw() {
  PENDING("the momentum gauge");
}

void momentumadd(int32_t, int32_t) {
  PENDING("the momentum gauge");
}

int32_t momentum(int32_t) {
  PENDING("the momentum gauge's value");
  return 0;
}
