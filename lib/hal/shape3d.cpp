// The floor-plane perspective mapper.
#include "shape3d.h"

#include <cmath>

#include "polywalk.h"
#include "texpoly.h"
#include "texspan.h"

// Draws a textured floor polygon in perspective by looking up one depth for each screen row.
// setrowdepths runs first: it fills rowdepth from the near and far points of a polygon and sets
// floornorows. drawshape3duv then clips the polygon against the near distance and the window,
// turns its sides into edges and has walkedges visit the rows. The edges step u/z and v/z, which
// are linear down the screen, and multiply them by the row's depth to recover u and v. Within a
// row u and v step evenly, so rows are assumed to have constant depth.
std::array<float, rowdepthrows> rowdepth = [] {
  std::array<float, rowdepthrows> a{};
  a.fill(1000.0f);
  return a;
}();
int32_t floortablesmade = 0;
// Set to 1 when the far point is not above the near point on screen; drawshape3duv then draws
// nothing until a later setrowdepths clears it. The early returns of setrowdepths leave it as it
// was.
int32_t floornorows = 0;
// Entry n holds 1/n and entry 0 holds 0. The index is a span's length in pixels before it is
// trimmed to the window, so that length must stay below reciprocalcount.
std::array<float, reciprocalcount> floorreciprocals{};

