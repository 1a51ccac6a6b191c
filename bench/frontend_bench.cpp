// The front end's drawing costs: a translucent fill of a whole 640 x 480 x
// 16 window against memset of the same bytes, and a colour-cache hit of the
// font table against building the same colour's table again.
#include <benchmark/benchmark.h>

#include <cstring>

#include "createw.h"
#include "frontend/fonts.h"
#include "frontend/primitives.h"
#include "mem.h"
#include "row.h"
#include "text.h"

namespace {

struct scene {
  window *w = nullptr;
  scene() {
    initmem(64 << 20);
    initrow();
    w = createwindowadr(640, 480, 16, defaultmemtype);
    setcurrentwindow(w);
    fontinit();
    // The library's built-in 4-bit font, in a block of its own as a loaded font is.
    const auto *font = static_cast<const uint8_t *>(getsystemfont4());
    const int32_t size = static_cast<int32_t>(fontfilesize(font));
    void *copy = reservememadr("font", size, defaultmemtype);
    memcpy(copy, font, size);
    fontadd(copy, 0);
  }
};

scene &world() {
  static scene s;
  setcurrentwindow(s.w);
  return s;
}

void BM_BlendRect16FullWindow(benchmark::State &state) {
  world();
  for (auto _ : state) {
    blendrect16(0, 0, 640, 480, 16u << 16 | 0x7BEF);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480 * 2);
}
BENCHMARK(BM_BlendRect16FullWindow);

void BM_MemsetFullWindow(benchmark::State &state) {
  scene &s = world();
  for (auto _ : state) {
    memset(static_cast<uint8_t *>(s.w->base) + s.w->rows[0], 0x5A, 640 * 480 * 2);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480 * 2);
}
BENCHMARK(BM_MemsetFullWindow);

void BM_FontColourCacheHit(benchmark::State &state) {
  world();
  fontsetcolour(0xff336699, 0);
  for (auto _ : state) benchmark::DoNotOptimize(fontsetcolour(0xff336699, 0));
}
BENCHMARK(BM_FontColourCacheHit);

// Nine colours in turn through eight cached tables: every call builds.
void BM_FontColourRebuild(benchmark::State &state) {
  world();
  uint32_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(fontsetcolour(0xff000000u | (0x102030u * (1 + i++ % 9)), 0));
}
BENCHMARK(BM_FontColourRebuild);

}  // namespace
