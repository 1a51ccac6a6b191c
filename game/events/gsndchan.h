// The game sound layer's start and stop, its stream channel (the front-end
// music and the match tunes) and its speech channel (the announcer's
// sentences), and the front-end sound bank's start and stop.  The layer's
// start and the stream channel's calls from the front end are noted in
// gsndchancalls as well (tests read and clear it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "events/gsndspeech.h"
#include "events/gsndstream.h"

// Starts the layer: mode 6 in the front end and the title sequence, -1 in a
// match.  0, or -1 when the library refuses to start.
int32_t GSNDinit(int32_t mode);
// Stops every effect voice.
int32_t GSNDstopall();

// The front-end sound bank (built in fesound.cpp).
int32_t FEsoundinit();
void FEsoundclose();

// The effects bus state: 24 while the stream channel has it on, 0 off; the
// start clears it.
extern int32_t gsndfxbusset;

// A noted call: its name, its argument words and the tick count at the call.
struct gsndchancall {
  const char *name;
  int32_t a, b, c, d, e;
  int32_t tick;
};
extern std::vector<gsndchancall> gsndchancalls;
// Notes a call.  The layer's start and the front-end bank's start and stop
// are noted as well, so that a test reads the order of everything the front
// end asked of the sound.
void gsndnote(const char *name, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0, int32_t e = 0);
// At most this many calls are kept; the oldest half goes when it is reached.
inline constexpr std::size_t gsndchankept = 4096;
