// The menu framework: screen handlers and the history, the event ring and the
// mouse translation, pointer routing with its sounds, layers, the idle
// callback, dragging and the control walks.
#include "frontend/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/config.h"
#include "events/fesound.h"
#include "frontend/guielem.h"
#include "menuscript.h"
#include "mad.h"
#include "mem.h"
#include "systask.h"
#include "timer.h"

namespace {

// ---- screen handlers ---------------------------------------------------------------

std::vector<std::string> ran;

// The log entry joins a letter with word 0, so "a3" tells both which handler ran and whose
// arguments it was given.
void handlera(menuword *args) { ran.push_back("a" + std::to_string(args[0])); }
void handlerb(menuword *args) { ran.push_back("b" + std::to_string(args[0])); }
// Both the leave-to handler and the leave flag are set before this returns. The pass in progress
// then stops, and handlerb waits for the following one.
void leaving(menuword *args) {
  ran.push_back("leave" + std::to_string(args[0]));
  menuleaveto(handlerb);
  menuleave();
}
// Word 1 becomes word 0 of the handler it adds, so a slot holding (0, 7, 0, 0) leads to the entry
// "a7".
void adder(menuword *args) {
  ran.push_back("adder");
  addscreenhandler(handlera, args[1], 0, 0, 0);
}

// The log is a global that outlives the fixture, so it is cleared on both sides of each test. The
// script driver is a member and is therefore built anew for each one.
struct MenuScreens : testing::Test {
  menuscript script;
  void SetUp() override { ran.clear(); }
  void TearDown() override { ran.clear(); }
  // Counts non-null slots over the whole table instead of stopping at the first null, so the
  // result stays right while a removal has left a hole.
  static int32_t occupied() {
    int32_t n = 0;
    for (screenhandler h : currentmenu->screenhandlers) n += h != nullptr;
    return n;
  }
};

}  // namespace

TEST_F(MenuScreens, LeaveStopsTheLaterHandlersAndTheLeaveToHandlerRunsNextPass) {
  addscreenhandler(handlera, 1, 0, 0, 0);
  addscreenhandler(leaving, 2, 0, 0, 0);
  addscreenhandler(handlera, 3, 0, 0, 0);
  // This records a history entry without installing a handler, which is why no "a9" shows up in
  // the first pass. Its words are what handlerb receives later as "b9".
  pushscreen(handlera, 9, 0, 0, 0);
  script.passes(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"a1", "leave2"}));
  ran.clear();
  // Without this removal the handler would still be in its slot and would ask to leave again in
  // the second pass, before "a3" could run.
  removescreenhandler(leaving, 2);
  script.passes(1);
  // The leave-to handler gets the history's current words, then the pass goes on.
  EXPECT_EQ(ran, (std::vector<std::string>{"b9", "a1", "a3"}));
  EXPECT_EQ(currentmenu->leave, 0);
  EXPECT_EQ(currentmenu->leaveto, nullptr);
}

TEST_F(MenuScreens, SlotsKeepOneInstanceAndCompactInOrder) {
  addscreenhandler(handlera, 1, 0, 0, 0);
  addscreenhandler(handlera, 1, 5, 5, 5);  // same function and word 0: ignored
  addscreenhandler(handlera, 2, 0, 0, 0);  // another word 0: a second slot
  addscreenhandler(handlerb, 1, 0, 0, 0);
  EXPECT_EQ(occupied(), 3);
  // Word 1 is still 0 and not 5, so the ignored second add did not overwrite the stored words
  // either.
  EXPECT_EQ(currentmenu->screenargs[0][1], 0);
  // Removal matches function and word 0 together. It empties slot 1, and the pass that follows
  // moves handlerb down from slot 2 along with its words.
  removescreenhandler(handlera, 2);
  script.passes(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"a1", "b1"}));
  EXPECT_EQ(currentmenu->screenhandlers[0], handlera);
  EXPECT_EQ(currentmenu->screenhandlers[1], handlerb);
  EXPECT_EQ(currentmenu->screenargs[1][0], 1);
  EXPECT_EQ(currentmenu->screenhandlers[2], nullptr);
  // This variant matches on the function alone, whatever word 0 is, so just handlerb remains.
  removescreenhandlerall(handlera);
  EXPECT_EQ(occupied(), 1);
}

