// The 3D primitive front-end and its clippers.
#include "prim3d.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "morveldll.h"

frontend3dstate frontend3d;

void resetfrontend3d() {
  frontend3d = frontend3dstate{};
  frontend3d.quadmode = 1;
  frontend3d.outcodemask = 255;
  frontend3d.batchcapacity = meshbatchsize;
}

namespace {

struct frontendinit {
  frontendinit() { resetfrontend3d(); }
} frontendinitialised;

// Outcodes compare the floats' bit patterns as signed integers: exact for
// the non-negative bounds, and every negative value (-0.0 too) lies below.
inline int32_t floatbits(float f) {
  int32_t i;
  std::memcpy(&i, &f, sizeof i);
  return i;
}

// The top, bottom, left and right bits of a vertex in front of the eye.
inline uint8_t sidecode(float x, float y) {
  const frontend3dstate &s = frontend3d;
  int32_t xi = floatbits(x), yi = floatbits(y);
  uint8_t c = 0;
  if (yi < floatbits(s.ymin)) c |= outcode_top;
  if (yi > floatbits(s.ymax)) c |= outcode_bottom;
  if (xi < floatbits(s.xmin)) c |= outcode_left;
  if (xi > floatbits(s.xmax)) c |= outcode_right;
  return c;
}

inline bool isnear(float rhw) {
  int32_t r = floatbits(rhw);
  return r < 0 || r >= floatbits(frontend3d.nearlimit);
}

inline bool isfar(float rhw) { return floatbits(rhw) < floatbits(frontend3d.farlimit); }

// A primitive past the viewport with driver clipping, bracketed by state 706.
template <typename F>
inline void drawbracketed(uint8_t m, F draw) {
  if (m != 0) MORVEL_setstate(state_driverclip, 1);
  draw();
  if (m != 0) MORVEL_setstate(state_driverclip, 0);
}

// ---- the polygon clippers -------------------------------------------------------

// c = ca - trunc((ca - cb) t) on one byte.  The product is kept within a byte's
// range so that a crossing parameter outside 0..1 (or not a number) cannot
// overflow the conversion.
inline uint32_t lerpbyte(uint32_t word, uint32_t other, int32_t shift, float t) {
  int32_t ca = static_cast<int32_t>((word >> shift) & 0xFF);
  int32_t cb = static_cast<int32_t>((other >> shift) & 0xFF);
  float d = static_cast<float>(ca - cb) * t;
  if (!(d > -256.0f)) d = d != d ? 0.0f : -255.0f;
  if (d > 255.0f) d = 255.0f;
  return static_cast<uint32_t>(ca - static_cast<int32_t>(d)) & 0xFF;
}

// How a vertex made on a clip plane gets its colour, by vertex type.
enum class colourrule { first, intensity, argb, alpha, intensityalpha };

template <colourrule R>
inline uint32_t clipcolour(uint32_t a, uint32_t b, float t) {
  if constexpr (R == colourrule::first) {
    (void)b;
    (void)t;
    return a;
  } else if constexpr (R == colourrule::intensity) {
    uint32_t i = lerpbyte(a, b, 0, t);
    return 0xFF000000u + i * 0x010101u;
  } else if constexpr (R == colourrule::argb) {
    return lerpbyte(a, b, 24, t) << 24 | lerpbyte(a, b, 16, t) << 16 | lerpbyte(a, b, 8, t) << 8 |
           lerpbyte(a, b, 0, t);
  } else if constexpr (R == colourrule::alpha) {
    return lerpbyte(a, b, 24, t) << 24 | (a & 0x00FFFFFFu);
  } else {
    uint32_t i = lerpbyte(a, b, 0, t);
    return lerpbyte(a, b, 24, t) << 24 | i * 0x010101u;
  }
}

enum class plane { near, far, bottom, top, left, right };

// The planes in the order the passes run, with their bits.
constexpr uint8_t planebit(plane p) {
  switch (p) {
    case plane::near: return outcode_near;
    case plane::far: return outcode_far;
    case plane::bottom: return outcode_bottom;
    case plane::top: return outcode_top;
    case plane::left: return outcode_left;
    case plane::right: return outcode_right;
  }
  return 0;
}

// The bits of the planes after p.
constexpr uint8_t laterbits(plane p) {
  switch (p) {
    case plane::near: return outcode_far | outcode_bottom | outcode_top | outcode_left | outcode_right;
    case plane::far: return outcode_bottom | outcode_top | outcode_left | outcode_right;
    case plane::bottom: return outcode_top | outcode_left | outcode_right;
    case plane::top: return outcode_left | outcode_right;
    case plane::left: return outcode_right;
    case plane::right: return 0;
  }
  return 0;
}

// The working lists of the passes: vertex pointers into the pool and codes.
struct cliplist {
  std::array<screenvertex *, clippoolsize> v;
  std::array<uint8_t, clippoolsize> code;
  int32_t count;
};
cliplist lista, listb;
int32_t poolnext;  // the next free pool slot
std::array<uint32_t, 3 * clippoolsize> fanindices;

template <plane P>
inline float planecoordinate(const screenvertex &v) {
  if constexpr (P == plane::near || P == plane::far) return v.rhw;
  if constexpr (P == plane::bottom || P == plane::top) return v.y;
  return v.x;
}

template <plane P>
inline float planevalue() {
  const frontend3dstate &s = frontend3d;
  if constexpr (P == plane::near) return s.nearlimit;
  if constexpr (P == plane::far) return s.farlimit;
  if constexpr (P == plane::bottom) return s.ymax;
  if constexpr (P == plane::top) return s.ymin;
  if constexpr (P == plane::left) return s.xmin;
  return s.xmax;
}

// The vertex at the crossing of edge (a, b) with plane P; false when the
// pool is full.
template <plane P, colourrule R>
inline screenvertex *crossing(const screenvertex &a, const screenvertex &b) {
  if (poolnext >= clippoolsize) return nullptr;
  screenvertex &n = frontend3d.pool[static_cast<size_t>(poolnext++)];
  float bound = planevalue<P>();
  float pa = planecoordinate<P>(a), pb = planecoordinate<P>(b);
  float t = (pa - bound) / (pa - pb);
  if constexpr (P == plane::near || P == plane::far) {
    n.x = a.x - t * (a.x - b.x);
    n.y = a.y - t * (a.y - b.y);
    n.z = P == plane::near ? 0.0f : 1.0f;
    n.rhw = bound;
  } else {
    n.z = a.z - t * (a.z - b.z);
    n.rhw = a.rhw - t * (a.rhw - b.rhw);
    if constexpr (P == plane::bottom || P == plane::top) {
      n.x = a.x - t * (a.x - b.x);
      n.y = bound;
    } else {
      n.y = a.y - t * (a.y - b.y);
      n.x = bound;
    }
  }
  n.u = a.u - t * (a.u - b.u);
  n.v = a.v - t * (a.v - b.v);
  n.colour = clipcolour<R>(a.colour, b.colour, t);
  n.specular = 0;
  return &n;
}

// The code a new vertex carries for the planes still to come.
template <plane P>
inline uint8_t newcode(const screenvertex &n) {
  uint8_t c = sidecode(n.x, n.y);
  if (isfar(n.rhw)) c |= outcode_far;
  return c & laterbits(P);
}

// One Sutherland-Hodgman pass of from against plane P into to; false when
// the pool ran out.
template <plane P, colourrule R>
bool clippass(const cliplist &from, cliplist &to) {
  constexpr uint8_t bit = planebit(P);
  to.count = 0;
  int32_t n = from.count;
  for (int32_t i = 0; i < n; ++i) {
    int32_t ia = i == 0 ? n - 1 : i - 1;
    const screenvertex *a = from.v[static_cast<size_t>(ia)];
    const screenvertex *b = from.v[static_cast<size_t>(i)];
    uint8_t ca = from.code[static_cast<size_t>(ia)], cb = from.code[static_cast<size_t>(i)];
    bool ina = (ca & bit) == 0, inb = (cb & bit) == 0;
    if (ina) {
      to.v[static_cast<size_t>(to.count)] = const_cast<screenvertex *>(a);
      to.code[static_cast<size_t>(to.count++)] = ca;
    }
    if (ina != inb) {
      screenvertex *c = crossing<P, R>(*a, *b);
      if (c == nullptr) return false;
      to.v[static_cast<size_t>(to.count)] = c;
      to.code[static_cast<size_t>(to.count++)] = newcode<P>(*c);
    }
  }
  return true;
}

// Copies the polygon into pool slots 0..3 with u and v multiplied by rhw.
void copyin(const screenvertex *const *vertices, const uint8_t *codes, int32_t count, cliplist &list) {
  for (int32_t i = 0; i < count; ++i) {
    screenvertex &c = frontend3d.pool[static_cast<size_t>(i)];
    c = *vertices[i];
    c.u *= c.rhw;
    c.v *= c.rhw;
    list.v[static_cast<size_t>(i)] = &c;
    list.code[static_cast<size_t>(i)] = codes[i];
  }
  list.count = count;
  poolnext = 4;
}

// Divides u and v back and draws the polygon as one fan of pool indices.
int32_t drawfan(cliplist &list) {
  if (list.count < 3) return -1;
  for (int32_t i = 0; i < list.count; ++i) {
    screenvertex *v = list.v[static_cast<size_t>(i)];
    v->u /= v->rhw;
    v->v /= v->rhw;
  }
  const screenvertex *pool = frontend3d.pool.data();
  auto index = [&](int32_t i) { return static_cast<uint32_t>(list.v[static_cast<size_t>(i)] - pool); };
  int32_t triangles = list.count - 2;
  for (int32_t k = 1; k <= triangles; ++k) {
    size_t j = static_cast<size_t>(k - 1) * 3;
    fanindices[j] = index(0);
    fanindices[j + 1] = index(k);
    fanindices[j + 2] = index(k + 1);
  }
  MORVEL_drawtrimesh(triangles, pool, fanindices.data());
  return 0;
}

// The full clipper of one colour rule: the passes of the planes in clip bits.
template <colourrule R>
int32_t clipfull(const screenvertex *const *vertices, const uint8_t *codes, uint8_t clipbits, int32_t count) {
  if (count < 3 || count > 4) return -1;
  cliplist *from = &lista, *to = &listb;
  copyin(vertices, codes, count, *from);
  auto run = [&](auto pass, uint8_t bit) {
    if ((clipbits & bit) == 0) return true;
    if (!pass(*from, *to)) return false;
    cliplist *t = from;
    from = to;
    to = t;
    return from->count >= 3;
  };
  if (!run(clippass<plane::near, R>, outcode_near)) return -1;
  if (!run(clippass<plane::far, R>, outcode_far)) return -1;
  if (!run(clippass<plane::bottom, R>, outcode_bottom)) return -1;
  if (!run(clippass<plane::top, R>, outcode_top)) return -1;
  if (!run(clippass<plane::left, R>, outcode_left)) return -1;
  if (!run(clippass<plane::right, R>, outcode_right)) return -1;
  return drawfan(*from);
}

}  // namespace

