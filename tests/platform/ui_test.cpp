// The user-interface stand-in headless: queues and sent messages, classes and
// windows, activation, the key hook and key state, default processing, the
// input script; the registry file; the single-instance lock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "plat/clock.h"
#include "plat/faults.h"
#include "plat/headless.h"
#include "plat/instance.h"
#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/ui.h"
#include "winscript.h"

namespace {

// Runs the user-interface library without a screen and checks what a window's procedure is sent,
// then checks the registry file and the single-instance lock. The window tests share one record:
// makewindow registers recordproc, pump dispatches the waiting messages to it, and ids reduces the
// record to its message numbers. Because that record outlives a test, a test that compares it
// first pumps what creation left behind, clears it, acts, and pumps again. The registry and lock
// tests work on files and environment variables instead, in folders of their own where they write.
struct seen {
  uint32_t id;
  uintptr_t wp;
  intptr_t lp;
};
// Shared by every window that makewindow creates, and without a lock: a message sent from another
// thread still runs the procedure on the thread that made the window, so only that thread writes
// here.
std::vector<seen> received;

// The message is recorded before default processing, so whatever that processing sends in turn is
// listed after its cause. 0x500 is answered with twice its first parameter, 21 giving 42, which
// tells a sender that this procedure and not the default one replied.
intptr_t recordproc(plat::window *w, uint32_t id, uintptr_t wp, intptr_t lp) {
  received.push_back({id, wp, lp});
  if (id == 0x500) return static_cast<intptr_t>(wp) * 2;
  return plat::defaultwindowproc(w, id, wp, lp);
}

// The class is registered on first use only, since a second registration of the same name is
// refused. Windows made with the default arguments therefore share one class, and the calling
// thread owns them.
plat::window *makewindow(const char *cls = "testclass", uint32_t style = plat::ws_caption | plat::ws_border) {
  if (!plat::classregistered(cls)) {
    plat::windowclass c{cls, recordproc, 0, 0, plat::cursor_arrow, plat::brush_black, cls};
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(plat::registerclass(c));
  }
  return plat::createwindow(cls, "title", style, 0, 10, 20, 300, 200);
}

// Takes and dispatches every message waiting on this thread.
void pump() {
  // The queue is asked again after each dispatch, so messages that a handler posts are taken in
  // the same call. An empty queue ends the loop without waiting.
  plat::message m;
  while (plat::peekmessage(&m)) plat::dispatchmessage(&m);
}

std::vector<uint32_t> ids() {
  std::vector<uint32_t> v;
  for (const seen &s : received) v.push_back(s.id);
  return v;
}

}  // namespace

// ---- queues ----------------------------------------------------------------------

TEST(UiQueues, PostedMessagesComeInOrderAndQuitEndsGetMessage) {
  plat::window *w = makewindow();
  ASSERT_NE(w, nullptr);
  pump();  // the first paint
  received.clear();
  EXPECT_TRUE(plat::postmessage(w, 0x401, 1, 2));
  EXPECT_TRUE(plat::postmessage(w, 0x402, 3, 4));
  // The quit comes behind the two posted messages: getmessage returns true for both, then false
  // for the quit, with the exit code 7 in wordvalue.
  plat::postquit(7);
  plat::message m;
  ASSERT_TRUE(plat::getmessage(&m));
  EXPECT_EQ(m.id, 0x401u);
  EXPECT_EQ(m.longvalue, 2);
  ASSERT_TRUE(plat::getmessage(&m));
  EXPECT_EQ(m.id, 0x402u);
  EXPECT_FALSE(plat::getmessage(&m));
  EXPECT_EQ(m.wordvalue, 7u);
  // The quit was used up by the getmessage that reported it, so nothing is left waiting.
  EXPECT_FALSE(plat::peekmessage(&m));
  EXPECT_FALSE(plat::postmessage(nullptr, 0x401, 0, 0));
}

