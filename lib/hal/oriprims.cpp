// Face primitives: the records of an instance's faces, built once, and the
// setters that change their colours, textures, coordinates and routines.
#include "oriprims.h"

#include <array>
#include <cmath>
#include <cstring>

#include "errors.h"
#include "mem.h"
#include "oriinst.h"
#include "shape.h"

namespace {

// Turns the faces of an instance into records of words that drawing routines read directly.
// orimakefaceprims reserves one block with a pointer for each face followed by the records; word 0
// holds the drawing routine, word 1 the face, and the rest depends on the face kind. oridrawprims
// calls the routine in each record, and the setters overwrite words in place, so a change shows at
// the next draw without a rebuild. wordsof and oriprimwords describe the same layouts and must be
// changed together.
const char primmodule[] = "hal\\oriprims";

// The values index the side tables below, so their order must match the order of the entries
// there.
enum sideness : int32_t { twosidedface, normalface, reversedface };

sideness sideof(uint32_t draw) {
  // Two-sided wins when both flags are set.
  if (draw & fd_twosided) return twosidedface;
  return (draw & fd_reversed) ? reversedface : normalface;
}
// Texture variant: 2, 1 or anything else (0).
int32_t variantof(uint32_t draw) {
  int32_t v = facevariant(draw);
  // The result indexes tables of three entries, so any other variant has to fall back to 0.
  return v == 1 || v == 2 ? v : 0;
}

// By sidedness (two-sided, normal, reversed).
using sidetable = std::array<primproc, 3>;
constexpr sidetable triflat = {drawprimtriflat, drawprimtriflatn, drawprimtriflatr};
constexpr sidetable trishade = {drawprimtrishade, drawprimtrishaden, drawprimtrishader};
constexpr std::array<sidetable, 3> tritex = {{{drawprimtritex0, drawprimtritex0n, drawprimtritex0r},
                                              {drawprimtritex1, drawprimtritex1n, drawprimtritex1r},
                                              {drawprimtritex2, drawprimtritex2n, drawprimtritex2r}}};
constexpr sidetable trirand = {drawprimtrirand, drawprimtrirandn, drawprimtrirandr};
// Two-sided faces of kind 9 share the routine of kind 8; only the one-sided entries differ.
constexpr sidetable trirand9 = {drawprimtrirand, drawprimtrirand9n, drawprimtrirand9r};
constexpr sidetable quadflat = {drawprimquadflat, drawprimquadflatn, drawprimquadflatr};
constexpr sidetable quadshade = {drawprimquadshade, drawprimquadshaden, drawprimquadshader};
constexpr std::array<sidetable, 3> quadtex = {{{drawprimquadtex0, drawprimquadtex0n, drawprimquadtex0r},
                                               {drawprimquadtex1, drawprimquadtex1n, drawprimquadtex1r},
                                               {drawprimquadtex2, drawprimquadtex2n, drawprimquadtex2r}}};
constexpr sidetable quadrand = {drawprimquadrand, drawprimquadrandn, drawprimquadrandr};

// Where a kind keeps its screen points, camera points, pixel value, texture
// coordinates and texture (-1: none).
struct kindwords {
  // Each field but the first is a word index into the record. Callers must test for -1 before
  // using pixel, uv or texture.
  int32_t vertices, screen, camera, pixel, uv, texture;
};
kindwords wordsof(int32_t kind) {
  switch (kind) {
    case 1: return {2, primlinescreen, primlinecamera, primlinepixel, -1, -1};
    case 2: return {2, primlinescreen, primlinecamera, -1, -1, -1};
    case 3: return {3, primtriscreen, primtricamera, primtripixel, -1, -1};
    case 5:
    case 9: return {3, primtriscreen, primtricamera, -1, primtriuv, primtritexture};
    case 8: return {3, primtriscreen, primtricamera, -1, -1, -1};
    case 10: return {4, primquadscreen, primquadcamera, primquadpixel, -1, -1};
    case 12:
    case 16: return {4, primquadscreen, primquadcamera, -1, primquaduv, primquadtexture};
    case 15: return {4, primquadscreen, primquadcamera, -1, -1, -1};
    default: return {0, -1, -1, -1, -1, -1};
  }
}

// The texture's default corners into a quad's coordinates; without a texture
// the first vertex's pair is 0 and the others are left.
void defaultcorners(primword *r, const void *shape) {
  r[primquaduv].value = 0;
  r[primquaduv + 1].value = 0;
  if (shape == nullptr) return;
  int32_t w = shapewidth(shape), h = shapeheight(shape);
  // Coordinates are 16.16 fixed point, and this is the last value still inside the texture: a
  // width of 64 gives 4194303, which names texel 63. The shift is done unsigned because shifting
  // into the sign bit of a signed number is not portable.
  r[primquaduv + 2].value = int32_t(uint32_t(w) << 16) - 1;
  r[primquaduv + 3].value = 0;
  r[primquaduv + 4].value = int32_t(uint32_t(w) << 16) - 1;
  r[primquaduv + 5].value = int32_t(uint32_t(h) << 16) - 1;
  r[primquaduv + 6].value = 0;
  r[primquaduv + 7].value = int32_t(uint32_t(h - 1) << 16);
}

// Keeps a textured record's coordinates inside its texture: the fill reads
// the texel each coordinate names, and coordinates come from the model file
// and from callers, not from the texture.
void clampuv(primword *r, int32_t kind, const void *shape) {
  kindwords k = wordsof(kind);
  // Without a texture there are no limits to apply, so the coordinates stay as they are until one
  // is set.
  if (shape == nullptr || k.uv < 0 || kind == 9 || kind == 16) return;  // kinds 9 and 16 read no texels
  int32_t umax = int32_t(uint32_t(shapewidth(shape)) << 16) - 1, vmax = int32_t(uint32_t(shapeheight(shape)) << 16) - 1;
  for (int32_t i = 0; i < k.vertices; i++) {
    int32_t &u = r[k.uv + 2 * i].value, &v = r[k.uv + 2 * i + 1].value;
    // With a width of 32 the limit is 2097151, so a u of exactly 32.0 (2097152) drops by one and
    // still names texel 31.
    u = u < 0 ? 0 : u > umax ? umax : u;
    v = v < 0 ? 0 : v > vmax ? vmax : v;
  }
}

template <typename F>
void eachmaterialprim(oriinstance *in, int32_t material, F call) {
  // Without built records there is nothing to change, so every setter that goes through here does
  // nothing before orimakefaceprims has run and its result is in place.
  if (!(in->status & os_faceprims) || in->prims == nullptr) return;
  const orimodel *m = in->model;
  for (int32_t f = 0; f < m->faces; f++) {
    uint32_t draw = orifacedraw(m, f);
    // Faces of a kind without a record have a null entry, so call never gets a null record.
    if (facematerial(draw) != material || in->prims[f] == nullptr) continue;
    call(f, draw, in->prims[f]);
  }
}

// A float coordinate times 65536, rounded (out of range: the nearest end).
int32_t fixedof(float f) {
  // A double holds the product exactly, so the only rounding is to the whole number: 1.5 becomes
  // 98304.
  double d = std::nearbyint(double(f) * 65536.0);
  // Written as a negated comparison so that a NaN, which fails every comparison, also ends here
  // and never reaches the cast.
  if (!(d > -2147483648.0)) return INT32_MIN;
  return d < 2147483647.0 ? int32_t(d) : INT32_MAX;
}

}  // namespace

