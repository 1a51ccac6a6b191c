// The stream voice's volume fade, kept for the voice's next start.
#include "errors.h"
#include "sndlib.h"

// Refuses a volume outside 0..127, then records it at once as the stream's volume whatever the
// ticks, and passes the fade to SNDautovol if there is a voice, after leaving the audio lock.
int32_t SNDstreamautovol(int32_t ticks, int32_t volume) {
  if (volume < 0 || volume > 127) {
    seterrorcontext("cmn\\ssautov", "SNDstreamautovol", __LINE__);
    abortmessage("SNDstreamautovol - VOL OF %i IS OUT OF RANGE. SND_AUTO_STOP IS NOT VALID FOR SNDstreamautovol.\n",
                 volume);
    return snderr_invalid;
  }
  if (!sndlib.initialised.load() || !sndstream.setup) return snderr_notsetup;
  iSNDenteraudio();
  int32_t voice = sndstream.voice;
  sndstream.volume = static_cast<uint8_t>(volume);
  iSNDleaveaudio();
  if (voice >= 0) SNDautovol(voice, ticks, volume);
  return 0;
}
