// Labels: the one text element and its changes in place.  Scroll lists:
// the window of items, the range, the slider and scrolling.  Selectors: the
// parts, stepping with wrap-around, the focus animations.  Drop-downs: the
// dialog's size and place, cancel and choice reports around the close.
#include "frontend/lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "events/fesound.h"
#include "frontend/buttons.h"
#include "frontend/controls.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/panels.h"
#include "frontend/pointer.h"
#include "frontend/sliders.h"
#include "frontend/texts.h"
#include "frontfixture.h"
#include "mem.h"
#include "widgetgallery.h"

// makelabel takes its alignment from the caller and gives font 0, while makelabel1 takes none and
// gives alignment 0 and font 1. Both rows otherwise run the same checks, so the two constructors
// must agree on everything else. The three setters must then change the existing element and not
// add a second one.
TEST(Labels, OneHitTestableTextOnADisabledControl) {
  frontfixture front{640, 480, 16};
  struct row {
    bool one;
    int32_t alignment, font;
  };
  for (const row r : {row{false, fontcentrex, 0}, row{true, 0, 1}}) {
    FEcontrol c{};
    if (r.one)
      makelabel1(&c, "Goals", 30, 40, 120);
    else
      makelabel(&c, "Goals", fontcentrex, 30, 40, 120);
    EXPECT_EQ(c.tag, fetagsys);
    EXPECT_EQ(c.flags & feenabled, 0u);
    EXPECT_NE(c.flags & fevisible, 0u);
    EXPECT_EQ(c.x, 30);
    EXPECT_EQ(c.y, 40);
    ASSERT_EQ(controlelementcount(&c), 1);
    const GUIelement &e = c.elements[0];
    EXPECT_STREQ(e.txt.text, "Goals");
    EXPECT_EQ(e.flags & guilayermask, guialllayers);
    EXPECT_NE(e.flags & guihittest, 0u);
    // The alignment is packed among the other element flags, so it is masked and shifted down
    // before it is compared with the plain value.
    EXPECT_EQ((e.flags & guialignmask) >> guialignshift, uint32_t(r.alignment));
    EXPECT_EQ(e.txt.font, r.font);
    EXPECT_EQ(e.txt.colour, 0xFFFFFFFFu);
    EXPECT_EQ(e.txt.fitwidth, 120);

    setlabeltext(&c, "Assists");
    setlabelfont(&c, 2);
    setlabelcolour(&c, 0xFF123456u);
    EXPECT_STREQ(c.elements[0].txt.text, "Assists");
    EXPECT_EQ(c.elements[0].txt.font, 2);
    EXPECT_EQ(c.elements[0].txt.colour, 0xFF123456u);
    // The control is a local that was never handed to the menu, so each pass releases the label's
    // element itself.
    freeelements(c.elements, 1);
  }
  // A control without elements is left alone.
  FEcontrol bare{};
  setlabeltext(&bare, "x");
  // A null control has to be tolerated too; returning from the call at all is the check.
  setlabelfont(nullptr, 1);
  EXPECT_EQ(bare.elements, nullptr);
}

namespace {

// count rectangle items 20 pixels apart down the list.
FEcontrol *rectitems(int32_t count) {
  // The items come from allocwidgets, not from a local array, because the list takes them as its
  // children. The tests free the list alone and never the items.
  FEcontrol *items = allocwidgets(count, defaultmemtype);
  for (int32_t i = 0; i < count; i++) {
    // Item i stands at y = 20 * i, which is the pitch the scrolling checks count in: six items
    // scrolled off is 120 pixels.
    initcontrol(&items[i], 0, 20 * i, 1, nullptr);
    initrect(&items[i].elements[0], guialllayers, 1, 0, 0, 0, 100, 18, 0xFF00FF00u, 0);
  }
  return items;
}

// Two separate fields decide this: the visible bit in flags and the scrolled-out bit in counts.
// Scrolling is expected to change what is shown without an item having to be removed from the
// list.
bool shown(const FEcontrol &c) { return (c.flags & fevisible) != 0 && (c.counts & fescrolledout) == 0; }

}  // namespace

