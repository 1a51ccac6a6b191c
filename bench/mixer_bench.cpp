// The software mixer with all 16 voices busy (16-bit mono PCM looping, at
// steps 1.0, 0.5 and 1.5, qualities 0 and 50) into 16-bit stereo, on each
// path.  Real time is 512 frames in 23.2 ms at 22,050 Hz: the counter
// "realtime" is how many times faster than that a pass of 512 frames runs.
#include <benchmark/benchmark.h>

#include <vector>

#include "cpu.h"
#include "sndlib.h"

namespace {

std::vector<int16_t> pcm(44100);

void mixall(benchmark::State &state, bool mmx) {
  ismmx = mmx ? 1 : 0;
  for (size_t i = 0; i < pcm.size(); i++) pcm[i] = int16_t((i * 97) % 20000 - 10000);
  iSNDmixinit(0x8, nullptr);
  const uint32_t steps[] = {0x10000, 0x8000, 0x18000};
  for (int c = 0; c < sndchannels; c++)
    iSNDmixstart(c, 4, 0, 1, pcm.data(), int32_t(pcm.size()), 0, int32_t(pcm.size()) - 1, 100 - c, 60 + c,
                 steps[c % 3], (c & 1) ? 50 : 0, 0);
  std::vector<int16_t> out(512 * 2);
  for (auto _ : state) {
    iSNDmix(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["realtime"] =
      benchmark::Counter(512.0 / 22050.0, benchmark::Counter::kIsIterationInvariantRate);
  for (int c = 0; c < sndchannels; c++) mixvoices[c].active = 0;
}

void BM_MixSixteenVoicesFloat(benchmark::State &state) { mixall(state, false); }
BENCHMARK(BM_MixSixteenVoicesFloat);

void BM_MixSixteenVoicesFixed(benchmark::State &state) { mixall(state, true); }
BENCHMARK(BM_MixSixteenVoicesFixed);

}  // namespace
