// Writer of text files (the front end's and the match's text tables) for
// tests and fuzz seeds: 32-bit little-endian entries whose low 16 bits are
// each string's offset, then the zero-terminated strings, and files damaged
// on request.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct textfileplan {
  std::vector<std::string> strings;
  // Entry n's offset as stored instead of the real one.
  std::map<int32_t, uint32_t> offsets;
  // Written into the high 16 bits of every entry (the reader ignores them).
  uint16_t highbits = 0;
  // The last string loses its terminating zero.
  bool unterminated = false;
};

std::vector<uint8_t> buildtexts(const textfileplan &plan);
// The strings alone, as a file.
std::vector<uint8_t> buildtexts(const std::vector<std::string> &strings);