// Ten items with four visible give a range of 10 - 4 = 6, the highest index that can be first
// while the window stays full. The test moves the window by direct call, then through the slider's
// handler, then shrinks the list so that no scrolling is left.
TEST(ScrollList, ShowsAWindowOfItsItemsAndScrollsWithinTheRange) {
  widgetgallery g;
  FEcontrol list{};
  FEcontrol *items = rectitems(10);
  // Cleared before the list is built, so that makescrolllist meets an item that is already
  // disabled and marks it unavailable. Scrolling it into view later must not enable it.
  items[7].flags &= ~feenabled;
  ASSERT_EQ(makescrolllist(&list, items, 10, 50, 60, 100, 80, 1, 4), 0);
  EXPECT_EQ(list.tag, fetagscl);
  EXPECT_NE(list.flags & fenavcontainer, 0u);
  scrolllistdata d = scrolllistof(&list);
  EXPECT_EQ(d.range, 6);
  EXPECT_EQ(d.visible, 4);
  FEcontrol *slider = &list.children[1];
  EXPECT_NE(slider->flags & fevisible, 0u);
  // 120 is the list's width of 100 plus 20. The next test passes 0 where this one passes 1 and
  // finds the slider at y 100 instead, its height of 80 plus 20.
  EXPECT_EQ(slider->x, 120);
  EXPECT_EQ(controlstate(&items[7]), feunavailable);
  for (int32_t i = 0; i < 10; i++) EXPECT_EQ(shown(items[i]), i < 4) << i;

  EXPECT_EQ(scrolllistscroll(&list, 9), 0);  // clamped to the range
  EXPECT_EQ(scrolllistof(&list).first, 6);
  // Child 0 holds the items and is moved as a whole: 6 items * 20 pixels puts it at -120.
  EXPECT_EQ(list.children[0].y, -120);
  // Scrolling by direct call must carry the slider along, or its next event would send the list
  // back to an old place.
  EXPECT_EQ(sliderof(slider).value, 6);
  for (int32_t i = 0; i < 10; i++) EXPECT_EQ(shown(items[i]), i >= 6) << i;
  EXPECT_EQ(items[7].flags & feenabled, 0u);  // the unavailable item stays disabled
  EXPECT_NE(items[8].flags & feenabled, 0u);

  // The slider's events scroll the list to its value.
  setslider(slider, 2);
  // The handler is called directly in place of a drag. It reads the slider's value of 2, which
  // puts the holder at -2 * 20 = -40.
  slider->user(slider, feactivate);
  EXPECT_EQ(scrolllistof(&list).first, 2);
  EXPECT_EQ(list.children[0].y, -40);

  scrolllistcount(&list, 3, 4);  // all fit now: no slider
  EXPECT_EQ(slider->flags & fevisible, 0u);
  // The list stood at 2 before the count fell to 3. With a range of 0 the first index has to come
  // back to 0, or items would stay hidden with no slider to reach them.
  EXPECT_EQ(scrolllistof(&list).first, 0);
  // A return of 1 is a refusal and 0 is success, for scrolllistscroll and makescrolllist alike.
  EXPECT_EQ(scrolllistscroll(slider, 0), 1);  // not a scroll list
  EXPECT_EQ(makescrolllist(nullptr, items, 10, 0, 0, 10, 10, 1, 4), 1);
  freecontrols(&list, 1);
}

TEST(ScrollList, NoSliderWhenEveryItemFits) {
  widgetgallery g;
  FEcontrol list{};
  FEcontrol *items = rectitems(3);
  makescrolllist(&list, items, 3, 0, 0, 100, 80, 0, 4);
  EXPECT_EQ(list.children[1].flags & fevisible, 0u);
  EXPECT_EQ(list.children[1].y, 100);
  // Four rows were asked for, but visible is held to the item count. The range is then 3 - 3 = 0
  // and not negative.
  EXPECT_EQ(scrolllistof(&list).visible, 3);
  EXPECT_EQ(scrolllistof(&list).range, 0);
  for (int32_t i = 0; i < 3; i++) EXPECT_TRUE(shown(items[i]));
  freecontrols(&list, 1);
}

