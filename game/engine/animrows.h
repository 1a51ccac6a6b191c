// The row choosers of the player animation controller and the starters of
// its locomotion states.
#pragma once

#include <cstdint>

struct actor;
struct animstate;

// Starts the wanted locomotion state's row; 1 when it started one.
int32_t stepcontroller(actor *a);
// Starts the row of the actor's current action.
void nextactionanim(actor *a);
// For end handlers: the locomotion machine, else the action row when the
// head has ended.
void onanimend(animstate *state);

// The travel of the hard turn the actor would choose at speed v.
float stoptravel(actor *a, float v);

// The rows of the choosers.
int32_t skaterow(actor *a);
int32_t actionrow(actor *a);
int32_t stoprow(actor *a);
int32_t pivotrow(actor *a);
int32_t smallturnrow(actor *a);
int32_t hardturnrow(actor *a);
int32_t backrow(actor *a);
int32_t spinrow(actor *a);
int32_t glideleftrow(actor *a, int32_t side);
int32_t gliderightrow(actor *a, int32_t side);
int32_t crossoverrow(actor *a);
int32_t backcrossrow(actor *a);
