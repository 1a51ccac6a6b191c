// The flat polygon fill, the indexed face drawers and the anti-aliased fill.
#include "fillpoly.h"

#include <cmath>
#include <cstring>

#include "fixmath.h"
#include "polywalk.h"
#include "texpoly.h"

const vector3 *facecamera = nullptr;
const screenpointint *facescreen = nullptr;
const texcoord *faceuv = nullptr;

void setfacetables(const vector3 *camera, const screenpointint *screen, const texcoord *uv) {
  facecamera = camera;
  facescreen = screen;
  faceuv = uv;
}

uint32_t fillcolour = 0;
fillspanproc currentfillspan = fillspansolid;

const std::array<fillspanproc, 2> fillspans = {
    fillspansolid,  // 0: the fill colour
    fillspanshade,  // 1: darkens what is there
};

void fillspansolid(uint8_t *destination, int32_t length) {
  switch (currentwindow.bpp) {
    case 8:
      memset(destination, int(fillcolour & 0xFF), size_t(length));
      break;
    case 15:
    case 16:
      for (int32_t i = 0; i < length; i++) store16(destination + 2 * i, uint16_t(fillcolour));
      break;
    case 32:
      for (int32_t i = 0; i < length; i++) store32(destination + 4 * i, fillcolour);
      break;
    default:
      break;
  }
}

namespace {

int32_t nearest(long double v) {
  long double r = std::nearbyint(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return INT32_MIN;
  return int32_t(r);
}

// The first non-zero area over the vertex triples from 0 on.
int32_t windingof(int32_t count, const screenpointint *p) {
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
  box b{p[0].x, p[0].y, p[0].x, p[0].y};
  for (int32_t i = 1; i < count; i++) {
    if (p[i].x < b.minx) b.minx = p[i].x;
    if (p[i].x > b.maxx) b.maxx = p[i].x;
    if (p[i].y < b.miny) b.miny = p[i].y;
    if (p[i].y > b.maxy) b.maxy = p[i].y;
  }
  return b;
}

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
  if (b.minx < w.minx && (n = clipleft(n, &p)) < 3) return 0;
  if (b.maxx >= w.maxx && (n = clipright(n, &p)) < 3) return 0;
  if (b.miny < w.miny && (n = cliptop(n, &p)) < 3) return 0;
  if (b.maxy >= w.maxy && (n = clipbottom(n, &p)) < 3) return 0;
  int32_t top = topvertex(p, n);
  texedge *edges = edgearray;
  for (int32_t i = 0; i < n; i++) {
    const screenpointint &s = p[i == 0 ? n - 1 : i - 1], &e = p[i];
    const screenpointint &t = s.y <= e.y ? s : e, &o = s.y <= e.y ? e : s;
    texedge &g = edges[i];
    g.top = t.y;
    g.rows = o.y - t.y;
    if (g.rows == 0) continue;
    g.x = int32_t(uint32_t(t.x) << 16);
    g.xstep = nearest((long double)(int64_t(o.x - t.x) * 65536) * reciprocals[size_t(g.rows)]);
  }
  uint8_t *base = static_cast<uint8_t *>(w.base);
  return walkedges(edges, n, top, orientation, p[top].y, [&](texedge &l, texedge &r, int32_t y) {
    int32_t fl = l.x >> 16, fr = r.x >> 16;
    int32_t from = fl, length = fr - fl;
    if (length < 0) {
      from = fr;
      length = fl - fr;
    }
    // A rounded step can carry an edge a column past the box on tall polygons.
    if (from < w.minx) {
      length -= w.minx - from;
      from = w.minx;
    }
    if (from + length > w.maxx) length = w.maxx - from;
    if (length > 0) currentfillspan(base + w.rows[y] + w.columns[from], length);
    l.x = int32_t(uint32_t(l.x) + uint32_t(l.xstep));
    r.x = int32_t(uint32_t(r.x) + uint32_t(r.xstep));
  });
}

int32_t fillpolyptrs(uint32_t colour, int32_t count, const screenpointint *const *points, int32_t orientation,
                     int32_t kind) {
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

int32_t gathernear(int32_t count, const int32_t *indices) {
  if (count < 0 || count > clipflatlimit) return 0;
  for (int32_t i = 0; i < count; i++) {
    nearcamera[size_t(i)] = facecamera[indices[i]];
    nearscreenpoints[size_t(i)] = facescreen[indices[i]];
  }
  return clippolynear(count, nearcamera.data(), nearscreenpoints.data(), float(nearzint));
}

}  // namespace

void drawflatpoly(int32_t count, const int32_t *indices) {
  int32_t n = gathernear(count, indices);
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

const std::array<facetexproc, 15> facetextable = {
    drawfacenone,      drawfacenone,      drawfacenone,        // 0-2: triangles
    drawfaceuvquad<0>, drawfaceuvquad<1>, drawfaceuvquad<2>,   // 3-5: own texture coordinates
    drawfacenone,      drawfacenone,      drawfacenone,        // 6-8
    drawshapequad<0>,  drawshapequad<1>,  drawshapequad<2>,    // 9-11: the whole shape
    drawfacenone,      drawfacenone,      drawfacenone,        // 12-14
};

// Not yet: the shade over the ramp and remap tables.
void fillspanshade(uint8_t *, int32_t) {}
