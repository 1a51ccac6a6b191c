// Platform voices: the pan laws, pitch steps, hardware voices and their
// fall-back to the mixer.
#include "sndfixture.h"

using SndVoice = SndTest;

// Each expected row keeps the near side at the full volume and lets the far side fall: pan 96
// leaves 100 x 31 / 64 = 48 on the left, pan 32 leaves 100 x 32 / 64 = 50 on the right. Only pan
// 64 gives both sides everything.
TEST(SndPanLaws, StereoAzimuthAndPitch) {
  struct row {
    int32_t pan, left, right;
  };
  for (const row &r : {row{0, 100, 0}, row{127, 0, 100}, row{96, 48, 100}, row{64, 100, 100}, row{32, 100, 50}}) {
    // Neither output can legitimately be -1 here, so a law that left one of them unwritten would
    // fail the row.
    int32_t l = -1, rr = -1;
    iSNDstereopan(100, r.pan, &l, &rr);
    EXPECT_EQ(l, r.left) << r.pan;
    EXPECT_EQ(rr, r.right) << r.pan;
  }
  int32_t l = -1, r = -1;
  // Azimuths divide the full circle into 0x10000 steps, so 0x4000 is a quarter turn to the right
  // and 0xC000 the same to the left. Fully to one side the near output is 127, above the 100 asked
  // for.
  iSNDazimuthpan(100, 0x4000, &l, &r);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(r, 127);
  iSNDazimuthpan(100, 0xC000, &l, &r);
  EXPECT_EQ(l, 127);
  EXPECT_EQ(r, 0);
  iSNDazimuthpan(100, 0, &l, &r);
  EXPECT_EQ(l, 100);
  EXPECT_EQ(r, 100);
  int32_t bl = -1, br = -1;
  iSNDazimuthpan(100, 0x8000, &bl, &br);  // behind sounds as ahead
  EXPECT_EQ(bl, 100);
  EXPECT_EQ(br, 100);

  // Pitches are in cents, 1,200 to the octave, and the factor doubles or halves with each octave.
  EXPECT_DOUBLE_EQ(iSNDpitchfactor(1200), 2.0);
  EXPECT_DOUBLE_EQ(iSNDpitchfactor(-1200), 0.5);
  EXPECT_DOUBLE_EQ(iSNDpitchfactor(0), 1.0);
  EXPECT_DOUBLE_EQ(iSNDpitchfactor(20000), iSNDpitchfactor(8191));  // held in +-8,191 cents
}

// The sweep runs from straight ahead, over the right, to straight behind in 33 steps. Each result
// is handed back as the previous pair, so the law is judged on how it moves from one angle to the
// next.
TEST(SndPanLaws, ProLogicInvertsOneSideOnceBehindTheListener) {
  int32_t pl = 0, pr = 0;
  int inversions = 0;
  bool previousrear = false;
  for (int32_t a = 0; a <= 0x8000; a += 0x400) {
    int32_t l = 0, r = 0;
    iSNDprologicpan(100, a, pl, pr, &l, &r);
    EXPECT_TRUE((l < 0) == (pl < 0) || (r < 0) == (pr < 0)) << a;  // one side at a time
    // A silent side has no sign to compare, so such an angle counts neither as front nor as rear
    // and leaves previousrear as it was.
    if (l != 0 && r != 0) {
      bool rear = (l < 0) != (r < 0);
      if (rear != previousrear) inversions++;
      // Opposite signs mark a rear sound, and they must appear from a quarter turn on, not before.
      EXPECT_EQ(rear, a >= 0x4000) << a;
      previousrear = rear;
    }
    pl = l;
    pr = r;
  }
  // One change over the whole sweep means the signs do not flicker back once the sound is behind.
  EXPECT_EQ(inversions, 1);
}

TEST_F(SndVoice, StepsFollowThePitchAndTheOutputRate) {
  start();  // 22,050 Hz
  patchwriter p;
  // Parameter 16 is the patch's pitch in cents, here one octave up.
  p.param(16, 1200);
  sampledesc s;
  s.frames = 100;
  p.sample(s);
  bankwriter w;
  w.patches = {p};
  int32_t bank = addbank(w);
  playopts o = opts(bank, 0);
  int32_t h = SNDplay(&o);
  ASSERT_GE(h, 0);
  // The low five bits of a handle are its channel. Steps are 16.16 fixed point, so 0x20000 is 2.0:
  // the octave up, with sample and output at the same rate.
  EXPECT_EQ(mixvoices[h & 31].step, 0x20000u);
  EXPECT_EQ(mixvoices[h & 31].active, 1);
  EXPECT_EQ(sndvoices[h & 31].samplecount, 100);
  // A step above 8.0 plays at 8.0.
  iSNDenteraudio();
  // Internal calls like this one are made with the audio lock held. 4,800 cents are four octaves,
  // a factor of 16 by themselves, which is well over the limit.
  iSNDplatformdetune(h & 31, 4800);
  iSNDleaveaudio();
  EXPECT_EQ(mixvoices[h & 31].step, 0x80000u);
  // Another output rate: the steps follow.
  EXPECT_EQ(SNDreinit(0x8 | 0x2000, -1), 0);
  // 1.0 is half of the 2.0 the patch's own pitch gave at first. Halving the limited 8.0 would have
  // left 4.0, so the step is worked out anew and not scaled from its last value.
  EXPECT_EQ(mixvoices[h & 31].step, 0x10000u);
}

