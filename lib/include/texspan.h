// The span routines of the textured fill: (u, v, destination, length), reading
// the span state of the fill (steps, texels, row table).  8-bit windows take
// spans of 12 or more pixels a 32-bit word at a time.
#pragma once

#include <cstdint>

// The texture's row length in bytes and its size in texels (set with the
// texels by selecttexture).
extern int32_t spanrowbytes;
extern int32_t spantexwidth, spantexheight;
extern int32_t spantexbytes;  // 1 for 8-bit textures, 2 for 16-bit ones
// The wider copy paths the processor allows, chosen at start-up: byte
// shuffles for shrunk rows (SSSE3), eight steep pixels at once (AVX2).
// Tests switch them off to reach the narrower paths.
extern bool spanbyteshuffles, spaneightwide;

// A 5:6:5 texel as ARGB: 0 gives 0, any other value alpha 255 and the
// channels widened by 3, 2 and 3 bits.
uint32_t rgb565toargb(uint16_t texel);

void span8copy(int32_t u, int32_t v, uint8_t *destination, int32_t length);
void span8key(int32_t u, int32_t v, uint8_t *destination, int32_t length);
void span8shade(int32_t u, int32_t v, uint8_t *destination, int32_t length);
void span8map(int32_t u, int32_t v, uint8_t *destination, int32_t length);
void span8mapkey(int32_t u, int32_t v, uint8_t *destination, int32_t length);
void span8mapshade(int32_t u, int32_t v, uint8_t *destination, int32_t length);
void span8blend(int32_t u, int32_t v, uint8_t *destination, int32_t length);
void span16pal(int32_t u, int32_t v, uint8_t *destination, int32_t length);
void span16palkey(int32_t u, int32_t v, uint8_t *destination, int32_t length);
void span16palshade(int32_t u, int32_t v, uint8_t *destination, int32_t length);
void span15palshade(int32_t u, int32_t v, uint8_t *destination, int32_t length);
void span16palramp(int32_t u, int32_t v, uint8_t *destination, int32_t length);
void span15palramp(int32_t u, int32_t v, uint8_t *destination, int32_t length);
void span16copy(int32_t u, int32_t v, uint8_t *destination, int32_t length);
void span16key(int32_t u, int32_t v, uint8_t *destination, int32_t length);
void span16filter(int32_t u, int32_t v, uint8_t *destination, int32_t length);

// The per-pixel rule of each 8-bit span, one pixel at a time: the reference
// the word-at-a-time paths are held to.
void span8perpixel(int32_t mode, int32_t u, int32_t v, uint8_t *destination, int32_t length);
