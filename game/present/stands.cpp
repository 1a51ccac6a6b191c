// The stands, the crowd textured onto them and the spectators' camera
// flashes.
#include "present/stands.h"

#include <cmath>
#include <cstring>
#include <string>

#include "clippoly.h"
#include "fillpoly.h"
#include "fixmath.h"
#include "mem.h"
#include "morvel.h"
#include "morveldll.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orilight.h"
#include "orimodel.h"
#include "orinode.h"
#include "oriprims.h"
#include "palette.h"
#include "pixel.h"
#include "prim3d.h"
#include "primlist.h"
#include "randnum.h"
#include "shape.h"
#include "text.h"
#include "texpoly.h"
#include "present/arena.h"
#include "present/arenalight.h"
#include "present/boards.h"
#include "present/detail.h"
#include "present/drawprim.h"
#include "present/glows.h"
#include "present/palregion.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/scenehooks.h"
#include "present/texgroup.h"

// Loads the stands, builds a ring of shared 3D pieces around the arena from tags in the two crowd
// models, and draws it all with camera flashes and spot highlights. loadstands fills this one
// state record and hangs callbacks on the models' nodes and, in software, on their faces;
// freestands empties it. Each frame standsvisibility has to transform the models before drawstands
// walks their trees. drawstands first stores the pass and the dim flag here, because the callbacks
// it triggers take no such arguments and read them back. Flashes are queued as world points while
// the crowd is drawn, and drawflashes shows and retires them.
standsstate stands{};

// Indexes stands.pieces by section: the lower ring's entries come first, then the upper ring's.
// Entry 6 is 2, so section 6 uses the third piece, the end. buildring also reads the lower entries
// to decide how many luxury boxes a section gets.
const std::array<int32_t, standssectioncount> standsringlayout{0, 0, 0, 0, 1, 1, 2, 1, 1, 0, 0, 0, 0, 1, 1, 2, 1, 1,
                                                               3, 3, 3, 3, 4, 4, 4, 5, 4, 4, 4, 3, 3, 3, 3, 4, 4, 4,
                                                               5, 4, 4, 4};

// Node names by section, in step with standsringlayout. The second "div0" is no duplicate: it
// begins the upper ring, and buildring looks it up in the upper model, while the earlier names
// belong to the lower one.
const std::array<const char *, standssectioncount> standsdividers{
    "div0",  "midswest", "midwest", "midnwest", "div4",     "nwcorner", "nw",       "ne",    "necorner", "div9",
    "midneast", "mideast", "midseast", "div13", "secorner", "se",       "sw",       "swcorner",
    "div0",  "div1",     "div2",    "div3",     "div4",     "div5",     "div6",     "div7",  "div8",     "div9",
    "div10", "div11",    "div12",   "div13",    "div14",    "div15",    "div16",    "div17", "div18",    "div19",
    "div20", "div21"};

