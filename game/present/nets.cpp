// The goal nets.
#include "present/nets.h"

#include <cmath>
#include <string>

#include "clippoly.h"
#include "data/config.h"
#include "engine/actors.h"
#include "errors.h"
#include "faceprim.h"
#include "fixmath.h"
#include "mem.h"
#include "morveldll.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "oriprims.h"
#include "present/drawprim.h"
#include "present/ice.h"
#include "present/params.h"
#include "present/puck.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/scenehooks.h"
#include "present/sceneobj.h"
#include "present/texgroup.h"
#include "primlist.h"
#include "texpoly.h"

namespace {

netlevel nolevel() { return netlevel{nullptr, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}; }

netstate freshnets() {
  netstate s{};
  for (netlevel &l : s.levels) l = nolevel();
  s.handles = {{{-1, -1}, {-1, -1}}};
  return s;
}

}  // namespace

netstate nets = freshnets();
netboardsource netboards{-1, nullptr};

namespace {

const char netsmodule[] = "present\\nets";

// The user data of the scene objects: the net's index.
const int32_t netindexes[2] = {0, 1};

bool d3() { return renderabout != nullptr; }

int32_t netof(const void *user) {
  const int32_t n = user != nullptr ? *static_cast<const int32_t *>(user) : 0;
  return n == 1 ? 1 : 0;
}

bool loaded() { return nets.instances[0][0] != nullptr; }

// Rounded to the nearest; a depth with no integer value gives INT32_MIN, as
// the library's conversions do.
int32_t roundint(float f) {
  int32_t i = 0;
  floatstoints(1, &f, &i);
  return i;
}

// The face kinds whose records hold four screen and camera points, and of
// those the ones that hold texture coordinates and a texture.
bool quadkind(int32_t kind) { return kind == 10 || kind == 12 || kind == 15 || kind == 16; }
bool texturedquadkind(int32_t kind) { return kind == 12 || kind == 16; }

// Every face of the material has a record the routine can read: a bad
// model is reported rather than read past its records.
bool materialfacesfit(const orimodel *m, int32_t material, bool textured, const char *name) {
  for (int32_t f = 0; f < m->faces; f++) {
    const uint32_t draw = orifacedraw(m, f);
    if (facematerial(draw) != material) continue;
    const int32_t kind = facekind(draw);
    if (textured ? texturedquadkind(kind) : quadkind(kind)) continue;
    seterrorcontext(netsmodule, "loadnets", __LINE__);
    abortmessage("loadnets - face %d of material %s is kind %d, not a quad", f, name, kind);
    return false;
  }
  return true;
}

// Binds one level: the post tags and the parts.  A missing tag or part
// (but "CNTRPOST") is a fatal report.
bool bindlevel(netlevel &l, orimodel *model, const char *name) {
  l.model = model;
  if (l.model == nullptr) return false;
  const orimodel *m = l.model;
  l.ltag = orilocatetag(m, "LPOST");
  l.rtag = orilocatetag(m, "RPOST");
  for (int32_t t : {l.ltag, l.rtag})
    if (t < 0 || t >= m->points) {
      seterrorcontext(netsmodule, "loadnets", __LINE__);
      abortmessage("loadnets - %s has no post tags", name);
      return false;
    }
  struct partname {
    int32_t *part;
    const char *name;
  };
  const partname parts[] = {{&l.lpost, "LPOST"}, {&l.rpost, "RPOST"},   {&l.xpost, "XPOST"},
                            {&l.cntrpost, "CNTRPOST"}, {&l.mesh, "MESH"}, {&l.top, "TOP"},
                            {&l.shadow, "shadow"}, {&l.reflect, "reflect"}, {&l.norefl, "norefl"}};
  for (const partname &p : parts) {
    *p.part = orilocatepart(m, p.name);
    if (*p.part < 0 && p.part != &l.cntrpost) {
      seterrorcontext(netsmodule, "loadnets", __LINE__);
      abortmessage("loadnets - %s has no part %s", name, p.name);
      return false;
    }
  }
  return true;
}

// The model-space point of an ice tag, or the origin.
vector3 icetagpoint(const char *name) {
  oriinstance *in = ice.instance;
  if (in == nullptr || in->source == nullptr) return vector3{};
  const int32_t tag = oriinstlocatetag(in, name);
  const int32_t p = tag >= 0 ? oritagpoint(in->model, tag) : -1;
  return p >= 0 && p < in->points ? in->source[p] : vector3{};
}

// The face routine of a material on both nets' instances of a level,
// looked up in net 0's.
void setlevelroutine(int32_t level, const char *material, primproc routine, bool textured) {
  oriinstance *in = nets.instances[0][size_t(level)];
  const int32_t m = oriinstlocatematerial(in, material);
  if (m < 0 || !materialfacesfit(in->model, m, textured, material)) return;
  for (int32_t n = 0; n < 2; n++) orisetfaceroutine(nets.instances[size_t(n)][size_t(level)], m, routine);
}

void drawpart(oriinstance *in, int32_t part) {
  if (in != nullptr && part >= 0) oridrawpart(in, part);
}

const netlevel &levelof(int32_t n) { return nets.levels[size_t(nets.currentlevel[size_t(n)] == 1 ? 1 : 0)]; }

// Far and near post parts by the side the camera sees the net from.
int32_t farpost(int32_t n) {
  const netlevel &l = levelof(n);
  return nets.leftfar[size_t(n)] != 0 ? l.lpost : l.rpost;
}
int32_t nearpost(int32_t n) {
  const netlevel &l = levelof(n);
  return nets.leftfar[size_t(n)] != 0 ? l.rpost : l.lpost;
}

// What every draw does first: the boards' textures, and the near switch
// for a net whose origin is close.
oriinstance *begindraw(int32_t n) {
  oriinstance *in = nets.current[size_t(n)];
  if (in == nullptr) return nullptr;
  texgroupuse(netboards.group);
  nets.nearswitch = in->origindepth < 300 ? 1 : 0;
  return in;
}

// The puck lying in this net, drawn between the inner and the outer side.
void drawpuckinnet(int32_t n) {
  if (mstate.puckinnet != n) return;
  if (scenehooklog != nullptr) scenehooknote("net " + std::to_string(n) + " puck");
  netpuckswitch = 1;
  drawpuck(nullptr);
  netpuckswitch = 0;
}

// A part of a net's half, noted while a test records the scene's calls.
void drawhalfpart(int32_t n, oriinstance *in, int32_t part, const char *what) {
  if (part < 0) return;
  if (scenehooklog != nullptr) scenehooknote("net " + std::to_string(n) + " " + what);
  drawpart(in, part);
}

void drawmesh(int32_t n, oriinstance *in, int32_t part, bool inner) {
  if (inner) primreverse = 1;
  drawhalfpart(n, in, part, inner ? "MESH inside" : "MESH");
  if (inner) primreverse = 0;
}

void drawtop(int32_t n, oriinstance *in, int32_t part) {
  nets.topswitch = 1;
  drawhalfpart(n, in, part, "TOP");
  nets.topswitch = 0;
}

// The camera-space points of the two post tags.
bool posts(int32_t n, vector3 &l, vector3 &r) {
  const oriinstance *in = nets.current[size_t(n)];
  if (in == nullptr || in->camerapoints == nullptr) return false;
  const netlevel &lv = levelof(n);
  if (lv.ltag < 0 || lv.rtag < 0 || lv.ltag >= in->points || lv.rtag >= in->points) return false;
  l = in->camerapoints[lv.ltag];
  r = in->camerapoints[lv.rtag];
  return true;
}

// The fills take screen points within +/-65536 pixels: a face reaching past
// them (a point at or behind the eye) is not drawn.
bool fillable(const screenpointint *points, int32_t count) {
  for (int32_t i = 0; i < count; i++)
    if (points[i].x < -65536 || points[i].x > 65536 || points[i].y < -65536 || points[i].y > 65536) return false;
  return true;
}

// The net face routines: clipped at half the near distance while the near
// switch is set, drawn by their winding (both sides while the library
// draws reversed faces, and for the mesh while the top switch is set).
void netface(primword *record, int32_t seethrough, bool mesh) {
  if (record == nullptr) return;
  const void *shape = record[primquadtexture].address;
  if (shape == nullptr) return;
  // Room for what the near clip makes of any quad: a bent one may cross the
  // plane at every edge.
  std::array<screenpointint, 8> screen{};
  std::array<vector3, 8> camera{};
  std::array<texcoord, 8> uv{};
  std::array<const screenpointint *, 4> pointers{};
  for (int32_t i = 0; i < 4; i++) {
    const auto *s = static_cast<const screenpointint *>(record[primquadscreen + i].address);
    const auto *c = static_cast<const vector3 *>(record[primquadcamera + i].address);
    if (s == nullptr || c == nullptr) return;
    pointers[size_t(i)] = s;
    screen[size_t(i)] = *s;
    camera[size_t(i)] = *c;
    uv[size_t(i)] = {record[primquaduv + 2 * i].value, record[primquaduv + 2 * i + 1].value};
  }
  if (nets.nearswitch != 0) {
    const int32_t count = clippolynearuv(4, camera.data(), screen.data(), uv.data(), float(nearzint / 2));
    if (count < 3 || !fillable(screen.data(), count)) return;
    int32_t w = pointarea(screen[0], screen[1], screen[2]);
    if (mesh && nets.topswitch != 0) w = 0;
    else if (!(w < 0 || primreverse != 0)) return;
    texpoly(shape, count, uv.data(), screen.data(), w, seethrough);
    return;
  }
  if (!fillable(screen.data(), 4)) return;
  const int32_t w = pointarea(screen[0], screen[1], screen[2]);
  if (!(w < 0 || primreverse != 0)) return;
  texpolyv(shape, 4, uv.data(), pointers.data(), w, seethrough);
}

}  // namespace

