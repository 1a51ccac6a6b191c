// Models against their yardsticks, in the same run:
// - transforming and projecting a 2,000-point instance against the core
//   library's transformpointsoff and projectpoints on the same points;
// - drawing a 1,000-face model by face primitives against the per-face path;
// - a match-like 640 x 480 x 16 frame: the ice in floor quads, twelve figures
//   of about 700 faces each, and the rink's boards.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "createw.h"
#include "faceprim.h"
#include "mem.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "oriwriter.h"
#include "row.h"
#include "vecmath.h"

namespace {

constexpr matrix3 identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// A model kept in a block of its own for the whole run.
orimodel *hold(const oriwmodel &w) {
  std::vector<uint8_t> bytes = buildori(w);
  uint8_t *block = static_cast<uint8_t *>(reservememadr("bench.ori", int32_t(bytes.size()), defaultmemtype));
  memcpy(block, bytes.data(), bytes.size());
  orimodel *m = new orimodel;
  if (orifixup(m, block, int32_t(bytes.size())) != nullptr) std::abort();
  return m;
}

window *screen() {
  static window *w = nullptr;
  if (w == nullptr) {
    initmem(64 << 20);
    initrow();
    w = createwindowadr(640, 480, 16, defaultmemtype);
    setcurrentwindow(w);
    setnearz(1.0f);
    setvieworigin(0, 0);
    setviewangle(0.6f, 640, 480);
  }
  setcurrentwindow(w);
  return w;
}

// A closed band of rings x segments quads around the y axis, radius r and
// height h: a figure-sized body.
oriwmodel band(int32_t rings, int32_t segments, float r, float h, int32_t colours) {
  oriwmodel m;
  for (int32_t i = 0; i <= rings; i++)
    for (int32_t j = 0; j < segments; j++) {
      float a = float(j) * 6.2831853f / float(segments);
      float bulge = r * (0.6f + 0.4f * std::sin(float(i) * 3.1415927f / float(rings)));
      m.points.push_back({bulge * std::cos(a), h * float(i) / float(rings), bulge * std::sin(a)});
    }
  for (int32_t i = 0; i < rings; i++)
    for (int32_t j = 0; j < segments; j++) {
      oriwface f;
      f.kind = 10;
      int32_t k = (j + 1) % segments;
      f.vertices = {i * segments + j, i * segments + k, (i + 1) * segments + k, (i + 1) * segments + j};
      f.material = (i + j) % colours;
      m.faces.push_back(f);
    }
  for (int32_t c = 0; c < colours; c++) m.materials.push_back({"m" + std::to_string(c), "", 0, uint32_t(0x102030 * (c + 1)), 0});
  return m;
}

// A flat grid of n x n quads of side s on y = 0, centred.
oriwmodel grid(int32_t n, float s) {
  oriwmodel m;
  for (int32_t i = 0; i <= n; i++)
    for (int32_t j = 0; j <= n; j++) m.points.push_back({(float(j) - n / 2.0f) * s, 0, (float(i) - n / 2.0f) * s});
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = 0; j < n; j++) {
      oriwface f;
      f.kind = 10;
      f.vertices = {i * (n + 1) + j, (i + 1) * (n + 1) + j, (i + 1) * (n + 1) + j + 1, i * (n + 1) + j + 1};
      f.material = (i + j) & 1;
      f.flags = 1u << 8;  // seen from above or below
      m.faces.push_back(f);
    }
  m.materials = {{"ice", "", 0, 0xE0E8F0, 0}, {"ice2", "", 0, 0xD8E0F0, 0}};
  return m;
}

void lookat(float height, float back) {
  matrix3 m;
  matrotx(&m, 0.35f);
  orisetcameramatrix(&m);
  vector3 eye = {0, height, -back};
  orisetcameraposition(&eye);
}

void BM_TransformProjectInstance(benchmark::State &state) {
  screen();
  static orimodel *m = hold(band(40, 49, 30, 120, 4));  // 2,009 points
  oriinstance *in = oricreateinstance(m, defaultmemtype, 0);
  lookat(60, 400);
  matrix3 turn;
  matroty(&turn, 0.3f);
  orisetmatrix(in, &turn);
  for (auto _ : state) {
    oritransforminstance(in);
    benchmark::DoNotOptimize(oriprojectinstance(in));
  }
  state.SetItemsProcessed(state.iterations() * in->points);
  orideleteinstance(in);
}
BENCHMARK(BM_TransformProjectInstance);

void BM_TransformProjectCore(benchmark::State &state) {
  screen();
  static orimodel *m = hold(band(40, 49, 30, 120, 4));
  std::vector<vector3> camera(size_t(m->points));
  std::vector<screenpointint> screenpoints(size_t(m->points));
  lookat(60, 400);
  matrix3 turn, both;
  matroty(&turn, 0.3f);
  vector3 offset = {0, -60, 400};
  for (auto _ : state) {
    matmul(&turn, &oricam.matrix, &both);
    transformpointsoff(m->points, m->pointarray, &both, &offset, camera.data());
    benchmark::DoNotOptimize(projectpoints(m->points, camera.data(), screenpoints.data()));
  }
  state.SetItemsProcessed(state.iterations() * m->points);
}
BENCHMARK(BM_TransformProjectCore);

// 1,000 faces of a body filling a good part of the screen, both paths.
void drawthousand(benchmark::State &state, uint32_t options) {
  screen();
  static orimodel *m = hold(band(20, 50, 150, 300, 6));
  oriinstance *in = oricreateinstance(m, defaultmemtype, options);
  lookat(150, 500);
  oritransforminstance(in);
  oriprojectinstance(in);
  for (auto _ : state) oridraw(in);
  state.SetItemsProcessed(state.iterations() * m->faces);
  orideleteinstance(in);
}
void BM_ThousandFacesByPrimitives(benchmark::State &state) { drawthousand(state, oi_faceprims); }
void BM_ThousandFacesPerFace(benchmark::State &state) { drawthousand(state, 0); }
BENCHMARK(BM_ThousandFacesByPrimitives);
BENCHMARK(BM_ThousandFacesPerFace);

// A match-like frame: ice, boards, twelve figures spread over the rink.
void BM_MatchFrame(benchmark::State &state) {
  screen();
  static orimodel *ice = hold(grid(16, 100));
  static orimodel *boards = hold(band(2, 64, 900, 60, 3));
  static orimodel *figure = hold(band(20, 35, 12, 110, 5));  // 700 faces
  std::vector<oriinstance *> all;
  all.push_back(oricreateinstance(ice, defaultmemtype, oi_faceprims));
  all.push_back(oricreateinstance(boards, defaultmemtype, oi_faceprims));
  for (int32_t i = 0; i < 12; i++) {
    oriinstance *f = oricreateinstance(figure, defaultmemtype, oi_faceprims);
    vector3 at = {float((i % 4) * 240 - 360), 0, float((i / 4) * 220 - 150)};
    orisetposition(f, &at);
    all.push_back(f);
  }
  lookat(500, 1400);
  for (auto _ : state) {
    for (oriinstance *in : all) {
      oritransforminstance(in);
      oriprojectinstance(in);
      if (in->model == figure || in->model == boards) oriinstfacekeys(in);
      oridraw(in);
    }
  }
  state.SetItemsProcessed(state.iterations());
  for (oriinstance *in : all) orideleteinstance(in);
}
BENCHMARK(BM_MatchFrame);

}  // namespace
