// The match scene parameters and the presentation's switches.
#include "present/params.h"

#include "pending.h"

matchsceneparams sceneparams{};
presentationswitches presswitches{};
int32_t dmanstartvalue = 0;
const void *renderabout = nullptr;

const matchsceneparams &scenedefaults() {
  PENDING("the match scene's built-in parameters");
  static const matchsceneparams defaults{0, {640, 480, 640, 480, 640, 480}, 0, 0, 640, 480, {0, 0, 0}, {}, 0, 0, 0};
  return defaults;
}

int32_t modeavailable(int32_t mode) {
  PENDING("the presentation's display modes");
  return mode == 0 ? 1 : 0;
}
