// The defensive support: the second skater of a team without the puck, who
// covers the lane between a loose puck and the free opponent nearest the
// chaser, and the pursuit gate that decides when a skater goes for the puck.
#include "ai/defsupport.h"

#include <array>
#include <cstdlib>

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/chaser.h"
#include "ai/defstates.h"
#include "ai/lanes.h"
#include "ai/moveorder.h"
#include "ai/offstates.h"
#include "ai/positions.h"
#include "ai/setpieces.h"
#include "ai/skaters.h"
#include "ai/systems.h"
#include "ai/teamai.h"
#include "engine/actors.h"
#include "engine/gamerand.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/shoot.h"
#include "engine/staterng.h"

namespace {

int32_t iabs(int32_t v) { return v < 0 ? -v : v; }

int32_t level(int32_t aggression) { return aggression < 1 ? 0 : aggression > 5 ? 4 : aggression - 1; }

// The net the actor defends.
actor *ownnet(const actor *a) { return attackspositive(a) ? net14actor : net15actor; }

// The x a system writes for the actor, asked with a scratch order; false
// when the system does not take the actor.
bool systemx(actor *a, systemroutine routine, int32_t *x) {
  movegoal scratch;
  initmoveorder(a, &scratch);
  if (routine(a, &scratch) == 0) return false;
  *x = scratch.point[0];
  return true;
}

// The side test of the reach gates: beyond the reach the skater stays on its
// system's side of the puck.
bool wrongside(int32_t s) {
  int32_t px = puckactor->x;
  return (s > 0 && px < 0) || (s < 0 && px > 0);
}

// The depth tests of the penalty kills and coverages while the opponent has
// the puck; playposition decides the defender test.
bool toodeep(const actor *a, int32_t playposition) {
  int32_t pz = iabs(puckactor->z);
  if (pz > rink.goalline && teamaiof(teamof(a)).aggression < 5) return true;
  if ((playposition == 1 || playposition == 2) && pz < 3312) return true;
  return pz < rink.blueline;
}

// The x value lies on the defender's side of the ice.
bool onownside(const actor *a, int32_t x) {
  bool plus = attackspositive(a);
  if (a->homeposition == 1) return plus ? x <= 0 : x > 0;
  return plus ? x > 0 : x <= 0;
}

// The nearest-state gate of a chaser in a team play: -1 when the gates go on.
int32_t playgate(const actor *a) {
  const teamai &t = teamaiof(teamof(a));
  int32_t g = rink.goalline;
  actor *carrier = playerat(puckactor->holder);
  switch (t.teamaiplay) {
    case 4:
    case 11:
    case 12: return 0;
    case 6:
      if (carrier == nullptr) break;
      if (aim.shotopen != 0 || t.aggression >= 4) return 1;
      {
        actor *net = ownnet(a);
        const float from[2] = {net->fx, net->fz}, to[2] = {carrier->fx, carrier->fz}, p[2] = {a->fx, a->fz};
        float u = segmentparam(from, to, p);
        if (u < 0.0f || u > 1.0f) return 0;
        float foot[2];
        lerppoint(from, to, foot, u);
        return distsq(p, foot) >= 20736.0f ? 0 : 1;
      }
    case 8: {
      int32_t z = iabs(a->z);
      bool behind = z > g || (z == g && iabs(a->x) > 144);
      if (!behind) return 0;
      return t.aggression >= 3 ? 1 : 0;
    }
    default: break;
  }
  return puckunclaimed() ? 1 : -1;
}

// The support's placement: between the puck and the own net, shaped by the
// rules and the team's play.
void supportplacement(actor *a) {
  aiactor &ai = aiof(a);
  ai.actiontime = 0;
  const teamai &t = teamaiof(teamof(a));
  int32_t g = rink.goalline;
  // 1. The team's systems.
  if (t.teamaiplay == 0 && (defendingsystemplace(a) || shorthandedplace(a))) return;
  // 2. Halfway from the puck 16 ticks ahead toward the own net.
  movegoal order;
  initmoveorder(a, &order);
  int32_t zp = attackz(a, puckz16());
  zp += (240 - g - zp) >> 1;
  // 3 - 6.
  placementtarget(a, zp, &order);
  // 7. The team's play; the plays that read the carrier leave a loose
  // puck's target as it is.
  actor *carrier = playerat(puckactor->holder);
  if (carrier != nullptr) {
    float aimpoint[2] = {0.0f, 0.0f};
    switch (t.teamaiplay) {
      case 6:
        if (aim.shotopen != 0) {
          attackaimpoint(carrier, aimpoint);
          cutpoint(carrier, aimpoint, a, &order);
        } else if (actor *m = slotmate()) {
          const float to[2] = {m->fx, m->fz};
          cutpoint(carrier, to, a, &order);
        }
        order.speedclass = uint8_t(speedclassfor(a));
        break;
      case 8: {
        order.speedclass = uint8_t(speedclassfor(a));
        int32_t z = g + (rink.halflength - g) / 2;
        order.point = {a->x > 0 ? 288 : -288, carrier->z < 0 ? -z : z};
        break;
      }
      case 9:
        attackaimpoint(carrier, aimpoint);
        cutpoint(carrier, aimpoint, a, &order);
        order.speedclass = uint8_t(speedclassfor(a));
        order.sub = 9;
        break;
      case 10:
        if (actor *p = playerat(t.playactor3)) {
          const float to[2] = {p->fx, p->fz};
          if (cutpoint(carrier, to, a, &order)) order.point[1] += (carrier->vz >> 13) + (p->vz >> 13);
        }
        order.speedclass = uint8_t(speedclassfor(a));
        order.sub = 9;
        break;
      default: break;
    }
  }
  // 8.
  setorderflags(order, uint8_t(orderflags(order) | 0x08));
  issuemoveorder(a, &order);
  chasecheck(a);
}

// The support cover of a loose puck: between the puck and the free opponent
// nearest the chaser, leaving out the one straight beyond the chaser.
void supportcover(actor *a) {
  int32_t side = teamof(a);
  actor *chaser = nullptr;
  for (int32_t k = 0; k < 6 && chaser == nullptr; k++) {
    actor *c = &actors[size_t(side * 6 + k)];
    if (currentstate(c) == bs_nearest) chaser = c;
  }
  actor *o = nullptr;
  if (chaser != nullptr) {
    int32_t skip = vectoroctant(chaser->x - a->x, chaser->z - a->z);
    if (!attackspositive(a)) skip ^= 4;
    scanopponents(chaser);
    const aiactor &s = aiof(chaser);
    uint32_t best = scannone;
    for (int32_t k = 0; k < 8; k++) {
      if (k == skip || s.octantopp[size_t(k)] < 0) continue;
      if (s.octantoppdist[size_t(k)] < best) {
        best = s.octantoppdist[size_t(k)];
        o = playerat(s.octantopp[size_t(k)]);
      }
    }
  }
  if (chaser != nullptr && o != nullptr) {
    movegoal order;
    initmoveorder(a, &order);
    order.kind = 6;
    order.target = o;
    order.second = puckactor;
    order.faceactor = o;
    order.sub = 7;
    order.angle = 0;
    setorderflags(order, uint8_t(orderflags(order) & ~0x10));
    order.speedclass = uint8_t(speedclassfor(a));
    issuemoveorder(a, &order);
    objectiveflags(a) = uint8_t(objectiveflags(a) & ~of_locked);
  } else if (a->homeposition == 1 || a->homeposition == 2) {
    defenceplace(a);
  } else {
    forwardplace(a);
  }
  chasecheck(a);
}

void endsupport(actor *a) {
  popstate(a);
  teamaiof(teamof(a)).aiflags &= uint8_t(~tf_supportout);
}

}  // namespace

