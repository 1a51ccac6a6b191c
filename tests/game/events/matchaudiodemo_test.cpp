// The match sound on the demo installation, heard: the match audio start on
// the headless back end brings the crowd up from the first moment, and an
// event the commentator speaks reaches the stream as its clip (the demo's
// clip for event 21 is a tone of 880 Hz); a stretch of play with its
// effects, cues, organ and commentary is heard in every second, and with the
// effects, speech and stream muted through the sound layer the crowd alone
// still is, swelling for a goal.  The captures are written as WAVs for
// listening (RINK_KEEP_WAV names a folder to keep them in).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/config.h"
#include "demosoundinstall.h"
#include "demotree.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "events/audiodir.h"
#include "events/gsnd.h"
#include "events/matchaudio.h"
#include "events/organ.h"
#include "events/pbp.h"
#include "events/sfxtable.h"
#include "events/rinkspeech.h"
#include "events/soundflags.h"
#include "events/speechbank.h"
#include "frontend/dispman.h"
#include "golden.h"
#include "gsndfixture.h"
#include "matchharness.h"
#include "plat/files.h"
#include "plat/audio.h"
#include "sndlib.h"
#include "wavwriter.h"
#include "systask.h"
#include "threadsettle.h"
#include "threads.h"
#include "timer.h"

