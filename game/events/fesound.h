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
