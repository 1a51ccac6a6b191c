// Movement orders.
#include "ai/moveorder.h"

#include <cstdlib>

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/carrier.h"
#include "ai/systems.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/staterng.h"

namespace {

int32_t iabs(int32_t v) { return v < 0 ? -v : v; }

// No actor reads as -1, so keepsrequest can compare indices without a null test.
int32_t indexof(const actor *a) { return a != nullptr ? a->index : -1; }

// The actor stands in front of a goal mouth.
bool infrontofgoalmouth(const actor *a) {
  // Absolute values cover both ends at once: the actor must be no farther out than the goal line,
  // less than 192 from the middle, and within 288 of the centre of that line.
  int32_t g = rink.goalline;
  if (iabs(a->z) > g || iabs(a->x) >= 192) return false;
  int32_t dz = iabs(a->z) - g;
  return int64_t(a->x) * a->x + int64_t(dz) * dz <= int64_t(288) * 288;
}

bool islastman(const actor *a) { return aim.lastman[size_t(teamof(a))] == a->index; }

bool offsideruleon() { return (optionsword() & 0x40) != 0; }
bool delayedpenalty() { return (mstate.playflags[0] & 0x08) != 0; }
bool delayedoffside() { return (ruleflags() & rf_offsidepending) != 0; }

}  // namespace

// Higher aggression means a smaller gap. Level 0 is raised to 1 and gives 864, so the table's
// first entry is not reached from here; level 6 gives 480.
int32_t depthgapfor(int32_t aggression) {
  if (aggression < 1) aggression = 1;
  if (aggression > 5) aggression = 5;
  return depthgap[size_t(aggression)];
}

int32_t speedclassfor(const actor *a) {
  if (teamhaspuck(a) || skilllevel() == 3 || ishuman(a)) return 3;
  return 2;
}

// Fills the order with defaults that callers then overwrite. Left as it is, it sends the actor to
// the spot where he already stands.
void initmoveorder(actor *a, movegoal *order) {
  *order = movegoal{};
  order->kind = 1;
  order->sub = 3;
  order->arrival = 1;
  order->box = nullptr;
  order->faceactor = getplaytarget(a);
  order->point = {a->x, a->z};
  int32_t side = teamof(a);
  int32_t lead = teams[size_t(side)].goals - teams[size_t(side ^ 1)].goals;
  // The slow class eases off at the lowest skill when a computer team leads a human one by more
  // than two goals: 4 to 1 gives class 1, 3 to 1 gives class 2.
  order->speedclass =
      skilllevel() == 0 && !teamhashuman(side) && teamhashuman(side ^ 1) && lead > 2 ? 1 : 2;
  uint8_t f = 3, f2 = 0;
  if (a->homeposition != 0 && !goaliepulled(side)) f2 |= 0x04;
  int32_t p = a->position;
  bool plus = attackspositive(a);
  // Flag 0x08 needs the actor to play his home position and to be on the matching half of the ice,
  // which swaps with the attacking direction.
  if (p == a->homeposition) {
    if ((p == 1 || p == 3) && (plus ? a->x >= 0 : a->x < 0))
      f |= 0x08;
    else if ((p == 2 || p == 5) && (plus ? a->x <= 0 : a->x > 0))
      f |= 0x08;
  }
  if (teamhaspuck(a)) {
    int32_t s = skilllevel();
    // Skills 0 and 1 get flag 0x10 whenever the team has the puck; skill 2 also needs rating 0
    // above 5, and skill 3 needs it above 3.
    if (s <= 1 || (s == 2 && getrating(a, 0) > 5) || (s == 3 && getrating(a, 0) > 3)) f |= 0x10;
  }
  if (!holdspuck(a)) {
    f |= 0x04;
    actor *h = playerat(puckactor->holder);
    if (h != nullptr && !opponents(a, h)) f |= 0x80;
  }
  setorderflags(*order, f);
  setorderflags2(*order, f2);
}

