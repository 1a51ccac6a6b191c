// Vertex lighting of primitive lists.
#include "orilight.h"

#include "oriinst.h"
#include "primlist.h"

// Computes vertex colours, and environment coordinates, for the primitive list of an instance.
// orilightsetup first turns the light and view directions into model space and stores them in the
// shared state, so it must run again after the orientation or a direction changes. The face steps
// then read that state, and a mark on each vertex stops a pass from lighting a shared vertex
// twice. orilightinstance runs the setup and the ambient or diffuse step over the whole list; the
// highlight and environment steps are separate calls.
orilightstate orilight;

void resetorilight() {
  orilight = orilightstate{};
  orilight.lightmode = lm_off;
  orilight.ambient = {0.75f, 0.75f, 0.75f};
  orilight.light = {1.0f, 1.0f, 1.0f};
  orilight.lightdirection = {1.0f, 0.75f, -0.5f};
  orilight.viewdirection = {0.0f, 0.0f, -1.0f};
  orilight.envgroup = -1;
}

namespace {

// Its constructor fills in the defaults during static initialisation. It has to stand below
// orilight, since objects in one file are initialised in order of definition.
struct lightinit {
  lightinit() { resetorilight(); }
} lightinitialised;

// A colour byte times a factor, truncated; held within the byte so that a
// factor above 1 cannot carry into the next colour.
inline uint32_t scaledbyte(uint32_t colour, int32_t shift, float factor) {
  float c = float((colour >> shift) & 0xFF) * factor;
  // Written as a negated test so that a NaN factor also gives 0.
  if (!(c > 0.0f)) return 0;
  if (c > 255.0f) return 255;
  return uint32_t(c);
}

// Scales the three low bytes and leaves the top byte 0: 0x804020 at 0.5 gives 0x402010.
inline uint32_t litcolour(uint32_t colour, float fr, float fg, float fb) {
  return scaledbyte(colour, 16, fr) << 16 | scaledbyte(colour, 8, fg) << 8 | scaledbyte(colour, 0, fb);
}

inline bool unlit(const orimaterialslot *slot) { return (slot->flags & ms_flag) != 0; }

oriprimlist *listof(const oriinstance *in) {
  return in != nullptr && (in->status & os_primlist) ? in->primlist : nullptr;
}

// The list face, or null when the instance has no such face.
listface *faceof(oriinstance *in, int32_t face) {
  oriprimlist *l = listof(in);
  // A list face without a slot counts as absent, so the callers can use the slot unchecked.
  if (l == nullptr || face < 0 || face >= l->facecount || l->faces[face].slot == nullptr) return nullptr;
  return &l->faces[face];
}

// Marks the vertex for a pass; false when the pass has lit it already.
inline bool takemark(const oriprimlist *l, uint32_t vertex, uint8_t mark) {
  // With no marks array, a shared vertex is worked out again for each face that uses it.
  if (l->marks == nullptr) return true;
  // One byte holds just the latest pass's mark. Within a pass the first face to reach a shared
  // vertex decides its colour.
  if (l->marks[vertex] == mark) return false;
  l->marks[vertex] = mark;
  return true;
}

// The diffuse colour for a normal: the light's share by the angle, plus the
// ambient, each factor at most 1.
uint32_t diffusecolour(uint32_t colour, const vector3 *n) {
  float d = vecdot(n, &orilight.modellight);
  if (!(d > 0.0f)) d = 0.0f;
  float f[3];
  for (size_t c = 0; c < 3; c++) {
    // A share of 0.5 with light 1 and ambient 0.75 makes 1.25, held to 1. A normal turned away
    // from the light gets the ambient alone.
    f[c] = d * orilight.light[c] + orilight.ambient[c];
    if (f[c] > 1.0f) f[c] = 1.0f;
  }
  return litcolour(colour, f[0], f[1], f[2]);
}

// The normal of a face's vertex j for the steps that need one at every
// vertex: the point's normal, the indexed normal, or the face's own.
const vector3 *vertexnormal(const oriinstance *in, int32_t face, int32_t j) {
  const orimodel *m = in->model;
  // Point normals are read through the instance, which may have a private copy; the other two
  // kinds come from the model.
  if (m->flags & of_pointnormals)
    return in->normals != nullptr ? &in->normals[orifacevertices(m, face)[j]] : nullptr;
  // The table's entry for the face says where its run starts in the same table: a start of 40 and
  // j of 2 read entry 42, which holds the number of the normal.
  if ((m->flags & of_normalindex) && m->normalindex != nullptr && m->normals != nullptr)
    return &m->normals[m->normalindex[m->normalindex[face] + j]];
  if ((m->flags & of_facenormals) && m->normals != nullptr) return &m->normals[face];
  return nullptr;
}

// The top byte of the slot's colour, so 0x80FFFFFF has strength 128.
inline uint32_t highlightstrength(const orimaterialslot *slot) { return slot->colour >> 24; }

}  // namespace

