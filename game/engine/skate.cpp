// Skating: the skating request in force becomes a steering point, a speed
// and a facing each tick.
#include "engine/skate.h"

#include <bit>
#include <cmath>
#include <type_traits>

#include "bytes.h"
#include "engine/actors.h"
#include "engine/bearing.h"
#include "engine/animctl.h"
#include "engine/checks.h"
#include "engine/gamedata.h"
#include "engine/matchtick.h"
#include "engine/pairgeom.h"
#include "engine/puck.h"
#include "engine/ratings.h"
#include "fixmath.h"
#include "pending.h"

namespace {

// Counted in match clock units: a request whose flags1 bit 0x04 is set refuses replacement until
// this much time has passed since its stamp.
constexpr int32_t protecttime = 999;
// A full turn is 65536 units, so 15 degrees is 65536 * 15 / 360 = 2730 and 20 degrees is 3640,
// both rounded down.
constexpr int16_t angle15 = 2730;
constexpr int16_t angle20 = 3640;
constexpr float leadthreshold = 6.0f;

// ---- the steering record, field by field ------------------------------------------------

struct cursor {
  // Points at the next byte to write. put stores one field little-endian and moves on by its size,
  // so fields lie packed without padding.
  uint8_t *p;
  template <typename T>
  void put(T v) {
    if constexpr (sizeof(T) == 1) {
      *p = uint8_t(v);
    } else if constexpr (sizeof(T) == 2) {
      put16le(p, uint16_t(v));
    } else if constexpr (std::is_same_v<T, float>) {
      put32le(p, std::bit_cast<uint32_t>(v));
    } else {
      put32le(p, uint32_t(v));
    }
    p += sizeof(T);
  }
};

// The mirror of cursor: it must pick the same width for each type, or the fields after a mismatch
// are read from the wrong bytes.
struct reader {
  const uint8_t *p;
  template <typename T>
  void get(T &v) {
    if constexpr (sizeof(T) == 1) {
      v = T(*p);
    } else if constexpr (sizeof(T) == 2) {
      v = T(get16le(p));
    } else if constexpr (std::is_same_v<T, float>) {
      v = std::bit_cast<float>(get32le(p));
    } else {
      v = T(get32le(p));
    }
    p += sizeof(T);
  }
};

// The single definition of the record's byte layout. loadsteer and storesteer both walk this list,
// so the order and the field types decide where each value lies. Moving, adding or resizing a
// field shifts everything behind it.
template <typename F>
void eachfield(steerfields &s, F &&f) {
  f(s.flags0), f(s.flags1), f(s.target), f(s.second), f(s.status), f(s.kind), f(s.sub), f(s.checkkind),
      f(s.checktarget), f(s.checkvictim), f(s.avoid), f(s.faceactor), f(s.speedclass), f(s.arrival),
      f(s.pointindex);
  for (int32_t &v : s.points) f(v);
  f(s.targetx), f(s.targetz), f(s.steerx), f(s.steerz), f(s.angle);
  for (int16_t &v : s.box) f(v);
  f(s.facingangle), f(s.desiredspeed), f(s.stamp);
}

int32_t steerslot(const actor *a) { return a->index < animatedcount ? a->index : -1; }

actor *actorat(int32_t i) { return i >= 0 && i < actorcount ? &actors[size_t(i)] : nullptr; }

int32_t indexof(const actor *a) { return a != nullptr ? a->index : -1; }

int16_t bearing(float dx, float dz) { return floatbearing(dx, dz); }

int16_t bearingi(int32_t dx, int32_t dz) { return int16_t(fixatan2(dx, dz)); }

// Cutting the difference to 16 signed bits gives the short way round, from -32768 to 32767. For
// example 0x1000 less 0xF000 gives 0x2000, a turn of 45 degrees across zero.
int32_t angdiff(int32_t a, int32_t b) { return int16_t(uint16_t(uint32_t(a) - uint32_t(b))); }

int32_t absi(int32_t v) { return v < 0 ? -v : v; }

// The squares are taken in double because they could overflow 32 bits. The result is rounded down.
int32_t distance(int32_t dx, int32_t dz) { return int32_t(std::sqrt(double(dx) * dx + double(dz) * dz)); }

// Sine goes to x and cosine to z, so angle 0 points along +z and 0x4000 along +x. This matches the
// dx, dz argument order of the bearing helpers.
void unit(int32_t angle, float *sx, float *cz) {
  int32_t s, c;
  fixsincos(angle, &s, &c);
  *sx = float(s) / 65536.0f;
  *cz = float(c) / 65536.0f;
}

int32_t radiusof(const steerfields &s) { return arrivalradii[size_t(s.arrival & 3)]; }


}  // namespace

