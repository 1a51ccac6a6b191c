// The makers that create a control at a layout item: the position and the
// sizes read from the item, the help texts they set, what a missing item or
// key gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/controls.h"
#include "frontend/guielem.h"
#include "frontend/layout.h"
#include "frontend/buttons.h"
#include "frontend/lists.h"
#include "frontend/menu.h"
#include "frontend/parse.h"
#include "frontend/sliders.h"
#include "frontend/textentry.h"
#include "frontend/texts.h"
#include "frontfixture.h"
#include "laywriter.h"
#include "mem.h"
#include "menuscript.h"
#include "shape.h"
#include "textwriter.h"
#include "widgetgallery.h"

namespace {

std::vector<uint8_t> bytes(const std::string &text) { return {text.begin(), text.end()}; }

// The item comes in by value, so the key is appended to a copy and the result can be used directly
// inside the item list below.
layitem with(layitem item, const std::string &key, int32_t value) {
  item.keys.emplace_back(key, value);
  return item;
}

// The widget gallery with "TEST.LAY" open and a text table reaching the
// help texts ("Tn" for text n).
struct makersfixture {
  widgetgallery g;
  // Declared after the gallery and so destroyed before it: the layout is closed and the parser
  // reset while the gallery's archive and front end still exist. The fixture's own destructor
  // body, which clears the recorded calls, runs earlier still.
  struct closer {
    ~closer() {
      closelayout();
      PARSE_Reset();
    }
  } close;
  makersfixture() {
    // The table must be long enough for the highest help text number the makers ask for. As string
    // n reads "Tn", a wrong number shows up at once in a failure message.
    std::vector<std::string> strings(1600);
    for (size_t n = 0; n < strings.size(); n++) strings[n] = "T" + std::to_string(n);
    settextfile(0, memoryblock(buildtexts(strings)), "makers");
    const std::vector<layitem> items = {
        layat("POS", 123, 45),
        layat("BOX", 40, 50, 120, 60),
        with(layat("GAU", 10, 20, 100, 11), "direction", 2),
        with(layat("VSL", 30, 40, 14, 90), "direction", 1),
        with(layat("HSL", 30, 40, 80, 14), "direction", 0),
        layat("BAR", 200, 300, 150, 20),
        layat("HALF", 77, -1),  // no width or height
        {"NOX", "NOX", {{"yposition", 9}}},
        // Sizes far beyond the screen, and below nothing.
        with(layat("HUGE", 5, 6, 100000, 70000), "direction", 0),
        with(layat("NEG", 5, 6, -30, -40), "direction", 0),
        with(layat("VHUGE", 1, 2, 14, 50000), "direction", 1),
        with(layat("HHUGE", 1, 2, 50000, 14), "direction", 0),
    };
    g.tree.archive("LAY", "LAY.VIV", {{"TEST.LAY", bytes(buildlay(items))}});
    // Opening gives the number of items read, so a layout that was cut short or not found fails
    // here, before a test could mistake its zeros for a maker's result.
    EXPECT_EQ(openlayout("TEST.LAY"), int32_t(items.size()));
  }
  ~makersfixture() { menuscript::calls.clear(); }
};

// Gives the pointer into the text table. Tests compare it with EXPECT_EQ, which compares
// addresses, so a control has to refer to the table's own string; an equal copy would fail.
const char *helpof(int32_t n) { return gettext(0, n); }

}  // namespace

