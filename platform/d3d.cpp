// The 3D interface of a display object: devices drawing transformed and lit
// vertices through the raster core into display surfaces.  Every object
// lives under one lock; a draw locks its target (and depth buffer) for the
// length of the call, as the display service's own users do.
#include "plat/d3d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "plat/raster.h"

namespace plat::d3d {

// Draws through state that is stored raw and translated late: setrenderstate only records values,
// and the next draw turns them into a raster pipeline if something changed. Objects are plain
// pointers checked against sets of live objects, while render states and viewports name textures
// and materials by handle. A texture goes through gettexture, load and gettexturehandle before
// setrenderstate can select it with an image, and drawing is accepted only between beginscene and
// endscene. Fault switches can force calls to fail, a log can record them, and reset empties
// everything.
struct direct3d {
  uint32_t refs;
  dd::object *display;
};

// The surface pointer is borrowed: gettexture takes no reference and releasetexture drops none.
// Each successful decode sets width, height and alpha again to match the decoded texels.
struct texture {
  uint32_t refs;
  dd::surface *surface;
  uint32_t handle;
  int32_t width, height;
  bool alpha;
  std::vector<uint32_t> decoded;  // 0xAARRGGBB, rows packed; empty until loaded
};

struct material {
  uint32_t refs;
  materialdesc desc;
  uint32_t handle;
};

struct device;

// Belongs to at most one device at a time, named by owner. background is a material handle; 0
// matches no material because handles start at 1.
struct viewport {
  uint32_t refs;
  viewdata data;
  uint32_t background;
  device *owner;
};

struct device {
  uint32_t refs;
  devicekind kind;
  dd::surface *target;
  dd::surface *depth;  // the depth buffer attached when the device was made (a reference)
  int32_t width, height;
  raster::targetformat format;
  bool scene;
  std::array<uint32_t, rs_count> states;
  viewport *current;
  std::vector<viewport *> viewports;
  raster::state pipe;
  raster::texture source;
  bool dirty;
};

namespace {

// note, draw, buildpipe, decode and freedevice do not take this lock themselves; their callers
// must already hold it.
std::recursive_mutex lock3d;
std::set<direct3d *> alld3d;
std::set<device *> alldevices;
std::set<viewport *> allviewports;
std::set<material *> allmaterials;
std::set<texture *> alltextures;
// Render states hold handles, not pointers, so a texture released while still selected is simply
// not found here.
std::map<uint32_t, texture *> texturehandles;
std::map<uint32_t, material *> materialhandles;
// One counter serves textures and materials. Starting at 1 keeps 0 free to mean none.
uint32_t nexthandle = 1;
hardware hw = defaulthardware();
faults switches;
bool logging = false;
std::vector<std::string> logged;
std::vector<tlvertex> lastdrawn;

// Adds one formatted line while logging is on; vsnprintf cuts it to 159 characters and a
// terminator.
void note(const char *format, ...) __attribute__((format(printf, 1, 2)));
void note(const char *format, ...) {
  if (!logging) return;
  char line[160];
  va_list a;
  va_start(a, format);
  vsnprintf(line, sizeof line, format, a);
  va_end(a);
  logged.emplace_back(line);
}

primitivecaps allcaps() {
  primitivecaps c{};
  c.raster = raster_dither | raster_antialiassortindependent | raster_fogvertex;
  c.shade = shade_colourflatrgb | shade_colourgouraudrgb | shade_speculargouraudrgb | shade_alphaflatblend |
            shade_alphagouraudblend;
  c.texture = texcaps_perspective | texcaps_alpha;
  c.textureblend = texblend_decal | texblend_modulate | texblend_modulatealpha;
  // Each factor sets the bit of its own number, so a factor numbered 5 would set 0x20.
  for (uint32_t f = blend_zero; f <= blend_invdestinationcolour; f++) {
    c.sourceblend |= 1u << f;
    c.destinationblend |= 1u << f;
  }
  return c;
}

textureformat rgbformat(uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return {pf_rgb | (a != 0 ? pf_alphapixels : 0u), dd::pixelformat{bits, r, g, b, a}};
}

std::vector<textureformat> paletteformats() {
  return {{pf_paletteindexed8, dd::pixelformat{8, 0, 0, 0, 0}}, {pf_paletteindexed4, dd::pixelformat{4, 0, 0, 0, 0}}};
}

// The texel format of a texture surface's pixel format.
bool texelof(const dd::pixelformat &f, raster::texelformat *out, bool *alpha) {
  *alpha = f.amask != 0;
  if (f.bits == 8 && f.rmask == 0) return *out = raster::texel_index8, true;
  if (f.bits == 4) return *out = raster::texel_index4, true;
  if (f.bits == 16 && f.rmask == 0x7C00 && f.gmask == 0x03E0 && f.bmask == 0x001F)
    return *out = f.amask == 0x8000 ? raster::texel_argb1555 : raster::texel_rgb555, true;
  if (f.bits == 16 && f.rmask == 0xF800 && f.gmask == 0x07E0 && f.bmask == 0x001F) return *out = raster::texel_rgb565, true;
  if (f.bits == 16 && f.rmask == 0x0F00 && f.gmask == 0x00F0 && f.bmask == 0x000F && f.amask == 0xF000)
    return *out = raster::texel_argb4444, true;
  if (f.bits == 32 && f.rmask == 0xFF0000 && f.gmask == 0xFF00 && f.bmask == 0xFF)
    return *out = raster::texel_argb8888, true;
  return false;
}

// Decodes the texture surface's pixels (and palette) into 32-bit texels.
result decode(texture *t) {
  dd::surfacedesc d{};
  if (dd::describe(t->surface, &d) != dd::ok) return err_invalidparams;
  raster::texelformat f;
  bool alpha;
  if (!texelof(d.format, &f, &alpha)) return err_unsupported;
  // The entries stay zero if the surface yields no palette; without an alpha mask such texels then
  // come out opaque black.
  std::array<uint32_t, 256> palette{};
  if (f == raster::texel_index8 || f == raster::texel_index4) {
    dd::colour entries[256];
    if (dd::getentries(t->surface, entries) == dd::ok)
      for (int32_t i = 0; i < 256; i++)
        palette[static_cast<size_t>(i)] = 0xFF000000u | (uint32_t{entries[i].red} << 16) |
                                          (uint32_t{entries[i].green} << 8) | entries[i].blue;
  }
  void *bits = nullptr;
  int32_t pitch = 0;
  dd::result r = dd::lock(t->surface, &bits, &pitch);
  if (r != dd::ok) return r == dd::err_surfacelost ? err_surfacelost : err_generic;
  // Failures return before this point, so a failed decode keeps the earlier texels and size. The
  // resize may move the storage, which is why load and palettechanged mark the devices using the
  // texture dirty afterwards.
  t->decoded.resize(static_cast<size_t>(d.width) * static_cast<size_t>(d.height));
  // Each row is presented as a texture of height 1, because the surface pitch can exceed the
  // packed row: input steps by pitch, output by width.
  raster::texture row{};
  row.format = f;
  row.levelcount = 1;
  row.palette = palette.data();
  for (int32_t y = 0; y < d.height; y++) {
    row.levels[0] = {static_cast<const uint8_t *>(bits) + static_cast<size_t>(y) * static_cast<size_t>(pitch), d.width, 1};
    uint32_t *out = t->decoded.data() + static_cast<size_t>(y) * static_cast<size_t>(d.width);
    for (int32_t x = 0; x < d.width; x++) {
      uint32_t c = raster::fetchtexel(row, 0, x, 0);
      // Formats without an alpha mask are made opaque: 0x00123456 becomes 0xFF123456.
      if (!alpha) c |= 0xFF000000u;
      out[x] = c;
    }
  }
  dd::unlock(t->surface);
  t->width = d.width;
  t->height = d.height;
  t->alpha = alpha;
  return ok;
}

// The raster numbers its comparisons one lower than the interface does. A value outside cmp_never
// to cmp_always passes always.
int32_t compareof(uint32_t v) { return v >= cmp_never && v <= cmp_always ? static_cast<int32_t>(v) - 1 : raster::cmp_always; }

// Among the factors given as plain numbers, the inverse is the factor plus 4: source alpha is 1
// and its inverse 5. An unknown factor becomes one, which suits a source; buildpipe corrects it
// for a destination.
int32_t blendof(uint32_t factor) {
  switch (factor) {
    case blend_zero: return 0;
    case blend_one: return 4;
    case blend_sourcecolour: return raster::blend_sourcecolour;
    case blend_invsourcecolour: return raster::blend_invsourcecolour;
    case blend_sourcealpha: return 1;
    case blend_invsourcealpha: return 5;
    case blend_destinationalpha: return 3;
    case blend_invdestinationalpha: return 7;
    case blend_destinationcolour: return raster::blend_destinationcolour;
    case blend_invdestinationcolour: return raster::blend_invdestinationcolour;
    default: return 4;
  }
}

// The raster pipeline of the device's render states.
void buildpipe(device *v) {
  // Draws between changes reuse the pipe. Whatever alters a state, or the texels of a selected
  // texture, must set dirty, or the next draw uses old settings or a pointer to freed texels.
  if (!v->dirty) return;
  v->dirty = false;
  const auto &rs = v->states;
  raster::state &p = v->pipe;
  p = raster::state{};
  p.clipmaxx = v->width;
  p.clipmaxy = v->height;
  switch (rs[rs_cullmode]) {
    case cull_clockwise: p.cullmode = 2; break;          // clockwise on screen is a positive area (y down)
    case cull_counterclockwise: p.cullmode = 1; break;
    default: p.cullmode = 0; break;
  }
  if (rs[rs_zenable] != 0 && v->depth != nullptr) {
    p.depthmode = 1;
    p.depthfunction = compareof(rs[rs_zfunc]);
    p.depthmask = rs[rs_zwriteenable] != 0 ? 1 : 0;
  }
  p.alphatest = rs[rs_alphatestenable] != 0 ? compareof(rs[rs_alphafunc]) : raster::cmp_always;
  p.alpharef = static_cast<int32_t>(rs[rs_alpharef] & 0xFF);
  if (rs[rs_alphablendenable] != 0) {
    p.blendsource = blendof(rs[rs_sourceblend]);
    p.blenddestination = blendof(rs[rs_destinationblend]);
    // blendof also answers 4 for an unknown factor. As a destination that would add the old pixel
    // in full, so only a real blend_one keeps 4 and the others drop to 0.
    if (p.blenddestination == 4 && rs[rs_destinationblend] != blend_one) p.blenddestination = 0;
  }
  // Vertex fog applies only while table fog is off; convert takes it from the top byte of
  // specular.
  if (rs[rs_fogenable] != 0 && rs[rs_fogtablemode] == fog_none) {
    p.fogmode = 3;
    p.fogcolour = rs[rs_fogcolour];
  }
  p.magfilter = rs[rs_texturemag] == filter_linear ? 1 : 0;
  p.minfilter = rs[rs_texturemin] == filter_linear ? 1 : 0;
  p.clamps = p.clampt = rs[rs_textureaddress] == address_clamp ? 1 : 0;
  // Colour and alpha: the iterated colour, or the texture by it.
  p.colourfunction = 1, p.colourlocal = 0;
  p.alphafunction = 1, p.alphalocal = 0;
  p.source = nullptr;
  auto found = texturehandles.find(rs[rs_texturehandle]);
  // A texture that was released or has no decoded image leaves source null, and the iterated
  // colour set above stays in force.
  if (rs[rs_texturehandle] != 0 && found != texturehandles.end() && !found->second->decoded.empty()) {
    texture *t = found->second;
    raster::texture &s = v->source;
    s = raster::texture{};
    s.format = raster::texel_argb8888;
    s.levelcount = 1;
    // This borrows the texture's own storage, so it holds only until that texture is next decoded
    // or released.
    s.levels[0] = {t->decoded.data(), t->width, t->height};
    s.longside = std::max(t->width, t->height);
    p.source = &s;
    uint32_t mode = rs[rs_texturemapblend];
    if (mode == tblend_decal) {
      p.colourfunction = 3, p.colourfactor = 8, p.colourother = 1;
      p.alphafunction = 3, p.alphafactor = 8, p.alphaother = 1;
    } else {
      // Modes other than decal land here, unknown values included, and multiply the colour. Alpha
      // is multiplied only for modulatealpha; otherwise a texture without alpha leaves the
      // vertex's alpha in force.
      p.colourfunction = 3, p.colourfactor = 1, p.colourlocal = 0, p.colourother = 1;
      if (mode == tblend_modulatealpha) {
        p.alphafunction = 3, p.alphafactor = 1, p.alphalocal = 0, p.alphaother = 1;
      } else if (t->alpha) {
        p.alphafunction = 3, p.alphafactor = 8, p.alphaother = 1;  // the texture's alpha replaces the vertex's
      }
    }
  }
}

// colour is passed apart from p so that flat shading can supply another vertex's colour. buildpipe
// must have run first, since the texture coordinates are scaled by the size of v->pipe.source.
raster::vertex convert(const device *v, const tlvertex &p, uint32_t colour) {
  raster::vertex r{};
  // Pixel centres lie on whole coordinates here, half-way in the raster.
  r.x = p.x + 0.5f;
  r.y = p.y + 0.5f;
  // z from 0 to 1 spans the 16-bit depth range; 1 gives 65535, the 0xFFFF that clear writes.
  r.depth = p.z * 65535.0f;
  r.oow = p.rhw;
  r.alpha = static_cast<float>(colour >> 24);
  r.red = static_cast<float>((colour >> 16) & 0xFF);
  r.green = static_cast<float>((colour >> 8) & 0xFF);
  r.blue = static_cast<float>(colour & 0xFF);
  r.fog = static_cast<float>(p.specular >> 24);
  const raster::texture *s = v->pipe.source;
  if (s != nullptr) {
    // Scales the longer side to 256. For a 128 by 64 texture k is 2, so u of 1 gives 256 and v of
    // 1 gives 128, each then multiplied by rhw to go with oow.
    float k = 256.0f / static_cast<float>(s->longside);
    r.sow = p.u * k * static_cast<float>(s->levels[0].width) * p.rhw;
    r.tow = p.v * k * static_cast<float>(s->levels[0].height) * p.rhw;
  }
  return r;
}

// Locks the device's target (and depth buffer) into a raster target.
struct targetlock {
  device *v;
  bool colour = false, depth = false;
  raster::target t{};
  result r = ok;
  // A failed colour lock sets r and leaves both flags false, so the destructor unlocks nothing. A
  // failed depth lock is no error: t.depth just stays null.
  explicit targetlock(device *dev) : v(dev) {
    void *bits = nullptr;
    int32_t pitch = 0;
    dd::result d = dd::lock(v->target, &bits, &pitch);
    if (d != dd::ok) {
      r = d == dd::err_surfacelost ? err_surfacelost : err_surfacebusy;
      return;
    }
    colour = true;
    // The raster's pitch counts pixels: 2560 bytes at 4 bytes each is 640. A 16-bit depth buffer
    // with a pitch of 1280 bytes also gives 640, so the two match below.
    int32_t bytes = v->format == raster::target_argb8888 ? 4 : 2;
    t.colour = static_cast<uint16_t *>(bits);
    t.width = v->width;
    t.height = v->height;
    t.pitch = pitch / bytes;
    t.format = v->format;
    t.depth = nullptr;
    if (v->depth != nullptr && v->states[rs_zenable] != 0) {
      void *zbits = nullptr;
      int32_t zpitch = 0;
      if (dd::lock(v->depth, &zbits, &zpitch) == dd::ok) {
        // Set even if the pitches turn out to differ, because the buffer is now locked and the
        // destructor must unlock it.
        depth = true;
        // The raster walks both buffers with one pitch.
        if (zpitch / 2 == t.pitch) t.depth = static_cast<uint16_t *>(zbits);
      }
    }
  }
  ~targetlock() {
    if (depth) dd::unlock(v->depth);
    if (colour) dd::unlock(v->target);
  }
  targetlock(const targetlock &) = delete;
  targetlock &operator=(const targetlock &) = delete;
};

// Serves both draw calls; null indices mean the vertices are taken in order. The surfaces stay
// locked until targetlock's destructor runs on return. Vertices left over after the last whole
// primitive are ignored, so a triangle list of 7 draws 2 triangles.
result draw(device *v, primitivetype type, int32_t vertextype, const tlvertex *vertices, int32_t count,
            const uint16_t *indices, int32_t indexcount) {
  if (v == nullptr || alldevices.count(v) == 0) return err_invalidparams;
  if (vertextype != vertex_tl || count < 0 || indexcount < 0 || (count > 0 && vertices == nullptr))
    return err_invalidparams;
  if (!v->scene) return err_notinscene;
  if (switches.draw) return err_generic;
  int32_t n = indices != nullptr ? indexcount : count;
  // Every index is checked before one is used, so a bad one draws nothing and leaves lastdrawn as
  // it was.
  if (indices != nullptr)
    for (int32_t i = 0; i < indexcount; i++)
      if (indices[i] >= count) return err_invalidparams;
  lastdrawn.clear();
  for (int32_t i = 0; i < n; i++) lastdrawn.push_back(vertices[indices != nullptr ? indices[i] : i]);
  buildpipe(v);
  targetlock l(v);
  if (l.r != ok) return l.r;
  const bool flat = v->states[rs_shademode] == shade_flat;
  auto at = [&](int32_t i) -> const tlvertex & { return vertices[indices != nullptr ? indices[i] : i]; };
  // Flat shading gives all three corners the colour of the first one passed; fog still comes from
  // each vertex's own specular.
  auto tri = [&](int32_t a, int32_t b, int32_t c) {
    const tlvertex &p = at(a), &q = at(b), &r = at(c);
    uint32_t first = p.colour;
    raster::drawtriangle(l.t, v->pipe, convert(v, p, p.colour), convert(v, q, flat ? first : q.colour),
                         convert(v, r, flat ? first : r.colour));
  };
  switch (type) {
    case prim_pointlist:
      for (int32_t i = 0; i < n; i++) raster::drawpoint(l.t, v->pipe, convert(v, at(i), at(i).colour));
      break;
    case prim_linelist:
      for (int32_t i = 0; i + 1 < n; i += 2) {
        uint32_t c = at(i).colour;
        raster::drawline(l.t, v->pipe, convert(v, at(i), c), convert(v, at(i + 1), flat ? c : at(i + 1).colour));
      }
      break;
    case prim_linestrip:
      for (int32_t i = 0; i + 1 < n; i++) {
        uint32_t c = at(i).colour;
        raster::drawline(l.t, v->pipe, convert(v, at(i), c), convert(v, at(i + 1), flat ? c : at(i + 1).colour));
      }
      break;
    case prim_trianglelist:
      for (int32_t i = 0; i + 2 < n; i += 3) tri(i, i + 1, i + 2);
      break;
    // Five vertices give the triangles 0 1 2, then 2 1 3, then 2 3 4.
    case prim_trianglestrip:
      // Every second triangle is turned back, so that all keep the first's winding.
      for (int32_t i = 0; i + 2 < n; i++) {
        if ((i & 1) == 0)
          tri(i, i + 1, i + 2);
        else
          tri(i + 1, i, i + 2);
      }
      break;
    case prim_trianglefan:
      for (int32_t i = 1; i + 1 < n; i++) tri(0, i, i + 1);
      break;
    default: return err_invalidparams;
  }
  return ok;
}

// The pointer is looked up by value and not dereferenced, so a null or already released object is
// refused without reading its memory. Callers test this before touching any field.
template <typename T>
bool live(const std::set<T *> &set, T *p) {
  return p != nullptr && set.count(p) != 0;
}

// The viewports live on without an owner, so none keeps a pointer to the deleted device. The depth
// reference is left for the caller to drop.
void freedevice(device *v) {
  for (viewport *p : v->viewports) p->owner = nullptr;
  alldevices.erase(v);
  delete v;
}

}  // namespace

// The name is found by numeric value, so the table must keep the order of the result enum. Values
// past its end give UNKNOWN.
const char *resultname(result r) {
  static const char *const names[] = {"OK",          "GENERIC",     "NOINTERFACE", "INVALIDPARAMS",
                                      "NODEVICE",    "INSCENE",     "NOTINSCENE",  "SURFACELOST",
                                      "SURFACEBUSY", "OUTOFMEMORY", "BADSTATE",    "UNSUPPORTED"};
  const auto i = static_cast<size_t>(r);
  return i < sizeof names / sizeof names[0] ? names[i] : "UNKNOWN";
}

// Takes a reference on the display object, which release gives back when the last reference to the
// new object goes.
result create(dd::object *o, direct3d **out) {
  std::lock_guard g(lock3d);
  if (o == nullptr || out == nullptr) return err_invalidparams;
  *out = nullptr;
  note("create");
  if (switches.create) return err_nointerface;
  dd::addref(o);
  auto *d = new direct3d{1, o};
  alld3d.insert(d);
  *out = d;
  return ok;
}

uint32_t release(direct3d *d) {
  std::lock_guard g(lock3d);
  if (!live(alld3d, d)) return 0;
  if (--d->refs != 0) return d->refs;
  note("release");
  dd::object *o = d->display;
  alld3d.erase(d);
  delete d;
  dd::release(o);
  return 0;
}

int32_t liveobjects() {
  std::lock_guard g(lock3d);
  return static_cast<int32_t>(alld3d.size() + alldevices.size() + allviewports.size() + allmaterials.size() +
                              alltextures.size());
}

result getcaps(device *v, devicedesc *hardwaredesc, devicedesc *emulationdesc) {
  std::lock_guard g(lock3d);
  if (!live(alldevices, v)) return err_invalidparams;
  note("getcaps");
  if (hardwaredesc != nullptr) *hardwaredesc = hw.hal;
  if (emulationdesc != nullptr) *emulationdesc = hw.hel;
  return ok;
}

// The formats are copied under the lock and handed out after it is released, so the routine may
// call back in, even to sethardware, without changing the list being walked. A false return stops
// the walk and still gives ok.
result enumtextureformats(device *v, formatroutine routine, void *context) {
  std::vector<textureformat> list;
  {
    std::lock_guard g(lock3d);
    if (!live(alldevices, v) || routine == nullptr) return err_invalidparams;
    note("enumtextureformats");
    if (switches.enumformats) return err_generic;
    list = hw.formats;
  }
  for (const textureformat &f : list)
    if (!routine(f, context)) break;
  return ok;
}

// The target needs the sc_3ddevice capability and 16 or 32 bits a pixel. Every refusal comes
// before the allocation, so a failed call leaves nothing to free.
result createdevice(direct3d *d, devicekind kind, dd::surface *target, device **out) {
  std::lock_guard g(lock3d);
  if (!live(alld3d, d) || target == nullptr || out == nullptr) return err_invalidparams;
  *out = nullptr;
  note("createdevice %d", static_cast<int>(kind));
  if (kind < device_hal || kind > device_mmx) return err_nodevice;
  if (kind == device_hal && hw.hal.colourmodel == 0) return err_nodevice;
  if (switches.createdevice) return err_generic;
  // A countdown: at 2, the next two calls that get this far fail and the third goes on.
  if (switches.devicefails > 0) {
    switches.devicefails--;
    return err_generic;
  }
  dd::surfacedesc desc{};
  if (dd::describe(target, &desc) != dd::ok || (desc.caps & dd::sc_3ddevice) == 0) return err_invalidparams;
  raster::targetformat format;
  if (desc.format.bits == 16 && desc.format.gmask == 0x07E0)
    format = raster::target_rgb565;
  else if (desc.format.bits == 16)
    format = raster::target_rgb555;
  else if (desc.format.bits == 32)
    format = raster::target_argb8888;
  else
    return err_unsupported;
  auto *v = new device{};
  v->refs = 1;
  v->kind = kind;
  v->target = target;
  dd::surface *z = nullptr;
  // The device keeps the reference it gets here. With no depth buffer attached, depth stays null
  // and rs_zenable starts at 0.
  if (dd::getattached(target, dd::sc_zbuffer, &z) == dd::ok) v->depth = z;
  v->width = desc.width;
  v->height = desc.height;
  v->format = format;
  v->states.fill(0);
  v->states[rs_textureaddress] = address_wrap;
  v->states[rs_fillmode] = fill_solid;
  v->states[rs_shademode] = shade_gouraud;
  v->states[rs_zenable] = v->depth != nullptr ? 1 : 0;
  v->states[rs_zwriteenable] = 1;
  v->states[rs_texturemag] = v->states[rs_texturemin] = filter_nearest;
  v->states[rs_sourceblend] = blend_one;
  v->states[rs_destinationblend] = blend_zero;
  v->states[rs_texturemapblend] = tblend_modulate;
  v->states[rs_cullmode] = cull_counterclockwise;
  v->states[rs_zfunc] = cmp_lessequal;
  v->states[rs_alphafunc] = cmp_always;
  v->dirty = true;
  alldevices.insert(v);
  *out = v;
  return ok;
}

uint32_t releasedevice(device *v) {
  dd::surface *z = nullptr;
  {
    std::lock_guard g(lock3d);
    if (!live(alldevices, v)) return 0;
    if (--v->refs != 0) return v->refs;
    note("releasedevice");
    // Copied out before freedevice deletes the device; the reference is dropped once lock3d is
    // released.
    z = v->depth;
    freedevice(v);
  }
  if (z != nullptr) dd::releasesurface(z);
  return 0;
}

result setrenderstate(device *v, renderstate state, uint32_t value) {
  std::lock_guard g(lock3d);
  if (!live(alldevices, v)) return err_invalidparams;
  note("setrenderstate %d %u", static_cast<int>(state), value);
  if (state <= 0 || state >= rs_count) return err_badstate;
  if (switches.renderstate) return err_generic;
  // A nonzero handle must be known when it is set. It can still go stale later, and buildpipe then
  // draws without a texture.
  if (state == rs_texturehandle && value != 0 && texturehandles.count(value) == 0) return err_invalidparams;
  v->states[static_cast<size_t>(state)] = value;
  v->dirty = true;
  return ok;
}

result getrenderstate(device *v, renderstate state, uint32_t *value) {
  std::lock_guard g(lock3d);
  if (!live(alldevices, v) || value == nullptr) return err_invalidparams;
  if (state <= 0 || state >= rs_count) return err_badstate;
  *value = v->states[static_cast<size_t>(state)];
  return ok;
}

result beginscene(device *v) {
  std::lock_guard g(lock3d);
  if (!live(alldevices, v)) return err_invalidparams;
  note("beginscene");
  if (v->scene) return err_inscene;
  if (switches.beginscene) return err_generic;
  v->scene = true;
  return ok;
}

result endscene(device *v) {
  std::lock_guard g(lock3d);
  if (!live(alldevices, v)) return err_invalidparams;
  note("endscene");
  if (!v->scene) return err_notinscene;
  // The scene ends before the switch is tested, so a forced failure still leaves the device
  // outside a scene.
  v->scene = false;
  if (switches.endscene) return err_generic;
  return ok;
}

bool inscene(const device *v) {
  std::lock_guard g(lock3d);
  return v != nullptr && alldevices.count(const_cast<device *>(v)) != 0 && v->scene;
}

result drawprimitive(device *v, primitivetype type, int32_t vertextype, const tlvertex *vertices, int32_t count,
                     uint32_t flags) {
  std::lock_guard g(lock3d);
  note("draw %d %d %u", static_cast<int>(type), count, flags);
  return draw(v, type, vertextype, vertices, count, nullptr, 0);
}

result drawindexedprimitive(device *v, primitivetype type, int32_t vertextype, const tlvertex *vertices,
                            int32_t count, const uint16_t *indices, int32_t indexcount, uint32_t flags) {
  std::lock_guard g(lock3d);
  // The line is built here because its length varies with the index list, which is written for at
  // most 12 indices. Type 4 with 4 vertices, 6 indices and flags 0 gives "drawindexed 4 4 6 0: 0 1
  // 2 0 2 3".
  if (logging) {
    std::string line = "drawindexed " + std::to_string(type) + " " + std::to_string(count) + " " +
                       std::to_string(indexcount) + " " + std::to_string(flags);
    if (indices != nullptr && indexcount > 0 && indexcount <= 12) {
      line += ":";
      for (int32_t i = 0; i < indexcount; i++) line += " " + std::to_string(indices[i]);
    }
    logged.push_back(line);
  }
  // draw would take null indices as an unindexed call and draw the vertices in order.
  if (indices == nullptr) return err_invalidparams;
  return draw(v, type, vertextype, vertices, count, indices, indexcount);
}

result createviewport(direct3d *d, viewport **out) {
  std::lock_guard g(lock3d);
  if (!live(alld3d, d) || out == nullptr) return err_invalidparams;
  *out = nullptr;
  note("createviewport");
  if (switches.viewport) return err_generic;
  auto *p = new viewport{1, viewdata{}, 0, nullptr};
  allviewports.insert(p);
  *out = p;
  return ok;
}

uint32_t releaseviewport(viewport *p) {
  std::lock_guard g(lock3d);
  if (!live(allviewports, p)) return 0;
  if (--p->refs != 0) return p->refs;
  note("releaseviewport");
  // The device holds plain pointers, so its list and its current viewport must both let go before
  // the delete.
  if (p->owner != nullptr) {
    device *v = p->owner;
    v->viewports.erase(std::remove(v->viewports.begin(), v->viewports.end(), p), v->viewports.end());
    if (v->current == p) v->current = nullptr;
  }
  allviewports.erase(p);
  delete p;
  return 0;
}

// No reference is taken; releasing either side breaks the link. A viewport that already has an
// owner is refused, even if the owner is this device.
result addviewport(device *v, viewport *p) {
  std::lock_guard g(lock3d);
  if (!live(alldevices, v) || !live(allviewports, p) || p->owner != nullptr) return err_invalidparams;
  note("addviewport");
  p->owner = v;
  v->viewports.push_back(p);
  return ok;
}

result deleteviewport(device *v, viewport *p) {
  std::lock_guard g(lock3d);
  if (!live(alldevices, v) || !live(allviewports, p) || p->owner != v) return err_invalidparams;
  v->viewports.erase(std::remove(v->viewports.begin(), v->viewports.end(), p), v->viewports.end());
  if (v->current == p) v->current = nullptr;
  p->owner = nullptr;
  return ok;
}

result setviewport(viewport *p, const viewdata &data) {
  std::lock_guard g(lock3d);
  if (!live(allviewports, p)) return err_invalidparams;
  note("setviewport %d %d %d %d", data.x, data.y, data.width, data.height);
  // A refused rectangle leaves the earlier data in place.
  if (data.width <= 0 || data.height <= 0 || data.x < 0 || data.y < 0) return err_invalidparams;
  p->data = data;
  return ok;
}

result setcurrentviewport(device *v, viewport *p) {
  std::lock_guard g(lock3d);
  if (!live(alldevices, v) || !live(allviewports, p) || p->owner != v) return err_invalidparams;
  note("setcurrentviewport");
  v->current = p;
  return ok;
}

result setbackground(viewport *p, uint32_t materialhandle) {
  std::lock_guard g(lock3d);
  if (!live(allviewports, p) || materialhandles.count(materialhandle) == 0) return err_invalidparams;
  note("setbackground");
  // Because a handle is kept, a later setmaterial shows in the next clear, and once the material
  // is released clear fills with 0.
  p->background = materialhandle;
  return ok;
}

// Fills only the rectangles given, so a count of 0 clears nothing. The viewport must be attached
// to a device, but no scene need be open. An error part way leaves the earlier rectangles filled.
result clear(viewport *p, int32_t count, const clearrect *rects, uint32_t flags) {
  std::lock_guard g(lock3d);
  if (!live(allviewports, p) || p->owner == nullptr || count < 0 || (count > 0 && rects == nullptr))
    return err_invalidparams;
  device *v = p->owner;
  note("clear %d %u", count, flags);
  if (switches.clear) return err_generic;
  uint32_t fill = 0;
  auto m = materialhandles.find(p->background);
  if (m != materialhandles.end()) {
    const colourvalue &c = m->second->desc.diffuse;
    // Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255. A NaN passes
    // through the clamp, fails the comparison and becomes 0.
    auto byte = [](float f) {
      float s = std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f;
      return static_cast<uint32_t>(s >= 0.0f ? s : 0.0f);
    };
    uint32_t r = byte(c.r), gg = byte(c.g), b = byte(c.b), a = byte(c.a);
    if (v->format == raster::target_rgb565)
      fill = raster::pack565(r, gg, b);
    else if (v->format == raster::target_rgb555)
      fill = raster::pack555(r, gg, b);
    else
      fill = (a << 24) | (r << 16) | (gg << 8) | b;
  }
  for (int32_t i = 0; i < count; i++) {
    // On a 640 by 480 target, -10,20 to 700,500 is cut to 0,20 to 640,480. A rectangle wholly
    // outside ends up empty or inverted and is skipped.
    dd::rect r{std::max(rects[i].x1, 0), std::max(rects[i].y1, 0), std::min(rects[i].x2, v->width),
               std::min(rects[i].y2, v->height)};
    if (r.left >= r.right || r.top >= r.bottom) continue;
    if ((flags & clear_target) != 0) {
      dd::result d = dd::blit(v->target, &r, nullptr, nullptr, dd::blt_colourfill, fill);
      if (d != dd::ok) return d == dd::err_surfacelost ? err_surfacelost : err_surfacebusy;
    }
    if ((flags & clear_zbuffer) != 0 && v->depth != nullptr) {
      // The farthest depth, so the default cmp_lessequal passes for vertices with z up to 1.
      dd::result d = dd::blit(v->depth, &r, nullptr, nullptr, dd::blt_colourfill, 0xFFFF);
      if (d != dd::ok) return d == dd::err_surfacelost ? err_surfacelost : err_surfacebusy;
    }
  }
  return ok;
}

result creatematerial(direct3d *d, material **out) {
  std::lock_guard g(lock3d);
  if (!live(alld3d, d) || out == nullptr) return err_invalidparams;
  *out = nullptr;
  note("creatematerial");
  if (switches.material) return err_generic;
  auto *m = new material{1, materialdesc{}, nexthandle++};
  allmaterials.insert(m);
  materialhandles[m->handle] = m;
  *out = m;
  return ok;
}

uint32_t releasematerial(material *m) {
  std::lock_guard g(lock3d);
  if (!live(allmaterials, m)) return 0;
  if (--m->refs != 0) return m->refs;
  note("releasematerial");
  materialhandles.erase(m->handle);
  allmaterials.erase(m);
  delete m;
  return 0;
}

result setmaterial(material *m, const materialdesc &desc) {
  std::lock_guard g(lock3d);
  if (!live(allmaterials, m)) return err_invalidparams;
  note("setmaterial %.3f %.3f %.3f", static_cast<double>(desc.diffuse.r), static_cast<double>(desc.diffuse.g),
       static_cast<double>(desc.diffuse.b));
  m->desc = desc;
  return ok;
}

result getmaterialhandle(material *m, device *v, uint32_t *handle) {
  std::lock_guard g(lock3d);
  if (!live(allmaterials, m) || !live(alldevices, v) || handle == nullptr) return err_invalidparams;
  *handle = m->handle;
  return ok;
}

// Each call makes a new texture with its own handle, even for a surface that already has one.
// decoded starts empty, so draws ignore the texture until load fills it.
result gettexture(dd::surface *s, texture **out) {
  std::lock_guard g(lock3d);
  if (s == nullptr || out == nullptr) return err_invalidparams;
  *out = nullptr;
  dd::surfacedesc d{};
  if (dd::describe(s, &d) != dd::ok || (d.caps & dd::sc_texture) == 0) return err_nointerface;
  if (switches.gettexture) return err_generic;
  auto *t = new texture{1, s, nexthandle++, d.width, d.height, d.format.amask != 0, {}};
  alltextures.insert(t);
  texturehandles[t->handle] = t;
  *out = t;
  return ok;
}

uint32_t releasetexture(texture *t) {
  std::lock_guard g(lock3d);
  if (!live(alltextures, t)) return 0;
  if (--t->refs != 0) return t->refs;
  texturehandles.erase(t->handle);
  // A pipe built from this texture still points at its texels, so those devices must rebuild
  // before they draw again. Their state keeps the old handle, which is no longer found.
  for (device *v : alldevices)
    if (v->states[rs_texturehandle] == t->handle) v->dirty = true;
  alltextures.erase(t);
  delete t;
  return 0;
}

// Copies raw pixels from the source's surface into t's surface and decodes from there. Size, bit
// depth and masks must match because nothing is converted. A palette is read from t's own surface,
// not the source's.
result load(texture *t, texture *source) {
  std::lock_guard g(lock3d);
  if (!live(alltextures, t) || !live(alltextures, source) || t == source) return err_invalidparams;
  note("load");
  if (switches.load) return err_generic;
  dd::surfacedesc a{}, b{};
  if (dd::describe(t->surface, &a) != dd::ok || dd::describe(source->surface, &b) != dd::ok) return err_invalidparams;
  if (a.width != b.width || a.height != b.height || a.format.bits != b.format.bits || a.format.rmask != b.format.rmask ||
      a.format.gmask != b.format.gmask || a.format.bmask != b.format.bmask || a.format.amask != b.format.amask)
    return err_invalidparams;
  void *from = nullptr, *to = nullptr;
  int32_t frompitch = 0, topitch = 0;
  dd::result r = dd::lock(source->surface, &from, &frompitch);
  if (r != dd::ok) return r == dd::err_surfacelost ? err_surfacelost : err_surfacebusy;
  r = dd::lock(t->surface, &to, &topitch);
  if (r != dd::ok) {
    dd::unlock(source->surface);
    return r == dd::err_surfacelost ? err_surfacelost : err_surfacebusy;
  }
  // Bytes of pixels in a row, rounded up: 5 texels of 4 bits are 20 bits, and (20 + 7) / 8 is 3
  // bytes.
  size_t row = (static_cast<size_t>(a.width) * a.format.bits + 7) / 8;
  for (int32_t y = 0; y < a.height; y++)
    std::memcpy(static_cast<uint8_t *>(to) + static_cast<size_t>(y) * static_cast<size_t>(topitch),
                static_cast<const uint8_t *>(from) + static_cast<size_t>(y) * static_cast<size_t>(frompitch), row);
  // Both locks end before decode, which locks t's surface itself.
  dd::unlock(t->surface);
  dd::unlock(source->surface);
  result d = decode(t);
  for (device *v : alldevices)
    if (v->states[rs_texturehandle] == t->handle) v->dirty = true;
  return d;
}

result gettexturehandle(texture *t, device *v, uint32_t *handle) {
  std::lock_guard g(lock3d);
  if (!live(alltextures, t) || !live(alldevices, v) || handle == nullptr) return err_invalidparams;
  if (switches.texturehandle) return err_generic;
  *handle = t->handle;
  return ok;
}

// Whatever the range, the whole image is decoded again, because the stored texels are colours and
// no longer indices. Before the first load there is nothing to redo, and load will read the
// palette itself.
result palettechanged(texture *t, int32_t first, int32_t count) {
  std::lock_guard g(lock3d);
  if (!live(alltextures, t) || first < 0 || count < 0 || first + count > 256) return err_invalidparams;
  note("palettechanged %d %d", first, count);
  if (switches.palettechanged) return err_generic;
  if (t->decoded.empty()) return ok;
  result d = decode(t);
  for (device *v : alldevices)
    if (v->states[rs_texturehandle] == t->handle) v->dirty = true;
  return d;
}

// Both descriptions get the same capabilities. A hal.colourmodel of 0 would make createdevice
// refuse device_hal. The formats are reported by enumtextureformats in the order given here.
hardware defaulthardware() {
  hardware h{};
  h.hal.colourmodel = 2;
  h.hal.triangles = h.hal.lines = allcaps();
  h.hal.renderdepths = depth_16 | depth_32;
  h.hal.depthdepths = depth_16;
  h.hel.colourmodel = 2;
  h.hel.triangles = h.hel.lines = allcaps();
  h.hel.renderdepths = depth_16 | depth_32;
  h.hel.depthdepths = depth_16;
  h.formats = {rgbformat(16, 0x7C00, 0x03E0, 0x001F, 0x8000), rgbformat(16, 0xF800, 0x07E0, 0x001F, 0),
               rgbformat(16, 0x0F00, 0x00F0, 0x000F, 0xF000), rgbformat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)};
  for (const textureformat &f : paletteformats()) h.formats.push_back(f);
  return h;
}

