// Multi-line texts: the line and column splitters, text-block controls (one
// text element a line or a column over one copy of the text), helpers that
// append text elements to a control, and a message drawn and shown at once,
// outside the menu framework's frame cycle.  Texts mark line breaks with ^ or
// a newline and columns with |.
#pragma once

#include <cstdint>

struct FEcontrol;

// The most lines or columns one split stores: the most children one element
// can hold, so every line of a dialog fits under its background element.
constexpr int32_t textlinesmax = 63;
// The least width wraptext reports.
constexpr int32_t wrapminwidth = 100;
// showmessagenow's limits: its buffer holds 259 characters and a terminator.
constexpr int32_t messagenowbuffer = 260;
constexpr int32_t messagenowlines = 14;

// Splits text in place at every ^ and newline (each becomes a terminator;
// one line more than separators), stores a pointer to each of the first
// maxlines lines, measures them in font 2 and answers how many it stored.
// widest starts at 100 and tallest at 0.  Lines past maxlines are dropped.
int32_t wraptext(char *text, char **lines, int32_t maxlines, int32_t *widest, int32_t *tallest);
// Splits text in place at every | and newline and stores the first maxpieces
// pieces; answers how many it stored.  Nothing is measured.
int32_t splitcolumns(char *text, char **pieces, int32_t maxpieces);

// A "SYS" control with one text element a line at (0, linestep x i), layer
// 32, with the alignment plus the drop shadow; the first element owns the
// copy of the text (block "BUTTONS").
void maketextblock(FEcontrol *control, const char *text, uint32_t colour, int32_t font, int32_t alignment,
                   int32_t linestep, int32_t x, int32_t y);
// A "SYS" control with one text element a column: column i starts at the sum
// of the widths before it and is anchored at that start (alignment 0), its
// middle (1) or its end (2).  At most columns pieces are shown.
void makecolumnblock(FEcontrol *control, const char *text, uint32_t colour, int32_t font, int32_t alignment,
                     int32_t columns, const int32_t *widths, int32_t x, int32_t y);
// Grows the control's elements by one text element (layer 32, font 0, white)
// at (x, y).  The text stays the caller's.
void appendtext(FEcontrol *control, const char *text, int32_t x, int32_t y);
// Grows the control's elements by the three state texts (layers 1, 2 and 4;
// the first hit-testable), font 0, at (x, y).
void appendstatetexts(FEcontrol *control, const char *text, int32_t x, int32_t y);

// Draws a framed message centred on the screen straight into the back buffer
// and shows it at once, outside the frame cycle; the next frame paints over
// it.  Texts past 259 characters or 14 lines are cut there.
void showmessagenow(const char *text);
