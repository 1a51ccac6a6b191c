// The chaser: the one skater of a team that goes after the puck, hands the
// chase to a better-placed team-mate, hands out the defensive support and
// supports a team-mate carrier under a free play.
#include "ai/chaser.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/carrier.h"
#include "ai/checks.h"
#include "ai/defstates.h"
#include "ai/defsupport.h"
#include "ai/goalie.h"
#include "ai/lanes.h"
#include "ai/moveorder.h"
#include "ai/offstates.h"
#include "ai/playutil.h"
#include "ai/positions.h"
#include "ai/requests.h"
#include "ai/setpieces.h"
#include "ai/shots.h"
#include "ai/skaters.h"
#include "ai/systems.h"
#include "ai/teamai.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamerand.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/shoot.h"
#include "engine/staterng.h"
#include "fixmath.h"

namespace {

int32_t iabs(int32_t v) { return v < 0 ? -v : v; }

// The default placement with the puck, a forward's or a defender's.
void offenceplace(actor *a) {
  if (a->homeposition > 2)
    forwardofplace(a);
  else
    defenceofplace(a);
}

// The team plays whose first actor keeps its decision timer.
bool timedplay(int32_t play) {
  return play == 3 || play == 4 || play == 6 || play == 7 || play == 8 || play == 11 || play == 12;
}

bool chasestate(int32_t s) { return s != bs_puckc && s != bs_shoot && s != bs_breakaway; }

// The net the actor attacks.
actor *attackednet(const actor *a) { return attackspositive(a) ? net15actor : net14actor; }

// The opponent of H's scan nearest H outside octant skip (strictly nearer
// replaces, so the lowest octant wins ties); null none.
actor *nearestopponent(const aiactor &s, int32_t skip, uint32_t *dist) {
  actor *best = nullptr;
  uint32_t bestd = scannone;
  for (int32_t k = 0; k < 8; k++) {
    if (k == skip || s.octantopp[size_t(k)] < 0) continue;
    if (s.octantoppdist[size_t(k)] < bestd) {
      bestd = s.octantoppdist[size_t(k)];
      best = playerat(s.octantopp[size_t(k)]);
    }
  }
  *dist = bestd;
  return best;
}

// The octant of the scan with the largest distance (an empty octant counts
// as the farthest), among the octants of mask; the lowest wins ties.
int32_t emptiestoctant(const aiactor &s, uint32_t mask) {
  int32_t best = -1;
  uint32_t bestd = 0;
  for (int32_t k = 0; k < 8; k++) {
    if ((mask & (1u << k)) == 0) continue;
    if (best < 0 || s.octantoppdist[size_t(k)] > bestd) {
      best = k;
      bestd = s.octantoppdist[size_t(k)];
    }
  }
  return best;
}

// (x, z) moved by length along the direction of octant k, each coordinate
// truncated toward zero; the direction 0 is +z, a quarter turn +x.
void stepalong(int32_t x, int32_t z, int32_t k, int32_t length, int32_t *out) {
  int32_t sine = 0, cosine = 0;
  fixsincos(k * 8192, &sine, &cosine);
  out[0] = x + int32_t(int64_t(length) * sine / 65536);
  out[1] = z + int32_t(int64_t(length) * cosine / 65536);
}

// The placement of the chaser: its team's systems, then a target between the
// puck and the own net shaped by the rules and the team's play.
void chaseplacement(actor *a) {
  const teamai &t = teamaiof(teamof(a));
  int32_t g = rink.goalline;
  // 1. The team's systems.
  if (t.teamaiplay == 0) {
    if (defendingsystemplace(a)) return;
    if (inbreakout(a) || tacticoffence4(a, nullptr) || tacticneutral1(a, nullptr)) {
      offenceplace(a);
      return;
    }
    if (shorthandedplace(a)) return;
  }
  // 2. Between the puck 16 ticks ahead and the own net, or the attacked net
  // while the team has the puck.
  movegoal order;
  initmoveorder(a, &order);
  int32_t zp = attackz(a, puckz16());
  if (!teamhaspuck(a))
    zp += (240 - g - zp) >> 1;
  else
    zp += (g - 240 - zp) >> 1;
  if (zp > g - 384) zp = g - 384;
  // 3 - 8.
  placementtarget(a, zp, &order);
  // 9. The team's play.
  actor *carrier = playerat(puckactor->holder);
  switch (t.teamaiplay) {
    case 4: {
      actor *p = playerat(t.playactor2);
      order.point = {p != nullptr ? p->x : order.point[0], attackz(a, g - 288)};
      order.speedclass = uint8_t(speedclassfor(a));
      break;
    }
    case 6:
      // Between the carrier and the net he attacks; with a loose puck the
      // rule has no carrier to read and the target stays.
      if (carrier != nullptr && aim.shotopen == 0) {
        actor *net = attackednet(carrier);
        order.kind = 3;
        order.target = carrier;
        order.second = net;
        order.point = {carrier->x + (carrier->vx >> 13), carrier->z + (carrier->vz >> 13)};
        order.point2 = {net->x, net->z};
      }
      break;
    case 8:
      if (carrier != nullptr) {
        int32_t x = a->x < 0 ? -288 : 288;
        if (iabs(carrier->x) >= 288 && iabs(a->z) >= g) x = carrier->x;
        order.point = {x, carrier->z < 0 ? -(g + 96) : g + 96};
      }
      break;
    case 11:
    case 12: {
      if (!held(a) && requestblockpuck(a, t.teamaiplay == 11 ? 14 : 13, chasezonecode(a)) == 4) return;
      float to[2] = {0.0f, 0.0f};
      bool line = true;
      if (t.teamaiplay == 11) {
        actor *p = playerat(t.playactor2);
        if (p != nullptr)
          attackaimpoint(p, to);
        else
          line = false;
      } else {
        const passrequest &pass = passreq();
        to[0] = float(pass.targetx);
        to[1] = float(pass.targetz);
      }
      if (line) cutpoint(puckactor, to, a, &order);
      order.speedclass = uint8_t(speedclassfor(a));
      order.sub = 9;
      break;
    }
    default: break;
  }
  // 10.
  issuemoveorder(a, &order);
  chasecheck(a);
}

// The chaser choice: the candidate nearest the puck 8 ticks ahead.
struct chasescan {
  actor *best = nullptr;
  uint32_t bestd = chasefar;
  uint32_t r = chasefar;  // a pass receiver's distance (state 14)
  const actor *rearmost = nullptr;
};

bool chasecandidate(const actor *a, const actor *c, bool holds) {
  int32_t side = teamof(a);
  const teamai &t = teamaiof(side);
  bool first = true;
  if (holds && c == a) first = false;
  if (first && ((t.chasemask >> (c->homeposition & 15)) & 1) == 0) first = false;
  if (first && teamsystem(side) == sys_coverage5 && c->index == t.shadowown) {
    actor *h = playerat(puckactor->holder);
    if (puckactor->holder >= 0 && (h == nullptr || h->index != t.shadowopp)) first = false;
  }
  if (first && !chasestate(currentstate(c))) first = false;
  bool second = puckunclaimed() && c->homeposition != 0;
  if (!first && !second) return false;
  return c->position > 0 && (c->flags2 & af2_outofplay) == 0 && c->active != 0 && c->countdown == 0;
}

void scanchasers(actor *a, bool holds, chasescan *scan) {
  int32_t side = teamof(a);
  int32_t g = rink.goalline;
  int32_t zone = puckzone(side);
  int32_t rearz = attackz(a, a->z);
  scan->rearmost = a;
  for (int32_t k = 0; k < 6; k++) {
    actor *c = &actors[size_t(side * 6 + k)];
    if (!chasecandidate(a, c, holds)) continue;
    if (c->z < g && attackz(a, c->z) <= rearz) {
      rearz = attackz(a, c->z);
      scan->rearmost = c;
    }
    uint32_t d = chasedist(c);
    if (currentstate(c) == bs_prec) {
      scan->r = d;
      continue;
    }
    if (isheld(c) || d > scan->bestd) continue;
    // The zone box of coverage 1 in the own zone; a forward is free of it
    // while the opponent does not have the puck.
    if (zone == 0 && systemruns(c, sys_coverage1) && !(c->homeposition > 2 && !opponentpossession(a))) {
      std::array<int32_t, 4> box{};
      if (!inzonebox(c, box)) continue;
    }
    if (systemruns(c, sys_coverage2) && !mayleavemark(c)) continue;
    scan->best = c;
    scan->bestd = d;
  }
}

}  // namespace