void orisetlightmode(int32_t mode) { orilight.lightmode = mode; }
void orisetambient(float red, float green, float blue) { orilight.ambient = {red, green, blue}; }
void orisetlight(float red, float green, float blue) { orilight.light = {red, green, blue}; }
void orisetambientlevel(float level) { orisetambient(level, level, level); }
void orisetlightlevel(float level) { orisetlight(level, level, level); }
void orisetenvgroup(int32_t group) { orilight.envgroup = group; }

void orilightsetup(oriinstance *in, int32_t clearmarks) {
  matrix3 back;
  // The transpose undoes a pure rotation. Turning two directions into model space once spares
  // turning each normal.
  mattranspose(&in->orientation, &back);
  transformpoint(&orilight.lightdirection, &back, &orilight.modellight);
  transformpoint(&orilight.viewdirection, &back, &orilight.modelview);
  oriprimlist *l = listof(in);
  // Marks left from an earlier run would make the same pass skip those vertices and keep their old
  // colours.
  if (clearmarks && l != nullptr && l->marks != nullptr)
    for (int32_t k = 0; k < l->vertexcount; k++) l->marks[k] = 0;
  vector3 sum;
  vecadd(&orilight.modellight, &orilight.modelview, &sum);
  // A plain average, not brought back to unit length: two unit directions at right angles give a
  // length of about 0.71.
  vecscale(&sum, 0.5f, &orilight.halfvector);
}

void orilightambient(oriinstance *in, int32_t face) {
  listface *lf = faceof(in, face);
  if (lf == nullptr) return;
  const oriprimlist *l = in->primlist;
  const orimaterialslot *slot = lf->slot;
  uint32_t colour = unlit(slot) ? slot->colour & 0xFFFFFF
                                : litcolour(slot->colour, orilight.ambient[0], orilight.ambient[1], orilight.ambient[2]);
  for (int32_t j = 0; j < lf->count; j++) {
    uint32_t k = lf->indices[j];
    if (takemark(l, k, mark_ambient)) l->vertices[k].colour = colour;
  }
}

void orilightdiffuse(oriinstance *in, int32_t face) {
  listface *lf = faceof(in, face);
  if (lf == nullptr) return;
  const oriprimlist *l = in->primlist;
  const orimodel *m = in->model;
  const orimaterialslot *slot = lf->slot;
  if (!(m->flags & (of_pointnormals | of_normalindex))) {
    // Per-face normals: one colour for the face, no marks.
    if (!(m->flags & of_facenormals) || m->normals == nullptr) return;
    uint32_t colour = unlit(slot) ? slot->colour & 0xFFFFFF : diffusecolour(slot->colour, &m->normals[face]);
    // A vertex shared between faces ends with the colour of the face lit last.
    for (int32_t j = 0; j < lf->count; j++) l->vertices[lf->indices[j]].colour = colour;
    return;
  }
  for (int32_t j = 0; j < lf->count; j++) {
    uint32_t k = lf->indices[j];
    if (!takemark(l, k, mark_diffuse)) continue;
    if (unlit(slot)) {
      l->vertices[k].colour = slot->colour & 0xFFFFFF;
      continue;
    }
    const vector3 *n = vertexnormal(in, face, j);
    // Without a normal the vertex keeps the colour it had.
    if (n != nullptr) l->vertices[k].colour = diffusecolour(slot->colour, n);
  }
}

