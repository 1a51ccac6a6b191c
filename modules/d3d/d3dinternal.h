// The Direct3D module's state and its operations shared by its files: the
// set-up (d3dinit), the frame buffer (d3dframe), the render states and
// primitives (d3drender) and the textures (d3dtex).
#pragma once

#include <array>
#include <cstdint>

#include "../cmn/modframe.h"
#include "morvel.h"
#include "plat/d3d.h"
#include "plat/dd.h"

namespace dd = plat::dd;
namespace d3d = plat::d3d;

constexpr int32_t maxcards = 10;
constexpr int32_t maxmodes = 30;
constexpr int32_t cachevertices = 253;
constexpr int32_t cacheindices = 8096;
constexpr int32_t fantriangles = 32;
constexpr int32_t maxtextureformats = 12;
constexpr uint32_t drawflags = d3d::draw_donotclip | d3d::draw_donotupdateextents;  // 12
constexpr intptr_t nowindowresult = 1400;

// The device-information record: fifteen words in this order.
struct d3ddeviceinfo {
  int32_t hardware3d;
  int32_t depthbits;
  int32_t renderdepths;
  int32_t depthinvideo;
  int32_t depthpresent;
  int32_t backinvideo;
  int32_t perspective;
  int32_t alphablending;
  int32_t gouraudalpha;
  int32_t texturealpha;
  int32_t modulatealpha;
  int32_t additive;
  int32_t antialias;
  int32_t rgbgouraud;
  int32_t rgbspecular;
};
static_assert(sizeof(d3ddeviceinfo) == 15 * 4, "fifteen words");

// An enumerated texture format.
struct d3dtextureformat {
  d3d::textureformat desc;
  int32_t palettised;
  int32_t redbits, bluebits, greenbits;
  int32_t indexbits;
  int32_t alphabits;
};

// A texture; its address is the handle the interface hands out.
struct d3dtexture {
  int32_t width, height;
  int32_t bytesppixel;
  int32_t format;    // index of the enumerated format
  int32_t formatid;  // the textureformat asked for
  int32_t paletteflag;
  uint32_t devicehandle;
  d3dtexture *next;
  int32_t memorykind;  // 1 local video memory, 2 bus or system memory, 0 other
  int32_t alpha;
  dd::surface *sourcesurface;
  d3d::texture *sourcetexture;
  dd::surface *devicesurface;
  d3d::texture *devicetexture;
  dd::palette *palette;
  dd::surfacedesc sourcedesc;
  int32_t palettesize;
};

struct lumenstate {
  // host and window
  hostservices host;
  void *window;           // d3dwindow
  int32_t desktopmode;    // windowed
  uint32_t cooplevel;
  modframe::handshake signal;
  intptr_t status;        // d3dstatus
  uint32_t maxvramavail;
  // DirectDraw
  dd::object *ddraw;
  dd::surface *primary, *back;
  std::array<dd::surface *, 4> surfaces;  // 1 front, 2 back
  dd::surface *current;
  int32_t width, height;
  // Direct3D
  d3d::direct3d *direct3d;
  d3d::device *device;
  d3d::viewport *viewport;
  d3d::material *background;
  uint32_t backgroundhandle;
  dd::surface *zsurface;
  int32_t devicetype;
  int32_t alive;
  d3ddeviceinfo info;
  // cards
  std::array<uintptr_t, maxcards> guids;
  std::array<const uintptr_t *, maxcards> guidpointers;
  std::array<std::array<char, 32>, maxcards> cardnames;
  int32_t numcards;
  int32_t currentcard;
  const uintptr_t *currentguid;
  int32_t currentmode;
  // the frame buffer
  std::array<int32_t, 4> clip;
  lockrecord lockinfo;
  int32_t locked;
  dd::surface *lockedsurface;
  int32_t aborting;
  // rendering
  int32_t inscene;
  std::array<d3d::tlvertex, cachevertices> cache;
  std::array<uint16_t, cacheindices> indices;
  d3d::tlvertex *cachevertex;  // the cache in use (settricachesize may point it elsewhere)
  uint16_t *cacheindex;
  int32_t cachecount, indexcount, cachecapacity;
  std::array<uint8_t, 256> fogtable;
  std::array<uint8_t, 64> exptable;
  float fogdensity;
  uint32_t fogcolour;
  float depthbias;
  float fogstart, fogend;
  int32_t fogmode, debuglevel;
  std::array<uint16_t, fantriangles * 3> fanindices;
  // textures
  d3dtexture *d3dprev;
  d3dtexture *firstnontrans;
  int32_t textureramfull;
  std::array<d3dtextureformat, maxtextureformats> textureformats;
  int32_t textureformatcount;
  std::array<int32_t, TEXTURE_FORMATCOUNT> modeconversion;
  int32_t colourkey, colourkeyon;
};
extern lumenstate lumen;

// The capability record and its tables.
extern driverabout d3dabout;
extern std::array<drivermode, maxmodes> d3ddisplaymodes;
extern std::array<int32_t, TEXTURE_FORMATCOUNT> d3dtexturetypes;

