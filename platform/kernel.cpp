// Kernel stand-in: POSIX threads, events whose waiters each sleep on a word of
// their own, futex-style recursive locks, mmap pages.
#include "plat/kernel.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "plat/faults.h"

namespace plat {

faultswitches &faults() {
  static faultswitches *f = new faultswitches;  // lives as long as the process
  return *f;
}

// ---- threads -------------------------------------------------------------

namespace {
struct waiter;
struct waitlink;
}  // namespace

struct thread {
  pthread_t handle{};
  std::atomic<uint32_t> tid{0};
  threadroutine routine = nullptr;
  void *arg = nullptr;
  std::atomic<uint32_t> resumed{0};
  std::atomic<bool> finished{false};
  std::atomic<bool> terminate{false};
  std::atomic<int> priority{0};
  std::atomic<int> refs{1};
  waiter *waiting = nullptr;  // the thread's wait on events, under the event lock
};

// ---- event waits ---------------------------------------------------------
//
// A thread that waits links one node per event into that event's list and
// sleeps on a word of its own.  Whoever releases it (a signal, a pulse, a
// termination request, its own time-out) takes it off every list under the
// event lock and writes the outcome into its word, so a wait on several
// events is ended by exactly one of them, and a signal wakes the threads
// waiting on that event and no other.  The lock is held only to look at and
// change states and lists, never across a sleep.

struct event {
  bool manual = false;
  bool signalled = false;
  bool freed = false;  // the owner let go; kept until the last waiter leaves
  int linked = 0;      // waits linked into the list
  waitlink *first = nullptr;
  waitlink *last = nullptr;
};

namespace {

constexpr int32_t stillwaiting = -2;
constexpr int32_t timedout = -1;
constexpr int32_t terminated = -3;

struct waitlink {
  event *e = nullptr;  // null once off the list
  waiter *w = nullptr;
  int index = 0;
  waitlink *prev = nullptr;
  waitlink *next = nullptr;
};

struct waiter {
  std::atomic<int32_t> outcome{stillwaiting};  // the word the thread sleeps on
  waitlink *links = nullptr;
  int count = 0;
  thread *owner = nullptr;  // null for a thread we did not start or adopt
};
static_assert(std::atomic<int32_t>::is_always_lock_free && sizeof(std::atomic<int32_t>) == sizeof(int32_t));

std::mutex &eventlock() {
  static std::mutex *m = new std::mutex;  // lives as long as the process
  return *m;
}

int32_t *futexword(std::atomic<int32_t> *word) { return reinterpret_cast<int32_t *>(word); }

// The released thread may already have seen its outcome and left its wait:
// a wake that reaches a word no longer waited on is harmless.
void wakeword(std::atomic<int32_t> *word) {
  syscall(SYS_futex, futexword(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

// Sleeps while the word reads value, until woken or the monotonic deadline
// (null: none); false once the deadline has passed.
bool sleeponword(std::atomic<int32_t> *word, int32_t value, const timespec *deadline) {
  long r = syscall(SYS_futex, futexword(word), FUTEX_WAIT_BITSET_PRIVATE, value, deadline, nullptr,
                   FUTEX_BITSET_MATCH_ANY);
  return !(r == -1 && errno == ETIMEDOUT);
}

// Threads released under the lock, woken once it is let go.
struct wakelist {
  static constexpr int room = 16;
  std::atomic<int32_t> *words[room];
  int count = 0;
  void add(std::atomic<int32_t> *word) {
    if (count == room)
      wakeword(word);  // many waiters on one manual event: the rest are woken at once
    else
      words[count++] = word;
  }
  ~wakelist() {
    for (int i = 0; i < count; i++) wakeword(words[i]);
  }
};

void unlink(waitlink *l) {
  event *e = l->e;
  (l->prev != nullptr ? l->prev->next : e->first) = l->next;
  (l->next != nullptr ? l->next->prev : e->last) = l->prev;
  l->prev = l->next = nullptr;
  l->e = nullptr;
  if (--e->linked == 0 && e->freed) delete e;
}

// Under the event lock: takes the wait off every list and gives it its
// outcome; woken (when given) wakes the thread after the lock.
void release(waiter *w, int32_t outcome, wakelist *woken) {
  for (int i = 0; i < w->count; i++)
    if (w->links[i].e != nullptr) unlink(&w->links[i]);
  if (w->owner != nullptr) w->owner->waiting = nullptr;
  w->outcome.store(outcome, std::memory_order_release);
  if (woken != nullptr) woken->add(&w->outcome);
}

}  // namespace

namespace {

thread_local thread *self = nullptr;

void release(thread *t) {
  if (t->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete t;
}

// A terminated thread ends at the first wait or sleep after the request.
void checkterminate() {
  if (self != nullptr && self->terminate.load(std::memory_order_acquire)) exitthread();
}

void *threadstart(void *p) {
  thread *t = static_cast<thread *>(p);
  self = t;
  t->tid.store(currentthreadid(), std::memory_order_release);
  t->tid.notify_all();
  while (t->resumed.load(std::memory_order_acquire) == 0) t->resumed.wait(0);
  if (!t->terminate.load()) t->routine(t->arg);
  t->finished.store(true, std::memory_order_release);
  self = nullptr;
  release(t);
  return nullptr;
}

}  // namespace

namespace {
// The thread id is asked of the system once per thread; a forked child asks again.
thread_local uint32_t cachedtid = 0;
void forgettid() { cachedtid = 0; }
[[maybe_unused]] const int atforkregistered = pthread_atfork(nullptr, nullptr, forgettid);
}  // namespace

uint32_t currentthreadid() {
  if (cachedtid == 0) cachedtid = static_cast<uint32_t>(syscall(SYS_gettid));
  return cachedtid;
}

thread *createthread(threadroutine routine, void *arg, uint32_t stacksize, bool suspended) {
  if (faults().threadcreate.load()) return nullptr;
  thread *t = new thread;
  t->routine = routine;
  t->arg = arg;
  t->refs.store(2);  // the creator's handle and the running thread
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (stacksize != 0) {
    size_t size = (static_cast<size_t>(stacksize) + pagesize() - 1) / pagesize() * pagesize();
    if (size < 65536) size = 65536;  // room for the sanitizers and the C library
    pthread_attr_setstacksize(&attr, size);
  }
  int rc = pthread_create(&t->handle, &attr, threadstart, t);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete t;
    return nullptr;
  }
  while (t->tid.load(std::memory_order_acquire) == 0) t->tid.wait(0);
  if (!suspended) resumethread(t);
  return t;
}

void resumethread(thread *t) {
  if (t == nullptr) return;
  t->resumed.store(1, std::memory_order_release);
  t->resumed.notify_all();
}

thread *currentthread() {
  if (self != nullptr) {
    self->refs.fetch_add(1);
    return self;
  }
  // A thread not started by us (the process's first thread): adopt it.
  thread *t = new thread;
  t->handle = pthread_self();
  t->tid.store(currentthreadid());
  t->resumed.store(1);
  t->refs.store(2);  // the handle returned and the thread's own reference
  self = t;
  return t;
}

void closethread(thread *t) {
  if (t != nullptr) release(t);
}

void terminatethread(thread *t) {
  if (t == nullptr) return;
  t->terminate.store(true, std::memory_order_release);
  resumethread(t);
  if (t == self) exitthread();
  wakelist woken;
  std::lock_guard<std::mutex> g(eventlock());
  if (t->waiting != nullptr) release(t->waiting, terminated, &woken);
}

void exitthread() {
  thread *t = self;
  if (t != nullptr) {
    t->finished.store(true, std::memory_order_release);
    self = nullptr;
    release(t);
  }
  pthread_exit(nullptr);
}

uint32_t threadid(const thread *t) { return t == nullptr ? 0 : t->tid.load(); }
bool threadfinished(const thread *t) { return t == nullptr || t->finished.load(std::memory_order_acquire); }
void setthreadpriority(thread *t, int priority) {
  if (t != nullptr) t->priority.store(priority);
}
int getthreadpriority(const thread *t) { return t == nullptr ? 0 : t->priority.load(); }

void sleepms(uint32_t ms) {
  checkterminate();
  if (ms == 0) {
    sched_yield();
  } else {
    // Sleep in slices so that a termination request is seen.
    while (ms > 0) {
      uint32_t slice = ms > 20 ? 20 : ms;
      struct timespec ts{static_cast<time_t>(slice / 1000), static_cast<long>(slice % 1000) * 1000000L};
      while (nanosleep(&ts, &ts) != 0) {
      }
      ms -= slice;
      checkterminate();
    }
  }
}

void yieldthread() { sched_yield(); }

// ---- events --------------------------------------------------------------

event *newevent(bool manualreset, bool signalled) {
  event *e = new event;
  e->manual = manualreset;
  e->signalled = signalled;
  return e;
}

// Threads still waiting on the event wait on (it can no longer be signalled)
// until their time-out or another of their events; the last of them frees it.
void freeevent(event *e) {
  if (e == nullptr) return;
  std::lock_guard<std::mutex> g(eventlock());
  if (e->linked == 0)
    delete e;
  else
    e->freed = true;
}

void signalevent(event *e) {
  if (e == nullptr) return;
  wakelist woken;
  std::lock_guard<std::mutex> g(eventlock());
  if (e->manual) {
    e->signalled = true;
    while (e->first != nullptr) release(e->first->w, e->first->index, &woken);
  } else if (e->first != nullptr) {
    release(e->first->w, e->first->index, &woken);  // the longest waiting takes it; it stays clear
  } else {
    e->signalled = true;
  }
}

void unsignalevent(event *e) {
  if (e == nullptr) return;
  std::lock_guard<std::mutex> g(eventlock());
  e->signalled = false;
}

void pulsesignal(event *e) {
  if (e == nullptr) return;
  wakelist woken;
  std::lock_guard<std::mutex> g(eventlock());
  if (e->manual) {
    while (e->first != nullptr) release(e->first->w, e->first->index, &woken);
  } else if (e->first != nullptr) {
    release(e->first->w, e->first->index, &woken);
  }
  e->signalled = false;
}

int waitany(int count, event *const *events, uint32_t ms) {
  checkterminate();
  if (count <= 0 || events == nullptr) return -1;
  constexpr int maxevents = 64;
  if (count > maxevents) count = maxevents;
  waitlink links[maxevents];
  waiter w;
  w.links = links;
  w.count = count;
  w.owner = self;
  int32_t outcome = stillwaiting;
  {
    std::lock_guard<std::mutex> g(eventlock());
    for (int i = 0; i < count && outcome == stillwaiting; i++) {
      event *e = events[i];
      if (e != nullptr && e->signalled) {
        if (!e->manual) e->signalled = false;
        outcome = i;
      }
    }
    // A termination asked for after the first check finds no wait to end, so
    // it is looked at again here, under the lock it is asked for under.
    const bool ending = self != nullptr && self->terminate.load(std::memory_order_acquire);
    if (outcome == stillwaiting && (ms == 0 || ending)) outcome = timedout;
    if (outcome == stillwaiting) {
      for (int i = 0; i < count; i++) {
        event *e = events[i];
        if (e == nullptr) continue;
        waitlink &l = links[i];
        l.e = e;
        l.w = &w;
        l.index = i;
        l.prev = e->last;
        (e->last != nullptr ? e->last->next : e->first) = &l;
        e->last = &l;
        e->linked++;
      }
      if (self != nullptr) self->waiting = &w;
    }
  }
  if (outcome != stillwaiting) {
    checkterminate();
    return outcome;
  }
  timespec deadline{};
  if (ms != infinite) {
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(ms / 1000);
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
      deadline.tv_sec++;
      deadline.tv_nsec -= 1000000000L;
    }
  }
  while ((outcome = w.outcome.load(std::memory_order_acquire)) == stillwaiting) {
    if (sleeponword(&w.outcome, stillwaiting, ms == infinite ? nullptr : &deadline)) continue;
    std::lock_guard<std::mutex> g(eventlock());
    // A release that came with the time-out stands: an auto event's signal is not lost.
    if (w.outcome.load(std::memory_order_relaxed) == stillwaiting) release(&w, timedout, nullptr);
  }
  checkterminate();
  return outcome < 0 ? -1 : outcome;
}

// ---- recursive lock ------------------------------------------------------

void initlock(reclock *l) {
  l->state.store(0);
  l->owner.store(0);
  l->count = 0;
}

void enterlock(reclock *l) {
  uint32_t me = currentthreadid();
  if (l->owner.load(std::memory_order_relaxed) == me) {
    l->count++;
    return;
  }
  uint32_t c = 0;
  if (!l->state.compare_exchange_strong(c, 1, std::memory_order_acquire)) {
    if (c != 2) c = l->state.exchange(2, std::memory_order_acquire);
    while (c != 0) {
      l->state.wait(2, std::memory_order_relaxed);
      c = l->state.exchange(2, std::memory_order_acquire);
    }
  }
  l->owner.store(me, std::memory_order_relaxed);
  l->count = 1;
}

bool tryenterlock(reclock *l) {
  uint32_t me = currentthreadid();
  if (l->owner.load(std::memory_order_relaxed) == me) {
    l->count++;
    return true;
  }
  uint32_t c = 0;
  if (!l->state.compare_exchange_strong(c, 1, std::memory_order_acquire)) return false;
  l->owner.store(me, std::memory_order_relaxed);
  l->count = 1;
  return true;
}

void leavelock(reclock *l) {
  if (l->owner.load(std::memory_order_relaxed) != currentthreadid()) return;  // not ours
  if (--l->count > 0) return;
  l->owner.store(0, std::memory_order_relaxed);
  if (l->state.exchange(0, std::memory_order_release) == 2) l->state.notify_one();
}

uint32_t lockdepth(const reclock *l) {
  return l->owner.load(std::memory_order_relaxed) == currentthreadid() ? l->count : 0;
}

// ---- virtual memory ------------------------------------------------------

uint32_t pagesize() {
  static const uint32_t size = static_cast<uint32_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// Each run keeps its length in a page of its own just below the address handed out.
void *allocpages(size_t bytes) {
  if (faults().allocpages.load()) return nullptr;
  size_t page = pagesize();
  size_t rounded = (bytes + page - 1) / page * page;
  if (rounded == 0) rounded = page;
  void *p = mmap(nullptr, rounded + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  *static_cast<size_t *>(p) = rounded + page;
  return static_cast<char *>(p) + page;
}

void freepages(void *address) {
  if (address == nullptr) return;
  char *base = static_cast<char *>(address) - pagesize();
  munmap(base, *reinterpret_cast<size_t *>(base));
}

uint64_t totalphysicalmemory() {
  long pages = sysconf(_SC_PHYS_PAGES);
  return pages > 0 ? static_cast<uint64_t>(pages) * pagesize() : 0;
}

// ---- last error -----------------------------------------------------------

namespace {
thread_local uint32_t lasterror = 0;
}
void setlasterror(uint32_t code) { lasterror = code; }
uint32_t getlasterror() { return lasterror; }

// ---- process -------------------------------------------------------------

void exitprocess(int code) { _exit(code); }

void debugstring(const char *text) {
  if (text != nullptr) fputs(text, stderr);
}

}  // namespace plat
