// The library timer on the hand-driven clock: start and its failures, the
// 16.16 stepping of the due times, resynchronisation, the wrap of the clock,
// the three threads and their callbacks, the tick helpers.  One soak test
// runs on the real clock.
#include "timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "abortcatch.h"
#include "cpu.h"
#include "errors.h"
#include "plat/clock.h"
#include "plat/faults.h"
#include "plat/kernel.h"
#include "plat/mmtimer.h"
#include "systask.h"

namespace {

struct report {
  std::string message, file, function;
};
std::vector<report> reports;

// Records a fatal report and lets the caller go on, as a game hook that
// cancels the abort does.
int32_t carryon(const char *message) {
  const char *file = abortfile.load();
  const char *function = abortfunction.load();
  reports.push_back({message, file != nullptr ? file : "", function != nullptr ? function : ""});
  return 0;
}

void startmanual(uint32_t at) {
  plat::setmanualclock(true);
  plat::setclock(at);
}

// Advances the clock a millisecond at a time until the tick count reaches n.
void runtoticks(int32_t n) {
  for (int guard = 0; getticks() < n && guard < 1000000; guard++) plat::advancetimers(1);
  ASSERT_EQ(getticks(), n);
}

void waituntil(bool (*done)()) {
  for (int i = 0; i < 5000 && !done(); i++) plat::sleepms(1);
}

}  // namespace

TEST(TimerStart, ZeroMeansHundredHertzAndStopUndoesTheStart) {
  startmanual(1000);
  inittimer(0);
  EXPECT_EQ(timerfrequency.load(), 100);
  EXPECT_EQ(timerperiod.load(), 655360u);
  EXPECT_EQ(getticks(), 1);  // the start waits for the first tick
  EXPECT_EQ(aborttimerhook, cleartimers);
  EXPECT_EQ(plat::timerperiodrequests(), 1u);
  EXPECT_EQ(plat::armedoneshots(), 1);

  stoptimer();
  EXPECT_EQ(timerfrequency.load(), 0);
  EXPECT_EQ(timerrunning.load(), 0);
  EXPECT_EQ(aborttimerhook, nullptr);
  EXPECT_EQ(plat::timerperiodrequests(), 0u);
  EXPECT_EQ(plat::armedoneshots(), 0);
  EXPECT_FALSE(haswake(waketimer));  // the timer thread has ended
  plat::advancetimers(100);
  EXPECT_EQ(getticks(), 1);
  stoptimer();  // stopped already: nothing
}

TEST(TimerStart, FrequencyChecks) {
  struct row {
    int32_t asked;
    const char *message;  // "" when none
    int32_t runs;         // resulting timerfrequency
  };
  const row rows[] = {
      {20000, "inittimer - BAD TIMER FREQUENCY SPECIFIED 20000\n", 100},
      {-5, "inittimer - BAD TIMER FREQUENCY SPECIFIED -5\n", 100},
      {2000, "inittimer - MULTIMEDIA TIMER CANNOT SUPPORT THIS FREQUENCY.\n", 0},
      {10000, "inittimer - MULTIMEDIA TIMER CANNOT SUPPORT THIS FREQUENCY.\n", 0},
      {1000, "", 1000},
      {10, "", 10},  // the first tick comes after 99 ms
      {1, "", 1},
  };
  startmanual(50);
  aborthook = carryon;
  for (const row &r : rows) {
    reports.clear();
    inittimer(r.asked);
    SCOPED_TRACE(r.asked);
    if (r.message[0] != 0) {
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_EQ(reports[0].message, r.message);
      EXPECT_EQ(reports[0].file, "win\\inittmr");
      EXPECT_EQ(reports[0].function, "inittimer");
    } else {
      EXPECT_TRUE(reports.empty());
    }
    EXPECT_EQ(timerfrequency.load(), r.runs);
  }
}

