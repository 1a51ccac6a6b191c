// The packet player: creating players in the caller's memory, the ring and
// its serials, purging, the frames outstanding, the misuse reports, and the
// packet readers of every representation taking the queued packets.
#include <cmath>

#include "c9writer.h"
#include "cpu.h"
#include "sndfixture.h"
#include "xaencode.h"

namespace {

// Creates packet players in memory owned by the test, queues packets and drains them, either by
// calling the voice's reader through take or by letting the timer drive the mixer. The two
// callbacks append to released and played, which show when a packet's bytes went back to the
// caller and when its frames were counted as played. The player slots and both lists are global,
// so the fixture resets them around each test. A player has to be created and started before its
// packets can be heard.
std::vector<const void *> released;
// One entry per callback: the slot, then the frames reported in that call.
std::vector<std::pair<int32_t, int32_t>> played;

void onrelease(const void *data) { released.push_back(data); }
void onplayed(int32_t slot, int32_t frames) { played.emplace_back(slot, frames); }

class SndPktPlay : public SndTest {
 protected:
  void SetUp() override {
    SndTest::SetUp();
    savedmmx = ismmx;
    iSNDresetpktplay();
    released.clear();
    played.clear();
  }
  void TearDown() override {
    SndTest::TearDown();
    // The slots are emptied while the memory their players live in still exists.
    iSNDresetpktplay();
    ismmx = savedmmx;
  }
  int32_t create(int32_t entries) {
    // Rounds up to whole 64-bit words, which gives the 8-byte alignment of the element type and at
    // least the size asked for. The vector is reused, so a second call takes the memory from under
    // the first player: one player at a time.
    memory.assign(size_t(SNDPKTPLAY_size(entries)) / 8 + 1, 0);
    return SNDPKTPLAY_create(memory.data(), SNDPKTPLAY_size(entries), onrelease, onplayed);
  }
  int32_t startplayer(int32_t slot, uint16_t word) {
    const uint16_t format[2] = {22050, word};
    sndpktvoice voice{0xFFFFFFFFu, 50, 0, 0, 50};
    playopts o{};
    SNDplaysetdef(&o);
    return SNDPKTPLAY_start(slot, format, &voice, &o);
  }
  int32_t submit(int32_t slot, const std::vector<uint8_t> &data, int32_t frames) {
    // The packet record is a local and may go after the call, but the bytes are queued by pointer.
    // The caller must keep data alive until onrelease hands that pointer back.
    sndpacket p{0, frames, int32_t(data.size()), data.data()};
    return SNDPKTPLAY_submit(slot, &p);
  }
  // Runs the voice's reader on channel c as the mixer would, under the lock.
  std::vector<double> take(int32_t channel, int32_t n, int32_t *result, int channels = 1) {
    mixvoice &v = mixvoices[size_t(channel)];
    std::vector<float> f(size_t(n * channels) + 8);
    std::vector<int16_t> s(size_t(n * channels) + 8);
    iSNDenteraudio();
    // The reader fills 16-bit samples or floats depending on the path, so both buffers exist and
    // only the matching one is read below. Returning doubles lets the tests use one set of
    // expected values for both.
    int32_t r = v.decode(v.codec.data(), n, iSNDmixmmx() ? static_cast<void *>(s.data()) : static_cast<void *>(f.data()));
    iSNDleaveaudio();
    *result = r;
    std::vector<double> out;
    for (int i = 0; i < n * channels; i++) out.push_back(iSNDmixmmx() ? s[size_t(i)] : f[size_t(i)]);
    return out;
  }
  std::vector<uint64_t> memory;
  int32_t savedmmx = 0;
};

// Samples count up from the given start, low byte first, so a value read back tells both its
// packet and its frame.
std::vector<uint8_t> pcm16(int frames, int from) {
  std::vector<uint8_t> b;
  for (int i = 0; i < frames; i++) {
    int16_t s = int16_t(from + i);
    b.push_back(uint8_t(s & 0xFF));
    b.push_back(uint8_t((s >> 8) & 0xFF));
  }
  return b;
}

}  // namespace

