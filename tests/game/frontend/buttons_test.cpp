// Buttons: the bullet button's placement and activation effect, the cycling
// button, the picture and dialog buttons' effects, the idle button's pauses,
// the arrow and the simple controls, and the gallery of every kind.
#include "frontend/buttons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/animreg.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "randnum.h"
#include "widgetgallery.h"

namespace {

// The result is a bit set, not a layer number. 6 means the layers with bits 2 and 4, and 0 means
// that the element is in no layer.
uint32_t layers(const GUIelement &e) { return e.flags & guilayermask; }
// The field also carries the fontshadow bit, so a text with a shadow compares equal to its
// alignment or'ed with fontshadow, never to the bare alignment.
int32_t alignment(const GUIelement &e) { return int32_t((e.flags & guialignmask) >> guialignshift); }
bool running(const GUIelement &e) { return (animmode(&e) & animrunning) != 0; }
// Tells whether control events still reach the shown menu. An activation effect takes
// controlevents out of the handler list and its end puts it back, so false means that an effect is
// playing.
bool routed() {
  for (menueventhandler h : currentmenu->eventhandlers)
    if (h == controlevents) return true;
  return false;
}
int32_t count(const std::vector<int32_t> &codes, int32_t code) {
  return int32_t(std::count(codes.begin(), codes.end(), code));
}

// One control shown as the whole screen.
FEcontrol *showone(void (*make)(FEcontrol *)) {
  // The control is complete before the menu shows it. The maker is a plain function pointer, so
  // callers can pass only lambdas without captures.
  FEcontrol *c = allocwidgets(1, 0);
  make(c);
  menushowcontrols(c, 1);
  return c;
}

}  // namespace

// Types 3 to 5 repeat types 0 to 2 for the right-hand side: the alignment changes from 0 to 2 and
// the x offsets change sides, for example the bullet from 10 to -10 and the hit area from 6 to -6.
// Types 2 and 5 have the offsets of 1 and 4, but their bullet is in no layer.
TEST(Buttons, BulletButtonPlacesItsSevenElementsByType) {
  widgetgallery g;
  struct row {
    int32_t type;
    int32_t bulletx, bullety, bulletlayers, bulletshape, flashx, hitx, align;
  };
  const row rows[] = {
      {0, 0, 3, 1, btnBU, -13, 6, 0},   {1, 10, 11, 1, btnBS, -13, 6, 0}, {2, 10, 11, 0, btnBS, -13, 6, 0},
      {3, 0, 3, 1, btnBU, 10, -6, 2},   {4, -10, 11, 1, btnBS, 10, -6, 2}, {5, -10, 11, 0, btnBS, 10, -6, 2},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.type);
    FEcontrol c{};
    makebulletbutton(&c, "Go", r.type, 100, 50, menuscript::record);
    EXPECT_EQ(c.tag, fetagbtn);
    EXPECT_EQ(controlelementcount(&c), 7);
    EXPECT_EQ(controlsoundclass(&c), 3u);
    EXPECT_EQ(c.look, &bulletbuttonlook);
    const GUIelement *e = c.elements;
    EXPECT_EQ(e[0].x, r.bulletx);
    EXPECT_EQ(e[0].y, r.bullety);
    EXPECT_EQ(layers(e[0]), uint32_t(r.bulletlayers));
    EXPECT_EQ(e[0].shp.source, buttonshape(r.bulletshape));
    // The animated bullet comes from the table entry right after the still one. Its layers, 6 = 2
    // + 4, are those of the second and third text copies.
    EXPECT_EQ(e[1].anm.frames, buttonframes(r.bulletshape + 1));
    EXPECT_EQ(e[1].anm.count, 6);
    EXPECT_EQ(e[1].anm.ticks, 15);
    EXPECT_EQ(layers(e[1]), 6u);
    // The text exists three times, once for each state. Elements 2, 3 and 4 sit at the same place
    // in layers 1, 2 and 4, so a change of text has to reach all three.
    for (int32_t i = 2; i <= 4; i++) {
      EXPECT_EQ(e[i].x, r.align == 0 ? 50 : -50);
      EXPECT_EQ(e[i].y, 15);
      EXPECT_EQ(layers(e[i]), 1u << (i - 2));
      EXPECT_EQ(alignment(e[i]), r.align | fontshadow);
    }
    EXPECT_EQ(e[5].x, r.flashx);
    EXPECT_EQ(e[5].y, -1);
    // The flash starts in no layer and stays hidden until an activation shows it.
    EXPECT_EQ(layers(e[5]), 0u);
    EXPECT_EQ(e[5].anm.count, 5);
    EXPECT_EQ(e[5].anm.ticks, 5);
    EXPECT_EQ(e[5].anm.frames, buttonframes(btnBL));
    EXPECT_EQ(e[6].x, r.hitx);
    EXPECT_EQ(e[6].y, 12);
    EXPECT_NE(e[6].flags & guihittest, 0u);
    EXPECT_EQ(e[6].rct.colour, 0x40FFFFFFu);
    EXPECT_EQ(alignment(e[6]), r.align);
    // The control itself is on the stack, but its elements are not. They are released by hand,
    // with the same count the maker built.
    freeelements(c.elements, 7);
  }
}

