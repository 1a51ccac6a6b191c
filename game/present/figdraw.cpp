// Placing, culling, posing and drawing a player figure each frame.
#include "present/figdraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/idleanim.h"
#include "morveldll.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "oriprims.h"
#include "pixtab.h"
#include "createw.h"
#include "present/detail.h"
#include "present/drawprim.h"
#include "present/figassets.h"
#include "present/figure.h"
#include "present/figurelod.h"
#include "present/figureparts.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/texgroup.h"
#include "primlist.h"
#include "randnum.h"
#include "skeleton.h"
#include "timer.h"

namespace {

int32_t timerclock() { return timerticks.load(); }

// A non-null renderabout selects the 3D path. The drawing functions below ask here instead of
// keeping a flag of their own.
bool d3() { return renderabout != nullptr; }

const matrix3 *cameramatrixof() { return reinterpret_cast<const matrix3 *>(scenecamera.m); }

matrix3 *matrices(figure &f) { return reinterpret_cast<matrix3 *>(f.bonematrices.data()); }

oriinstance *inst(void *p) { return static_cast<oriinstance *>(p); }

int32_t roundint(float v) { return int32_t(std::lround(v)); }

// A whole instance: through its primitive list on the 3D path, every face
// primitive in model order on the software paths.
void drawwhole(oriinstance *in) {
  if (in == nullptr) return;
  if (d3()) oridraw(in);
  else oridrawall(in);
}

// Turns an fj_ number into an index of the skeleton's joint arrays. A negative result means there
// is no such joint, so test it before indexing viewjoints.
int32_t jointof(int32_t j) { return figurejointindex[size_t(j)]; }

bool isgoalie(const figure &f) { return (f.kindword & fk_kindmask) == uint32_t(figure_goalie); }
bool isofficial(const figure &f) { return (f.kindword & fk_kindmask) == uint32_t(figure_official); }

int32_t uniformslotof(const figure &f) {
  const int32_t s = int32_t((f.kindword & fk_slotmask) >> fk_slotshift);
  return s < uniformslots ? s : 0;
}

// A body model's instance for the figure's team slot (the officials' only one).
oriinstance *slotinstance(int32_t model, const figure &f) {
  // The result may be null. With two instances, slot 1 gets instance 1, while slot 2 falls back to
  // instance 0; a model with one instance gives that one to all slots.
  if (model < 0 || model >= bodymodelcount) return nullptr;
  const bodymodel &b = figureassets.bodies[size_t(model)];
  const int32_t s = uniformslotof(f);
  return b.instances[size_t(s < b.instancecount && s < 2 ? s : 0)];
}

// Instances are shared between figures, so the bit has to be cleared as well as set, or one
// figure's clipping would carry over to the next.
void setclip(oriinstance *in, bool on) {
  if (in == nullptr) return;
  if (on) in->status |= os_clip;
  else in->status &= ~os_clip;
}

// Skins the instance with the figure's pose and projects it.
void skinproject(oriinstance *in, const figure &f) {
  // Needs the view joints from figuredepthof and a skeleton whose matrices already point at this
  // figure's own. Skinning comes first because the projection works on the points it leaves in the
  // instance.
  if (in == nullptr || f.skel == nullptr) return;
  skelskin(in, f.skel, f.viewjoints.data(), 1);
  oriprojectinstance(in);
  setclip(in, (f.flags & ff_near) != 0);
}

// What the model choice of this draw picked, by figure.
struct figurechoice {
  oriinstance *seated = nullptr;
  int32_t body = -1;
  bool visor = false;
};
// Indexed by the low six bits of the figure's number, so figures 64 apart would share an entry.
std::array<figurechoice, 64> choices;

figurechoice &choiceof(const figure &f) { return choices[size_t(f.index) & 63]; }

// The software path's face-material faces of the body drawn this frame.
const std::vector<int32_t> *facemtlfaces = nullptr;

// Picks this draw's models by distance and leaves them skinned and projected. The instances are
// shared, so the result holds only until another figure with the same instances comes through
// here; drawsoftware runs it again for that reason.
void choosemodels(figure &f) {
  figurechoice &c = choiceof(f);
  c = figurechoice{};
  facemtlfaces = nullptr;
  // All choices are emptied first, so a model that is not picked this time stays null and the
  // drawing code skips it.
  f.body = f.reflection = f.gloves = f.visor = f.face = nullptr;
  f.parttable = f.gloveparttable = nullptr;
  const int32_t mode = figuremodeof(f);
  if (mode == 0 && figurelodfixed != 0) {
    oriinstance *seated = figureassets.uniforms[size_t(uniformslotof(f))].seated;
    c.seated = seated;
    f.body = seated;
    if (seated != nullptr) {
      // A seated figure is one rigid model: it is placed by position and rotation, with no
      // skeleton, parts, gloves or face. The flags below are set even when the seated model is
      // null.
      matrix3 m;
      std::memcpy(&m, f.rotation.data(), sizeof m);
      orisetposition(seated, &f.position);
      orisetmatrix(seated, &m);
      oritransforminstance(seated);
      oriprojectinstance(seated);
      setclip(seated, (f.flags & ff_near) != 0);
    }
    f.flags |= ff_seated | ff_clipped;
    return;
  }
  f.flags &= ~ff_seated;
  const figurelodchoice lod = choosefigurelod(f, f.viewposition.z, d3(), figureassets.reflections);
  c.body = lod.body;
  if (lod.face != faceless) {
    f.face = lod.face == farface ? f.farface : f.nearface;
    setclip(inst(f.face), (f.flags & ff_near) != 0);
  }
  oriinstance *body = slotinstance(lod.body, f);
  if (body != nullptr) {
    f.body = body;
    f.parttable = figureassets.bodies[size_t(lod.body)].parts.data();
    skinproject(body, f);
    const bodymodel &bm = figureassets.bodies[size_t(lod.body)];
    if (figurelodlive == 0) facemtlfaces = &bm.facemtl;
    // The body instance serves a whole uniform slot, so this figure's jersey texture must be put
    // on again each time the body is chosen.
    if (f.jerseycopy != nullptr && bm.torb >= 0) orisetmaterialtexture(body, bm.torb, f.jerseycopy);
  }
  if (lod.reflection >= 0) {
    oriinstance *r = slotinstance(lod.reflection, f);
    if (r != nullptr && f.skel != nullptr) {
      f.reflection = r;
      // The reflection is posed by skelshadow instead of skelskin, from the same skeleton and view
      // joints.
      skelshadow(r, f.skel, f.viewjoints.data());
      oriprojectinstance(r);
    }
  }
  if (lod.gloves >= 0) {
    // The fists are taken from instance 0 whatever the team; other glove models go by uniform
    // slot.
    oriinstance *g = lod.gloves == bm_fists ? figureassets.bodies[bm_fists].instances[0] : slotinstance(lod.gloves, f);
    if (g != nullptr) {
      f.gloves = g;
      f.gloveparttable = figureassets.bodies[size_t(lod.gloves)].parts.data();
      skinproject(g, f);
    }
  }
  if (lod.visor && figureassets.visor != nullptr) {
    f.visor = figureassets.visor;
    // The depth bias is global state. It has to be back at 0 before another model is skinned and
    // projected.
    orisetzbias(-10.0f);
    skinproject(figureassets.visor, f);
    orisetzbias(0.0f);
  }
  c.visor = lod.visor;
}

void drawpart(void *instance, const int32_t *table, int32_t part) {
  if (instance == nullptr || table == nullptr) return;
  // A negative entry marks a part the model lacks and draws nothing, so callers can ask for any
  // part without checking the model first.
  const int32_t p = table[size_t(part)];
  if (p >= 0) oridrawpart(inst(instance), p);
}

void drawfigurestick(figure &f) {
  const auto *set = static_cast<const stickset *>(f.stickset);
  if (set == nullptr) return;
  // The depth of the stick's heel, not of the figure, picks the far or near stick. Without a heel
  // joint the figure's own depth stands in.
  const int32_t heel = jointof(fj_stikheel);
  const float z = heel >= 0 ? f.viewjoints[size_t(heel)].z : f.viewposition.z;
  oriinstance *in = set->entries[roundint(z) > figurelods[5] ? 1 : 2];
  if (in == nullptr) return;
  // The cup's textures are in the third uniform slot's group. The figure's own group is selected
  // again afterwards, because parts drawn later rely on it.
  if ((f.flags & ff_cup) != 0) texgroupuse(figureassets.uniforms[2].group);
  skinproject(in, f);
  drawwhole(in);
  if ((f.flags & ff_cup) != 0) texgroupuse(figureassets.uniforms[size_t(uniformslotof(f))].group);
}

// One entry of the software part list.
void drawfigurepart(figure &f, int32_t part) {
  const int32_t *t = f.parttable;
  const int32_t lefthand = int32_t((f.flags >> ff_lefthandshift) & 3), righthand = int32_t((f.flags >> ff_righthandshift) & 3);
  switch (part) {
    case fp_torso: drawpart(f.body, t, bp_torso); break;
    case fp_head:
      // The order of the calls decides what covers what. A goalie's head part goes over the face,
      // while the others get the face over the head, with the visor drawn once before the head and
      // again after the face.
      if (isgoalie(f)) {
        drawpart(f.body, t, bp_neck);
        drawface(f);
        drawpart(f.body, t, bp_head);
      } else {
        if (f.visor != nullptr) drawwhole(inst(f.visor));
        drawpart(f.body, t, bp_neck);
        drawpart(f.body, t, bp_head);
        drawface(f);
        if (f.visor != nullptr) drawwhole(inst(f.visor));
      }
      break;
    case fp_upperleftleg: drawpart(f.body, t, bp_luleg); break;
    case fp_lowerleftleg: drawpart(f.body, t, bp_llleg); break;
    case fp_upperrightleg: drawpart(f.body, t, bp_ruleg); break;
    case fp_lowerrightleg: drawpart(f.body, t, bp_rlleg); break;
    case fp_upperleftarm: drawpart(f.body, t, bp_luarm); break;
    case fp_upperrightarm: drawpart(f.body, t, bp_ruarm); break;
    case fp_lowerleftarm:
      // A nonzero hand state draws the cuff before the forearm, so the forearm covers it; zero
      // draws it afterwards, on top. Exactly one of the two tests passes when there are gloves.
      if (f.gloves != nullptr && lefthand != 0) drawpart(f.gloves, f.gloveparttable, bp_lcuff);
      drawpart(f.body, t, bp_llarm);
      if (f.gloves != nullptr && lefthand == 0) drawpart(f.gloves, f.gloveparttable, bp_lcuff);
      break;
    case fp_lowerrightarm:
      if (f.gloves != nullptr && righthand != 0) drawpart(f.gloves, f.gloveparttable, bp_rcuff);
      drawpart(f.body, t, bp_rlarm);
      if (f.gloves != nullptr && righthand == 0) drawpart(f.gloves, f.gloveparttable, bp_rcuff);
      break;
    case fp_lefthand:
      // A chosen glove model replaces the body's hand outright. If its table has no hand, the
      // body's hand is not used instead.
      if (f.gloves != nullptr) drawpart(f.gloves, f.gloveparttable, bp_lhand);
      else drawpart(f.body, t, bp_lhand);
      break;
    case fp_righthand:
      if (f.gloves != nullptr) drawpart(f.gloves, f.gloveparttable, bp_rhand);
      else drawpart(f.body, t, bp_rhand);
      break;
    case fp_leftfoot: drawpart(f.body, t, bp_lfoot); break;
    case fp_rightfoot: drawpart(f.body, t, bp_rfoot); break;
    case fp_stick: drawfigurestick(f); break;
    default: break;
  }
}

// The skeleton's bone matrices point at the figure's own.
void pointskeleton(figure &f) {
  // Skeletons are shared by the figures, so the matrix pointer must be turned to the right figure
  // before anything is skinned.
  if (f.skel != nullptr) const_cast<skeleton *>(f.skel)->matrices = matrices(f);
}

// Draws the figure part by part in sorted order. Two partners close together are merged into one
// list, so that their limbs can interleave, and one call then draws both.
void drawsoftware(figure &f) {
  const figurechoice &c = choiceof(f);
  if (c.seated != nullptr) {
    if (!isofficial(f)) drawwhole(c.seated);
    return;
  }
  figure *partner = f.partner != nopartner ? figureat(f.partner) : nullptr;
  if (partner != nullptr) {
    const float dx = partner->viewposition.x - f.viewposition.x, dy = partner->viewposition.y - f.viewposition.y,
                dz = partner->viewposition.z - f.viewposition.z;
    // Partners more than 200 units apart are drawn separately: offsets of 120, 0 and 160 give
    // exactly 200 and still pair. The test reads the partner's view position and visible flag, so
    // figuredepthof must have run for both before either is drawn.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) > 200.0f || (partner->flags & ff_visible) == 0) partner = nullptr;
  }
  if (partner != nullptr) {
    // The deeper one draws both; at equal depth the lower number does.
    if (partner->viewposition.z > f.viewposition.z) return;
    if (partner->viewposition.z == f.viewposition.z && partner->index < f.index) return;
  }
  std::array<figurepartentry, figurepartmax> list{};
  // The second argument marks the owner, and the loop below reads it back from the key's low bit:
  // 0 for this figure, 1 for the partner.
  int32_t count = figurepartsort(f, 0, list, 0);
  skeleton *second = figureassets.skeletons[1];
  const skeleton *kept = partner != nullptr ? partner->skel : nullptr;
  if (partner != nullptr) {
    // The partner borrows the second skeleton copy with its own matrices, so both poses can be
    // held at once.
    if (second != nullptr) {
      partner->skel = second;
      second->matrices = matrices(*partner);
    }
    choosemodels(*partner);
    count = figurepartsort(*partner, 1, list, count);
  }
  // Larger keys draw first. As the low bit is the owner, keys 401 and 400 put the partner's part
  // before this figure's; parts with equal keys keep the order they were listed in.
  std::stable_sort(list.begin(), list.begin() + count,
                   [](const figurepartentry &a, const figurepartentry &b) { return a.key > b.key; });
  // Instances are shared by the figures of a uniform slot (and the fists and
  // the visor by all): when the pair shares one, each switch of owner skins
  // the owner's models again, jersey texture too, before its parts draw.
  const bool shared = partner != nullptr &&
                      ((f.body != nullptr && f.body == partner->body) || (f.gloves != nullptr && f.gloves == partner->gloves) ||
                       (f.visor != nullptr && f.visor == partner->visor));
  // The partner went through choosemodels last, so any shared instance holds its pose at this
  // point. With owners in the order partner, figure, figure, partner, the loop skins again twice.
  const figure *skinned = partner;
  for (int32_t i = 0; i < count; i++) {
    figure &owner = (list[size_t(i)].key & 1) != 0 && partner != nullptr ? *partner : f;
    // Done for each part, because without a second skeleton copy both figures may be using the
    // same one.
    pointskeleton(owner);
    if (shared && &owner != skinned) {
      choosemodels(owner);
      skinned = &owner;
    }
    drawfigurepart(owner, list[size_t(i)].part);
  }
  if (partner != nullptr) {
    // The skeleton was only lent. The partner gets its former one back, and the copy points at its
    // own matrices again instead of the partner's.
    partner->skel = kept;
    if (second != nullptr) second->matrices = figureassets.ownmatrices[1];
  }
}

// The order matters here: body, translucent reflection, gloves, decal, face, translucent visor,
// stick. Texture groups are switched on the way, so moving a step can leave it with the wrong
// group.
void draw3d(figure &f) {
  const figurechoice &c = choiceof(f);
  const bool clip = (f.flags & ff_clipped) != 0;
  oriinstance *body = inst(f.body);
  // Replaces the near-only clip setting that skinproject made with the wider test of whether the
  // figure crosses the view's edge.
  setclip(body, clip);
  if (body != nullptr) drawwhole(body);
  if (c.seated != nullptr) return;
  if (f.reflection != nullptr) {
    MORVEL_setstate(state_translucent, 1);
    // A skater without a stick reflects only the "nostick" part, if the model has one; otherwise
    // the whole reflection is drawn.
    const int32_t nostick = figureassets.bodies[bm_skaterreflection].nostick;
    if ((f.kindword & fk_kindmask) == uint32_t(figure_skater) && (f.flags & ff_stick) == 0 && nostick >= 0)
      oridrawpart(inst(f.reflection), nostick);
    else
      drawwhole(inst(f.reflection));
    MORVEL_setstate(state_translucent, 0);
  }
  // Paired with popdepthmode at the end. The return for seated figures comes before this, and a
  // new return in between would leave the mode pushed.
  pushdepthmode(1);
  if (f.gloves != nullptr) drawwhole(inst(f.gloves));
  if (auto *decal = inst(f.jerseydecal); decal != nullptr && (isgoalie(f) || (f.kindword & fk_kindmask) == 0)) {
    skinproject(decal, f);
    setclip(decal, clip);
    // Numbers from 10 up use the two-digit part, 9 and below the one-digit part. The captain's
    // badge wins if both badge bits are set.
    const int32_t digits = oriinstlocatepart(decal, f.number >= 10 ? "digit2" : "digit1");
    if (digits >= 0) oridrawpart(decal, digits);
    const int32_t badge = (f.kindword & fk_captain) != 0 ? oriinstlocatepart(decal, "capt")
                          : (f.kindword & fk_assistant) != 0 ? oriinstlocatepart(decal, "asst")
                                                             : -1;
    if (badge >= 0) oridrawpart(decal, badge);
    // The name's texture is in a group of its own, so the name is drawn after the digits and
    // badge, which use the uniform's group.
    texgroupuse(figureassets.namegroup);
    const int32_t name = oriinstlocatepart(decal, "name");
    if (name >= 0) oridrawpart(decal, name);
  }
  drawface(f);
  if (f.visor != nullptr) {
    MORVEL_setstate(state_translucent, 1);
    drawwhole(inst(f.visor));
    MORVEL_setstate(state_translucent, 0);
  }
  // The name and the face may each have changed the group; the stick needs the uniform's again.
  texgroupuse(figureassets.uniforms[size_t(uniformslotof(f))].group);
  if (figuremodeof(f) > 0 && (f.flags & ff_stick) != 0) drawfigurestick(f);
  popdepthmode();
}

// A flat polygon in the figure's model space at height 0, onto the screen.
void shadowpolygon(const figure &f, int32_t n, const vector3 *model, float bias) {
  matrix3 vr;
  std::memcpy(&vr, f.viewrotation.data(), sizeof vr);
  std::array<vector3, 8> view{};
  std::array<screenpointint, 8> screen{};
  for (int32_t i = 0; i < n; i++) {
    vector3 p;
    transformpoint(&model[i], &vr, &p);
    view[size_t(i)] = {p.x + f.viewposition.x, p.y + f.viewposition.y, p.z + f.viewposition.z + bias};
    // One corner at or before the near plane drops the whole polygon; nothing is cut at the plane
    // here.
    if (view[size_t(i)].z <= viewprojection.nearz) return;
  }
  projectpoints(n, view.data(), screen.data());
  float pts[16];
  for (int32_t i = 0; i < n; i++) pts[2 * i] = float(screen[size_t(i)].x), pts[2 * i + 1] = float(screen[size_t(i)].y);
  if (n == 4 && polyturns(4, pts) > 2) {
    // The four-sided shape is split along the diagonal from corner 0 to corner 2, into triangles
    // 0-1-2 and 2-3-0.
    const screenpointint a[3] = {screen[0], screen[1], screen[2]}, b[3] = {screen[2], screen[3], screen[0]};
    drawpoly2d3d(0x40404040u, 3, a, -1, 1);
    drawpoly2d3d(0x40404040u, 3, b, -1, 1);
  } else {
    drawpoly2d3d(0x40404040u, n, screen.data(), -1, 1);
  }
}

// The pose's joint in the figure's model space (the view joint turned back).
vector3 modeljoint(const figure &f, int32_t j) {
  const int32_t at = jointof(j);
  // A missing joint gives the origin, so a limb with both joints missing has no length and
  // figurelimbshadow skips it.
  if (at < 0) return {0, 0, 0};
  const vector3 &v = f.viewjoints[size_t(at)];
  const vector3 d{v.x - f.viewposition.x, v.y - f.viewposition.y, v.z - f.viewposition.z};
  matrix3 vr, t;
  std::memcpy(&vr, f.viewrotation.data(), sizeof vr);
  // The transpose undoes the view rotation, which holds because viewrotation carries no scale; the
  // figure's scale goes into the bone matrices only.
  mattranspose(&vr, &t);
  vector3 m;
  transformpoint(&d, &t, &m);
  return m;
}

void figurelimbshadow(const figure &f, int32_t a, int32_t b, float wa, float wb, float bias) {
  const vector3 p = modeljoint(f, a), q = modeljoint(f, b);
  float dx = q.x - p.x, dz = q.z - p.z;
  const float len = std::sqrt(dx * dx + dz * dz);
  // Avoids a division by zero when the joints coincide seen from above; height plays no part in
  // the length.
  if (len == 0.0f) return;
  // With p at (0, 0), q at (100, 0) and half-widths 20 and 15, the corners in x and z are (-20,
  // 20), (115, 15), (115, -15) and (-20, -20).
  dx /= len, dz /= len;
  // Along the segment, reaching past each end by that end's half-width.
  const vector3 corners[4] = {{p.x - dx * wa - dz * wa, 0, p.z - dz * wa + dx * wa},
                              {q.x + dx * wb - dz * wb, 0, q.z + dz * wb + dx * wb},
                              {q.x + dx * wb + dz * wb, 0, q.z + dz * wb - dx * wb},
                              {p.x - dx * wa + dz * wa, 0, p.z - dz * wa - dx * wa}};
  shadowpolygon(f, 4, corners, bias);
}

void figurebodyshadow(const figure &f) {
  vector3 ls = modeljoint(f, fj_lshldr), rs = modeljoint(f, fj_rshldr);
  vector3 lh = modeljoint(f, fj_lhip), rh = modeljoint(f, fj_rhip);
  // Sorting by x makes "left" the smaller x in model space, so a twisted pose does not cross the
  // outline.
  if (ls.x > rs.x) std::swap(ls, rs);
  if (lh.x > rh.x) std::swap(lh, rh);
  vector3 c[4];
  // Left side: the nearer (smaller z) of shoulder and hip gives corner 0.
  const bool hipfirst = lh.z < ls.z;
  const vector3 l0 = hipfirst ? lh : ls, l1 = hipfirst ? ls : lh;
  // Hips are widened by 30 and shoulders by 20, and both ends reach 20 further in z. A shoulder at
  // x -20, z 10 and a hip at x -15, z -5 give corners (-45, -25) and (-40, 30).
  c[0] = {l0.x + (hipfirst ? -30.0f : -20.0f), 0, l0.z - 20.0f};
  c[1] = {l1.x + (hipfirst ? -20.0f : -30.0f), 0, l1.z + 20.0f};
  // The right side runs from larger to smaller z, the reverse of the left, so the four corners go
  // round the outline.
  const bool hiplarger = rh.z > rs.z;
  const vector3 r2 = hiplarger ? rh : rs, r3 = hiplarger ? rs : rh;
  c[2] = {r2.x + (hiplarger ? 30.0f : 20.0f), 0, r2.z + 20.0f};
  c[3] = {r3.x + (hiplarger ? 20.0f : 30.0f), 0, r3.z - 20.0f};
  shadowpolygon(f, 4, c, 0.0f);
}

}  // namespace

