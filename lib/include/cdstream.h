// The stream reader: a ring buffer in memory fed by a reader thread that
// reads a stream file in whole device blocks, cuts it into chunks by their
// 8-byte headers (a 4-character id and a little-endian length counting the
// header) and hands complete chunks, in place, to one consumer in file order.
// Commands travel to the reader through a queue of command blocks.
#pragma once

#include <atomic>
#include <cstdint>

#include "threads.h"

struct critsect;

// Marker ids in the ring, read as signed 32-bit numbers.
constexpr int32_t streamwrap = -1;      // the next chunk starts at the buffer start
constexpr int32_t streamreleased = -2;  // the consumer has finished with the chunk
constexpr int32_t streamend = -3;       // the file was read to its end (length 8)

// Command codes, and the reader's other states.
enum : int32_t {
  streamcmd_start = 1,
  streamcmd_seek = 2,
  streamstate_reading = 3,
  streamstate_stop = 8,
  streamstate_idle = 7,
  streamcmd_restart = 11,
  streamcmd_play = 13,
  streamcmd_continue = 16,
  streamcmd_queue = 17,
  streamcmd_interrupt = 18,
  streamcmd_open = 19,
  streamcmd_openpurge = 20,
};
enum : int32_t { streamrequest_none = 0, streamrequest_stop = 8, streamrequest_next = 15 };

constexpr int32_t streamnamechars = 142;

struct streamcommand {
  char name[streamnamechars + 1];
  int32_t value;
  int32_t code;
  streamcommand *next;
};

// Positions are byte offsets from the buffer start.
struct cdstream {
  uint8_t *bufferstart;
  uint8_t *bufferend;
  int32_t writeposition;
  int32_t committed;
  int32_t consumer;
  int32_t releaseposition;
  int32_t file;
  std::atomic<int32_t> state;
  std::atomic<int32_t> request;
  int32_t report;
  int32_t buffersize;
  int32_t readsize;
  int32_t chunkremainder;
  int32_t chunklength;
  int32_t beyond;  // bytes read past the committed position
  int32_t filestart, fileend, filesize;
  int32_t fileposition;
  int32_t targetoffset;
  uint32_t matchvalue, matchmask;
  cdstream *next;
  streamcommand *freeblocks;
  streamcommand *queuehead, *queuetail;
  streamcommand *current;
  void *buffermemory;
  int32_t buffermemorysize;
  libthread *thread;
  int32_t sectorsperread;
  eventhandle acknowledge;
  eventhandle wake;
  critsect *lock;
  int32_t slack;
  std::atomic<int32_t> waitingforroom;
  std::atomic<int32_t> buffered;
  int32_t taken;
  // The main stream (itself for the main one), 1 when the reader is driven
  // by hand (no thread), the pool of command blocks, failed reads in a row
  // and the thread's record.
  cdstream *main;
  int32_t manual;
  int32_t blocks;
  streamcommand *commands;
  int32_t failedreads;
  std::atomic<int32_t> readerended;
  libthread threadrecord;
};

// The speed figures that setstreamspeed writes (nothing reads them).
struct streamspeed {
  int32_t readahead;
  int32_t seektime;
  int32_t rate;
  int32_t factor;
  int32_t slowdevice;
};
extern streamspeed streamspeeds;

void setstreamqueuesize(int32_t n);
cdstream *initstreama(int32_t buffersize, int32_t readsize, uint32_t memoryflags, int32_t report);
cdstream *initstream(int32_t buffersize, int32_t readsize, uint32_t memoryflags);
cdstream *tryinitstream(int32_t buffersize, int32_t readsize, uint32_t memoryflags);
cdstream *initstreamstructa(cdstream *record, int32_t reserved, int32_t readsize, int32_t report);
cdstream *initstreamstruct(cdstream *record, int32_t reserved, int32_t readsize);
cdstream *tryinitstreamstruct(cdstream *record, int32_t reserved, int32_t readsize);
void delstreamstruct(cdstream *stream);
void delstream(cdstream *stream);
cdstream *secondarystream(uint32_t matchvalue, uint32_t matchmask, int32_t buffersize, uint32_t memoryflags);

int32_t streamcommanda(cdstream *stream, const char *name, int32_t code, int32_t value, int32_t interrupt,
                       int32_t report);
int32_t purgestreamcommanda(cdstream *stream, const char *name, int32_t code, int32_t value, int32_t report);

// The commands (their quiet twins pass report 0).
int32_t startstreamfile(cdstream *s, const char *name);
int32_t seekstream(cdstream *s, int32_t offset);
int32_t restartstream(cdstream *s, int32_t offset);
int32_t playstreamfile(cdstream *s, const char *name);
int32_t continuestream(cdstream *s, int32_t offset);
int32_t queuestreamfile(cdstream *s, const char *name);
int32_t interruptstreamfile(cdstream *s, const char *name);
int32_t openstreamfile(cdstream *s, const char *name);
int32_t openstreamfilepurge(cdstream *s, const char *name);
int32_t trystartstreamfile(cdstream *s, const char *name);
int32_t tryseekstream(cdstream *s, int32_t offset);
int32_t tryrestartstream(cdstream *s, int32_t offset);
int32_t tryplaystreamfile(cdstream *s, const char *name);
int32_t trycontinuestream(cdstream *s, int32_t offset);
int32_t tryqueuestreamfile(cdstream *s, const char *name);
int32_t tryinterruptstreamfile(cdstream *s, const char *name);
int32_t tryopenstreamfile(cdstream *s, const char *name);
int32_t tryopenstreamfilepurge(cdstream *s, const char *name);

// A chunk's address, null (nothing to take now) or the end-of-data value.
uint8_t *getstreamchunk(cdstream *stream);
inline uint8_t *streamexhaustedvalue() { return reinterpret_cast<uint8_t *>(static_cast<intptr_t>(-1)); }
void releasestreamchunk(cdstream *stream, uint8_t *chunk);

int32_t streambufferedbytes(cdstream *stream);
int32_t streamwaiting(cdstream *stream);
int32_t streamreaderidle();
int32_t streamblocksfree(int32_t n);
int32_t streamtakenbytes(cdstream *stream);
int32_t countstreamblocks(cdstream *stream);
int32_t dropstreamcommands(cdstream *stream);
void clearstreamwaiting(cdstream *stream);
int32_t streamexhausted(const uint8_t *chunk);
void setstreamflag();
void clearstreamflag();
int32_t setstreamspeed(const char *file, const char *secondfile);
void setstreamspeeddefaults();

// The main stream (null when none).
cdstream *mainstream();

// Without a thread: the reader's work is done by hand.  initstreammanual sets
// up the main stream as initstreama does but starts no thread; the
// synchronous commands then run the reader in place.  runstreamreader does
// the reader's work until it would wait (for a command, for room or for the
// device); 1 while it can go on, 0 when it would wait.
cdstream *initstreammanual(int32_t buffersize, int32_t readsize, uint32_t memoryflags);
int32_t streamreaderstep(cdstream *stream);
void runstreamreader(cdstream *stream);

// Writes a word of a taken chunk under the stream's lock (the reader reads
// ids while it frees space): the consumer's links in the id word.
void setstreamchunkword(cdstream *stream, uint8_t *chunk, uint32_t value);
