// Palette regions: the colour merge order, settling a region (reserved
// entries, black index 0, re-indexed shapes), remapping sets to the display,
// region blends, and fades toward black and white over timer ticks.
#include "present/palregion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "createw.h"
#include "filefixture.h"
#include "fshmemory.h"
#include "fshwriter.h"
#include "graphics.h"
#include "keyboard.h"
#include "golden.h"
#include "mem.h"
#include "palette.h"
#include "pixtab.h"
#include "present/texgroup.h"
#include "scene3dfixture.h"
#include "shape.h"
#include "timer.h"

namespace {

// An 8-bit shape of these pixels with a palette of these colours (the rest black).
fshshape palshape(const char *tag, const std::vector<uint8_t> &pixels, const std::vector<uint32_t> &colours) {
  fshshape s;
  s.tag = tag;
  s.width = uint16_t(pixels.size());
  s.height = 1;
  s.pixels = pixels;
  std::vector<uint32_t> pal(256, 0xFF000000u);
  for (size_t i = 0; i < colours.size(); i++) pal[i] = 0xFF000000u | colours[i];
  s.attached.push_back(fshpalette(CLUT_RGB, 256, fshentries(CLUT_RGB, pal)));
  return s;
}

struct palettefixture {
  drawingpool pool;
  std::array<uint8_t, 256> usable = paletteusable;
  std::array<uint32_t, 256> kept = palette;
  std::array<uint8_t, 256> remap = colourremaptable;
  int32_t ticks = timerticks.load();
  explicit palettefixture(int32_t d3 = 0) { paletteinit(d3, 0); }
  ~palettefixture() {
    resetpalettes();
    freeinversetable();
    paletteusable = usable;
    setargbpalette(0, 256, kept.data());
    colourremaptable = remap;
    timerticks.store(ticks);
  }
};

std::vector<uint32_t> listcolours(const std::vector<colourentry> &list, int32_t n) {
  std::vector<uint32_t> out;
  for (int32_t i = 0; i < n; i++) out.push_back(list[size_t(i)].colour);
  return out;
}

}  // namespace

TEST(PaletteMerge, ClosestPairFirstAndTiesToTheLowerIndex) {
  // A and B differ by 1 in red (distance 2), C and D by 1 in green (3).
  std::vector<colourentry> list = {{0x640000, 5, 0, 0}, {0x650000, 7, 0, 0}, {0x006400, 1, 0, 0},
                                   {0x006500, 1, 0, 0}, {0x0000FF, 1, 0, 0}};
  int32_t n = 5;
  mergecolourlist(list.data(), n, 4);
  // A (the lower of the tied pair) went into B with its count.
  EXPECT_EQ(listcolours(list, n), (std::vector<uint32_t>{0x650000, 0x006400, 0x006500, 0x0000FF}));
  EXPECT_EQ(list[0].count, 12);
  mergecolourlist(list.data(), n, 3);
  EXPECT_EQ(listcolours(list, n), (std::vector<uint32_t>{0x650000, 0x006500, 0x0000FF}));
  EXPECT_EQ(list[1].count, 2);
  // Nearest indexes stay right after the removals.
  for (int32_t i = 0; i < n; i++) EXPECT_NE(list[size_t(i)].nearest, i);
}

TEST(PaletteRegions, SettlingWritesAroundTheReservedEntries) {
  palettefixture f;
  const int32_t render = paletteaddregion("render", 0, 231);
  paletteaddregion("ice", 232, 239);
  paletteaddregion("marks", 240, 251);
  // 250 distinct greyish colours used by the pixels, more than the 231 slots.
  std::vector<uint32_t> colours;
  std::vector<uint8_t> pixels;
  for (uint32_t i = 0; i < 250; i++) {
    colours.push_back((i + 5) << 16 | ((i * 3) & 0xFF) << 8 | ((255 - i) & 0xFF));
    pixels.push_back(uint8_t(i));
  }
  void *set = memoryset({palshape("aaaa", pixels, colours), palshape("SWCH", pixels, colours)});
  paletteselect(render);
  paletteshapehook(set);
  EXPECT_EQ(palettes.regions[size_t(render)].pending, 1);
  palettesettleall();
  const palregion &r = palettes.regions[size_t(render)];
  EXPECT_TRUE(r.flags & 1);
  EXPECT_EQ(r.colours[0], 0u);
  EXPECT_EQ(r.colours[127], 0u);
  EXPECT_EQ(paletteusable[127], 0);
  for (int32_t i = 240; i <= 251; i++) EXPECT_EQ(paletteusable[size_t(i)], 0) << i;
  EXPECT_EQ(paletteusable[100], 1);
  // Every pixel now points at a written entry of the region.
  const uint8_t *p = shapepixels(locateshape(set, "aaaa"));
  for (int32_t i = 0; i < 250; i++) {
    EXPECT_NE(p[i], 127) << i;
    EXPECT_LE(p[i], 231) << i;
  }
  // The switch shape keeps its pixels.
  const uint8_t *q = shapepixels(locateshape(set, "SWCH"));
  for (int32_t i = 0; i < 250; i++) EXPECT_EQ(q[i], uint8_t(i));
  purgememadr(set);
}

