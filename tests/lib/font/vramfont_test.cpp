// Hardware fonts over the built-in driver and the texture manager: texture
// sizes, the format choice, the glyph texture, the quad lists and the flush.
#include "vramfont.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bytes.h"
#include "dtexture.h"
#include "ffnwriter.h"
#include "morveldll.h"
#include "plat/glide.h"
#include "textfixture.h"
#include "voodoo.h"

namespace {

struct flushed {
  int32_t count;
  std::vector<screenvertex> vertices;
  const uint32_t *indices;
};
std::vector<flushed> flushes;

void recordquads(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  flushes.push_back({count, std::vector<screenvertex>(vertices, vertices + count * 4), indices});
}

class HardwareFonts : public testing::Test {
 protected:
  void SetUp() override {
    plat::glide::reset();
    resetvoodoo();
    resetdriverslots();
    resetdtexture();
    resetvramfonts();
    flushes.clear();
    selectdriverslot(1);
    ASSERT_EQ(MORVEL_init(), 1);
    ASSERT_EQ(MORVEL_setvideomode(1, 2, 1), 1);
  }
  void TearDown() override {
    resetvramfonts();
    resetdtexture();
    MORVEL_restore();
    resetdriverslots();
    resetvoodoo();
    plat::glide::reset();
    unsetenv("VRAMFONTTYPE");
    flushes.clear();
  }
  // A 4-bit font of cells for codes 'A'.. of width x height, kept alive.
  const uint8_t *font(int32_t glyphs, uint8_t width, uint8_t height, uint32_t flags = 0) {
    std::vector<uint16_t> codes;
    for (int32_t i = 0; i < glyphs; i++) codes.push_back(uint16_t('A' + i));
    ffnfont f = ffncells(codes, 4, width, height);
    f.flags = flags;
    f.ascent = height;
    files.push_back(buildffn(f));
    return files.back().data();
  }
  textfixture fixture{64, 32, 16};
  std::vector<std::vector<uint8_t>> files;
};

TEST_F(HardwareFonts, TextureSizesFollowTheGlyphShape) {
  struct row {
    int32_t width, height, size;
  };
  for (row r : {row{200, 16, 256}, row{40, 10, 64}, row{1, 1, 32}, row{32, 32, 32}, row{33, 2, 64},
                row{10, 128, 128}, row{129, 4, 256}, row{255, 255, 256}, row{600, 20, 256}})
    EXPECT_EQ(vramfonttexturesize(r.width, r.height), r.size) << r.width << " x " << r.height;
}

// A capability record with the given texture and palette words.
std::vector<int32_t> formatwords, palettewords;
driverabout customabout;
driverabout *aboutcustom() {
  customabout = driverabout{};
  customabout.version = MORVEL_VERSION;
  customabout.textureformats = formatwords.data();
  customabout.texturemaxformat = static_cast<int32_t>(formatwords.size()) - 2;
  customabout.paletteformats = palettewords.data();
  customabout.palettemaxformat = static_cast<int32_t>(palettewords.size()) - 2;
  return &customabout;
}

TEST_F(HardwareFonts, TheFormatIsTheFirstTheDriverSupports) {
  EXPECT_EQ(pickvramfonttype(), TEXTURE_ALPHAINTENSITY_44);  // the built-in driver has it
  MORVEL_about_t *saved = driverentries.MORVEL_about;
  driverentries.MORVEL_about = aboutcustom;
  struct row {
    std::vector<int32_t> formats, palettes;
    int32_t chosen;
  };
  const std::vector<row> rows = {
      {{0, 1, 1, 0, 0, 0, 1, 1, 1, -1}, {0, 0, 0, 0, 1, -1}, TEXTURE_ALPHAINTENSITY_44},
      {{0, 1, 1, 0, 0, 0, 1, 1, -1}, {0, 0, 0, 0, 1, -1}, TEXTURE_ARGB_4444},
      {{0, 1, 1, 0, 0, 0, 1, -1}, {0, 0, 0, 0, 1, -1}, TEXTURE_INDEX_4},
      {{0, 0, 1, 0, 0, 0, 1, -1}, {0, 0, 0, 0, 1, -1}, TEXTURE_INDEX_8},
      {{0, 1, 1, 0, 0, 0, 1, -1}, {0, 0, 0, 0, 0, -1}, TEXTURE_ARGB_8888},  // indexed need a 5:6:5 palette
      {{0, 1, 1, 0, 0, 0, 1, -1}, {0, 0, 0, -1}, TEXTURE_ARGB_8888},        // a short palette list
      {{0, 1, 1, 1, 1, -1}, {0, 0, 0, 0, 0, -1}, TEXTURE_NA},
  };
  for (const row &r : rows) {
    formatwords = r.formats;
    palettewords = r.palettes;
    EXPECT_EQ(pickvramfonttype(), r.chosen);
  }
  for (const char *value : {"3", "0", "10"}) {
    setenv("VRAMFONTTYPE", value, 1);
    EXPECT_EQ(pickvramfonttype(), atoi(value)) << value;
  }
  for (const char *value : {"11", "-1", "x"}) {  // only 0..10 count
    setenv("VRAMFONTTYPE", value, 1);
    EXPECT_EQ(pickvramfonttype(), TEXTURE_NA) << value;
  }
  driverentries.MORVEL_about = saved;
}

TEST_F(HardwareFonts, TheRecordAndItsTexture) {
  const uint8_t *f = font(4, 10, 10);  // a shape of 40 x 10
  vramfont *v = createvramfont(f);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->id, 0x464F4E54u);
  EXPECT_EQ(v->fontfile, f);
  EXPECT_EQ(v->glyphshape, f + get32le(f + 28));
  EXPECT_EQ(v->size, 64);
  EXPECT_EQ(v->format, TEXTURE_ALPHAINTENSITY_44);
  EXPECT_EQ(v->draw, nullptr);
  ASSERT_NE(v->slot, nullptr);
  ASSERT_NE(v->slot->texture, nullptr);
  EXPECT_STREQ(v->slot->texture->name, "VRAMFON");  // the manager keeps seven characters and the end
  EXPECT_EQ(v->slot->owner, nullptr);
  // A 1-bit font and a damaged one give none.
  std::vector<uint8_t> onebit = buildffn(ffncells({'A'}, 1, 8, 8));
  EXPECT_EQ(createvramfont(onebit.data()), nullptr);
  ffnfont damaged = ffncells({'A', 'B'}, 4, 8, 8);
  damaged.damage = ffndamage::glyphoutsideshape;
  std::vector<uint8_t> bad = buildffn(damaged);
  EXPECT_EQ(createvramfont(bad.data()), nullptr);
  removevramfont(v);
}

