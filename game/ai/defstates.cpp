// The defensive positional states (defender, winger, centre, covering
// forward) and the default placements of defenders and forwards.
#include "ai/defstates.h"

#include <cstdlib>

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/checks.h"
#include "ai/moveorder.h"
#include "ai/positions.h"
#include "ai/skaters.h"
#include "ai/systems.h"
#include "engine/actors.h"
#include "engine/rules.h"
#include "engine/shoot.h"
#include "engine/staterng.h"

namespace {

bool islast(const actor *a) { return aim.lastman[size_t(teamof(a))] == a->index; }

int32_t signof(int32_t v) { return v < 0 ? -1 : 1; }

// A team-mate's clearing shot is under way and a team-mate touched the puck
// last: the target keeps the actor's z and goes 48 inside the boards.
bool clearingrule(const actor *a, movegoal *order, bool rightside) {
  if (clearingshotteam() != teamof(a)) return false;
  actor *t = playerat(mstate.lasttoucher);
  if (t == nullptr || opponents(a, t)) return false;
  int32_t x = rink.halfwidth - 48;
  order->point = {attackx(a, rightside ? x : -x), a->z};
  return true;
}

// The puck is loose with no clearing shot or pass, or the opponent holds it.
bool opponentsorloose(const actor *a) { return opponenthaspuck(a) || puckunclaimed(); }

// The team's current play names the actor as its first actor.
bool firstinplay(const actor *a, int32_t play) {
  const teamai &t = teamaiof(teamof(a));
  return t.teamaiplay == play && t.playactor == a->index;
}

void checkstep(actor *a) {
  if (checkdecision(a)) clearmovementkind(a);
}

// The forwards' defensive states: change to the offensive state on the
// puck, reposition on the timer; they never check.
void forwardstate(actor *a, int32_t offensive) {
  if (skaterguards(a)) return;
  aiactor &ai = aiof(a);
  if (firstinplay(a, 4)) ai.decisiontimer = 0;
  if (steptimer(a, &ai.decisiontimer, 2, 2, 1)) {
    const matchteam &own = actorteam(a);
    const matchteam &other = teams[size_t(teamof(a) ^ 1)];
    bool loose = puckunclaimed() && teamaiof(teamof(a)).aggression >= 3 && own.onice >= other.onice;
    if (teamhaspuck(a) || loose) {
      setstate(a, offensive);
      return;
    }
  }
  if (steptimer(a, &ai.positiontimer, 2, 3, 0)) forwardplace(a);
}

}  // namespace

int32_t placementposition(const actor *a) {
  if (a->partner > 0) {
    if (actor *p = playerat(a->partner)) return p->homeposition;
  }
  return a->homeposition;
}

// ---- the states ----------------------------------------------------------------

void statedefd(actor *a) {
  if (skaterguards(a)) return;
  aiactor &ai = aiof(a);
  // A defender that went forward on a swap takes back its own position once
  // it is no farther up the ice than its partner.
  if (a->partner >= 0 && a->homeposition > 2) {
    actor *p = playerat(a->partner);
    if (p != nullptr && attackz(a, a->z) <= attackz(a, p->z) && takeposition(a, a->position) >= 0) {
      p->partner = -1;
      a->partner = -1;
      return;
    }
  }
  if (steptimer(a, &ai.decisiontimer, 2, 2, 1) && teamhaspuck(a)) {
    setstate(a, bs_defo);
    return;
  }
  if (steptimer(a, &ai.positiontimer, 8, 3, 0)) defenceplace(a);
  checkstep(a);
}

void statewingd(actor *a) { forwardstate(a, bs_wingo); }

void statecenterd(actor *a) { forwardstate(a, bs_centero); }

void statecoverd(actor *a) {
  if (skaterguards(a)) return;
  actor *p = playerat(a->partner);
  if (p == nullptr) {
    if (takeposition(a, a->position) >= 0) {
      a->partner = -1;
      popstate(a);
      return;
    }
  } else if (p->position == 1 || p->position == 2) {
    actor *h = playerat(puckactor->holder);
    bool mateholds = h != nullptr && !opponents(a, h);
    if (mateholds || attackz(a, a->z) > attackz(a, p->z)) {
      if (takeposition(p, p->position) >= 0) {
        p->partner = -1;
        a->partner = -1;
        popstate(a);
        return;
      }
    }
  }
  if (steptimer(a, &aiof(a).positiontimer, 2, 3, 0)) defenceplace(a);
  checkstep(a);
}

// ---- placements ----------------------------------------------------------------

