// The player animation controller: locomotion states, the choice of rows
// and their start, the figures' drawing positions.
#include "engine/animctl.h"

#include <array>
#include <cmath>
#include <cstring>

#include "engine/actors.h"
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

// ---- fields ------------------------------------------------------------------------

// The controller's words in the actor's work area.
uint8_t &actoranimbits(actor *a) { return actorwork8(a, aw_animbits); }
int16_t actordesiredheading(const actor *a) { return actorwork16(a, aw_desiredheading); }
void setactordesiredheading(actor *a, int16_t heading) { setactorwork16(a, aw_desiredheading, heading); }
int32_t actorpendingaction(const actor *a) { return actorwork32(a, aw_pendingaction); }
void setactorpendingaction(actor *a, int32_t action) { setactorwork32(a, aw_pendingaction, action); }

// ---- small helpers -----------------------------------------------------------------

namespace {

// Class byte bits.
enum : uint8_t { cb_locomotion = 0x40, cb_backward = 0x80 };

int32_t iabs16(int32_t angle) {
  int32_t v = int16_t(angle);
  return v < 0 ? -v : v;
}
int16_t angdiff(int32_t a, int32_t b) { return int16_t(wrapsub(a, b)); }

bool lefthanded(const actor *a) { return a->attr[13] != 0; }
bool backward(const actor *a) { return (objectiveflags(a) & of_turnaround) != 0; }
bool backwardwanted(const actor *a) { return (objectiveplanbits(a) & op_backwardwanted) != 0; }
bool facingtarget(const actor *a) { return (objectiveplanbits(a) & op_facingtarget) != 0; }
bool carrierlike(const actor *a) {
  return (fieldplayer(a) && holdspuck(a)) || currentstate(a) == bs_prec || (objectiveplanbits(a) & op_carrystyle) != 0;
}
// Side A of a turn side.
bool sidea(const actor *a, int32_t b) { return lefthanded(a) ? b == 0 : b == 1; }
// The row of a referee pair the hand flag chooses.
// The referee's hand flag: his raised arm, which the rules set.
bool refhand(const actor *a) { return (a->flags3 & ru3_refarm) != 0; }
int32_t refpair(actor *a, int32_t even) { return even + (refhand(a) ? 1 : 0); }
bool hasstick(const actor *) { return true; }  // the figure's stick (drawn figures); every skater has one

int32_t rowset(int32_t row) { return row >> 8; }

animentry *rowentry(int32_t row, uint8_t **bank) {
  int32_t set = rowset(row);
  if (row < 0 || set >= animsetcount) return nullptr;
  uint8_t *b = animbanks[size_t(set)];
  if (b == nullptr) return nullptr;
  if (bank != nullptr) *bank = b;
  return animbankentry(b, row & 255);
}

int32_t rowframes(int32_t row) {
  animentry *e = rowentry(row, nullptr);
  return e != nullptr ? animentryframes(e) : 0;
}
bool rowcyclic(int32_t row) {
  animentry *e = rowentry(row, nullptr);
  return e != nullptr && (animentryflags(e) & ae_cyclic) != 0;
}
// A row of the sets with class bits (all of them).
bool setrow(int32_t row, int32_t set, uint8_t bits) { return rowset(row) == set && (rowclass(row) & bits) == bits; }

int32_t *slotof(const actor *a) { return a->animslot >= 0 && a->animslot < animatedcount ? &animslots[size_t(a->animslot)] : nullptr; }
animstate *headof(const actor *a) {
  int32_t *slot = slotof(a);
  return slot != nullptr ? animat(*slot) : nullptr;
}
bool ended(const animstate *s) { return s == nullptr || (s->blendflags & ab_ended) != 0; }
int32_t headrow(const actor *a) {
  animstate *h = headof(a);
  return h != nullptr ? h->row : -1;
}
int32_t headframe(const actor *a) {
  animstate *h = headof(a);
  return h != nullptr ? h->frame : 0;
}
// The head's row while it has not ended, else -1.
int32_t liverow(const actor *a) {
  animstate *h = headof(a);
  return h != nullptr && !ended(h) ? h->row : -1;
}
uint8_t headaction(const actor *a) {
  animstate *h = headof(a);
  return h != nullptr && h->entry != nullptr ? animentryaction(h->entry) : 0;
}
bool pendingaction(const actor *a) { return actorpendingaction(a) >= 0; }

float distto(const actor *a, float x, float z) {
  float dx = x - a->fx, dz = z - a->fz;
  return std::sqrt(dx * dx + dz * dz);
}
int16_t bearingto(const actor *a, float x, float z) {
  return int16_t(fixatan2(int32_t((x - a->fx) * 256.0f), int32_t((z - a->fz) * 256.0f)));
}

bool oneof(int32_t row, std::initializer_list<int32_t> rows) {
  for (int32_t r : rows)
    if (r == row) return true;
  return false;
}

// A travel ratio v / first travel within lo..hi, 1.0 when the first travel is tiny.
float travelratio(int32_t row, float v, float lo, float hi) {
  float f = rowfirsttravel(row);
  if (f < 0.0001f) return 1.0f;
  float g = v / f;
  return g < lo ? lo : g > hi ? hi : g;
}

}  // namespace