// Returns a copy: changes take effect only once storesteer writes them back. An actor without a
// slot gets the initial record.
steerfields loadsteer(const actor *a) {
  steerfields s{};
  int32_t slot = steerslot(a);
  if (slot < 0) return s;
  reader r{steers[size_t(slot)].bytes.data()};
  eachfield(s, [&](auto &v) { r.get(v); });
  return s;
}

void storesteer(const actor *a, const steerfields &s) {
  int32_t slot = steerslot(a);
  if (slot < 0) return;
  // eachfield hands out mutable references, so it cannot walk the const argument directly.
  steerfields copy = s;
  cursor c{steers[size_t(slot)].bytes.data()};
  eachfield(copy, [&](auto &v) { c.put(v); });
}

int32_t steerspeedclass(const actor *a) { return loadsteer(a).speedclass & 3; }

// ---- the request --------------------------------------------------------------------------

int16_t skatetotarget(actor *a, movegoal *request) {
  steerfields s = loadsteer(a);
  // Each refusal returns before storesteer, so the request already in force keeps running
  // unchanged.
  if ((a->flags & af_nosteer) || (objectiveflags(a) & of_locked)) return request->result = skate_refused;
  if ((s.flags1 & 0x04) && wrapsub(mstate.gameclock, s.stamp) < protecttime) return request->result = skate_refused;
  int16_t kind = request->kind;
  if ((kind == 6 || kind == 7) && request->target == nullptr) return request->result = skate_notarget;
  if (kind == 3 || kind == 6 || kind == 7) {
    // s.kind is still the previous request's kind here, as the new one is stored further down.
    // Moving that assignment up would break this test.
    bool wassix = s.kind == 6 && s.second >= 0;
    s.target = int8_t(indexof(request->target));
    if (kind != 7) s.second = int8_t(indexof(request->second));
    if (wassix) {
      actor *t = actorat(s.target), *u = actorat(s.second);
      if (t != nullptr && u != nullptr) s.angle = bearing(u->fx - t->fx, u->fz - t->fz);
    }
  }
  s.status = 1;
  s.checkkind = 0;
  s.checktarget = -1;
  s.checkvictim = 0;
  // Bit 0x04 asks skatestep to work out a new target. The plain assignment also drops the finished
  // bit 0x01 and the clipped bit 0x08 of the previous request.
  s.flags0 = 4;
  s.flags1 = 0;
  s.stamp = mstate.gameclock;
  s.kind = kind;
  s.speedclass = request->speedclass;
  s.avoid = request->avoid;
  if (request->box != nullptr) {
    s.box = *request->box;
    // The box counts only while this bit is set. Without a box in the request the old numbers stay
    // in the record but targetlimits ignores them.
    s.flags1 |= 0x02;
  }
  if (kind != 0) {
    s.faceactor = int8_t(indexof(request->faceactor));
    s.sub = request->sub;
    s.arrival = request->arrival;
    if (kind == 1) {
      s.points[0] = request->point[0];
      s.points[1] = request->point[1];
    } else if (kind == 2 || kind == 3) {
      s.points = {request->point[0], request->point[1], request->point2[0], request->point2[1]};
    } else if (kind != 7) {
      s.angle = request->angle;
    }
  } else {
    // Kind 0 takes nothing but its point, speed class, avoidance and box. The other fields are
    // reset so that nothing of an earlier request leaks in.
    s.faceactor = -1;
    s.arrival = 0;
    s.sub = 0;
    s.points[0] = request->point[0];
    s.points[1] = request->point[1];
  }
  s.pointindex = 0;
  // Only these kinds steer to fixed points that can be moved ahead of time. It must happen before
  // storesteer, as keepoffnet edits the points in s.
  if (kind >= 0 && kind <= 2) {
    int32_t g = rink.goalline;
    int32_t attackz = (a->flags & af_attackplus) ? g : -g;
    if (s.avoid & av_attacknet) keepoffnet(a, attackz, s);
    if (s.avoid & av_ownnet) keepoffnet(a, -attackz, s);
  }
  storesteer(a, s);
  return request->result = skate_ok;
}

