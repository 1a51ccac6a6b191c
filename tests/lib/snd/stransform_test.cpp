// Compression 9: the bit reader, the header and gain table, both excitation
// codes with escapes and zero runs, split sub-blocks, the long-term
// predictor, the coefficient steps through the lattice, integer rounding,
// and the played-once object on both paths.
#include <cmath>

#include "c9writer.h"
#include "cpu.h"
#include "sndfixture.h"

namespace {

// Coefficient indexes that all mean 0.0 (k0 = 0 keeps the variable-length code).
constexpr std::array<int, 12> flat = {0, 32, 32, 32, 16, 16, 16, 16, 16, 16, 16, 16};

// The bit reader in d works straight out of bytes, so the two must live and die together. A copy
// of this struct would leave the copied d reading the first object's buffer.
struct decoded {
  std::vector<uint8_t> bytes;
  sndtransform d{};
  explicit decoded(const c9writer &w) : bytes(w.finish()) {
    iSNDtransformstart(bytes.data(), bytes.data() + bytes.size(), d);
  }
  // Each call decodes the next 432 samples from where the last one stopped. The samples are
  // returned by value because the next call overwrites d.output, so a test can hold two blocks at
  // once.
  std::vector<float> block(bool integer = false) {
    iSNDtransformblock(d, integer);
    return std::vector<float>(d.output.begin(), d.output.end());
  }
};

}  // namespace

TEST(SndTransform, BitsComeLowestFirstAndZerosPastTheEnd) {
  const std::vector<uint8_t> bytes = {0xB5, 0x03};  // 1011 0101, 0000 0011
  sndtransform d{};
  // iSNDtransformcontinue only attaches the reader and takes no bits, whereas iSNDtransformstart
  // in decoded has already read the header fields.
  iSNDtransformcontinue(bytes.data(), bytes.data() + bytes.size(), d);
  EXPECT_EQ(iSNDtransformbits(d, 1), 1u);
  EXPECT_EQ(iSNDtransformbits(d, 3), 2u);  // bits 0, 1, 0 read in order
  // Crosses a byte boundary: the four bits left of 0xB5 (0xB) become the low half and the low four
  // bits of 0x03 the high half, giving 0x3B.
  EXPECT_EQ(iSNDtransformbits(d, 8), 0x3Bu);
  EXPECT_EQ(iSNDtransformbits(d, 4), 0u);
  // The 16 real bits are used up by now, so these 80 bits lie wholly past the end.
  for (int i = 0; i < 10; i++) EXPECT_EQ(iSNDtransformbits(d, 8), 0u);
}

TEST(SndTransform, HeaderAndGainTable) {
  c9writer w;
  // The threshold is stored as its distance below 32, so 5 gives 27. The third field sets the
  // first gain as 8 x (3 + 1) = 32, and the fourth sets the growth per entry, 1.04 + 0.020 = 1.06.
  w.header(1, 5, 3, 20);
  decoded t(w);
  EXPECT_EQ(t.d.split, 1);
  EXPECT_EQ(t.d.threshold, 27);
  EXPECT_FLOAT_EQ(iSNDtransformgain(t.d, 0), 32.0f);
  float g = 32.0f;
  for (int i = 1; i < 64; i++) {
    // The product is built up one step at a time and compared exactly. A table computed with a
    // power function could differ in the last bits and fail here.
    g *= 1.04f + 0.001f * 20.0f;
    EXPECT_EQ(iSNDtransformgain(t.d, i), g) << i;
  }
  // The negative end is checked at index 1 because index 0 means 0.0 in the first place of a set,
  // which flat relies on.
  EXPECT_FLOAT_EQ(iSNDtransformcoefficient(0, 1), -0.99678f);
  EXPECT_FLOAT_EQ(iSNDtransformcoefficient(0, 63), 0.99678f);
  // The first argument selects a range of values, not a place in the set. Range 1 has its zero at
  // index 16, as flat uses from its fifth place on, and its ends are not symmetrical.
  EXPECT_FLOAT_EQ(iSNDtransformcoefficient(1, 0), -0.75020f);
  EXPECT_FLOAT_EQ(iSNDtransformcoefficient(1, 31), 0.72440f);
  EXPECT_FLOAT_EQ(iSNDtransformcoefficient(1, 16), 0.0f);
}

