// cindra's drawing side: render states as context states, textures as
// chains of display surfaces registered with the board by their memory, and
// the primitives with their cull test.
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "rageinternal.h"

namespace {

// RAGE_talloc makes a texture's surfaces, RAGE_tupdate fills them and registers their memory with
// the board, and RAGE_settexture accepts a texture once that has succeeded. The handle callers
// hold is the address of the record kept in this table. RAGE_setstate writes some settings to the
// context at once and keeps others in the variables here or in gRS, where later uploads,
// allocations or draws pick them up. The drawing calls set the primitive type, cull each face by
// its screen winding and pass biased copies of the vertices to the board.
std::array<ragetexture *, maxtextures> pTexture{};
int32_t gTextureCount = 0;
float nGZBias = 0.0f;
// 1 is on, 0 is off and -1 is not yet known. Starting at -1 makes the first RAGE_settexture write
// the state whichever way it goes.
int32_t texturestate = -1;
int32_t ragetexop = 1;
// Kept here as well as in the context, because RAGE_settransparency sends them again whenever
// texturing is switched, and state 302 looks at the source to decide whether it applies.
int32_t blendsource = 4, blenddestination = 5;
int32_t ragetexalpha = 0;
int32_t gboClamp = 0;
// Added to the surface flags of textures allocated from now on; existing textures stay where they
// are. State 301 changes it.
uint32_t gtmemtypeflag = dd::sc_localvidmem;
// The type last accepted by the context, so that primitive() can skip a repeated state write.
uint32_t primitivetype = 1;

// Gives the power of two for a texture side: 1 is 0, 256 is 8 and 1024 is 10. Any side that is not
// a power of two from 1 to 1024, such as 100, gives -1.
int32_t exponentof(int32_t side) {
  if (side < 1 || side > 1024 || (side & (side - 1)) != 0) return -1;
  int32_t e = 0;
  while ((1 << e) < side) e++;
  return e;
}

int32_t RAGE_settransparency() {
  // Without a texture the operation sent is 0, while ragetexop keeps the chosen one for when
  // texturing comes back on.
  setcontextstate(cif::st_textureop, texturestate == 1 ? static_cast<uint32_t>(ragetexop) : 0);
  setcontextstate(cif::st_blendsource, static_cast<uint32_t>(blendsource));
  setcontextstate(cif::st_blenddestination, static_cast<uint32_t>(blenddestination));
  return 1;
}

bool surfaceformat(int32_t format, int32_t palette, dd::pixelformat *f) {
  switch (format) {
    case TEXTURE_INDEX_4:
      // The range is tested before the table is indexed, so a stray palette number is refused and
      // not read past the end.
      if (palette < 0 || palette > 8 || ragecluttypes[static_cast<size_t>(palette)] == 0) return false;
      *f = dd::format8();
      return true;
    case TEXTURE_INDEX_8:
      if (palette < 0 || palette > 8 || ragecluttypes[static_cast<size_t>(palette)] == 0) return false;
      *f = palette == 8 ? dd::pixelformat{8, 0xF800, 0x07E0, 0x001F, 0} : dd::format8();
      return true;
    case TEXTURE_ARGB_1555: *f = {16, 0x7C00, 0x03E0, 0x001F, 0x8000}; return true;
    case TEXTURE_RGB_565:
    case TEXTURE_RGB_555: *f = {16, 0xF800, 0x07E0, 0x001F, 0}; return true;
    case TEXTURE_ARGB_8888: *f = {32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000}; return true;
    case TEXTURE_ARGB_4444: *f = {16, 0x0F00, 0x00F0, 0x000F, 0xF000}; return true;
    default: return false;
  }
}

// The board's own number for the format. 1, 2 and 20 are the ones with a palette, and RAGE_tupdate
// tests for exactly these when it fills in the registration.
uint32_t cifformat(const ragetexture &t) {
  switch (t.format) {
    case TEXTURE_INDEX_4: return 1;
    case TEXTURE_INDEX_8: return t.paletteformat == 8 ? 20 : 2;
    case TEXTURE_ARGB_1555: return 3;
    case TEXTURE_RGB_565: return 4;
    case TEXTURE_ARGB_8888: return 6;
    case TEXTURE_ARGB_4444: return 15;
    default: return 11;
  }
}

// The mip count is the index of the last level, so a count of 0 still releases one surface and -1
// releases none. The pointers are not cleared; both callers delete the record straight afterwards.
void releaselevels(ragetexture *t) {
  for (int32_t l = 0; l <= t->mipcount && l < maxlevels; l++)
    if (t->levels[static_cast<size_t>(l)] != nullptr) dd::releasesurface(t->levels[static_cast<size_t>(l)]);
}

// The palette of an upload in the board's entry form; false without one.
bool paletteentries(ragetexture *t, const uint32_t *palette, int32_t *type) {
  const auto *s = reinterpret_cast<const uint8_t *>(palette);
  int32_t count = t->format == TEXTURE_INDEX_4 ? 16 : 256;
  *type = t->format == TEXTURE_INDEX_4 ? cif::palette16 : cif::palette256;
  if (t->paletteformat == 8) {
    // A codebook is taken as it stands, so the caller's palette must hold 2,048 bytes.
    std::memcpy(t->entries.data(), s, 2048);
    *type = cif::palettecodebook;
  } else if (t->paletteformat == 4) {
    for (int32_t i = 0; i < count; i++) {
      const uint8_t *e = s + 4 * i;
      // The first and third bytes change places and the fourth is replaced: an entry 10, 20, 30, x
      // is stored as 30, 20, 10, 0x40.
      t->entries[static_cast<size_t>(4 * i)] = e[2];
      t->entries[static_cast<size_t>(4 * i + 1)] = e[1];
      t->entries[static_cast<size_t>(4 * i + 2)] = e[0];
      t->entries[static_cast<size_t>(4 * i + 3)] = 0x40;
    }
  } else if (t->paletteformat == 3) {
    // These entries are packed in three bytes, so 256 colours take 768 bytes of the caller's
    // palette.
    for (int32_t i = 0; i < count; i++) {
      const uint8_t *e = s + 3 * i;
      t->entries[static_cast<size_t>(4 * i)] = e[0];
      t->entries[static_cast<size_t>(4 * i + 1)] = e[1];
      t->entries[static_cast<size_t>(4 * i + 2)] = e[2];
      t->entries[static_cast<size_t>(4 * i + 3)] = 0x40;
    }
  }
  return true;
}

// ---- drawing helpers -------------------------------------------------------------------

bool primitive(uint32_t type) {
  if (primitivetype == type) return true;
  if (setcontextstate(cif::st_primitive, type) != 0) return false;
  primitivetype = type;
  arcsInitialRCStates[2].value = type;
  return true;
}

// The depth bias goes into a copy; the caller's vertices are never altered.
ragevertex record(const screenvertex &v) {
  ragevertex r{};
  r.v = v;
  r.v.z += nGZBias;
  return r;
}

// The sign of the cross product tells the winding. For a = 0,0, b = 10,0 and c = 0,10 it is 10 *
// 10 - 0 * 0 = 100, so the triangle is drawn in mode 1 and dropped in mode 2. A triangle without
// area gives 0 and is drawn in mode 0 alone.
bool drawn(const screenvertex &a, const screenvertex &b, const screenvertex &c) {
  float cross = (c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x);
  switch (gRS.cullmode) {
    case 0: return true;
    case 1: return cross > 0.0f;
    case 2: return cross < 0.0f;
    default: return false;
  }
}

// The board takes an array of pointers here, whereas strip() passes the records themselves side by
// side. Both have room for four vertices, the most any caller passes.
void list(std::initializer_list<const screenvertex *> vertices) {
  std::array<ragevertex, 4> records{};
  std::array<const void *, 4> pointers{};
  size_t n = 0;
  for (const screenvertex *v : vertices) {
    records[n] = record(*v);
    pointers[n] = &records[n];
    n++;
  }
  ati.RenderPrimList(pointers.data(), static_cast<int32_t>(n));
}

void strip(std::initializer_list<const screenvertex *> vertices) {
  std::array<ragevertex, 4> records{};
  size_t n = 0;
  for (const screenvertex *v : vertices) records[n++] = record(*v);
  ati.RenderPrimStrip(records.data(), static_cast<int32_t>(n));
}

// ATI3DCIF_Init binds the whole table or nothing, so testing this one entry also vouches for
// RenderPrimStrip.
bool ready() { return gRS.context != 0 && ati.RenderPrimList != nullptr; }

void triangle(const screenvertex &a, const screenvertex &b, const screenvertex &c) {
  if (drawn(a, b, c)) list({&a, &b, &c});
}

void quad(const screenvertex &a, const screenvertex &b, const screenvertex &c, const screenvertex &d) {
  // The corners arrive in order round the edge, but a strip's triangles share its middle two
  // vertices. Sending a, b, d, c gives the triangles a, b, d and b, d, c, which together cover the
  // quad. One cull test on a, b, d decides for the whole face.
  if (drawn(a, b, d)) strip({&a, &b, &d, &c});
}

}  // namespace

