// Drawing strings: placement (origin offsets, line feeds, spaces, missing
// glyphs), the 1-bit writer at every depth with clipping, the blended and
// plain 4-bit writers, the opaque form, measuring, and the character readers.
#include <gtest/gtest.h>

#include "abortcatch.h"
#include "bytes.h"
#include "pixel.h"
#include "textfixture.h"

namespace {

// 3 x 3 outlined glyphs for 'A', 'B' and the space, advance 4.
ffnfont smallfont() { return ffncells({32, 65, 66}, 1, 3, 3); }

}  // namespace

TEST(TextDrawing, PlacementOfGlyphs) {
  textfixture t(12, 9, 8);
  ffnfont font = smallfont();
  font.originx = 1;
  font.originy = 1;
  font.ascent = 2;
  font.descent = 2;
  font.glyphs[0].width = 0;  // the space draws nothing
  t.use(font);
  text.foreground = 7;
  // "A B": the space advances 4; the line feed returns to the cursor x
  // (without the origin offset) and moves down by ascent + descent; 'C' is
  // missing and neither draws nor moves.
  fortextxy("A B\nCA", 0, 0);
  EXPECT_TRUE(matchesgrid("placement", t.w, 0,
                          " .  .  .  .  .  .  .  .  .  .  .  .\n"
                          " . 07 07 07  .  .  .  .  . 07 07 07\n"
                          " . 07  . 07  .  .  .  .  . 07  . 07\n"
                          " . 07 07 07  .  .  .  .  . 07 07 07\n"
                          " .  .  .  .  .  .  .  .  .  .  .  .\n"
                          "07 07 07  .  .  .  .  .  .  .  .  .\n"
                          "07  . 07  .  .  .  .  .  .  .  .  .\n"
                          "07 07 07  .  .  .  .  .  .  .  .  .\n"
                          " .  .  .  .  .  .  .  .  .  .  .  ."));
  EXPECT_EQ(text.cursorx, 3);
  EXPECT_EQ(text.cursory, 4);
}

TEST(TextDrawing, GlyphOffsetsAndTabs) {
  textfixture t(10, 5, 8);
  ffnfont font = smallfont();
  font.glyphs[1].xoffset = 1;
  font.glyphs[1].yoffset = 2;
  t.use(font);
  text.foreground = 3;
  fortextxy("\tA", 0, 0);  // a tab advances as a space
  EXPECT_TRUE(matchesgrid("offsets", t.w, 0,
                          " .  .  .  .  .  .  .  .  .  .\n"
                          " .  .  .  .  .  .  .  .  .  .\n"
                          " .  .  .  .  . 03 03 03  .  .\n"
                          " .  .  .  .  . 03  . 03  .  .\n"
                          " .  .  .  .  . 03 03 03  .  ."));
  EXPECT_EQ(text.cursorx, 8);
}

TEST(TextDrawing, OneBitGlyphsAtEveryDepth) {
  struct depthcase {
    int32_t bpp;
    uint32_t colour;
  };
  const depthcase table[] = {{8, 0xA5}, {15, 0x8421}, {16, 0xF81F}, {24, 0x00123456}, {32, 0x80123456}};
  for (const depthcase &c : table) {
    textfixture t(4, 4, c.bpp);
    t.use(smallfont());
    text.foreground = c.colour;
    fortextxy("A", 1, 0);
    for (int32_t y = 0; y < 4; y++)
      for (int32_t x = 0; x < 4; x++) {
        bool set = x >= 1 && y < 3 && !(x == 2 && y == 1);
        EXPECT_EQ(readpixel(x, y), set ? c.colour : 0u) << c.bpp << " " << x << "," << y;
      }
    if (c.bpp == 24) {
      // Stored blue, green, red as every 24-bit pixel.
      const uint8_t *p = static_cast<const uint8_t *>(t.w->base) + t.w->rows[0] + t.w->columns[1];
      EXPECT_EQ(p[0], 0x56);
      EXPECT_EQ(p[2], 0x12);
    }
  }
  textfixture t(4, 4, 4);
  t.use(smallfont());
  fatalerror e = expectfatal([] { fortextxy("A", 0, 0); });
  EXPECT_EQ(e.message, "fortext1 - BLIT TO 4 BPP NOT IMPLEMENTED.\n");
  EXPECT_EQ(e.file, "font\\textpc");
}

