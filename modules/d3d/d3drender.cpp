// The Direct3D module's render states and primitives: the setstate table,
// the scene opened on demand, the triangle cache that batches single
// triangles and quads into indexed lists with their fog value and depth
// bias, the fog tables, and the immediate strips, fans, lines and points.
#include <cmath>
#include <cstring>

#include "d3dinternal.h"

// Vertices take one of two ways to the device. Single triangles, quads and their meshes are copied
// into the batch in lumen, with fog byte and depth bias worked out per vertex, and wait there
// until the batch fills or a state, texture or scene change flushes it. Strips, fans, lines and
// points are drawn at once and leave the batch as it is. Both ways open a scene on demand, and
// D3D_endrender closes it. State changes come in through D3D_setstate and mostly go on to
// D3D_renderstate, which flushes before it writes. D3D_resetrender must run before the first draw,
// as it sets the batch pointers and the fan indices.
static_assert(sizeof(screenvertex) == sizeof(d3d::tlvertex), "the interface's vertex is the device's");
// Vertices are passed on by memcpy and by pointer cast with no field-by-field conversion, so a
// change to either struct has to be matched in the other.
static_assert(offsetof(screenvertex, specular) == offsetof(d3d::tlvertex, specular), "the same layout");

namespace {

const d3d::tlvertex *tl(const screenvertex *v) { return reinterpret_cast<const d3d::tlvertex *>(v); }

bool ready() { return lumen.device != nullptr; }

// Callers need not know whether a scene is open. D3D_startrender itself does not test inscene, so
// this check is what stops a second beginscene inside an open scene.
int32_t openscene() {
  if (lumen.inscene != 0) return 1;
  return D3D_startrender();
}

// The fog byte of a depth: the 256-entry table at z x 255 rounded.
uint32_t fogof(float z) {
  // A z of 0.5 gives 127.5 and, rounded, entry 128. Values at or below 0, and a NaN, take entry 0;
  // values of 1 and above take entry 255. The byte goes into the top eight bits, where the device
  // reads a transformed vertex's fog factor.
  float f = z * 255.0f;
  int32_t index = 0;
  if (f > 0.0f) index = f >= 255.0f ? 255 : static_cast<int32_t>(f + 0.5f);
  return static_cast<uint32_t>(lumen.fogtable[static_cast<size_t>(std::min(index, 255))]) << 24;
}

void cachevertex(const screenvertex *v) {
  d3d::tlvertex &c = lumen.cachevertex[lumen.cachecount++];
  std::memcpy(&c, v, sizeof c);
  // The vertex's own specular colour is overwritten by the fog factor. The fog is taken from the
  // caller's z, before the bias is added, so a bias never shifts the fog.
  c.specular = fogof(v->z);
  c.z += lumen.depthbias;
}

void cachetriangle(const screenvertex *a, const screenvertex *b, const screenvertex *c) {
  // With the built-in capacity of 253, a count of 250 still takes three more vertices, while 251
  // flushes first. The flush must come before first is read, because it sets the count back to 0
  // and the indices are relative to the new batch.
  if (lumen.cachecount > lumen.cachecapacity - 3) D3D_flushtricache();
  auto first = static_cast<uint16_t>(lumen.cachecount);
  cachevertex(a);
  cachevertex(b);
  cachevertex(c);
  for (uint16_t k = 0; k < 3; k++) lumen.cacheindex[lumen.indexcount++] = static_cast<uint16_t>(first + k);
}

void cachequad(const screenvertex *a, const screenvertex *b, const screenvertex *c, const screenvertex *d) {
  if (lumen.cachecount > lumen.cachecapacity - 4) D3D_flushtricache();
  auto first = static_cast<uint16_t>(lumen.cachecount);
  cachevertex(a);
  cachevertex(b);
  cachevertex(c);
  cachevertex(d);
  // The quad is split along its a-c diagonal into a, b, c and a, c, d. Four vertices thus cost six
  // indices, the highest ratio of indices to vertices in the batch.
  for (uint16_t k : {0, 1, 2, 0, 2, 3}) lumen.cacheindex[lumen.indexcount++] = static_cast<uint16_t>(first + k);
}

// Draws straight from the given vertices, past the triangle cache. A missing device, a null
// pointer or an empty count gives 0, so callers such as D3D_drawpoint can leave those checks to
// it.
int32_t immediate(d3d::primitivetype type, const d3d::tlvertex *v, int32_t count) {
  if (!ready() || v == nullptr || count <= 0) return 0;
  openscene();
  return d3d::drawprimitive(lumen.device, type, d3d::vertex_tl, v, count, drawflags) == d3d::ok ? 1 : 0;
}

// The fog value and depth bias of a vertex drawn as a line, in place.
void fogandbias(d3d::tlvertex &v) {
  // The fog has to be read before the next line moves z. Both writes change the vertex itself, so
  // a caller with const vertices must pass copies.
  v.specular = fogof(v.z);
  v.z += lumen.depthbias;
}

// A line strip over vertices whose fog and bias are set here.
int32_t linestrip(d3d::tlvertex *v, int32_t count) {
  for (int32_t i = 0; i < count; i++) fogandbias(v[i]);
  return immediate(d3d::prim_linestrip, v, count);
}

// Indexed by the value of states 404 and 405. The order is the interface's own numbering, so
// entries cannot be moved without changing what callers get.
constexpr d3d::blendfactor blendlist[10] = {
    d3d::blend_one,           d3d::blend_zero,           d3d::blend_sourcealpha,      d3d::blend_invsourcealpha,
    d3d::blend_destinationalpha, d3d::blend_invdestinationalpha, d3d::blend_sourcecolour, d3d::blend_destinationcolour,
    d3d::blend_invsourcecolour, d3d::blend_invdestinationcolour};

// Splits 0xRRGGBB into channels from 0 to 1: 0xFF8000 gives red 1.0, green about 0.502 and blue 0.
// Without a background material the colour is dropped, not kept for later.
void setbackgroundcolour(uint32_t rgb) {
  if (lumen.background == nullptr) return;
  d3d::materialdesc m{};
  float r = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, g = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
  float b = static_cast<float>(rgb & 0xFF) / 255.0f;
  m.diffuse = m.ambient = d3d::colourvalue{r, g, b, 0.0f};
  m.ramp = 1;
  d3d::setmaterial(lumen.background, m);
}

}  // namespace

