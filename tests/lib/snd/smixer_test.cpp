// The software mixer on both paths: passes, the output converters, gains and
// saturation, ramps and stop fades, interpolators, the codec slots and the
// memory readers.
#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "cpu.h"
#include "sndfixture.h"
#include "steadybank.h"

namespace {

// Starts voices with iSNDmixstart, pulls blocks out of iSNDmix and compares the samples, the voice
// fields, the callbacks and the reported texts with worked-out values. The fixture runs its tests
// with ismmx off and on, since the floating-point and fixed-point paths round differently. Voices,
// codec slots and path switches are globals, so they have to be put back after use. The callbacks
// fill finished and requests, which SetUp empties. The last test goes through the whole library
// instead and reads the captured audio.
std::vector<int32_t> finished;
void notefinished(int32_t channel) { finished.push_back(channel); }

std::vector<int32_t> requests;
// Stands in for a codec's reader: it notes how many frames the mixer asks for and fills them with
// a constant. The element type must follow iSNDmixmmx(), because the destination is an untyped
// pointer to 16-bit samples on one path and floats on the other.
int32_t countingdecode(void *, int32_t n, void *destination) {
  requests.push_back(n);
  if (iSNDmixmmx())
    std::fill_n(static_cast<int16_t *>(destination), n, int16_t(1000));
  else
    std::fill_n(static_cast<float *>(destination), n, 1000.0f);
  return 1;
}
// Has the signature of a codec slot. It hands out the counting reader and ignores the sample data,
// so a test may pass an empty vector.
int32_t startcounting(int32_t, void *, const void *, int32_t, int32_t, int32_t, sndcodecdecode *decode,
                      sndcodecquery *query) {
  *decode = countingdecode;
  *query = nullptr;
  return 0;
}

struct mixerfixture : ::testing::TestWithParam<bool> {
  int32_t savedmmx = 0, savedlanes = 0;
  void SetUp() override {
    savedmmx = ismmx;
    savedlanes = sndkernellanes;
    // The path is chosen before iSNDmixinit below, so the mixer is set up with the setting it will
    // run under.
    ismmx = GetParam() ? 1 : 0;
    finished.clear();
    requests.clear();
    // Returning 0 lets the mixer carry on after a report, so a test can go through several kinds
    // of misuse in a row.
    aborthook = [](const char *m) {
      reports().messages.push_back(m);
      return int32_t(0);
    };
    reports().messages.clear();
    iSNDmixinit(0x8, notefinished);
  }
  void TearDown() override {
    // The voices are global, but the sample vectors they were started on belonged to the test body
    // and are already destroyed, so none may stay active.
    for (int i = 0; i < sndchannels; i++) mixvoices[i].active = 0;
    ismmx = savedmmx;
    sndkernellanes = savedlanes;
    aborthook = nullptr;
  }
  bool mmx() const { return GetParam(); }
  // Starts channel c on 16-bit mono data at step s.
  void startpcm(int32_t c, const std::vector<int16_t> &data, int32_t left, int32_t right, uint32_t step = 0x10000,
                int32_t loopend = -1) {
    // A loop end of zero or more loops from frame 0. The default of -1 passes -1 for both ends,
    // which plays the data once.
    iSNDmixstart(c, 4, 0, 1, data.data(), int32_t(data.size()), loopend >= 0 ? 0 : -1, loopend, left, right, step,
                 50, 0);
  }
  std::vector<int16_t> mix16(int32_t frames) {
    // Two 16-bit samples a frame, so this fits output format 0x8. The mono formats need a buffer
    // of their own.
    std::vector<int16_t> out(size_t(frames) * 2);
    iSNDmix(out.data(), frames);
    return out;
  }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Paths, mixerfixture, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? std::string("mmx") : std::string("float"); });

TEST_P(mixerfixture, PassesOfAtMost256Frames) {
  sndcodecstart saved = sndcodecs[8];
  // A 16-bit mono voice that plays once takes its reader from slot 8, so this replacement sees the
  // requests for it.
  sndcodecs[8] = startcounting;
  std::vector<int16_t> none;
  iSNDmixstart(0, 4, 0, 1, none.data(), 0, -1, -1, 127, 127, 0x10000, 50, 0);
  mix16(600);
  // 600 frames split into 256 + 256 + 88.
  EXPECT_EQ(requests, (std::vector<int32_t>{256, 256, 88}));
  requests.clear();
  std::vector<int16_t> out(4);
  iSNDmix(out.data(), 0);
  EXPECT_TRUE(requests.empty());
  // The checks above are EXPECTs, which do not leave the function, so the real slot comes back
  // even after a failure.
  sndcodecs[8] = saved;
}

