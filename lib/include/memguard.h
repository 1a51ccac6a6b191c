// The end-sentinel check of one memory block.
#pragma once

#include <cstdint>

#include "mem.h"

// 2 when the block has no end sentinel (or is free or a class bound), 1 when
// its "BEND" is intact, 0 when it is damaged.
int32_t checkmemguard(const memblock *header);
