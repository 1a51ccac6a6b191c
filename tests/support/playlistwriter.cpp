// Playlist index fixtures.
#include "playlistwriter.h"

std::vector<uint8_t> playlistindex(const std::vector<int32_t> &offsets) {
  std::vector<uint8_t> out;
  // Low byte first: 258 becomes 02 01 00 00, and -1 four FF bytes.
  for (int32_t v : offsets)
    for (int b = 0; b < 4; b++) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b)));
  return out;
}
