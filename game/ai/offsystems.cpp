// The team systems with the puck: the offensive-zone systems, the power
// plays, the breakouts and the neutral-zone regroup.
#include "ai/aibase.h"
#include "ai/carrier.h"
#include "ai/moveorder.h"
#include "ai/positions.h"
#include "ai/requests.h"
#include "ai/sysframe.h"
#include "ai/teamai.h"
#include "ai/zonepoints.h"
#include "engine/staterng.h"

using namespace sysframe;

namespace {

// By aggression2 1..5.
constexpr std::array<int32_t, 5> defencedepth = {0, 96, 192, 288, 480};
// Added to the high forward's depth in tacticoffence2, so greater aggression places that forward
// nearer the goal line.
constexpr std::array<int16_t, 5> pointdepth = {0, 48, 240, 480, 960};
// The point men's offset from the puck: the puck at or above -3311 in the
// frame, and deeper.
constexpr std::array<std::array<int32_t, 5>, 2> defenceoffset = {{{480, 432, 384, 336, 240}, {960, 864, 720, 576, 480}}};
// The cycle's roles of positions 3, 4 and 5 in each row.
constexpr std::array<std::array<int32_t, 3>, 3> cycleroles = {{{3, 4, 5}, {4, 5, 3}, {5, 3, 4}}};

// The wing's cycling point beside the forward at (ux, uz) of the frame:
// 720 across (not past the middle from its side), up from the goal line.
void cyclepoint(const dims &d, int32_t ux, int32_t uz, int32_t across, int32_t *x, int32_t *z) {
  // A shift that would cross the middle is dropped: from -500 a shift of 720 gives 220, so v stays
  // at -500, while from -800 it gives -80 and is kept.
  int32_t v = ux + across;
  if ((v < 0) != (ux < 0)) v = ux;
  *x = clampto(v, -(d.w - 480), d.w - 480);
  // A forward within 1200 of the goal line gets its wing 1200 further out; otherwise the wing goes
  // to 480 short of the line. The result never falls below the midpoint between blue line and goal
  // line.
  int32_t depth = uz > d.g - 1200 ? uz - 1200 : d.g - 480;
  int32_t low = d.b + (d.g - d.b) / 2;
  *z = depth < low ? low : depth;
}

bool goalieholds(const actor *a) {
  actor *h = holderplayer();
  return h != nullptr && teamof(h) == teamof(a) && h->position == 0;
}

// The net the actor's team attacks.
actor *attackednet(const actor *a) { return attackspositive(a) ? net15actor : net14actor; }

}  // namespace

// ---- offensive zone -----------------------------------------------------------------

int32_t tacticoffence1(actor *a, movegoal *order) {
  // In each tactic of this file a null order merely asks whether the system covers the actor, so
  // no point or phase may be touched before that test. A 1 here does not promise a target: the
  // full call can still return 0.
  if (!systemcovers(a, sys_offence1, 3, 5)) return 0;
  if (order == nullptr) return 1;
  const dims d = rinkdims();
  const teamai &t = teamaiof(teamof(a));
  int32_t row = 0;
  // Phases 1, 2 and 3 select rows 0, 1 and 2, and later phases stay on row 2. Outside zone 2, or
  // before the first phase, row 0 applies.
  if (puckzone(teamof(a)) == 2 && t.offencephase > 0) row = t.offencephase - 1 > 2 ? 2 : t.offencephase - 1;
  const std::array<int32_t, 3> &roles = cycleroles[size_t(row)];
  int32_t lowpos = 3;
  // Finds which position holds role 4 in this row. Row 1 is {4, 5, 3}, so position 3 is the low
  // forward; the other two are placed from it, hence the in-play test that follows.
  for (int32_t k = 0; k < 3; k++)
    if (roles[size_t(k)] == 4) lowpos = 3 + k;
  actor *low = mateat(a, lowpos);
  if (!inplay(low)) return 0;
  int32_t ux = attackframe(a, low->x), uz = attackframe(a, low->z);
  int32_t role = roles[size_t(a->homeposition - 3)];
  int32_t x = 0, z = 0;
  // The low forward stays on the side where it already stands, so it does not cross in front of
  // the net when the roles rotate.
  if (role == 4) {
    x = attackframe(a, a->x) < 0 ? -d.w / 2 : d.w / 2;
    z = d.g;
  } else {
    cyclepoint(d, ux, uz, role == 3 ? -720 : 720, &x, &z);
  }
  setattackpoint(a, order, x, z);
  return 1;
}

