// The front end's fonts: the table and its load order, selection, eviction,
// the colour-table cache counted through the colour calls, the 8-bit ramps,
// printing with anchors and a shadow, fitting and measuring.
#include "frontend/fonts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "createw.h"
#include "data/gamefile.h"
#include "ffnwriter.h"
#include "frontfixture.h"
#include "installtree.h"
#include "mem.h"
#include "text.h"

namespace {

// The codes run from the space (32) to 'Z' (90), so a test font has capitals, digits and common
// signs but no lower-case letters. The strings that the tests measure stay within that range.
std::vector<uint16_t> letters() {
  std::vector<uint16_t> codes;
  for (uint16_t c = 32; c < 91; c++) codes.push_back(c);
  return codes;
}

// The flags go in after the cells are made and before the file image is built, so they replace
// whatever ffncells set. With flags 2 the font's colour tables come from the blended colour call
// instead of the plain one.
std::vector<uint8_t> fontbytes(uint8_t width, uint8_t height, int32_t bits = 1, uint32_t flags = 0) {
  ffnfont f = ffncells(letters(), bits, width, height);
  f.flags = flags;
  return buildffn(f);
}

// The name "font" lets the eviction test count these blocks and see that fontexit frees them. A
// block that fontadd accepts belongs to the font table; one that it refuses stays with the caller,
// who has to purge it.
void *fontblock(uint8_t width, uint8_t height, int32_t bits = 1, uint32_t flags = 0) {
  return memoryblock(fontbytes(width, height, bits, flags), "font");
}

// Counts the colour calls and passes them on.
struct colourcounter {
  // The counts are static because the lambdas below capture nothing and can reach no instance. Two
  // counters alive at once would share them.
  static inline int32_t plain = 0, blended = 0, ramps = 0;
  static inline uint32_t lastforeground = 0, lastbackground = 0;
  static inline uint32_t lastramp[16] = {};
  colourcounter() {
    // The last colours are not cleared here, so they mean something only after a call has been
    // counted.
    plain = blended = ramps = 0;
    // Passing the call on keeps the real table being built, so a test can compare the bytes in
    // text.fontdraw as well as the counts.
    fontcolourcalls.textcolour = [](uint32_t f, uint32_t b) {
      plain++;
      lastforeground = f;
      lastbackground = b;
      fontlibrarycolourcalls.textcolour(f, b);
    };
    fontcolourcalls.aatextcolour = [](uint32_t f, uint32_t b) {
      blended++;
      lastforeground = f;
      lastbackground = b;
      fontlibrarycolourcalls.aatextcolour(f, b);
    };
    fontcolourcalls.ramp8 = [](const uint32_t *r) {
      ramps++;
      for (int i = 0; i < 16; i++) lastramp[i] = r[i];
      fontlibrarycolourcalls.ramp8(r);
    };
  }
  // The hooks are global, so without this a later test would still run through the counting
  // lambdas.
  ~colourcounter() { fontcolourcalls = fontlibrarycolourcalls; }
  int32_t builds() const { return plain + blended + ramps; }
};

// The 160 by 80 size is relied on by the box test and the pixel loops below. fontinit is left to
// the test, so that the calls can also be tried before it.
struct fontsfixture {
  frontfixture front;
  explicit fontsfixture(int32_t bpp = 16, uint32_t background = 0) : front(160, 80, bpp, background) {}
};

}  // namespace

// Result 1 is the answer for a library that is not initialised, even where the arguments are fine.
// The refused block is still the test's own and is purged at the end.
TEST(Fonts, EveryCallBeforeInitAnswersOne) {
  fontsfixture f;
  int32_t id = 0, w = 0, h = 0;
  uint32_t c = 0, s = 0;
  void *font = fontblock(6, 8);
  EXPECT_EQ(fontload(0), 1);
  EXPECT_EQ(fontadd(font, 0), 1);
  EXPECT_EQ(fontselect(0), 1);
  EXPECT_EQ(fontcurrentid(&id), 1);
  EXPECT_EQ(fontremove(0), 1);
  EXPECT_EQ(fontremoveid(0), 1);
  EXPECT_EQ(fontsetcolour(0xffffffff, 0), 1);
  EXPECT_EQ(fontgetcolour(&c, &s), 1);
  EXPECT_EQ(fontprint(0, 0, 0, "A"), 1);
  EXPECT_EQ(fontprintf(0, 0, 0, "%d", 3), 1);
  EXPECT_EQ(fontfit(&id, 0, 0, "A"), 1);
  EXPECT_EQ(fonttextsize(&w, &h, "A"), 1);
  EXPECT_EQ(fonttextsizeid(0, &w, &h, "A"), 1);
  EXPECT_EQ(fontlastbox(&w, &h, &w, &h), 1);
  EXPECT_EQ(fontgetcapacity(), 1);
  EXPECT_EQ(fontsetcapacity(4), 1);
  EXPECT_EQ(fontgettables(), 1);
  EXPECT_EQ(fontsettables(4), 1);
  // This call returns a count and not a result code, so an uninitialised table gives 0.
  EXPECT_EQ(fontslotcount(), 0);
  purgememadr(font);
}