// Deletes the records alone and releases neither surfaces nor board registrations, so RAGE_treset
// belongs before it. Handles given out earlier are dangling afterwards.
void RAGE_cleartextures() {
  for (int32_t i = 0; i < gTextureCount; i++) delete pTexture[static_cast<size_t>(i)];
  pTexture.fill(nullptr);
  gTextureCount = 0;
}

void RAGE_resetdraw() {
  RAGE_cleartextures();
  nGZBias = 0.0f;
  texturestate = -1;
  ragetexop = 1;
  blendsource = 4;
  blenddestination = 5;
  ragetexalpha = 0;
  gboClamp = 0;
  gtmemtypeflag = dd::sc_localvidmem;
  primitivetype = 1;
}

// ---- textures -------------------------------------------------------------------------------------

intptr_t RAGE_talloc(int32_t width, int32_t height, int32_t format, int32_t palette, int32_t mips) {
  RAGE_endrender();
  auto fail = [] {
    RAGE_beginrender();
    return intptr_t{0};
  };
  int32_t we = exponentof(width), he = exponentof(height);
  if (we < 0 || he < 0 || gRS.ddraw == nullptr) return fail();
  // The bounds come first because the format indexes the table.
  if (format < 0 || format > 10 || ragetexturetypes[static_cast<size_t>(format)] == 0 || mips < 0 || mips > 10)
    return fail();
  dd::pixelformat f{};
  if (!surfaceformat(format, palette, &f)) return fail();
  bool codebook = format == TEXTURE_INDEX_8 && palette == 8;
  // The codebook's texture is twice its index surface: 1,024 at most.
  if (codebook && (width > 512 || height > 512)) return fail();
  // The table holds 2,048 textures between resets.
  if (gTextureCount >= maxtextures) return fail();
  auto *t = new (std::nothrow) ragetexture{};
  if (t == nullptr) return fail();
  t->mipcount = mips;
  int32_t w = width, h = height;
  for (int32_t l = 0; l <= mips; l++) {
    dd::surfacedesc d{};
    d.caps = dd::sc_texture | dd::sc_videomemory | gtmemtypeflag;
    d.width = w;
    d.height = h;
    d.format = f;
    dd::surface *s = nullptr;
    dd::result r = dd::createsurface(gRS.ddraw, d, &s);
    // When the preferred kind of memory is full, the level is tried once more in any video memory.
    if (r == dd::err_outofvideomemory) {
      d.caps = dd::sc_texture | dd::sc_videomemory;
      r = dd::createsurface(gRS.ddraw, d, &s);
    }
    if (r != dd::ok) {
      // Sets the count to the last level that was made, so that just those are released. A failure
      // at level 0 gives -1 and releases none.
      t->mipcount = l - 1;
      releaselevels(t);
      delete t;
      return fail();
    }
    t->levels[static_cast<size_t>(l)] = s;
    t->descs[static_cast<size_t>(l)] = d;
    // A side that has come down to 8 stays there for the smaller levels: 64 gives 64, 32, 16, 8,
    // 8, 8, 8. RAGE_tupdate goes on halving the image size, so the small levels fill just a corner
    // of their surfaces.
    w = w == 8 ? 8 : std::max(w / 2, 1);
    h = h == 8 ? 8 : std::max(h / 2, 1);
  }
  t->format = format;
  t->paletteformat = palette;
  t->width = width;
  t->height = height;
  // A codebook texture counts as twice its index surface, which is one more in the exponent: a 512
  // surface has exponent 9 and is registered with 10.
  t->widthexponent = we + (codebook ? 1 : 0);
  t->heightexponent = he + (codebook ? 1 : 0);
  pTexture[static_cast<size_t>(gTextureCount++)] = t;
  RAGE_beginrender();
  return reinterpret_cast<intptr_t>(t);
}