// Only the reported list shrinks; gettexture and load do not consult it.
hardware only555hardware() {
  hardware h = defaulthardware();
  h.formats = {rgbformat(16, 0x7C00, 0x03E0, 0x001F, 0)};
  return h;
}

void sethardware(const hardware &h) {
  std::lock_guard g(lock3d);
  hw = h;
}

// Hands out the object itself. reset assigns into it, so a kept reference stays valid and sees the
// defaults again.
faults &faultswitches() { return switches; }

void setcalllog(bool on) {
  std::lock_guard g(lock3d);
  logging = on;
}

std::vector<tlvertex> lastvertices() {
  std::lock_guard g(lock3d);
  return lastdrawn;
}

std::vector<std::string> calllog() {
  std::lock_guard g(lock3d);
  return logged;
}

void clearcalllog() {
  std::lock_guard g(lock3d);
  logged.clear();
}

// Deletes every object whatever its reference count. Devices go first because freedevice writes to
// their viewports, which must still exist, and they are walked over a copy because it also erases
// from alldevices. Handles restart at 1, so an old handle may later name a different object.
void reset() {
  std::lock_guard g(lock3d);
  // The display objects are the display service's to free (its own reset).
  for (device *v : std::vector<device *>(alldevices.begin(), alldevices.end())) freedevice(v);
  for (viewport *p : allviewports) delete p;
  for (material *m : allmaterials) delete m;
  for (texture *t : alltextures) delete t;
  for (direct3d *d : alld3d) delete d;
  allviewports.clear();
  allmaterials.clear();
  alltextures.clear();
  alld3d.clear();
  texturehandles.clear();
  materialhandles.clear();
  nexthandle = 1;
  hw = defaulthardware();
  switches = faults{};
  logging = false;
  logged.clear();
  lastdrawn.clear();
}

}  // namespace plat::d3d
