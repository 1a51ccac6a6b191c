// Strategy levels and settings.
#include "ai/strategy.h"

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/teamai.h"
#include "engine/gamedata.h"
#include "engine/ratings.h"

namespace {

// A set of values as a bit mask, value n at bit n: b(1, 6) is 0x42.
constexpr uint16_t b(int32_t a) { return uint16_t(1u << a); }
constexpr uint16_t b(int32_t a, int32_t c) { return uint16_t((1u << a) | (1u << c)); }

int32_t clamplevel(int32_t v) { return v < 1 ? 1 : v > 5 ? 5 : v; }

// A user aggression of 6 or 7 counts as 5.
int32_t useraggression(int32_t v) { return v > 5 ? 5 : v; }

bool delayedpenalty() { return (mstate.playflags[0] & 0x08) != 0; }

bool late() { return (mstate.period == 2 && mstate.secondsleft < 300) || (mstate.period > 2); }

// The preferred values of a team: no preference is kept anywhere, so none.
int32_t preferred(int32_t, int32_t) { return 0; }

void setlinelevel(int32_t team, int32_t level, int32_t threshold) {
  aiteams.linelevel[size_t(team)] = uint8_t(level);
  // A negative threshold keeps the one already stored.
  if (threshold >= 0) aiteams.linethreshold[size_t(team)] = threshold;
}

void bookkeeping(int32_t team, teamai &t) {
  int32_t z = puckzone(team);
  auto reset = [](int16_t &phase) {
    // -1 asks rechoose for a new system. A phase of 0 is left alone: that system was chosen and
    // its phase has not moved since.
    if (phase != 0) phase = -1;
  };
  if (teampossession(team)) {
    // The clock is noted once when possession begins and kept until the team loses the puck.
    if (t.possessiontime == -1) t.possessiontime = mstate.secondsleft;
    if (t.penaltykillphase != 0) t.penaltykillphase = -1;
    if (z == 0) reset(t.neutraldefphase);
    if (z == 1) reset(t.forecheckphase);
    if (z == 2 && t.coveragephase != 0) {
      t.coveragephase = -1;
      // The shadowing pair belongs to the old coverage and goes with it.
      t.shadowown = t.shadowopp = -1;
    }
    return;
  }
  t.possessiontime = -1;
  // -2 is a waiting mark, since rechoose looks for -1 only. The reset below turns it into -1 once
  // the other team touched the puck last and the zone is 0.
  if (z == 2 && t.offencephase > 0) t.offencephase = -2;
  actor *last = playerat(mstate.lasttoucher);
  if (last != nullptr && teamof(last) != team) {
    reset(t.powerplayphase);
    if (z == 0) reset(t.offencephase);
    if (z == 1) reset(t.systemphase);
    if (z == 2) reset(t.neutralphase);
  }
}

void aggressionlevels(int32_t team, teamai &t) {
  // A user setting comes first, then the skill level; the score counts only from skill 2 up. For
  // aggression2 a delayed penalty forces 5 ahead of the skill, but not ahead of the user.
  int32_t skill = skilllevel();
  bool human = teamhashuman(team) != 0;
  if (t.aggressionuser != 0)
    t.aggression = useraggression(t.aggressionuser);
  else
    t.aggression = skill == 0 ? 2 : skill == 1 ? 3 : scorelevel(team);
  if (t.aggression2user != 0)
    t.aggression2 = useraggression(t.aggression2user);
  else if (delayedpenalty())
    t.aggression2 = 5;
  else if (skill == 0)
    t.aggression2 = human ? 5 : 1;
  else if (skill == 1)
    t.aggression2 = human ? 4 : 2;
  else
    t.aggression2 = scorelevel(team);
}

int32_t pick(int32_t setting, const teamai &t, int32_t level, int32_t preferredvalue) {
  return choosesystemrandom(allowedvalues[size_t(setting)], t.allowmask[size_t(setting)], level, preferredvalue);
}

void rechoose(int32_t team, teamai &t) {
  int32_t skill = skilllevel();
  // 1.
  if (t.offencephase == -1) {
    // At skill 0 the user's offence, power play, coverage and penalty kill settings are passed
    // over; the other four systems still follow theirs.
    if (skill == 0)
      t.offence = aisvc.gamerand(2) == 0 ? 6 : 2;
    else
      t.offence = t.offenceuser != 0 ? t.offenceuser : pick(st_offence, t, t.aggression2, preferred(team, 0));
    t.offencephase = 0;
    // Offence 1 to 3 brings its own neutral system, 3 to 5: offence 2 sets neutral 4. Phase 0 then
    // makes step 2 skip its draw. This is why the steps must keep their order, as each can settle
    // or reopen a later one.
    if (t.offence >= 1 && t.offence <= 3) {
      t.neutral = t.offence + 2;
      t.neutralphase = 0;
      // Breakout 7 goes only with neutral 1, which was just replaced, so step 3 has to draw again.
      if (t.breakout == 7) t.systemphase = -1;
    } else if (t.neutral >= 3 && t.neutral <= 5) {
      // A neutral system of 3 to 5 was tied to an offence that is gone.
      t.neutralphase = -1;
    }
  }
  // 2.
  if (t.neutralphase == -1) {
    t.neutral = t.neutraluser != 0 ? t.neutraluser : pick(st_neutral, t, t.aggression2, 0);
    t.neutralphase = 0;
    // Neutral 1 forces breakout 7 even over the user's breakout, since phase 0 keeps step 3 from
    // running.
    if (t.neutral == 1) {
      t.breakout = 7;
      t.systemphase = 0;
    } else if (t.breakout == 7) {
      t.systemphase = -1;
    }
  }
  // 3.
  if (t.systemphase == -1) {
    if (t.breakoutuser != 0)
      t.breakout = t.breakoutuser;
    else
      t.breakout = aisvc.gamerand(2) == 1 ? 6 : pick(st_breakout, t, t.aggression2, 0);
    t.systemphase = 0;
  }
  // 4.
  if (t.powerplayphase == -1) {
    if (skill == 0)
      t.powerplay = 1;
    else
      t.powerplay = t.powerplayuser != 0 ? t.powerplayuser : pick(st_powerplay, t, t.aggression2, preferred(team, 2));
    t.powerplayphase = 0;
  }
  // 5.
  if (t.coveragephase == -1) {
    if (skill == 0)
      t.coverage = 1;
    else
      t.coverage = t.coverageuser != 0 ? t.coverageuser : pick(st_coverage, t, t.aggression, preferred(team, 1));
    t.coveragephase = 0;
    // The same coupling without the puck: coverage 2, 3 or 5 fixes neutraldef 4, 5 or 6, and
    // neutraldef 1 in turn fixes forecheck 7.
    if (t.coverage == 2 || t.coverage == 3 || t.coverage == 5) {
      t.neutraldef = t.coverage == 2 ? 4 : t.coverage == 3 ? 5 : 6;
      t.neutraldefphase = 0;
      if (t.forecheck == 7) t.forecheckphase = -1;
    } else if (t.neutraldef >= 4 && t.neutraldef <= 6) {
      t.neutraldefphase = -1;
    }
  }
  // 6.
  if (t.neutraldefphase == -1) {
    t.neutraldef = t.neutraldefuser != 0 ? t.neutraldefuser : pick(st_neutraldef, t, t.aggression, 0);
    t.neutraldefphase = 0;
    if (t.neutraldef == 1) {
      t.forecheck = 7;
      t.forecheckphase = 0;
    } else if (t.forecheck == 7) {
      t.forecheckphase = -1;
    }
  }
  // 7.
  if (t.forecheckphase == -1) {
    if (t.forecheckuser != 0)
      t.forecheck = t.forecheckuser;
    else if (skill == 0 && teamhashuman(team ^ 1))
      t.forecheck = 1;
    else
      t.forecheck = pick(st_forecheck, t, t.aggression, 0);
    t.forecheckphase = 0;
  }
  // 8.
  if (t.penaltykillphase == -1) {
    if (skill == 0)
      t.penaltykill = 1;
    else
      t.penaltykill =
          t.penaltykilluser != 0 ? t.penaltykilluser : pick(st_penaltykill, t, t.aggression, preferred(team, 3));
    t.penaltykillphase = 0;
  }
}

}  // namespace

