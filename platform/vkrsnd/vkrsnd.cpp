// The sound driver module: plays the library's mix on the platform's output
// device and stands in for hardware 3D buffers.
//
// serve runs the library's server once for every 10 ms of platform time (at
// most 10 times a call, a longer gap is dropped), then asks the mix callback
// for frames until three device buffers are queued.  A started device is
// unpaused by the first serve, once frames are queued.  Hardware 3D buffers
// exist only when the switches hand them out; their calls are logged.
//
// Hardware voices are heard: a buffer holds its sample as 16-bit mono, filled
// through the library's conversion callback, and every playing voice is
// added to each request's frames after the library's mix, inside serve (never
// on the device's thread).  A voice takes the nearest sample at its rate, and
// its left and right gains come from the direction vector the library's
// vector callback gives for its azimuth and elevation.  A one-shot voice that
// has played its sample ends, and the library hears of it through the free
// callback.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "plat/audio.h"
#include "plat/clock.h"
#include "plat/sounddriver.h"

using namespace plat::snddrv;

namespace {

constexpr int32_t capsformats = 0x0F;   // 8 and 16 bits, mono and stereo
constexpr int32_t capsrates = 0x3E00;   // 11,025 .. 44,100 Hz
constexpr uint32_t queuedtarget = 3 * plat::audiobufferframes;
constexpr int32_t maxserverruns = 10;

struct callbacks {
  mixcallback mix = nullptr;
  freechancallback freechan = nullptr;
  textcallback abortmessage = nullptr;
  textcallback debugprint = nullptr;
  servercallback server = nullptr;
  textcallback textprint = nullptr;
  vectorcallback vector = nullptr;
  convertcallback convert = nullptr;
};

constexpr int32_t unitgain = 1 << 15;
constexpr int32_t compressedrepresentation = 4;  // the block transform code: not decoded here

struct hwbuffer {
  int32_t handle;
  int32_t rate;
  int32_t frames;
  int32_t loopstart;  // first frame of the loop
  int32_t loopend;    // last frame of the loop
  std::vector<int16_t> samples;
};

struct hwvoice {
  int32_t buffer = 0;  // 0: none
  bool looped = false;
  int32_t rate = 0;
  int32_t volume = 0;  // 0..127
  int32_t azimuth = 0, elevation = 0;
  uint64_t position = 0;     // 16.16 frames into the buffer
  int32_t left = 0, right = 0;  // gains, unitgain = full
};

struct driver {
  std::recursive_mutex lock;
  callbacks cb;
  bool started = false;
  uint32_t lastserve = 0;
  std::vector<hwbuffer> buffers;
  int32_t nexthandle = 1;
  hwvoice voices[16];
  std::vector<uint8_t> mixbuffer;
};
driver drv;

void logcall(const char *format, ...) __attribute__((format(printf, 1, 2)));
void logcall(const char *format, ...) {
  char line[160];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  plat::sounddriverlog(line);
}

bool formatofmode(int32_t mode, plat::audioformat *f) {
  if (mode & 0x8)
    *f = {0, 16, 2};
  else if (mode & 0x4)
    *f = {0, 16, 1};
  else if (mode & 0x2)
    *f = {0, 8, 2};
  else if (mode & 0x1)
    *f = {0, 8, 1};
  else
    return false;
  if (mode & 0x800)
    f->rate = 22050;
  else if (mode & 0x400)
    f->rate = 16000;
  else if (mode & 0x1000)
    f->rate = 32000;
  else if (mode & 0x2000)
    f->rate = 44100;
  else if (mode & 0x200)
    f->rate = 11025;
  else
    return false;
  return true;
}

const hwbuffer *findbuffer(int32_t handle) {
  for (const hwbuffer &b : drv.buffers)
    if (b.handle == handle) return &b;
  return nullptr;
}

// The gains of a voice: its volume, and on the side the direction points
// away from, less by the direction's share across (x of the unit vector).
void setgains(hwvoice &v) {
  float d[3] = {0, 0, 0};
  if (drv.cb.vector != nullptr) drv.cb.vector(v.azimuth, v.elevation, d);
  double length = std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2]);
  double across = length > 0 ? double(d[0]) / length : 0.0;
  double full = double(std::clamp(v.volume, 0, 127)) / 127.0 * unitgain;
  v.left = static_cast<int32_t>(std::lround(full * (across > 0 ? 1.0 - across : 1.0)));
  v.right = static_cast<int32_t>(std::lround(full * (across < 0 ? 1.0 + across : 1.0)));
}

