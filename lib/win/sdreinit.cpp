// Restarting output in another mode, and the resampling quality offset.
#include "errors.h"
#include "sndlib.h"

int32_t SNDsetplayoffset(int32_t offset) {
  // Only the low 16 bits count, read as signed: 0xFFF6 means -10. Voices add it when they start.
  sndplat.qualityoffset.store(static_cast<int16_t>(offset & 0xFFFF));
  return 0;
}

int32_t SNDreinit(int32_t mode, int32_t) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  int32_t m = iSNDverifymode(mode);
  if (m == 0) return snderr_invalid;
  // Released before mode, rate and mixer change, and obtained again only after every voice has its
  // new step. A failed release leaves the old mode in force.
  int32_t released = SNDreleasehardware();
  if (released < 0) return released;
  sndplat.currentmode.store(m);
  uint16_t rate = iSNDmoderate(m);
  if (rate == 0) {
    seterrorcontext("win\\sdreinit", "SNDreinit", __LINE__);
    abortmessage("SNDreinit - NO VALID RATE PASSED IN.\n");
  } else {
    sndplat.outputrate.store(rate);
  }
  iSNDmixreinit(m);
  // Sample steps follow the new output rate.
  iSNDenteraudio();
  for (int i = 0; i < sndchannels; i++) {
    const sndchannel &c = sndchans[i];
    if (c.state != chan_free && c.handle >= 0) iSNDplatformdetune(i, c.pitch);
  }
  iSNDleaveaudio();
  return SNDobtainhardware();
}