// A patch's root key is a word of the file: one far from any key holds the
// pitch at its limit instead of overflowing the cents.
TEST_F(SndVoice, AFarRootKeyHoldsThePitchAtItsLimit) {
  start();
  // A root far above the played key asks for a much lower pitch, hence the opposite signs. At 100
  // cents a key, 0x10000000 keys come to about 26.8 thousand million cents, far beyond 32 bits.
  for (auto [root, pitch] : {std::pair{0x10000000, -8191}, std::pair{-0x10000000, 8191}}) {
    patchwriter p;
    p.param(7, root);
    sampledesc s;
    s.frames = 100;
    p.sample(s);
    bankwriter w;
    w.patches = {p};
    int32_t bank = addbank(w);
    playopts o = opts(bank, 0);
    int32_t h = SNDplay(&o);
    ASSERT_GE(h, 0) << root;
    EXPECT_EQ(sndchans[h & 31].basepitch, pitch) << root;
    SNDstop(h);
    SNDbankremove(bank);
  }
}

TEST_F(SndVoice, HardwareVoicesAndAFailedPlayMixedInTheSameDirection) {
  start();
  // This has to be set before the bank is added, because the buffer is asked for at that point and
  // a patch without one is mixed.
  plat::sounddriver().give3dbuffers.store(true);
  sampledesc s;
  // 2,205 frames last 100 ms at 22,050 Hz, which the one-shot check further down relies on.
  s.frames = 2205;
  s.method = 2;
  s.hwfield = true;
  patchwriter p;
  p.sample(s);
  bankwriter w;
  w.patches = {p};
  int32_t bank = addbank(w);
  ASSERT_GE(bank, 0);

  // The driver plays it: everything goes to the driver.
  plat::sounddriver().play3dresult.store(0);
  playopts o = opts(bank, 0);
  o.volume = 100;
  o.pan = 96;
  int32_t h = SNDplay(&o);
  ASSERT_GE(h, 0);
  int32_t ch = h & 31;
  // The patch asks for method 2; a voice the driver has accepted is marked 3.
  EXPECT_EQ(sndvoices[ch].method, 3);
  // The pan reaches the driver as a direction: (96 - 64) x 256 = 8,192, an eighth of a turn to the
  // right.
  EXPECT_EQ(plat::sounddrivercalls().back(), "play3d 1 " + std::to_string(ch) + " 0 22050 100 8192 0 = 0");
  SNDpan(h, 32);
  // Pan 32 gives (32 - 64) x 256 = -8,192, which wraps to 0x10000 - 8,192 because directions are
  // unsigned 16-bit angles.
  EXPECT_EQ(plat::sounddrivercalls().back(), "pos3d " + std::to_string(ch) + " " + std::to_string(0x10000 - 8192) + " 0");
  SNDpitchbend(h, 64);
  SNDvol(h, 50);
  EXPECT_EQ(plat::sounddrivercalls().back(), "vol " + std::to_string(ch) + " 50");
  EXPECT_EQ(SNDstop(h), 0);
  EXPECT_EQ(SNDfinished(h), 1);  // the driver freed it before its stop returned
  EXPECT_EQ(plat::sounddrivercalls().back(), "stopbuf " + std::to_string(ch));

  // A one-shot hardware voice ends when its sample has played.
  h = SNDplay(&o);
  ASSERT_GE(h, 0);
  // 150 ms leaves a margin over the sample's 100 ms.
  runms(150);
  EXPECT_EQ(SNDfinished(h), 1);

  // The driver refuses: the mixer plays it at that volume and direction.
  plat::sounddriver().play3dresult.store(-1);
  // The options still hold pan 96, which would give 48 and 100. With is3d set the azimuth decides
  // instead, and the mixer shows the 0 and 127 of the azimuth law.
  o.is3d = 1;
  o.azimuth = 0x4000;
  h = SNDplay(&o);
  ASSERT_GE(h, 0);
  ch = h & 31;
  EXPECT_EQ(sndvoices[ch].method, 0);
  EXPECT_EQ(mixvoices[ch].active, 1);
  EXPECT_EQ(mixvoices[ch].currentleft, 0);
  EXPECT_EQ(mixvoices[ch].currentright, 127);
  EXPECT_EQ(SNDstop(h), 0);
  EXPECT_EQ(SNDfinished(h), 1);
}

