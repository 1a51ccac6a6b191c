// The library's random generator.
#include "randnum.h"

namespace {

// The offsets that seeding chains from word to word (w0 takes the first).
constexpr std::array<uint32_t, 6> seedoffsets = {
    0xF22D0E56,  // w0 = seed + this
    0x96041893,  // w1 = w0 + this
    0x3DF3B646,  // w2 = w1 + this
    0x40DDE76D,  // w3 = w2 + this
    0x97327AE1,  // w4 = w3 + this
    0xD1A9FBE7,  // w5 = w4 + this
};

// a + b + carry in, with the carry out.
uint32_t addcarry(uint32_t a, uint32_t b, uint32_t &carry) {
  uint64_t sum = uint64_t(a) + b + carry;
  carry = uint32_t(sum >> 32);
  return uint32_t(sum);
}

}  // namespace

std::array<uint32_t, 6> randomstate = {0xF22D0E56, 0x883126E9, 0xC624DD2F, 0x0702C49C, 0x9E353F7D, 0x6FDF3B64};

uint32_t randomnum() { return randomnumof(randomstate); }

uint32_t randomnumof(std::array<uint32_t, 6> &w) {
  // Sum the words from the last to the first, carrying along.
  uint32_t carry = 0;
  w[4] = addcarry(w[4], w[5], carry);
  w[3] = addcarry(w[3], w[4], carry);
  w[2] = addcarry(w[2], w[3], carry);
  w[1] = addcarry(w[1], w[2], carry);
  uint32_t r = addcarry(w[0], w[1], carry);
  // Count in w5 .. w1; a wrap of the whole counter adds one to the result.
  if (++w[5] == 0 && ++w[4] == 0 && ++w[3] == 0 && ++w[2] == 0 && ++w[1] == 0) r++;
  w[0] = r;
  return r;
}

void seedrandomnum(uint32_t seed) { seedrandomnumof(randomstate, seed); }

void seedrandomnumof(std::array<uint32_t, 6> &state, uint32_t seed) {
  uint32_t v = seed;
  for (size_t i = 0; i < state.size(); i++) {
    v += seedoffsets[i];
    state[i] = v;
  }
}
