// Priority queues: ordering by key, the ends, look-ups and fetches, the
// iteration and its change flag, peers sharing one lock, and the answers of
// empty and uninitialised queues.
#include "queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "abortcatch.h"
#include "plat/faults.h"
#include "threads.h"

namespace {

// The link is the first member, so the address of an item is also the address of its node; names()
// and the callbacks below cast between the two on that ground. Moving it would break each of those
// casts.
struct item {
  qnode link;
  qkey key;
  char name;
};

qkey bykey(void *node, uintptr_t) { return static_cast<item *>(node)->key; }
int32_t goon(void *, uintptr_t) { return 1; }

// Follows the next links from the head without taking the lock, so it may run only while no other
// thread uses the queue. It never looks at the tail, which is why the tests check that separately.
std::string names(queue *q) {
  std::string s;
  for (void *p = q->head; p != nullptr; p = static_cast<item *>(p)->link.next) s += static_cast<item *>(p)->name;
  return s;
}

struct KeyedQueue : ::testing::Test {
  queue q{};
  void SetUp() override { ASSERT_EQ(qinit(&q, bykey, 0), 0); }
  void TearDown() override {
    // qfree reports a queue that has no lock, so the teardown skips it when qinit failed and left
    // the lock null.
    if (q.lock != nullptr) qfree(&q);
  }
};

}  // namespace

TEST_F(KeyedQueue, InsertOrdersByKeyAndTheNewestOfEqualKeysComesFirst) {
  // Step by step the order is a, then ba, bca, bcad and ebcad: c has the key 5 like a and goes in
  // front of it.
  item a{{}, 5, 'a'}, b{{}, 3, 'b'}, c{{}, 5, 'c'}, d{{}, 9, 'd'}, e{{}, 0, 'e'};
  for (item *i : {&a, &b, &c, &d, &e}) qinsert(&q, i);
  EXPECT_EQ(names(&q), "ebcad");
  EXPECT_EQ(q.tail, &d);
  EXPECT_EQ(qlength(&q), 5u);
  EXPECT_EQ(qlowpriority(&q), 0u);
  EXPECT_EQ(qhighpriority(&q), 0u);  // the front's key as well
  EXPECT_EQ(qpop(&q), &e);
  EXPECT_EQ(qpop(&q), &b);
  EXPECT_EQ(qpop(&q), &c);  // 5 (second) before 5 (first)
  // After three pops a is the head, and its link still leads to d.
  EXPECT_EQ(a.link.next, &d.link);
  EXPECT_EQ(c.link.next, nullptr);  // cleared when unlinked
}

TEST_F(KeyedQueue, PushBottomAndBothPops) {
  // The keys are all equal because qpush and qbottom place a node by end and not by key: a, then
  // ba, then bac.
  item a{{}, 1, 'a'}, b{{}, 1, 'b'}, c{{}, 1, 'c'};
  qbottom(&q, &a);
  qpush(&q, &b);
  qbottom(&q, &c);
  // A null node is ignored by all three inserting calls. The names compared below would show an
  // extra node, and bykey would read through the null pointer if qinsert passed it on.
  qpush(&q, nullptr);
  qbottom(&q, nullptr);
  qinsert(&q, nullptr);
  EXPECT_EQ(names(&q), "bac");
  EXPECT_EQ(qpoplast(&q), &c);
  EXPECT_EQ(q.tail, &a);
  EXPECT_EQ(qpop(&q), &b);
  EXPECT_EQ(qpoplast(&q), &a);  // the only node: head, tail and count cleared
  EXPECT_EQ(q.head, nullptr);
  EXPECT_EQ(q.tail, nullptr);
  EXPECT_EQ(q.count, 0u);
}

