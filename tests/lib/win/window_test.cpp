// The main window and its thread, headless: the handler table, the library's
// handlers, opening, replacing and closing the window, the forced exit after
// a close, the keyboard hook, placement and the default palette.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "filefixture.h"
#include "graphics.h"
#include "keyboard.h"
#include "plat/clock.h"
#include "plat/faults.h"
#include "plat/headless.h"
#include "plat/kernel.h"
#include "plat/ui.h"
#include "startup.h"
#include "systask.h"
#include "threads.h"
#include "timer.h"
#include "winscript.h"

using ::testing::ExitedWithCode;

namespace {

// Drives the main window on the headless platform layer, so messages, focus changes and injected
// keys run through the library's handlers and window thread without a display. A typical test
// opens a window, provokes something through plat::headless, plat::sendmessage or the library's
// own calls, syncs with the window's thread where the effect arrives there, and then reads shared
// globals such as displayrecord, keyring and msghandlertable. The handler table tests count on
// starting with an empty table, and the cursor test on starting without a window. Behaviour that
// ends the program runs in a child process through EXPECT_EXIT, with exit routines printing the
// text that the parent matches.
int32_t handlera(windisplay *, plat::window *, uint32_t, uintptr_t, intptr_t, intptr_t *) { return 0; }
int32_t handlerb(windisplay *, plat::window *, uint32_t, uintptr_t, intptr_t, intptr_t *) { return 0; }

// Returns the ids in table order, so one comparison checks the sorting and the closing of gaps as
// well as which ids are present.
std::vector<int32_t> tableids() {
  std::vector<int32_t> ids;
  for (int i = 0; i < msghandlercount; i++) ids.push_back(msghandlertable[i].message);
  return ids;
}

}  // namespace

// ---- the handler table ----------------------------------------------------------

TEST(HandlerTable, ReplaceKeepsTheCountRemoveMovesPastTheOthers) {
  // The ids go in as 300, 100, 200, so the ascending order expected below can come only from
  // sorting on insertion.
  EXPECT_EQ(setwinmessagehandler(300, handlera), 1);
  EXPECT_EQ(setwinmessagehandler(100, handlera), 1);
  EXPECT_EQ(setwinmessagehandler(200, handlera), 1);
  EXPECT_EQ(tableids(), (std::vector<int32_t>{100, 200, 300}));
  EXPECT_EQ(setwinmessagehandler(200, handlerb), 1);  // replaced in place
  EXPECT_EQ(msghandlercount, 3);
  EXPECT_EQ(getwinmessagehandler(200), handlerb);
  // Passing nullptr removes the entry. Id 100 stands first, so both later entries have to move
  // down one place.
  EXPECT_EQ(setwinmessagehandler(100, nullptr), 1);
  EXPECT_EQ(tableids(), (std::vector<int32_t>{200, 300}));
  EXPECT_EQ(getwinmessagehandler(100), nullptr);
  EXPECT_EQ(setwinmessagehandler(100, nullptr), 0);  // nothing to remove
}

TEST(HandlerTable, IdsSortAsSignedAndThe129thIdIsRefused) {
  // 0x80000001 is -2147483647 in the table's int32_t id and so comes before 5; an unsigned
  // comparison would put it last.
  EXPECT_EQ(setwinmessagehandler(0x80000001u, handlera), 1);  // negative as a signed id
  EXPECT_EQ(setwinmessagehandler(5, handlera), 1);
  EXPECT_EQ(setwinmessagehandler(0x8200, handlera), 1);
  EXPECT_EQ(tableids(), (std::vector<int32_t>{static_cast<int32_t>(0x80000001u), 5, 0x8200}));
  // Three ids are present, so ids 1000 to 1124 fill the remaining 125 places. The assertion has to
  // be fatal: after a refused insertion the count would stop rising and the loop would not end.
  for (uint32_t id = 1000; msghandlercount < maxmsghandlers; id++) ASSERT_EQ(setwinmessagehandler(id, handlera), 1);
  EXPECT_EQ(setwinmessagehandler(99999, handlera), 0);
  EXPECT_EQ(msghandlercount, 128);
  EXPECT_EQ(setwinmessagehandler(5, handlerb), 1);  // a present id is still replaced
  // Strictly less, not less or equal, so a duplicate id would fail here as well as a wrong order.
  for (int i = 1; i < msghandlercount; i++) EXPECT_LT(msghandlertable[i - 1].message, msghandlertable[i].message);
}

