// The Direct3D module's textures: the device's texture formats and the
// capability record's table of them, and textures as pairs of surfaces (a
// system-memory source over the caller's texels and the device's own,
// loaded from it), with their palettes, binding, restoring and release.
#include <cstdio>
#include <cstring>
#include <new>

#include "d3dinternal.h"
#include "plat/ui.h"

// D3D_enumtextureformats has to run first: it records the device's formats and maps each interface
// format to an index among them. D3D_talloc looks its format up there, builds the surfaces and
// puts the texture on the list that starts at lumen.d3dprev. The texture's address is its handle,
// and updating and binding accept it only while it is on that list. One failed allocation marks
// texture memory as full, which refuses further ones until D3D_treset empties the list. Loads and
// bindings flush the triangle batch first, so waiting triangles keep the texture they were meant
// for.
const std::array<int32_t, TEXTURE_FORMATCOUNT> nGbytesppixel = {0, 1, 1, 2, 2, 3, 4, 2, 1, 2, 2};

namespace {

// The run of ones of a mask after its trailing zeros.
int32_t maskbits(uint32_t mask) {
  // A zero mask has no lowest one to find, and the loop below would never end on it.
  if (mask == 0) return 0;
  while ((mask & 1) == 0) mask >>= 1;
  // For the mask 0x07E0 the zeros are shifted out to leave 0x3F, and the count is 6.
  int32_t n = 0;
  while ((mask & 1) != 0) mask >>= 1, n++;
  return n;
}

bool EnumTextureFormatsCallback(const d3d::textureformat &f, void *) {
  if (lumen.textureformatcount >= maxtextureformats) return true;  // further ones are not recorded
  d3dtextureformat &e = lumen.textureformats[static_cast<size_t>(lumen.textureformatcount)];
  // Clears what an earlier enumeration left, since the branches below fill in only the fields that
  // apply to their kind of format.
  e = d3dtextureformat{};
  e.desc = f;
  if ((f.flags & d3d::pf_paletteindexed8) != 0) {
    e.palettised = 1;
    e.indexbits = 8;
  } else if ((f.flags & d3d::pf_paletteindexed4) != 0) {
    e.palettised = 1;
    e.indexbits = 4;
  } else if ((f.flags & d3d::pf_rgb) != 0) {
    e.redbits = maskbits(f.format.rmask);
    e.greenbits = maskbits(f.format.gmask);
    e.bluebits = maskbits(f.format.bmask);
    if ((f.flags & d3d::pf_alphapixels) != 0) e.alphabits = maskbits(f.format.amask);
  }
  lumen.textureformatcount++;
  return true;
}

bool f11() { return D3D_f11held(); }

// The pointer is compared and never read through, so a handle that has already been released can
// be tested.
bool ours(const d3dtexture *t) {
  for (const d3dtexture *p = lumen.d3dprev; p != nullptr; p = p->next)
    if (p == t) return true;
  return false;
}

// Takes a half-built texture as well, skipping what was not made yet. The pointers are cleared, so
// a second call releases nothing twice.
void releasesurfaces(d3dtexture *t) {
  if (t->sourcesurface != nullptr) dd::releasesurface(t->sourcesurface);
  if (t->sourcetexture != nullptr) d3d::releasetexture(t->sourcetexture);
  if (t->devicesurface != nullptr) dd::releasesurface(t->devicesurface);
  if (t->devicetexture != nullptr) d3d::releasetexture(t->devicetexture);
  if (t->palette != nullptr) dd::releasepalette(t->palette);
  t->sourcesurface = t->devicesurface = nullptr;
  t->sourcetexture = t->devicetexture = nullptr;
  t->palette = nullptr;
}

// Both surfaces of a texture, its palette and its device handle; on a
// failure whatever this made is released again.
bool D3D_allocatetexturesurfaces(d3dtexture *t) {
  const d3dtextureformat &f = lumen.textureformats[static_cast<size_t>(t->format)];
  dd::surfacedesc s{};
  s.caps = dd::sc_texture | dd::sc_systemmemory | dd::sc_complex | dd::sc_mipmap;
  s.width = t->width;
  s.height = t->height;
  s.format = f.desc.format;
  auto fail = [&] {
    releasesurfaces(t);
    return false;
  };
  // The source comes first because the device surface is loaded from it. Its description is kept
  // in the texture.
  if (dd::createsurface(lumen.ddraw, s, &t->sourcesurface) != dd::ok) return fail();
  if (d3d::gettexture(t->sourcesurface, &t->sourcetexture) != d3d::ok) return fail();
  dd::describe(t->sourcesurface, &t->sourcedesc);
  dd::surfacedesc v = s;
  // The memory of this surface is only allocated by the load below, so where it ended up can be
  // asked only after that.
  v.caps = dd::sc_texture | dd::sc_complex | dd::sc_mipmap | dd::sc_allocateonload |
           (lumen.info.hardware3d != 0 ? dd::sc_videomemory : dd::sc_systemmemory);
  if (dd::createsurface(lumen.ddraw, v, &t->devicesurface) != dd::ok) return fail();
  if (f.palettised != 0) {
    // The palette starts out all black; D3D_tupdate fills in the real entries.
    dd::colour zeros[256] = {};
    if (dd::createpalette(lumen.ddraw, zeros, &t->palette) != dd::ok) return fail();
    if (dd::setpalette(t->devicesurface, t->palette) != dd::ok) return fail();
    t->palettesize = f.indexbits == 8 ? 256 : 16;
  }
  if (d3d::gettexture(t->devicesurface, &t->devicetexture) != d3d::ok) return fail();
  if (d3d::load(t->devicetexture, t->sourcetexture) != d3d::ok) return fail();
  dd::surfacedesc d{};
  if (dd::describe(t->devicesurface, &d) != dd::ok) return fail();
  t->memorykind = (d.caps & dd::sc_videomemory) != 0 ? 1 : ((d.caps & dd::sc_systemmemory) != 0 ? 2 : 0);
  // The handle belongs to the current device, and it is what the texture render state takes; the
  // texture's address is used only by the interface.
  if (d3d::gettexturehandle(t->devicetexture, lumen.device, &t->devicehandle) != d3d::ok) return fail();
  return true;
}

}  // namespace