// drawface reads the time through this pointer, so blinking can be run from another clock.
int32_t (*figureblinkclock)() = timerclock;

void axisrotation(const vector3 &axis, float angle, matrix3 &m) {
  const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  // A zero angle or an axis without length gives the identity; the latter could not be normalised
  // below.
  if (angle == 0.0f || len == 0.0f) {
    m = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    return;
  }
  // The axis may have any length. An axis of (0, 0, 2) with a quarter turn gives the rows (0, 1,
  // 0), (-1, 0, 0) and (0, 0, 1).
  const float x = axis.x / len, y = axis.y / len, z = axis.z / len;
  const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  m = {{{t * x * x + c, t * x * y + s * z, t * x * z - s * y},
        {t * x * y - s * z, t * y * y + c, t * y * z + s * x},
        {t * x * z + s * y, t * y * z - s * x, t * z * z + c}}};
}

// Places, poses and culls the figure and returns its rounded view depth, or -1 when a later test
// rejects it. Drawing and shadows use the flags, view joints and bone matrices left here, so it
// has to run first.
int32_t figuredepthof(figure &f) {
  const int32_t mode = figuremodeof(f);
  if (mode == 0) f.position.y = 85.0f;
  sceneviewpos(&f.position, &f.viewposition, nullptr);
  const int32_t d = roundint(f.viewposition.z);
  f.flags &= ~(ff_visible | ff_near | ff_clipped);
  if (d <= 0) return d;
  f.flags |= ff_visible;
  matrix3 rot;
  matrotyangle(&rot, f.facing);
  std::memcpy(f.rotation.data(), &rot, sizeof rot);
  // Fixed seated models need no pose, so the work ends here. At depth 100 or less the figure is
  // hidden, though its depth is still returned.
  if (mode == 0 && figurelodfixed != 0) {
    if (d <= 100) f.flags &= ~ff_visible;
    return d;
  }
  matrix3 vr;
  matmul(&rot, cameramatrixof(), &vr);
  std::memcpy(f.viewrotation.data(), &vr, sizeof vr);
  const float bx = f.position.x - scenecamera.x, bz = f.position.z - scenecamera.z;
  // A full turn is 65536 units, counted from the z axis towards x: equal positive bx and bz give
  // 8192, and a quarter turn the other way, -16384, wraps to 49152.
  f.viewbearing = roundint(std::atan2(bx, bz) * (65536.0f / 6.28318531f)) & 0xFFFF;
  if (mode == 0 || mode == 3) idlequeueupdate(f.index);
  skeleton *s = const_cast<skeleton *>(f.skel);
  if (s == nullptr) {
    f.flags &= ~ff_visible;
    return -1;
  }
  s->matrices = matrices(f);
  // The joint data opens with the position groups, three floats each, and the pose follows: with
  // two groups it starts 6 floats in.
  const float *pose = &f.joints[0].x + 3 * s->positiongroups;
  skelpose(s, &vr, &f.viewposition, s->jointpoints, f.joints.data(), pose, f.viewjoints.data());
  const int32_t joints = std::min(s->joints, figurejoints);
  float minx = 9999.0f, miny = 9999.0f, maxx = -9999.0f, maxy = -9999.0f;
  float minz = f.viewposition.z, maxz = f.viewposition.z;
  // The puck, and the stick's butt when no stick is held, are kept out of the box so that they
  // cannot affect culling.
  const int32_t puck = jointof(fj_puck), butt = (f.flags & ff_stick) == 0 ? jointof(fj_stikbutt) : -1;
  for (int32_t j = 0; j < joints; j++) {
    if (j == puck || j == butt) continue;
    const vector3 &v = f.viewjoints[size_t(j)];
    minz = std::min(minz, v.z);
    maxz = std::max(maxz, v.z);
    // Joints behind the camera count towards the depth range but not towards the sides of the box.
    if (v.z < 0.0f) continue;
    if (v.x < minx) minx = v.x;
    else if (v.x > maxx) maxx = v.x;
    if (v.y < miny) miny = v.y;
    else if (v.y > maxy) maxy = v.y;
  }
  f.viewbox = {minx, miny, minz, maxx, maxy, maxz};
  if (!(maxz > 100.0f)) {
    f.flags &= ~ff_visible;
    return -1;
  }
  // The view's half extents are taken at the deepest joint, where the view is widest. With a
  // halfwidth of 0.5 and a maxz of 1000 the limit is 500, so a box starting at x 510 is rejected.
  const float wx = maxz * viewprojection.halfwidth, wy = maxz * viewprojection.halfheight;
  if (minx > wx || maxx < -wx || miny > wy || maxy < -wy) {
    f.flags &= ~ff_visible;
    return -1;
  }
  if (minz < 100.0f) f.flags |= ff_near;
  if (minx < -wx || maxx > wx || miny < -wy || maxy > wy) f.flags |= ff_clipped;
  projectpointsxy(joints, f.viewjoints.data(), reinterpret_cast<screenpoint *>(f.screenjoints.data()));
  if (const int32_t head = jointof(fj_head); head >= 0) {
    const vector3 &h = f.viewjoints[size_t(head)];
    const vector3 off{h.x - f.viewposition.x, h.y - f.viewposition.y, h.z - f.viewposition.z};
    matrix3 inverse;
    // Turns the head's offset from view axes back to world axes, still relative to the figure's
    // position.
    mattranspose(cameramatrixof(), &inverse);
    transformpoint(&off, &inverse, &f.headoffset);
  }
  const int32_t stick = skellocatebone(s, "stick"), llleg = skellocatebone(s, "llleg"), rlleg = skellocatebone(s, "rlleg"),
                headbone = skellocatebone(s, "head");
  // The scale is multiplied into the matrices in place, so it relies on skelpose having just
  // refilled them; a second pass would compound it. The view joints are already computed and stay
  // unscaled.
  for (int32_t b = 0; b < s->bonecount; b++) {
    float(&m)[3][3] = s->matrices[b].m;
    const float k = f.scale;
    auto scalerow = [&](int32_t r, float v) {
      for (int32_t c = 0; c < 3; c++) m[r][c] *= v;
    };
    if (s->bones[b].type > 2 && b != stick) {
      if (isgoalie(f) && (b == llleg || b == rlleg)) {
        for (int32_t r = 0; r < 3; r++) scalerow(r, k);
      } else {
        // Row 0 takes the scale alone, the other two the width as well: scale 1.1 and width 1.2
        // give 1.1, 1.32 and 1.32. A goalie's lower legs skip the width.
        scalerow(0, k);
        scalerow(1, k * f.width);
        scalerow(2, k * f.width);
      }
    } else {
      // The large-head switch is never on in a match: the head scales as the rest.
      (void)headbone;
      for (int32_t r = 0; r < 3; r++) scalerow(r, k);
    }
  }
  return d;
}

