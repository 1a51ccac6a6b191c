// Checks and steals: choosing whom to check and with which move, body, stick
// and poke checks, steals, the turns around them, and the per-tick position
// flags near the boards and the nets.
#include "engine/checks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ai/positions.h"
#include "engine/actors.h"
#include "engine/bearing.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animevt.h"
#include "engine/animset.h"
#include "engine/contact.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/human.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/penalty.h"
#include "engine/ratings.h"
#include "engine/skate.h"
#include "engine/stateblk.h"
#include "events/evhooks.h"
#include "events/gsnd.h"
#include "fixmath.h"
#include "pending.h"
#include "present/scene.h"

checkrequest checkreq;
checkwords checkstate{};

namespace {

// ---- constants ----------------------------------------------------------------------

constexpr std::array<int32_t, 4> checkchances = {8, 9, 10, 14};  // by skill level
constexpr std::array<int32_t, 4> reachbycount = {0, 288, 384, 384};  // 6, 8, 8 x 48 by tries
constexpr float pokereach = 96.0f;
constexpr float stealminspeed = 20.0f;
constexpr float checkgeometry = 240.0f;
constexpr float slowspeed = 12.0f;
constexpr int32_t poketurn = 4;    // the checker's countdown after a poke
constexpr int32_t pickupdelay = 20;
constexpr int16_t maxturn = 5461;  // a turn of a tick, at most 30 degrees

constexpr std::array<int16_t, 4> stickrows = {1026, 1027, 1028, 0};  // the stick-check moves

int32_t absi(int32_t v) { return v < 0 ? -v : v; }
// The 16-bit difference a - b.
int16_t angdiff16(int32_t a, int32_t b) { return int16_t(uint16_t(uint32_t(a) - uint32_t(b))); }
int16_t clampangle(int32_t v, int32_t limit) { return int16_t(std::clamp(v, -limit, limit)); }
float fdist(float dx, float dz) { return std::sqrt(dx * dx + dz * dz); }
int16_t fbearing(float dx, float dz) { return floatbearing(dx, dz); }

bool isgoalieactor(const actor *a) { return a->position == 0 && a->index < playercount; }

// The row playing at the head of the actor's chain, -1 none.
int32_t playingrow(const actor *a) {
  if (a->index >= animatedcount) return -1;
  animstate *s = animat(animslots[a->index]);
  return s == nullptr ? -1 : s->row;
}

actor *owneractor(const animstate *state) {
  if (state == nullptr || state->owner < 0 || state->owner >= animatedcount) return nullptr;
  return &actors[size_t(state->owner)];
}

// The victim the checker's objective notes.
actor *checkvictimof(const actor *a) {
  uint8_t v = objectivework8(actorobjective(a), ow_checkvictim);
  return v < playercount ? &actors[v] : nullptr;
}

void endcheckanim(animstate *state) { onanimend(state); }

// The puck comes loose off its holder.
void loosepuck() { puckactor->holder = -1; }

// The candidate chain: per actor the next candidate (-1 none) and his offset.
std::array<int8_t, actorcount> candidatenext{};
std::array<int16_t, actorcount> candidateoffset{};

}  // namespace

// ---- the block ----------------------------------------------------------------------

namespace {
constexpr statefield checkfields[] = {
    STATEFIELD(checkwords, areaflags),
    STATEFIELD(checkwords, desiredturn),
    STATEFIELD(checkwords, checknow),
};
constexpr uint32_t checkbytes = layoutbytes(checkfields);
static_assert(checkbytes == 13 + 26 + 2);
}  // namespace

void clearcheckwords() { checkstate = checkwords{}; }

void registercheckblock() {
  clearcheckwords();
  static constexpr std::span<const statefield> layout{checkfields};
  registerstateblock("AICHECKS", &checkstate, int32_t(checkbytes), int32_t(checkbytes), layout);
}

// ---- targeting ----------------------------------------------------------------------

int32_t checkconewidth(uint8_t cone) {
  switch (cone) {
    case 0: return 1820;
    case 2: return 16384;
    case 3: return 32585;
    default: return 4187;
  }
}

actor *checklink(const actor *candidate) {
  if (candidate == nullptr) return nullptr;
  int8_t n = candidatenext[candidate->index & 15];
  return n < 0 ? nullptr : &actors[size_t(n)];
}

