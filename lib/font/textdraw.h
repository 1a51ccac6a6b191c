// What the font routines share inside the library: a glyph record's fields
// read in place, for the loops that walk a string or a font's records once a
// glyph (readglyph is the same read, out of line), and the blend tables' note
// of which tables a draw buffer already holds.
#pragma once

#include <cstdint>

#include "bytes.h"
#include "text.h"

inline uint16_t glyphcode(const uint8_t *r) { return get16le(r); }

inline fontglyph decodeglyph(const uint8_t *r) {
  fontglyph g;
  g.code = get16le(r);
  g.width = r[2];
  g.height = r[3];
  g.x = get16le(r + 4);
  g.y = get16le(r + 6);
  g.advance = static_cast<int8_t>(r[8]);
  g.xoffset = static_cast<int8_t>(r[9]);
  g.yoffset = static_cast<int8_t>(r[10]);
  return g;
}

// A draw buffer made, cleared or about to be freed: its blend tables are built
// whole the next time.
void forgetblendtables(const uint8_t *fontdraw);
