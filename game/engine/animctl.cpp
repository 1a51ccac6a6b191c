// The player animation controller: starting a row, the stride phase, the
// locomotion state choice and its planning, the per-tick step, the set pieces
// and the figures' drawing positions.  The row choosers and the starters of the
// locomotion states are in animrows.
#include "engine/animctl.h"

#include <array>
#include <cmath>
#include <cstring>

#include "ai/teamai.h"
#include "engine/actors.h"
#include "engine/bearing.h"
#include "engine/animctlhelp.h"
#include "engine/anim.h"
#include "engine/animevt.h"
#include "engine/animset.h"
#include "engine/checks.h"
#include "engine/gamerand.h"
#include "engine/idleanim.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "engine/skate.h"
#include "present/nets.h"
#include "present/puck.h"
#include "present/scene.h"
#include "engine/staterng.h"
#include "fixmath.h"
#include "pending.h"

// ---- fields ------------------------------------------------------------------------

// The controller's words in the actor's work area.
uint8_t &actoranimbits(actor *a) { return actorwork8(a, aw_animbits); }
// Headings here are 16-bit angles with 65536 to a full turn, so 0x4000 is a quarter turn and
// differences must be taken with the wrapping helpers.
int16_t actordesiredheading(const actor *a) { return actorwork16(a, aw_desiredheading); }
void setactordesiredheading(actor *a, int16_t heading) { setactorwork16(a, aw_desiredheading, heading); }
int32_t actorpendingaction(const actor *a) { return actorwork32(a, aw_pendingaction); }
void setactorpendingaction(actor *a, int32_t action) { setactorwork32(a, aw_pendingaction, action); }

using namespace ctlhelp;

// Returns the blend words to neutral: no drift, speed factor 1, no turn step. Dropping
// mf_chooserstarted also means that a locomotion row started afterwards through playfigureanim
// gets no puck overlay until the bit is set again.
void resetanimblend(motionrecord *motion) {
  motion->driftspeed = 0.0f;
  motion->speedfactor = 1.0f;
  motion->flags |= mf_driftoff;
  motion->turnstep = 0;
  motion->flags &= ~mf_chooserstarted;
}

// The mask keeps the arrival code within 0 to 3, whatever its higher bits hold.
int32_t stopdistance(const actor *a) { return arrivalradii[size_t(loadsteer(a).arrival & 3)]; }

// ---- starting a row ----------------------------------------------------------------

namespace {

// Rows outside the sets that count as falls.
constexpr std::array<int32_t, 7> extrafallrows = {10003, 10005, 10006, 10012, 10013, 10018, 10024};

}  // namespace

// Starts a row on the actor's slot and brings the lock, fall and turnaround bits into line with
// it. The entry and slot are checked before anything is written, but a null from the start itself
// comes after the flags have changed. A negative blendframes asks for the default length.
animstate *playfigureanim(actor *a, int32_t row, int32_t extraflags, float speed, int32_t startframe, int32_t lock,
                          int32_t nocrossfade, int32_t blendframes) {
  uint8_t *bank = nullptr;
  animentry *e = rowentry(row, &bank);
  int32_t *slot = slotof(a);
  // Without an entry or a slot the previous animation goes on playing.
  if (e == nullptr || slot == nullptr) return nullptr;
  int32_t frames = animentryframes(e);
  // An out-of-range start falls back to frame 0, which lets callers pass -1 for "from the
  // beginning".
  if (startframe < 0 || startframe >= frames) startframe = 0;
  motionrecord &m = actormotion(a);
  m.speedrequest = speed;
  // These bits belong to the row being replaced. A caller that wants one of them for the new row
  // must set it after this call; mf_fall is the exception, set again below when the row is a fall.
  m.flags &= ~(mf_setpiece | mf_turn | mf_fall | mf_newrow);
  // The lock holds the actor until another row replaces this one: the
  // controller leaves the row alone, and flags bit 5 tells the steering, the
  // contacts and the AI that an animation has taken the actor over.
  if (lock == 1) {
    actoranimbits(a) |= aa_lock;
    a->flags |= af_nosteer;
  } else {
    actoranimbits(a) &= uint8_t(~aa_lock);
    a->flags &= uint8_t(~af_nosteer);
  }
  uint8_t cls = rowclass(row);
  uint8_t &of = objectiveflags(a);
  // A new row cancels a check under way: its end handler no longer runs, so
  // its bits go here (the check starters set the checking bit again after
  // their row).
  cancelcheck(a);
  // An absent actor only loses the turnaround bit; its of_locked bit is left as it was, whatever
  // the row's class says.
  if (a->flags & af_absent) {
    of &= uint8_t(~of_turnaround);
  } else {
    // A fall is a set 4 row with class bit 0, a set 3 row with class bit 1, or one of the listed
    // rows. It sets of_locked, and the next row that is not a fall clears it again.
    bool fall = (rowset(row) == 4 && (cls & 0x01)) || (rowset(row) == 3 && (cls & 0x02));
    for (int32_t r : extrafallrows) fall = fall || r == row;
    if (fall) {
      of |= of_locked;
      setobjectivelook(a, 0);
      m.flags |= mf_fall;
    } else {
      of &= uint8_t(~of_locked);
    }
    if (cls & cb_backward)
      of |= of_turnaround;
    else
      of &= uint8_t(~of_turnaround);
  }
  // animwork is one shared request. Copying the template over it first keeps fields of the
  // previous actor's request from leaking into this one.
  animwork = animtemplate;
  animwork.row = row;
  animwork.owner = a->index;
  animwork.bank = bank;
  animwork.entry = e;
  animwork.startframe = startframe;
  // Locomotion rows play slower for a higher skill factor: a factor of 1 divides by 1 and leaves
  // the speed alone, a factor of 4 divides by 2 and halves it. Other rows take the speed as given.
  animwork.timescale = (cls & cb_locomotion) ? speed / ((skillfactor() + 2.0f) / 3.0f) : speed;
  animwork.scale = 1.0f;  // the figure's size
  // 0x0060 is ap_frameevent with ap_endevent, and bit 0 is ap_mirror for left-handed actors.
  // extraflags may fill the high byte too, which carries the blend flags.
  animwork.flags = uint16_t(0x0060 | (lefthanded(a) ? 0x01 : 0) | extraflags);
  animwork.handler = animentryhandler(e);
  // Zero is a valid explicit length; only a negative one selects the default of 8 frames during a
  // stoppage and 6 in play.
  int32_t blend = blendframes >= 0 ? blendframes : playstopped() ? 8 : 6;
  animstate *s = nocrossfade ? startanim(slot, &animwork) : blendanim(slot, &animwork, blend);
  if (s == nullptr) return nullptr;
  // A locomotion row leaves m.playing alone here, while any other row marks it ls_other. The early
  // return for the puck carrier matters: it skips the line that clears mf_puckoverlay.
  if (cls & cb_locomotion) {
    if ((m.flags & mf_chooserstarted) && holdspuck(a)) {
      addpuckoverlay(a);
      return s;
    }
    m.flags &= ~mf_puckoverlay;
  } else {
    m.playing = ls_other;
  }
  return s;
}

