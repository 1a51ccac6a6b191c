// The demo's fonts through FreeType.
#include "demofonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "ffnwriter.h"
#include "fshwriter.h"

namespace {

// Draws characters from three DejaVu faces with FreeType and packs them either as one FFN font
// with 4-bit coverage or as an FSH file with a coloured, outlined picture for each character. Both
// routes go through opened(), which loads the faces on first use, then sized(), which sets the
// pixel size, then demoglyph(), which copies the bitmap out. The faces are shared and keep the
// size last set, so code that needs metrics or a glyph asks sized() first. Failures to open a
// face, set a size or fit the glyphs are thrown as runtime_error.
constexpr const char *fontfolder = "/usr/share/fonts/truetype/dejavu/";
constexpr const char *fontpackage = "fonts-dejavu-core";
// sized() uses the demoface value as an index here, so the order has to follow that enumeration.
constexpr std::array<const char *, 3> facefiles = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf"};

// The library and the three faces, opened once for the tool's run.
struct fonts {
  FT_Library library = nullptr;
  std::array<FT_Face, 3> faces{};
  // A constructor that throws gets no destructor call, so what was opened so far is released by
  // hand before each throw.
  fonts() {
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType cannot be started");
    for (size_t i = 0; i < faces.size(); i++) {
      const std::string path = std::string(fontfolder) + facefiles[i];
      if (FT_New_Face(library, path.c_str(), 0, &faces[i]) != 0) {
        // Only the faces before i are open: if the third file fails, faces 0 and 1 are closed.
        for (size_t j = 0; j < i; j++) FT_Done_Face(faces[j]);
        FT_Done_FreeType(library);
        throw std::runtime_error("the font file " + path + " cannot be read; it comes with the package " +
                                 fontpackage);
      }
    }
  }
  // Faces go first, because closing the library also destroys the faces that belong to it.
  ~fonts() {
    for (FT_Face f : faces) FT_Done_Face(f);
    FT_Done_FreeType(library);
  }
  // A copy would hold the same handles and release them a second time.
  fonts(const fonts &) = delete;
  fonts &operator=(const fonts &) = delete;
};

fonts &opened() {
  // Built on the first call and kept until the program ends. If the constructor throws, the object
  // does not count as built and the next call tries again.
  static fonts f;
  return f;
}

// The returned face still belongs to the shared object, so callers must not close it. Its size
// holds only until the next call for the same face.
FT_Face sized(demoface face, int32_t pixels) {
  FT_Face f = opened().faces[size_t(face)];
  // A width of 0 tells FreeType to use the height for both.
  if (FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixels)) != 0) throw std::runtime_error("a font size cannot be set");
  return f;
}

// The codes every font holds: printable ASCII and the Latin-1 letters.
std::vector<uint16_t> fontcodes() {
  std::vector<uint16_t> codes;
  // Codes 127 to 159 are control codes and are left out, which leaves 95 + 96 = 191 codes in
  // rising order.
  for (uint16_t c = 32; c < 127; c++) codes.push_back(c);
  for (uint16_t c = 160; c < 256; c++) codes.push_back(c);
  return codes;
}

// The codes of the score digit fonts: the space, the signs and the digits
// (32-64), which at their size still fit a hardware font's texture.
std::vector<uint16_t> digitcodes() {
  std::vector<uint16_t> codes;
  for (uint16_t c = 32; c <= 64; c++) codes.push_back(c);
  return codes;
}

// On the 3D path a font's glyph shape becomes a texture of at most 256 x 256
// texels holding the shape's top-left corner: the glyphs lie in rows of at
// most that width, and a font whose rows grow taller is refused.
constexpr int32_t shaperowwidth = 256;
constexpr int32_t shapemaxheight = 256;

// Declared ahead because the two public functions below call it before its definition.
std::vector<uint8_t> fontfile(demoface face, int32_t pixels, const std::vector<uint16_t> &codes);

}  // namespace

