// The game's sound layer: categories, levels, start and close, ducking, the
// suspension around replays and the service task.
#include "events/gsnd.h"

#include "data/config.h"
#include "engine/presflow.h"
#include "events/gsndspeech.h"
#include "events/gsndstream.h"
#include "events/gsndcrowd.h"
#include "events/gsndlib.h"
#include "events/organ.h"
#include "events/rinkspeech.h"
#include "graphics.h"
#include "pending.h"
#include "systask.h"

namespace {

// Keeps the switches and levels of the whole sound layer in one state, gsnd, and passes changes on
// to the audio library. GSNDinit must succeed first: it turns on the system category, without
// which GSNDactive answers 0 for every other one, and adds the task that runs GSNDservice. Each
// run of the service steps the channels whose switches are on. Ducking and suspension both save
// values in gsnd, change them, and put them back later.
constexpr gsndstate startstate() {
  // Zeroing leaves each category off and the crowd and stream levels at 0.
  gsndstate s{};
  s.mastervol = 100;
  s.sfxvol = 100;
  s.speechvol = 100;
  return s;
}

}  // namespace

gsndstate gsnd = startstate();

namespace {

constexpr int32_t serviceperiod = 10;   // ticks
constexpr int32_t duckpercent = 70;     // what a duck leaves of a level
// Must stay nonzero, since GSNDduck and GSNDunduck read ducklevel as the sign that a duck is in
// force.
constexpr int32_t ducklevelon = 30;     // percent taken off the playing effects
constexpr int32_t duckfade = 80;        // ticks
constexpr int32_t unduckfade = 100;     // ticks
constexpr int32_t replaystate = 29;     // the instant replay's presentation state

int32_t servicetask(int32_t, int32_t) { return GSNDservice(); }

}  // namespace

// Touches only the state; the library is not called.
void gsndreset() { gsnd = startstate(); }

int32_t GSNDactive(int32_t category) {
  if (category < 0 || category >= gsndcategories) return 0;
  if (gsnd.category[gsnd_system] == 0) return 0;
  return gsnd.category[category] != 0 ? 1 : 0;
}

// A second call while the system category is on answers 0 and ignores mode. That switch is set
// only after SNDinit succeeds, so a refused start can be tried again.
int32_t GSNDinit(int32_t mode) {
  if (gsnd.category[gsnd_system] != 0) return 0;
  gsndsentencedone = nullptr;
  gsnd.category[gsnd_spare] = 0;
  gsndhornstate = 0;
  gsnd.category[gsnd_stream] = 0;
  gsnd.category[gsnd_crowd] = 0;
  gsnd.category[gsnd_effects] = 0;
  gsnd.category[gsnd_speech] = 0;
  gsnd.category[gsnd_ducking] = 0;
  gsnd.ducklevel = 0;
  const int32_t caps = gsndlib.SNDcaps(-1);
  // Only a match on the lowest quality asks for the lowest output rate.
  int32_t modeword = -1;
  if (config.audioquality == 0 && mode == -1 && (caps & 1) != 0) modeword = sndmode_8stereo | sndmode_11025;
  if (gsndlib.SNDinit(modeword, -1) < 0) return -1;
  gsnd.category[gsnd_system] = 1;
  // Needs the system switch set just above, or it would answer -1 and leave the library's level
  // alone.
  GSNDmastervol(gsnd.mastervol);
  gsndfxbusset = 0;
  gsndlib.SNDsetplayoffset(config.audioquality == 0 ? -100 : 100);
  addsystemtask(servicetask, serviceperiod, serviceperiod);
  return 0;
}

// The channels close while the system switch is still on, because GSNDactive would answer 0 for
// all of them once it is cleared. SNDrestore comes after them.
int32_t GSNDclose() {
  if (gsnd.category[gsnd_system] == 0) return 0;
  if (GSNDactive(gsnd_effects)) GSNDfreeallbanks();
  if (GSNDactive(gsnd_crowd)) GSNDcrowdclose();
  if (GSNDactive(gsnd_stream)) GSNDstreamclose();
  if (GSNDactive(gsnd_speech)) GSNDspeechclose();
  const int32_t result = gsndlib.SNDrestore();
  gsnd.category[gsnd_system] = 0;
  return result;
}

// Clamps before storing: 150 becomes 100 and reaches the library as 127, while 50 becomes 63. The
// level is kept even when the library fails and the answer is -2.
int32_t GSNDmastervol(int32_t level) {
  if (!GSNDactive(gsnd_system)) return -1;
  if (level < 0) level = 0;
  if (level > 100) level = 100;
  gsnd.mastervol = static_cast<uint8_t>(level);
  return gsndlib.SNDmastervol(gsndlibvol(level)) < 0 ? -2 : 0;
}

int32_t GSNDgetmastervol() {
  if (!GSNDactive(gsnd_system)) return -1;
  return gsnd.mastervol;
}

int32_t GSNDreinit(int32_t quality) {
  if (!GSNDactive(gsnd_system)) return -1;
  // Stays -1 for a quality outside 0..2.
  int32_t modeword = -1;
  if (quality == 0) modeword = sndmode_16stereo | sndmode_44100;
  if (quality == 1) modeword = sndmode_16stereo | sndmode_44100 | sndmode_caps;
  if (quality == 2) modeword = sndmode_16mono | sndmode_44100;
  gsndlib.SNDreinit(modeword, -1);
  return 0;
}

