// The audio library's frame: binding the driver, SNDcaps and mode
// verification, start and shutdown on the window thread, the server and its
// clients, focus changes, and the audio lock.
#include <algorithm>

#include "sndfixture.h"
#include "threads.h"

namespace {

// Two formats, 0x4 and 0x8, and two rates, 0x200 for 11,025 Hz and 0x800 for 22,050 Hz.
constexpr int32_t capsofissue = 0x4 | 0x8 | 0x200 | 0x800;

// The whole line must match, arguments included, so "start 0x808" does not match a start in
// another mode.
bool logged(const std::string &line) {
  std::vector<std::string> calls = plat::sounddrivercalls();
  return std::find(calls.begin(), calls.end(), line) != calls.end();
}

std::vector<int> hookorder;
// This hook passes its argument on to SNDbankremove, so the banks are still removed while the test
// watches. It records 100 only when called with -1 and -100 for anything else.
int32_t hook0(int32_t a) {
  hookorder.push_back(a == -1 ? 100 : -100);
  return SNDbankremove(a);
}
// The comma operator records the call and then yields 0 as the hook's result.
int32_t hook1(int32_t) { return hookorder.push_back(1), 0; }
int32_t hook2(int32_t) { return hookorder.push_back(2), 0; }
int32_t hook3(int32_t) { return hookorder.push_back(3), 0; }
int32_t hook4(int32_t) { return hookorder.push_back(4), 0; }
int32_t hook5(int32_t) { return hookorder.push_back(5), 0; }

std::vector<int> clientcalls;
void clienta() { clientcalls.push_back(1); }
void clientb() { clientcalls.push_back(2); }
void clientc() { clientcalls.push_back(3); }

}  // namespace

using SndFrame = SndTest;

TEST_F(SndFrame, CapsAddsBit16AndModesVerifyInTheirOrder) {
  plat::sounddriver().caps.store(capsofissue);
  EXPECT_EQ(SNDcaps(-1), capsofissue | 0x10000);
  // A request of -1 picks the higher of the offered flags in each group, the format 0x8 and the
  // rate 0x800.
  EXPECT_EQ(iSNDverifymode(-1), 0x8 | 0x800);
  EXPECT_EQ(iSNDverifymode(0x4 | 0x200 | 0x20000), 0x4 | 0x200);  // bit 17 only when offered
  plat::sounddriver().caps.store(capsofissue | 0x20000);
  EXPECT_EQ(iSNDverifymode(0x4 | 0x200 | 0x20000), 0x4 | 0x200 | 0x20000);
  EXPECT_EQ(iSNDverifymode(-1), 0x8 | 0x800);  // never with -1
  EXPECT_TRUE(messages().empty());

  struct row {
    int32_t request;
    int32_t result;
    const char *message;
  };
  // 0x202 has an offered rate but no offered format, and 0x8 a format without a rate; both come
  // back as 0. With everything set, the choice is the same as for -1.
  const row rows[] = {
      {0x202, 0, "SNDinit - NO FORMAT FLAG WAS SET, OR FORMAT IS NOT SUPPORTED BY HARDWARE.\n"},
      {0x8, 0, "SNDinit - NO RATE FLAG WAS SET, OR RATE IS NOT SUPPORTED BY HARDWARE.\n"},
      {0x4 | 0x8 | 0x200 | 0x800, 0x8 | 0x800, ""},
      {0x4 | 0x200, 0x4 | 0x200, ""},
  };
  for (const row &r : rows) {
    clearreports();
    EXPECT_EQ(iSNDverifymode(r.request), r.result) << r.request;
    if (r.message[0] != 0)
      EXPECT_EQ(messages(), std::vector<std::string>{r.message});
    else
      EXPECT_TRUE(messages().empty());
  }
  // Without a forced answer the headless driver offers every format and rate.
  plat::sounddriver().caps.store(-1);
  EXPECT_EQ(SNDcaps(-1), 0x3E0F | 0x10000);
}

