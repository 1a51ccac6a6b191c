// Giving the sound hardware up and taking it back, from the calling thread.
#include "errors.h"
#include "sndlib.h"
#include "startup.h"

// Starts and stops the sound driver through optional table entries, each called between
// iSNDenteraudio and iSNDleaveaudio once the library is initialised; a null entry is skipped and
// the result is still 0.
int32_t SNDobtainhardware() {
  if (!sndlib.initialised.load()) return snderr_notsetup;
  iSNDenteraudio();
  plat::window *w = getmainhwnd();
  if (w == nullptr) {
    seterrorcontext("win\\sdrlhard", "SNDobtainhardware", __LINE__);
    abortmessage("SNDobtainhardware - MAIN WINDOW HANDLE IS INVALID.\n");
  }
  // The restart uses whatever mode currentmode holds at this moment.
  if (sndplat.entries.start != nullptr) sndplat.entries.start(sndplat.currentmode.load(), w);
  iSNDleaveaudio();
  return 0;
}

int32_t SNDreleasehardware() {
  if (!sndlib.initialised.load()) return snderr_notsetup;
  iSNDenteraudio();
  if (sndplat.entries.stop != nullptr) sndplat.entries.stop();
  iSNDleaveaudio();
  return 0;
}
