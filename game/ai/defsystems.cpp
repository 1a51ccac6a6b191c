// The team systems without the puck: the defensive-zone coverages, the
// penalty kills, the forechecks and the two neutral-zone systems, with the
// marks of the man-to-man coverage, the zone boxes and the trap's line.
#include "ai/aibase.h"
#include "ai/moveorder.h"
#include "ai/positions.h"
#include "ai/sysframe.h"
#include "ai/teamai.h"
#include "ai/zonepoints.h"
#include "engine/pass.h"
#include "engine/staterng.h"

using namespace sysframe;

namespace {

// The first actor of the team's current play 6, 7, 8, 11 or 12.
bool leadsplay(const actor *a) {
  const teamai &t = teamaiof(teamof(a));
  switch (t.teamaiplay) {
    case 6:
    case 7:
    case 8:
    case 11:
    case 12: return t.playactor == a->index;
    default: return false;
  }
}

// The box of the play position in the defence frame (own net at +G).
const std::array<int32_t, 4> &framebox(const actor *a) {
  // The clamp keeps the table index within 0 to 5, so an unexpected position reads an end box
  // instead of running past the table.
  return zonepoints.coverboxes[size_t(clampto(a->homeposition, 0, 5))];
}

// The diamond spots shared by coverage 3, penalty kill 2 and coverage 5.
bool diamondspot(const actor *a, int32_t position, const dims &d, int32_t *x, int32_t *z) {
  (void)a;
  // False means the position has no spot here, position 4 above all, and leaves x and z untouched.
  // The callers rely on it to choose their own handling of the centre.
  switch (position) {
    case 1: *x = 336, *z = d.g - 720; return true;
    case 2: *x = -336, *z = d.g - 720; return true;
    case 3: *x = 576, *z = d.b + 720; return true;
    case 5: *x = -576, *z = d.b + 720; return true;
    default: return false;
  }
}

// Sets a spot of the defence frame, shaded toward the puck, in mode 5.
void shadedspot(actor *a, movegoal *order, int32_t x, int32_t z, int32_t low, int32_t high) {
  // The spot must be set first, because the shading then works on the order that already holds it.
  setdefencepoint(a, order, x, z);
  shadetopuck(a, order, low, high);
  order->sub = 5;
}

}  // namespace

// ---- the zone boxes ------------------------------------------------------------------

void coverbox(const actor *a, std::array<int32_t, 4> &box) {
  // A box is stored as low x, high z, high x, low z. Negating swaps the ends as well, so the low
  // and high slots stay in order: an x range of 100 to 500 becomes -500 to -100.
  const std::array<int32_t, 4> &f = framebox(a);
  if (attackspositive(a))
    box = {-f[2], -f[3], -f[0], -f[1]};
  else
    box = f;
}

// The edges count as inside. The box is filled in even when the answer is 0, and an actor that
// leads one of the listed plays gets 1 wherever it stands.
int32_t inzonebox(const actor *a, std::array<int32_t, 4> &box) {
  coverbox(a, box);
  if (a->x >= box[0] && a->x <= box[2] && a->z >= box[3] && a->z <= box[1]) return 1;
  return leadsplay(a) ? 1 : 0;
}

// ---- coverages ---------------------------------------------------------------------------