void resetanimblend(motionrecord *motion) {
  motion->driftspeed = 0.0f;
  motion->speedfactor = 1.0f;
  motion->flags |= mf_driftoff;
  motion->turnstep = 0;
  motion->flags &= ~mf_chooserstarted;
}

int32_t stopdistance(const actor *a) { return arrivalradii[size_t(loadsteer(a).arrival & 3)]; }

// ---- starting a row ----------------------------------------------------------------

namespace {

// Rows outside the sets that count as falls.
constexpr std::array<int32_t, 7> extrafallrows = {10003, 10005, 10006, 10012, 10013, 10018, 10024};

}  // namespace

animstate *playfigureanim(actor *a, int32_t row, int32_t extraflags, float speed, int32_t startframe, int32_t lock,
                          int32_t nocrossfade) {
  uint8_t *bank = nullptr;
  animentry *e = rowentry(row, &bank);
  int32_t *slot = slotof(a);
  // Without an entry or a slot the previous animation goes on playing.
  if (e == nullptr || slot == nullptr) return nullptr;
  int32_t frames = animentryframes(e);
  if (startframe < 0 || startframe >= frames) startframe = 0;
  motionrecord &m = actormotion(a);
  m.speedrequest = speed;
  m.flags &= ~(mf_setpiece | mf_turn | mf_fall | mf_newrow);
  if (lock == 1)
    actoranimbits(a) |= aa_lock;
  else
    actoranimbits(a) &= uint8_t(~aa_lock);
  uint8_t cls = rowclass(row);
  uint8_t &of = objectiveflags(a);
  if (a->flags & af_absent) {
    of &= uint8_t(~of_turnaround);
  } else {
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
  animwork = animtemplate;
  animwork.row = row;
  animwork.owner = a->index;
  animwork.bank = bank;
  animwork.entry = e;
  animwork.startframe = startframe;
  animwork.timescale = (cls & cb_locomotion) ? speed / ((skillfactor() + 2.0f) / 3.0f) : speed;
  animwork.scale = 1.0f;  // the figure's size
  animwork.flags = uint16_t(0x0060 | (lefthanded(a) ? 0x01 : 0) | extraflags);
  animwork.handler = animentryhandler(e);
  animstate *s = nocrossfade ? startanim(slot, &animwork) : blendanim(slot, &animwork, playstopped() ? 8 : 6);
  if (s == nullptr) return nullptr;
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
  if (oneof(row, {4, 35, 290, 3076, 3077})) return 0xE000;
  if (oneof(row, {5, 34, 291, 3078, 3079})) return 0x6000;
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
  std::array<int32_t, 4> k{0, n / 4, n / 2, 3 * n / 4};
  auto fromtable = [&](const std::array<uint8_t, 4> &t) { k = {t[3], t[0], t[1], t[2]}; };
  for (const stridekeys &s : stridetable)
    if (s.row == row) fromtable(s.keys);
  if (row == 18) fromtable(frame <= 22 ? std::array<uint8_t, 4>{0, 12, 18, 22} : std::array<uint8_t, 4>{27, 31, 18, 22});
  for (int32_t &f : k) f = ((f % n) + n) % n;
  return k;
}

}  // namespace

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
  return f < windowstart(row) ? windowstart(row) % n : f;
}

