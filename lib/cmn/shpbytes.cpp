// Shape types: their depths, their conversion index, the bytes of a pixel
// row; and small byte helpers of the conversion code.
#include <cstring>

#include "convshp.h"
#include "errors.h"
#include "shape.h"

namespace {

// Translates shape and palette type codes into bit depths, entry sizes and conversion indices, and
// works out row sizes from them. The depth table is searched by code, while the index table is
// built at compile time and read directly. shaperowbytes joins depth and width into the row size
// that the shape checks and size calculations multiply by height. The remaining helpers remap
// bytes, widen colours and precompute texel offsets without using those tables.
struct typebits {
  uint8_t type;
  uint8_t bits;
};
// The depth table; a code not listed has no pixels.
constexpr typebits depths[] = {
    {SHAPE_1, 1},      {SHAPE_4, 4},        {SHAPE_8, 8},       {SHAPE_1555, 15},  {SHAPE_565, 16},
    {SHAPE_4444, 16},  {SHAPE_24, 24},      {SHAPE_32, 32},     {SHAPE_4PAD, 4},   {SHAPE_8PAD, 8},
    {SHAPE_1555SWAP, 15}, {SHAPE_24PAD, 24}, {SHAPE_1PAD, 1},   {CLUT_VGA, 24},    {CLUT_RGB, 24},
    {CLUT_565, 16},    {CLUT_1555, 15},     {CLUT_ARGB, 32},    {CLUT_565A, 32},   {CLUT_1555A, 32},
};

constexpr std::array<int8_t, 128> makeindices() {
  std::array<int8_t, 128> t{};
  // -1 marks a code without a conversion index; the zero fill alone would make it look like a
  // 4-bit shape. Padded types share the index of their plain form.
  for (int8_t &v : t) v = -1;
  t[SHAPE_4] = 0;
  t[SHAPE_4PAD] = 0;
  t[SHAPE_8] = 1;
  t[SHAPE_8PAD] = 1;
  t[SHAPE_1555] = 2;
  t[SHAPE_565] = 3;
  t[SHAPE_24] = 4;
  t[SHAPE_24PAD] = 4;
  t[SHAPE_32] = 5;
  t[SHAPE_4444] = 6;
  t[SHAPE_1555SWAP] = 7;
  return t;
}
constexpr std::array<int8_t, 128> indices = makeindices();

}  // namespace

int32_t shapetypebits(int32_t type) {
  // Bit 7 is dropped, so a code gives the same depth with or without it. typeindex does not mask
  // and answers -1 for codes above 127.
  type &= 0x7F;
  for (const typebits &d : depths)
    if (d.type == type) return d.bits;
  return 0;
}

bool isclutcode(int32_t type) {
  type &= 0x7F;
  return (type >= CLUT_VGA && type <= CLUT_RGB) || type == CLUT_565 || type == CLUT_ARGB ||
         (type >= CLUT_565A && type <= CLUT_1555A);
}

int32_t clutentrybytes(int32_t type) {
  switch (type & 0x7F) {
    case CLUT_VGA:
    case CLUT_RGB:
      return 3;
    case CLUT_1555SWAP:
    case CLUT_565:
    case CLUT_1555:
      return 2;
    case CLUT_ARGB:
    case CLUT_565A:
    case CLUT_1555A:
      return 4;
    default:
      return 0;
  }
}

int32_t typeindex(int32_t type) {
  if (type < 0 || type > 127) return -1;
  return indices[static_cast<size_t>(type)];
}

int32_t depthindex(int32_t depth) {
  switch (depth) {
    case 8:
      return 1;
    case 15:
      return 2;
    case 16:
      return 3;
    case 24:
      return 4;
    case 32:
      return 5;
    default:
      // Other depths fall to 0, the index of the 4-bit shapes, so there is no failure value here.
      return 0;
  }
}

int32_t shaperowbytes(const void *shape) {
  int32_t type = shapetypebyte(shape);
  int32_t width = shapewidth(shape);
  if (type == SHAPE_8) return width;
  if (type & SHAPE_PACKED) {
    seterrorcontext("cmn\\shpbytes", "shaperowbytes", __LINE__);
    abortmessage("shaperowbytes - PACKED SHAPES NOT SUPPORTED. PACKTYPE %02x\n", type);
    return 0;
  }
  int32_t bits = shapetypebits(type);
  // A 15-bit pixel still occupies two whole bytes.
  if (bits == 15) bits = 16;
  int32_t total = width * bits;
  // Rows of types 0x40 to 0x4F are padded to an even byte count, others to a whole byte. Five
  // 4-bit pixels make 20 bits: 4 bytes padded, 3 otherwise.
  if (type >= 0x40 && type <= 0x4F) return (total + 15) / 16 * 2;
  return (total + 7) / 8;
}

// Works in place; the table must reach the largest byte value present.
void remapbytes(uint8_t *bytes, const uint8_t *table, int32_t count) {
  for (int32_t i = 0; i < count; i++) bytes[i] = table[bytes[i]];
}

// Alpha is set to full: bytes 0x10, 0x20, 0x30 become 0xFF102030.
void rgbtoargb(const uint8_t *rgb, uint32_t *argb, int32_t count) {
  for (int32_t i = 0; i < count; i++, rgb += 3)
    argb[i] = 0xFF000000u | (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
}

// u and v are 16.16 fixed point. With stride 64, v 0x28000 and u 0x30000 give row 2, column 3 and
// offset 131.
void maketexeloffsets(int32_t *table, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t stride, int32_t count) {
  if (count <= 0) return;
  int32_t shift = -1;
  if (stride > 0 && (stride & (stride - 1)) == 0)
    for (shift = 0; (1 << shift) != stride; shift++) {
    }
  // Entries are written in pairs, so an odd count is rounded up: count 5 fills 6, and the table
  // must have room for them.
  int32_t entries = (count + 1) / 2 * 2;
  for (int32_t i = 0; i < entries; i++) {
    int32_t row = v >> 16, column = u >> 16;
    table[i] = (shift >= 0 ? row * (1 << shift) : row * stride) + column;
    u += du;
    v += dv;
  }
}
