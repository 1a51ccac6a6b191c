// Game set-up bits and in-game commands: the options and set-up words and
// the commands that tick commands carry.
#include "engine/setupcmd.h"

#include "pending.h"

void decodesetupcommands() {
  PENDING("the in-game commands of the tick");
}

void initjoysticks() { PENDING("the joystick records of the game set-up"); }

void freejoysticks() { PENDING("the joystick records of the game set-up"); }
