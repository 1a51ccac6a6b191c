// The whole scripted match of the end-to-end road (the program's own loops,
// pictures and sound, the in-game menus and panels, the event hooks and the
// commentary) against the drawn match (the simulation and its pictures
// alone) in the same run, as wall time per match tick.  The road runs in a
// child process, as gamemain ends its process; it plays without the pause
// visit, and its time runs from the match's first tick to its last.
//
// The yardstick plays the road's own match on the road's own scene: a
// second child walks the same front end on the same demo tree (settings,
// teams, detail, display), then plays the match of the road's commands and
// shots as the drawn match plays (no in-game menus, no commentary), a frame
// of the scene at the road's frames a tick, with the road's match sound:
// the mixer's tick service, the crowd, the effects and their streams, which
// are the match's pictures and sound and not what the road adds to them.
// "road/ownscene" is the road's time a tick over the yardstick's, and
// "checks alike" is 1 when the blocks of play matched the road's at every
// check (every 1,024 ticks).  The same yardstick silent, as the drawn match
// plays, gives "road/silentscene": what the match sound costs besides.
//
// Beside them, bench/matchframe's drawn match (on the tests' fixture scene):
// its tick and frame timed alone and added at the road's frames a tick, and
// the "road/drawn" counter over that.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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
  double presents = 0;
  double passes = 0;
  double hookmicroseconds = 0;  // the road's clock hook, of its time
  std::map<std::string, std::string> checks;  // "check N HASH": N -> HASH
  std::string score;
};
matchfigures road, ownscene, silentscene;

const std::string runfiles = testtempfolder() + "/capstone-" + std::to_string(getpid());

// Lines of a file that start with "KEY ": the rest of each.
std::vector<std::string> linesafter(const std::string &path, const std::string &key) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);)
    if (l.rfind(key + " ", 0) == 0) out.push_back(l.substr(key.size() + 1));
  return out;
}

// A road's child, its report's "WALL US FRAMES TICKS" and the checks of
// the file that holds them; zero when the child failed.
matchfigures playchild(const roadoptions &options, const roadbench &bench, const std::string &wall,
                       const std::string &checks) {
  const std::string path =
      runfiles + (!bench.yardstick ? "-road" : bench.yardsound ? "-ownscene" : "-silentscene") + ".report";
  setenv("RINKGAME_BACKEND", "headless", 1);
  const pid_t pid = fork();
  if (pid == 0) runroadprogram(road::play, path, options, bench);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  matchfigures m;
  for (const std::string &l : linesafter(path, wall)) {
    std::istringstream words(l);
    words >> m.microseconds >> m.frames >> m.ticks >> m.presents >> m.passes;
  }
  for (const std::string &l : linesafter(bench.yardstick ? path : checks, "check"))
    m.checks[l.substr(0, l.find(' '))] = l.substr(l.find(' ') + 1);
  for (const std::string &l : linesafter(path, "matchhook")) m.hookmicroseconds = std::stod(l);
  for (const std::string &l : linesafter(path, bench.yardstick ? "yardscore" : "score")) m.score = l.substr(0, l.find(" shootout"));
  return m;
}

void BM_capstoneroad(benchmark::State &state) {
  for (auto _ : state) {
    road = playchild(roadoptions{false, runfiles + ".ticks", "", 0}, roadbench{true, false, 0}, "matchwall",
                     runfiles + ".ticks");
    state.SetIterationTime(road.microseconds / 1e6);
  }
  if (road.ticks <= 0) {
    state.SkipWithError("the road's child failed");
    return;
  }
  state.counters["ticks"] = road.ticks;
  state.counters["frames/tick"] = road.frames / road.ticks;
  state.counters["presents/tick"] = road.presents / road.ticks;
  state.counters["passes/tick"] = road.passes / road.ticks;
  state.counters["hook us/tick"] = road.hookmicroseconds / road.ticks;
  state.counters["us/tick"] = road.microseconds / road.ticks;
}

// The road's match again on its own scene, as the drawn match plays: with
// the road's match sound (ownscene) or silent (silentscene).
void playyardstick(benchmark::State &state, bool sound, matchfigures &yard, const char *ratio) {
  if (road.ticks <= 0) {
    state.SkipWithError("no road to play again");
    return;
  }
  roadbench bench{false, true, road.frames / road.ticks, road.passes / road.ticks};
  bench.yardsound = sound;
  for (auto _ : state) {
    yard = playchild(roadoptions{false, "", runfiles + ".ticks", 0}, bench, "yardwall", "");
    state.SetIterationTime(yard.microseconds / 1e6);
  }
  if (yard.ticks <= 0) {
    state.SkipWithError("the yardstick's child failed");
    return;
  }
  state.counters["ticks"] = yard.ticks;
  state.counters["frames/tick"] = yard.frames / yard.ticks;
  state.counters["presents/tick"] = yard.presents / yard.ticks;
  state.counters["passes/tick"] = yard.passes / yard.ticks;
  state.counters["clock us/tick"] = yard.hookmicroseconds / yard.ticks;
  state.counters["us/tick"] = yard.microseconds / yard.ticks;
  state.counters[ratio] = (road.microseconds / road.ticks) / (yard.microseconds / yard.ticks);
  // Off the clock: each side's time without the hand-driven clock's passes
  // (the timers fired and their threads waited for), which the two runs
  // make alike in number.
  state.counters[std::string(ratio) + " off the clock"] =
      (road.microseconds - road.hookmicroseconds) / std::max(yard.microseconds - yard.hookmicroseconds, 1.0);
  state.counters["checks alike"] =
      !road.checks.empty() && road.checks == yard.checks && road.score == yard.score ? 1 : 0;
}

void BM_capstoneownscene(benchmark::State &state) { playyardstick(state, true, ownscene, "road/ownscene"); }
void BM_capstonesilentscene(benchmark::State &state) { playyardstick(state, false, silentscene, "road/silentscene"); }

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

// The road first, then its yardsticks: their children are forked before the drawn match starts threads.
BENCHMARK(BM_capstoneroad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_capstoneownscene)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_capstonesilentscene)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_drawnframe)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_drawntick)->Unit(benchmark::kMicrosecond);