// Indexed by setting, in the order pick passes them, and then by level minus 1. Offence at level 3
// allows 2 and 4, before the team's own mask narrows the set.
constexpr std::array<std::array<uint16_t, 5>, 8> allowedvalues = {{
    {b(1, 6), b(1, 6), b(2, 4), b(2, 4), b(3, 5)},  // offence
    {b(2), b(2), b(1, 2), b(1, 2), b(1)},           // neutral
    {b(2, 4), b(2, 4), b(1, 3), b(1, 3), b(5)},     // breakout
    {b(4), b(4), b(2), b(2), b(1, 3)},              // power play
    {b(1, 6), b(1, 6), b(4, 6), b(4, 6), b(2, 3)},  // coverage
    {b(1, 3), b(1, 2), b(2), b(3), b(3)},           // neutral zone without the puck
    {b(1), b(2), b(3), b(4), b(5)},                 // forecheck
    {b(1), b(1), b(3, 4), b(3, 4), b(2)},           // penalty kill
}};

int32_t choosesystemrandom(const std::array<uint16_t, 5> &row, int32_t mask, int32_t level, int32_t preferred) {
  int32_t tries = 0;
  // Levels outside 1 to 5 use up a step but not a try. From level 2 the order is 2, 3, 1, 4, 5;
  // starting at level 5 takes nine steps to reach 1, so twelve are enough for any valid level.
  for (int32_t step = 0; tries < 5 && step < 12; step++) {
    // L, L+1, L-1, L+2, L-2, ...
    int32_t l = level + (step % 2 == 1 ? (step + 1) / 2 : -(step / 2));
    if (l < 1 || l > 5) continue;
    tries++;
    uint32_t candidates = uint32_t(row[size_t(l - 1)]) & uint32_t(mask);
    // A preferred value joins the draw even if the row or the mask excludes it, but it is not sure
    // to win.
    if (preferred > 0 && preferred < 16) candidates |= 1u << preferred;
    candidates &= 0xFFFF;
    int32_t count = __builtin_popcount(candidates);
    if (count == 0) continue;
    // k counts set bits from the lowest up: with values 1 and 6 left, a draw of 1 passes over 1
    // and returns 6.
    int32_t k = aisvc.gamerand(count);
    for (int32_t v = 0; v < 16; v++) {
      if ((candidates & (1u << v)) == 0) continue;
      if (k-- == 0) return v;
    }
  }
  return -1;
}