// ---- state ------------------------------------------------------------------------

void setviewport3d(float x, float y, float width, float height, float nearlimit, float farlimit) {
  frontend3dstate &s = frontend3d;
  s.xmin = x;
  s.ymin = y;
  s.xmax = x + width;
  s.ymax = y + height;
  s.nearlimit = nearlimit;
  s.farlimit = farlimit;
  for (screenvertex &v : s.pool) v.specular = 0;
  s.driverclip = 0;
}

int32_t setvertextype(int32_t type) {
  frontend3dstate &s = frontend3d;
  s.vertextype = type;
  if (s.driverclip != 0)
    s.outcodemask = outcode_left;
  else
    s.outcodemask = type == 5 ? outcode_near : 255;
  return type;
}

void setquadmode(int32_t flag) { frontend3d.quadmode = flag; }

void outcode(const screenvertex *vertex, uint8_t *code) {
  const frontend3dstate &s = frontend3d;
  int32_t rhw = floatbits(vertex->rhw);
  if (rhw < 0) {
    // Behind the eye the projected picture is mirrored: the pairs swap.
    int32_t xi = floatbits(vertex->x), yi = floatbits(vertex->y);
    uint8_t c = outcode_near;
    if (yi < floatbits(s.ymin)) c |= outcode_bottom;
    if (yi > floatbits(s.ymax)) c |= outcode_top;
    if (xi < floatbits(s.xmin)) c |= outcode_right;
    if (xi > floatbits(s.xmax)) c |= outcode_left;
    *code = c;
    return;
  }
  uint8_t c = sidecode(vertex->x, vertex->y);
  if (rhw >= floatbits(s.nearlimit)) c |= outcode_near;
  *code = c;
}

