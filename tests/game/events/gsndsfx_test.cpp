// Effect voices and bank slots: loading, the group-to-slot map, the plain,
// pitched, panned and deferred plays and the stops.
#include "events/gsndsfx.h"

#include <gtest/gtest.h>

#include "data/config.h"
#include "data/gamefile.h"
#include "events/fesound.h"
#include "events/gsnd.h"
#include "gsndfixture.h"
#include "mem.h"
#include "vivwriter.h"

namespace {

using GsndVoices = GsndTest;

// Slots run from 0 to 28, but 28 can be freed and played and not loaded. The bank calls answer -6
// for a bad index, the plays -4. A play on a slot that is in range but empty answers 0, which is
// also what a play in voice 0 answers, so 0 alone does not prove that a sound started.
TEST_F(GsndVoices, SlotIndexesOutOfRangeAreRefused) {
  start();
  EXPECT_EQ(GSNDloadbank(28, 0), -6);
  EXPECT_EQ(GSNDloadbank(-1, 0), -6);
  EXPECT_EQ(GSNDfreebank(29), -6);
  EXPECT_EQ(GSNDfreebank(28), 0);
  EXPECT_EQ(GSNDplay(29, 0), -4);
  EXPECT_EQ(GSNDplay(-1, 0), -4);
  EXPECT_EQ(GSNDplaypitch(29, 0, 0), -4);
  EXPECT_EQ(GSNDplaydeferred(29, 0), -4);
  EXPECT_EQ(GSNDplay(28, 0), 0);  // never loaded
  EXPECT_EQ(GSNDplay(5, 0), 0);   // empty
}

TEST_F(GsndVoices, BanksLoadFromTheirFiles) {
  bankfile("PCFRONT.BNK", gsndbank(3).build());
  bankfile("PCFXCORE.BNK", gsndbank(3).build());
  tree().archive(datafolders[df_required].name, "CHANTS.VIV", {{"bank3.bnk", gsndbank(2).build()}});
  tree().archive(datafolders[df_required].name, "CHANTS.VIV", {{"bank3.bnk", gsndbank(2).build()}}, true);
  start();
  EXPECT_EQ(GSNDloadbank(0, 0), 0);
  EXPECT_NE(gsndslots[0].block, nullptr);
  EXPECT_GE(gsndslots[0].bank, 0);
  EXPECT_EQ(GSNDloadbank(0, 0), 0);  // already loaded
  EXPECT_EQ(rec.count("SNDbankadd"), 1u);
  // The file is there, so the load gets as far as the library. A refusal there answers -2 and
  // leaves the slot without a block, while a missing file answers -5.
  rec.answers["SNDbankadd"] = -9;  // the library refuses it (its table is full)
  EXPECT_EQ(GSNDloadbank(2, 0), -2);
  EXPECT_EQ(gsndslots[2].block, nullptr);
  rec.answers.clear();
  EXPECT_EQ(GSNDloadbank(3, 0), -5);  // no file
  EXPECT_EQ(gsndslots[3].bank, -1);
  EXPECT_EQ(GSNDloadchantbank(27, 3, 0), 0);
  EXPECT_GE(gsndslots[27].bank, 0);
  gsndslots[26] = {nullptr, -1};
  // The archive holds only bank3.bnk, so chant bank 4 has no entry to load.
  EXPECT_EQ(GSNDloadchantbank(26, 4, 0), -5);
  EXPECT_EQ(GSNDfreebank(0), 0);
  EXPECT_EQ(gsndslots[0].block, nullptr);
  EXPECT_EQ(gsndslots[0].bank, -1);
  // One removal, for slot 0: the bank refused for slot 2 never got a number to give back.
  EXPECT_EQ(rec.count("SNDbankremove"), 1u);
}

TEST_F(GsndVoices, ABankTheDriverHoldsKeepsOnlyAHeaderCopy) {
  bankfile("PCFRONT.BNK", gsndbank(3).build());
  start();
  // With 7 as the answer to SNDbankadd, the load asks for the header size, copies the header and
  // leaves the slot pointing at that copy.
  rec.passedanswers["SNDbankadd"] = 7;
  ASSERT_EQ(GSNDloadbank(0, 0), 0);
  EXPECT_EQ(rec.count("SNDbankheadersize"), 1u);
  EXPECT_EQ(rec.count("SNDbankheadercopy"), 1u);
  ASSERT_NE(gsndslots[0].block, nullptr);
  EXPECT_STREQ(getmemname(gsndslots[0].block), "bhdr");
  // The bank plays from its header copy.
  EXPECT_EQ(GSNDplay(0, 1), 0);
  EXPECT_GT(gsndvoices[0].handle, 0);
}

// The order of the search is not always ascending: with 6 and 25 loaded, group 4 gives 25, and 6
// is found only when 25 is empty. A group may also be answered by a slot below it, as 17 by 15.
// Groups outside the table, such as -1, 29 and 130, give -1.
TEST_F(GsndVoices, AGroupMapsToTheFirstLoadedSlotOfItsRange) {
  start();
  struct row {
    std::vector<int32_t> loaded;
    int32_t group, slot;
  };
  const row rows[] = {
      {{}, 4, -1},          {{6}, 4, 6},         {{6, 25}, 4, 25},   {{6, 25}, 9, 25},   {{7, 8}, 7, 7},
      {{12}, 10, 12},       {{11, 13}, 13, 11},  {{16}, 14, 16},     {{15}, 17, 15},     {{3}, 2, 3},
      {{2, 3}, 3, 2},       {{22}, 20, 22},      {{18}, 18, 18},     {{19}, 18, -1},     {{24}, 24, 24},
      {{25}, 25, 25},       {{0}, 0, 0},         {{1}, 1, 1},        {{26}, 26, 26},     {{27}, 27, 27},
      {{2}, 29, -1},        {{2}, -1, -1},       {{2}, 130, -1},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << "group " << r.group);
    for (GSNDbankslot &s : gsndslots) s = {nullptr, -1};
    static uint8_t dummy;
    // The search needs only a block that is not null and a bank number, so one static byte stands
    // for every loaded bank.
    for (int32_t s : r.loaded) gsndslots[s] = {&dummy, 1};
    EXPECT_EQ(GSNDfindbank(r.group), r.slot);
  }
  // Emptied again so that nothing run later takes the static byte for a real block.
  for (GSNDbankslot &s : gsndslots) s = {nullptr, -1};
}

