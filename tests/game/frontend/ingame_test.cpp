// The in-game menu layers: hooks, deferred page changes, navigation, the
// pointer against the keys, and the sub-lists.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ctrl.h"
#include "ffnwriter.h"
#include "frontend/gamectrl.h"
#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "frontend/guielem.h"
#include "frontend/ingame.h"
#include "frontend/pointer.h"
#include "frontfixture.h"
#include "gmdriver.h"
#include "pageinspect.h"
#include "panelbench.h"
#include "timer.h"

namespace {

// ---- hooks ---------------------------------------------------------------------------

std::vector<std::string> ran;

void hooka(gmhookargs *r) { ran.push_back("a" + std::to_string(r->key)); }
void hookb(gmhookargs *r) { ran.push_back("b" + std::to_string(r->key) + ":" + std::to_string(r->value)); }
void removesself(gmhookargs *r) {
  ran.push_back("r" + std::to_string(r->key));
  gmremovehook(r->side, removesself, r->key);
}
void leaves(gmhookargs *r) {
  ran.push_back("leave-asked");
  gmremovehook(r->side, leaves, r->key);
  gmleave(r->side);
}
void leavecallback(gmhookargs *r) { ran.push_back("left" + std::to_string(r->key) + "/" + std::to_string(r->side)); }
void nextcallback(gmhookargs *r) { ran.push_back("next" + std::to_string(r->key)); }

struct Hooks : gmdriver {
  void SetUp() override {
    gmdriver::SetUp();
    ran.clear();
  }
};

TEST_F(Hooks, TheTableDropsTheTwentyFirstADuplicateAndAnyAddWhileTheLastSlotIsTaken) {
  for (int32_t k = 0; k < gmhookcount; k++) gmaddhook(hooka, k, 0, 0, 0);
  gmaddhook(hooka, 99, 0, 0, 0);  // a 21st
  gmaddhook(nullptr, 1, 0, 0, 1);
  frame();
  ASSERT_EQ(ran.size(), size_t(gmhookcount));
  for (int32_t k = 0; k < gmhookcount; k++) EXPECT_EQ(ran[size_t(k)], "a" + std::to_string(k));

  gmreset();
  ran.clear();
  gmaddhook(hookb, 1, 10, 0, 1);
  gmaddhook(hookb, 1, 20, 0, 1);  // same function and key: not added, not updated
  gmaddhook(hookb, 2, 30, 0, 1);  // another key is another hook
  gmaddhook(hooka, 1, 0, 0, 1);
  frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"b1:10", "b2:30", "a1"}));
  EXPECT_EQ(gmlayers[1].hookargs[0].side, 1);

  // Slot 19 taken with free slots below it: the add is dropped.
  gmreset();
  ran.clear();
  for (int32_t k = 0; k < gmhookcount; k++) gmaddhook(hooka, k, 0, 0, 0);
  gmremovehook(0, hooka, 3);
  gmaddhook(hookb, 7, 0, 0, 0);
  EXPECT_EQ(gmlayers[0].hookfn[3], nullptr);
  for (const gmhookfn fn : gmlayers[0].hookfn) EXPECT_NE(fn, hookb);
}

TEST_F(Hooks, RemovalFreesSlotsAndTheCompactionKeepsTheirOrder) {
  gmaddhook(hooka, 0, 0, 0, 0);
  gmaddhook(removesself, 1, 0, 0, 0);
  gmaddhook(hooka, 2, 0, 0, 0);
  gmaddhook(hookb, 3, 5, 0, 0);
  gmaddhook(hooka, 4, 0, 0, 0);
  gmremovehook(0, hooka, 2);
  frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"a0", "r1", "b3:5", "a4"}));
  // Compacted in order, each with its own record.
  const gmlayer &l = gmlayers[0];
  EXPECT_EQ(l.hookfn[0], hooka);
  EXPECT_EQ(l.hookargs[0].key, 0);
  EXPECT_EQ(l.hookfn[1], hookb);
  EXPECT_EQ(l.hookargs[1].key, 3);
  EXPECT_EQ(l.hookargs[1].value, 5);
  EXPECT_EQ(l.hookfn[2], hooka);
  EXPECT_EQ(l.hookargs[2].key, 4);
  EXPECT_EQ(l.hookfn[3], nullptr);
  // A new hook goes after the highest occupied slot.
  gmaddhook(hookb, 9, 0, 0, 0);
  EXPECT_EQ(l.hookfn[3], hookb);
  gmremovehooks(0, hooka);
  EXPECT_EQ(l.hookfn[0], nullptr);
  EXPECT_EQ(l.hookfn[2], nullptr);
  EXPECT_EQ(l.hookfn[1], hookb);
}

