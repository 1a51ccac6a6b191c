// Fuzz target: Tokpack (codes 0x10, 0x11).
#include "fuzzformat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzstream(data, size, 0x10, true);
  std::span<const uint8_t> plain(data, size);
  fuzzroundtrip(packtokpack(plain, size % 2 == 1), plain);
  return 0;
}
