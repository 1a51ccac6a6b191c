// Animation event handlers and overlays: the handler table the playback
// calls at frame and end events, the overlays that turn a player's head and
// body and carry the puck, the fixed animations of the set pieces, and the
// motion rules that move an actor by the action class of its animation.
#include "engine/animevt.h"

#include <cmath>
#include <cstdlib>

#include "ai/aianim.h"
#include "ai/faceoffs.h"
#include "ai/goalie.h"
#include "ai/setpieces.h"
#include "ai/skillbands.h"
#include "engine/actors.h"
#include "engine/bearing.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animset.h"
#include "engine/checks.h"
#include "engine/contact.h"
#include "engine/fight.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/pass.h"
#include "engine/puck.h"
#include "engine/ratings.h"
#include "engine/reactions.h"
#include "engine/replay.h"
#include "engine/shoot.h"
#include "engine/skate.h"
#include "engine/staterng.h"
#include "events/gsnd.h"
#include "fixmath.h"
#include "pending.h"
#include "present/scene.h"

namespace {

constexpr int32_t stateprec = 14;  // behaviour state: the puck carrier's

// The same angle as the limit in lookframe: as the look angle grows to 12743 the first look
// frame's weight rises to 1.0, and past it the second frame takes over. Change the two together.
constexpr float looksweep = 12743.0f;  // look angle of a full look overlay
constexpr float twistsweep = 5461.0f;  // twist angle of one twist frame

// Null for a missing record or an owner index outside the animated actors; the handlers below
// return early on null instead of indexing the actor array.
actor *ownerof(const animstate *s) {
  if (s == nullptr || s->owner < 0 || s->owner >= animatedcount) return nullptr;
  return &actors[size_t(s->owner)];
}

bool ended(const animstate *s) { return (s->blendflags & ab_ended) != 0; }
bool lefthanded(const actor *a) { return a->attr[13] != 0; }
bool turnedaround(const actor *a) { return (objectiveflags(a) & of_turnaround) != 0; }
bool facingtarget(const actor *a) { return (objectiveplanbits(a) & op_facingtarget) != 0; }

// Angles are 16-bit with 65536 to a full turn, so wrapping a difference gives the short way round:
// 32000 - (-32000) = 64000 becomes -1536. A half turn becomes -32768.
int16_t angle16(int32_t v) { return int16_t(uint16_t(uint32_t(v))); }
// The size of an angle difference, 0..32768.
int32_t anglesize(int32_t v) { return std::abs(int32_t(angle16(v))); }
// Wraps before it limits, so the result takes the short way round: 60000 with limit 655 wraps to
// -5536 and gives -655. A negative limit counts as 0 and yields no turn.
int32_t clampangle(int32_t v, int32_t limit) {
  int32_t d = angle16(v);
  if (limit < 0) limit = 0;
  return d > limit ? limit : (d < -limit ? -limit : d);
}

// A row number holds the animation set above its low 8 bits and the entry within that set in them:
// row 1296 is set 5, entry 16. Null for a negative row or a set past the last one.
uint8_t *rowbank(int32_t row) {
  if (row < 0 || (row >> 8) >= animsetcount) return nullptr;
  return animbanks[size_t(row >> 8)];
}
animentry *rowentry(int32_t row) {
  uint8_t *bank = rowbank(row);
  return bank != nullptr ? animbankentry(bank, row & 255) : nullptr;
}
int32_t rowset(int32_t row) { return row >> 8; }

animstate *chainhead(const actor *a) {
  if (a->animslot < 0 || a->animslot >= animatedcount) return nullptr;
  return animat(animslots[size_t(a->animslot)]);
}
int32_t headrow(const actor *a) {
  const animstate *h = chainhead(a);
  return h != nullptr ? h->row : -1;
}

// The request of an overlay row on the actor, its handler from its entry.
bool overlayrequest(actor *a, int32_t row, int32_t startframe, uint16_t flags, animrequest *r) {
  *r = animtemplate;
  r->row = row;
  r->owner = a->index;
  r->bank = rowbank(row);
  r->entry = rowentry(row);
  // On false the request is only partly filled and must not be appended; the callers give up
  // without touching the chain.
  if (r->bank == nullptr || r->entry == nullptr) return false;
  r->startframe = startframe;
  r->timescale = 1.0f;
  r->scale = figurescale(a->figure);
  // Left-handed players play the same row mirrored, which is why lookrow swaps its sides for them.
  r->flags = uint16_t(flags | (lefthanded(a) ? ap_mirror : 0));
  r->handler = animentryhandler(r->entry);
  return true;
}

// Searches the whole chain, head and overlays alike. With an entry given it compares entries and
// ignores the row number; with a null entry it compares row numbers.
bool chainplays(const actor *a, int32_t row, const animentry *entry) {
  for (const animstate *s = chainhead(a); s != nullptr; s = animnext(s)) {
    if (entry != nullptr ? s->entry == entry : s->row == row) return true;
  }
  return false;
}

// The energy of the actor's roster slot, 0..1.
float energyterm(const actor *a) {
  // Actors that are not players, and roster slots past the 20 of the energy table, count as fully
  // rested. Otherwise the value is scaled by 4096, so 2048 gives 0.5.
  if (a->index >= playercount || a->rosterslot >= 20) return 1.0f;
  return float(actorteam(a).energy[a->rosterslot]) / 4096.0f;
}

}  // namespace

// ---- handlers ----------------------------------------------------------------------

void animend(animstate *state) {
  // Frame events pass through here without effect. At the end the lock bit is cleared before
  // onanimend, so whatever that starts finds the actor unlocked.
  if (!ended(state)) return;
  actor *a = ownerof(state);
  if (a == nullptr) return;
  objectiveflags(a) &= uint8_t(~of_locked);
  onanimend(state);
}

void animendplain(animstate *state) {
  (void)animframeflags(state);
  animend(state);
}

void animendpuck(animstate *state) {
  // The row and frame as they are now: the end may start the next row in this record.
  int32_t flags = animframeflags(state);
  int32_t row = state->row, frame = state->frame;
  animend(state);
  actor *a = ownerof(state);
  if (a == nullptr) return;
  motionrecord &m = actormotion(a);
  // Rows 75 and 76 let go of the puck at this event if the actor still holds it. The countdown is
  // what is left of 50 frames: 20 when released at frame 30, 0 from frame 50 on.
  if ((row == 75 || row == 76) && holdspuck(a)) {
    puckactor->holder = -1;
    int32_t left = 50 - frame;
    a->countdown = left > 0 ? left : 0;
    m.flags |= mf_setpiece;
  }
  if (flags & ff_clearturn) m.turnstep = 0;
  if ((flags & ff_spray) && replayseeking == 0) {
    // The factor is 1/35: speed 17.5 gives half strength, and from 35 up the spray is at full
    // strength. While a replay is seeking, no spray is made.
    float strength = a->speed * 0.028571429f;
    if (strength > 1.0f) strength = 1.0f;
    figurespray(a->figure, strength, strength);
  }
}