TEST_F(HardwareFonts, TheGlyphTextureHoldsTheGlyphsLeftPixelFirst) {
  const uint8_t *f = font(3, 5, 6);  // 15 x 6
  std::vector<uint8_t> before(f, f + fontfilesize(f));
  vramfont *v = createvramfont(f);
  ASSERT_NE(v, nullptr);
  usevramfont(v);
  EXPECT_EQ(v->slot->owner, v);
  // Alpha-intensity 4:4 from the ramp of white with alpha 17 i: pixel value p
  // becomes p in the high nibble and 15 in the low.
  const uint8_t *texels = v->slot->texture->texels;
  ASSERT_NE(texels, nullptr);
  for (int32_t y = 0; y < 6; y++)
    for (int32_t x = 0; x < 15; x++) {
      int32_t glyph = x / 5, px = x % 5;
      int32_t p = (px + y + glyph) % 15 + 1;
      EXPECT_EQ(texels[y * 32 + x], uint8_t((p << 4) | 15)) << x << "," << y;
    }
  EXPECT_EQ(texels[31], 0x00);  // the rest of the square is clear
  EXPECT_EQ(std::vector<uint8_t>(f, f + fontfilesize(f)), before);  // the font file is left as it was
  EXPECT_EQ(palette[5], 0x55FFFFFFu);
  removevramfont(v);
  // Flag bit 1: the two-colour ramp (entry 9 is the white foreground).
  vramfont *w = createvramfont(font(1, 8, 8, 2));
  usevramfont(w);
  EXPECT_EQ(palette[9], 0xFFFFFFFFu);
  EXPECT_EQ(palette[1], 0xFF000000u);
  removevramfont(w);
}

