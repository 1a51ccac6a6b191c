// Playing sounds: handles, channel allocation and take-over, timbre zones,
// multi-timbre sounds, envelopes, fades, bends and pans, and the random
// spreads of the library's own generator.
#include "sndfixture.h"

namespace {

// A patch of one timbre with the given parameter tags.
patchwriter timbre(std::initializer_list<std::pair<uint8_t, int32_t>> params, int32_t frames = 64) {
  // The tags are written in list order ahead of the one sample, and the timbre is left open
  // because no second one follows.
  patchwriter p;
  for (auto [id, v] : params) p.param(id, v);
  sampledesc s;
  s.frames = frames;
  p.sample(s);
  return p;
}


}  // namespace

class SndPlay : public SndTest {
 protected:
  // The patch becomes number 0 of a new bank, which is the patch number that play() passes on.
  int32_t bankof(const patchwriter &p) {
    bankwriter w;
    w.patches = {p};
    return addbank(w);
  }
  int32_t play(int32_t bank, int32_t key = 60, int32_t velocity = 127) {
    playopts o = opts(bank, 0, key);
    o.velocity = static_cast<int8_t>(velocity);
    return SNDplay(&o);
  }
  // Each iSNDserver100hz call is one tick. The calls run between iSNDenteraudio and
  // iSNDleaveaudio, as do the direct iSNDfreechan calls further down.
  void ticks(int n) {
    iSNDenteraudio();
    for (int i = 0; i < n; i++) iSNDserver100hz();
    iSNDleaveaudio();
  }
};

TEST_F(SndPlay, DefaultsAndTheFirstHandle) {
  playopts o{};
  EXPECT_EQ(SNDplaysetdef(&o), 0);
  EXPECT_EQ(o.patchnum, -1);
  EXPECT_EQ(o.banknum, 255);
  EXPECT_EQ(o.keynum, 60);
  EXPECT_EQ(o.velocity, 127);
  EXPECT_EQ(o.pan, 64);
  EXPECT_EQ(o.volume, 127);
  EXPECT_EQ(o.pitchbend, 64);
  EXPECT_EQ(o.fxlevel0, 127);
  EXPECT_EQ(o.is3d, 0);
  EXPECT_EQ(SNDplay(&o), -10);
  EXPECT_EQ(SNDplaysetdef(nullptr), -8);
  EXPECT_TRUE(reported("SNDplaysetdef - POINTER PASSED WAS NULL.\n"));
  start();
  int32_t bank = bankof(simplepatch());
  int32_t h = play(bank);
  // A handle is serial * 32 + channel. The first sound has serial 1 on channel 0, giving 32; the
  // second has serial 2 on channel 1, giving 65.
  EXPECT_EQ(h, 32 + 0);
  EXPECT_EQ(iSNDhandlechan(h), 0);
  int32_t h2 = play(bank);
  EXPECT_EQ(h2, 64 + 1);
  EXPECT_EQ(iSNDhandlechan(h2 ^ 64), -8);  // same channel, another serial
  EXPECT_EQ(iSNDhandlechan(-1), -8);
  // The low five bits can name 32 channels but only 16 exist, so 16 is the first index past the
  // end.
  EXPECT_EQ(iSNDhandlechan(16), -8);
  EXPECT_EQ(SNDstop(h), 0);
  // The first stop made the handle stale, so a second stop is refused, while SNDfinished answers 1
  // for it.
  EXPECT_EQ(SNDstop(h), -8);
  EXPECT_EQ(SNDfinished(h), 1);
  EXPECT_EQ(SNDfinished(h2), 0);
  // The serial wraps to 0 after 2^26 allocations.
  sndserial.store(0x7FFFFFE0);
  int32_t h3 = play(bank);
  EXPECT_EQ(h3 >> 5, 0);
}

