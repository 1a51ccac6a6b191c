// The asynchronous reader: the request pool, posting order and ids, callbacks
// through the system task, collection, cancelling, the current file and its
// segments, failures, and the removal of the reader with work outstanding.
// The reader is held at a request's stream top-up by a gate, so that a test
// can see requests pending or in progress.
#include "async.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "abortcatch.h"
#include "filefixture.h"
#include "iocoord.h"
#include "mem.h"
#include "plat/faults.h"
#include "setbig.h"
#include "systask.h"
#include "timer.h"
#include "vivwriter.h"

namespace {

template <typename F>
bool waitfor(F done) {
  for (int i = 0; i < 10000 && !done(); i++) sleepms(1);
  return done();
}

// No request pending or in progress.
bool idle() {
  asynccontrol *c = getasyncreader();
  return qlength(&c->pending) == 0 && c->inprogress.load() == nullptr;
}

std::vector<uint8_t> bytesat(const void *p, size_t n) {
  const uint8_t *b = static_cast<const uint8_t *>(p);
  return std::vector<uint8_t>(b, b + n);
}

// Runs the system tasks as one task pass of 4 ticks would.
void taskpass() {
  taskticks.fetch_add(4);
  systemtask(0);
}

// The gate: while closed, the reader waits at the stream top-up of the request
// it serves (the top-up runs while a stream plays and the timer runs).
std::atomic<bool> gateopen{true};
std::atomic<int> gatewaits{0};
int32_t gatetopup(int32_t) {
  gatewaits++;
  while (!gateopen.load()) sleepms(1);
  signaltopup();
  return 0;
}
void closegate() {
  gateopen = false;
  gatewaits = 0;
  timerfrequency.store(120);
  settopupcallback(gatetopup);
}
void opengate() { gateopen = true; }

std::vector<int32_t> calledback;
std::vector<int> calledonmain;
std::vector<void *> collected;
void recordcallback(int32_t id) {
  calledback.push_back(id);
  calledonmain.push_back(ismainthread(nullptr));
  collected.push_back(getasyncreadadr(id));
  collected.push_back(getasyncreadadr(id));  // a second collection finds nothing
}

struct asyncfixture {
  tempdrive c;
  int32_t baseline = 0;
  asyncfixture() {
    initmem(1 << 20);
    writebytes(c.host("one.dat"), patternbytes(5000, 1));
    writebytes(c.host("two.dat"), patternbytes(7000, 2));
    writebytes(c.host("three.dat"), patternbytes(300, 3));
    baseline = blocksinuse();
    calledback.clear();
    calledonmain.clear();
    collected.clear();
    EXPECT_NE(initasync(4, 0, 0), nullptr);
  }
  ~asyncfixture() {
    opengate();
    delasync();
    settopupcallback(nullptr);
    timerfrequency.store(0);
  }
};

}  // namespace

TEST(AsyncReader, EightRequestsForFourAndLoadsInPostingOrder) {
  asyncfixture f;
  EXPECT_EQ(getasyncreader()->count, 8);
  closegate();
  std::vector<int32_t> ids;
  for (int i = 0; i < 8; i++) ids.push_back(asyncloadfile(i % 2 ? "two.dat" : "one.dat", 0));
  EXPECT_EQ(asyncloadfile("three.dat", 0), 0);  // a ninth before any is collected
  for (int i = 1; i < 8; i++) EXPECT_EQ(ids[i], ids[i - 1] + 1);
  opengate();
  ASSERT_TRUE(waitfor(idle));
  EXPECT_EQ(asyncloadfile("three.dat", 0), 0);  // finished but not collected: still taken
  for (int i = 0; i < 8; i++) {
    void *block = getasyncreadadr(ids[i]);
    ASSERT_NE(block, nullptr) << i;
    EXPECT_EQ(getmemsize(block), i % 2 ? 7000 : 5000);
    EXPECT_EQ(bytesat(block, 16), bytesat(patternbytes(16, i % 2 ? 2 : 1).data(), 16));
    EXPECT_STREQ(getmemname(block), i % 2 ? "two.dat" : "one.dat");
    EXPECT_EQ(getasyncreadadr(ids[i]), nullptr);  // collected once
    purgememadr(block);
  }
  EXPECT_NE(asyncloadfile("three.dat", 0), 0);
}

