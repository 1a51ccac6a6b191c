// The post-load check: a loaded file may end with a 12-byte "CRCF" trailer
// that carries the CRC of every byte before it; the check verifies and strips it.
#pragma once

#include <cstdint>

// The trailer's fields, as they lie in the last 12 bytes (little-endian).
struct crcftrailer {
  char tag[4];     // "CRCF"
  uint32_t spare;  // not read
  uint32_t crc;    // the 16-bit CRC of the bytes before the trailer; upper bytes 0
};
static_assert(sizeof(crcftrailer) == 12);

constexpr int32_t crcftrailersize = 12;

// The trailer at the end of size bytes of data; false when there is none.
bool readcrcftrailer(const uint8_t *data, int32_t size, crcftrailer *out);

// The block with its trailer cut off (the same block, or for data of fewer than
// 8 bytes a new one of that size), the block unchanged without a trailer, or
// null on a CRC mismatch (reported while reporting).
void *vkrloadfilecallback(void *block, const char *path, uint32_t memclass);
// 1 when the memory block ends with a "CRCF" trailer.
int32_t checkcrcf(const void *block);
// 1 when the block has no trailer or its CRC matches; 0 on a mismatch.
int32_t verifycrcf(const void *block);
