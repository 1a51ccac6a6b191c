// Shape-type conversion: the conversion graph between pixel types, the row
// converters, shape palettes (palette blocks) in the forms the converters and
// the draws need, and the helpers around shape types.
#pragma once

#include <array>
#include <cstdint>

// The conversion index of a type code (0..7), -1 for a code that has none.
int32_t typeindex(int32_t type);
// The conversion index of a depth (nothing in the program calls it).
int32_t depthindex(int32_t depth);
// (bpptotype is declared with the windows in createw.h.)

// The next type on the way from source index to target index.
extern const std::array<std::array<uint8_t, 8>, 8> conversionmatrix;

// A row converter: count pixels of one type into the next.
using rowconverter = void (*)(const void *source, void *destination, int32_t count);
// The plain and the keyed converter tables (the keyed one keys 32-bit sources
// at alpha below 0x40).
extern std::array<std::array<rowconverter, 8>, 8> rowconverters;
extern std::array<std::array<rowconverter, 8>, 8> keyedrowconverters;

// The ARGB palette that row8to24pal and row8to32pal read (initially the
// system palette) and the 16-bit palette of row4to16pal and row8to16pal.
extern const uint32_t *converterpalette;
extern std::array<uint16_t, 256> converterpalette16;

void rowcopy4(const void *s, void *d, int32_t count);
void rowcopy8(const void *s, void *d, int32_t count);
void rowcopy16(const void *s, void *d, int32_t count);
void rowcopy24(const void *s, void *d, int32_t count);
void rowcopy32(const void *s, void *d, int32_t count);
void row4to8(const void *s, void *d, int32_t count);
void row8to4(const void *s, void *d, int32_t count);
void row4to16pal(const void *s, void *d, int32_t count);
void row8to16pal(const void *s, void *d, int32_t count);
void row8to24pal(const void *s, void *d, int32_t count);
void row8to32pal(const void *s, void *d, int32_t count);
void row565to8(const void *s, void *d, int32_t count);
void row565to555(const void *s, void *d, int32_t count);
void row555to565(const void *s, void *d, int32_t count);
void row555swaprb(const void *s, void *d, int32_t count);
void row565to24(const void *s, void *d, int32_t count);
void row565to32key(const void *s, void *d, int32_t count);
void row555to32key(const void *s, void *d, int32_t count);
void row565to4444(const void *s, void *d, int32_t count);
void row24to32(const void *s, void *d, int32_t count);
void row32to565(const void *s, void *d, int32_t count);
void row32to565key(const void *s, void *d, int32_t count);
void row32to555(const void *s, void *d, int32_t count);
void row32to555key(const void *s, void *d, int32_t count);
void row32to24(const void *s, void *d, int32_t count);
void row32to4444(const void *s, void *d, int32_t count);
void row4444to32(const void *s, void *d, int32_t count);
// For palettes only.
void row32to16low(const void *s, void *d, int32_t count);
void row32to565a(const void *s, void *d, int32_t count);
void row555ato32(const void *s, void *d, int32_t count);
void row565ato32(const void *s, void *d, int32_t count);

// ---- shape palettes ------------------------------------------------------------

// The first palette block of a shape's chain, or null.
const void *getshapeclut(const void *shape);
// Palette block code for bits per entry: 16 -> 0x29, 18 -> 0x22, 24 -> 0x24, 32 -> 0x2A.
int32_t getcluttype(int32_t bits);
// The shape's palette as 256 ARGB entries (in place for a full ARGB block,
// else in out), or the system palette when it has none.
const uint32_t *getclutptr(const void *shape, uint32_t *out);
// A palette block itself (or null: the system palette) read as getclutptr,
// getclut16ptr and getclut16aptr read a shape's.
const uint32_t *clutargb(const void *clut, uint32_t *out);
const uint16_t *clut16(const void *clut, uint16_t *out);
const uint32_t *clut16a(const void *clut, uint32_t *out);
// As 5:6:5 values, and as alpha << 24 | 5:6:5.
const uint16_t *getclut16ptr(const void *shape, uint16_t *out);
const uint32_t *getclut16aptr(const void *shape, uint32_t *out);

// ---- conversion ----------------------------------------------------------------

// The converter of a one-step conversion of the shape to target, or null;
// sets up the converter palettes for it.
rowconverter getrowconverter(const void *shape, int32_t target, int32_t keyed);
// A new shape of the target type (the caller frees it).
void *convertshapetypex(const void *shape, int32_t target, int32_t usesystempalette, int32_t keyed);
void *convertshapetype(const void *shape, int32_t target);
void *convertshapedepth(const void *shape, int32_t depth);

// Bytes a pixel row of the shape takes.
int32_t shaperowbytes(const void *shape);
void remapbytes(uint8_t *bytes, const uint8_t *table, int32_t count);
void rgbtoargb(const uint8_t *rgb, uint32_t *argb, int32_t count);
void maketexeloffsets(int32_t *table, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t stride, int32_t count);