actor *checkcandidates(actor *a, int16_t direction, int32_t halfwidth) {
  candidatenext.fill(-1);
  int32_t first = a->index < 6 ? 6 : 0;
  actor *holder = puckholder();
  int8_t head = -1;
  // The opposing puck carrier heads the list when he lies within the cone.
  if (holder != nullptr && holder->index < playercount && opponents(a, holder) && holder->active) {
    int32_t off = absi(angdiff16(playerangle(a, holder), direction));
    if (off <= halfwidth) {
      head = int8_t(holder->index);
      candidateoffset[holder->index] = -1;
    }
  }
  for (int32_t i = first; i < first + 6; i++) {
    actor *o = &actors[size_t(i)];
    if (o->active == 0 || o == holder) continue;
    int32_t off = absi(angdiff16(playerangle(a, o), direction));
    if (off > halfwidth) continue;
    candidateoffset[size_t(i)] = int16_t(std::min(off, 32767));
    // Insert in increasing offset order behind the carrier.
    int8_t *link = &head;
    while (*link >= 0 && candidateoffset[size_t(*link)] <= off) link = &candidatenext[size_t(*link)];
    candidatenext[size_t(i)] = *link;
    *link = int8_t(i);
  }
  return head < 0 ? nullptr : &actors[size_t(head)];
}

int16_t startcheck(actor *a, checkrequest *request, int32_t action) {
  // 1. The tries are clamped; nothing has started yet.
  int32_t tries = std::min(request->count & 0x0F, 3);
  int32_t chase = request->count >> 4;
  request->count = int16_t((request->count & ~0x0F) | tries);
  request->outcome = 1;
  // 2. A checker who cannot start a check now.
  int32_t row = playingrow(a);
  if ((a->flags & af_nosteer) || (actormotion(a).flags & mf_busy) || (row >= 1026 && row <= 1028) ||
      (objectiveflags(a) & of_locked) || tries == 0)
    return request->outcome;
  // 3. The candidates.
  actor *v = request->victim;
  actor *list = v;
  if (v != nullptr) {
    candidatenext.fill(-1);
  } else {
    list = checkcandidates(a, request->direction, checkconewidth(request->cone));
  }
  // 4. Down the list until one starts.
  for (actor *c = list; c != nullptr && (request->outcome & 1); c = checklink(c))
    request->outcome = int16_t(action == ck_body ? trybodycheck(a, c, request) : trystickcheck(a, c, request));
  if (a->steer < 0) return request->outcome;
  if ((request->outcome & 1) == 0) {
    // 5. The skating request keeps the action and the tries.
    steerfields s = loadsteer(a);
    s.status = uint8_t(action);
    s.checkvictim = uint8_t((request->cone & 0x0F) | (tries << 4));
    storesteer(a, s);
    return request->outcome;
  }
  // 6. Chase a named victim whom no check reaches yet.
  if (v != nullptr && chase != 0) {
    if (held(a)) {
      request->outcome = -1;
      return request->outcome;
    }
    movegoal g;
    g.kind = 7;
    g.target = v;
    g.second = v;
    g.sub = 7;
    g.avoid = av_scan;
    g.speedclass = uint8_t(chase);
    g.box = request->box;
    if (skatetotarget(a, &g) == skate_ok) {
      steerfields s = loadsteer(a);
      s.checkkind = uint8_t(action);
      s.checktarget = int8_t(v->index);
      s.checkvictim = uint8_t((request->cone & 0x0F) | (tries << 4));
      storesteer(a, s);
    }
  }
  return request->outcome;
}

int32_t startcheck(actor *a, actor *victim, int32_t action) {
  if (a == nullptr || a->steer < 0) return 0;
  steerfields s = loadsteer(a);
  checkrequest &r = checkreq;
  r = checkrequest{};
  r.victim = victim;
  r.cone = uint8_t(s.checkvictim & 0x0F);
  // A pending check without its tries gets one.
  r.count = int16_t(std::max(s.checkvictim >> 4, 1));
  r.direction = a->facing;
  return startcheck(a, &r, action) == 0 ? 1 : 0;
}

int32_t stickcheckmove(actor *a, actor *v) {
  int16_t l = playerangle(a, v);
  int32_t off = absi(angdiff16(l, a->facing));
  float b = float(playerdist(a, v));
  float before = fdist(a->prevfx - v->prevfx, a->prevfz - v->prevfz);
  float x = std::max(0.0f, 8.0f * (b - before)) + b - 192.0f;
  bool closing = absi(angdiff16(v->heading, l)) <= 16384 || x >= 192.0f;
  if (!closing || off <= 8191) return stickrows[2];
  // The handedness side takes the hook; it needs room and closeness.
  bool side = (a->attr[13] == 0) == (angdiff16(l, a->facing) <= 0);
  if (!side) return stickrows[1];
  return (off >= 8192 && x < 384.0f) ? stickrows[0] : stickrows[3];
}