void cliptorink(const actor *a, int32_t *x, int32_t *z) {
  // The limits are for the actor's centre, so they shrink by its radius. The rink is treated as a
  // plain rectangle here.
  int32_t r = int32_t(a->radius);
  int32_t lx = rink.halfwidth - r, lz = rink.halflength - r;
  if (*x > lx) *x = lx;
  if (*x < -lx) *x = -lx;
  if (*z > lz) *z = lz;
  if (*z < -lz) *z = -lz;
}

void keepoffnet(const actor *a, int32_t netz, steerfields &s) {
  int32_t r = int32_t(a->radius);
  // Kind 2 carries two points and both are checked; the other kinds use just the first pair.
  int32_t count = s.kind == 2 ? 2 : 1;
  for (int32_t k = 0; k < count; k++) {
    int32_t &x = s.points[size_t(2 * k)];
    int32_t z = s.points[size_t(2 * k + 1)];
    if (absi(z) > rink.goalline) continue;
    // With a radius of 100, a point at x 50 and 100 in front of the net is about 111 away, within
    // 388, and 50 is below 292. Its x then becomes 384 or -384, on the side where the actor is,
    // and its z stays.
    if (distance(x, z - netz) > r + 288 || absi(x) >= r + 192) continue;
    x = a->x < 0 ? -384 : 384;
  }
}

// ---- the step ------------------------------------------------------------------------------

void targetspeed(actor *a, steerfields &s) {
  int32_t speedclass = s.speedclass & 3;
  float cruise = carryspeed(a);
  float sprint = maxskatespeed(a);
  float want = 0.0f;
  if (speedclass != 3) {
    // a->deadline holds the sprint state: 0 means ready, a negative value is a running sprint with
    // its end time negated, and a positive value follows a completed sprint. Choosing a class
    // other than 3 makes the sprint ready again.
    a->deadline = 0;
    want = speedclass == 1 ? cruise * 0.5f : speedclass == 2 ? cruise : 0.0f;
  } else {
    int32_t clock = mstate.gameclock;
    int32_t energy = a->rosterslot < 20 ? actorteam(a).energy[a->rosterslot] : 4096;
    if (a->deadline == 0 && a->speed <= cruise) {
      // At clock 5000 this stores -7000, and the sprint branch below then runs while 7000 is later
      // than the clock.
      a->deadline = wrapneg(wrapadd(clock, 2000));
      want = sprint;
      if (a->speed > 6.0f) {
        // The divisor is kept at least 1: fast, fresh players would
        // otherwise divide by zero or slow down.
        float divisor = 8.0f - float(a->attr[1] / 7) - float(energy / 1024);
        if (divisor < 1.0f) divisor = 1.0f;
        // With attr[1] at 14 and energy at 2048 the divisor is 8 - 2 - 2 = 4, so a gap of 20 to
        // sprint speed adds 5 at once. The step is capped at 15 and never slows the actor.
        float raise = (sprint - a->speed) / divisor;
        if (raise > 15.0f) raise = 15.0f;
        if (raise > 0.0f) a->speed += raise;
      }
    } else if (a->deadline < -1999 && wrapneg(a->deadline) > clock) {
      want = sprint;
      // Getting within 1.0 of sprint speed ends the sprint. The deadline turns positive, which
      // gives cruise speed from then on.
      if (std::fabs(sprint - a->speed) <= 1.0f) {
        int32_t rest = energy;
        if (skilllevel() <= 1) rest *= 2;
        a->deadline = wrapadd(clock, rest + 25000);
        want = cruise;
      }
    } else {
      want = cruise;
    }
  }
  // Applied last, so a goalie holding the puck moves at half of whatever speed was chosen above.
  if (isgoalie(a) && puckactor->holder == int8_t(a->index)) want *= 0.5f;
  s.desiredspeed = want;
}

