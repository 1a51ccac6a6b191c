// Hardware fonts: the glyph shape converted to a texture format the driver
// supports and uploaded through the dynamic texture manager, and the quad
// writer that the text routines call while a hardware font is current.
#include "vramfont.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bytes.h"
#include "convshp.h"
#include "errors.h"
#include "graphics.h"
#include "loadfile.h"
#include "mem.h"
#include "morveldll.h"
#include "palette.h"
#include "plat/env.h"
#include "shape.h"
#include "text.h"

namespace {

// Turns a 4-bit font into a square texture and its text into textured quads. Creating a font picks
// size and format and reserves a texture slot, but the glyphs are converted only when usevramfont
// finds that the slot's owner is another font or none. setvramfont then hooks the quad writer into
// the text state: begin empties the lists and selects the texture, each glyph adds four vertices,
// and flush hands the quads over. These steps share one lists state, which holds the current font,
// its texture size and the corner colours.
constexpr const char *vramfontmodule = "font\\vramfont";
constexpr int32_t firstcapacity = 400;
constexpr uint32_t firstmemclass = 0;

// Bits per texel by format id 0..8, and the shape type each converts to.
constexpr int32_t texelbits[9] = {0, 4, 8, 15, 16, 24, 32, 16, 8};
constexpr uint8_t shapetypes[8] = {0, SHAPE_4, SHAPE_8, SHAPE_1555, SHAPE_565, SHAPE_24, SHAPE_32, SHAPE_4444};

// Starts without vertex or index blocks; usevramfont or the first glyph written makes them.
vrfstate lists{nullptr, nullptr, 0, 0, nullptr, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0};

// The hardware fonts alive, so that a slot two fonts share is freed with the last.
std::vector<vramfont *> livefonts;

// The highest format is itself a valid index, hence the <=. A missing driver description or table
// counts as no support.
bool supported(const driverabout *a, int32_t format) {
  return a != nullptr && a->textureformats != nullptr && format >= 0 && format <= a->texturemaxformat &&
         a->textureformats[format] != 0;
}

bool palette565(const driverabout *a) {
  return a != nullptr && a->paletteformats != nullptr && TEXTURE_RGB_565 <= a->palettemaxformat &&
         a->paletteformats[TEXTURE_RGB_565] != 0;
}

// Rounds up to whole bytes, and a 15-bit pixel takes 16 bits: 5 pixels of 4 bits are 20 bits, so 3
// bytes.
int32_t rowbytesof(int32_t bits, int32_t pixels) { return (pixels * (bits == 15 ? 16 : bits) + 7) / 8; }

// A copy of the 4-bit glyph shape with the nibbles of every pixel byte
// swapped (the left pixel in the low nibble), in a block of the default class.
uint8_t *swappedglyphs(const uint8_t *shape) {
  int32_t width = shapewidth(shape), height = shapeheight(shape);
  int32_t bytes = shapeheadersize + rowbytesof(4, width) * height;
  auto *copy = static_cast<uint8_t *>(reservememadr("FONT_swap", bytes, defaultmemtype));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, shape, static_cast<size_t>(bytes));
  // The header before the pixels stays as copied; a pixel byte 0x12 becomes 0x21.
  for (int32_t i = shapeheadersize; i < bytes; i++) copy[i] = static_cast<uint8_t>((copy[i] << 4) | (copy[i] >> 4));
  return copy;
}

// The library's own conversion for alpha-intensity 4:4: a byte a pixel, the
// high nibble from the alpha of the pixel's palette entry and the low nibble
// from its green; "CSHP" follows the pixels.
uint8_t *convertai44(const uint8_t *shape) {
  int32_t width = shapewidth(shape), height = shapeheight(shape);
  int32_t sourcerow = rowbytesof(4, width);
  // The last 4 bytes are room for the mark written after the pixels.
  int32_t bytes = shapeheadersize + width * height + 4;
  auto *made = static_cast<uint8_t *>(reservememadr("FONT_convert", bytes, defaultmemtype));
  if (made == nullptr) return nullptr;
  std::memset(made, 0, shapeheadersize);
  setshapetype(made, SHAPE_8);
  setshapesize(made, width, height);
  std::memcpy(made + 8, shape + 8, 8);  // hot spot and position
  uint8_t *out = shapepixels(made);
  const uint8_t *in = shapepixels(shape);
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++) {
      uint8_t b = in[y * sourcerow + x / 2];
      uint32_t index = (x & 1) != 0 ? (b >> 4) : (b & 15);  // swapped: the left pixel is the low nibble
      uint32_t entry = palette[index];
      // Palette entry 0x88FFFFFF gives alpha nibble 8 and green nibble 15, so the byte 0x8F.
      out[y * width + x] = static_cast<uint8_t>((((entry >> 24) >> 4) << 4) | (((entry >> 8) & 0xFF) >> 4));
    }
  std::memcpy(made + bytes - 4, "CSHP", 4);
  return made;
}

