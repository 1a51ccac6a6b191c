// Puck physics: slide, lift, bounces off ice, boards, glass, posts and nets.
#include "engine/puck.h"

#include <cmath>

#include "bytes.h"
#include "engine/actors.h"
#include "engine/bearing.h"
#include "engine/anim.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/pass.h"
#include "engine/penalty.h"
#include "engine/rules.h"
#include "engine/staterng.h"
#include "events/evhooks.h"
#include "events/gsnd.h"
#include "fixmath.h"
#include "present/scene.h"
#include "timer.h"

namespace {

// Where the puck's words sit in its region of the match state's reserve.
enum : int32_t { po_stoppage = 0, po_glass = 1, po_innet = 2, po_end = 4 };
static_assert(po_end <= reserve_puck.size);


// Angles are 16-bit turns, with 65536 to the circle, and the fixed-point sine is scaled back to a
// float. Headings pair the sine with x and the cosine with z, so 0 points along +z and 0x4000
// along +x.
float sinof(int32_t a) { return float(fixsin(a)) / 65536.0f; }
float cosof(int32_t a) { return float(fixcos(a)) / 65536.0f; }
int16_t direction(float x, float z) { return floatbearing(x, z); }
// The cast to 16 bits wraps the difference to the shorter way round: -30000 minus 30000 is -60000,
// which becomes 5536.
int32_t angdiff(int32_t a, int32_t b) { return int16_t(uint16_t(uint32_t(a) - uint32_t(b))); }
float signof(float v) { return v <= 0.0f ? -1.0f : 1.0f; }
float flength(float x, float z) { return std::sqrt(x * x + z * z); }

bool ispuck(const actor *a) { return a->index == puckindex; }
bool netcontact(const actor *a) { return (actormotion(a).flags & mf_netcontact) != 0; }

// Falls back to the puck's own actor when nobody valid touched it last, so bounceactor can read
// the result's fields without a null test.
actor *lasttoucheractor() {
  int32_t t = mstate.lasttoucher;
  return t >= 0 && t < actorcount ? &actors[size_t(t)] : puckactor;
}

int32_t currentrow(const actor *a) {
  if (a->index >= animatedcount) return -1;
  animstate *h = animat(animslots[a->index]);
  return h != nullptr ? h->row : -1;
}

// The bounce sound of boards and corners after a steep rebound.
void bouncesound(actor *p, int32_t a, float speedbefore) {
  // The angle points into the surface, so a puck sliding along it is 90 degrees away. 18204 is
  // about 100 degrees: the sound needs a rebound that leaves the surface by more than some 10
  // degrees.
  if (std::abs(angdiff(p->heading, a)) <= 18204) return;
  int32_t effect = p->fy > 192.0f ? (speedbefore > 140.0f ? 14 : 48) : p->fy < 24.0f ? 13 : 12;
  playsfxat(effect, p->fx, p->fz);
}

void clampxz(actor *p, float lx, float lz) {
  if (p->fx > lx) p->fx = lx;
  if (p->fx < -lx) p->fx = -lx;
  if (p->fz > lz) p->fz = lz;
  if (p->fz < -lz) p->fz = -lz;
}

}  // namespace

uint8_t &puckstoppagebyte() { return *reservebytes(reserve_puck, po_stoppage); }
uint8_t &glassbroken() { return *reservebytes(reserve_puck, po_glass); }
int16_t puckinnetcopy() { return int16_t(get16le(reservebytes(reserve_puck, po_innet))); }
// Writes the match word and the reserve copy together. The collision code reads the copy through
// puckinnetcopy(), so setting just one of them would leave the two disagreeing.
void setpuckinnet(int32_t net) {
  mstate.puckinnet = int16_t(net);
  put16le(reservebytes(reserve_puck, po_innet), uint16_t(int16_t(net)));
}

// The puck keeps its flip angle and flip rate in the motion record's drift speed and turn step.
// Code that treats those fields as skater drift must therefore leave the puck out, as bounceactor
// does with its index test.
float &flipangle(actor *puck) { return actormotion(puck).driftspeed; }
int16_t &fliprate(actor *puck) { return actormotion(puck).turnstep; }

// ---- the loose puck's motion ---------------------------------------------------------------