TEST_P(mixerfixture, ConvertersGainsAndSaturation) {
  // Silence in 8-bit mono is 128.
  iSNDmixreinit(0x1);
  // Filled with 0, so the 128s must have been written by the mixer.
  std::vector<uint8_t> bytes(64, 0);
  iSNDmix(bytes.data(), 64);
  for (uint8_t b : bytes) EXPECT_EQ(b, 128);

  // A constant 1,000 centred at 127.
  std::vector<int16_t> pcm(512, 1000);
  // The fixed-point path halves and doubles again: 1000 * 127 * 256 >> 16 is 496, and twice that
  // is 992. In floating point a volume of 127 is a gain of 1.
  int16_t expect = mmx() ? 992 : 1000;
  iSNDmixreinit(0x8);
  startpcm(0, pcm, 127, 127);
  std::vector<int16_t> st = mix16(16);
  for (int16_t v : st) EXPECT_EQ(v, expect);
  iSNDmixreinit(0x4);
  std::vector<int16_t> mono(16);
  // Voice 0 is not started again: it plays on through the change of output format, and its 512
  // samples are enough for both blocks.
  iSNDmix(mono.data(), 16);
  for (int16_t v : mono) EXPECT_EQ(v, expect);
  mixvoices[0].active = 0;

  // Opposite volumes invert the right side and send nothing.
  iSNDmixreinit(0x8);
  startpcm(0, pcm, 100, -100);
  // A level above zero, so the zero send volume expected below is due to the two sides cancelling.
  mixvoices[0].sendlevel = 127;
  iSNDmixsendvol(0);
  EXPECT_EQ(mixvoices[0].sendvolume, 0);
  st = mix16(4);
  EXPECT_GT(st[0], 0);
  // 1000 at volume 100 gives 390.6 before doubling, which rounds down to 390 on the left, and
  // -390.6 rounds down to -391 on the right. The outputs are 780 and -782, hence the tolerance of
  // 2.
  EXPECT_NEAR(st[1], -st[0], mmx() ? 2 : 0);  // the fixed-point product rounds down
  mixvoices[0].active = 0;

  if (mmx()) {
    // Three full-scale voices in phase stop at full scale.
    std::vector<int16_t> full(512, 32767);
    // One such voice alone gives only 32510, so a reading of 32767 shows that the sum was held at
    // the limit and did not wrap.
    for (int c = 0; c < 3; c++) startpcm(c, full, 127, 127);
    st = mix16(8);
    for (int16_t v : st) EXPECT_EQ(v, 32767);
  }
}

TEST_P(mixerfixture, RampsAndStopFades) {
  std::vector<int16_t> pcm(4096, 1000);
  iSNDmixreinit(0x8);
  startpcm(0, pcm, 0, 0);
  startpcm(1, pcm, 64, 64);
  iSNDmixsetvol(0, 127, 127);
  std::vector<int16_t> a = mix16(64);
  // Volume moves one unit a frame: 64 frames bring it from 0 to 64. The next 64 would reach 128
  // but stop at the target of 127.
  EXPECT_EQ(mixvoices[0].currentleft, 64);
  EXPECT_NE(a[2 * 63], 0);
  mix16(64);
  EXPECT_EQ(mixvoices[0].currentleft, 127);
  mixvoices[1].active = 0;

  // A stop at (100, 40) fades over 100 frames at the start of the next block.
  startpcm(2, pcm, 100, 40);
  mixvoices[0].active = 0;
  iSNDmixfinish(2);
  // The callback has already run here, before any of the fade has been mixed.
  EXPECT_EQ(finished, (std::vector<int32_t>{2}));
  // The fade is longer than one block of 64, so it must carry over into the second call.
  std::vector<int16_t> f = mix16(64);
  std::vector<int16_t> g = mix16(64);
  f.insert(f.end(), g.begin(), g.end());
  for (int i = 0; i < 128; i++) {
    // The first faded frame is already one unit down, at 99 and 39. The right side is silent from
    // frame 39 and the left from frame 99.
    int32_t l = std::max(0, 99 - i), r = std::max(0, 39 - i);
    // For frame 0 on the left, fixed point gives 1000 * 99 * 256 >> 16 = 386, doubled to 772.
    // Floating point gives 779.5, which rounds to 780.
    int32_t el = mmx() ? 2 * ((1000 * l * 256) >> 16) : int32_t(std::nearbyint(1000.0f * (float(l) * (1.0f / 127.0f))));
    int32_t er = mmx() ? 2 * ((1000 * r * 256) >> 16) : int32_t(std::nearbyint(1000.0f * (float(r) * (1.0f / 127.0f))));
    ASSERT_EQ(f[2 * i], el) << i;
    ASSERT_EQ(f[2 * i + 1], er) << i;
  }
}

