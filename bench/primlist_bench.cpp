// The primitive list against its yardstick, in the same run: projecting and
// batching 12 figures of 1,500 points (a 30 x 50 grid of triangles each)
// through the clipping front-end, against the core's projectpoints over the
// same camera points.  The driver is a sink of our own in the live entry
// table that reads every vertex an index names, or (the list's own cost
// alone) one that only counts the triangles.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "mem.h"
#include "morveldll.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "oriwriter.h"
#include "prim3d.h"
#include "primlist.h"
#include "vecmath.h"

namespace {

constexpr int32_t figures = 12;
constexpr int32_t columns = 30, rows = 50;  // 1,500 points
float sink;

int32_t sinktrimesh(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  float s = 0.0f;
  for (int32_t i = 0; i < 3 * count; ++i) s += vertices[indices[i]].x;
  sink += s;
  return 1;
}

// A driver that only counts what it is given: the list's own cost alone.
int32_t counted;
int32_t counttrimesh(int32_t count, const screenvertex *, const uint32_t *) {
  counted += count;
  return 1;
}

oriwmodel figure() {
  oriwmodel m;
  for (int32_t y = 0; y < rows; y++)
    for (int32_t x = 0; x < columns; x++) m.points.push_back({float(x) * 0.02f - 0.3f, float(y) * 0.02f - 0.5f, 0});
  m.materials.push_back({"skin", "", 0, 0x806040, 0});
  m.materials.push_back({"shirt", "", 0, 0x2040C0, 0});
  for (int32_t y = 0; y + 1 < rows; y++)
    for (int32_t x = 0; x + 1 < columns; x++) {
      int32_t i = y * columns + x;
      oriwface a, b;
      a.kind = b.kind = 3;
      a.material = b.material = y < rows / 2 ? 0 : 1;
      a.vertices = {i, i + 1, i + columns};
      b.vertices = {i + 1, i + columns + 1, i + columns};
      m.faces.push_back(a);
      m.faces.push_back(b);
    }
  return m;
}

// Twelve instances of the figure side by side in front of the eye, their
// camera points in place.
struct scene {
  orimodel model{};
  uint8_t *block = nullptr;
  std::vector<oriinstance *> instances;
  scene() {
    initmem(32 << 20);
    std::vector<uint8_t> bytes = buildori(figure());
    block = static_cast<uint8_t *>(reservememadr("bench.ori", int32_t(bytes.size()), defaultmemtype));
    memcpy(block, bytes.data(), bytes.size());
    orifixup(&model, block, int32_t(bytes.size()));
    for (int32_t k = 0; k < figures; k++) {
      oriinstance *in = oricreateinstance(&model, defaultmemtype, oi_primlist);
      for (int32_t i = 0; i < in->points; i++) {
        const vector3 &p = in->source[i];
        in->camerapoints[i] = {p.x + float(k % 4) * 0.8f - 1.2f, p.y + float(k / 4) * 0.4f - 0.4f, 8.0f + float(k)};
      }
      instances.push_back(in);
    }
  }
  ~scene() {
    for (oriinstance *in : instances) orideleteinstance(in);
    purgememadr(block);
  }
};

void setup() {
  resetdriverslots();
  driverentries.MORVEL_drawtrimesh = sinktrimesh;
  resetfrontend3d();
  resetfacebatch();
  setviewport3d(0.0f, 0.0f, 640.0f, 480.0f, 1.0f, 0.001f);
  setvertextype(0);
  setnearz(1.0f);
  setvieworigin(0, 0);
  setviewangle(0.5f, 640, 480);
}

void BM_projectpoints(benchmark::State &state) {
  setup();
  scene s;
  std::vector<screenpointint> screen(size_t(columns * rows));
  for (auto _ : state)
    for (oriinstance *in : s.instances) {
      projectpoints(in->points, in->camerapoints, screen.data());
      benchmark::DoNotOptimize(screen.data());
    }
  resetdriverslots();
}
BENCHMARK(BM_projectpoints);

void BM_primlistprojectanddraw(benchmark::State &state) {
  setup();
  scene s;
  for (auto _ : state)
    for (oriinstance *in : s.instances) {
      primlistproject(in);
      oridraw(in);
    }
  benchmark::DoNotOptimize(sink);
  resetdriverslots();
}
BENCHMARK(BM_primlistprojectanddraw);

void BM_primlistprojectandbatch(benchmark::State &state) {
  setup();
  driverentries.MORVEL_drawtrimesh = counttrimesh;
  scene s;
  for (auto _ : state)
    for (oriinstance *in : s.instances) {
      primlistproject(in);
      oridraw(in);
    }
  benchmark::DoNotOptimize(counted);
  resetdriverslots();
}
BENCHMARK(BM_primlistprojectandbatch);

void BM_primlistproject(benchmark::State &state) {
  setup();
  scene s;
  for (auto _ : state)
    for (oriinstance *in : s.instances) {
      primlistproject(in);
      benchmark::DoNotOptimize(in->primlist->vertices);
    }
  resetdriverslots();
}
BENCHMARK(BM_primlistproject);

}  // namespace
