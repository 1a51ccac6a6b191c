// The statistics table ("STT"): a grid of a corner cell, a header cell per
// column, a header cell per row and data cells inside a framed panel, with
// sliders when there are more rows or columns than fit.  The owner gives per
// column a header text, a function that writes one data row's text and a
// function that orders two data rows; a click sorts the owner's row order by
// that column, highlights the chosen row and column and refills the cells.
#pragma once

#include <cstdint>

#include "frontend/controls.h"

// Writes the text of data row `row` into `text`, a buffer of `size` bytes
// (write through snprintf: longer texts are cut).
using statformat = void (*)(intptr_t user, int32_t row, char *text, int32_t size);
// Orders data rows a and b: below 0 when a comes first, 0 when they are equal.
using statcompare = int32_t (*)(intptr_t user, int32_t a, int32_t b);

// A column descriptor; descriptor 0 is the row-header column.
struct statcolumn {
  const char *header;
  intptr_t user;
  statformat format;
  statcompare compare;
  uint32_t flags;    // bits 0-1 alignment (1 centre, 2 right), bit 2 vertical centre
  int32_t textsize;  // the size of this column's cell buffers
};

// The table's kind data.  The row order pointer does not fit the 16 bytes
// beside the 14 of the others on this machine; it is kept in the sub-item
// block (statroworder).
struct stattabledata {
  uint8_t visiblecolumns;  // e
  uint8_t visiblerows;     // d
  int16_t columncount;
  uint8_t firstcolumn;  // first data column shown - 1
  uint8_t spare;
  int16_t rowcount;
  int16_t firstrow;
  int16_t firstwidth;   // f
  uint8_t columnwidth;  // g
  uint8_t rowheight;    // h
};
static_assert(sizeof(stattabledata) <= sizeof(FEcontrol::kind));

constexpr uint32_t stathighlightcolour = 0x800C6F8Cu;
constexpr uint32_t statcellcolour = 0x80D0B209u;
constexpr uint32_t statcentre = 1, statright = 2, statvcentre = 4;
// The first byte of the sliders' tag words.
constexpr uint32_t statverticalmark = 255, stathorizontalmark = 254;

stattabledata stattableof(const FEcontrol *table);
// The sub-item numbers of a table of e visible columns and d visible rows.
inline int32_t statcellcount(int32_t e, int32_t d) { return (e + 1) * (d + 1); }
// The table's sub-items: the highlights, the cells and the sliders.
FEcontrol *statsubitems(const FEcontrol *table);
// Descriptor n (0 ... column count), or null outside.
statcolumn *statdescriptor(const FEcontrol *table, int32_t n);
int16_t *statroworder(const FEcontrol *table);
// The cell of visible column j (0: the row headers) and screen row i (0: the
// header row), or null outside the grid.
FEcontrol *statcell(const FEcontrol *table, int32_t j, int32_t i);
// The vertical (u + 2) and horizontal (u + 3) sliders.
FEcontrol *statvslider(const FEcontrol *table);
FEcontrol *stathslider(const FEcontrol *table);

void makestattable(FEcontrol *control, int32_t x, int32_t y, int32_t rows, int32_t columns, int32_t visiblerows,
                   int32_t visiblecolumns, int32_t firstwidth, int32_t columnwidth, int32_t rowheight,
                   int32_t headertexts, int16_t *order, FEhandler user);
void makestatview(FEcontrol *control, int32_t x, int32_t y, int32_t rows, int32_t columns, int32_t visiblerows,
                  int32_t visiblecolumns, int32_t firstwidth, int32_t columnwidth, int32_t rowheight,
                  int32_t headertexts, int16_t *order, FEhandler user);
// A header or data cell of w x h at (x, y) with `texts` text elements over
// a buffer of `size` bytes at `buffer`.
void makestatcell(FEcontrol *cell, int32_t x, int32_t y, int32_t width, int32_t height, int32_t texts,
                  char *buffer, int32_t interactive);

void setstatrowheader(FEcontrol *table, const char *header, intptr_t user, statformat format, statcompare compare);
// Non-zero when n is not in 1 ... column count.
int32_t setstatcolumn(FEcontrol *table, int32_t n, const char *header, intptr_t user, uint32_t alignment,
                      statformat format, statcompare compare);
// 0 with the chosen column and row, or 1 (both -1) for a null table.
int32_t statselection(const FEcontrol *table, int32_t *column, int32_t *row);
void statsort(FEcontrol *table, int32_t column);
void statrefresh(FEcontrol *table);
// Help texts: a for the corner and the column headers, b for the row
// headers, c for the data cells.
void setstathelptexts(FEcontrol *table, int32_t a, int32_t b, int32_t c);

// The cells' click handler and the sliders' handler of interactive tables.
int32_t statcellhandler(FEcontrol *cell, int32_t event);
int32_t statsliderhandler(FEcontrol *slider, int32_t event);