// The adder sits in slot 0 and the new handler lands in slot 1, which the running pass has yet to
// reach.
TEST_F(MenuScreens, AHandlerAddedDuringAPassRunsInItWhenItsSlotComesLater) {
  addscreenhandler(adder, 0, 7, 0, 0);
  script.passes(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"adder", "a7"}));
}

TEST_F(MenuScreens, ASixteenthHandlerIsIgnoredWhileTheLastSlotIsTaken) {
  // Each add uses a different word 0. With equal words the duplicate rule would leave a single
  // slot filled.
  for (int32_t i = 0; i < menuscreenslots; i++) addscreenhandler(handlera, i, 0, 0, 0);
  EXPECT_EQ(occupied(), 16);
  addscreenhandler(handlerb, 99, 0, 0, 0);
  EXPECT_EQ(occupied(), 16);
  // With a hole in the middle but slot 15 taken, still nothing.
  removescreenhandler(handlera, 3);
  addscreenhandler(handlerb, 99, 0, 0, 0);
  EXPECT_EQ(occupied(), 15);
  // Compacting closes the hole at slot 3 and thereby frees slot 15, so the same add that was just
  // refused now succeeds there.
  compactscreenhandlers();
  addscreenhandler(handlerb, 99, 0, 0, 0);
  EXPECT_EQ(currentmenu->screenhandlers[15], handlerb);
}

TEST_F(MenuScreens, TheHistoryRing) {
  screenhandler fn = nullptr;
  EXPECT_EQ(popscreen(), 0);
  EXPECT_EQ(currentscreen(&fn), 0);
  EXPECT_EQ(screenargs(nullptr, nullptr, nullptr, nullptr), nullptr);
  // Unlike a plain push, this also installs the handler, hence the one occupied slot. The history
  // entry it records is the one the first pop returns to.
  gotoscreen(handlera, 1, 2, 3, 4);
  EXPECT_EQ(occupied(), 1);
  pushscreen(handlerb, 5, 6, 7, 8);
  ASSERT_EQ(currentscreen(&fn), 1);
  EXPECT_EQ(fn, handlerb);
  menuword a0 = 0, a3 = 0;
  // Null out-pointers are skipped, so a caller can ask for some of the words and still read the
  // rest through the returned pointer.
  menuword *words = screenargs(&a0, nullptr, nullptr, &a3);
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(a0, 5);
  EXPECT_EQ(a3, 8);
  EXPECT_EQ(words[1], 6);
  EXPECT_EQ(popscreen(), 1);
  ASSERT_EQ(currentscreen(&fn), 1);
  EXPECT_EQ(fn, handlera);
  // Popping the last entry still reports 1, because something was removed. The 0 comes from the
  // call after it, on an empty history.
  EXPECT_EQ(popscreen(), 1);
  EXPECT_EQ(popscreen(), 0);
  // Seven pushes wrap the ring of six; each push clears the entry after it,
  // so popping stops after five and never returns to a stale entry.
  for (int32_t i = 0; i < 7; i++) pushscreen(handlera, i, 0, 0, 0);
  // The push of 6 overwrites entry 0 and clears entry 1, which leaves entries 2 to 6 to pop.
  int32_t pops = 0;
  while (popscreen() != 0) pops++;
  EXPECT_EQ(pops, 5);
}

TEST_F(MenuScreens, EventFrameAndPaintTablesIgnoreDuplicatesAndOverflow) {
  // Keeping the lambda in a variable makes the adds and the removal pass the same function
  // pointer, which is what duplicates are matched on.
  auto frame = [] { ran.push_back("f"); };
  addframehandler(frame);
  addframehandler(frame);
  script.passes(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"f"}));
  removeframehandler(frame);
  static menueventhandler eh[5] = {[](menuevent *) { ran.push_back("e0"); }, [](menuevent *) { ran.push_back("e1"); },
                                   [](menuevent *) { ran.push_back("e2"); }, [](menuevent *) { ran.push_back("e3"); },
                                   [](menuevent *) { ran.push_back("e4"); }};
  // The table takes four handlers, so the fifth add is dropped. Had it been stored, adding it
  // again below would count as a duplicate and would not fill slot 1.
  for (menueventhandler h : eh) addeventhandler(h);
  EXPECT_EQ(currentmenu->eventhandlers[3], eh[3]);
  removeeventhandler(eh[1]);
  // A freed slot in the middle is reused at once here, with no compaction needed, unlike in the
  // screen handler table.
  addeventhandler(eh[4]);
  EXPECT_EQ(currentmenu->eventhandlers[1], eh[4]);
}

