// The Voodoo2 module's state and the operations its two parts share: the
// binding, detection, modes and frame buffer (voodoo2.cpp) and the
// textures, render states, fog and draw routines (voodoo2draw.cpp).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "../cmn/modframe.h"
#include "morvel.h"
#include "plat/dd.h"
#include "plat/dl.h"
#include "plat/glide3.h"

namespace gl = plat::glide3;

// The three calls imported from glide3x.so when the module is loaded: the
// module does not load where the library is missing.
extern "C" {
void grCoordinateSpace(uint32_t space);
uint32_t grQueryResolutions(const gl::resolution *match, gl::resolution *list);
void grVertexLayout(uint32_t parameter, int32_t offset, uint32_t mode);
}

// The 50 calls bound by name, in binding order.
#define VOODOO2_GLIDECALLS(X)                                                                                        \
  X(grGlideInit, 0) X(grGlideShutdown, 0) X(grSstSelect, 4) X(grSstWinOpen, 28) X(grSstWinClose, 4)                 \
  X(grAlphaTestReferenceValue, 4) X(grTexDownloadTable, 8) X(grRenderBuffer, 4) X(grBufferClear, 12)                \
  X(grBufferSwap, 4) X(grFinish, 0) X(grClipWindow, 16) X(grColorCombine, 20) X(grAlphaCombine, 20)                 \
  X(grAlphaBlendFunction, 16) X(grCullMode, 4) X(grTexFilterMode, 12) X(grDitherMode, 4) X(grChromakeyMode, 4)      \
  X(grAlphaTestFunction, 4) X(grDepthBufferMode, 4) X(grDepthBufferFunction, 4) X(grDepthMask, 4)                   \
  X(grFogColorValue, 4) X(grFogMode, 4) X(grFogTable, 4) X(grLfbLock, 24) X(grLfbUnlock, 8) X(grLfbWriteRegion, 36) \
  X(grLfbReadRegion, 28) X(grDrawTriangle, 12) X(grDrawLine, 8) X(grDrawPoint, 4) X(guGammaCorrectionRGB, 12)       \
  X(grDepthBiasLevel, 4) X(grTexMipMapMode, 12) X(grTexCombine, 28) X(grTexCalcMemRequired, 16)                     \
  X(grTexDownloadMipMap, 16) X(grTexMinAddress, 4) X(grTexMaxAddress, 4) X(grTexSource, 16) X(grTexClampMode, 12)   \
  X(grTexLodBiasValue, 8) X(grGet, 12) X(grGetString, 4) X(grAADrawTriangle, 24) X(grChromakeyValue, 4)             \
  X(grEnable, 4) X(grDisable, 4)

#define VOODOO2_GLIDEFIELD(name, bytes) decltype(&gl::name) name;
struct glidecalls {
  VOODOO2_GLIDECALLS(VOODOO2_GLIDEFIELD)
};
constexpr int32_t glidecallcount = 50;
extern glidecalls glide;

constexpr int32_t voodoomodecount = 18;
constexpr int32_t reportedmodes = 16;
constexpr uint32_t pollbudget = 4000000;

// A texture; its address is the handle.  The first five words are the
// texture description handed to the board as they stand.
struct voodootexture {
  gl::texinfo info;
  int32_t start;
  int32_t evenodd;
  voodootexture *next;
};

// A triangle and a line routine over board vertices.
using triangleroutine = void (*)(const void *a, const void *b, const void *c);
using lineroutine = void (*)(const void *a, const void *b);

// The vertex as the board's layout takes it (32 bytes, built per vertex).
struct glidevertex {
  float x, y;
  float z;
  float q;
  uint32_t colour;
  uint32_t colour2;  // not part of the layout
  float s, t;
};
static_assert(sizeof(glidevertex) == 32, "32-byte vertex");