void endvoice(int32_t ch) {
  drv.voices[ch].buffer = 0;
  if (drv.cb.freechan != nullptr) drv.cb.freechan(ch);
}

int32_t addsaturated16(int32_t a, int32_t b) { return std::clamp(a + b, -32768, 32767); }

// Adds one voice to frames of the output; false when a one-shot has ended.
bool mixvoice(hwvoice &v, const hwbuffer &b, uint8_t *out, uint32_t frames, const plat::audioformat &f) {
  uint32_t rate = f.rate != 0 ? f.rate : 22050;
  uint64_t step = (uint64_t(std::max(v.rate, 0)) << 16) / rate;
  int64_t count = int64_t(b.samples.size());
  int64_t loopend = std::min<int64_t>(b.loopend, count - 1);
  int64_t loopstart = std::clamp<int64_t>(b.loopstart, 0, count - 1);
  bool loops = v.looped && count > 0 && loopend >= loopstart;
  for (uint32_t i = 0; i < frames; i++) {
    int64_t at = int64_t(v.position >> 16);
    if (loops) {
      if (at > loopend) {
        at = loopstart + (at - loopstart) % (loopend - loopstart + 1);
        v.position = (uint64_t(at) << 16) | (v.position & 0xFFFF);
      }
    } else if (at >= count) {
      return false;
    }
    int32_t s = b.samples[size_t(at)];
    int32_t l = (s * v.left) >> 15, r = (s * v.right) >> 15;
    if (f.bits == 16) {
      auto *p = reinterpret_cast<int16_t *>(out);
      if (f.channels == 2) {
        p[2 * i] = static_cast<int16_t>(addsaturated16(p[2 * i], l));
        p[2 * i + 1] = static_cast<int16_t>(addsaturated16(p[2 * i + 1], r));
      } else {
        p[i] = static_cast<int16_t>(addsaturated16(p[i], (l + r) >> 1));
      }
    } else {
      auto add8 = [](uint8_t &byte, int32_t value) {
        byte = static_cast<uint8_t>(std::clamp(int32_t(byte) - 128 + (value >> 8), -128, 127) + 128);
      };
      if (f.channels == 2) {
        add8(out[2 * i], l);
        add8(out[2 * i + 1], r);
      } else {
        add8(out[i], (l + r) >> 1);
      }
    }
    v.position += step;
  }
  if (!loops && int64_t(v.position >> 16) >= count) return false;
  return true;
}

// Adds every playing hardware voice to what the library mixed; voices that
// have ended are freed through the callback.
void mixhardware(uint8_t *out, uint32_t frames, const plat::audioformat &f) {
  for (int32_t ch = 0; ch < 16; ch++) {
    hwvoice &v = drv.voices[ch];
    if (v.buffer == 0) continue;
    const hwbuffer *b = findbuffer(v.buffer);
    if (b == nullptr || !mixvoice(v, *b, out, frames, f)) endvoice(ch);
  }
}

