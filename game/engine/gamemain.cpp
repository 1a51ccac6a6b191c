// The game's main: start-up, outer loop and ending.
#include "engine/gamemain.h"

#include "debug.h"
#include "mem.h"

namespace {
constexpr int32_t gamepoolsize = 17825792;
}

int gamemain(int, char **) {
  // The command line is ignored.  The game's blocks come from memory class 1,
  // an alias of "RAM".
  monoscreen = 0;
  defaultmemtype = 1;
  initmem(gamepoolsize);
  return 0;
}
