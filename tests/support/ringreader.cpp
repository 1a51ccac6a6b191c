/*
 * Decodes tokens from a circular array of 32-bit words, and ring dumps from raw bytes. A walk
 * starts at the newest token and follows each token's back-link, reading it through readtoken,
 * which wraps indices at the capacity.
 */
#include "ringreader.h"

#include <fstream>
#include <iterator>

#include "bytes.h"

ringtoken readtoken(const uint32_t *ring, int32_t capacity, int32_t start) {
  // The second modulus brings a negative index into range: with capacity 10, -3 gives 7. 64-bit
  // indices keep start + 2 + k from overflowing.
  auto at = [&](int64_t i) { return ring[((i % capacity) + capacity) % capacity]; };
  ringtoken t;
  uint32_t head = at(start);
  t.start = start;
  // The cast keeps the sign: 0xFFFF reads as -1.
  t.id = int16_t(head & 0xFFFF);
  t.count = int32_t((head >> 16) & 0xFF);
  t.link = int32_t(head >> 24);
  t.time = int32_t(at(int64_t(start) + 1));
  for (int32_t k = 0; k < t.count; k++) t.args.push_back(int32_t(at(int64_t(start) + 2 + k)));
  return t;
}

std::vector<ringtoken> readring(const uint32_t *ring, int32_t capacity, int32_t last) {
  std::vector<ringtoken> tokens;
  if (ring == nullptr || capacity <= 0 || last < 0) return tokens;
  int32_t index = last, walked = 0;
  for (;;) {
    ringtoken t = readtoken(ring, capacity, index);
    tokens.push_back(t);
    // A link of 0 would lead back to this same token for ever.
    if (t.link == 255 || t.link == 0) break;
    walked += t.link;
    // Stops after one full turn, where older links would lead into words already walked.
    if (walked >= capacity) break;
    index = ((index - t.link) % capacity + capacity) % capacity;
  }
  return tokens;
}

ringdump readringdump(const std::vector<uint8_t> &bytes) {
  ringdump d;
  if (bytes.size() < 12) return d;
  d.last = int32_t(get32le(bytes.data()));
  d.write = int32_t(get32le(bytes.data() + 4));
  d.capacity = int32_t(get32le(bytes.data() + 8));
  for (size_t at = 12; at + 4 <= bytes.size(); at += 4) d.ring.push_back(get32le(bytes.data() + at));
  // True only for an exact length; a partial dump still returns the words it has.
  d.whole = d.capacity > 0 && bytes.size() == 12 + 4 * size_t(d.capacity);
  return d;
}

std::vector<uint8_t> readfilebytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
