// The BG.VIV writer.
#include "bgvivwriter.h"

#include <algorithm>

#include "fshwriter.h"

namespace {

// A colour from a 15-bit code: five bits each of red, green and blue in the
// top of their bytes, so 5-6-5 and 5-5-5 pixels keep it exactly.
uint32_t codecolour(uint32_t code) {
  // Bits 10 to 14 of the code are red, 5 to 9 green and 0 to 4 blue, and the low three bits of
  // each colour byte stay 0. Code 0x400 is red 1 alone, giving 0xFF080000.
  const uint32_t r = (code >> 10) & 31, g = (code >> 5) & 31, b = code & 31;
  return 0xFF000000u | r << 19 | g << 11 | b << 3;
}

// A shape of one opaque colour: 32-bit ARGB for the shapes the look draws
// with alpha, 5-6-5 for the background strips.
fshshape solid(const std::string &tag, uint16_t width, uint16_t height, uint32_t argb, bool sixteen,
               int16_t centrey = 0) {
  fshshape s;
  s.tag = tag;
  s.type = sixteen ? 0x78 : 0x7D;
  s.width = width;
  s.height = height;
  s.centrey = centrey;
  // The stride comes from fshrowbytes, not from width times the pixel size; the zero fill covers
  // whatever a row holds beyond its pixels.
  const int32_t row = fshrowbytes(s.type, width);
  s.pixels.assign(static_cast<size_t>(row) * height, 0);
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++) {
      uint8_t *p = s.pixels.data() + static_cast<size_t>(y) * row;
      if (sixteen) {
        // Drops the low 3, 2 and 3 bits of red, green and blue. Strip 0 of background 0 has code
        // 0x1001 and colour 0xFF200008, which packs to 0x2001 and is stored as the bytes 01 20.
        const uint16_t v = static_cast<uint16_t>(((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) | ((argb >> 3) & 0x1F));
        p[2 * x] = static_cast<uint8_t>(v);
        p[2 * x + 1] = static_cast<uint8_t>(v >> 8);
      } else {
        // Lowest byte first, so a pixel lies in memory as blue, green, red, alpha.
        for (int32_t k = 0; k < 4; k++) p[4 * x + k] = static_cast<uint8_t>(argb >> (8 * k));
      }
    }
  return s;
}

// Pads to two digits, so "LG" and 3 give "LG03". n must be 0 to 99: hundreds are dropped and 100
// would repeat the tag of 0.
std::string numbered(const char *prefix, int32_t n) {
  std::string tag = prefix;
  tag += static_cast<char>('0' + n / 10 % 10);
  tag += static_cast<char>('0' + n % 10);
  return tag;
}

// Tags run from MF00 to MF88 for font 0 and from TF00 to TF88 otherwise.
std::vector<uint8_t> font(int32_t which, const bgvivsizes &sizes) {
  fshfile f;
  for (int32_t i = 0; i < 89; i++)
    f.shapes.push_back(solid(numbered(which == 0 ? "MF" : "TF", i), bgglyphwidth(i, sizes),
                             bgglyphheight(i, sizes), bgglyphcolour(which, i), false, bgglyphoffset(i)));
  return buildfsh(f);
}

std::vector<uint8_t> single(const char *tag, uint16_t width, uint16_t height, uint32_t argb) {
  fshfile f;
  f.shapes.push_back(solid(tag, width, height, argb, false));
  return buildfsh(f);
}

}  // namespace

uint16_t bgglyphwidth(int32_t glyph, const bgvivsizes &sizes) {
  // The floor of 1 keeps a spread of 0 from dividing by zero; each glyph then has the base width.
  // With the default sizes glyph 7 is 12 + 7 % 5 = 14 wide.
  return static_cast<uint16_t>(sizes.glyphwidth + glyph % std::max<int32_t>(1, sizes.glyphwidthspread));
}
uint16_t bgglyphheight(int32_t, const bgvivsizes &sizes) { return sizes.glyphheight; }
int16_t bgglyphoffset(int32_t glyph) { return static_cast<int16_t>(glyph % 3); }
uint16_t bglogowidth(int32_t logo, const bgvivsizes &sizes) { return static_cast<uint16_t>(sizes.logowidth + 4 * logo); }
uint16_t bglogoheight(int32_t logo, const bgvivsizes &sizes) {
  return static_cast<uint16_t>(sizes.logoheight + 2 * logo);
}