TEST(LayoutMakers, ControlsStandAtTheirItemsPosition) {
  makersfixture f;
  static const char *const choices[] = {"One", "Two"};
  struct row {
    const char *what;
    std::function<void(FEcontrol *)> make;
    uint32_t tag;
    int32_t help;  // -1: none
  };
  const FEhandler user = menuscript::record;
  // Each row wraps one maker so that makers with different parameters can run through the same
  // checks. All use the item "POS" at 123, 45, and the lambdas capture by reference, so they are
  // good only while this test's locals live.
  const std::vector<row> rows = {
      {"bullet button", [&](FEcontrol *c) { layoutbulletbutton(c, "POS", "Go", 0, user); }, fetagbtn, -1},
      {"toggle button", [&](FEcontrol *c) { layouttogglebutton(c, "POS", choices, 2, 1, 0, user); }, fetagtgl, -1},
      {"switch button", [&](FEcontrol *c) { layoutswitchbutton(c, "POS", user); }, fetagbtn, helpswitch},
      {"ring button", [&](FEcontrol *c) { layoutringbutton(c, "POS", user); }, fetagbtn, helpring},
      {"idle button", [&](FEcontrol *c) { layoutidlebutton(c, "POS", user); }, fetagbtn, helpidle},
      {"photo button", [&](FEcontrol *c) { layoutphotobutton(c, "POS", user); }, fetagbtn, helpphoto},
      {"load button", [&](FEcontrol *c) { layoutloadbutton(c, "POS", user); }, fetagbtn, -1},
      {"label", [&](FEcontrol *c) { layoutlabel(c, "POS", "Title"); }, fetagsys, -1},
      {"text button", [&](FEcontrol *c) { layoutbutton(c, "POS", "Text", 1, 0, user); }, fetagbtn, -1},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    // A new control for each row, released at the end of the pass, keeps one maker's fields from
    // being taken for those of the next.
    FEcontrol *c = allocwidgets(1, defaultmemtype);
    r.make(c);
    EXPECT_EQ(c->x, 123);
    EXPECT_EQ(c->y, 45);
    EXPECT_EQ(c->tag, r.tag);
    if (r.help >= 0) {
      EXPECT_EQ(c->helptext, helpof(r.help));
    } else {
      EXPECT_EQ(c->helptext, nullptr);
    }
    // The label's maker takes no handler, so its row, the one tagged fetagsys, is left out of this
    // check.
    if (r.tag != fetagsys) {
      EXPECT_EQ(c->user, user);
    }
    freecontrols(c, 1);
  }
  // The label may run 1000 pixels wide.
  FEcontrol label{};
  layoutlabel(&label, "POS", "Title");
  EXPECT_EQ(label.elements[0].txt.fitwidth, 1000);
  EXPECT_STREQ(label.elements[0].txt.text, "Title");
  freecontrols(&label, 1);
}

TEST(LayoutMakers, BackAndForwardButtonsGetTheirHelpTexts) {
  makersfixture f;
  struct row {
    void (*make)(FEcontrol *, FEhandler);
    int32_t help;
  };
  // These makers take no item name, only the control and the handler, so the help text and the
  // handler are checked and the position is not.
  for (const row r : {row{layoutbackbutton, helpback}, row{layoutforwardbutton, helpforward},
                      row{layoutforwardbutton2, helpforward2}}) {
    SCOPED_TRACE(r.help);
    FEcontrol *c = allocwidgets(1, defaultmemtype);
    r.make(c, menuscript::record);
    EXPECT_EQ(c->helptext, helpof(r.help));
    EXPECT_EQ(c->user, &menuscript::record);
    freecontrols(c, 1);
  }
}

