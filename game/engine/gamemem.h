// The game's allocation call: every game module reserves its blocks here, so
// that blocks which would waste much of their last page go to memory class 1.
#pragma once

#include <cstdint>

// The attributes for a block of size bytes: when the unused rest of its last
// 4 KB page is small against the block (below 51/256 of it), the class bits
// (MB_CLASS) are cleared and class 1 is chosen; otherwise the attributes unchanged.
uint32_t memclassforsize(int32_t size, uint32_t attributes);

// reservememadr with the attributes adjusted by memclassforsize.
void *reservegamemem(const char *name, int32_t size, uint32_t attributes);