// ---- events and the mouse ------------------------------------------------------------

namespace {

struct MenuEvents : testing::Test {
  menuscript script;
  // Empties the ring and copies each event out, so the result does not depend on what the pointer
  // refers to after the next call.
  static std::vector<menuevent> drain() {
    std::vector<menuevent> out;
    menuevent *e = nullptr;
    while (getmenuevent(&e) != 0) out.push_back(*e);
    return out;
  }
  // Packs code and button into one number, which works because the buttons are single digits: code
  // 64 with button 1 gives 641, and a move, code 16 with button 0, gives 160.
  static std::vector<int32_t> codes(const std::vector<menuevent> &list) {
    std::vector<int32_t> out;
    for (const menuevent &e : list) out.push_back(e.code * 10 + e.button);
    return out;
  }
};

}  // namespace

TEST_F(MenuEvents, TheRingHoldsFifteen) {
  for (int32_t i = 0; i < 15; i++) EXPECT_EQ(postmenuevent(1, 16, 0, i, 0), 1);
  // The refused event carries x = 99. Finding 14 in the last place afterwards shows that a full
  // ring drops the new event and does not overwrite an old one.
  EXPECT_EQ(postmenuevent(1, 16, 0, 99, 0), 0);
  std::vector<menuevent> got = drain();
  ASSERT_EQ(got.size(), 15u);
  EXPECT_EQ(got[14].x, 14);
  EXPECT_EQ(postmenuevent(1, 16, 0, 1, 0), 1);
}

// The first translation reports both buttons as released although neither was pressed. Tests that
// compare exact events therefore translate and drain once beforehand.
TEST_F(MenuEvents, TheFirstTranslationReportsBothButtonsReleasedAndAMove) {
  script.move(30, 40);
  mouseevents();
  std::vector<menuevent> got = drain();
  EXPECT_EQ(codes(got), (std::vector<int32_t>{641, 642, 160}));
  EXPECT_EQ(got[2].x, 30);
  EXPECT_EQ(got[2].y, 40);
  // Nothing changed since the last translation, so nothing is posted.
  mouseevents();
  EXPECT_TRUE(drain().empty());
}

TEST_F(MenuEvents, AHeldLeftButtonRepeatsAfterFortyTicksThenEveryFifteen) {
  script.move(5, 5);
  mouseevents();
  drain();
  script.press();
  // Taken before the press is translated and with the clock standing still, so the press counts as
  // tick 0 and the repeat times are exact.
  const int32_t start = getticks();
  std::vector<int32_t> repeats;
  mouseevents();
  EXPECT_EQ(codes(drain()), (std::vector<int32_t>{321}));
  // Stepping one tick per translation shows the exact tick of each repeat. The one after 70 would
  // come at 85, past the end of the loop.
  for (int32_t t = 1; t <= 80; t++) {
    menuscript::step(1);
    mouseevents();
    for (const menuevent &e : drain())
      if (e.code == menurepeat) repeats.push_back(getticks() - start);
  }
  EXPECT_EQ(repeats, (std::vector<int32_t>{40, 55, 70}));
  // A right press stops them.
  script.press(2);
  mouseevents();
  EXPECT_EQ(codes(drain()), (std::vector<int32_t>{322}));
  // The left button is still down through these 60 ticks, longer than the first delay of 40, so
  // silence means the right press really ended the repeating.
  for (int32_t t = 0; t < 60; t++) {
    menuscript::step(1);
    mouseevents();
  }
  EXPECT_TRUE(drain().empty());
  // The argument is a button mask: 3 is left (1) plus right (2), and each button gets its own
  // release event.
  script.release(3);
  mouseevents();
  EXPECT_EQ(codes(drain()), (std::vector<int32_t>{641, 642}));
}

// ---- routing ---------------------------------------------------------------------------

namespace {

struct MenuRouting : testing::Test {
  menuscript script;
  FEcontrol *list = nullptr;
  // Shows a row of boxes and runs one pass so that the layout is done, then clears both logs. What
  // a test finds in them afterwards comes from its own input.
  void show(int32_t count) {
    list = makeboxes(count);
    menushowcontrols(list, count);
    script.passes(1);
    menuscript::calls.clear();
    fesoundcalls.clear();
  }
};

}  // namespace

