// corona's drawing side: the texture memory allocator and the texture
// entries, every render state, the fog tables, the screen vertex turned into
// the board's vertex, and the plain, anti-aliased and two-pass draw routines.
#include <cmath>
#include <cstring>
#include <new>

#include "voodoo2internal.h"

namespace {

// Keeps one shared record, voodoo, in step with the board: setters store the flags that later
// calls depend on and send the rest straight to Glide through the glide table. The draw entries
// turn screen vertices into board vertices and pass triangles and lines through the routine
// pointers in voodoo, which VOODOO_setdraw picks from the trilinear and anti-alias flags. Textures
// are carved upward from texture memory and linked in a list that is only released as a whole.
// Board work needs VOODOO2_bound; without it the draw entries do nothing and still return 1.
constexpr uint32_t twomegabytes = 2097152;

// Render state values arrive as integers, so a float parameter travels as its bit pattern in the
// low 32 bits: 0x3F800000 becomes 1.0. The memcpy reinterprets the bits without breaking the
// aliasing rules; a cast would convert the number instead.
float floatof(intptr_t bits) {
  auto word = static_cast<uint32_t>(bits);
  float f;
  std::memcpy(&f, &word, sizeof f);
  return f;
}

// The board's vertex of a screen vertex: z scaled to the depth range, the
// texture coordinates to texture units over w.
glidevertex convert(const screenvertex &v) {
  // The fields follow glidevertex's order, with the colour filling both colour words. Texture
  // coordinates are premultiplied by rhw because the board interpolates them linearly and divides
  // by q per pixel: u 0.5 at rhw 0.25 gives s = 32. A z of 0.5 becomes 32768.
  return glidevertex{v.x, v.y, v.z * 65536.0f, v.rhw, v.colour, v.colour, v.u * v.rhw * 256.0f, v.v * v.rhw * 256.0f};
}

// ---- the routines ---------------------------------------------------------------------

void plaintriangle(const void *a, const void *b, const void *c) { glide.grDrawTriangle(a, b, c); }
// Like its neighbours, this wrapper reads the glide table at each call, so a pointer to it kept in
// voodoo does not depend on when the table was filled.
void plainline(const void *a, const void *b) { glide.grDrawLine(a, b); }
void aaDrawTriangle(const void *a, const void *b, const void *c) { glide.grAADrawTriangle(a, b, c, 1, 1, 1); }
// The three flags select the smoothed edges ab, bc and ca. With the last at 0 the edge from c back
// to a stays hard, which is the diagonal when a quad is split into a, b, c and c, d, a; smoothing
// it would show a seam.
void aaDrawQuadTriangle(const void *a, const void *b, const void *c) { glide.grAADrawTriangle(a, b, c, 1, 1, 0); }

// Two passes over the two nearest levels: the first writes the finer level
// weighted by the level-of-detail fraction, the second adds the other.
void firstpass() {
  // One and zero overwrite what is in the buffer, so this pass must come first. Both passes
  // replace the blending set through state 104.
  glide.grAlphaBlendFunction(gl::GR_BLEND_ONE, gl::GR_BLEND_ZERO, gl::GR_BLEND_ZERO, gl::GR_BLEND_ZERO);
  glide.grTexCombine(gl::GR_TMU0, gl::GR_COMBINE_FUNCTION_BLEND_LOCAL, gl::GR_COMBINE_FACTOR_LOD_FRACTION,
                     gl::GR_COMBINE_FUNCTION_BLEND_LOCAL, gl::GR_COMBINE_FACTOR_LOD_FRACTION, 0, 0);
}
void secondpass() {
  glide.grAlphaBlendFunction(gl::GR_BLEND_ONE, gl::GR_BLEND_ONE, gl::GR_BLEND_ZERO, gl::GR_BLEND_ZERO);
  // This factor is the complement of the one in the first pass, so the two weights add up to one,
  // for example 0.25 and 0.75, and the sum keeps full brightness.
  glide.grTexCombine(gl::GR_TMU0, gl::GR_COMBINE_FUNCTION_BLEND_LOCAL, gl::GR_COMBINE_FACTOR_ONE_MINUS_LOD_FRACTION,
                     gl::GR_COMBINE_FUNCTION_BLEND_LOCAL, gl::GR_COMBINE_FACTOR_ONE_MINUS_LOD_FRACTION, 0, 0);
}
// The state is switched twice for every triangle, and the same board vertices are drawn both
// times. The actual drawing goes through the mm pointers, so anti-aliasing combines with two
// passes without further variants.
void mmDrawTriangle(const void *a, const void *b, const void *c) {
  firstpass();
  voodoo.mmtriangle(a, b, c);
  secondpass();
  voodoo.mmtriangle(a, b, c);
}
void mmDrawQuadTriangle(const void *a, const void *b, const void *c) {
  firstpass();
  voodoo.mmquadtriangle(a, b, c);
  secondpass();
  voodoo.mmquadtriangle(a, b, c);
}
void mmDrawLine(const void *a, const void *b) {
  firstpass();
  voodoo.mmline(a, b);
  secondpass();
  voodoo.mmline(a, b);
}

// ---- combine ---------------------------------------------------------------------------

void untexturedcombine() {
  // Outputs the local colour alone. The source, iterated or constant, is read from voodoo.shading
  // at the time of the call, so a change of shading has no effect until one of the two combine
  // functions runs again.
  glide.grColorCombine(gl::GR_COMBINE_FUNCTION_LOCAL, gl::GR_COMBINE_FACTOR_NONE, voodoo.shading,
                       gl::GR_COMBINE_OTHER_CONSTANT, 0);
  glide.grAlphaCombine(gl::GR_COMBINE_FUNCTION_LOCAL, gl::GR_COMBINE_FACTOR_NONE, voodoo.shading,
                       gl::GR_COMBINE_OTHER_CONSTANT, 0);
}

void texturedcombine() {
  // Multiplies the texture by the local colour, and likewise for alpha, so a white vertex shows
  // the texel unchanged.
  glide.grColorCombine(gl::GR_COMBINE_FUNCTION_SCALE_OTHER, gl::GR_COMBINE_FACTOR_LOCAL, voodoo.shading,
                       gl::GR_COMBINE_OTHER_TEXTURE, 0);
  glide.grAlphaCombine(gl::GR_COMBINE_FUNCTION_SCALE_OTHER, gl::GR_COMBINE_FACTOR_LOCAL, voodoo.shading,
                       gl::GR_COMBINE_OTHER_TEXTURE, 0);
}

// The exponential fog table of a density.
void loadexponentialfog(double density) {
  std::array<uint8_t, 64> table{};
  // The distance w that entry i stands for: it doubles every four entries, with uneven steps
  // between. Entry 0 is 8/8 = 1, entry 1 is 8/7, entry 4 is 16/8 = 2, and entry 63 is 262144/5 =
  // 52428.8.
  auto w = [](int32_t i) { return std::ldexp(1.0, 3 + i / 4) / (8 - i % 4); };
  // Stretches the curve so that the last entry reaches exactly full fog, even for a density too
  // thin to get there by itself.
  double scale = 1.0 / (1.0 - std::exp(-density * w(63)));
  for (int32_t i = 0; i < 64; i++) {
    // With density 1/1000, entry 40 has w = 1024, so f is about 0.641 and the stored byte 163. The
    // clamp keeps rounding errors from leaving the range of a byte.
    double f = std::clamp((1.0 - std::exp(-density * w(i))) * scale, 0.0, 1.0);
    table[static_cast<size_t>(i)] = static_cast<uint8_t>(std::lround(255.0 * f));
  }
  glide.grFogTable(table.data());
}

// Turns on testing and writing together, for either a z or a w buffer. Switching depth off in
// state 4 changes only the comparison and the mask, so this has to set both again.
void depthon(int32_t mode) {
  glide.grDepthBufferMode(mode);
  glide.grDepthBufferFunction(gl::GR_CMP_LEQUAL);
  voodoo.voodoozfar = 65535;
  glide.grDepthMask(1);
}

}  // namespace

