// Framed panels, boxes, title tabs and the message dialogs: their geometry,
// their edge windows, the line breaking of messages, the buttons' reports
// after the close, the pointer's confinement and a refused layer.
#include "frontend/panels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/fesound.h"
#include "frontend/buttons.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/pointer.h"
#include "frontend/texts.h"
#include "graphics.h"
#include "shape.h"
#include "widgetgallery.h"

namespace {

// Reads the element's shape source as a window, with no check of what it points to. That suits
// edge strips and title tabs. The corner elements hold button shapes, so their sources are
// compared as plain pointers instead.
const window *source(const GUIelement &e) { return static_cast<const window *>(e.shp.source); }
uint32_t layers(const GUIelement &e) { return e.flags & guilayermask; }
// Two elements may show the same window, but only the one with this flag owns it. The box tests
// below rely on the difference.
bool owns(const GUIelement &e) { return (e.flags & guiownswindow) != 0; }

// What the completion functions heard.
struct report {
  menuword owner;
  int32_t choice;
};
// The dialogs take a plain function with no context argument, so heard can only leave its findings
// in a variable of the whole file.
std::vector<report> reports;
void heard(menuword owner, int32_t choice) { reports.push_back({owner, choice}); }

// The gallery with the reports cleared.
struct dialogs : widgetgallery {
  // Reports are cleared at both ends, so each loop row that builds a new gallery can expect
  // exactly one report.
  dialogs() { reports.clear(); }
  ~dialogs() { reports.clear(); }
  // The line height of the gallery's font 2.
  static int32_t lineheight() {
    // Only the height is wanted; the width is measured and dropped. Expected dialog heights are
    // built from this value, so they follow the font instead of a fixed pixel count.
    int32_t w = 0, h = 0;
    fonttextsizeid(2, &w, &h, "X");
    return h;
  }
  // Clicks a dialog button of the top layer and lets its effect and the close run.
  void choose(int32_t child) {
    // A failed ASSERT here leaves only this function, not the test that called it, which then goes
    // on to its own checks.
    FEcontrol *box = menutopcontrols();
    ASSERT_NE(box, nullptr);
    FEcontrol &b = box->children[child];
    // The bullet buttons are hit beside their bullet, the picture buttons on their picture.
    int32_t xy[2] = {};
    // A button's own x and y are relative to its box, so the click needs the position worked out
    // through the parents.
    controlorigin(&b, xy);
    // The element count tells the two kinds of button apart: seven elements mean a bullet button.
    // A change to the number of elements in either kind must be matched here, or the click lands
    // at the wrong offset.
    const bool bullet = controlelementcount(&b) == 7;
    script.click(xy[0] + (bullet ? 60 : 1), xy[1] + (bullet ? 16 : 1));
    script.passes(40);
  }
};

}  // namespace

