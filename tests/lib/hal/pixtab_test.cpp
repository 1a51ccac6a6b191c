// The rasteriser's pixel table, colour ramps, remap tables and the row writers
// of 8-bit texels onto 16-bit pixels.
#include "pixtab.h"

#include <gtest/gtest.h>

#include <vector>

#include "golden.h"
#include "graphics.h"
#include "mem.h"
#include "shape.h"

namespace {

// The channels are not masked, so r and b must stay within 0 to 31 and g within 0 to 63, or they
// spill into their neighbours.
uint16_t pack565(uint32_t r, uint32_t g, uint32_t b) { return static_cast<uint16_t>(r << 11 | g << 5 | b); }
uint16_t pack555(uint32_t r, uint32_t g, uint32_t b) { return static_cast<uint16_t>(r << 10 | g << 5 | b); }

// Ties a display depth to the packer and ramp routine of the same pixel layout; mixing rows would
// compare 5:6:5 pixels with 5:5:5 ones.
struct depthcase {
  int32_t depth;
  uint32_t greens;  // green entries in use
  uint16_t (*pack)(uint32_t, uint32_t, uint32_t);
  uint16_t (*apply)(const uint16_t *, uint16_t);
};
const depthcase depths[] = {{16, 64, pack565, applyramp565}, {15, 32, pack555, applyramp555}};

}  // namespace

TEST(ColourRamps, OpaqueRampsGiveTheColourAndClearRampsTheDestination) {
  drawingstate keep;
  for (const depthcase &d : depths) {
    // Set before the ramps are built, because makecolourramp lays out its entries by the current
    // depth.
    displaydepth.store(d.depth);
    colourramp white{}, black{}, clear{};
    makecolourramp(0xFFFFFFFF, white.data());
    makecolourramp(0xFF000000, black.data());
    // With alpha 0 the colour bits must have no effect. A non-zero channel still drops one step: r
    // = 30 gives 30 * 255 / 256 = 29, while 0 stays 0.
    makecolourramp(0x00123456, clear.data());
    for (uint32_t r = 0; r < 32; r += 3)
      for (uint32_t g = 0; g < d.greens; g += 5)
        for (uint32_t b = 0; b < 32; b += 7) {
          uint16_t p = d.pack(r, g, b);
          // Alpha 255: every destination becomes the colour.
          EXPECT_EQ(d.apply(white.data(), p), d.pack(31, d.greens - 1, 31)) << d.depth;
          EXPECT_EQ(d.apply(black.data(), p), 0) << d.depth;
          // Alpha 0: the destination itself, scaled by 255/256.
          EXPECT_EQ(d.apply(clear.data(), p), d.pack(r * 255 / 256, g * 255 / 256, b * 255 / 256)) << d.depth;
        }
  }
}

TEST(ColourRamps, GreenEntriesFollowTheDisplayDepth) {
  drawingstate keep;
  colourramp ramp{};
  displaydepth.store(16);
  // Alpha 128, red 255, green 64, blue 255. The top green entry is (8192 + 63 * 508) / 1024 = 39
  // in whole numbers.
  makecolourramp(0x80FF40FF, ramp.data());
  // Green at 6 bits: the top green entries keep climbing.
  EXPECT_EQ(ramp[rampgreen + 63] >> 5, (0x40 * 128 + 63 * (1020 - 4 * 128)) / 1024);
  // Entry 0 holds the source's share alone: 32640 / 2048 = 15, read from the red bits at the top
  // of the pixel.
  EXPECT_EQ(ramp[0] >> 11, 255 * 128 / 2048);
  EXPECT_EQ(ramp[rampblue + 31], (255 * 128 + 31 * 127 * 8) / 2048);
  // A marker value, so that entries the 15-bit build does not write can be told apart below.
  ramp.fill(0xEEEE);
  displaydepth.store(15);
  makecolourramp(0x80FF40FF, ramp.data());
  // Five-bit green uses the divisor of red and blue: (8192 + 31496) / 2048 = 19.
  EXPECT_EQ(ramp[rampgreen + 31] >> 5, (0x40 * 128 + 31 * 127 * 8) / 2048);
  EXPECT_EQ(ramp[0] >> 10, 255 * 128 / 2048);
  // The 32 green entries of a 15-bit ramp leave the rest of its part alone.
  EXPECT_EQ(ramp[rampgreen + 32], 0xEEEE);
}

TEST(ColourRamps, SlotsAndTheCurrentRamp) {
  drawingstate keep;
  displaydepth.store(16);
  auto before = colourramps;
  // Slots 10 and -1 lie outside the table, and both calls must leave the ramps as they were.
  setcolourramp(10, 0xFFFFFFFF);
  setcolourramp(-1, 0xFFFFFFFF);
  EXPECT_EQ(colourramps, before);
  setcolourramp(3, 0xFF00FF00);
  colourramp expected{};
  makecolourramp(0xFF00FF00, expected.data());
  EXPECT_EQ(colourramps[3], expected);
  setspantable(expected.data());
  colourramp out{};
  getspantable(out.data());
  EXPECT_EQ(out, expected);
  EXPECT_EQ(currentramp, expected);
}

