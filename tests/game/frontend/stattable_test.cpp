// The statistics table: its panel and sub-items, the sliders, sorting and
// scrolling by clicks on headers and rows, the row-header split, cut texts
// and the text sizes.
#include "frontend/stattable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/sliders.h"
#include "frontfixture.h"
#include "mem.h"
#include "menuscript.h"
#include "widgetgallery.h"

namespace {

// The owner's data: one name and a few numbers per data row.
struct player {
  std::string name;
  int32_t goals, assists, points, games;
};
// The callbacks below receive just a user value and a row number, so they reach the data through
// this global. The row is an index into the roster, not a place on the screen.
std::vector<player> roster;

void nameof(intptr_t, int32_t row, char *text, int32_t size) {
  snprintf(text, size_t(size), "%s", roster[size_t(row)].name.c_str());
}
// The user value picks the number: 0 goals, 1 assists, 2 points, 3 games.
int32_t number(intptr_t which, int32_t row) {
  const player &p = roster[size_t(row)];
  return which == 0 ? p.goals : which == 1 ? p.assists : which == 2 ? p.points : p.games;
}
void numberof(intptr_t which, int32_t row, char *text, int32_t size) {
  snprintf(text, size_t(size), "%d", number(which, row));
}
// Most first.
int32_t bynumber(intptr_t which, int32_t a, int32_t b) { return number(which, b) - number(which, a); }
// Names compare as text, which would put "P10" before "P2". The tests that sort by name use at
// most ten rows, so P0 to P9 keep their numeric order.
int32_t byname(intptr_t, int32_t a, int32_t b) { return roster[size_t(a)].name.compare(roster[size_t(b)].name); }

// Element 0 of a cell is its highlight rectangle, so the texts start at element 1. Row headers
// with two texts keep the second in element 2.
const char *text(const FEcontrol *cell, int32_t element = 1) { return cell->elements[element].txt.text; }

// A table of the roster with every column set; the order starts as 0, 1, 2 ...
struct tablefixture {
  widgetgallery g;
  FEcontrol table{};
  // The table sorts this array in place through the pointer given to makestattable; an entry maps
  // a position in the table to a roster row. The vector must not grow or move while the table
  // lives.
  std::vector<int16_t> order;
  explicit tablefixture(int32_t rows, int32_t visiblerows = 4, int32_t columns = 4, int32_t visiblecolumns = 2,
                        int32_t headertexts = 1, int32_t headersize = 0, int32_t cellsize = 0) {
    // The gallery's button set put the default text sizes back.
    if (headersize != 0 || cellsize != 0) setstattextsizes(headersize, cellsize);
    // The numbers are chosen for sorting: goals shuffle the rows, assists repeat 0, 1, 2, points
    // fall with the row number and so are already in order, and games are equal throughout.
    roster.clear();
    for (int32_t i = 0; i < rows; i++)
      roster.push_back({"P" + std::to_string(i), (i * 7) % 10, i % 3, 100 - i, 5});
    for (int32_t i = 0; i < rows; i++) order.push_back(int16_t(i));
    menuscript::calls.clear();
    // The sizes recur in the tests' sums: the panel stands at (30, 40), row headers are 60 wide,
    // columns 30 wide and rows 12 high.
    makestattable(&table, 30, 40, rows, columns, visiblerows, visiblecolumns, 60, 30, 12, headertexts, order.data(),
                  menuscript::record);
    setstatrowheader(&table, "Name", 0, nameof, byname);
    static const char *const headers[] = {"G", "A", "P", "GP", "X", "Y"};
    // Column n gets the user value n - 1, which number() turns into a field. Columns 5 and 6 fall
    // through to the games.
    for (int32_t n = 1; n <= columns; n++) setstatcolumn(&table, n, headers[(n - 1) % 6], n - 1, 0, numberof, bynumber);
    statrefresh(&table);
  }
  // The table is freed in the destructor's body, while the gallery and the order array still
  // exist, since members are destroyed afterwards. The text sizes are global and go back to 32 and
  // 12 for the next table.
  ~tablefixture() {
    freecontrols(&table, 1);
    menuscript::calls.clear();
    setstattextsizes(32, 12);
  }
  stattabledata data() const { return stattableof(&table); }
  // j is the column and i the row on the screen, with 0 for the headers in both. The event goes
  // straight to the cell and bypasses the pointer.
  void click(int32_t j, int32_t i) { sendcontrol(statcell(&table, j, i), feactivate); }
  // The answer is a position in the sorted order, not a roster row; order[chosenrow()] gives the
  // roster row.
  int32_t chosenrow() const {
    int32_t column = 0, row = 0;
    statselection(&table, &column, &row);
    return row;
  }
  int32_t chosencolumn() const {
    int32_t column = 0, row = 0;
    statselection(&table, &column, &row);
    return column;
  }
  // The layer mask of the column and row highlight bars.
  uint32_t columnbar() const { return statsubitems(&table)[0].elements[0].flags & guilayermask; }
  // A mask of 0 means the bar is not drawn, and guialllayers that it is.
  uint32_t rowbar() const { return statsubitems(&table)[1].elements[0].flags & guilayermask; }
};

}  // namespace