// A copy of a shape of the same type (the conversion of a type into itself).
uint8_t *copyshape(const uint8_t *shape, int32_t bits) {
  int32_t bytes = shapeheadersize + rowbytesof(bits, shapewidth(shape)) * shapeheight(shape);
  auto *made = static_cast<uint8_t *>(reservememadr("FONT_copy", bytes, defaultmemtype));
  if (made != nullptr) std::memcpy(made, shape, static_cast<size_t>(bytes));
  return made;
}

// The ramp a hardware font's glyphs are converted through.
void setramp(const uint8_t *fontfile) {
  // Writes the first 16 entries of the shared palette, which convertai44 and the indexed upload
  // read afterwards.
  uint32_t flags = get32le(fontfile + 12);
  if ((flags & 2) != 0) {
    const std::array<uint32_t, 16> ramp = aaramp(0xFFFFFFFF, 0xFF000000);
    for (int32_t i = 0; i < 16; i++) palette[static_cast<size_t>(i)] = ramp[i];
  } else {
    // White with alpha rising in steps of 17: index 5 gives 0x55FFFFFF and index 15 gives
    // 0xFFFFFFFF.
    for (uint32_t i = 0; i < 16; i++) palette[i] = (i << 28) + (i << 24) + 0xFFFFFF;
  }
}

void purge(void *block) {
  if (block != nullptr) purgememadr(block);
}

}  // namespace

// The smallest of 32, 64, 128 and 256 that holds the longer side: 100 by 60 gives 128. A side
// above 256 still gives 256, and makevramfonttexture then crops the shape.
int32_t vramfonttexturesize(int32_t width, int32_t height) {
  int32_t side = width > height ? width : height;
  if (side > 128) return 256;  // 256 and more, and the shapes between 128 and 256
  for (int32_t s : {32, 64, 128})
    if (s >= side) return s;
  return 256;
}

int32_t pickvramfonttype() {
  char value[32];
  if (plat::getenvironment("VRAMFONTTYPE", value, sizeof value)) {
    char *end = nullptr;
    long chosen = strtol(value, &end, 10);
    // The chosen number is taken without asking the driver. With 9 or 10, texelbits has no entry,
    // the row comes out as 0 bytes and makevramfonttexture uploads nothing.
    if (end != value && chosen >= 0 && chosen <= 10) return static_cast<int32_t>(chosen);
  }
  const driverabout *a = MORVEL_about();
  if (supported(a, TEXTURE_ALPHAINTENSITY_44)) return TEXTURE_ALPHAINTENSITY_44;
  if (supported(a, TEXTURE_ARGB_4444)) return TEXTURE_ARGB_4444;
  // An indexed format counts only if the driver also takes a 565 palette; otherwise the choice
  // falls through to 8888.
  if (palette565(a) && supported(a, TEXTURE_INDEX_4)) return TEXTURE_INDEX_4;
  if (palette565(a) && supported(a, TEXTURE_INDEX_8)) return TEXTURE_INDEX_8;
  if (supported(a, TEXTURE_ARGB_8888)) return TEXTURE_ARGB_8888;
  return TEXTURE_NA;
}

// Returns null for a file that fontfault rejects or whose glyphs are not 4 bits deep. The font
// keeps pointers into the file, so the file has to stay in memory as long as the font does.
vramfont *createvramfont(const void *fontfile) {
  const auto *f = static_cast<const uint8_t *>(fontfile);
  if (f == nullptr || fontfault(f, fontfilesize(f)) != nullptr) return nullptr;
  const uint8_t *shape = f + get32le(f + 28);
  if (shapetypebits(shapetypebyte(shape)) != 4) return nullptr;
  seterrorcontext(vramfontmodule, "createvramfont", __LINE__);
  auto *font = static_cast<vramfont *>(reservememadr("FONT", sizeof(vramfont), firstmemclass));
  if (font == nullptr) return nullptr;
  std::memset(font, 0, sizeof *font);
  font->id = vramfontid;
  font->fontfile = f;
  font->glyphshape = shape;
  font->size = vramfonttexturesize(shapewidth(shape), shapeheight(shape));
  font->format = pickvramfonttype();
  font->draw = nullptr;
  // freevramfonttexture looks through this list for other users of a slot, so a live font has to
  // be in it.
  livefonts.push_back(font);
  allocvramfonttexture(font);
  return font;
}

