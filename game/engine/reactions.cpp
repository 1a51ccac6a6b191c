// Referee actions and hit reactions.
#include "engine/reactions.h"

#include <cmath>
#include <cstdlib>

#include "ai/positions.h"
#include "engine/actors.h"
#include "engine/bearing.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animevt.h"
#include "engine/animset.h"
#include "engine/gamerand.h"
#include "engine/pass.h"
#include "engine/penalty.h"
#include "engine/puck.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/skate.h"
#include "engine/staterng.h"
#include "events/evhooks.h"
#include "events/gsnd.h"
#include "fixmath.h"
#include "present/scene.h"
#include "timer.h"

// clang-format off
const std::array<int16_t, 39> refsignalrows = {
    -1,   -1,   -1,   -1,   3329, -1,   -1,   -1,    // 0-7: 4 icing
    -1,   -1,   -1,   3330, -1,   -1,   -1,   3332,  // 8-15: 11 no goal
    3341, 3342, 3335, 3337, 3343, 3339, 3338, 3336,  // 16-23
    3334, 3340, 3333, 3333, -1,   3342, -1,   3345,  // 24-31
    -1,   3338, 3344, 3346, 3337, 3338, 3343,        // 32-38
};
// clang-format on

int32_t refsignalrow(int32_t kind) {
  return kind >= 0 && kind < int32_t(refsignalrows.size()) ? refsignalrows[size_t(kind)] : -1;
}

namespace {

// The motion record's bits the reactions read.
constexpr uint32_t mf_skipsound = 1u << 5;  // the first contact frame's skate sound is skipped

// Class byte bit of the fall rows whose frames play the body sound.
constexpr uint8_t cb_hitsound = 0x08;

int16_t angdiff(int32_t a, int32_t b) { return int16_t(wrapsub(a, b)); }

// The actor of a state whose events are still to be handled.  At its last
// frame a state can see its end twice (end event, then frame event); once the
// first has started the next animation it only fades out, and the second is
// left alone.
actor *owneractor(const animstate *state) {
  if ((state->blendflags & ab_fadeout) != 0) return nullptr;
  return state->owner >= 0 && state->owner < animatedcount ? &actors[size_t(state->owner)] : nullptr;
}
bool ended(const animstate *state) { return (state->blendflags & ab_ended) != 0; }

// The frame from which a hit reaction may hand over to the skating request.
int32_t rowendframe(int32_t row) {
  int32_t n = animnumber(row);
  return n >= 0 ? animsyncframes[size_t(n)] : 255;
}

// Request types 0 and 1 keep a reaction playing to its end.
bool requestwantsmove(const actor *a) {
  if (a->steer < 0) return false;
  int16_t kind = loadsteer(a).kind;
  return kind != 0 && kind != 1;
}
// From the row's end frame on, a skating request of another type ends the reaction early.
bool endsearly(const animstate *state, const actor *a) {
  return state->frame >= rowendframe(state->row) && requestwantsmove(a);
}
void endnow(animstate *state) { state->blendflags |= ab_ended; }

void setfaces(const actor *a, int32_t expression, int32_t closed) {
  if (a->figure < 0) return;
  setfaceexpr(a->figure, expression);
  setfaceeyes(a->figure, closed);
}
// Face expression 0, eyes open.
void resetface(const actor *a) { setfaces(a, 0, 0); }

void sethand(const actor *a, int32_t hand, int32_t state) {
  if (a->figure >= 0) setfigurehand(a->figure, hand, state);
}

// Starts a get-up row: locked, blended, and the player busy and unsteerable until it ends.
void startgetup(actor *p, int32_t row, float speed) {
  playfigureanim(p, row, 0, speed, -1, 1, 0);
  objectiveflags(p) |= of_locked;
  p->flags |= af_nosteer;
}

// Referee starters: a fresh motion, the row at speed 1.0.
void refstart(actor *r, int32_t row, int32_t extraflags, bool action) {
  resetanimblend(&actormotion(r));
  playfigureanim(r, row, extraflags, 1.0f, -1, 0, 0);
  if (action) r->flags |= af_nosteer;
}

// The puck in the referee's hand.
void refpuckinhand(actor *r) {
  // A penalty shot's set-up took the referee and the puck while his pick-up
  // row still played: that row's key frame no longer ends his task, or he
  // would go to the faceoff dot holding the puck the attempt waits for.
  if (currentstate(r) == bs_refpenshot) return;
  actor &p = *puckactor;
  p.holder = int8_t(refindex);
  p.speed = 0.0f;
  p.y = 192;
  p.fy = 192.0f;
  setstate(r, bs_rgotofo);
  sethand(r, 0, 1);
  puckhide();
}

int32_t rosterstatusindex(const actor *a) {
  if (a->index == refindex) return 40;
  if (a->rosterslot >= 20) return -1;
  return a->rosterslot + (a->ownteam != 0 ? 20 : 0);
}

// No set-up bit of this build asks for the slow get-up of every player.
int32_t slowgetupsetting() { return 0; }

}  // namespace

