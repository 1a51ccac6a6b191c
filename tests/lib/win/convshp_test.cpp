// Shape-type conversion: the graph's steps, the row converters, the palette
// blocks in their three forms, keyed conversions and the reports.
#include "convshp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "bytes.h"
#include "createw.h"
#include "filefixture.h"
#include "fshmemory.h"
#include "fshwriter.h"
#include "golden.h"
#include "mem.h"
#include "palette.h"
#include "pixtab.h"
#include "shape.h"

namespace {

// Gives a test 4 MB of drawing memory and a grey system palette in which entry i is opaque with
// all three colours equal to i. Index 7 is then 0xFF070707, so expected colours can be read
// straight from the indices.
struct convfixture {
  drawingstate keep;
  convfixture() {
    drawingmemory(4 << 20);
    for (uint32_t i = 0; i < 256; i++) palette[i] = 0xFF000000u | i * 0x010101u;
  }
};

// A block without a name gives an empty string, because building a std::string from a null pointer
// is undefined.
std::string blockname(const void *p) {
  const char *n = getmemname(p);
  return n != nullptr ? n : "";
}

// Copies the pixels alone: shapesize counts the 16-byte header, which is taken off, but not the
// sentinel that a converted shape carries after its pixels. The copy stays valid once the shape is
// purged.
std::vector<uint8_t> pixelsof(const void *shape) {
  const uint8_t *p = shapepixels(shape);
  return std::vector<uint8_t>(p, p + shapesize(shape) - 16);
}

// Spells the values out low byte first, as shapes store them, so the expected bytes do not depend
// on the host's byte order.
std::vector<uint8_t> le32s(const std::vector<uint32_t> &v) {
  std::vector<uint8_t> out;
  for (uint32_t x : v) out.insert(out.end(), {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16), uint8_t(x >> 24)});
  return out;
}

std::vector<uint8_t> le16s(const std::vector<uint16_t> &v) {
  std::vector<uint8_t> out;
  for (uint16_t x : v) out.insert(out.end(), {uint8_t(x), uint8_t(x >> 8)});
  return out;
}

}  // namespace

TEST(ShapeTypes, IndicesDepthsAndRowBytes) {
  // Codes with the same pixel depth share an index: 0x7A and 0x40 both hold 4 bits a pixel and
  // give 0. The 1-bit type 0x79 and the packed type 0xFB have no index and give -1.
  EXPECT_EQ(typeindex(0x7A), 0);
  EXPECT_EQ(typeindex(0x40), 0);
  EXPECT_EQ(typeindex(0x41), 1);
  EXPECT_EQ(typeindex(0x43), 4);
  EXPECT_EQ(typeindex(0x6D), 6);
  EXPECT_EQ(typeindex(0x42), 7);
  EXPECT_EQ(typeindex(0x79), -1);
  EXPECT_EQ(typeindex(0xFB), -1);
  EXPECT_EQ(depthindex(15), 2);
  EXPECT_EQ(depthindex(4), 0);
  EXPECT_EQ(getcluttype(18), 0x22);
  EXPECT_EQ(getcluttype(32), 0x2A);
  EXPECT_EQ(getcluttype(8), 0);
  struct rowcase {
    uint8_t type;
    uint16_t width;
    int32_t bytes;
  };
  // Part bytes round up: three 4-bit pixels are 12 bits, so 2 bytes, and nine 1-bit pixels also
  // take 2. Types 0x41 and 0x43 also pad a row to an even count (7 to 8, 9 to 10), where 0x7B and
  // 0x7F do not.
  const rowcase table[] = {{0x7E, 3, 6}, {0x40, 3, 2}, {0x7A, 3, 2}, {0x7B, 7, 7}, {0x41, 7, 8},
                           {0x7F, 3, 9}, {0x43, 3, 10}, {0x79, 9, 2}, {0x44, 9, 2}, {0x7D, 3, 12}};
  for (const rowcase &r : table) {
    std::vector<uint8_t> header(16, 0);
    setshapetype(header.data(), r.type);
    setshapesize(header.data(), r.width, 1);
    EXPECT_EQ(shaperowbytes(header.data()), r.bytes) << std::hex << int(r.type);
  }
  std::vector<uint8_t> packed(16, 0);
  setshapetype(packed.data(), 0xFB);
  fatalerror e = expectfatal([&] { shaperowbytes(packed.data()); });
  EXPECT_EQ(e.message, "shaperowbytes - PACKED SHAPES NOT SUPPORTED. PACKTYPE fb\n");
}

