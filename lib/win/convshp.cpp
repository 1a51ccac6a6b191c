// Shape-type conversion: a shape goes step by step along the conversion
// graph to the target type, one row converter a step, each step a new shape.
#include <cstdio>
#include <cstring>

#include "convshp.h"
#include "createw.h"
#include "errors.h"
#include "mem.h"
#include "palette.h"
#include "pixtab.h"
#include "shape.h"

namespace {

const char convshpmodule[] = "win\\convshp";
constexpr uint8_t sentinel[4] = {'C', 'S', 'H', 'P'};
constexpr int32_t maxsteps = 10;

// Working buffer for the 256 expanded colours. Both conversion routines below share it, so setting
// up one paletted conversion can overwrite the colours of the one before.
std::array<uint32_t, 256> converterargb{};

// A 15-bit pixel still fills two bytes, so row sizes must count it as 16. Where 5:5:5 has to be
// told from 5:6:5, shapetypebits is asked directly instead.
int32_t memorybits(int32_t type) {
  int32_t bits = shapetypebits(type);
  return bits == 15 ? 16 : bits;
}

// The 16-bit converter palette from the ARGB converter palette, for the
// final target (4:4:4:4) or the next type's depth.
void fillpalette16(int32_t entries, int32_t target, int32_t nextbits, int32_t keyed) {
  // The final target is tested before the depth of the step, so a 4:4:4:4 target gets its own
  // table whatever the next type is. Other depths, such as 24 or 32, leave the 16-bit table as it
  // was.
  if (target == SHAPE_4444)
    row32to4444(converterpalette, converterpalette16.data(), entries);
  else if (nextbits == 15)
    (keyed ? row32to555key : row32to555)(converterpalette, converterpalette16.data(), entries);
  else if (nextbits == 16)
    (keyed ? row32to565key : row32to565)(converterpalette, converterpalette16.data(), entries);
}

}  // namespace

rowconverter getrowconverter(const void *shape, int32_t target, int32_t keyed) {
  int32_t from = typeindex(shapetypebyte(shape)), to = typeindex(target);
  if (from < 0 || to < 0) return nullptr;
  int32_t next = conversionmatrix[static_cast<size_t>(from)][static_cast<size_t>(to)];
  // Only a direct conversion qualifies: if the matrix routes through another type first, one
  // converter cannot reach the target and the result is null.
  if (next != target) return nullptr;
  rowconverter converter = (keyed ? keyedrowconverters : rowconverters)[static_cast<size_t>(from)][static_cast<size_t>(to)];
  int32_t sourcebits = shapetypebits(shapetypebyte(shape)), targetbits = shapetypebits(target);
  if (sourcebits <= 8 && targetbits > 8) {
    // The converter takes its colours from global tables, not from its arguments, so they are
    // filled before it is handed out. Its rows should be converted before another paletted
    // conversion is set up.
    converterpalette = getclutptr(shape, converterargb.data());
    fillpalette16(1 << sourcebits, target, targetbits, keyed);
  }
  return converter;
}