int32_t transitionframe(int32_t to, int32_t from, int32_t frame) {
  animentry *e = rowentry(to, nullptr);
  if (e == nullptr || rowentry(from, nullptr) == nullptr) return 0;
  int32_t phase = animtransitionframe(from, frame, 0);
  int32_t f = animtransitionframe(to, phase, 1);
  int32_t ft = animentryframetime(e);
  if (ft != 333 && ft > 0) f = f * 333 / ft;
  int32_t n = animentryframes(e);
  return f > n - 1 ? (n > 0 ? n - 1 : 0) : f;
}

// ---- the board side ----------------------------------------------------------------

int32_t boardside(const actor *a, int32_t wanted, int32_t margin) {
  int32_t hw = rink.halfwidth, hl = rink.halflength;
  int32_t x = a->x, z = a->z;
  int32_t ax = x < 0 ? -x : x, az = z < 0 ? -z : z;
  int16_t g;
  if (ax > hw - 960 && az > hl - 960) {
    float cx = x > 0 ? float(hw - 960) : -float(hw - 960);
    float cz = z > 0 ? float(hl - 960) : -float(hl - 960);
    if (distto(a, cx, cz) < float(960 - margin)) return wanted;
    g = int16_t(fixatan2(int32_t((a->fx - cx) * 256.0f), int32_t((a->fz - cz) * 256.0f)));
  } else {
    if (ax < hw - margin && az < hl - margin) return wanted;
    if (ax >= hw - margin)
      g = x > 0 ? int16_t(0x4000) : int16_t(0xC000);
    else
      g = z > 0 ? int16_t(0) : int16_t(0x8000);
  }
  return angdiff(g, a->facing) < 0 ? 1 : 0;
}

int32_t turnside(const actor *a, int32_t margin) {
  return boardside(a, actormotion(a).headingerror >= 0 ? 1 : 0, margin);
}

int32_t puckturnside(const actor *a, int32_t margin) {
  int16_t t = holdspuck(a) ? actormotion(a).headingerror : angdiff(a->puckangle, a->facing);
  return boardside(a, t >= 0 ? 1 : 0, margin);
}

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
  return oneof(row, {270, 322, 271, 107, 108}) || (row >= 92 && row <= 97);
}

// The variant of the skating table's row now playing, -1 none.
int32_t tablevariant(int32_t row) {
  for (const auto &band : skatetable)
    for (const auto &sit : band)
      for (size_t v = 0; v < 3; v++)
        if (sit[v] == row) return int32_t(v);
  return -1;
}

// The nearest opponent's distance.
int32_t nearestopponent(actor *a) {
  int32_t best = 0x7FFFFFFF;
  int32_t first = (a->oppteam & 1) * 6;
  for (int32_t i = first; i < first + 6; i++) {
    actor *o = &actors[size_t(i)];
    if (!o->active || (o->flags & af_absent)) continue;
    int32_t d = playerdist(a, o);
    if (d < best) best = d;
  }
  return best;
}

// Alternation of two rows at each end, or by the stride phase.
int32_t alternate(actor *a, int32_t first, int32_t second) {
  int32_t row = headrow(a);
  if (row == first || row == second) {
    if (ended(headof(a))) return row == first ? second : first;
    return row;
  }
  if (row >= 0 && rowcyclic(row)) return animtransitionframe(row, headframe(a), 0) > 0x7FFF ? second : first;
  return first;
}

}  // namespace

