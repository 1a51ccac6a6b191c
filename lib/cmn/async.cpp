// The asynchronous reader.  The main thread posts requests into the pending
// queue; one reader thread serves them oldest first; finished requests wait in
// the completed queue until the system task has run their callbacks, or in the
// done queue until their owner collects them.  The four queues share one lock,
// under which a request always lies in exactly one of them or is in progress.
#include "async.h"

#include <cstring>
#include <new>

#include "errors.h"
#include "file.h"
#include "fileio.h"
#include "graphics.h"
#include "iocoord.h"
#include "mem.h"
#include "plat/files.h"
#include "plat/kernel.h"
#include "systask.h"

namespace {

const char asyncmodule[] = "cmn\\async";

constexpr int32_t topupbase = 1000;     // ms of stream top-up asked before any read
constexpr int32_t topupbytespms = 270;  // and one ms more for every so many bytes

std::atomic<asynccontrol *> reader{nullptr};
std::atomic<int32_t> nextid{1};  // request numbers, for the life of the program
libthread readerthread{};

constexpr size_t recordsoffset =
    (sizeof(asynccontrol) + alignof(asyncrequest) - 1) / alignof(asyncrequest) * alignof(asyncrequest);
static_assert(alignof(asynccontrol) <= 8 && alignof(asyncrequest) <= 8, "memory blocks are 8-byte aligned");

asyncrequest *records(asynccontrol *c) {
  return reinterpret_cast<asyncrequest *>(reinterpret_cast<char *>(c) + recordsoffset);
}

// Holds the lock that the four queues share.
struct heldqueues {
  explicit heldqueues(asynccontrol *c) : q(&c->freeq) { qlock(q); }
  ~heldqueues() { qunlock(q); }
  heldqueues(const heldqueues &) = delete;
  heldqueues &operator=(const heldqueues &) = delete;
  queue *q;
};

// The control block, or the report that the reader is not set up.
asynccontrol *required(const char *message, const char *function, int32_t line) {
  asynccontrol *c = reader.load(std::memory_order_acquire);
  if (c == nullptr) {
    seterrorcontext(asyncmodule, function, line);
    abortmessage("%s", message);
  }
  return c;
}

int32_t idis(void *node, uintptr_t id) { return static_cast<asyncrequest *>(node)->id == static_cast<int32_t>(id); }

bool holdsblock(asynccontrol *c, const asyncrequest *r) { return r->result != nullptr && r->result != c->self; }

void wakereader(asynccontrol *c) {
  heldqueues h(c);
  eventhandle e = c->wake.load();
  if (e != nullptr) setevent(e);
}

// Frees what a request still holds (its path copy, a block nobody took) and
// returns it to the free queue.
void retire(asynccontrol *c, asyncrequest *r) {
  if (r->name != nullptr) purgememadr(r->name);
  if (holdsblock(c, r)) purgememadr(r->result);
  r->name = nullptr;
  r->result = nullptr;
  r->destination = nullptr;
  r->callback = nullptr;
  r->id = 0;
  r->kind.store(ASYNC_FAILED);
  qpush(&c->freeq, r);
}

// Takes a free record, fills it and posts it; its id, or 0 when none is free.
int32_t post(asynccontrol *c, int32_t kind, const char *path, void *destination, int32_t offset, int32_t size,
             uint32_t memclass, asynccallback callback, const char *function) {
  asyncrequest *r = static_cast<asyncrequest *>(qpop(&c->freeq));
  if (r == nullptr) return 0;
  char *name = nullptr;
  if (path != nullptr) {
    size_t length = strlen(path) + 1;
    seterrorcontext(asyncmodule, function, __LINE__);
    name = length <= 0x7FFFFFFF
               ? static_cast<char *>(reservememadr("asyncfile", static_cast<int32_t>(length), defaultmemtype))
               : nullptr;
    if (name == nullptr) {
      qpush(&c->freeq, r);
      return 0;
    }
    memcpy(name, path, length);
  }
  int32_t id = nextid.fetch_add(1);
  if (id <= 0) {  // past 2^31 requests the numbers start again at 1
    nextid.store(2);
    id = 1;
  }
  r->id = id;
  r->destination = destination;
  r->offset = offset;
  r->size = size;
  r->memclass = memclass;
  r->result = nullptr;
  r->name = name;
  r->callback = callback;
  r->kind.store(kind);
  qpush(&c->pending, r);
  wakereader(c);
  return id;
}

// Marks the request in progress failed (only the one given, when one is given),
// wakes the reader and waits until it has moved on from it or has ended.
void asyncabortcurrent(asynccontrol *c, asyncrequest *only) {
  asyncrequest *current;
  {
    heldqueues h(c);
    current = c->inprogress.load();
    if (only != nullptr && current != only) current = nullptr;
    if (current != nullptr) current->kind.store(ASYNC_FAILED);
  }
  wakereader(c);
  while (current != nullptr && c->inprogress.load() == current && c->running.load() != 0) sleepms(1);
}

// ---- the reader thread ---------------------------------------------------------

void closecurrent(asynccontrol *c) {
  if (c->currenthandle != 0) libclosehandle(c->currenthandle);
  c->currenthandle = 0;
  c->currentbase = 0;
  c->currentsize = 0;
}

// Seek and read under the drive lock, so that no other user of the file layer
// moves the position in between; only the whole count is a success.
bool readat(int32_t handle, int32_t offset, void *destination, int32_t size) {
  if (size <= 0 || destination == nullptr) return false;
  locksysfile(handle);
  bool ok = seeksysfile(handle, offset) != 0 && readsysfile(handle, destination, size) == size;
  unlocksysfile(handle);
  return ok;
}

void failed(asyncrequest *r) {
  r->kind.store(ASYNC_FAILED);
  r->result = nullptr;
  r->destination = nullptr;
}

void loadwhole(asynccontrol *c, asyncrequest *r) {
  char path[plat::maxpath];
  bool named = r->name != nullptr && strlen(r->name) < sizeof path;
  if (named) memcpy(path, r->name, strlen(r->name) + 1);
  if (r->name != nullptr) purgememadr(r->name);
  r->name = nullptr;

  int32_t handle = 0, offset = 0, size = 0;
  bool ok = named && openhandle(path, &handle, &offset, &size) != 0;
  void *block = nullptr;
  if (ok) {
    r->offset = offset;
    r->size = size;
    if (r->destination == nullptr) {
      seterrorcontext(asyncmodule, "asyncthreadfunc", __LINE__);
      block = reservememadr(path, size, r->memclass);
      ok = block != nullptr;
      r->destination = block;
      r->result = block;
    } else {
      r->result = c->self;
    }
  }
  if (ok) {
    requesttopup(topupbase + size / topupbytespms);
    ok = readat(handle, offset, r->destination, size);
  }
  if (handle != 0) libclosehandle(handle);
  if (!ok || r->kind.load() == ASYNC_FAILED) {
    if (block != nullptr) purgememadr(block);
    failed(r);
  }
}

void makecurrent(asynccontrol *c, asyncrequest *r) {
  closecurrent(c);
  if (r->name == nullptr) return;
  requesttopup(topupbase);
  if (!openhandle(r->name, &c->currenthandle, &c->currentbase, &c->currentsize)) closecurrent(c);
  purgememadr(r->name);
  r->name = nullptr;
}

// The segment's offset is taken against the file that is current when it is
// served, and it must lie inside that file (an archive entry ends where its
// size says).
void readsegment(asynccontrol *c, asyncrequest *r) {
  bool ok = c->currenthandle != 0 && r->offset >= 0 && r->size > 0 && r->offset <= c->currentsize - r->size;
  if (ok) {
    requesttopup(topupbase + r->size / topupbytespms);
    ok = readat(c->currenthandle, c->currentbase + r->offset, r->destination, r->size);
  }
  if (!ok || r->kind.load() == ASYNC_FAILED) failed(r);
}

void serve(asynccontrol *c, asyncrequest *r, int32_t kind) {
  switch (kind) {
    case ASYNC_LOADFILE:
      loadwhole(c, r);
      break;
    case ASYNC_SETFILE:
      makecurrent(c, r);
      break;
    case ASYNC_SEGMENT:
      readsegment(c, r);
      break;
    case ASYNC_CLOSE:
      closecurrent(c);
      break;
    default:
      break;
  }
}

// Hands a served request on: loads and segments to the completed queue (with a
// callback) or the done queue, the others back to the free queue.
void finish(asynccontrol *c, asyncrequest *r, int32_t kind) {
  heldqueues h(c);
  if (kind == ASYNC_LOADFILE || kind == ASYNC_SEGMENT)
    qpush(r->callback != nullptr ? &c->completed : &c->done, r);
  else
    retire(c, r);
  c->inprogress.store(nullptr);
}

void asyncthreadfunc() {
  asynccontrol *c = reader.load(std::memory_order_acquire);
  eventhandle wake = createevent();
  c->inprogress.store(nullptr);
  c->stop.store(0);
  c->wake.store(wake);
  while (c->stop.load() == 0) {
    asyncrequest *r;
    int32_t kind = ASYNC_FAILED;
    {
      heldqueues h(c);
      r = static_cast<asyncrequest *>(qpoplast(&c->pending));
      c->inprogress.store(r);
      if (r != nullptr) kind = r->kind.load();  // as posted: a cancel can only mark it from now on
    }
    if (r == nullptr) {
      waitevent(wake);
      continue;
    }
    if (kind < ASYNC_LOADFILE || kind > ASYNC_CLOSE) {
      seterrorcontext(asyncmodule, "asyncthreadfunc", __LINE__);
      abortmessage("asyncthreadfunc - INVALID REQUEST IN QUEUE.\n");
      heldqueues h(c);
      retire(c, r);  // dropped, but not lost to the free queue
      c->inprogress.store(nullptr);
      continue;
    }
    serve(c, r, kind);
    finish(c, r, kind);
    sleepms(1);
  }
  closecurrent(c);
  c->inprogress.store(nullptr);
  {
    heldqueues h(c);
    closeevent(wake);
    c->wake.store(nullptr);
  }
  c->running.store(0);  // the thread's last touch of the control block
}

}  // namespace

