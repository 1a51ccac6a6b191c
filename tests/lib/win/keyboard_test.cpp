// The keyboard: key tables, the ring, the key reader and routines, the
// window thread's key messages, lock keys, the Japanese table and the waits.
#include "keyboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "plat/clock.h"
#include "plat/headless.h"
#include "plat/kernel.h"
#include "startup.h"
#include "timer.h"
#include "winscript.h"

using ::testing::ExitedWithCode;

namespace {

// This writes the table directly instead of sending key messages, so exactly the listed keys count
// as held and nothing lands in the ring. An empty list leaves no key held.
void holdonly(std::initializer_list<int> scans) {
  markallkeysup();
  for (int s : scans) keydowntable[s].store(1);
}

}  // namespace

// ---- key tables -------------------------------------------------------------------

TEST(KeyTables, ScanCodesGiveTheTableOfTheModifiersHeld) {
  struct scancase {
    std::initializer_list<int> held;
    int caps;
    int scan;
    int code;
  };
  const scancase cases[] = {
      {{}, 0, 30, 0x61},        // a
      {{42}, 0, 30, 0x41},      // left shift
      {{54}, 0, 30, 0x41},      // right shift
      {{}, 1, 30, 0x41},        // caps lock
      {{42}, 1, 30, 0x41},      // shift wins over caps
      {{}, 1, 2, 0x31},         // caps leaves the digits alone
      {{29}, 0, 30, 0x01},      // ctrl
      {{56}, 0, 30, 0x1E00},    // alt
      {{56, 42}, 0, 30, 0x1E00},  // alt and shift: alt
      {{56, 29}, 0, 30, 0x1E00},  // alt and ctrl: alt
      {{}, 0, 59, 0x3B00},      // F1
      {{42}, 0, 59, 0x5400},    // shift F1
      {{}, 0, 87, 0x8700},      // F11
      {{56}, 0, 67, 0x8000},    // alt F9: a byte 0x80..0x8F stands for itself
      {{29}, 0, 13, 0x3300},    // ctrl =
      {{}, 0, 72, 0x4800},      // up
      {{}, 0, 42, 0},           // a shift key has no code
      {{}, 0, 91, 0},           // past the tables
      {{}, 0, 127, 0},
  };
  // Both the held keys and the Caps Lock state are set again for each row, because either would
  // otherwise carry over from the row before and change which table is used.
  for (const scancase &c : cases) {
    holdonly(c.held);
    capslockstate.store(c.caps);
    EXPECT_EQ(scantoascii(c.scan), c.code) << "scan " << c.scan;
  }
}

// The lookups of scan code 30 between the presses show the effect of the toggle: 0x41 after the
// first press, 0x61 after the second. The first press has to find the state at 0, and no shift key
// may be held, as shift would hide the change.
TEST(KeyTables, CapsLockTogglesTheLibrarysStateAndYieldsZero) {
  holdonly({});
  EXPECT_EQ(scantoascii(58), 0);
  EXPECT_EQ(capslockstate.load(), 1);
  EXPECT_EQ(scantoascii(30), 0x41);
  EXPECT_EQ(scantoascii(58), 0);
  EXPECT_EQ(scantoascii(30), 0x61);
}

// The search gives back only a scan code, not the modifier that goes with it, so 0x41 and 0x61
// both yield 30. A result of 0 means that no table holds the code.
TEST(KeyTables, AsciiToScanSearchesTheTablesInOrder) {
  EXPECT_EQ(asciitoscan(0x41), 30);    // found in the shift table
  EXPECT_EQ(asciitoscan(0x61), 30);
  EXPECT_EQ(asciitoscan(0x1E00), 30);  // an extended code by its high byte with bit 7
  EXPECT_EQ(asciitoscan(0x3B00), 59);
  EXPECT_EQ(asciitoscan(0x8700), 87);
  EXPECT_EQ(asciitoscan(0x21), 2);     // '!' is shift 1 before ctrl 1
  EXPECT_EQ(asciitoscan(0x8300), 0);   // in no table
}

