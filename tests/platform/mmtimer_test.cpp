// The multimedia-timer stand-in: manual firing order, lateness, re-arming,
// the wrap of the clock, kills, faults, and the real back end.
#include "plat/mmtimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "plat/clock.h"
#include "plat/kernel.h"

namespace {

struct fired {
  int tag;
  uint32_t at;  // clock reading when the routine ran
};
std::vector<fired> seen;

void record(uint32_t, void *user) {
  seen.push_back({static_cast<int>(reinterpret_cast<intptr_t>(user)), plat::millis()});
}

void *tag(int n) { return reinterpret_cast<void *>(static_cast<intptr_t>(n)); }

// Re-arms itself every 10 ms, 3 times in all.
std::atomic<int> chainruns{0};
void chain(uint32_t, void *) {
  seen.push_back({chainruns.load(), plat::millis()});
  if (++chainruns < 3) plat::armoneshot(10, 1, chain, nullptr);
}

std::atomic<int> settles{0};
void countsettle() { settles++; }

void resetrealglobals();

// Every test starts from nothing fired; the platform's reset after each test
// takes the clock, the timers and the settle routine back.
class MMTimerManual : public testing::Test {
 protected:
  void SetUp() override {
    seen.clear();
    chainruns = 0;
    settles = 0;
    resetrealglobals();
  }
};
using MMTimerReal = MMTimerManual;

}  // namespace

TEST_F(MMTimerManual, FiresAtDeadlinesEarliestFirstAndArmingOrderOnTies) {
  plat::setmanualclock(true);
  plat::setclock(1000);
  ASSERT_NE(plat::armoneshot(5, 1, record, tag(1)), 0u);
  ASSERT_NE(plat::armoneshot(3, 1, record, tag(2)), 0u);
  ASSERT_NE(plat::armoneshot(5, 1, record, tag(3)), 0u);
  plat::advancetimers(4);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].tag, 2);
  EXPECT_EQ(seen[0].at, 1003u);
  plat::advancetimers(6);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].tag, 1);
  EXPECT_EQ(seen[2].tag, 3);
  EXPECT_EQ(seen[1].at, 1005u);
  EXPECT_EQ(plat::millis(), 1010u);
  EXPECT_EQ(plat::armedoneshots(), 0);
}

TEST_F(MMTimerManual, AdvancingTheClockAloneFiresNothingUntilRun) {
  plat::setmanualclock(true);
  plat::setclock(0);
  plat::armoneshot(2, 1, record, tag(1));
  plat::armoneshot(7, 1, record, tag(2));
  plat::armoneshot(50, 1, record, tag(3));
  plat::advanceclock(20);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(plat::runduetimers(), 2);  // late, in deadline order, at the reading of now
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].tag, 1);
  EXPECT_EQ(seen[1].tag, 2);
  EXPECT_EQ(seen[1].at, 20u);
  EXPECT_EQ(plat::armedoneshots(), 1);
}

TEST_F(MMTimerManual, ARoutineThatReArmsFiresAgainWithinTheSameAdvance) {
  plat::setmanualclock(true);
  plat::setclock(0);
  plat::setsettleroutine(countsettle);
  plat::armoneshot(10, 1, chain, nullptr);
  plat::advancetimers(100);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].at, 10u);
  EXPECT_EQ(seen[1].at, 20u);
  EXPECT_EQ(seen[2].at, 30u);
  EXPECT_EQ(settles.load(), 3);  // once after every routine
  EXPECT_EQ(plat::millis(), 100u);
}

TEST_F(MMTimerManual, DeadlinesAcrossTheClockWrap) {
  plat::setmanualclock(true);
  plat::setclock(0xFFFFFFF0u);
  plat::armoneshot(30, 1, record, tag(2));
  plat::armoneshot(10, 1, record, tag(1));
  plat::advancetimers(40);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].tag, 1);
  EXPECT_EQ(seen[0].at, 0xFFFFFFFAu);
  EXPECT_EQ(seen[1].at, 14u);
  EXPECT_EQ(plat::millis(), 0x18u);
}