TEST_F(SndFrame, BindingFailuresAreReportedAndLeaveNothingLoaded) {
  struct row {
    const char *missing;  // entry hidden, or null
    bool nolibrary;
    // The high half is the major version and the low half the minor, so 0x100002 is 16.2 and
    // 0x100001 is 16.1.
    int32_t version;
    int32_t result;
    const char *message;
  };
  const row rows[] = {
      {nullptr, true, 0x100002, -1,
       "iSNDloaddll - COULDN'T LOAD/FIND VKRSND.DLL. THIS SHOULD BE IN THE SAME DIRECTORY AS THE GAME.\n"},
      {"iSNDdllversion", false, 0x100002, -1, "iSNDloaddll - COULDN'T FIND iSNDdllversion.\n"},
      {nullptr, false, 0x100001, -11, "iSNDloaddll - VKRSND.DLL VERSION MISMATCH. REQUIRED 16.2, FOUND 16.1.\n"},
      {"iSNDdirectsetfunctions", false, 0x100002, -1, "iSNDloaddll - COULDN'T FIND setfunctions.\n"},
      {"iSNDdirectrate", false, 0x100002, -1, "iSNDloaddll - COULDN'T FIND NEEDED FUNCTION.\n"},
      {"iSNDdirectcaps", false, 0x100002, -1, "iSNDloaddll - COULDN'T FIND NEEDED FUNCTION.\n"},
  };
  for (const row &r : rows) {
    clearreports();
    // The faults are cleared first so that each row fails for its own reason alone.
    plat::resetdlfaults();
    plat::setmissingentry(r.missing);
    plat::dlfaults().missinglibrary.store(r.nolibrary);
    plat::sounddriver().version.store(r.version);
    // SNDcaps binds the driver by itself, so the failures can be provoked without a start.
    EXPECT_EQ(SNDcaps(-1), r.result) << r.message;
    EXPECT_EQ(messages(), std::vector<std::string>{r.message});
    // After a failure the driver pointer is null and the module closed again, which leaves the
    // next call free to try from the beginning.
    EXPECT_EQ(sndplat.driver.load(), nullptr);
    EXPECT_EQ(plat::openmodules(), 0);
  }
  // A missing entry is reported only after all fourteen were looked up.
  plat::resetdlfaults();
  plat::setmissingentry("iSNDdirectcaps");
  uint32_t before = plat::entrylookups();
  SNDcaps(-1);
  // The two extra lookups are the version and setfunctions entries, which are fetched ahead of the
  // fourteen and have messages of their own.
  EXPECT_EQ(plat::entrylookups() - before, 2u + 14u);
}

TEST_F(SndFrame, SetfunctionsIsTheFirstDriverCallAndInitTwiceChangesNothing) {
  start();
  std::vector<std::string> calls = plat::sounddrivercalls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "setfunctions");
  // The default request settles on 0x808, the format 0x8 with the rate 0x800.
  EXPECT_EQ(calls[1], "start 0x808");
  EXPECT_EQ(sndplat.currentmode.load(), 0x808);
  EXPECT_EQ(sndplat.outputrate.load(), 22050);
  EXPECT_EQ(sndlib.mastervolume.load(), 127);
  EXPECT_EQ(sndlib.channellimit, 16);
  EXPECT_EQ(abortaudiohook, iSNDabortunlock);
  critsect *lock = sndlib.lock;
  // A second SNDinit succeeds but ignores the mode it is given: the lock, the mode and the number
  // of driver calls are compared with those of the first.
  EXPECT_EQ(SNDinit(0x204, -1), 0);
  EXPECT_EQ(sndlib.lock, lock);
  EXPECT_EQ(sndplat.currentmode.load(), 0x808);
  EXPECT_EQ(plat::sounddrivercalls().size(), calls.size());
}

TEST_F(SndFrame, AFailingStartFreesTheDriverAndIsReturned) {
  plat::sounddriver().startresult.store(-3);
  // The driver's own result is handed back unchanged, and what had been set up by then, driver,
  // tick service and abort hook, is taken down again.
  EXPECT_EQ(SNDinit(-1, -1), -3);
  EXPECT_EQ(sndlib.initialised.load(), 0);
  EXPECT_EQ(sndplat.driver.load(), nullptr);
  EXPECT_EQ(plat::openmodules(), 0);
  EXPECT_EQ(tickservice.load(), nullptr);
  EXPECT_EQ(abortaudiohook, nullptr);
  // The next start binds the driver again.
  plat::sounddriver().startresult.store(0);
  start();
  EXPECT_NE(sndplat.driver.load(), nullptr);
}

