// The overlays' cost: one overlayupdate with five open slots and a full
// queue against one simulation tick with the 16 actors of a match; and a
// software wipe frame at 640 x 480 x 8 against drawing the grabbed picture.
#include <benchmark/benchmark.h>

#include <memory>

#include "data/config.h"
#include "engine/actors.h"
#include "engine/matchtick.h"
#include "engine/tickcmd.h"
#include "frontend/grpanel.h"
#include "createw.h"
#include "graphics.h"
#include "benchmatch.h"
#include "matchharness.h"
#include "overlayfixture.h"
#include "panelbench.h"
#include "present/overlay.h"
#include "present/ovlpanels.h"
#include "present/params.h"
#include "present/wipe.h"
#include "randnum.h"
#include "timer.h"

namespace {

std::unique_ptr<panelbench> bench;

void BM_overlayupdate(benchmark::State &state) {
  bench = std::make_unique<panelbench>();
  config.clock = 1;
  installoverlayart();
  overlayinit();
  for (int32_t code : {42, 0, 65, 12, 68}) overlaypost(code);
  overlayupdate();
  int32_t open = 0;
  for (const overlayslotrec &s : overlaystate.slots) open += s.panel >= 0 ? 1 : 0;
  static constexpr int32_t queue[overlayqueuesize] = {0, 65, 12, 68, 0, 65, 12, 68, 0, 65};
  for (auto _ : state) {
    for (int32_t code : queue) overlaypost(code);
    timerticks.store(timerticks.load() + 1);
    overlayupdate();
    benchmark::ClobberMemory();
  }
  state.counters["slots"] = double(open);
  overlaystop();
  overlayfree();
  bench.reset();
}
BENCHMARK(BM_overlayupdate);

void BM_wipeframe(benchmark::State &state) {
  bench = std::make_unique<panelbench>();
  presswitches.offplayarena = 128;
  seedrandomnum(3);
  wipeinit();
  bench->frame(0);
  for (auto _ : state) {
    if (wipestate.panel == -1) {
      state.PauseTiming();
      bench->paintview();
      screenwipe(0);
      state.ResumeTiming();
    }
    GRdrawpanels();
    timerticks.store(timerticks.load() + 4);
    benchmark::ClobberMemory();
  }
  for (int32_t i = 0; i < 50 && wipestate.panel != -1; i++) bench->frame(16);
  wipefree();
  bench.reset();
}
BENCHMARK(BM_wipeframe);

void BM_drawgrab(benchmark::State &state) {
  bench = std::make_unique<panelbench>();
  window *grab = createwindowadr(640, 480, 8, 1);
  window *target = createwindowadr(640, 480, 8, 1);
  setcurrentwindow(target);
  for (auto _ : state) {
    drawshape(grab->base, 0, 0);
    benchmark::ClobberMemory();
  }
  removewindow(target);
  removewindow(grab);
  bench.reset();
}
BENCHMARK(BM_drawgrab);

void BM_matchtickbeside(benchmark::State &state) {
  benchmatchstart();
  for (auto _ : state) {
    benchmatchtick();
    benchmark::ClobberMemory();
  }
  state.counters["actors"] = double(benchactiveactors());
}
BENCHMARK(BM_matchtickbeside);

}  // namespace
