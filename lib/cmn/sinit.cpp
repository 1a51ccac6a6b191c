// The audio library's start and shutdown: mode verification, SNDinit and
// SNDrestore.
#include "errors.h"
#include "sndlib.h"
#include "threads.h"

namespace {
// Brings the audio library up and down around the sndlib.initialised flag. SNDinit creates the
// lock, has iSNDverifymode narrow the requested mode to what the hardware offers, and sets the
// flag only once the platform has started. SNDrestore undoes this and clears the flag.
constexpr const char *module = "cmn\\sinit";
}  // namespace

// A mode with exactly one format bit and one rate bit, or 0.
int32_t iSNDverifymode(int32_t request) {
  int32_t caps = SNDcaps(-1);
  // A request of -1 takes all the capabilities; otherwise unsupported bits drop out.
  int32_t m = request == -1 ? caps : (request & caps);
  if ((m & 0xFF) == 0) {
    seterrorcontext(module, "iSNDverifymode", __LINE__);
    abortmessage("SNDinit - NO FORMAT FLAG WAS SET, OR FORMAT IS NOT SUPPORTED BY HARDWARE.\n");
    return 0;
  }
  if ((m & 0xFF00) == 0) {
    seterrorcontext(module, "iSNDverifymode", __LINE__);
    abortmessage("SNDinit - NO RATE FLAG WAS SET, OR RATE IS NOT SUPPORTED BY HARDWARE.\n");
    return 0;
  }
  int32_t format = sndmode_8mono;
  // List order is preference: with 8-bit stereo and 16-bit mono both left, stereo wins. Rates work
  // alike, with 22050 ahead of 44100.
  for (int32_t f : {sndmode_16stereo, sndmode_8stereo, sndmode_16mono})
    if (m & f) {
      format = f;
      break;
    }
  int32_t rate = sndmode_rateother;
  for (int32_t r : {sndmode_22050, sndmode_32000, sndmode_16000, sndmode_44100, sndmode_11025})
    if (m & r) {
      rate = r;
      break;
    }
  int32_t result = format | rate;
  // This bit is passed on only when asked for by name, not for -1.
  if (request != -1 && (m & sndmode_bit17)) result |= sndmode_bit17;
  return result;
}

int32_t SNDinit(int32_t mode, int32_t) {
  if (sndlib.initialised.load()) return 0;
  // A channel limit or server set before the call is kept.
  if (sndlib.channellimit == 0) sndlib.channellimit = sndchannels;
  if (sndlib.server.load() == nullptr) sndlib.server.store(iSNDserver100hz);
  sndlib.lock = createcritsect();
  sndlib.serverticks.store(0);
  sndlib.mastervolume.store(127);
  int32_t m = iSNDverifymode(mode);
  int32_t status = iSNDinit(m);
  if (status < 0) {
    iSNDplatformrestore();
    deletecritsect(sndlib.lock);
    sndlib.lock = nullptr;
    return status;
  }
  sndlib.initialised.store(1);
  return 0;
}

int32_t SNDrestore() {
  if (!sndlib.initialised.load()) return snderr_notinit;
  // These slots run in this fixed order while sounds may still play; slot 0 waits until every
  // channel is stopped.
  for (int slot : {4, 5, 2, 3, 1})
    if (sndlib.shutdown[slot] != nullptr) sndlib.shutdown[slot](0);
  for (int i = 0; i < sndchannels; i++) SNDstop(sndchans[i].handle);
  if (sndlib.shutdown[0] != nullptr) sndlib.shutdown[0](-1);
  int32_t status = iSNDplatformrestore();
  sndlib.initialised.store(0);
  // The shared pointer is cleared before the section is deleted, so sndlib.lock does not point at
  // a deleted one.
  critsect *cs = sndlib.lock;
  sndlib.lock = nullptr;
  if (cs != nullptr) deletecritsect(cs);
  return status;
}