// The hit area is as wide as the text plus 50, the same figure as the text's x offset, and never
// narrower than 120. A single X therefore gets 120, while thirty W's go past the minimum.
TEST(Buttons, HitAreaFollowsTheTextButIsAtLeast120Wide) {
  widgetgallery g;
  fontselect(0);
  int32_t w = 0, h = 0;
  fonttextsize(&w, &h, "X");
  struct row {
    const char *text;
    int32_t width;
  };
  // The rows keep a bare pointer into this string, so it has to outlive them.
  const std::string longtext(30, 'W');
  const row rows[] = {{"X", 120}, {longtext.c_str(), 50 + widgetgallery::textwidth(longtext)}};
  for (const row &r : rows) {
    FEcontrol c{};
    makebulletbutton(&c, r.text, 0, 0, 0, nullptr);
    // The box starts inside out, with the low corner at 1000 and the high corner at 0, so that the
    // first extent merged into it sets all four edges.
    int16_t box[4] = {1000, 1000, 0, 0};
    extentelements(0, 0, &c.elements[2], 1, box);
    EXPECT_EQ(c.elements[6].rct.width, r.width) << r.text;
    EXPECT_EQ(c.elements[6].rct.height, box[3] - box[1] + 2) << r.text;
    // A new text resizes the hit area.
    setbuttontext(&c, "X");
    // For the long row this shows that the area also shrinks again. It is not merely widened when
    // needed.
    EXPECT_EQ(c.elements[6].rct.width, 120);
    EXPECT_STREQ(c.elements[4].txt.text, "X");
    freeelements(c.elements, 7);
  }
}

// Activation comes with the click, but the choice waits for the end of the flash. In between, the
// control handler is out of the menu's list, which is what makes the second click harmless.
TEST(Buttons, BulletButtonChoosesOnlyAfterTheFlashAndIgnoresClicksMeanwhile) {
  widgetgallery g;
  FEcontrol *c = showone([](FEcontrol *b) { makebulletbutton(b, "Play", 0, 100, 100, menuscript::record); });
  // The button stands at 100, 100 and its hit area begins 6 to the right and 12 down, so 150, 116
  // is inside it.
  g.script.click(150, 116);
  std::vector<int32_t> codes = menuscript::codes(c);
  ASSERT_EQ(count(codes, feactivate), 1);
  EXPECT_EQ(count(codes, fechosen), 0);
  EXPECT_FALSE(routed());
  EXPECT_NE(layers(c->elements[5]) & guialllayers, 0u);
  EXPECT_TRUE(running(c->elements[5]));
  // A second click while the flash plays reaches nothing.
  g.script.click(150, 116);
  EXPECT_EQ(count(menuscript::codes(c), feactivate), 1);
  // Five frames of five ticks from the release; the second click took three.
  g.script.passes(25 - 3 - 1);
  EXPECT_EQ(count(menuscript::codes(c), fechosen), 0);
  g.script.passes(1);
  EXPECT_EQ(count(menuscript::codes(c), fechosen), 1);
  EXPECT_TRUE(routed());
  EXPECT_EQ(layers(c->elements[5]), 0u);
  // More passes than a whole flash takes: the choice is sent once and the effect does not start
  // again.
  g.script.passes(30);
  EXPECT_EQ(count(menuscript::codes(c), fechosen), 1);
}