void defencespot(actor *a, movegoal *order) {
  int32_t hw = rink.halfwidth, g = rink.goalline, blue = rink.blueline;
  int32_t e = g - blue;
  int32_t f = placementposition(a);
  const teamai &t = teamaiof(teamof(a));
  int32_t aggression = t.aggression < 1 ? 1 : t.aggression > 5 ? 5 : t.aggression;
  // 1. The lateral start, in the attack frame: the right defender on the right.
  int32_t x = f == 2 ? hw / 2 : -hw / 2;
  // 2. The depth between the puck and the most advanced opponent.
  actor *most = playerat(aim.mostadvanced[size_t(teamof(a) ^ 1)]);
  int32_t pz = attackz(a, puckactor->z);
  int32_t za = most != nullptr ? attackz(a, most->z) : pz;
  int32_t z = pz - (pz - za) / aggression;
  if (z > -blue - e / 2) z -= e / 4;
  if (z <= e / 4 - g) z = e / 8 - g;
  // 3. Across: toward the puck on its side, covering the middle on the far side.
  int32_t px = attackx(a, puckactor->x);
  if (signof(px) != signof(x)) {
    int32_t mx = most != nullptr ? attackx(a, most->x) : 0;
    if (most != nullptr && signof(mx) == signof(x))
      x = mx / 2;
    else
      x = signof(x) * hw / 4;
    if (z == e / 8 - g) z = e / 6 - g;
  } else {
    actor *h = playerat(puckactor->holder);
    bool goalieholds = h != nullptr && opponents(a, h) && isgoalie(h);
    if (!goalieholds) x = px / 2;
  }
  // 4. Inside the end boards.
  int32_t end = rink.halflength - 144;
  if (z < -end) z = -end;
  if (z > end) z = end;
  // 5. The gap to the most advanced opponent.
  if (most != nullptr && attackz(a, a->z) > -(blue + (g - blue) / 2)) {
    int32_t limit = za - (240 - aggression);
    if (limit < -g) limit = -g;
    if (z > limit) z = limit;
    if (islast(a) && z > blue) z = blue;
    if (attackz(a, a->z) > za) order->speedclass = uint8_t(speedclassfor(a));
  }
  // 7. The own goalie holds the puck: the last man stays well back of its blue line.
  actor *h = playerat(puckactor->holder);
  if (h != nullptr && !opponents(a, h) && isgoalie(h) && islast(a)) {
    if (z > -blue - 1680 && z < -blue + 1440) z = -blue - 1680;
  }
  order->point = {attackx(a, x), attackz(a, z)};
  // 6. A clearing shot under way.
  clearingrule(a, order, f == 2);
}

void forwardspot(actor *a, movegoal *order) {
  int32_t hw = rink.halfwidth, g = rink.goalline, blue = rink.blueline;
  int32_t f = placementposition(a);
  const matchteam &own = actorteam(a);
  int32_t n = teamskaters(&own), m = teamskaters(&teams[size_t(teamof(a) ^ 1)]);
  int32_t px = attackx(a, puckactor->x), pz = attackz(a, puckactor->z);
  int32_t x = 0, z = 0;
  if (n >= m || (n != 3 && n != 4)) {
    if (f == 3 || f == 5) {
      // The winger between the puck and its boards.
      int32_t boards = f == 3 ? -hw : hw;
      x = (px + boards) / 2;
      z = -(blue + 480);
      int32_t az = attackz(a, a->z);
      if (teamhaspuck(a) && offsidepending(teamof(a)) && az > blue - 48) {
        z = blue - 48;
      } else if (pz < -(blue - 48) && signof(px) != signof(x)) {
        z = -(blue + 480) - (std::abs(pz) + blue - g) / 2 - 240;
      } else if (pz >= -(blue - 48)) {
        z = pz;
      }
    } else {
      x = px / 2;
      z = 864 - g;
      if (pz >= -blue) z = (pz + 864 - g) / 2;
      if (pz > blue && opponentsorloose(a)) {
        x = px;
        z = blue + 192;
      }
    }
  } else {
    // Short-handed.
    if (n == 3) {
      x = px / 2;
    } else {
      bool puckside = f == 3 ? px < 0 : px > 0;
      if (puckside)
        x = std::abs(px) > 2 * hw / 3 ? 0 : (f == 3 ? -hw / 3 : hw / 3);
      else
        x = px / 2;
    }
    z = -blue - 240;
    if (pz < -blue) {
      if (pz < 576 - g)
        z = n == 4 ? -blue - 960 : 960 - g;
      else if (pz > -blue - 480)
        z = -blue - 480;
    } else {
      z = (-blue + pz - 240) / 2;
      if (pz > blue && opponentsorloose(a) && z < blue - 240) z = blue - 336;
    }
  }
  order->point = {attackx(a, x), attackz(a, z)};
  clearingrule(a, order, f == 5);
}

void defenceplace(actor *a) {
  movegoal order;
  initmoveorder(a, &order);
  if (runsystem(a, &order) == 0) defencespot(a, &order);
  issuemoveorder(a, &order);
}

void forwardplace(actor *a) {
  movegoal order;
  initmoveorder(a, &order);
  if (runsystem(a, &order) == 0) forwardspot(a, &order);
  issuemoveorder(a, &order);
}
