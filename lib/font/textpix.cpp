// Measuring strings: the width of their first characters, and the box their
// glyphs cover, found by drawing them with a writer that only records.
#include <algorithm>
#include <cstring>

#include "errors.h"
#include "text.h"
#include "textdraw.h"

namespace {

// Sums kerning and advances to get a width, or runs fortext on a bounded copy of the string to get
// a box. For the box it borrows the shared text state: cursor, writer and hooks are replaced,
// recorded glyphs widen one file-wide box, and the old values go back at the end. Both walks use
// text.reader, and without one they stop before the first character.
constexpr const char *textpixmodule = "font\\textpix";
constexpr int32_t measuremax = 256;

struct extents {
  int32_t minx, miny, maxx, maxy;
};
extents measured{};

// The box starts at all zeros, so it takes in the origin: a glyph at x 2 that is 8 wide gives minx
// 0 and maxx 10.
void recordextents(int32_t x, int32_t y, const uint8_t *, int32_t, int32_t, int32_t width, int32_t height,
                   int32_t) {
  measured.minx = std::min(measured.minx, x);
  measured.miny = std::min(measured.miny, y);
  measured.maxx = std::max(measured.maxx, x + width);
  measured.maxy = std::max(measured.maxy, y + height);
}

}  // namespace

int32_t textnpixels(const char *string, int32_t n) {
  if (string == nullptr) {
    seterrorcontext(textpixmodule, "textnpixels", __LINE__);
    abortmessage("textnpixels - STRING IS NULL\n");
    return 0;
  }
  const uint8_t *cursor = reinterpret_cast<const uint8_t *>(string);
  int32_t width = 0, previous = 0;
  for (int32_t i = 0; i < n && text.reader != nullptr; i++) {
    int32_t code = text.reader(&cursor);
    if (code == 0) break;
    if (const uint8_t *r = getcharacter(code); r != nullptr) {
      if (text.kerningcount > 0) width += getkerning(code, previous);
      width += decodeglyph(r).advance;
    }
    // Set even when the font has no glyph for the code, so the next kerning look-up sees the real
    // neighbour.
    previous = code;
  }
  return width;
}

int32_t textpixels(const char *string) { return textnpixels(string, measuremax); }

void textnbox(const char *string, int32_t n, int32_t *x, int32_t *y, int32_t *width, int32_t *height) {
  if (string == nullptr) {
    seterrorcontext(textpixmodule, "textnbox", __LINE__);
    abortmessage("textnbox - STRING IS NULL\n");
    return;
  }
  // The first characters (at most 256 and at most n), as the reader walks them.
  char copy[2 * measuremax + 1];
  const uint8_t *start = reinterpret_cast<const uint8_t *>(string), *cursor = start;
  for (int32_t i = 0; i < std::min(n, measuremax) && text.reader != nullptr; i++) {
    const uint8_t *before = cursor;
    if (text.reader(&cursor) == 0) {
      cursor = before;
      break;
    }
  }
  // At most 256 characters were walked, so the 513 bytes of copy suffice as long as the reader
  // moves at most two bytes a character.
  size_t bytes = static_cast<size_t>(cursor - start);
  memcpy(copy, string, bytes);
  copy[bytes] = 0;

  const int32_t cursorx = text.cursorx, cursory = text.cursory;
  const glyphwriterproc writer = text.writer;
  const textbeginproc begin = text.begin;
  const textendproc end = text.end;
  text.cursorx = 0;
  text.cursory = 0;
  text.writer = recordextents;
  text.begin = nullptr;
  text.end = nullptr;
  measured = extents{};
  fortext(copy);
  *x = measured.minx;
  *y = measured.miny;
  *width = std::max(measured.maxx - measured.minx, text.cursorx);
  *height = measured.maxy - measured.miny;
  // The width above takes text.cursorx as fortext left it, so the restore has to come after.
  text.cursorx = cursorx;
  text.cursory = cursory;
  text.writer = writer;
  text.begin = begin;
  text.end = end;
}

void textbox(const char *string, int32_t *x, int32_t *y, int32_t *width, int32_t *height) {
  textnbox(string, measuremax, x, y, width, height);
}
