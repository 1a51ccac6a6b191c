// The states that frame the play: on the bench side before a period, the
// wait at the bench, the wait during a penalty shot, the anthem; and the
// flow's helpers around periods and penalty shots.
#include <cstdint>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/faceoffs.h"
#include "ai/playutil.h"
#include "ai/setpieces.h"
#include "engine/actors.h"
#include "engine/animctl.h"
#include "engine/animevt.h"
#include "engine/animrows.h"
#include "engine/flow.h"
#include "engine/human.h"
#include "engine/pairgeom.h"
#include "engine/puck.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "engine/staterng.h"
#include "events/evhooks.h"
#include "present/scene.h"

namespace {

// flags3 bits of the framing states.
constexpr uint8_t f3_onbench = 0x01;  // kept just outside the boards before a period
constexpr uint8_t f3_benchbit = 0x08;
constexpr uint8_t f3_waiting = 0x10;  // arrived at the bench spot
// flags2 bits.
constexpr uint8_t f2_arrived = 0x20;
// A team record's flag the faceoff clears (its offside mark).
constexpr uint8_t team_offsidemark = 0x10;

int32_t ordertargetz(const actor *a) {
  if (a->steer < 0 || a->steer >= animatedcount) return a->z;
  return loadsteer(a).targetz;
}

// The bench order: kind 1, precision class 3, facing the play target.
void benchorder(actor *a, int32_t speedclass) {
  int32_t out[2];
  benchtarget(a, out);
  movegoal o = playutil::pointorder(out[0], out[1], 3, speedclass, getplaytarget(a));
  o.sub = 3;
  if (held(a))
    o.result = -1;
  else
    aisvc.skatetotarget(a, &o);
  markarrival(a, isreferee(a) ? 0x4000 : 0xC000);
}

}  // namespace

bool takeentrymark(actor *a) {
  if (!justentered(a)) return false;
  a->flags &= uint8_t(~af_justentered);
  return true;
}

void markarrival(actor *a, int32_t angle) {
  if (a->steer < 0 || a->steer >= animatedcount) return;
  steerfields s = loadsteer(a);
  s.flags0 |= rm_arrival;
  s.facingangle = int16_t(angle);
  storesteer(a, s);
}


void benchtarget(actor *a, int32_t *out) {
  const int32_t hw = rink.halfwidth;
  if (isreferee(a)) {
    out[0] = hw - 144;
    out[1] = 0;
    return;
  }
  int32_t half = rink.blueline / 2;
  out[0] = -(hw - 144);
  out[1] = (teamof(a) == 0 ? -half : half) + (2 - aisvc.gamerand(5)) * 144;
}

void stateinitper(actor *a) {
  if (animlocked(a)) return;
  a->flags3 |= f3_onbench;
  const float hw = float(rink.halfwidth);
  if (takeentrymark(a)) {
    a->speed = 0.0f;
    a->fx = a->prevfx = -(hw + 960.0f);
    syncactorpos(a);
    holdposition(a);
    return;
  }
  a->fx = -hw - 192.0f;
  syncactorpos(a);
  a->flags3 |= f3_waiting;
}

void statebenwait(actor *a) {
  if (animlocked(a)) return;
  if (isgoalie(a)) clearcovermarks(a);
  if (takeentrymark(a)) {
    benchorder(a, 1);
    a->flags3 &= uint8_t(~(f3_benchbit | f3_waiting));
  }
  if (playutil::requestkind(a) == 0 && (a->flags3 & f3_waiting) == 0) {
    a->flags2 |= f2_arrived;
    a->flags3 |= f3_waiting;
  }
}

void statepenshotwait(actor *a) {
  if (isgoalie(a)) clearcovermarks(a);
  if (!animlocked(a) && takeentrymark(a)) {
    benchorder(a, 2);
    objectiveflags(a) &= uint8_t(~of_locked);
    if (a->controller >= 0) setcontroller(a, -1);
    a->controller = -1;
    a->flags3 &= uint8_t(~f3_waiting);
  }
  if (a->flags3 & f3_waiting) {
    aiof(a).actiontime = -100;
    a->flags2 |= af2_outofplay;
  } else if (mstate.penaltyshot != 0 && playutil::requestkind(a) == 0) {
    a->flags |= af_absent;
    a->flags3 |= f3_waiting;
    a->fx = float(-rink.halfwidth + 144);
    a->fz = float(ordertargetz(a));
    syncactorpos(a);
    a->facing = int16_t(0xC000);
    standstill(a);
  }
}

