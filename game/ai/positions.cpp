// Positions, zones and position swaps of the skaters; lane and cut-off
// geometry.
#include "ai/positions.h"

#include <cmath>
#include <cstddef>

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/systems.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/pairgeom.h"
#include "engine/skate.h"
#include "engine/staterng.h"
#include "fixmath.h"
#include "pending.h"

namespace {

// Every pointer other than &teams[1], null included, counts as team 0.
int32_t teamindex(const matchteam *team) { return team == &teams[1] ? 1 : 0; }

// The six actors of a team.
actor *teamactor(const matchteam *team, int32_t k) { return &actors[size_t(teamindex(team) * 6 + k)]; }

// Relies on the five breakout ids being consecutive values.
bool inbreakoutsystem(int32_t s) { return s >= sys_breakout1 && s <= sys_breakout5; }

// The team runs a system that fixes the play positions of its players and
// the actor plays a position in it.
int32_t positionsfixed(const actor *a) {
  // Two tests in turn: the team must run one of the fixing systems, then systemruns must confirm
  // that this actor takes part in it. A nonzero result makes takeposition refuse.
  int32_t s = teamsystem(teamof(a));
  if (s != sys_neutraldefence2 && s != sys_offence4 && s != sys_neutral1 && !inbreakoutsystem(s)) return 0;
  return systemruns(a, s);
}

}  // namespace

// ---- zones ------------------------------------------------------------------

int32_t zonebyte(int32_t z) {
  // The tests run from the attacked end down, so each one relies on those above having failed.
  // Lower bounds are inclusive: z == blue is already offensive, z == -blue still neutral.
  int32_t blue = rink.blueline, g = rink.goalline;
  if (z >= blue) {
    if (z < blue + 720) return zf_offensive | zf_depthnear;
    if (z < g - 192) return zf_offensive | zf_depthmid;
    return zf_offensive | zf_depthfar;
  }
  if (z >= -blue) {
    if (z < -blue + 480) return zf_neutral | zf_depthfar;   // near the own blue line
    if (z < blue - 480) return zf_neutral | zf_depthmid;
    return zf_neutral | zf_depthnear;                        // near the offensive blue line
  }
  // 192 - g lies 192 units in front of the own goal line, so the band begins before the line
  // itself.
  if (z < 192 - g) return zf_defensive | zf_depthfar;       // at or behind the own goal line
  if (z < -blue - 720) return zf_defensive | zf_depthmid;
  return zf_defensive | zf_depthnear;
}

int32_t bandbyte(int32_t x) {
  // The middle band is the central half of the ice. With a half width of 1000, x = -500 is still
  // middle and x = 500 is already right.
  int32_t hw = rink.halfwidth;
  if (x < -hw / 2) return zf2_left;
  if (x < hw / 2) return zf2_middle;
  return zf2_right;
}

void updatezoneflags(actor *a) {
  framepoint f;
  attackframe(a, &f);
  // The first zone byte in the low byte, the lateral band in the high byte.
  int16_t flags = int16_t(zonebyte(f.z) | (bandbyte(f.x) << 8));
  bool changed = flags != a->zoneflags;
  a->zoneflags = flags;
  // The clock counts down, so possessiontime minus secondsleft is the time elapsed since that
  // stamp. With a stamp of 300, a zone change at 280 is noted (20 < 30), one at 270 is not.
  if (skilllevel() == 0 && changed && holdspuck(a)) {
    teamai &t = teamaiof(teamof(a));
    if (t.possessiontime - mstate.secondsleft < 30) t.zonetimestamp = mstate.secondsleft;
  }
}

// ---- positions --------------------------------------------------------------

int32_t takeposition(actor *a, int32_t position) {
  // The refusal comes before any write, so a caller that gets -1 finds both players' positions
  // unchanged.
  if (positionsfixed(a)) return -1;
  if (a->homeposition == position || a->position == 0) return a->index;
  matchteam &team = actorteam(a);
  int32_t old = a->homeposition;
  actor *mate = nullptr;
  for (int32_t k = 0; k < 6; k++) {
    actor *m = teamactor(&team, k);
    if (m != a && m->position >= 0 && m->homeposition == position) {
      mate = m;
      break;
    }
  }
  // The holder gets the actor's old position, and positionactor follows homeposition because
  // defencepartner reads that table. If the actor plays 1 and wants 4, the holder of 4 goes to 1.
  // The range checks keep a position outside the table from being used as an index.
  if (mate != nullptr) {
    mate->homeposition = int16_t(old);
    if (old >= 0 && old < int32_t(team.positionactor.size())) team.positionactor[size_t(old)] = mate->index;
  }
  a->homeposition = int16_t(position);
  if (position >= 0 && position < int32_t(team.positionactor.size())) team.positionactor[size_t(position)] = a->index;
  return mate != nullptr ? mate->index : a->index;
}

