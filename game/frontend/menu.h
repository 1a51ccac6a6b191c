// The menu framework: screens of controls laid out, drawn through the dirty
// tiles, given the pointer and freed; dialogs as layers; the screen refresh
// and the widget animations.
#pragma once

#include <cstdint>

// Marks a rectangle for redrawing into the back buffer (1) or for copying
// from the back buffer to the display (2).
void markredraw(int32_t x, int32_t y, int32_t width, int32_t height);
void markcopy(int32_t x, int32_t y, int32_t width, int32_t height);

// The marks made while the tile grid is not built (tests read and reset them).
struct markrecord {
  int32_t x, y, width, height, state;
};
extern markrecord lastmark;
extern int32_t markcalls;
