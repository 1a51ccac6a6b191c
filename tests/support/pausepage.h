// What the pause page and the pages behind it are drawn on in the tests, the
// fuzz targets and the benchmarks: the match audio kept quiet, a match in its
// second period, the game data of two teams, and the pause state of a match
// that was never paused.
#pragma once

#include <cstdint>

#include "frontend/pausemenu.h"

// The pause state of a match that was never paused.
constexpr pausestaterec pauseidlestate = {0, 1, 0, 0, 0, -1, nullptr, 0, 0, 0, 0, 0};

// The match audio operations the page frame and the pause menu reach (skate
// sounds, crowd, stream and speech levels, requests, banks, slots and the
// audio pause) made to do nothing; the others keep theirs.
void quietmatchaudio();
// A match in its second period with secondsleft seconds on the clock, both
// teams at full strength and nothing else set.
void secondperiod(int32_t secondsleft = 600);
// The game-data block of a match of teams home and away, written over the
// start of the program's block.
void pausepagedata(int32_t home = 4, int32_t away = 9);
// Opens the pause menu on the home layer as a page returning to it does (no
// transition) after clearing both layers; the pause panel, or -1.
int32_t openpausepage();
