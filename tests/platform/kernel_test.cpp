// The kernel stand-in: events, recursive locks, the clock, pages.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "plat/clock.h"
#include "plat/faults.h"
#include "plat/headless.h"
#include "plat/kernel.h"

TEST(PlatEvents, AutoResetIsTakenByOneWaitManualStays) {
  plat::event *a = plat::newevent(false, true);
  plat::event *m = plat::newevent(true, true);
  EXPECT_EQ(plat::waitany(1, &a, 0), 0);
  EXPECT_EQ(plat::waitany(1, &a, 0), -1);  // reset by the first wait
  EXPECT_EQ(plat::waitany(1, &m, 0), 0);
  EXPECT_EQ(plat::waitany(1, &m, 0), 0);   // a manual event stays set
  plat::unsignalevent(m);
  EXPECT_EQ(plat::waitany(1, &m, 5), -1);
  plat::freeevent(a);
  plat::freeevent(m);
}

TEST(PlatEvents, WaitAnyReturnsTheSignalledOneAcrossThreads) {
  plat::event *ev[3] = {plat::newevent(false, false), plat::newevent(false, false),
                        plat::newevent(true, false)};
  std::thread setter([&] {
    plat::sleepms(5);
    plat::signalevent(ev[2]);
  });
  EXPECT_EQ(plat::waitany(3, ev, plat::infinite), 2);
  setter.join();
  for (auto *e : ev) plat::freeevent(e);
}

TEST(PlatEvents, PulseReleasesAWaiterAndLeavesTheEventClear) {
  plat::event *e = plat::newevent(false, false);
  std::atomic<int> result{-2};
  std::thread waiter([&] { result = plat::waitany(1, &e, plat::infinite); });
  while (result == -2) {
    plat::pulsesignal(e);
    plat::sleepms(1);
  }
  waiter.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(plat::waitany(1, &e, 0), -1);
  plat::freeevent(e);
}

namespace {

// Polls until the condition holds or about five seconds have passed.
template <typename F>
bool within5s(F done) {
  for (int i = 0; i < 5000; i++) {
    if (done()) return true;
    plat::sleepms(1);
  }
  return done();
}

// How often the thread has given up the processor of its own accord (each
// sleep, each wake that finds nothing and sleeps again), from the system's
// per-thread counters.
long voluntaryswitches(uint32_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/status");
  const std::string key = "voluntary_ctxt_switches:";
  for (std::string l; std::getline(in, l);)
    if (l.rfind(key, 0) == 0) return std::stol(l.substr(key.size()));
  return -1;
}

// The thread is blocked in the system (state S): after it has said it is
// about to wait, that is its wait on events.
bool blocked(uint32_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S';
}

// Until every one of the threads is asleep in its wait (looked at twice, a
// little apart, so that one passing through the event lock does not count).
bool allblocked(const std::vector<uint32_t> &tids) {
  const auto all = [&] {
    for (uint32_t tid : tids)
      if (!blocked(tid)) return false;
    return true;
  };
  return within5s([&] {
    if (!all()) return false;
    plat::sleepms(5);
    return all();
  });
}

}  // namespace

// A thread asleep on one event is not woken by the signals of another: while
// two other threads pass an auto event back and forth hundreds of times, the
// bystander's thread does not run at all.
TEST(PlatEvents, ASignalWakesOnlyThatEventsWaiters) {
  plat::event *ping = plat::newevent(false, false), *pong = plat::newevent(false, false);
  plat::event *quiet = plat::newevent(true, false);
  std::atomic<uint32_t> bystander{0};
  std::atomic<int> bystanderresult{-2};
  std::thread sleeper([&] {
    bystander = plat::currentthreadid();
    bystanderresult = plat::waitany(1, &quiet, plat::infinite);
  });
  constexpr int rounds = 400;
  std::thread echo([&] {
    for (int i = 0; i < rounds; i++) {
      plat::waitany(1, &ping, plat::infinite);
      plat::signalevent(pong);
    }
  });
  ASSERT_TRUE(within5s([&] { return bystander != 0; }));
  ASSERT_TRUE(allblocked({bystander.load()}));
  const long before = voluntaryswitches(bystander);
  ASSERT_GE(before, 0);
  for (int i = 0; i < rounds; i++) {
    plat::signalevent(ping);
    plat::waitany(1, &pong, plat::infinite);
  }
  const long after = voluntaryswitches(bystander);
  echo.join();
  EXPECT_EQ(bystanderresult.load(), -2) << "the bystander's wait ended without its event";
  EXPECT_LT(after - before, 10) << "the bystander woke for other events' signals";
  plat::signalevent(quiet);
  sleeper.join();
  EXPECT_EQ(bystanderresult.load(), 0);
  for (plat::event *e : {ping, pong, quiet}) plat::freeevent(e);
}