// Copies the levels, makes the palette and registers the texture. Returns the handle, or 0 on
// failure. The source holds the levels one after another, largest first, with no padding between
// rows.
intptr_t RAGE_tupdate(intptr_t handle, const void *texels, const uint32_t *palette) {
  auto *t = reinterpret_cast<ragetexture *>(handle);
  if (t == nullptr) return 0;
  RAGE_endrender();
  auto fail = [] {
    RAGE_beginrender();
    return intptr_t{0};
  };
  // Without the board's library (a failed mode switch lets it go) nothing
  // can be registered.
  if (ati.TextureReg == nullptr || ati.TextureUnreg == nullptr || ati.TexturePaletteCreate == nullptr ||
      ati.TexturePaletteDestroy == nullptr)
    return fail();
  // An upload again first lets the earlier registration and palette go.
  if (t->texture != 0) ati.TextureUnreg(t->texture);
  // The old palette goes even when no new one is passed, so an indexed texture needs its palette
  // with every upload.
  if (t->palette != 0) ati.TexturePaletteDestroy(t->palette);
  t->texture = t->palette = 0;
  // Without its mark RAGE_settexture refuses the texture, so a failure further down leaves it
  // unselectable and not half registered.
  t->magic = 0;
  // Without texels the surfaces keep their contents, and the addresses noted by an earlier upload
  // are registered again.
  if (texels != nullptr) {
    const auto *from = static_cast<const uint8_t *>(texels);
    int32_t w = t->width, h = t->height;
    for (int32_t l = 0; l <= t->mipcount; l++) {
      dd::surface *s = t->levels[static_cast<size_t>(l)];
      void *pixels = nullptr;
      int32_t pitch = 0;
      if (!DDLock(s, &pixels, &pitch)) return fail();
      // Noted for the registration below, which gives the board the memory's address after the
      // surface has been unlocked.
      t->descs[static_cast<size_t>(l)].bits = pixels;
      t->descs[static_cast<size_t>(l)].pitch = pitch;
      auto *to = static_cast<uint8_t *>(pixels);
      // Copied row by row, since the surface's pitch may be wider than the image.
      for (int32_t y = 0; y < h; y++) {
        uint8_t *row = to + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        switch (t->format) {
          case TEXTURE_INDEX_4:
            // Two texels share a source byte, the low half first, and each gets a byte of its own
            // in the surface: 0x52 becomes 2 and then 5.
            for (int32_t x = 0; x < w; x++) row[x] = (x & 1) == 0 ? from[x / 2] & 0x0F : from[x / 2] >> 4;
            // A level one texel wide still takes a whole source byte a row, where w / 2 alone
            // would be 0.
            from += std::max(w / 2, 1);
            break;
          case TEXTURE_INDEX_8:
            std::memcpy(row, from, static_cast<size_t>(w));
            from += w;
            break;
          case TEXTURE_ARGB_8888:
            std::memcpy(row, from, static_cast<size_t>(w) * 4);
            from += static_cast<size_t>(w) * 4;
            break;
          default:
            std::memcpy(row, from, static_cast<size_t>(w) * 2);
            from += static_cast<size_t>(w) * 2;
            break;
        }
      }
      if (!DDUnlock(s)) return fail();
      w = std::max(w / 2, 1);
      h = std::max(h / 2, 1);
    }
  }
  if (palette != nullptr && (t->format == TEXTURE_INDEX_4 || t->format == TEXTURE_INDEX_8)) {
    int32_t type = 0;
    paletteentries(t, palette, &type);
    if (ati.TexturePaletteCreate(type, t->entries.data(), &t->palette) != 0) return fail();
  }
  cif::textureregistration reg{};
  reg.size = sizeof reg;
  reg.mipmapped = t->mipcount != 0 ? 1 : 0;
  int32_t larger = std::max(t->widthexponent, t->heightexponent);
  // A mipmapped texture is given an address for every level down to one texel, and the smallest
  // surface stands in for those not supplied. At 256x256 with a mip count of 3 the larger exponent
  // is 8, so levels 4 to 8 all repeat level 3. Without mipmaps just level 0 is filled.
  for (int32_t l = 0; l < cif::maxlevels; l++) {
    if (t->mipcount == 0 && l > 0) break;
    if (l > larger) break;
    reg.levels[l] = t->descs[static_cast<size_t>(std::min(l, t->mipcount))].bits;
  }
  reg.widthexponent = static_cast<uint32_t>(t->widthexponent);
  reg.heightexponent = static_cast<uint32_t>(t->heightexponent);
  reg.format = cifformat(*t);
  // The chroma key and the clamp setting are taken at this moment; changing states 12 or 13 later
  // affects a texture once it is uploaded again.
  reg.chromakey = gRS.chromakey;
  reg.palette = reg.format == 1 || reg.format == 2 || reg.format == 20 ? t->palette : 0;
  reg.clamps = reg.clampt = static_cast<uint32_t>(gboClamp);
  if (ati.TextureReg(&reg, &t->texture) != 0) {
    // The palette made for this upload would have no owner once registration fails, so it is
    // destroyed here.
    if (t->palette != 0) ati.TexturePaletteDestroy(t->palette);
    t->palette = 0;
    t->texture = 0;
    return fail();
  }
  t->magic = texturemagic;
  RAGE_beginrender();
  return handle;
}

