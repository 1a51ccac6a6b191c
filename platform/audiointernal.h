// What the audio device's back ends share with the common part: the
// operations each back end provides, and the ring's consumer side.
#pragma once

#include <cstdint>

#include "plat/audio.h"

namespace plat::audiodev {

// Each back end's audio slots of its table of operations.
bool sdlaudioavailable();
bool sdlaudioopen(const audioformat &format);
void sdlaudioclose();
void sdlaudiopause(bool paused);
void sdlaudiolock(bool locked);
// Leaves SDL's audio (no device may be open) and forgets that the program
// said it runs silent, as at start (tests).
void sdlaudioforget();

bool headlessaudioavailable();
bool headlessaudioopen(const audioformat &format);
void headlessaudioclose();
void headlessaudiopause(bool paused);
void headlessaudiolock(bool locked);
void headlessaudioservice();

// The consumer: copies up to frames frames out of the ring into out and fills
// the rest with silence (counting an underrun when it had to).  Returns the
// frames that came from the ring.
uint32_t pullaudio(uint8_t *out, uint32_t frames);
uint32_t framebytes();
audioformat openformat();
uint8_t silencebyte();

}  // namespace plat::audiodev
