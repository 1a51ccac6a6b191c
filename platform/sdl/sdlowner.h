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
// Hands the primary's frame to the owner, which shows it in the program's
// window at its next refresh: scaled to fit keeping its shape (full screen) or
// the part under the window (a desktop-sized frame).  The frame's pixel store
// is exchanged for the one the owner let go.  A frame that arrives while the
// one before is still waiting for its refresh waits until the owner took
// that one, as a card's flip waits for the vertical blank; so the drawing
// thread never runs ahead of the screen by more than one frame.
void postframe(dd::frame &f);
// Waits until the owner has shown every frame handed to it (tests, benchmarks).
void waitshown();
// The refresh the owner paces its frames at, in frames a second (0: no
// pacing).  setrefresh replaces the display's figure (tests and benchmarks;
// -1 puts it back).
int refreshrate();
void setrefresh(int hz);
// The pixels the program's window shows now, as 0x00RRGGBB; false without one.
bool readshown(std::vector<uint32_t> *pixels, int *width, int *height);
// Paints the program's window black without forgetting its frame, as a window
// laid over it would leave it (tests of the redraw).
void blankwindow();
// Handles the events SDL holds now, on the owner thread (tests).
void drain();
// Frames handed over and frames the owner took for the screen so far.
void framecounts(uint64_t *posted, uint64_t *taken);

// Where a frame of fw x fh lands in a window of ww x wh when it is scaled to
// fit keeping its shape: centred, bands left and right or above and below.
struct fitbox {
  int x, y, w, h;
};
fitbox fitframe(int fw, int fh, int ww, int wh);
// A window point as the frame's pixel under it, held inside the frame (a
// point in a band reads as the frame's nearest edge).  True when the point
// lay inside the frame.
bool windowtoframe(const fitbox &b, int fw, int fh, int x, int y, int *fx, int *fy);
// The window point that shows the frame's pixel: the first one that reads
// back as that pixel, so that a warp and the motion it causes agree.
void frametowindow(const fitbox &b, int fw, int fh, int fx, int fy, int *x, int *y);
// -1 when SDL could not show it.
int messagebox(const char *text, const char *caption, bool okcancel);

// The SDL scancode's PC set-1 scan code, extended bit and virtual key; false
// for keys without one.  numlock chooses the keypad's keys.
bool translatekey(int sdlscancode, bool numlock, uint32_t *scan, bool *extended, uint32_t *vk);

}  // namespace plat::sdl