namespace {

// The list data keeps this very pointer and not a copy, as the last test checks, so the array has
// to outlive every control made from it.
const char *const colours[3] = {"Red", "Green", "Blue"};

// What a list's owner heard: the index, and whether the drop-down's layer
// was still open then.
struct heard {
  int32_t index;
  int32_t layer;
};
// Shared by all the tests below, since the listener has no other place to write to. The fixture
// clears it at both ends so that one test's reports are not counted in another.
std::vector<heard> owner;
int32_t listener(FEcontrol *, int32_t index) {
  // The layer is read at the moment of the call. That is how the tests tell a report made before
  // the close (layer 1) from one made after it (layer 0).
  owner.push_back({index, menulayer()});
  return 1;
}

// The gallery with the owner's reports cleared, and helpers to open and use
// a drop-down.
struct lists : widgetgallery {
  lists() { owner.clear(); }
  ~lists() {
    // A drop-down left open is cancelled, so its controls go.
    while (menulayer() > 0) {
      // The first word is the result handed to whoever opened the layer. This loop runs before the
      // base fixture is torn down, so the menu still exists while its layers close.
      menuword args[4] = {dropdowncancelled, 0, 0, 0};
      menucloselayer(args);
    }
    // Cleared last because the closes above can themselves report a cancel to the listener.
    owner.clear();
  }
  static int32_t textheight() {
    int32_t w = 0, h = 0;
    // Measured, not written as a number, so the expected sizes follow the font that the fixture
    // supplies.
    fonttextsizeid(0, &w, &h, "X");
    return h;
  }
  // One list control in allocwidgets' memory shown as the screen.
  static FEcontrol *screen() {
    FEcontrol *list = allocwidgets(1, defaultmemtype);
    return list;
  }
  static void show(FEcontrol *list) { menushowcontrols(list, 1); }
  // A selector at index 1 or a drop-down of the three colours, all rows
  // visible, shown as the screen.
  static FEcontrol *showlist(bool selector) {
    // The two kinds start at different indices, the selector at 1 and the drop-down at 0. Tests
    // that run over both must read the index back or pick a different one.
    FEcontrol *list = screen();
    if (selector)
      makeselector(list, colours, "Colour", 3, 3, 1, 2, 200, 150, listener);
    else
      makedropdown(list, colours, "Colour", 3, 3, 2, 200, 150, listener);
    show(list);
    return list;
  }
  // Clicks a bullet button beside its bullet and lets its flash and what
  // follows run.
  void clickbullet(FEcontrol *b) {
    // controlorigin gives the button's place on the screen, which matters for buttons nested
    // inside a dialog or a scroll list, whose own x and y are relative.
    int32_t xy[2] = {};
    controlorigin(b, xy);
    script.click(xy[0] + 60, xy[1] + 16);
    // A click only starts the flash, and the button's action follows when it ends. Without these
    // passes the layer and the owner's reports would be read too early.
    script.passes(40);
  }
  // The open drop-down's parts.
  static FEcontrol *box() { return &menutopcontrols()[0]; }
  // These helpers look at the topmost layer, so they are meaningful only while the drop-down is
  // the one on top.
  static FEcontrol *scroll() { return &menutopcontrols()[1]; }
  static FEcontrol *cancel() { return &menutopcontrols()[2]; }
  // Items are two levels down: child 0 of the scroll list is the holder that slides, and its
  // children are the rows. Child 1 is the slider.
  static FEcontrol *item(int32_t i) { return &scroll()->children[0].children[i]; }
};

}  // namespace

