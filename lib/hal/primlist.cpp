// The hardware primitive list: building, projection, colours and textures,
// face batches and drawing with the lighting passes.
#include "primlist.h"

#include <cstring>
#include <vector>

#include "errors.h"
#include "mem.h"
#include "morveldll.h"
#include "oriinst.h"
#include "orilight.h"
#include "prim3d.h"
#include "presentsvc.h"
#include "randnum.h"
#include "shape.h"
#include "sortkeys.h"

// The one batch this file fills and draws. Projection merges its outcodes and bias into it, the
// add routines collect vertex indices in it, and a flush sends them out. Its state word packs
// three cached bytes: corners per face in bits 0-7, texture page in bits 8-15, cull mode in bits
// 16-23.
facebatchstate facebatch;

// codeand starts at 0xFF because projection narrows it with AND, and starting at zero would keep
// it at zero. codeor starts at zero for the opposite reason.
void resetfacebatch() {
  facebatch = facebatchstate{};
  facebatch.clipmode = 1;
  facebatch.codeand = 0xFF;
}

namespace {

const char listmodule[] = "hal\\primlist";

// Its constructor runs at program start, after facebatch itself, because both are in this file and
// are initialised in the order they are defined.
struct facebatchinit {
  facebatchinit() { resetfacebatch(); }
} facebatchinitialised;

// The factor is 1/64000, so a view depth of 32000 becomes 0.5 and 64000 becomes 1.0. The depth
// bias is scaled by it as well, so that both are in the same units.
constexpr float depthscale = 1.5625e-05f;

// ---- building ----------------------------------------------------------------------

// One vertex under construction: the point it belongs to and the attributes
// that decide whether two face corners may share it.
struct tempvert {
  // Nonzero until a face corner claims the entry. It is the only field set when the tables are
  // made, so the others may be read only once it is zero.
  int32_t free;
  int32_t point;
  int32_t material;
  int32_t u, v;
  // Compared by address, so two equal normals stored in different places still split a vertex.
  const vector3 *normal;
  int32_t next;  // the point's next clone, -1 at the end
};

// The de-duplication tables: P point entries, then the clones; the index
// list; the clone map.  They live only while a list is built.  Each point's
// clones are chained in the order they were made, so that a search looks at
// that point's clones only.
struct buildtables {
  tempvert *entries = nullptr;
  int32_t capacity = 0;
  int32_t points = 0;
  int32_t clones = 0;
  uint32_t *indices = nullptr;
  int32_t indexcount = 0;
  int32_t *clonemap = nullptr;
  std::vector<int32_t> firstclone, lastclone;
};

// Frees whatever was reserved, so it also serves when only part of the tables could be had. The
// reset to empty makes a second call harmless.
void primlistend(buildtables &t) {
  if (t.entries != nullptr) purgememadr(t.entries);
  if (t.indices != nullptr) purgememadr(t.indices);
  if (t.clonemap != nullptr) purgememadr(t.clonemap);
  t = buildtables{};
}

// The tables are sized from the model: every face corner may need a clone.
bool primlistbegin(buildtables &t, int32_t points, int32_t corners, uint32_t memclass) {
  t.capacity = points + corners;
  t.points = points;
  seterrorcontext(listmodule, "primlistbegin", __LINE__);
  t.entries = static_cast<tempvert *>(reservememadr("TEMPVERT", int32_t(sizeof(tempvert)) * (t.capacity + 1), memclass));
  seterrorcontext(listmodule, "primlistbegin", __LINE__);
  t.indices = static_cast<uint32_t *>(reservememadr("VERTINDX", 4 * (corners + 1), memclass));
  if (t.entries == nullptr || t.indices == nullptr) {
    primlistend(t);
    return false;
  }
  for (int32_t i = 0; i < t.capacity; i++) t.entries[i].free = 1;
  t.firstclone.assign(size_t(points), -1);
  t.lastclone.assign(size_t(points), -1);
  return true;
}

// A corner with no normal matches an entry with any normal, because it does not care how the
// vertex is lit. Material is part of the key, so faces of different materials never share a vertex
// and can be recoloured or retextured independently.
bool sameattributes(const tempvert &e, int32_t material, int32_t u, int32_t v, const vector3 *normal) {
  return e.material == material && e.u == u && e.v == v && (normal == nullptr || e.normal == normal);
}

// Returns the vertex index for a corner. The first use of a point claims the point's own entry; a
// later use with other attributes gets a clone numbered from t.points upward. With 8 points, point
// 5 first used at u,v 0,0 returns 5, then at 1,0 makes clone 8, and a third corner at 1,0 finds 8
// in the chain.
int32_t primlistvertex(buildtables &t, int32_t point, int32_t material, int32_t u, int32_t v, const vector3 *normal) {
  int32_t chosen = point;
  tempvert &own = t.entries[point];
  if (!own.free) {
    if (sameattributes(own, material, u, v, normal)) return point;
    for (int32_t c = t.firstclone[size_t(point)]; c >= 0; c = t.entries[c].next)
      if (sameattributes(t.entries[c], material, u, v, normal)) return c;
    chosen = t.points + t.clones++;
    // The new clone is linked behind the last one, or becomes the head of the chain if it is the
    // point's first. Its own link is set to -1 by the assignment below.
    if (t.lastclone[size_t(point)] >= 0)
      t.entries[t.lastclone[size_t(point)]].next = chosen;
    else
      t.firstclone[size_t(point)] = chosen;
    t.lastclone[size_t(point)] = chosen;
  }
  t.entries[chosen] = tempvert{0, point, material, u, v, normal, -1};
  return chosen;
}

// Orders the clones by point, rewrites the indices that name them and counts
// each point's clones.
bool primlistorder(buildtables &t, uint32_t memclass) {
  seterrorcontext(listmodule, "primlistorder", __LINE__);
  t.clonemap = static_cast<int32_t *>(reservememadr("CLONEMAP", 4 * (t.points + 1), memclass));
  if (t.clonemap == nullptr) return false;
  memset(t.clonemap, 0, size_t(t.points) * 4);
  if (t.clones == 0) return true;
  std::vector<int32_t> keys(size_t(t.clones));
  std::vector<intptr_t> items(size_t(t.clones));
  for (int32_t c = 0; c < t.clones; c++) {
    keys[size_t(c)] = -t.entries[t.points + c].point;
    items[size_t(c)] = c;
  }
  sortkeys(t.clones, keys.data(), items.data());
  // newplace maps an old clone number to its new vertex index. If clone 0 sorts to place 2 in a
  // model of 8 points, every index 8 becomes 10.
  std::vector<int32_t> newplace(size_t(t.clones));
  std::vector<tempvert> ordered(size_t(t.clones));
  for (int32_t k = 0; k < t.clones; k++) {
    int32_t old = int32_t(items[size_t(k)]);
    newplace[size_t(old)] = t.points + k;
    ordered[size_t(k)] = t.entries[t.points + old];
  }
  for (int32_t k = 0; k < t.clones; k++) t.entries[t.points + k] = ordered[size_t(k)];
  // Indices below t.points name the points' own entries, which did not move.
  for (int32_t i = 0; i < t.indexcount; i++)
    if (int32_t(t.indices[i]) >= t.points) t.indices[i] = uint32_t(newplace[size_t(int32_t(t.indices[i]) - t.points)]);
  for (int32_t k = 0; k < t.clones; k++) t.clonemap[t.entries[t.points + k].point]++;
  return true;
}

// Works only when a is a power of two, as the mask depends on it: 45 aligned to 32 gives 64.
size_t alignup(size_t n, size_t a) { return (n + a - 1) & ~(a - 1); }

template <typename T>
T *moved(T *p, intptr_t delta) {
  // Null stays null, so absent optional arrays such as marks and second are not turned into stray
  // addresses.
  return p == nullptr ? nullptr : reinterpret_cast<T *>(reinterpret_cast<uint8_t *>(p) + delta);
}

// Every address of the list moved by the distance its block moved.
void relocate(oriprimlist *l, intptr_t delta) {
  l->faces = moved(l->faces, delta);
  l->vertices = moved(l->vertices, delta);
  l->clones = moved(l->clones, delta);
  l->second = moved(l->second, delta);
  l->outcodes = moved(l->outcodes, delta);
  l->cloneoutcodes = moved(l->cloneoutcodes, delta);
  l->marks = moved(l->marks, delta);
  l->indices = moved(l->indices, delta);
  l->clonemap = moved(l->clonemap, delta);
  for (int32_t f = 0; f < l->facecount; f++) l->faces[f].indices = moved(l->faces[f].indices, delta);
}

// The normal a face corner is lit with, by the model's kind of normals.
const vector3 *cornernormal(const oriinstance *in, int32_t f, int32_t j, const vector3 *&facenormal) {
  const orimodel *m = in->model;
  // Point normals come from the instance rather than the model, one for each point, so all corners
  // at a point share a single address and do not split it.
  if (m->flags & of_pointnormals) {
    return in->normals != nullptr ? &in->normals[orifacevertices(m, f)[j]] : nullptr;
  }
  if ((m->flags & of_normalindex) && m->normalindex != nullptr && m->normals != nullptr) {
    // The table indexes itself: entry f holds the place where the face's own run begins. If
    // normalindex[f] is 40, corner 2 uses the normal named by entry 42.
    return &m->normals[m->normalindex[m->normalindex[f] + j]];
  }
  if ((m->flags & of_facenormals) && m->normals != nullptr) return facenormal;
  return nullptr;
}

// ---- faces of a material or part ------------------------------------------------------

oriprimlist *listof(const oriinstance *in) {
  return in != nullptr && (in->status & os_primlist) ? in->primlist : nullptr;
}

template <typename F>
void eachmaterialface(oriinstance *in, int32_t material, F visit) {
  oriprimlist *l = listof(in);
  if (l == nullptr) return;
  for (int32_t f = 0; f < l->facecount; f++)
    if (facematerial(orifacedraw(in->model, f)) == material) visit(l, f);
}

// The contiguous range of a part; false for a listed part or none.
bool partrange(const oriinstance *in, int32_t part, int32_t &first, int32_t &count) {
  const orimodel *m = in->model;
  if (part < 0 || part >= m->parts || !(oripartflags(m, part) & pf_range)) return false;
  // The call takes count before first, the reverse of this function's own parameters.
  origetpartrange(m, part, &count, &first);
  return true;
}

// ---- projection outcodes ----------------------------------------------------------------

void setcachedbyte(int32_t shift, int32_t value) {
  // Changes only the cache and leaves the driver alone. Putting 2 at shift 16 turns 0x00010503
  // into 0x00020503.
  facebatch.state = (facebatch.state & ~(0xFFu << shift)) | (uint32_t(value) & 0xFF) << shift;
}

}  // namespace

