// Services of the 2D graphics library that the core library uses.
#pragma once

#include <cstdint>

// 1 while a display surface is locked for drawing.
int32_t issurfacelocked();

// ---- the display record and the display services the window thread uses ----

#include <atomic>

namespace plat {
struct window;
}

// The display record handed to every main-window message handler.  The fields
// the core library uses: the main window, the full-screen flag, the client
// area's screen origin and size, and the DirectDraw object (non-null while one
// exists).  Words the window thread and the main thread share are atomics.
struct windisplay {
  std::atomic<plat::window *> hwnd;
  std::atomic<uint8_t> fullscreen;
  std::atomic<int32_t> x, y;           // client origin on the screen
  std::atomic<int32_t> width, height;  // client size
  std::atomic<void *> ddobject;
};

// The one display record of the program.
extern windisplay displayrecord;

// The display's size and depth, and the option flags (bit 0x20: a sizable window).
extern std::atomic<int32_t> displaywidth;
extern std::atomic<int32_t> displayheight;
extern std::atomic<int32_t> displaydepth;
extern std::atomic<int32_t> displayflags;

// 1 when the display may be used (the program is active and the main window exists).
int32_t candisplay();
// Releases surfaces, the DirectDraw object and the mode list (on the window thread).
void disposewindisplay(windisplay *display);
// Selects no current drawing window.
void clearcurrentwindow();
// Copies the current-window and display-window records into buffer, and back.
constexpr int windowsavesize = 128;
void savewindows(void *buffer);
void restorewindows(const void *buffer);
// 1 when the call named may go on; a locked surface on the main thread is fatal.
int32_t checksurfaceunlocked(const char *name);
// Sets count palette entries from first on, from RGB byte triples.
void setrgbpalette(int32_t first, int32_t count, const uint8_t *rgb);
