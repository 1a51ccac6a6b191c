// The reverb bus at 44,100 Hz: a running pass of 256 frames (the send buffer
// summed, the four delay stages and two filters, the return added) on each
// mixer path, against an idle pass.  The counter "realtime" is how many
// times faster than real time (256 frames in 5.8 ms) a pass runs.
#include <benchmark/benchmark.h>

#include <vector>

#include "cpu.h"
#include "sndlib.h"

namespace {

void pass(benchmark::State &state, bool mmx, bool running) {
  ismmx = mmx ? 1 : 0;
  iSNDmixinit(0x8, nullptr);
  iSNDreverbsetup(44100);
  iSNDreverbreset();
  std::vector<int16_t> mix16(512, 1000);
  std::vector<float> mixf(512, 1000.0f);
  void *mix = mmx ? static_cast<void *>(mix16.data()) : static_cast<void *>(mixf.data());
  for (auto _ : state) {
    sndreverbstate.idle = running ? 0 : 500;
    iSNDreverbbus(256, mix);
    benchmark::DoNotOptimize(mix16.data());
    benchmark::DoNotOptimize(mixf.data());
  }
  state.counters["realtime"] = benchmark::Counter(256.0 / 44100.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ReverbPassFloat(benchmark::State &state) { pass(state, false, true); }
BENCHMARK(BM_ReverbPassFloat);
void BM_ReverbPassFixed(benchmark::State &state) { pass(state, true, true); }
BENCHMARK(BM_ReverbPassFixed);
void BM_ReverbIdle(benchmark::State &state) { pass(state, false, false); }
BENCHMARK(BM_ReverbIdle);

}  // namespace