TEST(RemapTables, ColourRemapStartsAsIdentityAndTheShadeRemapIsCopied) {
  drawingstate keep;
  for (int i = 0; i < 256; i++) EXPECT_EQ(colourremaptable[i], i);
  std::array<uint8_t, 256> table{};
  // Reversed, so that no entry equals its own index and an untouched identity table cannot pass.
  for (int i = 0; i < 256; i++) table[i] = static_cast<uint8_t>(255 - i);
  setremaptable(table.data());
  std::array<uint8_t, 256> out{};
  getremaptable(out.data());
  EXPECT_EQ(out, table);
  const uint8_t part[3] = {7, 8, 9};
  // Entries 254 and 255 take 7 and 8; the 9 would land on 256 and is dropped. Entry 253 keeps 255
  // - 253 = 2.
  setremaprange(254, 3, part);  // cut at the table's end
  EXPECT_EQ(remaptable[253], 2);
  EXPECT_EQ(remaptable[254], 7);
  EXPECT_EQ(remaptable[255], 8);
}

TEST(PixelTables, FromTheShapePaletteAtTheDisplayDepth) {
  drawingstate keep;
  drawingmemory(1 << 20);
  // An 8-bit shape with a 5:6:5 palette block of 256 entries.
  std::vector<uint8_t> shape(16 + 4 + 16 + 512, 0);
  setshapetype(shape.data(), SHAPE_8);
  setshapesize(shape.data(), 2, 2);
  // The palette block starts after the 16-byte header and the 2 x 2 texels, 16 + 4 = 20; its own
  // entries follow another 16-byte header.
  setshapenext(shape.data(), 20);
  uint8_t *clut = shape.data() + 20;
  setshapetype(clut, CLUT_565);
  setshapesize(clut, 256, 1);
  // Multiplying by 257 repeats i in both bytes, up to 0xFFFF for 255, so all three channels vary.
  for (int i = 0; i < 256; i++) put16le(clut + 16 + 2 * i, static_cast<uint16_t>(i * 257));
  std::array<uint32_t, 256> out{};
  displaydepth.store(16);
  makepixeltable(shape.data(), out.data());
  for (int i = 0; i < 256; i++) EXPECT_EQ(out[i], static_cast<uint32_t>(i * 257) & 0xFFFF) << i;
  displaydepth.store(15);
  makepixeltable(shape.data(), out.data());
  for (int i = 0; i < 256; i++) {
    uint32_t p = static_cast<uint32_t>(i * 257) & 0xFFFF;
    // Green loses its lowest bit and red moves down one: 0x8181 (16, 12, 1) becomes 0x40C1 (16, 6,
    // 1).
    EXPECT_EQ(out[i], ((p >> 11) << 10) | (((p >> 6) & 31) << 5) | (p & 31)) << i;
  }
  setpixeltable(out.data());
  EXPECT_EQ(pixeltable, out);
}

TEST(RowWriters, TransparentShadeAndRampTexels) {
  drawingstate keep;
  displaydepth.store(16);
  for (uint32_t t = 0; t < 256; t++) pixeltable[t] = 0x10000 | (t * 3);  // high half never written
  // Half-transparent greys that differ by slot, so a result depends on both the destination and
  // the slot chosen.
  for (int32_t k = 0; k < rampslots; k++) setcolourramp(k, static_cast<uint32_t>(0x80000000u | (k * 0x111111u)));
  std::vector<uint8_t> texels;
  for (int t = 0; t < 256; t++) texels.push_back(static_cast<uint8_t>(t));
  const uint16_t background = 0x5A5A;
  struct writer {
    const char *name;
    void (*row)(const uint8_t *, uint16_t *, int32_t);
    uint16_t (*apply)(const uint16_t *, uint16_t);
    bool ramps, shade;
  };
  const writer writers[] = {
      {"row16key", row16key, applyramp565, false, false},
      {"row16shade", row16shade, applyramp565, false, true},
      {"row15shade", row15shade, applyramp555, false, true},
      {"row16ramp", row16ramp, applyramp565, true, true},
      {"row15ramp", row15ramp, applyramp555, true, true},
  };
  // Each writer gets a fresh background, since ramp texels blend with the pixel already there.
  for (const writer &w : writers) {
    std::vector<uint16_t> pixels(256, background);
    w.row(texels.data(), pixels.data(), 256);
    for (int t = 0; t < 256; t++) {
      uint16_t want = static_cast<uint16_t>(t * 3);
      // The order matters: 255 is transparent for every writer and must be caught before the ramp
      // range. With ramps, 246 to 253 select slots 0 to 7 and 254 selects slot 8; for row16key 254
      // is an ordinary texel, 762.
      if (t == 255)
        want = background;
      else if (t == 254 && w.shade)
        want = w.apply(colourramps[8].data(), background);
      else if (t >= 246 && w.ramps)
        want = w.apply(colourramps[static_cast<size_t>(t - 246)].data(), background);
      EXPECT_EQ(pixels[static_cast<size_t>(t)], want) << w.name << " texel " << t;
    }
  }
}