void drawface(figure &f) {
  oriinstance *face = inst(f.face);
  if (face == nullptr) return;
  // The far and near faces are separate instances, so each has its own flag for points that need
  // morphing again.
  const uint32_t dirtybit = f.face == f.farface ? ff_remorphfar : ff_remorphnear;
  bool blink = false;
  if ((f.flags & ff_eyesclosed) == 0) {
    const int32_t now = figureblinkclock();
    const int32_t e = now - f.nextblink;
    if (e >= 0) {
      // A blink less than 100 ticks overdue is shown; an older one is only rescheduled. The next
      // falls 100 to 499 ticks from now: a random value of 32768 gives 300.
      blink = e < 100;
      f.nextblink = now + 100 + int32_t((randomnum() & 0xFFFF) * 400u / 65536u);
    }
  }
  if ((f.flags & dirtybit) != 0 || blink) {
    // Morphs add to the points, so they start from the unmorphed face each time. Expression 0 adds
    // none; 1, 2 and 3 use morphs 1, 3 and 4, while morph 0 closes the eyes.
    oriresetpoints(face);
    static constexpr int32_t expressionmorphs[4] = {-1, 1, 3, 4};
    const int32_t expr = int32_t((f.flags & ff_exprmask) >> ff_exprshift) & 3;
    if (expressionmorphs[expr] >= 0) orimorphinstanceadd(face, expressionmorphs[expr], 1.0f);
    if ((f.flags & ff_eyesclosed) != 0 || blink) orimorphinstanceadd(face, 0, 1.0f);
    if ((f.flags & ff_facealt) != 0) orimorphinstanceadd(face, 2, 1.0f);
    // After a blink the flag stays set, so the next draw of this face rebuilds it with the eyes
    // open.
    if (blink) f.flags |= dirtybit;
    else f.flags &= ~dirtybit;
  }
  if (f.facegroup >= 0) texgroupuse(f.facegroup);
  const bool skater = (f.kindword & fk_kindmask) == uint32_t(figure_skater);
  if (skater) orisetzbias(-10.0f);
  skinproject(face, f);
  drawwhole(face);
  orisetzbias(0.0f);
}

