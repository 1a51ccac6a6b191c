// A priority queue of the library (qinsert, then qpop of the lowest key)
// against std::priority_queue under a std::mutex, with n keys waiting.  The
// insert-and-pop pairs follow the hold model: the new key is the key just
// taken plus a random increment, so the waiting keys keep one spread and an
// insertion lands anywhere in the queue.
#include <benchmark/benchmark.h>

#include <mutex>
#include <queue>
#include <random>
#include <vector>

#include "queue.h"

namespace {

struct request {
  qnode link;
  uint64_t key;  // wide enough that the hold model never wraps
};

qkey bykey(void *node, uintptr_t) { return static_cast<request *>(node)->key; }

// Keys and increments of the hold model share one spread.
std::vector<uint32_t> keys(size_t n) {
  std::mt19937 random(12345);
  std::vector<uint32_t> k(n);
  for (uint32_t &v : k) v = random() & 0xFFFF;
  return k;
}

std::vector<uint32_t> increments() { return keys(4096); }

// Keeps n requests waiting; each iteration inserts one and takes the lowest.
void BM_QueueInsertPop(benchmark::State &state) {
  size_t n = static_cast<size_t>(state.range(0));
  std::vector<uint32_t> k = keys(n);
  std::vector<uint32_t> step = increments();
  std::vector<request> nodes(n + 1);
  queue q{};
  qinit(&q, bykey, 0);
  for (size_t i = 0; i < n; i++) {
    nodes[i].key = k[i];
    qinsert(&q, &nodes[i]);
  }
  request *spare = &nodes[n];
  spare->key = 0;
  size_t next = 0;
  for (auto _ : state) {
    spare->key += step[next++ % step.size()];
    qinsert(&q, spare);
    spare = static_cast<request *>(qpop(&q));
    benchmark::DoNotOptimize(spare);
  }
  qfree(&q);
}
BENCHMARK(BM_QueueInsertPop)->Arg(4)->Arg(16)->Arg(64)->Arg(256);

void BM_StdPriorityQueueInsertPop(benchmark::State &state) {
  size_t n = static_cast<size_t>(state.range(0));
  std::vector<uint32_t> k = keys(n);
  std::vector<uint32_t> step = increments();
  std::vector<request> nodes(n + 1);
  auto later = [](const request *a, const request *b) { return a->key > b->key; };
  std::priority_queue<request *, std::vector<request *>, decltype(later)> q(later);
  std::mutex lock;
  for (size_t i = 0; i < n; i++) {
    nodes[i].key = k[i];
    q.push(&nodes[i]);
  }
  request *spare = &nodes[n];
  spare->key = 0;
  size_t next = 0;
  for (auto _ : state) {
    spare->key += step[next++ % step.size()];
    {
      std::lock_guard<std::mutex> held(lock);
      q.push(spare);
    }
    {
      std::lock_guard<std::mutex> held(lock);
      spare = q.top();
      q.pop();
    }
    benchmark::DoNotOptimize(spare);
  }
}
BENCHMARK(BM_StdPriorityQueueInsertPop)->Arg(4)->Arg(16)->Arg(64)->Arg(256);

// Removing a node from the middle and putting it back in its place.
void BM_QueueRemoveInsert(benchmark::State &state) {
  size_t n = static_cast<size_t>(state.range(0));
  std::vector<uint32_t> k = keys(n);
  std::vector<request> nodes(n);
  queue q{};
  qinit(&q, bykey, 0);
  for (size_t i = 0; i < n; i++) {
    nodes[i].key = k[i];
    qinsert(&q, &nodes[i]);
  }
  request *middle = &nodes[n / 2];
  for (auto _ : state) {
    benchmark::DoNotOptimize(qremove(&q, middle));
    qinsert(&q, middle);
  }
  qfree(&q);
}
BENCHMARK(BM_QueueRemoveInsert)->Arg(16)->Arg(256);

}  // namespace
