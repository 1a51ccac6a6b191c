// The input layer: keys, mouse and joysticks become controller words and
// in-game commands; its sampler fills the controller ring.
#pragma once

#include "engine/tickcmd.h"

// Starts the input layer for a match; installs the ring's operations.
void ctrlinit();
// Ends the input layer; puts the ring's own operations back.
void ctrlexit();
// The sampler: fills one tick command.
void ctrlpolltask(tickcommand *slot);
// Queues an in-game command into a side ring.
void ctrlqueuecommand(int32_t side, int32_t command, int32_t count);