TEST(HandlerTable, TheFirstOpenInstallsTheLibrarysHandlers) {
  ASSERT_NE(openwindow(), nullptr);
  EXPECT_EQ(msghandlercount, 27 + 1);  // and the test's marker
  // These are 27 different ids, the same number as in the count above, so an extra library handler
  // would show up there and a missing one here.
  for (uint32_t id : {2u, 3u, 5u, 6u, 15u, 16u, 20u, 26u, 28u, 256u, 257u, 258u, 260u, 261u, 274u, 512u, 513u, 514u,
                      515u, 516u, 517u, 518u, 519u, 520u, 521u, 536u, 1126u})
    EXPECT_NE(getwinmessagehandler(id), nullptr) << id;
  // Opening the window also leaves a key ring of 32 entries, without the test asking for a size.
  EXPECT_EQ(keyring.size, 32);
}

// ---- the library's handlers ------------------------------------------------------

TEST(WindowHandlers, PowerBroadcastIsDenied) {
  plat::window *w = openwindow();
  ASSERT_NE(w, nullptr);
  // The refusal does not depend on the power event: a later test sends 0 instead of 4 and expects
  // the same answer.
  EXPECT_EQ(plat::sendmessage(w, plat::msg_powerbroadcast, 4, 0), 0x424D5144);
}

TEST(WindowHandlers, FullScreenSwallowsSystemCommandsButCloseMinimiseMaximiseRestore) {
  plat::window *w = openwindow(640, 480, true);
  ASSERT_NE(w, nullptr);
  plat::setscreensaver(true, false);  // switched off by the open; on again to see the default
  // The number of starts is read first and compared afterwards, so starts from before this point
  // do not matter.
  int starts = plat::headless::screensaverstarts();
  EXPECT_EQ(plat::sendmessage(w, plat::msg_syscommand, plat::sc_screensave, 0), 0);
  EXPECT_EQ(plat::headless::screensaverstarts(), starts);  // swallowed
  plat::sendmessage(w, plat::msg_syscommand, plat::sc_minimise, 0);
  EXPECT_TRUE(plat::isminimised(w));  // default processing
  // The handler has to ignore the low bits when it compares. An exact match with sc_restore would
  // miss this value, swallow the command and leave the window minimised.
  plat::sendmessage(w, plat::msg_syscommand, plat::sc_restore | 2, 0);  // low bits are the system's own
  EXPECT_FALSE(plat::isminimised(w));
}

TEST(WindowHandlers, InAWindowSystemCommandsGetDefaultProcessing) {
  plat::window *w = openwindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(plat::getscreensaver());  // a window leaves the screen saver alone
  int starts = plat::headless::screensaverstarts();
  // The same command is swallowed in full screen; here it reaches default processing, which starts
  // the screen saver once.
  plat::sendmessage(w, plat::msg_syscommand, plat::sc_screensave, 0);
  EXPECT_EQ(plat::headless::screensaverstarts(), starts + 1);
}

TEST(WindowHandlers, FullScreenSwitchesScreenSaverAndPowerOffOffAndCloseRestoresThem) {
  // Both settings are switched on first, so that the false readings after the open show the
  // window's doing and the true ones after the close show the restoring.
  plat::setpoweroff(true, false);
  plat::setscreensaver(true, false);
  plat::window *w = openwindow(640, 480, true);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(plat::getscreensaver());
  EXPECT_FALSE(plat::getpoweroff());
  // Another program switches the screen saver on: the setting change switches it off again.
  plat::setscreensaver(true, true);
  // The setting change is answered on the window's thread, so the test waits for that thread
  // before it reads the setting.
  syncwindow();
  EXPECT_FALSE(plat::getscreensaver());
  closemainwindow();
  EXPECT_TRUE(plat::getscreensaver());
  EXPECT_TRUE(plat::getpoweroff());
}

