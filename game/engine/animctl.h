// The player animation controller: locomotion states, the choice of rows
// and their start, the figures' drawing positions.
#pragma once

#include <cstdint>

struct actor;
struct motionrecord;

// Speed factor 1.0, no drift, no turn: the state of a fresh motion.
void resetanimblend(motionrecord *motion);

// The per-tick animation step of an actor.
void actoranimtick(actor *a);
// Keeps the actor where it is.
void holdposition(actor *a);
// Once a drawn frame: places the figures, nets and puck.
void placedrawfigures(int32_t lag);