TEST_F(MenuRouting, FocusPressAndActivate) {
  show(2);
  // Boxes are 40 wide and start 50 apart, which leaves a gap of 10 between them. That gap is why x
  // = 55 hits nothing further down.
  EXPECT_EQ(list[0].boxx, 10);
  EXPECT_EQ(list[0].boxwidth, 40);
  EXPECT_EQ(list[1].boxx, 60);
  script.move(20, 15);
  script.passes(1);
  EXPECT_EQ(menufocus(), &list[0]);
  EXPECT_EQ(controlstate(&list[0]), fefocused);
  script.press();
  script.passes(1);
  EXPECT_EQ(controlstate(&list[0]), fepressed);
  script.release();
  script.passes(1);
  EXPECT_EQ(controlstate(&list[0]), fefocused);
  // The codes are in order of arrival. Activation comes with the release, not with the press.
  EXPECT_EQ(menuscript::codes(&list[0]), (std::vector<int32_t>{fefocusgained, feleftpressed, feactivate}));
  // Onto the next control: the first loses the focus.
  script.move(70, 15);
  script.passes(1);
  EXPECT_EQ(controlstate(&list[0]), fenormal);
  EXPECT_EQ(menufocus(), &list[1]);
  EXPECT_EQ(menuscript::codes(&list[0]).back(), fefocuslost);
  // Off every control: no focus.
  script.move(300, 300);
  script.passes(1);
  EXPECT_EQ(menufocus(), nullptr);
  EXPECT_EQ(script.at(70, 15), &list[1]);
  EXPECT_EQ(script.at(55, 15), nullptr);
}

TEST_F(MenuRouting, LeavingAPressedControlReturnsItToFocusedWithoutActivating) {
  show(2);
  script.move(20, 15);
  script.passes(1);
  script.press();
  script.passes(1);
  // The control keeps the focus while the button is held, even with the pointer far outside it. It
  // drops from pressed to focused, and the release then has nothing to activate.
  script.move(300, 300);
  script.passes(1);
  EXPECT_EQ(controlstate(&list[0]), fefocused);
  script.release();
  // The additional pass leaves room for the move that the release posts, which is what finally
  // takes the focus away.
  script.passes(2);
  std::vector<int32_t> got = menuscript::codes(&list[0]);
  EXPECT_EQ(std::count(got.begin(), got.end(), feactivate), 0);
  EXPECT_EQ(menufocus(), nullptr);  // the release posted a move: the hover is re-evaluated
  EXPECT_EQ(controlstate(&list[0]), fenormal);
  // Released over another control after pressing elsewhere: no activation either.
  script.move(70, 15);
  script.press();
  script.passes(1);
  script.move(20, 15);
  script.passes(1);
  script.release();
  script.passes(2);
  got = menuscript::codes(&list[0]);
  EXPECT_EQ(std::count(got.begin(), got.end(), feactivate), 0);
}

TEST_F(MenuRouting, HandlerResultsAreOredAndZeroMarksTheControl) {
  // Static, because the handlers are plain function pointers: their lambdas cannot capture, but
  // they may use a static local.
  static int32_t seen = 0;
  list = makeboxes(1);
  list[0].behaviour = [](FEcontrol *, int32_t) { seen |= 1; return 0; };
  list[0].look = [](FEcontrol *, int32_t) { seen |= 4; return 0; };
  menushowcontrols(list, 1);
  script.passes(1);
  tilesfill(0);
  // The pass above may already have called the handlers, so the bits are reset right before the
  // call under test.
  seen = 0;
  menuscript::answer = 0;
  EXPECT_EQ(sendcontrol(&list[0], fechosen), 0);
  // 5 is 1 from the behaviour handler plus 4 from the look handler. The scripted answer comes from
  // a further handler that makeboxes installs.
  EXPECT_EQ(seen, 5);
  int32_t x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(nextdirtyrect(&x, &y, &w, &h, 1), 1);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(w, 64);  // the box (10, 10, 40, 20) covers tile columns 0 and 1
  tilesfill(0);
  menuscript::answer = 2;
  // The result is 0 | 2 | 0. Being nonzero, it leaves the control unmarked, so there is no dirty
  // rectangle to fetch.
  EXPECT_EQ(sendcontrol(&list[0], fechosen), 2);
  EXPECT_EQ(nextdirtyrect(&x, &y, &w, &h, 1), 0);
  // Only the first two handlers for moves under capture.
  seen = 0;
  EXPECT_EQ(sendcontrol(&list[0], fepointermoved, 2), 2);
  // The behaviour bit is set and the scripted 2 came back, but the look bit is missing, so the
  // look handler is the one that the limit of two leaves out.
  EXPECT_EQ(seen, 1);
}