// ---- stride phase ------------------------------------------------------------------

namespace {

// The quarter key frames of a cyclic row's stride: the frames of phases
// 0x4000, 0x8000, 0xC000 and 0 (the cycle's end).  Rows not listed use
// their frame count split evenly.
struct stridekeys {
  int16_t row;
  // Phase 0 is stored last. Row 44 thus has phase 0x4000 at frame 13, 0x8000 at frame 0, 0xC000 at
  // frame 5 and phase 0 at frame 9.
  std::array<uint8_t, 4> keys;
};
// clang-format off
constexpr std::array<stridekeys, 8> stridetable = {{
    {19, {0, 0, 15, 25}},   // below frame 25
    {44, {13, 0, 5, 9}},
    {54, {13, 0, 5, 9}},
    {81, {13, 0, 5, 9}},
    {82, {13, 0, 5, 9}},
    {84, {13, 0, 5, 9}},
    {95, {13, 0, 5, 9}},
    {104, {13, 0, 5, 9}},
}};
// clang-format on

// The fixed phases of rows that have one; -1 none.
int32_t fixedphase(int32_t row, int32_t frame) {
  // These rows report one phase whatever their frame. The fixed phases serve only the step from
  // frame to phase; going from phase to frame uses the key frames.
  if (oneof(row, {4, 35, 290, 3076, 3077})) return 0xE000;
  if (oneof(row, {5, 34, 291, 3078, 3079})) return 0x6000;
  // Here the phase depends on how far the row has run: frame 20 gives 0xC000, frame 27 gives
  // 0xE000 and frame 30 gives 0.
  if (row == 57) return frame <= 25 ? 0xC000 : frame <= 29 ? 0xE000 : 0;
  if (row == 58 || row == 306) return frame <= 28 ? 0x4000 : frame <= 39 ? 0x6000 : 0;
  return -1;
}

// The first frame a row accepts at a transition.
int32_t windowstart(int32_t row) {
  switch (row) {
    case 29: return 8;
    case 30: return 13;
    case 39: return 30;
    case 40: return 35;
    case 49: return 24;
    default: return 0;
  }
}

// The key frames of a row: kk[j] is the frame of phase j x 0x4000 (kk[0]
// phase 0, the cycle's start and end).  Rows without a table entry split
// their frames evenly.
std::array<int32_t, 4> keyframes(int32_t row, int32_t n, int32_t frame) {
  // The even split rounds down, so 30 frames give keys 0, 7, 15 and 22.
  std::array<int32_t, 4> k{0, n / 4, n / 2, 3 * n / 4};
  // Rotates the table's order, where phase 0 comes last, into k's order, where it comes first.
  auto fromtable = [&](const std::array<uint8_t, 4> &t) { k = {t[3], t[0], t[1], t[2]}; };
  for (const stridekeys &s : stridetable)
    if (s.row == row) fromtable(s.keys);
  // Row 18 has two sets of keys, chosen by the frame: up to 22 phase 0x4000 is at frame 0, later
  // at frame 27. The step from phase to frame passes frame 0 and so uses the first set.
  if (row == 18) fromtable(frame <= 22 ? std::array<uint8_t, 4>{0, 12, 18, 22} : std::array<uint8_t, 4>{27, 31, 18, 22});
  // Keys at or past the row's end wrap into 0 to n-1. The division needs n above 0, which
  // animtransitionframe checks before calling.
  for (int32_t &f : k) f = ((f % n) + n) % n;
  return k;
}

}  // namespace

// Converts both ways: direction 0 turns a frame into a 16-bit stride phase, any other direction
// turns a phase into a frame. For an unlisted row of 40 frames the keys are 0, 10, 20 and 30, so
// frame 25 lies halfway through the third quarter and gives 0xA000, and 0xA000 gives frame 25
// back.
int32_t animtransitionframe(int32_t row, int32_t value, int32_t direction) {
  int32_t n = rowframes(row);
  if (n <= 0) return 0;
  if (direction == 0) {
    int32_t fixed = fixedphase(row, value);
    if (fixed >= 0) return fixed;
    int32_t f = ((value % n) + n) % n;
    std::array<int32_t, 4> k = keyframes(row, n, f);
    // The quarter whose key frames (cyclically) enclose the frame.
    for (int32_t j = 0; j < 4; j++) {
      int32_t from = k[size_t(j)], to = k[size_t((j + 1) & 3)];
      int32_t span = ((to - from) % n + n) % n;
      // Two neighbouring phases can share a key, as row 19 does at frame 0. That quarter holds no
      // frames and must be skipped, since its span is the divisor below.
      if (span == 0) continue;
      int32_t at = ((f - from) % n + n) % n;
      if (at < span) return (j * 0x4000 + 0x4000 * at / span) & 0xFFFF;
    }
    return 0;
  }
  std::array<int32_t, 4> k = keyframes(row, n, 0);
  int32_t phase = value & 0xFFFF;
  int32_t j = phase >> 14;
  int32_t from = k[size_t(j)], to = k[size_t((j + 1) & 3)];
  int32_t span = ((to - from) % n + n) % n;
  if (span == 0 && from == to && k[0] == k[1] && k[1] == k[2]) span = n;  // a single key: the whole cycle
  int32_t f = (from + span * (phase & 0x3FFF) / 0x4000) % n;
  // A phase that lands before the row's first accepted frame is moved up to it: in row 29, frame 3
  // becomes 8. The modulo keeps the result inside a row shorter than its window start.
  return f < windowstart(row) ? windowstart(row) % n : f;
}

// Picks the frame at which the new row should start so that the stride carries on: the old row's
// frame becomes a phase, and the phase becomes a frame of the new row. Returns 0 when either row
// has no entry.
int32_t transitionframe(int32_t to, int32_t from, int32_t frame) {
  animentry *e = rowentry(to, nullptr);
  if (e == nullptr || rowentry(from, nullptr) == nullptr) return 0;
  int32_t phase = animtransitionframe(from, frame, 0);
  int32_t f = animtransitionframe(to, phase, 1);
  int32_t ft = animentryframetime(e);
  // Rescales the frame for a row whose frame time is not 333: frame 10 at a frame time of 666
  // becomes 5. A shorter frame time makes the number larger, so the result is held to the last
  // frame below.
  if (ft != 333 && ft > 0) f = f * 333 / ft;
  int32_t n = animentryframes(e);
  return f > n - 1 ? (n > 0 ? n - 1 : 0) : f;
}

// ---- the board side ----------------------------------------------------------------

