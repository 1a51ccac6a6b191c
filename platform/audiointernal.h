// What the audio device's back ends share with the common part: the
// operations each back end provides, and the ring's consumer side.
#pragma once

#include <cstdint>

#include "plat/audio.h"

namespace plat::audiodev {

// The operations of one back end.
struct audioops {
  bool (*available)();
  bool (*open)(const audioformat &format);  // paused
  void (*close)();
  void (*pause)(bool paused);
  void (*lockdevice)(bool locked);  // keeps the consumer out (around a reset)
  void (*service)();                // lets the consumer catch up (headless: the clock)
};

extern const audioops sdlaudioops;
extern const audioops headlessaudioops;

// The consumer: copies up to frames frames out of the ring into out and fills
// the rest with silence (counting an underrun when it had to).  Returns the
// frames that came from the ring.
uint32_t pullaudio(uint8_t *out, uint32_t frames);
uint32_t framebytes();
audioformat openformat();
uint8_t silencebyte();

}  // namespace plat::audiodev