// ---- shared helpers --------------------------------------------------------------

int32_t chasezonecode(const actor *a) {
  static constexpr int32_t zonebits[3] = {0x04, 0x02, 0x01};
  int32_t zone = puckzone(teamof(a));
  if (zone < 0) zone = 0;
  if (zone > 2) zone = 2;
  return 0x10 | zonebits[zone];
}

int32_t puckx16() { return puckactor->x + (puckactor->vx >> 12); }
int32_t puckz16() { return puckactor->z + (puckactor->vz >> 12); }

uint32_t chasedist(const actor *c) {
  int64_t dx = int64_t(c->x) - (puckactor->x + (puckactor->vx >> 13));
  int64_t dz = int64_t(c->z) - (puckactor->z + (puckactor->vz >> 13));
  return uint32_t(dx * dx + dz * dz);
}

bool opponentpossession(const actor *a) {
  if (opponenthaspuck(a)) return true;
  if (puckactor->holder >= 0) return false;
  int32_t other = teamof(a) ^ 1;
  return clearingshotteam() == other || pendingpassteam() == other;
}

bool penaltyshooter(const actor *a) {
  return (mstate.penaltyshot != 0 || inshootout()) && penshotshooter() == int32_t(a->index);
}

bool passtomatepending(const actor *a) {
  const passrequest &p = passreq();
  if ((p.state & ps_armed) == 0) return false;
  actor *r = playerat(p.receiver);
  return r != nullptr && r != a && !opponents(a, r);
}