// ---- set-up ------------------------------------------------------------------------

asynccontrol *initasync(int32_t n, int32_t, uint32_t memclass) {
  if (issurfacelocked()) {
    seterrorcontext(asyncmodule, "initasync", __LINE__);
    abortmessage("initasync - DO NOT CALL WITH SURFACE LOCKED\n");
    return nullptr;
  }
  if (reader.load() != nullptr) delasync();

  int32_t count = n > 0 && n <= 0x100000 ? 2 * n : 0;
  size_t bytes = recordsoffset + static_cast<size_t>(count) * sizeof(asyncrequest);
  seterrorcontext(asyncmodule, "initasync", __LINE__);
  void *block = reservememadr("asyncreader", static_cast<int32_t>(bytes), memclass);
  if (block == nullptr) return nullptr;
  memset(block, 0, bytes);
  asynccontrol *c = new (block) asynccontrol{};
  c->self = c;
  c->count = count;
  qinit(&c->freeq, nullptr, 0);
  qinitpeer(&c->done, nullptr, 0, &c->freeq);
  qinitpeer(&c->completed, nullptr, 0, &c->freeq);
  qinitpeer(&c->pending, nullptr, 0, &c->freeq);
  for (int32_t i = 0; i < count; i++) qbottom(&c->freeq, new (&records(c)[i]) asyncrequest{});
  c->running.store(1);
  reader.store(c, std::memory_order_release);

  addsystemtask(asynccompletions, 4, 3);
  if (!createthread(asyncthreadfunc, 0, 1, 0, &readerthread)) {
    seterrorcontext(asyncmodule, "initasync", __LINE__);
    abortmessage("initasync - FAILED TO START ASYNC I/O THREAD.\n");
    removesystemtask(asynccompletions);
    reader.store(nullptr);
    qfree(&c->pending);
    qfree(&c->completed);
    qfree(&c->done);
    qfree(&c->freeq);
    purgememadr(block);
    return nullptr;
  }
  while (c->wake.load() == nullptr) sleepms(0);
  return c;
}

