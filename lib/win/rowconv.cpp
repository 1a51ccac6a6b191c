// Row converters between pixel types, and the tables that pick one for a
// (source, target) pair.  Pixels are read and written through load/store
// helpers, so rows of any alignment convert.
#include <cstring>

#include "convshp.h"
#include "palette.h"
#include "pixel.h"

// Points at the live palette rather than a copy, so by default the 24-bit and 32-bit palette
// converters see changes to it at once.
const uint32_t *converterpalette = palette.data();
// The 16-bit palette converters copy these entries out unchanged, so the table must be filled in
// the target's pixel layout before a row is converted. It starts as all zero.
std::array<uint16_t, 256> converterpalette16{};

namespace {

const uint8_t *bytesof(const void *p) { return static_cast<const uint8_t *>(p); }
uint8_t *bytesof(void *p) { return static_cast<uint8_t *>(p); }

// Builds an opaque 32-bit pixel. Each channel must already fit in 8 bits, or it spills into its
// neighbour.
uint32_t argbof(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }
// Keeps the top 5, 6 and 5 bits without rounding: 0xFF8040 gives 31, 32 and 8, packed as 0xFC08.
uint16_t to565(uint32_t c) {
  return static_cast<uint16_t>((((c >> 16) & 0xFF) >> 3) << 11 | (((c >> 8) & 0xFF) >> 2) << 5 | ((c & 0xFF) >> 3));
}
uint16_t to555(uint32_t c) {
  return static_cast<uint16_t>((((c >> 16) & 0xFF) >> 3) << 10 | (((c >> 8) & 0xFF) >> 3) << 5 | ((c & 0xFF) >> 3));
}
// The freed low bits stay 0, so full white 0xFFFF widens to 0xFFF8FCF8 and not to 0xFFFFFFFF.
uint32_t widen565(uint32_t p) { return argbof((p >> 11) << 3, ((p >> 5) & 63) << 2, (p & 31) << 3); }
uint32_t widen555(uint32_t p) { return argbof(((p >> 10) & 31) << 3, ((p >> 5) & 31) << 3, (p & 31) << 3); }

// One pixel at a time from 16-bit or 32-bit sources into 16-bit or 32-bit targets.
template <uint32_t (*f)(uint32_t)>
void map16to16(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++)
    store16(bytesof(d) + 2 * i, static_cast<uint16_t>(f(load16(bytesof(s) + 2 * i))));
}
// The target is twice as wide as the source, so a row cannot be converted in place: early stores
// would overwrite pixels not yet read.
template <uint32_t (*f)(uint32_t)>
void map16to32(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++) store32(bytesof(d) + 4 * i, f(load16(bytesof(s) + 2 * i)));
}
// The pixel function returns 32 bits and only the low 16 are stored.
template <uint32_t (*f)(uint32_t)>
void map32to16(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++)
    store16(bytesof(d) + 2 * i, static_cast<uint16_t>(f(load32(bytesof(s) + 4 * i))));
}
template <uint32_t (*f)(uint32_t)>
void map32to32(const void *s, void *d, int32_t count) {
  for (int32_t i = 0; i < count; i++) store32(bytesof(d) + 4 * i, f(load32(bytesof(s) + 4 * i)));
}

