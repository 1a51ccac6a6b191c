// Sample conversion for hardware buffers: 16-bit stereo to 16-bit mono
// through iSNDconvertsample against a plain per-frame loop of the same
// arithmetic (goal: no slower), and XA ADPCM stereo through it (goal: at
// least 1/32 of the 16-bit stereo throughput).  Frames of a 10,000-frame
// sample each call.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "sndlib.h"
#include "xaencode.h"

namespace {

constexpr int32_t frames = 10000;

struct sounds {
  std::vector<int16_t> stereo;
  std::vector<uint8_t> xa;
  sounds() {
    for (int32_t i = 0; i < frames; i++) {
      stereo.push_back(int16_t(12000 * std::sin(i * 0.031)));
      stereo.push_back(int16_t(9000 * std::sin(i * 0.047) + 2000 * std::sin(i * 0.31)));
    }
    xa = xaencode(stereo, 2);
  }
};

const sounds &data() {
  static sounds s;
  return s;
}

void BM_Convert16Stereo(benchmark::State &state) {
  const sounds &s = data();
  std::vector<int16_t> out(frames);
  for (auto _ : state) {
    iSNDconvertsample(s.stereo.data(), 0, 2, 0, 0, frames, out.data(), 0, 1);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["frames"] = benchmark::Counter(double(state.iterations()) * frames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Convert16Stereo);

// The plain loop: (l + r) x 0.5 rounded half to even and held in 16 bits.
void BM_Plain16StereoLoop(benchmark::State &state) {
  const sounds &s = data();
  std::vector<int16_t> out(frames);
  for (auto _ : state) {
    const int16_t *in = s.stereo.data();
    for (int32_t i = 0; i < frames; i++) {
      float v = std::nearbyint((float(in[2 * i]) + float(in[2 * i + 1])) * 0.5f);
      out[size_t(i)] = int16_t(v > 32767.f ? 32767.f : (v < -32768.f ? -32768.f : v));
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["frames"] = benchmark::Counter(double(state.iterations()) * frames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Plain16StereoLoop);

void BM_ConvertXaStereo(benchmark::State &state) {
  const sounds &s = data();
  std::vector<int16_t> out(frames);
  for (auto _ : state) {
    iSNDconvertsample(s.xa.data(), 3, 2, 0, 0, frames, out.data(), 0, 1);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["frames"] = benchmark::Counter(double(state.iterations()) * frames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertXaStereo);

}  // namespace
