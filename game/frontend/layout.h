// Screen layout files: one open layout (a sectioned text from the layout
// archive), the helpers that read an item's position and size from it, and
// the makers that create a control of a kind at an item.
#pragma once

#include <cstdint>

#include "frontend/controls.h"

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

// ---- controls at layout items ---------------------------------------------------
//
// Each maker selects the item, reads its kind's keys and calls the kind's
// maker with the position read and the other arguments unchanged.  A missing
// item or key leaves its value at 0 (reported as above).

void layoutbulletbutton(FEcontrol *control, const char *item, const char *text, int32_t type, FEhandler user);
void layouttogglebutton(FEcontrol *control, const char *item, const char *const *texts, int32_t count,
                        int32_t index, int32_t type, FEhandler user);
// The back and forward buttons stand at their fixed places.
void layoutbackbutton(FEcontrol *control, FEhandler user);
void layoutforwardbutton(FEcontrol *control, FEhandler user);
void layoutforwardbutton2(FEcontrol *control, FEhandler user);
void layoutswitchbutton(FEcontrol *control, const char *item, FEhandler user);
void layoutringbutton(FEcontrol *control, const char *item, FEhandler user);
void layoutidlebutton(FEcontrol *control, const char *item, FEhandler user);
void layoutphotobutton(FEcontrol *control, const char *item, FEhandler user);
void layoutloadbutton(FEcontrol *control, const char *item, FEhandler user);
// xposition, yposition, width and height.
void layoutframe(FEcontrol *control, const char *item);
// A drop-down list of the selector kind.
void layoutlist(FEcontrol *control, const char *item, const char *const *choices, const char *title, int32_t count,
                int32_t rows, int32_t placement, FEhandler user);
void layoutselector(FEcontrol *control, const char *item, const char *const *choices, const char *title,
                    int32_t count, int32_t rows, int32_t index, int32_t placement, FEhandler user);
// xposition, yposition, width, height and direction (the gauge's flags).
void layoutgauge(FEcontrol *control, const char *item, int32_t maximum, int32_t value);
// xposition, yposition, direction (1 vertical), height and width: the
// length is the height of a vertical slider and the width of a horizontal one.
void layoutslider(FEcontrol *control, const char *item, int32_t total, int32_t visible, FEhandler user);
// A value slider as long as the item's width (its height is read, the
// track's picture gives the height).
void layoutbarslider(FEcontrol *control, const char *item, int32_t steps, int32_t value, FEhandler user);
void layouttextentry(FEcontrol *control, const char *item, char *buffer, int32_t size, int32_t maxwidth,
                     int32_t classes, FEhandler user, int32_t ownervalue);
// A label of at most 1000 pixels.
void layoutlabel(FEcontrol *control, const char *item, const char *text);
void layoutbutton(FEcontrol *control, const char *item, const char *text, int32_t font, int32_t alignment,
                  FEhandler user);