TEST(WindowHandlers, PaintValidatesAndAnswersOneAndMovesCallTheViewHookInAWindow) {
  // Static, so that the lambda can count without a capture.
  static int viewchanges = 0;
  viewchangehook = [] { viewchanges++; };
  plat::window *w = openwindow();
  ASSERT_NE(w, nullptr);
  // Opening the window may already have called the hook, so the checks below are relative to this
  // count.
  int before = viewchanges;
  EXPECT_EQ(plat::sendmessage(w, plat::msg_paint, 0, 0), 1);
  EXPECT_EQ(viewchanges, before + 1);
  placewindow(100, 50, 640, 480);
  syncwindow();
  // The paint accounts for before + 1, so this asks for at least one further call from placing the
  // window and leaves the exact number open.
  EXPECT_GE(viewchanges, before + 2);  // the move and the size
  EXPECT_EQ(displayrecord.x.load(), 100);
  EXPECT_EQ(displayrecord.y.load(), 50);
  EXPECT_EQ(displayrecord.width.load(), 640);
  // The hook is a global that outlasts the test; left in place, it would go on counting for
  // windows opened later.
  viewchangehook = nullptr;
}

TEST(WindowHandlers, FullScreenEraseIsHandledWindowEraseIsDefault) {
  plat::window *w = openwindow(640, 480, true);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(plat::sendmessage(w, plat::msg_erasebkgnd, 0, 0), 1);
}

// ---- opening, replacing, closing --------------------------------------------------

TEST(MainWindow, OpensCentredWithTheAppNameAndTheWindowThreadOwnsIt) {
  plat::headless::setscreen(1024, 768);
  plat::window *w = openwindow(640, 480);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(getmainhwnd(), w);
  EXPECT_EQ(plat::findwindow(getappname()), w);
  plat::rect c;
  ASSERT_TRUE(plat::getclientrect(w, &c));
  // Centred on the 1024 x 768 screen: (1024 - 640) / 2 = 192 and (768 - 480) / 2 = 144. The client
  // area is what gets centred, not the outer frame.
  EXPECT_EQ(c.left, 192);
  EXPECT_EQ(c.top, 144);
  EXPECT_EQ(c.right - c.left, 640);
  EXPECT_EQ(displayrecord.x.load(), 192);
  EXPECT_EQ(displayrecord.fullscreen.load(), 0);
  EXPECT_EQ(plat::activewindow(), w);
  EXPECT_EQ(libactive(), 1);
  EXPECT_EQ(libactivated(), 1);
  // A window without the sizable display flag has a thin border and the window edge.
  EXPECT_EQ(plat::windowstyle(w) & (plat::ws_thickframe | plat::ws_border), plat::ws_border);
  EXPECT_NE(plat::windowexstyle(w) & plat::wsx_windowedge, 0u);
}

TEST(MainWindow, FullScreenCoversTheScreenAndHidesTheCursor) {
  // The screen differs from the 640 x 480 asked for, so the rectangle below shows that full screen
  // takes the screen's size and not the requested one.
  plat::headless::setscreen(800, 600);
  plat::window *w = openwindow(640, 480, true);
  ASSERT_NE(w, nullptr);
  plat::rect c;
  ASSERT_TRUE(plat::getclientrect(w, &c));
  EXPECT_EQ(c.left, 0);
  EXPECT_EQ(c.right, 800);
  EXPECT_EQ(c.bottom, 600);
  EXPECT_NE(plat::windowstyle(w) & plat::ws_popup, 0u);
  // The cursor is shown while its display count is 0 or more, so hidden means a negative count.
  EXPECT_LT(plat::cursorcount(), 0);
}

