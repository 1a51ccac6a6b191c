// Decoding against the plain 16-bit PCM reader delivering the same frames:
// ADPCM (mono, played once) and compression 9 (mono, played once), 256
// frames a call as the mixer asks at step 1.0, on each path.  The counter
// "realtime" is how many times faster than real time at 22,050 Hz a codec
// delivers its frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "c9writer.h"
#include "cpu.h"
#include "sndlib.h"
#include "xaencode.h"

namespace {

constexpr int32_t soundframes = 432 * 100;
constexpr int32_t callframes = 256;

struct sounds {
  std::vector<int16_t> pcm;
  std::vector<uint8_t> adpcm;
  std::vector<uint8_t> c9;
  sounds() {
    for (int32_t i = 0; i < soundframes; i++) pcm.push_back(int16_t(12000 * std::sin(i * 0.031) + 3000 * std::sin(i * 0.27)));
    adpcm = xaencode(pcm, 1);
    c9 = c9sound(soundframes / 432, {20, 40, 30, 35, 10, 20, 12, 18, 16, 16, 14, 17}, 5, 7, 30);
  }
};

const sounds &data() {
  static sounds s;
  return s;
}

void decodeall(benchmark::State &state, int slot, const void *bytes, size_t size, bool mmx) {
  ismmx = mmx ? 1 : 0;
  iSNDmixinit(0x8, nullptr);
  mixvoice &v = mixvoices[0];
  v.dataend = static_cast<const uint8_t *>(bytes) + size;
  std::vector<float> out(2 * callframes + 8);
  int64_t frames = 0;
  for (auto _ : state) {
    sndcodecs[size_t(slot)](0, v.codec.data(), bytes, soundframes, -1, -1, &v.decode, &v.query);
    for (int32_t done = 0; done < soundframes; done += callframes) v.decode(v.codec.data(), callframes, out.data());
    frames += soundframes;
    benchmark::DoNotOptimize(out.data());
  }
  v.dataend = nullptr;
  state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  state.counters["realtime"] = benchmark::Counter(double(frames) / 22050.0, benchmark::Counter::kIsRate);
}

void BM_Pcm16(benchmark::State &state) {
  const sounds &s = data();
  decodeall(state, 8, s.pcm.data(), s.pcm.size() * 2, state.range(0) != 0);
}
BENCHMARK(BM_Pcm16)->Arg(0)->Arg(1);

void BM_Adpcm(benchmark::State &state) {
  const sounds &s = data();
  decodeall(state, 16, s.adpcm.data(), s.adpcm.size(), state.range(0) != 0);
}
BENCHMARK(BM_Adpcm)->Arg(0)->Arg(1);

void BM_Compression9(benchmark::State &state) {
  const sounds &s = data();
  decodeall(state, 24, s.c9.data(), s.c9.size(), state.range(0) != 0);
}
BENCHMARK(BM_Compression9)->Arg(0)->Arg(1);

}  // namespace