TEST(RowConverters, OnePixelEach) {
  convfixture f;
  uint8_t out[16];
  const uint8_t five[3] = {0x21, 0x43, 0x65};
  // The 0xEE filling shows where a converter stops: a byte that still holds it was not written.
  memset(out, 0xEE, sizeof out);
  rowcopy4(five, out, 5);  // 5 pixels: 3 bytes
  EXPECT_EQ(out[2], 0x65);
  EXPECT_EQ(out[3], 0xEE);
  // The low half of a byte is the left pixel: 0x21 gives 1, then 2. With five pixels the 6 in the
  // last byte is not read out, and out[5] keeps its filling.
  row4to8(five, out, 5);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0xEE}));
  const uint8_t bytes[5] = {0x11, 0x22, 0x33, 0x44, 0x55};
  row8to4(bytes, out, 5);  // the low 4 bits of each
  // The pairs pack with the first pixel in the low half, 0x11 and 0x22 giving 0x21. The fifth
  // pixel has no partner, which leaves 0x05.
  EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{0x21, 0x43, 0x05}));
  struct onecase {
    const char *name;
    rowconverter row;
    uint32_t in;
    int32_t inbytes;
    uint32_t out;
    int32_t outbytes;
  };
  // Values are written as numbers whose lowest byte comes first in memory. Widening shifts without
  // filling the low bits, so five bits of 0x1F become 0xF8, except from 4444, which repeats each
  // digit (0x8 to 0x88). The keyed converters from 32 bits treat alpha below 0x40 as transparent
  // and write 0. Opaque black must not collide with that key, so it becomes 1 in 565 and 0x8000 in
  // 555. Plain 32to555 keeps 0 only for a source word that is wholly 0.
  const onecase table[] = {
      {"565to555", row565to555, 0xFFFF, 2, 0x7FFF, 2},
      {"565to555 green", row565to555, 0x0020, 2, 0x0000, 2},  // the lowest green bit goes
      {"555to565", row555to565, 0xFFFF, 2, 0xFFDF, 2},
      {"555swaprb", row555swaprb, 0x801F, 2, 0xFC00, 2},
      {"565to24", row565to24, 0xF81F, 2, 0xF800F8, 3},
      {"565to32key key", row565to32key, 0, 2, 0, 4},
      {"565to32key", row565to32key, 0x07E0, 2, 0xFF00FC00, 4},
      {"555to32key key", row555to32key, 0, 2, 0, 4},
      {"555to32key", row555to32key, 0x8000, 2, 0xFF000000, 4},
      {"565to4444", row565to4444, 0xFFFF, 2, 0xFFFF, 2},
      {"565to4444 key", row565to4444, 0, 2, 0, 2},
      {"24to32", row24to32, 0x123456, 3, 0xFF123456, 4},
      {"32to565", row32to565, 0x00FFFFFF, 4, 0xFFFF, 2},
      {"32to565key clear", row32to565key, 0x3FFFFFFF, 4, 0, 2},
      {"32to565key black", row32to565key, 0x40000000, 4, 1, 2},
      {"32to565key", row32to565key, 0x40FF0000, 4, 0xF800, 2},
      {"32to555 zero", row32to555, 0, 4, 0, 2},
      {"32to555 clear black", row32to555, 0x00000001, 4, 0x8000, 2},
      {"32to555key", row32to555key, 0x3FFFFFFF, 4, 0, 2},
      {"32to555key black", row32to555key, 0x40000000, 4, 0x8000, 2},
      {"32to24", row32to24, 0x80123456, 4, 0x123456, 3},
      {"32to4444", row32to4444, 0x8F4F2F1F, 4, 0x8421, 2},
      {"4444to32", row4444to32, 0x8421, 2, 0x88442211, 4},
      {"32to16low", row32to16low, 0x12345678, 4, 0x5678, 2},
      {"32to565a", row32to565a, 0x80FFFFFF, 4, 0x8000FFFF, 4},
      {"565ato32", row565ato32, 0x7F00F800, 4, 0x7FF80000, 4},
      {"555ato32", row555ato32, 0x20007C00, 4, 0x20F80000, 4},
  };
  for (const onecase &c : table) {
    uint8_t in[4];
    put32le(in, c.in);
    // Zeroed for each case, so that a non-zero byte just after the expected output betrays a
    // converter that wrote more than one pixel.
    memset(out, 0, sizeof out);
    c.row(in, out, 1);
    uint32_t got = 0;
    for (int32_t i = 0; i < c.outbytes; i++) got |= uint32_t(out[i]) << (8 * i);
    EXPECT_EQ(got, c.out) << c.name;
    EXPECT_EQ(out[c.outbytes], 0) << c.name << ": one pixel only";
  }
}

