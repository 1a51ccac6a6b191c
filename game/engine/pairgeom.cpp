// Player-pair geometry and the team horn.
#include "engine/pairgeom.h"

#include <cmath>

#include "engine/actors.h"
#include "engine/tickcmd.h"
#include "events/gsnd.h"
#include "fixmath.h"

// Answers questions of distance, bearing and position between actors, and runs the team horn from
// the controller buttons. playerdist and playerangle share a 16 by 16 table whose valid bits are
// dropped by playerpaircacheclear; between clears they return stored values. The point and line
// helpers read an actor's current position instead. Angles are 16-bit and wrap at a full turn, so
// their sums and differences are taken unsigned. The horn keeps its own state and does nothing
// until a team is armed.
std::array<pairentry, pairentries> paircache{};

namespace {

enum : uint8_t { pairdist = 0x01, pairangle = 0x02 };

// An actor needs an index of 0 to 15 to have a row of its own; 17 would land on the row of 1.
int32_t actorslot(const actor *a) { return a->index & 15; }

float unitsin(int16_t angle) {
  int32_t s, c;
  fixsincos(angle, &s, &c);
  return float(s) / 65536.0f;
}

float unitcos(int16_t angle) {
  int32_t s, c;
  fixsincos(angle, &s, &c);
  return float(c) / 65536.0f;
}

}  // namespace

void playerpaircacheclear() {
  // Only the valid bits are cleared; the old numbers stay but are not read until rewritten.
  for (pairentry &e : paircache) e.valid = 0;
}

int32_t playerdist(actor *a, actor *b) {
  // A missing actor gives 0, which a caller cannot tell from two actors on the same spot.
  if (a == nullptr || b == nullptr) return 0;
  int32_t i = actorslot(a), j = actorslot(b);
  pairentry &ab = paircache[i * 16 + j];
  if (ab.valid & pairdist) return ab.dist;
  int32_t d = fixdist(wrapsub(a->x, b->x), wrapsub(a->z, b->z));
  pairentry &ba = paircache[j * 16 + i];
  // Distance is the same both ways, so one calculation fills both entries.
  ab.dist = d;
  ba.dist = d;
  ab.valid |= pairdist;
  ba.valid |= pairdist;
  return d;
}

int16_t playerangle(actor *a, actor *b) {
  if (a == nullptr || b == nullptr) return 0;
  int32_t i = actorslot(a), j = actorslot(b);
  pairentry &ab = paircache[i * 16 + j];
  if (ab.valid & pairangle) return ab.angle;
  // The bearing runs from a to b, with x passed first so that 0 points along +z.
  int16_t t = int16_t(fixatan2(wrapmul(wrapsub(b->x, a->x), 65536), wrapmul(wrapsub(b->z, a->z), 65536)));
  ab.angle = t;
  ab.valid |= pairangle;
  // The opposite bearing for the reverse pair; an actor with himself keeps the one.
  if (i != j) {
    pairentry &ba = paircache[j * 16 + i];
    // Half a turn away: 0x1000 becomes 0x9000, which reads as a negative int16_t.
    ba.angle = int16_t(uint16_t(t) - 0x8000u);
    ba.valid |= pairangle;
  }
  return t;
}

// The bounds may come in either order and both count as inside. The comparison does not wrap:
// bounds of -0x7000 and 0x7000 enclose 0, not the half turn.
int32_t isbetween(int16_t value, int16_t bound1, int16_t bound2) {
  int16_t low = bound1 < bound2 ? bound1 : bound2;
  int16_t high = bound1 < bound2 ? bound2 : bound1;
  return value >= low && value <= high ? 1 : 0;
}

int32_t inreach(actor *a, actor *b, int16_t halfwidth) {
  // The 16-bit difference wraps to the shorter way round: bearing 0x8100 less facing 0x7F00 is
  // 0x0200. Widening before the negation turns -32768 into 32768, which exceeds any halfwidth.
  int16_t off = int16_t(uint16_t(playerangle(a, b)) - uint16_t(a->facing));
  int32_t d = off < 0 ? -int32_t(off) : int32_t(off);
  return d <= halfwidth ? 1 : 0;
}

// An angle of the rink points along (sin, cos): 0 along +z, 0x4000 along +x.
floatpoint leadpoint(const actor *a, int32_t ticks) {
  // The travel is cut to whole units: speed 2.5 over 3 ticks gives 7, not 7.5.
  float travel = float(int32_t(a->speed * float(ticks)));
  return floatpoint{a->fx + unitsin(a->heading) * travel, a->fz + unitcos(a->heading) * travel};
}

int32_t ticksto(const actor *a, int32_t z) {
  float vz = a->speed * unitcos(a->heading);
  float gap = float(z) - a->fz;
  if (gap == 0.0f) return 0;
  // -1 means the line is not reached on this heading, because the actor moves away from it or not
  // along z at all.
  if (vz == 0.0f || (gap > 0.0f) != (vz > 0.0f)) return -1;
  // Rounds to the nearest tick, so a gap of 10 at 4 a tick gives 3, and under half a tick gives 0.
  return int32_t(std::lround(gap / vz));
}

rinkpoint offsetpoint(const actor *a, int32_t distance, int16_t angle) {
  return rinkpoint{int32_t(std::lround(a->fx + unitsin(angle) * float(distance))),
                   int32_t(std::lround(a->fz + unitcos(angle) * float(distance)))};
}