TEST(SndTransform, FlatCoefficientsGiveTheExcitationSampleForSample) {
  // Every code of both contexts, escapes and zero runs, in the
  // variable-length code.
  std::vector<int> values;
  for (int v : {0, -1, 1, -2, 2, 0, -3, 3, -4, 4, -5, 5, -6, 6, 1, -7, 7, -1, 12, -30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3})
    values.push_back(v);
  while (values.size() < 432) values.push_back(int(values.size() % 5) - 2);
  c9writer w;
  w.header(0, 0, 0, 0);
  w.coefficients(flat);
  for (int s = 0; s < 4; s++) {
    // The arguments are the predictor's lag field, the predictor's gain and the index into the
    // gain table. A predictor gain of 0 keeps earlier samples out, so the excitation stands alone.
    w.subblock(0, 0, 2);
    w.variable(std::vector<int>(values.begin() + s * 108, values.begin() + s * 108 + 108));
  }
  decoded t(w);
  std::vector<float> out = t.block();
  float g = iSNDtransformgain(t.d, 2);
  // Exact equality holds because zero coefficients make the lattice pass its input through,
  // leaving one multiplication by g, here 8 x 1.04 x 1.04, about 8.65.
  for (int i = 0; i < 432; i++) ASSERT_EQ(out[size_t(i)], g * float(values[size_t(i)])) << i;
}

TEST(SndTransform, TwoBitCodeAboveTheThreshold) {
  // t = 4: k0 of 28 and more use the 2-bit code.
  std::array<int, 12> k = flat;
  // Index 32 also means 0.0, so the lattice still passes samples through, but 32 is not below the
  // threshold of 28 and therefore selects the other code.
  k[0] = 32;
  std::vector<int> values;
  for (int i = 0; i < 432; i++) values.push_back((i % 3 - 1) * 2);
  c9writer w;
  w.header(0, 4, 0, 0);
  w.coefficients(k);
  for (int s = 0; s < 4; s++) {
    w.subblock(0, 0, 0);
    for (int i = 0; i < 108; i++) w.twobit(values[size_t(s * 108 + i)]);
  }
  decoded t(w);
  std::vector<float> out = t.block();
  for (int i = 0; i < 432; i++) ASSERT_EQ(out[size_t(i)], 8.0f * float(values[size_t(i)])) << i;
}

TEST(SndTransform, ZeroRunStopsAtTheSubBlockEnd) {
  c9writer w;
  w.header(0, 0, 0, 0);
  w.coefficients(flat);
  w.subblock(0, 0, 0);
  std::vector<int> head(100, 1);
  w.variable(head);
  // A run of 27 zeros with 8 positions left: the next sub-block's fields
  // follow the run's count directly.
  w.bits(0xFF, 8);
  // The count is stored less 7, so 20 stands for 27 zeros.
  w.zerorun(20);
  // The 19 zeros that do not fit must be dropped. If they were carried over, the samples from 108
  // on would be 0 instead of -8.
  for (int s = 1; s < 4; s++) {
    w.subblock(0, 0, 0);
    w.variable(std::vector<int>(108, -1));
  }
  decoded t(w);
  std::vector<float> out = t.block();
  for (int i = 0; i < 100; i++) ASSERT_EQ(out[size_t(i)], 8.0f) << i;
  for (int i = 100; i < 108; i++) ASSERT_EQ(out[size_t(i)], 0.0f) << i;
  for (int i = 108; i < 432; i++) ASSERT_EQ(out[size_t(i)], -8.0f) << i;
}