// One shift moves red and the upper five green bits into place, and the mask removes the sixth
// green bit. 0xFFFF becomes 0x7FFF.
uint32_t f565to555(uint32_t p) { return ((p >> 1) & 0x7FE0) | (p & 0x1F); }
// The top bit of the source is lost and green's new low bit is 0, so 0x7FFF becomes 0xFFDF.
uint32_t f555to565(uint32_t p) { return ((p & 0x7FE0) << 1) | (p & 0x1F); }
// Exchanges bits 0..4 with bits 10..14 and keeps green and the top bit: 0x7C00 becomes 0x001F.
// Applying it twice gives the pixel back.
uint32_t f555swaprb(uint32_t p) { return (p & 0x83E0) | ((p >> 10) & 0x1F) | ((p & 0x1F) << 10); }
// A 16-bit 0 is the transparent key and becomes a fully clear 0; other values become opaque.
uint32_t f565to32key(uint32_t p) { return p == 0 ? 0 : widen565(p); }
uint32_t f555to32key(uint32_t p) { return p == 0 ? 0 : widen555(p); }
// The key 0 stays clear; other pixels get alpha 15 and the top four bits of each channel.
uint32_t f565to4444(uint32_t p) {
  if (p == 0) return 0;
  return 0xF000 | ((p >> 12) << 8) | (((p >> 7) & 15) << 4) | ((p >> 1) & 15);
}
uint32_t f32to565(uint32_t c) { return to565(c); }
// Alpha below 0x40 becomes the key 0. A visible colour that would round down to 0 is moved to 1,
// the darkest blue, so that it does not turn transparent.
uint32_t f32to565key(uint32_t c) {
  if ((c >> 24) < 0x40) return 0;
  uint32_t p = to565(c);
  return p == 0 ? 1 : p;
}
// Here only an all-zero source gives 0. The top bit marks other pixels, so opaque black 0xFF000000
// becomes 0x8000 and stays distinct from the key.
uint32_t f32to555(uint32_t c) { return c == 0 ? 0 : 0x8000u | to555(c); }
// The key test looks at alpha alone. No bump to 1 is needed, because the top bit already keeps
// visible black away from 0.
uint32_t f32to555key(uint32_t c) { return (c >> 24) < 0x40 ? 0 : 0x8000u | to555(c); }
// Keeps the top four bits of each channel: 0x80FF4010 becomes 0x8F41.
uint32_t f32to4444(uint32_t c) {
  return ((c >> 28) << 12) | (((c >> 20) & 15) << 8) | (((c >> 12) & 15) << 4) | ((c >> 4) & 15);
}
// Multiplying by 0x11 repeats the nibble, so 15 becomes 255 and 8 becomes 0x88, covering the whole
// 8-bit range.
uint32_t f4444to32(uint32_t p) {
  return ((p >> 12) & 15) * 0x11u << 24 | ((p >> 8) & 15) * 0x11u << 16 | ((p >> 4) & 15) * 0x11u << 8 |
         (p & 15) * 0x11u;
}
uint32_t f32to16low(uint32_t c) { return c & 0xFFFF; }
// Alpha stays in the top byte, the colour goes into the low 16 bits and the byte between is 0:
// 0x80FF8040 becomes 0x8000FC08.
uint32_t f32to565a(uint32_t c) { return (c & 0xFF000000u) | to565(c); }
// A 4-byte entry: the 16-bit colour, a spare byte, the alpha byte.
uint32_t f565ato32(uint32_t e) { return (widen565(e & 0xFFFF) & 0x00FFFFFF) | (e & 0xFF000000u); }
// The widened colour arrives opaque, so its alpha is masked off and the entry's own top byte takes
// its place.
uint32_t f555ato32(uint32_t e) { return (widen555(e & 0xFFFF) & 0x00FFFFFF) | (e & 0xFF000000u); }

}  // namespace

// Rounds up to whole bytes: 5 pixels copy 3 bytes, so an odd count also overwrites the unused
// nibble of the last target byte.
void rowcopy4(const void *s, void *d, int32_t count) {
  if (count > 0) memmove(d, s, static_cast<size_t>((count + 1) / 2));
}
// In these copies memmove allows source and target to overlap, and the count test keeps a negative
// count from becoming a huge size.
void rowcopy8(const void *s, void *d, int32_t count) {
  if (count > 0) memmove(d, s, static_cast<size_t>(count));
}
void rowcopy16(const void *s, void *d, int32_t count) {
  if (count > 0) memmove(d, s, static_cast<size_t>(2 * count));
}
void rowcopy24(const void *s, void *d, int32_t count) {
  if (count > 0) memmove(d, s, static_cast<size_t>(3 * count));
}
void rowcopy32(const void *s, void *d, int32_t count) {
  if (count > 0) memmove(d, s, static_cast<size_t>(4 * count));
}

void row4to8(const void *s, void *d, int32_t count) {
  const uint8_t *in = bytesof(s);
  uint8_t *out = bytesof(d);
  // Even pixels come from the low nibble and odd ones from the high nibble.
  for (int32_t i = 0; i < count; i++) out[i] = static_cast<uint8_t>((in[i >> 1] >> ((i & 1) * 4)) & 15);
}

// Indices lose their upper four bits. For an odd count the last byte is written whole, with 0 in
// its high nibble.
void row8to4(const void *s, void *d, int32_t count) {
  const uint8_t *in = bytesof(s);
  uint8_t *out = bytesof(d);
  for (int32_t i = 0; i + 1 < count; i += 2)
    out[i >> 1] = static_cast<uint8_t>((in[i] & 15) | ((in[i + 1] & 15) << 4));
  if (count & 1) out[count >> 1] = static_cast<uint8_t>(in[count - 1] & 15);
}

void row4to16pal(const void *s, void *d, int32_t count) {
  const uint8_t *in = bytesof(s);
  uint8_t *out = bytesof(d);
  int32_t i = 0;
  // Two pixels of one source byte make one 32-bit store.
  for (; i + 1 < count; i += 2) {
    uint8_t b = in[i >> 1];
    // The first pixel, from the low nibble, goes into the low half of the word, and the second
    // into the high half.
    store32(out + 2 * i, uint32_t(converterpalette16[b & 15]) | (uint32_t(converterpalette16[b >> 4]) << 16));
  }
  if (i < count) store16(out + 2 * i, converterpalette16[in[i >> 1] & 15]);
}