TEST(AsyncReader, CallbacksRunOnTheMainThreadInOneTaskPassInPostingOrder) {
  asyncfixture f;
  int32_t a = asyncloadfilecallback("one.dat", 0, recordcallback);
  int32_t b = asyncloadfilecallback("two.dat", 0, recordcallback);
  EXPECT_EQ(b, a + 1);
  ASSERT_TRUE(waitfor(idle));
  EXPECT_TRUE(calledback.empty());         // nothing before the task runs
  EXPECT_EQ(getasyncreadadr(a), nullptr);  // not collectable before its callback ran
  taskpass();
  ASSERT_EQ(calledback, (std::vector<int32_t>{a, b}));
  EXPECT_EQ(calledonmain, (std::vector<int>{1, 1}));
  ASSERT_EQ(collected.size(), 4u);
  EXPECT_NE(collected[0], nullptr);
  EXPECT_EQ(collected[1], nullptr);
  EXPECT_EQ(getmemsize(collected[2]), 7000);
  EXPECT_EQ(collected[3], nullptr);
  purgememadr(collected[0]);
  purgememadr(collected[2]);
  EXPECT_EQ(blocksinuse(), f.baseline + 1);  // the control block
}

TEST(AsyncReader, StatusLeavesALoadedBlockCollectable) {
  asyncfixture f;
  uint8_t buffer[300];
  reporterrors = 0;  // the reader would report the missing file
  int32_t block = asyncloadfile("one.dat", 0);
  int32_t at = asyncloadfileat("three.dat", buffer);
  int32_t missing = asyncloadfile("nothere.dat", 0);
  ASSERT_TRUE(waitfor(idle));
  reporterrors = 1;
  EXPECT_EQ(getasyncreadstatus(block), 1);
  EXPECT_EQ(getasyncreadstatus(block), 1);  // still there
  void *p = getasyncreadadr(block);
  ASSERT_NE(p, nullptr);
  purgememadr(p);
  EXPECT_EQ(getasyncreadstatus(at), 1);
  EXPECT_EQ(getasyncreadstatus(at), 0);  // nothing to keep: consumed
  EXPECT_EQ(bytesat(buffer, 300), patternbytes(300, 3));
  EXPECT_EQ(getasyncreadstatus(missing), -1);
  EXPECT_EQ(getasyncreadadr(missing), nullptr);
  EXPECT_EQ(getasyncreadstatus(12345), 0);  // never posted
  EXPECT_EQ(blocksinuse(), f.baseline + 1);
}

TEST(AsyncReader, PendingRequestsAnswerZeroAndCancellingOneFreesItsPath) {
  asyncfixture f;
  closegate();
  int32_t first = asyncloadfile("one.dat", 0);
  ASSERT_TRUE(waitfor([] { return gatewaits.load() > 0; }));  // the first is in progress
  int32_t second = asyncloadfile("two.dat", 0);
  int32_t third = asyncloadfile("three.dat", 0);
  int32_t withpaths = blocksinuse();
  EXPECT_EQ(getasyncreadstatus(second), 0);
  EXPECT_EQ(getasyncreadadr(second), nullptr);
  cancelasyncload(second);
  EXPECT_EQ(blocksinuse(), withpaths - 1);  // its "asyncfile" copy
  opengate();
  ASSERT_TRUE(waitfor(idle));
  EXPECT_EQ(qlength(&getasyncreader()->done), 2u);  // the cancelled load never ran
  EXPECT_EQ(getasyncreadstatus(second), 0);
  void *a = getasyncreadadr(first);
  void *c = getasyncreadadr(third);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(c, nullptr);
  purgememadr(a);
  purgememadr(c);
  EXPECT_EQ(blocksinuse(), f.baseline + 1);
}

