// The crowd: the level's phases and an event's climb and decay, the shares of
// the mix, the controller, layer volumes and bends reaching their channels on
// change only, pause and resume, set-up refusals and a seeded trajectory.
#include "crowdwriter.h"
#include "golden.h"
#include "sndfixture.h"

namespace {
// 1.0 in the 16.16 fixed-point form used for the crowd's levels and volumes and for the channel
// volumes.
constexpr int32_t one = 65536;

struct SndCrowd : SndTest {
  // The crowd's state is one global that the tests write to directly, so it is reset after each
  // test to keep a forced level or phase from reaching the next one.
  void TearDown() override {
    SndTest::TearDown();
    iSNDresetcrowd();
  }
  // Starts the library with a bank of 8 looping layers (bend range 2) and a
  // one-shot (patch 8).
  void startwithbank() {
    start();
    bankwriter w;
    for (int i = 0; i < 8; i++) {
      sampledesc s;
      s.frames = 2000;
      // The loop covers the whole sample, so a layer plays until it is stopped and the counts from
      // playing() stay steady.
      s.loopstart = 0;
      s.loopend = 1999;
      patchwriter p;
      p.param(10, 2).sample(s);
      w.patches.push_back(p);
    }
    w.patches.push_back(simplepatch(500));
    bank = addbank(w);
    ASSERT_GE(bank, 0);
  }
  // SNDcrowdinit refuses an image that lies in an ordinary vector, as StateErrorsAndBrokenFiles
  // shows, so each image goes through placebank first.
  uint8_t *place(const crowdwriter &c) {
    uint8_t *p = placebank(c.build());
    images.push_back(p);
    return p;
  }
  // Runs the crowd's service alone, without iSNDserver100hz, so one call moves the crowd by
  // exactly one tick.
  static void tick(int n = 1) {
    iSNDenteraudio();
    for (int i = 0; i < n; i++) iSNDcrowdservice();
    iSNDleaveaudio();
  }
  // Counts sounds and not channels: the further channels of a multi-channel sound have handle -1
  // and are left out.
  static int32_t playing() {
    int32_t n = 0;
    for (const sndchannel &c : sndchans) n += c.state != chan_free && c.handle >= 0 ? 1 : 0;
    return n;
  }
  // The layer must be playing. For a stale handle iSNDhandlechan returns a negative error, which
  // would become a huge index here.
  static const sndchannel &layer(int i) { return sndchans[size_t(iSNDhandlechan(sndcrowdstate.handles[i]))]; }
  // Holds the level where it is: a rise towards a target it never reaches.
  static void holdlevel(int32_t level) {
    // All four fields are needed together: the step of 0 keeps the level still, and the target of
    // 511 keeps the rise from completing and choosing a new phase. The level passed in must
    // therefore be below 511.
    sndcrowdstate.level = level * one;
    sndcrowdstate.leveltarget = 511 * one;
    sndcrowdstate.levelstep = 0;
    sndcrowdstate.phase = crowd_rising;
  }
  int32_t bank = -1;
};

crowdwriter twolayers() {
  crowdwriter c;
  c.layers[0] = 0;
  c.layers[3] = 3;
  return c;
}
}  // namespace

