// Penalties: infractions, the delayed penalty, the penalty box, the
// penalty shot and the box states of the players.
#pragma once

#include <cstdint>

struct actor;

// Clears the contact notes at the start of a tick.
void clearcontacts();
// Raises infractions from the tick's rough contacts.
void penaltytick();
// The road to a whistle or a penalty.
void callpenalty(actor *a, int32_t kind, int32_t severity);
// The per-tick delayed-penalty step.
void delayedpenaltytick();
// The per-tick penalty clock and manpower.
void manpowertick();
// Ends a penalty shot attempt.
void endpenaltyshot();
// Behaviour state 18: skate to the penalty box.
void statepenalty(actor *a);
// Behaviour state 19: in the box, door open.
void statedopen(actor *a);
// Behaviour state 20: leave the penalty box.
void stateepen(actor *a);
// Behaviour state 22: enter the ice from the bench.
void stateeben(actor *a);
// Behaviour state 26: leave the ice after a game misconduct.
void stategamemiscon(actor *a);
// 1 while penalties wait to be assessed.
int32_t penaltiespending();
// Assesses the pending penalties.
void assesspenalties();
// 1 when no player is still moving between ice, bench and box.
int32_t rostersettled();
// Clears the pending-penalty marker.
void clearpendingpenalty();
// Seconds left of the current power play.
int32_t powerplaytimeleft();
