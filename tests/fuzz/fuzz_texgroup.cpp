// Fuzz target: texture groups and palette regions.  The input is a shape
// file; once it passes the check it is added to a texture group on the 3D
// path (a driver table of our own making textures) and packed into pages,
// merged into a palette region which is then settled, and re-indexed to the
// display palette on the 8-bit path with the input's first byte as flags.
#include <array>
#include <cstring>

#include "dtexture.h"
#include "fshwriter.h"
#include "fuzzmain.h"
#include "mem.h"
#include "morveldll.h"
#include "palette.h"
#include "present/palregion.h"
#include "present/params.h"
#include "present/texgroup.h"
#include "row.h"
#include "shape.h"

namespace {

driverabout about{};
const int32_t formats[] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1};
intptr_t nexttexture = 1;

driverabout *aboutentry() { return &about; }
intptr_t talloc(int32_t, int32_t, int32_t, int32_t, int32_t) { return nexttexture++; }
intptr_t tupdate(intptr_t, const void *, const uint32_t *) { return 1; }
int32_t settexture(intptr_t) { return 1; }
int32_t treset() { return 1; }

void *copyinput(const uint8_t *data, size_t size) {
  void *file = reservememadr("fuzz.fsh", static_cast<int32_t>(size), defaultmemtype);
  if (file != nullptr) memcpy(file, data, size);
  return file;
}

}  // namespace

void fuzzsetup() {
  initmem(64 << 20);
  initrow();
  about.textureformats = formats;
  about.texturemaxformat = 10;
  driverentries.MORVEL_about = aboutentry;
  driverentries.MORVEL_talloc = talloc;
  driverentries.MORVEL_tupdate = tupdate;
  driverentries.MORVEL_settexture = settexture;
  driverentries.MORVEL_treset = treset;
}

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  fshfile f;
  std::vector<uint32_t> pal(256, 0xFF000000u);
  for (uint32_t i = 0; i < 256; i++) pal[i] = 0xFF000000u | i << 16 | (255 - i) << 8 | (i * 7 & 0xFF);
  for (int32_t i = 0; i < 3; i++) {
    fshshape s;
    s.tag = i == 2 ? "SWCH" : "sh0" + std::to_string(i);
    s.width = uint16_t(8 + 4 * i);
    s.height = 6;
    s.positionx = int16_t(300 * i);
    s.positiony = int16_t(10 * i);
    s.pixels.resize(size_t(s.width * s.height));
    for (size_t k = 0; k < s.pixels.size(); k++) s.pixels[k] = uint8_t(k * 37 + i);
    s.attached.push_back(fshpalette(i == 1 ? CLUT_ARGB : CLUT_RGB, 256, fshentries(i == 1 ? CLUT_ARGB : CLUT_RGB, pal)));
    f.shapes.push_back(s);
  }
  fshshape p;
  p.tag = "!pal";
  p.width = 1;
  p.height = 1;
  p.pixels = {0};
  p.attached.push_back(fshpalette(CLUT_RGB, 256, fshentries(CLUT_RGB, pal)));
  f.shapes.push_back(p);
  seeds.push_back(buildfsh(f));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0 || size > (1 << 20)) return 0;
  if (shapefilefault(data, static_cast<int32_t>(size)) != nullptr) return 0;
  const int32_t flags = data[0];
  // The 3D path: a group packed into pages, its colours merged and settled.
  resetdtexture();
  renderabout = &about;
  texgroupsinit(1, 0);
  paletteinit(1, 0);
  const int32_t region = paletteaddregion("render", 0, 231);
  paletteaddregion("ice", 232, 239);
  paletteselect(region);
  void *file = copyinput(data, size);
  if (file == nullptr) return 0;
  const int32_t group = texgroupcreate("fuzz", 0x4 | (flags & 0x60));
  texgroupadd(file);
  texgroupdone();
  palettesettleall();
  texgroupdelete(group);
  texgroupsfree();
  dtexclose();
  renderabout = nullptr;
  freeinversetable();
  // The 8-bit path: re-indexed to the display palette.
  texgroupsinit(0, 0);
  paletteinit(0, 0);
  file = copyinput(data, size);
  if (file == nullptr) return 0;
  std::array<uint8_t, 768> rgb{};
  for (size_t i = 0; i < rgb.size(); i++) rgb[i] = uint8_t(i * 11);
  paletteremapset(rgb.data(), file, flags);
  paletteshapehook(file);
  purgememadr(file);
  resetpalettes();
  return 0;
}
