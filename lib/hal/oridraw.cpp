// Carrying instances to the screen: camera, transform, projection, depth
// keys, and the three drawing paths.
#include "oridraw.h"

#include <array>

#include "clippoly.h"
#include "faceprim.h"
#include "fillpoly.h"
#include "oriinst.h"
#include "oriprims.h"
#include "primlist.h"
#include "rounding.h"
#include "shape.h"
#include "sortkeys.h"
#include "texpoly.h"

// Carries a model instance to the screen in stages that share the camera record and the point
// arrays hung on the instance. The transform fills the camera-space points; projection and the
// depth keys both read them, so the transform has to come first. Drawing then takes one of three
// routes chosen by the status bits: a primitive list, prebuilt face primitives, or faces drawn
// singly from a context set up beforehand. The primitive-list bit is tested first and wins when
// both bits are set.
oricamera oricam = {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, 0};

namespace {

// The face drawing context.
struct drawcontext {
  oriinstance *instance = nullptr;
  const orimodel *model = nullptr;
  const orimaterialslot *slots = nullptr;
  int32_t clip = 0;
};
drawcontext context;

// Scratch for one sort at a time: entry i of both arrays belongs to the same face.
std::array<int32_t, orikeycount> keys;
std::array<intptr_t, orikeycount> keyfaces;

bool drawable(const oriinstance *in) { return in->screen != nullptr && in->camerapoints != nullptr; }

// A quad with its own texture coordinates, as the textured face table's
// entry draws it, but with the coordinates kept inside the texture: they come
// from the model file, and the fill reads the texel each one names.
void drawfaceuvinside(const void *shape, const int32_t *uvindices, const int32_t *indices, int32_t mode) {
  std::array<screenpointint, 4> p;
  std::array<texcoord, 4> uv;
  int32_t umax = shapewidth(shape) - 1, vmax = shapeheight(shape) - 1;
  for (size_t i = 0; i < 4; i++) {
    p[i] = facescreen[indices[i]];
    const texcoord &t = faceuv[uvindices[i]];
    // With a shape width of 64, a u of 70 becomes 63 and is passed on as 63 << 16 = 4128768; a u
    // of -5 becomes 0.
    int32_t u = t.u < 0 ? 0 : t.u > umax ? umax : t.u, v = t.v < 0 ? 0 : t.v > vmax ? vmax : t.v;
    uv[i] = {int32_t(uint32_t(u) << 16), int32_t(uint32_t(v) << 16)};
  }
  texpoly(shape, 4, uv.data(), p.data(), 0, mode);
}

}  // namespace

void orisetcameramatrix(const matrix3 *m) {
  oricam.matrix = *m;
  // The transpose is derived only here, so writing the matrix directly would leave it stale.
  mattranspose(m, &oricam.transpose);
  oricam.set = 1;
}

void orisetcameraposition(const vector3 *p) { oricam.position = *p; }

int32_t oriprojectpoint(const vector3 *world, vector3 *camera, screenpointint *screen) {
  vector3 d;
  vecsub(world, &oricam.position, &d);
  transformpoint(&d, &oricam.matrix, camera);
  // The camera point is already stored when 0 is returned; the screen point is then left
  // untouched. The negated test also turns away a NaN depth.
  if (screen == nullptr || !(camera->z > 0.0f)) return 0;
  projectpoint(camera, screen);
  return 1;
}

int32_t oritransforminstance(oriinstance *in) {
  const matrix3 *m = &oricam.matrix;
  // An untouched instance skips its own orientation and uses the camera matrix alone; its stored
  // cameramatrix is not refreshed.
  if (!(in->status & os_untouched)) {
    matmul(&in->orientation, &oricam.matrix, &in->cameramatrix);
    m = &in->cameramatrix;
  }
  vector3 d, offset;
  vecsub(&in->position, &oricam.position, &d);
  transformpoint(&d, &oricam.matrix, &offset);
  if (in->camerapoints != nullptr) transformpointsoff(in->points, in->working, m, &offset, in->camerapoints);
  in->origindepth = nearestlong(double(offset.z));
  return in->origindepth;
}

int32_t oriprojectinstance(oriinstance *in) {
  // The moved and turned marks are cleared before any early return, so they are gone even when
  // nothing is projected.
  in->status &= ~uint32_t(os_position | os_orientation);
  if (in->status & os_primlist) return primlistproject(in);
  if (in->camerapoints == nullptr || in->screen == nullptr) return 0;
  int32_t behind = projectpoints(in->points, in->camerapoints, in->screen);
  if ((in->status & os_fixedscreen) && in->screenfixed != nullptr) {
    for (int32_t i = 0; i < in->points; i++)
      in->screenfixed[i] = {int32_t(uint32_t(in->screen[i].x) << 16), int32_t(uint32_t(in->screen[i].y) << 16)};
  }
  return behind;
}

void orifacekeys(oriinstance *in, int32_t count, int32_t *faces) {
  if (in->camerapoints == nullptr || faces == nullptr || count <= 0) return;
  // Faces beyond the key arrays' size keep their places after the sorted part.
  if (count > orikeycount) count = orikeycount;
  for (int32_t i = 0; i < count; i++) {
    const int32_t *v = orifacevertices(in->model, faces[i]);
    // The key adds the depths of the first two vertices, cutting to a whole number twice: depths
    // 10.7 and 5.6 give 10, then 15.6, then 15, where a plain sum would give 16.
    int32_t first = truncatelong(double(in->camerapoints[v[0]].z));
    keys[size_t(i)] = truncatelong(double(float(first) + in->camerapoints[v[1]].z));
    keyfaces[size_t(i)] = faces[i];
  }
  sortkeys(count, keys.data(), keyfaces.data());
  for (int32_t i = 0; i < count; i++) faces[i] = int32_t(keyfaces[size_t(i)]);
}