bool offsidemarked(const actor *a) {
  actor *t = playerat(mstate.lasttoucher);
  return t != nullptr && !opponents(a, t) && offsidepending(teamof(a)) != 0;
}

void chasecheck(actor *a) {
  if (checkdecision(a)) clearmovementkind(a);
}

void chasecommit(actor *a, uint32_t best, const actor *rearmost) {
  aiactor &ai = aiof(a);
  if (puckactor->holder < 0 && (icingstate() & ic_possible) != 0) {
    ai.actiontime = 1000;
    return;
  }
  int32_t side = teamof(a);
  int32_t blue = rink.blueline;
  int32_t s = int32_t(best);
  int32_t speed = int32_t(std::lround(puckactor->speed));
  int32_t c = 2;
  if (s < 240 || (s < 720 && speed < 25) || (a->position > 2 && attackz(a, puckactor->z) > blue)) c = 0;
  if (c == 0 && (a->position == 1 || a->position == 2)) {
    if (rearmost == a) return;
    int32_t n = (34 - getrating(a, 10) - getrating(a, 12) + getrating(a, 3)) / 2;
    if (aisvc.gamerand(n) != 0) return;
  }
  if (speed < 10) c--;
  for (int32_t held = 200; held <= 1000; held += 200)
    if (possession.counter > held) c--;
  int32_t own = actorteam(a).onice, other = teams[size_t(side ^ 1)].onice;
  if (own < other) c += 2;
  if (own > other) c -= a->homeposition > 2 ? 4 : 3;
  int32_t w = 20 - getrating(a, 12);
  if (c < 0) w >>= 1;
  if (aisvc.gamerand(w) < 1) ai.actiontime = 300;
}

bool chasecountdown(actor *a) {
  actor *h = playerat(puckactor->holder);
  if (h == nullptr || !opponents(a, h)) return false;
  aiactor &ai = aiof(a);
  if (--ai.actiontime >= 0) return false;
  ai.actiontime = 0;
  return true;
}

