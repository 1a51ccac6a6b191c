// The file devices: the operation pool, the results of every kind of
// operation, the order of priorities, FILE_atomic, cancelling and changing
// priorities, callbacks, waits from other threads, registered archives and
// their memory files, two drives on two threads, and the fatal misuses.
// FILE_atomic at priority 0 holds a device still, so that a test can queue
// operations and see them wait.
#include "nfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "abortcatch.h"
#include "file.h"
#include "filefixture.h"
#include "mem.h"
#include "plat/files.h"
#include "plat/kernel.h"
#include "vivwriter.h"

namespace {

// The device of drive C:.
constexpr int32_t cdevice = 3;

struct filedevfixture {
  tempdrive c;
  filedevfixture() {
    initmem(1 << 20);
    EXPECT_EQ(FILE_init(0, 0), 1);
  }
  ~filedevfixture() { FILE_deinit(); }
};

// Waits for an operation and retires it; its result.
int32_t finish(uint32_t handle) {
  EXPECT_NE(handle, 0u);
  EXPECT_GE(FILE_waitop(handle), -2);
  return FILE_completeop(handle);
}

int32_t openfile(const char *path, uint32_t mode) { return finish(FILE_open(path, mode, 10, 0)); }

// Callbacks note the user values in the order they are called.
std::mutex notelock;
std::vector<uint32_t> order;
std::vector<int32_t> statuses;
std::vector<uint32_t> threads;
void note(uint32_t, int32_t status, uint32_t user) {
  std::lock_guard<std::mutex> g(notelock);
  order.push_back(user);
  statuses.push_back(status);
  threads.push_back(plat::currentthreadid());
}
void clearnotes() {
  std::lock_guard<std::mutex> g(notelock);
  order.clear();
  statuses.clear();
  threads.clear();
}
// The notes once at least n callbacks have been made: a device thread calls
// back just after it has moved the operation to the completed ones.
std::vector<uint32_t> noted(size_t n = 0) {
  for (int i = 0; i < 5000; i++) {
    {
      std::lock_guard<std::mutex> g(notelock);
      if (order.size() >= n) return order;
    }
    sleepms(1);
  }
  std::lock_guard<std::mutex> g(notelock);
  return order;
}
std::vector<int32_t> notedstatuses() {
  std::lock_guard<std::mutex> g(notelock);
  return statuses;
}
std::vector<uint32_t> notedthreads() {
  std::lock_guard<std::mutex> g(notelock);
  return threads;
}

// Runs f while the device of drive C: takes only operations of priority 0.
template <typename F>
void heldstill(F f) {
  static F *held;
  held = &f;
  FILE_atomic(
      [](int32_t, uint32_t) -> int32_t {
        (*held)();
        return 0;
      },
      cdevice, 0, 0);
}

uint8_t sink[64];

}  // namespace

TEST(FileDevices, ThePoolFillsWholePagesAndASecondInitDoesNothing) {
  tempdrive c;
  initmem(1 << 20);
  ASSERT_EQ(FILE_init(0, 0), 1);
  uint32_t page = getsyspagesize();
  ASSERT_GT(page, 0u);
  auto expected = [&](uint32_t ops) {
    uint32_t bytes = (ops * sizeof(fileop) + page - 1) / page * page;
    return static_cast<int32_t>(bytes / sizeof(fileop));
  };
  EXPECT_EQ(fileoppoolsize, expected(64));  // 0 asks for 64
  EXPECT_EQ(sysfilecount, 64);
  EXPECT_EQ(FILE_init(3, 500), 1);  // already set up
  EXPECT_EQ(fileoppoolsize, expected(64));
  FILE_deinit();
  ASSERT_EQ(FILE_init(10, 200), 1);
  EXPECT_EQ(fileoppoolsize, expected(200));
  EXPECT_EQ(sysfilecount, 10);
  FILE_deinit();
}

