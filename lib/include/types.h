// Small shared definitions of the library.
#pragma once

#include <cstdint>

// Four characters as the multi-character constant the library's tags use
// ('FREE' = 0x46524545): the first character in the high byte.
constexpr uint32_t fourcc(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}