void targetfacing(actor *a, steerfields &s) {
  // Bit 0x40 freezes the facing: neither the angle nor bit 0x80 is touched.
  if (s.flags0 & 0x40) return;
  actor *face = actorat(s.faceactor);
  if (face == nullptr) {
    s.facingangle = 0;
    // Bit 0x80 tells that there is no actor to face, since an angle of 0 is also a valid
    // direction.
    s.flags0 |= 0x80;
    return;
  }
  s.flags0 &= uint8_t(~0x80u);
  s.facingangle = bearing(face->fx - a->fx, face->fz - a->fz);
}

void newtarget(actor *a, steerfields &s) {
  // The actor's own position is the fallback, so a kind whose target actor is missing aims at
  // where the actor already stands.
  int32_t x = a->x, z = a->z;
  actor *t = actorat(s.target);
  actor *u = actorat(s.second);
  switch (s.kind) {
    case 0:
    case 1:
      x = s.points[0];
      z = s.points[1];
      break;
    case 2:
      x = s.points[size_t(2 * (s.pointindex & 1))];
      z = s.points[size_t(2 * (s.pointindex & 1) + 1)];
      break;
    case 3: {
      if (t == nullptr || u == nullptr) break;
      floatpoint p{t->fx, t->fz}, q{u->fx, u->fz};
      float d;
      floatpoint foot{};
      float f = actorlineprojection(p, q, a, &d, &foot);
      // f is the share of the way from the target to the second actor. Clamping it keeps the point
      // between the two: 1.4 becomes 1 and gives the second actor's position.
      if (f < 0.0f) f = 0.0f;
      if (f > 1.0f) f = 1.0f;
      x = int32_t(p.x + (q.x - p.x) * f);
      z = int32_t(p.z + (q.z - p.z) * f);
      break;
    }
    case 4:
    case 5: {
      int32_t length = (s.speedclass & 3) == 1 ? 384 : 1536;
      // Kind 5 takes its angle relative to the actor's heading, kind 4 as an absolute direction.
      int32_t angle = s.kind == 5 ? s.angle + a->heading : s.angle;
      float sx, cz;
      unit(angle, &sx, &cz);
      x = a->x + int32_t(sx * float(length));
      z = a->z + int32_t(cz * float(length));
      break;
    }
    case 6: {
      if (t == nullptr) break;
      float sx, cz;
      unit(s.angle, &sx, &cz);
      int32_t r = radiusof(s);
      // The point lies one arrival radius from the target in direction s.angle, moved on by four
      // times the whole part of its 16.16 velocity. A vx of 2.5 therefore adds 8, not 10.
      x = t->x + 4 * (t->vx >> 16) + int32_t(sx * float(r));
      z = t->z + 4 * (t->vz >> 16) + int32_t(cz * float(r));
      break;
    }
    case 7: {
      if (t == nullptr) break;
      x = t->x;
      z = t->z;
      int32_t toward = bearingi(t->x - a->x, t->z - a->z);
      // A lead is used only when the target moves fast enough and its heading is more than 20
      // degrees off the line from the chaser. One fleeing straight away is simply followed.
      if (t->speed > leadthreshold && absi(angdiff(t->heading, toward)) > angle20) {
        if (t->index < animatedcount) {
          // An animated target's own steering point shows where it is going. Other actors are
          // projected along their heading instead.
          steerfields ts = loadsteer(t);
          x = ts.steerx;
          z = ts.steerz;
        } else {
          float sx, cz;
          unit(t->heading, &sx, &cz);
          float lead = t->speed * 10.0f + 1.0f;
          x = t->x + int32_t(sx * lead);
          z = t->z + int32_t(cz * lead);
        }
        // The lead is never longer than the way to the target, so the
        // chaser does not run past him.
        int32_t room = distance(t->x - a->x, t->z - a->z);
        int32_t lead = distance(x - t->x, z - t->z);
        // With 300 to the target and a lead of 600, the offset is halved. The divisor is at least
        // 1 because lead exceeds room, and the products are taken in 64 bits.
        if (lead > room) {
          x = t->x + int32_t(int64_t(x - t->x) * room / lead);
          z = t->z + int32_t(int64_t(z - t->z) * room / lead);
        }
      }
      break;
    }
    default:
      x = s.points[size_t(2 * (s.pointindex & 1))];
      z = s.points[size_t(2 * (s.pointindex & 1) + 1)];
      break;
  }
  int32_t cx = x, cz2 = z;
  limitrect lim = targetlimits(a, s);
  clamptolimits(lim, &cx, &cz2);
  if (cx != x || cz2 != z) {
    backonline(lim, a->x, a->z, x, z, &cx, &cz2);
    // Bit 0x08 records that the limits moved the target away from the requested point.
    s.flags0 |= 0x08;
  }
  s.targetx = cx;
  s.targetz = cz2;
}

