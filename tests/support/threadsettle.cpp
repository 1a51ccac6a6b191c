#include "threadsettle.h"

#include <chrono>
#include <thread>

#include "async.h"
#include "threads.h"
#include "queue.h"

// The asynchronous reader has served every request posted so far: the
// script waits for it before the clock moves on, so that a read ends at the
// same time of the hand-driven clock in every run, however fast the disk.
void settlereader() {
  asynccontrol *c = getasyncreader();
  if (c == nullptr) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((qlength(&c->pending) != 0 || c->inprogress.load() != nullptr) && std::chrono::steady_clock::now() < until)
    std::this_thread::yield();
}

// The stream reader's thread has done what it can before the clock moves
// on: no request is left for it, and it is idle with no command queued,
// stopped, or reading and waiting for room.  A command queued behind the
// file being read (a tune's loop back to its start) waits for that file's
// end, so it does not keep a reader that waits for room from being settled.
// So a stream's data is there at the same time of the hand-driven clock in
// every run.
bool streamsettled(cdstream *m) {
  entercritsect(m->lock);
  const int32_t state = m->state.load();
  const bool settled = m->request.load() == streamrequest_none &&
                       ((state == streamstate_idle && m->queuehead == nullptr) || state == streamstate_stop ||
                        (state == streamstate_reading && m->waitingforroom.load() != 0));
  leavecritsect(m->lock);
  return settled;
}
bool settlestream() {
  cdstream *m = mainstream();
  if (m == nullptr || m->manual != 0 || m->lock == nullptr) return true;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!streamsettled(m))
    if (std::chrono::steady_clock::now() >= until)
      return false;
    else
      std::this_thread::yield();
  return true;
}
