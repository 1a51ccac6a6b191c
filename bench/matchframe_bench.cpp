// One match frame of the tests' headless computer match in its arena, all 42
// figures placed and drawn from the figures' archives, at 640 x 480: the
// scene drawn and shown on 16 bits and on 8 bits in software, and on the
// built-in 3D driver (slot 1) over the board stand-in.  The match is played
// 400 ticks into its first period first, so the frames show live play.
// Beside it, the presentation's work of a tick (its flow step and the
// director's update), to be read against BM_matchtick of matchtick_bench,
// and a frame of an instant replay.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "builtinboard.h"
#include "data/config.h"
#include "engine/actors.h"
#include "engine/matchdrv.h"
#include "engine/matchtick.h"
#include "engine/presflow.h"
#include "engine/tickcmd.h"
#include "present/director.h"
#include "matchharness.h"
#include "presentdriver.h"
#include "plat/files.h"
#include "golden.h"
#include "mem.h"
#include "row.h"
#include "timer.h"

namespace {

// With RINKGAME_BENCH_FIGURES naming an installation's folder (one that
// mkdemodata wrote), the harness's installation takes that folder's three
// figure archives in place of the tests' own, so the frames draw those
// figures.
void takefigures() {
  const char *from = std::getenv("RINKGAME_BENCH_FIGURES");
  if (from == nullptr || *from == 0) return;
  harnessfigures = true;
  harnessstart(gamedataplan{}, harnessanims::match);
  harnessstop();
  char host[1024];
  if (!plat::hostpath("C:\\GAMEDATA\\FACES99.VIV", host, sizeof host)) return;
  const std::filesystem::path folder = std::filesystem::path(host).parent_path();
  for (const char *name : {"PLYRCOMN.VIV", "UNIFORMS.VIV", "FACES99.VIV"}) {
    std::error_code error;
    std::filesystem::copy_file(std::filesystem::path(from) / "GAMEDATA" / name, folder / name,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) std::fprintf(stderr, "RINKGAME_BENCH_FIGURES: %s: %s\n", name, error.message().c_str());
  }
}

void BM_matchframe(benchmark::State &state, int32_t path) {
  const int32_t keptaccel = config.hardwareacceleration, kept16 = config.render16bit, keptwindow = config.windowsize;
  const auto keptdriver = config.morveldriver;
  std::unique_ptr<builtinboard> board;
  if (path == 2) {
    board = std::make_unique<builtinboard>();
    config.hardwareacceleration = 1;
    std::snprintf(config.morveldriver.data(), config.morveldriver.size(), "%s", "voodoo");
  } else {
    config.hardwareacceleration = 0;
  }
  config.render16bit = path == 0 ? 1 : 0;
  // The arena's texture groups are packed through shape windows on every
  // path, so the drawing memory and row tables are made whichever case runs
  // first, as the scene's test driver makes them.
  if (mempool() == nullptr) drawingmemory(48 << 20);
  if (rowtables.words == nullptr) initrow();
  takefigures();
  int32_t now = harnessstartframed();
  for (auto _ : state) {
    now += 4;
    presentdriver::frame(now);
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  harnessstop();
  timerticks.store(0);
  config.hardwareacceleration = keptaccel;
  config.render16bit = kept16;
  config.windowsize = keptwindow;
  config.morveldriver = keptdriver;
}


void BM_presentationtick(benchmark::State &state) {
  const int32_t keptaccel = config.hardwareacceleration, kept16 = config.render16bit, keptwindow = config.windowsize;
  int32_t now = harnessframematch();
  for (auto _ : state) {
    now += 4;
    presentupdate();
    directorupdate(now);
    benchmark::ClobberMemory();
  }
  harnessstop();
  timerticks.store(0);
  config.hardwareacceleration = keptaccel;
  config.render16bit = kept16;
  config.windowsize = keptwindow;
}

// A frame of an instant replay at 16 bits: the match frame reads the
// recording at the replay's slow speed and draws it from the replay camera.
// The replay is of a goal's highlight asked 6 seconds back, 400 ticks in;
// when it ends it starts again (outside the timing).
void BM_replayframe(benchmark::State &state) {
  const int32_t keptaccel = config.hardwareacceleration, kept16 = config.render16bit, keptwindow = config.windowsize;
  const int32_t keptfrequency = timerfrequency.load();
  int32_t now = harnessframematch();
  timerfrequency.store(120);  // the playback paces itself on the timer
  auto start = [&] {
    requestreplay(4, mstate.gameclock - 60000, 3, 20, 0, 2800);
    mstate.flowword |= 1u << 10;
    startinstantreplay();
  };
  start();
  for (auto _ : state) {
    if (replayactive == 0) {
      state.PauseTiming();
      start();
      state.ResumeTiming();
    }
    now += 4;
    timerticks.store(now);
    matchframe();
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  if (replayactive != 0) endinstantreplay(1);
  harnessstop();
  timerticks.store(0);
  timerfrequency.store(keptfrequency);
  config.hardwareacceleration = keptaccel;
  config.render16bit = kept16;
  config.windowsize = keptwindow;
}

}  // namespace

BENCHMARK(BM_presentationtick);
BENCHMARK(BM_replayframe)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_matchframe, soft16, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_matchframe, soft8, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_matchframe, slot1, 2)->Unit(benchmark::kMicrosecond);
