// The front end's entry points that the game's main calls.
#include "frontend/frontend.h"

#include "pending.h"

int32_t frontendexitcode = 0;
uint8_t attractuserstop = 0;

int32_t frontend(int32_t) {
  PENDING("the front end");
  return 0;  // quit
}

void titlesequence() { PENDING("the title screens"); }

bool cursorshapesize(int32_t *, int32_t *) {
  PENDING("the front end's cursor");
  return false;
}
