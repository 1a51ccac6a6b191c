// The match sound on the demo installation, heard: the match audio start on
// the headless back end brings the crowd up from the first moment, and an
// event the commentator speaks reaches the stream as its clip (the demo's
// clip for event 21 is a tone of 880 Hz).  The capture is written as a WAV
// for listening.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/config.h"
#include "demotree.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "events/audiodir.h"
#include "events/gsnd.h"
#include "events/matchaudio.h"
#include "events/organ.h"
#include "events/pbp.h"
#include "events/rinkspeech.h"
#include "events/soundflags.h"
#include "events/speechbank.h"
#include "golden.h"
#include "gsndfixture.h"
#include "plat/audio.h"
#include "sndlib.h"
#include "wavwriter.h"
#include "systask.h"
#include "threads.h"
#include "timer.h"

namespace {

class MatchAudioDemo : public GsndTest {
 protected:
  void SetUp() override {
    GsndTest::SetUp();
    uint32_t bytes = 1;
    freesyspages(allocsyspages(&bytes));
    const demotree demo = builddemotree(1, demovoices::tones);
    for (const demofile &f : demo.files) {
      const size_t slash = f.path.find('/');
      if (slash == std::string::npos) continue;
      tree().file(f.path.substr(0, slash), f.path.substr(slash + 1), f.bytes);
    }
    nosound = 0;
    gdput8(gd_gamekind, gk_exhibition);
    for (int32_t *v : {&config.crowdvolume, &config.soundvolume, &config.musicvolume, &config.pbpvolume,
                       &config.rinkspeechvolume})
      *v = 100;
  }
  void TearDown() override {
    closematchaudio();
    GsndTest::TearDown();
    gdput8(gd_gamekind, 0);
  }
  // Frames of 10 ms: the timers, the system tasks, the rink speech.
  void frames(int32_t n) {
    for (int32_t i = 0; i < n; i++) {
      runms(10);
      systemtask(0);
      rinkspeechservice();
    }
  }
};

// 16-bit stereo frames: the RMS of the left channel over [from, to) and its
// energy at hz (Goertzel), both per sample.
struct measure {
  double rms, tone;
};
measure measured(const std::vector<uint8_t> &data, size_t from, size_t to, int32_t rate, double hz) {
  double sum = 0, s1 = 0, s2 = 0;
  const double k = 2.0 * std::cos(2.0 * M_PI * hz / rate);
  size_t n = 0;
  for (size_t f = from; f < to && 4 * f + 1 < data.size(); f++, n++) {
    const double v = int16_t(uint16_t(data[4 * f] | (data[4 * f + 1] << 8)));
    sum += v * v;
    const double s0 = v + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  if (n == 0) return {0, 0};
  const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
  return {std::sqrt(sum / double(n)), std::sqrt(power) / double(n)};
}

TEST_F(MatchAudioDemo, TheCrowdFromTheStartAndTheCommentatorsClip) {
  plat::headless::clearaudiocapture();
  initmatchaudio();
  ASSERT_EQ(GSNDactive(gsnd_crowd), 1);
  ASSERT_EQ(audioready(), 1);
  ASSERT_NE(rinkspeech.started, 0);
  // The speech channel's start is not built yet: its switch is set here.
  gsnd.category[gsnd_speech] = 1;
  const int32_t rate = sndplat.outputrate.load();
  frames(100);  // a second of crowd
  // Play starts: the stream belongs to the commentary; event 21 is said.
  mstate.playflags[0] &= uint8_t(~pf_stopped);
  pbpmode(1, 0);
  pbpaddtoken(21, 0, nullptr);
  frames(200);
  const plat::headless::audiocapture got = plat::headless::getaudiocapture();
  writewav(testtempfolder() + "/matchaudio-demo.wav", got.data, rate);
  // A copy to keep for listening, when asked for.
  if (const char *keep = std::getenv("RINK_KEEP_WAV")) writewav(keep, got.data, rate);
  const size_t second = size_t(rate);
  ASSERT_GT(got.data.size(), 4 * 3 * second - 4 * second / 2);
  // The crowd from the start (its fade-in and the device's latency take the
  // first 150 ms) and in every 50 ms of the first second after that.
  for (size_t at = second / 5; at < second; at += second / 20)
    EXPECT_GT(measured(got.data, at, at + second / 20, rate, 880).rms, 20.0) << at;
  // The clip's tone stands out after the event, not before.
  const measure before = measured(got.data, second / 2, second, rate, 880);
  double best = 0;
  for (size_t at = second; at + second / 4 < got.data.size() / 4; at += second / 8)
    best = std::max(best, measured(got.data, at, at + second / 4, rate, 880).tone);
  EXPECT_GT(best, 10.0 * std::max(before.tone, 1.0)) << "before " << before.tone << " best " << best;
}

TEST_F(MatchAudioDemo, TheGoalHornPlaysFromTheDittyArchive) {
  initmatchaudio();
  ASSERT_NE(organ.index, nullptr);
  mstate.playflags[0] |= pf_stopped;
  const int32_t rate = sndplat.outputrate.load();
  frames(20);
  plat::headless::clearaudiocapture();
  // The horn is the archive's seventh tune, a tone of 1,980 Hz.
  EXPECT_EQ(organplaycue(1), 1);
  EXPECT_EQ(audiodir.mode, am_tune);
  frames(150);
  const plat::headless::audiocapture got = plat::headless::getaudiocapture();
  if (const char *keep = std::getenv("RINK_KEEP_HORN")) writewav(keep, got.data, rate);
  double best = 0;
  for (size_t at = 0; at + size_t(rate) / 4 < got.data.size() / 4; at += size_t(rate) / 8)
    best = std::max(best, measured(got.data, at, at + size_t(rate) / 4, rate, 1980).tone);
  EXPECT_GT(best, 500.0);
}

}  // namespace