// Each call rounds its own step, so many short moves drift from one long move: distance 1 at
// 0x2000 moves a full unit on both axes.
void movepoint(rinkpoint *point, int16_t angle, int32_t distance) {
  point->x += int32_t(std::lround(unitsin(angle) * float(distance)));
  point->z += int32_t(std::lround(unitcos(angle) * float(distance)));
}

float lineprojection(floatpoint a, floatpoint b, floatpoint c, float *distance, floatpoint *foot) {
  float dx = b.x - a.x, dz = b.z - a.z;
  float length2 = dx * dx + dz * dz;
  // A line of no length has its one point as the foot.
  float t = length2 > 0.0f ? ((c.x - a.x) * dx + (c.z - a.z) * dz) / length2 : 0.0f;
  floatpoint f{a.x + t * dx, a.z + t * dz};
  if (distance != nullptr) *distance = std::sqrt((c.x - f.x) * (c.x - f.x) + (c.z - f.z) * (c.z - f.z));
  if (foot != nullptr) *foot = f;
  // The fraction is not clamped: below 0 or above 1 the foot lies beyond a or b. For a (0,0), b
  // (10,0) and c (15,3) it is 1.5, with the foot at (15,0) and a distance of 3.
  return t;
}

float actorlineprojection(floatpoint a, floatpoint b, const actor *c, float *distance, floatpoint *foot) {
  return lineprojection(a, b, floatpoint{c->fx, c->fz}, distance, foot);
}

float decelterm(float a, float b, float c) {
  if (b == 0.0f) return 0.0f;
  return a / b - b * (c * 0.5f);
}

void mirrorforteam(const actor *a, framepoint *point) {
  // Only a zero here mirrors the point; z stays, and the negated angle turns 0x4000 into -0x4000
  // while 0 is unchanged.
  if (a->attr[13] != 0) return;
  point->x = wrapneg(point->x);
  point->angle = int16_t(0u - uint16_t(point->angle));
}

void attackframe(const actor *a, framepoint *record) {
  record->x = a->x;
  record->z = a->z;
  record->angle = a->facing;
  // Others are turned half a turn about the rink's origin, so both directions of attack share one
  // frame: (30, -200) at angle 0 becomes (-30, 200) at 0x8000.
  if (a->flags & af_attackplus) return;
  record->x = wrapneg(record->x);
  record->z = wrapneg(record->z);
  record->angle = int16_t(uint16_t(record->angle) + 0x8000u);
}

actor *teamposition(int32_t home, int32_t position, int32_t *slot) {
  int32_t first = home != 0 ? 0 : 6;
  for (int32_t k = 0; k < 6; k++) {
    actor &a = actors[first + k];
    // A search for position 0 also accepts 6. The slot counts within the team, 0 to 5, and is 6
    // when nobody matches.
    if (a.position == position || (position == 0 && a.position == 6)) {
      if (slot != nullptr) *slot = k;
      return &a;
    }
  }
  if (slot != nullptr) *slot = 6;
  return nullptr;
}

int32_t actorwithin(const actor *a, int32_t x, int32_t z, int32_t half) {
  int64_t dx = int64_t(a->x) - x, dz = int64_t(a->z) - z;
  // The edges are outside: with half = 10 a difference of 9 passes and 10 does not.
  return (dx > -half && dx < half && dz > -half && dz < half) ? 1 : 0;
}

// ---- the team horn ----------------------------------------------------------------

namespace {

constexpr int32_t horneffect = 67;
constexpr int32_t hornbank = 20;
constexpr uint32_t hornbutton = 1u << 21;

int32_t hornteam = -1;    // the team that may sound its horn
int32_t hornplaying = 0;  // the horn sounds

}  // namespace

void armteamhorn(int32_t team) { hornteam = team == 0 ? 0 : 1; }

void disarmteamhorn() {
  if (hornplaying != 0 && hornteam >= 0) teamhornstop(hornteam);
  hornplaying = 0;
  hornteam = -1;
}

void teamhornstart(int32_t) {
  // Keeps a held button from queuing the sound again on every tick.
  if (hornplaying != 0) return;
  defersfx(horneffect);
  hornplaying = 1;
}

void teamhornstop(int32_t) {
  if (hornplaying == 0) return;
  GSNDstop(GSNDfindbank(hornbank), 0);
  hornplaying = 0;
}

void teamhornbuttons(const tickcommand &command) {
  if (hornteam < 0) return;
  if (!playstopped()) {
    // Live play silences the horn but leaves the team armed for the next stoppage.
    teamhornstop(hornteam);
    return;
  }
  bool marked[2] = {false, false};
  uint16_t mask = command.mask();
  for (int32_t k = 0; k < tickcontrollers; k++) {
    // Controllers 0 to 5 sound for team 0 and the rest for team 1; a word counts only if its mask
    // bit is set.
    if ((mask & (1u << k)) && (command.word(k) & hornbutton)) marked[k < 6 ? 0 : 1] = true;
  }
  // The horn follows the button: it stops on the first tick on which no controller of the armed
  // team holds it.
  if (marked[hornteam])
    teamhornstart(hornteam);
  else
    teamhornstop(hornteam);
}

int32_t teamhornarmed() { return hornteam; }
int32_t teamhornplaying() { return hornplaying; }