void animendskate(animstate *state) {
  actor *a = ownerof(state);
  if (a == nullptr) return;
  bool end = ended(state);
  // Acts at the end of the row and at its key frames, so the locomotion machine can take over in
  // mid-row. Other frame events change nothing.
  if (!end && (animframeflags(state) & ff_key) == 0) return;
  objectiveflags(a) |= of_turnaround;
  // The order matters: the turned-around bit is set first, the heading is planned with it, the
  // state is chosen from that plan, and stepcontroller then acts on the stored state.
  planheading(a);
  actormotion(a).state = choosestate(a);
  int32_t started = stepcontroller(a);
  // At a key frame the present row simply plays on when nothing was started. At the end there is
  // nothing left to play, so a looping row is started: 289 for a puck carrier or the carrying
  // style, 33 for the rest.
  if (!end || started != 0) return;
  resetanimblend(&actormotion(a));
  bool carrier = (isskater(a) && holdspuck(a)) || currentstate(a) == stateprec ||
                 (objectiveplanbits(a) & op_carrystyle) != 0;
  playfigureanim(a, carrier ? 289 : 33, ap_loop, 1.0f, -1, 0, 0);
}

void animendaction(animstate *state) {
  actor *a = ownerof(state);
  if (a == nullptr) return;
  bool end = ended(state);
  // Rows 29 and 30 have an extra decision point at frame 12, besides their key frames and their
  // end.
  bool stride = (state->row == 29 || state->row == 30) && state->frame == 12;
  if (!end && !stride && (animframeflags(state) & ff_key) == 0) return;
  // The counterpart of animendskate for an actor facing the way he moves: the bit is cleared
  // before planning, and the fallback at the end is nextactionanim instead of a fixed loop.
  objectiveflags(a) &= uint8_t(~of_turnaround);
  planheading(a);
  actormotion(a).state = choosestate(a);
  int32_t started = stepcontroller(a);
  if (end && started == 0) nextactionanim(a);
}

void endpuckoverlay(animstate *state) {
  actor *a = ownerof(state);
  if (a == nullptr) return;
  motionrecord &m = actormotion(a);
  // The decision rests on the row at the head of the chain, the body animation, and not on the
  // overlay's own row in `state`.
  int32_t base = headrow(a);
  uint8_t cls = rowclass(base);
  int32_t set = rowset(base);
  // Each term must hold for the overlay to stay. A skater's body row must also carry class bit
  // 0x40; for anyone else that test is skipped, but the goalie-hold flag ends the overlay.
  bool stays = holdspuck(a) &&
               !(set == 1 && (cls & 0x0C) != 0) && !(set == 6 && (cls & 0x01) != 0) &&
               (isskater(a) || (m.flags & mf_goaliehold) == 0) &&
               (m.flags & mf_aioverlay) == 0 &&
               base != 1 && !((set == 0 || set == 12) && (cls & 0x08) != 0) &&
               (!isskater(a) || (cls & 0x40) != 0) &&
               (m.flags & mf_puckoverlay) != 0;
  if (stays) return;
  // The record's end mark and the actor's flag go together: with mf_puckoverlay left set,
  // addpuckoverlay would refuse to start the overlay again.
  state->blendflags |= ab_ended;
  m.flags &= ~mf_puckoverlay;
}

void moveevent(animstate *state) {
  shotanimevent(state);
  actor *a = ownerof(state);
  // A negative steer index means the actor has no skating request to change. Otherwise the request
  // is loaded, edited and stored back, so its remaining fields keep their values.
  if (a == nullptr || a->steer < 0) return;
  steerfields s = loadsteer(a);
  s.speedclass = 2;
  s.desiredspeed = maxskatespeed(a);
  storesteer(a, s);
}

void standend(animstate *state) {
  if (!ended(state)) return;
  actor *a = ownerof(state);
  if (a == nullptr) return;
  // Cleared before onanimend, so the actor no longer counts as standing when his next animation is
  // picked. standstill and seatanim set this bit.
  a->flags &= uint8_t(~af_absent);  // the standing flag
  onanimend(state);
}

void lockedend(animstate *state) {
  actor *a = ownerof(state);
  if (a == nullptr) return;
  if (!ended(state)) {
    // Once playback holds the row, the lock is released before the end, and the locomotion machine
    // may replace the held pose.
    if (state->playflags & ap_held) actoranimbits(a) &= uint8_t(~aa_lock);
    return;
  }
  // Row 514, the one seatanim starts, does not go on to onanimend. It clears the locomotion state,
  // goal distance and twist, and gives up the lock itself; without that the actor would stay
  // locked after the row.
  if (state->row != 514) {
    onanimend(state);
    return;
  }
  motionrecord &m = actormotion(a);
  m.state = 0;
  m.goaldistance = 0.0f;
  m.twist = 0;
  actoranimbits(a) &= uint8_t(~aa_lock);
  setfacealt(a->figure, 1);
  resetanimblend(&m);
}

void faceanimend(animstate *state) {
  actor *a = ownerof(state);
  if (a == nullptr) return;
  if (state->frame == 0) {
    setfaceexpr(a->figure, 0);
    setfacealt(a->figure, 0);
    setfaceeyes(a->figure, 0);
    setfaceeyes(a->figure, 1);
  }
  if (!ended(state)) return;
  setfaceexpr(a->figure, 0);
  setfacealt(a->figure, 0);
  setfaceeyes(a->figure, 0);
  objectiveflags(a) &= uint8_t(~of_locked);
  onanimend(state);
}

void soundfaceevent(animstate *state) {
  // Read before animend, which may start the next row in this same record; reading afterwards
  // could give the new row's flags.
  int32_t flags = animframeflags(state);
  animend(state);
  actor *a = ownerof(state);
  if (a == nullptr) return;
  if (flags & ff_sound) playsfxat2(62 + gamerand(4), a->fx, a->fz);
  if (flags & ff_spray) {
    // In this handler the spray bit turns the alternate face off, and it wins when ff_faceon is
    // set on the same frame.
    setfacealt(a->figure, 0);
  } else if (flags & ff_faceon) {
    setfacealt(a->figure, 1);
  }
}

