// The asynchronous load table of the game's data files.
#pragma once

#include <cstdint>

void loadtableinit(int32_t entries);
void loadtableexit();
