// The referee's states: following the play along the boards, the faceoff,
// picking up or fetching the puck, the penalty and goal signals and the
// penalty shot.  refstatus tells the flow when a task it waits for is done.
#include "ai/refstates.h"

#include <cmath>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/faceoffs.h"
#include "ai/playutil.h"
#include "engine/actors.h"
#include "engine/animctl.h"
#include "engine/fight.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/penalty.h"
#include "engine/puck.h"
#include "engine/reactions.h"
#include "engine/staterng.h"
#include "events/evhooks.h"
#include "present/scene.h"

namespace {

// The referee's behaviour flags.
constexpr uint8_t ref2_signalling = 0x20;
// The rules' flag bit the pick-up sets (no contact while he fetches the puck).
constexpr uint8_t ff_stoppage = ff_nocontact;

int32_t halfwidth() { return rink.halfwidth; }
int32_t halflength() { return rink.halflength; }

bool clockatzero() { return mstate.secondsleft == 0 && mstate.subticks == 0; }
// The period clock runs: play is on and the period has time left.
bool clockrunning() { return !playstopped() && !clockatzero(); }
// The flow holds play for a set piece of its own (a fight, a review).
bool flowbusy() { return (mstate.flowword & fw_hold) != 0; }
// The fourth period (overtime) with the goals unequal: nothing more to do.
bool overtimedecided() { return mstate.period == 3 && teams[0].goals != teams[1].goals; }

int32_t &stepcounter(actor *r) { return aiof(r).actiontime; }

// Sends the referee to a point (kind 1, mode 3) unless his hold applies.
void refskate(actor *r, int32_t x, int32_t z, int32_t speedclass, int32_t precision, actor *face) {
  movegoal o = playutil::pointorder(x, z, precision, speedclass, face);
  o.sub = 3;
  if (held(r)) {
    o.result = -1;
    return;
  }
  aisvc.skatetotarget(r, &o);
}

// Faces an angle: the running request's facing angle with its facing flag.
void refface(actor *r, int32_t angle) {
  if (r->steer < 0 || r->steer >= animatedcount) return;
  steerfields s = loadsteer(r);
  s.flags0 |= rm_arrival;
  s.facingangle = int16_t(angle);
  storesteer(r, s);
}

bool requestidle(const actor *r) { return playutil::requestkind(r) == 0; }

bool entering(actor *r) {
  if (!justentered(r)) return false;
  r->flags &= uint8_t(~af_justentered);
  return true;
}

// A state of the referee ends: back to following the play.
void refendstate(actor *r) { setstate(r, bs_refnorm); }

// The first pending entry from n on whose kind the referee signals, -1 none.
int32_t nextsignalled(int32_t n) {
  for (int32_t i = n < 0 ? 0 : n; i < pendingcount(); i++)
    if (pendingentry(i).kind >= ik_firstpenalty) return i;
  return -1;
}

}  // namespace

void refeyes(actor *r, int32_t value) {
  if ((optionsword() & 0x1Cu) != 0) return;
  if (r != nullptr && r->figure >= 0) setfaceeyes(r->figure, value);
}

void staterefnorm(actor *r) {
  if (animlocked(r) || !clockrunning()) return;
  const int32_t W = halfwidth(), H = halflength();
  // 1. Along the boards on his side.
  const int32_t sidex = r->x < 1 ? -(W - 96) : W - 96;
  // 2. Level with the carrier or the puck, a little behind it.
  actor *ref = puckholder() != nullptr ? puckholder() : puckactor;
  bool holds = false;
  int32_t wantz;
  if (ref->fvz < 0.0001f) {
    wantz = ref->z + 720;
    if (r->z < wantz) holds = true;
  } else {
    wantz = ref->z - 720;
    if (r->z > wantz) holds = true;
  }
  if (goalbusy(r)) wantz = r->z;
  if (wantz > H - 960) wantz = H - 960;
  if (wantz < -(H - 960)) wantz = -(H - 960);
  // 3. Eyes on the play; out of the loose puck's path.
  refeyes(r, 0);
  refdodgepuck(r);
  // 4. The order.
  if (holds || std::abs(wantz - r->z) <= 192) {
    int32_t z = r->z;
    if (z > H - 960) z = H - 960;
    if (z < -(H - 960)) z = -(H - 960);
    refskate(r, sidex, z, 1, 1, puckactor);
  } else {
    refskate(r, sidex, wantz, 2, 0, puckactor);
  }
  refface(r, r->puckangle);
}

