// The storyline evaluation: every area's conditions for every subject through
// the condition tests, against the same walk storing a constant state.
#include <benchmark/benchmark.h>

#include "events/storyline.h"
#include "mem.h"

namespace {

void setup() {
  if (mempool() == nullptr) initmem(4 << 20);
  statisinit();
}

void evaluateall(benchmark::State &state) {
  setup();
  for (auto _ : state) {
    for (int32_t a = 0; a < storyareacount; a++) storyevaluatearea(a);
    benchmark::DoNotOptimize(statisbuffer()[0]);
  }
  statisfree();
}
BENCHMARK(evaluateall);

void constantwalk(benchmark::State &state) {
  setup();
  for (auto _ : state) {
    for (int32_t a = 0; a < storyareacount; a++) {
      const storyareainfo &i = storyareas[a];
      for (int32_t s = 0; s < i.subjects; s++) {
        for (int32_t c = i.first; c < i.first + i.count; c++) {
          if (storystate(a, s, c) != cs_used) setstorystate(a, s, c, cs_weak);
        }
      }
    }
    benchmark::DoNotOptimize(statisbuffer()[0]);
  }
  statisfree();
}
BENCHMARK(constantwalk);

}  // namespace
