// The sound layer's stream channel: the library's one streamer opened and
// closed for the game, game files played and queued on it, the stream volume,
// the effects bus and a playlist of clips of one stream file.
#pragma once

#include <cstdint>

struct cdstream;

struct gsndplayliststate {
  int32_t state;        // 0 closed, 1 open, 2 open and looping
  int32_t *table;       // the index file: byte offsets into the stream file
  int32_t tablecount;
  char *name;           // the stream file ("Streamer Filename")
  int32_t filesize;     // its size in bytes
  int32_t *queue;       // table indexes ("Streamer Queue"); 0 ends the list
  int32_t capacity, count, position;
  int32_t start;        // 1 after a clear: the first entry added plays
  int32_t switchstate;  // 0 none, 1 a jump waits, 2 jumped, -1 a resume waits
  int32_t switchindex;
  int32_t switchtime;   // ticks
};

struct gsndstreamstate {
  cdstream *stream;     // null while closed
  int32_t buffersize;   // for the next open
  gsndplayliststate playlist;
};
extern gsndstreamstate gsndstream;
// Closed, the standard buffer size, no playlist (tests start from it; the
// blocks are forgotten, not freed).
void gsndstreamreset();

// 0 (also when open); -1 system off; -5 no streamer; -2 the library refused.
int32_t GSNDstreamopen();
void GSNDstreamclose();
void GSNDsetstreamsize(int32_t bytes);
// Plays game file `file` from byte `offset`, replacing what plays, and fades
// to the "Music Volume".  0; -1 off; -5 the file was refused.
int32_t GSNDstreamplay(int32_t file, int32_t offset);
// Appends game file `file` from byte `offset` behind what plays.
int32_t GSNDstreamqueue(int32_t file, int32_t offset);
// GSNDstreamplay from the file's start when the stream is on, else -1.  The
// second word (the caller's sample rate) is only noted: the stream file gives
// its own.
int32_t GSNDstreamplayrow(int32_t file, int32_t rate);
int32_t GSNDstreampurge();
// 1 while files are queued or one plays, else 0 (also when off).
int32_t GSNDstreambusy();
// The queued count and the play state: 1 busy, 0 idle, -2 library error, -1 off.
int32_t GSNDstreamstatus(int32_t *queued, int32_t *state);
// Fades the stream volume to level 0..100 over time ticks.  0; -1 off; -4 a
// negative time (nothing changed); -2 library error.
int32_t GSNDstreamvol(int32_t level, int32_t time);
int32_t GSNDstreamvolq(int32_t level);
int32_t GSNDstreamnotify(int32_t threshold);
// Waits, running the system tasks, until the stream has `buffered` buffered
// or 100 ticks have passed.
void GSNDstreamwait(int32_t buffered);
int32_t GSNDfxbuson();
int32_t GSNDfxbusoff();
// The effects bus state: 24 while the stream channel has it on, 0 off; the
// layer's start clears it.
extern int32_t gsndfxbusset;

// The playlist.  Open: 0; -1 stream off; -2 the index file missing or a
// block refused; -4 a capacity below 1.
int32_t GSNDplaylistopen(int32_t capacity, const char *streamfile, const char *indexfile);
void GSNDplaylistclose();
void GSNDplaylistloop();
// 0; -2 the queue full, or an index outside the table or past the file.
int32_t GSNDplaylistadd(int32_t index);
int32_t GSNDplaylistnext();
int32_t GSNDplaylistmore();
void GSNDplaylistclear();
// 0; -2 an index outside the table or past the file; -1 no playlist.
int32_t GSNDplaylistjump(int32_t index);
void GSNDplaylistresume();
// The service's part while the stream is on.
void gsndplayliststep();