TEST(UiQueues, SendIsHandledAtOnceOnTheOwnThreadAndWaitsFromAnother) {
  plat::window *w = makewindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(plat::sendmessage(w, 0x500, 21, 0), 42);  // own thread: no queue involved
  // Zero stands for no reply yet, which works because the expected reply, 2 * 5 = 10, is not zero.
  std::atomic<intptr_t> answer{0};
  std::thread sender([&] { answer = plat::sendmessage(w, 0x500, 5, 0); });
  // The reply comes only while this thread takes its messages.
  plat::message m;
  // The sender is blocked inside its call, and peekmessage is where this thread runs the sent
  // message. The loop looks about once a millisecond, for at most 2000 rounds.
  for (int i = 0; i < 2000 && answer.load() == 0; i++) {
    plat::peekmessage(&m);
    plat::sleepms(1);
  }
  sender.join();
  EXPECT_EQ(answer.load(), 10);
  std::thread notifier([&] { EXPECT_TRUE(plat::sendnotify(w, 0x500, 9, 0)); });
  notifier.join();  // returned without waiting
  // The notification is still waiting, as this thread has taken no message since it was sent, so
  // the clear drops older records only. The check then looks at the last record, since other
  // window messages may come before it.
  received.clear();
  pump();
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back().wp, 9u);
}

TEST(UiQueues, TranslateMakesTheCharacterComeNext) {
  plat::window *w = makewindow();
  ASSERT_NE(w, nullptr);
  pump();
  // Something is already waiting when the key is translated, so finding the character first shows
  // that it goes ahead of posted messages.
  plat::postmessage(w, 0x401, 0, 0);
  plat::message down{w, plat::msg_keydown, 'A', plat::keylong(30, false, 1, false, false, false)};
  EXPECT_TRUE(plat::translatemessage(&down));
  plat::message m;
  ASSERT_TRUE(plat::peekmessage(&m));
  EXPECT_EQ(m.id, plat::msg_char);
  EXPECT_EQ(m.wordvalue, static_cast<uintptr_t>('a'));
  // F1 stands for no character, so translation reports false.
  plat::message f1{w, plat::msg_keydown, plat::vk_f1, plat::keylong(59, false, 1, false, false, false)};
  EXPECT_FALSE(plat::translatemessage(&f1));
}

TEST(UiQueues, OnlyTheOwnerDestroysAWindowAndItsMessagesGoWithIt) {
  plat::window *w = makewindow();
  ASSERT_NE(w, nullptr);
  // The refusal must leave the window whole, as the rest of the test goes on using it.
  std::thread other([&] { EXPECT_FALSE(plat::destroywindow(w)); });
  other.join();
  plat::postmessage(w, 0x401, 0, 0);
  received.clear();
  EXPECT_TRUE(plat::destroywindow(w));
  // No pump is needed: the destroy message is handled inside destroywindow. The waiting 0x401 is
  // dropped and never reaches the procedure.
  EXPECT_EQ(ids(), (std::vector<uint32_t>{plat::msg_destroy}));
  EXPECT_FALSE(plat::iswindow(w));
  plat::message m;
  EXPECT_FALSE(plat::peekmessage(&m));
  EXPECT_FALSE(plat::postmessage(w, 0x401, 0, 0));
  // A living window would answer 2 here; a destroyed one gives 0, and the post above it fails.
  EXPECT_EQ(plat::sendmessage(w, 0x500, 1, 0), 0);
}

// ---- classes and windows ---------------------------------------------------------

TEST(UiWindows, ClassesAreUniqueAndStayWhileTheyHaveWindows) {
  plat::window *w = makewindow("UniqueClass");
  ASSERT_NE(w, nullptr);
  plat::windowclass again{"uniqueclass", recordproc, 0, 0, 0, 0, nullptr};
  EXPECT_FALSE(plat::registerclass(again));  // names match without regard to case
  EXPECT_FALSE(plat::unregisterclass("UniqueClass"));
  EXPECT_EQ(plat::findwindow("UNIQUECLASS"), w);
  plat::destroywindow(w);
  EXPECT_TRUE(plat::unregisterclass("UniqueClass"));
  EXPECT_EQ(plat::createwindow("UniqueClass", "", 0, 0, 0, 0, 10, 10), nullptr);
  // The name is free again by now, so only the fault switch can make this registration fail. It is
  // shared state and is put back, or later tests could not register their classes.
  plat::faults().registerclass.store(true);
  EXPECT_FALSE(plat::registerclass(again));
  plat::faults().registerclass.store(false);
}

