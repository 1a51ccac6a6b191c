// Playlist index fixtures: the index file of a stream file, one 32-bit
// little-endian byte offset per entry.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> playlistindex(const std::vector<int32_t> &offsets);