// Stops with 0 at the first texture the board will not let go. Entries finished so far are null
// and the count is kept, so another call passes over them and carries on from there.
int32_t RAGE_treset() {
  RAGE_endrender();
  // Texturing is switched off first, so that no texture is in use while it is unregistered.
  RAGE_settexture(0);
  for (int32_t i = 0; i < gTextureCount; i++) {
    ragetexture *t = pTexture[static_cast<size_t>(i)];
    if (t == nullptr) continue;
    if (t->texture != 0) {
      if (ati.TextureUnreg == nullptr || ati.TextureUnreg(t->texture) != 0) {
        RAGE_beginrender();
        return 0;
      }
      // Cleared before the palette is dealt with; if that fails, the next attempt does not
      // unregister the texture twice.
      t->texture = 0;
    }
    if (t->palette != 0) {
      if (ati.TexturePaletteDestroy == nullptr || ati.TexturePaletteDestroy(t->palette) != 0) {
        RAGE_beginrender();
        return 0;
      }
      t->palette = 0;
    }
    releaselevels(t);
    delete t;
    pTexture[static_cast<size_t>(i)] = nullptr;
  }
  gTextureCount = 0;
  RAGE_beginrender();
  return 1;
}

// A handle of 0 switches texturing off. Any other must be a live record, since its mark is read
// through the pointer; one without a finished upload is refused with 0.
int32_t RAGE_settexture(intptr_t handle) {
  auto *t = reinterpret_cast<ragetexture *>(handle);
  if (t != nullptr) {
    if (t->magic != texturemagic) return 0;
    uintptr_t value = t->texture;
    if (ati.ContextSetState == nullptr || ati.ContextSetState(gRS.context, cif::st_texture, &value) != 0) return 0;
    // With texturing already on, a change of texture needs just the new registration sent above.
    if (texturestate == 1) return 1;
    gRS.texturing = 1;
    setcontextstate(cif::st_texturing, 1);
    texturestate = 1;
    return RAGE_settransparency();
  }
  if (texturestate == 0) return 1;
  gRS.texturing = 0;
  setcontextstate(cif::st_texturing, 0);
  texturestate = 0;
  return RAGE_settransparency();
}