TEST_F(KeyedQueue, EmptyQueueAnswers) {
  // Cleared first, so that the flag seen after the pop can only come from the pop.
  q.flags &= ~qchanged;
  EXPECT_EQ(qpop(&q), nullptr);
  EXPECT_TRUE(q.flags & qchanged);  // a pop of an empty queue is a change
  EXPECT_EQ(qpoplast(&q), nullptr);
  EXPECT_EQ(qlength(&q), 0u);
  EXPECT_EQ(qlowpriority(&q), qnokey);
  EXPECT_EQ(qhighpriority(&q), qnokey);
  // A null match function accepts any node, so null here means that there was none to accept.
  EXPECT_EQ(qfind(&q, nullptr, 0), nullptr);
  EXPECT_EQ(qfindindex(&q, 0), nullptr);
  EXPECT_EQ(qfindpriority(&q, 0), nullptr);
  EXPECT_EQ(qfetch(&q, nullptr, 0), nullptr);
  EXPECT_EQ(qfetchindex(&q, 0), nullptr);
  EXPECT_EQ(qfetchpriority(&q, 0), nullptr);
  EXPECT_EQ(qremove(&q, nullptr), 0);
  EXPECT_EQ(qposition(&q, nullptr), -1);
  // The same -1 as for a walk that reaches the end: an empty queue counts as walked completely.
  EXPECT_EQ(qiterate(&q, goon, 0), -1);
}

TEST_F(KeyedQueue, RemoveAndPosition) {
  // Neither stray nor late is ever inserted. Stray shares b's key, so a search by key alone would
  // take it for a member; late lies above every key, so its search runs off the end.
  item a{{}, 1, 'a'}, b{{}, 2, 'b'}, c{{}, 3, 'c'}, stray{{}, 2, 's'}, late{{}, 9, 'l'};
  for (item *i : {&a, &b, &c}) qinsert(&q, i);
  EXPECT_EQ(qposition(&q, &a), 0);
  EXPECT_EQ(qposition(&q, &c), 2);
  EXPECT_EQ(qposition(&q, &stray), -1);  // stops at the first greater key
  EXPECT_EQ(qposition(&q, &late), -1);

  // Cleared again because the insertions set it; the failed removal must leave it clear and the
  // successful one must set it.
  q.flags &= ~qchanged;
  EXPECT_EQ(qremove(&q, &stray), 0);  // not linked: nothing changes
  EXPECT_FALSE(q.flags & qchanged);
  EXPECT_EQ(qlength(&q), 3u);
  EXPECT_EQ(qremove(&q, &c), 1);  // the tail moves back
  EXPECT_EQ(q.tail, &b);
  EXPECT_TRUE(q.flags & qchanged);
  // c was unlinked just above, so a second removal finds nothing and answers 0.
  EXPECT_EQ(qremove(&q, &c), 0);
  EXPECT_EQ(names(&q), "ab");
}

namespace {
int32_t namedb(void *node, uintptr_t) { return static_cast<item *>(node)->name == 'b'; }
// The user value is the last argument of qfind or qfetch, handed through unchanged; here it
// carries the character to look for.
int32_t nameis(void *node, uintptr_t user) { return static_cast<item *>(node)->name == static_cast<char>(user); }
}  // namespace