TEST_F(SndPlay, TakeOverTakesTheLowestPriorityThenTheOldestAndNeverAbove102) {
  start();
  // Tag 6 sets the priority. 103 is the lowest value that can't be taken over, so sixteen such
  // sounds block the library completely.
  int32_t high = bankof(timbre({{6, 103}}));
  int32_t low = bankof(timbre({{6, 10}}));
  int32_t mid = bankof(timbre({{6, 50}}));
  std::vector<int32_t> hs;
  for (int i = 0; i < 16; i++) hs.push_back(play(high));
  for (int32_t h : hs) ASSERT_GE(h, 0);
  // All 16 channels are busy and none may be taken, so the new sound is refused and the old ones
  // play on.
  EXPECT_EQ(play(mid), -9);
  for (int32_t h : hs) EXPECT_EQ(SNDfinished(h), 0);
  for (int32_t h : hs) SNDstop(h);

  // Fifteen at 50, then the newest at 10: the one at 10 is taken.
  hs.clear();
  for (int i = 0; i < 15; i++) hs.push_back(play(mid));
  int32_t newest = play(low);
  ASSERT_GE(newest, 0);
  // The sound at 10 is the youngest of all, so its loss shows that priority is compared before
  // age.
  int32_t taker = play(mid);
  ASSERT_GE(taker, 0);
  EXPECT_EQ(SNDfinished(newest), 1);
  EXPECT_EQ(taker & 31, newest & 31);
  // Among equal priorities the oldest goes first.
  int32_t again = play(mid);
  EXPECT_EQ(SNDfinished(hs[0]), 1);
  EXPECT_EQ(again & 31, hs[0] & 31);
}

TEST_F(SndPlay, AMultiChannelTimbreFreesAllItsChannels) {
  start();
  // Two channels per sound, at a priority that can't be taken over. If a stop left one channel
  // behind, 15 rounds would use up 15 of the 16 and the next play would fail, so 20 rounds are
  // enough to show a leak.
  int32_t bank = bankof(timbre({{11, 2}, {6, 110}}));
  for (int i = 0; i < 20; i++) {
    int32_t h = play(bank);
    ASSERT_GE(h, 0) << i;
    const sndchannel &c = sndchans[h & 31];
    // The leader isn't counted among its members, so two channels give a count of 1. A member has
    // no handle of its own and is reached only through its leader.
    EXPECT_EQ(c.membercount, 1);
    EXPECT_EQ(sndchans[c.members[0]].handle, -1);
    EXPECT_EQ(sndchans[c.members[0]].leader, h & 31);
    ASSERT_EQ(SNDstop(h), 0);
    for (const sndchannel &o : sndchans) EXPECT_EQ(o.state, chan_free);
  }
  // The channel count is held in 1..5.
  int32_t wide = bankof(timbre({{11, 40}}));
  int32_t h = play(wide);
  ASSERT_GE(h, 0);
  // The 40 asked for is cut to 5 channels, which is the leader and 4 members.
  EXPECT_EQ(sndchans[h & 31].membercount, 4);
}

TEST_F(SndPlay, ZonesChooseTheTimbresAndATwoTimbreSoundEndsWhenBothEnd) {
  start();
  patchwriter zones;
  // Tags 3 and 4 are the lowest and highest key of a timbre, both included. The zones meet at 59
  // and 60, so key 60 must start the second alone, and the pan of 100 tells which one it was.
  zones.param(3, 0).param(4, 59).param(12, 10).sample(sampledesc{}).endtimbre();
  zones.param(3, 60).param(4, 127).param(12, 100).sample(sampledesc{});
  int32_t bank = bankof(zones);
  int32_t h = play(bank, 60);
  ASSERT_GE(h, 0);
  int used = 0;
  for (const sndchannel &c : sndchans) used += c.state != chan_free;
  EXPECT_EQ(used, 1);
  EXPECT_EQ(sndchans[h & 31].timbrepan, 100);
  EXPECT_EQ(sndchans[h & 31].group, 0);
  SNDstop(h);
  patchwriter narrow;
  narrow.param(3, 10).param(4, 20).sample(sampledesc{});
  EXPECT_EQ(play(bankof(narrow), 60), -9);
  patchwriter velocities;
  // Tags 1 and 2 bound the velocity in the same way. 64 is one above the zone, so no timbre is
  // left to play.
  velocities.param(1, 0).param(2, 63).sample(sampledesc{});
  EXPECT_EQ(play(bankof(velocities), 60, 64), -9);

  // Two timbres over the whole range: one group, the last one the main member.
  patchwriter both;
  both.sample(sampledesc{}).endtimbre().sample(sampledesc{});
  int32_t two = bankof(both);
  int32_t hb = play(two);
  ASSERT_GE(hb, 0);
  int32_t main = hb & 31;
  int32_t other = -1;
  // This search relies on every earlier sound being gone: any other busy channel would be mistaken
  // for the second timbre.
  for (int i = 0; i < sndchannels; i++)
    if (i != main && sndchans[i].state != chan_free) other = i;
  ASSERT_GE(other, 0);
  EXPECT_NE(sndchans[main].group, 0);
  EXPECT_EQ(sndchans[main].group, sndchans[other].group);
  EXPECT_EQ(sndchans[main].mainmember, 1);
  // The main member ends first: held, the sound plays on.
  iSNDenteraudio();
  // The handle belongs to the main channel. Freeing it while the other timbre plays would make the
  // handle stale too early, so it is held until the rest of its group has ended.
  iSNDfreechan(main);
  iSNDleaveaudio();
  EXPECT_EQ(sndchans[main].state, chan_held);
  EXPECT_EQ(SNDfinished(hb), 0);
  iSNDenteraudio();
  iSNDfreechan(other);
  iSNDleaveaudio();
  EXPECT_EQ(SNDfinished(hb), 1);
  EXPECT_EQ(sndchans[main].state, chan_free);
  // Stopping the handle stops both.
  hb = play(two);
  EXPECT_EQ(SNDstop(hb), 0);
  for (const sndchannel &c : sndchans) EXPECT_EQ(c.state, chan_free);
}

