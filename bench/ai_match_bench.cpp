// A whole skill-3 regulation of two computer teams, from the opening faceoff
// to the end of the third period, as the tests' headless match plays it: the
// ticks it takes, and the simulated time per wall second (30 ticks a
// simulated second, 333 clock units a tick).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/matchtick.h"
#include "engine/tickcmd.h"
#include "matchharness.h"

namespace {

gamedataplan skillthreeplan() {
  gamedataplan plan;
  // Penalties, offside and the two-line pass on, skill 3, overtime rule 3.
  plan.options = (1u << 2) | (1u << 6) | (1u << 8) | (3u << 14) | (3u << 20);
  plan.humans.fill(0);
  for (std::array<rosterplayer, 20> *roster : {&plan.home, &plan.away})
    for (int32_t slot = 0; slot < 20; slot++) {
      rosterplayer &p = (*roster)[size_t(slot)];
      p.rating0 = uint8_t(28 + slot % 9);
      for (size_t k = 0; k < p.attr.size(); k++) p.attr[k] = uint8_t(24 + (7 * slot + 5 * int32_t(k)) % 17);
    }
  return plan;
}

void BM_aimatch(benchmark::State &state) {
  int64_t ticks = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    harnessstart(skillthreeplan());
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    int32_t n = 0;
    while (n < 120000 && (mstate.flowword & 31) != fs_theend && mstate.period < 3) {
      harnesstick(plaintick());
      n++;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ticks += n;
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
