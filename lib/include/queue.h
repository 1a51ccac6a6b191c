// The library's thread-safe singly linked queue.  The queue links nodes that
// its user owns: a node is any record whose first word is the link to the
// next node (start the record with a qnode).  A queue may keep its nodes in
// ascending order of a key that the user's priority function computes.
// Every operation takes the queue's lock, which a peer queue may share.
#pragma once

#include <cstdint>

struct critsect;

struct qnode {
  qnode *next;  // null at the end; cleared when the node is unlinked
};

// Keys are as wide as an address, so that the default key (the node's own
// address) keeps a queue without a priority function in address order.
using qkey = uintptr_t;
constexpr qkey qnokey = ~static_cast<qkey>(0);  // the key of an empty queue

using qpriorityproc = qkey (*)(void *node, uintptr_t user);
using qtestproc = int32_t (*)(void *node, uintptr_t user);

enum : uint32_t {
  qchanged = 1,   // a node was linked or unlinked (or an empty queue popped)
  qownslock = 2,  // the queue created its lock and deletes it
  qunsorted = 4,  // qpush or qbottom linked a node out of key order (until the queue empties)
};

struct queue {
  uint32_t count;
  uint32_t flags;  // read and written under the lock
  void *head;      // front: the lowest key
  void *tail;
  qpriorityproc priority;
  uintptr_t user;  // passed to the priority function
  critsect *lock;  // null while the queue is not initialised
};

qkey qnopriority(void *node, uintptr_t user);

int32_t qinit(queue *q, qpriorityproc priority, uintptr_t user);
int32_t qinitpeer(queue *q, qpriorityproc priority, uintptr_t user, queue *peer);
void qfree(queue *q);
void qpush(queue *q, void *node);
void qbottom(queue *q, void *node);
void *qpop(queue *q);
void *qpoplast(queue *q);
void qinsert(queue *q, void *node);
int32_t qremove(queue *q, void *node);
uint32_t qlength(queue *q);
int32_t qposition(queue *q, void *node);
qkey qlowpriority(queue *q);
qkey qhighpriority(queue *q);
void *qfind(queue *q, qtestproc test, uintptr_t user);
void *qfindindex(queue *q, int32_t index);
void *qfindpriority(queue *q, qkey key);
void *qfetch(queue *q, qtestproc test, uintptr_t user);
void *qfetchindex(queue *q, int32_t index);
void *qfetchnext(queue *q, void *link, int32_t n);
void *qfetchpriority(queue *q, qkey key);
int32_t qiterate(queue *q, qtestproc function, uintptr_t user);
int32_t qsafeiterate(queue *q, qtestproc function, uintptr_t user);
int32_t qlock(queue *q);
void qunlock(queue *q);
void *qwalk(queue *q, void *link, int32_t n);
int32_t qunlink(queue *q, void *node);
