// The game's sound layer: the one road from game code to the audio library.
// Categories switched on and off one by one, the levels in percent, ducking
// under a foreground sound, the suspension around replays and the service
// task that drives every channel.  The effect voices and bank slots, the
// positional effects and the match effect table have headers of their own,
// included here so that a caller needs only this one.
#pragma once

#include <cstdint>

#include "events/gsnd3d.h"
#include "events/gsndsfx.h"
#include "events/sfxtable.h"

// The categories.
enum : int32_t {
  gsnd_system = 0,
  gsnd_effects = 1,
  gsnd_crowd = 2,
  gsnd_stream = 3,
  gsnd_speech = 4,
  gsnd_ducking = 5,
  gsnd_spare = 6,
  gsndcategories = 7,
};

// Results of every operation.
enum : int32_t {
  gsnd_ok = 0,
  gsnd_off = -1,
  gsnd_liberror = -2,
  gsnd_range = -4,
  gsnd_missing = -5,
  gsnd_novoice = -6,
};

// The layer's state: the category switches, the levels (percent, the stream
// level on the library's scale), the suspension and the duck save.
struct gsndstate {
  uint8_t category[gsndcategories];
  uint8_t mastervol;
  uint8_t sfxvol;
  uint8_t crowdvol;
  uint8_t streamvol;
  uint8_t speechvol;
  uint8_t ducklevel;
  uint8_t suspended;
  uint8_t suspendcount;
  uint8_t suspendsaved[4];  // effects, crowd, stream, speech
  uint8_t ducksaved[3];     // effects, crowd, speech
};
extern gsndstate gsnd;
// The values at program start (tests start from them).
void gsndreset();

// Percent 0..100 to the library's 0..127.
constexpr int32_t gsndlibvol(int32_t level) { return level * 127 / 100; }

// 1 when the system category and the asked one are on.
int32_t GSNDactive(int32_t category);
// Starts the layer: mode 6 in the front end and the title sequence, -1 in a
// match.  0, or -1 when the library refuses to start.
int32_t GSNDinit(int32_t mode);
// Closes the game sound layer.
int32_t GSNDclose();
int32_t GSNDmastervol(int32_t level);
int32_t GSNDgetmastervol();
int32_t GSNDreinit(int32_t quality);
int32_t GSNDduckinit();
int32_t GSNDduckoff();
int32_t GSNDduck();
int32_t GSNDunduck();
// Suspends the match sound around replay playback; the answer is the system
// category byte, which the engine keeps and hands back to GSNDresume (which
// does not need it).
int32_t GSNDsuspend();
void GSNDresume(int32_t token);
// The service task, every 10 ticks.
int32_t GSNDservice();
// The level getters.
int32_t GSNDgetsfxvol();
int32_t GSNDgetcrowdvol();
int32_t GSNDgetstreamvol();
int32_t GSNDgetspeechvol();

// Triggers crowd reaction 1..18 (13 a breakaway).
void crowdcue(int32_t cue);
// Stops the arena organ.
void organstop();
// Pauses the commentary speech; 1 when it was active.
int32_t speechpause();
void speechresume();
// An organ or crowd start cue.
void organcue(int32_t cue);