void delasync() {
  if (issurfacelocked()) {
    seterrorcontext(asyncmodule, "delasync", __LINE__);
    abortmessage("delasync - DO NOT CALL WITH SURFACE LOCKED\n");
    return;
  }
  asynccontrol *c = reader.load();
  if (c == nullptr) return;
  c->stop.store(1);
  asyncabortcurrent(c, nullptr);
  while (c->running.load() != 0) {
    wakereader(c);
    sleepms(1);
  }
  while (readerthread.handle != nullptr && !plat::threadfinished(readerthread.handle)) sleepms(0);
  plat::closethread(readerthread.handle);
  readerthread.handle = nullptr;

  for (queue *q : {&c->pending, &c->done, &c->completed}) {
    heldqueues h(c);
    while (asyncrequest *r = static_cast<asyncrequest *>(qpop(q))) retire(c, r);
  }
  removesystemtask(asynccompletions);
  reader.store(nullptr);
  qfree(&c->pending);
  qfree(&c->completed);
  qfree(&c->done);
  qfree(&c->freeq);
  closecurrent(c);
  purgememadr(c);
}

asynccontrol *getasyncreader() { return reader.load(std::memory_order_acquire); }

// ---- posting -----------------------------------------------------------------------

int32_t asyncloadfilecallback(const char *path, uint32_t memclass, asynccallback callback) {
  asynccontrol *c = required("asyncloadfile - MUST CALL initasync FIRST\n", "asyncloadfilecallback", __LINE__);
  if (c == nullptr) return 0;
  return post(c, ASYNC_LOADFILE, path, nullptr, 0, 0, memclass, callback, "asyncloadfilecallback");
}

