// The watched match of two computer teams.
#include "matchwatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/contacts.h"
#include "ai/skillbands.h"
#include "engine/actors.h"
#include "engine/animctl.h"
#include "engine/animctlhelp.h"
#include "engine/fight.h"
#include "engine/flow.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/penalty.h"
#include "engine/shoot.h"
#include "engine/skate.h"
#include "engine/staterng.h"
#include "matchharness.h"

std::vector<aimatchspec> aimatchset() {
  std::vector<aimatchspec> set;
  for (int32_t level = 0; level < 4; level++)
    for (int32_t k = 0; k < 5; k++) {
      int32_t n = int32_t(set.size());
      set.push_back({level, n & 1, 7001u + uint32_t(97 * n), uint8_t(k == 4 ? gk_shootout : 0)});
    }
  return set;
}

gamedataplan aimatchplan(const aimatchspec &spec) {
  gamedataplan plan;
  // Penalties, offside and the two-line pass on, the skill level, the rink,
  // overtime rule 3.
  plan.options = (1u << 2) | (1u << 6) | (1u << 8) | (uint32_t(spec.level & 3) << 14) |
                 (uint32_t(spec.rink & 3) << 18) | (3u << 20);
  plan.seed = spec.seed;
  plan.gamekind = spec.kind;
  plan.humans.fill(0);
  for (std::array<rosterplayer, 20> *roster : {&plan.home, &plan.away})
    for (int32_t slot = 0; slot < 20; slot++) {
      rosterplayer &p = (*roster)[size_t(slot)];
      p.rating0 = uint8_t(28 + slot % 9);
      for (size_t k = 0; k < p.attr.size(); k++) p.attr[k] = uint8_t(24 + (7 * slot + 5 * int32_t(k)) % 17);
    }
  return plan;
}

uint32_t defaultrulesoptions(int32_t level) {
  // The defaults button: every rule field to its default, then the fields
  // that only apply above level 0.
  uint32_t w = (0x000A3420u & 0xFF8AF7FFu & 0xE67FFC23u) | 0x118003CCu;
  w &= ~(1u << 12);
  return w | (uint32_t(level & 3) << 14);
}

gamedataplan aimatchdefaultplan(const aimatchspec &spec) {
  gamedataplan plan = aimatchplan(spec);
  plan.options = (defaultrulesoptions(spec.level) & ~(3u << 18)) | (uint32_t(spec.rink & 3) << 18);
  return plan;
}

bool aimatchfinished() {
  int32_t flow = int32_t(mstate.flowword & fw_state);
  if (flow == fs_theend) return true;
  // The cup ceremony's mark: bit 7 of the first play-flag byte.
  return flow == fs_between && (gamekind() == gk_shootout || (mstate.playflags[0] & 0x80) != 0);
}

int32_t matchwatch::winner() const {
  int32_t h = goals[0] + (shootoutgoals[0] > shootoutgoals[1] ? 1 : 0);
  int32_t a = goals[1] + (shootoutgoals[1] > shootoutgoals[0] ? 1 : 0);
  return h > a ? 0 : a > h ? 1 : -1;
}

std::string matchwatch::summary() const {
  char line[512];
  std::snprintf(line, sizeof line,
                "match level %d rink %d seed %u kind %d%s: %d ticks (%.0f s), final %d, goals %d-%d, shootout %d-%d, "
                "attempts %d-%d, shots %d-%d (%d goals unshot), passes %d-%d, checks %d-%d, penalties %d, drops %d, "
                "animated %d/%d",
                spec.level, spec.rink, spec.seed, spec.kind, spec.defaultrules ? " (default rules)" : "", ticks, double(ticks) / 30.0, finalstate, goals[0],
                goals[1], shootoutgoals[0], shootoutgoals[1], attempts[0], attempts[1], shots[0], shots[1],
                goalsunshot, passes[0], passes[1], checks[0], checks[1], penalties, drops, animatedticks,
                liveplayticks);
  std::string s = line;
  if (cutshort) s += ", stopped in the shootout (whole matches not on yet)";
  if (!failure.empty()) s += ", " + failure;
  return s;
}

