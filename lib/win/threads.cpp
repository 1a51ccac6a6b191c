// Threads, events and critical sections over the platform's kernel services.
#include "threads.h"

#include <atomic>
#include <cstdio>

#include "errors.h"
#include "graphics.h"
#include "timer.h"

namespace {

std::atomic<int32_t> started{0};
// Written once by initthreads and only read afterwards. A null record stands for the main thread,
// and these two values are what such a record resolves to.
uint32_t mainthreadid = 0;
plat::thread *mainthreadhandle = nullptr;
critsect *displaylock = nullptr;

// ---- the critical-section pool -------------------------------------------

// Page runs of slots.  A slot is named by (run << 16 | index) + 1 so that the
// 32-bit link in each slot can reach any run.
constexpr int maxruns = 1024;
uint8_t *runs[maxruns];
uint32_t runslots[maxruns];
int runcount = 0;
// Link of the first free slot. Zero means the list is empty, which is why a slot's name is one
// more than its packed run and index.
uint32_t freehead = 0;
// Slots to ask for in the next run. growpool replaces it with the count that really fitted in the
// last one.
uint32_t growthsize = 32;
std::atomic<uint32_t> syspagesize{0};

// Locks are made and deleted on worker threads too (the file layer's drive
// locks), so the free list is guarded by a small spin lock of its own.
std::atomic_flag poollock = ATOMIC_FLAG_INIT;
// Holds poollock for the length of a scope. The lock is not recursive: taking a second guard on
// the same thread would spin forever.
struct poolguard {
  poolguard() {
    while (poollock.test_and_set(std::memory_order_acquire)) plat::yieldthread();
  }
  ~poolguard() { poollock.clear(std::memory_order_release); }
};
void growpool();

// Undoes the packing. Link 131078 becomes id 131077, which is run 2 (the high bits) and index 5
// (the low 16 bits).
critsect *slotat(uint32_t link) {
  if (link == 0) return nullptr;
  uint32_t id = link - 1;
  return reinterpret_cast<critsect *>(runs[id >> 16] + (id & 0xFFFF) * sizeof(critsect));
}

// The reverse of slotat, found by searching the runs for the address. Gives 0 for an address
// outside all of them. The pool lock must be held, since growpool changes the run tables.
uint32_t linkof(const critsect *cs) {
  const uint8_t *p = reinterpret_cast<const uint8_t *>(cs);
  for (int r = 0; r < runcount; r++) {
    if (p >= runs[r] && p < runs[r] + runslots[r] * sizeof(critsect))
      return ((static_cast<uint32_t>(r) << 16) | static_cast<uint32_t>((p - runs[r]) / sizeof(critsect))) + 1;
  }
  return 0;
}

// Ticks per second for the conversions below. The fallback to 100 applies while the timer has no
// positive frequency and also keeps the divisions away from zero.
int32_t frequencyorhundred() {
  int32_t f = timerfrequency.load(std::memory_order_relaxed);
  return f > 0 ? f : 100;
}

// THISTHREAD is a marker and not a record, so callers must deal with it first. They must also have
// run initthreads, or the main handle is still null.
plat::thread *handleof(const libthread *record) {
  if (record == nullptr) return mainthreadhandle;
  return record->handle;
}

struct paramstart {
  std::atomic<paramthreadproc> routine;
  void *arg;
};

void runplain(void *p) { reinterpret_cast<threadproc>(p)(); }

// Copies the routine and argument out of the creator's frame, then tells the
// creator (which is waiting for the cleared routine) that it may return.
void runparam(void *p) {
  paramstart *start = static_cast<paramstart *>(p);
  // Read before the routine is cleared: once that store is seen, the creator may return and its
  // frame, with start in it, is gone.
  void *arg = start->arg;
  paramthreadproc routine = start->routine.load(std::memory_order_acquire);
  start->routine.store(nullptr, std::memory_order_release);
  routine(arg);
}

// Creates the thread suspended, fills the record, sets the priority, resumes it.
int32_t startthread(plat::threadroutine trampoline, void *arg, uint32_t stacksize, int32_t priority,
                    libthread *record) {
  plat::thread *t = plat::createthread(trampoline, arg, stacksize, true);
  if (t == nullptr) return 0;
  libthread local;
  // With no record to fill, a local one serves for the setup, and its handle is closed at the end
  // because nobody could reach it later.
  if (record == nullptr || record == THISTHREAD) record = &local;
  record->handle = t;
  record->stacksize = stacksize;
  record->priority = priority;
  record->reserved = 0;
  // The record is complete before the thread is resumed, so the new thread can already compare its
  // own id with it, as settickservice does when called from the service callback.
  record->threadid = plat::threadid(t);
  setthreadpriority(record, priority);
  plat::resumethread(t);
  plat::sleepms(0);
  if (record == &local) plat::closethread(t);
  return 1;
}

}  // namespace