int32_t boardside(const actor *a, int32_t wanted, int32_t margin) {
  // Returns the wanted side, 1 or 0, while the actor is clear of the boards by the margin. Nearer
  // than that, the side is the one that turns him away from the boards, whatever was wanted.
  int32_t hw = rink.halfwidth, hl = rink.halflength;
  int32_t x = a->x, z = a->z;
  int32_t ax = x < 0 ? -x : x, az = z < 0 ? -z : z;
  int16_t g;
  // In a corner the boards are an arc of radius 960 about a point 960 in from both walls. Being
  // within 960 less the margin of that point is being clear; otherwise g is the bearing from the
  // point out to the actor, which is the way to the boards.
  if (ax > hw - 960 && az > hl - 960) {
    float cx = x > 0 ? float(hw - 960) : -float(hw - 960);
    float cz = z > 0 ? float(hl - 960) : -float(hl - 960);
    if (distto(a, cx, cz) < float(960 - margin)) return wanted;
    g = floatbearing(a->fx - cx, a->fz - cz, 256.0f);
  } else {
    if (ax < hw - margin && az < hl - margin) return wanted;
    if (ax >= hw - margin)
      g = x > 0 ? int16_t(0x4000) : int16_t(0xC000);
    else
      g = z > 0 ? int16_t(0) : int16_t(0x8000);
  }
  // With the right-hand boards at 0x4000 and the actor facing 0, the difference is positive and
  // the answer is 0. turnside uses 1 for a positive heading error, so this is the turn away from
  // the boards.
  return angdiff(g, a->facing) < 0 ? 1 : 0;
}

int32_t turnside(const actor *a, int32_t margin) {
  return boardside(a, actormotion(a).headingerror >= 0 ? 1 : 0, margin);
}

int32_t puckturnside(const actor *a, int32_t margin) {
  // A carrier turns by his planned heading error, so planheading must have run for him; any other
  // player turns toward the puck's bearing.
  int16_t t = holdspuck(a) ? actormotion(a).headingerror : angdiff(a->puckangle, a->facing);
  return boardside(a, t >= 0 ? 1 : 0, margin);
}

// ---- state choice ------------------------------------------------------------------

int32_t turnkind(actor *a) {
  // Chooses between ls_stop for large turns and ls_spin for small ones. The usual limit is 8192,
  // 45 degrees, but a playing stop lowers it to 3640, about 20 degrees: a turn of 4000 stays with
  // ls_stop there and gives ls_spin from other states.
  motionrecord &m = actormotion(a);
  int32_t d = iabs16(angdiff(m.desiredheading, a->facing));
  if ((m.playing == ls_stop && d >= 3640) || ((m.playing == ls_backward || m.playing == ls_spin) && d > 10922) ||
      d > 8192)
    return ls_stop;
  return ls_spin;
}

// Returns 1 when there is room, 0 in a corner. Positions are measured from the rink's centre, so
// the absolute values cover both sides and both ends.
int32_t roomtoturn(const actor *a) {
  int32_t hw = rink.halfwidth, hl = rink.halflength;
  float ax = std::fabs(a->fx), az = std::fabs(a->fz);
  bool nearside = ax > float(hw - 960), nearend = az > float(hl - 960);
  if (!nearside && !nearend) return 1;
  if (nearside && nearend) return 0;
  // Within 960 of one boards only: within 768 of it, the heading must point
  // away and the velocity toward it stay smaller than the position term.
  float dist = nearside ? float(hw) - ax : float(hl) - az;
  if (dist > 768.0f) return 1;
  float pos = nearside ? a->fx : a->fz;
  float vel = nearside ? a->fvx : a->fvz;
  int32_t sn, cs;
  // Heading 0 points to +z, so the sine is the part along x and the cosine the part along z. Only
  // the sign of the chosen part is used, and a negative speed reverses it.
  fixsincos(a->heading, &sn, &cs);
  float dir = float(nearside ? sn : cs) * (a->speed < 0.0f ? -1.0f : 1.0f);
  bool away = pos > 0.0f ? dir < 0.0f : dir > 0.0f;
  return away && std::fabs(vel) < std::fabs(pos) ? 1 : 0;
}

namespace {

bool allwithin(const motionrecord &m, int32_t limit) {
  return iabs16(m.headingerror) <= limit && iabs16(m.motiondifference) <= limit && iabs16(m.facingdifference) <= limit;
}
// Not the opposite of allwithin for the same limit: a difference equal to the limit satisfies both
// tests.
bool anyatleast(const motionrecord &m, int32_t limit) {
  return iabs16(m.headingerror) >= limit || iabs16(m.motiondifference) >= limit || iabs16(m.facingdifference) >= limit;
}
bool anywithin(const motionrecord &m, int32_t limit) {
  return iabs16(m.headingerror) <= limit || iabs16(m.motiondifference) <= limit || iabs16(m.facingdifference) <= limit;
}
// Clearing the three together keeps them consistent once the actor's own facing has been taken as
// the goal.
void clearheadingwords(motionrecord &m) {
  m.headingerror = 0;
  m.motiondifference = 0;
  m.facingdifference = 0;
}
// A playing row of sets 0 or 2 with class bit 2 (a stride in progress).
bool striderow(int32_t row) { return row >= 0 && (setrow(row, 0, 0x04) || setrow(row, 2, 0x04)); }
// The first travel of skating row 0 plus 10 bounds the speed of a quick stop.
bool nearskatespeed(const actor *a) {
  float f = rowfirsttravel(0);
  return a->speed >= f && a->speed <= f + 10.0f;
}

// The choice for a field player who keeps facing his target and is not changing between forward
// and backward; choosestate calls it with the goal distance d and the speed v.
int32_t choosefacingstate(actor *a, float d, float v) {
  motionrecord &m = actormotion(a);
  // During a turn above speed 6 the angle is taken from the facing difference, otherwise from the
  // heading error.
  int32_t mm = m.playing == ls_turn && v > 6.0f ? iabs16(m.facingdifference) : iabs16(m.headingerror);
  int32_t head = headrow(a);
  bool turnlock = (m.flags & mf_turn) != 0;
  int32_t r;
  if (mm < 24577) {
    // A playing stop counts only errors under 2730, about 15 degrees, as small; other states allow
    // up to 60 degrees. mf_turn makes any error in this branch small.
    bool small = (m.playing == ls_stop && mm < 2730) || (m.playing != ls_stop && mm < 10922) || turnlock;
    if (small) {
      if (d > 240.0f || (v > 12.0f && !striderow(head))) {
        if (mm < 8192 && (d < 720.0f || v > 6.0f))
          r = ls_skate;
        else if (mm < 8192)
          r = ls_backward;
        else
          r = ls_stop;
      } else {
        r = turnkind(a);
      }
    } else {
      r = ls_stop;
    }
  } else if (m.flags & (mf_slide1 | mf_slide2)) {
    r = v <= 12.0f ? ls_backward : ls_stop;
  } else {
    // A turn counts as held while the desired heading stays within 45 degrees of the heading it
    // started with. A held turn can go on below the 162 degrees (29491) otherwise needed.
    bool held = m.playing == ls_turn && iabs16(angdiff(m.startheading, m.desiredheading)) <= 8191;
    if ((mm > 29491 || held) && !backward(a) && !ispivot(head)) {
      if (v < 16.0f)
        r = ls_backward;
      else if (nearskatespeed(a) && fieldplayer(a) && m.playing != ls_turn && roomtoturn(a))
        r = ls_stop;
      else
        r = ls_turn;
    } else if (backward(a) || ispivot(head)) {
      r = ls_stop;
    } else {
      r = ls_stop;
    }
  }
  // Takes precedence over everything chosen above, so the angle and distance tests decide only
  // above speed 12, outside a spin and without mf_turn.
  if (v <= 12.0f || turnlock || m.playing == ls_spin) r = ls_backward;
  return r;
}

}  // namespace