// ---- referee starters --------------------------------------------------------------

void refanimfaceoff(actor *referee) { refstart(referee, row_reffaceoff, ap_loop, false); }

void refholdpuck(actor *referee) {
  refstart(referee, row_refholdpuck, ap_everyframe, true);
  sethand(referee, 0, 0);
  sethand(referee, 1, 1);
  ruleflags() |= 0x08;
}

void refanimpickup(actor *referee) { refstart(referee, row_refpickup, 0, true); }

void refanimgetpuck(actor *referee) {
  refstart(referee, row_refnewpuck, 0, true);
  // Turns toward +x over ten ticks, at least a unit a tick until he faces it.
  int32_t left = angdiff(0x4000, referee->facing);
  int32_t rate = left / 10;
  if (rate == 0 && left != 0) rate = left > 0 ? 1 : -1;
  actormotion(referee).turnstep = int16_t(rate);
  puckhide();
  setpuckinnet(-1);
}

void refanimpointgoal(actor *referee) { refstart(referee, row_refpointgoal, ap_everyframe, true); }

void refanimcallpen(actor *referee, int32_t kind) {
  int32_t row = refsignalrow(kind);
  if (row < 0) return;
  refstart(referee, row, 0, true);
}

int32_t refdodgepuck(actor *referee) {
  const actor &p = *puckactor;
  if (playstopped() || (referee->flags & af_nosteer) != 0 || p.holder >= 0 || p.fy > 24.0f) return 0;
  // The puck's path against where the referee will be in 10 ticks.
  float point[2] = {referee->fx + 10.0f * referee->fvx - p.fx, referee->fz + 10.0f * referee->fvz - p.fz};
  float direction[2] = {p.fvx, p.fvz};
  float closest[2] = {0.0f, 0.0f};
  float offset = 0.0f;
  float t = projectonline(point, direction, closest, &offset);
  return refdodgeat(referee, t, offset);
}

int32_t refdodgeat(actor *referee, float t, float offset) {
  if (!(t > 3.0f && t <= 15.0f) || !(offset < referee->radius)) return 0;
  int32_t row = referee->speed > 6.0f ? row_refdodgefast : row_refdodgeslow;
  motionrecord &m = actormotion(referee);
  resetanimblend(&m);
  float travel = rowfirsttravel(row);
  float factor = travel > 0.0001f ? referee->speed / travel : 1.0f;
  m.speedfactor = std::fmin(std::fmax(factor, 0.2f), 1.0f);
  float timescale = std::fmax(t / 15.0f, 0.5f);
  playfigureanim(referee, row, 0, timescale, -1, 0, 0);
  referee->flags |= af_nosteer;
  return 1;
}

// ---- referee event handlers --------------------------------------------------------

void refhandevent(animstate *state) {
  actor *r = owneractor(state);
  if (r == nullptr) return;
  if (state->row == row_refpointgoal) {
    if (state->frame == 5) sethand(r, 1, 2);
    if (state->frame == 40) sethand(r, 1, 0);
  }
  if (ended(state)) onanimend(state);
}

void refdropevent(animstate *state) {
  actor *r = owneractor(state);
  if (r == nullptr) return;
  if (animframeflags(state) & ff_key) {
    sethand(r, 1, 0);
    if (r->countdown < 30) r->countdown = 30;
    puckactor->holder = -1;
    puckactor->fvy = -10.0f;
    puckshow();
  }
  if (ended(state)) onanimend(state);
}

void refpickupevent(animstate *state) {
  actor *r = owneractor(state);
  if (r == nullptr) return;
  int32_t flags = animframeflags(state);
  if (flags & ff_key) refpuckinhand(r);
  if ((flags & ff_clearturn) || r->facing == 0x4000) actormotion(r).turnstep = 0;
  if (ended(state)) {
    r->flags &= uint8_t(~af_absent);
    onanimend(state);
  }
}

