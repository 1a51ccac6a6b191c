// The statistics table: its panel and sub-items, sorting, refreshing, and
// the handlers of its cells and sliders.
#include "frontend/stattable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/gamemem.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/panels.h"
#include "frontend/sliders.h"
#include "frontend/texts.h"
#include "mem.h"

namespace {

constexpr uint32_t subitemclass = 1;
constexpr uint32_t white = 0xFFFFFFFFu;
constexpr int32_t margin = 10;      // the grid's offset inside the panel
constexpr int32_t sliderroom = 44;  // panel room with a slider (20 without)
constexpr int32_t plainroom = 20;
constexpr int32_t slideroffset = 24;
constexpr int32_t statcelltextx = 2;  // a cell text element's own x

// The sub-item block: the controls, then the descriptors, then the tail,
// then the cell buffers.
struct stattail {
  // The owner's array, kept by pointer and not copied: sorting rearranges it in place, so it must
  // stay valid as long as the table is in use.
  int16_t *order;
  int32_t headersize, cellsize;  // the cell buffers' sizes
};

// Rounds n up to the strictest standard alignment, so each part of the block can be cast to its
// own type. Where that alignment is 16, 20 becomes 32 and 32 stays 32.
size_t alignup(size_t n) { return (n + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1); }

// Two highlight bars come before the cells and two slider places after them; the slider places are
// counted even when the table needs no slider.
int32_t subitemcount(const stattabledata &d) { return statcellcount(d.visiblecolumns, d.visiblerows) + 4; }
// The offsets are not stored but worked out again from the table data at each lookup. The visible
// counts and the column count must therefore stay as they were when the block was laid out, or the
// lookups would land in the wrong part of it.
size_t descriptoroffset(const stattabledata &d) { return alignup(size_t(subitemcount(d)) * sizeof(FEcontrol)); }
size_t tailoffset(const stattabledata &d) {
  return alignup(descriptoroffset(d) + size_t(d.columncount + 1) * sizeof(statcolumn));
}
size_t textoffset(const stattabledata &d) { return alignup(tailoffset(d) + sizeof(stattail)); }

void puttable(FEcontrol *table, const stattabledata &d) { writekind(table, d); }

// The highlight bars use the first two bytes of their kind data as a number: bar 0 holds the
// chosen column, bar 1 the chosen position in the row order.
int16_t kindword(const FEcontrol *c) {
  int16_t v;
  memcpy(&v, c->kind, sizeof v);
  return v;
}
void setkindword(FEcontrol *c, int32_t v) {
  const int16_t w = int16_t(v);
  memcpy(c->kind, &w, sizeof w);
}

FEcontrol *columnhighlight(const FEcontrol *table) { return &statsubitems(table)[0]; }
FEcontrol *rowhighlight(const FEcontrol *table) { return &statsubitems(table)[1]; }

// A cell's column and row from the first two bytes of its tag.
int32_t cellcolumn(const FEcontrol *cell) { return int32_t(cell->tag & 0xFF); }
int32_t cellrow(const FEcontrol *cell) { return int32_t((cell->tag >> 8) & 0xFF); }
void setcelltag(FEcontrol *cell, int32_t column, int32_t row) {
  // Column and row get one byte each and the upper half of the tag is kept. Column 2, row 3 gives
  // 0x0302 in the lower half. This is one reason why the visible counts are limited to 255.
  cell->tag = (cell->tag & 0xFFFF0000u) | (uint32_t(column) & 0xFF) | (uint32_t(row) & 0xFF) << 8;
}

void setalignment(GUIelement *e, uint32_t alignment) {
  e->flags = (e->flags & ~guialignmask) | ((alignment << guialignshift) & guialignmask);
}

// The buffer a cell's text elements point into (element 1's text).
char *cellbuffer(FEcontrol *cell) {
  // Element 0 is the cell's rectangle. The constness can be dropped because the text lies in the
  // table's own block. splitrowheader leaves element 1 at the start of the buffer, so a later
  // refresh still finds the whole buffer here.
  return controlelementcount(cell) > 1 ? const_cast<char *>(cell->elements[1].txt.text) : nullptr;
}

void copytext(char *buffer, int32_t size, const char *text) {
  if (buffer == nullptr || size <= 0) return;
  snprintf(buffer, size_t(size), "%s", text != nullptr ? text : "");
}

// The format function's text of a data row, cut to the buffer; empty for a
// screen row beyond the data or a column without a function.
void formatrow(const statcolumn *c, const int16_t *order, const stattabledata &d, int32_t position, char *buffer,
               int32_t size) {
  // The buffer is emptied before the checks, so a row scrolled out of the data or a column without
  // a function doesn't keep the text of the last refresh.
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = 0;
  if (c == nullptr || c->format == nullptr || order == nullptr || position < 0 || position >= d.rowcount) return;
  // The function gets the data row number found in the order, not the position on the screen.
  c->format(c->user, order[position], buffer, size);
  // Ends the text even when the function filled the buffer to its last byte.
  buffer[size - 1] = 0;
}

// Splits a row header's buffer over its text elements: "$" moves to the
// next element, "@n" in a piece places that element at x = n.  Elements the
// text does not reach are left empty.
void splitrowheader(FEcontrol *cell) {
  // Works in place on the cell's buffer: the marks are overwritten with terminators and the
  // elements point at the pieces between them. For "12@40$7" element 1 shows "12" at x = 40 and
  // element 2 shows "7" at the default x.
  const int32_t texts = controlelementcount(cell) - 1;
  char *p = cellbuffer(cell);
  if (p == nullptr) return;
  static const char empty[] = "";
  for (int32_t k = 1; k <= texts; k++) {
    GUIelement *e = &cell->elements[k];
    // Each refresh starts from the element's own place: an "@n" of the row
    // shown before must not stay.
    e->x = statcelltextx;
    if (p == nullptr) {
      e->txt.text = empty;
      continue;
    }
    e->txt.text = p;
    // The piece is ended at its "$" before "@" is looked for; otherwise the "@" of a later piece
    // would be taken for this one.
    char *dollar = strchr(p, '$');
    if (dollar != nullptr) *dollar = 0;
    if (char *at = strchr(p, '@')) {
      *at = 0;
      // The number is read after the text was ended at the "@", so neither the mark nor the digits
      // are shown. The clamp keeps the value within the element's 16-bit x.
      e->x = int16_t(std::clamp<long>(strtol(at + 1, nullptr, 10), -32768, 32767));
    }
    // Null after the last piece makes the remaining elements empty. Pieces beyond the last element
    // are not shown.
    p = dollar != nullptr ? dollar + 1 : nullptr;
  }
}

// Stable merge sort of the row order through the compare function; any
// answers of the function keep it inside the array.
void sortorder(int16_t *order, int32_t count, const statcolumn &c) {
  if (count < 2) return;
  std::vector<int16_t> scratch(static_cast<size_t>(count));
  int16_t *from = order, *to = scratch.data();
  // Sorted runs of 1, 2, 4 ... rows are merged in pairs, and the two arrays change roles after
  // each pass. In the merge the right run goes first only when it compares strictly below the left
  // one, so equal rows keep the order an earlier sort gave them.
  for (int32_t width = 1; width < count; width *= 2) {
    for (int32_t lo = 0; lo < count; lo += 2 * width) {
      const int32_t mid = std::min(lo + width, count), hi = std::min(lo + 2 * width, count);
      int32_t a = lo, b = mid, out = lo;
      while (a < mid && b < hi) to[out++] = c.compare(c.user, from[b], from[a]) < 0 ? from[b++] : from[a++];
      while (a < mid) to[out++] = from[a++];
      while (b < hi) to[out++] = from[b++];
    }
    std::swap(from, to);
  }
  // After an odd number of passes the result lies in the scratch array. Five rows take three
  // passes and are copied back; four rows take two and already lie in the owner's array.
  if (from != order) memcpy(order, from, size_t(count) * sizeof(int16_t));
}

void layouttable(FEcontrol *table) {
  layoutcontrols(table, 1);
  redrawcontrols(table, 1);
}

// Reads the table data anew instead of taking the caller's copy: statsort may have changed the
// first column in between, and writing back an older copy would undo that.
void setfirstrow(FEcontrol *table, int32_t first) {
  stattabledata d = stattableof(table);
  d.firstrow = int16_t(first);
  puttable(table, d);
}

void moveslider(FEcontrol *slider, int32_t value) {
  if (slider != nullptr && (slider->flags & fevisible) != 0) setslider(slider, value);
}

// Sorts by column (or 0 for the row headers) and keeps data row `row` at
// screen row `screenrow`.
void keeprow(FEcontrol *table, int32_t column, int32_t row, int32_t screenrow) {
  // The sort moves the rows and sets the row highlight to 0, so the chosen data row has to be
  // searched for afterwards. If it is not in the order, position 0 is taken.
  statsort(table, column);
  stattabledata d = stattableof(table);
  const int16_t *order = statroworder(table);
  int32_t p = 0;
  for (int32_t i = 0; order != nullptr && i < d.rowcount; i++)
    if (order[i] == row) {
      p = i;
      break;
    }
  setkindword(rowhighlight(table), p);
  const int32_t last = std::max(d.rowcount - d.visiblerows, 0);
  // Screen row 1 shows position firstrow, hence the + 1. With the row at position 40 and a click
  // on screen row 3 the view starts at 38, so the row stays under the pointer. Near either end the
  // clamp wins: position 1 clicked on screen row 5 gives -3, so the view starts at 0 and the row
  // moves to screen row 2.
  setfirstrow(table, std::clamp(p - screenrow + 1, 0, last));
  // Set here as well because statsort returns early for a column without a compare function and
  // then leaves the old column marked.
  setkindword(columnhighlight(table), column);
  moveslider(statvslider(table), stattableof(table).firstrow);
  statrefresh(table);
  layouttable(table);
}

void maketable(FEcontrol *control, int32_t x, int32_t y, int32_t rows, int32_t columns, int32_t visiblerows,
               int32_t visiblecolumns, int32_t f, int32_t g, int32_t h, int32_t headertexts, int16_t *order,
               FEhandler user, bool interactive) {
  // The visible counts are stored in single bytes, in the table data and in the cell tags.
  const int32_t d = std::clamp(visiblerows, 0, 255), e = std::clamp(visiblecolumns, 0, 255);
  rows = std::clamp(rows, 0, 32767);
  columns = std::clamp(columns, 0, 32766);
  headertexts = std::clamp(headertexts, 1, 62);
  // A slider is made only when there is more data than fits. Each one widens the panel on its
  // side: with 20 rows, 10 of them visible, the width gets 44 units of room instead of 20.
  const bool vslider = rows > d, hslider = columns > e;
  const int32_t width = (vslider ? sliderroom : plainroom) + f + e * g;
  const int32_t height = (hslider ? sliderroom : plainroom) + h * (d + 1);
  makeframe(control, x, y, width, height);
  control->tag = fetagstt;
  control->flags |= fevisible | feenabled | fenavcontainer;
  control->user = user;

  // The zeroed fields start the view at the first row and the first column.
  stattabledata t{};
  t.visiblecolumns = uint8_t(e);
  t.visiblerows = uint8_t(d);
  t.columncount = int16_t(columns);
  t.rowcount = int16_t(rows);
  t.firstwidth = int16_t(f);
  // Column width and row height are kept in a byte each, and statrefresh places the bars from
  // these values. They must not exceed 255, or the bars would no longer match the cells, which are
  // laid out from the full numbers.
  t.columnwidth = uint8_t(g);
  t.rowheight = uint8_t(h);
  puttable(control, t);

  const int32_t u = statcellcount(e, d);
  const int32_t headersize = stattextheader, cellsize = stattextcell;
  // One header-size buffer for the corner and for each visible row, then one cell-size buffer for
  // each cell of the other visible columns, their header cells included.
  const size_t size = textoffset(t) + size_t(1 + d) * size_t(headersize) + size_t(e * (d + 1)) * size_t(cellsize);
  // The reserve call takes a 32-bit size. This return and the one for a failed reservation both
  // leave before the sub-items are attached.
  if (size > size_t(INT32_MAX)) return;
  auto *block = static_cast<uint8_t *>(reservegamemem("Stat SubItem", int32_t(size), subitemclass));
  if (block == nullptr) return;
  // Later code relies on the zeros: a slider place with tag 0 counts as not made, and a column
  // without a format or compare function is recognised by its null pointer.
  memset(block, 0, size);
  auto *items = reinterpret_cast<FEcontrol *>(block);
  items[0].flags |= feowner;
  setcontrolchildren(control, items, u + 4);
  auto *tail = reinterpret_cast<stattail *>(block + tailoffset(t));
  tail->order = order;
  tail->headersize = headersize;
  tail->cellsize = cellsize;

  auto *descriptors = reinterpret_cast<statcolumn *>(block + descriptoroffset(t));
  descriptors[0].textsize = headersize;
  for (int32_t n = 1; n <= columns; n++) {
    descriptors[n].textsize = cellsize;
    descriptors[n].flags = statvcentre;
  }

  // The highlight bars, hidden until the first refresh.
  initcontrol(&items[0], margin, margin, 1, nullptr);
  // The column bar spans the header row and the visible rows. Its x is left at 0 here, as
  // statrefresh moves it to the chosen column.
  initrect(&items[0].elements[0], 0, 0, 0, 0, 0, g, h * (d + 1), stathighlightcolour, 0);
  initcontrol(&items[1], margin, margin, 1, nullptr);
  initrect(&items[1].elements[0], 0, 0, 0, 0, 0, f + g * e, h, stathighlightcolour, 0);
  // The bars lie across the cells but are not meant to be chosen themselves.
  for (int32_t i = 0; i < 2; i++) items[i].flags &= ~feenabled;

  // Runs through the text buffers in step with the cells: the corner, the row headers, then column
  // by column. The larger header buffers must all be passed before the step changes to the cell
  // size.
  char *text = reinterpret_cast<char *>(block + textoffset(t));
  int32_t n = 2;
  makestatcell(&items[n++], margin, margin, f, h, 1, text, interactive);
  text += headersize;
  for (int32_t i = 1; i <= d; i++, text += headersize)
    makestatcell(&items[n++], margin, margin + h * i, f, h, headertexts, text, interactive);
  for (int32_t j = 1; j <= e; j++)
    for (int32_t i = 0; i <= d; i++, text += cellsize)
      makestatcell(&items[n++], margin + f + g * (j - 1), margin + h * i, g, h, 1, text, interactive);
  // Cells in the order made: column by column, each from its header down.
  n = 2;
  // The numbering must agree with the index formula in statcell, since the click handler gets
  // column and row from these tags alone.
  setcelltag(&items[n++], 0, 0);
  for (int32_t i = 1; i <= d; i++) setcelltag(&items[n++], 0, i);
  for (int32_t j = 1; j <= e; j++)
    for (int32_t i = 0; i <= d; i++) setcelltag(&items[n++], j, i);

  // Display-only tables scroll too: only their cells take no clicks.
  FEhandler sliders = statsliderhandler;
  if (vslider) {
    FEcontrol *s = &items[u + 2];
    // The slider starts below the header row and is as long as the data rows are high.
    makeslider(s, 1, width - slideroffset, h + margin, h * d, rows, d, sliders);
    // The mark also makes the tag non-zero, which is how statvslider tells a slider that was made
    // from an empty place.
    s->tag = (s->tag & ~0xFFu) | statverticalmark;
  }
  if (hslider) {
    FEcontrol *s = &items[u + 3];
    makeslider(s, 0, f + margin, height - slideroffset, g * e, columns, e, sliders);
    s->tag = (s->tag & ~0xFFu) | stathorizontalmark;
  }
  // The cell and slider handlers reach the table through the parent pointer.
  for (int32_t i = 0; i < u + 4; i++) items[i].parent = control;
}

}  // namespace