TEST_P(mixerfixture, InterpolatorsAskForTheFramesTheyRead) {
  sndinterp s{};
  s.linear = 1;
  s.step = 0x10000;
  iSNDinterpreset(s);
  iSNDinterpsetstep(s, 0x8000);
  // The four zeros in front of the data passed in leave room for reads of earlier frames.
  std::vector<float> src(4 + 2048, 0.0f), out(512);
  int32_t k = iSNDinterpneeded(s, 256);
  // At step 0.5 the last of 256 outputs lies at 127.5, between source frames 127 and 128, so
  // frames 0 to 128 are needed.
  EXPECT_EQ(k, 129);
  iSNDinterpfloat(s, 256, 1, src.data() + 4, k, out.data());
  // The next pass needs one frame fewer, because the last frame of the previous pass is kept as
  // history.
  EXPECT_EQ(iSNDinterpneeded(s, 256), 128);
  iSNDinterpsetstep(s, 0x20000);  // crosses 1.0: afresh
  EXPECT_EQ(s.history, 0);
  for (int pass = 0; pass < 3; pass++) {
    k = iSNDinterpneeded(s, 256);
    // At step 2.0 each pass moves on by exactly 512 source frames, so the request stays the same
    // from pass to pass.
    EXPECT_EQ(k, 512) << pass;
    iSNDinterpfloat(s, 256, 1, src.data() + 4, k, out.data());
  }
  // Both 2.0 and 1.25 lie above 1.0, so nothing is crossed. The step of exactly 1.0 set next does
  // clear the history.
  iSNDinterpsetstep(s, 0x14000);  // 1.25: the history stays
  EXPECT_NE(s.history, 0);
  iSNDinterpsetstep(s, 0x10000);
  EXPECT_EQ(s.history, 0);

  // A ramp 0, 100, 200, ... at step 0.5.
  sndinterp r{};
  r.linear = 1;
  r.step = 0x10000;
  iSNDinterpsetstep(r, 0x8000);
  if (mmx()) {
    std::vector<int16_t> s16(4 + 16), o16(8);
    for (int i = 0; i < 16; i++) s16[4 + i] = int16_t(100 * i);
    iSNDinterp16(r, 4, 1, false, s16.data() + 4, iSNDinterpneeded(r, 4), o16.data());
    // The outputs lie at source positions 0, 0.5, 1 and 1.5. Fixed point loses a little on the
    // way: source frame 1 holds 100 and comes out as 99.
    EXPECT_EQ(std::vector<int16_t>(o16.begin(), o16.begin() + 4), (std::vector<int16_t>{0, 50, 99, 149}));
  } else {
    std::vector<float> sf(4 + 16), of(8);
    for (int i = 0; i < 16; i++) sf[4 + i] = float(100 * i);
    iSNDinterpfloat(r, 4, 1, sf.data() + 4, iSNDinterpneeded(r, 4), of.data());
    EXPECT_FLOAT_EQ(of[0], 0.0f);
    // The halfway weight is slightly under one half here too, so the value falls just short of 50.
    EXPECT_NEAR(of[1], 49.997f, 0.001f);
    EXPECT_FLOAT_EQ(of[2], 100.0f);
    EXPECT_NEAR(of[3], 149.997f, 0.001f);
  }
}

