// The cross-fade's cost: one software step of the fade over a 640 x 480 x 16
// frame between windows, as the fade runs it (a level that blends, and the
// halving level), against memcpy of the same frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "createw.h"
#include "frontend/felook.h"
#include "mem.h"
#include "row.h"

namespace {

constexpr int32_t width = 640, height = 480;

// Three 16-bit windows of one size, shared by all the benchmarks here and never released. The
// memory and row setup comes before the windows are created.
struct frames {
  window *newpicture, *oldpicture, *out;
  frames() {
    initmem(64 << 20);
    initrow();
    newpicture = createwindowadr(width, height, 16, defaultmemtype);
    oldpicture = createwindowadr(width, height, 16, defaultmemtype);
    out = createwindowadr(width, height, 16, defaultmemtype);
    uint32_t seed = 1;
    for (int32_t y = 0; y < height; y++)
      for (int32_t x = 0; x < width; x++) {
        // A fixed seed gives the same noise in every run, and the unsigned product wraps
        // harmlessly. Shifts of 8 and 16 take different bits of one value, so the two pictures
        // differ.
        seed = seed * 1103515245u + 12345u;
        row(newpicture, y)[x] = static_cast<uint16_t>(seed >> 8);
        row(oldpicture, y)[x] = static_cast<uint16_t>(seed >> 16);
      }
  }
  // The row and column offsets are added as bytes, before the cast to 16-bit pixels.
  static uint16_t *row(window *w, int32_t y) {
    return reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(w->base) + w->rows[y] + w->columns[0]);
  }
};

// Built on first use, so initmem runs once however many benchmarks are selected, and outside their
// timed loops.
frames &world() {
  static frames f;
  return f;
}

// Hands blend the output row first, then the new picture's, then the old one's.
template <typename F>
void eachrow(frames &f, F blend) {
  for (int32_t y = 0; y < height; y++) blend(frames::row(f.out, y), frames::row(f.newpicture, y), frames::row(f.oldpicture, y));
}

void BM_FadeStep(benchmark::State &state) {
  frames &f = world();
  const int32_t b = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    FEfadestep(*f.out, *f.newpicture, *f.oldpicture, b);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 2);
}
// The argument arrives as state.range(0) and goes to FEfadestep as the level.
BENCHMARK(BM_FadeStep)->Arg(5)->Arg(16);

// The two-pixels-a-word path every processor has.
void BM_FadeStepScalar(benchmark::State &state) {
  frames &f = world();
  for (auto _ : state) {
    // Uses level 5, so the result can be set beside BM_FadeStep/5.
    eachrow(f, [&](uint16_t *o, const uint16_t *n, const uint16_t *p) { FEfadepixelsscalar(o, n, p, width, 5, 0); });
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 2);
}
BENCHMARK(BM_FadeStepScalar);

void BM_MemcpyFrame(benchmark::State &state) {
  frames &f = world();
  for (auto _ : state) {
    // One copy of 614,400 bytes starting at row 0, which counts on both windows' rows lying end to
    // end, 1280 bytes apart.
    memcpy(frames::row(f.out, 0), frames::row(f.newpicture, 0), width * height * 2);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 2);
}
BENCHMARK(BM_MemcpyFrame);

}  // namespace
