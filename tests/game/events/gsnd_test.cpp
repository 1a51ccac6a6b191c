// The game sound layer: categories, start and close, levels, ducking and the
// suspension around replays, over the real library with a recorder in front.
#include "events/gsnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "data/config.h"
#include "engine/presflow.h"
#include "graphics.h"
#include "events/fesound.h"
#include "events/gsndspeech.h"
#include "events/gsndstream.h"
#include "events/gsndsfx.h"
#include "events/gsndcrowd.h"
#include "gsndfixture.h"
#include "systask.h"
#include "threads.h"

namespace {

using GsndLayer = GsndTest;

// Counts tasks by interval alone, whatever their routine, so a caller has to compare with a count
// taken before the start. Entries without a routine are free and are skipped.
int32_t tasksat(int32_t interval) {
  int32_t n = 0;
  for (const systask &t : systasks)
    if (t.routine.load() != nullptr && t.interval.load() == interval) n++;
  return n;
}

// A category counts as on only when its own byte and the system's are both set. The system byte
// masks the others without changing them: the stream is on again as soon as it returns. Indexes
// outside the table, 7 and -1, answer 0.
TEST_F(GsndLayer, ACategoryIsOnOnlyWhileTheSystemIs) {
  start();
  gsnd.category[gsnd_stream] = 1;
  EXPECT_EQ(GSNDactive(gsnd_stream), 1);
  gsnd.category[gsnd_system] = 0;
  EXPECT_EQ(GSNDactive(gsnd_stream), 0);
  gsnd.category[gsnd_system] = 1;
  EXPECT_EQ(GSNDactive(7), 0);
  EXPECT_EQ(GSNDactive(-1), 0);
  gsnd.category[gsnd_stream] = 0;
  EXPECT_EQ(GSNDactive(gsnd_stream), 0);
}

// Each row names the one category that its operation depends on. All the others are on during the
// call, so the -1 can only come from that one. Two of the calls capture point and velocity by
// reference, so these must outlive the table.
TEST_F(GsndLayer, EveryOperationAnswersOffWhileItsCategoryIs) {
  const int32_t point[3] = {0, 100, 0};
  const int32_t velocity[3] = {0, 0, 0};
  struct row {
    const char *name;
    int32_t category;  // switched off for the call
    std::function<int32_t()> call;
  };
  const std::vector<row> rows = {
      {"GSNDmastervol", gsnd_system, [] { return GSNDmastervol(50); }},
      {"GSNDgetmastervol", gsnd_system, [] { return GSNDgetmastervol(); }},
      {"GSNDduckinit", gsnd_system, [] { return GSNDduckinit(); }},
      {"GSNDsfxinit", gsnd_system, [] { return GSNDsfxinit(); }},
      {"GSNDreinit", gsnd_system, [] { return GSNDreinit(0); }},
      {"GSNDduck", gsnd_ducking, [] { return GSNDduck(); }},
      {"GSNDunduck", gsnd_ducking, [] { return GSNDunduck(); }},
      {"GSNDsfxvol", gsnd_effects, [] { return GSNDsfxvol(50); }},
      {"GSNDloadbank", gsnd_effects, [] { return GSNDloadbank(2, 0); }},
      {"GSNDfreebank", gsnd_effects, [] { return GSNDfreebank(2); }},
      {"GSNDplay", gsnd_effects, [] { return GSNDplay(2, 0); }},
      {"GSNDplaypitch", gsnd_effects, [] { return GSNDplaypitch(2, 0, 50); }},
      {"GSNDplaypanned", gsnd_effects, [] { return GSNDplaypanned(2, 0, 0); }},
      {"GSNDplaydeferred", gsnd_effects, [] { return GSNDplaydeferred(2, 0); }},
      {"GSNDplay3d", gsnd_effects, [&] { return GSNDplay3d(2, 0, point); }},
      {"GSNDplayobject", gsnd_effects, [&] { return GSNDplayobject(2, 0, {point, velocity}); }},
      {"GSNDstop", gsnd_effects, [] { return GSNDstop(2, 0); }},
      {"GSNDstopslot", gsnd_effects, [] { return GSNDstopslot(2); }},
      {"GSNDstopall", gsnd_effects, [] { return GSNDstopall(); }},
      {"GSNDcrowdfade", gsnd_crowd, [] { return GSNDcrowdfade(50, 10); }},
      {"GSNDspeechvol", gsnd_speech, [] { return GSNDspeechvol(50, 10); }},
  };
  start();
  putbank(2);
  ASSERT_EQ(GSNDduckinit(), 0);
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    // The row before left its own category off, so all of them are set again first.
    for (int32_t c = 0; c < gsndcategories; c++) gsnd.category[c] = 1;
    gsnd.category[r.category] = 0;
    rec.clear();
    EXPECT_EQ(r.call(), -1);
    EXPECT_EQ(rec.count("SNDplay"), 0u);
    EXPECT_EQ(rec.count("SNDmastervol"), 0u);
  }
  // The loop switched on the crowd, the stream and the speech without opening them. They go off
  // again, so that a later close finds only what start() really opened.
  for (int32_t c = 0; c < gsndcategories; c++) gsnd.category[c] = 0;
  gsnd.category[gsnd_system] = 1;
  gsnd.category[gsnd_effects] = 1;
}