void noanimevent(animstate *) {}

// clang-format off
std::array<animhandler, 65> animhandlers = {
    animend,        animendpuck,    animendskate,   animendaction,  // 0-3
    animend,        animendplain,   passanimevent,  shotanimevent,  // 4-7: 6 pass, 7 shot release
    shotorpassevent, endpuckoverlay, moveevent,     standend,       // 8-11: 8 pass or shot
    lockedend,      swinghandler,   blockanimevent, celebrationend, // 12-15: faceoff swing, block window, celebration
    noanimevent,    faceanimend,    lookoverlay,    twistoverlay,   // 16-19
    hitfallevent,   boardfallevent, getupendevent,  staggerevent,   // 20-23: falls
    staggerendevent, boardhitevent, overboardsevent, noanimevent,   // 24-27: falls
    checkhitevent,  stickcheckevent, checkendevent, stealcheck,     // 28-31: checks and steals
    noopevent,      liftfollowevent, locomotionendevent, hitsoundevent, // 32-35: checks, locomotion end, fall
    stickrowend,    stickrowend,    goaliepuckevent, goaliecoverend, // 36-39: stick rows, goalie
    actionrowend,   goalieholdevent, goaliestickevent, goaliesaveend, // 40-43: goalie
    goaliepokeevent, downrowend,    goalieglovevent, refhandevent,  // 44-47: goalie, 47 referee
    refdropevent,   refpickupevent, refnewpuckevent, goalierecoverend, // 48-51: referee, 51 goalie
    glovesevent,    punchevent,     stepevent,      blockevent,     // 52-55: fights
    grabevent,      celebrateevent, fallevent,      lieevent,       // 56-59: fights
    stanceevent,    reactevent,     throwevent,     squareoffhitevent, // 60-63: fights, 63 fight action
    soundfaceevent,                                                 // 64
};
// clang-format on

// ---- overlays ----------------------------------------------------------------------

animstate *startoverlay(actor *a, int32_t row, int32_t startframe) {
  animstate *head = chainhead(a);
  animrequest r;
  // Overlays are appended behind a body animation, so with an empty chain there is nothing to
  // attach to. On null the callers leave their row field at 0, and updatelookoverlays can try
  // again later.
  if (head == nullptr || !overlayrequest(a, row, startframe, ap_holdlast | ap_everyframe, &r)) return nullptr;
  return appendanim(head, &r, 1.0f);
}

int32_t lookrow(const actor *a, int32_t look) {
  // Looks under 1820, about 10 degrees, need no overlay, and a falling player gets none. 0
  // therefore means "no overlay" and is not used as a row here.
  if ((actormotion(a).flags & mf_fall) || anglesize(look) < 1820) return 0;
  bool left = angle16(look) <= 0;
  // Left-handed players' overlays are mirrored, so the side is swapped beforehand: a look of -4000
  // picks the left row for a right-handed player, and the right row, mirrored, for a left-handed
  // one.
  if (lefthanded(a)) left = !left;
  return left ? row_lookleft : row_lookright;
}

// 12743 is about 70 degrees. Up to there frame 0 is used with a variable weight, beyond it frame
// 1.
int32_t lookframe(const actor *a) { return anglesize(objectivelook(a)) > 12743 ? 1 : 0; }

int32_t twistrow(const actor *a, int32_t twist) {
  const motionrecord &m = actormotion(a);
  if ((m.flags & mf_fall) || (m.flags & mf_twistenable) == 0 || anglesize(twist) < 1820) return 0;
  return angle16(twist) <= 0 ? row_twistleft : row_twistright;
}

int32_t twistframe(const actor *a) {
  int32_t t = anglesize(actormotion(a).twist);
  // The steps lie near 30 and 60 degrees: a twist of 4000 uses frame 0, 8000 frame 1 and 12000
  // frame 2.
  return t < 5461 ? 0 : (t > 10921 ? 2 : 1);
}

void updatelookoverlays(actor *a) {
  motionrecord &m = actormotion(a);
  // A row whose record the playback has freed (its last frame) is forgotten,
  // so that the overlay can start again.
  if (m.lookrow != 0 && !chainplays(a, m.lookrow, nullptr)) m.lookrow = 0;
  if (m.twistrow != 0 && !chainplays(a, m.twistrow, nullptr)) m.twistrow = 0;
  if (m.lookrow == 0) {
    int32_t row = lookrow(a, objectivelook(a));
    // The row is remembered only if the start worked. A nonzero lookrow keeps a second look
    // overlay from being added while the first is in the chain.
    if (row != 0 && startoverlay(a, row, lookframe(a)) != nullptr) m.lookrow = row;
  }
  if ((m.flags & mf_twistenable) && m.twistrow == 0) {
    int32_t row = twistrow(a, m.twist);
    if (row != 0 && startoverlay(a, row, twistframe(a)) != nullptr) m.twistrow = row;
  }
}

void lookoverlay(animstate *state) {
  actor *a = ownerof(state);
  if (a == nullptr) return;
  motionrecord &m = actormotion(a);
  int32_t look = objectivelook(a);
  int32_t wanted = lookrow(a, look);
  // While the wanted side is unchanged the running overlay is only moved to the right frame. A
  // change of side or a look that became too small falls through and ends it.
  if (wanted != 0 && state->row == wanted) {
    seekanim(state, lookframe(a));
    // The weight grows with the angle, so the head turns smoothly: a look of 6372 gives about 0.5.
    // Frame 1 keeps the weight the record already has.
    if (state->frame == 0) setanimweight(state, float(anglesize(look)) / looksweep);
    return;
  }
  state->blendflags |= ab_ended;
  // Forgotten before the new start, so a failed start leaves 0 and not the row of an overlay that
  // has just been ended.
  m.lookrow = 0;
  if (wanted != 0 && startoverlay(a, wanted, lookframe(a)) != nullptr) m.lookrow = wanted;
}

void twistoverlay(animstate *state) {
  actor *a = ownerof(state);
  if (a == nullptr) return;
  motionrecord &m = actormotion(a);
  // Handled like the look overlay, but the row also depends on mf_twistenable: clearing that flag
  // makes twistrow return 0, and the overlay ends at its next call.
  int32_t wanted = twistrow(a, m.twist);
  if (wanted != 0 && state->row == wanted) {
    seekanim(state, twistframe(a));
    setanimweight(state, float(anglesize(m.twist)) / twistsweep);
    return;
  }
  state->blendflags |= ab_ended;
  m.twistrow = 0;
  if (wanted != 0 && startoverlay(a, wanted, twistframe(a)) != nullptr) m.twistrow = wanted;
}

