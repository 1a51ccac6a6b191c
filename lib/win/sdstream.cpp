// The platform's services for the streamer: where the stream voice is in the
// current file, and the platform's own share of the buffered data (none: the
// mixer plays from the stream ring itself).
#include "sndlib.h"

int32_t iSNDplatformstreamtime() {
  if (!sndlib.initialised.load()) return snderr_notsetup;
  iSNDenteraudio();
  int32_t r = snderr_notsetup;
  const sndstreamer &s = sndstream;
  if (s.playstate != stream_idle && s.playstate != stream_starting)
    r = s.counts[size_t(s.countread)] - (s.feedstate == 2 ? 1 : 0);
  iSNDleaveaudio();
  return r;
}

int32_t iSNDplatformstreamhook() { return 0; }