int32_t trystickcheck(actor *a, actor *v, checkrequest *request) {
  if (v->position <= 0 || (v->flags & af_nosteer) || (v->flags & 0x30) || (v->flags2 & af2_tobench)) return 1;
  if ((objectiveflags(v) & of_locked) || (actormotion(v).flags & mf_busy)) return 1;
  if ((request->count & 0x0F) == 0) return 1;
  if (request->cone != 0 && request->cone != 2 && request->cone != 3) return 1;
  if (absi(angdiff16(playerangle(a, v), a->facing)) > 14563) return 1;
  if (objectiveflags(a) & of_turnaround) return 1;
  int32_t move = stickcheckmove(a, v);
  if (move == 0) return 1;
  actormotion(a).partner = v->index;
  // The row first: a new row clears the checking bit of the one it replaces.
  playreaction(a, move);
  objectiveflags(a) |= of_checking;
  objectivework8(actorobjective(a), ow_checkvictim) = uint8_t(v->index);
  return 0;
}

int32_t bodycheckmove(const actor *a, int32_t approach, int16_t t, bool side, bool fast, bool behind, int32_t k) {
  bool slowcheck = (actormotion(a).flags & ck_slowcheck) != 0 && a->speed < slowspeed;
  auto pick = [side](int32_t withside, int32_t without) { return side ? withside : without; };
  if (absi(t) < 5461) {
    if (slowcheck) return 1041;
    if (approach == 1) return fast ? 1059 : 1032;
    if (approach == 2) {
      if (fast) return k < gamerand(100) ? pick(1060, 1061) : pick(1062, 1063);
      if (behind) return 1034;
      if (k < gamerand(100)) {
        static constexpr std::array<int16_t, 3> rows = {1036, 1035, 1034};
        return rows[size_t(gamerand(3))];
      }
      return 1033;
    }
    return fast ? pick(1068, 1069) : 1029;
  }
  if (approach >= 3) {
    if (a->speed > slowspeed && (objectiveflags(a) & of_turnaround)) return pick(1040, 1039);
    if (slowcheck) return pick(1042, 1043);
    return pick(1031, 1030);
  }
  if (approach == 1 || behind) return pick(1025, 1024);
  if (k < gamerand(100)) return pick(1038, 1037);
  return pick(1066, 1067);
}

namespace {

// The cut-off point on the victim's path: the bearing the checker aims at;
// -1 when a computer checker cannot reach it.
int32_t aimcheck(actor *c, actor *v, int32_t move, int16_t l) {
  int32_t n = (move >= 1024 && move < 1024 + int32_t(interferecontactframes.size()))
                  ? interferecontactframes[size_t(move - 1024)]
                  : 0;
  float qx = std::round(v->fx + float(n) * v->fvx), qz = std::round(v->fz + float(n) * v->fvz);
  // The AI's cut-off point toward Q.
  const int32_t from[2] = {v->x, v->z}, to[2] = {int32_t(qx), int32_t(qz)};
  int32_t cut[2];
  interceptpoint(c, from, to, cut);
  float xx = float(cut[0]), xz = float(cut[1]);
  const motionrecord &vm = actormotion(v);
  int32_t state = vm.playing;
  bool near = fdist(xx - c->fx, xz - c->fz) < 192.0f && fdist(qx - c->fx, qz - c->fz) < fdist(qx - v->fx, qz - v->fz);
  if (near || state == 7 || state == 8 || state == 12 || state == 13) {
    c->heading = l;
    return l;
  }
  float w = v->speed;
  if ((state == 2 || state == 3 || state == 4 || state == 9) && v->steer >= 0)
    w = (v->speed + loadsteer(v).desiredspeed) * 0.5f;
  int32_t z = v->heading;
  if (state == 3) z += vm.headingerror / 2;
  float sx = float(fixsin(z)) / 65536.0f, sz = float(fixcos(z)) / 65536.0f;
  float best = 4800.0f;
  int16_t g = l;
  for (int32_t k = n; k >= 0; k--) {
    float px = v->fx + float(k + 1) * w * sx, pz = v->fz + float(k + 1) * w * sz;
    float d = std::fabs(fdist(px - c->fx, pz - c->fz) - float(k) * c->speed);
    if (d < best) {
      best = d;
      g = fbearing(px - c->fx, pz - c->fz);
    }
  }
  if (!ishuman(c) && best > 288.0f) return -1;
  if (c->steer >= 0) {
    steerfields s = loadsteer(c);
    s.angle = g;
    storesteer(c, s);
  }
  c->heading = int16_t(c->heading + clampangle(angdiff16(g, c->heading), maxturn));
  return g;
}

}  // namespace