// Returns a copy. A change takes effect only once it is written back with puttable.
stattabledata stattableof(const FEcontrol *table) { return readkind<stattabledata>(table); }

FEcontrol *statsubitems(const FEcontrol *table) { return table->children; }

// n counts over the whole table, not over the view: a visible column j belongs to descriptor
// firstcolumn + j. The result points into the block, so the set functions write straight through
// it.
statcolumn *statdescriptor(const FEcontrol *table, int32_t n) {
  if (table == nullptr || table->children == nullptr) return nullptr;
  const stattabledata d = stattableof(table);
  if (n < 0 || n > d.columncount) return nullptr;
  auto *block = reinterpret_cast<uint8_t *>(table->children);
  return reinterpret_cast<statcolumn *>(block + descriptoroffset(d)) + n;
}

namespace {

// Doesn't check for missing sub-items; callers must have done so.
const stattail *tailof(const FEcontrol *table) {
  auto *block = reinterpret_cast<const uint8_t *>(table->children);
  return reinterpret_cast<const stattail *>(block + tailoffset(stattableof(table)));
}

}  // namespace

int16_t *statroworder(const FEcontrol *table) {
  if (table == nullptr || table->children == nullptr) return nullptr;
  return tailof(table)->order;
}

FEcontrol *statcell(const FEcontrol *table, int32_t j, int32_t i) {
  if (table == nullptr || table->children == nullptr) return nullptr;
  const stattabledata d = stattableof(table);
  if (j < 0 || j > d.visiblecolumns || i < 0 || i > d.visiblerows) return nullptr;
  FEcontrol *items = table->children;
  if (j == 0) return &items[2 + i];
  // Each column takes visiblerows + 1 places. With 10 visible rows, column 2 and screen row 3 give
  // 2 + 11 * 2 + 3 = 27.
  return &items[2 + (d.visiblerows + 1) * j + i];
}

