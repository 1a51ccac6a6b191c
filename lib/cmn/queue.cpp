// Thread-safe singly linked queues over nodes that their users own.  Links
// are read and written with memcpy, so a node may be any record that starts
// with its link.
#include "queue.h"

#include <cinttypes>
#include <cstring>

#include "errors.h"
#include "threads.h"

namespace {

// Nodes are chained through the pointer in their first bytes, and a queue record keeps head, tail,
// count, flags and a lock. Public operations check that the queue has a lock, and most then hold
// it through a guard while the private helpers walk the chain. Keys are not stored but asked from
// the queue's priority function each time. Two flags tie the operations together: qunsorted tells
// searches whether they may stop early, and qchanged tells a running qiterate that the chain was
// altered.
constexpr const char *queuefile = "cmn\\queue";

void *linkof(const void *node) {
  void *next;
  memcpy(&next, node, sizeof next);
  return next;
}

void setlink(void *node, void *next) { memcpy(node, &next, sizeof next); }

// The check every operation makes first: a queue without a lock has not been
// initialised (or has been freed).
bool usable(queue *q, const char *operation, int32_t line) {
  // A null lock is the only mark of an unusable queue, so qinit must have succeeded before any
  // other call, and qfree sets the lock back to null. With reporterrors off, the caller just gets
  // its failure value.
  if (q != nullptr && q->lock != nullptr) return true;
  if (reporterrors) {
    seterrorcontext(queuefile, operation, line);
    abortmessage("%s - UNINITIALIZED QUEUE %08" PRIxPTR " USED.\n", operation, reinterpret_cast<uintptr_t>(q));
  }
  return false;
}

void notremoved(const char *operation, int32_t line) {
  if (!reporterrors) return;
  seterrorcontext(queuefile, operation, line);
  abortmessage("%s - FOUND ELEMENT THAT COULD NOT BE REMOVED!", operation);
}

// The key is computed afresh at every comparison. If a node's key changes while it is queued, the
// order may no longer hold although qunsorted is not set.
qkey keyof(const queue *q, void *node) { return q->priority(node, q->user); }

// Holds the queue's lock for the life of the guard.
struct held {
  explicit held(queue *q) : lock(q->lock) { entercritsect(lock); }
  ~held() { leavecritsect(lock); }
  held(const held &) = delete;
  held &operator=(const held &) = delete;
  critsect *lock;
};

void *nodeatindex(queue *q, int32_t index) {
  if (index < 0) return nullptr;
  void *p = q->head;
  for (int32_t i = 0; p != nullptr && i < index; i++) p = linkof(p);
  return p;
}

// A queue filled only in key order may stop at the first greater key; one
// that qpush or qbottom has put out of order is walked to its end.
bool sorted(const queue *q) { return (q->flags & qunsorted) == 0; }

void *nodewithkey(queue *q, qkey key) {
  bool stopearly = sorted(q);
  for (void *p = q->head; p != nullptr; p = linkof(p)) {
    qkey k = keyof(q, p);
    if (k == key) return p;
    // With keys 10, 20, 40 in order, a search for 30 ends at 40. Out of order, as in 40, 10, 30,
    // stopping there would miss the match.
    if (k > key && stopearly) break;
  }
  return nullptr;
}

void *firstpassing(queue *q, qtestproc test, uintptr_t user) {
  // No test means that any node will do, so qfind returns the head and qfetch takes it out.
  if (test == nullptr) return q->head;
  for (void *p = q->head; p != nullptr; p = linkof(p))
    if (test(p, user) != 0) return p;
  return nullptr;
}

void *walkfrom(void *link, int32_t n) {
  void *p = link;
  // This follows n + 1 links: n = 0 gives the node after link, n = 1 the one after that. A
  // negative n gives link itself, and running off the end gives null.
  for (int32_t i = 0; p != nullptr && i <= n; i++) p = linkof(p);
  return p;
}

// Unlinks a node found under the lock, or reports that it could not.
void *fetched(queue *q, void *node, const char *operation, int32_t line) {
  if (node == nullptr) return nullptr;
  if (qunlink(q, node)) return node;
  notremoved(operation, line);
  return nullptr;
}

}  // namespace

// The node's address serves as its key, so without a priority function qinsert orders nodes by
// address.
qkey qnopriority(void *node, uintptr_t) { return reinterpret_cast<qkey>(node); }

int32_t qinit(queue *q, qpriorityproc priority, uintptr_t user) {
  q->lock = createcritsect();
  if (q->lock == nullptr) {
    if (reporterrors) {
      seterrorcontext(queuefile, "qinit", __LINE__);
      abortmessage("qinit - NO CRITICAL SECTION LEFT.\n");
    }
    return -1;
  }
  q->count = 0;
  // Only a queue with qownslock deletes its lock in qfree. Being empty, it starts out in order, so
  // qunsorted is clear.
  q->flags = qownslock;
  q->head = q->tail = nullptr;
  q->priority = priority != nullptr ? priority : qnopriority;
  q->user = user;
  return 0;
}

