// Anti-aliased wide lines.
#include "aaline.h"

#include <cstdlib>

#include "createw.h"
#include "fixmath.h"
#include "mem.h"
#include "palette.h"
#include "pixel.h"

namespace {

uint8_t nearestindex(const uint8_t *inverse, int32_t r, int32_t g, int32_t b) {
  if (inverse != nullptr) return inverse[inverseindex(uint32_t(r), uint32_t(g), uint32_t(b))];
  return uint8_t(nearestcolour(nullptr, 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b)));
}

}  // namespace

uint8_t *makeaalias(int32_t red, int32_t green, int32_t blue, const uint8_t *rgb, int32_t memclass) {
  uint8_t *t = static_cast<uint8_t *>(reservememadr("AALIAS", aaliassize, uint32_t(memclass)));
  if (t == nullptr) return nullptr;
  const uint8_t *inverse = inversetable;
  t[0] = nearestindex(inverse, red, green, blue);
  t[1] = uint8_t(red);
  t[2] = uint8_t(green);
  t[3] = uint8_t(blue);
  for (int32_t k = 1; k <= 16; k++) {
    for (int32_t i = 0; i < 256; i++) {
      const uint8_t *p = rgb + 3 * i;
      int32_t r = fixlerp(p[0], red, k * 0x1000), g = fixlerp(p[1], green, k * 0x1000),
              b = fixlerp(p[2], blue, k * 0x1000);
      t[aaliaslevels + (k - 1) * 256 + i] = nearestindex(inverse, r, g, b);
    }
  }
  return t;
}