TEST(Selector, ArrowsAndCentreShowTheChoice) {
  lists g;
  FEcontrol *list = lists::screen();
  makeselector(list, colours, "Colour", 3, 3, 1, 2, 100, 200, listener);
  lists::show(list);
  EXPECT_EQ(list->tag, fetagldr);
  // The list draws nothing itself; everything visible belongs to its three children.
  EXPECT_EQ(list->elements, nullptr);
  ASSERT_EQ(controlchildcount(list), 3);
  FEcontrol *back = &list->children[0], *forward = &list->children[1], *centre = &list->children[2];
  for (int32_t i = 0; i < 3; i++) {
    // The low byte of the flags holds the child's index, here 0 for back, 1 for forward and 2 for
    // the centre.
    EXPECT_EQ(list->children[i].flags & fecontrolbyte, uint32_t(i));
    EXPECT_EQ(list->children[i].parent, list);
  }
  struct arrow {
    FEcontrol *c;
    int32_t x, entry;
  };
  for (const arrow &a : {arrow{back, 0, selectorbackentry}, arrow{forward, 11, selectorforwardentry}}) {
    EXPECT_EQ(a.c->tag, fetagbtn);
    EXPECT_EQ(a.c->x, a.x);
    EXPECT_EQ(controlsoundclass(a.c), uint32_t(selectorarrowsound));
    EXPECT_EQ(controlpointerkind(a.c), 1u);
    EXPECT_NE(a.c->flags & feautorepeat, 0u);
    ASSERT_EQ(controlelementcount(a.c), 2);
    const GUIelement &first = a.c->elements[0], &second = a.c->elements[1];
    // The pictures sit at the arrow's own position inside it.
    EXPECT_EQ(first.x, a.x);
    EXPECT_EQ(first.anm.count, 4);
    EXPECT_EQ(first.anm.ticks, 10);
    EXPECT_EQ(first.anm.frames, buttonframes(a.entry));
    EXPECT_EQ(first.flags & guilayermask, uint32_t(fenormal | fefocused | fepressed));
    EXPECT_NE(first.flags & guihittest, 0u);
    EXPECT_EQ(second.anm.count, 6);
    // The second animation's frames begin right after the four of the first, hence the entry plus
    // 4.
    EXPECT_EQ(second.anm.frames, buttonframes(a.entry + 4));
    // In no layer at first: the second animation waits until the first has played through on
    // focus.
    EXPECT_EQ(second.flags & guilayermask, 0u);
  }
  // The forward offset counts twice, once for the arrow (11) and once for the pictures inside it
  // (11), so the box starts at 100 + 11 + 11.
  EXPECT_EQ(forward->boxx, 100 + 22);  // the forward pictures 22 right of the origin
  EXPECT_EQ(back->links[0], forward);
  EXPECT_EQ(back->links[2], centre);
  EXPECT_EQ(forward->links[0], back);
  EXPECT_EQ(forward->links[2], centre);
  // The links are not mirror images: both arrows reach the centre through slot 2, while the centre
  // reaches forward through slot 1 and back through slot 3.
  EXPECT_EQ(centre->links[1], forward);
  EXPECT_EQ(centre->links[3], back);

  EXPECT_EQ(centre->tag, fetagbtn);
  EXPECT_EQ(controlsoundclass(centre), uint32_t(selectorcentresound));
  EXPECT_EQ(controlpointerkind(centre), 2u);
  ASSERT_EQ(controlelementcount(centre), 5);
  for (int32_t i = 0; i < 3; i++) {
    EXPECT_STREQ(centre->elements[i].txt.text, "Green");
    EXPECT_EQ(centre->elements[i].x, 48);
    EXPECT_EQ(centre->elements[i].y, 3);
  }
  // Held by reference on purpose: the checks after setselector read the same element, so the
  // resize has to happen in place.
  const GUIelement &hit = centre->elements[4];
  EXPECT_EQ(hit.x, 48);
  EXPECT_EQ(hit.y, 1);
  EXPECT_EQ(hit.rct.colour, selectorhitcolour);
  EXPECT_EQ(hit.flags & guilayermask, 0u);
  EXPECT_EQ(hit.rct.width, selectorminwidth);  // "Green" is narrower than 70
  EXPECT_EQ(hit.rct.height, lists::textheight() + 2);

  // setselector clamps and resizes the hit area to a wider text.
  static const char *const wide[2] = {"A", "A much longer choice text"};
  struct row {
    int32_t asked, stored;
  };
  dropdowndata *d = const_cast<dropdowndata *>(dropdownof(list));
  ASSERT_NE(d, nullptr);
  // The choices are swapped underneath the list to get a text wider than the minimum without
  // building another control. The count must change with them, as setselector clamps to it: -4
  // becomes 0 and 9 becomes 1.
  d->choices = wide;
  d->count = 2;
  for (const row r : {row{-4, 0}, row{1, 1}, row{9, 1}}) {
    setselector(list, r.asked);
    EXPECT_EQ(dropdownof(list)->index, r.stored) << r.asked;
    EXPECT_STREQ(centre->elements[0].txt.text, wide[r.stored]);
  }
  EXPECT_EQ(hit.rct.width, widgetgallery::textwidth(wide[1]) + 7);
  // The right edge of the hit area is the list's x of 100, plus the element's 48, plus its new
  // width. A box left at the old size would cut off clicks on the end of the text.
  EXPECT_GE(centre->boxx + centre->boxwidth, 100 + hit.x + hit.rct.width);  // laid out again
  // Closed here, ahead of the fixture's own teardown, so the release of the list data can be
  // counted.
  menuclosecontrols();
  EXPECT_EQ(countblocks("BUTTONS_List"), 0);
}