TEST(KeyTables, CtrlEscapeWithTheUserBreakOffIsAnEscape) {
  // The switch has to be off before the lookup, since with it on the same key combination ends the
  // process instead of returning a code.
  userbreak.store(0);
  holdonly({29});
  EXPECT_EQ(scantoascii(1), 0x1B);
}

namespace {
// The text goes to stderr because that is the stream a death test matches its pattern against.
void saysended() { fputs("ended through the exit routines\n", stderr); }
}  // namespace

// The statement runs in a child process, so the exit routine and the held key do not reach the
// other tests. If the lookup returned, exit(1) would give the wrong status and the test would
// fail. The switch is not set here, so it must already be on.
TEST(KeyTablesDeath, CtrlEscapeWithTheUserBreakOnEndsTheProgram) {
  EXPECT_EXIT(
      {
        addexitroutine(saysended);
        holdonly({29});
        scantoascii(1);
        fputs("went on\n", stderr);
        exit(1);
      },
      ExitedWithCode(0), "ended through the exit routines");
}

// ---- the ring -----------------------------------------------------------------------

TEST(KeyRing, The33rdKeyIntoAFullRingDropsTheOldest) {
  // Keys 1 to 33 go into 32 places, so key 1 is lost and 2 to 33 come out in order. The codes are
  // non-zero, so no translation takes place on reading.
  setkeyqueuesize(32);
  for (int i = 1; i <= 33; i++) putringkey(i, 0, 0);
  EXPECT_EQ(keyring.count, 32);
  for (int i = 2; i <= 33; i++) EXPECT_EQ(getkey(), i);
  EXPECT_EQ(getringkey(), 0);
}

// A size of 0 becomes 1, so 'b' pushes out 'a'. A size of 99 becomes 32, and 'c', still waiting at
// that moment, is gone afterwards.
TEST(KeyRing, SizeIsClampedAndEmptiesTheRing) {
  setkeyqueuesize(0);
  EXPECT_EQ(keyring.size, 1);
  putringkey('a', 30, 0);
  putringkey('b', 48, 0);
  EXPECT_EQ(getkey(), 'b');
  putringkey('c', 46, 0);
  setkeyqueuesize(99);
  EXPECT_EQ(keyring.size, 32);
  EXPECT_EQ(getringkey(), 0);
}

TEST(KeyRing, RawEntriesAreTranslatedWhenReadAndEntriesWithoutACodeSkipped) {
  setkeyqueuesize(32);
  holdonly({});
  capslockstate.store(0);
  // An entry with code 0 is translated only when it is taken out, using the lock state of that
  // moment. Caps Lock comes out first, so the letter behind it becomes 0x41 rather than 0x61.
  putringkey(0, 58, 0);  // Caps Lock: toggles, no code
  putringkey(0, 30, 0);
  EXPECT_EQ(getringkey(), 30 * 65536 + 0x41);
  // Only skipped entries: the last one taken still comes back, with code 0.
  putringkey(0, 42, 0);
  // The result is scan code times 65536 plus character code, so a key without a code still gives a
  // non-zero value here. Plain 0 is left to mean an empty ring, as the next read shows.
  EXPECT_EQ(getringkey(), 42 * 65536);
  EXPECT_EQ(getringkey(), 0);
}

// Looking ahead has to take out the shift entry to reach 'q', so the count falls from 2 to 1
// although no key was read. Further peeks leave that 1 alone until getkey takes it.
TEST(KeyRing, PeekLeavesTheKeyButConsumesTheSkippedOnes) {
  setkeyqueuesize(32);
  holdonly({});
  putringkey(0, 42, 0);
  putringkey('q', 16, 1);
  EXPECT_EQ(peekringkey(), 16 * 65536 + 'q');
  EXPECT_EQ(keyring.count, 1);
  EXPECT_EQ(peekkey(), 'q');
  EXPECT_EQ(getkey(), 'q');
  putringkey('x', 45, 0);
  putringkey('y', 21, 0);
  flushkeys();
  EXPECT_EQ(keyring.count, 0);
}

// ---- the key reader and key routines --------------------------------------------