void resetnets() {
  nets = freshnets();
  netboards = netboardsource{-1, nullptr};
}

void loadnets() {
  // Nets loaded earlier leave the scene with their instances.
  netsremove();
  freenets();
  orimodel *low = oriload("lonet", defaultmemtype);
  orimodel *high = low != nullptr ? oriload("hinet", defaultmemtype) : nullptr;
  bindnets(low, high);
}

void bindnets(orimodel *low, orimodel *high) {
  const bool bound = bindlevel(nets.levels[0], low, "lonet");
  if (!bindlevel(nets.levels[1], high, "hinet") || !bound) return;
  texgroupselect(netboards.group);
  const uint32_t options = d3() ? 0x1200u : 0x200u;
  for (int32_t n = 0; n < 2; n++)
    for (int32_t level = 0; level < 2; level++) {
      oriinstance *in = oricreateinstance(nets.levels[size_t(level)].model, defaultmemtype, options);
      nets.instances[size_t(n)][size_t(level)] = in;
      if (in == nullptr) {
        freenets();
        return;
      }
      orisetdefaultmaterialtextures(in, netboards.shapes);
    }
  setnetpos(0, icetagpoint("goal0"));
  setnetangle(0, 0);
  setnetpos(1, icetagpoint("goal1"));
  setnetangle(1, 0x8000);
  setlevelroutine(1, "MSH2", facenetmesh, true);
  setlevelroutine(1, "PST1", facenetpost, true);
  setlevelroutine(1, "PST2", facenetpost, true);
  setlevelroutine(1, "shadow", faceflatnear2, false);
  setlevelroutine(0, "MSH2", facenetmesh, true);
  setlevelroutine(0, "PST1", facenetpost, true);
  setlevelroutine(0, "shadow", faceflatnear2, false);
  nets.current = {nets.instances[0][0], nets.instances[1][0]};
  nets.inscene = 0;
  netsadd();
}