void placementdepth(const actor *a, int32_t *zp) {
  int32_t blue = rink.blueline;
  actor *h = playerat(puckactor->holder);
  if (h != nullptr && inslot(h) && attackz(a, a->z) < attackz(a, h->z) && iabs(a->x - h->x) <= 336)
    *zp = attackz(a, a->z);
  if (*zp > blue - 48) *zp = blue - 240;
}

bool defendingsystemplace(actor *a) {
  if (!inforecheck(a) && !tacticneutraldefence1(a, nullptr) && !tacticneutraldefence2(a, nullptr)) return false;
  if (a->homeposition > 2)
    forwardplace(a);
  else
    defenceplace(a);
  chasecheck(a);
  return true;
}

bool shorthandedplace(actor *a) {
  bool fewer = actorteam(a).onice < teams[size_t(teamof(a) ^ 1)].onice;
  if (!fewer || attackz(a, puckactor->z) >= -rink.blueline || a->homeposition <= 2) return false;
  forwardplace(a);
  chasecheck(a);
  return true;
}

void placementtarget(actor *a, int32_t zp, movegoal *order) {
  int32_t g = rink.goalline;
  int32_t tx = 3 * puckx16() / 4;
  placementdepth(a, &zp);
  if (chasepuck(a, tx, 0) == 0) {
    tx = 0;
    if (tacticpenaltykill1(a, nullptr) && zp > g - 192) zp = g - 192;
  }
  order->point = {tx, attackz(a, zp)};
  placementlimits(a, order);
}

void placementlimits(const actor *a, movegoal *order) {
  int32_t g = rink.goalline, blue = rink.blueline, hw = rink.halfwidth;
  int32_t &tx = order->point[0], &tz = order->point[1];
  int32_t pz = puckactor->z;
  // The goal mouth: a target beyond a puck in front of the net stays out of
  // the goalie's way.
  if (iabs(tz) > iabs(pz) && iabs(puckactor->x) < 768 && iabs(tz - pz) > 240) {
    int32_t limit = iabs(tx) < 240 ? g - 576 : iabs(tx) < 480 ? g - 288 : -1;
    if (limit >= 0 && iabs(tz) > limit) tz = tz < 0 ? -limit : limit;
  }
  // The opposing goalie holds the puck.
  actor *h = playerat(puckactor->holder);
  if (h != nullptr && opponents(a, h) && isgoalie(h)) {
    if (tz < -blue) tz = -blue;
    if (tz > blue) tz = blue;
  }
  // A team-mate's clearing shot: wide to the side the puck goes.
  actor *t = playerat(mstate.lasttoucher);
  if (shotphase == sp_clearance && t != nullptr && !opponents(a, t) && iabs(a->x) < hw - 144) {
    bool right = puckactor->vx != 0 ? puckactor->vx > 0 : puckactor->x > 0;
    tx = right ? hw - 96 : -(hw - 96);
    tz = a->z;
  }
}

// ---- the support of a team-mate carrier ------------------------------------------

