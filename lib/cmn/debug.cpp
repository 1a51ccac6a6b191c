// Levelled debug output on three channels.
#include "debug.h"

#include <cstdarg>
#include <cstdio>

#include "plat/kernel.h"

int32_t filedebuglevel = 0;
int32_t initdebuglevel = 0;
int32_t winddebuglevel = 0;
int32_t debugoutput = 2;

void debugprintf(const int32_t *levelword, int32_t level, const char *format, ...) {
  if (levelword != nullptr && level > *levelword) return;
  char buffer[1024];
  buffer[0] = 0;
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
  }
  switch (debugoutput) {
    case 1:
      plat::debugstring(buffer);
      break;
    case 2:
      fputs(buffer, stdout);
      fflush(stdout);
      break;
    case 3:
      debugprint("%s", buffer);
      break;
    default:
      break;
  }
}