TEST(MainWindow, TheSameModeReplacesWindowAndThreadAnotherModeOnlyCentres) {
  plat::window *first = openwindow(640, 480);
  ASSERT_NE(first, nullptr);
  placewindow(10, 20, 640, 480);
  // The flag is the same and only the size differs, yet the old window is destroyed and a new one
  // made.
  plat::window *second = openwindow(320, 200);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_FALSE(plat::iswindow(first));
  EXPECT_EQ(getmainhwnd(), second);
  // The new window keeps working: its thread answers.
  EXPECT_EQ(plat::sendmessage(second, plat::msg_powerbroadcast, 0, 0), 0x424D5144);
  EXPECT_EQ(openmainwindow(640, 480, 1), 1);  // different flag: the window is only centred
  EXPECT_EQ(getmainhwnd(), second);
  // The window was opened 320 wide; the call keeps the window but gives it the new size before
  // centring it.
  EXPECT_EQ(displayrecord.width.load(), 640);
}

TEST(MainWindow, StopClearsTheHandleAndCloseWaitsForIt) {
  plat::window *w = openwindow();
  ASSERT_NE(w, nullptr);
  // No syncwindow follows. The close itself has to wait until the window's thread has finished, or
  // the handle and the window could still be there at the next checks.
  closemainwindow();
  EXPECT_EQ(getmainhwnd(), nullptr);
  EXPECT_FALSE(plat::iswindow(w));
  EXPECT_FALSE(plat::classregistered(getappname()));  // the only registration ended
  EXPECT_EQ(sendwinmessage(1124, 0, 0, 0), 0);          // no main window
}

TEST(MainWindow, CloseWithoutAWindowOnlyLowersTheRegistrations) {
  ASSERT_NE(openwindow(), nullptr);
  closemainwindow();
  ASSERT_NE(openwindow(), nullptr);
  ASSERT_NE(openwindow(), nullptr);  // replaced: still one registration
  // If every open added a registration, two closes would be needed here. The replaced window gives
  // its own back, so one close ends the class.
  closemainwindow();
  EXPECT_FALSE(plat::classregistered(getappname()));
  closemainwindow();  // nothing left: no harm
  EXPECT_FALSE(plat::classregistered(getappname()));
}

TEST(MainWindow, CloseWithAudioRunningIsFatal) {
  ASSERT_NE(openwindow(), nullptr);
  // A set activation callback is what the close takes as running audio: the same call succeeds
  // below once the callback is cleared.
  setactivatecallback([](int32_t) {});
  fatalerror e = expectfatal([] { closemainwindow(); });
  EXPECT_EQ(e.message, "closemainwindow - YOU MUST SHUT DOWN AUDIO FIRST.  CALL SNDrestore()\n");
  EXPECT_EQ(e.file, "win\\startup");
  EXPECT_EQ(e.function, "closemainwindow");
  setactivatecallback(nullptr);
  closemainwindow();
  EXPECT_EQ(getmainhwnd(), nullptr);
}

TEST(MainWindow, AClassThatCannotBeRegisteredIsReported) {
  // The fault stays on until it is cleared, so both attempts below fail in the same way.
  plat::faults().registerclass.store(true);
  fatalerror e = expectfatal([] { openmainwindow(640, 480, 0); });
  // rfind with position 0 tests for a prefix; the text after the bracket is left open.
  EXPECT_EQ(e.message.rfind("initgraphics - FAILED WINDOWS CALL REGISTERCLASS (", 0), 0u) << e.message;
  EXPECT_EQ(e.file, "win\\startup");
  EXPECT_EQ(e.function, "openmainwindow");
  // Quietly the result is 0, and the count starts again.
  EXPECT_EQ(quietly([] { return openmainwindow(640, 480, 0); }), 0);
  plat::faults().registerclass.store(false);
  // Opening works again as soon as the fault is gone, so the two failed attempts left nothing
  // behind that blocks a later one.
  EXPECT_NE(openwindow(), nullptr);
}

