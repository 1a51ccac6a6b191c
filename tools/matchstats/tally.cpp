// The tally of a whole computer match.
#include "tally.h"

#include <algorithm>
#include <cmath>

#include "engine/actors.h"
#include "engine/fight.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/penalty.h"
#include "engine/rules.h"
#include "engine/shoot.h"

matchtally *currenttally = nullptr;

namespace {

// The tick the observer is at, for the fights' lengths.
int32_t tallytick = 0;
int32_t fightbegan = -1;

int32_t teamof(const actor *a) {
  if (a == nullptr || a->index >= playercount) return -1;
  return sideof(a);
}

template <typename F>
void count(const actor *a, F &&f) {
  if (currenttally == nullptr) return;
  int32_t t = teamof(a);
  if (t >= 0) f(*currenttally, t);
}

}  // namespace

// The engine's event calls, wrapped at link time: each counts, then runs the
// hook itself.
extern "C" {
void __real__Z9evwhistleP5actori(actor *a, int32_t kind);
void __real__Z14evpenaltycrowdP5actorii(actor *a, int32_t kind, int32_t severity);
void __real__Z12evshotresultP5actori(actor *shooter, int32_t goal);
void __real__Z6evshotP5actor(actor *shooter);
void __real__Z10evpostshotv();
void __real__Z10evhitcountP5actor(actor *hitter);
void __real__Z9evhitfallP5actor(actor *victim);
void __real__Z8evinjuryP5actor(actor *player);
void __real__Z12evfightstartP5actorS0_(actor *a, actor *b);
void __real__Z13evfaceoffdrawP5actorS0_(actor *home, actor *away);
void __real__Z13evpassreleaseP5actorS0_(actor *passer, actor *receiver);

void __wrap__Z9evwhistleP5actori(actor *a, int32_t kind) {
  if (currenttally != nullptr) {
    matchtally &t = *currenttally;
    if (kind == sk_icing) t.icings++;
    if (kind == sk_offside) t.offsides++;
    if (kind == sk_twolinepass) t.twolinepasses++;
    if (kind == sk_contact) t.netsoff++;
    if (kind == sk_goaliecovers) {
      // The whistle names the goalie who covered the puck (or the puck).
      int32_t side = teamof(a);
      int32_t h = puckactor->holder;
      if (side < 0 && h >= 0 && h < playercount) side = sideof(&actors[size_t(h)]);
      if (side >= 0) t.freezes[size_t(side)]++;
    }
  }
  __real__Z9evwhistleP5actori(a, kind);
}

void __wrap__Z14evpenaltycrowdP5actorii(actor *a, int32_t kind, int32_t severity) {
  count(a, [&](matchtally &t, int32_t side) {
    if (severity == sv_minor || severity == sv_doubleminor)
      t.minors[size_t(side)] += severity == sv_doubleminor ? 2 : 1;
    else
      t.majors[size_t(side)]++;
    t.penaltykinds[kind]++;
  });
  __real__Z14evpenaltycrowdP5actorii(a, kind, severity);
}

void __wrap__Z12evshotresultP5actori(actor *shooter, int32_t goal) {
  count(shooter, [&](matchtally &t, int32_t side) {
    t.shotsongoal[size_t(side)]++;
    if (goal == 0) t.saves[size_t(side ^ 1)]++;
    if (goaliepulled(side ^ 1)) t.emptynet[size_t(side)]++;
  });
  __real__Z12evshotresultP5actori(shooter, goal);
}

// A shot aimed at the net rather than dumped into a corner or along the boards:
// its aim point lies on the attacked goal line within 300 of the net's middle.
bool lastshotatnet = false;

void __wrap__Z6evshotP5actor(actor *shooter) {
  lastshotatnet = std::fabs(float(shotaimx)) <= 300.0f && std::fabs(std::fabs(float(shottargetz)) - float(rink.goalline)) < 1.0f;
  count(shooter, [](matchtally &t, int32_t side) {
    t.shotattempts[size_t(side)]++;
    if (lastshotatnet) t.netshots[size_t(side)]++;
  });
  __real__Z6evshotP5actor(shooter);
}

void __wrap__Z10evpostshotv() {
  // The post counts for the team of the last shot's shooter.
  if (currenttally != nullptr) {
    int32_t s = shooteractor();
    if (s >= 0 && s < playercount) currenttally->posts[size_t(sideof(&actors[size_t(s)]))]++;
  }
  __real__Z10evpostshotv();
}

void __wrap__Z10evhitcountP5actor(actor *hitter) {
  count(hitter, [](matchtally &t, int32_t side) { t.hits[size_t(side)]++; });
  __real__Z10evhitcountP5actor(hitter);
}

void __wrap__Z9evhitfallP5actor(actor *victim) {
  count(victim, [](matchtally &t, int32_t side) { t.falls[size_t(side)]++; });
  __real__Z9evhitfallP5actor(victim);
}

void __wrap__Z8evinjuryP5actor(actor *player) {
  count(player, [](matchtally &t, int32_t side) { t.injuries[size_t(side)]++; });
  __real__Z8evinjuryP5actor(player);
}

void __wrap__Z12evfightstartP5actorS0_(actor *a, actor *b) {
  if (currenttally != nullptr) {
    currenttally->fights++;
    fightbegan = tallytick;
  }
  __real__Z12evfightstartP5actorS0_(a, b);
}


void __wrap__Z13evfaceoffdrawP5actorS0_(actor *home, actor *away) {
  if (currenttally != nullptr) currenttally->faceoffs++;
  __real__Z13evfaceoffdrawP5actorS0_(home, away);
}

void __wrap__Z13evpassreleaseP5actorS0_(actor *passer, actor *receiver) {
  count(passer, [](matchtally &t, int32_t side) { t.passes[size_t(side)]++; });
  __real__Z13evpassreleaseP5actorS0_(passer, receiver);
}
}

