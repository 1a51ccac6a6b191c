// The team AI tick and the opponent scan against one engine tick, on a
// six-on-six match with a held puck.
#include <benchmark/benchmark.h>

#include "ai/aistate.h"
#include "ai/lanes.h"
#include "ai/teamai.h"
#include "engine/actors.h"
#include "engine/matchtick.h"
#include "engine/tickcmd.h"
#include "matchharness.h"

namespace {

// The test harness's headless match, both teams spread over the ice and the
// home centre holding the puck.
void setupscene() {
  static bool done = false;
  if (!done) {
    done = true;
    harnessstart();
  }
  for (int32_t i = 0; i < playercount; i++) {
    actor &a = actors[size_t(i)];
    int32_t k = i % 6;
    a.x = (k - 3) * 500 + (i < 6 ? 0 : 250);
    a.z = (i < 6 ? -1 : 1) * (400 * k - 1200);
    a.fx = float(a.x), a.fz = float(a.z);
  }
  puckactor->holder = 4;
  mstate.playflags[0] &= uint8_t(~pf_stopped);
}

void BM_teamaitick(benchmark::State &state) {
  setupscene();
  for (auto _ : state) {
    mstate.gameclock += 333;
    teamaitick();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_teamaitick);

void BM_scanopponents(benchmark::State &state) {
  setupscene();
  bool fresh = state.range(0) != 0;
  actor *a = &actors[4];
  scanopponents(a);
  for (auto _ : state) {
    if (fresh) aiof(a).scanned = 0;
    benchmark::DoNotOptimize(scanopponents(a));
    benchmark::ClobberMemory();
  }
  state.SetLabel(fresh ? "fresh" : "cached");
}
BENCHMARK(BM_scanopponents)->Arg(1)->Arg(0);

void BM_enginematchtick(benchmark::State &state) {
  setupscene();
  int32_t tick = 0;
  for (auto _ : state) {
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    harnesstick(scriptedtick(tick++));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_enginematchtick);

}  // namespace
