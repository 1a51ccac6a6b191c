// Patches added to created banks: slots filled in order and emptied by the
// removal, sample offsets counting from the patch's own first byte, and every
// broken patch file refused before anything is written.
#include <cstring>

#include "bytes.h"
#include "sndfixture.h"

namespace {
struct SndAddPatch : SndTest {
  // A created bank of n slots in the library's memory.
  int32_t createbank(int32_t n) {
    uint8_t *memory = static_cast<uint8_t *>(reservememadr("created", SNDbankcreatesize(n), 0));
    images.push_back(memory);
    header = memory;
    return SNDbankcreate(n, memory);
  }
  uint8_t *placepatch(const std::vector<uint8_t> &file) {
    uint8_t *p = placebank(file);
    images.push_back(p);
    return p;
  }
  uint32_t entry(int32_t i) const { return get32le(header + 20 + 4 * i); }
  uint8_t *header = nullptr;
};

// A patch whose 16-bit samples all hold one value.
patchwriter constantpatch(int16_t value, int32_t frames) {
  sampledesc s;
  s.frames = frames;
  s.data.resize(size_t(frames) * 2);
  for (int32_t i = 0; i < frames; i++) put16le(s.data.data() + 2 * i, static_cast<uint16_t>(value));
  patchwriter p;
  p.sample(s);
  return p;
}
}  // namespace

TEST_F(SndAddPatch, SlotsFillInOrderAndEmptyOnRemoval) {
  int32_t index = -1;
  uint8_t dummy[8] = {};
  EXPECT_EQ(SNDbankaddpat(0, &index, dummy), snderr_notinit);
  start();
  int32_t bank = createbank(2);
  ASSERT_GE(bank, 0);
  uint8_t *a = placepatch(patchfile(simplepatch(64)));
  uint8_t *b = placepatch(patchfile(simplepatch(32)));
  uint8_t *c = placepatch(patchfile(simplepatch(16)));

  EXPECT_EQ(SNDbankaddpat(bank, &index, a), 8);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(entry(0), 1u);
  EXPECT_EQ(a[3] & 1, 1);  // resolved
  EXPECT_EQ(SNDbankaddpat(bank, &index, b), 8);
  EXPECT_EQ(index, 1);
  index = -1;
  EXPECT_EQ(SNDbankaddpat(bank, &index, c), snderr_nochannel);
  EXPECT_EQ(index, -1);

  playopts o = opts(bank, 1);
  int32_t h = SNDplay(&o);
  ASSERT_GE(h, 0);
  EXPECT_EQ(SNDbankremovepat(bank, 1), 0);
  EXPECT_EQ(SNDfinished(h), 1);  // its sound stopped first
  EXPECT_EQ(entry(1), 0u);
  EXPECT_EQ(b[3] & 1, 0);
  EXPECT_EQ(SNDplay(&o), snderr_invalid);

  EXPECT_EQ(SNDbankaddpat(bank, &index, c), 8);
  EXPECT_EQ(index, 1);
  // The same patch twice: refused, the slot stays empty.
  EXPECT_EQ(SNDbankremovepat(bank, 0), 0);
  clearreports();
  EXPECT_EQ(SNDbankaddpat(bank, &index, c), snderr_invalid);
  EXPECT_TRUE(reported(
      "iSNDresolvetaggedpatch - PATCH IS ALREADY IN A RESOLVED STATE - DO NOT ADD TWICE WITHOUT REMOVING.\n"));
  EXPECT_EQ(entry(0), 0u);
  EXPECT_EQ(SNDbankaddpat(bank, &index, a), 8);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(SNDbankremove(bank), 0);
  EXPECT_EQ(a[3] & 1, 0);
  EXPECT_EQ(c[3] & 1, 0);
}

TEST_F(SndAddPatch, SamplesCountFromThePatch) {
  // Played on the floating-point path, a centred constant of 1,000 is heard as
  // 1,000 on both sides: the data was found at the patch's own offset.
  start(sndmode_16stereo | sndmode_22050);
  ASSERT_EQ(sndlib.initialised.load(), 1);
  int32_t bank = createbank(1);
  ASSERT_GE(bank, 0);
  uint8_t *p = placepatch(patchfile(constantpatch(1000, 4096)));
  int32_t index = -1;
  ASSERT_EQ(SNDbankaddpat(bank, &index, p), 8);
  playopts o = opts(bank, index);
  ASSERT_GE(SNDplay(&o), 0);
  runms(100);
  plat::headless::audiocapture cap = plat::headless::getaudiocapture();
  int32_t heard = 0;
  for (size_t i = 0; i + 1 < cap.data.size(); i += 2) {
    int16_t v = static_cast<int16_t>(get16le(cap.data.data() + i));
    if (v != 0) heard = v > heard ? v : heard;
  }
  EXPECT_GE(heard, 900);
  EXPECT_LE(heard, 1000);
}