TEST(UiWindows, TheFrameLiesAroundTheClientAreaByStyle) {
  // The side width counts at the left, right and bottom; the top is that width plus 19 where there
  // is a caption, as in 1 + 19 = 20 and 4 + 19 = 23. For the second row the client area 100, 100,
  // 740, 580 gives the frame 99, 80, 741, 581.
  struct framecase {
    uint32_t style, exstyle;
    int side, top;
  };
  const framecase cases[] = {
      {plat::ws_popup, 0, 0, 0},
      {plat::ws_caption | plat::ws_border, 0, 1, 20},
      {plat::ws_caption | plat::ws_border, plat::wsx_windowedge, 3, 22},
      {plat::ws_caption | plat::ws_thickframe, 0, 4, 23},
  };
  for (const framecase &c : cases) {
    plat::rect f = plat::adjustwindowrect(plat::rect{100, 100, 740, 580}, c.style, c.exstyle);
    EXPECT_EQ(f.left, 100 - c.side);
    EXPECT_EQ(f.top, 100 - c.top);
    EXPECT_EQ(f.right, 740 + c.side);
    EXPECT_EQ(f.bottom, 580 + c.side);
  }
  plat::window *w = makewindow();
  ASSERT_NE(w, nullptr);
  pump();
  received.clear();
  // The client area wanted is 320 by 200 at (50, 60). Its frame is 49, 40, 371, 261, so the window
  // is placed at (49, 40) with a size of 322 by 221.
  plat::rect frame = plat::adjustwindowrect(plat::rect{50, 60, 370, 260}, plat::ws_caption | plat::ws_border, 0);
  EXPECT_TRUE(plat::setwindowpos(w, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top));
  plat::rect c;
  ASSERT_TRUE(plat::getclientrect(w, &c));
  // The client rectangle is in screen coordinates: its left edge is 50, not 0.
  EXPECT_EQ(c.left, 50);
  EXPECT_EQ(c.bottom, 260);
  int x = 1, y = 2;
  EXPECT_TRUE(plat::clienttoscreen(w, &x, &y));
  EXPECT_EQ(x, 51);
  EXPECT_EQ(y, 62);
  pump();
  // One placing gives exactly two messages, the move before the size, and both carry the client
  // area's figures and not the frame's.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].id, plat::msg_move);
  EXPECT_EQ(received[0].lp, plat::pointlong(50, 60));
  EXPECT_EQ(received[1].id, plat::msg_size);
  EXPECT_EQ(received[1].lp, plat::pointlong(320, 200));
}

// ---- activation ------------------------------------------------------------------

TEST(UiActivation, SwitchingSendsActivateAppAndActivateAndTheUserCanTakeTheForegroundAway) {
  plat::window *a = makewindow();
  plat::window *b = makewindow();
  pump();
  received.clear();
  EXPECT_TRUE(plat::setforeground(a));
  pump();
  // No window of the program was active, so the program is told first and the window second. On
  // leaving, the order is the other way round.
  EXPECT_EQ(ids(), (std::vector<uint32_t>{plat::msg_activateapp, plat::msg_activate}));
  EXPECT_EQ(received[1].wp, plat::wa_active);
  received.clear();
  plat::setactivewindow(b);  // within the program: no activate-app
  pump();
  // One message goes to the window that loses the activation and one to the window that gains it.
  EXPECT_EQ(ids(), (std::vector<uint32_t>{plat::msg_activate, plat::msg_activate}));
  received.clear();
  plat::headless::focus(nullptr);  // the user switches to another program
  pump();
  EXPECT_EQ(ids(), (std::vector<uint32_t>{plat::msg_activate, plat::msg_activateapp}));
  EXPECT_EQ(received[1].wp, 0u);
  EXPECT_FALSE(plat::setforeground(a));  // refused, as the system's foreground lock does
  EXPECT_EQ(plat::activewindow(), nullptr);
  // Only the user's own switch brings the program back here; setforeground was refused just before
  // and changed nothing.
  plat::headless::focus(a);
  EXPECT_EQ(plat::activewindow(), a);
  received.clear();
  plat::minimisewindow(a);
  pump();
  EXPECT_EQ(ids(), (std::vector<uint32_t>{plat::msg_activate, plat::msg_activateapp, plat::msg_size}));
  // The low half says inactive, and the 1 in the high half says that the window is minimised at
  // that moment.
  EXPECT_EQ(received[0].wp, plat::wa_inactive | 0x10000u);  // minimised
  EXPECT_EQ(received[2].wp, plat::size_minimised);
  EXPECT_TRUE(plat::isminimised(a));
  EXPECT_TRUE(plat::raisewindowbyclass("testclass"));  // the newest: b
  EXPECT_EQ(plat::activewindow(), b);
}

