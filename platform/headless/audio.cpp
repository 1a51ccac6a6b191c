// The headless sound device: no hardware.  The platform clock plays the ring:
// every call that looks at the device first takes from the ring as many frames
// as the device rate says have been played since the last look, into the
// capture that tests read.
#include <cstdio>
#include <mutex>

#include "../audiointernal.h"
#include "plat/clock.h"

namespace plat::audiodev {
namespace {

struct headlessdevice {
  std::mutex lock;
  bool open = false;
  bool playing = false;
  uint32_t lastms = 0;     // clock reading of the last drain
  uint64_t remainder = 0;  // frames x 1000 owed below one whole frame
  headless::audiocapture capture{0, 0xCBF29CE484222325ull, 0, {}};
  std::string wavpath;
  audioformat format{};
};
headlessdevice dev;

void addcapture(const uint8_t *bytes, size_t n) {
  headless::audiocapture &c = dev.capture;
  for (size_t i = 0; i < n; i++) c.hash = (c.hash ^ bytes[i]) * 0x100000001B3ull;
  size_t keep = c.data.size() < headless::audiocapturelimit ? std::min(n, headless::audiocapturelimit - c.data.size()) : 0;
  c.data.insert(c.data.end(), bytes, bytes + keep);
  c.bytes += n;
}

// Plays what the clock owes; called with the device lock held.
void drain() {
  if (!dev.open || !dev.playing) return;
  uint32_t now = millis();
  uint32_t elapsed = now - dev.lastms;
  dev.lastms = now;
  uint64_t owed = uint64_t(elapsed) * dev.format.rate + dev.remainder;
  uint64_t frames = owed / 1000;
  dev.remainder = owed % 1000;
  uint8_t chunk[audiobufferframes * 4];
  uint32_t bytes = framebytes();
  uint64_t before = 0;
  while (frames > 0) {
    uint32_t n = frames < audiobufferframes ? uint32_t(frames) : audiobufferframes;
    before = pullaudio(chunk, n);
    if (before < n) dev.capture.underruns++;
    addcapture(chunk, size_t(n) * bytes);
    frames -= n;
  }
}

void put16(FILE *f, uint16_t v) {
  uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
  fwrite(b, 1, 2, f);
}
void put32(FILE *f, uint32_t v) {
  uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  fwrite(b, 1, 4, f);
}

// The kept part of the capture as a WAV file.
void writewav() {
  if (dev.wavpath.empty()) return;
  FILE *f = fopen(dev.wavpath.c_str(), "wb");
  if (f == nullptr) return;
  uint32_t size = uint32_t(dev.capture.data.size());
  uint16_t align = uint16_t(dev.format.channels * dev.format.bits / 8);
  fwrite("RIFF", 1, 4, f);
  put32(f, 36 + size);
  fwrite("WAVEfmt ", 1, 8, f);
  put32(f, 16);
  put16(f, 1);
  put16(f, dev.format.channels);
  put32(f, dev.format.rate);
  put32(f, dev.format.rate * align);
  put16(f, align);
  put16(f, dev.format.bits);
  fwrite("data", 1, 4, f);
  put32(f, size);
  fwrite(dev.capture.data.data(), 1, size, f);
  fclose(f);
}

}  // namespace

bool headlessaudioavailable() { return true; }

bool headlessaudioopen(const audioformat &format) {
  std::lock_guard<std::mutex> g(dev.lock);
  dev.open = true;
  dev.playing = false;
  dev.format = format;
  dev.remainder = 0;
  return true;
}

void headlessaudioclose() {
  std::lock_guard<std::mutex> g(dev.lock);
  drain();
  writewav();
  dev.open = false;
  dev.playing = false;
}

void headlessaudiopause(bool paused) {
  std::lock_guard<std::mutex> g(dev.lock);
  drain();
  dev.playing = !paused;
  dev.lastms = millis();
}

void headlessaudiolock(bool locked) {
  if (locked)
    dev.lock.lock();
  else
    dev.lock.unlock();
}

void headlessaudioservice() {
  std::lock_guard<std::mutex> g(dev.lock);
  drain();
}

}  // namespace plat::audiodev

namespace plat::headless {

audiocapture getaudiocapture() {
  using audiodev::dev;
  std::lock_guard<std::mutex> g(dev.lock);
  audiodev::drain();
  return dev.capture;
}

void clearaudiocapture() {
  using audiodev::dev;
  std::lock_guard<std::mutex> g(dev.lock);
  audiodev::drain();
  dev.capture = audiocapture{0, 0xCBF29CE484222325ull, 0, {}};
}

void setaudiowav(const std::string &path) {
  using audiodev::dev;
  std::lock_guard<std::mutex> g(dev.lock);
  dev.wavpath = path;
}

}  // namespace plat::headless
