// Drawing strings with the current font: the glyph look-up, the walk over a
// string, the opaque form, and the single-byte and JIS character readers.
#include <algorithm>
#include <array>
#include <climits>

#include "createw.h"
#include "errors.h"
#include "pixel.h"
#include "text.h"
#include "textdraw.h"

namespace {

constexpr const char *textformodule = "font\\textfor";

// Shift JIS codes of the full-width forms of the ASCII codes 32-127.
constexpr std::array<uint16_t, 96> fullwidth = [] {
  // Entry i belongs to code 32 + i. The runs start at 0, 16, 26, 33, 59, 65 and 91 and fill all 96
  // entries without a gap: 'A' is 65, entry 33, and gets 0x8260.
  std::array<uint16_t, 96> t{};
  constexpr uint16_t punctuation1[16] = {0x8140, 0x8149, 0x8167, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166,
                                         0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E};
  constexpr uint16_t punctuation2[7] = {0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197};
  constexpr uint16_t punctuation3[6] = {0x816D, 0x815F, 0x816E, 0x81AA, 0x8151, 0x8165};
  constexpr uint16_t punctuation4[5] = {0x816F, 0x8162, 0x8170, 0x8160, 0x81A6};
  for (int i = 0; i < 16; i++) t[i] = punctuation1[i];
  for (int i = 0; i < 10; i++) t[16 + i] = static_cast<uint16_t>(0x824F + i);
  for (int i = 0; i < 7; i++) t[26 + i] = punctuation2[i];
  for (int i = 0; i < 26; i++) t[33 + i] = static_cast<uint16_t>(0x8260 + i);
  for (int i = 0; i < 6; i++) t[59 + i] = punctuation3[i];
  for (int i = 0; i < 26; i++) t[65 + i] = static_cast<uint16_t>(0x8281 + i);
  for (int i = 0; i < 5; i++) t[91 + i] = punctuation4[i];
  return t;
}();

}  // namespace

const uint8_t *getcharacter(int32_t code) {
  if (text.fontset < fontsetmark) {
    seterrorcontext(textformodule, "getcharacter", __LINE__);
    abortmessage("fortext - font not set or font version incorrect\n");
    return nullptr;
  }
  if (code < 0 || code > 0xFFFF || text.glyphs == nullptr) return nullptr;
  int32_t position = code - 32;
  if (position >= 0 && position < text.glyphcount) {
    const uint8_t *r = text.glyphs + static_cast<ptrdiff_t>(position) * fontglyphsize;
    // In a font whose records run unbroken from code 32, the record sits at code - 32 and no
    // search is needed. A gap shifts the later records, so the code stored there must match before
    // it is trusted.
    if (glyphcode(r) == code) return r;
  }
  return static_cast<const uint8_t *>(
      searchwordkey(static_cast<uint16_t>(code), text.glyphs, text.glyphcount, fontglyphsize));
}

// Optional hook: when set, fortext calls it once after each string with the box around the glyphs
// it placed and the foreground colour.
textprinttraceproc textprinttrace = nullptr;