int32_t asyncloadfile(const char *path, uint32_t memclass) { return asyncloadfilecallback(path, memclass, nullptr); }

int32_t asyncloadfileatcallback(const char *path, void *address, asynccallback callback) {
  asynccontrol *c = required("asyncloadfile - MUST CALL initasync FIRST\n", "asyncloadfileatcallback", __LINE__);
  if (c == nullptr) return 0;
  return post(c, ASYNC_LOADFILE, path, address, 0, 0, defaultmemtype, callback, "asyncloadfileatcallback");
}

int32_t asyncloadfileat(const char *path, void *address) { return asyncloadfileatcallback(path, address, nullptr); }

void setasyncfile(const char *path) {
  asynccontrol *c = required("setasyncfile - MUST CALL initasync FIRST\n", "setasyncfile", __LINE__);
  if (c == nullptr) return;
  post(c, ASYNC_SETFILE, path, nullptr, 0, 0, defaultmemtype, nullptr, "setasyncfile");
}

int32_t asyncloadsegmentcallback(int32_t offset, void *address, int32_t size, asynccallback callback) {
  asynccontrol *c = required("asyncloadsegment - MUST CALL initasync FIRST\n", "asyncloadsegmentcallback", __LINE__);
  if (c == nullptr) return 0;
  return post(c, ASYNC_SEGMENT, nullptr, address, offset, size, defaultmemtype, callback, "asyncloadsegmentcallback");
}

int32_t asyncloadsegment(int32_t offset, void *address, int32_t size) {
  return asyncloadsegmentcallback(offset, address, size, nullptr);
}