// A wait on two events is ended by whichever is signalled, and leaves the
// other's list: that one's later signal stays for the next wait instead of
// going to the finished one.
TEST(PlatEvents, AWaitOnTwoEventsEndsOnEitherAndLeavesTheOther) {
  struct wakecase {
    bool firstmanual, secondmanual;
    int signalled;  // the index set while the wait sleeps
  };
  const wakecase cases[] = {{false, false, 0}, {false, false, 1}, {true, false, 1}, {false, true, 0}, {true, true, 1}};
  for (const wakecase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstmanual << c.secondmanual << " set " << c.signalled);
    plat::event *pair[2] = {plat::newevent(c.firstmanual, false), plat::newevent(c.secondmanual, false)};
    std::atomic<int> result{-2};
    std::thread waiter([&] { result = plat::waitany(2, pair, plat::infinite); });
    plat::sleepms(5);
    plat::signalevent(pair[c.signalled]);
    waiter.join();
    EXPECT_EQ(result.load(), c.signalled);
    // An auto event is taken by the wait it ends; a manual one stays set.
    const bool manual = c.signalled == 0 ? c.firstmanual : c.secondmanual;
    EXPECT_EQ(plat::waitany(1, &pair[c.signalled], 0), manual ? 0 : -1);
    plat::unsignalevent(pair[c.signalled]);
    const int other = 1 - c.signalled;
    plat::signalevent(pair[other]);
    EXPECT_EQ(plat::waitany(1, &pair[other], 0), 0) << "the other event's signal went to the ended wait";
    plat::freeevent(pair[0]);
    plat::freeevent(pair[1]);
  }
}

// Several threads wait on one event: each signal of an auto event, and each
// pulse of one, lets exactly one go; a manual event's signal or pulse lets all
// of them go.  An auto event handed to a waiter stays clear.
TEST(PlatEvents, AutoEventsReleaseOneWaiterManualEventsAll) {
  struct releasecase {
    const char *name;
    bool manual, pulse;
    int perrelease;  // waiters let go by each signal or pulse
  };
  const releasecase cases[] = {
      {"auto signal", false, false, 1},
      {"auto pulse", false, true, 1},
      {"manual signal", true, false, 4},
      {"manual pulse", true, true, 4},
  };
  constexpr int waiters = 4;
  for (const releasecase &c : cases) {
    SCOPED_TRACE(c.name);
    plat::event *e = plat::newevent(c.manual, false);
    std::atomic<int> released{0};
    std::atomic<uint32_t> tids[waiters] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < waiters; i++)
      threads.emplace_back([&, i] {
        tids[i] = plat::currentthreadid();
        if (plat::waitany(1, &e, plat::infinite) == 0) released++;
      });
    ASSERT_TRUE(within5s([&] {
      for (auto &t : tids)
        if (t == 0) return false;
      return true;
    }));
    // A pulse lets go only the waits present, so all four must be asleep in theirs.
    ASSERT_TRUE(allblocked({tids[0], tids[1], tids[2], tids[3]}));
    for (int expect = c.perrelease; expect <= waiters; expect += c.perrelease) {
      if (c.pulse)
        plat::pulsesignal(e);
      else
        plat::signalevent(e);
      ASSERT_TRUE(within5s([&] { return released >= expect; }));
      plat::sleepms(20);  // time for a second waiter to come through, were it let go
      EXPECT_EQ(released.load(), expect);
      if (!c.manual || c.pulse) {
        EXPECT_EQ(plat::waitany(1, &e, 0), -1) << "left signalled";
      }
      if (c.manual) plat::unsignalevent(e);
    }
    for (std::thread &t : threads) t.join();
    plat::freeevent(e);
  }
}