void addpuckoverlay(actor *a) {
  if (!isskater(a) || !holdspuck(a)) return;
  motionrecord &m = actormotion(a);
  // Both overlays exclude each other, and a set mf_puckoverlay means this one is already in the
  // chain.
  if (m.flags & (mf_aioverlay | mf_puckoverlay)) return;
  animstate *head = chainhead(a);
  if (head == nullptr) return;
  animrequest r;
  // Starts at the frame that matches the body row's stride phase, so the stick work begins in step
  // with the legs.
  int32_t frame = transitionframe(row_puckoverlay, head->row, head->frame);
  if (!overlayrequest(a, row_puckoverlay, frame, ap_loop | ap_everyframe, &r)) return;
  if ((animentryflags(r.entry) & ae_nodouble) && chainplays(a, row_puckoverlay, r.entry)) return;
  m.flags |= mf_puckoverlay;
  appendanim(head, &r, 1.0f);
}

void addaioverlay(actor *a, int32_t row) {
  motionrecord &m = actormotion(a);
  // A goalie holding the puck and the referee get no overlay from this call; only the puck
  // overlay's flag is dropped.
  if ((isgoalie(a) && (m.flags & mf_goaliehold)) || isreferee(a)) {
    m.flags &= ~mf_puckoverlay;
    return;
  }
  resetanimblend(&m);
  animstate *head = chainhead(a);
  animrequest r;
  if (head == nullptr || !overlayrequest(a, row, 4, ap_everyframe, &r)) return;
  m.flags |= mf_aioverlay;
  // endpuckoverlay needs this flag to keep its record, so clearing it ends a running puck overlay
  // at its next call, while mf_aioverlay keeps addpuckoverlay from adding a new one.
  m.flags &= ~mf_puckoverlay;
  appendanim(head, &r, 0.8f);
}

// Turns the look and not the body: the absolute angle is stored relative to the facing. With
// facing 16384, an angle of 20000 becomes a look of 3616.
void setfacing(actor *a, int32_t angle) { setobjectivelook(a, angle16(angle - a->facing)); }

// ---- set pieces --------------------------------------------------------------------

void standstill(actor *a) {
  motionrecord &m = actormotion(a);
  bool stopped = playstopped();
  setobjectivelook(a, 0);
  a->speed = 0.0f;
  resetanimblend(&m);
  // Must follow resetanimblend, which puts the factor back to 1.0. While play runs the row plays
  // at half rate with a factor of 2, and at normal rate with 1 while play is stopped.
  m.speedfactor = stopped ? 1.0f : 2.0f;
  playfigureanim(a, 513, ap_holdlast | ap_everyframe, stopped ? 1.0f : 0.5f, -1, 1, 0);
  a->flags |= af_absent;  // the standing flag
  actoranimbits(a) |= aa_lock;
  a->flags3 |= 0x01;
  // Set after playfigureanim, because starting a row clears the set-piece flag.
  m.flags |= mf_setpiece;
}

void benchentryanim(actor *a) {
  motionrecord &m = actormotion(a);
  bool stopped = playstopped();
  resetanimblend(&m);
  m.speedfactor = stopped ? 0.85f : 1.6f;
  // The last argument cuts straight to the row instead of blending from the old pose. The lock
  // keeps the locomotion machine off it until the lock bit is cleared.
  playfigureanim(a, 512, 0, stopped ? 1.0f : 0.5f, -1, 1, 1);
  actoranimbits(a) |= aa_lock;
  a->flags3 &= uint8_t(~0x01);
  m.flags |= mf_setpiece;
}

void seatanim(actor *a) {
  motionrecord &m = actormotion(a);
  setobjectivelook(a, 0);
  a->speed = 0.0f;
  resetanimblend(&m);
  // A quarter turn, which is the +x direction, since integrate takes the x velocity from the sine
  // of the angle. boxexitanim uses the opposite one.
  a->facing = 0x4000;
  m.speedfactor = 0.9f;
  playfigureanim(a, 514, 0, 1.0f, -1, 1, 0);
  a->flags |= af_absent;  // the standing flag
  actoranimbits(a) |= aa_lock;
  a->flags3 |= 0x01;
  m.flags |= mf_setpiece;
  takestick(a->figure);
  setfigurehand(a->figure, 0, 0);
  setfigurehand(a->figure, 1, 0);
  setfaceexpr(a->figure, 1);
  setfacealt(a->figure, 1);
  setfaceeyes(a->figure, 0);
  clearfigurepairings();
}

void boxexitanim(actor *a) {
  motionrecord &m = actormotion(a);
  // With the previous position set to the present one, the actor shows no movement for the last
  // step.
  a->prevfx = a->fx;
  a->prevfy = a->fy;
  a->prevfz = a->fz;
  resetanimblend(&m);
  a->facing = int16_t(0xC000 - 0x10000);
  m.speedfactor = 1.2f;
  playfigureanim(a, 542, 0, 1.0f, -1, 1, 1);
  actoranimbits(a) |= aa_lock;
  a->flags3 &= uint8_t(~0x01);
  m.flags |= mf_setpiece;
}

void penaltyreactanim(actor *a) {
  static constexpr std::array<int32_t, 3> rows = {547, 548, 554};
  motionrecord &m = actormotion(a);
  resetanimblend(&m);
  playfigureanim(a, rows[size_t(gamerand(3))], 0, 1.0f, -1, 1, 0);
  // Set after the start, which clears the set-piece flag of the old row.
  m.flags |= mf_setpiece;
  setfaceexpr(a->figure, 1);
  setfacealt(a->figure, 1);
  setfaceeyes(a->figure, 0);
}

void boxanim(actor *a) {
  resetanimblend(&actormotion(a));
  // gamerand(40) gives 0 to 39, so the row plays at 0.80 to 1.19 of its normal rate and several
  // players do not move in unison.
  float speed = float(gamerand(40) + 80) * 0.01f;
  playfigureanim(a, 534, 0, speed, -1, 1, 0);
  setfaceexpr(a->figure, 0);
  setfacealt(a->figure, 0);
  setfaceeyes(a->figure, 0);
}

int32_t teammateahead(const actor *a) {
  if (a->index >= playercount) return 0;
  int32_t first = a->index < 6 ? 0 : 6;
  // Both players are projected 8 steps ahead at their present velocities, so the test concerns
  // where they will be and not where they are.
  float ax = a->fx + 8.0f * a->fvx, az = a->fz + 8.0f * a->fvz;
  for (int32_t i = first; i < first + 6; i++) {
    const actor &o = actors[size_t(i)];
    if (i == a->index || o.active == 0) continue;
    float dx = o.fx + 8.0f * o.fvx - ax, dz = o.fz + 8.0f * o.fvz - az;
    int32_t dir = fixatan2(int32_t(dx), int32_t(dz));
    // Within about 30 degrees to either side of the facing counts as ahead, at whatever distance.
    // The first match decides.
    if (anglesize(dir - a->facing) < 5461) return 1;
  }
  return 0;
}