void puckmotion(actor *p) {
  if (p->fvy > 80.0f) p->fvy = 80.0f;
  if (p->speed > 300.0f) p->speed = 300.0f;
  p->prevfx = p->fx;
  p->prevfy = p->fy;
  p->prevfz = p->fz;
  float s = p->speed - 0.125f;
  if (s < 0.0f) s = 0.0f;
  // Downward speed is dropped just above the ice so the puck settles. At height 0.5 it restarts
  // from 0, gravity makes it -2.8, it lands, and the rebound of 0.7 is cut to 0 below.
  if (p->fvy < 0.0f && p->fy < 1.0f && p->prevfy <= p->fy) p->fvy = 0.0f;
  p->fvx = s * sinof(p->heading);
  p->fvz = s * cosof(p->heading);
  int16_t &rate = fliprate(p);
  float &flip = flipangle(p);
  // Taken before the rate decays, so the puck snaps flat on the tick after its flip has run out,
  // not on the tick that ends it.
  bool wasflat = rate == 0;
  if (rate > 0) rate = int16_t(rate > 91 ? rate - 91 : 0);
  if (rate < 0) rate = int16_t(rate < -91 ? rate + 91 : 0);
  if (rate != 0) flip += float(rate);
  if (wasflat && p->fy < 1.0f) {
    // The accumulated angle is wrapped to 16 bits first. More than a quarter turn from upright
    // then snaps to the other face, anything less to 0.
    int32_t a = int16_t(uint16_t(int32_t(flip)));
    flip = std::abs(a) > 0x4000 ? -32768.0f : 0.0f;
  }
  if (p->fvy != 0.0f || p->fy > 0.0f) {
    // Gravity is weaker on the way up (2.0) than on the way down (2.8).
    p->fvy += p->fvy > 0.0f ? -2.0f : -2.8f;
    p->fy += p->fvy;
    if (p->fy < 0.0f) {
      if (p->fvy < -10.0f) playsfxat(11, p->fx, p->fz);
      // A quarter of the landing speed comes back, and a rebound under 4 is dropped. Landing at
      // -20 gives a hop of 5, while landing at -12 gives 3 and the puck stays down.
      p->fvy = -0.25f * p->fvy;
      p->fy = 0.0f;
      if (p->fvy < 4.0f) p->fvy = 0.0f;
    }
    // Cancels the ice friction taken off just below, so a puck in the air keeps its speed while
    // one on the ice loses 0.125 a tick.
    if (p->fy > 0.0f) p->speed += 0.125f;
  }
  p->speed -= 0.125f;
  if (p->speed < 0.0f) p->speed = 0.0f;
  p->fx += p->fvx;
  p->fz += p->fvz;
  syncactorpos(p);
}

// ---- the contact step --------------------------------------------------------------------------

void updatepuck() {
  actor *p = puckactor;
  motionrecord &m = actormotion(p);
  m.flags &= ~(mf_boardcontact | mf_netcontact);
  if (!indrill()) {
    if (!playstopped()) {
      // In live play the mark is renewed every tick, so it holds just what this tick's net test
      // finds. After a stoppage it stays until the puck is clearly away from the goal.
      setpuckinnet(-1);
    } else {
      float g = float(rink.goalline);
      float az = std::fabs(p->fz), apz = std::fabs(p->prevfz);
      // Both the current and the previous point must be away on the same count: short of the goal
      // line, more than 192 past it, or more than 240 to the side. A puck passing through the net
      // area thus keeps its mark.
      bool away = (az < g && apz < g) || (az > g + 192.0f && apz > g + 192.0f) ||
                  (std::fabs(p->fx) > 240.0f && std::fabs(p->prevfx) > 240.0f);
      if (away) setpuckinnet(-1);
    }
  }
  if (p->holder == refindex) return;
  // The tests run in this order and stop at the first that reports a contact. With none,
  // keepinrink still clamps the position.
  if (collidenets(p) == 0 && bouncecorner(p) == 0 && bounceboards(p) == 0) {
    keepinrink(p);
    return;
  }
  // A pass that meets the boards or a net is over (a rim pass is meant to).
  // A carried puck is on the corner's arc or against the boards every tick
  // its holder stands there: his own pass has not left yet and stays asked for.
  int32_t kind = 0;
  if (p->holder < 0 && passpending(&kind) != 0 && kind != 3) clearpassrequest();
  clearshottravelling();
  keepinarena(p);
  syncactorpos(p);
}

