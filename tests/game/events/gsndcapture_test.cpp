// What the layer sounds like: a front-end click, a followed sound crossing
// the rink and a voice played under a duck, mixed on the headless back end
// and held against one hash of the capture (a WAV of it is written when it
// differs); and the demo installation's banks are heard, not silent.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "asfwriter.h"
#include "bankwriter.h"
#include "bytes.h"
#include "cdstream.h"
#include "cpu.h"
#include "data/config.h"
#include "data/crand.h"
#include "data/gamefile.h"
#include "demotree.h"
#include "events/crowdcue.h"
#include "events/gsnd.h"
#include "events/gsndspeech.h"
#include "events/gsndstream.h"
#include "events/gsndcrowd.h"
#include "fileio.h"
#include "locatbig.h"
#include "mem.h"
#include "speechwriter.h"
#include "systask.h"
#include "golden.h"
#include "gsndfixture.h"
#include "plat/audio.h"
#include "sndlib.h"
#include "wavwriter.h"

namespace {

class GsndCapture : public GsndTest {
 protected:
  void SetUp() override {
    keptmmx = ismmx;
    ismmx = 0;
    GsndTest::SetUp();
  }
  void TearDown() override {
    GsndTest::TearDown();
    ismmx = keptmmx;
  }
  int32_t keptmmx = 0;
};

// The peak of a 16-bit capture.
int32_t peak(const std::vector<uint8_t> &data) {
  int32_t top = 0;
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    const int32_t v = int16_t(uint16_t(data[i] | (data[i + 1] << 8)));
    top = std::max(top, v < 0 ? -v : v);
  }
  return top;
}

TEST_F(GsndCapture, AClickACrossingAndADuckedVoiceSoundAsBefore) {
  gsndcameraview = {{0, 1500, -6000}, 0, 1.0f, {0, 0, 0}, {0, 0, 0}};
  start();
  ASSERT_EQ(sndplat.currentmode.load() & (sndmode_16stereo), sndmode_16stereo);
  putbank(0, 2, 3000);
  putbank(2, 2, 30000);
  putbank(18, 2, 8000);
  runms(20);
  plat::headless::clearaudiocapture();
  EXPECT_EQ(GSNDplay(0, 1), 0);
  int32_t position[3] = {-3000, 0, 2000};
  const int32_t velocity[3] = {50 << 16, 0, 0};
  ASSERT_GT(GSNDplayobject(2, 0, {position, velocity}), 0);
  ASSERT_EQ(GSNDduckinit(), 0);
  for (int32_t step = 0; step < 120; step++) {
    runms(10);
    position[0] += 50;
    if (step % 8 == 0) GSNDservice();
    if (step == 40) {
      GSNDduck();
      EXPECT_GE(GSNDplay(18, 1), 0);
    }
  }
  const plat::headless::audiocapture got = plat::headless::getaudiocapture();
  EXPECT_EQ(got.underruns, 0u);
  EXPECT_GT(peak(got.data), 1000);
  const testing::AssertionResult same = matcheshash("gsnd-capture", got.hash);
  if (!same) writewav(testtempfolder() + "/gsnd-capture.wav", got.data, sndplat.outputrate.load());
  EXPECT_TRUE(same);
}

// The streamer's reader without its thread, so that the capture does not
// hang on when the reader got round to a file.
cdstream *manualstream(int32_t buffersize, int32_t readsize, uint32_t memoryflags) {
  return initstreammanual(buffersize, readsize, memoryflags);
}

// A tune of n data chunks of a tone of our own, 22,050 Hz mono.
std::vector<uint8_t> tune(int32_t chunks, int32_t period) {
  asfformat f;
  f.frames = 1470 * chunks;
  asfwriter w;
  w.header(f).count(chunks);
  for (int32_t c = 0; c < chunks; c++) {
    std::vector<uint8_t> samples;
    for (int32_t n = 0; n < 1470; n++) {
      const int32_t at = (c * 1470 + n) % period;
      const auto v = int16_t((at < period / 2 ? at : period - at) * 8000 / period - 2000);
      samples.push_back(uint8_t(uint16_t(v) & 0xFF));
      samples.push_back(uint8_t(uint16_t(v) >> 8));
    }
    w.data(1470, samples);
  }
  w.end();
  return w.bytes;
}

