// Passing and possession: taking, carrying, passing and losing the puck.
#include "engine/pass.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "ai/passes.h"
#include "ai/requests.h"
#include "ai/teamai.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animset.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/human.h"
#include "engine/checks.h"
#include "engine/penalty.h"
#include "engine/puck.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/shoot.h"
#include "engine/skate.h"
#include "engine/stateblk.h"
#include "engine/staterng.h"
#include "events/evhooks.h"
#include "events/gsnd.h"
#include "fixmath.h"
#include "pending.h"
#include "present/scene.h"
#include "skeleton.h"
#include "vecmath.h"

// The request is a member of this block, so clearpossession resets both together.
// registerpassblock describes the block through possessionfields, so a new member also needs an
// entry there and a new size in the assertion below.
possessionwords possession{};
// The points stand in the figure's own frame, without the actor's facing or position;
// figurepointpos adds those. A point whose joint the skeleton lacks keeps the value it had before,
// which is zero from the start.
std::array<std::array<std::array<float, 3>, skeletonpoints>, 13> figurepoints{};
// Set to 1 between taking a pose and placing its points. During that time mf_posed is already set
// although figurepoints still holds older values, so a reader has to go through figurepointcached.
std::array<uint8_t, 13> figureposepending{};

// clang-format off
// Pass turn rows by the octant of the target seen from the player's facing.
constexpr std::array<std::array<int16_t, 8>, 8> passturnrows = {{
    {281, 280, 280, 299, 307, 299, 282, 282},          // skater, mirrored
    {281, 282, 282, 299, 307, 299, 280, 280},          // skater
    {1540, 1540, 1554, 1554, 1553, 1553, 1553, 1541},  // goalie to a receiver, mirrored
    {1540, 1541, 1553, 1553, 1553, 1554, 1554, 1540},  // goalie to a receiver
    {1542, 1542, 1540, 1554, 1553, 1553, 1541, 1543},  // goalie to a point, mirrored
    {1542, 1543, 1543, 1553, 1553, 1554, 1542, 1542},  // goalie to a point
    {1538, 1537, 1537, 1537, 1537, 1536, 1536, 1536},  // goalie, puck in the glove, mirrored
    {1538, 1536, 1536, 1536, 1536, 1537, 1537, 1537},  // goalie, puck in the glove
}};
// clang-format on
constexpr std::array<int16_t, 4> deflectx = {-120, 0, 120, 168};         // across the goal
constexpr std::array<int16_t, 4> deflectheight = {120, 96, 0, -1800};    // above the ice

namespace {

// ---- the stored form ----------------------------------------------------------------

// The request's fields sit inside the possession words.
#define PASSFIELD(member)                                                                                     \
  statefield {                                                                                               \
    uint32_t(offsetof(possessionwords, pass) + offsetof(passrequest, member)),                               \
        kindof<fieldshape<decltype(passrequest::member)>::element>(), fieldshape<decltype(passrequest::member)>::count \
  }

constexpr statefield possessionfields[] = {
    STATEFIELD(possessionwords, releasekind), STATEFIELD(possessionwords, counter),
    STATEFIELD(possessionwords, flightticks), STATEFIELD(possessionwords, loosecountdown),
    STATEFIELD(possessionwords, glide),       STATEFIELD(possessionwords, glideoffset),
    STATEFIELD(possessionwords, blocking),
    STATEFIELD(possessionwords, blockwindow), PASSFIELD(state),
    PASSFIELD(option),                        PASSFIELD(bank),
    PASSFIELD(passer),                        PASSFIELD(receiver),
    PASSFIELD(kind),                          PASSFIELD(followup),
    PASSFIELD(targetx),                       PASSFIELD(targetz),
    PASSFIELD(headingword),                   PASSFIELD(elapsed),
    PASSFIELD(ticksleft),
};
#undef PASSFIELD
constexpr uint32_t possessionbytes = layoutbytes(possessionfields);
// Changing the type or the element count of a listed field changes this sum. The build then stops
// until the expected size is changed on purpose as well.
static_assert(possessionbytes == 50 + 30);

// ---- small helpers ----------------------------------------------------------------------

int16_t addangle(int32_t a, int32_t b) { return int16_t(uint16_t(uint32_t(a) + uint32_t(b))); }

// Rounds to the nearest integer, held inside the int32 range (NaN gives 0).
int32_t roundint(float v) {
  // NaN has to be caught first: both range tests are false for it and it would reach lround. The
  // limits of 2000000000 lie inside the int32 range, so the conversion at the end can't overflow.
  if (!(v == v)) return 0;
  if (v >= 2.0e9f) return 2000000000;
  if (v <= -2.0e9f) return -2000000000;
  return int32_t(std::lround(v));
}

// fixsincos delivers 16.16 fixed point, where 65536 stands for 1.0. Angles run 65536 to the turn,
// so an angle of 16384, a quarter turn, gives 1.0 here and 0.0 from cosf16.
float sinf16(int32_t angle) {
  int32_t s = 0, c = 0;
  fixsincos(angle, &s, &c);
  return float(s) / 65536.0f;
}
float cosf16(int32_t angle) {
  int32_t s = 0, c = 0;
  fixsincos(angle, &s, &c);
  return float(c) / 65536.0f;
}

// The x difference goes in first, so angle 0 points along +z and 0x4000 along +x. That matches the
// use of sine for x and cosine for z elsewhere. Differences are rounded to whole units, so two
// points less than half a unit apart on both axes count as the same place.
int16_t direction(float dx, float dz) { return int16_t(fixatan2(roundint(dx), roundint(dz))); }

// True for an actor whose attacked goal lies toward +z. Code that reasons about zones multiplies z
// by the sign this gives, so one set of comparisons serves both teams.
bool attacksplus(const actor *a) { return (a->flags & af_attackplus) != 0; }
bool isplayer(const actor *a) { return a->index < playercount; }
bool silentpass() { return (passreq().option & po_silent) != 0; }
bool penaltyshotlive() { return mstate.penaltyshot != 0; }
// The figure's mirror byte: left-handed figures play mirrored rows.  The
// handedness is the one the figure's kind word carries (its bit 6, from the
// same roster ratings), read from the actor so that the simulation never
// depends on the drawn figures.
uint8_t figuremirror(const actor *a) { return a != nullptr && a->attr[13] != 0 ? 1 : 0; }

actor *actorat(int32_t index) { return index >= 0 && index < actorcount ? &actors[size_t(index)] : nullptr; }

// The actor's current animation, null when it has none.
animstate *currentanim(const actor *a) {
  if (a->index >= animatedcount) return nullptr;
  int32_t head = animslots[a->index];
  return head >= 0 ? animat(head) : nullptr;
}

int32_t currentrow(const actor *a) {
  animstate *s = currentanim(a);
  return s != nullptr ? s->row : -1;
}


// Row of set 9 or 6 whose class has any of the bits.
bool goaliepuckrow(int32_t row, uint8_t bits) {
  // The high byte of a row is its animation set and the low byte its place there: 2306 is 9 x 256
  // + 2, row 2 of set 9. The row test comes before rowclass because currentrow answers -1 for an
  // actor with no animation.
  int32_t set = row >> 8;
  return row >= 0 && (set == 9 || set == 6) && (rowclass(row) & bits) != 0;
}

// The release frame of a row; 255 for none.
int32_t releaseframe(int32_t row) { return getreleaseframes(row).release; }

// The shooting module's shot-placement word.
int32_t shotplacementword() { return shotaim; }
void clearshotplacement() { shotaim = 0; }

// A team's rule byte: bit 3 set when it lost the puck.
constexpr uint8_t tf_lostpuck = 0x08;

// Starts a row on the actor (actor, row, extra flags, speed, start frame, lock, no crossfade).
void playrow(actor *a, int32_t row, int32_t extraflags, float speed, int32_t startframe, int32_t lock,
             int32_t nocrossfade) {
  playfigureanim(a, row, extraflags, speed, startframe, lock, nocrossfade);
}

// An ended animation goes back to the animation controller.
void endanim(animstate *state) { onanimend(state); }

void clearskatingrequest(actor *a) {
  // A negative steer means the actor has no steering record. loadsteer fills a local record, so
  // the change takes effect only through storesteer.
  if (a->steer < 0) return;
  steerfields s = loadsteer(a);
  s.status = 0;
  storesteer(a, s);
}

void setskatingflagbyte(actor *a, uint8_t value) {
  if (a->steer < 0) return;
  steerfields s = loadsteer(a);
  s.flags0 = value;
  storesteer(a, s);
}

// A pass's receiver enters his pass-reception state.
void awaitpass(actor *receiver) {
  pushstate(receiver, bs_prec);
  actormotion(receiver).driftspeed = 0.0f;
}

// 1 when the angle lies on the shorter arc from d1 to d2.
bool onarc(int16_t angle, int16_t d1, int16_t d2) {
  // Both angles are taken relative to d1 and wrapped to 16 bits, which makes the seam at half a
  // turn harmless. With d1 = 0x7000 and d2 = 0x9000, b is 0x2000; the angle 0x8000 gives a =
  // 0x1000 and lies on the arc. The sign of b tells which way round the shorter arc runs.
  int16_t a = addangle(angle, -int32_t(d1));
  int16_t b = addangle(d2, -int32_t(d1));
  return b >= 0 ? (a >= 0 && a <= b) : (a <= 0 && a >= b);
}

}  // namespace