void D3D_fogtableexp(std::array<uint8_t, 64> &table, float density) {
  // The depth that entry i stands for: it doubles every four entries, with finer steps between.
  // Entry 0 gives 8/8 = 1, entry 1 gives 8/7, entry 4 gives 16/8 = 2 and entry 63 gives 262144/5 =
  // 52428.8.
  auto w = [](int32_t i) { return static_cast<float>(1 << (3 + (i >> 2))) / static_cast<float>(8 - (i & 3)); };
  // Scales the curve so that the last entry comes to full fog, 255, even at a low density. A
  // density of 0 makes this infinite, and the product with 0 below is then the NaN that the clamp
  // turns into 0.
  float scale = 1.0f / (1.0f - std::exp(-density * w(63)));
  for (int32_t i = 0; i < 64; i++) {
    float f = (1.0f - std::exp(-density * w(i))) * scale;
    f = f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;  // also a NaN
    table[static_cast<size_t>(i)] = static_cast<uint8_t>(255.0f * f);
  }
}

void D3D_resamplefog(const uint8_t *t, std::array<uint8_t, 256> &out) {
  if (t == nullptr) return;
  for (int32_t i = 0; i < 256; i++) {
    // Maps 0..255 onto 0..63 and interpolates between neighbours. Entry 128 falls at about 31.62,
    // so with t[31] = 100 and t[32] = 110 the mix is 106 and the result 149.
    float x = static_cast<float>(i) * (1.0f / 255.0f) * 63.0f;
    auto j = static_cast<int32_t>(std::floor(x));
    float f = x - static_cast<float>(j);
    int32_t v;
    if (f <= 0.0f || j >= 63) {
      // The result is inverted: the 64-entry table holds the amount of fog, while the device's
      // factor is 255 for no fog and 0 for full fog. This branch also keeps t[j + 1] from being
      // read past entry 63.
      v = 255 - t[std::min(j, 63)];
    } else {
      float a = t[j], b = t[j + 1];
      v = 255 - static_cast<int32_t>(a + (b - a) * f);
    }
    out[static_cast<size_t>(i)] = static_cast<uint8_t>(v);
  }
}