TEST_F(HardwareFonts, FontsSharingASlotUploadOnEachSwitch) {
  vramfont *a = createvramfont(font(2, 8, 8));
  vramfont *b = createvramfont(font(3, 4, 4));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  freevramfonttexture(b);
  b->slot = a->slot;
  usevramfont(a);
  EXPECT_EQ(a->slot->owner, a);
  uint8_t first = a->slot->texture->texels[0];
  usevramfont(b);
  EXPECT_EQ(a->slot->owner, b);
  usevramfont(b);  // already there: nothing to upload
  usevramfont(a);
  EXPECT_EQ(a->slot->owner, a);
  EXPECT_EQ(a->slot->texture->texels[0], first);
  removevramfont(b);
  EXPECT_NE(a->slot, nullptr);  // the slot stays with the font still using it
  EXPECT_EQ(a->slot->owner, a);
  removevramfont(a);
}

TEST_F(HardwareFonts, ATextRunBecomesOneQuadMesh) {
  vramfont *v = createvramfont(font(3, 6, 8));  // 18 x 8: a texture of 32
  ASSERT_NE(v, nullptr);
  setvramfont(v);
  setvramfontdraw(v, recordquads);
  vramfontcolour(0x80FF0000);
  fortextxy("BC", 10, 5);
  ASSERT_EQ(flushes.size(), 1u);
  ASSERT_EQ(flushes[0].count, 2);
  const std::vector<screenvertex> &q = flushes[0].vertices;
  // The first quad is glyph 'B' at (6, 0) of the shape.
  const float S = 32.0f;
  struct corner {
    float u, v;
  };
  const corner expected[4] = {{6.5f / S, 0.5f / S}, {12.0f / S, 0.5f / S}, {12.0f / S, 8.0f / S}, {6.5f / S, 8.0f / S}};
  for (int32_t k = 0; k < 4; k++) {
    EXPECT_FLOAT_EQ(q[size_t(k)].u, expected[k].u) << k;
    EXPECT_FLOAT_EQ(q[size_t(k)].v, expected[k].v) << k;
    EXPECT_EQ(q[size_t(k)].colour, 0x80FF0000u);
    EXPECT_EQ(q[size_t(k)].z, 0.0f);
    EXPECT_EQ(q[size_t(k)].rhw, 1.0f);
  }
  EXPECT_FLOAT_EQ(q[1].x - q[0].x, 6.0f);
  EXPECT_FLOAT_EQ(q[3].y - q[0].y, 8.0f);
  EXPECT_FLOAT_EQ(q[4].x - q[0].x, 7.0f);  // the advance
  EXPECT_EQ(flushes[0].indices[5], 5u);

  // Without its own routine the driver draws the mesh: two triangles a quad.
  setvramfontdraw(v, nullptr);
  plat::glide::setcalllog(true);
  plat::glide::clearcalllog();
  fortextxy("A", 0, 0);
  int32_t triangles = 0;
  for (const std::string &s : plat::glide::calllog()) triangles += s.rfind("grDrawTriangle", 0) == 0 ? 1 : 0;
  EXPECT_EQ(triangles, 2);
  removevramfont(v);
}

TEST_F(HardwareFonts, LongRunsDoubleTheListsAndKeepTheirQuads) {
  vramfont *v = createvramfont(font(1, 2, 2));
  ASSERT_NE(v, nullptr);
  setvramfont(v);
  setvramfontdraw(v, recordquads);
  EXPECT_EQ(vrflists().capacity, 400);
  std::string run(101, 'A');
  fortextxy(run.c_str(), 0, 0);
  EXPECT_EQ(vrflists().capacity, 800);
  ASSERT_EQ(flushes.size(), 1u);
  ASSERT_EQ(flushes[0].count, 101);
  for (int32_t i = 0; i < 101; i++) EXPECT_FLOAT_EQ(flushes[0].vertices[size_t(i) * 4].x, float(3 * i)) << i;
  for (int32_t i = 0; i < 800; i++) ASSERT_EQ(vrflists().indices[i], uint32_t(i));
  removevramfont(v);
  EXPECT_EQ(vrflists().vertices, nullptr);
}

}  // namespace