limitrect targetlimits(const actor *a, const steerfields &s) {
  limitrect l;
  if (s.avoid & av_clip) {
    int32_t r = int32_t(a->radius);
    l = {-(rink.halfwidth - r), -(rink.halflength - r), rink.halfwidth - r, rink.halflength - r};
  }
  // The box can only narrow the limits found so far, because each edge takes the tighter value.
  if (s.flags1 & 0x02) {
    l.x0 = std::max<int32_t>(l.x0, s.box[0]);
    l.z0 = std::max<int32_t>(l.z0, s.box[1]);
    l.x1 = std::min<int32_t>(l.x1, s.box[2]);
    l.z1 = std::min<int32_t>(l.z1, s.box[3]);
  }
  return l;
}

// The upper edge is applied last, so if the limits cross and x0 exceeds x1, the result is x1.
// std::clamp would be undefined for such limits.
void clamptolimits(const limitrect &l, int32_t *x, int32_t *z) {
  *x = std::min(std::max(*x, l.x0), l.x1);
  *z = std::min(std::max(*z, l.z0), l.z1);
}

// A target beyond the limits is brought back along the way from the actor to
// it, to where that way leaves the limits, so that the actor still heads where
// it was sent and stops at the edge.  An actor outside the limits (a skater
// inside a zone it is held out of) keeps the clamped point: the way there
// leads it back inside.
void backonline(const limitrect &l, int32_t ax, int32_t az, int32_t x, int32_t z, int32_t *cx, int32_t *cz) {
  if (ax < l.x0 || ax > l.x1 || az < l.z0 || az > l.z1) return;
  int64_t dx = int64_t(x) - ax, dz = int64_t(z) - az;
  // The share of the way that stays inside, the smallest over the crossed edges.
  double t = 1.0;
  // From (0, 0) to (2000, 1000) with x1 at 1000 the share is 0.5, which gives (1000, 500) where
  // plain clamping gives (1000, 1000). The divisor cannot be zero: the actor is inside and the
  // target beyond the edge.
  if (x > l.x1) t = std::min(t, double(l.x1 - ax) / double(dx));
  if (x < l.x0) t = std::min(t, double(l.x0 - ax) / double(dx));
  if (z > l.z1) t = std::min(t, double(l.z1 - az) / double(dz));
  if (z < l.z0) t = std::min(t, double(l.z0 - az) / double(dz));
  *cx = int32_t(ax + std::llround(double(dx) * t));
  *cz = int32_t(az + std::llround(double(dz) * t));
  // Rounding to whole units could land just past an edge, so the point is clamped once more.
  clamptolimits(l, cx, cz);
}

// More than a test: it also refreshes the points of kind 3 and the angle of kind 6, and moves kind
// 2 to its second point. Call it once a step.
int32_t arrived(actor *a, steerfields &s) {
  actor *t = actorat(s.target);
  int32_t r = radiusof(s);
  if (s.kind == 3) {
    actor *u = actorat(s.second);
    if (t != nullptr && u != nullptr) s.points = {t->x, t->z, u->x, u->z};
  }
  if (s.kind == 6) {
    actor *u = actorat(s.second);
    if (t == nullptr) return 0;
    if (u != nullptr) s.angle = bearing(u->fx - t->fx, u->fz - t->fz);
    // Sub 7 demands the arrival radius itself; the others accept twice that.
    int32_t rr = s.sub == 7 ? r : 2 * r;
    if (distance(a->x - s.targetx, a->z - s.targetz) > rr) return 0;
    if (distance(a->x - t->x, a->z - t->z) > rr) return 0;
    int32_t mine = bearingi(a->x - t->x, a->z - t->z);
    int32_t point = bearingi(s.targetx - t->x, s.targetz - t->z);
    // Seen from the target, both the actor and the aim point must lie within 15 degrees of the
    // wanted direction. Being close on the wrong side is not an arrival.
    return absi(angdiff(mine, s.angle)) <= angle15 && absi(angdiff(point, s.angle)) <= angle15 ? 1 : 0;
  }
  if (s.kind == 7) {
    if (t == nullptr) return 0;
    bool chasingpuck = t == puckactor;
    // Reaching the puck is not enough; the chase ends only when this actor holds it.
    if (chasingpuck && puckactor->holder != int8_t(a->index)) return 0;
    return distance(a->x - t->x, a->z - t->z) <= r ? 1 : 0;
  }
  if (distance(a->x - s.targetx, a->z - s.targetz) > r) return 0;
  // Returning 0 with bit 0x04 set lets skatestep compute the second point in the same step, so the
  // actor does not stop between the two.
  if (s.kind == 2 && s.pointindex == 0) {
    s.pointindex = 1;
    s.flags0 |= 0x04;
    return 0;
  }
  return 1;
}

