// The palette's setters and getters, its formats, the upload to the display
// and the inverse colour tables.
#include "palette.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "abortcatch.h"
#include "createw.h"
#include "golden.h"
#include "mem.h"
#include "pixtab.h"

namespace {

// The definition an inverse table must meet: the usable entry nearest the
// centre of the cell in squared RGB distance, the lower index on ties.
uint8_t nearestbydefinition(const uint32_t *argb, int32_t cell) {
  int32_t r = ((cell >> 10) & 31) * 8 + 4, g = ((cell >> 5) & 31) * 8 + 4, b = (cell & 31) * 8 + 4;
  int64_t best = INT64_MAX;
  uint8_t found = 0;
  for (int32_t i = 0; i < 256; i++) {
    if (paletteusable[static_cast<size_t>(i)] == 0) continue;
    int32_t dr = static_cast<int32_t>((argb[i] >> 16) & 0xFF) - r, dg = static_cast<int32_t>((argb[i] >> 8) & 0xFF) - g,
            db = static_cast<int32_t>(argb[i] & 0xFF) - b;
    int64_t d = dr * dr + dg * dg + db * db;
    if (d < best) {
      best = d;
      found = static_cast<uint8_t>(i);
    }
  }
  return found;
}

void expectdefinition(const uint32_t *argb, const char *what) {
  uint8_t *table = tgainversetable(argb);
  ASSERT_NE(table, nullptr);
  int32_t wrong = 0;
  for (int32_t cell = 0; cell < inversetablesize; cell++)
    if (table[cell] != nearestbydefinition(argb, cell) && wrong++ < 5)
      ADD_FAILURE() << what << ": cell " << cell << " holds " << int(table[cell]) << ", nearest is "
                    << int(nearestbydefinition(argb, cell));
  EXPECT_EQ(wrong, 0) << what;
  purgememadr(table);
}

}  // namespace

TEST(Palette, SettersClampAndGettersReadBack) {
  drawingstate keep;
  std::vector<uint8_t> rgb(3 * 300);
  for (size_t i = 0; i < rgb.size(); i++) rgb[i] = static_cast<uint8_t>(i * 7);
  setrgbpalette(250, 50, rgb.data());  // first + count clamped at 256
  EXPECT_EQ(palette[250], 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2]);
  EXPECT_EQ(palette[255], 0xFF000000u | uint32_t(rgb[15]) << 16 | uint32_t(rgb[16]) << 8 | rgb[17]);
  std::vector<uint8_t> back(3 * 6, 0xAA);
  getrgbpalette(250, 100, back.data());
  EXPECT_EQ(back, std::vector<uint8_t>(rgb.begin(), rgb.begin() + 18));
  const uint32_t words[2] = {0x12345678, 0x9ABCDEF0};
  setargbpalette(254, 9, words);
  std::array<uint32_t, 2> out{};
  getargbpalette(254, 2, out.data());
  EXPECT_EQ(out[0], 0x12345678u);
  EXPECT_EQ(out[1], 0x9ABCDEF0u);
  const uint8_t vga[6] = {63, 32, 0, 1, 2, 3};
  vgapalette(10, 2, vga);
  EXPECT_EQ(palette[10], 0xFFFF8200u);  // 63 -> 255, 32 -> 130
  EXPECT_EQ(palette[11], 0xFF04080Cu);
}

TEST(Palette, VgaGetterIsAlwaysFatal) {
  fatalerror e = expectfatal([] { getvgapalette(); });
  EXPECT_EQ(e.message, "getvgapalette - STOP USING VGA PALETTES, THEY`VE BEEN OBSOLETE FOR 5 YEARS!\n");
  EXPECT_EQ(e.file, "win\\palette");
}