// Builds the whole list in one reserved block that begins at the returned address. The list is
// returned without being attached to the instance, and null means that nothing is left reserved.
// It keeps pointers to the model's face vertices and to the instance's normals and slots, so those
// must outlive it.
oriprimlist *buildprimlist(oriinstance *in, int32_t reverse, uint32_t memclass) {
  if (in == nullptr || in->model == nullptr) return nullptr;
  const orimodel *m = in->model;
  const int32_t P = in->points, F = m->faces;
  int32_t corners = 0;
  for (int32_t f = 0; f < F; f++) corners += facecount(orifacedraw(m, f));

  // The block is reserved for the most it can need and shrunk when built.
  const bool marks = (m->flags & (of_pointnormals | of_normalindex)) != 0;
  const bool second = (in->status & os_secondvertices) != 0;
  const size_t maxvertices = size_t(P) + size_t(corners);
  size_t facesat = alignup(sizeof(oriprimlist), 8);
  // The worst case gives every corner its own clone. The 64 spare bytes cover up to 31 lost in
  // aligning the vertices and the 32 kept for realigning after a move.
  size_t most = facesat + size_t(F) * sizeof(listface) + 4 * size_t(P) + 4 * size_t(corners) + 2 * maxvertices + 64 +
                maxvertices * sizeof(screenvertex) * (second ? 2 : 1);
  // The reservation takes a signed 32-bit size, so larger totals are refused before the cast.
  if (most > 0x7FFFFFF0u) return nullptr;
  buildtables t;
  if (!primlistbegin(t, P, corners, memclass)) return nullptr;
  seterrorcontext(listmodule, "buildprimlist", __LINE__);
  uint8_t *block = static_cast<uint8_t *>(reservememadr("PRIMLIST", int32_t(most), memclass));
  if (block == nullptr) {
    primlistend(t);
    return nullptr;
  }
  oriprimlist *l = reinterpret_cast<oriprimlist *>(block);
  *l = oriprimlist{};
  l->facecount = F;
  l->pointcount = P;
  l->normals = in->normals;
  l->faces = reinterpret_cast<listface *>(block + facesat);

  const vector3 *facenormal = (m->flags & of_facenormals) ? m->normals : nullptr;
  // Offsets are kept instead of addresses, because the indices still lie in the build tables and
  // reach the block only later.
  std::vector<int32_t> positions(static_cast<size_t>(F));
  for (int32_t f = 0; f < F; f++) {
    uint32_t draw = orifacedraw(m, f);
    int32_t n = facecount(draw), material = facematerial(draw);
    uint8_t cull = 0;
    if (!(draw & fd_twosided)) {
      bool reversed = (draw & fd_reversed) != 0;
      // Two-sided faces keep 0. Otherwise a face's own reversal and the caller's cancel out: a
      // plain face gets 2, either reversal alone gives 1, and both together give 2 again.
      cull = (reversed != (reverse != 0)) ? 1 : 2;
    }
    const int32_t *points = orifacevertices(m, f);
    l->faces[f] = listface{uint8_t(n), 0, cull, 0, 1, nullptr, points,
                           in->slots != nullptr ? &in->slots[material] : nullptr};
    positions[size_t(f)] = t.indexcount;
    for (int32_t j = 0; j < n; j++) {
      const vector3 *normal = cornernormal(in, f, j, facenormal);
      // Without texturing, all corners keep 0,0, so texture coordinates never split a vertex. A
      // textured face without explicit coordinates uses the corners of a unit square, which tell
      // its corners apart here and are scaled to the shape when a texture is set.
      int32_t u = 0, v = 0;
      if (draw & fd_explicituv) {
        const texcoord &c = m->uvtable[orifaceuvs(m, f)[j]];
        u = c.u;
        v = c.v;
      } else if (draw & fd_textured) {
        static constexpr int32_t cu[4] = {0, 1, 1, 0}, cv[4] = {0, 0, 1, 1};
        u = cu[j];
        v = cv[j];
      }
      t.indices[t.indexcount++] = uint32_t(primlistvertex(t, points[j], material, u, v, normal));
    }
    // Advances for every face, whether or not its normal was used, to stay in step with f.
    if (facenormal != nullptr) facenormal++;
  }
  if (!primlistorder(t, memclass)) {
    purgememadr(block);
    primlistend(t);
    return nullptr;
  }

  // The clone map and the index list behind the faces, then the outcodes,
  // the marks and the vertex arrays.
  const int32_t V = P + t.clones;
  size_t at = facesat + size_t(F) * sizeof(listface);
  l->clonemap = reinterpret_cast<int32_t *>(block + at);
  memcpy(l->clonemap, t.clonemap, size_t(P) * 4);
  at += size_t(P) * 4;
  l->indices = reinterpret_cast<uint32_t *>(block + at);
  memcpy(l->indices, t.indices, size_t(t.indexcount) * 4);
  at += size_t(t.indexcount) * 4;
  for (int32_t f = 0; f < F; f++) l->faces[f].indices = l->indices + positions[size_t(f)];
  l->outcodes = block + at;
  l->cloneoutcodes = l->outcodes + P;
  memset(l->outcodes, 0, size_t(V));
  at += size_t(V);
  if (marks) {
    l->marks = block + at;
    memset(l->marks, 0, size_t(V));
    at += size_t(V);
  }
  uintptr_t base = reinterpret_cast<uintptr_t>(block);
  // Aligns the real address and not the offset, since the block itself may start anywhere.
  at = alignup(base + at, 32) - base;
  l->vertices = reinterpret_cast<screenvertex *>(block + at);
  l->clones = l->vertices + P;
  at += size_t(V) * sizeof(screenvertex);
  for (int32_t k = 0; k < V; k++) l->vertices[k] = screenvertex{0.0f, 0.0f, 0.1f, 1.0f, randomnum(), 0, 0.0f, 0.0f};
  if (second) {
    l->second = reinterpret_cast<screenvertex *>(block + at);
    memcpy(l->second, l->vertices, size_t(V) * sizeof(screenvertex));
    at += size_t(V) * sizeof(screenvertex);
  }
  l->vertexcount = V;
  l->changed = 1;
  // Everything needed has been copied into the block by now, so the tables can go before the block
  // is resized.
  primlistend(t);

  // Room to align the vertices again should the shrunk block move.
  size_t used = at + 32;
  // If the resize returns null, the list is returned where it was built.
  uint8_t *shrunk = static_cast<uint8_t *>(resizememadr(block, int32_t(used)));
  if (shrunk != nullptr && shrunk != block) {
    l = reinterpret_cast<oriprimlist *>(shrunk);
    relocate(l, shrunk - block);
    uintptr_t v = reinterpret_cast<uintptr_t>(l->vertices);
    // A move can change the address modulo 32. If the vertices land at a remainder of 8, they
    // shift up by 24, which fits in the 32 spare bytes.
    intptr_t shift = intptr_t(alignup(v, 32) - v);
    if (shift != 0) {
      size_t bytes = size_t(V) * sizeof(screenvertex) * (second ? 2 : 1);
      // The ranges overlap, so memmove is required. The second array follows the first directly
      // and is carried along in the same move.
      memmove(reinterpret_cast<uint8_t *>(l->vertices) + shift, l->vertices, bytes);
      l->vertices = moved(l->vertices, shift);
      l->clones = moved(l->clones, shift);
      l->second = moved(l->second, shift);
    }
  }
  return l;
}

