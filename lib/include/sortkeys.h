// The library's Shell sort: integer keys into descending order, a parallel
// array of pointer-sized items carried along.
#pragma once

#include <cstdint>

void sortkeys(int32_t count, int32_t *keys, intptr_t *items);