void initthreads() {
  int32_t expected = 0;
  // Only the first caller goes on. The flag is set before createcritsect runs below, which calls
  // initthreads again and returns here at once.
  if (!started.compare_exchange_strong(expected, 1)) return;
  mainthreadid = plat::currentthreadid();
  mainthreadhandle = plat::currentthread();
  displaylock = createcritsect();
}

critsect *getdisplaylock() {
  initthreads();
  return displaylock;
}

int32_t createthread(threadproc routine, uint32_t stacksize, int32_t priority, int32_t, libthread *record) {
  initthreads();
  if (issurfacelocked()) {
    if (reporterrors) {
      seterrorcontext("win\\threads", "createthread", __LINE__);
      abortmessage("createthread - UNLOCK DDRAW SURFACE BEFORE CALLING.\n");
    }
    return 0;
  }
  return startthread(runplain, reinterpret_cast<void *>(routine), stacksize, priority, record);
}

int32_t createparamthread(paramthreadproc routine, void *arg, uint32_t stacksize, int32_t priority, int32_t,
                          libthread *record) {
  initthreads();
  if (issurfacelocked()) {
    if (reporterrors) {
      seterrorcontext("win\\threads", "createparamthread", __LINE__);
      abortmessage("createparamthread - UNLOCK DDRAW SURFACE BEFORE CALLING.\n");
    }
    return 0;
  }
  paramstart start;
  start.routine.store(routine);
  start.arg = arg;
  if (!startthread(runparam, &start, stacksize, priority, record)) return 0;
  while (start.routine.load(std::memory_order_acquire) != nullptr) plat::sleepms(1);
  return 1;
}

void removethread(libthread *record) {
  initthreads();
  if (record == nullptr) {
    if (reporterrors) {
      seterrorcontext("win\\threads", "removethread", __LINE__);
      abortmessage("removethread - CANNOT REMOVE THE MAIN THREAD.\n");
    }
    return;
  }
  // Relies on plat::exitthread not returning, since the marker must not be read as a record by the
  // next line.
  if (record == THISTHREAD) plat::exitthread();
  plat::thread *t = record->handle;
  // Cleared before the thread is ended, so that a later call with the same record finds null and
  // does nothing.
  record->handle = nullptr;
  if (t == nullptr) return;
  // A thread removing itself through its own record must close the handle first, as nothing runs
  // after the exit.
  if (plat::threadid(t) == plat::currentthreadid()) {
    plat::closethread(t);
    plat::exitthread();
  }
  plat::terminatethread(t);
  plat::closethread(t);
}

void exitthread() { plat::exitthread(); }

// Tells whether the caller is the thread that the record stands for, with null meaning the main
// thread. THISTHREAD is therefore true on any thread.
int32_t ismainthread(const libthread *record) {
  initthreads();
  if (record == THISTHREAD) return 1;
  uint32_t id = record == nullptr ? mainthreadid : record->threadid;
  return id == plat::currentthreadid() ? 1 : 0;
}

// The library's scale -3..3 is kept as it is; other values mean normal.
int32_t getthreadpriority(const libthread *record) {
  initthreads();
  int32_t p;
  if (record == THISTHREAD) {
    plat::thread *self = plat::currentthread();
    p = plat::getthreadpriority(self);
    plat::closethread(self);
  } else {
    p = plat::getthreadpriority(handleof(record));
  }
  return p >= -3 && p <= 3 ? p : 0;
}

void setthreadpriority(libthread *record, int32_t priority) {
  initthreads();
  // Out of range falls back to normal and is not clamped: 5 becomes 0, not 3.
  if (priority < -3 || priority > 3) priority = 0;
  if (record == THISTHREAD) {
    plat::thread *self = plat::currentthread();
    plat::setthreadpriority(self, priority);
    plat::closethread(self);
  } else {
    plat::setthreadpriority(handleof(record), priority);
  }
}

void sleepms(uint32_t ms) { plat::sleepms(ms); }

void sleepticks(int32_t n) {
  if (n <= 0) {
    plat::sleepms(0);
    return;
  }
  // Multiplied in 64 bits because n * 1000 leaves 32 bits above about 2.1 million ticks. The
  // division rounds down: 1 tick at 60 per second sleeps 16 ms.
  plat::sleepms(static_cast<uint32_t>(static_cast<int64_t>(n) * 1000 / frequencyorhundred()));
}

// ---- events -------------------------------------------------------------

eventhandle createevent() { return plat::newevent(false, false); }
eventhandle createmanualevent() { return plat::newevent(true, false); }
void setevent(eventhandle e) { plat::signalevent(e); }
void setmanualevent(eventhandle e) { plat::signalevent(e); }
void seteventcb(int32_t, eventhandle e) { plat::signalevent(e); }
void resetevent(eventhandle e) { plat::unsignalevent(e); }
void pulseevent(eventhandle e) { plat::pulsesignal(e); }
void setcloseevent(eventhandle e) {
  plat::signalevent(e);
  plat::freeevent(e);
}
void closeevent(eventhandle e) { plat::freeevent(e); }

