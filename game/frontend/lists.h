// List controls and labels.  The label ("SYS", not enabled) is one text
// element; its text, font and colour can be changed in place.  The scroll
// list shows a window of the owner's item controls beside a slider.  The
// drop-down list is a titled bullet button that opens a dialog layer listing
// the choices; the selector shows the current choice between two arrows that
// step through the choices, and opens the same drop-down from its centre.
// Both report a chosen index (0 ... count - 1) to the list's user handler as
// its event code, and -1 when the drop-down is cancelled.
#pragma once

#include <cstdint>

#include "frontend/menu.h"

struct FEcontrol;
struct GUIelement;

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

// ---- drop-down list and selector ("LDR") ------------------------------------------

// The choices and title of a drop-down list or selector, kept in a block of
// their own (the kind bytes hold its address) and freed with the control.
struct dropdowndata {
  const char *const *choices;
  const char *title;
  uint8_t count, rows, index, placement;  // placement 0 above, 1 right, 2 below, 3 left
};
// The list's data; null for a control that is not a drop-down list or selector.
const dropdowndata *dropdownof(const FEcontrol *list);

constexpr int32_t dropdowntop = 70, dropdownbottom = 460;
constexpr int32_t dropdownsound = 2;
constexpr int32_t dropdowncanceltext = 1395;
constexpr int32_t dropdowncancelled = -1;
// The selector's arrows: the table entries of their pictures and their sound class.
constexpr int32_t selectorbackentry = 138, selectorforwardentry = 149;
constexpr int32_t selectorarrowsound = 17, selectorcentresound = 18;
constexpr uint32_t selectorhitcolour = 0x40AA0000u;
constexpr int32_t selectorminwidth = 70;

// The "LDR" record with a one-control child array, returned unmade.
FEcontrol *makedropdownlist(FEcontrol *list, const char *const *choices, const char *title, int32_t count,
                            int32_t rows, int32_t placement, int32_t x, int32_t y, FEhandler user);
// A drop-down list whose child is a bullet button showing the title.
void makedropdown(FEcontrol *list, const char *const *choices, const char *title, int32_t count, int32_t rows,
                  int32_t placement, int32_t x, int32_t y, FEhandler user);
// A behaviour handler that opens the drop-down on 12.
int32_t dropdownonactivate(FEcontrol *control, int32_t event);
// The user handler of the title button and the selector's centre: on 17 it
// opens the drop-down of their list as a dialog layer.
int32_t dropdownopen(FEcontrol *control, int32_t event);
// The drop-down layer's close callback.
void dropdownclose(menuword cookie, menuword *args);

void makeselector(FEcontrol *list, const char *const *choices, const char *title, int32_t count, int32_t rows,
                  int32_t index, int32_t placement, int32_t x, int32_t y, FEhandler user);
void makeselectorarrow(FEcontrol *control, int32_t entry, int32_t x, int32_t y);
// Clamps to 0 ... count - 1 and stores the index; a selector also shows the
// choice in its centre and is laid out again.
void setselector(FEcontrol *list, int32_t index);
int32_t selectorarrowlook(FEcontrol *control, int32_t event);
int32_t selectorcentrelook(FEcontrol *control, int32_t event);
// The centre's hit area for its first text: the text's width + 7 (at least
// 70) by its height + 2.
void selectortextsize(GUIelement *elements, int32_t *width, int32_t *height);
