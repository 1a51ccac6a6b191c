// The row choosers of the player animation controller and the starters of
// its locomotion states.
#include "engine/animrows.h"

#include <array>
#include <cmath>
#include <cstring>

#include "engine/actors.h"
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
#include "engine/staterng.h"
#include "fixmath.h"
#include "pending.h"

using namespace ctlhelp;

// ---- row choosers ------------------------------------------------------------------

namespace {

// The skating table: [band][situation][variant].
// clang-format off
constexpr std::array<std::array<std::array<int16_t, 3>, 4>, 4> skatetable = {{
    {{{326, 327, 328}, {98, 99, 100}, {101, 102, 103}, {59, 106, 60}}},   // band 0
    {{{275, 324, 325}, {86, 87, 88},  {89, 90, 91},    {45, 105, 46}}},   // band 1
    {{{261, 323, 269}, {81, 82, 83},  {54, 84, 85},    {44, 104, 47}}},   // band 2
    {{{270, 322, 271}, {92, 93, 94},  {95, 96, 97},    {107, 107, 108}}}, // band 3
}};
// clang-format on

bool urgentrow(int32_t row) {
  // These are the same rows as band 3 of skatetable, written out by number, so a change to that
  // band has to be made here too.
  return oneof(row, {270, 322, 271, 107, 108}) || (row >= 92 && row <= 97);
}

// The variant of the skating table's row now playing, -1 none.
int32_t tablevariant(int32_t row) {
  // The first match wins. Row 107 stands twice in band 3, in variants 0 and 1, and therefore
  // reports 0.
  for (const auto &band : skatetable)
    for (const auto &sit : band)
      for (size_t v = 0; v < 3; v++)
        if (sit[v] == row) return int32_t(v);
  return -1;
}

// The nearest opponent's distance.
int32_t nearestopponent(actor *a) {
  int32_t best = 0x7FFFFFFF;
  // Each side owns six consecutive slots of actors, so the scan covers 0 to 5 or 6 to 11. The mask
  // keeps the index at one of those two starts.
  int32_t first = (a->oppteam & 1) * 6;
  for (int32_t i = first; i < first + 6; i++) {
    actor *o = &actors[size_t(i)];
    if (!o->active || (o->flags & af_absent)) continue;
    int32_t d = playerdist(a, o);
    if (d < best) best = d;
  }
  // With no active opponent this stays 0x7FFFFFFF, which a caller's "closer than" test reads as
  // nobody near.
  return best;
}

// Alternation of two rows at each end, or by the stride phase.
int32_t alternate(actor *a, int32_t first, int32_t second) {
  // While one of the pair plays, the same row comes back, so the starter sees no change and lets
  // it run; once it has ended the other one follows, 523 then 524 then 523. Coming from a cyclic
  // row, a transition frame in the upper half of the 16-bit phase selects the second row. Anything
  // else begins with the first.
  int32_t row = headrow(a);
  if (row == first || row == second) {
    if (ended(headof(a))) return row == first ? second : first;
    return row;
  }
  if (row >= 0 && rowcyclic(row)) return animtransitionframe(row, headframe(a), 0) > 0x7FFF ? second : first;
  return first;
}

}  // namespace

// Special roles are settled first: cup states, then referees, goalies, backward skaters and
// players without a stick. Only what remains reaches the table, where speed gives the band, the
// puck gives the situation, and energy or the row now playing gives the variant.
int32_t skaterow(actor *a) {
  uint8_t st = currentstate(a);
  int32_t head = headrow(a);
  if (st == bs_cupbearer || st == bs_cupfollow) return st == bs_cupbearer ? 2816 : 2817;
  if (isreferee(a)) return backward(a) ? refpair(a, 3126) : refpair(a, 3080);
  steerfields s = loadsteer(a);
  if (isgoalie(a)) {
    if (backward(a)) return 1297;
    if (holdspuck(a)) return 1547;
    if (!playstopped() && (goaliesideword(a) & sw_fastskate) == 0) return 1295;
    return alternate(a, 1292, 1293);
  }
  if (backward(a)) {
    // A pair by the situation; a carrier takes the first, others keep the one
    // playing or draw.  (The close marker belongs to the AI: none yet.)
    int32_t first = 53, second = 77;
    if (s.speedclass == 3) {
      first = 43;
      second = 78;
    }
    if (carrierlike(a)) return first;
    // Keeping the row already playing stops the draw below from being repeated on each call, which
    // would swap the two rows in mid-stride.
    if (head == first || head == second) return head;
    return gamerand(2) ? second : first;
  }
  if (!hasstick(a)) return 69;
  if (playstopped() && st != bs_score && !carrierlike(a)) return alternate(a, 523, 524);
  int32_t band;
  // Band 3 is entered by a pending action but held by its own rows: once one of them is the head
  // row, the player stays in the band while speedclass is 3, even after the action is gone.
  if (s.speedclass == 3 && (pendingaction(a) || urgentrow(head))) {
    band = 3;
  } else {
    // The bands are shares of this reference speed. With m at 30, speed 24 and above is band 2, 15
    // and above is band 1, and less is band 0.
    float m = carryspeed(a) + speedbonus(a) - 8.0f;
    band = a->speed >= 0.8f * m ? 2 : a->speed >= 0.5f * m ? 1 : 0;
  }
  int32_t sit;
  if (fieldplayer(a) && holdspuck(a)) {
    sit = 0;
  } else if (st == bs_puckc || st == bs_prec || (objectiveplanbits(a) & op_carrystyle)) {
    sit = nearestopponent(a) < 576 ? 1 : 2;
  } else {
    sit = 3;
  }
  int32_t variant;
  // A slot outside 0 to 19 reads the energy of slot 0, which keeps the index inside the team's
  // table.
  int32_t slot = a->rosterslot < 20 ? a->rosterslot : 0;
  // Low energy forces the third variant. Otherwise variant 0 or 1 of the playing row is carried
  // over, so a change of band or situation keeps the same column; a new draw is made only when the
  // head row is outside the table or in the third column.
  if (actorteam(a).energy[size_t(slot)] < 2048)
    variant = 2;
  else if (int32_t v = tablevariant(head); v == 0 || v == 1)
    variant = v;
  else
    variant = gamerand(2);
  return skatetable[size_t(band)][size_t(sit)][size_t(variant)];
}