void fortext(const char *string) {
  if (string == nullptr) {
    seterrorcontext(textformodule, "fortext", __LINE__);
    abortmessage("fortext - STRING IS NULL\n");
    return;
  }
  int32_t x = text.cursorx + text.originx, y = text.cursory + text.originy;
  const int32_t linestart = text.cursorx;
  if (text.begin != nullptr) text.begin();
  const uint8_t *space = getcharacter(32);
  // A font without a space glyph gives spaces no width.
  const int32_t spaceadvance = space != nullptr ? decodeglyph(space).advance : 0;
  const uint8_t *cursor = reinterpret_cast<const uint8_t *>(string);
  int32_t code = 0, last = 0, previous = 0;
  int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  // Without a reader the loop ends at once. The index counts characters, not bytes, and includes
  // spaces and line feeds; the offset routine receives it.
  for (int32_t index = 0; (code = text.reader != nullptr ? text.reader(&cursor) : 0) != 0; index++) {
    last = code;
    if (code == 10) {
      y += text.ascent + text.descent;
      x = linestart;
    } else if (code < 33) {
      // Control codes other than line feed move on like a space. A code of 33 or more without a
      // glyph moves nothing.
      x += spaceadvance;
    } else if (const uint8_t *r = getcharacter(code); r != nullptr) {
      const fontglyph g = decodeglyph(r);
      if (text.kerningcount > 0) x += getkerning(code, previous);
      int32_t gx = x + g.xoffset, gy = y + g.yoffset;
      if (text.offset != nullptr) {
        // The offsets shift only where this glyph is drawn; x is left alone, so the glyphs after
        // it keep their places.
        int32_t dx = 0, dy = 0;
        text.offset(string, index, &dx, &dy);
        gx += dx;
        gy += dy;
      }
      if (text.writer != nullptr) text.writer(gx, gy, text.glyphshape, g.x, g.y, g.width, g.height, text.rowbytes);
      if (textprinttrace != nullptr && g.width > 0 && g.height > 0) {
        left = std::min(left, gx);
        top = std::min(top, gy);
        right = std::max(right, gx + g.width);
        bottom = std::max(bottom, gy + g.height);
      }
      x += g.advance;
    }
    // This is set for spaces, line feeds and missing glyphs as well, so kerning sees the character
    // really read before, and 0 at the start of the string.
    previous = code;
  }
  if (text.end != nullptr) text.end(last);
  if (textprinttrace != nullptr) {
    // No glyph with an area was placed, so the limits still hold their starting extremes; the hook
    // gets an empty box at zero.
    if (left > right) left = right = top = bottom = 0;
    textprinttrace(string, left, top, right, bottom, text.foreground);
  }
  text.cursorx = x - text.originx;
  text.cursory = y - text.originy;
}

void fortextxy(const char *string, int32_t x, int32_t y) {
  settextxy(x, y);
  fortext(string);
}

void fortextopaque(const char *string) {
  // No window to draw into (the display before it exists): nothing is drawn.
  if (currentwindow.base == nullptr) return;
  alignas(8) uint8_t saved[textstatesize];
  savetextstate(saved);
  settextblend(0);
  textcolour(text.foreground, text.background);
  int32_t bx = 0, by = 0, bw = 0, bh = 0;
  textbox(string, &bx, &by, &bw, &bh);
  fillrect(text.cursorx + bx, text.cursory + by, bw, bh, text.background);
  // The state is put back before the string is drawn, so the text keeps the caller's blending and
  // ramp, and the cursor movement of fortext outlasts this call.
  restoretextstate(saved);
  fortext(string);
}

void fortextopaquexy(int32_t x, int32_t y, const char *string) {
  settextxy(x, y);
  fortextopaque(string);
}

// The readers stay on the terminating zero, so that a caller that reads on
// never passes it.
int32_t getcharbyte(const uint8_t **cursor) {
  // The byte is read unsigned, so codes 128 to 255 stay positive; getcharacter refuses negative
  // ones.
  int32_t c = **cursor;
  if (c != 0) (*cursor)++;
  return c;
}

// A space becomes 0x8140, so in fortext a JIS string's spaces are looked up as glyphs. Line feed
// is outside the range and still breaks the line.
int32_t asciitojis(int32_t code) { return code >= 32 && code <= 127 ? fullwidth[code - 32] : code; }

// A lead byte followed by the string's terminating zero ends the string: the
// cursor stays on the zero.
int32_t getcharjis(const uint8_t **cursor) {
  int32_t first = **cursor;
  // A set high bit marks the first byte of a pair: 0x82 then 0x60 gives 0x8260, the same code a
  // plain 'A' gets below.
  if (first & 0x80) {
    int32_t second = (*cursor)[1];
    if (second == 0) {
      (*cursor)++;
      return 0;
    }
    *cursor += 2;
    return first << 8 | second;
  }
  if (first == 0) return 0;
  (*cursor)++;
  return asciitojis(first);
}
