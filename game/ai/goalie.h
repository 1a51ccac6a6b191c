// The goalie.
#pragma once

#include <cstdint>

struct actor;

// Behaviour state 2 (goalie).
void stategoalie(actor *a);
// The conceding goalie's reaction to a goal, chosen and stored for his team.
void goalcelebration(actor *goalie);
// The goalie's turn rate by skill and his top speed, as the AI computes them.
int32_t goalieturnrate(actor *goalie);
float goalietopspeed(actor *goalie);
// The goalie's stance row while play is stopped.
int32_t goaliestancerow(actor *goalie);
// The row to start next from the playing row toward the wanted base row (the
// wanted row itself when it can start directly).
int32_t goalietransitionrow(actor *goalie, int32_t wanted, int32_t playing);