int32_t D3D_startrender() {
  // A scene must not begin while the frame buffer is locked. If the fatal report returns, the lock
  // is given up here and the scene is still opened.
  if (lumen.locked != 0) {
    D3D_abortmessage("D3D startrender called in while locked\n");
    D3D_unlockwindow(&lumen.lockinfo);
  }
  if (!ready()) return 0;
  if (d3d::beginscene(lumen.device) != d3d::ok) return 0;
  lumen.inscene = 1;
  return 1;
}

int32_t D3D_endrender() {
  // The flush comes first because the batch needs an open scene. If triangles are waiting with no
  // scene open, the flush opens one, and the code below then closes it.
  D3D_checkflushtricache();
  if (lumen.inscene == 0 || !ready()) {
    lumen.inscene = 0;
    return 1;
  }
  // A depth bias lasts only to the end of its scene; the next one starts from 0 until state 24 is
  // set again.
  lumen.depthbias = 0.0f;
  d3d::setrenderstate(lumen.device, d3d::rs_flushbatch, 1);
  // Unbinds the texture, so a texture has to be bound again after each scene.
  d3d::setrenderstate(lumen.device, d3d::rs_texturehandle, 0);
  d3d::result r = d3d::endscene(lumen.device);
  lumen.inscene = 0;
  return r == d3d::ok ? 1 : 0;
}

// Draws the batch as one indexed triangle list. The counts go back to 0 whether or not the draw
// succeeds, and without a device the batch is dropped, so a failure never leaves triangles to be
// drawn twice.
int32_t D3D_flushtricache() {
  if (!ready()) {
    lumen.cachecount = lumen.indexcount = 0;
    return 0;
  }
  openscene();
  d3d::result r = d3d::drawindexedprimitive(lumen.device, d3d::prim_trianglelist, d3d::vertex_tl, lumen.cachevertex,
                                            lumen.cachecount, lumen.cacheindex, lumen.indexcount, drawflags);
  lumen.cachecount = lumen.indexcount = 0;
  return r == d3d::ok ? 1 : 0;
}

// An empty batch counts as success and does not open a scene.
int32_t D3D_checkflushtricache() { return lumen.cachecount > 0 ? D3D_flushtricache() : 1; }

// Moves the batch into the caller's arrays, which must stay valid as long as they are in use. The
// capacity is in 32-byte vertices: 3200 bytes give 100. The upper limit of 65536 keeps every
// vertex number within a 16-bit index. The index array's size is not passed; quads need room for
// six indices per four vertices, so 150 for 100 vertices.
int32_t D3D_settricachesize(int32_t bytes, d3d::tlvertex *vertices, uint16_t *indices) {
  // A cache smaller than one quad could never take one.
  if (vertices == nullptr || indices == nullptr || bytes / 32 < 4 || bytes / 32 > 65536) return 0;
  // Waiting triangles lie in the old arrays, so they are drawn before the pointers change.
  D3D_checkflushtricache();
  lumen.cachevertex = vertices;
  lumen.cacheindex = indices;
  lumen.cachecapacity = bytes / 32;
  return 1;
}

int32_t D3D_renderstate(d3d::renderstate state, uint32_t value) {
  if (!ready()) return 0;
  openscene();
  // Triangles already batched were meant for the old state, so they must be drawn before the new
  // value is written. Even a write of an unchanged value therefore ends the batch.
  D3D_checkflushtricache();
  return d3d::setrenderstate(lumen.device, state, value) == d3d::ok ? 1 : 0;
}

