// The headless device's WAV file: what the device plays from one call of
// setaudiowav to the next goes to the file as it plays, however long, and
// the file is whole at every close of the device and at the next call.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plat/audio.h"
#include "plat/clock.h"
#include "plat/kernel.h"

namespace {

std::vector<uint8_t> filebytes(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

uint32_t le(const std::vector<uint8_t> &b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; i++) v |= uint32_t(b[at + size_t(i)]) << (8 * i);
  return v;
}

// A WAV file as read back: its format, the data its header counts, and
// whether the header's two sizes agree with the file's length.
struct wavfile {
  bool wellformed = false;
  uint32_t rate = 0, channels = 0, bits = 0;
  std::vector<uint8_t> data;
};
wavfile readwav(const std::string &path) {
  const std::vector<uint8_t> b = filebytes(path);
  wavfile w;
  if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt " || std::string(b.begin() + 36, b.begin() + 40) != "data")
    return w;
  const uint32_t size = le(b, 40, 4);
  w.channels = le(b, 22, 2);
  w.rate = le(b, 24, 4);
  w.bits = le(b, 34, 2);
  const uint32_t align = w.channels * w.bits / 8;
  w.wellformed = le(b, 4, 4) == 36 + size && size == b.size() - 44 && le(b, 16, 4) == 16 && le(b, 20, 2) == 1 &&
                 le(b, 28, 4) == w.rate * align && le(b, 32, 2) == align;
  w.data.assign(b.begin() + 44, b.end());
  return w;
}

// Frames of 16-bit stereo with no zero byte, each pattern its own.
std::vector<uint8_t> pattern(uint32_t frames, uint8_t seed) {
  std::vector<uint8_t> v(size_t(frames) * 4);
  for (size_t i = 0; i < v.size(); i++) v[i] = static_cast<uint8_t>(1 + (i * 7 + seed) % 251);
  return v;
}

struct HeadlessWav : ::testing::Test {
  std::string path;
  void SetUp() override {
    path = (std::filesystem::temp_directory_path() / ("rinkwav" + std::to_string(plat::currentthreadid()) + ".wav"))
               .string();
    plat::setmanualclock(true);
    plat::setclock(5000);
    plat::setaudiobackend(plat::backendkind::headless);
    plat::headless::clearaudiocapture();
  }
  void TearDown() override {
    plat::headless::setaudiowav("");
    plat::closeaudio();
    plat::clearaudiobackend();
    plat::headless::clearaudiocapture();
    plat::setmanualclock(false);
    std::error_code e;
    std::filesystem::remove(path, e);
  }
};

// Three minutes and twenty seconds of CD-rate sound, more than the capture
// keeps: the file holds every byte played, the frames first, then silence.
TEST_F(HeadlessWav, AStretchLongerThanTheCaptureIsWholeInTheFile) {
  ASSERT_TRUE(plat::openaudio({22050, 16, 2}));
  const std::vector<uint8_t> frames = pattern(4096, 3);
  ASSERT_EQ(plat::writeaudio(frames.data(), 4096), 4096u);
  plat::headless::setaudiowav(path);
  plat::pauseaudio(false);
  for (int s = 0; s < 200; s++) {
    plat::advanceclock(1000);
    plat::headless::getaudiocapture();
  }
  plat::headless::setaudiowav("");
  const plat::headless::audiocapture c = plat::headless::getaudiocapture();
  ASSERT_EQ(c.bytes, 200u * 88200u);
  EXPECT_EQ(c.data.size(), plat::headless::audiocapturelimit);
  const wavfile w = readwav(path);
  ASSERT_TRUE(w.wellformed);
  EXPECT_EQ(w.rate, 22050u);
  EXPECT_EQ(w.channels, 2u);
  EXPECT_EQ(w.bits, 16u);
  ASSERT_EQ(w.data.size(), c.bytes);
  EXPECT_TRUE(std::equal(frames.begin(), frames.end(), w.data.begin()));
  EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), w.data.begin()));
  for (size_t i = frames.size(); i < w.data.size(); i++) ASSERT_EQ(w.data[i], 0) << i;
}

// The stretch runs from one call to the next while the device stays open:
// neither what played before the first nor what plays after the second.
TEST_F(HeadlessWav, TheFileHoldsWhatPlayedBetweenTheTwoCalls) {
  ASSERT_TRUE(plat::openaudio({22050, 16, 2}));
  plat::pauseaudio(false);
  const std::vector<uint8_t> before = pattern(2205, 1), during = pattern(2205, 2), after = pattern(2205, 5);
  ASSERT_EQ(plat::writeaudio(before.data(), 2205), 2205u);
  plat::advanceclock(100);  // the first frames play before the file is asked for
  plat::headless::setaudiowav(path);
  ASSERT_EQ(plat::writeaudio(during.data(), 2205), 2205u);
  plat::advanceclock(100);
  plat::headless::setaudiowav("");
  ASSERT_EQ(plat::writeaudio(after.data(), 2205), 2205u);
  plat::advanceclock(100);
  plat::headless::getaudiocapture();
  const wavfile w = readwav(path);
  ASSERT_TRUE(w.wellformed);
  EXPECT_EQ(w.data, during);
  // A second file starts empty and takes what plays from its own call.
  plat::headless::setaudiowav(path);
  EXPECT_TRUE(readwav(path).wellformed);
  EXPECT_TRUE(readwav(path).data.empty());
}

// The device closed and opened again while the file is asked for: in the
// same format the file goes on; in another its data ends at the close (the
// header names the first format).  At every close the file is whole.
TEST_F(HeadlessWav, ADeviceOpenedAgainGoesOnInItsFormatOnly) {
  struct reopening {
    const char *name;
    plat::audioformat second;
    size_t databytes;  // after the second stretch
  };
  const reopening cases[] = {
      {"same format", {22050, 16, 2}, 2 * 8820},
      {"another rate", {11025, 16, 2}, 8820},
      {"eight bits mono", {22050, 8, 1}, 8820},
  };
  for (const reopening &r : cases) {
    SCOPED_TRACE(r.name);
    plat::headless::setaudiowav(path);
    ASSERT_TRUE(plat::openaudio({22050, 16, 2}));
    plat::pauseaudio(false);
    plat::advanceclock(100);
    plat::closeaudio();
    wavfile w = readwav(path);
    ASSERT_TRUE(w.wellformed);
    EXPECT_EQ(w.data.size(), 8820u);
    ASSERT_TRUE(plat::openaudio(r.second));
    plat::pauseaudio(false);
    plat::advanceclock(100);
    plat::closeaudio();
    w = readwav(path);
    ASSERT_TRUE(w.wellformed);
    EXPECT_EQ(w.rate, 22050u);
    EXPECT_EQ(w.bits, 16u);
    EXPECT_EQ(w.channels, 2u);
    EXPECT_EQ(w.data.size(), r.databytes);
    plat::headless::setaudiowav("");
  }
}

// A file that cannot be made leaves the device and its capture as they are.
TEST_F(HeadlessWav, AFileThatCannotBeMadeIsLeftOut) {
  const std::string nowhere = path + ".missing/inside.wav";
  plat::headless::setaudiowav(nowhere);
  ASSERT_TRUE(plat::openaudio({22050, 16, 2}));
  plat::pauseaudio(false);
  plat::advanceclock(1000);
  plat::headless::setaudiowav("");
  EXPECT_EQ(plat::headless::getaudiocapture().bytes, 88200u);
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

}  // namespace
