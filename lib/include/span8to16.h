// The row writer of 8-bit texels onto 16-bit pixels through a lookup of 256
// 32-bit entries (the low 16 bits are the pixel), used by keyed drawing of
// 8-bit shapes on 16-bit windows.
#pragma once

#include <cstdint>

// The lookup the writer reads; the drawing points it at its table.
extern const uint32_t *span8to16table;

// Writes count pixels; texel 255 leaves its pixel alone inside the aligned
// pairs, while a 255 in the leading unaligned pixel or the final odd pixel
// ends the call there.  Returns the source position reached.
const uint8_t *span8to16(const uint8_t *texels, uint16_t *destination, int32_t count);
