// Block copies and fills: the exact bytes written at every alignment, with the
// memory around the target left alone.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "blockmove.h"
#include "cpu.h"

namespace {

// Lengths that reach every step: alignment, the 32- and 128-byte blocks, the
// 8-byte pieces and each tail.
std::vector<int32_t> testlengths() {
  std::vector<int32_t> lengths;
  for (int32_t n = 0; n <= 33; n++) lengths.push_back(n);
  for (int32_t n : {127, 128, 129, 4096}) lengths.push_back(n);
  return lengths;
}

constexpr size_t guard = 64;
constexpr size_t span = 4096 + 2 * guard + 16;

// A buffer starting on a 64-byte line, so that an offset fixes the low
// address bits; filled with bytes that differ from any copied or filled value
// nearby, so a stray store shows.
struct alignas(64) arena {
  std::array<uint8_t, span> bytes;

  void scramble(uint32_t seed) {
    for (auto &b : bytes) {
      seed = seed * 1103515245u + 12345u;
      b = uint8_t(seed >> 16);
    }
  }
  uint8_t *at(size_t offset) { return bytes.data() + guard + offset; }
};

// The first offset where the two buffers differ, or -1.
long firstdifference(const arena &got, const arena &want) {
  for (size_t i = 0; i < span; i++)
    if (got.bytes[i] != want.bytes[i]) return long(i) - long(guard);
  return -1;
}

struct copyway {
  const char *name;
  void (*copy)(void *target, const void *source, int32_t length);
};

// Every forward copy, in its target-first and source-first forms, and
// blockmove with the processor flags of each generation.
template <int32_t mmx, int32_t p5>
void blockmovewith(void *target, const void *source, int32_t length) {
  ismmx = mmx;
  isp5 = p5;
  blockmove(source, target, length);
}

const std::array<copyway, 11> copyways = {{
    {"dwordcopy", dwordcopy},
    {"fpucopy", fpucopy},
    {"mmxcopy", mmxcopy},
    {"fastcopy", fastcopy},
    {"copyrowdword", [](void *t, const void *s, int32_t n) { copyrowdword(s, t, n); }},
    {"copyrowfpu", [](void *t, const void *s, int32_t n) { copyrowfpu(s, t, n); }},
    {"copyrowmmx", [](void *t, const void *s, int32_t n) { copyrowmmx(s, t, n); }},
    {"fastmove", [](void *t, const void *s, int32_t n) { fastmove(s, t, n); }},
    {"blockmove mmx", blockmovewith<1, 1>},
    {"blockmove p5", blockmovewith<0, 1>},
    {"blockmove 386", blockmovewith<0, 0>},
}};

// The three settings of the processor flags that choose blockmove's path.
struct flagsetting {
  const char *name;
  int32_t mmx, p5;
};
constexpr std::array<flagsetting, 3> flagsettings = {{{"mmx", 1, 1}, {"p5", 0, 1}, {"386", 0, 0}}};

TEST(BlockMove, ForwardCopiesWriteExactlyTheirBytes) {
  auto source = std::make_unique<arena>();
  auto target = std::make_unique<arena>();
  auto want = std::make_unique<arena>();
  source->scramble(1);
  for (const copyway &way : copyways)
    for (size_t toff = 0; toff < 8; toff++)
      for (size_t soff = 0; soff < 8; soff++)
        for (int32_t n : testlengths()) {
          target->scramble(2);
          *want = *target;
          std::memcpy(want->at(toff), source->at(soff), size_t(n));
          way.copy(target->at(toff), source->at(soff), n);
          ASSERT_EQ(firstdifference(*target, *want), -1)
              << way.name << " target offset " << toff << " source offset " << soff << " length " << n;
        }
}

// Patterns that an 8-byte floating-point load would change (signalling NaNs,
// denormals, negative zero) come through every 8-byte copy unchanged.
TEST(BlockMove, EightByteCopiesKeepEveryBitPattern) {
  constexpr std::array<uint64_t, 6> patterns = {0x7FF0000000000001ull, 0xFFF4000000000000ull, 0x0000000000000001ull,
                                                0x8000000000000000ull, 0x7FF8000000000001ull, 0xFFFFFFFFFFFFFFFFull};
  std::array<uint8_t, 256> source{}, target{};
  for (size_t i = 0; i < source.size(); i += 8) std::memcpy(&source[i], &patterns[(i / 8) % patterns.size()], 8);
  for (auto copy : {fpucopy, mmxcopy, fastcopy}) {
    target.fill(0);
    copy(target.data(), source.data(), int32_t(source.size()));
    EXPECT_EQ(target, source);
  }
}

// Source and target inside one buffer at every distance from -130 to 130
// bytes: blockmove gives what a copy through a separate buffer gives, whatever
// the flags.
TEST(BlockMove, OverlapMatchesACopyThroughABuffer) {
  auto buffer = std::make_unique<arena>();
  auto want = std::make_unique<arena>();
  const std::vector<int32_t> lengths = {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 127, 128, 129, 300};
  for (const flagsetting &flags : flagsettings)
    for (long distance = -130; distance <= 130; distance++)
      for (size_t soff = 0; soff < 8; soff++)
        for (int32_t n : lengths) {
          buffer->scramble(3);
          *want = *buffer;
          uint8_t *source = buffer->at(soff + 200);
          uint8_t *target = source + distance;
          std::vector<uint8_t> through(source, source + n);
          std::memcpy(want->at(soff + 200) + distance, through.data(), size_t(n));
          ismmx = flags.mmx;
          isp5 = flags.p5;
          blockmove(source, target, n);
          ASSERT_EQ(firstdifference(*buffer, *want), -1)
              << flags.name << " distance " << distance << " source offset " << soff << " length " << n;
        }
}

TEST(BlockMove, ShiftsTenBytesOneUpAndOneDown) {
  for (const flagsetting &flags : flagsettings) {
    ismmx = flags.mmx;
    isp5 = flags.p5;
    std::array<uint8_t, 12> up = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    blockmove(&up[1], &up[2], 10);  // the target starts inside the source: backwards
    EXPECT_EQ(up, (std::array<uint8_t, 12>{0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << flags.name;
    std::array<uint8_t, 12> down = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    blockmove(&down[2], &down[1], 10);  // the target below the source: forwards
    EXPECT_EQ(down, (std::array<uint8_t, 12>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11})) << flags.name;
  }
}

TEST(BlockMove, IdenticalSourceAndTargetLeaveTheDataAlone) {
  auto buffer = std::make_unique<arena>();
  auto want = std::make_unique<arena>();
  buffer->scramble(4);
  *want = *buffer;
  for (const flagsetting &flags : flagsettings) {
    ismmx = flags.mmx;
    isp5 = flags.p5;
    for (size_t off = 0; off < 8; off++)
      for (int32_t n : testlengths()) blockmove(buffer->at(off), buffer->at(off), n);
  }
  for (const copyway &way : copyways)
    for (int32_t n : testlengths()) way.copy(buffer->at(3), buffer->at(3), n);
  EXPECT_EQ(firstdifference(*buffer, *want), -1);
}

TEST(BlockMove, ZeroOrNegativeLengthWritesNothing) {
  auto source = std::make_unique<arena>();
  auto target = std::make_unique<arena>();
  auto want = std::make_unique<arena>();
  source->scramble(5);
  target->scramble(6);
  *want = *target;
  for (int32_t n : {0, -1, -8, -129, INT32_MIN}) {
    for (const copyway &way : copyways) way.copy(target->at(1), source->at(0), n);
    memclear(target->at(1), n);
    memfillbyte(target->at(2), n, 0xFF);
    memfillword(target->at(3), n, 0x1234);
    memfilldword(target->at(4), n, 0x12345678);
  }
  EXPECT_EQ(firstdifference(*target, *want), -1);
}

// The fill as a list of stores: while the address is not 8-aligned a byte, a
// 16-bit word and a 32-bit word as the address and length allow, then 8-byte
// stores, then 4, 2 and 1 bytes.  A store of k bytes writes the pattern's k
// lowest bytes (an 8-byte store writes the pattern twice).
void modelfill(uint8_t *p, int32_t n, uint32_t pattern) {
  auto put = [&](int32_t k) {
    for (int32_t i = 0; i < k; i++) *p++ = uint8_t(pattern >> (8 * (i % 4)));
    n -= k;
  };
  if (n <= 0) return;
  if ((reinterpret_cast<uintptr_t>(p) & 1) && n >= 1) put(1);
  if ((reinterpret_cast<uintptr_t>(p) & 2) && n >= 2) put(2);
  if ((reinterpret_cast<uintptr_t>(p) & 4) && n >= 4) put(4);
  while (n >= 8) put(8);
  if (n >= 4) put(4);
  if (n >= 2) put(2);
  if (n >= 1) put(1);
}

TEST(BlockFill, DwordFillMatchesTheStoreModel) {
  auto target = std::make_unique<arena>();
  auto want = std::make_unique<arena>();
  for (uint32_t pattern : {0x44332211u, 0xFFFFFFFFu, 0x0000FFFFu, 0x12121212u, 0x80000001u})
    for (size_t off = 0; off < 8; off++)
      for (int32_t n : testlengths()) {
        target->scramble(7);
        *want = *target;
        modelfill(want->at(off), n, pattern);
        memfilldword(target->at(off), n, pattern);
        ASSERT_EQ(firstdifference(*target, *want), -1)
            << std::hex << "pattern " << pattern << std::dec << " offset " << off << " length " << n;
      }
}

TEST(BlockFill, ByteWordAndClearRepeatTheirValue) {
  auto target = std::make_unique<arena>();
  auto want = std::make_unique<arena>();
  for (size_t off = 0; off < 8; off++)
    for (int32_t n : testlengths()) {
      target->scramble(8);
      *want = *target;
      std::memset(want->at(off), 0xA7, size_t(n));
      memfillbyte(target->at(off), n, 0xA7);
      ASSERT_EQ(firstdifference(*target, *want), -1) << "memfillbyte offset " << off << " length " << n;

      target->scramble(9);
      *want = *target;
      std::memset(want->at(off), 0, size_t(n));
      memclear(target->at(off), n);
      ASSERT_EQ(firstdifference(*target, *want), -1) << "memclear offset " << off << " length " << n;

      target->scramble(10);
      *want = *target;
      modelfill(want->at(off), n, 0xBEEFBEEF);
      memfillword(target->at(off), n, 0xBEEF);
      ASSERT_EQ(firstdifference(*target, *want), -1) << "memfillword offset " << off << " length " << n;
    }
}

TEST(BlockFill, WordFillKeepsTheLowByteOnEvenAddresses) {
  auto target = std::make_unique<arena>();
  target->bytes.fill(0);
  memfillword(target->at(0), 40, 0xBBAA);
  for (int i = 0; i < 40; i++) EXPECT_EQ(target->at(0)[i], i % 2 ? 0xBB : 0xAA) << i;
}

TEST(BlockFill, ByteFillOfAHundredBytesAtAnAddressEndingInThree) {
  auto target = std::make_unique<arena>();
  target->bytes.fill(0x11);
  uint8_t *p = target->at(3);
  ASSERT_EQ(reinterpret_cast<uintptr_t>(p) & 0xF, 3u);
  memfillbyte(p, 100, 0xFF);
  for (long i = -long(guard) - 3; i < long(span - guard) - 3; i++)
    ASSERT_EQ(p[i], (i >= 0 && i < 100) ? 0xFF : 0x11) << i;
}

// A pattern of four different bytes from an address ending in 2: the low half
// first, then whole patterns from the next 32-bit boundary on, and the tail
// again from the pattern's low bytes.
TEST(BlockFill, DwordPatternLinesUpWithThirtyTwoBitBoundaries) {
  auto target = std::make_unique<arena>();
  target->bytes.fill(0);
  uint8_t *p = target->at(2);
  memfilldword(p, 15, 0x44332211);
  const std::array<uint8_t, 19> want = {
      0x00, 0x00,                                      // before the start, untouched
      0x11, 0x22,                                      // the low half, at 2
      0x11, 0x22, 0x33, 0x44,                          // a 32-bit word at 4
      0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44,  // an 8-byte piece at 8
      0x11,                                            // the last byte, at 16
      0x00, 0x00};                                     // after the end, untouched
  for (size_t i = 0; i < want.size(); i++) EXPECT_EQ(target->at(0)[i], want[i]) << i;
}

}  // namespace