TEST(LayoutMakers, SizedKindsTakeTheItemsWidthHeightAndDirection) {
  makersfixture f;
  // The framed panel's right and bottom edges stand at its width and height.
  FEcontrol frame{};
  layoutframe(&frame, "BOX");
  EXPECT_EQ(frame.x, 40);
  EXPECT_EQ(frame.y, 50);
  // These elements are placed 4 pixels short of the item's size: 120 - 4 = 116 across and 60 - 4 =
  // 56 down. Reading them shows that width and height reached the panel and were not swapped.
  EXPECT_EQ(frame.elements[8].x, 120 - 4);
  EXPECT_EQ(frame.elements[6].y, 60 - 4);
  freecontrols(&frame, 1);

  // Direction 2 mirrors the gauge: its control stands at the right end of
  // 10 .. 110 and its cover is left-aligned at -width.
  FEcontrol gauge{};
  layoutgauge(&gauge, "GAU", 100, 25);
  EXPECT_EQ(gauge.x, 110);
  EXPECT_EQ(gauge.y, 20);
  EXPECT_EQ(gaugeof(&gauge).width, 100);
  EXPECT_EQ(gaugeof(&gauge).height, 11);
  EXPECT_EQ(gauge.elements[1].x, -100);
  freecontrols(&gauge, 1);

  struct sliderrow {
    const char *item;
    bool vertical;
    int32_t length;
  };
  // The same arguments go to both items, so the vertical flag can come only from the item's
  // direction key: 1 for "VSL", 0 for "HSL". The length is the height of a vertical slider and the
  // width of a horizontal one.
  for (const sliderrow r : {sliderrow{"VSL", true, 90}, sliderrow{"HSL", false, 80}}) {
    SCOPED_TRACE(r.item);
    FEcontrol slider{};
    layoutslider(&slider, r.item, 10, 4, menuscript::record);
    EXPECT_EQ(slider.x, 30);
    EXPECT_EQ(slider.y, 40);
    EXPECT_EQ((slider.flags & fevertical) != 0, r.vertical);
    // The range is the difference of the two numbers passed: 10 - 4 = 6.
    EXPECT_EQ(sliderof(&slider).range, 6);
    // The second arrow stands at the far end of the length.
    const FEcontrol &far = slider.children[2];
    const void *arrow = buttonshape(r.vertical ? 111 : 115);
    // The arrow is measured along the slider's own axis. Its position is its near edge, so it
    // starts at the length less its own size, and its far edge meets the end of the slider.
    const int32_t m = r.vertical ? shapeheight(arrow) : shapewidth(arrow);
    EXPECT_EQ(r.vertical ? far.y : far.x, r.length - m);
    freecontrols(&slider, 1);
  }

  FEcontrol bar{};
  layoutbarslider(&bar, "BAR", 6, 2, menuscript::record);
  EXPECT_EQ(bar.x, 200);
  EXPECT_EQ(bar.y, 300);
  EXPECT_EQ(bar.tag, fetagsld);
  // Unlike the slider above, the bar takes a number of positions and a starting value: 6 positions
  // run from 0 to 5, so the range is 5 and the value 2.
  EXPECT_EQ(sliderof(&bar).range, 5);
  EXPECT_EQ(sliderof(&bar).value, 2);
  // The knob's own width is taken off the item's 150, because travel is the distance its left edge
  // can move.
  EXPECT_EQ(sliderof(&bar).travel, 150 - shapewidth(buttonshape(126)));
  freecontrols(&bar, 1);
}

// A layout is outside data: a size beyond the screen is kept to 640 x 480
// and a negative one to nothing, where the window limits would end the
// program with a fatal report.
TEST(LayoutMakers, SizesStayWithinTheScreen) {
  makersfixture f;
  struct row {
    const char *item;
    int32_t width, height;
  };
  // "HUGE" asks for 100000 x 70000 and "NEG" for -30 x -40. After the limits the panel's elements
  // stand at 636 and 476 for the first and at -4 and -4 for the second; the position 5 is kept in
  // both.
  for (const row r : {row{"HUGE", 640, 480}, row{"NEG", 0, 0}}) {
    SCOPED_TRACE(r.item);
    FEcontrol frame{};
    layoutframe(&frame, r.item);
    EXPECT_EQ(frame.x, 5);
    EXPECT_EQ(frame.elements[8].x, r.width - 4);
    EXPECT_EQ(frame.elements[6].y, r.height - 4);
    freecontrols(&frame, 1);

    FEcontrol gauge{};
    layoutgauge(&gauge, r.item, 100, 25);
    EXPECT_EQ(gaugeof(&gauge).width, r.width);
    EXPECT_EQ(gaugeof(&gauge).height, r.height);
    freecontrols(&gauge, 1);

    FEcontrol bar{};
    layoutbarslider(&bar, r.item, 6, 2, menuscript::record);
    EXPECT_EQ(bar.x, 5);
    // With the width cut to nothing there is no room for the knob, so for "NEG" the position alone
    // is checked.
    if (r.width > 0) {
      EXPECT_EQ(sliderof(&bar).travel, r.width - shapewidth(buttonshape(126)));
    }
    freecontrols(&bar, 1);
  }
  struct sliderrow {
    const char *item;
    bool vertical;
    int32_t length;
  };
  // The limit follows the axis: a vertical slider of 50000 stops at the screen's height of 480, a
  // horizontal one at its width of 640.
  for (const sliderrow r : {sliderrow{"VHUGE", true, 480}, sliderrow{"HHUGE", false, 640}}) {
    SCOPED_TRACE(r.item);
    FEcontrol slider{};
    layoutslider(&slider, r.item, 10, 4, menuscript::record);
    const FEcontrol &far = slider.children[2];
    const void *arrow = buttonshape(r.vertical ? 111 : 115);
    const int32_t m = r.vertical ? shapeheight(arrow) : shapewidth(arrow);
    EXPECT_EQ(r.vertical ? far.y : far.x, r.length - m);
    freecontrols(&slider, 1);
  }
}

