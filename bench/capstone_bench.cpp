// The whole scripted match of the end-to-end road (the program's own loops,
// pictures and sound, the in-game menus and panels, the event hooks and the
// commentary) against the drawn match of bench/matchframe (the simulation
// and its pictures alone) in the same run, as wall time per match tick.  The
// road runs in a child process, as gamemain ends its process; it plays
// without the pause visit, and its time runs from the match's first tick to
// its last.  The drawn match's tick and frame are timed alone and added at
// the road's frames a tick; the "road/drawn" counter is the road's time a
// tick over that.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "data/config.h"
#include "e2eroad.h"
#include "filefixture.h"
#include "matchharness.h"
#include "presentdriver.h"
#include "timer.h"

namespace {

struct matchfigures {
  double microseconds = 0;
  double frames = 0;
  double ticks = 0;
};
matchfigures road;

// The road's match, from its report's "matchwall US FRAMES TICKS"; zero
// when the child failed.
matchfigures playroad() {
  const std::string path = testtempfolder() + "/capstone-" + std::to_string(getpid()) + ".report";
  setenv("RINKGAME_BACKEND", "headless", 1);
  const pid_t pid = fork();
  if (pid == 0) runroadprogram(road::play, path, roadoptions{false, "", "", 0});
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  std::ifstream in(path);
  matchfigures m;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("matchwall ", 0) != 0) continue;
    std::istringstream words(l.substr(10));
    words >> m.microseconds >> m.frames >> m.ticks;
  }
  return m;
}

void BM_capstoneroad(benchmark::State &state) {
  for (auto _ : state) {
    road = playroad();
    state.SetIterationTime(road.microseconds / 1e6);
  }
  if (road.ticks <= 0) {
    state.SkipWithError("the road's child failed");
    return;
  }
  state.counters["ticks"] = road.ticks;
  state.counters["frames/tick"] = road.frames / road.ticks;
  state.counters["us/tick"] = road.microseconds / road.ticks;
}

// The drawn match of bench/matchframe at 16 bits in software, 400 ticks
// into its first period: a frame, and a tick of its simulation, each timed
// alone (microseconds an iteration).
double frameus = 0, tickus = 0;


double microsecondsince(std::chrono::steady_clock::time_point start, int64_t iterations) {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  return iterations > 0 ? double(us.count()) / double(iterations) : 0.0;
}

void BM_drawnframe(benchmark::State &state) {
  const int32_t keptaccel = config.hardwareacceleration, kept16 = config.render16bit;
  int32_t now = harnessframematch();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    now += 4;
    presentdriver::frame(now);
  }
  frameus = microsecondsince(start, int64_t(state.iterations()));
  harnessstop();
  timerticks.store(0);
  config.hardwareacceleration = keptaccel;
  config.render16bit = kept16;
}

void BM_drawntick(benchmark::State &state) {
  const int32_t keptaccel = config.hardwareacceleration, kept16 = config.render16bit;
  int32_t now = harnessframematch();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    now += 4;
    timerticks.store(now);
    harnesstick(plaintick());
  }
  tickus = microsecondsince(start, int64_t(state.iterations()));
  harnessstop();
  timerticks.store(0);
  config.hardwareacceleration = keptaccel;
  config.render16bit = kept16;
  // The drawn match's time a tick at the road's frames a tick, and the road's over it.
  if (road.ticks <= 0) return;
  const double drawn = tickus + frameus * road.frames / road.ticks;
  state.counters["drawn us/tick"] = drawn;
  state.counters["road us/tick"] = road.microseconds / road.ticks;
  state.counters["road/drawn"] = (road.microseconds / road.ticks) / drawn;
}

}  // namespace

// The road first: its child is forked before the drawn match starts threads.
BENCHMARK(BM_capstoneroad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_drawnframe)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_drawntick)->Unit(benchmark::kMicrosecond);
