// Lanes, threats and the net's openings.
#include "ai/lanes.h"

#include <cmath>

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/positions.h"
#include "ai/teamai.h"
#include "engine/gamerand.h"
#include "engine/pairgeom.h"
#include "engine/staterng.h"
#include "fixmath.h"

namespace {

// The low two bits of a code pick the side and the next two the height. Ties in netaimpoint go to
// the earlier entry, so this order ranks equal openings: height 4 before 0 before 8, and the
// centre first within a height.
constexpr std::array<int32_t, 9> aimorder = {5, 4, 6, 1, 0, 2, 9, 8, 10};

int32_t iabs(int32_t v) { return v < 0 ? -v : v; }

// The octant of b seen from a in a's attack frame (0 toward the attacked goal).
int32_t attackoctant(const actor *a, const actor *b) {
  int32_t o = vectoroctant(b->x - a->x, b->z - a->z);
  if (o > 7) return 0;  // no offset: straight ahead
  // Flipping bit 2 turns the octant by half a turn, so 1 becomes 5 for a team attacking the
  // negative end.
  return attackspositive(a) ? o : o ^ 4;
}

bool rearoctant(int32_t o) { return o >= 3 && o <= 5; }

actor *attackednet(const actor *a) { return attackspositive(a) ? net15actor : net14actor; }

void clearscan(aiactor &s) {
  s.octantoppdist.fill(scannone);
  s.octantopp.fill(-1);
  s.frontoppdist = scannone;
  s.frontoppoctant = 255;
}

}  // namespace

// The holder takes part in the search himself. When he is the nearest, the answer is null rather
// than the next best mate.
actor *slotmate() {
  actor *holder = playerat(puckactor->holder);
  if (holder == nullptr) return nullptr;
  bool plus = attackspositive(holder);
  int32_t netz = plus ? rink.goalline : -rink.goalline;
  int32_t first = teamof(holder) * 6;
  actor *best = nullptr;
  int64_t bestd = 0;
  for (int32_t i = first; i < first + 6; i++) {
    actor &m = actors[size_t(i)];
    if (isgoalie(&m) || !canplay(&m)) continue;
    // Standing still along z counts as not skating toward the net.
    if (plus ? m.vz <= 0 : m.vz >= 0) continue;
    int64_t dz = int64_t(m.z) - netz;
    int64_t d = int64_t(m.x) * m.x + dz * dz;
    if (best == nullptr || d < bestd) best = &m, bestd = d;
  }
  return best == holder ? nullptr : best;
}

// The nearest opponent to the line wins, with no limit on how far off it he may be, so a caller
// that needs a real threat must test the distance itself.
actor *lanecutter(actor *a, actor *target, int32_t flag) {
  if (target == nullptr) return nullptr;
  int32_t zone = puckzone(teamof(a) ^ 1);
  if ((zone == 1 || zone == 2) && attackz(a, target->z) > attackz(a, a->z)) return nullptr;
  const float from[2] = {target->fx, target->fz}, to[2] = {puckactor->fx, puckactor->fz};
  // A lane of no length has no one across it.
  if (!(distsq(from, to) > 0.0f)) return nullptr;
  int32_t first = (teamof(a) ^ 1) * 6;
  actor *best = nullptr;
  float bestd = 0.0f;
  for (int32_t i = first; i < first + 6; i++) {
    actor &o = actors[size_t(i)];
    if (o.position == 0) continue;
    if ((zone == 1 || zone == 2) && (o.homeposition == 1 || o.homeposition == 2)) continue;
    if (!canplay(&o)) continue;
    if (!flag && currentstate(&o) == bs_nearest) continue;
    const float p[2] = {o.fx, o.fz};
    float t = segmentparam(from, to, p);
    // The foot of the perpendicular must lie strictly between target and puck; an opponent beyond
    // either end does not cut the lane, however near he is.
    if (!(t > 0.0f && t < 1.0f)) continue;
    float foot[2];
    lerppoint(from, to, foot, t);
    float d = distsq(p, foot);
    if (best == nullptr || d < bestd) best = &o, bestd = d;
  }
  return best;
}

actor *shotlanecutter(actor *a, int32_t flag) { return lanecutter(a, attackednet(a), flag); }

uint32_t scanopponents(actor *a) {
  aiactor &s = aiof(a);
  // The result stands for one game clock value. Clearing scanned forces a fresh scan within the
  // same tick.
  if (s.scanned != 0 && s.scanstamp == mstate.gameclock) return s.frontoppdist;
  s.scanned = 1;
  s.scanstamp = mstate.gameclock;
  clearscan(s);
  int32_t first = a->index < 6 ? 6 : 0;
  for (int32_t i = first; i < first + 6; i++) {
    actor &o = actors[size_t(i)];
    if (o.position <= 0 || !onice(&o)) continue;
    int32_t octant = attackoctant(a, &o);
    uint32_t d = uint32_t(playerdist(a, &o));
    if (d < s.octantoppdist[size_t(octant)]) {
      s.octantoppdist[size_t(octant)] = d;
      s.octantopp[size_t(octant)] = int16_t(i);
    }
    // The rear octants still get their own entries above; they are left out of the front distance
    // alone, which stays scannone when nobody is ahead.
    if (!rearoctant(octant) && d < s.frontoppdist) {
      s.frontoppdist = d;
      s.frontoppoctant = uint8_t(octant);
    }
  }
  return s.frontoppdist;
}

