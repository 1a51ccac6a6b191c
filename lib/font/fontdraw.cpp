// Font objects at work: the glyph look-up, strings turned into glyph quads,
// drawing them through the font device (once per texture inside a block),
// meshes built once and moved, and the box a string covers.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "errors.h"
#include "font.h"
#include "pixel.h"
#include "shape.h"
#include "textdraw.h"

namespace {

// Turns strings into textured quads, four vertices each, and hands them to the current font
// device. A text draw makes sure the shared index list is long enough, takes vertex memory from
// the device, fills it with buildquads and sends it through drawquads, which first refreshes a
// stale texture. Meshes keep the built vertices so that later draws skip the layout. Text and mesh
// draws share the block state, which saves selecting the same texture twice. FONT_textbox runs the
// same path with a recording device in place.
constexpr const char *fontdrawmodule = "font\\fontdraw";

bool inblock = false;
// Compared only while inblock is true; both ends of a block reset it.
void *lasttexture = nullptr;

void settexel(screenvertex &v, int32_t u, int32_t t) {
  // The float fields carry integer bits here, so they must be read back with vertextexelu and
  // vertextexelv, not as float values.
  memcpy(&v.u, &u, 4);
  memcpy(&v.v, &t, 4);
}

struct quadbuilder {
  const fontobject *font;
  float z;
  screenvertex *out;
  int32_t count = 0;  // vertices written

