// Hardware fonts: a loaded font file whose glyph shape is held as a texture
// of the renderer driver (through the dynamic texture manager); while one is
// current, the text routines collect a textured quad per glyph and hand the
// run to the driver as one quad mesh.
#pragma once

#include <cstdint>

#include "dtexture.h"
#include "morvel.h"

struct vramfont;

// The texture a hardware font's glyphs live in, and the font they are now.
struct vramfontslot {
  vramfont *owner;
  dtexnode *texture;
};

using vramfontdraw = void (*)(int32_t count, const screenvertex *vertices, const uint32_t *indices);

constexpr uint32_t vramfontid = 0x464F4E54;

struct vramfont {
  uint32_t id;               // vramfontid
  const uint8_t *fontfile;
  const uint8_t *glyphshape;
  vramfontslot *slot;        // null when none could be reserved
  int32_t size;              // the texture's side
  int32_t format;            // texture format id
  vramfontdraw draw;         // the font's own quad drawing, or null for the driver's
};

// A hardware font over a font file in memory; null when the file is unsound
// or its glyphs are not 4 bits deep (hardware fonts take only those).
vramfont *createvramfont(const void *fontfile);
// Loads "NAME.ffn" and makes a hardware font of it.
vramfont *loadvramfont(const char *name, uint32_t memclass);
int32_t pickvramfonttype();
void allocvramfonttexture(vramfont *font);
void freevramfonttexture(vramfont *font);
void removevramfont(vramfont *font);
void usevramfont(vramfont *font);
void setvramfont(vramfont *font);
void vramfontcolour(uint32_t argb);
void setvramfontdraw(vramfont *font, vramfontdraw routine);
// The texture side of a glyph shape of width x height.
int32_t vramfonttexturesize(int32_t width, int32_t height);
void makevramfonttexture(vramfont *font);

// The quad lists.
void allocvrflists(int32_t capacity);
void growvrflists(int32_t capacity);
void freevrflists();
// The text state's hooks while a hardware font is current.
void vrfbegin();
void vrfaddglyph(int32_t x, int32_t y, const uint8_t *shape, int32_t glyphx, int32_t glyphy, int32_t width,
                 int32_t height, int32_t rowbytes);
void vrfflush(int32_t lastcode);

// What tests look at: the lists, their count and capacity, the current font.
struct vrfstate {
  screenvertex *vertices;
  uint32_t *indices;
  int32_t count;
  int32_t capacity;
  vramfont *current;
  uint32_t corners[4];
  int32_t size;
};
const vrfstate &vrflists();
// The lists freed, no current font, white corners (tests).
void resetvramfonts();