TEST_F(MenuRouting, RepeatsReachOnlyAControlWithTheRepeatFlag) {
  show(2);
  list[1].flags |= feautorepeat;
  for (int32_t i = 0; i < 2; i++) {
    script.move(20 + 50 * i, 15);
    script.passes(1);
    script.press();
    // Sixty passes reach the repeats at 40 and 55 ticks but end before the one at 70.
    script.passes(60);
    script.release();
    script.passes(1);
  }
  std::vector<int32_t> a = menuscript::codes(&list[0]), b = menuscript::codes(&list[1]);
  EXPECT_EQ(std::count(a.begin(), a.end(), feautorepeated), 0);
  EXPECT_EQ(std::count(b.begin(), b.end(), feautorepeated), 2);  // at 40 and 55 ticks
}

namespace {

// The sounds one focus, press, release, right press and right release make
// on a control of a class: (play 1 / stop 0, sound) in order.
std::vector<std::pair<int32_t, int32_t>> expectedsounds(const int8_t row[7]) {
  std::vector<std::pair<int32_t, int32_t>> out;
  const int32_t focus = row[0];
  if (focus >= 0) out.push_back({1, focus});  // focus gained
  if (row[1] != 0 && focus >= 0) out.push_back({0, focus});
  if (row[3] >= 0) out.push_back({1, row[3]});
  if (row[4] >= 0) out.push_back({1, row[4]});
  if (row[5] >= 0) out.push_back({1, row[5]});
  if (row[6] >= 0) out.push_back({1, row[6]});
  if (row[2] != 0 && focus >= 0) out.push_back({0, focus});  // focus lost
  return out;
}

}  // namespace

TEST_F(MenuRouting, SoundsFollowTheClassTable) {
  // The classes' sounds: focus, stop on press, stop on loss, press, release,
  // right press, right release.
  const int8_t table[21][7] = {
      {-1, 0, 0, -1, -1, -1, -1}, {6, 0, 0, 0, -1, -1, -1},   {6, 0, 0, 0, -1, 17, -1},  {16, 1, 1, 0, -1, -1, -1},
      {16, 1, 1, 0, -1, 17, -1},  {16, 0, 1, -1, 5, -1, -1},  {6, 0, 0, 0, -1, -1, -1},  {6, 0, 0, 18, -1, -1, -1},
      {-1, 0, 0, 0, -1, 5, -1},   {6, 0, 0, 4, -1, -1, -1},   {6, 0, 0, 9, 4, -1, -1},   {6, 0, 0, 0, 7, -1, -1},
      {15, 1, 1, 17, -1, -1, -1}, {6, 0, 0, 17, -1, -1, -1},  {11, 1, 1, 17, -1, -1, -1}, {6, 1, 0, 17, -1, -1, -1},
      {6, 0, 0, -1, -1, -1, -1},  {12, 0, 1, 5, -1, -1, -1},  {6, 0, 0, 0, -1, -1, -1},  {6, 0, 0, 17, 0, -1, -1},
      {6, 0, 0, 17, 0, 17, -1},
  };
  show(1);
  const int8_t silent[7] = {-1, 0, 0, -1, -1, -1, -1};
  // Classes 21 and 22 lie past the end of the table and must make no sound at all.
  for (int32_t cls = 0; cls <= 22; cls++) {
    SCOPED_TRACE(cls);
    // Replaces just the class bits and keeps the control's other flags, such as visible and
    // enabled, without which it could not be hit.
    list[0].flags = (list[0].flags & ~fesoundmask) | (static_cast<uint32_t>(cls) << fesoundshift);
    fesoundcalls.clear();
    script.move(20, 15);
    script.passes(1);
    script.press();
    script.passes(1);
    script.release();
    script.passes(1);
    script.press(2);
    script.passes(1);
    script.release(2);
    script.passes(1);
    // Moving off the control logs the focus-loss sound and also lets the next class start with a
    // fresh focus gain.
    script.move(300, 300);
    script.passes(1);
    std::vector<std::pair<int32_t, int32_t>> got;
    for (const fesoundcall &c : fesoundcalls) got.push_back({c.play, c.sound});
    EXPECT_EQ(got, expectedsounds(cls < 21 ? table[cls] : silent));
  }
}