void freenets() {
  for (int32_t n = 0; n < 2; n++)
    for (int32_t level = 1; level >= 0; level--) {
      oriinstance *&in = nets.instances[size_t(n)][size_t(level)];
      if (in != nullptr) orideleteinstance(in);
      in = nullptr;
    }
  for (int32_t level = 1; level >= 0; level--) {
    netlevel &l = nets.levels[size_t(level)];
    if (l.model != nullptr) oripurge(l.model);
    l = nolevel();
  }
  nets.current = {nullptr, nullptr};
  nets.currentlevel = {0, 0};
}

void resetnetmaterials() {
  for (auto &net : nets.instances)
    for (oriinstance *in : net) {
      if (in == nullptr) continue;
      oriresetmaterials(in);
      // The reset leaves the hardware list's vertex colours without alpha,
      // and the board blends by the source alpha: the nets are opaque, their
      // reflections at the alpha last given.
      if (d3()) orisetpartalpha(in, -1, 0xFF);
    }
  if (d3()) setnetreflectalpha(nets.reflectalpha);
}

void netsadd() {
  if (nets.inscene != 0 || !loaded()) return;
  nets.inscene = 1;
  for (int32_t n = 0; n < 2; n++) {
    void *user = const_cast<int32_t *>(&netindexes[n]);
    const float *position = nets.sceneposition[size_t(n)].data();
    auto &h = nets.handles[size_t(n)];
    if (d3()) {
      h[0] = sceneadd("net", position, netlod, drawnet3d, so_net, 0, user);
      h[1] = -1;
    } else {
      h[0] = sceneadd("netfrnt", position, netfrontdepth, drawnetfront, so_net, 0, user);
      h[1] = sceneadd("netback", position, netbackdepth, drawnetback, so_net, 0, user);
    }
  }
}

