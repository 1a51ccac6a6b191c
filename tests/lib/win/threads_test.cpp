// Threads, events and critical sections of the library.
#include "threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "abortcatch.h"
#include "plat/faults.h"
#include "timer.h"

namespace {

std::atomic<int> seenmain{-1}, seenself{-1};
std::atomic<uint32_t> seenid{0};

void checkinthread() {
  seenmain = ismainthread(nullptr);
  seenself = ismainthread(THISTHREAD);
  seenid = plat::currentthreadid();
}

template <typename F>
void waitfor(F done) {
  for (int i = 0; i < 5000 && !done(); i++) sleepms(1);
}

}  // namespace

TEST(Threads, MainThreadIsTheFirstUser) {
  seenmain = -1;
  seenself = -1;
  seenid = 0;
  initthreads();
  EXPECT_EQ(ismainthread(nullptr), 1);
  EXPECT_EQ(ismainthread(THISTHREAD), 1);
  static libthread record{};  // the record keeps its thread's handle
  ASSERT_EQ(createthread(checkinthread, 0, 0, -1, &record), 1);
  waitfor([] { return seenid.load() != 0; });
  EXPECT_EQ(seenmain.load(), 0);
  EXPECT_EQ(seenself.load(), 1);
  EXPECT_EQ(record.threadid, seenid.load());
}

TEST(Threads, RecordIsFilledAndPriorityKept) {
  static libthread record{};  // the record keeps its thread's handle
  record.reserved = 77;
  ASSERT_EQ(createthread(checkinthread, 65536, 2, -1, &record), 1);
  EXPECT_NE(record.handle, nullptr);
  EXPECT_EQ(record.stacksize, 65536u);
  EXPECT_EQ(record.priority, 2);
  EXPECT_EQ(record.reserved, 0u);
  EXPECT_EQ(getthreadpriority(&record), 2);
  setthreadpriority(&record, 7);  // not on the scale: normal
  EXPECT_EQ(getthreadpriority(&record), 0);
  setthreadpriority(THISTHREAD, -3);
  EXPECT_EQ(getthreadpriority(THISTHREAD), -3);
  EXPECT_EQ(getthreadpriority(nullptr), -3);  // this is the main thread
}

namespace {
std::atomic<intptr_t> received[16];
}

TEST(Threads, ParamThreadHasCopiedRoutineAndArgumentWhenCreateReturns) {
  // Each creation reuses the same frame at once; every thread must still get
  // its own argument.
  static libthread records[16];
  for (intptr_t i = 0; i < 16; i++) {
    ASSERT_EQ(createparamthread(
                  [](void *arg) {
                    sleepms(5);
                    intptr_t v = reinterpret_cast<intptr_t>(arg);
                    received[v - 100] = v;
                  },
                  reinterpret_cast<void *>(i + 100), 0, 0, -1, &records[i]),
              1);
  }
  for (int i = 0; i < 16; i++) {
    waitfor([i] { return received[i].load() != 0; });
    EXPECT_EQ(received[i].load(), i + 100);
  }
}

TEST(Threads, RefusedCreationReturnsZero) {
  plat::faults().threadcreate = true;
  static libthread record{};  // the record keeps its thread's handle
  EXPECT_EQ(createthread(checkinthread, 0, 0, -1, &record), 0);
  EXPECT_EQ(createparamthread([](void *) {}, nullptr, 0, 0, -1, &record), 0);
  plat::faults().threadcreate = false;
}

TEST(Threads, RemovingTheMainThreadIsReported) {
  fatalerror e = expectfatal([] { removethread(nullptr); });
  EXPECT_EQ(e.message, "removethread - CANNOT REMOVE THE MAIN THREAD.\n");
  EXPECT_EQ(e.file, "win\\threads");
}

TEST(Threads, RemovedThreadStops) {
  static std::atomic<int> loops{0};
  static libthread record{};  // the record keeps its thread's handle
  ASSERT_EQ(createthread(
                [] {
                  for (;;) {
                    loops++;
                    sleepms(1);
                  }
                },
                0, 0, -1, &record),
            1);
  waitfor([] { return loops.load() >= 2; });
  plat::thread *h = record.handle;
  (void)h;
  removethread(&record);
  int before = loops.load();
  sleepms(30);
  EXPECT_LE(loops.load(), before + 1);
}

TEST(Threads, SleepTicksFollowsTheTimerFrequency) {
  using clock = std::chrono::steady_clock;
  auto t0 = clock::now();
  sleepticks(12);  // no timer: 100 Hz, 120 ms
  auto t1 = clock::now();
  timerfrequency = 120;
  sleepticks(12);  // 120 Hz: 100 ms
  auto t2 = clock::now();
  timerfrequency = 0;
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(t1 - t0).count(), 120);
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(t2 - t1).count(), 100);
}

