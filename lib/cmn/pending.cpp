// The report of a placeholder: once per place, through the debug output.
#include <cstdio>

#include "pending.h"
#include "plat/kernel.h"

void pendingreport(const char *function, const char *what) {
  char line[256];
  snprintf(line, sizeof line, "PENDING %s: %s\n", function != nullptr ? function : "?", what != nullptr ? what : "");
  plat::debugstring(line);
}

std::atomic<uint32_t> pendinggeneration{1};

void pendingrearm() { pendinggeneration.fetch_add(1); }