FEcontrol *statvslider(const FEcontrol *table) {
  if (table == nullptr || table->children == nullptr) return nullptr;
  const stattabledata d = stattableof(table);
  FEcontrol *s = &table->children[statcellcount(d.visiblecolumns, d.visiblerows) + 2];
  // Null for a table whose rows all fit; moveslider accepts that.
  return s->tag != 0 ? s : nullptr;
}

FEcontrol *stathslider(const FEcontrol *table) {
  if (table == nullptr || table->children == nullptr) return nullptr;
  const stattabledata d = stattableof(table);
  FEcontrol *s = &table->children[statcellcount(d.visiblecolumns, d.visiblerows) + 3];
  return s->tag != 0 ? s : nullptr;
}

void makestattable(FEcontrol *control, int32_t x, int32_t y, int32_t rows, int32_t columns, int32_t visiblerows,
                   int32_t visiblecolumns, int32_t firstwidth, int32_t columnwidth, int32_t rowheight,
                   int32_t headertexts, int16_t *order, FEhandler user) {
  maketable(control, x, y, rows, columns, visiblerows, visiblecolumns, firstwidth, columnwidth, rowheight,
            headertexts, order, user, true);
}

// Same table, but its cells get no click handler.
void makestatview(FEcontrol *control, int32_t x, int32_t y, int32_t rows, int32_t columns, int32_t visiblerows,
                  int32_t visiblecolumns, int32_t firstwidth, int32_t columnwidth, int32_t rowheight,
                  int32_t headertexts, int16_t *order, FEhandler user) {
  maketable(control, x, y, rows, columns, visiblerows, visiblecolumns, firstwidth, columnwidth, rowheight,
            headertexts, order, user, false);
}