// The archive holds just the files for ids 0, 1 and 2. Each load makes its font current, so after
// the start the current id is 2, the last one loaded.
TEST(Fonts, StartLoadsTheFirstThreeFontsFromTheirFiles) {
  fontsfixture f;
  installtree tree;
  // The folder table is shared by the whole program, so the old value is kept and put back at the
  // end.
  const int32_t kept = datafolders[df_required].installed;
  datafolders[df_required].installed = 1;
  tree.archive("REQUIRED", "REQUIRED.VIV",
               {{"ZUR10B1.FFN", fontbytes(6, 8)}, {"COM11.FFN", fontbytes(7, 9)}, {"COM12BI.FFN", fontbytes(8, 10)}});
  EXPECT_EQ(fontstart(), 0);
  ASSERT_EQ(fontslotcount(), 3);
  for (int32_t i = 0; i < 3; i++) EXPECT_EQ(fontslots()[i].id, i);
  int32_t id = -1;
  EXPECT_EQ(fontcurrentid(&id), 0);
  EXPECT_EQ(id, 2);
  // Loading a loaded font selects it.
  EXPECT_EQ(fontload(0), 0);
  EXPECT_EQ(fontcurrentid(&id), 0);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(fontslotcount(), 3);
  // The valid font ids are 0 to 7, and 8 is the first one without a game file.
  EXPECT_EQ(fontgamefile(5), 121);
  EXPECT_EQ(fontgamefile(7), 6);
  EXPECT_EQ(fontgamefile(8), -1);
  datafolders[df_required].installed = kept;
}

// The results tell two failures apart: 1 for an argument that can't be used (an id outside 0 to 7,
// a null font) and 2 for a valid id in the wrong state, such as selecting one that isn't loaded or
// adding one that is.
TEST(Fonts, SelectingAndAddingById) {
  fontsfixture f;
  ASSERT_EQ(fontinit(), 0);
  void *first = fontblock(6, 8);
  ASSERT_EQ(fontadd(first, 3), 0);
  ASSERT_EQ(fontadd(fontblock(7, 9), 5), 0);
  EXPECT_EQ(fontselect(8), 1);
  EXPECT_EQ(fontselect(-1), 1);
  EXPECT_EQ(fontselect(4), 2);
  EXPECT_EQ(fontadd(nullptr, 2), 1);
  void *again = fontblock(9, 9);
  EXPECT_EQ(fontadd(again, 3), 2);  // the old font stays and becomes current
  EXPECT_EQ(fontslots()[0].font, first);
  // Font 5 was current after its add, so slot 0 here shows that the refused add moved the
  // selection back to font 3.
  EXPECT_EQ(fontcurrentslot(), 0);
  EXPECT_EQ(text.fontfile, first);
  purgememadr(again);
  // White is set first so that the select has something to replace: selecting a font also resets
  // both colours to their defaults, green on black.
  EXPECT_EQ(fontsetcolour(0xffffffff, 5), 0);
  EXPECT_EQ(fontselect(5), 0);
  uint32_t colour = 0, second = 0;
  ASSERT_EQ(fontgetcolour(&colour, &second), 0);
  EXPECT_EQ(colour, 0xff00aa00u);
  EXPECT_EQ(second, 0xff000000u);
  EXPECT_EQ(text.foreground, getcolour(0xff00aa00u));
}