// Gaining focus runs the bullet forwards in a loop. Losing it drops the looping bit and plays the
// frames backwards, so the animation runs out by itself.
TEST(Buttons, BulletFocusLoopsAndFadesBack) {
  widgetgallery g;
  FEcontrol c{};
  makebulletbutton(&c, "Go", 0, 0, 0, nullptr);
  bulletbuttonlook(&c, fefocusgained);
  EXPECT_EQ(animmode(&c.elements[1]), uint32_t(animrunning | animlooping));
  bulletbuttonlook(&c, fefocuslost);
  EXPECT_EQ(animmode(&c.elements[1]), uint32_t(animrunning | animbackwards));
  freeelements(c.elements, 7);
  clearanims();
}

TEST(Buttons, CyclingButtonClampsAndAdvancesOnActivation) {
  widgetgallery g;
  // Static storage lets the lambda below use the array without a capture, which it needs to
  // convert to a plain function pointer.
  static const char *const texts[3] = {"Low", "Mid", "High"};
  struct row {
    int32_t index, shown;
  };
  // Both the maker and settoggle clamp the index to the texts there are: with three texts, -1
  // gives 0 and 99 gives 2.
  for (row r : {row{-1, 0}, row{99, 2}, row{1, 1}}) {
    FEcontrol c{};
    maketogglebutton(&c, texts, 3, r.index, 0, 0, 0, nullptr);
    EXPECT_EQ(gettoggle(&c), r.shown);
    EXPECT_STREQ(c.elements[2].txt.text, texts[r.shown]);
    settoggle(&c, r.index);
    EXPECT_EQ(gettoggle(&c), r.shown);
    freeelements(c.elements, 7);
  }
  // Starting at the last text, 2, makes the click test the wrap: the next index is 0, "Low". The
  // text changes at activation, before the flash has ended, and the later choice does not advance
  // it again.
  FEcontrol *c = showone([](FEcontrol *b) { maketogglebutton(b, texts, 3, 2, 0, 100, 100, menuscript::record); });
  EXPECT_EQ(c->tag, fetagtgl);
  EXPECT_EQ(controlsoundclass(c), 5u);
  EXPECT_EQ(controlpointerkind(c), 1u);
  g.script.click(150, 116);
  EXPECT_EQ(gettoggle(c), 0);
  EXPECT_STREQ(c->elements[3].txt.text, "Low");
  g.script.passes(30);
  EXPECT_EQ(count(menuscript::codes(c), fechosen), 1);
  EXPECT_EQ(gettoggle(c), 0);
}

namespace {

// The picture button family: what each maker builds and how its look
// handler answers focus, focus loss and activation.
struct family {
  const char *name;
  void (*make)(FEcontrol *c);
  uint32_t tag;
  int32_t sound, elements;
  int32_t flash;  // the flash element whose end sends 17; negated: the press animation ends the effect
  std::vector<int32_t> focus;    // elements running after 14
  std::vector<int32_t> lost;     // elements running backwards after 15
  int32_t activated;             // the element playing after 12
};

// Notes the code alone. The effects test calls the look handler directly, so what arrives here
// comes from the effect itself.
int32_t chosenhandler(FEcontrol *, int32_t code) {
  menuscript::calls.push_back({nullptr, code});
  return 1;
}

const family families[] = {
    {"picture", [](FEcontrol *c) { makepicturebutton(c, btnBK, 5, 6, chosenhandler); }, fetagbtn, 9, 4, 3, {1}, {},
     2},
    {"switch", [](FEcontrol *c) { makeswitchbutton(c, 5, 6, chosenhandler); }, fetagbtn, 11, 3, -2, {1}, {}, 2},
    {"ring", [](FEcontrol *c) { makeringbutton(c, 5, 6, chosenhandler); }, fetagbtn, 12, 3, -2, {0, 1}, {0}, 2},
    {"idle", [](FEcontrol *c) { makeidlebutton(c, 5, 6, chosenhandler); }, fetagbtn, 13, 4, 3, {0, 2}, {0, 2}, 3},
    {"photo", [](FEcontrol *c) { makephotobutton(c, 5, 6, chosenhandler); }, fetagbtn, 14, 3, 2, {0, 1}, {0}, 2},
    {"load", [](FEcontrol *c) { makeloadbutton(c, 5, 6, chosenhandler); }, fetagbtn, 15, 4, 3, {0}, {0}, 3},
    {"dialog", [](FEcontrol *c) { makeconfirmbutton(c, 5, 6, chosenhandler); }, fetagbtn, 1, 3, 2, {1}, {}, 2},
};

}  // namespace