namespace {
// Key routines are plain functions without a context argument, so they report through these shared
// vectors. A test that compares them must clear them first.
std::vector<int32_t> routinecalls, insidereads;
void readsinside(int32_t code) {
  routinecalls.push_back(code);
  insidereads.push_back(pollkey());  // unbound inside the routine
}
void plainroutine(int32_t code) { routinecalls.push_back(code); }
template <int N>
void numbered(int32_t) {}
// The fold binds keys 1 to N in order, each to its own instance of numbered. The instances are
// different functions, so each needs a slot of its own; binding one function 64 times would use a
// single slot.
template <int... N>
void bindmany(std::integer_sequence<int, N...>) {
  (setkeyroutine(N + 1, numbered<N>), ...);
}
}  // namespace

TEST(KeyReader, ABoundKeyRunsItsRoutineAndReadsAsZeroNestedReadsAreUnbound) {
  routinecalls.clear();
  insidereads.clear();
  setkeyqueuesize(32);
  setkeyroutine('a', readsinside);
  putringkey('a', 30, 0);
  putringkey('a', 30, 0);
  putringkey('b', 48, 0);
  // The first 'a' starts the routine, whose own pollkey takes the second 'a' and gets it as an
  // ordinary key instead of starting the routine again. The outer call then returns 0, and only
  // 'b' is left in the ring.
  EXPECT_EQ(pollkey(), 0);
  EXPECT_EQ(routinecalls, (std::vector<int32_t>{'a'}));
  EXPECT_EQ(insidereads, (std::vector<int32_t>{'a'}));
  EXPECT_EQ(pollkey(), 'b');
  // With no reader set, pollkey returns 0 but leaves the ring alone, so 'c' is still there when
  // the standard reader is put back.
  setkeyreader(nullptr);
  putringkey('c', 46, 0);
  EXPECT_EQ(pollkey(), 0);
  setkeyreader(stdkeyreader);
  EXPECT_EQ(pollkey(), 'c');
}

TEST(KeyReader, ExtendedCodesAboveTheHighByteTableShareItsLastEntry) {
  routinecalls.clear();
  insidereads.clear();
  setkeyqueuesize(32);
  setkeyroutine(0x8700, plainroutine);  // above 0x84: not bound
  putringkey(0x8700, 87, 0);
  EXPECT_EQ(pollkey(), 0x8700);
  setkeyroutine(0x8400, plainroutine);
  putringkey(0x8700, 87, 0);
  EXPECT_EQ(pollkey(), 0);  // looked up at 0x84
  // The routine is found through the shared entry, yet it receives the code that was really typed,
  // 0x8700, not the 0x8400 it was bound to.
  EXPECT_EQ(routinecalls, (std::vector<int32_t>{0x8700}));
  clearkeyroutine(0x8400);
  putringkey(0x8700, 87, 0);
  EXPECT_EQ(pollkey(), 0x8700);
}

// Keys 1 to 64 take all the slots, so key 100 stays unbound and reads as itself. The test needs
// plainroutine to hold no slot at the start, or binding key 100 would succeed.
TEST(KeyReader, SixtyFourRoutinesAtMostAndARoutineKeepsItsSlot) {
  setkeyqueuesize(32);
  bindmany(std::make_integer_sequence<int, 64>{});
  setkeyroutine(100, plainroutine);  // no slot left: nothing happens
  putringkey(100, 0, 0);
  EXPECT_EQ(pollkey(), 100);
  // numbered<5> already has its slot from key 6, so binding it to key 101 as well needs no free
  // one.
  setkeyroutine(101, numbered<5>);  // a routine already in a slot binds another key
  putringkey(101, 0, 0);
  EXPECT_EQ(pollkey(), 0);
}

// ---- key messages from the window thread ------------------------------------------

