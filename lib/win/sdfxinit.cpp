// The platform side of the effects bus: every effect type maps onto the
// mixer's reverb bus.
#include "errors.h"
#include "sndlib.h"

namespace {
constexpr const char *module = "win\\sdfxinit";
}  // namespace

void iSNDwinsetfx(int32_t type) {
  switch (type) {
    case 0:
      return;
    case 5:
    case 10:
    case 20:
    case 30:
    case 40:
    case 50:
    case 100:
    case 110:
    case 120:
      iSNDreverbsetup(sndplat.outputrate.load());
      iSNDmixsethooks(iSNDreverbreset, iSNDreverbsend, iSNDreverbbus);
      return;
    default:
      seterrorcontext(module, "iSNDwinsetfx", __LINE__);
      abortmessage("SNDfxinitbus - FX TYPE %i IS NOT MAPPED.\n", type);
      return;
  }
}

int32_t iSNDplatformfxinit(int32_t, int32_t type) {
  sndplat.effectshook = iSNDwinsetfx;
  sndplat.effectstype = type;
  // Laid out under the audio lock: a mix pass beside the set-up would walk
  // half-laid rings.  Before the library starts, its platform start runs the
  // hook with the current type.
  if (sndlib.initialised.load()) {
    iSNDenteraudio();
    iSNDwinsetfx(type);
    iSNDleaveaudio();
  }
  return 0;
}

int32_t iSNDplatformfxmaster(int32_t) { return 0; }

int32_t iSNDplatformfxlevel(int32_t channel, int32_t level) {
  if (channel < 0 || channel >= sndchannels) return 0;
  // A hardware voice has no send.
  if (sndvoices[size_t(channel)].method == 3) return 0;
  iSNDmixsetsend(channel, level);
  return 0;
}