// Replaces the vertex colour, so the diffuse colours must have been used before this step. Returns
// 1 when the face's material has a highlight strength, even if no vertex was lit.
int32_t orilighthighlight(oriinstance *in, int32_t face) {
  listface *lf = faceof(in, face);
  if (lf == nullptr) return 0;
  const orimaterialslot *slot = lf->slot;
  uint32_t strength = highlightstrength(slot);
  if (strength == 0) return 0;
  const oriprimlist *l = in->primlist;
  for (int32_t j = 0; j < lf->count; j++) {
    uint32_t k = lf->indices[j];
    if (!takemark(l, k, mark_highlight)) continue;
    const vector3 *n = vertexnormal(in, face, j);
    if (n == nullptr) continue;
    float d = vecdot(&orilight.halfvector, n);
    if (d > 1.0f) d = 1.0f;
    uint32_t colour = 0;
    if (d > 0.0f) {
      float d2 = d * d;
      // Falls off with the fifth power: d of 0.5 leaves 0.03125, so strength 255 under light 1
      // gives 7. The light's red share serves as its level.
      float h = float(strength) * orilight.light[0] * (d2 * d2 * d);
      uint32_t top = !(h > 0.0f) ? 0 : h > 255.0f ? 255 : uint32_t(h);
      colour = top << 24 | (slot->value & 0xFFFFFF);
    }
    l->vertices[k].colour = colour;
  }
  return 1;
}

int32_t orilightenvironment(oriinstance *in, int32_t face) {
  listface *lf = faceof(in, face);
  if (lf == nullptr) return 0;
  const orimaterialslot *slot = lf->slot;
  const oriprimlist *l = in->primlist;
  if (highlightstrength(slot) == 0 || l->second == nullptr) return 0;
  const vector3 &v = orilight.modelview;
  for (int32_t j = 0; j < lf->count; j++) {
    uint32_t k = lf->indices[j];
    if (!takemark(l, k, mark_environment)) continue;
    screenvertex &copy = l->second[k];
    // The whole vertex is copied first, so the second one keeps the remaining fields when
    // coordinates and colour are replaced.
    copy = l->vertices[k];
    const vector3 *n = vertexnormal(in, face, j);
    if (n != nullptr) {
      float twice = 2.0f * vecdot(&v, n);
      // The view direction mirrored about the normal. Its x and y, from -1 to 1, are mapped to 0
      // to 1 with v reversed: a normal along the view gives (0, 0, -1) in the default orientation
      // and thus the middle, 0.5 and 0.5.
      vector3 r{twice * n->x - v.x, twice * n->y - v.y, twice * n->z - v.z};
      copy.u = r.x * 0.5f + 0.5f;
      copy.v = 0.5f - r.y * 0.5f;
    }
    copy.colour = slot->value;
  }
  return 1;
}

int32_t orilightinstance(oriinstance *in) {
  oriprimlist *l = listof(in);
  if (l == nullptr || l->facecount == 0 || orilight.lightmode == lm_off) return 0;
  orilightsetup(in, 1);
  // The highlight and environment modes get their diffuse base here. The result 1 says that the
  // setup ran.
  int32_t mode = orilight.lightmode;
  for (int32_t f = 0; f < l->facecount; f++) {
    if (mode == lm_ambient)
      orilightambient(in, f);
    else if (mode == lm_diffuse || mode == lm_diffusehighlight || mode == lm_diffuseenvironment)
      orilightdiffuse(in, f);
  }
  return 1;
}