void supportcarrier(actor *a) {
  actor *h = playerat(puckactor->holder);
  if (h == nullptr) return;
  int32_t side = teamof(a);
  const teamai &t = teamaiof(side);
  int32_t blue = rink.blueline;
  bool plus = attackspositive(a);
  movegoal order;
  initmoveorder(a, &order);
  actor *o = nullptr;
  bool follow = false;
  bool done = false;
  // 1. Play 3 cuts to the slot.
  if (t.teamaiplay == 3) {
    slotcut(a, &order);
    done = true;
  }
  if (!done) {
    // 2. The actor's own octant, seen from the centre.
    int32_t own = vectoroctant(a->x, a->z);
    if (!plus) own ^= 4;
    actor *net = attackednet(h);
    if (playerdist(h, net) < 576) {
      // 3. The carrier is at the net: go there too.
      order.point = {net->x, net->z};
      done = true;
    } else {
      // 4. The opponent nearest the carrier off the actor's octant.
      scanopponents(h);
      const aiactor &s = aiof(h);
      uint32_t c = scannone;
      o = nearestopponent(s, own, &c);
      // 5.
      if ((h->zoneflags & zf_offensive) != 0) {
        slotcut(a, &order);
        done = true;
      } else if ((a->zoneflags & zf_offensive) == 0 && aim.mostadvanced[size_t(side)] == a->index) {
        actor *last = playerat(aim.lastman[size_t(side ^ 1)]);
        if (last != nullptr) {
          int32_t za = attackz(a, a->z), zl = attackz(a, last->z);
          if (za > zl || (!plus && za == zl)) {
            order.point[1] = attackz(a, blue);
            done = true;
          }
        }
      }
      // 6. Nobody to cover near the carrier.
      if (!done && (o == nullptr || c > 2400)) {
        offenceplace(a);
        return;
      }
      // 7.
      if (!done) {
        int32_t ownz = attackz(a, a->z);
        if (currentstate(h) == bs_breakaway) {
          follow = true;
        } else if (c < 240) {
          // Crowded: 480 along the carrier's emptiest octant.
          int32_t k = emptiestoctant(s, 0xFFu);
          if (!plus) k ^= 4;
          stepalong(a->x, a->z, k, 480, order.point.data());
          if (attackz(a, order.point[1]) < ownz) order.point[1] = a->z;
        } else if (a->puckdist < o->puckdist) {
          follow = true;
        } else if ((a->zoneflags & zf_offensive) != 0) {
          slotcut(a, &order);
        } else {
          // 960 ahead of the carrier along its emptiest octant, the three
          // rear octants left out.
          int32_t k = emptiestoctant(s, 0xC7u);
          if (!plus) k ^= 4;
          stepalong(h->x, h->z, k, 960, order.point.data());
          if (attackz(a, order.point[1]) < ownz) order.point[1] = a->z;
        }
      }
    }
  }
  // 8. Between the opponent and the puck.
  if (follow) {
    order.kind = 6;
    order.target = o;
    order.second = puckactor;
    order.angle = 0;
    order.faceactor = o;
    order.sub = 7;
  }
  // 9.
  order.speedclass = uint8_t(speedclassfor(a));
  issuemoveorder(a, &order);
  objectiveflags(a) = uint8_t(objectiveflags(a) & ~of_locked);
}

// ---- the state -------------------------------------------------------------------