namespace {

// The walk of one line: the position along the major axis and its end, the
// two band edges across it with their steps, the table and colour, and
// whether the major axis is y (rows) or x (columns).
struct aawalk {
  int32_t pos, end;
  int32_t e1, e2, step1, step2;
  const uint8_t *table;
  uint8_t colour;
  bool rows;
  bool outside;  // the band starts partly outside the box across the axis
};
aawalk walk;

int32_t fixmulround(int32_t a, int32_t b) {
  int64_t p = int64_t(a) * b;
  return int32_t((p + 0x8000) >> 16);
}

// Across-axis and along-axis bounds of a box for the walk's axis.
void acrossbounds(const fixedbox &b, int32_t &lo, int32_t &hi) {
  lo = walk.rows ? b.minx : b.miny;
  hi = walk.rows ? b.maxx : b.maxy;
}
void alongbounds(const fixedbox &b, int32_t &lo, int32_t &hi) {
  lo = walk.rows ? b.miny : b.minx;
  hi = walk.rows ? b.maxy : b.maxx;
}

// A pixel of the current line: (across, along) for the walk's axis.
void plot(int32_t across, int32_t along, int32_t level, bool careful) {
  int32_t x = walk.rows ? across : along, y = walk.rows ? along : across;
  if (careful) {
    uint32_t p = readpixel(x, y);
    const window &w = currentwindow;
    if (x < w.minx || x >= w.maxx || y < w.miny || y >= w.maxy) return;
    writepixel(x, y, walk.table[aaliaslevels + level * 256 + (p & 0xFF)]);
  } else {
    uint8_t *d = static_cast<uint8_t *>(currentwindow.base) + currentwindow.rows[y] + currentwindow.columns[x];
    *d = walk.table[aaliaslevels + level * 256 + *d];
  }
}

void interior(int32_t from, int32_t to, int32_t along, bool careful) {
  if (to < from) return;
  if (careful) {
    if (walk.rows)
      fillrect(from, along, to - from + 1, 1, walk.colour);
    else
      fillrect(along, from, 1, to - from + 1, walk.colour);
    return;
  }
  for (int32_t c = from; c <= to; c++) {
    int32_t x = walk.rows ? c : along, y = walk.rows ? along : c;
    *(static_cast<uint8_t *>(currentwindow.base) + currentwindow.rows[y] + currentwindow.columns[x]) = walk.colour;
  }
}

// One row (or column) of the band between the edges.
void drawspan(bool careful) {
  int32_t along = walk.pos >> 16;
  int32_t i1 = walk.e1 >> 16, i2 = walk.e2 >> 16;
  int32_t c1 = (0x10000 - (walk.e1 & 0xFFFF)) >> 12, c2 = (walk.e2 & 0xFFFF) >> 12;
  if (i1 != i2) {
    if (c1 != 0) plot(i1, along, c1 - 1, careful);
    interior(i1 + 1, i2 - 1, along, careful);
    if (c2 != 0) plot(i2, along, c2 - 1, careful);
  } else if (c1 + c2 > 16) {
    plot(i1, along, c1 + c2 - 17, careful);
  }
}

void advance() {
  walk.e1 = int32_t(uint32_t(walk.e1) + uint32_t(walk.step1));
  walk.e2 = int32_t(uint32_t(walk.e2) + uint32_t(walk.step2));
  walk.pos += 0x10000;
}

// Whether the row lies inside a box across the axis, and along it.
bool rowinside(const fixedbox &b) {
  int32_t lo, hi, alo, ahi;
  acrossbounds(b, lo, hi);
  alongbounds(b, alo, ahi);
  // Both edges are tested: a negative width puts the first edge right of the second.
  return walk.e1 >= lo && walk.e1 < hi && walk.e2 >= lo && walk.e2 < hi && walk.pos >= alo && walk.pos < ahi;
}
bool rowoutside() {
  const window &w = currentwindow;
  int32_t lo = walk.rows ? w.minx : w.miny, hi = walk.rows ? w.maxx : w.maxy;
  return (walk.e2 >> 16) < lo || (walk.e1 >> 16) >= hi;
}

// The three phases: careful while the band pokes out, direct while it is
// inside, careful again for the rest.
void runwalk() {
  fixedbox inner = fixedwindowbox();
  bool careful = walk.outside;
  while (walk.pos < walk.end) {
    if (careful) {
      if (rowinside(inner)) {
        careful = false;
        continue;
      }
      if (rowoutside()) return;  // the band has left the window
      drawspan(true);
    } else {
      if (!rowinside(inner)) {
        careful = true;
        continue;
      }
      drawspan(false);
    }
    advance();
  }
}

// Sets the walk up from its start along the axis and clips its entry; false
// when nothing is drawn.
bool entryclip() {
  int32_t lo, hi, alo, ahi;
  alongbounds(fixedclipbox, alo, ahi);
  acrossbounds(fixedclipbox, lo, hi);
  if (walk.end <= alo || walk.pos >= ahi) return false;
  if (walk.pos < alo) {
    int32_t skip = alo - walk.pos;
    walk.e1 = int32_t(uint32_t(walk.e1) + uint32_t(fixmulround(skip, walk.step1)));
    walk.e2 = int32_t(uint32_t(walk.e2) + uint32_t(fixmulround(skip, walk.step2)));
    walk.pos = alo;
  }
  if (walk.end > ahi) walk.end = ahi;
  // Wholly on one side across the axis: move on to where the nearer edge enters.
  int32_t distance = 0, s = 0;
  if (walk.e2 < lo) {
    distance = lo - walk.e2;
    s = walk.step2;
  } else if (walk.e1 >= hi) {
    distance = hi - walk.e1;
    s = walk.step1;
  }
  if (distance != 0) {
    if (s == 0 || (distance > 0) != (s > 0)) return false;
    int64_t delta = (int64_t(distance) << 16) / s;
    if (delta >= int64_t(walk.end) - walk.pos) return false;
    // Whole rows: the first row at or after the crossing.
    int32_t d = int32_t((delta + 0xFFFF) & ~int64_t(0xFFFF));
    walk.e1 = int32_t(uint32_t(walk.e1) + uint32_t(fixmulround(d, walk.step1)));
    walk.e2 = int32_t(uint32_t(walk.e2) + uint32_t(fixmulround(d, walk.step2)));
    walk.pos += d;
    if (walk.pos >= walk.end) return false;
  }
  walk.outside = walk.e1 < lo || walk.e2 >= hi;
  return true;
}

// The common set-up: side -1 a centred band, 0 or 1 a band on one side.
void wideline(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t *table, int32_t w0, int32_t w1,
              int32_t side) {
  if (table == nullptr || currentwindow.bpp != 8) return;  // 8-bit windows only
  // Ends or widths this far out come only from points that did not project
  // (a saturated conversion); the walk steps in 32 bits, so such a line is
  // not drawn rather than wrapped across the window.
  constexpr int64_t reach = int64_t(1) << 30;
  for (int32_t v : {x0, y0, x1, y1, w0, w1})
    if (std::abs(int64_t(v)) >= reach) return;
  int32_t dx = int32_t(uint32_t(x1) - uint32_t(x0)), dy = int32_t(uint32_t(y1) - uint32_t(y0));
  if (std::abs(int64_t(dx)) < 0x10000 && std::abs(int64_t(dy)) < 0x10000) return;
  walk.table = table;
  walk.colour = table[0];
  walk.rows = std::abs(int64_t(dx)) < std::abs(int64_t(dy));
  int32_t major = walk.rows ? dy : dx, minor = walk.rows ? dx : dy;
  int32_t majorpart = major / 0x10000;  // the integer part, never 0 here
  bool forward = major > 0;
  int32_t startmajor = walk.rows ? (forward ? y0 : y1) : (forward ? x0 : x1);
  int32_t startminor = walk.rows ? (forward ? x0 : x1) : (forward ? y0 : y1);
  int32_t endmajor = walk.rows ? (forward ? y1 : y0) : (forward ? x1 : x0);
  int32_t width = forward ? w0 : w1;
  int32_t slope = minor / majorpart;
  walk.pos = startmajor;
  walk.end = endmajor;
  if (side < 0) {
    int32_t dw = (w1 - w0) / (2 * majorpart);
    walk.e1 = startminor - width / 2;
    walk.e2 = startminor + width / 2;
    walk.step1 = slope - dw;
    walk.step2 = slope + dw;
  } else {
    int32_t dw = (w1 - w0) / majorpart;
    // The band's side across the walk: left of travel is +x for travel down
    // the screen and -y for travel to the right.
    bool positive = walk.rows ? (forward == (side == 1)) : (forward != (side == 1));
    if (positive) {
      walk.e1 = startminor;
      walk.e2 = startminor + width;
      walk.step1 = slope;
      walk.step2 = slope + dw;
    } else {
      walk.e1 = startminor - width;
      walk.e2 = startminor;
      walk.step1 = slope - dw;
      walk.step2 = slope;
    }
  }
  if (!entryclip()) return;
  runwalk();
}

}  // namespace

void aaline(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t *table, int32_t w0, int32_t w1) {
  wideline(x0, y0, x1, y1, table, w0, w1, -1);
}

void aalineclip(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t *table, int32_t w0, int32_t w1,
                int32_t side) {
  wideline(x0, y0, x1, y1, table, w0, w1, side != 0 ? 1 : 0);
}