int32_t D3D_setdefaultrenderstates() {
  if (!ready()) return 0;
  d3d::device *v = lumen.device;
  // Uses a scene of its own and leaves lumen.inscene alone, so this has to be called while no
  // scene is open. It writes the states directly and does not flush the batch.
  d3d::beginscene(v);
  const struct {
    d3d::renderstate state;
    uint32_t value;
  } defaults[] = {
      {d3d::rs_colourkeyenable, 0},
      {d3d::rs_alphablendenable, 1},
      {d3d::rs_alphablendenable, 1},
      {d3d::rs_sourceblend, d3d::blend_sourcealpha},
      {d3d::rs_destinationblend, d3d::blend_invsourcealpha},
      {d3d::rs_alphatestenable, 1},
      {d3d::rs_alphafunc, d3d::cmp_greater},
      {d3d::rs_zenable, 1},
      {d3d::rs_zwriteenable, 1},
      {d3d::rs_zfunc, d3d::cmp_lessequal},
      {d3d::rs_textureperspective, 1},
      {d3d::rs_texturemag, d3d::filter_linear},
      {d3d::rs_texturemin, d3d::filter_linear},
      {d3d::rs_texturemapblend, lumen.info.modulatealpha != 0 ? d3d::tblend_modulatealpha : d3d::tblend_modulate},
      {d3d::rs_textureaddress, d3d::address_clamp},
      {d3d::rs_shademode, d3d::shade_gouraud},
      {d3d::rs_fillmode, d3d::fill_solid},
      {d3d::rs_ditherenable, 0},
      {d3d::rs_specularenable, 0},
      {d3d::rs_antialias, 0},
      {d3d::rs_fogenable, 0},
      {d3d::rs_fogcolour, 0x010101},
      {d3d::rs_fogtablemode, d3d::fog_linear},
      {d3d::rs_fogtablestart, 0},
      {d3d::rs_fogtableend, 1},
  };
  for (const auto &d : defaults) d3d::setrenderstate(v, d.state, d.value);
  d3d::endscene(v);
  return 1;
}

