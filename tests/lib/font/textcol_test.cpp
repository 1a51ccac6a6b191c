// Text colours: the plain ramp, the two blended ramps and their rebuild
// rules, the buffer ramp and the 8-bit blend tables.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "abortcatch.h"
#include "bytes.h"
#include "palette.h"
#include "pixel.h"
#include "textfixture.h"

namespace {

uint32_t bufferramp(int32_t i) { return load32(text.fontdraw + 4 * i); }

}  // namespace

TEST(TextColours, PaletteIndexAbove255OnEightBitsIsFatal) {
  textfixture t(4, 4, 8);
  t.use(ffncells({65}, 1, 2, 2));
  fatalerror e = expectfatal([] { textcolour(0x100, 3); });
  EXPECT_EQ(e.message, "textcolour - INVALID COLOUR INDEX.\nCURRENT WINDOW BPP 8. REQUESTED TEXTCOLOUR(0x100,0x3).\n");
  EXPECT_EQ(e.file, "font\\textcol");
  EXPECT_EQ(e.function, "textcolour");
}

TEST(TextColours, PlainRampBlendsBackgroundToForeground) {
  textfixture t(4, 4, 32);
  t.use(ffncells({65}, 4, 2, 2));
  const uint32_t f = 0xFFF08010, b = 0xFF1030E0;
  textcolour(f, b);
  EXPECT_EQ(text.foreground, f);
  EXPECT_EQ(text.background, b);
  for (uint32_t i = 0; i < 16; i++) {
    uint32_t expected = (16 * i) << 24;
    for (int shift = 0; shift < 24; shift += 8)
      expected |= (((15 - i) * ((b >> shift) & 0xFF) + i * ((f >> shift) & 0xFF)) >> 4) << shift;
    EXPECT_EQ(text.ramp[i], expected) << i;
  }
  // With blending and 4-bit glyphs the buffer ramp comes from the foreground alone.
  for (uint32_t i = 0; i < 16; i++) {
    uint32_t expected = (255 * i / 15) << 24 | (0xF0 * i / 15) << 16 | (0x80 * i / 15) << 8 | (0x10 * i / 15);
    EXPECT_EQ(bufferramp(i), expected) << i;
  }
}

TEST(TextColours, EqualColoursRebuildOnlyAfterAnotherRampKind) {
  textfixture t(4, 4, 32);
  t.use(ffncells({65}, 4, 2, 2));
  textcolour(0xFFFFFFFF, 0xFF000000);
  text.ramp[5] = 0x12345678;  // marks the ramp: a call that rebuilds overwrites it
  textcolour(0xFFFFFFFF, 0xFF000000);
  EXPECT_EQ(text.ramp[5], 0x12345678u);
  aatextcolour(0xFFFFFFFF, 0xFF000000);
  EXPECT_EQ(text.rampkind, 1);
  EXPECT_EQ(text.rampgiven, 1);
  text.ramp[5] = 0x12345678;
  aatextcolour(0xFFFFFFFF, 0xFF000000);  // same colours, same kind: nothing
  EXPECT_EQ(text.ramp[5], 0x12345678u);
  textcolour(0xFFFFFFFF, 0xFF000000);  // same colours, other kind: rebuilt once
  EXPECT_EQ(text.rampkind, 0);
  EXPECT_EQ(text.rampgiven, 0);
  EXPECT_EQ(text.ramp[5], 0x504F4F4Fu);
  text.ramp[5] = 0x12345678;
  textcolour(0xFFFFFFFF, 0xFF000000);
  EXPECT_EQ(text.ramp[5], 0x12345678u);
}