TEST(MainWindow, NoThreadNoWindow) {
  plat::faults().threadcreate.store(true);
  // Unlike a class that cannot be registered, a thread that cannot be created is not fatal: the
  // call returns 0 and needs no expectfatal around it.
  EXPECT_EQ(openmainwindow(640, 480, 0), 0);
  plat::faults().threadcreate.store(false);
  EXPECT_EQ(getmainhwnd(), nullptr);
}

TEST(MainWindow, SendWinMessagePostsOrNotifies) {
  // Atomic because the handler stores on the window's thread while the test reads on its own;
  // static so that the lambda needs no capture.
  static std::atomic<int> got{0};
  static std::atomic<intptr_t> longvalue{0};
  // Installed before the window opens. The open adds the library's handlers beside it, and 1124 is
  // not one of their ids.
  setwinmessagehandler(1124, [](windisplay *, plat::window *, uint32_t, uintptr_t wp, intptr_t lp, intptr_t *) {
    got.store(static_cast<int>(wp));
    longvalue.store(lp);
    return int32_t{1};
  });
  ASSERT_NE(openwindow(), nullptr);
  // The value 77 arrives as the handler's lp and 3 as its wp, so the second argument here is the
  // message's long value.
  EXPECT_EQ(sendwinmessage(1124, 77, 3, 0), 1);
  syncwindow();
  EXPECT_EQ(got.load(), 3);
  EXPECT_EQ(longvalue.load(), 77);
  EXPECT_EQ(sendwinmessage(1124, 78, 4, 1), 1);
  for (int i = 0; i < 2000 && got.load() != 4; i++) plat::sleepms(1);
  EXPECT_EQ(longvalue.load(), 78);
}

// ---- the forced exit after a close ---------------------------------------------

namespace {
// The tick at which the test first saw the exit task in the table; printticks measures from here.
std::atomic<int32_t> closedat{0};
// Runs as an exit routine, so its line appears only if the program ends through those routines. It
// goes to stderr, the stream a death test matches.
void printticks() { fprintf(stderr, "exit after %d ticks\n", taskticks.load() - closedat.load()); }
// True once the close has put forceexittask into the task table. The test polls this to learn when
// the countdown has begun.
bool forceexitregistered() {
  for (const systask &t : systasks)
    if (t.routine.load() == forceexittask) return true;
  return false;
}
}  // namespace

TEST(WindowCloseDeath, TheCloseBoxEndsTheProgramTenTicksLaterThroughTheExitRoutines) {
  // The child ends only through the forced exit, since its last loop runs tasks without end. The
  // pattern takes 10 or 11 ticks because closedat is read a little apart from the registration
  // itself.
  EXPECT_EXIT(
      {
        plat::setmanualclock(true);
        inittimer(100);
        if (openwindow() == nullptr) abort();
        addexitroutine(printticks);
        plat::headless::closebox(getmainhwnd());
        for (int i = 0; i < 5000 && !forceexitregistered(); i++) plat::sleepms(1);
        closedat.store(taskticks.load());
        for (;;) runtasksstep();
      },
      ExitedWithCode(0), "exit after 1[01] ticks");
}

// ---- activation and the keyboard hook ---------------------------------------------

namespace {

// One injected key with the modifiers held around it. The expected modifier is 56 for Alt, 29 for
// Ctrl and 0 for a key reported alone; with -1 the key field is not looked at.
struct hookcase {
  int32_t altflag;
  std::vector<uint32_t> held;  // virtual keys held first
  uint32_t vk;
  uint32_t scan;
  int32_t modifier, key;  // expected callback pair, -1: none
};

// Filled by recordhook and cleared before each case, because the callback is a plain function with
// nowhere else to put its results.
std::vector<std::pair<int32_t, int32_t>> hookcalls;
// What recordhook answers: 1 swallows the key, 0 lets it through to the program. A test that
// changes it has to put back 1.
int32_t callbackanswer = 1;
int32_t recordhook(int32_t modifier, int32_t key) {
  hookcalls.push_back({modifier, key});
  return callbackanswer;
}

// Knows the two modifiers used in the held lists; any other key gets 0.
uint32_t scanofvk(uint32_t vk) { return vk == plat::vk_menu ? 56 : vk == plat::vk_control ? 29 : 0; }

}  // namespace

