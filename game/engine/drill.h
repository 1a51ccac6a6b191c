// The coaching drills: "drill%02d.bin", numbers 00..17, in the drill archive.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t drillcount = 18;

// The current coaching drill (currentdrill, with its size) is set by the
// match set-up.
// Every drill loaded by loadalldrills, the loaded ones packed to the front.
extern std::array<void *, drillcount> drilltable;

// Drill n from the drill archive, or null when n is out of range.
void *loaddrill(int32_t n);
// Loads drills 0..17 into the table; the number loaded.
int32_t loadalldrills();
void freealldrills();
// Frees one drill; clears the current drill when it was that one.
void freedrill(void *drill);
