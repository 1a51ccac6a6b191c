// The output device and its frame ring, headless on the platform clock and
// through SDL's file-writing driver, and the driver module's output.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "cpu.h"
#include "../../../platform/audiointernal.h"
#include "plat/env.h"
#include "plat/kernel.h"
#include "sndfixture.h"
#include "steadybank.h"

namespace {

// Frames of 16-bit stereo with no zero byte, numbered from first.
std::vector<uint8_t> pattern(uint32_t frames, uint32_t first = 0) {
  std::vector<uint8_t> v(size_t(frames) * 4);
  for (size_t i = 0; i < v.size(); i++) v[i] = static_cast<uint8_t>(1 + (i + first * 4) % 251);
  return v;
}

struct headlessdevice : ::testing::Test {
  void SetUp() override {
    plat::setmanualclock(true);
    plat::setclock(5000);
    plat::setaudiobackend(plat::backendkind::headless);
    plat::headless::clearaudiocapture();
  }
  void TearDown() override {
    plat::closeaudio();
    plat::clearaudiobackend();
    plat::setmanualclock(false);
  }
};

}  // namespace

TEST_F(headlessdevice, OneVirtualSecondPlaysTheRateInOrderThenSilence) {
  ASSERT_TRUE(plat::audioavailable());
  ASSERT_TRUE(plat::openaudio({22050, 16, 2}));
  EXPECT_TRUE(plat::audiopaused());
  std::vector<uint8_t> frames = pattern(5000);
  EXPECT_EQ(plat::writeaudio(frames.data(), 5000), 4096u);  // the ring holds 4,096
  EXPECT_EQ(plat::audioqueued(), 4096u);
  EXPECT_EQ(plat::audioroom(), 0u);
  plat::advanceclock(100);  // paused: nothing plays
  EXPECT_EQ(plat::audioqueued(), 4096u);
  plat::pauseaudio(false);
  EXPECT_FALSE(plat::resetaudio());  // not while it plays
  plat::advanceclock(1000);
  plat::headless::audiocapture c = plat::headless::getaudiocapture();
  EXPECT_EQ(c.bytes, 88200u);
  ASSERT_EQ(c.data.size(), 88200u);
  EXPECT_TRUE(std::equal(frames.begin(), frames.begin() + 4096 * 4, c.data.begin()));
  for (size_t i = 4096 * 4; i < c.data.size(); i++) ASSERT_EQ(c.data[i], 0) << i;
  EXPECT_GT(c.underruns, 0u);
  EXPECT_GT(plat::audiounderruns(), 0u);
  plat::pauseaudio(true);
  EXPECT_TRUE(plat::resetaudio());
}

TEST_F(headlessdevice, EightBitSilenceAndTheWavFile) {
  std::string wav = (std::filesystem::temp_directory_path() / ("rinkaudio" + std::to_string(plat::currentthreadid()) + ".wav")).string();
  plat::headless::setaudiowav(wav);
  ASSERT_TRUE(plat::openaudio({11025, 8, 1}));
  plat::pauseaudio(false);
  plat::advanceclock(200);
  plat::closeaudio();
  plat::headless::setaudiowav("");
  plat::headless::audiocapture c = plat::headless::getaudiocapture();
  EXPECT_EQ(c.bytes, 2205u);
  for (uint8_t b : c.data) ASSERT_EQ(b, 0x80);
  std::ifstream f(wav, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 44u + 2205u);
  EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
  EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
  std::filesystem::remove(wav);
  EXPECT_FALSE(plat::openaudio({0, 16, 2}));
  EXPECT_FALSE(plat::openaudio({22050, 12, 2}));
}