TEST(Panels, FrameIsBuiltFromCornersEdgesAndABackground) {
  widgetgallery g;
  const void *corner = buttonshape(btnSC);
  // Corner sizes come from the loaded shape, so the expected positions follow the artwork. The
  // first corner's size stands for all four.
  const int32_t cw = shapewidth(corner), ch = shapeheight(corner);
  FEcontrol c{};
  makeframe(&c, 30, 40, 200, 120);
  EXPECT_EQ(c.tag, fetagsys);
  EXPECT_EQ(c.user, nullptr);
  ASSERT_EQ(controlelementcount(&c), 9);
  const GUIelement *e = c.elements;
  // The background is drawn in by 4 pixels on every side: 200 - 2 * 4 = 192 and 120 - 2 * 4 = 112.
  EXPECT_EQ(e[0].x, 4);
  EXPECT_EQ(e[0].y, 4);
  EXPECT_EQ(e[0].rct.width, 192);
  EXPECT_EQ(e[0].rct.height, 112);
  EXPECT_EQ(e[0].rct.colour, 0xD0000000u);
  struct place {
    int32_t element, x, y;
    const void *shape;
  };
  // The four corner shapes follow each other from btnSC in the order top left, top right, bottom
  // left, bottom right.
  for (place p : {place{1, 0, 0, buttonshape(btnSC)}, place{2, 200 - cw, 0, buttonshape(btnSC + 1)},
                  place{3, 0, 120 - ch, buttonshape(btnSC + 2)}, place{4, 200 - cw, 120 - ch, buttonshape(btnSC + 3)}}) {
    EXPECT_EQ(e[p.element].x, p.x) << p.element;
    EXPECT_EQ(e[p.element].y, p.y) << p.element;
    EXPECT_EQ(e[p.element].shp.source, p.shape) << p.element;
  }
  struct edge {
    int32_t element, x, y, width, height, bpp;
  };
  // The edges are 4 pixels thick and fill the gaps between the corners. The bottom one starts at
  // 120 - 4 = 116 and the right one at 200 - 4 = 196. Top and left are 32 bits deep, bottom and
  // right 16.
  for (edge d : {edge{5, cw, 0, 200 - 2 * cw, 4, 32}, edge{6, cw, 116, 200 - 2 * cw, 4, 16},
                 edge{7, 0, ch, 4, 120 - 2 * ch, 32}, edge{8, 196, ch, 4, 120 - 2 * ch, 16}}) {
    SCOPED_TRACE(d.element);
    const GUIelement &x = e[d.element];
    EXPECT_EQ(x.x, d.x);
    EXPECT_EQ(x.y, d.y);
    ASSERT_NE(source(x), nullptr);
    EXPECT_EQ(source(x)->width, d.width);
    EXPECT_EQ(source(x)->height, d.height);
    EXPECT_EQ(source(x)->bpp, d.bpp);
    EXPECT_TRUE(owns(x));
    EXPECT_EQ(layers(x), uint32_t(guialllayers));
    EXPECT_EQ(x.flags & guihittest, 0u);
  }
  // The control itself is on the stack, so only its element array is handed back, with the same
  // count of nine that was checked above.
  freeelements(c.elements, 9);
}

TEST(Panels, BoxShadesItsEdgesDarkestAtTheEnds) {
  widgetgallery g;
  FEcontrol c{};
  makebox(&c, 10, 10, 100, 40, nullptr);
  const GUIelement *e = c.elements;
  EXPECT_EQ(e[0].rct.width, 100);
  EXPECT_EQ(e[0].rct.height, 40);
  EXPECT_EQ(e[0].rct.colour, 0xD0000000u);
  // The box has five elements: the background, the bottom edge, the left edge, the right edge, and
  // last the top edge or title tab. The bottom strip is 2 high and so sits at 40 - 2 = 38.
  const window *bottom = source(e[1]);
  const window *side = source(e[2]);
  ASSERT_NE(bottom, nullptr);
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(e[1].y, 38);
  EXPECT_EQ(bottom->width, 100);
  EXPECT_EQ(bottom->height, 2);
  EXPECT_EQ(side->width, 2);
  EXPECT_EQ(side->height, 40);
  // Columns: 63 i / 50 rising, then 63 (100 - i) / 50 falling.
  struct sample {
    int32_t at, entry;
  };
  // Integer division rounds down: column 25 gives 63 * 25 / 50 = 31, column 49 gives 61, and
  // column 99 gives 63 * 1 / 50 = 1.
  for (sample s : {sample{0, 0}, sample{25, 31}, sample{49, 61}, sample{50, 63}, sample{75, 31}, sample{99, 1}})
    EXPECT_EQ(pixel16(bottom, s.at, 1), warmramp[s.entry] & 0xFFFF) << s.at;
  // The rows follow the same rule with half the height, 20, as divisor: row 10 gives 63 * 10 / 20
  // = 31 and row 39 gives 63 * 1 / 20 = 3.
  for (sample s : {sample{0, 0}, sample{10, 31}, sample{20, 63}, sample{39, 3}})
    EXPECT_EQ(pixel16(side, 1, s.at), warmramp[s.entry] & 0xFFFF) << s.at;
  // The right edge and the missing title show windows the other elements own.
  EXPECT_EQ(source(e[3]), side);
  EXPECT_EQ(e[3].x, 98);
  EXPECT_FALSE(owns(e[3]));
  EXPECT_EQ(source(e[4]), bottom);
  EXPECT_EQ(e[4].x, 0);
  EXPECT_EQ(e[4].y, 0);
  EXPECT_FALSE(owns(e[4]));
  // Each shared window has one owner, the element it was made for, so that freeing all five
  // elements releases it once and not twice.
  EXPECT_TRUE(owns(e[1]));
  EXPECT_TRUE(owns(e[2]));
  freeelements(c.elements, 5);
}

