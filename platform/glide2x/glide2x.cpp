// The 3D board interface module: its calls under their plain C names, each
// passing straight to the platform's board, so that every module and the
// program share one board.
#include <cstdint>

#include "plat/glide.h"

using namespace plat::glide;

// C linkage leaves each name unmangled and without its parameter types, so a program finds a call
// by its bare name alone. A changed parameter list here would still link and only go wrong at run
// time. The visibility attribute keeps the names exported even when the module is built with
// hidden symbols as the default.
#define EXPORT extern "C" __attribute__((visibility("default")))

// The full qualification matters in every body below. With the using directive in force, an
// unqualified call would see both this global function and the board's function of the same
// signature, and the compiler could not choose between them.
EXPORT void grGlideInit() { plat::glide::grGlideInit(); }
// The using directive is what lets hwconfig, vertex, texinfo and lfbinfo appear here without their
// namespace. The caller's structure is handed on by pointer, so its layout must be the one
// declared in plat/glide.h.
EXPORT int32_t grSstQueryHardware(hwconfig *config) { return plat::glide::grSstQueryHardware(config); }
EXPORT int32_t grSstQueryBoards(hwconfig *config) { return plat::glide::grSstQueryBoards(config); }
EXPORT void grGlideShutdown() { plat::glide::grGlideShutdown(); }
EXPORT void grSstSelect(int32_t board) { plat::glide::grSstSelect(board); }
EXPORT void grSstWinClose() { plat::glide::grSstWinClose(); }
// The window handle travels as uintptr_t, so a pointer-sized handle keeps all its bits where
// int32_t would cut it on a 64-bit build. The result comes back untouched, and glide3.cpp reads 0
// from the board's call as failure to open.
EXPORT int32_t grSstWinOpen(uintptr_t window, int32_t resolution, int32_t refresh, int32_t colourformat, int32_t origin, int32_t buffers, int32_t auxbuffers) { return plat::glide::grSstWinOpen(window, resolution, refresh, colourformat, origin, buffers, auxbuffers); }
EXPORT void grChromakeyValue(uint32_t value) { plat::glide::grChromakeyValue(value); }
EXPORT void grAlphaTestReferenceValue(int32_t value) { plat::glide::grAlphaTestReferenceValue(value); }
// No length goes with the pointer; type is the only description of the data handed over.
EXPORT void grTexDownloadTable(int32_t tmu, int32_t type, const void *data) { plat::glide::grTexDownloadTable(tmu, type, data); }
EXPORT void grRenderBuffer(int32_t buffer) { plat::glide::grRenderBuffer(buffer); }
EXPORT void grBufferClear(uint32_t colour, int32_t alpha, int32_t depth) { plat::glide::grBufferClear(colour, alpha, depth); }
EXPORT void grBufferSwap(int32_t interval) { plat::glide::grBufferSwap(interval); }
EXPORT uint32_t grSstStatus() { return plat::glide::grSstStatus(); }
EXPORT int32_t grSstVRetraceOn() { return plat::glide::grSstVRetraceOn(); }
EXPORT void grSstIdle() { plat::glide::grSstIdle(); }
EXPORT int32_t grSstIsBusy() { return plat::glide::grSstIsBusy(); }
EXPORT void grClipWindow(int32_t minx, int32_t miny, int32_t maxx, int32_t maxy) { plat::glide::grClipWindow(minx, miny, maxx, maxy); }
// Five parameters of one type mean that a swapped pair would compile without a warning, so the
// order must be kept by eye. The same holds for the other calls that take rows of int32_t.
EXPORT void grColorCombine(int32_t function, int32_t factor, int32_t local, int32_t other, int32_t invert) { plat::glide::grColorCombine(function, factor, local, other, invert); }
EXPORT void grAlphaCombine(int32_t function, int32_t factor, int32_t local, int32_t other, int32_t invert) { plat::glide::grAlphaCombine(function, factor, local, other, invert); }
EXPORT void grAlphaBlendFunction(int32_t rgbsource, int32_t rgbdestination, int32_t alphasource, int32_t alphadestination) { plat::glide::grAlphaBlendFunction(rgbsource, rgbdestination, alphasource, alphadestination); }
EXPORT void grCullMode(int32_t mode) { plat::glide::grCullMode(mode); }
EXPORT void grTexFilterMode(int32_t tmu, int32_t minfilter, int32_t magfilter) { plat::glide::grTexFilterMode(tmu, minfilter, magfilter); }
EXPORT void grDitherMode(int32_t mode) { plat::glide::grDitherMode(mode); }
EXPORT void grChromakeyMode(int32_t mode) { plat::glide::grChromakeyMode(mode); }
EXPORT void grAlphaTestFunction(int32_t function) { plat::glide::grAlphaTestFunction(function); }
EXPORT void grDepthBufferMode(int32_t mode) { plat::glide::grDepthBufferMode(mode); }
EXPORT void grDepthBufferFunction(int32_t function) { plat::glide::grDepthBufferFunction(function); }
EXPORT void grDepthMask(int32_t on) { plat::glide::grDepthMask(on); }
EXPORT void grFogColorValue(uint32_t colour) { plat::glide::grFogColorValue(colour); }
EXPORT void grFogMode(int32_t mode) { plat::glide::grFogMode(mode); }
EXPORT void grFogTable(const uint8_t *table) { plat::glide::grFogTable(table); }
// The lock gives out no handle. Its partner grLfbUnlock names what to release by the same type and
// buffer pair.
EXPORT int32_t grLfbLock(int32_t type, int32_t buffer, int32_t writemode, int32_t origin, int32_t pipeline, lfbinfo *info) { return plat::glide::grLfbLock(type, buffer, writemode, origin, pipeline, info); }
EXPORT int32_t grLfbUnlock(int32_t type, int32_t buffer) { return plat::glide::grLfbUnlock(type, buffer); }
// There is no pipeline parameter here, while the call of the same name in glide3.cpp has one
// before stride. The two lists are not interchangeable.
EXPORT int32_t grLfbWriteRegion(int32_t buffer, int32_t x, int32_t y, int32_t sourceformat, int32_t width, int32_t height, int32_t stride, const void *data) { return plat::glide::grLfbWriteRegion(buffer, x, y, sourceformat, width, height, stride, data); }
EXPORT int32_t grLfbReadRegion(int32_t buffer, int32_t x, int32_t y, int32_t width, int32_t height, int32_t stride, void *data) { return plat::glide::grLfbReadRegion(buffer, x, y, width, height, stride, data); }
// The vertices are already in the board's own structure, so nothing is converted and the
// coordinates go over exactly as given. The drawing calls in glide3.cpp add snapbias to x and y
// first.
EXPORT void grDrawTriangle(const vertex *a, const vertex *b, const vertex *c) { plat::glide::grDrawTriangle(a, b, c); }
EXPORT void grDrawLine(const vertex *a, const vertex *b) { plat::glide::grDrawLine(a, b); }
EXPORT void grDrawPoint(const vertex *a) { plat::glide::grDrawPoint(a); }
EXPORT void grGammaCorrectionValue(float value) { plat::glide::grGammaCorrectionValue(value); }
EXPORT void grDepthBiasLevel(int32_t level) { plat::glide::grDepthBiasLevel(level); }
EXPORT void grTexMipMapMode(int32_t tmu, int32_t mode, int32_t lodblend) { plat::glide::grTexMipMapMode(tmu, mode, lodblend); }
EXPORT void grTexCombine(int32_t tmu, int32_t rgbfunction, int32_t rgbfactor, int32_t alphafunction, int32_t alphafactor, int32_t rgbinvert, int32_t alphainvert) { plat::glide::grTexCombine(tmu, rgbfunction, rgbfactor, alphafunction, alphafactor, rgbinvert, alphainvert); }
// These are level codes, which run against the size: glide3.cpp turns a log2 size into 8 minus
// that size. A side of 256 is code 0 and a side of 1 is code 8, so smalllod is numerically the
// larger of the two or equal to largelod.
EXPORT uint32_t grTexCalcMemRequired(int32_t smalllod, int32_t largelod, int32_t aspect, int32_t format) { return plat::glide::grTexCalcMemRequired(smalllod, largelod, aspect, format); }
EXPORT void grTexDownloadMipMap(int32_t tmu, uint32_t start, int32_t evenodd, const texinfo *info) { plat::glide::grTexDownloadMipMap(tmu, start, evenodd, info); }
EXPORT uint32_t grTexMinAddress(int32_t tmu) { return plat::glide::grTexMinAddress(tmu); }
EXPORT uint32_t grTexMaxAddress(int32_t tmu) { return plat::glide::grTexMaxAddress(tmu); }
EXPORT void grTexSource(int32_t tmu, uint32_t start, int32_t evenodd, const texinfo *info) { plat::glide::grTexSource(tmu, start, evenodd, info); }
EXPORT void grTexClampMode(int32_t tmu, int32_t s, int32_t t) { plat::glide::grTexClampMode(tmu, s, t); }
// The buffer's size is not passed along, so the caller must provide room for the whole string and
// its terminator.
EXPORT void grGlideGetVersion(char *version) { plat::glide::grGlideGetVersion(version); }
EXPORT void grAADrawTriangle(const vertex *a, const vertex *b, const vertex *c, int32_t ab, int32_t bc, int32_t ca) { plat::glide::grAADrawTriangle(a, b, c, ab, bc, ca); }
EXPORT void grAADrawLine(const vertex *a, const vertex *b) { plat::glide::grAADrawLine(a, b); }
EXPORT void grHints(int32_t type, uint32_t mask) { plat::glide::grHints(type, mask); }
EXPORT void grTexLodBiasValue(int32_t tmu, float bias) { plat::glide::grTexLodBiasValue(tmu, bias); }
EXPORT uint32_t grSstScreenWidth() { return plat::glide::grSstScreenWidth(); }
EXPORT uint32_t grSstScreenHeight() { return plat::glide::grSstScreenHeight(); }
EXPORT int32_t grBufferNumPending() { return plat::glide::grBufferNumPending(); }
EXPORT int32_t grSstControl(int32_t code) { return plat::glide::grSstControl(code); }