TEST(Selector, ArrowsStepAndWrapAround) {
  struct row {
    int32_t start, child, event, expected;
  };
  const row rows[] = {
      {2, 1, feactivate, 0},      // forward from the last to the first
      {0, 0, feactivate, 2},      // backward from the first to the last
      {0, 1, feactivate, 1},      //
      {2, 0, feautorepeated, 1},  // the auto-repeat steps too
      {1, 1, feautorepeated, 2},  //
  };
  for (const row r : rows) {
    // A fresh fixture for each row, so that exactly one report per step can be demanded.
    lists g;
    SCOPED_TRACE(std::to_string(r.start) + " " + std::to_string(r.child) + " " + std::to_string(r.event));
    FEcontrol *list = lists::screen();
    makeselector(list, colours, "Colour", 3, 3, r.start, 2, 100, 200, listener);
    lists::show(list);
    FEcontrol *arrow = &list->children[r.child];
    // The event goes straight to the arrow's look handler, which leaves pointer and timing out of
    // it. Child 0 steps by -1 and child 1 by +1, so 2 + 1 wraps to 0 and 0 - 1 wraps to 2.
    arrow->look(arrow, r.event);
    EXPECT_EQ(dropdownof(list)->index, r.expected);
    EXPECT_STREQ(list->children[2].elements[0].txt.text, colours[r.expected]);
    ASSERT_EQ(owner.size(), 1u);
    EXPECT_EQ(owner[0].index, r.expected);
  }
}

TEST(Selector, ClickingTheForwardArrowReportsTheNextChoice) {
  lists g;
  FEcontrol *list = lists::screen();
  makeselector(list, colours, "Colour", 3, 3, 2, 2, 100, 200, listener);
  lists::show(list);
  const FEcontrol *forward = &list->children[1];
  // Aims at the middle of the laid-out box, so this case also depends on hit testing and on the
  // box being where the pictures are.
  g.script.click(forward->boxx + forward->boxwidth / 2, forward->boxy + forward->boxheight / 2);
  EXPECT_EQ(dropdownof(list)->index, 0);
  ASSERT_FALSE(owner.empty());
  EXPECT_EQ(owner[0].index, 0);
}

TEST(Selector, FocusPlaysTheArrowsAndHighlightsTheCentre) {
  lists g;
  FEcontrol *list = lists::screen();
  makeselector(list, colours, "Colour", 3, 3, 0, 2, 100, 200, listener);
  lists::show(list);
  FEcontrol *back = &list->children[0], *forward = &list->children[1], *centre = &list->children[2];
  // One arrow gets the focus, yet the whole selector reacts: both arrows animate and the centre
  // takes the focused state.
  forward->look(forward, fefocusgained);
  EXPECT_EQ(controlstate(centre), fefocused);
  for (FEcontrol *a : {back, forward}) {
    EXPECT_NE(animmode(&a->elements[0]) & animrunning, 0u);
    EXPECT_EQ(animmode(&a->elements[0]) & animbackwards, 0u);
  }
  EXPECT_EQ(back->elements[0].anm.end, nullptr);
  // Once the first animation has played, the second loops in every layer.
  g.script.passes(60);
  const GUIelement &second = forward->elements[1];
  EXPECT_EQ(second.flags & guilayermask, guialllayers);
  EXPECT_NE(animmode(&second) & animlooping, 0u);
  // The first element leaves the focused layer when the second takes over, so the two pictures are
  // not drawn on top of each other.
  EXPECT_EQ(forward->elements[0].flags & fefocused, 0u);

  forward->look(forward, fefocuslost);
  EXPECT_EQ(controlstate(centre), fenormal);
  EXPECT_EQ(animmode(&second) & animrunning, 0u);
  EXPECT_EQ(second.flags & guilayermask, 0u);
  // Losing the focus undoes the hand-over: the looping element stops and leaves its layers, and
  // the first one returns and plays backwards.
  EXPECT_NE(forward->elements[0].flags & fefocused, 0u);
  EXPECT_EQ(forward->elements[0].anm.end, nullptr);
  for (FEcontrol *a : {back, forward}) EXPECT_NE(animmode(&a->elements[0]) & animbackwards, 0u);
}

