// The remaining play time of a channel, for the speech player's overlaps.
#include "sndlib.h"

int32_t iSNDplatformtimeleft(int32_t channel) {
  if (channel < 0 || channel >= sndchannels) return snderr_method;
  const platformvoice &v = sndvoices[channel];
  // Method 2 is a voice the mixer plays like 0, so it answers too.
  if (v.method > 2 || v.samplecount == 0 || v.samplerate == 0) return snderr_method;
  int32_t position = iSNDmixposition(channel);
  if (position < 0) return position;
  int32_t remaining = v.samplecount - position;
  if (remaining < 0) return remaining;
  int64_t t = int64_t(remaining) * 100 / v.samplerate;
  int32_t p = sndchans[channel].pitch;
  if (p >= 0)
    t = t * 1200 / (1200 + p);
  else
    t = t * (p - 1200) / -1200;
  return static_cast<int32_t>(t);
}
