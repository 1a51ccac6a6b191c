// System tasks: 16 slots of (routine, interval, due tick, busy flag) and
// their runner.  The table has no lock: the busy flag keeps a task from
// running inside itself, and the count of registrations in progress keeps
// registrations on different threads from taking the same free slot.
#include "systask.h"

#include "errors.h"
#include "timer.h"

systask systasks[maxsystasks];

namespace {

std::atomic<int32_t> lastpass{0};     // the task tick of the last pass that ran the table
std::atomic<int32_t> registering{0};  // addsystemtask calls under way

}  // namespace

int32_t addsystemtask(systaskroutine routine, int32_t interval, int32_t delay) {
  if (routine == nullptr) return -1;
  int32_t skip = registering.fetch_add(1);  // the calls already under way
  int chosen = -1;
  for (int i = 0; i < maxsystasks; i++) {
    systaskroutine present = systasks[i].routine.load();
    if (present == routine) {
      chosen = i;  // a later slot with the same routine overrides an earlier choice
    } else if (present == nullptr) {
      if (chosen < 0 && skip == 0)
        chosen = i;
      else if (skip > 0)
        skip--;
    }
  }
  if (chosen >= 0) {
    systask &t = systasks[chosen];
    t.routine.store(routine);
    t.interval.store(interval);
    t.busy.store(0);
    t.due.store(static_cast<int32_t>(static_cast<uint32_t>(taskticks.load()) + static_cast<uint32_t>(delay)));
  }
  registering.fetch_sub(1);
  if (chosen < 0 && reporterrors) {
    seterrorcontext("cmn\\systask", "addsystemtask", __LINE__);
    abortmessage("addsystemtask - LIST FULL\n");
  }
  return chosen;
}

void removesystemtask(systaskroutine routine) {
  if (routine == nullptr) return;
  for (systask &t : systasks) {
    systaskroutine present = routine;
    if (t.routine.compare_exchange_strong(present, nullptr)) return;
  }
}

std::atomic<clockstepproc> clockstephook{nullptr};

int32_t systemtask(int32_t argument) {
  if (clockstepproc step = clockstephook.load(); step != nullptr) step();
  int32_t now = taskticks.load();
  if (now == lastpass.load()) return 0;
  lastpass.store(now);
  int32_t result = 0;
  for (systask &t : systasks) {
    systaskroutine routine = t.routine.load();
    if (routine == nullptr) continue;
    int32_t lateness = tickdiff(taskticks.load(), t.due.load());
    if (lateness < 0 || t.busy.load() != 0) continue;
    t.busy.store(1);
    result |= routine(argument, lateness);
    t.due.store(
        static_cast<int32_t>(static_cast<uint32_t>(taskticks.load()) + static_cast<uint32_t>(t.interval.load())));
    t.busy.store(0);
  }
  return result;
}

int32_t waitticksuntil(int32_t n) {
  int32_t start = timerticks.load();
  while (tickdiff(timerticks.load(), start) < n) {
    int32_t result = systemtask(0);
    if (result != 0) return result;
    timersleep(1);
  }
  return 0;
}
