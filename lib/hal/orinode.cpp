// Partition nodes and the transform stack.
#include "orinode.h"

#include "errors.h"
#include "oridraw.h"
#include "presentsvc.h"

// Sorts an instance's parts for drawing by walking a tree of planes, choosing at each node which
// outer child goes first from the side the viewpoint is on. orimakenodes copies the model's
// partitions into the instance's nodes and builds their boxes. The facing and box tests read the
// current position and matrix in oritransform, so oripushtransform must run for the instance
// before them and oripoptransform after. oridrawtree and oritestnode do both themselves, while
// oridrawnode relies on a level already pushed.
oritransformstack oritransform;
int32_t orisideflag = 0;

void resetoritransform() {
  oritransform = oritransformstack{};
  // A push increments top before it writes, so -1 puts the first one in level 0.
  oritransform.top = -1;
  orisideflag = 0;
}

namespace {

const char nodemodule[] = "hal\\orinode";

struct transforminit {
  // Objects in one source file are initialised in order of definition, so the stack above already
  // exists when this runs.
  transforminit() { resetoritransform(); }
} transforminitialised;

// The box starts inside out, so the first vertex replaces both ends. A node without vertices keeps
// minimum 999999 and extent -1999998. Its rebuilt maximum is then -999999, and merging it leaves
// the parent's box unchanged.
constexpr float boxstart = 999999.0f;

// Three consecutive flag bits, one for each child, tell whether the child's number is a part or
// another node.
bool childispart(const orinode &n, int32_t c) { return (n.flags & (pn_apart << c)) != 0; }

// Widens the box (minimum, maximum) by every vertex of every face of the part.
void oripartbounds(const oriinstance *in, int32_t part, vector3 &lo, vector3 &hi) {
  const orimodel *m = in->model;
  if (part < 0 || part >= m->parts) return;
  auto addface = [&](int32_t f) {
    if (f < 0 || f >= m->faces) return;
    const int32_t *v = orifacevertices(m, f);
    for (int32_t j = 0; j < facecount(orifacedraw(m, f)); j++) {
      const vector3 &p = in->source[v[j]];
      if (p.x < lo.x) lo.x = p.x;
      if (p.y < lo.y) lo.y = p.y;
      if (p.z < lo.z) lo.z = p.z;
      if (p.x > hi.x) hi.x = p.x;
      if (p.y > hi.y) hi.y = p.y;
      if (p.z > hi.z) hi.z = p.z;
    }
  };
  int32_t count = 0, first = 0;
  // A part names its faces either as a run of consecutive numbers or as a list.
  if (oripartflags(m, part) & pf_range) {
    origetpartrange(m, part, &count, &first);
    for (int32_t f = first; f < first + count; f++) addface(f);
  } else {
    const int32_t *list = nullptr;
    origetpartfaces(m, part, &count, &list);
    for (int32_t i = 0; i < count; i++) addface(list[i]);
  }
}

// The box of a node, its children's first.  The model's tree has no loops
// (the loader refuses them), so the walk ends.
void makebox(oriinstance *in, int32_t index) {
  orinode &n = in->nodes[index];
  // Besides marking the box as present, the flag stops a node that is reached twice from being
  // computed again.
  if (n.flags & pn_box) return;
  vector3 lo{boxstart, boxstart, boxstart}, hi{-boxstart, -boxstart, -boxstart};
  n.flags |= pn_box;
  for (int32_t c = 0; c < 3; c++) {
    int32_t child = n.children[size_t(c)];
    if (child < 0) continue;
    if (childispart(n, c)) {
      oripartbounds(in, child, lo, hi);
      continue;
    }
    makebox(in, child);
    const orinode &k = in->nodes[child];
    vector3 kmax{k.boxmin.x + k.boxextent.x, k.boxmin.y + k.boxextent.y, k.boxmin.z + k.boxextent.z};
    if (k.boxmin.x < lo.x) lo.x = k.boxmin.x;
    if (k.boxmin.y < lo.y) lo.y = k.boxmin.y;
    if (k.boxmin.z < lo.z) lo.z = k.boxmin.z;
    if (kmax.x > hi.x) hi.x = kmax.x;
    if (kmax.y > hi.y) hi.y = kmax.y;
    if (kmax.z > hi.z) hi.z = kmax.z;
  }
  n.boxmin = lo;
  n.boxextent = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
}

bool validnode(const oriinstance *in, int32_t node) {
  return in != nullptr && (in->status & os_nodes) && in->nodes != nullptr && node >= 0 &&
         node < in->model->partitions;
}

// A routine set on a child replaces its drawing altogether; to draw the child as usual it has to
// call oridrawnodepart itself. It is also called when the child is -1, so it must expect a
// negative index.
void drawchild(oriinstance *in, const orinode &n, int32_t c, int32_t mode) {
  int32_t ispart = childispart(n, c) ? 1 : 0;
  int32_t index = n.children[size_t(c)];
  if (n.routines[size_t(c)] != nullptr)
    n.routines[size_t(c)](n.values[size_t(c)], in, ispart, index, mode);
  else
    oridrawnodepart(in, ispart, index, mode);
}

}  // namespace

