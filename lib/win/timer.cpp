// The library timer's counters, the tick and alarm helpers, the wake-ups
// of the timer's three threads and the tick service thread.
#include "timer.h"

#include "plat/kernel.h"
#include "plat/mmtimer.h"
#include "systask.h"
#include "threads.h"

std::atomic<int32_t> timerfrequency{0};
std::atomic<int32_t> timerticks{0};
std::atomic<int32_t> taskticks{0};
std::atomic<int32_t> timermeasure{0};
std::atomic<uint32_t> timercycles{0};
std::atomic<timerroutine> tickservice{nullptr};

namespace {

std::atomic<int32_t> timeralarm{0};
std::atomic<int32_t> timerlastread{0};

// ---- wake-ups -----------------------------------------------------------------

// One thread's wake-ups.  The woken count is what the thread waits on (a
// futex word: a wake reaches the one thread it is for, and no other thread's
// wait); the served count is what the hand-driven clock waits on.  The guard
// keeps a waker from waking a thread that is closing its slot; the event is
// the owner's token, telling its own slot from a later owner's.
struct wakeslot {
  plat::reclock guard;  // zero bytes: unlocked
  eventhandle event;    // the owner's token, null when none
  std::atomic<bool> open;
  std::atomic<uint32_t> owner;   // thread id of the thread that waits on it
  std::atomic<uint32_t> woken;   // wakes given
  std::atomic<uint32_t> served;  // wakes whose work is done
};
wakeslot wakes[timerwakers];

// The last wake that this thread took from its slot.
thread_local uint32_t taken[timerwakers];

// ---- the tick service thread -------------------------------------------------

libthread servicethread{};

bool servicerunning() {
  if (servicethread.handle == nullptr) return false;
  if (!plat::threadfinished(servicethread.handle)) return true;
  plat::closethread(servicethread.handle);
  servicethread.handle = nullptr;
  return false;
}

// Runs the service callback once at start and then once per wake, until the
// callback is removed.
void tickservicethread() {
  uint32_t wake;
  eventhandle mine = openwake(wakeservice, &wake);
  for (;;) {
    timerroutine routine = tickservice.load();
    if (routine == nullptr) break;
    routine();
    servedwake(wakeservice, wake);
    wake = waitwake(wakeservice, mine);
  }
  closewake(wakeservice, mine);
}

}  // namespace

// ---- wake-ups -----------------------------------------------------------------

eventhandle openwake(timerwaker w, uint32_t *wake) {
  // Installed before the event can be seen, so that no expiry on the
  // hand-driven clock reaches this thread without being waited for.
  plat::setsettleroutine(settletimerthreads);
  wakeslot &s = wakes[w];
  eventhandle e = createevent();
  plat::enterlock(&s.guard);
  s.event = e;
  s.owner.store(plat::currentthreadid());
  *wake = s.woken.load();
  taken[w] = *wake;
  s.served.store(*wake);
  s.open.store(true);
  plat::leavelock(&s.guard);
  return e;
}

void closewake(timerwaker w, eventhandle mine) {
  wakeslot &s = wakes[w];
  plat::enterlock(&s.guard);
  bool held = s.event == mine;
  if (held) {
    s.event = nullptr;
    s.open.store(false);
    s.served.store(s.woken.load());  // nothing more is owed
  }
  plat::leavelock(&s.guard);
  if (held) s.served.notify_all();  // a settle that waits for this thread stops waiting
  closeevent(mine);
}

bool haswake(timerwaker w) { return wakes[w].open.load(); }

bool signalwake(timerwaker w) {
  wakeslot &s = wakes[w];
  plat::enterlock(&s.guard);
  bool present = s.event != nullptr;
  if (present) {
    s.woken.fetch_add(1);
    s.woken.notify_all();
  }
  plat::leavelock(&s.guard);
  return present;
}

uint32_t waitwake(timerwaker w, eventhandle) {
  // Wakes given while the thread worked count as one, as on an event that
  // resets when a wait takes it.
  std::atomic<uint32_t> &woken = wakes[w].woken;
  uint32_t last = taken[w];
  woken.wait(last);
  taken[w] = woken.load();
  return taken[w];
}

void servedwake(timerwaker w, uint32_t wake) {
  wakeslot &s = wakes[w];
  // An earlier owner on its way out does not answer for the thread that
  // has the slot now.
  if (s.owner.load() != plat::currentthreadid()) return;
  s.served.store(wake);
  s.served.notify_all();
}

void settletimerthreads() {
  uint32_t self = plat::currentthreadid();
  for (wakeslot &s : wakes) {
    for (int spins = 0;;) {
      if (!s.open.load() || s.owner.load() == self) break;
      uint32_t served = s.served.load();
      if (served == s.woken.load()) break;
      // The work of a wake is short: the hand-off is quickest with the
      // processor given up at once.  A long one is slept through until the
      // thread has served a wake or closed its slot.
      if (++spins < 64) {
        plat::sleepms(0);
      } else {
        s.served.wait(served);
      }
    }
  }
}

// ---- the tick service thread -------------------------------------------------

void settickservice(timerroutine routine) {
  bool running = servicerunning();
  if (routine != nullptr && !running) {
    tickservice.store(routine);
    if (createthread(tickservicethread, 0, 3, 0, &servicethread) == 0) {
      tickservice.store(nullptr);
      return;
    }
    while (!haswake(wakeservice) && !plat::threadfinished(servicethread.handle)) plat::sleepms(0);
  } else if (routine == nullptr && running) {
    tickservice.store(nullptr);
    signalwake(wakeservice);
    if (servicethread.threadid == plat::currentthreadid()) return;  // it ends when the callback returns
    while (!plat::threadfinished(servicethread.handle)) plat::sleepms(0);
    plat::closethread(servicethread.handle);
    servicethread.handle = nullptr;
  } else {
    tickservice.store(routine);
  }
}

// ---- tick helpers -------------------------------------------------------------

int32_t getticks() { return timerticks.load(); }

int32_t ticksince(int32_t start) { return tickdiff(timerticks.load(), start); }

int32_t elapsedticks() {
  int32_t now = timerticks.load();
  int32_t elapsed = tickdiff(now, timerlastread.load());
  timerlastread.store(now);
  return elapsed;
}

void resetticks() {
  timerticks.store(0);
  timerlastread.store(0);
  timeralarm.store(0);
}

void setalarm(int32_t n) { timeralarm.store(static_cast<int32_t>(static_cast<uint32_t>(timerticks.load()) + n)); }

int32_t alarmexpired() { return tickdiff(timerticks.load(), timeralarm.load()) >= 0 ? 1 : 0; }

void waitalarm() {
  while (!alarmexpired()) {
    systemtask(0);
    timersleep(1);
  }
}

int32_t waitticks(int32_t n) {
  int32_t target = static_cast<int32_t>(static_cast<uint32_t>(timerticks.load()) + n);
  for (;;) {
    int32_t past = tickdiff(timerticks.load(), target);
    if (past >= 0) return past;
    systemtask(0);
    timersleep(1);
  }
}

void timersleep(uint32_t ms) { plat::sleeptimer(ms); }