int32_t tacticoffence2(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_offence2, 3, 5)) return 0;
  if (order == nullptr) return 1;
  // The forward farthest from the attacked net goes high; the rest are left
  // to their states.
  bool plus = attackspositive(a);
  // Each forward runs this same scan and compares the result with itself, so one of them at most
  // takes the high spot. The puck holder is left out and can't be called back from its play.
  actor *high = nullptr;
  int32_t first = teamof(a) * 6;
  for (int32_t i = first; i < first + 6; i++) {
    actor &m = actors[size_t(i)];
    if (m.homeposition < 3 || m.homeposition > 5 || !onice(&m) || !inplay(&m)) continue;
    if (puckactor->holder == m.index) continue;
    // Equal depths are settled by index: the later player wins when attacking the positive end,
    // the earlier one at the other end. The answer is therefore the same whichever forward asks.
    bool better = high == nullptr || (plus ? m.z <= high->z : m.z > high->z);
    if (better) high = &m;
  }
  if (high != a) return 0;
  const dims d = rinkdims();
  int32_t x = 0;
  switch (a->homeposition) {
    case 3: x = aisvc.gamerand(240) - 960; break;
    case 4: x = aisvc.gamerand(960) - 480; break;
    default: x = 960 - aisvc.gamerand(240); break;
  }
  // A quarter of the way from the blue line to the goal line, spread about 240 either way, plus
  // the depth for aggression.
  int32_t z = d.b + (d.g - d.b) / 4 + aisvc.gamerand(480) - 240 +
              pointdepth[size_t(levelindex(teamaiof(teamof(a)).aggression2))];
  setattackpoint(a, order, x, z);
  return 1;
}

int32_t tacticoffence3(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_offence3, 1, 5)) return 0;
  if (order == nullptr) return 1;
  const dims d = rinkdims();
  int32_t px = attackframe(a, puckactor->x);
  // A pass under way does not count as loose, so the formation holds until the pass is settled.
  bool loose = puckactor->holder < 0 && passpending() == 0;
  int32_t x = 0, z = 0;
  switch (a->homeposition) {
    case 1:
      // Each defender follows the puck across its own half and waits at the middle when the puck
      // is on the other side. With px 300 the left one stands at 0 and the right one at 300, both
      // held 240 off the boards.
      x = px < 0 ? px : 0;
      if (x < 240 - d.w) x = 240 - d.w;
      z = d.b + 480;
      break;
    case 2:
      x = px > 0 ? px : 0;
      if (x > d.w - 240) x = d.w - 240;
      z = d.b + 480;
      break;
    case 3:
      // For a loose puck the wings close in on the net. Otherwise the wing on the puck's side goes
      // to the goal line near the boards and the far one takes the high middle; with the puck
      // exactly at 0 both go to the goal line.
      if (loose)
        x = -720, z = d.g - 336;
      else if (px > 0)
        x = 0, z = d.b + 2 * (d.g - d.b) / 3;
      else
        x = 480 - d.w, z = d.g;
      break;
    case 4:
      if (!loose)
        x = px / 2, z = d.b + (d.g - d.b) / 2;
      else
        x = 0, z = d.g - 720;
      break;
    default:
      if (loose)
        x = 720, z = d.g - 336;
      else if (px < 0)
        x = 0, z = d.b + 2 * (d.g - d.b) / 3;
      else
        x = d.w - 480, z = d.g;
      break;
  }
  setattackpoint(a, order, x, z);
  return 1;
}