TEST_F(SndCrowd, EventClimbsToItsLargestRiseThenDecays) {
  startwithbank();
  crowdwriter c = twolayers();
  c.low = 50;
  crowdeventdesc &e = c.events[5];
  e.defined = true;
  e.peak = 300;
  // This limits the climb: from level 50 the target is 50 + 100 = 150, well short of the peak of
  // 300.
  e.largestrise = 100;
  e.rise = one;
  // 19,860 is the smallest value that gives 10 ticks: 19,860 x 33 = 655,380, just above 10 x
  // 65,536 = 655,360.
  e.decay = 19860;  // (19,860 x 33) >> 16 = 10 ticks
  crowdeventdesc &quiet = c.events[6];
  quiet.defined = true;
  quiet.peak = 100;
  quiet.oneshot = 8;
  c.events[7] = crowdeventdesc{true, -1, 30000, 600, one, 100};
  ASSERT_EQ(SNDcrowdinit(bank, place(c)), 0);
  ASSERT_EQ(SNDcrowdstart(100), 0);
  // The count is the highest used layer plus one, so layers 0 and 3 give 4. The two empty slots
  // between them start no sound.
  EXPECT_EQ(sndcrowdstate.layercount, 4);
  EXPECT_EQ(playing(), 2);

  holdlevel(50);
  ASSERT_EQ(SNDcrowdevent(5), 0);
  EXPECT_EQ(sndcrowdstate.phase, crowd_peak);
  EXPECT_EQ(sndcrowdstate.leveltarget, 150 * one);
  for (int t = 1; t <= 100; t++) {
    tick();
    ASSERT_EQ(sndcrowdstate.level, (50 + t) * one) << t;
  }
  EXPECT_EQ(sndcrowdstate.phase, crowd_decaying);
  // The tick that reaches 150 also sets up the decay: the way back to 50 is 100 levels over 10
  // ticks, or 10 a tick.
  EXPECT_EQ(sndcrowdstate.levelstep, 10 * one);
  tick(9);
  EXPECT_EQ(sndcrowdstate.level, 60 * one);
  EXPECT_EQ(sndcrowdstate.phase, crowd_decaying);
  tick();
  EXPECT_EQ(sndcrowdstate.level, 50 * one);
  EXPECT_EQ(sndcrowdstate.phase, crowd_rising);
  EXPECT_EQ(sndcrowdstate.leveltarget, 200 * one);
  // With the decay over, the ambient movement takes up again from 50: 150 levels over 100 ticks is
  // 1.5 a tick, or 98,304 in fixed point.
  EXPECT_EQ(sndcrowdstate.levelstep, 150 * one / 100);

  // An event whose peak is not above the level only plays its one-shot.
  holdlevel(150);
  ASSERT_EQ(SNDcrowdevent(6), 0);
  EXPECT_EQ(sndcrowdstate.phase, crowd_rising);
  // The running event is still 5, since the quiet one at peak 100 didn't take over the level of
  // 150. The third sound is its one-shot.
  EXPECT_EQ(sndcrowdstate.event, 5);
  EXPECT_EQ(playing(), 3);

  // An event's target is held in 0..511.
  ASSERT_EQ(SNDcrowdevent(7), 0);
  EXPECT_EQ(sndcrowdstate.leveltarget, 511 * one);
  EXPECT_EQ(SNDcrowdevent(8), snderr_invalid);  // not defined
  clearreports();
  EXPECT_EQ(SNDcrowdevent(16), snderr_invalid);
  EXPECT_TRUE(reported("SNDcrowdevent - CROWD EVENT 16 OUT OF RANGE.\n"));
}

TEST_F(SndCrowd, PhasesWanderBetweenTheAmbientLevels) {
  startwithbank();
  crowdwriter c = twolayers();
  c.low = 20;
  c.high = 60;
  c.risetime = 4;
  c.falltime = 8;
  ASSERT_EQ(SNDcrowdinit(bank, place(c)), 0);
  ASSERT_EQ(SNDcrowdstart(127), 0);
  // From 0 (decaying, target 0) the first tick turns to rise to 60 over 4.
  tick();
  EXPECT_EQ(sndcrowdstate.phase, crowd_rising);
  EXPECT_EQ(sndcrowdstate.levelstep, 15 * one);
  tick(4);
  EXPECT_EQ(sndcrowdstate.level, 60 * one);
  EXPECT_EQ(sndcrowdstate.phase, crowd_falling);
  // Falling from 60 to 20 over 8 ticks takes 5 a tick, and the rise back over 4 ticks takes 10.
  EXPECT_EQ(sndcrowdstate.levelstep, 5 * one);
  tick(8);
  EXPECT_EQ(sndcrowdstate.level, 20 * one);
  EXPECT_EQ(sndcrowdstate.phase, crowd_rising);
  EXPECT_EQ(sndcrowdstate.levelstep, 10 * one);
}

TEST_F(SndCrowd, SharesMixTheControllerIn) {
  startwithbank();
  struct row {
    uint8_t share;
    int16_t controllershare, eventshare;
    int32_t level, controller, mixed;
  };
  // The share is a percentage turned into parts of 512, rounded down: 33 gives 168, and the events
  // get the remaining 344. In the first row (200 * 384 + 400 * 128) / 512 = 250.
  for (const row &r : {row{25, 128, 384, 200, 400, 250}, row{0, 0, 512, 300, 511, 300}, row{100, 512, 0, 300, 40, 40},
                       row{33, 168, 344, 511, 511, 511}}) {
    crowdwriter c = twolayers();
    c.share = r.share;
    ASSERT_EQ(SNDcrowdinit(bank, place(c)), 0);
    EXPECT_EQ(sndcrowdstate.controllershare, r.controllershare) << int(r.share);
    EXPECT_EQ(sndcrowdstate.eventshare, r.eventshare) << int(r.share);
    // The level is in fixed point while the controller level is a whole number, so only the first
    // is multiplied by one.
    sndcrowdstate.level = r.level * one;
    sndcrowdstate.controllerlevel = static_cast<int16_t>(r.controller);
    iSNDcrowdmix();
    EXPECT_EQ(sndcrowdstate.mixedlevel, r.mixed) << int(r.share);
    // A crowd that is already set up refuses another SNDcrowdinit, so each row has to clear it
    // before the next.
    ASSERT_EQ(SNDcrowdrestore(), 0);
  }
}