namespace {

class MatchAudioDemo : public GsndTest {
 protected:
  void SetUp() override {
    GsndTest::SetUp();
    uint32_t bytes = 1;
    freesyspages(allocsyspages(&bytes));
    static const demotree demo = builddemotree(1, demovoices::tones);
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
  // The stream's reader thread has read what it can (and the asynchronous
  // reader served what was asked) before the hand-driven clock moves on, so
  // that the mixer finds the same stream data at the same time in every run,
  // however loaded the machine.  false once a wait has given up.
  bool settle() {
    settlereader();
    if (settlestream()) return true;
    ADD_FAILURE() << "the stream's reader did not settle";
    return false;
  }
  // Frames of 10 ms: the timers, the system tasks, the rink speech.
  void frames(int32_t n) {
    for (int32_t i = 0; i < n; i++) {
      if (!settle()) return;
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
  if (const char *keep = std::getenv("RINK_KEEP_WAV")) writewav(std::string(keep) + "/commentary.wav", got.data, rate);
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
  // The horn is the archive's seventh tune: a deep air horn on a fifth
  // (C sharp 3 and G sharp 3), three seconds long.
  EXPECT_EQ(organplaycue(1), 1);
  EXPECT_EQ(audiodir.mode, am_tune);
  frames(250);
  const plat::headless::audiocapture got = plat::headless::getaudiocapture();
  if (const char *keep = std::getenv("RINK_KEEP_WAV")) writewav(std::string(keep) + "/goalhorn.wav", got.data, rate);
  const size_t quarter = size_t(rate) / 4, frames = got.data.size() / 4;
  double low = 0, fifth = 0, above = 0;
  size_t loud = 0;
  for (size_t at = 0; at + quarter < frames; at += quarter) {
    const measure m = measured(got.data, at, at + quarter, rate, 138.59);
    low = std::max(low, m.tone);
    fifth = std::max(fifth, measured(got.data, at, at + quarter, rate, 207.65).tone);
    above = std::max(above, measured(got.data, at, at + quarter, rate, 173.0).tone);
    if (m.rms > 1500) loud++;
  }
  EXPECT_GT(low, 300.0);
  EXPECT_GT(fifth, 300.0);
  // Between the two notes there is little: a horn's notes, not noise.
  EXPECT_LT(above, 0.25 * std::min(low, fifth));
  // It blows for about its three seconds.
  EXPECT_GE(loud, 10u);
  EXPECT_LE(loud, 14u);
}

namespace {

// A stretch of play as the engine and the hooks sound it: passes taken,
// shots, the puck off boards, glass and post, checks, a whistle and a
// stoppage with the organ, a faceoff the commentator calls, and a home goal
// with its cheer and horn.  The puck moves about the rink as play goes.
struct playmoment {
  int32_t ms;
  int32_t effect;  // a match effect at the puck, -1 none
  int32_t cue;     // a crowd cue, 0 none
  int32_t organ;   // an organ cue, -1 none
};
constexpr playmoment stretch[] = {
    {300, 4, 0, -1},    {900, 33, 6, -1},   {1600, 4, 0, -1},   {2200, 39, 7, -1},  {2900, 7, 4, -1},
    {3000, 26, 0, -1},  {3700, 17, 0, -1},  {4300, 28, 9, -1},  {4400, 23, 0, -1},  {5200, 6, 5, -1},
    {5250, 15, 0, -1},  {5900, 4, 0, -1},   {6500, 29, 0, -1},  {7300, 24, 10, -1}, {8100, 46, 0, -1},
    {9000, 40, 0, 8},   {12500, 4, 0, -1},  {13200, 42, 8, -1}, {14000, 27, 0, -1}, {14800, 4, 0, -1},
    {15500, 7, 11, 1},  {16500, -1, 12, -1}, {19000, 40, 0, -1},
};
constexpr int32_t stretchms = 20000;
constexpr int32_t whistlems = 9000, faceoffms = 12000, goalms = 15500;

// The RMS of the left channel over each window of the capture (16-bit
// stereo frames).
std::vector<double> windows(const std::vector<uint8_t> &data, size_t window) {
  std::vector<double> out;
  for (size_t at = 0; at + window <= data.size() / 4; at += window) out.push_back(measured(data, at, at + window, 1, 0).rms);
  return out;
}

}  // namespace

class MatchAudioStretch : public MatchAudioDemo {
 protected:
  // Plays the stretch from the match audio start; the capture.
  std::vector<uint8_t> play(bool muted) {
    plat::headless::clearaudiocapture();
    initmatchaudio();
    gsnd.category[gsnd_speech] = 1;  // as in the commentator's test above
    if (muted) {
      // Everything but the crowd is switched off in the sound layer.
      gsnd.category[gsnd_effects] = 0;
      gsnd.category[gsnd_speech] = 0;
      gsnd.category[gsnd_stream] = 0;
    }
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    pbpmode(1, 0);
    size_t next = 0;
    float x = -1200, z = -2400;
    for (int32_t ms = 0; ms < stretchms; ms += 10) {
      // The puck's walk about the rink.
      x = std::clamp(x + 9.0f * std::sin(float(ms) / 700.0f), -2300.0f, 2300.0f);
      z = std::clamp(z + 14.0f * std::cos(float(ms) / 1100.0f), -4800.0f, 4800.0f);
      for (; next < std::size(stretch) && stretch[next].ms <= ms; next++) {
        const playmoment &m = stretch[next];
        if (m.effect == 40)
          playsfx2d(m.effect);
        else if (m.effect >= 0)
          playsfxat(m.effect, x, z);
        if (m.cue > 0) crowdcue(m.cue);
        if (m.organ >= 0) organplaycue(m.organ);
      }
      if (ms == whistlems) mstate.playflags[0] |= pf_stopped;
      if (ms == faceoffms) {
        mstate.playflags[0] &= uint8_t(~pf_stopped);
        pbpaddtoken(21, 0, nullptr);
      }
      if (ms == goalms) pbpaddtoken(4, 0, nullptr);
      frames(1);
    }
    const plat::headless::audiocapture got = plat::headless::getaudiocapture();
    if (const char *keep = std::getenv("RINK_KEEP_WAV"))
      writewav(std::string(keep) + (muted ? "/stretch-crowd.wav" : "/stretch.wav"), got.data, sndplat.outputrate.load());
    closematchaudio();
    return got.data;
  }
};

TEST_F(MatchAudioStretch, EverySecondOfPlayIsHeardAndTheCrowdAloneStillIs) {
  const std::vector<uint8_t> heard = play(false);
  const std::vector<uint8_t> crowd = play(true);
  const size_t second = size_t(sndplat.outputrate.load());
  ASSERT_GT(second, 0u);
  ASSERT_GE(heard.size() / 4, size_t(stretchms / 1000) * second - second / 2);
  ASSERT_GE(crowd.size() / 4, size_t(stretchms / 1000) * second - second / 2);
  // Every second, from the crowd's fade-in on (its first 150 ms).
  const std::vector<double> all = windows(heard, second), alone = windows(crowd, second);
  for (size_t s = 0; s < std::min(all.size(), alone.size()); s++) {
    SCOPED_TRACE(s);
    EXPECT_GT(all[s], 150.0);
    EXPECT_GT(alone[s], 150.0);
  }
  // The crowd goes on without a gap: every tenth of a second after the first
  // quarter.
  const std::vector<double> tenths = windows(crowd, second / 10);
  for (size_t t = 3; t < tenths.size(); t++) EXPECT_GT(tenths[t], 40.0) << "at " << t * 100 << " ms";
  // The effects, the organ and the commentary are heard above the crowd.
  double sumall = 0, sumalone = 0;
  for (size_t s = 0; s < std::min(all.size(), alone.size()); s++) sumall += all[s] * all[s], sumalone += alone[s] * alone[s];
  EXPECT_GT(sumall, 1.5 * sumalone);
  // The home goal lifts the crowd: the two seconds after it are louder than
  // the two before it.
  const size_t goal = size_t(goalms / 100);
  ASSERT_LT(goal + 20, tenths.size());
  double before = 0, after = 0;
  for (size_t t = goal - 20; t < goal; t++) before += tenths[t];
  for (size_t t = goal + 5; t < goal + 25; t++) after += tenths[t];
  EXPECT_GT(after, 1.6 * before);
}

}  // namespace

TEST_F(MatchAudioDemo, AComputerMatchIsHeardInEverySecondAndItsCrowdWithEverythingElseMuted) {
  // The harness's installation, found through its drives, gets the demo's
  // sounds; the match is then started again with the sound layer on.
  harnessstart();
  harnessstop();
  const demosoundinstall sounds;
  ASSERT_TRUE(sounds.any());
  dmansetmode(640, 480);
  ASSERT_EQ(GSNDinit(-1), 0);
  harnessstart();
  ASSERT_EQ(GSNDactive(gsnd_crowd), 1);
  gsnd.category[gsnd_speech] = 1;  // as in the commentator's test above
  plat::headless::clearaudiocapture();
  // Forty seconds of the computer teams' match, a tick every 4 timer ticks;
  // after twenty the effects, speech and stream are switched off in the
  // sound layer, so that only the crowd is left.
  constexpr int32_t ticks = 1200, mutedfrom = 600;
  int32_t playticks = 0;
  for (int32_t t = 0; t < ticks; t++) {
    if (t == mutedfrom) {
      gsnd.category[gsnd_effects] = 0;
      gsnd.category[gsnd_speech] = 0;
      gsnd.category[gsnd_stream] = 0;
    }
    harnesstick(plaintick());
    if ((mstate.playflags[0] & pf_stopped) == 0) playticks++;
    if (!settle()) break;
    runms(t % 3 == 2 ? 34 : 33);
    systemtask(0);
    rinkspeechservice();
  }
  const plat::headless::audiocapture got = plat::headless::getaudiocapture();
  const int32_t rate = sndplat.outputrate.load();
  if (const char *keep = std::getenv("RINK_KEEP_WAV")) writewav(std::string(keep) + "/match.wav", got.data, rate);
  harnessstop();
  // The puck was in play for much of it.
  EXPECT_GT(playticks, ticks / 3);
  const size_t second = size_t(rate);
  ASSERT_GE(got.data.size() / 4, 39 * second);
  const std::vector<double> seconds = windows(got.data, second);
  for (size_t s = 0; s < seconds.size(); s++) EXPECT_GT(seconds[s], 150.0) << "second " << s;
  // The muted half is the crowd alone, and it is there in every tenth of a
  // second; the first half has the match's own sounds over it: its loudest
  // tenths (a shot, the whistle, the commentary) rise well above the
  // crowd's loudest.  (The two halves' whole energies are not compared: the
  // crowd swells with the play, so the muted half may hold the louder
  // crowd.)
  const std::vector<double> tenths = windows(got.data, second / 10);
  double heard = 0, crowd = 0;
  for (size_t t = 3; t < tenths.size(); t++) {
    if (t >= 205) {
      EXPECT_GT(tenths[t], 40.0) << "at " << t * 100 << " ms";
    }
    double &loudest = t < 200 ? heard : crowd;
    loudest = std::max(loudest, tenths[t]);
  }
  EXPECT_GT(heard, 1.2 * crowd) << "loudest tenth with the match's sounds " << heard << ", of the crowd alone " << crowd;
}
