// A test-only writer of compression-9 data: a bit writer (least significant
// bit of each byte first) that composes headers, coefficient indexes,
// sub-block fields and excitation codes exactly as the decoder reads them,
// and a few whole sounds built from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct c9writer {
  std::vector<uint8_t> bytes;
  uint32_t pending = 0;  // bits not yet in a byte
  int count = 0;

  // n bits of v, its lowest bit first.
  c9writer &bits(uint32_t v, int n);
  c9writer &header(int split, int t, int a, int b);
  // k0..k3 of 6 bits, k4..k11 of 5 bits.
  c9writer &coefficients(const std::array<int, 12> &k);
  // A sub-block's lag offset, long-term gain (x 1/15) and gain index.
  c9writer &subblock(int lag, int longgain, int gain);
  c9writer &phase(int p, int mode);
  // One value of the variable-length code in a context; the next context.
  // Values of 7 and more in magnitude are escapes.
  int value(int v, int context);
  int zerorun(int n);  // 6 bits: n + 7 zeros; the next context (0)
  c9writer &twobit(int v);  // 0, -2 or +2
  // Values in the variable-length code from context 0, runs of 7..70 zeros
  // as zero runs.
  c9writer &variable(const std::vector<int> &values);
  // The bytes so far, the last one padded with zeros.
  std::vector<uint8_t> finish() const;
};

// A sound of whole blocks: every block's coefficients k, each sub-block
// coded from its values with the variable-length code (no split).
std::vector<uint8_t> c9sound(int blocks, const std::array<int, 12> &k, int lag, int longgain, int gain,
                             unsigned seed = 1);