TEST_F(SndCrowd, ControllerMovesFourATick) {
  startwithbank();
  ASSERT_EQ(SNDcrowdinit(bank, place(twolayers())), 0);
  ASSERT_EQ(SNDcrowdstart(100), 0);
  EXPECT_EQ(SNDcrowdcontrol(10), 0);
  // The last step is shortened so that the level stops on its target: 8 goes to 10 and not 12. On
  // the way down 2 goes to 0 in the same way.
  for (int16_t want : {4, 8, 10, 10}) {
    tick();
    EXPECT_EQ(sndcrowdstate.controllerlevel, want);
  }
  SNDcrowdcontrol(0);
  for (int16_t want : {6, 2, 0}) {
    tick();
    EXPECT_EQ(sndcrowdstate.controllerlevel, want);
  }
  clearreports();
  // Too high a value is reported but still accepted: the call returns 0 and the target is held at
  // 511.
  EXPECT_EQ(SNDcrowdcontrol(512), 0);
  EXPECT_TRUE(reported("SNDcrowdcontrol - controllerlevel OF 512 OUT OF RANGE.\n"));
  EXPECT_EQ(sndcrowdstate.controllertarget.load(), 511);
}

TEST_F(SndCrowd, VolumesAndBendsReachLayersOnChangeOnly) {
  startwithbank();
  crowdwriter c = twolayers();
  std::vector<int8_t> bend(512);
  // One entry for each level from 0 to 511. The bend jumps from the centre 64 to 100 at level 256,
  // so the held levels 200 and 300 fall on either side of it.
  for (int i = 0; i < 512; i++) bend[size_t(i)] = static_cast<int8_t>(i < 256 ? 64 : 100);
  c.bendcurves[3] = bend;
  ASSERT_EQ(SNDcrowdinit(bank, place(c)), 0);
  ASSERT_EQ(SNDcrowdstart(127), 0);
  holdlevel(200);
  tick();
  // Volume (curve 50 x 127 x 65,536) >> 23 = 49.
  EXPECT_EQ(sndcrowdstate.mixedlevel, 200);
  EXPECT_EQ(layer(0).volume, 49 * one);
  EXPECT_EQ(layer(3).volume, 49 * one);
  EXPECT_EQ(layer(3).bend, 64);
  // Changed behind the crowd's back, the same level gives nothing new.
  SNDvol(sndcrowdstate.handles[0], 5);
  tick(3);
  EXPECT_EQ(layer(0).volume, 5 * one);
  holdlevel(300);
  tick();
  EXPECT_EQ(layer(0).volume, 74 * one);  // (75 x 127 x 65,536) >> 23
  EXPECT_EQ(layer(3).bend, 100);
  // The same rule holds for bends: level 300 still gives 100, which was already sent, so the 30
  // stays.
  SNDpitchbend(sndcrowdstate.handles[3], 30);
  tick();
  EXPECT_EQ(layer(3).bend, 30);
  // The crowd volume scales every layer.
  SNDcrowdvol(64);
  tick();
  EXPECT_EQ(layer(0).volume, 37 * one);  // (75 x 64 x 65,536) >> 23
}