TEST(DropDown, TitleButtonOpensTheDialog) {
  lists g;
  FEcontrol *list = lists::screen();
  makedropdown(list, colours, "Colour", 3, 2, 2, 200, 150, listener);
  lists::show(list);
  EXPECT_EQ(list->tag, fetagldr);
  ASSERT_EQ(controlchildcount(list), 1);
  FEcontrol *title = &list->children[0];
  EXPECT_EQ(title->tag, fetagbtn);
  EXPECT_EQ(controlelementcount(title), 7);
  EXPECT_STREQ(title->elements[2].txt.text, "Colour");
  EXPECT_EQ(controlpointerkind(title), 2u);
  EXPECT_EQ(title->user, dropdownopen);
  const int32_t depth = pointercliptop;
  // Emptied once the screen is up, so that the sounds checked below come from the click and the
  // opening alone.
  fesoundcalls.clear();
  g.clickbullet(title);
  ASSERT_EQ(menulayer(), 1);
  EXPECT_TRUE(owner.empty());
  // widest is "Colour" (6 glyphs), two of three rows visible.
  const int32_t widest = widgetgallery::textwidth("Colour"), h = lists::textheight() + 5;
  // The title counts towards the width along with the choices, and here it is the longest text.
  // The box adds 84 to it, the scroll list inside 44.
  const int32_t listheight = h * 3, width = widest + 84, height = listheight + 46;
  FEcontrol *box = lists::box();
  EXPECT_EQ(box->elements[0].rct.width, width);
  EXPECT_EQ(box->elements[0].rct.height, height);
  // Below the button, centred on it.
  EXPECT_EQ(box->x, 200 + (title->boxwidth - width) / 2);
  EXPECT_EQ(box->y, 150 + title->boxheight);
  FEcontrol *scroll = lists::scroll();
  EXPECT_EQ(scroll->tag, fetagscl);
  EXPECT_EQ(scroll->x, box->x + 1);
  EXPECT_EQ(scroll->y, box->y + 8);
  EXPECT_EQ(scrolllistof(scroll).visible, 2);
  EXPECT_EQ(scrolllistof(scroll).width, widest + 44);
  EXPECT_EQ(scrolllistof(scroll).height, listheight - 4);
  for (int32_t i = 0; i < 3; i++) {
    EXPECT_STREQ(lists::item(i)->elements[2].txt.text, colours[i]);
    EXPECT_EQ(lists::item(i)->y, h * i);
    EXPECT_EQ(lists::item(i)->flags & fecontrolbyte, uint32_t(i));
  }
  FEcontrol *cancel = lists::cancel();
  EXPECT_STREQ(cancel->elements[2].txt.text, gettext(0, dropdowncanceltext));
  EXPECT_EQ(cancel->x, box->x + 11);
  // Two rows are visible, so the cancel button lies under both of them and not under all three
  // items.
  EXPECT_EQ(cancel->y, box->y + h * 2 + 16);
  // Opening pushes one pointer clip, which keeps the pointer inside the dialog; each way of
  // closing it has to pop that clip again.
  ASSERT_EQ(pointercliptop, depth + 1);
  const pointerclip &clip = pointerclips[size_t(pointercliptop)];
  EXPECT_EQ(clip.x0, box->x + 2);
  EXPECT_EQ(clip.y0, box->y + 8);
  // The clip's corners are inclusive, hence the + 1. It starts 2 in from the left and is 4
  // narrower than the box, leaving 2 on each side; vertically 8 + 30 of the 46 leaves 8 at both
  // ends.
  EXPECT_EQ(clip.x1 - clip.x0 + 1, width - 4);
  EXPECT_EQ(clip.y1 - clip.y0 + 1, listheight + 30);
  EXPECT_EQ(pointerkind(), 0);
  ASSERT_FALSE(fesoundcalls.empty());
  EXPECT_EQ(fesoundcalls.back().play, 1);
  EXPECT_EQ(fesoundcalls.back().sound, dropdownsound);
}

