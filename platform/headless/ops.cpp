// The headless back end's table: no window, no screen and no devices of its
// own.  Tests inject input and plug virtual joysticks; boxes are printed and
// kept by the stand-in itself.
#include "../audiointernal.h"
#include "../backend.h"

namespace plat {
namespace {

bool headlessstart() { return true; }
const char *headlesswhynot() { return ""; }
bool headlesscreatewindow(const windowdesc &, uint32_t *id) {
  *id = 0;
  return true;
}
void noid(uint32_t) {}
void noplace(uint32_t, int, int, int, int) {}
void nograb(uint32_t, bool) {}
void nocursor(bool) {}
void nowarp(uint32_t, int, int) {}
void nosaver(bool) {}
bool noscreen(int *, int *) { return false; }
// Lock keys start off and live in the stand-in's own key state.
void nolockstates(bool *caps, bool *num, bool *scroll) { *caps = *num = *scroll = false; }
void nosetlockstates(bool, bool, bool) {}
int nobox(const char *, const char *, bool) { return -1; }
void nojoystickservice() {}

}  // namespace

constinit const backendops headlessbackend = {
    .kind = backendkind::headless,
    .name = "headless",
    .start = headlessstart,
    .whynot = headlesswhynot,
    .createwindow = headlesscreatewindow,
    .destroywindow = noid,
    .placewindow = noplace,
    .minimisewindow = noid,
    .restorewindow = noid,
    .raisewindow = noid,
    .grabkeyboard = nograb,
    .showcursor = nocursor,
    .warpcursor = nowarp,
    .screensaver = nosaver,
    .screensize = noscreen,
    .lockstates = nolockstates,
    .setlockstates = nosetlockstates,
    .messagebox = nobox,
    .joystickservice = nojoystickservice,
    .audioavailable = audiodev::headlessaudioavailable,
    .audioopen = audiodev::headlessaudioopen,
    .audioclose = audiodev::headlessaudioclose,
    .audiopause = audiodev::headlessaudiopause,
    .audiolock = audiodev::headlessaudiolock,
    .audioservice = audiodev::headlessaudioservice,
    .present = dd::headlesspresent,
};

}  // namespace plat