TEST_F(GsndVoices, PlaysFillTheOptionsFromTheSlotAndTheLevels) {
  start();
  const int32_t core = putbank(2);
  const int32_t crowd = putbank(10);
  gsnd.crowdvol = 40;
  ASSERT_EQ(GSNDsfxvol(50), 0);
  EXPECT_EQ(GSNDplay(2, 3), 0);
  EXPECT_EQ(GSNDplay(10, 1), 1);
  const std::vector<sndcall> plays = rec.named("SNDplay");
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].options.patchnum, 3);
  EXPECT_EQ(plays[0].options.banknum, core);
  // Levels go from 0..100 to 0..127 and round down: 50 * 127 / 100 is 63, and the crowd's 40 gives
  // 50.
  EXPECT_EQ(plays[0].options.volume, 63);
  EXPECT_EQ(plays[0].options.fxlevel0, 0);
  EXPECT_EQ(plays[0].options.keynum, 60);
  EXPECT_EQ(plays[1].options.banknum, crowd);
  EXPECT_EQ(plays[1].options.volume, 50);  // the crowd level
  EXPECT_EQ(gsndvoices[1].slot, 10);
  EXPECT_EQ(gsndvoices[1].sound, 1);
  EXPECT_EQ(gsndvoices[1].kind, gsndplain);
  EXPECT_EQ(gsndvoices[1].volume, 50);
  EXPECT_EQ(GSNDisplaying(10, 1), 1);
  EXPECT_EQ(GSNDisplaying(10, 2), 0);
  EXPECT_EQ(GSNDsfxvol(180), 0);
  // A level above 100 is accepted and clamped, not refused.
  EXPECT_EQ(gsnd.sfxvol, 100);
}