void statergotofo(actor *r) {
  if (animlocked(r)) return;
  if (entering(r)) {
    refeyes(r, 0);
    int32_t sx = faceoffspotx(), sz = faceoffspotz();
    refskate(r, sx < 1 ? sx - 144 : sx + 144, sz, 1, 2, puckactor);
    refface(r, sx < 1 ? 0x4000 : 0xC000);
    refanimhand(r);
    puckactor->holder = int8_t(refindex);
    puckhide();
    return;
  }
  if (requestidle(r)) {
    refendstate(r);
    aim.refstatus = -1;
  }
}

void staterfaceoff(actor *r) {
  if (animlocked(r) || clockatzero() || flowbusy()) return;
  int32_t &step = stepcounter(r);
  if (entering(r)) {
    refanimfaceoff(r);
    refanimhand(r);
    puckhide();
    refeyes(r, 0);
    r->flags &= uint8_t(~af_absent);
    r->flags2 &= uint8_t(~af2_outofplay);
    step = aisvc.gamerand(60) / 2;
    return;
  }
  if (--step < 0) step = aisvc.gamerand(60) / 2;
}

void staterpickup(actor *r) {
  if (animlocked(r) || flowstatenow() == fs_penshotlineup) return;
  if (fight.fightphase != fp_none) {
    pushstate(r, bs_fightwatch);
    return;
  }
  actor &p = *puckactor;
  const int32_t W = halfwidth(), H = halflength();
  if (std::abs(p.x) > W || std::abs(p.z) > H) return;
  int32_t &step = stepcounter(r);
  // 1. The pick-up starts, unless nothing is left to play for.
  if (entering(r)) {
    if (flowbusy() || clockatzero() || overtimedecided()) {
      refendstate(r);
      aim.refstatus = -1;
      return;
    }
    refwhistle();
    refsignal();
    step = 0;
    aim.refstatus = 1;
    refanimhand(r);
    aim.refpickup = 1;
  }
  // 2. Nobody plays the puck while he fetches it.
  flowflags() |= ff_stoppage;
  actor *h = puckholder();
  if (h != nullptr && h != r) {
    if (isgoalie(h) && (inshootout() || mstate.penaltyshot != 0)) {
      p.fvx = p.fvy = p.fvz = 0.0f;
      p.speed = 0.0f;
      p.holder = -1;
    } else {
      h->countdown = 30;
      p.holder = -1;
    }
  }
  if (currentstate(&p) == bs_pnorm) {
    refendstate(r);
    return;
  }
  // 3. To the puck.
  step += 2 * aim.aiticks;
  if (step >= 480 || holdspuck(r)) return;
  if (refcanpickup(r, &p) != 0) {
    stopmotion(&p);
    p.speed = 0.0f;
    refanimpickup(r);
  } else if (puckinsidenet(&p) != 0) {
    int32_t mouth = rink.goalline - 48;
    refskate(r, 0, p.z >= 0 ? mouth : -mouth, 1, 1, &p);
  } else {
    movegoal o{};
    o.kind = 7;
    o.sub = 3;
    o.target = &p;
    o.faceactor = &p;
    o.speedclass = uint8_t(r->puckdist < 192 ? 1 : 3);
    if (held(r))
      o.result = -1;
    else
      aisvc.skatetotarget(r, &o);
  }
}