namespace {

// memcpy reads the bit pattern without breaking the aliasing rules.
inline int32_t floatbits(float f) {
  int32_t i;
  memcpy(&i, &f, sizeof i);
  return i;
}

}  // namespace

// Projects the camera-space points into the list and gives each clone its point's position and
// outcode, leaving colours and texture coordinates alone. Returns 1 if any point is not in front
// of the eye. It writes the first vertex array only.
int32_t primlistproject(oriinstance *in) {
  oriprimlist *l = listof(in);
  if (l == nullptr || in->camerapoints == nullptr) return 0;
  const projectionvalues &pv = viewprojection;
  const float cx = pv.centrexf, cy = pv.centreyf, scale = pv.scale, scaley = pv.scale * pv.aspect;
  const float nearz = pv.nearz, bias = facebatch.zbias;
  // The viewport's bounds as the front-end compares them: the floats' bit
  // patterns as signed integers.
  const int32_t xmin = floatbits(frontend3d.xmin), xmax = floatbits(frontend3d.xmax);
  const int32_t ymin = floatbits(frontend3d.ymin), ymax = floatbits(frontend3d.ymax);
  // Starts from the values already in the batch, so the codes gather over several calls until the
  // batch is reset.
  uint8_t codeor = facebatch.codeor, codeand = facebatch.codeand;
  int32_t behind = 0;
  screenvertex *clone = l->clones;
  uint8_t *clonecode = l->cloneoutcodes;
  for (int32_t i = 0; i < l->pointcount; i++) {
    const vector3 &p = in->camerapoints[i];
    float z = p.z;
    // Written as a negated test so that a depth that is not a number also counts as behind.
    if (!(z > 0.0f)) behind = 1;
    // Avoids a division by zero. The point still counts as behind, but projects with a positive
    // rhw of about 1000.
    if (z == 0.0f) z = 0.001f;
    float rhw = 1.0f / z;
    screenvertex &v = l->vertices[i];
    v.x = cx + p.x * rhw * scale;
    v.y = cy - p.y * rhw * scaley;
    v.z = z * depthscale + bias;
    v.rhw = rhw;
    int32_t xi = floatbits(v.x), yi = floatbits(v.y);
    uint8_t code = z <= nearz ? outcode_near : 0;
    if (floatbits(rhw) < 0) {
      // Behind the eye the projected picture is mirrored: the pairs swap.
      if (yi < ymin) code |= outcode_bottom;
      if (yi > ymax) code |= outcode_top;
      if (xi < xmin) code |= outcode_right;
      if (xi > xmax) code |= outcode_left;
    } else {
      if (yi < ymin) code |= outcode_top;
      if (yi > ymax) code |= outcode_bottom;
      if (xi < xmin) code |= outcode_left;
      if (xi > xmax) code |= outcode_right;
    }
    l->outcodes[i] = code;
    codeor |= code;
    codeand &= code;
    // The clone pointer is never reset between points; it lands on the right clones only because
    // they are sorted by point and counted in clonemap.
    for (int32_t c = l->clonemap[i]; c > 0; c--) {
      clone->x = v.x;
      clone->y = v.y;
      clone->z = v.z;
      clone->rhw = v.rhw;
      clone++;
      *clonecode++ = code;
    }
  }
  facebatch.codeor = codeor;
  facebatch.codeand = codeand;
  return behind;
}

