// The sound output device: the frame ring between the driver and the device,
// the choice of back end, and the sound driver module's switches and log.
#include "plat/audio.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "audiointernal.h"
#include "backend.h"

namespace plat {
namespace {

// The ring: 4,096 frames of up to 4 bytes.  head counts frames written, tail
// frames read; both only grow (wrapping as 32-bit numbers), so the fill is
// their difference.  The producer alone moves head, the consumer alone tail.
struct framering {
  std::array<uint8_t, audioringframes * 4> data{};
  std::atomic<uint32_t> head{0};
  std::atomic<uint32_t> tail{0};
  std::atomic<uint64_t> underruns{0};
};
framering ring;

std::atomic<int> chosenbackend{-1};

// The device state, changed only by the caller of open, close and pause.
std::mutex devicelock;
std::atomic<bool> isopen{false};
std::atomic<bool> ispaused{true};
std::atomic<uint32_t> fmtrate{0};
std::atomic<uint32_t> fmtbits{16};
std::atomic<uint32_t> fmtchannels{2};

// The table whose audio slots serve: the chosen back end's, unless a test
// asked for another.
const backendops &ops() {
  int c = chosenbackend.load();
  if (c < 0) return backendtable();
  return static_cast<backendkind>(c) == backendkind::sdl ? sdlbackend : headlessbackend;
}

// The table the open device was opened with.
std::atomic<const backendops *> openops{nullptr};

void service() {
  const backendops *o = openops.load();
  if (o != nullptr && o->audioservice != nullptr) o->audioservice();
}

}  // namespace

backendkind audiobackend() {
  int c = chosenbackend.load();
  return c < 0 ? backendtable().kind : static_cast<backendkind>(c);
}

void setaudiobackend(backendkind kind) { chosenbackend.store(static_cast<int>(kind)); }

void clearaudiobackend() { chosenbackend.store(-1); }

bool audioavailable() {
  std::lock_guard<std::mutex> g(devicelock);
  return ops().audioavailable();
}

bool openaudio(const audioformat &format) {
  if (format.rate == 0 || (format.bits != 8 && format.bits != 16) || (format.channels != 1 && format.channels != 2))
    return false;
  closeaudio();
  std::lock_guard<std::mutex> g(devicelock);
  fmtrate.store(format.rate);
  fmtbits.store(format.bits);
  fmtchannels.store(format.channels);
  ring.head.store(0);
  ring.tail.store(0);
  ring.underruns.store(0);
  const backendops &o = ops();
  if (!o.audioopen(format)) return false;
  openops.store(&o);
  ispaused.store(true);
  isopen.store(true);
  return true;
}

void closeaudio() {
  std::lock_guard<std::mutex> g(devicelock);
  if (!isopen.load()) return;
  openops.load()->audioclose();
  openops.store(nullptr);
  isopen.store(false);
  ispaused.store(true);
}

bool audioopen() { return isopen.load(); }

audioformat audiocurrentformat() {
  return audioformat{fmtrate.load(), static_cast<uint8_t>(fmtbits.load()), static_cast<uint8_t>(fmtchannels.load())};
}

void pauseaudio(bool paused) {
  std::lock_guard<std::mutex> g(devicelock);
  if (!isopen.load() || ispaused.load() == paused) return;
  service();  // what played up to now is played at the old setting
  openops.load()->audiopause(paused);
  ispaused.store(paused);
}

bool audiopaused() { return ispaused.load(); }

bool resetaudio() {
  std::lock_guard<std::mutex> g(devicelock);
  if (isopen.load() && !ispaused.load()) return false;
  const backendops *o = openops.load();
  if (o != nullptr) o->audiolock(true);
  ring.tail.store(ring.head.load());
  if (o != nullptr) o->audiolock(false);
  return true;
}

uint32_t audioqueued() {
  service();
  return ring.head.load(std::memory_order_acquire) - ring.tail.load(std::memory_order_acquire);
}

uint32_t audioroom() { return audioringframes - audioqueued(); }

uint32_t writeaudio(const void *data, uint32_t frames) {
  if (!isopen.load() || data == nullptr) return 0;
  service();
  uint32_t bytes = audiodev::framebytes();
  uint32_t head = ring.head.load(std::memory_order_relaxed);
  uint32_t tail = ring.tail.load(std::memory_order_acquire);
  uint32_t room = audioringframes - (head - tail);
  uint32_t n = std::min(frames, room);
  const uint8_t *src = static_cast<const uint8_t *>(data);
  uint32_t at = head % audioringframes;
  uint32_t first = std::min(n, audioringframes - at);
  memcpy(ring.data.data() + size_t(at) * bytes, src, size_t(first) * bytes);
  if (n > first) memcpy(ring.data.data(), src + size_t(first) * bytes, size_t(n - first) * bytes);
  ring.head.store(head + n, std::memory_order_release);
  return n;
}

uint64_t audiounderruns() {
  service();
  return ring.underruns.load();
}

namespace audiodev {

uint32_t framebytes() { return fmtbits.load() / 8 * fmtchannels.load(); }

audioformat openformat() { return audiocurrentformat(); }

uint8_t silencebyte() { return fmtbits.load() == 8 ? 0x80 : 0; }

uint32_t pullaudio(uint8_t *out, uint32_t frames) {
  uint32_t bytes = framebytes();
  uint32_t tail = ring.tail.load(std::memory_order_relaxed);
  uint32_t head = ring.head.load(std::memory_order_acquire);
  uint32_t n = std::min(frames, head - tail);
  uint32_t at = tail % audioringframes;
  uint32_t first = std::min(n, audioringframes - at);
  memcpy(out, ring.data.data() + size_t(at) * bytes, size_t(first) * bytes);
  if (n > first) memcpy(out + size_t(first) * bytes, ring.data.data(), size_t(n - first) * bytes);
  ring.tail.store(tail + n, std::memory_order_release);
  if (n < frames) {
    memset(out + size_t(n) * bytes, silencebyte(), size_t(frames - n) * bytes);
    ring.underruns.fetch_add(1, std::memory_order_relaxed);
  }
  return n;
}

}  // namespace audiodev

// ---- the sound driver module's switches and log ---------------------------------

namespace {
std::mutex logguard;
std::vector<std::string> calllog;
}  // namespace

sounddriverswitches &sounddriver() {
  static sounddriverswitches s;
  return s;
}

void resetsounddriver() {
  sounddriverswitches &s = sounddriver();
  s.version.store(0x100002);
  s.startresult.store(0);
  s.caps.store(-1);
  s.capszerofrom.store(0);
  s.capscalls.store(0);
  s.give3dbuffers.store(false);
  s.play3dresult.store(-1);
  s.requestframes.store(audiobufferframes);
  clearsounddrivercalls();
}

void sounddriverlog(const std::string &line) {
  std::lock_guard<std::mutex> g(logguard);
  calllog.push_back(line);
}

std::vector<std::string> sounddrivercalls() {
  std::lock_guard<std::mutex> g(logguard);
  return calllog;
}

void clearsounddrivercalls() {
  std::lock_guard<std::mutex> g(logguard);
  calllog.clear();
}

}  // namespace plat