// The code ranges must stay apart for a colour to tell its shape: 0x100 to 0x158 for the mode
// font, 0x180 to 0x1D8 for the title font, then logos from 0x400, corners from 0x500, sparkles
// from 0x600 and strips from 0x1001.
uint32_t bgglyphcolour(int32_t font, int32_t glyph) { return codecolour(0x100 + 0x80 * (font & 1) + (glyph & 0x7F)); }
uint32_t bglogocolour(int32_t logo) { return codecolour(0x400 + (logo & 15)); }
uint32_t bgcornercolour(int32_t corner) { return codecolour(0x500 + (corner & 1)); }
uint32_t bgsparklecolour(int32_t sparkle) { return codecolour(0x600 + (sparkle & 1)); }
// Each background takes four codes: strip 1 of background 2 is 0x1000 + 8 + 1 + 1 = 0x100A.
// Colours repeat after 1024 backgrounds, and strip 4 looks like strip 0.
uint32_t bgstripcolour(int32_t background, int32_t strip) {
  return codecolour(0x1000 + 4 * (background & 0x3FF) + (strip & 3) + 1);
}

// The look files are encoded here, so changing sizes afterwards does not alter them.
bgvivplan::bgvivplan(const bgvivsizes &wanted) : sizes(wanted) {
  files.push_back({"MODEFONT.FSH", font(0, sizes)});
  files.push_back({"TITLFONT.FSH", font(1, sizes)});
  fshfile logos;
  for (int32_t i = 0; i < 4; i++)
    logos.shapes.push_back(solid(numbered("LG", i), bglogowidth(i, sizes), bglogoheight(i, sizes), bglogocolour(i), false));
  files.push_back({"CRNRLOGO.FSH", buildfsh(logos)});
  files.push_back({"CRNRBACK.FSH", single("BACK", sizes.cornerwidth, sizes.cornerheight, bgcornercolour(0))});
  files.push_back({"CRNRFRWD.FSH", single("FRWD", sizes.cornerwidth, sizes.cornerheight, bgcornercolour(1))});
  fshfile effects;
  for (int32_t i = 0; i < 2; i++)
    effects.shapes.push_back(
        solid(numbered("SP", i), sizes.sparklewidth, sizes.sparkleheight, bgsparklecolour(i), false));
  files.push_back({"EFFECT.FSH", buildfsh(effects)});
}

// The name is stored as given, so the caller includes the extension.
bgvivplan &bgvivplan::background(const std::string &name, int32_t shapes) {
  fshfile f;
  for (int32_t s = 0; s < shapes; s++) f.shapes.push_back(solid(numbered("ST", s), 640, 160, bgstripcolour(backgrounds, s), true));
  files.push_back({name, buildfsh(f)});
  backgrounds++;
  return *this;
}

// Removes what is in the list now: a background added later under the same name stays. The
// background counter is not wound back, so later strips keep their colours. An unknown name
// changes nothing.
bgvivplan &bgvivplan::omit(const std::string &name) {
  files.erase(std::remove_if(files.begin(), files.end(), [&](const vivfile &v) { return v.name == name; }),
              files.end());
  return *this;
}

std::vector<uint8_t> bgvivplan::build() const { return buildviv(files); }

std::vector<uint8_t> buildbgviv(const std::vector<std::string> &screens, const bgvivsizes &sizes) {
  bgvivplan plan(sizes);
  for (const std::string &s : screens) plan.background(s);
  return plan.build();
}