TEST(Conversion, StepsAlongTheGraph) {
  convfixture f;
  // 4 -> 24 bits goes through 8 bits; 8 -> 32 is one step; 32 -> 8 goes
  // through 5:6:5 and the inverse table.
  std::vector<uint8_t> four = makeshape(0x7A, 3, 2, {0x21, 0x03, 0x54, 0x06});
  // Three 4-bit pixels take 2 bytes a row, so the rows hold 1, 2, 3 and 4, 5, 6.
  void *c = convertshapetype(four.data(), 0x7F);
  ASSERT_NE(c, nullptr);
  // The result's block is named after the last step taken, which shows the route: 4 to 8 bits
  // first, then 8 to 24.
  EXPECT_EQ(blockname(c), "8to24");
  EXPECT_EQ(shapetypebyte(c), 0x7F);
  // No palette block: the system palette (grey) gives the colours.
  EXPECT_EQ(pixelsof(c), (std::vector<uint8_t>{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6}));
  purgememadr(c);
  // Counted after the first result is purged, so any block beyond this number belongs to the
  // conversions below.
  int32_t before = blocksinuse();
  std::vector<uint8_t> eight = makeshape(0x7B, 2, 1, {7, 255});
  c = convertshapetype(eight.data(), 0x7D);
  EXPECT_EQ(blockname(c), "8to32");
  EXPECT_EQ(pixelsof(c), le32s({0xFF070707, 0xFFFFFFFF}));
  EXPECT_EQ(blocksinuse(), before + 1);  // intermediates freed
  purgememadr(c);
  // The table must exist before a conversion down to 8 bits. It takes a memory block of its own,
  // which the last count in this test includes.
  ASSERT_EQ(makeinversetable(), 1);
  std::vector<uint8_t> argb = makeshape(0x7D, 2, 1, le32s({0xFF404040, 0xFFC0C0C0}));
  c = convertshapetype(argb.data(), 0x7B);
  EXPECT_EQ(blockname(c), "16to8");
  // In the grey palette an index equals its level, so 0x40 coming back as 0x44 is the colour
  // chosen for its cell in the table, not an exact match.
  EXPECT_EQ(pixelsof(c), (std::vector<uint8_t>{0x44, 0xC4}));  // nearest to the cells' centres
  purgememadr(c);
  // A request for the shape's own type gives a copy.
  c = convertshapetype(eight.data(), 0x7B);
  EXPECT_NE(c, eight.data());
  EXPECT_EQ(pixelsof(c), (std::vector<uint8_t>{7, 255}));
  purgememadr(c);
  EXPECT_EQ(blocksinuse(), before + 1);  // the inverse table
}