void row8to16pal(const void *s, void *d, int32_t count) {
  const uint8_t *in = bytesof(s);
  uint8_t *out = bytesof(d);
  const uint16_t *pal = converterpalette16.data();
  int32_t i = 0;
  // Four pixels a 64-bit store, then pairs as 32-bit stores.
  for (; i + 3 < count; i += 4) {
    // The first pixel takes the lowest 16 bits, which a little-endian machine puts first in
    // memory. Changing the shifts would reorder the pixels.
    uint64_t v = uint64_t(pal[in[i]]) | uint64_t(pal[in[i + 1]]) << 16 | uint64_t(pal[in[i + 2]]) << 32 |
                 uint64_t(pal[in[i + 3]]) << 48;
    memcpy(out + 2 * i, &v, 8);
  }
  for (; i + 1 < count; i += 2)
    store32(out + 2 * i, uint32_t(converterpalette16[in[i]]) | (uint32_t(converterpalette16[in[i + 1]]) << 16));
  if (i < count) store16(out + 2 * i, converterpalette16[in[i]]);
}

void row8to24pal(const void *s, void *d, int32_t count) {
  const uint8_t *in = bytesof(s);
  uint8_t *out = bytesof(d);
  for (int32_t i = 0; i < count; i++) {
    // The 24-bit target is stored blue, green, red, and the palette's alpha is dropped.
    uint32_t c = converterpalette[in[i]];
    out[3 * i] = static_cast<uint8_t>(c);
    out[3 * i + 1] = static_cast<uint8_t>(c >> 8);
    out[3 * i + 2] = static_cast<uint8_t>(c >> 16);
  }
}

void row8to32pal(const void *s, void *d, int32_t count) {
  const uint8_t *in = bytesof(s);
  uint8_t *out = bytesof(d);
  for (int32_t i = 0; i < count; i++) store32(out + 4 * i, converterpalette[in[i]]);
}

void row565to8(const void *s, void *d, int32_t count) {
  const uint8_t *in = bytesof(s);
  uint8_t *out = bytesof(d);
  for (int32_t i = 0; i < count; i++) {
    uint32_t p = load16(in + 2 * i);
    uint32_t r5 = p >> 11, g6 = (p >> 5) & 63, b5 = p & 31;
    if (inversetable != nullptr) {
      // The table is indexed with 15 bits, red highest, so green gives up its lowest bit. White
      // (31, 63, 31) reads entry 0x7FFF.
      out[i] = inversetable[(r5 << 10) | ((g6 >> 1) << 5) | b5];
    } else {
      // Palette indices whatever the current window's depth.
      out[i] = static_cast<uint8_t>(nearestcolour(nullptr, argbof(r5 << 3, g6 << 2, b5 << 3)));
    }
  }
}

void row565to555(const void *s, void *d, int32_t count) { map16to16<f565to555>(s, d, count); }
void row555to565(const void *s, void *d, int32_t count) { map16to16<f555to565>(s, d, count); }
void row555swaprb(const void *s, void *d, int32_t count) { map16to16<f555swaprb>(s, d, count); }

void row565to24(const void *s, void *d, int32_t count) {
  const uint8_t *in = bytesof(s);
  uint8_t *out = bytesof(d);
  for (int32_t i = 0; i < count; i++) {
    uint32_t p = load16(in + 2 * i);
    // Blue is written first. Low bits are left 0, the same widening as in widen565.
    out[3 * i] = static_cast<uint8_t>((p & 31) << 3);
    out[3 * i + 1] = static_cast<uint8_t>(((p >> 5) & 63) << 2);
    out[3 * i + 2] = static_cast<uint8_t>((p >> 11) << 3);
  }
}

void row565to32key(const void *s, void *d, int32_t count) { map16to32<f565to32key>(s, d, count); }
void row555to32key(const void *s, void *d, int32_t count) { map16to32<f555to32key>(s, d, count); }
void row565to4444(const void *s, void *d, int32_t count) { map16to16<f565to4444>(s, d, count); }

void row24to32(const void *s, void *d, int32_t count) {
  const uint8_t *in = bytesof(s);
  uint8_t *out = bytesof(d);
  // The source bytes lie blue, green, red, hence the reversed indices; the result is opaque.
  for (int32_t i = 0; i < count; i++) store32(out + 4 * i, argbof(in[3 * i + 2], in[3 * i + 1], in[3 * i]));
}

