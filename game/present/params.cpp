// The match scene parameters and the presentation's switches.
#include "present/params.h"

#include "data/config.h"
#include "display.h"
#include "morveldll.h"
#include "pending.h"
#include "present/render.h"

// Holds the shared match parameters and presentation switches, and decides whether a screen
// resolution can be used. Resolution 0 is accepted without any query. Higher ones are checked
// against the driver's mode record when its entry is loaded, otherwise against the display's mode
// list.
enginesetup sceneparams{};
presentationswitches presswitches{};
int32_t dmanstartvalue = 0;
const void *renderabout = nullptr;

const enginesetup &scenedefaults() {
  static const enginesetup defaults{0, 640, 480, 640, 480, 0, 0, 640, 480, 0, 0, 42, 0, 0, 0, {}, 0, 0, 0, 0};
  return defaults;
}

int32_t modeavailable(int32_t n) {
  if (n != 0 && (voodoorushcard != 0 || permedia2card != 0)) return 0;
  if (n == 0) return 1;
  if (n < 0 || n >= resolutioncount) return 0;
  if (driverentries.MORVEL_about != nullptr) {
    const driverabout *about = MORVEL_about();
    int32_t mode = findvideomode(n);
    if (mode < 0 || about == nullptr) return 0;
    // A D3D card must report at least 3 for the mode and others 2, so a value of 2 is refused only
    // on D3D.
    const int32_t needed = about->cardid == MORVEL_CARD_D3D ? 3 : 2;
    return about->modes[mode].depthbuffers >= needed ? 1 : 0;
  }
  // Software draws only at the first two resolutions.
  if (n > 1) return 0;
  const int32_t count = getdisplaymodecount();
  for (int32_t i = 0; i < count; i++) {
    displaymodeinfo info{};
    if (getdisplaymodeinfo(i, &info) == 0) continue;
    if (info.width == modewidth(n) && info.height == modeheight(n) &&
        (info.colourbits == 16 || info.colourbits == 15 || info.colourbits == 8))
      return 1;
  }
  return 0;
}
