// Edge tables of the quadrilateral mapper, and the mapper itself.
#include <algorithm>
#include <climits>
#include <vector>

#include "convshp.h"
#include "createw.h"
#include "errors.h"
#include "filter.h"
#include "mem.h"
#include "quad.h"
#include "shape.h"

namespace {

// Draws a shape stretched over a four-cornered screen area, one horizontal span per row. The edge
// builders walk each side of the quad and write, per screen row, the left or right x and the
// matching source u and v; the mapper then steps u and v linearly across every row between the two
// sides. Everything is clipped to currentwindow, whose maxx and maxy are exclusive. The x table of
// an edge has to be built before its u and v tables, which need the x step it returns.
const char bldtblmodule[] = "win\\bldtbl";

// Clips the rows of an edge to the clip box; false when none is left.
bool cliprows(int32_t &y0, int32_t &n, int64_t &e, int64_t step) {
  // With miny 0, an edge at y0 -3 with 10 rows skips 3, moves e on by 3 steps and keeps 7 rows
  // from row 0. An edge wholly above the box ends with n at 0.
  const window &w = currentwindow;
  if (y0 < w.miny) {
    int32_t skip = std::min(n, w.miny - y0);
    e += step * skip;
    n -= skip;
    y0 = w.miny;
  }
  if (y0 + n > w.maxy) n = w.maxy - y0;
  return n > 0;
}

void toohigh(const char *format, const char *function, int32_t n) {
  seterrorcontext(bldtblmodule, function, __LINE__);
  abortmessage(format, n);
}

template <bool left>
int32_t buildtable(int32_t *table, int32_t y0, int32_t n, int32_t xa, int32_t xb) {
  // The step is 16.16 fixed point and n counts both end rows, so n steps cover the whole distance.
  // For xa 10, xb 4 and n 3 the step is -2: the left table starts one step on and holds 8, 6, 4,
  // the right one 10, 8, 6.
  const window &w = currentwindow;
  if (n <= 0 || y0 >= w.maxy || y0 + n < w.miny) return 0;
  int64_t step = (static_cast<int64_t>(xb - xa) * 65536) / n;
  int64_t e = static_cast<int64_t>(xa) * 65536;
  // The row keeps the outermost x it covers.
  if (left ? step < 0 : step > 0) e += step;
  // The step is returned even when no row is left, as it describes the unclipped edge.
  if (!cliprows(y0, n, e, step)) return static_cast<int32_t>(step);
  if (left && n > quadmaxrows) {
    toohigh("buildtablemin (linearmapf) - exceeded 1200 max height (%d)\n", "buildtablemin", n);
    return 0;
  }
  for (int32_t y = y0; y < y0 + n; y++, e += step) table[y] = static_cast<int32_t>(e >> 16);
  return static_cast<int32_t>(step);
}

template <bool left>
void buildfixed(int32_t *table, int32_t y0, int32_t n, int32_t a, int32_t b, int32_t xstep) {
  const window &w = currentwindow;
  if (n <= 0 || y0 >= w.maxy || y0 + n < w.miny) return;
  // a and b are stepped in their own units, without the 16-bit shift of the x table.
  int64_t step = (static_cast<int64_t>(b) - a) / n;
  int64_t e = a;
  // The sign of the x step, not of this one, decides the shift, so u and v stay paired with the x
  // stored for the same row.
  if (left ? xstep < 0 : xstep > 0) e += step;
  if (!cliprows(y0, n, e, step)) return;
  if (n > quadmaxrows) {
    toohigh(left ? "buildfixedtablemin (linearmapf) - exceeded 1200 max height (%d)\n"
                 : "buildtablemin (linearmapf) - exceeded 1200 max height (%d)\n",
            left ? "buildfixedtablemin" : "buildfixedtablemax", n);
    return;
  }
  for (int32_t y = y0; y < y0 + n; y++, e += step) table[y] = static_cast<int32_t>(e);
}

}  // namespace

int32_t buildtablemin(int32_t *table, int32_t y0, int32_t n, int32_t xa, int32_t xb) {
  return buildtable<true>(table, y0, n, xa, xb);
}
int32_t buildtablemax(int32_t *table, int32_t y0, int32_t n, int32_t xa, int32_t xb) {
  return buildtable<false>(table, y0, n, xa, xb);
}
void buildfixedtablemin(int32_t *table, int32_t y0, int32_t n, int32_t a, int32_t b, int32_t xstep) {
  buildfixed<true>(table, y0, n, a, b, xstep);
}
void buildfixedtablemax(int32_t *table, int32_t y0, int32_t n, int32_t a, int32_t b, int32_t xstep) {
  buildfixed<false>(table, y0, n, a, b, xstep);
}