TEST_P(mixerfixture, ResamplingCarriesAcrossPasses) {
  // A ramp played at step 0.5 in passes of 3 frames reads as one block.
  std::vector<int16_t> ramp(64);
  for (int i = 0; i < 64; i++) ramp[size_t(i)] = int16_t(256 * i);
  iSNDmixreinit(0x4);
  startpcm(0, ramp, 127, 127, 0x8000);
  std::vector<int16_t> all;
  // Three frames at step 0.5 cover 1.5 source frames, so every other pass starts halfway between
  // two samples and depends on what the last one left behind.
  for (int p = 0; p < 6; p++) {
    std::vector<int16_t> o(3);
    iSNDmix(o.data(), 3);
    all.insert(all.end(), o.begin(), o.end());
  }
  // A source frame repeated or lost history at a pass boundary would make the output stall or fall
  // back.
  for (size_t i = 1; i < all.size(); i++) EXPECT_GT(all[i], all[i - 1]) << i;
  // The eighteenth output lies at source position 8.5: 256 * 8.5 = 2176 in floating point and
  // about 2159 in fixed point.
  EXPECT_NEAR(all[17], mmx() ? 2 * 127 * 256 * 8.5 / 256 : 256 * 8.5, 300);
}

TEST_P(mixerfixture, SlotsTextsAndStepLimit) {
  std::vector<int16_t> pcm(200, 5);
  iSNDmixstart(0, 4, 0, 1, pcm.data(), 200, -1, 0, 127, 127, 0x10000, 0, 0);
  // The query pointer tells which reader was chosen: the one that plays once has a query and the
  // looping one has none.
  EXPECT_NE(mixvoices[0].query, nullptr);  // once
  iSNDmixstart(0, 4, 0, 1, pcm.data(), 200, 0, 100, 127, 127, 0x10000, 0, 0);
  EXPECT_EQ(mixvoices[0].query, nullptr);  // looping
  iSNDmixstart(0, 4, 0, 1, pcm.data(), 200, -1, -1, 127, 127, 0x90000, 0, 0);
  // 0x90000 asks for a step of 9.0, which is cut to the maximum of 8.0.
  EXPECT_EQ(mixvoices[0].step, 0x80000u);
  mixvoices[0].active = 0;

  struct row {
    int32_t format, compression, playtype;
    const char *message;
  };
  for (const row &r : {row{16, 0, 1, "iSNDmixstart - UNSUPPORTED SAMPLE FORMAT.\n"},
                       row{1, 7, 1, "iSNDmixstart - MALFORMED SAMPLE.\n"},
                       row{8, 9, 1, "iSNDmixstart - MALFORMED SAMPLE.\n"},
                       row{4, 5, 1, "iSNDmixstart - UNSUPPORTED COMPRESSION TYPE.\n"},
                       row{4, 0, 3, "iSNDmixstart - UNSUPPORTED PLAY TYPE.\n"},
                       row{4, 9, 1, "iSNDmixstart - CODEC NOT INITED.\n"}}) {
    reports().messages.clear();
    // Only the row with compression 9 passes a loop end, so it alone asks for a looping sound.
    iSNDmixstart(0, r.format, r.compression, r.playtype, pcm.data(), 200, 0, r.format == 4 && r.compression == 9 ? 50 : -1,
                 127, 127, 0x10000, 0, 0);
    // Comparing the whole list also fails when a second report follows the first.
    EXPECT_EQ(reports().messages, std::vector<std::string>{r.message}) << r.message;
  }
  reports().messages.clear();
  iSNDmixreinit(0x100);
  EXPECT_EQ(reports().messages, std::vector<std::string>{"iSNDmixreinit - INVALID OUTPUT FORMAT.\n"});
  iSNDmixreinit(0x8);
}