// ---- set-up (d3dinit) ----------------------------------------------------------
driverabout *D3D_about();
int32_t D3D_is();
int32_t D3D_init();
int32_t D3D_selectdisplay(int32_t card);
int32_t D3D_setvideomode(int32_t mode, int32_t buffers, int32_t depth);
int32_t D3D_restore();
int32_t D3D_initcard();
int32_t D3D_releasesurfaces();
int32_t D3D_killD3D();
int32_t D3D_createD3D();
int32_t D3D_createdevice();
int32_t D3D_createzbuffer(int32_t width, int32_t height);
int32_t D3D_setdevicetype(int32_t type);
int32_t D3D_calcddrawtype(const dd::pixelformat &f);
int32_t D3D_alive();
int32_t D3D_getnumberofcards();
int32_t D3D_shutdown();
int32_t D3D_initdisplay(void *display, void *window, uint32_t message, uintptr_t first, intptr_t second, intptr_t *result);
int32_t D3D_setdisplay(void *display, void *window, uint32_t message, uintptr_t first, intptr_t second, intptr_t *result);
int32_t D3D_killdisplay(void *display, void *window, uint32_t message, uintptr_t first, intptr_t second, intptr_t *result);
// Whether the host offers the main-window service.
bool D3D_haswindowservice();
// The stand-alone path's DirectDraw creation and release.
int32_t D3D_initddrawSA();
int32_t D3D_killddrawSA();
// True on the main window thread inside one of the module's handlers.
bool D3D_inhandler();

// ---- the frame buffer (d3dframe) -------------------------------------------------
int32_t D3D_window(int32_t buffer);
int32_t D3D_clip(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
int32_t D3D_clearclipregion();
int32_t D3D_clearwindow();
int32_t D3D_flushwindow();
int32_t D3D_pageflip();
int32_t D3D_sync(int32_t what);
int32_t D3D_idle();
lockrecord *D3D_lockwindow();
int32_t D3D_unlockwindow(lockrecord *record);
int32_t D3D_readrect(int32_t x, int32_t y, int32_t w, int32_t h, void *buffer);
int32_t D3D_writerect(int32_t x, int32_t y, int32_t w, int32_t h, const void *buffer);
int32_t D3D_restoresurfaces();
// The fatal module error: 1 when one is already being handled, else 0
// after reporting (the host's fatal report does not return in the program).
int32_t D3D_abortmessage(const char *format, ...) __attribute__((format(printf, 1, 2)));

// ---- render states and primitives (d3drender) ---------------------------------------
int32_t D3D_setstate(int32_t id, intptr_t value);
int32_t D3D_renderstate(d3d::renderstate state, uint32_t value);
int32_t D3D_startrender();
int32_t D3D_endrender();
int32_t D3D_flushtricache();
int32_t D3D_checkflushtricache();
int32_t D3D_settricachesize(int32_t bytes, d3d::tlvertex *vertices, uint16_t *indices);
int32_t D3D_renderlines(d3d::tlvertex *vertices, int32_t count);
int32_t D3D_renderindexedlines(d3d::tlvertex *vertices, int32_t count, const uint16_t *indices, int32_t indexcount);
int32_t D3DGetDebugLevel();
int32_t D3D_setdefaultrenderstates();
void D3D_resetrender();
int32_t D3D_drawtri(const screenvertex *a, const screenvertex *b, const screenvertex *c);
int32_t D3D_drawtrimesh(int32_t count, const screenvertex *vertices, const uint32_t *indices);
int32_t D3D_drawquad(const screenvertex *a, const screenvertex *b, const screenvertex *c, const screenvertex *d);
int32_t D3D_drawquadmesh(int32_t count, const screenvertex *vertices, const uint32_t *indices);
int32_t D3D_drawtristrip(int32_t count, const screenvertex *vertices);
int32_t D3D_drawtrifan(int32_t count, const screenvertex *vertices);
int32_t D3D_drawline(const screenvertex *a, const screenvertex *b);
int32_t D3D_drawlinemesh(int32_t count, const screenvertex *vertices, const uint32_t *indices);
int32_t D3D_drawlinestrip(int32_t count, const screenvertex *vertices);
int32_t D3D_drawpoint(const screenvertex *a);
int32_t D3D_drawpointmesh(int32_t count, const screenvertex *vertices, const uint32_t *indices);
int32_t D3D_drawpointstrip(int32_t count, const screenvertex *vertices);
// The 64-entry exponential table of a density and its 256-entry resampling.
void D3D_fogtableexp(std::array<uint8_t, 64> &table, float density);
void D3D_resamplefog(const uint8_t *table64, std::array<uint8_t, 256> &out);

// ---- textures (d3dtex) -------------------------------------------------------------
intptr_t D3D_talloc(int32_t width, int32_t height, int32_t format, int32_t paletteflag, int32_t mips);
intptr_t D3D_tupdate(intptr_t handle, const void *texels, const uint32_t *palette);
int32_t D3D_treset();
int32_t D3D_settexture(intptr_t handle);
int32_t D3D_changetexture(uint32_t devicehandle);
int32_t D3D_restoretextures();
int32_t D3D_enumtextureformats();
int32_t D3D_gettextureformatmode(int32_t indexbits, int32_t alphabits, int32_t red, int32_t green, int32_t blue);
int32_t D3D_texfree(d3dtexture *t);
void D3D_ColorKeyColor(int32_t colour);
void D3D_ColorKeyOn();
void D3D_ColorKeyOff();
extern const std::array<int32_t, TEXTURE_FORMATCOUNT> nGbytesppixel;

// Whether the F11 key is held (the texture trace).
bool D3D_f11held();

// Everything back as at load (tests).
void D3D_resetmodule();