// Tries the numbered cases in order, the first match deciding. It needs the distance, heading
// errors and backward bit that planheading has just set. It is not a pure query: some cases change
// the speed, heading, desired heading or turnaround bit.
int32_t choosestate(actor *a) {
  motionrecord &m = actormotion(a);
  steerfields s = loadsteer(a);
  float d = m.goaldistance, v = a->speed;
  bool stopkind = s.kind == 1 || s.kind == 3 || (s.kind == 2 && (s.flags0 & 0x20));
  float b = float(stopdistance(a));
  // Requests that end in a stop measure to the edge of the arrival radius: a goal 100 away with a
  // radius of 30 leaves e at 70. e goes negative inside the radius.
  float e = stopkind ? d - b : d;
  int32_t head = headrow(a);
  bool nofacing = (s.flags0 & 0x80) != 0;
  // 1.
  if ((s.flags0 & 0x02) || (s.flags0 & 0x21) == 0x21) return ls_action;
  // 2, 3.
  if (m.playing == ls_turn && (s.flags0 & 0x01) && v > 6.0f) return ls_turn;
  if (m.playing == ls_spin && s.speedclass == 0) return ls_action;
  // 4.
  if (e <= 0.0f && v < 6.0f) return !nofacing && iabs16(angdiff(m.desiredheading, a->facing)) > 909 ? ls_stop : ls_action;
  // 5.
  if (s.speedclass == 1 && ((stopkind && e < 720.0f) || nofacing)) {
    if (v < 6.0f || striderow(head) || (head >= 0 && (setrow(head, 0, 0x12) || setrow(head, 1, 0x12)))) {
      if (facingtarget(a)) {
        // With the current facing as the desired heading, turnkind below sees a difference of 0
        // and answers ls_spin.
        m.desiredheading = a->facing;
        clearheadingwords(m);
      }
      return turnkind(a);
    }
    return ls_spin;
  }
  // bk is how the actor moves now and bw how he should move. Equal values continue as he is;
  // different ones lead to the turning cases 6 and 8.
  bool bk = backward(a), bw = backwardwanted(a);
  // 6. Turning back to forward.
  if (bk && !bw) {
    // Facing the opposing puck carrier: turn, toward him when slow.
    if (facingcarrier(a)) {
      if (v < 12.0f) turntoactor(a, puckholder());
      return ls_turn;
    }
    if (v <= 10.0f && !playstopped()) {
      // Nearly at rest, he changes direction without a turning row: speed drops to 0, heading
      // takes the facing and the turnaround bit goes. Everything planned before is then stale, so
      // planheading runs again and e is rebuilt from the new distance.
      a->speed = 0.0f;
      a->heading = a->facing;
      objectiveflags(a) &= uint8_t(~of_turnaround);
      planheading(a);
      e = stopkind ? m.goaldistance - b : m.goaldistance;
      if (e > 720.0f) return ls_backward;
      if (e >= 10.0f) return ls_skate;
      return turnkind(a);
    }
    if (e <= 10.0f) return ls_turn;
    if (anyatleast(m, 0x6000))
      return v > 20.0f && iabs16(m.headingerror) <= 27306 && d > 1920.0f && roomtoturn(a) ? ls_backcross : ls_turn;
    // Coming out of backward, the glide is used only when all three differences are within about
    // 70 degrees. Up to just under 90 degrees a stop is used, and beyond that a full turn.
    if (allwithin(m, 12742)) return ls_glideright;
    if (allwithin(m, 16383)) return ls_stop;
    return ls_turn;
  }
  // 7. Forward, or continuing backward.
  if (bk == bw) {
    if (facingtarget(a) && fieldplayer(a)) return choosefacingstate(a, d, v);
    int32_t h = iabs16(m.headingerror);
    if (h < 8193) {
      if (e > 30.0f || (s.flags0 & 0x20) || v < 6.0f) {
        if (d <= 384.0f) {
          // Close to the goal the speed is matched to the steering's: above the desired speed he
          // slows, at it he holds, below it he skates on. Ten ticks' travel counts as close, so at
          // speed 20 this covers any d up to 200.
          if (d <= 48.0f || (v != 0.0f && d <= 10.0f * v))
            return v > s.desiredspeed ? ls_slowaction : v == s.desiredspeed ? ls_action : ls_skate;
          if (d > 48.0f && d < 144.0f && s.speedclass < 2 && (v < 12.0f || striderow(head))) return turnkind(a);
          if (d > 720.0f && v < 6.0f) return ls_backward;
          return ls_skate;
        }
        return d >= 720.0f && v <= 6.0f ? ls_backward : ls_skate;
      }
      // Brakes through ls_turn once the travel stoptravel gives for this speed reaches the goal;
      // with room left he coasts in ls_action.
      if (stopkind && v > 12.0f && stoptravel(a, v) >= d) return ls_turn;
      return e <= 0.0f ? ls_slowaction : ls_action;
    }
    if (h < 24577) {
      if (e > 30.0f) {
        if (e > 720.0f && v < 6.0f) return ls_backward;
        return h < 12744 ? ls_skate : ls_stop;
      }
      if (v > 12.0f) return ls_slowaction;
      return e > 10.0f ? turnkind(a) : ls_spin;
    }
    if (d <= 384.0f || v <= 12.0f) {
      if (d > 384.0f && v < 12.0f && e > 144.0f) return d >= 720.0f && v <= 6.0f ? ls_backward : ls_skate;
      if (e <= 0.0f && v > 12.0f) return ls_slowaction;
      if (e > 10.0f) return turnkind(a);
      return ls_spin;
    }
    if (h < 29492 || bk) return ls_stop;
    // At or above 162 degrees a field player at quick-stop speed with room stops instead of
    // turning. If the playing row of sets 0 to 2 has class bit 1, he does so only when the request
    // does not end in a stop or e is above 144.
    if (nearskatespeed(a) && fieldplayer(a) && m.playing != ls_turn && roomtoturn(a)) {
      bool bit1row = head >= 0 && rowset(head) <= 2 && (rowclass(head) & 0x02);
      if (!bit1row || e > 144.0f || !stopkind) return ls_stop;
    }
    return ls_turn;
  }
  // 8. Turning to backward.
  if (v < 6.0f) {
    // Going into backward below speed 6 also needs no turning row; the heading is set to the
    // facing and the distance alone picks the state.
    a->speed = 0.0f;
    a->heading = a->facing;
    if (d < 240.0f) return turnkind(a);
    return d < 720.0f ? ls_skate : ls_backward;
  }
  if (allwithin(m, 12742)) return ls_glideleft;
  if (d > 960.0f) {
    if (allwithin(m, 16383)) return ls_stop;
    if ((anywithin(m, 24577) || (v > 20.0f && roomtoturn(a))) && v > 20.0f &&
        iabs16(angdiff(m.desiredheading, a->facing)) <= 0x4000)
      return ls_crossover;
  }
  return ls_turn;
}

