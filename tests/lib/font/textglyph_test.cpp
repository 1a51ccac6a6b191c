// The glyph writers against the plain rule they keep, pixel for pixel: a
// 1-bit glyph sets the foreground where its bits are set and leaves every
// other pixel, at every bit offset and width in the glyph shape, cut by the
// clip box and the shape, and on windows whose columns do not lie side by
// side; the blend tables of a draw buffer whose ramp changes back and forth;
// a font damaged in place after it was found sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abortcatch.h"
#include "bytes.h"
#include "pixel.h"
#include "textfixture.h"

namespace {

constexpr int32_t shapew = 130, shapeh = 6;

// A 1-bit glyph shape of shapew x shapeh pixels in a pattern of its own, in a
// font of one glyph.
ffnfont patternfont() {
  ffnfont f = ffncells({65}, 1, 3, 3);
  f.shapewidth = shapew;
  f.shapeheight = shapeh;
  f.image.assign(size_t(shapew) * shapeh, 0);
  uint32_t seed = 12345;
  for (uint8_t &v : f.image) {
    seed = seed * 1103515245u + 12345u;
    v = (seed >> 16) % 3 == 0 ? 1 : 0;
  }
  return f;
}

bool shapebit(const ffnfont &f, int32_t px, int32_t py) { return f.image[size_t(py) * shapew + size_t(px)] != 0; }

uint32_t backgroundat(int32_t x, int32_t y, int32_t bpp) {
  const uint32_t v = uint32_t(x * 7 + y * 31 + 5);
  return bpp == 8 ? v & 0xFF : bpp <= 16 ? v & 0x7FFF : v & 0xFFFFFF;
}

struct glyphcase {
  int32_t glyphx, glyphy, width, height;  // in the glyph shape
  int32_t x, y;                           // in the window
};

// Runs body with the clip box opened to the whole window (the pixel reads
// and writes keep to the clip box), then puts the box back.
template <typename F>
void wholewindow(window *w, F body) {
  const int32_t minx = w->minx, maxx = w->maxx, miny = w->miny, maxy = w->maxy;
  w->minx = w->miny = 0;
  w->maxx = w->width;
  w->maxy = w->height;
  setcurrentwindow(w);
  body();
  w->minx = minx;
  w->maxx = maxx;
  w->miny = miny;
  w->maxy = maxy;
  setcurrentwindow(w);
}

// The window as the rule has it after drawing c over the background, inside
// the clip box minx..maxx, miny..maxy.
void expectdrawn(const ffnfont &f, const glyphcase &c, const window *w, int32_t minx, int32_t maxx, int32_t miny,
                 int32_t maxy, uint32_t colour, const std::string &what) {
  const int32_t width = std::min(c.width, shapew - c.glyphx), height = std::min(c.height, shapeh - c.glyphy);
  int32_t wrong = 0;
  for (int32_t y = 0; y < w->height; y++)
    for (int32_t x = 0; x < w->width; x++) {
      const int32_t i = x - c.x, j = y - c.y;
      const bool inside = x >= minx && x < maxx && y >= miny && y < maxy;
      const bool set = inside && i >= 0 && i < width && j >= 0 && j < height &&
                       shapebit(f, c.glyphx + i, c.glyphy + j);
      const uint32_t expected = set ? colour : backgroundat(x, y, w->bpp);
      if (readpixel(x, y) != expected && wrong++ < 3)
        ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << readpixel(x, y) << ", not " << expected;
    }
}

// Draws every case at the depth, on a window whose columns the caller may
// have rearranged, after painting the background.
void drawcases(textfixture &t, const ffnfont &f, const uint8_t *file, const std::vector<glyphcase> &cases,
               uint32_t colour, const std::string &what) {
  const uint8_t *shape = file + get32le(file + 28);
  const int32_t rowbytes = (shapew + 7) / 8;
  text.foreground = colour;
  const int32_t minx = t.w->minx, maxx = t.w->maxx, miny = t.w->miny, maxy = t.w->maxy;
  for (const glyphcase &c : cases) {
    wholewindow(t.w, [&] {
      for (int32_t y = 0; y < t.w->height; y++)
        for (int32_t x = 0; x < t.w->width; x++) writepixel(x, y, backgroundat(x, y, t.w->bpp));
    });
    fortext1(c.x, c.y, shape, c.glyphx, c.glyphy, c.width, c.height, rowbytes);
    wholewindow(t.w, [&] {
      expectdrawn(f, c, t.w, minx, maxx, miny, maxy, colour,
                  what + " glyph (" + std::to_string(c.glyphx) + "," + std::to_string(c.glyphy) + ") " +
                      std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.x) +
                      "," + std::to_string(c.y));
    });
  }
}

// Bit offsets 0..7 and beyond a byte, widths around one and several bytes
// and around the widest rows taken in one step and in one word, cut on every
// side by the window or the shape, ending at the window's right edge, and
// with a 16-pixel step ending there or at the clip box's (120).
std::vector<glyphcase> glyphcases() {
  std::vector<glyphcase> out;
  for (int32_t gx : {0, 1, 3, 7, 8, 13})
    for (int32_t w : {1, 5, 8, 9, 15, 16, 17, 23, 55, 56, 57, 64, 100})
      for (int32_t x : {4, -3, 150 - w, 150 - w + 5, 134, 104}) {
        out.push_back({gx, 1, w, 4, x, 2});
        if (x > 100) out.push_back({gx, 0, w, 6, x, 2});  // down to the window's last row
      }
  out.push_back({100, 0, 60, 6, 10, 0});   // cut by the shape's right edge
  out.push_back({20, 3, 12, 9, 10, -2});   // cut by the window's top and the shape's bottom
  out.push_back({20, 0, 12, 6, 30, 5});    // cut by the window's bottom
  return out;
}

}  // namespace