namespace {

// Runs the pending check; 1 when it started. The check request records
// its kind (4 body, 5 stick) with the target.
int32_t runpendingcheck(actor *a, steerfields &s) {
  int32_t kind = s.status == 4 || s.status == 5 ? s.status : s.checkkind;
  if ((kind != 4 && kind != 5) || a->hold != 0) return 0;
  actor *victim = actorat(s.checktarget);
  // The check writes the skating request itself: hand it over and read it back.
  storesteer(a, s);
  int32_t started = startcheck(a, victim, kind);
  // Needed even when the check did not start, as startcheck may have changed the record and the
  // caller stores s later. A check that did not start stays pending.
  s = loadsteer(a);
  if (started == 0) return 0;
  s.checkkind = 0;
  s.checktarget = -1;
  s.flags0 |= 0x01;
  s.flags1 &= uint8_t(~0x04u);
  return 1;
}

}  // namespace

// The result is dropped because skatestep ends the request on arrival whether or not a check
// starts.
void arrivalaction(actor *a, steerfields &s) { runpendingcheck(a, s); }

void skatestep(actor *a) {
  if (a->index >= animatedcount) return;
  steerfields s = loadsteer(a);
  targetspeed(a, s);
  targetfacing(a, s);
  if (s.status == 4 || s.status == 5) {
    // Status 4 or 5 suspends steering until both the no-steer flag and the lock are gone. Speed
    // and facing above are still updated.
    if ((a->flags & af_nosteer) == 0 && (objectiveflags(a) & of_locked) == 0) s.status = 0;
    storesteer(a, s);
    return;
  }
  if (s.status == 1 && (s.flags0 & 0x01) == 0) {
    if (s.flags0 & 0x04) {
      newtarget(a, s);
      s.flags0 &= uint8_t(~0x04u);
    }
    if (arrived(a, s)) {
      // On arrival the steering point becomes the target itself, dropping any detour.
      s.steerx = s.targetx;
      s.steerz = s.targetz;
      arrivalaction(a, s);
      s.flags0 |= 0x01;
      s.status = 0;
      s.flags1 &= uint8_t(~0x04u);
    } else if (s.kind == 6 && runpendingcheck(a, s) != 0) {
      // Kind 6 started its check before arriving: the step ends.
    } else {
      if (s.flags0 & 0x04) {
        // Kind 2 moved on to its second point.
        newtarget(a, s);
        s.flags0 &= uint8_t(~0x04u);
      }
      // Must be read before the steering point is overwritten: avoidobstacles uses last tick's
      // direction when it picks a side around a moving obstacle.
      int16_t previous = bearingi(s.steerx - a->x, s.steerz - a->z);
      // Each step starts again from the real target, so detours do not add up from tick to tick.
      s.steerx = s.targetx;
      s.steerz = s.targetz;
      avoidobstacles(a, s, previous);
      if (s.kind == 2) {
        if (s.pointindex == 0)
          s.flags0 |= 0x20;
        else
          s.flags0 &= uint8_t(~0x20u);
      }
    }
  }
  // s is a local copy, so without this the whole step would be lost.
  storesteer(a, s);
}

// ---- obstacles -------------------------------------------------------------------------------