TEST(PaletteRegions, ARegionWhoseColoursFitIsWrittenUnreduced) {
  palettefixture f;
  // 11 entries around 127: 10 slots for 3 colours.
  const int32_t region = paletteaddregion("small", 125, 135);
  void *set = memoryset({palshape("aaaa", {0, 1, 2, 2}, {0x102030, 0x405060, 0x708090})});
  std::vector<uint8_t> rgb(768, 0);
  const uint8_t cols[9] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90};
  std::memcpy(rgb.data(), cols, 9);
  paletteaddhist("few", region, set, rgb.data(), 0, 256, 0);
  palettesettleall();
  const palregion &g = palettes.regions[size_t(region)];
  EXPECT_TRUE(g.flags & 1);
  EXPECT_EQ(g.colours[125], 0x102030u);
  EXPECT_EQ(g.colours[126], 0x405060u);
  EXPECT_EQ(g.colours[127], 0u);
  EXPECT_EQ(g.colours[128], 0x708090u);
  const uint8_t *p = shapepixels(locateshape(set, "aaaa"));
  EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{125, 126, 128, 128}));
  purgememadr(set);
}

TEST(PaletteRegions, RemappingKeepsTheTopEntriesByFlags) {
  palettefixture f;
  // The display: entry k is (k, k, k) and every entry usable but 255.
  std::array<uint32_t, 256> grey{};
  for (uint32_t i = 0; i < 256; i++) grey[i] = 0xFF000000u | i << 16 | i << 8 | i;
  setargbpalette(0, 256, grey.data());
  freeinversetable();
  for (int32_t i = 0; i < 256; i++) paletteusable[size_t(i)] = i == 255 ? 0 : 1;
  // The set's palette maps every entry to grey 10.
  std::vector<uint8_t> rgb(768, 10);
  struct row {
    int32_t flags;
    std::vector<uint8_t> expect;  // for pixels 10, 247, 248, 253, 254, 255
  };
  const std::vector<row> rows = {{4, {10, 10, 248, 253, 254, 255}},
                                 {1, {10, 10, 10, 10, 254, 255}},
                                 {0, {10, 10, 10, 10, 10, 255}}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.flags);
    void *set = memoryset({palshape("aaaa", {10, 247, 248, 253, 254, 255}, {}), palshape("SWCH", {1, 2}, {})});
    paletteremapset(rgb.data(), set, r.flags);
    const uint8_t *p = shapepixels(locateshape(set, "aaaa"));
    EXPECT_EQ(std::vector<uint8_t>(p, p + 6), r.expect);
    EXPECT_EQ(shapepixels(locateshape(set, "SWCH"))[0], 1);
    purgememadr(set);
  }
  // The library's remap table is as it was.
  EXPECT_EQ(colourremaptable, f.remap);
}

TEST(PaletteRegions, BlendsAndDirectWrites) {
  palettefixture f;
  const int32_t ice = paletteaddregion("ice", 232, 239);
  std::vector<uint8_t> clean(24, 200), worn(24, 100);
  worn[7 * 3] = 0;
  paletteblendregion(ice, clean.data(), worn.data(), 0x8000);
  EXPECT_EQ(palettes.regions[size_t(ice)].colours[232], 0x969696u);
  // The applied level is normal: the display got the colours.
  EXPECT_EQ(palette[232] & 0xFFFFFF, 0x969696u);
  paletteblendregionone(ice, 7, clean.data(), worn.data(), 0xFFFF);
  for (int32_t i = 232; i <= 239; i++) EXPECT_EQ(palettes.regions[size_t(ice)].colours[size_t(i)], 0x006464u) << i;
  palettesetregion(ice, clean.data());
  EXPECT_EQ(palettes.regions[size_t(ice)].colours[235], 0xC8C8C8u);
  EXPECT_EQ(palettes.regions[size_t(ice)].pending, 0);
  std::vector<uint8_t> rgb(768, 7);
  palettegetregionclear(ice, rgb.data());
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[235 * 3], 0xC8);
  int32_t first = 0, extent = 0;
  EXPECT_EQ(palettebuild(1, rgb.data(), &first, &extent), 1);
  EXPECT_EQ(first, 232);
  EXPECT_EQ(extent, 8);
  EXPECT_EQ(palettebuild(2, rgb.data()), 0);
}