// ---- render states ------------------------------------------------------------------------------------

int32_t RAGE_setstate(int32_t id, intptr_t value) {
  auto v = static_cast<int32_t>(value);
  uint32_t caps1 = gRS.info.caps1, caps2 = gRS.info.caps2;
  switch (id) {
    case 1: return RAGE_settexture(value);
    case 2:
      if (v < 0 || v > 2) return 0;
      gRS.cullmode = v;
      return 1;
    case 3: {
      auto c = static_cast<uint32_t>(value);
      uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      // Packed for the mode's format at the time of the call. 0xFF8040 becomes 0x7E08 in 1555 and
      // 0xFC08 in 565, where green keeps six bits.
      if (gRS.format == TEXTURE_ARGB_1555) gRS.clearcolour = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
      else if (gRS.format == TEXTURE_RGB_565) gRS.clearcolour = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
      return 1;
    }
    case 4:
      // Every value needs the depth buffer's capability.
      if ((caps1 & caps1depth) == 0) return 0;
      if (v == 0) {
        setcontextstate(cif::st_depthmode, 0);
        setcontextstate(cif::st_depthcompare, 7);
        return 1;
      }
      if (v == 1 || v == 2) {
        setcontextstate(cif::st_depthmode, 2);
        // If the board will not take the comparison, depth testing is switched off again.
        if (setcontextstate(cif::st_depthcompare, 2) != 0) setcontextstate(cif::st_depthmode, 0);
        return v == 1 ? 1 : 0;
      }
      return 0;
    case 5:
      if ((caps1 & caps1dither) == 0) return 0;
      if (v == 0 || v == 1) setcontextstate(cif::st_dither, static_cast<uint32_t>(v));
      return 1;
    case 6:
      if (v == 0) {
        setcontextstate(cif::st_shading, 1);
        setcontextstate(35, 0);
      } else if (v == 1) {
        setcontextstate(cif::st_shading, 3);
        setcontextstate(35, 0);
      } else if (v == 2) {
        setcontextstate(35, 1);
        setcontextstate(cif::st_shading, 0);
      } else {
        return 0;
      }
      return 1;
    case 7:
      if (v != 0 && v != 1) return 0;
      setcontextstate(cif::st_filter, v == 0 ? 0 : 2);
      return 1;
    case 10:
      if (v == 0 || v == 1) {
        ragetexop = v;
        blendsource = 1;
        blenddestination = 0;
      } else if (v == 2) {
        // The choice between 1 and 2 follows the setting kept by state 302.
        ragetexop = ragetexalpha != 0 ? 2 : 1;
        blendsource = 4;
        blenddestination = 5;
      } else {
        return 0;
      }
      return RAGE_settransparency();
    case 12: {
      auto c = static_cast<uint32_t>(value);
      // Exchanges the lowest byte with the third and keeps the other two: 0x00112233 becomes
      // 0x00332211.
      gRS.chromakey = (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
      return 1;
    }
    case 13:
      if ((caps2 & caps2clamp) == 0) {
        gboClamp = 0;
        return 0;
      }
      // The sense is inverted: 0 turns clamping on and any other value turns it off.
      gboClamp = v == 0 ? 1 : 0;
      return 1;
    case 14:
      if ((caps1 & caps1fog) == 0) return 0;
      setcontextstate(cif::st_fog, v == 0 ? 0 : 1);
      return 1;
    case 15:
      if ((caps1 & caps1fog) == 0) return 0;
      setcontextstate(cif::st_fogcolour, static_cast<uint32_t>(value));
      return 1;
    // Read at the next mode switch to choose between a flip chain and a window.
    case 18: gboWindowed = v; return 1;
    case 19: {
      // The entries are copied one by one, so the caller's table need not outlive the call. A null
      // table clears them all.
      const auto *h = reinterpret_cast<const hostservices *>(value);
      ragehost.getmainhwnd = h != nullptr ? h->getmainhwnd : nullptr;
      ragehost.setwinmessagehandler = h != nullptr ? h->setwinmessagehandler : nullptr;
      ragehost.hostlock = h != nullptr ? h->hostlock : nullptr;
      ragehost.hostprint = h != nullptr ? h->hostprint : nullptr;
      return 1;
    }
    case 21:
      if ((caps1 & caps1fog) == 0) return 0;
      setcontextstate(cif::st_fog, v == 1 ? 1 : 0);
      return 1;
    case 24: {
      // The value counts in steps of 0.00002, so 100 means a bias of 0.002.
      float bias = static_cast<float>(v) * 0.00002f;
      if (static_cast<float>(v) != nGZBias) nGZBias = bias;
      return 1;
    }
    case 25: ragewinhandle = reinterpret_cast<void *>(value); return 1;
    case 26: ragehost.hostprint = reinterpret_cast<decltype(ragehost.hostprint)>(value); return 1;
    case 27: ragehost.setwinmessagehandler = reinterpret_cast<decltype(ragehost.setwinmessagehandler)>(value); return 1;
    case 28: ragehost.hostlock = reinterpret_cast<decltype(ragehost.hostlock)>(value); return 1;
    case 104: {
      // Each pair is a source and a destination factor: value 1 selects 4 and 1. They are sent at
      // once and also remembered, so that a later RAGE_settransparency does not undo them.
      static constexpr std::array<std::array<int32_t, 2>, 4> pairs = {{{4, 5}, {4, 1}, {0, 5}, {2, 0}}};
      if (v < 0 || v > 3) return 0;
      blendsource = pairs[static_cast<size_t>(v)][0];
      blenddestination = pairs[static_cast<size_t>(v)][1];
      setcontextstate(cif::st_blendsource, static_cast<uint32_t>(blendsource));
      setcontextstate(cif::st_blenddestination, static_cast<uint32_t>(blenddestination));
      return 1;
    }
    case 106: setcontextstate(cif::st_depthmode, v == 0 ? 1 : 2); return 1;
    case 301:
      if (v == 0) {
        gtmemtypeflag = 0;
        return 1;
      }
      if (v == 2) {
        // Non-local memory is refused unless a mode switch has found that the hardware has it.
        if (boAGP == 0) return 0;
        gtmemtypeflag = dd::sc_nonlocalvidmem;
        return 1;
      }
      gtmemtypeflag = dd::sc_localvidmem;
      return 1;
    case 302:
      ragetexalpha = v;
      // With another source factor the value is just remembered, and value 2 of state 10 picks it
      // up later.
      if (blendsource == 4) {
        ragetexop = v == 0 ? 1 : 2;
        RAGE_settransparency();
      }
      return 1;
    default: return 0;
  }
}

// ---- drawing -------------------------------------------------------------------------------------------

int32_t RAGE_drawtri(const screenvertex *a, const screenvertex *b, const screenvertex *c) {
  if (ready() && primitive(1)) triangle(*a, *b, *c);
  return 1;
}

// n counts triangles, so the index list must hold 3 * n entries; the indices are not checked
// against the vertex array.
int32_t RAGE_drawtrimesh(int32_t n, const screenvertex *v, const uint32_t *i) {
  if (!ready() || n <= 0 || !primitive(1)) return 1;
  for (int32_t k = 0; k < n; k++, i += 3) triangle(v[i[0]], v[i[1]], v[i[2]]);
  return 1;
}

int32_t RAGE_drawquad(const screenvertex *a, const screenvertex *b, const screenvertex *c, const screenvertex *d) {
  if (ready() && primitive(2)) quad(*a, *b, *c, *d);
  return 1;
}

int32_t RAGE_drawquadmesh(int32_t n, const screenvertex *v, const uint32_t *i) {
  if (!ready() || n <= 0 || !primitive(2)) return 1;
  for (int32_t k = 0; k < n; k++, i += 4) quad(v[i[0]], v[i[1]], v[i[2]], v[i[3]]);
  return 1;
}

// n counts triangles and needs n + 2 vertices. They are taken in pairs, so that two visible
// neighbours go out as one strip of four vertices.
int32_t RAGE_drawtristrip(int32_t n, const screenvertex *v) {
  if (!ready() || n <= 0 || !primitive(1)) return 1;
  for (int32_t k = 0; 2 * k < n; k++) {
    const screenvertex *p = v + 2 * k;
    bool a = drawn(p[0], p[1], p[2]);
    // The second triangle is read as 1, 3, 2 to give it the same winding as the first. The test on
    // n comes first because an odd count has no partner at the end: with n = 3, k = 1 gives 3 < 3,
    // and p[3], which would be a sixth vertex of five, is not read.
    bool b = 2 * k + 1 < n && drawn(p[1], p[3], p[2]);
    if (a && b) strip({&p[0], &p[1], &p[2], &p[3]});
    else if (a) strip({&p[0], &p[1], &p[2]});
    else if (b) strip({&p[1], &p[3], &p[2]});
  }
  return 1;
}

int32_t RAGE_drawtrifan(int32_t n, const screenvertex *v) {
  if (!ready() || n <= 0 || !primitive(1)) return 1;
  // Vertex 0 is the hub of every triangle, and the last one reads v[n + 1], so n triangles need n
  // + 2 vertices.
  for (int32_t k = 0; k < n; k++) triangle(v[0], v[k + 1], v[k + 2]);
  return 1;
}

int32_t RAGE_drawline(const screenvertex *a, const screenvertex *b) {
  if (ready() && primitive(0)) list({a, b});
  return 1;
}

int32_t RAGE_drawlinemesh(int32_t n, const screenvertex *v, const uint32_t *i) {
  if (!ready() || n <= 0 || !primitive(0)) return 1;
  for (int32_t k = 0; k < n; k++, i += 2) list({&v[i[0]], &v[i[1]]});
  return 1;
}

int32_t RAGE_drawlinestrip(int32_t n, const screenvertex *v) {
  if (!ready() || n <= 0 || !primitive(0)) return 1;
  // n counts segments, so n + 1 vertices are read. Each segment is sent on its own with both of
  // its ends.
  for (int32_t k = 0; k < n; k++) list({&v[k], &v[k + 1]});
  return 1;
}

int32_t RAGE_drawpoint(const screenvertex *a) {
  if (ready() && primitive(4)) strip({a});
  return 1;
}

int32_t RAGE_drawpointmesh(int32_t n, const screenvertex *v, const uint32_t *i) {
  if (!ready() || n <= 0 || !primitive(4)) return 1;
  for (int32_t k = 0; k < n; k++) list({&v[i[k]]});
  return 1;
}

int32_t RAGE_drawpointstrip(int32_t n, const screenvertex *v) {
  if (!ready() || n <= 0 || !primitive(4)) return 1;
  for (int32_t k = 0; k < n; k++) list({&v[k]});
  return 1;
}