// Adjusts the order's point in place: first away from the attacking blue line, then goal-side of
// the most advanced opponent. The returns between the two decide who owes that second duty.
void depthclamps(actor *a, movegoal *order) {
  int32_t blue = rink.blueline;
  bool haspuck = teamhaspuck(a);
  if (haspuck) {
    int32_t z = attackz(a, order->point[1]);
    // A target within 288 of the line is pushed out to the side it is already on, so 100 short of
    // the line becomes 288 short. The comparison is made in the attack frame, and attackz turns
    // the result back.
    if (z > blue - 288 && z < blue)
      order->point[1] = attackz(a, blue - 288);
    else if (z >= blue && z < blue + 288)
      order->point[1] = attackz(a, blue + 288);
  }
  if (isheld(a) || delayedpenalty()) return;
  const teamai &t = teamaiof(teamof(a));
  // The actors of a running team play keep the targets the play gave them.
  if (t.teamaiplay != 0 && (t.playactor == a->index || t.playactor2 == a->index)) return;
  uint8_t state = currentstate(a);
  if (state == bs_puckc || state == bs_shoot || state == bs_breakaway) return;
  if (order->kind != 1) return;
  // These two states chase or support, so the gap binds them only when the actor is the last man
  // back.
  if (state == bs_nearest || state == bs_defsupport) {
    if (!islastman(a)) return;
  } else if (skilllevel() <= 1 && haspuck && !puckunclaimed() && !islastman(a)) {
    return;
  }
  // The systems' vetoes.
  if (systemruns(a, sys_forecheck5)) return;
  // Under the other systems, home positions 1 and 2 keep the gap when the opponents have the puck,
  // when it is unclaimed or when aggression2 is below 3; the rest keep it only as last man.
  if (teamsystem(teamof(a)) != sys_forecheck4) {
    if (a->homeposition == 1 || a->homeposition == 2) {
      if (!(opponenthaspuck(a) || puckunclaimed() || t.aggression2 < 3)) return;
    } else if (!islastman(a)) {
      return;
    }
  }
  // The defensive gap behind the most advanced opponent.
  actor *most = playerat(aim.mostadvanced[size_t(teamof(a) ^ 1)]);
  if (most == nullptr) return;
  // The opponent is led by his own speed, twice as far as moveto leads the carrier: a vz of 65536
  // adds 16 here and 8 there.
  int32_t za = most->z + most->vz / 4096;
  int32_t gap = depthgapfor(t.aggression);
  if (!attackspositive(a)) {
    // Defending the positive end.
    if (za < blue && order->point[1] < za + gap) order->point[1] = za + gap;
  } else if (za > -blue && order->point[1] > za - gap) {
    order->point[1] = za - gap;
  }
}

// Keeps the actor short of the attacking blue line while the puck has not crossed it, by giving
// the order a box to stay in.
void offsidehold(actor *a, movegoal *order) {
  if (!offsideruleon()) return;
  int32_t blue = rink.blueline;
  int32_t z = attackz(a, a->z), pz = attackz(a, puckactor->z);
  if (!(z > blue - 1440 && pz < blue)) return;
  bool holder = holdspuck(a);
  // A skater at least 144 behind the puck cannot get ahead of it soon, so he is not held. The
  // holder is held only while an offside is pending.
  if (!holder && z <= pz - 144) return;
  if (holder && !delayedoffside()) return;
  int16_t hw = rink.halfwidth;
  int16_t far = int16_t(-rink.halflength), line = int16_t(blue - 576);
  if (attackspositive(a))
    aim.offsidebox = {int16_t(-hw), far, hw, line};
  else
    aim.offsidebox = {int16_t(-hw), int16_t(-line), hw, int16_t(-far)};
  // The order points at one shared box that the next held actor overwrites, so it has to be used
  // before another order is built.
  order->box = &aim.offsidebox;
  // A carrier held up near the line with an opponent close in front is asked to look for a pass.
  // The distance is whatever the actor's last scanopponents left.
  if (currentstate(a) == bs_puckc && z > blue - 864 && aiof(a).frontoppdist < 960) {
    passsearchflag = 1;
    aisvc.carrierpassdecision(a);
  }
}

void speedupgrade(actor *a, movegoal *order) {
  if (isheld(a)) return;
  // The defensive frame: growing toward the actor's own goal.
  int32_t z = -attackz(a, a->z), pz = -attackz(a, puckactor->z);
  // This is the target of the running request, not of the new order, so a changed point affects
  // the speed class only after it has been sent.
  int32_t rz = -attackz(a, loadsteer(a).targetz);
  if (teamhaspuck(a)) {
    // The carrier gets the higher class in the attacking half when nobody is within 288 straight
    // ahead and he is bound farther up the ice than the puck.
    if (holdspuck(a) && pz < 0 && aim.breakawayplan == 0 && pz >= -3311 && aiof(a).octantoppdist[0] > 288 &&
        rz < pz)
      order->speedclass = uint8_t(speedclassfor(a));
    return;
  }
  // A fast skater caught up the ice from the puck hurries back when his target lies on the goal
  // side of it.
  if (z < pz && pz < rz && getrating(a, 1) > 11) order->speedclass = uint8_t(speedclassfor(a));
}

void updaterequestmark(actor *a, const movegoal *order) {
  if (order->kind != 1) return;
  bool clear = order->box != nullptr || playstopped() || order->sub == 9 || order->sub == 4 || order->sub == 5;
  if (!clear && (opponenthaspuck(a) || puckunclaimed())) {
    // Turned back from the attack frame, the negative goal line is the actor's own, so the mark is
    // cleared within 720 of his own net while his team lacks the puck.
    int32_t dz = a->z - attackz(a, -rink.goalline);
    clear = int64_t(a->x) * a->x + int64_t(dz) * dz < int64_t(720) * 720;
  }
  if (!clear && inbreakout(a) && teamaiof(teamof(a)).systemphase == 2) clear = true;
  steerfields s = loadsteer(a);
  uint8_t was = s.flags0;
  if (clear)
    s.flags0 &= uint8_t(~rm_aimark);
  else
    s.flags0 |= rm_aimark;
  if (s.flags0 != was) storesteer(a, s);
}