vramfont *loadvramfont(const char *name, uint32_t memclass) {
  char path[260];
  // A null name gives the path ".ffn", and a path of 260 characters or more is cut to fit.
  snprintf(path, sizeof path, "%s.ffn", name != nullptr ? name : "");
  void *file = loadfileadr(path, memclass);
  if (file == nullptr) return nullptr;
  return createvramfont(file);
}

void allocvramfonttexture(vramfont *font) {
  if (font == nullptr) return;
  seterrorcontext(vramfontmodule, "allocvramfonttexture", __LINE__);
  auto *slot = static_cast<vramfontslot *>(reservememadr("FONT", sizeof(vramfontslot), firstmemclass));
  font->slot = slot;
  if (slot == nullptr) return;  // the font goes without a texture
  // No owner means that no glyphs have been converted into this texture yet, so the first
  // usevramfont fills it.
  slot->owner = nullptr;
  // The palette format travels as the driver's hint.
  int32_t paletteformat = palette565(MORVEL_about()) ? TEXTURE_RGB_565 : TEXTURE_NA;
  slot->texture = dtexcreate(font->size, font->size, font->format, paletteformat, 0, "VRAMFONT");
}

void freevramfonttexture(vramfont *font) {
  if (font == nullptr || font->slot == nullptr) return;
  vramfontslot *slot = font->slot;
  // The font lets go of the slot even when it is shared. If two fonts hold one slot, the first
  // call only detaches its font and the second purges the slot.
  font->slot = nullptr;
  for (vramfont *other : livefonts)
    if (other != font && other->slot == slot) return;  // another font still draws from it
  purgememadr(slot);
}

void removevramfont(vramfont *font) {
  if (font == nullptr) return;
  // Cleared before the font's block is purged, since vrfbegin and vrfflush follow this pointer.
  if (lists.current == font) lists.current = nullptr;
  freevramfonttexture(font);
  for (size_t i = 0; i < livefonts.size(); i++)
    if (livefonts[i] == font) {
      livefonts.erase(livefonts.begin() + static_cast<ptrdiff_t>(i));
      break;
    }
  purgememadr(font);
  // The lists go even if another font is current; they are made again by the next usevramfont or
  // by vrfaddglyph.
  freevrflists();
}

// Converts the glyphs, pads or crops them to the square and uploads the result. Each early return
// leaves the slot's owner as it was, so a later usevramfont tries again.
void makevramfonttexture(vramfont *font) {
  if (font == nullptr || font->slot == nullptr) return;
  int32_t format = font->format;
  // Has to come before the conversion, which looks pixel values up in the palette.
  setramp(font->fontfile);
  uint8_t *swapped = swappedglyphs(font->glyphshape);
  if (swapped == nullptr) return;
  uint8_t *converted = nullptr;
  if (format == TEXTURE_ALPHAINTENSITY_44) {
    converted = convertai44(swapped);
  } else if (format >= 1 && format <= 7) {
    // Even without a change of type a separate block is made, because swapped is purged before
    // converted is read.
    if (shapetypes[format] == SHAPE_4)
      converted = copyshape(swapped, 4);
    else
      converted = static_cast<uint8_t *>(convertshapetypex(swapped, shapetypes[format], 0, 0));
  }
  purge(swapped);
  int32_t S = font->size;
  // Stays 0 for a format outside the table, which makes row 0 and ends the work below.
  int32_t bits = format >= 0 && format <= 8 ? texelbits[format] : 0;
  int32_t row = rowbytesof(bits, S);
  if (converted == nullptr || row == 0) {
    purge(converted);
    return;
  }
  auto *square = static_cast<uint8_t *>(reservememadr("FONT_texture", row * S, defaultmemtype));
  if (square == nullptr) {
    purge(converted);
    return;
  }
  // Texels to the right of and below a smaller shape stay zero.
  std::memset(square, 0, static_cast<size_t>(row) * S);
  int32_t width = shapewidth(converted), height = shapeheight(converted);
  int32_t convertedbits = format == TEXTURE_ALPHAINTENSITY_44 ? 8 : bits;
  int32_t sourcerow = rowbytesof(convertedbits, width);
  int32_t rows = height < S ? height : S;
  // Cropped to the square: of a shape 300 pixels wide, 256 are copied when S is 256.
  int32_t copy = rowbytesof(convertedbits, width < S ? width : S);
  // The two strides differ: at 4 bits, a shape 100 wide has rows of 50 bytes while a 128 square
  // has rows of 64.
  for (int32_t y = 0; y < rows; y++)
    std::memcpy(square + static_cast<size_t>(y) * row, shapepixels(converted) + static_cast<size_t>(y) * sourcerow,
                static_cast<size_t>(copy));
  // Indexed textures take their colours from the ramp the glyphs were made with.
  const void *texturepalette = nullptr;
  // Declared out here because texturepalette may point into it until dtexupdate has run.
  uint32_t clut[256];
  if (getshapeclut(converted) != nullptr)
    texturepalette = getclutptr(converted, clut);
  else if (format == TEXTURE_INDEX_4 || format == TEXTURE_INDEX_8)
    texturepalette = palette.data();
  dtexupdate(font->slot->texture, square, texturepalette);
  purge(square);
  purge(converted);
  // Set last, so that only a finished upload marks the slot as holding this font's glyphs. Fonts
  // that share a slot take it from each other here and are converted again on their next use.
  font->slot->owner = font;
}