// Record length in words, 0 for a kind that gets no record. It must cover every word that wordsof
// names for the kind, or writing one record would run into the next.
int32_t oriprimwords(int32_t kind) {
  switch (kind) {
    case 1: return 11;
    case 2: return 12;
    case 3: return 15;
    case 5: return 21;
    case 8: return 17;
    case 9: return 24;
    case 10: return 19;
    case 12: return 27;
    case 15: return 22;
    case 16: return 31;
    default: return 0;
  }
}

primproc oriprimroutine(int32_t kind, uint32_t draw) {
  size_t side = size_t(sideof(draw));
  size_t variant = size_t(variantof(draw));
  switch (kind) {
    case 1: return drawprimline;
    case 2: return drawprimlinerand;
    // Plain faces use only variant 2, which selects shading; the other variants are drawn flat.
    // Kind 10 follows the same rule.
    case 3: return variant == 2 ? trishade[side] : triflat[side];
    case 5: return tritex[variant][side];
    case 8: return trirand[side];
    case 9: return trirand9[side];
    case 10: return variant == 2 ? quadshade[side] : quadflat[side];
    case 12: return quadtex[variant][side];
    case 15: return drawprimquadrand;
    case 16: return quadrand[side];
    default: return nullptr;
  }
}

primword **orimakefaceprims(oriinstance *in, uint32_t memclass) {
  const orimodel *m = in->model;
  screenpointint *screen = in->screen != nullptr ? in->screen : in->screenroom;
  // The records read the screen and camera points; without them there are none.
  if (screen == nullptr || in->camerapoints == nullptr || m->faces <= 0) return nullptr;
  // The count starts with one word for each face to make room for the pointer table. Two faces of
  // kinds 3 and 10 need 2 + 15 + 19 = 36 words.
  int64_t words = m->faces;
  for (int32_t f = 0; f < m->faces; f++) words += oriprimwords(facekind(orifacedraw(m, f)));
  seterrorcontext(primmodule, "orimakefaceprims", __LINE__);
  primword **block = static_cast<primword **>(reservememadr("PRIMLIST", int32_t(words * sizeof(primword)), memclass));
  if (block == nullptr) return nullptr;
  // Words that are not filled in below, such as a quad's other corners when it has no texture,
  // start as 0.
  memset(block, 0, size_t(words) * sizeof(primword));
  // The records follow the table in the same reservation, so the returned pointer stands for both
  // and the records cannot be released separately.
  primword *r = reinterpret_cast<primword *>(block + m->faces);
  for (int32_t f = 0; f < m->faces; f++) {
    uint32_t draw = orifacedraw(m, f);
    int32_t kind = facekind(draw);
    int32_t size = oriprimwords(kind);
    if (size == 0) {
      block[f] = nullptr;
      continue;
    }
    block[f] = r;
    kindwords k = wordsof(kind);
    const int32_t *vertices = orifacevertices(m, f);
    // An instance without slots still gets complete records, with pixel 0 and no texture.
    const orimaterialslot *slot = in->slotcount > 0 ? &in->slots[facematerial(draw)] : nullptr;
    r[0].routine = oriprimroutine(kind, draw);
    r[1].address = origetface(m, f);
    for (int32_t i = 0; i < k.vertices; i++) {
      // The record keeps addresses, not copies, so newly transformed points are seen without a
      // rebuild. The point arrays must stay where they are for as long as the records are used.
      r[k.screen + i].address = &screen[vertices[i]];
      r[k.camera + i].address = &in->camerapoints[vertices[i]];
    }
    if (k.pixel >= 0) r[k.pixel].value = slot != nullptr ? int32_t(slot->pixel) : 0;
    if (k.texture >= 0) {
      const void *texture = slot != nullptr ? slot->texture : nullptr;
      r[k.texture].address = texture;
      // Triangles always take their coordinates from the face's list; quads do so only with
      // fd_explicituv and otherwise span the whole texture.
      bool listed = kind == 5 || kind == 9 || (draw & fd_explicituv);
      if (listed) {
        const int32_t *uvs = orifaceuvs(m, f);
        for (int32_t i = 0; i < k.vertices; i++) {
          const texcoord &t = m->uvtable[uvs[i]];
          bool fixed = kind != 9;  // kind 9 keeps the stored texels
          // A stored texel of 10 becomes 655360 in fixed point.
          r[k.uv + 2 * i].value = fixed ? int32_t(uint32_t(t.u) << 16) : t.u;
          r[k.uv + 2 * i + 1].value = fixed ? int32_t(uint32_t(t.v) << 16) : t.v;
        }
      } else {
        defaultcorners(r, texture);
      }
      clampuv(r, kind, texture);
    }
    r += size;
  }
  return block;
}