TEST_F(GsndVoices, PitchedAndPannedPlaysSetTheKeyAndThePan) {
  start();
  putbank(2);
  // Pitch 0..100 spans keys 42 to 74, so 50 gives 42 + 16 = 58, not the 60 of a plain play. Values
  // outside are clamped.
  for (const auto &c : {std::pair{0, 42}, std::pair{50, 58}, std::pair{100, 74}, std::pair{-20, 42}, std::pair{300, 74}}) {
    rec.clear();
    // The pitched and panned plays answer the library's handle, not the voice number, so even the
    // first one is above 0.
    EXPECT_GT(GSNDplaypitch(2, 0, c.first), 0);
    ASSERT_EQ(rec.count("SNDplay"), 1u);
    EXPECT_EQ(rec.calls.back().options.keynum, c.second) << c.first;
  }
  GSNDstopall();
  // Pan is 64 plus 63 hundredths of the value, rounded down: 50 gives 95, and -100 gives 1, so 0
  // is not reached.
  for (const auto &c : {std::pair{-100, 1}, std::pair{0, 64}, std::pair{100, 127}, std::pair{-300, 1}, std::pair{50, 95}}) {
    rec.clear();
    EXPECT_GT(GSNDplaypanned(2, 0, c.first), 0);
    ASSERT_EQ(rec.count("SNDplay"), 1u);
    EXPECT_EQ(rec.calls.back().options.pan, c.second) << c.first;
    EXPECT_EQ(rec.calls.back().options.keynum, 60);
  }
}

TEST_F(GsndVoices, OneTauntAtATimeAndTwelveVoicesAtMost) {
  start();
  putbank(20);
  putbank(21);
  putbank(2);
  EXPECT_EQ(GSNDplay(20, 0), 0);
  EXPECT_EQ(GSNDplay(21, 0), 0);  // refused: a taunt plays
  EXPECT_EQ(rec.count("SNDplay"), 1u);
  // The taunt holds voice 0, so these plays fill voices 1 and up, each answering its own number,
  // until none is free.
  for (int32_t n = 1; n < gsndvoicecount; n++) EXPECT_EQ(GSNDplay(2, n % 8), n);
  EXPECT_EQ(GSNDplay(2, 0), -6);
  EXPECT_EQ(GSNDplaypitch(2, 0, 0), -6);
  rec.answers["SNDplay"] = -9;
  // Frees voice 1, so the next play does find a voice. Its -6 then comes from the library's
  // failure, the same answer as for a full table, and the voice must be free again afterwards.
  GSNDstop(2, 1);
  EXPECT_EQ(GSNDplay(2, 1), -6);  // the library failed
  EXPECT_EQ(gsndvoices[1].handle, -1);
}

// A handle of 0 marks a voice taken at volume zero, and -1 a free one. Code that tests for a free
// voice must not treat the two alike.
TEST_F(GsndVoices, ASilentVoiceIsTakenAndFreedWithoutTheLibrary) {
  start();
  putbank(2);
  ASSERT_EQ(GSNDsfxvol(0), 0);
  rec.clear();
  EXPECT_EQ(GSNDplay(2, 0), 0);
  EXPECT_EQ(gsndvoices[0].handle, 0);
  EXPECT_EQ(GSNDplaypitch(2, 0, 0), 0);
  EXPECT_EQ(rec.count("SNDplay"), 0u);
  // One update run frees one silent voice, so voice 1 is still taken after it.
  GSNDupdate3d();
  EXPECT_EQ(gsndvoices[0].handle, -1);
  EXPECT_EQ(gsndvoices[1].handle, 0);  // the next run frees the next
  GSNDstopall();
  EXPECT_EQ(gsndvoices[1].handle, -1);
  EXPECT_EQ(rec.count("SNDfinished"), 0u);
  EXPECT_EQ(rec.count("SNDstop"), 0u);
}