TEST_F(KeyedQueue, FindsAndFetches) {
  item a{{}, 1, 'a'}, b{{}, 2, 'b'}, c{{}, 2, 'c'}, d{{}, 4, 'd'}, e{{}, 6, 'e'};
  for (item *i : {&a, &b, &c, &d, &e}) qinsert(&q, i);  // a c b d e
  EXPECT_EQ(names(&q), "acbde");
  EXPECT_EQ(qfind(&q, nullptr, 0), &a);
  EXPECT_EQ(qfind(&q, namedb, 0), &b);
  EXPECT_EQ(qfind(&q, nameis, 'z'), nullptr);
  EXPECT_EQ(qfindindex(&q, 0), &a);
  EXPECT_EQ(qfindindex(&q, 4), &e);
  EXPECT_EQ(qfindindex(&q, 5), nullptr);  // the count
  EXPECT_EQ(qfindindex(&q, -1), nullptr);
  EXPECT_EQ(qfindpriority(&q, 2), &c);  // the first of that key
  // Key 3 falls in the gap between 2 and 4, and 7 lies past the last key, so both ways of missing
  // are covered.
  EXPECT_EQ(qfindpriority(&q, 3), nullptr);
  EXPECT_EQ(qfindpriority(&q, 7), nullptr);
  // The count starts behind the given node: 0 is its direct successor, 3 reaches e from a, and 4
  // runs off the end.
  EXPECT_EQ(qwalk(&q, &a, 0), &c);
  EXPECT_EQ(qwalk(&q, &a, 3), &e);
  EXPECT_EQ(qwalk(&q, &a, 4), nullptr);

  // Each fetch unlinks what it finds, so later indexes refer to the shortened queue: acbde loses
  // d, index 1 of acbe is c, and key 6 then takes e.
  EXPECT_EQ(qfetch(&q, nameis, 'd'), &d);
  EXPECT_EQ(qfetchindex(&q, 1), &c);
  EXPECT_EQ(qfetchpriority(&q, 6), &e);
  EXPECT_EQ(names(&q), "ab");
  EXPECT_EQ(qfetchnext(&q, &a, 0), &b);  // one link after a
  EXPECT_EQ(qfetchnext(&q, &a, 0), nullptr);
  EXPECT_EQ(names(&q), "a");
  EXPECT_EQ(qlength(&q), 1u);
}

TEST_F(KeyedQueue, AFetchThatFindsANodeOutsideTheQueueReports) {
  item a{{}, 1, 'a'}, outside{{}, 5, 'o'}, beyond{{}, 6, 'b'};
  // Outside is in no queue, yet its link leads to beyond. qfetchnext follows that link from the
  // node it is given, finds beyond, and only then fails to remove it from q.
  outside.link.next = &beyond.link;
  qinsert(&q, &a);
  fatalerror e = expectfatal([&] { qfetchnext(&q, &outside, 0); });
  EXPECT_EQ(e.message, "qfetchnext - FOUND ELEMENT THAT COULD NOT BE REMOVED!");
  EXPECT_EQ(e.file, "cmn\\queue");
  EXPECT_EQ(qlength(&q), 1u);
}

namespace {
// Shared by the callbacks below, which append the name of each node they are given; a test has to
// clear it before every walk.
std::string visited;
int32_t visitall(void *node, uintptr_t) {
  visited += static_cast<item *>(node)->name;
  return 1;
}
// Records the node before answering, so b itself appears in visited although its answer ends the
// walk.
int32_t stopatb(void *node, uintptr_t) {
  visited += static_cast<item *>(node)->name;
  return static_cast<item *>(node)->name != 'b';
}
// The queue that removesnext changes; it has to be set before the walk starts.
queue *iterated = nullptr;
// Answers 1 even after removing the next node, so a walk that ends early was ended by the change
// and not by the answer.
int32_t removesnext(void *node, uintptr_t) {
  visited += static_cast<item *>(node)->name;
  if (static_cast<item *>(node)->name == 'a') qremove(iterated, static_cast<item *>(node)->link.next);
  return 1;
}
}  // namespace

TEST_F(KeyedQueue, IterationEndsOnAZeroAnswerOrAChange) {
  item a{{}, 1, 'a'}, b{{}, 2, 'b'}, c{{}, 3, 'c'};
  for (item *i : {&a, &b, &c}) qinsert(&q, i);

  visited.clear();
  EXPECT_EQ(qiterate(&q, visitall, 0), -1);
  EXPECT_EQ(visited, "abc");
  EXPECT_TRUE(q.flags & qchanged);  // the flag from before is put back

  visited.clear();
  // A walk cut short answers the number of nodes it visited, the last one included: a and b make
  // 2.
  EXPECT_EQ(qiterate(&q, stopatb, 0), 2);
  EXPECT_EQ(visited, "ab");  // c is not visited

  // A change made during the walk (here by the function itself, under the
  // lock held throughout) ends it before the link that may have moved.
  iterated = &q;
  visited.clear();
  // At a the callback unlinks b, which sets the change flag; the walk stops after that one node
  // and answers 1, and c stays queued but unvisited.
  EXPECT_EQ(qsafeiterate(&q, removesnext, 0), 1);
  EXPECT_EQ(visited, "a");
  EXPECT_EQ(names(&q), "ac");
}