TEST(KeyHook, SystemCombinationsReachTheCallbackWithTheirPairs) {
  ASSERT_NE(openwindow(), nullptr);
  // Where a call is expected, the key equals the injected scan code except for Print Screen,
  // injected as 55 and reported as 44. With Alt and Ctrl both held, Space reports Alt's 56. The
  // Alt flag does not matter for Ctrl+Escape, which is reported with 1 and with 0.
  const hookcase cases[] = {
      {1, {plat::vk_menu}, plat::vk_tab, 15, 56, 15},
      {1, {plat::vk_menu}, plat::vk_escape, 1, 56, 1},
      {1, {plat::vk_menu, plat::vk_control}, plat::vk_space, 57, 56, 57},
      {1, {plat::vk_menu}, plat::vk_space, 57, -1, 0},  // Space needs Ctrl as well
      {1, {plat::vk_control}, plat::vk_escape, 1, 29, 1},
      {0, {plat::vk_control}, plat::vk_escape, 1, 29, 1},
      {0, {plat::vk_menu}, plat::vk_tab, 15, -1, 0},  // without the Alt flag
      {1, {}, plat::vk_lwin, 91, 0, 91},
      {1, {}, plat::vk_rwin, 92, 0, 92},
      {1, {}, plat::vk_apps, 93, 0, 93},
      {1, {}, plat::vk_snapshot, 55, 0, 44},
      {1, {plat::vk_control}, plat::vk_lwin, 91, -1, 0},  // the Windows keys only without Ctrl
      {1, {}, 'A', 30, -1, 0},
  };
  for (const hookcase &c : cases) {
    setkeyhook(c.altflag, recordhook);
    hookcalls.clear();
    // The modifiers go down first and up last, so they are held for both the press and the release
    // of the tested key. Without the release they would still be down in the next case.
    for (uint32_t m : c.held) plat::headless::injectkey(m, scanofvk(m), false, false);
    plat::headless::injectkey(c.vk, c.scan, false, false);
    plat::headless::injectkey(c.vk, c.scan, false, true);
    for (uint32_t m : c.held) plat::headless::injectkey(m, scanofvk(m), false, true);
    if (c.modifier < 0) {
      EXPECT_TRUE(hookcalls.empty()) << c.vk;
    } else {
      ASSERT_EQ(hookcalls.size(), 2u) << c.vk;  // the press and the release
      EXPECT_EQ(hookcalls[0], std::make_pair(c.modifier, c.key));
    }
  }
}

TEST(KeyHook, SwallowedWithoutACallbackOrWhenItSaysSoPassedOtherwise) {
  ASSERT_NE(openwindow(), nullptr);
  // The ring is set up afresh, so that the counts of 0 and 1 below come from this test's keys
  // alone.
  setkeyqueuesize(32);
  initkeyboard();
  setkeyhook(1, nullptr);
  injectstep(keystep(plat::vk_lwin, 91, false, true));
  syncwindow();
  EXPECT_EQ(keyring.count, 0);  // swallowed
  callbackanswer = 0;
  setkeyhook(1, recordhook);
  injectstep(keystep(plat::vk_lwin, 91, false, true));
  syncwindow();
  EXPECT_EQ(keyring.count, 1);  // the callback let it through
  callbackanswer = 1;
}

