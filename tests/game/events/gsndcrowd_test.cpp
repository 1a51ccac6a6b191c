// The crowd channel: its start from a crowd archive, fades, events, the
// service list and the close, over the real library with a recorder.
#include "events/gsndcrowd.h"

#include <gtest/gtest.h>

#include <cstring>

#include "events/gsnd.h"
#include "gsndfixture.h"
#include "mem.h"
#include "systask.h"
#include "timer.h"

namespace {

using GsndCrowd = GsndTest;

// Looks the task up by its routine and also wants an interval of 3 ticks, so false means either
// that it is missing or that it runs at another rate.
bool fadetaskon() {
  for (const systask &t : systasks)
    if (t.routine.load() == GSNDcrowdfadetask) return t.interval.load() == 3;
  return false;
}

// The volume most recently set since the recorder was cleared. -1 means that none was set, which
// cannot be mistaken for a volume, as those run from 0 to 127.
int32_t lastcrowdvol(const sndrecorder &rec) {
  const std::vector<sndcall> v = rec.named("SNDcrowdvol");
  return v.empty() ? -1 : v.back().args[0];
}

// The volume is clamped to 0..100 and scaled to 127, so 150 starts at 127 and 50 at 63. The
// control is clamped to 0..511 and passed on unscaled. GSNDgetcrowdvol answers the clamped
// percentage.
TEST_F(GsndCrowd, TheStartClampsItsLevelsAndStartsTheEngine) {
  struct row {
    int32_t volume, control;
    int32_t startword, controlword, level;
  };
  const row rows[] = {
      {150, 600, 127, 511, 100}, {50, 300, 63, 300, 50}, {-10, -3, 0, 0, 0}, {100, 511, 127, 511, 100},
  };
  // Archive 1 exists too, so the second start below, which names it, is not stopped by a missing
  // file.
  crowdfile(1, plaincrowd());
  crowdfile(3, plaincrowd());
  start();
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.volume << " " << r.control);
    rec.clear();
    ASSERT_EQ(GSNDcrowdinit(r.volume, r.control, 0, 3), 0);
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"SNDbankadd", "SNDcrowdinit", "SNDcrowdcontrol",
                                                     "SNDcrowdstart"}));
    EXPECT_EQ(rec.named("SNDcrowdcontrol")[0].args[0], r.controlword);
    EXPECT_EQ(rec.named("SNDcrowdstart")[0].args[0], r.startword);
    EXPECT_EQ(GSNDgetcrowdvol(), r.level);
    EXPECT_TRUE(fadetaskon());
    ASSERT_NE(gsndcrowd.archive, nullptr);
    EXPECT_NE(std::strstr(getmemname(gsndcrowd.archive), "HCROWD3.BIG"), nullptr);
    EXPECT_EQ(getmemflags(gsndcrowd.archive) & 0xFF, 0x81u);
    EXPECT_EQ(gsndcrowd.header, nullptr);
    // A second start keeps the running crowd.
    rec.clear();
    EXPECT_EQ(GSNDcrowdinit(10, 10, 0, 1), 0);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(GSNDcrowdclose(), 0);
    EXPECT_FALSE(fadetaskon());
  }
}

// A missing archive or a missing part of one answers -5, and a refusal by the library -2. What has
// to be undone depends on how far the start came: a refused SNDcrowdinit leaves only the bank to
// remove, while a refusal after it needs SNDcrowdrestore as well.
TEST_F(GsndCrowd, AFailedStartLeavesTheCrowdOffAndKeepsNothing) {
  struct row {
    const char *what;
    int32_t archive;
    bool crowd, bank;
    const char *refused;  // a library entry that answers -3
    int32_t result;
    size_t bankremoves, restores;
  };
  const row rows[] = {
      {"no such archive", 2, true, true, nullptr, -5, 0, 0},
      {"archive 0", 0, true, true, nullptr, -5, 0, 0},
      {"archive 5", 5, true, true, nullptr, -5, 0, 0},
      {"no crowd file", 1, false, true, nullptr, -5, 0, 0},
      {"no bank", 1, true, false, nullptr, -5, 0, 0},
      {"bank refused", 1, true, true, "SNDbankadd", -2, 0, 0},
      {"crowd refused", 1, true, true, "SNDcrowdinit", -2, 1, 0},
      {"control refused", 1, true, true, "SNDcrowdcontrol", -2, 1, 1},
      {"start refused", 1, true, true, "SNDcrowdstart", -2, 1, 1},
  };
  start();
  // Measured once before all rows, so memory kept by one failed start shows in its own row and in
  // those after it.
  const int32_t freebefore = getmaxfreemem();
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    crowdarchivewriter a = plaincrowd();
    a.withcrowd = r.crowd;
    a.withbank = r.bank;
    crowdfile(1, a);
    // The refusal set for the row before would otherwise stop this one at the wrong step.
    rec.answers.clear();
    if (r.refused != nullptr) rec.answers[r.refused] = -3;
    rec.clear();
    EXPECT_EQ(GSNDcrowdinit(100, 0, 0, r.archive), r.result);
    EXPECT_EQ(gsnd.category[gsnd_crowd], 0);
    EXPECT_EQ(gsndcrowd.archive, nullptr);
    EXPECT_EQ(gsndcrowd.bank, -1);
    EXPECT_FALSE(fadetaskon());
    EXPECT_EQ(getmaxfreemem(), freebefore);
    // A bank once added is removed again; an engine once set up is shut down.
    EXPECT_EQ(rec.count("SNDbankremove"), r.bankremoves);
    EXPECT_EQ(rec.count("SNDcrowdrestore"), r.restores);
  }
  rec.answers.clear();
  gsnd.category[gsnd_system] = 0;
  EXPECT_EQ(GSNDcrowdinit(100, 0, 0, 1), -1);
  // The system byte was cleared by hand while the library runs, so it is set again for the close.
  gsnd.category[gsnd_system] = 1;
}