int32_t actionrow(actor *a) {
  uint8_t st = currentstate(a);
  if (st == bs_cupbearer || st == bs_cupfollow) return st == bs_cupbearer ? 2820 : 2821;
  if (isreferee(a)) return backward(a) ? refpair(a, 3112) : refpair(a, 3072 + (playstopped() ? 2 : 0));
  if (isgoalie(a)) return chooseskaterow(a);
  steerfields s = loadsteer(a);
  if (objectiveplanbits(a) & op_carrystyle) {
    bool carrier = fieldplayer(a) && holdspuck(a);
    if (backward(a) && a->speed > 3.0f) return carrier ? 289 : 33;
    if (carrier) return playstopped() || s.speedclass == 0 ? 288 : 285;
    return lefthanded(a) ? 1 : 0;
  }
  return 3;
}

int32_t stoprow(actor *a) {
  motionrecord &m = actormotion(a);
  int32_t err = m.headingerror;
  // Sides are mirrored by handedness: an error of -3000 gives true for a right-hander and false
  // for a left-hander. Zero counts as positive.
  bool s1 = lefthanded(a) ? err >= 0 : err < 0;
  if (isgoalie(a)) return holdspuck(a) ? (s1 ? 1550 : 1551) : (s1 ? 1299 : 1300);
  bool bk = backward(a);
  int32_t h = iabs16(err);
  if (playstopped() && fieldplayer(a) && !holdspuck(a) && !carrierlike(a) && !bk && h > 8192 && a->speed > 6.0f &&
      m.goaldistance > 960.0f)
    return s1 ? 550 : 551;
  // Angles are 16-bit with 65536 to the full circle, so the limits are about 65 and 115 degrees.
  // The lower one applies while the head row has action class 5.
  int32_t t = headaction(a) == 5 ? 11832 : 20935;
  bool above = h > t;
  if (isreferee(a)) {
    if (!bk) return above ? (s1 ? refpair(a, 3076) : refpair(a, 3078)) : (s1 ? refpair(a, 3082) : refpair(a, 3084));
    return above ? (!s1 ? refpair(a, 3114) : refpair(a, 3116)) : (!s1 ? refpair(a, 3128) : refpair(a, 3130));
  }
  bool c = carrierlike(a);
  if (!bk) {
    if (above) return s1 ? (c ? 286 : 4) : (c ? 287 : 5);
    return s1 ? (c ? 267 : 41) : (c ? 268 : 42);
  }
  // Backward rows take the opposite side from the forward ones, hence the negated test here and in
  // the referee's backward rows above.
  if (above) return !s1 ? (c ? 290 : 35) : (c ? 291 : 34);
  return !s1 ? 61 : 62;
}

int32_t pivotrow(actor *a) {
  if (isgoalie(a)) return stoprow(a);
  bool c = carrierlike(a);
  return sidea(a, turnside(a, 240)) ? (c ? 306 : 58) : (c ? 305 : 57);
}