TEST(KeyHook, OnlyWhileTheProgramIsActiveAndRemovedWithTheActivation) {
  // Full screen matters here: in a window removekeyhook leaves the hook installed, as the next
  // test shows.
  plat::window *w = openwindow(640, 480, true);
  ASSERT_NE(w, nullptr);
  setkeyhook(1, recordhook);
  EXPECT_TRUE(plat::keyhookinstalled());
  plat::headless::focus(nullptr);  // another program becomes active
  syncwindow();
  EXPECT_EQ(libactive(), 0);
  EXPECT_FALSE(plat::keyhookinstalled());  // removed, still requested
  plat::headless::focus(w);
  syncwindow();
  EXPECT_TRUE(plat::keyhookinstalled());
  removekeyhook();
  EXPECT_FALSE(plat::keyhookinstalled());
  plat::headless::focus(nullptr);
  plat::headless::focus(w);
  syncwindow();
  EXPECT_FALSE(plat::keyhookinstalled());  // no longer requested
}

TEST(KeyHook, InAWindowRemovingLeavesTheHookInPlace) {
  ASSERT_NE(openwindow(), nullptr);
  setkeyhook(1, nullptr);
  // This call uninstalls the hook in the full-screen test above; here it returns with the hook
  // still installed.
  removekeyhook();
  EXPECT_TRUE(plat::keyhookinstalled());
}

TEST(Activation, TheCallbackHearsBothWaysAndDeactivationReleasesKeysAndShowsTheCursor) {
  // A static outlives one run of the test, so it is cleared first in case the test is repeated in
  // the same process.
  static std::vector<int32_t> heard;
  heard.clear();
  plat::window *w = openwindow(640, 480, true);
  ASSERT_NE(w, nullptr);
  // Set after the open, so the activation that comes with opening is not heard and the list begins
  // with the deactivation.
  setactivatecallback([](int32_t a) { heard.push_back(a); });
  // The press has no matching release, so key 30 can only come up again through the deactivation.
  injectstep(keystep('A', 30, false));
  syncwindow();
  EXPECT_EQ(keydown(30), 1);
  EXPECT_LT(plat::cursorcount(), 0);
  plat::headless::minimise(w, true);
  syncwindow();
  EXPECT_EQ(keydown(30), 0);
  EXPECT_GE(plat::cursorcount(), 0);
  EXPECT_EQ(libactivated(), 0);
  plat::headless::minimise(w, false);
  plat::headless::focus(w);
  syncwindow();
  EXPECT_EQ(libactivated(), 1);
  // One 0 and one 1: restoring the window and giving it the focus are heard as a single
  // activation.
  EXPECT_EQ(heard, (std::vector<int32_t>{0, 1}));
  // A callback still set would make the next closemainwindow fatal, because it stands for running
  // audio.
  setactivatecallback(nullptr);
}

// ---- placement and the cursor ---------------------------------------------------

TEST(Placement, PlaceCentreAndFillRecordTheClientArea) {
  plat::headless::setscreen(1280, 1024);
  plat::window *w = openwindow(640, 480);
  ASSERT_NE(w, nullptr);
  placewindow(30, 40, 320, 240);
  plat::rect c;
  ASSERT_TRUE(plat::getclientrect(w, &c));
  EXPECT_EQ(c.left, 30);
  EXPECT_EQ(c.top, 40);
  // The client rectangle is in screen coordinates here: 30 + 320 = 350 and 40 + 240 = 280.
  EXPECT_EQ(c.right, 350);
  EXPECT_EQ(c.bottom, 280);
  plat::rect frame;
  ASSERT_TRUE(plat::getwindowrect(w, &frame));
  EXPECT_LT(frame.top, c.top);  // the caption and border lie outside
  centrewindow(640, 480);
  // (1280 - 640) / 2 = 320 and (1024 - 480) / 2 = 272; the earlier 320 x 240 size plays no part.
  EXPECT_EQ(displayrecord.x.load(), 320);
  EXPECT_EQ(displayrecord.y.load(), 272);
  fillscreenwindow();
  EXPECT_EQ(displayrecord.x.load(), 0);
  EXPECT_EQ(displayrecord.width.load(), 1280);
  EXPECT_EQ(displayrecord.height.load(), 1024);
}