void orimakenodes(oriinstance *in) {
  if (in == nullptr || in->nodes == nullptr) return;
  const orimodel *m = in->model;
  // With face normals present they come first in the normal table, so plane normals are shifted
  // past them: with 40 faces, plane normal 3 is entry 43.
  const int32_t skip = (m->flags & of_facenormals) ? m->faces : 0;
  for (int32_t i = 0; i < m->partitions; i++) {
    oripartition p = origetpartition(m, i);
    orinode &n = in->nodes[i];
    // Starting from a default node discards routines and values set earlier, so callbacks have to
    // be set after this call.
    n = orinode{};
    // A pn_box bit taken over from the model would make makebox return before computing anything.
    n.flags = p.flags & ~pn_box;
    n.record = i;
    n.planepoint = in->source[p.planepoint];
    n.planenormal = m->normals[p.planenormal + skip];
    for (size_t c = 0; c < 3; c++) n.children[c] = p.children[c] < 0 ? -1 : p.children[c];
  }
  // Only nodes reachable from node 0 get a box; the rest keep pn_box clear and count as visible.
  if (m->partitions > 0) makebox(in, 0);
}

void oripushtransform(oriinstance *in) {
  oritransformstack &s = oritransform;
  if (s.top + 1 >= oritransformdepth) {
    seterrorcontext(nodemodule, "oripushtransform", __LINE__);
    abortmessage("oripushtransform - TRANSFORM STACK FULL (%d LEVELS)\n", oritransformdepth);
    return;
  }
  oritransformlevel &level = s.levels[size_t(++s.top)];
  if (in->status & os_untouched) {
    level.position = oricam.position;
    level.matrix = oricam.matrix;
  } else {
    // The camera is brought into the model's own axes, where the node planes and boxes are kept.
    // The transpose of a rotation is its inverse, so it undoes the instance's orientation.
    vector3 d;
    vecsub(&oricam.position, &in->position, &d);
    matrix3 back;
    mattranspose(&in->orientation, &back);
    transformpoint(&d, &back, &level.position);
    level.matrix = in->cameramatrix;
  }
  s.position = level.position;
  s.matrix = level.matrix;
}

void oripoptransform() {
  oritransformstack &s = oritransform;
  // Popping an empty stack does nothing, and popping the last level leaves position and matrix at
  // their old values.
  if (s.top < 0) return;
  s.top--;
  if (s.top >= 0) {
    s.position = s.levels[size_t(s.top)].position;
    s.matrix = s.levels[size_t(s.top)].matrix;
  }
}

int32_t orinodefacing(const vector3 *point, const vector3 *normal) {
  vector3 d;
  vecsub(&oritransform.position, point, &d);
  // A viewpoint exactly on the plane gives 0, the same as one behind it.
  return vecdot(&d, normal) > 0.0f ? 1 : 0;
}