// Returns a newly reserved shape that the caller owns, or null on failure. The source shape is
// never freed, because previous starts as null and later holds only shapes made here.
void *convertshapetypex(const void *shape, int32_t target, int32_t usesystempalette, int32_t keyed) {
  const void *clut = getshapeclut(shape);
  const void *current = shape;
  void *previous = nullptr;
  int32_t width = shapewidth(shape), height = shapeheight(shape);
  for (int32_t step = 0; step < maxsteps; step++) {
    int32_t type = shapetypebyte(current);
    int32_t from = typeindex(type), to = typeindex(target);
    if (from < 0) {
      seterrorcontext(convshpmodule, "convertshapetypex", __LINE__);
      abortmessage("convertshapedepth - INVALID SOURCE SHAPE TYPE ($%02x)\n", type);
      return nullptr;
    }
    if (to < 0) {
      seterrorcontext(convshpmodule, "convertshapetypex", __LINE__);
      abortmessage("convertshapedepth - INVALID DESTINATION SHAPE TYPE SPECIFIED ($%02x)\n", target);
      return nullptr;
    }
    // Converter and next type are both looked up by the final target, not by the next type, so the
    // two tables must agree entry by entry on what the first step of each route is.
    rowconverter converter =
        (keyed ? keyedrowconverters : rowconverters)[static_cast<size_t>(from)][static_cast<size_t>(to)];
    int32_t next = conversionmatrix[static_cast<size_t>(from)][static_cast<size_t>(to)];
    if (next == 0) {
      seterrorcontext(convshpmodule, "convertshapetypex", __LINE__);
      abortmessage(
          "convertshapetype - UNABLE TO CONVERT TO TARGET SHAPE TYPE.\nInitial shape type ($%02x). Target shape "
          "type ($%02x)\n",
          type, target);
      return nullptr;
    }
    int32_t sourcerow = shaperowbytes(current);
    int32_t currentbits = memorybits(type), nextbits = memorybits(next);
    // Rows are rounded up to whole bytes: 5 pixels at 4 bits are 20 bits and take 3 bytes.
    int32_t destinationrow = (width * nextbits + 7) / 8;
    if (currentbits <= 8 && nextbits > 8) {
      int32_t entries = 1 << currentbits;
      if (usesystempalette != 0) {
        for (int32_t i = 0; i < entries; i++)
          converterargb[static_cast<size_t>(i)] = palette[colourremaptable[static_cast<size_t>(i)]];
        converterpalette = converterargb.data();
      } else {
        // The colour table comes from the original shape, since the intermediate shapes made below
        // are given no colour table of their own.
        converterpalette = clutargb(clut, converterargb.data());
      }
      fillpalette16(entries, target, shapetypebits(next), keyed);
      usesystempalette = 0;  // the system palette serves the first palette step only
    }
    char name[32];
    snprintf(name, sizeof name, "%dto%d", currentbits, nextbits);
    // Four extra bytes behind the last row hold the sentinel. A 10 by 4 shape at 16 bits needs the
    // header, 80 bytes of pixels and those 4.
    int32_t bytes = shapeheadersize + destinationrow * height + 4;
    seterrorcontext(convshpmodule, "convertshapetypex", __LINE__);
    uint8_t *made = static_cast<uint8_t *>(reservememadr(name, bytes, defaultmemtype));
    if (made == nullptr) {
      if (previous != nullptr) purgememadr(previous);
      return nullptr;
    }
    memcpy(made + bytes - 4, sentinel, 4);
    const uint8_t *from16 = static_cast<const uint8_t *>(current);
    memset(made, 0, shapeheadersize);
    setshapetype(made, static_cast<uint8_t>(next));
    setshapesize(made, width, height);
    memcpy(made + 8, from16 + 8, 4);  // centre x and y
    // Only the low 12 bits of this header word and the next carry over: 0xF123 becomes 0x0123.
    put16le(made + 12, static_cast<uint16_t>(get16le(from16 + 12) & 0x0FFF));
    put16le(made + 14, static_cast<uint16_t>(get16le(from16 + 14) & 0x0FFF));
    const uint8_t *in = shapepixels(current);
    uint8_t *out = shapepixels(made);
    for (int32_t y = 0; y < height; y++) converter(in + y * sourcerow, out + y * destinationrow, width);
    // A converter that writes beyond the end of the last row changes these bytes, so the overrun
    // is noticed before the shape is used.
    if (memcmp(made + bytes - 4, sentinel, 4) != 0) {
      seterrorcontext(convshpmodule, "convertshapetypex", __LINE__);
      abortmessage("convshp - SENTINAL CORRUPTED. %dx%dx%d->%dx%dx%d\n", width, height, currentbits, width, height,
                   nextbits);
      return nullptr;
    }
    // From the second step on, previous is also the shape the rows were just read from, so it can
    // be freed only after the row loop.
    if (previous != nullptr) purgememadr(previous);
    previous = made;
    current = made;
    if (next == target) break;
  }
  return previous;
}

void *convertshapetype(const void *shape, int32_t target) { return convertshapetypex(shape, target, 0, 1); }

void *convertshapedepth(const void *shape, int32_t depth) {
  return convertshapetypex(shape, bpptotype(depth), 0, 1);
}