TEST(TimerStepping, DueTimesAdvanceBy8Or9MsAt120Hz) {
  const uint32_t start = 77000;
  startmanual(start);
  inittimer(120);
  EXPECT_EQ(timerperiod.load(), 546133u);
  // The first procedure run (by inittimer itself) and the first expiry: 8 and 8.
  ASSERT_EQ(getticks(), 1);
  EXPECT_EQ(timernextdue.load() - start, 16u);
  int eights = 2, nines = 0;
  uint32_t due = timernextdue.load();
  while (getticks() < 119) {  // 120 procedure runs in all
    int32_t ticks = getticks();
    plat::advancetimers(1);
    if (getticks() == ticks) continue;
    ASSERT_EQ(getticks(), ticks + 1);  // one tick per expiry
    uint32_t step = timernextdue.load() - due;
    due = timernextdue.load();
    if (step == 8)
      eights++;
    else if (step == 9)
      nines++;
    else
      ADD_FAILURE() << "step " << step;
  }
  EXPECT_EQ(timernextdue.load() - start, 999u);
  EXPECT_EQ(eights, 81);
  EXPECT_EQ(nines, 39);
}

TEST(TimerStepping, TwelveHundredExpiriesAcrossTheClockWrap) {
  const uint32_t start = 0xFFFFFFFFu - 3000;
  startmanual(start);
  inittimer(120);
  runtoticks(1199);  // 1,200 procedure runs
  EXPECT_EQ(timernextdue.load() - start, 9999u);
  EXPECT_LT(plat::millis(), 10000u);  // the clock has wrapped
  EXPECT_EQ(timerfrequency.load(), 120);
}

TEST(TimerStepping, MoreThanASecondLateDropsTheBacklog) {
  startmanual(5000);
  inittimer(120);
  ASSERT_EQ(getticks(), 1);
  plat::advanceclock(2000);  // the armed expiry is now two seconds late
  EXPECT_EQ(plat::runduetimers(), 1);
  EXPECT_EQ(getticks(), 2);
  EXPECT_EQ(timernextdue.load(), plat::millis() + 1);
  uint32_t resync = plat::millis();
  plat::advancetimers(1000);
  EXPECT_GE(getticks() - 2, 119);  // back to 120 a second from the new time base
  EXPECT_LE(getticks() - 2, 121);
  EXPECT_GE(timernextdue.load() - resync, 1001u);
  EXPECT_LE(timernextdue.load() - resync, 1010u);
}

TEST(TimerStepping, LessThanASecondLateCatchesUp) {
  // On time: the ticks counted by 607 ms after the start.
  startmanual(5000);
  inittimer(120);
  plat::advancetimers(600);
  int32_t ontime = getticks();
  stoptimer();

  plat::setclock(5000);
  inittimer(120);
  plat::advanceclock(500);
  plat::advancetimers(100);  // expiries 1 ms apart until caught up
  EXPECT_EQ(getticks(), ontime);
  EXPECT_EQ(plat::armedoneshots(), 1);
}

TEST(TimerStepping, ARestartKeepsOneChainOfExpiries) {
  startmanual(100);
  inittimer(120);
  inittimer(timerfrequency.load());  // as the library's start-up does
  EXPECT_EQ(plat::armedoneshots(), 1);
  int32_t base = getticks();
  plat::advancetimers(1000);
  EXPECT_GE(getticks() - base, 119);
  EXPECT_LE(getticks() - base, 121);
}