void VOODOO_plaindraw() {
  // The mm pointers are filled too, so that no routine pointer is left unset before VOODOO_setdraw
  // has run.
  voodoo.drawtriangle = voodoo.drawquadtriangle = voodoo.mmtriangle = voodoo.mmquadtriangle = plaintriangle;
  voodoo.drawline = voodoo.mmline = plainline;
}

void VOODOO_setdraw() {
  // Must be called after each change of antialias or trilinear, since drawing looks only at the
  // pointers and not at the flags.
  triangleroutine triangle = voodoo.antialias != 0 ? aaDrawTriangle : plaintriangle;
  triangleroutine quad = voodoo.antialias != 0 ? aaDrawQuadTriangle : plaintriangle;
  if (voodoo.trilinear != 0) {
    // With two passes on, the mm pointers hold the single-pass routines that the mmDraw functions
    // call. They must never point to an mmDraw function, which would then call itself without end.
    voodoo.mmtriangle = triangle;
    voodoo.mmquadtriangle = quad;
    voodoo.mmline = plainline;
    voodoo.drawtriangle = mmDrawTriangle;
    voodoo.drawquadtriangle = mmDrawQuadTriangle;
    voodoo.drawline = mmDrawLine;
  } else {
    voodoo.drawtriangle = triangle;
    voodoo.drawquadtriangle = quad;
    voodoo.drawline = plainline;
  }
}

