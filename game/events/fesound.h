// The front end's clicks and cues: sounds 0..18 of the front-end bank,
// played and stopped by number.  A ready flag keeps every call harmless
// while the bank is not loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// 1 once FEsoundinit has loaded the front-end bank.
extern int32_t fesoundready;

// The front-end sound bank's start (the bank of slot 0 at the configured
// effects level) and stop.
int32_t FEsoundinit();
void FEsoundclose();

// GSNDplay of the front-end slot; -1 when not ready or out of range.
int32_t FEsoundplay(int32_t sound);
// GSNDstop of the front-end slot; the sound unchanged when not ready or out of range.
int32_t FEsoundstop(int32_t sound);
int32_t FEsoundstopall();

// Every request is also noted here (tests read and clear them): play 1 or
// stop 0, and the sound.  The sounds themselves go to the library.
struct fesoundcall {
  int32_t play;
  int32_t sound;
};
extern std::vector<fesoundcall> fesoundcalls;
// At most this many notes are kept; the oldest half goes when it is reached.
inline constexpr std::size_t fesoundkept = 4096;

// Plays sound of bank slot at a pan of -100 (left) .. 100 (right); answers
// the library's handle, 0 when nothing plays.  Requests are noted in
// gsndpancalls as well.
int32_t GSNDplaypanned(int32_t slot, int32_t sound, int32_t pan);
// The name the sliders call it by.
inline int32_t GSNDplaypan(int32_t slot, int32_t sound, int32_t pan) { return GSNDplaypanned(slot, sound, pan); }

struct gsndpancall {
  int32_t slot;
  int32_t sound;
  int32_t pan;
};
extern std::vector<gsndpancall> gsndpancalls;
