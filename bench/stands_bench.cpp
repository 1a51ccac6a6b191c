// The stands of one 640 x 480 view at 8 bits with the crowd detail on: both
// stands passes (the lower and upper trees with their section, divider,
// connector and overhang routines) against the same instances drawn by
// direct calls of the 3D library (the crowd models transformed and
// projected, every section's piece and divider placed and drawn, the luxury
// boxes once for each pass as the lower tree carries them into both, the
// overhang's parts), from a camera behind one end.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "oridraw.h"
#include "oriinst.h"
#include "present/arena.h"
#include "present/detail.h"
#include "present/drawprim.h"
#include "present/scene.h"
#include "present/stands.h"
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
  arenalog = nullptr;
  crowdposeA = crowdposeB = crowdposeC = 1;
  setaspect(1.0f);
  setviewangle(0.9f, 640, 480);
  scene->camera(0, 0.0f, 1500.0f, -4300.0f, 0.0f, -0.12f, 1.0f);
  drawmatchscene(100);
  setflashrate(0);
}

void BM_standspasses8(benchmark::State &state) {
  setupview();
  for (auto _ : state) {
    standsvisibility();
    drawstands(0, 1);
    drawstands(0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_standspasses8);

void place(oriinstance *piece, const standssection &s) {
  orisetposition(piece, &s.position);
  orisetmatrix(piece, &s.rotation);
  oritransforminstance(piece);
  oriprojectinstance(piece);
  oridraw(piece);
}

void BM_directstands8(benchmark::State &state) {
  setupview();
  oriinstance *stairs = stands.pieces[sp_stairs].instance, *ustair = stands.pieces[sp_upperstairs].instance;
  oriinstance *box = stands.pieces[sp_luxbox].instance;
  for (auto _ : state) {
    for (oriinstance *in : {stands.lower, stands.upper}) {
      oritransforminstance(in);
      oriprojectinstance(in);
    }
    for (int32_t i = 0; i < standssectioncount; i++) {
      const standssection &s = stands.sections[size_t(i)];
      place(s.piece, s);
      place(i < standslowercount ? stairs : ustair, s);
    }
    // The luxury boxes hang on the lower tree, which both passes walk.
    for (int32_t pass = 0; pass < 2; pass++)
      for (int32_t k = standssectioncount; k < standsslotcount; k++) place(box, stands.sections[size_t(k)]);
    oridrawpart(stands.lower, stands.overhang);
    oridrawpart(stands.lower, oriinstlocatepart(stands.lower, "boxdetail"));
    oridrawpart(stands.lower, oriinstlocatepart(stands.lower, "ringwall"));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_directstands8);

}  // namespace