int32_t tacticcoverage1(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_coverage1, 1, 5)) return 0;
  // A null order only asks whether the system takes the actor, and chasepuck asks several systems
  // this way. The answer has to come before anything is written through the pointer.
  if (order == nullptr) return 1;
  // With the puck in another zone the system still claims the actor but leaves the order exactly
  // as the caller prepared it.
  if (puckzone(teamof(a)) != 0) return 1;
  const dims d = rinkdims();
  const std::array<int32_t, 4> &box = framebox(a);
  int32_t xfrom = box[0], zto = box[1], xto = box[2], zfrom = box[3];
  int32_t px = defenceframe(a, puckactor->x), pz = defenceframe(a, puckactor->z);
  // The puck's depth from d.b to d.h is mapped linearly onto the box from zfrom to zto. The
  // product is taken in 64 bits so that it can't overflow.
  int32_t z = zfrom + int32_t(int64_t(pz - d.b) * (zto - zfrom) / (d.h - d.b));
  int32_t x = 0;
  if (a->homeposition >= 3) {
    // Positions 3 to 5 slide across the box in proportion to the puck's place across the rink.
    // With a box of -600 to 600 and the puck at half of d.w, x is -600 + 900 = 300. Defenders
    // instead follow the puck's own x until the box edge stops them.
    x = xfrom + int32_t(int64_t(xto - xfrom) * (px + d.w) / (2 * d.w));
  } else {
    x = clampto(px, xfrom, xto);
    z = clampto(z, -d.g, d.g);
  }
  setdefencepoint(a, order, x, z);
  return 1;
}

int32_t markfor(actor *a, movegoal *order) {
  // Indexed by the actor's own position, this gives the opposing position to mark. The pairs work
  // both ways, 1 with 5, 2 with 3 and 4 with 4, since teams facing each other have their sides
  // reversed.
  static constexpr std::array<int32_t, 6> marks = {-1, 5, 3, 2, 4, 1};
  int32_t p = a->homeposition;
  if (p < 1 || p > 5) return -1;
  actor *mark = playerat(teamaiof(teamof(a) ^ 1).positionmap[size_t(marks[size_t(p)])]);
  if (mark == nullptr) return -1;
  if (order == nullptr) return mark->index;
  const dims d = rinkdims();
  int32_t x = defenceframe(a, projectx(mark)), z = defenceframe(a, projectz(mark));
  int32_t own = defenceframe(a, a->z);
  // Up-ice of the actor and outside its zone: wait at the line.
  if (z < own && z < d.b) {
    // Positions 3 to 5 wait at d.b and the defenders halfway from there to d.g, both kept within
    // 960 of the middle.
    z = p >= 3 ? d.b : d.b + (d.g - d.b) / 2;
    x = clampto(x, -960, 960);
  }
  int32_t px = defenceframe(a, puckactor->x);
  if (px > x) x += 144;
  if (px < x) x -= 144;
  const passrequest &pass = passreq();
  bool tomark = (pass.state & ps_armed) != 0 && pass.receiver == mark->index;
  // The actor stands 240 nearer its own net than the mark, unless an armed pass is going to that
  // mark; then it stays level with the mark's projected position.
  if (!tomark) z += 240;
  z = clampto(z, -d.g, d.g);
  setdefencepoint(a, order, x, z);
  return mark->index;
}

int32_t mayleavemark(actor *a) {
  int32_t mark = markfor(a, nullptr);
  if (mark < 0) return 1;
  actor *h = holderplayer();
  // This also covers a holder index that yields no player, so h can be read freely below.
  if (puckactor->holder < 0 || h == nullptr) return 1;
  if (h->index == mark) return 1;
  // The own net is at the positive end of this frame, so a smaller puck z means that the puck is
  // still up-ice of the actor.
  if (defenceframe(a, puckactor->z) < defenceframe(a, a->z)) return 1;
  return leadsplay(a) ? 1 : 0;
}

int32_t tacticcoverage2(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_coverage2, 1, 5)) return 0;
  // The mark is looked up before the null-order answer, so a bare question also gets 0 when there
  // is nobody to mark.
  if (markfor(a, nullptr) < 0) return 0;
  if (order == nullptr) return 1;
  markfor(a, order);
  return 1;
}

int32_t tacticcoverage3(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_coverage3, 1, 5)) return 0;
  if (order == nullptr) return 1;
  const dims d = rinkdims();
  int32_t x = 0, z = 0;
  if (!diamondspot(a, a->homeposition, d, &x, &z)) {
    // The centre attacks the puck.
    referencepoint(&x, &z);
    // The reference point is already in rink coordinates, so it is stored directly;
    // setdefencepoint would treat it as a frame position.
    order->point = {x, z};
    return 1;
  }
  shadedspot(a, order, x, z, 168, 504);
  return 1;
}

