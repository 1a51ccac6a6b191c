// The 2D display manager.
#include "frontend/dispman.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <span>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "blit.h"
#include "convshp.h"
#include "createw.h"
#include "debug.h"
#include "frontend/pointer.h"
#include "graphics.h"
#include "mem.h"
#include "morveldll.h"
#include "palette.h"
#include "pixel.h"
#include "pixtab.h"
#include "row.h"
#include "present/scene.h"
#include "scaled.h"
#include "shape.h"
#include "vecmath.h"

dmanstate dman{};

namespace {

uint8_t nearestindex(uint32_t argb) {
  const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  if (inversetable != nullptr) return inversetable[inverseindex(r, g, b)];
  return uint8_t(nearestcolour(palette.data(), argb));
}

std::span<dmanspan> spansinuse() { return {dman.spans.data(), size_t(dman.spancount)}; }

uint8_t *pixelat(window *w, int32_t x, int32_t y) {
  const int32_t bytes = windowbits(w->bpp) / 8;
  return static_cast<uint8_t *>(w->base) + w->rows[y] + x * bytes;
}

void fillblendpointers() {
  for (int32_t i = 0; i < 256; i++) dman.identity[size_t(i)] = uint8_t(i);
  dman.blend.fill(nullptr);
  for (int32_t s = 0; s < 8; s++) dman.blend[size_t(246 + s)] = dman.translucent[size_t(s)].data();
  dman.blend[254] = dman.shadow.data();
  dman.blend[255] = dman.identity.data();
  setblendtable(dman.blend.data());
}

// Sizes the span and row tables for the screen: 16 sprites over every row.
void sizetables() {
  const int32_t h = std::max(dman.screenheight, 1);
  dman.rows.assign(size_t(dmanmaxsprites) * size_t(std::max(h, 480)), dmanrow{});
  // Room for the most spans every row can hold, made once: the build writes
  // into it and counts the spans in use.
  dman.spans.assign(size_t(h) * dmanrowspans, dmanspan{});
  dman.spancount = 0;
  dman.rowstart.assign(size_t(h) + 1, 0);
  dman.borderrow.assign(size_t(std::max(dman.screenwidth, 640)), dman.border);
}

// The row words of a sprite's rows.
void makerows(dmansprite &s) {
  const uint8_t *pixels = shapepixels(s.shape);
  for (int32_t r = 0; r < s.height; r++) {
    dmanrow &row = dman.rows[size_t(s.firstrow + r)];
    if (s.flags == 0) {
      row = {0, s.width, 0};
      continue;
    }
    const uint8_t *p = pixels + size_t(r) * size_t(s.width);
    int32_t first = 0, last = s.width - 1;
    while (first < s.width && p[first] == 255) first++;
    while (last >= first && p[last] == 255) last--;
    row = {first, last >= first ? last - first + 1 : 0, 0};
    for (int32_t x = first; x <= last; x++) {
      const uint8_t v = p[x];
      if (v >= 246 && v != 254 && v != 255 && (s.flags & dmanqtranslucent) != 0)
        row.kind |= dmantranslucent;
      else if (v == 254 && (s.flags & dmanqshadow) != 0)
        row.kind |= dmanshadow;
      else if (v == 255 && (s.flags & dmanqclear) != 0)
        row.kind |= dmanclear;
    }
    if ((row.kind & (dmanshadow | dmanclear)) == (dmanshadow | dmanclear)) row.kind |= dmanboth;
  }
}

// ---- spans of one row ---------------------------------------------------------------

// The spans are written field by field from values in hand: a span built
// whole in memory and then copied would have its bytes read back before
// their stores land, which costs more than the copy.
// Each span also notes the layer its source pixels belong to (for a composed
// span the layer below its overlay).
struct rowbuilder {
  std::array<dmanspan, dmanrowspans> spans;
  std::array<uint8_t, dmanrowspans> from;
  int32_t count = 0;