// The lists are made even for a null font, which otherwise changes nothing.
void usevramfont(vramfont *font) {
  if (lists.vertices == nullptr) allocvrflists(firstcapacity);
  if (font == nullptr) return;
  lists.size = font->size;
  if (font->slot != nullptr && font->slot->owner != font) makevramfonttexture(font);
  lists.current = font;
}

// takefontfile fills in the metrics, glyph records and reader but leaves the writer and hooks
// alone, so those are set here. After this the text routines produce quads instead of pixels.
void setvramfont(vramfont *font) {
  if (font == nullptr) return;
  const uint8_t *shape = font->glyphshape;
  const int32_t bits = shapetypebits(shapetypebyte(shape));
  takefontfile(font->fontfile, shape, bits, rowbytesof(bits, shapewidth(shape)));
  text.offset = nullptr;
  usevramfont(font);
  text.writer = vrfaddglyph;
  text.begin = vrfbegin;
  text.end = vrfflush;
}

// Affects only glyphs added later, as vrfaddglyph stores the colour in each vertex.
void vramfontcolour(uint32_t argb) {
  for (uint32_t &c : lists.corners) c = argb;
}

// A null routine brings back the default, MORVEL_drawquadmesh.
void setvramfontdraw(vramfont *font, vramfontdraw routine) {
  if (font != nullptr) font->draw = routine;
}

// ---- the quad lists --------------------------------------------------------------------

void allocvrflists(int32_t capacity) {
  // The old lists go first, so a capacity of 0 or less simply leaves none. Capacity counts
  // vertices, not glyphs: 400 is room for 100 quads.
  freevrflists();
  if (capacity <= 0) return;
  seterrorcontext(vramfontmodule, "allocvrflists", __LINE__);
  auto *v = static_cast<screenvertex *>(
      reservememadr("VRF vertexlist", capacity * static_cast<int32_t>(sizeof(screenvertex)), defaultmemtype));
  auto *i = static_cast<uint32_t *>(
      reservememadr("VRF indexlist", capacity * static_cast<int32_t>(sizeof(uint32_t)), defaultmemtype));
  // Both blocks or neither: the other code tests only the vertices and takes the indices for
  // granted.
  if (v == nullptr || i == nullptr) {
    purge(v);
    purge(i);
    return;
  }
  // Vertices are stored in drawing order, four to a quad, so each index is its own position.
  for (int32_t k = 0; k < capacity; k++) i[k] = static_cast<uint32_t>(k);
  lists.vertices = v;
  lists.indices = i;
  lists.capacity = capacity;
  lists.count = 0;
}

