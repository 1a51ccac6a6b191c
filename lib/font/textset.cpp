// The text state and the current font: checking a font file, making it
// current, the kerning look-up, the state's save and restore and its setters.
#include <cstring>

#include "bytes.h"
#include "errors.h"
#include "shape.h"
#include "text.h"

namespace {

constexpr const char *textsetmodule = "font\\textset";

// Bits per glyph pixel of a glyph shape's type: 1 or 4, else 0.
int32_t glyphshapebits(uint8_t type) {
  if (type & SHAPE_PACKED) return 0;
  int32_t bits = shapetypebits(type);
  return bits == 1 || bits == 4 ? bits : 0;
}

}  // namespace

textstate text{};

fontglyph readglyph(const uint8_t *r) {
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

const char *fontfault(const uint8_t *f, size_t size) {
  if (size < static_cast<size_t>(fontheadersize)) return "the file is shorter than its header";
  uint64_t stated = fontfilesize(f);
  if (stated < static_cast<uint64_t>(fontheadersize) || stated > size) return "the file size is wrong";
  uint64_t count = get16le(f + 10);
  uint64_t records = get32le(f + 20);
  uint64_t shape = get32le(f + 28);
  if (records < static_cast<uint64_t>(fontheadersize) || records + count * fontglyphsize > stated)
    return "the glyph records lie outside the file";
  if (shape + shapeheadersize > stated) return "the glyph shape lies outside the file";
  int32_t bits = glyphshapebits(f[shape]);
  if (bits == 0) return "the glyph shape is not 1 or 4 bits deep";
  uint64_t width = shapewidth(f + shape), height = shapeheight(f + shape);
  uint64_t rowbytes = (width * bits + 7) / 8;
  if (shape + shapeheadersize + rowbytes * height > stated) return "the glyph pixels lie outside the file";
  for (uint64_t i = 0; i < count; i++) {
    fontglyph g = readglyph(f + records + i * fontglyphsize);
    if (uint64_t(g.x) + g.width > width || uint64_t(g.y) + g.height > height)
      return "a glyph lies outside the glyph shape";
  }
  return nullptr;
}

int32_t fontisjis(const uint8_t *f) {
  uint32_t flags = get32le(f + 12);
  if (((flags >> 16) & 3) == 2) return 1;
  if (get16le(f + 10) > 255) return 1;
  return fontfilesize(f) > 33 && f[33] != 0 ? 1 : 0;
}

void takefontfile(const uint8_t *f, const uint8_t *shape, int32_t glyphbits, int32_t rowbytes) {
  text.originx = static_cast<int8_t>(f[16]);
  text.originy = static_cast<int8_t>(f[17]);
  text.ascent = f[18];
  text.descent = f[19];
  text.lineheight = text.ascent + text.descent;
  text.lineheight2 = text.lineheight;
  text.fontset = fontsetmark;
  text.blend = 1;
  text.fontfile = f;
  text.glyphs = f + get32le(f + 20);
  text.glyphcount = get16le(f + 10);
  text.glyphshape = shape;
  text.glyphbits = glyphbits;
  text.rowbytes = rowbytes;
  text.kerningcount = 0;
  text.kerning = nullptr;
  text.reader = fontisjis(f) ? getcharjis : getcharbyte;
}

void setfont(const void *fontfile) {
  const uint8_t *f = static_cast<const uint8_t *>(fontfile);
  if (f == nullptr || memcmp(f, "FNT", 3) != 0) {
    char found[5] = {};
    if (f != nullptr) memcpy(found, f, 4);
    seterrorcontext(textsetmodule, "setfont", __LINE__);
    abortmessage("setfont - UNRECOGNIZED FONT SIGNATURE.\nFOUND %4.4s. SIGNATURE SHOULD BE FNTx\n", found);
    return;
  }
  if (const char *fault = fontfault(f, fontfilesize(f)); fault != nullptr) {
    seterrorcontext(textsetmodule, "setfont", __LINE__);
    abortmessage("setfont - INVALID FONT FILE.\n%s.\n", fault);
    return;
  }
  const uint8_t *shape = f + get32le(f + 28);
  const int32_t bits = glyphshapebits(shape[0]);
  takefontfile(f, shape, bits, (shapewidth(shape) * bits + 7) / 8);
  text.rampgiven = 0;
  text.foreground = 0;
  text.background = 0;
  text.rampkind = 0;
  text.ramp.fill(0);
  inittextdraw();
  text.offset = nullptr;
}

int32_t getkerning(int32_t character, int32_t previous) {
  for (int32_t i = 0; i < text.kerningcount && text.kerning != nullptr; i++)
    if (text.kerning[i].character == character && text.kerning[i].previous == previous) return text.kerning[i].adjust;
  return 0;
}

void savetextstate(void *buffer) { memcpy(buffer, &text, sizeof(textstate)); }

// The text draw buffer is the library's one buffer, not part of what a caller
// saves: the live one stays across a restore, so that restoring a state saved
// before it was made (or after it was freed) neither leaks nor dangles.
void restoretextstate(const void *buffer) {
  uint8_t *fontdraw = text.fontdraw;
  memcpy(&text, buffer, sizeof(textstate));
  text.fontdraw = fontdraw;
  updatetextramp();
}

charreaderproc currentcharreader() { return text.reader; }

void settextxy(int32_t x, int32_t y) {
  text.cursorx = x;
  text.cursory = y;
}

void settextblend(int32_t blend) {
  text.blend = blend;
  inittextdraw();
}

int32_t gettextblend() { return text.blend; }
int32_t gettextlineheight() { return text.lineheight; }

void settextramp(const uint32_t *ramp) {
  for (size_t i = 0; i < text.ramp.size(); i++) text.ramp[i] = ramp[i];
  text.rampgiven = 1;
  updatetextramp();
}