  void put(int32_t at, const uint8_t *source, const uint8_t *overlay, int32_t x, int32_t width, uint8_t layer,
           uint8_t composed, uint8_t kind, uint8_t sourcelayer) {
    if (count >= dmanrowspans || width <= 0) return;  // the row is full: the rest is dropped
    for (int32_t i = count; i > at; i--) {
      spans[size_t(i)] = spans[size_t(i - 1)];
      from[size_t(i)] = from[size_t(i - 1)];
    }
    from[size_t(at)] = sourcelayer;
    dmanspan &d = spans[size_t(at)];
    d.source = source;
    d.destination = nullptr;
    d.overlay = overlay;
    d.x = x;
    d.width = width;
    d.layer = layer;
    d.composed = composed;
    d.changed = 1;
    d.kind = kind;
    count++;
  }
  void erase(int32_t at) {
    for (int32_t i = at; i + 1 < count; i++) {
      spans[size_t(i)] = spans[size_t(i + 1)];
      from[size_t(i)] = from[size_t(i + 1)];
    }
    count--;
  }
  int32_t position(int32_t x) const {
    int32_t i = 0;
    while (i < count && spans[size_t(i)].x < x) i++;
    return i;
  }
};

// The fields of a span of the row being built (every one is marked changed
// and has no destination yet).
struct spanfields {
  const uint8_t *source, *overlay;
  int32_t x, width;
  uint8_t layer, composed, kind, from;
};

spanfields fieldsof(const rowbuilder &b, int32_t i) {
  const dmanspan &e = b.spans[size_t(i)];
  return {e.source, e.overlay, e.x, e.width, e.layer, e.composed, e.kind, b.from[size_t(i)]};
}

// A piece of span e from x on, width w, placed at at.
void putpiece(rowbuilder &b, int32_t at, const spanfields &e, int32_t x, int32_t w) {
  const int32_t d = x - e.x;
  b.put(at, e.source + d, e.overlay != nullptr ? e.overlay + d : nullptr, x, w, e.layer, e.composed, e.kind, e.from);
}

void insertopaque(rowbuilder &b, const spanfields &s) {
  const int32_t x0 = s.x, x1 = s.x + s.width;
  for (int32_t i = 0; i < b.count;) {
    const int32_t e0 = b.spans[size_t(i)].x, e1 = e0 + b.spans[size_t(i)].width;
    if (e1 <= x0 || e0 >= x1) {
      i++;
      continue;
    }
    const spanfields e = fieldsof(b, i);
    b.erase(i);
    int32_t at = i;
    if (e0 < x0) putpiece(b, at++, e, e0, x0 - e0);
    if (e1 > x1) putpiece(b, at++, e, x1, e1 - x1);
    i = at;
  }
  b.put(b.position(s.x), s.source, s.overlay, s.x, s.width, s.layer, 0, s.kind, s.layer);
}

void insertspecial(rowbuilder &b, const spanfields &s) {
  const int32_t x0 = s.x, x1 = s.x + s.width;
  rowbuilder out;
  auto add = [&](const spanfields &p, int32_t x, int32_t w) { putpiece(out, out.count, p, x, w); };
  int32_t cursor = x0;  // the new span's pixels not yet placed
  for (int32_t i = 0; i < b.count; i++) {
    const spanfields e = fieldsof(b, i);
    const int32_t e0 = e.x, e1 = e.x + e.width;
    if (e1 <= x0 || e0 >= x1) {
      if (e0 >= x1 && cursor < x1) {
        add(s, cursor, x1 - cursor);
        cursor = x1;
      }
      add(e, e0, e.width);
      continue;
    }
    if (cursor < e0) add(s, cursor, e0 - cursor);
    if (e0 < x0) add(e, e0, x0 - e0);
    const int32_t c0 = std::max(e0, x0), c1 = std::min(e1, x1);
    // The covered part: the pixels below, with the new sprite's as overlay.
    out.put(out.count, e.source + (c0 - e0), s.source + (c0 - x0), c0, c1 - c0, s.layer, 1, s.kind, e.from);
    if (e1 > x1) add(e, x1, e1 - x1);
    cursor = std::max(cursor, c1);
  }
  if (cursor < x1) add(s, cursor, x1 - cursor);
  std::copy(out.spans.begin(), out.spans.begin() + out.count, b.spans.begin());
  std::copy(out.from.begin(), out.from.begin() + out.count, b.from.begin());
  b.count = out.count;
}

void insertspan(rowbuilder &b, const uint8_t *source, int32_t x, int32_t width, uint8_t layer, uint8_t kind) {
  if (x < 0) {
    source -= x;
    width += x;
    x = 0;
  }
  if (x + width > dman.screenwidth) width = dman.screenwidth - x;
  if (width <= 0) return;
  const spanfields s{source, nullptr, x, width, layer, 0, kind, layer};
  if (kind == 0)
    insertopaque(b, s);
  else
    insertspecial(b, s);
}

// ---- composing ----------------------------------------------------------------------

// The end of a run of value v in p from j on (at most n), eight bytes a step.
int32_t runend(const uint8_t *p, int32_t j, int32_t n, uint8_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    const uint64_t pattern = uint64_t(v) * 0x0101010101010101ull;
    for (; j + 8 <= n; j += 8) {
      uint64_t w;
      std::memcpy(&w, p + j, 8);
      if (const uint64_t x = w ^ pattern; x != 0) return j + std::countr_zero(x) / 8;
    }
  }
  while (j < n && p[j] == v) j++;
  return j;
}


// For each overlay kind, what an overlay pixel does: null keeps the pixel,
// else the table gives the result for the pixel below.
std::array<std::array<const uint8_t *, 256>, 4> kindtables{};

void makekindtables() {
  for (auto &t : kindtables) t.fill(nullptr);
  // 0 clear only, 1 shadow only, 2 both, 3 translucent.
  kindtables[0][255] = dman.identity.data();
  kindtables[1][254] = dman.shadow.data();
  kindtables[2][254] = dman.shadow.data();
  kindtables[2][255] = dman.identity.data();
  for (int32_t i = 0; i < 8; i++) kindtables[3][size_t(246 + i)] = dman.translucent[size_t(i)].data();
  kindtables[3][254] = dman.shadow.data();
  kindtables[3][255] = dman.identity.data();
}

const std::array<const uint8_t *, 256> &tablesof(uint8_t kind) {
  if ((kind & dmantranslucent) != 0) return kindtables[3];
  if ((kind & dmanboth) != 0) return kindtables[2];
  if ((kind & dmanshadow) != 0) return kindtables[1];
  return kindtables[0];
}

// d[k] = table[below[k]] over a run.
void maprun(uint8_t *__restrict d, const uint8_t *__restrict below, const uint8_t *__restrict table, int32_t n) {
  int32_t k = 0;
  for (; k + 8 <= n; k += 8) {
    uint8_t out[8];
    for (int32_t q = 0; q < 8; q++) out[q] = table[below[k + q]];
    std::memcpy(d + k, out, 8);
  }
  for (; k < n; k++) d[k] = table[below[k]];
}

// Composes run by run: a run of plain overlay pixels is copied, a run of
// clear ones copies the pixels below, and a run of one special value maps
// the pixels below through its table.
void composespan(const dmanspan &s, const uint8_t *below) {
  const uint8_t *o = s.overlay != nullptr ? s.overlay : s.source;
  uint8_t *d = s.destination;
  const std::array<const uint8_t *, 256> &tables = tablesof(s.kind);
  const uint8_t *identity = dman.identity.data();
  const int32_t n = s.width;
  int32_t i = 0;
  while (i < n) {
    const uint8_t v = o[i];
    const uint8_t *t = tables[v];
    int32_t j = i + 1;
    if (t == nullptr) {
      while (j < n && tables[o[j]] == nullptr) j++;
      std::memcpy(d + i, o + i, size_t(j - i));
    } else if (t == identity) {
      while (j < n && tables[o[j]] == identity) j++;
      std::memcpy(d + i, below + i, size_t(j - i));
    } else {
      j = runend(o, j, n, v);
      maprun(d + i, below + i, t, j - i);
    }
    i = j;
  }
}

// The 16-bit path's operator for sprites with translucent pixels: clear
// pixels keep the view, shadow pixels halve it, the eight translucent slots
// blend their colour over it, the rest go through the shape's palette.
std::array<uint32_t, 8> sixteenslots{};  // alpha << 24 | colour
const uint16_t *sixteenlookup = nullptr;
bool sixteenfifteen = false;

