// Polygon clipping: the near plane and the window edges, the area test and the
// reciprocal table of the fills.
#include "clippoly.h"

#include <cmath>

#include "fillpoly.h"
#include "fixmath.h"

std::array<float, reciprocalcount> reciprocals{};
int32_t reciprocalsmade = 0;

void makereciprocals() {
  if (reciprocalsmade != 0) return;
  reciprocals[0] = 1.0f;
  for (int32_t n = 1; n < reciprocalcount; n++) reciprocals[n] = 1.0f / float(n);
  reciprocalsmade++;
}

namespace {

// Rounded to the nearest integer (ties to even, the processor's default), a
// value with no 32-bit integer giving INT32_MIN as the processor does.
int32_t nearest(double v) {
  double r = std::nearbyint(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return INT32_MIN;
  return int32_t(r);
}
int32_t truncated(double v) {
  double r = std::trunc(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return INT32_MIN;
  return int32_t(r);
}

// Copies of a polygon being rebuilt in the caller's arrays.
constexpr int32_t nearcopy = 64;
std::array<vector3, nearcopy> nearpoints;
std::array<screenpointint, nearcopy> nearscreen;
std::array<texcoord, nearcopy> nearuv;
std::array<vector3, nearcopy + 1> gathered;

}  // namespace

// ---- near plane ----------------------------------------------------------------

float clipz(const vector3 *a, const vector3 *b, vector3 *out, float plane) {
  float t = (plane - a->z) / (b->z - a->z);
  out->x = a->x + t * (b->x - a->x);
  out->y = a->y + t * (b->y - a->y);
  out->z = plane;
  return t;
}

void clipzproject(const vector3 *a, const vector3 *b, vector3 *outpoint, screenpointint *outscreen, float plane) {
  clipz(a, b, outpoint, plane);
  projectpoint(outpoint, outscreen);
}

void clipzprojectuv(const vector3 *a, const vector3 *b, vector3 *outpoint, screenpointint *outscreen,
                    const texcoord *uva, const texcoord *uvb, texcoord *outuv, float plane) {
  float t = clipz(a, b, outpoint, plane);
  projectpoint(outpoint, outscreen);
  texcoord r;
  r.u = truncated(double(t) * (double(uvb->u) - double(uva->u)) + double(uva->u));
  r.v = truncated(double(t) * (double(uvb->v) - double(uva->v)) + double(uva->v));
  *outuv = r;
}

int32_t classifynear(int32_t count, const vector3 *points, float plane) {
  int32_t above = 0;
  for (int32_t i = 0; i < count; i++)
    if (points[i].z > plane) above++;
  if (above == count) return 2;
  if (above == 0) return 1;
  return 0;
}

namespace {

// One near-plane pass over the copies into the caller's arrays; uv may be null.
int32_t nearpass(int32_t count, vector3 *points, screenpointint *screen, texcoord *uv, float plane) {
  int32_t n = 0;
  for (int32_t i = 0; i < count; i++) {
    int32_t j = i + 1 == count ? 0 : i + 1;
    const vector3 &p = nearpoints[i], &q = nearpoints[j];
    bool pin = p.z > plane, qin = q.z > plane;
    if (pin) {
      points[n] = p;
      screen[n] = nearscreen[i];
      if (uv != nullptr) uv[n] = nearuv[i];
      n++;
    }
    if (pin != qin) {
      int32_t inside = pin ? i : j, outside = pin ? j : i;
      if (uv != nullptr)
        clipzprojectuv(&nearpoints[inside], &nearpoints[outside], &points[n], &screen[n], &nearuv[inside],
                       &nearuv[outside], &uv[n], plane);
      else
        clipzproject(&nearpoints[inside], &nearpoints[outside], &points[n], &screen[n], plane);
      n++;
    }
  }
  return n;
}

int32_t clipnear(int32_t count, vector3 *points, screenpointint *screen, texcoord *uv, float plane) {
  int32_t kind = classifynear(count, points, plane);
  if (kind == 1) return 0;
  if (kind == 2) return count;
  // A polygon the copies cannot hold is not drawn, nor one whose clip would
  // not fit the caller's count + 1 entries: only a polygon that crosses the
  // plane more than twice (a bent or concave one) gives more.
  if (count > nearcopy) return 0;
  int32_t inside = 0, crossings = 0;
  for (int32_t i = 0; i < count; i++) {
    bool pin = points[i].z > plane, qin = points[i + 1 == count ? 0 : i + 1].z > plane;
    inside += pin ? 1 : 0;
    crossings += pin != qin ? 1 : 0;
  }
  if (inside + crossings > count + 1) return 0;
  for (int32_t i = 0; i < count; i++) {
    nearpoints[i] = points[i];
    nearscreen[i] = screen[i];
    if (uv != nullptr) nearuv[i] = uv[i];
  }
  return nearpass(count, points, screen, uv, plane);
}

}  // namespace

int32_t clippolynear(int32_t count, vector3 *points, screenpointint *screen, float plane) {
  return clipnear(count, points, screen, nullptr, plane);
}

int32_t clippolynearuv(int32_t count, vector3 *points, screenpointint *screen, texcoord *uv, float plane) {
  return clipnear(count, points, screen, uv, plane);
}

int32_t projectpolyuv(int32_t count, const int32_t *entries, const vector3 *cameratable,
                      const screenpointint *screentable, float plane, screenpointint *out) {
  if (count < 0 || count > nearcopy) return 0;
  for (int32_t i = 0; i < count; i++) {
    int32_t index = entries[4 * i];
    gathered[i] = cameratable[index];
    out[i] = screentable[index];
  }
  return clippolynear(count, gathered.data(), out, plane);
}

int32_t anybehind(int32_t count, const int32_t *indices) {
  for (int32_t i = 0; i < count; i++)
    if (!(facecamera[indices[i]].z > viewprojection.nearz)) return 1;
  return 0;
}

int32_t indexarea(const screenpointint *table, const int32_t *indices) {
  return pointarea(table[indices[0]], table[indices[1]], table[indices[2]]);
}

int32_t facearea(const int32_t *indices) { return indexarea(facescreen, indices); }

// ---- crossing points -----------------------------------------------------------

namespace {

// The 16.16 fraction of n over d (the same sign, |n| <= |d|) without overflow:
// the integer quotient shifted left 16 plus the remainder's 16.16 quotient.
// The differences are taken in 64 bits by the callers: points that did not
// project sit at the ends of the 32-bit range.
int32_t fraction16(int64_t n, int64_t d) {
  int64_t q = n / d, r = n % d;
  return int32_t(uint32_t((q << 16) + (r << 16) / d));
}

// The point a fraction t (16.16, 0..1) of the way from a to b, rounded as
// fixlerp rounds, with the difference in 64 bits: ends at opposite ends of
// the 32-bit range wrapped the 32-bit difference and put the crossing far
// outside the segment.
int32_t crossing(int32_t a, int32_t b, int32_t t) {
  int64_t p = (int64_t(b) - a) * t;
  return int32_t(a + (p >> 16) + ((p >> 15) & 1));
}

}  // namespace

int32_t clipxfixed(const screenpointint *a, const screenpointint *b, screenpointint *out, int32_t c) {
  int32_t t = fraction16(int64_t(c) - a->x, int64_t(b->x) - a->x);
  int32_t y = crossing(a->y, b->y, t);
  if (c == a->x && y == a->y) return 0;
  *out = {c, y};
  return 1;
}

int32_t clipyfixed(const screenpointint *a, const screenpointint *b, screenpointint *out, int32_t c) {
  int32_t t = fraction16(int64_t(c) - a->y, int64_t(b->y) - a->y);
  int32_t x = crossing(a->x, b->x, t);
  if (c == a->y && x == a->x) return 0;
  *out = {x, c};
  return 1;
}

namespace {

texcoord lerpuv(const texcoord *a, const texcoord *b, int32_t t) {
  texcoord r;
  r.u = a->u == b->u ? a->u : fixlerp(a->u, b->u, t);
  r.v = a->v == b->v ? a->v : fixlerp(a->v, b->v, t);
  return r;
}

}  // namespace

namespace {

// fixratio takes its numerator as a 16-bit value; a crossing further than
// that from the inside end gets the exact fraction, so that the new vertex
// stays on the edge (the same value wherever the numerator fits).
int32_t crossingratio(int64_t n, int64_t d) {
  if (d == 0 || (n >= -32768 && n <= 32767 && d >= INT32_MIN && d <= INT32_MAX)) return fixratio(int32_t(n), int32_t(d));
  return fraction16(n, d);
}

}  // namespace

int32_t clipxuv(const screenpointint *a, const screenpointint *b, const texcoord *uva, const texcoord *uvb,
                screenpointint *out, texcoord *outuv, int32_t c) {
  int32_t t = crossingratio(int64_t(c) - a->x, int64_t(b->x) - a->x);
  int32_t y = crossing(a->y, b->y, t);
  if (c == a->x && y == a->y) return 0;
  *out = {c, y};
  *outuv = lerpuv(uva, uvb, t);
  return 1;
}

int32_t clipyuv(const screenpointint *a, const screenpointint *b, const texcoord *uva, const texcoord *uvb,
                screenpointint *out, texcoord *outuv, int32_t c) {
  int32_t t = crossingratio(int64_t(c) - a->y, int64_t(b->y) - a->y);
  int32_t x = crossing(a->x, b->x, t);
  if (c == a->y && x == a->x) return 0;
  *out = {x, c};
  *outuv = lerpuv(uva, uvb, t);
  return 1;
}

namespace {

// The float crossing with the roles of the axes given: s is the clipped axis,
// o the other.  Depth and texture coordinates are interpolated in 1/z.
int32_t clipfloat(float as, float ao, float bs, float bo, float az, float bz, const texcoord *uva,
                  const texcoord *uvb, int32_t c, float &outs, float &outo, float &outz, texcoord *outuv) {
  int32_t d = truncated(double(bs) - double(as));
  double t = d != 0 ? (double(c) - double(as)) / double(d) : 0.0;
  double o = double(ao) + double(nearest((double(bo) - double(ao)) * t));
  if (double(c) == double(as) && o == double(ao)) return 0;
  double z0 = az, z1 = bz, z;
  if (z0 >= z1)
    z = z1 / (z1 / z0 + t * (1.0 - z1 / z0));
  else
    z = z0 / (t * (z0 / z1 - 1.0) + 1.0);
  z = double(nearest(z));
  texcoord r;
  r.u = uva->u == uvb->u ? uva->u
                         : nearest(z * (double(uva->u) / z0 + t * (double(uvb->u) / z1 - double(uva->u) / z0)));
  r.v = uva->v == uvb->v ? uva->v
                         : nearest(z * (double(uva->v) / z0 + t * (double(uvb->v) / z1 - double(uva->v) / z0)));
  outs = float(c);
  outo = float(o);
  outz = float(z);
  *outuv = r;
  return 1;
}

}  // namespace

int32_t clipxfloat(const floatpoint *a, const floatpoint *b, const texcoord *uva, const texcoord *uvb,
                   floatpoint *out, texcoord *outuv, int32_t c) {
  floatpoint p;
  if (clipfloat(a->x, a->y, b->x, b->y, a->z, b->z, uva, uvb, c, p.x, p.y, p.z, outuv) == 0) return 0;
  *out = p;
  return 1;
}

int32_t clipyfloat(const floatpoint *a, const floatpoint *b, const texcoord *uva, const texcoord *uvb,
                   floatpoint *out, texcoord *outuv, int32_t c) {
  floatpoint p;
  if (clipfloat(a->y, a->x, b->y, b->x, a->z, b->z, uva, uvb, c, p.y, p.x, p.z, outuv) == 0) return 0;
  *out = p;
  return 1;
}

// ---- window-edge passes --------------------------------------------------------
// Each pass walks the closed polygon's edges (p, q): p inside is copied and,
// with q outside, followed by the crossing; p outside and q inside adds the
// crossing.  The crossing is always taken from the inside end.  A pass whose
// input or output would not fit its buffer (only a non-convex polygon can grow
// by more than one vertex) gives 0: nothing is drawn.

namespace {

enum clipside : int32_t { sideleft, sideright, sidetop, sidebottom };

template <typename P>
bool inside(const P &p, clipside side, int32_t c) {
  switch (side) {
    case sideleft: return p.x >= c;
    case sideright: return p.x < c;
    case sidetop: return p.y >= c;
    case sidebottom: return p.y < c;
  }
  return false;
}

int32_t clipline(clipside side) {
  switch (side) {
    case sideleft: return currentwindow.minx;
    case sideright: return currentwindow.maxx;
    case sidetop: return currentwindow.miny;
    case sidebottom: return currentwindow.maxy;
  }
  return 0;
}

// One buffer set for each member: a pass reads what the previous one wrote.
std::array<std::array<screenpointint, clipflatpoints>, 4> flatbuffers;
std::array<std::array<screenpointint, cliptexpoints>, 4> uvpointbuffers;
std::array<std::array<texcoord, cliptexpoints>, 4> uvbuffers;
std::array<std::array<floatpoint, cliptexpoints>, 4> floatbuffers;
std::array<std::array<texcoord, cliptexpoints>, 4> floatuvbuffers;

int32_t flatpass(int32_t count, screenpointint **points, clipside side) {
  if (count > clipflatpoints) return 0;
  const screenpointint *in = *points;
  std::array<screenpointint, clipflatpoints> &flatbuffer = flatbuffers[side];
  int32_t c = clipline(side), n = 0;
  bool vertical = side == sideleft || side == sideright;
  for (int32_t i = 0; i < count; i++) {
    const screenpointint &p = in[i], &q = in[i + 1 == count ? 0 : i + 1];
    bool pin = inside(p, side, c), qin = inside(q, side, c);
    if (pin) {
      if (n == clipflatpoints) return 0;
      flatbuffer[n++] = p;
    }
    if (pin != qin) {
      if (n == clipflatpoints) return 0;
      const screenpointint &a = pin ? p : q, &b = pin ? q : p;
      n += vertical ? clipxfixed(&a, &b, &flatbuffer[n], c) : clipyfixed(&a, &b, &flatbuffer[n], c);
    }
  }
  *points = flatbuffer.data();
  return n;
}

int32_t uvpass(int32_t count, screenpointint **points, texcoord **uv, clipside side) {
  if (count > cliptexpoints) return 0;
  const screenpointint *in = *points;
  const texcoord *inuv = *uv;
  std::array<screenpointint, cliptexpoints> &uvpointbuffer = uvpointbuffers[side];
  std::array<texcoord, cliptexpoints> &uvbuffer = uvbuffers[side];
  int32_t c = clipline(side), n = 0;
  bool vertical = side == sideleft || side == sideright;
  for (int32_t i = 0; i < count; i++) {
    int32_t j = i + 1 == count ? 0 : i + 1;
    bool pin = inside(in[i], side, c), qin = inside(in[j], side, c);
    if (pin) {
      if (n == cliptexpoints) return 0;
      uvpointbuffer[n] = in[i];
      uvbuffer[n] = inuv[i];
      n++;
    }
    if (pin != qin) {
      if (n == cliptexpoints) return 0;
      int32_t a = pin ? i : j, b = pin ? j : i;
      n += vertical ? clipxuv(&in[a], &in[b], &inuv[a], &inuv[b], &uvpointbuffer[n], &uvbuffer[n], c)
                    : clipyuv(&in[a], &in[b], &inuv[a], &inuv[b], &uvpointbuffer[n], &uvbuffer[n], c);
    }
  }
  *points = uvpointbuffer.data();
  *uv = uvbuffer.data();
  return n;
}

int32_t floatpass(int32_t count, floatpoint **points, texcoord **uv, clipside side) {
  if (count > cliptexpoints) return 0;
  const floatpoint *in = *points;
  const texcoord *inuv = *uv;
  std::array<floatpoint, cliptexpoints> &floatbuffer = floatbuffers[side];
  std::array<texcoord, cliptexpoints> &floatuvbuffer = floatuvbuffers[side];
  int32_t c = clipline(side), n = 0;
  bool vertical = side == sideleft || side == sideright;
  auto within = [&](const floatpoint &p) {
    switch (side) {
      case sideleft: return p.x >= float(c);
      case sideright: return p.x < float(c);
      case sidetop: return p.y >= float(c);
      case sidebottom: return p.y < float(c);
    }
    return false;
  };
  for (int32_t i = 0; i < count; i++) {
    int32_t j = i + 1 == count ? 0 : i + 1;
    bool pin = within(in[i]), qin = within(in[j]);
    if (pin) {
      if (n == cliptexpoints) return 0;
      floatbuffer[n] = in[i];
      floatuvbuffer[n] = inuv[i];
      n++;
    }
    if (pin != qin) {
      if (n == cliptexpoints) return 0;
      int32_t a = pin ? i : j, b = pin ? j : i;
      n += vertical ? clipxfloat(&in[a], &in[b], &inuv[a], &inuv[b], &floatbuffer[n], &floatuvbuffer[n], c)
                    : clipyfloat(&in[a], &in[b], &inuv[a], &inuv[b], &floatbuffer[n], &floatuvbuffer[n], c);
    }
  }
  *points = floatbuffer.data();
  *uv = floatuvbuffer.data();
  return n;
}

}  // namespace

int32_t clipleft(int32_t count, screenpointint **points) { return flatpass(count, points, sideleft); }
int32_t clipright(int32_t count, screenpointint **points) { return flatpass(count, points, sideright); }
int32_t cliptop(int32_t count, screenpointint **points) { return flatpass(count, points, sidetop); }
int32_t clipbottom(int32_t count, screenpointint **points) { return flatpass(count, points, sidebottom); }

int32_t clipleftuv(int32_t count, screenpointint **points, texcoord **uv) { return uvpass(count, points, uv, sideleft); }
int32_t cliprightuv(int32_t count, screenpointint **points, texcoord **uv) {
  return uvpass(count, points, uv, sideright);
}
int32_t cliptopuv(int32_t count, screenpointint **points, texcoord **uv) { return uvpass(count, points, uv, sidetop); }
int32_t clipbottomuv(int32_t count, screenpointint **points, texcoord **uv) {
  return uvpass(count, points, uv, sidebottom);
}

int32_t clipleftfloat(int32_t count, floatpoint **points, texcoord **uv) {
  return floatpass(count, points, uv, sideleft);
}
int32_t cliprightfloat(int32_t count, floatpoint **points, texcoord **uv) {
  return floatpass(count, points, uv, sideright);
}
int32_t cliptopfloat(int32_t count, floatpoint **points, texcoord **uv) {
  return floatpass(count, points, uv, sidetop);
}
int32_t clipbottomfloat(int32_t count, floatpoint **points, texcoord **uv) {
  return floatpass(count, points, uv, sidebottom);
}
