// The rules screen: the match rules of the options word.
// Not built yet: the screen goes back to the one it was opened from, so the
// road through it stays usable.
#include "frontend/rulescreen.h"

#include "pending.h"

void rulesscreen(menuword *args) {
  removescreenhandler(rulesscreen, args[0]);
  PENDING("the rules screen");
  // Opened through the history: step back to the screen before it.
  screenhandler self = nullptr;
  if (currentscreen(&self) == 0 || self != rulesscreen) return;
  popscreen();
  screenhandler back = nullptr;
  if (currentscreen(&back) == 0 || back == nullptr) return;
  menuword a0 = 0, a1 = 0, a2 = 0, a3 = 0;
  screenargs(&a0, &a1, &a2, &a3);
  addscreenhandler(back, a0, a1, a2, a3);
}
