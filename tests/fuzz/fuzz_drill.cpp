// Fuzz target: drill records.  The input is the drill a coaching match plays
// (its words, the start table and what follows); the match places its
// figures from it, plays a few ticks with the drill's counts and ends.  The
// record is a heap copy of exactly the input's size.
#include <cstring>

#include "animwriter.h"
#include "bytes.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/matchdrv.h"
#include "engine/tickcmd.h"
#include "fuzzmain.h"
#include "gamedatawriter.h"
#include "installtree.h"
#include "matchharness.h"
#include "mem.h"

namespace {

constexpr uint8_t drillgamekind = 3;

// A drill: three rule words, then the start table of the default places
// (position, presence, x, z, facing, state for every actor).
fuzzbytes drill(uint16_t words) {
  fuzzbytes d(size_t(drillstarttable + drillstartsize), 0);
  for (int32_t w = 0; w < 3; w++) put16le(&d[size_t(8 + 2 * w)], uint16_t(words << w));
  for (int32_t i = 0; i < 16; i++) {
    uint8_t *e = &d[size_t(drillstarttable + 16 * i)];
    e[0] = uint8_t(i < 12 ? i % 6 : 0xFF);
    e[1] = 1;
    put16le(e + 2, uint16_t(int16_t(-900 + 120 * i)));
    put16le(e + 4, uint16_t(int16_t(i < 6 ? -600 : 600)));
    put16le(e + 12, uint16_t(i < 6 ? 0 : 0x8000));
  }
  return d;
}

}  // namespace

void fuzzsetup() {
  defaultmemtype = 1;
  initmem(17825792);
  // The match loads its animation sets from the synthetic archive.
  harnessstart();
  harnessstop();
}

std::vector<fuzzbytes> fuzzseeds() { return {drill(0x0011), drill(0x0C02), drill(0)}; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  uint8_t *record = new uint8_t[size];
  if (size != 0) memcpy(record, data, size);
  gamedataplan plan;
  plan.gamekind = drillgamekind;
  currentdrill = record;
  currentdrillsize = int32_t(size);
  harnessstart(plan);
  for (int32_t t = 0; t < 30; t++) harnesstick(scriptedtick(t));
  harnessstop();
  currentdrill = nullptr;
  currentdrillsize = 0;
  delete[] record;
  return 0;
}
