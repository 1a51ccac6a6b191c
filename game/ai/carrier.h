// The puck carrier's decision: pass, shoot or skate.
#pragma once

#include <cstdint>

struct actor;

// Reset at the start of every actor update: the pass search and its choice.
extern int32_t passsearchflag;
extern int32_t chosenreceiver;

// Evaluates the puck carrier's next decision.
void carrierdecision(actor *carrier);
