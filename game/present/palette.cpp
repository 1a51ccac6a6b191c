// Palette regions, colour merging and palette fades.
#include "present/palregion.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "convshp.h"
#include "createw.h"
#include "errors.h"
#include "graphics.h"
#include "keyboard.h"
#include "mem.h"
#include "palette.h"
#include "pixtab.h"
#include "present/scenehooks.h"
#include "present/texgroup.h"
#include "shape.h"
#include "systask.h"
#include "timer.h"

// Reduces the colours of many 8-bit shapes to fit index ranges of one 256-entry display palette,
// and blends or fades those ranges. Sets first queue histograms on a region; settling then merges
// the queued colours, writes the region's colours, re-indexes the queued sets and purges the
// histograms. After that the region counts as settled, and the shape hook remaps a new set at once
// instead of queuing it. The routines share the palettes state and also rewrite the global inverse
// table, paletteusable and colourremaptable. A fade is set up once and then advanced by repeated
// step calls that read the tick counter.
palettestate palettes{};

namespace {

// The squared terms of the colour distance 2 dR^2 + 3 dG^2 + dB^2.
struct squaretables {
  // Indexed by the absolute channel difference, 0 to 255. The largest sum of the three terms is 6
  // * 255 * 255 = 390150, below the 999999 that the searches start from.
  std::array<int32_t, 256> r2, g3, b1;
  squaretables() {
    for (int32_t v = 0; v < 256; v++) {
      r2[size_t(v)] = 2 * v * v;
      g3[size_t(v)] = 3 * v * v;
      b1[size_t(v)] = v * v;
    }
  }
};
const squaretables squares;

inline int32_t absdiff(uint32_t a, uint32_t b) { return a > b ? int32_t(a - b) : int32_t(b - a); }

// The distance of two 0x00RRGGBB colours, stopped once it reaches limit.
inline int32_t colourdistance(uint32_t a, uint32_t b, int32_t limit) {
  int32_t d = squares.g3[size_t(absdiff((a >> 8) & 0xFF, (b >> 8) & 0xFF))];
  // Green weighs most, so testing it first rejects far colours soonest. A result at or above limit
  // may be a partial sum, good only for rejecting the colour.
  if (d >= limit) return d;
  d += squares.r2[size_t(absdiff((a >> 16) & 0xFF, (b >> 16) & 0xFF))];
  if (d >= limit) return d;
  return d + squares.b1[size_t(absdiff(a & 0xFF, b & 0xFF))];
}

// Also refuses -1, the value palettes.selected holds when no region is selected.
bool validregion(int32_t r) { return r >= 0 && r < palettes.regioncount; }

bool tagged(const void *set, int32_t index, const char *tag) {
  char name[5] = {};
  getshapename(set, index, name);
  return std::memcmp(name, tag, 4) == 0;
}

// Re-indexes every 8-bit shape of a set (except "SWCH" ones) through a table,
// from the last shape to the first.
void reindexset(void *set, const uint8_t *table) {
  if (set == nullptr) return;
  for (int32_t i = getshapecount(set) - 1; i >= 0; i--) {
    void *s = getshape(set, i);
    // countpixels skips the same shapes. The two tests must agree, or pixels would be re-indexed
    // whose colours were never gathered.
    if (s == nullptr || shapetypebyte(s) != SHAPE_8 || tagged(set, i, "SWCH")) continue;
    remapbytes(shapepixels(s), table, shapewidth(s) * shapeheight(s));
  }
}

void identity(std::array<uint8_t, 256> &table) {
  for (int32_t i = 0; i < 256; i++) table[size_t(i)] = uint8_t(i);
}

// A set's own palette as RGB triples: the "!pal" shape's, else the first
// shape palette.
bool setpalette(const void *set, uint8_t *rgb) {
  const void *source = trylocateshape(set, "!pal");
  for (int32_t i = 0; source == nullptr && i < getshapecount(set); i++) {
    const void *s = getshape(set, i);
    if (s != nullptr && getshapeclut(s) != nullptr) source = s;
  }
  // rgb is left untouched here, so a caller that passed a zeroed buffer goes on with an all-black
  // palette.
  if (source == nullptr) return false;
  uint32_t argb[256];
  const uint32_t *p = getclutptr(source, argb);
  argbpaltorgb(256, p, rgb);
  return true;
}

// rgb holds given triples (a whole palette's 256 unless said).
palhist *newhist(const char *name, int32_t region, const uint8_t *rgb, int32_t first, int32_t count, int32_t flags,
                 void *set, int32_t given = 256) {
  auto *h = static_cast<palhist *>(reservememadr("HIST", int32_t(sizeof(palhist)), defaultmemtype));
  if (h == nullptr) return nullptr;
  std::memset(static_cast<void *>(h), 0, sizeof(palhist));
  // At most eight characters are kept, and a name of exactly eight has no terminator.
  if (name != nullptr) std::memcpy(h->name.data(), name, std::min(std::strlen(name), h->name.size()));
  // given bounds the reading of rgb, because paletteaddcolours passes a list that may be shorter
  // than 256 triples. Entries beyond it become black.
  for (int32_t i = 0; i < 255; i++)
    h->colours[size_t(i)] = rgb != nullptr && i < given
                                ? uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2]
                                : 0;
  // The top byte keeps this entry apart from plain black when settleregion compares colours for
  // equality. Their distance is still 0, since only the low three bytes are measured.
  h->colours[255] = 0xFF000000u;
  for (int32_t i = first; i < first + count && i < 256; i++)
    if (i >= 0) h->inrange[size_t(i)] = 1;
  h->first = first;
  h->count = count;
  h->flags = flags;
  h->set = set;
  // The region must have passed validregion already. Histograms are put at the head of the list,
  // so settling visits the newest first, and without pending it would not visit them at all.
  palregion &r = palettes.regions[size_t(region)];
  h->next = r.histograms;
  r.histograms = h;
  r.pending = 1;
  return h;
}