TEST(StatTable, PanelSizeAndSlidersFollowTheDataAgainstTheView) {
  struct row {
    int32_t rows, visiblerows, columns, visiblecolumns;
    bool vertical, horizontal;
  };
  // f = 60, g = 30, h = 12.
  for (const row r : {row{5, 8, 2, 3, false, false}, row{10, 4, 2, 3, true, false}, row{5, 8, 6, 2, false, true},
                      row{10, 4, 6, 2, true, true}}) {
    SCOPED_TRACE(testing::Message() << r.rows << " rows, " << r.columns << " columns");
    tablefixture t(r.rows, r.visiblerows, r.columns, r.visiblecolumns);
    const FEcontrol &c = t.table;
    EXPECT_EQ(c.tag, fetagstt);
    EXPECT_NE(c.flags & fenavcontainer, 0u);
    EXPECT_EQ(c.user, &menuscript::record);
    EXPECT_EQ(c.behaviour, nullptr);
    // The frame takes 20 pixels and a slider 24 more. With both sliders, 2 columns and 4 rows, the
    // panel is 44 + 60 + 60 = 164 wide and 44 + 12 * 5 = 104 high.
    const int32_t width = (r.vertical ? 44 : 20) + 60 + r.visiblecolumns * 30;
    const int32_t height = (r.horizontal ? 44 : 20) + 12 * (r.visiblerows + 1);
    // The framed panel's right and bottom edges sit at the panel's size.
    EXPECT_EQ(c.elements[8].x, width - 4);
    EXPECT_EQ(c.elements[6].y, height - 4);
    // The four children beyond the grid are counted whether or not there are sliders, so the child
    // count does not tell if the table scrolls.
    EXPECT_EQ(controlchildcount(&c), (r.visiblecolumns + 1) * (r.visiblerows + 1) + 4);
    FEcontrol *v = statvslider(&c), *h = stathslider(&c);
    ASSERT_EQ(v != nullptr, r.vertical);
    ASSERT_EQ(h != nullptr, r.horizontal);
    if (v != nullptr) {
      EXPECT_EQ(v->x, width - 24);
      EXPECT_EQ(v->y, 12 + 10);
      EXPECT_EQ(v->tag & 0xFF, 255u);
      EXPECT_EQ(sliderof(v).total, r.rows);
      EXPECT_EQ(sliderof(v).range, r.rows - r.visiblerows);
    }
    if (h != nullptr) {
      EXPECT_EQ(h->x, 60 + 10);
      EXPECT_EQ(h->y, height - 24);
      EXPECT_EQ(h->tag & 0xFF, 254u);
      EXPECT_EQ(sliderof(h).total, r.columns);
    }
  }
}