// ---- the state -------------------------------------------------------------------

void statedefsupport(actor *a) {
  aiactor &ai = aiof(a);
  int32_t side = teamof(a);
  const teamai &t = teamaiof(side);
  if (!holdspuck(a)) ai.actiontime = 10;
  // 1. Entry.
  if (justentered(a)) {
    a->flags &= uint8_t(~af_justentered);
    ai.decisiontimer = 0;
    ai.positiontimer = 0;
  } else if (((t.teamaiplay == 6 || t.teamaiplay == 8) && t.playactor2 != a->index) ||
             ((t.teamaiplay == 9 || t.teamaiplay == 10) && t.playactor != a->index)) {
    ai.decisiontimer = 0;
  }
  // 2. The team has the puck or the free play ended.
  if (teamhaspuck(a) || (t.aiflags & tf_freeplay) == 0) {
    endsupport(a);
    return;
  }
  // 3. The support choice.
  ai.decisiontimer -= 2 * aim.aiticks;
  if (ai.decisiontimer < 0) {
    ai.decisiontimer = 16 - getrating(a, 2);
    actor *best = nullptr;
    uint32_t bestd = chasefar, r = chasefar;
    const actor *rearmost = a;
    int32_t rearz = attackz(a, a->z);
    if (!penaltyshooter(a)) {
      for (int32_t k = 0; k < 6; k++) {
        actor *c = &actors[size_t(side * 6 + k)];
        if (((t.supportmask >> (c->homeposition & 15)) & 1) == 0 || currentstate(c) == bs_nearest) continue;
        if (c->position <= 0 || (c->flags2 & af2_outofplay) != 0 || c->active == 0 || c->countdown != 0) continue;
        if (iabs(c->z) < rink.goalline && attackz(a, c->z) <= rearz) {
          rearz = attackz(a, c->z);
          rearmost = c;
        }
        uint32_t d = chasedist(c);
        if (currentstate(c) == bs_prec) {
          r = d;
          continue;
        }
        if (isheld(c) || d > bestd) continue;
        best = c;
        bestd = d;
      }
    }
    if (best == nullptr) {
      endsupport(a);
      return;
    }
    if (best != a && !playstopped() && best->position > 0 && (best->flags2 & af2_outofplay) == 0 &&
        best->active != 0) {
      best->flags &= uint8_t(~af_puck);
      pushstate(best, bs_defsupport);
      popstate(a);
      return;
    }
    // The commitment.
    if (isheld(a)) return;
    if (playstopped()) {
      statebasics(a);
      return;
    }
    if (ishuman(a)) return;
    if (passtomatepending(a) && r <= bestd) {
      if (a->homeposition > 2)
        forwardofplace(a);
      else
        defenceofplace(a);
      return;
    }
    chasecommit(a, bestd, rearmost);
  }
  // 4. The action.
  if (isheld(a)) return;
  if (playstopped()) {
    statebasics(a);
    return;
  }
  if (ishuman(a)) return;
  if (offsidemarked(a) || chasecountdown(a)) {
    supportplacement(a);
    return;
  }
  if (opponentpossession(a)) {
    if (chasepuck(a, puckx16(), 1) != 0) {
      movegoal order;
      moveto(a, &order);
      chasecheck(a);
      return;
    }
    supportplacement(a);
    return;
  }
  if (puckunclaimed()) supportcover(a);
}

