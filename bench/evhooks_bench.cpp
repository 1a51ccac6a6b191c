// The cost of the match event hooks against the match they serve.  A
// computer match of the scripted ticks is played once for 12,000 ticks (with
// its goals and its post); its hook calls, counted from what it left (ticks,
// clock seconds, periods, shots, goals, passes, faceoffs, checks, stoppages,
// penalties; and a fight), are then made again through the hooks' test bench.
// "share" is the hooks' time as a part of the match's
// ticks, which the hooks should keep within 3 percent.
#include <benchmark/benchmark.h>

#include <chrono>

#include "data/gamestats.h"
#include "engine/actors.h"
#include "engine/gameclock.h"
#include "engine/tickcmd.h"
#include "events/evhooks.h"
#include "events/evpasses.h"
#include "evscript.h"
#include "matchharness.h"
#include "present/overlay.h"

namespace {

// The counted match, the timed match and the per-tick hook replay all run for this many ticks, the
// last two through matchcounts::ticks, so the share compares equal lengths of play.
constexpr int32_t matchticks = 12000;

// Filled once by playedmatch and then only read. The counts set how often each hook is replayed,
// and tickseconds is what the hooks' time is divided by.
struct matchcounts {
  int32_t ticks = 0, seconds = 0, shots = 0, goals = 0, passes = 0, faceoffs = 0, checks = 0;
  int32_t periods = 0, stoppages = 0, penalties = 0;
  double tickseconds = 0.0;  // wall time of the ticks
};

// Plays the match on the first call and hands back the same static counts afterwards. Both
// benchmarks call it ahead of their timed loops, so the counting match is never part of a measured
// iteration.
const matchcounts &playedmatch() {
  static matchcounts c;
  static bool done = false;
  if (done) return c;
  done = true;
  harnessstart();
  const int32_t firstleft = mstate.secondsleft;
  int32_t periods = 0, lastperiod = mstate.period;
  // The clock starts after harnessstart and is read before harnessstop, so tickseconds holds the
  // ticks without the setup.
  const auto start = std::chrono::steady_clock::now();
  for (int32_t t = 0; t < matchticks; t++) {
    harnesstick(scriptedtick(t));
    if (mstate.period != lastperiod) {
      periods++;
      lastperiod = mstate.period;
    }
  }
  c.tickseconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  c.ticks = matchticks;
  // The clock counts down, so every period change adds a full firstleft and the running period
  // adds what it has used. With firstleft 1200, two changes and 300 left, this gives 2 * 1200 +
  // 900 = 3300.
  c.seconds = periods * firstleft + (firstleft - mstate.secondsleft);
  for (int32_t side = 0; side < 2; side++) {
    c.shots += evteamget(side, te_shots);
    c.goals += evteamget(side, te_goals);
    c.passes += evteamget(side, te_passes);
    c.faceoffs += evteamget(side, te_faceoffswon);
    c.checks += evteamget(side, te_bodychecks);
    // Stoppages are taken from the faceoffs won, so this count always equals c.faceoffs.
    c.stoppages += evteamget(side, te_faceoffswon);
    c.penalties += evteamget(side, te_penalties);
  }
  // Adds the period the match began in to the changes seen. The result is at least 1, which
  // BM_matchhooks needs when it divides the seconds by the periods.
  c.periods = periods + 1;
  harnessstop();
  return c;
}

void BM_matchticks(benchmark::State &state) {
  const matchcounts &c = playedmatch();
  for (auto _ : state) {
    harnessstart();
    for (int32_t t = 0; t < c.ticks; t++) harnesstick(scriptedtick(t));
    harnessstop();
  }
  state.counters["ticks"] = double(c.ticks);
}
BENCHMARK(BM_matchticks)->Unit(benchmark::kMillisecond)->Iterations(3);

// Replays the hooks grouped by kind rather than in match order. It keeps its own clock beside the
// library's because the share needs the mean seconds of one replay.
void BM_matchhooks(benchmark::State &state) {
  const matchcounts &c = playedmatch();
  evscript s;
  double spent = 0.0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    s.reset();
    s.place(2, 0.0f, 2500.0f);
    s.place(3, 200.0f, 3300.0f);
    s.touchers(0, {3, 2});
    for (int32_t t = 0; t < c.ticks; t++) {
      if (t % 4 == 0) s.give(2);
      tracksituation();
    }
    for (int32_t k = 0; k < c.seconds; k++) {
      tallyattacktime();
      tallyleadtime();
    }
    for (int32_t k = 0; k < c.passes; k++) {
      s.give(2);
      evpassrelease(s.player(2), s.player(3));
      countpass(s.player(2));
      s.give(3);
      evpasscomplete(s.player(3), s.player(2));
    }
    for (int32_t k = 0; k < c.shots; k++) {
      s.give(-1);
      evshot(s.player(3));
      // The first c.goals shots score: with 30 shots and 4 goals, k from 0 to 3 passes 1 and also
      // runs the goal hooks, and the other 26 pass 0.
      evshotresult(s.player(3), k < c.goals ? 1 : 0);
      if (k < c.goals) {
        evgoal(1, 0);
        evgoalsignal();
      }
      if (k % 8 == 0) s.forget();
    }
    // The faceoffs with their line changes, the checks, and one fight.
    for (int32_t k = 0; k < c.faceoffs; k++) {
      evfaceoffwait();
      evfaceoffdraw(s.player(3), s.player(9));
      evfaceoffwon(s.player(k % 2 == 0 ? 3 : 9));
      evnewline(s.player(3));
      evlinechange(s.player(9));
      if (k % 8 == 0) s.forget();
    }
    s.give(8);
    for (int32_t k = 0; k < c.checks; k++) {
      evhitrandom(s.player(2), s.player(8));
      evhitcount(s.player(2));
      if (k % 8 == 0) s.forget();
    }
    evfightstart(s.player(2), s.player(8));
    evfightbrewing(s.player(2));
    evfightblow(s.player(8), s.player(2));
    for (int32_t k = 0; k < 20; k++) {
      evfightpunch(s.player(2), s.player(8), k % 3);
      // The value falls from 100 to 24 over the 20 rounds, so it never reaches zero.
      evfightswing(s.player(2), s.player(8), 100 - 4 * k);
      evfightstanding(s.player(2), s.player(8), 100 - 4 * k, 100);
    }
    evfightend(s.player(8), s.player(2), 0);
    overlaystate.count = 0;
    // The clock, the periods, the whistles and the penalties.
    for (int32_t p = 0; p < c.periods; p++) {
      s.clock(p, 1200);
      evperiodstart(p);
      // Spreads the seconds evenly over the periods, dropping the remainder: 3300 seconds in 3
      // periods make 1100 steps each.
      for (int32_t k = 0; k < c.seconds / c.periods; k++) {
        // Runs from 1199 down to 0, then wraps to 1199 if a period has more than 1200 steps, so
        // left never goes negative.
        const int32_t left = 1200 - 1 - k % 1200;
        s.clock(p, left);
        evclocksecond(p, left);
        if (left == 120 || left <= 60) evclockwarning(p, left);
        if (k % 64 == 0) s.forget();
      }
      evperiodend(p);
      s.forget();
    }
    for (int32_t k = 0; k < c.stoppages; k++) {
      evwhistle(s.player(k % 12), 4 + k % 7);
      if (k % 8 == 0) s.forget();
    }
    // One more than the match had, so the penalty hooks are timed even when it had none. The
    // reported counter leaves the extra one out.
    for (int32_t k = 0; k < c.penalties + 1; k++) {
      // Sides alternate, which makes the penalised player 2 or 8.
      const int32_t side = k & 1;
      evpenaltycrowd(s.player(6 * side + 2), 18, 1);
      evdelayedpenalty(0, s.player(6 * side + 2), nullptr);
      evdelayedwhistle(18);
      evpenalty(2, side, 18, 0);
      logpenalty(2, side, 18, 1);
      evpowerplay();
      countshorthanded(1 - side);
      for (int32_t left = 119; left >= 0; left--) evpenaltytime(side, 2, left);
      evmanpower(20 * side + 2, 2, side, side, 1, 0);
      s.forget();
    }
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    runs++;
  }
  // Mean seconds of one replay as a percentage of the counted match's ticks: 0.04 s against 2 s
  // gives 2. Without a finished run it reports 0 instead of dividing by zero.
  state.counters["share%"] = runs > 0 ? 100.0 * (spent / double(runs)) / c.tickseconds : 0.0;
  state.counters["shots"] = double(c.shots);
  state.counters["goals"] = double(c.goals);
  state.counters["passes"] = double(c.passes);
  state.counters["faceoffs"] = double(c.faceoffs);
  state.counters["checks"] = double(c.checks);
  state.counters["seconds"] = double(c.seconds);
  state.counters["penalties"] = double(c.penalties);
}
BENCHMARK(BM_matchhooks)->Unit(benchmark::kMicrosecond);

}  // namespace