void countpixels(palhist *h, const void *set) {
  for (int32_t i = 0; i < getshapecount(set); i++) {
    const void *s = getshape(set, i);
    if (s == nullptr || shapetypebyte(s) != SHAPE_8 || tagged(set, i, "SWCH")) continue;
    const uint8_t *p = shapepixels(s);
    const int32_t n = shapewidth(s) * shapeheight(s);
    for (int32_t k = 0; k < n; k++) h->counts[p[k]]++;
  }
}

int32_t findnearest(const colourentry *list, int32_t n, int32_t self, int32_t &best) {
  // Any real distance is below this start value, so a list of two or more always yields an entry.
  // Ties keep the lowest index; a single entry yields -1.
  best = 999999;
  int32_t at = -1;
  const uint32_t c = list[self].colour;
  for (int32_t j = 0; j < n; j++) {
    if (j == self) continue;
    const int32_t d = colourdistance(c, list[j].colour, best);
    if (d < best) {
      best = d;
      at = j;
    }
  }
  return at;
}

void sendregion(const palregion &r) {
  std::array<uint32_t, 256> argb{};
  // argb is filled from 0 although the region starts at r.first, because the call below takes the
  // first display index separately.
  for (int32_t i = 0; i < r.count; i++) argb[size_t(i)] = r.colours[size_t(r.first + i)] | 0xFF000000u;
  setargbpalette(r.first, r.count, argb.data());
}

inline uint8_t blendbyte(uint8_t from, uint8_t to, int32_t t) {
  // t is 16.16, with 0 giving from and 0x10000 giving to. The half added takes the sign of the
  // product, as the division truncates toward zero: at 0x8000, 0 to 5 gives 3 and 5 to 0 gives 5 -
  // 3 = 2.
  return uint8_t(int32_t(from) + (t * (int32_t(to) - int32_t(from)) + (t * (int32_t(to) - int32_t(from)) >= 0 ? 32768 : -32768)) / 65536);
}

uint32_t rgbword(const uint8_t *p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }

}  // namespace

void resetpalettes() {
  // (Histograms waiting on a region are blocks of the memory pool; they are
  // forgotten with it.)
  palettes = palettestate{};
  // With -1 the shape hook ignores sets until a region is selected.
  palettes.selected = -1;
  palettes.fadelevel = 0xC000;
  palettes.appliedlevel = 0x10000;
}

void paletteinit(int32_t d3, int32_t soft16) {
  resetpalettes();
  palettes.d3 = d3;
  palettes.soft16 = soft16;
  // Region 0 does not exist yet at this point; the hook still does nothing until paletteaddregion
  // has created it.
  palettes.selected = 0;
}