TEST_F(SndPktPlay, SizesSlotsAndTheUninitialisedLibrary) {
  // The size grows by the same amount for each entry.
  EXPECT_EQ(SNDPKTPLAY_size(8) - SNDPKTPLAY_size(7), SNDPKTPLAY_size(1) - SNDPKTPLAY_size(0));
  EXPECT_EQ(SNDPKTPLAY_platformsize(8), SNDPKTPLAY_size(8));
  std::vector<uint64_t> room(64);
  // Everything up to start() must answer snderr_notinit, even with valid memory.
  EXPECT_EQ(SNDPKTPLAY_create(room.data(), SNDPKTPLAY_size(4), onrelease, onplayed), snderr_notinit);
  EXPECT_EQ(SNDPKTPLAY_submitspace(0), snderr_notinit);
  EXPECT_EQ(SNDPKTPLAY_stop(0), snderr_notinit);
  start();
  std::vector<std::vector<uint64_t>> rooms(17, std::vector<uint64_t>(64));
  for (int i = 0; i < 16; i++) EXPECT_EQ(SNDPKTPLAY_create(rooms[size_t(i)].data(), 256, nullptr, nullptr), i);
  // All sixteen slots are taken, so the seventeenth player is refused until one is destroyed; the
  // next create then gets the freed number, 3.
  EXPECT_EQ(SNDPKTPLAY_create(rooms[16].data(), 256, nullptr, nullptr), snderr_nochannel);
  EXPECT_EQ(SNDPKTPLAY_destroy(3), 0);
  EXPECT_EQ(SNDPKTPLAY_create(rooms[16].data(), 256, nullptr, nullptr), 3);
  // Too small, misaligned or no memory.
  iSNDresetpktplay();
  // An eight-entry ring has room for seven packets, so a ring of one entry could hold none.
  EXPECT_EQ(SNDPKTPLAY_create(rooms[0].data(), SNDPKTPLAY_size(1), nullptr, nullptr), snderr_invalid);
  // One byte past an aligned address, with a size that was accepted above, so the alignment alone
  // is at fault.
  EXPECT_EQ(SNDPKTPLAY_create(reinterpret_cast<uint8_t *>(rooms[0].data()) + 1, 256, nullptr, nullptr),
            snderr_invalid);
  EXPECT_EQ(SNDPKTPLAY_create(nullptr, 256, nullptr, nullptr), snderr_invalid);
  EXPECT_EQ(SNDPKTPLAY_destroy(5), snderr_invalid);
}

TEST_F(SndPktPlay, MisuseBeforeStartingIsReportedAndCarriesOn) {
  start();
  int32_t slot = create(8);
  ASSERT_EQ(slot, 0);
  // The call is reported but still answers, with one less than the eight entries.
  EXPECT_EQ(SNDPKTPLAY_submitspace(slot), 7);
  EXPECT_EQ(SNDPKTPLAY_framesoutstanding(slot), 0);
  EXPECT_EQ(SNDPKTPLAY_hardwareframesoutstanding(slot), 0);
  EXPECT_EQ(SNDPKTPLAY_purge(slot, 0, 10), 0);
  EXPECT_EQ(submit(slot, pcm16(4, 0), 4), 0);
  EXPECT_EQ(SNDPKTPLAY_stop(slot), 0);
  // One text per call, in call order, so a missing or doubled report fails as well.
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "SNDPKTPLAY_submitspace - DO NOT CALL BEFORE SNDPKTPLAY_start.\n",
                            "SNDPKTPLAY_framesoutstanding - DO NOT CALL BEFORE SNDPKTPLAY_start.\n",
                            "SNDPKTPLAY_hardwareframesoutstanding - DO NOT CALL BEFORE SNDPKTPLAY_start.\n",
                            "SNDPKTPLAY_purge - DO NOT CALL BEFORE SNDPKTPLAY_start.\n",
                            "SNDPKTPLAY_submit - DO NOT SUBMIT PACKETS BEFORE STARTING.\n",
                            "SNDPKTPLAY_stop - DO NOT CALL BEFORE SNDPKTPLAY_start.\n",
                        }));
  EXPECT_EQ(released.size(), 1u);  // the packet queued anyway is handed back by the stop
}