// ---- motion rules ------------------------------------------------------------------

namespace {

// Free skating is not allowed while the players stand at a faceoff: the
// flow's play-stopped flag is up and the faceoff is being taken.
bool freeskating() { return !((flowflags() & ff_playstopped) != 0 && (mstate.playflags[1] & 0x01) != 0); }

// The goalie's skate bit: bit 0 of his end's goalie word (the dump-in stop
// that lets him skate out freely).
bool goalieskatebit(const actor *a) { return (defendedendflags(a) & 0x01u) != 0; }

// The match's drill flag: a drill that opened with the puck on a stick.
bool drillmatch() { return drillplay(); }

// The heading offset that keeps the actor moving along its present heading.
int16_t keepheading(const actor *a) { return angle16(a->heading - a->facing); }

}  // namespace

void animstep(actor *a, stepvalues *step) {
  const animstate *h = chainhead(a);
  // With no animation the step keeps the values the caller gave it.
  if (h == nullptr || h->entry == nullptr) return;
  float root[3];
  animrootmotion(h, root);
  int32_t offset = int32_t(std::lround(root[0]));
  int32_t change = int32_t(std::lround(root[1]));
  step->speed = root[2];
  float factor = actormotion(a).speedfactor;
  // applyspeed multiplies the speed by this factor, so the turn is divided by it and the rest goes
  // into the heading offset. The direction of travel stays the same: change 100 with factor 2
  // becomes change 50 and offset +50. A factor of 0 is skipped to avoid the division.
  if (factor != 1.0f && change != 0 && factor != 0.0f) {
    int32_t kept = int32_t(float(change) / factor);
    offset += change - kept;
    change = kept;
  }
  step->headingoffset = angle16(offset);
  step->facingchange = angle16(change);
}

float speedlimit(actor *a) {
  if (drillmatch() || !facingtarget(a)) {
    bool holds = holdspuck(a);
    float s = holds ? carryspeed(a) : maxskatespeed(a);
    if (isgoalie(a) && holds) s *= 0.5f;
    return s;
  }
  float desired = a->steer >= 0 ? loadsteer(a).desiredspeed : 0.0f;
  // While he faces a target the limit is the larger of the present and the desired speed, so the
  // limit alone does not slow him down.
  return a->speed > desired ? a->speed : desired;
}

void applyspeed(actor *a, stepvalues *step) {
  motionrecord &m = actormotion(a);
  float limit = speedlimit(a);
  // Order of the step: the steady turn and the drift are added, the speed factor is applied, the
  // facing is turned, the heading is set from the new facing, and the speed is limited last.
  if (m.turnstep != 0) step->facingchange = angle16(step->facingchange + m.turnstep);
  if (m.driftspeed != 0.0f && (m.flags & mf_driftoff) == 0) {
    step->speed += m.driftspeed;
    if (step->speed > limit) step->speed = limit;
    if (step->speed < 0.0f) step->speed = 0.0f;
  }
  if (m.speedfactor != 1.0f) step->speed *= m.speedfactor;
  a->facing = angle16(a->facing + step->facingchange);
  a->heading = angle16(a->facing + step->headingoffset);
  float v = step->speed;
  if (playstopped()) {
    // While play is stopped an animation may not push the actor past three quarters of his limit:
    // with limit 40, present speed 20 and a step of 35, he stays at 20.
    if (v > limit * 3.0f * 0.25f && a->speed < v) v = a->speed;
  } else {
    if (v > limit) v = limit;
    float desired = a->steer >= 0 ? loadsteer(a).desiredspeed : 0.0f;
    if (actorpendingaction(a) >= 0 && v > desired && skilllevel() >= 2) v -= 3.75f;
  }
  a->speed = v;
}

void applystep(actor *a, stepvalues *step) {
  applyspeed(a, step);
  collideactor(a);
}

int32_t turnrate(const actor *a) {
  float top = maxskatespeed(a);
  float k = turnedaround(a) ? 1.8f : 1.2f;
  float ratio = top > 0.0f ? a->speed / top : 0.0f;
  // Faster skaters turn more slowly. From a standstill the rate is 1637 a step, about 9 degrees;
  // at top speed it is 851, or 458 when turned around.
  return int32_t(655.0f * (2.5f - ratio * k));
}

void turnfacing(actor *a, stepvalues *step) {
  int32_t error = actormotion(a).headingerror;
  // The turn the animation already makes is subtracted first, so both together do not overshoot
  // the error: error 3000, change 500 and rate 851 give a change of 1351.
  int32_t move = clampangle(error - step->facingchange, turnrate(a));
  step->facingchange = angle16(step->facingchange + move);
}

void standmotion(actor *a, stepvalues *step) {
  motionrecord &m = actormotion(a);
  bool turned = turnedaround(a);
  step->headingoffset = angle16(turned ? 0x8000 : 0);
  step->facingchange = 0;
  steerfields s{};
  if (a->steer >= 0) s = loadsteer(a);
  int32_t speedclass = s.speedclass & 3;
  bool reached = (s.flags0 & 0x01) != 0;
  float d = m.goaldistance, v = a->speed;
  // The heading offset that points the motion at the desired heading.
  auto towarddesired = [&] { step->headingoffset = angle16(m.desiredheading - a->facing - step->facingchange); };
  // Only states 1 and 5 alter the speed here. In other states the present speed is carried on and
  // friction in integrate wears it down.
  if (m.state == 1) {
    if (facingtarget(a) && speedclass == 0) {
      v -= v * 0.04f;
      if (v < 0.0f) v = 0.0f;
      if (isskater(a) && !turned) turnfacing(a, step);
    }
    // Within 48 of the goal and slower than 12, the actor counts as arrived and stops dead instead
    // of creeping.
    if (speedclass == 0 && d <= 48.0f && v < 12.0f) {
      v = 0.0f;
      if (playstopped()) step->facingchange = angle16(clampangle(m.headingerror, 655));
    } else if (a->teamplay != 5) {
      // An actor who stands still more than 48 from his goal gets a small push of 0.4 toward the
      // desired heading, so he does not stay stuck short of it.
      if (d > 48.0f && !reached && v <= 0.2f) {
        towarddesired();
        v = 0.4f;
      }
    } else if (d > 48.0f) {
      // Set before towarddesired runs, since that subtracts the turn: applyspeed adds the offset
      // to the facing after turning.
      step->facingchange = angle16(clampangle(m.headingerror, 655));
      if (v <= 0.2f) v = 0.4f;
      towarddesired();
    }
  } else if (m.state == 5) {
    if (speedclass != 0 || d > 48.0f || v >= 12.0f) {
      v -= 3.95f;
      if (v < 0.0f) v = 0.0f;
    } else {
      v = 0.0f;
    }
    if (d > 48.0f && !reached && v <= 0.2f) {
      v = 0.4f;
      towarddesired();
    }
    turnfacing(a, step);
  }
  step->speed = v;
}