void VOODOO2_resetdraw() {
  // Frees every texture, so handles obtained earlier are invalid from here on.
  VOODOO2_treset();
  // Minus one matches neither state that VOODOO2_settexture compares with, so its first call on a
  // bound board always sends a combine.
  voodoo.texturestate = -1;
  voodoo.shading = gl::GR_COMBINE_LOCAL_ITERATED;
  voodoo.antialias = 0;
  voodoo.trilinear = 0;
  VOODOO_plaindraw();
}

// ---- textures ---------------------------------------------------------------------------

intptr_t VOODOO2_talloc(int32_t width, int32_t height, int32_t format, int32_t, int32_t mips) {
  // Zero is the failure result throughout; nothing is allocated or changed before all the checks
  // have passed.
  if (!VOODOO2_bound()) return 0;
  if (width < 1 || width > 256 || height < 1 || height > 256) return 0;
  // Sizes become powers of two: 256 by 64 gives lw 8, lh 6, large 8 and aspect 2.
  int32_t lw = std::ilogb(static_cast<float>(width));
  int32_t lh = std::ilogb(static_cast<float>(height));
  int32_t large = std::max(lw, lh);
  // mips counts the levels below the largest: 0 keeps just one level, and 8 on a 256 texture goes
  // down to 1 texel. A larger count stops at level 0.
  int32_t small = std::max(large - mips, 0);
  int32_t aspect = lw - lh;
  // The sides may differ by a factor of 8 at most, so 256 by 32 passes and 256 by 16 is refused.
  if (aspect < -3 || aspect > 3) return 0;
  // Also the result for any format the switch does not list.
  int32_t glideformat = gl::GR_TEXFMT_RGB_332;
  switch (format) {
    case TEXTURE_INDEX_8: glideformat = gl::GR_TEXFMT_P_8; break;
    case TEXTURE_ARGB_1555: glideformat = gl::GR_TEXFMT_ARGB_1555; break;
    case TEXTURE_RGB_565: glideformat = gl::GR_TEXFMT_RGB_565; break;
    case TEXTURE_ARGB_4444: glideformat = gl::GR_TEXFMT_ARGB_4444; break;
    case TEXTURE_ALPHAINTENSITY_44: glideformat = gl::GR_TEXFMT_ALPHA_INTENSITY_44; break;
    case TEXTURE_ALPHAINDEX_88: glideformat = gl::GR_TEXFMT_AP_88; break;
    default: break;
  }
  uint32_t size = glide.grTexCalcMemRequired(small, large, aspect, glideformat);
  if (size == 0) return 0;
  uint32_t lowest = glide.grTexMinAddress(gl::GR_TMU0);
  uint32_t relative = voodoo.nextvramadr - lowest;
  // A texture may not straddle a 2 MB boundary, counted from the lowest address. At offset 2000000
  // with 131072 bytes, the last byte is 2131071, in the next block, so the texture moves up to
  // 2097152 and the gap stays unused. The 64-bit sum cannot wrap.
  uint64_t last = static_cast<uint64_t>(relative) + size - 1;
  if (relative / twomegabytes != last / twomegabytes)
    relative = static_cast<uint32_t>(last / twomegabytes * twomegabytes);
  // Rounds the highest address up to a multiple of 16 to get the end of the usable range.
  uint64_t top = (static_cast<uint64_t>(glide.grTexMaxAddress(gl::GR_TMU0)) + 15) & ~uint64_t{15};
  uint64_t at = static_cast<uint64_t>(lowest) + relative;
  // The first comparison must precede the subtraction, which is unsigned and would wrap to a huge
  // number.
  if (at > top || top - at < size) return 0;
  auto *t = new (std::nothrow) voodootexture{};
  if (t == nullptr) return 0;
  t->info = gl::texinfo{small, large, aspect, glideformat, nullptr};
  t->start = static_cast<int32_t>(at);
  t->evenodd = gl::GR_MIPMAPLEVELMASK_BOTH;
  // The list owns the entry. There is no release of a single texture; VOODOO2_treset deletes them
  // all.
  t->next = voodoo.currenttexture;
  voodoo.currenttexture = t;
  // Moved only once the entry exists, so a failed allocation costs no texture memory.
  voodoo.nextvramadr = static_cast<uint32_t>(at + size);
  return reinterpret_cast<intptr_t>(t);
}