int32_t qinitpeer(queue *q, qpriorityproc priority, uintptr_t user, queue *peer) {
  if (!usable(peer, "qinitpeer", __LINE__)) return -1;
  // Both queues now share one lock, and holding it covers both. Since qownslock is not set here,
  // qfree on this queue leaves the lock alone; the queue that owns it must be freed last.
  q->lock = peer->lock;
  q->count = 0;
  q->flags = 0;
  q->head = q->tail = nullptr;
  q->priority = priority != nullptr ? priority : qnopriority;
  q->user = user;
  return 0;
}

void qfree(queue *q) {
  if (!usable(q, "qfree", __LINE__)) return;
  if (q->flags & qownslock) deletecritsect(q->lock);
  q->lock = nullptr;
}

void qpush(queue *q, void *node) {
  if (!usable(q, "qpush", __LINE__) || node == nullptr) return;
  held h(q);
  // The comparison needs the old head, so it comes before the links change. An equal key keeps the
  // order; only a greater one at the front breaks it.
  if (q->head != nullptr && keyof(q, node) > keyof(q, q->head)) q->flags |= qunsorted;
  setlink(node, q->head);
  q->head = node;
  if (q->tail == nullptr) q->tail = node;
  q->count++;
  q->flags |= qchanged;
}

void qbottom(queue *q, void *node) {
  if (!usable(q, "qbottom", __LINE__) || node == nullptr) return;
  held h(q);
  if (q->tail != nullptr && keyof(q, node) < keyof(q, q->tail)) q->flags |= qunsorted;
  setlink(node, nullptr);
  if (q->tail != nullptr)
    setlink(q->tail, node);
  else
    q->head = node;
  q->tail = node;
  q->count++;
  q->flags |= qchanged;
}

void *qpop(queue *q) {
  if (!usable(q, "qpop", __LINE__)) return nullptr;
  held h(q);
  void *node = q->head;
  if (node == nullptr) {
    // Even a pop that finds nothing sets the change flag, which ends a qiterate walk in progress
    // on this queue.
    q->flags |= qchanged;
    return nullptr;
  }
  qunlink(q, node);
  return node;
}

void *qpoplast(queue *q) {
  if (!usable(q, "qpoplast", __LINE__)) return nullptr;
  held h(q);
  void *node = q->tail;
  if (node == nullptr) {
    q->flags |= qchanged;
    return nullptr;
  }
  qunlink(q, node);
  return node;
}

void qinsert(queue *q, void *node) {
  if (!usable(q, "qinsert", __LINE__) || node == nullptr) return;
  held h(q);
  qkey key = keyof(q, node);
  void *before = nullptr;
  void *p = q->head;
  // The walk stops at the first key that is not smaller, so a new node goes in front of its
  // equals. Inserting 20 into 10, 20, 30 puts it at index 1, before the older 20.
  while (p != nullptr && keyof(q, p) < key) {
    before = p;
    p = linkof(p);
  }
  setlink(node, p);
  if (before != nullptr)
    setlink(before, node);
  else
    q->head = node;
  if (p == nullptr) q->tail = node;
  q->count++;
  q->flags |= qchanged;
}

int32_t qremove(queue *q, void *node) {
  if (!usable(q, "qremove", __LINE__) || node == nullptr) return 0;
  held h(q);
  return qunlink(q, node);
}

uint32_t qlength(queue *q) {
  if (!usable(q, "qlength", __LINE__)) return 0;
  held h(q);
  return q->count;
}

int32_t qposition(queue *q, void *node) {
  if (!usable(q, "qposition", __LINE__) || node == nullptr) return -1;
  held h(q);
  qkey key = keyof(q, node);
  bool stopearly = sorted(q);
  int32_t index = 0;
  for (void *p = q->head; p != nullptr; p = linkof(p), index++) {
    if (p == node) return index;
    // Only a greater key ends the search. Nodes with an equal key must be passed one by one, as
    // the wanted node may be any of them.
    if (stopearly && keyof(q, p) > key) break;  // it cannot lie further on
  }
  return -1;
}

qkey qlowpriority(queue *q) {
  if (!usable(q, "qlowpriority", __LINE__)) return qnokey;
  held h(q);
  return q->head != nullptr ? keyof(q, q->head) : qnokey;
}

qkey qhighpriority(queue *q) {
  if (!usable(q, "qhighpriority", __LINE__)) return qnokey;
  held h(q);
  return q->head != nullptr ? keyof(q, q->head) : qnokey;
}

