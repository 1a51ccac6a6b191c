// The built-in Voodoo Graphics driver's own state, its binding of the board
// interface module and its internal routines, shared by voodoo.cpp and
// voodoodraw.cpp.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "morvel.h"
#include "plat/dl.h"
#include "plat/glide.h"
#include "plat/kernel.h"

// The 58 calls of the board interface with their argument bytes, as the
// module's decorated names count them.
#define GLIDE_CALLS(X)                                                                                      \
  X(grGlideInit, 0) X(grSstQueryHardware, 4) X(grSstQueryBoards, 4) X(grGlideShutdown, 0) X(grSstSelect, 4) \
  X(grSstWinClose, 0) X(grSstWinOpen, 28) X(grChromakeyValue, 4) X(grAlphaTestReferenceValue, 4)           \
  X(grTexDownloadTable, 12) X(grRenderBuffer, 4) X(grBufferClear, 12) X(grBufferSwap, 4) X(grSstStatus, 0) \
  X(grSstVRetraceOn, 0) X(grSstIdle, 0) X(grSstIsBusy, 0) X(grClipWindow, 16) X(grColorCombine, 20)        \
  X(grAlphaCombine, 20) X(grAlphaBlendFunction, 16) X(grCullMode, 4) X(grTexFilterMode, 12)                \
  X(grDitherMode, 4) X(grChromakeyMode, 4) X(grAlphaTestFunction, 4) X(grDepthBufferMode, 4)               \
  X(grDepthBufferFunction, 4) X(grDepthMask, 4) X(grFogColorValue, 4) X(grFogMode, 4) X(grFogTable, 4)     \
  X(grLfbLock, 24) X(grLfbUnlock, 8) X(grLfbWriteRegion, 32) X(grLfbReadRegion, 28) X(grDrawTriangle, 12)  \
  X(grDrawLine, 8) X(grDrawPoint, 4) X(grGammaCorrectionValue, 4) X(grDepthBiasLevel, 4)                   \
  X(grTexMipMapMode, 12) X(grTexCombine, 28) X(grTexCalcMemRequired, 16) X(grTexDownloadMipMap, 16)        \
  X(grTexMinAddress, 4) X(grTexMaxAddress, 4) X(grTexSource, 16) X(grTexClampMode, 12)                     \
  X(grGlideGetVersion, 4) X(grAADrawTriangle, 24) X(grAADrawLine, 8) X(grHints, 8)                         \
  X(grTexLodBiasValue, 8) X(grSstScreenWidth, 0) X(grSstScreenHeight, 0) X(grBufferNumPending, 0)          \
  X(grSstControl, 4)

// The module and its calls; a call the module lacks is null.
struct glidebinding {
  void *module = nullptr;
// Each field takes its pointer type from the declaration of the same name in plat::glide, so a
// name in the list without a declaration there does not compile. The byte count is not used here.
#define GLIDE_FIELD(name, bytes) decltype(&plat::glide::name) name = nullptr;
  GLIDE_CALLS(GLIDE_FIELD)
#undef GLIDE_FIELD
};
extern glidebinding glide;

// Calls a bound call; one that is not bound answers 0.
template <typename R, typename... P, typename... A>
inline R glidecall(R (*call)(P...), A... arguments) {
  // P comes from the call's own parameters and A from the arguments given; each argument is cast
  // to its parameter's type, so plain integers can be passed. Both packs are expanded together, so
  // a wrong number of arguments is a compile error. The void case needs its own branch because it
  // has no value to answer with.
  if constexpr (std::is_void_v<R>) {
    if (call != nullptr) call(static_cast<P>(arguments)...);
  } else {
    // Callers can rely on this zero: VOODOO_talloc, for example, takes a size of 0 as a refusal
    // and returns no texture.
    if (call == nullptr) return R{};
    return call(static_cast<P>(arguments)...);
  }
}

using voodooprint = const char *(*)(int32_t kind, const char *text);
using voodooregister = int32_t (*)(uint32_t message, morvelmessagehandler handler);
using voodoolock = int32_t (*)(int32_t flag);
using voodootriangle = void (*)(const plat::glide::vertex *a, const plat::glide::vertex *b,
                                const plat::glide::vertex *c);
using voodooline = void (*)(const plat::glide::vertex *a, const plat::glide::vertex *b);

// The driver's texture: the board's description first, then where it lies.
struct voodootexture {
  // Passed by address to the board for both download and source selection. Its data pointer refers
  // to the caller's texels and is null until the first VOODOO_tupdate that brings some.
  plat::glide::texinfo info;  // smallest and largest level codes, aspect, format, texels
  // Set once by VOODOO_talloc; downloads and source selection both use it, so it must not change
  // while the texture lives.
  uint32_t start;             // address in texture memory
  int32_t evenodd;            // 3: both
  // Links the records newest first, from voodoostate::textures.
  voodootexture *next;
};

