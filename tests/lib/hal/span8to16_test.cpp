// The 8-on-16 row writer: the lookup's low 16 bits, the key inside aligned
// pairs, and the key at the ends of a span.
#include "span8to16.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Points the global table at its own entries for as long as it lives; the destructor puts the old
// pointer back, so no later test reads a dead array.
struct lookup {
  std::array<uint32_t, 256> table{};
  // Initialised before the constructor body runs, so it holds the pointer from before the swap.
  const uint32_t *saved = span8to16table;
  lookup() {
    // Texel 2 becomes 0xABCD0202; a pixel must end as 0x0202, with nothing of the high half.
    for (uint32_t t = 0; t < 256; t++) table[t] = 0xABCD0000u | (t * 0x0101u);
    span8to16table = table.data();
  }
  ~lookup() { span8to16table = saved; }
};

}  // namespace

TEST(Span8to16, PairsKeysAndEnds) {
  lookup l;
  // The alignment puts pixel 0 on a 32-bit boundary, so a start of 1 falls inside a pair.
  alignas(4) std::array<uint16_t, 12> pixels{};
  struct spancase {
    const char *name;
    size_t start;  // first destination pixel (1: unaligned)
    std::vector<uint8_t> texels;
    std::vector<uint16_t> expected;  // the 12 pixels after the call
    // Keys inside pairs count as consumed (6 of 6), but one at the unaligned lead or odd end does
    // not (0, and 2 of 3).
    size_t consumed;
  };
  // Texel 0x77 would write this same value, so no case may use it.
  const uint16_t o = 0x7777;  // the background
  const spancase table[] = {
      {"aligned", 0, {1, 2, 3, 4}, {0x0101, 0x0202, 0x0303, 0x0404, o, o, o, o, o, o, o, o}, 4},
      {"key inside pairs", 0, {255, 2, 3, 255, 255, 255}, {o, 0x0202, 0x0303, o, o, o, o, o, o, o, o, o}, 6},
      {"unaligned lead", 1, {9, 2, 3}, {o, 0x0909, 0x0202, 0x0303, o, o, o, o, o, o, o, o}, 3},
      {"key in the unaligned lead", 1, {255, 2, 3}, {o, o, o, o, o, o, o, o, o, o, o, o}, 0},
      {"odd end", 0, {1, 2, 3}, {0x0101, 0x0202, 0x0303, o, o, o, o, o, o, o, o, o}, 3},
      {"key at the odd end", 0, {1, 2, 255}, {0x0101, 0x0202, o, o, o, o, o, o, o, o, o, o}, 2},
      {"eight at once and a tail", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       {0x0101, 0x0202, 0x0303, 0x0404, 0x0505, 0x0606, 0x0707, 0x0808, 0x0909, 0x0A0A, o, o}, 10},
      {"key among eight", 0, {1, 2, 3, 255, 5, 6, 7, 8}, {0x0101, 0x0202, 0x0303, o, 0x0505, 0x0606, 0x0707, 0x0808, o, o, o, o}, 8},
  };
  for (const spancase &c : table) {
    pixels.fill(o);
    const uint8_t *end = span8to16(c.texels.data(), pixels.data() + c.start, static_cast<int32_t>(c.texels.size()));
    EXPECT_EQ(std::vector<uint16_t>(pixels.begin(), pixels.end()), c.expected) << c.name;
    EXPECT_EQ(static_cast<size_t>(end - c.texels.data()), c.consumed) << c.name;
  }
}