// ---- the block ----------------------------------------------------------------------------

void registerpassblock() {
  clearpossession();
  static constexpr std::span<const statefield> possessionlayout{possessionfields};
  registerstateblock("AIPASS", &possession, int32_t(possessionbytes), int32_t(possessionbytes), possessionlayout);
}

void clearpossession() {
  // Zero is the index of a real actor, so clearing alone would name actor 0 as passer and
  // receiver. Both indexes must be -1 for actorat to give null.
  possession = possessionwords{};
  possession.pass.receiver = -1;
  possession.pass.passer = -1;
}


float passobjectivespeed() {
  return objectiveworkfloat(actorobjective(puckactor), ow_passspeed);
}

int16_t passobjectivedirection() {
  return objectivework16(actorobjective(puckactor), ow_passdirection);
}

void setpassobjective(float speed, int16_t direction) {
  // A pass without a receiver takes its speed and direction from these two words when passrelease
  // runs, so they must be written before the release frame. A pass to a receiver ignores them, as
  // passaim works out its own.
  setobjectiveworkfloat(actorobjective(puckactor), ow_passspeed, speed);
  setobjectivework16(actorobjective(puckactor), ow_passdirection, direction);
}

int32_t puckreleasekind() { return possession.releasekind; }

void setpuckreleasekind(int32_t kind) { possession.releasekind = int16_t(kind); }

int32_t passpending(int32_t *kind) {
  const passrequest &p = passreq();
  *kind = p.kind;
  // The kind is written even when the answer is 0, so the caller's variable is set either way.
  // Follow-up bits alone don't count as a pending pass.
  return (p.state & (ps_armed | ps_inflight)) != 0 ? 1 : 0;
}

void clearpassrequest() {
  // The pass's pending bits go; its return-pass and one-timer bits stay.
  passrequest &p = passreq();
  // The passer and receiver indexes, the option and the counters stay as they are. Code that needs
  // to know whether a pass is still on must look at the state bits and not at the receiver.
  p.state &= uint16_t(~(ps_armed | ps_inflight));
  // A request of kind 41 keeps its kind word.
  if (p.kind != 41) p.kind = 0;
  p.targetx = 0;
  p.targetz = 0;
  clearpassai();
}

// ---- aiming ----------------------------------------------------------------------------------

int32_t passaim(actor *passer, actor *receiver) {
  // Plans the flight from the puck's place, not the passer's: a base speed gives the number of
  // ticks, the target is moved ahead of the receiver by that time, and one of three launches sets
  // the puck's heading and speed. For a skater's pass with dx 300 and dz 800 at skill level 0, d
  // is about 854 and v is 85, so n is 10. The result is the planned flight time in ticks.
  actor *puck = puckactor;
  float P[2] = {puck->fx, puck->fz};
  float R[2] = {float(receiver->x), float(receiver->z)};
  float dx = R[0] - P[0], dz = R[1] - P[1];
  float d = std::sqrt(dx * dx + dz * dz);
  float v = d >= 25.0f && !isgoalie(passer) ? 85.0f : 75.0f;
  if (skilllevel() == 2) v *= 1.2f;
  if (std::fabs(dx) > std::fabs(dz)) v *= 1.2f;
  int32_t n = roundint(d / v);
  if (n < 1) n = 1;
  // A silent pass gets no lead and no clamping, so its target starts as the very spot where the
  // receiver stands.
  if (!silentpass()) {
    passlead(receiver, R, n);
    clamppasstarget(passer, receiver, P, R);
  }
  passrequest &p = passreq();
  if (p.kind == pk_bank)
    n = bankpass(passer, receiver, P, R, n);
  else if (p.kind == pk_rim)
    n = rimpass(passer, receiver, P, R);
  else
    passlaunch(passer, P, R, n);
  // These words are stored after the launch because rimpass replaces the target and the launch
  // functions are what set the puck's heading.
  p.targetx = roundint(R[0]);
  p.targetz = roundint(R[1]);
  p.headingword = puck->heading;
  return n;
}

void passlead(actor *receiver, float *R, int32_t n) {
  // The receiver's own travel over n ticks. In the attacking zone half of it is added on both
  // axes; elsewhere the lead along the ice is the full travel plus k units a tick toward the
  // attacked goal. At skill level 0, a receiver attacking +z with fvz 20 and n 10 is led by 200 +
  // 600 = 800 units in z.
  float mx = receiver->fvx * float(n), mz = receiver->fvz * float(n);
  bool plus = attacksplus(receiver);
  int32_t blue = rink.blueline;
  if (plus ? receiver->z > blue : receiver->z < -blue) {
    R[0] += 0.5f * mx;
    R[1] += 0.5f * mz;
    return;
  }
  static constexpr std::array<int32_t, 4> leads = {60, 45, 70, 80};  // by skill level
  actor *passer = actorat(passreq().passer);
  int32_t k = passer != nullptr && isgoalie(passer) ? 40 : leads[size_t(skilllevel() & 3)];
  // A receiver skating back toward his own end gets almost no extra lead. This comes after the
  // choice by passer and skill level, so it overrides both.
  if (plus ? receiver->fvz < 0.0f : receiver->fvz > 0.0f) k = 5;
  R[0] += 0.5f * mx;
  R[1] += mz + float(plus ? k * n : -k * n);
}

void clamppasstarget(actor *passer, actor *receiver, const float *P, float *R) {
  // A target beyond the boards is put 96 units inside them, but one already inside is left alone
  // even when it is closer than that. The two later steps start from this clamped point, and
  // zonepasstarget runs last, so its correction stands.
  float W = rink.halfwidth, L = rink.halflength;
  if (R[0] > W) R[0] = W - 96.0f;
  if (R[0] < -W) R[0] = -W + 96.0f;
  if (R[1] > L) R[1] = L - 96.0f;
  if (R[1] < -L) R[1] = -L + 96.0f;
  rulepasstarget(passer, receiver, P, R);
  zonepasstarget(passer, receiver, P, R);
}

void rulepasstarget(actor *passer, actor *, const float *P, float *R) {
  // Multiplying by the sign turns the ice so that the attacked goal lies toward positive z for
  // both teams; the last line multiplies again to turn the result back.
  float sign = attacksplus(passer) ? 1.0f : -1.0f;
  float puckz = P[1] * sign, targetz = R[1] * sign;
  float blue = rink.blueline;
  float limit = rink.halflength;
  uint32_t options = optionsword();
  // Option bit 6 stops a pass at the attacked blue line while the puck is short of it, and bit 8
  // stops a pass from behind the own blue line at centre ice. When both apply, the second
  // assignment wins and is the tighter one: for a team attacking +z the target then ends at -96,
  // just short of centre.
  if ((options & (1u << 6)) != 0 && puckz < blue) limit = blue;
  if ((options & (1u << 8)) != 0 && puckz < -blue) limit = 0.0f;
  if (targetz >= limit) R[1] = (limit - 96.0f) * sign;
}

void zonepasstarget(actor *passer, actor *, const float *P, float *R) {
  float sign = attacksplus(passer) ? 1.0f : -1.0f;
  float blue = rink.blueline;
  // Once the puck is inside the attacking zone, a target outside it is brought back to 96 units
  // past the blue line, so the pass isn't aimed out of the zone.
  if (P[1] * sign > blue && R[1] * sign < blue) R[1] = (blue + 96.0f) * sign;
}

void passlaunch(actor *, const float *P, const float *R, int32_t n) {
  float dx = R[0] - P[0], dz = R[1] - P[1];
  actor *puck = puckactor;
  puck->heading = direction(dx, dz);
  // The speed that covers the distance in n ticks is held between 65 and 85, while n itself stays
  // unchanged. For 400 units in 10 ticks the quotient 40 becomes 65, so the puck moves faster than
  // the plan assumed. The guard on n prevents a division by zero.
  float s = std::sqrt(dx * dx + dz * dz) / float(n < 1 ? 1 : n);
  puck->speed = s < 65.0f ? 65.0f : (s > 85.0f ? 85.0f : s);
}

int32_t rimpass(actor *, actor *receiver, const float *P, float *R) {
  float W = rink.halfwidth;
  // The target lies 72 units inside the side boards on the receiver's half, at his z; a receiver
  // at x = 0 counts as the positive side. Speed and flight time are fixed, so the distance has no
  // part in the returned 30 ticks.
  R[0] = receiver->x < 0 ? -(W - 72.0f) : W - 72.0f;
  R[1] = float(receiver->z);
  puckactor->heading = direction(R[0] - P[0], R[1] - P[1]);
  puckactor->speed = 120.0f;
  return 30;
}

