// The check decision of the skaters without the puck.
#include "ai/checks.h"

#include <cmath>
#include <cstdlib>

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/teamai.h"
#include "engine/actors.h"
#include "engine/checks.h"
#include "engine/gamedata.h"
#include "engine/pairgeom.h"
#include "engine/ratings.h"
#include "engine/skate.h"
#include "engine/staterng.h"
#include "fixmath.h"

namespace {

// The check codes sent to the engine: 4 with the variants 5 and 6, 5 with
// variant 0 (see the engine's check actions).
constexpr int32_t code4 = 4, code5 = 5;

bool islast(const actor *a) { return aim.lastman[size_t(teamof(a))] == a->index; }
bool islastofeither(const actor *a) { return aim.lastman[0] == a->index || aim.lastman[1] == a->index; }

// The net the actor defends.
actor *ownnet(const actor *a) { return attackspositive(a) ? net14actor : net15actor; }

int64_t sq(int64_t v) { return v * v; }

// Both differences are widened to 64 bits before squaring, so no pair of rink positions can
// overflow the sum.
int64_t distsqto(const actor *a, int32_t x, int32_t z) { return sq(int64_t(a->x) - x) + sq(int64_t(a->z) - z); }

// Adding half an octant rounds to the nearest eighth, and the mask wraps the top: 0x1000 gives 1,
// 0xF000 gives 8 and so 0.
int32_t octantof(int32_t angle) { return int32_t((uint32_t(uint16_t(int16_t(angle))) + 0x1000u) / 0x2000u) & 7; }

int16_t headingto(const actor *from, const actor *to) {
  return int16_t(fixatan2(wrapmul(to->x - from->x, 256), wrapmul(to->z - from->z, 256)));
}

// Sends a check; 1 when the engine accepted it.  A held actor records -1
// and calls nothing.
bool launch(actor *a, actor *victim, int32_t variant, int16_t force, int32_t code) {
  // The request is shared by all launches, so it is reset first and no field of an earlier attempt
  // carries over.
  checkreq = checkrequest{};
  checkreq.victim = victim;
  checkreq.cone = uint8_t(variant);
  checkreq.count = force;
  if (isheld(a)) {
    checkreq.outcome = -1;
    return false;
  }
  checkreq.outcome = aisvc.startcheck(a, &checkreq, code);
  // A clear bit 0 means accepted. The -1 of a held actor has that bit set, so it reads as a
  // refusal too.
  return (checkreq.outcome & 1) == 0;
}

// In the actor's goal mouth: the opponent stands in its own offensive half
// close in front of the goal.
bool ingoalmouth(const actor *c) {
  int32_t g = rink.goalline;
  int32_t z = std::abs(c->z);
  return attackz(c, c->z) > 0 && std::abs(c->x) < 384 && z > g - 384 && z < g;
}

// Speeds count in full whatever the directions, each term rounded by itself: radii 30 and 30 with
// speeds 20.4 and 35.4 give 115.
int32_t reachof(const actor *a, const actor *c) {
  return int32_t(std::lround(a->radius)) + int32_t(std::lround(a->speed)) + int32_t(std::lround(c->radius)) +
         int32_t(std::lround(c->speed));
}

void clearcheckbit(actor *a) { objectiveflags(a) = uint8_t(objectiveflags(a) & ~of_checking); }

}  // namespace

// Skills 0 and 1 share the first column. Zone 5 with skill 4 is clamped to the last row and
// column, 17.
int16_t checkforcefor(int32_t zone, int32_t skill) {
  if (zone < 0) zone = 0;
  if (zone > 2) zone = 2;
  int32_t column = skill >= 3 ? 2 : skill == 2 ? 1 : 0;
  return checkforce[size_t(zone)][size_t(column)];
}

void clearmovementkind(actor *a) {
  steerfields s = loadsteer(a);
  s.kind = 0;
  storesteer(a, s);
}

// Changes nothing unless the carrier really holds the puck, is within 384 and moves slower than 6.
// Requests of kinds other than 7 and 1 are left as they are.
void closeoncarrier(actor *a, actor *carrier) {
  if (carrier == nullptr || puckactor->holder != carrier->index) return;
  if (distsqto(a, carrier->x, carrier->z) > sq(384) || !(carrier->speed < 6.0f)) return;
  steerfields s = loadsteer(a);
  if (s.kind == 7) {
    s.target = int8_t(puckindex);
  } else if (s.kind == 1) {
    s.points[0] = puckactor->x + puckactor->vx / 8192;
    s.points[1] = puckactor->z + puckactor->vz / 8192;
  } else {
    return;
  }
  storesteer(a, s);
}