int32_t trybodycheck(actor *c, actor *v, checkrequest *request) {
  int32_t h = playerdist(c, v);
  int16_t l = playerangle(c, v);
  int16_t e = angdiff16(l, c->heading), t = angdiff16(l, c->facing);
  bool turned = (objectiveflags(c) & of_turnaround) != 0;
  int32_t tries = request->count & 0x0F;
  int16_t &approach = request->approach;
  // 1. The first try picks the approach.
  if (approach == 0) {
    if (turned)
      approach = absi(t) > 16383 ? 3 : 8;
    else
      approach = (absi(t) > 16383 || absi(e) <= 16384) ? 5 : 6;
  }
  // 2. The puck moves need the victim well in front.
  if (approach >= 6 && approach <= 8) {
    if (t > 21845) return 1;
    if (approach == 6) approach = turned ? 8 : 7;
  }
  // 3. Turn onto the puck.
  if (approach == 7) {
    float heel[3];
    figurepointpos(c, fp_stikheel, heel);
    if (fdist(heel[0] - puckactor->fx, heel[2] - puckactor->fz) > checkgeometry) return 1;
    puckturn(c);
    return 0;
  }
  // 4. Turn slowly onto the puck.
  if (approach == 8) {
    if (!ishuman(c)) {
      if (h > 576) return 1;
      if (absi(int16_t(c->heading - v->heading - actormotion(v).headingerror / 2)) < 8192) return 1;
    } else if (h > 768) {
      return 1;
    }
    puckturnslow(c);
    return 0;
  }
  // 5. The reach of the tries against the distance now and in 7 ticks.
  // From the integer positions, as h is.
  float p = fdist(float(c->x - v->x) + 7.0f * (c->fvx - v->fvx), float(c->z - v->z) + 7.0f * (c->fvz - v->fvz));
  if (tries == 0) return 1;
  if (h > 384 && absi(e) > 0x6000) return 1;
  if (float(reachbycount[size_t(tries)]) < std::min(p, float(h))) return 1;
  // 6. The checker's skill and whether he comes from behind.
  int32_t k = (4 * getrating(c, 10) + getrating(c, 11) + getrating(c, 12)) / 2;
  bool behind = false;
  if (approach == 5) {
    bool roll = gamerand(100) < k;
    behind = absi(angdiff16(playerangle(v, c), v->heading)) > 20024;
    if (roll || behind) approach = gamerand(100) < 51 ? 1 : 2;
  }
  // 7. Side and speed.
  bool side = (c->attr[13] == 0) == (t <= 0);
  bool fast = c->speed >= carryspeed(c) && tries >= 2 && !behind;
  // 8. The move.
  int32_t move = bodycheckmove(c, approach, t, side, fast, behind, k);
  // 9. The aim.
  if (aimcheck(c, v, move, l) < 0) return 1;
  // 10. The move starts.
  if (move != 1039 && move != 1040) c->facing = c->heading;
  actormotion(c).partner = v->index;
  playreaction(c, move);
  objectiveflags(c) |= of_checking;
  objectivework8(actorobjective(c), ow_checkvictim) = uint8_t(v->index);
  if (c->steer >= 0) {
    steerfields s = loadsteer(c);
    s.checktarget = int8_t(v->index);
    s.stamp = mstate.gameclock;
    storesteer(c, s);
  }
  setcontactstrength(c, 0);
  return 0;
}

// ---- reactions ----------------------------------------------------------------------

namespace {
// Starts a row at a speed factor.
void startrow(actor *a, int32_t row, float speed) { playfigureanim(a, row, 0, speed, -1, 0, 0); }
}  // namespace

void playreaction(actor *a, int32_t row) { startrow(a, row, 1.0f); }

int32_t puckturnrow(const actor *a, bool slow, int16_t *turn) {
  int16_t g = angdiff16(fbearing(puckactor->fx - a->fx, puckactor->fz - a->fz), a->facing);
  bool lefthand = a->attr[13] != 0;
  *turn = 0;
  // A stick lift by an opponent under way: the lift pair.
  actor *carrier = puckholder();
  if (!slow && carrier != nullptr && carrier->index < playercount && opponents(a, carrier) &&
      (actormotion(carrier).flags & ck_lift) && (actormotion(a).flags & ck_lift))
    return ((g <= 0) == !lefthand) ? 1050 : 1051;
  int32_t first = slow ? 1047 : 1044;
  if (absi(g) <= 8192) {
    *turn = g;
    return first;
  }
  int32_t r = std::clamp(int32_t(g), -16384, 16384);
  r += r > 0 ? -8192 : 8192;
  *turn = clampangle(r, 8192);
  return ((r > 0) != lefthand) ? first + 1 : first + 2;
}

void puckturn(actor *a) {
  int16_t turn;
  int32_t row = puckturnrow(a, false, &turn);
  a->facing = int16_t(a->facing + turn);
  startrow(a, row, 0.6f);
}

void puckturnslow(actor *a) {
  int16_t turn;
  int32_t row = puckturnrow(a, true, &turn);
  startrow(a, row, 0.5f);
}