int32_t passaround(actor *a, steerfields &s, int32_t g, int32_t d, int16_t b, int32_t c) {
  int32_t f = int32_t(std::lround(a->radius)) + 288;
  int32_t e = distance(a->x, a->z - g);
  int32_t G = rink.goalline;
  if (e < f && absi(a->z) < G) {
    // Already close in front of the net: only x is pushed out to at least f on the actor's side.
    // Returning 0 lets the caller go on with the other obstacles.
    int32_t x = absi(s.steerx) > f ? absi(s.steerx) : f;
    s.steerx = a->x < 0 ? -x : x;
    return 0;
  }
  if (e >= d) return 0;
  float sx, cz;
  unit(b, &sx, &cz);
  // The spot on the path as far away as the net is. If it lies f or more from the net, the path
  // passes clear.
  int32_t px = a->x + int32_t(sx * float(e)), pz = a->z + int32_t(cz * float(e));
  if (distance(px, pz - g) >= f) return 0;
  if (absi(pz) > G && absi(a->z) > G) return 0;
  // The detour leaves the net's middle through that spot. If they coincide there is no direction,
  // so a quarter turn from the path is used.
  int32_t u = (px == 0 && pz == g) ? b + 0x4000 : bearingi(px, pz - g);
  unit(u, &sx, &cz);
  int32_t dx = int32_t(sx * float(f)), dz = g + int32_t(cz * float(f));
  int32_t toward = bearingi(dx - a->x, dz - a->z);
  unit(toward, &sx, &cz);
  s.steerx = a->x + int32_t(sx * float(c));
  s.steerz = a->z + int32_t(cz * float(c));
  return 1;
}