// Filters by chance first, then tries the opponents in index order and stops at the first accepted
// launch. Each return of 0 clears the checking bit; a return of 1 leaves it alone.
int32_t checkdecision(actor *a) {
  // 1. No check in a shootout or while a penalty shot is taken.
  if (inshootout() || mstate.penaltyshot != 0) {
    clearcheckbit(a);
    return 0;
  }
  int32_t side = teamof(a);
  const teamai &t = teamaiof(side);
  int32_t skill = skilllevel();
  int32_t g = rink.goalline, blue = rink.blueline;
  bool human = ishuman(a);
  bool pressure = false, slot = false;
  actor *holder = playerat(puckactor->holder);
  if (!human) {
    // 2.1 The chance range.
    int32_t n = 20 - getrating(a, 12) - (t.aggression - 3);
    if (currentstate(a) == bs_nearest) n /= 4;
    // The floor of 1 comes before the factor 4, so n is at least 4 here and the two halvings near
    // the goal cannot bring it below 1. Rating 10 and aggression 3 give 10; in the nearest state
    // 2, with the option 3, then 12, and 3 close to the goal.
    if (n < 1) n = 1;
    if (((optionsword() >> 2) & 7) != 0) n += n / 2;
    n *= 4;
    // 2.2 Close to the own goal, and the slot mark.
    int32_t ax = std::abs(a->x), az = std::abs(a->z);
    if (attackz(a, a->z) < 0) {
      if (ax < 576 && az > g - 576) {
        n /= 2;
        if (ax < 384 && az > g - 384) n /= 2;
      }
      if (ax < 960 && az > blue) slot = true;
    }
    // 2.3 Pressure: a reason to close in, and the actor not beyond the puck
    // toward the attacked goal (or the carrier's shooting angle open).
    bool reason = islastofeither(a) || facingcarrier(a) != 0;
    if (!reason && currentstate(a) == bs_nearest && holder != nullptr &&
        (aim.mostadvanced[0] == holder->index || aim.mostadvanced[1] == holder->index))
      reason = true;
    if (!reason && holder != nullptr && aim.shotopen != 0) reason = true;
    // Pressure skips the chance draw below, lengthens the reach to the carrier at skills 2 and 3
    // and makes an immediate check likelier.
    pressure = reason && (std::abs(a->z) <= std::abs(puckactor->z) || aim.shotopen != 0);
    // 2.4 The gate.
    int32_t gate;
    // A higher gate stops fewer decisions. At skills 0 and 1 it is lower when the opposing team
    // has a human player.
    if (skill == 3)
      gate = 16;
    else if (skill == 2)
      gate = 8;
    else if (teamhashuman(side ^ 1))
      gate = skill == 0 ? 1 : 2;
    else
      gate = skill == 0 ? 4 : 6;
    if (!pressure && aisvc.gamerand(n) > gate) {
      clearcheckbit(a);
      return 0;
    }
  }
  // 3. The margin.
  int32_t margin = skill == 3 ? 288 : skill == 2 ? 192 : 96;
  int16_t force = checkforcefor(puckzone(side), skill);
  actor *net = ownnet(a);
  int64_t ownnetdist = distsqto(a, net->x, net->z);
  int32_t first = (side ^ 1) * 6;
  // A human gets a seventh pass, which stands for the referee; computer skaters never consider
  // him.
  int32_t last = human ? first + 7 : first + 6;
  for (int32_t k = first; k < last; k++) {
    // 4. The candidates.
    actor *c = k < first + 6 ? &actors[size_t(k)] : &actors[refindex];
    bool referee = c->index == refindex;
    if (!referee) {
      if (isgoalie(c) || !onice(c)) continue;
      if (!human && c != holder && !ingoalmouth(c)) continue;
    }
    bool isholder = c == holder;
    // 5. The low-skill restraint against a human-controlled candidate.
    if (skill <= 1 && !referee && ishuman(c)) {
      int32_t lead = teams[size_t(side)].goals - teams[size_t(side ^ 1)].goals;
      int32_t since = teamaiof(teamof(c)).zonetimestamp - mstate.secondsleft;
      // A lead lengthens the restraint and a deficit shortens it: at skill 0 and two goals up it
      // lasts 12 seconds. It ends the whole decision, not just this candidate.
      if (since < (skill == 0 ? 10 : 5) + lead) {
        closeoncarrier(a, c);
        clearcheckbit(a);
        return 0;
      }
    }
    // 6. Distance and reach.
    bool nearer = ownnetdist < distsqto(c, net->x, net->z);
    int32_t d;
    if (nearer) {
      int32_t lx = c->x + c->vx / 8192, lz = c->z + c->vz / 8192;
      d = int32_t(std::lround(std::sqrt(double(distsqto(a, lx, lz)))));
    } else {
      d = playerdist(a, c);
    }
    int32_t r = reachof(a, c);
    if (pressure && isholder) {
      if (skill == 3)
        r *= 2;
      else if (skill == 2)
        r += r / 2;
    }
    if (slot) r += 4 * t.aggression - 3 + (skill == 3 ? 192 : skill == 2 ? 24 : 0);
    // Between reach and reach plus margin a check is still tried: at skill 2 with r 100, distances
    // 101 to 291. The referee is only checked within reach.
    if (d > r) {
      // 7. Out of reach.
      if (d >= r + margin || referee) continue;
      if (nearer) {
        // The 16-bit cast wraps the difference, so headings on either side of the half turn
        // compare as close. 1820 is about 10 degrees.
        int32_t diff = int16_t(uint16_t(headingto(a, net) - headingto(c, net)));
        if (std::abs(diff) < 1820 && launch(a, c, 5, force, code4)) return 1;
      }
      int64_t puckdist = distsqto(a, puckactor->x, puckactor->z);
      if (islast(a) || puckdist > sq(r + margin)) {
        bool ok = steerspeedclass(a) == 3 ? launch(a, c, 5, force, code4) : launch(a, c, 0, force, code5);
        if (ok) return 1;
      }
      // The last try after the refusals above; if it fails too, the actor at least closes in on a
      // slow carrier.
      if (launch(a, c, 6, force, code4)) return 1;
      closeoncarrier(a, c);
      continue;
    }
    // 8. In reach.
    int32_t o = octantof(playerangle(a, c));
    int32_t fc = octantof(c->facing), fa = octantof(a->facing);
    // The added 1 makes 0 to 2 mean that the direction to the candidate is within one octant of
    // its facing; o 0 and fc 1 give 0.
    int32_t rel = (o - fc + 1) & 7;
    // Skill 2 with aggression 5 gives 35 + 8 = 43, halved to 21 in the slot when the actor is
    // nearer the rink's middle line than the candidate.
    int32_t threshold = (skill == 3 ? 45 : skill == 2 ? 35 : 25) + 4 * (t.aggression - 3);
    if (slot && std::abs(a->x) < std::abs(c->x)) threshold /= 2;
    // The random draw is reached only when the conditions before it fail, so a human never draws.
    bool atonce = human || c->speed < 15.0f || fa == ((fc + 4) & 7) || (a->vz > 0 && c->vz < 0) ||
                  (a->vz < 0 && c->vz > 0) || aisvc.gamerand(100) < threshold || (pressure && c->speed < 25.0f);
    if (atonce) {
      if (!isholder) {
        if (launch(a, c, 5, force, code4)) return 1;
        continue;
      }
      // A refusal here falls through to the code 4 launch below, unless the last man is already
      // beaten.
      if (skill >= 2 || (ishuman(c) && distsqto(c, net->x, net->z) > ownnetdist)) {
        if (launch(a, c, 0, force, code5)) return 1;
      }
      // The last man does not chase a carrier already past it toward its net.
      if (islast(a) && distsqto(c, net->x, net->z) < ownnetdist) break;
      if (launch(a, c, 0, force, code4)) return 1;
      continue;
    }
    // Pressure matters here only for carriers at 25 or faster, since slower ones were handled at
    // once.
    if (!referee && (c->speed >= 50.0f || (pressure && rel < 3))) {
      bool ok = skill <= 1 || steerspeedclass(a) == 3 ? launch(a, c, 5, force, code4) : launch(a, c, 0, force, code5);
      if (ok) return 1;
    }
  }
  // 9. No check.
  clearcheckbit(a);
  return 0;
}
