// Sound banks: adding (checked against the bank's memory block, then
// resolved), the patch table's empty slots, removal and its undo, hardware
// buffers, header copies, and the tag reader.
#include <cstring>

#include "bytes.h"
#include "sndfixture.h"

namespace {

// Only the middle slot is filled, so tests can see that the empty neighbours on both sides are
// left alone.
bankwriter threeslots() {
  bankwriter w;
  w.patches = {std::nullopt, simplepatch(), std::nullopt};
  return w;
}

// The patch's header flags in the image.
uint8_t patchflags(const uint8_t *image, int version, int index) {
  // The table starts at byte 20 in version 4 and at byte 12 in version 2. An entry's offset counts
  // from the entry itself: in threeslots, slot 1 lies at 16 and holds 8, so its patch starts at 24
  // and its flags are byte 27.
  size_t entry = (version == 4 ? 20 : 12) + 4 * size_t(index);
  return image[entry + get32le(image + entry) + 3];
}

}  // namespace

using SndBank = SndTest;

TEST(SndTags, TheValueReaderSignExtendsShortValues) {
  // Values are stored high byte first, and the top bit of the first byte gives the sign. That is
  // why 00 80 is 128 while a lone 80 is -128. A length of zero gives 0.
  const uint8_t a[] = {0xFF, 0xFE};
  const uint8_t b[] = {0x00, 0x80};
  const uint8_t c[] = {0x80};
  const uint8_t d[] = {0xFF, 0xFF, 0xFE};
  const uint8_t e[] = {0xFF, 0xFF, 0xFF, 0xFE};
  EXPECT_EQ(iSNDtagvalue(a, 2), -2);
  EXPECT_EQ(iSNDtagvalue(b, 2), 128);
  EXPECT_EQ(iSNDtagvalue(c, 1), -128);
  EXPECT_EQ(iSNDtagvalue(d, 3), -2);
  EXPECT_EQ(iSNDtagvalue(e, 4), -2);
  EXPECT_EQ(iSNDtagvalue(e, 0), 0);
}

TEST(SndTags, TheCursorSkipsFillersAndLongTagsAndStopsAtItsRoom) {
  patchwriter p;
  p.filler(3).param(12, 100, 2).longtag(0x40, 600).param(14, -3, 1).sample(sampledesc{}).endtimbre();
  std::vector<uint8_t> list = p.tags;
  // The builder's tags have no end mark of their own here, so one is appended; without it the
  // cursor would run into the end of its room.
  list.push_back(0xFF);
  sndtagcursor c{list.data(), list.data() + list.size(), false};
  sndtag t = iSNDnexttag(c);
  EXPECT_EQ(t.id, 12);
  EXPECT_EQ(t.value, 100);
  t = iSNDnexttag(c);
  EXPECT_EQ(t.id, 0x40);
  EXPECT_EQ(t.length, 600u);
  EXPECT_EQ(t.value, 0);  // a long value is not read
  t = iSNDnexttag(c);
  EXPECT_EQ(t.id, 14);
  EXPECT_EQ(t.value, -3);
  EXPECT_EQ(iSNDnexttag(c).id, tag_sample);
  while ((t = iSNDnexttag(c)).id != tag_timbreend) ASSERT_NE(t.id, tag_end);
  EXPECT_EQ(iSNDnexttag(c).id, tag_end);
  EXPECT_FALSE(c.broken);
  // Cut inside the long tag: the list reads as ended, broken.
  sndtagcursor cut{list.data(), list.data() + 20, false};
  while (iSNDnexttag(cut).id != tag_end) {
  }
  // Both lists finish with tag_end, so this flag is the only thing that tells a cut list from a
  // complete one.
  EXPECT_TRUE(cut.broken);
}

