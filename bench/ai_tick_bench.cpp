// The team AI tick (settings, system choice and play analysis for both
// teams), the team systems, the opponent scan and the skaters' behaviour
// handlers against one engine tick, on a six-on-six match with a held puck,
// and the puck contact of a tick round a loose puck.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/carrier.h"
#include "ai/goalie.h"
#include "ai/goaliesave.h"
#include "ai/moves.h"
#include "ai/positions.h"
#include "ai/requests.h"
#include "ai/lanes.h"
#include "ai/systems.h"
#include "ai/teamai.h"
#include "engine/actors.h"
#include "engine/pairgeom.h"
#include "engine/matchtick.h"
#include "engine/staterng.h"
#include "engine/tickcmd.h"
#include "matchharness.h"

namespace {

// The test harness's headless match, both teams spread over the ice and the
// home centre holding the puck.
void setupscene() {
  static bool done = false;
  if (!done) {
    done = true;
    harnessstart();
  }
  for (int32_t i = 0; i < playercount; i++) {
    actor &a = actors[size_t(i)];
    int32_t k = i % 6;
    a.x = (k - 3) * 500 + (i < 6 ? 0 : 250);
    a.z = (i < 6 ? -1 : 1) * (400 * k - 1200);
    a.fx = float(a.x), a.fz = float(a.z);
  }
  puckactor->holder = 4;
  mstate.playflags[0] &= uint8_t(~pf_stopped);
}

// The situations of the team AI tick: 0 the home centre carries in the
// middle; 1 the same with every setting of both teams chosen again each
// tick; 2 an away carrier behind the home net (the trap and the lane covers).
void situation(int32_t kind) {
  if (kind == 2) {
    actors[9].x = 300, actors[9].z = -(rink.goalline + 200);
    actors[1].x = 600, actors[1].z = -(rink.goalline - 200);
    actors[2].x = -300, actors[2].z = -(rink.goalline + 100);
    for (int32_t i : {1, 2, 9}) {
      actor &a = actors[size_t(i)];
      a.fx = float(a.x), a.fz = float(a.z);
    }
    puckactor->holder = 9;
    puckactor->x = actors[9].x, puckactor->z = actors[9].z;
  }
  if (kind == 1) {
    for (teamai &t : aiteams.team) {
      t.offencephase = t.neutralphase = t.neutraldefphase = t.systemphase = -1;
      t.coveragephase = t.forecheckphase = t.powerplayphase = t.penaltykillphase = -1;
    }
  }
}

void BM_teamaitick(benchmark::State &state) {
  setupscene();
  int32_t kind = int32_t(state.range(0));
  for (auto _ : state) {
    situation(kind);
    mstate.gameclock += 333;
    teamaitick();
    benchmark::ClobberMemory();
  }
  state.SetLabel(kind == 0 ? "settled" : kind == 1 ? "every setting chosen" : "trap behind the net");
}
BENCHMARK(BM_teamaitick)->Arg(0)->Arg(1)->Arg(2);

// Every system asked for the target of every skater of its team (what the
// positional states ask once a tick each).
void BM_runsystem(benchmark::State &state) {
  setupscene();
  movegoal order;
  for (auto _ : state) {
    for (int32_t sys = sys_offence1; sys < sys_count; sys++) {
      for (int32_t team = 0; team < 2; team++) {
        teamaiof(team).currentsystem = sys;
        for (int32_t k = 1; k < 6; k++) {
          order = movegoal{};
          benchmark::DoNotOptimize(runsystem(&actors[size_t(team * 6 + k)], &order));
        }
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(sys_count - 1) * 10);
}
BENCHMARK(BM_runsystem);

void BM_scanopponents(benchmark::State &state) {
  setupscene();
  bool fresh = state.range(0) != 0;
  actor *a = &actors[4];
  scanopponents(a);
  for (auto _ : state) {
    if (fresh) aiof(a).scanned = 0;
    benchmark::DoNotOptimize(scanopponents(a));
    benchmark::ClobberMemory();
  }
  state.SetLabel(fresh ? "fresh" : "cached");
}
BENCHMARK(BM_scanopponents)->Arg(1)->Arg(0);

void BM_enginematchtick(benchmark::State &state) {
  setupscene();
  int32_t tick = 0;
  for (auto _ : state) {
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    harnesstick(scriptedtick(tick++));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_enginematchtick);

// One engine tick of the scene after an operation, in one run: the counter
// "share" is the operation's time over the engine tick's.  `prepare` runs
// untimed before each operation.
template <typename prep, typename op>
void shareofenginetick(benchmark::State &state, prep prepare, op operation) {
  using clock = std::chrono::steady_clock;
  clock::duration measured{}, engine{};
  int32_t tick = 0;
  // The engine's first tick settles what earlier benchmarks left (states,
  // requests); it is not measured.
  mstate.playflags[0] &= uint8_t(~pf_stopped);
  harnesstick(scriptedtick(tick++));
  for (auto _ : state) {
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    prepare();
    clock::time_point a = clock::now();
    operation();
    clock::time_point b = clock::now();
    harnesstick(scriptedtick(tick++));
    clock::time_point c = clock::now();
    measured += b - a;
    engine += c - b;
    benchmark::ClobberMemory();
  }
  double e = double(engine.count());
  state.counters["share"] = e > 0 ? double(measured.count()) / e : 0.0;
}

// The team AI tick against one engine tick (the goal is 0.4 at most).
void BM_teamtickshare(benchmark::State &state) {
  setupscene();
  shareofenginetick(
      state, [] {},
      [] {
        mstate.gameclock += 333;
        teamaitick();
      });
}
BENCHMARK(BM_teamtickshare);

// The carrier's pass search over all six slots of his team (every team-mate
// is scanned and passes the tests up to the last, so none is chosen) and the
// special-move scan, each against one fresh opponent scan timed in the same
// run: the counter "ratio" is the operation's time over the fresh scan's
// (goals: the pass search at most 10, the move scan at most 1).
void BM_carrierdecisions(benchmark::State &state) {
  setupscene();
  bool moves = state.range(0) != 0;
  actor *carrier = &actors[4];
  carrier->x = -600, carrier->z = 2000;
  carrier->fx = float(carrier->x), carrier->fz = float(carrier->z);
  carrier->zoneflags = zf_neutral | zf_depthmid;
  carrier->facing = 0;
  for (int32_t i = 0; i < 6; i++) {
    actor &m = actors[size_t(i)];
    m.countdown = 0;
    if (i == 4) continue;
    // Well behind the carrier, facing him: every test but the last passes.
    m.x = (i - 3) * 400, m.z = -1200 + 100 * i;
    m.fx = float(m.x), m.fz = float(m.z);
    m.zoneflags = zf_neutral | zf_depthmid;
    m.puckangle = playerangle(&m, puckactor);
  }
  puckactor->holder = 4;
  puckactor->x = carrier->x, puckactor->z = carrier->z;
  for (teamai &t : aiteams.team) t.currentsystem = sys_none;
  using clock = std::chrono::steady_clock;
  clock::duration scan{}, op{};
  // Eight of each between clock reads, so the clock's own cost hardly counts.
  constexpr int32_t batch = 8;
  for (auto _ : state) {
    clock::time_point a = clock::now();
    for (int32_t k = 0; k < batch; k++) {
      aiof(carrier).scanned = 0;
      benchmark::DoNotOptimize(scanopponents(carrier));
    }
    clock::time_point b = clock::now();
    for (int32_t k = 0; k < batch; k++) {
      if (moves) {
        benchmark::DoNotOptimize(movescan(carrier));
      } else {
        for (int32_t i = 0; i < 6; i++) aiof(&actors[size_t(i)]).scanned = 0;
        chosenreceiver = -1;
        benchmark::DoNotOptimize(passsearch(carrier));
      }
    }
    clock::time_point c = clock::now();
    scan += b - a;
    op += c - b;
    benchmark::ClobberMemory();
  }
  double s = double(scan.count());
  state.counters["ratio"] = s > 0 ? double(op.count()) / s : 0.0;
  state.SetLabel(moves ? "movescan" : "passsearch");
}
BENCHMARK(BM_carrierdecisions)->Arg(0)->Arg(1);

}  // namespace

// ---- the skaters' behaviour handlers --------------------------------------------

namespace {

namespace skaterbench {

// The twelve skater states with a handler of the match AI.
constexpr std::array<uint8_t, 12> skaterstates = {bs_defd,  bs_wingd,   bs_centerd, bs_puckc,  bs_nearest,   bs_defo,
                                                  bs_wingo, bs_centero, bs_covero,  bs_coverd, bs_breakaway, bs_defsupport};

// A tick's states on the scene: the home team attacks with the centre
// carrying, the away team defends with a chaser and a support.
constexpr std::array<uint8_t, 12> tickstates = {bs_goalie,  bs_defo,  bs_defo,    bs_wingo,   bs_puckc, bs_wingo,
                                                bs_goalie, bs_defd,  bs_defsupport, bs_wingd, bs_nearest, bs_wingd};

void putinstate(actor &a, uint8_t state) {
  a.ring.fill(uint8_t(positionstate(a.index % 6)));
  a.ringtop = 0;
  a.ring[0] = state;
  a.flags &= uint8_t(~af_justentered);
  aiactor &s = aiof(&a);
  // Every timer runs out: each handler takes its full decision.
  s.decisiontimer = 0;
  s.positiontimer = 0;
}

void runskaters(const std::array<uint8_t, 12> &states) {
  for (int32_t i = 0; i < playercount; i++) {
    actor &a = actors[size_t(i)];
    if (a.position <= 0) continue;
    putinstate(a, states[size_t(i)]);
    behaviourhandlers[states[size_t(i)]](&a);
  }
}

}  // namespace skaterbench

// Each skater handler run by the ten skaters, every timer run out.
void BM_skaterhandler(benchmark::State &state) {
  setupscene();
  uint8_t s = skaterbench::skaterstates[size_t(state.range(0))];
  std::array<uint8_t, 12> states{};
  states.fill(s);
  for (auto _ : state) {
    mstate.gameclock += 333;
    skaterbench::runskaters(states);
    benchmark::ClobberMemory();
  }
  state.SetLabel(statename(s));
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_skaterhandler)->DenseRange(0, 11);

// The team AI tick and one tick of skater handlers (the scene's states)
// against one engine tick, in one run: the goal is 0.5 at most.
void BM_aitickshare(benchmark::State &state) {
  setupscene();
  shareofenginetick(
      state, [] { puckactor->holder = 4; },
      [] {
        mstate.gameclock += 333;
        teamaitick();
        skaterbench::runskaters(skaterbench::tickstates);
      });
}
BENCHMARK(BM_aitickshare);

// The puck contact of a tick with six skaters round a loose puck (three of
// each team, 60 to 280 from it), against one engine tick: the goal is 0.25
// at most.
void BM_contactshare(benchmark::State &state) {
  setupscene();
  constexpr std::array<std::array<int32_t, 3>, 6> round = {{
      {1, 60, -150}, {2, -200, 100}, {3, 250, 90}, {7, -60, 200}, {8, 150, -220}, {9, -280, -40},
  }};
  shareofenginetick(
      state,
      [&round] {
        puckactor->holder = -1;
        puckactor->x = 0, puckactor->z = 0;
        puckactor->fx = puckactor->fz = puckactor->fy = 0.0f;
        puckactor->prevfx = puckactor->prevfz = 0.0f;
        puckactor->speed = 60.0f;
        for (const auto &[i, x, z] : round) {
          actor &a = actors[size_t(i)];
          a.x = x, a.z = z;
          a.fx = float(x), a.fz = float(z);
          a.countdown = 0;
          a.countdown8 = 0;
        }
      },
      [] { puckcontact(); });
}
BENCHMARK(BM_contactshare);

// The goalie's chain against a shot on its way (his status, the save arc and
// the save choice that schedules a save row; what the goalie state runs when
// the puck comes at him), against one engine tick: the goal is 0.25 at most.
void BM_goaliechainshare(benchmark::State &state) {
  setupscene();
  actor *g = &actors[0];
  shareofenginetick(
      state,
      [g] {
        g->x = 0, g->z = -(rink.goalline - 100);
        g->fx = float(g->x), g->fz = float(g->z);
        g->facing = 0;
        g->flags &= uint8_t(~af_animlocked);
        puckactor->holder = -1;
        puckactor->x = 120, puckactor->z = -3000;
        puckactor->fx = 120.0f, puckactor->fz = -3000.0f, puckactor->fy = 20.0f;
        puckactor->fvx = -1.0f, puckactor->fvz = -40.0f, puckactor->fvy = 1.0f;
        puckactor->vx = -65536, puckactor->vz = -40 * 65536;
        puckactor->speed = 40.0f;
        mstate.lasttoucher = 9;
        goalieword(g) = 0;
        goalieplanrecord &plan = goalieplanof(g);
        plan.entry = -1;
        plan.lastvx = plan.lastvz = 0.0f;
        g->puckdist = 1172;
      },
      [g] {
        goaliestatus(g);
        goalieplay(g);
      });
}
BENCHMARK(BM_goaliechainshare);

}  // namespace