int32_t smallturnrow(actor *a) {
  if (isgoalie(a)) return stoprow(a);
  int32_t head = liverow(a);
  // A wide turn under way is returned unchanged. Without this the error would shrink below 16383
  // during the turn and the choice would drop to the narrow row halfway through.
  if (oneof(head, {15, 16, 3100, 3102})) return head;
  bool sa = sidea(a, turnside(a, 240));
  bool ref = isreferee(a);
  if (iabs16(actormotion(a).headingerror) > 16383)
    return sa ? (ref ? refpair(a, 3102) : 16) : (ref ? refpair(a, 3100) : 15);
  return sa ? (ref ? refpair(a, 3098) : 14) : (ref ? refpair(a, 3096) : 13);
}

namespace {

// A hard turn into the boards above speed 35.0 becomes a stop against them.
bool turnintoboards(actor *a, int32_t row) {
  // The wall is picked by position, x before z, and g is the direction that faces it: 0 points
  // along +z and 0x4000 along +x, matching the sine and cosine used for x and z below. An actor
  // more than 384 from all four walls is turned away at once.
  int32_t hw = rink.halfwidth, hl = rink.halflength;
  int32_t g;
  if (a->x > hw - 384)
    g = 0x4000;
  else if (a->x < -(hw - 384))
    g = 0xC000;
  else if (a->z > hl - 384)
    g = 0;
  else if (a->z < -(hl - 384))
    g = 0x8000;
  else
    return false;
  int32_t ax = a->x < 0 ? -a->x : a->x, az = a->z < 0 ? -a->z : a->z;
  // Inside a corner square the boards are curved and no single wall direction fits, so such a
  // start never counts.
  if (ax >= hw - 960 && az >= hl - 960) return false;
  // 3640 is about 20 degrees, so the actor has to face the wall almost squarely.
  if (iabs16(wrapsub(a->facing, g)) > 3640) return false;
  float reach = rowtotaltravel(row) * travelratio(row, a->speed, 0.5f, 1.1f);
  int32_t sn, cs;
  // The end point is projected along the heading, not the facing, because that is the way the
  // actor travels. The sine and cosine are 16.16 fixed point, hence the division.
  fixsincos(a->heading, &sn, &cs);
  float px = a->fx + reach * float(sn) / 65536.0f;
  float pz = a->fz + reach * float(cs) / 65536.0f;
  float apx = std::fabs(px), apz = std::fabs(pz);
  if (apx > float(hw) || apz > float(hl)) return true;
  // A corner is a quarter circle of radius 960 centred 960 in from both walls. An end point 700
  // past the centre on both axes lies about 990 away and is outside, although it is within both
  // straight walls.
  if (apx > float(hw - 960) && apz > float(hl - 960)) {
    float dx = apx - float(hw - 960), dz = apz - float(hl - 960);
    return std::sqrt(dx * dx + dz * dz) > 960.0f;
  }
  return false;
}

}  // namespace

int32_t hardturnrow(actor *a) {
  motionrecord &m = actormotion(a);
  bool c = carrierlike(a);
  if (isgoalie(a)) return backward(a) ? 1306 : holdspuck(a) ? 1548 : 1296;
  if (currentstate(a) == bs_prec) return actionrow(a);
  // A hard turn already at the head is kept. This must come before the side tests and the random
  // draw below, which could otherwise pick a different row on the next call.
  if (headaction(a) == 7) return headrow(a);
  int32_t err = m.headingerror;
  int32_t own = angdiff(actordesiredheading(a), a->facing);
  int32_t look = objectivelook(a);
  int32_t t = 0;
  // The heading error decides from 5461, about 30 degrees. Below that a larger body or look angle
  // may replace it, and the body angle is asked first: with err 1000, own 2000 and look 9000 the
  // result is 2000. If neither exceeds the error, t stays 0.
  if (iabs16(err) >= 5461)
    t = err;
  else if (iabs16(own) > iabs16(err))
    t = own;
  else if (iabs16(look) > iabs16(err))
    t = look;
  if (backward(a)) {
    if (isreferee(a)) return refpair(a, 3118);
    int32_t e = err;
    // An error beyond 135 degrees is measured from the actor's back instead: 30000 plus half a
    // turn wraps to -2768, which then counts as straight.
    if (iabs16(e) > 0x6000) e = int16_t(wrapadd(e, 0x8000));
    if (iabs16(e) < 8192) return c ? 300 : 10;
    return sidea(a, puckturnside(a, 0)) ? (c ? 302 : 37) : (c ? 301 : 36);
  }
  if (facingtarget(a)) {
    actor *target = nullptr;
    if (holdspuck(a)) {
      target = (a->flags & af_attackplus) ? net15actor : net14actor;
    } else {
      int8_t f = loadsteer(a).faceactor;
      // An index outside the actor table falls back to the puck, so target is never taken from
      // beyond the array.
      target = f >= 0 && f < actorcount ? &actors[size_t(f)] : puckactor;
    }
    t = angdiff(playerangle(a, target), a->facing);
  }
  bool sa = sidea(a, boardside(a, t >= 0 ? 1 : 0, 240));
  if (isreferee(a)) {
    if (playstopped() && !refhand(a)) return sa ? 12 : 11;
    return sa ? refpair(a, 3088) : refpair(a, 3086);
  }
  if (!hasstick(a)) return 73;
  int32_t sc = loadsteer(a).speedclass;
  if (playstopped() || (sc <= 1 && !holdspuck(a))) {
    if (playstopped() && iabs16(t) > 0x4000 && a->speed >= carryspeed(a)) return sa ? 71 : 70;
    if (iabs16(t) > 5461) return sa ? 56 : 55;
    int32_t dm = iabs16(own);
    // Above 90 degrees the body angle always selects the side row; between 45 and 90 degrees a
    // draw decides, so repeated calls in the same situation may differ.
    if (dm > 0x4000 || (dm > 8192 && gamerand(3) != 0)) return (lefthanded(a) ? own < 0 : own >= 0) ? 56 : 55;
    if (a->position == 4 && currentstate(a) == bs_gotofo && iabs16(err) < 910 && dm < 910) return 541;
    return sa ? 12 : 11;
  }
  int32_t row = sa ? 8 : 9;
  if (iabs16(t) < 5461 && !holdspuck(a)) row = sa ? 7 : 6;
  // Rows 7 and 8 belong to one side and 6 and 9 to the other, and the replacement keeps that side.
  // startturn recognises 75 and 76 and treats them as stops.
  if (a->speed > 35.0f && turnintoboards(a, row)) row = (row == 7 || row == 8) ? 75 : 76;
  return row;
}

