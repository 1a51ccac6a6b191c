// Fuzz target: run-length codes (codes 0x4A, 0x4B).
#include "fuzzformat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzstream(data, size, 0x4A, false);
  std::span<const uint8_t> plain(data, size);
  fuzzroundtrip(packrunlength(plain, uint8_t(0x4A | (size & 1))), plain);
  return 0;
}