// The angle points from the rink into the surface. Velocity is split into u, the part going into
// it, and T, the part along it. A return of 0 means no rebound was applied, and callers then leave
// the position alone.
int32_t bounceactor(actor *a, int32_t angle) {
  float sn = sinof(angle), cs = cosof(angle);
  float u = a->fvx * sn + a->fvz * cs;
  float T = a->fvx * cs - a->fvz * sn;
  bool puck = ispuck(a);
  // Net contacts are left out because the net (192) is taller than the boards (168). Without the
  // flag that collidenet sets beforehand, a puck high on the net would be handled as if it had met
  // the glass.
  bool aboveboards = a->fy > boardheight && !netcontact(a);
  if (aboveboards) {
    actor *toucher = lasttoucheractor();
    if (a->fy > glassheight(a->fx, a->fz)) {
      if (!playstopped()) {
        int32_t release = puckreleasekind();
        if (toucher->index < playercount && toucher->position == 0 && (release == 1 || release == 2 || release == 5))
          checkinfraction(toucher, 28, 1);
        callpenalty(toucher, 8, 0);
      }
      // The horizontal motion is kept, so the puck carries on past the boards. The bit set here
      // makes a later rebound hide it and hand it to the referee, after which updatepuck skips its
      // contacts.
      puckstoppagebyte() |= outofplay;
      if (a->fvy > 0.0f) a->fvy = -a->fvy;
      endpenaltyshot();
      clearbreakawaynoted();
      return 0;
    }
    if (puck && trybreakglass(a)) {
      glassbroken() = 1;
      if (!playstopped()) callpenalty(toucher, 8, 0);
      endpenaltyshot();
      clearbreakawaynoted();
      return 0;
    }
  }
  // Already moving away from or along the surface: there is nothing to reflect, and the puck just
  // loses 1% of its speed.
  if (u <= 0.0f) {
    if (puck) a->speed *= 0.99f;
    return 0;
  }
  float e, f;
  float limit = -1.0f;
  if (puck) {
    if (puckstoppagebyte() & outofplay) {
      puckhide();
      a->holder = int8_t(refindex);
    }
    if (aboveboards) {
      // Called before the speed is cut, because tumblepuck derives the flip rate from the incoming
      // speed.
      tumblepuck(a);
      e = 0.6f;
      f = 0.4f;
      if (a->fvy > 0.0f) a->fvy *= 0.5f;
      if (a->speed > 160.0f) boardhit(a->fx, a->fy, a->fz, 1.7f, int32_t(timerticks.load()));
      limit = 50.0f;
    } else {
      e = 0.25f;
      f = 0.985f;
    }
  } else {
    e = 0.2f;
    f = 0.95f;
  }
  // Reverses the part going in, scaled by e, and keeps the part along, scaled by f. On the +x
  // boards (angle 0x4000) a puck at fvx 100, fvz 40 leaves at fvx -25, fvz 39.4.
  a->fvx = f * T * cs - e * u * sn;
  a->fvz = f * T * -sn - e * u * cs;
  int16_t newheading = direction(a->fvx, a->fvz);
  if (a->index < puckindex && (a->flags2 & af2_frozen) == 0) {
    int32_t row = currentrow(a);
    // In these two animation rows the velocity is changed but heading, facing and drift stay as
    // they were.
    if (row != 75 && row != 76) {
      motionrecord &m = actormotion(a);
      if (m.driftspeed > 0.0f) {
        int32_t dir = (m.flags & mf_driftoff) ? a->heading : m.driftdirection;
        int32_t d = angdiff(dir, angle);
        if (std::abs(d) < 0x4000) {
          m.driftdirection = int16_t(d > 0 ? angle + 0x4000 : angle - 0x4000);
          m.flags |= mf_driftoff;
          m.driftspeed *= float(fixsin(d)) / 65536.0f;
        }
      }
      int32_t change = angdiff(newheading, a->heading);
      a->heading = newheading;
      // The body turns by at most 910 units, about 5 degrees, per bounce although the heading
      // changes at once. If the two end up more than 21845 (120 degrees) apart, the turn-around
      // flag is set.
      if (change > 910) change = 910;
      if (change < -910) change = -910;
      a->facing = int16_t(a->facing + change);
      uint8_t &objflags = objectiveflags(a);
      if (std::abs(angdiff(a->heading, a->facing)) > 21845)
        objflags |= of_turnaround;
      else
        objflags &= uint8_t(~of_turnaround);
    }
  } else {
    a->heading = newheading;
  }
  float len = flength(a->fvx, a->fvz);
  // A bounce may lower the speed but never raise it. For the puck, puckmotion rebuilds the
  // velocity from speed and heading on its next step, so the cap of 50 off the glass takes effect
  // there.
  if (len < a->speed) a->speed = len;
  if (limit >= 0.0f && a->speed > limit) a->speed = limit;
  if (!puck) return 1;
  // A carried puck that brushes the boards short of the goal line does not end a penalty shot; a
  // loose one does.
  if (a->holder < 0 || std::fabs(a->fz) > float(rink.goalline)) endpenaltyshot();
  clearbreakawaynoted();
  return 1;
}

// Near the ends the glass is highest. The middle stretch on the negative x side returns 168, the
// height of the boards themselves, so any puck above the boards there goes out.
float glassheight(float x, float z) {
  float az = std::fabs(z);
  if (az >= 3840.0f) return 672.0f;
  if (x >= 0.0f || az >= 1440.0f) return 408.0f;
  return 168.0f;
}

int32_t trybreakglass(actor *p) {
  // The speed is tested first, so slower pucks draw no random number. A fast one breaks the glass
  // on draws 0 to 4 of 100.
  if (p->speed < 150.0f) return 0;
  if (gamerand(100) >= 5) return 0;
  playsfxat(39, p->fx, p->fz);
  breakglass(p->fx, p->fy, p->fz, 4, int32_t(timerticks.load()));
  return 1;
}