intptr_t VOODOO2_tupdate(intptr_t handle, const void *texels, const uint32_t *palette) {
  if (!VOODOO2_bound()) return handle;
  auto *t = reinterpret_cast<voodootexture *>(handle);
  // Waits until the board has finished what is queued, so that triangles already sent are drawn
  // with the old texels and palette.
  glide.grFinish();
  if (t != nullptr && texels != nullptr) {
    // The cast only fits the field's type. The caller's pointer stays in the entry after the
    // download, but ownership does not pass.
    t->info.data = const_cast<void *>(texels);
    glide.grTexDownloadMipMap(gl::GR_TMU0, static_cast<uint32_t>(t->start), static_cast<uint32_t>(t->evenodd), &t->info);
  }
  // The download names no texture: the palette is one table on the board, shared by all indexed
  // textures. It can be replaced alone by passing null texels.
  if (palette != nullptr) glide.grTexDownloadTable(gl::GR_TEXTABLE_PALETTE, palette);
  glide.grFinish();
  return handle;
}

int32_t VOODOO2_treset() {
  voodoo.nextvramadr = VOODOO2_bound() ? glide.grTexMinAddress(gl::GR_TMU0) : 0;
  while (voodoo.currenttexture != nullptr) {
    // The link has to be read before its entry is deleted.
    voodootexture *next = voodoo.currenttexture->next;
    delete voodoo.currenttexture;
    voodoo.currenttexture = next;
  }
  return 1;
}

int32_t VOODOO2_settexture(intptr_t handle) {
  if (!VOODOO2_bound()) return 1;
  auto *t = reinterpret_cast<voodootexture *>(handle);
  if (t == nullptr) {
    // texturestate remembers which combine is on the board, so it is sent only when switching
    // between textured and untextured drawing.
    if (voodoo.texturestate != 0) untexturedcombine();
    voodoo.texturestate = 0;
    return 1;
  }
  // Sent on every call, because a change from one texture to another leaves texturestate at 1.
  glide.grTexSource(gl::GR_TMU0, static_cast<uint32_t>(t->start), static_cast<uint32_t>(t->evenodd), &t->info);
  if (voodoo.texturestate != 1) texturedcombine();
  voodoo.texturestate = 1;
  return 1;
}

// ---- render states ------------------------------------------------------------------------