namespace {

// Asks for the renderer active now, whereas stands.d3 keeps the path chosen at load. The software
// face routines are installed by the load, so the two have to agree while the stands are in use.
bool d3() { return renderabout != nullptr; }

void note(const std::string &what) { arenanote(what); }

orimodel *loadmodel(const char *name) {
  note(std::string("stands ") + name);
  return oriload(name, defaultmemtype);
}

// A model that failed to load gives a null instance, which the code further on tests for, so a
// missing piece leaves a gap in the stands and the load goes on.
oriinstance *makeinstance(orimodel *m, uint32_t options) {
  return m != nullptr ? oricreateinstance(m, defaultmemtype, options) : nullptr;
}

// A tag's point of an instance (its own points), or null.
const vector3 *tagpoint(const oriinstance *in, const char *name) {
  // The pointer returned points into the instance's own array, so it must not outlive the
  // instance. The range test also covers a tag that names a point the instance doesn't have.
  if (in == nullptr) return nullptr;
  const int32_t p = oriinstlocatetag(in, name);
  return p >= 0 && p < in->points ? &in->working[p] : nullptr;
}

// A missing tag or instance yields the origin, so the ring can still be built; whatever hangs on
// that tag then sits at the world's centre.
vector3 tagorzero(const oriinstance *in, const char *name) {
  const vector3 *p = tagpoint(in, name);
  return p != nullptr ? *p : vector3{0.0f, 0.0f, 0.0f};
}

// The clip flag from a projection: bit 0 of the result says a point lay at
// or behind the eye.
void setclipflag(oriinstance *in, int32_t projected) {
  if ((projected & 1) != 0) in->status |= os_clip;
  else in->status &= ~uint32_t(os_clip);
}

// A piece placed at a section's place, transformed and projected.
void placepiece(oriinstance *piece, const standssection &s) {
  // One instance serves many sections, and each call overwrites its position, matrix and projected
  // points. It must therefore be drawn before the next call places it elsewhere. The clip flag is
  // worked out anew each time for the same reason.
  orisetposition(piece, &s.position);
  orisetmatrix(piece, &s.rotation);
  oritransforminstance(piece);
  setclipflag(piece, oriprojectinstance(piece));
}

// Every node whose content (slot 1) is the part gets the routine.
void setcontentroutines(oriinstance *in, int32_t part, orinoderoutine routine, intptr_t value) {
  // A part that wasn't found is -1 and has to stop here, or it would be compared with the nodes'
  // own content numbers. All matching nodes get the same value; the overhang needs a value per
  // node and so has its own loop in loadstands.
  if (in == nullptr || part < 0 || in->nodes == nullptr) return;
  for (int32_t i = 0; i < in->model->partitions; i++) {
    orinode &n = in->nodes[i];
    if (n.children[1] == part && (n.flags & pn_bpart) != 0) {
      n.routines[1] = routine;
      n.values[1] = value;
    }
  }
}

// The 16-bit angle of a direction in x and z, both scaled by 65536 and
// truncated.
int32_t xzangle(float x, float z) { return fixatan2(int32_t(x * 65536.0f), int32_t(z * 65536.0f)); }

// The crowd detail switch of a pass: the far crowd behind, the near crowd in front.
int32_t passdetail(int32_t pass) { return pass == 1 ? crowdposeA : crowdposeB; }

// Returns face numbers of the model, which stay valid while that model is loaded. Without an
// instance the list is empty and the flash and highlight loops do nothing.
std::vector<int32_t> namedfaces(const oriinstance *in, const char *name) {
  if (in == nullptr) return {};
  return partfaces(in->model, oriinstlocatepart(in, name));
}

// A 16-bit random number as a share 0..1.
float randomshare() { return float(randomnum() & 0xFFFF) / 65536.0f; }

// A flash at a random point of a quad given by its four view-space corners.
void flashonquad(const std::array<vector3, 4> &c) {
  // Both shares run from 0.2 to just under 0.8, which keeps flashes off the quad's margins. p lies
  // on the edge from corner 0 to 1, q at the same share on the edge from 3 to 2, and r between
  // them. A random share of 0.5 gives 0.2 + 0.3 = 0.5, the middle.
  const float a = 0.2f + 0.6f * randomshare();
  const vector3 p{c[0].x + a * (c[1].x - c[0].x), c[0].y + a * (c[1].y - c[0].y), c[0].z + a * (c[1].z - c[0].z)};
  const vector3 q{c[3].x + a * (c[2].x - c[3].x), c[3].y + a * (c[2].y - c[3].y), c[3].z + a * (c[2].z - c[3].z)};
  const float b = 0.2f + 0.6f * randomshare();
  const vector3 r{p.x + b * (q.x - p.x), p.y + b * (q.y - p.y), p.z + b * (q.z - p.z)};
  // Back to world space: the view rotation's transpose and the camera position.
  const float(&m)[3][3] = scenecamera.m;
  // The transpose undoes the view matrix only while that is a pure rotation; a scale in it would
  // misplace the flash. World space is needed because a flash lasts two draws and the camera may
  // move between them.
  const vector3 w{r.x * m[0][0] + r.y * m[0][1] + r.z * m[0][2] + scenecamera.x,
                  r.x * m[1][0] + r.y * m[1][1] + r.z * m[1][2] + scenecamera.y,
                  r.x * m[2][0] + r.y * m[2][1] + r.z * m[2][2] + scenecamera.z};
  // The result is ignored: when every slot is taken, the flash is simply dropped.
  standsaddflash(w);
}

// Callers test this before drawing a random number, so with flashes off they use none up.
bool flashesallowed() { return viewmode != 3 && crowdflashrate != 0; }

// The clip bits of a view point on the screen (1 depth, 4 above, 8 below,
// 0x10 left, 0x20 right).
int32_t viewoutcode(const vector3 &v) {
  // This test must come first, since the divisions below need a depth beyond the near plane. Such
  // a point reports depth alone, with no side bits.
  if (v.z <= viewprojection.nearz) return 1;
  const float x = viewprojection.centrexf + v.x * viewprojection.scale / v.z;
  const float y = viewprojection.centreyf - v.y * viewprojection.scaley / v.z;
  int32_t code = 0;
  // The bounds are 16.16 fixed point, hence the shifts. With a top bound of 0, a point at y = -3
  // gets code 4, and one exactly on the bound counts as inside.
  if (y < float(viewbounds.miny >> 16)) code |= 4;
  if (y > float(viewbounds.maxy >> 16)) code |= 8;
  if (x < float(viewbounds.minx >> 16)) code |= 0x10;
  if (x > float(viewbounds.maxx >> 16)) code |= 0x20;
  return code;
}

// ---- node routines ---------------------------------------------------------------

void drawexit(oriinstance *exit) {
  // The caller sets the exit's position beforehand. Both player exits share one instance, so it
  // has to be moved, transformed and drawn before the other one is handled.
  if (exit == nullptr) return;
  oritransforminstance(exit);
  setclipflag(exit, oriprojectinstance(exit));
  oridraw(exit);
}

// Part numbers stay -1 when a name wasn't found, so a model lacking the part draws nothing here.
void drawpiecepart(oriinstance *piece, int32_t part) {
  if (piece != nullptr && part >= 0) oridrawpart(piece, part);
}

// The software order around an exit: each part drawn before the exit when its
// test holds, the rest after it.
void partsaroundexit(oriinstance *piece, const std::array<int32_t, 3> &parts, const std::array<bool, 3> &before,
                     oriinstance *exit) {
  // The parts keep their given order within each group. Here the order of drawing decides what
  // covers what, and a null exit still leaves all three parts drawn.
  for (size_t k = 0; k < 3; k++)
    if (before[k]) drawpiecepart(piece, parts[k]);
  drawexit(exit);
  for (size_t k = 0; k < 3; k++)
    if (!before[k]) drawpiecepart(piece, parts[k]);
}

// Draws one section in place of the crowd model's own part, once per tree walk. With detail on for
// the pass, the shared piece is moved to the section and drawn, with special cases for sections
// that hold an exit or a box. With detail off, the model's plain part is drawn.
void sectionroutine(intptr_t value, oriinstance *in, int32_t ispart, int32_t index, int32_t mode) {
  const int32_t i = int32_t(value);
  if (i < 0 || i >= standssectioncount) return;
  // A lower section is drawn in the pass its flag names, so the two passes split the lower ring
  // between them. Upper sections skip the test because drawstands walks the upper tree in pass 1
  // alone.
  if (i < standslowercount && standsectionflags[size_t(i)] != stands.pass) return;
  const float cx = scenecamera.x, cz = scenecamera.z;
  if (passdetail(stands.pass) != 0) {
    const standssection &s = stands.sections[size_t(i)];
    oriinstance *piece = s.piece;
    if (piece == nullptr) return;
    placepiece(piece, s);
    note("section " + std::to_string(i));
    if (i == 1 || i == 2) {
      oriinstance *exit = stands.playerexit;
      if (exit != nullptr) {
        // The shared exit moves to this section's point. loadstands read both points from tags of
        // the lower model.
        const vector3 &at = i == 1 ? stands.splexitpoint : stands.nplexitpoint;
        orisetposition(exit, &at);
      }
      if (d3()) {
        drawpiecepart(piece, i == 1 ? stands.nbench : stands.sbench);
        drawexit(exit);
      } else if (i == 1) {
        // The tests compare the camera with fixed planes around the exit. At x = -3000 and z =
        // -700 the back test fails and both side tests hold, so n1 and n2 come first, then the
        // exit, then the back. Section 2 mirrors the z limits.
        partsaroundexit(piece, {stands.straightback, stands.n1, stands.n2}, {cx > -2600.0f, cz > -792.0f, cz < -600.0f},
                        exit);
      } else {
        partsaroundexit(piece, {stands.straightback, stands.s1, stands.s2}, {cx > -2600.0f, cz < 792.0f, cz > 600.0f},
                        exit);
      }
    } else if (i == 6) {
      if (d3()) {
        drawpiecepart(piece, stands.zamgate);
        drawexit(stands.zamboniexit);
      } else {
        // The zamboni exit was placed once by loadstands and stays there. With the camera's x
        // between -229 and 229 both z parts are drawn ahead of the exit; outside that span one of
        // them follows it.
        partsaroundexit(piece, {stands.endback, stands.z2, stands.z1}, {cz < 5800.0f, cx < 229.0f, cx > -229.0f},
                        stands.zamboniexit);
      }
    } else if (i == 10) {
      drawpiecepart(piece, stands.sbox);
    } else if (i == 11) {
      drawpiecepart(piece, stands.nbox);
    } else {
      oridraw(piece);
    }
    return;
  }
  note("plain section " + std::to_string(i));
  oridrawnodepart(in, ispart, index, mode);
  // The plain sections leave out the openings, so the lower model's own exit parts are added here.
  // They use the points standsvisibility transformed this frame, with no placing of their own.
  if (i == 1) drawpiecepart(stands.lower, stands.splexit);
  else if (i == 2) drawpiecepart(stands.lower, stands.nplexit);
  else if (i == 6) drawpiecepart(stands.lower, stands.zamexit);
}

void dividerroutine(intptr_t value, oriinstance *, int32_t, int32_t, int32_t) {
  const int32_t i = int32_t(value);
  if (i < 0 || i >= standssectioncount) return;
  const bool lowerring = i < standslowercount;
  if (lowerring && standsectionflags[size_t(i)] != stands.pass) return;
  // Lower stairs follow the detail switch of the current pass. Upper stairs are drawn once per
  // frame, so either switch is enough to turn them on.
  const bool on = lowerring ? passdetail(stands.pass) != 0 : (crowdposeA != 0 || crowdposeB != 0);
  if (!on) return;
  oriinstance *piece = stands.pieces[size_t(lowerring ? sp_stairs : sp_upperstairs)].instance;
  if (piece == nullptr) return;
  // The node may be reached while another texture group is in use. The push and pop give the tree
  // walk its group back after the stairs.
  texgrouppush();
  texgroupuse(stands.group);
  // The stairs borrow the section's position and rotation, though these were worked out from the
  // section piece's "align" tag.
  placepiece(piece, stands.sections[size_t(i)]);
  oridraw(piece);
  texgrouppop();
}

// The value: the first connector slot times 4 plus the slot count.
void connectorroutine(intptr_t value, oriinstance *, int32_t, int32_t, int32_t) {
  // Undoes buildring's packing: 162 is slot 40 with 2 boxes, as 40 * 4 + 2 = 162. Two bits hold
  // the count, so a section can have at most 3 boxes.
  const int32_t first = int32_t(value >> 2), count = int32_t(value & 3);
  oriinstance *box = stands.pieces[sp_luxbox].instance;
  if (box == nullptr) return;
  for (int32_t k = first; k < first + count && k < standsslotcount; k++) {
    placepiece(box, stands.sections[size_t(k)]);
    oridraw(box);
  }
}

void boxesroutine(intptr_t, oriinstance *in, int32_t ispart, int32_t index, int32_t mode) {
  if (stands.pass != 1) return;
  // With crowdposeC on, the node's part is drawn under the crowd's textures. Otherwise the lower
  // model's "boxes" part stands in for it, if the model has one.
  if (crowdposeC != 0) {
    texgroupuse(stands.group);
    oridrawnodepart(in, ispart, index, mode);
  } else if (stands.boxes >= 0) {
    oridrawpart(stands.lower, stands.boxes);
  }
}

void ringroutine(intptr_t, oriinstance *in, int32_t ispart, int32_t index, int32_t mode) {
  if (stands.pass == 1) oridrawnodepart(in, ispart, index, mode);
}

// The lamps under the overhang: a glow at every lamp tag, straight down.
void drawoverhanglamps(oriinstance *in) {
  // Glows are added over the picture: they don't write depth, so one lamp can't hide the next, and
  // culling is off. The end of the routine sets fixed values instead of the earlier ones, so
  // drawing after it has culling and depth writes on and blending off.
  MORVEL_setstate(state_culling, 0);
  MORVEL_setstate(state_depthwrite, 0);
  MORVEL_setstate(state_translucent, 1);
  MORVEL_setstate(state_blend, 1);
  texnone();
  const int32_t oldtype = frontend3d.vertextype;
  // Below 0.9 drawstands has already switched to vertex type 3 for the whole tree. At full light
  // it hasn't, so the glows switch here and the old type comes back after the loop.
  if (arenalighting.level >= 0.9f) setvertextype(3);
  for (int32_t k = 0; k < stands.lampcount; k++) {
    const int32_t p = stands.lamptags[size_t(k)];
    if (p < 0 || p >= in->points) continue;
    vector3 view{};
    screenpoint screen{};
    if (sceneviewpos(&in->working[p], &view, &screen) == 0) continue;
    // Straight down, in view space: the way from the lamp to a point below it.
    vector3 below = in->working[p];
    // Subtracting the two view points cancels the camera's position and leaves the pure direction,
    // of length 1 because the points are one unit apart.
    below.y -= 1.0f;
    vector3 belowview{};
    screenpoint belowscreen{};
    sceneviewpos(&below, &belowview, &belowscreen);
    glowrecord g{};
    g.point = view;
    g.direction = {belowview.x - view.x, belowview.y - view.y, belowview.z - view.z};
    g.size = 48.0f;
    g.intensity = 1.0f;
    g.spread = 3.14159265f / 2.0f;
    g.flags = 0;
    g.colour = 0xFFFFFFE0u;
    drawlightglow(g);
  }
  setvertextype(oldtype);
  MORVEL_setstate(state_translucent, 0);
  MORVEL_setstate(state_blend, 0);
  MORVEL_setstate(state_depthwrite, 1);
  MORVEL_setstate(state_culling, 1);
}

// The value: the node.
void overhangroutine(intptr_t value, oriinstance *in, int32_t ispart, int32_t index, int32_t mode) {
  // The value is the node's own number, set by loadstands, and gives access to the node's plane.
  // The part is drawn first and the glows go on top, on hardware and when the plane test passes.
  if (stands.pass != 1) return;
  oridrawnodepart(in, ispart, index, mode);
  if (!d3() || in == nullptr || in->nodes == nullptr) return;
  const int32_t node = int32_t(value);
  if (node < 0 || node >= in->model->partitions) return;
  const orinode &n = in->nodes[node];
  if (orinodefacing(&n.planepoint, &n.planenormal) != 0) drawoverhanglamps(in);
}

// ---- the ring --------------------------------------------------------------------

// A section or connector turned so that the piece's "align" tag points from
// start toward end; stretched by the distance over the tag's length when asked.
void placeslot(standssection &s, oriinstance *piece, const vector3 &start, const vector3 &end, bool stretch) {
  // A null piece or a missing tag gives a zero vector here. The slot is still filled, and the
  // section routine skips slots without a piece.
  const vector3 align = tagorzero(piece, "align");
  s.position = start;
  // The difference between the tag's angle and the slot's angle; when both already point the same
  // way the yaw is 0 and the piece isn't turned.
  s.yaw = xzangle(align.x, align.z) - xzangle(end.x - start.x, end.z - start.z);
  // The 3D library's rotation about y turns x toward -z for a positive angle:
  // the piece turned back by the yaw lies along the direction.
  matrotyangle(&s.rotation, -s.yaw);
  s.piece = piece;
  if (!stretch) return;
  const float dx = end.x - start.x, dz = end.z - start.z;
  const float length = std::sqrt(align.x * align.x + align.z * align.z);
  // A tag 500 long in a slot 600 long gives 1.2, so the piece just reaches the end point. A tag of
  // no length leaves the size alone and avoids dividing by zero.
  const float k = length > 0.0f ? std::sqrt(dx * dx + dz * dz) / length : 1.0f;
  // Rows are the local axes: x and z stretched, y kept.
  for (int32_t c = 0; c < 3; c++) {
    s.rotation.m[0][c] *= k;
    s.rotation.m[2][c] *= k;
  }
}

// Runs after the crowd models and shapes are loaded, since it reads tags from the models and gives
// the shapes to the pieces. Within it the pieces come before the sections, because placeslot
// measures a piece's "align" tag.
void buildring(uint32_t base) {
  oriinstance *lower = stands.lower, *upper = stands.upper;
  // 1.
  stands.boxes = lower != nullptr ? oriinstlocatepart(lower, "boxes") : -1;
  if (lower != nullptr) {
    const int32_t overhang = orilocatenode(lower, "overhang");
    if (overhang >= 0) orisetnodecallback(lower, overhang, 0, boxesroutine, 0);
    const int32_t ring = orilocatenode(lower, "ring");
    if (ring >= 0) orisetnodecallback(lower, ring, 0, ringroutine, 0);
  }
  // 2.
  stands.pieces[sp_end].name = arena.international != 0 ? "o-end" : "s-end";
  // Each piece is loaded once, however many sections use it. The end piece's name is chosen just
  // above, at every load, so it follows the current arena.
  for (standspiece &p : stands.pieces) {
    p.model = loadmodel(p.name);
    p.instance = makeinstance(p.model, base | (p.heavy != 0 ? 0x8000u : 0u));
    if (p.instance == nullptr) continue;
    p.instance->status |= os_clip;
    if (stands.shapes != nullptr) orisetdefaultmaterialtextures(p.instance, stands.shapes);
  }
  // 3.
  char name[16];
  // Section numbers run through both rings, while tags start again at 0 in each model: the upper
  // ring's first section reads c0, r0 and sec0 from the upper model. The running number i is what
  // the callbacks receive.
  for (int32_t i = 0; i < standssectioncount; i++) {
    const bool lowerring = i < standslowercount;
    oriinstance *crowd = lowerring ? lower : upper;
    const int32_t d = lowerring ? i : i - standslowercount;
    standssection &s = stands.sections[size_t(i)];
    oriinstance *piece = stands.pieces[size_t(standsringlayout[size_t(i)])].instance;
    formattext(name, sizeof name, "c%d", d);
    const vector3 at = tagorzero(crowd, name);
    formattext(name, sizeof name, "r%d", d);
    const vector3 toward = tagorzero(crowd, name);
    placeslot(s, piece, at, toward, false);
    formattext(name, sizeof name, "sec%d", d);
    s.part = crowd != nullptr ? oriinstlocatepart(crowd, name) : -1;
    setcontentroutines(crowd, s.part, sectionroutine, i);
    const int32_t divider = crowd != nullptr ? orilocatenode(crowd, standsdividers[size_t(i)]) : -1;
    if (divider >= 0) orisetnodecallback(crowd, divider, 1, dividerroutine, i);
  }
  // 4. The luxury boxes between the lower ring points.
  oriinstance *box = stands.pieces[sp_luxbox].instance;
  int32_t slot = standssectioncount;
  // A straight section or an end gets two boxes and a corner three, to follow the bend. Section 0
  // joins r0, r0a and r1; corner section 4 joins r4, r4a, r4b and r5. The box slots follow the
  // sections in the same array.
  for (int32_t d = 0; d < standslowercount && lower != nullptr; d++) {
    const bool corner = standsringlayout[size_t(d)] == sp_corner;
    const int32_t count = corner ? 3 : 2;
    std::array<vector3, 4> points{};
    formattext(name, sizeof name, "r%d", d);
    points[0] = tagorzero(lower, name);
    formattext(name, sizeof name, "r%da", d);
    points[1] = tagorzero(lower, name);
    formattext(name, sizeof name, "r%db", d);
    if (corner) points[2] = tagorzero(lower, name);
    // The last section closes the ring by ending at r0.
    formattext(name, sizeof name, "r%d", d + 1 < standslowercount ? d + 1 : 0);
    points[size_t(count)] = tagorzero(lower, name);
    for (int32_t k = 0; k < count; k++) {
      standssection &s = stands.sections[size_t(slot + k)];
      placeslot(s, box, points[size_t(k)], points[size_t(k + 1)], true);
      s.part = -1;
    }
    formattext(name, sizeof name, "box%d", d);
    const int32_t part = oriinstlocatepart(lower, name);
    stands.sections[size_t(slot)].part = part;
    // The first slot and the count share one value because a node callback carries a single one;
    // connectorroutine takes them apart. Three boxes from slot 48 give 48 * 4 + 3 = 195.
    setcontentroutines(lower, part, connectorroutine, intptr_t(slot) << 2 | count);
    slot += count;
  }
}

// ---- software face routines -------------------------------------------------------

struct crowdquad {
  // The corners are held twice, since texpolyv takes an array of pointers to points and fillpoly
  // takes the points themselves. The pointers lead into the face record's data, so a quad must not
  // be kept beyond the face routine.
  const void *shape;
  std::array<const screenpointint *, 4> points;
  std::array<screenpointint, 4> screen;
  std::array<vector3, 4> camera;
  std::array<texcoord, 4> uv;
  int32_t winding;
};

// The face's quad when all four corners lie beyond depth 50 and the screen
// winding faces the camera.
bool readcrowdquad(primword *record, crowdquad &q) {
  // One corner at depth 50 or nearer drops the whole quad; nothing is clipped here. On failure q
  // may be partly filled, so callers must not use it.
  if (record == nullptr) return false;
  q.shape = record[primquadtexture].address;
  for (int32_t i = 0; i < 4; i++) {
    const auto *s = static_cast<const screenpointint *>(record[primquadscreen + i].address);
    const auto *c = static_cast<const vector3 *>(record[primquadcamera + i].address);
    if (s == nullptr || c == nullptr || c->z <= 50.0f) return false;
    q.points[size_t(i)] = s;
    q.screen[size_t(i)] = *s;
    q.camera[size_t(i)] = *c;
    q.uv[size_t(i)] = {record[primquaduv + 2 * i].value, record[primquaduv + 2 * i + 1].value};
  }
  // The cross product of the first two edges, multiplied in 64 bits so that large coordinates
  // don't overflow. Corners (0,0), (0,10), (10,10) give 0 * 0 - 10 * 10 = -100: the quad faces the
  // camera and its winding is -1. With primreverse set, the other side is drawn too, with winding
  // 1.
  const int64_t ax = q.screen[1].x - q.screen[0].x, ay = q.screen[1].y - q.screen[0].y;
  const int64_t bx = q.screen[2].x - q.screen[1].x, by = q.screen[2].y - q.screen[1].y;
  const int64_t area = ax * by - ay * bx;
  if (area >= 0 && primreverse == 0) return false;
  q.winding = area < 0 ? -1 : 1;
  return true;
}

// Every corner within the range the span fills take.
bool fillablequad(const crowdquad &q) {
  for (const screenpointint &p : q.screen)
    if (p.x < -65536 || p.x > 65536 || p.y < -65536 || p.y > 65536) return false;
  return true;
}

// Returns whether anything was drawn, so that facecrowdflash adds no flash or highlight to a quad
// that was skipped.
bool drawtexturedquad(crowdquad &q, int32_t mode) {
  if (q.shape == nullptr || !fillablequad(q)) return false;
  texpolyv(q.shape, 4, q.uv.data(), q.points.data(), q.winding, mode);
  return true;
}

// The spot highlight: the quad's pixels through the current remap (span)
// table, which is the spot table while the lights are down.
void spothighlight(const crowdquad &q) {
  if (!fillablequad(q)) return;
  fillpoly(0, 4, q.screen.data(), q.winding, fillshade);
}

}  // namespace