int32_t bouncecorner(actor *p) {
  float r = p->radius;
  float W = rink.halfwidth, L = rink.halflength;
  // Inside this square the boards are a quarter circle. The circle's centre lies one corner radius
  // in from both sides, and the puck's radius is taken off R so that its edge, not its centre,
  // meets the boards.
  if (!(std::fabs(p->fx) > W - cornerradius - r && std::fabs(p->fz) > L - cornerradius - r)) return 0;
  float cx = (W - cornerradius) * signof(p->fx), cz = (L - cornerradius) * signof(p->fz);
  float R = cornerradius - r;
  if (flength(p->fx - cx, p->fz - cz) <= R) return 0;
  float px = p->prevfx - cx, pz = p->prevfz - cz;
  float mx = p->fx - p->prevfx, mz = p->fz - p->prevfz;
  float A = mx * mx + mz * mz;
  if (A <= 0.0f) return 0;
  // Solves for the fraction t of the motion at which the distance from the centre equals R. Going
  // straight out from 900 to 1000 with R 950 gives A 10000, B 180000, D 3.61e10, and t = 0.5.
  float B = 2.0f * (px * mx + pz * mz);
  float Cq = px * px + pz * pz - R * R;
  float D = B * B - 4.0f * A * Cq;
  float t = 0.0f;
  if (D >= 0.0f) {
    float root = std::sqrt(D);
    // The larger root is where a puck coming from inside leaves the circle, so it is tried first.
    // If neither root lies within the tick, t stays 0 and the previous point serves as the
    // contact.
    t = (-B + root) / (2.0f * A);
    if (t < 0.0f || t > 1.0f) {
      t = (-B - root) / (2.0f * A);
      if (t < 0.0f || t > 1.0f) t = 0.0f;
    }
  }
  float kx = px + t * mx, kz = pz + t * mz;
  // A carried puck is just held on the arc; its velocity and heading stay as they are.
  if (p->holder >= 0) {
    p->fx = cx + kx;
    p->fz = cz + kz;
    return 1;
  }
  int32_t a = direction(kx, kz);
  float before = p->speed;
  if (bounceactor(p, a)) {
    bouncesound(p, a, before);
    // This bounds the puck to the rectangle, not the arc. In live play the keepinarena call in
    // updatepuck then draws it back onto the arc.
    clampxz(p, W - r, L - r);
  }
  return 1;
}

int32_t bounceboards(actor *p) {
  float r = p->radius;
  float lx = rink.halfwidth - r, lz = rink.halflength - r;
  if (std::fabs(p->fx) <= lx && std::fabs(p->fz) <= lz) return 0;
  float q, contactx, contactz;
  int32_t a;
  if (std::fabs(p->fx) <= lx) {
    // With no speed across the boards the division below would fail, so no contact is reported and
    // keepinrink does the clamping.
    if (p->fvz == 0.0f) return 0;
    float zc = lz * signof(p->fz);
    if (p->holder >= 0) {
      p->fz = zc;
      return 1;
    }
    // The share of one tick's velocity spent beyond the boards: 5 units over at a speed of 20
    // gives 0.25. Backing up by it yields the contact point.
    q = (p->fz - zc) / p->fvz;
    a = p->fz < 0.0f ? 0x8000 : 0;
    contactx = p->fx - q * p->fvx;
    contactz = zc;
  } else {
    if (p->fvx == 0.0f) return 0;
    float xc = lx * signof(p->fx);
    if (p->holder >= 0) {
      p->fx = xc;
      return 1;
    }
    q = (p->fx - xc) / p->fvx;
    a = p->fx < 0.0f ? 0xC000 : 0x4000;
    contactx = xc;
    contactz = p->fz - q * p->fvz;
  }
  float before = p->speed;
  // Without a rebound the contact is still reported but the puck is not moved back, which lets it
  // fly over or through the glass.
  if (bounceactor(p, a) == 0) return 1;
  p->fx = contactx + (1.0f - q) * p->fvx;
  p->fz = contactz + (1.0f - q) * p->fvz;
  bouncesound(p, a, before);
  clampxz(p, lx, lz);
  return 1;
}

void keepinrink(actor *a) {
  if (currentstate(a) == bs_initper) return;
  float r = a->radius;
  float W = rink.halfwidth, L = rink.halflength;
  motionrecord &m = actormotion(a);
  if (std::fabs(a->fx) > W - cornerradius - r && std::fabs(a->fz) > L - cornerradius - r) {
    float cx = (W - cornerradius) * signof(a->fx), cz = (L - cornerradius) * signof(a->fz);
    if (flength(a->fx - cx, a->fz - cz) > cornerradius - r) {
      int32_t d = direction(a->fx - cx, a->fz - cz);
      a->fx = cx + (cornerradius - r) * sinof(d);
      a->fz = cz + (cornerradius - r) * cosof(d);
      m.flags |= mf_boardcontact;
    }
    return;
  }
  float lx = W - r, lz = L - r;
  if (std::fabs(a->fx) > lx || std::fabs(a->fz) > lz) {
    // An actor that was already outside is left where it is; the clamp acts on the tick that
    // crosses the boards. The corner case above has no such exception.
    if (std::fabs(a->prevfx) > lx || std::fabs(a->prevfz) > lz) return;
    m.flags |= mf_boardcontact;
    if (std::fabs(a->fx) > lx) a->fx = lx * signof(a->fx);
    if (std::fabs(a->fz) > lz) a->fz = lz * signof(a->fz);
  }
}