// ---- invariants ------------------------------------------------------------------------

namespace {

// The referee shares four states with the players: nothing, the bench wait,
// the fight watch and the anthem.
bool validring(const actor &a, uint8_t s) {
  if (a.index < playercount) return s <= bs_defsupport;
  if (a.index == refindex)
    return (s >= bs_refnothing && s <= bs_refpenshot) || s == bs_nothing || s == bs_benwait || s == bs_fightwatch ||
           s == bs_anthem;
  // The puck, the nets and the rest watch a fight like everyone on the ice.
  return (s >= bs_pucknothing && s <= bs_poffplay) || s == bs_fightwatch;
}

// The states of a player off the ice: period start, the penalty box and its
// ways, the way to the bench, the bench, the misconduct.
bool officestate(uint8_t s) {
  return s == bs_initper || s == bs_penalty || s == bs_dopen || s == bs_epen || s == bs_eben || s == bs_bench ||
         s == bs_gamemiscon;
}

std::string num(int32_t v) { return std::to_string(v); }

// The falls on the ice, in which a carrier loses the puck.
bool icefallrow(int32_t row) {
  return row == 768 || row == 769 || (row >= 773 && row <= 779) || row == 793 || row == 794 ||
         (row >= 805 && row <= 808);
}

}  // namespace

std::string aimatchactorstates() {
  std::string out = " states";
  for (int32_t i = 0; i <= puckindex; i++) out += " " + num(i) + ":" + num(currentstate(&actors[size_t(i)]));
  return out;
}

std::string aimatchinvariants(int32_t tick) {
  auto fail = [&](const std::string &what) {
    return "tick " + num(tick) + " flow " + num(int32_t(mstate.flowword & fw_state)) + ": " + what +
           aimatchactorstates();
  };
  for (int32_t i = 0; i <= puckindex; i++) {
    const actor &a = actors[size_t(i)];
    if (a.active == 0) continue;
    uint8_t s = currentstate(&a);
    if (!validring(a, s)) return fail("actor " + num(i) + " in a foreign state " + num(s));
    if (a.teamplay > 8) return fail("actor " + num(i) + " team play " + num(a.teamplay));
    if (std::isnan(a.fx) || std::isnan(a.fy) || std::isnan(a.fz) || std::isnan(a.fvx) || std::isnan(a.fvz) ||
        std::isnan(a.speed))
      return fail("NaN at actor " + num(i));
    // A player the play counts on stands on the ice at a position.  One sent
    // off the ice while play is stopped is marked out of play by his new
    // state's first tick.
    bool entering = (a.flags & af_justentered) != 0 && playstopped();
    if (i < playercount && onice(&a) && (a.position < 0 || (officestate(s) && !entering)))
      return fail("player " + num(i) + " in play at position " + num(a.position) + " in state " + num(s));
  }
  const actor &ref = actors[refindex];
  if (ref.active != 0 && (ref.flags2 & af2_outofplay) == 0 &&
      (std::fabs(ref.fx) > float(rink.halfwidth) || std::fabs(ref.fz) > float(rink.halflength)))
    return fail("the referee outside the boards at " + num(int32_t(ref.fx)) + ", " + num(int32_t(ref.fz)));
  for (int32_t team = 0; team < 2; team++) {
    const teamai &t = aiteams.team[size_t(team)];
    for (int16_t phase : {t.offencephase, t.neutralphase, t.neutraldefphase, t.systemphase, t.coveragephase,
                          t.forecheckphase, t.powerplayphase, t.penaltykillphase})
      if (phase < -2 || phase > 8) return fail("team " + num(team) + " phase " + num(phase));
    for (uint8_t p : {t.playactor, t.playactor2, t.playactor3})
      if (p != noactor && p >= playercount) return fail("team " + num(team) + " play actor " + num(p));
  }
  // The puck is loose, with the referee or with a player on the ice: at a
  // position and not in a fight.  A carrier knocked off balance (a stagger, a
  // run into the boards, getting up) keeps the puck while his objective is
  // locked; one who falls on the ice drops it.  A player on his way to the
  // bench may still have it: a pass released to him still reaches him, and
  // his bench state lets go of it once no animation holds him.
  int32_t h = puckactor->holder;
  if (h >= 0 && h < playercount) {
    const actor &c = actors[size_t(h)];
    if (c.active == 0 || c.position < 0 || (c.flags2 & af2_infight) != 0)
      return fail("holder " + num(h) + " off the play");
    int32_t row = ctlhelp::headrow(&c);
    if (icefallrow(row)) return fail("holder " + num(h) + " falls with the puck in row " + num(row));
  } else if (h != -1 && h != refindex) {
    return fail("holder " + num(h));
  }
  return "";
}

