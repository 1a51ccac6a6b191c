// Windows over memory, the current window, the display and back window
// records, and the clip box.
#pragma once

#include <cstdint>

#include "graphics.h"

constexpr uint32_t windowid = 0x57494E44;         // 'WIND' while valid
constexpr uint32_t removedwindowid = 0x57494E6B;  // 'WINk' once removed

constexpr int32_t windowmaxwidth = 16384;
constexpr int32_t windowmaxheight = 8192;
constexpr int32_t shapeheadersize = 16;

// Window kinds.
constexpr uint8_t memorywindow = 0;
constexpr uint8_t videowindow = 255;

// The selected window (a copy), the visible page and the page drawn before a flip.
extern window currentwindow;
extern window displaywindowrecord;
extern window backwindowrecord;
// The 8 x 8 window selected instead of one whose surface cannot be locked.
extern window *scratchwindow;

// The shape type of a depth: 0 for a depth that has none.
uint8_t bpptotype(int32_t bpp);
// Bits a pixel of a depth takes in memory (15 counts as 16).
inline int32_t windowbits(int32_t bpp) { return bpp == 15 ? 16 : bpp; }
// Bytes a row of width pixels takes at a depth.
int32_t windowpitch(int32_t width, int32_t bpp);

window *createwindowadra(int32_t width, int32_t height, int32_t bpp, int32_t memclass, int32_t report);
window *trycreatewindowadr(int32_t width, int32_t height, int32_t bpp, int32_t memclass);
window *createwindowdefadr(int32_t width, int32_t height, int32_t memclass);

int32_t setcurrentwindow(const window *w);
void backwindow();
window *getdisplaywindow();
window *getbackwindow();
void setclip(int32_t minx, int32_t miny, int32_t maxx, int32_t maxy);

// Display services the window selection uses: a memory window locks nothing
// and succeeds; a video window's surface is locked and the window's address
// refreshed.
int32_t locksurface(windisplay *display, void *surface, window *w);
void unlocksurface(windisplay *display);
void releasesurface(windisplay *display, void *surface);
int32_t isdisplaymodex();