uint16_t mix16(uint16_t d, uint32_t slot, bool fifteen) {
  const uint32_t a = slot >> 24, r = (slot >> 16) & 0xFF, g = (slot >> 8) & 0xFF, b = slot & 0xFF;
  const uint32_t dr = fifteen ? ((d >> 10) & 31) << 3 : (d >> 11) << 3;
  const uint32_t dg = fifteen ? ((d >> 5) & 31) << 3 : ((d >> 5) & 63) << 2;
  const uint32_t db = (d & 31) << 3;
  const uint32_t orr = (r * a + dr * (255 - a)) / 255, og = (g * a + dg * (255 - a)) / 255,
                 ob = (b * a + db * (255 - a)) / 255;
  if (fifteen) return uint16_t(((orr >> 3) << 10) | ((og >> 3) << 5) | (ob >> 3));
  return uint16_t(((orr >> 3) << 11) | ((og >> 2) << 5) | (ob >> 3));
}

// mix16 of each slot split by channel: the blend of one channel depends on
// that channel alone, so a slot's result is the or of three small tables
// indexed by the channels of the pixel below.
struct slotmix {
  std::array<uint16_t, 32> red, blue;
  std::array<uint16_t, 64> green;
};
std::array<slotmix, 8> slotmixes{};
std::array<uint32_t, 8> slotmixfor{};
int32_t slotmixfifteen = -1;

void makeslotmixes(bool fifteen) {
  if (slotmixfifteen == (fifteen ? 1 : 0) && slotmixfor == sixteenslots) return;
  for (size_t k = 0; k < 8; k++) {
    const uint32_t slot = sixteenslots[k];
    slotmix &m = slotmixes[k];
    // Each entry: the channel's bits of mix16 over a pixel holding only that channel.
    for (uint32_t c = 0; c < 32; c++) {
      m.red[c] = mix16(uint16_t(fifteen ? c << 10 : c << 11), slot, fifteen) & (fifteen ? 0x7C00 : 0xF800);
      m.blue[c] = mix16(uint16_t(c), slot, fifteen) & 0x1F;
    }
    for (uint32_t c = 0; c < 64; c++)
      m.green[c] = fifteen ? (c < 32 ? mix16(uint16_t(c << 5), slot, true) & 0x03E0 : 0)
                           : mix16(uint16_t(c << 5), slot, false) & 0x07E0;
  }
  slotmixfor = sixteenslots;
  slotmixfifteen = fifteen ? 1 : 0;
}

// mix16 of one slot over count pixels at p, eight at a time: each channel's
// sum divided by 255 as (x + 1 + (x >> 8)) >> 8, which is exact for every sum
// up to 255 x 255.  The pixels done (a multiple of eight).
int32_t mixrun16(uint8_t *p, int32_t count, uint32_t slot, bool fifteen) {
  int32_t done = 0;
#ifdef __SSE2__
  const int32_t a = int32_t(slot >> 24);
  const __m128i keep = _mm_set1_epi16(int16_t(255 - a));
  const __m128i red = _mm_set1_epi16(int16_t(((slot >> 16) & 0xFF) * uint32_t(a)));
  const __m128i green = _mm_set1_epi16(int16_t(((slot >> 8) & 0xFF) * uint32_t(a)));
  const __m128i blue = _mm_set1_epi16(int16_t((slot & 0xFF) * uint32_t(a)));
  const __m128i one = _mm_set1_epi16(1), five = _mm_set1_epi16(31), six = _mm_set1_epi16(63);
  auto mix = [&](__m128i colour, __m128i below) {
    const __m128i x = _mm_add_epi16(colour, _mm_mullo_epi16(below, keep));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), one), 8);
  };
  for (; count - done >= 8; done += 8, p += 16) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i db = _mm_slli_epi16(_mm_and_si128(d, five), 3);
    __m128i out;
    if (fifteen) {
      const __m128i dr = _mm_slli_epi16(_mm_and_si128(_mm_srli_epi16(d, 10), five), 3);
      const __m128i dg = _mm_slli_epi16(_mm_and_si128(_mm_srli_epi16(d, 5), five), 3);
      out = _mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(mix(red, dr), 3), 10),
                         _mm_slli_epi16(_mm_srli_epi16(mix(green, dg), 3), 5));
    } else {
      const __m128i dr = _mm_slli_epi16(_mm_srli_epi16(d, 11), 3);
      const __m128i dg = _mm_slli_epi16(_mm_and_si128(_mm_srli_epi16(d, 5), six), 2);
      out = _mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(mix(red, dr), 3), 11),
                         _mm_slli_epi16(_mm_srli_epi16(mix(green, dg), 2), 5));
    }
    out = _mm_or_si128(out, _mm_srli_epi16(mix(blue, db), 3));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), out);
  }
#else
  (void)p, (void)count, (void)slot, (void)fifteen;
#endif
  return done;
}

void translucent8on16(const void *source, void *destination, int32_t count) {
  const uint8_t *s = static_cast<const uint8_t *>(source);
  uint8_t *d = static_cast<uint8_t *>(destination);
  const bool fifteen = sixteenfifteen;
  for (int32_t i = 0; i < count;) {
    const uint8_t v = s[i];
    if (v >= 246 && v < 254) {
      // A run of one slot: each pixel below through the slot's channel tables.
      int32_t j = runend(s, i + 1, count, v);
      const slotmix &m = slotmixes[size_t(v - 246)];
      uint8_t *p = d + 2 * i;
      const int32_t mixed = mixrun16(p, j - i, sixteenslots[size_t(v - 246)], fifteen);
      p += 2 * mixed;
      if (fifteen) {
        for (int32_t k = i + mixed; k < j; k++, p += 2) {
          const uint16_t below = load16(p);
          store16(p, uint16_t(m.red[(below >> 10) & 31] | m.green[(below >> 5) & 31] | m.blue[below & 31]));
        }
      } else {
        for (int32_t k = i + mixed; k < j; k++, p += 2) {
          const uint16_t below = load16(p);
          store16(p, uint16_t(m.red[below >> 11] | m.green[(below >> 5) & 63] | m.blue[below & 31]));
        }
      }
      i = j;
      continue;
    }
    if (v == 254) {
      // A run of shadow: each pixel below halved.
      const int32_t j = runend(s, i + 1, count, v);
      const uint16_t mask = fifteen ? 0x3DEF : 0x7BEF;
      uint8_t *p = d + 2 * i;
      int32_t k = i;
#ifdef __SSE2__
      const __m128i halfmask = _mm_set1_epi16(int16_t(mask));
      for (; j - k >= 8; k += 8, p += 16) {
        const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), _mm_and_si128(_mm_srli_epi16(below, 1), halfmask));
      }
#endif
      for (; k < j; k++, p += 2) store16(p, uint16_t((load16(p) >> 1) & mask));
      i = j;
      continue;
    }
    if (v != 255) store16(d + 2 * i, sixteenlookup[v]);
    i++;
  }
}