TEST(PaletteFades, LevelsTicksAndEnds) {
  palettefixture f;
  EXPECT_EQ(palettefadelevel(), 0xC000);
  const int32_t r = paletteaddregion("all", 0, 3);
  std::vector<uint8_t> rgb = {200, 100, 0, 10, 20, 30, 255, 255, 255, 0, 0, 0};
  palettesetregion(r, rgb.data());
  std::array<uint32_t, 4> shown{};
  struct row {
    const char *what;
    int32_t level, ticks;
    std::array<uint32_t, 4> end;
  };
  const std::vector<row> rows = {
      {"restore", 0x10000, 4, {0xFFC86400u, 0xFF0A141Eu, 0xFFFFFFFFu, 0xFF000000u}},
      {"black in no ticks", 0, 0, {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u}},
      {"white", 0x20000, 3, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}},
      {"half", 0x8000, 2, {0xFF643200u, 0xFF050A0Fu, 0xFF808080u, 0xFF000000u}},
  };
  for (const row &w : rows) {
    SCOPED_TRACE(w.what);
    timerticks.store(1000);
    palettefade(1, w.level, w.ticks);
    EXPECT_EQ(palettes.faderunning, 1);
    const int32_t ticks = w.ticks < 1 ? 1 : w.ticks;
    timerticks.store(1000 + ticks);
    palettefadestep();
    EXPECT_EQ(palettes.faderunning, 0);
    EXPECT_EQ(palettefadelevel(), w.level);
    getargbpalette(0, 4, shown.data());
    EXPECT_EQ(shown, w.end);
  }
}

TEST(PaletteFades, StepsMoveTowardTheTargetAndTheThreeDPathDoesNothing) {
  {
    palettefixture f;
    const int32_t r = paletteaddregion("all", 0, 0);
    std::vector<uint8_t> rgb = {200, 200, 200};
    palettesetregion(r, rgb.data());
    std::array<uint32_t, 1> black = {0xFF000000u};
    setargbpalette(0, 1, black.data());
    timerticks.store(50);
    palettefade(1, 0x10000, 4);
    timerticks.store(52);
    palettefadestep();
    uint32_t shown = 0;
    getargbpalette(0, 1, &shown);
    EXPECT_EQ(shown, 0xFF646464u);
    EXPECT_EQ(palettes.faderemaining, 2);
  }
  palettefixture g(1);
  paletteaddregion("all", 0, 0);
  palettefade(1, 0, 4);
  EXPECT_EQ(palettes.faderunning, 0);
  EXPECT_EQ(palettefadelevel(), 0xC000);
}

TEST(PaletteRegions, AddedColoursReadOnlyTheColoursGiven) {
  // Three colours in a buffer of three: the histogram's other entries stay
  // empty rather than read past the buffer.
  palettefixture f;
  const int32_t region = paletteaddregion("render", 0, 63);
  const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  paletteaddcolours("FFC", region, 3, rgb.data(), 0);
  const palhist *h = palettes.regions[size_t(region)].histograms;
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->colours[0], 0xFF0000u);
  EXPECT_EQ(h->colours[2], 0x0000FFu);
  for (size_t i = 3; i < 255; i++) EXPECT_EQ(h->colours[i], 0u) << i;
  EXPECT_EQ(h->count, 3);
  palettesettleall();
}

TEST(PaletteRegions, MergeFlagsSetAndClearedGoWithTheNextHistogram) {
  palettefixture f;
  const int32_t region = paletteaddregion("render", 0, 63);
  paletteselect(region);
  palettesetflags(0x8 | 0x1);
  paletteclearflags(0x1);
  EXPECT_EQ(palettes.mergeflags, 0x8);
  void *set = memoryset({palshape("aaaa", {1, 2}, {0x000000, 0xFF0000, 0x00FF00})});
  paletteshapehook(set);
  ASSERT_NE(palettes.regions[size_t(region)].histograms, nullptr);
  EXPECT_EQ(palettes.regions[size_t(region)].histograms->flags, 0x8);
  // Selecting a region starts from no flags.
  paletteselect(region);
  EXPECT_EQ(palettes.mergeflags, 0);
  palettesettleall();
  purgememadr(set);
}