namespace {

// The states that need no board.
bool hoststate(int32_t id, intptr_t value, int32_t *result) {
  *result = 1;
  switch (id) {
    case 3: voodoo.clearcolour = static_cast<uint32_t>(value); return true;
    case 18: voodoo.windowed = static_cast<int32_t>(value); return true;
    case 19: {
      const auto *h = reinterpret_cast<const hostservices *>(value);
      // A null table clears all four services instead of leaving the old ones in place.
      voodoo.host.getmainhwnd = h != nullptr ? h->getmainhwnd : nullptr;
      voodoo.host.setwinmessagehandler = h != nullptr ? h->setwinmessagehandler : nullptr;
      voodoo.host.hostlock = h != nullptr ? h->hostlock : nullptr;
      voodoo.host.hostprint = h != nullptr ? h->hostprint : nullptr;
      return true;
    }
    case 25: voodoo.window = reinterpret_cast<void *>(value); return true;
    case 26: voodoo.host.hostprint = reinterpret_cast<decltype(voodoo.host.hostprint)>(value); return true;
    case 27:
      voodoo.host.setwinmessagehandler = reinterpret_cast<decltype(voodoo.host.setwinmessagehandler)>(value);
      return true;
    case 28: voodoo.host.hostlock = reinterpret_cast<decltype(voodoo.host.hostlock)>(value); return true;
    case 103: voodoo.pageflipinterval = static_cast<uint32_t>(value); return true;
    default: return false;
  }
}

}  // namespace