void statergetnewpuck(actor *r) {
  if (animlocked(r)) return;
  if (entering(r)) {
    if (flowbusy() || clockatzero() || overtimedecided()) {
      refendstate(r);
      aim.refstatus = -1;
      return;
    }
    aim.refstatus = 1;
    refskate(r, halfwidth(), 0, 1, 1, puckactor);
    refface(r, 0x4000);
    refanimhand(r);
    return;
  }
  if (requestidle(r)) refanimgetpuck(r);
}

void statercallpen(actor *r) {
  if (animlocked(r)) return;
  if (entering(r)) {
    aim.refpenaltyindex = 0;
    aim.refsignalled = 0;
  }
  if (aim.refsignalled == 0) {
    if (nextsignalled(0) < 0) {
      refendstate(r);
      return;
    }
    refskate(r, halfwidth() - 144, 0, 2, 1, puckactor);
    refface(r, 0xC000);
    refanimhand(r);
    aim.refsignalled = 1;
    return;
  }
  if (!requestidle(r)) return;
  int32_t n = nextsignalled(aim.refpenaltyindex);
  if (n < 0) {
    refendstate(r);
    return;
  }
  int32_t kind = pendingentry(n).kind;
  aim.refpenaltyindex = uint8_t(n + 1);
  refanimcallpen(r, kind);
  evrefpenalty(kind);
}

void staterpointgoal(actor *r) {
  if (animlocked(r)) return;
  if (entering(r)) {
    evgoalsignal();
    r->flags2 |= ref2_signalling;
    int32_t g = rink.goalline;
    refskate(r, r->x >= 0 ? 384 : -384, puckactor->z >= 0 ? g : -g, 1, 26 & 3, puckactor);
    refface(r, r->puckangle);
    return;
  }
  if (!requestidle(r)) return;
  refanimpointgoal(r);
  if (aim.refpenaltyindex == 0) popstate(r);
  announcegoal();
}

void staterefpenshot(actor *r) {
  if (animlocked(r)) return;
  int32_t &step = stepcounter(r);
  if (entering(r)) {
    refeyes(r, 0);
    r->flags2 |= ref2_signalling;
    refskate(r, -144, 0, 1, 2, puckactor);
    refface(r, r->x < 0 ? 0x4000 : 0xC000);
    step = 0;
  }
  if (penshotshooter() == -1) {
    refendstate(r);
    return;
  }
  actor &p = *puckactor;
  if (step == 1) {
    step = 2;
    p.holder = -1;
    p.fx = p.fz = 0.0f;
    p.fy = 0.0f;
    p.fvx = p.fvy = p.fvz = 0.0f;
    p.speed = 0.0f;
    syncactorpos(&p);
    puckshow();
    refskate(r, halfwidth() - 96, 0, 1, 2, puckactor);
    refface(r, 0xC000);
  }
  if (requestidle(r)) {
    aim.refstatus = step;
    if (step == 0) {
      step = 1;
    } else if (step != 100) {
      step = 100;
      aim.refstatus = -1;
      aim.refpickup = 0;
    }
  }
}

void refdroppuck(actor *r) {
  setstate(r, bs_rfaceoff);
  // He is already at the dot: the state's entry (which hides the puck)
  // must not run after the drop.
  r->flags &= uint8_t(~af_justentered);
  faceoffstance(r);
  clearanimlocked(r);
  puckactor->flags &= uint8_t(~af_absent);
  // The drop puts the puck back in play: a puck that left over the glass is
  // no longer handed to him at its next wall.
  puckstoppagebyte() &= uint8_t(~outofplay);
  refholdpuck(r);
  // Without the animation controller the drop row never reaches its key
  // frame: the referee lets the puck go at once.
  if (animcontrolled(r) == 0) {
    clearanimlocked(r);
    actor &p = *puckactor;
    p.holder = -1;
    p.fvy = -10.0f;
    puckshow();
  }
}
