// The offensive positional states (defender, winger, centre, covering
// forward) and the default placements with the puck.
#include "ai/offstates.h"

#include <algorithm>
#include <cstdlib>

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/defstates.h"
#include "ai/moveorder.h"
#include "ai/positions.h"
#include "ai/skaters.h"
#include "ai/systems.h"
#include "ai/zonepoints.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/staterng.h"

namespace {

// Zero counts as positive, so a puck exactly on the middle line is treated as being on the right
// side.
int32_t signof(int32_t v) { return v < 0 ? -1 : 1; }

bool delayedoffside() { return (ruleflags() & rf_offsidepending) != 0; }
bool offsideruleon() { return (optionsword() & 0x40) != 0; }

// Clears the movement goal's checking bit and gives the entry mark to the guards.
void entering(actor *a) {
  if (justentered(a)) objectiveflags(a) = uint8_t(objectiveflags(a) & ~of_checking);
}

// Replaces the order's point with one 48 units off the side boards at the actor's present depth,
// when its own team has the clearing shot and the last toucher was of that team. It overwrites
// whatever was placed before, so callers run it last, just before the order is issued.
bool clearingrule(const actor *a, movegoal *order, bool rightside) {
  if (clearingshotteam() != teamof(a)) return false;
  actor *t = playerat(mstate.lasttoucher);
  if (t == nullptr || opponents(a, t)) return false;
  int32_t x = rink.halfwidth - 48;
  order->point = {attackx(a, rightside ? x : -x), a->z};
  return true;
}

// The team-mate carrying the puck, or the receiver of a pass to a team-mate
// other than the actor; null none.
actor *offencecarrier(const actor *a) {
  // A held puck settles the answer: an opposing holder gives null without a look at the pass. The
  // actor itself is returned when it holds the puck, but not when it is the receiver.
  actor *h = playerat(puckactor->holder);
  if (h != nullptr) return opponents(a, h) ? nullptr : h;
  const passrequest &p = passreq();
  if ((p.state & ps_armed) == 0) return nullptr;
  actor *r = playerat(p.receiver);
  if (r == nullptr || r == a || opponents(a, r)) return nullptr;
  return r;
}

bool morethanopponent(const actor *a) { return actorteam(a).onice > teams[size_t(teamof(a) ^ 1)].onice; }
bool atleastopponent(const actor *a) { return actorteam(a).onice >= teams[size_t(teamof(a) ^ 1)].onice; }

void sendpoint(actor *a, int32_t x, int32_t z) {
  movegoal order;
  initmoveorder(a, &order);
  order.point = {x, z};
  issuemoveorder(a, &order);
}

// A higher rating means more frequent placements: rating 10 gives 16 - 10 = 6, and 3 at skill
// level 3.
int32_t reloadof(const actor *a) {
  int32_t reload = 16 - getrating(a, 2);
  if (skilllevel() == 3) reload /= 2;
  return reload;
}

void forwardoffence(actor *a, bool winger) {
  entering(a);
  aiactor &ai = aiof(a);
  if (justentered(a)) {
    // No band has the value -1, so the first placement after entry draws a new spot instead of
    // keeping the running order.
    ai.offenceband = -1;
    if (winger) aim.ppwingplaced = 0;
  }
  if (skaterguards(a)) return;
  if (winger && teamsystem(teamof(a)) == sys_powerplay2) aim.ppwingplaced = 0;
  if (steptimer(a, &ai.positiontimer, 2, 3, 0)) {
    // A loose puck keeps the forward in offence only when aggression is above 2 and the team is
    // not outnumbered; otherwise it drops to the defensive state at once and gets no placement
    // this tick.
    bool keep = teamhaspuck(a) || (puckunclaimed() && teamaiof(teamof(a)).aggression > 2 && atleastopponent(a));
    if (!keep) {
      if (winger) {
        setstate(a, bs_wingd);
        takeposition(a, a->position);
      } else {
        setstate(a, bs_centerd);
        takeposition(a, 4);
      }
      return;
    }
  }
  // The floor of 1 keeps the timer falling at low aggression. With aggression2 3 and aiticks 2 the
  // rate is 4, so a reload of 6 goes 6, 2, -2 and the placement runs on the second update.
  int32_t rate = std::max(1, teamaiof(teamof(a)).aggression2 + 2 * aim.aiticks - 3);
  ai.decisiontimer -= rate;
  if (ai.decisiontimer < 0) {
    ai.decisiontimer = reloadof(a);
    forwardofplace(a);
  }
}

// The default target of defenceofplace; false when nothing is to be sent.
// The cushion applies to the result.
bool defenceoffencespot(actor *a, movegoal *order) {
  // All positions up to the final assignment are in the attack frame, where z grows towards the
  // attacked net. The last step mirrors the point back to the rink, so a new branch must set x and
  // z in the frame.
  int32_t hw = rink.halfwidth, g = rink.goalline, blue = rink.blueline;
  int32_t pp = placementposition(a);
  bool left = pp == 1;
  int32_t px = attackx(a, puckactor->x), pz = attackz(a, puckactor->z);
  int32_t x = 0, z = 0;
  actor *c = offencecarrier(a);
  actor *h = playerat(puckactor->holder);
  if (c != nullptr) {
    int32_t cx = attackx(a, c->x), cz = attackz(a, c->z);
    // Squeezes the carrier's full width into the defender's own half: for the left defender a
    // carrier at -hw, 0 and hw gives -hw, -hw / 2 and 0.
    int32_t sidex = left ? (cx + hw) / 2 - hw : (cx + hw) / 2;
    if (isgoalie(c)) {
      x = left ? -480 : 480;
      bool goalieside = (pp == 1 && cx < -48) || (pp == 2 && cx > 48);
      z = goalieside ? 480 - g : 960 - g;
    } else if (cz > blue) {
      x = sidex;
      z = blue + 96;
    } else if (cz < -g) {
      x = left ? attackx(a, puckactor->x) - hw : attackx(a, puckactor->x) + hw;
      z = signof(x) != signof(puckactor->x) ? 192 - 4800 : 576 - g;
    } else {
      x = sidex;
      // A carrier skating back gets its defender 1440 behind. Otherwise the defender stays level
      // with a carrying partner and 480 behind anyone else. The floor below keeps the spot in
      // front of the own goal line, further out near the middle.
      if (attackz(a, c->vz) < 0)
        z = cz - 1440;
      else
        z = c == defencepartner(a) ? cz : cz - 480;
      z = std::max(z, std::abs(x) < 720 ? 480 - g : 240 - g);
    }
  } else if (h != nullptr) {
    if (isgoalie(h)) {
      int32_t az = attackz(a, a->z);
      if (az > blue && az < blue + 720) {
        x = 0;
        z = g - 384;
      } else {
        x = left ? -(hw - 96) : hw - 96;
        z = blue + 96;
      }
    } else {
      // Returning false makes defenceofplace issue nothing at all once the opponent's possession
      // counter has reached 50.
      if (possession.counter >= 50) return false;
      x = left ? -(hw - 48) : hw - 48;
      z = blue + 96;
    }
  } else if (puckunclaimed() && pz > blue) {
    // The unsigned casts turn a negative distance into a very large one, so such a team loses the
    // comparison. When the opponents are nearer, the defensive spot is final and skips both the
    // cushion and the clearing rule.
    uint32_t theirs = uint32_t(aiteams.chasedistsq[size_t(teamof(a) ^ 1)]);
    uint32_t ours = uint32_t(aiteams.chasedistsq[size_t(teamof(a))]);
    if (theirs < ours) {
      defencespot(a, order);
      return true;
    }
    x = left ? -(hw - 96) : hw - 96;
    z = blue + 96;
  } else {
    // With hw 1000 the left defender starts from -500: a puck at -700 pulls it to -700, while a
    // puck at 300 on the other side shifts it by half, to -350.
    x = left ? -hw / 2 : hw / 2;
    if (signof(px) == signof(x))
      x = px;
    else
      x += px / 2;
    z = pz - 480;
  }
  // The cushion behind the opponents in the way.
  const teamai &t = teamaiof(teamof(a));
  bool skip = haspowerplay(&actorteam(a)) && a->index == 1 && aim.lastman[0] == 0;
  if (pz > -blue && !skip && t.aggression2 < 5) {
    int32_t level = std::clamp(t.aggression2, 1, 5);
    for (int32_t k = 0; k < 6; k++) {
      actor &o = actors[size_t((teamof(a) ^ 1) * 6 + k)];
      if (o.active == 0 || (o.flags2 & af2_outofplay) != 0 || o.position <= 0) continue;
      if (offsideruleon() && attackz(a, o.z) <= 0) continue;
      // An opponent on the defender's side pulls the spot back behind it: at level 3 the gap is
      // 480, so an opponent at depth 1000 caps z at 520.
      int32_t za = attackz(a, o.z) - cushiongap[size_t(level - 1)];
      if (za < z) z = signof(attackx(a, o.x)) != signof(x) && pz > blue ? blue + 384 * t.aggression2 : za;
    }
  }
  order->point = {attackx(a, x), attackz(a, z)};
  clearingrule(a, order, pp == 2);
  return true;
}

}  // namespace