TEST_P(mixerfixture, MemoryReaders) {
  std::vector<int16_t> pcm(100);
  // Sample i holds i + 1, so a value shows which frame was read and 0 can only be silence.
  for (int i = 0; i < 100; i++) pcm[size_t(i)] = int16_t(i + 1);
  mixvoice &v = mixvoices[3];
  // The slot is called directly, without the mixer. It stores the reader and its query in the
  // voice and keeps its own state in v.codec.
  sndcodecs[8](3, v.codec.data(), pcm.data(), 100, -1, -1, &v.decode, &v.query);
  std::vector<float> f(200);
  std::vector<int16_t> s(200);
  void *dst = mmx() ? static_cast<void *>(s.data()) : static_cast<void *>(f.data());
  auto at = [&](int i) { return mmx() ? float(s[size_t(i)]) : f[size_t(i)]; };
  EXPECT_EQ(v.decode(v.codec.data(), 70, dst), 1);
  EXPECT_EQ(v.query(v.codec.data()), 70);
  // Only 30 of the 100 frames are left. The reader still answers 1 and fills the rest with
  // silence; the end is reported as -1 by the next call.
  EXPECT_EQ(v.decode(v.codec.data(), 100, dst), 1);
  for (int i = 0; i < 30; i++) EXPECT_EQ(at(i), float(71 + i));
  for (int i = 30; i < 100; i++) EXPECT_EQ(at(i), 0.0f);
  EXPECT_EQ(v.decode(v.codec.data(), 10, dst), -1);

  sndcodecs[9](3, v.codec.data(), pcm.data(), 100, 10, 19, &v.decode, &v.query);
  v.decode(v.codec.data(), 15, dst);
  // The loop end is inclusive: frames 15 to 19 and then two rounds of 10 to 19 make 25. The read
  // stops exactly at the loop end, and the position must already be back at 10.
  EXPECT_EQ(v.decode(v.codec.data(), 25, dst), 1);
  std::vector<float> want;
  for (int i = 15; i <= 19; i++) want.push_back(float(i + 1));
  for (int r = 0; r < 2; r++)
    for (int i = 10; i <= 19; i++) want.push_back(float(i + 1));
  for (int i = 0; i < 25; i++) EXPECT_EQ(at(i), want[size_t(i)]) << i;
  // This depends on the layout of the reader's state: a pointer first, then the position as a
  // 32-bit integer.
  EXPECT_EQ(reinterpret_cast<const int32_t *>(v.codec.data() + sizeof(void *))[0], 10);  // the position

  // 8-bit samples: s x 256 as floats, as they are for the MMX path.
  std::vector<int8_t> b = {1, -1};
  sndcodecs[0](3, v.codec.data(), b.data(), 2, -1, -1, &v.decode, &v.query);
  v.decode(v.codec.data(), 2, dst);
  EXPECT_EQ(at(0), mmx() ? 1.0f : 256.0f);
  EXPECT_EQ(at(1), mmx() ? -1.0f : -256.0f);
  std::vector<int16_t> in16 = {-32768, 7};
  std::vector<float> fl(2);
  iSNDconvert16tofloat(2, in16.data(), fl.data());
  EXPECT_EQ(fl, (std::vector<float>{-32768.0f, 7.0f}));
}

