// Hardware voices of the sound driver: buffers filled through the conversion
// callback, mixed after the library's mix at the gains of the vector
// callback's direction, and a one-shot's end freeing its channel through the
// free callback.
#include "golden.h"
#include "bytes.h"
#include "sndfixture.h"

namespace {
struct SndHardware : SndTest {
  void SetUp() override {
    SndTest::SetUp();
    plat::sounddriver().give3dbuffers.store(true);
    plat::sounddriver().play3dresult.store(0);
  }
  // A bank of one hardware patch: 8-bit mono samples of one value (heard as
  // value x 256), optionally looped.
  int32_t constantbank(int8_t value, int32_t frames, bool looped = false) {
    sampledesc s;
    s.bits = 8;
    s.frames = frames;
    s.method = 2;
    s.hwfield = true;
    s.data.assign(size_t(frames), static_cast<uint8_t>(value));
    if (looped) {
      s.loopstart = 0;
      s.loopend = frames - 1;
    }
    patchwriter p;
    p.sample(s);
    bankwriter w;
    w.patches = {p};
    return addbank(w);
  }
  // Frames of the capture so far as (left, right) pairs (16-bit stereo).
  static std::vector<std::pair<int16_t, int16_t>> frames() {
    plat::headless::audiocapture cap = plat::headless::getaudiocapture();
    std::vector<std::pair<int16_t, int16_t>> out;
    for (size_t i = 0; i + 3 < cap.data.size(); i += 4)
      out.emplace_back(static_cast<int16_t>(get16le(cap.data.data() + i)),
                       static_cast<int16_t>(get16le(cap.data.data() + i + 2)));
    return out;
  }
  static size_t count(const std::vector<std::pair<int16_t, int16_t>> &f, int16_t l, int16_t r) {
    size_t n = 0;
    for (const auto &p : f) n += p.first == l && p.second == r ? 1 : 0;
    return n;
  }
};
}  // namespace

TEST_F(SndHardware, OneShotPlaysItsSampleAndItsEndFreesTheChannel) {
  start(sndmode_16stereo | sndmode_22050);
  int32_t bank = constantbank(1, 2205);
  ASSERT_GE(bank, 0);
  playopts o = opts(bank, 0);
  o.volume = 127;
  int32_t h = SNDplay(&o);
  ASSERT_GE(h, 0);
  int32_t ch = h & 31;
  ASSERT_EQ(sndvoices[ch].method, 3);
  plat::clearsounddrivercalls();
  runms(300);
  // Every frame of the sample at full gain on both sides, then silence.
  std::vector<std::pair<int16_t, int16_t>> f = frames();
  EXPECT_EQ(count(f, 256, 256), 2205u);
  EXPECT_EQ(count(f, 0, 0), f.size() - 2205);
  EXPECT_EQ(SNDfinished(h), 1);
  EXPECT_EQ(sndchans[ch].state, chan_free);
  for (const std::string &call : plat::sounddrivercalls()) EXPECT_EQ(call.rfind("stopbuf", 0), std::string::npos);
}

TEST_F(SndHardware, DirectionSetsTheGains) {
  start(sndmode_16stereo | sndmode_22050);
  int32_t bank = constantbank(8, 100, true);
  ASSERT_GE(bank, 0);
  playopts o = opts(bank, 0);
  o.volume = 127;
  o.is3d = 1;
  o.azimuth = 0x4000;  // to the right: nothing on the left
  int32_t h = SNDplay(&o);
  ASSERT_GE(h, 0);
  runms(200);
  std::vector<std::pair<int16_t, int16_t>> f = frames();
  size_t right = count(f, 0, 2048);
  EXPECT_GT(right, 2000u);
  EXPECT_EQ(right + count(f, 0, 0), f.size());  // silence only in what was queued before

  // To the left, and half way between ahead and the left at half volume.
  plat::headless::clearaudiocapture();
  SNDpos3d(h, 0xC000, 0);
  runms(200);
  f = frames();
  EXPECT_GT(count(f, 2048, 0), 2000u);
  plat::headless::clearaudiocapture();
  SNDpos3d(h, 0xE000, 0);
  SNDvol(h, 64);
  runms(200);
  f = frames();
  // Gains 64/127 and (1 - sin 45) x 64/127 of full.
  EXPECT_GT(count(f, 1032, 302), 2000u);
  EXPECT_EQ(SNDstop(h), 0);
  EXPECT_EQ(SNDfinished(h), 1);
}

TEST_F(SndHardware, ScenesInTheCapture) {
  // A looped 16-bit ramp a fifth up, an 8-bit one-shot to the left
  // and a stop, in 16-bit stereo and in 8-bit mono: one hash each.
  struct row {
    const char *name;
    int32_t mode;
  };
  for (const row &r : {row{"snd-hwvoice-16stereo", sndmode_16stereo | sndmode_22050},
                       row{"snd-hwvoice-8mono", sndmode_8mono | sndmode_11025}}) {
    SCOPED_TRACE(r.name);
    start(r.mode);
    plat::sounddriver().give3dbuffers.store(true);
    plat::sounddriver().play3dresult.store(0);
    sampledesc ramp;
    ramp.frames = 300;
    ramp.loopstart = 50;
    ramp.loopend = 249;
    ramp.method = 2;
    ramp.hwfield = true;
    ramp.data.resize(600);
    for (int i = 0; i < 300; i++) put16le(ramp.data.data() + 2 * i, static_cast<uint16_t>((i - 150) * 150));
    sampledesc shot;
    shot.bits = 8;
    shot.frames = 3000;
    shot.rate = 11025;
    shot.method = 2;
    shot.hwfield = true;
    shot.data.resize(3000);
    for (int i = 0; i < 3000; i++) shot.data[size_t(i)] = static_cast<uint8_t>((i * 37) & 0xFF);
    patchwriter a, b;
    a.sample(ramp);
    b.sample(shot);
    bankwriter w;
    w.patches = {a, b};
    int32_t bank = addbank(w);
    ASSERT_GE(bank, 0);
    plat::headless::clearaudiocapture();
    playopts o = opts(bank, 0, 67);  // 7 keys up
    o.volume = 100;
    int32_t looped = SNDplay(&o);
    ASSERT_GE(looped, 0);
    runms(50);
    o = opts(bank, 1);
    o.is3d = 1;
    o.azimuth = 0xD000;
    o.elevation = 0x1000;
    ASSERT_GE(SNDplay(&o), 0);
    runms(150);
    SNDstop(looped);
    runms(300);
    plat::headless::audiocapture cap = plat::headless::getaudiocapture();
    size_t sounding = 0;
    for (uint8_t b : cap.data) sounding += b != ((r.mode & sndmode_8mono) != 0 ? 128 : 0) ? 1 : 0;
    EXPECT_GT(sounding, cap.data.size() / 4);
    EXPECT_TRUE(matcheshash(r.name, cap.hash));
    SNDrestore();
    plat::closeaudio();
  }
}

TEST_F(SndHardware, NoBufferForTheBlockTransformCode) {
  start();
  sampledesc s;
  s.compression = 9;
  s.frames = 100;
  s.method = 2;
  s.hwfield = true;
  s.data.assign(64, 0);
  patchwriter p;
  p.sample(s);
  bankwriter w;
  w.patches = {p};
  plat::clearsounddrivercalls();
  ASSERT_GE(addbank(w), 0);
  std::vector<std::string> calls = plat::sounddrivercalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "create3dbuf 1 4 22050 100 -1 -1 = 0");
}
