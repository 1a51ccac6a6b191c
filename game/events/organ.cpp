// The arena organ.
#include "events/organ.h"

#include "data/config.h"
#include "data/crand.h"
#include "engine/gamedata.h"
#include "events/audiodir.h"
#include "events/gsndspeech.h"
#include "events/rinkspeech.h"
#include "data/gamefile.h"
#include "mem.h"

organstate organ;

const std::array<int16_t, organhometeams> organhometune = [] {
  std::array<int16_t, organhometeams> t{};
  t.fill(-1);
  return t;
}();

namespace {
constexpr uint8_t fullset = 0x3F;

int32_t entry(int32_t i) { return organ.index[i]; }
}  // namespace

void organreset() { organ = organstate{}; }

void organinit() {
  organclose();
  void *block = loadgamefileq(dittiesindexfile, 1);
  if (block != nullptr && getmemsize(block) < dittiesindexbytes) {
    purgememadr(block);
    block = nullptr;
  }
  organ.index = static_cast<int32_t *>(block);
  organ.unplayed = fullset;
}

void organclose() {
  if (organ.index != nullptr) purgememadr(organ.index);
  organ.index = nullptr;
}

int32_t organtunepick(int32_t start) {
  start = ((start % organtunes) + organtunes) % organtunes;
  int32_t tune = start;
  if ((organ.unplayed & fullset) == 0) {
    organ.unplayed = fullset;
  } else {
    while ((organ.unplayed & (1 << tune)) == 0) tune = (tune + 1) % organtunes;
  }
  organ.unplayed = uint8_t(organ.unplayed & ~(1 << tune));
  return tune;
}

int32_t organplaycue(int32_t cue) {
  if (organ.index == nullptr) return 0;
  if (cue != 1 && GSNDsentenceplaying() != 0) return 0;
  if (cue == 0) {
    const int32_t team = gdget8(gd_hometeam + team_id) & 63;
    const int32_t value = team < organhometeams ? organhometune[size_t(team)] : -1;
    return value < 0 ? 0 : audiorequest(5, value);
  }
  if (cue == 1) {
    const int32_t value = entry(organhornentry);
    return value < 0 ? 0 : audiorequest(3, value);
  }
  if (cue == 8 || (cue == 2 && config.crowdvolume == 0)) {
    const int32_t tune = organtunepick(int32_t(uint32_t(crand()) % organtunes));
    const int32_t value = entry(tune + 1);
    return value < 0 ? 0 : audiorequest(5, value);
  }
  return 0;
}