TEST(FileDevices, EveryKindOfOperationGivesItsResult) {
  filedevfixture f;
  writebytes(f.c.host("data.bin"), patternbytes(1000));
  EXPECT_EQ(finish(FILE_exists("DATA.BIN", 5, 0)), 1);
  EXPECT_EQ(finish(FILE_exists("nothing.bin", 5, 0)), 0);

  int32_t file = openfile("data.bin", FILE_READONLY);
  ASSERT_LT(file, 0);
  EXPECT_EQ(finish(FILE_size(file, 5, 0)), 1000);
  uint8_t buffer[300];
  uint32_t read = FILE_read(file, 100, buffer, 300, 5, 77);
  EXPECT_EQ(FILE_opdevice(read), cdevice);
  EXPECT_EQ(FILE_opuser(read), 77u);
  EXPECT_EQ(FILE_waitop(read), 1);
  EXPECT_EQ(FILE_completeop(read), 300);
  std::vector<uint8_t> pattern = patternbytes(400);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 300), std::vector<uint8_t>(pattern.begin() + 100, pattern.end()));
  EXPECT_EQ(finish(FILE_read(file, 900, buffer, 300, 5, 0)), 100);  // what is left
  EXPECT_EQ(finish(FILE_close(file, 5, 0)), 1);

  // A new file, written past its end (the gap is zeros), then cut and grown.
  file = openfile("new.bin", FILE_CREATE | FILE_TRUNCATE);
  ASSERT_LT(file, 0);
  EXPECT_EQ(finish(FILE_write(file, 0, "abcd", 4, 5, 0)), 4);
  EXPECT_EQ(finish(FILE_write(file, 8, "xy", 2, 5, 0)), 2);
  EXPECT_EQ(finish(FILE_setsize(file, 6, 5, 0)), 1);
  EXPECT_EQ(finish(FILE_size(file, 5, 0)), 6);
  EXPECT_EQ(finish(FILE_setsize(file, 12, 5, 0)), 1);
  EXPECT_EQ(finish(FILE_close(file, 5, 0)), 1);
  EXPECT_EQ(readbytes(f.c.host("new.bin")), (std::vector<uint8_t>{'a', 'b', 'c', 'd', 0, 0, 0, 0, 0, 0, 0, 0}));

  EXPECT_EQ(openfile("new.bin", FILE_CREATE), 0);  // exists: a new file cannot be made
  EXPECT_EQ(finish(FILE_delete("new.bin", 5, 0)), 1);
  EXPECT_FALSE(hostexists(f.c.host("new.bin")));
  EXPECT_EQ(finish(FILE_delete("new.bin", 5, 0)), 0);
  EXPECT_EQ(finish(FILE_marker(cdevice, 5, 0)), 0);
  EXPECT_EQ(FILE_marker(40, 5, 0), 0u);  // no such device: nothing queued
}

TEST(FileDevices, FailuresCarryTheSystemError) {
  filedevfixture f;
  uint32_t open = FILE_open("missing.bin", FILE_READONLY, 5, 0);
  EXPECT_EQ(FILE_waitop(open), -2);
  EXPECT_EQ(FILE_operror(open), plat::errfilenotfound);
  EXPECT_EQ(FILE_completeop(open), 0);
  EXPECT_EQ(FILE_opstatus(open), -3);  // retired
  EXPECT_EQ(FILE_operror(open), 0u);
  uint32_t size = FILE_size(-40, 5, 0);  // no such file handle
  EXPECT_EQ(FILE_waitop(size), -2);
  EXPECT_EQ(FILE_completeop(size), 0);
  EXPECT_EQ(FILE_waitop(0), -3);
  EXPECT_EQ(FILE_opstatus(12345 << 5 | cdevice), -3);
}

TEST(FileDevices, UrgentOperationsOvertakeAndEqualOnesKeepTheirOrder) {
  filedevfixture f;
  clearnotes();
  std::vector<uint32_t> handles;
  heldstill([&] {
    auto queueread = [&](int32_t priority, uint32_t user) {
      uint32_t h = FILE_marker(cdevice, priority, user);
      FILE_callbackop(h, note);
      handles.push_back(h);
    };
    queueread(10, 1);
    queueread(5, 2);
    queueread(7, 3);
    queueread(7, 4);
    queueread(7, 5);
    queueread(255, 6);
  });
  for (uint32_t h : handles) finish(h);
  EXPECT_EQ(noted(6), (std::vector<uint32_t>{2, 3, 4, 5, 1, 6}));
}

