// The AI's animation handlers: goalie and stick rows, save recoveries and
// the referee's pick-up row.
#include "ai/aianim.h"

#include <cmath>

#include "ai/aiengine.h"
#include "ai/playutil.h"
#include "ai/skillbands.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animevt.h"
#include "engine/animrows.h"
#include "engine/checks.h"
#include "engine/pass.h"
#include "engine/reactions.h"
#include "events/gsnd.h"
#include "present/scene.h"

using namespace playutil;

namespace {

// The motion record's hold bit (no puck contact while set; every new row
// clears it) and its catch bits.
constexpr uint32_t mr_hold = mf_passed;
constexpr uint32_t mr_glove = mf_puckinglove;

// Null for a missing state or an owner outside the animated actors; the handlers below return at
// once on null.
actor *ownerof(const animstate *s) {
  if (s == nullptr || s->owner < 0 || s->owner >= animatedcount) return nullptr;
  return &actors[size_t(s->owner)];
}
bool ended(const animstate *s) { return (s->blendflags & ab_ended) != 0; }
bool whistle() { return playstopped(); }
// Rows come in groups of 256: 1536 is the first row of group 6, 2304 the first of group 9.
int32_t rowgroup(int32_t row) { return row >> 8; }
uint8_t entryflags(const animstate *s) { return s->entry != nullptr ? animentryflags(s->entry) : 0; }
int32_t lastframe(const animstate *s) { return s->entry != nullptr ? animentryframes(s->entry) - 1 : 0; }

void playrow(actor *a, int32_t row, int32_t lock) { aisvc.playfigureanim(a, row, 0, 1.0f, -1, lock, 0); }

// The opposing player carrying the puck, null when nobody of the other team does.
actor *opposingcarrier(const actor *a) {
  // The index test keeps out a holder who is not a player, such as the referee.
  actor *h = puckholder();
  if (h == nullptr || h->index >= playercount || !opponents(a, h)) return nullptr;
  return h;
}

// The puck goes from the goalie's grip: loose, shown, nobody's.
void letpuckgo(actor *a, int32_t lock) {
  // The catch bit goes together with the holder, and lock becomes the goalie's countdown.
  puckactor->holder = -1;
  a->countdown = lock;
  actormotion(a).flags &= ~mr_glove;
  puckshow();
}

}  // namespace

// ---- follow-up rows ------------------------------------------------------------

int32_t saverecoveryrow(int32_t side) {
  // The cases are savedir's side codes; -1, its answer for no puck coming, falls to the default
  // centre row.
  switch (side) {
    case 0: return row_grecoversquare;
    case 0x2000: return row_grecoverright;
    case 0xE000: return row_grecoverleft;
    case 0x4000: return row_grecoverwideright;
    case 0xC000: return row_grecoverwideleft;
    default: return row_grecovercentre;
  }
}

int32_t savefollowrow(actor *goalie, int32_t row) {
  if (row == 1821 || row == 1856 || (row >= 2054 && row <= 2056)) return whistle() ? row_gdeadstand : row_glivestand;
  int32_t side = -1;
  float miss = 0.0f;
  // A successful savedir never returns a negative time, so the sign alone tells failure.
  if (savedir(goalie, &side, &miss) < 0.0f) side = -1;
  return saverecoveryrow(side);
}

int32_t recoveryfollowrow(int32_t row) { return row == row_gcovergrab ? row_gstance : 0; }

