// The game sound layer's start-up flags.
#pragma once

#include <cstdint>

// Set when the sound driver answered no capabilities: the game is silent.
extern int32_t nosound;
// The speech switch that the game's main clears at start-up.
extern int32_t speechflag;