// ---- colours and textures -----------------------------------------------------------------

void orisetlistcolour(oriinstance *in, int32_t material, uint32_t colour) {
  eachmaterialface(in, material, [&](oriprimlist *l, int32_t f) {
    const listface &lf = l->faces[f];
    // The mask clears the top byte, so any alpha set earlier is lost and must be set again after
    // this.
    for (int32_t j = 0; j < lf.count; j++) l->vertices[lf.indices[j]].colour = colour & 0xFFFFFF;
  });
}

// Acts only on parts stored as a range; a listed part is left unchanged. The colour is written
// whole, including its alpha byte.
void orisetpartcolor(oriinstance *in, int32_t part, uint32_t colour) {
  oriprimlist *l = listof(in);
  int32_t first = 0, count = 0;
  if (l == nullptr || !partrange(in, part, first, count)) return;
  for (int32_t f = first; f < first + count && f < l->facecount; f++) {
    const listface &lf = l->faces[f];
    for (int32_t j = 0; j < lf.count; j++) l->vertices[lf.indices[j]].colour = colour;
  }
}

// A negative part means the whole list. Only the top byte changes: alpha 128 turns 0x00FFFFFF into
// 0x80FFFFFF.
void orisetpartalpha(oriinstance *in, int32_t part, int32_t alpha) {
  oriprimlist *l = listof(in);
  if (l == nullptr) return;
  auto setalpha = [&](int32_t f) {
    if (f < 0 || f >= l->facecount) return;
    const listface &lf = l->faces[f];
    for (int32_t j = 0; j < lf.count; j++) {
      uint32_t &c = l->vertices[lf.indices[j]].colour;
      c = (c & 0xFFFFFF) | uint32_t(alpha) << 24;
    }
  };
  if (part < 0) {
    for (int32_t f = 0; f < l->facecount; f++) setalpha(f);
    return;
  }
  if (part >= in->model->parts) return;
  int32_t first = 0, count = 0;
  if (partrange(in, part, first, count)) {
    for (int32_t f = first; f < first + count; f++) setalpha(f);
    return;
  }
  // A listed part: its first field is a place in the model's index table, so
  // the part's own faces are the ones it lists.
  const int32_t *list = nullptr;
  origetpartfaces(in->model, part, &count, &list);
  for (int32_t i = 0; i < count; i++) setalpha(list[i]);
}