int32_t skaterow(actor *a) {
  uint8_t st = currentstate(a);
  int32_t head = headrow(a);
  if (st == bs_cupbearer || st == bs_cupfollow) return st == bs_cupbearer ? 2816 : 2817;
  if (isreferee(a)) return backward(a) ? refpair(a, 3126) : refpair(a, 3080);
  steerfields s = loadsteer(a);
  if (isgoalie(a)) {
    if (backward(a)) return 1297;
    if (holdspuck(a)) return 1547;
    if (!playstopped()) return 1295;  // the side's option bit 0 is clear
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
    if (head == first || head == second) return head;
    return gamerand(2) ? second : first;
  }
  if (!hasstick(a)) return 69;
  if (playstopped() && st != bs_score && !carrierlike(a)) return alternate(a, 523, 524);
  int32_t band;
  if (s.speedclass == 3 && (pendingaction(a) || urgentrow(head))) {
    band = 3;
  } else {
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
  int32_t slot = a->rosterslot < 20 ? a->rosterslot : 0;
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
  bool s1 = lefthanded(a) ? err >= 0 : err < 0;
  if (isgoalie(a)) return holdspuck(a) ? (s1 ? 1550 : 1551) : (s1 ? 1299 : 1300);
  bool bk = backward(a);
  int32_t h = iabs16(err);
  if (playstopped() && fieldplayer(a) && !holdspuck(a) && !carrierlike(a) && !bk && h > 8192 && a->speed > 6.0f &&
      m.goaldistance > 960.0f)
    return s1 ? 550 : 551;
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
  if (ax >= hw - 960 && az >= hl - 960) return false;
  if (iabs16(wrapsub(a->facing, g)) > 3640) return false;
  float reach = rowtotaltravel(row) * travelratio(row, a->speed, 0.5f, 1.1f);
  int32_t sn, cs;
  fixsincos(a->heading, &sn, &cs);
  float px = a->fx + reach * float(sn) / 65536.0f;
  float pz = a->fz + reach * float(cs) / 65536.0f;
  float apx = std::fabs(px), apz = std::fabs(pz);
  if (apx > float(hw) || apz > float(hl)) return true;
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
  if (headaction(a) == 7) return headrow(a);
  int32_t err = m.headingerror;
  int32_t own = angdiff(actordesiredheading(a), a->facing);
  int32_t look = objectivelook(a);
  int32_t t = 0;
  if (iabs16(err) >= 5461)
    t = err;
  else if (iabs16(own) > iabs16(err))
    t = own;
  else if (iabs16(look) > iabs16(err))
    t = look;
  if (backward(a)) {
    if (isreferee(a)) return refpair(a, 3118);
    int32_t e = err;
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
    if (dm > 0x4000 || (dm > 8192 && gamerand(3) != 0)) return (lefthanded(a) ? own < 0 : own >= 0) ? 56 : 55;
    if (a->position == 4 && currentstate(a) == bs_gotofo && iabs16(err) < 910 && dm < 910) return 541;
    return sa ? 12 : 11;
  }
  int32_t row = sa ? 8 : 9;
  if (iabs16(t) < 5461 && !holdspuck(a)) row = sa ? 7 : 6;
  if (a->speed > 35.0f && turnintoboards(a, row)) row = (row == 7 || row == 8) ? 75 : 76;
  return row;
}

int32_t backrow(actor *a) {
  motionrecord &m = actormotion(a);
  if (isgoalie(a)) return backwardwanted(a) ? 1308 : holdspuck(a) ? 1546 : 1294;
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
  if (headaction(a) == 14) return headrow(a);
  return sidea(a, turnside(a, 720)) ? 31 : 32;
}

int32_t backcrossrow(actor *a) {
  if (headaction(a) == 13) return headrow(a);
  bool c = carrierlike(a);
  return sidea(a, turnside(a, 720)) ? (c ? 296 : 30) : (c ? 295 : 29);
}

float stoptravel(actor *a, float v) {
  int32_t row = hardturnrow(a);
  return rowtotaltravel(row) * travelratio(row, v, 0.5f, 1.1f);
}

// ---- starters ----------------------------------------------------------------------

namespace {

bool startaction(actor *a);

// A playing row equal to the choice goes on while it has not ended.
bool keeps(actor *a, int32_t row) { return liverow(a) == row; }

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

bool isbackwardrow(int32_t row) { return (rowclass(row) & cb_backward) != 0; }
bool ispivot(int32_t row) { return oneof(row, {57, 58, 305, 306}); }

bool startstop(actor *a) {
  motionrecord &m = actormotion(a);
  int32_t live = liverow(a);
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
    m.driftspeed = a->speed - f;
    if (m.driftspeed < 0.0f) {
      m.driftspeed = 0.0f;
      float g = f > 0.0001f ? a->speed / f : 1.0f;
      m.speedfactor = g > 1.1f ? 1.1f : g < 0.9f ? 0.9f : g;
    }
    int32_t e = m.headingerror - (bk ? 32768 : 0);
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
  if (head >= 0 && (rowset(head) == 0 || rowset(head) == 1) && (rowclass(head) & 0x01) && dv >= -3.0f && dv <= 0.0f) {
    a->speed = 12.2f;
    return startskate(a);
  }
  if (playstopped() && currentstate(a) != bs_score) return startskate(a);
  if (keeps(a, row)) return false;
  resetanimblend(&m);
  if (a->speed >= 3.0f && pendingaction(a)) {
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
    int32_t t = wrapsub(wrapadd(wrapsub(m.desiredheading, turn), bk ? 0x8000 : 0), a->facing);
    m.turnstep = int16_t(int16_t(t) / 10);
  }
  bool slow = row == 51 || row == 52;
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
  if (t > 0.0001f) m.speedfactor = m.goaldistance / t;
  int32_t frame = headof(a) != nullptr ? transitionframe(row, headrow(a), headframe(a)) : 0;
  m.flags |= mf_chooserstarted;
  if (playfigureanim(a, row, 0, playstopped() ? 1.0f : 0.7f, frame, 0, 0) == nullptr) return false;
  m.playing = ls_spin;
  m.spinx = float(s.targetx);
  m.spinz = float(s.targetz);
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
  if (b >= d || v < 12.0f) {
    started = v < 6.0f ? startsmallturn(a) : !bk ? startpivot(a) : startstop(a);
  } else if (v > maxskatespeed(a) || playstopped() || bk) {
    started = startstop(a);
  } else {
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
    if (chooseidleanim(a) != 0) {
      m.flags &= ~mf_turn;
      m.playing = ls_action;
      return true;
    }
    updatebackward(a);
  } else {
    int32_t live = liverow(a);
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

int32_t stepcontroller(actor *a) {
  motionrecord &m = actormotion(a);
  int32_t want = m.state;
  if (isgoalie(a)) {
    if (want == ls_glideleft || want == ls_glideright) want = a->speed >= 1.0f ? ls_turn : ls_backward;
    if (want == ls_crossover || want == ls_backcross) want = ls_stop;
  }
  switch (want) {
    case ls_skatefrom: {
      bool skate = (a->speed > 12.0f && (m.flags & mf_carrystart) == 0) ||
                   (currentstate(a) == bs_prec && a->puckdist > 720);
      if (skate) return startskate(a) ? 1 : 0;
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
  if (state == nullptr || state->owner < 0 || state->owner >= animatedcount) return;
  actor *a = &actors[size_t(state->owner)];
  if (stepcontroller(a) == 0 && ended(headof(a))) nextactionanim(a);
}

// ---- state choice ------------------------------------------------------------------

int32_t turnkind(actor *a) {
  motionrecord &m = actormotion(a);
  int32_t d = iabs16(angdiff(m.desiredheading, a->facing));
  if ((m.playing == ls_stop && d >= 3640) || ((m.playing == ls_backward || m.playing == ls_spin) && d > 10922) ||
      d > 8192)
    return ls_stop;
  return ls_spin;
}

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
  fixsincos(a->heading, &sn, &cs);
  float dir = float(nearside ? sn : cs) * (a->speed < 0.0f ? -1.0f : 1.0f);
  bool away = pos > 0.0f ? dir < 0.0f : dir > 0.0f;
  return away && std::fabs(vel) < std::fabs(pos) ? 1 : 0;
}

namespace {

bool allwithin(const motionrecord &m, int32_t limit) {
  return iabs16(m.headingerror) <= limit && iabs16(m.motiondifference) <= limit && iabs16(m.facingdifference) <= limit;
}
bool anyatleast(const motionrecord &m, int32_t limit) {
  return iabs16(m.headingerror) >= limit || iabs16(m.motiondifference) >= limit || iabs16(m.facingdifference) >= limit;
}
bool anywithin(const motionrecord &m, int32_t limit) {
  return iabs16(m.headingerror) <= limit || iabs16(m.motiondifference) <= limit || iabs16(m.facingdifference) <= limit;
}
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

int32_t choosefacingstate(actor *a, float d, float v) {
  motionrecord &m = actormotion(a);
  int32_t mm = m.playing == ls_turn && v > 6.0f ? iabs16(m.facingdifference) : iabs16(m.headingerror);
  int32_t head = headrow(a);
  bool turnlock = (m.flags & mf_turn) != 0;
  int32_t r;
  if (mm < 24577) {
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
  if (v <= 12.0f || turnlock || m.playing == ls_spin) r = ls_backward;
  return r;
}

}  // namespace

int32_t choosestate(actor *a) {
  motionrecord &m = actormotion(a);
  steerfields s = loadsteer(a);
  float d = m.goaldistance, v = a->speed;
  bool stopkind = s.kind == 1 || s.kind == 3 || (s.kind == 2 && (s.flags0 & 0x20));
  float b = float(stopdistance(a));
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
        m.desiredheading = a->facing;
        clearheadingwords(m);
      }
      return turnkind(a);
    }
    return ls_spin;
  }
  bool bk = backward(a), bw = backwardwanted(a);
  // 6. Turning back to forward.
  if (bk && !bw) {
    // Facing the opposing puck carrier turns at once (facingcarrier of the AI).
    PENDING("the opposing carrier in front (facingcarrier)");
    if (v <= 10.0f && !playstopped()) {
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
          if (d <= 48.0f || (v != 0.0f && d <= 10.0f * v))
            return v > s.desiredspeed ? ls_slowaction : v == s.desiredspeed ? ls_action : ls_skate;
          if (d > 48.0f && d < 144.0f && s.speedclass < 2 && (v < 12.0f || striderow(head))) return turnkind(a);
          if (d > 720.0f && v < 6.0f) return ls_backward;
          return ls_skate;
        }
        return d >= 720.0f && v <= 6.0f ? ls_backward : ls_skate;
      }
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
    if (nearskatespeed(a) && fieldplayer(a) && m.playing != ls_turn && roomtoturn(a)) {
      bool bit1row = head >= 0 && rowset(head) <= 2 && (rowclass(head) & 0x02);
      if (!bit1row || e > 144.0f || !stopkind) return ls_stop;
    }
    return ls_turn;
  }
  // 8. Turning to backward.
  if (v < 6.0f) {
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

int32_t mayinterrupt(actor *a) {
  animstate *h = headof(a);
  motionrecord &m = actormotion(a);
  if (h == nullptr) return 1;
  int32_t row = h->row;
  bool done = ended(h);
  // 1.
  if (!done && (rowclass(row) & cb_locomotion) == 0) return 0;
  if (actoranimbits(a) & aa_lock) return 0;
  int32_t frame = h->frame;
  int32_t want = m.state;
  // 2.
  if (m.playing == ls_turn && frame > 9) m.turnstep = 0;
  // 3.
  if (m.playing == ls_backward && want == ls_backward) return backwardkind(row) != backward(a) ? 1 : 0;
  // 4.
  steerfields s = loadsteer(a);
  bool exception = m.playing == ls_backward && facingtarget(a) && backward(a) != backwardwanted(a) &&
                   iabs16(angdiff(m.desiredheading, m.startheading)) <= 8192 && s.speedclass > 0;
  if (exception) {
    if (want == ls_skate || want == 6 || want == ls_backward) return 0;
    if (want == ls_stop) return facingtarget(a) ? 1 : 0;
    return 1;
  }
  if (m.playing == ls_turn) {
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
  if (oneof(row, {1295, 1297, 1547})) return action ? (frame >= 15 ? 1 : 0) : 1;
  return 1;
}

// ---- planning ----------------------------------------------------------------------

void updatebackward(actor *a) {
  uint8_t &of = objectiveflags(a);
  if (iabs16(angdiff(a->heading, a->facing)) > 16384 && a->speed > 0.0f)
    of |= of_turnaround;
  else
    of &= uint8_t(~of_turnaround);
}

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
    if (nearer || playerdist(a, s) > a->puckdist) {
      s = carrier;
      m = carrier->z;
    }
  }
  // 4.
  const passrequest &pr = passreq();
  bool passtoopp = pr.receiver >= 0 && pr.receiver < playercount && actors[size_t(pr.receiver)].ownteam != a->ownteam;
  bool test = oppcarrier || (s->puckdist < 240 && mstate.lasttoucher == s->index) || passtoopp;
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
  if (a->speed < 6.0f)
    k = backward(a) ? (wrapsub(a->facing, 0x7000) >> 13) & 7 : (wrapadd(a->facing, 0x1000) >> 13) & 7;
  else
    k = (wrapadd(a->heading, 0x1000) >> 13) & 7;
  bool want;
  if (backward(a)) {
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
    if (playstopped() && df >= 0x4000 && box && (backward(a) || a->speed <= 12.0f))
      pb |= op_backwardwanted;
    else
      pb &= uint8_t(~op_backwardwanted);
    updatebackward(a);
    return;
  }
  // The reference opponent is the other team's deepest player (deepestattacker of the AI).
  PENDING("the opposing team's deepest player (deepestattacker)");
  skaterbackward(a, nullptr);
}

void planheading(actor *a) {
  motionrecord &m = actormotion(a);
  steerfields s = loadsteer(a);
  float tx = float(s.targetx), tz = float(s.targetz);
  float d = distto(a, tx, tz);
  if (s.kind == 2 && (s.flags0 & 0x20)) {
    float dx = float(s.points[2]) - tx, dz = float(s.points[3]) - tz;
    d += std::sqrt(dx * dx + dz * dz);
  }
  m.goaldistance = d;
  bool nofacing = (s.flags0 & 0x80) != 0;
  int16_t desired;
  if (d <= float(stopdistance(a))) {
    desired = nofacing ? a->facing : s.facingangle;
  } else {
    desired = bearingto(a, tx, tz);
    if (nofacing) {
      float v = a->speed;
      bool slow = (m.playing == ls_turn && v < 12.0f) || (m.playing == ls_action && v < 3.0f) ||
                  (m.playing == ls_spin && v < 12.0f);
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
  if (backwardwanted(a) != bk) {
    int32_t t = wrapadd(desired, half);
    m.headingerror = angdiff(t, a->facing);
    m.motiondifference = angdiff(t, a->heading);
    m.facingdifference = angdiff(t, a->facing);
  } else {
    int32_t f = wrapadd(a->facing, half);
    m.headingerror = angdiff(desired, f);
    m.motiondifference = angdiff(desired, a->heading);
    m.facingdifference = angdiff(desired, f);
  }
}

void planlocomotion(actor *a) {
  motionrecord &m = actormotion(a);
  a->prevfacing = float(a->facing);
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
  // Goalies whose side option bit 4 is set keep to their crease; no side sets it yet.
  m.state = choosestate(a);
}

// ---- the per-tick step -------------------------------------------------------------

int32_t animcontrolled(const actor *a) {
  return slotof(a) != nullptr && animrecords != nullptr && animbanks[0] != nullptr ? 1 : 0;
}

void actoranimtick(actor *a) {
  // Without animation data (a headless match) the skating step moves the actors.
  if (animcontrolled(a) == 0) return;
  int32_t *slot = slotof(a);
  planlocomotion(a);
  if (mayinterrupt(a)) stepcontroller(a);
  updatelookoverlays(a);
  updateanims(slot);
  if (*slot < 0) {
    uint8_t *bank = nullptr;
    animentry *e = rowentry(0, &bank);
    if (e != nullptr) {
      animwork = animtemplate;
      animwork.row = 0;
      animwork.owner = a->index;
      animwork.bank = bank;
      animwork.entry = e;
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
  m.flags = 0;
  resetanimblend(&m);
  int32_t row, flags = 0;
  if (isreferee(a)) {
    row = 3074;
    flags = ap_loop;
  } else if (isgoalie(a)) {
    bool special = mstate.period == 255 || a->countdown == 255 || gamerand(2) == 0;
    row = special ? 2318 : 2319;
  } else {
    row = a->position == 4 ? 2 : 3;
  }
  playfigureanim(a, row, flags, 1.0f, -1, 0, 1);
}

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

void backwardlock(actor *a) { objectiveplanbits(a) |= op_backwardwanted; }
void clearbackwardlock(actor *a) { objectiveplanbits(a) &= uint8_t(~op_backwardwanted); }

void stridetarget(actor *a) {
  motionrecord &m = actormotion(a);
  float g = m.driftspeed * 48.0f * 0.1f;
  m.goaldistance = g > 4.0f ? g : 4.0f;
}

// ---- drawing positions -------------------------------------------------------------

std::array<std::array<float, 3>, actorcount> drawpositions{};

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
    float ax = std::fabs(x);
    // Beyond the boards (the benches and boxes) figures stand higher.
    if (ax > float(hw) && ax < float(hw) + 960.0f) y += (ax - float(hw)) / (x <= 0.0f ? 5.0f : 7.0f);
    drawpositions[size_t(i)] = {x, y, z};
  }
  PENDING("placing the figures, nets and puck in the scene");
}
