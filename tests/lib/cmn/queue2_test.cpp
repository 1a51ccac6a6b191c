// Priority queues filled out of key order by qpush and qbottom: look-ups by
// key and position walk the whole queue; and qiterate while another thread
// changes the queue.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "queue.h"
#include "threads.h"

namespace {

struct item {
  qnode link;
  qkey key;
  char name;
};

qkey bykey(void *node, uintptr_t) { return static_cast<item *>(node)->key; }

struct OutOfOrder : ::testing::Test {
  queue q{};
  void SetUp() override { ASSERT_EQ(qinit(&q, bykey, 0), 0); }
  void TearDown() override { qfree(&q); }
};

}  // namespace

TEST_F(OutOfOrder, LookUpsByKeyAndPositionSeeNodesBehindGreaterKeys) {
  item a{{}, 5, 'a'}, b{{}, 9, 'b'}, c{{}, 2, 'c'}, d{{}, 7, 'd'};
  qbottom(&q, &a);
  qbottom(&q, &b);
  qbottom(&q, &c);  // 2 behind 9
  qpush(&q, &d);    // 7 in front of 5
  EXPECT_TRUE(q.flags & qunsorted);
  EXPECT_EQ(qposition(&q, &c), 3);
  EXPECT_EQ(qposition(&q, &a), 1);
  EXPECT_EQ(qfindpriority(&q, 2), &c);
  EXPECT_EQ(qfindpriority(&q, 3), nullptr);
  EXPECT_EQ(qfetchpriority(&q, 2), &c);
  EXPECT_EQ(qlength(&q), 3u);
  // Emptied, the queue counts as in order again and stops at greater keys.
  while (qpop(&q) != nullptr) {
  }
  EXPECT_FALSE(q.flags & qunsorted);
  item stray{{}, 4, 's'};
  qinsert(&q, &a);
  qinsert(&q, &b);
  EXPECT_EQ(qposition(&q, &stray), -1);
  EXPECT_EQ(qfindpriority(&q, 9), &b);
}

TEST_F(OutOfOrder, PushesThatKeepTheOrderLeaveTheQueueSorted) {
  item a{{}, 5, 'a'}, b{{}, 5, 'b'}, c{{}, 1, 'c'}, d{{}, 8, 'd'};
  qinsert(&q, &a);
  qpush(&q, &b);    // equal key in front: still ascending
  qpush(&q, &c);    // lower key in front
  qbottom(&q, &d);  // higher key behind
  EXPECT_FALSE(q.flags & qunsorted);
  EXPECT_EQ(qposition(&q, &d), 3);
}

namespace {
std::atomic<int> badnodes{0};
item pool[8];
int32_t checknode(void *node, uintptr_t) {
  item *i = static_cast<item *>(node);
  if (i < pool || i >= pool + 8) badnodes++;
  return 1;
}
}  // namespace

TEST_F(OutOfOrder, IterationMeetsOnlyLinkedNodesWhileAnotherThreadChangesTheQueue) {
  for (int i = 0; i < 8; i++) {
    pool[i] = item{{}, static_cast<qkey>(i), static_cast<char>('a' + i)};
    qbottom(&q, &pool[i]);
  }
  std::atomic<bool> stop{false};
  std::thread changer([&] {
    while (!stop.load()) {
      void *n = qpop(&q);
      if (n != nullptr) qbottom(&q, n);
    }
  });
  for (int round = 0; round < 2000; round++) {
    int32_t r = qiterate(&q, checknode, 0);
    EXPECT_TRUE(r == -1 || r >= 1);
  }
  stop = true;
  changer.join();
  EXPECT_EQ(badnodes.load(), 0);
  EXPECT_EQ(qlength(&q), 8u);
}
