// The puck carrier's state and the breakaway state, the drive to the net, the
// cut into the slot and the line-change test.
#include "ai/carrier.h"

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/breakaway.h"
#include "ai/lanes.h"
#include "ai/moveorder.h"
#include "ai/playutil.h"
#include "ai/positions.h"
#include "ai/setpieces.h"
#include "ai/shots.h"
#include "ai/skaters.h"
#include "ai/systems.h"
#include "ai/teamai.h"
#include "ai/zonepoints.h"
#include "engine/actors.h"
#include "engine/gamerand.h"
#include "engine/gamedata.h"
#include "engine/ratings.h"
#include "engine/lines.h"
#include "engine/pass.h"
#include "engine/rules.h"
#include "engine/staterng.h"
#include "events/evhooks.h"
#include "fixmath.h"

using namespace playutil;

// Runs the puck carrier from tick to tick, and the breakaway state that can take over from him.
// The carrier state first deals with a lost puck, a stoppage and human control, then counts down a
// decision timer kept in the actor's AI record. When it runs out, the decision tries breakaway,
// special move, line change, shot, pass and position swap in that order, and the first that ends
// the tick stops the rest. Otherwise the carrier gets a movement order: the drive to the net, the
// team's system, the slot cut or a fixed attack point. The team analysis in aim must be current,
// as both the decision and the movement read it.
int32_t passsearchflag = 0;
int32_t chosenreceiver = -1;

namespace {

bool pointplayrunsfor(const actor *a) { return (aim.playflags & psp_active) != 0 && aim.playshooter == a->index; }

bool ismostadvanced(const actor *a) { return aim.mostadvanced[size_t(teamof(a))] == a->index; }

// The ring has eight slots and the older state sits one above the top, so the mask wraps a top of
// 7 to slot 0.
uint8_t statebelow(const actor *a) { return a->ring[(a->ringtop + 1) & 7]; }

// Another team-mate whose position may chase the puck can play.
bool chasermate(const actor *a) {
  const teamai &t = teamaiof(teamof(a));
  int32_t first = teamof(a) * 6;
  for (int32_t i = first; i < first + 6; i++) {
    actor &m = actors[size_t(i)];
    // The position is used as a shift into a 16-bit mask, so values outside 0 to 15 must be
    // skipped first.
    if (&m == a || m.position < 0 || m.position > 15) continue;
    if ((t.chasemask & (1 << m.position)) == 0) continue;
    if (canplay(&m)) return true;
  }
  return false;
}

// The carrier deep in its own end.
bool deepinownend(const actor *a) {
  int32_t g = rink.goalline;
  if (attackspositive(a)) return iabs(a->z + g) < 480 && iabs(a->x) < 480;
  return iabs(a->z - g) < 480 && iabs(a->x) > 480;
}

bool inneutralwithoutpressure(actor *a) {
  return ismostadvanced(a) && iabs(a->z) < rink.blueline && pressuremarked(a) == 0;
}

// The carrier's decision when its timer runs out; 1 when the tick ends.
int32_t decide(actor *a) {
  aiactor &ai = aiof(a);
  // 1. The breakaway.
  if (breakawayword() != 0 || (ismostadvanced(a) && isbreakaway(a) != 0)) {
    // A running point-shot play has to finish first. If it still runs after movedone, the
    // breakaway state isn't entered, but the tick ends either way.
    if (pointplayrunsfor(a)) {
      airequest order;
      movedone(a, order);
    }
    if (!pointplayrunsfor(a)) setstate(a, bs_breakaway);
    return 1;
  }
  // 2. A special move (the point shot) runs.
  if (pointplayrunsfor(a)) {
    if ((aim.playflags & psp_inplace) != 0) {
      if (!held(a)) requestshot(a, 0, 192, 8);
      return 1;
    }
    // The swap is skipped when an opponent is closer than 144 or when net lane and shot are both
    // open; then the move is finished instead.
    if (!(ai.frontoppdist < 144 || (aim.netlaneopen != 0 && aim.shotopen != 0))) {
      carrierswap(a);
      return 1;
    }
    airequest order;
    movedone(a, order);
    if (order.result != 0) return 1;
    // This overrides the reload the caller has just set, so the carrier decides again on the next
    // tick; this tick goes on with the choices below.
    ai.decisiontimer = 0;
  }
  // 3. The line change.
  if (checklinechange(a) != 0) return 1;
  const teamai &opp = teamaiof(teamof(a) ^ 1);
  // 4. A shot or a move with the shooting angle.
  bool shotfirst = aim.shotopen != 0 && (aim.netlaneopen != 0 || opp.netopening == 100);
  // A good shooting chance puts the shot before the pass, otherwise it comes after; the same flag
  // guards both calls, so the shot is tried at most once per decision.
  if (shotfirst && shootdecision(a) != 0) return 1;
  // 5. A pass.
  int32_t z = attackz(a, a->z), b = rink.blueline;
  // The pass is held back while the carrier is past centre but less than 1440 beyond the blue
  // line, with the net lane open and no team play running.
  bool runs = z <= 0 || z >= b + 1440 || aim.netlaneopen == 0 || teamaiof(teamof(a)).teamaiplay != 0;
  if (!inneutralwithoutpressure(a) && runs && passdecision(a) != 0) return 1;
  // 6. A shot or a move without it.
  if (!shotfirst && shootdecision(a) != 0) return 1;
  // 7. The position swap.
  carrierswap(a);
  return 0;
}

}  // namespace