TEST_F(SndCrowd, PauseSilencesAndStopsResumeReturns) {
  startwithbank();
  ASSERT_EQ(SNDcrowdinit(bank, place(twolayers())), 0);
  ASSERT_EQ(SNDcrowdstart(100), 0);
  int32_t first = sndcrowdstate.handles[0];
  ASSERT_EQ(SNDcrowdpause(50), 0);
  EXPECT_EQ(sndcrowdstate.state.load(), crowd_pausing);
  // The layers keep playing through the whole fade. The 50th tick brings the volume to 0, stops
  // them and changes the state.
  tick(49);
  EXPECT_EQ(sndcrowdstate.state.load(), crowd_pausing);
  EXPECT_GT(sndcrowdstate.volume.load(), 0);
  EXPECT_EQ(SNDfinished(first), 0);
  tick();
  EXPECT_EQ(sndcrowdstate.state.load(), crowd_paused);
  EXPECT_EQ(sndcrowdstate.volume.load(), 0);
  EXPECT_EQ(SNDfinished(first), 1);
  EXPECT_EQ(playing(), 0);
  tick(10);  // paused: nothing runs
  EXPECT_EQ(playing(), 0);

  ASSERT_EQ(SNDcrowdresume(100), 0);
  // Resume starts the layers itself, before any tick, and the volume then climbs back over the
  // ticks asked for.
  EXPECT_EQ(playing(), 2);
  EXPECT_EQ(sndcrowdstate.state.load(), crowd_running);
  tick(99);
  EXPECT_LT(sndcrowdstate.volume.load(), 100 * one);
  tick();
  EXPECT_EQ(sndcrowdstate.volume.load(), 100 * one);
  EXPECT_EQ(sndcrowdstate.volumestep.load(), 0);

  // A volume set while paused is kept for the resume.
  SNDcrowdpause(0);
  tick();
  ASSERT_EQ(sndcrowdstate.state.load(), crowd_paused);
  EXPECT_EQ(SNDcrowdvol(80), 0);
  // The live volume stays at 0 while paused; the 80 is only remembered as the goal of the next
  // resume.
  EXPECT_EQ(sndcrowdstate.volume.load(), 0);
  SNDcrowdresume(10);
  tick(10);
  EXPECT_EQ(sndcrowdstate.volume.load(), 80 * one);

  // A pause with nothing to fade out (volume 0) ends at the next tick.
  SNDcrowdvol(0);
  SNDcrowdpause(50);
  tick();
  EXPECT_EQ(sndcrowdstate.state.load(), crowd_paused);
  EXPECT_EQ(playing(), 0);
  SNDcrowdvol(80);
  SNDcrowdresume(10);
  tick(10);
  EXPECT_EQ(sndcrowdstate.volume.load(), 80 * one);

  // A resume while the pause still fades goes back up from where it is.
  SNDcrowdpause(10);
  tick(5);
  SNDcrowdresume(10);
  EXPECT_EQ(playing(), 2);  // never stopped
  // Twenty ticks run ten past the end of the resume, so this also shows that the volume stops at
  // 80 and doesn't climb on.
  tick(20);
  EXPECT_EQ(sndcrowdstate.volume.load(), 80 * one);
}

TEST_F(SndCrowd, StateErrorsAndBrokenFiles) {
  crowdwriter good = twolayers();
  // The check that the library is started comes first: the null pointer here isn't what gets
  // reported.
  EXPECT_EQ(SNDcrowdinit(0, nullptr), snderr_notinit);
  EXPECT_EQ(SNDcrowdstart(1), snderr_notinit);
  EXPECT_EQ(SNDcrowdevent(0), snderr_notinit);
  EXPECT_EQ(SNDcrowdstop(), snderr_notinit);
  EXPECT_EQ(SNDcrowdrestore(), snderr_notinit);
  startwithbank();
  struct row {
    crowdbreak broken;
    const char *text;
  };
  for (const row &r : {row{crowdbreak::id, "SNDcrowdinit - CROWD FILE ID INCORRECT.\n"},
                       row{crowdbreak::short_, "SNDcrowdinit - CROWD FILE ID INCORRECT.\n"},
                       row{crowdbreak::version, "SNDcrowdinit - CROWD FILE VERSION INCORRECT.\n"},
                       row{crowdbreak::curveoutside, "SNDcrowdinit - CROWD FILE CORRUPT.\n"},
                       row{crowdbreak::curvebefore, "SNDcrowdinit - CROWD FILE CORRUPT.\n"}}) {
    crowdwriter c = good;
    c.broken = r.broken;
    clearreports();
    EXPECT_EQ(SNDcrowdinit(bank, place(c)), snderr_invalid) << r.text;
    EXPECT_TRUE(reported(r.text)) << r.text;
    // A refused file must leave no entry in the crowd's shutdown slot, since nothing was set up to
    // shut down.
    EXPECT_EQ(sndlib.shutdown[5], nullptr);
  }
  // The content is good, and the same image is accepted once placed; here it is refused for where
  // it lies.
  std::vector<uint8_t> loose = good.build();
  EXPECT_EQ(SNDcrowdinit(bank, loose.data()), snderr_invalid);

  clearreports();
  EXPECT_EQ(SNDcrowdstart(100), snderr_state);
  EXPECT_TRUE(reported("SNDcrowdstart - CALLED OUT OF ORDER.\n"));
  uint8_t *file = place(good);
  ASSERT_EQ(SNDcrowdinit(bank, file), 0);
  clearreports();
  EXPECT_EQ(SNDcrowdinit(bank, file), snderr_state);
  EXPECT_TRUE(reported("SNDcrowdinit - CROWD ALREADY SET UP.\n"));
  // Set up but not yet started: events, stop, pause and resume all need a started crowd.
  EXPECT_EQ(SNDcrowdevent(0), snderr_state);
  EXPECT_EQ(SNDcrowdstop(), snderr_state);
  clearreports();
  EXPECT_EQ(SNDcrowdpause(5), snderr_state);
  EXPECT_TRUE(reported("SNDcrowdpause - CALLED OUT OF ORDER.\n"));
  EXPECT_EQ(SNDcrowdresume(5), snderr_state);
  EXPECT_TRUE(reported("SNDcrowdresume - CALLED OUT OF ORDER.\n"));
  clearreports();
  // Volume may be set in this state. 128 is reported, yet the call returns 0.
  EXPECT_EQ(SNDcrowdvol(128), 0);
  EXPECT_TRUE(reported("SNDcrowdvol - VOL OF 128 OUT OF RANGE.\n"));

  // Stop returns a started crowd to set up; restore clears everything, and
  // SNDrestore runs it through its shutdown slot.
  ASSERT_EQ(SNDcrowdstart(100), 0);
  EXPECT_EQ(playing(), 2);
  EXPECT_EQ(SNDcrowdstop(), 0);
  EXPECT_EQ(playing(), 0);
  EXPECT_EQ(sndcrowdstate.state.load(), crowd_setup);
  ASSERT_EQ(SNDcrowdstart(100), 0);
  EXPECT_EQ(SNDrestore(), 0);
  EXPECT_EQ(sndcrowdstate.state.load(), crowd_none);
}

