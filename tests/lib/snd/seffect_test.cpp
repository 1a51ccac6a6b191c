// The effects bus: its set-up before and after the library starts, the
// accepted types and the reports, the master level and each sound's level.
#include <functional>

#include "sndfixture.h"

namespace {

// The patch loops so that its voice is still there when a test changes levels and reads the
// mixer's send again; a one-shot of this length would be over in about 91 ms at 22,050 Hz.
class SndEffects : public SndTest {
 protected:
  // A bank of one looping patch whose effects send is send.
  int32_t sendbank(int32_t send) {
    patchwriter p;
    // Parameter 19 is the patch's own share of the send, the first of the three factors.
    p.param(19, send);
    sampledesc s;
    s.frames = 2000;
    s.loopstart = 0;
    s.loopend = 1999;
    p.sample(s);
    bankwriter w;
    w.patches = {p};
    return addbank(w);
  }
  int32_t play(int32_t bank, int32_t fxlevel) {
    playopts o = opts(bank, 0);
    o.fxlevel0 = static_cast<int8_t>(fxlevel);
    return SNDplay(&o);
  }
  bool hooked() {
    // An installed bus runs after a voice sends: a mix pass shows it.
    return sndplat.effectshook == iSNDwinsetfx;
  }
};

}  // namespace

TEST_F(SndEffects, TypeZeroStoresTheParametersAndZeroesTheMasterLevel) {
  start();
  // Type 0 overrides the master level of 100 passed with it, and a parameter of -1 is stored as
  // 127.
  EXPECT_EQ(SNDfxinitbus(0, 100, 0, -1, -1), 0);
  EXPECT_EQ(sndfxbus.type, 0);
  EXPECT_EQ(sndfxbus.param1, 127);
  EXPECT_EQ(sndfxbus.param2, 127);
  EXPECT_EQ(sndfxbus.masterlevel, 0);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(SNDfxinitbus(0, 64, 30, 10, 20), 0);
  EXPECT_EQ(sndfxbus.type, 30);
  EXPECT_EQ(sndfxbus.param1, 10);
  EXPECT_EQ(sndfxbus.param2, 20);
  EXPECT_EQ(sndfxbus.masterlevel, 64);
}

TEST_F(SndEffects, EveryMappedTypeInstallsTheReverbAtTheOutputRate) {
  start();
  uint16_t rate = sndplat.outputrate.load();
  for (int32_t type : {5, 10, 20, 30, 40, 50, 100, 110, 120}) {
    // Without the reset the hook of the previous type would still be in place, and the check below
    // would pass for a type that installs nothing.
    iSNDresetfx();
    EXPECT_EQ(SNDfxinitbus(0, 64, type, -1, -1), 0) << type;
    EXPECT_TRUE(hooked());
    // The first stage is about a tenth of a second at either rate: 2,207 / 22,050 and 4,421 /
    // 44,100. The 0 for other rates makes the check fail instead of passing unexamined.
    EXPECT_EQ(sndreverbstate.stages[0].length, rate == 22050 ? 2207 : (rate == 44100 ? 4421 : 0)) << type;
  }
  EXPECT_TRUE(messages().empty());
  SNDfxinitbus(0, 64, 7, -1, -1);
  EXPECT_TRUE(reported("SNDfxinitbus - FX TYPE 7 IS NOT MAPPED.\n"));
}

TEST_F(SndEffects, BadBusesParametersAndLevelsAreReported) {
  start();
  struct row {
    std::function<void()> call;
    const char *text;
  };
  const row rows[] = {
      {[] { SNDfxinitbus(1, 64, 30, -1, -1); }, "SNDfxinitbus - 1 IS AN INVALID FX BUS.\n"},
      {[] { SNDfxinitbus(0, 64, 30, 128, -1); }, "SNDfxinitbus - INVALID PARAM1 128.\n"},
      {[] { SNDfxinitbus(0, 64, 30, -1, -2); }, "SNDfxinitbus - INVALID PARAM2 -2.\n"},
      {[] { SNDfxmasterlevel(2, 64); }, "SNDfxmaster - 2 IS AN INVALID FX BUS.\n"},
      {[] { SNDfxmasterlevel(0, 200); }, "SNDfxmaster - 200 IS AN INVALID LEVEL.\n"},
      {[] { SNDfxlevel(0, 3, 64); }, "SNDfxlevel - BUS OF 3 OUT OF RANGE.\n"},
      {[] { SNDfxlevel(0, 0, -1); }, "SNDfxlevel - LEVEL OF -1 OUT OF RANGE.\n"},
  };
  // The row with level 200 is the last to touch the master level, so the 127 read after the loop
  // is what became of that 200.
  for (const row &r : rows) {
    clearreports();
    r.call();
    EXPECT_TRUE(reported(r.text)) << r.text;
  }
  // A level out of range that the report lets through is held in range.
  EXPECT_EQ(sndfxbus.masterlevel, 127);
}