void refnewpuckevent(animstate *state) {
  actor *r = owneractor(state);
  if (r == nullptr) return;
  if (animframeflags(state) & ff_key) {
    refpuckinhand(r);
    setpuckinnet(-1);
  }
  if (ended(state)) {
    r->flags &= uint8_t(~af_nosteer);
    onanimend(state);
  }
}

void refturnhook(actor *referee, stepvalues *) {
  // The turn step never carries him past facing +x.
  motionrecord &m = actormotion(referee);
  if (m.turnstep == 0) return;
  int32_t left = angdiff(0x4000, referee->facing);
  if (std::abs(left) < std::abs(int32_t(m.turnstep))) m.turnstep = int16_t(left);
}

void refmovehook(actor *, stepvalues *) {}

// ---- hit reactions -----------------------------------------------------------------

int32_t slowgetup(const actor *player) {
  int32_t k = rosterstatusindex(player);
  if (k >= 0 && mstate.rosterstatus[size_t(k)] == 4) return 1;
  return slowgetupsetting();
}

void hitframesounds(int32_t flags, actor *player) {
  motionrecord &m = actormotion(player);
  if (flags & ff_key) {
    if (m.flags & mf_skipsound)
      m.flags &= ~mf_skipsound;
    else
      playsfxat(29 + gamerand(2), player->fx, player->fz);
  }
  if (flags & ff_sound) playsfxat(26, player->fx, player->fz);
}

void hitfallevent(animstate *state) {
  actor *p = owneractor(state);
  if (p == nullptr) return;
  if (!ended(state)) {
    int32_t flags = animframeflags(state);
    hitframesounds(flags, p);
    if (flags & ff_clearturn) actormotion(p).driftspeed = 0.0f;
    return;
  }
  int32_t k = rosterstatusindex(p);
  if (k >= 0 && mstate.rosterstatus[size_t(k)] == 4)
    startgetup(p, row_getupslow, 1.0f);
  else if (slowgetupsetting() != 0)
    startgetup(p, gamerand(2) != 0 ? row_getupslow : row_getupice, 1.0f);
  else
    startgetup(p, row_getupicewide, 0.7f);
}

void boardfallevent(animstate *state) {
  actor *p = owneractor(state);
  if (p == nullptr) return;
  if (!ended(state)) {
    int32_t flags = animframeflags(state);
    hitframesounds(flags, p);
    if (flags & ff_clearturn) actormotion(p).driftspeed = 0.0f;
    return;
  }
  getupboard(p);
}

void getupboard(actor *player) {
  if (slowgetup(player) != 0) {
    startgetup(player, row_getupboardslow, 1.0f);
    return;
  }
  // The way he was moving relative to his body decides the side he rises on.
  int32_t d = angdiff(player->heading, player->facing);
  int32_t row = row_getupboard;
  if (std::abs(d) > 8191) row = (d > 0) == (player->attr[13] == 0) ? row_getupboardleft : row_getupboardright;
  startgetup(player, row, 0.7f);
  if (player->figure >= 0) {
    setfaceexpr(player->figure, 1);
    setfaceeyes(player->figure, 0);
  }
}

void staggerevent(animstate *state) {
  actor *p = owneractor(state);
  if (p == nullptr || !ended(state)) return;
  if (slowgetup(p) != 0) {
    startgetup(p, row_staggerslow, 1.0f);
    return;
  }
  startgetup(p, row_staggerrecover, 1.0f);
  if (p->figure >= 0) setfaceexpr(p->figure, 1);
}

void staggerendevent(animstate *state) {
  actor *p = owneractor(state);
  if (p == nullptr) return;
  if (!ended(state)) {
    if (!endsearly(state, p)) return;
    endnow(state);
  }
  if (p->figure >= 0) {
    setfaceexpr(p->figure, 0);
    setfacealt(p->figure, 1);
  }
  objectiveflags(p) &= uint8_t(~of_locked);
  onanimend(state);
}

void boardhitevent(animstate *state) {
  actor *p = owneractor(state);
  if (p == nullptr) return;
  if (!ended(state)) {
    int32_t flags = animframeflags(state);
    hitframesounds(flags, p);
    if (flags & ff_clearturn) {
      playsfxat(24 + gamerand(2), p->fx, p->fz);
      boardhit(p->fx, p->fy, p->fz, 2.5f, int32_t(timerticks.load()));
      if (state->row == row_boardfallfacing && p->figure >= 0) setfaceexpr(p->figure, 3);
    }
    if (flags & ff_sound) setfaces(p, 2, 1);
    if (!endsearly(state, p)) return;
    endnow(state);
  }
  resetface(p);
  objectiveflags(p) &= uint8_t(~of_locked);
  getupboard(p);
}

