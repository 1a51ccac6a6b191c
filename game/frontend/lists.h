// List controls and labels.  The label ("SYS", not enabled) is one text
// element; its text, font and colour can be changed in place.
#pragma once

#include <cstdint>

struct FEcontrol;

void makelabel(FEcontrol *control, const char *text, int32_t alignment, int32_t x, int32_t y, int32_t fitwidth);
// Left-aligned, in font 1.
void makelabel1(FEcontrol *control, const char *text, int32_t x, int32_t y, int32_t fitwidth);
// These change the label's first element; the caller redraws.
void setlabeltext(FEcontrol *control, const char *text);
void setlabelfont(FEcontrol *control, int32_t font);
void setlabelcolour(FEcontrol *control, uint32_t colour);

// ---- scroll list ("SCL") -------------------------------------------------------

// The scroll list's kind data.
struct scrolllistdata {
  int16_t visible, count, range, first, width, height;
};
scrolllistdata scrolllistof(const FEcontrol *list);

// Child 0 holds the items, child 1 is the slider beside (vertical) or below
// them, shown only when the items exceed the visible count.  1 for a null list.
int32_t makescrolllist(FEcontrol *list, FEcontrol *items, int32_t count, int32_t x, int32_t y, int32_t width,
                       int32_t height, int32_t vertical, int32_t visible);
// Shows the items from first on (clamped) and moves the slider; 1 when the
// control is not a scroll list.
int32_t scrolllistscroll(FEcontrol *list, int32_t first);
void scrolllistcount(FEcontrol *list, int32_t count, int32_t visible);