TEST_F(Hooks, ALeaveRequestHoldsTheRestOfItsLayerUntilTheNextFrame) {
  const gmhookargs opener{7, 0, 0, 0};
  gmsetleave(leavecallback, &opener);
  gmsetnext(nextcallback, 4, 0, 0, 0);
  gmaddhook(hooka, 0, 0, 0, 0);
  gmaddhook(leaves, 1, 0, 0, 0);
  gmaddhook(hooka, 2, 0, 0, 0);
  gmaddhook(hookb, 3, 0, 0, 1);  // the other layer is not held
  gmgonext(0);
  frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"a0", "leave-asked", "left7/0", "next4", "b3:0"}));
  ran.clear();
  frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"a0", "a2", "b3:0"}));
  // Both callbacks ran once.
  EXPECT_EQ(gmlayers[0].leavefn, nullptr);
  EXPECT_EQ(gmlayers[0].nextfn, nullptr);
  // gmgonext without a stored page does nothing; a cleared leave callback is not called.
  gmgonext(0);
  EXPECT_EQ(gmlayers[0].nextpending, 0);
  gmsetleave(leavecallback, &opener);
  gmclearleave(0);
  gmleave(0);
  ran.clear();
  frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"b3:0"}));
  frame();
  EXPECT_EQ(ran.size(), 4u);
}

void handlerstub(const int32_t *) {}

TEST_F(Hooks, ResetLeavesNoHookPageOrHandler) {
  FEcontrol *a = gmalloccontrols(2, 0, 1);
  initgamecontrol(&a[0], 0, 0, 0, nullptr);
  initgamecontrol(&a[1], 0, 0, 0, nullptr);
  gmbindpage(a, 2, 1, 3);
  gmaddhook(hooka, 0, 0, 0, 0);
  gmaddhook(hooka, 0, 0, 0, 1);
  gmseteventhandler(handlerstub);
  gmpointer.captured = 1;
  gmreset();
  for (int32_t side = 0; side < 2; side++) {
    EXPECT_EQ(gmpagecontrols(side), nullptr);
    EXPECT_EQ(gmpagecount(side), 0);
    EXPECT_EQ(gmpanel(side), -1);
    for (const gmhookfn fn : gmlayers[size_t(side)].hookfn) EXPECT_EQ(fn, nullptr);
  }
  EXPECT_EQ(gmlayers[0].eventhandler, nullptr);
  EXPECT_EQ(gmpointer.captured, 0);
  frame();
  EXPECT_TRUE(ran.empty());
}

// ---- pages -------------------------------------------------------------------------------

std::vector<std::pair<int32_t, int32_t>> heard;  // (control byte, event)

int32_t listener(FEcontrol *c, int32_t event) {
  heard.emplace_back(controlbyte(c), event);
  return 0;
}

int32_t handles(FEcontrol *c, int32_t event) {
  heard.emplace_back(controlbyte(c), event);
  return 1;
}

// A hit-testable control of 40 x 20 at (x, y), numbered by its control byte.
void makebox(FEcontrol *c, int32_t n, int32_t x, int32_t y) {
  initgamecontrol(c, x, y, 1, listener);
  initgamerect(&c->elements[0], guialllayers, 1, 0, 0, 0, 40, 20, 0xFF808080u, 0);
  setcontrolbyte(c, n);
}

