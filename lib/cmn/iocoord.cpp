// Stream top-up coordination between file reads and the audio streaming.
#include "iocoord.h"

#include <atomic>
#include <mutex>

#include "errors.h"
#include "graphics.h"
#include "plat/clock.h"
#include "systask.h"
#include "threads.h"
#include "timer.h"

namespace {

const char iocoordmodule[] = "cmn\\iocoord";

std::atomic<topupproc> topupfunction{nullptr};
std::atomic<eventhandle> topupevent{nullptr};
std::atomic<int32_t> toppedup{0};
std::once_flag eventmade;
// The milliseconds of this thread's last top-up: its wait lasts at most that
// and one second more.
thread_local int32_t lastrequest = 0;

void makeevent() {
  std::call_once(eventmade, [] { topupevent.store(createevent()); });
}

bool stillwaiting() { return toppedup.load() == 0 && topupfunction.load() != nullptr; }

}  // namespace

topupproc settopupcallback(topupproc function) {
  topupfunction.store(function);
  if (function == nullptr) signaltopup();  // nobody will finish a top-up now
  return function;
}

int32_t runtopup(int32_t ms) {
  makeevent();
  lastrequest = ms;
  topupproc function = topupfunction.load();
  if (function != nullptr) {
    toppedup.store(0);
    if (ismainthread(nullptr)) return function(ms);
    // Off the main thread it must not overlap a surface lock.
    critsect *display = getdisplaylock();
    entercritsect(display);
    int32_t result = function(ms);
    leavecritsect(display);
    return result;
  }
  toppedup.store(1);
  setevent(topupevent.load());
  return 1;
}

void signaltopup() {
  eventhandle e = topupevent.load();
  if (e == nullptr) return;
  toppedup.store(1);
  setevent(e);
}

void waittopupstream() {
  int64_t limit = static_cast<int64_t>(lastrequest > 0 ? lastrequest : 0) + 1000;
  uint32_t start = plat::millis();
  if (ismainthread(nullptr)) {
    if (issurfacelocked()) {
      seterrorcontext(iocoordmodule, "waittopupstream", __LINE__);
      abortmessage("waittopupstream - CALLED FROM MAIN THREAD WHILE SURFACE LOCKED.\n");
      return;
    }
    // Each round sleeps 1 ms, so the rounds bound the wait even on a clock that stands still.
    for (int64_t rounds = 0; topupevent.load() != nullptr && stillwaiting() && rounds < limit; rounds++) {
      if (static_cast<int64_t>(plat::millis() - start) > limit) break;
      sleepms(1);
      systemtask(0);
    }
    return;
  }
  eventhandle e = topupevent.load();
  for (int64_t rounds = 0; e != nullptr && stillwaiting() && rounds * 10 < limit; rounds++) {
    if (static_cast<int64_t>(plat::millis() - start) > limit) break;
    waitobjects(1, &e, 10);
  }
}

int32_t requesttopup(int32_t ms) {
  if (topupfunction.load() != nullptr && timerfrequency.load() != 0) {
    runtopup(ms);
    waittopupstream();
    return 0;
  }
  return ms;
}

int32_t istoppedup() { return toppedup.load(); }