TEST(AsyncReader, CancellingAFinishedLoadLeavesTheRunningOneAlone) {
  asyncfixture f;
  int32_t finished = asyncloadfile("three.dat", 0);
  ASSERT_TRUE(waitfor(idle));
  closegate();
  int32_t running = asyncloadfile("one.dat", 0);
  ASSERT_TRUE(waitfor([] { return gatewaits.load() > 0; }));
  cancelasyncload(finished);  // in the done queue: only it goes, its block freed
  EXPECT_EQ(getasyncreadadr(finished), nullptr);
  opengate();
  ASSERT_TRUE(waitfor(idle));
  void *p = getasyncreadadr(running);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(getmemsize(p), 5000);
  purgememadr(p);
  EXPECT_EQ(blocksinuse(), f.baseline + 1);
}

TEST(AsyncReader, CancellingTheRunningLoadFailsItAndFreesItsBlock) {
  asyncfixture f;
  closegate();
  int32_t running = asyncloadfilecallback("one.dat", 0, recordcallback);
  ASSERT_TRUE(waitfor([] { return gatewaits.load() > 0; }));
  std::thread opener([] {
    sleepms(20);
    opengate();
  });
  cancelasyncload(running);  // waits until the reader has moved on
  opener.join();
  EXPECT_EQ(getasyncreader()->inprogress.load(), nullptr);
  taskpass();
  EXPECT_TRUE(calledback.empty());  // a cancelled load calls nobody back
  EXPECT_EQ(getasyncreadstatus(running), 0);
  EXPECT_EQ(blocksinuse(), f.baseline + 1);
}

TEST(AsyncReader, SegmentsReadTheFileThatIsCurrentWhenTheyAreServed) {
  asyncfixture f;
  std::vector<uint8_t> first = patternbytes(600, 10), second = patternbytes(900, 20);
  writebytes(f.c.host("game.viv"), buildviv({{"FIRST.DAT", first}, {"SECOND.DAT", second}}));
  setbig("game");
  int32_t base = blocksinuse();
  uint8_t a[100], b[100], c[50];
  closegate();  // all posted before any is served
  setasyncfile("FIRST.DAT");
  int32_t one = asyncloadsegment(0, a, 100);
  setasyncfile("second.dat");
  int32_t two = asyncloadsegment(0, b, 100);
  int32_t three = asyncloadsegment(850, c, 50);
  int32_t past = asyncloadsegment(851, c, 50);  // beyond the entry's end
  opengate();
  ASSERT_TRUE(waitfor(idle));
  EXPECT_EQ(getasyncreadstatus(one), 1);
  EXPECT_EQ(getasyncreadstatus(two), 1);
  EXPECT_EQ(getasyncreadstatus(three), 1);
  EXPECT_EQ(getasyncreadstatus(past), -1);
  EXPECT_EQ(bytesat(a, 100), bytesat(first.data(), 100));
  EXPECT_EQ(bytesat(b, 100), bytesat(second.data(), 100));
  EXPECT_EQ(bytesat(c, 50), bytesat(second.data() + 850, 50));
  setasyncfile(nullptr);  // no current file: a segment fails
  int32_t none = asyncloadstart(a, 10);
  ASSERT_TRUE(waitfor(idle));
  EXPECT_EQ(getasyncreadstatus(none), -1);
  EXPECT_EQ(blocksinuse(), base);
}

