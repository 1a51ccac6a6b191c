// The headless sound device: no hardware.  The platform clock plays the ring:
// every call that looks at the device first takes from the ring as many frames
// as the device rate says have been played since the last look, into the
// capture that tests read.
#include <algorithm>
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
  audioformat format{};
  // The WAV file the device's output also goes to as it plays: its format
  // (known once the device is open), the data bytes written, and whether
  // its data has ended (a device opened in another format, a failed write,
  // the format's 4 GB limit).
  FILE *wav = nullptr;
  bool wavformatknown = false, wavended = false;
  audioformat wavformat{};
  uint64_t wavbytes = 0;
};
headlessdevice dev;

void put16(FILE *f, uint16_t v) {
  uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
  fwrite(b, 1, 2, f);
}
void put32(FILE *f, uint32_t v) {
  uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  fwrite(b, 1, 4, f);
}

// The WAV header for the file's format and the data written so far, at the
// file's start; the file position is left at its end.
void writewavheader() {
  FILE *f = dev.wav;
  const audioformat &w = dev.wavformat;
  const uint32_t size = uint32_t(dev.wavbytes);
  const uint16_t align = uint16_t(w.channels * w.bits / 8);
  fseek(f, 0, SEEK_SET);
  fwrite("RIFF", 1, 4, f);
  put32(f, 36 + size);
  fwrite("WAVEfmt ", 1, 8, f);
  put32(f, 16);
  put16(f, 1);
  put16(f, uint16_t(w.channels));
  put32(f, w.rate);
  put32(f, w.rate * align);
  put16(f, align);
  put16(f, uint16_t(w.bits));
  fwrite("data", 1, 4, f);
  put32(f, size);
  fseek(f, 0, SEEK_END);
  fflush(f);
}

// The device is open in its format: the file takes it, or its data ends if
// it already holds another.
void wavformatfromdevice() {
  if (dev.wav == nullptr) return;
  if (!dev.wavformatknown) {
    dev.wavformat = dev.format;
    dev.wavformatknown = true;
    writewavheader();
  } else if (dev.format.rate != dev.wavformat.rate || dev.format.bits != dev.wavformat.bits ||
             dev.format.channels != dev.wavformat.channels) {
    dev.wavended = true;
  }
}

void addwav(const uint8_t *bytes, size_t n) {
  if (dev.wav == nullptr || !dev.wavformatknown || dev.wavended) return;
  // The sizes are 32-bit: the data ends before they would overflow.
  constexpr uint64_t wavlimit = 0xFFFFFFFFull - 36;
  const size_t keep = size_t(std::min<uint64_t>(n, wavlimit - dev.wavbytes));
  const size_t written = fwrite(bytes, 1, keep, dev.wav);
  dev.wavbytes += written;
  if (written < n) dev.wavended = true;
}

void finishwav() {
  if (dev.wav == nullptr) return;
  if (dev.wavformatknown) writewavheader();
  fclose(dev.wav);
  dev.wav = nullptr;
  dev.wavformatknown = dev.wavended = false;
  dev.wavbytes = 0;
}

void addcapture(const uint8_t *bytes, size_t n) {
  headless::audiocapture &c = dev.capture;
  for (size_t i = 0; i < n; i++) c.hash = (c.hash ^ bytes[i]) * 0x100000001B3ull;
  size_t keep = c.data.size() < headless::audiocapturelimit ? std::min(n, headless::audiocapturelimit - c.data.size()) : 0;
  c.data.insert(c.data.end(), bytes, bytes + keep);
  c.bytes += n;
  addwav(bytes, n);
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

}  // namespace

bool headlessaudioavailable() { return true; }

bool headlessaudioopen(const audioformat &format) {
  std::lock_guard<std::mutex> g(dev.lock);
  dev.open = true;
  dev.playing = false;
  dev.format = format;
  dev.remainder = 0;
  wavformatfromdevice();
  return true;
}

void headlessaudioclose() {
  std::lock_guard<std::mutex> g(dev.lock);
  drain();
  // The file is whole at each close: its sizes are written.
  if (dev.wav != nullptr && dev.wavformatknown) writewavheader();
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
  // What was owed until now goes to the file before, not to the new one.
  audiodev::drain();
  audiodev::finishwav();
  if (path.empty()) return;
  dev.wav = fopen(path.c_str(), "wb");
  if (dev.wav != nullptr && dev.open) audiodev::wavformatfromdevice();
}

}  // namespace plat::headless
