// The team's positional systems: which one is in force and the test a
// system makes of an actor.
#pragma once

#include <cstdint>

#include "engine/skate.h"

struct actor;

// The team's current system, range-checked: sys_none for anything outside
// the catalogue.
int32_t teamsystem(int32_t team);
// The system is in force for the actor: it is the team's current system and
// the actor plays one of its positions (1..5), is in play and active.
int32_t systemruns(const actor *a, int32_t system);
// The team's current system is one of the breakouts (forechecks).
int32_t inbreakout(const actor *a);
int32_t inforecheck(const actor *a);
// Asks the team's current system for the actor's target; 0 when none gives one.
int32_t runsystem(actor *a, movegoal *order);
// Chooses the team's current system for this tick, with its permissions.
void chooseteamtactic(int32_t team);
// The shadow pair of coverage 5: the team's own skater and the opponent.
int32_t chooseshadowown(int32_t team);
int32_t chooseshadowopp(int32_t team);
