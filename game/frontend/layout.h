// Screen layout files: one open layout (a sectioned text from the layout
// archive) and the helpers that read an item's position and size from it.
#pragma once

#include <cstdint>

struct layoutsection;

// A rectangle of a layout: left, top, right and bottom, inclusive.
struct layoutbox {
  int16_t left, top, right, bottom;
};

// The help texts (front-end text file) of the picture buttons the layout
// helpers create.
enum : int32_t {
  helpback = 1529,
  helpforward = 1530,
  helpforward2 = 1532,
  helpswitch = 1545,
  helpring = 1528,
  helpidle = 1527,
  helpphoto = 1554,
};

// The open layout: its text (zero-terminated) and its section table.
extern char *layouttext;
extern layoutsection *layouttable;

// Closes the open layout, loads the named entry of the layout archive and
// indexes it; the number of items.
int32_t openlayout(const char *name);
void closelayout();

// An item's xposition and yposition.  An item, or a key, missing from the
// layout leaves its values at 0 and is reported once on the debug channel.
void layoutpos(const char *item, int16_t *x, int16_t *y);
// xposition, yposition, width and height as left, top, right = x + width - 1
// and bottom = y + height - 1.
void layoutrect(const char *item, layoutbox *rect);
// One integer key of an item (0 when missing), for the makers of the kinds
// that read direction, width or height beside the position.
int32_t layoutvalue(const char *item, const char *key);