TEST(DropDown, PlacedBesideTheButtonAndKeptOnTheScreen) {
  struct row {
    int32_t placement, y;
    const char *what;
  };
  const row rows[] = {
      {0, 300, "above"}, {1, 300, "right"}, {2, 300, "below"}, {3, 300, "left"},
      {2, 440, "below, near the bottom"}, {0, 20, "above, near the top"}, {1, 460, "right, at the bottom"},
  };
  for (const row r : rows) {
    lists g;
    SCOPED_TRACE(r.what);
    FEcontrol *list = lists::screen();
    makedropdown(list, colours, "Colour", 3, 2, r.placement, 250, r.y, listener);
    lists::show(list);
    FEcontrol *title = &list->children[0];
    // Called directly with fechosen, the event that follows the flash, so the dialog is open on
    // return without any passes.
    ASSERT_EQ(dropdownopen(title, fechosen), 1);
    ASSERT_EQ(menulayer(), 1);
    const FEcontrol *box = lists::box();
    const int32_t w = box->elements[0].rct.width, h = box->elements[0].rct.height;
    const int32_t bw = title->boxwidth, bh = title->boxheight;
    // The starting values serve two placements each: above and below keep the centred x, right and
    // left keep the button's own y.
    int32_t x = 250 + (bw - w) / 2, y = r.y;
    if (r.placement == 0) y = r.y - h;
    if (r.placement == 1) x = 250 + bw;
    if (r.placement == 2) y = r.y + bh;
    if (r.placement == 3) x = 250 - w;
    // The bottom limit is applied first and the top last, so the top would win for a box too tall
    // for both.
    y = std::max(std::min(y, dropdownbottom - h), dropdowntop);
    EXPECT_EQ(box->x, x);
    EXPECT_EQ(box->y, y);
    EXPECT_GE(box->y, dropdowntop);
    EXPECT_LE(box->y + h, dropdownbottom);
  }
  // The two limits the screens meet.
  for (const row r : {row{2, 440, "bottom"}, row{0, 20, "top"}}) {
    lists g;
    FEcontrol *list = lists::screen();
    makedropdown(list, colours, "Colour", 3, 2, r.placement, 250, r.y, listener);
    lists::show(list);
    dropdownopen(&list->children[0], fechosen);
    const FEcontrol *box = lists::box();
    if (r.placement == 2) {
      // The loop above uses the named limits and would agree with any values they had; the literal
      // 460 and 70 pin them down.
      EXPECT_EQ(box->y + box->elements[0].rct.height, 460);
    } else {
      EXPECT_EQ(box->y, 70);
    }
  }
}

TEST(DropDown, CancelReportsBeforeTheCloseAndKeepsTheIndex) {
  struct row {
    bool selector;
  };
  for (const row r : {row{false}, row{true}}) {
    lists g;
    SCOPED_TRACE(r.selector ? "selector" : "drop-down");
    FEcontrol *list = lists::showlist(r.selector);
    const int32_t before = dropdownof(list)->index;
    const int32_t depth = pointercliptop;
    // A selector opens from its centre, child 2, and a drop-down from its title button, its only
    // child.
    FEcontrol *opener = &list->children[r.selector ? 2 : 0];
    ASSERT_EQ(dropdownopen(opener, fechosen), 1);
    ASSERT_EQ(menulayer(), 1);
    g.clickbullet(lists::cancel());
    ASSERT_EQ(owner.size(), 1u);
    EXPECT_EQ(owner[0].index, dropdowncancelled);
    EXPECT_EQ(owner[0].layer, 1);  // heard while the dialog was still open
    EXPECT_EQ(menulayer(), 0);
    EXPECT_EQ(dropdownof(list)->index, before);
    // The clip pushed by the opening is gone again, so the pointer is back under the limits it had
    // before.
    EXPECT_EQ(pointercliptop, depth);
  }
}

TEST(DropDown, AChoiceReachesTheOwnerAfterTheClose) {
  struct row {
    bool selector;
    int32_t pick;
  };
  // Each pick differs from the starting index, 0 for the drop-down and 1 for the selector, so an
  // index that was never stored would show.
  for (const row r : {row{false, 2}, row{true, 0}, row{true, 2}}) {
    lists g;
    SCOPED_TRACE(std::string(r.selector ? "selector " : "drop-down ") + std::to_string(r.pick));
    FEcontrol *list = lists::showlist(r.selector);
    const int32_t depth = pointercliptop;
    ASSERT_EQ(dropdownopen(&list->children[r.selector ? 2 : 0], fechosen), 1);
    g.clickbullet(lists::item(r.pick));
    ASSERT_EQ(owner.size(), 1u);
    EXPECT_EQ(owner[0].index, r.pick);
    EXPECT_EQ(owner[0].layer, 0);  // heard once the dialog had gone
    EXPECT_EQ(dropdownof(list)->index, r.pick);
    if (r.selector) {
      EXPECT_STREQ(list->children[2].elements[0].txt.text, colours[r.pick]);
    }
    EXPECT_EQ(pointercliptop, depth);
  }
}