  // One quad: corners top-left, top-right, bottom-right, bottom-left with
  // their texels; cut to the clip rectangle when clipping is on.
  void add(const float (&x)[4], float top, float bottom, int32_t u0, int32_t v0, int32_t u1, int32_t v1) {
    float y[4] = {top, top, bottom, bottom};
    float u[4] = {float(u0), float(u1), float(u1), float(u0)};
    float t[4] = {float(v0), float(v0), float(v1), float(v1)};
    if (font->switches & FONT_CLIP) {
      bool inside = false;
      for (int i = 0; i < 4; i++)
        inside |= x[i] >= font->clipminx && x[i] <= font->clipmaxx && y[i] >= font->clipminy && y[i] <= font->clipmaxy;
      if (!inside) return;
      float cx[4] = {x[0], x[1], x[2], x[3]};
      // Each horizontal edge (0-1 and 3-2) cut in x, each side cut in y, the
      // texels moved in proportion.
      auto cutedge = [&](int a, int b) {
        float span = cx[b] - cx[a], uspan = u[b] - u[a];
        // The texels follow the cut in proportion: an edge from x 10 to 20 with u 0 to 10, cut at
        // 14, starts at u 4. They are worked out before cx is overwritten, as they need the old
        // ends.
        float na = std::clamp(cx[a], font->clipminx, font->clipmaxx);
        float nb = std::clamp(cx[b], font->clipminx, font->clipmaxx);
        if (span != 0.0f) {
          float ua = u[a] + uspan * (na - cx[a]) / span, ub = u[a] + uspan * (nb - cx[a]) / span;
          u[a] = ua;
          u[b] = ub;
        }
        cx[a] = na;
        cx[b] = nb;
      };
      // The top and bottom edges are cut separately because shear shifts them apart in x.
      cutedge(0, 1);
      cutedge(3, 2);
      float height = bottom - top, tspan = v1 - v0;
      float ntop = std::clamp(top, font->clipminy, font->clipmaxy);
      float nbottom = std::clamp(bottom, font->clipminy, font->clipmaxy);
      if (height != 0.0f) {
        float nv0 = v0 + tspan * (ntop - top) / height, nv1 = v0 + tspan * (nbottom - top) / height;
        t[0] = t[1] = nv0;
        t[2] = t[3] = nv1;
      }
      y[0] = y[1] = ntop;
      y[2] = y[3] = nbottom;
      for (int i = 0; i < 4; i++) emit(cx[i], y[i], u[i], t[i], i);
    } else {
      for (int i = 0; i < 4; i++) emit(x[i], y[i], u[i], t[i], i);
    }
  }
  void emit(float x, float y, float u, float t, int corner) {
    screenvertex &v = out[count++];
    v.x = x;
    v.y = y;
    v.z = z;
    v.rhw = 0.99999f;
    v.colour = font->corners[corner];
    v.specular = 0;
    settexel(v, static_cast<int32_t>(std::lround(u)), static_cast<int32_t>(std::lround(t)));
  }
};

// Builds the quads of a string at pen (x, y) into out (room for four
// vertices a byte of the string); returns the vertex count.
int32_t buildquads(const fontobject *font, float x, float y, float z, const char *string, screenvertex *out) {
  quadbuilder b{font, z, out};
  const float xs = font->xscale, ys = font->yscale;
  const float startx = x;
  x += font->originx * xs;
  y += font->originy * ys;
  const uint8_t *space = FONT_getcharacter(font, 32);
  const float spaceadvance = space != nullptr ? readglyph(space).advance : 0.0f;
  const uint8_t *cursor = reinterpret_cast<const uint8_t *>(string);
  int32_t previous = 0;
  // The reader moves the cursor on and returns 0 at the end. A continue still runs previous =
  // code, so kerning also sees controls, spaces and missing characters as the previous code.
  for (int32_t code; (code = font->reader(&cursor)) != 0; previous = code) {
    if (code == 10) {
      x = std::round(startx);
      y += font->lineheight * ys;
      continue;
    }
    // Stops are compared with the pen's own x, not with a distance from the line start. The first
    // one beyond the pen wins, so they should ascend: with 50 and 100, a pen at 60 goes to 100.
    // Past the last stop the pen stays put; with no stops a tab advances like a space.
    if (code == 9 && font->tabcount > 0) {
      for (int32_t i = 0; i < font->tabcount; i++)
        if (font->tabs[i] > x) {
          x = static_cast<float>(font->tabs[i]);
          break;
        }
      continue;
    }
    if (code < 33) {
      x += spaceadvance * xs;
      continue;
    }
    const uint8_t *r = FONT_getcharacter(font, code);
    if (r == nullptr) {
      // The box shows the whole glyph sheet, squeezed, with its foot on the ascent line; a line
      // height of 16 gives 4 by 8 before scaling. Without the switch the character takes no room.
      if (font->switches & FONT_MISSINGBOX) {
        float w = font->lineheight / 4.0f * xs, h = font->lineheight / 2.0f * ys;
        float top = y + font->ascent * ys - h;
        const float corners[4] = {x, x + w, x + w, x};
        b.add(corners, top, top + h, 0, 0, shapewidth(font->glyphshape), shapeheight(font->glyphshape));
        x += font->lineheight / 4.0f * xs;
      }
      continue;
    }
    fontglyph g = readglyph(r);
    if ((font->switches & FONT_KERN) && font->kerning != nullptr)
      for (int32_t i = 0; i < font->kerningcount; i++)
        if (font->kerning[i].character == code && font->kerning[i].previous == previous) {
          x += font->kerning[i].adjust * xs;
          break;
        }
    const float left = x + g.xoffset * xs, top = y + g.yoffset * ys;
    const float w = g.width * xs, h = g.height * ys;
    // a is the distance from the glyph's top down to the baseline, about which shear leans the
    // quad. With ascent 20, offset 5, height 18, shear 0.2 and no scaling, a is 15: the top moves
    // right by 3 and the bottom left by 0.6.
    const float a = font->ascent * ys - g.yoffset * ys;
    const float corners[4] = {left + a * font->shear, left + a * font->shear + w, left + w - (h - a) * font->shear,
                              left - (h - a) * font->shear};
    b.add(corners, top, top + h, g.x, g.y, g.x + g.width, g.y + g.height);
    x += g.advance * xs;
  }
  return b.count;
}

void drawquads(fontobject *font, int32_t vertices, const screenvertex *v) {
  // Must run before the texture is selected, since it may create the texture.
  if (font->stale || font->texture == nullptr) FONT_maketexture(font);
  // Inside a block a repeated texture is not selected again, so other code must not select one on
  // the device until the block ends.
  if (!(inblock && lasttexture == font->texture)) {
    currentfontdevice->texselect(font->texture);
    lasttexture = font->texture;
  }
  int32_t count = 0;
  const uint32_t *indices = FONT_indices(&count);
  currentfontdevice->drawquads(vertices / 4, v, indices);
}

bool emptystring(const char *s) { return s == nullptr || s[0] == 0; }

}  // namespace

