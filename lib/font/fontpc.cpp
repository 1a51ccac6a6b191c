// The software font device: glyph textures in memory, drawn by blending
// 4-bit glyph pixels through the texture's ramp into the current window, and
// the device's memory ("MORVELFONT").
#include <cmath>
#include <cstring>

#include "bytes.h"
#include "createw.h"
#include "errors.h"
#include "font.h"
#include "pixel.h"
#include "shape.h"
#include "startup.h"
#include "textdraw.h"

namespace {

// A texture: its size, the glyph pixels behind a shape header (so that the
// glyph writer reads them as a 4-bit shape), and the draw buffer of its ramp.
struct softtexture {
  int32_t width, height;
  int32_t rowbytes;
  uint8_t *shape;
  uint8_t *fontdraw;
};

softtexture *selected = nullptr;

void *softtexalloc(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return nullptr;
  softtexture *t = static_cast<softtexture *>(FONT_softfalloc(sizeof(softtexture)));
  if (t == nullptr) return nullptr;
  t->width = width;
  t->height = height;
  t->rowbytes = (width + 1) / 2;
  int64_t bytes = int64_t(shapeheadersize) + int64_t(t->rowbytes) * height;
  t->shape = bytes < INT32_MAX ? static_cast<uint8_t *>(FONT_softfalloc(static_cast<int32_t>(bytes))) : nullptr;
  t->fontdraw = static_cast<uint8_t *>(FONT_softfalloc(fontdrawsize));
  if (t->shape == nullptr || t->fontdraw == nullptr) {
    FONT_softffree(t->shape);
    FONT_softffree(t->fontdraw);
    FONT_softffree(t);
    return nullptr;
  }
  memset(t->shape, 0, static_cast<size_t>(bytes));
  setshapetype(t->shape, SHAPE_4);
  put16le(t->shape + 4, static_cast<uint16_t>(width));
  put16le(t->shape + 6, static_cast<uint16_t>(height));
  memset(t->fontdraw, 0, fontdrawsize);
  forgetblendtables(t->fontdraw);
  return t;
}

void softtexupload(void *texture, const uint8_t *pixels, const uint32_t *ramp) {
  softtexture *t = static_cast<softtexture *>(texture);
  if (t == nullptr) return;
  memcpy(t->shape + shapeheadersize, pixels, static_cast<size_t>(t->rowbytes) * t->height);
  for (int32_t i = 0; i < 16; i++) {
    uint32_t a = ramp[i] >> 24, e = a << 24;
    for (int shift = 0; shift < 24; shift += 8) e |= ((((ramp[i] >> shift) & 0xFF) * a + 127) / 255) << shift;
    store32(t->fontdraw + 4 * i, e);
  }
  buildblendtables(t->fontdraw);
  fontdrawchanged();
}

void softtexfree(void *texture) {
  softtexture *t = static_cast<softtexture *>(texture);
  if (t == nullptr) return;
  if (selected == t) selected = nullptr;
  FONT_softffree(t->shape);
  forgetblendtables(t->fontdraw);
  FONT_softffree(t->fontdraw);
  FONT_softffree(t);
}

void softtexselect(void *texture) { selected = static_cast<softtexture *>(texture); }

int32_t roundpixel(float v) { return static_cast<int32_t>(std::lround(v)); }

// Each quad draws the texture rectangle from its first vertex's texel, as wide
// as its top edge and as high as its left edge, at its first vertex.
void softdrawquads(int32_t count, const screenvertex *v, const uint32_t *) {
  const softtexture *t = selected;
  if (t == nullptr || v == nullptr) return;
  for (int32_t q = 0; q < count; q++, v += 4) {
    int32_t width = roundpixel(v[1].x - v[0].x), height = roundpixel(v[2].y - v[0].y);
    if (width <= 0 || height <= 0) continue;
    blitglyphramp(t->fontdraw, roundpixel(v[0].x), roundpixel(v[0].y), t->shape, vertextexelu(v[0]),
                  vertextexelv(v[0]), width, height, t->rowbytes);
  }
}

void *softmemalloc(int32_t bytes) { return FONT_softfalloc(bytes); }

}  // namespace

void *FONT_softfalloc(int32_t bytes) {
  seterrorcontext("font\\fontpc", "FONT_softfalloc", __LINE__);
  return currentfontservices.allocate("MORVELFONT", bytes);
}

void FONT_softffree(void *block) {
  if (block != nullptr) currentfontservices.release(block);
}

fontdevice softfontdevice = {softtexalloc, softtexupload, softtexfree,    softtexselect,
                             softdrawquads, softmemalloc, FONT_softffree};
const fontdevice *currentfontdevice = &softfontdevice;

void FONT_setdevice(const fontdevice *device) { currentfontdevice = device; }
