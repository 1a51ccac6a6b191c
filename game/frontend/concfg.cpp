// The controller configuration screen: one user's key and pad bindings.
// Not built yet: the screen goes back to the one it was opened from, so the
// road through it stays usable.
#include "frontend/concfg.h"

#include "pending.h"

void concfgscreen(menuword *args) {
  removescreenhandler(concfgscreen, args[0]);
  PENDING("the controller configuration screen");
  // Opened through the history: step back to the screen before it.
  screenhandler self = nullptr;
  if (currentscreen(&self) == 0 || self != concfgscreen) return;
  popscreen();
  screenhandler back = nullptr;
  if (currentscreen(&back) == 0 || back == nullptr) return;
  menuword a0 = 0, a1 = 0, a2 = 0, a3 = 0;
  screenargs(&a0, &a1, &a2, &a3);
  addscreenhandler(back, a0, a1, a2, a3);
}