TEST_F(SndVoice, FormatsAndMethodsOutsideTheTablesAreReported) {
  start();
  struct row {
    sampledesc s;
    const char *message;
  };
  // Each of the three descriptions breaks one rule: two channels with method 1, a method beyond
  // the known ones, and a sample width of 12 bits.
  sampledesc stereoprologic;
  stereoprologic.channels = 2;
  stereoprologic.frames = 10;
  stereoprologic.method = 1;
  sampledesc badmethod;
  badmethod.frames = 10;
  badmethod.method = 7;
  sampledesc badbits;
  badbits.bits = 12;
  badbits.frames = 10;
  badbits.data.assign(20, 0);
  for (const row &r : {row{stereoprologic, "iSNDplatformplay - DOLBY PRO-LOGIC SOUNDS MUST BE MONO.\n"},
                       row{badmethod, "iSNDplatformplay - UNSUPPORTED 3D PLAYBACK METHOD.\n"},
                       row{badbits, "iSNDplatformplay - UNSUPPORTED SAMPLE FORMAT.\n"}}) {
    clearreports();
    patchwriter p;
    p.sample(r.s);
    bankwriter w;
    w.patches = {p};
    int32_t bank = addbank(w);
    // The bank must load even with such a sample, since it is the play that finds the fault and
    // reports it.
    ASSERT_GE(bank, 0);
    playopts o = opts(bank, 0);
    SNDplay(&o);
    EXPECT_TRUE(reported(r.message)) << r.message;
    SNDbankremove(bank);
  }
}

TEST_F(SndVoice, ProLogicVoicesKeepTheirSignedPair) {
  start();
  sampledesc s;
  s.frames = 10;
  s.method = 1;
  patchwriter p;
  p.sample(s);
  bankwriter w;
  w.patches = {p};
  int32_t bank = addbank(w);
  playopts o = opts(bank, 0);
  o.is3d = 1;
  o.volume = 100;
  int32_t h = SNDplay(&o);
  ASSERT_GE(h, 0);
  int32_t ch = h & 31;
  iSNDenteraudio();
  // Straight behind is where the two sides must differ in sign.
  iSNDplatform3dpos(ch, 0x8000, 0);
  iSNDleaveaudio();
  // Comparing the two tests for inequality demands exactly one negative side, whichever it is.
  EXPECT_NE(sndvoices[ch].surroundleft < 0, sndvoices[ch].surroundright < 0);
  // The mixer must receive the signs as well as the sizes, because the surround effect lies in the
  // opposite phase of the two sides.
  EXPECT_EQ(mixvoices[ch].targetleft, sndvoices[ch].surroundleft);
  EXPECT_EQ(mixvoices[ch].targetright, sndvoices[ch].surroundright);
}

TEST_F(SndVoice, PacketVoicesByTheirFormatWord) {
  start();
  struct row {
    uint16_t word;
    int32_t result;
    int32_t bits, channels, compression;
    const char *message;
  };
  // The low two bits of the word count the channels and the bits above choose the representation:
  // 12 | 2 is two channels with compression 7. Three channels pass the representation check and
  // fail the format check, hence a different result from 4 | 1.
  const row rows[] = {
      {1, 0, 16, 1, 0, ""},
      {2, 0, 16, 2, 0, ""},
      {8 | 1, 0, 8, 1, 0, ""},
      {12 | 2, 0, 16, 2, 7, ""},
      {16 | 1, 0, 16, 1, 9, ""},
      {4 | 1, -15, 0, 0, 0, "iSNDplatformpacketplay - UNSUPPORTED SAMPLE REPRESENTATION.\n"},
      {3, -7, 16, 3, 0, "iSNDplatformpacketplay - UNSUPPORTED SAMPLE FORMAT.\n"},
  };
  for (const row &r : rows) {
    clearreports();
    // A fresh voice keeps the fields set by one row from satisfying the checks of the next.
    sndvoices[4] = platformvoice{};
    // The format is a pair of words, the sample rate followed by the format word.
    const uint16_t format[2] = {11025, r.word};
    iSNDenteraudio();
    EXPECT_EQ(iSNDplatformpacketplay(4, 32, 100, 1200, 0, 10, format), r.result) << r.word;
    iSNDleaveaudio();
    if (r.message[0] != 0) {
      EXPECT_EQ(messages(), std::vector<std::string>{r.message}) << r.word;
      continue;
    }
    EXPECT_TRUE(messages().empty()) << r.word;
    EXPECT_EQ(sndvoices[4].bits, r.bits);
    EXPECT_EQ(sndvoices[4].channels, r.channels);
    EXPECT_EQ(sndvoices[4].compression, r.compression);
    EXPECT_EQ(sndvoices[4].panmode, 1);
    EXPECT_EQ(sndvoices[4].method, 0);
    EXPECT_EQ(sndvoices[4].samplerate, 11025);
    EXPECT_EQ(mixvoices[4].step, 0x10000u);  // 11,025 Hz up an octave at 22,050
    // Pan 32 at volume 100 gives the same 100 and 50 as in the pan table.
    EXPECT_EQ(mixvoices[4].currentleft, 100);
    EXPECT_EQ(mixvoices[4].currentright, 50);
    // The voice was started below SNDplay and has no handle to stop, so it is switched off by hand
    // before the next row uses it.
    mixvoices[4].active = 0;
  }
}
