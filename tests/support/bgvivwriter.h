// Writer of the front-end look's archive "BG.VIV" for tests and benchmarks:
// the two bitmap fonts "MODEFONT.FSH" and "TITLFONT.FSH" (89 glyphs each),
// the four corner logos "CRNRLOGO.FSH", the corners "CRNRBACK.FSH" and
// "CRNRFRWD.FSH", the two sparkles "EFFECT.FSH", and the three-strip
// backgrounds of named screens.  Every shape is drawn here; its colours say
// which file and shape it is, so a test can tell them apart on the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vivwriter.h"

// The sizes the builder gives its shapes.
struct bgvivsizes {
  // Glyph i of a font is glyphwidth + i % glyphwidthspread pixels wide and
  // glyphheight high; its vertical offset (the shape's centre y) is i % 3.
  uint16_t glyphwidth = 12, glyphwidthspread = 5, glyphheight = 16;
  // Logo i is logowidth + 4 i wide and logoheight + 2 i high.
  uint16_t logowidth = 60, logoheight = 40;
  uint16_t cornerwidth = 139, cornerheight = 91;
  uint16_t sparklewidth = 6, sparkleheight = 6;
};

// The width, height and centre y the builder gives glyph i.
uint16_t bgglyphwidth(int32_t glyph, const bgvivsizes &sizes = {});
uint16_t bgglyphheight(int32_t glyph, const bgvivsizes &sizes = {});
int16_t bgglyphoffset(int32_t glyph);
uint16_t bglogowidth(int32_t logo, const bgvivsizes &sizes = {});
uint16_t bglogoheight(int32_t logo, const bgvivsizes &sizes = {});

// Opaque ARGB colours of the shapes, each exact in 5-6-5 and in 5-5-5
// pixels: a glyph of the mode font (0) or the title font (1), a logo, the
// back (0) and forward (1) corner, a sparkle, and strip s of background n.
uint32_t bgglyphcolour(int32_t font, int32_t glyph);
uint32_t bglogocolour(int32_t logo);
uint32_t bgcornercolour(int32_t corner);
uint32_t bgsparklecolour(int32_t sparkle);
uint32_t bgstripcolour(int32_t background, int32_t strip);

struct bgvivplan {
  bgvivsizes sizes;
  std::vector<vivfile> files;  // the six look files, then each background added

  explicit bgvivplan(const bgvivsizes &sizes = {});
  // A screen's background "NAME.FSH": three 640 x 160 strips of 16-bit
  // pixels, strip s in bgstripcolour (number, s), number the order of adding
  // from 0.  With a shape count other than 3 the file is damaged on purpose.
  bgvivplan &background(const std::string &name, int32_t shapes = 3);
  // Leaves a file out (to test what a missing file does).
  bgvivplan &omit(const std::string &name);
  std::vector<uint8_t> build() const;

 private:
  int32_t backgrounds = 0;
};

// The look files with the given sizes and backgrounds of these names.
std::vector<uint8_t> buildbgviv(const std::vector<std::string> &screens = {}, const bgvivsizes &sizes = {});
