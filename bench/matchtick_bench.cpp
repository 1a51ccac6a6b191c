// The cost of one simulation tick with the 16 actors of a match, of saving
// and restoring every state block (a replay keyframe, a saved game), and of a
// whole scripted match, reported as simulated seconds per wall second.  The
// match is set up as the test harness does it: the synthetic animation set
// installed in a game folder, the real match start, no timer thread.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/actors.h"
#include "engine/gameclock.h"
#include "engine/matchdrv.h"
#include "engine/matchtick.h"
#include "engine/stateblk.h"
#include "engine/tickcmd.h"
#include "benchmatch.h"
#include "matchharness.h"

namespace {

void BM_matchtick(benchmark::State &state) {
  benchmatchstart();
  bool live = state.range(0) != 0;
  for (auto _ : state) {
    benchmatchtick(live);
    benchmark::ClobberMemory();
  }
  state.counters["actors"] = double(benchactiveactors());
  state.SetLabel(live ? "play live" : "as the match goes");
}
BENCHMARK(BM_matchtick)->Arg(0)->Arg(1);

void BM_savestateblocks(benchmark::State &state) {
  benchmatchstart();
  int32_t which = int32_t(state.range(0));
  std::vector<uint8_t> buffer(size_t(stateblocksize(which)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(savestateblocks(which, buffer));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}
BENCHMARK(BM_savestateblocks)->Arg(snapshotsizes)->Arg(restoresizes);

void BM_loadstateblocks(benchmark::State &state) {
  benchmatchstart();
  int32_t which = int32_t(state.range(0));
  std::vector<uint8_t> buffer(size_t(stateblocksize(which)));
  savestateblocks(which, buffer);
  for (auto _ : state) {
    benchmark::DoNotOptimize(loadstateblocks(which, buffer));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}
BENCHMARK(BM_loadstateblocks)->Arg(restoresizes);

// A whole match of three periods on scripted goals, from the set-up to the
// three stars; "simseconds" is simulated seconds per wall second.
void BM_wholematch(benchmark::State &state) {
  static const std::vector<scriptedgoal> script = {
      {0, 600, 0}, {0, 2400, 1}, {1, 100, 0}, {1, 3000, 0}, {2, 4000, 1}, {2, 4500, 0},
  };
  int64_t ticks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    harnessstop();
    harnessstart();
    state.ResumeTiming();
    matchrun run = harnessplaymatch(script, 60000);
    ticks += run.ticks;
  }
  // 30 ticks a second of game time.
  state.counters["simseconds"] = benchmark::Counter(double(ticks) / 30.0, benchmark::Counter::kIsRate);
  state.counters["ticks"] = double(ticks) / double(state.iterations());
}
BENCHMARK(BM_wholematch)->Unit(benchmark::kMillisecond);

}  // namespace