TEST(Panels, TitleTabSpansTheBoxAndTwentyPixelsMore) {
  widgetgallery g;
  FEcontrol c{};
  makebox(&c, 10, 10, 100, 40, "Title");
  const GUIelement &tab = c.elements[4];
  // The tab starts 10 pixels left of the box and is 100 + 20 = 120 wide, so it stands out by 10 on
  // both sides. The negative y lifts it above the top edge.
  EXPECT_EQ(tab.x, -10);
  EXPECT_EQ(tab.y, -20);
  ASSERT_NE(source(tab), nullptr);
  EXPECT_EQ(source(tab)->width, 120);
  EXPECT_EQ(source(tab)->height, shapeheight(buttonshape(btnPU)));
  EXPECT_EQ(source(tab)->bpp, 32);
  EXPECT_TRUE(owns(tab));
  freeelements(c.elements, 5);
}

TEST(Panels, BoxGroupHangsItsChildren) {
  widgetgallery g;
  FEcontrol c{};
  FEcontrol *children = makeboxgroup(&c, 0, 0, 50, 50, static_cast<const char *>(nullptr), 3);
  ASSERT_NE(children, nullptr);
  EXPECT_EQ(c.children, children);
  EXPECT_EQ(controlchildcount(&c), 3);
  freecontrols(&c, 1);
  FEcontrol alone{};
  // With no children asked for, the result is null and not an empty array, so a caller must not
  // index it without knowing its count.
  EXPECT_EQ(makeboxgroup(&alone, 0, 0, 50, 50, static_cast<const char *>(nullptr), 0), nullptr);
  EXPECT_EQ(controlchildcount(&alone), 0);
  freecontrols(&alone, 1);
}

TEST(Dialogs, SizeAndLinesFollowTheMessage) {
  dialogs d;
  const int32_t lh = dialogs::lineheight();
  const std::string wide(40, 'W');
  const int32_t widewidth = widgetgallery::textwidth(wide);
  struct row {
    std::string message;
    std::vector<std::string> lines;
    int32_t widest;
  };
  // Both '^' and a line feed break a line, and two breaks in a row keep an empty line between
  // them. A message narrower than 100 pixels is still given a text width of 100.
  const row rows[] = {
      {"x", {"x"}, 100},
      {"One^Two", {"One", "Two"}, 100},
      {"One\nTwo", {"One", "Two"}, 100},
      {"One^^Two", {"One", "", "Two"}, 100},
      {"One\n^Two", {"One", "", "Two"}, 100},
      {wide + "^x", {wide, "x"}, std::max(100, widewidth)},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.message);
    FEcontrol c{};
    int16_t box[4] = {};
    makedialog(&c, 40, 20, 2, 30, static_cast<const char *>(nullptr), 0, r.message.c_str(), box);
    const int32_t n = int32_t(r.lines.size());
    // The arguments 40 and 20 are margins counted on both sides, 2 is the gap added to each line,
    // and 30 is extra height. For "x" the width is 100 + 80 = 180, so the box, centred on 320,
    // runs from 230 to 410.
    const int32_t w = r.widest + 80, h = 30 + n * (2 + lh) + 40;
    EXPECT_EQ(box[0], 320 - w / 2);
    EXPECT_EQ(box[1], 240 - h / 2);
    EXPECT_EQ(box[2] - box[0], w);
    EXPECT_EQ(box[3] - box[1], h);
    EXPECT_EQ(c.x, box[0]);
    EXPECT_EQ(c.y, box[1]);
    // The message lines hang below the background element, so their positions are relative to the
    // box. For "x" the text is placed at 40 + 100 / 2 = 90.
    const GUIelement &back = c.elements[0];
    ASSERT_EQ(elementchildcount(&back), n);
    for (int32_t i = 0; i < n; i++) {
      const GUIelement &t = back.children[i];
      EXPECT_EQ(t.txt.text, r.lines[size_t(i)]);
      EXPECT_EQ(t.x, 40 + r.widest / 2);
      EXPECT_EQ(t.y, 20 + (2 + lh) * i);
      EXPECT_EQ(t.txt.font, 2);
      EXPECT_EQ(t.txt.colour, 0xFFFFFF50u);
      EXPECT_EQ(int32_t((t.flags & guialignmask) >> guialignshift), 17);
      // All lines of a message share one buffer, and only the first line owns it. The block count
      // after the free shows that it was released.
      EXPECT_EQ((t.flags & guiownsbuffer) != 0, i == 0);
    }
    freeelements(c.elements, 5);
    EXPECT_EQ(countblocks("BUTTONS_Dialog"), 0);
  }
  // The one-character message of the ready-made dialogs: 180 wide.
  FEcontrol c{};
  int16_t box[4] = {};
  makedialog(&c, 40, 20, 2, 30, static_cast<const char *>(nullptr), 0, "x", box);
  EXPECT_EQ(box[2] - box[0], 180);
  EXPECT_EQ(box[3] - box[1], 20 + 30 + (2 + lh) + 20);
  freeelements(c.elements, 5);
}