int32_t bankpass(actor *, actor *, const float *P, float *R, int32_t n) {
  float n2 = 1.25f * float(n);
  float vx = 0.0f, vz = 0.0f;
  uint8_t bank = passreq().bank;
  // The low two bits of the bank byte must be 1 for a side-board bank and the next two choose the
  // board: 5 means the one at +x. With other low bits both speeds stay zero and the puck is given
  // no motion.
  if ((bank & 3) == 1) {
    float B = ((bank >> 2) & 3) == 1 ? float(rink.halfwidth) : -float(rink.halfwidth);
    // The boards give back a quarter of the speed across and 0.985 along.
    vx = ((B - P[0]) - 4.0f * (R[0] - B)) / n2;
    // With the puck at x 0, the boards at 1000, the receiver at 900 and n 8, n2 is 10 and vx is
    // (1000 + 400) / 10 = 140. The puck needs 7.14 ticks out and, at 35 a tick, 2.86 back: 10
    // together. The way back counts four times for that reason, and the factor 1.075 makes up for
    // speed lost along the boards.
    vz = 1.075f * (R[1] - P[1]) / n2;
  }
  puckactor->heading = direction(vx, vz);
  puckactor->speed = std::sqrt(vx * vx + vz * vz);
  return roundint(n2);
}

// ---- the release ------------------------------------------------------------------------------

void passrelease(actor *passer, int32_t) {
  passrequest &p = passreq();
  // With no state bits set there is no request to carry out. This also keeps a request that was
  // dropped during the animation from throwing the puck away at the release frame.
  if (p.state == 0) return;
  actor *puck = puckactor;
  clearskatingrequest(passer);
  passer->teamplay = 0;
  passer->hold = 0;
  puck->holder = -1;
  // puckcontactresult hands a loose puck only to a player whose countdown is 0, so this keeps the
  // passer from picking up his own pass as it leaves his stick.
  passer->countdown = 16;
  actormotion(passer).flags |= mf_passed;
  actor *receiver = actorat(p.receiver);
  if (receiver == nullptr) {
    if ((p.option & po_lifted) != 0 || (p.state & ps_lifted) != 0) {
      puck->fvy = 25.0f + float(gamerand(25));
      tumblepuck(puck);
    }
    puck->speed = passobjectivespeed();
    puck->heading = passobjectivedirection();
    // There is no planned arrival for a pass to a point. Its counter starts at -1, and passflight
    // ends the request once it falls below -40, which takes 40 ticks at a step of one.
    possession.flightticks = -1;
    p.ticksleft = -1.0f;
  } else {
    // passaim sets the puck's heading and speed as well as returning the time, so the goal-mouth
    // test further down can rely on the final heading.
    int32_t n = passaim(passer, receiver);
    possession.flightticks = n;
    p.ticksleft = float(n);
  }
  if (isgoalie(passer)) {
    // Never into his own goal mouth.
    float G = rink.goalline;
    bool plus = attacksplus(passer);
    bool infront = plus ? passer->fz > -G : passer->fz < G;
    float gz = plus ? -G : G;
    if (infront) {
      // The two directions run to x = -240 and x = 240 on his own goal line. If the aimed heading
      // falls between them, the release is called off: the goalie is holder again, his countdown
      // is 0 and the request is dropped. It can't be tested earlier, because the heading is known
      // only after aiming.
      int16_t d1 = direction(-240.0f - passer->fx, gz - passer->fz);
      int16_t d2 = direction(240.0f - passer->fx, gz - passer->fz);
      if (onarc(puck->heading, d1, d2)) {
        passer->countdown = 0;
        puck->holder = int8_t(passer->index);
        p.state = 0;
        return;
      }
    }
    // takepuck hides a puck caught in the glove, so it has to be shown again when the goalie lets
    // it go.
    puckshow();
    playsfxat(8, puck->fx, puck->fz);
  } else {
    playsfxat(4, puck->fx, puck->fz);
  }
  if (receiver == nullptr) {
    possession.releasekind = rk_topoint;
  } else {
    possession.releasekind = rk_pass;
    awaitpass(receiver);
    if (!silentpass()) {
      evpassrelease(passer, receiver);
      countpass(passer);
    }
    stateprec(receiver);
  }
  // From here on puckcontactstep counts the flight instead of looking at pending requests. The bit
  // is added with an or, so the follow-up bits already in the state survive the release.
  p.state |= ps_inflight;
  if (p.followup == pf_onetimer) {
    if (receiver != nullptr && receiver->hold == 0) requestshot(receiver, 0, 144, 0);
  } else if (p.followup == pf_returnpass) {
    passrequestopen(passer, 1);
  }
  p.elapsed = 0;
  if (isgoalie(passer) && passer->controller >= 0) passercontrol(passer);
}

void passanimevent(animstate *state) {
  actor *a = actorat(state->owner);
  if (a == nullptr) return;
  int32_t release = releaseframe(state->row);
  if (puckactor->holder == int8_t(a->index)) {
    // The comparison is not an equality, so a step that jumps over the release frame still
    // releases the puck. After a release the puck has no holder, so the next call doesn't enter
    // this branch and passes only once.
    if (release != 255 && state->frame >= release) passrelease(a, state->row);
  } else if (release == 255) {
    state->blendflags |= ab_ended;
  }
  if ((state->blendflags & ab_ended) != 0) endanim(state);
}

void droppass(actor *passer, actor *receiver) {
  actor *puck = puckactor;
  passrequest &p = passreq();
  passer->countdown = 16;
  puck->holder = -1;
  puck->speed = 0.0f;
  // For a drop pass the low three bits of the heading word are an octant, unlike the full heading
  // that passaim stores there. Octant 3 gives 3 x 8192 = 24576, or 135 degrees.
  puck->heading = int16_t(uint16_t((p.headingword & 7) * 8192));
  countpass(passer);
  possession.flightticks = 5;
  p.ticksleft = 25.0f;
  awaitpass(receiver);
  // The puck keeps only what the passer has in speed over the receiver: 30 against 22 leaves 8. A
  // faster receiver leaves the puck without speed instead of sending it backward.
  float s = passer->speed - receiver->speed;
  puck->speed = s > 0.0f ? s : 0.0f;
  if (!playstopped()) evdroppass(passer, receiver);
  passer->teamplay = 7;
  passer->hold = 2;
}

void passflight(actor *) {
  passrequest &p = passreq();
  int32_t t = teamaitickstep();
  // The three counters move by the same step. A pass planned for 10 ticks is therefore dropped
  // when more than 50 have gone by since the release.
  p.elapsed += t;
  p.ticksleft -= float(t);
  possession.flightticks -= t;
  if (p.ticksleft < -40.0f) {
    // 40 ticks overdue: nobody took it.
    clearbreakawaynoted();
    actor *receiver = actorat(p.receiver);
    if (receiver != nullptr && !silentpass()) evpassarriving(receiver);
    // Unlike clearpassrequest, this drops the one-timer and return-pass bits as well, so a
    // follow-up can't outlive a pass that nobody took.
    p.state = 0;
    p.receiver = -1;
  }
}

void puckcontactstep(actor *puck) {
  // The flight bookkeeping counts from the release: a pass still on its
  // passer's stick has no planned arrival yet (its ticks-left counter is
  // the last pass's), and counting it would end it before it leaves.
  if ((passreq().state & ps_inflight) != 0)
    passflight(puck);
  else if (teamplaypending() != 0 && puck->holder < 0)
    checkpendingrequest();
  // Contacts are looked for only below a height of 384. They come after the flight count, so a
  // pass that expires on this tick is already gone when a player touches the puck.
  if (puck->fy < 384.0f) puckcontact();
}

// ---- contacts ------------------------------------------------------------------------------------

