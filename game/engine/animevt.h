// Animation event handlers and overlays: what each action class does to
// its actor.
#pragma once

#include <array>
#include <cstdint>

struct actor;
struct animstate;

// Called with the state at its frame and end events.
using animhandler = void (*)(animstate *state);

// Indexed by an entry's handler index.
extern std::array<animhandler, 65> animhandlers;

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
// Handlers of the other modules' rows (passes, shots, falls, checks, goalies,
// the referee, fights) until their modules fill their entries.
void otheranimevent(animstate *state);
// 16 and 27: nothing happens.
void noanimevent(animstate *state);

// The collision pass of an actor (the loose puck).
void collideactor(actor *a);