// The tables are allocated when a font is added and not when a colour is first used, which is why
// the block count rises by fontmaxtables for a font with no colour set. The count is taken
// relative to the start, since other blocks may carry the same name.
TEST(Fonts, AFullTableEvictsTheOldestFontWithItsTables) {
  fontsfixture f;
  ASSERT_EQ(fontinit(), 0);
  const int32_t before = countblocks("FontTbl");
  for (int32_t id = 0; id < fontids; id++) ASSERT_EQ(fontadd(fontblock(6, uint8_t(6 + id)), id), 0);
  EXPECT_EQ(countblocks("FontTbl"), before + 8 * fontmaxtables);
  // With room for four, the next font pushes out the first one loaded.
  ASSERT_EQ(fontsetcapacity(4), 0);
  ASSERT_EQ(fontslotcount(), 4);
  // Shrinking kept the fonts at the front, 0 to 3. Removing 3 and adding it again fills the table
  // without an eviction; adding 4 then drops slot 0, and the rest move down to give 1, 2, 3, 4.
  ASSERT_EQ(fontremoveid(3), 0);
  ASSERT_EQ(fontadd(fontblock(6, 6), 3), 0);
  ASSERT_EQ(fontadd(fontblock(6, 6), 4), 0);
  ASSERT_EQ(fontslotcount(), 4);
  const int32_t ids[] = {1, 2, 3, 4};
  for (int32_t i = 0; i < 4; i++) EXPECT_EQ(fontslots()[i].id, ids[i]);
  EXPECT_EQ(countblocks("FontTbl"), before + 4 * fontmaxtables);
  fontexit();
  EXPECT_EQ(countblocks("FontTbl"), before);
  EXPECT_EQ(countblocks("font"), 0);
}

// The removed block is freed, so the text state must stop pointing at it and goes back to the
// system font. With no current slot, fontcurrentid answers 2, not the 1 that means no init.
TEST(Fonts, RemovingTheCurrentFontLeavesTheLibraryAFontItOwns) {
  fontsfixture f;
  ASSERT_EQ(fontinit(), 0);
  ASSERT_EQ(fontadd(fontblock(6, 8), 1), 0);
  ASSERT_EQ(fontremoveid(1), 0);
  EXPECT_EQ(text.fontfile, getsystemfont());
  EXPECT_EQ(fontcurrentslot(), -1);
  int32_t id = 0;
  EXPECT_EQ(fontcurrentid(&id), 2);
}

TEST(Fonts, TheColourCacheKeepsEightTablesAFont) {
  fontsfixture f;
  ASSERT_EQ(fontinit(), 0);
  ASSERT_EQ(fontadd(fontblock(6, 8, 4), 0), 0);
  // The counter is made after the font is added, so colour calls made during the add don't count.
  colourcounter counter;
  const uint32_t colours[9] = {0xff102030, 0xff405060, 0xff708090, 0xffa0b0c0, 0xffd0e0f0,
                               0xff112233, 0xff445566, 0xff778899, 0xffaabbcc};
  for (uint32_t c : colours) ASSERT_EQ(fontsetcolour(c, 0), 0);
  EXPECT_EQ(counter.plain, 9);
  // A plain font gets its colours already converted by getcolour. The second colour was passed as
  // 0, which stands for 5.
  EXPECT_EQ(counter.lastforeground, getcolour(colours[8]));
  EXPECT_EQ(counter.lastbackground, getcolour(5));
  const fontslot &s = fontslots()[0];
  // The ninth colour pushes out the oldest and the others move down, so entry i holds colours[i +
  // 1]. That is why colours[3] is found in entry 2 further on.
  EXPECT_EQ(s.used, 8);
  EXPECT_EQ(s.cache[0].colour, colours[1]);
  EXPECT_EQ(s.cache[7].colour, colours[8]);
  EXPECT_EQ(s.cache[7].second, 5u);
  // A cached colour is copied into the active table, not built.
  const std::vector<uint8_t> built(text.fontdraw, text.fontdraw + fonttablesize);
  ASSERT_EQ(fontsetcolour(colours[3], 0), 0);
  EXPECT_EQ(counter.plain, 9);
  EXPECT_EQ(fontcurrententry(), 2);
  EXPECT_EQ(std::vector<uint8_t>(text.fontdraw, text.fontdraw + fonttablesize),
            std::vector<uint8_t>(s.cache[2].table, s.cache[2].table + fonttablesize));
  EXPECT_EQ(text.foreground, getcolour(colours[3]));
  // The saved bytes came from the library's own build of this colour, so this compares a copied
  // table with a built one.
  ASSERT_EQ(fontsetcolour(colours[8], 0), 0);
  EXPECT_EQ(std::vector<uint8_t>(text.fontdraw, text.fontdraw + fonttablesize), built);
  // The first colour was dropped and is built again.
  ASSERT_EQ(fontsetcolour(colours[0], 0), 0);
  EXPECT_EQ(counter.plain, 10);
  // Colour 0 stands for colour 5.
  ASSERT_EQ(fontsetcolour(0, 0), 0);
  EXPECT_EQ(s.cache[fontcurrententry()].colour, 5u);
  uint32_t colour = 0, second = 0;
  fontgetcolour(&colour, &second);
  EXPECT_EQ(colour, 5u);
  EXPECT_EQ(second, 5u);
}