namespace {

void contactoutcome(actor *puck, actor *player, int32_t type, int32_t r) {
  int32_t d = 0;
  bool knocked = false;
  if (type == 0 || type == 1) {
    playsfxat(19, puck->fx, puck->fz);
    if (puck->fvy > 20.0f && gamerand(100) < 50) {
      // The turn is 50 degrees (9102 units) plus a random part, and a higher rating r narrows that
      // part. A draw of 10 gives 1820 + 9102 = 10922 units, 60 degrees.
      int32_t turn = gamerand(30 - r) * 8192 / 45 + 9102;
      // The sign is chosen so that the puck turns toward the end the player attacks. For a player
      // attacking +z, a heading of 120 degrees turned by 60 becomes 60 degrees, and -120 becomes
      // -60.
      bool negative = (puck->heading < 0) == !attacksplus(player);
      puck->heading = addangle(puck->heading, negative ? -turn : turn);
      puck->speed /= float(gamerand(4 - (r & 15) / 4) + 2);
      puck->fvy += float(gamerand(12) + 4);
      knocked = true;
    } else {
      type = 4;  // as a body contact
    }
  }
  if (!knocked) {
    // Body contacts may widen the fan of headings from 160 to 270 degrees. A skill band of 3 or
    // more rules that out, and below it a higher rating makes it less likely.
    if ((type >= 4 && type <= 7) || type == 11 || type == 12)
      d = aiskillband(player) >= 3 ? 0 : (gamerand(17) > r ? 110 : 0);
    mstate.lasttoucher = int16_t(player->index);
    puck->speed /= float(gamerand((r & 15) / 4 + 4) + 5);
    int32_t spread = d + 160;
    // The draw less half the spread centres the fan on +z, and half a turn is added for a player
    // attacking -z. With a spread of 160 a draw of 80 gives a deviation of 0, so the puck goes
    // straight toward his attacked end.
    int32_t h = gamerand(spread) * 8192 / 45 - (spread / 2 * 8192) / 45;
    if (!attacksplus(player)) h += 0x8000;
    puck->heading = int16_t(uint16_t(uint32_t(h)));
    puck->fvy = -10.0f;
  }
  // The event step.
  int32_t kind;
  // Picks the sound and the event number by contact type. A type 0 or 1 contact that wasn't
  // knocked up has become type 4 by now, so of those two only the knocked ones reach the last
  // branch.
  if (type >= 8) {
    puck->speed *= 0.5f;
    playsfxat(18, puck->fx, puck->fz);
    kind = 1;
  } else if (type == 2 || type == 3) {
    playsfxat(17, puck->fx, puck->fz);
    kind = 11;
  } else if (type == 4 || type == 6) {
    playsfxat(20, puck->fx, puck->fz);
    kind = 6 + gamerand(3);
  } else if (type == 5 || type == 7) {
    playsfxat(16, puck->fx, puck->fz);
    kind = 9;
  } else {
    playsfxat(19, puck->fx, puck->fz);
    kind = 2;
  }
  // The release kind must be tested before it is overwritten on the next line. Once it reads
  // rk_deflected, further touches of the same loose puck raise no possession event.
  if (!playstopped() && possession.releasekind == rk_none) evpossession(player, gamerand(20) == 0 ? 3 : kind);
  possession.releasekind = rk_deflected;
  player->countdown = 10;
  puck->holder = -1;
}

void plainpickup(actor *puck, actor *player) {
  takepuck(player, 0);
  possession.releasekind = rk_taken;
  if (puck->speed > 6.0f) playsfxat(17, puck->fx, puck->fz);
}

}  // namespace

void puckcontactresult(actor *puck, actor *player, int32_t type) {
  int32_t r = getrating(player, 4);
  uint32_t a = aisituationword(attacksplus(player) ? 1 : 0);
  actor *holder = puckholder();
  // The referee's puck and a teammate's puck can't be contested, so the contact ends before it
  // counts as a touch.
  if (holder != nullptr && (holder == refereeactor || holder->ownteam == player->ownteam)) return;
  goaliefreezecheck(player, 0);
  notepossessiontouch(player);
  if (holder == nullptr && player->countdown == 0) {
    if ((a & ((1u << 0) | (1u << 17))) != 0) {
      plainpickup(puck, player);
      return;
    }
    int32_t row = currentrow(player);
    // If none of these conditions holds, the player simply takes the loose puck. The catch and
    // pickup trials below apply to a blocked player, and failing them leads to a deflection in
    // contactoutcome.
    bool blocked = (a & ((1u << 5) | (1u << 27))) != 0 || (player->flags & af_nosteer) != 0 ||
                   (goaliepuckrow(row, 0x03) && mstate.lasttoucher == player->index);
    if (!blocked) {
      plainpickup(puck, player);
      return;
    }
    int32_t mirror = figuremirror(player) != 0 ? 1 : 0;
    // Contact type 0 counts as a catch for an unmirrored figure and type 1 for a mirrored one, and
    // only while mf_catch is set. A touch on the other side goes on to the deflection.
    if (type == mirror && (actormotion(player).flags & mf_catch) != 0) {
      playsfxat(19, puck->fx, puck->fz);
      takepuck(player, 0);
      if (!playstopped() && possession.releasekind == rk_none) evpickuppuck(player);
      possession.releasekind = rk_taken;
      return;
    }
    if (type == 2 || type == 3) {
      // A puck above 24 units or at 160 or faster can't be picked up this way. Below that the
      // rating decides, with a second chance under speed 80: at speed 60 and rating 10 a draw from
      // 80 must exceed 33, and then a draw from 16 must reach 10, for the pickup to fail.
      bool fails = puck->y > 24 || puck->speed >= 160.0f;
      if (!fails && gamerand(roundint(puck->speed) + 20) > r + 23)
        fails = puck->speed >= 80.0f || gamerand(16) >= r;
      if (!fails) {
        takepuck(player, 0);
        playsfxat(17, puck->fx, puck->fz);
        if (!playstopped() && possession.releasekind == rk_none) evpickupslow(player);
        possession.releasekind = rk_taken;
        return;
      }
    }
  }
  if (holder != nullptr) {
    // An opponent held it: it comes off his stick.
    holder->countdown = 20;
    // Bit 0x08 is one of the two bits cleared just below, so it has to be read first or the
    // follow-up would not run.
    if ((mstate.playflags[1] & 0x08) != 0) stealfollowup(holder);
    puck->holder = -1;
    mstate.playflags[1] &= uint8_t(~0x0C);
    if (puck->fy > 96.0f) tumblepuck(puck);
  }
  contactoutcome(puck, player, type, r);
}

// ---- taking the puck --------------------------------------------------------------------------------

void takepuck(actor *player, int32_t glide) {
  actor *puck = puckactor;
  // The holder is entered first because attachpuck, called further down, finds the carrier through
  // puckholder().
  puck->holder = int8_t(player->index);
  notepassoutcome(player);
  bool skater = isplayer(player) && !isgoalie(player);
  if (skater) possession.releasekind = rk_taken;
  puck->fvx = player->fvx;
  puck->fvz = player->fvz;
  puck->speed = player->speed;
  puck->heading = player->heading;
  clearshotplacement();
  puckjump();
  stopmotion(puck);
  motionrecord &m = actormotion(player);
  // The catch flag turns into the puck-in-glove flag. From then on carrypoint places the puck at
  // the goalie's hand and passturnrow chooses his glove rows.
  if (isgoalie(player) && (m.flags & mf_catch) != 0) {
    m.flags |= mf_puckinglove;
    puckhide();
    m.flags &= ~mf_catch;
  }
  if (isplayer(player)) {
    // The referee belongs to neither side.
    matchteam &own = actorteam(player);
    if (penaltyshotlive() && player->rosterslot == own.touchers[0]) {
      endpenaltyshot();
      clearbreakawaynoted();
    }
    // The opponents' older touchers are forgotten but touchers[0] stays. The lost-puck bit makes
    // sidebookkeeping overwrite that entry at their next touch instead of shifting it down, so a
    // new chain of touches begins.
    matchteam &opp = teams[player->oppteam & 1];
    opp.touchers[1] = -1;
    opp.touchers[2] = -1;
    teamruleflags(player->oppteam) |= tf_lostpuck;
  }
  if (breakawaynoted() != 0) {
    clearbreakawaynoted();
    setbreakawayword(0);
  }
  // The glide count is stored in one byte, hence the clamp. Zero puts the puck in its carrying
  // place at once; otherwise the present offset from the player is kept and glidepuck closes it
  // over that many ticks.
  possession.glide = uint8_t(glide < 0 ? 0 : (glide > 255 ? 255 : glide));
  if (glide == 0) {
    attachpuck();
  } else {
    possession.glideoffset = {puck->fx - player->fx, puck->fy - player->fy, puck->fz - player->fz};
  }
  mstate.playflags[1] &= uint8_t(~0x0C);
  if (isgoalie(player)) {
    goaliefreezecheck(player, 0);
    endpenaltyshot();
  }
  possessionchange(player);
  followpuckholder(player->index);
  passrequest &p = passreq();
  // The pass that brought the puck here is over, but its follow-up bits remain. While a one-timer
  // is waiting, the rest of the request is kept for it too.
  p.state &= ps_onetimer | ps_returnpass | ps_keep9;
  if ((p.state & ps_onetimer) == 0) clearpassrequest();
  // A player with the hold flag whose hold word has bit 0 clear is sent to a point 480 units
  // straight ahead of him.
  if ((player->flags & af_hold) != 0 && (player->hold & 1) == 0) {
    movegoal request{};
    request.kind = 1;
    request.point = {player->x + roundint(480.0f * sinf16(player->facing)),
                     player->z + roundint(480.0f * cosf16(player->facing))};
    skatetotarget(player, &request);
  }
}

void grabpuck(actor *player) { takepuck(player, 0); }

void deflecttonet(actor *player, actor *puck) {
  notedeflection(player);
  int32_t w = shotplacementword();
  bool plus = attacksplus(player);
  // The low two bits of the placement word pick the place across the goal and the next two the
  // height. Word 6 gives x = 120 and height 96; for a player attacking -z the x is negated, so the
  // choice means the same side from his view.
  float x = deflectx[size_t(w & 3)];
  float y = deflectheight[size_t((w >> 2) & 3)];
  float z = plus ? float(rink.goalline) : -float(rink.goalline);
  aimpuck(puck, plus ? x : -x, y, z);
  tumblepuck(puck);
  player->countdown = 16;
  markteamplaydeflected();
  notetouch(puck, player);
}

