// A growing byte image written little-endian, as the writers of the model
// and skeleton files lay out their blocks: values appended at the end, the
// offset of the next byte, padding to a 4-byte boundary and names padded
// with zeros to a fixed width.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bytes.h"

struct lebytes {
  std::vector<uint8_t> b;
  uint32_t here() const { return uint32_t(b.size()); }
  void align() {
    while (b.size() % 4 != 0) b.push_back(0);
  }
  void u8(uint8_t v) { b.push_back(v); }
  void u16(uint16_t v) {
    b.resize(b.size() + 2);
    put16le(b.data() + b.size() - 2, v);
  }
  void u32(uint32_t v) {
    b.resize(b.size() + 4);
    put32le(b.data() + b.size() - 4, v);
  }
  void f32(float f) {
    uint32_t v;
    memcpy(&v, &f, 4);
    u32(v);
  }
  // n bytes: the name's first n characters, then zeros.
  void name(const std::string &s, size_t n) {
    for (size_t i = 0; i < n; i++) u8(i < s.size() ? uint8_t(s[i]) : 0);
  }
};