void drawtranslucent16(const void *shape, int32_t x, int32_t y) {
  std::array<uint16_t, 256> lookup{};
  sixteenlookup = getclut16ptr(shape, lookup.data());
  sixteenfifteen = currentwindow.bpp == 15;
  makeslotmixes(sixteenfifteen);
  const pixelops direct = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, translucent8on16, 0, SHAPE_8};
  movdfl(shape, x, y, &direct);
  sixteenlookup = nullptr;
}

void composeall() {
  // The main view's spans are copied as one block while each one follows the
  // last in both the view and the target (a row's end and the next row's
  // start where both are as wide as the screen, and whole rows the sprites
  // leave alone).  Nothing else reads the target, so the copy may wait.
  const uint8_t *from = nullptr;
  uint8_t *to = nullptr;
  size_t bytes = 0;
  for (dmanspan &s : spansinuse()) {
    if (s.layer == 0 && s.composed == 0) {
      if (bytes != 0 && s.source == from + bytes && s.destination == to + bytes) {
        bytes += size_t(s.width);
        continue;
      }
      if (bytes != 0) memcpy(to, from, bytes);
      from = s.source;
      to = s.destination;
      bytes = size_t(s.width);
    } else if (s.composed != 0) {
      composespan(s, s.source);
    } else if (s.changed != 0) {
      // A sprite span over nothing shows its clear and shadow pixels over
      // the border.
      if (s.kind != 0) {
        dmanspan c = s;
        c.overlay = s.source;
        composespan(c, dman.borderrow.data());
      } else {
        memcpy(s.destination, s.source, size_t(s.width));
      }
      s.changed = 0;
    }
  }
  if (bytes != 0) memcpy(to, from, bytes);
}

void fillborder(window *t) {
  const dmanitem *m = dmanmain();
  const int32_t sw = std::min(dman.screenwidth, t->width), sh = std::min(dman.screenheight, t->height);
  window saved[2];
  savewindows(saved);
  setcurrentwindow(t);
  fullclip();
  if (m == nullptr || (m->flags & dmanused) == 0) {
    fillrect(0, 0, sw, sh, dman.border);
  } else {
    const int32_t x0 = std::clamp(m->x, 0, sw), y0 = std::clamp(m->y, 0, sh);
    const int32_t rows = (m->flags & dmanhalf) != 0 ? 2 * m->height : m->height;
    const int32_t x1 = std::clamp(m->x + m->viewwidth, 0, sw), y1 = std::clamp(m->y + rows, 0, sh);
    fillrect(0, 0, sw, y0, dman.border);
    fillrect(0, y0, x0, y1 - y0, dman.border);
    fillrect(x1, y0, sw - x1, y1 - y0, dman.border);
    fillrect(0, y1, sw, sh - y1, dman.border);
    // A half-height view without double lines leaves every other row to the border.
    if ((m->flags & (dmanhalf | dmandouble)) == dmanhalf)
      for (int32_t y = y0; y < y1; y++)
        if ((y & 1) != 0) fillrect(x0, y, x1 - x0, 1, dman.border);
  }
  restorewindows(saved);
}

// The main view's picture onto the current window at (x, y), as drawshape
// draws it.  With the same pixel type, a memory window as the target and the
// whole picture inside the clip box every row is a plain copy: taken as one
// block where both sides' rows follow each other without gaps.
void drawview(const window *view, int32_t x, int32_t y) {
  const window &w = currentwindow;
  const void *shape = view->base;
  const int32_t width = shapewidth(shape), height = shapeheight(shape);
  const int32_t bytes = windowbits(w.bpp) / 8;
  const int32_t stride = shaperowbytes(shape), rowbytes = width * bytes;
  if (shapetypebyte(shape) != w.type || w.surface != nullptr || w.base == nullptr || bytes == 0 || width <= 0 ||
      height <= 0 || x < w.minx || y < w.miny || x + width > w.maxx || y + height > w.maxy || stride < rowbytes) {
    drawshape(shape, x, y);
    return;
  }
  const uint8_t *from = shapepixels(shape);
  uint8_t *base = static_cast<uint8_t *>(w.base);
  uint8_t *to = base + w.rows[y] + w.columns[x];
  bool contiguous = stride == rowbytes && w.pitch == rowbytes;
  for (int32_t r = 1; contiguous && r < height; r++) contiguous = w.rows[y + r] - w.rows[y + r - 1] == w.pitch;
  if (contiguous) {
    std::memcpy(to, from, size_t(rowbytes) * size_t(height));
    return;
  }
  for (int32_t r = 0; r < height; r++)
    std::memcpy(base + w.rows[y + r] + w.columns[x], from + size_t(r) * size_t(stride), size_t(rowbytes));
}

void drawpointerclipped(window *t) {
  const dmanitem *m = dmanmain();
  window saved[2];
  savewindows(saved);
  setcurrentwindow(t);
  if (m != nullptr)
    setclip(m->x, m->y, m->x + m->viewwidth, m->y + ((m->flags & dmanhalf) != 0 ? 2 * m->height : m->height));
  drawcursor(0, 0);
  fullclip();
  restorewindows(saved);
}

}  // namespace

// ---- items --------------------------------------------------------------------------

