// The match panel fonts and the camera editor, a developer panel that edits
// camera 0 with the mouse (nothing in the game opens it).
#pragma once

#include <array>
#include <cstdint>

struct GRFONT;

// The match panel fonts ("tp12.ffn" and "bigger.ffn"), loaded at each match
// start; null when not loaded.
extern GRFONT *panelfontsmall;
extern GRFONT *panelfontbig;

// The camera-type and target labels of the editor's fields.
extern const std::array<const char *, 4> camtypelabels;
extern const std::array<const char *, 22> camtargetlabels;

struct cameditorstate {
  int32_t panel;             // -1 while closed
  int32_t field, lastfield;  // highlighted field 0..11 and the previous one
  int32_t x, y;              // cursor in panel pixels (0..167, 0..47)
  int32_t held;              // a button is held
  int32_t drag;              // accumulated vertical drag
  int32_t savedx, savedy;    // the pointer when the button went down
  int32_t capture;           // the pointer is held at (100, 100)
  int32_t step;              // pending key step (+1, -1, 0 none)
  int32_t zoom;              // editor zoom level 0..99
  int32_t kind, target;      // the kind and target the editor set last
};
extern cameditorstate cameditorst;

// The editor's starting state (closed, zoom 50).
void cameditorreset();
void cameditoropen();
void cameditorclose();
// One step of the editor: reads the mouse and applies it.
void cameditor();
// The editor's panel draw routine.
void cameditordraw(int32_t mode, int32_t value);
// A key step for the highlighted field: +1 for the up arrow (0x4800), else -1.
void cameditorkey(int32_t key);
// The mouse deltas since the last read (around (100, 100) while captured).
void cameditormouse(int32_t *dx, int32_t *dy, int32_t *buttons);
// The field under a cursor position.
int32_t cameditorfield(int32_t x, int32_t y);
// A green cross-hair while a capture value is set.
void cameditorcross();