TEST(FileDevices, AtomicShutsOutLessUrgentWorkAndNestsOnlyAtLeastAsUrgent) {
  filedevfixture f;
  static uint32_t urgent, lazy;
  static int32_t lazyduring, urgentduring;
  int32_t result = FILE_atomic(
      [](int32_t priority, uint32_t user) -> int32_t {
        EXPECT_EQ(priority, 3);
        lazy = FILE_marker(cdevice, 4, 0);
        urgent = FILE_marker(cdevice, 2, 0);
        urgentduring = FILE_waitop(urgent);
        sleepms(5);
        lazyduring = FILE_opstatus(lazy);
        return static_cast<int32_t>(user) + 1;
      },
      cdevice, 3, 41);
  EXPECT_EQ(result, 42);
  EXPECT_EQ(urgentduring, 1);
  EXPECT_EQ(lazyduring, 0);  // waited while the function ran
  EXPECT_EQ(FILE_waitop(lazy), 1);
  FILE_completeop(urgent);
  FILE_completeop(lazy);

  static std::vector<int32_t> inner;
  inner.clear();
  recordaborts();
  FILE_atomic(
      [](int32_t, uint32_t) -> int32_t {
        for (int32_t p : {7, 3, 2})
          inner.push_back(
              FILE_atomic([](int32_t priority, uint32_t) -> int32_t { return 100 + priority; }, cdevice, p, 0));
        return 0;
      },
      cdevice, 3, 0);
  EXPECT_EQ(inner, (std::vector<int32_t>{0, 103, 102}));
  ASSERT_EQ(recordedaborts().size(), 1u);
  EXPECT_EQ(recordedaborts()[0], "FILE_atomic - CALLED AT PRIORITY (7) LOWER THAN CURRENT DEVICE PRIORITY (3).\n");
  // The device priority is back: a lazy operation runs again.
  EXPECT_EQ(finish(FILE_marker(cdevice, 255, 0)), 0);
}

TEST(FileDevices, CancelAndReprioritiseWorkOnPendingOperations) {
  filedevfixture f;
  clearnotes();
  writebytes(f.c.host("data.bin"), patternbytes(100));
  int32_t file = openfile("data.bin", FILE_READONLY);
  uint32_t a, b, c, cancelled, close;
  heldstill([&] {
    a = FILE_marker(cdevice, 10, 1);
    b = FILE_marker(cdevice, 10, 2);
    c = FILE_marker(cdevice, 10, 3);
    for (uint32_t h : {a, b, c}) FILE_callbackop(h, note);
    EXPECT_EQ(FILE_setoppriority(c, 1), c);  // ahead of the others, keeping its number
    cancelled = FILE_read(file, 0, sink, 50, 5, 9);
    FILE_callbackop(cancelled, note);
    FILE_cancelop(cancelled);  // moved to the completed ones at once, its callback told -1
    EXPECT_EQ(FILE_opstatus(cancelled), -1);
    EXPECT_EQ(noted(), (std::vector<uint32_t>{9}));
    close = FILE_close(file, 20, 0);
    FILE_cancelop(close);  // a close is not cancelled
    EXPECT_EQ(FILE_opstatus(close), 0);
  });
  EXPECT_EQ(FILE_completeop(cancelled), 0);  // no bytes moved
  for (uint32_t h : {a, b, c}) finish(h);
  EXPECT_EQ(noted(4), (std::vector<uint32_t>{9, 3, 1, 2}));
  EXPECT_EQ(notedstatuses(), (std::vector<int32_t>{-1, 1, 1, 1}));
  EXPECT_EQ(FILE_setoppriority(a, 3), 0u);  // no longer pending
  EXPECT_EQ(finish(close), 1);
}