void outcodenear(const screenvertex *vertex, uint8_t *code) { *code = isnear(vertex->rhw) ? outcode_near : 0; }

// ---- clipping -----------------------------------------------------------------------

int32_t clip3dflat(const screenvertex *const *vertices, const uint8_t *codes, uint8_t clipbits, int32_t count) {
  return clipfull<colourrule::first>(vertices, codes, clipbits, count);
}

int32_t clip3dintensity(const screenvertex *const *vertices, const uint8_t *codes, uint8_t clipbits, int32_t count) {
  return clipfull<colourrule::intensity>(vertices, codes, clipbits, count);
}

int32_t clip3dargb(const screenvertex *const *vertices, const uint8_t *codes, uint8_t clipbits, int32_t count) {
  return clipfull<colourrule::argb>(vertices, codes, clipbits, count);
}

int32_t clip3dalpha(const screenvertex *const *vertices, const uint8_t *codes, uint8_t clipbits, int32_t count) {
  return clipfull<colourrule::alpha>(vertices, codes, clipbits, count);
}

int32_t clip3dintensityalpha(const screenvertex *const *vertices, const uint8_t *codes, uint8_t clipbits,
                             int32_t count) {
  return clipfull<colourrule::intensityalpha>(vertices, codes, clipbits, count);
}

