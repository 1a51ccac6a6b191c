// The library's random generator: six words summed with carries, plus a
// counter.  Presentation effects, particles, camera choices and set-up use it;
// the match simulation has its own generator.
#pragma once

#include <array>
#include <cstdint>

// w0 .. w5; the initial state equals seeding with 0.
extern std::array<uint32_t, 6> randomstate;

uint32_t randomnum();
void seedrandomnum(uint32_t seed);
// The same generator over a state of the caller's own (a subsystem that
// draws on another thread keeps its own instance).
uint32_t randomnumof(std::array<uint32_t, 6> &state);
void seedrandomnumof(std::array<uint32_t, 6> &state, uint32_t seed);
