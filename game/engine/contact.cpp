// Player contacts: collisions between players, bumps and staggers, checks,
// hits into the boards and nets, board falls and the knocked nets.
#include "engine/contact.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "ai/requests.h"
#include "engine/actors.h"
#include "engine/bearing.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animevt.h"
#include "engine/animset.h"
#include "engine/fight.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/penalty.h"
#include "engine/puck.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/skate.h"
#include "events/crowdcue.h"
#include "events/evhooks.h"
#include "events/gsnd.h"
#include "fixmath.h"
#include "pending.h"
#include "present/scene.h"

// Resolves body contact between players and their contact with boards and nets. playerscollide
// exchanges momentum, separates the pair and hands opponents to checkhit or bumpcontact, while
// checkcontact reaches checkhit from a checker's body points. Contact strength and last contact
// are stored on both players before any reaction, since fall rows and hit sounds read them back.
// Reactions choose an animation row from the hit's direction relative to facing and lock the
// player when he falls. playerbounds then treats boards, stick heel and nets in that order and
// finally brings the player back inside.
int32_t overboardsflag = 0;

namespace {

constexpr uint32_t mc_setpiece = 1u << 8;  // motion flag: a reaction row runs
// Angles are 16-bit with 65536 to the full turn, so this is 90 degrees; 8192 is 45 and 24576 is
// 135 in the direction tests below.
constexpr int32_t quarterturn = 0x4000;
constexpr int32_t halfturn = 0x8000;
constexpr float boardzone = 960.0f;  // corners: quarter circles of this radius

// Wraps to the signed range -32768..32767, so a difference of two directions comes out as the
// shorter turn: 0xC000 becomes -16384.
int16_t ang(int32_t v) { return int16_t(uint16_t(uint32_t(v))); }
// The absolute value is taken in 32 bits, so an exact half turn gives 32768 rather than
// overflowing.
int32_t absang(int32_t v) { return std::abs(int32_t(ang(v))); }
float sinang(int32_t a) { return float(fixsin(a)) / 65536.0f; }
float cosang(int32_t a) { return float(fixcos(a)) / 65536.0f; }
float flen(float x, float z) { return std::sqrt(x * x + z * z); }
float sgn(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// The bearing of the offset (x, z): 0 along +z, a quarter turn along +x.
int16_t bearing(float x, float z) { return floatbearing(x, z); }

bool locked(const actor *a) { return (objectiveflags(a) & of_locked) != 0; }
bool checking(const actor *a) { return (objectiveflags(a) & of_checking) != 0; }
bool human(const actor *a) { return (a->flags & ac_human) != 0; }
bool carrier(const actor *a) { return puckactor->holder == int8_t(a->index); }
// Mirrors the left and right choice of reaction rows: the tests of the form (d <= 0) == !sideflag
// give the opposite row when it is set.
bool sideflag(const actor *a) { return a->attr[13] != 0; }

// The row of the actor's head animation, -1 none.
int32_t currentrow(const actor *a) {
  // A slot outside the animated range counts as no row; the -1 is then rejected by heavyrow and
  // interferencerow, which test for a negative row first.
  if (a->animslot < 0 || a->animslot >= animatedcount) return -1;
  animstate *s = animat(animslots[size_t(a->animslot)]);
  return s != nullptr ? s->row : -1;
}

// Set 3 starts at row 768 (3 * 256), so row - 768 indexes the fall tables; rows outside them get a
// travel of 0 and a frame of -1.
bool fallsetrow(int32_t row) { return row >= 768 && row < 768 + int32_t(fallcontactframes.size()); }
float falltopof(int32_t row) { return fallsetrow(row) ? falltoptravel[size_t(row - 768)] : 0.0f; }
int32_t fallframeof(int32_t row) { return fallsetrow(row) ? fallcontactframes[size_t(row - 768)] : -1; }
// A heavy fall row: set 3 with class bit 2.
bool heavyrow(int32_t row) { return row >= 0 && (row >> 8) == 3 && (rowclass(row) & 0x04) != 0; }
// An interference row with class bit 3.
bool interferencerow(int32_t row) { return row >= 0 && (row >> 8) == 4 && (rowclass(row) & 0x08) != 0; }

void setvelocity(actor *a, float vx, float vz) {
  a->fvx = vx;
  a->fvz = vz;
  a->speed = flen(vx, vz);
  // A stopped player keeps his old heading, because a zero vector has no bearing.
  if (a->speed > 0.0f) a->heading = bearing(vx, vz);
}

// The sine goes to x and the cosine to z, which matches bearing(), where 0 points along +z.
void setmoving(actor *a, float speed, int32_t heading) {
  a->speed = speed;
  a->heading = ang(heading);
  a->fvx = speed * sinang(heading);
  a->fvz = speed * cosang(heading);
}

void dropheldpuck(actor *a) {
  if (carrier(a)) puckactor->holder = -1;
}

// Contact mass against the other player.
float contactmass(const actor *p, const actor *other) {
  // The goalie doubling comes before the check bonus, while a human checker doubles the whole sum.
  // With rating0 8 and rating 10 in slot 12, a skater weighs 200, a checker 235 and a human
  // checker 470.
  float m = 120.0f + 10.0f * float(p->rating0);
  if (isgoalie(p)) m *= 2.0f;
  if (checking(p) && !checking(other)) {
    m += float(getrating(p, 12) + 25);
    if (human(p)) m *= 2.0f;
  }
  return m;
}

// Restitution from the closing speed.
float restitution(int32_t g) {
  // The pieces join without a jump: 0.5 up to a closing speed of 10, then 0.005 per unit, reaching
  // 0.8 at 70.
  if (g <= 10) return 0.5f;
  if (g <= 70) return 0.5f + 0.005f * float(g - 10);
  return 0.8f;
}

// The match AI's developer switch that makes every contact a hard one
// (strength 100, restitution 0.8).  No part of the game sets it: it is off.
constexpr bool contacttestswitch = false;

// While set, checks are resolved as nothing.  Reading: no play flag is
// given this meaning and nothing sets one, so checks are never switched off.
int32_t checksswitchedoff() { return 0; }

// Whether the player's figure shows its stick.
int32_t figureshowsstick(const actor *a) { return figureshowsstickbit(a->figure); }

// The height of a player's head point (the posed "head" joint); a player
// without a figure skeleton stands 200 high, or lies at 0 when knocked down.
float headheight(actor *a) {
  if (!hasfigurepoints(a)) return (a->flags & ac_down) != 0 ? 0.0f : 200.0f;
  float p[3];
  figurepointpos(a, fp_head, p);
  return p[1];
}

void stickheel(actor *a, float *x, float *z) {
  float p[3];
  figurepointpos(a, fp_stikheel, p);
  *x = p[0];
  *z = p[2];
}

// Rotates an offset by the angle (a direction d becomes d + angle).
void turnoffset(float *u, float *v, int32_t angle) {
  if (ang(angle) == 0) return;
  float s = sinang(angle), c = cosang(angle);
  float x = *u, z = *v;
  *u = x * c + z * s;
  *v = z * c - x * s;
}

// A player busy with a contact ignores his last contact while that one plays
// a non-locomotion row.
bool ignorescontact(const actor *p, const actor *q) {
  return locked(p) && lastcontact(p) == q->index && actormotion(q).playing == ls_other;
}

// hitmotion must run before the animation starts, since it writes the speedrequest that is passed
// on as the playback rate.
void playfall(actor *p, int32_t row) {
  motionrecord &m = actormotion(p);
  resetanimblend(&m);
  hitmotion(p, row);
  playfigureanim(p, row, 0, m.speedrequest, fallframeof(row), 1, 0);
}

}  // namespace

// ---- the contact fields ------------------------------------------------------------

int32_t lastcontact(const actor *a) { return actorwork8(a, aw_lastcontact); }
void setlastcontact(actor *a, int32_t index) { actorwork8(a, aw_lastcontact) = uint8_t(index); }
int32_t contactstrength(const actor *a) { return actorwork16(a, aw_contactstrength); }
// Saturates to the 16-bit field, so a huge strength stays huge instead of wrapping to a negative
// one.
void setcontactstrength(actor *a, int32_t strength) {
  int16_t v = int16_t(strength < -32768 ? -32768 : (strength > 32767 ? 32767 : strength));
  setactorwork16(a, aw_contactstrength, v);
}

// ---- geometry helpers --------------------------------------------------------------

float splitvelocity(const float *velocity, const float *axis, float *along, float *across) {
  // The axis need not be of unit length, and the returned factor is in units of that axis.
  // Velocity (5, 2) on axis (10, 0) gives 0.5, along (5, 0) and across (0, 2). A zero axis gives 0
  // and leaves the whole velocity in across.
  float n2 = axis[0] * axis[0] + axis[1] * axis[1];
  float f = n2 > 0.0f ? (velocity[0] * axis[0] + velocity[1] * axis[1]) / n2 : 0.0f;
  along[0] = f * axis[0];
  along[1] = f * axis[1];
  across[0] = velocity[0] - along[0];
  across[1] = velocity[1] - along[1];
  return f;
}

// Returns 0 inside the rink, 1 beyond the straight boards and 2 outside a corner arc. A point in a
// corner square is judged by its distance from the arc's centre, not by the straight boards.
int32_t inrinkpoint(float x, float z) {
  float W = rink.halfwidth, L = rink.halflength;
  float ax = std::fabs(x), az = std::fabs(z);
  if (ax > W - boardzone && az > L - boardzone) {
    float dx = ax - (W - boardzone), dz = az - (L - boardzone);
    // Far-off points are rejected before the offsets are turned into integers for fixdist.
    if (dx > 60000.0f || dz > 60000.0f) return 2;
    return fixdist(int32_t(dx), int32_t(dz)) <= int32_t(boardzone) ? 0 : 2;
  }
  return ax <= W && az <= L ? 0 : 1;
}

// ---- the pair contact --------------------------------------------------------------

int32_t playerscollide(actor *a, actor *b) {
  if ((a->flags & ac_office) || (b->flags & ac_office)) return 0;
  if ((a->flags2 & ac2_nocontact) || (b->flags2 & ac2_nocontact)) return 0;
  bool frozen = ((a->flags2 | b->flags2) & ac2_frozen) != 0;
  if (frozen && (actormotion(a).flags & 0x06u) != 0) return 0;
  float dx = b->fx - a->fx, dz = b->fz - a->fz;
  float d = flen(dx, dz);
  // The overlap of the two body circles. Exactly touching, an overlap of 0, still counts as
  // contact.
  float g = a->radius + b->radius - d;
  if (g < 0.0f) return 0;
  if (ignorescontact(a, b) || ignorescontact(b, a)) return 0;
  // These tests act as well as ask: a player who dodges has already started his move and been
  // locked, and the pair then gets no push and no hit.
  if (dodgecontact(a, b) || dodgecontact(b, a)) return 0;

  // The strength used when the centres coincide, since there is then no line along which to
  // measure a closing speed.
  int32_t G = 5;
  if (d >= 0.0001f) {
    // When just one of the two is checking, he becomes a. The offset is negated with the swap so
    // that it still points from a to b.
    if (checking(b) && !checking(a)) {
      std::swap(a, b);
      dx = -dx;
      dz = -dz;
    }
    const float n[2] = {dx, dz};
    const float va[2] = {a->fvx, a->fvz}, vb[2] = {b->fvx, b->fvz};
    float alonga[2], resta[2], alongb[2], restb[2];
    float E = splitvelocity(va, n, alonga, resta);
    float F = splitvelocity(vb, n, alongb, restb);
    float r;
    if (contacttestswitch) {
      G = 100;
      r = 0.8f;
    } else {
      // E and F are in units of the offset, whose length is d, so multiplying by d gives the
      // closing speed. With d 100, E 0.3 and F -0.1 the strength is 40. Separating or slow pairs
      // get the floor of 5.
      G = int32_t(std::lround(d * (E - F)));
      if (G < 5) G = 5;
      r = restitution(G);
    }
    float m = contactmass(a, b), t = contactmass(b, a);
    // Blends the old speed with that of an elastic collision, weighted by r. For equal masses, r
    // 0.5, E 0.4 and F 0, both end at 0.2. The parts across the line of centres are added back
    // unchanged.
    float E2 = E * (1.0f - r) + r * ((m - t) * E + 2.0f * t * F) / (m + t);
    float F2 = F * (1.0f - r) + r * ((t - m) * F + 2.0f * m * E) / (m + t);
    // Goalies keep their velocity, though their mass still counts in what the skater receives.
    if (!isgoalie(a)) setvelocity(a, E2 * n[0] + resta[0], E2 * n[1] + resta[1]);
    if (!isgoalie(b)) setvelocity(b, F2 * n[0] + restb[0], F2 * n[1] + restb[1]);
  }

  // A frozen pair is only set apart: no strength or last contact is recorded and no reaction
  // follows.
  if (frozen) {
    frozenpush(a, b);
    return 1;
  }
  // Stored before the reactions below, because the fall rows and hitsound read the strength from
  // the player.
  setlastcontact(a, b->index);
  setlastcontact(b, a->index);
  setcontactstrength(a, G);
  setcontactstrength(b, G);

  // Separation: the skaters are pushed apart along the line of centres.
  int32_t o = playerangle(a, b);
  float p = 0.5f * g;
  // Normally each takes half the overlap. Against a goalie, who is not moved, the skater takes it
  // whole: an overlap of 20 moves two skaters 10 each, or a lone skater 20.
  if (isgoalie(a) != isgoalie(b)) p *= 2.0f;
  float px = p * sinang(o), pz = p * cosang(o);
  if (!isgoalie(b)) {
    b->fx += px;
    b->fz += pz;
    keepinrink(b);
  }
  if (!isgoalie(a)) {
    a->fx -= px;
    a->fz -= pz;
    keepinrink(a);
  }
  // Skaters left nearly still get a speed of 6 away from each other, so that the pair does not
  // stay in contact. One sent off more than 90 degrees from his facing is marked as turned around.
  for (actor *s : {b, a}) {
    if (isgoalie(s) || s->speed >= 6.0f) continue;
    int32_t away = s == b ? o : o + halfturn;
    setmoving(s, 6.0f, away);
    if (absang(away - s->facing) > quarterturn) objectiveflags(s) |= of_turnaround;
  }

  // Locked players and team mates have been pushed by now, but get no check or bump reaction.
  if (!locked(a) && !locked(b) && ((a->flags ^ b->flags) & ac_away) != 0) {
    if (checking(a) || checking(b))
      checkhit(a, b, G);
    else
      bumpcontact(a, b, G);
  }
  return 1;
}

void frozenpush(actor *a, actor *b) {
  bool fa = (a->flags2 & ac2_frozen) != 0, fb = (b->flags2 & ac2_frozen) != 0;
  actor *mover;
  if (fa != fb)
    mover = fa ? b : a;
  else
    mover = int32_t(a->rating0) * 16 + a->index < int32_t(b->rating0) * 16 + b->index ? a : b;
  actor *other = mover == a ? b : a;
  int32_t o = bearing(mover->fx - other->fx, mover->fz - other->fz);
  // Places the mover 4 units beyond touching distance on the side where he already stands. If that
  // spot is outside the rink, neither player is moved.
  float r = a->radius + b->radius + 4.0f;
  float x = other->fx + r * sinang(o), z = other->fz + r * cosang(o);
  if (inrinkpoint(x, z) != 0) return;
  mover->fx = x;
  mover->fz = z;
}

// Lets a moving skater without the puck get past a player whose head is low, 144 or less, when
// both his heading and his facing are within 45 degrees of him. Returns 1 once the move has
// started.
int32_t dodgecontact(actor *a, actor *b) {
  if (isgoalie(a) || carrier(a) || !(a->speed > 6.0f)) return 0;
  int32_t c = bearing(b->fx - a->fx, b->fz - a->fz);
  if (absang(a->heading - c) >= 8192 || absang(a->facing - c) >= 8192) return 0;
  if (headheight(b) > 144.0f) return 0;
  float v = rowfirsttravel(549);
  // Plays the move at the rate that fits his speed, held to 0.5..1: speed 20 over a row travel of
  // 25 gives 0.8.
  float f = v > 0.0001f ? a->speed / v : 1.0f;
  if (f < 0.5f) f = 0.5f;
  if (f > 1.0f) f = 1.0f;
  playfigureanim(a, 549, 0, f, -1, 1, 0);
  objectiveflags(a) |= of_locked;
  return 1;
}

// ---- checks ------------------------------------------------------------------------

void checkhit(actor *checker, actor *victim, int32_t G) {
  // Scores the hit, lets it become a fight, and otherwise ends in a goalie reaction, a stagger or
  // a fall. A locked player on either side stops it before anything changes.
  if (checksswitchedoff() != 0 || locked(checker) || locked(victim)) return;
  // The roles follow who is really checking, except that a puck carrier stays the victim even if
  // he is the one checking.
  if (checking(victim) && !checking(checker) && !carrier(victim)) std::swap(checker, victim);
  actor *c = checker, *v = victim;

  int32_t m = 2 * getrating(c, 12) - getrating(v, 16);
  int32_t w = 2 * (int32_t(c->rating0) - int32_t(v->rating0));
  int32_t level = skilllevel();
  bool ch = teamhashuman(sideof(c)) != 0, vh = teamhashuman(sideof(v)) != 0;
  // At the two lowest levels a match of a human team against a computer team replaces the ratings
  // with a roll that favours the human side, and drops the weight term where it would work against
  // that side.
  if (level <= 1) {
    if (ch && !vh) {
      m = 15 + gamerand(15);
      if (v->rating0 > c->rating0) w = 0;
    } else if (vh && !ch) {
      m = -(15 + gamerand(15));
      if (c->rating0 > v->rating0) w = 0;
    }
  }
  if (level == 3) {
    // Doubles the rating part alone, as weight and strength are added afterwards.
    m *= 2;
    if (vh && !ch) m += gamerand(10);
  }
  // Ratings 12 and 10, rating0 8 against 6 and G 30 give 14 + 4 + 30 = 48.
  m = m + w + G;
  if (m < 28) m = 28;
  resetanimblend(&actormotion(v));
  // Halved after the floor of 28, so a checker who carries the puck himself can go as low as 14.
  if (carrier(c)) m /= 2;
  // The hit may turn into a fight, which ends it: the fighters square off
  // rather than fall, lose the puck or count a hit.
  if (fightcheck(c, v, m) != 0) return;

  if (isgoalie(v)) {
    if (sideof(c) == sideof(v)) return;
    uint32_t word = aisituationword((c->flags & af_attackplus) ? 1 : 0);
    if ((word & 0x20u) == 0) return;
    // A goalie reacts just to hard hits: above 20 from a checking player, above 64 from anyone, or
    // from 46 up on a roll. A computer player must also be checking and beat a second roll.
    bool hard = (checking(c) && G > 20) || G > 64 || (G >= 46 && gamerand(100) > 50);
    if (!hard) return;
    if (!(human(c) || (checking(c) && gamerand(10) + 40 < G))) return;
    if (c->flags2 & ac2_called) return;
    checkinfraction(c, 21, 1);
    // The infraction has been reported by this point; a strength that does not beat this roll
    // leaves the goalie on his feet.
    if (!(gamerand(20) + 30 < G)) return;
    int32_t d = ang(playerangle(v, c) - v->facing);
    int32_t row;
    // 18204 is about 100 degrees: a hit from further round than that takes the rear row, others
    // take the row of their side.
    if (std::abs(d) > 18204)
      row = 2056;
    else
      row = ((d <= 0) == !sideflag(v)) ? 2054 : 2055;
    motionrecord &mr = actormotion(v);
    playfigureanim(v, row, 0, 1.0f, -1, 1, 0);
    mr.speedfactor = 1.0f;
    hitsound(v);
    mr.driftspeed = v->speed - rowfirsttravel(row);
    mr.flags |= mf_driftoff;
    return;
  }

  bool weak;
  // A computer victim is staggered up to 40 and by a roll above it. A human victim has a band:
  // under 40 at level 2 and up he never falls, from 80 he always does, and a roll decides between;
  // at lower levels the band is 30 to 60.
  if (!human(v)) {
    weak = m <= 40 || gamerand(2) == 0;
  } else {
    int32_t low = level >= 2 ? 40 : 30, high = level >= 2 ? 80 : 60;
    weak = m < low || (m < high && gamerand(2) == 0);
  }
  if (weak) {
    int32_t d = ang(playerangle(v, c) - v->facing);
    if (G > 4) {
      bool side = std::abs(d) >= quarterturn;
      // A carrier with enough speed and rating who is hit lightly from the rear half plays a
      // carrying row instead of a stagger.
      if (carrier(v) && getrating(v, 8) > 10 && v->speed > 12.0f && side && G < 26) {
        playfigureanim(v, ((d <= 0) == !sideflag(v)) ? 320 : 321, 0, 1.0f, -1, 1, 0);
      } else {
        int32_t row = std::abs(d) > 24576 ? 770 : (((d <= 0) == !sideflag(v)) ? 771 : 772);
        stagger(v, row);
        actormotion(v).holdcount = G / 5;
      }
    } else {
      nextactionanim(v);
    }
    if (carrier(v)) {
      int32_t r = getrating(c, 12);
      // The carrier keeps the puck when four times his rating reaches the roll. With G 60 and
      // checker rating 10 the limit is 100; a carrier rated 15 then loses it on rolls above 60.
      int32_t limit = G > 50 ? G + 4 * r : (checking(c) ? 40 + 4 * r : 0);
      if (4 * getrating(v, 8) >= gamerand(limit + 1)) {
        evhitrandom(c, v);
      } else {
        evcheckcarrier(c);
        // The loose puck loses an eighth of its speed but never goes below 20: 16 becomes 14 and
        // is raised to 20.
        puckactor->speed *= 0.875f;
        if (puckactor->speed < 20.0f) puckactor->speed = 20.0f;
        puckactor->heading = ang(puckactor->heading + gamerand(30) - 15);
        puckactor->holder = -1;
        v->countdown = 25;
      }
    }
    return;
  }

  v->flags |= ac_down;
  // Must come before fallreaction, which takes the puck from him, after which he would no longer
  // test as the carrier.
  if (carrier(v)) breakawayfoul(c, v);
  fallreaction(v, playerangle(v, c), currentrow(c));
  if (v->index != refindex) evhitcount(c);
}

// Closing speed along the line from checker to victim. A checker at 30 behind a victim leaving at
// 10 gives 20. A pair moving apart gives 0, meaning no hit; any closing gives at least 5.
int32_t checkstrength(actor *checker, actor *victim) {
  // The closing speed along the line from the checker to the victim.
  float dx = victim->fx - checker->fx, dz = victim->fz - checker->fz;
  float d = flen(dx, dz);
  if (!(d > 0.0001f)) return 5;
  float closing = ((checker->fvx - victim->fvx) * dx + (checker->fvz - victim->fvz) * dz) / d;
  if (!(closing > 0.0f)) return 0;
  int32_t s = int32_t(std::lround(closing));
  return s < 5 ? 5 : s;
}

// Body points of a checker, in his facing frame: chest, shoulders, hips.
constexpr std::array<std::array<float, 2>, 4> checkpoints = {{
    {0.0f, 36.0f},    // chest
    {-24.0f, 24.0f},  // right shoulder
    {24.0f, 24.0f},   // left shoulder
    {0.0f, 0.0f},     // hips
}};

// Tries the body points in order and stops at the first within 96 units of the victim's circle, so
// one call lands at most one hit. With strength 0 the contact is recorded but checkhit is not
// called.
void checkcontact(actor *checker, actor *victim) {
  for (const auto &pt : checkpoints) {
    float u = pt[0], v = pt[1];
    turnoffset(&u, &v, checker->facing);
    float x = checker->fx + u, z = checker->fz + v;
    if (flen(x - victim->fx, z - victim->fz) > victim->radius + 96.0f) continue;
    setlastcontact(checker, victim->index);
    setlastcontact(victim, checker->index);
    int32_t s = checkstrength(checker, victim);
    // The check's victim is busy until the hit reaction that follows ends.
    if (s > 0) actormotion(victim).flags |= mf_busy;
    // Set ahead of checkhit, whose falls and sounds read the stored value.
    setcontactstrength(checker, s);
    setcontactstrength(victim, s);
    if (s > 0) checkhit(checker, victim, s);
    return;
  }
}

// ---- bumps -------------------------------------------------------------------------

int32_t bumpcontact(actor *a, actor *b, int32_t G) {
  if ((a->flags & ac_down) || (b->flags & ac_down)) return 0;
  // A light bump merely steers: a skater heading towards the other turns 15 degrees away from him,
  // or stops if slower than 6. Returns 0, as no reaction was played.
  if (G < 30) {
    for (actor *p : {a, b}) {
      actor *q = p == a ? b : a;
      if (isgoalie(p)) continue;
      int32_t d = ang(playerangle(p, q) - p->heading);
      if (std::abs(d) >= quarterturn) continue;
      if (p->speed >= 6.0f)
        setmoving(p, p->speed, d < 0 ? p->heading + 2730 : p->heading - 2730);
      else
        setmoving(p, 0.0f, p->heading);
    }
    return 0;
  }
  bool sa = !isgoalie(a), sb = !isgoalie(b);
  if (G < 110) {
    int32_t h = ang(a->heading - b->heading);
    // Two players going the same way at nearly the same speed are fanned out by 45 degrees each.
    // If both are slower than 30 that settles it; otherwise the weight contest still follows.
    if (std::abs(h) < quarterturn && std::fabs(a->speed - b->speed) < 3.0f) {
      if (sa) setmoving(a, std::fmax(a->speed, 3.0f), h > 0 ? a->heading + 8192 : a->heading - 8192);
      if (sb) setmoving(b, std::fmax(b->speed, 3.0f), h < 0 ? b->heading + 8192 : b->heading - 8192);
      if (sa && a->speed >= b->speed) setmoving(a, a->speed + 3.0f, a->heading);
      // On equal speeds a has just gained 3 here, so b does not gain as well.
      if (sb && b->speed >= a->speed) setmoving(b, b->speed + 3.0f, b->heading);
      if (a->speed < 30.0f && b->speed < 30.0f) return 0;
    }
  }

  int32_t staggerrow = -1;
  bool stood = false;
  if (G < 110) {
    // The weight contest.
    std::array<int32_t, 2> score{};
    std::array<actor *, 2> pair = {a, b};
    int32_t level = skilllevel();
    for (size_t i = 0; i < 2; i++) {
      actor *p = pair[i];
      // For example rating0 8, speed 30 and a rating of 12 score 74.
      score[i] = 4 * int32_t(p->rating0) + int32_t(std::lround(p->speed)) + getmodelrating(p, 16);
    }
    if (level <= 1) {
      bool ha = teamhashuman(sideof(a)) != 0, hb = teamhashuman(sideof(b)) != 0;
      if (ha && !hb) score[0] *= 2;
      if (hb && !ha) score[1] *= 2;
    }
    int32_t k = gamerand(5);
    std::array<bool, 2> shaken = {false, false};
    for (size_t i = 0; i < 2; i++)
      if (!isgoalie(pair[i])) shaken[i] = getrating(pair[i], 16) < gamerand(16);
    for (size_t i = 0; i < 2; i++) {
      actor *p = pair[i];
      if (isgoalie(p)) continue;
      bool better = score[i] > score[1 - i];
      // The second player takes the next entry, wrapping from 4 to 0, so the pair draws from
      // different places in the table.
      int32_t row = staggerrows[size_t(i == 0 ? k : (k + 1) % 5)];
      motionrecord &mr = actormotion(p);
      if (G < 70) {
        // Below 70, a shaken player with the lower score staggers. Shaken with the higher score,
        // or steady without it, he just gets a hold count, and a steady player with the higher
        // score is untouched.
        if (shaken[i] == better) {
          mr.holdcount = G / 10;
        } else if (shaken[i]) {
          stagger(p, row);
          mr.holdcount = G / 5;
          staggerrow = row;
        }
      } else if (!shaken[i] && better) {
        stagger(p, row);
        mr.holdcount = G / 5;
        staggerrow = row;
        stood = true;
      }
    }
    if (G < 70 || (stood && isgoalie(b))) {
      playsfxat(28, b->fx, b->fz);
      return 1;
    }
  }

  // The falls.
  int32_t c = playerangle(a, b);
  int32_t arow = sa && !stood ? bumpfallrow(a, c, -1) : -1;
  int32_t brow = -1;
  if (sb) {
    // The second fall is chosen to go with the first player's row, or with the stagger row if he
    // did not fall.
    brow = bumpfallrow(b, c + halfturn, arow >= 0 ? arow : staggerrow);
    if (arow >= 0) actormotion(b).flags |= mf_contact;
  }
  for (actor *p : {a, b}) {
    int32_t row = p == a ? arow : brow;
    if (row < 0) continue;
    playfall(p, row);
    if (p == a) hitsound(p);
    actormotion(p).flags |= mc_setpiece;
    objectiveflags(p) |= of_locked;
    if (p->figure >= 0) {
      setfaceexpr(p->figure, 2);
      setfacealt(p->figure, 0);
      setfaceeyes(p->figure, 0);
    }
    dropheldpuck(p);
    p->countdown = 50;
  }
  return 1;
}

// Picks the fall from the direction c of the other player: front within 45 degrees, rear beyond
// 135, else a side. A heavy partner row switches to the matching set and has no front fall. With d
// 10000 and the side flag clear the row is 774, or 794 against a heavy one.
int32_t bumpfallrow(actor *p, int32_t c, int32_t other) {
  int32_t d = ang(c - p->facing);
  bool heavy = heavyrow(other);
  if (std::abs(d) < 8192 && !heavy) return 776;
  if (std::abs(d) > 24576) return heavy ? 779 : 773;
  if ((d <= 0) == !sideflag(p)) return heavy ? 793 : 775;
  return heavy ? 794 : 774;
}

// Shares the motion of a fall, but itself sets no lock, countdown or loose puck.
void stagger(actor *victim, int32_t row) {
  playfall(victim, row);
  if (victim->figure >= 0) setfaceexpr(victim->figure, 2);
}

// Fits a row's travel to the player's real speed so that the animation carries him on at the pace
// he had. Must run before playfigureanim, which receives the rate set here.
void hitmotion(actor *p, int32_t row) {
  motionrecord &m = actormotion(p);
  float v = std::fmax(rowfirsttravel(row), falltopof(row));
  // Avoids dividing by zero for a row that does not travel.
  if (v < 0.0001f) v = 1.0f;
  float f = p->speed / v;
  if (f < 0.5f) f = 0.5f;
  // Speed beyond 1.2 times the row's travel becomes drift along the heading: speed 30 on a travel
  // of 20 plays at 1.2 and drifts at 6.
  if (f > 1.2f) {
    f = 1.2f;
    m.driftspeed = p->speed - 1.2f * v;
    m.driftdirection = p->heading;
    m.flags &= ~mf_driftoff;
  }
  m.speedfactor = f;
  m.speedrequest = f;
  const animsummary *s = rowsummary(row);
  float net = s != nullptr ? s->netdirection : 0.0f;
  int32_t t = int32_t(std::lround(float(ang(p->heading - p->facing - int32_t(std::lround(net))))));
  // The gap between heading and the row's own direction is limited to 10 degrees and spread over
  // tenths, so a step turns by 182 at most.
  if (t > 1820) t = 1820;
  if (t < -1820) t = -1820;
  m.turnstep = int16_t(t / 10);
}

// ---- falls -------------------------------------------------------------------------

void fallreaction(actor *p, int32_t a, int32_t hitterrow) {
  // a is the rink direction from the falling player to the hitter. The puck is released first,
  // then a fall into the boards is tried, and the open-ice fall is what remains.
  a = ang(a);
  if (carrier(p)) {
    puckactor->holder = -1;
    // The minimum of 1 keeps a resting puck from staying at zero speed when it is scaled below.
    if (puckactor->speed < 1.0f) puckactor->speed = 1.0f;
    puckactor->speed *= float(gamerand(4) + 4) * 0.125f;
    // 8192 / 45 turns the rolled degrees into angle units; 15 degrees becomes 2730.
    puckactor->heading = ang(puckactor->heading + ((gamerand(30) - 15) * 8192) / 45);
  }
  motionrecord &m = actormotion(p);
  p->countdown = 50;
  m.flags |= mc_setpiece;
  if (p->figure >= 0) {
    setfaceexpr(p->figure, 2);
    setfacealt(p->figure, 0);
    setfaceeyes(p->figure, 1);
  }
  objectiveflags(p) |= of_locked;

  float W = rink.halfwidth, L = rink.halflength, B = rink.blueline;
  bool nearside = std::fabs(p->fx) > W - boardzone, nearend = std::fabs(p->fz) > L - boardzone;
  if (nearside || nearend) {
    int32_t wall = -1;
    if (nearside && nearend) {
      if (boardfall(p)) return;
    } else if (p->fx > W - boardzone) {
      // The boards count when the player is within 208 of them and the hitter stands on the
      // opposite side, so that the hit drives him into them. wall is the bearing towards those
      // boards; -1 means none.
      if (a > -24576 && a < -8192 && p->fx > W - 208.0f) wall = 0x4000;
    } else if (p->fx < -(W - boardzone)) {
      if (a > 8192 && a < 24576 && p->fx < -(W - 208.0f)) wall = 0xC000;
    } else if (p->fz < -(L - boardzone)) {
      if (std::abs(a) < 8192 && p->fz < -(L - 208.0f)) wall = 0x8000;
    } else {
      if (std::abs(a) > 24576 && p->fz > L - 208.0f) wall = 0;
    }
    if (wall >= 0) {
      int32_t row = boardfallrow(p, wall);
      // The stronger board reaction goes first and, if it plays, replaces the ordinary board fall.
      if (boardhitreaction(p, a, row, wall)) return;
      // Between the blue lines on the -x side, rows 785 to 788 become 789 to 792.
      if (wall == 0xC000 && std::fabs(p->fz) < B) row += 4;
      resetanimblend(&m);
      playfigureanim(p, row, 0, 1.0f, -1, 1, 0);
      hitsound(p);
      m.flags |= mc_setpiece;
      evhitfall(p);
      return;
    }
  }

  int32_t row = icefallrow(p, a, hitterrow);
  playfall(p, row);
  hitsound(p);
  m.flags |= mc_setpiece;
  evhitbig(p);
  // Reached by open-ice falls alone; the board falls above have returned already.
  checkinjury(p, contactstrength(p));
}

// Chooses by strength, speed, side and the hitter's row. Above 45 and faster than 30 the 805 to
// 808 group is used. With strength 40, t -12000, a clear side flag and an ordinary hitter row the
// result is 793; with strength 50 at speed 20 it is 777.
int32_t icefallrow(actor *p, int32_t a, int32_t hitterrow) {
  int32_t t = ang(a - p->facing);
  int32_t s = contactstrength(p);
  bool irow = interferencerow(hitterrow);
  bool same = (t <= 0) == !sideflag(p);
  if (s > 45 && p->speed > 30.0f) {
    if (std::abs(t) >= 8192) return same ? 806 : 807;
    return irow ? 808 : 805;
  }
  if (hitterrow == 1039 || hitterrow == 1040) return same ? 769 : 768;
  if (std::abs(t) < 8192) return 776;
  if (std::abs(t) > 24576) return irow ? 773 : 779;
  if (!same) return irow ? 774 : (s <= 45 ? 794 : 778);
  return irow ? 775 : (s <= 45 ? 793 : 777);
}

// w is the bearing towards the boards: 786 when he faces them, 785 when his back is to them, 787
// or 788 for the sides.
int32_t boardfallrow(actor *p, int32_t w) {
  int32_t t = ang(w - p->facing);
  if (std::abs(t) < 8192) return 786;
  if (std::abs(t) > 24576) return 785;
  return (t <= 0) == !sideflag(p) ? 787 : 788;
}

// Returns 0 without touching the player when the hit does not qualify, so the caller can play its
// own row. Having his back to the boards or a strength below 45 rules it out.
int32_t boardhitreaction(actor *p, int32_t a, int32_t row, int32_t w) {
  a = ang(a);
  if (row == 785 || contactstrength(p) < 45 || std::abs(a) <= 15472) return 0;
  int32_t flip = (row == 787 || (row == 786 && sideflag(p) != (a > 0))) ? 809 : 810;
  resetanimblend(&actormotion(p));
  float W = rink.halfwidth, L = rink.halflength;
  float e;
  switch (w & 0xFFFF) {
    case 0:
      // Each case keeps him at least 120 from the boards and leaves in e the distance that
      // remains.
      p->fz = std::fmin(p->fz, L - 120.0f);
      e = L - p->fz;
      break;
    case 0x8000:
      p->fz = std::fmax(p->fz, -L + 120.0f);
      e = p->fz + L;
      break;
    case 0x4000:
      p->fx = std::fmin(p->fx, W - 120.0f);
      e = W - p->fx;
      break;
    default:
      p->fx = std::fmax(p->fx, -W + 120.0f);
      e = p->fx + W;
      break;
  }
  // Maps a distance of 96..336 to 0..1, and the frame runs from 21 down to 11. At 216 s is 0.5, k
  // is 5 and the frame is 16.
  float s = (e - 96.0f) / 240.0f;
  if (s < 0.0f) s = 0.0f;
  if (s > 1.0f) s = 1.0f;
  int32_t k = int32_t(std::rint(10.0f * s));
  p->facing = ang(w);
  playfigureanim(p, flip, 0, 0.8f, 21 - k, 1, 0);
  hitsound(p);
  actormotion(p).flags |= mc_setpiece;
  // From here playerscollide and the board reaction pass him over.
  p->flags |= ac_office;
  overboardsflag = 1;
  return 1;
}

// The corner version of the board test: measures from the centre of the corner arc and needs the
// player's edge within 208 of it. Returning 0 sends fallreaction on to the open-ice fall.
int32_t boardfall(actor *p) {
  float W = rink.halfwidth, L = rink.halflength;
  float cx = (W - boardzone) * (p->fx < 0.0f ? -1.0f : 1.0f);
  float cz = (L - boardzone) * (p->fz < 0.0f ? -1.0f : 1.0f);
  float dx = p->fx - cx, dz = p->fz - cz;
  if (!(flen(dx, dz) > boardzone - p->radius - 208.0f)) return 0;
  resetanimblend(&actormotion(p));
  int32_t row = boardfallrow(p, bearing(dx, dz));
  playfigureanim(p, row, 0, 1.0f, -1, 1, 0);
  hitsound(p);
  evhitfall(p);
  return 1;
}

void hitsound(actor *p) {
  int32_t s = contactstrength(p);
  // Strengths up to 29 play effect 28, 30 to 59 effect 29, and 60 or more effect 30 with a random
  // extra.
  int32_t effect = s <= 0x1D ? 28 : (s <= 0x3B ? 29 : 30);
  playsfxat(effect, p->fx, p->fz);
  if (effect == 30) playsfxrandom(30);
}

// ---- boards ------------------------------------------------------------------------

// Board reaction: a player running into the boards this fast, within this angle
// of head-on, plays a board hit.
constexpr float boardreactionspeed = 25.0f;
constexpr int32_t boardheadon = 4096;

void boardcontact(actor *p, int32_t a) {
  // Speed and angle are taken before the bounce, so the test below judges how he ran in and not
  // how he came off.
  float speed = p->speed;
  int32_t off = absang(p->heading - a);
  bounceactor(p, a);
  if (!(speed > boardreactionspeed) || off >= boardheadon) return;
  if (locked(p) || isgoalie(p) || p->index >= playercount || (p->flags & (ac_down | ac_office))) return;
  motionrecord &m = actormotion(p);
  resetanimblend(&m);
  playfigureanim(p, boardfallrow(p, a), 0, 1.0f, -1, 1, 0);
  m.flags |= mc_setpiece;
  objectiveflags(p) |= of_locked;
  playsfxat(speed > 2.0f * boardreactionspeed ? 25 : 24, p->fx, p->fz);
  crowdhitcue(p);
}

// Turns the player about himself until the heel at (x, z) is back in the rink, keeping its
// distance q. If no tried angle fits, he stays as he is.
void turnstickin(actor *p, float x, float z) {
  if (inrinkpoint(x, z) == 0) return;
  float dx = x - p->fx, dz = z - p->fz;
  float q = flen(dx, dz);
  int32_t b = bearing(dx, dz);
  bool goalie = isgoalie(p);
  int32_t only = 0;  // a goalie turns one way only
  if (goalie) {
    if (!carrier(p)) return;
    only = ang(loadsteer(p).facingangle - p->facing) > 0 ? 1 : -1;
  }
  // Fine steps of 655 up to 1965, then 10 degrees at a time up to 31085. Both directions are tried
  // at each size, so the smallest fitting turn in the list wins.
  for (int32_t n = 655; n <= 31085; n = n < 1965 ? n + 655 : n + 1820) {
    for (int32_t sign : {-1, 1}) {
      if (only != 0 && sign != only) continue;
      int32_t c = b + sign * n;
      if (inrinkpoint(p->fx + q * sinang(c), p->fz + q * cosang(c)) != 0) continue;
      p->facing = ang(p->facing + sign * n);
      if (!goalie) {
        // A skater also steps 12 units back from the side where the stick touched; a goalie turns
        // without moving.
        p->fx += 12.0f * sinang(b + halfturn);
        p->fz += 12.0f * cosang(b + halfturn);
      }
      return;
    }
  }
}

int32_t playerbounds(actor *p) {
  motionrecord &m = actormotion(p);
  // Cleared at the start so that the flags describe this call's contacts and not those of an
  // earlier one.
  m.flags &= ~(mf_boardcontact | mf_netcontact);
  int32_t contact = 0;
  float W = rink.halfwidth, L = rink.halflength;
  float r = p->radius;
  bool stick = p->index != refindex;
  float hx = 0.0f, hz = 0.0f;
  // In a corner square the arc replaces the straight boards, which would let him stand outside the
  // curve.
  if (std::fabs(p->fx) > W - boardzone && std::fabs(p->fz) > L - boardzone) {
    float cx = (W - boardzone) * sgn(p->fx), cz = (L - boardzone) * sgn(p->fz);
    float dx = p->fx - cx, dz = p->fz - cz;
    if (flen(dx, dz) > boardzone - r) {
      boardcontact(p, bearing(dx, dz));
      contact = 1;
    }
  } else {
    if (p->fx > W - r) boardcontact(p, 0x4000), contact = 1;
    if (p->fx < -(W - r)) boardcontact(p, 0xC000), contact = 1;
    if (p->fz > L - r) boardcontact(p, 0), contact = 1;
    if (p->fz < -(L - r)) boardcontact(p, 0x8000), contact = 1;
  }
  // A heel well inside the boards needs no look at the points.
  if (stick && !stickheelsurelyinside(p, W, L, boardzone)) {
    stickheel(p, &hx, &hz);
    if (inrinkpoint(hx, hz) != 0) {
      turnstickin(p, hx, hz);
      contact = 1;
    }
  }
  if (playernets(p) != 0) contact = 1;
  // Comes after the nets, because being pushed out of a net can move him towards the boards.
  keepinrink(p);
  if (contact) syncactorpos(p);
  return contact;
}

// ---- nets --------------------------------------------------------------------------

int32_t playernets(actor *p) {
  for (actor *n : {net15actor, net14actor}) {
    int32_t result = n == net15actor ? 1 : 2;
    // A cheap box test on the stored positions, which spares the exact tests for players far from
    // this net.
    if (std::abs(n->x - p->x) >= 288 || std::abs(n->z - p->z) >= 288) continue;
    if (playernet(p, n, p->fx, p->fz, p->radius)) return result;
    if (p->index == refindex || (p->flags2 & ac2_frozen)) continue;
    float hx, hz;
    stickheel(p, &hx, &hz);
    if (playernet(p, n, hx, hz, stickheelradius)) return result;
  }
  return 0;
}

int32_t playernet(actor *p, actor *n, float x, float z, float r) {
  int32_t home = n == net15actor ? halfturn : 0;
  bool turned = ang(n->facing) != ang(home);
  float G = rink.goalline;
  bool displaced = playstopped() && (turned || n->fx != 0.0f || std::fabs(n->fz) != G);
  // The radius itself marks a stick test, so callers must pass stickheelradius for the heel and
  // nothing else may use that value.
  bool heeltest = r == stickheelradius;
  motionrecord &m = actormotion(p);

  if (p->position <= 0 && !displaced) {
    // For these positions a net in place is ignored while the player was and is in front of the
    // goal line.
    if (std::fabs(z) <= G - 4.0f && std::fabs(p->prevfz) <= G - 4.0f) return 0;
    // A body that crosses the line near the net during this step is put back 4 units in front of
    // it, losing just the part of its velocity that pointed inwards.
    if (!heeltest && std::fabs(x - n->fx) <= r + 144.0f && std::fabs(p->fz) >= G - 4.0f &&
        std::fabs(p->prevfz) <= G && std::fabs(p->fz) > std::fabs(p->prevfz)) {
      float side = p->fz < 0.0f ? -1.0f : 1.0f;
      p->fz = side * (G - 4.0f);
      if (p->fvz * side > 0.0f) p->fvz = 0.0f;
      m.flags |= mf_netcontact;
      return 1;
    }
  }

  if (std::fabs(x - n->fx) > r + 228.0f || std::fabs(z - n->fz) > r + 228.0f) return 0;
  // Works in the net's own frame, shifted by 88 so that the box is centred on the origin: half
  // sizes 180 and 88, each widened by the radius.
  float u = x - n->fx, v = z - n->fz;
  turnoffset(&u, &v, -int32_t(n->facing));
  v += 88.0f;
  float A = r + 180.0f, D = r + 88.0f;
  if (std::fabs(u) >= A || std::fabs(v) >= D) return 0;

  if (heeltest) {
    if (p->position > 0 || (isgoalie(p) && carrier(p))) stickclearnet(p);
    return 1;
  }

  int32_t b = bearing(u, v);
  int32_t a = b + halfturn;
  // a is still in the net's frame at this point, as netpenalty adds the net's facing itself.
  netpenalty(p, n, a);
  if (u == 0.0f) {
    v = v > 0.0f ? D + 4.0f : -(D + 4.0f);
  } else if (v == 0.0f) {
    u = u > 0.0f ? A + 4.0f : -(A + 4.0f);
  } else {
    float rv = std::fabs(v) / D, ru = std::fabs(u) / A;
    // Nearest the front or back face, he leaves on the side he was on at the previous position, so
    // a fast player is not pushed out through the far side. The sign flips for the net that faces
    // the other way.
    if (!turned && rv > ru) {
      u += 4.0f * sgn(u);
      float s = p->prevfz - n->fz;
      if (n == net15actor) s = -s;
      s += 88.0f;
      v = s > 0.0f ? D + 4.0f : -(D + 4.0f);
    } else if (!turned && rv < ru) {
      v += 4.0f * sgn(v);
      u = u > 0.0f ? A + 4.0f : -(A + 4.0f);
    } else {
      // For a turned net, or equally near both faces, he is moved straight out along his bearing,
      // far enough to clear the box by at least 4.
      float dist = std::fabs(A * sinang(b)) + std::fabs(D * cosang(b)) + 4.0f;
      u = dist * sinang(b);
      v = dist * cosang(b);
    }
  }
  // Undoes the shift and then the rotation, the reverse of the way in.
  v -= 88.0f;
  turnoffset(&u, &v, n->facing);
  a += n->facing;
  bounceactor(p, ang(a));
  p->fx = n->fx + u;
  p->fz = n->fz + v;
  m.flags |= mf_netcontact;
  if (p->position >= 0 && !(p->flags2 & ac2_frozen) && figureshowsstick(p)) {
    float hx, hz;
    stickheel(p, &hx, &hz);
    // The heel is tested again from the new place. This goes one level deep, since a heel test
    // returns before reaching here.
    playernet(p, n, hx, hz, stickheelradius);
  }
  return 1;
}

int32_t netpenalty(actor *p, actor *n, int32_t a) {
  if (isgoalie(p)) return 0;
  // Needs speed, less for a higher rating0: with 10 the scaled speed must reach 60. A roll and an
  // approach within 60 degrees of straight at the net must follow before it moves.
  if (int32_t(std::lround(p->speed / skillfactor())) < 70 - int32_t(p->rating0)) return 0;
  if (gamerand(100) < 70) return 0;
  int32_t diff = ang(p->heading - (n->facing + a));
  if (std::abs(diff) > 10922) return 0;
  // The penalty depends on play running, but the net is knocked loose either way, at a fifth of
  // the player's speed.
  if (!playstopped()) callpenalty(p, 10, 0);
  n->speed = 0.2f * p->speed;
  n->heading = p->heading;
  // A hit more than 20 degrees off centre also spins the net by 546, about 3 degrees for the first
  // step.
  if (std::abs(diff) > 3640) {
    motionrecord &m = actormotion(n);
    m.turnstep = ang(m.turnstep + (diff < 0 ? 546 : -546));
  }
  return 1;
}

// Finds where the circle the heel can reach crosses the edges of a box round the net, and turns
// the player so that the heel lies on one of those points.
void stickclearnet(actor *p) {
  if (locked(p)) return;
  actor *n = p->fz > 0.0f ? net15actor : net14actor;
  float cz = n->fz + 88.0f * (n->fz < 0.0f ? -1.0f : 1.0f);
  float X1 = n->fx - 216.0f, X2 = n->fx + 216.0f, Z1 = cz - 124.0f, Z2 = cz + 124.0f;
  float hx, hz;
  stickheel(p, &hx, &hz);
  float q = flen(hx - p->fx, hz - p->fz);
  int32_t h = bearing(hx - p->fx, hz - p->fz);
  float px = p->fx, pz = p->fz;

  struct candidate {
    float x, z;
  };
  // Four edge lines with at most two crossings each, so eight places are enough.
  std::array<candidate, 8> points{};
  size_t count = 0;
  auto across = [&](float lx) {  // the line x = lx
    float dx = lx - px;
    // The circle does not reach this line; going on would take the root of a negative number.
    if (std::fabs(dx) > q) return;
    float dz = std::sqrt(q * q - dx * dx);
    bool outside = px < X1 || px > X2;
    for (float z : {pz + dz, pz - dz})
      if (outside || z <= Z1 || z >= Z2) points[count++] = {lx, z};
  };
  auto depth = [&](float lz) {  // the line z = lz
    float dz = lz - pz;
    if (std::fabs(dz) > q) return;
    float dx = std::sqrt(q * q - dz * dz);
    bool outside = pz < Z1 || pz > Z2;
    for (float x : {px + dx, px - dx})
      if (outside || x <= X1 || x >= X2) points[count++] = {x, lz};
  };
  if (px < X2) across(X1);
  if (px > X1) across(X2);
  if (pz < Z2) depth(Z1);
  if (pz > Z1) depth(Z2);
  if (count == 0) return;

  int16_t herr = actormotion(p).headingerror;
  bool found = false;
  int32_t best = 0;
  for (size_t i = 0; i < count; i++) {
    int32_t t = ang(bearing(points[i].x - px, points[i].z - pz) - h);
    // Prefers the smallest turn below 45 degrees in the direction of the heading error, so that
    // clearing the stick does not work against the turn he is making.
    if (herr < 0) {
      if (t <= 0 && -t < 8192 && (!found || t > best)) best = t, found = true;
    } else {
      if (t >= 0 && t < 8192 && (!found || t < best)) best = t, found = true;
    }
  }
  // With nothing on that side, the smallest turn either way is taken, whatever its size.
  if (!found) {
    for (size_t i = 0; i < count; i++) {
      int32_t t = ang(bearing(points[i].x - px, points[i].z - pz) - h);
      if (!found || std::abs(t) <= std::abs(best)) best = t, found = true;
    }
  }
  p->facing = ang(p->facing + best);
}

void netstep(actor *net) {
  // The collision pass slides it; its motion step takes 0.2 off the speed.
  if (net->speed > 0.0f) collideactor(net);
  motionrecord &m = actormotion(net);
  // The spin fades by 46 a step and stops at 0 without reversing. Starting from 546 the net turns
  // for 12 steps, 3516 units in total or about 19 degrees.
  if (m.turnstep != 0) {
    net->facing = ang(net->facing + m.turnstep);
    if (m.turnstep > 0)
      m.turnstep = int16_t(m.turnstep > 46 ? m.turnstep - 46 : 0);
    else
      m.turnstep = int16_t(m.turnstep < -46 ? m.turnstep + 46 : 0);
  }
}