// The near pass alone; the driver's guard band takes the screen edges.
int32_t clip3dnear(const screenvertex *const *vertices, const uint8_t *codes, uint8_t clipbits, int32_t count) {
  if (count < 3 || count > 4) return -1;
  copyin(vertices, codes, count, lista);
  cliplist *from = &lista;
  if ((clipbits & outcode_near) != 0) {
    if (!clippass<plane::near, colourrule::first>(lista, listb)) return -1;
    from = &listb;
  }
  if (from->count < 3) return -1;
  uint8_t shared = 0xFF;
  for (int32_t i = 0; i < from->count; ++i) shared &= from->code[static_cast<size_t>(i)];
  if (shared != 0) return 0;
  return drawfan(*from);
}

int32_t clippolygon3d(const screenvertex *const *vertices, const uint8_t *codes, uint8_t clipbits, int32_t count) {
  switch (frontend3d.vertextype) {
    case 0: return clip3dflat(vertices, codes, clipbits, count);
    case 2: return clip3dintensity(vertices, codes, clipbits, count);
    case 3: return clip3dargb(vertices, codes, clipbits, count);
    case 4: return clip3dalpha(vertices, codes, clipbits, count);
    case 5: return clip3dnear(vertices, codes, clipbits, count);
    case 6: return clip3dintensityalpha(vertices, codes, clipbits, count);
    default: return -1;  // type 1 draws only what needs no clip
  }
}

// ---- single primitives ----------------------------------------------------------------

void drawtriclip(const screenvertex *vertices[3], uint8_t codes[3]) {
  if ((codes[0] & codes[1] & codes[2]) != 0) return;
  uint8_t m = (codes[0] | codes[1] | codes[2]) & frontend3d.outcodemask;
  if (frontend3d.driverclip != 0) {
    drawbracketed(m, [&] { MORVEL_drawtri(vertices[0], vertices[1], vertices[2]); });
    return;
  }
  if (m == 0)
    MORVEL_drawtri(vertices[0], vertices[1], vertices[2]);
  else
    clippolygon3d(vertices, codes, m, 3);
}

void drawtri3d(const screenvertex *p0, const screenvertex *p1, const screenvertex *p2) {
  const screenvertex *v[3] = {p0, p1, p2};
  uint8_t c[3];
  outcode(p0, &c[0]);
  outcode(p1, &c[1]);
  outcode(p2, &c[2]);
  drawtriclip(v, c);
}

