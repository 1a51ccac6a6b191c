/*
 * Packs fields and variable-length codes into a byte stream through one bit accumulator that all
 * the writers share. Most calls return the writer so they can be chained, while value and zerorun
 * return the context that the next code must be written in. Fields carry no markers, so the order
 * of calls is the format.
 */
#include "c9writer.h"

c9writer &c9writer::bits(uint32_t v, int n) {
  for (int i = 0; i < n; i++) {
    // The first bit written lands in bit 0: 5 in 3 bits on an empty writer leaves pending at 5 and
    // count at 3.
    pending |= ((v >> i) & 1u) << count;
    if (++count == 8) {
      bytes.push_back(static_cast<uint8_t>(pending));
      pending = 0;
      count = 0;
    }
  }
  return *this;
}

c9writer &c9writer::header(int split, int t, int a, int b) {
  return bits(uint32_t(split), 1).bits(uint32_t(t), 4).bits(uint32_t(a), 4).bits(uint32_t(b), 6);
}

c9writer &c9writer::coefficients(const std::array<int, 12> &k) {
  for (int i = 0; i < 12; i++) bits(uint32_t(k[size_t(i)]), i < 4 ? 6 : 5);
  return *this;
}

c9writer &c9writer::subblock(int lag, int longgain, int gain) {
  return bits(uint32_t(lag), 8).bits(uint32_t(longgain), 4).bits(uint32_t(gain), 6);
}

c9writer &c9writer::phase(int p, int mode) { return bits(uint32_t(p), 1).bits(uint32_t(mode), 1); }

namespace {
// Writes a code given as a string of bits in reading order.
void code(c9writer &w, const char *s) {
  for (; *s; s++) w.bits(*s == '1' ? 1u : 0u, 1);
}
}  // namespace

int c9writer::value(int v, int context) {
  // Magnitudes 0 and 1 lead to context 0 and larger ones to context 1, where the short codes
  // differ. In context 0, -3 is written as 11, 1, 0 and sign 0.
  int m = v < 0 ? -v : v;
  if (m <= 1 && context == 0) {
    code(*this, v == 0 ? "00" : (v < 0 ? "01" : "10"));
    return 0;
  }
  if (m <= 1) {
    code(*this, v == 0 ? "00" : (v < 0 ? "010" : "011"));
    return 0;
  }
  code(*this, context == 0 ? "11" : "1");
  if (m <= 6) {
    for (int j = 0; j < m - 2; j++) code(*this, "1");
    code(*this, "0");
  } else {
    // Five ones exceed the four that magnitude 6 uses, which marks the escape. For 9, two more
    // ones and a zero follow.
    code(*this, "111110");
    for (int j = 0; j < m - 7; j++) code(*this, "1");
    code(*this, "0");
  }
  bits(v > 0 ? 1u : 0u, 1);
  return 1;
}

int c9writer::zerorun(int n) {
  // The prefix of the context's zero-run code is written by variable();
  // this writes the count.
  bits(uint32_t(n), 6);
  return 0;
}

c9writer &c9writer::twobit(int v) {
  if (v == 0)
    code(*this, "0");
  else
    code(*this, v < 0 ? "10" : "11");
  return *this;
}

c9writer &c9writer::variable(const std::vector<int> &values) {
  int context = 0;
  for (size_t i = 0; i < values.size();) {
    // 70 is the longest run the 6-bit count holds, as 70 - 7 = 63. Of 75 zeros, 70 go as a run and
    // 5 as single values.
    size_t run = 0;
    while (i + run < values.size() && values[i + run] == 0 && run < 70) run++;
    if (run >= 7) {
      // One more leading one than the escape has in the same context, so the two cannot be
      // confused.
      code(*this, context == 0 ? "11111111" : "1111111");
      context = zerorun(int(run) - 7);
      i += run;
      continue;
    }
    context = value(values[i], context);
    i++;
  }
  return *this;
}

std::vector<uint8_t> c9writer::finish() const {
  // Works on a copy, so the writer can go on after this.
  std::vector<uint8_t> out = bytes;
  if (count > 0) out.push_back(static_cast<uint8_t>(pending));
  return out;
}

std::vector<uint8_t> c9sound(int blocks, const std::array<int, 12> &k, int lag, int longgain, int gain,
                             unsigned seed) {
  c9writer w;
  w.header(0, 0, 3, 20);
  uint32_t state = seed;
  for (int b = 0; b < blocks; b++) {
    w.coefficients(k);
    for (int s = 0; s < 4; s++) {
      w.subblock(lag, longgain, gain);
      std::vector<int> values(108);
      for (int &v : values) {
        state = state * 1103515245u + 12345u;
        // Half the draws give 0, a quarter -1 or 1, three in sixteen -2 or 3, and one in sixteen
        // the escape value 9. The same seed gives the same bytes.
        int r = int((state >> 16) % 16);
        v = r < 8 ? 0 : (r < 12 ? (r & 1 ? 1 : -1) : (r < 15 ? (r & 1 ? 3 : -2) : 9));
      }
      w.variable(values);
    }
  }
  return w.finish();
}