// Returns a copy of the rendered glyph with its placement: left and top run from the pen position
// on the baseline to the bitmap's top-left corner, top counting upwards.
demoglyphbitmap demoglyph(demoface face, int32_t pixels, uint32_t code) {
  FT_Face f = sized(face, pixels);
  demoglyphbitmap g;
  // A failed load gives back the untouched default glyph instead of throwing. A character the face
  // lacks is not a failure: FreeType then draws the face's missing-glyph picture.
  if (FT_Load_Char(f, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return g;
  // This bitmap lives in the face's glyph slot and the next load overwrites it, hence the copy
  // below.
  const FT_Bitmap &b = f->glyph->bitmap;
  g.width = int32_t(b.width);
  g.height = int32_t(b.rows);
  g.left = f->glyph->bitmap_left;
  g.top = f->glyph->bitmap_top;
  // Advances are in 64ths of a pixel; adding 32 rounds to the nearest: 550 is 8.59 pixels and
  // gives 582 >> 6 = 9.
  g.advance = int32_t((f->glyph->advance.x + 32) >> 6);
  // A space has no bitmap, so its coverage is empty while its advance still counts.
  g.coverage.assign(size_t(g.width) * size_t(g.height), 0);
  for (int32_t y = 0; y < g.height; y++)
    for (int32_t x = 0; x < g.width; x++) {
      // Stays 0 for pixel modes other than the two handled. Rows are stepped by the pitch, since
      // they can be padded beyond the width. One-bit rows start at the high bit: x = 10 is bit 5
      // of byte 1.
      uint8_t v = 0;
      if (b.pixel_mode == FT_PIXEL_MODE_GRAY)
        v = b.buffer[y * b.pitch + x];
      else if (b.pixel_mode == FT_PIXEL_MODE_MONO)
        v = (b.buffer[y * b.pitch + x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
      g.coverage[size_t(y) * size_t(g.width) + size_t(x)] = v;
    }
  return g;
}

void demofacemetrics(demoface face, int32_t pixels, int32_t *ascent, int32_t *descent) {
  // The metrics are in 64ths of a pixel, rounded as the advance is. FreeType gives the descender
  // as a negative number below the baseline, so it is negated to come out as a positive depth.
  FT_Face f = sized(face, pixels);
  *ascent = int32_t((f->size->metrics.ascender + 32) >> 6);
  *descent = int32_t((-f->size->metrics.descender + 32) >> 6);
}

std::vector<uint8_t> demofontfile(demoface face, int32_t pixels) { return fontfile(face, pixels, fontcodes()); }

std::vector<uint8_t> demodigitfontfile(demoface face, int32_t pixels) { return fontfile(face, pixels, digitcodes()); }

namespace {

// Works in three passes: render the glyphs to learn the line's extent, place them in rows to learn
// the image's size, then write the records and copy the coverage. The vectors codes, glyphs and at
// run in step, so index i means the same character in all three.
std::vector<uint8_t> fontfile(demoface face, int32_t pixels, const std::vector<uint16_t> &codes) {
  std::vector<demoglyphbitmap> glyphs;
  int32_t ascent = 0, descent = 0;
  demofacemetrics(face, pixels, &ascent, &descent);
  for (uint16_t c : codes) {
    glyphs.push_back(demoglyph(face, pixels, c));
    // The line holds every glyph, accents and descenders included.
    ascent = std::max(ascent, glyphs.back().top);
    // Height less top is the part below the baseline: 9 rows with a top of 7 reach 2 rows down.
    descent = std::max(descent, glyphs.back().height - glyphs.back().top);
  }
  // Rows of glyphs, each row as tall as the tallest glyph in it.
  ffnfont font;
  font.bits = 4;
  font.ascent = uint8_t(ascent);
  font.descent = uint8_t(descent);
  std::vector<std::pair<int32_t, int32_t>> at;
  int32_t x = 0, y = 0, rowheight = 0, width = 0;
  for (const demoglyphbitmap &g : glyphs) {
    // A glyph that ends exactly at the limit stays in its row. With x at 250, one of width 6 still
    // fits, while one of width 9 would end at 259 and starts a new row below the tallest glyph of
    // the finished one.
    if (x + g.width > shaperowwidth) {
      x = 0;
      y += rowheight;
      rowheight = 0;
    }
    at.push_back({x, y});
    x += g.width;
    width = std::max(width, x);
    rowheight = std::max(rowheight, g.height);
  }
  // The last row has not been added to y yet, so its height is counted here.
  if (y + rowheight > shapemaxheight)
    throw std::runtime_error("the glyphs of a font of " + std::to_string(pixels) + " pixels do not fit " +
                             std::to_string(shaperowwidth) + " x " + std::to_string(shapemaxheight));
  // Keeps the image at one texel or more even when no glyph has any pixels.
  font.shapewidth = uint16_t(std::max(width, 1));
  font.shapeheight = uint16_t(std::max(y + rowheight, 1));
  font.image.assign(size_t(font.shapewidth) * font.shapeheight, 0);
  for (size_t i = 0; i < glyphs.size(); i++) {
    const demoglyphbitmap &g = glyphs[i];
    ffnglyph r;
    r.code = codes[i];
    r.width = uint8_t(g.width);
    r.height = uint8_t(g.height);
    r.x = uint16_t(at[i].first);
    r.y = uint16_t(at[i].second);
    r.advance = int8_t(g.advance);
    r.xoffset = int8_t(g.left);
    // Rows from the top of the line down to the glyph's first row: ascent 12 and top 9 give 3. The
    // ascent must be final by now; since it was raised to the highest top, the result is not
    // negative.
    r.yoffset = int8_t(ascent - g.top);
    font.glyphs.push_back(r);
    // Coverage 0 to 255 is rounded to the 4-bit range 0 to 15, one value in each byte of the
    // image: 128 gives (1920 + 127) / 255 = 8, and 255 gives 15.
    for (int32_t py = 0; py < g.height; py++)
      for (int32_t px = 0; px < g.width; px++)
        font.image[size_t(at[i].second + py) * font.shapewidth + size_t(at[i].first + px)] =
            uint8_t((g.coverage[size_t(py) * size_t(g.width) + size_t(px)] * 15 + 127) / 255);
  }
  return buildffn(font);
}

// Blends each byte separately, from a at num 0 to b at num = den: 200 towards 100 at 1 of 4 gives
// 175. Callers keep num between 0 and den; outside it a channel could leave 0 to 255 and spill
// into its neighbours. A den of 0 is taken as 1.
uint32_t mixcolour(uint32_t a, uint32_t b, int32_t num, int32_t den) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int32_t ca = int32_t((a >> shift) & 0xFF), cb = int32_t((b >> shift) & 0xFF);
    out |= uint32_t(ca + (cb - ca) * num / std::max(den, 1)) << shift;
  }
  return out;
}

// Writes exactly two digits, so 7 becomes 07. Only the last two digits of n are kept, and tags
// therefore repeat after a hundred characters.
std::string shapetag(const char *prefix, size_t n) {
  std::string tag = prefix;
  tag += char('0' + n / 10 % 10);
  tag += char('0' + n % 10);
  return tag;
}

}  // namespace

// Makes one picture for each byte of characters, tagged by its position in the string, not by its
// code. All the pictures share one height and one baseline row, so they line up when drawn side by
// side.
std::vector<uint8_t> demoglyphfont(demoface face, int32_t pixels, const std::string &characters, uint32_t top,
                                   uint32_t bottom, uint32_t outline, int32_t pad, const char *tagprefix) {
  int32_t ascent = 0, descent = 0;
  demofacemetrics(face, pixels, &ascent, &descent);
  std::vector<demoglyphbitmap> glyphs;
  // Read as unsigned, so bytes above 127 become codes 128 to 255 rather than negative values. Each
  // byte is one character; multi-byte encodings are not joined.
  for (unsigned char c : characters) {
    glyphs.push_back(demoglyph(face, pixels, c));
    ascent = std::max(ascent, glyphs.back().top);
    descent = std::max(descent, glyphs.back().height - glyphs.back().top);
  }
  // A pixel of outline all round, so the glyph reads on any background.
  const int32_t border = 1, height = ascent + descent + 2 * border;
  fshfile file;
  for (size_t i = 0; i < glyphs.size(); i++) {
    const demoglyphbitmap &g = glyphs[i];
    // The width comes from the advance, not from the bitmap: advance 7 with pad 1 gives 7 + 1 + 2
    // = 10. Glyph pixels that fall outside are dropped by the test below.
    const int32_t width = std::max(1, g.advance + pad + 2 * border);
    std::vector<uint8_t> cover(size_t(width) * size_t(height), 0);
    // A glyph reaching left of the pen is moved right to start just inside the border. Vertically
    // the baseline stays fixed: with ascent 12, a glyph of top 9 starts at row 4.
    const int32_t ox = border + std::max(0, g.left), oy = border + ascent - g.top;
    for (int32_t py = 0; py < g.height; py++)
      for (int32_t px = 0; px < g.width; px++) {
        const int32_t x = ox + px, y = oy + py;
        if (x >= 0 && y >= 0 && x < width && y < height)
          cover[size_t(y) * size_t(width) + size_t(x)] = g.coverage[size_t(py) * size_t(g.width) + size_t(px)];
      }
    fshshape s;
    s.tag = shapetag(tagprefix, i);
    s.type = 0x7D;
    s.width = uint16_t(width);
    s.height = uint16_t(height);
    s.pixels.assign(size_t(4) * size_t(width) * size_t(height), 0);
    for (int32_t y = 0; y < height; y++)
      for (int32_t x = 0; x < width; x++) {
        const int32_t c = cover[size_t(y) * size_t(width) + size_t(x)];
        // The greatest coverage among the texel and its eight neighbours. An empty texel beside a
        // fully covered one gets 255 and so shows as solid outline.
        int32_t around = 0;
        for (int32_t dy = -border; dy <= border; dy++)
          for (int32_t dx = -border; dx <= border; dx++) {
            const int32_t nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < width && ny < height)
              around = std::max<int32_t>(around, cover[size_t(ny) * size_t(width) + size_t(nx)]);
          }
        // Dividing by height - 1 gives the first row exactly the top colour and the last row
        // exactly the bottom one. The border rows count in this run.
        const uint32_t fill = mixcolour(top, bottom, y, height - 1);
        // The glyph over its outline: colour by coverage, alpha the larger.
        const uint32_t rgb = mixcolour(outline, fill, c, 255) & 0xFFFFFF;
        const uint32_t alpha = uint32_t(std::max(c, around));
        // Premultiplied, as the look draws its glyphs with their alpha.
        uint32_t argb = alpha << 24;
        // Each channel is scaled by alpha with rounding: 200 at alpha 128 becomes (25600 + 127) /
        // 255 = 100.
        for (int shift = 0; shift < 24; shift += 8) argb |= ((((rgb >> shift) & 0xFF) * alpha + 127) / 255) << shift;
        // Written low byte first, giving blue, green, red, alpha whatever the host's byte order.
        for (int32_t k = 0; k < 4; k++)
          s.pixels[size_t(4) * (size_t(y) * size_t(width) + size_t(x)) + size_t(k)] = uint8_t(argb >> (8 * k));
      }
    file.shapes.push_back(s);
  }
  return buildfsh(file);
}

// Reports the version of the FreeType library in use at run time and the version string of the
// first face, which stands for all three. The first version record that yields any digits wins;
// with none, the word unknown remains.
std::string demofontversions() {
  fonts &f = opened();
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(f.library, &major, &minor, &patch);
  std::string fontversion = "unknown";
  FT_Face face = f.faces[0];
  for (FT_UInt i = 0, n = FT_Get_Sfnt_Name_Count(face); i < n; i++) {
    FT_SfntName name{};
    if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_VERSION_STRING) continue;
    std::string text;
    // Either one byte a character or big-endian 16-bit units: keep the
    // digits and dots of the first run of them.
    for (FT_UInt k = 0; k < name.string_len; k++) {
      // The zero high bytes of 16-bit text are passed over instead of ending the run, so both
      // encodings of Version 2.37 give 2.37. The string has no terminator; its length bounds the
      // loop.
      const char c = char(name.string[k]);
      if ((c >= '0' && c <= '9') || c == '.') text += c;
      else if (!text.empty() && c != 0) break;
    }
    if (!text.empty()) {
      fontversion = text;
      break;
    }
  }
  return "freetype " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch) +
         " dejavu " + fontversion;
}

