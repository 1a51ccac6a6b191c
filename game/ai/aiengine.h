// The match AI's view of the engine: the names the AI's rules use for the
// engine's records and fields, and the table of engine services the AI calls.
//
// The AI's names and what they are in the engine:
//   moveorder                    movegoal
//     first, second target actor   target, second
//     target (the play target)     faceactor
//     mode                         sub
//     direction                    angle
//     precision                    arrival (0..3: keeping tolerance 96, 192, 384, 768)
//     clampbox                     box
//     orderflags, orderflags2      low and high byte of avoid
//     targetx, targetz             point[0], point[1]; the second point point2
//   playposition                 homeposition
//   swappartner                  partner
//   playhold                     hold
//   animlocked                   flags 0x20 (af_nosteer), or the animation
//                                controller's lock (aa_lock) of a row started locked
//   humancontrolled              flags 0x08 (af_hold): ishuman
//   the applicable playhold bit  held
//   zoneflags, zoneflags2        low and high byte of zoneflags
//   pass-block countdown, contactlock   countdown
//   contacttick                  countdown8
//   movement goal                the actor's objective: its flag byte (bit 0
//                                the engine's lock, read as "busy"; bit 5
//                                checking), its look word, the puck's
//                                speed and heading words
//   action request               the steering record: its kind is the status
//                                byte (actionkind below), the mark byte is
//                                flags0 (0x40 the arrival mark, 0x20 the AI's mark)
//   pendingpass                  the engine's passrequest: passflags = state,
//                                passlanes = bank, passrequestdir = followup,
//                                passheading = headingword, passtime = ticksleft,
//                                passtargetf = targetx, targetz
//   pendingshot                  the engine's shot state: shottype = shotphase,
//                                shotmodifier = shotoptions, shotaimcode = shotaim
// The AI's own per-actor, per-team and match-wide fields are in aistate.h.
#pragma once

#include <cstdint>

#include "engine/actors.h"
#include "engine/animctl.h"
#include "engine/skate.h"

struct animstate;
struct checkrequest;

using moveorder = movegoal;

// The kinds of the action request (the steering record's status byte).
enum actionkind : uint8_t {
  ak_none = 0,
  ak_move = 1,
  ak_pass = 2,
  ak_shot = 3,
  ak_bodycheck = 4,  // a check waiting for arrival
  ak_stickcheck = 5,
  ak_block = 6,
  ak_celebrate = 99,
};

// The action request's mark bits (steering flags0).
enum : uint8_t { rm_aimark = 0x20, rm_arrival = 0x40 };

// The actor's state flags as the AI names them.
constexpr uint8_t af_animlocked = 0x20;
constexpr uint8_t af2_infight = 0x01;
constexpr uint8_t af2_outofplay = 0x04;
constexpr uint8_t af2_facepuck = 0x10;

// An animation started with the lock holds the actor until a handler or the
// next row lets go: the engine keeps that lock with the animation
// controller's bits, a few set pieces set the flag itself.
inline bool animlocked(const actor *a) {
  return (a->flags & af_animlocked) != 0 || (actorwork8(a, aw_animbits) & aa_lock) != 0;
}
inline void clearanimlocked(actor *a) {
  a->flags &= uint8_t(~af_animlocked);
  actorwork8(a, aw_animbits) &= uint8_t(~aa_lock);
}
inline bool attackspositive(const actor *a) { return (a->flags & af_attackplus) != 0; }
inline bool justentered(const actor *a) { return (a->flags & af_justentered) != 0; }
// The movement goal's busy bit (the engine's lock of the objective).
inline bool goalbusy(const actor *a) { return (objectiveflags(a) & of_locked) != 0; }

// The order's two flag bytes.
inline uint8_t orderflags(const moveorder &o) { return uint8_t(o.avoid & 0xFF); }
inline uint8_t orderflags2(const moveorder &o) { return uint8_t((o.avoid >> 8) & 0xFF); }
inline void setorderflags(moveorder &o, uint8_t f) { o.avoid = int16_t((o.avoid & 0xFF00) | f); }
inline void setorderflags2(moveorder &o, uint8_t f) { o.avoid = int16_t((o.avoid & 0x00FF) | (f << 8)); }

// The player with the given index (0..11), null for any other value.
inline actor *playerat(int32_t i) { return i >= 0 && i < playercount ? &actors[size_t(i)] : nullptr; }
// 0 home, 1 away.
inline int32_t teamof(const actor *a) { return a->ownteam & 1; }
// The attack frame's z (growing toward the goal the actor's team attacks).
inline int32_t attackz(const actor *a, int32_t z) { return attackspositive(a) ? z : -z; }
inline int32_t attackx(const actor *a, int32_t x) { return attackspositive(a) ? x : -x; }

// ---- the engine services the AI calls ---------------------------------------
//
// Every call of the AI into these services goes through this table, so that
// tests can watch the AI's requests and script its random numbers.
struct aiservices {
  int16_t (*skatetotarget)(actor *a, movegoal *order);
  int16_t (*startcheck)(actor *a, checkrequest *request, int32_t action);
  animstate *(*playfigureanim)(actor *a, int32_t row, int32_t extraflags, float speed, int32_t startframe,
                               int32_t lock, int32_t nocrossfade);
  void (*takepuck)(actor *player, int32_t glide);
  int32_t (*gamerand)(int32_t n);
  // Hooks.
  void (*positionidleanim)(actor *a);
  void (*setfacing)(actor *a, int32_t angle);
  // The carrier's pass decision run at once by the offside hold.
  void (*carrierpassdecision)(actor *carrier);
};
extern aiservices aisvc;

// Points every service back at the engine.
void resetaiservices();