namespace {

// One half of a split quad: skipped, drawn, or clipped as a triangle.
void drawquadhalf(const screenvertex *a, const screenvertex *b, const screenvertex *c, uint8_t ca, uint8_t cb,
                  uint8_t cc) {
  if ((ca & cb & cc) != 0) return;
  uint8_t m = (ca | cb | cc) & frontend3d.outcodemask;
  if (m == 0) {
    MORVEL_drawtri(a, b, c);
    return;
  }
  const screenvertex *v[3] = {a, b, c};
  uint8_t codes[3] = {ca, cb, cc};
  clippolygon3d(v, codes, m, 3);
}

}  // namespace

void drawquad3d(const screenvertex *p0, const screenvertex *p1, const screenvertex *p2, const screenvertex *p3) {
  uint8_t c[4];
  outcode(p0, &c[0]);
  outcode(p1, &c[1]);
  outcode(p2, &c[2]);
  outcode(p3, &c[3]);
  if ((c[0] & c[1] & c[2] & c[3]) != 0) return;
  uint8_t m = (c[0] | c[1] | c[2] | c[3]) & frontend3d.outcodemask;
  if (frontend3d.driverclip != 0) {
    drawbracketed(m, [&] { MORVEL_drawquad(p0, p1, p2, p3); });
    return;
  }
  if (m == 0) {
    MORVEL_drawquad(p0, p1, p2, p3);
    return;
  }
  drawquadhalf(p0, p1, p2, c[0], c[1], c[2]);
  drawquadhalf(p0, p2, p3, c[0], c[2], c[3]);
}

void drawquadclip(const screenvertex *vertices[4], uint8_t codes[4]) {
  uint8_t m = (codes[0] | codes[1] | codes[2] | codes[3]) & frontend3d.outcodemask;
  if (frontend3d.driverclip != 0) {
    drawbracketed(m, [&] { MORVEL_drawquad(vertices[0], vertices[1], vertices[2], vertices[3]); });
    return;
  }
  if (m == 0) {
    MORVEL_drawquad(vertices[0], vertices[1], vertices[2], vertices[3]);
    return;
  }
  if (frontend3d.quadmode != 0) {
    clippolygon3d(vertices, codes, m, 4);
    return;
  }
  // The first half (p0, p1, p2) as given, then (p0, p2, p3) in the same arrays.
  if ((codes[0] & codes[1] & codes[2]) == 0) {
    uint8_t m1 = (codes[0] | codes[1] | codes[2]) & frontend3d.outcodemask;
    if (m1 == 0)
      MORVEL_drawtri(vertices[0], vertices[1], vertices[2]);
    else
      clippolygon3d(vertices, codes, m1, 3);
  }
  vertices[1] = vertices[2];
  vertices[2] = vertices[3];
  codes[1] = codes[2];
  codes[2] = codes[3];
  if ((codes[0] & codes[1] & codes[2]) == 0) {
    uint8_t m2 = (codes[0] | codes[1] | codes[2]) & frontend3d.outcodemask;
    if (m2 == 0)
      MORVEL_drawtri(vertices[0], vertices[1], vertices[2]);
    else
      clippolygon3d(vertices, codes, m2, 3);
  }
}

// ---- lines --------------------------------------------------------------------------

