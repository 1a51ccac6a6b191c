// Keyed, shadow, premultiplied-alpha and translucent draws, with the direct
// paths of 8-bit shapes on 16-bit windows through a 256-entry lookup.
#include <algorithm>
#include <array>
#include <cstring>

#include "blit.h"
#include "convshp.h"
#include "createw.h"
#include "palette.h"
#include "pixel.h"
#include "pixtab.h"
#include "shape.h"
#include "span8to16.h"

namespace {

// Draws shapes by giving movdfl a table of row functions, each taking a source, a destination and
// a pixel count. An 8-bit shape on a 16-bit window goes another way: the draw gets a lookup,
// points a file-wide variable at it, passes a one-row table and resets the variable afterwards.
// Those variables, the opacity table and the scratch row are shared by the draws, so one draw must
// end before another begins.
const uint8_t *bytes(const void *p) { return static_cast<const uint8_t *>(p); }
uint8_t *bytes(void *p) { return static_cast<uint8_t *>(p); }

// ---- key and shadow rows: a non-transparent pixel is copied unchanged ----------

void key4(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint8_t v = (bytes(s)[i >> 1] >> ((i & 1) * 4)) & 15;
    if (v == 0) continue;
    uint8_t &o = bytes(d)[i >> 1];
    o = (i & 1) ? static_cast<uint8_t>((o & 0x0F) | v << 4) : static_cast<uint8_t>((o & 0xF0) | v);
  }
}
// Sixteen pixels a step: each byte not 255 taken from the source, the others
// kept; a step all 255 is not written.  The rest a pixel at a time.
void key8(const void *s, void *d, int32_t count) {
  typedef uint8_t pixels16 __attribute__((vector_size(16)));
  const uint8_t *from = bytes(s);
  uint8_t *to = bytes(d);
  int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    pixels16 v, o;
    memcpy(&v, from + i, 16);
    // A vector comparison gives 255 in each byte where it holds and 0 elsewhere, so the result
    // serves directly as a mask for both the old and the new bytes.
    const pixels16 taken = reinterpret_cast<pixels16>(v != 255);
    uint64_t halves[2];
    memcpy(halves, &taken, 16);
    if ((halves[0] | halves[1]) == 0) continue;
    memcpy(&o, to + i, 16);
    o = (o & ~taken) | (v & taken);
    memcpy(to + i, &o, 16);
  }
  for (; i < count; i++)
    if (from[i] != 255) to[i] = from[i];
}
// Serves 15 and 16 bits alike, since only the whole value 0 is transparent. A black stored as 0
// therefore cannot be drawn with it.
void key16(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint16_t v = load16(bytes(s) + 2 * i);
    if (v != 0) store16(bytes(d) + 2 * i, v);
  }
}
void key24(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    const uint8_t *p = bytes(s) + 3 * i;
    if ((p[0] | p[1] | p[2]) != 0) memcpy(bytes(d) + 3 * i, p, 3);
  }
}
// Only the top byte decides: alpha 0 is skipped, and any other alpha copies the pixel whole,
// unblended.
void key32(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint32_t v = load32(bytes(s) + 4 * i);
    if ((v >> 24) != 0) store32(bytes(d) + 4 * i, v);
  }
}
// 8 bits: 254 darkens the destination through the remap table, 253 is a colour.
void shadow8(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint8_t v = bytes(s)[i];
    if (v == 255) continue;
    bytes(d)[i] = v == 254 ? remaptable[bytes(d)[i]] : v;
  }
}

// ---- alpha and translucent rows (premultiplied ARGB sources) ---------------------

uint32_t over(uint32_t s, uint32_t d, uint32_t inv) { return s + d * inv / 256; }

