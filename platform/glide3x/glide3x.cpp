// The second 3D board interface as a shared library: its calls under their
// plain C names, each passing straight to the platform's board, so that the
// module that links it and the one that opens it by name share one board.
#include <cstdint>

#include "plat/glide3.h"

using namespace plat::glide3;

// The C linkage leaves the names unmangled, so a lookup by plain name finds them, and default
// visibility exports them even in a build that hides symbols. Parameter types are no part of such
// a name: a caller with another signature still links, so a change here must be made in its
// callers too.
#define EXPORT extern "C" __attribute__((visibility("default")))

// The full qualification is needed: with the using directive above, a bare grGlideInit would match
// both this function and the board's, and the call would be ambiguous. The directive lets the
// signatures below name lfbinfo, texinfo and resolution directly.
EXPORT void grGlideInit() { plat::glide3::grGlideInit(); }
EXPORT void grGlideShutdown() { plat::glide3::grGlideShutdown(); }
EXPORT void grSstSelect(int32_t board) { plat::glide3::grSstSelect(board); }
// The window travels as a pointer-sized integer, so a handle as wide as a pointer fits. The result
// is the context number that grSstWinClose takes, handed back unchanged.
EXPORT uint32_t grSstWinOpen(uintptr_t window, int32_t resolution, int32_t refresh, int32_t colourformat, int32_t origin, int32_t buffers, int32_t auxbuffers) { return plat::glide3::grSstWinOpen(window, resolution, refresh, colourformat, origin, buffers, auxbuffers); }
EXPORT int32_t grSstWinClose(uint32_t context) { return plat::glide3::grSstWinClose(context); }
EXPORT void grAlphaTestReferenceValue(uint8_t value) { plat::glide3::grAlphaTestReferenceValue(value); }
EXPORT void grTexDownloadTable(int32_t type, const void *data) { plat::glide3::grTexDownloadTable(type, data); }
EXPORT void grRenderBuffer(int32_t buffer) { plat::glide3::grRenderBuffer(buffer); }
EXPORT void grBufferClear(uint32_t colour, uint8_t alpha, uint32_t depth) { plat::glide3::grBufferClear(colour, alpha, depth); }
EXPORT void grBufferSwap(uint32_t interval) { plat::glide3::grBufferSwap(interval); }
EXPORT void grFinish() { plat::glide3::grFinish(); }
EXPORT void grClipWindow(uint32_t minx, uint32_t miny, uint32_t maxx, uint32_t maxy) { plat::glide3::grClipWindow(minx, miny, maxx, maxy); }
EXPORT void grColorCombine(int32_t function, int32_t factor, int32_t local, int32_t other, int32_t invert) { plat::glide3::grColorCombine(function, factor, local, other, invert); }
EXPORT void grAlphaCombine(int32_t function, int32_t factor, int32_t local, int32_t other, int32_t invert) { plat::glide3::grAlphaCombine(function, factor, local, other, invert); }
EXPORT void grAlphaBlendFunction(int32_t rgbsource, int32_t rgbdestination, int32_t alphasource, int32_t alphadestination) { plat::glide3::grAlphaBlendFunction(rgbsource, rgbdestination, alphasource, alphadestination); }
EXPORT void grCullMode(int32_t mode) { plat::glide3::grCullMode(mode); }
EXPORT void grTexFilterMode(int32_t tmu, int32_t minfilter, int32_t magfilter) { plat::glide3::grTexFilterMode(tmu, minfilter, magfilter); }
EXPORT void grDitherMode(int32_t mode) { plat::glide3::grDitherMode(mode); }
EXPORT void grChromakeyMode(int32_t mode) { plat::glide3::grChromakeyMode(mode); }
EXPORT void grAlphaTestFunction(int32_t function) { plat::glide3::grAlphaTestFunction(function); }
EXPORT void grDepthBufferMode(int32_t mode) { plat::glide3::grDepthBufferMode(mode); }
EXPORT void grDepthBufferFunction(int32_t function) { plat::glide3::grDepthBufferFunction(function); }
EXPORT void grDepthMask(int32_t on) { plat::glide3::grDepthMask(on); }
EXPORT void grFogColorValue(uint32_t colour) { plat::glide3::grFogColorValue(colour); }
EXPORT void grFogMode(int32_t mode) { plat::glide3::grFogMode(mode); }
EXPORT void grFogTable(const uint8_t *table) { plat::glide3::grFogTable(table); }
// The caller's own info pointer goes to the board, so both must agree on the layout of lfbinfo;
// nothing is converted here. The type and buffer given here are the ones to name again in
// grLfbUnlock, which takes no pointer.
EXPORT int32_t grLfbLock(int32_t type, int32_t buffer, int32_t writemode, int32_t origin, int32_t pipeline, lfbinfo *info) { return plat::glide3::grLfbLock(type, buffer, writemode, origin, pipeline, info); }
EXPORT int32_t grLfbUnlock(int32_t type, int32_t buffer) { return plat::glide3::grLfbUnlock(type, buffer); }
EXPORT int32_t grLfbWriteRegion(int32_t buffer, uint32_t x, uint32_t y, int32_t sourceformat, uint32_t width, uint32_t height, int32_t pipeline, int32_t stride, const void *data) { return plat::glide3::grLfbWriteRegion(buffer, x, y, sourceformat, width, height, pipeline, stride, data); }
// Unlike grLfbWriteRegion, this takes no format or pipeline argument, and its stride is unsigned
// where the other's is signed.
EXPORT int32_t grLfbReadRegion(int32_t buffer, uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t stride, void *data) { return plat::glide3::grLfbReadRegion(buffer, x, y, width, height, stride, data); }
// The vertices are untyped: grVertexLayout tells where each value lies in them, so the layout must
// be set before drawing and must match the caller's structure.
EXPORT void grDrawTriangle(const void *a, const void *b, const void *c) { plat::glide3::grDrawTriangle(a, b, c); }
EXPORT void grDrawLine(const void *a, const void *b) { plat::glide3::grDrawLine(a, b); }
EXPORT void grDrawPoint(const void *a) { plat::glide3::grDrawPoint(a); }
EXPORT void guGammaCorrectionRGB(float red, float green, float blue) { plat::glide3::guGammaCorrectionRGB(red, green, blue); }
EXPORT void grDepthBiasLevel(int32_t level) { plat::glide3::grDepthBiasLevel(level); }
EXPORT void grTexMipMapMode(int32_t tmu, int32_t mode, int32_t lodblend) { plat::glide3::grTexMipMapMode(tmu, mode, lodblend); }
EXPORT void grTexCombine(int32_t tmu, int32_t rgbfunction, int32_t rgbfactor, int32_t alphafunction, int32_t alphafactor, int32_t rgbinvert, int32_t alphainvert) { plat::glide3::grTexCombine(tmu, rgbfunction, rgbfactor, alphafunction, alphafactor, rgbinvert, alphainvert); }
// The sizes are base-two logarithms, smaller level first: levels from 1 to 256 texels are passed
// as 0 and 8. All four arguments are plain integers, so a swapped pair still compiles.
EXPORT uint32_t grTexCalcMemRequired(int32_t smalllodlog2, int32_t largelodlog2, int32_t aspectlog2, int32_t format) { return plat::glide3::grTexCalcMemRequired(smalllodlog2, largelodlog2, aspectlog2, format); }
// The start is an address in the given unit's texture memory, within the range that
// grTexMinAddress and grTexMaxAddress report. To draw with the texture, grTexSource is given the
// same unit, start, evenodd and info.
EXPORT void grTexDownloadMipMap(int32_t tmu, uint32_t start, uint32_t evenodd, const texinfo *info) { plat::glide3::grTexDownloadMipMap(tmu, start, evenodd, info); }
EXPORT uint32_t grTexMinAddress(int32_t tmu) { return plat::glide3::grTexMinAddress(tmu); }
EXPORT uint32_t grTexMaxAddress(int32_t tmu) { return plat::glide3::grTexMaxAddress(tmu); }
EXPORT void grTexSource(int32_t tmu, uint32_t start, uint32_t evenodd, const texinfo *info) { plat::glide3::grTexSource(tmu, start, evenodd, info); }
EXPORT void grTexClampMode(int32_t tmu, int32_t s, int32_t t) { plat::glide3::grTexClampMode(tmu, s, t); }
EXPORT void grTexLodBiasValue(int32_t tmu, float bias) { plat::glide3::grTexLodBiasValue(tmu, bias); }
// The second argument is the size of the words array in bytes, not a count of integers: room for
// four values is 16.
EXPORT uint32_t grGet(uint32_t query, uint32_t bytes, int32_t *words) { return plat::glide3::grGet(query, bytes, words); }
// The board's pointer is passed on without a copy, so the caller must not free it.
EXPORT const char * grGetString(uint32_t query) { return plat::glide3::grGetString(query); }
EXPORT void grAADrawTriangle(const void *a, const void *b, const void *c, int32_t ab, int32_t bc, int32_t ca) { plat::glide3::grAADrawTriangle(a, b, c, ab, bc, ca); }
EXPORT void grChromakeyValue(uint32_t value) { plat::glide3::grChromakeyValue(value); }
EXPORT void grEnable(uint32_t mode) { plat::glide3::grEnable(mode); }
EXPORT void grDisable(uint32_t mode) { plat::glide3::grDisable(mode); }
EXPORT void grCoordinateSpace(uint32_t space) { plat::glide3::grCoordinateSpace(space); }
// Both pointers pass through unchecked, so a null list, which in Glide 3 asks just for the size
// needed, reaches the board as null.
EXPORT uint32_t grQueryResolutions(const resolution *match, resolution *list) { return plat::glide3::grQueryResolutions(match, list); }
// The offset counts bytes from the start of a vertex: with x and y as its leading floats, x is at
// 0 and y at 4.
EXPORT void grVertexLayout(uint32_t parameter, int32_t offset, uint32_t mode) { plat::glide3::grVertexLayout(parameter, offset, mode); }