// Makes larger lists and moves the vertices already queued, so text can outgrow them in
// mid-string. The count stays as it is.
void growvrflists(int32_t capacity) {
  if (capacity <= lists.capacity) return;
  seterrorcontext(vramfontmodule, "growvrflists", __LINE__);
  auto *v = static_cast<screenvertex *>(
      reservememadr("VRF vertexlist", capacity * static_cast<int32_t>(sizeof(screenvertex)), defaultmemtype));
  auto *i = static_cast<uint32_t *>(
      reservememadr("VRF indexlist", capacity * static_cast<int32_t>(sizeof(uint32_t)), defaultmemtype));
  if (v == nullptr || i == nullptr) {
    purge(v);
    purge(i);
    return;  // the old lists stay
  }
  if (lists.vertices != nullptr && lists.count > 0)
    std::memcpy(v, lists.vertices, static_cast<size_t>(lists.count) * sizeof(screenvertex));
  for (int32_t k = 0; k < capacity; k++) i[k] = static_cast<uint32_t>(k);
  purge(lists.vertices);
  purge(lists.indices);
  lists.vertices = v;
  lists.indices = i;
  lists.capacity = capacity;
}

void freevrflists() {
  purge(lists.vertices);
  purge(lists.indices);
  lists.vertices = nullptr;
  lists.indices = nullptr;
  lists.capacity = 0;
  lists.count = 0;
}

// Runs before the glyphs of a text: setting the count to 0 here is what drops the previous text's
// quads, since vrfflush leaves them in place.
void vrfbegin() {
  if (lists.vertices != nullptr)
    std::memset(lists.vertices, 0, static_cast<size_t>(lists.capacity) * sizeof(screenvertex));
  lists.count = 0;
  if (lists.current != nullptr && lists.current->slot != nullptr) dtexselect(lists.current->slot->texture);
}

void vrfaddglyph(int32_t x, int32_t y, const uint8_t *, int32_t glyphx, int32_t glyphy, int32_t width, int32_t height,
                 int32_t) {
  // Doubles when full: glyph 101 finds 400 vertices used and grows the lists to 800. After the
  // lists were freed it starts again at 400.
  if (lists.count + 4 > lists.capacity) growvrflists(lists.capacity > 0 ? lists.capacity * 2 : firstcapacity);
  // If the lists could not grow, this glyph is dropped and the ones already queued remain.
  if (lists.vertices == nullptr || lists.count + 4 > lists.capacity) return;
  // At least 1, so the divisions below are defined before a font has set the size.
  const float S = static_cast<float>(lists.size > 0 ? lists.size : 1);
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The near edge is moved in by half a texel, the far edge is not: glyphx 16 and width 8 in a 128
  // texture give u0 = 16.5/128 and u1 = 24/128.
  const float u0 = (static_cast<float>(glyphx) + 0.5f) / S, u1 = (static_cast<float>(glyphx) + w) / S;
  const float v0 = (static_cast<float>(glyphy) + 0.5f) / S, v1 = (static_cast<float>(glyphy) + h) / S;
  // Goes round the quad from (x, y) along the top edge, then back along the bottom; lists.corners
  // holds its colours in the same order.
  const float corners[4][4] = {{fx, fy, u0, v0}, {fx + w, fy, u1, v0}, {fx + w, fy + h, u1, v1}, {fx, fy + h, u0, v1}};
  for (int32_t k = 0; k < 4; k++) {
    screenvertex &v = lists.vertices[lists.count + k];
    v = screenvertex{corners[k][0], corners[k][1], 0.0f, 1.0f, lists.corners[k], 0, corners[k][2], corners[k][3]};
  }
  lists.count += 4;
}

// Hands over the quad count, not the vertex count: 12 vertices are 3 quads. With nothing queued,
// no draw call is made.
void vrfflush(int32_t) {
  if (lists.vertices == nullptr || lists.count < 4) return;
  vramfont *font = lists.current;
  if (font != nullptr && font->draw != nullptr)
    font->draw(lists.count / 4, lists.vertices, lists.indices);
  else
    MORVEL_drawquadmesh(lists.count / 4, lists.vertices, lists.indices);
}

// A view of the live state: the vertex and index pointers in it change when the lists grow or are
// freed.
const vrfstate &vrflists() { return lists; }

void resetvramfonts() {
  freevrflists();
  for (vramfont *f : livefonts) {
    if (f->slot != nullptr) {
      bool first = true;
      for (vramfont *g : livefonts) {
        if (g == f) break;
        if (g->slot == f->slot) first = false;
      }
      if (first) purgememadr(f->slot);
      f->slot = nullptr;
    }
  }
  livefonts.clear();
  lists.current = nullptr;
  lists.size = 0;
  // Back to the starting colour, so one set through vramfontcolour does not outlast the reset.
  for (uint32_t &c : lists.corners) c = 0xFFFFFFFF;
}
