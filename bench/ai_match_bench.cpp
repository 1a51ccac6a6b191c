// A whole skill-3 match of two computer teams on the default rules (the
// rules screen's defaults: penalties, fighting, icing, injuries and the
// crease rule on), from the opening faceoff to the flow's end, as the tests'
// headless match plays it through the animation controller: the ticks it
// takes, the simulated time (30 ticks a simulated second, 333 clock units a
// tick) and the simulated time per wall second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/shoot.h"
#include "matchharness.h"
#include "matchwatch.h"

namespace {

// Plays the started match to the flow's end.  A match that has released no
// shot cannot end its shootout: it stops after six attempts of it.
int32_t playtotheend() {
  int32_t n = 0, shots = 0, attempts = 0;
  bool released = false;
  int32_t lastflow = -1;
  while (n < aimatchcap) {
    int32_t flow = int32_t(mstate.flowword & fw_state);
    if (aimatchfinished()) break;
    if (flow == fs_penshot && lastflow != fs_penshot && mstate.period == shootoutperiod) attempts++;
    if (shots == 0 && attempts > 6) break;
    lastflow = flow;
    harnesstick(plaintick());
    bool now = (shotflags & sf_released) != 0;
    if (now && !released) shots++;
    released = now;
    n++;
  }
  return n;
}

void BM_aimatch(benchmark::State &state) {
  int64_t ticks = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    harnessstart(aimatchdefaultplan({3, 0, 7001u, 0}), harnessanims::match);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    ticks += playtotheend();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    harnessstop();
    state.ResumeTiming();
  }
  double perrun = double(ticks) / double(state.iterations());
  state.counters["ticks"] = perrun;
  state.counters["simulated_s"] = perrun / 30.0;
  state.counters["simulated_per_wall"] = seconds > 0.0 ? double(ticks) / 30.0 / seconds : 0.0;
  state.counters["ns_per_tick"] = ticks > 0 ? seconds * 1e9 / double(ticks) : 0.0;
}
BENCHMARK(BM_aimatch)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