TEST(Conversion, HeaderOfTheNewShape) {
  convfixture f;
  std::vector<uint8_t> s = makeshape(0x78, 2, 2, le16s({1, 2, 3, 4}), {fshcomment("note")});
  put16le(&s[8], static_cast<uint16_t>(-3));
  put16le(&s[10], 9);
  // The two position words keep flags in their top 4 bits and a signed 12-bit coordinate below, so
  // 0xFFF means -1. Both carry flags here to show that the conversion drops them and keeps the
  // coordinate.
  put16le(&s[12], 0xA005);  // flags 0xA, x 5
  put16le(&s[14], 0x3FFF);  // flags 0x3, y -1
  void *c = convertshapetype(s.data(), 0x7D);
  const uint8_t *h = static_cast<const uint8_t *>(c);
  EXPECT_EQ(h[0], 0x7D);
  // The source has a comment block attached. Only the header and pixels are converted, so the link
  // to a next block must be 0, or it would lead past the end of the new shape.
  EXPECT_EQ(shapenext(h), 0u);  // no attached blocks
  EXPECT_EQ(shapecentrex(h), -3);
  EXPECT_EQ(shapecentrey(h), 9);
  EXPECT_EQ(get16le(h + 12), 0x0005);  // the flag bits cleared
  EXPECT_EQ(get16le(h + 14), 0x0FFF);
  // A 16-byte header, 2 x 2 pixels of 4 bytes and the 4-byte sentinel make 36, which puts the
  // sentinel at offset 32.
  EXPECT_EQ(getmemsize(c), 16 + 16 + 4);  // and the sentinel
  EXPECT_EQ(memcmp(h + 32, "CSHP", 4), 0);
  purgememadr(c);
}

TEST(Conversion, KeyedAndPlain) {
  convfixture f;
  // The alphas 0x3F and 0x40 stand on either side of the limit between transparent and opaque.
  std::vector<uint8_t> s = makeshape(0x7D, 3, 1, le32s({0x3FFFFFFF, 0x40000000, 0x80FF0000}));
  void *keyed = convertshapetype(s.data(), 0x78);
  EXPECT_EQ(pixelsof(keyed), le16s({0, 1, 0xF800}));
  // With both options off alpha is ignored: the first pixel keeps its white as 0xFFFF, and black
  // stays 0 because no value is set aside as the key.
  void *plain = convertshapetypex(s.data(), 0x78, 0, 0);
  EXPECT_EQ(pixelsof(plain), le16s({0xFFFF, 0, 0xF800}));
  purgememadr(keyed);
  purgememadr(plain);
  // Through the system palette every index is opaque: black becomes 1, not
  // the key; through a shape's own palette index 255 is the key.
  std::vector<uint8_t> eight = makeshape(0x7B, 2, 1, {3, 255});
  keyed = convertshapetype(eight.data(), 0x78);
  // Grey level 3 loses all its bits in 5:6:5 and would come out as 0, so it is raised to 1. Index
  // 255 is plain white here.
  EXPECT_EQ(pixelsof(keyed), le16s({1, 0xFFFF}));
  purgememadr(keyed);
  std::vector<uint8_t> own = makeshape(0x7B, 2, 1, {3, 255}, {fshpalette(0x24, 3, std::vector<uint8_t>(9, 0x80))});
  keyed = convertshapetype(own.data(), 0x78);
  EXPECT_EQ(pixelsof(keyed), le16s({0, 0}));  // past the palette's count, and the key
  purgememadr(keyed);
}