// A wait with a time-out ends at its time while other events are signalled
// all along, and never before it.
TEST(PlatEvents, ATimeOutEndsTheWaitInTime) {
  plat::event *mine = plat::newevent(false, false), *busy = plat::newevent(false, false);
  std::atomic<bool> stop{false};
  std::thread noise([&] {
    while (!stop) {
      plat::signalevent(busy);
      plat::waitany(1, &busy, 0);
      plat::sleepms(0);
    }
  });
  for (uint32_t ms : {1u, 30u, 120u}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(plat::waitany(1, &mine, ms), -1);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(ms));
    EXPECT_LT(took, std::chrono::milliseconds(ms) + std::chrono::seconds(2)) << ms << " ms wait overran";
  }
  stop = true;
  noise.join();
  plat::freeevent(mine);
  plat::freeevent(busy);
}

// A signal that comes as a short wait times out is taken by that wait or
// left on the event for the next, never lost.  Four threads wait 1 ms at a
// time; each signal lands at a spread point of their waits and waits for its
// answer, so a lost one leaves the setter without it.
TEST(PlatEvents, ASignalAtTheTimeOutIsNotLost) {
  plat::event *e = plat::newevent(false, false), *answer = plat::newevent(false, false);
  constexpr int signals = 1000;
  std::atomic<int> unanswered{0}, got{0};
  std::atomic<bool> done{false};
  std::vector<std::thread> takers;
  for (int i = 0; i < 4; i++)
    takers.emplace_back([&] {
      while (!done)
        if (plat::waitany(1, &e, 1) == 0) {
          got++;
          plat::signalevent(answer);
        }
    });
  uint32_t spread = 12345;
  for (int i = 0; i < signals; i++) {
    spread = spread * 1103515245u + 12345u;
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(spread >> 16 & 1023);
    while (std::chrono::steady_clock::now() < until) {
    }
    plat::signalevent(e);
    if (plat::waitany(1, &answer, 2000) != 0) unanswered++;
  }
  done = true;
  for (std::thread &t : takers) t.join();
  EXPECT_EQ(unanswered.load(), 0);
  EXPECT_EQ(got.load(), signals);
  plat::freeevent(e);
  plat::freeevent(answer);
}

// A thread of ours asleep in a wait ends when terminated, and a wait already
// ended leaves the event as it was.
TEST(PlatEvents, TerminationEndsAThreadInItsWait) {
  static plat::event *never;
  static std::atomic<int> entered;
  never = plat::newevent(true, false);
  entered = 0;
  plat::thread *t = plat::createthread(
      [](void *) {
        entered = 1;
        plat::waitany(1, &never, plat::infinite);
        entered = 2;  // not reached
      },
      nullptr, 0, false);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(within5s([] { return entered == 1; }));
  plat::sleepms(10);
  plat::terminatethread(t);
  EXPECT_TRUE(within5s([&] { return plat::threadfinished(t); })) << "the terminated thread still waits";
  EXPECT_EQ(entered.load(), 1);
  plat::closethread(t);
  plat::freeevent(never);
}

// Letting go of an event while a thread waits on it: a signal given just
// before reaches the waiter; without one the waiter waits on to its time-out.
TEST(PlatEvents, AnEventFreedDuringAWaitStaysForItsWaiters) {
  for (bool signalfirst : {true, false}) {
    SCOPED_TRACE(signalfirst ? "signalled, then freed" : "freed");
    plat::event *e = plat::newevent(false, false);
    std::atomic<int> result{-2};
    std::atomic<uint32_t> tid{0};
    std::thread waiter([&] {
      tid = plat::currentthreadid();
      result = plat::waitany(1, &e, 1000);
    });
    // The event is freed only once the wait holds it.
    ASSERT_TRUE(within5s([&] { return tid != 0; }));
    ASSERT_TRUE(allblocked({tid.load()}));
    if (signalfirst) plat::signalevent(e);
    plat::freeevent(e);
    waiter.join();
    EXPECT_EQ(result.load(), signalfirst ? 0 : -1);
  }
}

TEST(PlatLock, RecursiveAndExclusive) {
  plat::reclock l;
  plat::initlock(&l);
  plat::enterlock(&l);
  plat::enterlock(&l);
  EXPECT_EQ(plat::lockdepth(&l), 2u);
  bool other = true;
  std::thread([&] { other = plat::tryenterlock(&l); }).join();
  EXPECT_FALSE(other);
  plat::leavelock(&l);
  std::thread([&] { other = plat::tryenterlock(&l); }).join();
  EXPECT_FALSE(other);
  plat::leavelock(&l);
  std::thread([&] {
    other = plat::tryenterlock(&l);
    plat::leavelock(&l);
  }).join();
  EXPECT_TRUE(other);
}