namespace {

// The drive to the net's carrier while the phase is below 3: 1 with the
// target set, 0 when the carrier is declined.
int32_t offence4carrier(actor *a, movegoal *order, teamai &t, const dims &d) {
  actor *centre = mateat(a, 4);
  if (centre == nullptr) {
    // Declining the carrier also sets the phase to -2, here and in the coin toss below, so the
    // play is given up for the team as well as for this call.
    t.offencephase = -2;
    return 0;
  }
  // In this frame the attacked goal line lies at -d.g, so the smaller value is further up the ice
  // and m - l is how far the centre trails.
  int32_t l = defenceframe(a, a->z), m = defenceframe(a, centre->z);
  const aiactor &s = aiof(a);
  if (l < -2591) {
    setdefencepoint(a, order, sidemirror(a, d.w - 240), -d.g);
    order->speedclass = 1;
  } else {
    setdefencepoint(a, order, sidemirror(a, d.w - 480), -3312);
  }
  if (m - l > 576 && s.frontoppdist > 576) order->speedclass = 0;
  // The play moves to its second phase when the centre comes within 720 of the attacked goal line.
  if (t.offencephase == 1 && m < -(d.g - 720)) t.offencephase = 2;
  if (l < -3312 || (s.frontoppdist < 576 && l < -d.b)) {
    // The flag is set before the pass decision is called, and the pending test after it shows
    // whether a pass came out. Only without one is a shot considered: with the centre more than
    // 720 behind, half of the draws give the play up instead.
    passsearchflag = 1;
    aisvc.carrierpassdecision(a);
    if (passpending() == 0) {
      if (l + 720 < m) {
        if (aisvc.gamerand(2) != 0) {
          t.offencephase = -2;
          return 0;
        }
        if (!held(a)) requestshot(a, 0, 192, 4);
      } else if (!held(a)) {
        requestshot(a, 0, 160, 4);
      }
    }
  }
  return 1;
}

}  // namespace

int32_t tacticoffence4(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_offence4, 1, 5)) return 0;
  teamai &t = teamaiof(teamof(a));
  // From phase 3 the system belongs to the centre alone. The test stands before the null check, so
  // a mere query by another skater is refused too.
  if (t.offencephase > 2 && a->homeposition != 4) return 0;
  if (order == nullptr) return 1;
  const dims d = rinkdims();
  // Must come before the switch: the carrier, whatever its position, follows the drive instead of
  // its formation spot.
  if (t.offencephase < 3 && currentstate(a) == bs_puckc) return offence4carrier(a, order, t, d);
  bool left = (t.aiflags & tf_leftside) != 0;
  switch (a->homeposition) {
    case 1:
    case 2:
      setdefencepoint(a, order, sidemirror(a, 1056),
                      -(d.b + defencedepth[size_t(levelindex(t.aggression2))]));
      return 1;
    case 3:
    case 5: setdefencepoint(a, order, sidemirror(a, 672), -3312); return 1;
    default: break;
  }
  // Before phase 3 the centre waits on one side of the net. Afterwards it keeps the system only
  // with the puck, and its target lies on the opposite side behind the goal line.
  if (t.offencephase < 3) {
    setdefencepoint(a, order, left ? -480 : 480, clearingshotteam() >= 0 ? -d.h : -d.g);
    order->speedclass = uint8_t(speedclassfor(a));
    return 1;
  }
  if (puckactor->holder != a->index) return 0;
  int32_t tx = left ? 480 : -480;
  setdefencepoint(a, order, tx, 144 - d.h);
  if (t.offencephase == 3) {
    int32_t fx = defenceframe(a, a->x), fz = defenceframe(a, a->z);
    // Arrival needs the centre behind the goal line and no more than 192 short of the target
    // across: with tx 480 on the left-side play, fx above 288 is enough.
    if (fz < -d.g && ((left && fx > tx - 192) || (!left && fx < tx + 192))) t.offencephase = 4;
  }
  return 1;
}

int32_t tacticoffence5(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_offence5, 1, 5)) return 0;
  if (order == nullptr) return 1;
  const dims d = rinkdims();
  const teamai &t = teamaiof(teamof(a));
  int32_t c = defenceframe(a, puckactor->z);
  bool deep = c < -3311;
  switch (a->homeposition) {
    case 1:
    case 2:
      // The defender with the puck goes to a fixed spot; the others trail the puck. At c = -3500,
      // which is deep, aggression2 3 gives an offset of 720 and a depth of -2780.
      if (puckactor->holder == a->index)
        setdefencepoint(a, order, sidemirror(a, 480), -3312);
      else
        setdefencepoint(a, order, sidemirror(a, 1056),
                        c + defenceoffset[deep ? 1 : 0][size_t(levelindex(t.aggression2))]);
      break;
    case 3:
    case 5:
      if (deep)
        setdefencepoint(a, order, sidemirror(a, 576), -(d.g - 576));
      else
        setdefencepoint(a, order, sidemirror(a, 720), -(d.g - 720));
      break;
    default: setdefencepoint(a, order, 0, 768 - d.g); break;
  }
  return 1;
}

// ---- power plays ----------------------------------------------------------------------