int32_t VOODOO2_setstate(int32_t id, intptr_t value) {
  int32_t result = 0;
  // Must stay ahead of the bound check, or the window and host services could not be set before
  // binding.
  if (hoststate(id, value, &result)) return result;
  // Every other state talks to the board: nothing before it is bound.
  if (!VOODOO2_bound()) return 0;
  auto v = static_cast<int32_t>(value);
  switch (id) {
    case 1: return VOODOO2_settexture(value);
    case 2: glide.grCullMode(v); return 1;
    case 4:
      if (v == 0) {
        // Depth off lets every pixel pass and stops depth writes; the buffer mode itself stays as
        // it was.
        glide.grDepthBufferFunction(gl::GR_CMP_ALWAYS);
        glide.grDepthMask(0);
      } else if (v == 1) {
        depthon(gl::GR_DEPTHBUFFER_ZBUFFER);
      } else if (v == 2) {
        depthon(gl::GR_DEPTHBUFFER_WBUFFER);
      } else {
        return 0;
      }
      return 1;
    case 5: glide.grDitherMode(v == 0 ? gl::GR_DITHER_DISABLE : gl::GR_DITHER_4x4); return 1;
    case 6:
      voodoo.shading = v == 0 ? gl::GR_COMBINE_LOCAL_CONSTANT : gl::GR_COMBINE_LOCAL_ITERATED;
      // The combine has the shading built in, so the one in use is sent again with the new source.
      if (voodoo.texturestate == 1) texturedcombine();
      else untexturedcombine();
      return 1;
    case 7: glide.grTexFilterMode(gl::GR_TMU0, v, v); return 1;
    case 8: glide.grTexLodBiasValue(gl::GR_TMU0, floatof(value)); return 1;
    case 9:
      if (v == 0) glide.grDisable(gl::GR_AA_ORDERED);
      else glide.grEnable(gl::GR_AA_ORDERED);
      voodoo.antialias = v != 0 ? 1 : 0;
      VOODOO_setdraw();
      return 1;
    case 10:
      if (v < 0 || v > 2) return 0;
      // Value 1 turns on both colour keying and the alpha test, 2 the alpha test alone, and 0
      // neither.
      glide.grChromakeyMode(v == 1 ? gl::GR_CHROMAKEY_ENABLE : gl::GR_CHROMAKEY_DISABLE);
      glide.grAlphaTestFunction(v == 0 ? gl::GR_CMP_ALWAYS : gl::GR_CMP_GREATER);
      return 1;
    case 11: {
      // Indexed by the value. Entry 3 repeats the nearest mode, as trilinear differs from it in
      // the blend flag and the two-pass routines.
      static constexpr std::array<int32_t, 4> modes = {gl::GR_MIPMAP_DISABLE, gl::GR_MIPMAP_NEAREST,
                                                       gl::GR_MIPMAP_NEAREST_DITHER, gl::GR_MIPMAP_NEAREST};
      if (v < 0 || v > 3) return 0;
      int32_t trilinear = v == 3 ? 1 : 0;
      // Only a real change resets the blending and the texture combine, so repeating a mode keeps
      // the blending chosen by state 104. On leaving trilinear the reset is essential: the second
      // pass leaves additive blending and a weighted combine behind.
      if (trilinear != voodoo.trilinear) {
        voodoo.trilinear = trilinear;
        glide.grAlphaBlendFunction(gl::GR_BLEND_SRC_ALPHA, gl::GR_BLEND_ONE_MINUS_SRC_ALPHA, gl::GR_BLEND_ONE,
                                   gl::GR_BLEND_ZERO);
        glide.grTexCombine(gl::GR_TMU0, gl::GR_COMBINE_FUNCTION_LOCAL, gl::GR_COMBINE_FACTOR_NONE,
                           gl::GR_COMBINE_FUNCTION_LOCAL, gl::GR_COMBINE_FACTOR_NONE, 0, 0);
        VOODOO_setdraw();
      }
      glide.grTexMipMapMode(gl::GR_TMU0, modes[static_cast<size_t>(v)], voodoo.trilinear);
      return 1;
    }
    case 12: glide.grChromakeyValue(static_cast<uint32_t>(value)); return 1;
    case 13: {
      int32_t mode = v == 0 ? gl::GR_TEXTURECLAMP_CLAMP : gl::GR_TEXTURECLAMP_WRAP;
      glide.grTexClampMode(gl::GR_TMU0, mode, mode);
      return 1;
    }
    case 14:
      if (v == 0) {
        glide.grFogMode(gl::GR_FOG_DISABLE);
        return 1;
      }
      glide.grFogMode(gl::GR_FOG_WITH_TABLE_ON_Q);
      // The value acts as a distance: a larger one gives thinner fog. Zero has already returned
      // above, so the division is sound.
      loadexponentialfog(1.0 / v);
      return 0;
    case 15: glide.grFogColorValue(static_cast<uint32_t>(value)); return 1;
    case 21:
      // Switches fog without touching the table, so one loaded through state 14 or 105 remains in
      // use.
      if (v == 0) glide.grFogMode(gl::GR_FOG_DISABLE);
      else if (v == 1 || v == 2 || v == 4 || v == 8) glide.grFogMode(gl::GR_FOG_WITH_TABLE_ON_Q);
      else return 0;
      return 1;
    case 24:
    case 102: glide.grDepthBiasLevel(v); return 1;
    case 101: {
      float g = floatof(value);
      glide.guGammaCorrectionRGB(g, g, g);
      return 1;
    }
    case 104: {
      // Source and destination factors by value: normal transparency, additive, darkening by
      // source alpha, and multiplying with the picture. Alpha always uses one and zero.
      static constexpr std::array<std::array<int32_t, 2>, 4> pairs = {{
          {gl::GR_BLEND_SRC_ALPHA, gl::GR_BLEND_ONE_MINUS_SRC_ALPHA},
          {gl::GR_BLEND_SRC_ALPHA, gl::GR_BLEND_ONE},
          {gl::GR_BLEND_ZERO, gl::GR_BLEND_ONE_MINUS_SRC_ALPHA},
          {gl::GR_BLEND_DST_COLOR, gl::GR_BLEND_ZERO},
      }};
      if (v < 0 || v > 3) return 0;
      const auto &p = pairs[static_cast<size_t>(v)];
      glide.grAlphaBlendFunction(p[0], p[1], gl::GR_BLEND_ONE, gl::GR_BLEND_ZERO);
      return 1;
    }
    case 105:
      // The value is the address of a ready fog table; null keeps the present one and still
      // returns 1.
      if (value != 0) glide.grFogTable(reinterpret_cast<const uint8_t *>(value));
      return 1;
    case 106: glide.grDepthMask(v); return 1;
    case 107:
      if (voodoo.rush != 0) return 0;
      voodoo.enableddraw = v;
      return 1;
    case 108:
      if (voodoo.rush != 0) return 0;
      // The sense is inverted: passthrough shows the ordinary display card's picture, so a nonzero
      // value disables it to show the board's own.
      if (v != 0) glide.grDisable(gl::GR_PASSTHRU);
      else glide.grEnable(gl::GR_PASSTHRU);
      return 1;
    default: return 0;
  }
}

// ---- drawing -------------------------------------------------------------------------------