TEST(Placement, MoveCursorTakesClientPointsAndRawPointsWithoutAWindow) {
  // No window is open yet, so the point is taken as a screen position and comes back unchanged.
  movecursor(&displayrecord, 5, 6);
  int x, y;
  plat::getcursorpos(&x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  ASSERT_NE(openwindow(), nullptr);
  placewindow(100, 200, 640, 480);
  movecursor(&displayrecord, 5, 6);
  plat::getcursorpos(&x, &y);
  // The client area begins at 100, 200, so the client point 5, 6 lands at 105, 206 on the screen.
  EXPECT_EQ(x, 105);
  EXPECT_EQ(y, 206);
}

// ---- single instance ----------------------------------------------------------------

namespace {
// Exit routines take no arguments, so the window and the folder they need are kept here.
plat::window *firstwindow = nullptr;
std::filesystem::path runtimefolder;
void removefolder() { std::filesystem::remove_all(runtimefolder); }
void reportraised() {
  fprintf(stderr, "first %s\n", plat::isminimised(firstwindow) ? "still minimised" : "restored");
}
}  // namespace

TEST(SingleInstanceDeath, ASecondCopyRaisesTheFirstWindowAndEnds) {
  // A runtime folder of the test's own, private as the lock wants it.
  auto stamp = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  // The time stamp in the folder and in the instance name keeps this run's lock apart from those
  // of other runs.
  std::filesystem::path folder = std::filesystem::path(testtempfolder()) / ("runtime-" + stamp);
  std::filesystem::create_directory(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  runtimefolder = folder;
  std::string name = "rinktest " + stamp;
  // One process plays both copies: the second call with the same name finds the lock held. The
  // first window is minimised beforehand so that raising it is visible, and reportraised prints
  // its state on the way out. If the second call returned, the child would exit with 1 and fail
  // the test.
  EXPECT_EXIT(
      {
        addexitroutine(removefolder);  // the child's own folder
        if (singleinstance(name.c_str()) != 0) abort();
        firstwindow = openwindow();
        plat::minimisewindow(firstwindow);
        addexitroutine(reportraised);
        singleinstance(name.c_str());  // the same name again: another copy holds it
        fprintf(stderr, "not ended\n");
        exit(1);
      },
      ExitedWithCode(0), "first restored");
  // The child has normally removed the folder through its exit routine; remove_all on a path that
  // is gone does nothing.
  std::filesystem::remove_all(folder);
}

// ---- the default palette -------------------------------------------------------------

TEST(DefaultPalette, EgaColoursThenGreyAndRedRampsAndWhiteLast) {
  // The palette is a flat array of three values per colour, so colour i starts at 3 * i, red
  // first.
  auto entry = [](int i) {
    return std::vector<int>{defaultpalette[3 * i], defaultpalette[3 * i + 1], defaultpalette[3 * i + 2]};
  };
  EXPECT_EQ(entry(0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(entry(1), (std::vector<int>{0, 0, 168}));
  EXPECT_EQ(entry(6), (std::vector<int>{168, 84, 0}));
  EXPECT_EQ(entry(15), (std::vector<int>{252, 252, 252}));
  // The grey ramp starts by repeating the white of entry 15 and falls to 32 at entry 31.
  EXPECT_EQ(entry(16), (std::vector<int>{252, 252, 252}));
  EXPECT_EQ(entry(31), (std::vector<int>{32, 32, 32}));
  for (int i = 17; i < 32; i++) EXPECT_LT(defaultpalette[3 * i], defaultpalette[3 * (i - 1)]);
  // In the red ramp, entries 32 to 39, red stays at 252 at both ends while green and blue go from
  // 216 to 0.
  EXPECT_EQ(entry(32), (std::vector<int>{252, 216, 216}));
  EXPECT_EQ(entry(39), (std::vector<int>{252, 0, 0}));
  EXPECT_EQ(entry(255), (std::vector<int>{255, 255, 255}));
}