TEST_F(SndBank, EmptySlotsResolveNothingAndPlayAsBadPatches) {
  start();
  uint8_t *image = nullptr;
  int32_t bank = addbank(threeslots(), &image);
  ASSERT_EQ(bank, 0);
  EXPECT_EQ(get32le(image + 12), 0u);
  EXPECT_EQ(get32le(image + 20), 0u);
  EXPECT_EQ(get32le(image + 16), 8u);  // the entry keeps its file value: no address is written
  EXPECT_EQ(patchflags(image, 2, 1) & 1, 1);
  // Adding a bank relies on the library's shutdown list holding the removal, so banks still
  // present are removed when the library goes down.
  EXPECT_EQ(sndlib.shutdown[0], SNDbankremove);
  // Slots 0 and 2 are empty, 3 is one past the table and -1 lies below it; all four get the same
  // answer as a bad patch.
  for (int patch : {0, 2, 3, -1}) {
    playopts o = opts(bank, patch);
    EXPECT_EQ(SNDplay(&o), -8) << patch;
  }
  playopts o = opts(bank, 1);
  EXPECT_GE(SNDplay(&o), 0);
  // Bank 5 was not added, and 255 lies beyond the 24 places for banks.
  o = opts(5, 1);
  EXPECT_EQ(SNDplay(&o), -8);
  o.banknum = 255;
  EXPECT_EQ(SNDplay(&o), -8);
  EXPECT_TRUE(messages().empty());
}

TEST_F(SndBank, BothVersionsResolveAndTheResultSaysWhetherAnyPatchWasResolved) {
  start();
  for (int version : {2, 4}) {
    bankwriter w;
    w.version = version;
    w.patches = {simplepatch(), simplepatch(10)};
    uint8_t *image = nullptr;
    uint8_t *p = placebank(w.build());
    images.push_back(p);
    image = p;
    int32_t bank = -1;
    // The result is 8 when at least one patch was resolved and 7 when the bank was added with
    // nothing to resolve. Both are successes; failures are negative.
    EXPECT_EQ(SNDbankadd(&bank, p), 8);
    EXPECT_EQ(patchflags(image, version, 0) & 1, 1);
    EXPECT_EQ(patchflags(image, version, 1) & 1, 1);
    playopts o = opts(bank, 1);
    EXPECT_GE(SNDplay(&o), 0);
  }
  bankwriter empty;
  empty.patches = {std::nullopt};
  int32_t bank = -1;
  uint8_t *p = placebank(empty.build());
  images.push_back(p);
  EXPECT_EQ(SNDbankadd(&bank, p), 7);
}

TEST_F(SndBank, ATwentyFifthBankIsRefusedAndLeftUntouched) {
  start();
  // Banks take the lowest free place, so the handles run from 0 to 23 and fill the table.
  for (int i = 0; i < 24; i++) ASSERT_EQ(addbank(threeslots()), i);
  std::vector<uint8_t> bytes = threeslots().build();
  uint8_t *image = placebank(bytes);
  images.push_back(image);
  int32_t bank = 77;
  EXPECT_EQ(SNDbankadd(&bank, image), -9);
  // The handle keeps the caller's 77 and the image keeps its bytes, so a full table is noticed
  // before anything is resolved.
  EXPECT_EQ(bank, 77);
  EXPECT_EQ(memcmp(image, bytes.data(), bytes.size()), 0);
}

TEST_F(SndBank, AddingTwiceIsReportedAndRemovingAllowsNoSecondAdd) {
  start();
  uint8_t *image = nullptr;
  int32_t bank = addbank(threeslots(), &image);
  ASSERT_EQ(bank, 0);
  int32_t again = -1;
  // The first add marked the patch itself as resolved, so the second is refused although a place
  // is free, and that place stays empty.
  EXPECT_EQ(SNDbankadd(&again, image), -8);
  EXPECT_TRUE(reported(
      "iSNDresolvetaggedpatch - PATCH IS ALREADY IN A RESOLVED STATE - DO NOT ADD TWICE WITHOUT REMOVING.\n"));
  EXPECT_EQ(sndbanks[1].header, nullptr);
  EXPECT_EQ(SNDbankremove(bank), 0);
  EXPECT_EQ(SNDbankremove(bank), -8);
  // 24 is the first number past the table.
  EXPECT_EQ(SNDbankremove(24), -8);
  EXPECT_EQ(get32le(image + 16), 0u);  // removed: the entry is cleared
  // Removal cleared the only filled entry, so the image now counts as a bank of empty slots. To
  // use its patches again, the bank has to be loaded afresh.
  EXPECT_EQ(SNDbankadd(&again, image), 7);  // nothing left to resolve
}

