// The puck carrier's decisions: shoot, move or keep the puck, and whether
// and to whom to pass.
#include <cmath>
#include <cstdlib>

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/carrier.h"
#include "ai/lanes.h"
#include "ai/moves.h"
#include "ai/passes.h"
#include "ai/playutil.h"
#include "ai/positions.h"
#include "ai/shots.h"
#include "ai/systems.h"
#include "ai/teamai.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/staterng.h"
#include "fixmath.h"

using namespace playutil;

namespace {

constexpr int32_t opt_passline = 1 << 8;

int32_t sysof(const actor *a) { return teamsystem(teamof(a)); }
bool sysis(const actor *a, int32_t s) { return sysof(a) == s; }
bool sysbreakout14(const actor *a) {
  // This range test depends on the four breakout codes being consecutive; a system code inserted
  // between them would silently count as a breakout.
  int32_t s = sysof(a);
  return s >= sys_breakout1 && s <= sys_breakout4;
}
bool syspowerplay(const actor *a) {
  int32_t s = sysof(a);
  return s >= sys_powerplay1 && s <= sys_powerplay3;
}

int32_t zp(const actor *a, const actor *b) { return attackz(a, b->z); }
// An actor's attack-frame z (of the frame of a) 32 ticks ahead.
int32_t ahead32(const actor *a, const actor *b) { return attackz(a, b->z + b->vz / 2048); }

bool inoffensive(const actor *a) { return (a->zoneflags & zf_offensive) != 0; }
bool indefensive(const actor *a) { return (a->zoneflags & zf_defensive) != 0; }
bool deepband(const actor *a) { return (a->zoneflags & zf_defensive) != 0 && (a->zoneflags & zf_depthfar) != 0; }
// The second byte of zoneflags carries its own set of flags, so the word is shifted down before
// the zf2 mask is applied.
bool middlethird(const actor *a) { return ((a->zoneflags >> 8) & zf2_middle) != 0; }
bool breakingband(const actor *a) { return (a->zoneflags & zf_neutral) != 0 && (a->zoneflags & zf_depthnear) != 0; }
bool skatestoattack(const actor *a) { return attackspositive(a) ? a->vz > 0 : a->vz <= 0; }

bool delayedoffside() { return (ruleflags() & rf_offsidepending) != 0; }
bool passlineon() { return (optionsword() & opt_passline) != 0; }

// The smallest of the front and octant distances after a scan.
uint32_t nearestopponent(actor *c) {
  // The scan has to run before the loop, which reads the octant distances kept in the AI record of
  // c.
  uint32_t m = scanopponents(c);
  for (uint32_t d : aiof(c).octantoppdist)
    if (d < m) m = d;
  return m;
}

// The direction from the puck to the candidate, and its difference from the carrier's facing.
int32_t facelane(actor *carrier, actor *c) {
  // Adding half a turn reverses the angle, and the next line folds it back to at most 0x8000: a
  // puckangle of 0x2000 gives 0xA000, which becomes -0x6000. The result is also stored as the lane
  // direction, so a call made for one candidate replaces the direction left by the one before.
  int32_t l = int32_t(c->puckangle) + 0x8000;
  if (l > 0x8000) l -= 0x10000;
  setlanedirection(l);
  return angledelta(l, carrier->facing);
}

// The lane's angular tolerance, where 0x10000 is a full turn: 0xC00 (about 17 degrees) while the
// puck is beyond the blue line in the passer's own half, otherwise 0x800 (about 11 degrees).
int32_t skatertolerance(const actor *passer) {
  int32_t pz = attackz(passer, puckactor->z);
  return pz <= 0 && iabs(puckactor->z) > rink.blueline ? 0xC00 : 0x800;
}

// The octant test against a net: the candidate lies in the net's octant from
// the carrier and beyond it.
bool behindnet(const actor *carrier, const actor *c, const actor *net) {
  int32_t oc = vectoroctant(c->x - carrier->x, c->z - carrier->z);
  int32_t on = vectoroctant(net->x - carrier->x, net->z - carrier->z);
  if (oc != on) return false;
  // The margin of 48 means that with the net 1000 away, a candidate in the same octant counts as
  // behind it from 1049 on.
  return fixdist(c->x - carrier->x, c->z - carrier->z) > fixdist(net->x - carrier->x, net->z - carrier->z) + 48;
}

bool opponentsblock(actor *c, int32_t tolerance, const actor *carrier) {
  // Actors 0 to 5 are team 0 and 6 to 11 are team 1, so this picks the other side's six. The lane
  // tested is the one last set by facelane, which must have been called for c first.
  int32_t first = teamof(carrier) == 0 ? 6 : 0;
  for (int32_t i = first; i < first + 6; i++)
    if (laneblocker(c, &actors[size_t(i)], tolerance) != 0) return true;
  return false;
}

// The requests with their hold test: 1 when accepted.
bool shoot(actor *a, int32_t modifier, int32_t options) {
  if (held(a)) return false;
  // The request functions answer 0 for acceptance, so the result is turned round here, as in pass
  // and move.
  return requestshot(a, 0, modifier, options) == 0;
}
bool pass(actor *a, actor *r, int32_t kind, int32_t modifier) {
  if (held(a)) return false;
  return requestpass(a, r, kind, modifier, 2) == 0;
}
bool move(actor *a, int32_t options) {
  if (held(a)) return false;
  return movechoose(a, 0, 1, options) == 0;
}

actor *slotactor(int32_t team, int32_t k) { return &actors[size_t((team & 1) * 6 + (k % 6))]; }

// Returns the first active teammate, in slot order, whose home position is p, or null when there
// is none. With othersonly the carrier himself is passed over.
actor *firstplaying(const actor *carrier, int32_t p, bool othersonly) {
  int32_t first = teamof(carrier) * 6;
  for (int32_t i = first; i < first + 6; i++) {
    actor &m = actors[size_t(i)];
    if (m.active == 0 || m.homeposition != p || (othersonly && &m == carrier)) continue;
    return &m;
  }
  return nullptr;
}

// Compares the front distance that scanopponents returns for each active player of home position 1
// or 2 and keeps the largest, the first one on a tie. Null outside puck zone 0. The carrier is not
// excluded; if he is chosen, passsearch starts at his slot and moves past him.
actor *mostopendefender(const actor *carrier) {
  if (puckzone(teamof(carrier)) != 0) return nullptr;
  int32_t first = teamof(carrier) * 6;
  actor *best = nullptr;
  uint32_t bestd = 0;
  for (int32_t i = first; i < first + 6; i++) {
    actor &m = actors[size_t(i)];
    if (m.active == 0 || (m.homeposition != 1 && m.homeposition != 2)) continue;
    uint32_t d = scanopponents(&m);
    if (best == nullptr || d > bestd) best = &m, bestd = d;
  }
  return best;
}

// The common step of the pass decision; -1 when it does not decide.
int32_t commonstep(actor *carrier);
int32_t randomcandidate(actor *carrier);

// The system step: 1 when it answered (*answer), else the common step follows.
bool systemstep(actor *carrier, int32_t *answer) {
  teamai &t = teamaiof(teamof(carrier));
  int32_t s = sysof(carrier);
  int16_t *phase = nullptr;
  actor *r = nullptr;
  bool rule = false;
  int32_t p = carrier->homeposition;
  bool left = (t.aiflags & tf_leftside) != 0;
  if (s == sys_breakout1 || s == sys_breakout2) {
    // The pointer selects the phase counter that belongs to the running system, so the shared code
    // below can end the phase by writing -2, a value none of the phase tests in this function
    // match.
    phase = &t.systemphase;
    if (*phase == 1) rule = true, r = mostopendefender(carrier);
    else if (*phase == 3) {
      rule = true;
      r = firstplaying(carrier, 1, true);
      actor *r2 = firstplaying(carrier, 2, true);
      // With players of both home positions available, the one with the lower actor index is
      // taken.
      if (r == nullptr || (r2 != nullptr && r2->index < r->index)) r = r2;
    } else if (*phase == 4) {
      rule = true;
      if (s == sys_breakout1) r = firstplaying(carrier, 4, false);
      else if (p == 1) r = firstplaying(carrier, 3, false);
      else if (p == 2) r = firstplaying(carrier, 5, false);
    }
  } else if (s == sys_breakout3 || s == sys_breakout4) {
    phase = &t.systemphase;
    if (*phase == 1) rule = true, r = mostopendefender(carrier);
    else if (*phase == 3) rule = true, r = firstplaying(carrier, 4, false);
    else if (*phase == 5) rule = true, r = firstplaying(carrier, left ? 3 : 5, false);
  } else if (s == sys_breakout5) {
    phase = &t.systemphase;
    if (*phase == 1) rule = true, r = mostopendefender(carrier);
    else if (*phase == 3) passsearchflag = 1;
  } else if (s == sys_neutral1) {
    phase = &t.neutralphase;
    if (*phase == 2) rule = true, r = firstplaying(carrier, left ? 3 : 5, false);
  } else if (s == sys_offence4) {
    phase = &t.offencephase;
    if (*phase == 2) rule = true, r = firstplaying(carrier, 4, false);
    else if (*phase == 4) passsearchflag = 1;
  } else {
    return false;
  }
  // A rule can apply without finding a player. No receiver is set then, and the distance test
  // below decides whether the carrier waits or gives up the phase.
  if (rule) {
    if (r != nullptr) {
      if (canplay(r)) {
        chosenreceiver = r->index;
        passsearchflag = 1;
      } else {
        *phase = -2;
      }
    }
    // The phase also ends when the shot clock has run out, even if a receiver was just chosen;
    // that choice stays in force for the search that follows.
    if (shootclock(carrier) != 0) *phase = -2;
  }
  if (passsearchflag != 0) return false;
  // Nothing to search for yet: with no opponent within 384 in front, the carrier keeps the puck
  // and waits for the phase to move on. Under closer pressure the phase is dropped and the common
  // step takes over.
  if (aiof(carrier).frontoppdist >= 384) {
    *answer = 0;
    return true;
  }
  *phase = -2;
  return false;
}

// The pressure step of the pass decision.
int32_t pressurestep(actor *carrier) {
  const aiactor &ai = aiof(carrier);
  // The usual pressure distance is 480. Power play 1 widens it to 720, and there a carrier of home
  // position 3 or 4 also counts as pressed while he has a request pending.
  bool press = goalbusy(carrier) || ai.frontoppdist <= 480;
  if (!press && sysis(carrier, sys_powerplay1))
    press = ai.frontoppdist < 720 ||
            ((carrier->homeposition == 3 || carrier->homeposition == 4) && requestkind(carrier) != ak_none);
  if (!press) return 0;
  passsearchflag = 1;
  return passsearch(carrier);
}

int32_t commonstep(actor *carrier) {
  teamai &t = teamaiof(teamof(carrier));
  bool attackinghalf = attackspositive(carrier) ? carrier->z > 0 : carrier->z <= 0;
  // In the last 960 before the attacked goal line, and behind it, a carrier lacking either the
  // shot angle or the open lane looks for a pass.
  if ((aim.shotopen == 0 || aim.netlaneopen == 0) && attackinghalf && iabs(carrier->z) > rink.goalline - 960 &&
      !sysis(carrier, sys_offence4))
    passsearchflag = 1;
  if (t.teamaiplay == 2) {
    passsearchflag = 1;
    return passsearch(carrier);
  }
  if (t.teamaiplay == 3 && t.playactor == carrier->index) {
    actor *net = attackednet(carrier);
    actor *d = playerat(t.playactor3);
    // The pass goes to the second play actor once the third one is nearer the net than the carrier
    // and within 768 of him. Until then the answer is 0, not -1, which also keeps the random
    // candidate from being tried.
    if (d != nullptr && playerdist(d, net) < playerdist(carrier, net) && playerdist(d, carrier) <= 768) {
      chosenreceiver = t.playactor2;
      passsearchflag = 1;
      return passsearch(carrier);
    }
    return 0;
  }
  if (passsearchflag != 0) return passsearch(carrier);
  return -1;
}

// The last gate of a random candidate's pass. It returns 1 only when the request was accepted, and
// the carrier's state is popped only then, so a refused pass leaves him in his current state.
int32_t finalstep(actor *carrier, actor *c, int32_t kind) {
  if (sysis(carrier, sys_powerplay2)) {
    actor *centre = findbyplayposition(&teams[size_t(teamof(carrier))], 4);
    // Power play 2 holds the pass until the centre is within 240 of his target along the rink's
    // length.
    if (centre != nullptr && iabs(loadsteer(centre).targetz - centre->z) > 240) return 0;
  }
  if ((sysis(carrier, sys_powerplay1) || sysis(carrier, sys_powerplay2)) && ahead32(carrier, c) < rink.blueline)
    return 0;
  if (!pass(carrier, c, kind, 0)) return 0;
  if (!isgoalie(carrier)) popstate(carrier);
  return 1;
}

// Tests a single teammate drawn at random. Most refusals fall back on pressurestep, which may
// search the whole team, while the refusals tied to a system answer 0 and keep the puck.
int32_t randomcandidate(actor *carrier) {
  int32_t b = rink.blueline, hw = rink.halfwidth;
  actor *c = slotactor(teamof(carrier), airand(6));
  if (c->countdown > 0 || c == carrier || c->position <= 0 || !canplay(c)) return pressurestep(carrier);
  int32_t cp = c->homeposition, kp = carrier->homeposition;
  if ((sysis(carrier, sys_offence1) || sysis(carrier, sys_powerplay3)) && (cp == 1 || cp == 2)) return 0;
  if (sysis(carrier, sys_powerplay1)) {
    // In power play 1 a pass across the middle needs home position 2 at one end, and positions 3
    // and 4 do not pass to position 2.
    bool othersides = (c->x < 0) != (carrier->x < 0);
    if (kp != 2 && othersides && cp != 2) return 0;
    if ((kp == 3 || kp == 4) && cp == 2) return 0;
  }
  if (passlineon() && (c->flags3 & 0x80) != 0) return pressurestep(carrier);
  bool carrierin = inoffensive(carrier);
  int32_t puck32 = attackz(carrier, puckactor->z + puckactor->vz / 2048);
  // Guards against offside: unless carrier and puck are in the zone to stay, the candidate may be
  // neither inside it nor over the blue line in 32 ticks. One at 50 short of the line with a vz of
  // 0x20000 gains 64 in that time and is refused.
  if (!(carrierin && puck32 >= b) && (inoffensive(c) || ahead32(carrier, c) > b)) return pressurestep(carrier);
  int32_t d = facelane(carrier, c);
  // More than 0x6000 is over 135 degrees from the facing, so the candidate is behind the carrier.
  // He gets a drop pass if the ice is open; otherwise just a power play with him at or past the
  // blue line goes on.
  if (iabs(d) > 0x6000) {
    if (openiceahead(carrier, c) != 0) return finalstep(carrier, c, pk_drop);
    if (!(syspowerplay(carrier) && zp(carrier, c) >= b)) return pressurestep(carrier);
  }
  if (carrierin && (!inoffensive(c) || ahead32(carrier, c) < b)) return pressurestep(carrier);
  // The opponent scan stands last in the condition, so it is made only when both players are in
  // the defensive zone and the position test has not already refused the candidate.
  if (indefensive(carrier) && indefensive(c) && ((middlethird(c) && deepband(c)) || nearestopponent(c) <= 480))
    return pressurestep(carrier);
  bool breaking = false;
  if (!carrierin) {
    if (zp(carrier, c) < zp(carrier, carrier) + 336) return pressurestep(carrier);
    breaking = breakingband(c) && skatestoattack(c);
  }
  bool blocked = opponentsblock(c, skatertolerance(carrier), carrier);
  if (!blocked) blocked = behindnet(carrier, c, ownnet(c)) || behindnet(carrier, c, attackednet(c));
  if (!blocked) return finalstep(carrier, c, pk_special);
  // With the lane to a breaking teammate closed, the puck is sent off as a shot request instead.
  // The answer is 1 whatever the request returned.
  if (breaking) {
    shoot(carrier, 160, 4);
    return 1;
  }
  // A bank pass needs both players within 720 of the same side board and more than 720 apart along
  // the rink.
  float edge = float(hw - 720);
  if (std::abs(c->fz - carrier->fz) > 720.0f &&
      ((c->fx > edge && carrier->fx > edge) || (c->fx < -edge && carrier->fx < -edge)))
    return finalstep(carrier, c, pk_bank);
  return pressurestep(carrier);
}

}  // namespace

