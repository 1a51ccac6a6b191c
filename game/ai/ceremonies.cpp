// Ceremonies: the goal and game-end celebrations, the conceding goalie's
// reaction, the skaters after a whistle (with the crease scrum) and the cup
// ceremony with its bearer and followers.
#include <cstdint>
#include <cstdlib>

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/goalie.h"
#include "ai/playutil.h"
#include "ai/requests.h"
#include "ai/setpieces.h"
#include "engine/actors.h"
#include "engine/animctl.h"
#include "engine/animctlhelp.h"
#include "engine/animrows.h"
#include "engine/animset.h"
#include "engine/checks.h"
#include "engine/human.h"
#include "engine/puck.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/staterng.h"
#include "fixmath.h"
#include "present/scene.h"

namespace {

constexpr uint8_t pf0_ceremony = 0x80;
// The motion record's hold bit.
constexpr uint32_t mf_holdbit = mf_setpiece;
constexpr int32_t cupwaypointcount = 14;
// The puck's action time through the ceremony.
constexpr int32_t cupactiontime = 10000;

// Sends an order unless the actor is held (its result then -1).
void send(actor *a, movegoal &o) {
  if (held(a)) {
    o.result = -1;
    return;
  }
  aisvc.skatetotarget(a, &o);
}

movegoal pointorder(actor *a, int32_t x, int32_t z, int32_t speedclass, int32_t precision, uint8_t flags) {
  movegoal o = playutil::pointorder(x, z, precision, speedclass, getplaytarget(a));
  o.sub = 3;
  setorderflags(o, flags);
  return o;
}

actor *celebrationscorerof() {
  int32_t s = aim.celebrationscorer;
  return s >= 0 && s < playercount ? &actors[size_t(s)] : nullptr;
}

bool attacksplusside(int32_t side) { return (actors[size_t((side & 1) * 6)].flags & af_attackplus) != 0; }

// Puts a player into play for the ceremony.
void intoplay(actor &a) {
  a.flags2 &= uint8_t(~af2_outofplay);
  a.flags &= uint8_t(~af_absent);
  a.countdown = 100;
  if (a.position < 0) a.position = 4;
}

}  // namespace

// ---- the celebrations ------------------------------------------------------------

void placecelebration(int32_t kind) {
  aim.celebrationcentre = {0, 0};
  int32_t side = 0;
  if (kind == 1) {
    int32_t s = shooteractor();
    aim.celebrationscorer = int16_t(s >= 0 && s < playercount ? s : -1);
    actor *scorer = celebrationscorerof();
    if (scorer != nullptr) {
      side = teamof(scorer);
      int64_t sx = 0, sz = 0;
      int32_t n = 0;
      for (int32_t k = 1; k <= 5; k++) {
        const actor &m = actors[size_t(side * 6 + k)];
        if (m.active == 0) continue;
        sx += m.x;
        sz += m.z;
        n++;
      }
      if (n > 0) aim.celebrationcentre = {int32_t(sx / n), int32_t(sz / n)};
    }
  } else if (kind == 3) {
    aim.celebrationscorer = -1;
    const int32_t g = rink.goalline;
    bool homeahead = teams[0].goals > teams[1].goals;
    bool switched = (mstate.playflags[0] & pf_endsswitched) != 0;
    bool positive = homeahead == switched;
    aim.celebrationcentre[1] = positive ? g - 480 : 480 - g;
    side = homeahead ? 0 : 1;
  }
  const int32_t cz = aim.celebrationcentre[1];
  if (cz >= -rink.halfwidth && cz <= rink.halfwidth) {
    aim.celebrationlimit = attacksplusside(side) ? rink.goalline - 240 : 240 - rink.goalline;
  } else {
    aim.celebrationlimit = 0;
  }
}

void goalcelebration(actor *goalie) {
  const int32_t own = teams[size_t(teamof(goalie))].goals, opp = teams[size_t(1 - teamof(goalie))].goals;
  int32_t c = 25;
  if (own == 1 && mstate.period != 0) {
    c += 25 * mstate.period;
  } else {
    int32_t d = std::abs(own + 1 - opp);
    if (d < 4) c += 25 * (4 - d);
  }
  if (aisvc.gamerand(100) > c) return;
  // The end he defends: 0 the end at negative z.
  const int32_t end = attackspositive(goalie) ? 0 : 1;
  int32_t row;
  if (aim.goalieflags[size_t(end)] & gf_innet)
    row = goaliegoalrows[size_t(aisvc.gamerand(4))];
  else
    row = playergoalrows[size_t(aisvc.gamerand(7))];
  aim.reactionrow[size_t(end)] = int16_t(row);
}