TEST_F(GsndCapture, TenSecondsOfAMatchsSoundSoundAsBefore) {
  // The program's file system takes its pages before any streamer.
  uint32_t bytes = 1;
  freesyspages(allocsyspages(&bytes));
  setcrand(69);
  const configrecord keptconfig = config;
  config.rinkspeechvolume = 35;
  config.musicvolume = 50;
  gsndcameraview = {{0, 1500, -6000}, 0, 1.0f, {0, 0, 0}, {0, 0, 0}};
  for (int n = 1; n <= 2; n++)
    tree().file(datafolders[df_feaudio].name, "MENU" + std::to_string(n) + ".ASF", tune(45, 90 + 60 * n));
  // The demo's first arena crowd, murmurs of our own.
  const demotree demo = builddemotree(1, demovoices::tones);
  auto demofilebytes = [&](const std::string &path) {
    for (const demofile &f : demo.files)
      if (f.path == path) return f.bytes;
    return std::vector<uint8_t>{};
  };
  bankfile("HCROWD1.BIG", demofilebytes("REQUIRED/HCROWD1.BIG"));
  gsndlib.initstream = manualstream;
  start();
  ASSERT_EQ(GSNDcrowdinit(50, 200, 0, 1), 0);
  ASSERT_EQ(GSNDspeechinit(), 0);
  ASSERT_EQ(GSNDstreamopen(), 0);
  // The demo's crowd cheers and its first chant bank.
  const std::vector<uint8_t> cheers = demofilebytes("REQUIRED/XCAUXIA1.BNK");
  ASSERT_FALSE(cheers.empty());
  std::vector<uint8_t> chant;
  const std::vector<uint8_t> chants = demofilebytes("REQUIRED/CHANTS.VIV");
  const bigview view = wholebig(chants.data(), int32_t(chants.size()));
  int32_t offset = 0, size = 0;
  ASSERT_NE(findbigentry(view, "bank0.bnk", 0, &offset, &size), nullptr);
  chant.assign(chants.begin() + offset, chants.begin() + offset + size);
  for (const auto &[slot, image] : {std::pair{14, cheers}, std::pair{27, chant}}) {
    uint8_t *block = placebank(image);
    int32_t bank = -1;
    ASSERT_GE(SNDbankadd(&bank, block), 0) << slot;
    gsndslots[slot] = {block, bank};
  }
  runms(20);
  plat::headless::clearaudiocapture();
  // A tune with a second queued behind it.
  ASSERT_EQ(GSNDstreamplay(25, 0), 0);
  ASSERT_EQ(GSNDstreamqueue(26, 0), 0);
  std::vector<void *> sentence;
  // Phrases of 1.2 seconds: each starts a second before the one before it
  // ends, as an announcer's phrases run into one another.
  for (int32_t i = 0; i < 20; i++) sentence.push_back(placebank(phrasefile(26460, 40 + 4 * i)));
  for (int32_t step = 0; step < 1000; step++) {
    if (step == 100) {
      // A home goal: the crowd rises and cheers.
      GSNDcrowdfade(100, 60);
      crowdcue(11);
    }
    if (step == 200) {
      ASSERT_EQ(GSNDsaypatches(sentence.data(), 20), 0);
    }
    if (step == 450) {
      // A chant, as the ambience starts one.
      EXPECT_GE(GSNDplay(GSNDfindbank(27), 0), 0);
      crowdcue(14);
    }
    if (step == 700) GSNDcrowdfade(20, 120);
    // The reader, the clock, then the system tasks as a frame runs them (the
    // sound service, the crowd's fades, the streamer's service).
    if (mainstream() != nullptr) runstreamreader(mainstream());
    runms(10);
    systemtask(0);
  }
  const plat::headless::audiocapture got = plat::headless::getaudiocapture();
  EXPECT_EQ(got.underruns, 0u);
  EXPECT_GT(peak(got.data), 1000);
  EXPECT_EQ(gsndspeech.state, speech_idle);  // the sentence was said
  const testing::AssertionResult same = matcheshash("gsnd-match-capture", got.hash);
  if (!same) writewav(testtempfolder() + "/gsnd-match-capture.wav", got.data, sndplat.outputrate.load());
  EXPECT_TRUE(same);
  GSNDclose();
  config = keptconfig;
}

TEST_F(GsndCapture, TheDemoBanksAreHeard) {
  const demotree demo = builddemotree(1, demovoices::tones);
  auto file = [&](const std::string &path) -> std::vector<uint8_t> {
    for (const demofile &f : demo.files)
      if (f.path == path) return f.bytes;
    return {};
  };
  start();
  for (const auto &[slot, path] : {std::pair{0, "REQUIRED/PCFRONT.BNK"}, std::pair{2, "REQUIRED/PCFXCORE.BNK"}}) {
    const std::vector<uint8_t> image = file(path);
    ASSERT_FALSE(image.empty()) << path;
    uint8_t *block = placebank(image);
    int32_t bank = -1;
    ASSERT_GE(SNDbankadd(&bank, block), 0) << path;
    gsndslots[slot] = {block, bank};
  }
  EXPECT_FALSE(file("REQUIRED/CHANTS.VIV").empty());
  runms(20);
  plat::headless::clearaudiocapture();
  EXPECT_EQ(GSNDplay(0, 4), 0);
  runms(150);
  const int32_t click = peak(plat::headless::getaudiocapture().data);
  plat::headless::clearaudiocapture();
  EXPECT_GT(playsfxat(8, 0.0f, 200.0f), 0);
  runms(150);
  const int32_t effect = peak(plat::headless::getaudiocapture().data);
  EXPECT_GT(click, 1000);
  EXPECT_GT(effect, 1000);
}

}  // namespace