void keepinarena(actor *p) {
  if (!playstopped()) {
    keepinrink(p);
    return;
  }
  // Once play has stopped the puck may travel 960 units beyond the rink before it is halted.
  float lx = float(rink.halfwidth) + 960.0f, lz = float(rink.halflength) + 960.0f;
  if (p->fx > lx) p->fx = lx, puckintostands(p);
  if (p->fx < -lx) p->fx = -lx, puckintostands(p);
  if (p->fz > lz) p->fz = lz, puckintostands(p);
  if (p->fz < -lz) p->fz = -lz, puckintostands(p);
}

void puckintostands(actor *p) {
  // Dropping the height to 0 also keeps the sounds from repeating on later ticks at the limit.
  if (p->fy > 0.0f) {
    p->fy = 0.0f;
    playsfxat(36, p->fx, p->fz);
    playsfxat2(62 + gamerand(4), p->fx, p->fz);
  }
  p->speed = 0.0f;
}

// ---- the nets -----------------------------------------------------------------------------------

int32_t collidenets(actor *p) {
  if (!playstopped()) {
    // Live play tests the net on the puck's side as if it stood at home. The result is dropped and
    // 0 returned, so updatepuck goes on to the corners and boards.
    collidehomenet(p);
    return 0;
  }
  if (collidenet(p, net15actor)) return 1;
  if (collidenet(p, net14actor)) return 2;
  return 0;
}

int32_t crossplanez(const segment &seg, float c, crossing *out) {
  // Both points strictly on one side, or no movement across the plane, gives t = -1. Otherwise t
  // is the fraction of the motion: from 10 to 30 with the plane at 15, t = 0.25. The x and y
  // versions work alike.
  if ((seg.now[2] > c && seg.prev[2] > c) || (seg.now[2] < c && seg.prev[2] < c) || seg.delta[2] == 0.0f) {
    *out = {-1.0f, 0.0f, 0.0f, 0.0f};
    return 0;
  }
  float t = (c - seg.prev[2]) / seg.delta[2];
  *out = {t, seg.prev[0] + t * seg.delta[0], seg.prev[1] + t * seg.delta[1], c};
  return 1;
}

int32_t crossplanex(const segment &seg, float c, crossing *out) {
  if ((seg.now[0] > c && seg.prev[0] > c) || (seg.now[0] < c && seg.prev[0] < c) || seg.delta[0] == 0.0f) {
    *out = {-1.0f, 0.0f, 0.0f, 0.0f};
    return 0;
  }
  float t = (c - seg.prev[0]) / seg.delta[0];
  *out = {t, c, seg.prev[1] + t * seg.delta[1], seg.prev[2] + t * seg.delta[2]};
  return 1;
}

int32_t crossplaney(const segment &seg, float c, crossing *out) {
  if ((seg.now[1] > c && seg.prev[1] > c) || (seg.now[1] < c && seg.prev[1] < c) || seg.delta[1] == 0.0f) {
    *out = {-1.0f, 0.0f, 0.0f, 0.0f};
    return 0;
  }
  float t = (c - seg.prev[1]) / seg.delta[1];
  *out = {t, seg.prev[0] + t * seg.delta[0], c, seg.prev[2] + t * seg.delta[2]};
  return 1;
}