// The crowd is drawn first, then a flash may be queued, and last the highlight remaps the pixels
// just drawn. The rate is out of 65536, so 655 means about one face in a hundred per draw.
void facecrowdflash(primword *record) {
  crowdquad q{};
  if (!readcrowdquad(record, q) || !drawtexturedquad(q, 0)) return;
  if (flashesallowed() && int32_t(randomnum() & 0xFFFF) < crowdflashrate) flashonquad(q.camera);
  if (stands.dim != 0) spothighlight(q);
}

void facecrowdtextured(primword *record) {
  crowdquad q{};
  if (readcrowdquad(record, q)) drawtexturedquad(q, 0);
}

// For upper materials without a texture: the colour comes from the face record. The range test is
// made here because drawtexturedquad, which makes it for textured faces, isn't used.
void facecrowdflat(primword *record) {
  crowdquad q{};
  if (!readcrowdquad(record, q) || !fillablequad(q)) return;
  fillpoly(uint32_t(record[primquadpixel].value), 4, q.screen.data(), q.winding, fillsolid);
  if (stands.dim != 0) spothighlight(q);
}

void facecrowdtexture(primword *record) {
  crowdquad q{};
  if (readcrowdquad(record, q)) drawtexturedquad(q, 1);
}

// ---- load and free ----------------------------------------------------------------