// An away array of controls is marked, and a bound page's tree too.
TEST_F(Hooks, ControlArraysOwnTheirBlockAndAwayPagesCarryTheSideBit) {
  FEcontrol *a = gmalloccontrols(3, 0, 1);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a[0].flags & feowner, 0u);
  EXPECT_EQ(a[1].flags & feowner, 0u);
  for (int32_t i = 0; i < 3; i++) EXPECT_NE(a[i].counts & gmsidebit, 0u);
  for (int32_t i = 0; i < 3; i++) makebox(&a[i], i, 0, 0);
  FEcontrol *kids = gmalloccontrols(2);
  makebox(&kids[0], 10, 0, 0);
  makebox(&kids[1], 11, 0, 0);
  a[2].children = kids;
  a[2].counts |= 2u << fechildshift;
  gmbindpage(a, 3, 1, 5);
  EXPECT_NE(kids[1].counts & gmsidebit, 0u);
  EXPECT_EQ(gmpagecontrols(1), a);
  EXPECT_EQ(gmpagecount(1), 3);
  EXPECT_EQ(gmlayers[0].eventhandler, gmhandleevent);
  gmsetfocus(&a[2], 1);
  EXPECT_EQ(gmgetfocus(1), &a[2]);
  EXPECT_EQ(controlstate(&a[2]), fefocused);
  // Closing frees the controls and clears the focus.
  gmawayclosed(0);
  EXPECT_EQ(gmlayers[1].focus, &a[2]);
  gmawayclosed(1);
  EXPECT_EQ(gmlayers[1].focus, nullptr);
}

TEST_F(Hooks, BindingTheFirstPageFlushesTheControllerQueuesAndTheFocusWordsFollowTheirLayer) {
  seatplayers();
  FEcontrol *a = gmalloccontrols(2);
  makebox(&a[0], 0, 0, 0);
  makebox(&a[1], 1, 0, 30);
  pointerevent(53, 1, 5, 5);
  gmbindpage(a, 2, 0, 0);
  ctrlevent ev{};
  EXPECT_EQ(ctrlgetevent(&ev), 0);  // flushed: no page on the other layer
  FEcontrol *b = gmalloccontrols(1, 0, 1);
  makebox(&b[0], 7, 0, 0);
  pointerevent(53, 1, 5, 5);
  gmbindpage(b, 1, 1, 0);
  EXPECT_EQ(ctrlgetevent(&ev), 1);  // the home page is up: kept

  // Home: the keyboard control follows the focus; away keeps none.
  gmsetfocus(&a[1], 0);
  EXPECT_EQ(gmlayers[0].keyfocus, &a[1]);
  gmsetfocus(&b[0], 1);
  EXPECT_EQ(gmlayers[1].keyfocus, nullptr);
  EXPECT_EQ(gmgetfocus(1), &b[0]);
  gmlayers[0].focus = nullptr;  // the pointer left every control
  EXPECT_EQ(gmgetfocus(0), &a[1]);
  gmsetkeyfocus(&a[0], 0);
  EXPECT_EQ(controlstate(&a[1]), fenormal);
  EXPECT_EQ(gmgetfocus(0), &a[0]);
  // A new array clears both words; the same array changes nothing.
  gmsetpage(a, 2, 0);
  EXPECT_EQ(gmlayers[0].keyfocus, &a[0]);
  gmsetpage(&a[1], 1, 0);
  EXPECT_EQ(gmpagecontrols(0), &a[1]);
  EXPECT_EQ(gmpagecount(0), 1);
  EXPECT_EQ(gmlayers[0].keyfocus, nullptr);
  // No focus is set on a layer without a page.
  gmreset();
  gmsetfocus(&a[0], 0);
  EXPECT_EQ(gmlayers[0].focus, nullptr);
}

// ---- navigation ------------------------------------------------------------------------