namespace {

int32_t nearest(double v) {
  double r = std::nearbyint(v);
  // A NaN fails both comparisons, so the negated test catches it together with values out of
  // range.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return INT32_MIN;
  return int32_t(r);
}
int32_t truncated(double v) {
  double r = std::trunc(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return INT32_MIN;
  return int32_t(r);
}
// Integer division rounded down, and the remainder that goes with it (never negative).
int32_t floordiv(int32_t a, int32_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }
// With a = -7 and b = 2, floordiv gives -4 and floormod gives 1; plain division would give -3 and
// -1.
int32_t floormod(int32_t a, int32_t b) { return a - floordiv(a, b) * b; }

// One edge of a floor quad.
struct flooredge {
  int32_t x;
  int32_t step, remainder, denominator, error;  // the exact rational step a row
  int32_t top, rows;
  double u, v;
  float uz, vz, uzstep, vzstep;
  int32_t flags;  // bit 0: u interpolated; bit 1: v
};

std::array<flooredge, cliptexpoints> flooredges;
std::array<vector3, cliptexpoints + 1> nearcamera;
std::array<screenpointint, cliptexpoints + 1> nearscreen;
std::array<texcoord, cliptexpoints + 1> nearuv;
std::array<floatpoint, cliptexpoints> floatpoints;

void makefloortables() {
  rowdepth.fill(1000.0f);
  floorreciprocals[0] = 0.0f;
  for (int32_t n = 1; n < reciprocalcount; n++) floorreciprocals[size_t(n)] = 1.0f / float(n);
  floortablesmade = 1;
}

}  // namespace

void setrowdepths(int32_t count, const vector3 *camera, const screenpointint *screen) {
  if (floortablesmade == 0) makefloortables();
  if (count < 1) return;
  int32_t nearv = 0, farv = 0;
  for (int32_t i = 1; i < count; i++) {
    if (camera[i].z < camera[nearv].z) nearv = i;
    if (camera[i].z > camera[farv].z) farv = i;
  }
  const float nearz = viewprojection.nearz;
  if (!(camera[farv].z > nearz)) return;
  // The near point: the near vertex, or where it is closer than half the near
  // distance, the crossing of the segment to the far vertex at half of it.
  float half = nearz * 0.5f;
  vector3 nearpoint = camera[nearv];
  screenpointint nearpixel = screen[nearv];
  // The far vertex is already known to lie beyond nearz, so the segment does cross half of it, and
  // 1/z below never starts from a depth near zero.
  if (!(nearpoint.z > half)) clipzproject(&camera[nearv], &camera[farv], &nearpoint, &nearpixel, half);
  int32_t yn = nearpixel.y, yf = screen[farv].y;
  double zn = nearpoint.z, zf = camera[farv].z;
  if (yf >= yn) {
    floornorows = 1;
    return;
  }
  double w = 1.0 / zn;
  // 1/z is linear in screen rows. With zn = 100 at row 300 and zf = 400 at row 201, the step is
  // (0.0025 - 0.01) / 100 = -0.000075. The added 1 leaves row 201 one step short of zf, at a depth
  // of about 388.
  double stepw = (1.0 / zf - 1.0 / zn) / double(yn - yf + 1);
  const window &win = currentwindow;
  int32_t row = yn;
  if (yn >= win.maxy) {
    row = win.maxy - 1;
    // Rows below the window are skipped in one go: with yn = 500 and maxy = 480 the walk starts at
    // row 479, 21 steps on.
    w += double(yn - win.maxy + 1) * stepw;
  }
  int32_t last = yf < win.miny ? win.miny : yf;
  for (; row >= last; row--) {
    if (row < rowdepthrows) rowdepth[size_t(row)] = float(1.0 / w);
    w += stepw;
  }
  floornorows = 0;
}

void drawshape3duv(const void *shape, int32_t count, const texcoord *uv, const screenpointint *screen,
                   const vector3 *camera, int32_t orientation) {
  if (floornorows != 0) return;
  if (edgearray == nullptr) maketextables();
  if (floortablesmade == 0) makefloortables();
  const window &w = currentwindow;
  spanproc span = w.bpp == 8 ? span8copy : span16pal;
  // The floor writes 8-bit texels to 8-bit windows and through the pixel table
  // to 15 and 16-bit ones.
  if (shape == nullptr || (w.bpp != 8 && w.bpp != 15 && w.bpp != 16)) return;
  if (count < 3 || count > cliptexlimit) return;
  for (int32_t i = 0; i < count; i++) {
    nearcamera[size_t(i)] = camera[i];
    nearscreen[size_t(i)] = screen[i];
    nearuv[size_t(i)] = uv[i];
  }
  int32_t n = clippolynearuv(count, nearcamera.data(), nearscreen.data(), nearuv.data(), viewprojection.nearz + 1.0f);
  if (n < 3) return;
  int32_t minx = nearscreen[0].x, maxx = minx, miny = nearscreen[0].y, maxy = miny;
  for (int32_t i = 0; i < n; i++) {
    const screenpointint &s = nearscreen[size_t(i)];
    floatpoints[size_t(i)] = {float(s.x), float(s.y), nearcamera[size_t(i)].z};
    if (s.x < minx) minx = s.x;
    if (s.x > maxx) maxx = s.x;
    if (s.y < miny) miny = s.y;
    if (s.y > maxy) maxy = s.y;
  }
  if (miny >= w.maxy || maxy < w.miny || minx >= w.maxx || maxx < w.minx) return;
  if (orientation == 0) orientation = pointarea(nearscreen[0], nearscreen[1], nearscreen[2]);
  floatpoint *p = floatpoints.data();
  texcoord *t = nearuv.data();
  // The clippers take p and t by address and may repoint them, so from here on the vertices are
  // read through p and t and not from floatpoints or nearuv.
  if (minx < w.minx && (n = clipleftfloat(n, &p, &t)) < 3) return;
  if (maxx >= w.maxx && (n = cliprightfloat(n, &p, &t)) < 3) return;
  if (miny < w.miny && (n = cliptopfloat(n, &p, &t)) < 3) return;
  if (maxy >= w.maxy && (n = clipbottomfloat(n, &p, &t)) < 3) return;
  int32_t top = 0;
  for (int32_t i = 1; i < n; i++)
    if (truncated(p[i].y) < truncated(p[top].y)) top = i;
  for (int32_t i = 0; i < n; i++) {
    int32_t s = i == 0 ? n - 1 : i - 1;
    // Edge i joins vertex i - 1 to vertex i; a is its upper end and b its lower end.
    int32_t a = p[s].y <= p[i].y ? s : i, b = a == s ? i : s;
    flooredge &e = flooredges[size_t(i)];
    e.top = truncated(p[a].y);
    e.rows = truncated(double(p[b].y) - double(e.top));
    if (e.rows <= 0) {
      e.rows = 0;
      continue;
    }
    int32_t d = truncated(double(p[b].x) - double(p[a].x));
    // The -1 makes x the exact crossing rounded up on each row. From (10,0) to (13,4), d is 3, x
    // starts at 10 and error at 3; the next rows give 11, 12, 13 and 13 for the exact 10.75, 11.5,
    // 12.25 and 13.
    int32_t err = truncated((double(e.top) - double(p[a].y)) * double(d) - 1.0);
    e.x = truncated(double(p[a].x) + 1.0 + double(floordiv(err, e.rows)));
    e.error = floormod(err, e.rows);
    e.step = floordiv(d, e.rows);
    e.remainder = floormod(d, e.rows);
    e.denominator = e.rows;
    e.u = t[a].u;
    e.v = t[a].v;
    e.flags = 0;
    // Where both ends share the same u, it stays constant down the edge and needs no division by
    // depth; v is treated likewise.
    if (t[a].u != t[b].u) {
      e.uz = float(double(t[a].u) / p[a].z);
      e.uzstep = float((double(t[b].u) / p[b].z - double(e.uz)) / e.rows);
      e.flags |= 1;
    }
    if (t[a].v != t[b].v) {
      e.vz = float(double(t[a].v) / p[a].z);
      e.vzstep = float((double(t[b].v) / p[b].z - double(e.vz)) / e.rows);
      e.flags |= 2;
    }
  }
  selecttexture(shape);
  uint8_t *base = static_cast<uint8_t *>(w.base);
  walkedges(flooredges.data(), n, top, orientation, flooredges[size_t(top)].top,
            [&](flooredge &l, flooredge &r, int32_t y) {
              int32_t from = l.x, length = r.x - l.x;
              if (length > 0) {
                double rec = floorreciprocals[size_t(length)];
                spandu = nearest((r.u - l.u) * rec);
                spandv = nearest((r.v - l.v) * rec);
                int32_t u = nearest(l.u), v = nearest(l.v);
                // Keep the span inside the clip box.
                if (from < w.minx) {
                  int32_t skip = w.minx - from;
                  // Unsigned arithmetic lets the fixed-point product wrap, where signed overflow
                  // would be undefined.
                  u = int32_t(uint32_t(u) + uint32_t(spandu) * uint32_t(skip));
                  v = int32_t(uint32_t(v) + uint32_t(spandv) * uint32_t(skip));
                  length -= skip;
                  from = w.minx;
                }
                if (from + length > w.maxx) length = w.maxx - from;
                if (length > 0) span(u, v, base + w.rows[y] + w.columns[from], length);
              }
              for (flooredge *e : {&l, &r}) {
                e->x += e->step;
                e->error += e->remainder;
                if (e->error >= e->denominator) {
                  e->x += 1;
                  e->error -= e->denominator;
                }
                // The edges are advanced after the row is drawn, so they need the depth of the row
                // below, held to the table's last entry.
                size_t next = size_t(y + 1 < rowdepthrows ? y + 1 : rowdepthrows - 1);
                if (e->flags & 1) {
                  e->uz += e->uzstep;
                  e->u = double(e->uz) * double(rowdepth[next]);
                }
                if (e->flags & 2) {
                  e->vz += e->vzstep;
                  e->v = double(e->vz) * double(rowdepth[next]);
                }
              }
            });
}

void drawshape3d(const void *shape, const screenpointint *screen, const vector3 *camera, int32_t orientation) {
  if (shape == nullptr) return;
  // Texture corners are 16.16 fixed point, one unit short of the last texel: a width of 64 gives
  // 63 * 65536 - 1 = 4128767.
  int32_t wv = int32_t((uint32_t(texwidth(shape) - 1) << 16) - 1);
  int32_t hv = int32_t((uint32_t(texheight(shape) - 1) << 16) - 1);
  const std::array<texcoord, 4> uv = {{{0, 0}, {wv, 0}, {wv, hv}, {0, hv}}};
  drawshape3duv(shape, 4, uv.data(), screen, camera, orientation);
}
