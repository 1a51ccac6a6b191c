// The overlays' cost: one overlayupdate with five open slots and a full
// queue against one simulation tick with the 16 actors of a match; and a
// software wipe frame at 640 x 480 x 8 against drawing the grabbed picture,
// with the opaque texture copy's spans by kind of step beside it (where the
// copy chooses between its row runs and its gather).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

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
#include "rasterfixture.h"
#include "texpoly.h"
#include "texspan.h"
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

// 256 spans of 250 pixels over a 640 x 480 picture, each from its own row
// and fraction, for one kind of (du, dv) each.
void BM_copyspan(benchmark::State &state) {
  struct kind {
    int32_t du, dv;
  };
  static constexpr kind kinds[] = {
      {0x10000, 0},         // one texel a pixel
      {0x10550, 0x300},     // pieces, long row runs
      {0x10550, 0xB00},     // pieces, short row runs
      {0x14000, 0},         // shrunk, the row kept
      {0x11278, 0x200},     // shrunk, long row runs
      {0x11278, 0x800},     // shrunk, short row runs
      {0x9000, 0},          // magnified
      {-0x14000, 0x300},    // backwards
      {0xE000, 0x6000},     // steep
  };
  const kind k = kinds[size_t(state.range(0))];
  maketextables();
  rastertexture t(640, 480, 8);
  std::mt19937 random(5);
  for (int32_t y = 0; y < 480; y++)
    for (int32_t x = 0; x < 640; x++) t.set(x, y, uint8_t(random()));
  selecttexture(t.shape());
  constexpr int32_t spans = 256, length = 250;
  std::vector<uint8_t> out(size_t(640 * spans));
  std::vector<std::array<int32_t, 2>> starts;
  for (int32_t r = 0; r < spans; r++) {
    const int32_t u = (k.du > 0 ? 10 << 16 : 630 << 16) + 0x3333 * (r % 11);
    const int32_t v = k.dv > 0x2000 ? 0x5555 * (r % 9) : ((r + 100) << 16) + 0x777 * (r % 5);
    starts.push_back({u, v});
  }
  spandu = k.du;
  spandv = k.dv;
  for (auto _ : state) {
    for (int32_t r = 0; r < spans; r++) span8copy(starts[size_t(r)][0], starts[size_t(r)][1], out.data() + 640 * r, length);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * spans * length);
  maketextables();
}
BENCHMARK(BM_copyspan)->DenseRange(0, 8);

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