TEST_F(SndPktPlay, RingSerialsPurgeAndStop) {
  start();
  int32_t slot = create(8);
  int32_t handle = startplayer(slot, 1);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(SNDfinished(handle), 0);
  std::vector<std::vector<uint8_t>> packets;
  // Each packet has its own length, 10 to 17 frames, and its own first value, so the sums and
  // samples below show which packets are queued.
  for (int i = 0; i < 8; i++) packets.push_back(pcm16(10 + i, 100 * i));
  for (int i = 0; i < 7; i++) EXPECT_EQ(submit(slot, packets[size_t(i)], 10 + i), i);
  // Seven packets fill the eight-entry ring. The earlier calls returned the serials 0 to 6, which
  // purge takes as its range.
  EXPECT_EQ(submit(slot, packets[7], 17), snderr_queuefull);
  EXPECT_EQ(SNDPKTPLAY_submitspace(slot), 0);
  EXPECT_EQ(SNDPKTPLAY_framesoutstanding(slot), 10 + 11 + 12 + 13 + 14 + 15 + 16);
  // Both ends of the range are included: serials 2, 3 and 4 go, taking 12 + 13 + 14 of the 91
  // frames and leaving 52.
  EXPECT_EQ(SNDPKTPLAY_purge(slot, 2, 4), 0);
  EXPECT_EQ(released, (std::vector<const void *>{packets[2].data(), packets[3].data(), packets[4].data()}));
  EXPECT_EQ(SNDPKTPLAY_framesoutstanding(slot), 10 + 11 + 15 + 16);
  EXPECT_EQ(SNDPKTPLAY_submitspace(slot), 3);
  // The voice takes the packets left in order: 0, 1, 5, 6.
  int32_t channel = handle & 31;
  int32_t r = 0;
  // Fifteen frames use up packet 0 and the first 5 of packet 1's 11.
  std::vector<double> got = take(channel, 15, &r);
  EXPECT_EQ(r, 15);
  EXPECT_EQ(got[0], 0.0);
  EXPECT_EQ(got[9], 9.0);
  EXPECT_EQ(got[10], 100.0);
  // Packets 0 and 1 count in full, 10 + 11, although only 15 of their frames have been read.
  EXPECT_EQ(SNDPKTPLAY_hardwareframesoutstanding(slot), 21);
  EXPECT_EQ(released.size(), 4u);  // packet 0 went back when packet 1 was taken
  got = take(channel, 20, &r);
  EXPECT_EQ(r, 20);
  EXPECT_EQ(got[6], 500.0);  // packet 1's last 6 frames, then packet 5
  // The first read's 15 frames are reported by the second read, and the 20 just taken are not
  // reported yet. The outstanding count follows these reports, so it is 52 - 15 here.
  EXPECT_EQ(played, (std::vector<std::pair<int32_t, int32_t>>{{slot, 15}}));
  EXPECT_EQ(SNDPKTPLAY_framesoutstanding(slot), 10 + 11 + 15 + 16 - 15);
  EXPECT_EQ(SNDPKTPLAY_stop(slot), 0);
  EXPECT_EQ(released.size(), 7u);  // every packet handed back, the one playing too
  EXPECT_EQ(SNDfinished(handle), 1);
  EXPECT_TRUE(messages().empty());
}