TEST_F(SndBank, APatchWithoutSampleDataUndoesTheOnesBeforeIt) {
  start();
  plat::sounddriver().give3dbuffers.store(true);
  sampledesc hw;
  hw.frames = 32;
  hw.method = 2;
  hw.hwfield = true;
  patchwriter hardware;
  hardware.sample(hw);
  patchwriter nosample;
  nosample.param(12, 30, 1);
  bankwriter w;
  // Patches are resolved in table order, so the ordinary one and the one with a hardware buffer
  // are done before the third fails for lack of a sample.
  w.patches = {simplepatch(), hardware, nosample};
  uint8_t *image = nullptr;
  EXPECT_EQ(addbank(w, &image), -1);
  EXPECT_EQ(sndbanks[0].header, nullptr);
  EXPECT_EQ(patchflags(image, 2, 0) & 1, 0);
  EXPECT_EQ(get32le(image + 12), 0u);
  EXPECT_EQ(get32le(image + 16), 0u);
  bool removed = false;
  // The whole call list is searched because the release need not be the driver's last call.
  for (const std::string &c : plat::sounddrivercalls()) removed = removed || c == "removebuf 1";
  EXPECT_TRUE(removed);
}

TEST_F(SndBank, AHardwareHandleSetsMethodThreeAndRemovalGivesItBack) {
  start();
  plat::sounddriver().give3dbuffers.store(true);
  sampledesc hw;
  hw.frames = 100;
  hw.rate = 11025;
  hw.method = 2;
  hw.hwfield = true;
  hw.loopstart = 10;
  hw.loopend = 90;
  patchwriter p;
  p.sample(hw);
  bankwriter w;
  w.patches = {p};
  uint8_t *image = nullptr;
  int32_t bank = addbank(w, &image);
  ASSERT_EQ(bank, 0);
  const sndpatchref &ref = sndbanks[0].patches[0];
  // Walks the tags from just past the four-byte patch header to the end of the list. It reads ref
  // on each call, so it sees the table as it is at that moment.
  auto methodof = [&]() {
    sndtagcursor c{ref.patch + 4, ref.listend, false};
    for (sndtag t; (t = iSNDnexttag(c)).id != tag_end;)
      if (t.id == tag_method) return t.value;
    return -1;
  };
  EXPECT_EQ(methodof(), 3);
  // ref refers to the bank's own table slot, which the removal may change, so the patch's address
  // is kept for the check afterwards.
  uint8_t *patchat = ref.patch;
  // The sample's rate of 11025, its 100 frames and its loop from 10 to 90 reach the driver, which
  // answers with buffer 1. The later removebuf must name that same buffer.
  EXPECT_EQ(plat::sounddrivercalls().back(), "create3dbuf 1 0 11025 100 10 90 = 1");
  EXPECT_EQ(SNDbankremovepat(bank, 0), 0);
  EXPECT_EQ(plat::sounddrivercalls().back(), "removebuf 1");
  // The end of the list is worked out from the header size at byte 8 of the image, without using
  // the table slot that was just emptied.
  sndtagcursor c{patchat + 4, image + get32le(image + 8), false};
  int32_t method = -1;
  for (sndtag t; (t = iSNDnexttag(c)).id != tag_end;)
    if (t.id == tag_method) method = t.value;
  // Removal puts method 2 back in the patch, so the tag no longer speaks of a buffer that has been
  // released.
  EXPECT_EQ(method, 2);
  EXPECT_EQ(SNDbankremovepat(bank, 0), -8);

  // Without handles from the driver the method stays 2 and the mixer plays it.
  plat::sounddriver().give3dbuffers.store(false);
  w.patches = {p};
  bank = addbank(w);
  ASSERT_GE(bank, 0);
  playopts o = opts(bank, 0);
  int32_t h = SNDplay(&o);
  ASSERT_GE(h, 0);
  // The low five bits of a play handle are the index of its voice.
  EXPECT_EQ(sndvoices[h & 31].method, 2);
}