int32_t netoctant(const actor *a) {
  actor *net = attackednet(a);
  int32_t angle = uint16_t(angleto(a->x, a->z, net->x, net->z));
  // Adding 4096, half an octant, centres each octant on its direction: 4000 gives 0, 5000 gives 1,
  // and 62000 wraps to 0. For a team attacking the other way, flipping bit 2 turns the result by
  // half a circle to match the scan's attack frame.
  int32_t o = ((angle + 4096) >> 13) & 7;
  return attackspositive(a) ? o : o ^ 4;
}

void carrierattackpoint(const actor *a, int32_t *point) {
  int32_t p = a->homeposition;
  // Home positions outside 1 to 5 borrow the spot of position 4, which keeps the table index in
  // range.
  if (p < 1 || p > 5) p = 4;
  const auto &spot = zonepoints.carrierspots[size_t(p)];
  point[0] = attackx(a, spot[0]);
  point[1] = attackz(a, spot[1]);
}

void statepuckc(actor *a) {
  passrequest &p = passreq();
  if (!holdspuck(a)) {
    popstate(a);
    return;
  }
  // The whole state word is cleared, not just the tested bit.
  if ((p.state & 0x0200) != 0) p.state = 0;
  if (isheld(a)) return;
  if (playstopped()) {
    statebasics(a);
    return;
  }
  int32_t team = teamof(a);
  teamai &t = teamaiof(team);
  // In free play the carrier gives the puck state back to the chase state beneath it, but only if
  // another team-mate who may chase can play.
  if ((t.aiflags & tf_freeplay) != 0 && statebelow(a) == bs_nearest && chasermate(a)) {
    popstate(a);
    return;
  }
  evcarrierrush(a);
  // A human carrier gets only the swap and line-change checks; no timer, decision or movement
  // order below touches him.
  if (ishuman(a)) {
    carrierswap(a);
    checklinechange(a);
    return;
  }
  aiactor &ai = aiof(a);
  if (justentered(a)) {
    a->flags &= uint8_t(~af_justentered);
    ai.quickshottimer = 0;
    // A zero timer goes negative at the first countdown, so a new carrier decides at once.
    ai.decisiontimer = 0;
    ai.carrierflags &= uint8_t(~0x01);
    mstate.playflags[1] &= uint8_t(~0x01);
  }
  // Under team play 13 the carrier skates to the second play actor, and the return leaves his
  // decision timer standing still.
  if (t.teamaiplay == 13) {
    actor *second = playerat(t.playactor2);
    if (second != nullptr) {
      movegoal o;
      initmoveorder(a, &o);
      o.point = {second->x, second->z};
      o.speedclass = 1;
      o.sub = 5;
      o.arrival = 0;
      setorderflags2(o, uint8_t(orderflags2(o) & ~0x04));
      o.target = second;
      issuemoveorder(a, &o);
      return;
    }
  }
  // Zeroing the timer before the countdown forces a decision on this tick.
  if (t.teamaiplay == 2 && t.playactor != a->index) ai.decisiontimer = 0;
  if (deepinownend(a)) ai.decisiontimer = 0;
  ai.decisiontimer -= 2 * aim.aiticks;
  if (ai.decisiontimer < 0) {
    // A better rating shortens the wait: rating 10 reloads 6, or 3 at skill level 3. At one AI
    // tick a call, 6 runs 4, 2, 0, -2, so the next decision falls on the fourth call, since zero
    // doesn't trigger it.
    int32_t reload = 16 - getrating(a, 2);
    if (skilllevel() == 3) reload /= 2;
    ai.decisiontimer = reload;
    if (decide(a) != 0) return;
  }
  if (ismostadvanced(a) && drivetonet(a) != 0) return;
  movegoal o;
  initmoveorder(a, &o);
  if (runsystem(a, &o) == 0) {
    int32_t z = attackz(a, a->z);
    // Well inside the zone with a clear lane but no open shot, the carrier cuts toward the slot
    // instead of skating to his fixed spot.
    if (z > rink.blueline + 1440 && aim.netlaneopen != 0 && aim.shotopen == 0) {
      slotcut(a, &o);
    } else {
      int32_t point[2];
      carrierattackpoint(a, point);
      o.point = {point[0], point[1]};
    }
  }
  steerfields s = loadsteer(a);
  int32_t tol = ordertolerance[size_t(o.arrival & 3)];
  // A carrier already moving and within tolerance of his point on both axes gets the attacked net
  // as the order's target.
  if (s.status == ak_move && iabs(a->x - o.point[0]) < tol && iabs(a->z - o.point[1]) < tol) o.target = attackednet(a);
  issuemoveorder(a, &o);
}