int32_t paletteaddregion(const char *name, int32_t first, int32_t last) {
  scenehooknote(std::string("paletteaddregion ") + std::string(name) + " " + std::to_string(first) + " " +
                std::to_string(last));
  if (palettes.regioncount >= palregionmax) abortmessage("paletteaddregion - TOO MANY REGIONS\n");
  // Keeps the index inside the region array if abortmessage returns.
  if (palettes.regioncount >= palregionmax) return -1;
  const int32_t n = palettes.regioncount++;
  palregion &r = palettes.regions[size_t(n)];
  r = palregion{};
  if (name != nullptr) std::memcpy(r.name.data(), name, std::min(std::strlen(name), r.name.size()));
  r.first = first < 0 ? 0 : first > 255 ? 255 : first;
  // The count uses the clamped first index. For example, -5 to 9 becomes first 0 with count 10,
  // 240 to 300 is cut to 16 entries, and a last index below first gives an empty region.
  r.count = last - r.first + 1;
  if (r.count < 0) r.count = 0;
  if (r.first + r.count > 256) r.count = 256 - r.first;
  return n;
}

int32_t paletteregion(const char *name) {
  // Only eight characters take part, matching what paletteaddregion stores, so longer names that
  // share their first eight are the same name. With duplicates the lowest number wins.
  for (int32_t i = 0; i < palettes.regioncount; i++)
    if (std::strncmp(palettes.regions[size_t(i)].name.data(), name, 8) == 0) return i;
  return -1;
}

void paletteselect(int32_t region) {
  palettes.selected = region;
  // Selecting clears the merge flags, so flags and a fixed palette have to be set after the
  // selection.
  palettes.mergeflags = 0;
}

void palettedeselect() {
  palettes.selected = -1;
  palettes.mergeflags = 0;
}

void palettesetflags(int32_t flags) { palettes.mergeflags |= flags; }

void paletteclearflags(int32_t flags) { palettes.mergeflags &= ~flags; }

void showpalette() {
  // The 256 display entries as a 16 x 16 grid of 16-pixel boxes, shown until
  // a key is pressed.
  std::array<uint32_t, 256> argb{};
  if (currentwindow.bpp != 8) getargbpalette(0, 256, argb.data());
  for (int32_t i = 0; i < 256; i++) {
    const uint32_t pixel = currentwindow.bpp == 8 ? uint32_t(i) : getcolour(argb[size_t(i)] | 0xFF000000u);
    // Index 37, for example, lands in column 5 of row 2, at x 80 and y 32.
    fillrect((i & 15) * 16, (i >> 4) * 16, 16, 16, pixel);
  }
  inkey();
}

void palettesetfixed(const void *block) {
  if (block == nullptr) return;
  uint32_t argb[256];
  argbpaltorgb(256, clutargb(block, argb), palettes.fixed.data());
  // Bit value 2 makes the shape hook use these colours instead of each set's own. Selecting or
  // deselecting a region drops the bit but leaves the colours stored.
  palettes.mergeflags |= 2;
}

void paletteshapehook(void *set) {
  if (set == nullptr || !validregion(palettes.selected)) return;
  palregion &r = palettes.regions[size_t(palettes.selected)];
  // The region's colours are already fixed, so the set is converted to them now and adds no
  // colours of its own.
  if (r.flags & 1) {
    std::array<uint8_t, 768> rgb{};
    if (palettes.mergeflags & 2) rgb = palettes.fixed;
    else setpalette(set, rgb.data());
    paletteremapset(rgb.data(), set, palettes.mergeflags);
    return;
  }
  std::array<uint8_t, 768> rgb{};
  if (palettes.mergeflags & 2) rgb = palettes.fixed;
  else setpalette(set, rgb.data());
  // The histogram keeps the set pointer, and settling writes through it, so the set must stay
  // loaded until the region is settled.
  paletteaddhist("ADD", palettes.selected, set, rgb.data(), 0, 256, palettes.mergeflags);
}

void paletteaddhist(const char *name, int32_t region, void *set, const uint8_t *rgb, int32_t first, int32_t count,
                    int32_t flags) {
  if (!validregion(region)) return;
  palhist *h = newhist(name, region, rgb, first, count, flags, set);
  if (h != nullptr && set != nullptr) countpixels(h, set);
  systemtask(0);
}