struct Navigation : gmdriver {
  FEcontrol *page = nullptr;
  void SetUp() override {
    gmdriver::SetUp();
    heard.clear();
    // 0-3 a column; 4 a group with children 10 (x 0, y 40), 11 (x 50, y 0),
    // 12 (x 0, y 0); 5 a control inside 4's parent chain test.
    page = gmalloccontrols(6);
    for (int32_t i = 0; i < 6; i++) makebox(&page[i], i, 0, 30 * i);
    gmbindpage(page, 6, 0, 0);
  }
  void link(int32_t a, int32_t b) {  // a above b
    page[a].links[gmdown] = &page[b];
    page[b].links[gmup] = &page[a];
  }
};

TEST_F(Navigation, NeighboursSkipUnselectableControlsAndClimbToAParentsNeighbour) {
  link(0, 1);
  link(1, 2);
  link(2, 3);
  page[1].flags &= ~feenabled;
  page[2].flags &= ~feenabled;
  gmsetfocus(&page[0]);
  EXPECT_EQ(gmnavigate(&page[0], gmdown), &page[3]);
  EXPECT_EQ(controlstate(&page[0]), fenormal);
  EXPECT_EQ(controlstate(&page[3]), fefocused);
  EXPECT_EQ(sounds, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
  // The old control heard the direction, then focus lost; the new one focus gained.
  EXPECT_EQ(heard, (std::vector<std::pair<int32_t, int32_t>>{{0, gmdown}, {0, 15}, {3, 14}}));

  // Nothing below 3: its parent's neighbour.
  page[3].parent = &page[4];
  page[4].links[gmdown] = &page[5];
  EXPECT_EQ(gmnavigate(&page[3], gmdown), &page[5]);

  // No target at all: nothing moves, no sound.
  sounds.clear();
  heard.clear();
  gmsetfocus(&page[5]);
  EXPECT_EQ(gmnavigate(&page[5], gmdown), nullptr);
  EXPECT_EQ(controlstate(&page[5]), fefocused);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(heard, (std::vector<std::pair<int32_t, int32_t>>{{5, gmdown}}));

  // A handler that takes the direction stops the move.
  page[0].user = handles;
  sounds.clear();
  EXPECT_EQ(gmnavigate(&page[0], gmdown), nullptr);
  EXPECT_TRUE(sounds.empty());

  // A ring of unselectable controls ends the walk.
  page[1].links[gmright] = &page[2];
  page[2].links[gmright] = &page[1];
  page[5].links[gmright] = &page[1];
  EXPECT_EQ(gmnavigate(&page[5], gmright), nullptr);
}

TEST_F(Navigation, AGroupIsEnteredAtTheNearestChildFromTheSideOfEntry) {
  FEcontrol *kids = gmalloccontrols(4);
  makebox(&kids[0], 10, 0, 40);
  makebox(&kids[1], 11, 50, 0);
  makebox(&kids[2], 12, 0, 0);
  makebox(&kids[3], 13, 90, 90);
  kids[3].flags &= ~feenabled;  // never chosen
  page[4].children = kids;
  page[4].counts |= 4u << fechildshift;
  page[4].flags |= gmgroupflag;
  struct entry {
    int32_t direction;
    int32_t chosen;
  };
  const entry cases[] = {
      {gmup, 10},     // from below: the largest y
      {gmdown, 11},   // from above: the smallest y (11 and 12 tie: the first)
      {gmright, 10},  // from the left: the smallest x (10 and 12 tie: the first)
      {gmleft, 11},   // from the right: the largest x
  };
  for (const entry &c : cases) {
    page[0].links[c.direction] = &page[4];
    FEcontrol *got = gmnavigate(&page[0], c.direction);
    ASSERT_NE(got, nullptr) << c.direction;
    EXPECT_EQ(controlbyte(got), c.chosen) << c.direction;
    setcontrolstate(got, fenormal);
  }
  // A group inside the group is entered in turn.
  FEcontrol *inner = gmalloccontrols(1);
  makebox(&inner[0], 20, 0, 0);
  kids[0].children = inner;
  kids[0].counts |= 1u << fechildshift;
  kids[0].flags |= gmgroupflag;
  EXPECT_EQ(controlbyte(gmnavigate(&page[0], gmup)), 20);
}

TEST_F(Navigation, KeysFromTheRingMoveAndPressTheKeyboardControl) {
  seatplayers();
  ctrlassignside(0, 1);
  link(0, 1);
  gmsetfocus(&page[0]);
  tap(gmscandown);
  frame();
  EXPECT_EQ(gmlayers[0].keyfocus, &page[1]);
  EXPECT_EQ(gmlayers[0].focus, &page[1]);
  frame();  // the release code
  heard.clear();
  sounds.clear();
  keys({gmscanenter});
  frame();
  EXPECT_EQ(controlstate(&page[1]), fepressed);
  keys({});
  frame();
  EXPECT_EQ(controlstate(&page[1]), fefocused);
  EXPECT_EQ(sounds, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}}));
  EXPECT_EQ(heard, (std::vector<std::pair<int32_t, int32_t>>{{1, 20}, {1, 12}}));
  // Back and the away codes.
  heard.clear();
  const int32_t back[4] = {18, 0, 0, 0};
  gmhandleevent(back);
  EXPECT_EQ(heard, (std::vector<std::pair<int32_t, int32_t>>{{1, 18}}));
}