TEST(StatTable, CellsSitOnTheGridAndNameTheirColumnAndRow) {
  tablefixture t(10, 4, 4, 2, 2);
  const FEcontrol *items = statsubitems(&t.table);
  EXPECT_NE(items[0].flags & feowner, 0u);
  EXPECT_EQ(t.columnbar(), 0u);  // no column chosen yet
  // The bars run along the whole grid, headers included: the column bar is five rows high, 60, and
  // the row bar covers the row headers and two columns, 120.
  EXPECT_EQ(items[0].elements[0].rct.height, 12 * 5);
  EXPECT_EQ(items[1].elements[0].rct.width, 60 + 30 * 2);
  for (int32_t j = 0; j <= 2; j++)
    for (int32_t i = 0; i <= 4; i++) {
      SCOPED_TRACE(testing::Message() << "cell " << j << ", " << i);
      const FEcontrol *cell = statcell(&t.table, j, i);
      // The low byte holds the column and the next byte the screen row, so cell 2, 3 carries
      // 0x0302. Both name the place on the grid and do not change when the table scrolls.
      EXPECT_EQ(cell->tag & 0xFFFF, uint32_t(j) | uint32_t(i) << 8);
      EXPECT_EQ(cell->x, j == 0 ? 10 : 10 + 60 + 30 * (j - 1));
      EXPECT_EQ(cell->y, 10 + 12 * i);
      EXPECT_EQ(cell->parent, &t.table);
      EXPECT_EQ(cell->behaviour, &statcellhandler);
      const GUIelement &mark = cell->elements[0];
      EXPECT_EQ(mark.rct.width, j == 0 ? 60 : 30);
      EXPECT_EQ(mark.rct.colour, statcellcolour);
      // The mark is drawn just while the cell is focused or pressed. The lasting highlight of the
      // chosen column and row comes from the two bars.
      EXPECT_EQ(mark.flags & guilayermask, uint32_t(fefocused | fepressed));
      // The second text exists in the row headers alone; the corner and the number cells have the
      // mark and one text.
      EXPECT_EQ(controlelementcount(cell), j == 0 && i > 0 ? 3 : 2);
    }
  EXPECT_STREQ(text(statcell(&t.table, 0, 0)), "Name");
  EXPECT_STREQ(text(statcell(&t.table, 0, 1)), "P0");
  EXPECT_STREQ(text(statcell(&t.table, 1, 0)), "G");
  EXPECT_STREQ(text(statcell(&t.table, 2, 0)), "A");
  EXPECT_STREQ(text(statcell(&t.table, 2, 3)), "2");  // P2's assists
  EXPECT_EQ(countblocks("Stat SubItem"), 1);
}

TEST(StatTable, DisplayOnlyCellsHaveNoHandlersAndNoHighlightButScroll) {
  widgetgallery g;
  roster.clear();
  for (int32_t i = 0; i < 6; i++) roster.push_back({"R" + std::to_string(i), i, 0, 0, 0});
  std::vector<int16_t> order = {0, 1, 2, 3, 4, 5};
  FEcontrol table{};
  // Column 1 gets no setstatcolumn call, so statrefresh also has to cope with a column that has no
  // text function.
  makestatview(&table, 0, 0, 6, 1, 4, 1, 40, 30, 12, 1, order.data(), nullptr);
  setstatrowheader(&table, "Name", 0, nameof, byname);
  statrefresh(&table);
  for (int32_t i = 0; i <= 4; i++) {
    const FEcontrol *cell = statcell(&table, 1, i);
    EXPECT_EQ(cell->behaviour, nullptr);
    EXPECT_EQ(cell->elements[0].flags & guilayermask, 0u);
  }
  FEcontrol *slider = statvslider(&table);
  ASSERT_NE(slider, nullptr);
  // setslider moves just the slider. The table scrolls when the event reaches it, and then roster
  // row 2 stands in the first data row.
  setslider(slider, 2);
  sendcontrol(slider, feactivate);
  EXPECT_STREQ(text(statcell(&table, 0, 1)), "R2");
  freecontrols(&table, 1);
  EXPECT_EQ(countblocks("Stat SubItem"), 0);
}

