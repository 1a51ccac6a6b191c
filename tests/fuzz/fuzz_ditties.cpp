// Fuzz target: the organ's tune index.  The input is DITTIES.IDX; the organ
// starts with it and every cue is raised over a stand-in director, many
// times, so that the tune cycle and the horn read only inside the index.
#include <vector>

#include "data/config.h"
#include "engine/actors.h"
#include "events/audiodir.h"
#include "events/organ.h"
#include "fuzzmain.h"
#include "mem.h"
#include "speechidxwriter.h"
#include "timer.h"

namespace {
int32_t noop2(int32_t, int32_t) { return 0; }
int32_t noop0() { return 0; }
int32_t idle() { return 1; }
}  // namespace

void fuzzsetup() {
  initmem(1 << 22);
  timerticks.store(1000);
}

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  seeds.push_back(dittiesfixture(200).idx);
  seeds.push_back(dittiesindex({0, -1, 5, 600, -7, 499, 500, 1000}));
  seeds.push_back(dittiesindex({1, 2, 3}));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 16)) return 0;
  audiodirreset();
  audiodirdo.streamplay = noop2;
  audiodirdo.streamqueue = noop2;
  audiodirdo.streamvol = noop2;
  audiodirdo.streampurge = noop0;
  audiodirdo.streambusy = noop0;
  audiodirdo.speechidle = idle;
  audioqinit();
  mstate.playflags[0] |= pf_stopped;
  // The index as the loader leaves it: a block of its size (a short one is
  // not loaded).
  organreset();
  if (size >= size_t(dittiesindexbytes)) {
    auto *block = static_cast<uint8_t *>(reservememadr("DITTIES.IDX", int32_t(size), 0));
    std::copy(data, data + size, block);
    organ.index = reinterpret_cast<int32_t *>(block);
  }
  organ.unplayed = 0x3F;
  for (int32_t round = 0; round < 4; round++)
    for (int32_t cue = -2; cue < 20; cue++) {
      config.crowdvolume = round & 1 ? 0 : 60;
      audiodir.mode = round < 2 ? 0 : 2;
      organplaycue(cue);
    }
  organclose();
  audioqclose();
  audiodirreset();
  return 0;
}