std::string demofontlicence() {
  // A raw literal: line breaks, quotes and indentation reach the reader exactly as typed here. A
  // closing parenthesis directly followed by a double quote would end it early; the reverse order,
  // as in the licence's own brackets, does not.
  return R"(The fonts of this installation are drawn from the DejaVu fonts (DejaVu Sans,
DejaVu Sans Bold, DejaVu Sans Mono) of the Debian package fonts-dejavu-core.

Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved.
Bitstream Vera is a trademark of Bitstream, Inc.
DejaVu changes are in public domain.

Permission is hereby granted, free of charge, to any person obtaining a copy
of the fonts accompanying this license ("Fonts") and associated
documentation files (the "Font Software"), to reproduce and distribute the
Font Software, including without limitation the rights to use, copy, merge,
publish, distribute, and/or sell copies of the Font Software, and to permit
persons to whom the Font Software is furnished to do so, subject to the
following conditions:

The above copyright and trademark notices and this permission notice shall
be included in all copies of one or more of the Font Software typefaces.

The Font Software may be modified, altered, or added to, and in particular
the designs of glyphs or characters in the Fonts may be modified and
additional glyphs or characters may be added to the Fonts, only if the fonts
are renamed to names not containing either the words "Bitstream" or the word
"Vera".

This License becomes null and void to the extent applicable to Fonts or Font
Software that has been modified and is distributed under the "Bitstream
Vera" names.

