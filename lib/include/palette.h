// The program's 256-entry palette, its setters and getters, the palette
// format converters and the inverse colour tables.
#pragma once

#include <array>
#include <cstdint>

#include "graphics.h"

// 0xAARRGGBB entries; the setters give alpha 0xFF.
extern std::array<uint32_t, 256> palette;
// One flag an entry: 0 = never chosen by colour matching.  Entries 0..253
// start usable, 254 and 255 not.
extern std::array<uint8_t, 256> paletteusable;
// The 32 KB map from 15-bit RGB (red in bits 10-14) to the nearest usable
// palette index, or null.
extern uint8_t *inversetable;
constexpr int32_t inversetablesize = 32768;

// The index of a colour in an inverse table.
inline int32_t inverseindex(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<int32_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

// (setrgbpalette is declared with the display services in graphics.h.)
void setargbpalette(int32_t first, int32_t count, const uint32_t *argb);
void vgapalette(int32_t first, int32_t count, const uint8_t *vga);
void getrgbpalette(int32_t first, int32_t count, uint8_t *rgb);
void getargbpalette(int32_t first, int32_t count, uint32_t *argb);
// Obsolete: always a fatal report.
void getvgapalette();
// Makes the display show palette entries first .. first + count - 1.
void pushpalette(windisplay *display, int32_t first, int32_t count);

// Inverse tables owned by the caller (freed with purgememadr); null when
// memory is short.
uint8_t *tgainversetable(const uint32_t *argb);
uint8_t *vgainversetable(const uint8_t *vga);
uint8_t *rgbinversetable(const uint8_t *rgb);
// Frees inversetable and builds a new one from palette; 1 when made.
int32_t makeinversetable();
void freeinversetable();
// Entries first .. first + count - 1 of the colour remap table become the
// palette indices nearest to the triples.
void rgbtoindices(int32_t first, int32_t count, const uint8_t *rgb);

// Palette converters: count, source, destination; none allocates.
void vgapaltoargb(int32_t count, const uint8_t *vga, uint32_t *argb);
void rgbpaltoargb(int32_t count, const uint8_t *rgb, uint32_t *argb);
void vgapaltorgb(int32_t count, const uint8_t *vga, uint8_t *rgb);
void rgbpaltovga(int32_t count, const uint8_t *rgb, uint8_t *vga);
void argbpaltovga(int32_t count, const uint32_t *argb, uint8_t *vga);
void argbpaltorgb(int32_t count, const uint32_t *argb, uint8_t *rgb);
void packstudiopairs(int32_t count, const uint8_t *groups, uint32_t *words);
