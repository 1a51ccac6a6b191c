// Services of the 2D graphics library that the core library uses.
#pragma once

#include <cstdint>

// 1 while a display surface is locked for drawing.
int32_t issurfacelocked();