void resetstands() {
  // Overwrites the pointers without freeing what they lead to, so loaded stands must go through
  // freestands first.
  stands = standsstate{};
  static const char *const names[standspiececount] = {"strght", "corner", "s-end",  "ustrt", "ucrnr",
                                                     "uend",   "stairs", "ustair", "luxbox"};
  static const int32_t heavy[standspiececount] = {1, 0, 1, 0, 0, 0, 1, 1, 0};
  for (int32_t i = 0; i < standspiececount; i++) stands.pieces[size_t(i)] = {names[i], heavy[i], nullptr, nullptr};
  stands.group = -1;
  // Zero is a valid part number, so parts not yet looked up need -1; the draw code tests for a
  // negative number and skips them.
  for (int32_t *p : {&stands.boxes, &stands.overhang, &stands.apron, &stands.splexit, &stands.nplexit, &stands.zamexit,
                     &stands.nbox, &stands.sbox, &stands.nbench, &stands.sbench, &stands.n1, &stands.n2, &stands.s1,
                     &stands.s2, &stands.straightback, &stands.zamgate, &stands.endback, &stands.z1, &stands.z2})
    *p = -1;
  for (standsflash &f : stands.flashes) f = {0.0f, 0.0f, 0.0f, 0, 1};
  for (standssection &s : stands.sections) s.part = -1;
}