// ---- interruption ------------------------------------------------------------------

namespace {

// The backward kind of a row: class bit 7 in sets 0-4, 10, 11 and 15.
bool backwardkind(int32_t row) {
  int32_t set = rowset(row);
  return (set <= 4 || set == 10 || set == 11 || set == 15) && (rowclass(row) & cb_backward);
}

}  // namespace

// Returns 1 when the controller may replace the playing row with the state in m.state, so planning
// must come first. Without an animation the answer is 1; a row outside locomotion must have ended.
int32_t mayinterrupt(actor *a) {
  animstate *h = headof(a);
  motionrecord &m = actormotion(a);
  if (h == nullptr) return 1;
  int32_t row = h->row;
  bool done = ended(h);
  // 1.
  if (!done && (rowclass(row) & cb_locomotion) == 0) return 0;
  // The lock outranks the end of the row: even an ended row is kept while aa_lock is set.
  if (actoranimbits(a) & aa_lock) return 0;
  int32_t frame = h->frame;
  int32_t want = m.state;
  // 2.
  if (m.playing == ls_turn && frame > 9) m.turnstep = 0;
  // 3.
  if (m.playing == ls_backward && want == ls_backward) return backwardkind(row) != backward(a) ? 1 : 0;
  // 4.
  steerfields s = loadsteer(a);
  // A backward row whose actor faces his target and is due to change direction is protected while
  // the desired heading stays within 45 degrees of its start: skating or more of the same cannot
  // replace it, a stop can.
  bool exception = m.playing == ls_backward && facingtarget(a) && backward(a) != backwardwanted(a) &&
                   iabs16(angdiff(m.desiredheading, m.startheading)) <= 8192 && s.speedclass > 0;
  if (exception) {
    if (want == ls_skate || want == 6 || want == ls_backward) return 0;
    if (want == ls_stop) return facingtarget(a) ? 1 : 0;
    return 1;
  }
  if (m.playing == ls_turn) {
    // A playing turn gives way at once to a state not listed here. The listed ones go on to the
    // tests by row and frame below.
    bool allowed = want == 0 || want == 1 || want == 2 || want == 4 || want == 5 ||
                   (want == ls_backward && (m.flags & mf_turn));
    if (!allowed) return 1;
  }
  // 6.
  if (done) return 1;
  // 5.
  bool turned = iabs16(angdiff(m.desiredheading, m.startheading)) > 8192;
  bool action = want == 0 || want == 1 || want == 5;
  auto unlock = [&]() { actoranimbits(a) &= uint8_t(~aa_lock); };
  // From here each group of rows has its own first frame for interruption. These hold through
  // frame 27 and may be replaced from frame 28.
  if (row == 6 || row == 7 || row == 8) {
    if (frame <= 27) return 0;
    if (row == 8) unlock();
    return 1;
  }
  if (row == 9 || row == 296) {
    if (frame <= 24) return 0;
    if (row == 9) unlock();
    return 1;
  }
  if (row == 10 || row == 295) return frame > 19 ? 1 : 0;
  // Two conditions together: past frame 19, and a desired heading more than 45 degrees from the
  // one the row started with. On an unchanged course the row plays out.
  if (row == 292) return frame > 19 && turned ? 1 : 0;
  if (oneof(row, {11, 12, 55, 56, 65, 66, 75, 76, 293, 294, 297, 298, 541, 552, 553}) || (row >= 23 && row <= 28))
    return 0;
  if (oneof(row, {17, 18, 70, 71})) return frame > 39 ? 1 : 0;
  if ((row >= 19 && row <= 22) || (row >= 517 && row <= 522) || oneof(row, {561, 562, 1292, 1293}))
    return action ? 0 : 1;
  if (row == 36 || row == 37) {
    if (frame < 10) return 0;
    unlock();
    return 1;
  }
  if (oneof(row, {38, 39, 48})) return frame > 32 && turned ? 1 : 0;
  if (row == 40) return frame > 42 && turned ? 1 : 0;
  if (oneof(row, {49, 50, 278, 279})) return frame > 26 && turned ? 1 : 0;
  if (row == 51 || row == 52) return frame > 11 && turned ? 1 : 0;
  if (oneof(row, {63, 64, 303, 304})) return frame >= 10 && want != 1 && want != 10 ? 1 : 0;
  // Wanted states 0, 1 and 5 have to wait for frame 15 in these rows; other states may cut in at
  // once.
  if (oneof(row, {1295, 1297, 1547})) return action ? (frame >= 15 ? 1 : 0) : 1;
  return 1;
}

// ---- planning ----------------------------------------------------------------------

void updatebackward(actor *a) {
  // Sets the turnaround bit from the actual motion: more than 90 degrees between heading and
  // facing while moving is backward. At speed 0 the bit is cleared.
  uint8_t &of = objectiveflags(a);
  if (iabs16(angdiff(a->heading, a->facing)) > 16384 && a->speed > 0.0f)
    of |= of_turnaround;
  else
    of &= uint8_t(~of_turnaround);
}

