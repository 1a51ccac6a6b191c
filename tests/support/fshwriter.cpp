// The shape file writer.
#include "fshwriter.h"

#include <cstring>

#include "bytes.h"
#include "packwriter.h"

namespace {

// Bit 7 is masked off, so a packed type counts like its plain one (0xFB as 0x7B, 8 bits). An
// unknown type gives 0, which makes its rows 0 bytes long.
int32_t typebits(uint8_t type) {
  switch (type & 0x7F) {
    case 0x79:
    case 0x44:
      return 1;
    case 0x7A:
    case 0x40:
      return 4;
    case 0x7B:
    case 0x41:
      return 8;
    case 0x7E:
    case 0x42:
    case 0x78:
    case 0x6D:
    case 0x29:
    case 0x2D:
      return 16;
    case 0x7F:
    case 0x43:
    case 0x22:
    case 0x24:
      return 24;
    case 0x7D:
    case 0x2A:
    case 0x2C:
    case 0x2E:
      return 32;
    default:
      return 0;
  }
}

void put24le(uint8_t *p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
}

// The low 12 bits hold the value in two's complement and the top 4 the flags: -1 with flags 2
// gives 0x2FFF. Values outside -2048..2047 lose their upper bits.
uint16_t positionfield(int16_t value, uint8_t flags) {
  return static_cast<uint16_t>((static_cast<uint16_t>(value) & 0x0FFF) | (flags & 15) << 12);
}

// The shape's header, pixels and chain, with next offsets filled in.
std::vector<uint8_t> shapebytes(const fshshape &s) {
  std::vector<uint8_t> pixels = s.pixels;
  if (pixels.empty()) {
    pixels.resize(static_cast<size_t>(fshrowbytes(s.type, s.width)) * s.height);
    // The bytes run 3, 10, 17 and so on; as 7 is odd, no value comes back within 256 bytes.
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<uint8_t>(i * 7 + 3);
  }
  // Packed only after the pattern is filled in, which is sized by the unpacked rows; width and
  // height in the header stay those of the unpacked picture.
  if (s.packed) pixels = packtokpack(pixels);
  std::vector<uint8_t> out(16, 0);
  // Only the packed flag decides bit 7; one set in s.type is dropped.
  out[0] = static_cast<uint8_t>((s.type & 0x7F) | (s.packed ? 0x80 : 0));
  put16le(&out[4], s.width);
  put16le(&out[6], s.height);
  put16le(&out[8], static_cast<uint16_t>(s.centrex));
  put16le(&out[10], static_cast<uint16_t>(s.centrey));
  put16le(&out[12], positionfield(s.positionx, s.flagsx));
  put16le(&out[14], positionfield(s.positiony, s.flagsy));
  out.insert(out.end(), pixels.begin(), pixels.end());
  size_t previous = 0;  // where the block whose next is written next begins
  for (const fshblock &b : s.attached) {
    size_t at = out.size();
    // A next offset counts from the start of the block that holds it, and the shape header is the
    // first link. With 8 pixel bytes the header gets 24; a first block with a 12-byte body then
    // gets 16 if another follows. The last block keeps 0, which ends the chain.
    put24le(&out[previous + 1], static_cast<uint32_t>(at - previous));
    out.push_back(b.type);
    out.insert(out.end(), 3, 0);
    out.insert(out.end(), b.body.begin(), b.body.end());
    previous = at;
  }
  return out;
}

}  // namespace

int32_t fshrowbytes(uint8_t type, int32_t width) {
  int32_t total = width * typebits(type);
  // Five 4-bit pixels are 20 bits: type 0x40 rounds them up to 4 bytes, type 0x7A to 3.
  if ((type & 0x7F) >= 0x40 && (type & 0x7F) <= 0x4F) return (total + 15) / 16 * 2;
  return (total + 7) / 8;
}

fshblock fshpalette(uint8_t code, uint16_t count, const std::vector<uint8_t> &entries) {
  fshblock b;
  b.type = code;
  // With the 4-byte type and next field these make a 16-byte header, so the entries start at byte
  // 16. The count is written as given, not checked against the entries.
  b.body.assign(12, 0);
  put16le(&b.body[0], count);  // width: the entry count
  put16le(&b.body[2], 1);
  b.body.insert(b.body.end(), entries.begin(), entries.end());
  return b;
}

