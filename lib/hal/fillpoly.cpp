// The flat polygon fill, the indexed face drawers and the anti-aliased fill.
#include "fillpoly.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "aaline.h"
#include "blockmove.h"
#include "fixmath.h"
#include "pixel.h"
#include "pixtab.h"
#include "polywalk.h"
#include "rounding.h"
#include "texpoly.h"

// Fills polygons in the current window. fillpoly picks a span routine by kind, rejects or clips
// the points against the window, sets up one edge per side and lets walkedges call back for the
// rows. The indexed face drawers gather their points from the tables given to setfacetables, so
// that call has to come first. Textured quads are reached through facetextable and go on to
// texpoly or texpolyquad. scanpoly stands apart: it takes 16.16 points, samples the polygon at
// quarter-pixel steps and blends its edges through a lookup table.
const vector3 *facecamera = nullptr;
const screenpointint *facescreen = nullptr;
const texcoord *faceuv = nullptr;

// Only the pointers are kept, so the arrays must outlive the drawing that uses them. Camera points
// are read only by the near-clipping drawers, and uv only by drawfaceuvquad.
void setfacetables(const vector3 *camera, const screenpointint *screen, const texcoord *uv) {
  facecamera = camera;
  facescreen = screen;
  faceuv = uv;
}

// Set by fillpoly before its count and window tests, so even a rejected polygon changes it, along
// with currentfillspan. Only a kind out of range leaves both alone.
uint32_t fillcolour = 0;
fillspanproc currentfillspan = fillspansolid;

constexpr std::array<fillspanproc, 2> fillspans = {
    fillspansolid,  // 0: the fill colour
    fillspanshade,  // 1: darkens what is there
};

void fillspansolid(uint8_t *destination, int32_t length) {
  switch (currentwindow.bpp) {
    case 8:
      memset(destination, int(fillcolour & 0xFF), size_t(length));
      break;
    case 15:
    case 16: {
      // The repeated 4-byte pattern starts at the first pixel, so it needs no alignment.
      uint32_t pair = (fillcolour & 0xFFFF) | (fillcolour << 16);
      // The length is in bytes: 3 pixels of 0x1234 are 6 bytes of the pattern 0x12341234, so a
      // span may end halfway through a pattern.
      memfilldword(destination, 2 * length, pair);
      break;
    }
    case 32:
      memfilldword(destination, 4 * length, fillcolour);
      break;
    default:
      break;
  }
}

void fillspanshade(uint8_t *destination, int32_t length) {
  switch (currentwindow.bpp) {
    case 8:
      for (int32_t i = 0; i < length; i++) destination[i] = remaptable[destination[i]];
      break;
    case 15:
      for (int32_t i = 0; i < length; i++)
        store16(destination + 2 * i, applyramp555(currentramp.data(), load16(destination + 2 * i)));
      break;
    case 16:
      for (int32_t i = 0; i < length; i++)
        store16(destination + 2 * i, applyramp565(currentramp.data(), load16(destination + 2 * i)));
      break;
    case 32:
      // Halves all four bytes at once; the mask drops the bit each byte would pass down to its
      // neighbour. 0x80FF4020 shifts to 0x407FA010 and masks to 0x407F2010.
      for (int32_t i = 0; i < length; i++) store32(destination + 4 * i, (load32(destination + 4 * i) >> 1) & 0x7F7F7F7F);
      break;
    default:
      break;
  }
}

namespace {

int32_t nearest(double v) { return nearestlong(v); }

// The first non-zero area over the vertex triples from 0 on.
int32_t windingof(int32_t count, const screenpointint *p) {
  // If the first three points lie on a line their area is 0, and the triple starting at the next
  // vertex decides. The result is 0 only when no triple has an area.
  for (int32_t i = 0; i + 2 < count; i++) {
    int32_t a = pointarea(p[i], p[i + 1], p[i + 2]);
    if (a != 0) return a;
  }
  return 0;
}

struct box {
  int32_t minx, miny, maxx, maxy;
};

box boundsof(int32_t count, const screenpointint *p) {
  // Needs at least one point. The box includes its maximum, while the window's maxx and maxy lie
  // just outside it, hence the >= in fillpoly's tests.
  box b{p[0].x, p[0].y, p[0].x, p[0].y};
  for (int32_t i = 1; i < count; i++) {
    if (p[i].x < b.minx) b.minx = p[i].x;
    if (p[i].x > b.maxx) b.maxx = p[i].x;
    if (p[i].y < b.miny) b.miny = p[i].y;
    if (p[i].y > b.maxy) b.maxy = p[i].y;
  }
  return b;
}

// Shared by fillpolyptrs and gatherscreen, so each gather overwrites the one before.
std::array<screenpointint, clipflatpoints> gatherbuffer;

}  // namespace

