// The cost of one pass of systemtask over a full table of 16 tasks: when every
// task is due at every tick, when none is due, and the early return of a
// second pass within the same tick.
#include <benchmark/benchmark.h>

#include "systask.h"
#include "timer.h"

namespace {

std::atomic<int32_t> sink{0};

template <int N>
int32_t task(int32_t argument, int32_t lateness) {
  sink.fetch_add(argument + lateness + N, std::memory_order_relaxed);
  return 1 << N;
}

void filltable(int32_t interval) {
  for (systask &t : systasks) t.routine.store(nullptr);
  systaskroutine routines[] = {task<0>, task<1>, task<2>,  task<3>,  task<4>,  task<5>,  task<6>,  task<7>,
                               task<8>, task<9>, task<10>, task<11>, task<12>, task<13>, task<14>, task<15>};
  for (systaskroutine r : routines) addsystemtask(r, interval, 0);
}

// Every tick a new task tick: all 16 routines run.
void BM_SystemTaskAllDue(benchmark::State &state) {
  filltable(1);
  for (auto _ : state) {
    taskticks.fetch_add(1);
    benchmark::DoNotOptimize(systemtask(0));
  }
}
BENCHMARK(BM_SystemTaskAllDue);

// A new tick, but every task waits a long interval: the table is scanned only.
void BM_SystemTaskNoneDue(benchmark::State &state) {
  filltable(0x40000000);
  taskticks.fetch_add(1);
  systemtask(0);  // every task has run once and is now far from due
  for (auto _ : state) {
    taskticks.fetch_add(1);
    benchmark::DoNotOptimize(systemtask(0));
  }
}
BENCHMARK(BM_SystemTaskNoneDue);

// The same tick again: the pass returns at once.
void BM_SystemTaskSameTick(benchmark::State &state) {
  filltable(1);
  taskticks.fetch_add(1);
  systemtask(0);
  for (auto _ : state) benchmark::DoNotOptimize(systemtask(0));
}
BENCHMARK(BM_SystemTaskSameTick);

}  // namespace