TEST(AsyncReader, ShortAndEmptyReadsFail) {
  asyncfixture f;
  writetext(f.c.host("empty.dat"), "");
  int32_t empty = asyncloadfile("empty.dat", 0);
  ASSERT_TRUE(waitfor(idle));
  plat::faults().fileshortread = true;
  int32_t shortone = asyncloadfile("one.dat", 0);
  ASSERT_TRUE(waitfor(idle));
  plat::faults().fileshortread = false;
  EXPECT_EQ(getasyncreadstatus(empty), -1);
  EXPECT_EQ(getasyncreadstatus(shortone), -1);
  EXPECT_EQ(blocksinuse(), f.baseline + 1);  // neither keeps a block
}

TEST(AsyncReader, RemovalWithWorkOutstandingFreesEverything) {
  asyncfixture f;
  int32_t done = asyncloadfile("one.dat", 0);
  int32_t withcallback = asyncloadfilecallback("two.dat", 0, recordcallback);
  ASSERT_TRUE(waitfor(idle));
  closegate();
  asyncloadfile("three.dat", 0);
  ASSERT_TRUE(waitfor([] { return gatewaits.load() > 0; }));
  asyncloadfile("one.dat", 0);  // pending, with its path copy
  std::thread opener([] {
    sleepms(20);
    opengate();
  });
  delasync();
  opener.join();
  EXPECT_EQ(getasyncreader(), nullptr);
  EXPECT_EQ(blocksinuse(), f.baseline);
  EXPECT_EQ(systasks[0].routine.load(), nullptr);
  // A new reader goes on numbering.
  ASSERT_NE(initasync(1, 0, 0), nullptr);
  EXPECT_GT(asyncloadfile("one.dat", 0), withcallback);
  EXPECT_GT(withcallback, done);
}

TEST(AsyncReader, UseBeforeSetUpAndTheUnbuiltChunkReadAreFatal) {
  tempdrive c;
  initmem(1 << 20);
  struct usecase {
    const char *message;
    void (*call)();
  };
  const usecase cases[] = {
      {"asyncloadfile - MUST CALL initasync FIRST\n", [] { asyncloadfile("a", 0); }},
      {"asyncloadfile - MUST CALL initasync FIRST\n", [] { asyncloadfileat("a", nullptr); }},
      {"setasyncfile - MUST CALL initasync FIRST\n", [] { setasyncfile("a"); }},
      {"asyncloadsegment - MUST CALL initasync FIRST\n", [] { asyncloadsegment(0, nullptr, 1); }},
      {"asyncloadsegment - MUST CALL initasync FIRST\n", [] { asyncloadstart(nullptr, 1); }},
      {"cancelasyncload - MUST CALL initasync FIRST\n", [] { cancelasyncload(1); }},
      {"getasyncreadblock - MUST CALL initasync FIRST\n", [] { getasyncreadadr(1); }},
      {"getasyncreadstatus - MUST CALL initasync FIRST\n", [] { getasyncreadstatus(1); }},
      {"asyncloadchunk - NOT YET IMPLEMENTED.\n", [] { asyncloadchunk(0, nullptr, 1); }},
  };
  reporterrors = 0;  // these do not depend on it
  for (const usecase &u : cases) {
    fatalerror e = expectfatal(u.call);
    EXPECT_EQ(e.message, u.message);
    EXPECT_EQ(e.file, "cmn\\async");
  }
  reporterrors = 1;
  delasync();  // nothing set up: nothing happens
}

TEST(AsyncReader, AThreadThatCannotStartIsFatalAndLeavesNothing) {
  tempdrive c;
  initmem(1 << 20);
  int32_t before = blocksinuse();
  recordaborts();  // the hook lets the report return
  plat::faults().threadcreate = true;
  EXPECT_EQ(initasync(4, 0, 0), nullptr);
  plat::faults().threadcreate = false;
  ASSERT_EQ(recordedaborts().size(), 1u);
  EXPECT_EQ(recordedaborts()[0], "initasync - FAILED TO START ASYNC I/O THREAD.\n");
  EXPECT_EQ(getasyncreader(), nullptr);
  EXPECT_EQ(blocksinuse(), before);
  for (const systask &t : systasks) EXPECT_EQ(t.routine.load(), nullptr);
}
