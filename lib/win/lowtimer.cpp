// The secondary timer thread and its low-timer callbacks: up to 8 routines,
// kept packed from slot 0, run at every expiry of the library timer under
// the low-timer lock.  The thread lives while at least one is registered.
#include "debug.h"
#include "errors.h"
#include "plat/kernel.h"
#include "startup.h"
#include "threads.h"
#include "timer.h"

std::atomic<timerroutine> lowtimercallbacks[maxlowtimers];

namespace {

// The lock exists exactly while the secondary timer thread is meant to run.
std::atomic<critsect *> lowtimerlock{nullptr};
libthread lowtimerthreadrecord{};
// A lock (and thread handle) that a callback stopped from inside the thread:
// the thread deletes it when it has left it.
std::atomic<critsect *> retiredlock{nullptr};
std::atomic<plat::thread *> retiredhandle{nullptr};

// Runs while the lock it was started with is the current one.
void lowtimerthread(void *lock) {
  critsect *mine = static_cast<critsect *>(lock);
  uint32_t wake;
  eventhandle event = openwake(wakelow, &wake);
  while (lowtimerlock.load() == mine) {
    wake = waitwake(wakelow, event);
    if (lowtimerlock.load() == mine) {
      entercritsect(mine);
      // Checked again under the lock: a stop may have come in between.
      if (lowtimerlock.load() == mine) {
        for (std::atomic<timerroutine> &slot : lowtimercallbacks) {
          timerroutine routine = slot.load();
          if (routine == nullptr) break;
          routine();
        }
      }
      leavecritsect(mine);
    }
    servedwake(wakelow, wake);
  }
  closewake(wakelow, event);
  critsect *expected = mine;
  if (retiredlock.compare_exchange_strong(expected, nullptr)) {
    deletecritsect(mine);
    plat::closethread(retiredhandle.exchange(nullptr));
  }
}

}  // namespace

int32_t lowtimeractive() { return lowtimerlock.load() != nullptr ? 1 : 0; }

void wininittimer() {
  addexitroutine(stoplowtimer);
  critsect *lock = createcritsect();
  if (lock == nullptr) return;  // no lock left: the thread cannot run
  lowtimerlock.store(lock);
  entercritsect(lock);
  int32_t created = createparamthread(lowtimerthread, lock, 0, 2, 0, &lowtimerthreadrecord);
  leavecritsect(lock);
  if (created == 0) {
    lowtimerlock.store(nullptr);
    deletecritsect(lock);
    if (reporterrors) {
      seterrorcontext("win\\lowtimer", "wininittimer", __LINE__);
      abortmessage("wininittimer - FAILED TO CREATE SECONDARY TIMER`S THREAD.\n");
    }
    return;
  }
  // An expiry finds the thread only once its event exists.
  while (!haswake(wakelow) && !plat::threadfinished(lowtimerthreadrecord.handle)) plat::sleepms(0);
}

void stoplowtimer() {
  critsect *lock = lowtimerlock.load();
  if (lock == nullptr) return;
  entercritsect(lock);
  lowtimerlock.store(nullptr);
  signalwake(wakelow);
  leavecritsect(lock);
  plat::thread *t = lowtimerthreadrecord.handle;
  lowtimerthreadrecord.handle = nullptr;
  if (lowtimerthreadrecord.threadid == plat::currentthreadid()) {
    // Called by a callback: the thread deletes the lock once it has left it.
    retiredhandle.store(t);
    retiredlock.store(lock);
    return;
  }
  while (t != nullptr && !plat::threadfinished(t)) plat::sleepms(0);
  plat::closethread(t);
  deletecritsect(lock);
}

void kicklowtimer() { signalwake(wakelow); }

void resetlowtimers() {
  stoplowtimer();
  // A thread that its own callback stopped deletes its lock on the way out.
  for (int i = 0; i < 5000 && retiredlock.load() != nullptr; i++) plat::sleepms(1);
  for (std::atomic<timerroutine> &c : lowtimercallbacks) c.store(nullptr);
}

void addlowtimer(timerroutine routine) {
  if (routine == nullptr) return;
  if (lowtimerlock.load() == nullptr) wininittimer();
  critsect *lock = lowtimerlock.load();
  if (lock == nullptr) return;
  entercritsect(lock);
  int i = 0;
  while (i < maxlowtimers && lowtimercallbacks[i].load() != nullptr && lowtimercallbacks[i].load() != routine) i++;
  if (i == maxlowtimers)
    debugprintf(&initdebuglevel, 1, "addlowtimer - LIST FULL, ROUTINE NOT ADDED\n");
  else if (lowtimercallbacks[i].load() == nullptr)
    lowtimercallbacks[i].store(routine);
  leavecritsect(lock);
}

void removelowtimer(timerroutine routine) {
  critsect *lock = lowtimerlock.load();
  if (lock == nullptr || routine == nullptr) return;
  entercritsect(lock);
  for (int i = 0; i < maxlowtimers; i++) {
    if (lowtimercallbacks[i].load() != routine) continue;
    for (int j = i; j + 1 < maxlowtimers; j++) lowtimercallbacks[j].store(lowtimercallbacks[j + 1].load());
    lowtimercallbacks[maxlowtimers - 1].store(nullptr);
    break;
  }
  bool empty = lowtimercallbacks[0].load() == nullptr;
  leavecritsect(lock);
  if (empty) stoplowtimer();
}