actor *defencepartner(actor *a) {
  if (a->homeposition != 1 && a->homeposition != 2) return nullptr;
  const matchteam &team = actorteam(a);
  // 3 - homeposition turns 1 into 2 and 2 into 1.
  int32_t i = team.positionactor[size_t(3 - a->homeposition)];
  if (i < 0 || i >= playercount) return nullptr;
  actor *p = &actors[size_t(i)];
  if (p == a || !p->active || p->position == 0) return nullptr;
  return p;
}

actor *findbyplayposition(const matchteam *team, int32_t p) {
  for (int32_t k = 0; k < 6; k++) {
    actor *m = teamactor(team, k);
    // Compares the position being played, which swaps change; findbyposition compares the roster
    // position, which takeposition leaves alone.
    if (m->position >= 0 && m->homeposition == p) return m;
  }
  return nullptr;
}

actor *findbyposition(int32_t away, int32_t position) {
  int32_t first = away != 0 ? 6 : 0;
  for (int32_t i = first; i < first + 6; i++) {
    actor &a = actors[size_t(i)];
    if (a.active != 0 && a.position == position) return &a;
  }
  return nullptr;
}

void carrierswap(actor *a) {
  int32_t s = teamsystem(teamof(a));
  bool fixing = s == sys_neutraldefence2 || s == sys_offence4 || s == sys_neutral1 || inbreakoutsystem(s) ||
                s == sys_powerplay1 || s == sys_powerplay2 || s == sys_powerplay3;
  // sys_offence1 and sys_powerplay3 rule out the swap for the whole team; the other listed systems
  // do so just for an actor taking part in them.
  if ((fixing && systemruns(a, s)) || s == sys_offence1 || s == sys_powerplay3) return;
  matchteam &team = actorteam(a);
  int32_t n = teamskaters(&team);
  int32_t hw = rink.halfwidth, blue = rink.blueline, g = rink.goalline;
  framepoint f;
  attackframe(a, &f);
  // The centre is the fallback. With a half width of 900, x = -400 gives 3 if the team has four
  // skaters, and x = 400 gives 5 if it has five; otherwise 4.
  int32_t want = 4;
  if (f.x < -hw / 3 && n >= 4)
    want = 3;
  else if (f.x > hw / 3 && n >= 5)
    want = 5;
  int32_t old = a->homeposition;
  if ((a->position == 1 || a->position == 2) && (old == 1 || old == 2)) {
    // A defender must be a quarter of the way from the blue line to the goal line: with lines at
    // 1000 and 3000, at z = 1500 or beyond.
    if (f.z < blue + (g - blue) / 4) return;
    int32_t other = takeposition(a, want);
    actor *t = playerat(other);
    if (t == nullptr || t == a) return;
    // The mate can't cover, so the swap is undone: he now holds the old position, and taking it
    // back returns him to his own.
    if ((t->flags2 & af2_outofplay) != 0 || t->active == 0 || currentstate(t) == bs_nearest) {
      takeposition(a, old);
      return;
    }
    // The mate covers the defender's place, and the partner links are set both ways.
    pushstate(t, bs_covero);
    a->partner = t->index;
    t->partner = a->index;
  } else if (old >= 3 && old <= 5) {
    takeposition(a, want);
  }
}

int32_t defencepairorder(actor *a) {
  teamai &t = teamaiof(teamof(a));
  // Once the flag is set, later calls return 0 at once. A swap returns before setting it, so the
  // next call checks the new order.
  if ((t.aiflags & tf_pairchecked) != 0 || teamsystem(teamof(a)) == sys_powerplay2) return 0;
  actor *partner = defencepartner(a);
  if (partner != nullptr) {
    // Predicted lateral positions, in the attack frame.
    int32_t x = attackx(a, a->x + a->vx / 2048), px = attackx(a, partner->x + partner->vx / 2048);
    // Side by side the left defender is the one out of place, so a pair at
    // one x is put in order by one swap.
    bool wrong = (a->homeposition == 1 && x >= px) || (a->homeposition == 2 && x < px);
    if (wrong && takeposition(a, partner->homeposition) >= 0) return 1;
  }
  t.aiflags |= tf_pairchecked;
  return 0;
}

actor *findblocker(int32_t team) {
  int32_t first = (team & 1) * 6;
  for (int32_t i = first; i < first + 6; i++) {
    actor &m = actors[size_t(i)];
    if (m.position == 0) continue;
    // Either sign is enough: the blocking team play or a block as the current action request. The
    // first match in index order wins, not the nearest.
    if (m.teamplay == tp_blockpuck || loadsteer(&m).status == ak_block) return &m;
  }
  return nullptr;
}

// ---- manpower ---------------------------------------------------------------

int32_t teamskaters(const matchteam *team) { return team->onice - (team->goalieslot >= 0 ? 1 : 0); }

int32_t isshorthanded(const matchteam *team) {
  int32_t n = teamskaters(team), o = teamskaters(&teams[size_t(teamindex(team) ^ 1)]);
  // 4 against 5 is shorthanded, 3 against 3 is not.
  return (n == 3 || n == 4) && n < o ? 1 : 0;
}