TEST(SndTransform, SplitSubBlocksFillOrInterpolateTheOtherPositions) {
  c9writer w;
  w.header(1, 0, 0, 0);
  w.coefficients(flat);
  // Sub-block 0: phase 1, mode 1 (others 0); sub-block 1: phase 0, mode 0
  // with one value at 50 (interpolated neighbours, gain halved); then two
  // silent sub-blocks.
  w.subblock(0, 0, 0).phase(1, 1);
  std::vector<int> odd(54, 0);
  for (int i = 0; i < 54; i++) odd[size_t(i)] = (i % 2) ? 1 : -1;
  w.variable(odd);
  w.subblock(0, 0, 0).phase(0, 0);
  std::vector<int> one(54, 0);
  one[25] = 1;  // position 50
  w.variable(one);
  for (int s = 2; s < 4; s++) {
    w.subblock(0, 0, 0).phase(0, 1);
    w.variable(std::vector<int>(54, 0));
  }
  decoded t(w);
  std::vector<float> out = t.block();
  for (int i = 0; i < 108; i++) {
    float want = (i % 2) ? 8.0f * float(odd[size_t(i / 2)]) : 0.0f;
    ASSERT_EQ(out[size_t(i)], want) << i;
  }
  std::array<float, 108> x{};
  x[50] = 1.0f;
  // Positions outside the sub-block count as 0. For example, i = 107 asks for 108, 110 and 112,
  // which must not come from the next sub-block.
  auto at = [&x](int i) { return i >= 0 && i < 108 ? x[size_t(i)] : 0.0f; };
  std::array<float, 108> filled = x;
  for (int i = 1; i < 108; i += 2)
    filled[size_t(i)] = 0.59738597f * (at(i - 1) + at(i + 1)) - 0.11459156f * (at(i - 3) + at(i + 3)) +
                        0.01803268f * (at(i - 5) + at(i + 5));
  for (int i = 0; i < 108; i++) ASSERT_EQ(out[size_t(108 + i)], 4.0f * filled[size_t(i)]) << i;
  // The filter reaches 1, 3 and 5 positions to each side. The single value at 50 therefore touches
  // 45 to 55, with 55 getting 4 x 0.018, while 57 is 7 away and stays 0.
  EXPECT_NE(out[108 + 49], 0.0f);
  EXPECT_NE(out[108 + 55], 0.0f);
  EXPECT_EQ(out[108 + 57], 0.0f);
  for (int i = 216; i < 432; i++) ASSERT_EQ(out[size_t(i)], 0.0f) << i;
}

TEST(SndTransform, LongTermPredictorReadsTheHistoryAndZerosBeforeIt) {
  c9writer w;
  w.header(0, 0, 0, 0);
  // Block 1: a ramp of values 1, 2, 3, 4 by sub-block.
  w.coefficients(flat);
  for (int s = 0; s < 4; s++) {
    w.subblock(0, 0, 0);
    w.variable(std::vector<int>(108, s + 1));
  }
  // Block 2: sub-block 0 repeats the excitation 363 back at gain 1.0, then
  // sub-blocks with lag 108 and gain 1.0 add 1 each time.
  w.coefficients(flat);
  // The lag is the field plus 108, so 255 gives 363, and a gain field of 15 means 1.0. The zero
  // excitation below leaves the predictor as the only source of this sub-block.
  w.subblock(255, 15, 0);
  w.variable(std::vector<int>(108, 0));
  for (int s = 1; s < 4; s++) {
    // Lag field 0 is a lag of 108, one whole sub-block, so the predictor reads only finished
    // samples.
    w.subblock(0, 15, 0);
    w.variable(std::vector<int>(108, 1));
  }
  decoded t(w);
  std::vector<float> first = t.block();
  std::vector<float> second = t.block();
  for (int i = 0; i < 39; i++) ASSERT_EQ(second[size_t(i)], 0.0f) << i;  // before the 324 kept samples
  // Sample 39 reads 324 back, the oldest sample kept, which is first[108]. All of 39 to 107 land
  // in the first block's second sub-block and are 16.
  for (int i = 39; i < 108; i++) ASSERT_EQ(second[size_t(i)], first[size_t(i - 363 + 432)]) << i;
  for (int i = 108; i < 432; i++) ASSERT_EQ(second[size_t(i)], second[size_t(i - 108)] + 8.0f) << i;
}

