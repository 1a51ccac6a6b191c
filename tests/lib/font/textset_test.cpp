// Font files made current: the signature and the checks of every offset,
// count and rectangle, the character reader chosen, the glyph look-up, the
// built-in fonts, and the text state's save and restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "abortcatch.h"
#include "bytes.h"
#include "shape.h"
#include "textfixture.h"
#include "vramfont.h"

// The tests build small font images in memory, or take the built-in ones, make them current with
// setfont and then check the global text state it filled. That state is shared by the look-up,
// kerning, measuring and writer calls, so a font has to be made current before they are used.
// Fonts that must be refused go through expectfatal, which hands back the message, file and
// function of the fatal error for comparison.
TEST(FontFile, SignatureOtherThanFntIsFatal) {
  textfixture t(8, 8, 8);
  std::vector<uint8_t> f = buildffn(ffncells({65, 66}, 1, 3, 3));
  memcpy(f.data(), "FONx", 4);
  fatalerror e = expectfatal([&] { setfont(f.data()); });
  EXPECT_EQ(e.message, "setfont - UNRECOGNIZED FONT SIGNATURE.\nFOUND FONx. SIGNATURE SHOULD BE FNTx\n");
  EXPECT_EQ(e.file, "font\\textset");
  EXPECT_EQ(e.function, "setfont");
  // The version letter is not read.
  memcpy(f.data(), "FNTz", 4);
  // An empty message means setfont came back without a fatal error, so the first three bytes alone
  // decide the signature.
  EXPECT_EQ(expectfatal([&] { setfont(f.data()); }).message, "");
}

TEST(FontFile, DamagedFontsAreFatalAndNeverRead) {
  struct damagecase {
    ffndamage damage;
    const char *reason;
  };
  const damagecase table[] = {
      {ffndamage::sizetoolarge, nullptr},  // the stated size is the bound: the check passes it to fontfault
      {ffndamage::recordspastend, "the glyph records lie outside the file"},
      {ffndamage::recordsinheader, "the glyph records lie outside the file"},
      {ffndamage::shapepastend, "the glyph shape lies outside the file"},
      {ffndamage::pixelspastend, "the glyph pixels lie outside the file"},
      {ffndamage::glyphoutsideshape, "a glyph lies outside the glyph shape"},
      {ffndamage::shapeeightbits, "the glyph shape is not 1 or 4 bits deep"},
  };
  for (const damagecase &c : table) {
    textfixture t(8, 8, 8);
    ffnfont font = ffncells({65, 66, 67}, 4, 3, 3);
    font.damage = c.damage;
    std::vector<uint8_t> f = buildffn(font);
    const char *fault = fontfault(f.data(), f.size());
    // setfont takes a pointer and no length, so it cannot compare the stated size with the real
    // one. This case is therefore checked through fontfault alone and skips the setfont call
    // below.
    if (c.reason == nullptr) {
      EXPECT_STREQ(fault, "the file size is wrong");
      continue;
    }
    ASSERT_NE(fault, nullptr) << static_cast<int>(c.damage);
    EXPECT_STREQ(fault, c.reason);
    fatalerror e = expectfatal([&] { setfont(f.data()); });
    EXPECT_EQ(e.message, std::string("setfont - INVALID FONT FILE.\n") + c.reason + ".\n");
    // The fixture is made anew for each case, so no earlier font can hide a failure here: a
    // refused font must leave fontset at 0, not at the 100 a good one gives.
    EXPECT_EQ(text.fontset, 0);
  }
  textfixture t(8, 8, 8);
  std::vector<uint8_t> sound = buildffn(ffncells({65}, 1, 3, 3));
  EXPECT_EQ(fontfault(sound.data(), sound.size()), nullptr);
  // The bytes stay whole and only the size passed in shrinks: nothing at all, one byte short of
  // the 32-byte header, and one byte short of the full file.
  for (size_t cut : {size_t(0), size_t(31), sound.size() - 1})
    EXPECT_NE(fontfault(sound.data(), cut), nullptr) << cut;
}