void netsremove() {
  if (nets.inscene == 0) return;
  nets.inscene = 0;
  for (int32_t n = 0; n < 2; n++) {
    auto &h = nets.handles[size_t(n)];
    if (h[0] >= 0) sceneremove(h[0]);
    if (h[1] >= 0) sceneremove(h[1]);
    h = {-1, -1};
  }
}

void setnetpos(int32_t n, const vector3 &p) {
  if (n != 0 && n != 1) return;
  nets.position[size_t(n)] = p;
  for (oriinstance *in : nets.instances[size_t(n)])
    if (in != nullptr) orisetposition(in, &p);
}

vector3 netpos(int32_t n) { return nets.position[size_t(n == 1 ? 1 : 0)]; }

void setnetangle(int32_t n, int32_t angle) {
  if (n != 0 && n != 1) return;
  matrix3 m{};
  matrotyangle(&m, angle);
  for (oriinstance *in : nets.instances[size_t(n)])
    if (in != nullptr) orisetmatrix(in, &m);
}

void setnetreflectalpha(int32_t alpha) {
  nets.reflectalpha = alpha;
  for (int32_t level = 0; level < 2; level++) {
    const int32_t part = nets.levels[size_t(level)].reflect;
    if (part < 0) continue;
    for (int32_t n = 0; n < 2; n++)
      if (oriinstance *in = nets.instances[size_t(n)][size_t(level)]) orisetpartalpha(in, part, alpha);
  }
}

int32_t netlod(void *user) {
  const int32_t n = netof(user);
  const vector3 &p = nets.position[size_t(n)];
  const double dx = std::nearbyint(double(scenecamera.x) - double(p.x));
  const double dz = std::nearbyint(double(scenecamera.z) - double(p.z));
  const double length = hypot2d(dx, dz);
  const int32_t d = length < 2147483647.0 ? int32_t(length) : INT32_MAX;
  // The projection scale x 3000 x 0.002: six times the scale, so a zoomed
  // camera keeps the detailed net farther away.
  const float limit = viewprojection.scale * 6.0f;
  const int32_t level = float(d) < limit ? 1 : 0;
  oriinstance *in = nets.instances[size_t(n)][size_t(level)];
  nets.current[size_t(n)] = in;
  nets.currentlevel[size_t(n)] = level;
  if (in != nullptr) {
    oritransforminstance(in);
    oriprojectinstance(in);
  }
  return d;
}

