// The 3D interface of a display object: devices that draw pre-transformed,
// lit vertices through the raster core into display surfaces, with their
// viewports, materials, scenes, render states and textures.  The device
// descriptions and the texture formats the hardware offers are shaped by
// tests, which also read a log of the calls and turn on the fault switches
// the callers must survive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plat/dd.h"

namespace plat::d3d {

// ---- results ---------------------------------------------------------------------
enum result : int32_t {
  ok = 0,
  err_generic = 1,
  err_nointerface,
  err_invalidparams,
  err_nodevice,       // no device of that kind
  err_inscene,        // begin inside a scene
  err_notinscene,     // drawing or end outside a scene
  err_surfacelost,
  err_surfacebusy,    // the target is locked
  err_outofmemory,
  err_badstate,       // no such render state or value
  err_unsupported,
};
const char *resultname(result r);

struct direct3d;
struct device;
struct viewport;
struct material;
struct texture;

// The 3D interface of a display object (another reference of it, released
// with release); null on failure.
result create(dd::object *o, direct3d **out);
uint32_t release(direct3d *d);
// Live 3D objects of every kind (for tests: each create has its release).
int32_t liveobjects();

// ---- device descriptions -----------------------------------------------------------
enum devicekind : int32_t { device_hal, device_ramp, device_rgb, device_mmx };

// Bit-depth flags of render targets and depth buffers.
enum : uint32_t { depth_8 = 0x1, depth_16 = 0x2, depth_24 = 0x4, depth_32 = 0x8 };
enum : uint32_t {
  raster_dither = 0x1,
  raster_antialiassortdependent = 0x2,
  raster_antialiassortindependent = 0x4,
  raster_fogvertex = 0x8,
};
enum : uint32_t {
  shade_colourflatrgb = 0x1,
  shade_colourgouraudrgb = 0x2,
  shade_colourphongrgb = 0x4,
  shade_speculargouraudrgb = 0x8,
  shade_specularphongrgb = 0x10,
  shade_alphaflatblend = 0x20,
  shade_alphagouraudblend = 0x40,
  shade_alphaphongblend = 0x80,
};
enum : uint32_t { texcaps_perspective = 0x1, texcaps_alpha = 0x2 };
enum : uint32_t { texblend_decal = 0x1, texblend_modulate = 0x2, texblend_modulatealpha = 0x4 };

// Blend factors; the blend caps carry bit (1 << factor).
enum blendfactor : uint32_t {
  blend_zero = 1,
  blend_one,
  blend_sourcecolour,
  blend_invsourcecolour,
  blend_sourcealpha,
  blend_invsourcealpha,
  blend_destinationalpha,
  blend_invdestinationalpha,
  blend_destinationcolour,
  blend_invdestinationcolour,
};
constexpr uint32_t blendbit(blendfactor f) { return 1u << f; }

// What a device does with triangles (and lines).
struct primitivecaps {
  uint32_t raster;        // raster_*
  uint32_t shade;         // shade_*
  uint32_t texture;       // texcaps_*
  uint32_t textureblend;  // texblend_*
  uint32_t sourceblend;   // blendbit of each source factor
  uint32_t destinationblend;
};
struct devicedesc {
  uint32_t colourmodel;  // 0 none (a description of nothing), else the model
  primitivecaps triangles;
  primitivecaps lines;
  uint32_t renderdepths;  // depth_* of the targets it renders to
  uint32_t depthdepths;   // depth_* of the depth buffers it takes
};
// The hardware and the emulation descriptions of a device.
result getcaps(device *v, devicedesc *hardware, devicedesc *emulation);

// ---- pixel formats of textures -------------------------------------------------------
enum : uint32_t {
  pf_rgb = 0x1,
  pf_alphapixels = 0x2,
  pf_paletteindexed8 = 0x4,
  pf_paletteindexed4 = 0x8,
};
struct textureformat {
  uint32_t flags;          // pf_*
  dd::pixelformat format;  // bits 8 or 4 for the palette formats
};
// Calls routine for every texture format of the device; stops when it
// returns false.
using formatroutine = bool (*)(const textureformat &format, void *context);
result enumtextureformats(device *v, formatroutine routine, void *context);

// ---- devices -------------------------------------------------------------------------
// A device of a kind on a surface made for the 3D device (sc_3ddevice) of
// the object's display; it draws into that surface and its attached depth
// buffer (as attached when the device is made).
result createdevice(direct3d *d, devicekind kind, dd::surface *target, device **out);
uint32_t releasedevice(device *v);

// Render states (our own numbering) and their values.
enum renderstate : int32_t {
  rs_texturehandle = 1,
  rs_antialias,
  rs_textureaddress,   // address_*
  rs_textureperspective,
  rs_zenable,
  rs_fillmode,         // fill_*
  rs_shademode,        // shade_flat, shade_gouraud
  rs_zwriteenable,
  rs_alphatestenable,
  rs_texturemag,       // filter_*
  rs_texturemin,
  rs_sourceblend,      // blendfactor
  rs_destinationblend,
  rs_texturemapblend,  // tblend_*
  rs_cullmode,         // cull_*
  rs_zfunc,            // cmp_*
  rs_alpharef,
  rs_alphafunc,
  rs_ditherenable,
  rs_alphablendenable,
  rs_fogenable,
  rs_specularenable,
  rs_fogcolour,        // 0x00RRGGBB
  rs_fogtablemode,     // fog_*
  rs_fogtablestart,    // float bits
  rs_fogtableend,
  rs_colourkeyenable,
  rs_flushbatch,
  rs_count
};
enum : uint32_t { address_wrap = 1, address_clamp = 3 };
enum : uint32_t { fill_point = 1, fill_wireframe, fill_solid };
enum : uint32_t { shade_flat = 1, shade_gouraud = 2 };
enum : uint32_t { filter_nearest = 1, filter_linear = 2 };
enum : uint32_t { tblend_decal = 1, tblend_modulate = 2, tblend_modulatealpha = 4 };
enum : uint32_t { cull_none = 1, cull_clockwise = 2, cull_counterclockwise = 3 };
enum : uint32_t {
  cmp_never = 1,
  cmp_less,
  cmp_equal,
  cmp_lessequal,
  cmp_greater,
  cmp_notequal,
  cmp_greaterequal,
  cmp_always,
};
enum : uint32_t { fog_none = 0, fog_exp = 1, fog_exp2 = 2, fog_linear = 3 };

result setrenderstate(device *v, renderstate state, uint32_t value);
result getrenderstate(device *v, renderstate state, uint32_t *value);

result beginscene(device *v);
result endscene(device *v);
bool inscene(const device *v);

// The vertex of the draws: x, y in pixels, z 0..1 (the depth buffer's far
// value is 1), 1/w, the diffuse colour and the specular colour (0xAARRGGBB;
// the specular alpha is the vertex fog factor, 255 none), u and v 0..1 over
// the texture.
struct tlvertex {
  float x, y, z, rhw;
  uint32_t colour, specular;
  float u, v;
};
static_assert(sizeof(tlvertex) == 32, "a vertex is 32 bytes");
enum primitivetype : int32_t {
  prim_pointlist = 1,
  prim_linelist,
  prim_linestrip,
  prim_trianglelist,
  prim_trianglestrip,
  prim_trianglefan,
};
enum : int32_t { vertex_tl = 3 };  // the one vertex type: transformed and lit
enum : uint32_t { draw_wait = 0x1, draw_donotclip = 0x4, draw_donotupdateextents = 0x8 };

// Both need an open scene; the vertices are read during the call only.
result drawprimitive(device *v, primitivetype type, int32_t vertextype, const tlvertex *vertices, int32_t count,
                     uint32_t flags);
result drawindexedprimitive(device *v, primitivetype type, int32_t vertextype, const tlvertex *vertices,
                            int32_t count, const uint16_t *indices, int32_t indexcount, uint32_t flags);

// ---- viewports and materials -----------------------------------------------------------
struct viewdata {
  int32_t x, y, width, height;
  float clipx, clipy, clipwidth, clipheight;
  float minz, maxz;
};
result createviewport(direct3d *d, viewport **out);
uint32_t releaseviewport(viewport *p);
result addviewport(device *v, viewport *p);
result deleteviewport(device *v, viewport *p);
result setviewport(viewport *p, const viewdata &data);
result setcurrentviewport(device *v, viewport *p);
// The colour clears fill the target with: the material of the handle.
result setbackground(viewport *p, uint32_t materialhandle);
// Clears the rectangles (left, top, right, bottom; right and bottom
// exclusive, clipped to the target) of the viewport's device: the target to
// the background colour, the depth buffer to its far value.
struct clearrect {
  int32_t x1, y1, x2, y2;
};
enum : uint32_t { clear_target = 0x1, clear_zbuffer = 0x2 };
result clear(viewport *p, int32_t count, const clearrect *rects, uint32_t flags);

struct colourvalue {
  float r, g, b, a;
};
struct materialdesc {
  colourvalue diffuse, ambient, specular, emissive;
  float power;
  uint32_t ramp;
};
result creatematerial(direct3d *d, material **out);
uint32_t releasematerial(material *m);
result setmaterial(material *m, const materialdesc &desc);
// The handle a device binds the material by (never 0).
result getmaterialhandle(material *m, device *v, uint32_t *handle);

// ---- textures ---------------------------------------------------------------------------
// The texture of a texture surface (sc_texture), released with
// releasetexture; the surface stays the caller's.
result gettexture(dd::surface *s, texture **out);
uint32_t releasetexture(texture *t);
// Copies the source texture's pixels (same size and format) into this one.
result load(texture *t, texture *source);
// The handle a device binds the texture by (rs_texturehandle; never 0).
result gettexturehandle(texture *t, device *v, uint32_t *handle);
// The surface's palette changed over entries [first, first + count).
result palettechanged(texture *t, int32_t first, int32_t count);

// ---- for tests ---------------------------------------------------------------------------
struct hardware {
  devicedesc hal;    // colourmodel 0: no hardware device
  devicedesc hel;
  std::vector<textureformat> formats;  // in the order enumeration lists them
};
// A hardware device with everything on and 16-bit depth; textures 1555,
// 565, 4444, 8888, 8-bit and 4-bit palettes.
hardware defaulthardware();
// The same with the texture formats of a card that offers only RGB 555.
hardware only555hardware();
void sethardware(const hardware &h);

struct faults {
  bool create = false;           // the 3D interface cannot be had
  bool createdevice = false;     // every device creation fails
  int32_t devicefails = 0;       // the next n device creations fail
  bool enumformats = false;
  bool viewport = false;         // viewport creation fails
  bool material = false;
  bool beginscene = false;
  bool endscene = false;
  bool renderstate = false;      // every render state fails
  bool draw = false;
  bool clear = false;
  bool gettexture = false;
  bool load = false;
  bool texturehandle = false;
  bool palettechanged = false;
};
faults &faultswitches();

// The calls, one line each ("beginscene", "setrenderstate 5 1",
// "drawindexed 4 6 6 12: 0 1 2 0 2 3", the indices of up to 12), while the
// log is on.
void setcalllog(bool on);
std::vector<std::string> calllog();
void clearcalllog();
// The vertices of the last draw as the device read them (in index order
// for an indexed draw).
std::vector<tlvertex> lastvertices();

// Everything back as at start (live objects are freed, the log is off).
void reset();

}  // namespace plat::d3d