int32_t D3D_setstate(int32_t id, intptr_t value) {
  const auto v = static_cast<int32_t>(value);
  const auto u = static_cast<uint32_t>(value);
  switch (id) {
    case 1: D3D_settexture(value); return 1;
    case 2: {
      static constexpr uint32_t modes[3] = {d3d::cull_none, d3d::cull_counterclockwise, d3d::cull_clockwise};
      // The range check guards the table index. A negative or larger mode is refused before any
      // state is changed.
      if (v < 0 || v > 2) return 0;
      D3D_renderstate(d3d::rs_cullmode, modes[v]);
      return 1;
    }
    case 3: setbackgroundcolour(u & 0xFFFFFF); return 1;
    case 4:
      // Off means that depth is neither written nor tested, and the always-pass comparison goes
      // with it. Any other value brings back the less-or-equal test of the defaults.
      if (v == 0) {
        D3D_renderstate(d3d::rs_zwriteenable, 0);
        D3D_renderstate(d3d::rs_zenable, 0);
        D3D_renderstate(d3d::rs_zfunc, d3d::cmp_always);
      } else {
        D3D_renderstate(d3d::rs_zwriteenable, 1);
        D3D_renderstate(d3d::rs_zenable, 1);
        D3D_renderstate(d3d::rs_zfunc, d3d::cmp_lessequal);
      }
      return 1;
    case 6: D3D_renderstate(d3d::rs_shademode, v == 0 ? d3d::shade_flat : d3d::shade_gouraud); return 1;
    case 7:
      if (v != 0 && v != 1) return 0;
      D3D_renderstate(d3d::rs_texturemag, v == 0 ? d3d::filter_nearest : d3d::filter_linear);
      D3D_renderstate(d3d::rs_texturemin, v == 0 ? d3d::filter_nearest : d3d::filter_linear);
      return 1;
    case 9:
      // The state is written in either case. The result then tells whether the device can
      // antialias at all, so switching it on may return 0 after a successful write.
      if (D3D_renderstate(d3d::rs_antialias, u) == 0) return 0;
      if (v == 0) return 1;
      return lumen.info.antialias != 0 ? 1 : 0;
    case 10:
      // Only 0 and 2 are accepted; 2 switches blending on, and 1 is refused.
      if (v != 0 && v != 2) return 0;
      D3D_renderstate(d3d::rs_alphablendenable, v == 0 ? 0 : 1);
      return 1;
    case 13:
      if (v != 0 && v != 1) return 0;
      D3D_renderstate(d3d::rs_textureaddress, v == 0 ? d3d::address_clamp : d3d::address_wrap);
      return 1;
    // The value is the reciprocal of the density: 2 gives 0.5, the same as after a reset. The fog
    // table does not follow until state 21 is set to 4.
    case 14: lumen.fogdensity = 1.0f / static_cast<float>(v); return 1;
    case 15:
      lumen.fogcolour = u & 0xFFFFFF;
      D3D_renderstate(d3d::rs_fogcolour, lumen.fogcolour);
      return 1;
    case 18: lumen.desktopmode = v; return 1;
    case 19:
      // The value is the address of a hostservices record, which is copied whole, so the caller's
      // record need not outlive the call. A zero leaves the present services in place.
      if (value != 0) std::memcpy(&lumen.host, reinterpret_cast<const void *>(value), sizeof lumen.host);
      return 1;
    case 21:
      switch (v) {
        case 0:
          D3D_renderstate(d3d::rs_fogenable, 0);
          D3D_renderstate(d3d::rs_fogtablemode, d3d::fog_none);
          return 1;
        case 1:
          D3D_renderstate(d3d::rs_fogenable, 1);
          D3D_renderstate(d3d::rs_fogtablemode, d3d::fog_none);
          return 1;
        case 2:
        case 8: lumen.fogmode = v; return 1;
        case 4:
          // Rebuilds the table from the density as it is now, so state 14 has to be set before
          // this. Vertices already batched keep the fog byte they were given.
          D3D_fogtableexp(lumen.exptable, lumen.fogdensity);
          D3D_resamplefog(lumen.exptable.data(), lumen.fogtable);
          return 1;
        default: return 0;
      }
    case 22: lumen.fogstart = static_cast<float>(v); return 1;
    case 23: lumen.fogend = static_cast<float>(v); return 1;
    case 24: {
      // One unit is 0.00002 of depth: a value of 50 moves z by 0.001, and a negative one brings it
      // nearer.
      auto bias = static_cast<float>(static_cast<double>(v) * 0.00002);
      if (bias != lumen.depthbias) {
        D3D_checkflushtricache();
        lumen.depthbias = bias;
      }
      return 1;
    }
    case 25: lumen.window = reinterpret_cast<void *>(value); return 1;
    case 35: D3D_restoresurfaces(); return 1;
    case 36:
      if (v != 0) {
        // With the reference at 0 and a greater-than test, pixels whose alpha is exactly 0 are
        // dropped and write no depth.
        D3D_renderstate(d3d::rs_alphatestenable, 1);
        D3D_renderstate(d3d::rs_alphafunc, d3d::cmp_greater);
        D3D_renderstate(d3d::rs_alpharef, 0);
      } else {
        D3D_renderstate(d3d::rs_alphatestenable, 0);
        D3D_renderstate(d3d::rs_alphafunc, d3d::cmp_always);
      }
      return 1;
    case 104: {
      static constexpr uint32_t pairs[4][2] = {{d3d::blend_sourcealpha, d3d::blend_invsourcealpha},
                                               {d3d::blend_sourcealpha, d3d::blend_one},
                                               {d3d::blend_zero, d3d::blend_invsourcealpha},
                                               {d3d::blend_destinationcolour, d3d::blend_zero}};
      // Source and destination factors by mode: 0 is ordinary alpha blending, 1 adds the source
      // scaled by its alpha, 2 darkens the destination by the source's alpha, and 3 multiplies
      // source and destination colours.
      if (v < 0 || v > 3) return 0;
      D3D_renderstate(d3d::rs_sourceblend, pairs[v][0]);
      D3D_renderstate(d3d::rs_destinationblend, pairs[v][1]);
      return 1;
    }
    // The value is the address of 64 table bytes, entry 0 nearest; a null one leaves the fog table
    // unchanged.
    case 105: D3D_resamplefog(reinterpret_cast<const uint8_t *>(value), lumen.fogtable); return 1;
    case 106: D3D_renderstate(d3d::rs_zwriteenable, v != 0 ? 1 : 0); return 1;
    case 400: return D3D_setdevicetype(v);
    case 401: lumen.debuglevel = v; return 1;
    case 403: {
      auto *out = reinterpret_cast<int32_t *>(value);
      if (out != nullptr) {
        const auto *in = reinterpret_cast<const int32_t *>(&lumen.info);
        // Words 3, 4, 5 and 12 are not written and keep what the caller had there. The caller's
        // record still has to span all fifteen words, as word 14 is among those copied.
        for (int32_t w : {0, 1, 2, 6, 7, 8, 9, 10, 11, 13, 14}) out[w] = in[w];
      }
      // The entry's result is one word: the record's address as far as it goes.
      return static_cast<int32_t>(value);
    }
    case 404:
      // The unsigned comparison also refuses negative values. The result is 0 whether or not the
      // factor was set.
      if (u <= 9) D3D_renderstate(d3d::rs_sourceblend, blendlist[u]);
      return 0;
    case 405:
      if (u <= 9) D3D_renderstate(d3d::rs_destinationblend, blendlist[u]);
      return 0;
    default: return 0;
  }
}