float brakingtravel(const actor *a, float v) {
  const motionrecord &m = actormotion(a);
  float u = v;
  // With mf_slide2 only the speed above the desired one has to be shed. At or below it the step
  // count is held at 0 and so is the travel.
  if ((m.flags & mf_slide2) && a->steer >= 0) u = v - loadsteer(a).desiredspeed;
  float n = u / 3.95f;
  if (n < 0.0f) n = 0.0f;
  return 3.95f * n * (n - 1.0f) / 2.0f + v * n;
}

void skatemotion(actor *a, stepvalues *step) {
  turnfacing(a, step);
  motionrecord &m = actormotion(a);
  steerfields s{};
  if (a->steer >= 0) s = loadsteer(a);
  int32_t speedclass = s.speedclass & 3;
  bool pending = actorpendingaction(a) >= 0;
  float d = m.goaldistance, v = a->speed, limit = speedlimit(a);
  float r = float(getrating(a, 1)) / 7.0f, e = energyterm(a);
  // A pending action at speed class 3 pushes off harder: rating 7 and full energy give 7.0 a step
  // instead of 2.5. A pending action also brakes harder, 11.5 in the same case instead of 3.75.
  float acc = speedclass == 3 && pending ? r + e + 5.0f : 2.5f;
  float dec = pending ? 4.0f - e + 7.5f + 2.0f - r : 3.75f;
  float travel = brakingtravel(a, v);
  // Beyond 240 he builds up speed without looking at the braking distance. Closer in, he
  // accelerates only while the estimated travel plus one more step still falls short of the goal.
  if (d > 240.0f && v < limit && m.state != 5) {
    v = std::fmin(v + acc, limit);
  } else if (d <= 48.0f || travel + v + acc >= d || m.state == 5 || m.state == 3) {
    // A stop that would overrun the goal even with this braking brakes twice as hard.
    if (m.state == 3 && d <= 240.0f && travel + v + dec > d) dec *= 2.0f;
    if (speedclass != 0 || d > 48.0f || v >= 12.0f) {
      v -= dec;
      if (v < 0.0f) v = 0.0f;
    } else {
      v = 0.0f;
    }
  } else {
    v = std::fmin(v + acc, limit);
  }
  step->speed = v;
  if (turnedaround(a) && step->headingoffset == 0) step->headingoffset = angle16(step->facingchange - 0x8000);
}

void glidemotion(actor *a, stepvalues *step) {
  motionrecord &m = actormotion(a);
  float previous = a->speed, v = previous, limit = speedlimit(a);
  bool stopped = playstopped();
  if (a->steer >= 0 && loadsteer(a).status != 0) {
    float d = m.goaldistance;
    // Three bands: beyond 960 he speeds up by 2.5, between 240 and 960 he gains 0.2, which makes
    // up for the friction integrate takes without the puck, and within 240 he brakes by 3.75.
    if (d < 960.0f || v >= limit || stopped) {
      if (stopped || d <= 240.0f) {
        v -= 3.75f;
        if (v < 0.0f) v = 0.0f;
      } else {
        v += 0.2f;
      }
    } else {
      v = std::fmin(v + 2.5f, limit);
    }
    if (!stopped && v < 12.0f) v = 12.0f;
  }
  // When the steady turn is larger than what is left to turn, the remainder is used instead and
  // the steady turn is cleared, since applyspeed would otherwise add it and overshoot.
  if (m.turnstep != 0 && anglesize(m.turnstep) > anglesize(m.headingerror)) {
    step->facingchange = angle16(step->facingchange + m.headingerror);
    m.turnstep = 0;
  }
  // Slowing down tightens the turn: from 20 to 16.25 the scale is about 1.19. From a standstill it
  // is 2.0, which also avoids dividing by zero.
  float scale = previous > 0.0f ? 2.0f - v / previous : 2.0f;
  scale = std::fmin(std::fmax(scale, 0.9f), 2.0f);
  step->facingchange = angle16(int32_t(float(step->facingchange) * scale));
  turnfacing(a, step);
  step->headingoffset = angle16(turnedaround(a) ? 0x8000 : 0);
  step->speed = v;
}

void turnmotion(actor *a, stepvalues *step) {
  motionrecord &m = actormotion(a);
  const animstate *h = chainhead(a);
  int32_t row = h != nullptr ? h->row : -1, frame = h != nullptr ? h->frame : 0;
  if ((row == 75 && frame >= 17 && frame <= 30) || (row == 76 && frame >= 17 && frame <= 40)) step->speed = 0.0f;
  if (row == 1296 || row == 1548) step->speed *= 0.2f;
  bool turned = turnedaround(a);
  if (turned && !playstopped()) step->speed *= 0.9f;
  // Above about 162 degrees, or with mf_turn set, the animation makes the turn and no correction
  // is added, except for a turned-around player with mf_turn, who is steered by his heading.
  if (anglesize(m.headingerror) > 29491 || (m.flags & mf_turn)) {
    if (turned && (m.flags & mf_turn)) {
      int32_t error = angle16(m.desiredheading - a->heading);
      step->facingchange = angle16(step->facingchange + clampangle(error - step->facingchange, turnrate(a)));
    }
  } else if (!facingtarget(a)) {
    turnfacing(a, step);
  }
}