TEST(FontFile, SetfontFillsTheTextState) {
  textfixture t(8, 8, 16);
  ffnfont font = ffncells({33, 34, 35}, 4, 5, 4);
  font.originx = -2;
  font.originy = 3;
  font.ascent = 7;
  font.descent = 2;
  // Stale colour and ramp values are planted before the font is made current, so the zeros
  // expected below show that setfont cleared them.
  text.ramp.fill(9);
  text.foreground = 5;
  text.rampkind = 2;
  text.rampgiven = 1;
  const uint8_t *f = t.use(font);
  EXPECT_EQ(text.originx, -2);
  EXPECT_EQ(text.originy, 3);
  EXPECT_EQ(text.ascent, 7);
  EXPECT_EQ(text.descent, 2);
  EXPECT_EQ(text.lineheight, 9);
  EXPECT_EQ(text.lineheight2, 9);
  EXPECT_EQ(text.fontset, 100);
  EXPECT_EQ(text.blend, 1);
  EXPECT_EQ(text.glyphbits, 4);
  EXPECT_EQ(text.glyphcount, 3);
  // Three cells 5 pixels wide lie side by side: 15 pixels of 4 bits are 60 bits, rounded up to 8
  // whole bytes.
  EXPECT_EQ(text.rowbytes, (15 * 4 + 7) / 8);
  EXPECT_EQ(text.glyphs, f + 32);
  EXPECT_EQ(text.glyphshape, f + get32le(f + 28));
  EXPECT_EQ(text.reader, getcharbyte);
  EXPECT_EQ(text.writer, blitglyphaa);
  EXPECT_EQ(text.foreground, 0u);
  EXPECT_EQ(text.rampkind, 0);
  EXPECT_EQ(text.rampgiven, 0);
  EXPECT_EQ(text.ramp[3], 0u);
  EXPECT_EQ(text.kerningcount, 0);
  ASSERT_NE(text.fontdraw, nullptr);
  EXPECT_EQ(getmemsize(text.fontdraw), 4160);
  // Changing the blend swaps the writer at once, without another setfont.
  settextblend(0);
  EXPECT_EQ(text.writer, blitglyphpixels);
  EXPECT_EQ(gettextblend(), 0);
  t.use(ffncells({33}, 1, 3, 3));
  EXPECT_EQ(text.writer, fortext1);
  EXPECT_EQ(gettextlineheight(), 5);
}

TEST(FontFile, DoubleByteReaderChoice) {
  struct readercase {
    const char *what;
    uint32_t flags;
    int32_t records;
    uint16_t firstcode;
    bool jis;
  };
  // Byte 33 is the high byte of the first record's code, since the records start at 32 and are
  // little-endian: code 33 leaves it 0, 0x8140 makes it 0x81. The 255-record row has codes up to
  // 287, so a later code above 255 does not by itself choose getcharjis.
  const readercase table[] = {
      {"plain", 0, 3, 33, false},
      {"flag bits 16-17 = 2", 2u << 16, 3, 33, true},
      {"flag bits 16-17 = 3", 3u << 16, 3, 33, false},
      {"flag bits 16-17 = 1", 1u << 16, 3, 33, false},
      {"255 records", 0, 255, 33, false},
      {"256 records", 0, 256, 33, true},
      {"byte 33 set", 0, 3, 0x8140, true},
  };
  for (const readercase &c : table) {
    textfixture t(8, 8, 8);
    std::vector<uint16_t> codes;
    for (int32_t i = 0; i < c.records; i++) codes.push_back(static_cast<uint16_t>(c.firstcode + i));
    ffnfont font = ffncells(codes, 1, 1, 1);
    font.flags = c.flags;
    t.use(font);
    EXPECT_EQ(currentcharreader() == getcharjis, c.jis) << c.what;
  }
}

