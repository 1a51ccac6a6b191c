// Unpacking of packed data, memory to memory.  A packed block starts with a
// pack code, the marker 0xFB (0x32 is also taken) and the unpacked size as a
// 24-bit big-endian number; the code with bit 0 cleared picks the format:
//   0x10 Tokpack (LZ)            0x18 colour blocks (4x4 blocks of 16-bit pixels)
//   0x30, 0x32, 0x34 Huffman with runs (0x32 and 0x34 with one or two running sums)
//   0x46 byte pairs              0x4A run-length codes
// The odd codes carry 3 more header bytes (see unpack.cpp).
//
// Every decoder stays inside the block and the target it is given: a stream
// that would read past its block, write past its unpacked size, copy from
// before the start of its output, loop, or end short of its unpacked size is
// corrupt and unpacks to nothing.  The target must not overlap the block.
#pragma once

#include <cstdint>
#include <span>

// The first five bytes of every packed block.
struct packedheader {
  uint8_t code;
  uint8_t marker;   // 0xFB, or 0x32
  uint8_t size[3];  // unpacked size, big-endian
};
static_assert(sizeof(packedheader) == 5);

enum : uint8_t {
  PACK_MARKER = 0xFB,
  PACK_MARKERALT = 0x32,
  PACK_TOKPACK = 0x10,       // 0x11: 8-byte header, size at offset 5
  PACK_COLOURBLOCKS = 0x18,  // 0x19 alike; 8-byte header, width at offset 6
  PACK_HUFFMAN = 0x30,       // 0x31: 8-byte header, size at offset 5
  PACK_HUFFMANDELTA = 0x32,  // 0x33
  PACK_HUFFMANDELTA2 = 0x34, // 0x35
  PACK_BYTEPAIRS = 0x46,     // 0x47: 8-byte header with the marker 0xFB
  PACK_RUNLENGTH = 0x4A,     // 0x4B alike
};

// The unpacked size of a packed block, else 0 (no report).
int32_t packedsize(std::span<const uint8_t> block);
// As packedsize; a block whose first byte is 0x10..0x7F with the marker 0xFB
// but whose code names no format is a fatal error, whether reporting is on or not.
int32_t unpacksize(std::span<const uint8_t> block);
// Unpacks into the target; the unpacked size, or 0 for a block that is not
// packed or is corrupt (no report).
int32_t unpackbycode(std::span<const uint8_t> block, std::span<uint8_t> target);
// As unpackbycode; while reporting, an unknown pack code, a target smaller than
// the unpacked size and corrupt data are fatal errors.
int32_t unpack(std::span<const uint8_t> block, std::span<uint8_t> target);