TEST(Palette, Converters) {
  std::vector<uint8_t> rgb(768), vga(768);
  for (int i = 0; i < 768; i++) {
    rgb[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 11);
    vga[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 64);
  }
  std::vector<uint32_t> argb(256);
  rgbpaltoargb(256, rgb.data(), argb.data());
  for (int i = 0; i < 256; i++) EXPECT_EQ(argb[static_cast<size_t>(i)] >> 24, i == 255 ? 0u : 0xFFu) << i;
  EXPECT_EQ(argb[1] & 0xFFFFFF, uint32_t(rgb[3]) << 16 | uint32_t(rgb[4]) << 8 | rgb[5]);
  vgapaltoargb(256, vga.data(), argb.data());
  EXPECT_EQ(argb[255] >> 24, 0u);
  EXPECT_EQ(argb[0], 0xFF000408u);  // 0, 1, 2 -> 0, (255 + 32) / 63, (510 + 32) / 63
  std::vector<uint8_t> out(768);
  vgapaltorgb(256, vga.data(), out.data());
  EXPECT_EQ(out[63], (63 * 255 + 32) / 63);
  rgbpaltovga(256, rgb.data(), out.data());
  for (int i = 0; i < 768; i++) EXPECT_EQ(out[static_cast<size_t>(i)], (rgb[static_cast<size_t>(i)] * 63 + 128) / 255);
  const uint32_t words[2] = {0x80FF8000, 0x00010203};
  uint8_t six[6], eight[6];
  argbpaltovga(2, words, six);
  argbpaltorgb(2, words, eight);
  EXPECT_EQ(std::vector<uint8_t>(six, six + 6), (std::vector<uint8_t>{63, 32, 0, 0, 0, 1}));
  EXPECT_EQ(std::vector<uint8_t>(eight, eight + 6), (std::vector<uint8_t>{0xFF, 0x80, 0, 1, 2, 3}));
  // Studio pairs: 16 + ceil(7v / 4), a in the top byte, then c, b, d; two
  // groups a step, so an odd count converts one group more.
  const uint8_t groups[8] = {0, 1, 2, 127, 4, 5, 6, 7};
  uint32_t packed[2] = {0, 0xDEADBEEF};
  packstudiopairs(1, groups, packed);
  EXPECT_EQ(packed[0], uint32_t(16) << 24 | uint32_t(16 + 4) << 16 | uint32_t(16 + 2) << 8 | 239u);
  EXPECT_EQ(packed[1], uint32_t(16 + 7) << 24 | uint32_t(16 + 11) << 16 | uint32_t(16 + 9) << 8 | uint32_t(16 + 13));
}

TEST(Palette, UploadToTheDisplayRecord) {
  drawingstate keep;
  windisplay display{};
  const uint8_t rgb[6] = {1, 2, 3, 4, 5, 6};
  // Nothing reaches the display before the graphics exist, nor on a 16-bit display.
  graphicsstate.store(0);
  displaydepth.store(8);
  setrgbpalette(3, 2, rgb);
  pushpalette(&display, 3, 2);
  EXPECT_EQ(display.paletteentries[3].red, 0);
  graphicsstate.store(7);
  displaydepth.store(16);
  pushpalette(&display, 3, 2);
  EXPECT_EQ(display.paletteentries[3].red, 0);
  EXPECT_EQ(palette[4], 0xFF040506u);  // the palette itself changed all the same
  displaydepth.store(8);
  display.fullscreen.store(1);
  pushpalette(&display, 3, 2);
  EXPECT_EQ(display.paletteentries[4].red, 4);
  EXPECT_EQ(display.paletteentries[4].blue, 6);
  EXPECT_EQ(display.paletteentries[4].flags, 0);
  // The upload leaves the range clean.
  EXPECT_EQ(display.palettefirst, 256);
  EXPECT_EQ(display.palettelast, -1);
  // A windowed display reads the entries back into the palette, alpha kept.
  display.fullscreen.store(0);
  palette[3] = 0x11223344;
  pushpalette(&display, 3, 1);
  EXPECT_EQ(palette[3], 0x11223344u);
}