TEST(TimerFailures, StartFailuresLeaveTheFrequencyAtZero) {
  startmanual(0);
  aborthook = carryon;
  struct row {
    std::atomic<bool> *fault;
    const char *message;
  };
  const row rows[] = {
      {&plat::timerfaults().nodevice, "inittimer - MULTIMEDIA TIMER NOT FOUND.\n"},
      {&plat::faults().threadcreate, "inittimer - FAILED TO CREATE TIMER THREAD.\n"},
      {&plat::timerfaults().noperiod, "inittimer - FAILED TO INITIALIZE MULTIMEDIA TIMER.\n"},
      {&plat::timerfaults().noarming, "inittimer - FAILED TO INITIALIZE WINDOWS MULTIMEDIA TIMER, TRY RE-RUNNING.\n"},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.message);
    reports.clear();
    r.fault->store(true);
    inittimer(120);
    r.fault->store(false);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, r.message);
    EXPECT_EQ(reports[0].file, "win\\inittmr");
    EXPECT_EQ(timerfrequency.load(), 0);
    EXPECT_EQ(timerrunning.load(), 0);
    EXPECT_EQ(plat::armedoneshots(), 0);
    waituntil([] { return !haswake(waketimer); });
    EXPECT_FALSE(haswake(waketimer));  // no timer thread is left waiting
  }
  reports.clear();
  inittimer(120);  // and a start after them all works
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(timerfrequency.load(), 120);
}

TEST(TimerFailures, ArmingThatFailsLaterStopsTheTicks) {
  startmanual(0);
  inittimer(120);
  runtoticks(10);
  plat::timerfaults().noarming = true;
  plat::advancetimers(50);
  EXPECT_EQ(timerfrequency.load(), 0);
  EXPECT_EQ(timerrunning.load(), 0);
  EXPECT_EQ(plat::timerperiodrequests(), 0u);
  int32_t standing = getticks();
  EXPECT_EQ(standing, 10);  // the expiry that could not re-arm ended the thread instead
  plat::advancetimers(500);
  EXPECT_EQ(getticks(), standing);
  waituntil([] { return !haswake(waketimer); });
  EXPECT_FALSE(haswake(waketimer));

  plat::timerfaults().noarming = false;
  inittimer(120);
  EXPECT_EQ(timerfrequency.load(), 120);
  EXPECT_EQ(getticks(), 1);
}

namespace {
std::string callorder;
void cba() { callorder += 'a'; }
void cbb() { callorder += 'b'; }
void cbc() { callorder += 'c'; }
template <int N>
void filler() {}
}  // namespace

TEST(TimerCallbacks, SlotsListFullAndOrderOfRuns) {
  callorder.clear();
  EXPECT_EQ(addtimer(cba), 0);
  EXPECT_EQ(addtimer(cbb), 1);
  EXPECT_EQ(addtimer(cba), 0);  // present already
  EXPECT_EQ(addtimer(cbc), 2);
  EXPECT_EQ(counttimers(), 3);
  removetimer(cbb);
  EXPECT_EQ(counttimers(), 2);
  EXPECT_EQ(addtimer(cbb), 1);  // the first empty slot
  removetimer(cbb);
  removetimer(filler<0>);  // not present: nothing
  EXPECT_EQ(counttimers(), 2);

  startmanual(0);
  inittimer(120);
  callorder.clear();
  int32_t base = getticks();
  addtimer(cbb);  // slot 1 again: between a and c
  runtoticks(base + 2);
  EXPECT_EQ(callorder, "abcabc");

  cleartimers();
  EXPECT_EQ(counttimers(), 0);
  for (timerroutine r : {filler<1>, filler<2>, filler<3>, filler<4>, filler<5>, filler<6>, filler<7>, filler<8>})
    addtimer(r);
  fatalerror e = expectfatal([] { addtimer(filler<9>); });
  EXPECT_EQ(e.message, "addtimer - LIST FULL\n");
  EXPECT_EQ(e.file, "cmn\\addtimer");
  EXPECT_EQ(e.function, "addtimer");
}

namespace {
std::atomic<uint64_t> fakecycles{0};
uint64_t fakecounter() { return fakecycles += 250; }
void spend() {}
}  // namespace

TEST(TimerCallbacks, CallbackTimingAddsTheCyclesSpent) {
  cpuhardware.counter = fakecounter;
  isrdts = 1;
  startmanual(0);
  inittimer(120);
  addtimer(spend);
  int32_t base = getticks();
  runtoticks(base + 4);
  EXPECT_EQ(timercycles.load(), 0u);  // switched off
  timermeasure = 1;
  runtoticks(base + 8);
  EXPECT_EQ(timercycles.load(), 4u * 250u);
}

