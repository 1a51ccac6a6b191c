// Fights: tension, the start, the phases and the end of a fight.
#pragma once

#include <cstdint>

struct actor;

// Match start: no fight.
void fightreset();
// The per-tick fight step.
void fightupdate();
// Behaviour state 28: fighting.
void statefight(actor *a);
// 1 when the fight machine asked to end the stoppage at once.
int32_t fightendsstoppage();
void clearfightendsstoppage();
