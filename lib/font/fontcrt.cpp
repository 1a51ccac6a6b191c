// Making and destroying font objects, their glyph texture and colour ramp,
// their parameters, tab stops and kerning pairs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "bytes.h"
#include "createw.h"
#include "errors.h"
#include "font.h"
#include "shape.h"

namespace {

// Turns a checked font file into a font object and uploads its glyph sheet with a 16-entry colour
// ramp mixed from four colours. The object points into the file's bytes, so the file must outlive
// it. FONT_set changes scales, switches and colours; a changed ramp colour marks the texture
// stale, and FONT_maketexture then uploads pixels and ramp again into the same texture.
constexpr const char *fontcrtmodule = "font\\fontcrt";

// Glyph bits of a glyph shape type: 1 for the 1-bit types, else 4.
int32_t objectglyphbits(uint8_t type) {
  switch (type & 0x7F) {
    case 1:
    case 0x44:
    case 0x56:
    case 0x60:
    case 0x79:
      return 1;
    default:
      return 4;
  }
}

// Each ARGB channel (p wp + q wq) / (wp + wq), within 0-255.
uint32_t blendweighted(uint32_t p, int32_t wp, uint32_t q, int32_t wq) {
  uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    int32_t c = (int32_t((p >> shift) & 0xFF) * wp + int32_t((q >> shift) & 0xFF) * wq) / (wp + wq);
    result |= static_cast<uint32_t>(std::clamp(c, 0, 255)) << shift;
  }
  return result;
}

void buildramp(fontobject *font) {
  const uint32_t c8 = font->colours[0], c9 = font->colours[1], c10 = font->colours[2], c11 = font->colours[3];
  const uint32_t flags = get32le(font->fontfile + 12);
  auto &r = font->ramp;
  // Flag 2 wins over flag 4. The entries run from the third colour through the second to the
  // first, then back towards the third: r[2] is 3/4 third and 1/4 second, r[5] is 4/5 second and
  // 1/5 first.
  if (flags & 2) {
    r[0] = (c9 >> 24) == 0 ? 0 : c9;
    r[1] = c10;
    r[2] = blendweighted(c10, 3, c9, 1);
    r[3] = blendweighted(c10, 2, c9, 2);
    r[4] = blendweighted(c10, 1, c9, 3);
    for (int32_t k = 0; k < 4; k++) r[5 + k] = blendweighted(c9, 4 - k, c8, k + 1);
    r[9] = c8;
    for (int32_t k = 0; k < 4; k++) r[10 + k] = blendweighted(c8, 4 - k, c10, k + 1);
    r[14] = 0;
    r[15] = 0;
  } else if (flags & 4) {
    // A fully clear background takes the other colour's RGB at alpha 0, so only alpha changes
    // along the blend and no other tint enters.
    uint32_t b = (c9 >> 24) == 0 ? (c11 & 0xFFFFFF) : c9;
    for (int32_t i = 0; i < 8; i++) r[i] = blendweighted(b, 8 - i, c11, i);
    // Entry 8 is the fourth colour itself (weights 7 and 0), entry 15 the first (0 and 7).
    for (int32_t k = 0; k < 8; k++) r[8 + k] = blendweighted(c11, 7 - k, c8, k);
  } else {
    uint32_t b = (c9 >> 24) == 0 ? (c8 & 0xFFFFFF) : c9;
    // With the default colours entry 8 has alpha 255 * 8 / 15 = 136, giving 0x88FFFFFF.
    for (int32_t i = 0; i < 16; i++) r[i] = blendweighted(c8, i, b, 15 - i);
  }
}

// Parameters travel as signed 16.16 bits in a uint32_t: 1.5 is 0x00018000, -0.5 is 0xFFFF8000.
uint32_t tofixed(float v) { return static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 65536.0))); }
float fromfixed(uint32_t v) { return static_cast<float>(static_cast<int32_t>(v) / 65536.0); }

}  // namespace