// The flags are separate bits of voodoostate::flags, so both can be set at once (1 | 2 = 3).
constexpr uint32_t voodoostarted = 1;
constexpr uint32_t voodoowindowopen = 2;

// One object of this type, voodoo, is shared by the whole driver. A member added here needs a line
// in reset() as well, which restores the defaults one by one.
struct voodoostate {
  uint32_t flags = 0;
  bool rush = false;
  void *mainwindow = nullptr;
  int32_t windowed = 0;
  int32_t useddraw = 1;
  void *ddobject = nullptr;
  plat::event *signal = nullptr;
  std::atomic<bool> inswitch{false};
  int32_t switchresult = 0;
  // the host's services
  void *(*getmainwindow)() = nullptr;
  voodooregister registermessage = nullptr;
  voodoolock displaylock = nullptr;
  voodooprint print = nullptr;
  int32_t currentbuffer = 0;
  uint32_t clearcolour = 0;
  int32_t depthclear = 0;
  int32_t swapinterval = 0;
  int32_t screenwidth = 0, screenheight = 0;
  // Head of the list of records made by VOODOO_talloc and owned by the driver; VOODOO_treset
  // deletes them.
  voodootexture *textures = nullptr;
  // Where the next texture may start. 0 means nothing has been placed yet, and VOODOO_talloc lifts
  // it to the board's lowest address.
  uint32_t nextaddress = 0;
  // Tells whether the combine is now set for a texture, so that VOODOO_settexture sends the
  // combine calls only on a change. It has to match what the board was last told.
  bool textured = false;
  int32_t shading = 0;  // 0 iterated, 1 constant
  int32_t antialias = 0, trilinear = 0;
  // Null until VOODOO_choosedraw runs, and again after reset(); the draw entries then draw nothing
  // but still return 1.
  voodootriangle drawtriangle = nullptr, drawquadhalf = nullptr;
  // Also null while trilinear filtering is chosen.
  voodooline drawline = nullptr;
  // Indexed by a colour byte, 0 to 255, for each of a vertex's four channels.
  float bytetofloat[256] = {};
  uint8_t fogtable[64] = {};
  plat::glide::hwconfig config{};

  // Assigns member by member, since the atomic inswitch makes the structure impossible to
  // copy-assign from a fresh one. Most members go to zero or null, but useddraw returns to 1.
  void reset() {
    flags = 0;
    rush = false;
    mainwindow = nullptr;
    windowed = 0;
    useddraw = 1;
    ddobject = nullptr;
    signal = nullptr;
    inswitch.store(false);
    switchresult = 0;
    getmainwindow = nullptr;
    registermessage = nullptr;
    displaylock = nullptr;
    print = nullptr;
    currentbuffer = 0;
    clearcolour = 0;
    depthclear = 0;
    swapinterval = 0;
    screenwidth = screenheight = 0;
    // Only the head is cleared; the records are deleted by VOODOO_treset, which needs this pointer
    // to find them.
    textures = nullptr;
    nextaddress = 0;
    textured = false;
    shading = 0;
    antialias = trilinear = 0;
    // The base routines that trilinear drawing uses live in voodoodraw.cpp and are not touched
    // here; VOODOO_choosedraw sets them again before they are next used.
    drawtriangle = drawquadhalf = nullptr;
    drawline = nullptr;
    for (float &f : bytetofloat) f = 0.0f;
    for (uint8_t &b : fogtable) b = 0;
    config = plat::glide::hwconfig{};
  }
};
extern voodoostate voodoo;

// The internal routines.
int32_t VOODOO_opendll();
void VOODOO_closedll();
void VOODOO_updateabout();
int32_t VOODOO_setvm(int32_t mode, int32_t buffers, int32_t depth);
int32_t VOODOO_setvideomodecallback(void *display, void *window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                                    intptr_t *result);
void VOODOO_initddraw();
void VOODOO_restoreddraw();
void VOODOO_closewindow();
// Nonzero arguments turn the feature on. Both settings are given together, since each call chooses
// all three routines afresh.
void VOODOO_choosedraw(int32_t trilinear, int32_t antialias);
float VOODOO_fogtableindextow(int32_t index);
void VOODOO_fogtableexp(uint8_t *table, float density);
const char *VOODOO_message(int32_t kind, const char *text);
void VOODOO_atexit();

// The plain draw routines of the bound module.
void glidetriangle(const plat::glide::vertex *a, const plat::glide::vertex *b, const plat::glide::vertex *c);
void glideline(const plat::glide::vertex *a, const plat::glide::vertex *b);