void orisetlisttexture(oriinstance *in, int32_t material, const void *shape) {
  if (shape == nullptr) return;
  const orimodel *m = in->model;
  int32_t page = svc::shapepage(shape);
  // The last texel is size minus one, so a shape 64 wide runs from 0 to 63. Corners 0 to 3 then
  // get (0,0), (w,0), (w,h) and (0,h).
  float w = float(shapewidth(shape) - 1), h = float(shapeheight(shape) - 1);
  eachmaterialface(in, material, [&](oriprimlist *l, int32_t f) {
    listface &lf = l->faces[f];
    lf.page = uint8_t(page);
    uint32_t draw = orifacedraw(m, f);
    static constexpr float cu[4] = {0, 1, 1, 0}, cv[4] = {0, 0, 1, 1};
    for (int32_t j = 0; j < lf.count; j++) {
      screenvertex &v = l->vertices[lf.indices[j]];
      if (draw & fd_explicituv) {
        const texcoord &c = m->uvtable[orifaceuvs(m, f)[j]];
        v.u = svc::shapetexu(shape, float(c.u));
        v.v = svc::shapetexv(shape, float(c.v));
      } else {
        v.u = svc::shapetexu(shape, w * cu[j]);
        v.v = svc::shapetexv(shape, h * cv[j]);
      }
      // Resets each vertex to opaque white with no specular, so colours or alpha for these faces
      // have to be set after the texture.
      v.colour = 0xFFFFFFFF;
      v.specular = 0;
    }
    l->changed = 1;
  });
}