int32_t turntowardrow(const actor *a, int16_t angle) {
  bool s = (angdiff16(angle, a->facing) <= 0) == (a->attr[13] == 0);
  bool carrier = holdspuck(a);
  auto pick = [s](int32_t withside, int32_t without) { return s ? withside : without; };
  if (a->speed < 6.0f) return carrier ? pick(303, 304) : pick(17, 18);
  if (actormotion(a).flags & ck_skatebit) return pick(65, 66);
  return carrier ? pick(293, 294) : pick(23, 24);
}

void turntoward(actor *a, int16_t angle) {
  if (a->index >= animatedcount) return;
  startrow(a, turntowardrow(a, angle), 0.8f);
}

void turntoactor(actor *a, actor *other) {
  if (a == nullptr || other == nullptr || a == other) return;
  turntoward(a, playerangle(a, other));
}

void requestcheck(actor *a, actor *target) {
  // The skating request keeps the check (a stick check, with the target as
  // its victim) for its arrival, unless one is pending already.
  if (a == nullptr || a->index >= animatedcount || a->steer < 0) return;
  steerfields s = loadsteer(a);
  if (s.status == 4 || s.status == 5 || s.checkkind == 4 || s.checkkind == 5) return;
  s.checkkind = 5;
  s.checktarget = int8_t(target != nullptr ? target->index : -1);
  s.checkvictim = 2;
  storesteer(a, s);
}

void carrierturn(actor *a, int16_t angle) {
  bool s = (angdiff16(angle, a->facing) <= 0) == (a->attr[13] == 0);
  playreaction(a, s ? 0x41E : 0x41F);
}

void bodyattach(actor *a, actor *other, int32_t row) {
  actormotion(a).partner = other->index;
  actormotion(other).partner = a->index;
  playreaction(a, row);
}

int32_t turnrow(actor *a) {
  const motionrecord &m = actormotion(a);
  int32_t desired = m.desiredheading;
  if (m.goaldistance > 8.0f && m.goaldistance < 96.0f) {
    // Close to the goal: turn toward the skating request's own target point,
    // the point the goal distance is measured to.
    const steerfields s = loadsteer(a);
    desired = fbearing(float(s.targetx) - a->fx, float(s.targetz) - a->fz);
  }
  int16_t diff = angdiff16(desired, a->facing);
  int32_t d = absi(diff);
  bool left = diff > 0;
  bool slow = a->speed <= 15.0f || m.goaldistance <= 96.0f;
  if (d > 23665) return left ? 1311 : 1312;
  if (d < 4187) return 1282;
  if (d > 9101) return slow ? (left ? 1280 : 1281) : (left ? 1284 : 1285);
  return slow ? (left ? 1286 : 1287) : (left ? 1304 : 1305);
}

// ---- the position flags ---------------------------------------------------------------

void cornerflag(actor *a) {
  if (a->index >= animatedcount) return;
  uint8_t &f = checkstate.areaflags[a->index];
  int16_t &turn = checkstate.desiredturn[a->index];
  f &= uint8_t(~pa_corner);
  turn = 0;
  float sidegap = float(rink.halfwidth) - std::fabs(a->fx);
  float endgap = float(rink.halflength) - std::fabs(a->fz);
  int32_t sx = a->fx < 0.0f ? -1 : 1, sz = a->fz < 0.0f ? -1 : 1;
  // Into the corner: the diagonal toward it.
  if (sidegap <= 960.0f && endgap <= 960.0f) {
    int16_t corner = int16_t(fixatan2(sx, sz));
    int16_t d = angdiff16(corner, a->facing);
    if (absi(d) <= 13653) {
      f |= pa_corner;
      turn = d;
      return;
    }
  }
  // Facing a board close by.
  int16_t sidenormal = int16_t(sx * 0x4000), endnormal = int16_t(sz > 0 ? 0 : -32768);
  if (sidegap <= 240.0f && absi(angdiff16(sidenormal, a->facing)) < 16384) {
    f |= pa_corner;
    turn = angdiff16(sidenormal, a->facing);
  } else if (endgap <= 240.0f && absi(angdiff16(endnormal, a->facing)) < 16384) {
    f |= pa_corner;
    turn = angdiff16(endnormal, a->facing);
  }
}

void creaseareaflag(actor *a) {
  if (a->index >= animatedcount) return;
  uint8_t &f = checkstate.areaflags[a->index];
  bool in = std::fabs(a->fx) <= 576.0f && std::fabs(std::fabs(a->fz) - float(rink.goalline)) <= 288.0f;
  f = in ? uint8_t(f | pa_crease) : uint8_t(f & ~pa_crease);
}