fontobject *FONT_create(const void *fontfile) {
  const uint8_t *f = static_cast<const uint8_t *>(fontfile);
  if (f == nullptr || memcmp(f, "FNT", 3) != 0) {
    char found[5] = {};
    if (f != nullptr) memcpy(found, f, 4);
    seterrorcontext(fontcrtmodule, "FONT_create", __LINE__);
    abortmessage("setfont - UNRECOGNIZED FONT SIGNATURE.\nFOUND %4.4s. SIGNATURE SHOULD BE FNTx\n", found);
    return nullptr;
  }
  // This check comes before the header's offsets are followed below.
  if (const char *fault = fontfault(f, fontfilesize(f)); fault != nullptr) {
    seterrorcontext(fontcrtmodule, "FONT_create", __LINE__);
    abortmessage("setfont - INVALID FONT FILE.\n%s.\n", fault);
    return nullptr;
  }
  fontobject *font = static_cast<fontobject *>(currentfontdevice->memalloc(sizeof(fontobject)));
  if (font == nullptr) return nullptr;
  *font = fontobject{};
  const uint8_t *shape = f + get32le(f + 28);
  font->originx = static_cast<int8_t>(f[16]);
  font->originy = static_cast<int8_t>(f[17]);
  font->glyphbits = objectglyphbits(shape[0]);
  font->ascent = f[18];
  font->descent = f[19];
  font->lineheight = font->ascent + font->descent;
  font->lineheight2 = font->lineheight;
  font->glyphcount = get16le(f + 10);
  font->rowbytes = (shapewidth(shape) * font->glyphbits + 7) / 8;
  font->fontset = fontsetmark;
  font->fontfile = f;
  font->glyphs = f + get32le(f + 20);
  font->glyphshape = shape;
  font->reader = fontisjis(f) ? getcharjis : getcharbyte;
  FONT_set(font, 0, 0);
  font->corners.fill(0xFFFFFFFF);
  font->colours = {0xFFFFFFFF, 0x00FFFFFF, 0xFF000000, 0xFF000000};
  font->clipminx = static_cast<float>(currentwindow.minx);
  font->clipmaxx = static_cast<float>(currentwindow.maxx);
  font->clipminy = static_cast<float>(currentwindow.miny);
  font->clipmaxy = static_cast<float>(currentwindow.maxy);
  FONT_maketexture(font);
  // The bottom of glyph 65 becomes the baseline: height 14 at offset 2 gives an ascent of 16. The
  // line height keeps the header's sum. The look-up needs fontset, glyphs and glyphcount, set
  // above.
  if (const uint8_t *a = FONT_getcharacter(font, 65); a != nullptr) {
    fontglyph g = readglyph(a);
    int32_t ascent = font->ascent;
    font->ascent = g.height + g.yoffset;
    font->descent = ascent - font->ascent;
  }
  return font;
}

void FONT_destroy(fontobject *font) {
  if (font == nullptr) return;
  FONT_freetexture(font);
  currentfontdevice->memfree(font);
}

void FONT_maketexture(fontobject *font) {
  const uint8_t *shape = font->glyphshape;
  const int32_t width = shapewidth(shape), height = shapeheight(shape);
  // An existing texture is kept, so a colour change only costs a new upload.
  if (font->texture == nullptr) font->texture = currentfontdevice->texalloc(width, height);
  if (font->texture == nullptr) return;
  buildramp(font);
  // The device takes 4-bit pixels: 1-bit glyphs are widened, set pixels 15.
  const int32_t rowbytes = (width + 1) / 2;
  const size_t bytes = static_cast<size_t>(rowbytes) * height;
  uint8_t *pixels = static_cast<uint8_t *>(currentfontdevice->memalloc(static_cast<int32_t>(bytes)));
  if (pixels == nullptr) return;
  const uint8_t *source = shape + shapeheadersize;
  if (font->glyphbits == 4) {
    // Rows of 4-bit glyphs are equally long in file and texture: width 5 gives 3 bytes in both.
    memcpy(pixels, source, bytes);
  } else {
    memset(pixels, 0, bytes);
    // Pixel x = 10 is bit 0x20 of source byte 1 and goes to the high half of texture byte 5.
    for (int32_t y = 0; y < height; y++)
      for (int32_t x = 0; x < width; x++)
        if (source[static_cast<size_t>(y) * font->rowbytes + x / 8] & (0x80 >> (x & 7)))
          pixels[static_cast<size_t>(y) * rowbytes + x / 2] |= (x & 1) ? 0x0F : 0xF0;
  }
  currentfontdevice->texupload(font->texture, pixels, font->ramp.data());
  currentfontdevice->memfree(pixels);
  font->stale = 0;
}

