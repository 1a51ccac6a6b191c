// The exhibition and controller set-up screens run headless for tests: the
// front-end installation of the shell's tests with this road's art added
// (the look's archive with the screens' backgrounds, the demo layouts, the
// team names and logos, the controller icons), the front end started as the
// shell starts it, a screen entered through the history, and everything
// put back afterwards.
#pragma once

#include <cstdint>

#include "frontend/menu.h"
#include "shellfixture.h"

struct screenfixture {
  // Stock teams 0 .. teams - 1 are used (27: every club, 8 and 26 with their
  // logos among them); kind is the setting "Current Mode".
  explicit screenfixture(const settingsplan &settings = {}, int32_t teams = 27, int32_t kind = 0);
  ~screenfixture();
  screenfixture(const screenfixture &) = delete;
  screenfixture &operator=(const screenfixture &) = delete;

  // Enters a screen with gotoscreen and runs passes until it is built.
  void enter(screenhandler screen, menuword a0 = 0, menuword a1 = 0);
  // Passes of the front-end loop (systemtask, menuprocess, menupresent).
  void passes(int32_t n);
  // Leaves the screen that is open: its leave-to handler runs.
  void leave();

  shellfixture shell;
  menuscript &script;
};

// Where the demo exhibition layout puts an item.
void exbaseitempos(const char *item, int32_t *x, int32_t *y);
