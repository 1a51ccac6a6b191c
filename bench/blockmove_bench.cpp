// The library's block copies and fills against the C library's memmove and
// memset, at a small move, a page and a 640 x 480 x 16-bit frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "blockmove.h"
#include "cpu.h"

namespace {

constexpr int64_t largest = 614400;

// Source and target blocks, apart from each other, each starting on a 64-byte
// line (as a frame buffer would), with room for an offset.
struct blocks {
  std::vector<uint8_t> sourcestore = std::vector<uint8_t>(largest + 128, 0x5A);
  std::vector<uint8_t> targetstore = std::vector<uint8_t>(largest + 128, 0);
  uint8_t *source = online(sourcestore.data());
  uint8_t *target = online(targetstore.data());

  static uint8_t *online(uint8_t *p) { return p + (-reinterpret_cast<uintptr_t>(p) & 63); }
};

blocks &sharedblocks() {
  static blocks b;
  return b;
}

void sizes(benchmark::internal::Benchmark *b) {
  b->Arg(16)->Arg(4096)->Arg(largest);
}

// blockmove with the processor flags set as the identification would set them
// for the three processor generations (the forward path is what is measured).
void runblockmove(benchmark::State &state, int32_t mmx, int32_t p5, int offset) {
  blocks &b = sharedblocks();
  ismmx = mmx;
  isp5 = p5;
  auto n = int32_t(state.range(0));
  for (auto _ : state) {
    blockmove(b.source, b.target + offset, n);
    benchmark::DoNotOptimize(b.target);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * n);
  ismmx = 0;
  isp5 = 0;
}

void blockmovemmx(benchmark::State &state) { runblockmove(state, 1, 1, 0); }
void blockmovefpu(benchmark::State &state) { runblockmove(state, 0, 1, 0); }
void blockmovedword(benchmark::State &state) { runblockmove(state, 0, 0, 0); }
void blockmovemmxoddtarget(benchmark::State &state) { runblockmove(state, 1, 1, 3); }

void runmemmove(benchmark::State &state, int offset) {
  blocks &b = sharedblocks();
  auto n = size_t(state.range(0));
  for (auto _ : state) {
    std::memmove(b.target + offset, b.source, n);
    benchmark::DoNotOptimize(b.target);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(n));
}

void memmovealigned(benchmark::State &state) { runmemmove(state, 0); }
void memmoveoddtarget(benchmark::State &state) { runmemmove(state, 3); }

// The backward byte copy, for the record (a target just above its source).
void blockmoveoverlapup(benchmark::State &state) {
  blocks &b = sharedblocks();
  auto n = int32_t(state.range(0));
  for (auto _ : state) {
    blockmove(b.target, b.target + 1, n);
    benchmark::DoNotOptimize(b.target);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * n);
}

void memmoveoverlapup(benchmark::State &state) {
  blocks &b = sharedblocks();
  auto n = size_t(state.range(0));
  for (auto _ : state) {
    std::memmove(b.target + 1, b.target, n);
    benchmark::DoNotOptimize(b.target);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(n));
}

template <typename F>
void runfill(benchmark::State &state, F fill) {
  blocks &b = sharedblocks();
  auto n = int32_t(state.range(0));
  for (auto _ : state) {
    fill(b.target, n);
    benchmark::DoNotOptimize(b.target);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * n);
}

void fillclear(benchmark::State &state) {
  runfill(state, [](uint8_t *p, int32_t n) { memclear(p, n); });
}
void fillbyte(benchmark::State &state) {
  runfill(state, [](uint8_t *p, int32_t n) { memfillbyte(p, n, 0xFF); });
}
void filldword(benchmark::State &state) {
  runfill(state, [](uint8_t *p, int32_t n) { memfilldword(p, n, 0x44332211); });
}
void fillbyteoddaddress(benchmark::State &state) {
  runfill(state, [](uint8_t *p, int32_t n) { memfillbyte(p + 3, n, 0xFF); });
}
void memsetzero(benchmark::State &state) {
  runfill(state, [](uint8_t *p, int32_t n) { std::memset(p, 0, size_t(n)); });
}
void memsetbyte(benchmark::State &state) {
  runfill(state, [](uint8_t *p, int32_t n) { std::memset(p, 0xFF, size_t(n)); });
}
void memsetoddaddress(benchmark::State &state) {
  runfill(state, [](uint8_t *p, int32_t n) { std::memset(p + 3, 0xFF, size_t(n)); });
}

}  // namespace

BENCHMARK(memmovealigned)->Apply(sizes);
BENCHMARK(blockmovemmx)->Apply(sizes);
BENCHMARK(blockmovefpu)->Apply(sizes);
BENCHMARK(blockmovedword)->Apply(sizes);
BENCHMARK(memmoveoddtarget)->Apply(sizes);
BENCHMARK(blockmovemmxoddtarget)->Apply(sizes);
BENCHMARK(memmoveoverlapup)->Apply(sizes);
BENCHMARK(blockmoveoverlapup)->Apply(sizes);
BENCHMARK(memsetzero)->Apply(sizes);
BENCHMARK(fillclear)->Apply(sizes);
BENCHMARK(memsetbyte)->Apply(sizes);
BENCHMARK(fillbyte)->Apply(sizes);
BENCHMARK(filldword)->Apply(sizes);
BENCHMARK(memsetoddaddress)->Apply(sizes);
BENCHMARK(fillbyteoddaddress)->Apply(sizes);