// ---- keys ----------------------------------------------------------------------------

namespace {
std::vector<plat::keyevent> hooked;
// Returning true swallows the key. Each key is recorded either way, so hooked also holds the ones
// that no window gets to see.
bool swallowtab(const plat::keyevent &e) {
  hooked.push_back(e);
  return e.vk == plat::vk_tab;
}
}  // namespace

TEST(UiKeys, TheHookSeesKeysFirstAndASwallowedKeyLeavesNoTrace) {
  plat::window *w = makewindow();
  pump();
  received.clear();
  hooked.clear();
  ASSERT_TRUE(plat::installkeyhook(swallowtab));
  // The last argument tells a release from a press, and the one before it marks the right-hand key
  // of a pair. Alt goes down first so that Tab reaches the hook with altdown set.
  plat::headless::injectkey(plat::vk_menu, 56, false, false);
  plat::headless::injectkey(plat::vk_tab, 15, false, false);
  // The hook runs before the key state is updated, so a swallowed Tab does not count as held.
  EXPECT_FALSE(plat::keyheld(plat::vk_tab));
  EXPECT_TRUE(plat::keyheld(plat::vk_menu));
  ASSERT_EQ(hooked.size(), 2u);
  EXPECT_TRUE(hooked[1].altdown);
  pump();
  // Only Alt reached the window, as a system key with the Alt bit.
  ASSERT_EQ(ids(), (std::vector<uint32_t>{plat::msg_syskeydown}));
  EXPECT_EQ(received[0].wp, plat::vk_menu);
  EXPECT_NE(static_cast<uint32_t>(received[0].lp) & (1u << 29), 0u);
  plat::removekeyhook();
  EXPECT_FALSE(plat::keyhookinstalled());
  // Both Ctrl keys share one key code but are tracked apart: the code counts as held until the
  // right and the left one are both released.
  plat::headless::injectkey(plat::vk_control, 29, true, false);  // right Ctrl
  plat::headless::injectkey(plat::vk_control, 29, false, false);
  plat::headless::injectkey(plat::vk_control, 29, true, true);
  EXPECT_TRUE(plat::keyheld(plat::vk_control));  // the left one is still down
  plat::headless::injectkey(plat::vk_control, 29, false, true);
  EXPECT_FALSE(plat::keyheld(plat::vk_control));
  (void)w;
}

TEST(UiKeys, TypedLockKeysToggleAndGoToTheFocusOnly) {
  plat::window *w = makewindow();
  pump();
  received.clear();
  EXPECT_FALSE(plat::locktoggled(plat::vk_capital));
  // A press and its release together toggle the lock once, so two full strokes bring it back to
  // off.
  plat::synthesisekey(plat::vk_capital, 58, false, false);
  plat::synthesisekey(plat::vk_capital, 58, false, true);
  EXPECT_TRUE(plat::locktoggled(plat::vk_capital));
  pump();
  EXPECT_TRUE(received.empty());  // no window had the focus
  plat::setforeground(w);
  pump();
  received.clear();
  plat::synthesisekey(plat::vk_capital, 58, false, false);
  plat::synthesisekey(plat::vk_capital, 58, false, true);
  EXPECT_FALSE(plat::locktoggled(plat::vk_capital));
  pump();
  EXPECT_EQ(ids(), (std::vector<uint32_t>{plat::msg_keydown, plat::msg_keyup}));
}

// ---- default processing -----------------------------------------------------------