TEST(GlyphWriters, OneBitGlyphsSetTheirBitsAndLeaveTheRest) {
  const ffnfont f = patternfont();
  for (int32_t bpp : {8, 16, 32}) {
    SCOPED_TRACE(bpp);
    textfixture t(150, 8, bpp);
    const uint8_t *file = t.use(f);
    const uint32_t colour = bpp == 8 ? 0xC3 : bpp == 16 ? 0xF81F : 0x00A1B2C3;
    drawcases(t, f, file, glyphcases(), colour, "whole window");
    // A clip box inside the window: the glyph stays inside it.
    t.w->minx = 6;
    t.w->maxx = 120;
    t.w->miny = 1;
    t.w->maxy = 7;
    setcurrentwindow(t.w);
    drawcases(t, f, file, glyphcases(), colour, "clip box");
  }
}

TEST(GlyphWriters, OneBitGlyphsOnColumnsOutOfOrder) {
  const ffnfont f = patternfont();
  textfixture t(150, 8, 8);
  const uint8_t *file = t.use(f);
  // The columns mirrored: no two neighbours side by side.
  std::vector<int32_t> kept(t.w->columns, t.w->columns + t.w->width);
  for (int32_t x = 0; x < t.w->width; x++) t.w->columns[x] = kept[size_t(t.w->width - 1 - x)];
  setcurrentwindow(t.w);
  drawcases(t, f, file, glyphcases(), 0x5A, "mirrored");
  // Side by side but for one swapped pair inside the glyphs: a check of the
  // first and last columns alone would miss it.
  for (int32_t x = 0; x < t.w->width; x++) t.w->columns[x] = kept[size_t(x)];
  std::swap(t.w->columns[10], t.w->columns[11]);
  std::swap(t.w->columns[70], t.w->columns[71]);
  setcurrentwindow(t.w);
  drawcases(t, f, file, glyphcases(), 0x5A, "one pair swapped");
  for (int32_t x = 0; x < t.w->width; x++) t.w->columns[x] = kept[size_t(x)];
}

TEST(GlyphWriters, BlendTablesFollowTheRampBackAndForth) {
  textfixture t(8, 8, 8);
  for (int32_t i = 0; i < 256; i++) palette[size_t(i)] = 0xFF000000u | uint32_t(i * 0x010101);
  t.use(ffncells({65}, 4, 3, 3));
  // The tables as a fresh buffer gets them for a ramp.
  const auto freshtables = [](const std::array<uint32_t, 16> &ramp) {
    std::vector<uint8_t> buffer(fontdrawsize, 0);
    for (int32_t i = 0; i < 16; i++) store32(buffer.data() + 4 * i, ramp[size_t(i)]);
    buildblendtables(buffer.data());
    return std::vector<uint8_t>(buffer.begin() + fontdrawtables, buffer.end());
  };
  const auto tables = [] { return std::vector<uint8_t>(text.fontdraw + fontdrawtables, text.fontdraw + fontdrawsize); };
  std::array<uint32_t, 16> clear{}, grey{};
  for (int32_t i = 0; i < 16; i++) grey[size_t(i)] = i % 2 == 0 ? 0 : 0x80808080u;
  const std::vector<std::array<uint32_t, 16>> ramps = {clear, grey, clear, clear, grey, grey, clear};
  for (size_t n = 0; n < ramps.size(); n++) {
    settextramp(ramps[n].data());
    EXPECT_EQ(tables(), freshtables(ramps[n])) << "ramp " << n;
  }
  // A buffer freed and made again starts cleared, its tables built whole.
  removetextdraw();
  inittextdraw();
  settextramp(clear.data());
  EXPECT_EQ(tables(), freshtables(clear));
}

TEST(GlyphWriters, AFontDamagedAfterItWasFoundSoundIsCaught) {
  textfixture t(8, 8, 8);
  std::vector<uint8_t> f = buildffn(ffncells({65, 66, 67}, 1, 3, 3));
  setfont(f.data());
  setfont(f.data());
  EXPECT_EQ(fontfault(f.data(), f.size()), nullptr);
  // Glyph 'B' moved past the shape's right edge, in place.
  const uint32_t records = get32le(f.data() + 20);
  put16le(f.data() + records + fontglyphsize + 4, 200);
  EXPECT_STREQ(fontfault(f.data(), f.size()), "a glyph lies outside the glyph shape");
  fatalerror e = expectfatal([&] { setfont(f.data()); });
  EXPECT_EQ(e.message, "setfont - INVALID FONT FILE.\na glyph lies outside the glyph shape.\n");
  // Put back, it is sound again; a shorter size than the one checked is not.
  put16le(f.data() + records + fontglyphsize + 4, 3);
  EXPECT_EQ(fontfault(f.data(), f.size()), nullptr);
  EXPECT_NE(fontfault(f.data(), f.size() - 1), nullptr);
  // The shape's header changed in place: a glyph shape of 8 bits.
  const uint32_t shape = get32le(f.data() + 28);
  const uint8_t type = f[shape];
  f[shape] = 0x7B;
  EXPECT_STREQ(fontfault(f.data(), f.size()), "the glyph shape is not 1 or 4 bits deep");
  f[shape] = type;
  EXPECT_EQ(fontfault(f.data(), f.size()), nullptr);
}
