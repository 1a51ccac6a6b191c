// Shapes and shape files: the 16-byte shape header, the type codes and their
// depths, the attached-block chain, the .fsh directory and its look-ups.
#pragma once

#include <cstdint>

#include "bytes.h"
#include "createw.h"

// A loaded shape file: the whole .fsh in one memory block.  Never defined;
// the pointer is the block's first byte.
struct shapefile;

// Shape type codes (the low 7 bits of a shape's type byte).
enum : uint8_t {
  SHAPE_1 = 0x79,
  SHAPE_4 = 0x7A,
  SHAPE_8 = 0x7B,
  SHAPE_1555 = 0x7E,
  SHAPE_565 = 0x78,
  SHAPE_4444 = 0x6D,
  SHAPE_24 = 0x7F,
  SHAPE_32 = 0x7D,
  SHAPE_4PAD = 0x40,  // the row-padded variants: rows a multiple of 2 bytes
  SHAPE_8PAD = 0x41,
  SHAPE_1555SWAP = 0x42,  // 15 bits with red and blue swapped
  SHAPE_24PAD = 0x43,
  SHAPE_1PAD = 0x44,
  CLUT_VGA = 0x22,       // 6-bit triples
  CLUT_1555SWAP = 0x23,  // 256 1:5:5:5 words, red and blue swapped
  CLUT_RGB = 0x24,       // 8-bit triples
  CLUT_565 = 0x29,
  CLUT_ARGB = 0x2A,     // used as they are
  CLUT_565A = 0x2C,     // 5:6:5 word, a spare byte, alpha
  CLUT_1555 = 0x2D,
  CLUT_1555A = 0x2E,    // 1:5:5:5 word, a spare byte, alpha
  SHAPE_HOTSPOTS = 0x7C,  // '|'
  SHAPE_COMMENT = 0x6F,   // 'o'
  SHAPE_PACKED = 0x80,    // type bit: the pixel data is packed
};

constexpr int32_t shapefileheadersize = 16;
constexpr int32_t shapedirentrysize = 8;
constexpr uint32_t convertedfiletag = 0x4A313621;  // "!61J"

// Bits per pixel of a type code (bit 7 ignored); 0 for a code that has none.
int32_t shapetypebits(int32_t type);
// 1 for the palette block codes.
bool isclutcode(int32_t type);
// Bytes one palette entry of a palette block code takes (0 for other codes).
int32_t clutentrybytes(int32_t type);
// Palette blocks hold at most this many entries; a larger count is read as 256.
constexpr int32_t clutmaxentries = 256;

// ---- the header, field by field ----------------------------------------------

inline uint8_t shapetypebyte(const void *s) { return get8(static_cast<const uint8_t *>(s)); }
inline uint32_t shapenext(const void *s) {
  const uint8_t *p = static_cast<const uint8_t *>(s);
  return uint32_t(p[1]) | (uint32_t(p[2]) << 8) | (uint32_t(p[3]) << 16);
}
inline int32_t shapewidth(const void *s) { return get16le(static_cast<const uint8_t *>(s) + 4); }
inline int32_t shapeheight(const void *s) { return get16le(static_cast<const uint8_t *>(s) + 6); }
inline int32_t shapecentrex(const void *s) {
  return static_cast<int16_t>(get16le(static_cast<const uint8_t *>(s) + 8));
}
inline int32_t shapecentrey(const void *s) {
  return static_cast<int16_t>(get16le(static_cast<const uint8_t *>(s) + 10));
}
// The 12-bit signed position and the 4 flag bits of each position field.
inline int32_t shapeposition12(uint16_t field) { return (field & 0x800) ? (field & 0xFFF) - 0x1000 : (field & 0xFFF); }
inline int32_t shapeposx(const void *s) { return shapeposition12(get16le(static_cast<const uint8_t *>(s) + 12)); }
inline int32_t shapeposy(const void *s) { return shapeposition12(get16le(static_cast<const uint8_t *>(s) + 14)); }

inline void setshapetype(void *s, uint8_t type) { put8(static_cast<uint8_t *>(s), type); }
inline void setshapenext(void *s, uint32_t next) {
  uint8_t *p = static_cast<uint8_t *>(s);
  p[1] = static_cast<uint8_t>(next);
  p[2] = static_cast<uint8_t>(next >> 8);
  p[3] = static_cast<uint8_t>(next >> 16);
}
inline void setshapesize(void *s, int32_t width, int32_t height) {
  put16le(static_cast<uint8_t *>(s) + 4, static_cast<uint16_t>(width));
  put16le(static_cast<uint8_t *>(s) + 6, static_cast<uint16_t>(height));
}
inline uint8_t *shapepixels(void *s) { return static_cast<uint8_t *>(s) + shapeheadersize; }
inline const uint8_t *shapepixels(const void *s) { return static_cast<const uint8_t *>(s) + shapeheadersize; }

// ---- shape files ---------------------------------------------------------------

// Loads a shape file (".fsh" appended when the name has no extension): null
// after the report for a missing file, a wrong signature or a damaged file.
shapefile *loadshapeadr(const char *name, uint32_t memclass);
// What is wrong with a shape file of size bytes (directory, shape headers and
// pixels, attached-block chains and palette counts inside it, chains strictly
// forward), or null when it is sound.
const char *shapefilefault(const void *file, int32_t size);
// The shape of a tag (the last of equal tags), or null: reported while the
// report flag is set.  trylocateshape never reports.
void *trylocateshape(const void *file, const char *tag);
int32_t getshapecount(const void *file);
// Shape index (taken as unsigned), null past the count.
void *getshape(const void *file, int32_t index);
// Writes the 4-character tag of entry index, or 0 when index >= the count.
void getshapename(const void *file, int32_t index, char *tag);
// A new file whose 8-bit shapes are converted to the display depth; frees the old.
shapefile *convertshapefile(shapefile *file, uint32_t memclass);

// Header and pixel bytes of a shape; 0 when it has no pixels.
int32_t shapesize(const void *shape);
// The hot-spot pairs (signed 32-bit x, y, little-endian, read with get32le)
// and the comment text of a shape, null when absent.
const uint8_t *getshapehotspots(const void *shape);
const char *getshapecomment(const void *shape);

// An empty shape, and a window whose pixels are a shape's.
void *createshapeadr(int32_t width, int32_t height, int32_t bpp, uint32_t memclass);
window *createshapewindow(void *shape, uint32_t memclass);