int32_t celebrationrow(int32_t kind) {
  const celebrationrowlist &l = celebrationrows[size_t(kind == 0 ? 0 : 1)];
  int32_t r = aisvc.gamerand(l.count - 1);
  return l.rows[size_t(r)];
}

int32_t celebrate(actor *a, airequest *order) {
  int32_t row = celebrationrow(order->kind);
  aisvc.playfigureanim(a, row, 0, 1.0f, -1, 1, 0);
  actormotion(a).flags |= mf_holdbit;
  if (a->figure >= 0) setfaceexpr(a->figure, 0);
  playutil::setrequestkind(a, ak_celebrate);
  order->result = 0;
  return 0;
}

void celebrationspot(actor *a, actor **partner, int32_t *x, int32_t *z) {
  int32_t k = a->index % 6;
  const auto &off = celebrationoffsets[size_t(k)];
  *x = aim.celebrationcentre[0] + off[0];
  *z = aim.celebrationcentre[1] + off[1];
  if (partner != nullptr) *partner = &actors[size_t(teamof(a) * 6 + celebrationpartners[size_t(k)])];
}

void celebrationend(animstate *state) {
  if (state == nullptr || state->owner < 0 || state->owner >= animatedcount) return;
  if (!ctlhelp::ended(state)) return;
  actor *a = &actors[size_t(state->owner)];
  a->flags &= uint8_t(~(af_animlocked | af_absent));
  actormotion(a).flags &= ~mf_holdbit;
  onanimend(state);
  playutil::setrequestkind(a, ak_none);
}

void statescore(actor *a) {
  if (animlocked(a)) return;
  actor &p = *puckactor;
  // 1. The puck goes loose.
  if (holdspuck(a)) {
    p.holder = -1;
    p.fvx = p.fvy = p.fvz = 0.0f;
    p.speed = 0.0f;
    stopmotion(&p);
    if (currentstate(&p) == bs_pnorm) setstate(&p, bs_pucknothing);
  }
  const bool scorer = celebrationscorerof() == a;
  airequest order{};
  // 2. The scorer's first celebration.
  if (takeentrymark(a)) {
    setobjectivelook(a, 0);
    if (a->controller >= 0) setcontroller(a, -1);
    if (isgoalie(a)) clearcovermarks(a);
    aiof(a).actiontime = aisvc.gamerand(70) + 64;
    if (scorer) {
      order.kind = 0;
      celebrate(a, &order);
      return;
    }
  }
  if (playutil::requestkind(a) == ak_celebrate) return;
  // 3. The scorer celebrates again each time a row ends.
  order.kind = 1;
  if (scorer) {
    celebrate(a, &order);
    return;
  }
  // 4. A team-mate skates to his spot round the centre, then celebrates.
  int32_t x, z;
  celebrationspot(a, nullptr, &x, &z);
  if (std::abs(a->x - x) > 96 || std::abs(a->z - z) > 96) {
    movegoal o = pointorder(a, x, z, 1, 0, 0);
    send(a, o);
  } else if (a->speed < 10.0f) {
    celebrate(a, &order);
  }
}

// ---- the whistle ---------------------------------------------------------------------

void statewhistle(actor *a) {
  // 1. A computer carrier gives the puck up.
  if (holdspuck(a) && !ishuman(a)) {
    puckactor->holder = -1;
    a->countdown = 10;
    actormotion(a).flags |= mf_holdbit;
  }
  // 2. A skater in the attacked crease marks the scrum.
  if (a->index < playercount && skaterincrease(a, attackspositive(a) ? 0 : 1) != 0)
    aim.scrumpoint = {a->x, a->z};
  // 3. Nothing more for the referee, a human or a locked actor.
  if (isreferee(a) || ishuman(a) || animlocked(a)) return;
  aiactor &ai = aiof(a);
  // 4. Coast to the grid point next toward centre ice.
  if (takeentrymark(a)) {
    ai.scrumstage = 0;
    movegoal o = pointorder(a, (a->x / 800) * 800, (a->z / 800) * 800, 1, 0, 2);
    send(a, o);
  }
  const bool scrum = aim.scrumpoint[0] != 0 || aim.scrumpoint[1] != 0;
  // 5. Strong skaters converge on the scrum.
  if (ai.scrumstage == 0 && scrum && getrating(a, 10) >= 8) {
    ai.scrumstage = 1;
    movegoal o = pointorder(a, aim.scrumpoint[0], aim.scrumpoint[1], 2, 0, 2);
    send(a, o);
  }
  // 6. The strongest of them shove there.
  if (ai.scrumstage == 1 && getrating(a, 10) >= 12 &&
      fixdist(aim.scrumpoint[0] - a->x, aim.scrumpoint[1] - a->z) < 480) {
    if (isheld(a)) return;
    checkreq = checkrequest{};
    checkreq.direction = a->facing;
    checkreq.count = int16_t(2 << 4);
    checkreq.outcome = aisvc.startcheck(a, &checkreq, ck_body);
  }
}

