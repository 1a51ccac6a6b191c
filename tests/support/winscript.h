// Driving the main window headless: key and mouse messages as the system posts
// them, a wait until the window thread has handled everything posted so far,
// opening a window for input tests, and registry files for the joystick names.
#pragma once

#include <cstdint>
#include <string>

#include "plat/headless.h"
#include "plat/ui.h"

// A key message as the system posts it for the set-1 scan code (the system-key
// form when alt is set).
plat::headless::scriptstep keystep(uint32_t vk, uint32_t scan, bool up, bool extended = false, bool alt = false,
                                   uint32_t repeat = 1, uint32_t delay = 0);
// A mouse message at the client point with the mk_* key-state bits.
plat::headless::scriptstep mousestep(uint32_t message, int x, int y, uint32_t keys, uint32_t delay = 0);
void injectstep(const plat::headless::scriptstep &s);

// Waits until the main window's thread has handled every message posted to
// it before the call (a marker message goes through the queue behind them).
void syncwindow();

// Opens the main window headless with the display size set to the client
// size, and waits until its first messages are handled.
plat::window *openwindow(int32_t width = 640, int32_t height = 480, bool fullscreen = false);

// Runs the system tasks and advances the hand-driven clock until done() or
// limit ms of that clock have passed.
template <typename F>
bool runtasksuntil(F done, int limit = 5000);
bool runtasksstep();

// Writes a registry file for the stand-in and makes it the one in use; the
// file is removed and the default place restored by the destructor.
struct registryfile {
  explicit registryfile(const std::string &text);
  ~registryfile();
  registryfile(const registryfile &) = delete;
  registryfile &operator=(const registryfile &) = delete;
  void rewrite(const std::string &text);
  std::string path;
};

template <typename F>
bool runtasksuntil(F done, int limit) {
  for (int i = 0; i < limit; i++) {
    if (done()) return true;
    runtasksstep();
  }
  return done();
}
