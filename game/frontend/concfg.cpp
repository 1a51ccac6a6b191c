// The controller configuration screen: one user's key and pad bindings.
// Not built yet: the screen goes back to the one it was opened from, so the
// road through it stays usable.
#include "frontend/concfg.h"

#include "pending.h"

void concfgscreen(menuword *args) {
  removescreenhandler(concfgscreen, args[0]);
  PENDING("the controller configuration screen");
  // Opened through the history: step back to the screen before it.
  stepbackfrom(concfgscreen);
}

void concfgopen(int32_t record, int32_t device) {
  menuleave();
  gotoscreen(concfgscreen, record, device, 0, 0);
}
