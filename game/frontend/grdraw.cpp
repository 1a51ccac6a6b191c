// The drawing operations of a panel's draw routine, the panel fonts and the
// colour helpers.
#include "frontend/grdraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "blit.h"
#include "debug.h"
#include "fillpoly.h"
#include "frontend/dispman.h"
#include "frontend/fonts.h"
#include "frontend/grpanel.h"
#include "graphics.h"
#include "mem.h"
#include "morveldll.h"
#include "palette.h"
#include "pixel.h"
#include "prim3d.h"
#include "present/params.h"
#include "present/scene.h"
#include "present/texgroups.h"
#include "presentsvc.h"
#include "scaled.h"
#include "shape.h"
#include "text.h"
#include "vramfont.h"

grcolourstate grcolours{0xFFFFFFFFu, 0, {}, {}, {}, nullptr, {}};

namespace {

constexpr float restrhw = float(1.0 / 1.1);  // 0.90909094
constexpr int32_t stateflat = 206;
constexpr int32_t statefontquads = 302;

bool software() { return renderabout == nullptr; }

GRpanel *currentpanel() {
  const int32_t p = grlayer.current;
  if (p < 0 || p >= grpanelcount) return nullptr;
  return &grpanels[size_t(p)];
}

// A vertex at a point of the current panel, before the transform.
screenvertex panelvertex(float x, float y, uint32_t colour) {
  const GRpanel *p = currentpanel();
  screenvertex v{};
  v.x = float(p != nullptr ? p->x : 0) + x;
  v.y = float(p != nullptr ? p->y : 0) + y;
  v.z = grlayer.depthoffset + grfocal;
  v.rhw = 1.0f / v.z;
  v.colour = colour;
  v.specular = 0;
  return v;
}

// The vertex through the panel transform, flattened for untextured drawing.
screenvertex flatvertex(float x, float y, uint32_t colour) {
  screenvertex v = panelvertex(x, y, colour);
  GRtransformvertex(&v, 0);
  v.z = 0.0f;
  v.rhw = restrhw;
  return v;
}

void untextured() {
  if (grlayer.currenttexture != grtexnone) {
    texnone();
    grlayer.currenttexture = grtexnone;
  }
}

void textured() {
  if (grlayer.currenttexture != grlayer.pendinggroup) {
    svc::texgroupuse(grlayer.pendinggroup);
    grlayer.currenttexture = grlayer.pendinggroup;
  }
}

// One flat quad, bracketed by the flat state.
void flatquad(const screenvertex &a, const screenvertex &b, const screenvertex &c, const screenvertex &d) {
  MORVEL_setstate(stateflat, 1);
  drawquad3d(&a, &b, &c, &d);
  MORVEL_setstate(stateflat, 0);
}

void extendcorners(int32_t x, int32_t y, int32_t w, int32_t h) {
  GRextend(x, y);
  GRextend(x + w - 1, y + h - 1);
  GRextend(x + w - 1, y);
  GRextend(x, y + h - 1);
}

uint32_t keepalpha(uint32_t colour, uint32_t r, uint32_t g, uint32_t b) {
  return (colour & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

uint8_t opaqueindex(uint32_t colour) {
  if (inversetable != nullptr)
    return inversetable[((colour & 0xF80000u) >> 9) + ((colour & 0xF800u) >> 6) + ((colour >> 3) & 0x1Fu)];
  return uint8_t(nearestcolour(palette.data(), colour));
}

void marksloton(int32_t slot) {
  const int32_t p = grlayer.current;
  if (p < 0 || p >= grpanelcount) return;
  uint32_t &mask = grcolours.panelmasks[size_t(p)];
  if ((mask & (1u << slot)) == 0) {
    mask |= 1u << slot;
    grcolours.refs[size_t(slot)]++;
  }
}

// Textured quad of a shape over a rectangle on the 3D path.
void shapequad(float x, float y, float w, float h, const void *shape, uint32_t colour) {
  const float sw = float(shapewidth(shape)), sh = float(shapeheight(shape));
  screenvertex v[4] = {panelvertex(x, y, colour), panelvertex(x + w, y, colour), panelvertex(x + w, y + h, colour),
                       panelvertex(x, y + h, colour)};
  const float us[4] = {0.0f, sw - 1.0f, sw - 1.0f, 0.0f}, vs[4] = {0.0f, 0.0f, sh - 1.0f, sh - 1.0f};
  // The panels' group first: the texture coordinates scale by its page's
  // size, and the scene may have left a group of smaller pages selected.
  textured();
  for (int i = 0; i < 4; i++) {
    GRtransformvertex(&v[i], 0);
    v[i].u = svc::shapetexu(shape, us[i]);
    v[i].v = svc::shapetexv(shape, vs[i]);
  }
  svc::texbindpage(svc::shapepage(shape));
  drawquad3d(&v[0], &v[1], &v[2], &v[3]);
}

}  // namespace

// ---- colours ---------------------------------------------------------------------

uint32_t GRlighten(uint32_t c) {
  const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  return keepalpha(c, r + (255 - r) / 2, g + (255 - g) / 2, b + (255 - b) / 2);
}

uint32_t GRdarken(uint32_t c) { return keepalpha(c, ((c >> 16) & 0xFF) / 2, ((c >> 8) & 0xFF) / 2, (c & 0xFF) / 2); }

uint32_t GRhalfgrey(uint32_t c) {
  return keepalpha(c, (((c >> 16) & 0xFF) + 127) >> 1, (((c >> 8) & 0xFF) + 127) >> 1, ((c & 0xFF) + 127) >> 1);
}

uint32_t GRscalecolour(uint32_t c, float factor) {
  uint32_t ch[3] = {(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF};
  for (uint32_t &v : ch) {
    const float f = factor > 1.0f ? float(255 - v) * (factor - 1.0f) + float(v) : float(v) * factor;
    v = uint32_t(std::clamp(std::trunc(f), 0.0f, 255.0f));
  }
  return keepalpha(c, ch[0], ch[1], ch[2]);
}

uint32_t GRscalealpha(uint32_t c, float factor) {
  const float a = std::clamp(std::trunc(float(c >> 24) * factor), 0.0f, 255.0f);
  return (uint32_t(a) << 24) | (c & 0xFFFFFFu);
}

uint8_t GRcolourindex(uint32_t colour) {
  if (colour == grshadowcolour) return grshadowindex;
  const uint32_t alpha = colour >> 24;
  if (alpha == 0) return grclearindex;
  if (alpha == 255) return opaqueindex(colour);
  int32_t freeslot = -1;
  for (int32_t s = 0; s < grtranslucentslots; s++) {
    if (grcolours.refs[size_t(s)] > 0) {
      if (grcolours.colours[size_t(s)] == colour) {
        marksloton(s);
        return uint8_t(grtranslucentbase + s);
      }
    } else {
      freeslot = s;
    }
  }
  if (freeslot < 0) return opaqueindex(colour);
  grcolours.colours[size_t(freeslot)] = colour;
  dmansettranslucent(grtranslucentbase + freeslot, int32_t(alpha * 65536 / 255), uint8_t(colour >> 16),
                     uint8_t(colour >> 8), uint8_t(colour));
  const int32_t p = grlayer.current;
  if (p >= 0 && p < grpanelcount) {
    grcolours.panelmasks[size_t(p)] |= 1u << freeslot;
    grcolours.refs[size_t(freeslot)]++;
  } else {
    // Taken outside any panel: the slot has no owner to free it, so it
    // serves this draw only.
  }
  return uint8_t(grtranslucentbase + freeslot);
}

void GRreleasecolours(int32_t panel) {
  if (panel < 0 || panel >= grpanelcount) return;
  uint32_t &mask = grcolours.panelmasks[size_t(panel)];
  for (int32_t s = 0; s < grtranslucentslots; s++)
    if ((mask & (1u << s)) != 0 && grcolours.refs[size_t(s)] > 0) grcolours.refs[size_t(s)]--;
  mask = 0;
}

void GRresetcolours() { grcolours = grcolourstate{0xFFFFFFFFu, 0, {}, {}, {}, nullptr, {}}; }

uint8_t GRfontnumber(const GRFONT *font) {
  if (font == nullptr) return 0;
  for (size_t i = 1; i < grcolours.loaded.size(); i++)
    if (grcolours.loaded[i] == font) return uint8_t(i);
  return 0;
}

GRFONT *GRfontat(uint8_t number) { return number < grcolours.loaded.size() ? grcolours.loaded[number] : nullptr; }

// ---- textures --------------------------------------------------------------------

void GRsettexture(int32_t group) { grlayer.pendinggroup = group; }

void GRnotexture() { untextured(); }

void GRusetexture() { textured(); }

// ---- rectangles, boxes and quads ---------------------------------------------------

void GRfillrect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  if (software()) {
    fillrect(x, y, w, h, GRcolourindex(colour));
    return;
  }
  if ((colour >> 24) == 0) return;
  extendcorners(x, y, w, h);
  untextured();
  const float fx = float(x), fy = float(y), fw = float(w), fh = float(h);
  flatquad(flatvertex(fx, fy, colour), flatvertex(fx + fw, fy, colour), flatvertex(fx + fw, fy + fh, colour),
           flatvertex(fx, fy + fh, colour));
}

void GRdrawbox(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t tl, uint32_t tr, uint32_t br, uint32_t bl,
               uint32_t flat, int32_t style) {
  if (software()) {
    const uint8_t index = GRcolourindex(flat);
    if ((flat >> 24) == 255 && style == 1) {
      const uint8_t light = GRcolourindex(GRlighten(flat)), dark = GRcolourindex(GRdarken(flat));
      // Each line one pixel wide, its ends included.
      fillrect(x, y, w, 1, light);
      fillrect(x + 1, y + 1, w - 2, 1, light);
      fillrect(x, y, 1, h, light);
      fillrect(x + 1, y + 1, 1, h - 2, light);
      fillrect(x, y + h - 1, w, 1, dark);
      fillrect(x + 1, y + h - 2, w - 2, 1, dark);
      fillrect(x + w - 1, y, 1, h, dark);
      fillrect(x + w - 2, y + 1, 1, h - 2, dark);
      fillrect(x + 2, y + 2, w - 4, h - 4, index);
    } else {
      fillrect(x, y, w, h, index);
    }
    return;
  }
  extendcorners(x, y, w, h);
  if (hasgouraud == 0) tl = tr = br = bl = flat;
  untextured();
  const float fx = float(x), fy = float(y), fw = float(w), fh = float(h);
  if (style != 1) {
    flatquad(flatvertex(fx, fy, tl), flatvertex(fx + fw, fy, tr), flatvertex(fx + fw, fy + fh, br),
             flatvertex(fx, fy + fh, bl));
    return;
  }
  const uint32_t ltl = GRlighten(tl), ltr = GRlighten(tr), lbl = GRlighten(bl);
  const uint32_t dbl = GRdarken(bl), dbr = GRdarken(br), dtr = GRdarken(tr);
  // Left, top, bottom and right strips, two pixels wide.
  flatquad(flatvertex(fx, fy, ltl), flatvertex(fx + 2, fy + 2, ltl), flatvertex(fx + 2, fy + fh - 2, lbl),
           flatvertex(fx, fy + fh, lbl));
  flatquad(flatvertex(fx, fy, ltl), flatvertex(fx + fw, fy, ltr), flatvertex(fx + fw - 2, fy + 2, ltr),
           flatvertex(fx + 2, fy + 2, ltl));
  flatquad(flatvertex(fx + 2, fy + fh - 2, dbl), flatvertex(fx + fw - 2, fy + fh - 2, dbr),
           flatvertex(fx + fw, fy + fh, dbr), flatvertex(fx, fy + fh, dbl));
  flatquad(flatvertex(fx + fw - 2, fy + 2, dtr), flatvertex(fx + fw, fy, dtr), flatvertex(fx + fw, fy + fh, dbr),
           flatvertex(fx + fw - 2, fy + fh - 2, dbr));
  flatquad(flatvertex(fx + 2, fy + 2, tl), flatvertex(fx + fw - 2, fy + 2, tr),
           flatvertex(fx + fw - 2, fy + fh - 2, br), flatvertex(fx + 2, fy + fh - 2, bl));
}

void GRdrawquad(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t flat) {
  if (software()) {
    const screenpointint p[4] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
    fillpoly(GRcolourindex(flat), 4, p, 0, fillsolid);
    return;
  }
  GRextend(x0, y0);
  GRextend(x1, y1);
  GRextend(x2, y2);
  GRextend(x3, y3);
  if (hasgouraud == 0) c0 = c1 = c2 = c3 = flat;
  untextured();
  flatquad(flatvertex(float(x0), float(y0), c0), flatvertex(float(x1), float(y1), c1),
           flatvertex(float(x2), float(y2), c2), flatvertex(float(x3), float(y3), c3));
}

// ---- pictures --------------------------------------------------------------------

void GRdrawshape(int32_t x, int32_t y, const void *shape) {
  if (shape == nullptr) return;
  if (software()) {
    drawshapetrans(shape, x, y);
    return;
  }
  const int32_t w = shapewidth(shape), h = shapeheight(shape);
  extendcorners(x, y, w, h);
  shapequad(float(x), float(y), float(w), float(h), shape, 0xFFFFFFFFu);
}

void GRdrawshapesized(int32_t x, int32_t y, int32_t w, int32_t h, const void *shape, float opacity) {
  if (shape == nullptr) return;
  if (software()) {
    drawshapescaledtrans(shape, x, y, w, h);
    return;
  }
  const uint32_t alpha = uint32_t(std::clamp(std::trunc(opacity * 255.0f), 0.0f, 255.0f));
  shapequad(float(x), float(y), float(w), float(h), shape, (alpha << 24) | 0xFFFFFFu);
}

namespace {

// The logo outline: eight slanted strokes of four points each, sharing the
// points where strokes meet (640 x 480 units around the centre).
constexpr std::array<std::array<float, 2>, 26> discpoints = {{
    {-121, -60}, {-95, -60}, {-75, 60}, {-101, 60},  // stroke 0
    {-85, -60},  {-59, -60}, {-39, 60}, {-65, 60},   // stroke 1
    {-49, -60},  {-23, -60}, {-3, 60},  {-29, 60},   // stroke 2
    {-13, -60},  {13, -60},  {33, 60},  {7, 60},     // stroke 3
    {23, -60},   {49, -60},  {69, 60},  {43, 60},    // stroke 4
    {59, -60},   {85, -60},  {105, 60}, {79, 60},    // stroke 5
    {95, -60},   {135, -60},
}};
constexpr std::array<uint32_t, 32> discquads = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 21, 20, 1,  4,  7,  2};

}  // namespace

void GRdrawdisc(int32_t x, int32_t y, uint32_t colour, int32_t mode, int32_t page, float scale) {
  if (software()) return;
  const GRpanel *p = currentpanel();
  const float px = float(p != nullptr ? p->x : 0), py = float(p != nullptr ? p->y : 0);
  const float pw = float(p != nullptr && p->width > 0 ? p->width : 1);
  const float ph = float(p != nullptr && p->height > 0 ? p->height : 1);
  std::array<screenvertex, 26> v{};
  std::array<uint8_t, 26> codes{};
  const float sw = float(scenewidth > 0 ? scenewidth : 640), sh = float(sceneheight > 0 ? sceneheight : 480);
  for (size_t i = 0; i < v.size(); i++) {
    screenvertex &e = v[i];
    e.x = px + float(x) + scale * discpoints[i][0];
    e.y = py + float(y) + scale * discpoints[i][1];
    e.z = grlayer.depthoffset + grfocal;
    e.rhw = 1.0f / e.z;
    e.colour = mode == 0 ? colour : 0xFFFFFFFFu;
    if (mode >= 2) {
      e.u = 50.0f * e.x / pw;
      e.v = 50.0f * e.y / ph;
    }
    GRtransformvertex(&e, 0);
    if (mode == 1) {
      e.u = e.x / sw;
      e.v = e.y / sh;
    }
    outcode(&e, &codes[i]);
  }
  if (mode == 0) {
    untextured();
  } else {
    textured();
    svc::texbindpage(page);
  }
  drawquadmesh3d(int32_t(discquads.size() / 4), v.data(), discquads.data(), codes.data());
  if (mode == 1) {
    for (screenvertex &e : v) e.colour = colour;
    untextured();
    drawquadmesh3d(int32_t(discquads.size() / 4), v.data(), discquads.data(), codes.data());
  }
}

// ---- text ------------------------------------------------------------------------

void GRprint(int32_t flags, int32_t x, int32_t y, const char *text) {
  if (text == nullptr) return;
  const int32_t width = textpixels(text);
  switch (flags & 3) {
    case 1: x -= width / 2; break;
    case 2: x -= width; break;
    default: break;
  }
  const int32_t charheight = gettextlineheight();
  switch (flags & 12) {
    case 4: y -= charheight / 2; break;
    case 8: y -= charheight; break;
    default: break;
  }
  if (software()) {
    if ((flags & 0x10) != 0) {
      fontsetcolour(0xFF000000u, 5);
      fortextxy(text, x + 1, y + 1);
      fontsetcolour(grcolours.textcolour, 5);
    }
    fortextxy(text, x, y);
    return;
  }
  const GRpanel *p = currentpanel();
  const int32_t px = p != nullptr ? p->x : 0, py = p != nullptr ? p->y : 0;
  if ((flags & 0x10) != 0) {
    vramfontcolour(((grcolours.textcolour >> 25) << 24));
    fortextxy(text, px + x + 1, py + y + 1);
  }
  vramfontcolour(grcolours.textcolour);
  fortextxy(text, px + x, py + y);
  grlayer.currenttexture = grtexunknown;
}

int32_t GRtextwidth(const char *text) { return text != nullptr ? textpixels(text) : 0; }

void GRsetcolour(uint32_t colour) {
  grcolours.textcolour = colour;
  if (software()) fontsetcolour(colour, 5);
}

GRFONT *GRloadfont(const void *fontfile) {
  if (fontfile == nullptr) return nullptr;
  int32_t slot = -1;
  if (software()) {
    for (int32_t s = 0; s < fontmaxslots; s++) {
      if ((grcolours.fontmask & (1u << s)) == 0) {
        slot = s;
        break;
      }
    }
    if (slot < 0) {
      debugprint("GRloadfont: every panel font slot is taken\n");
      return nullptr;
    }
  }
  auto *f = static_cast<GRFONT *>(reservememadr("GRFONT", int32_t(sizeof(GRFONT)), defaultmemtype));
  if (f == nullptr) return nullptr;
  *f = GRFONT{nullptr, 0, nullptr};
  if (software()) {
    if (fontadd(fontfile, slot) != 0) {
      purgememadr(f);
      return nullptr;
    }
    grcolours.fontmask |= 1u << slot;
    f->slot = uint8_t(slot);
  } else {
    f->hardware = createvramfont(fontfile);
    if (f->hardware != nullptr) setvramfontdraw(f->hardware, GRfontquads);
    f->file = fontfile;
  }
  for (size_t i = 1; i < grcolours.loaded.size(); i++)
    if (grcolours.loaded[i] == nullptr) {
      grcolours.loaded[i] = f;
      break;
    }
  return f;
}

void GRfreefont(GRFONT *font) {
  if (font == nullptr) return;
  if (software()) {
    grcolours.fontmask &= ~(1u << font->slot);
    fontremoveid(font->slot);
  } else if (font->hardware != nullptr) {
    removevramfont(font->hardware);
  }
  if (font->file != nullptr) purgememadr(const_cast<void *>(font->file));
  if (grcolours.font == font) grcolours.font = nullptr;
  for (GRFONT *&l : grcolours.loaded)
    if (l == font) l = nullptr;
  purgememadr(font);
}

void GRsetfont(GRFONT *font) {
  if (font == nullptr) return;
  grcolours.font = font;
  if (software())
    fontselect(font->slot);
  else if (font->hardware != nullptr)
    setvramfont(font->hardware);
}

void GRfontquads(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  if (count <= 0 || vertices == nullptr || indices == nullptr) return;
  // Runs go out in chunks of 64 quads: the outcodes fit a buffer of 256.
  constexpr int32_t chunk = 64;
  std::array<screenvertex, chunk * 4> v;
  std::array<uint8_t, chunk * 4> codes;
  std::array<uint32_t, chunk * 4> local;
  MORVEL_setstate(statefontquads, 1);
  for (int32_t first = 0; first < count; first += chunk) {
    const int32_t n = std::min(chunk, count - first);
    for (int32_t q = 0; q < n; q++) {
      for (int32_t k = 0; k < 4; k++) {
        const int32_t i = q * 4 + k;
        screenvertex e = vertices[indices[size_t((first + q) * 4 + k)]];
        if (grlayer.current >= 0) {
          e.z = grlayer.depthoffset + grfocal;
          e.rhw = 1.0f / e.z;
          GRtransformvertex(&e, 0);
          e.z = 0.0f;
          e.rhw = restrhw;
        }
        v[size_t(i)] = e;
        outcode(&v[size_t(i)], &codes[size_t(i)]);
        local[size_t(i)] = uint32_t(i);
      }
    }
    drawquadmesh3d(n, v.data(), local.data(), codes.data());
  }
  MORVEL_setstate(statefontquads, 0);
}
