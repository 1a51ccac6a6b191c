// The asynchronous load table.
#include "data/loadtable.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "async.h"
#include "data/gamefile.h"
#include "engine/gamemem.h"
#include "mem.h"
#include "setbig.h"
#include "systask.h"
#include "unpack.h"

namespace {

// A slot is in use while its request differs from loadslotfree. The pending count decides whether
// the system task runs, so filling a slot goes with loadtablecount(1) and freeing a used one with
// loadtablecount(-1).
loadentry *table = nullptr;
uint16_t slots = 0;
uint8_t initialised = 0;
uint16_t pending = 0;

// Only finds a slot; nothing is marked until queued() writes the entry. A caller that gives up in
// between has nothing to undo, but it must not start another request before it has filled the
// slot.
int32_t takeslot() {
  if (table == nullptr) return -1;
  for (int32_t i = 0; i < slots; i++)
    if (table[i].request == loadslotfree) return i;
  return -1;
}

void freeslot(int32_t i) {
  table[i] = loadentry{loadslotfree, nullptr, nullptr, lk_file};
}

void store(void **where, void *block) {
  if (where != nullptr) *where = block;
}

// The rest of a request once the reader has it: its slot, the count.
int32_t queued(int32_t slot, uint32_t request, void **where, loadcallback callback, uint8_t kind) {
  table[slot] = loadentry{request, where, callback, kind};
  loadtablecount(1);
  return slot;
}

// The file name of a path, for the block's name.
const char *nameof(const char *path) {
  const char *name = path;
  for (const char *p = path; *p != 0; p++)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return name;
}

// An archive entry of the current archive (its path in archivepath) read as
// a segment into a block stored through where at once.
int32_t queueentry(int32_t slot, const char *entry, const char *blockname, uint8_t kind, void **where,
                   uint32_t memflags, loadcallback callback) {
  int32_t offset = 0, size = 0;
  if (!getbigentry(entry, &offset, &size) || size <= 0) return -1;
  void *block = reservegamemem(blockname, size, memflags);
  if (block == nullptr) return -1;
  // The slot has no field for the block, so for segments *where is the only record of it.
  // Cancelling and polling both read the block back through this pointer, so the caller's variable
  // has to stay alive and unchanged until the request ends.
  store(where, block);
  setasyncfile(archivepath);
  int32_t request = asyncloadsegment(offset, block, size);
  if (request == 0) {
    // Refused: the block is not left behind the caller's back.
    purgememadr(block);
    store(where, nullptr);
    return -1;
  }
  return queued(slot, static_cast<uint32_t>(request), where, callback, kind);
}

}  // namespace

int32_t loadtableinit(int32_t n) {
  // A later call leaves the table as it is and answers the first call's slot count, whatever n it
  // passes.
  if (initialised) return slots;
  if (n <= 0 || n > 0xFFFF) return 0;
  initasync(n, 0, 0);
  void *block = reservegamemem("LOAD TABLE", n * static_cast<int32_t>(sizeof(loadentry)), 16);
  if (block == nullptr) return 0;
  table = static_cast<loadentry *>(block);
  slots = static_cast<uint16_t>(n);
  // Every slot must be marked free by hand, since takeslot() and the poll recognise a free slot by
  // loadslotfree alone.
  for (int32_t i = 0; i < n; i++) freeslot(i);
  initialised = 1;
  return slots;
}

void loadtableexit() {
  // A delta of 0 takes the poll task off before the table goes away, so the task does not run on a
  // purged block.
  loadtablecount(0);
  if (table != nullptr) purgememadr(table);
  table = nullptr;
  slots = 0;
  delasync();
  initialised = 0;
}

int32_t loadtableadd(int32_t row, void **where, uint32_t memflags, loadcallback callback) {
  int32_t slot = takeslot();
  if (slot < 0) return -1;
  char path[gamepathsize];
  // The flag is raised for this one lookup and cleared before the result is examined, so that no
  // return path leaves it set for the next makefilepath call.
  wantarchivepath = 1;
  int32_t found = makefilepath(path, sizeof path, row);
  wantarchivepath = 0;
  if (found == gf_inarchive) return queueentry(slot, path, nameof(path), lk_entry, where, memflags, callback);
  if (found != gf_loose) return -1;
  int32_t request = asyncloadfile(path, memflags);
  if (request == 0) return -1;
  return queued(slot, static_cast<uint32_t>(request), where, callback, lk_file);
}

int32_t loadtableaddname(int32_t archiverow, const char *name, int32_t unpack, void **where, uint32_t memflags,
                         loadcallback callback) {
  int32_t slot = takeslot();
  if (slot < 0 || name == nullptr) return -1;
  opengamebig(archiverow);
  // The archive just made current is the reader's file for this request.
  snprintf(archivepath, sizeof archivepath, "%s", gamefilepath);
  return queueentry(slot, name, name, unpack ? lk_unpack : lk_entry, where, memflags, callback);
}