TEST_F(MMTimerManual, KillAndSleepTimer) {
  plat::setmanualclock(true);
  plat::setclock(0);
  uint32_t a = plat::armoneshot(5, 1, record, tag(1));
  plat::armoneshot(6, 1, record, tag(2));
  EXPECT_TRUE(plat::killoneshot(a));
  EXPECT_FALSE(plat::killoneshot(a));
  EXPECT_FALSE(plat::killoneshot(0));
  plat::sleeptimer(10);  // on the manual clock a wait advances it
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].tag, 2);
  EXPECT_EQ(plat::millis(), 10u);
}

TEST_F(MMTimerManual, RefusalsAndFaultSwitches) {
  plat::setmanualclock(true);
  EXPECT_EQ(plat::armoneshot(5, 1, nullptr, nullptr), 0u);
  EXPECT_EQ(plat::armoneshot(0x80000000u, 1, record, nullptr), 0u);
  plat::timercaps caps{};
  EXPECT_TRUE(plat::gettimercaps(&caps));
  EXPECT_EQ(caps.minperiod, 1u);
  EXPECT_TRUE(plat::begintimerperiod(1));
  EXPECT_EQ(plat::timerperiodrequests(), 1u);
  plat::endtimerperiod(1);
  plat::endtimerperiod(1);  // never below 0
  EXPECT_EQ(plat::timerperiodrequests(), 0u);

  plat::timerfaults().nodevice = true;
  plat::timerfaults().noperiod = true;
  plat::timerfaults().noarming = true;
  EXPECT_FALSE(plat::gettimercaps(&caps));
  EXPECT_FALSE(plat::begintimerperiod(1));
  EXPECT_EQ(plat::armoneshot(5, 1, record, nullptr), 0u);
}

namespace {
std::atomic<int> realorder{0};
std::atomic<int> firstseen{0}, secondseen{0};
void realfirst(uint32_t, void *) { firstseen = ++realorder; }
void realsecond(uint32_t, void *) { secondseen = ++realorder; }

std::atomic<bool> inside{false};
std::atomic<bool> release{false};
std::atomic<bool> leaving{false};
// Keeps the platform's timer thread busy until the test releases it.
void blocker(uint32_t, void *) {
  inside = true;
  while (!release.load()) plat::sleepms(1);
  leaving = true;
}
void slowroutine(uint32_t, void *) {
  inside = true;
  plat::sleepms(3);
  leaving = true;
}

void resetrealglobals() {
  realorder = 0;
  firstseen = secondseen = 0;
  inside = release = leaving = false;
}
}  // namespace

TEST_F(MMTimerReal, FiresOnItsOwnThreadInDeadlineOrder) {
  ASSERT_FALSE(plat::manualclock());
  plat::armoneshot(1, 1, blocker, nullptr);
  while (!inside.load()) plat::sleepms(0);
  // Both fall due while the thread is busy: they run by deadline, not by arming.
  plat::armoneshot(4, 1, realsecond, nullptr);
  plat::armoneshot(2, 1, realfirst, nullptr);
  plat::sleepms(10);
  release = true;
  for (int i = 0; i < 5000 && secondseen.load() == 0; i++) plat::sleepms(1);
  EXPECT_EQ(firstseen.load(), 1);
  EXPECT_EQ(secondseen.load(), 2);
}

TEST_F(MMTimerReal, KillWaitsForARoutineThatIsRunning) {
  uint32_t id = plat::armoneshot(1, 1, slowroutine, nullptr);
  while (!inside.load()) plat::sleepms(0);
  EXPECT_FALSE(plat::killoneshot(id));  // firing, not armed any more
  EXPECT_TRUE(leaving.load());          // but its call has ended
}