struct voodoostate {
  int32_t flag;       // voodooflag: bit 0 Glide started, bit 1 Glide window open
  int32_t rush;       // a Rush or Banshee board
  int32_t enableddraw;  // voodooenableddraw
  int32_t windowed;
  void *window;
  uint32_t context;
  int32_t voodoowindow;  // the draw buffer: 0 front, 1 back, 2 auxiliary
  uint32_t clearcolour;
  uint32_t voodoozfar;
  uint32_t pageflipinterval;
  int32_t width, height;
  hostservices host;  // words 1, 2, 5 and 6 only
  modframe::handshake signal;
  int32_t voodoostatus;
  plat::dd::object *ddraw;
  plat::module *library;
  std::array<float, 256> colourtbl;
  // textures and drawing
  uint32_t nextvramadr;
  voodootexture *currenttexture;
  int32_t texturestate;  // -1 at load, 0 untextured combine, 1 textured
  int32_t shading;       // the combine's local source: iterated or constant
  int32_t antialias;
  int32_t trilinear;
  triangleroutine drawtriangle, drawquadtriangle, mmtriangle, mmquadtriangle;
  lineroutine drawline, mmline;
};
extern voodoostate voodoo;
extern driverabout voodooabout;
extern std::array<drivermode, voodoomodecount> voodoodisplaymodes;
extern const std::array<int32_t, voodoomodecount> voodoomodes;

// ---- the entries ---------------------------------------------------------------------
driverabout *VOODOO2_about();
int32_t VOODOO2_is();
int32_t VOODOO2_init();
int32_t VOODOO2_selectdisplay(int32_t board);
int32_t VOODOO2_setvideomode(int32_t mode, int32_t buffers, int32_t depth);
int32_t VOODOO2_restore();
int32_t VOODOO2_window(int32_t buffer);
int32_t VOODOO2_clearwindow();
int32_t VOODOO2_flushwindow();
int32_t VOODOO2_pageflip();
int32_t VOODOO2_idle();
int32_t VOODOO2_sync(int32_t what);
int32_t VOODOO2_clip(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
lockrecord *VOODOO2_lockwindow();
int32_t VOODOO2_unlockwindow(lockrecord *record);
int32_t VOODOO2_readrect(int32_t x, int32_t y, int32_t w, int32_t h, void *buffer);
int32_t VOODOO2_writerect(int32_t x, int32_t y, int32_t w, int32_t h, const void *buffer);

intptr_t VOODOO2_talloc(int32_t width, int32_t height, int32_t format, int32_t palette, int32_t mips);
intptr_t VOODOO2_tupdate(intptr_t handle, const void *texels, const uint32_t *palette);
int32_t VOODOO2_treset();
int32_t VOODOO2_settexture(intptr_t handle);
int32_t VOODOO2_setstate(int32_t id, intptr_t value);
int32_t VOODOO2_drawtri(const screenvertex *a, const screenvertex *b, const screenvertex *c);
int32_t VOODOO2_drawtrimesh(int32_t n, const screenvertex *v, const uint32_t *i);
int32_t VOODOO2_drawquad(const screenvertex *a, const screenvertex *b, const screenvertex *c, const screenvertex *d);
int32_t VOODOO2_drawquadmesh(int32_t n, const screenvertex *v, const uint32_t *i);
int32_t VOODOO2_drawtristrip(int32_t n, const screenvertex *v);
int32_t VOODOO2_drawtrifan(int32_t n, const screenvertex *v);
int32_t VOODOO2_drawline(const screenvertex *a, const screenvertex *b);
int32_t VOODOO2_drawlinemesh(int32_t n, const screenvertex *v, const uint32_t *i);
int32_t VOODOO2_drawlinestrip(int32_t n, const screenvertex *v);
int32_t VOODOO2_drawpoint(const screenvertex *a);
int32_t VOODOO2_drawpointmesh(int32_t n, const screenvertex *v, const uint32_t *i);
int32_t VOODOO2_drawpointstrip(int32_t n, const screenvertex *v);

// ---- shared inside the module --------------------------------------------------------------
int32_t VOODOO2_opendll();
void VOODOO2_closedll();
bool VOODOO2_bound();  // the 50 calls are bound
// The plain routines as the current ones (binding), and the choice by the
// trilinear and anti-alias flags.
void VOODOO_plaindraw();
void VOODOO_setdraw();
// The draw state as at load.
void VOODOO2_resetdraw();