// ---- the per-tick step -------------------------------------------------------------

namespace {
int32_t periodclock() { return mstate.secondsleft * 16 + mstate.subticks; }
}  // namespace

void tallyobserver::begin(matchtally &tally) {
  t = &tally;
  currenttally = t;
  tallytick = 0;
  fightbegan = -1;
  lastpass = passreq().state;
  holder = puckactor->holder;
  lastgoals = {teams[0].goals, teams[1].goals};
  lastso = {teams[0].shootoutgoals, teams[1].shootoutgoals};
  lastflow = int32_t(mstate.flowword & fw_state);
}

void tallyobserver::before() {
  period = mstate.period;
  clock = periodclock();
  onicebefore = {teams[0].onice, teams[1].onice};
  travelling = (ruleflags() & rf_shottravelling) != 0;
  travelshooter = shooteractor();
  toucherbefore = mstate.lasttoucher;
  ongoalbefore = t->shotsongoal[0] + t->shotsongoal[1];
}

void tallyobserver::after() {
  matchtally &m = *t;
  tallytick = ++m.ticks;
  if (mstate.period == period && periodclock() < clock && period != shootoutperiod) m.liveclockticks++;
  if (mstate.period == 3) m.overtime = true;
  if (mstate.period == shootoutperiod) m.shootout = true;
  // The pass request armed by the passer.
  const passrequest &p = passreq();
  if ((p.state & ps_armed) != 0 && (lastpass & ps_armed) == 0 && p.passer >= 0 && p.passer < playercount)
    m.passrequests[size_t(sideof(&actors[size_t(p.passer)]))]++;
  lastpass = p.state;
  // A shot at the net whose travel ended this tick at a skater's touch, not on goal: blocked.
  if (travelling && lastshotatnet && (ruleflags() & rf_shottravelling) == 0 && m.shotsongoal[0] + m.shotsongoal[1] == ongoalbefore &&
      travelshooter >= 0 && travelshooter < playercount && mstate.lasttoucher != toucherbefore &&
      mstate.lasttoucher >= 0 && mstate.lasttoucher < playercount && actors[size_t(mstate.lasttoucher)].position > 0)
    m.blocked[size_t(sideof(&actors[size_t(travelshooter)]))]++;
  // Goals and power-play goals.
  for (int32_t side = 0; side < 2; side++) {
    int32_t g = teams[size_t(side)].goals;
    if (g > lastgoals[size_t(side)] && period != shootoutperiod) {
      m.goals[size_t(side)] += g - lastgoals[size_t(side)];
      if (onicebefore[size_t(side)] > onicebefore[size_t(side ^ 1)]) m.ppgoals[size_t(side)]++;
    }
    lastgoals[size_t(side)] = g;
    lastso[size_t(side)] = teams[size_t(side)].shootoutgoals;
  }
  m.sogoals = lastso;
  // Shootout attempts by the side that shoots.
  int32_t flow = int32_t(mstate.flowword & fw_state);
  if (flow == fs_penshot && lastflow != fs_penshot && inshootout()) m.soattempts[size_t(penshotside() & 1)]++;
  lastflow = flow;
  // The contacts noted this tick for the penalty tick (cleared at the start of
  // the next), each type bit once.
  for (int32_t i = 0; i < playercount; i++) {
    int32_t w = contactword(i);
    for (int32_t bit = 1; bit < 0x10000; bit <<= 1)
      if (w & bit) m.contacttypes[bit]++;
  }
  // Live play: possession, zones, the goalie's hold and the carrier's standstill.
  bool live = flow == fs_playon && !playstopped() && mstate.period != shootoutperiod;
  int32_t h = puckactor->holder;
  if (h != holder) {
    holdticks = 0;
    stillticks = 0;
  }
  holder = h;
  if (live) {
    if (h >= 0 && h < playercount) {
      const actor &c = actors[size_t(h)];
      int32_t side = sideof(&c);
      m.possession[size_t(side)]++;
      if (c.position == 0) {
        holdticks++;
        m.longestgoaliehold = std::max(m.longestgoaliehold, holdticks);
      } else if (std::fabs(c.speed) < 1.0f) {
        stillticks++;
        m.longeststandstill = std::max(m.longeststandstill, stillticks);
      } else {
        stillticks = 0;
      }
    }
    // The zone the puck is in, by the team that attacks it.
    float z = puckactor->fz;
    float blue = float(rink.blueline);
    if (std::fabs(z) > blue) {
      bool plusend = z > 0.0f;
      for (int32_t side = 0; side < 2; side++) {
        bool attacksplus = (actors[size_t(side * 6)].flags & af_attackplus) != 0;
        if (attacksplus == plusend) m.zonetime[size_t(side)]++;
      }
    }
  } else {
    holdticks = 0;
    stillticks = 0;
  }
  // A fight lasts from its start until the fight machine is idle again
  // (after the wind-down, or at once when it is broken off).
  if (fightbegan >= 0) {
    m.longestfight = std::max(m.longestfight, tallytick - fightbegan);
    if (fight.fightphase == fp_none) {
      m.fightticks.push_back(tallytick - fightbegan);
      fightbegan = -1;
    }
  }
}

void tallyobserver::finish() {
  currenttally = nullptr;
  fightbegan = -1;
}
