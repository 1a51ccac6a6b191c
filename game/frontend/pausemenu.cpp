// The pause menu.
#include "frontend/pausemenu.h"

#include "engine/actors.h"
#include "engine/flow.h"
#include "pending.h"

int32_t pauseactive() {
  PENDING("the pause menu");
  return 0;
}

void pauseclose(int32_t) {
  PENDING("the pause menu");
}

// At the flow's end the menu is the user's only way out of the match; until
// it is built the request leaves the match as its "continue" would, so that
// the program goes back to the front end instead of waiting for good.
void pauserequest() {
  PENDING("the pause menu");
  if (flowstatenow() == fs_theend && mstate.endword == 0) mstate.endword = 1;
}

void pausemenu(gmhookargs *) {
  PENDING("the pause menu");
}
