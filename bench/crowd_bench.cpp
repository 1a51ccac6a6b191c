// The crowd's per-tick work against one match tick, in the same run: the
// carrier's crowd ambience with the holder's distance cue, once a tick.  The
// goal is at most 1/100 of the match tick.  The match is set up as the test
// harness does it and run into live play; the sound layer is off, so the
// figures are the cues' own reading of the match.
#include <benchmark/benchmark.h>

#include "engine/actors.h"
#include "engine/matchtick.h"
#include "engine/tickcmd.h"
#include "events/crowdcue.h"
#include "events/evhooks.h"
#include "engine/pass.h"
#include "benchmatch.h"
#include "matchharness.h"
#include "timer.h"

namespace {

void BM_matchtickreference(benchmark::State &state) {
  benchmatchstart();
  for (auto _ : state) {
    benchmatchtick();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_matchtickreference);

void BM_crowdambience(benchmark::State &state) {
  benchmatchstart();
  mstate.playflags[0] &= uint8_t(~pf_stopped);
  actor *carrier = &actors[3];
  int32_t tick = 0;
  for (auto _ : state) {
    possession.counter = tick % 1000;
    timerticks.store(tick++);
    crowdambience(carrier);
    crowddistancecue();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_crowdambience);

}  // namespace
