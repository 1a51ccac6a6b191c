// Appends the "CRCF" trailer that a loaded file may end with: the four
// characters, four spare bytes and the CRC of every byte before the trailer
// (32-bit little-endian).
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> withcrcf(std::vector<uint8_t> data, uint32_t spare = 0);
