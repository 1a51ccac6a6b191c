#include "asyncgate.h"

#include <atomic>

#include "async.h"
#include "iocoord.h"
#include "plat/faults.h"
#include "queue.h"
#include "threads.h"
#include "timer.h"

namespace {

std::atomic<bool> gateopen{true};

// The request the reader serves was cancelled: a caller waits for the reader
// to drop it, so the hold must let it go.
bool currentcancelled() {
  asynccontrol *c = getasyncreader();
  asyncrequest *r = c != nullptr ? c->inprogress.load() : nullptr;
  return r != nullptr && r->kind.load() == ASYNC_FAILED;
}

int32_t gatetopup(int32_t) {
  while (!gateopen.load() && !currentcancelled()) sleepms(1);
  signaltopup();
  return 0;
}

bool idle() {
  asynccontrol *c = getasyncreader();
  return c == nullptr || (qlength(&c->pending) == 0 && c->inprogress.load() == nullptr);
}

}  // namespace

void holdreader() {
  gateopen = false;
  timerfrequency.store(120);
  settopupcallback(gatetopup);
}

void releasereader() { gateopen = true; }

bool waitreader() {
  for (int i = 0; i < 5000 && !idle(); i++) sleepms(1);
  return idle();
}

void failreads(bool on) { plat::faults().fileioerror = on; }

void resetreader() {
  releasereader();
  settopupcallback(nullptr);
  timerfrequency.store(0);
  failreads(false);
}