int32_t loadphoto(int32_t number, int32_t large, void **where, uint32_t memflags, loadcallback callback) {
  // Numbers out of range fall back to photo 2000. %03d pads but does not cut: a small photo 7
  // gives "s007.fsh" and a large photo 2500 becomes "l2000.fsh", which still fits the 16 bytes.
  if (number < 0 || number > 2000) number = 2000;
  char name[16];
  snprintf(name, sizeof name, large ? "l%03d.fsh" : "s%03d.fsh", static_cast<int>(number));
  return loadtableaddname(photorows[large ? 1 : 0], name, 1, where, memflags, callback);
}

int32_t loadtableaddpath(const char *path, void **where, uint32_t memflags, loadcallback callback) {
  int32_t slot = takeslot();
  if (slot < 0 || path == nullptr) return -1;
  int32_t request = asyncloadfile(path, memflags);
  if (request == 0) return -1;
  return queued(slot, static_cast<uint32_t>(request), where, callback, lk_file);
}

int32_t loadtablecancel(int32_t slot) {
  if (table == nullptr || slot < 0 || slot >= slots || table[slot].request == loadslotfree) return 0;
  // Works on a copy, because the slot is freed and the count lowered before the callback runs. The
  // callback may then queue a new load, even into this same slot, without it being wiped
  // afterwards.
  loadentry e = table[slot];
  cancelasyncload(static_cast<int32_t>(e.request));
  // A segment's block was the caller's from the start: it goes with the request.
  if (e.kind != lk_file && e.where != nullptr && *e.where != nullptr) purgememadr(*e.where);
  store(e.where, nullptr);
  freeslot(slot);
  loadtablecount(-1);
  if (e.callback != nullptr) e.callback(-1, nullptr);
  return 1;
}

int32_t loadtablepoll(int32_t, int32_t) {
  // The table pointer and slot count are read again on each pass, since a callback further down
  // may have shut the table down.
  for (int32_t i = 0; table != nullptr && i < slots; i++) {
    loadentry e = table[i];
    if (e.request == loadslotfree) continue;
    int32_t id = static_cast<int32_t>(e.request);
    int32_t status = getasyncreadstatus(id);
    // Status 0 means the reader is still busy, so the slot waits for the next poll. Status 1 is a
    // finished load, and any other value is handled as a failure, which ends with a null block and
    // a callback status of -1.
    if (status == 0) continue;
    freeslot(i);
    loadtablecount(-1);
    void *block = nullptr;
    // For a whole file the reader allocated the block and hands over its address here. For a
    // segment the block is the one queueentry() reserved, found again through where.
    if (e.kind == lk_file) {
      if (status == 1) block = getasyncreadadr(id);
    } else if (status == 1) {
      block = e.where != nullptr ? *e.where : nullptr;
      if (e.kind == lk_unpack && block != nullptr) {
        // The packed block gives way to the unpacked one.
        int32_t size = getmemsize(block);
        std::span<const uint8_t> packed(static_cast<const uint8_t *>(block), static_cast<size_t>(size));
        int32_t unpacked = unpacksize(packed);
        void *out = unpacked > 0 ? reservegamemem("big decomp", unpacked, 0) : nullptr;
        // unpack() answering 0 counts as a failure: the output block is dropped and the caller
        // gets null. The packed block is purged in either case, so the caller never receives
        // packed data for an lk_unpack request.
        if (out != nullptr && unpack(packed, std::span<uint8_t>(static_cast<uint8_t *>(out), static_cast<size_t>(unpacked))) == 0) {
          purgememadr(out);
          out = nullptr;
        }
        purgememadr(block);
        block = out;
      }
    } else if (e.where != nullptr && *e.where != nullptr) {
      // A segment that failed is never handed over or unpacked.
      purgememadr(*e.where);
    }
    // The caller's pointer is set before the callback, so the callback can already use it. After
    // unpacking, this also replaces the address of the purged packed block.
    store(e.where, block);
    if (e.callback != nullptr) e.callback(block != nullptr ? 1 : -1, block);
  }
  return 0;
}

// A delta of 0 is a reset to nothing pending, not a step of zero. Otherwise the task is added only
// when the count leaves 0 and removed only when it returns to 0: two loads queued together add it
// once, and it goes when the second one ends.
void loadtablecount(int32_t delta) {
  if (delta == 0) {
    if (pending > 0) removesystemtask(loadtablepoll);
    pending = 0;
    return;
  }
  int32_t before = pending;
  int32_t after = before + delta;
  if (after < 0) after = 0;
  pending = static_cast<uint16_t>(after);
  if (before == 0 && after > 0) addsystemtask(loadtablepoll, 25, 10);
  if (before > 0 && after == 0) removesystemtask(loadtablepoll);
}

loadentry *loadtableslots() { return table; }
int32_t loadtablesize() { return slots; }
int32_t loadtablepending() { return pending; }
