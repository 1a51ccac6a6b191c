// The C library's random generator, as the front end, the event hooks and the
// sound code use it (never for match state: the sound effects that the match
// tick plays draw it, and no match state depends on it): a linear congruential
// generator over 32 bits giving 0..32,767.  The host's rand() is never used,
// so every run draws the same numbers from the same seed on every machine.
#pragma once

#include <cstdint>

// The next number, 0..32,767.
int32_t crand();
// Seeds the generator (its state is 1 before any seed).
void setcrand(uint32_t seed);
uint32_t getcrand();
