// Fuzz target: byte pairs (codes 0x46, 0x47).
#include "fuzzformat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  fuzzstream(data, size, 0x46, true);
  std::span<const uint8_t> plain(data + 1, size - 1);
  fuzzroundtrip(packbytepairs(plain, uint8_t(0x46 | (data[0] & 1)), (data[0] & 2) != 0 ? 0x32 : 0xFB), plain);
  return 0;
}