namespace {
// Fills in the piece names and the -1 marks before main begins. It has to stay below the
// definition of stands: objects in one source file are constructed in order, and a later
// construction would wipe the values.
struct standsinit {
  standsinit() { resetstands(); }
} standsinitialised;

// A crowd model without this material is left as it is.
void setcrowdroutine(oriinstance *in, const char *material, primproc routine) {
  if (in == nullptr) return;
  const int32_t m = oriinstlocatematerial(in, material);
  if (m >= 0) orisetfaceroutine(in, m, routine);
}
}  // namespace

// The steps build on each other: models, then instances, then shapes, then face routines that look
// at the textures, then the ring. Any of the models may be missing, and the steps that need it are
// skipped.
void loadstands(int32_t d3path, int32_t crowdset) {
  note("loadstands " + std::to_string(d3path) + " " + std::to_string(crowdset));
  // Releases the earlier stands first, so loading twice in a row doesn't lose the old instances,
  // models and textures.
  freestands();
  stands.d3 = d3path != 0 ? 1 : 0;
  // 1.
  const uint32_t base = stands.d3 != 0 ? 0x1000u : 0x200u;
  stands.optionbase = int32_t(base);
  stands.group = texgroupcreate("crowd", (stands.d3 != 0 ? 12 : 0) | 0x42);
  paletteselect(sceneregions[0]);
  // 2.
  stands.lowermodel = loadmodel("lcrowd");
  // The morph changes the model, so it is applied before the instance is made from it.
  if (arena.international != 0 && stands.lowermodel != nullptr) {
    const int32_t morph = orilocateheadermorph(stands.lowermodel, "olympic");
    if (morph >= 0) oriapplymorph(stands.lowermodel, morph);
  }
  stands.lower = makeinstance(stands.lowermodel, base | 0x8000u);
  if (arena.international != 0) widenarenanodes(stands.lower);
  char name[32];
  stands.lampcount = 0;
  // Lamp tags must be numbered l0, l1 and so on without a gap: the first missing number ends the
  // search, and later ones go unseen.
  while (stands.lower != nullptr && stands.lampcount < standslampmax) {
    formattext(name, sizeof name, "l%d", stands.lampcount);
    const int32_t t = oriinstlocatetag(stands.lower, name);
    if (t < 0) break;
    stands.lamptags[size_t(stands.lampcount++)] = t;
  }
  // 3.
  if (stands.lower != nullptr) {
    stands.overhang = oriinstlocatepart(stands.lower, "overhang");
    if (stands.overhang >= 0 && stands.lower->nodes != nullptr)
      for (int32_t i = 0; i < stands.lower->model->partitions; i++) {
        orinode &n = stands.lower->nodes[i];
        if (n.children[1] == stands.overhang && (n.flags & pn_bpart) != 0) {
          // The value is the node number, unlike the shared value setcontentroutines would set,
          // because overhangroutine has to look up this node's plane.
          n.routines[1] = overhangroutine;
          n.values[1] = i;
        }
      }
  }
  // 4.
  stands.uppermodel = loadmodel("ucrowd");
  stands.upper = makeinstance(stands.uppermodel, base | 0x8000u);
  if (stands.lower != nullptr) {
    stands.apron = oriinstlocatepart(stands.lower, "apron");
    stands.splexit = oriinstlocatepart(stands.lower, "splexit");
    stands.nplexit = oriinstlocatepart(stands.lower, "nplexit");
    stands.zamexit = oriinstlocatepart(stands.lower, "zamexit");
  }
  stands.zamboniexitmodel = loadmodel("hizamex");
  stands.playerexitmodel = loadmodel("hiplexit");
  stands.zamboniexit = makeinstance(stands.zamboniexitmodel, base);
  stands.playerexit = makeinstance(stands.playerexitmodel, base);
  // 5.
  stands.nplexitpoint = tagorzero(stands.lower, "nplexit");
  stands.splexitpoint = tagorzero(stands.lower, "splexit");
  if (stands.zamboniexit != nullptr) {
    const vector3 at = tagorzero(stands.lower, "zamexit");
    orisetposition(stands.zamboniexit, &at);
  }
  // 6.
  formattext(name, sizeof name, "locrwd%02d.fsh", crowdset);
  note(std::string("stands ") + name);
  stands.shapes = static_cast<shapefile *>(texgroupload(name, 0));
  texgroupdone();
  for (oriinstance *in : {stands.lower, stands.upper, stands.zamboniexit, stands.playerexit})
    if (in != nullptr && stands.shapes != nullptr) orisetdefaultmaterialtextures(in, stands.shapes);
  for (oriinstance *in : {stands.lower, stands.upper})
    if (in != nullptr) in->status |= os_clip;
  // 7.
  if (stands.d3 == 0) {
    setcrowdroutine(stands.lower, "CRWD", facecrowdflash);
    setcrowdroutine(stands.lower, "Wdge", facecrowdflash);
    if (stands.upper != nullptr)
      for (int32_t m = 0; m < stands.upper->slotcount; m++)
        orisetfaceroutine(stands.upper, m, stands.upper->slots[m].texture != nullptr ? facecrowdtextured : facecrowdflat);
    setcrowdroutine(stands.upper, "uprc", facecrowdflash);
  }
  // 8.
  buildring(base);
  // 9.
  if (oriinstance *s = stands.pieces[sp_straight].instance) {
    // These numbers belong to the straight piece's model and mean nothing for another instance.
    stands.nbox = oriinstlocatepart(s, "nbox");
    stands.sbox = oriinstlocatepart(s, "sbox");
    stands.nbench = oriinstlocatepart(s, "nbench");
    stands.sbench = oriinstlocatepart(s, "sbench");
    stands.n1 = oriinstlocatepart(s, "n1");
    stands.n2 = oriinstlocatepart(s, "n2");
    stands.s1 = oriinstlocatepart(s, "s1");
    stands.s2 = oriinstlocatepart(s, "s2");
    stands.straightback = oriinstlocatepart(s, "back");
  }
  if (oriinstance *e = stands.pieces[sp_end].instance) {
    stands.zamgate = oriinstlocatepart(e, "zamgate");
    stands.endback = oriinstlocatepart(e, "back");
    stands.z1 = oriinstlocatepart(e, "z1");
    stands.z2 = oriinstlocatepart(e, "z2");
  }
  // 10. The flashes.
  setflashrate(0);
  for (standsflash &f : stands.flashes) f = {0.0f, 0.0f, 0.0f, 0, 1};
  for (auto &list : stands.flashy) list.clear();
  for (auto &list : stands.spotty) list.clear();
  if (stands.d3 != 0) {
    stands.flashy[0] = namedfaces(stands.lower, "flashy");
    stands.flashy[1] = namedfaces(stands.upper, "flashy");
    stands.spotty[0] = namedfaces(stands.lower, "spotty");
    stands.spotty[1] = namedfaces(stands.upper, "spotty");
  }
  // Both point into the crowd shapes, so they die with them; a missing shape gives null and
  // drawflashes leaves the picture out.
  stands.flash1 = stands.shapes != nullptr ? trylocateshape(stands.shapes, "FLA1") : nullptr;
  stands.flash2 = stands.shapes != nullptr ? trylocateshape(stands.shapes, "FLA2") : nullptr;
}