TEST(Fonts, ACopiedTableLeavesTheTextStateAsItsBuildDid) {
  // After a copy the library's own "same colours" check must not keep a
  // stale table: a colour dropped from the cache without a build in between
  // is really built again, and measuring in another font keeps the colour.
  fontsfixture f;
  ASSERT_EQ(fontinit(), 0);
  ASSERT_EQ(fontadd(fontblock(6, 8, 4), 0), 0);
  ASSERT_EQ(fontadd(fontblock(9, 9, 4), 1), 0);
  ASSERT_EQ(fontselect(0), 0);
  // With two tables, b lands in entry 0 and a in entry 1. After b is copied back, the library's
  // last real build is still a's; if it went by that, the later request for a would be skipped and
  // b's table would stay active.
  ASSERT_EQ(fontsettables(2), 0);
  colourcounter counter;
  const uint32_t a = 0xff00ff00, b = 0xffff00ff;
  fontsetcolour(b, 0);
  const std::vector<uint8_t> tableb(text.fontdraw, text.fontdraw + fonttablesize);
  fontsetcolour(a, 0);
  const std::vector<uint8_t> tablea(text.fontdraw, text.fontdraw + fonttablesize);
  fontsetcolour(b, 0);  // copied
  EXPECT_EQ(std::vector<uint8_t>(text.fontdraw, text.fontdraw + fonttablesize), tableb);
  int32_t id = 0;
  fontfit(&id, 0, 0, "AB");  // measures in font 1 and comes back
  EXPECT_EQ(std::vector<uint8_t>(text.fontdraw, text.fontdraw + fonttablesize), tableb);
  ASSERT_EQ(fontsettables(1), 0);  // drops a's table
  fontsetcolour(a, 0);
  // The three builds are b, a and a again. The copy of b and the measuring in font 1 add none.
  EXPECT_EQ(counter.plain, 3);
  EXPECT_EQ(std::vector<uint8_t>(text.fontdraw, text.fontdraw + fonttablesize), tablea);
}

TEST(Fonts, BlendedFontsBuildTheirTablesFromTheBlendedColours) {
  fontsfixture f;
  ASSERT_EQ(fontinit(), 0);
  ASSERT_EQ(fontadd(fontblock(6, 8, 4, 2), 0), 0);
  colourcounter counter;
  ASSERT_EQ(fontsetcolour(0xff336699, 0), 0);
  EXPECT_EQ(counter.blended, 1);
  EXPECT_EQ(counter.plain, 0);
  // Unlike a plain font, a blended one hands its colours on as raw ARGB values, without getcolour.
  EXPECT_EQ(counter.lastforeground, 0xff336699u);
  EXPECT_EQ(counter.lastbackground, 5u);
  ASSERT_EQ(fontselect(0), 0);
  EXPECT_EQ(counter.lastforeground, 0xff00aa00u);
  EXPECT_EQ(counter.lastbackground, 0xff000000u);
}

