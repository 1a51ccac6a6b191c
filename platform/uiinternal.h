// Inside the user-interface stand-in: the window record and the entry points
// through which a back end feeds input and window changes into the queues.
#pragma once

#include <cstdint>
#include <string>

#include "plat/ui.h"

namespace plat {

struct window {
  uint32_t serial = 0;
  uint32_t owner = 0;  // thread id of the creator, whose queue gets the messages
  std::string classname;
  std::string title;
  windowproc proc = nullptr;
  int classcursor = cursor_arrow;
  uint32_t style = 0;
  uint32_t exstyle = 0;
  rect client{};  // screen coordinates
  bool alive = true;
  bool minimised = false;
  bool invalid = true;
  uint32_t backendid = 0;  // the back end's own window id, 0 when it makes none
};

namespace detail {

// The window that gets keyboard and mouse input when the back end names none:
// the active window, else the newest live window.
window *inputtarget();
window *windowbybackendid(uint32_t id);

// Runs the key through the key state and the keyboard hook; false when the
// hook swallowed it (the key state then stays as it was).
bool filterkey(uint32_t vk, uint32_t scan, bool extended, bool up);
// A key from the back end: filtered, then posted as a key or system-key
// message to target (null: the input target, unless anywindow is false).
void deliverkey(window *target, uint32_t vk, uint32_t scan, bool extended, bool up, bool repeat,
                bool anywindow = true);
// A mouse message at client point (x, y) with the mk_* bits.
void delivermouse(window *target, uint32_t id, int x, int y, uint32_t keys);
// Posts any message to the target as input (key messages are filtered first).
void delivermessage(window *target, uint32_t id, uintptr_t wordvalue, intptr_t longvalue);

// Window changes reported by the back end.
void activate(window *w);  // null: the program loses the activation
// The user's own switch: to the window, or (null) to another program.
void userfocus(window *w);
void windowminimised(window *w, bool minimised);
void windowmoved(window *w, int clientx, int clienty);
void windowsized(window *w, int width, int height);
void windowexposed(window *w);
void windowclosebox(window *w);

// Every window, class, queued message, key, hook and switch forgotten, as at
// start (the reset between tests).
void resetui();

// The headless screen and keyboard figures (tests set them).
void setheadlessscreen(int width, int height);
void setkeyboardtype(int type, int subtype);
int screensaverstarts();
int monitorpoweroffs();

}  // namespace detail
}  // namespace plat