// Returns the handle that ended the wait, not its index. Null covers an empty list and every
// negative result of the wait alike.
eventhandle waitobjects(int32_t count, const eventhandle *handles, uint32_t ms) {
  if (count <= 0 || handles == nullptr) return nullptr;
  int i = plat::waitany(count, handles, ms);
  return i < 0 ? nullptr : handles[i];
}

int32_t testevent(eventhandle e) { return plat::waitany(1, &e, 0) == 0 ? 1 : 0; }
eventhandle waitevent(eventhandle e) { return waitobjects(1, &e, plat::infinite); }
eventhandle waitmanualevent(eventhandle e) { return waitobjects(1, &e, plat::infinite); }

// Zero or negative ticks make this a poll that returns at once.
int32_t waiteventticks(eventhandle e, int32_t n) {
  uint32_t ms = n <= 0 ? 0 : static_cast<uint32_t>(static_cast<int64_t>(n) * 1000 / frequencyorhundred());
  return plat::waitany(1, &e, ms) == 0 ? 1 : 0;
}

eventhandle waitevents(int32_t count, const eventhandle *handles) {
  return waitobjects(count, handles, plat::infinite);
}

void setlasterror(uint32_t code) { plat::setlasterror(code); }
uint32_t getlasterror() { return plat::getlasterror(); }

// The library's own error code is never set.
int32_t geterrortext(char *buffer) {
  constexpr int32_t code = 0;
  // The text takes 30 characters and the terminator, so the caller's buffer must hold at least 31
  // bytes.
  if (buffer != nullptr) snprintf(buffer, 32, "[%5d] sorry, not implemented", code);
  return code;
}

// ---- critical sections ----------------------------------------------------

void growcritsectpool() {
  poolguard guard;
  growpool();
}

namespace {
// Takes no lock itself: both callers already hold the pool lock. On failure the free list is left
// as it was, so callers must test freehead again.
void growpool() {
  uint32_t bytes = growthsize * sizeof(critsect);
  uint8_t *run = static_cast<uint8_t *>(allocsyspages(&bytes));
  if (run == nullptr || runcount == maxruns) {
    if (run != nullptr) freesyspages(run);
    return;
  }
  uint32_t count = bytes / sizeof(critsect);
  // The index has 16 bits in a link, so a run can name at most 65536 slots.
  if (count > 0x10000) count = 0x10000;
  int r = runcount++;
  runs[r] = run;
  runslots[r] = count;
  for (uint32_t i = 0; i < count; i++) {
    critsect *slot = reinterpret_cast<critsect *>(run + i * sizeof(critsect));
    slot->tag = critsectfreetag;
    slot->link = freehead;
    freehead = ((static_cast<uint32_t>(r) << 16) | i) + 1;
  }
  growthsize = count;
}
}  // namespace

critsect *createcritsect() {
  // Must come before the guard. The first initthreads creates the display lock through this same
  // function, which would spin on a pool lock already held.
  initthreads();
  poolguard guard;
  if (freehead == 0) growpool();
  if (freehead == 0) return nullptr;
  critsect *cs = slotat(freehead);
  freehead = cs->link;
  cs->link = 0;
  cs->tag = 0;
  memset(static_cast<void *>(cs), 0, 24);
  plat::initlock(&cs->lock);
  return cs;
}

void entercritsect(critsect *cs) {
  if (cs != nullptr) plat::enterlock(&cs->lock);
}

void leavecritsect(critsect *cs) {
  if (cs != nullptr) plat::leavelock(&cs->lock);
}

int32_t tryentercritsect(critsect *cs) { return cs != nullptr && plat::tryenterlock(&cs->lock) ? 1 : 0; }

void deletecritsect(critsect *cs) {
  if (cs == nullptr) return;
  poolguard guard;
  uint32_t link = linkof(cs);
  // The link is tested first so that the tag of a pointer from outside the pool is never read.
  if (link == 0 || cs->tag == critsectfreetag) return;  // not a slot of the pool, or freed already
  cs->tag = critsectfreetag;
  cs->link = freehead;
  freehead = link;
}

// ---- system pages ---------------------------------------------------------

void *allocsyspages(uint32_t *bytes) {
  uint32_t page = syspagesize.load(std::memory_order_relaxed);
  if (page == 0) {
    page = plat::pagesize();
    syspagesize.store(page);
  }
  // Rounds up to whole pages, in 64 bits so that sizes near 4 GB do not wrap. With 4096-byte
  // pages, 5000 becomes 8192, and the caller gets that figure back through bytes.
  uint64_t rounded = (static_cast<uint64_t>(*bytes) + page - 1) / page * page;
  if (rounded == 0 || rounded > 0xFFFFFFFFull) return nullptr;
  *bytes = static_cast<uint32_t>(rounded);
  return plat::allocpages(rounded);
}

void freesyspages(void *address) { plat::freepages(address); }

// Reads the cached size only: 0 until allocsyspages has run, and again after resetsyspagesize.
uint32_t getsyspagesize() { return syspagesize.load(std::memory_order_relaxed); }

void resetsyspagesize() { syspagesize.store(0); }
