// Match audio start and stop, in-game menu audio and audio requests.
#pragma once

#include <cstdint>

// Starts the match sound and the commentary.
void initmatchaudio();
// Stops the match sound and the commentary.
void closematchaudio();
// A request of the audio director.
int32_t audiorequest(int32_t code, int32_t argument);