int32_t tacticpowerplay1(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_powerplay1, 1, 5)) return 0;
  if (order == nullptr) return 1;
  const dims d = rinkdims();
  int32_t point = d.b + (d.g - d.b) / 2;
  // The formation is fixed and ignores the puck: two skaters wide at half depth, one high in the
  // middle and two 480 in front of the goal line.
  switch (a->homeposition) {
    case 1: setattackpoint(a, order, -3 * d.w / 4, point); break;
    case 2: setattackpoint(a, order, 0, d.b + 720); break;
    case 3: setattackpoint(a, order, -336, d.g - 480); break;
    case 4: setattackpoint(a, order, 336, d.g - 480); break;
    default: setattackpoint(a, order, 3 * d.w / 4, point); break;
  }
  return 1;
}

namespace {

// A wing of power play 2: the first spot of its side until both it has been
// placed and the centre stands across the ice from it; then a spot drawn
// while it has no request running, else the request's point is kept.
void powerplay2wing(actor *a, movegoal *order, const dims &d, uint8_t bit, int32_t side) {
  (void)d;
  actor *centre = mateat(a, 4);
  const auto &spots = zonepoints.ppwingspots;
  // Both x values are rink coordinates and need no mirroring, since only their signs are compared.
  // A missing centre keeps the wing on its first spot.
  bool first = (aim.ppwingplaced & bit) == 0 || centre == nullptr || ((centre->x < 0) == (a->x < 0));
  if (first) {
    setattackpoint(a, order, side * spots[0][0], spots[0][1]);
  } else {
    steerfields s = loadsteer(a);
    if (s.status == 0) {
      const auto &spot = spots[size_t(clampto(aisvc.gamerand(3), 0, 2))];
      setattackpoint(a, order, side * spot[0], spot[1]);
    } else {
      // The stored target is already in rink coordinates and goes in directly. Drawing a new spot
      // while a request runs would make the wing change direction at every placement.
      order->point = {s.targetx, s.targetz};
    }
  }
  // Set on every path, so the next placement may leave the first spot once the centre is across
  // the ice.
  aim.ppwingplaced |= bit;
}

}  // namespace

int32_t tacticpowerplay2(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_powerplay2, 1, 5)) return 0;
  if (order == nullptr) return 1;
  const dims d = rinkdims();
  switch (a->homeposition) {
    case 1:
    case 2: {
      bool left = a->homeposition == 1;
      actor *wing = mateat(a, left ? 3 : 5);
      // The defender lines up across the ice with the wing of its side and falls back to a fixed x
      // when there is none.
      int32_t x = wing != nullptr ? attackframe(a, wing->x) : left ? -240 - d.w / 2 : d.w / 2 + 240;
      setattackpoint(a, order, x, d.b + 480);
      break;
    }
    case 4: {
      // Behind the goal line on the side of the ice where the centre stands.
      int32_t x = a->x < 1 ? -d.w / 2 : d.w / 2;
      // x was chosen from the raw position, so it is stored as it is and z alone is converted;
      // setattackpoint takes frame values for both.
      order->point = {x, attackframe(a, d.g + 48)};
      break;
    }
    case 3: powerplay2wing(a, order, d, ppw_left, 1); break;
    default: powerplay2wing(a, order, d, ppw_right, -1); break;
  }
  return 1;
}

int32_t tacticpowerplay3(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_powerplay3, 3, 5)) return 0;
  if (order == nullptr) return 1;
  const dims d = rinkdims();
  if (a->homeposition == 4) {
    setattackpoint(a, order, attackframe(a, a->x) < 0 ? -d.w / 2 : d.w / 2, d.g);
    return 1;
  }
  actor *centre = mateat(a, 4);
  if (!inplay(centre)) return 0;
  int32_t x = 0, z = 0;
  int32_t cx = attackframe(a, centre->x), cz = attackframe(a, centre->z);
  // Close to the cycle of tacticoffence1 but with fixed roles and no stop at the middle: with the
  // centre at -500, position 5 goes to 220.
  x = clampto(cx + (a->homeposition == 3 ? -720 : 720), -(d.w - 480), d.w - 480);
  z = cz > d.g - 1200 ? cz - 1200 : d.g - 480;
  if (z < d.b + (d.g - d.b) / 2) z = d.b + (d.g - d.b) / 2;
  setattackpoint(a, order, x, z);
  return 1;
}