TEST(FontFile, GlyphLookUp) {
  textfixture t(8, 8, 8);
  // Codes with gaps: the record of a code is not at code - 32.
  const std::vector<uint16_t> codes = {32, 33, 40, 41, 65, 90, 200, 0x889F};
  t.use(ffncells(codes, 1, 2, 2));
  for (size_t i = 0; i < codes.size(); i++) {
    const uint8_t *r = getcharacter(codes[i]);
    ASSERT_NE(r, nullptr) << codes[i];
    EXPECT_EQ(readglyph(r).code, codes[i]);
    EXPECT_EQ(r, text.glyphs + 11 * i);
  }
  // These fall below the first code, in the gaps, past the last code and outside 16 bits. A
  // look-up that cut -1 to 16 bits would search for 0xFFFF, which is not in the font either.
  for (int32_t missing : {0, 10, 31, 34, 66, 201, 0xFFFF, -1, 0x10000}) EXPECT_EQ(getcharacter(missing), nullptr);
  // One below the 100 that setfont stores: the look-up must refuse even though code 65 is in the
  // font.
  text.fontset = 99;
  fatalerror e = expectfatal([] { getcharacter(65); });
  EXPECT_EQ(e.message, "fortext - font not set or font version incorrect\n");
  EXPECT_EQ(e.file, "font\\textfor");
  EXPECT_EQ(e.function, "getcharacter");
}

TEST(FontFile, Kerning) {
  textfixture t(8, 8, 8);
  t.use(ffncells({65, 66}, 1, 2, 2));
  // A pair holds the left code, then the right, while getkerning takes the right one first. So
  // getkerning(66, 65) finds -2 for "AB", and getkerning(65, 66) asks about "BA", which has no
  // pair and gives 0.
  const kerningpair pairs[] = {{65, 66, -2, {}}, {66, 66, 3, {}}, {65, 66, 7, {}}};
  text.kerning = pairs;
  text.kerningcount = 3;
  EXPECT_EQ(getkerning(66, 65), -2);  // the first pair that matches
  EXPECT_EQ(getkerning(66, 66), 3);
  EXPECT_EQ(getkerning(65, 66), 0);
  // A cell 2 pixels wide advances by 3, so "AB" measures 3 + 3 - 2 = 4.
  EXPECT_EQ(textpixels("AB"), 3 + 3 - 2);
  // The pairs array is local and goes before the fixture does, so the global state must let go of
  // it here.
  text.kerning = nullptr;
  text.kerningcount = 0;
}