TEST(QueueDefaults, WithoutAPriorityFunctionInsertionFollowsAddresses) {
  queue q{};
  ASSERT_EQ(qinit(&q, nullptr, 0), 0);
  EXPECT_EQ(q.priority, qnopriority);
  EXPECT_EQ(q.flags, static_cast<uint32_t>(qownslock));
  // Array elements lie at rising addresses, which fixes the expected order: inserted as z, x, y,
  // they must come out as xyz.
  item row[3] = {{{}, 0, 'x'}, {{}, 0, 'y'}, {{}, 0, 'z'}};
  qinsert(&q, &row[2]);
  qinsert(&q, &row[0]);
  qinsert(&q, &row[1]);
  EXPECT_EQ(names(&q), "xyz");
  // The default priority of a node is its address, so the lowest key is that of the first element.
  EXPECT_EQ(qlowpriority(&q), reinterpret_cast<qkey>(&row[0]));
  qfree(&q);
}

TEST(QueuePeers, PeersShareOneLockAndOnlyTheOwnerDeletesIt) {
  queue owner{}, peer{};
  ASSERT_EQ(qinit(&owner, bykey, 0), 0);
  ASSERT_EQ(qinitpeer(&peer, bykey, 0, &owner), 0);
  EXPECT_EQ(peer.lock, owner.lock);
  EXPECT_EQ(peer.flags, 0u);

  // While one thread holds the shared lock through the owner, the peer waits.
  std::atomic<int> stage{0};
  item n{{}, 1, 'n'};
  ASSERT_EQ(qlock(&owner), 0);
  // The stage is 1 just before the insertion and 2 once it has returned, so a thread held up by
  // the lock is seen at 1.
  std::thread other([&] {
    stage = 1;
    qinsert(&peer, &n);
    stage = 2;
  });
  while (stage.load() == 0) sleepms(0);
  // Gives the other thread time to get into qinsert; if the shared lock did not hold it back, the
  // stage would reach 2 in this pause.
  sleepms(5);
  EXPECT_EQ(stage.load(), 1);
  // Has to come before the join, as the other thread cannot finish while the lock is held here.
  qunlock(&owner);
  other.join();
  EXPECT_EQ(qlength(&peer), 1u);

  // Kept aside because qfree clears the pointer in the queue, and the lock must still be tried
  // after the peer is gone.
  critsect *shared = owner.lock;
  qfree(&peer);  // does not delete the shared lock
  EXPECT_EQ(peer.lock, nullptr);
  EXPECT_EQ(tryentercritsect(shared), 1);
  // Balances the successful try, so that the owner deletes a lock nobody holds.
  leavecritsect(shared);
  qfree(&owner);
  EXPECT_EQ(owner.lock, nullptr);
}