float savedir(const actor *goalie, int32_t *side, float *miss) {
  *side = -1;
  *miss = 0.0f;
  const actor *p = puckactor;
  if (playstopped()) return -1.0f;
  // The goalie's goal line and the direction toward it.
  float dir = attackspositive(goalie) ? -1.0f : 1.0f;
  float gl = dir * float(rink.goalline);
  // The puck must be in the goalie's half and moving toward his end. For dir = -1, fz = -500 and
  // fvz = -20 pass. This also rules out fvz = 0 before the division below.
  if (p->fz * dir <= 0.0f || p->fvz * dir <= 0.0f) return -1.0f;
  // Ticks until the puck reaches the goal line; negative when it is already past the line, which
  // the next test rejects.
  float t = (gl - p->fz) / p->fvz;
  if (!(t >= 0.0f && t <= 100.0f)) return -1.0f;
  if (std::fabs(p->fx + p->fvx * t) > 240.0f) return -1.0f;
  // (s, c) is the goalie's facing as an x, z direction. The crossing is found by projecting the
  // puck's path onto it.
  float s = sin16(goalie->facing), c = cos16(goalie->facing);
  // The facing line runs across the goalie's facing through him.
  float along = p->fvx * s + p->fvz * c;
  // No speed along the facing means the path runs parallel to the line and never crosses it.
  if (along == 0.0f) return -1.0f;
  // Distance to the line divided by speed along the facing. With facing 0, the goalie at z =
  // -1000, the puck at z = -400 and fvz = -30, u = -600 / -30 = 20 ticks.
  float u = ((goalie->fx - p->fx) * s + (goalie->fz - p->fz) * c) / along;
  if (!(u >= 0.0f)) return -1.0f;
  // The puck's place at time u, taken relative to the goalie and measured along his line. With
  // facing 0 this is the plain x difference: 100 falls in the 72 to 144 band and gives side
  // 0x2000.
  float m = (p->fx + p->fvx * u - goalie->fx) * c - (p->fz + p->fvz * u - goalie->fz) * s;
  *miss = m;
  float am = std::fabs(m);
  if (am < 72.0f)
    *side = 0;
  else if (am < 144.0f)
    *side = m > 0.0f ? 0x2000 : 0xE000;
  else
    *side = m > 0.0f ? 0x4000 : 0xC000;
  return u;
}

void refpickupanim(actor *referee) {
  if ((actormotion(referee).flags & mr_glove) == 0 || !holdspuck(referee)) return;
  aisvc.playfigureanim(referee, row_refpickup, 0, whistle() ? 1.0f : 0.7f, -1, 1, 0);
}

// ---- handlers ------------------------------------------------------------------

void stickrowend(animstate *state) {
  actor *a = ownerof(state);
  if (a == nullptr || !ended(state)) return;
  // While this lock is set, goalbusy holds and onice and canplay refuse the actor.
  objectiveflags(a) &= uint8_t(~of_locked);
  nextactionanim(a);
}

void goaliepuckevent(animstate *state) {
  actor *a = ownerof(state);
  if (a == nullptr) return;
  int32_t row = state->row;
  int32_t group = rowgroup(row);
  // These rows belong to group 6, so they must be kept out of the release on the key frame.
  bool passrow = row >= 1536 && row <= 1538;
  if ((animframeflags(state) & ff_key) != 0) {
    if (holdspuck(a) && group >= 6 && group <= 8 && !passrow) {
      // Played out of the hands: a short push to the front.
      letpuckgo(a, 60);
      // Set after the release, so that the loose puck, still at the goalie's body, does not touch
      // him again before his next row clears the bit.
      actormotion(a).flags |= mr_hold;
      puckactor->speed = float(5 + aisvc.gamerand(30));
      // Subtracting half of the 16384 span centres the random spread on the facing; the casts wrap
      // the sum to a 16-bit angle.
      puckactor->heading = int16_t(uint16_t(uint32_t(a->facing - 8192 + aisvc.gamerand(16384))));
    }
    // Counterpart of row 2304, which hides the puck: here it is shown again, while the goalie
    // remains its holder.
    if (row == 2306 && holdspuck(a)) {
      actormotion(a).flags &= ~mr_glove;
      puckshow();
    } else if (row == 2304) {
      puckhide();
      a->countdown = whistle() ? 1000 : 20;
    }
  }
  if (!ended(state)) return;
  if (passrow) {
    const passrequest &p = passreq();
    // With a pass still armed, the row's end only turns him toward the receiver's present place,
    // or the stored target when there is no valid receiver. No next row is chosen here.
    if ((p.state & ps_armed) != 0) {
      const actor *r = p.receiver >= 0 && p.receiver < playercount ? &actors[size_t(p.receiver)] : nullptr;
      int32_t target[2] = {r != nullptr ? r->x : p.targetx, r != nullptr ? r->z : p.targetz};
      turnanimtoward(a, target);
      return;
    }
  }
  // Must come before the row choice, which replaces the entry whose flags are read here. A pass
  // row without an armed pass gets this far too.
  if ((group == 9 || group == 6) && (entryflags(state) & 0x02) != 0 && holdspuck(a)) letpuckgo(a, whistle() ? 3000 : 20);
  // Row 2305 leads to 2306, and 2306 to the stance; the other rows leave the choice to
  // nextactionanim.
  if (row == 2305) {
    playrow(a, 2306, 1);
  } else if (row == 2306) {
    playrow(a, row_gstance, 0);
  } else {
    nextactionanim(a);
  }
}