void statenearest(actor *a) {
  aiactor &ai = aiof(a);
  int32_t side = teamof(a);
  teamai &t = teamaiof(side);
  bool holds = holdspuck(a);
  // The chase allowance starts every tick without the puck at 10.
  if (!holds) ai.actiontime = 10;
  // 1. Set-up.
  if (justentered(a)) {
    a->flags &= uint8_t(~af_justentered);
    aiteams.nearestactor[size_t(side)] = int16_t(a->index);
    ai.decisiontimer = 0;
    ai.positiontimer = 0;
  } else if (timedplay(t.teamaiplay) && t.playactor != a->index) {
    ai.decisiontimer = 0;
  }
  passrequest &pass = passreq();
  if ((pass.state & ps_armed) != 0 && pass.receiver == a->index && (pass.state & ps_onetimer) != 0)
    pass.state = uint16_t(pass.state & ~ps_onetimer);
  if (holds) {
    // 2. The actor holds the puck.
    if (a->position == 0) {
      stategoalie(a);
      return;
    }
    bool shooting = (shotflags & sf_setup) != 0 && shotshooter == int32_t(a->index);
    // A shooter whose swing was cut off (his row is no shot row any more) has
    // nothing left to release his shot: it ends, as his shot play's end
    // step does, instead of holding him here with the puck.
    if (shooting && getreleaseframes(playutil::currentrowof(a)).release == 255) {
      shotword(a) = 0;
      clearshot();
      shooting = false;
    }
    bool passing = (pass.state & ps_armed) != 0 && pass.passer == a->index;
    if (shooting || passing) return;
    ai.decisiontimer = 0;
  } else {
    // 3.1 A team-mate carries on in state 9: he chases again once it ends.
    actor *h = playerat(puckactor->holder);
    if (h != nullptr && !opponents(a, h) && currentstate(h) == bs_puckc && (t.aiflags & tf_freeplay) == 0) {
      insertstate(h, bs_nearest);
      popstate(a);
      return;
    }
    // 3.2 Hand out the defensive support.
    if (!teamhaspuck(a) && (t.aiflags & tf_freeplay) != 0 && (t.aiflags & tf_supportout) == 0) {
      for (int32_t k = 0; k < 6; k++) {
        actor *c = &actors[size_t(side * 6 + k)];
        if (c == a || c->position == 0 || ((t.supportmask >> (c->homeposition & 15)) & 1) == 0) continue;
        if ((c->flags2 & af2_outofplay) != 0 || c->active == 0) continue;
        pushstate(c, bs_defsupport);
        t.aiflags |= tf_supportout;
        break;
      }
    }
  }
  // 4. The chaser choice.
  ai.decisiontimer -= 2 * aim.aiticks;
  bool ranout = ai.decisiontimer < 0;
  if (ranout) ai.decisiontimer = 16 - getrating(a, 2);
  chasescan scan;
  scan.rearmost = a;
  if ((ranout || !teamhaspuck(a)) && !(ai.lockedtime >= 0 && ai.lockedtime <= 60)) {
    aiteams.chasedistsq[size_t(side)] = 0;
    actor *h = playerat(puckactor->holder);
    if (h != nullptr && h != a && !opponents(a, h)) {
      uint8_t s = currentstate(h);
      if (s != bs_puckc && s != bs_prec && s != bs_shoot && s != bs_breakaway) {
        scan.best = h;
        scan.bestd = 0;
      }
    }
    if (scan.best == nullptr && !penaltyshooter(a)) scanchasers(a, holds, &scan);
    aiteams.chasedistsq[size_t(side)] = int32_t(scan.bestd);
    if (scan.best == nullptr) {
      if (holds) {
        pushstate(a, bs_puckc);
        return;
      }
    } else {
      actor *b = scan.best;
      if (b != a && !playstopped() && b->position > 0 && (b->flags2 & af2_outofplay) == 0 && b->active != 0) {
        // 6. The hand-over.
        b->flags &= uint8_t(~af_puck);
        if (currentstate(b) == bs_defsupport) {
          popstate(b);
          t.aiflags &= uint8_t(~tf_supportout);
        }
        pushstate(b, bs_nearest);
        if (holds)
          setstate(a, bs_puckc);
        else
          popstate(a);
        return;
      }
    }
  }
  // 5. The commitment.
  if (ranout) {
    if (isheld(a)) return;
    if (playstopped()) {
      statebasics(a);
      return;
    }
    if (ishuman(a)) return;
    if (passtomatepending(a) && scan.r <= scan.bestd) {
      offenceplace(a);
      return;
    }
    chasecommit(a, scan.bestd, scan.rearmost);
  }
  // 6. The action.
  if (isheld(a)) return;
  if (playstopped()) {
    statebasics(a);
    return;
  }
  if (ishuman(a)) return;
  actor *h = playerat(puckactor->holder);
  if (h != nullptr && !opponents(a, h) && isgoalie(h)) {
    // 6.2 The own goalie holds the puck.
    if (a->homeposition == 1 || a->homeposition == 2) {
      defenceplace(a);
    } else {
      movegoal order;
      initmoveorder(a, &order);
      int32_t half = rink.halfwidth / 2;
      order.point = {a->x < 0 ? -half : half, attackz(a, 576 - rink.goalline)};
      issuemoveorder(a, &order);
    }
    chasecheck(a);
    return;
  }
  if (offsidemarked(a)) {
    chaseplacement(a);
    return;
  }
  if (chasecountdown(a)) {
    chaseplacement(a);
    return;
  }
  if (h != nullptr && h != a && !opponents(a, h) && (t.aiflags & tf_freeplay) != 0) {
    supportcarrier(a);
    chasecheck(a);
    return;
  }
  if (chasepuck(a, puckx16(), 1) != 0) {
    movegoal order;
    moveto(a, &order);
    chasecheck(a);
    return;
  }
  chaseplacement(a);
}