// Each row goes through focus, focus loss and activation by direct calls to the look handler,
// without a menu click. The animations then move only when the test steps the clock and runs
// animtask, so the moment of the choice is under its control.
TEST(Buttons, AnimatedButtonsPlayTheirEffectsAndChooseAtTheEnd) {
  widgetgallery g;
  for (const family &f : families) {
    SCOPED_TRACE(f.name);
    menuscript::calls.clear();
    FEcontrol c{};
    f.make(&c);
    EXPECT_EQ(c.tag, f.tag);
    EXPECT_EQ(int32_t(controlsoundclass(&c)), f.sound);
    EXPECT_EQ(controlelementcount(&c), f.elements);
    EXPECT_EQ(c.x, 5);
    EXPECT_EQ(c.y, 6);
    GUIelement *e = c.elements;
    // The sign only tells the two kinds of ending apart. For the switch button -2 becomes element
    // 2, and the check for flash frames is left out.
    const int32_t last = f.flash < 0 ? -f.flash : f.flash;
    if (f.flash > 0) {
      EXPECT_EQ(e[last].anm.frames, buttonframes(btnBL));
    }
    c.look(&c, fefocusgained);
    for (int32_t i : f.focus) EXPECT_TRUE(running(e[i])) << i;
    c.look(&c, fefocuslost);
    for (int32_t i : f.lost) EXPECT_EQ(animmode(&e[i]) & animbackwards, uint32_t(animbackwards)) << i;
    // Stops whatever focus left running, so that the activation starts from still elements.
    for (int32_t i : f.focus) animstop(&e[i]);
    c.look(&c, feactivate);
    EXPECT_FALSE(routed());
    EXPECT_TRUE(running(e[f.activated]));
    EXPECT_NE(layers(e[f.activated]) & guialllayers, 0u);
    // Run the registry's steps until the effect has ended.
    for (int32_t t = 0; t < 200 && menuscript::calls.empty(); t++) {
      g.script.step(1);
      animtask();
    }
    ASSERT_EQ(menuscript::calls.size(), 1u);
    EXPECT_EQ(menuscript::calls[0].code, fechosen);
    EXPECT_TRUE(routed());
    // The guialllayers bits are set only while the effect plays. An element may keep its own state
    // layer afterwards, as the switch button's element 2 keeps fepressed.
    EXPECT_EQ(layers(e[last]) & guialllayers, 0u);
    freeelements(c.elements, f.elements);
    clearanims();
  }
}

TEST(Buttons, EffectsPutTheirElementsBack) {
  widgetgallery g;
  FEcontrol c{};
  // Steps the registry until the given element stands still, or for 200 ticks at most.
  auto finish = [&](int32_t element) {
    for (int32_t t = 0; t < 200 && running(c.elements[element]); t++) {
      g.script.step(1);
      animtask();
    }
  };
  // This effect has two stages. The press animation on element 2 has to end before the flash on
  // element 3 starts, so they are finished in that order.
  makepicturebutton(&c, btnFW, 0, 0, nullptr);
  c.look(&c, feactivate);
  finish(2);
  EXPECT_TRUE(running(c.elements[3]));  // step 1: the flash follows the press
  finish(3);
  EXPECT_EQ(c.elements[2].anm.frame, 0);
  EXPECT_EQ(layers(c.elements[2]), uint32_t(fepressed));
  freeelements(c.elements, 4);
  clearanims();

  makeswitchbutton(&c, 0, 0, nullptr);
  c.look(&c, feactivate);
  // The normal and focused pictures leave their layers while the press animation plays. The end of
  // the effect has to restore both, or the button would stay invisible in those states.
  EXPECT_EQ(layers(c.elements[0]), 0u);
  EXPECT_EQ(layers(c.elements[1]), 0u);
  finish(2);
  EXPECT_EQ(layers(c.elements[0]), uint32_t(fenormal));
  EXPECT_EQ(layers(c.elements[1]), uint32_t(fefocused));
  EXPECT_EQ(layers(c.elements[2]), uint32_t(fepressed));
  EXPECT_EQ(c.elements[2].anm.frame, 0);
  freeelements(c.elements, 3);
  clearanims();
  addeventhandler(controlevents);
}

