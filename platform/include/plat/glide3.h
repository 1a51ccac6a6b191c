// The stand-in of the second 3D board interface, over the same board as the
// first (plat::glide): one board state, one set of buffers, one call log and
// one raster core behind two sets of calls.  This set speaks in log2 sizes
// and aspects, takes vertices in a layout the caller declares, answers
// queries through grGet and grGetString, lists its resolutions and opens
// windows that it names by a context.
//
// The calls live in the platform library; the shared library glide3x.so
// exports them under their plain C names.  Queries can be scripted (a
// sequence of answers per query, an empty answer a failed query), so that
// the callers' waits and failures can be driven by tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plat/glide.h"

namespace plat::glide3 {

// ---- the numbers the calls take -----------------------------------------------------
// Vertex parameters of grVertexLayout.
constexpr uint32_t GR_PARAM_XY = 0x01, GR_PARAM_Z = 0x03, GR_PARAM_W = 0x04, GR_PARAM_Q = 0x05,
                   GR_PARAM_A = 0x10, GR_PARAM_RGB = 0x20, GR_PARAM_PARGB = 0x30, GR_PARAM_ST0 = 0x40;
constexpr uint32_t GR_PARAM_DISABLE = 0, GR_PARAM_ENABLE = 1;
// Coordinate spaces.
constexpr uint32_t GR_WINDOW_COORDS = 0, GR_CLIP_COORDS = 1;
// grGet queries.
constexpr uint32_t GR_FIFO_FULLNESS = 0x03, GR_IS_BUSY = 0x08, GR_MEMORY_FB = 0x0C, GR_MEMORY_TMU = 0x0D,
                   GR_NUM_BOARDS = 0x0F, GR_NUM_TMU = 0x13, GR_PENDING_BUFFERSWAPS = 0x14, GR_VIDEO_POSITION = 0x23,
                   GR_VIEWPORT = 0x24;
// grGetString queries.
constexpr uint32_t GR_EXTENSION = 0xA0, GR_HARDWARE = 0xA1, GR_RENDERER = 0xA2, GR_VENDOR = 0xA3, GR_VERSION = 0xA4;
// grEnable and grDisable.
constexpr uint32_t GR_AA_ORDERED = 0x01, GR_ALLOW_MIPMAP_DITHER = 0x02, GR_PASSTHRU = 0x03, GR_SHAMELESS_PLUG = 0x04;
// Window opening.
constexpr int32_t GR_RESOLUTION_NONE = 0xFF, GR_REFRESH_60Hz = 0, GR_COLORFORMAT_ARGB = 0, GR_ORIGIN_UPPER_LEFT = 0;
constexpr int32_t GR_QUERY_ANY = -1;
// Buffers and frame-buffer access.
constexpr int32_t GR_BUFFER_FRONTBUFFER = 0, GR_BUFFER_BACKBUFFER = 1, GR_BUFFER_AUXBUFFER = 2;
constexpr int32_t GR_LFB_READ_ONLY = 0, GR_LFB_WRITE_ONLY = 1, GR_LFBWRITEMODE_ANY = 0xFF, GR_LFB_SRC_FMT_565 = 0;
// Tests, modes and functions.
constexpr int32_t GR_CMP_GREATER = 4, GR_CMP_LEQUAL = 3, GR_CMP_ALWAYS = 7;
constexpr int32_t GR_DEPTHBUFFER_DISABLE = 0, GR_DEPTHBUFFER_ZBUFFER = 1, GR_DEPTHBUFFER_WBUFFER = 2;
constexpr int32_t GR_DITHER_DISABLE = 0, GR_DITHER_4x4 = 2;
constexpr int32_t GR_CHROMAKEY_DISABLE = 0, GR_CHROMAKEY_ENABLE = 1;
constexpr int32_t GR_COMBINE_FUNCTION_LOCAL = 0x1, GR_COMBINE_FUNCTION_SCALE_OTHER = 0x3,
                  GR_COMBINE_FUNCTION_BLEND_LOCAL = 0x9;
constexpr int32_t GR_COMBINE_FACTOR_NONE = 0x0, GR_COMBINE_FACTOR_LOCAL = 0x1, GR_COMBINE_FACTOR_LOD_FRACTION = 0x5,
                  GR_COMBINE_FACTOR_ONE_MINUS_LOD_FRACTION = 0xD;
constexpr int32_t GR_COMBINE_LOCAL_ITERATED = 0, GR_COMBINE_LOCAL_CONSTANT = 1;
constexpr int32_t GR_COMBINE_OTHER_TEXTURE = 1, GR_COMBINE_OTHER_CONSTANT = 2;
constexpr int32_t GR_BLEND_ZERO = 0, GR_BLEND_SRC_ALPHA = 1, GR_BLEND_DST_COLOR = 2, GR_BLEND_ONE = 4,
                  GR_BLEND_ONE_MINUS_SRC_ALPHA = 5;
constexpr int32_t GR_MIPMAP_DISABLE = 0, GR_MIPMAP_NEAREST = 1, GR_MIPMAP_NEAREST_DITHER = 2;
constexpr int32_t GR_TEXTURECLAMP_WRAP = 0, GR_TEXTURECLAMP_CLAMP = 1;
constexpr int32_t GR_FOG_DISABLE = 0, GR_FOG_WITH_TABLE_ON_Q = 2;
constexpr int32_t GR_TEXTABLE_PALETTE = 2, GR_MIPMAPLEVELMASK_BOTH = 3, GR_TMU0 = 0;
// Texture formats.
constexpr int32_t GR_TEXFMT_RGB_332 = 0x0, GR_TEXFMT_ALPHA_INTENSITY_44 = 0x4, GR_TEXFMT_P_8 = 0x5,
                  GR_TEXFMT_RGB_565 = 0xA, GR_TEXFMT_ARGB_1555 = 0xB, GR_TEXFMT_ARGB_4444 = 0xC,
                  GR_TEXFMT_AP_88 = 0xE;

// A texture's description: log2 of the smallest and the largest level's
// larger side (0 .. 8), log2(width) - log2(height) (-3 .. 3), the format, the
// levels largest first, each packed.
struct texinfo {
  int32_t smalllodlog2, largelodlog2;
  int32_t aspectlog2;
  int32_t format;
  void *data;
};

// One entry of the resolution list; a template's fields may be GR_QUERY_ANY.
struct resolution {
  int32_t resolution;
  int32_t refresh;
  int32_t colourbuffers;
  int32_t auxbuffers;
};

using lfbinfo = plat::glide::lfbinfo;

// What this interface adds to the first's board (plat::glide::setboard).
struct boardsetup {
  std::string hardware = "Voodoo2";
  std::string version = "3.00";
  // The resolution list; empty: every resolution and buffer count (2 or 3
  // colour buffers, 0 or 1 auxiliary) that fits the frame-buffer memory.
  std::vector<resolution> resolutions;
};
void setboard(const boardsetup &b);

// A scripted query: each call answers the next words of the list (an empty
// entry fails the query); when the list is spent, the board answers itself.
void scriptget(uint32_t query, std::vector<std::vector<int32_t>> answers);
// Calls of grGet for a query so far.
uint32_t getcalls(uint32_t query);

// What tests inspect.
struct vertexfield {
  int32_t offset = 0;
  bool enabled = false;
};
vertexfield layout(uint32_t parameter);
uint32_t coordinatespace();
bool enabled(uint32_t mode);  // grEnable / grDisable
float gamma(int32_t channel);  // 0 red, 1 green, 2 blue

// The first's reset, and this one's state back as at start.
void reset();

// ---- the calls ------------------------------------------------------------------------
void grGlideInit();
void grGlideShutdown();
void grSstSelect(int32_t board);
uint32_t grSstWinOpen(uintptr_t window, int32_t resolution, int32_t refresh, int32_t colourformat, int32_t origin,
                      int32_t buffers, int32_t auxbuffers);
int32_t grSstWinClose(uint32_t context);
void grAlphaTestReferenceValue(uint8_t value);
void grTexDownloadTable(int32_t type, const void *data);
void grRenderBuffer(int32_t buffer);
void grBufferClear(uint32_t colour, uint8_t alpha, uint32_t depth);
void grBufferSwap(uint32_t interval);
void grFinish();
void grClipWindow(uint32_t minx, uint32_t miny, uint32_t maxx, uint32_t maxy);
void grColorCombine(int32_t function, int32_t factor, int32_t local, int32_t other, int32_t invert);
void grAlphaCombine(int32_t function, int32_t factor, int32_t local, int32_t other, int32_t invert);
void grAlphaBlendFunction(int32_t rgbsource, int32_t rgbdestination, int32_t alphasource, int32_t alphadestination);
void grCullMode(int32_t mode);
void grTexFilterMode(int32_t tmu, int32_t minfilter, int32_t magfilter);
void grDitherMode(int32_t mode);
void grChromakeyMode(int32_t mode);
void grAlphaTestFunction(int32_t function);
void grDepthBufferMode(int32_t mode);
void grDepthBufferFunction(int32_t function);
void grDepthMask(int32_t on);
void grFogColorValue(uint32_t colour);
void grFogMode(int32_t mode);
void grFogTable(const uint8_t *table);
int32_t grLfbLock(int32_t type, int32_t buffer, int32_t writemode, int32_t origin, int32_t pipeline, lfbinfo *info);
int32_t grLfbUnlock(int32_t type, int32_t buffer);
int32_t grLfbWriteRegion(int32_t buffer, uint32_t x, uint32_t y, int32_t sourceformat, uint32_t width, uint32_t height,
                         int32_t pipeline, int32_t stride, const void *data);
int32_t grLfbReadRegion(int32_t buffer, uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t stride,
                        void *data);
void grDrawTriangle(const void *a, const void *b, const void *c);
void grDrawLine(const void *a, const void *b);
void grDrawPoint(const void *a);
void guGammaCorrectionRGB(float red, float green, float blue);
void grDepthBiasLevel(int32_t level);
void grTexMipMapMode(int32_t tmu, int32_t mode, int32_t lodblend);
void grTexCombine(int32_t tmu, int32_t rgbfunction, int32_t rgbfactor, int32_t alphafunction, int32_t alphafactor,
                  int32_t rgbinvert, int32_t alphainvert);
uint32_t grTexCalcMemRequired(int32_t smalllodlog2, int32_t largelodlog2, int32_t aspectlog2, int32_t format);
void grTexDownloadMipMap(int32_t tmu, uint32_t start, uint32_t evenodd, const texinfo *info);
uint32_t grTexMinAddress(int32_t tmu);
uint32_t grTexMaxAddress(int32_t tmu);
void grTexSource(int32_t tmu, uint32_t start, uint32_t evenodd, const texinfo *info);
void grTexClampMode(int32_t tmu, int32_t s, int32_t t);
void grTexLodBiasValue(int32_t tmu, float bias);
uint32_t grGet(uint32_t query, uint32_t bytes, int32_t *words);  // bytes written, 0 when the query fails
const char *grGetString(uint32_t query);
void grAADrawTriangle(const void *a, const void *b, const void *c, int32_t ab, int32_t bc, int32_t ca);
void grChromakeyValue(uint32_t value);
void grEnable(uint32_t mode);
void grDisable(uint32_t mode);
void grCoordinateSpace(uint32_t space);
// Bytes of the matching list entries; they are written when list is not null.
uint32_t grQueryResolutions(const resolution *match, resolution *list);
void grVertexLayout(uint32_t parameter, int32_t offset, uint32_t mode);

}  // namespace plat::glide3