void dmaninit(int32_t count, int32_t renderer, int32_t backsurface, int32_t sixteen) {
  if (dman.items != nullptr) dmanexit();
  dman.itemcount = std::max(count, 1);
  dman.items = static_cast<dmanitem *>(reservememadr("DMAN", int32_t(sizeof(dmanitem)) * dman.itemcount, defaultmemtype));
  if (dman.items != nullptr)
    for (int32_t i = 0; i < dman.itemcount; i++) dman.items[i] = dmanitem{};
  dman.renderer = renderer;
  dman.sixteen = sixteen;
  dman.spritecount = 0;
  dman.rowcount = 0;
  dman.spancount = 0;
  dman.dirty = 1;
  dman.back = nullptr;
  sizetables();
  if (renderer == 0) {
    if (backsurface != 0) dman.back = createwindowadr(640, 480, sixteen != 0 ? displaydepth.load() : 8, 1);
  } else {
    MORVEL_window(2);
  }
  for (auto &t : dman.translucent) t = {};
  sixteenslots.fill(0);
  for (int32_t i = 0; i < 256; i++) dman.shadow[size_t(i)] = uint8_t(i);
  fillblendpointers();
  makekindtables();
  dman.separation = 12.0f;
  dman.stereoshift = dman.separation * 3.75f;
  dman.skipflip = 1;
}

void dmanexit() {
  if (dman.items != nullptr) {
    for (int32_t i = 0; i < dman.itemcount; i++)
      if ((dman.items[i].flags & dmanused) != 0) dmanfreeitem(&dman.items[i]);
    purgememadr(dman.items);
  }
  dman.items = nullptr;
  dman.itemcount = 0;
  if (dman.back != nullptr) removewindow(dman.back);
  dman.back = nullptr;
  dman.spritecount = 0;
  dman.rowcount = 0;
  dman.spancount = 0;
  if (blendtable == dman.blend.data()) setblendtable(nullptr);
}

void dmansetmode(int32_t width, int32_t height) {
  if (width == dman.screenwidth && height == dman.screenheight) return;
  std::array<uint32_t, 256> kept = palette;
  if (dman.renderer == 0) initgraphics(width, height, (dman.back != nullptr || dman.sixteen != 0) ? 16 : 8);
  palette = kept;
  dman.screenwidth = width;
  dman.screenheight = height;
  dman.border = nearestindex(dmanbordercolour);
  sizetables();
  dman.borderclear = 1;
  dman.dirty = 1;
  dman.aspect = float(4 * height) / float(3 * width);
}

dmanitem *dmannewitem(int32_t width, int32_t height) {
  if (dman.items == nullptr) return nullptr;
  for (int32_t i = 0; i < dman.itemcount; i++) {
    dmanitem &it = dman.items[i];
    if ((it.flags & dmanused) != 0) continue;
    it = dmanitem{};
    it.flags = dmanused;
    if (dman.renderer == 0) {
      it.win = createwindowadr(width, height, dman.sixteen != 0 ? 16 : 8, 1);
      if (it.win == nullptr) {
        it.flags = 0;
        return nullptr;
      }
      // A new item shows black until something is drawn into it, never what
      // the memory held before.
      alignas(window) uint8_t saved[windowsavesize];
      savewindows(saved);
      setcurrentwindow(it.win);
      fillrect(0, 0, width, height, 0);
      restorewindows(saved);
    }
    it.createdwidth = width;
    it.createdheight = height;
    dmansetsize(&it, width, height);
    dman.dirty = 1;
    return &it;
  }
  debugprint("dmannewitem: every display item is in use\n");
  return nullptr;
}

void dmanfreeitem(dmanitem *item) {
  if (item == nullptr) return;
  item->flags = 0;
  if (item->win != nullptr) removewindow(item->win);
  item->win = nullptr;
  dman.dirty = 1;
}

void dmanselectitem(dmanitem *item) {
  if (item == nullptr) return;
  if (dman.renderer == 0 && item->win != nullptr) setcurrentwindow(item->win);
  setaspect((item->flags & dmanhalf) != 0 ? dman.aspect * 0.5f : dman.aspect);
  // The view angle of the scene's current camera over the item's view.
  if (currentfov > 0.0f) setviewangle(currentfov, item->viewwidth, item->viewheight);
  if (stereosplit != 0 && stereoeye == 0) viewprojection.centrexf += dman.stereoshift;
}

void dmanstereowider() {
  if (dman.separation <= 15.0f) dman.separation += 0.5f;
  dman.stereoshift = dman.separation * 3.75f;
}

void dmanstereonarrower() {
  if (dman.separation >= 0.5f) dman.separation -= 0.5f;
  dman.stereoshift = dman.separation * 3.75f;
}

void dmansetsize(dmanitem *item, int32_t width, int32_t height) {
  if (item == nullptr) return;
  if (item == dmanmain() && dman.sixteen != 0) {
    width = dman.screenwidth;
    height = dman.screenheight;
  }
  width &= ~3;
  // A window never grows past the size it was made at: its row table ends there.
  if (item->win != nullptr) {
    width = std::clamp(width, 0, item->createdwidth & ~3);
    height = std::clamp(height, 0, item->createdheight);
  }
  item->width = width;
  item->height = height;
  item->viewwidth = width;
  item->viewheight = height;
  if (window *w = item->win; w != nullptr && dman.renderer == 0) {
    const int32_t pitch = windowpitch(width, w->bpp);
    // Row tables are shared by windows of one layout: the new layout gets its
    // own.  Without room for one the window keeps its layout.
    int32_t *rows = addrow(shapeheadersize, pitch, 0, std::max(height, 1));
    if (rows == nullptr) {
      debugprint("dmansetsize: no room for the row table\n");
      width = item->width = item->viewwidth = w->width;
      height = item->height = item->viewheight = w->height;
    } else {
      removerow(w->rows);
      w->rows = rows;
      w->width = width;
      w->height = height;
      w->pitch = pitch;
      w->minx = w->miny = 0;
      w->maxx = width;
      w->maxy = height;
      setshapesize(w->base, width, height);
    }
  }
  dman.dirty = 1;
  dman.borderclear = 1;
  dman.border = nearestindex(dmanbordercolour);
}

void dmanhalfheight(dmanitem *item) {
  if (item == nullptr || (item->flags & dmanhalf) != 0) return;
  item->flags |= dmanhalf;
  dmansetsize(item, item->width, item->height / 2);
}

void dmanmarkitem(dmanitem *item) {
  if (item == nullptr) return;
  item->flags |= dmandouble;
  dman.dirty = 1;
}