void overboardsevent(animstate *state) {
  actor *p = owneractor(state);
  if (p == nullptr) return;
  if (!ended(state)) {
    int32_t flags = animframeflags(state);
    hitframesounds(flags, p);
    if (flags & ff_clearturn) {
      if (state->row != row_benchsidefall && p->figure >= 0) setfaceexpr(p->figure, 3);
      if (p->fx <= 0.0f && std::fabs(p->fz) < float(rink.blueline)) {
        // Over the boards into the bench: no glass there.
        playsfxat(24 + gamerand(2), p->fx, p->fz);
      } else {
        playsfxat(39, p->fx, p->fz);
        breakglass(p->fx, p->fy, p->fz, 0, int32_t(timerticks.load()));
        glassbroken() = 1;
        callpenalty(p, sk_setpiece, 0);
        evglassbroken(p);
      }
    }
    if (flags & ff_sound) setfaces(p, 2, 1);
    if (!endsearly(state, p)) return;
    endnow(state);
  }
  resetface(p);
  objectiveflags(p) &= uint8_t(~of_locked);
  if (state->row != row_overboards1 && state->row != row_overboards2) {
    onanimend(state);
    return;
  }
  // Back onto the ice, 144 inside the boards he crossed, facing the rink.
  float w = float(rink.halfwidth), l = float(rink.halflength);
  float dx = w - std::fabs(p->fx), dz = l - std::fabs(p->fz);
  if (dx <= dz) {
    p->fx = p->fx > 0.0f ? w - 144.0f : -(w - 144.0f);
    p->facing = int16_t(p->fx > 0.0f ? 0xC000 : 0x4000);
  } else {
    p->fz = p->fz > 0.0f ? l - 144.0f : -(l - 144.0f);
    p->facing = int16_t(p->fz > 0.0f ? 0x8000 : 0);
  }
  p->heading = p->facing;
  p->prevfx = p->fx;
  p->prevfz = p->fz;
  syncactorpos(p);
  p->flags &= uint8_t(~af_absent);
  nextactionanim(p);
  if (p->animslot >= 0 && p->animslot < animatedcount) {
    animstate *head = animat(animslots[size_t(p->animslot)]);
    if (head != nullptr && head != state) seekanim(head, 10);
  }
}

void hitsoundevent(animstate *state) {
  actor *p = owneractor(state);
  if (p == nullptr) return;
  motionrecord &m = actormotion(p);
  bool linked = (m.flags & mf_contactmove) != 0 && m.partner >= 0 && m.partner < animatedcount;
  if (!ended(state)) {
    int32_t flags = animframeflags(state);
    if ((state->row >> 8) == 3 && (rowclass(state->row) & cb_hitsound) && (flags & ff_key))
      playsfxat(28, p->fx, p->fz);
    if (!endsearly(state, p)) {
      if (!linked) nextactionanim(p);
      return;
    }
    endnow(state);
  }
  if (linked) {
    actor &other = actors[size_t(m.partner)];
    other.hold &= uint8_t(~0x03);
    actormotion(&other).holdcount = 0;
  }
  p->flags &= uint8_t(~af_nosteer);
  m.flags &= ~mf_busy;
  onanimend(state);
}

void getupendevent(animstate *state) {
  actor *p = owneractor(state);
  if (p == nullptr || !ended(state)) return;
  startgetup(p, row_staggerrecover, 1.0f);
}

// ---- moving with a partner -----------------------------------------------------------

void skatetopoint(actor *player, actor *target) {
  float point[3] = {0.0f, 0.0f, 0.0f};
  figurepointpos(target, fp_puck, point);
  float dx = point[0] - player->fx, dz = point[2] - player->fz;
  float d = std::sqrt(dx * dx + dz * dz);
  player->speed = std::fmin(d, 0.5f * topspeed());
  player->heading = floatbearing(dx, dz);
  int32_t turn = angdiff(player->heading, player->facing);
  if (turn > 910) turn = 910;
  if (turn < -910) turn = -910;
  player->facing = int16_t(player->facing + turn);
  collideactor(player);
}