TEST_F(SndFrame, NoOutputAtTheWindowThreadsStartStillInitialises) {
  // From the second query on, the driver claims no capabilities.
  plat::sounddriver().capszerofrom.store(2);  // the verification sees output, the start none
  EXPECT_EQ(SNDinit(-1, -1), 0);
  // The library counts as started although the driver never was, so neither a tick service nor an
  // open output may be left behind.
  EXPECT_EQ(sndlib.initialised.load(), 1);
  EXPECT_FALSE(logged("start 0x808"));
  EXPECT_EQ(tickservice.load(), nullptr);
  EXPECT_FALSE(plat::audioopen());
}

TEST_F(SndFrame, StartNeedsTheTimerAndTheWindow) {
  stoptimer();
  EXPECT_EQ(SNDinit(-1, -1), -16);
  EXPECT_TRUE(reported("SNDinit - VKR TIMER MUST BE INITIALIZED BEFORE SNDINIT.\n"));
  EXPECT_EQ(sndlib.initialised.load(), 0);
  // With the timer back, the window is the only thing missing for the second failure.
  inittimer(120);
  clearreports();
  closemainwindow();
  EXPECT_EQ(SNDinit(-1, -1), -16);
  EXPECT_TRUE(reported("SNDinit - MAIN WINDOW MUST BE PRESENT BEFORE SNDINIT AND FOR DURATION OF ALL AUDIO USE.\n"));
  EXPECT_EQ(plat::openmodules(), 0);
}

TEST_F(SndFrame, RestoreRunsTheHooksInOrderThenStopsTheDriver) {
  // Restoring a library that is not running returns -10, and so does the second restore at the
  // end.
  EXPECT_EQ(SNDrestore(), -10);
  start();
  hookorder.clear();
  // The hooks are replaced after the start, each slot by a function that records its own number.
  sndlib.shutdown = {hook0, hook1, hook2, hook3, hook4, hook5};
  plat::clearsounddrivercalls();
  EXPECT_EQ(SNDrestore(), 0);
  // The slots do not run in index order. The first slot comes last, and 100 shows that it was
  // called with -1.
  EXPECT_EQ(hookorder, (std::vector<int>{4, 5, 2, 3, 1, 100}));
  std::vector<std::string> calls = plat::sounddrivercalls();
  ASSERT_FALSE(calls.empty());
  // The driver's stop must follow all hooks, since they may still need it to silence voices.
  EXPECT_EQ(calls.back(), "stop");
  EXPECT_EQ(sndlib.initialised.load(), 0);
  EXPECT_EQ(sndlib.lock, nullptr);
  EXPECT_EQ(tickservice.load(), nullptr);
  EXPECT_EQ(plat::openmodules(), 0);
  EXPECT_EQ(SNDrestore(), -10);
  EXPECT_EQ(SNDobtainhardware(), -14);
  EXPECT_EQ(SNDreleasehardware(), -14);
  EXPECT_EQ(SNDreinit(-1, -1), -10);
}

TEST_F(SndFrame, TheServerTicksAHundredTimesAVirtualSecond) {
  start();
  runms(20);
  // The count is taken after a short run so that the start-up itself does not enter the
  // measurement.
  int32_t before = sndlib.serverticks.load();
  runms(1000);
  // One tick is due every 10 ms; the tolerance covers where the second begins between two ticks.
  EXPECT_NEAR(sndlib.serverticks.load() - before, 100, 1);
  // A long stall runs at most ten ticks at once and drops the rest.
  before = sndlib.serverticks.load();
  plat::advanceclock(500);
  runms(9);
  // 500 ms at one stroke owe fifty ticks. Ten may run, and the 9 ms that follow can add one more.
  EXPECT_LE(sndlib.serverticks.load() - before, 11);
}