void FONT_freetexture(fontobject *font) {
  if (font->texture != nullptr) currentfontdevice->texfree(font->texture);
  font->texture = nullptr;
  font->stale = 1;
}

int32_t FONT_set(fontobject *font, int32_t parameter, uint32_t value) {
  switch (parameter) {
    case 0:
      font->shear = 0.0f;
      font->xscale = 1.0f;
      font->yscale = 1.0f;
      return 1;
    case 1:
      font->shear = fromfixed(value);
      return 1;
    case 2:
      font->xscale = fromfixed(value);
      return 1;
    case 3:
      font->yscale = fromfixed(value);
      return 1;
    case 4:
      // The value is the line height after scaling, so the scale is divided out: 32.0 at yscale 2
      // stores 16, and FONT_get multiplies it back to 32.0. A zero scale leaves the height
      // unchanged.
      if (font->yscale != 0.0f)
        font->lineheight = static_cast<int32_t>(std::lround(static_cast<int32_t>(value) / 65536.0 / font->yscale));
      return 1;
    case 5:
    case 6:
    case 7: {
      // Parameters 5, 6 and 7 are bits 0, 1 and 2; the value 1 sets the bit, other values clear
      // it.
      uint32_t bit = 1u << (parameter - 5);
      font->switches = value == 1 ? font->switches | bit : font->switches & ~bit;
      return 1;
    }
    case 8:
    case 9:
    case 10:
    case 11:
      // Ramp colours live in the uploaded texture, so a real change must force a new upload.
      if (font->colours[parameter - 8] != value) font->stale = 1;
      font->colours[parameter - 8] = value;
      return 1;
    case 12:
      // Corner colours go into the vertices when quads are built, so the texture is not marked
      // stale.
      font->corners.fill(value);
      return 1;
    case 13:
    case 14:
    case 15:
    case 16:
      font->corners[parameter - 13] = value;
      return 1;
    default:
      return 0;
  }
}

uint32_t FONT_get(const fontobject *font, int32_t parameter) {
  switch (parameter) {
    case 1:
      return tofixed(font->shear);
    case 2:
      return tofixed(font->xscale);
    case 3:
      return tofixed(font->yscale);
    case 4:
      return static_cast<uint32_t>(static_cast<int32_t>(std::lround(font->lineheight * font->yscale * 65536.0)));
    case 5:
    case 6:
    case 7:
      return (font->switches >> (parameter - 5)) & 1;
    case 8:
    case 9:
    case 10:
    case 11:
      return font->colours[parameter - 8];
    // Parameter 12 sets four corners but reads back just the first.
    case 12:
    case 13:
      return font->corners[0];
    case 14:
    case 15:
    case 16:
      return font->corners[parameter - 13];
    default:
      return 0;
  }
}

void FONT_settabs(fontobject *font, int32_t count, const int32_t *stops) {
  // A null list or a negative count means no stops. The array is not copied and must stay alive
  // while the font uses it.
  font->tabcount = stops != nullptr ? std::max(count, 0) : 0;
  font->tabs = stops;
}

const int32_t *FONT_gettabs(const fontobject *font, int32_t *count) {
  if (count != nullptr) *count = font->tabcount;
  return font->tabs;
}

void FONT_setkerning(fontobject *font, const kerningpair *pairs, int32_t count) {
  font->kerning = pairs;
  font->kerningcount = pairs != nullptr ? std::max(count, 0) : 0;
  // Kerning is switched on even for a null list; the quad builder tests the pointer as well.
  font->switches |= FONT_KERN;
}

const kerningpair *FONT_getkerningpairs(const fontobject *font, int32_t *count) {
  if (count != nullptr) *count = font->kerningcount;
  return font->kerning;
}