// A positive answer from SNDbankadd is no error: it makes the start take a copy of the bank's
// header in a block of its own. The close then has two blocks to free, and the free memory has to
// return to its first value.
TEST_F(GsndCrowd, ABankHeldByTheDriverGetsAHeaderCopyAndKeepsTheArchive) {
  crowdfile(1, plaincrowd());
  start();
  rec.passedanswers["SNDbankadd"] = 7;
  const int32_t freebefore = getmaxfreemem();
  ASSERT_EQ(GSNDcrowdinit(100, 0, 0, 1), 0);
  ASSERT_NE(gsndcrowd.header, nullptr);
  EXPECT_STREQ(getmemname(gsndcrowd.header), "bhdr");
  EXPECT_NE(gsndcrowd.archive, nullptr);
  EXPECT_EQ(rec.count("SNDbankheadercopy"), 1u);
  EXPECT_EQ(GSNDcrowdclose(), 0);
  EXPECT_EQ(gsndcrowd.header, nullptr);
  EXPECT_EQ(gsndcrowd.archive, nullptr);
  EXPECT_EQ(getmaxfreemem(), freebefore);
}

// The step is linear and rounds down twice. At tick 29 the level has dropped by 100 * 29 / 30 =
// 96, which leaves 4, and 4 * 127 / 100 gives 5. At tick 30 the target itself is set and fadeend
// becomes -1, so the step at 33 sets nothing.
TEST_F(GsndCrowd, AFadeStepsTowardsItsTargetAndEndsThere) {
  // From 100 to 0 over 30 ticks: each row a step at a tick after the start.
  struct row {
    int32_t at;
    int32_t volume;  // the library volume set, -1 none
  };
  const row rows[] = {{0, 127}, {3, 114}, {15, 63}, {29, 5}, {30, 0}, {33, -1}};
  startcrowd();
  // The clock is set by hand and the task called directly, so each row falls on an exact tick.
  timerticks.store(1000);
  ASSERT_EQ(GSNDcrowdfade(0, 30), 0);
  EXPECT_EQ(GSNDgetcrowdvol(), 0);  // the target at once
  for (const row &r : rows) {
    SCOPED_TRACE(r.at);
    timerticks.store(1000 + r.at);
    rec.clear();
    GSNDcrowdfadetask(0, 0);
    EXPECT_EQ(lastcrowdvol(rec), r.volume);
  }
  EXPECT_EQ(gsndcrowd.fadeend, -1);
}

