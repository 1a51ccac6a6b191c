// Kernel stand-in: POSIX threads, one condition variable for all event waits,
// futex-style recursive locks, mmap pages.
#include "plat/kernel.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "plat/faults.h"

namespace plat {

faultswitches &faults() {
  static faultswitches *f = new faultswitches;  // lives as long as the process
  return *f;
}

// ---- threads -------------------------------------------------------------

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
};

namespace {

thread_local thread *self = nullptr;

void release(thread *t) {
  if (t->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete t;
}

struct eventwaits {
  std::mutex lock;
  std::condition_variable changed;
};
eventwaits &waits() {
  static eventwaits *w = new eventwaits;
  return *w;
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
  std::lock_guard<std::mutex> g(waits().lock);
  waits().changed.notify_all();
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

struct event {
  bool manual = false;
  bool signalled = false;
  int waiters = 0;
  uint32_t pulsegen = 0;   // manual pulses: waiters present see a new generation
  int pulsetokens = 0;     // auto pulses: one present waiter is released
};

event *newevent(bool manualreset, bool signalled) {
  event *e = new event;
  e->manual = manualreset;
  e->signalled = signalled;
  return e;
}

void freeevent(event *e) {
  if (e == nullptr) return;
  std::lock_guard<std::mutex> g(waits().lock);
  delete e;
}

void signalevent(event *e) {
  if (e == nullptr) return;
  std::lock_guard<std::mutex> g(waits().lock);
  e->signalled = true;
  waits().changed.notify_all();
}

void unsignalevent(event *e) {
  if (e == nullptr) return;
  std::lock_guard<std::mutex> g(waits().lock);
  e->signalled = false;
}

void pulsesignal(event *e) {
  if (e == nullptr) return;
  std::lock_guard<std::mutex> g(waits().lock);
  if (e->waiters > 0) {
    if (e->manual)
      e->pulsegen++;
    else
      e->pulsetokens = 1;
    waits().changed.notify_all();
  }
  e->signalled = false;
}

int waitany(int count, event *const *events, uint32_t ms) {
  checkterminate();
  if (count <= 0 || events == nullptr) return -1;
  constexpr int maxevents = 64;
  if (count > maxevents) count = maxevents;
  uint32_t gens[maxevents];
  auto &w = waits();
  std::unique_lock<std::mutex> g(w.lock);
  for (int i = 0; i < count; i++) {
    gens[i] = events[i]->pulsegen;
    events[i]->waiters++;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  int found = -1;
  for (;;) {
    for (int i = 0; i < count && found < 0; i++) {
      event *e = events[i];
      if (e->signalled) {
        if (!e->manual) e->signalled = false;
        found = i;
      } else if (e->manual && e->pulsegen != gens[i]) {
        found = i;
      } else if (!e->manual && e->pulsetokens > 0) {
        e->pulsetokens--;
        found = i;
      }
    }
    if (found >= 0) break;
    if (self != nullptr && self->terminate.load()) break;
    if (ms == infinite) {
      w.changed.wait(g);
    } else if (w.changed.wait_until(g, deadline) == std::cv_status::timeout) {
      // one last look happens in the next round only if something changed
      bool any = false;
      for (int i = 0; i < count; i++) any = any || events[i]->signalled;
      if (!any) break;
    }
  }
  for (int i = 0; i < count; i++)
    if (--events[i]->waiters == 0) events[i]->pulsetokens = 0;
  g.unlock();
  checkterminate();
  return found;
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