// ---- the pointer and the keys -------------------------------------------------------------

struct PointerKeys : gmdriver {
  panelbench bench;
  FEcontrol *page = nullptr;
  int32_t panel = -1;
  void SetUp() override {
    gmdriver::SetUp();
    heard.clear();
    std::vector<uint16_t> codes;
    for (uint16_t c = 32; c < 128; c++) codes.push_back(c);
    gmkit.font = GRloadfont(memoryblock(buildffn(ffncells(codes, 1, 5, 8)), "font"));
    seatplayers();
    ctrlassignside(0, 1);
    page = gmalloccontrols(3);
    makebox(&page[0], 0, 10, 10);
    makebox(&page[1], 1, 10, 40);
    makebox(&page[2], 2, 10, 70);
    page[0].links[gmdown] = &page[1];
    page[1].links[gmup] = &page[0];
    page[1].links[gmdown] = &page[2];
    page[2].links[gmup] = &page[1];
    gmbindpage(page, 3, 0, 0);
    gmsetfocus(&page[0]);
    panel = GRopenpanel(0, 0, 200, 200, gmdrawpage, nullptr, nullptr, gmhomeclosed, 0);
    ASSERT_GE(panel, 0);
    gmbindpanel(0, panel);
    movepointer(500, 400);
    gmpointeron();
    frame();  // the mouse's first reading engages the pointer: back to keys
    gmpointer.engaged = 0;
    cursoroff();
    gmsetfocus(&page[0]);
    heard.clear();
  }
  void TearDown() override {
    gmpointeroff();
    gmkit = gmkitart{};
    gmdriver::TearDown();
  }
};

TEST_F(PointerKeys, TheFirstPointerInputOnlyEngagesThePointer) {
  // An event: engaged, not passed on.
  pointerevent(53, 1, 20, 45);
  frame();
  EXPECT_EQ(gmpointerengaged(), 1);
  EXPECT_EQ(matchcursor.enabled, 1);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(controlstate(&page[0]), fefocused);
  // The next one is passed on: the press goes to the focus.
  pointerevent(53, 1, 20, 15);
  frame();
  EXPECT_EQ(heard, (std::vector<std::pair<int32_t, int32_t>>{{0, 53}}));
  EXPECT_EQ(controlstate(&page[0]), fepressed);

  // Motion: engaged with the focus cleared, not passed on.
  gmpointer.engaged = 0;
  setcontrolstate(&page[0], fefocused);
  heard.clear();
  movepointer(20, 45);
  frame();
  EXPECT_EQ(gmpointerengaged(), 1);
  EXPECT_EQ(gmlayers[0].focus, nullptr);
  EXPECT_TRUE(heard.empty());
  // Further motion reaches the control under the pointer.
  movepointer(21, 46);
  frame();
  EXPECT_EQ(gmlayers[0].focus, &page[1]);
  EXPECT_EQ(gmlayers[0].keyfocus, &page[1]);
  EXPECT_EQ(heard, (std::vector<std::pair<int32_t, int32_t>>{{1, 14}}));
  int32_t x = 0, y = 0;
  EXPECT_EQ(gmpointerposition(&x, &y), 1);
  EXPECT_EQ(x, 21);
  EXPECT_EQ(gmlastpointer(&x, &y), 1);
  EXPECT_EQ(y, 46);
}