int32_t tacticcoverage4(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_coverage4, 1, 5)) return 0;
  if (order == nullptr) return 1;
  const dims d = rinkdims();
  int32_t px = defenceframe(a, puckactor->x), pz = defenceframe(a, puckactor->z);
  int32_t p = a->homeposition;
  // A puck at exactly 0 makes neither side strong, and then both defenders and both wings take
  // their weak-side spots.
  bool strong = ((p == 1 || p == 3) && px >= 1) || ((p == 2 || p == 5) && px < 0);
  bool high = pz < 2592;
  int32_t x = 0, z = 0;
  if (p == 4) {
    // With the puck high the centre holds midway between d.b and d.g. Otherwise it takes half the
    // puck's x and half the remaining depth: if d.g were 4000, a puck at 3000 would put it at
    // 3500.
    if (high)
      x = 0, z = d.b + (d.g - d.b) / 2;
    else
      x = px / 2, z = pz > d.g ? d.g : pz + (d.g - pz) / 2;
  } else if (p <= 2) {
    if (strong && high)
      x = px / 2, z = 4032;
    else if (strong)
      x = px, z = pz > d.g - 240 ? d.g - 240 : pz;
    else if (high)
      x = sidemirror(a, 720), z = 4032;
    else
      x = sidemirror(a, 48), z = d.g - 672;
  } else {
    if (strong)
      x = px, z = high ? 2592 : 3552;
    else if (high)
      x = sidemirror(a, 1056), z = 2592;
    else
      x = sidemirror(a, 48), z = 3312;
  }
  setdefencepoint(a, order, x, z);
  return 1;
}

int32_t tacticcoverage5(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_coverage5, 1, 5)) return 0;
  const teamai &t = teamaiof(teamof(a));
  actor *shadow = playerat(t.shadowown);
  actor *shadowed = playerat(t.shadowopp);
  bool isshadow = shadow == a;
  // A shadow with nobody to follow is refused here, so the code below can use shadowed without
  // another test.
  if (isshadow && shadowed == nullptr) return 0;
  // The centre takes the shadow's spot; without a shadow it has none.
  int32_t spot = a->homeposition;
  if (!isshadow && spot == 4) {
    // The centre fills the spot that the shadow left, so a shadow at position 3 sends it to
    // position 3's diamond spot. A shadow whose own position is 4 leaves no spot to fill.
    if (shadow == nullptr || shadow->homeposition == 4) return 0;
    spot = shadow->homeposition;
  }
  if (order == nullptr) return 1;
  if (isshadow) {
    order->kind = 6;
    order->target = shadowed;
    order->second = puckactor;
    order->faceactor = shadowed;
    order->angle = 0;
    order->sub = 7;
    setorderflags(*order, uint8_t(orderflags(*order) & ~0x10));
    // The speed class is changed only when the actor is already nearer its own net than the
    // opponent it shadows.
    if (defenceframe(a, a->z) > defenceframe(a, shadowed->z)) order->speedclass = uint8_t(speedclassfor(a));
    return 1;
  }
  const dims d = rinkdims();
  int32_t x = 0, z = 0;
  if (!diamondspot(a, spot, d, &x, &z)) return 0;
  shadedspot(a, order, x, z, 168, 504);
  return 1;
}

// ---- penalty kills ------------------------------------------------------------------------

int32_t tacticpenaltykill1(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_penaltykill1, 1, 5)) return 0;
  if (order == nullptr) return 1;
  const dims d = rinkdims();
  int32_t x = 0, z = 0;
  switch (a->homeposition) {
    case 1: x = 240, z = d.g - 720; break;
    case 2: x = -240, z = d.g - 720; break;
    case 3: x = 240, z = d.g - 1200; break;
    case 5: x = -240, z = d.g - 1200; break;
    default:
      // With onice at 4 the centre stands alone in the middle. Otherwise it completes the front
      // pair: beside a position 5 in play it takes position 3's side, else it takes position 5's.
      z = d.g - 1200;
      if (teams[size_t(teamof(a))].onice == 4)
        x = 0;
      else
        x = inplay(mateat(a, 5)) ? 240 : -240;
      break;
  }
  shadedspot(a, order, x, z, 120, 360);
  return 1;
}