void dmanfullheight(dmanitem *item) {
  if (item == nullptr || (item->flags & dmanhalf) == 0) return;
  item->flags &= ~dmanhalf;
  dmansetsize(item, item->width, item->height * 2);
}

void dmanunmarkitem(dmanitem *item) {
  if (item == nullptr) return;
  item->flags &= ~dmandouble;
  // The odd rows of a half-height view are the border's again.
  dman.dirty = 1;
  dman.borderclear = 1;
}

void dmansetpos(dmanitem *item, int32_t x, int32_t y) {
  if (item == nullptr) return;
  if (item == dmanmain() && dman.sixteen != 0) x = y = 0;
  item->x = x;
  item->y = y;
  if (item->win != nullptr) {
    uint8_t *h = static_cast<uint8_t *>(item->win->base);
    put16le(h + 12, uint16_t(x & 0xFFF));
    put16le(h + 14, uint16_t(y & 0xFFF));
  }
  dman.dirty = 1;
}

dmanitem *dmanmain() { return dman.items != nullptr && dman.itemcount > 0 ? &dman.items[0] : nullptr; }

int32_t dmanmainflags() {
  const dmanitem *m = dmanmain();
  return m != nullptr ? int32_t(m->flags) : 0;
}

// ---- sprites ------------------------------------------------------------------------

int32_t dmanqueue(int32_t x, int32_t y, const void *shape, uint32_t flags) {
  if (shape == nullptr) return 0;
  const int32_t w = shapewidth(shape), h = shapeheight(shape);
  if (dman.spritecount >= dmanmaxsprites || dman.rowcount + h > int32_t(dman.rows.size())) {
    debugprint("dmanqueue: the sprite queue is full\n");
    return 0;
  }
  dmansprite &s = dman.sprites[size_t(dman.spritecount)];
  s = dmansprite{shape, shapepixels(shape), flags, x, y, dman.rowcount, dman.rowcount, w, h, 0};
  makerows(s);
  // Clear ends cut from the rows' runs still count for a whole-sprite blit.
  for (int32_t r = 0; r < h; r++) {
    const dmanrow &row = dman.rows[size_t(s.firstrow + r)];
    s.kinds |= row.kind;
    if (row.width < w && (flags & dmanqclear) != 0) s.kinds |= dmanclear;
  }
  dman.rowcount += h;
  dman.spritecount++;
  dman.spriteschanged = 1;
  dman.dirty = 1;
  return 1;
}

void dmanunqueue(const void *shape) {
  int32_t i = 0;
  while (i < dman.spritecount && dman.sprites[size_t(i)].shape != shape) i++;
  if (i >= dman.spritecount || shape == nullptr) return;
  const dmansprite gone = dman.sprites[size_t(i)];
  std::move(dman.rows.begin() + gone.firstrow + gone.height, dman.rows.begin() + dman.rowcount,
            dman.rows.begin() + gone.firstrow);
  dman.rowcount -= gone.height;
  for (int32_t k = i; k + 1 < dman.spritecount; k++) {
    dman.sprites[size_t(k)] = dman.sprites[size_t(k + 1)];
    dman.sprites[size_t(k)].firstrow -= gone.height;
  }
  dman.spritecount--;
  dman.borderclear = 1;
  dman.spriteschanged = 1;
  dmanbuildspans();
}

void dmanremove(const void *shape) {
  int32_t i = 0;
  while (i < dman.spritecount && dman.sprites[size_t(i)].shape != shape) i++;
  if (i >= dman.spritecount || shape == nullptr) return;
  for (dmanspan &s : spansinuse())
    if (s.layer == i + 1) s.changed = 1;
  dman.spriteschanged = 1;
}

void dmanmovesprite(const void *shape, int32_t x, int32_t y) {
  int32_t i = 0;
  while (i < dman.spritecount && dman.sprites[size_t(i)].shape != shape) i++;
  if (i >= dman.spritecount || shape == nullptr) return;
  dman.sprites[size_t(i)].x = x;
  dman.sprites[size_t(i)].y = y;
  // The place it left is border or view again.
  dman.borderclear = 1;
  dman.spriteschanged = 1;
  dman.dirty = 1;
}

void dmanfilllayer(int32_t layer) {
  for (dmanspan &s : spansinuse())
    if (s.layer == layer && s.changed != 0 && s.destination != nullptr) std::memset(s.destination, dman.border, size_t(s.width));
}

void dmanmarkregion(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (dman.spancount == 0) return;
  const int32_t y0 = std::max(y, 0), y1 = std::min(y + height, dman.screenheight);
  for (int32_t r = y0; r < y1; r++)
    for (int32_t k = dman.rowstart[size_t(r)]; k < dman.rowstart[size_t(r) + 1]; k++) {
      dmanspan &s = dman.spans[size_t(k)];
      if (s.x < x + width && s.x + s.width > x) s.changed = 1;
    }
}

window *dmantarget() { return dman.back != nullptr ? dman.back : getdisplaywindow(); }

// A span's place and kind taken from the span it repeats; its pointers are
// the caller's.  Field by field: a whole copy would read the padding after
// the last field.
static void copyspanplace(dmanspan &q, const dmanspan &p) {
  q.x = p.x;
  q.width = p.width;
  q.layer = p.layer;
  q.composed = p.composed;
  q.changed = p.changed;
  q.kind = p.kind;
}

