// The software mixer with all 16 voices busy (16-bit mono PCM looping, at
// steps 1.0, 0.5 and 1.5, qualities 0 and 50) into 16-bit stereo, on each
// path (the second pair with 128-bit lanes only).  Real time is 512 frames
// in 23.2 ms at 22,050 Hz: the counter "realtime" is how many times faster
// than that a pass of 512 frames runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "../tests/support/mixreference.h"
#include "cpu.h"
#include "sndlib.h"

namespace {

std::vector<int16_t> pcm(44100);

void mixall(benchmark::State &state, bool mmx) {
  ismmx = mmx ? 1 : 0;
  for (size_t i = 0; i < pcm.size(); i++) pcm[i] = int16_t((i * 97) % 20000 - 10000);
  iSNDmixinit(0x8, nullptr);
  const uint32_t steps[] = {0x10000, 0x8000, 0x18000};
  for (int c = 0; c < sndchannels; c++)
    iSNDmixstart(c, 4, 0, 1, pcm.data(), int32_t(pcm.size()), 0, int32_t(pcm.size()) - 1, 100 - c, 60 + c,
                 steps[c % 3], (c & 1) ? 50 : 0, 0);
  std::vector<int16_t> out(512 * 2);
  for (auto _ : state) {
    iSNDmix(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["realtime"] =
      benchmark::Counter(512.0 / 22050.0, benchmark::Counter::kIsIterationInvariantRate);
  for (int c = 0; c < sndchannels; c++) mixvoices[c].active = 0;
}

void BM_MixSixteenVoicesFloat(benchmark::State &state) { mixall(state, false); }
BENCHMARK(BM_MixSixteenVoicesFloat);

void BM_MixSixteenVoicesFixed(benchmark::State &state) { mixall(state, true); }
BENCHMARK(BM_MixSixteenVoicesFixed);

// The same with the kernels held to 128-bit lanes, as on a processor without
// the wider ones.
void narrowlanes(benchmark::State &state, bool mmx) {
  int32_t saved = sndkernellanes;
  sndkernellanes = std::min<int32_t>(saved, 1);
  mixall(state, mmx);
  sndkernellanes = saved;
}

void BM_MixSixteenVoicesFloat128(benchmark::State &state) { narrowlanes(state, false); }
BENCHMARK(BM_MixSixteenVoicesFloat128);

void BM_MixSixteenVoicesFixed128(benchmark::State &state) { narrowlanes(state, true); }
BENCHMARK(BM_MixSixteenVoicesFixed128);

}  // namespace

// The kernels against per-frame reference loops of the same arithmetic:
// 256 frames of a mono voice at step 1.5 (interpolators) and into the mix
// buffer (dry kernels).
namespace {

constexpr int32_t kernelframes = 256;
constexpr uint32_t kernelstep = 0x18000;

std::vector<int16_t> kernel16(2 * 400 + 8);
std::vector<float> kernelf(2 * 400 + 8);

void prepare() {
  for (size_t i = 0; i < kernel16.size(); i++) {
    kernel16[i] = int16_t((i * 7919) % 60000 - 30000);
    kernelf[i] = float(kernel16[i]);
  }
}

// Runs one kernel or reference call a pass into an output of T, mono and
// stereo by the benchmark's argument.
template <typename T, typename F>
void kernelcase(benchmark::State &state, F &&call) {
  prepare();
  std::vector<T> out(2 * kernelframes);
  int channels = int(state.range(0));
  for (auto _ : state) {
    call(channels, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}

// The interpolators' state for a fresh call at the kernel step.
sndinterp freshinterp() {
  sndinterp s{};
  s.linear = 1;
  s.step = kernelstep;
  return s;
}

void BM_Interp16Kernel(benchmark::State &state) {
  kernelcase<int16_t>(state, [](int channels, int16_t *out) {
    sndinterp s = freshinterp();
    int32_t fetched = iSNDinterpneeded(s, kernelframes);
    benchmark::DoNotOptimize(iSNDinterp16(s, kernelframes, channels, false, kernel16.data() + 4, fetched, out));
  });
}
BENCHMARK(BM_Interp16Kernel)->Arg(1)->Arg(2);

void BM_Interp16Reference(benchmark::State &state) {
  kernelcase<int16_t>(state, [](int channels, int16_t *out) {
    referenceinterp16(kernel16.data() + 4, 0, kernelstep, kernelframes, channels, false, out);
  });
}
BENCHMARK(BM_Interp16Reference)->Arg(1)->Arg(2);

void BM_InterpFloatKernel(benchmark::State &state) {
  kernelcase<float>(state, [](int channels, float *out) {
    sndinterp s = freshinterp();
    int32_t fetched = iSNDinterpneeded(s, kernelframes);
    benchmark::DoNotOptimize(iSNDinterpfloat(s, kernelframes, channels, kernelf.data() + 4, fetched, out));
  });
}
BENCHMARK(BM_InterpFloatKernel)->Arg(1)->Arg(2);

void BM_InterpFloatReference(benchmark::State &state) {
  kernelcase<float>(state, [](int channels, float *out) {
    referenceinterpfloat(kernelf.data() + 4, 0, kernelstep, kernelframes, channels, true, out);
  });
}
BENCHMARK(BM_InterpFloatReference)->Arg(1)->Arg(2);

void BM_Dry16Kernel(benchmark::State &state) {
  mixvoice v{};
  v.drygainl = 100 * 256;
  v.drygainr = 60 * 256;
  kernelcase<int16_t>(state, [&v](int channels, int16_t *mix) {
    iSNDdrymix16(v, kernelframes, channels, false, kernel16.data(), mix);
  });
}
BENCHMARK(BM_Dry16Kernel)->Arg(1)->Arg(2);

void BM_Dry16Reference(benchmark::State &state) {
  kernelcase<int16_t>(state, [](int channels, int16_t *mix) {
    referencedry16(kernel16.data(), kernelframes, channels, false, 100 * 256, 60 * 256, mix);
  });
}
BENCHMARK(BM_Dry16Reference)->Arg(1)->Arg(2);

void BM_DryFloatKernel(benchmark::State &state) {
  mixvoice v{};
  v.currentleft = 100;
  v.currentright = 60;
  v.gainl = 100.0f / 127.0f;
  v.gainr = 60.0f / 127.0f;
  kernelcase<float>(state, [&v](int channels, float *mix) {
    iSNDdrymixfloat(v, kernelframes, channels, kernelf.data(), mix);
  });
}
BENCHMARK(BM_DryFloatKernel)->Arg(1)->Arg(2);

void BM_DryFloatReference(benchmark::State &state) {
  kernelcase<float>(state, [](int channels, float *mix) {
    referencedryfloat(kernelf.data(), kernelframes, channels, 100, 60, mix);
  });
}
BENCHMARK(BM_DryFloatReference)->Arg(1)->Arg(2);

}  // namespace