// ---- the observer ------------------------------------------------------------------------

namespace {

int32_t periodslot(int32_t period) { return period == shootoutperiod ? 4 : period < 0 ? 0 : period > 3 ? 3 : period; }

int32_t periodclock() { return mstate.secondsleft * tickspersecond + mstate.subticks; }

int32_t teamofindex(int32_t i) { return i >= 0 && i < playercount ? sideof(&actors[size_t(i)]) : -1; }

}  // namespace

namespace {

// What the watchdog compares: the period, its clock and the flow state.
uint32_t stillkey() {
  return uint32_t(uint16_t(mstate.secondsleft)) << 16 ^ uint32_t(uint16_t(mstate.subticks)) << 5 ^
         (mstate.flowword & fw_state) ^ uint32_t(uint16_t(mstate.period)) << 24;
}

}  // namespace

namespace {
// The rows a check plays: the body and stick checks of the interference set.
bool ischeckrow(int32_t row) {
  return (row >= 1024 && row <= 1043) || (row >= 1059 && row <= 1063) || (row >= 1066 && row <= 1069);
}
}  // namespace

void matchobserver::begin(matchwatch &watch) {
  w = &watch;
  w->liveticks.assign(5, 0);
  lastkey = stillkey();
  stillsince = 0;
  lastpending = pendingcount();
  lastholder = puckactor->holder;
  lastgoals = {teams[0].goals, teams[1].goals};
  lastshootout = {teams[0].shootoutgoals, teams[1].shootoutgoals};
  lastintercepts = aim.interceptattempts;
  lastflow = int32_t(mstate.flowword & fw_state);
}

void matchobserver::before() {
  period = mstate.period;
  clock = periodclock();
  const passrequest &p = passreq();
  passteam = (p.state & (ps_armed | ps_inflight)) != 0 ? teamofindex(p.passer) : -1;
}