// All text elements start on the same buffer; for row headers splitrowheader spreads them over its
// pieces at each refresh. The buffer is not copied and must outlive the cell.
void makestatcell(FEcontrol *cell, int32_t x, int32_t y, int32_t width, int32_t height, int32_t texts, char *buffer,
                  int32_t interactive) {
  initcontrol(cell, x, y, 1 + texts, nullptr);
  GUIelement *e = cell->elements;
  initrect(&e[0], interactive != 0 ? fefocused | fepressed : 0, interactive != 0 ? 1 : 0, 0, 0, 0, width, height,
           statcellcolour, 0);
  for (int32_t k = 1; k <= texts; k++)
    inittext(&e[k], guialllayers, 0, fontmiddley, statcelltextx, height / 2, buffer, 0, white, 0, 0);
  if (interactive != 0) cell->behaviour = statcellhandler;
}

// Only stores the settings; the cells show them after the next statrefresh. The header text is
// kept by pointer.
void setstatrowheader(FEcontrol *table, const char *header, intptr_t user, statformat format, statcompare compare) {
  statcolumn *c = statdescriptor(table, 0);
  if (c == nullptr) return;
  c->header = header;
  c->user = user;
  c->format = format;
  c->compare = compare;
  c->flags = 0;
}

int32_t setstatcolumn(FEcontrol *table, int32_t n, const char *header, intptr_t user, uint32_t alignment,
                      statformat format, statcompare compare) {
  // Descriptor 0 belongs to the row headers and is set through setstatrowheader.
  if (n < 1) return 1;
  statcolumn *c = statdescriptor(table, n);
  if (c == nullptr) return 1;
  c->header = header;
  c->user = user;
  c->format = format;
  c->compare = compare;
  // Only the two alignment bits are taken from the caller: right (2) is stored as 6 with the
  // vertical centring added.
  c->flags = (alignment & 3) + statvcentre;
  return 0;
}

