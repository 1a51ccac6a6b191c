// System tasks: at most one run per task tick, lateness without catch-up,
// re-entry, re-registration, the full table, and registrations from several
// threads at once.  Most cases move the task tick by hand; the ones that wait
// run the timer on the hand-driven clock.
#include "systask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "plat/clock.h"
#include "timer.h"

namespace {

struct call {
  int32_t argument, lateness, tick;
};
std::vector<call> calls;

int32_t recorder(int32_t argument, int32_t lateness) {
  calls.push_back({argument, lateness, taskticks.load()});
  return 0x10;
}
int32_t other(int32_t, int32_t) { return 0x01; }

int32_t slowone(int32_t, int32_t lateness) {
  calls.push_back({0, lateness, taskticks.load()});
  taskticks += 2;  // two ticks pass while it runs
  return 0;
}

void settick(int32_t t) { taskticks.store(t); }

template <int N>
int32_t task(int32_t, int32_t) {
  return 0;
}

// Each test starts with no call seen.
class SystemTasks : public testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
};

}  // namespace

TEST_F(SystemTasks, OnePassPerTaskTickAndTheResultsOred) {
  settick(100);
  addsystemtask(recorder, 1, 0);
  addsystemtask(other, 1, 0);
  EXPECT_EQ(systemtask(7), 0x11);
  EXPECT_EQ(systemtask(7), 0);  // same tick: nothing runs
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].argument, 7);
  EXPECT_EQ(calls[0].lateness, 0);
  settick(101);
  EXPECT_EQ(systemtask(0), 0x11);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SystemTasks, NoTaskDueGivesZero) {
  settick(10);
  addsystemtask(recorder, 5, 3);
  EXPECT_EQ(systemtask(0), 0);
  settick(12);
  EXPECT_EQ(systemtask(0), 0);
  settick(13);
  EXPECT_EQ(systemtask(0), 0x10);
}

TEST_F(SystemTasks, FirstDelayZeroRunsAtTheNextTickOfAPass) {
  settick(50);
  systemtask(0);  // the last pass is tick 50
  addsystemtask(recorder, 10, 0);
  EXPECT_EQ(systemtask(0), 0);
  EXPECT_TRUE(calls.empty());
  settick(51);
  systemtask(0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].lateness, 1);
}

TEST_F(SystemTasks, IntervalsZeroAndOneBothMeanEveryTick) {
  settick(0);
  addsystemtask(recorder, 0, 1);
  addsystemtask(other, 1, 1);
  int32_t ored = 0;
  for (int t = 1; t <= 5; t++) {
    settick(t);
    ored |= systemtask(0);
    systemtask(0);
  }
  EXPECT_EQ(calls.size(), 5u);
  EXPECT_EQ(ored, 0x11);
}

TEST_F(SystemTasks, ALateTaskRunsOnceAndCountsItsNextRunFromTheEndOfTheLateOne) {
  settick(0);
  addsystemtask(slowone, 10, 0);
  settick(30);  // kept from running for 30 ticks
  systemtask(0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].lateness, 30);
  // It ended at tick 32: due again at 42, not at 10, 20 or 40.
  EXPECT_EQ(systasks[0].due.load(), 42);
  settick(41);
  systemtask(0);
  EXPECT_EQ(calls.size(), 1u);
  settick(42);
  systemtask(0);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].lateness, 0);
}

TEST_F(SystemTasks, ReRegistrationKeepsOneSlotWithTheNewSchedule) {
  settick(0);
  EXPECT_EQ(addsystemtask(task<0>, 5, 5), 0);
  EXPECT_EQ(addsystemtask(recorder, 5, 5), 1);
  EXPECT_EQ(addsystemtask(recorder, 2, 1), 1);
  EXPECT_EQ(systasks[1].interval.load(), 2);
  EXPECT_EQ(systasks[1].due.load(), 1);
  EXPECT_EQ(systasks[2].routine.load(), nullptr);

  removesystemtask(task<0>);
  removesystemtask(other);  // not registered: ignored
  EXPECT_EQ(systasks[0].routine.load(), nullptr);
  EXPECT_EQ(addsystemtask(other, 1, 0), 0);  // the freed slot is taken again
}

