// The storylines of the commentary.
#pragma once

// A new period: resets the storylines.
void storylineperiodreset();

#include <cstdint>
// The starting line-up the storylines choose: up to max figures; the count.
int32_t storylinelineup(int32_t *figures, int32_t max);
// Shows statistics line n of the storyline; 0 when there is none.
int32_t storylinestatline(int32_t line);