namespace {

void triangle(const screenvertex &a, const screenvertex &b, const screenvertex &c) {
  // Vertices are converted for every primitive, even shared ones, and live on the stack, so the
  // routine must be done with them when it returns.
  glidevertex ga = convert(a), gb = convert(b), gc = convert(c);
  voodoo.drawtriangle(&ga, &gb, &gc);
}

void line(const screenvertex &a, const screenvertex &b) {
  glidevertex ga = convert(a), gb = convert(b);
  voodoo.drawline(&ga, &gb);
}

void point(const screenvertex &a) {
  glidevertex ga = convert(a);
  // Points bypass the routine pointers and are drawn in one pass even with trilinear on.
  glide.grDrawPoint(&ga);
}

}  // namespace

int32_t VOODOO2_drawtri(const screenvertex *a, const screenvertex *b, const screenvertex *c) {
  if (VOODOO2_bound()) triangle(*a, *b, *c);
  return 1;
}

int32_t VOODOO2_drawtrimesh(int32_t n, const screenvertex *v, const uint32_t *i) {
  if (!VOODOO2_bound()) return 1;
  // n counts triangles, so 3n indices are read; none is checked against the vertex array. Zero or
  // a negative n draws nothing.
  for (int32_t k = 0; k < n; k++, i += 3) triangle(v[i[0]], v[i[1]], v[i[2]]);
  return 1;
}

int32_t VOODOO2_drawquad(const screenvertex *a, const screenvertex *b, const screenvertex *c, const screenvertex *d) {
  if (!VOODOO2_bound()) return 1;
  triangle(*a, *b, *c);
  // Starting at c keeps the winding of the first half and makes the diagonal the last edge of
  // both.
  triangle(*c, *d, *a);
  return 1;
}

int32_t VOODOO2_drawquadmesh(int32_t n, const screenvertex *v, const uint32_t *i) {
  if (!VOODOO2_bound()) return 1;
  for (int32_t k = 0; k < n; k++, i += 4) {
    triangle(v[i[0]], v[i[1]], v[i[2]]);
    triangle(v[i[2]], v[i[3]], v[i[0]]);
  }
  return 1;
}

int32_t VOODOO2_drawtristrip(int32_t n, const screenvertex *v) {
  if (!VOODOO2_bound()) return 1;
  // Every second triangle reversed, so that all keep one winding.
  for (int32_t k = 0; k < n; k++) {
    // n triangles need n + 2 vertices. Triangle 0 takes 0, 1, 2 and triangle 1 takes 1, 3, 2.
    if ((k & 1) == 0) triangle(v[k], v[k + 1], v[k + 2]);
    else triangle(v[k], v[k + 2], v[k + 1]);
  }
  return 1;
}

int32_t VOODOO2_drawtrifan(int32_t n, const screenvertex *v) {
  if (!VOODOO2_bound()) return 1;
  // All triangles share vertex 0, and n of them need n + 2 vertices.
  for (int32_t k = 0; k < n; k++) triangle(v[0], v[k + 1], v[k + 2]);
  return 1;
}

int32_t VOODOO2_drawline(const screenvertex *a, const screenvertex *b) {
  if (VOODOO2_bound()) line(*a, *b);
  return 1;
}

int32_t VOODOO2_drawlinemesh(int32_t n, const screenvertex *v, const uint32_t *i) {
  if (!VOODOO2_bound()) return 1;
  for (int32_t k = 0; k < n; k++, i += 2) line(v[i[0]], v[i[1]]);
  return 1;
}

int32_t VOODOO2_drawlinestrip(int32_t n, const screenvertex *v) {
  if (!VOODOO2_bound()) return 1;
  // n counts lines, so n + 1 vertices are read.
  for (int32_t k = 0; k < n; k++) line(v[k], v[k + 1]);
  return 1;
}

int32_t VOODOO2_drawpoint(const screenvertex *a) {
  if (VOODOO2_bound()) point(*a);
  return 1;
}

int32_t VOODOO2_drawpointmesh(int32_t n, const screenvertex *v, const uint32_t *i) {
  if (!VOODOO2_bound()) return 1;
  for (int32_t k = 0; k < n; k++) point(v[i[k]]);
  return 1;
}

int32_t VOODOO2_drawpointstrip(int32_t n, const screenvertex *v) {
  if (!VOODOO2_bound()) return 1;
  // Here n is the number of vertices as well, since each point needs just one.
  for (int32_t k = 0; k < n; k++) point(v[k]);
  return 1;
}
