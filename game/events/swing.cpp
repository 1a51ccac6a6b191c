// The momentum gauge.
#include "events/swing.h"

#include "pending.h"

void momentumdraw() {
  PENDING("the momentum gauge");
}
