// The rink speech: the speech sequencer's callbacks (play a clip, test a
// rule's condition, note what was said), the 64-entry request ring that
// carries clips from the play callback to the per-frame service, which feeds
// them to the commentary stream at most one every 20 ticks, and the small
// controls of the event hooks (speak now, excitement, pause around replays).
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t rinkringsize = 64;
constexpr int32_t rinkclipgap = 20;       // ticks between two clips
constexpr int32_t rinkpbpstreamfactor = 75;  // percent of the "PBP Volume" the clips stream at

// A request: a clip of the commentary stream file (kind 0) or a sample to
// load into memory (kind 1).
struct rinkspeechrequest {
  int32_t position;
  int32_t size;
  uint8_t kind;
};

struct rinkspeechstate {
  std::array<rinkspeechrequest, rinkringsize> ring;
  uint8_t read, write;
  // Pending sample loads ("Rink Spch" blocks).
  std::array<void *, rinkringsize> pending;
  uint8_t loadsstarted, loadsfinished;
  uint8_t waiting;
  // The callbacks' memory (120 Hz ticks).
  int32_t kind1time;
  int32_t kind3key, kind3time, kind3run;
  int32_t kind4value, kind4time;
  std::array<int32_t, 2> summarygoals;
  int32_t kind13state, kind13time;
  // The switches.
  int32_t started;  // non-zero once a match's commentary is set up
  uint8_t on;       // cleared while an instant replay plays
  int32_t excitement;
  int32_t nexttime;
  // The frame period the service measures (ticks between two frames).
  int32_t lastframe, frameperiod;
  // The sentence the play callback last saw and how often it repeated.
  int32_t sentencecode, lastcode, repeats;
};
extern rinkspeechstate rinkspeech;
// Sample loads into memory: off in this build (the table has no entries
// that need them).
extern int32_t rinkspeechloading;
// The developer switch of the commentary (its debug panel).
extern int32_t speechdeveloper;
// The commentary's debug channel: the last text it received (nothing shows).
extern std::array<char, 96> pbpdebuglast;
void pbpdebugtext(const char *text);

// Everything off and empty (tests start from it).
void rinkspeechreset();
// The start's clear: the ring, the next time, the callbacks' memory, the
// pending loads.
void rinkspeechclear();
// Frees every pending "Rink Spch" block and clears the load counters.
void rinkspeechfreepending();

// Once a match frame.
void rinkspeechservice();
void rinkspeechplay();
// 1 when the ring is empty and the stream holds at most one clip with less
// than 50 units buffered.
int32_t rinkspeechidle();
// The stream-load tests: above 1800 (a goal purges the stream) and 3000.
int32_t rinkspeechstreamfull();
int32_t rinkspeechstreamover();
int32_t pbpforce(int32_t value);
int32_t pbpspeaknow();
void pbpsetexcitement(int32_t mode);
void rinkspeechpause();
void rinkspeechresume();
// The storyline posters' reset of the kind-4 memory.
void rinkspeechresetkind4();

// The sequencer's callbacks.
void rinkspeechplaycallback(int32_t bank, int32_t position, int32_t size, int32_t code);
int32_t speechcondition(int32_t event, int32_t kind, int32_t value);
void speechsaid(int32_t event, int32_t kind, int32_t value);

// The remark thresholds of the match events (seconds left), their set-up
// from the period length and the seconds of the last time call.
extern int32_t pbptimecallthreshold;
extern int32_t pbpsummarythreshold;
extern int32_t pbptimecallseconds;
void pbpsummarytimes();