int32_t scorelevel(int32_t team) {
  // d is how far the team trails, so trailing raises the level and leading lowers it. Two goals
  // down in period 3 with 100 seconds left gives 4 + 1 + 1 = 6, which is clamped to 5.
  int32_t d = teams[size_t((team & 1) ^ 1)].goals - teams[size_t(team & 1)].goals;
  int32_t level = 3;
  if (d > 0) {
    if (d > 1) level = 4;
    if (d > 2) level = 5;
    if (late()) {
      level++;
      if (mstate.secondsleft < 120) level++;
    }
  } else if (d < 0) {
    if (d < -1) level = 2;
    if (d < -2) level = 1;
    if (late()) {
      level--;
      if (mstate.secondsleft < 120) level--;
    }
  }
  return clamplevel(level);
}

void choosesettings() {
  for (int32_t team = 0; team < 2; team++) {
    teamai &t = teamaiof(team);
    // The order matters: bookkeeping sets the -1 marks that rechoose acts on, and aggressionlevels
    // sets the levels it draws with.
    bookkeeping(team, t);
    aggressionlevels(team, t);
    rechoose(team, t);
  }
}

void strategyfromscore(int32_t team) {
  // d is team 0's lead for both teams. At d = 4 team 0 gets level 4 with threshold 3482, while
  // team 1 gets level 8 and keeps its old threshold.
  int32_t d = teams[0].goals - teams[1].goals;
  if ((team & 1) == 0) {
    if (d < -1)
      setlinelevel(0, 5, -1);
    else if (d > 3)
      setlinelevel(0, 4, 3482);
    else
      setlinelevel(0, 0, 3276);
  } else {
    if (d > 1)
      setlinelevel(1, 8, -1);
    else if (d < -3)
      setlinelevel(1, 1, 3482);
    else
      setlinelevel(1, 1, 3276);
  }
}