void paletteaddcolours(const char *name, int32_t region, int32_t count, const uint8_t *rgb, int32_t flags) {
  if (!validregion(region)) return;
  if (count > 256) count = 256;
  // The caller gives count colours, not a whole palette.
  palhist *h = newhist(name, region, rgb, 0, count, flags, nullptr, count);
  if (h == nullptr) return;
  // Each colour counts as one pixel, since settleregion passes over entries with a count of 0.
  // With no set attached, nothing is re-indexed for this histogram.
  for (int32_t i = 0; i < count; i++) h->counts[size_t(i)] = 1;
  systemtask(0);
}

void palettesetregion(int32_t region, const uint8_t *rgb) {
  if (!validregion(region) || rgb == nullptr) return;
  palregion &r = palettes.regions[size_t(region)];
  // rgb begins with the region's own first colour, unlike palettegetregion, which places colours
  // by display index.
  for (int32_t i = 0; i < r.count; i++) r.colours[size_t(r.first + i)] = rgbword(rgb + i * 3);
  // Settling now leaves these colours alone until another histogram is queued on the region.
  r.pending = 0;
}

void palettegetregion(int32_t region, uint8_t *rgb) {
  if (!validregion(region) || rgb == nullptr) return;
  const palregion &r = palettes.regions[size_t(region)];
  // Only the region's own entries are written, so palettebuild can gather several regions into one
  // 768-byte buffer.
  for (int32_t i = r.first; i < r.first + r.count; i++) {
    const uint32_t c = r.colours[size_t(i)];
    rgb[i * 3] = uint8_t(c >> 16);
    rgb[i * 3 + 1] = uint8_t(c >> 8);
    rgb[i * 3 + 2] = uint8_t(c);
  }
}

void palettegetregionclear(int32_t region, uint8_t *rgb) {
  if (rgb != nullptr) std::memset(rgb, 0, 768);
  palettegetregion(region, rgb);
}

void mergecolourlist(colourentry *list, int32_t &n, int32_t target) {
  for (int32_t i = 0; i < n; i++) {
    list[i].nearest = findnearest(list, n, i, list[i].distance);
    if ((i & 63) == 63) systemtask(0);
  }
  // Each pass removes one entry, and the last one is never removed, even for a target of 0. For
  // blues 0, 1 and 255 with target 2, the distances are 1, 1 and 64516: entry 0 is joined to entry
  // 1, leaving 1 and 255.
  while (n > target && n > 1) {
    int32_t m = 0;
    for (int32_t i = 1; i < n; i++)
      if (list[i].distance < list[m].distance) m = i;
    // Distance alone picks the pair. The surviving entry keeps its colour unchanged and takes over
    // the count, which must be added before the shift below moves that entry.
    const int32_t into = list[m].nearest;
    if (into >= 0) list[into].count += list[m].count;
    for (int32_t i = m; i + 1 < n; i++) list[i] = list[i + 1];
    n--;
    for (int32_t i = 0; i < n; i++) {
      // The links are indexes, so those past the removed entry move down by one. Those that
      // pointed at it are marked -2 and searched again only after all links are corrected.
      if (list[i].nearest == m) list[i].nearest = -2;
      else if (list[i].nearest > m) list[i].nearest--;
    }
    for (int32_t i = 0; i < n; i++)
      if (list[i].nearest == -2) list[i].nearest = findnearest(list, n, i, list[i].distance);
    systemtask(0);
  }
}

