// The kernel stand-in: events, recursive locks, the clock, pages.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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
