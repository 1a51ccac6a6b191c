// The speech player: the phrase ring, phrases following by their overlaps,
// the sentence's fades and the not-running reports.
#include "sndfixture.h"

namespace {
struct SndSpeech : SndTest {
  void TearDown() override {
    SndTest::TearDown();
    iSNDresetspeech();
  }
  // One server tick of platform time (the driver serves and mixes).
  void tick(int n = 1) { runms(10 * uint32_t(n)); }
};
}  // namespace

TEST_F(SndSpeech, RingHoldsNineteen) {
  start();
  clearreports();
  EXPECT_EQ(SNDphrasesqueued(), 0);
  EXPECT_TRUE(reported("SNDphrasesqueued - SPEECH NOT INITIALIZED.\n"));
  EXPECT_EQ(SNDspeechinit(100), 0);
  for (int32_t i = 0; i < 19; i++) EXPECT_EQ(SNDphraseadd(0, 0, 0), i);
  EXPECT_EQ(SNDphraseadd(0, 0, 0), snderr_queuefull);
  EXPECT_EQ(SNDphrasesqueued(), 19);
  EXPECT_EQ(SNDphrasestatus(3), 8);
  EXPECT_EQ(SNDphrasestatus(20), snderr_invalid);
  EXPECT_EQ(SNDphrasestatus(-1), snderr_invalid);
  EXPECT_EQ(SNDsentencestatus(), 2);
  EXPECT_EQ(SNDsentencestop(), 0);
  EXPECT_EQ(SNDphrasesqueued(), 0);
  EXPECT_EQ(SNDspeechrestore(), 0);
  EXPECT_EQ(SNDspeechrestore(), snderr_notsetup);
  clearreports();
  SNDphraseadd(0, 0, -1);
  EXPECT_TRUE(reported("SNDphraseadd - SPEECH NOT INITIALIZED.\n"));
  EXPECT_TRUE(reported("SNDphraseadd - OVERLAP OF -1 OUT OF RANGE.\n"));
}

TEST_F(SndSpeech, PhrasesFollowByTheirOverlapsAndFadeOut) {
  start();
  bankwriter w;
  w.patches = {simplepatch(22050)};  // a second each
  int32_t bank = addbank(w);
  ASSERT_GE(bank, 0);
  ASSERT_EQ(SNDspeechinit(100), 0);
  int32_t first = SNDphraseadd(bank, 0, 0);
  int32_t second = SNDphraseadd(bank, 0, 30);
  int32_t third = SNDphraseadd(bank, 7, 0);  // no such patch: its play fails
  EXPECT_EQ(SNDsentencestart(), 0);
  EXPECT_EQ(SNDsentencestatus(), 3);
  int32_t started[2] = {-1, -1};
  for (int32_t t = 0; t < 400 && (started[0] < 0 || started[1] < 0); t++) {
    tick();
    if (started[0] < 0 && SNDphrasestatus(first) == 3) started[0] = t;
    if (started[1] < 0 && SNDphrasestatus(second) == 3) started[1] = t;
  }
  ASSERT_GE(started[0], 0);
  ASSERT_GE(started[1], 0);
  EXPECT_LE(started[0], 2);
  EXPECT_NEAR(started[1] - started[0], 70, 6);  // when the first has 30 hundredths left
  EXPECT_EQ(SNDphrasestatus(first), 3);         // both play at once for a while

  // The failed phrase reports -1 and the sentence goes on to its end.
  for (int32_t t = 0; t < 200 && SNDsentencestatus() == 3; t++) tick();
  EXPECT_EQ(SNDphrasestatus(third), -1);
  EXPECT_EQ(SNDphrasestatus(first), 7);
  EXPECT_EQ(SNDsentencestatus(), 2);

  // A fade to -1 over 50 ticks stops the sentence and empties the ring.
  SNDphraseadd(bank, 0, 0);
  SNDphraseadd(bank, 0, 0);
  SNDsentencestart();
  tick(3);
  EXPECT_EQ(SNDphrasesqueued(), 1);
  EXPECT_EQ(SNDspeechautovol(-1, 50), 0);
  tick(45);
  EXPECT_EQ(SNDsentencestatus(), 3);
  tick(10);
  EXPECT_EQ(SNDsentencestatus(), 2);
  EXPECT_EQ(SNDphrasesqueued(), 0);
  for (int32_t i = 0; i < sndchannels; i++) EXPECT_NE(sndchans[size_t(i)].state, chan_playing) << i;
}