int32_t asyncloadstartcallback(void *address, int32_t size, asynccallback callback) {
  return asyncloadsegmentcallback(0, address, size, callback);
}

int32_t asyncloadstart(void *address, int32_t size) { return asyncloadsegmentcallback(0, address, size, nullptr); }

int32_t asyncloadchunkcallback(int32_t, void *, int32_t, asynccallback) {
  seterrorcontext(asyncmodule, "asyncloadchunkcallback", __LINE__);
  abortmessage("asyncloadchunk - NOT YET IMPLEMENTED.\n");
  return 0;
}

int32_t asyncloadchunk(int32_t offset, void *address, int32_t size) {
  return asyncloadchunkcallback(offset, address, size, nullptr);
}

// ---- following and collecting ------------------------------------------------------

void cancelasyncload(int32_t id) {
  asynccontrol *c = required("cancelasyncload - MUST CALL initasync FIRST\n", "cancelasyncload", __LINE__);
  if (c == nullptr || id == 0) return;
  asyncrequest *r;
  asyncrequest *running = nullptr;
  {
    heldqueues h(c);
    r = static_cast<asyncrequest *>(qfetch(&c->pending, idis, static_cast<uintptr_t>(id)));
    if (r != nullptr) {
      retire(c, r);
      return;
    }
    asyncrequest *current = c->inprogress.load();
    if (current != nullptr && current->id == id) running = current;
  }
  // Only the request with this id is stopped; any other load goes on.
  if (running != nullptr) asyncabortcurrent(c, running);
  heldqueues h(c);
  r = static_cast<asyncrequest *>(qfetch(&c->done, idis, static_cast<uintptr_t>(id)));
  if (r == nullptr) r = static_cast<asyncrequest *>(qfetch(&c->completed, idis, static_cast<uintptr_t>(id)));
  if (r != nullptr) retire(c, r);
}

void *getasyncreadadr(int32_t id) {
  asynccontrol *c = required("getasyncreadblock - MUST CALL initasync FIRST\n", "getasyncreadadr", __LINE__);
  if (c == nullptr) return nullptr;
  heldqueues h(c);
  asyncrequest *r = static_cast<asyncrequest *>(qfetch(&c->done, idis, static_cast<uintptr_t>(id)));
  if (r == nullptr) return nullptr;
  bool ok = r->kind.load() != ASYNC_FAILED;
  void *answer = ok ? r->result : nullptr;
  if (ok) r->result = nullptr;  // the block is the caller's now
  retire(c, r);
  return answer;
}

// A finished load that holds a new block stays in the done queue, so that the
// block can still be collected; any other finished request is retired.
int32_t getasyncreadstatus(int32_t id) {
  asynccontrol *c = required("getasyncreadstatus - MUST CALL initasync FIRST\n", "getasyncreadstatus", __LINE__);
  if (c == nullptr) return 0;
  heldqueues h(c);
  asyncrequest *r = static_cast<asyncrequest *>(qfind(&c->done, idis, static_cast<uintptr_t>(id)));
  if (r == nullptr) return 0;
  bool ok = r->kind.load() != ASYNC_FAILED;
  if (ok && holdsblock(c, r)) return 1;
  qremove(&c->done, r);
  retire(c, r);
  return ok ? 1 : -1;
}

int32_t asynccompletions(int32_t, int32_t) {
  asynccontrol *c = reader.load(std::memory_order_acquire);
  if (c == nullptr) return 0;
  for (;;) {
    asynccallback callback;
    int32_t id;
    {
      heldqueues h(c);
      asyncrequest *r = static_cast<asyncrequest *>(qpoplast(&c->completed));
      if (r == nullptr) break;
      callback = r->callback;
      id = r->id;
      if (r->kind.load() != ASYNC_FAILED && holdsblock(c, r))
        qpush(&c->done, r);  // waits for getasyncreadadr
      else
        retire(c, r);
    }
    if (callback != nullptr) callback(id);
  }
  return 0;
}
