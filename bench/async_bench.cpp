// The asynchronous reader: 4 KB segments one at a time and 32 in flight, and
// whole-file loads against a plain read of the same file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "async.h"
#include "mem.h"
#include "plat/files.h"
#include "benchfiles.h"
#include "plat/kernel.h"

namespace {


constexpr int32_t segment = 4096;
constexpr int32_t segfile = 4 << 20;

// Polls until the status is no longer zero, yielding between polls, and hands back whatever ended
// the wait. A request whose status stayed zero would keep it here for good.
int32_t waitstatus(int32_t id) {
  int32_t status;
  while ((status = getasyncreadstatus(id)) == 0) plat::yieldthread();
  return status;
}

void BM_AsyncSegmentOneAtATime(benchmark::State &state) {
  benchfolder folder;
  writefile(folder.root / "seg.bin", segfile);
  initmem(64 << 20);
  initasync(64, 0, 0);
  setasyncfile("SEG.BIN");
  std::vector<uint8_t> buffer(segment);
  int32_t at = 0;
  for (auto _ : state) {
    int32_t id = asyncloadsegment(at, buffer.data(), segment);
    // The file is exactly 1024 segments long, so no read crosses its end: after offset 4190208 the
    // next is 0.
    at = (at + segment) % segfile;
    benchmark::DoNotOptimize(waitstatus(id));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  delasync();
}
// Wall time is what counts here, since a thread that yields while it waits may use little
// processor time of its own.
BENCHMARK(BM_AsyncSegmentOneAtATime)->UseRealTime();

void BM_AsyncSegment32InFlight(benchmark::State &state) {
  benchfolder folder;
  writefile(folder.root / "seg.bin", segfile);
  initmem(64 << 20);
  initasync(64, 0, 0);
  setasyncfile("SEG.BIN");
  // Each of the 32 requests gets its own 4 KB slice, as all of them may be written before the
  // first wait returns.
  std::vector<uint8_t> buffer(static_cast<size_t>(segment) * 32);
  for (auto _ : state) {
    int32_t ids[32];
    for (int i = 0; i < 32; i++) ids[i] = asyncloadsegment(i * segment, buffer.data() + i * segment, segment);
    // Waiting in the order of issue costs nothing extra: a request that finished early returns at
    // its first poll, so a round lasts as long as its slowest read.
    for (int i = 0; i < 32; i++) benchmark::DoNotOptimize(waitstatus(ids[i]));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 32);
  delasync();
}
BENCHMARK(BM_AsyncSegment32InFlight)->UseRealTime();

void BM_AsyncWholeFile(benchmark::State &state) {
  benchfolder folder;
  size_t size = static_cast<size_t>(state.range(0));
  writefile(folder.root / "data.bin", size);
  initmem(64 << 20);
  initasync(4, 0, 0);
  for (auto _ : state) {
    int32_t id = asyncloadfile("DATA.BIN", 0);
    waitstatus(id);
    // The block's address is asked for only after the wait has seen the request end.
    void *block = getasyncreadadr(id);
    benchmark::DoNotOptimize(block);
    // Given back on every pass; sixteen 4 MB loads kept would already add up to the whole 64 MB
    // handed to initmem.
    purgememadr(block);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  delasync();
}
BENCHMARK(BM_AsyncWholeFile)->Arg(64 << 10)->Arg(4 << 20)->UseRealTime();

void BM_PlainReadWholeFile(benchmark::State &state) {
  benchfolder folder;
  size_t size = static_cast<size_t>(state.range(0));
  writefile(folder.root / "data.bin", size);
  std::string path = (folder.root / "data.bin").string();
  for (auto _ : state) {
    // Allocated inside the timed loop, as the asynchronous load also gets a new block each pass;
    // the vector's zero fill is timed with it.
    std::vector<char> buffer(size);
    FILE *f = fopen(path.c_str(), "rb");
    benchmark::DoNotOptimize(fread(buffer.data(), 1, size, f));
    fclose(f);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PlainReadWholeFile)->Arg(64 << 10)->Arg(4 << 20)->UseRealTime();

}  // namespace
