// Created banks and the remaining time of a sound.
#include "sndfixture.h"

using SndCreated = SndTest;

TEST(SndCreatedSize, SlotsOfFourBytes) {
  struct row {
    int32_t n, size;
  };
  // A bank takes 20 bytes plus 4 for each patch, so 64 patches give 20 + 256 = 276. Counts from 1
  // to 65535 are accepted; the last three rows fall outside that range.
  for (const row &r : {row{64, 276}, row{1, 24}, row{65535, 20 + 4 * 65535}, row{0, snderr_invalid},
                       row{65536, snderr_invalid}, row{-1, snderr_invalid}})
    EXPECT_EQ(SNDbankcreatesize(r.n), r.size) << r.n;
}

TEST_F(SndCreated, HeaderAndTable) {
  // The 0xEE fill gives the zero checks below their force: SNDbankcreate itself has to clear the
  // patch table.
  std::vector<uint8_t> memory(SNDbankcreatesize(3), 0xEE);
  EXPECT_EQ(SNDbankcreate(3, memory.data()), snderr_notinit);
  start();
  int32_t bank = SNDbankcreate(3, memory.data());
  ASSERT_GE(bank, 0);
  // The 3 is the patch count and the 32 equals SNDbankcreatesize(3), 20 + 3 * 4, both stored low
  // byte first.
  const uint8_t expected[] = {'B', 'N', 'K', 'l', 4, 0, 3, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < sizeof expected; i++) EXPECT_EQ(memory[i], expected[i]) << i;
  for (size_t i = 20; i < memory.size(); i++) EXPECT_EQ(memory[i], 0) << i;
  EXPECT_EQ(sndbanks[size_t(bank)].patches.size(), 3u);
  EXPECT_EQ(sndlib.shutdown[0], SNDbankremove);

  // The table fills up: the 25th bank is refused.
  std::vector<std::vector<uint8_t>> more;
  int32_t last = bank;
  for (int32_t i = 1; i < sndmaxbanks; i++) {
    // When the outer vector grows, the inner vectors are moved but their heap buffers stay put, so
    // the pointers already given to SNDbankcreate remain valid.
    more.emplace_back(SNDbankcreatesize(1));
    last = SNDbankcreate(1, more.back().data());
    ASSERT_GE(last, 0) << i;
  }
  std::vector<uint8_t> extra(SNDbankcreatesize(1));
  EXPECT_EQ(SNDbankcreate(1, extra.data()), snderr_nochannel);
  EXPECT_EQ(SNDbankremove(last), 0);
  // Only the slot just removed is free, so the new bank has to get that same index.
  EXPECT_EQ(SNDbankcreate(1, extra.data()), last);

  clearreports();
  EXPECT_EQ(SNDbankcreate(0, extra.data()), snderr_invalid);
  EXPECT_TRUE(reported("SNDbankcreate - numpatches OF 0 OUT OF RANGE.\n"));
  EXPECT_EQ(SNDbankcreate(2, nullptr), snderr_invalid);
  EXPECT_TRUE(reported("SNDbankcreate - pbankmem WAS NULL.\n"));
  SNDbankremove(-1);
}

TEST_F(SndCreated, TimeLeftOfASound) {
  EXPECT_EQ(SNDsoundtimeleft(0), snderr_notinit);
  start();
  bankwriter w;
  w.patches = {simplepatch(22050)};
  int32_t bank = addbank(w);
  ASSERT_GE(bank, 0);
  playopts o = opts(bank, 0);
  int32_t h = SNDplay(&o);
  ASSERT_GE(h, 0);
  EXPECT_EQ(SNDsoundtimeleft(h), 100);
  // Flipping bit 14 keeps the channel in the low five bits and changes the serial above them, so
  // the handle no longer matches.
  EXPECT_EQ(SNDsoundtimeleft(h ^ 0x4000), snderr_invalid);
  SNDstop(h);
}