void stateanthem(actor *a) {
  if (isgoalie(a)) clearcovermarks(a);
  if (takeentrymark(a)) setobjectivelook(a, 0);
  if (animlocked(a)) return;
  aiactor &ai = aiof(a);
  int32_t r = aisvc.gamerand(50);
  // Goalies fidget with the last four rows, skaters with the first four
  // (the goalie's rows are not a skater's).
  bool fidget = isgoalie(a) ? (r >= 4 && r < 8) : r < 4;
  if (fidget) {
    ai.anthemlook = 0;
    int32_t row = anthemrows[size_t(r)];
    if (isgoalie(a) && a->fz > 0.0f && row == 2309 && aisvc.gamerand(100) < 75) row = 2308;
    aisvc.playfigureanim(a, row, 0, 1.0f, -1, 1, 0);
    return;
  }
  if (ai.anthemlook != 0) return;
  const actor &next = actors[size_t((a->index + 1) % animatedcount)];
  int32_t look = 0;
  if (objectivelook(&next) == 0 && aisvc.gamerand(100) < 50) look = aisvc.gamerand(21844) - 10922;
  setobjectivelook(a, int16_t(look));
  ai.anthemlook = 1;
}

void statepoffplay(actor *) {}

void startperiodreset() {
  clearglass();
  puckactor->holder = -1;
  if (replayplayback == 0) puckhide();
  aim.periodcounters[0] = 1;
  aim.periodcounters[2] = 1;
}

void clearperiodcounters() { aim.periodcounters.fill(0); }

void clearfaceoffflags() {
  for (int32_t side = 0; side < 2; side++) {
    teamruleflags(side) &= uint8_t(~team_offsidemark);
    for (int32_t k = 0; k < 6; k++) {
      actor &a = actors[size_t(side * 6 + k)];
      a.flags2 = 0;
      if (a.active != 0 && a.position >= 0) {
        a.countdown = 0;
        a.flags &= uint8_t(af_attackplus | af_away | af_justentered);
      }
    }
  }
}

void penshotsetup() {
  disarmteamhorn();
  actor *r = refereeactor;
  clearanimlocked(r);
  if (currentstate(r) != bs_refpenshot) pushstate(r, bs_refpenshot);
  r->x = -144;
  r->z = 0;
  r->fx = r->prevfx = -144.0f;
  r->fz = r->prevfz = 0.0f;
  puckactor->holder = int8_t(refindex);
}

void penshotgo() {
  if (!(mstate.penaltyshot != 0 || gamekind() == gk_shootout || mstate.period == shootoutperiod)) return;
  int32_t shooter = penshotshooter();
  if (shooter >= 0 && shooter < playercount) {
    actor *g = findbyposition(1 - teamof(&actors[size_t(shooter)]), 0);
    if (g != nullptr) {
      g->flags2 &= uint8_t(~(af2_outofplay | f2_arrived));
      g->flags &= uint8_t(~af_absent);
    }
  }
  mstate.playflags[0] &= uint8_t(~pf_stopped);
  flowflags() &= uint8_t(~(ff_playstopped | ff_bit2));
  puckactor->flags2 &= uint8_t(~af2_frozen);
  puckactor->flags &= uint8_t(~af_absent);
  setcontactenabled(true);
  startpenaltyshooter();
}

void startpenaltyshooter() {
  int32_t index = penshotshooter();
  if (index < 0 || index >= playercount) return;
  actor *s = &actors[size_t(index)];
  s->speed = 0.0f;
  s->flags2 &= uint8_t(~(af2_outofplay | f2_arrived));
  s->facing = int16_t(attackspositive(s) ? 0 : 0x8000);
  s->flags &= uint8_t(~af_absent);
  s->countdown = 0;
  // A new attempt: no plan of an earlier breakaway carries over.
  aim.breakawayplan = 0;
  pushstate(s, bs_breakaway);
  evbehaviour27(s);
  nextactionanim(s);
  puckactor->holder = int8_t(index);
  // The puck plays on in its live state, whose tick keeps the touches and
  // ends the attempt: in a shootout no faceoff has put it there (it rests
  // from the match set-up, or since the last goal).
  if (currentstate(puckactor) != bs_pnorm) setstate(puckactor, bs_pnorm);
  // The attempt's 1,000 ticks start (the shooter's index stays: the rules
  // and the flow read it as the shooter until the attempt ends).
  mstate.penaltyshotticks = 1000;
}

void fillidlecontrollers() {
  for (int32_t slot = 0; slot < controlslots; slot++) {
    int32_t team = humanposition[size_t(slot)];
    if (team == 0 || hslots.slotactor[size_t(slot)] >= 0) continue;
    int32_t first = team == 1 ? 0 : 6;
    for (int32_t i = first; i < first + 6; i++) {
      actor &a = actors[size_t(i)];
      if (a.active == 0 || a.position < 0 || ishuman(&a)) continue;
      controlswitch(slot, i);
      break;
    }
  }
}
