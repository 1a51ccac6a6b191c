// Library start-up: the exit routines.
#pragma once

#include <cstdint>

using exitroutine = void (*)();

constexpr int maxexitroutines = 32;

// Registers a routine to run at exit, last registered first; -1 when all 32
// places are taken.
int32_t addexitroutine(exitroutine routine);
// Ends the program through the C library's exit with code 0.
[[noreturn]] void libexit();