// Alpha survives only in the 4-byte layouts. For 0xFFFF8000 the words are 0xFC00 (w565), 0xFE00
// (w555) and 0x821F (swapped, red in the low bits); each is stored low byte first.
std::vector<uint8_t> fshentries(uint8_t code, const std::vector<uint32_t> &argb) {
  std::vector<uint8_t> out;
  for (uint32_t c : argb) {
    uint32_t a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    uint16_t w565 = static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    uint16_t w555 = static_cast<uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    uint16_t swapped = static_cast<uint16_t>(0x8000 | (b >> 3) << 10 | (g >> 3) << 5 | (r >> 3));
    switch (code) {
      case 0x22:
        out.insert(out.end(), {static_cast<uint8_t>(r >> 2), static_cast<uint8_t>(g >> 2), static_cast<uint8_t>(b >> 2)});
        break;
      case 0x24:
        out.insert(out.end(), {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
        break;
      case 0x23:
      case 0x29:
      case 0x2D: {
        uint16_t w = code == 0x23 ? swapped : code == 0x29 ? w565 : w555;
        out.insert(out.end(), {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8)});
        break;
      }
      case 0x2C:
      case 0x2E: {
        uint16_t w = code == 0x2C ? w565 : w555;
        out.insert(out.end(), {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), 0x5A, static_cast<uint8_t>(a)});
        break;
      }
      default:
        // Any other code gets the ARGB value as a little-endian word: 0x80112233 becomes 33 22 11
        // 80.
        out.insert(out.end(), {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r), static_cast<uint8_t>(a)});
    }
  }
  return out;
}

fshblock fshhotspots(const std::vector<std::pair<int32_t, int32_t>> &pairs) {
  fshblock b;
  b.type = '|';
  // Fills bytes 4 to 7 so that the pairs start at byte 8. The number of pairs is not stored in the
  // block.
  b.body.assign(4, 0);
  for (const auto &[x, y] : pairs) {
    uint8_t v[8];
    put32le(v, static_cast<uint32_t>(x));
    put32le(v + 4, static_cast<uint32_t>(y));
    b.body.insert(b.body.end(), v, v + 8);
  }
  return b;
}

fshblock fshcomment(const std::string &text) {
  fshblock b;
  b.type = 'o';
  b.body.assign(4, 0);
  b.body.insert(b.body.end(), text.begin(), text.end());
  b.body.push_back(0);
  return b;
}

// Lays the shapes back to back after the directory, in the order given, then applies the damage to
// the finished file. The signature and each tag must have 4 characters, as 4 bytes are copied
// whatever their length.
std::vector<uint8_t> buildfsh(const fshfile &file) {
  int32_t count = static_cast<int32_t>(file.shapes.size());
  std::vector<uint8_t> out(16 + 8 * static_cast<size_t>(count), 0);
  memcpy(&out[0], file.signature.data(), 4);
  put32le(&out[8], static_cast<uint32_t>(count));
  memcpy(&out[12], file.directorytag.data(), 4);
  std::vector<size_t> starts;
  for (int32_t i = 0; i < count; i++) {
    const fshshape &s = file.shapes[static_cast<size_t>(i)];
    starts.push_back(out.size());
    memcpy(&out[16 + 8 * static_cast<size_t>(i)], s.tag.data(), 4);
    // Offsets count from the start of the file: with two shapes the first is at 16 + 2 * 8 = 32.
    put32le(&out[16 + 8 * static_cast<size_t>(i) + 4], static_cast<uint32_t>(out.size()));
    std::vector<uint8_t> bytes = shapebytes(s);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  // Every damage except none and counttoolarge needs at least one shape, since it edits a
  // directory entry or a shape's bytes.
  switch (file.damage) {
    case fshdamage::none:
      break;
    case fshdamage::counttoolarge:
      // That many 8-byte entries after the 16-byte header must overrun: a 100-byte file claims 12,
      // which would end at 112.
      put32le(&out[8], static_cast<uint32_t>(out.size() / 8));
      break;
    case fshdamage::offsetpastend:
      put32le(&out[16 + 8 * static_cast<size_t>(count - 1) + 4], static_cast<uint32_t>(out.size() + 16));
      break;
    case fshdamage::offsetintodirectory:
      put32le(&out[16 + 4], 8);
      break;
    case fshdamage::chainpastend: {
      // The last block of the first shape's chain gets a next beyond the end.
      size_t at = starts[0];
      for (;;) {
        uint32_t next = out[at + 1] | out[at + 2] << 8 | out[at + 3] << 16;
        if (next == 0) break;
        at += next;
      }
      // Leads 4 bytes past the end. A shape without attached blocks gets it in its own header.
      put24le(&out[at + 1], static_cast<uint32_t>(out.size() - at + 4));
      break;
    }
    case fshdamage::palettebeyondblock: {
      // The search begins at the shape header, so a shape whose own type is one of these codes is
      // changed itself. With no match the file stays whole.
      size_t at = starts[0];
      for (;;) {
        uint8_t type = out[at] & 0x7F;
        if ((type >= 0x22 && type <= 0x24) || type == 0x29 || type == 0x2A || (type >= 0x2C && type <= 0x2E)) {
          put16le(&out[at + 4], static_cast<uint16_t>(out.size()));  // far more entries than bytes
          break;
        }
        uint32_t next = out[at + 1] | out[at + 2] << 8 | out[at + 3] << 16;
        if (next == 0) break;
        at += next;
      }
      break;
    }
    case fshdamage::truncated:
      // Keeps the last shape's header and half of what follows it, pixels and attached blocks
      // together: of 100 bytes, 50 stay.
      out.resize(starts.back() + 16 + (out.size() - starts.back() - 16) / 2);
      break;
  }
  // Written last, so the size field gives the real length even after truncation.
  put32le(&out[4], static_cast<uint32_t>(out.size()));
  return out;
}