namespace {
std::atomic<int> serviceruns{0};
std::atomic<uint32_t> servicethreadid{0};
void service() {
  serviceruns++;
  servicethreadid = plat::currentthreadid();
}
void otherservice() {
  serviceruns += 100;
  servicethreadid = plat::currentthreadid();
}
}  // namespace

TEST(TimerThreads, TickServiceRunsOnceAtStartThenPerExpiry) {
  serviceruns = 0;
  startmanual(0);
  inittimer(120);
  settickservice(service);
  EXPECT_TRUE(haswake(wakeservice));
  int32_t base = getticks();
  runtoticks(base + 5);
  EXPECT_EQ(serviceruns.load(), 1 + 5);
  uint32_t first = servicethreadid.load();

  settickservice(otherservice);  // replaced: the same thread
  runtoticks(base + 6);
  EXPECT_EQ(serviceruns.load(), 6 + 100);
  EXPECT_EQ(servicethreadid.load(), first);

  settickservice(nullptr);
  EXPECT_FALSE(haswake(wakeservice));
  runtoticks(base + 9);
  EXPECT_EQ(serviceruns.load(), 106);
}

TEST(TimerThreads, HoldStopsTheCountingOnly) {
  startmanual(0);
  inittimer(120);
  settickservice(service);
  int32_t base = getticks();
  int before = serviceruns.load();
  holdtimerthread();
  plat::advancetimers(100);
  EXPECT_EQ(getticks(), base);
  EXPECT_GE(serviceruns.load() - before, 11);  // still woken
  releasetimerthread();
  releasetimerthread();  // never below 0
  EXPECT_EQ(timerhold.load(), 0);
  runtoticks(base + 3);
}

namespace {
std::atomic<int> lowruns[10];
std::atomic<uint32_t> lowthread{0};
template <int N>
void low() {
  lowruns[N]++;
  lowthread = plat::currentthreadid();
}
void removesitself() {
  lowruns[9]++;
  removelowtimer(removesitself);
}
bool lowended() { return !haswake(wakelow); }
void clearlowruns() {
  for (std::atomic<int> &r : lowruns) r = 0;
}
}  // namespace

TEST(TimerThreads, LowTimerThreadLivesWhileARoutineIsRegistered) {
  clearlowruns();
  startmanual(0);
  inittimer(120);
  EXPECT_EQ(lowtimeractive(), 0);
  addlowtimer(low<0>);
  addlowtimer(low<0>);  // one slot
  EXPECT_EQ(lowtimeractive(), 1);
  int32_t base = getticks();
  runtoticks(base + 3);
  EXPECT_EQ(lowruns[0].load(), 3);
  uint32_t first = lowthread.load();
  EXPECT_NE(first, plat::currentthreadid());

  removelowtimer(low<0>);
  EXPECT_EQ(lowtimeractive(), 0);
  EXPECT_FALSE(haswake(wakelow));  // the thread has ended
  runtoticks(base + 5);
  EXPECT_EQ(lowruns[0].load(), 3);

  addlowtimer(low<0>);  // started anew
  runtoticks(base + 6);
  EXPECT_EQ(lowruns[0].load(), 4);
  EXPECT_NE(lowthread.load(), first);
}

TEST(TimerThreads, FullLowTimerListDropsTheNinthAndRemovalKeepsThemPacked) {
  clearlowruns();
  startmanual(0);
  inittimer(120);
  for (timerroutine r : {low<0>, low<1>, low<2>, low<3>, low<4>, low<5>, low<6>, low<7>, low<8>}) addlowtimer(r);
  int32_t base = getticks();
  runtoticks(base + 2);
  for (int i = 0; i < 8; i++) EXPECT_EQ(lowruns[i].load(), 2) << i;
  EXPECT_EQ(lowruns[8].load(), 0);  // silently not called

  removelowtimer(low<2>);
  EXPECT_EQ(lowtimercallbacks[2].load(), low<3>);
  EXPECT_EQ(lowtimercallbacks[6].load(), low<7>);
  EXPECT_EQ(lowtimercallbacks[7].load(), nullptr);
  runtoticks(base + 3);
  EXPECT_EQ(lowruns[2].load(), 2);
  EXPECT_EQ(lowruns[7].load(), 3);
}