TEST(Fonts, EightBitWindowsBuildGreyRamps) {
  fontsfixture f(8);
  ASSERT_EQ(fontinit(), 0);
  ASSERT_EQ(fontadd(fontblock(6, 8, 4), 0), 0);
  colourcounter counter;
  const uint32_t colour = 0xff30a0f0;
  ASSERT_EQ(fontsetcolour(colour, 0), 0);
  ASSERT_EQ(counter.ramps, 1);
  for (int32_t j = 0; j < 16; j++) {
    // The ramp starts at grey 128 and goes a sixteenth of the way to the colour at each step. Here
    // red changes by -5, green by 2 and blue by 7, so entry 15 is 53, 158, 233 and stops one step
    // short of the colour itself.
    const int32_t r = 128 + j * (0x30 - 128) / 16, g = 128 + j * (0xa0 - 128) / 16, b = 128 + j * (0xf0 - 128) / 16;
    EXPECT_EQ(counter.lastramp[j], 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b)) << j;
  }
  // The 64-byte table is the ramp of palette indexes.
  const fontslot &s = fontslots()[0];
  EXPECT_EQ(memcmp(s.cache[0].table, text.ramp.data(), fonttablesize8), 0);
  EXPECT_EQ(text.ramp[15], getcolour(counter.lastramp[15]));
  // A copy is needed because the next colours overwrite text.ramp.
  const std::array<uint32_t, 16> ramp = text.ramp;
  EXPECT_EQ(text.writer, blitglyphpixels);
  // Colour 0 means colour 1; the colour 0xffff0000 builds no ramp.
  ASSERT_EQ(fontsetcolour(0, 0), 0);
  EXPECT_EQ(s.cache[1].colour, 1u);
  EXPECT_EQ(counter.ramps, 2);
  // This colour still takes a cache entry of its own, although no ramp call is made for it.
  ASSERT_EQ(fontsetcolour(0xffff0000, 0), 0);
  EXPECT_EQ(counter.ramps, 2);
  EXPECT_EQ(s.cache[2].colour, 0xffff0000u);
  // A cached colour is copied back.
  ASSERT_EQ(fontsetcolour(colour, 0), 0);
  EXPECT_EQ(counter.ramps, 2);
  EXPECT_EQ(text.ramp, ramp);
}

// Bits 1 and 2 centre or right-align across, bits 4 and 8 centre or bottom-align down; both bits
// of a pair together act like neither. The text is 21 by 10, so centring at x 50 starts at 50 - 21
// / 2 = 40, and right-aligning starts at 29.
TEST(Fonts, PrintAnchorsTheTextAndKeepsItsBox) {
  fontsfixture f;
  ASSERT_EQ(fontinit(), 0);
  ASSERT_EQ(fontadd(fontblock(6, 8), 0), 0);
  int32_t width = 0, height = 0;
  ASSERT_EQ(fonttextsize(&width, &height, "ABC"), 0);
  // A 6-pixel cell advances by 7, giving 3 * 7, and the line is 2 higher than the 8-pixel cell.
  EXPECT_EQ(width, 21);
  EXPECT_EQ(height, 10);
  struct anchor {
    int32_t flags, left, top;
  };
  const anchor cases[] = {{0, 50, 30},  {1, 40, 30},  {2, 29, 30}, {3, 50, 30},
                          {4, 50, 25},  {8, 50, 20},  {12, 50, 30}, {5, 40, 25}};
  for (const anchor &c : cases) {
    ASSERT_EQ(fontprint(c.flags, 50, 30, "ABC"), 0);
    int32_t right = 0, bottom = 0, rightspace = 0, bottomspace = 0;
    ASSERT_EQ(fontlastbox(&right, &bottom, &rightspace, &bottomspace), 0);
    EXPECT_EQ(right - width, c.left) << c.flags;
    EXPECT_EQ(bottom - height, c.top) << c.flags;
    EXPECT_EQ(rightspace, 160 - right);
    EXPECT_EQ(bottomspace, 80 - bottom);
  }
}

