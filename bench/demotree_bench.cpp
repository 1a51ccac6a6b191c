// The demo installation's tree drawn from its seed: words, fonts rasterised
// from the outline fonts, and all its art (the goal: under 10 s on one core).
#include <benchmark/benchmark.h>

#include "demotree.h"

static void BM_demotree(benchmark::State &state) {
  size_t bytes = 0;
  for (auto _ : state) {
    const demotree tree = builddemotree(1, demovoices::tones);
    bytes = 0;
    for (const demofile &f : tree.files) bytes += f.bytes.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["MB"] = double(bytes) / (1 << 20);
}
BENCHMARK(BM_demotree)->Unit(benchmark::kMillisecond);