TEST(TextDrawing, GlyphsPartlyOutsideTheClipBoxAreClipped) {
  {
  textfixture t(6, 4, 8);
  ffnfont font = ffncells({65}, 1, 10, 3);  // a glyph wider than a byte
  t.use(font);
  text.foreground = 1;
  setclip(1, 1, 5, 3);
  fortextxy("A", -2, 0);
  EXPECT_TRUE(matchesgrid("clip1", t.w, 0,
                          " .  .  .  .  .  .\n"
                          " .  .  .  .  .  .\n"
                          " . 01 01 01 01  .\n"
                          " .  .  .  .  .  ."));
  }
  // 4-bit glyphs, blended: partly outside goes pixel by pixel.
  textfixture u(6, 4, 32);
  u.use(ffncells({65}, 4, 3, 3));
  textcolour(0xFFFFFFFF, 0);
  setclip(0, 0, 6, 2);
  fortextxy("A", 4, 0);
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 6; x++) {
      uint32_t v = readpixel(x, y);
      if (x >= 4 && y < 2)
        EXPECT_NE(v, 0u) << x << "," << y;
      else
        EXPECT_EQ(v, 0u) << x << "," << y;
    }
}

TEST(TextDrawing, BlendedFourBitGlyphsOnSixteenBits) {
  textfixture t(4, 2, 16, 0x001F);
  ffnfont font = ffncells({65}, 4, 3, 2);
  // Nibbles: 0 (leaves), 15 (replaces), 8 (blends), 1 (alpha below 16: leaves).
  font.image = {0, 15, 8, 1, 15, 0};
  font.shapewidth = 3;
  t.use(font);
  textcolour(0xFFFF, 0);  // white
  fortextxy("A", 0, 0);
  uint32_t e8 = load32(text.fontdraw + 32);
  EXPECT_EQ(readpixel(0, 0), 0x001Fu);
  EXPECT_EQ(readpixel(1, 0), 0xFFFFu);
  EXPECT_EQ(readpixel(2, 0), blend565(0x001F, e8));
  EXPECT_EQ(readpixel(0, 1), blend565(0x001F, load32(text.fontdraw + 4)));  // alpha 17
  EXPECT_EQ(readpixel(1, 1), 0xFFFFu);
  EXPECT_EQ(readpixel(3, 0), 0x001Fu);
  // Not blended: each nibble writes its plain ramp entry.
  fillwindowpixels(t.w, 0);
  settextblend(0);
  fortextxy("A", 0, 0);
  EXPECT_EQ(readpixel(0, 0), 0u);
  EXPECT_EQ(readpixel(1, 0), text.ramp[15]);
  EXPECT_EQ(readpixel(2, 0), text.ramp[8]);
  EXPECT_EQ(readpixel(0, 1), text.ramp[1]);
}

TEST(TextDrawing, BlendedGlyphsOnEightAndFifteenBits) {
  {
    textfixture t(3, 1, 8);
    for (uint32_t i = 0; i < 256; i++) palette[i] = 0xFF000000u | i * 0x010101u;
    paletteusable.fill(1);
    inversetable = nullptr;
    ffnfont font = ffncells({65}, 4, 3, 1);
    font.image = {0, 15, 8};
    t.use(font);
    textcolour(255, 0);
    fortextxy("A", 0, 0);
    EXPECT_EQ(readpixel(0, 0), 0u);
    EXPECT_EQ(readpixel(1, 0), 255u);
    EXPECT_EQ(readpixel(2, 0), text.fontdraw[64 + 256 * 8]);
  }
  textfixture t(2, 1, 15);
  ffnfont font = ffncells({65}, 4, 2, 1);
  font.image = {15, 8};
  t.use(font);
  textcolour(0xFFFF, 0);
  fortextxy("A", 0, 0);
  EXPECT_EQ(readpixel(0, 0), 0x7FFFu);
  EXPECT_EQ(readpixel(1, 0), over555(0, load32(text.fontdraw + 32)));
}