// ---- the cup ---------------------------------------------------------------------------

void cupwaypoint(int32_t k, int32_t *x, int32_t *z) {
  // An oval inside the boards, run round from the home bench side.
  int32_t angle = ((k % cupwaypointcount + cupwaypointcount) % cupwaypointcount) * 0x10000 / cupwaypointcount;
  *x = playutil::roundint(-float(rink.halfwidth - 600) * playutil::cos16(angle));
  *z = playutil::roundint(float(rink.halflength - 1440) * playutil::sin16(angle));
}

void startcupceremony() {
  setstate(puckactor, bs_pcupcontrol);
  mstate.playflags[0] |= pf0_ceremony;
}

void statepcupcontrol(actor *p) {
  if (takeentrymark(p)) {
    mstate.playflags[0] |= pf0_ceremony;
    // The referee leaves the rink (he keeps his index).
    actor *r = refereeactor;
    r->fx = r->prevfx = -2.0f * float(rink.halfwidth);
    syncactorpos(r);
    r->position = -1;
    r->flags2 |= af2_outofplay;
    p->holder = -1;
    puckhide();
    aim.cupwaypoint = 0;
    intoplay(actors[0]);
    setstate(&actors[0], bs_cupbearer);
    for (int32_t i = 1; i < playercount; i++) {
      actor &a = actors[size_t(i)];
      if (a.figure >= 0) dropstick(a.figure);
      setstate(&a, bs_cupfollow);
      intoplay(a);
    }
  }
  aiof(p).actiontime = cupactiontime;
}

void statecupbearer(actor *a) {
  actor &p = *puckactor;
  a->flags |= af_absent;
  p.holder = -1;
  p.fx = a->fx;
  p.fz = a->fz;
  syncactorpos(&p);
  actormotion(a).flags |= mf_holdbit;
  if (takeentrymark(a)) {
    a->fx = a->prevfx = float(-rink.halfwidth + 960);
    a->fz = a->prevfz = 0.0f;
    syncactorpos(a);
    a->facing = int16_t(0x8000);
    aisvc.playfigureanim(a, 2820, 0, 1.0f, -1, 1, 0);
    return;
  }
  if (animlocked(a)) return;
  int32_t x, z;
  cupwaypoint(aim.cupwaypoint, &x, &z);
  if (fixdist(x - a->x, z - a->z) < 480) {
    aim.cupwaypoint = aim.cupwaypoint >= cupwaypointcount - 1 ? 0 : aim.cupwaypoint + 1;
    cupwaypoint(aim.cupwaypoint, &x, &z);
  }
  movegoal o = pointorder(a, x, z, 1, 3, 0);
  send(a, o);
  markarrival(a, playutil::angleto(a->x, a->z, x, z));
}

void statecupfollow(actor *a) {
  if (animlocked(a)) return;
  motionrecord &m = actormotion(a);
  // 1. The follow row.
  if (takeentrymark(a)) {
    resetanimblend(&m);
    m.state = 1;
    aisvc.playfigureanim(a, 2821, 0, 1.0f, -1, 0, 1);
  }
  // 2. Now and then a turn on the spot.
  if (aisvc.gamerand(20) < 2) {
    a->flags |= af_animlocked;
    if (playutil::currentrowof(a) != 3840) {
      int32_t turn = m.headingerror / 64;
      if (turn > 182) turn = 182;
      if (turn < -182) turn = -182;
      m.turnstep = int16_t(turn);
      m.driftspeed = a->speed - rowfirsttravel(playutil::currentrowof(a));
    }
  }
  // 3. The bearer: the first in state 32, else actor 13.
  actor *bearer = puckactor;
  for (int32_t i = 0; i < animatedcount; i++)
    if (currentstate(&actors[size_t(i)]) == bs_cupbearer) {
      bearer = &actors[size_t(i)];
      break;
    }
  // 4.-5. A point near the bearer.
  int32_t tx = bearer->x + aisvc.gamerand(20) - 10;
  int32_t tz = bearer->z + aisvc.gamerand(20) - 10;
  movegoal o = pointorder(a, tx, tz, 1, 2, 6);
  send(a, o);
  markarrival(a, playutil::angleto(a->x, a->z, tx, tz));
}
