// The boards and glass of one 640 x 480 view at 8 bits: the arena's
// preparation and its far and near passes against the same instance drawn by
// direct calls of the 3D library (transform, project, the box and bench
// trees, the goal lamps and every side's glass, line, back and top faces as
// one list), from a camera inside the rink.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "oridraw.h"
#include "oriinst.h"
#include "orinode.h"
#include "present/arena.h"
#include "present/boards.h"
#include "present/scene.h"
#include "presentdriver.h"
#include "vecmath.h"

namespace {

void setupview() {
  static presentdriver *scene = nullptr;
  if (scene != nullptr) return;
  scene = new presentdriver;
  scene->setup.soft16 = 0;
  scene->setup.arena = 3;
  scene->open();
  scenehooklog = nullptr;
  setaspect(1.0f);
  setviewangle(0.9f, 640, 480);
  scene->camera(0, 0.0f, 1400.0f, -2600.0f, 0.0f, -0.45f, 0.9f);
  drawmatchscene(100);
}

void BM_boardsandglass8(benchmark::State &state) {
  setupview();
  for (auto _ : state) {
    arenaprepare();
    drawboardsfar();
    drawboardsnear();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_boardsandglass8);

void BM_directoridraw8(benchmark::State &state) {
  setupview();
  oriinstance *in = arena.boards[size_t(boardsmodel())];
  std::vector<int32_t> faces;
  const int32_t m = boardsmodel();
  for (const boardside &s : boards.sides) {
    for (int32_t j = 0; j < s.glasscount[size_t(m)]; j++) faces.push_back(boards.glass[size_t(s.glassfirst[size_t(m)] + j)]);
    for (int32_t j = 0; j < s.linecount[size_t(m)]; j++) faces.push_back(boards.lines[size_t(s.linefirst[size_t(m)] + j)]);
    for (int32_t j = 0; j < s.backcount[size_t(m)]; j++) faces.push_back(boards.backs[size_t(s.backfirst[size_t(m)] + j)]);
    for (int32_t j = 0; j < s.topcount[size_t(m)]; j++) faces.push_back(boards.tops[size_t(s.topfirst[size_t(m)] + j)]);
  }
  const boardsmodelparts &p = boards.parts[size_t(m)];
  for (auto _ : state) {
    oritransforminstance(in);
    oriprojectinstance(in);
    // The same trees and lamps the passes draw from inside the rink.
    oridrawtree(in, p.boxback);
    oridrawtree(in, p.bncback);
    for (int32_t lamp : arena.goallampparts[size_t(m)]) oridrawpart(in, lamp);
    oridrawfaces(in, int32_t(faces.size()), faces.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_directoridraw8);

}  // namespace