The Font Software may be sold as part of a larger software package but no
copy of one or more of the Font Software typefaces may be sold by itself.

THE FONT SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS
OR IMPLIED, INCLUDING BUT NOT LIMITED TO ANY WARRANTIES OF MERCHANTABILITY,
FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT OF COPYRIGHT, PATENT,
TRADEMARK, OR OTHER RIGHT. IN NO EVENT SHALL BITSTREAM OR THE GNOME
FOUNDATION BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, INCLUDING
ANY GENERAL, SPECIAL, INDIRECT, INCIDENTAL, OR CONSEQUENTIAL DAMAGES,
WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF
THE USE OR INABILITY TO USE THE FONT SOFTWARE OR FROM OTHER DEALINGS IN THE
FONT SOFTWARE.

Except as contained in this notice, the names of Gnome, the Gnome
Foundation, and Bitstream Inc., shall not be used in advertising or
otherwise to promote the sale, use or other dealings in this Font Software
without prior written authorization from the Gnome Foundation or Bitstream
Inc., respectively. For further information, contact: fonts at gnome dot
org.

The voice of this installation's commentator, rink announcer and pre-game
introductions is espeak-ng (the Debian package espeak-ng, licensed under the
GNU General Public License, version 3 or later), speaking lines written for
this installation; the recordings are made by running the program when the
installation is written.
)";
}