int32_t fillpoly(uint32_t colour, int32_t count, const screenpointint *points, int32_t orientation, int32_t kind) {
  if (edgearray == nullptr) maketextables();
  if (kind < 0 || kind >= int32_t(fillspans.size())) return 0;
  currentfillspan = fillspans[size_t(kind)];
  fillcolour = colour;
  if (count < 3 || count > clipflatlimit) return 0;
  const window &w = currentwindow;
  box b = boundsof(count, points);
  if (b.miny >= w.maxy || b.maxy < w.miny || b.minx >= w.maxx || b.maxx < w.minx) return 0;
  if (orientation == 0) orientation = windingof(count, points);
  screenpointint *p = const_cast<screenpointint *>(points);  // the passes only read their input
  int32_t n = count;
  // Each clip runs only when the box crosses that side, and may redirect p to another array. The
  // box is not measured again, since clipping cannot make the polygon larger. Fewer than three
  // points left means nothing to fill.
  if (b.minx < w.minx && (n = clipleft(n, &p)) < 3) return 0;
  if (b.maxx >= w.maxx && (n = clipright(n, &p)) < 3) return 0;
  if (b.miny < w.miny && (n = cliptop(n, &p)) < 3) return 0;
  if (b.maxy >= w.maxy && (n = clipbottom(n, &p)) < 3) return 0;
  int32_t top = topvertex(p, n);
  texedge *edges = edgearray;
  for (int32_t i = 0; i < n; i++) {
    // Edge i joins vertex i - 1 to vertex i, and edge 0 closes the polygon from the last vertex. t
    // is the upper end and o the lower, so rows does not go negative.
    const screenpointint &s = p[i == 0 ? n - 1 : i - 1], &e = p[i];
    const screenpointint &t = s.y <= e.y ? s : e, &o = s.y <= e.y ? e : s;
    texedge &g = edges[i];
    g.top = t.y;
    g.rows = o.y - t.y;
    // A horizontal edge crosses no rows. Its x and xstep keep whatever an earlier polygon left
    // there, so they must not be used while rows is 0.
    if (g.rows == 0) continue;
    g.x = int32_t(uint32_t(t.x) << 16);
    // The slope in 16.16 columns per row. From (10,0) to (13,4) it is 3 * 65536 * 0.25 = 49152, or
    // 0.75 of a column. The 64-bit product keeps wide edges from overflowing.
    g.xstep = nearest(double(int64_t(o.x - t.x) * 65536) * reciprocals[size_t(g.rows)]);
  }
  // The window's fields in locals: the edge stores cannot change them.
  uint8_t *const base = static_cast<uint8_t *>(w.base);
  const int32_t *const rows = w.rows, *const columns = w.columns;
  const int32_t minx = w.minx, maxx = w.maxx;
  const fillspanproc span = currentfillspan;
  const bool solid16 = span == fillspansolid && (w.bpp == 15 || w.bpp == 16);
  const uint16_t colour16 = uint16_t(fillcolour);
  return walkedges(edges, n, top, orientation, p[top].y, [=](texedge &l, texedge &r, int32_t y) __attribute__((always_inline)) {
    // The right column is left out: edges at 10.75 and 14.25 fill columns 10 to 13. Edges that
    // have crossed are swapped below instead of giving a negative length.
    int32_t fl = l.x >> 16, fr = r.x >> 16;
    int32_t from = fl, length = fr - fl;
    if (length < 0) {
      from = fr;
      length = fl - fr;
    }
    // A rounded step can carry an edge a column past the box on tall polygons.
    if (from < minx) {
      // With minx 0, a span from -1 of length 5 becomes one from 0 of length 4.
      length -= minx - from;
      from = minx;
    }
    if (from + length > maxx) length = maxx - from;
    if (length > 0) {
      uint8_t *d = base + rows[y] + columns[from];
      // The solid 16-bit span inline: the commonest fill of the program.
      if (solid16) {
        for (int32_t i = 0; i < length; i++) store16(d + 2 * i, colour16);
      } else {
        span(d, length);
      }
    }
    // Both edges advance even when the row drew nothing, or later rows would lag. The unsigned sum
    // avoids signed overflow.
    l.x = int32_t(uint32_t(l.x) + uint32_t(l.xstep));
    r.x = int32_t(uint32_t(r.x) + uint32_t(r.xstep));
  });
}

