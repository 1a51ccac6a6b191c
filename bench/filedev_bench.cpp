// The file devices: one 4 KB read queued, carried out by the device thread and
// retired, against the same read made directly through the platform's file
// calls (a seek and a read), and against the handle table on the caller's
// thread.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "file.h"
#include "mem.h"
#include "nfile.h"
#include "plat/files.h"
#include "benchfiles.h"
#include "plat/kernel.h"

namespace {

// The drive with the 1 MB file the device benchmarks read.
struct devfolder : benchfolder {
  devfolder() { writefile(root / "data.bin", 1 << 20); }
};

constexpr int32_t piece = 4096;
constexpr int32_t span = 1 << 20;

// Opens the file through a device; the file handle.
int32_t deviceopen() {
  uint32_t op = FILE_open("DATA.BIN", FILE_READONLY, 10, 0);
  while (FILE_opstatus(op) == 0) plat::yieldthread();
  return FILE_completeop(op);
}

// The caller spins on the status, so the figure is the device's round trip.
void BM_DeviceReadRoundTrip(benchmark::State &state) {
  devfolder folder;
  initmem(16 << 20);
  FILE_init(0, 0);
  int32_t file = deviceopen();
  std::vector<uint8_t> buffer(piece);
  int32_t at = 0;
  for (auto _ : state) {
    uint32_t op = FILE_read(file, at, buffer.data(), piece, 10, 0);
    while (FILE_opstatus(op) == 0) plat::yieldthread();
    benchmark::DoNotOptimize(FILE_completeop(op));
    at = (at + piece) % span;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  closesysfile(file);
  FILE_deinit();
}
BENCHMARK(BM_DeviceReadRoundTrip)->UseRealTime();

// The same through FILE_waitop on the main thread, which looks once a millisecond.
void BM_DeviceReadWaitop(benchmark::State &state) {
  devfolder folder;
  initmem(16 << 20);
  FILE_init(0, 0);
  int32_t file = deviceopen();
  std::vector<uint8_t> buffer(piece);
  int32_t at = 0;
  for (auto _ : state) {
    uint32_t op = FILE_read(file, at, buffer.data(), piece, 10, 0);
    FILE_waitop(op);
    benchmark::DoNotOptimize(FILE_completeop(op));
    at = (at + piece) % span;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  closesysfile(file);
  FILE_deinit();
}
BENCHMARK(BM_DeviceReadWaitop)->UseRealTime();

void BM_HandleTableRead(benchmark::State &state) {
  devfolder folder;
  int32_t file = 0;
  opensysfile("DATA.BIN", FM_READ | FM_SHAREREAD, 0, &file);
  std::vector<uint8_t> buffer(piece);
  int32_t at = 0;
  for (auto _ : state) {
    seeksysfile(file, at);
    benchmark::DoNotOptimize(readsysfile(file, buffer.data(), piece));
    at = (at + piece) % span;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  closesysfile(file);
}
BENCHMARK(BM_HandleTableRead)->UseRealTime();

void BM_DirectPlatformRead(benchmark::State &state) {
  devfolder folder;
  plat::file f = plat::fileopen("DATA.BIN", plat::accessread, plat::shareread, plat::filecreation::openexisting, 0);
  std::vector<uint8_t> buffer(piece);
  int32_t at = 0;
  for (auto _ : state) {
    uint32_t got = 0;
    plat::fileseek(f, at);
    benchmark::DoNotOptimize(plat::fileread(f, buffer.data(), piece, &got));
    at = (at + piece) % span;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  plat::fileclose(f);
}
BENCHMARK(BM_DirectPlatformRead)->UseRealTime();

}  // namespace
