// The mix kernels and interpolators against per-frame reference loops of the
// same arithmetic, on random data: every block size and its tail, mono and
// stereo, 8-bit and 16-bit, steps up and down, gains of every kind and mix
// contents that saturate.
#include <random>
#include <string>

#include "mixreference.h"
#include "sndfixture.h"

namespace {

// Feeds random samples through the library's interpolators and dry-mix kernels and through plain
// reference functions started from the same state, then demands exactly equal output. The
// parameterised fixture sets the global sndkernellanes before a test and puts it back afterwards,
// so the same bodies run at each lane setting the processor allows. The generators have fixed
// seeds, so a failure comes back with the same data, and the values streamed into the assertions
// name the failing combination.
constexpr int32_t counts[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 63, 255, 256};
// Steps are 16.16 fixed point: 0x8000 is half a source frame per output frame, 0x18000 is 1.5 and
// 0x80000 is 8. 0x7FFF and 0x10001 lie one unit off a round step, so their fractions drift slowly.
constexpr uint32_t steps[] = {0x100, 0x7FFF, 0x8000, 0xC123, 0x10001, 0x18000, 0x2ABCD, 0x80000};

// 8-bit samples are kept unscaled in the 16-bit type, as -128 to 127.
std::vector<int16_t> samples16(std::mt19937 &g, size_t count, bool eightbit) {
  std::uniform_int_distribution<int> d(eightbit ? -128 : -32768, eightbit ? 127 : 32767);
  std::vector<int16_t> v(count);
  for (int16_t &x : v) x = int16_t(d(g));
  // The extremes appear too.
  if (count > 4) {
    // A random draw could miss both ends of the range. Vectors of four samples or fewer keep their
    // random contents.
    v[0] = eightbit ? -128 : -32768;
    v[1] = eightbit ? 127 : 32767;
  }
  return v;
}

// Each test at each lane width the kernels have: the plain loops, 128-bit
// and 256-bit lanes (where the processor has them).
struct SndKernels : ::testing::TestWithParam<int32_t> {
  int32_t saved = 0;
  void SetUp() override {
    // Saved before the skip below, because TearDown still runs after a skipped SetUp and would
    // otherwise store 0.
    saved = sndkernellanes;
    if (GetParam() > widest()) GTEST_SKIP() << "the processor has no lanes this wide";
    sndkernellanes = GetParam();
  }
  void TearDown() override { sndkernellanes = saved; }
  static int32_t widest() {
    // Read once, at the first call, which comes before SetUp first changes sndkernellanes. Reading
    // it afresh would return the setting of an earlier test instead of the processor's limit.
    static const int32_t w = sndkernellanes;
    return w;
  }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Lanes, SndKernels, ::testing::Values(0, 1, 2), [](const auto &info) {
  return info.param == 0 ? std::string("plain") : "lanes" + std::to_string(info.param == 1 ? 128 : 256);
});

TEST_P(SndKernels, FixedPointInterpolatorMatchesTheReference) {
  std::mt19937 g(42);
  for (int channels : {1, 2})
    for (bool eightbit : {false, true})
      for (uint32_t step : steps)
        for (int32_t n : counts) {
          sndinterp s{};
          s.linear = 1;
          s.step = step;
          s.position = int64_t(g() & 0xFFFF);
          int32_t fetched = iSNDinterpneeded(s, n);
          // Four frames lie before src as history and four after the fetched ones.
          std::vector<int16_t> room = samples16(g, size_t(fetched + 8) * size_t(channels), eightbit);
          const int16_t *src = room.data() + 4 * channels;
          std::vector<int16_t> want(size_t(n * channels)), got(size_t(n * channels));
          // The reference takes s.position before the kernel call, which is handed the state
          // itself.
          referenceinterp16(src, s.position, step, n, channels, eightbit, want.data());
          const int16_t *out = iSNDinterp16(s, n, channels, eightbit, src, fetched, got.data());
          ASSERT_EQ(out, got.data());
          ASSERT_EQ(got, want) << channels << " " << eightbit << " " << step << " " << n;
        }
}

TEST_P(SndKernels, FixedPointDryMixMatchesTheReference) {
  std::mt19937 g(7);
  for (int channels : {1, 2})
    for (bool eightbit : {false, true})
      for (int32_t n : counts)
        for (auto [left, right] : {std::pair{127, 127}, {100, -100}, {-128, 5}, {0, 64}, {1, -1}}) {
          std::vector<int16_t> source = samples16(g, size_t(n * channels), eightbit);
          // The kernel adds to what the mix holds, so the mix starts with full-range noise and
          // some sums pass the 16-bit limits.
          std::vector<int16_t> mix = samples16(g, size_t(2 * n), false);
          std::vector<int16_t> want = mix;
          // Volumes become gains by a factor of 256: 127 gives 32512 and -128 gives -32768, the
          // lowest 16-bit value.
          referencedry16(source.data(), n, channels, eightbit, left * 256, right * 256, want.data());
          mixvoice v{};
          v.drygainl = left * 256;
          v.drygainr = right * 256;
          iSNDdrymix16(v, n, channels, eightbit, source.data(), mix.data());
          ASSERT_EQ(mix, want) << channels << " " << eightbit << " " << n << " " << left << " " << right;
        }
}

TEST_P(SndKernels, FloatingPointKernelsMatchTheReference) {
  std::mt19937 g(9);
  // The range goes past 32767, so both sides must also agree on values a 16-bit sample cannot
  // hold.
  std::uniform_real_distribution<float> d(-40000.0f, 40000.0f);
  for (int channels : {1, 2})
    for (bool linear : {false, true})
      for (uint32_t step : steps)
        for (int32_t n : counts) {
          sndinterp s{};
          s.linear = linear ? 1 : 0;
          s.step = step;
          s.position = int64_t(g() & 0xFFFF);
          int32_t fetched = iSNDinterpneeded(s, n);
          std::vector<float> room(size_t(fetched + 8) * size_t(channels));
          for (float &x : room) x = d(g);
          const float *src = room.data() + 4 * channels;
          std::vector<float> want(size_t(n * channels)), got(size_t(n * channels));
          referenceinterpfloat(src, s.position, step, n, channels, linear, want.data());
          iSNDinterpfloat(s, n, channels, src, fetched, got.data());
          // There is no tolerance: a kernel that rounds differently in the last bit fails.
          ASSERT_EQ(got, want) << channels << " " << linear << " " << step << " " << n;
        }
  for (int channels : {1, 2})
    for (int32_t n : counts)
      for (auto [left, right] : {std::pair{127, 127}, {100, -100}, {0, 64}, {127, 0}, {0, 0}, {33, 127}}) {
        std::vector<float> source(size_t(n * channels)), mix(size_t(2 * n));
        for (float &x : source) x = d(g);
        for (float &x : mix) x = d(g);
        std::vector<float> want = mix;
        referencedryfloat(source.data(), n, channels, left, right, want.data());
        mixvoice v{};
        v.currentleft = int8_t(left);
        v.currentright = int8_t(right);
        // The gain must match the whole-number volume set above. Multiplying by the reciprocal can
        // differ from dividing by 127 in the last bit, which the exact comparison would show.
        v.gainl = float(left) * (1.0f / 127.0f);
        v.gainr = float(right) * (1.0f / 127.0f);
        iSNDdrymixfloat(v, n, channels, source.data(), mix.data());
        ASSERT_EQ(mix, want) << channels << " " << n << " " << left << " " << right;
      }
}
