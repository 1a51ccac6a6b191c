// The demo's fonts, rasterised when the tree is written from the free
// outline fonts the system has (DejaVu Sans, Sans Bold and Sans Mono of the
// package fonts-dejavu-core) through FreeType: the program's font files
// (4-bit anti-aliased glyph shapes) and the front-end look's picture fonts
// (32-bit shapes with alpha), each with the small letters, digits,
// punctuation and the Latin-1 letters of the program's five languages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class demoface : uint8_t { sans, bold, mono };

// A font file of the program: the codes 32-126 and 160-255 of a face at a
// pixel size, 4-bit glyphs.
std::vector<uint8_t> demofontfile(demoface face, int32_t pixels);
// A score digit font: the codes 32-64 (space, signs and digits) only, so
// that a large size still fits the 3D path's font texture.
std::vector<uint8_t> demodigitfontfile(demoface face, int32_t pixels);

// A picture font of the front-end look: one 32-bit shape a character of
// characters (in order), every shape as tall as the line, the glyph filled
// from top to bottom with a gradient of two colours and outlined in a dark
// one.  A shape is pad pixels wider than the glyph's advance on the right.
std::vector<uint8_t> demoglyphfont(demoface face, int32_t pixels, const std::string &characters, uint32_t top,
                                   uint32_t bottom, uint32_t outline, int32_t pad, const char *tagprefix);

// Coverage (0-255) of a face's glyph for code at a pixel size, as rows of
// width bytes, with its placement: the bitmap's left and top relative to the
// pen on the baseline, and the advance.  Used by the art for its initials.
struct demoglyphbitmap {
  int32_t width = 0, height = 0;
  int32_t left = 0, top = 0, advance = 0;
  std::vector<uint8_t> coverage;
};
demoglyphbitmap demoglyph(demoface face, int32_t pixels, uint32_t code);
// The line of a face at a pixel size: ascent and descent in pixels.
void demofacemetrics(demoface face, int32_t pixels, int32_t *ascent, int32_t *descent);

// The installed versions the fonts depend on ("freetype 2.12.1 dejavu
// 2.37"), for the tool's version; throws when a font file is missing.
std::string demofontversions();

// The licence notice that goes with copies of the fonts.
std::string demofontlicence();