void row32to565(const void *s, void *d, int32_t count) { map32to16<f32to565>(s, d, count); }
void row32to565key(const void *s, void *d, int32_t count) { map32to16<f32to565key>(s, d, count); }
void row32to555(const void *s, void *d, int32_t count) { map32to16<f32to555>(s, d, count); }
void row32to555key(const void *s, void *d, int32_t count) { map32to16<f32to555key>(s, d, count); }

// Drops the fourth byte of each pixel and keeps the order of the rest. Writes never overtake
// reads, so this also works in place.
void row32to24(const void *s, void *d, int32_t count) {
  const uint8_t *in = bytesof(s);
  uint8_t *out = bytesof(d);
  for (int32_t i = 0; i < count; i++) {
    out[3 * i] = in[4 * i];
    out[3 * i + 1] = in[4 * i + 1];
    out[3 * i + 2] = in[4 * i + 2];
  }
}

void row32to4444(const void *s, void *d, int32_t count) { map32to16<f32to4444>(s, d, count); }
void row4444to32(const void *s, void *d, int32_t count) { map16to32<f4444to32>(s, d, count); }
// Takes the low 16 bits as they stand, with no colour conversion; it fits entries that already
// hold a 16-bit colour there.
void row32to16low(const void *s, void *d, int32_t count) { map32to16<f32to16low>(s, d, count); }
void row32to565a(const void *s, void *d, int32_t count) { map32to32<f32to565a>(s, d, count); }
void row555ato32(const void *s, void *d, int32_t count) { map32to32<f555ato32>(s, d, count); }
void row565ato32(const void *s, void *d, int32_t count) { map32to32<f565ato32>(s, d, count); }

// ---- the tables -------------------------------------------------------------------

const std::array<std::array<uint8_t, 8>, 8> conversionmatrix = {{
    {0x7A, 0x7B, 0x7E, 0x78, 0x7B, 0x7B, 0x7B, 0x7E},  // 4-bit
    {0x7A, 0x7B, 0x7E, 0x78, 0x7F, 0x7D, 0x6D, 0x7E},  // 8-bit
    {0x78, 0x78, 0x7E, 0x78, 0x78, 0x7D, 0x7D, 0x42},  // 1:5:5:5
    {0x7B, 0x7B, 0x7E, 0x78, 0x7F, 0x7D, 0x6D, 0x7E},  // 5:6:5
    {0x7D, 0x7D, 0x7D, 0x7D, 0x7F, 0x7D, 0x7D, 0x7D},  // 24-bit
    {0x78, 0x78, 0x7E, 0x78, 0x7F, 0x7D, 0x6D, 0x7E},  // 32-bit
    {0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x6D, 0x7D},  // 4:4:4:4
    {0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x42},  // 1:5:5:5 red and blue swapped
}};

namespace {

using rowtable = std::array<std::array<rowconverter, 8>, 8>;

// Rows are sources and columns are targets, in the type order of conversionmatrix; the diagonal
// holds plain copies. A cell may hold just the first step towards its target: 4-bit to 32-bit
// starts with row4to8, after which row8to32pal can finish, and 32-bit to 8-bit starts with a 5:6:5
// row. A caller has to go on from the type a converter really produces.
constexpr rowtable makeconverters(bool keyed) {
  // Keying changes only the 32-bit source row. A pixel 0x20FF0000 becomes 0xF800 in the plain
  // table and 0 in the keyed one.
  rowconverter r32to565 = keyed ? row32to565key : row32to565;
  rowconverter r32to555 = keyed ? row32to555key : row32to555;
  rowtable t = {{
      {rowcopy4, row4to8, row4to16pal, row4to16pal, row4to8, row4to8, row4to8, row4to16pal},
      {row8to4, rowcopy8, row8to16pal, row8to16pal, row8to24pal, row8to32pal, row8to16pal, row8to16pal},
      {row555to565, row555to565, rowcopy16, row555to565, row555to565, row555to32key, row555to32key, row555swaprb},
      {row565to8, row565to8, row565to555, rowcopy16, row565to24, row565to32key, row565to4444, row565to555},
      {row24to32, row24to32, row24to32, row24to32, rowcopy24, row24to32, row24to32, row24to32},
      {r32to565, r32to565, r32to555, r32to565, row32to24, rowcopy32, row32to4444, r32to555},
      {row4444to32, row4444to32, row4444to32, row4444to32, row4444to32, row4444to32, rowcopy16, row4444to32},
      {row555swaprb, row555swaprb, row555swaprb, row555swaprb, row555swaprb, row555swaprb, row555swaprb, rowcopy16},
  }};
  return t;
}

}  // namespace

// Even this plain table turns a 16-bit 0 into a clear 32-bit pixel, because both tables share
// row565to32key and row555to32key.
std::array<std::array<rowconverter, 8>, 8> rowconverters = makeconverters(false);
std::array<std::array<rowconverter, 8>, 8> keyedrowconverters = makeconverters(true);