int32_t tacticpenaltykill2(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_penaltykill2, 1, 5)) return 0;
  if (order == nullptr) return 1;
  const dims d = rinkdims();
  int32_t x = 0, z = 0;
  if (!diamondspot(a, a->homeposition, d, &x, &z)) {
    x = inplay(mateat(a, 5)) ? 576 : -96;
    z = d.b + 720;
  }
  shadedspot(a, order, x, z, 168, 504);
  return 1;
}

int32_t tacticpenaltykill3(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_penaltykill3, 1, 5)) return 0;
  if (order == nullptr) return 1;
  const dims d = rinkdims();
  // This is halfway between the high spot at d.b + 720 and the deep spot at d.g - 720. With d.b at
  // 1000 and d.g at 4000 it gives 2500.
  int32_t depth = (d.b + 720) + ((d.g - 720) - (d.b + 720)) / 2;
  int32_t x = 0, z = 0;
  switch (a->homeposition) {
    case 1: x = 432, z = depth; break;
    case 2: x = 0, z = d.g - 720; break;
    case 4: x = 0, z = d.b + 720; break;
    case 5: x = -432, z = depth; break;
    default:
      // Position 3 lands here. Beside a position 4 it takes the side spot of position 5; without
      // one it takes the high spot itself.
      if (mateat(a, 4) != nullptr)
        x = -432, z = depth;
      else
        x = 0, z = d.b + 720;
      break;
  }
  setdefencepoint(a, order, x, z);
  order->sub = 5;
  return 1;
}

// ---- forechecks ---------------------------------------------------------------------------