void netareaflag(actor *a) {
  if (a->index >= animatedcount) return;
  uint8_t &f = checkstate.areaflags[a->index];
  float az = std::fabs(a->fz), gl = float(rink.goalline);
  const actor *net = a->fz < 0.0f ? net14actor : net15actor;
  bool in = std::fabs(a->fx) <= 384.0f && az >= gl - 480.0f && az <= gl &&
            fdist(a->fx - net->fx, a->fz - net->fz) <= 576.0f;
  f = in ? uint8_t(f | pa_net) : uint8_t(f & ~pa_net);
}

// ---- the goalie's idle motion -----------------------------------------------------------

namespace {
constexpr int16_t headlimit = 8192;
constexpr int16_t stickup = 12379, stickdown = -12378;

int16_t stepto(int16_t value, int32_t target, int32_t step) {
  if (value < target) return int16_t(std::min<int32_t>(value + step, target));
  return int16_t(std::max<int32_t>(value - step, target));
}

void startglancetimer(goalielook *r) {
  r->timer = mstate.gameclock + 1000;
  if ((r->flags & gl_fast) == 0) r->timer += gamerand(15) * 1000;
}
}  // namespace

int32_t goaliereact(actor *goalie, goalielook *r) {
  (void)goalie;
  constexpr uint8_t moves = gl_headleft | gl_headright | gl_stickup | gl_stickdown;
  if (r->flags & moves) {
    int32_t step = (r->flags & gl_fast) ? 1456 : 728;
    if (r->flags & gl_slow) step /= 2;
    bool out = mstate.gameclock < r->timer;
    int32_t headto = !out ? 0 : (r->flags & gl_headleft) ? -headlimit : (r->flags & gl_headright) ? headlimit : 0;
    int32_t stickto = !out ? 0 : (r->flags & gl_stickup) ? stickup : (r->flags & gl_stickdown) ? stickdown : 0;
    r->head = stepto(r->head, headto, step);
    r->stick = stepto(r->stick, stickto, step);
    if (out || r->head != 0 || r->stick != 0) return 1;
    // Settled: the glance is over; half the time another begins.
    r->flags = 0;
    if (gamerand(2) == 0) return 0;
    r->flags = gamerand(2) ? gl_headleft : gl_headright;
    startglancetimer(r);
    return 2;
  }
  // New requests.
  if (gamerand(100) < 60) r->flags |= gamerand(2) ? gl_headleft : gl_headright;
  if (gamerand(100) < 70) {
    if (gamerand(100) < 30)
      r->flags |= gamerand(2) ? gl_stickup : gl_stickdown;
    else if ((r->flags & (gl_headleft | gl_headright)) == 0)
      r->flags |= gamerand(2) ? gl_headleft : gl_headright;
    else if (gamerand(2))
      r->flags |= gl_fast;
  }
  if ((r->flags & moves) == 0) return 0;
  startglancetimer(r);
  return 2;
}

// ---- the animation events of checks -------------------------------------------------------

namespace {
// A check landed on this contact (both players carry it until the check ends).
constexpr uint32_t ck_landed = 1u << 25;
// The attribute that gives a checker's hitting power.
constexpr int32_t hitattribute = 10;

bool contactevent(const animstate *state) {
  return state != nullptr && state->entry != nullptr && (animframeflags(state) & 1) != 0;
}

int32_t playerweight(const actor *a) { return 10 * a->rating0 + 120; }

void clearchecks(actor *a, actor *v) {
  objectiveflags(a) &= uint8_t(~of_checking);
  actormotion(a).flags &= ~ck_landed;
  if (v != nullptr) actormotion(v).flags &= ~ck_landed;
}
}  // namespace

int32_t checkchance(int32_t level) { return checkchances[size_t(level & 3)]; }

void cancelcheck(actor *a) {
  if ((objectiveflags(a) & of_checking) == 0) return;
  actor *v = checkvictimof(a);
  clearchecks(a, v != a ? v : nullptr);
}

