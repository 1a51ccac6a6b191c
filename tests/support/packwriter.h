// Writers of packed data for the unpacker's tests, fuzzers and benchmarks: one
// encoder for each format, and the pieces to build streams by hand.  They need
// nothing but the standard library.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

using bytes = std::vector<uint8_t>;

// The packed header: code, marker, the 24-bit size at offset 2; the 8-byte
// forms repeat the size at offset 5 (colour blocks: width at offset 6).
bytes packheader(uint8_t code, uint8_t marker, uint32_t size);
bytes packheaderlong(uint8_t code, uint8_t marker, uint32_t size);

// Tokpack: greedy LZ with hash chains, using every command form.
bytes packtokpack(std::span<const uint8_t> data, bool longheader = false);

// Huffman with runs; codes 0x32/0x33 and 0x34/0x35 with the marker 0xFB store
// one or two running differences of the data.
bytes packhuffman(std::span<const uint8_t> data, uint8_t code = 0x30, uint8_t marker = 0xFB);

// Byte pairs: the most frequent pairs become tokens among the unused values.
bytes packbytepairs(std::span<const uint8_t> data, uint8_t code = 0x46, uint8_t marker = 0xFB);

// Run-length codes: literals, fills, the current fill and 4-bit halves.
bytes packrunlength(std::span<const uint8_t> data, uint8_t code = 0x4A);

// Colour blocks, given block by block (left to right, band after band).
struct colourblock {
  uint16_t c0, c1;
  uint8_t rows[4];  // 2-bit colour numbers, pixel x in bits 2x and 2x + 1
};
bytes packcolourblocks(uint32_t width, uint32_t size, std::span<const colourblock> blocks, uint8_t code = 0x18);
// An image of width x height 16-bit pixels (width a multiple of 4, missing rows
// of the last band taken as 0): each block from its largest and smallest pixel
// and the nearest of the four colours.  Lossless when every block holds at most
// two pixel values.
bytes packcolourimage(std::span<const uint16_t> pixels, uint32_t width, uint32_t height);

// A bit writer, most significant bit first, for Huffman streams by hand.
struct msbwriter {
  bytes out;
  uint32_t acc = 0;
  int32_t count = 0;
  void bits(uint32_t value, int32_t n);  // n up to 32
  // The variable-length number (fails an assert for the values no code has:
  // 2^18 - 4 .. 2^19 - 5).
  void number(uint32_t n);
  bytes finish();  // pads the last byte with zeros
};