TEST(KeyMessages, TrackingPutsRawScanCodesAndRepeatsAreCappedByTheRing) {
  ASSERT_NE(openwindow(), nullptr);
  initkeyboard();
  // One message with a repeat count of 3 makes three ring entries. The window thread handles it,
  // so syncwindow has to come before the table and ring are looked at.
  injectstep(keystep('A', 30, false, false, false, 3));
  syncwindow();
  EXPECT_EQ(keydown(30), 1);
  EXPECT_EQ(keyring.count, 3);
  EXPECT_EQ(keyring.entries[keyring.read].code, 0);
  for (int i = 0; i < 3; i++) EXPECT_EQ(getkey(), 0x61);
  // A character message carries its code with it, so these entries are not raw. Its repeat count
  // of 100 fills the ring to 32 and no further.
  plat::headless::inject(plat::msg_char, 'x', plat::keylong(45, false, 100, false, false, false));
  syncwindow();
  EXPECT_EQ(keyring.count, 32);
  EXPECT_EQ(getringkey(), 45 * 65536 + 'x');
}

TEST(KeyMessages, ReleasingOneShiftKeyMarksBothUp) {
  ASSERT_NE(openwindow(), nullptr);
  initkeyboard();
  injectstep(keystep(plat::vk_shift, 42, false));
  injectstep(keystep(plat::vk_shift, 54, false));
  syncwindow();
  EXPECT_EQ(keydown(42) + keydown(54), 2);
  injectstep(keystep(plat::vk_shift, 54, true));
  syncwindow();
  EXPECT_EQ(keydown(42) + keydown(54), 0);
  // Two ordinary keys serve as the contrast: letting go of A must leave B marked as down.
  injectstep(keystep('A', 30, false));
  injectstep(keystep('B', 48, false));
  injectstep(keystep('A', 30, true));
  syncwindow();
  EXPECT_EQ(keydown(30), 0);
  EXPECT_EQ(keydown(48), 1);  // any other key only itself
}

TEST(KeyMessages, WithoutTrackingSubstitutesOrTheSystemsCharacters) {
  ASSERT_NE(openwindow(), nullptr);
  closekeyboard();
  setkeyqueuesize(32);
  // Without tracking the code is settled when the key arrives, not when it is read. The arrow,
  // function and number pad keys go in as extended codes; the letter arrives as a character with
  // its scan code, and the final 0 shows that it was entered only once.
  injectstep(keystep(plat::vk_up, 72, false, true));
  injectstep(keystep(plat::vk_f1, 59, false));
  injectstep(keystep(plat::vk_numpad0 + 5, 76, false));
  injectstep(keystep('A', 30, false));  // no substitute: the system makes the character
  syncwindow();
  EXPECT_EQ(getringkey(), 72 * 65536 + 0x4800);
  EXPECT_EQ(getkey(), 0x3B00);
  EXPECT_EQ(getkey(), 0x4C00);
  EXPECT_EQ(getringkey(), 30 * 65536 + 'a');
  EXPECT_EQ(getringkey(), 0);
}

TEST(KeyMessages, AltWithTheUserBreakKeyIsReportedWhileTheSwitchIsOn) {
  ASSERT_NE(openwindow(), nullptr);
  initkeyboard();
  for (int on : {1, 0}) {
    userbreak.store(on);
    // The capture has to enclose syncwindow, because the text is written while the window thread
    // handles the steps. Each round also lets both keys go, so the second round starts with
    // neither held.
    testing::internal::CaptureStderr();
    injectstep(keystep(plat::vk_menu, 56, false, false, true));
    injectstep(keystep(plat::vk_pause, 69, false, false, true));
    injectstep(keystep(plat::vk_pause, 69, true, false, true));
    injectstep(keystep(plat::vk_menu, 56, true, false, true));
    syncwindow();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("User break key\n") != std::string::npos, on == 1) << err;
  }
}

// ---- lock keys and the Japanese table ---------------------------------------------