void drawfigureof(figure &f) {
  if ((f.flags & ff_visible) == 0) return;
  // Must come before choosemodels, which skins through the skeleton's matrices.
  pointskeleton(f);
  choosemodels(f);
  const figurechoice &c = choiceof(f);
  const int32_t slot = uniformslotof(f);
  if (c.seated == nullptr) {
    if (d3()) {
      // Only a uniform with a fifth page of its own: on a shorter one the
      // link would land on the face group an earlier figure chained there
      // and chain the faces' groups to each other (or to themselves).
      const int32_t uniform = figureassets.uniforms[size_t(slot)].group;
      if (f.facegroup >= 0 && uniform >= 0 && uniform < texgroupslots &&
          texgroups.slots[size_t(uniform)].pagecount >= 5)
        texgrouplinkpage(uniform, 5, f.facegroup);
    } else if (facemtlfaces != nullptr && f.facetexture != nullptr && f.body != nullptr) {
      // On the software path the face picture goes onto the body's own faces. It is set at each
      // draw because teammates share the body instance.
      for (int32_t face : *facemtlfaces) orisetprimtexture(inst(f.body), face, f.facetexture);
    }
  }
  texgroupuse(figureassets.uniforms[size_t(slot)].group);
  if (d3()) draw3d(f);
  else drawsoftware(f);
}