int32_t netbackdepth(void *user) {
  const int32_t n = netof(user);
  netlod(user);
  const oriinstance *in = nets.current[size_t(n)];
  vector3 l{}, r{};
  if (in == nullptr || in->origindepth <= -300 || !posts(n, l, r)) return -1;
  nets.swapped[size_t(n)] = l.x > r.x ? 1 : 0;
  nets.leftfar[size_t(n)] = l.z > r.z ? 1 : 0;
  return roundint(nets.leftfar[size_t(n)] != 0 ? l.z : r.z);
}

int32_t netfrontdepth(void *user) {
  const int32_t n = netof(user);
  const oriinstance *in = nets.current[size_t(n)];
  vector3 l{}, r{};
  if (in == nullptr || in->origindepth <= -300 || !posts(n, l, r)) return -1;
  return roundint(nets.leftfar[size_t(n)] != 0 ? r.z : l.z);
}

void drawnetback(void *user) {
  const int32_t n = netof(user);
  oriinstance *in = begindraw(n);
  if (in == nullptr) return;
  const netlevel &l = levelof(n);
  if (nets.swapped[size_t(n)] != 0) {
    drawhalfpart(n, in, farpost(n), "far post");
    drawhalfpart(n, in, l.cntrpost, "CNTRPOST");
    drawmesh(n, in, l.mesh, true);
    drawpuckinnet(n);
  } else {
    drawmesh(n, in, l.mesh, true);
    drawpuckinnet(n);
    drawhalfpart(n, in, l.cntrpost, "CNTRPOST");
    drawtop(n, in, l.top);
    drawhalfpart(n, in, farpost(n), "far post");
    drawhalfpart(n, in, l.xpost, "XPOST");
  }
}

void drawnetfront(void *user) {
  const int32_t n = netof(user);
  oriinstance *in = begindraw(n);
  if (in == nullptr) return;
  const netlevel &l = levelof(n);
  if (nets.swapped[size_t(n)] != 0) {
    drawhalfpart(n, in, nearpost(n), "near post");
    drawhalfpart(n, in, l.xpost, "XPOST");
    drawtop(n, in, l.top);
    drawmesh(n, in, l.mesh, false);
  } else {
    drawmesh(n, in, l.mesh, false);
    drawhalfpart(n, in, nearpost(n), "near post");
  }
}

void drawnet3d(void *user) {
  const int32_t n = netof(user);
  oriinstance *in = begindraw(n);
  if (in == nullptr) return;
  // Both sides of the net, through the hardware list under the culling set
  // here; the depth buffer sorts it against the figures and the puck.
  setcullmode(0);
  facebatch.culllock = 1;
  drawpart(in, levelof(n).norefl);
  setcullmode(1);
  facebatch.culllock = 0;
}

void drawnetshadows() {
  scenehooknote("drawnetshadows");
  if (nets.inscene == 0) return;
  for (int32_t n = 0; n < 2; n++) {
    oriinstance *in = nets.current[size_t(n)];
    if (in == nullptr) continue;
    nets.nearswitch = in->origindepth < 300 ? 1 : 0;
    drawpart(in, levelof(n).shadow);
  }
}

void drawnetreflections() {
  scenehooknote("drawnetreflections");
  if (nets.inscene == 0 || config.reflectionsenable == 0 || nets.reflectalpha <= 0) return;
  if (israge == 0 && alphamod1555 == 0) return;
  oriinstance *in0 = nets.current[0];
  if (in0 != nullptr) nets.nearswitch = in0->origindepth < 300 ? 1 : 0;
  texgroupuse(netboards.group);
  MORVEL_setstate(state_translucent, 1);
  drawpart(in0, levelof(0).reflect);
  oriinstance *in1 = nets.current[1];
  if (in1 != nullptr) nets.nearswitch = in1->origindepth < 300 ? 1 : 0;
  drawpart(in1, levelof(1).reflect);
  MORVEL_setstate(state_translucent, 0);
}

void facenetpost(primword *record) { netface(record, 0, false); }

void facenetmesh(primword *record) { netface(record, 1, true); }
