// The SDL sound device: the system's default output, opened with the ring's
// format; SDL converts for the hardware.  Every call is made on the calling
// thread (SDL's audio lock is taken around open, pause, lock and close, so
// routing them through the window thread could deadlock against its focus
// handling).  The callback copies from the ring only: no lock, no
// allocation, no call into SDL.
#include <SDL.h>

#include <cstdio>
#include <memory>

#include "../audiointernal.h"

namespace plat::audiodev {
namespace {

// SDL's audio subsystem for as long as a device is wanted.
struct subsystem {
  bool up = false;
};
subsystem sub;

bool startsubsystem() {
  if (sub.up) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  sub.up = true;
  return true;
}

SDL_AudioDeviceID device = 0;

void SDLCALL devicecallback(void *, Uint8 *stream, int len) {
  uint32_t bytes = framebytes();
  if (bytes == 0) return;
  pullaudio(stream, uint32_t(len) / bytes);
}

}  // namespace

bool sdlaudioavailable() {
  if (device != 0) return true;
  if (!startsubsystem()) return false;
  // A driver that names no devices may still offer its default one: try it.
  if (SDL_GetNumAudioDevices(0) > 0) return true;
  SDL_AudioSpec want{}, have{};
  want.freq = 22050;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = audiobufferframes;
  want.callback = devicecallback;
  SDL_AudioDeviceID probe = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (probe == 0) return false;
  SDL_CloseAudioDevice(probe);
  return true;
}

bool sdlaudioopen(const audioformat &format) {
  if (!startsubsystem()) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = int(format.rate);
  want.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
  want.channels = format.channels;
  want.samples = audiobufferframes;
  want.callback = devicecallback;
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    fprintf(stderr, "rinkplat: no sound output: %s\n", SDL_GetError());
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

}  // namespace plat::audiodev
