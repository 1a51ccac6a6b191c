// The sound layer's speech channel: sentences of speech patches played one
// after another by the library's speech player, out of one created bank of
// 64 patch places.  Front-end sentences load their phrase files from the
// front-end speech archive; announcer sentences bring patches already
// loaded.  The period horn is asked for here as well: its bank arrives
// through the asynchronous load table and plays from effect slot 19.
#pragma once

#include <cstdint>

constexpr int32_t speechpatchcount = 64;
constexpr int32_t speechqueuedmost = 18;  // phrases waiting in the library at once
constexpr int32_t periodhornslot = 19;
constexpr int32_t periodhornfile = 85;    // "PERIODHO.BNK"
constexpr int32_t fespeechfile = 20;      // "FESPCH$.VIV"

// Sentence states.
enum : uint8_t { speech_idle = 0, speech_frontend = 1, speech_announcer = 2 };

// A "Speech Patches" entry: the patch's block (null when empty) and its
// number in the speech bank (-1 none).
struct speechpatch {
  void *block;
  int32_t patch;
};

struct gsndspeechstate {
  void *bankblock;         // "Speech Bank"
  int32_t bank;            // -1 none
  speechpatch *patches;    // "Speech Patches", speechpatchcount entries
  uint8_t state;
  uint8_t started;
  uint8_t held;
  int32_t releasetick;
  int32_t release;         // entries to give back at the sentence's end
  int32_t total;           // announcer: patches of the sentence
  int32_t next;            // announcer: the next patch to queue
  int32_t hornvoice;       // the horn's effect voice, -1 none
  int32_t hornhandle;      // the library handle it started with
  uint8_t hornloading;     // the horn's bank is on its way
};
extern gsndspeechstate gsndspeech;
// Nothing held, nothing playing (tests start from it).
void gsndspeechreset();

// The function run once a front-end sentence has been said.
using sentencedonecallback = void (*)();
extern sentencedonecallback gsndsentencedone;
// The period horn: 0 idle, 1 its bank has arrived, 2 sounding.
extern int32_t gsndhornstate;

// 0 (also when on already); -1 the layer is off; -2 the library refused.
// The mode word is not read.
int32_t GSNDspeechinit(int32_t mode = 0);
// The library's speech shutdown answer; 0 when off.
int32_t GSNDspeechclose();
// Asks for a sentence: kind 0 the pre-game introduction (sentence number,
// the team introduced, home, away and the game number), kind 5 the period
// horn.  0 accepted (a second front-end sentence while one is in progress
// too, without effect); -1 off; -4 any other kind; -2 nothing to say (the
// done callback has been run) or the horn could not be asked for.
int32_t GSNDsaysentence(int32_t kind, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0, int32_t e = 0);
// An announcer sentence of n loaded patch blocks, which the channel owns
// from here on: every refusal frees them all.  0; -1 off; -4 more than 64;
// -2 a sentence is in progress or the library refused a patch or phrase.
int32_t GSNDsaypatches(void *const *blocks, int32_t count);
// 1 while the library plays a sentence or one is in progress, else 0.
int32_t GSNDsentenceplaying();
// Stops the playing sentence and drops its phrases; 0, -1 off.
int32_t GSNDspeechstop();
// Holds the start of front-end sentences.
void GSNDspeechhold();
// Releases the hold: a held sentence starts once ticks have passed.
void GSNDspeechdelay(int32_t ticks);
void GSNDsetsentencedone(sentencedonecallback done);
// The level 0..100 (clamped), faded to over time ticks; 0, -1 off.
int32_t GSNDspeechvol(int32_t level, int32_t time);
// The same over the standard 25 ticks.
int32_t GSNDspeechvolq(int32_t level);
// The horn bank's load completion: status 1 marks it arrived.
int32_t GSNDperiodhornloaded(int32_t status, void *block);

// The sound service's steps: the period horn (while its state is not 0) and
// the sentences (while the speech category is on).
void gsndhornstep();
void gsndsentencestep();