void freestands() {
  // The instance goes before its model because it refers to it. The parameters are references, so
  // the pointers in the state become null and a second call finds nothing to free.
  auto drop = [](oriinstance *&in, orimodel *&m) {
    if (in != nullptr) orideleteinstance(in);
    if (m != nullptr) oripurge(m);
    in = nullptr;
    m = nullptr;
  };
  drop(stands.lower, stands.lowermodel);
  drop(stands.upper, stands.uppermodel);
  drop(stands.zamboniexit, stands.zamboniexitmodel);
  drop(stands.playerexit, stands.playerexitmodel);
  for (standspiece &p : stands.pieces) drop(p.instance, p.model);
  // Sections borrow the pieces and don't own them, so the pointers are just cleared. Piece names
  // stay, since the next load needs them.
  for (standssection &s : stands.sections) s.piece = nullptr;
  // The crowd shapes belong to the crowd group; the group's delete frees them.
  if (stands.group >= 0 && stands.shapes != nullptr) texgroupdelete(stands.group);
  else if (stands.shapes != nullptr) purgememadr(stands.shapes);
  stands.shapes = nullptr;
  stands.group = -1;
  stands.flash1 = stands.flash2 = nullptr;
  // With neither model marked visible, drawstands and drawapron return at once until
  // standsvisibility runs on new stands.
  stands.visible = {0, 0};
  for (auto &list : stands.flashy) list.clear();
  for (auto &list : stands.spotty) list.clear();
}

