// A two-second scene through the whole library on both mixer paths: a
// looped 16-bit sample, a one-shot 8-bit sample, ADPCM, compression 9, an
// envelope with vibrato and tremolo, and a two-timbre patch, started and
// stopped on the hand-driven clock.  The headless capture's hash is held
// against a golden file per path and output format (RINK_UPDATE_GOLDEN=1
// writes them).
#include <cmath>

#include "c9writer.h"
#include "cpu.h"
#include "golden.h"
#include "sndfixture.h"
#include "xaencode.h"

namespace {

std::vector<int16_t> tone(int frames, double cycle, double amplitude) {
  std::vector<int16_t> v;
  for (int i = 0; i < frames; i++) v.push_back(int16_t(amplitude * std::sin(i * 6.283185307179586 / cycle)));
  return v;
}

std::vector<uint8_t> bytes16(const std::vector<int16_t> &v) {
  std::vector<uint8_t> b;
  for (int16_t s : v) {
    b.push_back(uint8_t(s & 0xFF));
    b.push_back(uint8_t((s >> 8) & 0xFF));
  }
  return b;
}

bankwriter scenebank() {
  sampledesc looped;
  looped.frames = 2205;
  looped.data = bytes16(tone(2205, 49.0, 9000));
  looped.loopstart = 0;
  looped.loopend = 2204;
  sampledesc eight;
  eight.bits = 8;
  eight.frames = 6000;
  eight.rate = 11025;
  for (int i = 0; i < 6000; i++) eight.data.push_back(uint8_t(int8_t(100 * std::sin(i * 0.05) * (1.0 - i / 6000.0))));
  sampledesc adpcm;
  adpcm.compression = 7;
  adpcm.frames = 28 * 300;
  adpcm.data = xaencode(tone(28 * 300, 37.0, 12000), 1);
  sampledesc c9;
  c9.compression = 9;
  c9.frames = 432 * 20;
  c9.rate = 8000;
  c9.data = c9sound(20, {20, 40, 30, 35, 10, 20, 12, 18, 16, 16, 14, 17}, 5, 7, 20);
  sampledesc held;
  held.frames = 4410;
  held.data = bytes16(tone(4410, 63.0, 10000));
  held.loopstart = 0;
  held.loopend = 4409;

  std::vector<patchwriter> p(6);
  p[0].sample(looped);
  p[1].sample(eight);
  p[2].sample(adpcm);
  p[3].sample(c9);
  // An envelope that rises and falls, tremolo and vibrato tables.
  p[4].param(28, 0).envelope({{20, 127}, {40, 60}, {30, 0}});
  p[4].param(30, 8).table(29, {127, 110, 90, 70, 60, 70, 90, 110});
  p[4].param(33, 6).param(34, 80).table(32, {0, 60, 127, 60, 0, 0xC4});
  p[4].sample(held);
  // Two timbres on one key: a low and a high one, panned apart.
  sampledesc low = held, high = held;
  high.data = bytes16(tone(4410, 21.0, 6000));
  p[5].param(12, 20).sample(low).endtimbre().param(12, 110).sample(high);
  bankwriter w;
  for (patchwriter &x : p) w.patches.push_back(x);
  return w;
}

struct scenecase {
  const char *name;
  int32_t mode;
  bool mmx;
  uint8_t silence;
};

class SndScene : public SndTest, public ::testing::WithParamInterface<scenecase> {
 protected:
  void SetUp() override {
    savedmmx = ismmx;
    ismmx = GetParam().mmx ? 1 : 0;
    SndTest::SetUp();
  }
  void TearDown() override {
    SndTest::TearDown();
    ismmx = savedmmx;
  }
  int32_t savedmmx = 0;
};

}  // namespace

TEST_P(SndScene, TwoSecondsMatchTheirGoldenHash) {
  const scenecase &c = GetParam();
  start(c.mode);
  int32_t bank = addbank(scenebank());
  ASSERT_GE(bank, 0);
  runms(20);
  plat::headless::clearaudiocapture();
  auto play = [&](int32_t patch, int32_t key, int32_t volume, int32_t pan) {
    playopts o = opts(bank, patch, key);
    o.volume = int8_t(volume);
    o.pan = int8_t(pan);
    int32_t h = SNDplay(&o);
    EXPECT_GE(h, 0) << patch;
    return h;
  };
  int32_t loop = play(0, 60, 90, 30);
  runms(100);
  play(1, 60, 120, 100);
  runms(200);
  play(2, 64, 100, 64);
  runms(300);
  play(3, 60, 127, 80);
  runms(300);
  play(4, 67, 110, 50);
  runms(300);
  int32_t pair = play(5, 60, 100, 64);
  runms(300);
  SNDstop(loop);
  SNDpitchbend(pair, 90);
  runms(500);
  plat::headless::audiocapture got = plat::headless::getaudiocapture();
  EXPECT_EQ(got.underruns, 0u);
  size_t heard = 0;
  for (uint8_t b : got.data) heard += b != c.silence ? 1 : 0;
  EXPECT_GT(heard, got.data.size() / 2);  // the scene is heard, not silence
  EXPECT_TRUE(matcheshash(c.name, got.hash));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SndScene,
    ::testing::Values(scenecase{"snd-scene-22050-16stereo-float", 0x808, false, 0},
                      scenecase{"snd-scene-22050-16stereo-mmx", 0x808, true, 0},
                      scenecase{"snd-scene-11025-8mono-float", 0x201, false, 0x80},
                      scenecase{"snd-scene-11025-8mono-mmx", 0x201, true, 0x80},
                      scenecase{"snd-scene-32000-8stereo-float", 0x1002, false, 0x80},
                      scenecase{"snd-scene-32000-8stereo-mmx", 0x1002, true, 0x80},
                      scenecase{"snd-scene-44100-16mono-float", 0x2004, false, 0},
                      scenecase{"snd-scene-44100-16mono-mmx", 0x2004, true, 0}),
    [](const auto &info) {
      std::string n = info.param.name + 10;
      for (char &ch : n)
        if (ch == '-') ch = '_';
      return n;
    });