TEST_F(SndPlay, AnEnvelopeRisesFallsAndEndsTheTickAfter) {
  start();
  patchwriter p;
  p.param(28, 0).envelope({{10, 127}, {20, 0}}).sample(sampledesc{});
  int32_t h = play(bankof(p));
  ASSERT_GE(h, 0);
  const sndchannel &c = sndchans[h & 31];
  int highest = 0, tick = 0, peak = 0;
  // The limit of 100 ticks turns an envelope that never ends into a failed check instead of an
  // endless loop.
  while (SNDfinished(h) == 0 && tick < 100) {
    ticks(1);
    tick++;
    // Once the sound has ended the channel may no longer describe it, so its volume counts only
    // while the channel is busy under this handle.
    if (c.state != chan_free && c.handle == h && c.effvolume > highest) {
      highest = c.effvolume;
      peak = tick;
    }
    EXPECT_LE(mixvoices[h & 31].targetleft, 127);
  }
  EXPECT_EQ(highest, 127);
  EXPECT_NEAR(peak, 10, 1);
  // The rise takes one step more than its ticks (11), the fall its 20; the
  // tick that finds the fall over stops the sound.
  EXPECT_EQ(tick, 31);
}

TEST_F(SndPlay, FadesVolumesBendsAndPans) {
  start();
  int32_t bank = bankof(timbre({{10, 2}}));
  int32_t h = play(bank);
  ASSERT_GE(h, 0);
  // A target of -1 fades to silence and then ends the sound, which is why the loop can wait for
  // SNDfinished.
  EXPECT_EQ(SNDautovol(h, 100, -1), 0);
  int n = 0;
  while (SNDfinished(h) == 0 && n < 200) {
    ticks(1);
    n++;
  }
  EXPECT_NEAR(n, 100, 1);

  h = play(bank);
  SNDautovol(h, 50, 0);
  ticks(5);
  EXPECT_NE(sndchans[h & 31].fadestep, 0);
  EXPECT_EQ(SNDvol(h, 100), 0);  // cancels the fade
  EXPECT_EQ(sndchans[h & 31].fadestep, 0);
  EXPECT_EQ(sndchans[h & 31].volume, 100 * 65536);

  EXPECT_EQ(SNDpitchbend(h, 96), 0);
  // Tag 10 gave a bend range of 2, which is 200 in pitch units for a full 64 steps. 96 is 32 steps
  // above the centre, so the pitch is 32 * 200 / 64 = 100.
  EXPECT_EQ(sndchans[h & 31].pitch, ((96 - 64) * 200) >> 6);
  int32_t flat = play(bankof(simplepatch()));
  EXPECT_EQ(SNDpitchbend(flat, 127), 0);  // no bend range: nothing changes
  EXPECT_EQ(sndchans[flat & 31].pitch, 0);
  EXPECT_EQ(SNDpan(h, 96), 0);
  EXPECT_EQ(sndchans[h & 31].pan, 96);
  EXPECT_EQ(SNDmastervol(64), 0);
  // The divisor is 127 cubed, so factors at 127 cancel out: 100 * 64 / 127 gives 50 after
  // truncation. The master volume reaches a playing sound at once, with no tick in between.
  EXPECT_EQ(sndchans[h & 31].effvolume, 100 * 127 * 127 * 64 / 2048383);

  struct row {
    int32_t (*call)(int32_t);
    const char *message;
  };
  SNDvol(h, 128);
  EXPECT_TRUE(reported("SNDvol - vol OF 128 IS OUT OR RANGE.\n"));
  // -1 is a valid target here, so -2 is the first value below the range.
  SNDautovol(h, 1, -2);
  EXPECT_TRUE(reported("SNDautovol - targetvol OF -2 OUT OF RANGE.\n"));
  SNDpitchbend(h, 200);
  EXPECT_TRUE(reported("SNDpitchbend - BEND OF 200 OUT OR RANGE. VALID RANGE IS 0..127.\n"));
  SNDpan(h, -1);
  EXPECT_TRUE(reported("SNDpan - pan OF -1 OUT OF RANGE.\n"));
  SNDmastervol(300);
  EXPECT_TRUE(reported("SNDmastervol - VOLUME OF 300 OUT OR RANGE.\n"));
  // The volume is valid, so the handle is what gets refused: 12345 is 385 * 32 + 25, and there is
  // no channel 25.
  EXPECT_EQ(SNDvol(12345, 10), -8);
}