void alpha8(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint32_t c = load32(bytes(s) + 4 * i);
    uint32_t a = c >> 24;
    if (a == 0) continue;
    uint32_t dst = getargb(bytes(d)[i]);
    if ((dst >> 24) == 0) {
      bytes(d)[i] = static_cast<uint8_t>(getcolour(dst));
      continue;
    }
    // With alpha 128, a source component of 100 over 200 gives 100 + 200 * 127 / 256 = 199.
    // Premultiplied components do not exceed alpha, so their sum stays within 255; the cap covers
    // sources that break that rule.
    uint32_t inv = 255 - a, result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
      result |= std::min<uint32_t>(255, over((c >> shift) & 0xFF, (dst >> shift) & 0xFF, inv)) << shift;
    bytes(d)[i] = static_cast<uint8_t>(getcolour(result));
  }
}
void translucent8(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint32_t c = load32(bytes(s) + 4 * i);
    uint32_t inv = 255 - (c >> 24);
    uint32_t dst = getargb(bytes(d)[i]), result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
      result |= std::min<uint32_t>(255, over((c >> shift) & 0xFF, (dst >> shift) & 0xFF, inv)) << shift;
    bytes(d)[i] = static_cast<uint8_t>(getcolour(result));
  }
}
// Below alpha 16 the destination stays, from 252 up the source replaces it, and in between they
// are mixed. The 5-bit fields are widened by three bits first: red 31 becomes 248, and with alpha
// 128 and source red 100 the result is 100 + 123 = 223, stored as 27.
uint16_t blend555(uint16_t destination, uint32_t c) {
  uint32_t a = c >> 24;
  uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  if (a < 16) return destination;
  if (a < 252) {
    uint32_t inv = 255 - a;
    r = over(r, ((destination >> 10) & 31) << 3, inv);
    g = over(g, ((destination >> 5) & 31) << 3, inv);
    b = over(b, (destination & 31) << 3, inv);
  }
  return static_cast<uint16_t>(((r >> 3) & 31) << 10 | ((g >> 3) & 31) << 5 | ((b >> 3) & 31));
}
void alpha15(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++)
    store16(bytes(d) + 2 * i, blend555(load16(bytes(d) + 2 * i), load32(bytes(s) + 4 * i)));
}
void alpha16(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++)
    store16(bytes(d) + 2 * i, blend565(load16(bytes(d) + 2 * i), load32(bytes(s) + 4 * i)));
}
// The flag selects whether pixels of alpha 0 are blended too or left alone. Sums are cut to a byte
// without a cap, so source components must not exceed their alpha.
template <bool every>
void blend24(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint32_t c = load32(bytes(s) + 4 * i);
    uint32_t a = c >> 24;
    if (!every && a == 0) continue;
    uint8_t *p = bytes(d) + 3 * i;
    for (int k = 0; k < 3; k++) p[k] = static_cast<uint8_t>(over((c >> (8 * k)) & 0xFF, p[k], 255 - a));
  }
}
void alpha32(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint32_t c = load32(bytes(s) + 4 * i);
    uint32_t a = c >> 24;
    if (a == 0) continue;
    uint8_t *p = bytes(d) + 4 * i;
    uint32_t da = p[3];
    // Nothing shows through from an empty destination, so the source pixel is taken whole, with
    // its alpha.
    if (da == 0) {
      store32(p, c);
      continue;
    }
    uint32_t inv = 255 - a;
    for (int k = 0; k < 3; k++) p[k] = static_cast<uint8_t>(over((c >> (8 * k)) & 0xFF, p[k], inv));
    // The transparencies multiply: alpha 128 over alpha 128 gives 255 - 127 * 127 / 256 = 192, and
    // an opaque destination stays at 255.
    p[3] = static_cast<uint8_t>(255 - inv * (255 - da) / 256);
  }
}
void translucent32(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint32_t c = load32(bytes(s) + 4 * i);
    uint8_t *p = bytes(d) + 4 * i;
    uint32_t inv = 255 - (c >> 24);
    for (int k = 0; k < 3; k++) p[k] = static_cast<uint8_t>(over((c >> (8 * k)) & 0xFF, p[k], inv));
    p[3] = 255;
  }
}

// The translucent table scales all four bytes of each source pixel first.
std::array<uint8_t, 256> opacityscale{};
// -1 lies outside the clamped range 0 to 255, so the first draw through the general path fills
// opacityscale.
int32_t lastopacity = -1;
alignas(8) uint8_t scaledrow[rowbuffersize];

// Adds an overall opacity to a premultiplied blend. Colour and alpha go through the same table, so
// components stay no larger than alpha: at opacity 128, alpha 255 becomes 127 and a component of
// 200 becomes 100.
template <rowop blend>
void scaled(const void *s, void *d, int32_t count) {
  // Rows of a draw come one at a time; pieces keep within the scratch row.
  const uint8_t *in = bytes(s);
  uint8_t *out = bytes(d);
  int32_t bytesper = currentwindow.bpp == 24 ? 3 : currentwindow.bpp == 32 ? 4 : currentwindow.bpp == 8 ? 1 : 2;
  constexpr int32_t piece = rowbuffersize / 4;
  for (int32_t done = 0; done < count; done += piece) {
    int32_t n = std::min(piece, count - done);
    for (int32_t i = 0; i < 4 * n; i++) scaledrow[i] = opacityscale[in[4 * done + i]];
    blend(scaledrow, out + static_cast<ptrdiff_t>(done) * bytesper, n);
  }
}