TEST(InverseTables, MeetTheDefinition) {
  drawingstate keep;
  drawingmemory(4 << 20);
  std::vector<uint32_t> argb(256);
  // Random colours.
  std::mt19937 random(17);
  for (uint32_t &c : argb) c = 0xFF000000u | (random() & 0xFFFFFF);
  expectdefinition(argb.data(), "random");
  // A grey ramp: regions far thinner than a cell.
  for (uint32_t i = 0; i < 256; i++) argb[i] = 0xFF000000u | i * 0x010101u;
  expectdefinition(argb.data(), "grey");
  // A few colours: large regions.
  for (uint32_t i = 0; i < 256; i++) argb[i] = 0xFF000000u | ((i % 5) * 0x3F1F7Fu & 0xFFFFFF);
  expectdefinition(argb.data(), "few");
  // Colour cubes 6 x 6 x 6 and a palette of a game screen's kind.
  for (uint32_t i = 0; i < 256; i++) argb[i] = 0xFF000000u | ((i % 6) * 51) << 16 | ((i / 6 % 6) * 51) << 8 | (i / 36 % 6) * 51;
  expectdefinition(argb.data(), "cube");
  // Clustered colours: several entries inside one cell.
  for (uint32_t i = 0; i < 256; i++) argb[i] = 0xFF000000u | ((i * 3) & 15) << 16 | (100 + (i & 7)) << 8 | (i >> 2);
  expectdefinition(argb.data(), "clusters");
}

TEST(InverseTables, UsableFlagsAndEqualColours) {
  drawingstate keep;
  drawingmemory(4 << 20);
  std::vector<uint32_t> argb(256);
  std::mt19937 random(3);
  for (uint32_t &c : argb) c = 0xFF000000u | (random() & 0xFFFFFF);
  argb[254] = 0xFF000000;  // nearest to black, were it usable
  argb[255] = 0xFFFFFFFF;
  uint8_t *table = tgainversetable(argb.data());
  ASSERT_NE(table, nullptr);
  for (int32_t cell = 0; cell < inversetablesize; cell++) {
    ASSERT_NE(table[cell], 254);
    ASSERT_NE(table[cell], 255);
  }
  purgememadr(table);
  paletteusable[0] = 0;
  argb[0] = 0xFF000000;
  table = tgainversetable(argb.data());
  for (int32_t cell = 0; cell < inversetablesize; cell++) ASSERT_NE(table[cell], 0) << cell;
  purgememadr(table);
  paletteusable[0] = 1;
  // Two entries of one colour: every cell that would take either holds the lower.
  argb[200] = argb[100] = 0xFF406080;
  table = tgainversetable(argb.data());
  EXPECT_EQ(table[(0x40 >> 3) << 10 | (0x60 >> 3) << 5 | (0x80 >> 3)], 100);
  for (int32_t cell = 0; cell < inversetablesize; cell++) ASSERT_NE(table[cell], 200);
  purgememadr(table);
}

TEST(InverseTables, FromOtherFormatsAndTheSystemPalette) {
  drawingstate keep;
  drawingmemory(4 << 20);
  std::vector<uint8_t> rgb(768);
  for (int i = 0; i < 768; i++) rgb[static_cast<size_t>(i)] = static_cast<uint8_t>((i * 37) & 0xFF);
  std::vector<uint32_t> argb(256);
  rgbpaltoargb(256, rgb.data(), argb.data());
  uint8_t *a = rgbinversetable(rgb.data()), *b = tgainversetable(argb.data());
  EXPECT_EQ(std::vector<uint8_t>(a, a + inversetablesize), std::vector<uint8_t>(b, b + inversetablesize));
  purgememadr(a);
  purgememadr(b);
  std::vector<uint8_t> vga(768);
  for (int i = 0; i < 768; i++) vga[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 64);
  vgapaltoargb(256, vga.data(), argb.data());
  a = vgainversetable(vga.data());
  b = tgainversetable(argb.data());
  EXPECT_EQ(std::vector<uint8_t>(a, a + inversetablesize), std::vector<uint8_t>(b, b + inversetablesize));
  purgememadr(a);
  purgememadr(b);
  // The system palette's table, and the colour remap entries it gives.
  for (uint32_t i = 0; i < 256; i++) palette[i] = 0xFF000000u | i * 0x010101u;
  const uint8_t triples[6] = {10, 10, 10, 200, 201, 202};
  rgbtoindices(254, 5, triples);  // clamped at 256
  EXPECT_EQ(colourremaptable[254], 10);
  EXPECT_EQ(colourremaptable[255], 201);
  ASSERT_EQ(makeinversetable(), 1);
  rgbtoindices(4, 2, triples);
  EXPECT_EQ(colourremaptable[4], 12);  // the nearest to the centre of the cell of (10, 10, 10)
  EXPECT_EQ(colourremaptable[5], 204);
  freeinversetable();
}