void hardturnmotion(actor *a, stepvalues *step) {
  motionrecord &m = actormotion(a);
  const animstate *h = chainhead(a);
  int32_t row = h != nullptr ? h->row : -1, frame = h != nullptr ? h->frame : 0;
  if (row == 48 || row == 292) {
    step->facingchange = 0;
    return;
  }
  int32_t error = m.headingerror;
  // The steady turn ends after frame 9, when it points away from the remaining error, or when it
  // would overshoot it. In the last case the exact remainder is turned.
  if (frame > 9) {
    m.turnstep = 0;
  } else if (m.turnstep != 0 && (m.turnstep < 0) != (error < 0)) {
    m.turnstep = 0;
  } else if (m.turnstep != 0 && anglesize(m.turnstep) > anglesize(error)) {
    step->facingchange = angle16(step->facingchange + error);
    m.turnstep = 0;
  }
  uint8_t cls = rowclass(row);
  bool narrow = (rowset(row) == 0 || rowset(row) == 1) && (cls & 0x03) == 0x03;
  int32_t speedclass = a->steer >= 0 ? (loadsteer(a).speedclass & 3) : 0;
  // Rows with both low class bits in sets 0 and 1 keep their own turn, unless at most about 45
  // degrees remain at speed class 3.
  if (!narrow || (anglesize(error) <= 8191 && speedclass == 3)) turnfacing(a, step);
}

void spinmotion(actor *a, stepvalues *step) {
  motionrecord &m = actormotion(a);
  step->facingchange = angle16(clampangle(m.desiredheading - a->facing, 655));
  // While the body turns toward the desired heading by at most 655 a step, this offset cancels the
  // turn, so he keeps travelling along the heading at which the spin began.
  step->headingoffset = angle16(m.startheading - a->facing - step->facingchange);
}

void applymotionheading(actor *a) {
  motionrecord &m = actormotion(a);
  if (m.driftspeed == 0.0f || (m.flags & mf_driftoff)) return;
  // Adds the skating and drift velocities as vectors, with sine and cosine scaled by 65536: speed
  // 30 and a drift of 40 at a right angle give speed 50. Run it after applyspeed, which sets
  // heading and speed, and before collideactor, which moves the actor by them.
  float vx = a->speed * float(fixsin(a->heading)) / 65536.0f +
             m.driftspeed * float(fixsin(m.driftdirection)) / 65536.0f;
  float vz = a->speed * float(fixcos(a->heading)) / 65536.0f +
             m.driftspeed * float(fixcos(m.driftdirection)) / 65536.0f;
  a->heading = angle16(floatbearing(vx, vz, 256.0f));
  a->speed = std::sqrt(vx * vx + vz * vz);
}

void driftdecay(actor *a) {
  motionrecord &m = actormotion(a);
  int32_t rel = angle16(m.driftdirection - m.desiredheading);
  float along = m.driftspeed * float(fixcos(rel)) / 65536.0f;
  float across = m.driftspeed * float(fixsin(rel)) / 65536.0f;
  // Drift along the desired heading is kept, drift against it is halved, and sideways drift is
  // halved and dropped below 3: along 10 and across 8 becomes across 4, then 0.
  if (along < 0.0f) along *= 0.5f;
  across *= 0.5f;
  if (std::fabs(across) < 3.0f) across = 0.0f;
  float speed = std::sqrt(along * along + across * across);
  if (speed < 3.0f) {
    m.driftspeed = 0.0f;
    // A remainder below 3 ends the drift for good; the flag makes applyspeed and
    // applymotionheading ignore it.
    m.flags |= mf_driftoff;
    return;
  }
  m.driftdirection = angle16(m.desiredheading + floatbearing(across, along, 256.0f));
  m.driftspeed = speed;
}

void skatespeed(actor *a, stepvalues *step) {
  steerfields s{};
  if (a->steer >= 0) s = loadsteer(a);
  int32_t dir = fixatan2(s.steerx - a->x, s.steerz - a->z);
  int32_t rate = goalieturnrate(a);
  int32_t error = int16_t(angle16(dir - a->heading));
  int32_t heading = angle16(a->heading + clampangle(error, rate));
  // The body does not turn here. Only the direction of travel swings toward the steering point,
  // held as an offset from the unchanged facing.
  step->headingoffset = angle16(heading - a->facing);
  step->facingchange = 0;
  float top = goalietopspeed(a);
  if (!(top > 0.0f)) top = maxskatespeed(a);
  float target = std::fmin(s.desiredspeed, top), v = a->speed;
  // A point behind him he reaches at his turn rate only by a wide loop, and
  // circles one that stays close: he stops instead, and from a standstill
  // sets off toward it (his turn rate then allows any turn).
  if (std::abs(error) >= 0x4000 && std::abs(error) > rate) target = 0.0f;
  // A goalie at his target (his request's arrival mark, or within 48 of
  // it, where the controller takes him as standing there) slows down and
  // stops; otherwise he skates toward the desired speed, held back in his
  // stance rows.
  int32_t row = headrow(a);
  bool arrived = (s.flags0 & 0x01) != 0 || actormotion(a).goaldistance <= 48.0f;
  if (arrived) {
    v *= 0.8f;
  } else {
    v = v < target ? std::fmin(v + 2.5f, target) : std::fmax(v - 3.75f, target);
    if (row == 1864 || row == 2053 || row == 2326) v *= 0.8f;
  }
  if (v < 0.0f) v = 0.0f;
  step->speed = v;
  // While he faces a target, his look follows the direction in which he travels.
  if (facingtarget(a)) setobjectivelook(a, step->headingoffset);
}