TEST(Conversion, ShapePalettesOfEveryCode) {
  convfixture f;
  std::vector<uint32_t> colours;
  // Entry 5 is 0xFF2817C0, whose low bits differ between the formats. From i = 32 the product runs
  // past bit 23, but the 0xFF alpha is ORed over the carry. Entry 4, the only one with alpha 0x80,
  // is too small to carry.
  for (uint32_t i = 0; i < 256; i++) colours.push_back((i == 4 ? 0x80000000u : 0xFF000000u) | (i * 0x0804C0u));
  const uint8_t codes[] = {0x22, 0x23, 0x24, 0x29, 0x2A, 0x2C, 0x2D, 0x2E};
  for (uint8_t code : codes) {
    uint16_t count = code == 0x23 ? 256 : 8;
    std::vector<uint32_t> used(colours.begin(), colours.begin() + count);
    // The hotspot block comes before the palette, so getshapeclut has to walk the attached blocks
    // and cannot just take the first.
    std::vector<uint8_t> s = makeshape(0x7B, 2, 1, {4, 5}, {fshhotspots({{1, 1}}), fshpalette(code, count, fshentries(code, used))});
    const void *clut = getshapeclut(s.data());
    ASSERT_NE(clut, nullptr);
    EXPECT_EQ(shapetypebyte(clut), code);
    std::array<uint32_t, 256> argb{};
    const uint32_t *a = getclutptr(s.data(), argb.data());
    std::array<uint16_t, 256> w16{};
    const uint16_t *b = getclut16ptr(s.data(), w16.data());
    std::array<uint32_t, 256> w16a{};
    const uint32_t *c = getclut16aptr(s.data(), w16a.data());
    // Entry 5, as each format keeps it.
    uint32_t want = colours[5];
    uint32_t r = (want >> 16) & 0xFF, g = (want >> 8) & 0xFF, bl = want & 0xFF;
    uint32_t rgb;
    switch (code) {
      case 0x22:
        // Code 0x22 keeps six bits a colour, scaled back to 0..255 with rounding. Red 0x28 becomes
        // 10, then (10 * 255 + 32) / 63 = 40, and blue 0xC0 becomes 48, then 194.
        rgb = ((r >> 2) * 255 + 32) / 63 << 16 | ((g >> 2) * 255 + 32) / 63 << 8 | ((bl >> 2) * 255 + 32) / 63;
        break;
      case 0x24:
      case 0x2A:
        rgb = want & 0xFFFFFF;
        break;
      case 0x29:
      case 0x2C:
        // The 5:6:5 codes keep two low bits fewer of green: 0x17 becomes 0x14. The 5:5:5 codes in
        // the default case lose three and give 0x10.
        rgb = (r >> 3) << 19 | (g >> 2) << 10 | (bl >> 3) << 3;
        break;
      default:
        rgb = (r >> 3) << 19 | (g >> 3) << 11 | (bl >> 3) << 3;
    }
    EXPECT_EQ(a[5] & 0xFFFFFF, rgb) << std::hex << int(code);
    // The 16-bit reader must agree with the 32-bit one cut down to 5:6:5. For 0x2817C0 that is 5
    // << 11 | 5 << 5 | 24 = 0x28B8.
    EXPECT_EQ(b[5], static_cast<uint16_t>((rgb >> 19) << 11 | ((rgb >> 10) & 63) << 5 | ((rgb >> 3) & 31)))
        << std::hex << int(code);
    // This form holds the 5:6:5 colour in the low 16 bits and alpha in the top byte.
    EXPECT_EQ(c[5] & 0xFFFF, b[5]) << std::hex << int(code);
    // Entry 255 is transparent unless the palette itself holds it.
    if (count < 256) {
      EXPECT_EQ(a[255], 0u) << std::hex << int(code);
      EXPECT_EQ(b[255], 0) << std::hex << int(code);
    }
    // Alpha: entry 4 is half transparent where the format keeps alpha.
    uint32_t alpha4 = (code == 0x2A || code == 0x2C || code == 0x2E) ? 0x80u : 0xFFu;
    EXPECT_EQ(a[4] >> 24, alpha4) << std::hex << int(code);
    EXPECT_EQ(c[4] >> 24, alpha4) << std::hex << int(code);
  }
  // A full ARGB palette is read in place.
  std::vector<uint8_t> full = makeshape(0x7B, 1, 1, {1}, {fshpalette(0x2A, 256, fshentries(0x2A, colours))});
  std::array<uint32_t, 256> out{};
  const uint32_t *inplace = getclutptr(full.data(), out.data());
  const uint8_t *entries = static_cast<const uint8_t *>(getshapeclut(full.data())) + 16;
  // The entries can be used in place only when they lie on a 4-byte boundary, and their position
  // in the vector decides that. The value check below holds either way.
  if (reinterpret_cast<uintptr_t>(entries) % 4 == 0) {
    EXPECT_EQ(static_cast<const void *>(inplace), entries);
  }
  EXPECT_EQ(inplace[200], colours[200]);
  // A conversion through it reads the same entries.
  void *c = convertshapetype(full.data(), 0x7D);
  EXPECT_EQ(pixelsof(c), le32s({colours[1]}));
  purgememadr(c);
  // No palette block: the system palette.
  std::vector<uint8_t> bare = makeshape(0x7B, 1, 1, {9});
  EXPECT_EQ(getclutptr(bare.data(), out.data()), palette.data());
  EXPECT_EQ(getshapeclut(bare.data()), nullptr);
}

