// The goalie.
#pragma once

struct actor;

// Behaviour state 2 (goalie).
void stategoalie(actor *a);
// The conceding goalie's reaction to a goal, chosen and stored for his team.
void goalcelebration(actor *goalie);