// ---- breakouts -------------------------------------------------------------------------

namespace {

// The carrier defender's way round the net in phase 2 and its arrival
// behind the net: 0 when the partner cannot play (the breakout ends).
// (x, z) is its own frame point, the target's x the row's.
int32_t behindnet(actor *a, movegoal *order, teamai &t, const dims &d, int32_t targetx, actor *partner,
                  int32_t partnerx, int32_t partnerz, bool roundnet) {
  // Mirroring by the actor's side lets one set of numbers serve both sides. In the defence frame
  // the own goal line is at d.g and the end boards are beyond it.
  int32_t x = sidemirror(a, defenceframe(a, a->x)), z = defenceframe(a, a->z);
  // Still on its own side of the net, the carrier is first led past the post by a two-point order
  // of kind 2. Once within 576 of the goal line it goes straight behind the net. Both replace the
  // target set by the caller.
  if (roundnet && x > -576) {
    if (z < d.g - 576) {
      order->kind = 2;
      setdefencepoint(a, order, sidemirror(a, 864), d.g - 144);
      order->point2 = {defenceframe(a, sidemirror(a, 576)), defenceframe(a, d.h - 144)};
    } else if (z < d.g) {
      setdefencepoint(a, order, sidemirror(a, 576), d.h - 144);
      order->speedclass = 1;
    }
  }
  // Phase 3 needs both skaters: the carrier within 192 of its target and behind the goal line, and
  // the partner near its own spot. Until then the carrier is sent to the same place again.
  if (iabs(x - targetx) < 192 && z > d.g) {
    if (!canplay(partner)) {
      t.systemphase = -2;
      return 0;
    }
    int32_t fx = sidemirror(a, defenceframe(a, partner->x)), fz = defenceframe(a, partner->z);
    if (fz > partnerz - 192 && fx < partnerx + 384) t.systemphase = 3;
  }
  return 1;
}

bool defender(const actor *a) { return a->homeposition == 1 || a->homeposition == 2; }
bool wing(const actor *a) { return a->homeposition == 3 || a->homeposition == 5; }
// The wing on the team's set-piece side.
bool sidewing(const actor *a, const teamai &t) {
  bool left = (t.aiflags & tf_leftside) != 0;
  return (a->homeposition == 3 && left) || (a->homeposition == 5 && !left);
}

// Shared by two breakouts, with v choosing the spots. Up to phase 1 the defenders take up their
// places, in phases 2 and 3 the carrier goes behind the net, and from phase 4 it leaves up the
// side.
int32_t breakout12(actor *a, movegoal *order, int32_t system, int32_t v) {
  if (!systemcovers(a, system, 1, 5)) return 0;
  if (order == nullptr) return 1;
  const dims d = rinkdims();
  teamai &t = teamaiof(teamof(a));
  int32_t phase = t.systemphase;
  bool carrier = puckactor->holder == a->index;
  if (defender(a)) {
    if (phase <= 1) {
      if (goalieholds(a))
        setdefencepoint(a, order, sidemirror(a, d.w / 2 + 288), d.g - 576);
      else
        setdefencepoint(a, order, sidemirror(a, d.w / 2), v == 1 ? d.g : d.g - 720);
      return 1;
    }
    if (carrier) {
      if (phase >= 4) {
        setdefencepoint(a, order, sidemirror(a, d.w - 288), d.g - 576);
        return 1;
      }
      // Variant 1 aims past the net to the other side, which is why it alone asks behindnet for
      // the way round. Variant 2 stays on the carrier's own side.
      int32_t tx = v == 1 ? -288 : 864;
      setdefencepoint(a, order, sidemirror(a, tx), d.h - 144);
      if (phase != 2) return 1;
      // Gives the other defender: 1 becomes 2 and 2 becomes 1.
      actor *partner = mateat(a, 3 - a->homeposition);
      int32_t px = v == 1 ? 288 - d.w : -3 * d.w / 4, pz = v == 1 ? d.h - 576 : d.h - 144;
      return behindnet(a, order, t, d, tx, partner, px, pz, v == 1);
    }
    if (v == 1)
      setdefencepoint(a, order, sidemirror(a, d.w - 288), d.h - 576);
    else
      setdefencepoint(a, order, sidemirror(a, 3 * d.w / 4), d.h - 144);
    order->arrival = 0;
    if (phase < 4) order->faceactor = attackednet(a);
    return 1;
  }
  if (carrier) {
    setdefencepoint(a, order, 0, d.g - 960);
    return 1;
  }
  // The forwards move up with the phase, from 1440 inside the own blue line to 480 and then onto
  // the line.
  int32_t z = phase < 3 ? d.b + 1440 : phase == 3 ? d.b + 480 : d.b;
  setdefencepoint(a, order, wing(a) ? sidemirror(a, d.w - 480) : 0, z);
  order->speedclass = 1;
  return 1;
}

int32_t breakout34(actor *a, movegoal *order, int32_t system, int32_t v) {
  if (!systemcovers(a, system, 1, 5)) return 0;
  if (order == nullptr) return 1;
  const dims d = rinkdims();
  teamai &t = teamaiof(teamof(a));
  int32_t phase = t.systemphase;
  bool carrier = puckactor->holder == a->index;
  if (defender(a)) {
    if (phase <= 1) {
      if (goalieholds(a))
        setdefencepoint(a, order, sidemirror(a, d.w / 2 + 288), d.g - 576);
      else
        setdefencepoint(a, order, sidemirror(a, 864), d.g);
      return 1;
    }
    if (carrier && phase < 4) {
      int32_t tx = v == 1 ? -288 : -864;
      setdefencepoint(a, order, sidemirror(a, tx), d.h - 144);
      if (phase != 2) return 1;
      // The centre is the partner here, unlike in breakout12. Its position is still mirrored by
      // the carrier's side inside behindnet, so px is written from the carrier's view.
      actor *partner = mateat(a, 4);
      int32_t px = v == 1 ? 288 - d.w : -240, pz = v == 1 ? d.g - 576 : 3312;
      return behindnet(a, order, t, d, tx, partner, px, pz, true);
    }
    if (phase < 4)
      setdefencepoint(a, order, sidemirror(a, v == 1 ? 0 : -720), d.g - 720);
    else
      setdefencepoint(a, order, sidemirror(a, 720), 3312);
    return 1;
  }
  // After phase 1 the wings split: the one on the set-piece side moves beyond the own blue line
  // and cuts across the middle from phase 4, while the other goes to a spot set by the variant.
  if (wing(a)) {
    if (phase <= 1)
      setdefencepoint(a, order, sidemirror(a, d.w - 480), 3312);
    else if (sidewing(a, t))
      setdefencepoint(a, order, sidemirror(a, phase >= 4 ? -288 : d.w - 720), phase >= 4 ? d.b - 576 : d.b - 288);
    else if (v == 2)
      setdefencepoint(a, order, sidemirror(a, d.w - 288), d.b);
    else
      setdefencepoint(a, order, sidemirror(a, 0), d.b - 960);
    return 1;
  }
  // The centre, mirrored by the set-piece side.
  if (phase <= 1) {
    setdefencepoint(a, order, 0, 3312);
    return 1;
  }
  if (carrier) {
    if (v == 1) {
      setdefencepoint(a, order, centremirror(a, 288 - d.w), 3024);
      // Variant 1 ends its carry by depth and records the clock together with phase 5; variant 2
      // goes by the side of the ice and leaves the clock alone.
      if (phase == 4 && defenceframe(a, a->z) < 3312) {
        t.zonetimestamp = mstate.secondsleft;
        t.systemphase = 5;
      }
    } else {
      setdefencepoint(a, order, centremirror(a, 720), 2592);
      if (phase == 4 && centremirror(a, defenceframe(a, a->x)) > 0) t.systemphase = 5;
    }
    return 1;
  }
  // Without the puck the centre waits near its own goal line until phase 4, then heads for the
  // middle of the rink. In variant 1 it faces the attacked net while it waits.
  if (v == 1) {
    if (phase < 4) {
      order->faceactor = attackednet(a);
      setdefencepoint(a, order, centremirror(a, 288 - d.w), d.g - 576);
    } else {
      setdefencepoint(a, order, centremirror(a, 288 - d.w), 0);
    }
  } else {
    if (phase < 4)
      setdefencepoint(a, order, centremirror(a, -240), 3312);
    else
      setdefencepoint(a, order, centremirror(a, 720), 0);
  }
  order->arrival = 0;
  return 1;
}

}  // namespace