TEST(FontFile, BuiltInFonts) {
  textfixture t(8, 8, 16);
  struct builtin {
    const uint8_t *f;
    int32_t bits, ascent, descent;
  };
  const builtin table[] = {
      {static_cast<const uint8_t *>(getsystemfont()), 1, 0, 10},
      {static_cast<const uint8_t *>(getsystemfont4()), 4, 10, 0},
  };
  for (const builtin &b : table) {
    const uint8_t *f = b.f;
    EXPECT_EQ(memcmp(f, "FNTF", 4), 0);
    EXPECT_EQ(get16le(f + 8), 100);
    EXPECT_EQ(get16le(f + 10), 111);
    EXPECT_EQ(f[18], b.ascent);
    EXPECT_EQ(f[19], b.descent);
    EXPECT_EQ(get32le(f + 20), 32u);
    EXPECT_EQ(get32le(f + 24), 0u);
    uint32_t shapeat = get32le(f + 28);
    EXPECT_EQ(shapeat % 4, 0u);
    // The records end at 32 + 111 * 11 = 1253, so with the alignment above the shape can start at
    // 1256 at the earliest.
    EXPECT_GE(shapeat, 32u + 111 * 11);
    EXPECT_EQ(fontfault(f, fontfilesize(f)), nullptr);
    const uint8_t *shape = f + shapeat;
    EXPECT_EQ(shapetypebits(shapetypebyte(shape)), b.bits);
    // A hardware font's texture holds the shape's top-left corner only (at
    // most 256 x 256): every glyph lies inside the texture the shape gets,
    // and no two glyphs overlap.
    const int32_t side = vramfonttexturesize(shapewidth(shape), shapeheight(shape));
    std::set<std::pair<int32_t, int32_t>> cells;
    for (int32_t i = 0; i < 111; i++) {
      fontglyph g = readglyph(f + 32 + 11 * i);
      EXPECT_EQ(g.code, 32 + i);
      EXPECT_EQ(g.width, 8);
      EXPECT_EQ(g.height, 8);
      EXPECT_EQ(g.advance, 8);
      EXPECT_LE(g.x + g.width, std::min<int32_t>(side, shapewidth(shape))) << g.code;
      EXPECT_LE(g.y + g.height, std::min<int32_t>(side, shapeheight(shape))) << g.code;
      EXPECT_TRUE(cells.insert({g.x, g.y}).second) << g.code;
    }
    setfont(f);
    EXPECT_EQ(text.glyphbits, b.bits);
    // The two fonts split the line in opposite ways, 0 + 10 and 10 + 0, and both come to 10.
    EXPECT_EQ(text.lineheight, 10);
    EXPECT_EQ(text.reader, getcharbyte);
  }
  // The space is empty and every printable glyph has pixels.
  setfont(getsystemfont());
  // Counts the set bits of an 8 x 8 cell in the current font, so the 1-bit font must be set first;
  // the loop above leaves the 4-bit one current. Pixels start 16 bytes into the shape, leftmost in
  // the top bit: x = 10 is byte 1 of its row, shifted right by 5.
  auto pixelsof = [](int32_t code) {
    fontglyph g = readglyph(getcharacter(code));
    int32_t n = 0;
    for (int32_t y = g.y; y < g.y + 8; y++)
      for (int32_t x = g.x; x < g.x + 8; x++)
        n += (text.glyphshape[16 + y * text.rowbytes + x / 8] >> (7 - x % 8)) & 1;
    return n;
  };
  EXPECT_EQ(pixelsof(32), 0);
  for (int32_t code = 33; code <= 142; code++) EXPECT_GT(pixelsof(code), 0) << code;
}

TEST(TextState, SaveAndRestore) {
  textfixture t(8, 8, 32);
  t.use(ffncells({65}, 4, 2, 2));
  textcolour(0xFF0000FF, 0xFF000000);
  settextxy(7, 9);
  alignas(8) uint8_t saved[textstatesize];
  savetextstate(saved);
  uint8_t *buffer = text.fontdraw;
  // Offset 28 is ramp entry 7, at four bytes an entry.
  const uint32_t ramp7 = load32(buffer + 28);
  // Font, cursor and colours all change here, so the values checked after the restore can only
  // come from the saved state.
  t.use(ffncells({66}, 1, 3, 3));
  settextxy(1, 1);
  textcolour(0xFF00FF00, 0xFF000000);
  restoretextstate(saved);
  EXPECT_EQ(text.cursorx, 7);
  EXPECT_EQ(text.cursory, 9);
  EXPECT_EQ(text.glyphbits, 4);
  EXPECT_EQ(text.foreground, 0xFF0000FFu);
  EXPECT_EQ(text.writer, blitglyphaa);
  // The buffer ramp is rebuilt from the restored colours.
  EXPECT_EQ(text.fontdraw, buffer);
  EXPECT_EQ(load32(buffer + 28), ramp7);
  // A state saved with no buffer restores onto the live one.
  textstate empty{};
  // The empty braces make fontdraw null; copying that over would lose the text state's pointer to
  // its buffer.
  restoretextstate(&empty);
  EXPECT_EQ(text.fontdraw, buffer);
}
