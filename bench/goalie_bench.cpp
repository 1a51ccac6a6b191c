// The goalie's step chain against a shot on its way (his status, the save
// arc and the save choice that schedules a save row), timed against one
// engine tick of the same scene in the same run.
#include <benchmark/benchmark.h>

#include <chrono>

#include "ai/aistate.h"
#include "ai/goalie.h"
#include "ai/goaliesave.h"
#include "engine/actors.h"
#include "engine/shoot.h"
#include "matchharness.h"

namespace {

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
  mstate.playflags[0] &= uint8_t(~pf_stopped);
}

// A loose puck shot at the home net from the slot, the goalie on his line.
actor *shotscene() {
  actor *g = &actors[0];
  g->x = 0, g->z = -(rink.goalline - 100);
  g->fx = float(g->x), g->fz = float(g->z);
  g->facing = 0;
  g->flags &= uint8_t(~0x20);  // not animation-locked
  puckactor->holder = -1;
  puckactor->x = 120, puckactor->z = -3000;
  puckactor->fx = 120.0f, puckactor->fz = -3000.0f, puckactor->fy = 20.0f;
  puckactor->fvx = -1.0f, puckactor->fvz = -40.0f, puckactor->fvy = 1.0f;
  puckactor->vx = -65536, puckactor->vz = -40 * 65536;
  puckactor->speed = 40.0f;
  mstate.lasttoucher = 9;
  int32_t end = (g->flags & af_attackplus) != 0 ? 0 : 1;
  aim.goalieflags[size_t(end)] = 0;
  aim.goalieplan[size_t(end)].entry = -1;
  aim.goalieplan[size_t(end)].lastvx = aim.goalieplan[size_t(end)].lastvz = 0.0f;
  g->puckdist = 1172;
  return g;
}

// The counter "share" is the goalie chain's time over one engine tick's (the
// goal is 0.25 at most).
void BM_goaliechainshare(benchmark::State &state) {
  setupscene();
  using clock = std::chrono::steady_clock;
  clock::duration chain{}, engine{};
  int32_t tick = 0;
  for (auto _ : state) {
    actor *g = shotscene();
    clock::time_point a = clock::now();
    goaliestatus(g);
    goalieplay(g);
    clock::time_point b = clock::now();
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    harnesstick(scriptedtick(tick++));
    clock::time_point c = clock::now();
    chain += b - a;
    engine += c - b;
    benchmark::ClobberMemory();
  }
  double e = double(engine.count());
  state.counters["share"] = e > 0 ? double(chain.count()) / e : 0.0;
}
BENCHMARK(BM_goaliechainshare);

// The chain alone.
void BM_goaliechain(benchmark::State &state) {
  setupscene();
  for (auto _ : state) {
    actor *g = shotscene();
    goaliestatus(g);
    goalieplay(g);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_goaliechain);

}  // namespace