TEST(Events, TestAndTickWaits) {
  eventhandle a = createevent();
  eventhandle m = createmanualevent();
  EXPECT_EQ(testevent(a), 0);
  setevent(a);
  EXPECT_EQ(waiteventticks(a, 5), 1);  // set before the call: at once, and reset
  EXPECT_EQ(testevent(a), 0);
  setmanualevent(m);
  EXPECT_EQ(testevent(m), 1);
  EXPECT_EQ(testevent(m), 1);
  seteventcb(99, a);
  eventhandle both[2] = {m, a};
  resetevent(m);
  EXPECT_EQ(waitobjects(2, both, 0), a);
  EXPECT_EQ(waitobjects(2, both, 0), nullptr);
  std::thread setter([&] {
    sleepms(5);
    setevent(m);
  });
  EXPECT_EQ(waitevents(2, both), m);
  setter.join();
  closeevent(a);
  setcloseevent(m);
}

TEST(Events, LastErrorIsPerThreadAndErrorTextFixed) {
  setlasterror(42);
  uint32_t other = 1;
  std::thread([&] { other = getlasterror(); }).join();
  EXPECT_EQ(getlasterror(), 42u);
  EXPECT_EQ(other, 0u);
  char text[64];
  EXPECT_EQ(geterrortext(text), 0);
  EXPECT_STREQ(text, "[    0] sorry, not implemented");
}

namespace {

// The pool's first run as a fresh process makes it: the display lock takes
// the last slot and the others are handed out towards the run's start, the
// 129th lock opens a second run, and a freed slot is the next one handed out.
// What is wrong goes to stderr; the exit code is the number of faults.
[[noreturn]] void checkfreshpool() {
  int faults = 0;
  auto check = [&faults](bool ok, const char *what) {
    if (!ok) {
      fprintf(stderr, "pool: %s\n", what);
      faults++;
    }
  };
  initthreads();  // the display lock takes the first slot
  critsect *first = getdisplaylock();
  check(first != nullptr, "no display lock");
  critsect *slots[128];
  for (int i = 0; i < 127; i++) {
    slots[i] = createcritsect();
    if (slots[i] == nullptr) {
      check(false, "a lock of the first run is missing");
      exit(faults);
    }
    // Handed out from the end of the run towards its start.
    check(slots[i] == (i == 0 ? first : slots[i - 1]) - 1, "a lock of the first run is out of order");
  }
  check(reinterpret_cast<uintptr_t>(slots[126]) % 4096 == 0, "the run does not start on a page");
  slots[127] = createcritsect();  // the 129th: a new run
  uintptr_t run = reinterpret_cast<uintptr_t>(slots[126]);
  uintptr_t newslot = reinterpret_cast<uintptr_t>(slots[127]);
  check(newslot < run || newslot >= run + 4096, "the 129th lock is inside the first run");

  critsect *victim = slots[40];
  deletecritsect(victim);
  check(victim->tag == critsectfreetag, "a freed slot is not marked free");
  check(createcritsect() == victim, "the freed slot is not handed out next");
  check(victim->tag == 0u, "a slot handed out again keeps the free mark");
  deletecritsect(nullptr);  // ignored
  exit(faults);
}

}  // namespace

// The pool lives for the whole program (every module keeps its locks), so its
// layout is checked in a process of its own: a new run of the program, not a
// fork, whose pool would carry the locks the tests and their resets made
// before it.
TEST(CritSectsDeathTest, PoolGrowsByPageRunsAndReusesFreedSlots) {
  ASSERT_EQ(plat::pagesize(), 4096u) << "slot counts below assume 4 KB pages";
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(checkfreshpool(), testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(CritSects, RecursiveAcrossThreads) {
  critsect *cs = createcritsect();
  entercritsect(cs);
  entercritsect(cs);
  int other = -1;
  std::thread([&] { other = tryentercritsect(cs); }).join();
  EXPECT_EQ(other, 0);
  leavecritsect(cs);
  leavecritsect(cs);
  std::thread([&] {
    other = tryentercritsect(cs);
    leavecritsect(cs);
  }).join();
  EXPECT_EQ(other, 1);
  deletecritsect(cs);
}

TEST(SysPages, CountIsRoundedAndStoredBack) {
  EXPECT_EQ(getsyspagesize(), 0u);
  uint32_t bytes = 5000;
  void *p = allocsyspages(&bytes);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(bytes, 2 * plat::pagesize());
  EXPECT_EQ(getsyspagesize(), plat::pagesize());
  memset(p, 0xAA, bytes);
  freesyspages(p);
}