int32_t statselection(const FEcontrol *table, int32_t *column, int32_t *row) {
  if (table == nullptr || table->children == nullptr) {
    if (column != nullptr) *column = -1;
    if (row != nullptr) *row = -1;
    return 1;
  }
  // The column is counted over the whole table, 0 being the row headers. The row is a position in
  // the row order, not a data row number; the data row is statroworder(table)[row].
  if (column != nullptr) *column = kindword(columnhighlight(table));
  if (row != nullptr) *row = kindword(rowhighlight(table));
  return 0;
}

// Sorts and marks but fills no cells, so the caller has to follow with statrefresh. A column
// without a compare function leaves order, highlights and view unchanged.
void statsort(FEcontrol *table, int32_t n) {
  const statcolumn *c = statdescriptor(table, n);
  if (c == nullptr || c->compare == nullptr) return;
  stattabledata d = stattableof(table);
  sortorder(statroworder(table), d.rowcount, *c);
  setkindword(rowhighlight(table), 0);
  // A column beyond the view becomes the last shown; one well before it
  // brings the view back to the first column.
  int32_t first = d.firstcolumn;
  // The view shows columns first + 1 to first + visiblecolumns. With 5 visible from 0, sorting by
  // column 8 sets first to 3 and shows columns 4 to 8.
  if (first + d.visiblecolumns < n)
    first = std::min(n - d.visiblecolumns, 255);
  else if (n > 0 && n < first)
    first = 0;
  if (first != d.firstcolumn) {
    d.firstcolumn = uint8_t(first);
    puttable(table, d);
    moveslider(stathslider(table), first);
  }
  setkindword(columnhighlight(table), n);
}