void avoidobstacles(actor *a, steerfields &s, int16_t a0) {
  if ((s.avoid & (av_scan | av_mates | av_opponents | av_referee | av_puck | av_matecarrier)) == 0) return;
  int16_t b = bearingi(s.steerx - a->x, s.steerz - a->z);
  int32_t c = distance(s.steerx - a->x, s.steerz - a->z);
  // d is the distance within which an obstacle matters. It starts at the steering point, so things
  // beyond that are ignored, and shrinks as nearer actors are found.
  int32_t d = c;
  float sx, cz;
  unit(b, &sx, &cz);
  actor *obstacle = nullptr;
  int32_t clearance = 0;
  int32_t qx = 0, qz = 0;
  for (int32_t i = 0; i < puckindex + 1; i++) {
    actor &o = actors[size_t(i)];
    if (&o == a || o.active == 0) continue;
    bool counts = false;
    if (i < playercount) {
      bool mate = o.ownteam == a->ownteam;
      counts = mate ? (s.avoid & av_mates) != 0 || ((s.avoid & av_matecarrier) && puckactor->holder == int8_t(i))
                    : (s.avoid & av_opponents) != 0;
    } else if (i == refindex) {
      counts = (s.avoid & av_referee) != 0;
    } else {
      counts = (s.avoid & av_puck) != 0;
    }
    if (!counts) continue;
    int32_t m = playerdist(a, &o);
    if (m >= d) continue;
    float px = a->fx + float(m) * sx - o.fx, pz = a->fz + float(m) * cz - o.fz;
    // 36864 is 192 squared: the path must pass within 192 of the obstacle's centre to count as
    // blocked.
    if (px * px + pz * pz < 36864.0f) {
      obstacle = &o;
      d = m;
      clearance = 192;
      qx = o.x;
      qz = o.z;
    }
  }
  int32_t G = rink.goalline;
  bool netobstacle = false;
  {
    int32_t netside = a->z < 0 ? -1 : 1;
    // A radius of 100 gives 316 + 18 = 334 for a skater and 316 + 72 = 388 for a goalie.
    int32_t f = int32_t(std::lround(a->radius + 216.0f)) + (isgoalie(a) ? 72 : 18);
    int32_t x = a->x, az = absi(a->z);
    int32_t t;
    // t is a rough distance to the net, measured to its front or back line, to a corner, or from
    // the side. It only decides whether the net is near enough; the d kept is the distance to the
    // net's middle.
    if (absi(x) < f) {
      int32_t t1 = absi(az - G), t2 = absi(az - G - 176);
      t = t1 < t2 ? t1 : t2;
    } else if (absi(az - G) > 87) {
      int32_t cornerz = az > G + 88 ? G + 176 : G;
      t = distance(absi(x) - 144, az - cornerz);
    } else {
      t = absi(x);
    }
    if (t < d) {
      int32_t nz = netside * (G + 88);
      int32_t m = distance(a->x, a->z - nz);
      float px = a->fx + float(m) * sx, pz = a->fz + float(m) * cz - float(nz);
      if (px * px + pz * pz < float(f) * float(f)) {
        obstacle = netside < 0 ? net14actor : net15actor;
        netobstacle = true;
        d = m;
        clearance = f;
        qx = 0;
        qz = nz;
      }
    }
  }
  int32_t attackg = (a->flags & af_attackplus) ? G : -G;
  // Each net is considered only while the actor is in its half. When passaround returns 1 it has
  // already set the steering point, so the work below must not overwrite it.
  if ((s.avoid & av_attacknet) && (a->z < 0) == (attackg < 0)) {
    if (passaround(a, s, attackg, d, b, c)) return;
  } else if ((s.avoid & av_ownnet) && (a->z < 0) == (attackg > 0)) {
    if (passaround(a, s, -attackg, d, b, c)) return;
  }
  if (obstacle == nullptr) return;
  float px = a->fx + float(d) * sx, pz = a->fz + float(d) * cz;
  int32_t u;
  if (netobstacle && isgoalie(a) && playerdist(a, obstacle) < clearance &&
      std::fabs(a->fx) < a->radius + 180.0f &&
      (std::fabs(a->fz) < float(G) - a->radius || std::fabs(a->fz) > float(G + 88) + a->radius)) {
    // A goalie already this close to the net in front or behind slides straight sideways, along +x
    // or -x, whichever side the path leads to.
    u = px > float(qx) ? 0x4000 : 0xC000;
  } else if (netobstacle && s.sub == 2) {
    // Steps a quarter turn off the path on the side where the actor is already heading.
    u = angdiff(b, a->heading) > 0 ? b - 0x4000 : b + 0x4000;
  } else if (!netobstacle && obstacle->speed > 6.0f && obstacle->index < animatedcount) {
    int32_t sdir = a0;
    float ax, azz;
    unit(a0, &ax, &azz);
    float ox = a->fx + float(d) * ax - obstacle->fx, oz = a->fz + float(d) * azz - obstacle->fz;
    if (ox * ox + oz * oz < float(clearance) * float(clearance))
      sdir = angdiff(obstacle->heading + actormotion(obstacle).headingerror / 2, b);
    // If last tick's direction is blocked too, the side follows the obstacle's travel. With b at 0
    // and an obstacle heading 0x4000 without heading error, the detour goes to +x.
    u = sdir > 0 ? b + 0x4000 : b - 0x4000;
  } else {
    float ox = px - float(qx), oz = pz - float(qz);
    u = (ox == 0.0f && oz == 0.0f) ? b + 0x4000 : bearing(ox, oz);
  }
  float ux, uz;
  unit(u, &ux, &uz);
  int32_t dx = qx + int32_t(ux * float(clearance)), dz = qz + int32_t(uz * float(clearance));
  int32_t toward = bearingi(dx - a->x, dz - a->z);
  unit(toward, &ux, &uz);
  // Only the direction changes; the steering point stays at the old distance c, as a detour point
  // close by would otherwise shorten it.
  s.steerx = a->x + int32_t(ux * float(c));
  s.steerz = a->z + int32_t(uz * float(c));
  if (!netobstacle && d < 384 && !playstopped() && !isgoalie(a) && (a->flags & af_nosteer) == 0 &&
      (objectiveflags(a) & of_locked) == 0) {
    float rvx = a->fvx - obstacle->fvx, rvz = a->fvz - obstacle->fvz;
    float rel = std::sqrt(rvx * rvx + rvz * rvz);
    // With radii adding up to 200, d at 300 and a relative speed of 15, 300 - 120 = 180 is within
    // reach and the actor turns. At a speed of 10 the result is 220 and it does not.
    if (float(std::lround(a->radius + obstacle->radius)) >= float(d) - 8.0f * rel) turntoactor(a, obstacle);
  }
}

