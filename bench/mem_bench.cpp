// Reserve and purge mixes on the "RAM" class against the C library's malloc
// and free, on the same precomputed sequences of sizes and choices.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "mem.h"

namespace {

// "RAM" (with its lock) and class 2, the same layout without a lock, so that
// the allocator's own cost shows apart from the lock's.
void setup() {
  if (mempool() != nullptr) return;
  initmem(64 << 20);
  static void *area = std::aligned_alloc(32, 64 << 20);
  creatememclass(2, "NOLOCK", area, 64 << 20, 8, 32, 16, 1, 1, 1, 0);
}

struct sequence {
  std::vector<int32_t> sizes;
  std::vector<uint32_t> picks;
};

sequence makesequence(int count, int32_t minsize, int32_t maxsize, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int32_t> size(minsize, maxsize);
  sequence s;
  for (int i = 0; i < count; i++) {
    s.sizes.push_back(size(rng));
    s.picks.push_back(rng());
  }
  return s;
}

struct ramalloc {
  static void *take(int32_t size) { return reservememadr("bench", size, 0); }
  static void give(void *p) { purgememadr(p); }
};
struct unlockedalloc {
  static void *take(int32_t size) { return reservememadr("bench", size, 2); }
  static void give(void *p) { purgememadr(p); }
};
struct cliballoc {
  static void *take(int32_t size) { return std::malloc(static_cast<size_t>(size)); }
  static void give(void *p) { std::free(p); }
};

// A batch reserved, then freed last first (a mode's blocks at its close).
template <typename A>
void lifo(benchmark::State &state) {
  setup();
  const int batch = static_cast<int>(state.range(0));
  sequence s = makesequence(batch, 16, 512, 1);
  std::vector<void *> live(batch);
  for (auto _ : state) {
    for (int i = 0; i < batch; i++) live[i] = A::take(s.sizes[i]);
    for (int i = batch - 1; i >= 0; i--) A::give(live[i]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * batch);
}

// A working set of live blocks: each step frees a random one and reserves a
// new one in its place.
template <typename A>
void churn(benchmark::State &state) {
  setup();
  const int working = static_cast<int>(state.range(0));
  const int32_t maxsize = static_cast<int32_t>(state.range(1));
  const int steps = 4096;
  sequence s = makesequence(working + steps, 16, maxsize, 2);
  std::vector<void *> live(working);
  for (int i = 0; i < working; i++) live[i] = A::take(s.sizes[i]);
  size_t k = 0;
  for (auto _ : state) {
    size_t at = working + (k % steps);
    size_t victim = s.picks[at] % working;
    A::give(live[victim]);
    live[victim] = A::take(s.sizes[at]);
    benchmark::DoNotOptimize(live[victim]);
    k++;
  }
  for (void *p : live) A::give(p);
  state.SetItemsProcessed(state.iterations());
}

void BM_RamLifo(benchmark::State &state) { lifo<ramalloc>(state); }
void BM_NoLockLifo(benchmark::State &state) { lifo<unlockedalloc>(state); }
void BM_MallocLifo(benchmark::State &state) { lifo<cliballoc>(state); }
void BM_RamChurn(benchmark::State &state) { churn<ramalloc>(state); }
void BM_NoLockChurn(benchmark::State &state) { churn<unlockedalloc>(state); }
void BM_MallocChurn(benchmark::State &state) { churn<cliballoc>(state); }

}  // namespace

BENCHMARK(BM_RamLifo)->Arg(64)->Arg(1024);
BENCHMARK(BM_NoLockLifo)->Arg(64)->Arg(1024);
BENCHMARK(BM_MallocLifo)->Arg(64)->Arg(1024);
BENCHMARK(BM_RamChurn)->Args({100, 512})->Args({1000, 512})->Args({1000, 65536});
BENCHMARK(BM_NoLockChurn)->Args({100, 512})->Args({1000, 512})->Args({1000, 65536});
BENCHMARK(BM_MallocChurn)->Args({100, 512})->Args({1000, 512})->Args({1000, 65536});
