// The asynchronous reader: one thread that loads whole files and segments of
// a current file, one request after another in the order they were posted.
// Finished requests call back on the main thread through a system task and
// are collected by their numbers.
#pragma once

#include <atomic>
#include <cstdint>

#include "queue.h"
#include "threads.h"

using asynccallback = void (*)(int32_t id);

// Request kinds; a request that fails becomes kind 0 and stays so.
enum : int32_t {
  ASYNC_FAILED = 0,
  ASYNC_LOADFILE = 1,  // a whole file, into a new block or to an address
  ASYNC_SETFILE = 2,   // make a file current (or, without a name, none)
  ASYNC_SEGMENT = 3,   // a segment of the current file
  ASYNC_CLOSE = 4,     // close the current file
};

struct asyncrequest {
  qnode next;
  int32_t id;         // 1 upward; 0 for no request
  void *destination;  // the caller's address, or the block once reserved
  int32_t offset;     // segment: relative to the current file; whole file: the entry's offset
  int32_t size;       // bytes to read
  uint32_t memclass;  // class of a new block
  void *result;       // the new block, the control block (nothing to free), or null
  char *name;         // "asyncfile" block with the path, or null
  std::atomic<int32_t> kind;
  asynccallback callback;
};

// The "asyncreader" block; the 2n request records follow it.
struct asynccontrol {
  std::atomic<eventhandle> wake;  // the reader's wake event, null while no thread runs
  std::atomic<int32_t> stop;
  int32_t currenthandle;  // the current file (the reader thread's own)
  int32_t currentbase;
  int32_t currentsize;
  void *self;  // the marker of a result that is not a block
  std::atomic<asyncrequest *> inprogress;
  // free, done (finished, waiting to be collected), completed (finished, callback
  // not run yet), pending (posted, not started).  They share the free queue's
  // lock, so that a request is seen in exactly one of them or in progress.
  queue freeq, done, completed, pending;
  int32_t count;                 // request records
  std::atomic<int32_t> running;  // 1 from the thread's start until it has finished with the block
};

asynccontrol *initasync(int32_t n, int32_t size, uint32_t memclass);
void delasync();

int32_t asyncloadfilecallback(const char *path, uint32_t memclass, asynccallback callback);
int32_t asyncloadfile(const char *path, uint32_t memclass);
int32_t asyncloadfileatcallback(const char *path, void *address, asynccallback callback);
int32_t asyncloadfileat(const char *path, void *address);
void setasyncfile(const char *path);
int32_t asyncloadsegmentcallback(int32_t offset, void *address, int32_t size, asynccallback callback);
int32_t asyncloadsegment(int32_t offset, void *address, int32_t size);
int32_t asyncloadstartcallback(void *address, int32_t size, asynccallback callback);
int32_t asyncloadstart(void *address, int32_t size);
int32_t asyncloadchunkcallback(int32_t offset, void *address, int32_t size, asynccallback callback);
int32_t asyncloadchunk(int32_t offset, void *address, int32_t size);
void cancelasyncload(int32_t id);
// The loaded block of a finished load, or null; collects the request.
void *getasyncreadadr(int32_t id);
// 0 not finished, 1 loaded, -1 failed.
int32_t getasyncreadstatus(int32_t id);

// The system task that runs the completion callbacks on the main thread.
int32_t asynccompletions(int32_t argument, int32_t lateness);

// The reader's control block, null while there is none.
asynccontrol *getasyncreader();