void glancepuck(actor *player, actor *puck) {
  // The puck keeps 15 percent of its speed plus a random share: at speed 100 a draw of 10 leaves
  // 25. The heading shift is centred the same way, so a draw of 45 leaves the direction unchanged.
  puck->speed = float(roundint(puck->speed) * (gamerand(30) + 15) / 100);
  puck->heading = addangle(puck->heading, (gamerand(90) - 45) * 8192 / 45);
  puck->fvy += float(gamerand(40) - 20);
  notepossessiontouch(player);
  tumblepuck(puck);
  clearpassrequest();
  notetouch(puck, player);
}

// ---- touches ----------------------------------------------------------------------------------------

namespace {

void touchspots(actor *puck, actor *player) {
  mstate.lasttoucher = int16_t(player->index);
  setstoppagespot(player->x, player->z);
  setplayspot(puck->x, puck->z);
}

void sidebookkeeping(actor *player) {
  if (!isplayer(player)) return;
  matchteam &t = actorteam(player);
  uint8_t &flags = teamruleflags(player->ownteam);
  int16_t slot = int16_t(player->rosterslot);
  // A repeated touch by the latest toucher changes nothing but the lost-puck bit. Without this
  // return a carrier, who is noted on each tick of possession, would push his teammates out of the
  // list.
  if (t.touchers[0] == slot) {
    flags &= uint8_t(~tf_lostpuck);
    return;
  }
  if ((flags & tf_lostpuck) != 0) {
    flags &= uint8_t(~tf_lostpuck);
  } else {
    t.touchers[2] = t.touchers[1];
    t.touchers[1] = t.touchers[0];
  }
  t.touchers[0] = slot;
  // A player isn't kept in both the first and the third place. If the list is 8, 5, none and 5
  // touches the puck, the shift gives 5, 8, 5, and this leaves 5, 8, none.
  if (t.touchers[0] == t.touchers[2]) t.touchers[2] = -1;
}

}  // namespace

void notetouch(actor *puck, actor *player) {
  if (playstopped()) return;
  touchspots(puck, player);
  sidebookkeeping(player);
}

void notepossessiontouch(actor *player) {
  if (isgoalie(player)) clearshotplacement();
  // This is asked before touchspots runs. On an illegal pass the spots and lasttoucher stay those
  // of the earlier touch, so checkinfraction is given that earlier toucher and not the player who
  // received the puck.
  int32_t illegal = playstopped() ? 0 : twolinepass(player);
  if (illegal == 0) touchspots(puckactor, player);
  sidebookkeeping(player);
  if (illegal != 0) checkinfraction(actorat(mstate.lasttoucher), 6, 0);
  if (!isgoalie(player)) clearshottravelling();
  if ((optionsword() & (1u << 7)) != 0) icingtouch(player);
}

// ---- the puck's state ----------------------------------------------------------------------------------

void statepnorm(actor *puck) {
  if ((puck->flags & af_justentered) != 0) {
    puck->flags &= uint8_t(~af_justentered);
    possession.counter = 0;
  }
  pucktick(puck);
}

namespace {

// At the 24th tick of possession: a breakout or an odd-man rush.
void rushcheck(actor *holder) {
  // The rush counts only when the holder moves at half the top speed with the puck or faster.
  if (holder->speed < 0.5f * topspeedpuck()) return;
  bool plus = attacksplus(holder);
  int32_t attack = plus ? 0 : 4;  // octant of the attacking direction
  // Adding 0x1000, half an octant, rounds the facing to the nearest of eight directions. The
  // differences 7, 0 and 1 pass the test, so the holder may face at most one octant off his
  // attacking direction.
  int32_t octant = ((int32_t(uint16_t(holder->facing)) + 0x1000) >> 13) & 7;
  int32_t off = (octant - attack) & 7;
  if (off > 1 && off < 7) return;
  int32_t blue = rink.blueline;
  int32_t z = plus ? holder->z : -holder->z;
  // With z turned toward the attacked goal, this is the own zone and the first 240 units beyond
  // its blue line.
  if ((holder->zoneflags & 2) != 0 && z < 240 - blue) {
    evbreakout(holder);
    return;
  }
  if (z <= 0 || z >= blue + 480) return;
  int32_t i = 0, j = 0;
  // The holder counts among his own side when he is over the line. Actors with a position of 0 or
  // less are left out. Three against one is reported, while three against two is not.
  for (int32_t k = 0; k < playercount; k++) {
    const actor &o = actors[size_t(k)];
    if (o.active == 0 || o.position <= 0) continue;
    int32_t oz = plus ? o.z : -o.z;
    if (o.ownteam == holder->ownteam) {
      if (oz >= blue) i++;
    } else if (oz > blue) {
      j++;
    }
  }
  if (i <= 3 && i >= j && j <= 1) evoddmanrush(i, j);
}

}  // namespace

void pucktick(actor *puck) {
  actor *holder = puckholder();
  bool live = !playstopped();
  float W = rink.halfwidth, G = rink.goalline, blue = rink.blueline;
  if (holder == nullptr) {
    // One counter serves both cases: positive for ticks of live possession, negative for ticks
    // with the puck loose. Each branch first drops the other's sign. The checks at 24, -64 and
    // -256 are equalities, so each can act once in a spell.
    if (possession.counter > 0) possession.counter = 0;
    possession.counter--;
    if (possession.counter == -256 && live) {
      bool far = teams[0].nearestdist > 480 && teams[1].nearestdist > 480;
      if (far) evloosepuck();
    }
    if (possession.counter == -64 && live && !penaltyshotlive()) {
      actor *toucher = actorat(mstate.lasttoucher);
      float ax = std::fabs(puck->fx), az = std::fabs(puck->fz);
      if (toucher != nullptr && possession.releasekind == rk_dump) {
        // Area 1 lies between the blue lines. Area 2 is behind a goal line and within 960 units of
        // the side boards. Everything else is 0.
        int32_t area = az < blue ? 1 : (az > G && ax > W - 960.0f ? 2 : 0);
        evdumploose(toucher, area);
      } else if (toucher != nullptr && possession.releasekind == rk_topoint) {
        bool attackedhalf = attacksplus(toucher) ? puck->fz > 0.0f : puck->fz < 0.0f;
        if (attackedhalf && ax > W - 960.0f) evclearloose(toucher, az > G ? 32770 : 32768);
      }
    }
    if (possession.loosecountdown > 0) possession.loosecountdown--;
  } else {
    if (holder != refereeactor) notepossessiontouch(holder);
    possession.loosecountdown = 0;
    if (live) {
      if (possession.counter < 0) possession.counter = 0;
      possession.counter++;
      if (isplayer(holder) && !isgoalie(holder) && !penaltyshotlive()) {
        if (possession.counter == 24) rushcheck(holder);
        crowdambience(holder);
      }
    }
  }
  if (penaltyshotlive()) {
    actor *shooter = actorat(penshotshooter());
    // Two endings need no shooter: a puck loose for more than 64 ticks, or one more than 20 units
    // past either goal line. The tests below add a shooter who carries the puck backward before
    // reaching the blue line, and a loose puck past that line that heads back.
    bool end = (holder == nullptr && possession.counter < -64) || std::fabs(puck->fz) > G + 20.0f;
    if (!end && shooter != nullptr) {
      float sign = attacksplus(shooter) ? 1.0f : -1.0f;
      float pz = puck->fz * sign;
      if (holder == shooter && shooter->fvz * sign < 0.0f && pz < blue) end = true;
      // The puck's heading seen in the shooter's attacking direction: turned
      // half a turn for a shooter attacking -z.
      int16_t seen = sign > 0.0f ? puck->heading : int16_t(uint16_t(puck->heading) + 0x8000u);
      // More than a quarter turn away from the attacking direction means that the puck is coming
      // back. Widening to 32 bits first lets the absolute value of -32768 be formed.
      if (holder == nullptr && std::abs(int32_t(seen)) > 0x4000 && pz > blue) end = true;
    }
    if (end) {
      endpenaltyshot();
      clearbreakawaynoted();
    }
  }
  if (puck->fvy == 0.0f && puck->fy <= 0.0f) stopmotion(puck);
}

void checkpenaltyshotpuck() {
  actor *puck = puckactor;
  if (penaltyshotlive() && puck->holder < 0) {
    actor *shooter = actorat(penshotshooter());
    if (shooter != nullptr && (attacksplus(shooter) ? puck->vz < 0 : puck->vz > 0)) endpenaltyshot();
  }
  if (puck->holder >= 0) ruleflags() &= uint8_t(~0x02);
}

// ---- the carried puck ------------------------------------------------------------------------------------

int32_t shotpastrelease(actor *holder) {
  animstate *s = currentanim(holder);
  if (s == nullptr || (s->row >> 8) != 1 || (rowclass(s->row) & 0x0C) == 0) return 0;
  int32_t release = releaseframe(s->row);
  // The comparison is strict, so the answer is still 0 on the release frame itself. A row without
  // a release frame, marked by 255, also gives 0.
  return release != 255 && s->frame > release ? 1 : 0;
}