int32_t collidehomenet(actor *p) {
  // Negating both x and z for the negative end turns the rink by half, so the rest handles a
  // single net at +z. The sign comes from the rounded z that syncactorpos writes, and s is applied
  // again at the end.
  float s = p->z < 0 ? -1.0f : 1.0f;
  int32_t net = p->z > 0 ? net15index : net14index;
  float G = float(rink.goalline);
  float x = p->fx * s, z = p->fz * s, px = p->prevfx * s, pz = p->prevfz * s;
  float vx = p->fvx * s, vz = p->fvz * s, vy = p->fvy;
  float y = p->fy, py = p->prevfy;
  bool near = !((x > postx && px > postx) || (x < -postx && px < -postx) || (z > G + netdepth && pz > G + netdepth) ||
                (z < G && pz < G));
  if ((y > netheight && py > netheight) || !near) {
    setpuckinnet(-1);
    return 0;
  }
  segment seg{{x, y, z}, {px, py, pz}, {x - px, y - py, z - pz}};
  std::array<crossing, 5> c{};
  crossplanez(seg, G, &c[0]);
  crossplanez(seg, G + netdepth, &c[1]);
  crossplanex(seg, -postx, &c[2]);
  crossplanex(seg, postx, &c[3]);
  crossplaney(seg, netheight, &c[4]);
  // A crossing counts if its point lies on the net's box. The test on t also throws out the -1 of
  // planes that were not crossed.
  auto counts = [&](const crossing &k) {
    return k.t >= 0.0f && k.x >= -postx && k.x <= postx && k.y <= netheight && k.z >= G && k.z <= G + netdepth;
  };
  int32_t n1 = -1, n2 = -1;
  for (int32_t k = 0; k < 5; k++) {
    if (!counts(c[size_t(k)])) continue;
    // Keeps the two earliest crossings: n1 is what the puck meets first, n2 what it meets after
    // passing through the mouth.
    if (n1 < 0 || c[size_t(k)].t < c[size_t(n1)].t) {
      n2 = n1;
      n1 = k;
    } else if (n2 < 0 || c[size_t(k)].t < c[size_t(n2)].t) {
      n2 = k;
    }
  }
  if (n1 < 0) return 0;
  bool bounced = false;
  bool post = false;
  if (p->holder >= 0 && p->holder < playercount) {
    // A carried puck is moved out through the nearest of the two sides and the back. At x = -130
    // and 50 behind the line the distances are 14, 274 and 106, so it goes to x = -148.
    float d0 = postx + x, d1 = postx - x, d3 = G + netdepth - z;
    if (d0 < 0.0f || d1 < 0.0f || d3 < 0.0f) return 1;
    if (d0 <= d1 && d0 <= d3)
      x = -148.0f;
    else if (d1 <= d3)
      x = 148.0f;
    else
      z = G + 160.0f;
  } else {
    int32_t n = n1;
    if (n == 0) {
      // Moving out through the mouth is no contact, so the second crossing decides.
      if (vz <= 0.0f) {
        n = n2;
        if (n < 0) return 1;
      } else if (std::fabs(c[0].x + postx) >= goalmargin && std::fabs(c[0].x - postx) >= goalmargin) {
        goalscored(net);
        setpuckinnet(p->z < 1 ? 1 : 0);
        n = n2;
        if (n < 0) return 1;
      } else {
        post = true;
      }
    }
    // Stops 0.05 of the motion short of the surface, so the puck ends on the side it came from.
    float t = c[size_t(n)].t - 0.05f;
    x = px + t * seg.delta[0];
    y = py + t * seg.delta[1];
    z = pz + t * seg.delta[2];
    if (post) {
      vx *= -0.75f;
      vz *= -0.75f;
      playsfxat(15, p->fx, p->fz);
      evpostshot();
    } else {
      switch (n) {
        case 1: vx *= 0.15f, vy *= 0.15f, vz *= -0.15f; break;
        case 2:
        case 3: vx *= -0.15f, vy *= 0.15f, vz *= 0.15f; break;
        default:
          vx *= 0.15f, vy *= -0.15f, vz *= 0.15f;
          // A puck left almost still on top of the net is stopped dead, and play is whistled if it
          // was live.
          if (y > netheight && std::fabs(vy) < 2.0f) {
            vx = vy = vz = 0.0f;
            if (!playstopped()) callpenalty(p, 3, 0);
          }
          break;
      }
      if (p->speed > 50.0f) tumblepuck(p);
    }
    bounced = true;
  }
  p->fx = x * s;
  p->fz = z * s;
  p->fy = y;
  if (bounced) {
    p->fvx = vx * s;
    p->fvz = vz * s;
    p->fvy = vy;
  }
  p->heading = direction(p->fvx, p->fvz);
  if (post) {
    // A post sends the puck back with a random spread of up to 45 degrees: draw 0 gives -8192,
    // draw 45 gives 0.
    p->heading = int16_t(p->heading + ((gamerand(90) - 45) * 8192) / 45);
    p->speed = 0.75f * flength(p->fvx, p->fvz);
  } else {
    p->speed = flength(p->fvx, p->fvz);
  }
  return 1;
}

namespace {

// The offsets of a point from a net in the net's frame.
void toframe(const actor *net, float dx, float dz, float *xo, float *zo) {
  // Turns by the opposite of the net's facing. In this frame the mouth is at z = 0 and the body
  // lies at negative z; fromframe undoes the turn.
  int32_t f = wrapneg(net->facing);
  float c = cosof(f), s = sinof(f);
  *xo = dx * c + dz * s;
  *zo = dz * c - dx * s;
}

void fromframe(const actor *net, float xo, float zo, float *dx, float *dz) {
  int32_t f = net->facing;
  float c = cosof(f), s = sinof(f);
  *dx = xo * c + zo * s;
  *dz = zo * c - xo * s;
}

}  // namespace

