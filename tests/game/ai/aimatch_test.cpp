// Whole matches of two computer teams, with no input and no scripted goals:
// each runs from the opening faceoff to the flow's end, watched every tick
// for stalls and broken invariants, and reports one summary line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ai/aistate.h"
#include "ai/faceoffs.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/penalty.h"
#include "engine/shoot.h"
#include "engine/staterng.h"
#include "matchharness.h"

namespace {

constexpr int32_t cap = 120000;
constexpr int32_t stalllimit = 3600;

// Options: penalties on, offside and the two-line pass on, overtime rule 3
// (one overtime period, then a shootout), the skill level and the rink.
uint32_t matchoptions(int32_t level, int32_t rinkkind) {
  return (1u << 2) | (1u << 6) | (1u << 8) | (uint32_t(level & 3) << 14) | (uint32_t(rinkkind & 3) << 18) |
         (3u << 20);
}

gamedataplan matchplan(int32_t level, int32_t rinkkind, uint32_t seed, uint8_t kind) {
  gamedataplan plan;
  plan.options = matchoptions(level, rinkkind);
  plan.seed = seed;
  plan.gamekind = kind;
  plan.humans.fill(0);
  // Both rosters alike, ratings spread round 32.
  for (std::array<rosterplayer, 20> *roster : {&plan.home, &plan.away})
    for (int32_t slot = 0; slot < 20; slot++) {
      rosterplayer &p = (*roster)[size_t(slot)];
      p.rating0 = uint8_t(28 + slot % 9);
      for (size_t k = 0; k < p.attr.size(); k++) p.attr[k] = uint8_t(24 + (7 * slot + 5 * int32_t(k)) % 17);
    }
  return plan;
}

struct matchsummary {
  int32_t ticks = 0;
  int32_t finalstate = -1;
  std::array<int32_t, 2> goals{};
  std::array<int32_t, 2> shots{};
  int32_t penalties = 0;
  int32_t faceoffs = 0;
  std::array<int32_t, 3> liveticks{};  // ticks in which each regulation period's clock ran
  std::string failure;  // the first broken invariant or the stall
};

// The referee shares four states with the players: nothing, the bench wait,
// the fight watch and the anthem.
bool validring(const actor &a, uint8_t s) {
  if (a.index < playercount) return s <= bs_defsupport;
  if (a.index == refindex)
    return (s >= bs_refnothing && s <= bs_refpenshot) || s == bs_nothing || s == bs_benwait || s == bs_fightwatch ||
           s == bs_anthem;
  return s >= bs_pucknothing && s <= bs_poffplay;
}

// The state of every actor, for a failure report.
std::string actorstates() {
  std::string out;
  for (int32_t i = 0; i < puckindex + 1; i++) {
    const actor &a = actors[size_t(i)];
    out += " " + std::to_string(i) + ":" + std::to_string(currentstate(&a));
  }
  return out;
}

std::string checkinvariants(int32_t tick) {
  auto fail = [&](const std::string &what) {
    return "tick " + std::to_string(tick) + " flow " + std::to_string(mstate.flowword & 31) + ": " + what +
           actorstates();
  };
  for (int32_t i = 0; i <= puckindex; i++) {
    const actor &a = actors[size_t(i)];
    if (a.active == 0) continue;
    if (!validring(a, currentstate(&a))) return fail("actor " + std::to_string(i) + " in a foreign state");
    if (a.teamplay > 8) return fail("actor " + std::to_string(i) + " team play out of range");
    if (std::isnan(a.fx) || std::isnan(a.fz) || std::isnan(a.speed)) return fail("NaN at actor " + std::to_string(i));
  }
  int32_t h = puckactor->holder;
  if (!(h == -1 || h == refindex || (h >= 0 && h < playercount && actors[size_t(h)].active != 0)))
    return fail("holder " + std::to_string(h));
  return "";
}

// Plays the match until the flow's end, or with regulationonly until
// regulation is over.
matchsummary playaimatch(int32_t level, int32_t rinkkind, uint32_t seed, uint8_t kind, bool regulationonly) {
  harnessstart(matchplan(level, rinkkind, seed, kind));
  matchsummary s;
  int32_t stillsince = 0;
  uint32_t lastkey = 0xFFFFFFFFu;
  int32_t lastpending = 0;
  int16_t lastholder = -1;
  bool shotbefore = false;
  while (s.ticks < cap) {
    int32_t flow = int32_t(mstate.flowword & 31);
    if (flow == fs_theend) break;
    if (regulationonly && mstate.period >= 3) break;
    int32_t period = mstate.period;
    int32_t clockbefore = mstate.secondsleft * tickspersecond + mstate.subticks;
    harnesstick(plaintick());
    s.ticks++;
    if (period < 3 && mstate.period == period && mstate.secondsleft * tickspersecond + mstate.subticks < clockbefore)
      s.liveticks[size_t(period)]++;
    // A stall: the period clock and the flow state unchanged for too long.
    uint32_t key = uint32_t(mstate.secondsleft) << 16 ^ uint32_t(mstate.subticks) << 5 ^ uint32_t(mstate.flowword & 31);
    if (key != lastkey) {
      lastkey = key;
      stillsince = s.ticks;
    } else if (s.ticks - stillsince > stalllimit) {
      s.failure = "stalled at tick " + std::to_string(s.ticks) + " flow " + std::to_string(mstate.flowword & 31) +
                  actorstates();
      break;
    }
    if (s.failure.empty()) s.failure = checkinvariants(s.ticks);
    // A shot counts when its released bit comes up.
    bool shooting = (shotflags & sf_released) != 0;
    if (shooting && !shotbefore) {
      int32_t shooter = shotshooter;
      if (shooter >= 0 && shooter < playercount) s.shots[size_t(shooter < 6 ? 0 : 1)]++;
    }
    shotbefore = shooting;
    int32_t pending = pendingcount();
    if (pending > lastpending) s.penalties += pending - lastpending;
    lastpending = pending;
    if (lastholder == refindex && puckactor->holder == -1) s.faceoffs++;
    lastholder = puckactor->holder;
  }
  s.finalstate = int32_t(mstate.flowword & 31);
  s.goals = {teams[0].goals, teams[1].goals};
  harnessstop();
  std::printf("match level %d rink %d seed %u kind %d: %d ticks, final %d, goals %d-%d, shots %d-%d, penalties %d, "
              "drops %d%s%s\n",
              level, rinkkind, seed, kind, s.ticks, s.finalstate, s.goals[0], s.goals[1], s.shots[0], s.shots[1],
              s.penalties, s.faceoffs, s.failure.empty() ? "" : ", ", s.failure.c_str());
  return s;
}

// Regulation of one match a skill level (the rink alternating): every
// period's clock runs its 4,800 ticks, play never stalls and every tick
// keeps the invariants.
TEST(aimatch, RegulationRunsThroughAtEveryLevel) {
  for (int32_t level = 0; level < 4; level++) {
    matchsummary s = playaimatch(level, level & 1, 1000u + uint32_t(level), 0, true);
    EXPECT_TRUE(s.failure.empty()) << s.failure;
    for (int32_t p = 0; p < 3; p++) EXPECT_EQ(s.liveticks[size_t(p)], 4800) << "level " << level << " period " << p;
  }
}

}  // namespace