TEST(StatTable, AColumnSortedOutOfViewIsScrolledIn) {
  struct row {
    int32_t firstcolumn, column, expectfirst;
  };
  // Columns 1-6 with 2 shown; first column 0 shows 1-2.
  for (const row r : {row{0, 3, 1}, row{0, 6, 4}, row{0, 2, 0}, row{3, 1, 0}, row{3, 5, 3}, row{2, 4, 2}}) {
    SCOPED_TRACE(testing::Message() << "first " << r.firstcolumn << ", column " << r.column);
    tablefixture t(10, 4, 6, 2);
    setslider(stathslider(&t.table), r.firstcolumn);
    statsliderhandler(stathslider(&t.table), feactivate);
    ASSERT_EQ(t.data().firstcolumn, r.firstcolumn);
    statsort(&t.table, r.column);
    statrefresh(&t.table);
    EXPECT_EQ(t.data().firstcolumn, r.expectfirst);
    EXPECT_EQ(sliderof(stathslider(&t.table)).value, r.expectfirst);
    EXPECT_EQ(t.chosencolumn(), r.column);
    EXPECT_EQ(t.chosenrow(), 0);
    // The chosen column is shown and highlighted where it stands.
    const int32_t k = r.column - r.expectfirst;
    ASSERT_TRUE(k >= 1 && k <= 2);
    EXPECT_EQ(t.columnbar(), uint32_t(guialllayers));
    EXPECT_EQ(statsubitems(&t.table)[0].elements[0].x, (k - 1) * 30 + 60);
  }
}