int32_t collidenet(actor *p, actor *net) {
  if ((p->fy > netheight && p->prevfy > netheight) || net->active == 0) return 0;
  float G = float(rink.goalline);
  bool is15 = net == net15actor;
  // A net still exactly in place gets the box test; one that has been moved or turned goes through
  // the ellipse test below.
  if (net->fx == 0.0f && net->fz == (is15 ? G : -G) && net->facing == (is15 ? int16_t(-32768) : 0))
    return collidehomenet(p);
  float x, z, px, pz;
  toframe(net, p->fx - net->fx, p->fz - net->fz, &x, &z);
  toframe(net, p->prevfx - net->fx, p->prevfz - net->fz, &px, &pz);
  if ((z > 0.0f && pz > 0.0f) || (z < -176.0f && pz < -176.0f) || (x > 200.0f && px > 200.0f) ||
      (x < -200.0f && px < -200.0f))
    return 0;
  if ((p->fy > netheight) != (p->prevfy > netheight)) {
    bool fromabove = p->prevfy > netheight;
    // The puck crossed the height of the top within this tick. From 200 to 180 at -20 it meets 192
    // after 0.4 of the tick, turns to +10 and ends at 192 + 0.6 * 10 = 198. The limits keep it a
    // unit clear of the top.
    p->fvy = -0.5f * p->fvy;
    float h = netheight + (1.0f - (netheight - p->prevfy) / (p->fy - p->prevfy)) * p->fvy;
    if (fromabove && h < 193.0f) h = 193.0f;
    if (!fromabove && h > 191.0f) h = 191.0f;
    p->fy = h;
    if (p->fy >= netheight) return 1;
  }
  int32_t mouth = 0;
  if (z != pz) {
    // The fraction of the motion at which the puck crosses the plane of the mouth, and the point
    // where it does so.
    float X = -pz / (z - pz);
    float cx = px + X * (x - px);
    float cy = p->prevfy + X * (p->fy - p->prevfy);
    if (pz >= 0.0f && z < 0.0f) {
      if (std::fabs(cx) < postx && cy < netheight) {
        setpuckinnet(is15 ? 0 : 1);
        mouth = 1;
      } else if (std::fabs(cx) < 153.5f && cy < 201.5f) {
        p->fvy = float(gamerand(20) - 10);
        tumblepuck(p);
        playsfxat(15, p->fx, p->fz);
        evpostshot();
      }
      endpenaltyshot();
      clearbreakawaynoted();
    } else if (pz >= -176.0f && pz <= 0.0f && z > 0.0f && std::fabs(cx) < postx && cy < netheight) {
      // Leaving through the mouth from inside clears the mark and skips the body test, so the
      // netting does not catch the puck on its way out.
      setpuckinnet(-1);
      return 0;
    }
  }
  float c = p->fy < 0.0f ? 0.0f : p->fy > netheight ? netheight : p->fy;
  // The ellipse's centre moves toward the mouth with height: -48 on the ice, -16 at the top.
  float z0 = -48.0f + c / 6.0f;
  segment seg{{x, p->fy, z - z0}, {px, p->prevfy, pz - z0}, {x - px, p->fy - p->prevfy, z - pz}};
  crossing k{};
  if (netbodyhit(seg, z0, mouth, &k) == 0) return 0;
  float K[2] = {k.x, k.z};
  // Across the middle of the back the surface is taken as flat, facing straight back; nearer the
  // sides the angle runs out from the ellipse's centre.
  int32_t a = std::fabs(K[0]) < 108.0f ? 0x8000 : direction(K[0], K[1]);
  if (mouth) {
    pushinpoint(K);
  } else if (puckinnetcopy() < 0) {
    pushoutpoint(K);
    // For a puck outside, the angle is reversed because bounceactor wants it pointing into the
    // surface, here toward the inside of the net.
    a = a + 0x8000;
  } else {
    pushinpoint(K);
  }
  float dx, dz;
  fromframe(net, K[0], K[1] + z0, &dx, &dz);
  // Must be set before bounceactor, which reads it to keep the glass rules off the net.
  actormotion(p).flags |= mf_netcontact;
  bounceactor(p, a + net->facing);
  netbouncesound(p, a + net->facing);
  p->speed *= p->fy >= 0.0001f ? 0.3f : 0.5f;
  p->fx = net->fx + dx;
  p->fz = net->fz + dz;
  return 1;
}