// The shadow's shade on the 16-bit software path: the shade fill darkens
// through the current colour ramp, and the arena keeps no shadow ramp of its
// own there, so the ramp would be whichever table was set last (none at
// all on the first frame).  The shadow's own colour makes it, as the 3D path
// blends it.
class shadowramp {
 public:
  shadowramp() {
    active = !d3() && (currentwindow.bpp == 15 || currentwindow.bpp == 16);
    if (!active) return;
    // Made each time: the ramp's layout follows the display's depth.
    colourramp ramp{};
    makecolourramp(shadowcolour, ramp.data());
    // The current table is saved before it is replaced, and the destructor puts it back, so the
    // shadow's ramp lasts only as long as this object.
    getspantable(kept.data());
    setspantable(ramp.data());
  }
  ~shadowramp() {
    if (active) setspantable(kept.data());
  }
  // A copy would put the saved table back a second time, so copying is ruled out.
  shadowramp(const shadowramp &) = delete;
  shadowramp &operator=(const shadowramp &) = delete;
  static constexpr uint32_t shadowcolour = 0x40404040u;

 private:
  bool active = false;
  colourramp kept{};
};

void figureshadow(figure &f) {
  if ((f.flags & ff_visible) == 0 || figuremodeof(f) < 2 || f.skel == nullptr) return;
  if ((f.flags & ff_seated) != 0) return;
  // Lives to the end of the function, so all the shadow polygons below are filled with its ramp.
  const shadowramp shade;
  figurebodyshadow(f);
  figurelimbshadow(f, fj_lelbow, fj_lwrist, 20, 15, 0);
  figurelimbshadow(f, fj_relbow, fj_rwrist, 20, 15, 5);
  if ((f.flags & ff_stick) != 0) figurelimbshadow(f, fj_stikbutt, fj_stikheel, 8, 8, 10);
  // Only figures nearer than the first distance limit get leg and upper arm shadows. The bias
  // grows by 5 from limb to limb, up to 30.
  if (f.viewposition.z < figurelods[0]) {
    figurelimbshadow(f, fj_lhip, fj_lankle, 30, 20, 15);
    figurelimbshadow(f, fj_rhip, fj_rankle, 30, 20, 20);
    figurelimbshadow(f, fj_lshldr, fj_lelbow, 20, 15, 25);
    figurelimbshadow(f, fj_rshldr, fj_relbow, 20, 15, 30);
  }
}