namespace {

void settleregion(int32_t region, colourentry *list) {
  systemtask(0);
  palregion &r = palettes.regions[size_t(region)];
  if (r.pending == 0) return;
  int32_t n = 0;
  for (const palhist *h = r.histograms; h != nullptr; h = h->next) {
    // A histogram with bit value 8 contributes no colours, yet its set is still re-indexed further
    // down.
    if (h->flags & 8) continue;
    for (int32_t i = 0; i < 256; i++) {
      if (h->counts[size_t(i)] <= 0 || h->inrange[size_t(i)] == 0) continue;
      const uint32_t c = h->colours[size_t(i)];
      int32_t at = -1;
      for (int32_t k = 0; k < n; k++)
        if (list[k].colour == c) {
          at = k;
          break;
        }
      if (at < 0 && n >= colourlistmax) {
        // The list is full: the colour's pixels go to its nearest one.
        int32_t best = 999999;
        // This search replaces a new entry once colourlistmax is reached, so list must have room
        // for that many entries.
        for (int32_t k = 0; k < n; k++) {
          const int32_t d = colourdistance(c, list[k].colour, best);
          if (d < best) {
            best = d;
            at = k;
          }
        }
      }
      if (at >= 0) {
        list[at].count += h->counts[size_t(i)];
      } else {
        list[n] = colourentry{c, h->counts[size_t(i)], 999999, -1};
        n++;
      }
    }
  }
  int32_t slots = r.count;
  if (r.first <= 127 && 127 <= r.first + r.count) slots--;
  if (n > slots) mergecolourlist(list, n, r.count);
  for (int32_t i = 0; i < r.first; i++) paletteusable[size_t(i)] = 0;
  const bool has127 = r.first <= 127 && 127 < r.first + r.count;
  // Index 127 is never given a colour, so a full list in a region holding it writes one entry
  // fewer. For region 0 to 255 with 300 colours, the merge stops at 256 and 255 are written.
  const int32_t writes = has127 && n >= r.count ? n - 1 : n;
  int32_t index = r.first;
  // When colours run out before the region does, the remaining indexes keep their earlier colour
  // and usable mark.
  for (int32_t k = 0; k < writes && index < r.first + r.count; k++, index++) {
    if (index == 127) {
      paletteusable[127] = 0;
      index++;
      if (index >= r.first + r.count) break;
    }
    r.colours[size_t(index)] = list[k].colour & 0x00FFFFFFu;
    paletteusable[size_t(index)] = 1;
  }
  for (int32_t i = r.first + r.count; i < 256; i++) paletteusable[size_t(i)] = 0;
  if (r.first == 0) {
    // Index 0 has to be black. Its colour moves to the darkest entry, whose own colour is given
    // up: with 0x808080 at 0 and 0x010101 at 5, entry 5 becomes 0x808080. This must come before
    // the inverse table is built from these colours.
    int32_t darkest = -1, dark = 1 << 30;
    for (int32_t i = 0; i < r.count; i++) {
      if (i == 127) continue;
      const uint32_t c = r.colours[size_t(i)];
      const int32_t sum = int32_t((c >> 16) & 0xFF) + int32_t((c >> 8) & 0xFF) + int32_t(c & 0xFF);
      if (sum < dark) {
        dark = sum;
        darkest = i;
      }
    }
    if (darkest >= 0) r.colours[size_t(darkest)] = r.colours[0];
    r.colours[0] = 0;
  }
  freeinversetable();
  inversetable = tgainversetable(r.colours.data());
  systemtask(0);
  // The conversion below works through the global colourremaptable, so its former content is kept
  // and put back after each set.
  std::array<uint8_t, 256> saved = colourremaptable;
  for (palhist *h = r.histograms; h != nullptr;) {
    palhist *next = h->next;
    // A set drawn through its group's own 16-bit pixel table keeps its
    // indexes: its colours only count toward the region.
    if (h->set != nullptr && !texsetownpalette(h->set)) {
      int32_t k = h->count;
      // Index 255 is left out of the remap, and 254 too under bit value 1. For first 0 and count
      // 256, k becomes 255, or 254 with the flag, the same limits buildremap uses.
      if (h->first + h->count >= 256) {
        k--;
        if (h->first + k >= 255 && (h->flags & 1)) k--;
      }
      std::array<uint8_t, 768> rgb{};
      for (int32_t i = 0; i < k && h->first + i < 256; i++) {
        const uint32_t c = h->colours[size_t(h->first + i)];
        rgb[size_t(i * 3)] = uint8_t(c >> 16);
        rgb[size_t(i * 3 + 1)] = uint8_t(c >> 8);
        rgb[size_t(i * 3 + 2)] = uint8_t(c);
      }
      // Starting from identity leaves indexes outside the converted range as they are.
      identity(colourremaptable);
      rgbtoindices(h->first, k, rgb.data());
      const std::array<uint8_t, 256> table = colourremaptable;
      reindexset(h->set, table.data());
      colourremaptable = saved;
      systemtask(0);
    }
    // next was read beforehand because the histogram is gone after this call.
    purgememadr(h);
    h = next;
  }
  r.histograms = nullptr;
  // From here on the shape hook remaps sets immediately.
  r.flags |= 1;
}

}  // namespace