// Decides whether a skater should skate backward while defending, writing only the
// op_backwardwanted bit. s is the opponent he guards against and may be null; it is replaced by
// the puck carrier when he matters more.
void skaterbackward(actor *a, actor *s) {
  uint8_t &pb = objectiveplanbits(a);
  auto clear = [&]() { pb &= uint8_t(~op_backwardwanted); };
  bool plus = (a->flags & af_attackplus) != 0;
  int32_t bl = rink.blueline;
  // 1.
  if (holdspuck(a) || (plus ? a->z > bl : a->z < -bl) || playstopped()) return clear();
  // 2.
  if (s == nullptr) return clear();
  steerfields st = loadsteer(a);
  int32_t tz = st.targetz;
  if (plus) {
    // Attacking toward +z means defending the -z end, so his target must not lie ahead of him, the
    // opponent must be farther up the ice, and the puck at most 240 behind him.
    if (!(tz <= a->z && a->z <= s->z && puckactor->z >= a->z - 240)) return clear();
  } else {
    if (!(tz >= a->z && a->z >= s->z && puckactor->z <= a->z - 240)) return clear();
  }
  // 3.
  int32_t m = int32_t(std::lround(leadpoint(s, 10).z));
  int32_t dz = int32_t(std::lround(leadpoint(a, 10).z));
  actor *carrier = puckholder();
  bool oppcarrier = carrier != nullptr && carrier->index != refindex && carrier->ownteam != a->ownteam &&
                    carrier->index < playercount;
  if (oppcarrier && carrier != s) {
    bool nearer = plus ? carrier->fz < s->fz : carrier->fz >= s->fz;
    // The carrier becomes the reference when he is nearer the defended end or when the puck is
    // closer than the first opponent. m then holds his present z instead of a lead point.
    if (nearer || playerdist(a, s) > a->puckdist) {
      s = carrier;
      m = carrier->z;
    }
  }
  // 4.
  const passrequest &pr = passreq();
  bool passtoopp = pr.receiver >= 0 && pr.receiver < playercount && actors[size_t(pr.receiver)].ownteam != a->ownteam;
  bool test = oppcarrier || (s->puckdist < 240 && mstate.lasttoucher == s->index) || passtoopp;
  // With no opponent on the puck or about to get it, nobody starts skating backward, but one who
  // already does may go on in speed classes 0 and 1.
  if (!test) {
    int32_t sc = st.speedclass;
    if (backward(a) && (sc == 0 || sc == 1))
      pb |= op_backwardwanted;
    else
      clear();
    return;
  }
  // 5.
  int32_t k;
  // k is the direction of travel as an eighth of a turn, rounded by adding 0x1000. Below speed 6
  // the facing stands in for the heading; subtracting 0x7000 adds half a turn and the rounding at
  // once, so a backward actor facing 0x4000 gets k 6, the direction opposite k 2.
  if (a->speed < 6.0f)
    k = backward(a) ? (wrapsub(a->facing, 0x7000) >> 13) & 7 : (wrapadd(a->facing, 0x1000) >> 13) & 7;
  else
    k = (wrapadd(a->heading, 0x1000) >> 13) & 7;
  bool want;
  if (backward(a)) {
    // Staying backward is easier than starting: three directions and a lead of 96 suffice here,
    // while starting needs one exact direction and 240 or 480. A lead of 300 thus keeps him
    // backward but starts him only with af_hold. The gap prevents flipping from tick to tick.
    want = plus ? (k >= 3 && k <= 5 && m > dz + 96) : ((k == 7 || k <= 1) && m < dz - 96);
  } else {
    int32_t r = (a->flags & af_hold) ? 240 : 480;
    want = plus ? (k == 4 && m > dz + r) : (k == 0 && m < dz - r);
  }
  if (want)
    pb |= op_backwardwanted;
  else
    clear();
}

void planbackward(actor *a) {
  // Sets or clears the wish to move backward by role. It reads m.desiredheading and
  // m.goaldistance, so planheading fills those in before calling it.
  uint8_t &pb = objectiveplanbits(a);
  motionrecord &m = actormotion(a);
  steerfields s = loadsteer(a);
  if ((a->flags & af_hold) && facingtarget(a) && (s.flags0 & 0x40)) {
    pb |= op_backwardwanted;
    return;
  }
  int32_t df = iabs16(angdiff(m.desiredheading, a->facing));
  if (isreferee(a)) {
    if (df > 0x4000 && !playstopped())
      pb |= op_backwardwanted;
    else
      pb &= uint8_t(~op_backwardwanted);
    return;
  }
  if (isgoalie(a)) {
    int32_t az = a->z < 0 ? -a->z : a->z, ax = a->x < 0 ? -a->x : a->x;
    bool box = az <= rink.goalline && ax <= rink.halfwidth - 288 && m.goaldistance <= 1440.0f;
    // A goalie backs up only in a stoppage, near the net area and toward a goal at most 1440 away.
    // To begin he must be at speed 12 or less; once backward he may continue at higher speeds.
    if (playstopped() && df >= 0x4000 && box && (backward(a) || a->speed <= 12.0f))
      pb |= op_backwardwanted;
    else
      pb &= uint8_t(~op_backwardwanted);
    updatebackward(a);
    return;
  }
  // The reference opponent is the other team's deepest player.
  skaterbackward(a, deepestattacker(a->oppteam & 1));
}

void planheading(actor *a) {
  // Works in a fixed order: goal distance, desired heading, the backward wish, then the three
  // errors, which depend on that wish.
  motionrecord &m = actormotion(a);
  steerfields s = loadsteer(a);
  float tx = float(s.targetx), tz = float(s.targetz);
  float d = distto(a, tx, tz);
  if (s.kind == 2 && (s.flags0 & 0x20)) {
    // A request with a second point is measured along both legs: 300 to the target and 400 from
    // there to the second point make 700.
    float dx = float(s.points[2]) - tx, dz = float(s.points[3]) - tz;
    d += std::sqrt(dx * dx + dz * dz);
  }
  m.goaldistance = d;
  bool nofacing = (s.flags0 & 0x80) != 0;
  int16_t desired;
  if (d <= float(stopdistance(a))) {
    // Inside the arrival radius the bearing to the target no longer matters; he takes the
    // requested facing, or keeps his own when the request has none.
    desired = nofacing ? a->facing : s.facingangle;
  } else {
    desired = bearingto(a, tx, tz);
    if (nofacing) {
      float v = a->speed;
      bool slow = (m.playing == ls_turn && v < 12.0f) || (m.playing == ls_action && v < 3.0f) ||
                  (m.playing == ls_spin && v < 12.0f);
      // An actor due to stand gets a new request for the very spot he is on, and his speed is cut
      // to 3 at most. The values loaded into s above still describe the old request.
      if (m.state == ls_action && s.speedclass == 0 && slow) {
        movegoal g;
        g.kind = 1;
        g.point = {a->x, a->z};
        skatetotarget(a, &g);
        if (a->speed > 3.0f) a->speed = 3.0f;
      }
    }
    if (m.playing == ls_spin && s.speedclass < 2) desired = a->facing;
  }
  m.desiredheading = desired;
  planbackward(a);
  if (m.playing == ls_spin && s.speedclass < 2) {
    clearheadingwords(m);
    return;
  }
  bool bk = backward(a);
  int32_t half = bk ? 0x8000 : 0;
  // While a change of direction is pending, the motion difference is taken against the desired
  // heading turned by half, if he is moving backward. The heading and facing errors come out alike
  // in both branches, since adding or subtracting half a turn gives the same 16-bit angle.
  if (backwardwanted(a) != bk) {
    int32_t t = wrapadd(desired, half);
    m.headingerror = angdiff(t, a->facing);
    m.motiondifference = angdiff(t, a->heading);
    m.facingdifference = angdiff(t, a->facing);
  } else {
    // A backward actor travels opposite to his facing: facing 0 with a desired heading of 0x8000
    // gives f 0x8000 and a heading error of 0.
    int32_t f = wrapadd(a->facing, half);
    m.headingerror = angdiff(desired, f);
    m.motiondifference = angdiff(desired, a->heading);
    m.facingdifference = angdiff(desired, f);
  }
}

