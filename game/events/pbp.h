// The play-by-play event history.
#pragma once

#include <cstdint>

// Writes the history to "pbpdebug.log" when one exists.
void pbpdumplog();
// Switches forwarding of events to the speech queue.
void pbpenable(int32_t on);