TEST_F(SndBank, AThreeDPatchWithoutItsHandleFieldIsReported) {
  start();
  sampledesc hw;
  hw.frames = 10;
  hw.method = 2;
  patchwriter p;
  p.sample(hw);
  bankwriter w;
  w.patches = {p};
  // The missing field is reported, but the bank is still accepted and gets handle 0.
  EXPECT_EQ(addbank(w), 0);
  EXPECT_TRUE(reported("iSNDplatformresolve - 3D METHOD SET TO DIRECTSOUND, BUT NO 3D HARDWARE POINTER PRESENT.\n"));
}

TEST_F(SndBank, EveryBrokenBankIsCorruptAndNothingIsResolved) {
  start();
  struct row {
    bankbreak broken;
    patchwriter patch;
  };
  patchwriter tabled;
  tabled.table(18, std::vector<uint8_t>(128, 64)).envelope({{10, 127}, {20, 0}});
  patchwriter tremolo;
  tremolo.param(30, 4).table(29, {127, 100, 80, 100}).sample(sampledesc{});
  tremolo.tags.insert(tremolo.tags.end(), {0xFD});
  std::vector<row> rows = {
      {bankbreak::headersize, simplepatch()},  {bankbreak::patchcount, simplepatch()},
      {bankbreak::tableentry, simplepatch()},  {bankbreak::taglength, simplepatch()},
      {bankbreak::noend, simplepatch()},       {bankbreak::sampleoffset, simplepatch()},
      {bankbreak::samplelength, simplepatch()}, {bankbreak::curveoffset, tabled},
      {bankbreak::envelopelength, tabled},     {bankbreak::tremololength, tremolo},
      {bankbreak::addresslength, simplepatch()},
  };
  // The rows hold copies made before this sample was added, so the two that use this patch are
  // replaced by the finished one. They are found by position: a row inserted above them means
  // changing 7 and 8.
  tabled.sample(sampledesc{});
  rows[7].patch = tabled;
  rows[8].patch = tabled;
  for (const row &r : rows) {
    clearreports();
    bankwriter w;
    // A sound second patch goes into each bank, so the test also shows that good patches are not
    // resolved when another part of the bank is broken.
    w.patches = {r.patch, simplepatch()};
    w.broken = r.broken;
    std::vector<uint8_t> bytes = w.build();
    uint8_t *image = placebank(bytes);
    images.push_back(image);
    int32_t bank = 55;
    EXPECT_EQ(SNDbankadd(&bank, image), -8) << int(r.broken);
    // Comparing the full list requires exactly one report: the bank check must stop the add before
    // the resolution can report anything itself.
    EXPECT_EQ(messages(), std::vector<std::string>{"SNDbankadd - CORRUPT BANK DATA.\n"}) << int(r.broken);
    EXPECT_EQ(bank, 55);
    // The image must match byte for byte, which holds only if the whole bank is checked before the
    // first write.
    EXPECT_EQ(memcmp(image, bytes.data(), bytes.size()), 0) << int(r.broken);
    EXPECT_EQ(sndbanks[0].header, nullptr);
  }
  // Memory that is no block of the library's is no bank.
  std::vector<uint8_t> outside = threeslots().build();
  int32_t bank = 55;
  clearreports();
  EXPECT_EQ(SNDbankadd(&bank, outside.data()), -8);
  EXPECT_TRUE(reported("SNDbankadd - CORRUPT BANK DATA.\n"));
  // A wrong id is its own report.
  bankwriter w = threeslots();
  w.broken = bankbreak::id;
  clearreports();
  EXPECT_EQ(addbank(w), -8);
  EXPECT_TRUE(reported("SNDbankadd - INVALID BANK ID.\n"));
}