TEST(Conversion, SystemPaletteThroughTheColourRemap) {
  convfixture f;
  // Index 3 now leads to grey 200, which is 0xC8 in each colour.
  colourremaptable[3] = 200;
  std::vector<uint32_t> own(8, 0xFF123456);
  std::vector<uint8_t> s = makeshape(0x7B, 1, 1, {3}, {fshpalette(0x2A, 8, fshentries(0x2A, own))});
  // The third argument passes over the shape's own palette in favour of the remapped system
  // palette. With 0 in the next call the shape's own colour comes back.
  void *c = convertshapetypex(s.data(), 0x7D, 1, 1);
  EXPECT_EQ(pixelsof(c), le32s({0xFFC8C8C8}));
  purgememadr(c);
  c = convertshapetypex(s.data(), 0x7D, 0, 1);
  EXPECT_EQ(pixelsof(c), le32s({0xFF123456}));
  purgememadr(c);
}

TEST(Conversion, OneStepConverters) {
  convfixture f;
  std::vector<uint32_t> own;
  for (uint32_t i = 0; i < 16; i++) own.push_back(0xFF000000u | i << 20);
  std::vector<uint8_t> s = makeshape(0x7A, 2, 1, {0x21}, {fshpalette(0x2A, 16, fshentries(0x2A, own))});
  // A row converter covers one step only. Null tells the caller that an intermediate shape is
  // needed, so it must be checked for before the call.
  EXPECT_EQ(getrowconverter(s.data(), 0x7F, 1), nullptr);  // 4 -> 24 takes two steps
  rowconverter r = getrowconverter(s.data(), 0x78, 1);
  EXPECT_EQ(r, row4to16pal);
  uint8_t out[4];
  // The converter is given no palette, yet it returns this shape's colours. It therefore relies on
  // the getrowconverter call just made for the same shape.
  r(shapepixels(s.data()), out, 2);
  // Pixel 1 has red 0x10, which is 2 in five bits.
  EXPECT_EQ(get16le(out), (0x10 >> 3) << 11);
  EXPECT_EQ(get16le(out + 2), (0x20 >> 3) << 11);
  EXPECT_EQ(getrowconverter(s.data(), 0x7B, 1), row4to8);
  std::vector<uint8_t> argb = makeshape(0x7D, 1, 1, le32s({0}));
  EXPECT_EQ(getrowconverter(argb.data(), 0x78, 1), row32to565key);
  EXPECT_EQ(getrowconverter(argb.data(), 0x78, 0), row32to565);
}