// ---- the states ----------------------------------------------------------------

void statedefo(actor *a) {
  entering(a);
  if (skaterguards(a)) return;
  // With more skaters on the ice the defender falls back only once the opponents have the puck;
  // otherwise a loose puck is enough.
  bool back = morethanopponent(a) ? opponenthaspuck(a) : !teamhaspuck(a);
  if (back) {
    setstate(a, bs_defd);
    return;
  }
  if (a->homeposition > 2 && a->partner < 0) takeposition(a, a->position);
  defencepairorder(a);
  if (steptimer(a, &aiof(a).decisiontimer, 2, 2, 1)) {
    if (placementposition(a) > 2)
      forwardofplace(a);
    else
      defenceofplace(a);
  }
}

void statewingo(actor *a) { forwardoffence(a, true); }

void statecentero(actor *a) { forwardoffence(a, false); }

void statecovero(actor *a) {
  entering(a);
  if (skaterguards(a)) return;
  actor *p = playerat(a->partner);
  int32_t s = teamsystem(teamof(a));
  // The cover ends by taking a position back. Both partner links are cleared before the state is
  // popped, so neither skater keeps pointing at a finished pairing; a negative takeposition leaves
  // the cover running.
  if (p == nullptr || s == sys_offence1 || s == sys_powerplay3) {
    if (takeposition(a, a->position) >= 0) {
      if (p != nullptr) p->partner = -1;
      a->partner = -1;
      popstate(a);
      return;
    }
  } else if (attackz(a, a->z) > attackz(a, p->z) && (p->position == 1 || p->position == 2)) {
    if (takeposition(a, p->position) >= 0) {
      p->partner = -1;
      a->partner = -1;
      popstate(a);
      return;
    }
  }
  int32_t blue = rink.blueline;
  aiactor &ai = aiof(a);
  if (steptimer(a, &ai.positiontimer, 2, 3, 0)) {
    int32_t pz = attackz(a, puckactor->z);
    actor *h = playerat(puckactor->holder);
    bool mateholds = h != nullptr && !opponents(a, h);
    bool cover = (mateholds && delayedoffside()) || pz < blue + 48 || opponenthaspuck(a);
    // Runs after the other tests because it overrules them: with more skaters and the puck 480
    // past the blue line, the actor stays forward.
    if (morethanopponent(a) && pz >= blue + 480) cover = false;
    if (cover) {
      setstate(a, bs_coverd);
      return;
    }
  }
  if (steptimer(a, &ai.decisiontimer, 2, 2, 1)) {
    int32_t hw = rink.halfwidth;
    // Here x is already in rink coordinates, which is why it is compared with the raw puck x and
    // sent without another mirroring; z alone is still converted.
    int32_t x = attackx(a, placementposition(a) == 2 ? hw / 2 : -hw / 2);
    int32_t px = puckactor->x;
    if (signof(px) == signof(x))
      x = px;
    else
      x += px / 2;
    sendpoint(a, x, attackz(a, blue + 96));
  }
}