TEST_F(GsndCrowd, AZeroTickFadeEndsOnTheNextStepAndAFadeDuringAFadeStartsFromItsTarget) {
  startcrowd();
  timerticks.store(500);
  // A fade of 0 ticks stepped in its own tick: no span to divide by.
  ASSERT_EQ(GSNDcrowdfade(40, 0), 0);
  GSNDcrowdfadetask(0, 0);
  EXPECT_EQ(lastcrowdvol(rec), gsndlibvol(40));
  EXPECT_EQ(gsndcrowd.fadeend, -1);
  // Half-way to 0, a new fade to 80 starts from 0 (the stored target), not
  // from the 20 heard.
  ASSERT_EQ(GSNDcrowdfade(0, 20), 0);
  timerticks.store(510);
  GSNDcrowdfadetask(0, 0);
  // Ten of 20 ticks have passed on the way from 40 to 0, so 20 is heard.
  EXPECT_EQ(lastcrowdvol(rec), gsndlibvol(20));
  ASSERT_EQ(GSNDcrowdfade(80, 10), 0);
  EXPECT_EQ(gsndcrowd.fadefrom, 0);
  timerticks.store(515);
  GSNDcrowdfadetask(0, 0);
  // Five of 10 ticks from 0 to 80 give 40; a start from the heard 20 would give 50.
  EXPECT_EQ(lastcrowdvol(rec), gsndlibvol(40));
  // Levels are clamped; the crowd off takes no fade and the step does nothing.
  ASSERT_EQ(GSNDcrowdfade(150, 10), 0);
  EXPECT_EQ(GSNDgetcrowdvol(), 100);
  ASSERT_EQ(GSNDcrowdlevel(-5), 0);
  EXPECT_EQ(GSNDgetcrowdvol(), 0);
  // GSNDcrowdlevel takes no length and uses a fade of 25 ticks.
  EXPECT_EQ(gsndcrowd.fadeend - gsndcrowd.fadestart, 25);
  gsnd.category[gsnd_crowd] = 0;
  rec.clear();
  EXPECT_EQ(GSNDcrowdfade(50, 10), -1);
  GSNDcrowdfadetask(0, 0);
  EXPECT_EQ(rec.count("SNDcrowdvol"), 0u);
  // The crowd is still running, so its category goes on again for the close to find it.
  gsnd.category[gsnd_crowd] = 1;
}

// Three refusals can be told apart: -1 while the crowd is off, -4 for a negative event, which
// never reaches the engine, and -2 when the engine itself refuses. Event 0 is a valid one.
TEST_F(GsndCrowd, EventsReachTheEngineAndBadOnesDoNot) {
  EXPECT_EQ(GSNDcrowdevent(0), -1);
  startcrowd();
  rec.clear();
  EXPECT_EQ(GSNDcrowdevent(-1), -4);
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_EQ(GSNDcrowdevent(0), 0);
  ASSERT_EQ(rec.count("SNDcrowdevent"), 1u);
  EXPECT_EQ(rec.named("SNDcrowdevent")[0].args[0], 0);
  rec.answers["SNDcrowdevent"] = -3;
  EXPECT_EQ(GSNDcrowdevent(3), -2);
}

// The service list takes a plain function without arguments, so the count has to live outside the
// test, which sets it to 0 first.
int servicelistruns = 0;
void countrun() { servicelistruns++; }

// GSNDcrowdfadeclose only starts a fade to 0 and notes a close time 200 ticks ahead, here 2000 +
// 200 = 2200. The service does the closing, on its first run at or after that tick; at 2199 the
// crowd is still on.
TEST_F(GsndCrowd, TheServiceRunsItsListAndClosesAtTheCloseTime) {
  servicelistruns = 0;
  startcrowd();
  GSNDcrowdaddtick(countrun);
  service(2);
  EXPECT_EQ(servicelistruns, 2);
  GSNDcrowdcleartick();
  service();
  EXPECT_EQ(servicelistruns, 2);
  timerticks.store(2000);
  ASSERT_EQ(GSNDcrowdfadeclose(), 0);
  EXPECT_EQ(GSNDgetcrowdvol(), 0);
  EXPECT_EQ(gsndcrowd.closetime, 2200);
  timerticks.store(2199);
  service();
  EXPECT_EQ(GSNDactive(gsnd_crowd), 1);
  timerticks.store(2200);
  rec.clear();
  service();
  EXPECT_EQ(GSNDactive(gsnd_crowd), 0);
  EXPECT_EQ(rec.count("SNDcrowdrestore"), 1u);
  // The crowd is already closed, so both ways of closing it answer -1.
  EXPECT_EQ(GSNDcrowdfadeclose(), -1);
  EXPECT_EQ(GSNDcrowdclose(), -1);
}

// If the engine will not shut down, it may still be using the archive, so the close must free
// nothing and leave the category and the fade task as they were. A later close can then do the
// whole work.
TEST_F(GsndCrowd, ARefusedShutdownKeepsTheCrowdOn) {
  startcrowd();
  rec.answers["SNDcrowdrestore"] = -3;
  EXPECT_EQ(GSNDcrowdclose(), -2);
  EXPECT_EQ(GSNDactive(gsnd_crowd), 1);
  EXPECT_TRUE(fadetaskon());
  EXPECT_NE(gsndcrowd.archive, nullptr);
  rec.answers.clear();
  rec.clear();
  EXPECT_EQ(GSNDcrowdclose(), 0);
  // The engine goes down before the bank it plays from is removed.
  EXPECT_EQ(rec.names(), (std::vector<std::string>{"SNDcrowdrestore", "SNDbankremove"}));
  EXPECT_FALSE(fadetaskon());
}

}  // namespace