TEST_F(SndAddPatch, RefusalsWriteNothing) {
  start();
  int32_t bank = createbank(2);
  ASSERT_GE(bank, 0);
  int32_t index = -1;

  clearreports();
  EXPECT_EQ(SNDbankaddpat(bank, &index, nullptr), snderr_invalid);
  EXPECT_TRUE(reported("SNDbankaddpat - PATCH POINTER WAS NULL.\n"));
  uint8_t *good = placepatch(patchfile(simplepatch()));
  for (int32_t bad : {-1, 5, sndmaxbanks}) EXPECT_EQ(SNDbankaddpat(bad, &index, good), snderr_invalid) << bad;

  // Memory outside the library's blocks cannot be bounded.
  std::vector<uint8_t> loose = patchfile(simplepatch());
  clearreports();
  EXPECT_EQ(SNDbankaddpat(bank, &index, loose.data()), snderr_invalid);
  EXPECT_TRUE(reported("SNDbankaddpat - CORRUPT PATCH DATA.\n"));

  patchwriter rich = simplepatch(16);
  rich.table(18, std::vector<uint8_t>(128, 100)).envelope({{3, 127}, {-1, 50}});
  for (bankbreak brk : {bankbreak::taglength, bankbreak::noend, bankbreak::sampleoffset, bankbreak::samplelength,
                        bankbreak::curveoffset, bankbreak::envelopelength, bankbreak::addresslength}) {
    uint8_t *p = placepatch(patchfile(rich, brk));
    std::vector<uint8_t> before(p, p + getmemsize(p));
    clearreports();
    index = -1;
    EXPECT_EQ(SNDbankaddpat(bank, &index, p), snderr_invalid) << int(brk);
    EXPECT_TRUE(reported("SNDbankaddpat - CORRUPT PATCH DATA.\n")) << int(brk);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(entry(0), 0u);
    EXPECT_TRUE(std::memcmp(before.data(), p, before.size()) == 0) << int(brk);
  }

  // A streamed patch whose data the driver is to copy into a hardware buffer:
  // that data, too, lies inside.
  plat::sounddriver().give3dbuffers.store(true);
  patchwriter streamed;
  sampledesc hw;
  hw.frames = 64;
  hw.method = 2;
  hw.hwfield = true;
  streamed.param(0, 2, 1).sample(hw);
  clearreports();
  EXPECT_EQ(SNDbankaddpat(bank, &index, placepatch(patchfile(streamed, bankbreak::sampleoffset))), snderr_invalid);
  EXPECT_TRUE(reported("SNDbankaddpat - CORRUPT PATCH DATA.\n"));
  EXPECT_EQ(SNDbankaddpat(bank, &index, placepatch(patchfile(streamed))), 8);
  EXPECT_EQ(SNDbankremovepat(bank, index), 0);
  plat::sounddriver().give3dbuffers.store(false);

  // A wrong id is the resolution's report; a patch without a sample answers -1.
  clearreports();
  EXPECT_EQ(SNDbankaddpat(bank, &index, placepatch(patchfile(rich, bankbreak::id))), snderr_invalid);
  EXPECT_TRUE(reported("iSNDresolvetaggedpatch - PATCH ID INCORRECT.\n"));
  patchwriter silent;
  silent.param(14, 100);
  EXPECT_EQ(SNDbankaddpat(bank, &index, placepatch(patchfile(silent))), snderr_missing);
  EXPECT_EQ(entry(0), 0u);
  EXPECT_EQ(SNDbankaddpat(bank, &index, good), 8);
  EXPECT_EQ(index, 0);

  // A bank added from a file of version 2 is reported and still takes the
  // patch in its empty slot.
  bankwriter w;
  w.patches = {simplepatch(), std::nullopt};
  int32_t old = addbank(w);
  ASSERT_GE(old, 0);
  clearreports();
  EXPECT_EQ(SNDbankaddpat(old, &index, placepatch(patchfile(simplepatch()))), 8);
  EXPECT_TRUE(reported("SNDbankaddpat - BANK VERSION 2 UNSUPPORTED.\n"));
  EXPECT_EQ(index, 1);
  SNDbankremove(-1);
}
