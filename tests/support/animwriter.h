// Test animation banks: .4da files encoded from key values, hand-made key
// streams, and a synthetic "ANIMS.VIV" with every entry of the 16 match sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vivwriter.h"

// One entry from its key values: values[f][i] is channel i at frame f, with
// channel 1 the turn made in that frame (replaced, not accumulated).  The
// encoder picks widths and biases, reuses a delta record while the deltas
// repeat (bit 15 clear) and writes the frame flags given (bit 15 its own).
struct animkeys {
  std::string name;
  uint8_t flags = 0;
  int16_t frametime = 333;
  uint8_t action = 0;
  uint8_t handler = 0;
  uint8_t mask = 0;
  uint32_t soundword = 0;
  std::vector<std::vector<int32_t>> values;  // frames x channels
  std::vector<uint16_t> frameflags;          // per frame, bits 0-14; empty: all 0
  int32_t channels() const { return values.empty() ? 0 : int32_t(values[0].size()); }
};

// An entry with its key data given as bytes (flag table, look-ahead, stream).
struct animrawentry {
  std::string name;
  uint8_t flags = 0;
  int16_t frametime = 333;
  uint8_t channels = 3;
  uint8_t frames = 1;
  uint8_t action = 0;
  uint8_t handler = 0;
  uint8_t mask = 0;
  uint32_t soundword = 0;
  std::vector<uint8_t> keys;  // flag table, then the stream
  int64_t dataoffset = -1;  // as stored; -1: where the keys are placed
};

// The key data of an entry: flag table, stream (whose first 16 bits are the
// look-ahead word of the last frame), 4 bytes of slack.
std::vector<uint8_t> encodeanimkeys(const animkeys &keys);
animrawentry rawentry(const animkeys &keys);

// A bank: header, the entry table at 12, then each entry's keys.
std::vector<uint8_t> buildanimbank(const std::vector<animrawentry> &entries);
std::vector<uint8_t> buildanimbank(const std::vector<animkeys> &entries);

// Bits, least significant first, for writing streams by hand.
struct bitpacker {
  std::vector<uint8_t> bytes;
  int64_t bit = 0;
  void put(uint32_t value, int32_t count);
};

// The synthetic entry of a row: 9 channels (root and two pose groups),
// frames 1 + row % 23, cyclic for even rows of sets 0, 5 and 12, flag bit 4
// at frame 3 of rows divisible by 3, flag bit 0 at frame (row % 7) + 2.
animkeys synthanimentry(int32_t row);
// The 16 set files of the match ("skate.4da" ... "p_celeb.4da").
std::vector<vivfile> synthanimfiles();
// The 16 set files with the entry of each row made by entry, and the bench
// figures' bank "bench.4da" (its eleven entries by name, each the entry of
// the first set's first row).
std::vector<vivfile> animsetfiles(animkeys (*entry)(int32_t row));
std::vector<uint8_t> synthanimsviv();