// The two forward buttons share picture and place and differ only in sound class, 9 against 10.
// From a button's entry in the shape table, the focus frames are one further on and the seven
// press frames four further on.
TEST(Buttons, PictureButtonPlacesBackAndForward) {
  widgetgallery g;
  struct row {
    void (*make)(FEcontrol *, FEhandler);
    int32_t entry, x, y, sound;
  };
  const row rows[] = {{makebackbutton, btnBK, 0, 416, 9},
                      {makeforwardbutton, btnFW, 536, 416, 9},
                      {makeforwardbutton2, btnFW, 536, 416, 10}};
  for (const row &r : rows) {
    FEcontrol c{};
    r.make(&c, nullptr);
    EXPECT_EQ(c.x, r.x);
    EXPECT_EQ(c.y, r.y);
    EXPECT_EQ(int32_t(controlsoundclass(&c)), r.sound);
    EXPECT_EQ(c.elements[0].shp.source, buttonshape(r.entry));
    EXPECT_EQ(c.elements[1].anm.frames, buttonframes(r.entry + 1));
    EXPECT_EQ(c.elements[2].anm.frames, buttonframes(r.entry + 4));
    EXPECT_EQ(c.elements[2].anm.count, 7);
    EXPECT_EQ(c.elements[3].x, 15);
    EXPECT_EQ(c.elements[3].y, 13);
    freeelements(c.elements, 4);
  }
  clearanims();
}

TEST(Buttons, IdleButtonWaitsBetween100And599TicksAfterARun) {
  widgetgallery g;
  FEcontrol c{};
  makeidlebutton(&c, 0, 0, nullptr);
  // The element's tag holds the length of the current pause in ticks. It begins as idlefirstpause
  // and gets a new random value after each run.
  GUIelement &idle = c.elements[1];
  EXPECT_EQ(idle.tag, idlefirstpause);
  EXPECT_FALSE(running(idle));
  // A fixed seed gives the same pauses on every run of the test.
  seedrandomnum(7);
  uint32_t lowest = 1000, highest = 0;
  for (int32_t run = 0; run < 40; run++) {
    int32_t t = 0;
    // 700 lies above the longest pause of 599, so reaching it means that the animation never
    // started.
    while (!running(idle) && t < 700) {
      g.script.step(1);
      animtask();
      t++;
    }
    ASSERT_TRUE(running(idle));
    while (running(idle)) {
      g.script.step(1);
      animtask();
    }
    EXPECT_EQ(idle.anm.frame, 0);
    // Read after a run, the tag is already the pause to come. The fixed first pause therefore
    // never enters the extremes.
    lowest = std::min(lowest, idle.tag);
    highest = std::max(highest, idle.tag);
  }
  EXPECT_GE(lowest, 100u);
  EXPECT_LE(highest, 599u);
  // Forty pauses that were all equal would pass the range checks, so this shows that they really
  // vary.
  EXPECT_LT(lowest, highest);
  freeelements(c.elements, 4);
  clearanims();
}

// The pictures are not stored in the order of the directions: 1 uses picture 3, 2 uses 1 and 3
// uses 2. A direction outside 0 to 3 still builds a control, but its shapes have no source.
TEST(Buttons, ArrowShowsItsDirectionsPictures) {
  widgetgallery g;
  struct row {
    int32_t direction, picture;
  };
  for (row r : {row{0, 0}, row{1, 3}, row{2, 1}, row{3, 2}, row{4, -1}, row{-1, -1}}) {
    FEcontrol c{};
    makearrowbutton(&c, r.direction, 3, 4, nullptr);
    EXPECT_EQ(c.tag, fetagsys);
    EXPECT_EQ(controlsoundclass(&c), 6u);
    EXPECT_EQ(controlpointerkind(&c), 1u);
    // Only the low byte of the direction is kept, so -1 reads back as 0xFF.
    EXPECT_EQ(c.flags & fecontrolbyte, uint32_t(r.direction) & 0xFF);
    const void *normal = r.picture < 0 ? nullptr : buttonshape(btnAN + r.picture);
    const void *lit = r.picture < 0 ? nullptr : buttonshape(btnAH + r.picture);
    EXPECT_EQ(c.elements[0].shp.source, normal);
    EXPECT_EQ(c.elements[1].shp.source, lit);
    // The pressed state reuses the lit picture, moved by one pixel right and down.
    EXPECT_EQ(c.elements[2].shp.source, lit);
    EXPECT_EQ(c.elements[2].x, 1);
    EXPECT_EQ(c.elements[2].y, 1);
    freeelements(c.elements, 3);
  }
}