// One control is filled again and again, so it has to be freed before the next maker writes over
// its pointers.
TEST(LayoutMakers, MissingItemsAndKeysGiveZero) {
  makersfixture f;
  FEcontrol c{};
  layoutbulletbutton(&c, "NONE", "Go", 0, menuscript::record);
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.y, 0);
  freecontrols(&c, 1);
  layoutswitchbutton(&c, "NOX", menuscript::record);
  EXPECT_EQ(c.x, 0);
  // Keys are looked up one by one: "NOX" lacks its xposition, yet its yposition of 9 still counts.
  EXPECT_EQ(c.y, 9);
  freecontrols(&c, 1);
  // No width or height: a frame of nothing at the item's place.
  layoutframe(&c, "HALF");
  EXPECT_EQ(c.x, 77);
  // The limits apply to sizes and leave positions alone, so -1 comes through unchanged.
  EXPECT_EQ(c.y, -1);
  freecontrols(&c, 1);
  // No layout open at all.
  closelayout();
  layoutbutton(&c, "POS", "Text", 0, 0, menuscript::record);
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.y, 0);
  freecontrols(&c, 1);
}

TEST(LayoutMakers, ListsAndTextEntriesStandAtTheirItem) {
  makersfixture f;
  static const char *const choices[] = {"One", "Two", "Three"};
  char buffer[16] = "abc";
  FEcontrol c{};
  layoutlist(&c, "POS", choices, "Title", 3, 2, 1, menuscript::record);
  EXPECT_EQ(c.tag, fetagldr);
  EXPECT_EQ(c.x, 123);
  EXPECT_EQ(c.y, 45);
  ASSERT_NE(dropdownof(&c), nullptr);
  EXPECT_EQ(dropdownof(&c)->count, 3);
  EXPECT_EQ(dropdownof(&c)->rows, 2);
  EXPECT_EQ(dropdownof(&c)->placement, 1);
  freecontrols(&c, 1);

  layoutselector(&c, "POS", choices, "Title", 3, 2, 2, 0, menuscript::record);
  EXPECT_EQ(c.tag, fetagldr);
  EXPECT_EQ(c.x, 123);
  EXPECT_EQ(c.y, 45);
  ASSERT_NE(dropdownof(&c), nullptr);
  // The selector takes the chosen entry as well: index 2 is "Three", the last of the three
  // choices, counted from 0.
  EXPECT_EQ(dropdownof(&c)->index, 2);
  EXPECT_EQ(controlchildcount(&c), 3);
  freecontrols(&c, 1);

  layouttextentry(&c, "POS", buffer, sizeof buffer, 100, 8, menuscript::record, 7);
  EXPECT_EQ(c.tag, fetagtxe);
  EXPECT_EQ(c.x, 123);
  EXPECT_EQ(c.y, 45);
  EXPECT_EQ(textentryof(&c).text, buffer);
  EXPECT_EQ(textentryof(&c).extra, 7u);
  freecontrols(&c, 1);
}