// Fills the visible cells from the current order, view and highlights. It doesn't sort, and the
// handlers call layouttable after it to bring the whole table to the screen.
void statrefresh(FEcontrol *table) {
  if (table == nullptr || table->children == nullptr) return;
  const stattabledata d = stattableof(table);
  const int32_t f = d.firstwidth, g = d.columnwidth, h = d.rowheight;
  const int16_t *order = statroworder(table);

  FEcontrol *bar = columnhighlight(table);
  // The chosen column counted within the view. With column 5 chosen and firstcolumn 3, k is 2 and
  // the bar stands one column width right of the row headers. A column scrolled out of view, or
  // the row-header column 0, falls outside 1 ... visiblecolumns and hides the bar.
  const int32_t k = kindword(bar) - d.firstcolumn;
  GUIelement *e = &bar->elements[0];
  setlayers(e, k > 0 && k <= d.visiblecolumns ? uint32_t(guialllayers) : 0u);
  e->x = int16_t((k - 1) * g + f);
  e->rct.width = int16_t(g);
  layoutcontrol(bar);

  bar = rowhighlight(table);
  // Counted from 0 within the view; the + 1 in the y below steps over the header row.
  const int32_t r = kindword(bar) - d.firstrow;
  e = &bar->elements[0];
  setlayers(e, r >= 0 && r < d.visiblerows ? uint32_t(guialllayers) : 0u);
  e->y = int16_t((r + 1) * h);
  layoutcontrol(bar);

  const statcolumn *rowheader = statdescriptor(table, 0);
  FEcontrol *corner = statcell(table, 0, 0);
  const int32_t headersize = tailof(table)->headersize, size = tailof(table)->cellsize;
  copytext(cellbuffer(corner), headersize, rowheader->header);
  for (int32_t i = 1; i <= d.visiblerows; i++) {
    FEcontrol *cell = statcell(table, 0, i);
    // The text has to be written again before each split, because the split destroys the marks.
    formatrow(rowheader, order, d, d.firstrow + i - 1, cellbuffer(cell), headersize);
    splitrowheader(cell);
  }

  for (int32_t j = 1; j <= d.visiblecolumns; j++) {
    // Null when the view reaches past the last column; the cells of such a column are emptied
    // below.
    const statcolumn *c = statdescriptor(table, d.firstcolumn + j);
    const uint32_t alignment = c != nullptr ? c->flags & 7 : statvcentre;
    // For a column 60 wide: centred text is placed at 30, right-aligned at 58, left-aligned at 2.
    // Centre is tested first, so an alignment of 3 counts as centred.
    const int32_t x = (alignment & statcentre) != 0 ? g / 2 : (alignment & statright) != 0 ? g - 2 : 2;
    for (int32_t i = 0; i <= d.visiblerows; i++) {
      FEcontrol *cell = statcell(table, j, i);
      GUIelement *text = &cell->elements[1];
      // Set on each refresh because scrolling gives the same cell another column with another
      // alignment.
      setalignment(text, alignment);
      text->x = int16_t(x);
      if (i == 0)
        copytext(cellbuffer(cell), size, c != nullptr ? c->header : nullptr);
      else
        formatrow(c, order, d, d.firstrow + i - 1, cellbuffer(cell), size);
    }
  }
}