TEST(Fonts, TheShadowIsPrintedFirstInBlackOneDownAndRight) {
  const uint32_t background = 0x1234;
  // Both runs make their own window and font state, so the two pictures differ just by the flag.
  // The pixels are copied out before the fixture goes away.
  auto printed = [&](int32_t flags, uint32_t *after) {
    fontsfixture f(16, background);
    fontinit();
    fontadd(fontblock(6, 8), 0);
    fontsetcolour(0xffffffff, 0);
    fontprint(flags, 20, 20, "A");
    fontgetcolour(after, nullptr);
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < 80; y++)
      for (int32_t x = 0; x < 160; x++) pixels.push_back(pixel16(f.front.w, x, y));
    return pixels;
  };
  uint32_t plaincolour = 0, shadowcolour = 0;
  const std::vector<uint32_t> plain = printed(0, &plaincolour), shadowed = printed(16, &shadowcolour);
  EXPECT_EQ(shadowcolour, plaincolour);  // the colour comes back after the shadow
  const uint32_t white = 0xFFFF;
  int32_t shadows = 0;
  // The loops start at 1 because i - 161 is the pixel one row up and one to the left, which row 0
  // and column 0 don't have.
  for (int32_t y = 1; y < 80; y++)
    for (int32_t x = 1; x < 160; x++) {
      const size_t i = size_t(y) * 160 + x;
      if (plain[i] == white) {
        // Text pixels stay white even where the shadow falls on them, which holds only if the
        // shadow is drawn first.
        EXPECT_EQ(shadowed[i], white);
      } else if (plain[i - 161] == white) {
        EXPECT_EQ(shadowed[i], 0u) << x << "," << y;
        shadows++;
      } else {
        EXPECT_EQ(shadowed[i], background);
      }
    }
  // Guards against a run where no shadow pixel was ever compared.
  EXPECT_GT(shadows, 0);
}

TEST(Fonts, FitPicksTheLargestFontThatFitsAndKeepsTheCurrentOne) {
  fontsfixture f;
  ASSERT_EQ(fontinit(), 0);
  ASSERT_EQ(fontadd(fontblock(5, 6), 0), 0);
  ASSERT_EQ(fontadd(fontblock(9, 12), 1), 0);
  ASSERT_EQ(fontadd(fontblock(9, 12), 2), 0);
  ASSERT_EQ(fontadd(fontblock(7, 8), 3), 0);
  ASSERT_EQ(fontsetcolour(0xffabcdef, 0), 0);
  const std::vector<uint8_t> table(text.fontdraw, text.fontdraw + fonttablesize);
  struct fit {
    int32_t maxwidth, maxheight, result, id;
  };
  // "AB" is 12, 20, 20 and 16 pixels wide, 8, 14, 14 and 10 high.
  const fit cases[] = {{0, 0, 0, 2}, {20, 0, 0, 3}, {0, 14, 0, 3}, {13, 9, 0, 0}, {12, 0, 1, -1}};
  for (const fit &c : cases) {
    int32_t id = -1;
    EXPECT_EQ(fontfit(&id, c.maxwidth, c.maxheight, "AB"), c.result) << c.maxwidth << " " << c.maxheight;
    if (c.result == 0) {
      EXPECT_EQ(id, c.id) << c.maxwidth << " " << c.maxheight;
    }
  }
  int32_t id = -1;
  ASSERT_EQ(fontcurrentid(&id), 0);
  EXPECT_EQ(id, 3);
  EXPECT_EQ(text.fontfile, fontslots()[3].font);
  // Fitting switches through the other fonts to measure, so the active colour table has to be the
  // same afterwards.
  EXPECT_EQ(std::vector<uint8_t>(text.fontdraw, text.fontdraw + fonttablesize), table);
  int32_t width = 0, height = 0;
  EXPECT_EQ(fonttextsizeid(1, &width, &height, "AB"), 0);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(height, 14);
  // An id that isn't loaded clears both sizes, so the 20 and 14 from the call before don't linger.
  EXPECT_EQ(fonttextsizeid(6, &width, &height, "AB"), 1);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(text.fontfile, fontslots()[3].font);
}

TEST(Fonts, FormattedTextAndUnits) {
  fontsfixture f;
  ASSERT_EQ(fontinit(), 0);
  ASSERT_EQ(fontadd(fontblock(6, 8), 0), 0);
  int32_t width = 0, height = 0;
  ASSERT_EQ(fonttextsizef(&width, &height, "%d-%s", 42, "AB"), 0);
  EXPECT_EQ(width, 5 * 7);
  // A text from data is printed as it is, never used as a format.
  ASSERT_EQ(fontprintf(0, 10, 10, "%s", "%s%n%d"), 0);
  // Both conversions cut toward zero: -5 pounds is -2.27 kg and gives -2, and -5 inches is -12.7
  // cm and gives -12, where rounding down would give -3 and -13.
  const int32_t cases[][3] = {{200, 90, 508}, {-5, -2, -12}, {0, 0, 0}};
  for (const auto &c : cases) {
    EXPECT_EQ(lbstokg(c[0]), c[1]);
    EXPECT_EQ(inchtocm(c[0]), c[2]);
  }
}
