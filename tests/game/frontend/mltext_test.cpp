// Multi-line texts: splitting at line and column separators, the measured
// widths, text-block and column-block controls owning their copy, appended
// texts.
#include "frontend/mltext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "ffnwriter.h"
#include "frontend/controls.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontfixture.h"
#include "widgetgallery.h"

namespace {

// Fonts 0 and 2 (glyph cells 9 x 12, 10 pixels apart) on a 640 x 480 screen.
struct textsfixture {
  // A member, so the screen exists before the constructor body sets up the fonts.
  frontfixture front{640, 480, 16};
  textsfixture() {
    std::vector<uint16_t> codes;
    // The glyphs run from the space to Z, which is why the texts in these tests are in capitals.
    for (uint16_t c = 32; c < 91; c++) codes.push_back(c);
    fontinit();
    for (int32_t id : {0, 2}) fontadd(memoryblock(buildffn(ffncells(codes, 1, 9, 12)), "font"), id);
  }
};

int32_t widthof(int32_t font, const char *text) {
  int32_t w = 0, h = 0;
  fonttextsizeid(font, &w, &h, text);
  return w;
}

void freecontrol(FEcontrol *c) {
  // The element count is read while the array still exists. Clearing the pointer afterwards keeps
  // the control from naming freed elements.
  freeelements(c->elements, controlelementcount(c));
  c->elements = nullptr;
}

}  // namespace

TEST(MultiLineTexts, WrapSplitsAtEveryCaretAndNewline) {
  textsfixture f;
  struct row {
    const char *text;
    std::vector<std::string> lines;
  };
  const row rows[] = {
      {"ONE^TWO", {"ONE", "TWO"}},
      {"ONE\nTWO", {"ONE", "TWO"}},
      {"ONE^", {"ONE", ""}},           // a trailing ^ gives an empty last line
      {"A^^B", {"A", "", "B"}},        // two in a row give an empty line
      {"A^\nB", {"A", "", "B"}},       // each separator counts on its own
      {"", {""}},
      {"PLAIN", {"PLAIN"}},
      {"A|B", {"A|B"}},                // columns are not lines
  };
  for (const row &r : rows) {
    // The splitter cuts in place, writing over the separators, so each row works on a copy of its
    // text.
    std::string copy = r.text;
    char *lines[textlinesmax] = {};
    int32_t widest = -1, tallest = -1;
    const int32_t n = wraptext(copy.data(), lines, textlinesmax, &widest, &tallest);
    // The number of lines is the number of separators plus one, which is why the empty text still
    // gives one line.
    ASSERT_EQ(n, int32_t(r.lines.size())) << r.text;
    for (int32_t i = 0; i < n; i++) EXPECT_EQ(lines[i], r.lines[size_t(i)]) << r.text << " line " << i;
    // The lines point into the split text itself.
    EXPECT_EQ(lines[0], copy.data()) << r.text;
  }
}

TEST(MultiLineTexts, WrapMeasuresInFontTwoWithAHundredAtLeast) {
  textsfixture f;
  // Four letters of 10 pixels measure 40, below the floor, so the width reported is 100.
  ASSERT_EQ(widthof(2, "ABCD"), 40);
  std::string narrow = "ABCD";
  char *lines[textlinesmax];
  int32_t widest = 0, tallest = 0;
  EXPECT_EQ(wraptext(narrow.data(), lines, textlinesmax, &widest, &tallest), 1);
  EXPECT_EQ(widest, 100);
  int32_t w = 0, lineheight = 0;
  fonttextsizeid(2, &w, &lineheight, "ABCD");
  EXPECT_GT(lineheight, 0);
  EXPECT_EQ(tallest, lineheight);

  const std::string longline = "ABCDEFGHIJKLMNOP";
  // The widest line stands between two short ones, so the result has to be the maximum and not the
  // first or last line. Its 16 letters measure 160, which is above the floor.
  std::string wide = "AB^" + longline + "^CD";
  EXPECT_EQ(wraptext(wide.data(), lines, textlinesmax, &widest, &tallest), 3);
  EXPECT_EQ(widest, widthof(2, longline.c_str()));
  EXPECT_GT(widest, 100);

  // Without font 2 nothing measures: the floor and 0 stay.
  fontremoveid(2);
  // The line that measured 160 before now gives the floor and a height of 0, though it is still
  // split and counted.
  std::string again = longline;
  EXPECT_EQ(wraptext(again.data(), lines, textlinesmax, &widest, &tallest), 1);
  EXPECT_EQ(widest, 100);
  EXPECT_EQ(tallest, 0);
}