namespace {
// Steps 2-4 of a body check's contact frame: whether it lands, and how.
void landcheck(animstate *state, actor *a, actor *v) {
  motionrecord &am = actormotion(a), &vm = actormotion(v);
  // 2. Whether the check lands.
  if ((am.flags & ck_landed) || (vm.flags & ck_landed) || (objectiveflags(v) & of_locked) || (vm.flags & ck_immune)) return;
  if (gamerand(v->rating0) > checkchance(skilllevel())) return;
  // A check of the victim's own ends with the hit (before the landing is
  // marked: his reaction row cancels his check and what it carries).
  cancelcheck(v);
  am.flags |= ck_landed;
  vm.flags |= ck_landed;
  // 3. Knocked over.
  float heel[3];
  figurepointpos(a, fp_stikheel, heel);
  bool close = fdist(heel[0] - v->fx, heel[2] - v->fz) < checkgeometry;
  if (close && a->speed > v->speed && v->speed > slowspeed && gamerand(100) < getmodelrating(a, hitattribute) &&
      gamerand(a->rating0) < 8) {
    if (holdspuck(v)) breakawayfoul(a, v);
    fallreaction(v, playerangle(v, a), state->row);
    return;
  }
  // 4. Momentum: the checker moves at his row's own speed, the lighter
  // player gives way.
  float root[3];
  animrootmotion(state, root);
  if (std::isfinite(root[2]) && root[2] >= 0.0f) a->speed = root[2];
  float wa = float(playerweight(a)), wb = float(playerweight(v));
  v->speed *= wa / (wb + wa);
  // The victim's reaction: a stagger row at random, whose motion sets his
  // speed offset, played at speed 1.0.
  int32_t reaction = staggerrows[size_t(gamerand(int32_t(staggerrows.size())))];
  resetanimblend(&vm);
  hitmotion(v, reaction);
  am.flags |= ck_contact;
  vm.flags |= ck_contact;
  am.partner = v->index;
  vm.partner = a->index;
  setlastcontact(a, v->index);
  setlastcontact(v, a->index);
  playfigureanim(v, reaction, 0, 1.0f, -1, 1, 0);
  if (v->figure >= 0) setfaceexpr(v->figure, 2);
}

// The row has come to its end and no other row has taken it over yet (the
// last frame raises the end event and a frame event: the end work runs once).
bool endsnow(const animstate *state) {
  return (state->blendflags & ab_ended) != 0 && (state->blendflags & ab_fadeout) == 0;
}
}  // namespace

void checkhitevent(animstate *state) {
  actor *a = owneractor(state);
  if (a == nullptr) return;
  actor *v = checkvictimof(a);
  // 1. No victim, or himself: no check, and the row plays to its end.
  if (v == nullptr || v == a) {
    objectiveflags(a) &= uint8_t(~of_checking);
    if (endsnow(state)) endcheckanim(state);
    return;
  }
  // Other frame events of the row (every frame with a new delta record
  // raises one) leave the check playing toward its contact frame.
  if (contactevent(state)) landcheck(state, a, v);
  if (!endsnow(state)) return;
  // 5. The end: a landed check is noted for the penalty tick.
  if (actormotion(a).flags & ck_landed) notecontact(a, state->row);
  clearchecks(a, v);
  endcheckanim(state);
}

void stickcheckevent(animstate *state) {
  actor *a = owneractor(state);
  if (a == nullptr) return;
  actor *t = checkvictimof(a);
  // A checker who held the puck loses it.
  if (holdspuck(a)) {
    loosepuck();
    actormotion(a).flags |= mf_passlock;
  }
  a->countdown = 2;
  if (t != nullptr && t != a) {
    int16_t d = angdiff16(playerangle(a, t), a->facing);
    if (absi(d) >= 182) a->facing = int16_t(a->facing + clampangle(d, maxturn));
  }
  if (!contactevent(state)) {
    // A row that ends without its contact ends the check.
    if (endsnow(state)) {
      objectiveflags(a) &= uint8_t(~of_checking);
      endcheckanim(state);
    }
    return;
  }
  if (t != nullptr) checkcontact(a, t);
  // A board row of the interference set (class bit 0x20) with the checker
  // moving takes him into the boards.  The bit is the tuning's class byte:
  // the entry flag of that value marks every row that is not cyclic.
  bool boardrow = state->row >= 1024 && state->row < 1280 && (rowclass(state->row) & 0x20) != 0 && a->speed > 0.0f;
  objectiveflags(a) &= uint8_t(~of_checking);
  if (boardrow) {
    startrow(a, 1071, 1.0f);
    actormotion(a).flags |= boardfallflag;
    return;
  }
  notecontact(a, state->row);
  endcheckanim(state);
}

void checkendevent(animstate *state) {
  actor *a = owneractor(state);
  if (a == nullptr) return;
  if (state->blendflags & ab_ended) clearchecks(a, checkvictimof(a));
  endcheckanim(state);
}

void noopevent(animstate *) {}

void liftfollowevent(animstate *state) {
  actor *a = owneractor(state);
  if (a == nullptr) return;
  actor *carrier = puckholder();
  if (carrier == nullptr || carrier->index >= playercount) return;
  startrow(carrier, 0x41C + (state->row == 1050 ? 1 : 0), 1.0f);
}

