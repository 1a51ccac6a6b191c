// The Rage module's state and the operations its two parts share: the
// binding, detection, modes and frame buffer (rage.cpp) and the render
// states, textures and drawing (ragedraw.cpp).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "../cmn/modframe.h"
#include "morvel.h"
#include "plat/cif.h"
#include "plat/dd.h"
#include "plat/dl.h"

namespace dd = plat::dd;
namespace cif = plat::cif;

// The 17 calls of the board interface's library, in binding order.
#define RAGE_CIFCALLS(X)                                                                                   \
  X(Init) X(GetInfo) X(TextureReg) X(TextureUnreg) X(TexturePaletteCreate) X(TexturePaletteDestroy)        \
  X(TexturePaletteAnimate) X(ContextCreate) X(ContextDestroy) X(ContextSetState) X(RenderBegin) X(RenderEnd) \
  X(RenderSwitch) X(RenderPrimStrip) X(RenderPrimList) X(RenderPrimMesh) X(Term)
#define RAGE_CIFFIELD(name) decltype(&cif::name) name;
struct cifcalls {
  RAGE_CIFCALLS(RAGE_CIFFIELD)
};
extern cifcalls ati;

// The module's own entry points of the library (0 success).
int32_t ATI3DCIF_Init();
int32_t ATI3DCIF_Term();

constexpr int32_t ragemodecount = 50;
constexpr int32_t reportedmodes = 49;
constexpr int32_t maxtextures = 2048;
constexpr int32_t maxlevels = 12;
constexpr uint32_t texturemagic = 0x48544558;  // 'HTEX'
constexpr uint32_t caps1fog = 0x01, caps1depth = 0x08, caps1format1 = 0x10, caps1format2 = 0x20,
                   caps1dither = 0x80, caps1scissor = 0x200;
constexpr uint32_t caps2clamp = 0x02, caps2codebook = 0x08;

// The module state.
struct ragestate {
  int32_t initialised;
  cif::boardinfo info;
  cif::handle context;
  uint32_t chromakey;  // 0xAABBGGRR
  int32_t rendering;
  int32_t cullmode;
  uint32_t clearcolour;
  uint32_t texturing;
  dd::object *ddraw;
  std::array<dd::surface *, 4> surfaces;  // front, back, second back, depth
  int32_t backbuffers;
  int32_t selected;
  int32_t format;
  int32_t width, height, bits, bytes;
  std::array<int32_t, 4> clip;     // left, top, right, bottom
  std::array<int32_t, 4> scissor;  // top, left, bottom, right
};
extern ragestate gRS;

// A texture; its address is the handle.
struct ragetexture {
  uint32_t magic;
  std::array<dd::surface *, maxlevels> levels;
  std::array<dd::surfacedesc, maxlevels> descs;  // the last lock's address is in bits
  cif::handle texture;
  cif::handle palette;
  std::array<uint8_t, 2048> entries;
  int32_t width, height;
  int32_t widthexponent, heightexponent;
  int32_t mipcount;
  int32_t format;
  int32_t paletteformat;
};

// The vertex record handed to the library.
struct ragevertex {
  screenvertex v;
  uint32_t unused[3];
};
static_assert(sizeof(ragevertex) == 44, "44-byte vertex record");

struct initialrcstate {
  uint32_t number;
  uint32_t value;
};
extern std::array<initialrcstate, 26> arcsInitialRCStates;  // ended by state 37

extern int32_t gboWindowed;
extern void *ragewinhandle;
extern int32_t boAGP;
extern hostservices ragehost;  // words 1, 2, 5 and 6 only
extern driverabout rageabout;
extern std::array<drivermode, ragemodecount> ragedisplaymodes;
extern std::array<int32_t, 12> ragetexturetypes;
extern std::array<int32_t, 10> ragecluttypes;

// ---- the entries -------------------------------------------------------------------
driverabout *RAGE_about();
int32_t RAGE_is();
int32_t RAGE_init();
int32_t RAGE_selectdisplay(int32_t card);
int32_t RAGE_setvideomode(int32_t mode, int32_t buffers, int32_t depth);
int32_t RAGE_restore();
int32_t RAGE_window(int32_t buffer);
int32_t RAGE_clearwindow();
int32_t RAGE_flushwindow();
int32_t RAGE_pageflip();
int32_t RAGE_idle();
int32_t RAGE_sync(int32_t what);
int32_t RAGE_clip(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
lockrecord *RAGE_lockwindow();
int32_t RAGE_unlockwindow(lockrecord *record);
int32_t RAGE_readrect(int32_t x, int32_t y, int32_t w, int32_t h, void *buffer);
int32_t RAGE_writerect(int32_t x, int32_t y, int32_t w, int32_t h, const void *buffer);

intptr_t RAGE_talloc(int32_t width, int32_t height, int32_t format, int32_t palette, int32_t mips);
intptr_t RAGE_tupdate(intptr_t handle, const void *texels, const uint32_t *palette);
int32_t RAGE_treset();
int32_t RAGE_settexture(intptr_t handle);
int32_t RAGE_setstate(int32_t id, intptr_t value);
int32_t RAGE_drawtri(const screenvertex *a, const screenvertex *b, const screenvertex *c);
int32_t RAGE_drawtrimesh(int32_t n, const screenvertex *v, const uint32_t *i);
int32_t RAGE_drawquad(const screenvertex *a, const screenvertex *b, const screenvertex *c, const screenvertex *d);
int32_t RAGE_drawquadmesh(int32_t n, const screenvertex *v, const uint32_t *i);
int32_t RAGE_drawtristrip(int32_t n, const screenvertex *v);
int32_t RAGE_drawtrifan(int32_t n, const screenvertex *v);
int32_t RAGE_drawline(const screenvertex *a, const screenvertex *b);
int32_t RAGE_drawlinemesh(int32_t n, const screenvertex *v, const uint32_t *i);
int32_t RAGE_drawlinestrip(int32_t n, const screenvertex *v);
int32_t RAGE_drawpoint(const screenvertex *a);
int32_t RAGE_drawpointmesh(int32_t n, const screenvertex *v, const uint32_t *i);
int32_t RAGE_drawpointstrip(int32_t n, const screenvertex *v);

// ---- shared inside the module ------------------------------------------------------------
void RAGE_beginrender();  // resumes rendering when it is not running
void RAGE_endrender();    // ends it when it runs
int32_t setcontextstate(uint32_t number, uint32_t value);  // 0 success
bool DDLock(dd::surface *s, void **pixels, int32_t *pitch);
bool DDUnlock(dd::surface *s);
void RAGE_resetdraw();  // the draw state as at load
void RAGE_cleartextures();  // the table emptied, the records freed, their surfaces left to their object