TEST(PaletteRegions, SixteenBitSetsOnTheirOwnPixelTableKeepTheirIndexes) {
  // The 16-bit software path: a picture of a group that draws through its
  // own pixel table joins the region (as the centre of the ice does) after
  // other colours (as the overlays' ramps do).  The region learns its
  // colours, but its pixels keep the indexes of its own table; a set of no
  // such group is re-indexed as before.
  palettefixture f;
  paletteinit(0, 1);
  resettexgroups();
  texgroupsinit(0, 1);
  const int32_t render = paletteaddregion("render", 0, 231);
  std::vector<uint32_t> colours(40, 0);
  for (uint32_t i = 8; i < 40; i++) colours[i] = (i * 6) << 16 | (i * 4) << 8 | (255 - i * 3);
  const std::vector<uint8_t> pixels = {8, 9, 20, 39};
  fshfile file;
  file.shapes = {palshape("C100", pixels, colours), palshape("!pal", {0}, colours)};
  tempdrive drive;
  writebytes(drive.host("ice.fsh"), buildfsh(file));
  const int32_t group = texgroupcreate("ice", 0x14C);
  void *own = texgroupload("C:\\ice.fsh", 1);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(texgroups.slots[size_t(group)].pixeltable, nullptr);
  EXPECT_TRUE(texsetownpalette(own));
  void *loose = memoryset({palshape("LOGO", pixels, colours)});
  EXPECT_FALSE(texsetownpalette(loose));
  std::vector<uint8_t> ramp(48);
  for (size_t i = 0; i < 16; i++) ramp[3 * i] = 255, ramp[3 * i + 1] = ramp[3 * i + 2] = uint8_t(16 * i);
  paletteaddcolours("FFC", render, 16, ramp.data(), 0);
  std::vector<uint8_t> rgb(768, 0);
  for (size_t i = 0; i < colours.size(); i++) {
    rgb[3 * i] = uint8_t(colours[i] >> 16);
    rgb[3 * i + 1] = uint8_t(colours[i] >> 8);
    rgb[3 * i + 2] = uint8_t(colours[i]);
  }
  paletteaddhist("center", render, own, rgb.data(), 8, 32, 0);
  paletteaddhist("LOGO", render, loose, rgb.data(), 0, 256, 0);
  palettesettleall();
  const uint8_t *p = shapepixels(locateshape(own, "C100"));
  const uint8_t *q = shapepixels(locateshape(loose, "LOGO"));
  const palregion &r = palettes.regions[size_t(render)];
  for (size_t i = 0; i < pixels.size(); i++) {
    EXPECT_EQ(p[i], pixels[i]) << i;
    // (through the inverse table's 5-bit cells: the colour or a neighbour)
    const uint32_t got = r.colours[q[i]], want = colours[pixels[i]];
    for (int32_t shift : {0, 8, 16}) EXPECT_LE(std::abs(int32_t((got >> shift) & 0xFF) - int32_t((want >> shift) & 0xFF)), 8) << i;
  }
  EXPECT_NE(q[0], pixels[0]);
  // What the own table gives for them is the picture's own colour.
  texgroupselect(group);
  const uint32_t c = colours[9];
  EXPECT_EQ(pixeltable[9], ((c >> 19) & 31) << 11 | ((c >> 10) & 63) << 5 | ((c >> 3) & 31));
  purgememadr(loose);
  texgroupsfree();
  resettexgroups();
}

namespace {

int32_t pressedkey() { return 13; }

}  // namespace

TEST(PaletteRegions, ShowingThePaletteDrawsEveryEntryAsABox) {
  palettefixture f;
  window *w = createwindowadr(256, 256, 8, defaultmemtype);
  fillwindowpixels(w, 0);
  setcurrentwindow(w);
  setkeyreader(pressedkey);
  showpalette();
  setkeyreader(stdkeyreader);
  for (int32_t i = 0; i < 256; i++) {
    const int32_t x = (i & 15) * 16, y = (i >> 4) * 16;
    const auto *p = static_cast<const uint8_t *>(w->base);
    EXPECT_EQ(p[w->rows[y] + x], i);
    EXPECT_EQ(p[w->rows[y + 15] + x + 15], i);
  }
  clearcurrentwindow();
  removewindow(w);
}
