// The display's costs: a surface lock and unlock against entering and leaving
// the display's critical section alone (goal: at most 4 x), and a headless
// 640 x 480 x 16 page flip with its present against a memcpy of the frame
// (goal: at most 2 x), for the flipping display and the one that copies its
// back surface (the game's).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "createw.h"
#include "display.h"
#include "mem.h"
#include "plat/clock.h"
#include "plat/ui.h"
#include "startup.h"
#include "threads.h"

namespace {

bool startdisplay(int32_t flags) {
  static bool memory = false;
  if (!memory) {
    plat::setbackend(plat::backendkind::headless);
    initmem(1 << 24);
    memory = true;
  }
  restoregraphics();
  resetdisplaymodule();
  displayflags.store(flags);
  return initgraphics(640, 480, 16) == 1;
}

void BM_DisplayCriticalSection(benchmark::State &state) {
  critsect *lock = getdisplaylock();
  for (auto _ : state) {
    entercritsect(lock);
    leavecritsect(lock);
  }
}
BENCHMARK(BM_DisplayCriticalSection);

void BM_LockUnlockBackSurface(benchmark::State &state) {
  if (!startdisplay(0x41)) {
    state.SkipWithError("no display");
    return;
  }
  void *back = displayrecord.back;
  for (auto _ : state) {
    locksurface(nullptr, back, nullptr);
    unlocksurface(nullptr);
  }
}
BENCHMARK(BM_LockUnlockBackSurface);

void BM_FrameMemcpy(benchmark::State &state) {
  std::vector<uint8_t> a(640 * 480 * 2, 1), b(640 * 480 * 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_FrameMemcpy);

void pageflips(benchmark::State &state, int32_t flags) {
  if (!startdisplay(flags)) {
    state.SkipWithError("no display");
    return;
  }
  for (auto _ : state) pageflip();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480 * 2);
}

void BM_PageFlipFlipping(benchmark::State &state) { pageflips(state, 0x01); }
BENCHMARK(BM_PageFlipFlipping);

void BM_PageFlipCopyingBackSurface(benchmark::State &state) { pageflips(state, 0x45); }
BENCHMARK(BM_PageFlipCopyingBackSurface);

}  // namespace

namespace {
void BM_PartIsMinimised(benchmark::State &state) {
  startdisplay(0x41);
  for (auto _ : state) benchmark::DoNotOptimize(plat::isminimised(getmainhwnd()));
}
BENCHMARK(BM_PartIsMinimised);
void BM_PartMillis(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(plat::millis());
}
BENCHMARK(BM_PartMillis);
void BM_PartDdLock(benchmark::State &state) {
  startdisplay(0x41);
  void *bits;
  int32_t pitch;
  for (auto _ : state) {
    plat::dd::lock(displayrecord.back, &bits, &pitch);
    plat::dd::unlock(displayrecord.back);
  }
}
BENCHMARK(BM_PartDdLock);
}  // namespace