TEST(SndTransform, CoefficientsMoveInQuarterSteps) {
  // One non-zero coefficient k(1): the lattice is y = e - k y(-1).
  std::array<int, 12> k = flat;
  k[0] = 40;  // 0.41270, with t = 0 the 2-bit code
  c9writer w;
  w.header(0, 0, 0, 0);
  w.coefficients(k);
  for (int s = 0; s < 4; s++) {
    w.subblock(0, 0, 0);
    for (int i = 0; i < 108; i++) w.twobit(2);
  }
  decoded t(w);
  std::vector<float> out = t.block();
  float target = iSNDtransformcoefficient(0, 40);
  float step = target * 0.25f;
  std::array<float, 4> stage = {step, step + step, step + step + step, target};
  float y = 0.0f;
  for (int n = 0; n < 432; n++) {
    // The coefficient climbs from 0 in three groups of 12 samples at a quarter, a half and three
    // quarters of the target, then holds the target from sample 36 to the end of the block.
    float kn = stage[size_t(n < 36 ? n / 12 : 3)];
    float f = 16.0f;
    f -= kn * y;
    // The first sample is 16, as there is no earlier output. The second is 16 - 0.1032 x 16, about
    // 14.35.
    y = f;
    ASSERT_EQ(out[size_t(n)], y) << n;
  }
}

TEST(SndTransform, IntegerOutputRoundsToNearest) {
  std::vector<uint8_t> bytes = c9sound(3, {20, 40, 30, 35, 10, 20, 12, 18, 16, 16, 14, 17}, 5, 7, 30);
  // Decoding advances the state, so each output form needs its own decoder over the same bytes.
  sndtransform a{}, b{};
  iSNDtransformstart(bytes.data(), bytes.data() + bytes.size(), a);
  iSNDtransformstart(bytes.data(), bytes.data() + bytes.size(), b);
  int fractions = 0;
  for (int blk = 0; blk < 3; blk++) {
    iSNDtransformblock(a, false);
    iSNDtransformblock(b, true);
    // The integer path's filter state is not rounded: both run the same.
    EXPECT_EQ(a.lattice, b.lattice);
    for (int i = 0; i < 432; i++) {
      ASSERT_EQ(b.output[size_t(i)], std::nearbyint(a.output[size_t(i)])) << blk << " " << i;
      if (a.output[size_t(i)] != b.output[size_t(i)]) fractions++;
    }
  }
  // Guards against an empty test: if the float output were already whole numbers, the rounding
  // comparison would pass without proving anything.
  EXPECT_GT(fractions, 100);
}

namespace {

// Runs each test on both mixer paths: float output when the parameter is false, 16-bit output when
// it is true. The voice and ismmx are globals, so TearDown restores the flag and clears the end
// pointer, which points into a buffer local to the test.
struct onceobject : ::testing::TestWithParam<bool> {
  int32_t savedmmx = 0;
  mixvoice &v = mixvoices[2];
  void SetUp() override {
    savedmmx = ismmx;
    ismmx = GetParam() ? 1 : 0;
    iSNDmixinit(0x8, nullptr);
  }
  void TearDown() override {
    v.dataend = nullptr;
    ismmx = savedmmx;
  }
  void start(const std::vector<uint8_t> &data, int32_t frames, size_t room) {
    // The codec's start call takes no length, so the voice's dataend is its only bound and has to
    // be set first. A room smaller than the data acts as a cut-off sound.
    v.dataend = data.data() + room;
    sndcodecs[24](2, v.codec.data(), data.data(), frames, -1, -1, &v.decode, &v.query);
  }
  std::vector<double> take(int32_t n, int32_t *result = nullptr) {
    std::vector<float> f(size_t(n) + 8);
    std::vector<int16_t> s(size_t(n) + 8);
    // The decoder writes 16-bit or float samples depending on the path, so the matching buffer
    // must be passed. Both forms convert to double exactly, which lets the tests compare with
    // equality.
    int32_t r = v.decode(v.codec.data(), n, GetParam() ? static_cast<void *>(s.data()) : static_cast<void *>(f.data()));
    if (result != nullptr) *result = r;
    std::vector<double> out;
    for (int i = 0; i < n; i++) out.push_back(GetParam() ? s[size_t(i)] : f[size_t(i)]);
    return out;
  }
};

INSTANTIATE_TEST_SUITE_P(Paths, onceobject, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? std::string("mmx") : std::string("float"); });

}  // namespace