// ---- placements ----------------------------------------------------------------

void defenceofplace(actor *a) {
  movegoal order;
  initmoveorder(a, &order);
  if (runsystem(a, &order) == 0 && !defenceoffencespot(a, &order)) return;
  issuemoveorder(a, &order);
}

int32_t offensiveband(const actor *a) {
  int32_t g = rink.goalline, blue = rink.blueline;
  int32_t c = attackz(a, puckactor->z);
  // Looks ahead along the puck's motion. The centre goes by the actual depth while the predicted
  // one is short of the blue line, so a puck about to leave a zone does not move it early.
  int32_t f = c + attackz(a, puckactor->vz) / 4096;
  bool centre = placementposition(a) == 4;
  int32_t test = centre && f < blue ? c : f;
  if (test < -blue) return 0;
  if (test < blue || delayedoffside() || (offsideruleon() && f <= blue)) return 8;
  return f >= g ? 16 : 12;
}

void forwardofplace(actor *a) {
  int32_t g = rink.goalline;
  const teamai &t = teamaiof(teamof(a));
  movegoal order;
  initmoveorder(a, &order);
  if (t.teamaiplay == 4 && t.playactor2 == a->index) {
    order.point = {a->x, attackz(a, g - 288)};
    order.speedclass = 3;
    issuemoveorder(a, &order);
    return;
  }
  if (runsystem(a, &order) == 0) {
    int32_t pp = placementposition(a);
    bool centre = pp == 4;
    int32_t band = offensiveband(a);
    aiactor &ai = aiof(a);
    steerfields s = loadsteer(a);
    if (band == ai.offenceband && s.status != ak_none) {
      // The running order stays; only the offside hold may move it.
      if (!delayedoffside()) return;
      order.point = {s.points[0], s.points[1]};
    } else {
      ai.offenceband = int16_t(band);
      // The bands 0, 8, 12 and 16 pick rows 0, 2, 3 and 4. A row holds a middle and a half-spread
      // for x, then the same for z.
      const auto &row = centre ? zonepoints.forwardareas2[size_t(band / 4)] : zonepoints.forwardareas[size_t(band / 4)];
      int32_t c = attackz(a, puckactor->z);
      int32_t f = c + attackz(a, puckactor->vz) / 4096;
      int32_t x = row[0] + aisvc.gamerand(2 * row[1]) - row[1];
      int32_t z = row[2] + aisvc.gamerand(2 * row[3]) - row[3];
      if (z < f) z += aisvc.gamerand(480);
      // Position 3 uses the mirrored side of the shared table. When attacking the negative end its
      // x is flipped twice and ends with the table's own sign.
      if (pp == 3) x = -x;
      if (!attackspositive(a)) {
        if (!centre) x = -x;
        z = -z;
      }
      order.point = {x, z};
    }
    if (band == 8 && attackz(a, puckactor->z) >= attackz(a, a->z)) order.speedclass = uint8_t(speedclassfor(a));
    clearingrule(a, &order, pp == 5);
  }
  issuemoveorder(a, &order);
}