int32_t tacticbreakout1(actor *a, movegoal *order) { return breakout12(a, order, sys_breakout1, 1); }
int32_t tacticbreakout2(actor *a, movegoal *order) { return breakout12(a, order, sys_breakout2, 2); }
int32_t tacticbreakout3(actor *a, movegoal *order) { return breakout34(a, order, sys_breakout3, 1); }
int32_t tacticbreakout4(actor *a, movegoal *order) { return breakout34(a, order, sys_breakout4, 2); }

int32_t tacticbreakout5(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_breakout5, 1, 5)) return 0;
  if (order == nullptr) return 1;
  const dims d = rinkdims();
  teamai &t = teamaiof(teamof(a));
  int32_t phase = t.systemphase;
  if (defender(a)) {
    if (phase <= 1) {
      if (goalieholds(a))
        setdefencepoint(a, order, sidemirror(a, d.w / 2 + 288), d.g - 576);
      else
        setdefencepoint(a, order, sidemirror(a, 1344), d.g - 480);
    } else if (puckactor->holder == a->index) {
      setdefencepoint(a, order, sidemirror(a, 1104), d.h - 144);
      int32_t x = sidemirror(a, defenceframe(a, a->x)), z = defenceframe(a, a->z);
      // Phase 3 follows from the carrier's arrival alone; no partner has to be ready as in the
      // other breakouts.
      if (phase == 2 && iabs(x - 1104) < 192 && z > d.g) t.systemphase = 3;
    } else {
      // Drawn again at each placement. The negative x puts the free defender on the other side
      // from its own, and the depth ranges from 480 inside the goal line down to about 3312.
      int32_t x = -480 - aisvc.gamerand(576);
      int32_t z = d.g - 480 - aisvc.gamerand(d.g - 3792);
      setdefencepoint(a, order, sidemirror(a, x), z);
    }
    return 1;
  }
  if (wing(a)) {
    if (phase <= 1)
      setdefencepoint(a, order, sidemirror(a, d.w - 960), 3312);
    else if (sidewing(a, t))
      setdefencepoint(a, order, sidemirror(a, d.w - 480), phase == 2 ? d.b : d.b - 960);
    else
      setdefencepoint(a, order, sidemirror(a, 0), d.g - 528);
    return 1;
  }
  if (phase <= 1)
    setdefencepoint(a, order, 0, 3312);
  else
    setdefencepoint(a, order, centremirror(a, 1056 - aisvc.gamerand(480)), 1656);
  return 1;
}

