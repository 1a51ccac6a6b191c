// "USER.LOG" files for tests, written byte by byte here: the header, records
// plain or scrambled (with the writer's own rotation and sum), and damage: a
// flipped bit, a foreign header, a cut file, counts beyond the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct userrecorddesc {
  int32_t index = 0;
  uint16_t used = 1;
  uint8_t flags = 0;  // bit 0 is set by the writer when scrambled
  std::string name;   // up to 15 characters, or 16 to leave no terminator
  std::array<int32_t, 42> counters{};
  std::array<int16_t, 20> keys, pads;  // the default bindings unless changed
  int16_t device = -1;
  bool scrambled = false;
  int flipbit = -1;  // a bit (0..2367) of the stored record flipped after writing
  userrecorddesc();
};

struct userlogdesc {
  uint32_t magic = 523, magic2 = 0xBEEF;
  int64_t recordcount = -1;  // -1: the records written
  int64_t usedcount = -1;    // -1: the records written
  std::vector<userrecorddesc> records;
  int64_t cut = -1;  // the file's length, when cut short
};

std::vector<uint8_t> userlogbytes(const userlogdesc &desc);
// The file a first start writes (English names): 8 records.
userlogdesc freshuserlog();
// The default bindings.
extern const std::array<int16_t, 20> userdefaultkeys, userdefaultpads;