TEST_F(PointerKeys, AKeyWhileEngagedReturnsToKeysAndIsDroppedUnlessItsControlHadTheFocus) {
  // The pointer engaged over item 2 while the keyboard control is item 0.
  gmpointer.engaged = 1;
  gmlayers[0].focus = &page[2];
  gmlayers[0].keyfocus = &page[0];
  setcontrolstate(&page[2], fefocused);
  setcontrolstate(&page[0], fenormal);
  tap(gmscandown);
  frame();
  EXPECT_EQ(gmpointerengaged(), 0);
  EXPECT_EQ(matchcursor.enabled, 0);
  EXPECT_EQ(gmlayers[0].focus, &page[0]);  // back to the keyboard control
  EXPECT_EQ(controlstate(&page[0]), fefocused);
  EXPECT_EQ(controlstate(&page[2]), fenormal);
  frame();  // the release code goes through: keys drive now
  EXPECT_EQ(gmlayers[0].keyfocus, &page[0]);  // the down key was dropped

  // The keyboard control had the focus: the key goes on.
  gmpointer.engaged = 1;
  tap(gmscandown);
  frame();
  EXPECT_EQ(gmpointerengaged(), 0);
  EXPECT_EQ(gmlayers[0].keyfocus, &page[1]);
  frame();

  // ... but not when a pointer event went to the handler in the same frame.
  gmpointer.engaged = 1;
  gmpointer.x = 500;
  gmpointer.y = 400;
  pointerevent(54, 2, 500, 400);
  tap(gmscandown);
  frame();
  EXPECT_EQ(gmpointerengaged(), 0);
  EXPECT_EQ(gmlayers[0].keyfocus, &page[1]);
}

TEST_F(PointerKeys, InputThatShowsAnAutoHiddenPointerDoesNothingElse) {
  int32_t shown = -1;
  static int32_t *where = nullptr;
  where = &shown;
  gmsethidedelay(1000);
  EXPECT_EQ(gmpointer.hidedelay, uint32_t(timerrunning.load() > 0 ? timerrunning.load() : 100));
  EXPECT_EQ(gmsetpointercallback([](int32_t s) { *where = s; }), 1);
  gmpointer.engaged = 1;
  timerticks.store(timerticks.load() + int32_t(gmpointer.hidedelay) + 1);
  frame();
  EXPECT_EQ(gmpointer.hidden, 1);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(gmpointerposition(nullptr, nullptr), 0);
  // A key shows it and is dropped.
  tap(gmscandown);
  frame();
  EXPECT_EQ(gmpointer.hidden, 0);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(gmpointerengaged(), 1);
  EXPECT_EQ(gmlayers[0].keyfocus, &page[0]);
  frame();  // the release code: the pointer is engaged, so it returns to keys
  // A pointer event shows it and is not passed on.
  gmpointer.engaged = 1;
  gmpointer.hidden = 1;
  heard.clear();
  pointerevent(53, 1, 20, 15);
  frame();
  EXPECT_EQ(gmpointer.hidden, 0);
  EXPECT_TRUE(heard.empty());
}