void oridrawprims(oriinstance *in, int32_t first, int32_t count) {
  if (in->prims == nullptr || first < 0) return;
  // The flag is shared by all primitive routines, so it has to be set for this instance before the
  // first one is called.
  primclipflag = (in->status & os_clip) ? 1 : 0;
  // A run that reaches past the last face is cut short: first 8 and count 5 in a model of 10 faces
  // draws faces 8 and 9.
  int32_t last = first + count < in->model->faces ? first + count : in->model->faces;
  for (int32_t i = first; i < last; i++) {
    primword *r = in->prims[i];
    if (r != nullptr) r[0].routine(r);
  }
}

void orisetprimtexture(oriinstance *in, int32_t face, const void *shape) {
  if (!(in->status & os_faceprims) || in->prims == nullptr || face < 0 || face >= in->model->faces) return;
  primword *r = in->prims[face];
  if (r == nullptr) return;
  uint32_t draw = orifacedraw(in->model, face);
  switch (facekind(draw)) {
    case 5:
    case 9:
      r[primtritexture].address = shape;
      break;
    case 12:
    case 16:
      r[primquadtexture].address = shape;
      // Default corners depend on the texture's size and are worked out again, whereas listed
      // coordinates are kept.
      if (!(draw & fd_explicituv)) defaultcorners(r, shape);
      break;
    default:
      break;
  }
  // Clamping overwrites the stored values. Listed coordinates cut down for a small texture do not
  // grow back when a larger one is set later.
  clampuv(r, facekind(draw), shape);
}

