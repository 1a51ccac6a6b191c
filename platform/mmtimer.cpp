// The multimedia-timer stand-in: one list of armed one-shot timers, served by
// a platform thread on the real clock and by advancetimers on the manual one.
#include "plat/mmtimer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "plat/clock.h"
#include "plat/kernel.h"

namespace plat {

mmtimerfaults &timerfaults() {
  static mmtimerfaults *f = new mmtimerfaults;  // lives as long as the process
  return *f;
}

namespace {

using steadyclock = std::chrono::steady_clock;

struct oneshot {
  uint32_t id;
  uint64_t order;                // arming order: breaks ties between equal deadlines
  bool manual;                   // armed while the clock was manual
  uint32_t due;                  // clock reading at which a manual timer fires
  steadyclock::time_point when;  // monotonic deadline of a real timer
  oneshotroutine routine;
  void *user;
};

struct firing {
  uint32_t id;
  uint32_t thread;
};

struct timerlist {
  std::mutex lock;
  std::condition_variable changed;  // the real thread's deadlines and waiting killers
  std::vector<oneshot> armed;
  std::vector<firing> running;  // routines being called now
  uint32_t nextid = 1;
  uint64_t nextorder = 0;
  bool threadstarted = false;
  std::recursive_mutex advancing;  // one advancing thread at a time
  std::atomic<settleroutine> settle{nullptr};
  std::atomic<uint32_t> periods{0};
};

timerlist &timers() {
  static timerlist *t = new timerlist;  // the real thread may outlive static destructors
  return *t;
}

// Signed distance from the clock reading now to a manual deadline: wraps of
// the 32-bit clock compare correctly.
int32_t untildue(uint32_t due, uint32_t now) { return static_cast<int32_t>(due - now); }

// Index of the earliest armed timer of the given kind, -1 when none.
int earliest(const timerlist &t, bool manual, uint32_t now) {
  int best = -1;
  for (size_t i = 0; i < t.armed.size(); i++) {
    const oneshot &s = t.armed[i];
    if (s.manual != manual) continue;
    if (best < 0) {
      best = static_cast<int>(i);
      continue;
    }
    const oneshot &b = t.armed[best];
    bool sooner;
    if (manual) {
      int32_t a = untildue(s.due, now), c = untildue(b.due, now);
      sooner = a < c || (a == c && s.order < b.order);
    } else {
      sooner = s.when < b.when || (s.when == b.when && s.order < b.order);
    }
    if (sooner) best = static_cast<int>(i);
  }
  return best;
}

// Calls the routine of a timer taken off the list, with the list unlocked and
// the call recorded so that killoneshot can wait for it.
void callunlocked(timerlist &t, std::unique_lock<std::mutex> &held, const oneshot &s) {
  t.running.push_back(firing{s.id, currentthreadid()});
  held.unlock();
  s.routine(s.id, s.user);
  held.lock();
  for (size_t i = 0; i < t.running.size(); i++) {
    if (t.running[i].id == s.id) {
      t.running.erase(t.running.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  t.changed.notify_all();
}

void realthread() {
  timerlist &t = timers();
  std::unique_lock<std::mutex> held(t.lock);
  for (;;) {
    int i = earliest(t, false, 0);
    if (i < 0) {
      t.changed.wait(held);
      continue;
    }
    steadyclock::time_point when = t.armed[i].when;
    if (steadyclock::now() < when) {
      t.changed.wait_until(held, when);
      continue;
    }
    oneshot s = t.armed[i];
    t.armed.erase(t.armed.begin() + i);
    callunlocked(t, held, s);
  }
}

}  // namespace

bool gettimercaps(timercaps *caps) {
  if (timerfaults().nodevice.load()) return false;
  if (caps != nullptr) *caps = timercaps{1, 1000000};
  return true;
}

bool begintimerperiod(uint32_t ms) {
  if (timerfaults().noperiod.load() || ms == 0) return false;
  timers().periods.fetch_add(1);
  return true;
}

void endtimerperiod(uint32_t) {
  std::atomic<uint32_t> &p = timers().periods;
  uint32_t v = p.load();
  while (v > 0 && !p.compare_exchange_weak(v, v - 1)) {
  }
}

uint32_t timerperiodrequests() { return timers().periods.load(); }

uint32_t armoneshot(uint32_t delay, uint32_t, oneshotroutine routine, void *user) {
  if (routine == nullptr || delay >= 0x80000000u || timerfaults().noarming.load()) return 0;
  if (delay == 0) delay = 1;
  timerlist &t = timers();
  std::lock_guard<std::mutex> held(t.lock);
  oneshot s;
  s.id = t.nextid++;
  if (t.nextid == 0) t.nextid = 1;
  s.order = t.nextorder++;
  s.manual = manualclock();
  s.due = millis() + delay;
  s.when = steadyclock::now() + std::chrono::milliseconds(delay);
  s.routine = routine;
  s.user = user;
  t.armed.push_back(s);
  if (!s.manual && !t.threadstarted) {
    std::thread(realthread).detach();
    t.threadstarted = true;
  }
  t.changed.notify_all();
  return s.id;
}

bool killoneshot(uint32_t id) {
  if (id == 0) return false;
  timerlist &t = timers();
  std::unique_lock<std::mutex> held(t.lock);
  for (size_t i = 0; i < t.armed.size(); i++) {
    if (t.armed[i].id == id) {
      t.armed.erase(t.armed.begin() + static_cast<std::ptrdiff_t>(i));
      t.changed.notify_all();
      return true;
    }
  }
  uint32_t self = currentthreadid();
  for (;;) {
    bool elsewhere = false;
    for (const firing &f : t.running)
      if (f.id == id && f.thread != self) elsewhere = true;
    if (!elsewhere) break;
    t.changed.wait(held);
  }
  return false;
}

int armedoneshots() {
  timerlist &t = timers();
  std::lock_guard<std::mutex> held(t.lock);
  return static_cast<int>(t.armed.size());
}

void setsettleroutine(settleroutine routine) { timers().settle.store(routine); }

namespace detail {

// Every armed timer forgotten (a routine running now on the real thread is
// waited for), no settle routine, no period requests, the switches off.
void resettimers() {
  timerlist &t = timers();
  std::unique_lock<std::mutex> held(t.lock);
  t.armed.clear();
  t.changed.notify_all();
  uint32_t self = currentthreadid();
  t.changed.wait(held, [&] {
    for (const firing &f : t.running)
      if (f.thread != self) return false;
    return true;
  });
  t.settle.store(nullptr);
  t.periods.store(0);
  timerfaults().nodevice.store(false);
  timerfaults().noperiod.store(false);
  timerfaults().noarming.store(false);
}

}  // namespace detail

int runduetimers() {
  timerlist &t = timers();
  std::lock_guard<std::recursive_mutex> one(t.advancing);
  int fired = 0;
  for (;;) {
    std::unique_lock<std::mutex> held(t.lock);
    uint32_t now = millis();
    int i = earliest(t, true, now);
    if (i < 0 || untildue(t.armed[i].due, now) > 0) break;
    oneshot s = t.armed[i];
    t.armed.erase(t.armed.begin() + i);
    callunlocked(t, held, s);
    held.unlock();
    fired++;
    settleroutine settle = t.settle.load();
    if (settle != nullptr) settle();
  }
  return fired;
}

void advancetimers(uint32_t ms) {
  if (!manualclock()) return;
  timerlist &t = timers();
  std::lock_guard<std::recursive_mutex> one(t.advancing);
  runduetimers();
  while (ms > 0) {
    uint32_t step = ms;
    {
      std::lock_guard<std::mutex> held(t.lock);
      uint32_t now = millis();
      int i = earliest(t, true, now);
      if (i >= 0) {
        int32_t until = untildue(t.armed[i].due, now);
        if (until > 0 && static_cast<uint32_t>(until) < step) step = static_cast<uint32_t>(until);
      }
    }
    advanceclock(step);
    ms -= step;
    runduetimers();
  }
}

void sleeptimer(uint32_t ms) {
  if (!manualclock()) {
    sleepms(ms);
    return;
  }
  if (ms == 0) {
    runduetimers();
    yieldthread();
    return;
  }
  advancetimers(ms);
}

}  // namespace plat
