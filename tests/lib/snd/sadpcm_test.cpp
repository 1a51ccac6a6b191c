// Block ADPCM on both paths: nibbles, predictions, the once and looping
// objects, and a round trip through the test encoder.
#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "cpu.h"
#include "sndfixture.h"
#include "xaencode.h"

namespace {

// Each test runs twice: with true the decoder writes 16-bit integers, with false it writes floats.
// ismmx is global to the library, so its old value is put back afterwards.
struct adpcmfixture : ::testing::TestWithParam<bool> {
  int32_t savedmmx = 0;
  mixvoice &v = mixvoices[5];
  void SetUp() override {
    savedmmx = ismmx;
    ismmx = GetParam() ? 1 : 0;
    iSNDmixinit(0x8, nullptr);
  }
  void TearDown() override { ismmx = savedmmx; }
  bool mmx() const { return GetParam(); }
  void start(const std::vector<uint8_t> &data, int32_t frames, int channels, int32_t loopstart = -1,
             int32_t loopend = -1) {
    // Mono codecs start at slot 16 and stereo ones at 20, with the looping form one above. Stereo
    // with loopend 99 gives 21; the default loopend of -1 keeps the played-once form.
    int slot = (channels == 1 ? 16 : 20) + (loopend > 0 ? 1 : 0);
    sndcodecs[size_t(slot)](5, v.codec.data(), data.data(), frames, loopstart, loopend, &v.decode, &v.query);
  }
  // Decodes n frames; the values as doubles, and the result.
  std::vector<double> take(int32_t n, int channels, int32_t *result = nullptr) {
    std::vector<float> f(size_t(n * channels) + 8);
    std::vector<int16_t> s(size_t(n * channels) + 8);
    // The decoder gets an untyped pointer, so the buffer handed over must match the path chosen in
    // SetUp. Doubles hold both sample types exactly, which lets the tests compare results with
    // plain equality.
    int32_t r = v.decode(v.codec.data(), n, mmx() ? static_cast<void *>(s.data()) : static_cast<void *>(f.data()));
    if (result != nullptr) *result = r;
    std::vector<double> out;
    for (int i = 0; i < n * channels; i++) out.push_back(mmx() ? s[size_t(i)] : f[size_t(i)]);
    return out;
  }
};

std::vector<int16_t> sine(int frames, int channels, double amplitude = 12000) {
  std::vector<int16_t> v;
  // Channel 0 advances 0.07 radians a frame and channel 1 advances 0.10, so swapped or mixed-up
  // channels would not match.
  for (int i = 0; i < frames; i++)
    for (int c = 0; c < channels; c++) v.push_back(int16_t(amplitude * std::sin(i * (0.07 + 0.03 * c))));
  return v;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Paths, adpcmfixture, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? std::string("mmx") : std::string("float"); });

TEST(SndAdpcm, NibblesAndPredictions) {
  // The nibble is a signed four-bit value placed at the top of 16 bits and shifted down: 7 shifted
  // by 12 is 7 again, while 8 unshifted is 0x8000, or -32768.
  EXPECT_EQ(iSNDadpcmnibble(12, 7), 7);
  EXPECT_EQ(iSNDadpcmnibble(0, 8), -32768);
  for (int s : {13, 14, 15})
    for (int n = 0; n < 16; n++) EXPECT_EQ(iSNDadpcmnibble(s, n), 0);
  // Filter 1 predicts 15/16 of the newest sample. From 100 that is 93.75, which the float rule
  // keeps and the integer rule cuts to 93.
  EXPECT_FLOAT_EQ(iSNDadpcmfloat(1, 100.0f, 0.0f, 0), 93.75f);
  EXPECT_EQ(iSNDadpcm16(1, 100, 0, 0), 93);
  EXPECT_EQ(iSNDadpcm16(9, 100, 50, 0), 0);  // filters past 3 predict nothing
  EXPECT_FLOAT_EQ(iSNDadpcmfloat(9, 100.0f, 50.0f, 3), 3.0f);
}

