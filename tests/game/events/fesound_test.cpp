// The front end's sounds: the ready flag, the bank of slot 0 and the range.
#include "events/fesound.h"

#include <gtest/gtest.h>

#include "data/config.h"
#include "events/gsnd.h"
#include "events/soundflags.h"
#include "gsndfixture.h"

namespace {

using FrontSounds = GsndTest;

// Starting the layer with GSNDinit does not raise fesoundready; that is left to FEsoundinit. Until
// then a play answers -1 and makes no library call.
TEST_F(FrontSounds, NothingPlaysBeforeTheBankIsReady) {
  bankfile("PCFRONT.BNK", gsndbank(19).build());
  ASSERT_EQ(GSNDinit(6), 0);
  rec.clear();
  EXPECT_EQ(FEsoundplay(3), -1);
  // A stop that does nothing hands back the number it was given, so 3 here means not stopped,
  // while 0 means stopped.
  EXPECT_EQ(FEsoundstop(3), 3);
  const int32_t kept = nosound;
  nosound = 1;
  // With nosound set the start still answers 0, so only fesoundready tells whether there is sound.
  EXPECT_EQ(FEsoundinit(), 0);
  EXPECT_EQ(fesoundready, 0);
  EXPECT_EQ(FEsoundplay(3), -1);
  FEsoundclose();
  nosound = kept;
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_EQ(GSNDactive(gsnd_effects), 0);
}

TEST_F(FrontSounds, TheBankLoadsAtTheConfiguredLevel) {
  bankfile("PCFRONT.BNK", gsndbank(19).build());
  config.soundvolume = 40;
  ASSERT_EQ(GSNDinit(6), 0);
  ASSERT_EQ(FEsoundinit(), 0);
  EXPECT_EQ(fesoundready, 1);
  EXPECT_NE(gsndslots[0].block, nullptr);
  EXPECT_EQ(gsnd.sfxvol, 40);
  rec.clear();
  // 18 is the last number that plays and 19 the first refused.
  for (int32_t s : {19, -1, 25}) EXPECT_EQ(FEsoundplay(s), -1) << s;
  EXPECT_EQ(FEsoundstop(25), 25);
  EXPECT_EQ(FEsoundstop(-1), -1);
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_EQ(FEsoundplay(18), 0);
  ASSERT_EQ(rec.count("SNDplay"), 1u);
  EXPECT_EQ(rec.calls.back().options.patchnum, 18);
  // The level 40 on the library's scale: 40 * 127 / 100 = 50, rounded down.
  EXPECT_EQ(rec.calls.back().options.volume, 50);
  EXPECT_EQ(rec.calls.back().options.banknum, gsndslots[0].bank);
  EXPECT_EQ(FEsoundstop(18), 0);
  EXPECT_EQ(rec.count("SNDstop"), 1u);
  EXPECT_EQ(GSNDisplaying(0, 18), 0);
  EXPECT_EQ(FEsoundplay(2), 0);
  FEsoundclose();
  EXPECT_EQ(fesoundready, 0);
  EXPECT_EQ(GSNDactive(gsnd_effects), 0);
  EXPECT_EQ(gsndslots[0].block, nullptr);
  EXPECT_EQ(FEsoundplay(2), -1);
}

}  // namespace