void setstathelptexts(FEcontrol *table, int32_t a, int32_t b, int32_t c) {
  if (table == nullptr || table->children == nullptr) return;
  const stattabledata d = stattableof(table);
  for (int32_t j = 0; j <= d.visiblecolumns; j++)
    for (int32_t i = 0; i <= d.visiblerows; i++)
      sethelptext(statcell(table, j, i), i == 0 ? a : j == 0 ? b : c);
}

int32_t statcellhandler(FEcontrol *cell, int32_t event) {
  FEcontrol *table = cell->parent;
  if (table == nullptr || table->children == nullptr) return 0;
  const int32_t column = cellcolumn(cell), screenrow = cellrow(cell);
  if (event == ferightreleased) {
    // The owner gets the cell here, not the table, so it can tell which row header was meant.
    if (column == 0 && screenrow > 0 && table->user != nullptr) return table->user(cell, event);
    return 0;
  }
  if (event != feactivate) return 0;
  const stattabledata d = stattableof(table);
  // The tag holds the column within the view; sorting needs its number in the whole table.
  const int32_t sortcolumn = column == 0 ? 0 : d.firstcolumn + column;
  // A click on a header goes back to the top with the first row chosen, even when the column has
  // no compare function.
  if (screenrow == 0) {
    statsort(table, sortcolumn);
    setfirstrow(table, 0);
    setkindword(rowhighlight(table), 0);
    moveslider(statvslider(table), 0);
    statrefresh(table);
    layouttable(table);
  } else if (d.firstrow + screenrow - 1 < d.rowcount) {
    // A row below the data has nothing to choose.
    const int16_t *order = statroworder(table);
    // The data row number is read before keeprow sorts, since afterwards the same position may
    // hold another row.
    if (order != nullptr) keeprow(table, sortcolumn, order[d.firstrow + screenrow - 1], screenrow);
  }
  int32_t answer = 0;
  // Both are called after the table has been updated, so the owner can ask statselection for the
  // new choice. They are also called for a click on a row below the data, where the selection is
  // unchanged.
  if (table->behaviour != nullptr) answer |= table->behaviour(table, event);
  if (table->user != nullptr) answer |= table->user(table, event);
  return answer;
}

int32_t statsliderhandler(FEcontrol *slider, int32_t event) {
  if (event != feactivate && event != feconfirm && event != fepointermoved && event != feautorepeated) return 0;
  FEcontrol *table = slider->parent;
  if (table == nullptr || table->children == nullptr) return 0;
  stattabledata d = stattableof(table);
  const int32_t value = sliderof(slider).value;
  if ((slider->flags & fevertical) != 0) {
    // A pointer move that leaves the value as it was ends here, without refilling and redrawing
    // the table.
    if (value == d.firstrow) return 0;
    d.firstrow = int16_t(value);
  } else {
    // The first column is stored in a byte.
    const int32_t first = std::clamp(value, 0, 255);
    if (first == d.firstcolumn) return 0;
    d.firstcolumn = uint8_t(first);
  }
  // Must be stored before the refresh, which reads the table data itself. The selection stays as
  // it is; the bars move or hide with the view.
  puttable(table, d);
  statrefresh(table);
  layouttable(table);
  return 0;
}
