// The back ends of the platform: one table of operations each, chosen once at
// start-up.  The user-interface, joystick and later the display and sound
// stand-ins call the chosen table and never ask which back end runs.  A new
// service adds its slots at the end of backendops and fills them in every
// table, in slot order.
#pragma once

#include <cstdint>

#include "plat/audio.h"
#include "plat/dd.h"
#include "plat/ui.h"

namespace plat {

// A window the back end makes: the client area in screen coordinates.
struct windowdesc {
  const char *title;
  int x, y, width, height;
  bool fullscreen;
  bool resizable;
};

struct backendops {
  backendkind kind;
  const char *name;  // as $RINKGAME_BACKEND names it
  // Brings the back end up; false when it cannot run here (no display).
  bool (*start)();
  // The text that says why start failed (valid after a failed start).
  const char *(*whynot)();

  // ---- windows (ids are the back end's own; 0 is no window) ----
  // False on failure; a back end without real windows answers id 0.
  bool (*createwindow)(const windowdesc &desc, uint32_t *id);
  void (*destroywindow)(uint32_t id);
  void (*placewindow)(uint32_t id, int x, int y, int width, int height);
  void (*minimisewindow)(uint32_t id);
  void (*restorewindow)(uint32_t id);
  void (*raisewindow)(uint32_t id);
  void (*grabkeyboard)(uint32_t id, bool grab);

  // ---- cursor, screen, keyboard, boxes ----
  void (*showcursor)(bool visible);
  // Client point of window id (0: the screen point).
  void (*warpcursor)(uint32_t id, int x, int y);
  void (*screensaver)(bool allowed);
  // False when the back end has no screen of its own (the stand-in's figures hold).
  bool (*screensize)(int *width, int *height);
  // The toggle states of Caps, Num and Scroll Lock the back end holds.
  void (*lockstates)(bool *caps, bool *num, bool *scroll);
  void (*setlockstates)(bool caps, bool num, bool scroll);
  // The box shown to a person; -1 when the back end shows none.
  int (*messagebox)(const char *text, const char *caption, bool okcancel);

  // ---- joysticks ----
  // Makes sure the devices can appear in the slots.
  void (*joystickservice)();

  // ---- sound output (plat/audio.h) ----
  // True when an output device exists.
  bool (*audioavailable)();
  // Opens the device paused; false when it cannot.
  bool (*audioopen)(const audioformat &format);
  void (*audioclose)();
  void (*audiopause)(bool paused);
  // Keeps the device's consumer out of the ring (around a reset).
  void (*audiolock)(bool locked);
  // Lets the consumer catch up (headless: the clock); null when the device's
  // own thread plays.
  void (*audioservice)();

  // ---- display (plat/dd.h) ----
  // Shows the primary's frame; called after a flip, a blit onto it or its
  // unlock.  The back end may take the frame's pixel store (exchanging it for
  // one of the same kind), so that a kept frame costs no second copy.
  void (*present)(dd::frame &f);
};

namespace dd {
// The display slots of the two tables.
void headlesspresent(frame &f);
void sdlpresent(frame &f);
}  // namespace dd

// The tables, in the order $RINKGAME_BACKEND lists them.
extern const backendops sdlbackend;
extern const backendops headlessbackend;

// The chosen table (chosen at the first use).
const backendops &backendtable();

}  // namespace plat