bool D3D_f11held() { return plat::keyheld(plat::vk_f11); }

// Returns the index of the first format that fits, or -1. For a palettised request the index bits
// alone decide.
int32_t D3D_gettextureformatmode(int32_t indexbits, int32_t alphabits, int32_t red, int32_t green, int32_t blue) {
  for (int32_t i = 0; i < lumen.textureformatcount; i++) {
    const d3dtextureformat &e = lumen.textureformats[static_cast<size_t>(i)];
    if (e.redbits == red && e.greenbits == green && e.bluebits == blue && e.indexbits == indexbits &&
        e.alphabits == alphabits)
      return i;
    if (indexbits != 0 && e.indexbits == indexbits) return i;
  }
  return -1;
}

int32_t D3D_enumtextureformats() {
  lumen.textureformatcount = 0;
  if (lumen.device != nullptr) d3d::enumtextureformats(lumen.device, EnumTextureFormatsCallback, nullptr);
  auto &map = lumen.modeconversion;
  // Starts with every format unsupported. Without a device nothing is recorded and the lookups
  // also give -1, so D3D_talloc then refuses every format.
  map.fill(-1);
  map[TEXTURE_INDEX_4] = D3D_gettextureformatmode(4, 0, 0, 0, 0);
  map[TEXTURE_INDEX_8] = D3D_gettextureformatmode(8, 0, 0, 0, 0);
  map[TEXTURE_ARGB_1555] = D3D_gettextureformatmode(0, 1, 5, 5, 5);
  map[TEXTURE_RGB_565] = D3D_gettextureformatmode(0, 0, 5, 6, 5);
  map[TEXTURE_RGB_888] = D3D_gettextureformatmode(0, 0, 8, 8, 8);
  map[TEXTURE_ARGB_8888] = D3D_gettextureformatmode(0, 8, 8, 8, 8);
  map[TEXTURE_ARGB_4444] = D3D_gettextureformatmode(0, 4, 4, 4, 4);
  // Noted before the fallback overwrites the entry, because the table below has to tell a true
  // 1555 format from 555 without alpha.
  bool argb1555 = map[TEXTURE_ARGB_1555] >= 0;
  if (!argb1555) map[TEXTURE_ARGB_1555] = D3D_gettextureformatmode(0, 0, 5, 5, 5);
  auto &table = d3dtexturetypes;
  table.fill(0);
  for (int32_t id : {1, 2, 4, 5, 6, 7}) table[static_cast<size_t>(id)] = map[static_cast<size_t>(id)] >= 0 ? 1 : 0;
  // Usable (bit 0) and, served by RGB 555, without its alpha bit (bit 2).
  table[3] = argb1555 ? 1 : (map[TEXTURE_ARGB_1555] >= 0 ? MORVEL_FORMAT_CREATES | MORVEL_FORMAT_NOALPHA : 0);
  table[10] = -1;
  return lumen.textureformatcount;
}

