// Writer of font files (.ffn) for tests, fuzz seeds and benchmarks: the
// 32-byte header, the 11-byte glyph records and a 1 or 4-bit glyph shape
// (made through the shape file writer), and files damaged on request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ffnglyph {
  uint16_t code = 0;
  uint8_t width = 0, height = 0;
  uint16_t x = 0, y = 0;  // top-left corner in the glyph shape
  int8_t advance = 0, xoffset = 0, yoffset = 0;
};

enum class ffndamage {
  none,
  sizetoolarge,       // the header's file size exceeds the bytes written
  recordspastend,     // the glyph record count reaches past the file
  recordsinheader,    // the glyph records' offset points into the header
  shapepastend,       // the glyph shape's offset lies past the file
  pixelspastend,      // the glyph shape is taller than the pixels the file holds
  glyphoutsideshape,  // the last glyph's rectangle reaches past the shape's right edge
  shapeeightbits,     // the glyph shape is an 8-bit shape
};

struct ffnfont {
  std::string signature = "FNTF";
  uint16_t format = 100;
  uint32_t flags = 0;
  int8_t originx = 0, originy = 0;
  uint8_t ascent = 0, descent = 0;
  int32_t bits = 1;  // glyph shape depth: 1 or 4
  uint16_t shapewidth = 0, shapeheight = 0;
  // One value a pixel (0-1 or 0-15), row by row; shorter: the rest 0.
  std::vector<uint8_t> image;
  std::vector<ffnglyph> glyphs;
  ffndamage damage = ffndamage::none;
};

std::vector<uint8_t> buildffn(const ffnfont &font);

// A font of glyphs for the codes given, side by side in one row of cells of
// width x height pixels, advance = width + 1.  Glyph i's pixels are set in a
// pattern of its own: in 1-bit fonts the cell's outline; in 4-bit fonts pixel
// (px, py) holds (px + py + i) % 15 + 1.
ffnfont ffncells(const std::vector<uint16_t> &codes, int32_t bits, uint8_t width, uint8_t height);
