// The front end's sounds.
#include "events/fesound.h"

#include "pending.h"

std::vector<fesoundcall> fesoundcalls;

int32_t FEsoundplay(int32_t sound) {
  PENDING("the front-end sound bank");
  fesoundcalls.push_back({1, sound});
  return -1;
}

int32_t FEsoundstop(int32_t sound) {
  PENDING("the front-end sound bank");
  fesoundcalls.push_back({0, sound});
  return sound;
}

std::vector<gsndpancall> gsndpancalls;

int32_t GSNDplaypanned(int32_t slot, int32_t sound, int32_t pan) {
  PENDING("the game's sound banks");
  gsndpancalls.push_back({slot, sound, pan});
  return 0;
}