void mapshapequad(const void *shape, const int32_t *source, const int32_t *screen) {
  if (shape == nullptr || source == nullptr || screen == nullptr) return;
  const void *s = shape;
  void *temporary = nullptr;
  // Other depths are drawn from a 32-bit copy, which is released at the end.
  int32_t bits = shapetypebits(shapetypebyte(shape));
  if (bits != 8 && bits != 32) {
    temporary = convertshapedepth(shape, 32);
    if (temporary == nullptr) return;
    s = temporary;
  }
  const window &w = currentwindow;
  auto X = [&](int32_t i) { return screen[2 * (i & 3)]; };
  auto Y = [&](int32_t i) { return screen[2 * (i & 3) + 1]; };
  auto U = [&](int32_t i) { return source[2 * (i & 3)]; };
  auto V = [&](int32_t i) { return source[2 * (i & 3) + 1]; };
  initshaperowtbl(s);
  int32_t top = 0;
  for (int32_t i = 1; i < 4; i++)
    if (Y(i) < Y(top)) top = i;
  // Leaving out top keeps the two corners distinct even for a flat quad: with all y equal, top is
  // 0 and bottom 2, so both sides still have edges to walk.
  int32_t bottom = -1;
  for (int32_t i : {2, 3, 0, 1}) {
    if (i == top) continue;
    if (bottom < 0 || Y(i) > Y(bottom)) bottom = i;
  }
  if (Y(top) < w.maxy && Y(bottom) >= w.miny && w.maxy > 0) {
    // The row tables cover the clip box's rows; rows no edge reaches stay empty.
    size_t rows = static_cast<size_t>(w.maxy);
    std::vector<int32_t> lx(rows, INT32_MAX), rx(rows, INT32_MIN), lu(rows, 0), lv(rows, 0), ru(rows, 0), rv(rows, 0);
    int32_t next = (top + 1) & 3, previous = (top + 3) & 3;
    // Top has the smallest y, so the divisors are at least 1.
    int64_t slopenext = (static_cast<int64_t>(X(next) - X(top)) * 65536) / (Y(next) - Y(top) + 1);
    int64_t slopeprevious = (static_cast<int64_t>(X(previous) - X(top)) * 65536) / (Y(previous) - Y(top) + 1);
    int32_t leftdirection = slopenext < slopeprevious ? 1 : 3;
    for (int32_t side = 0; side < 2; side++) {
      // Corners are taken modulo 4, so direction 3 is one step backwards.
      int32_t direction = side == 0 ? leftdirection : 4 - leftdirection;
      for (int32_t a = top; a != bottom; a = (a + direction) & 3) {
        int32_t b = (a + direction) & 3;
        // Both end rows count, so adjoining edges share a corner's row and the later one
        // overwrites it.
        int32_t n = Y(b) - Y(a) + 1;
        if (n <= 0) continue;  // an edge going upwards
        if (side == 0) {
          int32_t xstep = buildtablemin(lx.data(), Y(a), n, X(a), X(b));
          buildfixedtablemin(lu.data(), Y(a), n, U(a), U(b), xstep);
          buildfixedtablemin(lv.data(), Y(a), n, V(a), V(b), xstep);
        } else {
          int32_t xstep = buildtablemax(rx.data(), Y(a), n, X(a), X(b));
          buildfixedtablemax(ru.data(), Y(a), n, U(a), U(b), xstep);
          buildfixedtablemax(rv.data(), Y(a), n, V(a), V(b), xstep);
        }
      }
    }
    std::array<uint32_t, 256> argb{};
    bool eight = shapetypebits(shapetypebyte(s)) == 8;
    const uint32_t *savedpalette = filterpalette;
    if (eight) filterpalette = getclutptr(s, argb.data());
    for (int32_t y = std::max(Y(top), w.miny); y <= std::min(Y(bottom), w.maxy - 1); y++) {
      size_t r = static_cast<size_t>(y);
      int32_t xl = lx[r], xr = rx[r];
      if (xr < xl || xl >= w.maxx || xr < w.minx) continue;
      // For x 10 to 13 and u 0 to 400, n is 4 and du 100. With minx 12, u starts at 200 and 2
      // pixels remain.
      int32_t n = xr - xl + 1;
      int32_t du = static_cast<int32_t>((static_cast<int64_t>(ru[r]) - lu[r]) / n);
      int32_t dv = static_cast<int32_t>((static_cast<int64_t>(rv[r]) - lv[r]) / n);
      int32_t u = lu[r], v = lv[r];
      if (xl < w.minx) {
        u += (w.minx - xl) * du;
        v += (w.minx - xl) * dv;
        n -= w.minx - xl;
        xl = w.minx;
      }
      if (xl + n > w.maxx) n = w.maxx - xl;
      if (eight)
        filteredspan8(s, u, v, du, dv, xl, y, n);
      else
        filteredspan32(s, u, v, du, dv, xl, y, n);
    }
    // The palette pointer is shared, and argb goes out of scope with this block.
    filterpalette = savedpalette;
  }
  if (temporary != nullptr) purgememadr(temporary);
}