void glidepuck(actor *holder) {
  actor *puck = puckactor;
  // Each tick closes 1/g of the remaining gap, and g then falls by one, which makes equal steps: a
  // gap of 40 with g = 4 goes to 30, 20, 10 and 0 if the heel keeps its place. The offset is
  // relative to the holder, so the puck travels with him. g must be above 0, which attachpuck
  // checks.
  int32_t g = possession.glide;
  float heel[3];
  figurepointpos(holder, fp_stikheel, heel);
  std::array<float, 3> &off = possession.glideoffset;
  float px = holder->fx + off[0], py = holder->fy + off[1], pz = holder->fz + off[2];
  px += (heel[0] - px) / float(g);
  py += (heel[1] - py) / float(g);
  pz += (heel[2] - pz) / float(g);
  puck->fx = px;
  puck->fy = py;
  puck->fz = pz;
  off = {px - holder->fx, py - holder->fy, pz - holder->fz};
  possession.glide = uint8_t(g - 1);
}

namespace {

int32_t carrypoint(actor *holder, int32_t row) {
  motionrecord &m = actormotion(holder);
  int32_t hand = figuremirror(holder) != 0 ? fp_hand1 : fp_hand0;
  if (holder == refereeactor) return row != 3584 ? hand : fp_puck;
  if (isgoalie(holder)) {
    if ((m.flags & mf_puckinglove) != 0) return hand;
    if (row == 2306 || goaliepuckrow(row, 0x02)) return fp_puck;
    return fp_stikheel;
  }
  // This has to come before the test for rows below 512. Shot rows lie in set 1 and would match
  // that test, which would put the puck back at fp_puck after the shot's release.
  if ((m.flags & mf_stick) != 0 || shotpastrelease(holder) != 0) return fp_stikheel;
  if ((m.flags & mf_puckpoint) != 0 || row == 260 || row == 274 || row < 512 ||
      ((row >> 8) == 3 && (rowclass(row) & 0x01) != 0))
    return fp_puck;
  return fp_stikheel;
}

}  // namespace

void attachpuck() {
  actor *holder = puckholder();
  if (holder == nullptr || holder->active == 0 || currentanim(holder) == nullptr) return;
  actor *puck = puckactor;
  if (possession.glide > 0) {
    int32_t g = possession.glide;
    glidepuck(holder);
    // On the last glide tick g was 1, so the function goes on and puts the puck in its normal
    // carrying place. On the earlier ticks the glide has already set the position.
    if (g != 1) return;
  }
  int32_t row = currentrow(holder);
  int32_t point = carrypoint(holder, row);
  float at[3];
  figurepointpos(holder, point, at);
  bool inhand = holder == refereeactor || (isgoalie(holder) && (actormotion(holder).flags & mf_puckinglove) != 0);
  // For these two rows the puck lies at the holder's own position on the ice, whatever point
  // carrypoint chose.
  if (row == 800 || row == 804) {
    at[0] = holder->fx;
    at[2] = holder->fz;
    inhand = false;
  }
  puck->fx = at[0];
  puck->fz = at[2];
  // Unless the puck is in a hand it is held at ice level, so the height of the posed stick point
  // doesn't lift it.
  puck->fy = inhand ? at[1] : 0.0f;
  if (holder != refereeactor) {
    puck->fvx = holder->fvx;
    puck->fvz = holder->fvz;
    puck->fvy = 0.0f;
  }
  syncactorpos(puck);
}

// ---- skeleton points ---------------------------------------------------------------------------------------

namespace {

// The posing's room: the pose, the leading joints' places, the bone matrices
// and the posed joints.
std::vector<float> posefloats;
std::vector<vector3> poseleading;
std::vector<matrix3> posematrices;
// The three buffers are shared by the figures and refilled at each placement, so the results must
// be copied into figurepoints before another figure is posed.
std::vector<vector3> posejoints;

// The joint of each figure point, -1 when the skeleton has none.
int32_t figurepointjoint(int32_t point) {
  switch (point) {
    case fp_stikheel: return stikheeljoint;
    case fp_puck: return puckjoint;
    case fp_hand0: return animjoints[j_lwrist];
    case fp_hand1: return animjoints[j_rwrist];
    case fp_lankle: return animjoints[j_lankle];
    case fp_rankle: return animjoints[j_rankle];
    case fp_head: return headjoint;
    default: return -1;
  }
}

}  // namespace

namespace {

// The figures share one skeleton: an actor without a drawn figure yet poses
// on the first figure's.
const animskeleton *figurelayout(const actor *a) {
  if (a->index >= animatedcount) return nullptr;
  const animskeleton *layout = figureskeleton(a->figure >= 0 ? a->figure : 0);
  return layout != nullptr && layout->joints != nullptr ? layout : nullptr;
}

// The skeleton's pose with no turn and no offset, step for step as the
// library's posing takes it, with its sine, matrix and point maths written
// out here so the compiler keeps them inline: the figures are posed every
// tick, and the points must come out exactly as the library places them.
int32_t posetrunc(double v) {
  double t = std::trunc(v);
  // The negated test also catches NaN, for which both comparisons are false. Converting such a
  // value to an integer directly would be undefined behaviour.
  if (!(t >= -2147483648.0 && t <= 2147483647.0)) return INT32_MIN;
  return int32_t(t);
}

inline void posesincos(int32_t angle, float *sine, float *cosine) {
  // The angle splits into 1024 table steps to the turn, two bits of quadrant and eight of index,
  // and six bits of remainder. Angle 16448 gives step 257: quadrant 1, index 1. Reading 256 - j
  // for the cosine means that the table needs 257 entries.
  int32_t tableangle = angle >> 6;
  int32_t quadrant = (tableangle >> 8) & 3;
  int32_t j = tableangle & 255;
  int32_t a = sintable[size_t(j)];
  int32_t b = sintable[size_t(256 - j)];
  int32_t s, c;
  switch (quadrant) {
    case 0: s = a; c = b; break;
    case 1: s = b; c = -a; break;
    case 2: s = -a; c = -b; break;
    default: s = -b; c = a; break;
  }
  int32_t r = ((angle & 63) * 411774) >> 9;
  // The remainder turns the sine and cosine a little further in one linear step. The shift by 2
  // before the product keeps it inside 32 bits: r can reach about 50667, and multiplied by a full
  // 65536 it would overflow.
  int32_t fs = s + ((r * (c >> 2)) >> 21);
  int32_t fc = c - ((r * (s >> 2)) >> 21);
  *sine = float(fs) / 65536.0f;
  *cosine = float(fc) / 65536.0f;
}

inline void poseeuler(matrix3 *m, float a, float b, float c) {
  float sa, ca, sb, cb, sc, cc;
  // Pose angles run 1024 to the turn, so 256 becomes 16384, a quarter turn. The fraction below
  // 1/64 of a unit is cut off, not rounded.
  posesincos(posetrunc(a * 64.0f), &sa, &ca);
  posesincos(posetrunc(b * 64.0f), &sb, &cb);
  posesincos(posetrunc(c * 64.0f), &sc, &cc);
  *m = {{
      {cb * cc, ca * sc + sa * sb * cc, sa * sc - ca * sb * cc},
      {-cb * sc, ca * cc - sa * sb * sc, sa * cc + ca * sb * sc},
      {sb, -sa * cb, ca * cb},
  }};
}

inline void posematmul(const matrix3 *a, const matrix3 *b, matrix3 *target) {
  // The product is built in a local matrix so that the target may be the same object as a factor.
  matrix3 r;
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j];
  *target = r;
}

inline void poseplace(const vector3 &point, const matrix3 &m, const vector3 &at, vector3 &out) {
  vector3 p = point;
  const float(&a)[3][3] = m.m;
  // Points are row vectors multiplied from the left, which is why a bone's own rotation comes
  // before its parent's matrix in posebones.
  vector3 q = {p.x * a[0][0] + p.y * a[1][0] + p.z * a[2][0], p.x * a[0][1] + p.y * a[1][1] + p.z * a[2][1],
               p.x * a[0][2] + p.y * a[1][2] + p.z * a[2][2]};
  out = {q.x + at.x, q.y + at.y, q.z + at.z};
}