// ---- layers ----------------------------------------------------------------------------

namespace {

std::vector<std::pair<menuword, menuword>> closes;
// Logs the cookie with word 3, which tells the two calls of one close apart: 0 before the layer
// goes and 1 after.
void onclose(menuword cookie, menuword *args) {
  closes.push_back({cookie, args[3]});
  // When word 3 is 1 the layer is gone already.
  if (args[3] == 1) {
    EXPECT_EQ(menulayer(), 0);
  }
}

}  // namespace

TEST_F(MenuRouting, ShowingControlsPlaysTheScreenSoundAndLaysThemOut) {
  list = makeboxes(2);
  fesoundcalls.clear();
  menushowcontrols(list, 2);
  ASSERT_FALSE(fesoundcalls.empty());
  EXPECT_EQ(fesoundcalls[0].play, 1);
  EXPECT_EQ(fesoundcalls[0].sound, 10);
  EXPECT_EQ(menucontrols(), list);
  EXPECT_EQ(menucontrolcount(), 2);
  EXPECT_EQ(list[1].parent, nullptr);
  EXPECT_NE(currentmenu->eventhandlers[0], nullptr);
  // The top-layer queries cover dialogs alone, so with just the base layer shown they report null
  // and 0.
  EXPECT_EQ(menutopcontrols(), nullptr);
  EXPECT_EQ(menutopcount(), 0);
}

TEST_F(MenuRouting, FiveDialogLayersAtMostAndOnlyTheTopTakesThePointer) {
  show(1);
  std::vector<FEcontrol *> dialogs;
  for (int32_t i = 0; i < 5; i++) {
    // The dialogs start at x = 110, 210, 310, 410 and 510, all at y = 100, so none overlaps
    // another and each probe below can hit one box at most.
    dialogs.push_back(makeboxes(1, 10 + 100 * (i + 1), 100));
    menuopenlayer(dialogs.back(), 1, 0, i, nullptr);
  }
  EXPECT_EQ(menulayer(), 5);
  FEcontrol *sixth = makeboxes(1, 10, 300);
  EXPECT_EQ(menuopenlayer(sixth, 1, 0, 6, nullptr), 0);
  EXPECT_EQ(menulayer(), 5);
  EXPECT_EQ(menutopcontrols(), dialogs[4]);
  // A refused layer does not take over its controls, so the caller still has to free them.
  freecontrols(sixth, 1);
  // Layer 0 is the base and layers 1 to 4 are the first four dialogs. All five stay visible but
  // are disabled, and the fifth dialog, in layer 5, is left out.
  for (int32_t n = 0; n < 5; n++) {
    const FEcontrol &l = currentmenu->layers[static_cast<size_t>(n)].control;
    EXPECT_NE(l.flags & fevisible, 0u);
    EXPECT_EQ(l.flags & feenabled, 0u);
  }
  // The base control cannot be hit while dialogs are open; the top one can.
  EXPECT_EQ(script.at(20, 15), nullptr);
  EXPECT_EQ(script.at(520, 105), &dialogs[4][0]);
  // This point lies inside the first dialog, which is covered by later layers and so cannot be
  // hit.
  EXPECT_EQ(script.at(120, 105), nullptr);
  // One call closes the base layer and all open dialogs, and frees their widgets.
  menuclosecontrols();
  EXPECT_EQ(menulayer(), 0);
  EXPECT_EQ(countblocks("widgets"), 0);
}

