// The table sine, cosine and arc tangent against the C library's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "fixmath.h"

namespace {

// Calls per pass of each benchmark; the item counts multiply by it, so the rates are per call and
// not per pass.
constexpr int32_t count = 4096;

// A fixed-seed generator whose unsigned arithmetic wraps at 32 bits, so every benchmark gets the
// same angles. The top 16 bits are kept, giving 0 to 65535 with 65536 to the full turn; the first
// is 1337, about 7.3 degrees.
std::vector<int32_t> angles() {
  std::vector<int32_t> a(count);
  uint32_t x = 12345;
  for (int32_t &v : a) v = int32_t((x = x * 1664525 + 1013904223) >> 16);
  return a;
}

std::vector<int32_t> coordinates() {
  std::vector<int32_t> a(2 * count);
  uint32_t x = 777;
  // The top 20 bits less 524288 give -524288 to 524287, so all four quadrants occur; the first
  // value is 39003. Callers take the values in pairs, 2i and 2i + 1.
  for (int32_t &v : a) v = int32_t((x = x * 1664525 + 1013904223) >> 12) - (1 << 19);
  return a;
}

void fixsincosbench(benchmark::State &state) {
  std::vector<int32_t> a = angles();
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t v : a) {
      int32_t s, c;
      fixsincos(v, &s, &c);
      // Using both results keeps either from being dropped as unused; the 64-bit sum can't
      // overflow over 4096 terms.
      sum += s ^ c;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(fixsincosbench);

void libmsincosbench(benchmark::State &state) {
  std::vector<int32_t> a = angles();
  for (auto _ : state) {
    double sum = 0;
    for (int32_t v : a) {
      // Turns table units into radians, 16384 becoming a quarter turn; the conversion is part of
      // the time measured.
      double t = v * (6.283185307179586 / 65536);
      sum += std::sin(t) + std::cos(t);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(libmsincosbench);

void libmsincosfbench(benchmark::State &state) {
  std::vector<int32_t> a = angles();
  for (auto _ : state) {
    float sum = 0;
    for (int32_t v : a) {
      float t = float(v) * (6.2831853f / 65536);
      // The float argument selects the single-precision overloads of std::sin and std::cos.
      sum += std::sin(t) + std::cos(t);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(libmsincosfbench);

void fixatan2bench(benchmark::State &state) {
  std::vector<int32_t> c = coordinates();
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t i = 0; i < count; i++) sum += fixatan2(c[size_t(2 * i)], c[size_t(2 * i + 1)]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(fixatan2bench);

void libmatan2bench(benchmark::State &state) {
  std::vector<int32_t> c = coordinates();
  for (auto _ : state) {
    double sum = 0;
    // Takes the pairs in the same order as fixatan2bench, with the conversions to double timed.
    for (int32_t i = 0; i < count; i++) sum += std::atan2(double(c[size_t(2 * i)]), double(c[size_t(2 * i + 1)]));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(libmatan2bench);

void libmatan2fbench(benchmark::State &state) {
  std::vector<int32_t> c = coordinates();
  for (auto _ : state) {
    float sum = 0;
    // Coordinates of this size convert to float exactly, as they need no more than 20 bits.
    for (int32_t i = 0; i < count; i++) sum += std::atan2(float(c[size_t(2 * i)]), float(c[size_t(2 * i + 1)]));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(libmatan2fbench);

void fixdistbench(benchmark::State &state) {
  std::vector<int32_t> c = coordinates();
  // Each coordinate ends up within -32768 to 32767, so the longest distance is about 46341.
  for (int32_t &v : c) v /= 16;  // magnitudes below 65536
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t i = 0; i < count; i++) sum += fixdist(c[size_t(2 * i)], c[size_t(2 * i + 1)]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(fixdistbench);

}  // namespace