void posebones(const skeleton *s, const vector3 *rest, const float *pose) {
  static const matrix3 identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  static const vector3 origin{};
  const vector3 *relative = s->jointpoints;
  vector3 *posed = posejoints.data();
  for (int32_t j = 0; j < s->leading; j++) poseplace(rest[j], identity, origin, posed[j]);
  if (s->matrices == nullptr) return;
  matrix3 *matrices = posematrices.data();
  // Bones are worked through in array order. Each reads joints, and possibly a parent matrix, that
  // earlier steps have already set, so a bone must stand after those it depends on. Reordering
  // them would pose it from stale values.
  for (int32_t b = 0; b < s->bonecount; b++) {
    const skelbone &k = s->bones[b];
    matrix3 &M = matrices[b];
    if (k.type <= 2) {
      // Bones of these types take three angles from the pose stream, and the pointer moves on only
      // here. Only type 1 inherits its parent's turn; the others start from the identity.
      matrix3 R;
      poseeuler(&R, pose[0], pose[1], pose[2]);
      pose += 3;
      const matrix3 *P = (k.type == 1 && k.parent >= 0) ? &matrices[k.parent] : &identity;
      posematmul(&R, P, &M);
      const vector3 at = posed[k.origin];
      for (int32_t j = k.first; j < k.first + k.runcount; j++) poseplace(relative[j], M, at, posed[j]);
      continue;
    }
    // An aimed bone reads no angles and places no joints. Its matrix comes from six posed joints:
    // row0 is the unit axis, row1 stands across it and across w, and row2 completes the frame. The
    // type decides which differences make up the axis and w.
    const vector3 *a[6];
    for (int32_t i = 0; i < 6; i++) a[i] = &posed[k.aim[i]];
    vector3 v, d23, d45, row0, row1, row2, w;
    vecsub(a[1], a[0], &v);
    vecsub(a[3], a[2], &d23);
    vecsub(a[5], a[4], &d45);
    if (k.type == 5)
      veccrossnorm(&d45, &v, &row0);
    else
      vecnorm(&v, &row0);
    switch (k.type) {
      case 3: w = d23; break;
      case 4: vecadd(&d23, &d45, &w); break;
      case 5: w = v; break;
      default: veccross(&d23, &d45, &w); break;
    }
    veccrossnorm(&row0, &w, &row1);
    veccross(&row0, &row1, &row2);
    M = {{{row0.x, row0.y, row0.z}, {row1.x, row1.y, row1.z}, {row2.x, row2.y, row2.z}}};
  }
}

}  // namespace

bool hasfigurepoints(const actor *a) { return figurelayout(a) != nullptr; }

