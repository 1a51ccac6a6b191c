// The cost of one puck contact step (updatepuck): a loose puck sliding in
// open ice, and a puck held by a skater.  Each step starts from the same
// puck, so the figure includes copying one actor record back.
#include <benchmark/benchmark.h>

#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/puck.h"

namespace {

void setuprink() {
  gamedata.fill(0);
  actors = {};
  motions = {};
  objectives = {};
  teams = {};
  mstate = matchstate{};
  mstate.lasttoucher = -1;
  setrinksize();
  for (int32_t i = 0; i < actorcount; i++) {
    actors[size_t(i)].index = uint8_t(i);
    actors[size_t(i)].motion = i;
    actors[size_t(i)].objective = i;
    actors[size_t(i)].radius = 72.0f;
  }
  setpuckinnet(-1);
  for (actor *net : {net14actor, net15actor}) {
    net->active = 1;
    net->fz = float(net == net15actor ? rink.goalline : -rink.goalline);
    net->facing = int16_t(net == net15actor ? -32768 : 0);
  }
  actor &p = *puckactor;
  p.active = 1;
  p.radius = 12.0f;
  p.fx = p.prevfx = 100.0f;
  p.fz = p.prevfz = 200.0f;
  p.speed = 60.0f;
  p.heading = 0x2000;
  p.holder = -1;
}

void BM_updatepuck(benchmark::State &state) {
  setuprink();
  bool held = state.range(0) != 0;
  if (held) {
    actor &carrier = actors[3];
    carrier.active = 1;
    carrier.fx = 100.0f;
    carrier.fz = 150.0f;
    puckactor->holder = 3;
  }
  const actor start = *puckactor;
  for (auto _ : state) {
    *puckactor = start;
    updatepuck();
    benchmark::DoNotOptimize(puckactor->fx);
    benchmark::ClobberMemory();
  }
  state.SetLabel(held ? "held puck" : "loose puck");
}
BENCHMARK(BM_updatepuck)->Arg(0)->Arg(1);

}  // namespace
