// The game's allocation call.
#include "engine/gamemem.h"

#include "mem.h"

uint32_t memclassforsize(int32_t size, uint32_t attributes) {
  // A block of no size has no pages to weigh (and would divide by zero): it
  // keeps its attributes, and the reservation reports whatever is wrong with it.
  if (size <= 0) return attributes;
  int32_t waste = (4096 - size % 4096) * 256 / size;
  if (waste < 51) return (attributes & ~uint32_t(MB_CLASS)) | 1u;
  return attributes;
}

void *reservegamemem(const char *name, int32_t size, uint32_t attributes) {
  return reservememadr(name, size, memclassforsize(size, attributes));
}