// Returns 0 when the box lies wholly beyond one side of the view, 2 when every corner is inside
// and 1 otherwise. A 1 can still be a box that misses the screen, for example with corners beyond
// different sides.
int32_t oriboxvisible(const vector3 *minimum, const vector3 *extent) {
  const matrix3 &m = oritransform.matrix;
  vector3 d, c;
  vecsub(minimum, &oritransform.position, &d);
  transformpoint(&d, &m, &c);
  vector3 edge[3];
  const float size[3] = {extent->x, extent->y, extent->z};
  // Only one corner goes through the full transform; the other seven are reached by adding these
  // turned and scaled edges. The bits of k choose them, so corner 5 adds edges 0 and 2.
  for (size_t e = 0; e < 3; e++) edge[e] = {m.m[e][0] * size[e], m.m[e][1] * size[e], m.m[e][2] * size[e]};
  std::array<vector3, 8> corners;
  for (size_t k = 0; k < 8; k++) {
    vector3 p = c;
    for (size_t e = 0; e < 3; e++)
      if (k & (size_t(1) << e)) {
        p.x += edge[e].x;
        p.y += edge[e].y;
        p.z += edge[e].z;
      }
    corners[k] = p;
  }
  std::array<screenpointint, 8> screen{};
  projectpoints(8, corners.data(), screen.data());
  uint32_t all = 0xFF, any = 0;
  for (size_t k = 0; k < 8; k++) {
    const vector3 &p = corners[k];
    uint32_t code = 0;
    // A corner not in front of the camera has no usable projection, so its side comes from the
    // signs of x and y. Camera y runs opposite to screen y, hence negative y shares bit 0x10 with
    // the bottom of the screen.
    if (!(p.z > 0.0f)) {
      code = 1;
      if (p.x < 0.0f) code |= 4;
      else if (p.x > 0.0f) code |= 2;
      if (p.y < 0.0f) code |= 0x10;
      else if (p.y > 0.0f) code |= 8;
    } else {
      if (screen[k].x < 0) code |= 4;
      else if (screen[k].x >= viewpixelwidth) code |= 2;
      if (screen[k].y < 0) code |= 8;
      else if (screen[k].y >= viewpixelheight) code |= 0x10;
    }
    all &= code;
    any |= code;
  }
  // A bit left in all means the corners share one outside side. Codes 4 and 5 leave 4 and give 0;
  // codes 4 and 0 leave nothing in all but 4 in any, and give 1.
  if (all != 0) return 0;
  return any == 0 ? 2 : 1;
}

int32_t orinodevisible(const orinode *node) {
  if (!(node->flags & pn_box)) return 1;
  return oriboxvisible(&node->boxmin, &node->boxextent);
}

int32_t oritestnode(oriinstance *in, int32_t node) {
  if (!validnode(in, node)) return 0;
  oripushtransform(in);
  int32_t visible = orinodevisible(&in->nodes[node]);
  oripoptransform();
  return visible;
}

void oridrawnode(oriinstance *in, int32_t node, int32_t mode) {
  if (!validnode(in, node)) return;
  const orinode &n = in->nodes[node];
  // Mode 1 asks for the box test. A result of 2 is handed down, so nodes below a box that is
  // wholly inside are not tested again.
  if (mode == 1 && (n.flags & pn_box)) {
    mode = oriboxvisible(&n.boxmin, &n.boxextent);
    if (mode == 0) return;
  }
  if (orinodefacing(&n.planepoint, &n.planenormal)) {
    drawchild(in, n, 2, mode);
    // Set after the first child because nodes drawn inside it write the flag too. The middle child
    // starts with this node's side, but may change the flag before the last child is drawn.
    orisideflag = 1;
    drawchild(in, n, 1, mode);
    drawchild(in, n, 0, mode);
  } else {
    drawchild(in, n, 0, mode);
    orisideflag = 0;
    drawchild(in, n, 1, mode);
    drawchild(in, n, 2, mode);
  }
}

void oridrawnodepart(oriinstance *in, int32_t ispart, int32_t index, int32_t mode) {
  if (index < 0) return;
  if (ispart)
    oridrawpart(in, index);
  else
    oridrawnode(in, index, mode);
}

void oridrawtree(oriinstance *in, int32_t node) {
  if (!validnode(in, node)) return;
  oripushtransform(in);
  oridrawnode(in, node, 1);
  oripoptransform();
}

int32_t orilocatenode(const oriinstance *in, const char *name) {
  const orimodel *m = in->model;
  for (int32_t i = 0; i < m->partitions; i++)
    if (orinamematch(origetpartition(m, i).name, name)) return i;
  return -1;
}

void orisetnodecallback(oriinstance *in, int32_t node, int32_t child, orinoderoutine routine, intptr_t value) {
  if (!validnode(in, node) || child < 0 || child > 2) return;
  // A null routine brings back the normal drawing of that child.
  in->nodes[node].routines[size_t(child)] = routine;
  in->nodes[node].values[size_t(child)] = value;
}

void orisetnodecallbacks(oriinstance *in, int32_t part, orinoderoutine routine, intptr_t value) {
  if (in == nullptr || !(in->status & os_nodes) || in->nodes == nullptr) return;
  for (int32_t i = 0; i < in->model->partitions; i++) {
    orinode &n = in->nodes[i];
    for (size_t c = 0; c < 3; c++) {
      // Node and part numbers overlap, so the number alone is not a match. The search ends at the
      // first child that holds the part.
      if (n.children[c] == part && childispart(n, int32_t(c))) {
        n.routines[c] = routine;
        n.values[c] = value;
        return;
      }
    }
  }
}