int32_t vertextexelu(const screenvertex &v) {
  int32_t u;
  memcpy(&u, &v.u, 4);
  return u;
}

int32_t vertextexelv(const screenvertex &v) {
  int32_t t;
  memcpy(&t, &v.v, 4);
  return t;
}

const uint8_t *FONT_getcharacter(const fontobject *font, int32_t code) {
  if (font->fontset < fontsetmark) {
    seterrorcontext(fontdrawmodule, "FONT_getcharacter", __LINE__);
    abortmessage("FONTdraw - font version incorrect\n");
    return nullptr;
  }
  if (code < 0 || code > 0xFFFF) return nullptr;
  // Fonts with an unbroken run from code 32 hit at once: code 65 is at position 33. The stored
  // code is compared because a gap shifts later glyphs; the halving search then takes over and
  // needs the records sorted by code.
  int32_t position = code - 32;
  if (position >= 0 && position < font->glyphcount) {
    const uint8_t *r = font->glyphs + static_cast<ptrdiff_t>(position) * fontglyphsize;
    if (glyphcode(r) == code) return r;
  }
  return static_cast<const uint8_t *>(
      searchwordkey(static_cast<uint16_t>(code), font->glyphs, font->glyphcount, fontglyphsize));
}

void FONT_drawtext(fontobject *font, float x, float y, float z, const char *string) {
  if (emptystring(string)) {
    seterrorcontext(fontdrawmodule, "FONT_drawtext", __LINE__);
    abortmessage("FONTdrawtext - Empty string\n");
    return;
  }
  const int32_t length = static_cast<int32_t>(std::min<size_t>(strlen(string), 1 << 20));
  int32_t capacity = 0;
  FONT_indices(&capacity);
  // Room is counted as four vertices a byte. Doubling from at least 400 makes growth rare: 150
  // bytes need 600 entries and get 800.
  if (capacity < 4 * length) {
    int32_t grown = std::max(capacity, 400);
    while (grown < 4 * length) grown *= 2;
    FONT_growindices(grown);
  }
  screenvertex *v = static_cast<screenvertex *>(
      currentfontdevice->memalloc(static_cast<int32_t>(sizeof(screenvertex)) * 4 * length));
  if (v == nullptr) return;
  int32_t count = buildquads(font, x, y, z, string, v);
  if (count > 0) drawquads(font, count, v);
  currentfontdevice->memfree(v);
}

void FONT_drawtextf(fontobject *font, float x, float y, float z, const char *format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // vsnprintf returns the length the full text needs, so a text that was cut is refused, not drawn
  // in part.
  if (n > 511) {
    seterrorcontext(fontdrawmodule, "FONT_drawtextf", __LINE__);
    abortmessage("FONT_drawtextf - string too long, max 511 characters\n");
    return;
  }
  FONT_drawtext(font, x, y, z, line);
}

fontmesh *FONT_allocmesh(fontobject *font, float x, float y, float z, const char *string) {
  if (emptystring(string)) {
    seterrorcontext(fontdrawmodule, "FONT_allocmesh", __LINE__);
    abortmessage("FONTallocmesh - Empty string\n");
    return nullptr;
  }
  const int32_t length = static_cast<int32_t>(std::min<size_t>(strlen(string), 1 << 20));
  fontmesh *mesh = static_cast<fontmesh *>(currentfontdevice->memalloc(sizeof(fontmesh)));
  if (mesh == nullptr) return nullptr;
  mesh->vertices = static_cast<screenvertex *>(
      currentfontdevice->memalloc(static_cast<int32_t>(sizeof(screenvertex)) * 4 * length));
  if (mesh->vertices == nullptr) {
    currentfontdevice->memfree(mesh);
    return nullptr;
  }
  mesh->font = font;
  // Clipping, scale and corner colours are fixed in the vertices here, so later changes to them
  // don't reach the mesh. Ramp colours do, as they live in the texture. The font must outlive the
  // mesh.
  mesh->count = buildquads(font, x, y, z, string, mesh->vertices);
  mesh->x = x;
  mesh->y = y;
  mesh->z = z;
  return mesh;
}