// ---- the neutral-zone regroup -------------------------------------------------------------

int32_t tacticneutral1(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_neutral1, 1, 5)) return 0;
  if (order == nullptr) return 1;
  const dims d = rinkdims();
  teamai &t = teamaiof(teamof(a));
  int32_t phase = t.neutralphase;
  actor *h = holderplayer();
  // The holder's depth counts whichever team it plays for; a loose puck uses the puck's own depth.
  int32_t hz = defenceframe(a, h != nullptr ? h->z : puckactor->z);
  bool late = phase >= 3;
  if (defender(a)) {
    if (!late) {
      setdefencepoint(a, order, sidemirror(a, 1056), d.b - 960);
      // The regroup begins when the defender with the puck has itself come out past the own blue
      // line.
      if (phase == 1 && h == a && defenceframe(a, a->z) < d.b) t.neutralphase = 2;
    } else {
      // The defenders follow behind the play, closer with more aggression: level 1 leaves 1200,
      // level 3 leaves 720 and level 5 leaves 240. The clamp keeps the gap within that range.
      setdefencepoint(a, order, sidemirror(a, 1056), hz + 1440 - 240 * clampto(t.aggression2, 1, 5));
    }
  } else if (wing(a) && sidewing(a, t)) {
    // From phase 3 this wing cuts inside to 480 beyond the attacking blue line, while the other
    // wing and the centre go no further than the line itself.
    if (!late)
      setdefencepoint(a, order, sidemirror(a, d.w / 2 + 480), 480);
    else
      setdefencepoint(a, order, sidemirror(a, 480), -480 - d.b);
  } else if (wing(a)) {
    if (!late)
      setdefencepoint(a, order, sidemirror(a, d.w - 480), -480);
    else
      setdefencepoint(a, order, sidemirror(a, d.w - 720), -d.b);
  } else {
    if (!late)
      setdefencepoint(a, order, centremirror(a, d.w / 2 - 480), -480);
    else
      setdefencepoint(a, order, centremirror(a, d.w - 480), -d.b);
  }
  return 1;
}