// Moves the texture position of one model point on all faces of the material that have explicit
// coordinates. The uv pair is in the shape's own units and is converted here; without a texture in
// the slot nothing happens.
void orisetlistuv(oriinstance *in, int32_t material, int32_t point, const float *uv) {
  if (in == nullptr || material < 0 || material >= in->slotcount || uv == nullptr) return;
  const void *shape = in->slots[material].texture;
  if (shape == nullptr) return;
  const orimodel *m = in->model;
  eachmaterialface(in, material, [&](oriprimlist *l, int32_t f) {
    if (!(orifacedraw(m, f) & fd_explicituv)) return;
    const listface &lf = l->faces[f];
    for (int32_t j = 0; j < lf.count; j++) {
      // points holds model point numbers while indices holds vertex numbers, so this test also
      // reaches the point's clones.
      if (lf.points[j] != point) continue;
      screenvertex &v = l->vertices[lf.indices[j]];
      v.u = svc::shapetexu(shape, uv[0]);
      v.v = svc::shapetexv(shape, uv[1]);
      l->changed = 1;
    }
  });
}

// The bias is added while points are projected, so a change shows only after the next projection.
void orisetzbias(float bias) {
  facebatch.zbias = bias * depthscale;
  facebatch.zbiasset = facebatch.zbias != 0.0f ? 1 : 0;
}

// ---- batches -------------------------------------------------------------------------------

void setcullmode(int32_t mode) {
  if (uint32_t(mode & 0xFF) == ((facebatch.state >> 16) & 0xFF)) return;
  setcachedbyte(16, mode);
  MORVEL_setstate(state_culling, mode);
}

void facesetpage(int32_t page) {
  if (uint32_t(page & 0xFF) == ((facebatch.state >> 8) & 0xFF)) return;
  // The cache follows the requested page even when binding is off. After such a pass it can name a
  // page that was not bound, and facebatchbegin therefore invalidates it.
  setcachedbyte(8, page);
  if (!facebatch.nobind) svc::texbindpage(page);
}

// Sets the cull mode and page but not the corner count. It does not flush, so faces already
// waiting would be drawn with the new state.
void facesetstate(uint32_t state) {
  if (state == facebatch.state) return;
  setcullmode(int32_t((state >> 16) & 0xFF));
  facesetpage(int32_t((state >> 8) & 0xFF));
}

// Must come before facebatchbegin, which reads the list chosen here. It also turns page binding
// back on after a pass that disabled it.
void facebatchuse(oriinstance *in) {
  oriprimlist *l = listof(in);
  facebatch.list = l;
  facebatch.vertices = l != nullptr ? l->vertices : nullptr;
  facebatch.outcodes = l != nullptr ? l->outcodes : nullptr;
  facebatch.nobind = 0;
}

// Drops any faces still waiting, so an earlier batch has to be flushed first.
void facebatchbegin(int32_t face) {
  const oriprimlist *l = facebatch.list;
  if (l != nullptr && face >= 0 && face < l->facecount && !facebatch.culllock) setcullmode(l->faces[face].cull);
  // 255 serves as a page that matches no ordinary request, so the first face binds its page
  // afresh.
  setcachedbyte(8, 255);
  facebatch.faces = 0;
  facebatch.write = 0;
  facebatch.batchcodes = 0;
}

