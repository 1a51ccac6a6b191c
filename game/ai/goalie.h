// The goalie.
#pragma once

struct actor;

// Behaviour state 2 (goalie).
void stategoalie(actor *a);