TEST_F(MenuRouting, ClosingADialogCallsItsCallbackBeforeAndAfter) {
  show(1);
  script.move(20, 15);
  script.passes(1);
  ASSERT_EQ(menufocus(), &list[0]);
  closes.clear();
  FEcontrol *dialog = makeboxes(1, 200, 200);
  menuopenlayer(dialog, 1, 0, 77, onclose);
  EXPECT_EQ(menufocus(), nullptr);
  EXPECT_EQ(controlstate(&list[0]), fenormal);
  // Closing runs as a screen handler, so the dialog goes away during the next pass and not at this
  // call.
  addscreenhandler(menucloselayer, 5, 0, 0, 0);
  script.passes(1);
  EXPECT_EQ(closes, (std::vector<std::pair<menuword, menuword>>{{77, 0}, {77, 1}}));
  EXPECT_EQ(menulayer(), 0);
  EXPECT_EQ(menufocus(), &list[0]);  // the saved focus comes back
  const FEcontrol &base = currentmenu->layers[0].control;
  EXPECT_NE(base.flags & feenabled, 0u);
  // The handler removed itself.
  for (screenhandler h : currentmenu->screenhandlers) EXPECT_NE(h, menucloselayer);
  closes.clear();
  // With no dialog open it does nothing.
  menuword args[4] = {1, 0, 0, 9};
  menucloselayer(args);
  // Word 3 is what tells the callback which call it is getting. Its old value shows that the
  // function returned before touching its arguments.
  EXPECT_EQ(args[3], 9);
}

TEST_F(MenuRouting, TheIdleCallbackWaitsForInputToStopAndForTheBaseLayerAlone) {
  static int32_t fired = 0;
  fired = 0;
  // An empty base layer: never.
  setidlecallback(1, [] { fired++; });
  // The deadline passes during these passes, but the callback stays armed, which is why the single
  // pass inside show(1) is enough to fire it below.
  script.passes(200);
  EXPECT_EQ(fired, 0);
  // Still armed: it fires in the first pass that has controls.
  show(1);
  EXPECT_EQ(fired, 1);
  fired = 0;
  setidlecallback(1, [] { fired++; });
  // Input pushes the deadline back.
  for (int32_t i = 0; i < 10; i++) {
    // The position changes every time, so each round brings real input, and it stays clear of the
    // control so that no focus is involved.
    script.move(300 + i * 3, 300);
    script.passes(100);
  }
  EXPECT_EQ(fired, 0);
  // The 100 quiet passes after the last move were too few. These bring the total to 130, which is
  // past the deadline.
  script.passes(30);
  EXPECT_EQ(fired, 1);
  script.passes(300);
  EXPECT_EQ(fired, 1);  // one-shot
  // A dialog open: never.
  setidlecallback(1, [] { fired++; });
  FEcontrol *dialog = makeboxes(1, 200, 200);
  menuopenlayer(dialog, 1, 0, 0, nullptr);
  script.passes(300);
  EXPECT_EQ(fired, 1);
}

TEST_F(MenuRouting, DraggingDetachesTheControlAndPutsItBack) {
  FEcontrol *parent = makeboxes(1);
  FEcontrol *children = makeboxes(1, 20, 40);
  // The child's position (20, 40) is relative to its parent, so with the parent at (10, 10) it
  // ends up at (30, 50) on screen.
  setcontrolchildren(&parent[0], children, 1);
  menushowcontrols(parent, 1);
  EXPECT_EQ(children[0].parent, &parent[0]);
  EXPECT_EQ(children[0].boxy, 50);  // relative to the parent at (10, 10)
  menudragstart(&children[0], 100, 100);
  EXPECT_EQ(currentmenu->drag, &children[0]);
  EXPECT_EQ(children[0].parent, nullptr);
  EXPECT_EQ(children[0].flags & (fevisible | feenabled), 0u);
  EXPECT_NE(children[0].counts & fecapture, 0u);
  // Without a parent the coordinates are taken as they are, so x is 100 and not 110.
  EXPECT_EQ(children[0].boxx, 100);
  menudragmove(130, 110);
  EXPECT_EQ(children[0].boxx, 130);
  EXPECT_EQ(children[0].boxy, 110);
  // The drop point is relative to the parent again, since the control is attached to it first: 20
  // + 10 = 30 and 40 + 10 = 50.
  menudragend(20, 40);
  EXPECT_EQ(currentmenu->drag, nullptr);
  EXPECT_EQ(children[0].parent, &parent[0]);
  EXPECT_EQ(children[0].boxx, 30);
  EXPECT_EQ(children[0].boxy, 50);
  EXPECT_NE(children[0].flags & feenabled, 0u);
  EXPECT_EQ(children[0].counts & fecapture, 0u);
  menudragend(0, 0);  // no drag: nothing
}