// ---- per frame --------------------------------------------------------------------

void standsvisibility() {
  oriinstance *models[2] = {stands.lower, stands.upper};
  for (size_t k = 0; k < 2; k++) {
    oriinstance *in = models[k];
    // A 1 here also promises that the instance exists, and drawstands relies on that without a
    // null test. A model out of view isn't transformed, so its points are stale and must not be
    // drawn or used for flashes this frame.
    stands.visible[k] = in != nullptr && oritestnode(in, 0) != 0 ? 1 : 0;
    if (stands.visible[k] == 0) continue;
    // The clip flag the load set stays.
    oritransforminstance(in);
    oriprojectinstance(in);
  }
}

// Takes the first free slot and returns its number, or -1 when all are burning. The frame count
// starts at 0, which drawflashes reads as not yet shown.
int32_t standsaddflash(const vector3 &world) {
  for (int32_t k = 0; k < standsflashmax; k++) {
    standsflash &f = stands.flashes[size_t(k)];
    if (f.free == 0) continue;
    f = {world.x, world.y, world.z, 0, 0};
    return k;
  }
  return -1;
}

void standsstartflashes(oriinstance *in, const std::vector<int32_t> &faces) {
  if (in == nullptr || !flashesallowed() || in->camerapoints == nullptr) return;
  const orimodel *m = in->model;
  for (int32_t f : faces) {
    // The dice come before the geometry, so the few faces that win are the ones that pay for the
    // corner tests.
    if (int32_t(randomnum() & 0xFFFF) >= crowdflashrate) continue;
    if (facecount(orifacedraw(m, f)) < 4) continue;
    const int32_t *v = orifacevertices(m, f);
    std::array<vector3, 4> c{};
    // A bit survives only if all four corners have it, so a face is skipped when it lies wholly
    // beyond one edge. Codes 0x10, 0x10, 0x14 and 0x10 leave 0x10 and no flash; one 0x10 with one
    // 0x20 leaves 0, as the face may span the screen.
    int32_t all = 0x3F;
    bool inside = true;
    for (size_t j = 0; j < 4; j++) {
      if (v[j] < 0 || v[j] >= in->points) inside = false;
      if (!inside) break;
      c[j] = in->camerapoints[v[j]];
      all &= viewoutcode(c[j]);
    }
    if (!inside || all != 0) continue;
    flashonquad(c);
  }
}

// Each flash lives for two calls. In software drawstands calls this at the end of pass 1, after
// the crowd, so the flashes lie on top; its hardware branch doesn't, and the call is left to the
// caller.
void drawflashes() {
  const bool hw = d3();
  const int32_t oldtype = frontend3d.vertextype;
  if (hw) {
    pushdepthmode(0);
    MORVEL_setstate(state_translucent, 1);
    MORVEL_setstate(state_blend, 1);
    setvertextype(3);
    texnone();
  }
  for (standsflash &f : stands.flashes) {
    if (f.free != 0) continue;
    vector3 view{};
    screenpoint screen{};
    const vector3 world{f.x, f.y, f.z};
    sceneviewpos(&world, &view, &screen);
    // Read before the count goes up: false on the first call, true on the second, when the slot is
    // freed below. The count rises even for a flash too near or behind the camera, so such a flash
    // can't hold its slot forever.
    const bool last = f.frames > 0;
    f.frames++;
    if (view.z > 50.0f) {
      if (hw) {
        note("flash glow");
        glowrecord g{};
        g.point = view;
        g.size = 192.0f;
        g.intensity = 0.8f;
        g.colour = 0xFFFFFFFFu;
        g.flags = glow_omni;
        drawlightglow(g);
      } else {
        const void *shape = f.frames == 1 ? stands.flash1 : stands.flash2;
        note(f.frames == 1 ? "flash FLA1" : "flash FLA2");
        if (shape != nullptr) {
          // A flash is four world units a texel, scaled by its depth.
          const float k = 4.0f * viewprojection.scale / view.z;
          const float w = float(shapewidth(shape)) * k, h = float(shapeheight(shape)) * k;
          drawsprite3d(shape, screen.x - 0.5f * w, screen.y - 0.5f * h, w, h, view.z, 1.0f);
        }
      }
    }
    if (last) f.free = 1;
  }
  if (hw) {
    setvertextype(oldtype);
    MORVEL_setstate(state_translucent, 0);
    MORVEL_setstate(state_blend, 0);
    popdepthmode();
  }
}