namespace {

// The kinds set how the defenders stand: fc_plain keeps them wide, fc_puckside lets one move in,
// fc_held also shortens their distance to the reference point, and fc_pinch adds the exception at
// the blue line and the last man's gap.
enum forecheckkind { fc_plain, fc_puckside, fc_held, fc_pinch };

// The forechecking defender: x by the frame, z in rink coordinates behind
// the reference point.
void forecheckdefender(actor *a, movegoal *order, forecheckkind kind) {
  const dims d = rinkdims();
  int32_t rx = 0, rz = 0;
  referencepoint(&rx, &rz);
  int32_t fx = defenceframe(a, rx);
  bool puckside = (a->homeposition == 1 && fx < 0) || (a->homeposition == 2 && fx > 0);
  int32_t x = kind != fc_plain && puckside ? 240 : 1056;
  bool plus = attackspositive(a);
  int32_t z = 0;
  if (kind == fc_plain || kind == fc_puckside) {
    // These depths are rink coordinates, so each direction of attack needs its own sign and limit.
    // Attacking positive, a reference z of 2000 gives 800, while 3000 gives 1800 and is cut to
    // 1152.
    z = plus ? rz - 1200 : rz + 1200;
    z = plus ? (z > 1152 ? 1152 : z) : (z < -1152 ? -1152 : z);
  } else {
    z = plus ? rz - 720 : rz + 720;
    // Not past the attacked blue line, except the strong-side defender's pinch.
    if (!(kind == fc_pinch && puckside)) z = plus ? (z > d.b ? d.b : z) : (z < -d.b ? -d.b : z);
  }
  // Only x is still in the defence frame and needs turning back. Passing this z through
  // setdefencepoint would convert a value that is already in rink coordinates.
  order->point = {defenceframe(a, sidemirror(a, x)), z};
}

int32_t forecheck(actor *a, movegoal *order, int32_t system, forecheckkind kind) {
  if (!systemcovers(a, system, 1, 5)) return 0;
  const dims d = rinkdims();
  int32_t p = a->homeposition;
  // Forechecks 4 and 5 place a wing only beside both the centre and the other wing.
  actor *centre = nullptr, *other = nullptr;
  if ((kind == fc_held || kind == fc_pinch) && (p == 3 || p == 5)) {
    // Only this branch sets centre, so a non-null centre further down also means a wing under
    // fc_held or fc_pinch.
    centre = mateat(a, 4);
    other = mateat(a, p == 3 ? 5 : 3);
    if (centre == nullptr || other == nullptr) return 0;
  }
  if (order == nullptr) return 1;
  if (p <= 2) {
    forecheckdefender(a, order, kind);
  } else if (p == 4) {
    // Negative z is the attacking end in this frame, so the centre stands 720 beyond the far blue
    // line.
    setdefencepoint(a, order, 0, -(d.b + 720));
  } else if (centre != nullptr) {
    // When both the centre and the other wing are in a chasing state, this wing takes the middle;
    // otherwise it keeps its lane 480 in from d.w.
    auto chasing = [](const actor *m) { return currentstate(m) == bs_nearest || currentstate(m) == bs_defsupport; };
    if (chasing(centre) && chasing(other))
      setdefencepoint(a, order, 0, -(d.b + 720));
    else
      setdefencepoint(a, order, sidemirror(a, d.w - 480), -(d.b + 720));
  } else {
    setdefencepoint(a, order, sidemirror(a, d.w - 480), -(d.b + 720));
  }
  if (kind == fc_pinch && aim.lastman[size_t(teamof(a))] == a->index) {
    // The last man stays the gap behind the most advanced attacker.
    actor *m = playerat(aim.mostadvanced[size_t(teamof(a) ^ 1)]);
    if (m != nullptr) {
      // The opponent's depth is advanced by its velocity first. The limit then moves the target
      // only toward the own net: attacking positive, with mz at 500 and a gap of 300, z may be at
      // most 200.
      int32_t mz = m->z + (m->vz >> 12), gap = depthgapfor(teamaiof(teamof(a)).aggression);
      int32_t &z = order->point[1];
      if (attackspositive(a)) {
        if (z > mz - gap) z = mz - gap;
      } else if (z < mz + gap) {
        z = mz + gap;
      }
    }
  }
  return 1;
}

}  // namespace

// Forechecks 1 and 2 are one system.
int32_t tacticforecheck1(actor *a, movegoal *order) { return forecheck(a, order, sys_forecheck1, fc_plain); }
int32_t tacticforecheck2(actor *a, movegoal *order) { return forecheck(a, order, sys_forecheck2, fc_plain); }
int32_t tacticforecheck3(actor *a, movegoal *order) { return forecheck(a, order, sys_forecheck3, fc_puckside); }
int32_t tacticforecheck4(actor *a, movegoal *order) { return forecheck(a, order, sys_forecheck4, fc_held); }
int32_t tacticforecheck5(actor *a, movegoal *order) { return forecheck(a, order, sys_forecheck5, fc_pinch); }

// ---- the neutral zone ----------------------------------------------------------------------

int32_t trapline(const actor *a, int32_t *mode, int32_t *depth) {
  const dims d = rinkdims();
  // Aggression 3 is neutral. At 5 the shift is 480 and the returned depth -480, which is farther
  // up-ice in the defence frame; at 1 both signs turn round.
  int32_t dd = 240 * (teamaiof(teamof(a)).aggression - 3);
  int32_t p = puckactor->z + (puckactor->vz >> 12);
  if (attackspositive(a)) {
    // Once the puck is projected to the own blue line or past it there is no trap, and mode and
    // depth are left unwritten, so callers must test the result or set them beforehand.
    if (p <= -d.b) return 0;
    *mode = p < d.b + dd ? 1 : 2;
  } else {
    if (p >= d.b) return 0;
    *mode = p <= -(d.b + dd) ? 2 : 1;
  }
  *depth = -dd;
  return 1;
}