TEST_F(GsndVoices, StopsSkipSoundsThatHaveEnded) {
  start();
  putbank(2, 4, 100000);
  putbank(3, 4, 100000);
  ASSERT_EQ(GSNDplay(2, 0), 0);
  ASSERT_EQ(GSNDplay(2, 1), 1);
  ASSERT_EQ(GSNDplay(3, 0), 2);
  ASSERT_EQ(GSNDplay(2, 0), 3);
  // Stopped behind the layer's back: voice 3 still holds its handle, as it would after a sound ran
  // out.
  SNDstop(gsndvoices[3].handle);  // ended by itself
  rec.clear();
  EXPECT_EQ(GSNDstop(2, 0), 0);
  // Voices 0 and 3 both play sound 0 of slot 2, so both are asked about, but only voice 0 still
  // sounds and needs a stop. Both are freed.
  EXPECT_EQ(rec.count("SNDfinished"), 2u);
  EXPECT_EQ(rec.count("SNDstop"), 1u);
  EXPECT_EQ(gsndvoices[0].handle, -1);
  EXPECT_EQ(gsndvoices[3].handle, -1);
  EXPECT_NE(gsndvoices[1].handle, -1);
  EXPECT_EQ(GSNDstopslot(3), 0);
  EXPECT_EQ(gsndvoices[2].handle, -1);
  EXPECT_NE(gsndvoices[1].handle, -1);
  EXPECT_EQ(GSNDstopall(), 0);
  EXPECT_EQ(gsndvoices[1].handle, -1);
}

// The state is -2 when idle, -1 when a request waits for the service, and otherwise the number of
// the voice that plays it. A request made in any state but idle is dropped, not queued.
TEST_F(GsndVoices, TheDeferredEffectWaitsForItsSoundToEnd) {
  start();
  putbank(2, 4, 300);
  EXPECT_EQ(GSNDplaydeferred(5, 0), 0);  // an empty slot arms nothing
  EXPECT_EQ(gsnddefer.state, -2);
  EXPECT_EQ(GSNDplaydeferred(2, 1), 0);
  EXPECT_EQ(gsnddefer.state, -1);
  EXPECT_EQ(GSNDplaydeferred(2, 2), 0);  // the first is kept
  EXPECT_EQ(gsnddefer.sound, 1);
  EXPECT_EQ(rec.count("SNDplay"), 0u);
  service();
  ASSERT_EQ(rec.count("SNDplay"), 1u);
  EXPECT_EQ(rec.calls.back().options.patchnum, 1);
  EXPECT_EQ(gsnddefer.state, 0);
  EXPECT_EQ(GSNDplaydeferred(2, 2), 0);  // still sounding
  service();
  EXPECT_EQ(gsnddefer.state, 0);
  runms(200);  // the sound ends
  service();
  EXPECT_EQ(gsnddefer.state, -2);
  EXPECT_EQ(GSNDplaydeferred(2, 2), 0);
  EXPECT_EQ(gsnddefer.state, -1);
}

TEST_F(GsndVoices, ADeferredStartWithoutAVoiceGoesBackToIdle) {
  start();
  putbank(2, 4, 100000);
  for (int32_t n = 0; n < gsndvoicecount; n++) ASSERT_EQ(GSNDplay(2, 0), n);
  ASSERT_EQ(GSNDplaydeferred(2, 1), 0);
  gsnddeferredstep();
  // With every voice taken the request is given up, not tried again; left at -1 it would block
  // later ones.
  EXPECT_EQ(gsnddefer.state, -2);
  // A later request is taken again.
  GSNDstopall();
  EXPECT_EQ(GSNDplaydeferred(2, 3), 0);
  gsnddeferredstep();
  EXPECT_EQ(gsnddefer.state, 0);
}

}  // namespace