int32_t fillpolyptrs(uint32_t colour, int32_t count, const screenpointint *const *points, int32_t orientation,
                     int32_t kind) {
  // A count out of range becomes 0 rather than being cut to the limit, so nothing is drawn instead
  // of a wrong shape.
  if (count < 0 || count > clipflatlimit) count = 0;
  for (int32_t i = 0; i < count; i++) gatherbuffer[size_t(i)] = *points[i];
  return fillpoly(colour, count, gatherbuffer.data(), orientation, kind);
}

// ---- face drawers ----------------------------------------------------------------

namespace {

int32_t gatherscreen(int32_t count, const int32_t *indices) {
  if (count < 0 || count > clipflatlimit) return 0;
  for (int32_t i = 0; i < count; i++) gatherbuffer[size_t(i)] = facescreen[indices[i]];
  return count;
}

// Gathers camera and screen points (with room for the near clip's new vertex)
// and clips them at the integer near-plane distance.
std::array<vector3, clipflatpoints + 1> nearcamera;
std::array<screenpointint, clipflatpoints + 1> nearscreenpoints;

// The near clip works in place on both arrays, so camera and screen points must stay paired by
// index. The returned count can differ from the one passed in.
int32_t gathernear(int32_t count, const int32_t *indices) {
  if (count < 0 || count > clipflatlimit) return 0;
  for (int32_t i = 0; i < count; i++) {
    nearcamera[size_t(i)] = facecamera[indices[i]];
    nearscreenpoints[size_t(i)] = facescreen[indices[i]];
  }
  return clippolynear(count, nearcamera.data(), nearscreenpoints.data(), float(nearzint));
}

}  // namespace

void drawfacecolour(uint32_t colour, int32_t count, const int32_t *indices) {
  // Two indices make a line, which goes straight to drawline2d without touching gatherbuffer or
  // the fill state.
  if (count == 2) {
    const screenpointint &a = facescreen[indices[0]], &b = facescreen[indices[1]];
    drawline2d(a.x, a.y, b.x, b.y, colour);
    return;
  }
  int32_t n = gatherscreen(count, indices);
  fillpoly(colour, n, gatherbuffer.data(), 0, fillsolid);
}

void drawflatpoly(int32_t count, const int32_t *indices) {
  int32_t n = gathernear(count, indices);
  // The shading span darkens what is there and does not read fillcolour, so the 12 has no effect
  // on the pixels; it only stays behind in fillcolour.
  if (n >= 3) fillpoly(12, n, nearscreenpoints.data(), 0, fillshade);
}

void drawfacenear(uint32_t colour, int32_t count, const int32_t *indices) {
  int32_t n = gathernear(count, indices);
  if (n >= 3) fillpoly(colour, n, nearscreenpoints.data(), 0, fillsolid);
}

void shadefacepoly(int32_t count, const int32_t *indices) {
  if (count < 3) return;
  int32_t n = gatherscreen(count, indices);
  if (n >= 3) fillpoly(12, n, gatherbuffer.data(), 0, fillshade);
}

// Keeps the unused slots of facetextable callable, so an index needs no null test.
void drawfacenone(const void *, const int32_t *, const int32_t *) {}

namespace {

// A quad of the face's own texture coordinates (whole texels).
template <int32_t mode>
void drawfaceuvquad(const void *shape, const int32_t *uvindices, const int32_t *indices) {
  std::array<screenpointint, 4> p;
  std::array<texcoord, 4> uv;
  for (size_t i = 0; i < 4; i++) {
    p[i] = facescreen[indices[i]];
    const texcoord &t = faceuv[uvindices[i]];
    // Whole texels become 16.16, so u = 5 is passed as 327680. The unsigned shift keeps negative
    // values well defined.
    uv[i] = {int32_t(uint32_t(t.u) << 16), int32_t(uint32_t(t.v) << 16)};
  }
  texpoly(shape, 4, uv.data(), p.data(), 0, mode);
}

// A quad mapped with the whole shape.
template <int32_t mode>
void drawshapequad(const void *shape, const int32_t *, const int32_t *indices) {
  std::array<screenpointint, 4> p;
  for (size_t i = 0; i < 4; i++) p[i] = facescreen[indices[i]];
  texpolyquad(shape, p.data(), 0, mode);
}

}  // namespace