// The last parameter, the mip count, is not used. The result is the handle, or 0 on failure.
intptr_t D3D_talloc(int32_t width, int32_t height, int32_t format, int32_t paletteflag, int32_t) {
  if (f11()) {
    printf("talloc \n");
    fflush(stdout);
  }
  if (format < 0 || format >= TEXTURE_FORMATCOUNT || lumen.modeconversion[static_cast<size_t>(format)] < 0) {
    D3D_abortmessage("D3D_talloc Tried to allocate an unsupported texture format\n");
    return 0;
  }
  if (lumen.textureramfull != 0) return 0;
  auto *t = new (std::nothrow) d3dtexture{};
  if (t == nullptr) {
    D3D_abortmessage("D3D texture allocation ran out of memory\n");
    return 0;
  }
  t->width = width;
  t->height = height;
  t->bytesppixel = nGbytesppixel[static_cast<size_t>(format)];
  // The device's own format index; formatid beside it keeps the number the caller asked for.
  t->format = lumen.modeconversion[static_cast<size_t>(format)];
  t->formatid = format;
  t->paletteflag = paletteflag;
  t->alpha = format == TEXTURE_ARGB_1555 || format == TEXTURE_ARGB_4444 ? 1 : 0;
  // Any failure to build the surfaces is taken as memory being full, and later calls return 0 at
  // once without trying.
  if (lumen.ddraw == nullptr || !D3D_allocatetexturesurfaces(t)) {
    delete t;
    lumen.textureramfull = 1;
    return 0;
  }
  t->next = lumen.d3dprev;
  lumen.d3dprev = t;
  // Remembers an opaque texture for D3D_settexture, which binds it briefly when the texture is
  // switched off.
  if (lumen.firstnontrans == nullptr && t->alpha == 0) lumen.firstnontrans = t;
  return reinterpret_cast<intptr_t>(t);
}

intptr_t D3D_tupdate(intptr_t handle, const void *texels, const uint32_t *palette) {
  if (f11()) {
    printf("tupdate \n");
    fflush(stdout);
  }
  auto *t = reinterpret_cast<d3dtexture *>(handle);
  if (t == nullptr || !ours(t)) return 0;
  if (texels != nullptr) {
    // The caller's texels become the source's memory for the load (rows
    // packed, as the texture's width gives them).
    const d3dtextureformat &f = lumen.textureformats[static_cast<size_t>(t->format)];
    // Rounds a row up to whole bytes: 5 texels of 4 bits are 20 bits, so 3 bytes. The 64-bit
    // product keeps a large width from overflowing.
    auto pitch = static_cast<int32_t>((static_cast<int64_t>(t->width) * f.desc.format.bits + 7) / 8);
    if (dd::setsurfacememory(t->sourcesurface, const_cast<void *>(texels), pitch) != dd::ok) return 0;
    if (lumen.inscene != 0) {
      // Triangles waiting in the batch must be drawn with the old texels before the load replaces
      // them.
      D3D_checkflushtricache();
      d3d::setrenderstate(lumen.device, d3d::rs_flushbatch, 1);
    }
    d3d::result r = d3d::load(t->devicetexture, t->sourcetexture);
    // The module keeps no hold on the caller's memory after the load.
    dd::setsurfacememory(t->sourcesurface, nullptr, 0);
    if (r != d3d::ok) return 0;
    // Fetched again after the load, so that later bindings use the handle that now belongs to the
    // texture.
    if (d3d::gettexturehandle(t->devicetexture, lumen.device, &t->devicehandle) != d3d::ok) return 0;
  }
  // Needs both the flag given to D3D_talloc and a palettised device format. The caller must supply
  // 256 entries, or 16 for a 4-bit format. Null texels with a palette change the colours alone.
  if (palette != nullptr && t->paletteflag != 0 && t->palettesize > 0) {
    dd::colour entries[256] = {};
    for (int32_t i = 0; i < t->palettesize; i++) {
      uint32_t c = palette[i];
      // The entry 0x00FF8040 becomes red 255, green 128, blue 64; the top byte is dropped.
      entries[i] = dd::colour{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 0};
    }
    if (dd::setentries(t->palette, 0, t->palettesize, entries) != dd::ok) return 0;
    if (d3d::palettechanged(t->devicetexture, 0, t->palettesize) != d3d::ok) return 0;
  }
  return handle;
}

