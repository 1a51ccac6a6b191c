// Game set-up bits and in-game commands: the options and set-up words and
// the commands that tick commands carry.
#pragma once

// Applies the home and then the away command of the current tick command.
void decodesetupcommands();

// Finds the joysticks and makes their records; frees the records.
void initjoysticks();
void freejoysticks();