TEST_F(SndFrame, ClientsRunInOrderAndASeventhIsFatal) {
  start();
  clientcalls.clear();
  // The list is changed under the audio lock because the server walks it at every tick.
  iSNDenteraudio();
  iSNDserveradd100hzclient(clienta);
  iSNDserveradd100hzclient(clientb);
  iSNDserveradd100hzclient(clientc);
  iSNDleaveaudio();
  runms(20);
  ASSERT_GE(clientcalls.size(), 3u);
  // 20 ms may hold more than one tick, so only the first round is compared.
  EXPECT_EQ(std::vector<int>(clientcalls.begin(), clientcalls.begin() + 3), (std::vector<int>{1, 2, 3}));
  iSNDenteraudio();
  iSNDserverremove100hzclient(clientb);
  EXPECT_EQ(sndlib.clientcount, 2);
  // Removal closes the gap and keeps the order, so clientc moves from the third place to the
  // second.
  EXPECT_EQ(sndlib.clients[0], clienta);
  EXPECT_EQ(sndlib.clients[1], clientc);
  iSNDserverremove100hzclient(clientb);
  EXPECT_TRUE(reported("iSNDserverremove100hzclient - COULDN'T FIND SERVER.\n"));
  // The same client may be listed more than once: four more entries bring the two that are left to
  // the full six.
  for (int i = 0; i < 4; i++) iSNDserveradd100hzclient(clientb);
  EXPECT_EQ(sndlib.clientcount, 6);
  iSNDserveradd100hzclient(clienta);
  EXPECT_TRUE(reported("iSNDserveradd100hzclient - OUT OF LIST SPACE.\n"));
  EXPECT_EQ(sndlib.clientcount, 6);
  // Emptying the list before the lock is released keeps the server from calling these clients
  // again.
  sndlib.clientcount = 0;
  iSNDleaveaudio();
}

TEST_F(SndFrame, FocusStopsAndRestartsInTheCurrentModeAlsoAfterReinit) {
  start();
  plat::clearsounddrivercalls();
  plat::headless::focus(nullptr);
  // The window thread handles the focus change, so the test waits for it before reading the
  // driver's calls.
  syncwindow();
  EXPECT_TRUE(logged("stop"));
  plat::headless::focus(window);
  syncwindow();
  EXPECT_TRUE(logged("start 0x808"));

  EXPECT_EQ(SNDreinit(0x204, -1), 0);
  EXPECT_EQ(sndplat.currentmode.load(), 0x204);
  EXPECT_EQ(sndplat.outputrate.load(), 11025);
  // The mixer's format is the format bit of the new mode, 0x4 out of 0x204.
  EXPECT_EQ(iSNDmixformat(), 4);
  plat::clearsounddrivercalls();
  plat::headless::focus(nullptr);
  syncwindow();
  plat::headless::focus(window);
  syncwindow();
  // The whole log is compared here, so losing and regaining the focus costs exactly one stop and
  // one start, in the mode SNDreinit chose.
  EXPECT_EQ(plat::sounddrivercalls(), (std::vector<std::string>{"stop", "start 0x204"}));
  EXPECT_EQ(SNDreinit(0x1, -1), -8);  // no rate bit left
}

TEST_F(SndFrame, TheAbortHookLeavesOnlyTheAbortingThreadsHolds) {
  start();
  iSNDenteraudio();
  iSNDenteraudio();
  EXPECT_EQ(sndlib.lockdepth.load(), 2);
  // One call gives up both nested holds. The library's own count and the depth of the lock beneath
  // it must reach zero together.
  iSNDabortunlock();
  EXPECT_EQ(sndlib.lockdepth.load(), 0);
  EXPECT_EQ(plat::lockdepth(&sndlib.lock->lock), 0u);
  iSNDabortunlock();  // nothing held: nothing left
  EXPECT_EQ(sndlib.lockdepth.load(), 0);
}

TEST_F(SndFrame, TheQualityOffsetKeepsItsLow16Bits) {
  // The offset can be set before the library starts.
  EXPECT_EQ(SNDsetplayoffset(0x12345), 0);
  EXPECT_EQ(sndplat.qualityoffset.load(), 0x2345);
  EXPECT_EQ(SNDsetplayoffset(-5), 0);
  // The 16 bits kept are read as signed: -5 is 0xFFFB in the low half and comes back as -5, while
  // 0x12345 loses its top digit.
  EXPECT_EQ(sndplat.qualityoffset.load(), -5);
}