TEST_P(adpcmfixture, PlayedOnceBlocksLeftOversAndTheEnd) {
  std::vector<uint8_t> data = xaencode(sine(100, 1), 1);
  // A mono block is 15 bytes, one of header and 14 of nibbles, and holds 28 frames. 100 frames
  // therefore need four blocks, or 60 bytes.
  ASSERT_EQ(data.size(), 4u * 15u);
  int32_t r = 0;
  start(data, 100, 1);
  // Decoding runs to the end of the last block, so all 112 frames can be taken although the sample
  // has 100. Only the request after that answers -1.
  take(112, 1, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(v.query(v.codec.data()), 112);
  take(1, 1, &r);
  EXPECT_EQ(r, -1);

  start(data, 100, 1);
  std::vector<double> all = take(128, 1);
  for (int i = 112; i < 128; i++) EXPECT_EQ(all[size_t(i)], 0.0);

  start(data, 100, 1);
  std::vector<double> first = take(10, 1);
  // Ten frames cost a whole block: the query already counts 28, and the other 18 wait for the next
  // call.
  EXPECT_EQ(v.query(v.codec.data()), 28);
  std::vector<double> rest = take(18, 1);
  EXPECT_EQ(v.query(v.codec.data()), 28);  // served from the left-overs
  first.insert(first.end(), rest.begin(), rest.end());
  for (size_t i = 0; i < 28; i++) EXPECT_EQ(first[i], all[i]) << i;
}

TEST_P(adpcmfixture, RoundTripsWithinATolerance) {
  for (int channels : {1, 2}) {
    // 280 frames fill exactly ten blocks, so no padded frames enter the comparison.
    std::vector<int16_t> in = sine(280, channels);
    std::vector<uint8_t> data = xaencode(in, channels);
    start(data, 280, channels);
    std::vector<double> out = take(280, channels);
    double worst = 0;
    for (size_t i = 0; i < in.size(); i++) worst = std::max(worst, std::fabs(out[i] - in[i]));
    // The coding is lossy, so the bound is 400 against an amplitude of 12000, about 3 percent.
    EXPECT_LT(worst, 400.0) << channels;
  }
}

// Blocks of random bytes (every filter and shift, samples that wrap) decode
// as the one-sample rule gives them, whatever the request sizes.
TEST_P(adpcmfixture, AnyBlocksDecodeAsTheOneSampleRule) {
  // The fixed seed gives the same blocks on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int channels : {1, 2}) {
    constexpr int32_t blocks = 48, frames = blocks * 28;
    std::vector<uint8_t> data(size_t(blocks) * 15 * size_t(channels));
    for (uint8_t &b : data) b = uint8_t(random());
    // Runs of each filter, so that blocks of one filter also follow each other.
    for (int32_t k = 0; k < blocks; k++) {
      uint8_t *head = &data[size_t(k) * 15 * size_t(channels)];
      // Three blocks in a row share a filter: blocks 0 to 2 use filter 0, blocks 12 to 14 use
      // filter 4, which predicts nothing, and block 15 starts again at 0.
      int filter = (k / 3) % 5;
      // Mono keeps its random shift in the low half. Stereo holds both filters here, the second
      // changing with each block: block 5 has filters 1 and 2, so the byte is 0x12. The stereo
      // shifts stay random in the next byte.
      head[0] = channels == 1 ? uint8_t(filter << 4 | (head[0] & 15)) : uint8_t(filter << 4 | ((filter + k) % 4));
    }
    std::vector<double> want;
    // The history is not reset between blocks; each block predicts from the last two samples of
    // the one before.
    std::array<double, 4> x{};  // newest, second newest per channel
    for (int32_t k = 0; k < blocks; k++) {
      const uint8_t *b = &data[size_t(k) * 15 * size_t(channels)];
      for (int32_t i = 0; i < 28; i++)
        for (int c = 0; c < channels; c++) {
          int filter = channels == 1 ? b[0] >> 4 : (c == 0 ? b[0] >> 4 : b[0] & 15);
          int shift = channels == 1 ? b[0] & 15 : (c == 0 ? b[1] >> 4 : b[1] & 15);
          // Mono packs two frames into a byte, the earlier in the high half: frame 5 is the low
          // half of byte 3. Stereo has one byte a frame after two header bytes, with channel 0 in
          // the high half.
          int nibble = channels == 1 ? b[1 + i / 2] >> (i % 2 == 0 ? 4 : 0) : b[2 + i] >> (c == 0 ? 4 : 0);
          int32_t n = iSNDadpcmnibble(shift, nibble & 15);
          double y = mmx() ? double(iSNDadpcm16(filter, int32_t(x[2 * c]), int32_t(x[2 * c + 1]), n))
                           : double(iSNDadpcmfloat(filter, float(x[2 * c]), float(x[2 * c + 1]), n));
          x[2 * c + 1] = x[2 * c];
          x[2 * c] = y;
          want.push_back(y);
        }
    }
    // The sizes cover the whole sample, nine blocks and 4 frames, two blocks and 1 frame, exactly
    // one block, and two sizes smaller than a block, so left-overs are carried over in different
    // ways.
    for (int32_t request : {frames, 256, 57, 28, 13, 1}) {
      start(data, frames, channels);
      std::vector<double> got;
      for (int32_t done = 0; done < frames; done += request) {
        std::vector<double> part = take(std::min(request, frames - done), channels);
        got.insert(got.end(), part.begin(), part.end());
      }
      ASSERT_EQ(got, want) << channels << " channels, " << request << " frames a call";
    }
  }
}

