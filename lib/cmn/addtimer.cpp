// The timer callbacks: 8 slots that the timer thread runs at every tick, in
// slot order.  The slots have no lock; each is one word replaced whole.
#include "errors.h"
#include "timer.h"

std::atomic<timerroutine> timercallbacks[maxtimers];

int32_t addtimer(timerroutine routine) {
  if (routine == nullptr) return -1;
  for (int i = 0; i < maxtimers; i++)
    if (timercallbacks[i].load() == routine) return i;
  for (int i = 0; i < maxtimers; i++) {
    timerroutine empty = nullptr;
    if (timercallbacks[i].compare_exchange_strong(empty, routine)) return i;
  }
  if (reporterrors) {
    seterrorcontext("cmn\\addtimer", "addtimer", __LINE__);
    abortmessage("addtimer - LIST FULL\n");
  }
  return -1;
}

void removetimer(timerroutine routine) {
  for (std::atomic<timerroutine> &slot : timercallbacks) {
    timerroutine present = routine;
    if (slot.compare_exchange_strong(present, nullptr)) return;
  }
}

void cleartimers() {
  for (std::atomic<timerroutine> &slot : timercallbacks) slot.store(nullptr);
}

int32_t counttimers() {
  int32_t n = 0;
  for (std::atomic<timerroutine> &slot : timercallbacks)
    if (slot.load() != nullptr) n++;
  return n;
}