TEST_F(SndPktPlay, AnEmptyQueueAnswersZeroAndTheVoiceWaits) {
  for (int mmx : {0, 1}) {
    // Set before start(), so the library comes up on the path being tested.
    ismmx = mmx;
    start();
    int32_t slot = create(4);
    int32_t handle = startplayer(slot, 1);
    ASSERT_GE(handle, 0);
    int32_t channel = handle & 31, r = 0;
    take(channel, 10, &r);
    // 0 means nothing to play for now and keeps the voice going, unlike the -1 with which a
    // finished memory reader answers.
    EXPECT_EQ(r, 0);
    std::vector<uint8_t> p = pcm16(6, 40);
    submit(slot, p, 6);
    std::vector<double> got = take(channel, 10, &r);
    EXPECT_EQ(r, 6);  // six from the packet, silence after them
    EXPECT_EQ(got, (std::vector<double>{40, 41, 42, 43, 44, 45, 0, 0, 0, 0}));
    take(channel, 10, &r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(SNDPKTPLAY_framesoutstanding(slot), 0);
    // A packet whose frame count runs past its bytes plays what it holds.
    std::vector<uint8_t> q = pcm16(3, 7);
    // The packet claims 50 frames but has 6 bytes, so the reader must stop after 3 and not run
    // past the buffer.
    submit(slot, q, 50);
    got = take(channel, 4, &r);
    EXPECT_EQ(r, 3);
    EXPECT_EQ(got, (std::vector<double>{7, 8, 9, 0}));
    SNDPKTPLAY_stop(slot);
    SNDPKTPLAY_destroy(slot);
    // Shuts the library down, so that the next round can start it afresh on the other path.
    SNDrestore();
    iSNDresetpktplay();
  }
}

TEST_F(SndPktPlay, CompressedPacketsOnBothPaths) {
  std::vector<int16_t> wave;
  for (int i = 0; i < 56; i++) wave.push_back(int16_t(6000 * std::sin(i * 0.3)));
  std::vector<uint8_t> blocks = xaencode(wave, 1);
  // The packet form has eight bytes in front of the blocks. The plain reader used for comparison
  // below gets the blocks without them.
  std::vector<uint8_t> adpcm(8, 0);
  adpcm.insert(adpcm.end(), blocks.begin(), blocks.end());
  c9writer w;
  w.bits(1, 8).header(0, 0, 0, 0);
  w.coefficients({0, 32, 32, 32, 16, 16, 16, 16, 16, 16, 16, 16});
  // Four subblocks of 108 values make the 432 frames submitted below.
  for (int s = 0; s < 4; s++) {
    w.subblock(0, 0, 0);
    w.variable(std::vector<int>(108, 3));
  }
  std::vector<uint8_t> c9 = w.finish();
  for (int mmx : {0, 1}) {
    ismmx = mmx;
    start();
    int32_t slot = create(4);
    // ADPCM (representation 12): the same frames as the once object.
    int32_t handle = startplayer(slot, 12 | 1);
    ASSERT_GE(handle, 0);
    int32_t channel = handle & 31, r = 0;
    // 50 of the 56 encoded frames, so the packet's count and not its data decides where the sound
    // ends.
    submit(slot, adpcm, 50);
    std::vector<double> got = take(channel, 60, &r);
    EXPECT_EQ(r, 50);
    mixvoice &v = mixvoices[size_t(channel)];
    // The copy only provides a buffer of the right size; the slot function sets it up afresh, and
    // the playing voice keeps its own state.
    std::vector<uint8_t> state(v.codec.begin(), v.codec.end());
    sndcodecdecode d = nullptr;
    sndcodecquery q = nullptr;
    sndcodecs[16](channel, state.data(), blocks.data(), 56, -1, -1, &d, &q);
    std::vector<float> f(64);
    std::vector<int16_t> s(64);
    d(state.data(), 50, mmx ? static_cast<void *>(s.data()) : static_cast<void *>(f.data()));
    for (int i = 0; i < 50; i++) ASSERT_EQ(got[size_t(i)], mmx ? s[size_t(i)] : f[size_t(i)]) << i;
    for (int i = 50; i < 60; i++) ASSERT_EQ(got[size_t(i)], 0.0) << i;
    SNDPKTPLAY_stop(slot);
    // Compression 9 (representation 16).
    handle = startplayer(slot, 16 | 1);
    ASSERT_GE(handle, 0);
    channel = handle & 31;
    submit(slot, c9, 432);
    got = take(channel, 440, &r);
    EXPECT_EQ(r, 432);
    // The first and last decoded frames are checked, then the silence straight after them.
    EXPECT_EQ(got[0], 24.0);
    EXPECT_EQ(got[431], 24.0);
    EXPECT_EQ(got[432], 0.0);
    SNDPKTPLAY_stop(slot);
    SNDrestore();
    iSNDresetpktplay();
  }
}

TEST_F(SndPktPlay, PacketsAreHeardThroughTheDriver) {
  start();
  int32_t slot = create(8);
  int32_t handle = startplayer(slot, 1);
  ASSERT_GE(handle, 0);
  std::vector<std::vector<uint8_t>> packets;
  for (int i = 0; i < 4; i++) {
    std::vector<uint8_t> b;
    for (int k = 0; k < 512; k++) {
      // The phase runs on from packet to packet, so the four form one unbroken sine.
      int16_t s = int16_t(8000 * std::sin((i * 512 + k) * 0.05));
      b.push_back(uint8_t(s & 0xFF));
      b.push_back(uint8_t((s >> 8) & 0xFF));
    }
    packets.push_back(b);
    // Later growth of packets moves the inner vectors but not their heap bytes, so the pointers
    // already queued stay valid.
    submit(slot, packets.back(), 512);
  }
  runms(200);
  EXPECT_EQ(SNDPKTPLAY_framesoutstanding(slot), 0);
  EXPECT_EQ(released.size(), 4u);  // the last went back when the voice looked for a fifth
  int64_t total = 0;
  // How the frames divide between callbacks depends on the mixer's passes, so only their sum is
  // checked: 4 * 512 = 2048.
  for (auto &p : played) total += p.second;
  EXPECT_EQ(total, 2048);
  EXPECT_EQ(SNDfinished(handle), 0);  // an empty queue pauses the voice, it does not end it
  SNDPKTPLAY_stop(slot);
  // All four packets were already handed back, so the stop must not release any a second time.
  EXPECT_EQ(released.size(), 4u);
}