void goaliecoverend(animstate *state) {
  actor *a = ownerof(state);
  if (a == nullptr || !ended(state)) return;
  actor *p = puckactor;
  if (p->holder < 0) {
    // A loose puck is grabbed when it lies within both radii of the goalie's body or of his glove.
    // Only x and z count; the glove's height is ignored.
    float reach = a->radius + p->radius;
    float glove[3] = {0, 0, 0};
    figurepointpos(a, a->attr[13] != 0 ? fp_hand1 : fp_hand0, glove);
    bool near = std::hypot(p->fx - a->fx, p->fz - a->fz) < reach ||
                std::hypot(p->fx - glove[0], p->fz - glove[2]) < reach;
    if (near) grabpuck(a);
  }
  // Asked again rather than remembered, because the grab above may just have changed the holder.
  if (holdspuck(a)) actormotion(a).flags |= mr_glove;
  playrow(a, holdspuck(a) || whistle() ? row_gcovergrab : row_gcoverup, 1);
}

void actionrowend(animstate *state) {
  actor *a = ownerof(state);
  if (a != nullptr && ended(state)) nextactionanim(a);
}

void goalieholdevent(animstate *state) {
  actor *a = ownerof(state);
  if (a == nullptr) return;
  actor *h = puckholder();
  // The whistle and another holder cut the row short at any frame; only the last case waits for
  // its end.
  if (whistle()) {
    playrow(a, row_gholdstand, 1);
  } else if (h != nullptr && h != a) {
    playrow(a, row_gcoverup, 1);
  } else if (ended(state)) {
    nextactionanim(a);
  }
}

void goaliestickevent(animstate *state) {
  actor *a = ownerof(state);
  if (a == nullptr) return;
  actor *c = opposingcarrier(a);
  if (c != nullptr) {
    int32_t turn = angledelta(angleto(a->x, a->z, c->x, c->z), a->facing);
    // He turns toward the carrier by at most 1820 angle units a call, about 10 degrees, so a wide
    // angle takes several calls.
    if (turn > 1820) turn = 1820;
    if (turn < -1820) turn = -1820;
    aisvc.setfacing(a, a->facing + turn);
    pokecheck(a);
  }
  if (ended(state)) {
    onanimend(state);
    return;
  }
  // With 30 frames the last is 29, so this holds from frame 24 on.
  if (state->frame >= lastframe(state) - 5) {
    if (!holdspuck(a)) actormotion(a).flags &= ~mr_hold;
    // c was read before the poke, so the carrier is looked up again: the row is left early only if
    // an opponent still has the puck.
    if (c != nullptr && opposingcarrier(a) != nullptr) nextactionanim(a);
  }
}

void goaliesaveend(animstate *state) {
  actor *a = ownerof(state);
  if (a == nullptr || !ended(state)) return;
  playrow(a, savefollowrow(a, state->row), 1);
}

void goaliepokeevent(animstate *state) {
  actor *a = ownerof(state);
  if (a == nullptr) return;
  if ((state->row == 1850 || state->row == 1852) && opposingcarrier(a) != nullptr) pokecheck(a);
  if (ended(state)) playrow(a, row_gstance, 0);
}

void downrowend(animstate *state) {
  actor *a = ownerof(state);
  if (a != nullptr && ended(state)) playrow(a, row_gdown, 1);
}

void goalieglovevent(animstate *state) {
  actor *a = ownerof(state);
  if (a == nullptr) return;
  if ((animframeflags(state) & ff_key) != 0) playsfxat(62 + aisvc.gamerand(4), a->fx, a->fz);
  if (!ended(state)) return;
  if (hasscorer(a) != 0)
    playrow(a, aisvc.gamerand(2) == 0 ? row_gglovecheer1 : row_gglovecheer2, 1);
  else
    playrow(a, row_gglovedown, 1);
}

void goalierecoverend(animstate *state) {
  actor *a = ownerof(state);
  if (a == nullptr || !ended(state)) return;
  // The recovery row was started locked by goaliesaveend; without this, canplay would go on
  // refusing the goalie.
  clearanimlocked(a);
  int32_t next = recoveryfollowrow(state->row);
  if (next != 0) {
    playrow(a, next, 0);
    return;
  }
  // Without the puck the goalie may be touched again.
  if (holdspuck(a))
    actormotion(a).flags |= mr_hold;
  else
    actormotion(a).flags &= ~mr_hold;
  onanimend(state);
}