TEST(FileDevices, CallbacksAndWaitsDeliverResults) {
  filedevfixture f;
  clearnotes();
  uint32_t early = FILE_marker(cdevice, 5, 11);
  FILE_waitop(early);
  FILE_callbackop(early, note);  // completed: called at once, on this thread
  EXPECT_EQ(noted(), (std::vector<uint32_t>{11}));
  EXPECT_EQ(notedthreads()[0], plat::currentthreadid());
  FILE_completeop(early);

  uint32_t late = 0;
  heldstill([&] {
    late = FILE_marker(cdevice, 5, 12);
    FILE_callbackop(late, note);  // called by the device thread when it completes
  });
  // Waiting from another thread uses the device's done event.
  std::atomic<int32_t> waited{99};
  std::thread waiter([&] { waited = FILE_waitop(late); });
  waiter.join();
  EXPECT_EQ(waited.load(), 1);
  EXPECT_EQ(noted(2), (std::vector<uint32_t>{11, 12}));
  EXPECT_NE(notedthreads()[1], plat::currentthreadid());
  FILE_completeop(late);
}

TEST(FileDevices, FilesOnTwoDrivesRunOnTwoDeviceThreads) {
  filedevfixture f;
  tempdrive d('D');
  plat::changedir("C:\\");
  writebytes(f.c.host("c.bin"), patternbytes(10));
  writebytes(d.host("d.bin"), patternbytes(10));
  clearnotes();
  // Both devices held still while the operations are queued and their
  // callbacks set, so that each device thread calls its own back.
  static uint32_t onc, ond;
  FILE_atomic(
      [](int32_t, uint32_t) -> int32_t {
        return FILE_atomic(
            [](int32_t, uint32_t) -> int32_t {
              onc = FILE_exists("C:\\C.BIN", 5, 1);
              ond = FILE_exists("D:\\D.BIN", 5, 2);
              FILE_callbackop(onc, note);
              FILE_callbackop(ond, note);
              return 0;
            },
            4, 0, 0);
      },
      cdevice, 0, 0);
  EXPECT_EQ(FILE_opdevice(onc), 3);
  EXPECT_EQ(FILE_opdevice(ond), 4);
  EXPECT_EQ(finish(onc), 1);
  EXPECT_EQ(finish(ond), 1);
  EXPECT_EQ(noted(2).size(), 2u);
  std::vector<uint32_t> ids = notedthreads();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[0], plat::currentthreadid());
  EXPECT_NE(ids[1], plat::currentthreadid());
  EXPECT_EQ(FILE_deviceof("A.VIV|ENTRY"), 0);
  EXPECT_EQ(FILE_deviceof("D:\\D.BIN"), 4);
}

