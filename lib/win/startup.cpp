// Library start-up: the exit routines, run last registered first by one
// handler of the C library's exit.
#include "startup.h"

#include <cstdlib>

namespace {

exitroutine exitroutines[maxexitroutines];
int exitcount = 0;
bool handlerinstalled = false;

void runexitroutines() {
  // Each routine runs once; one registered while the others run is run too.
  while (exitcount > 0) {
    exitroutine r = exitroutines[--exitcount];
    r();
  }
}

}  // namespace

int32_t addexitroutine(exitroutine routine) {
  if (routine == nullptr) return -1;
  if (!handlerinstalled) {
    if (atexit(runexitroutines) != 0) return -1;
    handlerinstalled = true;
  }
  // A routine registered again (a part that is restarted) moves to the newest
  // place instead of taking a second one.
  for (int i = 0; i < exitcount; i++) {
    if (exitroutines[i] == routine) {
      for (int j = i; j + 1 < exitcount; j++) exitroutines[j] = exitroutines[j + 1];
      exitroutines[exitcount - 1] = routine;
      return 0;
    }
  }
  if (exitcount >= maxexitroutines) return -1;
  exitroutines[exitcount++] = routine;
  return 0;
}

void libexit() { exit(0); }