// Of these rows only quality 0 with mode -1 and a capability answer of 1 asks for 0x202; the
// others pass -1. The offset follows the quality alone: -100 for 0 and 100 for the rest.
TEST_F(GsndLayer, TheStartChoosesTheModeAndTheOffset) {
  struct row {
    int32_t quality, mode, caps;
    int32_t modeword, offset;
  };
  const row rows[] = {
      {1, 6, 1, -1, 100},      {0, 6, 1, -1, -100},  {0, -1, 1, 0x202, -100},
      {0, -1, 2, -1, -100},    {1, -1, 1, -1, 100},  {2, -1, 3, -1, 100},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << "quality " << r.quality << " mode " << r.mode << " caps " << r.caps);
    config.audioquality = r.quality;
    rec.answers["SNDcaps"] = r.caps;
    rec.clear();
    const int32_t before = tasksat(10);
    ASSERT_EQ(GSNDinit(r.mode), 0);
    ASSERT_EQ(rec.count("SNDinit"), 1u);
    EXPECT_EQ(rec.named("SNDinit")[0].args[0], r.modeword);
    EXPECT_EQ(rec.named("SNDcaps")[0].args[0], -1);
    ASSERT_EQ(rec.count("SNDsetplayoffset"), 1u);
    EXPECT_EQ(rec.named("SNDsetplayoffset")[0].args[0], r.offset);
    ASSERT_EQ(rec.count("SNDmastervol"), 1u);
    EXPECT_EQ(rec.named("SNDmastervol")[0].args[0], 127);
    EXPECT_EQ(GSNDactive(gsnd_system), 1);
    // If a task at 10 ticks is already there, the count has to stay the same, so a restart must
    // not add a second service.
    EXPECT_EQ(tasksat(10), before == 0 ? 1 : before);
    // A second start keeps the running library.
    EXPECT_EQ(GSNDinit(r.mode), 0);
    EXPECT_EQ(rec.count("SNDinit"), 1u);
    EXPECT_EQ(GSNDclose(), 0);
    EXPECT_EQ(GSNDactive(gsnd_system), 0);
  }
}

// The fields set here stand for what an earlier run left behind. A refused start has to clear them
// as well, or ducking and effects would seem to be on without a library. The library's -10 reaches
// the caller as -1.
TEST_F(GsndLayer, ARefusedStartLeavesTheLayerOff) {
  rec.answers["SNDinit"] = -10;
  gsnd.category[gsnd_effects] = 1;
  gsnd.category[gsnd_ducking] = 1;
  gsnd.ducklevel = 30;
  gsndhornstate = 2;
  EXPECT_EQ(GSNDinit(-1), -1);
  EXPECT_EQ(GSNDactive(gsnd_system), 0);
  EXPECT_EQ(gsnd.category[gsnd_effects], 0);
  EXPECT_EQ(gsnd.category[gsnd_ducking], 0);
  EXPECT_EQ(gsnd.ducklevel, 0);
  EXPECT_EQ(gsndhornstate, 0);
  EXPECT_EQ(rec.count("SNDmastervol"), 0u);
  // The close still answers 0, but it must not call SNDrestore for a library that never started.
  EXPECT_EQ(GSNDclose(), 0);
  EXPECT_EQ(rec.count("SNDrestore"), 0u);
}

