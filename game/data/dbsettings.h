// The match settings record in memory: the 44 bytes of key 11 of the common
// file, which the front end reads when it starts and writes back when a
// screen changes them.
#pragma once

#include <cstdint>

struct DBsettingsrecord {
  uint8_t b[44];
};
static_assert(sizeof(DBsettingsrecord) == 44);

// Bytes 40-43: two 16-bit counters that the roster import clears.
constexpr int32_t ds_counter1 = 40;
constexpr int32_t ds_counter2 = 42;

extern DBsettingsrecord DBsettings;