namespace {
// The crowd's course over 2,000 ticks from a seed, as a hash of its level,
// mixed level and layer volumes and bends; events and the controller come in
// along the way.
uint64_t trajectory(int32_t bank, uint8_t *file, uint32_t seed) {
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&h](int64_t v) {
    // An FNV-1a hash over the eight bytes, lowest first, so the result doesn't depend on the byte
    // order of the machine.
    for (int i = 0; i < 8; i++) {
      h ^= uint8_t(v >> (8 * i));
      h *= 0x100000001b3ull;
    }
  };
  // Seeding comes before set-up, so any random value drawn by init or start is repeatable too.
  iSNDseedrandom(seed);
  if (SNDcrowdinit(bank, file) != 0 || SNDcrowdstart(110) != 0) return 0;
  for (int t = 0; t < 2000; t++) {
    // Event 1 comes at ticks 150, 750, 1350 and 1950, event 2 at 450, 1050 and 1650.
    if (t % 300 == 150) SNDcrowdevent(t % 600 == 150 ? 1 : 2);
    if (t == 700) SNDcrowdcontrol(400);
    if (t == 1400) SNDcrowdcontrol(30);
    iSNDenteraudio();
    iSNDcrowdservice();
    iSNDleaveaudio();
    mix(sndcrowdstate.level);
    mix(sndcrowdstate.mixedlevel);
    for (int i = 0; i < sndcrowdlayers; i++) mix(sndcrowdstate.lastvolumes[i] | sndcrowdstate.lastbends[i] << 8);
  }
  // Without this the next run's SNDcrowdinit would be refused and trajectory would return 0.
  SNDcrowdrestore();
  return h;
}
}  // namespace

TEST_F(SndCrowd, SeededTrajectoryAndASecondSetUp) {
  startwithbank();
  crowdwriter c = twolayers();
  c.layers[6] = 6;
  c.share = 30;
  c.low = 40;
  c.lowspread = 20;
  c.high = 250;
  c.highspread = 60;
  c.risetime = 90;
  c.risespread = 40;
  c.falltime = 160;
  c.fallspread = 50;
  c.firstevent = 1;
  c.events[1] = crowdeventdesc{true, -1, 200, 450, 3 * one, 300000};
  c.events[2] = crowdeventdesc{true, 8, 80, 350, one / 2, 100000};
  std::vector<int8_t> bend(512);
  // The bend runs from 40 at level 0 to 40 + 511 / 12 = 82 at the top, so it changes every 12
  // levels.
  for (int i = 0; i < 512; i++) bend[size_t(i)] = static_cast<int8_t>(40 + i / 12);
  c.bendcurves[6] = bend;
  uint8_t *file = place(c);
  uint64_t first = trajectory(bank, file, 1234);
  // SNDcrowdinit writes to the image it is given, so the second run below starts from memory the
  // first has already changed.
  EXPECT_EQ(file[5], 1);
  EXPECT_TRUE(matcheshash("snd-crowd-trajectory", first));
  // The same memory set up again (its byte 5 now 1) plays the same.
  EXPECT_EQ(trajectory(bank, file, 1234), first);
  EXPECT_NE(trajectory(bank, file, 99), first);
}