void dmanbuildspans() {
  dman.spancount = 0;
  window *t = dmantarget();
  dmanitem *m = dmanmain();
  const bool view = m != nullptr && (m->flags & dmanused) != 0 && m->win != nullptr;
  if (view) {
    m->rowword = uint32_t(m->viewwidth) << 10;
    m->sourcerow = static_cast<const uint8_t *>(m->win->base) + m->win->rows[0];
  }
  for (int32_t i = 0; i < dman.spritecount; i++) {
    dmansprite &s = dman.sprites[size_t(i)];
    s.cursor = shapepixels(s.shape);
    s.rowcursor = s.firstrow;
    // Rows above the screen's top are passed over.
    if (s.y < 0) {
      const int32_t skip = std::min(-s.y, s.height);
      s.cursor += size_t(skip) * size_t(s.width);
      s.rowcursor += skip;
    }
  }
  const int32_t height = dman.screenheight;
  const int32_t twidth = t != nullptr ? t->width : 0, theight = t != nullptr ? t->height : 0;
  const int32_t tbytes = t != nullptr ? windowbits(t->bpp) / 8 : 0;
  // The spans a row asks for, in order: item 0's, then each sprite's.  A row
  // that asks for the same runs as the row above gets the same spans, each
  // source moved on by its layer's step from the row above.
  struct rowinput {
    const uint8_t *source;
    int32_t x, width;
    uint8_t layer, kind;
  };
  // This row's inputs and the row above's, swapped after each row.
  std::array<std::array<rowinput, dmanmaxsprites + 1>, 2> inputpair;
  rowinput *inputs = inputpair[0].data(), *above = inputpair[1].data();
  std::array<uint8_t, dmanrowspans> abovefrom{};
  int32_t abovecount = -1;
  // Every row holds at most dmanrowspans spans: the table has room for all.
  if (dman.spans.size() < size_t(std::max(height, 1)) * dmanrowspans)
    dman.spans.resize(size_t(std::max(height, 1)) * dmanrowspans);
  if (dman.rowstart.size() < size_t(height) + 1) dman.rowstart.resize(size_t(height) + 1);
  dmanspan *const out = dman.spans.data();
  int32_t used = 0;
  // A band: the rows after a built row up to bandend ask for the same runs as
  // it, found from where the view and the sprites start and end and where a
  // sprite's row runs change.  Their spans are the row above's moved on by
  // each span's own steps, without gathering the rows' inputs.
  int32_t bandend = 0;
  uint8_t *bandrow = nullptr;  // the target row of the row above
  std::array<ptrdiff_t, dmanrowspans> sourcestep, overlaystep;
  for (int32_t y = 0; y < height; y++) {
    dman.rowstart[size_t(y)] = used;
    if (y < bandend) {
      uint8_t *const row = pixelat(t, 0, y);
      const ptrdiff_t down = row - bandrow;
      bandrow = row;
      const int32_t first = dman.rowstart[size_t(y - 1)], n = used - first;
      for (int32_t k = 0; k < n; k++) {
        const dmanspan &p = out[first + k];
        dmanspan &q = out[used + k];
        q.source = p.source + sourcestep[size_t(k)];
        q.destination = p.destination + down;
        q.overlay = p.overlay + overlaystep[size_t(k)];
        copyspanplace(q, p);
      }
      used += n;
      continue;
    }
    int32_t count = 0;
    if (view && y >= m->y) {
      const bool half = (m->flags & dmanhalf) != 0;
      const int32_t last = m->y + (half ? 2 * m->height : m->height);
      if (y < last) {
        if (!half || (m->flags & dmandouble) != 0 || (y & 1) == 0)
          inputs[size_t(count++)] = {m->sourcerow, m->x, m->viewwidth, 0, 0};
        if (!half || (y & 1) != 0) m->sourcerow += m->win->pitch;
      }
    }
    for (int32_t i = 0; i < dman.spritecount; i++) {
      dmansprite &s = dman.sprites[size_t(i)];
      if (y < s.y || y >= s.y + s.height) {
        continue;
      }
      const dmanrow &r = dman.rows[size_t(s.rowcursor)];
      if (r.width > 0) inputs[size_t(count++)] = {s.cursor + r.x, s.x + r.x, r.width, uint8_t(i + 1), r.kind};
      s.cursor += s.width;
      s.rowcursor++;
    }
    if (t == nullptr || y >= theight) {
      abovecount = -1;
      continue;
    }
    uint8_t *const row = pixelat(t, 0, y);
    bool same = count == abovecount;
    for (int32_t k = 0; same && k < count; k++) {
      const rowinput &a = inputs[size_t(k)], &b = above[size_t(k)];
      same = a.x == b.x && a.width == b.width && a.layer == b.layer && a.kind == b.kind;
    }
    if (same) {
      std::array<ptrdiff_t, dmanmaxsprites + 1> step;  // only the row's own layers are read
      for (int32_t k = 0; k < count; k++)
        step[inputs[size_t(k)].layer] = inputs[size_t(k)].source - above[size_t(k)].source;
      const int32_t first = dman.rowstart[size_t(y - 1)], end = dman.rowstart[size_t(y)];
      for (int32_t k = first; k < end; k++) {
        // Read and written field by field, straight into the table: a whole
        // copy would read the padding after the last field, which the stores
        // of the row above have not yet reached.
        const dmanspan &p = out[k];
        dmanspan &q = out[used++];
        q.source = p.source + step[abovefrom[size_t(k - first)]];
        q.destination = row + p.x * tbytes;
        q.overlay = p.overlay != nullptr ? p.overlay + step[p.layer] : nullptr;
        copyspanplace(q, p);
      }
    } else {
      rowbuilder b;
      for (int32_t k = 0; k < count; k++) {
        const rowinput &in = inputs[size_t(k)];
        insertspan(b, in.source, in.x, in.width, in.layer, in.kind);
      }
      int32_t kept = 0;
      for (int32_t k = 0; k < b.count; k++) {
        const dmanspan &s = b.spans[size_t(k)];
        const int32_t width = std::min(s.width, twidth - s.x);
        if (width <= 0) continue;
        // Field by field: a copy of the whole span would read the destination
        // back before its store lands.
        dmanspan &q = out[used++];
        q.source = s.source;
        q.destination = row + s.x * tbytes;
        q.overlay = s.overlay;
        q.x = s.x;
        q.width = width;
        q.layer = s.layer;
        q.composed = s.composed;
        q.changed = s.changed;
        q.kind = s.kind;
        abovefrom[size_t(kept++)] = b.from[size_t(k)];
      }
    }
    std::swap(inputs, above);
    abovecount = count;
    // How far the band after this row reaches: the next row where the view
    // or a sprite starts or ends, or a sprite's row run changes.
    int32_t end = std::min(height, theight);
    if (view) {
      const bool half = (m->flags & dmanhalf) != 0;
      const int32_t last = m->y + (half ? 2 * m->height : m->height);
      if (y < m->y)
        end = std::min(end, m->y);
      else if (y < last)
        end = half ? y + 1 : std::min(end, last);
    }
    for (int32_t i = 0; i < dman.spritecount && end > y + 1; i++) {
      const dmansprite &s = dman.sprites[size_t(i)];
      if (y < s.y) {
        end = std::min(end, s.y);
      } else if (y < s.y + s.height) {
        const dmanrow &r = dman.rows[size_t(s.rowcursor - 1)];
        const int32_t stop = std::min(s.firstrow + s.height, s.rowcursor + (end - y - 1));
        int32_t k = s.rowcursor;
        while (k < stop) {
          const dmanrow &n = dman.rows[size_t(k)];
          if (n.x != r.x || n.width != r.width || n.kind != r.kind) break;
          k++;
        }
        end = y + 1 + (k - s.rowcursor);
      }
    }
    if (end <= y + 1) continue;
    // The band's rows are passed over: the view's and the sprites' cursors
    // move on past them now, and the row above's inputs to its last row.
    const int32_t rows = end - y - 1;
    std::array<ptrdiff_t, dmanmaxsprites + 1> step{};
    if (view && y >= m->y && y < m->y + m->height) {  // a band never starts inside a half-height view
      step[0] = m->win->pitch;
      m->sourcerow += ptrdiff_t(rows) * m->win->pitch;
    }
    for (int32_t i = 0; i < dman.spritecount; i++) {
      dmansprite &s = dman.sprites[size_t(i)];
      if (y < s.y || y >= s.y + s.height) continue;
      step[size_t(i + 1)] = s.width;
      s.cursor += size_t(rows) * size_t(s.width);
      s.rowcursor += rows;
    }
    for (int32_t k = 0; k < count; k++) above[size_t(k)].source += ptrdiff_t(rows) * step[above[size_t(k)].layer];
    const int32_t first = dman.rowstart[size_t(y)];
    for (int32_t k = 0; k < used - first; k++) {
      const dmanspan &p = out[first + k];
      sourcestep[size_t(k)] = step[abovefrom[size_t(k)]];
      overlaystep[size_t(k)] = p.overlay != nullptr ? step[p.layer] : 0;
    }
    bandrow = pixelat(t, 0, y);
    bandend = end;
  }
  dman.rowstart[size_t(height)] = used;
  dman.spancount = used;
  dman.dirty = 0;
}

