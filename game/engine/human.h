// Human player control: which player each controller drives and what its
// word makes him do.
#pragma once

#include <array>
#include <cstdint>

struct actor;

// Per team position (6 home, 6 away): 1 played by a home controller, 2 by an
// away controller, 0 by the computer.  Set when the match is loaded.
extern std::array<int16_t, 12> humanposition;

// Once a tick: binds the controllers to players.
void controlassign();
// The start step of the actor update.
void controlstart();
// Reads the controller word of a slot.
void controlinput(int32_t slot);
// Turns a controller word into the player's actions.
void controlupdate(actor *a, int32_t slot);
// Match start: slot counts 0, first and waiting slots -1.
void controlreset();
// At the input layer's start: the position-lock tables from the controller
// set-up area.
void initlocktables();
// Resets who the controllers steer after a set piece.
void resetcontrolled();
