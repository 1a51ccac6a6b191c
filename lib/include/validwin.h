// The window check and the guard that refuses calls while a surface is locked.
#pragma once

#include <cstdint>

#include "graphics.h"

// 1 when low <= value <= high, else 0 and a report naming the field.
int32_t checkwindowfield(const window *w, int32_t value, const char *field, int32_t low, int32_t high, int32_t hex);