namespace {
// The spot highlight of the 3D path: each face of the list as an additive
// quad at its corners' depths.
void drawspotfaces(oriinstance *in, const std::vector<int32_t> &faces) {
  if (in == nullptr || in->camerapoints == nullptr) return;
  const orimodel *m = in->model;
  for (int32_t f : faces) {
    const int32_t n = facecount(orifacedraw(m, f));
    // Other corner counts are skipped, as the point array holds four.
    if (n < 3 || n > 4) continue;
    const int32_t *v = orifacevertices(m, f);
    std::array<vector3, 4> points{};
    bool ok = true;
    for (int32_t j = 0; j < n && ok; j++) {
      if (v[j] < 0 || v[j] >= in->points) {
        ok = false;
        break;
      }
      const vector3 &c = in->camerapoints[v[j]];
      // A single corner at or before the near plane drops the face, since it can't be projected;
      // nothing is clipped. The depth is passed along so the quad can be tested against the scene.
      if (c.z <= viewprojection.nearz) ok = false;
      else
        points[size_t(j)] = {viewprojection.centrexf + c.x * viewprojection.scale / c.z,
                             viewprojection.centreyf - c.y * viewprojection.scaley / c.z, c.z};
    }
    if (ok) drawpolyz(0x50FFFFFFu, n, points.data(), -1, 1);
  }
}
}  // namespace

// Expects standsvisibility to have run for this camera. Pass 1 brings the upper model and the
// flashes; any other pass draws just the lower sections flagged for it.
void drawstands(int32_t dim, int32_t pass) {
  if (stands.visible[0] == 0 && stands.visible[1] == 0) return;
  note("drawstands " + std::to_string(dim) + " " + std::to_string(pass));
  // Must be set before the trees are walked: the node and face routines read both.
  stands.dim = dim;
  stands.pass = pass;
  texgroupuse(stands.group);
  if (d3()) {
    const int32_t oldtype = frontend3d.vertextype;
    // Set for the whole walk while the light is below 0.9; drawoverhanglamps covers the other
    // case. The old type is put back before returning.
    if (arenalighting.level < 0.9f) setvertextype(3);
    if (stands.visible[0] != 0) {
      oridrawtree(stands.lower, 0);
      if (pass == 1) standsstartflashes(stands.lower, stands.flashy[0]);
    }
    if (pass == 1 && stands.visible[1] != 0) {
      oridrawtree(stands.upper, 0);
      standsstartflashes(stands.upper, stands.flashy[1]);
    }
    // The highlight goes over the finished crowd and uses the arena's light textures, not the
    // crowd's. Culling and depth mode are restored afterwards, but the texture group is left
    // changed, so later drawing has to choose its own.
    if (dim != 0) {
      texgroupuse(arena.lightgroup);
      texbindpage(1);
      setcullmode(0);
      pushdepthmode(1);
      if (stands.visible[0] != 0) drawspotfaces(stands.lower, stands.spotty[0]);
      if (stands.visible[1] != 0) drawspotfaces(stands.upper, stands.spotty[1]);
      popdepthmode();
      setcullmode(1);
    }
    setvertextype(oldtype);
    return;
  }
  // Has to come before the trees, because the face routines remap pixels through whichever table
  // is current at that moment.
  if (dim != 0) usespottable();
  if (stands.visible[0] != 0) oridrawtree(stands.lower, 0);
  if (pass == 1 && stands.visible[1] != 0) oridrawtree(stands.upper, 0);
  if (pass == 1) drawflashes();
}

// Uses the lower model's points from standsvisibility, so it belongs in the same frame after it.
void drawapron() {
  if (stands.visible[0] == 0 || stands.lower == nullptr || stands.apron < 0) return;
  texgroupuse(stands.group);
  oridrawpart(stands.lower, stands.apron);
}

// Bakes light into the pieces on the hardware path. Stairs, boxes and exits are lit by the library
// in mode 2, and the mode is put back to 0 afterwards; the section pieces get their colours from
// the arena's level instead. The loops rely on the piece numbers of each ring being consecutive.
void standslight(float level) {
  if (!d3()) return;
  orisetlightmode(2);
  for (oriinstance *in : {stands.pieces[sp_stairs].instance, stands.pieces[sp_upperstairs].instance,
                          stands.pieces[sp_luxbox].instance, stands.zamboniexit, stands.playerexit})
    if (in != nullptr) orilightinstance(in);
  orisetlightmode(0);
  for (int32_t p = sp_straight; p <= sp_end; p++)
    if (oriinstance *in = stands.pieces[size_t(p)].instance) arenavertexcolours(in, level, 0);
  for (int32_t p = sp_upperstraight; p <= sp_upperend; p++)
    if (oriinstance *in = stands.pieces[size_t(p)].instance) arenavertexcolours(in, level, 2020);
}

// Null before loadstands and after freestands; a pointer kept across a reload is dangling.
oriinstance *crowdinstance(int32_t upper) { return upper != 0 ? stands.upper : stands.lower; }

// Resets the materials of the crowd models, the exits and the ring pieces, then lights the pieces
// at full level. It needs the instances, so it has to follow loadstands.
void standsfinish() {
  for (oriinstance *in : {stands.lower, stands.upper, stands.zamboniexit, stands.playerexit})
    if (in != nullptr) oriresetmaterials(in);
  for (standspiece &p : stands.pieces)
    if (p.instance != nullptr) oriresetmaterials(p.instance);
  standslight(1.0f);
}
