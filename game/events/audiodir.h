// The audio director: one stream serves both the play-by-play clips and the
// arena's music.  A mode word says who owns it; requests of the match become
// immediate actions or timed actions on a queue, run by a service task every
// 10 ticks, which also lets the play-by-play speak while the stream is free
// and ducks the other sounds under it.  A second kind of queue serialises
// asynchronous file loads.
#pragma once

#include <cstdint>

// Mode word bits.
enum : int32_t {
  am_commentary = 2,
  am_tune = 4,
  am_waitingtune = 8,
  am_chant = 16,
  am_bit5 = 32,
  am_bit6 = 64,
};

constexpr int32_t audioqcapacity = 64;
constexpr int32_t audioserviceperiod = 10;
constexpr int32_t audiosecond = 120;  // the timer frequency
constexpr int32_t dittiesfile = 102;  // DITTIES.VIV

using audiocondition = int32_t (*)();
using audioaction = void (*)(int32_t argument);

struct audiotimedentry {
  int32_t due;  // tick, 0 none
  audiocondition condition;
  audioaction action;
  int32_t argument;
};

struct audioasyncrequest;
// The loaded block (whole-file and at-address loads) or null, the status
// (1 loaded, -1 failed) and the request.
using audioasyncdone = void (*)(void *block, int32_t status, audioasyncrequest *request);

struct audioasyncrequest {
  audiocondition wait;  // null none
  char file[80];
  int32_t kind;  // 2: stop the speech and purge the stream first
  uint8_t whole;
  uint8_t segment;
  int32_t handle;  // the reader's request, -1 not issued
  int32_t length;
  int32_t offset;
  uint32_t memclass;  // whole-file loads
  void *address;      // segment and at-address loads
  audioasyncdone done;
};

struct audioqueue {
  void *entries;  // null while closed
  uint8_t read, count, write, busy;
};

// The queues: 0 and 1 timed ("CD Manager Q"), 2 asynchronous ("Async Q").
enum : int32_t { audioq_timed = 0, audioq_spare = 1, audioq_async = 2, audioqueues = 3 };

struct audiodirstate {
  uint8_t setup;
  uint8_t held;
  int32_t mode;
  int32_t chantoffset;
  audioqueue queue[audioqueues];
};
extern audiodirstate audiodir;

// What the director asks of the sound layer and the commentary (tests put
// their own in front).
struct audiodirops {
  int32_t (*streamplay)(int32_t file, int32_t offset);
  int32_t (*streamqueue)(int32_t file, int32_t offset);
  int32_t (*streamvol)(int32_t level, int32_t time);
  int32_t (*streampurge)();
  int32_t (*streambusy)();
  int32_t (*duck)();
  int32_t (*unduck)();
  int32_t (*saysentence)(int32_t kind, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
  int32_t (*stopspeech)();
  int32_t (*speechidle)();
  int32_t (*speaknow)();
  void (*sfxrandom)(int32_t effect);
};
extern const audiodirops audiodirdirect;
extern audiodirops audiodirdo;

// Closed, the direct operations (tests start from it; blocks are forgotten).
void audiodirreset();

int32_t audioqinit();
void audioqclose();
int32_t audioready();
void audiopause();
void audioresume();
int32_t audiopaused();
int32_t audiorequest(int32_t code, int32_t argument);
int32_t audiosetmode(int32_t value);
int32_t audioclearmode(int32_t bits);
int32_t audioqpush(int32_t queue, int32_t due, audiocondition condition, audioaction action, int32_t argument);
void audioqpop(int32_t queue);
// Empties a queue; refused (0, with a debug report) while its head entry is
// being worked on, since the one thread would wait for ever.
int32_t audioqflush(int32_t queue);
int32_t audioloadsegment(const char *file, int32_t kind, void *destination, int32_t offset, int32_t length,
                         audioasyncdone done);
int32_t audioloadfile(const char *file, int32_t kind, uint32_t memclass, audioasyncdone done);
int32_t audioloadfileat(const char *file, int32_t kind, void *address, audioasyncdone done);
int32_t audioservice();
// The tunes: a value 1..499 names a game file, any other a byte offset into
// DITTIES.VIV.
int32_t audioplaytune(int32_t value);
int32_t audioqueuetune(int32_t value);
int32_t audiostartchant(int32_t offset);