int32_t backrow(actor *a) {
  motionrecord &m = actormotion(a);
  if (isgoalie(a)) return backwardwanted(a) ? 1308 : holdspuck(a) ? 1546 : 1294;
  // The heading error e serves the cases where the wanted direction matters, while the motion
  // difference c is used only for a backward skater who is to turn forward. The limits 8191 and
  // 24577 are about 45 and 135 degrees.
  int32_t e = m.headingerror, c = m.motiondifference;
  bool ref = isreferee(a), lh = lefthanded(a), cl = carrierlike(a);
  if (backwardwanted(a)) {
    if (backward(a)) {
      if (iabs16(e) <= 8191) return ref ? refpair(a, 3120) : 38;
      return (lh ? e >= 0 : e < 0) ? (ref ? refpair(a, 3124) : 40) : (ref ? refpair(a, 3122) : 39);
    }
    if (iabs16(e) >= 24577) return ref ? refpair(a, 3120) : 38;
    return (lh ? e < 0 : e >= 0) ? (ref ? refpair(a, 3124) : 40) : (ref ? refpair(a, 3122) : 39);
  }
  if (backward(a)) {
    if (iabs16(c) >= 24577) return ref ? refpair(a, 3090) : cl ? 292 : 48;
    bool w = iabs16(c) > 8191;
    if (lh ? c <= 0 : c > 0) return ref ? refpair(a, 3092) : cl ? (w ? 278 : 51) : (w ? 49 : 51);
    return ref ? refpair(a, 3094) : cl ? (w ? 279 : 52) : (w ? 50 : 52);
  }
  if (!ref && !hasstick(a)) return 72;
  if (iabs16(e) <= 8191) return ref ? refpair(a, 3090) : cl ? 292 : 48;
  // Here w holds for errors under 120 degrees, while in the branch above it holds for differences
  // over 45 degrees. In both places a true w selects 49, 50, 278 or 279 instead of 51 or 52.
  bool w = iabs16(e) < 21846;
  bool neargoal = !ref && m.goaldistance <= 240.0f && iabs16(e) < 0x4000;
  if (lh ? e <= 0 : e > 0) {
    if (ref) return refpair(a, 3094);
    if (neargoal) return 20;
    return cl ? (w ? 279 : 52) : (w ? 50 : 52);
  }
  if (ref) return refpair(a, 3092);
  if (neargoal) return 19;
  return cl ? (w ? 278 : 51) : (w ? 49 : 51);
}

int32_t spinrow(actor *a) {
  motionrecord &m = actormotion(a);
  if (isgoalie(a)) return turnrow(a);
  int32_t head = liverow(a);
  int32_t diff = angdiff(m.desiredheading, a->facing);
  int32_t da = iabs16(diff);
  bool near = m.goaldistance < 144.0f;
  // A carrier has one fixed row. For others the row already at the head wins over the distance
  // test, so crossing the 144 limit during the spin does not swap the animation.
  auto pick = [&](int32_t carrier, int32_t plays, int32_t nearrow) {
    if (carrierlike(a)) return carrier;
    if (head == plays) return plays;
    if (near || head == nearrow) return nearrow;
    return plays;
  };
  if (da < 8192) return pick(562, 21, 561);
  if (da > 24576 && iabs16(angdiff(actordesiredheading(a), a->facing)) < 8192) return pick(520, 22, 519);
  if (lefthanded(a) ? diff <= 0 : diff > 0) return pick(522, 20, 518);
  return pick(521, 19, 517);
}