TEST(UiDefaults, SystemCommandsCloseAndPower) {
  plat::window *w = makewindow();
  pump();
  // The count runs on across tests, so the checks compare with its value at the start.
  int starts = plat::headless::screensaverstarts();
  plat::defaultwindowproc(w, plat::msg_syscommand, plat::sc_screensave, 0);
  EXPECT_EQ(plat::headless::screensaverstarts(), starts + 1);
  plat::setscreensaver(false, false);
  plat::defaultwindowproc(w, plat::msg_syscommand, plat::sc_screensave, 0);
  EXPECT_EQ(plat::headless::screensaverstarts(), starts + 1);  // switched off: nothing starts
  EXPECT_EQ(plat::defaultwindowproc(w, plat::msg_powerbroadcast, 0, 0), 1);
  EXPECT_EQ(plat::defaultwindowproc(w, plat::msg_erasebkgnd, 0, 0), 1);
  received.clear();
  // This message goes straight to default processing, past recordproc, so the record starts with
  // the system command that comes of it.
  plat::defaultwindowproc(w, plat::msg_syskeydown, plat::vk_f4, plat::keylong(62, false, 1, true, false, false));
  pump();  // Alt+F4 asks for the close, the close destroys
  EXPECT_EQ(ids(), (std::vector<uint32_t>{plat::msg_syscommand, plat::msg_close, plat::msg_destroy}));
  EXPECT_FALSE(plat::iswindow(w));
}

TEST(UiDefaults, SwitchesAnnounceTheirChangeToEveryWindow) {
  plat::window *w = makewindow();
  pump();
  received.clear();
  // The setting starts as on, so this first call is a real change. The last call changes it back
  // with false as its second argument and announces nothing, so three calls leave a single
  // message.
  plat::setpoweroff(false, true);
  plat::setpoweroff(false, true);  // no change: no announcement
  plat::setpoweroff(true, false);
  pump();
  EXPECT_EQ(ids(), (std::vector<uint32_t>{plat::msg_settingchange}));
  EXPECT_TRUE(plat::getpoweroff());
  (void)w;
}

TEST(UiCursor, TheCountDecidesAndTheWindowsClassShapeComesBackOnAMove) {
  EXPECT_EQ(plat::showcursor(false), -1);
  EXPECT_EQ(plat::showcursor(true), 0);
  plat::setcursorpos(7, 8);
  int x, y;
  plat::getcursorpos(&x, &y);
  EXPECT_EQ(x, 7);
  plat::window *w = makewindow();
  plat::rect c;
  plat::getclientrect(w, &c);
  // The injected point is relative to the client area, while the cursor position is read in screen
  // coordinates, so the client origin is added to (3, 4).
  plat::headless::inject(plat::msg_mousemove, 0, plat::pointlong(3, 4));
  plat::getcursorpos(&x, &y);
  EXPECT_EQ(x, c.left + 3);
  EXPECT_EQ(y, c.top + 4);
}

// ---- the input script --------------------------------------------------------------

TEST(UiScript, StepsArriveAfterTheirDelaysOnTheHandDrivenClock) {
  // Set before the script starts, so that its delays are measured on a clock that only
  // advanceclock moves. The sleeps below pass real time and leave that clock alone.
  plat::setmanualclock(true);
  plat::window *w = makewindow();
  pump();
  received.clear();
  // The last field is the delay after the step before, not after the start: the steps fall due at
  // 0, 50 and 100 on the clock.
  const plat::headless::scriptstep steps[] = {
      {0x401, 1, 0, 0},
      {0x402, 2, 0, 50},
      {0x403, 3, 0, 50},
  };
  plat::headless::playscript(steps, 3);
  for (int i = 0; i < 2000 && received.empty(); i++) {
    plat::sleepms(1);
    pump();
  }
  // A little real time more, in which a step that wrongly ignored the clock would show itself.
  plat::sleepms(5);
  pump();
  EXPECT_EQ(ids(), (std::vector<uint32_t>{0x401}));  // the clock has not moved
  plat::advanceclock(50);
  for (int i = 0; i < 2000 && received.size() < 2; i++) {
    plat::sleepms(1);
    pump();
  }
  EXPECT_EQ(ids(), (std::vector<uint32_t>{0x401, 0x402}));
  EXPECT_FALSE(plat::headless::scriptdone());
  plat::advanceclock(50);
  // The script is done once its steps are delivered to the queue; the last message is recorded
  // only by the pump that follows.
  EXPECT_TRUE(plat::headless::waitscript(2000));
  pump();
  EXPECT_EQ(received.size(), 3u);
  (void)w;
}

// ---- the registry ---------------------------------------------------------------------