namespace {

// The pose taken for each actor this tick: the layout and the animation's
// pose floats, kept until its points are placed.
struct takenpose {
  const animskeleton *layout = nullptr;
  std::vector<float> floats;
};
std::array<takenpose, animatedcount> takenposes;

// Takes the actor's animation pose on the skeleton.
void takepose(const actor *a, const animskeleton *layout) {
  skeleton *s = layout->joints;
  int32_t P = layout->positions, R = layout->rotations;
  // Room for every channel an animation may carry and every group of the
  // skeleton: what the animation leaves out stays at rest (the leading
  // joints where the skeleton has them, no rotation).
  size_t floats = size_t(3 * (P + R));
  if (floats < size_t(maxanimchannels)) floats = size_t(maxanimchannels);
  takenpose &taken = takenposes[size_t(a->index)];
  taken.layout = layout;
  std::vector<float> &f = taken.floats;
  f.assign(floats, 0.0f);
  // The rest places go in before animpose, which then overwrites the groups the animation carries.
  // The other order would wipe out the animated positions.
  for (int32_t j = 0; j < P && j < s->leading; j++) {
    f[size_t(3 * j)] = s->jointpoints[j].x;
    f[size_t(3 * j + 1)] = s->jointpoints[j].y;
    f[size_t(3 * j + 2)] = s->jointpoints[j].z;
  }
  animpose(currentanim(a), layout, f.data());
}

// Places the figure points from the taken pose.
void placepoints(const actor *a) {
  // takepose must have run for this actor, since the layout pointer is null until then. In the
  // pose floats the rotation groups follow the P position groups: with P = 2 they begin at float
  // 6.
  const takenpose &taken = takenposes[size_t(a->index)];
  const animskeleton *layout = taken.layout;
  skeleton *s = layout->joints;
  int32_t P = layout->positions;
  const std::vector<float> &f = taken.floats;
  // The leading joints are placed from the pose's position groups, the bones
  // turned by its rotation groups, in the figure's own frame (no turn, no
  // offset: the facing and position are the caller's).
  poseleading.assign(size_t(s->leading), vector3{});
  for (int32_t j = 0; j < s->leading && j < P; j++)
    poseleading[size_t(j)] = {f[size_t(3 * j)], f[size_t(3 * j + 1)], f[size_t(3 * j + 2)]};
  posematrices.resize(size_t(s->bonecount));
  // Joints no bone moves keep their rest places.
  posejoints.assign(s->jointpoints, s->jointpoints + s->joints);
  // The bone matrices go to room of our own, as every figure's do.
  posebones(s, poseleading.data(), f.data() + 3 * P);
  std::array<std::array<float, 3>, skeletonpoints> &points = figurepoints[a->index];
  for (int32_t p = 0; p < skeletonpoints; p++) {
    int32_t j = figurepointjoint(p);
    if (j < 0 || j >= s->joints) continue;
    const vector3 &v = posejoints[size_t(j)];
    points[size_t(p)] = {v.x, v.y, v.z};
  }
}

float poselength(const vector3 &v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A bound on the distance of the stick heel's joint from the figure's origin
// under the taken pose, or a negative number when none is known: every bone
// turns its run by a rotation, so a joint lies within its rest offset of its
// bone's origin (with room for the rotations' rounding).
float heelreach(const actor *a) {
  const takenpose &taken = takenposes[size_t(a->index)];
  const skeleton *s = taken.layout->joints;
  int32_t j = figurepointjoint(fp_stikheel);
  // A negative result means that no bound is known, not that the distance is small. The same goes
  // for a skeleton with an aimed bone, whose frame depends on other joints.
  if (j < 0 || j >= s->joints || s->leading > s->joints) return -1.0f;
  int32_t bones = s->matrices != nullptr ? s->bonecount : 0;
  for (int32_t b = 0; b < bones; b++)
    if (s->bones[b].type > 2) return -1.0f;
  // From the heel back to its root: the last bone before that places the
  // joint, then that bone's origin as it stood when the bone was posed.
  int32_t P = taken.layout->positions;
  const std::vector<float> &f = taken.floats;
  float reach = 0.0f;
  int32_t before = bones;
  // Each pass adds one bone's offset and moves on to that bone's origin. Only bones before the
  // last one found are searched, as they had placed the origin by then, so the loop must end.
  // Offsets of 30 and 20 add 31.3 and 21.2, a reach of 52.5 before the root.
  for (;;) {
    int32_t b = before - 1;
    while (b >= 0 && !(j >= s->bones[b].first && j < s->bones[b].first + s->bones[b].runcount)) b--;
    if (b < 0) break;
    reach += 1.01f * poselength(s->jointpoints[j]) + 1.0f;
    j = s->bones[b].origin;
    before = b;
  }
  // A leading joint lies where the pose's position group puts it, or at the origin if the pose has
  // no group for it. Another joint no bone moves keeps its rest place. This mirrors placepoints
  // and must change with it.
  if (j < s->leading)
    return reach + (j < P ? poselength({f[size_t(3 * j)], f[size_t(3 * j + 1)], f[size_t(3 * j + 2)]}) : 0.0f);
  return reach + poselength(s->jointpoints[j]);
}

}  // namespace

bool posefigurepoints(const actor *a) {
  const animskeleton *layout = figurelayout(a);
  if (layout == nullptr) return false;
  // The points are placed right away, so a placement still waiting from an earlier pose must not
  // run later. mf_posed isn't set here; figurepointcached does that for its own call.
  figureposepending[size_t(a->index)] = 0;
  takepose(a, layout);
  placepoints(a);
  return true;
}

bool stickheelsurelyinside(actor *a, float halfwidth, float halflength, float corner) {
  if (a->index >= animatedcount) return false;
  motionrecord &m = actormotion(a);
  // False means only that the cheap bound can't decide, and the caller has to look at the real
  // point. That covers an actor already posed, one without a skeleton and one without a known
  // reach.
  if ((m.flags & mf_posed) != 0) return false;
  const animskeleton *layout = figurelayout(a);
  if (layout == nullptr) return false;
  // The pose is taken now, as a first look at the points would take it; the
  // points are placed when they are first looked at.
  takepose(a, layout);
  figureposepending[size_t(a->index)] = 1;
  m.flags |= mf_posed;
  float reach = heelreach(a);
  if (!(reach >= 0.0f)) return false;
  // The facing turns the heel's offset without lengthening it (beyond the
  // sines' rounding).
  float margin = 1.01f * reach + 1.0f;
  float x = std::fabs(a->fx) + margin, z = std::fabs(a->fz) + margin;
  // The heel clears the rounded corners if it stays short of them on one axis at least. With half
  // sizes 1000 and 2000 and a corner of 300, x 650 and z 1900 pass, since 650 is below 700; x 750
  // with the same z does not.
  return (x < halfwidth - corner && z < halflength) || (z < halflength - corner && x < halfwidth);
}

void figurepointcached(actor *a, int32_t point, float *out) {
  out[0] = out[1] = out[2] = 0.0f;
  if (a->index >= animatedcount || point < 0 || point >= skeletonpoints) return;
  motionrecord &m = actormotion(a);
  // The first look in a tick takes the pose and places the points, a look after
  // stickheelsurelyinside only places them, and later looks read the stored values. Thus the
  // points come from one pose while mf_posed stays set, even if the animation moves on.
  if ((m.flags & mf_posed) == 0) {
    posefigurepoints(a);
    m.flags |= mf_posed;
  } else if (figureposepending[size_t(a->index)] != 0) {
    figureposepending[size_t(a->index)] = 0;
    placepoints(a);
  }
  const std::array<float, 3> &p = figurepoints[a->index][size_t(point)];
  out[0] = p[0];
  out[1] = p[1];
  out[2] = p[2];
}

void figurepointpos(actor *a, int32_t point, float *out) {
  float p[3];
  figurepointcached(a, point, p);
  float s = sinf16(a->facing), c = cosf16(a->facing);
  // Turns the point by the facing and adds the actor's place. The figure's front is its +z: with a
  // facing of 0x4000 a point 50 units ahead lands at x + 50. The height isn't affected by the
  // turn.
  out[0] = a->fx + p[0] * c + p[2] * s;
  out[1] = a->fy + p[1];
  out[2] = a->fz + p[2] * c - p[0] * s;
}

void figurepointint(actor *a, int32_t point, int32_t *out) {
  float p[3];
  figurepointpos(a, point, p);
  for (int32_t i = 0; i < 3; i++) out[i] = roundint(p[i]);
}

void stickdistance(actor *player, const actor *target, float *out) {
  float heel[3];
  figurepointpos(player, fp_stikheel, heel);
  out[0] = target->fx - heel[0];
  out[1] = target->fz - heel[2];
}

int32_t passthrough(int32_t value, int32_t) { return value; }

// ---- pass animations -------------------------------------------------------------------------------------------

int32_t passturnrow(const actor *a, const int32_t *target) {
  int16_t toward = int16_t(fixatan2(target[0] - a->x, target[1] - a->z));
  int16_t diff = addangle(toward, -int32_t(a->facing));
  // The octant of the target relative to the facing, rounded to the nearest: 0 is straight ahead
  // and 4 behind. A difference of 0x3000 gives (0x3000 + 0x1000) >> 13 = 2, which is row 282 in
  // both skater tables.
  int32_t k = ((int32_t(uint16_t(diff)) + 0x1000) >> 13) & 7;
  bool mirrored = figuremirror(a) != 0;
  int32_t table;
  if (!isgoalie(a))
    table = mirrored ? tr_skatermirror : tr_skater;
  else if ((actormotion(a).flags & mf_puckinglove) != 0)
    table = mirrored ? tr_glovemirror : tr_glove;
  else if (passreq().receiver >= 0)
    table = mirrored ? tr_goalierecvmirror : tr_goalierecv;
  else
    table = mirrored ? tr_goaliepointmirror : tr_goaliepoint;
  return passturnrows[size_t(table)][size_t(k)];
}

void turnanimtoward(actor *a, const int32_t *target) {
  int32_t row = passturnrow(a, target);
  motionrecord &m = actormotion(a);
  resetanimblend(&m);
  if (isgoalie(a) && (m.flags & mf_puckinglove) != 0) {
    playrow(a, row, 16, 0.25f, -1, 1, 0);
    return;
  }
  passturnmotion(a, row);
  // The stick bit is saved before playrow and put back afterward, so starting the row can't change
  // where carrypoint holds the puck.
  uint32_t stick = m.flags & mf_stick;
  bool goalie = isgoalie(a);
  playrow(a, row, 16, goalie ? 0.25f : 1.0f, -1, 0, goalie ? 1 : 0);
  animstate *s = currentanim(a);
  if (s != nullptr) s->playflags &= uint8_t(~0x01);
  m.flags = (m.flags & ~mf_stick) | stick;
  a->teamplay = 7;
  a->hold = 2;
  if (!goalie) seekpassrelease(a);
}

void passturnmotion(actor *a, int32_t row) {
  if (isgoalie(a)) {
    a->speed = 0.0f;
    return;
  }
  motionrecord &m = actormotion(a);
  uint8_t &flags = objectiveflags(a);
  // The flag flips at each call and selects how the turn moves. When set, the skater drifts along
  // his heading at half speed. When clear, the row's own travel moves him and the drift supplies
  // the rest: speed 30 with a first travel of 12 leaves a drift of 18.
  if ((flags & of_driftoff) != 0) {
    m.speedfactor = 0.0f;
    m.driftspeed = 0.5f * a->speed;
    m.driftdirection = a->heading;
    flags &= uint8_t(~of_driftoff);
  } else {
    float first = rowfirsttravel(row);
    m.speedfactor = 1.0f;
    m.driftspeed = a->speed - first;
    flags |= of_driftoff;
  }
}

void seekpassrelease(actor *a) {
  animstate *s = currentanim(a);
  if (s == nullptr) return;
  int32_t release = releaseframe(s->row);
  // Jumps to the frame just before the release, so the windup is skipped but the release frame is
  // still ahead for passanimevent to act on. An animation already at or past it is left alone.
  if (release != 255 && s->frame < release) seekanim(s, release - 1);
}

// ---- blocking -----------------------------------------------------------------------------------------------------

void startblockanim(actor *player, const int32_t *shotpoint, int32_t shotdistance) {
  int32_t row = 1058;
  float speed = 1.0f;
  // Without a shot point, or with the shot within 71 units, the plain row 1058 is played.
  // Otherwise the side the shot comes from decides: 1057 is used only for an unmirrored figure
  // with a positive difference, and 1056 in the other cases.
  if (shotpoint != nullptr && shotdistance > 71) {
    int16_t from = int16_t(fixatan2(shotpoint[0] - player->x, shotpoint[1] - player->z));
    int16_t diff = addangle(from, -int32_t(player->facing));
    row = diff <= 0 ? 1056 : (figuremirror(player) == 0 ? 1057 : 1056);
    speed = 0.75f;
  }
  // The drift bit is read before playrow and written back after it, so the block row doesn't alter
  // the skater's drifting.
  uint8_t drift = objectiveflags(player) & of_driftoff;
  playrow(player, row, 0, speed, -1, 1, 0);
  uint8_t &flags = objectiveflags(player);
  flags = uint8_t((flags & ~of_driftoff) | drift);
  setskatingflagbyte(player, 6);
}

void blockframes(int32_t row, int32_t *out) {
  int32_t first, last, release;
  if (row == 1058) {
    first = 10, last = 25, release = 15;
  } else if (row == 1056 || row == 1057) {
    first = 12, last = 25, release = 23;
  } else {
    out[0] = out[1] = out[2] = 255;
    return;
  }
  int32_t frametime = 333;
  uint8_t *bank = animbanks[size_t((row >> 8) & 15)];
  if (bank != nullptr) {
    animentry *e = getanimentry(bank, row & 255);
    if (e != nullptr && animentryframetime(e) > 0) frametime = animentryframetime(e);
  }
  // The frame numbers are meant for a frame time of 333 and are scaled to the entry's own. With a
  // frame time of 666, row 1058 gives 5, 12 and 7, as the division drops fractions. The value 255
  // stands for no frame.
  out[0] = first * 333 / frametime;
  out[1] = last * 333 / frametime;
  out[2] = release * 333 / frametime;
}

void blockanimevent(animstate *state) {
  actor *a = actorat(state->owner);
  if (a == nullptr || a->index >= animatedcount) return;
  size_t i = a->index;
  if ((state->blendflags & ab_ended) != 0) {
    setskatingflagbyte(a, 6);
    actormotion(a).flags &= ~1u;
    objectiveflags(a) &= uint8_t(~of_locked);
    a->flags &= uint8_t(~af_nosteer);
    endanim(state);
    return;
  }
  int32_t frames[3];
  blockframes(state->row, frames);
  int32_t f = state->frame;
  // Outside the blocking frames the value is 0; inside them it is 1 for row 1058 and 2 for the
  // others. A row unknown to blockframes has 255 as its first frame, so lower frame numbers give
  // 0.
  possession.blocking[i] = f < frames[0] || f > frames[1] ? 0 : (state->row == 1058 ? 1 : 2);
  int32_t kind = 0;
  bool pending = passpending(&kind) != 0 || teamplaypending() != 0;
  // The window opens with a count of 10 at the release frame and sets animation flag 8. Each later
  // event counts down, and the flag goes when the count reaches 1, or sooner if neither a pass nor
  // a team play is pending.
  if (possession.blockwindow[i] > 0) {
    possession.blockwindow[i]--;
    if (possession.blockwindow[i] <= 1 || !pending) clearanimflags(state, 8);
  } else if (f == frames[2]) {
    setanimflags(state, 8);
    possession.blockwindow[i] = 10;
  }
}

void locomotionendevent(animstate *state) {
  actor *a = actorat(state->owner);
  if (a == nullptr || a->index >= animatedcount) return;
  if ((state->blendflags & ab_ended) == 0) {
    bool locomotion = (rowclass(state->row) & 0x40) != 0;
    bool glove = isgoalie(a) && (actormotion(a).flags & mf_puckinglove) != 0;
    // A locomotion row keeps running until it ends by itself, except for a goalie with the puck in
    // his glove. Any other row is marked as ended at its first event, which also clears the stick
    // flag.
    if (locomotion && !glove) return;
  }
  state->blendflags |= ab_ended;
  actormotion(a).flags &= ~(1u | mf_stick);
}