// ---- the 8-on-16 overrides --------------------------------------------------------

const uint32_t *lookup32 = nullptr;  // the draw's lookup
const uint16_t *lookup16 = nullptr;

// Here 253 and 254 both shade the destination, whereas shadow8 writes 253 as a colour.
void shadow8on16(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint8_t v = bytes(s)[i];
    uint8_t *p = bytes(d) + 2 * i;
    uint16_t dst = load16(p);
    if (v == 255) continue;
    // Both masks drop the bits that the shift pushes into the next 5-6-5 field. 254 halves each
    // field, so 0xFFFF becomes 0x7BEF; 253 takes off a quarter, so 0xFFFF becomes 0xC618.
    if (v == 254)
      store16(p, static_cast<uint16_t>((dst >> 1) & 0x7BEF));
    else if (v == 253)
      store16(p, static_cast<uint16_t>(dst - ((dst >> 2) & 0x39E7)));
    else
      store16(p, lookup16[v]);
  }
}
// Each lookup entry holds alpha in its top byte and a ready 5-6-5 colour in its low 16 bits.
void alpha8on16(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint32_t l = lookup32[bytes(s)[i]];
    uint32_t a = l >> 24;
    if (a < 16) continue;
    uint8_t *p = bytes(d) + 2 * i;
    if (a >= 252) {
      store16(p, static_cast<uint16_t>(l));
      continue;
    }
    uint32_t inv = 255 - a, dst = load16(p);
    uint32_t r = (dst >> 11) * inv / 256, g = ((dst >> 5) & 63) * inv / 256, b = (dst & 31) * inv / 256;
    // One addition sums the three fields, which works only while none carries into the next. With
    // alpha 128 a full red field of 31 is cut to 15, leaving room for a premultiplied source red
    // of up to 16.
    store16(p, static_cast<uint16_t>((l & 0xFFFF) + (r << 11 | g << 5 | b)));
  }
}
// lookup32 holds entries with 8 bits per component here, not the packed 5-6-5 ones that alpha8on16
// expects, so the two rows cannot share a lookup.
void translucent8on16(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint8_t *p = bytes(d) + 2 * i;
    store16(p, blend565(load16(p), lookup32[bytes(s)[i]]));
  }
}
void span8to16row(const void *s, void *d, int32_t count) {
  span8to16(bytes(s), static_cast<uint16_t *>(d), count);
}

// 8-bit shape on a 16-bit window.
bool eightonsixteen(const void *shape) { return shapetypebyte(shape) == SHAPE_8 && currentwindow.bpp == 16; }

// A draw that changes the palette entry of the key index for its duration.
template <typename F>
void withkeyentry(const void *shape, F draw) {
  // The top bit of the type byte is ignored here, whereas eightonsixteen compares the whole byte.
  // 4-bit shapes use key index 0, the rest 255.
  int32_t key = (shapetypebyte(shape) & 0x7F) == SHAPE_4 || (shapetypebyte(shape) & 0x7F) == SHAPE_4PAD ? 0 : 255;
  uint32_t saved = palette[static_cast<size_t>(key)];
  palette[static_cast<size_t>(key)] = 0;
  // The whole draw must run inside, lookup building included: the palette shows 0 for the key only
  // until the entry is put back.
  draw();
  palette[static_cast<size_t>(key)] = saved;
}

template <typename F>
void centred(const void *shape, int32_t x, int32_t y, F draw) {
  draw(shape, x - shapecentrex(shape), y - shapecentrey(shape));
}

}  // namespace

// Slots run by depth: 4, 8, 15, 16, 24 and 32 bits. The slot after them takes the single row of
// the 8-on-16 draws.
const pixelops keytable = {key4, key8, key16, key16, key24, key32, nullptr, 0, 0};
const pixelops shadowtable = {key4, shadow8, key16, key16, key24, key32, nullptr, 0, 0};
const pixelops alphatable = {nullptr, alpha8, alpha15, alpha16, blend24<false>, alpha32, nullptr, 3, SHAPE_32};
const pixelops translucenttable = {nullptr,
                                   scaled<translucent8>,
                                   scaled<alpha15>,
                                   scaled<alpha16>,
                                   scaled<blend24<true>>,
                                   scaled<translucent32>,
                                   nullptr,
                                   3,
                                   SHAPE_32};