TEST(Registry, TypedValuesUnderKeysWithoutRegardToCase) {
  // Two lines here cannot be read, the nine-digit number and the garbage. Each is skipped by
  // itself, and the values and the section after them still count.
  registryfile reg(
      "; settings\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Rink\\Settings]\n"
      "\"Name\"=string:\"a \\\"quoted\\\" \\\\ text\"\n"
      "\"Count\"=dword:0000002A\n"
      "\"Block\"=binary:01 02,ff\n"
      "@=string:\"default\"\n"
      "\"Bad\"=dword:123456789\n"
      "garbage line\n"
      "\"count\"=dword:2b\n"
      "[HKEY_CURRENT_USER\\Other]\n"
      "\"Name\"=string:\"user\"\n");
  plat::regkey *k = plat::openregkey(plat::regroot::localmachine, "software\\RINK\\settings");
  ASSERT_NE(k, nullptr);
  char text[64];
  uint32_t type = 0, size = sizeof text;
  ASSERT_TRUE(plat::readregvalue(k, "NAME", &type, text, &size));
  EXPECT_EQ(type, plat::reg_string);
  EXPECT_STREQ(text, "a \"quoted\" \\ text");
  // The size goes in as the room in the buffer and comes out as the bytes used, with the closing
  // zero: 17 characters give 18. It therefore has to be set again before the next read.
  EXPECT_EQ(size, strlen(text) + 1);
  uint32_t count = 0;
  size = 4;
  ASSERT_TRUE(plat::readregvalue(k, "Count", &type, &count, &size));
  EXPECT_EQ(type, plat::reg_dword);
  EXPECT_EQ(count, 0x2Bu);  // the later value of the same name wins
  uint8_t block[3];
  size = 2;
  EXPECT_FALSE(plat::readregvalue(k, "Block", &type, block, &size));  // no room
  // A read that fails for lack of room still reports the size needed, so the next call can pass
  // the 3 on unchanged and succeed.
  EXPECT_EQ(size, 3u);
  ASSERT_TRUE(plat::readregvalue(k, "Block", &type, block, &size));
  EXPECT_EQ(type, plat::reg_binary);
  EXPECT_EQ(block[2], 0xFF);
  size = sizeof text;
  ASSERT_TRUE(plat::readregvalue(k, "", &type, text, &size));
  EXPECT_STREQ(text, "default");
  size = sizeof text;
  EXPECT_FALSE(plat::readregvalue(k, "Bad", &type, text, &size));  // nine digits: skipped
  EXPECT_FALSE(plat::readregvalue(k, "Missing", &type, text, &size));
  plat::closeregkey(k);
  auto exists = [](plat::regroot root, const char *path) {
    plat::regkey *key = plat::openregkey(root, path);
    plat::closeregkey(key);
    return key != nullptr;
  };
  EXPECT_TRUE(exists(plat::regroot::localmachine, "Software"));  // a key above a section
  // Keys match by whole path parts, so the beginning of a name is not a key.
  EXPECT_FALSE(exists(plat::regroot::localmachine, "Soft"));
  EXPECT_FALSE(exists(plat::regroot::localmachine, "Other"));
  EXPECT_TRUE(exists(plat::regroot::currentuser, "Other"));
}

TEST(Registry, TheFileIsReadAgainWhenItChangesAndAMissingFileIsEmpty) {
  registryfile reg("[HKEY_LOCAL_MACHINE\\K]\n\"V\"=dword:1\n");
  plat::regkey *k = plat::openregkey(plat::regroot::localmachine, "K");
  ASSERT_NE(k, nullptr);
  uint32_t v = 0, size = 4;
  // The type may be left out by passing null. A number shorter than eight digits is accepted, too.
  ASSERT_TRUE(plat::readregvalue(k, "V", nullptr, &v, &size));
  EXPECT_EQ(v, 1u);
  // The key stays open across the rewrite, and the same handle then gives 2: values are not fixed
  // at the time of opening.
  reg.rewrite("[HKEY_LOCAL_MACHINE\\K]\n\"V\"=dword:00000002\n");
  size = 4;
  ASSERT_TRUE(plat::readregvalue(k, "V", nullptr, &v, &size));
  EXPECT_EQ(v, 2u);
  plat::closeregkey(k);
  std::filesystem::remove(reg.path);
  EXPECT_EQ(plat::openregkey(plat::regroot::localmachine, "K"), nullptr);
}

