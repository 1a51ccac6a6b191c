// The cross-fade's cost: one software step of the fade over a 640 x 480 x 16
// frame (a level that blends, and the halving level) against memcpy of the
// same frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "frontend/felook.h"

namespace {

constexpr int32_t framepixels = 640 * 480;

struct frames {
  std::vector<uint16_t> newpicture, oldpicture, out;
  frames() : newpicture(framepixels), oldpicture(framepixels), out(framepixels) {
    uint32_t seed = 1;
    for (int32_t i = 0; i < framepixels; i++) {
      seed = seed * 1103515245u + 12345u;
      newpicture[static_cast<size_t>(i)] = static_cast<uint16_t>(seed >> 8);
      oldpicture[static_cast<size_t>(i)] = static_cast<uint16_t>(seed >> 16);
    }
  }
};

frames &world() {
  static frames f;
  return f;
}

void BM_FadeStep(benchmark::State &state) {
  frames &f = world();
  const int32_t b = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    FEfadepixels(f.out.data(), f.newpicture.data(), f.oldpicture.data(), framepixels, b, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * framepixels * 2);
}
BENCHMARK(BM_FadeStep)->Arg(5)->Arg(16);

// The two-pixels-a-word path every processor has.
void BM_FadeStepScalar(benchmark::State &state) {
  frames &f = world();
  for (auto _ : state) {
    FEfadepixelsscalar(f.out.data(), f.newpicture.data(), f.oldpicture.data(), framepixels, 5, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * framepixels * 2);
}
BENCHMARK(BM_FadeStepScalar);

void BM_MemcpyFrame(benchmark::State &state) {
  frames &f = world();
  for (auto _ : state) {
    memcpy(f.out.data(), f.newpicture.data(), framepixels * 2);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * framepixels * 2);
}
BENCHMARK(BM_MemcpyFrame);

}  // namespace