// SNDrestore has to come last, because the parts closed before it still call the library. The
// whole list of names is compared, so an extra call fails the test as much as a changed order
// does.
TEST_F(GsndLayer, TheCloseClosesEachOpenCategoryThenTheLibrary) {
  startcrowd();
  putbank(2);
  // The program's file system takes its pages before any streamer, which
  // learns the page size from them.
  uint32_t bytes = 1;
  freesyspages(allocsyspages(&bytes));
  ASSERT_EQ(GSNDstreamopen(), 0);
  ASSERT_EQ(GSNDspeechinit(), 0);
  // Forgets the calls made while opening, so that the list below holds those of the close alone.
  rec.clear();
  EXPECT_EQ(GSNDclose(), 0);
  // The effects' banks, then the crowd and its bank, the streamer, the
  // speech player and its bank, then the library.
  EXPECT_EQ(rec.names(),
            (std::vector<std::string>{"SNDbankremove", "SNDcrowdrestore", "SNDbankremove", "SNDstreampurge",
                                      "SNDstreamrestore", "delstream", "SNDspeechrestore", "SNDbankremove",
                                      "SNDrestore"}));
  EXPECT_EQ(gsnd.category[gsnd_stream], 0);
  EXPECT_EQ(gsnd.category[gsnd_speech], 0);
  EXPECT_EQ(gsnd.category[gsnd_crowd], 0);
  EXPECT_EQ(GSNDactive(gsnd_system), 0);
  EXPECT_EQ(gsnd.category[gsnd_effects], 0);
  EXPECT_EQ(gsndvoices, nullptr);
  EXPECT_EQ(gsndslots[2].block, nullptr);
}

// The level is clamped to 0..100 and then scaled by 127 / 100, rounded down: 50 gives 63 and 1
// gives 1. GSNDgetmastervol answers the clamped percentage, not the library's number.
TEST_F(GsndLayer, TheMasterLevelBecomesTheLibrarysScale) {
  start();
  const int32_t cases[][2] = {{100, 127}, {50, 63}, {1, 1}, {0, 0}, {150, 127}, {-5, 0}};
  for (const auto &c : cases) {
    rec.clear();
    EXPECT_EQ(GSNDmastervol(c[0]), 0);
    ASSERT_EQ(rec.count("SNDmastervol"), 1u);
    EXPECT_EQ(rec.calls[0].args[0], c[1]) << c[0];
    EXPECT_EQ(GSNDgetmastervol(), std::clamp(c[0], 0, 100));
  }
  // A refusal by the library becomes -2, which a caller can tell from the -1 of a category that is
  // off.
  rec.answers["SNDmastervol"] = -10;
  EXPECT_EQ(GSNDmastervol(40), -2);
}

