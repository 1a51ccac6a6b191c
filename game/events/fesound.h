// The front end's clicks and cues: sounds 0..18 of the front-end bank,
// played and stopped by number.
#pragma once

#include <cstdint>
#include <vector>

int32_t FEsoundplay(int32_t sound);
int32_t FEsoundstop(int32_t sound);

// Until the front-end bank is built, the calls are only noted here (tests
// read and clear them): play 1 or stop 0, and the sound.
struct fesoundcall {
  int32_t play;
  int32_t sound;
};
extern std::vector<fesoundcall> fesoundcalls;

// Plays sound of bank slot at a pan of -100 (left) .. 100 (right); answers
// the library's handle, 0 when nothing plays.  Until the game's sound banks
// are built the calls are only noted in gsndpancalls (tests read and clear
// them) and nothing plays.
int32_t GSNDplaypanned(int32_t slot, int32_t sound, int32_t pan);
// The name the sliders call it by.
inline int32_t GSNDplaypan(int32_t slot, int32_t sound, int32_t pan) { return GSNDplaypanned(slot, sound, pan); }

struct gsndpancall {
  int32_t slot;
  int32_t sound;
  int32_t pan;
};
extern std::vector<gsndpancall> gsndpancalls;