namespace {

// The front-end would send a batch of accepted triangles to the driver as it
// stands: one mesh of at most 666 triangles, when it is not clipping in the
// driver and its own batch is empty and of its full size.
bool frontendpassesbatch(const facebatchstate &b) {
  const frontend3dstate &f = frontend3d;
  return (b.batchcodes & f.outcodemask) == 0 && f.driverclip == 0 && f.batchcount == 0 &&
         (f.batchcapacity >= meshbatchsize || f.batchcapacity < 3);
}

inline void addface(facebatchstate &b, const listface &lf) {
  const int32_t n = lf.count;
  const uint32_t *ix = lf.indices;
  uint8_t any = 0;
  if (b.clipmode) {
    uint8_t shared = 0xFF;
    for (int32_t j = 0; j < n; j++) {
      uint8_t c = b.outcodes[ix[j]];
      shared &= c;
      any |= c;
    }
    // A bit shared by all corners means that the whole face lies beyond one edge, so it is
    // dropped. Codes left, left|top, left share left and are dropped; left, top, 0 share nothing
    // and are kept, with left|top noted for the batch.
    if (shared != 0) return;
  }
  uint32_t state = listfacestate(lf);
  if (state != b.state) {
    // The flush comes before the state changes, because the waiting faces must be drawn with the
    // old cull mode and page and are interpreted by the old corner count.
    facebatchflush();
    if (!b.culllock) setcullmode(lf.cull);
    facesetpage(lf.page);
    setcachedbyte(0, n);
  }
  // The buffer is flushed before it would overflow.
  if (b.write + n > facebatchsize) facebatchflush();
  uint32_t *to = &b.indices[size_t(b.write)];
  for (int32_t j = 0; j < n; j++) to[j] = ix[j];
  b.write += n;
  b.faces++;
  b.batchcodes |= any;
}

// Faces first .. last - 1 added as facebatchadd adds them, with the batch's
// counters held in locals while faces join the batch as it stands (the
// general path takes every face that changes the state or fills the buffer).
void addrange(facebatchstate &b, const listface *faces, int32_t first, int32_t last) {
  const uint8_t *codes = b.outcodes;
  const bool clip = b.clipmode != 0;
  uint32_t *buffer = b.indices.data();
  int32_t write = b.write, count = b.faces;
  uint8_t any = b.batchcodes;
  uint32_t state = b.state;
  for (int32_t f = first; f < last; f++) {
    const listface &lf = faces[f];
    const int32_t n = lf.count;
    const uint32_t *ix = lf.indices;
    uint8_t c = 0;
    if (clip) {
      uint8_t shared;
      if (n == 3) {
        // Triangles, the usual face, with their three loads side by side.
        uint8_t c0 = codes[ix[0]], c1 = codes[ix[1]], c2 = codes[ix[2]];
        shared = c0 & c1 & c2;
        c = c0 | c1 | c2;
      } else {
        shared = 0xFF;
        for (int32_t j = 0; j < n; j++) {
          uint8_t k = codes[ix[j]];
          shared &= k;
          c |= k;
        }
      }
      if (shared != 0) continue;
    }
    // The locals are written back before addface, which works on the batch itself and may flush
    // it, and are read again afterwards because it changes them.
    if (listfacestate(lf) != state || write + n > facebatchsize) {
      b.write = write;
      b.faces = count;
      b.batchcodes = any;
      addface(b, lf);
      write = b.write;
      count = b.faces;
      any = b.batchcodes;
      state = b.state;
      continue;
    }
    if (n == 3) {
      buffer[write] = ix[0];
      buffer[write + 1] = ix[1];
      buffer[write + 2] = ix[2];
    } else {
      for (int32_t j = 0; j < n; j++) buffer[write + j] = ix[j];
    }
    write += n;
    count++;
    any |= c;
  }
  b.write = write;
  b.faces = count;
  b.batchcodes = any;
}

}  // namespace

void facebatchflush() {
  facebatchstate &b = facebatch;
  if (b.faces == 0) return;
  // The corner count in the state decides how the buffer is read. Faces with any other count are
  // discarded without being drawn.
  switch (b.state & 0xFF) {
    case 4:
      if (b.clipmode)
        drawquadmesh3d(b.faces, b.vertices, b.indices.data(), b.outcodes);
      else
        MORVEL_drawquadmesh(b.faces, b.vertices, b.indices.data());
      break;
    case 3:
      // Triangles that need no clipping skip the front-end and go straight to the driver.
      if (b.clipmode && !frontendpassesbatch(b))
        drawtrimesh3d(b.faces, b.vertices, b.indices.data(), b.outcodes);
      else
        MORVEL_drawtrimesh(b.faces, b.vertices, b.indices.data());
      break;
    case 2:
      drawlinemesh3d(b.faces, b.vertices, b.indices.data(), b.outcodes);
      break;
    default:
      break;
  }
  // Only the counters are cleared. The state stays, so following faces with the same state need no
  // new driver calls.
  b.faces = 0;
  b.write = 0;
  b.batchcodes = 0;
}

// Adds nothing until facebatchuse has chosen a list. The face may stay in the buffer until a later
// add or an explicit flush draws it.
void facebatchadd(int32_t face) {
  facebatchstate &b = facebatch;
  const oriprimlist *l = b.list;
  if (l == nullptr || face < 0 || face >= l->facecount || b.vertices == nullptr) return;
  addface(b, l->faces[face]);
}

// The routine is called for each face and may add it, skip it or draw it in its own way. The first
// face only supplies the starting cull mode.
void facebatchdraw(facebatchroutine routine, oriinstance *in, int32_t count, const int32_t *faces) {
  if (count <= 0 || faces == nullptr || routine == nullptr) return;
  facebatchuse(in);
  facebatchbegin(faces[0]);
  for (int32_t i = 0; i < count; i++) routine(faces[i]);
  facebatchflush();
}

void facebatchdrawrange(facebatchroutine routine, oriinstance *in, int32_t first, int32_t count) {
  if (count <= 0 || routine == nullptr) return;
  facebatchuse(in);
  facebatchbegin(first);
  for (int32_t i = 0; i < count; i++) routine(first + i);
  facebatchflush();
}