int32_t D3D_renderlines(d3d::tlvertex *vertices, int32_t count) { return immediate(d3d::prim_linelist, vertices, count); }

// Fog and bias are written into the caller's own vertices, which are therefore changed after the
// call. Lines drawn through D3D_renderlines get neither.
int32_t D3D_renderindexedlines(d3d::tlvertex *vertices, int32_t count, const uint16_t *indices, int32_t indexcount) {
  if (!ready() || vertices == nullptr || indices == nullptr || indexcount <= 0) return 0;
  for (int32_t i = 0; i < indexcount; i++)
    if (indices[i] < count) fogandbias(vertices[indices[i]]);
  openscene();
  return d3d::drawindexedprimitive(lumen.device, d3d::prim_linelist, d3d::vertex_tl, vertices, count, indices,
                                   indexcount, drawflags) == d3d::ok
             ? 1
             : 0;
}

int32_t D3DGetDebugLevel() { return lumen.debuglevel; }

// A result of 1 means that the triangle was batched, not drawn. A draw that fails later shows only
// in the result of the flush.
int32_t D3D_drawtri(const screenvertex *a, const screenvertex *b, const screenvertex *c) {
  if (a == nullptr || b == nullptr || c == nullptr) return 0;
  cachetriangle(a, b, c);
  return 1;
}

// The count is in triangles, with three indices each. A mesh larger than the batch is split by the
// flushes inside cachetriangle.
int32_t D3D_drawtrimesh(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  if (vertices == nullptr || indices == nullptr) return 0;
  for (int32_t i = 0; i < count; i++)
    cachetriangle(&vertices[indices[3 * i]], &vertices[indices[3 * i + 1]], &vertices[indices[3 * i + 2]]);
  return 1;
}

int32_t D3D_drawquad(const screenvertex *a, const screenvertex *b, const screenvertex *c, const screenvertex *d) {
  if (a == nullptr || b == nullptr || c == nullptr || d == nullptr) return 0;
  cachequad(a, b, c, d);
  return 1;
}

int32_t D3D_drawquadmesh(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  if (vertices == nullptr || indices == nullptr) return 0;
  for (int32_t i = 0; i < count; i++) {
    const uint32_t *q = indices + 4 * i;
    cachequad(&vertices[q[0]], &vertices[q[1]], &vertices[q[2]], &vertices[q[3]]);
  }
  return 1;
}

int32_t D3D_drawtristrip(int32_t count, const screenvertex *vertices) {
  if (count <= 0) return 0;
  // The count is in triangles, and a strip of n triangles has n + 2 vertices. They go out as
  // given, without the module's fog and bias.
  return immediate(d3d::prim_trianglestrip, tl(vertices), count + 2);
}

