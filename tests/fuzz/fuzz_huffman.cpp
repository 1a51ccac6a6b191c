// Fuzz target: Huffman with runs (codes 0x30 to 0x35).
#include "fuzzformat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  // The selector's bits 2-3 pick the plain, one-sum or two-sum codes.
  static constexpr uint8_t codes[4] = {0x30, 0x32, 0x34, 0x30};
  fuzzstream(data, size, codes[(data[0] >> 2) & 3], true);
  std::span<const uint8_t> plain(data + 1, size - 1);
  uint8_t code = uint8_t(codes[(data[0] >> 4) & 3] | (data[0] & 1));
  fuzzroundtrip(packhuffman(plain, code, (data[0] & 2) != 0 ? 0x32 : 0xFB), plain);
  return 0;
}
