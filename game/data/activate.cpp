// The activation watch.
#include "data/activate.h"

#include "data/stubs.h"
#include "startup.h"

// Turns activation messages into a flag on the window thread and lets the main thread's regular
// check act on it, so the renderer is rested and restored outside the handler. The handler sits in
// front of the earlier one, and hookactivateapp must run before the checks can see a change.
std::atomic<int32_t> appinactive{0};
int32_t apprest = 0;
int32_t appeverinactive = 0;

namespace {

constexpr uint32_t msg_activateapp = 28;

winmessagehandler previoushandler = nullptr;

// On the main window thread: notes whether the application is being
// deactivated (first parameter 0) and passes the message on.
int32_t activatehandler(windisplay *display, plat::window *window, uint32_t message, uintptr_t wordvalue,
                        intptr_t longvalue, intptr_t *result) {
  if (display == nullptr || window == nullptr || window != getmainhwnd()) return 0;
  appinactive.store(wordvalue == 0 ? 1 : 0);
  if (previoushandler != nullptr) return previoushandler(display, window, message, wordvalue, longvalue, result);
  return 0;
}

}  // namespace

void hookactivateapp() {
  appinactive.store(0);
  apprest = 0;
  appeverinactive = 0;
  winmessagehandler installed = getwinmessagehandler(msg_activateapp);
  // Hooking twice must not make the handler call itself.
  if (installed != activatehandler) previoushandler = installed;
  setwinmessagehandler(msg_activateapp, activatehandler);
}

int32_t appactivecheck(int32_t hardware) {
  if (appinactive.load() != 0) {
    appeverinactive = 1;
    // The rest happens once per absence. Without hardware apprest stays 0, so coming back then
    // gives 0 rather than 2.
    if (!apprest && hardware != 0) {
      apprest = 1;
      MORVEL_flushwindow();
      MORVEL_treset();
      MORVEL_setstate(108, 1);
    }
    return 1;
  }
  if (apprest) {
    // The flag is cleared whatever hardware says, so 2 is returned for a single call.
    apprest = 0;
    if (hardware != 0) {
      MORVEL_setstate(35, 0);
      MORVEL_setvideomode(1, 2, 1);
      MORVEL_setstate(108, 0);
    }
    return 2;
  }
  return 0;
}

int32_t appactivecheckfe(int32_t hardware) { return appactivecheck(hardware); }
int32_t appactivecheckgame(int32_t hardware) { return appactivecheck(hardware); }