int32_t haspowerplay(const matchteam *team) {
  int32_t n = teamskaters(team), o = teamskaters(&teams[size_t(teamindex(team) ^ 1)]);
  // Not the mirror of isshorthanded: at 4 against 3 the smaller side is shorthanded, yet the
  // larger has no power play here.
  return n >= 5 && o < 5 ? 1 : 0;
}

// ---- segment geometry -------------------------------------------------------

float distsq(const float *p, const float *q) {
  float dx = q[0] - p[0], dz = q[1] - p[1];
  return dx * dx + dz * dz;
}

float segmentparam(const float *a, const float *b, const float *p) {
  float lengthsq = distsq(a, b);
  // A line of no length has every point at its start.
  if (!(lengthsq > 0.0f)) return 0.0f;
  // Not limited to 0..1: from (0, 0) to (10, 0), the point (15, 3) gives 1.5, past the end.
  return ((b[1] - a[1]) * (p[1] - a[1]) + (b[0] - a[0]) * (p[0] - a[0])) / lengthsq;
}

void lerppoint(const float *a, const float *b, float *out, float t) {
  out[0] = a[0] + t * (b[0] - a[0]);
  out[1] = a[1] + t * (b[1] - a[1]);
}

int32_t cutpoint(const actor *a, const float *point, const actor *other, movegoal *order) {
  const float from[2] = {a->fx, a->fz}, p[2] = {other->fx, other->fz};
  // A segment of no length has no projection.
  if (!(distsq(from, point) > 0.0f)) return 0;
  float t = segmentparam(from, point, p);
  // Written as a negation so that a NaN is refused too; the order stays untouched on every 0
  // return.
  if (!(t >= 0.0f && t <= 1.0f)) return 0;
  float foot[2];
  lerppoint(from, point, foot, t);
  order->point[0] = int32_t(std::lround(foot[0]));
  order->point[1] = int32_t(std::lround(foot[1]));
  return 1;
}

float projectonline(const float *point, const float *direction, float *closest, float *offset) {
  float lengthsq = direction[0] * direction[0] + direction[1] * direction[1];
  if (!(lengthsq > 1e-6f)) {
    closest[0] = closest[1] = 0.0f;
    *offset = std::sqrt(point[0] * point[0] + point[1] * point[1]);
    return -1.0f;
  }
  // Point (3, 4) with direction (10, 0) gives 0.3, closest point (3, 0) and offset 4. There is no
  // upper limit, so t may exceed 1.
  float t = (point[0] * direction[0] + point[1] * direction[1]) / lengthsq;
  // Behind the start the start itself is the closest point.
  if (t < 0.0f) t = 0.0f;
  closest[0] = t * direction[0];
  closest[1] = t * direction[1];
  float dx = point[0] - closest[0], dz = point[1] - closest[1];
  *offset = std::sqrt(dx * dx + dz * dz);
  return t;
}

float interceptpoint(const actor *a, const int32_t *from, const int32_t *to, int32_t *out) {
  // Doubles keep the squared lengths from overflowing 32 bits.
  double sx = double(to[0]) - from[0], sz = double(to[1]) - from[1];
  double lengthsq = sx * sx + sz * sz;
  if (lengthsq <= 0.0) {
    out[0] = to[0];
    out[1] = to[1];
    return 1.0f;
  }
  double t = (sx * (double(a->x) - from[0]) + sz * (double(a->z) - from[1])) / lengthsq;
  if (t < 0.0) t = 0.0;
  if (t > 1.0) t = 1.0;
  out[0] = int32_t(std::lround(from[0] + t * sx));
  out[1] = int32_t(std::lround(from[1] + t * sz));
  return float(t);
}

int32_t lanenearnet(const actor *a, const actor *b, int32_t tolerance, int32_t flagz, int32_t flagmirror) {
  int32_t ax = a->x, az = a->z, bx = b->x, bz = b->z;
  // The mirror negates both axes. Without flagz, z is negated again, so both steps together flip x
  // alone.
  if (flagmirror) {
    ax = wrapneg(ax), az = wrapneg(az), bx = wrapneg(bx), bz = wrapneg(bz);
  }
  if (!flagz) az = wrapneg(az), bz = wrapneg(bz);
  // The goal centre at the positive end.
  int32_t nx = 0, nz = rink.goalline;
  int32_t lane = fixatan2(wrapmul(bx - ax, 65536), wrapmul(bz - az, 65536));
  int32_t goal = fixatan2(wrapmul(nx - ax, 65536), wrapmul(nz - az, 65536));
  // The cast to 16 bits wraps the difference, so 0xFFF0 becomes -16.
  int32_t d = int32_t(int16_t(uint16_t(uint32_t(lane - goal))));
  int32_t length = fixdist(nx - ax, nz - az);
  int32_t s, c;
  fixsincos(d, &s, &c);
  // Distance times sine is how far the goal centre lies from the line: 1000 units at 30 degrees
  // gives 500, which passes from a tolerance of 309 up. The absolute value drops the side, and a
  // lane pointing away from the goal can pass as well.
  double across = std::fabs(double(length) * double(s) / 65536.0);
  return int32_t(std::lround(across)) < tolerance + 192 ? 1 : 0;
}
