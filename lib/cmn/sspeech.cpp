// The remaining play time of a sound, for strings of phrases that follow each
// other by their overlaps.
#include "sndlib.h"

// Tells how long a sound still has to play, and uses that to chain queued phrases into a sentence.
// Callers add phrases to a ring and switch the sentence on; a 100 Hz server then plays the next
// phrase once the current sound's time left falls to that phrase's overlap. The same server steps
// volume fades. Everything shares one global state, changed mostly between iSNDenteraudio and
// iSNDleaveaudio. SNDspeechinit has to come first, as it adds the server, and SNDspeechrestore
// undoes it.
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
    // Group channels can end at different times, so the sound lasts as long as its longest one. If
    // none is playing, the result stays -1024.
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

// ---- the speech player -----------------------------------------------------------------------

#include "errors.h"

namespace {
constexpr const char *module = "cmn\\sspeech";
constexpr int32_t ringsize = 20;
// Shares the state field with SNDplay's results, so it must differ from any handle or error code
// that can be stored there.
constexpr int32_t waiting = -100;

struct speechphrase {
  uint16_t bank;
  // Compared with the time left of the sound before this phrase, not with this phrase's own: with
  // 50, it starts on the first tick where 50 or less remains.
  int16_t overlap;
  int32_t patch;
  int32_t state;
};

struct speechstate {
  int32_t volume = 0;  // 16.16
  int32_t fadestep = 0;
  int32_t fadetarget = 0;
  int32_t previous = -1, current = -1;
  speechphrase ring[ringsize] = {};
  uint8_t write = 0, read = 0, count = 0;
  uint8_t sentenceon = 0;
  uint8_t running = 0;
};
speechstate speech;

void report(const char *function, int32_t line, const char *format, int32_t value) __attribute__((format(printf, 3, 0)));
void report(const char *function, int32_t line, const char *format, int32_t value) {
  seterrorcontext(module, function, line);
  abortmessage(format, value);
}

// Reports a call while the player is not running; the call carries on.
void checkrunning(const char *function, int32_t line, const char *text) {
  if (speech.running == 0) report(function, line, text, 0);
}

int32_t volume127() {
  int32_t v = speech.volume >> 16;
  return v < 0 ? 0 : (v > 127 ? 127 : v);
}

void emptyring() { speech.write = speech.read = speech.count = 0; }

void iSNDspeechserver() {
  if (speech.fadestep != 0) {
    speech.volume += speech.fadestep;
    // The test depends on the step's sign, because a division remainder can leave the volume just
    // short of the target or carry it past.
    if ((speech.fadestep > 0 && speech.volume >= speech.fadetarget) ||
        (speech.fadestep < 0 && speech.volume <= speech.fadetarget)) {
      speech.volume = speech.fadetarget;
      speech.fadestep = 0;
    }
    // Only a fade towards -1 gets here. A fade to 0 leaves the sentence running silently.
    if (speech.volume < 0) {
      SNDsentencestop();
    } else {
      // During an overlap both sounds are heard, so both must follow the fade.
      SNDvol(speech.previous, volume127());
      SNDvol(speech.current, volume127());
    }
  }
  if (speech.sentenceon == 0) return;
  const speechphrase &next = speech.ring[speech.read];
  if (SNDsoundtimeleft(speech.current) > next.overlap) return;
  // Equal indices mean an empty ring. The sentence stays on until the last sound has finished, so
  // a phrase added before then still joins it.
  if (speech.read == speech.write) {
    if (SNDfinished(speech.current) != 0) speech.sentenceon = 0;
    return;
  }
  speechphrase &p = speech.ring[speech.read];
  speech.read = static_cast<uint8_t>((speech.read + 1) % ringsize);
  speech.count--;
  playopts o{};
  SNDplaysetdef(&o);
  o.banknum = static_cast<uint8_t>(p.bank & 0xFF);
  o.patchnum = p.patch;
  o.volume = static_cast<int8_t>(volume127());
  int32_t h = SNDplay(&o);
  speech.previous = speech.current;
  speech.current = h;
  // The slot keeps the handle after leaving the ring, so SNDphrasestatus can follow the phrase
  // until the slot is reused.
  p.state = h;
}

int32_t restorehook(int32_t) { return SNDspeechrestore(); }

}  // namespace

int32_t SNDspeechinit(int32_t volume) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  if (volume < 0 || volume > 127) report("SNDspeechinit", __LINE__, "SNDspeechinit - VOL OF %i OUT OF RANGE.\n", volume);
  iSNDenteraudio();
  emptyring();
  speech.volume = (volume < 0 ? 0 : volume > 127 ? 127 : volume) << 16;
  speech.fadestep = 0;
  speech.fadetarget = speech.volume;
  speech.sentenceon = 0;
  // A repeated init must not add the server a second time, or fades would run at double speed.
  if (speech.running == 0) iSNDserveradd100hzclient(iSNDspeechserver);
  speech.running = 1;
  sndlib.shutdown[4] = restorehook;
  iSNDleaveaudio();
  return 0;
}

