// The raster core behind the 3D interface stand-ins: triangles, lines and
// points into an RGB 565 colour buffer (or RGB 555, or 32-bit ARGB) with a
// 16-bit depth buffer.
//
// Every result is exact and the same on every run: vertex positions are
// snapped to 1/16 pixel, coverage is decided on integers with a top-left fill
// rule, and the attributes are evaluated from plane equations in a fixed
// order of float operations.  The combine, blend and test codes are the
// numbers the 3D interfaces pass; the stand-ins hand them through unchanged.
#pragma once

#include <array>
#include <cstdint>

namespace plat::raster {

// A vertex in pixels (y down), snap bias already removed.  depth is the
// Z-buffer value (0..65535), oow is 1/w, sow and tow are s/w and t/w in
// texture units (256 spans the largest side of the texture); colours 0..255.
struct vertex {
  float x, y;
  float depth;
  float oow;
  float red, green, blue, alpha;
  float sow, tow;
  float fog = 255.0f;  // the vertex fog factor of fog mode 3: 255 none, 0 all fog
};

// Texel formats of the raster.
enum texelformat : int32_t {
  texel_rgb332,
  texel_alpha8,
  texel_intensity8,
  texel_ai44,       // alpha in the high nibble, intensity in the low
  texel_index8,     // palette index
  texel_rgb565,
  texel_argb1555,
  texel_argb4444,
  texel_ai88,       // alpha in the high byte
  texel_ap88,       // alpha in the high byte, palette index in the low
  texel_argb8888,
  texel_index4,     // palette index, two a byte: the left texel in the high nibble
  texel_rgb555,     // the top bit is not used
};
// Bytes of one texel of a format (1, 2 or 4; 1 for the 4-bit format, whose
// level is packed two texels a byte).
int32_t texelbytes(texelformat format);

constexpr int32_t maxlevels = 9;  // 256 x 256 down to 1 x 1

// A texture: its levels from the largest down, each a power of two in both
// directions, and the 256-entry palette (0xAARRGGBB) the indexed formats use.
struct texture {
  texelformat format = texel_rgb565;
  int32_t levelcount = 0;
  struct level {
    const void *texels;
    int32_t width, height;
  };
  std::array<level, maxlevels> levels{};
  int32_t longside = 0;  // the largest level's larger side: 256 texture units span it
  const uint32_t *palette = nullptr;
};

// Comparison codes of the depth and alpha tests.
enum compare : int32_t {
  cmp_never,
  cmp_less,
  cmp_equal,
  cmp_lessequal,
  cmp_greater,
  cmp_notequal,
  cmp_greaterequal,
  cmp_always,
};

// The pipeline's state.  Combine: the colour and alpha units compute
// function(factor, local, other); the texture unit computes the texel's own
// function of the same kind.  Blend: source and destination factors.
struct state {
  // colour and alpha combine
  int32_t colourfunction = 1, colourfactor = 0, colourlocal = 0, colourother = 0, colourinvert = 0;
  int32_t alphafunction = 1, alphafactor = 0, alphalocal = 0, alphaother = 0, alphainvert = 0;
  uint32_t constantcolour = 0xFFFFFFFF;
  // the texture unit
  int32_t texrgbfunction = 1, texrgbfactor = 0, texalphafunction = 1, texalphafactor = 0;
  int32_t texrgbinvert = 0, texalphainvert = 0;
  const texture *source = nullptr;  // null: no texture bound
  int32_t minfilter = 0, magfilter = 0;  // 0 point, 1 bilinear
  int32_t clamps = 0, clampt = 0;        // 0 wrap, 1 clamp
  int32_t mipmapmode = 0;                // 0 the largest level only, else by level of detail
  int32_t lodblend = 0;                  // the level-of-detail fraction factors pick two levels
  float lodbias = 0.0f;
  // depth
  int32_t depthmode = 0;  // 0 off, 1 Z buffer, 2 W buffer
  int32_t depthfunction = cmp_less;
  int32_t depthmask = 0;  // writes of the depth buffer
  int32_t depthbias = 0;
  // alpha test, chroma key
  int32_t alphatest = cmp_always;
  int32_t alpharef = 0;
  int32_t chromakeymode = 0;
  uint32_t chromakey = 0;
  // blend: the factor codes of the board interface (0 zero, 1 source alpha,
  // 2 the other side's colour, 3 destination alpha, 4 one, 5 one less source
  // alpha, 6 one less the other side's colour, 7 one less destination alpha,
  // 15 alpha saturation) and four that name their colour in either slot
  int32_t blendsource = 4, blenddestination = 0;  // one, zero
  // fog: 0 off, 2 from the table by w, 3 from the vertices' fog factor
  int32_t fogmode = 0;
  uint32_t fogcolour = 0;
  std::array<uint8_t, 64> fogtable{};
  // culling: 0 none, 1 negative area, 2 positive area (y down)
  int32_t cullmode = 0;
  // the clip window, maximum exclusive
  int32_t clipminx = 0, clipminy = 0, clipmaxx = 0, clipmaxy = 0;
};

enum : int32_t {
  blend_sourcecolour = 16,
  blend_invsourcecolour = 17,
  blend_destinationcolour = 18,
  blend_invdestinationcolour = 19,
};

// Pixel layouts of a colour buffer.
enum targetformat : int32_t {
  target_rgb565,
  target_rgb555,
  target_argb8888,  // 32-bit pixels; its alpha is the destination alpha of the blend
};

// What the raster draws into.  pitch counts pixels of the colour buffer's
// format (colour points at 32-bit pixels for target_argb8888), the depth
// buffer's the same; depth may be null (no depth test or write then).
struct target {
  uint16_t *colour;
  uint16_t *depth;
  int32_t width, height, pitch;
  targetformat format = target_rgb565;
};

// Pixels a call changed (for tests and statistics).
struct counters {
  uint64_t triangles = 0;
  uint64_t pixels = 0;
};
counters &drawcounters();
// The four-pixel rows of the common pipelines on (as at start) or off; the
// pictures are the same either way (tests compare them).
void usefourpixelrows(bool on);
// The fast rows of the common pipelines on (as at start) or off: off, every
// pixel goes through the general pipeline; the pictures are the same.
void usefastrows(bool on);
// Their eight-pixel form, taken where the processor has 256-bit integer
// lanes (on at start; off leaves the four-pixel rows).
void useeightpixelrows(bool on);

void drawtriangle(const target &t, const state &s, const vertex &a, const vertex &b, const vertex &c);
void drawline(const target &t, const state &s, const vertex &a, const vertex &b);
void drawpoint(const target &t, const state &s, const vertex &a);

// The W-buffer value of w: a 4.12 floating form (exponent of w in 4 bits,
// 12 bits of fraction), 0xFFFF at and beyond 65536.
uint16_t wdepth(float w);
// w of fog table entry i (0..63): 2^(3 + (i >> 2)) / (8 - (i & 3)).
float fogindextow(int32_t index);
// The fog amount 0..255 of w from a 64-entry table (linear between entries).
int32_t fogamount(const std::array<uint8_t, 64> &table, float w);

// Expansion of 5-, 6- and 4-bit fields to 8 bits (bit replication) and the
// packing of 8-bit channels into RGB 565 (truncation).
constexpr uint32_t expand5(uint32_t v) { return (v << 3) | (v >> 2); }
constexpr uint32_t expand6(uint32_t v) { return (v << 2) | (v >> 4); }
constexpr uint32_t expand4(uint32_t v) { return v * 17; }
constexpr uint16_t pack565(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
constexpr uint16_t pack555(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}
// A texel of the texture's level at (x, y) as 0xAARRGGBB (no wrapping: the
// coordinates lie inside the level).
uint32_t fetchtexel(const texture &tex, int32_t level, int32_t x, int32_t y);

}  // namespace plat::raster
