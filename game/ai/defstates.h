// The skaters' defensive positional states and their default placements in
// the own end.
#pragma once

#include <cstdint>

struct actor;
struct movegoal;

// A defender's placement: the team's system first, else the default spot
// between the puck and the most advanced opponent.
void defenceplace(actor *a);
// A forward's placement in its own end: the team's system first, else the
// default spot by manpower.
void forwardplace(actor *a);
// The default targets alone (no system, nothing sent), for the states that
// build on them.
void defencespot(actor *a, movegoal *order);
void forwardspot(actor *a, movegoal *order);
// The play position a placement uses: the swap partner's while a swap runs.
int32_t placementposition(const actor *a);