TEST_F(SndEffects, ASoundsSendIsPatchSendTimesLevelTimesMasterLevel) {
  // Before the start even valid arguments are refused.
  EXPECT_EQ(SNDfxlevel(0, 0, 64), snderr_notinit);
  start();
  int32_t bank = sendbank(127);
  ASSERT_GE(bank, 0);
  SNDfxinitbus(0, 64, 30, -1, -1);
  int32_t h = play(bank, 0);
  ASSERT_GE(h, 0);
  int32_t channel = h & 31;
  EXPECT_EQ(mixvoices[size_t(channel)].sendlevel, 0);
  EXPECT_EQ(SNDfxlevel(h, 0, 127), 0);
  EXPECT_EQ(sndchans[size_t(channel)].fxlevel, 127);
  // The product of the three levels is divided by 127 x 127 = 16,129, so two full levels leave the
  // third as it is: 127 x 127 x 64 / 16,129 = 64.
  EXPECT_EQ(mixvoices[size_t(channel)].sendlevel, 64);
  EXPECT_EQ(SNDfxlevel(h, 0, 64), 0);
  // 520,192 / 16,129 is 32 in whole numbers; the fraction is dropped after a single division.
  EXPECT_EQ(mixvoices[size_t(channel)].sendlevel, 127 * 64 * 64 / 16129);
  // Adding a multiple of 32 keeps the channel bits and changes only the part above them, so the
  // handle names the right channel but not the sound now on it.
  EXPECT_EQ(SNDfxlevel(h + 32 * 5, 0, 64), snderr_invalid) << "a stale handle";
}

TEST_F(SndEffects, MasterLevelZeroSilencesEverySendAndKeepsTheLevels) {
  start();
  int32_t bank = sendbank(100);
  SNDfxinitbus(0, 127, 30, -1, -1);
  int32_t a = play(bank, 127), b = play(bank, 50);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(mixvoices[size_t(a & 31)].sendlevel, 100);
  // 100 x 50 x 127 / 16,129 gives 39, so the two voices differ and each must get its own send
  // back.
  EXPECT_EQ(mixvoices[size_t(b & 31)].sendlevel, 100 * 50 * 127 / 16129);
  EXPECT_EQ(SNDfxmasterlevel(0, 0), 0);
  EXPECT_EQ(mixvoices[size_t(a & 31)].sendlevel, 0);
  EXPECT_EQ(mixvoices[size_t(b & 31)].sendlevel, 0);
  // Each sound's level survives the silence, which lets the later rise of the master level restore
  // the sends without a new SNDfxlevel call.
  EXPECT_EQ(sndchans[size_t(a & 31)].fxlevel, 127);
  EXPECT_EQ(sndchans[size_t(b & 31)].fxlevel, 50);
  SNDfxmasterlevel(0, 127);
  EXPECT_EQ(mixvoices[size_t(a & 31)].sendlevel, 100);
  EXPECT_EQ(mixvoices[size_t(b & 31)].sendlevel, 100 * 50 * 127 / 16129);
  // Type 0 later leaves the reverb installed and silences the sends.
  SNDfxinitbus(0, 127, 0, -1, -1);
  EXPECT_TRUE(hooked());
  EXPECT_EQ(mixvoices[size_t(a & 31)].sendlevel, 0);
}

TEST_F(SndEffects, ABusSetUpBeforeTheLibraryStartsIsInstalledByThePlatformStart) {
  // This is the only set-up in the test; both starts below and the sending voice at the end depend
  // on it being remembered.
  EXPECT_EQ(SNDfxinitbus(0, 64, 30, -1, -1), 0);
  EXPECT_EQ(sndreverbstate.idle, 500u);
  start();
  uint16_t rate = sndplat.outputrate.load();
  iSNDreverbsetup(11025);  // a layout the start must replace
  SNDrestore();
  start();
  EXPECT_EQ(sndplat.outputrate.load(), rate);
  // 1,103 is the first stage's length for 11,025 Hz, so finding it here would mean the old layout
  // had outlived the restart.
  EXPECT_NE(sndreverbstate.stages[0].length, 1103);
  EXPECT_EQ(sndreverbstate.idle, 500u) << "the mixer set-up resets the bus";

  // A sending voice wakes it.
  int32_t bank = sendbank(127);
  int32_t h = play(bank, 127);
  ASSERT_GE(h, 0);
  iSNDenteraudio();
  std::vector<int16_t> out(1024);
  // Mixing directly, with the lock held, runs the bus without waiting for the output to ask for
  // data.
  iSNDmix(out.data(), 256);
  iSNDleaveaudio();
  // An idle count of 500 is a bus at rest; a voice that sends must bring it below that.
  EXPECT_LT(sndreverbstate.idle, 500u);
}