TEST_P(adpcmfixture, LoopingRestoresThePredictorAtEachJump) {
  std::vector<int16_t> in = sine(100, 1);
  std::vector<uint8_t> data = xaencode(in, 1);
  start(data, 100, 1);
  // The played-once decode is the reference for every pass of the loop.
  std::vector<double> once = take(100, 1);
  // Both loop ends are included, so a pass is 70 frames. Frame 30 is the third frame of the second
  // block, so the jump lands inside a block and needs the history that belongs there.
  start(data, 100, 1, 30, 99);
  EXPECT_EQ(v.query, nullptr);
  std::vector<double> looped = take(100 + 70 * 3, 1);
  for (int i = 0; i < 100; i++) ASSERT_EQ(looped[size_t(i)], once[size_t(i)]) << i;
  // Pass 1 at frame 30 is output frame 100 + 70 + 0 = 170 and must equal frame 30 of the first
  // run.
  for (int pass = 0; pass < 3; pass++)
    for (int i = 30; i < 100; i++) ASSERT_EQ(looped[size_t(100 + pass * 70 + i - 30)], once[size_t(i)]) << pass << " " << i;
}

using SndAdpcmHeard = SndTest;

TEST_F(SndAdpcmHeard, AnAdpcmPatchPlaysThroughTheMixer) {
  start();
  sampledesc s;
  s.compression = 7;
  s.frames = 2800;
  s.data = xaencode(sine(2800, 1, 20000), 1);
  patchwriter p;
  p.sample(s);
  bankwriter w;
  w.patches = {p};
  int32_t bank = addbank(w);
  ASSERT_GE(bank, 0);
  playopts o = opts(bank, 0);
  int32_t h = SNDplay(&o);
  ASSERT_GE(h, 0);
  plat::headless::clearaudiocapture();
  runms(250);  // behind the three buffers already queued
  plat::headless::audiocapture c = plat::headless::getaudiocapture();
  int peak = 0;
  // The capture is bytes, low byte first, and is joined into signed 16-bit samples before the peak
  // is taken.
  for (size_t i = 0; i + 1 < c.data.size(); i += 2) peak = std::max(peak, std::abs(int16_t(c.data[i] | c.data[i + 1] << 8)));
  EXPECT_GT(peak, 10000);
  EXPECT_EQ(SNDfinished(h), 1);
}
