// Inverse colour tables: for every 15-bit RGB colour the usable palette entry
// nearest to the centre of its cell.  Each entry fills the cells it is
// nearer to than the entries before it, growing outwards from the cell its
// colour lies in: along blue within a row, row by row along green, slab by
// slab along red.  Distances are sums of per-channel squares built with
// running differences.  A direction ends where the entry's least possible
// distance reaches the largest distance stored in what lies beyond (kept
// for every row, every slab and the whole table), or, within a row, at the
// first cell not improved after improved ones (the cells of one row an entry
// wins are one run).  A cell takes an entry only when it is strictly nearer
// than the distance stored, so ties go to the lower index.
#include <algorithm>
#include <cstring>
#include <limits>

#include "mem.h"
#include "palette.h"
#include "pixel.h"
#include "pixtab.h"

uint8_t *inversetable = nullptr;

namespace {

constexpr int32_t cells = 32;  // per channel, 5 bits
constexpr int32_t cellwidth = 8;

// The largest of a row's or a slab's 32 distances (a loop the compiler
// vectorises).
uint32_t largest(const uint32_t *v) {
  uint32_t m = 0;
  for (int32_t k = 0; k < cells; k++) m = v[k] > m ? v[k] : m;
  return m;
}

struct fill {
  uint32_t *distances;
  uint8_t *table;
  uint8_t index = 0;
  // Squared distance along each channel from the entry's colour to every
  // cell centre, built with the running differences (x + 8)^2 - x^2.
  uint32_t red[cells], green[cells], blue[cells];
  // The largest distance stored in each row, each slab and the table.
  uint32_t rowmax[cells][cells];
  uint32_t slabmax[cells];
  uint32_t tablemax;

  static void axis(uint32_t *out, int32_t colour) {
    int32_t x = cellwidth / 2 - colour;  // centre of cell 0 less the colour
    int32_t d = x * x;
    int32_t step = 16 * x + 64;
    for (int32_t k = 0; k < cells; k++) {
      out[k] = static_cast<uint32_t>(d);
      d += step;
      step += 128;
    }
  }

  // One direction along blue from start; true when a cell took the entry.
  bool run(uint32_t base, uint32_t limit, uint32_t *dist, uint8_t *cell, int32_t start, int32_t step, bool detect) {
    bool changed = false;
    for (int32_t b = start; b >= 0 && b < cells; b += step) {
      uint32_t d = base + blue[b];
      if (d >= limit) break;
      if (d < dist[b]) {
        dist[b] = d;
        cell[b] = index;
        detect = changed = true;
      } else if (detect) {
        break;
      }
    }
    return changed;
  }

  bool line(int32_t r, int32_t g, int32_t bc) {
    uint32_t base = red[r] + green[g];
    if (base + blue[bc] >= rowmax[r][g]) return false;
    uint32_t *dist = distances + (r << 10) + (g << 5);
    uint8_t *cell = table + (r << 10) + (g << 5);
    bool up = run(base, rowmax[r][g], dist, cell, bc, 1, false);
    bool down = run(base, rowmax[r][g], dist, cell, bc - 1, -1, up);
    if (!up && !down) return false;
    rowmax[r][g] = largest(dist);
    return true;
  }

  bool slab(int32_t r, int32_t gc, int32_t bc) {
    uint32_t least = red[r] + blue[bc];
    if (least + green[gc] >= slabmax[r]) return false;
    bool changed = false;
    for (int32_t g = gc; g < cells && least + green[g] < slabmax[r]; g++) changed |= line(r, g, bc);
    for (int32_t g = gc - 1; g >= 0 && least + green[g] < slabmax[r]; g--) changed |= line(r, g, bc);
    if (changed) slabmax[r] = largest(rowmax[r]);
    return changed;
  }

  void entry(uint32_t colour) {
    int32_t R = static_cast<int32_t>((colour >> 16) & 0xFF), G = static_cast<int32_t>((colour >> 8) & 0xFF),
            B = static_cast<int32_t>(colour & 0xFF);
    axis(red, R);
    axis(green, G);
    axis(blue, B);
    int32_t rc = R >> 3, gc = G >> 3, bc = B >> 3;
    uint32_t least = green[gc] + blue[bc];
    bool changed = false;
    for (int32_t r = rc; r < cells && least + red[r] < tablemax; r++) changed |= slab(r, gc, bc);
    for (int32_t r = rc - 1; r >= 0 && least + red[r] < tablemax; r--) changed |= slab(r, gc, bc);
    if (changed) tablemax = largest(slabmax);
  }
};

}  // namespace

uint8_t *tgainversetable(const uint32_t *argb) {
  if (argb == nullptr) return nullptr;
  uint8_t *table = static_cast<uint8_t *>(reservememadr("inversetbl", inversetablesize, defaultmemtype));
  if (table == nullptr) return nullptr;
  uint32_t *distances =
      static_cast<uint32_t *>(reservememadr("inversetmp", inversetablesize * 4, defaultmemtype));
  if (distances == nullptr) {
    purgememadr(table);
    return nullptr;
  }
  // A cell no usable entry reaches keeps index 0.
  memset(table, 0, inversetablesize);
  for (int32_t i = 0; i < inversetablesize; i++) distances[i] = std::numeric_limits<uint32_t>::max();
  static fill f;  // 4 KB of bounds: kept off the stack
  f.distances = distances;
  f.table = table;
  for (auto &row : f.rowmax) std::fill(std::begin(row), std::end(row), std::numeric_limits<uint32_t>::max());
  std::fill(std::begin(f.slabmax), std::end(f.slabmax), std::numeric_limits<uint32_t>::max());
  f.tablemax = std::numeric_limits<uint32_t>::max();
  for (int32_t i = 0; i < 256; i++) {
    if (paletteusable[static_cast<size_t>(i)] == 0) continue;
    f.index = static_cast<uint8_t>(i);
    f.entry(argb[i]);
  }
  purgememadr(distances);
  return table;
}

uint8_t *vgainversetable(const uint8_t *vga) {
  if (vga == nullptr) return nullptr;
  uint32_t argb[256];
  vgapaltoargb(256, vga, argb);
  return tgainversetable(argb);
}

uint8_t *rgbinversetable(const uint8_t *rgb) {
  if (rgb == nullptr) return nullptr;
  uint32_t argb[256];
  rgbpaltoargb(256, rgb, argb);
  return tgainversetable(argb);
}

int32_t makeinversetable() {
  freeinversetable();
  inversetable = tgainversetable(palette.data());
  return inversetable != nullptr ? 1 : 0;
}

void freeinversetable() {
  if (inversetable != nullptr) purgememadr(inversetable);
  inversetable = nullptr;
}

void rgbtoindices(int32_t first, int32_t count, const uint8_t *rgb) {
  if (rgb == nullptr || first < 0 || first >= 256 || count <= 0) return;
  if (count > 256 - first) count = 256 - first;
  for (int32_t k = 0; k < count; k++, rgb += 3) {
    uint8_t index;
    if (inversetable != nullptr)
      index = inversetable[inverseindex(rgb[0], rgb[1], rgb[2])];
    else
      index = static_cast<uint8_t>(
          nearestcolour(palette.data(), uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2]));
    colourremaptable[static_cast<size_t>(first + k)] = index;
  }
}
