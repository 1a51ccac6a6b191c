// The coaching drills.
#include "engine/drill.h"

#include <cstdio>

#include "data/gamefile.h"
#include "engine/actors.h"
#include "errors.h"
#include "loadfile.h"
#include "mem.h"

// Loads the numbered drill files into a table and frees them again. Loaded drills are packed to
// the front, so a file that fails leaves no gap, and freeing the current drill also clears its
// pointer and size.
std::array<void *, drillcount> drilltable{};

void *loaddrill(int32_t n) {
  if (n < 0 || n >= drillcount) return nullptr;
  char name[16];
  snprintf(name, sizeof name, "drill%02d.bin", static_cast<int>(n));
  opengamebigrow(in_zzdrill);
  return loadfileadr(name, defaultmemtype);
}

int32_t loadalldrills() {
  // Only the pointers are cleared, so drills of an earlier load must be freed first.
  drilltable.fill(nullptr);
  int32_t loaded = 0;
  for (int32_t n = 0; n < drillcount; n++) {
    void *d = quietly([n] { return loaddrill(n); });
    if (d != nullptr) drilltable[size_t(loaded++)] = d;
  }
  return loaded;
}

void freealldrills() {
  for (void *&d : drilltable) {
    if (d != nullptr) freedrill(d);
    d = nullptr;
  }
}

void freedrill(void *drill) {
  if (drill == nullptr) return;
  if (drill == currentdrill) {
    currentdrill = nullptr;
    currentdrillsize = 0;
  }
  purgememadr(drill);
}