void setstrategytimes(int32_t) {
  for (int32_t team = 0; team < 2; team++) {
    // Drops a pending change mark. The levels set below raise no new one, because setlinelevel
    // does not touch the flags.
    aiteams.strategyflags[size_t(team)] = 0;
    teams[size_t(team)].line = 0;
    teams[size_t(team)].rotation = 0;
  }
  if (mstate.period > 2) {
    setlinelevel(0, 2, 3482);
    setlinelevel(1, 8, 3482);
  } else if (mstate.period == 2) {
    strategyfromscore(0);
    strategyfromscore(1);
  } else {
    setlinelevel(0, 0, 3276);
    setlinelevel(1, 1, 3276);
  }
}

void setstrategybyscore(int32_t) {
  int32_t period = mstate.period, s = mstate.secondsleft;
  // Period 1 counts only in its last 600 seconds; from period 2 on the whole period does.
  if (period < 1 || (period == 1 && s > 600)) return;
  std::array<uint8_t, 2> before = aiteams.linelevel;
  if (period == 1) {
    strategyfromscore(0);
    strategyfromscore(1);
  } else {
    for (int32_t team = 0; team < 2; team++) {
      int32_t d = teams[size_t(team ^ 1)].goals - teams[size_t(team)].goals;  // how far it trails
      if (s > 600) {
        strategyfromscore(team);
      } else if (s <= 60 && d >= 1) {
        setlinelevel(team, 6, 2867);
      } else if (s <= 120 && d >= 2) {
        setlinelevel(team, 6, 2867);
      } else if (s <= 180 && d >= (team == 0 ? 1 : 2)) {
        setlinelevel(team, 7, 2867);
      } else if (s <= 300 && d >= 2) {
        setlinelevel(team, 7, 2867);
      } else if (d >= 2) {
        setlinelevel(team, 10, 2867);
      } else if (d <= -3) {
        setlinelevel(team, team == 0 ? 3 : 9, 3276);
      } else {
        setlinelevel(team, team == 0 ? 3 : 8, 3482);
      }
    }
  }
  // Only a changed level raises the mark; a new threshold alone does not.
  for (int32_t team = 0; team < 2; team++)
    if (aiteams.linelevel[size_t(team)] != before[size_t(team)]) aiteams.strategyflags[size_t(team)] |= sf_linechanged;
}

void applyteamstrategyword(int32_t team, uint32_t word) {
  teamai &t = teamaiof(team);
  // Ten settings of three bits each, the lowest first. Field 3 is bits 9 to 11, so a word of
  // 0x0A00 sets penaltykilluser to 5. A 0 means no user setting.
  auto field = [word](int32_t n) { return int32_t((word >> (3 * n)) & 7); };
  t.offenceuser = field(0);
  t.coverageuser = field(1);
  t.powerplayuser = field(2);
  t.penaltykilluser = field(3);
  t.neutraluser = field(4);
  t.neutraldefuser = field(5);
  t.breakoutuser = field(6);
  t.forecheckuser = field(7);
  t.aggressionuser = field(8);
  t.aggression2user = field(9);
}

void setupmatchai() {
  resetteamai();
  for (int32_t team = 0; team < 2; team++) {
    applyteamstrategyword(team, gdget32(teamblock(team) + team_strategy));
    teamaiof(team).allowmask = matchallowmask;
  }
}

int32_t teamchangeflag(int32_t side) { return (aiteams.strategyflags[size_t(side & 1)] & sf_linechanged) != 0 ? 1 : 0; }

int32_t teamchangethreshold(int32_t side) { return aiteams.linethreshold[size_t(side & 1)]; }

int32_t strategylevel(int32_t side, int32_t which) {
  const teamai &t = teamaiof(side);
  return which == 0 ? t.aggression : t.aggression2;
}

void setstrategylevel(int32_t side, int32_t which, int32_t level) {
  // The level holds until the next choosesettings, which works out both levels afresh.
  teamai &t = teamaiof(side);
  (which == 0 ? t.aggression : t.aggression2) = clamplevel(level);
}