void palettesettle(int32_t region) {
  if (!validregion(region)) return;
  auto *list = static_cast<colourentry *>(
      reservememadr("MEGAHIST", int32_t(sizeof(colourentry) * colourlistmax + 4), defaultmemtype));
  // Without the scratch list the region stays unsettled, and its histograms remain queued for a
  // later attempt.
  if (list == nullptr) return;
  settleregion(region, list);
  purgememadr(list);
}

void palettesettleall() {
  auto *list = static_cast<colourentry *>(
      reservememadr("MEGAHIST", int32_t(sizeof(colourentry) * colourlistmax + 4), defaultmemtype));
  if (list == nullptr) return;
  // One list serves all regions in turn, since settleregion starts its own count at 0.
  for (int32_t i = 0; i < palettes.regioncount; i++) settleregion(i, list);
  purgememadr(list);
  // Settling a region marks the indexes outside it unusable, so the marks are set afresh once all
  // regions are done.
  for (int32_t i = 0; i < 256; i++) paletteusable[size_t(i)] = (i == 127 || (i >= 240 && i <= 251)) ? 0 : 1;
}

int32_t palettebuild(int32_t mask, uint8_t *rgb, int32_t *first, int32_t *extent) {
  if (rgb != nullptr) std::memset(rgb, 0, 768);
  int32_t low = 256, high = -1;
  bool any = false;
  for (int32_t i = 0; i < palettes.regioncount; i++) {
    if (!(mask & (1 << i))) continue;
    const palregion &r = palettes.regions[size_t(i)];
    if (rgb != nullptr) palettegetregion(i, rgb);
    any = true;
    if (r.first < low) low = r.first;
    // The extent spans gaps between the chosen regions. With regions at 0 to 15 and 32 to 47 it is
    // 48, and entries 16 to 31 stay black in rgb.
    if (r.first + r.count - 1 > high) high = r.first + r.count - 1;
  }
  if (first != nullptr) *first = any ? low : 0;
  if (extent != nullptr) *extent = any ? high - low + 1 : 0;
  return any ? 1 : 0;
}

void paletteinverse(int32_t mask) {
  std::array<uint8_t, 768> rgb{};
  // Indexes outside the masked regions enter the new inverse table as black.
  palettebuild(mask, rgb.data());
  freeinversetable();
  inversetable = rgbinversetable(rgb.data());
}

void paletteaddshapes(int32_t, void *set, int32_t flags) {
  std::array<uint8_t, 768> rgb{};
  // The choice follows the flags argument, not palettes.mergeflags, and the set is remapped at
  // once without a histogram.
  if (flags & 2) rgb = palettes.fixed;
  else if (set != nullptr) setpalette(set, rgb.data());
  paletteremapset(rgb.data(), set, flags);
}

namespace {

void buildremap(const uint8_t *rgb, int32_t flags, std::array<uint8_t, 256> &table) {
  // Indexes from n upward keep their value, so 255 is never remapped. Bit value 4 takes precedence
  // over 1 when both are set.
  const int32_t n = (flags & 4) ? 248 : (flags & 1) ? 254 : 255;
  const std::array<uint8_t, 256> saved = colourremaptable;
  identity(colourremaptable);
  rgbtoindices(0, n, rgb);
  table = colourremaptable;
  colourremaptable = saved;
}

}  // namespace

void paletteremapset(const uint8_t *rgb, void *set, int32_t flags) {
  if (rgb == nullptr || set == nullptr) return;
  std::array<uint8_t, 256> table{};
  buildremap(rgb, flags, table);
  reindexset(set, table.data());
}

void remapshape(void *shape, const uint8_t *rgb, int32_t flags) {
  if (shape == nullptr || rgb == nullptr || shapetypebyte(shape) != SHAPE_8) return;
  std::array<uint8_t, 256> table{};
  buildremap(rgb, flags, table);
  remapbytes(shapepixels(shape), table.data(), shapewidth(shape) * shapeheight(shape));
}