TEST(QueueErrors, EveryOperationOnAFreedQueueReportsItsName) {
  queue q{};
  ASSERT_EQ(qinit(&q, nullptr, 0), 0);
  qfree(&q);
  item a{{}, 1, 'a'};
  // The lambdas capture nothing and so convert to plain function pointers; each gets the queue and
  // a node and ignores what it does not need.
  struct row {
    const char *name;
    void (*call)(queue *, item *);
  };
  const row rows[] = {
      {"qfree", [](queue *q, item *) { qfree(q); }},
      {"qpush", [](queue *q, item *a) { qpush(q, a); }},
      {"qbottom", [](queue *q, item *a) { qbottom(q, a); }},
      {"qpop", [](queue *q, item *) { qpop(q); }},
      {"qpoplast", [](queue *q, item *) { qpoplast(q); }},
      {"qinsert", [](queue *q, item *a) { qinsert(q, a); }},
      {"qremove", [](queue *q, item *a) { qremove(q, a); }},
      {"qlength", [](queue *q, item *) { qlength(q); }},
      {"qposition", [](queue *q, item *a) { qposition(q, a); }},
      {"qlowpriority", [](queue *q, item *) { qlowpriority(q); }},
      {"qhighpriority", [](queue *q, item *) { qhighpriority(q); }},
      {"qfind", [](queue *q, item *) { qfind(q, nullptr, 0); }},
      {"qfindindex", [](queue *q, item *) { qfindindex(q, 0); }},
      {"qfindpriority", [](queue *q, item *) { qfindpriority(q, 0); }},
      {"qfetch", [](queue *q, item *) { qfetch(q, nullptr, 0); }},
      {"qfetchindex", [](queue *q, item *) { qfetchindex(q, 0); }},
      {"qfetchnext", [](queue *q, item *a) { qfetchnext(q, a, 0); }},
      {"qfetchpriority", [](queue *q, item *) { qfetchpriority(q, 0); }},
      {"qiterate", [](queue *q, item *) { qiterate(q, visitall, 0); }},
      {"qsafeiterate", [](queue *q, item *) { qsafeiterate(q, visitall, 0); }},
      {"qlock", [](queue *q, item *) { qlock(q); }},
      {"qunlock", [](queue *q, item *) { qunlock(q); }},
      {"qwalk", [](queue *q, item *a) { qwalk(q, a, 0); }},
      {"qunlink", [](queue *q, item *a) { qunlink(q, a); }},
  };
  char address[32];
  // The report prints the queue's address in lower-case hexadecimal, padded with zeros to at least
  // eight digits, and the expected text is built the same way.
  snprintf(address, sizeof address, "%08" PRIxPTR, reinterpret_cast<uintptr_t>(&q));
  for (const row &r : rows) {
    fatalerror e = expectfatal([&] { r.call(&q, &a); });
    // The message begins with the name of the operation called, so one that is built on another
    // must still report under its own name.
    EXPECT_EQ(e.message, std::string(r.name) + " - UNINITIALIZED QUEUE " + address + " USED.\n");
    EXPECT_EQ(e.function, r.name);
  }

  queue peer{};
  // The address in this report is that of the freed owner and not that of the new peer.
  fatalerror e = expectfatal([&] { qinitpeer(&peer, nullptr, 0, &q); });
  EXPECT_EQ(e.message, std::string("qinitpeer - UNINITIALIZED QUEUE ") + address + " USED.\n");
}

TEST(QueueErrors, InitWithoutACriticalSectionLeftReports) {
  // The thread module makes the display lock on its first use, once for the
  // process: made now, before the pool is starved, or it would stay missing
  // for every test after this one.
  initthreads();
  plat::faults().allocpages = true;  // the pool cannot grow
  std::vector<critsect *> taken;
  // Takes critical sections until none is left, keeping each one so that it can be given back at
  // the end.
  for (critsect *cs = createcritsect(); cs != nullptr; cs = createcritsect()) taken.push_back(cs);
  queue q{};
  fatalerror e = expectfatal([&] { qinit(&q, nullptr, 0); });
  EXPECT_EQ(e.message, "qinit - NO CRITICAL SECTION LEFT.\n");
  EXPECT_EQ(e.file, "cmn\\queue");
  // With reports switched off the same failure comes back as -1, and the queue is left without a
  // lock.
  reporterrors = 0;
  EXPECT_EQ(qinit(&q, nullptr, 0), -1);
  EXPECT_EQ(q.lock, nullptr);
  reporterrors = 1;
  // The fault and the report switch are shared by the whole process, so both are put back before
  // the pool is refilled.
  plat::faults().allocpages = false;
  for (critsect *cs : taken) deletecritsect(cs);
  // A queue whose initialisation failed can be initialised again once a critical section is free.
  EXPECT_EQ(qinit(&q, nullptr, 0), 0);
  qfree(&q);
}
