// Shape palettes: the first palette block of a shape's chain, read as ARGB
// entries, as 5:6:5 values, or as alpha with 5:6:5.
#include <cstring>

#include "convshp.h"
#include "errors.h"
#include "palette.h"
#include "shape.h"

namespace {

// Finds a shape's palette block and hands its colours out in one of three entry formats.
// getshapeclut walks the block chain, and clutargb, clut16 and clut16a convert what it finds. When
// the block already has the wanted format and passes inplace, the result points into the shape
// itself and out stays unwritten, so callers must use the returned pointer and keep the shape
// alive. Otherwise out, which needs room for 256 entries, is filled and returned. Without a block
// the global palette stands in.
const char shpclutmodule[] = "win\\shpclut";

// A block's entries and their count (a count above 256 is read as 256).
const uint8_t *clutentries(const void *clut) { return static_cast<const uint8_t *>(clut) + shapeheadersize; }
int32_t clutcount(const void *clut) {
  int32_t n = shapewidth(clut);
  return n > clutmaxentries ? clutmaxentries : n;
}

// Palette entries used in place must be aligned for their type and cover all
// 256 indices; otherwise they are copied out.
bool inplace(const void *clut, size_t alignment) {
  // A full count matters because pixels may index any entry: a 16-entry block used directly would
  // let index 200 read beyond its colours.
  return shapewidth(clut) >= clutmaxentries && reinterpret_cast<uintptr_t>(clutentries(clut)) % alignment == 0;
}

// Entries past a palette's count read as 0; so does entry 255 (the
// transparent index) unless the palette converts it.
template <typename T>
void clearout(T *out) {
  // This must run before a conversion, since most of them write only the block's own n entries.
  memset(out, 0, 256 * sizeof(T));
}

// The block as 256 ARGB entries in out (not for an ARGB block in place).
void toargb(const void *clut, uint32_t *out, const char *caller) {
  // The mask drops the top bit of the type byte, so 0xAA and 0x2A would select the same case.
  int32_t code = shapetypebyte(clut) & 0x7F, n = clutcount(clut);
  const uint8_t *e = clutentries(clut);
  clearout(out);
  switch (code) {
    case CLUT_VGA:
      vgapaltoargb(n, e, out);
      break;
    case CLUT_1555SWAP: {
      uint16_t swapped[256];
      row555swaprb(e, swapped, 256);
      row555to32key(swapped, out, 256);
      break;
    }
    case CLUT_RGB:
      rgbpaltoargb(n, e, out);
      break;
    case CLUT_565:
      row565to32key(e, out, n);
      break;
    case CLUT_ARGB:
      memcpy(out, e, static_cast<size_t>(n) * 4);
      break;
    case CLUT_565A:
      row565ato32(e, out, n);
      break;
    case CLUT_1555:
      row555to32key(e, out, n);
      break;
    case CLUT_1555A:
      row555ato32(e, out, n);
      break;
    default:
      seterrorcontext(shpclutmodule, caller, __LINE__);
      abortmessage("%s - UNSUPPORTED CLUT TYPE 0x%x\n", caller, code);
      // If abortmessage returns, out holds 256 zeros from clearout.
      return;
  }
}

}  // namespace

const void *getshapeclut(const void *shape) {
  if (shape == nullptr) return nullptr;
  int32_t type = shapetypebyte(shape);
  if (shapetypebits(type) == 0) {
    seterrorcontext(shpclutmodule, "getshapeclut", __LINE__);
    abortmessage("getshapeclut - INVALID SHAPE TYPE ($%02x)\n", type);
    return nullptr;
  }
  const uint8_t *block = static_cast<const uint8_t *>(shape);
  for (;;) {
    if (isclutcode(shapetypebyte(block))) return block;
    // The offset counts from the current block, not from the shape's start: offsets of 400 and
    // then 100 lead to byte 500. Zero ends the chain.
    uint32_t next = shapenext(block);
    if (next == 0) return nullptr;
    block += next;
  }
}

int32_t getcluttype(int32_t bits) {
  switch (bits) {
    case 16:
      return CLUT_565;
    case 18:
      return CLUT_VGA;
    case 24:
      return CLUT_RGB;
    case 32:
      return CLUT_ARGB;
    default:
      // Depths without a palette format, 8 among them, give 0.
      return 0;
  }
}