int32_t keepsrequest(const actor *a, const movegoal *order) {
  steerfields s = loadsteer(a);
  if (s.status != ak_move || s.kind != order->kind) return 0;
  if (s.faceactor == indexof(order->faceactor)) return 0;
  if (((s.flags1 & 0x02) != 0) != (order->box != nullptr)) return 0;
  // In front of a goal mouth no request is kept, so the order is sent again.
  if (infrontofgoalmouth(a)) return 0;
  switch (order->kind) {
    case 1: {
      // The tolerance applies to x and z separately: at arrival 1 a point 191 off on both axes is
      // kept, and one 192 off on either is sent again.
      int32_t tol = ordertolerance[size_t(order->arrival & 3)];
      return iabs(order->point[0] - s.points[0]) < tol && iabs(order->point[1] - s.points[1]) < tol ? 1 : 0;
    }
    case 3:
      return order->target != nullptr && order->second != nullptr && s.target == indexof(order->target) &&
                     s.second == indexof(order->second)
                 ? 1
                 : 0;
    case 6: return s.target == indexof(order->target) && s.second == indexof(order->second) ? 1 : 0;
    case 7: return s.target == indexof(order->target) ? 1 : 0;
    default: return 0;
  }
}

// The adjustments run before keepsrequest so that the corrected point is what gets compared with
// the running request. A kept order leaves result untouched, and a held actor gets -1 with nothing
// sent.
void issuemoveorder(actor *a, movegoal *order) {
  if (order->kind == 0) return;
  if (!playstopped()) {
    depthclamps(a, order);
    offsidehold(a, order);
    speedupgrade(a, order);
  }
  updaterequestmark(a, order);
  if (keepsrequest(a, order)) return;
  if (held(a)) {
    order->result = -1;
    return;
  }
  aisvc.skatetotarget(a, order);
  // Repeated after the send so that the mark also suits the request as skatetotarget leaves it.
  updaterequestmark(a, order);
}

void moveto(actor *a, movegoal *order) {
  initmoveorder(a, order);
  actor *carrier = puckholder();
  if (carrier != nullptr && carrier->index < playercount) {
    // An actor wider than the carrier cuts inside to a point just ahead of him; one already inside
    // follows him directly.
    if (iabs(a->x) > iabs(carrier->x)) {
      order->kind = 1;
      order->point = {carrier->x, int32_t(carrier->z + ((int64_t(carrier->vz) * 8) >> 16))};
    } else {
      order->kind = 7;
      order->target = carrier;
      order->sub = 2;
      order->arrival = 0;
    }
  } else {
    int32_t passkind = 0;
    bool rim = passpending(&passkind) != 0 && passkind == pk_rim;
    const actor &puck = *puckactor;
    bool across = (puck.x < 0) != (a->x < 0);
    // A cleared or rimmed puck on the other side of the ice is met rather than chased: the actor
    // goes to his own side near his own end boards, 144 short of them.
    if ((clearingshotteam() >= 0 || rim) && iabs(a->z) < rink.goalline && across) {
      order->kind = 1;
      order->point = {a->x < 0 ? -288 : 288, attackz(a, -(rink.halflength - 144))};
    } else {
      order->kind = 7;
      order->target = puckactor;
    }
  }
  if (skilllevel() == 3) order->speedclass = 3;
  issuemoveorder(a, order);
  if (order->result == skate_ok) objectiveflags(a) &= uint8_t(~of_locked);
}

// Moves the target sideways toward the line from the puck to the middle of the own net. The limits
// low and high are in the defensive frame, and a second call would add the shade again.
void shadetopuck(const actor *a, movegoal *order, int32_t low, int32_t high) {
  // The defensive frame: the own goal at +G.
  int32_t g = rink.goalline;
  int32_t tz = -attackz(a, order->point[1]), tx = -attackx(a, order->point[0]);
  int32_t pz = -attackz(a, puckactor->z), px = -attackx(a, puckactor->x);
  // A target no deeper than the puck has nothing to shade, and a puck level with the goal line
  // would divide by zero.
  if (!(pz < tz) || g == pz) return;
  // The order's own x is kept as an offset from the line: with the goal line at 4000, the puck at
  // x 800 and z 0, and a target at x 100 and z 2000, the result is 400 + 100 = 500.
  int64_t shade = int64_t(px) * (g - tz) / (g - pz) + tx;
  if (shade < low) shade = low;
  if (shade > high) shade = high;
  order->point[0] = -attackx(a, int32_t(shade));
}

void attackaimpoint(const actor *a, float *point) {
  bool plus = attackspositive(a);
  point[0] = 0.0f;
  point[1] = float(plus ? rink.goalline : -rink.goalline);
  const teamai &defending = teamaiof(teamof(a) ^ 1);
  // Unless the net is more than half open the shot goes to the middle, as it does for a side of 1.
  if (defending.netopening <= 50) return;
  int32_t side = defending.aimcode & 3;
  if (side == 0) point[0] = plus ? -120.0f : 120.0f;
  if (side == 2) point[0] = plus ? 120.0f : -120.0f;
}
