// Pixel, colour-ramp and remap tables of the software rasteriser, and the row
// writers that put 8-bit texels onto 16-bit pixels through them.
#pragma once

#include <array>
#include <cstdint>

// Colour index -> 16-bit screen pixel (5:6:5 or 1:5:5:5) in the low 16 bits.
extern std::array<uint32_t, 256> pixeltable;

// A colour ramp: red (32 entries) at 0, green (64, 32 used on 15-bit
// screens) at 32, blue (32) at 96; each entry a channel's contribution of the
// ramp's colour blended over a destination channel value i, in place.
constexpr int32_t rampentries = 128;
constexpr int32_t rampgreen = 32;
constexpr int32_t rampblue = 96;
using colourramp = std::array<uint16_t, rampentries>;

// Slot k serves texel 246 + k (slot 8 texel 254; slot 9 is never read).
constexpr int32_t rampslots = 10;
constexpr int32_t rampfirsttexel = 246;
constexpr int32_t shadetexel = 254;
constexpr int32_t transparenttexel = 255;
extern std::array<colourramp, rampslots> colourramps;
// The ramp of the shade texel and the shade fill kind.
extern colourramp currentramp;
// 8-bit screens: pixel d becomes remaptable[d] under shade texels.
extern std::array<uint8_t, 256> remaptable;
// Colour index translation (identity at start) of the 8-bit texture modes,
// scaled drawing and shape conversion; rewritten by the palette manager.
extern std::array<uint8_t, 256> colourremaptable;

void makepixeltable(const void *shape, uint32_t *out);
void setpixeltable(const uint32_t *table);
void makecolourramp(uint32_t argb, uint16_t *ramp);
void setcolourramp(int32_t slot, uint32_t argb);
void setspantable(const uint16_t *ramp);
void getspantable(uint16_t *out);
void setremaptable(const uint8_t *table);
void getremaptable(uint8_t *out);
void setremaprange(int32_t offset, int32_t count, const uint8_t *source);

// A ramp applied to a destination pixel.
inline uint16_t applyramp565(const uint16_t *ramp, uint16_t p) {
  return static_cast<uint16_t>(ramp[p >> 11] | ramp[rampgreen + ((p >> 5) & 63)] | ramp[rampblue + (p & 31)]);
}
inline uint16_t applyramp555(const uint16_t *ramp, uint16_t p) {
  return static_cast<uint16_t>(ramp[(p >> 10) & 31] | ramp[rampgreen + ((p >> 5) & 31)] | ramp[rampblue + (p & 31)]);
}

// Row writers: count 8-bit texels onto 16-bit pixels; texel 255 leaves the
// pixel alone.
void row16key(const uint8_t *texels, uint16_t *pixels, int32_t count);
void row16shade(const uint8_t *texels, uint16_t *pixels, int32_t count);
void row15shade(const uint8_t *texels, uint16_t *pixels, int32_t count);
void row16ramp(const uint8_t *texels, uint16_t *pixels, int32_t count);
void row15ramp(const uint8_t *texels, uint16_t *pixels, int32_t count);