// Sets m.state for this tick; the special cases return before the general choice. It must run once
// per tick, because it also counts down the hold and delay counters.
void planlocomotion(actor *a) {
  motionrecord &m = actormotion(a);
  a->prevfacing = float(a->facing);
  // Falls by 2 a tick and stops at 0, so an odd count ends 3, 1, 0.
  m.holdcount = m.holdcount > 2 ? m.holdcount - 2 : 0;
  m.delaycount = m.delaycount > 1 ? m.delaycount - 1 : 0;
  uint8_t st = currentstate(a);
  if (fieldplayer(a) && holdspuck(a) && (a->flags & af_justentered) && st != bs_shoot &&
      (objectiveflags(a) & of_locked) == 0) {
    m.state = ls_skatefrom;
    m.flags |= mf_carrystart;
    a->speed += 0.2f;
    return;
  }
  if (st == bs_initper || st == bs_dopen) {
    m.state = ls_skatefrom;
    a->speed = 0.0f;
    return;
  }
  m.flags &= ~mf_carrystart;
  planheading(a);
  if (st == bs_cupbearer || st == bs_cupfollow) {
    m.state = m.goaldistance > 384.0f ? ls_skate : ls_action;
    return;
  }
  // A goalie whose side plans his moves near the net: sent off slowly
  // enough, he spins round on the spot (not when out with the fast pair or
  // well behind his line); otherwise he holds his action.
  if (isgoalie(a) && (goaliesideword(a) & sw_nearnet) != 0) {
    const uint32_t side = goaliesideword(a);
    // Loaded after planheading, which may have issued a new request.
    const steerfields s = loadsteer(a);
    if (s.speedclass > 0 && (side & sw_spin) != 0 && m.goaldistance > 48.0f) {
      // The lock raises the speed class he may spin at by one: unlocked only class 1 qualifies,
      // locked classes 1 and 2.
      const int32_t lockbit = (objectiveflags(a) & of_locked) != 0 ? 1 : 0;
      if (!holdspuck(a) && lockbit + 1 >= s.speedclass && (side & sw_fastskate) == 0 &&
          std::fabs(a->fz) < float(rink.goalline + 24))
        m.state = ls_spin;
      else
        m.state = choosestate(a);
    } else {
      m.state = ls_action;
    }
    return;
  }
  m.state = choosestate(a);
}

// ---- the per-tick step -------------------------------------------------------------

int32_t animcontrolled(const actor *a) {
  return slotof(a) != nullptr && animrecords != nullptr && animbanks[0] != nullptr ? 1 : 0;
}

// The order matters: planning sets the wanted state, mayinterrupt judges it against the playing
// row, and the chain is then advanced before actionmotion uses it.
void actoranimtick(actor *a) {
  // Without animation data (a headless match) the skating step moves the actors.
  if (animcontrolled(a) == 0) return;
  int32_t *slot = slotof(a);
  planlocomotion(a);
  if (mayinterrupt(a)) stepcontroller(a);
  updatelookoverlays(a);
  updateanims(slot);
  // Advancing can leave the slot empty. Row 0 is then started directly, so that the figure has an
  // animation to show; this bypasses playfigureanim and leaves the lock, the fall bits and
  // m.playing untouched.
  if (*slot < 0) {
    uint8_t *bank = nullptr;
    animentry *e = rowentry(0, &bank);
    if (e != nullptr) {
      animwork = animtemplate;
      animwork.row = 0;
      animwork.owner = a->index;
      animwork.bank = bank;
      animwork.entry = e;
      // ap_loop with both event flags, so row 0 repeats until something replaces it.
      animwork.flags = 0x0062;
      animwork.timescale = 1.0f;
      animwork.scale = 1.0f;
      animwork.handler = animentryhandler(e);
      startanim(slot, &animwork);
    }
  }
  actionmotion(a);
}

// ---- set pieces --------------------------------------------------------------------

void holdposition(actor *a) {
  // The two bits of a->hold suppress the request separately for actors with and without af_hold.
  uint8_t bit = (a->flags & af_hold) ? 0x01 : 0x02;
  if (a->hold & bit) return;
  // Without animation data the skating step's stand-in moves the actors and
  // the opening placement leaves them without a request.
  if (animcontrolled(a) == 0) return;
  movegoal g;
  g.kind = 1;
  g.point = {a->x, a->z};
  g.speedclass = 6;
  g.faceactor = nullptr;
  skatetotarget(a, &g);
}

void faceoffstance(actor *a) {
  // Puts the actor at rest in his face-off pose. Motion is zeroed in both float and integer form,
  // and the previous position is set to the present one so that no leftover movement remains.
  motionrecord &m = actormotion(a);
  steerfields s = loadsteer(a);
  a->fvx = a->fvy = a->fvz = 0.0f;
  a->vx = a->vy = a->vz = 0;
  a->speed = 0.0f;
  a->prevfx = a->fx;
  a->prevfy = a->fy;
  a->prevfz = a->fz;
  a->heading = s.facingangle;
  setactordesiredheading(a, s.facingangle);
  a->facing = s.facingangle;
  m.state = 0;
  m.goaldistance = 0.0f;
  m.desiredheading = 0;
  clearheadingwords(m);
  objectiveflags(a) &= uint8_t(~(uint32_t(of_locked) | uint32_t(of_turnaround)));
  // Must come before resetanimblend, which sets mf_driftoff in the same word.
  m.flags = 0;
  resetanimblend(&m);
  int32_t row, flags = 0;
  if (isreferee(a)) {
    row = 3074;
    flags = ap_loop;
  } else if (isgoalie(a)) {
    // The tests short-circuit, so gamerand is called, and its sequence advances, only when neither
    // 255 test holds.
    bool special = mstate.period == 255 || a->countdown == 255 || gamerand(2) == 0;
    row = special ? 2318 : 2319;
  } else {
    row = a->position == 4 ? 2 : 3;
  }
  // Start frame -1 becomes 0, and the crossfade is turned off so that the stance replaces the old
  // animation at once.
  playfigureanim(a, row, flags, 1.0f, -1, 0, 1);
}