TEST(TextDrawing, NullStringsAreFatal) {
  textfixture t(4, 4, 8);
  t.use(smallfont());
  fatalerror e = expectfatal([] { fortext(nullptr); });
  EXPECT_EQ(e.message, "fortext - STRING IS NULL\n");
  EXPECT_EQ(e.file, "font\\textfor");
  e = expectfatal([] { textnpixels(nullptr, 3); });
  EXPECT_EQ(e.message, "textnpixels - STRING IS NULL\n");
  EXPECT_EQ(e.file, "font\\textpix");
}

TEST(TextDrawing, HooksAndPerGlyphOffsets) {
  textfixture t(12, 4, 8);
  t.use(smallfont());
  text.foreground = 2;
  static int32_t begun, ended;
  begun = 0;
  ended = -1;
  text.begin = [] { begun++; };
  text.end = [](int32_t last) { ended = last; };
  text.offset = [](const char *, int32_t index, int32_t *dx, int32_t *dy) {
    *dx = 0;
    *dy = index;  // each glyph one row lower than the one before
  };
  fortextxy("AB", 0, 0);
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(ended, 'B');
  EXPECT_EQ(readpixel(0, 0), 2u);
  EXPECT_EQ(readpixel(4, 0), 0u);
  EXPECT_EQ(readpixel(4, 1), 2u);
}

TEST(TextMeasuring, WidthsAndBoxes) {
  textfixture t(4, 4, 8);
  ffnfont font = smallfont();
  font.glyphs[2].yoffset = -2;  // 'B' sits two rows higher
  font.glyphs[2].xoffset = -1;
  t.use(font);
  settextxy(5, 6);
  EXPECT_EQ(textpixels("AB A"), 16);
  EXPECT_EQ(textnpixels("AB A", 2), 8);
  EXPECT_EQ(textnpixels("AC\nB", 10), 8);  // no glyph: nothing added
  EXPECT_EQ(textnpixels("A\0B", 3), 4);     // the end of the string ends the count
  int32_t x = 9, y = 9, w = 9, h = 9;
  textbox("", &x, &y, &w, &h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  textbox("BA", &x, &y, &w, &h);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -2);
  EXPECT_EQ(w, 4 + 3 + 1);  // 'A' ends at 4 + 3, from -1
  EXPECT_EQ(h, 5);          // from -2 to the bottom of 'A' at 3
  textnbox("BA", 1, &x, &y, &w, &h);
  EXPECT_EQ(w, 4);  // the cursor after 'B' (4) exceeds its glyph's right edge (2) - (-1)
  textbox("A  ", &x, &y, &w, &h);
  EXPECT_EQ(w, 12);  // the cursor after the spaces
  // The cursor and writer stay as they were.
  EXPECT_EQ(text.cursorx, 5);
  EXPECT_EQ(text.cursory, 6);
  EXPECT_EQ(text.writer, fortext1);
}

TEST(TextDrawing, OpaqueTextFillsItsBox) {
  textfixture t(10, 4, 8, 0xEE);
  t.use(smallfont());
  textcolour(7, 1);
  fortextopaquexy(1, 0, "AA");
  EXPECT_TRUE(matchesgrid("opaque", t.w, 0xEE,
                          " . 07 07 07 01 07 07 07 01  .\n"
                          " . 07 01 07 01 07 01 07 01  .\n"
                          " . 07 07 07 01 07 07 07 01  .\n"
                          " .  .  .  .  .  .  .  .  .  ."));
  EXPECT_EQ(text.blend, 1);  // the state comes back
  EXPECT_EQ(text.cursorx, 9);
}