TEST_P(onceobject, PlaysItsFramesThenSilenceThenEnds) {
  std::vector<uint8_t> data = c9sound(2, {20, 40, 30, 35, 10, 20, 12, 18, 16, 16, 14, 17}, 5, 7, 45);
  sndtransform ref{};
  iSNDtransformstart(data.data(), data.data() + data.size(), ref);
  std::vector<double> want;
  for (int b = 0; b < 2; b++) {
    iSNDtransformblock(ref, GetParam());
    // The reference block is rounded but not limited to 16 bits, so the limit is applied here for
    // the MMX path.
    for (float x : ref.output) want.push_back(GetParam() ? std::clamp(double(x), -32768.0, 32767.0) : double(x));
  }
  start(data, 500, data.size());
  int32_t r = 0;
  std::vector<double> got = take(300, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(v.query(v.codec.data()), 300);
  // This request crosses the block boundary at 432 and the sound's end at 500. It still returns 1
  // and the position stops at 500; only the next call reports the end with -1.
  std::vector<double> more = take(300, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(v.query(v.codec.data()), 500);
  got.insert(got.end(), more.begin(), more.end());
  for (int i = 0; i < 500; i++) ASSERT_EQ(got[size_t(i)], want[size_t(i)]) << i;
  for (int i = 500; i < 600; i++) ASSERT_EQ(got[size_t(i)], 0.0) << i;
  take(1, &r);
  EXPECT_EQ(r, -1);
}

TEST_P(onceobject, LoudValuesAreClampedOnTheMmxPath) {
  // Gain index 63 of the largest table is about 61,000.
  c9writer w;
  w.header(0, 0, 15, 63);
  w.coefficients(flat);
  for (int s = 0; s < 4; s++) {
    w.subblock(0, 0, 63);
    std::vector<int> values(108);
    for (int i = 0; i < 108; i++) values[size_t(i)] = i % 2 ? 1 : -1;
    w.variable(values);
  }
  std::vector<uint8_t> data = w.finish();
  start(data, 432, data.size());
  std::vector<double> got = take(4);
  sndtransform ref{};
  iSNDtransformstart(data.data(), data.data() + data.size(), ref);
  double g = iSNDtransformgain(ref, 63);
  // Makes sure the samples really exceed the 16-bit range, otherwise the clamp would not be
  // exercised.
  ASSERT_GT(g, 40000.0);
  if (GetParam())
    EXPECT_EQ(got, (std::vector<double>{-32768, 32767, -32768, 32767}));
  else
    EXPECT_EQ(got, (std::vector<double>{-g, g, -g, g}));
}

TEST_P(onceobject, ReadsNothingPastItsRoom) {
  std::vector<uint8_t> data = c9sound(1, flat, 0, 0, 10);
  // Only the header's two bytes are inside the room: the block reads zeros.
  start(data, 432, 2);
  std::vector<double> got = take(432);
  for (double x : got) ASSERT_EQ(x, 0.0);
  // No room at all (no end known): silence too.
  v.dataend = nullptr;
  // Called directly because start() would set dataend again.
  sndcodecs[24](2, v.codec.data(), data.data(), 432, -1, -1, &v.decode, &v.query);
  got = take(432);
  for (double x : got) ASSERT_EQ(x, 0.0);
}
