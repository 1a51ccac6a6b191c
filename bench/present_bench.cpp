// The match picture's textures and ice: a whole software frame of the ice,
// the puck and its shadow at 640 x 480 x 16 (the scene draw and the
// presentation), and settling a 232-entry palette region from 3,500 weighted
// colours against libimagequant's quantizer on the same histogram.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "data/config.h"
#include "engine/actors.h"
#include "present/palregion.h"
#include "present/puck.h"
#include "present/scene.h"
#include "presentdriver.h"
#include "vecmath.h"

#ifdef RINK_HAVE_IMAGEQUANT
#include <libimagequant.h>
#endif

namespace {

// The library may call a benchmark function several times while it settles the iteration count, so
// the static pointer lets the scene be built once and kept for the rest of the program.
void setupframe() {
  static presentdriver *scene = nullptr;
  if (scene != nullptr) return;
  config.icetexture = 1;
  config.puckshadow = 1;
  scene = new presentdriver;
  scene->setup.soft16 = 1;
  scene->setup.arena = 3;
  scene->open();
  scenehooklog = nullptr;
  setaspect(1.0f);
  setviewangle(0.5f, 640, 480);
  scene->camera(0, 0.0f, 1400.0f, -2600.0f, 0.0f, -0.45f, 1.0f);
  mstate.puckinnet = -1;
  puckshow();
  const vector3 p{150.0f, 0.0f, -1200.0f};
  const vector3 axis = puckaxisof(0.0f);
  setpuckpos(&p, &axis);
}

void BM_icepuckframe16(benchmark::State &state) {
  setupframe();
  int32_t now = 1000;
  for (auto _ : state) {
    // The time passed in moves on by one each frame, so no two frames of a run are drawn for the
    // same moment.
    drawmatchscene(now++);
    presentframe();
    benchmark::ClobberMemory();
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_icepuckframe16);

// 3,500 distinct colours with weights, the same on every run.
std::vector<colourentry> weightedcolours() {
  std::vector<colourentry> list;
  uint32_t seed = 12345;
  auto next = [&seed] {
    // Unsigned arithmetic wraps modulo 2^32, which gives the same sequence on every platform. The
    // shift then drops the low 8 bits, the least random ones of such a generator, and leaves 24,
    // enough for one colour.
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  // One byte for each possible 24-bit colour, 16 MB in all, makes the duplicate check a single
  // lookup.
  std::vector<uint8_t> seen(1 << 24, 0);
  while (list.size() < size_t(colourlistmax)) {
    const uint32_t c = next() & 0xFFFFFF;
    if (seen[c] != 0) continue;
    seen[c] = 1;
    // Weights run from 1 to 400: a draw of 800 gives 1, a draw of 799 gives 400.
    list.push_back({c, int32_t(1 + next() % 400), 999999, -1});
  }
  return list;
}

void BM_settleregion(benchmark::State &state) {
  const std::vector<colourentry> source = weightedcolours();
  std::vector<colourentry> list;
  for (auto _ : state) {
    // The merge gets a writable list, so each pass starts from a fresh copy; the time measured
    // includes that copy.
    list = source;
    int32_t n = int32_t(list.size());
    mergecolourlist(list.data(), n, 232);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_settleregion)->Unit(benchmark::kMillisecond);

#ifdef RINK_HAVE_IMAGEQUANT
void BM_imagequant(benchmark::State &state) {
  const std::vector<colourentry> source = weightedcolours();
  std::vector<liq_histogram_entry> entries;
  // Splits each colour into opaque red, green and blue: 0x336699 becomes 0x33, 0x66, 0x99 with
  // alpha 255.
  for (const colourentry &c : source)
    entries.push_back({{uint8_t(c.colour >> 16), uint8_t(c.colour >> 8), uint8_t(c.colour), 255}, uint32_t(c.count)});
  for (auto _ : state) {
    liq_attr *attr = liq_attr_create();
    liq_set_max_colors(attr, 232);
    liq_histogram *hist = liq_histogram_create(attr);
    liq_histogram_add_colors(hist, attr, entries.data(), int(entries.size()), 0.0);
    liq_result *result = nullptr;
    // Only a successful call yields a result to read and destroy; the palette belongs to it, so it
    // is read first. The histogram and attributes are released either way.
    if (liq_histogram_quantize(hist, attr, &result) == LIQ_OK) {
      benchmark::DoNotOptimize(liq_get_palette(result));
      liq_result_destroy(result);
    }
    liq_histogram_destroy(hist);
    liq_attr_destroy(attr);
  }
}
BENCHMARK(BM_imagequant)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