TEST(TimerThreads, ALowTimerRoutineMayRemoveItself) {
  clearlowruns();
  startmanual(0);
  inittimer(120);
  addlowtimer(removesitself);
  runtoticks(getticks() + 3);
  EXPECT_EQ(lowruns[9].load(), 1);
  EXPECT_EQ(lowtimeractive(), 0);
  waituntil(lowended);
  EXPECT_TRUE(lowended());
  addlowtimer(low<1>);  // and the list starts again
  runtoticks(getticks() + 1);
  EXPECT_EQ(lowruns[1].load(), 1);
}

TEST(TimerThreads, SecondaryThreadThatCannotStartIsReported) {
  reports.clear();
  aborthook = carryon;
  plat::faults().threadcreate = true;
  addlowtimer(low<0>);
  plat::faults().threadcreate = false;
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "wininittimer - FAILED TO CREATE SECONDARY TIMER`S THREAD.\n");
  EXPECT_EQ(reports[0].file, "win\\lowtimer");
  EXPECT_EQ(lowtimeractive(), 0);
  EXPECT_EQ(lowtimercallbacks[0].load(), nullptr);
}

TEST(TimerTicks, AlarmsElapsedAndResetOnTheRunningTimer) {
  startmanual(0);
  inittimer(120);
  setalarm(0);
  EXPECT_EQ(alarmexpired(), 1);
  setalarm(5);
  EXPECT_EQ(alarmexpired(), 0);
  int32_t start = getticks();
  waitalarm();
  EXPECT_EQ(getticks(), start + 5);
  EXPECT_EQ(ticksince(start), 5);

  elapsedticks();
  EXPECT_EQ(waitticks(10), 0);
  EXPECT_EQ(elapsedticks(), 10);

  int32_t tasks = taskticks.load();
  resetticks();
  EXPECT_EQ(getticks(), 0);
  EXPECT_EQ(taskticks.load(), tasks);
  EXPECT_EQ(alarmexpired(), 1);  // the alarm is 0 too
  waitticks(3);
  EXPECT_EQ(elapsedticks(), 3);  // counted from the reset
  EXPECT_EQ(taskticks.load(), tasks + 3);
}

TEST(TimerTicks, ComparisonsHoldAcrossTheWrapOfTheCount) {
  timerticks = 0x7FFFFFFE;
  setalarm(5);
  EXPECT_EQ(alarmexpired(), 0);
  timerticks = static_cast<int32_t>(0x80000002u);  // 4 ticks later, wrapped
  EXPECT_EQ(alarmexpired(), 0);
  EXPECT_EQ(ticksince(0x7FFFFFFE), 4);
  timerticks = static_cast<int32_t>(0x80000003u);
  EXPECT_EQ(alarmexpired(), 1);
}

namespace {
std::atomic<int> waitingruns{0};
int32_t keepswaiting(int32_t, int32_t) {
  waitingruns++;
  return 0;
}
}  // namespace

TEST(TimerTicks, WaitsRunTheSystemTasksAndReportHowLateTheyEnded) {
  startmanual(0);
  inittimer(120);
  addsystemtask(keepswaiting, 1, 0);
  holdtimerthread();
  plat::advancetimers(30);  // three or four expiries not counted
  int32_t held = getticks();
  releasetimerthread();
  // The next expiry counts only one tick: a wait of one returns exactly on it.
  EXPECT_EQ(waitticks(1), 0);
  EXPECT_EQ(getticks(), held + 1);
  EXPECT_GE(waitingruns.load(), 1);
}

// ---- the hand-driven clock waits for the threads it wakes ---------------------