// In the two filled groups the index is the group's start plus the mode: 10 is 9 + 1, the whole
// shape in mode 1.
constexpr std::array<facetexproc, 15> facetextable = {
    drawfacenone,      drawfacenone,      drawfacenone,        // 0-2: triangles
    drawfaceuvquad<0>, drawfaceuvquad<1>, drawfaceuvquad<2>,   // 3-5: own texture coordinates
    drawfacenone,      drawfacenone,      drawfacenone,        // 6-8
    drawshapequad<0>,  drawshapequad<1>,  drawshapequad<2>,    // 9-11: the whole shape
    drawfacenone,      drawfacenone,      drawfacenone,        // 12-14
};

// ---- the anti-aliased fill -----------------------------------------------------

namespace {

// The left and right x (16.16) of each quarter-pixel sub-row.
std::vector<int32_t> subleft, subright;

// x of the edge a -> b at y (16.16), by the edge's slope.
int32_t edgex(const screenpointint &a, const screenpointint &b, int32_t y) {
  // A horizontal edge has no slope; returning here avoids a division by zero.
  if (b.y == a.y) return a.x;
  // From (0,0) to (2,4) at y = 1 this gives 0x20000 * 0x10000 / 0x40000 = 0x8000, half a column.
  // The product of two 16.16 values needs the 64 bits.
  return int32_t(a.x + (int64_t(b.x) - a.x) * (int64_t(y) - a.y) / (int64_t(b.y) - a.y));
}

// Coverage of column c by the left edges of a row's sub-rows (16.16 sum).
int32_t leftcoverage(int32_t first, int32_t n, int32_t c) {
  // A sub-row whose edge lies in an earlier column covers c fully, one whose edge is inside c
  // covers the part to its right, and a later one adds nothing.
  int32_t e = 0;
  for (int32_t i = first; i < first + n; i++) {
    int32_t l = subleft[size_t(i)];
    if ((l >> 16) < c)
      e += 0x10000;
    else if ((l >> 16) == c)
      e += 0x10000 - (l & 0xFFFF);
  }
  return e;
}
int32_t rightcoverage(int32_t first, int32_t n, int32_t c) {
  // Mirrors leftcoverage: here the part of the column to the left of the edge counts.
  int32_t e = 0;
  for (int32_t i = first; i < first + n; i++) {
    int32_t r = subright[size_t(i)];
    if ((r >> 16) > c)
      e += 0x10000;
    else if ((r >> 16) == c)
      e += r & 0xFFFF;
  }
  return e;
}

}  // namespace