TEST_F(MenuRouting, FreeingReleasesChildrenElementsAndTheArray) {
  static int32_t destroyed = 0;
  destroyed = 0;
  FEcontrol *parent = makeboxes(2);
  FEcontrol *children = makeboxes(3);
  for (int32_t i = 0; i < 3; i++) children[i].destroy = [](FEcontrol *) { destroyed++; };
  setcontrolchildren(&parent[1], children, 3);
  menushowcontrols(parent, 2);
  // Puts the focus on the first parent, so that closing has a focus to clear. Left in place, it
  // would point into freed memory.
  script.move(15, 15);
  script.passes(1);
  ASSERT_NE(menufocus(), nullptr);
  EXPECT_GT(countblocks("widgets"), 0);
  menuclosecontrols();
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(menufocus(), nullptr);
  EXPECT_EQ(countblocks("widgets"), 0);
  EXPECT_EQ(menucontrols(), nullptr);
  // A plain array (not from allocwidgets) is kept.
  FEcontrol plain[1] = {};
  scriptbox(&plain[0], 0, 0, 10, 10);
  // The array lacks the owner flag, so its elements are released and their pointer reset, while
  // the array itself stays with the caller.
  freecontrols(plain, 1);
  EXPECT_EQ(plain[0].elements, nullptr);
}

TEST_F(MenuRouting, AllocatedWidgetsAreClearedAndOwned) {
  FEcontrol *list2 = allocwidgets(4, defaultmemtype);
  ASSERT_NE(list2, nullptr);
  // Ownership is marked on the first control of an array and not on the others, so freeing has to
  // start from that first control.
  EXPECT_NE(list2[0].flags & feowner, 0u);
  EXPECT_EQ(list2[3].flags, 0u);
  EXPECT_EQ(allocwidgets(0, defaultmemtype), nullptr);
  freecontrols(list2, 4);
  EXPECT_EQ(countblocks("widgets"), 0);
}

TEST_F(MenuRouting, TheContextStack) {
  menucontext inner{};
  addscreenhandler(handlera, 1, 0, 0, 0);
  // The inner context is a local variable, so it must be popped before the test ends, or
  // currentmenu would be left pointing at a dead object.
  pushmenucontext(&inner);
  EXPECT_EQ(currentmenu, &inner);
  EXPECT_EQ(inner.link, &builtinmenu);
  EXPECT_EQ(inner.screenhandlers[0], nullptr);
  clearmenucontext();
  // Clearing keeps the link. Losing it would leave the pop below with no way back to the outer
  // context.
  EXPECT_EQ(inner.link, &builtinmenu);
  EXPECT_EQ(popmenucontext(), 1);
  EXPECT_EQ(currentmenu, &builtinmenu);
  EXPECT_EQ(builtinmenu.screenhandlers[0], handlera);
  // The built-in context is the bottom of the stack and cannot be popped.
  EXPECT_EQ(popmenucontext(), 0);
}

// ---- the script driver -------------------------------------------------------------------

TEST(MenuScript, SteppingLetsWaitLoopsOnTheClockEnd) {
  menuscript script;
  // While stepping is on, reading the millisecond clock advances time as well, which is what the
  // loop of 12 reads relies on.
  menuscript::stepping(true);
  const int32_t start = getticks();
  EXPECT_EQ(waitticksuntil(50), 0);  // each systemtask steps one tick
  EXPECT_GE(getticks() - start, 50);
  const uint32_t ms = getmsticks();
  uint32_t later = ms;
  for (int32_t i = 0; i < 12; i++) later = getmsticks();
  // Twelve ticks are 100 ms. The bound of 90 leaves room for rounding in the conversion.
  EXPECT_GE(later - ms, 90u);  // 12 ticks of 1/120 s
  // The setting is static and would outlast this driver object, so it is switched off again. The
  // clock must then stand still across a system task.
  menuscript::stepping(false);
  const int32_t still = getticks();
  systemtask(0);
  EXPECT_EQ(getticks(), still);
}

TEST(MenuScript, ClicksReachTheControlUnderThePointer) {
  menuscript script;
  FEcontrol *list = makeboxes(3);
  menushowcontrols(list, 3);
  script.passes(1);
  // The third box starts at 10 + 2 * 50 = 110, so x = 115 lies inside it.
  EXPECT_EQ(script.at(115, 20), &list[2]);
  script.click(115, 20);
  std::vector<int32_t> got = menuscript::codes(&list[2]);
  EXPECT_EQ(std::count(got.begin(), got.end(), feactivate), 1);
  // The pointer jumps straight to its target without crossing the first box, which therefore
  // receives nothing.
  EXPECT_TRUE(menuscript::codes(&list[0]).empty());
}