TEST(Dialogs, ConfirmReportsTheChosenButtonAfterTheClose) {
  struct row {
    int32_t child, choice;
  };
  for (row r : {row{0, dialogcancelled}, row{1, dialogconfirmed}}) {
    dialogs d;
    SCOPED_TRACE(r.choice);
    confirmdialog("Sure?", 77, heard);
    ASSERT_EQ(menulayer(), 1);
    EXPECT_EQ(fesoundcalls.back().play, 1);
    EXPECT_EQ(fesoundcalls.back().sound, 2);
    FEcontrol *box = menutopcontrols();
    const int32_t w = box->elements[0].rct.width, h = box->elements[0].rct.height;
    ASSERT_EQ(controlchildcount(box), 2);
    EXPECT_EQ(box->children[0].x, 20);
    EXPECT_EQ(box->children[0].y, h - 39);
    // The low flag bits of each button hold the choice that will be reported, so the completion
    // function hears this value and not the child's index.
    EXPECT_EQ(box->children[0].flags & fecontrolbyte, uint32_t(dialogcancelled));
    EXPECT_EQ(box->children[0].elements[0].shp.source, buttonshape(btnXB));
    EXPECT_EQ(box->children[1].x, w - 49);
    EXPECT_EQ(box->children[1].y, h - 35);
    EXPECT_EQ(box->children[1].flags & fecontrolbyte, uint32_t(dialogconfirmed));
    EXPECT_EQ(box->children[1].elements[0].shp.source, buttonshape(btnCK));
    // The pointer is held inside the dialog widened by a pixel.
    const pointerclip &clip = pointerclips[size_t(pointercliptop)];
    EXPECT_EQ(clip.x0, box->x - 1);
    EXPECT_EQ(clip.y0, box->y - 1);
    EXPECT_EQ(clip.x1, box->x + w);
    EXPECT_EQ(clip.y1, box->y + h);
    // Taken while the dialog is open, so the close must bring the stack to exactly one entry less.
    const int32_t depth = pointercliptop;
    d.choose(r.child);
    EXPECT_EQ(menulayer(), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].owner, 77);
    EXPECT_EQ(reports[0].choice, r.choice);
    EXPECT_EQ(pointercliptop, depth - 1);
    EXPECT_EQ(countblocks("BUTTONS_Dialog"), 0);
  }
}

TEST(Dialogs, NoticeHasOneCentredConfirmButton) {
  dialogs d;
  noticedialog("Done", 5, heard);
  ASSERT_EQ(menulayer(), 1);
  EXPECT_EQ(fesoundcalls.back().sound, 1);
  FEcontrol *box = menutopcontrols();
  const int32_t w = box->elements[0].rct.width, h = box->elements[0].rct.height;
  ASSERT_EQ(controlchildcount(box), 1);
  // Half the width is rounded up before 16 is taken off: a width of 180 gives 74 and 181 gives 75.
  EXPECT_EQ(box->children[0].x, (w + 1) / 2 - 16);
  EXPECT_EQ(box->children[0].y, h - 35);
  d.choose(0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].choice, dialogconfirmed);
}