// The whole mixer at every lane width gives the same bytes: sixteen loud
// voices of every layout, step and kind of gain, with volume ramps, a sound
// that ends inside a pass and passes of odd lengths, into each output format.
TEST_P(mixerfixture, EveryLaneWidthMixesTheSame) {
  std::mt19937 g(7);
  std::uniform_int_distribution<int> d16(-32768, 32767), d8(-128, 127);
  std::vector<int16_t> mono16(3000), stereo16(6000);
  std::vector<int8_t> mono8(3000), stereo8(6000);
  for (int16_t &x : mono16) x = int16_t(d16(g));
  for (int16_t &x : stereo16) x = int16_t(d16(g));
  for (int8_t &x : mono8) x = int8_t(d8(g));
  for (int8_t &x : stereo8) x = int8_t(d8(g));
  struct voice {
    int32_t layout;  // 1, 2, 4 or 8
    uint32_t step;
    int32_t quality, left, right;
    bool once;
  };
  // The run below indexes this table by channel, so it needs an entry for each of the sndchannels
  // voices.
  const voice voices[] = {
      {4, 0x10000, 50, 100, 60, false}, {4, 0x8000, 50, 127, 127, false}, {4, 0x18000, 0, 33, 0, false},
      {4, 0xC123, 50, 0, 127, false},   {8, 0x10000, 0, 90, -90, false},  {8, 0x2ABCD, 50, 127, 45, false},
      {8, 0x7FFF, 0, 64, 64, false},    {1, 0x10000, 50, 110, 20, false}, {1, 0x18000, 50, 1, 126, false},
      {2, 0x14000, 0, 127, 0, false},   {2, 0x80000, 50, 80, 80, false},  {4, 0x10001, 50, 120, 100, true},
      {4, 0x100, 0, 127, 127, false},   {8, 0x8000, 0, 100, 100, true},   {1, 0x9999, 0, 70, 127, false},
      {2, 0x10000, 50, 127, 127, false}};
  auto data = [&](int32_t layout) -> const void * {
    switch (layout) {
      case 1: return mono8.data();
      case 2: return stereo8.data();
      case 4: return mono16.data();
      default: return stereo16.data();
    }
  };
  // 1,559 frames in all, enough for both voices that play once: their 700 source frames last about
  // 700 frames at step 0x10001 and 1,400 at 0x8000.
  const int32_t calls[] = {600, 1, 7, 17, 255, 333, 256, 90};
  auto run = [&](int32_t format) {
    // Starting from a fresh mixer gives every run the same initial state, without which the
    // outputs could not be compared byte for byte.
    iSNDmixinit(format, notefinished);
    for (int c = 0; c < sndchannels; c++) {
      const voice &v = voices[c];
      // The ones that end do so within the first thousand frames.
      int32_t frames = v.once ? 700 : 2900;
      iSNDmixstart(c, v.layout, 0, 1, data(v.layout), frames, v.once ? -1 : 100, v.once ? -1 : frames - 1, v.left,
                   v.right, v.step, v.quality, 0);
    }
    int32_t bytesper = format == 8 ? 4 : (format == 1 ? 1 : 2);
    std::vector<uint8_t> all;
    for (size_t i = 0; i < std::size(calls); i++) {
      // 608 frames have been mixed by now. At one unit a frame the ramps start in the 17-frame
      // call and go on in the 255-frame one; voice 4 passes through zero on both sides.
      if (i == 3) {
        // Ramps towards new volumes, up and down.
        iSNDmixsetvol(0, 0, 127);
        iSNDmixsetvol(4, -20, 127);
        iSNDmixsetvol(9, 40, 40);
      }
      std::vector<uint8_t> out(size_t(calls[i] * bytesper));
      iSNDmix(out.data(), calls[i]);
      all.insert(all.end(), out.begin(), out.end());
    }
    for (int c = 0; c < sndchannels; c++) mixvoices[c].active = 0;
    return all;
  };
  int32_t widest = sndkernellanes;
  for (int32_t format : {8, 4, 2, 1}) {
    sndkernellanes = 0;
    std::vector<uint8_t> plain = run(format);
    // The mix is loud: some outputs stop at the ends of their range.
    std::set<uint8_t> seen(plain.begin(), plain.end());
    EXPECT_TRUE(seen.count(0xFF) && seen.count(0x00)) << format;
    for (int32_t lanes = 1; lanes <= widest; lanes++) {
      sndkernellanes = lanes;
      std::vector<uint8_t> got = run(format);
      ASSERT_EQ(got.size(), plain.size());
      // The offset of the first difference makes a shorter failure message than two whole buffers.
      // The sizes are asserted first because mismatch reads as many bytes of plain as got has.
      size_t first = size_t(std::mismatch(got.begin(), got.end(), plain.begin()).first - got.begin());
      EXPECT_EQ(first, got.size()) << "format " << format << ", lanes " << lanes << ": first difference at byte "
                                   << first;
    }
    sndkernellanes = widest;
  }
}

using SndHeard = SndTest;

TEST_F(SndHeard, APlayingPatchReachesTheCapture) {
  start();
  bankwriter w = steadybank();
  int32_t bank = addbank(w);
  playopts o = opts(bank, 0);
  int32_t h = SNDplay(&o);
  ASSERT_GE(h, 0);
  runms(100);
  // Drops the first 100 ms, so the sample read below comes from the patch already playing and not
  // from its start.
  plat::headless::clearaudiocapture();
  runms(200);
  plat::headless::audiocapture c = plat::headless::getaudiocapture();
  ASSERT_GE(c.data.size(), 400u);
  // Bytes 200 and 201, low byte first, form one 16-bit sample.
  int16_t left = static_cast<int16_t>(c.data[200] | (c.data[201] << 8));
  EXPECT_NEAR(left, ismmx ? 9922 : 10000, 100);
  SNDstop(h);
}