TEST(FileDevices, RegisteredArchivesOpenTheirEntriesAsMemoryFiles) {
  filedevfixture f;
  std::vector<uint8_t> team = patternbytes(700, 5), logo = patternbytes(90, 6);
  writebytes(f.c.host("data/game.viv"), buildviv({{"TEAM.DAT", team}, {"LOGO.FSH", logo}}));
  writebytes(f.c.host("other.viv"), buildviv({{"ONLY.DAT", logo}, {"HUGE.DAT", logo, -1, 100000}}));
  int32_t before = blocksinuse();
  int32_t game = finish(FILE_addbig("DATA\\GAME.VIV", 0, 5, 0));
  int32_t other = finish(FILE_addbig("other.viv", 0, 5, 0));
  EXPECT_EQ(game, -1);
  EXPECT_EQ(other, -2);
  EXPECT_EQ(blocksinuse(), before + 2);  // the two records
  EXPECT_EQ(finish(FILE_addbig("none.viv", 0, 5, 0)), 0);
  EXPECT_EQ(blocksinuse(), before + 2);

  // The archive part is matched as a resolved path: case does not matter.
  int32_t file = openfile("data\\game.viv|team.dat", FILE_READONLY);
  ASSERT_LT(file, 0);
  EXPECT_EQ(FILE_handledevice(file), cdevice);
  EXPECT_NE(FILE_handleview(file), nullptr);
  EXPECT_EQ(finish(FILE_size(file, 5, 0)), 700);
  uint8_t buffer[700];
  EXPECT_EQ(finish(FILE_read(file, 0, buffer, 700, 5, 0)), 700);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 700), team);
  EXPECT_EQ(finish(FILE_close(file, 5, 0)), 1);

  // Without an archive part every registered archive is searched in order.
  file = openfile("ONLY.DAT", FILE_READONLY);
  EXPECT_LT(file, 0);
  finish(FILE_close(file, 5, 0));
  EXPECT_EQ(finish(FILE_exists("LOGO.FSH", 5, 0)), 1);
  EXPECT_EQ(openfile("ONLY.DAT", 0), 0);  // entries are for reading only
  // A named archive that lacks the entry ends the search; an entry past the
  // end of the mapped archive is missing.
  EXPECT_EQ(openfile("DATA\\GAME.VIV|ONLY.DAT", FILE_READONLY), 0);
  EXPECT_EQ(openfile("other.viv|HUGE.DAT", FILE_READONLY), 0);

  EXPECT_EQ(finish(FILE_removebig(game, 5, 0)), 1);
  EXPECT_EQ(FILE_removebig(game, 5, 0), 0u);  // no archive of that id now
  EXPECT_EQ(openfile("LOGO.FSH", FILE_READONLY), 0);
  EXPECT_EQ(blocksinuse(), before + 1);
  FILE_deinit();  // frees the archive still registered
  EXPECT_EQ(blocksinuse(), before);
}

TEST(FileDevices, MisusesAreFatal) {
  tempdrive c;
  initmem(1 << 20);
  struct usecase {
    const char *message;
    void (*call)();
  };
  fatalerror e = expectfatal([] { FILE_allocateop(FOP_MARKER, 0, 0, 0); });
  EXPECT_EQ(e.message, "FILE_allocateop - FILE SYSTEM NOT INITIALIZED, CALL FILE_init().\n");
  EXPECT_EQ(e.file, "win\\nfile");
  e = expectfatal([] { FILE_atomic(nullptr, 0, 0, 0); });
  EXPECT_EQ(e.message, "FILE_atomic - FILE SYSTEM NOT INITIALIZED, CALL FILE_init().\n");
  ASSERT_EQ(FILE_init(0, 1), 1);
  reporterrors = 0;  // these do not depend on it
  const usecase cases[] = {
      {"FILE_allocateop - INVALID PRIORITY (256), MUST BE [0..255].\n", [] { FILE_marker(0, 256, 0); }},
      {"FILE_allocateop - INVALID PRIORITY (-1), MUST BE [0..255].\n", [] { FILE_marker(0, -1, 0); }},
      {"FILE_allocateop - INVALID DEVICE (32), MUST BE [0..31].\n", [] { FILE_allocateop(FOP_MARKER, 0, 0, 32); }},
      {"FILE_atomic - CALLED WITH ILLEGAL FILE DEVICE (32).\n", [] { FILE_atomic(nullptr, 32, 0, 0); }},
      {"FILE_completeop - OPERATION NOT FOUND IN COMPLETED LIST.\n", [] { FILE_completeop(99 << 5); }},
      {"FILE_callbackop - UNKNOWN FILEOP.\n", [] { FILE_callbackop(99 << 5, note); }},
  };
  for (const usecase &u : cases) EXPECT_EQ(expectfatal(u.call).message, u.message);
  // The pool runs dry when operations are not retired.
  std::vector<uint32_t> held;
  for (int32_t i = 0; i < fileoppoolsize; i++) held.push_back(FILE_marker(0, 5, 0));
  EXPECT_EQ(expectfatal([] { FILE_marker(0, 5, 0); }).message, "FILE_allocateop - NO FREE OPS LEFT TO ALLOCATE.\n");
  reporterrors = 1;
  for (uint32_t h : held) finish(h);
  EXPECT_NE(FILE_marker(0, 5, 0), 0u);
  FILE_deinit();
}