// The duck level is the percentage taken off: at 30 the effects go from 100 to 70, the crowd from
// 60 to 42 and the speech from 80 to 56. The levels from before are kept for the unduck, which is
// why a duck may be applied only once at a time.
TEST_F(GsndLayer, ADuckLowersTheOtherLevelsOnceAndTheUnduckRestoresThem) {
  start();
  gsnd.category[gsnd_crowd] = 1;
  ASSERT_EQ(GSNDspeechinit(), 0);
  gsnd.crowdvol = 60;
  gsnd.speechvol = 80;
  rec.clear();
  // The ducking category is still off here, hence -1; once it is on, an unduck with no duck before
  // it answers 0.
  EXPECT_EQ(GSNDunduck(), -1);
  ASSERT_EQ(GSNDduckinit(), 0);
  EXPECT_EQ(GSNDunduck(), 0);  // nothing to undo
  EXPECT_EQ(rec.count("SNDspeechautovol"), 0u);
  EXPECT_EQ(GSNDduck(), 0);
  EXPECT_EQ(gsnd.ducklevel, 30);
  EXPECT_EQ(gsnd.sfxvol, 70);
  // The crowd fades to 70 percent of its level over 80 ticks.
  EXPECT_EQ(gsnd.crowdvol, 42);
  // crowdvol holds the target as soon as the fade is set up, though what is heard takes 80 ticks
  // to get there.
  EXPECT_EQ(gsndcrowd.fadeto, 42);
  EXPECT_EQ(gsndcrowd.fadeend - gsndcrowd.fadestart, 80);
  // The speech fades to 56 percent, on the library's scale.
  ASSERT_EQ(rec.count("SNDspeechautovol"), 1u);
  EXPECT_EQ(rec.named("SNDspeechautovol")[0].args, (std::vector<int32_t>{56 * 127 / 100, 80}));
  EXPECT_EQ(gsnd.speechvol, 56);
  // A second duck changes nothing, so the unduck finds the first levels.
  EXPECT_EQ(GSNDduck(), 0);
  // Ducking again would take the crowd from 42 to 29 and save 42 as the level to go back to.
  EXPECT_EQ(gsnd.sfxvol, 70);
  EXPECT_EQ(gsnd.crowdvol, 42);
  EXPECT_EQ(rec.count("SNDspeechautovol"), 1u);
  rec.clear();
  EXPECT_EQ(GSNDunduck(), 0);
  EXPECT_EQ(gsnd.ducklevel, 0);
  EXPECT_EQ(gsnd.sfxvol, 100);
  EXPECT_EQ(gsnd.crowdvol, 60);
  EXPECT_EQ(gsndcrowd.fadefrom, 42);
  // The way back up takes 100 ticks, longer than the 80 on the way down.
  EXPECT_EQ(gsndcrowd.fadeend - gsndcrowd.fadestart, 100);
  ASSERT_EQ(rec.count("SNDspeechautovol"), 1u);
  EXPECT_EQ(rec.named("SNDspeechautovol")[0].args, (std::vector<int32_t>{80 * 127 / 100, 100}));
  EXPECT_EQ(gsnd.speechvol, 80);
  // Switching the ducking on again keeps it, and off clears the duck.
  EXPECT_EQ(GSNDduck(), 0);
  EXPECT_EQ(GSNDduckinit(), 0);
  EXPECT_EQ(gsnd.ducklevel, 30);
  EXPECT_EQ(GSNDduckoff(), 0);
  EXPECT_EQ(gsnd.ducklevel, 0);
  EXPECT_EQ(GSNDactive(gsnd_ducking), 0);
}

// A suspension saves the category bytes and switches off the crowd and the stream, but leaves the
// effects on. The speech stays on only when presentstate is 29; the states 0 and 12 switch it off.
TEST_F(GsndLayer, ASuspensionSavesTheCategoriesOnce) {
  struct row {
    uint8_t state;
    uint8_t speech;  // the speech category while suspended
  };
  for (const row r : {row{29, 1}, row{0, 0}, row{12, 0}}) {
    SCOPED_TRACE(int(r.state));
    start();
    for (int32_t c = gsnd_crowd; c <= gsnd_speech; c++) gsnd.category[c] = 1;
    presentstate = r.state;
    // Resuming without a suspension does nothing.
    gsnd.category[gsnd_crowd] = 0;
    GSNDresume(0);
    EXPECT_EQ(gsnd.category[gsnd_crowd], 0);
    gsnd.category[gsnd_crowd] = 1;
    EXPECT_EQ(GSNDsuspend(), 1);
    EXPECT_EQ(gsnd.category[gsnd_effects], 1);
    EXPECT_EQ(gsnd.category[gsnd_crowd], 0);
    EXPECT_EQ(gsnd.category[gsnd_stream], 0);
    EXPECT_EQ(gsnd.category[gsnd_speech], r.speech);
    EXPECT_EQ(gsnd.suspendcount, 1);
    // A second suspension keeps what the first saved.
    gsnd.category[gsnd_speech] = 0;
    // Saving a second time would store the crowd, the stream and the speech as 0, and the resume
    // would then leave them off.
    EXPECT_EQ(GSNDsuspend(), 1);
    EXPECT_EQ(gsnd.suspendcount, 1);
    // One resume ends the suspension although GSNDsuspend was called twice, since the count stayed
    // at 1.
    GSNDresume(7);
    EXPECT_EQ(gsnd.suspended, 0);
    EXPECT_EQ(gsnd.suspendcount, 0);
    for (int32_t c = gsnd_effects; c <= gsnd_speech; c++) EXPECT_EQ(gsnd.category[c], 1) << c;
    // These three were set by hand and never opened, so they go off before the close looks for
    // categories to shut down.
    for (int32_t c = gsnd_crowd; c <= gsnd_speech; c++) gsnd.category[c] = 0;
    GSNDclose();
  }
  // presentstate is shared by the whole program, so the last row's value must not stay for later
  // tests.
  presentstate = 0;
  EXPECT_EQ(GSNDsuspend(), 0);  // the system byte, off
  GSNDresume(0);
}