// The referee's rows come in pairs, the even row for the hand down and the odd one for it in use
// as refhand reports: 3074 becomes 3075 and back. Row, frame, flags, speed and lock carry over, so
// only the hand changes.
void refanimhand(actor *a) {
  animstate *h = headof(a);
  if (h == nullptr || h->row < 3072 || h->row > 3134) return;
  int32_t row = h->row;
  bool hand = refhand(a);
  if (hand && (row & 1) == 0)
    row++;
  else if (!hand && (row & 1) == 1)
    row--;
  else
    return;
  int32_t flags = h->playflags | (h->blendflags << 8);
  playfigureanim(a, row, flags, actormotion(a).speedrequest, h->frame, (actoranimbits(a) & aa_lock) ? 1 : 0, 1);
}

// Lasts only until planbackward next decides, since that writes the same bit.
void backwardlock(actor *a) { objectiveplanbits(a) |= op_backwardwanted; }
void clearbackwardlock(actor *a) { objectiveplanbits(a) &= uint8_t(~op_backwardwanted); }

void stridetarget(actor *a) {
  motionrecord &m = actormotion(a);
  // The drift speed times 4.8, but at least 4: a drift of 2 gives 9.6, while 0.5 would give 2.4
  // and is raised to 4.
  float g = m.driftspeed * 48.0f * 0.1f;
  m.goaldistance = g > 4.0f ? g : 4.0f;
}

// ---- drawing positions -------------------------------------------------------------

std::array<std::array<float, 3>, actorcount> drawpositions{};

// Works out every active actor's drawing position and passes it to the puck, nets and figures. In
// live play f stays 0 and things stand at their tick positions; in a replay lag counts quarters of
// a tick, so lag 2 gives 0.5 and 4 or more gives 1.
void placedrawfigures(int32_t lag) {
  float f = 0.0f;
  if (replayplayback) {
    f = float(lag) * 0.25f;
    f = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
  }
  int32_t hw = rink.halfwidth;
  for (int32_t i = 0; i < actorcount; i++) {
    actor &a = actors[size_t(i)];
    if (!a.active) continue;
    float x = a.fx + f * a.fvx, y = a.fy + f * a.fvy, z = a.fz + f * a.fvz;
    // The raise applies only within 960 beyond the side boards and depends on the side: 70 outside
    // adds 10 at positive x and 14 at negative x.
    float ax = std::fabs(x);
    // Beyond the boards (the benches and boxes) figures stand higher.
    if (ax > float(hw) && ax < float(hw) + 960.0f) y += (ax - float(hw)) / (x <= 0.0f ? 5.0f : 7.0f);
    drawpositions[size_t(i)] = {x, y, z};
  }
  // The drawn puck: its drawing position and the axis of its flip. A loose
  // puck carries on between ticks as its next motion step moves it, so that
  // a whole tick on it stands where that step will put it: over the fraction
  // f its velocity turns toward the next step's (the speed less the ice's
  // 0.125 along its heading; gravity, 2.0 while it rises and 2.8 as it
  // falls, on a flying puck), the change weighted by f squared, never below
  // the ice; and it turns by its flip rate less that step's 91 of decay.
  if (puckactor->active) {
    // A reference, so the corrections below also change drawpositions, not just the drawn puck.
    std::array<float, 3> &d = drawpositions[size_t(puckindex)];
    const actor &p = *puckactor;
    const motionrecord &pm = actormotion(puckactor);
    float flip = pm.driftspeed;
    if (p.holder < 0 && f > 0.0f) {
      const float ff = f * f;
      const float s = p.speed > 0.125f ? p.speed - 0.125f : 0.0f;
      // The loop above already added f times the velocity; this adds only the change. At speed 10
      // along +z with f 0.5, 5 becomes 5 + 0.25 x (9.875 - 10), about 4.97.
      d[0] += ff * (s * float(fixsin(p.heading & 0xFFFF)) / 65536.0f - p.fvx);
      d[2] += ff * (s * float(fixcos(p.heading & 0xFFFF)) / 65536.0f - p.fvz);
      if (p.fvy != 0.0f || p.fy > 0.0f) {
        d[1] -= (p.fvy > 0.0f ? 2.0f : 2.8f) * ff;
        if (d[1] < 0.0f) d[1] = 0.0f;
      }
      int32_t rate = pm.turnstep;
      // Decays toward 0 without crossing it: a rate of 100 becomes 9, and 60 becomes 0.
      rate = rate > 91 ? rate - 91 : rate < -91 ? rate + 91 : 0;
      flip += f * float(rate);
    }
    const vector3 position{d[0], d[1], d[2]};
    const vector3 axis = puckaxisof(flip);
    setpuckpos(&position, &axis);
    // The point the cameras and the director follow moves with the drawn
    // puck in play too, not only when a replay seeks.
    puckreference = {d[0], d[1], d[2]};
  }
  // The nets: net 0 stands at the +z goal line (actor 15), net 1 at the -z
  // one (actor 14); a net model faces its goal mouth half a turn from the
  // actor's facing.
  for (int32_t n = 0; n < 2; n++) {
    const int32_t i = n == 0 ? net15index : net14index;
    const actor &a = actors[size_t(i)];
    if (!a.active) continue;
    const std::array<float, 3> &d = drawpositions[size_t(i)];
    setnetpos(n, vector3{d[0], d[1], d[2]});
    setnetangle(n, (int32_t(a.facing) - 0x8000) & 0xFFFF);
  }
  // The players and the referee: each figure stands at its actor's drawing
  // position and faces as the actor does.
  for (int32_t i = 0; i < animatedcount; i++) {
    const actor &a = actors[size_t(i)];
    // A negative figure number means there is no figure to place.
    if (!a.active || a.figure < 0) continue;
    const std::array<float, 3> &d = drawpositions[size_t(i)];
    setfigurepos(a.figure, vector3{d[0], d[1], d[2]});
    setfigurefacing(a.figure, int32_t(a.facing) & 0xFFFF);
  }
}

// Writes each figure's pose from the head of its animation chain. A figure without a chain, layout
// or pose array is skipped and nothing is written for it; time is used only when interpolating.
void posedrawfigures(int32_t interpolate, int32_t time) {
  for (int32_t i = 0; i < animatedcount; i++) {
    const actor &a = actors[size_t(i)];
    if (!a.active || a.figure < 0) continue;
    const int32_t slot = animslots[size_t(i)];
    const animstate *head = slot >= 0 ? animat(slot) : nullptr;
    const animskeleton *layout = figureskeleton(a.figure);
    float *pose = figurepose(a.figure);
    if (head == nullptr || layout == nullptr || pose == nullptr) continue;
    if (interpolate != 0)
      animposeinterp(head, layout, pose, time);
    else
      animpose(head, layout, pose);
  }
}