TEST(MultiLineTexts, SplittersStoreNoMoreThanTheyAreGiven) {
  textsfixture f;
  std::string many;
  // A hundred separators make 101 lines, more than any limit used below.
  for (int32_t i = 0; i < 100; i++) many += "X^";
  // One slot more than the splitter may fill. It holds a known pointer that has to be unchanged
  // after the call with a limit of 1000.
  char *lines[textlinesmax + 1] = {};
  lines[textlinesmax] = reinterpret_cast<char *>(&many);  // a guard past the array's use
  // The caller's own limit, and the cap of 63 for a larger one.
  std::string copy = many;
  EXPECT_EQ(wraptext(copy.data(), lines, 5, nullptr, nullptr), 5);
  copy = many;
  EXPECT_EQ(wraptext(copy.data(), lines, 1000, nullptr, nullptr), textlinesmax);
  EXPECT_EQ(lines[textlinesmax], reinterpret_cast<char *>(&many));
  // The last line stored ends at its own separator and does not run on into the text that found no
  // slot.
  EXPECT_STREQ(lines[textlinesmax - 1], "X");
  copy = many;
  // A limit of 0 and a null text both give 0 lines; the two measuring results may be null, as in
  // all the calls here.
  EXPECT_EQ(wraptext(copy.data(), lines, 0, nullptr, nullptr), 0);
  EXPECT_EQ(wraptext(nullptr, lines, 5, nullptr, nullptr), 0);

  std::string columns = "A|B\nC||D";
  char *pieces[4];
  // A bar and a newline both end a column, so this text has five pieces: A, B, C, an empty one and
  // D. Only four fit and D is dropped.
  EXPECT_EQ(splitcolumns(columns.data(), pieces, 4), 4);
  EXPECT_STREQ(pieces[0], "A");
  EXPECT_STREQ(pieces[1], "B");
  EXPECT_STREQ(pieces[2], "C");
  EXPECT_STREQ(pieces[3], "");
  columns = "A^B|C";
  // A caret separates lines, not columns, and stays in the piece.
  EXPECT_EQ(splitcolumns(columns.data(), pieces, 4), 2);
  EXPECT_STREQ(pieces[0], "A^B");
}

TEST(MultiLineTexts, TextBlockPlacesOneTextALineOverItsOwnCopy) {
  textsfixture f;
  char source[] = "FIRST^SECOND^";
  FEcontrol c{};
  // Two separators, the second at the very end, make three elements, the last with an empty text.
  // The 17 is the distance from one line to the next; 30, 40 places the control, while the
  // elements count from its corner.
  maketextblock(&c, source, 0xFF112233u, 2, fontcentrex, 17, 30, 40);
  EXPECT_STREQ(source, "FIRST^SECOND^");  // the caller's text is untouched
  EXPECT_EQ(c.tag, fetagsys);
  EXPECT_EQ(c.x, 30);
  EXPECT_EQ(c.y, 40);
  EXPECT_EQ(c.user, nullptr);
  ASSERT_EQ(controlelementcount(&c), 3);
  const char *expected[] = {"FIRST", "SECOND", ""};
  for (int32_t i = 0; i < 3; i++) {
    const GUIelement &e = c.elements[i];
    EXPECT_STREQ(e.txt.text, expected[i]);
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, 17 * i);
    EXPECT_EQ(e.flags & guilayermask, guialllayers);
    EXPECT_EQ(e.flags & guihittest, 0u);
    // The shadow is added to whatever alignment the caller passes.
    EXPECT_EQ((e.flags & guialignmask) >> guialignshift, uint32_t(fontcentrex | fontshadow));
    EXPECT_EQ(e.txt.font, 2);
    EXPECT_EQ(e.txt.colour, 0xFF112233u);
    // The lines share one copied buffer. Only the first element owns it, so freeing the three
    // elements gives it back once and not three times.
    EXPECT_EQ((e.flags & guiownsbuffer) != 0, i == 0) << i;
  }
  EXPECT_EQ(countblocks("BUTTONS"), 1);
  freecontrol(&c);
  EXPECT_EQ(countblocks("BUTTONS"), 0);
}