TEST(TextColours, BlendedRamps) {
  textfixture t(4, 4, 32);
  t.use(ffncells({65}, 4, 2, 2));
  const uint32_t f = 0xFFC86432, b = 0x80204060;
  aatextcolour(f, b);
  const uint32_t expected[16] = {
      0,
      b,
      blendargb(b, 0, 0.25),
      blendargb(b, 0, 0.5),
      blendargb(b, 0, 0.75),
      blendargb(0, f, 0.2),
      blendargb(0, f, 0.4),
      blendargb(0, f, 0.6),
      blendargb(0, f, 0.8),
      f,
      blendargb(f, b, 0.2),
      blendargb(f, b, 0.4),
      blendargb(f, b, 0.6),
      blendargb(f, b, 0.8),
      0,
      0,
  };
  for (int32_t i = 0; i < 16; i++) {
    EXPECT_EQ(text.ramp[i], expected[i]) << i;
    EXPECT_EQ(bufferramp(i), expected[i]) << i;  // a ramp given entry by entry is copied
  }
  EXPECT_EQ(expected[3], 0x40102030u);
  EXPECT_EQ(expected[5], 0x3328140Au);  // 0.2 of each channel, rounded
  aatextcolour16(f, b);
  EXPECT_EQ(text.rampkind, 2);
  for (int32_t i = 0; i < 8; i++) EXPECT_EQ(text.ramp[i], blendargb(0, b, i / 8.0)) << i;
  for (int32_t i = 8; i < 16; i++) EXPECT_EQ(text.ramp[i], blendargb(b, f, (i - 8) / 7.0)) << i;
  EXPECT_EQ(text.ramp[8], b);
  EXPECT_EQ(text.ramp[15], f);
}

TEST(TextColours, BlendArgbRoundsAndClamps) {
  EXPECT_EQ(blendargb(0x00000000, 0xFFFFFFFF, 0.5), 0x80808080u);
  EXPECT_EQ(blendargb(0x10203040, 0x10203040, 0.3), 0x10203040u);
  EXPECT_EQ(blendargb(0x00000000, 0xFF000000, 1.5), 0xFF000000u);  // clamped to 255
  EXPECT_EQ(blendargb(0xFF000000, 0x00000000, 1.5), 0x00000000u);  // clamped to 0
}

TEST(TextColours, EightBitBlendTables) {
  textfixture t(4, 4, 8);
  for (uint32_t i = 0; i < 256; i++) palette[i] = 0xFF000000u | i * 0x010101u;
  paletteusable.fill(1);
  inversetable = nullptr;
  t.use(ffncells({65}, 4, 2, 2));
  textcolour(200, 0);
  // Entry k has alpha 255 k / 15 and grey 200 k / 15; over grey p the blend is
  // p (255 - a) / 255 + entry, the nearest grey.
  for (int32_t k : {0, 1, 8, 15})
    for (int32_t p : {0, 17, 100, 255}) {
      uint32_t a = 255 * k / 15, e = 200 * k / 15;
      uint32_t grey = k == 0 ? p : std::min<uint32_t>(255, p * (255 - a) / 255 + e);
      EXPECT_EQ(text.fontdraw[64 + 256 * k + p], grey) << k << " " << p;
    }
}