TEST(Conversion, Reports) {
  convfixture f;
  std::vector<uint8_t> one = makeshape(0x79, 8, 1, {0xFF});
  fatalerror e = expectfatal([&] { convertshapetype(one.data(), 0x7B); });
  EXPECT_EQ(e.message, "convertshapedepth - INVALID SOURCE SHAPE TYPE ($79)\n");
  EXPECT_EQ(e.file, "win\\convshp");
  std::vector<uint8_t> eight = makeshape(0x7B, 1, 1, {0});
  e = expectfatal([&] { convertshapetype(eight.data(), 0x79); });
  EXPECT_EQ(e.message, "convertshapedepth - INVALID DESTINATION SHAPE TYPE SPECIFIED ($79)\n");
  // A converter that writes past its row damages the sentinel.
  rowconverter saved = keyedrowconverters[1][5];
  keyedrowconverters[1][5] = [](const void *, void *d, int32_t count) { memset(d, 1, static_cast<size_t>(count) * 4 + 1); };
  e = expectfatal([&] { convertshapetype(eight.data(), 0x7D); });
  // Put back before the checks, because the table is shared and later conversions need the real
  // converter.
  keyedrowconverters[1][5] = saved;
  EXPECT_EQ(e.message, "convshp - SENTINAL CORRUPTED. 1x1x8->1x1x32\n");
  // Palette readers meet a block code they do not read.
  std::vector<uint8_t> odd(16 + 32, 0);
  // The three readers are called directly on a bare block. It has a full header and 32 bytes after
  // it, so only the code 0x2B can be the cause of the reports.
  setshapetype(odd.data(), 0x2B);
  setshapesize(odd.data(), 4, 1);
  std::array<uint32_t, 256> out32{};
  std::array<uint16_t, 256> out16{};
  e = expectfatal([&] { clutargb(odd.data(), out32.data()); });
  EXPECT_EQ(e.message, "getclutptr - UNSUPPORTED CLUT TYPE 0x2b\n");
  EXPECT_EQ(e.file, "win\\shpclut");
  e = expectfatal([&] { clut16(odd.data(), out16.data()); });
  EXPECT_EQ(e.message, "getclut16ptr - UNSUPPORTED CLUT TYPE 0x2b\n");
  e = expectfatal([&] { clut16a(odd.data(), out32.data()); });
  EXPECT_EQ(e.message, "getclut16aptr - UNSUPPORTED CLUT TYPE 0x2b\n");
  std::vector<uint8_t> bad(16, 0);
  e = expectfatal([&] { getshapeclut(bad.data()); });
  EXPECT_EQ(e.message, "getshapeclut - INVALID SHAPE TYPE ($00)\n");
}

TEST(Conversion, GoldenOfAPaletteShape) {
  convfixture f;
  std::vector<uint32_t> own;
  for (uint32_t i = 0; i < 16; i++) own.push_back(0xFF000000u | (i * 16) << 16 | (255 - i * 16) << 8 | 0x40);
  std::vector<uint8_t> pixels(8 * 4);
  // The pattern runs through all values from 0 to 16. Pixel 10, for one, is 50 % 17 = 16, which
  // the 16-entry palette lacks, so the picture also covers the transparent result.
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<uint8_t>((i * 5) % 17);  // 16: past the palette
  std::vector<uint8_t> s = makeshape(0x7B, 8, 4, pixels, {fshpalette(0x22, 16, fshentries(0x22, own))});
  void *c = convertshapetype(s.data(), 0x78);
  initrow();
  window *w = createshapewindow(c, defaultmemtype);
  EXPECT_TRUE(matchesgolden("convert-vga-565", w, 0xFFFFFFFF));
  // The window was made from the shape, so it goes first and the shape's block after it.
  removewindow(w);
  purgememadr(c);
}