int32_t glideleftrow(actor *a, int32_t side) {
  bool ref = isreferee(a);
  return sidea(a, side) ? (ref ? refpair(a, 3106) : 26) : (ref ? refpair(a, 3104) : 25);
}

int32_t gliderightrow(actor *a, int32_t side) {
  bool c = carrierlike(a);
  if (sidea(a, side)) return isreferee(a) ? refpair(a, 3110) : playstopped() ? 553 : c ? 298 : 28;
  return isreferee(a) ? refpair(a, 3108) : playstopped() ? 552 : c ? 297 : 27;
}

int32_t crossoverrow(actor *a) {
  // The playing crossover is kept, since the side is measured anew on each call and could flip in
  // mid-step.
  if (headaction(a) == 14) return headrow(a);
  return sidea(a, turnside(a, 720)) ? 31 : 32;
}

int32_t backcrossrow(actor *a) {
  if (headaction(a) == 13) return headrow(a);
  bool c = carrierlike(a);
  return sidea(a, turnside(a, 720)) ? (c ? 296 : 30) : (c ? 295 : 29);
}

// The row comes from the actor's present state and speed; v only scales its travel. Since
// hardturnrow may draw a random number, a call here can advance the generator.
float stoptravel(actor *a, float v) {
  int32_t row = hardturnrow(a);
  return rowtotaltravel(row) * travelratio(row, v, 0.5f, 1.1f);
}

// ---- starters ----------------------------------------------------------------------

