// The rules screen: the match rules of the options word.
// Not built yet: the screen goes back to the one it was opened from, so the
// road through it stays usable.
#include "frontend/rulescreen.h"

#include "pending.h"

void rulesscreen(menuword *args) {
  removescreenhandler(rulesscreen, args[0]);
  PENDING("the rules screen");
  // Opened through the history: step back to the screen before it.
  stepbackfrom(rulesscreen);
}