void drawline3d(const screenvertex *p0, const screenvertex *p1, uint8_t code0, uint8_t code1) {
  if (code0 == 0 && code1 == 0) {
    MORVEL_drawline(p0, p1);
    return;
  }
  // A line wholly beyond one plane draws nothing.
  if ((code0 & code1) != 0) return;
  const frontend3dstate &s = frontend3d;
  screenvertex e[2] = {*p0, *p1};
  uint8_t c[2] = {code0, code1};

  // The near plane: x and y interpolated, z 0, rhw the near limit.
  for (int32_t i = 0; i < 2; ++i) {
    if ((c[i] & outcode_near) == 0) continue;
    screenvertex &a = e[i];
    const screenvertex &b = e[1 - i];
    float t = (a.rhw - s.nearlimit) / (a.rhw - b.rhw);
    a.x = a.x - t * (a.x - b.x);
    a.y = a.y - t * (a.y - b.y);
    a.z = 0.0f;
    a.rhw = s.nearlimit;
    c[i] = static_cast<uint8_t>((c[i] & outcode_far) | sidecode(a.x, a.y));
    if ((c[0] & c[1]) != 0) return;
  }
  // The left and right edges: y interpolated; top and bottom found again.
  for (int32_t i = 0; i < 2; ++i) {
    if ((c[i] & (outcode_left | outcode_right)) == 0) continue;
    screenvertex &a = e[i];
    const screenvertex &b = e[1 - i];
    float bound = (c[i] & outcode_left) != 0 ? s.xmin : s.xmax;
    float t = (a.x - bound) / (a.x - b.x);
    a.y = a.y - t * (a.y - b.y);
    a.x = bound;
    c[i] = static_cast<uint8_t>(c[i] & 0xF3 & ~(outcode_left | outcode_right));
    c[i] |= sidecode(a.x, a.y) & (outcode_top | outcode_bottom);
    if ((c[0] & c[1]) != 0) return;
  }
  // The top and bottom edges: x interpolated.
  for (int32_t i = 0; i < 2; ++i) {
    if ((c[i] & (outcode_top | outcode_bottom)) == 0) continue;
    screenvertex &a = e[i];
    const screenvertex &b = e[1 - i];
    float bound = (c[i] & outcode_top) != 0 ? s.ymin : s.ymax;
    float t = (a.y - bound) / (a.y - b.y);
    a.x = a.x - t * (a.x - b.x);
    a.y = bound;
    c[i] = static_cast<uint8_t>(c[i] & ~(outcode_top | outcode_bottom));
  }
  MORVEL_drawline(&e[0], &e[1]);
}

void drawlinemesh3d(int32_t count, const screenvertex *vertices, const uint32_t *indices, const uint8_t *codes) {
  for (int32_t i = 0; i < count; ++i) {
    uint32_t a = indices[2 * i], b = indices[2 * i + 1];
    if ((codes[a] & codes[b]) != 0) continue;
    drawline3d(&vertices[a], &vertices[b], codes[a], codes[b]);
  }
}

// ---- meshes ---------------------------------------------------------------------------

namespace {

// The fill above which the batch is flushed; a capacity word beyond the
// buffer counts as the buffer's size.
inline int32_t batchlimit() {
  int32_t c = frontend3d.batchcapacity;
  return (c > meshbatchsize || c < 3 ? meshbatchsize : c) - 3;
}

void flushbatch(const screenvertex *vertices) {
  frontend3dstate &s = frontend3d;
  if (s.batchcount == 0) return;
  MORVEL_drawtrimesh(s.batchcount / 3, vertices, s.batch.data());
  s.batchcount = 0;
}

// A mesh triangle: skipped, batched, or clipped after a flush of a batch
// holding more than flushabove triangles.
inline void meshtriangle(const screenvertex *vertices, uint32_t i0, uint32_t i1, uint32_t i2, const uint8_t *codes,
                         int32_t flushabove) {
  frontend3dstate &s = frontend3d;
  uint8_t c0 = codes[i0], c1 = codes[i1], c2 = codes[i2];
  if ((c0 & c1 & c2) != 0) return;
  uint8_t m = (c0 | c1 | c2) & s.outcodemask;
  if (m == 0) {
    size_t n = static_cast<size_t>(s.batchcount);
    s.batch[n] = i0;
    s.batch[n + 1] = i1;
    s.batch[n + 2] = i2;
    s.batchcount += 3;
    if (s.batchcount > batchlimit()) flushbatch(vertices);
    return;
  }
  if (s.batchcount / 3 > flushabove) flushbatch(vertices);
  const screenvertex *v[3] = {&vertices[i0], &vertices[i1], &vertices[i2]};
  uint8_t c[3] = {c0, c1, c2};
  clippolygon3d(v, c, m, 3);
}

// The lowest and the highest of a run of indices.
struct indexspan {
  uint32_t low = UINT32_MAX, high = 0;
};

indexspan spanof(const uint32_t *indices, size_t from, size_t to, indexspan r) {
  for (size_t k = from; k < to; ++k) {
    r.low = std::min(r.low, indices[k]);
    r.high = std::max(r.high, indices[k]);
  }
  return r;
}

#if defined(__x86_64__) || defined(__i386__)
// The same with 256-bit lanes, sixteen indices a step in two pairs of
// running bounds.
__attribute__((target("avx2"))) indexspan spanwide(const uint32_t *indices, size_t n) {
  __m256i low0 = _mm256_set1_epi32(-1), low1 = low0, high0 = _mm256_setzero_si256(), high1 = high0;
  size_t k = 0;
  for (; k + 16 <= n; k += 16) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(indices + k));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(indices + k + 8));
    low0 = _mm256_min_epu32(low0, a);
    high0 = _mm256_max_epu32(high0, a);
    low1 = _mm256_min_epu32(low1, b);
    high1 = _mm256_max_epu32(high1, b);
  }
  alignas(32) uint32_t lows[8], highs[8];
  _mm256_store_si256(reinterpret_cast<__m256i *>(lows), _mm256_min_epu32(low0, low1));
  _mm256_store_si256(reinterpret_cast<__m256i *>(highs), _mm256_max_epu32(high0, high1));
  indexspan r;
  for (int32_t l = 0; l < 8; ++l) {
    r.low = std::min(r.low, lows[l]);
    r.high = std::max(r.high, highs[l]);
  }
  return spanof(indices, k, n, r);
}
#endif