void oriinstfacekeys(oriinstance *in) { orifacekeys(in, in->faceordercount, in->faceorder); }

// Must run before oridrawface, which takes the model, slots and clip setting from this context.
// Only pointers are kept, so the instance has to outlive the drawing.
void oribegindraw(oriinstance *in) {
  context.instance = in;
  context.model = in->model;
  context.slots = in->slots;
  context.clip = (in->status & os_clip) ? 1 : 0;
  setfacetables(in->camerapoints, in->screen, in->model->uvtable);
}

void oridrawface(int32_t face) {
  const orimodel *m = context.model;
  if (m == nullptr || face < 0 || face >= m->faces) return;
  for (;;) {
    uint32_t draw = orifacedraw(m, face);
    const int32_t *vertices = orifacevertices(m, face);
    int32_t n = facecount(draw);
    // Each return inside this loop also drops the rest of the chain, not just the current face.
    if (context.clip && anybehind(n, vertices)) return;
    if (!(draw & (fd_twosided | fd_nobackface)) && n >= 3) {
      int32_t area = facearea(vertices);
      // An area of 0 is dropped for either winding, so edge-on faces are not drawn.
      if ((draw & fd_reversed) ? area >= 0 : area <= 0) return;
    }
    const orimaterialslot *slot = context.model->materials > 0 ? &context.slots[facematerial(draw)] : nullptr;
    if (slot != nullptr && slot->faceroutine != nullptr) {
      if (slot->faceroutine(context.instance, origetface(m, face)) == 0) return;
    } else if ((draw & fd_textured) && slot != nullptr && slot->texture != nullptr && n >= 3) {
      int32_t variant = facevariant(draw);
      if (variant != 1 && variant != 2) variant = 0;
      // Triangles start at entry 0 and quads without their own coordinates at 9, so such a quad
      // with variant 2 uses entry 11.
      int32_t base = n == 3 ? 0 : (draw & fd_explicituv) ? 3 : 9;
      if (base == 3)
        drawfaceuvinside(slot->texture, orifaceuvs(m, face), vertices, variant);
      else
        facetextable[size_t(base + variant)](slot->texture, orifaceuvs(m, face), vertices);
    } else {
      drawfacecolour(slot != nullptr ? slot->pixel : 0, n, vertices);
    }
    if (!(draw & fd_chained)) return;
    // The next face's number follows the vertex indices: vertices[3] for a triangle.
    face = vertices[n];
  }
}

void oridrawfaces(oriinstance *in, int32_t count, const int32_t *faces) {
  if (count <= 0 || faces == nullptr) return;
  if (in->status & os_primlist) {
    facebatchdraw(facebatchadd, in, count, faces);
    return;
  }
  if (in->status & os_faceprims) {
    primclipflag = (in->status & os_clip) ? 1 : 0;
    for (int32_t i = 0; i < count; i++) {
      // Out-of-range face numbers are skipped, and a face without a primitive is passed over
      // below.
      if (faces[i] < 0 || faces[i] >= in->model->faces) continue;
      primword *r = in->prims[faces[i]];
      if (r != nullptr) r[0].routine(r);
    }
    return;
  }
  if (!drawable(in)) return;
  oribegindraw(in);
  for (int32_t i = 0; i < count; i++) oridrawface(faces[i]);
}

void oridrawpart(oriinstance *in, int32_t part) {
  const orimodel *m = in->model;
  if (part < 0 || part >= m->parts) return;
  int32_t count = 0, first = 0;
  // A part holds either an explicit face list or a run of consecutive faces: first 20 with count 3
  // draws 20, 21 and 22.
  if (!(oripartflags(m, part) & pf_range)) {
    const int32_t *list = nullptr;
    origetpartfaces(m, part, &count, &list);
    oridrawfaces(in, count, list);
    return;
  }
  origetpartrange(m, part, &count, &first);
  if (in->status & os_primlist) {
    oridrawlist(in, first, count);
  } else if (in->status & os_faceprims) {
    oridrawprims(in, first, count);
  } else if (drawable(in)) {
    oribegindraw(in);
    for (int32_t i = 0; i < count; i++) oridrawface(first + i);
  }
}

void oridraw(oriinstance *in) {
  if (in->status & os_primlist) {
    oridrawlist(in, 0, in->faceordercount);
    return;
  }
  oridrawfaces(in, in->faceordercount, in->faceorder);
}

void oridrawall(oriinstance *in) {
  // Face primitives are drawn for the whole model here, ignoring faceorder; the other routes still
  // depend on faceordercount.
  if ((in->status & os_faceprims) && !(in->status & os_primlist)) {
    oridrawprims(in, 0, in->model->faces);
    return;
  }
  oridraw(in);
}

void oridrawprimsreversed(oriinstance *in) {
  // The previous setting is put back afterwards, so a caller already drawing in reverse is not
  // disturbed.
  int32_t saved = primreverse;
  primreverse = 1;
  oridrawprims(in, 0, in->model->faces);
  primreverse = saved;
}