TEST_F(PointerKeys, AKeyEndsACaptureWithEvent57) {
  gmpointer.engaged = 1;
  gmlayers[0].focus = &page[0];
  gmlayers[0].keyfocus = &page[0];
  gmcapturepointer();
  EXPECT_EQ(gmpointer.captured, 1);
  EXPECT_EQ(gmsetpointercallback(nullptr), 0);  // refused while captured
  // Captured motion accumulates and reaches the focus as event 58.
  movepointer(gmpointer.centrex + 5, gmpointer.centrey + 3);
  frame();
  int32_t dx = 0, dy = 0;
  EXPECT_EQ(gmpointerdelta(&dx, &dy), 1);
  EXPECT_EQ(dx, 5);
  EXPECT_EQ(dy, 3);
  EXPECT_EQ(gmpointerdelta(&dx, &dy), 1);
  EXPECT_EQ(dx, 0);
  heard.clear();
  tap(gmscanup);
  frame();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard[0], (std::pair<int32_t, int32_t>{0, 57}));
  EXPECT_EQ(gmpointer.captured, 0);
  EXPECT_EQ(gmpointerdelta(&dx, &dy), 0);
}

TEST_F(PointerKeys, ADraggedControlTakesThePointersMotion) {
  gmpointer.engaged = 1;
  gmlayers[0].focus = &page[1];
  gmcapturepointer(&page[1]);
  EXPECT_NE(page[1].counts & fecapture, 0u);
  heard.clear();
  pointerevent(52, 1, 150, 150);
  frame();
  EXPECT_EQ(heard, (std::vector<std::pair<int32_t, int32_t>>{{1, 16}}));
  EXPECT_EQ(gmlayers[0].focus, &page[1]);
  gmreleasepointer();
  EXPECT_EQ(page[1].counts & fecapture, 0u);
}

TEST_F(PointerKeys, RedrawsMarkControlsAndTheDrawingClearsTheMarks) {
  for (int32_t i = 0; i < 3; i++) page[i].flags &= ~feredraw;
  grpanels[size_t(panel)].redraw = 0;
  gmredraw(&page[1]);
  EXPECT_NE(page[1].flags & feredraw, 0u);
  EXPECT_EQ(page[0].flags & feredraw, 0u);
  if (GRsoftware() != 0) {
    EXPECT_EQ(grpanels[size_t(panel)].redraw, 1);
  }
  gmdrawpage(0, 0);  // only the marked controls
  EXPECT_EQ(page[1].flags & feredraw, 0u);
  // A list and its children.
  FEcontrol *kids = gmalloccontrols(1);
  makebox(&kids[0], 9, 0, 0);
  page[2].children = kids;
  page[2].counts |= 1u << fechildshift;
  gmredrawlist(page, 3);
  for (int32_t i = 0; i < 3; i++) EXPECT_NE(page[i].flags & feredraw, 0u);
  EXPECT_NE(kids[0].flags & feredraw, 0u);
  // A hidden control is neither drawn nor are its children visited.
  gmhidecontrol(&page[2]);
  EXPECT_EQ(page[2].flags & (fevisible | feenabled), 0u);
  gmdrawpage(1, 0);
  EXPECT_EQ(page[0].flags & feredraw, 0u);
  EXPECT_NE(page[2].flags & feredraw, 0u);
  EXPECT_NE(kids[0].flags & feredraw, 0u);
  gmshowcontrol(&page[2]);
  gmdrawpage(1, 0);
  EXPECT_EQ(kids[0].flags & feredraw, 0u);
}