// ---- the frame ----------------------------------------------------------------------

void dmanflush() {
  updatecursor();
  if (dman.renderer != 0) {
    drawcursor(0, 0);
    MORVEL_flushwindow();
    if (dman.skipflip == 0) MORVEL_pageflip();
    dman.skipflip = 0;
    return;
  }
  window *t = dmantarget();
  if (t == nullptr || t->id != windowid) return;
  dmanitem *m = dmanmain();
  if (dman.borderclear != 0) fillborder(t);
  window saved[2];
  savewindows(saved);
  if (dman.sixteen != 0) {
    if (m != nullptr && m->win != nullptr) {
      setcurrentwindow(m->win);
      for (int32_t i = 0; i < dman.spritecount; i++) {
        const dmansprite &s = dman.sprites[size_t(i)];
        // By the kinds of pixels its rows hold: plain, clear, or with shadow
        // (and translucent) pixels.
        if (s.kinds == 0)
          drawshape(s.shape, s.x, s.y);
        else if ((s.kinds & dmantranslucent) != 0 && (shapetypebyte(s.shape) & 0x7F) == SHAPE_8)
          drawtranslucent16(s.shape, s.x, s.y);
        else if ((s.kinds & (dmanshadow | dmanboth | dmantranslucent)) != 0)
          drawshapeshadow(s.shape, s.x, s.y);
        else
          drawshapetrans(s.shape, s.x, s.y);
      }
      drawcursor(0, 0);
      setcurrentwindow(t);
      drawview(m->win, m->x, m->y);
    }
  } else if (dman.spritecount == 0 && m != nullptr && m->win != nullptr && (m->flags & dmanhalf) == 0) {
    setcurrentwindow(m->win);
    drawcursor(-m->x, -m->y);
    setcurrentwindow(t);
    drawview(m->win, m->x, m->y);
    if (m->x != 0) {
      cursorrestore();
      cursorsave();
      drawcursor(0, 0);
    }
  } else {
    if (dman.dirty != 0) dmanbuildspans();
    dman.copyview = 1;
    setremaptable(dman.shadow.data());
    setcurrentwindow(t);
    if (t->width != 8) {
      composeall();
      drawpointerclipped(t);
    }
  }
  restorewindows(saved);
  if (dman.back != nullptr) {
    window *d = getdisplaywindow();
    if (d != nullptr && d->id == windowid && d != dman.back) {
      setcurrentwindow(d);
      drawshape(dman.back->base, 0, 0);
      restorewindows(saved);
    }
  }
  dman.spriteschanged = 0;
  dman.borderclear = 0;
  dman.skipflip = 0;
}

// ---- fade and translucency ----------------------------------------------------------

void dmansetfade(int32_t level) {
  dman.fade = level;
  makearenapalettes(level);
  if (dman.sixteen != 0) setcolourramp(8, uint32_t(int64_t(level) * 255 / 65536) << 24);
}

void dmansettranslucent(int32_t index, int32_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
  if (index < 246 || index > 253 || dman.renderer != 0) return;
  if (dman.sixteen != 0) {
    const uint32_t slot = (uint32_t(std::clamp(alpha >> 8, 0, 255)) << 24) | (uint32_t(red) << 16) |
                          (uint32_t(green) << 8) | blue;
    setcolourramp(index - 246, slot);
    sixteenslots[size_t(index - 246)] = slot;
    return;
  }
  const double a = double(alpha) / 65536.0;
  auto &table = dman.translucent[size_t(index - 246)];
  for (int32_t i = 0; i < 256; i++) {
    const uint32_t p = palette[size_t(i)];
    auto mix = [&](uint32_t c, uint32_t q) { return uint32_t(std::lround(double(c) * a + double(q) * (1.0 - a))); };
    const uint32_t r = mix(red, (p >> 16) & 0xFF), g = mix(green, (p >> 8) & 0xFF), b = mix(blue, p & 0xFF);
    table[size_t(i)] = nearestindex(0xFF000000u | (r << 16) | (g << 8) | b);
  }
}