// The net opening required for a shot, falling as aggression rises: 3 gives 50, while 0 is raised
// to 1 and gives 95, and 9 is lowered to 5 and gives 25.
int32_t netopeningthreshold(int32_t aggression2) {
  static constexpr int32_t thresholds[6] = {95, 95, 75, 50, 35, 25};
  if (aggression2 < 1) aggression2 = 1;
  if (aggression2 > 5) aggression2 = 5;
  return thresholds[aggression2];
}

int32_t shootclock(actor *carrier) {
  if (!holdspuck(carrier)) return 0;
  int32_t team = teamof(carrier);
  // The game clock counts down, so the stamp minus the seconds left is the time elapsed: a stamp
  // of 300 with 295 left is 5 seconds. That is enough for a team trailing by two or more goals,
  // but not for others, who need more than 6.
  int32_t t = teamaiof(team).zonetimestamp - mstate.secondsleft;
  bool trailing = teams[size_t(team)].goals <= teams[size_t(team ^ 1)].goals - 2;
  return t > 6 || (t > 3 && trailing) ? 1 : 0;
}

int32_t openlane(actor *carrier) { return aim.netlaneopen != 0 && aiof(carrier).frontoppdist >= 384 ? 1 : 0; }

// Runs through numbered steps, and the first that decides returns. The answer 1 means the matter
// is settled by an accepted shot, move or pass, or by skating on without any request; 0 means
// nothing was started. The aim values are read as they stand, so they must already describe this
// carrier.
int32_t shootdecision(actor *carrier) {
  int32_t team = teamof(carrier);
  teamai &t = teamaiof(team);
  const teamai &o = teamaiof(team ^ 1);
  const matchteam &own = teams[size_t(team)], &opp = teams[size_t(team ^ 1)];
  aiactor &ai = aiof(carrier);
  int32_t g = rink.goalline, b = rink.blueline;
  // 1. The team's shot play.
  if (t.teamaiplay == 1 && (t.aiflags & tf_shotplay) == 0) {
    actor *p2 = playerat(t.playactor2);
    if (iabs(carrier->z) > b + 384 && p2 != nullptr && playerdist(carrier, p2) <= 768 && airand(100) < 50 &&
        shoot(carrier, 192, 8))
      return 1;
  }
  // 2. The situations.
  if (mstate.penaltyshot == 0) {
    // Shorthanded and with an opponent near, the chance is one in aggression2user, so 4 gives one
    // in four.
    if (own.onice < opp.onice && ai.frontoppdist < 960 && puckzone(team) != 2 &&
        airand(t.aggression2user & 0xFFFF) == 0 && shoot(carrier, 160, 8))
      return 1;
    if (mstate.secondsleft < 4 && own.goals < opp.goals && shoot(carrier, 192, 8)) return 1;
    if (aim.netlaneopen != 0) {
      // The net opening is kept in the record of the team defending that net. Without a shot angle
      // it must reach the threshold, and even then half the draws fail.
      bool go = aim.shotopen != 0 ||
                (o.netopening >= netopeningthreshold(t.aggression2) && puckzone(team) == 2 && airand(100) < 50);
      if (go && shoot(carrier, o.netopening <= 0 ? 192 : o.aimcode, 8)) return 1;
    }
    if (sysis(carrier, sys_offence3) && aim.mostadvanced[0] >= 0 && aim.mostadvanced[1] >= 0) {
      int32_t p = carrier->homeposition;
      bool most = aim.mostadvanced[0] == carrier->index || aim.mostadvanced[1] == carrier->index;
      if (p == 1 || p == 2) {
        if (!most && zp(carrier, carrier) > b && shoot(carrier, 192, 8)) return 1;
      } else if (aim.shotopen == 0) {
        return 0;
      }
    }
  }
  // 3. At or behind the goal line.
  int32_t pz = attackz(carrier, puckactor->z);
  // c is the distance left from the puck to the attacked goal line, zero or negative once the puck
  // is on or behind it.
  int32_t c = g - pz;
  if (c <= 0) {
    if (iabs(puckactor->x) < 960 && ai.frontoppdist > 288 && move(carrier, 64)) return 1;
    return 0;
  }
  // 4. Too close without an angle, or too far.
  if (c < 480 && aim.shotopen == 0 && pz + attackz(carrier, carrier->vz) / 4096 > g - 96) return 0;
  if (c >= 4272) return 0;
  // 5. The chance divisor.
  int32_t d = fixdist(puckactor->x, c);
  // n is the range of the draw in step 8, so a smaller n means a likelier shot. Rating 20 and
  // aggression 3 give 44 - 20 - 12 = 12. Within 1440 that is halved to 6, and every draw passes
  // the limit of 14; farther out it becomes 192, and 15 draws in 192 pass.
  int32_t n = 44 - getrating(carrier, 7) - 4 * t.aggression2;
  if (n < 1) n = 1;
  bool goalieout = goaliepulled(team ^ 1);
  if (d > 1440) {
    n = goalieout && d <= 3840 ? 1 : 16 * n;
  } else {
    n = goalieout ? 1 : n >> 1;
    if ((ai.carrierflags & 0x01) != 0) n = 1;
  }
  if ((sysis(carrier, sys_offence1) || sysis(carrier, sys_powerplay3)) && !goalieout) n *= 4;
  if (sysis(carrier, sys_powerplay1) || sysis(carrier, sys_powerplay2)) n *= 16;
  // An open lane shrinks the range again: 192 at a distance of 2000 is quartered to 48, and an
  // opponent within 480 cuts it to 6. The floor of 1 is needed because the shifts can reach 0.
  if (aim.netlaneopen != 0 && ((c > 480 && c < 2880) || aim.shotopen != 0)) {
    n = d > 2400 ? n >> 1 : d <= 1680 ? 1 : n >> 2;
    if (ai.frontoppdist < 480 && d < 2400) n >>= 3;
    if (n < 1) n = 1;
  }
  // 6. Close in: the point shot or the pass to the partner.
  if (c <= 1920) {
    // The two players furthest up the ice are paired here, l from the aim data and top from the
    // loop below. The step applies only if the carrier is one of them; the other becomes his
    // partner.
    actor *l = playerat(aim.mostadvanced[size_t(team)]);
    actor *top = nullptr;
    int32_t first = team * 6;
    for (int32_t i = first; i < first + 6; i++) {
      actor &m = actors[size_t(i)];
      if (!canplay(&m) || m.position <= 0 || &m == l) continue;
      if (top == nullptr) {
        top = &m;
        continue;
      }
      int32_t mz = zp(carrier, &m), tz = zp(carrier, top);
      if (attackspositive(carrier) ? mz >= tz : mz > tz) top = &m;
    }
    if (l != nullptr && top != nullptr && (carrier == l || carrier == top)) {
      bool lbehind = iabs(l->z) >= g && iabs(l->x) <= 288;
      if (!lbehind && ai.frontoppdist < 1536) {
        actor *p = carrier == l ? top : l;
        // The partner's distances must be refreshed before his frontoppdist is read below.
        scanopponents(p);
        actor *net = attackednet(carrier);
        if (playerdist(p, net) < playerdist(carrier, net) && aiof(p).frontoppdist > 384) {
          // A partner in the box within 1200 of the goal line and of the middle leads to a move
          // request, which counts only if both the return value and the order's result are 0.
          // Elsewhere he gets a one-timer pass.
          bool infront = iabs(p->x) < 1200 && iabs(p->z) > g - 1200 && iabs(p->z) < g;
          if (infront) {
            if (!held(carrier)) {
              airequest order;
              if (requestmove(carrier, order) == 0 && order.result == 0) return 1;
            }
          } else if (pass(carrier, p, pk_receiver, pf_onetimer)) {
            return 1;
          }
        }
      }
    }
  }
  // 7. Keep skating.  A carrier who has come to rest on his point with the
  // puck held past the shot clock is not skating on to anything: he goes on to
  // the shot draw, or he would stand there until an opponent came to him.
  bool atrest = std::fabs(carrier->speed) < 1.0f && shootclock(carrier) != 0;
  if ((d > 2880 || aim.shotopen == 0) && ai.frontoppdist > 480 && !atrest) return 1;
  // 8. No shot this time.
  int32_t r = airand(n);
  // Aggression 3 sets the limit at 14, so a range of 15 or less cannot fail the draw. A pending
  // offside stops the shot in any case.
  if (r > 2 * t.aggression2 + 8 || delayedoffside()) return 0;
  // 9. A move with the angle.
  if (aim.shotopen != 0 && airand(2) == 1 && openlane(carrier) != 0 && move(carrier, 8)) return 1;
  // 10. The shot.
  return shoot(carrier, 192, 8) ? 1 : 0;
}