TEST(TextReaders, SingleByteAndJis) {
  const uint8_t bytes[] = {'A', 0x88, 0x9F, 0xFF, 0};
  const uint8_t *c = bytes;
  EXPECT_EQ(getcharbyte(&c), 'A');
  EXPECT_EQ(getcharbyte(&c), 0x88);
  c = bytes;
  EXPECT_EQ(getcharjis(&c), 0x8260);
  EXPECT_EQ(getcharjis(&c), 0x889F);
  // A lead byte before the terminating zero ends the string.
  EXPECT_EQ(getcharjis(&c), 0);
  EXPECT_EQ(getcharjis(&c), 0);
  EXPECT_EQ(c, bytes + 4);
  struct jiscase {
    int32_t code, jis;
  };
  const jiscase table[] = {{32, 0x8140}, {47, 0x815E}, {48, 0x824F}, {57, 0x8258}, {64, 0x8197}, {65, 0x8260},
                           {90, 0x8279}, {96, 0x8165}, {97, 0x8281}, {122, 0x829A}, {127, 0x81A6}, {31, 31},
                           {10, 10},     {128, 128}};
  for (const jiscase &j : table) EXPECT_EQ(asciitojis(j.code), j.jis) << j.code;
}

TEST(TextDrawing, JisStringsDrawTheirFullWidthGlyphs) {
  textfixture t(8, 3, 8);
  t.use(ffncells({0x8260, 0x889F}, 1, 3, 3));  // byte 33 set: the JIS reader
  ASSERT_EQ(text.reader, getcharjis);
  text.foreground = 4;
  const char s[] = {'A', static_cast<char>(0x88), static_cast<char>(0x9F), static_cast<char>(0x88), 0};
  fortextxy(s, 0, 0);
  EXPECT_EQ(readpixel(0, 0), 4u);
  EXPECT_EQ(readpixel(4, 0), 4u);
  EXPECT_EQ(text.cursorx, 8);
  EXPECT_EQ(textpixels(s), 8);
}

TEST(TextDrawing, WholeGlyphAndPixelByPixelBlendsAgree) {
  // Every nibble over a background of varied pixels (entry 0 transparent, as
  // the pixel-by-pixel path skips nibble 0), drawn inside the clip box
  // (the whole-glyph path) and with one column clipped (pixel by pixel).
  ffnfont font = ffncells({65}, 4, 16, 2);
  for (int32_t i = 0; i < 32; i++) font.image[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 16);
  const uint32_t given[16] = {0x00000000, 0x10101010, 0x40302010, 0x80604020, 0xC0A08040, 0xFC0000FC, 0x0F0F0F0F,
                              0x20FFFFFF, 0x90909090, 0xFFFFFFFF, 0x7F7F7F7F, 0x33112233, 0xEE102030, 0x01020304,
                              0xFB808080, 0x80FF0000};
  for (bool ramped : {false, true}) {
    std::vector<uint32_t> whole, clipped;
    for (bool clip : {false, true}) {
      textfixture t(18, 2, 16);
      for (int32_t y = 0; y < 2; y++)
        for (int32_t x = 0; x < 18; x++) writepixel(x, y, static_cast<uint32_t>(x * 0x0841 + y * 0x1234));
      t.use(font);
      textcolour(0xFFE0, 0);
      if (ramped) settextramp(given);
      if (clip) setclip(0, 0, 16, 2);
      fortextxy("A", 1, 0);
      std::vector<uint32_t> &out = clip ? clipped : whole;
      for (int32_t y = 0; y < 2; y++)
        for (int32_t x = 1; x < 16; x++) out.push_back(readpixel(x, y));
    }
    EXPECT_EQ(whole, clipped) << ramped;
  }
}