void scanpoly(const screenpointint *points, int32_t count, const int32_t *indices, const uint8_t *table) {
  if (count < 3 || table == nullptr || currentwindow.bpp != 8) return;
  const fixedbox box = fixedclipbox;
  std::vector<screenpointint> p(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; i++) p[size_t(i)] = points[indices[i]];
  int32_t minx = p[0].x, maxx = minx, miny = p[0].y, maxy = miny;
  for (const screenpointint &q : p) {
    minx = std::min(minx, q.x);
    maxx = std::max(maxx, q.x);
    miny = std::min(miny, q.y);
    maxy = std::max(maxy, q.y);
  }
  if (miny >= box.maxy || maxy <= box.miny || minx >= box.maxx || maxx <= box.minx) return;
  int32_t top = topvertex(p.data(), count);
  // Both chains from the top vertex, a quarter pixel at a time.
  int32_t a0 = top, a1 = top + 1 == count ? 0 : top + 1;  // forward chain edge a0 -> a1
  int32_t b0 = top, b1 = top == 0 ? count - 1 : top - 1;  // backward chain
  subleft.clear();
  subright.clear();
  int32_t firsty = 0;
  int32_t steps = 0;
  // The 64-bit counter lets the last step pass maxy without overflowing; the cast back is exact
  // because y is below maxy here.
  for (int64_t y = p[size_t(top)].y; y < maxy; y += 0x4000) {
    int32_t yy = int32_t(y);
    // Each chain moves on past edges that end at or above this sub-row.
    while (p[size_t(a1)].y <= yy && a1 != b1) {
      a0 = a1;
      a1 = a1 + 1 == count ? 0 : a1 + 1;
    }
    // Stopping when the chains meet at one vertex keeps them from running past each other. If that
    // vertex is also at or above the sub-row, the polygon has ended and the loop breaks below.
    while (p[size_t(b1)].y <= yy && b1 != a1) {
      b0 = b1;
      b1 = b1 == 0 ? count - 1 : b1 - 1;
    }
    if (p[size_t(a1)].y <= yy || p[size_t(b1)].y <= yy) break;
    // Sub-rows outside the box are skipped only after the chains have moved on, so the edges are
    // right when the box is entered.
    if (yy <= box.miny || yy >= box.maxy) continue;
    int32_t xa = edgex(p[size_t(a0)], p[size_t(a1)], yy), xb = edgex(p[size_t(b0)], p[size_t(b1)], yy);
    // Taking the smaller x as left makes the result independent of the winding. The upper clamp is
    // one 16.16 unit below maxx, so for 640.0 the column is still 639.
    int32_t l = std::clamp(std::min(xa, xb), box.minx, box.maxx - 1);
    int32_t r = std::clamp(std::max(xa, xb), box.minx, box.maxx - 1);
    // One y is enough to place all the sub-rows: skipping happens only above and below the box, so
    // the kept ones follow each other without gaps.
    if (steps++ == 0) firsty = yy;
    subleft.push_back(l);
    subright.push_back(r);
  }
  if (steps == 0) return;
  const window &w = currentwindow;
  uint8_t *base = static_cast<uint8_t *>(w.base);
  // table[0] is the solid colour. The blend maps start at byte 4, 256 bytes each, indexed by the
  // pixel already there.
  const uint8_t *levels = table + 4;
  // The first row may hold fewer than four sub-rows. A firsty of 5.5 is 0x58000; shifted by 14
  // that is 22, whose low two bits are 2, so row 5 gets 4 - 2 = 2.
  int32_t first = 0, row = firsty >> 16, n = 4 - ((firsty >> 14) & 3);
  // The step adds n to first before resetting it to 4, as n still holds the finished row's count.
  for (; first < steps; first += n, row++, n = 4) {
    if (first + n > steps) n = steps - first;
    if (row < w.miny || row >= w.maxy) continue;  // only inside the window's clip box
    // The spread of each side over the row's sub-rows bounds its fringe; columns between lmax and
    // rmin need no coverage sum.
    int32_t lmin = INT32_MAX, lmax = INT32_MIN, rmin = INT32_MAX, rmax = INT32_MIN;
    for (int32_t i = first; i < first + n; i++) {
      lmin = std::min(lmin, subleft[size_t(i)]);
      lmax = std::max(lmax, subleft[size_t(i)]);
      rmin = std::min(rmin, subright[size_t(i)]);
      rmax = std::max(rmax, subright[size_t(i)]);
    }
    // The sub-rows were clamped to fixedclipbox, not to the window, so each column is tested here
    // before its address is formed.
    auto pixel = [&](int32_t c) -> uint8_t * {
      if (c < w.minx || c >= w.maxx) return nullptr;
      return base + w.rows[row] + w.columns[c];
    };
    for (int32_t c = lmin >> 16; c <= lmax >> 16; c++) {
      // Four left edges at 10.25 each cover 0xC000 of column 10, in sum 0x30000. Shifted by 14
      // that is 12 sixteenths of the pixel, which selects map 11. Below 0x4000 the index would be
      // negative, so such pixels are left alone.
      int32_t e = leftcoverage(first, n, c);
      uint8_t *d = pixel(c);
      if (d != nullptr && e >= 0x4000) *d = levels[((e >> 14) - 1) * 256 + *d];
    }
    for (int32_t c = (lmax >> 16) + 1; c <= (rmin >> 16) - 1; c++) {
      uint8_t *d = pixel(c);
      if (d == nullptr) continue;
      *d = n == 4 ? table[0] : levels[4 * n * 256 + *d];
    }
    // The right fringe starts past the left one, so no pixel is mixed twice.
    for (int32_t c = std::max(rmin >> 16, (lmax >> 16) + 1); c <= rmax >> 16; c++) {
      int32_t e = rightcoverage(first, n, c);
      uint8_t *d = pixel(c);
      if (d != nullptr && e >= 0x4000) *d = levels[((e >> 14) - 1) * 256 + *d];
    }
  }
}
