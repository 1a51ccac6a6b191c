// The player animation controller: locomotion states, the choice of rows
// and their start, the figures' drawing positions.  The row choosers and the
// starters are declared in animrows.h (included at the end).
#pragma once

#include <array>
#include <cstdint>

#include "engine/actors.h"

struct actor;
struct motionrecord;
struct animstate;

// ---- the motion record's flags -------------------------------------------------

// (declared beside the motion record in actors.h)

// Locomotion states (wanted and playing); 14 plays any other animation.
enum : int32_t {
  ls_skatefrom = 0,
  ls_action = 1,
  ls_skate = 2,
  ls_stop = 3,
  ls_turn = 4,
  ls_slowaction = 5,
  ls_glideleft = 7,
  ls_glideright = 8,
  ls_backward = 9,
  ls_spin = 10,
  ls_crossover = 12,
  ls_backcross = 13,
  ls_other = 14,
};

// ---- the controller's fields of the objective and the actor --------------------

// The objective's plan bits (its flag byte's bits are of_ in actors.h).
enum : uint8_t {
  op_backwardwanted = 0x01,  // the plan is to skate backward
  op_facingtarget = 0x02,    // keep facing a target while moving
  op_carrystyle = 0x04,      // the puck-carrying variants of rows
};

// The actor's animation bits.
enum : uint8_t {
  aa_lock = 0x01,  // the locomotion machine leaves the animation alone
};
uint8_t &actoranimbits(actor *a);
// The heading the actor itself wants (set by the skating code and the AI).
int16_t actordesiredheading(const actor *a);
void setactordesiredheading(actor *a, int16_t heading);
// Negative while the actor has no pending action.
int32_t actorpendingaction(const actor *a);
void setactorpendingaction(actor *a, int32_t action);

// ---- starting rows -------------------------------------------------------------

// Starts a row on the actor: extra flags OR the play flags, speed the time
// scale, start frame -1 from the first frame, lock 1 sets the animation lock,
// nocrossfade 1 cuts instead of blending.  Null when nothing started.
// A crossfade runs over `blendframes`, or with -1 over the controller's own
// 8 frames while play is stopped and 6 while it runs.
animstate *playfigureanim(actor *a, int32_t row, int32_t extraflags, float speed, int32_t startframe, int32_t lock,
                          int32_t nocrossfade, int32_t blendframes = -1);
// Speed factor 1.0, no drift, no turn: the state of a fresh motion.
void resetanimblend(motionrecord *motion);

// ---- the per-tick step ---------------------------------------------------------

// The per-tick animation step of an actor.
void actoranimtick(actor *a);
// 1 when the controller moves the actor (animation data loaded and the actor
// has a slot); the skating step's stand-in motion keeps out of its way.
int32_t animcontrolled(const actor *a);
// The heading plan and the wanted locomotion state.
void planlocomotion(actor *a);
void planheading(actor *a);
void planbackward(actor *a);
// A skater's backward decision against the reference opponent s (null none).
void skaterbackward(actor *a, actor *s);
void updatebackward(actor *a);
int32_t choosestate(actor *a);
// 1 when the playing animation yields to the locomotion machine.
int32_t mayinterrupt(actor *a);

// ---- helpers the handlers share ------------------------------------------------

// The stop distance of the actor's skating request.
int32_t stopdistance(const actor *a);
int32_t turnkind(actor *a);
int32_t roomtoturn(const actor *a);
// The side 0 or 1 a turn takes near the boards.
int32_t boardside(const actor *a, int32_t wanted, int32_t margin);
int32_t turnside(const actor *a, int32_t margin);
int32_t puckturnside(const actor *a, int32_t margin);
// The stride phase of a row at a frame (direction 0), or its frame at a
// phase (direction 1).
int32_t animtransitionframe(int32_t row, int32_t value, int32_t direction);
// The frame of `to` at the stride phase of `from` at the frame.
int32_t transitionframe(int32_t to, int32_t from, int32_t frame);

// ---- set pieces ----------------------------------------------------------------

// Keeps the actor where it is.
void holdposition(actor *a);
// The faceoff stance of an actor.
void faceoffstance(actor *a);
// The referee's row of the pair his hand flag (the raised arm) chooses.
void refanimhand(actor *a);
// The objective's backward-wanted bit set / cleared.
void backwardlock(actor *a);
void clearbackwardlock(actor *a);
void stridetarget(actor *a);

// Once a drawn frame: places the figures, nets and puck.
void placedrawfigures(int32_t lag);
// Poses the drawn figures of the players and the referee from their actors'
// animations: at their current frames, or with interpolate set at the
// game-clock time between frames.  Only the figures' pose buffers change.
void posedrawfigures(int32_t interpolate, int32_t time);
// The drawing positions x, y, z of the actors at the last placement.
extern std::array<std::array<float, 3>, 16> drawpositions;

#include "engine/animrows.h"