int32_t netbodyhit(const segment &seg, float, int32_t inmouth, crossing *out) {
  // Outside the net the ellipse is 12 larger, which lets the puck meet the netting before its
  // centre does.
  float grow = puckinnetcopy() < 0 ? 12.0f : 0.0f;
  float ax = 180.0f + grow, az = 110.0f + grow;
  float x0 = seg.prev[0], z0 = seg.prev[2];
  float dx = seg.delta[0], dz = seg.delta[2];
  // Points on the line x0 + t dx, z0 + t dz with (x/ax)^2 + (z/az)^2 = 1.
  float A = (dx * dx) / (ax * ax) + (dz * dz) / (az * az);
  float B = 2.0f * (x0 * dx / (ax * ax) + z0 * dz / (az * az));
  float C = (x0 * x0) / (ax * ax) + (z0 * z0) / (az * az) - 1.0f;
  if (A <= 0.0f) return 0;
  float D = B * B - 4.0f * A * C;
  if (D < 0.0f) return 0;
  float root = std::sqrt(D);
  // t1 is where the line enters the ellipse, t2 where it leaves. Coming straight at the back from
  // z0 = -200 with dz = 100 and a half-depth of 122, t1 is 0.78 and t2 is 3.22, so t1 is the hit.
  float t1 = (-B - root) / (2.0f * A), t2 = (-B + root) / (2.0f * A);
  float t;
  if (inmouth) {
    // A puck that came in through the mouth can meet the netting just from within, so the exit
    // point is the one that counts.
    if (t2 < 0.0f || t2 > 1.0f) return 0;
    t = t2;
  } else if (t1 >= 0.0f && t1 <= 1.0f) {
    t = t1;
  } else if (t2 >= 0.0f && t2 <= 1.0f) {
    t = t2;
  } else if (puckinnetcopy() >= 0 && t1 < 0.0f && t2 < 0.0f) {
    // The puck is marked as inside but already past the netting: the later crossing, the nearest
    // one behind it, is used to bring it back.
    t = t2;
  } else {
    return 0;
  }
  out->t = t;
  out->x = x0 + t * dx;
  out->y = seg.prev[1] + t * seg.delta[1];
  out->z = z0 + t * dz;
  return 1;
}

void pushoutpoint(float *p) {
  float len = flength(p[0], p[1]);
  if (len <= 0.0f) return;
  float scale = (len + 12.0f) / len;
  p[0] *= scale;
  p[1] *= scale;
}

void pushinpoint(float *p) {
  float len = flength(p[0], p[1]);
  if (len <= 0.0f) return;
  // Stops at the centre instead of passing through it: a point 8 away goes to 0, not to 4 on the
  // far side.
  float to = len - 12.0f < 0.0f ? 0.0f : len - 12.0f;
  p[0] *= to / len;
  p[1] *= to / len;
}

void netbouncesound(actor *p, int32_t a) {
  if (p->holder < 0 && p->fy <= 8.0f && p->speed >= 12.0f && std::abs(angdiff(p->heading, a)) > 18204)
    playsfxat(22, p->fx, p->fz);
}

void tumblepuck(actor *p) {
  if (p->speed < 10.0f && p->fy < 1.0f) {
    stopmotion(p);
    return;
  }
  int32_t r = gamerand(int32_t(std::lround(p->speed)));
  // The flip rate starts near -2730, 15 degrees a tick, and approaches twice that as the draw
  // nears the speed. puckmotion takes 91 off each tick, so the slowest flip lasts about 30 ticks.
  fliprate(p) = int16_t(-32768.0f * (1.0f + float(r) / (p->speed + 1.0f)) / 12.0f);
}

void stopmotion(actor *a) {
  motionrecord &m = actormotion(a);
  m.turnstep = 0;
  int32_t v = int16_t(uint16_t(int32_t(m.driftspeed)));
  // Rests the puck on whichever face is nearer, by the same quarter-turn rule as puckmotion.
  m.driftspeed = std::abs(v) > 0x4000 ? -32768.0f : 0.0f;
  m.speedfactor = 0.0f;
}

void syncactorpos(actor *a) {
  // Refreshes the integer copies from the floats: positions rounded to whole units, velocities in
  // 16.16 fixed point. Call it after changing the floats, since some code, such as collidehomenet,
  // reads the integers.
  a->x = int32_t(std::lround(a->fx));
  a->y = int32_t(std::lround(a->fy));
  a->z = int32_t(std::lround(a->fz));
  a->vx = int32_t(a->fvx * 65536.0f);
  a->vy = int32_t(a->fvy * 65536.0f);
  a->vz = int32_t(a->fvz * 65536.0f);
}

int32_t puckinsidenet(actor *p) {
  actor *net = p->fz <= 0.0f ? net14actor : net15actor;
  float x, z;
  toframe(net, p->fx - net->fx, p->fz - net->fz, &x, &z);
  if (z < -176.0f || z > 0.0f || x < -200.0f || x > 200.0f) return 0;
  // The ellipse is 12 larger for a puck not marked as inside, as in netbodyhit, but its centre
  // stays at -48 whatever the puck's height.
  float e = puckinnetcopy() < 0 ? 12.0f : 0.0f;
  float zz = z + 48.0f;
  float u = x / (180.0f + e), w = zz / (110.0f + e);
  return u * u + w * w <= 1.0f ? 1 : 0;
}

int32_t refcanpickup(actor *referee, actor *p) {
  int32_t toward = floatbearing(p->fx - referee->fx, p->fz - referee->fz);
  // The puck must lie within about 55 degrees either side of the referee's facing and closer than
  // 144.
  return std::abs(angdiff(toward, referee->facing)) <= 10011 && referee->puckdist < 144 ? 1 : 0;
}
