// Writer of shape files (.fsh) for tests, fuzz seeds and benchmarks: the
// file header and directory, shape headers field by field, pixel rows padded
// as their type wants, chains of attached blocks (palettes of every code,
// hot spots, comments), packed shapes, and files damaged on request.  Packed
// and "CRCF" files come from packtokpack and withcrcf over the result.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One attached block: its type byte and the bytes after the 4-byte type and
// next field.
struct fshblock {
  uint8_t type = 0;
  std::vector<uint8_t> body;
};

// A palette block of a code: header width = count, height 1, then the entries.
fshblock fshpalette(uint8_t code, uint16_t count, const std::vector<uint8_t> &entries);
// Entries in a code's layout from ARGB colours (6-bit triples for 0x22, 8-bit
// triples for 0x24, 16-bit words for 0x23, 0x29, 0x2D, 4-byte entries else).
std::vector<uint8_t> fshentries(uint8_t code, const std::vector<uint32_t> &argb);
// Hot spots ('|'): pairs of signed 32-bit x, y from byte 8.
fshblock fshhotspots(const std::vector<std::pair<int32_t, int32_t>> &pairs);
// A comment ('o'): the text from byte 8, terminated.
fshblock fshcomment(const std::string &text);

struct fshshape {
  std::string tag = "shp0";  // 4 characters
  uint8_t type = 0x7B;       // the type code (bit 7 is set by packed)
  uint16_t width = 0, height = 0;
  int16_t centrex = 0, centrey = 0;
  int16_t positionx = 0, positiony = 0;  // 12-bit signed
  uint8_t flagsx = 0, flagsy = 0;        // the 4 flag bits of each position field
  // The pixels as rows of exactly the type's row bytes (see fshrowbytes);
  // empty: a pattern.
  std::vector<uint8_t> pixels;
  bool packed = false;  // the pixels stored packed (type bit 7)
  std::vector<fshblock> attached;
};

// Bytes a row of the type takes: width x bits rounded up to bytes, to 2 bytes
// for the types 0x40-0x4F; 15 bits count 16.
int32_t fshrowbytes(uint8_t type, int32_t width);

enum class fshdamage {
  none,
  counttoolarge,       // the shape count reaches past the file
  offsetpastend,       // the last shape's offset beyond the file's end
  offsetintodirectory, // the first shape's offset points back into the directory
  chainpastend,        // the first shape's last attached block leads past the end
  palettebeyondblock,  // the first palette block counts more entries than the file holds
  truncated,           // the file ends inside the last shape's pixels
};

struct fshfile {
  std::string signature = "SHPI";
  std::string directorytag = "GIMX";
  std::vector<fshshape> shapes;
  fshdamage damage = fshdamage::none;
};

std::vector<uint8_t> buildfsh(const fshfile &file);