TEST(DropDown, SelectorCentreOpensTheDropDownAfterItsFlash) {
  lists g;
  FEcontrol *list = lists::screen();
  makeselector(list, colours, "Colour", 3, 3, 0, 2, 200, 150, listener);
  lists::show(list);
  FEcontrol *centre = &list->children[2];
  const GUIelement &hit = centre->elements[4];
  int32_t xy[2] = {};
  controlorigin(centre, xy);
  // The point lies 2 pixels inside the hit rectangle, which is what takes the click although it
  // belongs to no layer.
  g.script.click(xy[0] + hit.x + 2, xy[1] + hit.y + 2);
  EXPECT_EQ(menulayer(), 0);  // the flash plays first
  // Element 3 is the flash: it is in a layer while it plays and in none once the dialog has
  // opened.
  EXPECT_NE(centre->elements[3].flags & guialllayers, 0u);
  g.script.passes(40);
  EXPECT_EQ(menulayer(), 1);
  EXPECT_EQ(centre->elements[3].flags & guilayermask, 0u);
  EXPECT_TRUE(owner.empty());
}

TEST(DropDown, ARefusedLayerLeavesNothingBehind) {
  lists g;
  FEcontrol *list = lists::screen();
  makedropdown(list, colours, "Colour", 3, 2, 2, 200, 150, listener);
  lists::show(list);
  for (int32_t i = 0; i < menumaxdialogs; i++) messagedialog("Busy");
  ASSERT_EQ(menulayer(), menumaxdialogs);
  // The baselines are taken after the message dialogs fill every layer, so a difference can only
  // come from the refused drop-down.
  const int32_t depth = pointercliptop, widgets = countblocks("widgets");
  const size_t sounds = fesoundcalls.size();
  dropdownopen(&list->children[0], fechosen);
  EXPECT_EQ(menulayer(), menumaxdialogs);
  EXPECT_EQ(pointercliptop, depth);
  EXPECT_EQ(countblocks("widgets"), widgets);
  // The opening sound must wait until the layer is granted, or the player would hear a dialog that
  // never appears.
  EXPECT_EQ(fesoundcalls.size(), sounds);
  while (menulayer() > 0) {
    // These layers are message dialogs, closed with a plain 0. The owner must still have heard
    // nothing afterwards, not even a cancel for the drop-down that did not open.
    menuword args[4] = {0, 0, 0, 0};
    menucloselayer(args);
  }
  EXPECT_TRUE(owner.empty());
}

TEST(DropDown, ListDataGoesWithTheControl) {
  lists g;
  const int32_t before = countblocks("BUTTONS_List");
  FEcontrol *list = lists::screen();
  FEcontrol *child = makedropdownlist(list, colours, "Colour", 3, 2, 1, 5, 6, listener);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(list->children, child);
  EXPECT_EQ(child->parent, list);
  const dropdowndata *d = dropdownof(list);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->choices, colours);
  EXPECT_STREQ(d->title, "Colour");
  EXPECT_EQ(d->count, 3);
  EXPECT_EQ(d->rows, 2);
  EXPECT_EQ(d->index, 0);
  EXPECT_EQ(d->placement, 1);
  EXPECT_EQ(countblocks("BUTTONS_List"), before + 1);
  EXPECT_EQ(dropdownof(child), nullptr);  // not a list
  // A behaviour handler that opens on 12.
  makebulletbutton(child, "Colour", 0, 0, 0, nullptr);
  // The handler is given the button alone, and the parent link is what ties it to the list and its
  // choices, so it is set again after the button is made.
  child->parent = list;
  lists::show(list);
  // Other events are declined with 0 and open nothing; activation returns 1 and opens the dialog
  // at once, with no flash to wait for.
  EXPECT_EQ(dropdownonactivate(child, fefocusgained), 0);
  EXPECT_EQ(menulayer(), 0);
  EXPECT_EQ(dropdownonactivate(child, feactivate), 1);
  EXPECT_EQ(menulayer(), 1);
  menuword args[4] = {dropdowncancelled, 0, 0, 0};
  menucloselayer(args);
  // The dialog is closed first and then the screen under it. The list data goes with the screen,
  // which brings the block count back to its start.
  menuclosecontrols();
  EXPECT_EQ(countblocks("BUTTONS_List"), before);
}