TEST(MultiLineTexts, ColumnBlockAnchorsEachColumnByAlignment) {
  textsfixture f;
  const int32_t widths[] = {100, 60, 40};
  struct row {
    int32_t alignment;
    int32_t x[3];
  };
  // Columns start at 0, 100 and 160, the running sum of the widths. Alignment 1 adds half the
  // column, so the second is at 100 + 30 = 130; alignment 2 adds all of it and anchors the text at
  // the right edge, 100 + 60 = 160.
  const row rows[] = {
      {0, {0, 100, 160}},
      {1, {50, 130, 180}},  // the middle of each column
      {2, {100, 160, 200}},
  };
  for (const row &r : rows) {
    FEcontrol c{};
    makecolumnblock(&c, "NAME|GP|PTS", 0xFFFFFFFFu, 0, r.alignment, 3, widths, 5, 6);
    ASSERT_EQ(controlelementcount(&c), 3);
    EXPECT_EQ(c.x, 5);
    EXPECT_EQ(c.y, 6);
    for (int32_t i = 0; i < 3; i++) {
      EXPECT_EQ(c.elements[i].x, r.x[i]) << r.alignment << " column " << i;
      EXPECT_EQ(c.elements[i].y, 0);
      EXPECT_EQ((c.elements[i].flags & guialignmask) >> guialignshift, uint32_t(r.alignment | fontshadow));
    }
    EXPECT_STREQ(c.elements[1].txt.text, "GP");
    // Freed in every round, because the count of blocks after the loop has to be 0.
    freecontrol(&c);
  }
  EXPECT_EQ(countblocks("BUTTONS"), 0);
}

TEST(MultiLineTexts, ColumnBlockShowsNoMoreColumnsThanItHasWidths) {
  textsfixture f;
  const int32_t widths[] = {10, 20};
  FEcontrol c{};
  // The text has four columns and the widths two. The count of widths is the limit, so nothing is
  // read past the end of that array, and C and D are not shown.
  makecolumnblock(&c, "A|B|C|D", 0xFFFFFFFFu, 0, 0, 2, widths, 0, 0);
  ASSERT_EQ(controlelementcount(&c), 2);
  EXPECT_STREQ(c.elements[1].txt.text, "B");
  freecontrol(&c);

  FEcontrol none{};
  // Without columns no element array is made, so there is nothing to free here.
  makecolumnblock(&none, "A|B", 0xFFFFFFFFu, 0, 0, 0, widths, 0, 0);
  EXPECT_EQ(controlelementcount(&none), 0);
  EXPECT_EQ(none.elements, nullptr);
  EXPECT_EQ(countblocks("BUTTONS"), 0);
}

TEST(MultiLineTexts, AppendedTextsKeepTheElementsBefore) {
  textsfixture f;
  FEcontrol c{};
  initcontrol(&c, 0, 0, 1, nullptr);
  initrect(&c.elements[0], guialllayers, 1, 0, 0, 0, 50, 20, 0xFF00FF00u, 0);
  // Appending makes the array larger, so the elements already in it have to be carried over, and
  // the first must keep the flag that marks the owner of the array.
  appendtext(&c, "LABEL", 7, 8);
  ASSERT_EQ(controlelementcount(&c), 2);
  EXPECT_EQ(c.elements[0].rct.width, 50);  // the rectangle survived the resize
  EXPECT_NE(c.elements[0].flags & guiowner, 0u);
  // A reference into the array, good only until the next append, which may move it. The label is
  // therefore read through the control again further down.
  const GUIelement &t = c.elements[1];
  EXPECT_STREQ(t.txt.text, "LABEL");
  EXPECT_EQ(t.x, 7);
  EXPECT_EQ(t.y, 8);
  EXPECT_EQ(t.flags & guilayermask, guialllayers);
  EXPECT_EQ(t.txt.font, 0);
  EXPECT_EQ(t.txt.colour, 0xFFFFFFFFu);

  appendstatetexts(&c, "STATE", 9, 10);
  ASSERT_EQ(controlelementcount(&c), 5);
  // One text is added for each of three states, each on a layer bit of its own and in its own
  // colour. They share one position, so only the first takes part in the hit test.
  const uint32_t layers[] = {1, 2, 4}, colours[] = {0xFFFFFFFFu, 0xFFFFFF50u, 0xFFAA0000u};
  for (int32_t i = 0; i < 3; i++) {
    const GUIelement &e = c.elements[2 + i];
    EXPECT_EQ(e.flags & guilayermask, layers[i]);
    EXPECT_EQ(e.txt.colour, colours[i]);
    EXPECT_EQ((e.flags & guihittest) != 0, i == 0);
    EXPECT_EQ(e.x, 9);
    EXPECT_EQ(e.y, 10);
    EXPECT_EQ(e.txt.font, 0);
  }
  EXPECT_STREQ(c.elements[1].txt.text, "LABEL");
  freecontrol(&c);

  // A control without elements gets an array of its own.
  FEcontrol bare{};
  // Made with no elements at all, so the append has no array to enlarge. The new one has to be
  // marked as owned, or it would not be freed with the control.
  initcontrol(&bare, 0, 0, 0, nullptr);
  appendtext(&bare, "ONLY", 0, 0);
  ASSERT_EQ(controlelementcount(&bare), 1);
  EXPECT_NE(bare.elements[0].flags & guiowner, 0u);
  freecontrol(&bare);
}

