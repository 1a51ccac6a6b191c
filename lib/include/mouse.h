// The library's mouse: position clamped to limits and buttons, written by the
// main window thread's mouse messages, and the snapshot the game reads.
// Buttons: bit 0 left, bit 1 right, bit 2 middle.
#pragma once

#include <atomic>
#include <cstdint>

struct windisplay;
namespace plat {
struct window;
}

struct mousesnapshot {
  std::atomic<int32_t> x, y, buttons;
};
// Refreshed by readmouse.
extern mousesnapshot mousesnap;

using mouseclickproc = void (*)(int32_t buttons);
using mouseroutine = void (*)();
using mousereadproc = int32_t (*)();
// Installed by initmouse: the show and hide routines (which move the
// visibility count) and the read routine.
extern mouseroutine mouseshowroutine;
extern mouseroutine mousehideroutine;
extern mousereadproc mousereadroutine;

int32_t initmouse();
// Does nothing before initmouse or without the window lock.
void movemouse(int32_t x, int32_t y, int32_t buttons, int32_t click);
void setmouselimits(int32_t minx, int32_t miny, int32_t maxx, int32_t maxy);
void getmouselimits(int32_t *minx, int32_t *miny, int32_t *maxx, int32_t *maxy);
void getmouse(int32_t *buttons, int32_t *x, int32_t *y);
int32_t readmouse();
void setmousexy(int32_t x, int32_t y);
// The front end's click callback, called with the buttons on button-down messages.
void setmouseclick(mouseclickproc routine);
int32_t mousevisibility();
// The mouse as at start, before initmouse (between tests that share one process).
void resetmouse();

int32_t lib_mbutton(windisplay *d, plat::window *w, uint32_t message, uintptr_t wordvalue, intptr_t longvalue,
                    intptr_t *result);
int32_t lib_mouse(windisplay *d, plat::window *w, uint32_t message, uintptr_t wordvalue, intptr_t longvalue,
                  intptr_t *result);
