// The textured polygon fill, its row-offset tables and the span tables.
#include "texpoly.h"

#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "convshp.h"
#include "polywalk.h"
#include "quad.h"
#include "rounding.h"
#include "texspan.h"

texedge *edgearray = nullptr;
int32_t spandu = 0, spandv = 0;
const uint8_t *spantexels = nullptr;
int32_t spanrowstart = 0;
int32_t spanrowbytes = 0;
int32_t spantexwidth = 0, spantexheight = 0, spantexbytes = 1;
spanproc currentspan = span8copy;
std::vector<int32_t> texrowtable;
std::array<int32_t, 11> texrowstarts{};

namespace {

std::array<texedge, texedgecount> edges;

// What the variable part holds: its row length and the rows built.
int32_t variablelength = 0;
int32_t variablerows = 0;

constexpr std::array<spanproc, spanmodes> span8table = {
    span8copy,      // 0: opaque
    span8key,       // 1: 255 transparent
    span8shade,     // 2: 254 shades the destination
    span8key,       // 3
    span8map,       // 4: through the colour remap table
    span8mapkey,    // 5
    span8mapshade,  // 6
    span8blend,     // 7: per-colour blend tables
};

constexpr std::array<spanproc, spanmodes> span16palbase = {
    span16pal,       // 0: through the pixel table
    span16palkey,    // 1
    span16palshade,  // 2: 254 through the current ramp
    span16filter,    // 3: bilinear
    span16pal,       // 4
    span16palkey,    // 5
    span16palshade,  // 6
    span16palramp,   // 7: 246-254 through the ramp slots
};

constexpr std::array<spanproc, spanmodes> span16table = {
    span16copy,    // 0
    span16key,     // 1: 0 transparent
    span16key,     // 2
    span16filter,  // 3
    span16copy,    // 4
    span16key,     // 5
    span16key,     // 6
    span16key,     // 7
};

int32_t truncated(double v) { return truncatelong(v); }
int32_t floored(double v) { return floorlong(v); }

constexpr int32_t wrapadd32(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// Two products rounded as nearesttwo rounds them, side by side in one
// register where SSE2 allows; inline for the row set-up.
inline void roundtwo(double a, double b, int32_t &ra, int32_t &rb) {
#ifdef __SSE2__
  const __m128d v = _mm_set_pd(b, a);
  const __m128d inside =
      _mm_and_pd(_mm_cmpgt_pd(v, _mm_set1_pd(-2147483648.5)), _mm_cmplt_pd(v, _mm_set1_pd(2147483647.5)));
  // Towards zero: inside the range each lies within the 32-bit integers.
  const __m128i t = _mm_cvttpd_epi32(v);
  const __m128d f = _mm_sub_pd(v, _mm_cvtepi32_pd(t));
  const __m128i odd64 = _mm_cmpeq_epi32(_mm_and_si128(_mm_shuffle_epi32(t, _MM_SHUFFLE(1, 1, 0, 0)), _mm_set1_epi32(1)),
                                        _mm_set1_epi32(1));
  const __m128d odd = _mm_castsi128_pd(odd64);
  const __m128d half = _mm_set1_pd(0.5), lowhalf = _mm_set1_pd(-0.5);
  const __m128d up = _mm_or_pd(_mm_cmpgt_pd(f, half), _mm_and_pd(_mm_cmpeq_pd(f, half), odd));
  const __m128d down = _mm_or_pd(_mm_cmplt_pd(f, lowhalf), _mm_and_pd(_mm_cmpeq_pd(f, lowhalf), odd));
  // The 64-bit masks as 32-bit ones beside the two integers: all ones is -1.
  const __m128i up32 = _mm_shuffle_epi32(_mm_castpd_si128(up), _MM_SHUFFLE(2, 2, 2, 0));
  const __m128i down32 = _mm_shuffle_epi32(_mm_castpd_si128(down), _MM_SHUFFLE(2, 2, 2, 0));
  const __m128i in32 = _mm_shuffle_epi32(_mm_castpd_si128(inside), _MM_SHUFFLE(2, 2, 2, 0));
  const __m128i rounded = _mm_add_epi32(_mm_sub_epi32(t, up32), down32);
  const __m128i r = _mm_or_si128(_mm_and_si128(in32, rounded), _mm_andnot_si128(in32, _mm_set1_epi32(INT32_MIN)));
  ra = _mm_cvtsi128_si32(r);
  rb = _mm_cvtsi128_si32(_mm_shuffle_epi32(r, _MM_SHUFFLE(1, 1, 1, 1)));
#else
  ra = nearestlong(a);
  rb = nearestlong(b);
#endif
}

}  // namespace

void nearesttwo(double a, double b, int32_t &ra, int32_t &rb) { roundtwo(a, b, ra, rb); }

std::array<spanproc, spanmodes> span16paltable = span16palbase;

void maketextables() {
  texrowtable.assign(size_t(texrowfixed), 0);
  size_t at = 0;
  for (int32_t i = 0; i < texrowparts; i++) {
    int32_t length = 1 << i;
    texrowtable[at++] = 0;
    texrowstarts[size_t(i)] = int32_t(at) << 16;
    for (int32_t j = 0; j < 4 * length + 2; j++) texrowtable[at++] = j * length;
  }
  texrowstarts[8] = -1;  // 256 and 512 bytes always use the variable part
  texrowstarts[9] = -1;
  texrowtable[at++] = 0;
  texrowstarts[10] = int32_t(at) << 16;
  variablelength = 0;
  variablerows = 0;
  edgearray = edges.data();
  makereciprocals();
  span16paltable = span16palbase;
  if (displaydepth.load() == 15) {
    span16paltable[2] = span15palshade;
    span16paltable[7] = span15palramp;
  }
}

void makerowtable(int32_t rowlength, int32_t rows) {
  size_t start = size_t(texrowstarts[10] >> 16);
  if (rowlength != variablelength) {
    variablelength = rowlength;
    variablerows = 0;
  }
  // Four rows at a time, with one spare entry past the last row.
  while (variablerows < rows + 1) {
    if (texrowtable.size() < start + size_t(variablerows) + 5) texrowtable.resize(start + size_t(variablerows) + 5, 0);
    for (int32_t k = 0; k < 4; k++, variablerows++)
      texrowtable[start + size_t(variablerows)] = int32_t(int64_t(variablerows) * rowlength);
  }
}

void selecttexture(const void *shape) {
  spantexels = texpixels(shape);
  int32_t length = shaperowbytes(shape), height = texheight(shape);
  spanrowbytes = length;
  spantexwidth = texwidth(shape);
  spantexheight = height;
  spantexbytes = textype(shape) == bpptotype(8) ? 1 : 2;
  int32_t part = -1;
  for (int32_t i = 0; i < 10; i++)
    if (length == (1 << i)) part = i;
  if (part >= 0 && 4 * length >= height && texrowstarts[size_t(part)] != -1) {
    spanrowstart = texrowstarts[size_t(part)];
    return;
  }
  makerowtable(length, height);
  spanrowstart = texrowstarts[10];
}

namespace {

// Runs the span from column from for length pixels, moved inside the clip box
// (a step rounded down can carry an edge a column past it).
void runspan(uint8_t *rowbase, int32_t from, int32_t length, int32_t u, int32_t v) {
  const window &w = currentwindow;
  if (from < w.minx) {
    int32_t skip = w.minx - from;
    u = wrapadd32(u, int32_t(uint32_t(spandu) * uint32_t(skip)));
    v = wrapadd32(v, int32_t(uint32_t(spandv) * uint32_t(skip)));
    length -= skip;
    from = w.minx;
  }
  if (from + length > w.maxx) length = w.maxx - from;
  if (length > 0) currentspan(u, v, rowbase + w.columns[from], length);
}

// One row's span: its start, length, texel position and steps.
struct rowspan {
  int32_t y, from, n, u, v, du, dv;
};

// The span of one row between the ends (x 16.16, u and v), from the left
// one; n is 0 for an empty row.  The differences of the ends are exact as
// 64-bit integers, as they are as doubles, so the steps are the same products
// either way.
rowspan texrowspan(int32_t y, int32_t xl, int32_t ul, int32_t vl, int32_t xr, int32_t ur, int32_t vr) {
  int32_t from = xl >> 16, n = (xr >> 16) - from;
  if (n == 0) return rowspan{y, from, 0, 0, 0, 0, 0};
  int32_t u = ul, v = vl;
  int64_t du = int64_t(ur) - ul, dv = int64_t(vr) - vl;
  if (n < 0) {
    from = xr >> 16;
    n = -n;
    u = ur;
    v = vr;
    du = -du;
    dv = -dv;
  }
  const double r = reciprocals[size_t(n)];
  rowspan s{y, from, n, u, v, 0, 0};
  roundtwo(double(du) * r, double(dv) * r, s.du, s.dv);
  return s;
}

void drawrow(const rowspan &s) {
  if (s.n == 0) return;
  spandu = s.du;
  spandv = s.dv;
  const window &w = currentwindow;
  runspan(static_cast<uint8_t *>(w.base) + w.rows[s.y], s.from, s.n, s.u, s.v);
}

int32_t windingof(int32_t count, const screenpointint *p) {
  for (int32_t i = 0; i + 2 < count; i++) {
    int32_t a = pointarea(p[i], p[i + 1], p[i + 2]);
    if (a != 0) return a;
  }
  return 0;
}

void bounds(int32_t count, const screenpointint *p, int32_t &minx, int32_t &miny, int32_t &maxx, int32_t &maxy) {
  minx = maxx = p[0].x;
  miny = maxy = p[0].y;
  for (int32_t i = 1; i < count; i++) {
    if (p[i].x < minx) minx = p[i].x;
    if (p[i].x > maxx) maxx = p[i].x;
    if (p[i].y < miny) miny = p[i].y;
    if (p[i].y > maxy) maxy = p[i].y;
  }
}

std::array<screenpointint, cliptexpoints> gatherpoints;

}  // namespace

int32_t texpoly(const void *shape, int32_t count, const texcoord *uv, const screenpointint *points, int32_t orientation,
                int32_t mode) {
  if (edgearray == nullptr) maketextables();
  if (mode < 0 || mode >= spanmodes || shape == nullptr) return 0;
  const window &w = currentwindow;
  if (w.bpp == 8)
    currentspan = span8table[size_t(mode)];
  else if (w.bpp == 15 || w.bpp == 16)
    currentspan = textype(shape) == bpptotype(8) ? span16paltable[size_t(mode)] : span16table[size_t(mode)];
  else
    return 0;  // the spans serve 8, 15 and 16-bit windows
  if (count < 3 || count > cliptexlimit) return 0;
  int32_t minx, miny, maxx, maxy;
  bounds(count, points, minx, miny, maxx, maxy);
  if (miny >= w.maxy || maxy < w.miny || minx >= w.maxx || maxx < w.minx) return 0;
  if (orientation == 0) orientation = windingof(count, points);
  screenpointint *p = const_cast<screenpointint *>(points);  // the passes only read their input
  texcoord *t = const_cast<texcoord *>(uv);
  int32_t n = count;
  bool clipped = false;
  if (minx < w.minx) {
    if ((n = clipleftuv(n, &p, &t)) < 3) return 0;
    clipped = true;
  }
  if (maxx >= w.maxx) {
    if ((n = cliprightuv(n, &p, &t)) < 3) return 0;
    clipped = true;
  }
  if (miny < w.miny) {
    if ((n = cliptopuv(n, &p, &t)) < 3) return 0;
    clipped = true;
  }
  if (maxy >= w.maxy) {
    if ((n = clipbottomuv(n, &p, &t)) < 3) return 0;
    clipped = true;
  }
  if (clipped) bounds(n, p, minx, miny, maxx, maxy);
  if (miny == maxy) {
    // One row: from the leftmost to the rightmost vertex.
    int32_t l = 0, r = 0;
    for (int32_t i = 1; i < n; i++) {
      if (p[i].x < p[l].x) l = i;
      if (p[i].x > p[r].x) r = i;
    }
    selecttexture(shape);
    drawrow(texrowspan(miny, int32_t(uint32_t(p[l].x) << 16), t[l].u, t[l].v, int32_t(uint32_t(p[r].x) << 16), t[r].u,
                       t[r].v));
    return 1;
  }
  for (int32_t i = 0; i < n; i++) {
    int32_t s = i == 0 ? n - 1 : i - 1;
    int32_t a = p[s].y <= p[i].y ? s : i, b = a == s ? i : s;
    texedge &g = edges[size_t(i)];
    g.top = p[a].y;
    g.rows = p[b].y - p[a].y;
    if (g.rows == 0) continue;
    double r = reciprocals[size_t(g.rows)];
    g.x = int32_t(uint32_t(p[a].x) << 16);
    g.xstep = floored(double(int64_t(p[b].x) - p[a].x) * 65536.0 * r);
    g.du = truncated((double(t[b].u) - t[a].u) * r);
    g.dv = truncated((double(t[b].v) - t[a].v) * r);
    g.u = t[a].u;
    g.v = t[a].v;
  }
  selecttexture(shape);
  int32_t top = topvertex(p, n);
  // Each row's steps are found before the row above is drawn, so that their
  // conversions overlap that row's drawing instead of waiting for it; the
  // rows are the same, drawn in the same order.
  rowspan pending{0, 0, 0, 0, 0, 0, 0};
  const int32_t walked =
      walkedges(edges.data(), n, top, orientation, p[top].y, [&](texedge &l, texedge &r, int32_t y) {
        const rowspan next = texrowspan(y, l.x, l.u, l.v, r.x, r.u, r.v);
        for (texedge *e : {&l, &r}) {
          e->x = wrapadd32(e->x, e->xstep);
          e->u = wrapadd32(e->u, e->du);
          e->v = wrapadd32(e->v, e->dv);
        }
        drawrow(pending);
        pending = next;
      });
  drawrow(pending);
  return walked;
}

int32_t texpolyv(const void *shape, int32_t count, const texcoord *uv, const screenpointint *const *points,
                 int32_t orientation, int32_t mode) {
  if (count < 0 || count > cliptexlimit) count = 0;
  for (int32_t i = 0; i < count; i++) gatherpoints[size_t(i)] = *points[i];
  return texpoly(shape, count, uv, gatherpoints.data(), orientation, mode);
}

int32_t texpolyquad(const void *shape, const screenpointint *points, int32_t orientation, int32_t mode) {
  if (shape == nullptr) return 0;
  int32_t wv = int32_t((uint32_t(texwidth(shape)) << 16) - 1), hv = int32_t((uint32_t(texheight(shape)) << 16) - 1);
  const std::array<texcoord, 4> uv = {{{0, 0}, {wv, 0}, {wv, hv}, {0, hv}}};
  return texpoly(shape, 4, uv.data(), points, orientation, mode);
}

void mapshapeonquad(const void *shape, const screenpointint *points) {
  if (shape == nullptr) return;
  int32_t wv = int32_t(uint32_t(texwidth(shape) - 1) << 16), hv = int32_t(uint32_t(texheight(shape) - 1) << 16);
  const int32_t source[8] = {0, 0, wv, 0, wv, hv, 0, hv};
  int32_t screen[8];
  for (int32_t i = 0; i < 4; i++) {
    screen[2 * i] = points[i].x;
    screen[2 * i + 1] = points[i].y;
  }
  mapshapequad(shape, source, screen);
}

int32_t pointinpoly(int32_t x, int32_t y, int32_t count, const screenpointint *points) {
  for (int32_t i = 0; i < count; i++) {
    const screenpointint &pi = points[i], &pj = points[i + 1 == count ? 0 : i + 1];
    uint32_t a = (uint32_t(y) - uint32_t(pj.y)) * (uint32_t(pi.x) - uint32_t(pj.x));
    uint32_t b = (uint32_t(x) - uint32_t(pj.x)) * (uint32_t(pi.y) - uint32_t(pj.y));
    if (int32_t(a - b) > 0) return 0;
  }
  return 1;
}