namespace {

// The union of the tiles waiting in a state: x0, y0, x1, y1.
std::array<int32_t, 4> pendingbox(int32_t state) {
  // The box starts inside out, so the first rectangle replaces all four values; with no tile
  // waiting it comes back like this. Draining for redraw leaves the tiles waiting for the copy, so
  // callers clear the grid before the next case.
  std::array<int32_t, 4> box{10000, 10000, -1, -1};
  int32_t x = 0, y = 0, w = 0, h = 0;
  while (nextdirtyrect(&x, &y, &w, &h, state) != 0) {
    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + w), std::max(box[3], y + h)};
  }
  return box;
}

}  // namespace

TEST(MessageNow, DrawsACentredPanelAndLeavesItForTheNextFrame) {
  widgetgallery g;
  // Tiles marked while the gallery was built would widen the box measured below.
  tilesclear();
  int32_t w = 0, lineheight = 0;
  fonttextsizeid(1, &w, &lineheight, "A");
  struct row {
    std::string text;
    int32_t lines;
  };
  // A newline straight after a caret is folded into it here, unlike in wraptext, where the two
  // give an empty line between them.
  const row rows[] = {
      {"A", 1},
      {"ONE^\nTWO", 2},  // ^ and a newline after it are one break
      {"ONE^^TWO", 3},
  };
  for (const row &r : rows) {
    showmessagenow(r.text.c_str());
    // These texts are short, so the width is the floor of 100 plus 24 for the border. A line takes
    // its height plus 2, and the panel 20 more: with a line height of 12, two lines would make 2 *
    // 14 + 20 = 48.
    const int32_t width = 100 + 24, height = r.lines * (lineheight + 2) + 20;
    const std::array<int32_t, 4> box = pendingbox(1);
    // Marked for redraw over the whole panel (the grid's tiles may reach further).
    EXPECT_LE(box[0], 320 - width / 2) << r.text;
    EXPECT_LE(box[1], 240 - height / 2) << r.text;
    EXPECT_GE(box[2], 320 - width / 2 + width) << r.text;
    EXPECT_GE(box[3], 240 - height / 2 + height) << r.text;
    // Tiles are 16 pixels high, so rounding adds at most 15 at the top and 15 at the bottom, less
    // than 32 together.
    EXPECT_LT(box[3] - box[1], height + 32) << r.text;
    tilesclear();
  }
  EXPECT_EQ(countblocks("BUTTONS"), 1);  // the shape table alone: the panel's elements went
}

TEST(MessageNow, LongTextsAreCutAtTheBufferAndTheLineLimit) {
  widgetgallery g;
  tilesclear();
  int32_t w = 0, lineheight = 0;
  fonttextsizeid(1, &w, &lineheight, "A");
  const std::string longtext(300, 'W');
  std::string manylines;
  for (int32_t i = 0; i < 20; i++) manylines += "L^";
  showmessagenow(longtext.c_str());
  std::array<int32_t, 4> box = pendingbox(1);
  // At most 259 of the 300 letters are kept. The 24 is the panel's border and the 64 allows for
  // one tile column of rounding at each side.
  EXPECT_LE(box[2] - box[0], 259 * widgetgallery::textwidth("W") + 24 + 64);
  tilesclear();
  showmessagenow(manylines.c_str());
  box = pendingbox(1);
  // Twenty carets make 21 lines, so without the limit the panel would be half as high again.
  EXPECT_LT(box[3] - box[1], 14 * (lineheight + 2) + 20 + 32);  // 14 lines at most
  tilesclear();
  // A null text only has to be survived; nothing is measured afterwards.
  showmessagenow(nullptr);
  tilesclear();
}