// A play held back by the suspension answers 0, which from GSNDplay is also the number of voice 0.
// The answer alone cannot tell the two apart, so the SNDplay calls are counted.
TEST_F(GsndLayer, WhileSuspendedOnlyTheCueSlotAndPitchedPlaysSound) {
  start();
  putbank(1);
  putbank(2);
  const int32_t point[3] = {0, 100, 0};
  const int32_t velocity[3] = {0, 0, 0};
  GSNDsuspend();
  rec.clear();
  EXPECT_EQ(GSNDplay(2, 0), 0);
  EXPECT_EQ(GSNDplaypanned(2, 0, 0), 0);
  EXPECT_EQ(GSNDplay3d(2, 0, point), 0);
  EXPECT_EQ(GSNDplayobject(2, 0, {point, velocity}), 0);
  EXPECT_EQ(rec.count("SNDplay"), 0u);
  EXPECT_EQ(GSNDplay(1, 0), 0);  // voice 0
  EXPECT_GT(GSNDplaypitch(2, 1, 50), 0);
  EXPECT_EQ(rec.count("SNDplay"), 2u);
  GSNDresume(1);
  // The cue and the pitched play hold voices 0 and 1, so the first play after the resume gets
  // voice 2.
  EXPECT_EQ(GSNDplay(2, 2), 2);
}

// The sound is a long one, because its voice has to last the whole second: the test counts the
// service's runs by the fades they make on it.
TEST_F(GsndLayer, TheServiceRunsEveryTenTicks) {
  start();
  putbank(2, 2, 100000);
  ASSERT_EQ(GSNDplay(2, 0), 0);
  rec.clear();
  for (int ms = 0; ms < 1000; ms++) {
    runms(1);
    // The service runs from systemtask and not from the clock itself, so it is called after every
    // millisecond.
    systemtask(0);
  }
  // About 12 runs in a second at 120 ticks a second; each fades the voice.
  const size_t runs = rec.count("SNDautovol");
  EXPECT_GE(runs, 10u);
  EXPECT_LE(runs, 13u);
}

}  // namespace

namespace {

// A run that meets the lock answers 0 and touches nothing in the library. The voice is not lost by
// it: the next run after the lock is gone fades it as usual.
TEST_F(GsndLayer, TheServiceWaitsWhileASurfaceIsLocked) {
  start();
  putbank(2, 2, 100000);
  ASSERT_EQ(GSNDplay(2, 0), 0);
  hostlockflag.store(1);
  rec.clear();
  EXPECT_EQ(GSNDservice(), 0);
  // The flag is global, so it goes back to 0 before anything is checked.
  hostlockflag.store(0);
  EXPECT_TRUE(rec.calls.empty());
  GSNDservice();
  EXPECT_EQ(rec.count("SNDautovol"), 1u);
}

}  // namespace
