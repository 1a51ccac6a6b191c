// Font objects: fonts with their own scale, shear, colours, tab stops and
// kerning that turn strings into textured quads of screen vertices and hand
// them to a font device, which owns the glyph textures and draws the quads.
// The software device blends the glyphs into the current window.
#pragma once

#include <array>
#include <cstdint>

#include "morvel.h"
#include "text.h"

// The operations of a font device, in order.
struct fontdevice {
  void *(*texalloc)(int32_t width, int32_t height);
  // 4-bit glyph pixels (two a byte, the left pixel in the high nibble, rows of
  // (width + 1) / 2 bytes) and a 16-entry ARGB ramp.
  void (*texupload)(void *texture, const uint8_t *pixels, const uint32_t *ramp);
  void (*texfree)(void *texture);
  void (*texselect)(void *texture);
  void (*drawquads)(int32_t count, const screenvertex *vertices, const uint32_t *indices);
  void *(*memalloc)(int32_t bytes);
  void (*memfree)(void *block);
};

// Switches of a font object.
enum : uint32_t {
  FONT_MISSINGBOX = 1,
  FONT_CLIP = 2,
  FONT_KERN = 4,
};

struct fontobject {
  int32_t originx, originy;
  int32_t glyphbits;
  int32_t ascent, descent;
  int32_t lineheight, lineheight2;
  int32_t glyphcount;
  int32_t rowbytes;
  int32_t fontset;
  const uint8_t *fontfile;
  const uint8_t *glyphs;
  const uint8_t *glyphshape;
  charreaderproc reader;
  int32_t kerningcount;
  const kerningpair *kerning;
  int32_t tabcount;
  const int32_t *tabs;
  void *texture;
  std::array<uint32_t, 4> corners;  // vertex order 0-3
  std::array<uint32_t, 4> colours;  // the ramp colours C8, C9, C10, C11
  std::array<uint32_t, 16> ramp;
  int32_t stale;
  float shear, xscale, yscale;
  uint32_t switches;
  float clipminx, clipmaxx, clipminy, clipmaxy;
};

// A string's quads built once into device memory, and where they were built.
struct fontmesh {
  fontobject *font;
  int32_t count;  // vertices
  screenvertex *vertices;
  float x, y, z;
};

extern fontdevice softfontdevice;
extern const fontdevice *currentfontdevice;
void FONT_setdevice(const fontdevice *device);
// A block of the software device's memory ("MORVELFONT").
void *FONT_softfalloc(int32_t bytes);
void FONT_softffree(void *block);

fontobject *FONT_create(const void *fontfile);
void FONT_destroy(fontobject *font);
void FONT_maketexture(fontobject *font);
void FONT_freetexture(fontobject *font);
int32_t FONT_set(fontobject *font, int32_t parameter, uint32_t value);
uint32_t FONT_get(const fontobject *font, int32_t parameter);
const uint8_t *FONT_getcharacter(const fontobject *font, int32_t code);

void FONT_drawtext(fontobject *font, float x, float y, float z, const char *string);
void FONT_drawtextf(fontobject *font, float x, float y, float z, const char *format, ...)
    __attribute__((format(printf, 5, 6)));
fontmesh *FONT_allocmesh(fontobject *font, float x, float y, float z, const char *string);
void FONT_movemesh(fontmesh *mesh, float x, float y, float z);
void FONT_drawmesh(const fontmesh *mesh);
void FONT_freemesh(fontmesh *mesh);
void FONT_beginblock();
void FONT_endblock();
void FONT_textbox(fontobject *font, const char *string, float *x, float *y, float *width, float *height);

void FONT_settabs(fontobject *font, int32_t count, const int32_t *stops);
const int32_t *FONT_gettabs(const fontobject *font, int32_t *count);
void FONT_setkerning(fontobject *font, const kerningpair *pairs, int32_t count);
const kerningpair *FONT_getkerningpairs(const fontobject *font, int32_t *count);

// The quad index list (0, 1, 2, ... in device memory): made once (0 selects
// 400 entries), replaced by a longer one, freed.
int32_t FONT_initindices(int32_t count);
int32_t FONT_growindices(int32_t count);
void FONT_freeindices();
// The index list and its length (for the device's draw call and for tests).
const uint32_t *FONT_indices(int32_t *count);

// The integer texel position a glyph quad's vertex carries in u and v.
int32_t vertextexelu(const screenvertex &v);
int32_t vertextexelv(const screenvertex &v);