void orisetprimtextures(oriinstance *in, int32_t material, const void *shape) {
  eachmaterialprim(in, material, [&](int32_t f, uint32_t, primword *) { orisetprimtexture(in, f, shape); });
}

void orisetprimcolour(oriinstance *in, int32_t material, uint32_t pixel) {
  eachmaterialprim(in, material, [&](int32_t, uint32_t draw, primword *r) {
    // Kinds without a pixel word, the textured ones among them, are left alone.
    int32_t word = wordsof(facekind(draw)).pixel;
    if (word >= 0) r[word].value = int32_t(pixel);
  });
}

// Moves one model vertex's texture coordinates in every face of the material that lists them
// explicitly. uv holds u and then v, in texels.
void orisetprimuv(oriinstance *in, int32_t material, int32_t point, const float *uv) {
  eachmaterialprim(in, material, [&](int32_t f, uint32_t draw, primword *r) {
    if (!(draw & fd_explicituv)) return;
    kindwords k = wordsof(facekind(draw));
    if (k.uv < 0) return;
    const int32_t *vertices = orifacevertices(in->model, f);
    for (int32_t j = 0; j < k.vertices; j++) {
      // The loop goes on after a match, so a face that names the vertex twice has both corners
      // changed.
      if (vertices[j] != point) continue;
      r[k.uv + 2 * j].value = fixedof(uv[0]);
      r[k.uv + 2 * j + 1].value = fixedof(uv[1]);
    }
    // The limits come from the texture now in the record, which orisetprimtexture may have changed
    // since the build.
    clampuv(r, facekind(draw), r[k.texture].address);
  });
}

// Replaces the routine chosen by oriprimroutine for all sides and variants of the material's
// faces. It must not be null, because oridrawprims calls word 0 without testing it.
void orisetfaceroutine(oriinstance *in, int32_t material, primproc routine) {
  eachmaterialprim(in, material, [&](int32_t, uint32_t, primword *r) { r[0].routine = routine; });
}