// On 8 bits the plain ramp holds palette indexes: each blended colour through
// the inverse table where there is one (a table of made-up indexes, so that a
// wrong look-up shows), else the nearest usable palette entry.
namespace {

// The plain 8-bit ramp from palette entry b to f through an inverse table,
// worked out here from the palette as it is now.
std::array<uint32_t, 16> inverseramp(const std::vector<uint8_t> &table, uint32_t f, uint32_t b) {
  std::array<uint32_t, 16> ramp{};
  const uint32_t fa = palette[f], ba = palette[b];
  for (uint32_t i = 0; i < 16; i++) {
    uint32_t argb = 0;
    for (int shift = 0; shift < 24; shift += 8)
      argb |= (((15 - i) * ((ba >> shift) & 0xFF) + i * ((fa >> shift) & 0xFF)) >> 4) << shift;
    ramp[i] = table[size_t(inverseindex((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF))];
  }
  return ramp;
}

}  // namespace

// A ramp made again after the palette, the inverse table's entries or the
// table itself changed follows the change: nothing of an earlier ramp of the
// same two pixel values is kept that the change made wrong.
TEST(TextColours, EightBitRampMadeAgainFollowsThePaletteAndTheTable) {
  textfixture t(4, 4, 8);
  struct keepcolours {
    uint8_t *saved = inversetable;
    std::array<uint32_t, 256> colours = palette;
    ~keepcolours() {
      inversetable = saved;
      palette = colours;
    }
  } kept;
  t.use(ffncells({65}, 1, 2, 2));
  const uint32_t f = 200, b = 17;
  struct change {
    const char *what;
    void (*apply)(std::vector<uint8_t> &table, std::vector<uint8_t> &other);
  };
  const change changes[] = {
      {"nothing", [](std::vector<uint8_t> &, std::vector<uint8_t> &) {}},
      {"the foreground's palette entry", [](std::vector<uint8_t> &, std::vector<uint8_t> &) { palette[200] = 0xFF10F0A0u; }},
      {"the background's palette entry", [](std::vector<uint8_t> &, std::vector<uint8_t> &) { palette[17] = 0xFFE02040u; }},
      {"every entry of the table",
       [](std::vector<uint8_t> &table, std::vector<uint8_t> &) {
         for (uint8_t &e : table) e = uint8_t(e ^ 0x5A);
       }},
      {"another table", [](std::vector<uint8_t> &, std::vector<uint8_t> &other) { inversetable = other.data(); }},
  };
  for (const change &c : changes) {
    SCOPED_TRACE(c.what);
    for (uint32_t i = 0; i < 256; i++) palette[i] = 0xFF000000u | ((i * 37) & 0xFF) << 16 | (255 - i) << 8 | i;
    std::vector<uint8_t> table(32768), other(32768);
    for (size_t i = 0; i < table.size(); i++) {
      table[i] = uint8_t((i * 2654435761u) >> 24);
      other[i] = uint8_t((i * 40503u) >> 7);
    }
    inversetable = table.data();
    textcolour(0, 0);
    textcolour(f, b);
    ASSERT_EQ(text.ramp, inverseramp(table, f, b));
    c.apply(table, other);
    textcolour(0, 0);  // another pair between, so that the same pair is made again
    textcolour(f, b);
    const std::vector<uint8_t> &now = inversetable == other.data() ? other : table;
    EXPECT_EQ(text.ramp, inverseramp(now, f, b));
  }
}

TEST(TextColours, EightBitPlainRampThroughTheInverseTableOrThePalette) {
  textfixture t(4, 4, 8);
  for (uint32_t i = 0; i < 256; i++) palette[i] = 0xFF000000u | ((i * 37) & 0xFF) << 16 | (255 - i) << 8 | i;
  paletteusable.fill(1);
  std::vector<uint8_t> table(32768);
  for (size_t i = 0; i < table.size(); i++) table[i] = uint8_t((i * 2654435761u) >> 24);
  struct keeptable {
    uint8_t *saved = inversetable;
    ~keeptable() { inversetable = saved; }
  } kept;
  t.use(ffncells({65}, 1, 2, 2));
  const uint32_t f = 200, b = 17;
  for (const bool withtable : {true, false}) {
    SCOPED_TRACE(withtable);
    inversetable = withtable ? table.data() : nullptr;
    textcolour(0, 0);  // another pair first, so that the next call builds
    textcolour(f, b);
    const uint32_t fa = palette[f], ba = palette[b];
    for (uint32_t i = 0; i < 16; i++) {
      uint32_t argb = (16 * i) << 24;
      for (int shift = 0; shift < 24; shift += 8)
        argb |= (((15 - i) * ((ba >> shift) & 0xFF) + i * ((fa >> shift) & 0xFF)) >> 4) << shift;
      const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, bl = argb & 0xFF;
      const uint32_t expected = withtable ? table[size_t(inverseindex(r, g, bl))] : uint32_t(nearestcolour(palette.data(), argb));
      EXPECT_EQ(text.ramp[i], expected) << i;
    }
  }
}