int32_t SNDspeechautovol(int32_t volume, int32_t ticks) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  checkrunning("SNDspeechautovol", __LINE__, "SNDspeechautovol - SPEECH NOT INITIALIZED.\n");
  if (volume < -1 || volume > 127)
    report("SNDspeechautovol", __LINE__, "SNDspeechautovol - VOL OF %i OUT OF RANGE.\n", volume);
  if (ticks <= 0) ticks = 1;
  iSNDenteraudio();
  // Multiplied rather than shifted, since the volume may be -1.
  speech.fadetarget = volume * 65536;
  // From 127 to 0 in 100 ticks the step is -8323072 / 100 = -83230, which leaves 72 after 100
  // ticks; tick 101 passes 0 and is set to the target.
  speech.fadestep = static_cast<int32_t>((int64_t(speech.fadetarget) - speech.volume) / ticks);
  iSNDleaveaudio();
  return 0;
}

int32_t SNDphraseadd(int32_t bank, int32_t patch, int32_t overlap) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  checkrunning("SNDphraseadd", __LINE__, "SNDphraseadd - SPEECH NOT INITIALIZED.\n");
  if (overlap < 0) report("SNDphraseadd", __LINE__, "SNDphraseadd - OVERLAP OF %i OUT OF RANGE.\n", overlap);
  iSNDenteraudio();
  // One slot stays free, so at most 19 phrases wait. A twentieth would bring write round to read,
  // and the server would take the full ring for an empty one.
  if (speech.count >= ringsize - 1) {
    iSNDleaveaudio();
    return snderr_queuefull;
  }
  int32_t index = speech.write;
  speech.ring[index] = speechphrase{static_cast<uint16_t>(bank), static_cast<int16_t>(overlap < 0 ? 0 : overlap), patch,
                                    waiting};
  speech.write = static_cast<uint8_t>((speech.write + 1) % ringsize);
  speech.count++;
  iSNDleaveaudio();
  return index;
}

int32_t SNDphrasestatus(int32_t index) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  checkrunning("SNDphrasestatus", __LINE__, "SNDphrasestatus - SPEECH NOT INITIALIZED.\n");
  if (index < 0 || index >= ringsize) return snderr_invalid;
  int32_t state = speech.ring[index].state;
  if (state == waiting) return 8;
  if (state < 0) return -1;  // its play failed
  switch (SNDfinished(state)) {
    case 0: return 3;
    case 1: return 7;
    default: return -1;
  }
}

int32_t SNDphrasesqueued() {
  if (!sndlib.initialised.load()) return snderr_notinit;
  if (speech.running == 0) {
    checkrunning("SNDphrasesqueued", __LINE__, "SNDphrasesqueued - SPEECH NOT INITIALIZED.\n");
    return 0;
  }
  return speech.count;
}

int32_t SNDsentencestart() {
  if (!sndlib.initialised.load()) return snderr_notinit;
  checkrunning("SNDsentencestart", __LINE__, "SNDsentencestart - SPEECH NOT INITIALIZED.\n");
  // Plays nothing itself; the next server tick picks up the first phrase.
  speech.sentenceon = 1;
  return 0;
}

int32_t SNDsentencestop() {
  if (!sndlib.initialised.load()) return snderr_notinit;
  checkrunning("SNDsentencestop", __LINE__, "SNDsentencestop - SPEECH NOT INITIALIZED.\n");
  iSNDenteraudio();
  speech.sentenceon = 0;
  SNDstop(speech.previous);
  SNDstop(speech.current);
  emptyring();
  iSNDleaveaudio();
  return 0;
}

int32_t SNDsentencestatus() {
  if (!sndlib.initialised.load()) return snderr_notinit;
  checkrunning("SNDsentencestatus", __LINE__, "SNDsentencestatus - SPEECH NOT INITIALIZED.\n");
  return speech.sentenceon != 0 ? 3 : 2;
}

int32_t SNDspeechrestore() {
  if (speech.running == 0) return snderr_notsetup;
  // Must come before running is cleared, or SNDsentencestop would report an uninitialised player.
  SNDsentencestop();
  iSNDserverremove100hzclient(iSNDspeechserver);
  sndlib.shutdown[4] = nullptr;
  speech.running = 0;
  return 0;
}

void iSNDresetspeech() { speech = speechstate{}; }