// ---- the pursuit gate --------------------------------------------------------------

int32_t chasepuck(actor *a, int32_t x, int32_t send) {
  int32_t side = teamof(a), other = side ^ 1;
  const teamai &t = teamaiof(side);
  int32_t g = rink.goalline, blue = rink.blueline, hw = rink.halfwidth;
  int32_t skill = skilllevel();
  int32_t since = teamaiof(other).zonetimestamp - mstate.secondsleft;
  int32_t lead = teams[size_t(side)].goals - teams[size_t(other)].goals;
  int32_t agg = level(t.aggression);
  actor *holder = playerat(puckactor->holder);
  const passrequest &pass = passreq();
  bool passarmed = (pass.state & ps_armed) != 0;
  actor *receiver = passarmed ? playerat(pass.receiver) : nullptr;
  bool opphas = opponentpossession(a);
  int32_t pz = attackz(a, puckactor->z);
  // 1. A computer team holds back against a human team at the lower skills.
  if (skill <= 1 && !teamhashuman(side) && teamhashuman(other)) {
    if (since < lead + (skill == 0 ? 6 : 4) && aim.shotopen == 0) return 0;
  }
  // 2. The skater's own clearing shot under offence 4 goes up the boards.
  if (a->position != 0 && shotphase == sp_clearance && shotshooter == int32_t(a->index) &&
      tacticoffence4(a, nullptr)) {
    if (iabs(a->x) < hw - 480) return 0;
    if (iabs(puckactor->x) < hw - 240) return 0;
  }
  // 3, 4. A team-mate has the puck or a pass to one is under way.
  if (holder != nullptr && !opponents(a, holder)) return 0;
  if (receiver != nullptr && receiver != a && !opponents(a, receiver)) return 0;
  // 5. By the state.
  uint8_t state = currentstate(a);
  if (state == bs_nearest) {
    static constexpr std::array<int32_t, 4> trailing = {12, 10, 8, 6};
    if (lead < 0 && since > trailing[size_t(skill & 3)] - (t.aggression - 3)) return 1;
    int32_t r = playgate(a);
    if (r >= 0) return r;
  } else if (state == bs_defsupport) {
    if (t.teamaiplay >= 7 && t.teamaiplay <= 10) return 0;
    for (int32_t k = 0; k < 6; k++) {
      const actor &c = actors[size_t(side * 6 + k)];
      if (&c != a && currentstate(&c) == bs_nearest && c.puckdist < 1200) return 0;
    }
  }
  // 6. The penalty-kill box, unless the skater is nearer a free puck than
  // the opposing chaser.
  bool free = !opphas && a->puckdist < teams[size_t(other)].nearestdist;
  if (tacticpenaltykill1(a, nullptr) && !free) {
    int32_t d = chasereacha[size_t(agg)];
    if (iabs(puckactor->x) > d + 240) return 0;
    if (!(720 - g - d <= pz && pz <= 1200 - g + d)) return 0;
  }
  // 7. Penalty kills 2 and 3.
  int32_t s = 0;
  if (!free && (systemx(a, tacticpenaltykill2, &s) || systemx(a, tacticpenaltykill3, &s))) {
    if (chasereachb[size_t(agg)] < a->puckdist && wrongside(s)) return 0;
    if (opphas && toodeep(a, a->homeposition)) return 0;
  }
  // 8. Forechecks and the trap.
  if (inforecheck(a)) {
    if (opphas) {
      bool deep = pz > 3312;
      if (tacticforecheck1(a, nullptr)) {
        if (deep) return 0;
      } else if (tacticforecheck2(a, nullptr)) {
        if (deep && a->homeposition != 4) return 0;
      } else if (tacticforecheck3(a, nullptr)) {
        if ((a->homeposition == 3 || a->homeposition == 5) && deep) {
          actor *m = findbyplayposition(&actorteam(a), a->homeposition ^ 6);
          if (m != nullptr && getrating(m, 3) > getrating(a, 3)) return 0;
        }
      }
    }
  } else if (a->homeposition != 4) {
    int32_t mode = 0, depth = 0;
    if (trapline(a, &mode, &depth) != 0 && mode == 2) return 0;
  }
  // 9. A breakout pass to another skater.
  if (inbreakout(a) && passarmed && pass.receiver >= 0 && pass.receiver != a->index) return 0;
  // 10. Neutral defence 2 lets only its phase's skaters go.
  if (tacticneutraldefence2(a, nullptr)) {
    bool left = (t.aiflags & tf_leftside) != 0;
    int32_t p = a->homeposition;
    bool go = false;
    if (t.neutraldefphase == 1)
      go = p == 4 || (p == 3 && left) || (p == 5 && !left);
    else if (t.neutraldefphase == 2)
      go = p == 4 || ((p == 1 || p == 3) && left) || ((p == 2 || p == 5) && !left);
    if (!go) return 0;
  }
  // 11. Coverages 3 and 5.
  bool cover5 = systemruns(a, sys_coverage5) != 0 && a->index != t.shadowown;
  bool cover3 = systemruns(a, sys_coverage3) != 0 && a->homeposition != 4;
  if ((cover3 && systemx(a, tacticcoverage3, &s)) || (cover5 && systemx(a, tacticcoverage5, &s))) {
    if (chasereachc[size_t(agg)] < a->puckdist && wrongside(s)) return 0;
    if (opphas) {
      int32_t p = a->homeposition;
      if (cover5 && p == 4) {
        actor *shadow = playerat(t.shadowown);
        if (shadow != nullptr) p = shadow->homeposition;
      }
      if (toodeep(a, p)) return 0;
    }
  }
  // 12. Coverage 4 holds a skater goal-side of the carrier.
  if (tacticcoverage4(a, nullptr) && holder != nullptr) {
    actor *net = ownnet(a);
    if (playerdist(holder, net) >= playerdist(a, net) && pz > chasereachd[size_t(agg)] - 3312) return 0;
  }
  // 13, 14.
  if (holder != nullptr && opponents(a, holder) && isgoalie(holder)) return 0;
  if (a->homeposition != 1 && a->homeposition != 2) return 1;
  // 15. The last man stays back.
  if (!tacticpenaltykill1(a, nullptr) && aim.lastman[size_t(side)] == a->index) {
    bool refholds = puckactor->holder == refindex && side == 0;
    bool outside = (holder != nullptr && opponents(a, holder) && !inslot(holder)) || refholds;
    bool passing = false;
    if (puckactor->holder < 0 && receiver != nullptr && opponents(a, receiver)) {
      actor *n = playerat(aiteams.nearestactor[size_t(other)]);
      passing = n != nullptr && a->puckdist > n->puckdist + 288;
    }
    if ((outside || passing) && iabs(a->z) < g - 576 && a->puckdist > 288 && iabs(puckactor->z) < g - 192) return 0;
  }
  // 16. A loose puck under a pending icing.
  if (send != 0 && puckactor->holder < 0 && (icingstate() & ic_possible) != 0) {
    if (!onownside(a, x)) defencepairorder(a);
    return 1;
  }
  // 17. A leading team's deep defender stays in front of its net.
  if (holder != nullptr && iabs(a->x) < 960 && attackz(a, a->z) < -(blue + (g - blue) / 2) && pz < -(g - 240) &&
      lead > 0 && t.aggression < 4)
    return 0;
  // 18. The puck on the defender's side.
  if (onownside(a, x)) return 1;
  // 19. The partner's side: the partner goes unless the actor is the deeper
  // one ahead of it.
  actor *partner = defencepartner(a);
  if (partner == nullptr) return 0;
  if (!tacticpenaltykill1(a, nullptr) && attackz(a, a->z) < -blue && attackz(a, a->z) >= attackz(a, partner->z))
    return 0;
  // 20.
  defencepairorder(a);
  return 1;
}