TEST_F(SystemTasks, TheSeventeenthRoutineReportsListFull) {
  systaskroutine routines[] = {task<1>, task<2>,  task<3>,  task<4>,  task<5>,  task<6>,  task<7>,  task<8>,
                               task<9>, task<10>, task<11>, task<12>, task<13>, task<14>, task<15>, task<16>};
  for (systaskroutine r : routines) EXPECT_GE(addsystemtask(r, 1, 0), 0);
  EXPECT_EQ(addsystemtask(task<16>, 3, 0), 15);  // present: still fits
  fatalerror e = expectfatal([] { addsystemtask(task<17>, 1, 0); });
  EXPECT_EQ(e.message, "addsystemtask - LIST FULL\n");
  EXPECT_EQ(e.file, "cmn\\systask");
  EXPECT_EQ(e.function, "addsystemtask");

  removesystemtask(task<4>);
  EXPECT_EQ(addsystemtask(task<17>, 1, 0), 3);  // nothing left counted as in progress
}

namespace {

std::atomic<int> outerruns{0}, innerdepth{0}, maxdepth{0};
std::vector<int32_t> tickerticks;

int32_t waitsinside(int32_t, int32_t) {
  int depth = ++innerdepth;
  if (depth > maxdepth) maxdepth = depth;
  outerruns++;
  waitticks(12);  // runs the system tasks while it waits
  innerdepth--;
  return 0;
}

int32_t ticker(int32_t, int32_t) {
  tickerticks.push_back(taskticks.load());
  return 0;
}

}  // namespace

TEST_F(SystemTasks, ATaskThatWaitsIsNotReEnteredWhileTheOthersKeepTheirTimes) {
  outerruns = 0;
  innerdepth = 0;
  maxdepth = 0;
  tickerticks.clear();
  plat::setmanualclock(true);
  inittimer(120);
  int32_t start = taskticks.load();
  addsystemtask(ticker, 3, 1);
  addsystemtask(waitsinside, 1, 1);
  while (outerruns.load() < 1) {
    systemtask(0);
    timersleep(1);
  }
  EXPECT_EQ(maxdepth.load(), 1);
  EXPECT_EQ(outerruns.load(), 1);
  // Inside the 12-tick wait the ticker ran every third tick.
  ASSERT_GE(tickerticks.size(), 4u);
  for (size_t i = 1; i < tickerticks.size(); i++) EXPECT_EQ(tickerticks[i] - tickerticks[i - 1], 3);
  EXPECT_EQ(tickerticks[0], start + 1);
}

TEST_F(SystemTasks, ResetTicksDoesNotDisturbTheSchedule) {
  plat::setmanualclock(true);
  inittimer(120);
  waitticks(20);
  addsystemtask(recorder, 10, 10);
  int32_t due = systasks[0].due.load();
  resetticks();
  EXPECT_EQ(getticks(), 0);
  EXPECT_EQ(systasks[0].due.load(), due);
  while (taskticks.load() < due - 1) {
    systemtask(0);
    timersleep(1);
  }
  systemtask(0);
  EXPECT_TRUE(calls.empty());          // the reset made nothing due early
  EXPECT_EQ(waitticksuntil(5), 0x10);  // it runs on its own time, inside the wait
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].tick, due);
}

TEST_F(SystemTasks, WaitTicksUntilEndsAfterNTicksWhenNoTaskAnswers) {
  plat::setmanualclock(true);
  inittimer(120);
  addsystemtask(task<1>, 1, 0);
  int32_t start = getticks();
  EXPECT_EQ(waitticksuntil(6), 0);
  EXPECT_EQ(getticks() - start, 6);
}