void statebreakaway(actor *a) {
  if (!holdspuck(a) || ishuman(a)) {
    // The attempt is over: the next breakaway chooses its own plan.
    aim.breakawayplan = 0;
    popstate(a);
    return;
  }
  if (isheld(a)) return;
  if (playstopped()) {
    a->countdown = 64;
    statebasics(a);
    return;
  }
  if (justentered(a)) {
    a->flags &= uint8_t(~af_justentered);
    // The plan, offset and trigger must be set before the first step, which runs on this same
    // tick.
    startbreakaway(a);
  }
  breakawaystep(a);
}

int32_t drivetonet(actor *carrier) {
  int32_t team = teamof(carrier);
  int32_t sys = teamsystem(team);
  aiactor &ai = aiof(carrier);
  if (inbreakout(carrier) || sys == sys_offence4 || sys == sys_neutral1 || sys == sys_offence3) return 0;
  if (sys == sys_offence1 || sys == sys_powerplay3) {
    // In these two systems the drive waits until the player in play position 4 is within 480 of a
    // goal line or beyond it; with no such player it isn't held back.
    actor *c = findbyplayposition(&teams[size_t(team)], 4);
    if (c != nullptr && iabs(c->z) < rink.goalline - 480) {
      ai.carrierflags &= uint8_t(~0x01);
      return 0;
    }
  }
  if (sys == sys_powerplay1) return 0;
  if (sys == sys_powerplay2) {
    // Only draws of 0 to 4 go on, so under power play 2 the drive is rare on any one tick.
    if (airand(100) > 4) return 0;
    if (carrier->homeposition != 3 && carrier->homeposition != 4) return 0;
  }
  // The scan fills the octant table read next; an opponent in the octant toward the net cancels
  // the drive.
  scanopponents(carrier);
  if (playerat(ai.octantopp[size_t(netoctant(carrier))]) != nullptr) {
    ai.carrierflags &= uint8_t(~0x01);
    return 0;
  }
  movegoal o;
  initmoveorder(carrier, &o);
  o.point = {0, attackz(carrier, rink.goalline - 384)};
  o.sub = 8;
  ai.carrierflags |= 0x01;
  issuemoveorder(carrier, &o);
  return 1;
}

void slotcut(actor *a, movegoal *order) {
  int32_t g = rink.goalline;
  actor *h = playerat(puckactor->holder);
  int32_t x, z;
  // Outside a breakaway plan, a skater who is wide and still far out aims for a point 1008 before
  // the goal line; otherwise the cut goes to 528 before it.
  if (aim.breakawayplan == 0 && iabs(a->x) > 720 && iabs(a->z) < g - 1008) {
    x = h == nullptr ? 0 : (a->x < h->x ? -720 : 720);
    z = g - 1008;
  } else {
    // For the carrier himself the difference to the holder would be zero, so his own x picks the
    // side: at x -100 he cuts to -240.
    int32_t ref = h == nullptr || h == a ? a->x : a->x - h->x;
    x = h == nullptr ? 0 : (ref < 0 ? -240 : 240);
    z = g - 528;
  }
  order->point = {x, attackz(a, z)};
  order->sub = 4;
  if (attackz(a, puckactor->z) <= rink.blueline) order->speedclass = uint8_t(speedclassfor(a));
}

int32_t canchangeline(actor *a) {
  if (goalbusy(a)) return 0;
  if (isgoalie(a)) {
    if (holdspuck(a)) return 0;
    // A team attacking toward positive z defends the negative end, which is end 0 of the goalie
    // flags.
    int32_t end = attackspositive(a) ? 0 : 1;
    return (aim.goalieflags[size_t(end)] & 0x08) != 0 ? 0 : 1;
  }
  if (isheld(a)) return 0;
  switch (currentstate(a)) {
    case bs_puckc:
    case bs_nearest:
    case bs_prec:
    case bs_shoot:
    case bs_breakaway:
    case bs_defsupport: return 0;
    default: break;
  }
  const teamai &t = teamaiof(teamof(a));
  // An actor with a part in the current team play stays on, because the play refers to him by
  // index.
  if (t.playactor == a->index || t.playactor2 == a->index || t.playactor3 == a->index) return 0;
  int32_t b = rink.blueline, g = rink.goalline;
  if (iabs(a->z) < b && a->x < -rink.width / 4) return 1;
  // The signs are turned so that positive values lie toward the team's own goal and negative ones
  // up ice.
  int32_t z = -attackz(a, a->z), pz = -attackz(a, puckactor->z);
  bool defender = a->homeposition == 1 || a->homeposition == 2;
  if (teamhaspuck(a)) {
    if (defender) return pz < -b / 2 ? 1 : 0;
    // A forward whose team has the puck may leave from his own zone or once the puck is deep in
    // attack. With a blue line at 1000 and a goal line at 3000, that means pz below -2000.
    return z > b || pz < b - g ? 1 : 0;
  }
  if (defender) return pz < b - g ? 1 : 0;
  // Without the puck a forward may go only when he is farther from it along the rink than the blue
  // line is from centre.
  return iabs(z - pz) > b ? 1 : 0;
}