TEST(Dialogs, ChoiceOffersThreeTexts) {
  struct row {
    int32_t child, choice;
  };
  // The reported values are codes of the three buttons and do not follow from their positions.
  for (row r : {row{0, 55}, row{1, 56}, row{2, 18}}) {
    dialogs d;
    choicedialog(9, heard);
    ASSERT_EQ(menulayer(), 1);
    EXPECT_EQ(fesoundcalls.back().sound, 2);
    FEcontrol *box = menutopcontrols();
    // A box of 240 by 130 centred on 320, 240 starts at 320 - 120 = 200 and 240 - 65 = 175.
    EXPECT_EQ(box->x, 200);
    EXPECT_EQ(box->y, 175);
    EXPECT_EQ(box->elements[0].rct.width, 240);
    EXPECT_EQ(box->elements[0].rct.height, 130);
    ASSERT_EQ(controlchildcount(box), 3);
    for (int32_t i = 0; i < 3; i++) {
      const FEcontrol &b = box->children[i];
      EXPECT_EQ(b.x, 30);
      EXPECT_EQ(b.y, 10 + 30 * i);
      EXPECT_EQ(b.elements[2].txt.text, gettext(0, choicetexts[i]));
    }
    EXPECT_STREQ(box->children[0].elements[2].txt.text, "Choice one");
    d.choose(r.child);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].owner, 9);
    EXPECT_EQ(reports[0].choice, r.choice);
  }
}

TEST(Dialogs, ARefusedLayerFreesTheDialogAndTheConfinement) {
  dialogs d;
  for (int32_t i = 0; i < menumaxdialogs; i++) messagedialog("Busy");
  ASSERT_EQ(menulayer(), menumaxdialogs);
  const int32_t depth = pointercliptop;
  // The open dialogs still hold blocks, so the counts are compared with these earlier values and
  // not with zero.
  const int32_t texts = countblocks("BUTTONS_Dialog"), widgets = countblocks("widgets");
  const size_t sounds = fesoundcalls.size();
  confirmdialog("One more", 1, heard);
  EXPECT_EQ(menulayer(), menumaxdialogs);
  EXPECT_EQ(pointercliptop, depth);
  EXPECT_EQ(countblocks("BUTTONS_Dialog"), texts);
  EXPECT_EQ(countblocks("widgets"), widgets);
  EXPECT_EQ(fesoundcalls.size(), sounds);
  while (menulayer() > 0) {
    menuword args[4] = {0, 0, 0, 0};
    menucloselayer(args);
  }
  // The refused dialog does not call its completion function, not even with a cancel, so a caller
  // cannot wait for a report in that case.
  EXPECT_TRUE(reports.empty());
}

TEST(Dialogs, GaugeDialogHoldsAGaugeAndNoButton) {
  dialogs d;
  gaugedialog("Loading", 3);
  ASSERT_EQ(menulayer(), 1);
  EXPECT_EQ(fesoundcalls.back().sound, 2);
  FEcontrol *box = menutopcontrols();
  ASSERT_EQ(controlchildcount(box), 1);
  const FEcontrol &gauge = box->children[0];
  EXPECT_EQ(gauge.tag, fetagpwr);
  setdialoggauge(40);
  menuword args[4] = {0, 0, 0, 0};
  // The gauge's box has no button to click, so the layer has to be closed by a call.
  menucloselayer(args);
  EXPECT_EQ(menulayer(), 0);
  EXPECT_EQ(countblocks("BUTTONS_Dialog"), 0);
}

TEST(Dialogs, PannedSoundsAreNotedAndSilentWhileTheEffectsAreOff) {
  dialogs d;
  // The call returns -1 because nothing is played, yet its slot, sound and pan are still recorded.
  EXPECT_EQ(GSNDplaypan(0, 3, -40), -1);
  ASSERT_EQ(gsndpancalls.size(), 1u);
  EXPECT_EQ(gsndpancalls[0].slot, 0);
  EXPECT_EQ(gsndpancalls[0].sound, 3);
  EXPECT_EQ(gsndpancalls[0].pan, -40);
}
