// The SDL sound device: the system's default output, opened with the ring's
// format; SDL converts for the hardware.  Every call is made on the calling
// thread (SDL's audio lock is taken around open, pause, lock and close, so
// routing them through the window thread could deadlock against its focus
// handling).  The callback copies from the ring only: no lock, no
// allocation, no call into SDL.
#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "../audiointernal.h"

namespace plat::audiodev {
namespace {

// The sound system's library writes its complaints to stderr by itself while
// SDL looks for a device (several lines on a machine without a sound card).
// Its error handler is set to one that keeps them; SDL's own log lines are
// kept off stderr the same way.  The program says what matters in one line.
void quietsoundsystem(const char *, int, const char *, int, const char *, ...) {}
void quietlog(void *, int, SDL_LogPriority, const char *) {}

void quieten() {
  static bool done = false;
  if (done) return;
  done = true;
  SDL_LogSetOutputFunction(quietlog, nullptr);
  // Loaded here (and kept) so that the handler is in place before SDL opens it.
  void *library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) return;
  using handler = void (*)(const char *, int, const char *, int, const char *, ...);
  auto sethandler = reinterpret_cast<int (*)(handler)>(dlsym(library, "snd_lib_error_set_handler"));
  if (sethandler != nullptr) sethandler(quietsoundsystem);
}

// Says once that the program runs silent, and why.
std::atomic<bool> said{false};
void saysilent(const char *why) {
  if (said.exchange(true)) return;
  fprintf(stderr, "rinkgame: no sound output (%s); the game runs silent.\n",
          why != nullptr && why[0] != 0 ? why : "SDL found no device");
  fflush(stderr);
}

// SDL's audio subsystem for as long as a device is wanted, with the driver
// SDL_AUDIODRIVER names at the time (asked again while no device is open).
struct subsystem {
  bool up = false;
  std::string driver;
};
subsystem sub;

SDL_AudioDeviceID device = 0;

bool startsubsystem() {
  const char *asked = getenv("SDL_AUDIODRIVER");
  const std::string want = asked != nullptr ? asked : "";
  if (sub.up && (device != 0 || want == sub.driver)) return true;
  if (sub.up) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sub.up = false;
  quieten();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  sub.up = true;
  sub.driver = want;
  return true;
}

void SDLCALL devicecallback(void *, Uint8 *stream, int len) {
  uint32_t bytes = framebytes();
  if (bytes == 0) return;
  pullaudio(stream, uint32_t(len) / bytes);
}

}  // namespace

bool sdlaudioavailable() {
  if (device != 0) return true;
  if (!startsubsystem()) {
    saysilent(SDL_GetError());
    return false;
  }
  // A driver that names no devices may still offer its default one: try it.
  if (SDL_GetNumAudioDevices(0) > 0) return true;
  SDL_AudioSpec want{}, have{};
  want.freq = 22050;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = audiobufferframes;
  want.callback = devicecallback;
  SDL_AudioDeviceID probe = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (probe == 0) {
    saysilent(SDL_GetError());
    return false;
  }
  SDL_CloseAudioDevice(probe);
  return true;
}

bool sdlaudioopen(const audioformat &format) {
  if (!startsubsystem()) {
    saysilent(SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = int(format.rate);
  want.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
  want.channels = format.channels;
  want.samples = audiobufferframes;
  want.callback = devicecallback;
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    saysilent(SDL_GetError());
    return false;
  }
  return true;
}

void sdlaudioclose() {
  if (device != 0) SDL_CloseAudioDevice(device);
  device = 0;
}

void sdlaudiopause(bool paused) {
  if (device != 0) SDL_PauseAudioDevice(device, paused ? 1 : 0);
}

void sdlaudiolock(bool locked) {
  if (device == 0) return;
  if (locked)
    SDL_LockAudioDevice(device);
  else
    SDL_UnlockAudioDevice(device);
}

void sdlaudioforget() {
  if (device != 0) return;
  if (sub.up) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sub.up = false;
  sub.driver.clear();
  said.store(false);
}

}  // namespace plat::audiodev
