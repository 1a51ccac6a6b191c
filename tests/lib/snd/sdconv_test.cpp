// Sample conversion for hardware buffers: every representation to 16-bit
// mono, ranges of frames and the refusals.
#include <cmath>

#include "cpu.h"
#include "sndfixture.h"
#include "xaencode.h"

namespace {

// The mixer's tables (the 8-bit table among them) on the floating-point path.
struct SndConvert : SndTest {
  int32_t savedmmx = 0;
  void SetUp() override {
    SndTest::SetUp();
    savedmmx = ismmx;
    // The flag must be cleared before iSNDmixinit, which sets up the tables for the path chosen.
    // TearDown puts the saved value back because the flag is a global.
    ismmx = 0;
    iSNDmixinit(0x8, nullptr);
  }
  void TearDown() override {
    ismmx = savedmmx;
    SndTest::TearDown();
  }
  std::vector<int16_t> convert(const void *source, int32_t rep, int32_t channels, int32_t first, int32_t last,
                               int32_t frames, size_t room) {
    // Four extra samples hold a marker value, so a test can see whether the conversion wrote past
    // its last frame.
    std::vector<int16_t> out(room + 4, 0x5A5A);
    EXPECT_EQ(iSNDconvertsample(source, rep, channels, first, last, frames, out.data(), 0, 1), 0);
    return out;
  }
};

}  // namespace

TEST_F(SndConvert, PcmToMono) {
  const int16_t stereo[] = {100, 300, -32768, -32768, 32767, 32767, 1, 2, -1, -2, 3, 4};
  auto out = convert(stereo, 0, 2, 0, 0, 6, 6);
  // Stereo frames are averaged: 1 and 2 give 1.5, which rounds to 2, and 3 and 4 give 3.5, which
  // rounds to 4. The pairs at full scale show that the sum isn't cut to 16 bits.
  const int16_t expected[] = {200, -32768, 32767, 2, -2, 4};  // ties to even
  for (int i = 0; i < 6; i++) EXPECT_EQ(out[size_t(i)], expected[i]) << i;
  EXPECT_EQ(out[6], 0x5A5A);  // nothing past the frames

  const int8_t eight[] = {1, -1, -128, 127};
  out = convert(eight, 2, 1, 0, 0, 4, 4);
  EXPECT_EQ(out[0], 256);
  EXPECT_EQ(out[1], -256);
  EXPECT_EQ(out[2], -32768);
  // 8-bit samples are scaled by 256, so the largest is 127 * 256 = 32512 and not 32767.
  EXPECT_EQ(out[3], 32512);
  const int8_t eightstereo[] = {1, 3, -128, -128};
  out = convert(eightstereo, 2, 2, 0, 0, 2, 2);
  EXPECT_EQ(out[0], 512);
  EXPECT_EQ(out[1], -32768);

  const int16_t mono[] = {5, -7, 32767};
  // A negative last frame means the whole sample, as 0 does.
  out = convert(mono, 0, 1, 0, -3, 3, 3);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[1], -7);
  EXPECT_EQ(out[2], 32767);
  EXPECT_EQ(out[3], 0x5A5A);
}

TEST_F(SndConvert, RangesStayInsideTheSource) {
  std::vector<int16_t> ramp(40);
  for (int i = 0; i < 40; i++) ramp[size_t(i)] = static_cast<int16_t>(i);
  struct row {
    int32_t first, last, from, count;
  };
  // Both ends are included, so 10 to 19 is ten frames. A last frame of 0 selects everything even
  // if the first is 5; otherwise the range is cut to 0..39, and a reversed or outside range writes
  // nothing.
  for (const row &r : {row{10, 19, 10, 10}, row{0, 0, 0, 40}, row{5, 0, 0, 40}, row{30, 99, 30, 10},
                       row{-5, 3, 0, 4}, row{20, 10, 0, 0}, row{39, 39, 39, 1}, row{50, 60, 0, 0}}) {
    auto out = convert(ramp.data(), 0, 1, r.first, r.last, 40, 40);
    for (int i = 0; i < r.count; i++) EXPECT_EQ(out[size_t(i)], r.from + i) << r.first << ".." << r.last;
    EXPECT_EQ(out[size_t(r.count)], 0x5A5A) << r.first << ".." << r.last;
  }
}

TEST_F(SndConvert, AdpcmEqualsTheFloatDecoderRounded) {
  for (int channels : {1, 2}) {
    const int32_t frames = 28 * 5 + 9;  // the last block partly used
    std::vector<int16_t> pcm;
    for (int i = 0; i < frames; i++)
      for (int c = 0; c < channels; c++) pcm.push_back(int16_t(14000 * std::sin(i * (0.05 + 0.04 * c))));
    std::vector<uint8_t> xa = xaencode(pcm, channels);

    // The mixer's once object on the floating-point path decodes the reference.
    mixvoice &v = mixvoices[3];
    sndcodecs[size_t(channels == 1 ? 16 : 20)](3, v.codec.data(), xa.data(), frames, -1, -1, &v.decode, &v.query);
    std::vector<float> reference(size_t(frames * channels));
    ASSERT_GT(v.decode(v.codec.data(), frames, reference.data()), 0);

    auto out = convert(xa.data(), 3, channels, 0, 0, frames, size_t(frames));
    for (int i = 0; i < frames; i++) {
      // For mono both indexes name the same sample, so the average below leaves it unchanged.
      float l = reference[size_t(i * channels)], r = reference[size_t(i * channels + channels - 1)];
      float mono = std::nearbyint((l + r) * 0.5f);
      // The limit comes before the cast, because converting a float outside the 16-bit range is
      // undefined.
      mono = std::fmax(-32768.0f, std::fmin(32767.0f, mono));
      ASSERT_EQ(out[size_t(i)], static_cast<int16_t>(mono)) << channels << " " << i;
    }
    EXPECT_EQ(out[size_t(frames)], 0x5A5A);
    // A range out of the middle of a block gives the same frames.
    auto part = convert(xa.data(), 3, channels, 30, 59, frames, 30);
    for (int i = 0; i < 30; i++) EXPECT_EQ(part[size_t(i)], out[size_t(30 + i)]) << i;
  }
}

TEST_F(SndConvert, RefusalsWriteNothing) {
  const int16_t data[] = {1, 2, 3, 4, 5, 6};
  struct row {
    int32_t rep, channels, dstrep, dstchannels;
    const char *text;
  };
  for (const row &r : {row{0, 3, 0, 1, "iSNDconvertsample - CAN'T CONVERT XA WITH 3 CHANNELS.\n"},
                       row{0, 1, 0, 2, "iSNDconvertsample - CAN'T HANDLE dstnumchan 2\n"},
                       row{4, 1, 0, 1, "iSNDconvertsample - CAN'T HANDLE srcsamplerep 4\n"},
                       row{0, 1, 2, 1, "iSNDconvertsample - CAN'T HANDLE dstsamplerep 2\n"}}) {
    clearreports();
    std::vector<int16_t> out(8, 0x5A5A);
    // A refusal also returns 0, like a conversion that worked, so only the report and the
    // untouched buffer tell the two apart.
    EXPECT_EQ(iSNDconvertsample(data, r.rep, r.channels, 0, 0, 2, out.data(), r.dstrep, r.dstchannels), 0);
    EXPECT_TRUE(reported(r.text)) << r.text;
    for (int16_t s : out) EXPECT_EQ(s, 0x5A5A) << r.text;
  }
}
