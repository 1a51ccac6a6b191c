// The match settings record (key 11 of the common database file) for tests:
// its 44 bytes written field by field here, not through the program's code,
// and a stock database whose common file carries a given record (or none, or
// a short one).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "stockdb.h"

struct settingsplan {
  uint32_t options = 0;          // bytes 0-3: bits 14-15 the skill level; bit 31 (byte 3 bit 7) answered
  uint32_t setup = 0;            // bytes 4-7
  std::array<uint8_t, 12> controllers{};  // bytes 8-19
  std::array<uint8_t, 12> seconds{};      // bytes 20-31
  uint8_t byte32 = 0;
  uint8_t home = 0, away = 1;    // bytes 33, 34
  uint8_t onematch = 0;          // byte 35
  uint32_t values = 0;           // bytes 36-39
  uint16_t counter1 = 0, counter2 = 0;  // bytes 40-43
};

constexpr int32_t settingssize = 44;
std::vector<uint8_t> buildsettings(const settingsplan &plan);
// The plan read back from 44 bytes (or more; the first 44 count).
settingsplan parsesettings(const std::vector<uint8_t> &bytes);

// Puts `record` as key 11 of the stock database's common file: a record of
// 44 bytes, or of any other length to make a short or long chunk; an empty
// record removes the key.
void setstocksettings(stockdb &db, const std::vector<uint8_t> &record);
