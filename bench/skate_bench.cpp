// The skate-sound step for one skater against one match tick, in the same
// run.  The goal is at most 1/100 of the match tick.  The match is set up as
// the test harness does it and run into live play; the skater turns and his
// feet rise and fall through the step's thresholds.  The sound layer is off,
// so the figures are the step's own reading of the skater.
#include <benchmark/benchmark.h>

#include "engine/actors.h"
#include "engine/matchtick.h"
#include "engine/tickcmd.h"
#include "events/evhooks.h"
#include "events/skate.h"
#include "benchmatch.h"
#include "matchharness.h"

namespace {

int32_t phase = 0;
uint8_t animspeed(const actor *) { return 2; }
// The feet rise to 48 and come down again, out of step with each other.
float jointheight(const actor *, int32_t joint) {
  const int32_t p = (phase + (joint == 24 ? 12 : 0)) % 24;
  return float(p < 12 ? p * 4 : (24 - p) * 4);
}

void BM_matchtickreference(benchmark::State &state) {
  benchmatchstart();
  for (auto _ : state) {
    benchmatchtick();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_matchtickreference);

void BM_skatestep(benchmark::State &state) {
  benchmatchstart();
  skatesoundreset();
  skateread = {animspeed, jointheight};
  actor *skater = &actors[3];
  for (auto _ : state) {
    phase++;
    skater->heading = int16_t((phase & 63) == 0 ? 0x6AAA : 0);
    skatesounds(skater, skatevoices);
    benchmark::ClobberMemory();
  }
  skatesoundreset();
}
BENCHMARK(BM_skatestep);

}  // namespace
