// The library's block copies and fills.  Lengths are signed byte counts; 0
// copies or fills nothing.
#pragma once

#include <cstdint>

// The general copy, correct for any overlap.
void blockmove(const void *source, void *target, int32_t length);

// Forward copies, target first; correct only when the target does not start
// inside the source range above its start.
void dwordcopy(void *target, const void *source, int32_t length);
void fpucopy(void *target, const void *source, int32_t length);
void mmxcopy(void *target, const void *source, int32_t length);
void fastcopy(void *target, const void *source, int32_t length);

// The same four, source first, for the 2D library's row-operator tables.
void copyrowdword(const void *source, void *target, int32_t length);
void copyrowfpu(const void *source, void *target, int32_t length);
void copyrowmmx(const void *source, void *target, int32_t length);
void fastmove(const void *source, void *target, int32_t length);

void memclear(void *address, int32_t length);
void memfillbyte(void *address, int32_t length, uint8_t value);
void memfillword(void *address, int32_t length, uint16_t value);
void memfilldword(void *address, int32_t length, uint32_t pattern);