// The lowest and highest of n indices.
indexspan spanofindices(const uint32_t *indices, size_t n) {
#if defined(__x86_64__) || defined(__i386__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) return spanwide(indices, n);
#endif
  return spanof(indices, 0, n, indexspan{});
}

// Whether no vertex from the lowest index the mesh names to the highest has
// a code bit: then every triangle is accepted, which a pass over the indices
// and one over the codes between tell without a look-up per triangle.  Not
// tried when the vertices between are many more than the mesh's corners.
bool meshwhollyinside(int32_t count, const uint32_t *indices, const uint8_t *codes) {
  const size_t corners = 3 * static_cast<size_t>(count);
  const indexspan span = spanofindices(indices, corners);
  const uint32_t low = span.low, high = span.high;
  if (corners == 0 || high - low >= 4 * corners) return false;
  uint32_t any = 0;
  for (size_t v = low; v <= high; ++v) any |= codes[v];
  return any == 0;
}

}  // namespace

void drawtrimesh3d(int32_t count, const screenvertex *vertices, const uint32_t *indices, const uint8_t *codes) {
  frontend3dstate &s = frontend3d;
  if (s.driverclip != 0) {
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t *t = &indices[3 * i];
      uint8_t c0 = codes[t[0]], c1 = codes[t[1]], c2 = codes[t[2]];
      if ((c0 & c1 & c2) != 0) continue;
      uint8_t m = (c0 | c1 | c2) & s.outcodemask;
      drawbracketed(m, [&] { MORVEL_drawtri(&vertices[t[0]], &vertices[t[1]], &vertices[t[2]]); });
    }
    return;
  }
  // Accepted triangles are appended with the batch's fill held in a local.
  // While the batch is empty, a run of accepted triangles as long as a full
  // batch (or the rest of the mesh) goes to the driver straight from the
  // caller's indices: the same call, with the same triangles, as the batch
  // would make, without the copy.
  uint32_t *batch = s.batch.data();
  const int32_t limit = batchlimit();
  const int32_t perbatch = limit / 3 + 1;  // triangles at which the batch flushes
  const uint8_t mask = s.outcodemask;
  int32_t n = s.batchcount;
  int32_t i = 0;
  int32_t inside = -1;  // whether the whole mesh is accepted, -1 not known yet
  while (i < count) {
    if (n == 0) {
      const int32_t most = std::min(count - i, perbatch);
      if (inside < 0) inside = meshwhollyinside(count - i, &indices[3 * static_cast<size_t>(i)], codes) ? 1 : 0;
      if (inside == 1) {
        MORVEL_drawtrimesh(most, vertices, &indices[3 * static_cast<size_t>(i)]);
        i += most;
        continue;
      }
      const uint32_t *t = &indices[3 * static_cast<size_t>(i)];
      int32_t run = 0;
      // Four triangles at a time: the bits any corner has, and those all
      // three corners of a triangle share, gathered without a branch.
      for (; run + 4 <= most; run += 4, t += 12) {
        uint32_t any = 0, shared = 0;
        for (int32_t k = 0; k < 12; k += 3) {
          const uint32_t c0 = codes[t[k]], c1 = codes[t[k + 1]], c2 = codes[t[k + 2]];
          any |= c0 | c1 | c2;
          shared |= c0 & c1 & c2;
        }
        if ((any & mask) != 0 || shared != 0) break;
      }
      for (; run < most; ++run, t += 3) {
        const uint8_t c0 = codes[t[0]], c1 = codes[t[1]], c2 = codes[t[2]];
        if ((c0 & c1 & c2) != 0 || ((c0 | c1 | c2) & mask) != 0) break;
      }
      if (run == most) {
        MORVEL_drawtrimesh(run, vertices, &indices[3 * static_cast<size_t>(i)]);
        i += run;
        continue;
      }
      // The run ends before a triangle that is rejected or clipped: it
      // starts the batch, and the triangles after it go one at a time.
      memcpy(batch, &indices[3 * static_cast<size_t>(i)], sizeof(uint32_t) * 3 * static_cast<size_t>(run));
      n = 3 * run;
      i += run;
    }
    const uint32_t *t = &indices[3 * static_cast<size_t>(i)];
    ++i;
    uint32_t i0 = t[0], i1 = t[1], i2 = t[2];
    uint8_t c0 = codes[i0], c1 = codes[i1], c2 = codes[i2];
    if ((c0 & c1 & c2) != 0) continue;
    if (((c0 | c1 | c2) & mask) == 0) {
      batch[n] = i0;
      batch[n + 1] = i1;
      batch[n + 2] = i2;
      n += 3;
      if (n > limit) {
        s.batchcount = n;
        flushbatch(vertices);
        n = 0;
      }
      continue;
    }
    s.batchcount = n;
    meshtriangle(vertices, i0, i1, i2, codes, 200);
    n = s.batchcount;
  }
  s.batchcount = n;
  flushbatch(vertices);
}

