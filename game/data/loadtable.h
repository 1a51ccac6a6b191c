// The asynchronous load table: files of the game file table, entries of its
// archives, or files by path read in the background by the library's
// asynchronous reader.  A slot remembers where the caller wants the block and
// whom to tell; a system task polls the reader while anything is pending and
// unpacks packed archive entries as they arrive.  Callbacks run on the main
// thread: (1, block) once loaded, (-1, null) when cancelled or failed.
#pragma once

#include <cstdint>

using loadcallback = int32_t (*)(int32_t status, void *block);

// Slot kinds.
enum : uint8_t { lk_file = 0, lk_unpack = 1, lk_entry = 2 };

struct loadentry {
  uint32_t request;        // the reader's request; 0xFFFFFFFF a free slot
  void **where;            // receives the block
  loadcallback callback;   // may be null
  uint8_t kind;
};

constexpr uint32_t loadslotfree = 0xFFFFFFFFu;
constexpr int32_t photorows[2] = {39, 40};  // "SPHOTO.VIV", "BPHOTO.VIV"

// Starts the reader and the table of n slots (the first call only); the slot count.
int32_t loadtableinit(int32_t n);
void loadtableexit();
// Queues row `row` of the game file table; the slot, or -1.
int32_t loadtableadd(int32_t row, void **where, uint32_t memflags, loadcallback callback);
// Queues the entry `name` of the archive of row `archiverow`, unpacked on
// arrival when unpack is non-zero.
int32_t loadtableaddname(int32_t archiverow, const char *name, int32_t unpack, void **where, uint32_t memflags,
                         loadcallback callback);
// Queues player photo `number` (0..2000, else 2000), small or large, unpacked.
int32_t loadphoto(int32_t number, int32_t large, void **where, uint32_t memflags, loadcallback callback);
// Queues a whole file named by a path.
int32_t loadtableaddpath(const char *path, void **where, uint32_t memflags, loadcallback callback);
// 1 when a pending slot was cancelled, else 0.
int32_t loadtablecancel(int32_t slot);
// The system task.
int32_t loadtablepoll(int32_t argument, int32_t lateness);
void loadtablecount(int32_t delta);

// Seen by tests: the table, its size and the pending count.
loadentry *loadtableslots();
int32_t loadtablesize();
int32_t loadtablepending();
