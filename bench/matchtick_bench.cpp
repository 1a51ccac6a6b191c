// The cost of one simulation tick with the 16 actors of a match, and of
// saving and restoring every state block (a replay keyframe, a saved game).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/matchdrv.h"
#include "engine/matchtick.h"
#include "engine/stateblk.h"
#include "engine/tickcmd.h"
#include "mem.h"

namespace {

// A match set up from a plain game-data block: home and away line tables
// from roster slot order, the default formation on the ice.
void setupmatch() {
  static bool done = false;
  if (done) return;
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

void BM_matchtick(benchmark::State &state) {
  setupmatch();
  currenttick = tickcommand{};
  currenttick.setmask(0x0041);
  currenttick.setword(0, 0x10012340);
  currenttick.setword(6, 0x10056780);
  currenttick.setelapsed(4);
  bool live = state.range(0) != 0;
  for (auto _ : state) {
    if (live) mstate.playflags[0] &= uint8_t(~pf_stopped);
    matchtick();
    benchmark::ClobberMemory();
  }
  state.SetLabel(live ? "play live" : "play stopped");
}
BENCHMARK(BM_matchtick)->Arg(0)->Arg(1);

void BM_savestateblocks(benchmark::State &state) {
  setupmatch();
  int32_t which = int32_t(state.range(0));
  std::vector<uint8_t> buffer(size_t(stateblocksize(which)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(savestateblocks(which, buffer));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}
BENCHMARK(BM_savestateblocks)->Arg(snapshotsizes);

void BM_loadstateblocks(benchmark::State &state) {
  setupmatch();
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

}  // namespace