TEST(PlatLock, CountsStayExactUnderContention) {
  plat::reclock l;
  plat::initlock(&l);
  long counter = 0;
  std::thread workers[4];
  for (auto &w : workers)
    w = std::thread([&] {
      for (int i = 0; i < 20000; i++) {
        plat::enterlock(&l);
        plat::enterlock(&l);
        counter++;
        plat::leavelock(&l);
        plat::leavelock(&l);
      }
    });
  for (auto &w : workers) w.join();
  EXPECT_EQ(counter, 80000);
}

TEST(PlatClock, ManualClockWrapsAt32Bits) {
  plat::setmanualclock(true);
  plat::setclock(0xFFFFFFF0u);
  EXPECT_EQ(plat::millis(), 0xFFFFFFF0u);
  plat::advanceclock(0x20);
  EXPECT_EQ(plat::millis(), 0x10u);
  plat::setmanualclock(false);
  uint32_t now = plat::millis();
  EXPECT_LT(now - 0x10u, 1000u);  // the real clock goes on from where the manual one stood
}

// The coarse tick count is the same clock at a coarser step: it follows the
// manual clock exactly and the real one within a few milliseconds.
TEST(PlatClock, TickCountIsTheClockAtACoarserStep) {
  plat::setmanualclock(true);
  plat::setclock(1234);
  EXPECT_EQ(plat::tickcount(), 1234u);
  plat::advanceclock(7);
  EXPECT_EQ(plat::tickcount(), 1241u);
  plat::setmanualclock(false);
  plat::setclock(0xFFFFFFF0u);
  for (int i = 0; i < 20; i++) {
    const uint32_t fine = plat::millis(), coarse = plat::tickcount();
    EXPECT_LT(fine - coarse + 50u, 100u) << fine << " " << coarse;  // within 50 ms either way, across the wrap
    plat::sleepms(1);
  }
}

TEST(PlatClock, RealClockCanStartNearItsWrap) {
  plat::setclock(0xFFFFFFFEu);
  plat::sleepms(5);
  uint32_t now = plat::millis();
  EXPECT_LT(now, 1000u);  // wrapped
}

TEST(PlatClock, AFixedCalendarIsAnsweredUntilReleased) {
  const plat::localtime fixed{1999, 3, 14, 0, 15, 26, 53, 589};
  plat::setcalendar(&fixed);
  const plat::localtime got = plat::getlocaltime();
  EXPECT_EQ(got.year, 1999);
  EXPECT_EQ(got.day, 14);
  EXPECT_EQ(got.minute, 26);
  EXPECT_EQ(got.milliseconds, 589);
  plat::resetplatform();  // the reset between tests gives the system's calendar back
  EXPECT_GE(plat::getlocaltime().year, 2020);
}

TEST(PlatPages, RoundedWritableAndFaultable) {
  uint8_t *p = static_cast<uint8_t *>(plat::allocpages(1));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % plat::pagesize(), 0u);
  p[0] = 1;
  p[plat::pagesize() - 1] = 2;
  plat::freepages(p);
  plat::faults().allocpages = true;
  EXPECT_EQ(plat::allocpages(100), nullptr);
  plat::faults().allocpages = false;
}

TEST(PlatThreads, SuspendedThreadWaitsForResume) {
  static std::atomic<int> ran{0};
  ran = 0;
  plat::thread *t = plat::createthread([](void *) { ran = 1; }, nullptr, 0, true);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(plat::threadid(t), 0u);
  plat::sleepms(10);
  EXPECT_EQ(ran.load(), 0);
  plat::resumethread(t);
  while (!plat::threadfinished(t)) plat::sleepms(1);
  EXPECT_EQ(ran.load(), 1);
  plat::closethread(t);
}

TEST(PlatThreads, TerminatedThreadEndsAtItsNextSleep) {
  static std::atomic<int> loops{0};
  plat::thread *t = plat::createthread(
      [](void *) {
        for (;;) {
          loops++;
          plat::sleepms(1);
        }
      },
      nullptr, 0, false);
  while (loops < 3) plat::sleepms(1);
  plat::terminatethread(t);
  while (!plat::threadfinished(t)) plat::sleepms(1);
  plat::closethread(t);
  SUCCEED();
}
