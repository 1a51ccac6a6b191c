// The text state and the current font: checking a font file, making it
// current, the kerning look-up, the state's save and restore and its setters.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "bytes.h"
#include "errors.h"
#include "shape.h"
#include "text.h"
#include "textdraw.h"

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

fontglyph readglyph(const uint8_t *r) { return decodeglyph(r); }

namespace {

const char *checkfont(const uint8_t *f, size_t size) {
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
  const uint8_t *r = f + records;
  uint32_t right = 0, bottom = 0;
  for (uint64_t i = 0; i < count; i++, r += fontglyphsize) {
    right = std::max<uint32_t>(right, uint32_t(get16le(r + 4)) + r[2]);
    bottom = std::max<uint32_t>(bottom, uint32_t(get16le(r + 6)) + r[3]);
  }
  if (right > width || bottom > height) return "a glyph lies outside the glyph shape";
  return nullptr;
}

// Fonts found sound, by address, with every byte the check read: the header,
// the glyph shape's header and the glyph records.  A font made current again
// is compared with those bytes, not walked again.
struct soundfont {
  const uint8_t *f = nullptr;
  size_t size = 0;
  std::vector<uint8_t> read;
};
constexpr size_t soundfontcount = 8;
constexpr uint64_t soundfontrecords = 4096;  // larger fonts are checked each time
std::array<soundfont, soundfontcount> soundfonts;
size_t nextsoundfont = 0;

// Where a sound font's shape header and records lie.
uint64_t shapeoffset(const uint8_t *f) { return get32le(f + 28); }
uint64_t recordsoffset(const uint8_t *f) { return get32le(f + 20); }
uint64_t recordsbytes(const uint8_t *f) { return uint64_t(get16le(f + 10)) * fontglyphsize; }

bool knownsound(const uint8_t *f, size_t size) {
  for (const soundfont &s : soundfonts) {
    if (s.f != f || s.size != size || s.f == nullptr) continue;
    const uint8_t *read = s.read.data();
    if (memcmp(read, f, fontheadersize) != 0) return false;
    const uint64_t records = recordsbytes(f);
    return memcmp(read + fontheadersize, f + shapeoffset(f), shapeheadersize) == 0 &&
           memcmp(read + fontheadersize + shapeheadersize, f + recordsoffset(f), records) == 0;
  }
  return false;
}

void notesound(const uint8_t *f, size_t size) {
  const uint64_t records = recordsbytes(f);
  if (records > soundfontrecords * fontglyphsize) return;
  soundfont *s = nullptr;
  for (soundfont &k : soundfonts)
    if (k.f == f) s = &k;
  if (s == nullptr) {
    s = &soundfonts[nextsoundfont];
    nextsoundfont = (nextsoundfont + 1) % soundfontcount;
  }
  s->f = f;
  s->size = size;
  s->read.assign(f, f + fontheadersize);
  s->read.insert(s->read.end(), f + shapeoffset(f), f + shapeoffset(f) + shapeheadersize);
  s->read.insert(s->read.end(), f + recordsoffset(f), f + recordsoffset(f) + records);
}

}  // namespace

const char *fontfault(const uint8_t *f, size_t size) {
  if (knownsound(f, size)) return nullptr;
  const char *fault = checkfont(f, size);
  if (fault == nullptr) notesound(f, size);
  return fault;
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
