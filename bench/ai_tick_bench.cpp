// The team AI tick and the opponent scan against one engine tick, on a
// six-on-six match with a held puck.
#include <benchmark/benchmark.h>

#include "ai/aistate.h"
#include "ai/lanes.h"
#include "ai/teamai.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/matchdrv.h"
#include "engine/matchtick.h"
#include "engine/tickcmd.h"
#include "mem.h"

namespace {

// A match from a plain game-data block, both teams spread over the ice and
// the home centre holding the puck.
void setupscene() {
  static bool done = false;
  if (!done) {
    done = true;
    defaultmemtype = 1;
    initmem(17825792);
    for (int32_t side = 0; side < 2; side++) {
      for (int32_t k = 0; k < 18; k++) gamedata[size_t(teamblock(side) + team_lines + k)] = uint8_t(k);
      gamedata[size_t(teamblock(side) + team_lines + 52)] = 18;
    }
    gdput32(gd_seed, 12345);
    controllerring.attached.store(1);  // no timer thread: nothing samples
    startmatch();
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
  currenttick = tickcommand{};
  currenttick.setmask(0x0041);
  currenttick.setword(0, 0x10012340);
  currenttick.setword(6, 0x10056780);
  currenttick.setelapsed(4);
  for (auto _ : state) {
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    matchtick();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_enginematchtick);

}  // namespace