namespace {

bool startaction(actor *a);

// A playing row equal to the choice goes on while it has not ended.
bool keeps(actor *a, int32_t row) { return liverow(a) == row; }

// False means either that the row is already playing or that the playback refused it. The blend is
// reset before the attempt, so a refusal leaves it reset, but m.playing changes only on success.
bool startrow(actor *a, int32_t row, int32_t flags, float speed, int32_t frame, int32_t lock, int32_t state) {
  if (keeps(a, row)) return false;
  motionrecord &m = actormotion(a);
  resetanimblend(&m);
  if (playfigureanim(a, row, flags, speed, frame, lock, 0) == nullptr) return false;
  m.playing = state;
  return true;
}

bool startskate(actor *a) {
  int32_t row = skaterow(a);
  if (keeps(a, row)) return false;
  int32_t flags = ap_loop;
  float speed = 1.0f;
  if (row == 523 || row == 524 || row == 1292 || row == 1293) {
    // The playback rate varies from 0.80 to 1.19, doubled for the goalie's rows. These rows do not
    // loop: they have to end for alternate to move on to the other of the pair.
    speed = float(gamerand(40) + 80) * 0.01f;
    if (row >= 1292) speed *= 2.0f;
    flags = 0;
  }
  int32_t frame = headof(a) != nullptr ? transitionframe(row, headrow(a), headframe(a)) : 0;
  motionrecord &m = actormotion(a);
  resetanimblend(&m);
  if (playfigureanim(a, row, flags, speed, frame, 0, 0) == nullptr) return false;
  m.playing = ls_skate;
  return true;
}

bool startstop(actor *a) {
  motionrecord &m = actormotion(a);
  int32_t live = liverow(a);
  // A running pivot is left alone while the error is between about 15 and 150 degrees and still
  // lies on the pivot's side; outside that range a stop row may replace it.
  if (ispivot(live)) {
    int32_t h = iabs16(m.headingerror);
    bool pivota = live == 58 || live == 306;
    bool agrees = sidea(a, m.headingerror >= 0 ? 1 : 0) == pivota;
    if (h > 2731 && h < 27305 && agrees) return false;
  }
  int32_t row = stoprow(a);
  if (keeps(a, row)) return false;
  resetanimblend(&m);
  int32_t n = rowframes(row);
  bool bk = isbackwardrow(row);
  if (n > 1 && !bk) {
    float f = rowfirsttravel(row);
    // Speed beyond the row's first-frame travel is carried as drift. If the actor is slower, the
    // row's motion is scaled instead: speed 12 against 15 gives 0.8, which is raised to the floor
    // of 0.9.
    m.driftspeed = a->speed - f;
    if (m.driftspeed < 0.0f) {
      m.driftspeed = 0.0f;
      float g = f > 0.0001f ? a->speed / f : 1.0f;
      m.speedfactor = g > 1.1f ? 1.1f : g < 0.9f ? 0.9f : g;
    }
    int32_t e = m.headingerror - (bk ? 32768 : 0);
    // The error is spread evenly over the row's frames: 6000 over 30 frames turns 200 a step.
    m.turnstep = int16_t(e / (n < 2 ? 30 : n));
  }
  m.flags |= mf_chooserstarted;
  int32_t frame = 0;
  int32_t flags = ap_loop;
  if (rowcyclic(row) && n > 1)
    frame = headof(a) != nullptr ? transitionframe(row, headrow(a), headframe(a)) : 0;
  else if (row == 550 || row == 551)
    flags = 0;
  if (playfigureanim(a, row, flags, 1.0f, frame, 0, 0) == nullptr) return false;
  m.playing = ls_stop;
  return true;
}

bool startpivot(actor *a) {
  int32_t row = pivotrow(a);
  if (keeps(a, row)) return false;
  motionrecord &m = actormotion(a);
  resetanimblend(&m);
  float f = rowfirsttravel(row);
  float speed = 1.0f;
  m.driftspeed = a->speed - f;
  if (m.driftspeed < 0.0f) {
    m.driftspeed = 0.0f;
    // The factor scales both the motion and the playback rate, so the feet keep pace with the ice:
    // speed 6 against 10 gives 0.6, raised to 0.75.
    float g = f > 0.0001f ? a->speed / f : 1.0f;
    g = g < 0.75f ? 0.75f : g > 1.1f ? 1.1f : g;
    m.speedfactor = g;
    speed = g;
  }
  if (playfigureanim(a, row, 0, speed, -1, 0, 0) == nullptr) return false;
  m.playing = ls_stop;
  return true;
}

bool startsmallturn(actor *a) {
  motionrecord &m = actormotion(a);
  // An error of at most 655, under 4 degrees, is absorbed by setting the facing directly. A live
  // row then continues; with none playing, a row is still started so the actor is not left without
  // an animation.
  if (iabs16(m.headingerror) <= 655) {
    a->facing = int16_t(wrapadd(a->facing, m.headingerror));
    if (liverow(a) >= 0) return false;
  }
  int32_t row = smallturnrow(a);
  if (keeps(a, row)) return false;
  resetanimblend(&m);
  m.flags |= mf_chooserstarted;
  if (playfigureanim(a, row, 0, playstopped() ? 1.0f : 0.5f, -1, 0, 0) == nullptr) return false;
  m.playing = ls_stop;
  return true;
}

bool startturn(actor *a) {
  motionrecord &m = actormotion(a);
  // Too near the goal or too slow for a hard turn, the actor gets its action row instead, and the
  // result of that start is passed on.
  if (m.goaldistance < 48.0f || a->speed < 6.0f) return startaction(a);
  int32_t row = hardturnrow(a);
  if (keeps(a, row)) return false;
  resetanimblend(&m);
  float f = rowfirsttravel(row);
  m.speedfactor = f != 0.0f ? a->speed / f : 1.0f;
  bool stop = row == 75 || row == 76;
  float speed = playstopped() ? 1.0f : stop ? 0.5f : 0.75f;
  if (playfigureanim(a, row, 0, speed, -1, stop ? 1 : 0, 0) == nullptr) return false;
  if (iabs16(m.headingerror) >= 24577 || (backward(a) && !backwardwanted(a)))
    m.flags |= mf_turn;
  else
    m.flags &= ~mf_turn;
  // The extra turn is limited to 45 degrees over ten steps: an error of 20000 is cut to 8192 and
  // gives 819 a step. Reversals and stops at the boards get no new step here.
  if ((m.flags & mf_turn) == 0 && !stop) {
    int32_t e = m.headingerror;
    e = e > 8192 ? 8192 : e < -8192 ? -8192 : e;
    m.turnstep = int16_t(e / 10);
  }
  m.playing = ls_turn;
  m.startheading = m.desiredheading;
  return true;
}

bool startglide(actor *a, int32_t state) {
  motionrecord &m = actormotion(a);
  int32_t side = puckturnside(a, 240);
  int32_t row = state == ls_glideleft ? glideleftrow(a, side) : gliderightrow(a, side);
  if (keeps(a, row)) return false;
  resetanimblend(&m);
  // A request of practically zero means none was made and plays at the normal rate; passing it on
  // would freeze the animation.
  float speed = m.speedrequest < 0.0001f ? 1.0f : m.speedrequest;
  int32_t lock = 0;
  if (state == ls_glideleft) {
    objectiveplanbits(a) |= op_backwardwanted;
    m.turnstep = int16_t(m.desiredheading / 8);
    lock = 1;
  } else {
    objectiveplanbits(a) &= uint8_t(~op_backwardwanted);
    m.turnstep = int16_t(m.desiredheading / (playstopped() ? 20 : 8));
  }
  if (playfigureanim(a, row, 0, speed, -1, lock, 0) == nullptr) return false;
  actoranimbits(a) |= aa_lock;
  setobjectivelook(a, 0);
  m.flags |= mf_fall;
  m.playing = state;
  return true;
}

bool startbackward(actor *a) {
  motionrecord &m = actormotion(a);
  int32_t row = backrow(a);
  int32_t head = headrow(a);
  float dv = a->speed - 12.0f;
  // A skater just under the skating threshold, at 9 to 12, is lifted to 12.2 and goes on skating.
  // The value lies above the 12.0 that stepcontroller tests, so the next choice does not fall back
  // to the action row.
  if (head >= 0 && (rowset(head) == 0 || rowset(head) == 1) && (rowclass(head) & 0x01) && dv >= -3.0f && dv <= 0.0f) {
    a->speed = 12.2f;
    return startskate(a);
  }
  if (playstopped() && currentstate(a) != bs_score) return startskate(a);
  if (keeps(a, row)) return false;
  resetanimblend(&m);
  if (a->speed >= 3.0f && pendingaction(a)) {
    // Surplus speed goes on along the old heading while the body turns. A negative surplus is set
    // to zero and the drift is switched off by its flag.
    m.driftspeed = a->speed - rowfirsttravel(row);
    m.driftdirection = a->heading;
    m.flags &= ~mf_driftoff;
    if (m.driftspeed < 0.0f) {
      m.driftspeed = 0.0f;
      m.flags |= mf_driftoff;
    }
  }
  uint8_t cls = rowclass(row);
  int32_t set = rowset(row);
  bool transition = ((set == 0 || set == 2) && (cls & 0x06) == 0x06) || ((set == 0 || set == 1) && (cls & 0x03) == 0x03);
  bool bk = isbackwardrow(row);
  if (transition) {
    m.turnstep = 0;
  } else {
    const animsummary *sm = rowsummary(row);
    int32_t turn = sm != nullptr ? sm->totalturn : 0;
    if (lefthanded(a)) turn = -turn;
    // Only the turn that the row does not make itself is added, over ten steps. With a desired
    // heading of 20000, a facing of 0 and a row turning 16384, 3616 remains and the step is 361;
    // backward rows aim half a turn away.
    int32_t t = wrapsub(wrapadd(wrapsub(m.desiredheading, turn), bk ? 0x8000 : 0), a->facing);
    m.turnstep = int16_t(int16_t(t) / 10);
  }
  bool slow = row == 51 || row == 52;
  // Backward rows are tested first; after them rows 51 and 52 keep the factor already in the
  // record and play faster instead.
  m.speedfactor = bk ? 2.0f : slow ? m.speedfactor : 2.5f;
  float speed = slow ? 1.5f : 1.0f;
  if (loadsteer(a).speedclass == 3) {
    m.speedfactor += 0.5f;
    speed = 0.75f;
  }
  if (playfigureanim(a, row, 0, speed, -1, 0, 0) == nullptr) return false;
  m.playing = ls_backward;
  m.startheading = m.desiredheading;
  return true;
}

bool startspin(actor *a) {
  motionrecord &m = actormotion(a);
  steerfields s = loadsteer(a);
  if (isgoalie(a)) {
    if (chooseidleanim(a) != 0) return true;
    return startrow(a, spinrow(a), 0, 1.0f, -1, 0, ls_spin);
  }
  int32_t live = liverow(a);
  if (live >= 0 && setrow(live, 5, 0x01)) return false;
  int32_t row = spinrow(a);
  if (keeps(a, row)) return false;
  resetanimblend(&m);
  float t = rowtotaltravel(row);
  // The row is stretched to end at the goal: distance 120 with a travel of 100 gives 1.2. A row
  // with almost no travel is left unscaled, which also avoids dividing by zero.
  if (t > 0.0001f) m.speedfactor = m.goaldistance / t;
  int32_t frame = headof(a) != nullptr ? transitionframe(row, headrow(a), headframe(a)) : 0;
  m.flags |= mf_chooserstarted;
  if (playfigureanim(a, row, 0, playstopped() ? 1.0f : 0.7f, frame, 0, 0) == nullptr) return false;
  m.playing = ls_spin;
  m.spinx = float(s.targetx);
  m.spinz = float(s.targetz);
  // The target is stored as it was at the start, and the heading is the bearing to it, where turns
  // and backward starts store the desired heading.
  m.startheading = bearingto(a, m.spinx, m.spinz);
  return true;
}

bool startcrossover(actor *a) { return startrow(a, crossoverrow(a), 0, 1.0f, -1, 1, ls_crossover); }

bool startbackcross(actor *a) {
  int32_t row = backcrossrow(a);
  return startrow(a, row, 0, row == 295 || row == 296 ? 0.5f : 1.0f, -1, 0, ls_backcross);
}

bool startstopstate(actor *a) {
  motionrecord &m = actormotion(a);
  bool bk = backward(a);
  if (playstopped() && !bk && fieldplayer(a)) return startskate(a);
  float v = a->speed, d = m.goaldistance;
  float b = float(stopdistance(a));
  bool started;
  // With no room left to stop, or below speed 12, the choice goes by speed and direction: a small
  // turn under 6, otherwise a pivot when skating forward and a stop when backward.
  if (b >= d || v < 12.0f) {
    started = v < 6.0f ? startsmallturn(a) : !bk ? startpivot(a) : startstop(a);
  } else if (v > maxskatespeed(a) || playstopped() || bk) {
    started = startstop(a);
  } else {
    // The limit is 115 degrees while a pivot plays and 135 degrees to enter one, so an angle near
    // the border does not switch between pivot and stop. Heading error and facing difference must
    // both exceed it.
    int32_t lim = ispivot(headrow(a)) ? 20935 : 0x6000;
    bool both = iabs16(m.headingerror) > lim && iabs16(m.facingdifference) > lim;
    started = both ? startpivot(a) : startstop(a);
  }
  if (isgoalie(a)) updatebackward(a);
  return started;
}

}  // namespace

