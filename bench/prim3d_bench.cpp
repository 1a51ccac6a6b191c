// The 3D primitive front-end against its yardstick, in the same run:
// 10,000 accepted triangles through drawtrimesh3d against the same index
// triples handed straight to the driver's triangle mesh entry, and the same
// mesh with one triangle in ten crossing the left edge.  The driver is a sink
// of our own in the live entry table that reads every vertex an index names.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "morveldll.h"
#include "prim3d.h"

namespace {

constexpr int32_t triangles = 10000;
float sink;

int32_t sinktrimesh(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  float s = 0.0f;
  for (int32_t i = 0; i < 3 * count; ++i) s += vertices[indices[i]].x;
  sink += s;
  return 1;
}

int32_t sinktri(const screenvertex *p0, const screenvertex *p1, const screenvertex *p2) {
  sink += p0->x + p1->x + p2->x;
  return 1;
}

// A grid of 101 x 101 vertices inside a 640 x 480 viewport and 10,000
// triangles over it; with clipped set, every tenth triangle's first corner is
// an extra vertex left of the screen.
struct mesh {
  std::vector<screenvertex> vertices;
  std::vector<uint8_t> codes;
  std::vector<uint32_t> indices;
};

mesh makemesh(bool clipped) {
  mesh m;
  constexpr int32_t side = 101;
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x)
      m.vertices.push_back(screenvertex{10.0f + static_cast<float>(x) * 6.0f, 10.0f + static_cast<float>(y) * 4.5f,
                                        0.5f, 0.5f, 0xFFFFFFFF, 0, 0, 0});
  const uint32_t outside = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back(screenvertex{-20.0f, 200.0f, 0.5f, 0.5f, 0xFFFFFFFF, 0, 0, 0});
  for (const screenvertex &v : m.vertices) {
    uint8_t c = 0;
    outcode(&v, &c);
    m.codes.push_back(c);
  }
  for (int32_t t = 0; t < triangles; ++t) {
    int32_t cell = t / 2, x = cell % (side - 1), y = cell / (side - 1);
    uint32_t i = static_cast<uint32_t>(y * side + x);
    if (t % 2 == 0)
      m.indices.insert(m.indices.end(), {i, i + 1, i + side});
    else
      m.indices.insert(m.indices.end(), {i + 1, i + side + 1, i + side});
    if (clipped && t % 10 == 0) m.indices[static_cast<size_t>(3 * t)] = outside;
  }
  return m;
}

void setup() {
  resetdriverslots();
  driverentries.MORVEL_drawtrimesh = sinktrimesh;
  driverentries.MORVEL_drawtri = sinktri;
  resetfrontend3d();
  setviewport3d(0.0f, 0.0f, 640.0f, 480.0f, 1.0f, 0.001f);
  setvertextype(0);
}

void BM_trimeshdirect(benchmark::State &state) {
  setup();
  mesh m = makemesh(false);
  for (auto _ : state) MORVEL_drawtrimesh(triangles, m.vertices.data(), m.indices.data());
  benchmark::DoNotOptimize(sink);
  resetdriverslots();
}
BENCHMARK(BM_trimeshdirect);

void BM_trimeshaccepted(benchmark::State &state) {
  setup();
  mesh m = makemesh(false);
  for (auto _ : state) drawtrimesh3d(triangles, m.vertices.data(), m.indices.data(), m.codes.data());
  benchmark::DoNotOptimize(sink);
  resetdriverslots();
}
BENCHMARK(BM_trimeshaccepted);

void BM_trimeshtenpercentclipped(benchmark::State &state) {
  setup();
  mesh m = makemesh(true);
  for (auto _ : state) drawtrimesh3d(triangles, m.vertices.data(), m.indices.data(), m.codes.data());
  benchmark::DoNotOptimize(sink);
  resetdriverslots();
}
BENCHMARK(BM_trimeshtenpercentclipped);

}  // namespace
