// The match's own random generator, whose state is part of the match state
// that keyframes and saved games keep, and the 8-way direction code.
#pragma once

#include <cstdint>

// Advances the state and returns a number in 0..n-1 (0 for n below 1).
int32_t gamerand(int32_t n);
// The state: set from the game-data seed when a match is loaded.
void setgamerand(uint32_t seed);
uint32_t getgamerand();
// Debug count of gamerand calls made while no match tick runs (the drawing
// must never draw from the match's generator).
extern int32_t gamerandoutside;

// The direction code of the vector (a, b): 0 +b, 1 +a +b, 2 +a, 3 +a -b,
// 4 -b, 5 -a -b, 6 -a, 7 -a +b; 8 for the zero vector.  An axis code is taken
// when one component is at least twice the other.
int32_t vectoroctant(int32_t a, int32_t b);
