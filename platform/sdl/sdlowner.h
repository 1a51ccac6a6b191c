// The SDL back end: one persistent thread of the platform owns every SDL
// video, event and joystick call.  Other threads hand it work and wait; it
// turns SDL's events into the windows' messages and the joystick slots.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "../backend.h"

namespace plat::sdl {

// Starts the owner thread once; false when it could not run.
bool start();
// True when the video subsystem came up (windows can be made).
bool hasvideo();
// Runs work on the owner thread and waits for it; false when the thread is
// not running (never started, or stopped at exit).
bool call(const std::function<void()> &work);

// Why video did not come up (empty while it did or was not tried).
const char *novideoreason();

// The SDL window id, 0 on failure.
uint32_t createwindow(const windowdesc &desc);
void destroywindow(uint32_t id);
void placewindow(uint32_t id, int x, int y, int width, int height);
void minimisewindow(uint32_t id);
void restorewindow(uint32_t id);
void raisewindow(uint32_t id);
void grabkeyboard(uint32_t id, bool grab);
void showcursor(bool visible);
// Client point of window id (0: the screen point).
void warpcursor(uint32_t id, int x, int y);
void screensaver(bool allowed);
bool screensize(int *width, int *height);
// The toggle states of Caps, Num and Scroll Lock as SDL holds them.
void lockstates(bool *caps, bool *num, bool *scroll);
void setlockstates(bool caps, bool num, bool scroll);
// Shows a frame of 0x00RRGGBB pixels in the program's window: scaled to fit
// (full screen) or the part under the window (a desktop-sized frame).
void showframe(const uint32_t *pixels, int width, int height, bool fullscreen);
// The pixels the program's window shows now, as 0x00RRGGBB; false without one.
bool readshown(std::vector<uint32_t> *pixels, int *width, int *height);
// -1 when SDL could not show it.
int messagebox(const char *text, const char *caption, bool okcancel);

// The SDL scancode's PC set-1 scan code, extended bit and virtual key; false
// for keys without one.  numlock chooses the keypad's keys.
bool translatekey(int sdlscancode, bool numlock, uint32_t *scan, bool *extended, uint32_t *vk);

}  // namespace plat::sdl
