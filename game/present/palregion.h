// Palette regions of the 8-bit display palette: named index ranges whose
// colours are gathered from the loaded shapes (weighted by their pixels),
// merged down to the region's size by joining the closest pairs, written and
// the shapes re-indexed to them; and fades of the palette toward black or
// white over timer ticks.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t palregionmax = 8;
constexpr int32_t colourlistmax = 3500;

struct palhist {
  std::array<char, 8> name;
  std::array<uint32_t, 256> colours;  // 0x00RRGGBB; 255 is black with 0xFF on top
  std::array<int32_t, 256> counts;
  std::array<uint8_t, 256> inrange;
  void *set;
  palhist *next;
  int32_t flags;
  int32_t first, count;
};

struct palregion {
  std::array<char, 8> name;
  int32_t first, count;
  int32_t pending;
  int32_t flags;                      // bit 0 settled
  std::array<uint32_t, 256> colours;  // bytes blue, green, red, 0 by display index
  palhist *histograms;
};

struct colourentry {
  uint32_t colour;
  int32_t count;
  int32_t distance;
  int32_t nearest;
};

struct palettestate {
  std::array<palregion, palregionmax> regions;
  int32_t regioncount;
  int32_t selected;
  int32_t mergeflags;
  std::array<uint8_t, 768> fixed;
  int32_t d3, soft16;
  // The fade.
  int32_t fadelevel, fadetarget, fadestep, faderemaining, fadestart, faderunning;
  int32_t fadefirst, fadecount;
  std::array<std::array<uint16_t, 3>, 256> fadecurrent;  // 8.8
  std::array<std::array<int16_t, 3>, 256> fadesteps;
  std::array<std::array<uint8_t, 3>, 256> fadecolours;
  int32_t appliedlevel;
};
extern palettestate palettes;

void paletteinit(int32_t d3, int32_t soft16);
int32_t paletteaddregion(const char *name, int32_t first, int32_t last);
void paletteselect(int32_t region);
void palettedeselect();
void palettesetfixed(const void *paletteblock);
// Sets or clears bits of the merge flags.
void palettesetflags(int32_t flags);
void paletteclearflags(int32_t flags);
// Shows the display palette as a grid in the current window until a key.
void showpalette();
void paletteshapehook(void *set);
void paletteaddhist(const char *name, int32_t region, void *set, const uint8_t *rgb, int32_t first, int32_t count,
                    int32_t flags);
void paletteaddcolours(const char *name, int32_t region, int32_t count, const uint8_t *rgb, int32_t flags);
void palettesetregion(int32_t region, const uint8_t *rgb);
void palettegetregion(int32_t region, uint8_t *rgb);
void palettegetregionclear(int32_t region, uint8_t *rgb);
void palettesettle(int32_t region);
void palettesettleall();
// The colours of the regions in the mask at their indexes; 1 when any
// matched, with the lowest first index and the extent of those taken.
int32_t palettebuild(int32_t mask, uint8_t *rgb, int32_t *first = nullptr, int32_t *extent = nullptr);
void paletteinverse(int32_t mask);
void paletteaddshapes(int32_t region, void *set, int32_t flags);
void paletteremapset(const uint8_t *rgb, void *set, int32_t flags);
void remapshape(void *shape, const uint8_t *rgb, int32_t flags);
void palettemoveblock(int32_t region, void *set, int32_t index);
void paletteblendregion(int32_t region, const uint8_t *from, const uint8_t *to, int32_t t);
void paletteblendregionone(int32_t region, int32_t index, const uint8_t *from, const uint8_t *to, int32_t t);
uint32_t shapepixelcolour(const void *shape, int32_t pixel);
void palettefade(int32_t mask, int32_t level, int32_t ticks);
void palettefadestep();
// The fade level (16.16, 0x10000 normal).
int32_t palettefadelevel();
// A region's number by name, -1 for none.
int32_t paletteregion(const char *name);

// The merge of a colour list down to a count: the nearest pairs joined
// (the list's count is updated).
void mergecolourlist(colourentry *list, int32_t &n, int32_t target);
// The module as the program starts.
void resetpalettes();