int32_t GSNDduckinit() {
  if (!GSNDactive(gsnd_system)) return -1;
  if (gsnd.category[gsnd_ducking] != 0) return 0;
  gsnd.ducklevel = 0;
  gsnd.category[gsnd_ducking] = 1;
  return 0;
}

// GSNDunduck answers -1 after this, so levels saved by a duck come back only if it is called
// first.
int32_t GSNDduckoff() {
  gsnd.ducklevel = 0;
  gsnd.category[gsnd_ducking] = 0;
  return 0;
}

int32_t GSNDduck() {
  if (!GSNDactive(gsnd_ducking)) return -1;
  // A repeated duck must not save again: from 100 the first leaves 70, and a second would save
  // that 70 as the level to return to.
  if (gsnd.ducklevel != 0) return 0;
  gsnd.ducklevel = ducklevelon;
  gsnd.ducksaved[0] = gsnd.sfxvol;
  gsnd.ducksaved[1] = gsnd.crowdvol;
  gsnd.ducksaved[2] = gsnd.speechvol;
  GSNDsfxvol(gsnd.sfxvol * duckpercent / 100);
  GSNDcrowdfade(gsnd.crowdvol * duckpercent / 100, duckfade);
  GSNDspeechvol(gsnd.speechvol * duckpercent / 100, duckfade);
  return 0;
}

// One call ends the duck, however many times GSNDduck was called.
int32_t GSNDunduck() {
  if (!GSNDactive(gsnd_ducking)) return -1;
  if (gsnd.ducklevel == 0) return 0;
  gsnd.ducklevel = 0;
  GSNDsfxvol(gsnd.ducksaved[0]);
  GSNDcrowdfade(gsnd.ducksaved[1], unduckfade);
  GSNDspeechvol(gsnd.ducksaved[2], unduckfade);
  return 0;
}

// The effects switch is saved but left on; a nonzero suspendcount is what makes GSNDplaypanned
// start nothing. Calls made while already suspended change nothing, as saving again would store
// the cleared switches.
int32_t GSNDsuspend() {
  if (gsnd.suspended == 0) {
    gsnd.suspendsaved[0] = gsnd.category[gsnd_effects];
    gsnd.suspendsaved[1] = gsnd.category[gsnd_crowd];
    gsnd.suspendsaved[2] = gsnd.category[gsnd_stream];
    gsnd.suspendsaved[3] = gsnd.category[gsnd_speech];
    gsnd.suspended = 1;
    gsnd.category[gsnd_crowd] = 0;
    gsnd.category[gsnd_stream] = 0;
    // Commentary may go on over an instant replay.
    if (presentstate != replaystate) gsnd.category[gsnd_speech] = 0;
    gsnd.suspendcount++;
  }
  return gsnd.category[gsnd_system];
}

// A single call ends the suspension. The saved switches overwrite whatever was set in the
// meantime.
void GSNDresume(int32_t) {
  if (gsnd.suspended == 0) return;
  gsnd.category[gsnd_effects] = gsnd.suspendsaved[0];
  gsnd.category[gsnd_crowd] = gsnd.suspendsaved[1];
  gsnd.category[gsnd_stream] = gsnd.suspendsaved[2];
  gsnd.category[gsnd_speech] = gsnd.suspendsaved[3];
  gsnd.suspended = 0;
  gsnd.suspendcount = 0;
}

int32_t GSNDservice() {
  // The library takes no call while a display surface is locked (a screen
  // fade runs the system tasks with its surface locked): this run's work
  // waits for the next.
  if (issurfacelocked() != 0) return 0;
  if (GSNDactive(gsnd_effects)) {
    GSNDupdate3d();
    gsnddeferredstep();
  }
  // The horn goes by its own state, not a category, so it still steps during a suspension while
  // the crowd and stream are skipped.
  if (gsndhornstate != 0) gsndhornstep();
  if (GSNDactive(gsnd_crowd)) gsndcrowdstep();
  if (GSNDactive(gsnd_stream)) gsndplayliststep();
  if (GSNDactive(gsnd_speech)) gsndsentencestep();
  return 0;
}

// The getters answer -1 for a category that is off, as crowd and stream are during a suspension,
// though gsnd still holds the level.
int32_t GSNDgetsfxvol() { return GSNDactive(gsnd_effects) ? gsnd.sfxvol : -1; }
int32_t GSNDgetcrowdvol() { return GSNDactive(gsnd_crowd) ? gsnd.crowdvol : -1; }
int32_t GSNDgetstreamvol() { return GSNDactive(gsnd_stream) ? gsnd.streamvol : -1; }
int32_t GSNDgetspeechvol() { return GSNDactive(gsnd_speech) ? gsnd.speechvol : -1; }

// The organ has nothing to stop: the director owns the stream.
void organstop() {}

int32_t speechpause() {
  // Read before the pause, so the answer tells the state the caller found.
  const int32_t was = rinkspeech.on;
  rinkspeechpause();
  return was;
}

void speechresume() { rinkspeechresume(); }

void organcue(int32_t cue) { organplaycue(cue); }
