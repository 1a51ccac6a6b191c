// The end-sentinel check of one memory block.
#include "memguard.h"

#include <cstring>

// Yields 2 when there is no guard to judge (null, unguarded, free or sentinel block), otherwise 1
// if "BEND" still directly follows the size user bytes, 0 if overwritten.
int32_t checkmemguard(const memblock *header) {
  if (header == nullptr) return 2;
  if (!(header->flags & MB_GUARD) || (header->flags & (MB_FREE | MB_SENTINEL))) return 2;
  const char *data = reinterpret_cast<const char *>(header) + sizeof(memblock);
  return memcmp(data + header->size, "BEND", 4) == 0 ? 1 : 0;
}