// A range part passes consecutive face numbers to the routine, and a listed part passes the
// numbers in its table.
void facebatchdrawpart(oriinstance *in, int32_t part, facebatchroutine routine) {
  const orimodel *m = in->model;
  if (part < 0 || part >= m->parts) return;
  int32_t first = 0, count = 0;
  if (partrange(in, part, first, count)) {
    facebatchdrawrange(routine, in, first, count);
    return;
  }
  const int32_t *list = nullptr;
  origetpartfaces(m, part, &count, &list);
  facebatchdraw(routine, in, count, list);
}

// ---- drawing ---------------------------------------------------------------------------

namespace {

// The faces first .. first + count - 1 that the list holds.
bool listrange(const oriprimlist *l, int32_t &first, int32_t &count) {
  if (l == nullptr || count < 1) return false;
  if (first < 0) {
    count += first;
    first = 0;
  }
  if (first >= l->facecount) return false;
  if (count > l->facecount - first) count = l->facecount - first;
  return count > 0;
}

// The second pass of modes 3 and 5: its faces are drawn with the additive
// blend state, which is put back once they are flushed.
template <typename F>
void blendedpass(F pass) {
  MORVEL_setstate(state_blend, 1);
  pass();
  facebatchflush();
  MORVEL_setstate(state_blend, 0);
}

}  // namespace

// Draws a range of faces with the current light mode, in one pass or in a base pass followed by a
// blended one. Each lit face is lit before it is added, because the batch stores only indices and
// the vertices are read when it is flushed.
void oridrawlist(oriinstance *in, int32_t first, int32_t count) {
  oriprimlist *l = listof(in);
  if (!listrange(l, first, count)) return;
  facebatchuse(in);
  facebatchbegin(first);
  const int32_t last = first + count;
  auto each = [&](auto step) {
    for (int32_t f = first; f < last; f++) step(f);
  };
  int32_t mode = orilight.lightmode;
  // An instance without its own normals, or a mode out of range, is drawn unlit.
  if (mode < lm_ambient || mode > lm_environment || !(in->status & os_ownnormals)) mode = lm_off;
  auto highlightpass = [&] {
    each([&](int32_t f) {
      if (orilighthighlight(in, f)) facebatchadd(f);
    });
  };
  auto environmentpass = [&] {
    each([&](int32_t f) {
      if (orilightenvironment(in, f)) facebatchadd(f);
    });
  };
  // The environment passes draw the second vertex array.
  auto useenvironment = [&] {
    svc::texgroupuse(orilight.envgroup);
    // Keeps the faces' own pages from replacing the environment textures. The outcodes remain
    // those of the first array, as both arrays use the same indices.
    facebatch.nobind = 1;
    facebatch.vertices = l->second;
  };
  switch (mode) {
    case lm_off:
      addrange(facebatch, l->faces, first, last);
      facebatchflush();
      break;
    case lm_ambient:
      orilightsetup(in, 0);
      each([&](int32_t f) {
        orilightambient(in, f);
        facebatchadd(f);
      });
      facebatchflush();
      break;
    case lm_diffuse:
    case lm_diffusehighlight:
    case lm_diffuseenvironment:
      orilightsetup(in, 0);
      each([&](int32_t f) {
        orilightdiffuse(in, f);
        facebatchadd(f);
      });
      // The base faces must be out before the second pass turns on blending or switches the vertex
      // array.
      facebatchflush();
      if (mode == lm_diffusehighlight) {
        // Page 0 has to be bound before binding is switched off; in the other order the call would
        // only change the cache.
        facesetpage(0);
        facebatch.nobind = 1;
        blendedpass(highlightpass);
      } else if (mode == lm_diffuseenvironment && l->second != nullptr) {
        useenvironment();
        blendedpass(environmentpass);
      }
      break;
    case lm_highlight:
      orilightsetup(in, 0);
      facesetpage(0);
      facebatch.nobind = 1;
      highlightpass();
      facebatchflush();
      break;
    case lm_environment:
      // Without a second vertex array there is nothing to draw.
      if (l->second != nullptr) {
        useenvironment();
        environmentpass();
        facebatchflush();
      }
      break;
    default:
      break;
  }
}

// Draws without the lighting passes. A face whose material slot has a list routine is handed to
// that routine; the others join the batch.
void oridrawlistrange(oriinstance *in, int32_t first, int32_t count) {
  oriprimlist *l = listof(in);
  if (!listrange(l, first, count)) return;
  facebatchuse(in);
  facebatchbegin(first);
  for (int32_t f = first; f < first + count; f++) {
    const orimaterialslot *slot = l->faces[f].slot;
    if (slot != nullptr && slot->listroutine != nullptr)
      slot->listroutine(in, origetface(in->model, f));
    else
      facebatchadd(f);
  }
  facebatchflush();
}

// Draws only parts stored as a range; a listed part draws nothing here.
void oridrawpartlist(oriinstance *in, int32_t part) {
  int32_t first = 0, count = 0;
  if (listof(in) == nullptr || !partrange(in, part, first, count)) return;
  oridrawlistrange(in, first, count);
}