void actionmotion(actor *a) {
  animstate *h = chainhead(a);
  if (h == nullptr || h->entry == nullptr) return;
  motionrecord &m = actormotion(a);
  int32_t row = h->row, frame = h->frame;
  stepvalues st;
  // The action class of the head animation selects the motion rule. Most cases fill the step, let
  // a rule adjust it and hand it to applystep; a case that leaves that out does not move the actor
  // here.
  switch (animentryaction(h->entry)) {
    case 1:
      if ((isgoalie(a) && goalieskatebit(a)) || drillmatch()) {
        skatespeed(a, &st);
        applystep(a, &st);
      } else if (m.holdcount != 0) {
        // Travels on along the present heading at the present speed, whichever way the body faces.
        // When none of the three branches applies, the actor is not moved at all.
        st.headingoffset = keepheading(a);
        st.speed = a->speed;
        applystep(a, &st);
      } else if (freeskating()) {
        standmotion(a, &st);
        applystep(a, &st);
      }
      break;
    case 2:
      standmotion(a, &st);
      applystep(a, &st);
      break;
    case 3:
      if (!isgoalie(a)) {
        standmotion(a, &st);
      } else if (goalieskatebit(a)) {
        skatespeed(a, &st);
      }
      applystep(a, &st);
      break;
    case 4:
      if (currentstate(a) != stateprec || m.state != 0) {
        animstep(a, &st);
        skatemotion(a, &st);
      } else {
        standmotion(a, &st);
      }
      applystep(a, &st);
      break;
    case 5:
    case 6:
      glidemotion(a, &st);
      applystep(a, &st);
      break;
    case 7:
      animstep(a, &st);
      turnmotion(a, &st);
      applystep(a, &st);
      break;
    case 8:
      animstep(a, &st);
      hardturnmotion(a, &st);
      applyspeed(a, &st);
      // applystep taken apart: the drift has to be mixed in after the speed is set and before the
      // actor moves, and it decays only once it has been used.
      applymotionheading(a);
      driftdecay(a);
      collideactor(a);
      break;
    case 9:
      animstep(a, &st);
      st.facingchange = angle16(clampangle(m.headingerror, 1311));
      applystep(a, &st);
      break;
    case 10:
    case 11:
      animstep(a, &st);
      spinmotion(a, &st);
      applystep(a, &st);
      break;
    case 12:
      // The drift is lowered by 3 each step down to -10, and applyspeed adds it to the animation's
      // speed, so it turns from a push into a brake: 5, 2, -1, -4, -7, -10.
      m.driftspeed = std::fmax(m.driftspeed - 3.0f, -10.0f);
      animstep(a, &st);
      turnfacing(a, &st);
      applystep(a, &st);
      break;
    case 13:
      animstep(a, &st);
      if (!turnedaround(a)) st.facingchange = angle16(clampangle(m.desiredheading - a->facing, turnrate(a)));
      applystep(a, &st);
      break;
    case 15:
      if (frame > ((row == 552 || row == 553) ? 20 : 8)) m.turnstep = 0;
      animstep(a, &st);
      // Makes up for the 0.2 that integrate takes off a player without the puck, so he coasts at
      // an even speed.
      st.speed = a->speed + 0.2f;
      applystep(a, &st);
      break;
    case 16:
      animstep(a, &st);
      st.speed = shotmotionhook(a, st.speed);
      applystep(a, &st);
      break;
    case 17:
      m.driftspeed = std::fmax(m.driftspeed - 3.0f, 0.0f);
      animstep(a, &st);
      applyspeed(a, &st);
      applymotionheading(a);
      collideactor(a);
      break;
    case 18:
      if (m.flags & mf_contactmove) {
        animstep(a, &st);
        st.headingoffset = keepheading(a);
        applystep(a, &st);
        // Called after the actor's own move and collision, and only for a valid partner index.
        if (m.partner >= 0 && m.partner < animatedcount) skatetopoint(a, &actors[size_t(m.partner)]);
        break;
      }
      if (m.holdcount != 0) {
        animstep(a, &st);
        st.headingoffset = keepheading(a);
      } else {
        // Leftover turn and drift are cleared first, since applyspeed would add them to the
        // standing motion.
        m.turnstep = 0;
        m.driftspeed = 0.0f;
        standmotion(a, &st);
      }
      applystep(a, &st);
      break;
    case 19:
      if (row >= 1026 && row <= 1028 && (m.flags & mf_contactmove) == 0) {
        m.state = 0;
        standmotion(a, &st);
        applystep(a, &st);
      }
      break;
    case 20:
      animstep(a, &st);
      motionstep(h, &st);
      break;
    case 21:
      st.headingoffset = keepheading(a);
      st.speed = a->speed * 0.6f;
      applystep(a, &st);
      break;
    case 22:
    case 23:
      skatespeed(a, &st);
      applystep(a, &st);
      break;
    case 24:
      // State 0 matches neither branch of standmotion, so the actor just slides on and friction
      // slows him.
      m.state = 0;
      standmotion(a, &st);
      applystep(a, &st);
      break;
    case 25:
    case 30:
      break;
    case 26:
      m.state = 0;
      standmotion(a, &st);
      if (st.speed > 12.0f) st.speed = 12.0f;
      applystep(a, &st);
      break;
    case 27:
      animstep(a, &st);
      refturnhook(a, &st);
      applystep(a, &st);
      break;
    case 28:
      animstep(a, &st);
      refmovehook(a, &st);
      applystep(a, &st);
      break;
    default:
      animstep(a, &st);
      applystep(a, &st);
      break;
  }
}

// ---- the collision pass ------------------------------------------------------------

void integrate(actor *a) {
  a->prevfx = a->fx;
  a->prevfz = a->fz;
  if (a->speed < 0.0f) a->speed = 0.0f;
  if (a->index == puckindex) {
    puckmotion(a);
    return;
  }
  // The velocity comes from the speed before friction, so friction taken off below first shows in
  // the next step's movement.
  a->fvx = a->speed * float(fixsin(a->heading)) / 65536.0f;
  a->fvz = a->speed * float(fixcos(a->heading)) / 65536.0f;
  if (a->fvy != 0.0f || a->fy > 0.0f) {
    // Fall of 1.8 a step while off the ice: a vertical speed of 9 lifts him by 7.2, then by 5.4.
    // Passing below the ice puts him back at height 0 with no bounce.
    a->fvy -= 1.8f;
    a->fy += a->fvy;
    if (a->fy < 0.0f) {
      a->fy = 0.0f;
      a->fvy = 0.0f;
    }
    if (a->fy > 0.0f) a->speed += 0.1f;
  }
  // A puck holder loses a quarter of the speed the others lose.
  a->speed -= holdspuck(a) ? 0.05f : 0.2f;
  if (a->speed < 0.0f) a->speed = 0.0f;
  a->fx += a->fvx;
  a->fz += a->fvz;
}

void collideactor(actor *a) {
  if (a->index == puckindex) {
    // Caps the puck's speeds before it moves, which bounds how far it can travel in one step.
    if (a->fvy > 80.0f) a->fvy = 80.0f;
    if (a->speed > 300.0f) a->speed = 300.0f;
  }
  integrate(a);
  if (a->index < puckindex) {
    playerbounds(a);
    const motionrecord &m = actormotion(a);
    // While a contact or a hold is in progress, the actor last touched is left out, so the same
    // collision is not handled afresh each step.
    bool skiplast = (m.flags & mf_contact) != 0 || m.holdcount != 0;
    for (int32_t i = 0; i < animatedcount; i++) {
      actor &o = actors[size_t(i)];
      if (i == a->index || o.active == 0) continue;
      float reach = a->radius + o.radius;
      // A cheap box test on both axes before the full check: with radii of 20 and 20, players 40
      // or more apart along x or z are passed over.
      if (std::fabs(o.fx - a->fx) >= reach || std::fabs(o.fz - a->fz) >= reach) continue;
      if (skiplast && lastcontact(a) == i) continue;
      playerscollide(a, &o);
    }
  }
  // Last, so the synced position includes the move and the corrections made by boards and
  // collisions.
  syncactorpos(a);
}
