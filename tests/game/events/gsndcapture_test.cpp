// What the layer sounds like: a front-end click, a followed sound crossing
// the rink and a voice played under a duck, mixed on the headless back end
// and held against one hash of the capture (a WAV of it is written when it
// differs); and the demo installation's banks are heard, not silent.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bankwriter.h"
#include "bytes.h"
#include "cpu.h"
#include "demotree.h"
#include "events/gsnd.h"
#include "golden.h"
#include "gsndfixture.h"
#include "plat/audio.h"
#include "sndlib.h"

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

// The capture as a 16-bit stereo WAV (the headless device's format here).
void writewav(const std::string &path, const std::vector<uint8_t> &data, int32_t rate) {
  std::vector<uint8_t> out;
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (8 * i))); };
  auto put16 = [&](uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  put32(uint32_t(36 + data.size()));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(16);
  put16(1);
  put16(2);
  put32(uint32_t(rate));
  put32(uint32_t(rate * 4));
  put16(4);
  put16(16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (FILE *f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
  }
}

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

TEST_F(GsndCapture, TheDemoBanksAreHeard) {
  const demotree demo = builddemotree(1);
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