TEST(Buttons, LabelAndTextButton) {
  widgetgallery g;
  FEcontrol c{};
  makeatatlabel(&c, 10, 20);
  EXPECT_NE(c.elements[0].shp.source, nullptr);
  EXPECT_STREQ(c.elements[1].txt.text, "At");
  EXPECT_EQ(c.elements[1].x, 35);
  EXPECT_EQ(c.elements[1].y, 8);
  EXPECT_EQ(c.elements[1].txt.font, 1);
  freeelements(c.elements, 2);
  makebutton(&c, "Plain", 0, 0, 7, 8, nullptr);
  EXPECT_EQ(controlsoundclass(&c), 8u);
  // The plain button has its hit area at element 3 instead of 6, with the same minimum width of
  // 120.
  EXPECT_EQ(c.elements[3].rct.width, 120);
  freeelements(c.elements, 4);
}

// Both the bar and the line break end a column, until the last column takes all that is left. With
// three columns "Nine|rest" therefore stays whole. Each column starts at the sum of the widths
// before it: 0, 30 and 30 + 50 = 80.
TEST(Buttons, ColumnButtonSplitsItsTextIntoColumns) {
  widgetgallery g;
  static const int32_t widths[3] = {30, 50, 70};
  FEcontrol c{};
  makecolumnbutton(&c, "Name|12\nNine|rest", 0, 0, 0, 3, widths, nullptr);
  for (int32_t state = 0; state < 3; state++) {
    const GUIelement &t = c.elements[2 + state];
    ASSERT_EQ(elementchildcount(&t), 3);
    EXPECT_STREQ(t.children[0].txt.text, "Name");
    EXPECT_STREQ(t.children[1].txt.text, "12");
    EXPECT_STREQ(t.children[2].txt.text, "Nine|rest");
    EXPECT_EQ(t.children[1].x, 30);
    EXPECT_EQ(t.children[2].x, 80);
    EXPECT_EQ(layers(t.children[0]), 1u << state);
  }
  // The first column of the last state owns the text buffer and that of the first state does not,
  // so releasing the elements frees it once. The block count below shows that nothing is left
  // over.
  EXPECT_NE(c.elements[4].children[0].flags & guiownsbuffer, 0u);
  EXPECT_EQ(c.elements[2].children[0].flags & guiownsbuffer, 0u);
  freeelements(c.elements, 7);
  EXPECT_EQ(countblocks("BUTTONS"), 1);  // the shape table alone
}

// Every kind in the gallery has to come up with elements and, after a few passes, a box with a
// width. A new kind is covered as soon as it is in the gallery's list.
TEST(WidgetGallery, ShowsOneControlOfEveryKind) {
  widgetgallery g;
  int32_t n = 0;
  FEcontrol *controls = buildgallery(&n);
  ASSERT_EQ(n, int32_t(gallerykinds().size()));
  EXPECT_EQ(menucontrols(), controls);
  g.script.passes(3, true);
  for (int32_t i = 0; i < n; i++) {
    SCOPED_TRACE(gallerykinds()[size_t(i)].name);
    // Sliders and lists draw through their children only: the first
    // descendant with elements shows.
    const FEcontrol *shown = &controls[i];
    // Goes down through first children until one has elements of its own, and stops at a control
    // without children, which then fails the count below.
    while (shown->elements == nullptr && controlchildcount(shown) > 0 && shown->children != nullptr)
      shown = &shown->children[0];
    EXPECT_GT(controlelementcount(shown), 0);
    EXPECT_NE(shown->boxwidth, 0);
  }
}
