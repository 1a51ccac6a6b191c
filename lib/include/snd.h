// The audio library's start-up query.
#pragma once

#include <cstdint>

// Loads the sound driver and answers its capability word (-1 asks for all);
// 0 when there is no sound.
int32_t SNDcaps(int32_t which);