TEST(Registry, TheDefaultPlaceIsTheUsersConfigFolder) {
  setenv("XDG_CONFIG_HOME", "/some/where", 1);
  // Null drops a path set earlier, so the place is worked out from the environment again.
  plat::setregistryfile(nullptr);
  EXPECT_STREQ(plat::registryfile(), "/some/where/rinkgame/registry.txt");
  // A relative configuration folder is passed over, and the path is built from HOME and .config
  // instead.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_STREQ(plat::registryfile(), "/home/player/.config/rinkgame/registry.txt");
}

// ---- single instance -------------------------------------------------------------------

namespace {
// A fresh runtime folder for the test, removed with what it holds at the end.
struct runfolder {
  runfolder() {
    // mkdtemp writes the folder's real name over the six X's, so this has to be a writable array
    // and not a string constant.
    char folder[] = "/tmp/rinkinstXXXXXX";
    EXPECT_NE(mkdtemp(folder), nullptr);
    path = folder;
    setenv("XDG_RUNTIME_DIR", folder, 1);
  }
  ~runfolder() { std::filesystem::remove_all(path); }
  std::string path;
};
}  // namespace

TEST(Instance, TheSecondClaimFailsAndItsRaiseReachesTheFirstsWindow) {
  runfolder run;
  const std::string &folder = run.path;
  // Only the part after the slash goes into the file name, which gives rinkgame-1.lock directly in
  // the runtime folder.
  EXPECT_TRUE(plat::claiminstance("Rink Test/1"));
  struct stat st;
  ASSERT_EQ(stat((folder + "/rinkgame-1.lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The second copy says that the program runs and names the lock it found.
  testing::internal::CaptureStderr();
  // The second claim comes from the same process and is refused all the same, so one process can
  // play both copies.
  EXPECT_FALSE(plat::claiminstance("Rink Test/1"));
  EXPECT_FALSE(plat::raiseinstance("nobody"));  // no copy holds that one
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "rinkgame: rinkgame already runs: another copy holds the lock " + folder +
                "/rinkgame-1.lock.\nrinkgame: that copy did not answer, so its window stays where it is; this copy "
                "ends.\n");
  // The window's class bears the claimed name, which is how raiseinstance comes to this window. It
  // is minimised first so that the raise has something to undo.
  plat::window *w = makewindow("Rink Test/1");
  plat::minimisewindow(w);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(plat::raiseinstance("Rink Test/1"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "rinkgame: its window is brought forward; this copy ends.\n");
  // No pump comes before this: the window is restored and active by the time raiseinstance
  // returns.
  EXPECT_FALSE(plat::isminimised(w));
  EXPECT_EQ(plat::activewindow(), w);
}

TEST(Instance, ALinkInPlaceOfTheLockIsNotFollowed) {
  runfolder run;
  const std::string &folder = run.path;
  std::string target = folder + "/elsewhere";
  // The link points to a file that does not exist, so opening through it would create that file
  // and give it away below.
  ASSERT_EQ(symlink(target.c_str(), (folder + "/rinkgame-linked.lock").c_str()), 0);
  testing::internal::CaptureStderr();
  // A lock that cannot be used does not stop the program: the claim succeeds with a message, and a
  // second copy would not be noticed.
  EXPECT_TRUE(plat::claiminstance("linked"));  // the guard is off, the program runs
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be used"), std::string::npos);
  struct stat st;
  EXPECT_NE(lstat(target.c_str(), &st), 0);  // nothing was made through the link
}

TEST(Instance, AFolderOthersCanReachIsNotUsed) {
  runfolder open, tempfolder;
  chmod(open.path.c_str(), 0777);
  // Both folders set this variable when they are made, the temporary one last, so it has to be
  // pointed back at the open folder.
  setenv("XDG_RUNTIME_DIR", open.path.c_str(), 1);
  const char *tmp = tempfolder.path.c_str();
  setenv("TMPDIR", tmp, 1);
  EXPECT_TRUE(plat::claiminstance("fallback"));
  struct stat st;
  // The user's number is part of the name, which keeps users who share one temporary folder apart.
  std::string own = std::string(tmp) + "/rinkgame-" + std::to_string(geteuid());
  // lstat looks at the entry itself, so a link in the folder's place would not pass for the
  // folder's own mode of 0700.
  ASSERT_EQ(lstat(own.c_str(), &st), 0);  // the user's own folder in the temporary folder
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(lstat((own + "/rinkgame-fallback.lock").c_str(), &st), 0);
}