TEST(LockKeys, ANewWindowSwitchesTheLockKeysOffAndSetLockKeyToggles) {
  setlockkey(0, 1);
  numlockon();
  setlockkey(2, 1);
  EXPECT_TRUE(plat::locktoggled(plat::vk_capital));
  EXPECT_TRUE(plat::locktoggled(plat::vk_numlock));
  EXPECT_TRUE(plat::locktoggled(plat::vk_scroll));
  // The library keeps its own Caps Lock state beside the system's, so it is set here to show that
  // opening a window clears both.
  capslockstate.store(1);
  ASSERT_NE(openwindow(), nullptr);
  EXPECT_FALSE(plat::locktoggled(plat::vk_capital));
  EXPECT_FALSE(plat::locktoggled(plat::vk_numlock));
  EXPECT_FALSE(plat::locktoggled(plat::vk_scroll));
  EXPECT_EQ(capslockstate.load(), 0);
  numlockon();
  EXPECT_TRUE(plat::locktoggled(plat::vk_numlock));
  // Typing a lock key flips it, so a second press would switch the lock off. The call must
  // therefore look at the state before it types anything.
  numlockon();  // already on: nothing typed
  EXPECT_TRUE(plat::locktoggled(plat::vk_numlock));
  numlockoff();
  EXPECT_FALSE(plat::locktoggled(plat::vk_numlock));
  // An index outside 0 to 2 only has to return; nothing is checked after it.
  setlockkey(3, 1);  // no such lock
}

TEST(JapaneseKeyboard, OnlyTheFamilysSubtypesAndTheirScanCodesAreTranslated) {
  // Type and subtype must both fit: the first try has the right type with another subtype, the
  // second the right subtype with another type.
  plat::headless::setkeyboard(7, 0x0D05);
  EXPECT_EQ(checkjapanesekeyboard(), 0);
  plat::headless::setkeyboard(4, 0x0D02);
  EXPECT_EQ(checkjapanesekeyboard(), 0);
  plat::headless::setkeyboard(7, 0x0D02);
  EXPECT_EQ(checkjapanesekeyboard(), 1);
  // The index is the scan code the keyboard sends and the value is the one the library uses.
  EXPECT_EQ(japanesescancodes[0], 1);     // its Escape
  EXPECT_EQ(japanesescancodes[29], 30);   // its A
  EXPECT_EQ(japanesescancodes[112], 42);  // its shift
  setlockkey(0, 1);
  ASSERT_NE(openwindow(), nullptr);
  EXPECT_TRUE(plat::locktoggled(plat::vk_capital));  // left alone with this table
  initkeyboard();
  // Scan code 29 would be Ctrl in the ordinary layout; through the table it marks key 30 as down.
  // The character is still 0x61 with the system's Caps Lock on, as translation follows the
  // library's own state.
  injectstep(keystep('A', 29, false));
  syncwindow();
  EXPECT_EQ(keydown(30), 1);
  EXPECT_EQ(getkey(), 0x61);
}

// ---- waits ----------------------------------------------------------------------------

TEST(KeyWaits, WaitKeyTicksAndKeyTicksEndOnTimeWithoutAKey) {
  // The hand clock makes the elapsed ticks predictable, so the wait can be held to 10 or 11 ticks
  // instead of a loose limit. With no key waiting, both calls must end by time and return 0.
  plat::setmanualclock(true);
  inittimer(100);
  int32_t start = getticks();
  EXPECT_EQ(waitkeyticks(10), 0);
  EXPECT_GE(ticksince(start), 10);
  EXPECT_LE(ticksince(start), 11);
  setalarm(5);
  EXPECT_EQ(keyticks(), 0);
  EXPECT_EQ(alarmexpired(), 1);
}

TEST(KeyWaits, InkeyWaitsForAKeyTypedLater) {
  plat::setmanualclock(true);
  inittimer(100);
  ASSERT_NE(openwindow(), nullptr);
  initkeyboard();
  const plat::headless::scriptstep script[] = {keystep('Q', 16, false, false, false, 1, 200),
                                               keystep('Q', 16, true)};
  // The start is read before the script is played, so the delay of 200 ms counts in full: at 100
  // ticks a second that is 20 ticks.
  int32_t start = getticks();
  plat::headless::playscript(script, 2);
  EXPECT_EQ(inkey(), 'q');
  EXPECT_GE(ticksince(start), 20);  // it came 200 ms of the clock later
  // The script still has the release of Q to play after inkey returns, so it is left to finish
  // before the next key is put in. The 'z' then ends the last wait with its code.
  plat::headless::waitscript(2000);
  putringkey('z', 44, 0);
  EXPECT_EQ(waitkeyticks(50), 'z');
}
