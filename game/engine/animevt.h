// Animation event handlers and overlays: the handler table the playback
// calls at frame and end events, the overlays that turn a player's head and
// body and carry the puck, the fixed animations of the set pieces, and the
// motion rules that move an actor by the action class of its animation.
#pragma once

#include <array>
#include <cstdint>

struct actor;
struct animstate;

// Called with the state at its frame and end events.
using animhandler = void (*)(animstate *state);

// Indexed by an entry's handler index.
extern std::array<animhandler, 65> animhandlers;

// Frame flag bits the handlers read.
enum : int32_t {
  ff_key = 0x01,       // a stride's push, a contact frame
  ff_sound = 0x02,     // a sound cue
  ff_clearturn = 0x04, // clears the motion record's turn step
  ff_spray = 0x40,     // ice spray (skating), face part off (face rows)
  ff_faceon = 0x80,    // face part on (face rows)
};

// Overlay rows.
enum : int32_t {
  row_puckoverlay = 266,
  row_lookleft = 557,
  row_lookright = 558,
  row_twistleft = 559,
  row_twistright = 560,
};

// Default end: clears the objective's locked bit and lets the controller continue.
void animend(animstate *state);
void animendpuck(animstate *state);
void animendskate(animstate *state);
void animendaction(animstate *state);
void animendplain(animstate *state);
void endpuckoverlay(animstate *state);
void moveevent(animstate *state);
void standend(animstate *state);
void lockedend(animstate *state);
void faceanimend(animstate *state);
void lookoverlay(animstate *state);
void twistoverlay(animstate *state);
void soundfaceevent(animstate *state);
// 16 and 27: nothing happens.
void noanimevent(animstate *state);

// ---- overlays ----------------------------------------------------------------------

// Appends an overlay row to the actor's chain at weight 1.0 (null when none started).
animstate *startoverlay(actor *a, int32_t row, int32_t startframe);
// The look overlay's row for a look angle (0 none) and its frame.
int32_t lookrow(const actor *a, int32_t look);
int32_t lookframe(const actor *a);
// The twist overlay's row for a twist angle (0 none) and its frame.
int32_t twistrow(const actor *a, int32_t twist);
int32_t twistframe(const actor *a);
// Once a tick: starts the look and twist overlays that are wanted and not playing.
void updatelookoverlays(actor *a);
// The puck-carrying overlay, when a locomotion row starts for the carrier.
void addpuckoverlay(actor *a);
// An overlay row the AI asks for.
void addaioverlay(actor *a, int32_t row);
// Sets the objective's look word to angle - facing.
void setfacing(actor *a, int32_t angle);

// ---- set pieces --------------------------------------------------------------------

void standstill(actor *a);
void benchentryanim(actor *a);
void seatanim(actor *a);
void boxexitanim(actor *a);
void penaltyreactanim(actor *a);
void boxanim(actor *a);
// 1 when a team-mate lies in the direction of the actor's facing.
int32_t teammateahead(const actor *a);

// ---- motion rules ------------------------------------------------------------------

// What a motion rule gives: the direction of motion relative to the facing,
// the change of facing and the speed.
struct stepvalues {
  int16_t headingoffset = 0;
  int16_t facingchange = 0;
  float speed = 0.0f;
};

// Once a tick after the chain is advanced: moves the actor by the rule of its
// head animation's action class.
void actionmotion(actor *a);
void animstep(actor *a, stepvalues *step);
void applyspeed(actor *a, stepvalues *step);
void applystep(actor *a, stepvalues *step);
float speedlimit(actor *a);
int32_t turnrate(const actor *a);
void turnfacing(actor *a, stepvalues *step);
void standmotion(actor *a, stepvalues *step);
void skatemotion(actor *a, stepvalues *step);
float brakingtravel(const actor *a, float v);
void glidemotion(actor *a, stepvalues *step);
void turnmotion(actor *a, stepvalues *step);
void hardturnmotion(actor *a, stepvalues *step);
void spinmotion(actor *a, stepvalues *step);
void applymotionheading(actor *a);
void driftdecay(actor *a);
void skatespeed(actor *a, stepvalues *step);

// The collision pass of an actor: its motion step, then bounds and contacts.
void collideactor(actor *a);
// The motion step of an actor from its speed and heading.
void integrate(actor *a);