void fillqueue() {
  if (drv.cb.mix == nullptr || !plat::audioopen()) return;
  plat::audioformat f = plat::audiocurrentformat();
  uint32_t bytes = f.bits / 8u * f.channels;
  uint32_t request = plat::sounddriver().requestframes.load();
  if (request == 0) request = 1;
  if (request > plat::audioringframes) request = plat::audioringframes;
  drv.mixbuffer.resize(size_t(request) * bytes);
  for (int guard = 0; guard < 64 && plat::audioqueued() < queuedtarget; guard++) {
    uint32_t n = std::min(request, plat::audioroom());
    if (n == 0) break;
    drv.cb.mix(drv.mixbuffer.data(), int32_t(n));
    mixhardware(drv.mixbuffer.data(), n, f);
    if (plat::writeaudio(drv.mixbuffer.data(), n) < n) break;
  }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t iSNDdllversion() { return plat::sounddriver().version.load(); }

__attribute__((visibility("default"))) void iSNDdirectsetfunctions(mixcallback mix, freechancallback freechan,
                                                                   textcallback abortmessage, textcallback debugprint,
                                                                   servercallback server, textcallback textprint,
                                                                   vectorcallback vector, convertcallback convert) {
  std::lock_guard<std::recursive_mutex> g(drv.lock);
  drv.cb = callbacks{mix, freechan, abortmessage, debugprint, server, textprint, vector, convert};
  logcall("setfunctions");
}

__attribute__((visibility("default"))) int32_t iSNDdirectcaps(void *) {
  plat::sounddriverswitches &s = plat::sounddriver();
  int32_t call = s.capscalls.fetch_add(1) + 1;
  if (s.capszerofrom.load() > 0 && call >= s.capszerofrom.load()) return 0;
  int64_t forced = s.caps.load();
  if (forced != -1) return int32_t(forced);
  return plat::audioavailable() ? (capsformats | capsrates) : 0;
}

__attribute__((visibility("default"))) int32_t iSNDdirectstart(int32_t mode, void *) {
  std::lock_guard<std::recursive_mutex> g(drv.lock);
  logcall("start %#x", unsigned(mode));
  int32_t forced = plat::sounddriver().startresult.load();
  if (forced != 0) return forced;
  plat::audioformat f{};
  if (!formatofmode(mode, &f)) return -8;
  if (!plat::audioopen() || plat::audiocurrentformat().rate != f.rate || plat::audiocurrentformat().bits != f.bits ||
      plat::audiocurrentformat().channels != f.channels) {
    if (!plat::openaudio(f)) return -2;
  } else {
    plat::pauseaudio(true);
    plat::resetaudio();
  }
  drv.started = true;
  drv.lastserve = plat::millis();
  return 0;
}

__attribute__((visibility("default"))) void iSNDdirectstop() {
  std::lock_guard<std::recursive_mutex> g(drv.lock);
  logcall("stop");
  drv.started = false;
  plat::closeaudio();
}

__attribute__((visibility("default"))) int32_t iSNDdirectrecordstart(int32_t, int32_t, int32_t, int32_t) { return -1; }
__attribute__((visibility("default"))) int32_t iSNDdirectrecordpacket(int32_t) { return -1; }
__attribute__((visibility("default"))) void iSNDdirectrecordstop() {}

__attribute__((visibility("default"))) void iSNDdirectserve() {
  std::lock_guard<std::recursive_mutex> g(drv.lock);
  if (!drv.started) return;
  uint32_t now = plat::millis();
  uint32_t runs = (now - drv.lastserve) / 10;
  if (runs > uint32_t(maxserverruns)) {
    runs = maxserverruns;
    drv.lastserve = now;
  } else {
    drv.lastserve += runs * 10;
  }
  for (uint32_t i = 0; i < runs; i++) {
    if (drv.cb.server != nullptr) drv.cb.server();
  }
  fillqueue();
  if (plat::audioopen() && plat::audiopaused() && plat::audioqueued() > 0) plat::pauseaudio(false);
}

__attribute__((visibility("default"))) int32_t iSNDdirectcreate3dbuf(int32_t channels, int32_t representation,
                                                                     int32_t rate, int32_t frames, int32_t loopstart,
                                                                     int32_t loopend, const void *data) {
  std::lock_guard<std::recursive_mutex> g(drv.lock);
  int32_t handle = 0;
  if (plat::sounddriver().give3dbuffers.load() && data != nullptr && representation != compressedrepresentation &&
      frames >= 0 && drv.cb.convert != nullptr) {
    hwbuffer b{0, rate, frames, loopstart < 0 ? 0 : loopstart, loopend < 0 ? frames - 1 : loopend, {}};
    b.samples.assign(size_t(frames), 0);
    if (frames == 0 || drv.cb.convert(data, representation, channels, 0, 0, frames, b.samples.data(), 0, 1) == 0) {
      b.handle = handle = drv.nexthandle++;
      drv.buffers.push_back(std::move(b));
    }
  }
  logcall("create3dbuf %d %d %d %d %d %d = %d", channels, representation, rate, frames, loopstart, loopend, handle);
  return handle;
}

__attribute__((visibility("default"))) void iSNDdirectremovebuf(int32_t buffer) {
  std::lock_guard<std::recursive_mutex> g(drv.lock);
  logcall("removebuf %d", buffer);
  for (size_t i = 0; i < drv.buffers.size(); i++)
    if (drv.buffers[i].handle == buffer) {
      drv.buffers.erase(drv.buffers.begin() + long(i));
      break;
    }
}

__attribute__((visibility("default"))) int32_t iSNDdirectplay3d(int32_t buffer, int32_t channel, int32_t looped,
                                                                int32_t rate, int32_t volume, int32_t azimuth,
                                                                int32_t elevation) {
  std::lock_guard<std::recursive_mutex> g(drv.lock);
  int32_t result = plat::sounddriver().play3dresult.load();
  const hwbuffer *b = findbuffer(buffer);
  if (b == nullptr || channel < 0 || channel >= 16) result = -1;
  logcall("play3d %d %d %d %d %d %d %d = %d", buffer, channel, looped, rate, volume, azimuth, elevation, result);
  if (result >= 0) {
    hwvoice &v = drv.voices[channel];
    v.buffer = buffer;
    v.looped = looped != 0;
    v.rate = rate;
    v.volume = volume;
    v.azimuth = azimuth;
    v.elevation = elevation;
    v.position = 0;
    setgains(v);
  }
  return result;
}

__attribute__((visibility("default"))) void iSNDdirectpos3d(int32_t channel, int32_t azimuth, int32_t elevation) {
  std::lock_guard<std::recursive_mutex> g(drv.lock);
  logcall("pos3d %d %d %d", channel, azimuth, elevation);
  if (channel < 0 || channel >= 16) return;
  hwvoice &v = drv.voices[channel];
  v.azimuth = azimuth;
  v.elevation = elevation;
  setgains(v);
}

__attribute__((visibility("default"))) void iSNDdirectvol(int32_t channel, int32_t volume) {
  std::lock_guard<std::recursive_mutex> g(drv.lock);
  logcall("vol %d %d", channel, volume);
  if (channel < 0 || channel >= 16) return;
  drv.voices[channel].volume = volume;
  setgains(drv.voices[channel]);
}

__attribute__((visibility("default"))) void iSNDdirectrate(int32_t channel, int32_t rate) {
  std::lock_guard<std::recursive_mutex> g(drv.lock);
  logcall("rate %d %d", channel, rate);
  if (channel >= 0 && channel < 16) drv.voices[channel].rate = rate;
}

// The channel is free again (reported through the callback) before this returns.
__attribute__((visibility("default"))) void iSNDdirectstopbuf(int32_t channel) {
  std::lock_guard<std::recursive_mutex> g(drv.lock);
  logcall("stopbuf %d", channel);
  if (channel < 0 || channel >= 16 || drv.voices[channel].buffer == 0) return;
  drv.voices[channel].buffer = 0;
  if (drv.cb.freechan != nullptr) drv.cb.freechan(channel);
}

}  // extern "C"
