// The remaining play time of a channel: by frames left, sample rate and
// pitch, and refused for hardware voices and sounds of unknown length.
#include "sndfixture.h"

using SndTimeLeft = SndTest;

TEST_F(SndTimeLeft, HundredthsByRateAndPitch) {
  start();  // 22,050 Hz
  struct row {
    int32_t pitch, rate, frames, hundredths;
  };
  for (const row &r : {row{0, 22050, 22050, 100}, row{1200, 22050, 22050, 50}, row{-1200, 22050, 22050, 200},
                       row{0, 11025, 22050, 200}, row{600, 22050, 22050, 66}, row{0, 22050, 100, 0}}) {
    patchwriter p;
    p.param(16, r.pitch);
    sampledesc s;
    s.frames = r.frames;
    s.rate = r.rate;
    p.sample(s);
    bankwriter w;
    w.patches = {p};
    int32_t bank = addbank(w);
    ASSERT_GE(bank, 0);
    playopts o = opts(bank, 0);
    int32_t h = SNDplay(&o);
    ASSERT_GE(h, 0);
    iSNDenteraudio();
    EXPECT_EQ(iSNDplatformtimeleft(h & 31), r.hundredths) << r.pitch << " " << r.rate << " " << r.frames;
    iSNDleaveaudio();
    SNDstop(h);
    runms(30);
  }
}

TEST_F(SndTimeLeft, FallsAsTheSoundPlays) {
  start();
  bankwriter w;
  w.patches = {simplepatch(22050)};
  int32_t bank = addbank(w);
  playopts o = opts(bank, 0);
  int32_t h = SNDplay(&o);
  ASSERT_GE(h, 0);
  runms(500);
  iSNDenteraudio();
  int32_t left = iSNDplatformtimeleft(h & 31);
  iSNDleaveaudio();
  EXPECT_LT(left, 60);
  EXPECT_GT(left, 30);
}

TEST_F(SndTimeLeft, HardwareVoicesAndUnknownLengthsAreRefused) {
  start();
  plat::sounddriver().give3dbuffers.store(true);
  sampledesc hw;
  hw.frames = 22050;
  hw.method = 2;
  hw.hwfield = true;
  patchwriter hp;
  hp.sample(hw);
  bankwriter w;
  w.patches = {hp};
  int32_t bank = addbank(w);
  ASSERT_GE(bank, 0);

  // The driver plays it: -7.  It refuses: the mixer plays it as method 2 and answers.
  plat::sounddriver().play3dresult.store(0);
  playopts o = opts(bank, 0);
  int32_t h = SNDplay(&o);
  ASSERT_GE(h, 0);
  ASSERT_EQ(sndvoices[h & 31].method, 3);
  EXPECT_EQ(iSNDplatformtimeleft(h & 31), snderr_method);
  SNDstop(h);

  // Without a hardware buffer the patch is mixed (method 2) and answers.
  plat::sounddriver().give3dbuffers.store(false);
  int32_t mixed = addbank(w);
  ASSERT_GE(mixed, 0);
  h = SNDplay(&(o = opts(mixed, 0)));
  ASSERT_GE(h, 0);
  ASSERT_EQ(sndvoices[h & 31].method, 2);
  EXPECT_EQ(iSNDplatformtimeleft(h & 31), 100);
  SNDstop(h);

  sndvoices[4].method = 2;
  sndvoices[4].samplecount = 0;
  EXPECT_EQ(iSNDplatformtimeleft(4), snderr_method);  // a streamed sound's length is unknown
  EXPECT_EQ(iSNDplatformtimeleft(-1), snderr_method);
  EXPECT_EQ(iSNDplatformtimeleft(16), snderr_method);
}
