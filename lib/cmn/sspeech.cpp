// The remaining play time of a sound, for strings of phrases that follow each
// other by their overlaps.
#include "sndlib.h"

int32_t SNDsoundtimeleft(int32_t handle) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  iSNDenteraudio();
  int32_t channel = iSNDhandlechan(handle);
  if (channel < 0) {
    iSNDleaveaudio();
    return snderr_invalid;
  }
  int32_t left;
  uint8_t group = sndchans[channel].group;
  if (group == 0) {
    left = iSNDplatformtimeleft(channel);
  } else {
    // The longest of the group's playing channels.
    left = -1024;
    for (int32_t i = 0; i < sndchannels; i++) {
      const sndchannel &c = sndchans[i];
      if (c.state != chan_playing || c.handle < 0 || c.group != group) continue;
      int32_t t = iSNDplatformtimeleft(i);
      if (t > left) left = t;
    }
  }
  iSNDleaveaudio();
  return left;
}
