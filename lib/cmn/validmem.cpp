// The guard check: every reserved block of a class that keeps the end guard
// must still have "BEND" directly behind its user data.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "errors.h"
#include "mem.h"

int32_t validatememclass(uint32_t type) {
  memclass *c = memclasses[type & MB_CLASS];
  if (c == nullptr) return 1;

  // The damaged block's details are copied under the lock; the report comes
  // after it is left.
  bool damaged = false;
  char name[64] = "";
  char value[5] = "";
  const char *user = nullptr;
  int32_t size = 0;
  lockmemclass(c);
  for (memblock *b = memfirst(c); b != nullptr; b = memnext(c, b)) {
    if (memguardstate(b) >= 0) continue;
    damaged = true;
    user = static_cast<const char *>(memuser(b));
    size = b->size;
    memcpy(value, user + size, 4);
    const char *stored = getmemname(user);
    if (stored != nullptr) snprintf(name, sizeof name, "%s", stored);
    break;
  }
  unlockmemclass(c);
  if (!damaged) return 1;

  if (reporterrors) {
    seterrorcontext("cmn\\validmem", "validatememclass", 81);
    abortmessage("validatemem - SENTINEL CORRUPTED.  BLOCK '%s' ADR 0x%lx, LENGTH %ld\nSentinel ADR 0x%lx, VALUE '%4.4s'\n",
                 name, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(user)), static_cast<long>(size),
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(user + size)), value);
  }
  return 0;
}

int32_t validateallmem() {
  int32_t result = 1;
  for (int i = 0; i < memclasscount; i++) {
    if (memclasses[i] == nullptr) continue;
    result = validatememclass(static_cast<uint32_t>(i));
    if (result == 0) break;
  }
  return result;
}
