// The pause menu.
#include "frontend/pausemenu.h"

#include "pending.h"

int32_t pauseactive() {
  PENDING("the pause menu");
  return 0;
}

void pauseclose(int32_t) {
  PENDING("the pause menu");
}

void pauserequest() {
  PENDING("the pause menu");
}

void pausemenu(gmhookargs *) {
  PENDING("the pause menu");
}