int32_t D3D_changetexture(uint32_t devicehandle) {
  if (lumen.device == nullptr) return 0;
  if (lumen.inscene == 0) D3D_startrender();
  // Must come before the new handle is set, or the waiting triangles would be drawn with the wrong
  // texture.
  D3D_checkflushtricache();
  return d3d::setrenderstate(lumen.device, d3d::rs_texturehandle, devicehandle) == d3d::ok ? 1 : 0;
}

int32_t D3D_settexture(intptr_t handle) {
  auto *t = reinterpret_cast<d3dtexture *>(handle);
  if (t != nullptr) return ours(t) ? D3D_changetexture(t->devicehandle) : 0;
  // A zero handle switches texturing off in two steps, first to the opaque texture if there is
  // one, then to none. The result is that of the second step.
  D3D_changetexture(lumen.firstnontrans != nullptr ? lumen.firstnontrans->devicehandle : 0);
  return D3D_changetexture(0);
}

// The texture is released even if it is not found on the list, so the pointer must be a live
// texture.
int32_t D3D_texfree(d3dtexture *t) {
  if (t == nullptr) return 0;
  for (d3dtexture **p = &lumen.d3dprev; *p != nullptr; p = &(*p)->next) {
    if (*p == t) {
      *p = t->next;
      break;
    }
  }
  // No other texture takes its place here; the next opaque one that D3D_talloc makes does.
  if (lumen.firstnontrans == t) lumen.firstnontrans = nullptr;
  releasesurfaces(t);
  delete t;
  return 1;
}

int32_t D3D_treset() {
  // The scene is ended and the device left to finish before the surfaces go, since batched
  // triangles may still use them.
  if (lumen.inscene != 0) {
    D3D_endrender();
    D3D_sync(0);
    D3D_idle();
    lumen.inscene = 0;
  }
  // Every handle given out before is invalid after this.
  while (lumen.d3dprev != nullptr) {
    d3dtexture *t = lumen.d3dprev;
    lumen.d3dprev = t->next;
    releasesurfaces(t);
    delete t;
  }
  lumen.firstnontrans = nullptr;
  // Lets D3D_talloc try again after an earlier failure.
  lumen.textureramfull = 0;
  return 1;
}

// Restoring brings back a lost surface's memory but not its texels, so they have to be loaded
// again through D3D_tupdate.
int32_t D3D_restoretextures() {
  for (d3dtexture *t = lumen.d3dprev; t != nullptr; t = t->next)
    if (t->devicesurface != nullptr) dd::restore(t->devicesurface);
  return 1;
}

// Recorded only; neither this nor the on and off calls write a render state.
void D3D_ColorKeyColor(int32_t colour) { lumen.colourkey = colour; }
void D3D_ColorKeyOn() { lumen.colourkeyon = 1; }
void D3D_ColorKeyOff() { lumen.colourkeyon = 0; }