// Works from the most specific rule to the most general: goalie, system phase, situation, common
// step, random teammate. The steps talk through passsearchflag and chosenreceiver; nothing here
// clears either, so a value set before the call still counts.
int32_t passdecision(actor *carrier) {
  if (carrier->position == 0) {
    passsearchflag = 1;
    return passsearch(carrier);
  }
  int32_t answer = 0;
  if (systemstep(carrier, &answer)) return answer;
  // The systems handled by systemstep skip the choices below, which could otherwise replace the
  // receiver it picked.
  bool systemrow = sysbreakout14(carrier) || sysis(carrier, sys_breakout5) || sysis(carrier, sys_neutral1) ||
                   sysis(carrier, sys_offence4);
  if (!systemrow) {
    int32_t p = carrier->homeposition;
    bool defender = p == 1 || p == 2;
    const aiactor &ai = aiof(carrier);
    if ((sysis(carrier, sys_offence1) || sysis(carrier, sys_powerplay3) || sysis(carrier, sys_offence5)) &&
        defender) {
      passsearchflag = 1;
    } else if (aim.shotopen == 0 && iabs(carrier->z) > rink.goalline - 240) {
      passsearchflag = 1;
    } else if (sysis(carrier, sys_offence3) && !defender) {
      passsearchflag = 1;
    } else if (sysis(carrier, sys_offence3) && carrier->z > rink.blueline) {
      return pressurestep(carrier);
    } else if (skilllevel() <= 1 && ai.frontoppdist > 384 &&
               teamaiof(teamof(carrier)).zonetimestamp - mstate.secondsleft <= 1) {
      // At the two lowest skill levels, an unpressed carrier holds the puck for the first second
      // or so after the zone stamp.
      return 0;
    } else if (ai.frontoppdist <= 480) {
      actor *x = playerat(aim.crossoption);
      if (x != nullptr && !opponents(x, carrier)) {
        chosenreceiver = x->index;
        passsearchflag = 1;
      }
    }
  }
  int32_t r = commonstep(carrier);
  if (r >= 0) return r;
  return randomcandidate(carrier);
}

