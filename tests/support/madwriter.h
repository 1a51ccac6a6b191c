// Writer of MAD movies for tests, fuzz seeds and benchmarks: a bit writer
// over 16-bit little-endian words (each filled from its top bit), the codes of
// the format (DC values, run/level codes of the MPEG-1 DCT coefficient table,
// escapes, end of block, macroblock modes and copy flags, delta codes), frame
// records, and files damaged on request.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class madbitwriter {
 public:
  void put(uint32_t value, int32_t count);  // the low count bits, top one first
  void putbits(const std::string &bits);    // a code given as text of 0 and 1
  void putdc(int32_t dc);                   // 8 bits, two's complement
  // A run/level pair: its code and sign, or an escape when the table has none.
  void putcoefficient(int32_t run, int32_t level);
  void putescape(int32_t run, int32_t level);  // 000001, 10-bit level, 6-bit run
  void putend();                               // end of block: 10
  void putdelta(int32_t d);                    // -16..16
  // The bytes written, the last word filled with zeros.
  std::vector<uint8_t> bytes() const;
  int32_t bitcount() const { return count; }

 private:
  std::vector<uint8_t> out;
  uint32_t pending = 0;
  int32_t held = 0;
  int32_t count = 0;
};

// The code of a run/level pair (without its sign), empty when the table has none.
std::string madcoefficientcode(int32_t run, int32_t level);
// Every run/level code of the table, for checks of the table itself.
std::vector<std::pair<std::string, std::pair<int32_t, int32_t>>> madcoefficientcodes();

struct madblockspec {
  bool copied = false;
  int32_t delta = 0;  // copied blocks
  int32_t dc = 0;     // coded blocks
  std::vector<std::pair<int32_t, int32_t>> coefficients;  // (run, level) in scan order
  bool escapes = false;  // every coefficient as an escape
};

enum class madmode {
  coded,      // 00: six coded blocks, no motion
  allcopied,  // 1: six copied blocks and a motion vector
  flags,      // 01 and the copy flags of the blocks, then a motion vector
};

struct madmacroblock {
  madmode mode = madmode::coded;
  int32_t mx = 0, my = 0;
  std::array<madblockspec, 6> blocks{};  // Y0, Y1, Y2, Y3, Cb, Cr
};

// Writes a macroblock; key frames have no mode bits.
void putmacroblock(madbitwriter &w, const madmacroblock &m, bool predicted);

struct madframespec {
  std::string tag = "MADk";
  uint8_t q = 1;
  std::vector<madmacroblock> macroblocks;  // raster order
  std::vector<uint8_t> stream;             // used instead when not empty
};

enum class maddamage {
  none,
  truncated,       // the file ends inside its last record
  lengthpastfile,  // the last record's length reaches past the file
  lengthshort,     // the last record's length is below its header
  lengthzero,      // the last record's length is 0
};

struct madfile {
  uint16_t width = 16, height = 16;
  uint32_t duration = 33 << 16;  // 16.16 milliseconds
  std::vector<madframespec> frames;
  maddamage damage = maddamage::none;
};

std::vector<uint8_t> buildmad(const madfile &file);

// A key frame of width x height whose every block is a flat DC value, and a
// predicted frame copying every macroblock with the same motion and delta.
madframespec madflatkey(int32_t width, int32_t height, int32_t dc);
madframespec madcopyall(int32_t width, int32_t height, int32_t mx, int32_t my, int32_t delta, const char *tag = "MADm");
// A busy key frame (every block a DC and ten coefficients) and a predicted
// frame of alternating copied and coded macroblocks, from a seed.
madframespec madbusykey(int32_t width, int32_t height, uint32_t seed);
madframespec madbusypredicted(int32_t width, int32_t height, uint32_t seed);
