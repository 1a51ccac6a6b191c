// The team's positional systems: which one is in force and the test a
// system makes of an actor.
#pragma once

#include <array>
#include <cstdint>

#include "ai/aistate.h"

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

// ---- the system routines ---------------------------------------------------------
//
// Each (actor, order): 0 when the system is not the team's current one or
// does not cover the actor (out of play, inactive, another position) or
// declines it; otherwise not 0, and with an order it writes the order's
// target point (some also the speed class, the kind or the mode).  With a
// null order it answers whether the system covers the actor.
using systemroutine = int32_t (*)(actor *a, movegoal *order);

// With the puck.
int32_t tacticoffence1(actor *a, movegoal *order);
int32_t tacticoffence2(actor *a, movegoal *order);
int32_t tacticoffence3(actor *a, movegoal *order);
int32_t tacticoffence4(actor *a, movegoal *order);
int32_t tacticoffence5(actor *a, movegoal *order);
int32_t tacticpowerplay1(actor *a, movegoal *order);
int32_t tacticpowerplay2(actor *a, movegoal *order);
int32_t tacticpowerplay3(actor *a, movegoal *order);
int32_t tacticbreakout1(actor *a, movegoal *order);
int32_t tacticbreakout2(actor *a, movegoal *order);
int32_t tacticbreakout3(actor *a, movegoal *order);
int32_t tacticbreakout4(actor *a, movegoal *order);
int32_t tacticbreakout5(actor *a, movegoal *order);
int32_t tacticneutral1(actor *a, movegoal *order);
// Without the puck.
int32_t tacticcoverage1(actor *a, movegoal *order);
int32_t tacticcoverage2(actor *a, movegoal *order);
int32_t tacticcoverage3(actor *a, movegoal *order);
int32_t tacticcoverage4(actor *a, movegoal *order);
int32_t tacticcoverage5(actor *a, movegoal *order);
int32_t tacticpenaltykill1(actor *a, movegoal *order);
int32_t tacticpenaltykill2(actor *a, movegoal *order);
int32_t tacticpenaltykill3(actor *a, movegoal *order);
int32_t tacticforecheck1(actor *a, movegoal *order);
int32_t tacticforecheck2(actor *a, movegoal *order);
int32_t tacticforecheck3(actor *a, movegoal *order);
int32_t tacticforecheck4(actor *a, movegoal *order);
int32_t tacticforecheck5(actor *a, movegoal *order);
int32_t tacticneutraldefence1(actor *a, movegoal *order);
int32_t tacticneutraldefence2(actor *a, movegoal *order);

// The routine of each system id (null for sys_none).
extern const std::array<systemroutine, sys_count> systemroutines;

// The power-play wings placed by power play 2, shared by both teams: 0x02
// the left wing, 0x01 the right wing (the offensive wing state clears them).
enum : uint8_t { ppw_left = 0x02, ppw_right = 0x01 };

// ---- helpers of the systems without the puck ------------------------------------

// The opponent the actor marks in coverage 2 (-1 none); with an order it
// writes the marking target.
int32_t markfor(actor *a, movegoal *order);
// 1 when a skater in coverage 2 may leave its mark to chase.
int32_t mayleavemark(actor *a);
// The actor's coverage-1 box in rink coordinates: x from, z to, x to, z from.
void coverbox(const actor *a, std::array<int32_t, 4> &box);
// 1 when the actor stands in its coverage-1 box (written into box first) or
// leads the team's play 6, 7, 8, 11 or 12.
int32_t inzonebox(const actor *a, std::array<int32_t, 4> &box);
// The trap's line: 0 while the puck is in the team's own zone; else 1 with
// the mode (1 by the puck, 2 a fixed line) and the fixed line's depth.
int32_t trapline(const actor *a, int32_t *mode, int32_t *depth);