void FONT_movemesh(fontmesh *mesh, float x, float y, float z) {
  if (mesh == nullptr) {
    seterrorcontext(fontdrawmodule, "FONT_movemesh", __LINE__);
    abortmessage("FONT_movemesh - NULL mesh\n");
    return;
  }
  // Only the difference from the stored position is added: a move from x 10 to 25 adds 15.
  // Vertices cut by clipping keep their cut shape.
  const float dx = x - mesh->x, dy = y - mesh->y, dz = z - mesh->z;
  for (int32_t i = 0; i < mesh->count; i++) {
    mesh->vertices[i].x += dx;
    mesh->vertices[i].y += dy;
    mesh->vertices[i].z += dz;
  }
  mesh->x = x;
  mesh->y = y;
  mesh->z = z;
}

void FONT_drawmesh(const fontmesh *mesh) {
  if (mesh == nullptr) {
    seterrorcontext(fontdrawmodule, "FONT_drawmesh", __LINE__);
    abortmessage("FONT_drawmesh - NULL mesh\n");
    return;
  }
  if (mesh->count == 0) return;
  int32_t capacity = 0;
  FONT_indices(&capacity);
  // Building a mesh does not grow the index list, so it is checked here; count is already in
  // vertices.
  if (capacity < mesh->count) {
    int32_t grown = std::max(capacity, 400);
    while (grown < mesh->count) grown *= 2;
    FONT_growindices(grown);
  }
  const size_t bytes = sizeof(screenvertex) * static_cast<size_t>(mesh->count);
  screenvertex *copy = static_cast<screenvertex *>(currentfontdevice->memalloc(static_cast<int32_t>(bytes)));
  if (copy == nullptr) return;
  memcpy(copy, mesh->vertices, bytes);
  drawquads(mesh->font, mesh->count, copy);
  currentfontdevice->memfree(copy);
}

void FONT_freemesh(fontmesh *mesh) {
  if (mesh == nullptr) {
    seterrorcontext(fontdrawmodule, "FONT_freemesh", __LINE__);
    abortmessage("FONT_freemesh - NULL mesh\n");
    return;
  }
  currentfontdevice->memfree(mesh->vertices);
  currentfontdevice->memfree(mesh);
}

void FONT_beginblock() {
  if (inblock) {
    seterrorcontext(fontdrawmodule, "FONT_beginblock", __LINE__);
    abortmessage("FONT_beginblock: Already in a block\n");
    return;
  }
  inblock = true;
  // Makes the first draw of the block select its texture.
  lasttexture = nullptr;
}

void FONT_endblock() {
  if (!inblock) {
    seterrorcontext(fontdrawmodule, "FONT_endblock", __LINE__);
    abortmessage("FONT_endblock: No block was begun\n");
    return;
  }
  inblock = false;
  lasttexture = nullptr;
}

namespace {

// Kept outside the functions because the device's draw call has no argument for a result, so only
// one box can be measured at a time.
float boxminx, boxmaxx, boxminy, boxmaxy;

void recordquads(int32_t count, const screenvertex *v, const uint32_t *) {
  for (int32_t i = 0; i < 4 * count; i++) {
    boxminx = std::min(boxminx, v[i].x);
    boxmaxx = std::max(boxmaxx, v[i].x);
    boxminy = std::min(boxminy, v[i].y);
    boxmaxy = std::max(boxmaxy, v[i].y);
  }
}

}  // namespace

void FONT_textbox(fontobject *font, const char *string, float *x, float *y, float *width, float *height) {
  // Starting from zero keeps the origin in the box: quads from x 2 to 30 give x 0 and width 30.
  boxminx = boxmaxx = boxminy = boxmaxy = 0.0f;
  // An empty string gives a zero box without the error FONT_drawtext would raise.
  if (!emptystring(string)) {
    const fontdevice *device = currentfontdevice;
    fontdevice recorder = *device;
    // Only drawing is replaced; memory and texture calls still reach the real device, so measuring
    // can upload a stale texture. With clipping on, the box covers the cut quads.
    recorder.drawquads = recordquads;
    currentfontdevice = &recorder;
    FONT_drawtext(font, 0.0f, 0.0f, 0.0f, string);
    // The recorder is a local, so the old device must be back before the return.
    currentfontdevice = device;
  }
  *x = boxminx;
  *y = boxminy;
  *width = boxmaxx - boxminx;
  *height = boxmaxy - boxminy;
}