int32_t pokecheck(actor *a) {
  actor *c = puckholder();
  if (c == nullptr || c->index >= playercount || !opponents(a, c) || isgoalieactor(c)) return 0;
  float tip[3];
  figurepointpos(a, fp_stikheel, tip);
  if (fdist(tip[0] - puckactor->fx, tip[2] - puckactor->fz) >= pokereach) return 0;
  playsfxat(2 + gamerand(2), puckactor->fx, puckactor->fz);
  motionrecord &cm = actormotion(c);
  cm.flags |= mf_passlock;
  cm.delaycount = pickupdelay;
  loosepuck();
  if (!isgoalieactor(a)) {
    puckactor->speed = float(6 + gamerand(2)) * puckactor->speed * 0.125f;
    puckactor->heading = int16_t(a->heading + ((gamerand(50) - 25) * 8192) / 45);
    a->countdown = poketurn;
  }
  return 1;
}

void stealcheck(animstate *state) {
  actor *a = owneractor(state);
  if (a == nullptr) return;
  actor *c = puckholder();
  if (c == nullptr || c->index >= playercount || !opponents(a, c) || isgoalieactor(c)) return;
  int32_t level = skilllevel();
  // 1. The two players' stick skill.
  int32_t f = getrating(a, 8), d = getrating(c, 8);
  if (level <= 1) {
    if (ishuman(a) && !ishuman(c)) f *= 4;
    if (goaliepulled(c->ownteam) && !ishuman(a)) d *= 4;
  }
  // 2. A carrier in an exposed puck-handling row.
  animstate *cs = animat(animslots[c->index]);
  if (cs != nullptr && (cs->row >> 8) == 1 && cs->entry != nullptr &&
      (reinterpret_cast<const uint8_t *>(cs->entry)[14] & 0x08) &&
      (level >= 2 || ishuman(a) || !goaliepulled(c->ownteam)))
    d /= 4;
  // 3. The duel.
  bool steal = gamerand(d) < gamerand(f);
  // A human carrier who touches no control loses the puck as well.
  if (!steal && ishuman(c) && slotbusy(c->controller) == 0) steal = true;
  if (steal) pokecheck(a);
  // 4. A loose puck is knocked away.
  if (puckactor->holder < 0) {
    evcheckcarrier(a);
    puckactor->speed = std::max(puckactor->speed * 7.0f * 0.125f, stealminspeed);
    puckactor->heading = int16_t(puckactor->heading + gamerand(30) - 15);
    if (!(level <= 1 && goaliepulled(a->ownteam))) a->countdown += gamerand(16 - getrating(a, 8));
  }
  // 5. The row ends.
  if (!((state->blendflags & ab_ended) && !holdspuck(a))) endcheckanim(state);
}

void stealfollowup(actor *robbed) {
  if (robbed != nullptr && robbed->index < animatedcount) actormotion(robbed).flags |= mf_passlock;
}

int32_t stickgrab(actor *a) {
  actor *c = puckholder();
  if (c != nullptr && (c->index >= playercount || !opponents(a, c))) return 0;
  // The blade by the heel point: the figure mirrors it for a left-hander.
  float blade[3];
  figurepointpos(a, fp_stikheel, blade);
  float reach = puckactor->radius + pokereach;
  if (fdist(blade[0] - puckactor->fx, blade[2] - puckactor->fz) > reach) return 0;
  if (std::fabs(blade[1] - puckactor->fy) > puckactor->radius) return 0;
  if (c != nullptr) {
    if (!(gamerand(getrating(c, 8)) < gamerand(getrating(a, a->attr[13] ? 11 : 6)))) return 0;
    actormotion(c).flags |= mf_passlock;
  }
  actormotion(a).flags |= ck_grab;
  grabpuck(a);
  return 1;
}

int32_t checkreadiness(animstate *state, actor *a) {
  motionrecord &m = actormotion(a);
  constexpr uint32_t turnbit = 1u << 11;
  if (m.flags & turnbit) {
    if (state != nullptr) setanimtimescale(state, 1.0f);
    m.flags &= ~turnbit;
  }
  uint8_t &now = checkstate.checknow[size_t(a->ownteam & 1)];
  if (state != nullptr && state->entry != nullptr && (animframeflags(state) & 0x10)) now = 1;
  if ((now && gamerand(100) < a->rating0 * 4 + 35) || skilllevel() == 3) return 1;
  now = 0;
  return 0;
}

void motionstep(animstate *state, stepvalues *step) {
  actor *a = owneractor(state);
  if (a == nullptr || step == nullptr) return;
  motionrecord &m = actormotion(a);
  if (state->row == 1857 && (a->flags2 & af2_frozen) == 0) {
    m.speedrequest = 0.0f;
    m.flags |= ck_skatebit;
    skatespeed(a, step);
  }
  applyspeed(a, step);
  applymotionheading(a);
  if ((m.flags & ck_skatebit) == 0) checkreadiness(state, a);
  collideactor(a);
}
