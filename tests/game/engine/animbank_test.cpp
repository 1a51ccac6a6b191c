// The bank check against damaged and cut banks: every bit it reads lies inside
// the bank.  Each bank is checked from a heap copy of exactly its size, so a
// read past the end shows under the address sanitizer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "abortcatch.h"
#include "animwriter.h"
#include "engine/anim.h"
#include "filefixture.h"
#include "mem.h"

namespace {

int32_t checkexact(const std::vector<uint8_t> &bytes, size_t length) {
  std::vector<uint8_t> copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
  copy.shrink_to_fit();
  return checkanimbank(copy.data(), int32_t(copy.size()));
}

// An entry of 66 channels over 240 frames whose key stream holds the channel
// headers' fixed 14 bits each and nothing more, every width field reading 15:
// the widths place the later headers far past the bank's end.
std::vector<uint8_t> widewidthsbank(uint8_t fill) {
  animrawentry e;
  e.name = "wide";
  e.channels = 66;
  e.frames = 240;
  e.keys.assign(2 * 240, 0);
  e.keys.resize(e.keys.size() + (14 * 66 + 7) / 8 + 3, fill);
  return buildanimbank(std::vector<animrawentry>{e});
}

// A valid entry of 66 channels and 240 frames, deltas of several widths.
animkeys widekeys() {
  animkeys k;
  k.name = "wide";
  for (int32_t f = 0; f < 240; f++) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < 66; i++) v.push_back(i == 1 ? (f % 5) - 2 : ((f / 4) * (i % 9)) % 400 - 200);
    k.values.push_back(v);
  }
  return k;
}

}  // namespace

TEST(AnimBankCheck, WidthsPlacingHeadersPastTheEndAreRefused) {
  EXPECT_EQ(checkexact(widewidthsbank(0xFF), widewidthsbank(0xFF).size()), -1);
  // The same headers with every width 0 fit and are accepted.
  EXPECT_EQ(checkexact(widewidthsbank(0x00), widewidthsbank(0x00).size()), 0);
}

TEST(AnimBankCheck, EveryCutOfAValidBankIsRefused) {
  std::vector<uint8_t> bank = buildanimbank(std::vector<animkeys>{widekeys()});
  ASSERT_EQ(checkexact(bank, bank.size()), 0);
  // The writer leaves one byte more than the reader's slack needs.
  EXPECT_EQ(checkexact(bank, bank.size() - 1), 0);
  for (size_t length = 12; length + 1 < bank.size(); length++)
    ASSERT_EQ(checkexact(bank, length), -1) << "cut at " << length << " of " << bank.size();
}

TEST(AnimBankCheck, TheLoaderRefusesTheDamagedBankWithItsFatalError) {
  tempdrive c;
  defaultmemtype = 1;
  initmem(1 << 22);
  writebytes(c.host("wide.4da"), widewidthsbank(0xFF));
  fatalerror f = expectfatal([] { loadanim("wide", 0); });
  EXPECT_EQ(f.message.rfind("loadanim - BAD ANIMATION FILE", 0), 0u) << f.message;
}