void *qfind(queue *q, qtestproc test, uintptr_t user) {
  if (!usable(q, "qfind", __LINE__)) return nullptr;
  held h(q);
  return firstpassing(q, test, user);
}

void *qfindindex(queue *q, int32_t index) {
  if (!usable(q, "qfindindex", __LINE__)) return nullptr;
  held h(q);
  return nodeatindex(q, index);
}

void *qfindpriority(queue *q, qkey key) {
  if (!usable(q, "qfindpriority", __LINE__)) return nullptr;
  held h(q);
  return nodewithkey(q, key);
}

void *qfetch(queue *q, qtestproc test, uintptr_t user) {
  if (!usable(q, "qfetch", __LINE__)) return nullptr;
  held h(q);
  return fetched(q, firstpassing(q, test, user), "qfetch", __LINE__);
}

void *qfetchindex(queue *q, int32_t index) {
  if (!usable(q, "qfetchindex", __LINE__)) return nullptr;
  held h(q);
  return fetched(q, nodeatindex(q, index), "qfetchindex", __LINE__);
}

void *qfetchnext(queue *q, void *link, int32_t n) {
  if (!usable(q, "qfetchnext", __LINE__)) return nullptr;
  held h(q);
  return fetched(q, walkfrom(link, n), "qfetchnext", __LINE__);
}

void *qfetchpriority(queue *q, qkey key) {
  if (!usable(q, "qfetchpriority", __LINE__)) return nullptr;
  held h(q);
  return fetched(q, nodewithkey(q, key), "qfetchpriority", __LINE__);
}

// Returns -1 when the walk reached the end, also for an empty queue, and otherwise the number of
// calls made. If the function returns 0 at the second of three nodes, the result is 2. A change
// made during the call for the last node also counts as an early end, giving 3.
int32_t qiterate(queue *q, qtestproc function, uintptr_t user) {
  if (!usable(q, "qiterate", __LINE__)) return 0;
  uint32_t remembered;
  void *p;
  {
    held h(q);
    // The flag is cleared so that only changes from now on show. The old value is put back at the
    // end, so a walk nested in another does not hide an earlier change from the outer one.
    remembered = q->flags & qchanged;
    q->flags &= ~qchanged;
    p = q->head;
  }
  // The function runs without the lock; the change flag and the next link are
  // read together under it, so a change to the queue (or a 0 from the
  // function) ends the walk before a link that may have moved is followed.
  int32_t calls = 0;
  bool early = false;
  while (p != nullptr) {
    calls++;
    int32_t result = function(p, user);
    held h(q);
    if (result == 0) q->flags |= qchanged;
    if (q->flags & qchanged) {
      early = true;
      break;
    }
    p = linkof(p);
  }
  held h(q);
  q->flags |= remembered;
  return early ? calls : -1;
}

int32_t qsafeiterate(queue *q, qtestproc function, uintptr_t user) {
  if (!usable(q, "qsafeiterate", __LINE__)) return 0;
  held h(q);
  // The lock is already held when qiterate enters it again, so it must allow re-entry by the same
  // thread. Other threads are kept out for the whole walk, but a change made by the function
  // itself still ends it.
  return qiterate(q, function, user);
}

int32_t qlock(queue *q) {
  if (!usable(q, "qlock", __LINE__)) return -1;
  entercritsect(q->lock);
  return 0;
}

void qunlock(queue *q) {
  if (!usable(q, "qunlock", __LINE__)) return;
  leavecritsect(q->lock);
}

void *qwalk(queue *q, void *link, int32_t n) {
  if (!usable(q, "qwalk", __LINE__)) return nullptr;
  // No lock is taken here. A caller sharing the queue with other threads brackets its walk with
  // qlock and qunlock.
  return walkfrom(link, n);
}

// Takes no lock itself: the caller must hold it, as qremove, the pops and the fetches do. Finding
// the node's predecessor means walking from the head, so removal from the tail costs the length of
// the queue.
int32_t qunlink(queue *q, void *node) {
  if (!usable(q, "qunlink", __LINE__) || node == nullptr) return 0;
  if (q->head == node) {
    q->head = linkof(node);
    if (q->head == nullptr) q->tail = nullptr;
  } else {
    void *before = q->head;
    while (before != nullptr && linkof(before) != node) before = linkof(before);
    // The node is not in this queue; nothing has been changed yet, neither count nor flags.
    if (before == nullptr) return 0;
    setlink(before, linkof(node));
    if (q->tail == node) q->tail = before;
  }
  q->count--;
  // The link is cleared after it has been used to close the gap, so a removed node no longer leads
  // into the queue.
  setlink(node, nullptr);
  q->flags |= qchanged;
  if (q->count == 0) q->flags &= ~qunsorted;  // an empty queue is in order again
  return 1;
}
