// The front end's entry points that the game's main calls.
#pragma once

#include <cstdint>

// Runs the front end until the user starts a match (1) or quits (0).
int32_t frontend(int32_t previous);
// The front end's exit code, cleared before each match.
extern int32_t frontendexitcode;
// Plays the title screens.
void titlesequence();
// The size of the current cursor shape; false when there is none.
bool cursorshapesize(int32_t *width, int32_t *height);
// Set when the user stopped an attract match with a key or a mouse button.
extern uint8_t attractuserstop;
