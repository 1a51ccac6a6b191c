// Controls of the headless back end for tests: input injected as the system's
// messages (alone or as a timed script), focus and minimising as a user would
// cause them, and the screen and keyboard figures.
#pragma once

#include <cstdint>

#include "plat/ui.h"

namespace plat::headless {

// One step of an input script: the message with its word and long value,
// delivered delay ms of the platform clock after the previous step.
struct scriptstep {
  uint32_t message;
  uintptr_t wordvalue;
  intptr_t longvalue;
  uint32_t delay;
};

// Delivers one message as input to the input window (the active window, else
// the newest): key messages go through the key state and the keyboard hook
// first, mouse messages move the cursor.  Runs on the calling thread.
void inject(uint32_t message, uintptr_t wordvalue, intptr_t longvalue);
// A key as the back end would make it: the system-key form while Alt is held,
// the previous-state bit from the key state.
void injectkey(uint32_t vk, uint32_t scan, bool extended, bool up);

// Plays the steps on an input thread of the platform (copied; one script at
// a time, a new one waits for the old).  scriptdone is true once every step
// has been delivered.
void playscript(const scriptstep *steps, int count);
bool scriptdone();
// Waits (polling each ms of real time) until the script is done; false after
// timeoutms of real time.
bool waitscript(uint32_t timeoutms);

// What a user does to the window: the program gains (window) or loses (null)
// the activation; the close box; minimising and restoring; exposing it.
void focus(window *w);
void closebox(window *w);
void minimise(window *w, bool minimised);
void expose(window *w);

// Ends the scripts playing or waiting to play (their steps are not delivered).
void stopscripts();

void setscreen(int width, int height);  // default 1024 x 768
void setkeyboard(int type, int subtype);  // default 4, 0
// Times the default processing started the screen saver or switched the
// monitor off.
int screensaverstarts();
int monitorpoweroffs();

}  // namespace plat::headless

namespace plat {

// The tear-down of tests that share one process: the headless back end, the
// real clock, no timer armed, every fault switch off, no window, class, hook,
// box, joystick, drive mapping or script left, the registry at its default
// place.  Threads a test started are its own to end.
void resetplatform();

}  // namespace plat
