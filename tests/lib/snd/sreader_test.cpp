// The stream objects on both paths (uncompressed, ADPCM and compression 9)
// fed by a stand-in of the streamer's packet source.
#include <cmath>
#include <deque>

#include "c9writer.h"
#include "cpu.h"
#include "sndfixture.h"
#include "xaencode.h"

namespace {

// One answer of the fake packet source. Frame count and byte count are given apart from the bytes,
// so a test can make them disagree: ten samples announced as 1000 frames, or eight bytes as seven.
struct fakechunk {
  std::vector<uint8_t> bytes;
  int32_t frames;
  int32_t result = 0;   // what the source answers
  bool null = false;    // hand out no data
  int32_t bytecount = -1;  // the byte count handed out (-1: the size)
};

std::deque<fakechunk> chunks;
std::vector<uint8_t> current;  // the chunk handed out last stays alive
int32_t calls = 0;

// Pops one chunk a call and copies its bytes into current before handing out a pointer, so the
// data stays valid until a later chunk replaces it. An empty queue answers no data and 0, and that
// call is counted too.
int32_t fakesource(const uint8_t **samples, int32_t *frames, int32_t *bytes) {
  calls++;
  if (chunks.empty()) {
    *samples = nullptr;
    *frames = 0;
    *bytes = 0;
    return 0;
  }
  fakechunk c = chunks.front();
  chunks.pop_front();
  current = c.bytes;
  *samples = c.null ? nullptr : current.data();
  *frames = c.frames;
  *bytes = c.bytecount >= 0 ? c.bytecount : int32_t(current.size());
  return c.result;
}

std::vector<uint8_t> pcmbytes(const std::vector<int16_t> &v) {
  std::vector<uint8_t> b;
  for (int16_t s : v) {
    b.push_back(uint8_t(s & 0xFF));
    b.push_back(uint8_t((s >> 8) & 0xFF));
  }
  return b;
}

std::vector<int16_t> ramp(int frames, int from, int by = 1) {
  std::vector<int16_t> v;
  for (int i = 0; i < frames; i++) v.push_back(int16_t(from + i * by));
  return v;
}

// Calls the stream decoders directly through the function pointers of one voice, without mixing.
// The bool parameter chooses the path: floating-point output with ismmx 0, 16-bit output with
// ismmx 1.
struct streamfixture : ::testing::TestWithParam<bool> {
  int32_t savedmmx = 0;
  mixvoice &v = mixvoices[6];
  void SetUp() override {
    savedmmx = ismmx;
    ismmx = GetParam() ? 1 : 0;
    iSNDmixinit(0x8, nullptr);
    chunks.clear();
    calls = 0;
    sndstreampacket = fakesource;
  }
  void TearDown() override {
    sndstreampacket = nullptr;
    chunks.clear();
    ismmx = savedmmx;
  }
  bool mmx() const { return GetParam(); }
  // Sets up a stream decoder with no data pointer and no frames; what it plays comes from
  // sndstreampacket once take asks for frames.
  void start(int slot) {
    v.dataend = nullptr;
    sndcodecs[size_t(slot)](6, v.codec.data(), nullptr, 0, -1, -1, &v.decode, &v.query);
    EXPECT_EQ(v.query, nullptr);
  }
  std::vector<double> take(int32_t n, int channels, int32_t *result = nullptr) {
    // Both buffers start at -777, so a sample the decoder left unwritten fails the comparison
    // instead of passing as silence. Doubles hold int16_t and float values exactly, so both paths
    // compare without a tolerance.
    std::vector<float> f(size_t(n * channels) + 8, -777.0f);
    std::vector<int16_t> s(size_t(n * channels) + 8, -777);
    int32_t r = v.decode(v.codec.data(), n, mmx() ? static_cast<void *>(s.data()) : static_cast<void *>(f.data()));
    if (result != nullptr) *result = r;
    std::vector<double> out;
    for (int i = 0; i < n * channels; i++) out.push_back(mmx() ? s[size_t(i)] : f[size_t(i)]);
    return out;
  }
};

INSTANTIATE_TEST_SUITE_P(Paths, streamfixture, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? std::string("mmx") : std::string("float"); });

std::vector<double> doubles(const std::vector<int16_t> &v) { return std::vector<double>(v.begin(), v.end()); }

}  // namespace

