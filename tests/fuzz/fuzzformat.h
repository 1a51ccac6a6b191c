// The shape shared by the decoder fuzz targets.  Each input is used twice:
//  - as a packed stream: byte 0 picks the code's parity and the marker, bytes
//    1-3 the unpacked size (kept below 64 KB), the rest is the data after the
//    header; the decoder must refuse it or unpack exactly its size, and must
//    never touch memory outside the block or the target (ASan watches);
//  - as a packed block whole, header fields included (the code, the marker,
//    the size and the odd codes' extra bytes as the input has them): byte 0
//    picks a target of the unpacked size or one byte short of it;
//  - as plain data for the format's test encoder, whose output must unpack
//    back to the same bytes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "bytes.h"
#include "errors.h"
#include "packwriter.h"
#include "unpack.h"

// Builds the header for code (with bit 0 from the selector) and decodes the
// rest of the input as its stream, quietly and then through the reporting
// entry (whose fatal errors return here, as a cancelled abort does).
inline void fuzzrawblock(const uint8_t *data, size_t size) {
  if (size < 2) return;
  std::vector<uint8_t> block(data + 1, data + size);
  // The larger of the two places a header keeps its size, at most 64 KB, or
  // (selector bit 3) a byte less: the decoder must take no more than the target.
  uint32_t room = block.size() >= 5 ? get24be(block.data() + 2) : 0;
  if (block.size() >= 8 && get24be(block.data() + 5) > room) room = get24be(block.data() + 5);
  if (room > 0x10000) room = 0x10000;
  if ((data[0] & 8) != 0 && room > 0) room--;
  std::vector<uint8_t> target(room);
  int32_t result = unpackbycode(block, target);
  if (result < 0 || uint32_t(result) > room) std::abort();
  reporterrors = 1;
  if (unpack(block, target) != result) std::abort();
}

inline void fuzzstream(const uint8_t *data, size_t size, uint8_t basecode, bool longheaders) {
  fuzzrawblock(data, size);
  if (size < 4) return;
  uint8_t code = uint8_t(basecode | (data[0] & 1));
  uint8_t marker = (data[0] & 2) != 0 ? 0x32 : 0xFB;
  uint32_t unpacked = (uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3]) & 0xFFFF;
  bytes block = longheaders && (code & 1) != 0 ? packheaderlong(code, marker, unpacked)
                                               : packheader(code, marker, unpacked);
  if ((basecode & 0xFE) == 0x18) {
    // Colour blocks: byte 5 unused, the width in bytes 6 and 7 (any width,
    // mostly multiples of 4).
    if (size < 5) return;
    uint32_t width = (data[0] & 4) != 0 ? data[4] : uint32_t(data[4]) * 4;
    block.insert(block.end(), {0, uint8_t(width >> 8), uint8_t(width)});
    data++;
    size--;
  }
  block.insert(block.end(), data + 4, data + size);
  std::vector<uint8_t> target(unpacked);
  int32_t result = unpackbycode(block, target);
  if (result != 0 && result != int32_t(unpacked)) std::abort();
  reporterrors = 1;
  if (unpack(block, target) != result) std::abort();
}

// Unpacks an encoder's output and compares it with the encoder's input.
inline void fuzzroundtrip(const bytes &block, std::span<const uint8_t> expected) {
  std::vector<uint8_t> target(expected.size());
  if (unpackbycode(block, target) != int32_t(expected.size())) std::abort();
  for (size_t i = 0; i < expected.size(); i++)
    if (target[i] != expected[i]) std::abort();
}
