// The animation registry.
#include "frontend/animreg.h"

#include "pending.h"

int32_t registeranimcalls = 0;
int32_t unregisteranimcalls = 0;

void registeranim(GUIelement *, void *, int32_t) {
  PENDING("the menu framework's animation registry");
  registeranimcalls++;
}

void unregisteranim(GUIelement *) {
  PENDING("the menu framework's animation registry");
  unregisteranimcalls++;
}
