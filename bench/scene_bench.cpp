// The cost of the frame's scene draw with four viewports and a full scene
// object table (its sort and dispatch: the objects draw nothing), against one
// simulation tick with the 16 actors of the same match.
#include <benchmark/benchmark.h>

#include "engine/actors.h"
#include "engine/matchtick.h"
#include "engine/tickcmd.h"
#include "benchmatch.h"
#include "matchharness.h"
#include "present/scene.h"
#include "present/scenehooks.h"
#include "present/sceneobj.h"

namespace {

int32_t keyed[sceneobjcount];

int32_t objectdepth(void *user) { return *static_cast<int32_t *>(user); }
void objectdraw(void *user) { benchmark::DoNotOptimize(user); }

void setupscene() {
  if (!benchmatchstart()) return;
  // Three insets beside the main view.
  addviewport(0, 0, 160, 120);
  addviewport(160, 0, 160, 120);
  addviewport(320, 0, 160, 120);
  // The two camera contexts held still at their places (the insets above 1
  // show the main camera's).
  cameractxs[0].eye = vector3{0.0f, 500.0f, 0.0f};
  cameractxs[0].viewfov = 1.0f;
  cameractxs[1].eye = vector3{0.0f, 1000.0f, 5000.0f};
  cameractxs[1].viewfov = 1.0f;
  camfrozen = 1;
  // Every free slot of the table filled, spread over the drawn zones.
  const int32_t zones[] = {0, 0, 0, 1, 5, 9, 10, 12};
  for (int32_t i = 0; i < sceneobjcount; i++) {
    if (sceneobjs[size_t(i)].kind != so_free) continue;
    keyed[i] = 1 + (i * 7919) % 5000;
    sceneadd("bench", nullptr, objectdepth, objectdraw, so_other, zones[i % 8], &keyed[i]);
  }
}

void BM_drawmatchscene(benchmark::State &state) {
  setupscene();
  int32_t now = 1000;
  for (auto _ : state) {
    drawmatchscene(now++);
    benchmark::ClobberMemory();
  }
  int32_t open = 0;
  for (const viewport &v : viewports) open += v.flags != 0 ? 1 : 0;
  state.counters["viewports"] = double(open);
}
BENCHMARK(BM_drawmatchscene);

void BM_matchtickbeside(benchmark::State &state) {
  setupscene();
  for (auto _ : state) {
    benchmatchtick();
    benchmark::ClobberMemory();
  }
  state.counters["actors"] = double(benchactiveactors());
}
BENCHMARK(BM_matchtickbeside);

}  // namespace
