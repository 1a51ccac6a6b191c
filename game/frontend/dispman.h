// The 2D display manager.
#pragma once

#include <cstdint>

// Sets the fade of the main display item.
void dmansetfade(int32_t value);
// The main display item's flags (bit 1: drawn at half height), its size and place.
extern int32_t dmanmainflags;
void dmansetsize(int32_t width, int32_t height);
void dmansetpos(int32_t x, int32_t y);