void drawshapetrans(const void *shape, int32_t x, int32_t y) {
  withkeyentry(shape, [&] {
    if (eightonsixteen(shape)) {
      std::array<uint32_t, 256> lookup{};
      // The earlier table is put back after the draw, because lookup lives on this stack frame and
      // span8to16table outlives it.
      const uint32_t *saved = span8to16table;
      span8to16table = getclut16aptr(shape, lookup.data());
      const pixelops direct = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, span8to16row, 0, SHAPE_8};
      movdfl(shape, x, y, &direct);
      span8to16table = saved;
    } else {
      movdfl(shape, x, y, &keytable);
    }
  });
}

void drawshapeshadow(const void *shape, int32_t x, int32_t y) {
  withkeyentry(shape, [&] {
    if (eightonsixteen(shape)) {
      std::array<uint16_t, 256> lookup{};
      lookup16 = getclut16ptr(shape, lookup.data());
      const pixelops direct = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, shadow8on16, 0, SHAPE_8};
      movdfl(shape, x, y, &direct);
      lookup16 = nullptr;
    } else {
      movdfl(shape, x, y, &shadowtable);
    }
  });
}

// No palette entry is zeroed here: transparency comes from the alpha in each lookup entry or
// source pixel.
void drawshapealpha(const void *shape, int32_t x, int32_t y) {
  if (eightonsixteen(shape)) {
    std::array<uint32_t, 256> lookup{};
    lookup32 = getclut16aptr(shape, lookup.data());
    const pixelops direct = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, alpha8on16, 3, SHAPE_8};
    movdfl(shape, x, y, &direct);
    lookup32 = nullptr;
    return;
  }
  movdfl(shape, x, y, &alphatable);
}

void drawshapetranslucent(const void *shape, int32_t x, int32_t y, int32_t k) {
  k = std::clamp(k, 0, 255);
  if (eightonsixteen(shape)) {
    std::array<uint32_t, 256> entries{};
    const uint32_t *lookup = getclutptr(shape, entries.data());
    if (k < 255) {
      std::array<uint32_t, 256> scaledentries{};
      for (int32_t i = 0; i < 256; i++) {
        uint32_t v = lookup[i], out = 0;
        // All four bytes shrink together: at 128, 0xFF804020 becomes 0x7F402010.
        for (int shift = 0; shift < 32; shift += 8) out |= (((v >> shift) & 0xFF) * static_cast<uint32_t>(k) / 256) << shift;
        scaledentries[static_cast<size_t>(i)] = out;
      }
      entries = scaledentries;
      lookup = entries.data();
    }
    lookup32 = lookup;
    const pixelops direct = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, translucent8on16, 3, SHAPE_8};
    movdfl(shape, x, y, &direct);
    lookup32 = nullptr;
    return;
  }
  // The table is kept between draws and refilled only when the opacity changes.
  if (k != lastopacity) {
    for (int32_t v = 0; v < 256; v++) opacityscale[static_cast<size_t>(v)] = static_cast<uint8_t>(v * k / 256);
    lastopacity = k;
  }
  movdfl(shape, x, y, &translucenttable);
}

void drawshapetranspos(const void *shape) { drawshapetrans(shape, shapeposx(shape), shapeposy(shape)); }
void drawshapetranscentred(const void *shape, int32_t x, int32_t y) { centred(shape, x, y, drawshapetrans); }
void drawshapeshadowpos(const void *shape) { drawshapeshadow(shape, shapeposx(shape), shapeposy(shape)); }
void drawshapeshadowcentred(const void *shape, int32_t x, int32_t y) { centred(shape, x, y, drawshapeshadow); }
void drawshapealphapos(const void *shape) { drawshapealpha(shape, shapeposx(shape), shapeposy(shape)); }
void drawshapealphacentred(const void *shape, int32_t x, int32_t y) { centred(shape, x, y, drawshapealpha); }
void drawshapetranslucentpos(const void *shape, int32_t k) {
  drawshapetranslucent(shape, shapeposx(shape), shapeposy(shape), k);
}
// Written out because centred calls its draw with three arguments, without the opacity.
void drawshapetranslucentcentred(const void *shape, int32_t x, int32_t y, int32_t k) {
  drawshapetranslucent(shape, x - shapecentrex(shape), y - shapecentrey(shape), k);
}