TEST(StatTable, ClickingAColumnHeaderSortsAndShowsTheTop) {
  tablefixture t(10, 4, 4, 2);
  // The view is moved away from the top first; otherwise the return to row 0 after the header
  // click would prove nothing.
  setslider(statvslider(&t.table), 3);
  statsliderhandler(statvslider(&t.table), feautorepeated);
  ASSERT_EQ(t.data().firstrow, 3);
  EXPECT_STREQ(text(statcell(&t.table, 0, 1)), "P3");

  t.click(1, 0);  // goals: (i * 7) % 10, most first
  EXPECT_EQ(t.data().firstrow, 0);
  EXPECT_EQ(sliderof(statvslider(&t.table)).value, 0);
  EXPECT_EQ(t.chosencolumn(), 1);
  EXPECT_EQ(t.chosenrow(), 0);
  // Goals 0 7 4 1 8 5 2 9 6 3 for P0..P9.
  EXPECT_EQ(t.order, (std::vector<int16_t>{7, 4, 1, 8, 5, 2, 9, 6, 3, 0}));
  EXPECT_STREQ(text(statcell(&t.table, 0, 1)), "P7");
  EXPECT_STREQ(text(statcell(&t.table, 1, 1)), "9");
  EXPECT_EQ(t.rowbar(), uint32_t(guialllayers));
  // The chosen position 0 stands on screen row 1, below the header, hence 12 and not 0.
  EXPECT_EQ(statsubitems(&t.table)[1].elements[0].y, 12);
  // The table's own handler hears the click after the cell handled it.
  ASSERT_FALSE(menuscript::calls.empty());
  EXPECT_EQ(menuscript::calls.back().control, &t.table);
  EXPECT_EQ(menuscript::calls.back().code, feactivate);

  t.click(0, 0);  // the corner sorts by the row headers
  EXPECT_EQ(t.chosencolumn(), 0);
  EXPECT_EQ(t.order, (std::vector<int16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(StatTable, AClickedRowStaysAtItsScreenRowUnlessThatScrollsPastTheEnd) {
  struct row {
    int32_t firstrow, screenrow, column;
  };
  // 10 rows, 4 shown.  Points (100 - i, most first) keep the order; goals
  // ((i * 7) % 10, most first) move the rows about.
  for (const row r : {
           row{3, 2, 3},  // P4 stays at position 4
           row{2, 4, 1},  // P5 moves to position 4: first row 1
           row{6, 4, 1},  // P9 moves to position 6: first row 3
           row{0, 1, 1},  // P0 moves to the end: the view stops at the last rows
           row{6, 2, 1},  // P7 moves to the top: the view stops at the first row
       }) {
    SCOPED_TRACE(testing::Message() << "first " << r.firstrow << ", screen row " << r.screenrow);
    tablefixture t(10, 4, 4, 4);
    setslider(statvslider(&t.table), r.firstrow);
    statsliderhandler(statvslider(&t.table), fepointermoved);
    ASSERT_EQ(t.data().firstrow, r.firstrow);
    // The roster row is noted before the click, because the sort rewrites the order array.
    // Afterwards its new position is found by searching for that number.
    const int16_t clicked = t.order[size_t(r.firstrow + r.screenrow - 1)];
    t.click(r.column, r.screenrow);
    int32_t p = 0;
    while (t.order[size_t(p)] != clicked) p++;
    EXPECT_EQ(t.chosenrow(), p);
    EXPECT_EQ(t.chosencolumn(), r.column);
    // The wanted first row keeps the clicked row at its height, limited to 0 to 6. P5 lands at
    // position 4, so 4 - 4 + 1 = 1; P0 lands at 9, so 9 - 1 + 1 = 9 is cut to 6 and the row shows
    // fourth.
    const int32_t first = std::clamp(p - r.screenrow + 1, 0, 10 - 4);
    EXPECT_EQ(t.data().firstrow, first);
    EXPECT_EQ(sliderof(statvslider(&t.table)).value, first);
    const int32_t screen = p - first + 1;
    EXPECT_STREQ(text(statcell(&t.table, 0, screen)), roster[size_t(clicked)].name.c_str());
    if (first == p - r.screenrow + 1) {
      EXPECT_EQ(screen, r.screenrow);
    }
    EXPECT_EQ(statsubitems(&t.table)[1].elements[0].y, screen * 12);
  }
}

TEST(StatTable, ARowHeaderClickSortsByTheRowHeaders) {
  tablefixture t(6, 4, 2, 2);
  roster[0].name = "Zed";
  statrefresh(&t.table);
  // Position 5 clicked on screen row 1 asks for first row 5, but 6 rows with 4 shown allow 2 at
  // most. The row therefore ends on screen row 5 - 2 + 1 = 4.
  t.click(0, 1);  // Zed moves to the end: shown last on the screen
  EXPECT_EQ(t.order, (std::vector<int16_t>{1, 2, 3, 4, 5, 0}));
  EXPECT_EQ(t.chosenrow(), 5);
  EXPECT_EQ(t.chosencolumn(), 0);
  EXPECT_EQ(t.data().firstrow, 2);
  EXPECT_STREQ(text(statcell(&t.table, 0, 4)), "Zed");
  // A right-button release on a row header reaches the table's owner with the cell.
  menuscript::calls.clear();
  // Unlike a click, which the owner hears with the table as the control, this event names the cell
  // itself. The same release on a number cell, sent below, is not passed on.
  sendcontrol(statcell(&t.table, 0, 2), ferightreleased);
  ASSERT_EQ(menuscript::calls.size(), 1u);
  EXPECT_EQ(menuscript::calls[0].control, statcell(&t.table, 0, 2));
  EXPECT_EQ(menuscript::calls[0].code, ferightreleased);
  sendcontrol(statcell(&t.table, 1, 2), ferightreleased);
  EXPECT_EQ(menuscript::calls.size(), 1u);
}

TEST(StatTable, RowsBeyondTheDataStayEmptyAndChooseNothing) {
  tablefixture t(3, 5, 2, 2);
  EXPECT_STREQ(text(statcell(&t.table, 0, 4)), "");
  EXPECT_STREQ(text(statcell(&t.table, 1, 5)), "");
  // Sorting by goals would give 1, 2, 0 here, so the unchanged order shows that a click on an
  // empty row does not sort either.
  t.click(1, 5);
  EXPECT_EQ(t.chosenrow(), 0);
  EXPECT_EQ(t.order, (std::vector<int16_t>{0, 1, 2}));
}

TEST(StatTable, RowHeaderTextSplitsOverItsElements) {
  struct row {
    const char *formatted;
    const char *first;
    int32_t firstx;
    const char *second;
    int32_t secondx;
  };
  // "$" starts the next element and "@" gives the x of the current one, with 2 as the default.
  // Text between the number and the next "$" is dropped, as "Lead" is, and so is a third part,
  // since there are two elements.
  for (const row r : {row{"A@40$B", "A", 40, "B", 2}, row{"A$B@7", "A", 2, "B", 7}, row{"A$B$C", "A", 2, "B", 2},
                      row{"Solo", "Solo", 2, "", 2}, row{"@15Lead$", "", 15, "", 2}}) {
    SCOPED_TRACE(r.formatted);
    tablefixture t(2, 2, 1, 1, 2);
    roster[0].name = r.formatted;
    statrefresh(&t.table);
    const FEcontrol *cell = statcell(&t.table, 0, 1);
    EXPECT_STREQ(text(cell, 1), r.first);
    EXPECT_EQ(cell->elements[1].x, r.firstx);
    EXPECT_STREQ(text(cell, 2), r.second);
    EXPECT_EQ(cell->elements[2].x, r.secondx);
  }
  // A row without "@" shown after one with it takes the elements' own place.
  tablefixture t(2, 2, 1, 1, 2);
  roster[0].name = "A@40$B@9";
  statrefresh(&t.table);
  roster[0].name = "C$D";
  // The elements are reused from one refresh to the next, so the 40 and 9 set by the first text
  // must be put back to 2 when the new text names no place.
  statrefresh(&t.table);
  const FEcontrol *cell = statcell(&t.table, 0, 1);
  EXPECT_STREQ(text(cell, 1), "C");
  EXPECT_EQ(cell->elements[1].x, 2);
  EXPECT_EQ(cell->elements[2].x, 2);
}

TEST(StatTable, LongTextsAreCutToTheirBuffers) {
  struct row {
    int32_t header, cell;
    int32_t expectheader, expectcell;
  };
  // A size of 0 or 1 falls back to the defaults, 32 for row headers and 12 for cells, while 4, 8
  // and 20 are taken as given.
  for (const row r : {row{1, 1, 32, 12}, row{0, 20, 32, 20}, row{8, 4, 8, 4}}) {
    SCOPED_TRACE(testing::Message() << r.header << ", " << r.cell);
    {
      tablefixture t(2, 2, 1, 1, 1, r.header, r.cell);
      EXPECT_EQ(stattextheader, r.expectheader);
      EXPECT_EQ(stattextcell, r.expectcell);
      roster[1].name = std::string(80, 'n');
      roster[1].goals = 123456789;
      setstatcolumn(&t.table, 1, "A very long header", 0, 0, numberof, bynumber);
      statrefresh(&t.table);
      // The size counts the closing zero, so a buffer of 32 holds 31 letters. Cells work alike:
      // with 4 the number shows as "123", with 12 its nine digits fit. Column headers are cut to
      // the cell size, not the row header size.
      EXPECT_EQ(std::string(text(statcell(&t.table, 0, 2))), std::string(size_t(r.expectheader - 1), 'n'));
      EXPECT_EQ(std::string(text(statcell(&t.table, 1, 2))), std::string("123456789").substr(0, size_t(r.expectcell - 1)));
      EXPECT_EQ(std::string(text(statcell(&t.table, 1, 0))),
                std::string("A very long header").substr(0, size_t(r.expectcell - 1)));
    }
  }
}

TEST(StatTable, NoCompareFunctionKeepsTheOrderButRefreshes) {
  tablefixture t(5, 4, 2, 2);
  setstatcolumn(&t.table, 2, "A", 1, statright, numberof, nullptr);
  statsort(&t.table, 1);
  const std::vector<int16_t> sorted = t.order;
  // The change is made after the sort, so the 77 can appear only if the click refreshes the texts,
  // even though it neither sorts nor moves the chosen column.
  roster[size_t(sorted[0])].assists = 77;
  t.click(2, 0);
  EXPECT_EQ(t.order, sorted);
  EXPECT_EQ(t.chosencolumn(), 1);
  EXPECT_STREQ(text(statcell(&t.table, 2, 1)), "77");
  // The right-aligned column's texts stand 2 pixels in from its right edge.
  const GUIelement &e = statcell(&t.table, 2, 1)->elements[1];
  EXPECT_EQ(e.x, 30 - 2);
  // The column was set with statright alone; the vertical centring is added by the setter.
  EXPECT_EQ((e.flags & guialignmask) >> guialignshift, statright | statvcentre);
}

TEST(StatTable, EqualRowsKeepTheirOrderAndAnyAnswersKeepAPermutation) {
  tablefixture t(40, 4, 4, 2);
  statsort(&t.table, 4);  // every row has 5 games
  std::vector<int16_t> identity;
  for (int16_t i = 0; i < 40; i++) identity.push_back(i);
  EXPECT_EQ(t.order, identity);
  // Ties keep the order the array had before, which the equal games left as 0 to 39. The expected
  // list therefore has the rows with 2 assists first, ascending, then those with 1 and 0.
  statsort(&t.table, 2);  // assists i % 3: stable within each value
  std::vector<int16_t> expect;
  for (int32_t v = 2; v >= 0; v--)
    for (int16_t i = 0; i < 40; i++)
      if (i % 3 == v) expect.push_back(i);
  EXPECT_EQ(t.order, expect);
  // A compare function whose answers contradict themselves.
  static uint32_t state = 1;
  // The answers -1, 0 and 1 come from a running generator and ignore the rows. The state is static
  // because a lambda that captures nothing can still reach it and convert to a plain function
  // pointer.
  setstatcolumn(&t.table, 3, "X", 0, 0, numberof, [](intptr_t, int32_t, int32_t) {
    state = state * 1103515245u + 12345u;
    return int32_t((state >> 16) % 3) - 1;
  });
  statsort(&t.table, 3);
  // Such answers are outside what std::sort allows, so the table's own sort may not rely on
  // consistent ones. The resulting order is arbitrary, but it must end and neither lose nor repeat
  // a row; sorting a copy shows that.
  std::vector<int16_t> sorted = t.order;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, identity);
}

TEST(StatTable, SettersAndSelectionRefuseWhatIsNotThere) {
  tablefixture t(3, 4, 2, 2);
  // Column 0 belongs to setstatrowheader and the table has two columns, so 0 and 3 are both
  // refused with 1.
  EXPECT_EQ(setstatcolumn(&t.table, 0, "x", 0, 0, numberof, bynumber), 1);
  EXPECT_EQ(setstatcolumn(&t.table, 3, "x", 0, 0, numberof, bynumber), 1);
  EXPECT_EQ(setstatcolumn(&t.table, 2, "x", 0, statcentre, numberof, bynumber), 0);
  EXPECT_EQ(statdescriptor(&t.table, 2)->flags, statcentre | statvcentre);
  EXPECT_EQ(statdescriptor(&t.table, 0)->flags, 0u);
  // Both start at 5 so that the test sees them written: -1 for a missing table, and 0 for a table
  // where nothing has been chosen yet.
  int32_t column = 5, row = 5;
  EXPECT_EQ(statselection(nullptr, &column, &row), 1);
  EXPECT_EQ(column, -1);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(statselection(&t.table, &column, &row), 0);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);
  // The first text goes to the header row, corner included, the second to the row headers and the
  // third to the number cells.
  setstathelptexts(&t.table, 10, 11, 12);
  EXPECT_STREQ(statcell(&t.table, 0, 0)->helptext, "T10");
  EXPECT_STREQ(statcell(&t.table, 2, 0)->helptext, "T10");
  EXPECT_STREQ(statcell(&t.table, 0, 3)->helptext, "T11");
  EXPECT_STREQ(statcell(&t.table, 1, 1)->helptext, "T12");
}

TEST(StatTable, PointerClicksReachTheCellsThroughTheMenu) {
  tablefixture t(10, 4, 4, 2);
  FEcontrol *controls = allocwidgets(1, defaultmemtype);
  // The table record moves into the screen's list; its cells follow it there.
  controls[0] = t.table;
  // The copy above shares the children with the original. Clearing the fixture's record keeps its
  // destructor from freeing them a second time.
  t.table = FEcontrol{};
  menushowcontrols(controls, 1);
  // From here on the table is reached through this pointer. The fixture's click(), data() and
  // chosen helpers still look at its own record, which is now empty.
  FEcontrol *table = &controls[0];
  // The goals header: panel (30, 40) + grid (10, 10) + the row headers' 60.
  EXPECT_EQ(t.g.script.at(110, 55), statcell(table, 1, 0));
  t.g.script.click(110, 55);
  EXPECT_EQ(t.order, (std::vector<int16_t>{7, 4, 1, 8, 5, 2, 9, 6, 3, 0}));
  int32_t column = 0, row = 0;
  statselection(table, &column, &row);
  EXPECT_EQ(column, 1);
  // The third row's header, 12 pixels a row below the header row.
  t.g.script.click(45, 55 + 3 * 12);
  statselection(table, &column, &row);
  EXPECT_EQ(column, 0);
  // P1 was shown there; by name it comes second, so the view stops at the top.
  EXPECT_EQ(row, 1);
  // P1 stood third, so keeping its height would need first row 1 - 3 + 1 = -1, which is cut to 0.
  EXPECT_EQ(stattableof(table).firstrow, 0);
  EXPECT_EQ(t.order, (std::vector<int16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}