namespace {

bool startaction(actor *a) {
  motionrecord &m = actormotion(a);
  if (isgoalie(a)) {
    // The goalie's idle chooser goes first; when it starts something, that counts as the action
    // and no row is chosen here.
    if (chooseidleanim(a) != 0) {
      m.flags &= ~mf_turn;
      m.playing = ls_action;
      return true;
    }
    updatebackward(a);
  } else {
    int32_t live = liverow(a);
    // These rows are allowed to finish unless an action is pending, which may cut them short.
    if (!pendingaction(a) && live >= 0 && (setrow(live, 0, 0x04) || setrow(live, 2, 0x04))) return false;
  }
  int32_t row = actionrow(a);
  if (keeps(a, row)) return false;
  resetanimblend(&m);
  m.flags |= mf_chooserstarted;
  int32_t flags = setrow(row, 5, 0x01) ? 0 : ap_loop;
  if (isgoalie(a)) flags |= ap_everyframe;
  if (playfigureanim(a, row, flags, 1.0f, -1, 0, 0) == nullptr) return false;
  m.flags &= ~mf_turn;
  m.playing = ls_action;
  if (isgoalie(a)) updatebackward(a);
  return true;
}

}  // namespace

void nextactionanim(actor *a) { startaction(a); }

// Returns 1 only when a new animation was started. 0 covers a row that goes on, a refused start
// and an unknown state alike, so a caller that needs to tell them apart has to look at the head
// animation.
int32_t stepcontroller(actor *a) {
  motionrecord &m = actormotion(a);
  int32_t want = m.state;
  if (isgoalie(a)) {
    // Goalies have no glide or crossover rows, so these states are mapped before the switch to
    // ones whose choosers handle goalies.
    if (want == ls_glideleft || want == ls_glideright) want = a->speed >= 1.0f ? ls_turn : ls_backward;
    if (want == ls_crossover || want == ls_backcross) want = ls_stop;
  }
  switch (want) {
    case ls_skatefrom: {
      bool skate = (a->speed > 12.0f && (m.flags & mf_carrystart) == 0) ||
                   (currentstate(a) == bs_prec && a->puckdist > 720);
      if (skate) return startskate(a) ? 1 : 0;
      // An actor that has just entered this state keeps its unfinished animation; otherwise the
      // case falls through to the action row.
      if ((m.flags & mf_carrystart) && (a->flags & af_justentered) && currentstate(a) != bs_prec && !ended(headof(a)))
        return 0;
      [[fallthrough]];
    }
    case ls_action:
    case ls_slowaction: {
      return startaction(a) ? 1 : 0;
    }
    case ls_skate: return startskate(a) ? 1 : 0;
    case ls_stop: return startstopstate(a) ? 1 : 0;
    case ls_turn: return startturn(a) ? 1 : 0;
    case ls_glideleft:
    case ls_glideright: return startglide(a, want) ? 1 : 0;
    case ls_backward: return startbackward(a) ? 1 : 0;
    case ls_spin: return startspin(a) ? 1 : 0;
    case ls_crossover: return startcrossover(a) ? 1 : 0;
    case ls_backcross: return startbackcross(a) ? 1 : 0;
    default: return 0;
  }
}

void onanimend(animstate *state) {
  // The owner indexes actors, so a state without a valid animated owner is dropped before the
  // lookup.
  if (state == nullptr || state->owner < 0 || state->owner >= animatedcount) return;
  actor *a = &actors[size_t(state->owner)];
  // When nothing was started and the head animation is over, an action row is requested so that
  // the actor does not stay on a finished animation. The ended test is needed because 0 is also
  // returned while a row simply goes on.
  if (stepcontroller(a) == 0 && ended(headof(a))) nextactionanim(a);
}