TEST_F(SndBank, PatchHeadersAreCheckedWhenResolved) {
  start();
  struct row {
    patchwriter patch;
    const char *message;
  };
  std::vector<row> rows = {
      {simplepatch().id(0x5051), "iSNDresolvetaggedpatch - PATCH ID INCORRECT.\n"},
      {simplepatch().platform(1), "iSNDresolvetaggedpatch - PATCH NOT FOR THIS PLATFORM.\n"},
      {simplepatch().flags(1), "iSNDresolvetaggedpatch - PATCH IS ALREADY IN A RESOLVED STATE - DO NOT ADD TWICE "
                               "WITHOUT REMOVING.\n"},
  };
  for (const row &r : rows) {
    clearreports();
    bankwriter w;
    // The bad header comes second, so the refusal happens after a good patch has already been
    // resolved.
    w.patches = {simplepatch(), r.patch};
    EXPECT_EQ(addbank(w), -8);
    EXPECT_EQ(messages(), std::vector<std::string>{r.message});
  }
  // The extended header's four bytes are skipped.
  bankwriter w;
  w.patches = {simplepatch().flags(2)};
  int32_t bank = addbank(w);
  ASSERT_EQ(bank, 0);
  playopts o = opts(bank, 0);
  EXPECT_GE(SNDplay(&o), 0);
}

TEST_F(SndBank, RemovingABankStopsItsSoundsFirst) {
  start();
  int32_t bank = addbank(threeslots());
  playopts o = opts(bank, 1);
  int32_t h = SNDplay(&o);
  ASSERT_GE(h, 0);
  EXPECT_EQ(SNDfinished(h), 0);
  // -1 stands for all banks, so the bank is removed here without naming its handle.
  EXPECT_EQ(SNDbankremove(-1), 0);
  EXPECT_EQ(SNDfinished(h), 1);
  EXPECT_EQ(sndbanks[bank].header, nullptr);
}

TEST_F(SndBank, AHeaderCopyKeepsTheSizeAndPlaysFromTheCopy) {
  start();
  patchwriter p;
  p.param(12, 20, 1).sample(sampledesc{});
  bankwriter w;
  w.patches = {simplepatch(), p};
  uint8_t *image = nullptr;
  int32_t bank = addbank(w, &image);
  ASSERT_EQ(bank, 0);
  int32_t size = SNDbankheadersize(bank);
  EXPECT_EQ(size, int32_t(get32le(image + 8)));
  std::vector<uint8_t> copy(static_cast<size_t>(size));
  EXPECT_EQ(SNDbankheadercopy(copy.data(), bank), 0);
  EXPECT_EQ(SNDbankheadersize(bank), size);
  // After the copy, the bank reads its header from the caller's memory, while image still points
  // at the original block. The caller must keep the copy alive for as long as the bank is in use.
  EXPECT_EQ(sndbanks[bank].header, copy.data());
  EXPECT_EQ(sndbanks[bank].image, image);
  const sndpatchref &ref = sndbanks[bank].patches[1];
  EXPECT_GE(ref.patch, copy.data());
  EXPECT_LT(ref.patch, copy.data() + size);
  // The copy's timbre pan is the one played: change it there.
  ASSERT_EQ(ref.patch[4], 12);
  ref.patch[6] = 99;
  playopts o = opts(bank, 1);
  int32_t h = SNDplay(&o);
  ASSERT_GE(h, 0);
  // A pan of 20 here would mean that the play still read the original header.
  EXPECT_EQ(sndchans[h & 31].timbrepan, 99);
  EXPECT_EQ(SNDbankheadercopy(nullptr, bank), -8);
  EXPECT_TRUE(reported("SNDbankheadercopy - USER MEMORY WAS NULL.\n"));
  EXPECT_EQ(SNDbankheadersize(9), -8);
  EXPECT_TRUE(reported("SNDbankheadersize - INVALID BANK HANDLE PASSED IN.\n"));
  // The bank's header lies in the local vector, which is gone before TearDown runs, so the bank
  // has to be removed while the copy still exists.
  SNDbankremove(-1);
}
