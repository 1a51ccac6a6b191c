// The game sound layer's start and stop, its stream channel (the front-end
// music and the match tunes) and its speech channel (the rink announcer's
// sentences), and the front-end sound bank's start and stop.  Until the
// speech channel is built its calls are only noted in gsndchancalls (tests
// read and clear it) and nothing is said; the stream channel's calls from
// the front end are noted as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "events/gsndstream.h"

// Starts the layer: mode 6 in the front end and the title sequence, -1 in a
// match.  0, or -1 when the library refuses to start.
int32_t GSNDinit(int32_t mode);
// Stops every effect voice.
int32_t GSNDstopall();

// The speech channel.
int32_t GSNDspeechinit(int32_t mode);
int32_t GSNDspeechclose();
// Holds the start of front-end sentences.
void GSNDspeechhold();
// Asks for a sentence of kind 0..5 with the kind's argument words (kind 0:
// the pre-game introduction, sentence number, arena, home, away).  0
// accepted; -1 the channel is off; -4 a kind out of range; -2 nothing to say
// (the done callback has been run).
int32_t GSNDsaysentence(int32_t kind, int32_t a, int32_t b, int32_t c, int32_t d);
// The function run once a front-end sentence has been said.
using sentencedonecallback = void (*)();
void GSNDsetsentencedone(sentencedonecallback done);
// 1 while a front-end sentence plays, else 0.  Nothing plays yet: the answer
// is gsndsentenceplaying (0 unless a test sets it).
int32_t GSNDsentenceplaying();
extern int32_t gsndsentenceplaying;
// Releases the hold: a held sentence may start once ticks have passed.
void GSNDspeechdelay(int32_t ticks);

// The front-end sound bank (built in fesound.cpp).
int32_t FEsoundinit();
void FEsoundclose();

// The speech channel's level (the ducking calls it): level 0..100 over time
// ticks.
int32_t GSNDspeechvol(int32_t level, int32_t time);
// The period horn's state (0 idle, 1 its bank has arrived, 2 sounding) and
// the service's steps of the horn and the speech sentences.
extern int32_t gsndhornstate;
void gsndhornstep();
void gsndsentencestep();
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
// The done callback last set (null none).
extern sentencedonecallback gsndsentencedone;
// What GSNDsaysentence answers for a kind in range: -2 (nothing to say, the
// done callback run) unless a test makes it 0 (accepted, the callback left
// for the test to run).
extern int32_t gsndsayanswer;
