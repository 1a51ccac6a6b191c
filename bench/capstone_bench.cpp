// The whole scripted match of the end-to-end road (the program's own loops,
// pictures and sound, the in-game menus and panels, the event hooks and the
// commentary) against the tests' drawn match (the simulation and its
// pictures alone) in the same run, both as wall time per match tick.  The
// road runs in a child process, as gamemain ends its process; it plays
// without the pause visit, and its time runs from the match's first tick to
// its last.  The drawn match draws a frame every n ticks, n chosen so that
// it shows as many frames a tick as the road did.  The "road/drawn" counter
// is the road's time a tick over the drawn match's.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "drawnmatch.h"
#include "e2eroad.h"
#include "filefixture.h"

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

void BM_drawnmatch(benchmark::State &state) {
  drawnmatchplan plan;
  plan.plan = gamedataplan{};
  plan.path = drawpath::soft16;
  plan.firstperiod = false;
  const double perframe = road.frames > 0 ? road.ticks / road.frames : 1.0;
  plan.every = std::max(1, int32_t(std::lround(perframe)));
  drawnmatchrun run;
  double microseconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    run = playdrawnmatch(plan);
    microseconds = double(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    state.SetIterationTime(microseconds / 1e6);
  }
  if (run.ticks <= 0) return;
  const double pertick = microseconds / run.ticks;
  state.counters["ticks"] = run.ticks;
  state.counters["frames/tick"] = double(run.frames) / run.ticks;
  state.counters["us/tick"] = pertick;
  if (road.ticks > 0) state.counters["road/drawn"] = (road.microseconds / road.ticks) / pertick;
}

}  // namespace

// The road first: its child is forked before the drawn match starts threads.
BENCHMARK(BM_capstoneroad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_drawnmatch)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