namespace {
// A routine that takes a real 3 ms: longer than the settle's short spin, so
// the clock sleeps until the thread has served its wake.
std::atomic<int> slowruns[3];
template <int N>
void slow() {
  plat::sleepms(3);
  slowruns[N]++;
}
}  // namespace

TEST(TimerSettle, EveryExpiryIsServedBeforeTheClockMovesOn) {
  struct threadcase {
    const char *name;
    void (*start)();
    void (*stop)();
    int base;  // runs before the first expiry
  };
  const threadcase cases[] = {
      {"timer callback", [] { addtimer(slow<0>); }, [] { removetimer(slow<0>); }, 0},
      {"tick service", [] { settickservice(slow<1>); }, [] { settickservice(nullptr); }, 1},
      {"low timer", [] { addlowtimer(slow<2>); }, [] { removelowtimer(slow<2>); }, 0},
  };
  for (int c = 0; c < 3; c++) {
    SCOPED_TRACE(cases[c].name);
    slowruns[c] = 0;
    startmanual(0);
    inittimer(120);
    int32_t base = getticks();
    cases[c].start();
    // Each expiry's work is done when the advance that fired it returns.
    for (int32_t n = 1; n <= 6; n++) {
      runtoticks(base + n);
      EXPECT_EQ(slowruns[c].load(), cases[c].base + n);
    }
    cases[c].stop();
    stoptimer();
  }
}

TEST(TimerSettle, AThreadThatClosesItsWakeOwesNothing) {
  ASSERT_FALSE(haswake(wakelow));
  std::atomic<int> stage{0};
  std::thread owner([&] {
    uint32_t wake;
    eventhandle mine = openwake(wakelow, &wake);
    stage = 1;
    waitwake(wakelow, mine);
    // Leaves without serving the wake, once the clock has gone to sleep.
    plat::sleepms(5);
    closewake(wakelow, mine);
  });
  while (stage.load() != 1) plat::sleepms(1);
  ASSERT_TRUE(signalwake(wakelow));
  // The settle runs on a thread of its own, so that one that never returns
  // fails the test in place of hanging it.
  auto settled = std::make_shared<std::atomic<bool>>(false);
  std::thread([settled] {
    settletimerthreads();
    *settled = true;
  }).detach();
  for (int i = 0; i < 5000 && !settled->load(); i++) plat::sleepms(1);
  EXPECT_TRUE(settled->load());
  owner.join();
  EXPECT_FALSE(haswake(wakelow));
  EXPECT_FALSE(signalwake(wakelow));
}

TEST(TimerSettle, AnEarlierOwnerCannotAnswerForTheSlotsOwner) {
  ASSERT_FALSE(haswake(wakelow));
  std::atomic<int> stage{0};
  std::atomic<bool> served{false};
  // The earlier owner opens the slot, the later one takes it over and waits.
  uint32_t earlierwake = 0;
  eventhandle earlier = nullptr;
  std::thread first([&] {
    earlier = openwake(wakelow, &earlierwake);
    stage = 1;
    while (stage.load() != 3) plat::sleepms(1);
    servedwake(wakelow, earlierwake + 1);  // an answer for a wake it never had
    stage = 4;
    while (stage.load() != 5) plat::sleepms(1);
    closewake(wakelow, earlier);
  });
  while (stage.load() != 1) plat::sleepms(1);
  std::thread later([&] {
    uint32_t wake;
    eventhandle mine = openwake(wakelow, &wake);
    stage = 2;
    wake = waitwake(wakelow, mine);
    plat::sleepms(5);
    served = true;
    servedwake(wakelow, wake);
    while (stage.load() != 5) plat::sleepms(1);
    closewake(wakelow, mine);
  });
  while (stage.load() != 2) plat::sleepms(1);
  ASSERT_TRUE(signalwake(wakelow));
  stage = 3;
  while (stage.load() != 4) plat::sleepms(1);
  settletimerthreads();
  EXPECT_TRUE(served.load());
  stage = 5;
  first.join();
  later.join();
  EXPECT_FALSE(haswake(wakelow));
}
