// Fuzz target: shape files (.fsh).  The input is a whole file in a memory
// block of exactly its size.  The check must read only inside it; a file it
// passes must survive every shape being measured, its chain walked, its
// palette read in all three forms, converted to several types, and the whole
// file converted to the display depth, which must pass the check again.
#include <cstring>

#include "convshp.h"
#include "createw.h"
#include "fshwriter.h"
#include "fuzzmain.h"
#include "mem.h"
#include "row.h"
#include "shape.h"

namespace {

fshshape seedshape(const char *tag, uint8_t type, uint16_t width, uint16_t height) {
  fshshape s;
  s.tag = tag;
  s.type = type;
  s.width = width;
  s.height = height;
  return s;
}

// Each early return narrows what follows. A type whose shapetypebits is 0 is only measured, a
// packed shape also has its hotspots and comment read, and the rest goes on to the palettes.
// Conversion comes last, for types that typeindex knows.
void walkshape(const void *shape) {
  int32_t type = shapetypebyte(shape);
  shapesize(shape);
  if (shapetypebits(type) == 0) return;
  getshapehotspots(shape);
  getshapecomment(shape);
  if (type & SHAPE_PACKED) return;
  // Each array is room for a full 256-entry palette in one form and must outlive the pointer its
  // getter returns, which may point into it.
  std::array<uint32_t, 256> argb{};
  std::array<uint16_t, 256> w16{};
  std::array<uint32_t, 256> w16a{};
  const uint32_t *a = getclutptr(shape, argb.data());
  const uint16_t *b = getclut16ptr(shape, w16.data());
  const uint32_t *c = getclut16aptr(shape, w16a.data());
  fuzzcheck(a != nullptr && b != nullptr && c != nullptr);
  // Reading entry 255 holds every form to 256 readable entries, even where the attached palette
  // has only 16, as in most seeds. The volatile sink keeps the compiler from dropping the reads.
  volatile uint32_t sink = a[255] ^ b[255] ^ c[255];
  (void)sink;
  // The cap bounds the work of six conversions per shape: 64 by 64 is 4096 pixels and is
  // converted, 65 by 64 is 4160 and is not.
  if (typeindex(type) < 0 || shapewidth(shape) * shapeheight(shape) > 4096) return;
  for (int32_t target : {SHAPE_8, SHAPE_565, SHAPE_32, SHAPE_1555SWAP, SHAPE_4444, SHAPE_4}) {
    void *converted = convertshapetype(shape, target);
    fuzzcheck(converted != nullptr && shapetypebyte(converted) == target);
    purgememadr(converted);
  }
}

}  // namespace

// The memory pool comes first, because the seeds' checks and every input reserve blocks from it.
void fuzzsetup() {
  initmem(64 << 20);
  initrow();
  displaydepth.store(16);
}

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  fshfile f;
  fshshape a = seedshape("logo", 0x7B, 6, 3);
  std::vector<uint32_t> colours;
  // Opaque colours that differ in every channel: entry 1 is 0xFF0F1F2F and entry 15 is 0xFFE2D3C1,
  // so the product never carries into the alpha byte.
  for (uint32_t i = 0; i < 16; i++) colours.push_back(0xFF000000u | i * 0x0F1F2Fu);
  a.attached.push_back(fshpalette(0x24, 16, fshentries(0x24, colours)));
  a.attached.push_back(fshhotspots({{1, 2}, {0, 0}}));
  a.attached.push_back(fshcomment("seed"));
  f.shapes.push_back(a);
  f.shapes.push_back(seedshape("b565", 0x78, 3, 2));
  f.shapes.push_back(seedshape("argb", 0x7D, 2, 2));
  fshshape p = seedshape("pack", 0x7B, 20, 4);
  p.packed = true;
  f.shapes.push_back(p);
  seeds.push_back(buildfsh(f));
  fshfile g;
  for (uint8_t code : {0x22, 0x23, 0x29, 0x2A, 0x2C, 0x2D, 0x2E}) {
    fshshape s = seedshape("pal0", 0x7A, 5, 2);
    // The low four bits of the code make the seven tags distinct: 0x22 gives "pal2", and 0x2A
    // gives "pal:", the character ten places after '0'.
    s.tag[3] = static_cast<char>('0' + (code & 15));
    uint16_t count = code == 0x23 ? 256 : 16;
    s.attached.push_back(fshpalette(code, count, fshentries(code, std::vector<uint32_t>(count, 0x80402010))));
    g.shapes.push_back(s);
  }
  g.shapes.push_back(seedshape("pad4", 0x40, 3, 3));
  g.shapes.push_back(seedshape("sw15", 0x42, 2, 2));
  g.shapes.push_back(seedshape("4444", 0x6D, 2, 2));
  g.shapes.push_back(seedshape("rgb8", 0x7F, 2, 2));
  seeds.push_back(buildfsh(g));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The upper limit also keeps the casts of size to int32_t exact.
  if (size == 0 || size > (1 << 20)) return 0;
  uint8_t *file = static_cast<uint8_t *>(reservememadr("fuzz.fsh", static_cast<int32_t>(size), defaultmemtype));
  if (file == nullptr) return 0;
  memcpy(file, data, size);
  // Everything below relies on this check having passed; a refused file is only released.
  if (shapefilefault(file, static_cast<int32_t>(size)) != nullptr) {
    purgememadr(file);
    return 0;
  }
  int32_t count = getshapecount(file);
  for (int32_t i = 0; i < count; i++) {
    // Four characters with no terminator. Only a non-null result is asked of the lookup, so where
    // two shapes share a tag, finding either one is enough.
    char tag[4];
    getshapename(file, i, tag);
    fuzzcheck(trylocateshape(file, tag) != nullptr);
    walkshape(getshape(file, i));
  }
  shapefile *made = convertshapefile(reinterpret_cast<shapefile *>(file), defaultmemtype);
  // A null result is accepted as a conversion that was not made. Otherwise the new file is checked
  // against the size of its own block, not the input's size.
  if (made != nullptr) {
    fuzzcheck(shapefilefault(made, getmemsize(made)) == nullptr);
    purgememadr(made);
  }
  return 0;
}