void palettemoveblock(int32_t region, void *set, int32_t index) {
  if (!validregion(region) || set == nullptr) return;
  const palregion &r = palettes.regions[size_t(region)];
  std::array<uint8_t, 256> table{};
  identity(table);
  for (int32_t i = 0; i < r.count && index + i < 256; i++)
    if (index + i >= 0) table[size_t(index + i)] = uint8_t(r.first + i);
  reindexset(set, table.data());
}

void paletteblendregion(int32_t region, const uint8_t *from, const uint8_t *to, int32_t t) {
  if (!validregion(region) || from == nullptr || to == nullptr) return;
  palregion &r = palettes.regions[size_t(region)];
  for (int32_t i = 0; i < r.count; i++) {
    const uint8_t *a = from + i * 3, *b = to + i * 3;
    r.colours[size_t(r.first + i)] = uint32_t(blendbyte(a[0], b[0], t)) << 16 | uint32_t(blendbyte(a[1], b[1], t)) << 8 |
                                     blendbyte(a[2], b[2], t);
  }
  // Under a fade the display is left alone, but the blended colours are stored, and the next
  // palettefade takes its target from them.
  if (palettes.appliedlevel == 0x10000) sendregion(r);
}

void paletteblendregionone(int32_t region, int32_t index, const uint8_t *from, const uint8_t *to, int32_t t) {
  if (!validregion(region) || from == nullptr || to == nullptr || index < 0 || index > 255) return;
  palregion &r = palettes.regions[size_t(region)];
  const uint8_t *a = from + index * 3, *b = to + index * 3;
  const uint32_t c =
      uint32_t(blendbyte(a[0], b[0], t)) << 16 | uint32_t(blendbyte(a[1], b[1], t)) << 8 | blendbyte(a[2], b[2], t);
  // index picks one colour from the two palettes, not a place in the region; the whole region gets
  // that single blended colour.
  for (int32_t i = 0; i < r.count; i++) r.colours[size_t(r.first + i)] = c;
  if (palettes.appliedlevel == 0x10000) sendregion(r);
}

uint32_t shapepixelcolour(const void *shape, int32_t pixel) {
  if (shape == nullptr) return 0xFF000008u;
  const void *clut = getshapeclut(shape);
  if (clut != nullptr) {
    const int32_t type = shapetypebyte(clut) & 0x7F;
    const auto *e = static_cast<const uint8_t *>(clut) + shapeheadersize;
    const int32_t n = shapewidth(clut);
    const int32_t i = pixel & 0xFF;
    // ARGB entries lie in memory as blue, green, red, alpha. An index beyond the table falls
    // through to the cases below.
    if (type == CLUT_ARGB && i < n) return 0xFF000000u | (uint32_t(e[i * 4 + 2]) << 16 | uint32_t(e[i * 4 + 1]) << 8 | e[i * 4]);
    if (type == CLUT_RGB && i < n) return 0xFF000000u | rgbword(e + i * 3);
  }
  if (palettes.soft16 != 0 && palettes.d3 == 0) {
    const uint32_t p = uint32_t(pixel) & 0xFFFF;
    // The channels are scaled up without filling their low bits, so 0xFFFF in 5-6-5 gives
    // 0xF8FCF8, not full white.
    if (displaydepth.load() == 16)
      return 0xFF000000u | ((p >> 11) & 31) * 8 << 16 | ((p >> 5) & 63) * 4 << 8 | (p & 31) * 8;
    return 0xFF000000u | ((p >> 10) & 31) * 8 << 16 | ((p >> 5) & 31) * 8 << 8 | (p & 31) * 8;
  }
  return 0xFF000008u;
}

