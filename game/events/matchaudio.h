// The match sound brought up in order at the match start, taken down at its
// end, and changed for the in-game menus.
#pragma once

#include <cstdint>

#include "events/audiodir.h"

// What the start, stop, pause and resume call, in one table so that a test
// can see their order (the sound layer, the organ, the director and the
// commentary).
struct matchaudioops {
  // 1 when the audio library can start: it stops the program when started
  // without the timer or the main window.
  int32_t (*soundpossible)();
  int32_t (*loadprogress)();
  int32_t (*sentenceplaying)();
  int32_t (*init)(int32_t mode);
  int32_t (*duckinit)();
  int32_t (*streamopen)();
  int32_t (*crowdinit)(int32_t volume, int32_t control, int32_t memclass, int32_t archive);
  void (*crowdaddtick)(void (*tick)());
  int32_t (*speechinit)(int32_t mode);
  int32_t (*sfxinit)();
  int32_t (*loadbank)(int32_t slot, int32_t memclass);
  void (*skatesounds)(int32_t on);
  int32_t (*sfxvol)(int32_t level);
  void (*organinit)();
  int32_t (*audioqinit)();
  void (*rinkspeechinit)();
  void (*pbpenable)(int32_t on);
  int32_t (*organcue)(int32_t cue);
  void (*audioqclose)();
  int32_t (*crowdclose)();
  int32_t (*speechclose)();
  int32_t (*freeallbanks)();
  void (*streamclose)();
  int32_t (*duckoff)();
  int32_t (*close)();
  void (*organclose)();
  void (*rinkspeechclose)();
  int32_t (*crowdfade)(int32_t level, int32_t time);
  int32_t (*streamvol)(int32_t level, int32_t time);
  int32_t (*speechvol)(int32_t level, int32_t time);
  int32_t (*request)(int32_t code, int32_t argument);
  int32_t (*findbank)(int32_t group);
  int32_t (*stopslot)(int32_t slot);
  void (*audiopause)();
  void (*audioresume)();
  int32_t (*unduck)();
  int32_t (*freebank)(int32_t slot);
};
extern const matchaudioops matchaudiodirect;
extern matchaudioops matchaudiodo;

// The longest wait of the start for the front end's loads and sentence.
constexpr int32_t matchaudiowaitlimit = 1200;

// 1 after a pause-menu pause (the resume reads it).
extern int32_t matchaudiomenupause;
// 1 while the match started without sound (nosound, or no library possible).
extern int32_t matchaudiosilent;
void matchaudioreset();

void initmatchaudio();
void closematchaudio();
int32_t pausematchaudio(int32_t quiet);
int32_t resumematchaudio();
// Replaces the loaded auxiliary, crowd-reaction and taunt banks (groups 4,
// 10, 14, 20) by others of their groups drawn at random; nothing calls it.
void swapfxbanks();
