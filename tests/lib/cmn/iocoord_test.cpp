// Stream top-up around reads: no wait without a stream, the main thread's wait
// that keeps the system tasks running, the worker's wait on the event, the
// time-out, and waiters released when the top-up function goes away.
#include "iocoord.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "filefixture.h"
#include "loadfile.h"
#include "mem.h"
#include "plat/clock.h"
#include "plat/kernel.h"
#include "systask.h"
#include "threads.h"
#include "timer.h"

namespace {

std::atomic<int32_t> asked{0};
std::atomic<int32_t> calls{0};
std::atomic<int32_t> heldlock{0};
std::atomic<int32_t> taskruns{0};

int32_t recordtopup(int32_t ms) {
  asked = ms;
  calls++;
  heldlock = plat::lockdepth(&getdisplaylock()->lock) > 0 ? 1 : 0;
  return 77;
}

// A stream service that finishes the top-up on its third run, moving the
// task tick on so that each pass of the wait runs it.
int32_t streamservice(int32_t, int32_t) {
  taskticks++;
  if (++taskruns == 3) signaltopup();
  return 0;
}

// A stream service that never finishes, while the hand-driven clock moves
// 100 ms a pass.
int32_t stuckservice(int32_t, int32_t) {
  taskticks++;
  taskruns++;
  plat::advanceclock(100);
  return 0;
}

// Each test counts from nothing.
class TopUp : public testing::Test {
 protected:
  void SetUp() override { asked = calls = heldlock = taskruns = 0; }
};

}  // namespace

TEST_F(TopUp, NothingWaitsWithoutAStream) {
  EXPECT_EQ(requesttopup(500), 500);
  settopupcallback(recordtopup);
  EXPECT_EQ(requesttopup(500), 500);  // the library timer is not running
  EXPECT_EQ(calls.load(), 0);
  settopupcallback(nullptr);
  EXPECT_EQ(runtopup(10), 1);  // no function: the flag and the event are set
  EXPECT_EQ(istoppedup(), 1);
}

TEST_F(TopUp, TheMainThreadRunsTheSystemTasksUntilTheStreamsAreFull) {
  initthreads();
  timerfrequency = 120;
  taskticks = 1;
  settopupcallback(recordtopup);
  addsystemtask(streamservice, 0, 0);
  EXPECT_EQ(requesttopup(1234), 0);
  EXPECT_EQ(asked.load(), 1234);
  EXPECT_EQ(heldlock.load(), 0);  // on the main thread: outside the display lock
  EXPECT_EQ(taskruns.load(), 3);
  EXPECT_EQ(istoppedup(), 1);
  timerfrequency = 0;
}

TEST_F(TopUp, TheWaitEndsAfterItsTimeEvenWhenNobodySignals) {
  initthreads();
  timerfrequency = 120;
  settopupcallback(recordtopup);
  plat::setmanualclock(true);
  taskticks = 1;
  addsystemtask(stuckservice, 0, 0);
  EXPECT_EQ(runtopup(5), 77);
  EXPECT_EQ(istoppedup(), 0);
  waittopupstream();  // 5 ms asked for, and one second more
  EXPECT_EQ(istoppedup(), 0);
  EXPECT_EQ(taskruns.load(), 11);
  plat::setmanualclock(false);
  timerfrequency = 0;
}

TEST_F(TopUp, AWorkerCallsInsideTheDisplayLockAndIsReleasedByClearing) {
  initthreads();
  timerfrequency = 120;
  settopupcallback(recordtopup);
  std::atomic<int32_t> result{-1};
  std::thread worker([&] { result = requesttopup(60000); });
  for (int i = 0; i < 5000 && calls.load() == 0; i++) plat::sleepms(1);
  plat::sleepms(2);
  EXPECT_EQ(result.load(), -1);  // waiting on the event
  settopupcallback(nullptr);     // the streams stop: nobody will signal
  worker.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(asked.load(), 60000);
  EXPECT_EQ(heldlock.load(), 1);
  timerfrequency = 0;
}

TEST_F(TopUp, LoadsAskForTheTimeTheReadWillTake) {
  tempdrive c;
  initmem(1 << 20);
  initthreads();
  writebytes(c.host("a.dat"), patternbytes(27000));
  timerfrequency = 120;
  settopupcallback([](int32_t ms) -> int32_t {
    asked = ms;
    calls++;
    signaltopup();
    return 0;
  });
  void *block = loadfileadr("a.dat", 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(calls.load(), 2);      // 500 ms before the open,
  EXPECT_EQ(asked.load(), 1100);  // then 1,000 ms and 1 ms for each 270 bytes
  timerfrequency = 0;
}
