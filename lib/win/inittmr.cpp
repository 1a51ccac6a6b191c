// Starting and stopping the library timer: the self re-arming one-shot timer,
// its procedure and the timer thread that counts the ticks.
#include <cstdio>

#include "cpu.h"
#include "errors.h"
#include "plat/clock.h"
#include "plat/kernel.h"
#include "plat/mmtimer.h"
#include "startup.h"
#include "threads.h"
#include "timer.h"

std::atomic<int32_t> timerrunning{0};
std::atomic<uint32_t> timerperiod{0};
std::atomic<uint32_t> timerfraction{0};
std::atomic<uint32_t> timernextdue{0};
std::atomic<uint32_t> timereventid{0};
std::atomic<uint32_t> timerresolution{0};
std::atomic<int32_t> timerhold{0};

namespace {

constexpr const char *inittimerfile = "win\\inittmr";

libthread timerthreadrecord{};

void reportinit(int32_t line, const char *message) {
  if (!reporterrors) return;
  seterrorcontext(inittimerfile, "inittimer", line);
  abortmessage("%s", message);
}

// Counts one tick per wake and runs the timer callbacks, until a wake finds
// the running flag clear.
void timerthread() {
  uint32_t wake;
  eventhandle mine = openwake(waketimer, &wake);
  for (;;) {
    wake = waitwake(waketimer, mine);
    if (timerrunning.load() == 0) break;
    timerticks.fetch_add(1);
    taskticks.fetch_add(1);
    bool measure = timermeasure.load() != 0 && isrdts != 0;
    uint64_t start = measure ? readtimestamp() : 0;
    for (std::atomic<timerroutine> &slot : timercallbacks) {
      timerroutine routine = slot.load();
      if (routine != nullptr) routine();
    }
    if (measure) timercycles.fetch_add(static_cast<uint32_t>(readtimestamp() - start));
    servedwake(waketimer, wake);
  }
  closewake(waketimer, mine);
  timerfrequency.store(0);
}

// Waits until the timer thread of an earlier start has ended, so that it can
// neither count for nor clear the frequency of a new start.  It is woken
// until it goes (its running flag is clear when this is called).
void endtimerthread() {
  plat::thread *t = timerthreadrecord.handle;
  if (t == nullptr || timerthreadrecord.threadid == plat::currentthreadid()) return;
  while (!plat::threadfinished(t)) {
    signalwake(waketimer);
    plat::sleepms(1);
  }
  plat::closethread(t);
  timerthreadrecord.handle = nullptr;
}

// The armed one-shot taken off, and any that a procedure still running when
// the running flag was cleared has armed since.
void killarmedevents() {
  for (uint32_t id = timereventid.exchange(0); id != 0; id = timereventid.exchange(0)) plat::killoneshot(id);
}

}  // namespace

void timerproc(uint32_t, void *) {
  uint32_t fraction = timerfraction.load() + timerperiod.load();
  timernextdue.fetch_add(fraction >> 16);
  timerfraction.store(fraction & 0xFFFF);

  if (timerrunning.load() != 0) {
    uint32_t now = plat::millis();
    int32_t delay = static_cast<int32_t>(timernextdue.load() - now) - 1;
    if (delay < 1) {
      if (delay < -1000) timernextdue.store(now + 1);  // more than a second late: drop the backlog
      delay = 1;
    }
    uint32_t id = plat::armoneshot(static_cast<uint32_t>(delay), timerresolution.load(), timerproc, nullptr);
    timereventid.store(id);
    if (id == 0) {
      timerfrequency.store(0);
      timerrunning.store(0);
      plat::endtimerperiod(timerresolution.load());
      signalwake(waketimer);  // so that the timer thread ends, held or not
    }
  }

  if (timerhold.load() == 0) signalwake(waketimer);
  signalwake(wakeservice);
  kicklowtimer();
}

void inittimer(int32_t frequency) {
  stoptimer();
  if (frequency == 0) frequency = 100;
  if (frequency < 1 || frequency > 10000) {
    if (reporterrors) {
      seterrorcontext(inittimerfile, "inittimer", __LINE__);
      abortmessage("inittimer - BAD TIMER FREQUENCY SPECIFIED %d\n", frequency);
    }
    frequency = 100;
  }
  timerperiod.store(static_cast<uint32_t>(1000u * 65536u / static_cast<uint32_t>(frequency)));
  timerfraction.store(0);
  timerticks.store(0);

  plat::timercaps caps;
  if (!plat::gettimercaps(&caps)) {
    reportinit(__LINE__, "inittimer - MULTIMEDIA TIMER NOT FOUND.\n");
    timerfrequency.store(0);
    timerrunning.store(0);
    return;
  }
  timerresolution.store(1);  // whatever the capabilities say

  if (timerperiod.load() < 0x10000) {
    reportinit(__LINE__, "inittimer - MULTIMEDIA TIMER CANNOT SUPPORT THIS FREQUENCY.\n");
    timerfrequency.store(0);
    timerrunning.store(0);
    return;
  }

  endtimerthread();
  if (createthread(timerthread, 0, 2, 0, &timerthreadrecord) == 0) {
    reportinit(__LINE__, "inittimer - FAILED TO CREATE TIMER THREAD.\n");
    timerfrequency.store(0);
    timerrunning.store(0);
    return;
  }
  // The first expiry comes within a period: the thread must be able to see it.
  while (!haswake(waketimer) && !plat::threadfinished(timerthreadrecord.handle)) plat::sleepms(0);

  if (!plat::begintimerperiod(timerresolution.load())) {
    timerfrequency.store(0);
    timerrunning.store(0);
    signalwake(waketimer);
    reportinit(__LINE__, "inittimer - FAILED TO INITIALIZE MULTIMEDIA TIMER.\n");
    return;
  }

  addexitroutine(stoptimer);
  timerfrequency.store(frequency);
  timerrunning.store(frequency);

  if (timereventid.load() == 0) {
    holdtimerthread();
    timernextdue.store(plat::millis());
    timerproc(0, nullptr);  // arms the first event without counting a tick
    releasetimerthread();
  }

  // Five milliseconds per hertz (600 ms at 120 Hz), and never less than five
  // periods, so that a slow timer has time for its first tick.
  uint32_t patience = static_cast<uint32_t>(5 * frequency);
  if (patience < static_cast<uint32_t>(5000 / frequency)) patience = static_cast<uint32_t>(5000 / frequency);
  int32_t ticks = timerticks.load();
  uint32_t start = plat::millis();
  while (timerticks.load() == ticks && plat::millis() - start < patience) plat::sleeptimer(1);
  if (timerticks.load() == ticks) stoptimer();

  if (timerfrequency.load() != 0)
    aborttimerhook = cleartimers;
  else
    reportinit(__LINE__, "inittimer - FAILED TO INITIALIZE WINDOWS MULTIMEDIA TIMER, TRY RE-RUNNING.\n");
}

void stoptimer() {
  if (timerrunning.load() == 0) return;
  timerrunning.store(0);
  timerfrequency.store(0);
  killarmedevents();
  plat::endtimerperiod(timerresolution.load());
  signalwake(waketimer);
  endtimerthread();
  timerhold.store(0);
  timerresolution.store(0);
  timereventid.store(0);
  aborttimerhook = nullptr;
  timerfraction.store(0);
}

void holdtimerthread() { timerhold.fetch_add(1); }

void releasetimerthread() {
  int32_t v = timerhold.load();
  while (v > 0 && !timerhold.compare_exchange_weak(v, v - 1)) {
  }
}