TEST_P(streamfixture, UncompressedChunksFollowOneAnotherThenTheStreamEnds) {
  chunks.push_back({pcmbytes(ramp(30, 100)), 30});
  chunks.push_back({pcmbytes(ramp(50, 1000)), 50});
  start(10);
  int32_t r = 0;
  std::vector<double> a = take(50, 1, &r);
  EXPECT_EQ(r, 1);
  std::vector<double> want = doubles(ramp(30, 100));
  std::vector<double> second = doubles(ramp(20, 1000));
  want.insert(want.end(), second.begin(), second.end());
  EXPECT_EQ(a, want);
  // 30 more frames of the second chunk, then no data: zeros.
  std::vector<double> b = take(60, 1, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(std::vector<double>(b.begin(), b.begin() + 30), doubles(ramp(30, 1020)));
  EXPECT_EQ(std::vector<double>(b.begin() + 30, b.end()), std::vector<double>(30, 0.0));
  // The call that ran dry still answered 1 because it delivered frames; -1 comes only from the
  // call after it.
  take(10, 1, &r);
  EXPECT_EQ(r, -1);
}

TEST_P(streamfixture, UncompressedSilenceAndByteCounts) {
  // A silent answer ends the call with zeros; the next call asks again.
  chunks.push_back({pcmbytes(ramp(8, 5)), 8, 1});
  chunks.push_back({pcmbytes(ramp(8, 50)), 8});
  // The frame count runs past the bytes: only what the bytes hold is read.
  chunks.push_back({pcmbytes(ramp(10, 300)), 1000});
  // Stereo 8-bit in a 16-bit mono stream would be another slot; an odd byte
  // count keeps the whole frames.
  chunks.push_back({pcmbytes(ramp(4, 7000)), 4, 0, false, 7});
  start(10);
  int32_t r = 0;
  EXPECT_EQ(take(5, 1, &r), std::vector<double>(5, 0.0));
  EXPECT_EQ(r, 1);
  // 8 + 10 + 3 = 21 frames: the 1000-frame chunk holds 20 bytes, so 10 frames, and 7 bytes hold 3
  // whole ones. The request ends exactly with the last chunk, so the source is not asked a fifth
  // time.
  std::vector<double> b = take(21, 1, &r);
  std::vector<double> want = doubles(ramp(8, 50));
  std::vector<double> more = doubles(ramp(10, 300));
  want.insert(want.end(), more.begin(), more.end());
  more = doubles(ramp(3, 7000));
  want.insert(want.end(), more.begin(), more.end());
  EXPECT_EQ(b, want);
  EXPECT_EQ(calls, 4);
}

TEST_P(streamfixture, EightBitStereoChunks) {
  std::vector<uint8_t> bytes = {0x10, 0xF0, 0x7F, 0x80};
  chunks.push_back({bytes, 2});
  start(6);
  std::vector<double> got = take(3, 2);
  // The bytes are signed: 0xF0 is -16 and 0x80 is -128. The floating-point path scales them to the
  // 16-bit range, 127 x 256 = 32512, while the MMX path hands them on unscaled. The third frame
  // lies past the chunk and is zero.
  double scale = mmx() ? 1.0 : 256.0;
  std::vector<double> want = {16 * scale, -16 * scale, 127 * scale, -128 * scale, 0, 0};
  EXPECT_EQ(got, want);
}

namespace {

std::vector<int16_t> sine(int frames, double amplitude = 9000) {
  std::vector<int16_t> v;
  for (int i = 0; i < frames; i++) v.push_back(int16_t(amplitude * std::sin(i * 0.11)));
  return v;
}

// An ADPCM chunk: the previous samples, then the blocks.
std::vector<uint8_t> adpcmchunk(const std::vector<uint8_t> &blocks, std::array<int16_t, 4> previous = {}) {
  std::vector<uint8_t> c;
  for (int16_t p : previous) {
    c.push_back(uint8_t(p & 0xFF));
    c.push_back(uint8_t((p >> 8) & 0xFF));
  }
  c.insert(c.end(), blocks.begin(), blocks.end());
  return c;
}

}  // namespace

TEST_P(streamfixture, AdpcmChunkDropsFramesPastItsEnd) {
  std::vector<uint8_t> a = xaencode(sine(84), 1);      // three blocks
  std::vector<uint8_t> b = xaencode(sine(56, 4000), 1);  // two blocks
  // The once object gives the reference frames.
  std::vector<double> ref(84), refb(56);
  {
    sndcodecs[16](6, v.codec.data(), a.data(), 84, -1, -1, &v.decode, &v.query);
    ref = take(84, 1);
    sndcodecs[16](6, v.codec.data(), b.data(), 56, -1, -1, &v.decode, &v.query);
    refb = take(56, 1);
  }
  // A block holds 28 frames, so announcing 70 of 84 ends the chunk 14 frames into its third block.
  // The other 14 must be dropped, and the next chunk must start at its own header.
  chunks.push_back({adpcmchunk(a), 70});
  chunks.push_back({adpcmchunk(b), 56});
  start(18);
  // 40 + 86 = 126 = 70 + 56 frames. The split at 40 falls inside the second block, so the decoder
  // has to keep its place in a block between calls.
  std::vector<double> got = take(40, 1);
  std::vector<double> rest = take(86, 1);
  got.insert(got.end(), rest.begin(), rest.end());
  std::vector<double> want(ref.begin(), ref.begin() + 70);
  want.insert(want.end(), refb.begin(), refb.end());
  EXPECT_EQ(got, want);
  int32_t r = 0;
  EXPECT_EQ(take(10, 1, &r), std::vector<double>(10, 0.0));
  EXPECT_EQ(r, 1);
  take(1, 1, &r);
  EXPECT_EQ(r, -1);
}

TEST_P(streamfixture, AdpcmChunkHeaderSeedsThePredictorAndBytesCutTheFrames) {
  // Filter 1, shift 0, all nibbles 0: each sample is 0.9375 of the one before.
  std::vector<uint8_t> block(15, 0);
  block[0] = 0x10;
  std::vector<uint8_t> two = block;
  two.insert(two.end(), block.begin(), block.end());
  // The chunk claims 100 frames but holds two blocks.
  chunks.push_back({adpcmchunk(two, {1000, 0, 0, 0}), 100});
  start(18);
  std::vector<double> got = take(60, 1);
  // 1000 x 0.9375 = 937.5 and 937.5 x 0.9375 = 878.90625; the 16-bit path drops the fractions. By
  // frame 55 the floating-point value is still about 27, so the zeros from 56 on mark the end of
  // the two blocks.
  EXPECT_EQ(got[0], mmx() ? 937.0 : 937.5);
  EXPECT_EQ(got[1], mmx() ? 878.0 : 878.90625);
  EXPECT_NE(got[55], 0.0);
  EXPECT_EQ(std::vector<double>(got.begin() + 56, got.end()), std::vector<double>(4, 0.0));
}

TEST_P(streamfixture, AdpcmStereoChunks) {
  std::vector<int16_t> st;
  // The channels differ in sign, size and frequency, so swapped channels cannot match.
  for (int i = 0; i < 56; i++) {
    st.push_back(int16_t(5000 * std::sin(i * 0.2)));
    st.push_back(int16_t(-3000 * std::sin(i * 0.1)));
  }
  std::vector<uint8_t> blocks = xaencode(st, 2);
  sndcodecs[20](6, v.codec.data(), blocks.data(), 56, -1, -1, &v.decode, &v.query);
  std::vector<double> ref = take(56, 2);
  chunks.push_back({adpcmchunk(blocks), 56});
  start(22);
  EXPECT_EQ(take(56, 2), ref);
}

namespace {

// A compression-9 block of constant excitation values (coefficients 0.0).
void c9block(c9writer &w, int value) {
  w.coefficients({0, 32, 32, 32, 16, 16, 16, 16, 16, 16, 16, 16});  // k0 below 32: the variable-length code
  // Four sub-blocks of 108 values make the 432 frames of a block. With the coefficients at 0.0
  // each decoded sample is simply value x gain.
  for (int s = 0; s < 4; s++) {
    w.subblock(0, 0, 0);
    w.variable(std::vector<int>(108, value));
  }
}

}  // namespace

TEST_P(streamfixture, TransformChunksStartOrContinueAHeader) {
  // The first chunk starts a header (gain 8), the second goes on with it,
  // the third starts another (gain 16).
  c9writer first;
  // The first byte tells whether a header follows: 0 goes on with the one in force, while 1 and 7
  // both start a new one.
  first.bits(1, 8).header(0, 0, 0, 0);
  c9block(first, 1);
  c9writer second;
  second.bits(0, 8);
  c9block(second, -2);
  c9writer third;
  third.bits(7, 8).header(0, 0, 1, 0);
  c9block(third, 1);
  chunks.push_back({first.finish(), 432});
  // -2 times the first chunk's gain of 8 gives -16. Only 100 of the 432 coded frames are
  // announced, so the rest of the block must not be heard before the third chunk.
  chunks.push_back({second.finish(), 100});
  chunks.push_back({third.finish(), 10});
  start(26);
  std::vector<double> got = take(432 + 100 + 10 + 5, 1);
  for (int i = 0; i < 432; i++) ASSERT_EQ(got[size_t(i)], 8.0) << i;
  for (int i = 432; i < 532; i++) ASSERT_EQ(got[size_t(i)], -16.0) << i;
  for (int i = 532; i < 542; i++) ASSERT_EQ(got[size_t(i)], 16.0) << i;
  for (int i = 542; i < 547; i++) ASSERT_EQ(got[size_t(i)], 0.0) << i;
  int32_t r = 0;
  take(1, 1, &r);
  EXPECT_EQ(r, -1);
}

TEST_P(streamfixture, TransformSilenceEndsTheFill) {
  c9writer first;
  first.bits(1, 8).header(0, 0, 0, 0);
  c9block(first, 1);
  // Both chunks hold the same bytes; only the answer of 1 turns the first into silence. It ends
  // the call even though a playable chunk is waiting.
  chunks.push_back({first.finish(), 432, 1});
  chunks.push_back({first.finish(), 432});
  start(26);
  int32_t r = 0;
  EXPECT_EQ(take(20, 1, &r), std::vector<double>(20, 0.0));
  EXPECT_EQ(r, 1);
  EXPECT_EQ(take(20, 1, &r), std::vector<double>(20, 8.0));
}

TEST_P(streamfixture, NoSourceIsTheEndOfTheStream) {
  sndstreampacket = nullptr;
  // Reading two channels for each slot leaves the buffer large enough for the mono ones too.
  for (int slot : {2, 6, 10, 14, 18, 22, 26}) {
    start(slot);
    int32_t r = 0;
    take(16, 2, &r);
    EXPECT_EQ(r, 1) << slot;
    take(16, 2, &r);
    EXPECT_EQ(r, -1) << slot;
  }
}