void drawquadmesh3d(int32_t count, const screenvertex *vertices, const uint32_t *indices, const uint8_t *codes) {
  frontend3dstate &s = frontend3d;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t *q = &indices[4 * i];
    uint8_t c0 = codes[q[0]], c1 = codes[q[1]], c2 = codes[q[2]], c3 = codes[q[3]];
    if ((c0 & c1 & c2 & c3) != 0) continue;
    uint8_t m = (c0 | c1 | c2 | c3) & s.outcodemask;
    if (s.driverclip != 0) {
      drawbracketed(m, [&] { MORVEL_drawquad(&vertices[q[0]], &vertices[q[1]], &vertices[q[2]], &vertices[q[3]]); });
      continue;
    }
    if (m == 0) {
      MORVEL_drawquad(&vertices[q[0]], &vertices[q[1]], &vertices[q[2]], &vertices[q[3]]);
      continue;
    }
    meshtriangle(vertices, q[0], q[1], q[2], codes, 4);
    meshtriangle(vertices, q[0], q[2], q[3], codes, 4);
  }
  if (s.driverclip == 0) flushbatch(vertices);
}

void drawtrimeshclip(int32_t count, const screenvertex *vertices, const uint32_t *indices, const uint8_t *codes) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t *t = &indices[3 * i];
    uint8_t c[3] = {codes[t[0]], codes[t[1]], codes[t[2]]};
    if ((c[0] & c[1] & c[2]) != 0) continue;
    const screenvertex *v[3] = {&vertices[t[0]], &vertices[t[1]], &vertices[t[2]]};
    drawtriclip(v, c);
  }
}

void drawquadmeshclip(int32_t count, const screenvertex *vertices, const uint32_t *indices, const uint8_t *codes) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t *q = &indices[4 * i];
    uint8_t c[4] = {codes[q[0]], codes[q[1]], codes[q[2]], codes[q[3]]};
    if ((c[0] & c[1] & c[2] & c[3]) != 0) continue;
    const screenvertex *v[4] = {&vertices[q[0]], &vertices[q[1]], &vertices[q[2]], &vertices[q[3]]};
    drawquadclip(v, c);
  }
}