int32_t listopponents(actor *a, int32_t flag) {
  aiactor &s = aiof(a);
  // The list overwrites the fields the scan caches, so the cache is dropped here and the next
  // scanopponents fills them again. Read the list before that happens.
  s.scanned = 0;
  clearscan(s);
  int32_t first = a->index < 6 ? 6 : 0, count = 0;
  for (int32_t i = first; i < first + 6; i++) {
    actor &o = actors[size_t(i)];
    if (o.position <= 0 || !onice(&o)) continue;
    int32_t d = fixdist(o.x - a->x, o.z - a->z);
    if (d > 1440) continue;
    if (flag && rearoctant(attackoctant(a, &o))) continue;
    // Here the slots are list positions 0 to count - 1, not octants, and the front fields stay
    // cleared.
    s.octantoppdist[size_t(count)] = uint32_t(d);
    s.octantopp[size_t(count)] = int16_t(i);
    count++;
  }
  return count;
}

// The direction is shared by later laneblocker calls, so it must be set before they are made.
void setlanedirection(int32_t angle) { aim.lanedirection = int16_t(angle); }

int32_t laneblocker(actor *a, actor *b, int32_t tolerance) {
  if (b == nullptr || b->active == 0 || b->puckdist > a->puckdist) return 0;
  // The difference is wrapped to 16 bits so that angles on both sides of the half turn compare as
  // close: -32000 against 32000 gives 1536, not -64000.
  int32_t off = int16_t(uint16_t(uint32_t(playerangle(puckactor, b)) - uint32_t(uint16_t(aim.lanedirection))));
  return iabs(off) < tolerance ? 1 : 0;
}

int32_t netaimpoint(int32_t team, int32_t *code) {
  actor *goalie = findbyposition(team & 1, 0);
  // An empty net is fully open, and code 5 aims at its centre.
  if (goalie == nullptr || goaliepulled(team)) {
    *code = 5;
    return 100;
  }
  int32_t best = -1;
  *code = 5;
  for (int32_t c : aimorder) {
    int32_t r = aimopening(goalie, c, puckactor->x, puckactor->z);
    // The opening is doubled and capped, so a raw 20 reads 40, and 50 or more reads 100.
    int32_t opening = 2 * r < 100 ? 2 * r : 100;
    if (opening > best) best = opening, *code = c;
  }
  return best;
}

int32_t pressuremarked(actor *carrier) {
  // The scan must come first, since the octant entries read below may be from an earlier tick or
  // hold a list.
  scanopponents(carrier);
  const aiactor &s = aiof(carrier);
  return s.octantopp[7] >= 0 || s.octantopp[0] >= 0 || s.octantopp[1] >= 0 ? 1 : 0;
}

int32_t aimopening(actor *goalie, int32_t code, int32_t x, int32_t z) {
  int32_t g = rink.goalline;
  // The goalie defends the positive end when his team attacks the negative one.
  bool positiveend = !attackspositive(goalie);
  uint32_t f = aim.goalieflags[positiveend ? 1 : 0];
  int32_t gz = positiveend ? g : -g;
  int32_t side = code & 3, height = code & 0x0C;
  // The sides swap with the end of the rink, and attackaimpoint uses the same signs for sides 0
  // and 2. Change both together.
  int32_t ax = side == 1 ? 0 : side == 2 ? (positiveend ? 120 : -120) : (positiveend ? -120 : 120);
  int32_t d, vx, vz;
  bool infront = iabs(z) < g;
  if (infront) {
    const int32_t from[2] = {x, z}, to[2] = {ax, gz};
    int32_t i[2];
    // For a puck between the goal lines, the opening grows with the goalie's distance to the
    // interception point on the shot line.
    interceptpoint(goalie, from, to, i);
    vx = i[0] - goalie->x, vz = i[1] - goalie->z;
    d = fixdist(vx, vz);
  } else {
    d = iabs(ax - goalie->x);
    vx = ax, vz = gz;
  }
  // Within 144 the goalie covers the point; beyond it each 8 units add 1, so a distance of 544
  // gives 50.
  int32_t r = d > 144 ? (d - 144) / 8 : 0;
  if (d > 144) {
    if (animlocked(goalie)) r += 10;
    if (iabs(int32_t(goalie->heading) - int32_t(int16_t(fixatan2(vx, vz)))) > 16384) r += 10;
  }
  if ((f & (1u << 22)) && height == 0) r += 10;
  // This flag adds 20 at height 0, 10 at height 4 and nothing at height 8.
  if (f & (1u << 24)) {
    if (height != 8) r += 10;
    if (height == 0) r += 10;
  }
  // A goalie behind his goal line, or farther from it than the puck is, adds 10 even when he is
  // within 144 of the shot line.
  if (infront) {
    if (iabs(goalie->z) > g)
      r += 10;
    else if (iabs(gz - z) < iabs(gz - goalie->z))
      r += 10;
  }
  return r < 100 ? r : 100;
}