// SDL's file-writing driver stands for a sound card: frames queued before the
// device plays reach the file in order after whatever silence SDL wrote while
// it was paused, then silence, with the underruns counted.
TEST(SdlDevice, TheDiskDriverWritesTheQueuedFramesInOrder) {
  std::string file = (std::filesystem::temp_directory_path() / ("rinksdl" + std::to_string(plat::currentthreadid()) + ".raw")).string();
  plat::setenvironment("SDL_AUDIODRIVER", "disk");
  plat::setenvironment("SDL_DISKAUDIOFILE", file.c_str());
  plat::setenvironment("SDL_DISKAUDIODELAY", "1");
  plat::setaudiobackend(plat::backendkind::sdl);
  if (!plat::audioavailable()) {
    plat::clearaudiobackend();
    GTEST_SKIP() << "SDL has no file-writing audio driver here";
  }
  ASSERT_TRUE(plat::openaudio({22050, 16, 2}));
  std::vector<uint8_t> frames = pattern(2048);
  EXPECT_EQ(plat::writeaudio(frames.data(), 2048), 2048u);
  plat::pauseaudio(false);
  // Wait (real time, in short steps) until the frames and some silence are out.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline &&
         (plat::audioqueued() > 0 || plat::audiounderruns() < 2))
    plat::sleepms(2);
  plat::closeaudio();
  plat::clearaudiobackend();
  EXPECT_EQ(plat::audioqueued(), 0u);
  EXPECT_GE(plat::audiounderruns(), 1u);
  std::ifstream f(file, std::ios::binary);
  std::vector<uint8_t> out((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  size_t start = 0;
  while (start < out.size() && out[start] == 0) start++;
  ASSERT_LE(start + frames.size(), out.size());
  EXPECT_TRUE(std::equal(frames.begin(), frames.end(), out.begin() + long(start)));
  for (size_t i = start + frames.size(); i < out.size(); i++) ASSERT_EQ(out[i], 0) << i;
}

using SndOutput = SndTest;

TEST_F(SndOutput, TheDriverKeepsThreeBuffersQueuedAndTheDevicePlaying) {
  start();  // 16-bit stereo at 22,050 Hz
  EXPECT_TRUE(plat::audioopen());
  runms(9);
  EXPECT_FALSE(plat::audiopaused());
  EXPECT_GE(plat::audioqueued(), 3u * 512u - 200u);
  plat::headless::clearaudiocapture();
  runms(1000);
  plat::headless::audiocapture c = plat::headless::getaudiocapture();
  EXPECT_EQ(c.bytes, 88200u);
  EXPECT_EQ(c.underruns, 0u);
  for (uint8_t b : c.data) ASSERT_EQ(b, 0);  // the mix is silent until the mixer is built
  // A smaller request size still keeps the queue filled.
  plat::sounddriver().requestframes.store(100);
  runms(100);
  EXPECT_GE(plat::audioqueued(), 3u * 512u - 200u);
  EXPECT_EQ(plat::headless::getaudiocapture().underruns, 0u);
  // Losing the focus closes the device; regaining it opens it again.
  plat::headless::focus(nullptr);
  syncwindow();
  EXPECT_FALSE(plat::audioopen());
  plat::headless::focus(window);
  syncwindow();
  EXPECT_TRUE(plat::audioopen());
}

TEST_F(SndOutput, EightBitMonoMixesToSilenceAtOneTwentyEight) {
  start(0x1 | 0x200);
  runms(20);
  plat::headless::clearaudiocapture();
  runms(100);
  plat::headless::audiocapture c = plat::headless::getaudiocapture();
  EXPECT_NEAR(double(c.bytes), 1102.5, 0.5);  // 11,025 frames a second: half frames carry over
  for (uint8_t b : c.data) ASSERT_EQ(b, 0x80);
}

// The library started on SDL's output device: SNDinit opens it through the
// driver module, and the file-writing driver's file holds what the library
// mixed from its first block on (a patch playing from the start).
TEST_F(SndOutput, OnSdlsDiskDriverTheFileHoldsTheMixFromItsFirstBlock) {
  std::string file = (std::filesystem::temp_directory_path() /
                      ("rinksdlmix" + std::to_string(plat::currentthreadid()) + ".raw")).string();
  plat::setenvironment("SDL_AUDIODRIVER", "disk");
  plat::setenvironment("SDL_DISKAUDIOFILE", file.c_str());
  plat::setenvironment("SDL_DISKAUDIODELAY", "1");
  plat::setaudiobackend(plat::backendkind::sdl);
  if (!plat::audioavailable()) {
    plat::setaudiobackend(plat::backendkind::headless);
    GTEST_SKIP() << "SDL has no file-writing audio driver here";
  }
  start();  // 16-bit stereo at 22,050 Hz
  ASSERT_TRUE(plat::audioopen());
  bankwriter w = steadybank();
  playopts o = opts(addbank(w), 0);
  int32_t h = SNDplay(&o);
  ASSERT_GE(h, 0);
  runms(10);  // the first serve mixes three blocks and starts the device
  EXPECT_FALSE(plat::audiopaused());
  // The device plays in real time, the library on the hand-driven clock: the
  // clock goes on each time the device has taken a block (waits in short steps).
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int step = 0; step < 30; step++) {
    while (std::chrono::steady_clock::now() < deadline && plat::audioqueued() > 2 * plat::audiobufferframes)
      plat::sleepms(1);
    runms(10);
  }
  while (std::chrono::steady_clock::now() < deadline && plat::audioqueued() > 0) plat::sleepms(1);
  SNDstop(h);
  SNDrestore();
  plat::setaudiobackend(plat::backendkind::headless);
  std::ifstream f(file, std::ios::binary);
  std::vector<uint8_t> out((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  // Every mixed frame reached the file (the device adds silence where it
  // ran ahead of the hand-driven clock), the patch at its level among them.
  ASSERT_GE(out.size(), 30u * 220u * 4u);
  size_t heard = 0;
  for (size_t frame = 0; frame < out.size() / 4; frame++) {
    int16_t left = static_cast<int16_t>(out[frame * 4] | (out[frame * 4 + 1] << 8));
    if (std::abs(left - (ismmx ? 9922 : 10000)) <= 100) heard++;
  }
  EXPECT_GT(heard, 3000u);
}

// Without an output device SDL's sound system says nothing on stderr; the
// program says once that it runs silent and why.
TEST(SdlDevice, WithoutAnOutputTheProgramSaysOnceThatItRunsSilent) {
  const char *was = getenv("SDL_AUDIODRIVER");
  const std::string kept = was != nullptr ? was : "";
  plat::setenvironment("SDL_AUDIODRIVER", "nosuchoutput");
  plat::audiodev::sdlaudioforget();
  plat::setaudiobackend(plat::backendkind::sdl);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(plat::audioavailable());
  EXPECT_FALSE(plat::openaudio({22050, 16, 2}));
  EXPECT_FALSE(plat::audioavailable());
  const std::string told = testing::internal::GetCapturedStderr();
  plat::clearaudiobackend();
  if (was != nullptr)
    plat::setenvironment("SDL_AUDIODRIVER", kept.c_str());
  else
    unsetenv("SDL_AUDIODRIVER");
  plat::audiodev::sdlaudioforget();
  EXPECT_EQ(told.rfind("rinkgame: no sound output (", 0), 0u) << told;
  EXPECT_NE(told.find("; the game runs silent.\n"), std::string::npos) << told;
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
}
