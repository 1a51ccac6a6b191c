// The library timer on the real clock: run alone, since a loaded machine delays
// the timer thread and ticks that arrive while it is busy count once.
#include <gtest/gtest.h>

#include "plat/clock.h"
#include "plat/kernel.h"
#include "timer.h"

TEST(TimerSoak, TenSecondsAt120HzOnTheRealClock) {
  ASSERT_FALSE(plat::manualclock());
  inittimer(120);
  ASSERT_EQ(timerfrequency.load(), 120);
  // Start on a tick edge.
  int32_t edge = getticks();
  while (getticks() == edge) plat::sleepms(1);
  int32_t first = getticks();
  uint32_t start = plat::millis();
  while (plat::millis() - start < 10000) plat::sleepms(5);
  int32_t counted = getticks() - first;
  EXPECT_GE(counted, 1198);
  EXPECT_LE(counted, 1202);
}