bool matchobserver::after() {
  matchwatch &m = *w;
  m.ticks++;
  if (mstate.period == period && periodclock() < clock) m.liveticks[size_t(periodslot(period))]++;
  // A stall: the period clock and the flow state unchanged for too long.
  uint32_t key = stillkey();
  if (key != lastkey) {
    lastkey = key;
    stillsince = m.ticks;
  } else if (m.ticks - stillsince >= aimatchstalllimit) {
    m.stalled = true;
    m.failure = "stalled at tick " + num(m.ticks) + " flow " + num(int32_t(mstate.flowword & fw_state)) +
                aimatchactorstates();
    return false;
  }
  if (m.failure.empty()) m.failure = aimatchinvariants(m.ticks);

  // Shots: the released bit comes up.
  bool shooting = (shotflags & sf_released) != 0;
  if (shooting && !shotbefore) {
    int32_t side = teamofindex(shotshooter);
    if (side >= 0) {
      m.shots[size_t(side)]++;
      shotsincefaceoff[size_t(side)] = true;
    }
  }
  shotbefore = shooting;
  bool asked = (shotflags & sf_setup) != 0 && (shotflags & sf_released) == 0;
  if (asked && !requestbefore) {
    int32_t side = teamofindex(shotshooter);
    if (side >= 0) m.shotrequests[size_t(side)]++;
  }
  requestbefore = asked;
  // Passes: the in-flight bit comes up.
  const passrequest &p = passreq();
  bool flying = (p.state & ps_inflight) != 0;
  if (flying && !passbefore) {
    int32_t side = teamofindex(p.passer);
    if (side >= 0) m.passes[size_t(side)]++;
  }
  passbefore = flying;
  // Goals, kept apart from the shootout's tally.
  for (int32_t t = 0; t < 2; t++) {
    int32_t g = teams[size_t(t)].goals;
    if (g > lastgoals[size_t(t)] && period != shootoutperiod) {
      m.goals[size_t(t)] += g - lastgoals[size_t(t)];
      // The rules count every goal as a shot on goal; one that went in off a
      // pass, a deflection or a loose puck had no shot released before it.
      if (!shotsincefaceoff[size_t(t)]) {
        m.shots[size_t(t)]++;
        m.goalsunshot++;
      }
    }
    lastgoals[size_t(t)] = g;
    lastshootout[size_t(t)] = teams[size_t(t)].shootoutgoals;
  }
  m.shootoutgoals = lastshootout;
  // New pending penalties.
  int32_t pending = pendingcount();
  if (pending > lastpending) m.penalties += pending - lastpending;
  lastpending = pending;
  // Drops: the referee lets the puck go.
  int32_t nowholder = puckactor->holder;
  if (lastholder == refindex && nowholder == -1) m.drops++;
  // Interceptions: the puck now with a player of the other team than the
  // passer's, taken by his own contact of the tick as the pass's interceptor
  // with the stick or in reach (the contacts that go through the
  // interception chances).  A skate touch, or a goalie's stop, in the tick
  // of another player's attempt is none.
  if (aim.interceptattempts > lastintercepts && passteam >= 0 && lastholder != nowholder &&
      teamofindex(nowholder) == (passteam ^ 1)) {
    for (int32_t i = 0; i < contacts.count && i < int32_t(contacts.records.size()); i++) {
      const contactrecord &r = contacts.records[size_t(i)];
      if (r.player == nowholder && r.contactcode == cs_interceptor && (r.contactflags & (cf_blade | cf_reach)) != 0 &&
          (r.contactflags & cf_deflect) == 0) {
        m.interceptions++;
        break;
      }
    }
  }
  lastintercepts = aim.interceptattempts;
  lastholder = nowholder;
  // Checks: a player's checking flag comes up with a check row playing, or
  // a new check row starts while it stays up.  A new row clears the flag and
  // the check starters set it again after theirs, so a flag still up over a
  // new head record is a check launched over the one under way.
  for (int32_t i = 0; i < playercount; i++) {
    const actor &a = actors[size_t(i)];
    bool on = a.active != 0 && (objectiveflags(&a) & of_checking) != 0;
    const int32_t *slot = ctlhelp::slotof(&a);
    int32_t head = on && slot != nullptr ? *slot : -1;
    const animstate *h = animat(head);
    bool checkplaying = h != nullptr && ischeckrow(h->row);
    if (on && checkplaying && (!checking[size_t(i)] || head != checkhead[size_t(i)])) {
      m.checks[size_t(sideof(&a))]++;
      if (inshootout()) m.shootoutchecks++;
    }
    checkhead[size_t(i)] = head;
    checking[size_t(i)] = on;
  }
  // Penalty-shot attempts: one starts when the flow lets the shooter go, and
  // ends when play stops after it ran.
  int32_t flow = int32_t(mstate.flowword & fw_state);
  if (flow == fs_playon && lastflow != fs_playon) shotsincefaceoff = {};
  if (flow == fs_penshot && lastflow != fs_penshot) {
    attemptside = penshotside() & 1;
    m.attempts[size_t(attemptside)]++;
    attemptopen = true;
    attemptlive = false;
  }
  if (attemptopen && flow == fs_playon && !playstopped()) attemptlive = true;
  if (attemptopen && attemptlive && (flow != fs_playon || playstopped())) {
    m.attemptsended[size_t(attemptside)]++;
    attemptopen = false;
  }
  if (flow == fs_gameover && m.gameovertick < 0) m.gameovertick = m.ticks;
  lastflow = flow;

  // What the skill level allows.
  int32_t level = int32_t((optionsword() >> 14) & 3);
  for (int32_t t = 0; t < 2; t++) {
    const teamai &ai = aiteams.team[size_t(t)];
    if (ai.teamaiplay != 0) {
      m.teamplayticks++;
      break;
    }
  }
  if (level == 0 && m.levelfault.empty()) {
    for (int32_t t = 0; t < 2; t++) {
      const teamai &ai = aiteams.team[size_t(t)];
      std::string team = "tick " + num(m.ticks) + " team " + num(t);
      if (ai.offence != 0 && ai.offence != 2 && ai.offence != 6) m.levelfault = team + " offence " + num(ai.offence);
      if (ai.coverage > 1) m.levelfault = team + " coverage " + num(ai.coverage);
      if (ai.powerplay > 1) m.levelfault = team + " power play " + num(ai.powerplay);
      if (ai.penaltykill > 1) m.levelfault = team + " penalty kill " + num(ai.penaltykill);
    }
  }
  if (level == 3 && m.levelfault.empty()) {
    for (int32_t i = 0; i < playercount; i++) {
      const actor &a = actors[size_t(i)];
      if (a.active != 0 && actorskillband(&a) != 3)
        m.levelfault = "tick " + num(m.ticks) + " actor " + num(i) + " band " + num(actorskillband(&a));
    }
  }
  // The goalie's hold and the carrier's standstill in live play, and the
  // fights from their start until the fight machine is idle.
  bool live = flow == fs_playon && !playstopped() && mstate.period != shootoutperiod;
  if (holder != puckactor->holder || !live) {
    holdticks = 0;
    stillticks = 0;
  }
  holder = puckactor->holder;
  if (live && holder >= 0 && holder < playercount) {
    const actor &c = actors[size_t(holder)];
    if (c.position == 0) {
      m.longestgoaliehold = std::max(m.longestgoaliehold, ++holdticks);
    } else if (std::fabs(c.speed) < 1.0f) {
      m.longeststandstill = std::max(m.longeststandstill, ++stillticks);
    } else {
      stillticks = 0;
    }
  }
  if (fight.fightphase != fp_none && fightbegan < 0) fightbegan = m.ticks;
  if (fight.fightphase == fp_none && fightbegan >= 0) {
    m.fightticks.push_back(m.ticks - fightbegan);
    fightbegan = -1;
  }
  // Live play: is every player on the ice moved by the animation controller?
  if ((mstate.flowword & fw_state) == fs_playon && !playstopped()) {
    m.liveplayticks++;
    bool all = true;
    for (int32_t i = 0; i < playercount; i++) {
      const actor &a = actors[size_t(i)];
      if (onice(&a) && animcontrolled(&a) == 0) all = false;
    }
    if (all) m.animatedticks++;
  }
  return true;
}

void matchobserver::finish() {
  w->fightunended = fightbegan >= 0;
  w->finalstate = int32_t(mstate.flowword & fw_state);
  w->finished = aimatchfinished();
}

matchwatch playwatchedmatch(const aimatchspec &spec, int32_t cap, void (*everytick)(int32_t)) {
  matchwatch m;
  m.spec = spec;
  harnessstart(spec.defaultrules ? aimatchdefaultplan(spec) : aimatchplan(spec), harnessanims::match);
  matchobserver o;
  o.begin(m);
  while (m.ticks < cap && !aimatchfinished()) {
    o.before();
    harnesstick(plaintick());
    bool going = o.after();
    if (everytick != nullptr) everytick(m.ticks);
    if (!going) break;
  }
  o.finish();
  harnessstop();
  std::printf("%s\n", m.summary().c_str());
  std::fflush(stdout);
  return m;
}