TEST_F(SndPlay, SeededAtZeroAPanSpreadOf100) {
  start();
  // Seeding after start() keeps anything drawn during start-up from shifting the four values
  // expected below.
  iSNDseedrandom(0);
  int32_t bank = bankof(timbre({{13, 100}}));
  std::vector<int> pans;
  for (int i = 0; i < 4; i++) {
    int32_t h = play(bank);
    ASSERT_GE(h, 0);
    pans.push_back(sndchans[h & 31].timbrepan);
    SNDstop(h);
  }
  EXPECT_EQ(pans, (std::vector<int>{92, 26, 127, 98}));
}

TEST_F(SndPlay, PlayOptionsOutOfRangeAreReported) {
  start();
  playopts o = opts(0, 0);
  struct row {
    void (*change)(playopts &);
    const char *message;
  };
  const row rows[] = {
      {[](playopts &p) { p.keynum = -1; }, "iSNDcheckplayopts - KEYNUM OF -1 OUT OF RANGE 0..127.\n"},
      {[](playopts &p) { p.velocity = -2; }, "iSNDcheckplayopts - VELOCITY OF -2 OUT OF RANGE 0..127.\n"},
      {[](playopts &p) { p.volume = -3; }, "iSNDcheckplayopts - VOL OF -3 OUT OF RANGE 0..127.\n"},
      {[](playopts &p) { p.pitchbend = -4; }, "iSNDcheckplayopts - BEND OF -4 OUT OF RANGE 0..127.\n"},
      {[](playopts &p) { p.fxlevel0 = -5; }, "iSNDcheckplayopts - FXLEVEL0 OF -5 OUT OF RANGE 0..127.\n"},
      {[](playopts &p) { p.pan = -6; }, "iSNDcheckplayopts - PAN OF -6 OUT OF RANGE 0..127.\n"},
      {[](playopts &p) {
         p.is3d = 1;
         p.elevation = 16384;
       },
       "iSNDcheckplayopts - ELEVATION OF 16384 OUT OF RANGE -16384..16383.\n"},
  };
  // Each row spoils one field of a fresh copy, and the whole message list is compared, so a second
  // report would fail as well. The elevation row also sets is3d.
  for (const row &r : rows) {
    clearreports();
    playopts p = o;
    r.change(p);
    iSNDcheckplayopts(&p);
    EXPECT_EQ(messages(), std::vector<std::string>{r.message});
  }
  int32_t bank = bankof(simplepatch());
  o = opts(bank, 0);
  // This time the bad key goes through SNDplay with a real bank, and the report comes from
  // iSNDplaytaggedpatch.
  o.keynum = -7;
  clearreports();
  SNDplay(&o);
  EXPECT_TRUE(reported("iSNDplaytaggedpatch - KEYNUM OF -7 OUT OF RANGE.\n"));
}
