// The match world a unit test of the engine starts from.
#pragma once

#include <cstdint>
#include <span>

// Clears the game-data block (or copies the given one into it), the actors
// and their side records, the skating requests, the animation slots, both
// teams, the human positions and the match state (nobody holds the puck or
// touched it last); each actor knows its index and its motion and objective records;
// the rink words are set for the game data.
void clearmatchworld(std::span<const uint8_t> block = {});

// The controller ring as a fresh process has it: stopped, detached from the
// timer, no sampler, the default period, nothing consumed; the timer's tick
// count back at 0.
void resetcontrollerring();