// Walks the six slots of the team from the chosen receiver, or from a rotating start, filters out
// unsuitable players and then tests the lane of the one left. If that lane is blocked, no second
// receiver is tried.
int32_t passsearch(actor *carrier) {
  int32_t team = teamof(carrier);
  teamai &t = teamaiof(team);
  int32_t b = rink.blueline, g = rink.goalline;
  bool goalie = carrier->position == 0;
  // The start moves on by one at each call, wrapping from 5 to 0, so repeated searches do not
  // favour the same slot. It advances even when a receiver was chosen.
  aim.passroundrobin = int16_t(aim.passroundrobin >= 5 || aim.passroundrobin < 0 ? 0 : aim.passroundrobin + 1);
  bool chosen = chosenreceiver >= 0;
  int32_t start = aim.passroundrobin;
  // chosenreceiver is an actor index, while the loop counts slots within the team: actor 8 becomes
  // slot 2.
  if (chosen) start = chosenreceiver >= 6 ? chosenreceiver - 6 : chosenreceiver;
  if (start < 0 || start > 5) start = aim.passroundrobin;
  // The 64-bit sum keeps the added 20000 from overflowing the clock.
  if (goalie && int64_t(aiof(carrier).decisiontimer) > int64_t(mstate.gameclock) + 20000) return 0;
  bool ignoredefenders =
      !goalie && (sysis(carrier, sys_offence1) || (sysis(carrier, sys_powerplay3) && !sysis(carrier, sys_offence3)));
  actor *last = playerat(aim.lastman[size_t(team)]);
  bool ignoreforwards = !goalie && sysis(carrier, sys_offence3) && last != nullptr && iabs(last->z) > b;
  bool breakoutchosen = (inbreakout(carrier) || sysis(carrier, sys_neutral1)) && chosen;
  bool keepbeyond = (inbreakout(carrier) || sysis(carrier, sys_offence4)) && chosen && t.systemphase <= 3;
  bool carrierin = inoffensive(carrier);
  actor *r = nullptr;     // the receiver chosen
  actor *kept = nullptr;  // the candidate nearest the puck so far
  bool breaking = false, drop = false;
  for (int32_t n = 0; n < 6 && r == nullptr; n++) {
    int32_t k = (start + n) % 6;
    actor *c = slotactor(team, k);
    if (c->countdown > 0 || c == carrier || c->position <= 0 || !canplay(c)) continue;
    // A teammate beyond a goal line is refused if the carrier is also beyond one, or if he stands
    // within 288 of the middle, unless an early breakout phase chose a receiver.
    if (!keepbeyond && iabs(c->z) > g && (iabs(carrier->z) > g || iabs(c->x) < 288)) continue;
    int32_t cp = c->homeposition;
    if (ignoredefenders && (cp == 1 || cp == 2)) continue;
    if (ignoreforwards && cp >= 3 && cp <= 5) continue;
    // The goalie's range grows with aggression: at 3 it is 720 + 720 = 1440, or 2880 on a power
    // play.
    if (goalie && c->puckdist > (haspowerplay(&teams[size_t(team)]) ? 2160 : 720) + 240 * t.aggression2) continue;
    if (puckzone(team) == 0 && iabs(carrier->x - c->x) > 2400) continue;
    if (goalie && ahead32(carrier, c) < -g && zp(carrier, carrier) > -g) continue;
    if (passlineon() && (c->flags3 & 0x80) != 0) continue;
    if (!carrierin && (inoffensive(c) || ahead32(carrier, c) > b)) continue;
    if (iabs(facelane(carrier, c)) > 0x6000) {
      // A drop pass is considered for the rotating slot alone, so at most one teammate per search
      // can receive it. Other players behind a skater stay candidates for a normal pass.
      if (k == aim.passroundrobin && openiceahead(carrier, c) != 0) {
        r = c;
        drop = true;
        break;
      }
      if (goalie) continue;
    }
    if (carrierin && (!inoffensive(c) || ahead32(carrier, c) < b)) continue;
    uint32_t m = nearestopponent(c);
    if (goalie && m < uint32_t(c->puckdist) && m < 960) continue;
    if (indefensive(carrier) && indefensive(c) &&
        (m <= 480 || (!goalie && !breakoutchosen && middlethird(c) && deepband(c))))
      continue;
    // Inside the offensive zone the loop does not stop at the first fit: it goes on to find the
    // one nearest the puck. Outside it, a skater takes the first teammate who passes the filters.
    if (carrierin) {
      if (kept == nullptr || c->puckdist < kept->puckdist) kept = c;
      continue;
    }
    if (!breakoutchosen) {
      int32_t back = goalie ? 48 : 336;
      bool near = attackspositive(carrier) ? c->z > carrier->z - back : c->z <= carrier->z - back;
      if (!near) continue;
    }
    if (breakingband(c) && skatestoattack(c)) {
      r = c;
      breaking = true;
      break;
    }
    if (goalie) {
      if (kept == nullptr || c->puckdist < kept->puckdist) kept = c;
      continue;
    }
    r = c;
  }
  if (r == nullptr) r = kept;
  if (r == nullptr) return 0;
  int32_t kind = pk_drop;
  if (!drop) {
    // The lanes of the receiver.
    int32_t tolerance = goalie ? 0x1000 : skatertolerance(carrier);
    // Called for its side effect: the loop may have gone on to other candidates after r was kept,
    // so the lane direction must be set for r again before the lane tests.
    facelane(carrier, r);
    if (goalie) {
      // The goalie also needs his own teammates out of the lane, and any blocker ends his search
      // without a pass.
      int32_t first = team * 6;
      for (int32_t i = first; i < first + 6; i++)
        if (&actors[size_t(i)] != r && laneblocker(r, &actors[size_t(i)], tolerance) != 0) return 0;
    }
    bool blocked = opponentsblock(r, tolerance, carrier);
    if (blocked && goalie) return 0;
    // During an early breakout from beyond the goal line the chosen receiver is exempt from this
    // first net test, though the attacked net is still checked.
    bool skipown = inbreakout(carrier) && chosen && iabs(puckactor->z) > g && t.systemphase <= 3;
    if (!blocked && !skipown) {
      if (carrier->homeposition != 0)
        blocked = lanenearnet(puckactor, r, 192, 1, attackspositive(carrier) ? 1 : 0) == 1;
      else
        blocked = behindnet(carrier, r, ownnet(r));
    }
    if (!blocked && !(sysis(carrier, sys_offence4) && chosen)) blocked = behindnet(carrier, r, attackednet(r));
    if (airand(2) == 0)
      kind = pk_special;
    else
      kind = iabs(carrier->z) > g + 288 && sysbreakout14(carrier) && t.systemphase == 3 ? pk_rim : pk_special;
    if (blocked) {
      if (breaking) {
        shoot(carrier, 160, 4);
        return 1;
      }
      // A negative kind skips the normal pass but still reaches the rim attempt at the end.
      kind = -1;
    }
  }
  if (kind > 0) {
    bool returnplay = t.teamaiplay == 3;
    if (pass(carrier, r, kind, returnplay ? 1 : 0)) {
      // The one-timer mark is added after acceptance, on the request that pass has just made.
      if (returnplay) passreq().state |= pp_onetimer;
      // The goalie answers 0 even though his pass was accepted, and his state is not popped.
      if (goalie) return 0;
      popstate(carrier);
      return 1;
    }
  }
  // The pressure step: a rim pass out of a breakout.
  if (aiof(carrier).frontoppdist < 384 && !goalie && sysbreakout14(carrier)) {
    if (pass(carrier, r, pk_rim, 0)) {
      // The accepted request may carry another kind than the one asked for. Only a real rim
      // counts; anything else is withdrawn by zeroing its state, and the carrier keeps his own
      // state.
      if (passreq().kind == pk_rim) {
        popstate(carrier);
        return 1;
      }
      passreq().state = 0;
    }
  }
  return 0;
}