void palettefade(int32_t mask, int32_t level, int32_t ticks) {
  if (palettes.d3 != 0) return;
  // Prevents a division by zero in the steps below.
  if (ticks < 1) ticks = 1;
  palettes.fadestep = (level - palettes.fadelevel) / ticks;
  // The level moves one step at once. From 0xC000 to 0 in 10 ticks the step is -4915 and the level
  // reads 44237 right away; the truncated remainder is made up when the last step sets the target
  // exactly.
  palettes.fadelevel += palettes.fadestep;
  palettes.fadetarget = level;
  palettes.fadestart = timerticks.load();
  palettes.faderemaining = ticks;
  palettes.faderunning = 1;
  std::array<uint8_t, 768> rgb{};
  int32_t first = 0, count = 0;
  // With no region in the mask the level still runs to its target, but a count of 0 keeps
  // palettefadestep from touching the display.
  if (palettebuild(mask, rgb.data(), &first, &count) == 0) {
    palettes.appliedlevel = level;
    palettes.fadefirst = palettes.fadecount = 0;
    return;
  }
  for (int32_t i = first * 3; i < (first + count) * 3; i++) {
    const int32_t b = rgb[size_t(i)];
    // Up to 0x10000 colours scale toward black, above it they mix toward white. A value of 100
    // becomes 50 at 0x8000 and 178 at 0x18000.
    if (level <= 0x10000) rgb[size_t(i)] = uint8_t((int64_t(b) * level + 32768) / 65536);
    else rgb[size_t(i)] = uint8_t(b + (int64_t(255 - b) * (level - 0x10000) + 32768) / 65536);
  }
  palettes.appliedlevel = level <= 0x10000 ? level : level - 0x10000;
  palettes.fadefirst = first;
  palettes.fadecount = count;
  std::array<uint32_t, 256> current{};
  // Starting from what the display shows now lets a fade that interrupts another continue without
  // a jump.
  getargbpalette(first, count, current.data());
  for (int32_t i = 0; i < count; i++) {
    const uint32_t c = current[size_t(i)];
    const uint8_t now[3] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
    for (int32_t ch = 0; ch < 3; ch++) {
      const int32_t target = rgb[size_t((first + i) * 3 + ch)];
      palettes.fadecolours[size_t(i)][size_t(ch)] = uint8_t(target);
      palettes.fadecurrent[size_t(i)][size_t(ch)] = uint16_t(now[ch] * 256);
      // Steps are 8.8 per tick. From 2 ticks up they fit 16 bits, as 255 * 256 / 2 is 32640; with
      // 1 tick, palettefadestep goes straight to the target once a tick has passed.
      palettes.fadesteps[size_t(i)][size_t(ch)] = int16_t((target * 256 - now[ch] * 256) / ticks);
    }
  }
}

void palettefadestep() {
  scenehooknote("palettefadestep");
  if (palettes.faderunning == 0 || palettes.d3 != 0) return;
  const int32_t now = timerticks.load();
  const int32_t elapsed = now - palettes.fadestart;
  std::array<uint32_t, 256> argb{};
  const int32_t count = palettes.fadecount;
  if (elapsed < palettes.faderemaining) {
    palettes.fadelevel += elapsed * palettes.fadestep;
    for (int32_t i = 0; i < count; i++) {
      auto &c = palettes.fadecurrent[size_t(i)];
      // Several ticks may have passed since the last call. Going from 100 to 50 in 10 ticks, the
      // step is -1280, and after 3 ticks 25600 - 3840 = 21760 shows as 85.
      for (int32_t ch = 0; ch < 3; ch++)
        c[size_t(ch)] = uint16_t(c[size_t(ch)] + elapsed * palettes.fadesteps[size_t(i)][size_t(ch)]);
      argb[size_t(i)] = 0xFF000000u | uint32_t(c[0] >> 8) << 16 | uint32_t(c[1] >> 8) << 8 | uint32_t(c[2] >> 8);
    }
    palettes.faderemaining -= elapsed;
  } else {
    // The stored targets are used instead of the running sums, so truncation in the steps leaves
    // no error at the end.
    for (int32_t i = 0; i < count; i++) {
      const auto &t = palettes.fadecolours[size_t(i)];
      argb[size_t(i)] = 0xFF000000u | uint32_t(t[0]) << 16 | uint32_t(t[1]) << 8 | t[2];
    }
    palettes.fadelevel = palettes.fadetarget;
    palettes.faderemaining = 0;
    palettes.faderunning = 0;
  }
  if (count > 0) setargbpalette(palettes.fadefirst, count, argb.data());
  // Elapsed time is measured from the previous call, matching the remaining ticks reduced above.
  palettes.fadestart = now;
}

int32_t palettefadelevel() {
  scenehooknote("palettefadelevel");
  return palettes.fadelevel;
}
