// The options screen: display, sound and control settings.
// Not built yet: the screen goes back to the one it was opened from, so the
// road through it stays usable.
#include "frontend/optscreen.h"

#include "pending.h"

void optionsscreen(menuword *args) {
  removescreenhandler(optionsscreen, args[0]);
  PENDING("the options screen");
  // Opened through the history: step back to the screen before it.
  stepbackfrom(optionsscreen);
}