TEST_F(PointerKeys, ReleasingThePageFreesItsControlsWithTheKitsOwn) {
  // A choice control (its arrows and data blocks) and a box on a second page.
  static const char *const choices[] = {"A", "B", "C"};
  FEcontrol *a = gmalloccontrols(2);
  makegamechoice(&a[0], choices, 3, 1, 0, 0, 100, 20, nullptr);
  makebox(&a[1], 1, 0, 30);
  gmbindpage(a, 2, 0, 0);
  const int32_t p = GRopenpanel(0, 0, 200, 200, gmdrawpage, nullptr, nullptr, gmhomeclosed, 0);
  gmbindpanel(0, p);
  gmsetfocus(&a[1]);
  gmreleasepage(0);  // no closing motion: closed at once
  EXPECT_EQ(gmpagecontrols(0), nullptr);
  EXPECT_EQ(gmlayers[0].focus, nullptr);
  EXPECT_EQ(gmlayers[0].keyfocus, nullptr);
  EXPECT_EQ(gmlayers[0].eventhandler, nullptr);  // neither layer has a page
  EXPECT_EQ(grusedmask & (1u << p), 0u);
  // With no page and no panel the release only drops the handler.
  gmseteventhandler(gmhandleevent);
  gmreleasepage(0);
  EXPECT_EQ(gmlayers[0].eventhandler, nullptr);
  gmremoveeventhandler(nullptr);
}

// ---- sub-lists --------------------------------------------------------------------------

std::vector<std::pair<int32_t, int32_t>> closes;  // (record.side, record.key)
FEcontrol *openedby = nullptr;

void sublistclosed(FEcontrol *opener, gmhookargs *r) {
  openedby = opener;
  closes.emplace_back(r->side, r->key);
}

TEST_F(Navigation, SubListsStackFiveDeepAndPopCallsTheirCallbackTwice) {
  closes.clear();
  gmsetfocus(&page[2]);
  std::vector<FEcontrol *> lists;
  for (int32_t d = 0; d < 5; d++) {
    FEcontrol *l = gmalloccontrols(2);
    makebox(&l[0], 100 + d, 0, 0);
    makebox(&l[1], 110 + d, 0, 20);
    gmpushsublist(l, 2, &l[1], &page[2], sublistclosed);
    lists.push_back(l);
    EXPECT_EQ(gmsublistdepth(0), d + 1);
  }
  EXPECT_EQ(gmsublistcontrols(0), lists[4]);
  EXPECT_EQ(gmsublistcount(0), 2);
  EXPECT_EQ(gmlayers[0].keyfocus, &lists[4][1]);
  EXPECT_EQ(gmlayers[0].roots[4].flags & feenabled, 0u);  // the root below is not selectable
  // A sixth is not opened and the focus stays.
  FEcontrol *sixth = gmalloccontrols(1);
  makebox(&sixth[0], 120, 0, 0);
  gmpushsublist(sixth, 1, &sixth[0], &page[2], sublistclosed);
  EXPECT_EQ(gmsublistdepth(0), 5);
  EXPECT_EQ(gmlayers[0].keyfocus, &lists[4][1]);
  gmfreecontrols(sixth, 1);

  // An item chooses by adding the pop hook.
  gmaddhook(gmpopsublist, 1, 0, 0, 0);
  frame();
  EXPECT_EQ(closes, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 1}}));
  EXPECT_EQ(openedby, &page[2]);
  EXPECT_EQ(gmsublistdepth(0), 4);
  EXPECT_EQ(gmlayers[0].keyfocus, &lists[3][1]);  // the control in force before the fifth
  EXPECT_EQ(controlstate(&lists[3][1]), fefocused);
  EXPECT_NE(gmlayers[0].roots[4].flags & feenabled, 0u);
  for (const gmhookfn fn : gmlayers[0].hookfn) EXPECT_NE(fn, gmpopsublist);
  // Down to the page: the focus the page had.
  for (int32_t d = 0; d < 4; d++) {
    gmhookargs back{-1, 0, 0, 0};
    gmpopsublist(&back);
  }
  EXPECT_EQ(gmsublistdepth(0), 0);
  EXPECT_EQ(gmsublistcontrols(0), nullptr);
  EXPECT_EQ(gmlayers[0].keyfocus, &page[2]);
  EXPECT_NE(gmlayers[0].roots[0].flags & feenabled, 0u);
  // At depth 0 the pop does nothing.
  closes.clear();
  gmhookargs none{0, 0, 0, 0};
  gmpopsublist(&none);
  EXPECT_TRUE(closes.empty());
}

}  // namespace
