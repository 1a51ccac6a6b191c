// Fuzz target: colour blocks (codes 0x18, 0x19).
#include "fuzzformat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzstream(data, size, 0x18, false);
  // The input as an image of 16-bit pixels 8 wide: the encoder's blocks must
  // unpack to an image of the same size.
  std::vector<uint16_t> pixels(size / 2);
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = uint16_t(data[2 * i] | data[2 * i + 1] << 8);
  uint32_t height = uint32_t(pixels.size() / 8);
  pixels.resize(size_t(height) * 8);
  bytes block = packcolourimage(pixels, 8, height);
  std::vector<uint8_t> target(size_t(height) * 16);
  if (unpackbycode(block, target) != int32_t(target.size())) std::abort();
  return 0;
}