int32_t tacticneutraldefence1(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_neutraldefence1, 1, 5)) return 0;
  if (order == nullptr) return 1;
  int32_t mode = 0, depth = 0;
  // A bare question was answered with 1 above, yet a real placement can still be refused here when
  // the trap has no line.
  if (trapline(a, &mode, &depth) == 0) return 0;
  const dims d = rinkdims();
  int32_t rx = 0, rz = 0;
  referencepoint(&rx, &rz);
  if (a->homeposition == 4) {
    order->point = {rx, rz};
    return 1;
  }
  int32_t t = 2 * d.w / 3;
  // Since t is two thirds of d.w, ix is about a third of the reference x: 900 gives 300. The
  // wings' t plus ix therefore reaches about d.w at most.
  int32_t ix = rx - int32_t(int64_t(rx) * t / d.w);
  if (attackspositive(a)) ix = -ix;
  // In mode 1 the formation moves with the puck, d.b nearer the own net; in mode 2 it holds the
  // fixed line from the aggression. The defenders stand q behind that line and the wings q ahead
  // of it.
  int32_t line = mode == 1 ? d.b + defenceframe(a, rz) : depth;
  int32_t q = 3 * d.b / 4;
  int32_t inner = mode == 1 ? t - 720 : t - 240;
  int32_t x = 0, z = 0;
  switch (a->homeposition) {
    case 1: x = inner + ix, z = line + q; break;
    case 2: x = ix - inner, z = line + q; break;
    case 3: x = t + ix, z = line - q; break;
    default: x = ix - t, z = line - q; break;
  }
  setdefencepoint(a, order, x, z);
  return 1;
}

int32_t tacticneutraldefence2(actor *a, movegoal *order) {
  if (!systemcovers(a, sys_neutraldefence2, 1, 5)) return 0;
  // A bare question leaves the side flag and the phase alone. The pursuit gate in chasepuck asks
  // this way and then reads both, so it sees the values of the last real placement.
  if (order == nullptr) return 1;
  const dims d = rinkdims();
  teamai &t = teamaiof(teamof(a));
  int32_t rx = 0, rz = 0;
  referencepoint(&rx, &rz);
  int32_t px = defenceframe(a, rx), pz = defenceframe(a, rz);
  if (px >= 1)
    t.aiflags |= tf_leftside;
  else
    t.aiflags &= uint8_t(~tf_leftside);
  // Phase 1 lasts while the reference point is in the far half; exactly 0 already counts as phase
  // 2.
  t.neutraldefphase = int16_t(pz < 0 ? 1 : 2);
  bool left = (t.aiflags & tf_leftside) != 0;
  int32_t p = a->homeposition;
  bool strong = ((p == 1 || p == 3) && left) || ((p == 2 || p == 5) && !left);
  bool first = t.neutraldefphase == 1;
  int32_t ag = clampto(t.aggression, 1, 5);
  int32_t x = 0, z = 0;
  if (p == 4) {
    x = px, z = pz;
  } else if (p <= 2) {
    // In phase 2 the offset is the distance kept behind the puck, and it shrinks with aggression:
    // 1104 at 1 and 720 at 5 for the strong side, 2640 and 1680 for the weak side.
    if (strong)
      x = px, z = first ? d.b / 2 : 1200 - 96 * ag + pz;
    else if (first)
      x = sidemirror(a, 1056), z = d.b;
    else
      x = sidemirror(a, 480), z = 2880 - 240 * ag + pz;
  } else if (strong) {
    // Below aggression 4 the strong wing waits near the boards in phase 1, at 384 for aggression 1
    // and at 0 for 3. Otherwise it goes to the reference point, as the centre does.
    if (first && ag < 4)
      x = sidemirror(a, d.w - 480), z = 576 - 192 * ag;
    else
      x = px, z = pz;
  } else if (first) {
    x = sidemirror(a, d.w - 480), z = 720 - 96 * ag + pz;
  } else {
    x = sidemirror(a, d.w - 720), z = 1680 - 144 * ag + pz;
  }
  setdefencepoint(a, order, x, z);
  return 1;
}