int32_t D3D_drawtrifan(int32_t count, const screenvertex *vertices) {
  if (!ready() || vertices == nullptr || count <= 0) return 0;
  openscene();
  // Long fans go in runs of the index buffer's 32 triangles, each run over
  // the centre and its own rim vertices.
  std::array<d3d::tlvertex, fantriangles + 2> run;
  int32_t result = 0;
  for (int32_t first = 0; first < count; first += fantriangles) {
    // A fan of 40 triangles goes as runs of 32 and 8. The result is that of the last run alone.
    int32_t n = std::min(fantriangles, count - first);
    std::memcpy(&run[0], &vertices[0], sizeof run[0]);
    // Neighbouring runs share a rim vertex: the first takes vertices 1 to 33 and the second starts
    // again at 33, so no gap opens between them. A run of n triangles needs n + 1 rim vertices,
    // hence the array of 34 with the centre.
    std::memcpy(&run[1], &vertices[first + 1], sizeof run[0] * static_cast<size_t>(n + 1));
    result = d3d::drawindexedprimitive(lumen.device, d3d::prim_trianglelist, d3d::vertex_tl, run.data(), n + 2,
                                       lumen.fanindices.data(), 3 * n, drawflags) == d3d::ok
                 ? 1
                 : 0;
  }
  return result;
}

int32_t D3D_drawline(const screenvertex *a, const screenvertex *b) {
  if (a == nullptr || b == nullptr) return 0;
  // Fog and bias are written in place, so the line is drawn from copies and the caller's vertices
  // stay as they were.
  d3d::tlvertex copies[2];
  std::memcpy(&copies[0], a, sizeof copies[0]);
  std::memcpy(&copies[1], b, sizeof copies[1]);
  return linestrip(copies, 2);
}

int32_t D3D_drawlinemesh(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  if (vertices == nullptr || indices == nullptr) return 0;
  int32_t result = 0;
  for (int32_t i = 0; i < count; i++) result = D3D_drawline(&vertices[indices[2 * i]], &vertices[indices[2 * i + 1]]);
  return result;
}

// The count is in lines, so count + 1 vertices are read. Each line works on fresh copies, and an
// inner vertex shared by two lines gets the bias once in each.
int32_t D3D_drawlinestrip(int32_t count, const screenvertex *vertices) {
  if (vertices == nullptr) return 0;
  int32_t result = 0;
  for (int32_t i = 0; i < count; i++) result = D3D_drawline(&vertices[i], &vertices[i + 1]);
  return result;
}

// A null vertex is refused inside immediate. Points go out without the module's fog and bias.
int32_t D3D_drawpoint(const screenvertex *a) { return immediate(d3d::prim_pointlist, tl(a), 1); }

int32_t D3D_drawpointmesh(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  if (vertices == nullptr || indices == nullptr) return 0;
  int32_t result = 0;
  for (int32_t i = 0; i < count; i++) result = D3D_drawpoint(&vertices[indices[i]]);
  return result;
}

int32_t D3D_drawpointstrip(int32_t count, const screenvertex *vertices) {
  if (vertices == nullptr) return 0;
  int32_t result = 0;
  for (int32_t i = 0; i < count; i++) result = D3D_drawpoint(&vertices[i]);
  return result;
}

// Puts back the module's own state without calling the device. Waiting triangles are dropped
// undrawn, and the batch returns to the built-in arrays.
void D3D_resetrender() {
  lumen.inscene = 0;
  lumen.cachevertex = lumen.cache.data();
  lumen.cacheindex = lumen.indices.data();
  lumen.cachecount = lumen.indexcount = 0;
  // 253 vertices hold 84 triangles or 63 quads, 252 vertices either way; the quads use 378
  // indices, well within the index array.
  lumen.cachecapacity = cachevertices;
  lumen.fogtable.fill(0);
  lumen.exptable.fill(0);
  lumen.fogdensity = 0.5f;
  lumen.fogcolour = 0xFFFFFF;
  lumen.depthbias = 0.0f;
  lumen.fogstart = 0.0f;
  lumen.fogend = 1.0f;
  lumen.fogmode = 0;
  lumen.debuglevel = 1;
  // Triangle k of a fan is the centre and two neighbouring rim vertices, so k = 2 gives 0, 3, 4.
  // D3D_drawtrifan reads these and never writes them, so one filling serves every run.
  for (int32_t k = 0; k < fantriangles; k++) {
    lumen.fanindices[static_cast<size_t>(3 * k)] = 0;
    lumen.fanindices[static_cast<size_t>(3 * k + 1)] = static_cast<uint16_t>(k + 1);
    lumen.fanindices[static_cast<size_t>(3 * k + 2)] = static_cast<uint16_t>(k + 2);
  }
}