const uint32_t *getclutptr(const void *shape, uint32_t *out) { return clutargb(getshapeclut(shape), out); }

const uint32_t *clutargb(const void *clut, uint32_t *out) {
  // The global palette is returned directly here, whereas clut16 and clut16a must convert it into
  // out.
  if (clut == nullptr) return palette.data();
  int32_t code = shapetypebyte(clut) & 0x7F;
  if (code == CLUT_ARGB && inplace(clut, 4)) return reinterpret_cast<const uint32_t *>(clutentries(clut));
  toargb(clut, out, "getclutptr");
  return out;
}

const uint16_t *getclut16ptr(const void *shape, uint16_t *out) { return clut16(getshapeclut(shape), out); }

const uint16_t *clut16(const void *clut, uint16_t *out) {
  if (clut == nullptr) {
    row32to565key(palette.data(), out, 256);
    return out;
  }
  int32_t code = shapetypebyte(clut) & 0x7F, n = clutcount(clut);
  const uint8_t *e = clutentries(clut);
  if (code == CLUT_565 && inplace(clut, 2)) return reinterpret_cast<const uint16_t *>(e);
  clearout(out);
  switch (code) {
    case CLUT_VGA:
    case CLUT_RGB:
    case CLUT_ARGB: {
      // These formats take two steps through ARGB. toargb zeroes the entries past the count, so
      // converting all 256 reads no uninitialised values.
      uint32_t argb[256];
      toargb(clut, argb, "getclut16ptr");
      row32to565key(argb, out, 256);
      break;
    }
    case CLUT_1555SWAP: {
      uint16_t swapped[256];
      row555swaprb(e, swapped, 256);
      row555to565(swapped, out, 256);
      break;
    }
    case CLUT_565:
      memcpy(out, e, static_cast<size_t>(n) * 2);
      break;
    case CLUT_565A:
      row32to16low(e, out, n);
      break;
    case CLUT_1555:
      row555to565(e, out, n);
      break;
    case CLUT_1555A: {
      // Only the first n values of low are filled, so the second step must stop at n too. With n =
      // 16, out[16] to out[255] keep the zeros from clearout.
      uint16_t low[256];
      row32to16low(e, low, n);
      row555to565(low, out, n);
      break;
    }
    default:
      seterrorcontext(shpclutmodule, "getclut16ptr", __LINE__);
      abortmessage("getclut16ptr - UNSUPPORTED CLUT TYPE 0x%x\n", code);
      return out;
  }
  return out;
}

const uint32_t *getclut16aptr(const void *shape, uint32_t *out) { return clut16a(getshapeclut(shape), out); }

const uint32_t *clut16a(const void *clut, uint32_t *out) {
  if (clut == nullptr) {
    row32to565a(palette.data(), out, 256);
    return out;
  }
  int32_t code = shapetypebyte(clut) & 0x7F;
  if (code == CLUT_565A && inplace(clut, 4)) return reinterpret_cast<const uint32_t *>(clutentries(clut));
  // Every format but CLUT_565A passes through this array and the shared conversion at the end.
  uint32_t argb[256];
  switch (code) {
    case CLUT_VGA:
    case CLUT_1555SWAP:
    case CLUT_RGB:
    case CLUT_565:
    case CLUT_ARGB:
    case CLUT_1555:
    case CLUT_1555A:
      toargb(clut, argb, "getclut16aptr");
      break;
    case CLUT_565A: {
      // Copied out: a short or unaligned block.
      clearout(out);
      // Entries are four bytes wide here, so 16 colours copy 64 bytes and the other 240 entries
      // stay 0.
      memcpy(out, clutentries(clut), static_cast<size_t>(clutcount(clut)) * 4);
      return out;
    }
    default:
      seterrorcontext(shpclutmodule, "getclut16aptr", __LINE__);
      abortmessage("getclut16aptr - UNSUPPORTED CLUT TYPE 0x%x\n", code);
      return out;
  }
  row32to565a(argb, out, 256);
  return out;
}
