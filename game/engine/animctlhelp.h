// Small helpers shared by the two modules of the player animation
// controller (animctl: the locomotion machine and its planning; animrows: the
// row choosers and starters).  Not for other modules.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animset.h"
#include "engine/bearing.h"
#include "engine/rules.h"
#include "engine/staterng.h"
#include "fixmath.h"

namespace ctlhelp {

// Class byte bits.
enum : uint8_t { cb_locomotion = 0x40, cb_backward = 0x80 };

inline int32_t iabs16(int32_t angle) {
  int32_t v = int16_t(angle);
  return v < 0 ? -v : v;
}
inline int16_t angdiff(int32_t a, int32_t b) { return int16_t(wrapsub(a, b)); }

inline bool lefthanded(const actor *a) { return a->attr[13] != 0; }
inline bool backward(const actor *a) { return (objectiveflags(a) & of_turnaround) != 0; }
inline bool backwardwanted(const actor *a) { return (objectiveplanbits(a) & op_backwardwanted) != 0; }
inline bool facingtarget(const actor *a) { return (objectiveplanbits(a) & op_facingtarget) != 0; }
inline bool carrierlike(const actor *a) {
  return (fieldplayer(a) && holdspuck(a)) || currentstate(a) == bs_prec || (objectiveplanbits(a) & op_carrystyle) != 0;
}
// Side A of a turn side.
inline bool sidea(const actor *a, int32_t b) { return lefthanded(a) ? b == 0 : b == 1; }
// The row of a referee pair the hand flag chooses.
// The referee's hand flag: his raised arm, which the rules set.
inline bool refhand(const actor *a) { return (a->flags3 & ru3_refarm) != 0; }
inline int32_t refpair(actor *a, int32_t even) { return even + (refhand(a) ? 1 : 0); }
inline bool hasstick(const actor *) { return true; }  // the figure's stick (drawn figures); every skater has one

inline int32_t rowset(int32_t row) { return row >> 8; }

inline animentry *rowentry(int32_t row, uint8_t **bank) {
  int32_t set = rowset(row);
  if (row < 0 || set >= animsetcount) return nullptr;
  uint8_t *b = animbanks[size_t(set)];
  if (b == nullptr) return nullptr;
  if (bank != nullptr) *bank = b;
  return animbankentry(b, row & 255);
}

inline int32_t rowframes(int32_t row) {
  animentry *e = rowentry(row, nullptr);
  return e != nullptr ? animentryframes(e) : 0;
}
inline bool rowcyclic(int32_t row) {
  animentry *e = rowentry(row, nullptr);
  return e != nullptr && (animentryflags(e) & ae_cyclic) != 0;
}
// A row of the sets with class bits (all of them).
inline bool setrow(int32_t row, int32_t set, uint8_t bits) { return rowset(row) == set && (rowclass(row) & bits) == bits; }

inline int32_t *slotof(const actor *a) { return a->animslot >= 0 && a->animslot < animatedcount ? &animslots[size_t(a->animslot)] : nullptr; }
inline animstate *headof(const actor *a) {
  int32_t *slot = slotof(a);
  return slot != nullptr ? animat(*slot) : nullptr;
}
inline bool ended(const animstate *s) { return s == nullptr || (s->blendflags & ab_ended) != 0; }
inline int32_t headrow(const actor *a) {
  animstate *h = headof(a);
  return h != nullptr ? h->row : -1;
}
inline int32_t headframe(const actor *a) {
  animstate *h = headof(a);
  return h != nullptr ? h->frame : 0;
}
// The head's row while it has not ended, else -1.
inline int32_t liverow(const actor *a) {
  animstate *h = headof(a);
  return h != nullptr && !ended(h) ? h->row : -1;
}
inline uint8_t headaction(const actor *a) {
  animstate *h = headof(a);
  return h != nullptr && h->entry != nullptr ? animentryaction(h->entry) : 0;
}
inline bool pendingaction(const actor *a) { return actorpendingaction(a) >= 0; }

inline float distto(const actor *a, float x, float z) {
  float dx = x - a->fx, dz = z - a->fz;
  return std::sqrt(dx * dx + dz * dz);
}
inline int16_t bearingto(const actor *a, float x, float z) {
  return floatbearing(x - a->fx, z - a->fz, 256.0f);
}

inline bool oneof(int32_t row, std::initializer_list<int32_t> rows) {
  for (int32_t r : rows)
    if (r == row) return true;
  return false;
}

// A travel ratio v / first travel within lo..hi, 1.0 when the first travel is tiny.
inline float travelratio(int32_t row, float v, float lo, float hi) {
  float f = rowfirsttravel(row);
  if (f < 0.0001f) return 1.0f;
  float g = v / f;
  return g < lo ? lo : g > hi ? hi : g;
}

inline bool isbackwardrow(int32_t row) { return (rowclass(row) & cb_backward) != 0; }
// The pivot rows.
inline bool ispivot(int32_t row) { return oneof(row, {57, 58, 305, 306}); }

}  // namespace ctlhelp
