/*
 * Builds a user log in memory: a 48-byte header, then records of 296 bytes, with numbers stored
 * low byte first. userlogbytes writes the header, appends each record as laid out by
 * recordbytesof, and makes the cut last. freshuserlog only fills in a description, which a test
 * can alter before passing it on.
 */
#include "userlogwriter.h"

#include <cstring>
#include <stdexcept>

const std::array<int16_t, 20> userdefaultkeys = {0x48, 0x50, 0x4B, 0x4D, 0x39, 0x2E, 0x2D, 0x2C, -1, -1,
                                                 -1,   -1,   -1,   -1,   0x2F, 0x30, -1,   -1,   -1, 0x1E};
const std::array<int16_t, 20> userdefaultpads = {0,    0,     0,     0,  1,    2,    4,  8,  0x400, 0x40,
                                                 0x10, 0x200, 0x800, -1, 0x20, 0x80, -1, -1, -1,    -1};

userrecorddesc::userrecorddesc() : keys(userdefaultkeys), pads(userdefaultpads) {}

namespace {

void le(std::vector<uint8_t> &b, size_t at, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; i++) b.at(at + size_t(i)) = uint8_t(v >> (8 * i));
}

std::vector<uint8_t> recordbytesof(const userrecorddesc &s) {
  std::vector<uint8_t> r(296, 0);
  le(r, 0, uint32_t(s.index), 4);
  le(r, 4, s.used, 2);
  r[6] = uint8_t(s.flags & ~1);
  // 16 characters fill the field and leave no terminating zero; more would run into the next
  // bytes.
  if (s.name.size() > 16) throw std::length_error("name");
  memcpy(r.data() + 8, s.name.data(), s.name.size());
  for (int i = 0; i < 42; i++) le(r, 44 + 4 * size_t(i), uint32_t(s.counters[size_t(i)]), 4);
  for (int i = 0; i < 20; i++) {
    le(r, 212 + 2 * size_t(i), uint16_t(s.keys[size_t(i)]), 2);
    le(r, 252 + 2 * size_t(i), uint16_t(s.pads[size_t(i)]), 2);
  }
  le(r, 292, uint16_t(s.device), 2);
  if (s.scrambled) {
    uint32_t sum = 0;
    // Summed before the rotation and while flag bit 0 is still clear, so a check has to undo both
    // first. The sum is stored modulo 65536.
    for (int i = 0; i < 294; i++) sum += r[size_t(i)];
    le(r, 294, uint16_t(sum), 2);
    // Rotate bytes 40..295 right by one bit, as a whole.
    std::vector<int> bits;
    for (int i = 40; i < 296; i++)
      for (int b = 7; b >= 0; b--) bits.push_back((r[size_t(i)] >> b) & 1);
    std::vector<int> rotated(bits.size());
    // Bits are listed from each byte's top bit down, so a byte's lowest bit moves to the top of
    // the next byte, and that of byte 295 wraps round to byte 40.
    for (size_t k = 0; k < bits.size(); k++) rotated[(k + 1) % bits.size()] = bits[k];
    for (int i = 40; i < 296; i++) {
      uint8_t v = 0;
      for (int b = 0; b < 8; b++) v = uint8_t(v << 1 | rotated[size_t(8 * (i - 40) + b)]);
      r[size_t(i)] = v;
    }
    r[6] |= 1;
  }
  // Done last, so the sum doesn't account for it. Bit 9 is byte 1, bit 1 from the low end.
  if (s.flipbit >= 0) r.at(size_t(s.flipbit / 8)) ^= uint8_t(1 << (s.flipbit % 8));
  return r;
}

}  // namespace

std::vector<uint8_t> userlogbytes(const userlogdesc &desc) {
  std::vector<uint8_t> file(48, 0);
  le(file, 0, desc.magic, 4);
  le(file, 4, desc.magic2, 4);
  le(file, 8, uint32_t(desc.recordcount >= 0 ? uint64_t(desc.recordcount) : desc.records.size()), 4);
  le(file, 12, uint32_t(desc.usedcount >= 0 ? uint64_t(desc.usedcount) : desc.records.size()), 4);
  for (const userrecorddesc &r : desc.records) {
    std::vector<uint8_t> bytes = recordbytesof(r);
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  // Can only shorten: a cut at or beyond the file's length changes nothing.
  if (desc.cut >= 0 && size_t(desc.cut) < file.size()) file.resize(size_t(desc.cut));
  return file;
}

userlogdesc freshuserlog() {
  userlogdesc desc;
  for (int i = 0; i < 8; i++) {
    userrecorddesc r;
    r.index = i;
    r.used = i == 0 ? 2 : 1;
    r.device = int16_t(i - 1);
    // 0x2F is the character before '0', so record 2 becomes "Joypad 1" and record 7 "Joypad 6".
    r.name = i == 1 ? "Keyboard" : "Joypad " + std::string(1, char(0x2F + i));
    desc.records.push_back(r);
  }
  return desc;
}
