// The boards, the glass and the doors.
#include "present/boards.h"
#include "present/markings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "clippoly.h"
#include "data/config.h"
#include "engine/contact.h"
#include "engine/replay.h"
#include "fillpoly.h"
#include "fixmath.h"
#include "mem.h"
#include "morveldll.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "orinode.h"
#include "palette.h"
#include "pixel.h"
#include "pixtab.h"
#include "present/arena.h"
#include "present/detail.h"
#include "present/drawprim.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/sceneobj.h"
#include "present/scenehooks.h"
#include "present/texgroup.h"
#include "oriprims.h"
#include "presentsvc.h"
#include "primlist.h"
#include "randnum.h"
#include "text.h"
#include "viewcam.h"

// Sorts the faces of the rink's boards and glass by material, draws them in a far and a near pass,
// and animates the board ripple and the broken pane. bindarenaparts fills shared face lists for
// two detail models, and each record in boards.sides keeps its runs in those lists. For a view,
// arenaprepare must come first: it sets which records are present and how they face, which
// drawboardsfar and drawboardsnear then use to split the work. breakglass and boardhit start the
// two effects, while moveshards and moveboards advance them from the tick at which they began. The
// shared state is in boards, arenastate and the scratch list collected.
boardsstate boards{};
std::array<int32_t, 18> standsectionflags{};
uint32_t glasslinecolour = 0;
uint8_t *glassaliastable = nullptr;

// Drawn in turn by shard number, n % 8, so shard 9 takes the second entry. The top byte is the
// alpha, which varies from pane piece to pane piece along with the grey.
const std::array<uint32_t, 8> shardcolours{0x50DCDCDCu, 0x78BEBEBEu, 0x8C787878u, 0x46DCDCDCu,
                                           0x32AAAAAAu, 0x5AC8C8C8u, 0x96787878u, 0xB4DCDCDCu};

namespace {

// A render interface means the 3D path; null means the software paths, which depend on remap and
// span tables instead of render states.
bool d3() { return renderabout != nullptr; }

// The calls noted while a test records them (no text is made otherwise).
void note(const char *what) {
  if (arenalog != nullptr) arenanote(what);
}
void note(const char *what, int32_t value) {
  if (arenalog != nullptr) arenanote(std::string(what) + " " + std::to_string(value));
}

// The block "GLASS": built points, moved points, view-space points (3 a
// shard), then the velocities (1 a shard).
vector3 *glasspoints(int32_t part, int32_t shard, int32_t k) {
  // Without a block there is no shard storage, so the accessors give null and callers must have
  // checked boards.glassblock. The index counts vector3 entries: part 1, shard 2, corner 1 is
  // entry shardmax * 3 + 7.
  if (boards.glassblock == nullptr) return nullptr;
  auto *p = reinterpret_cast<vector3 *>(boards.glassblock);
  return &p[size_t(part) * shardmax * 3 + size_t(shard) * 3 + size_t(k)];
}

vector3 *shardview(int32_t shard) { return glasspoints(2, shard, 0); }

// The instance of the detail level in use, which may be null; the passes test it before drawing.
oriinstance *activeinstance() { return arena.boards[size_t(boardsmodel())]; }

// Takes 16 random bits and divides by 65535, so both 0.0 and 1.0 can come out.
float random01() { return float(randomnum() & 0xFFFF) / 65535.0f; }

float randomrange(float lo, float hi) { return lo + (hi - lo) * random01(); }

// The inside of a model's side record: its glass faces' numbers.
const int32_t *glassfaces(const boardside &s, int32_t m) { return boards.glass.data() + s.glassfirst[size_t(m)]; }

void push(std::vector<int32_t> &list, int32_t face) { list.push_back(face); }

// ---- glass table ------------------------------------------------------------

uint32_t displaycolour(uint32_t r, uint32_t g, uint32_t b) {
  // In 16-bit software the colour stays packed as ARGB. In 8-bit it becomes a palette index, from
  // the inverse table when one is loaded and from a nearest-colour search otherwise.
  if (sceneparams.soft16 != 0) return 0xFF000000u | r << 16 | g << 8 | b;
  if (inversetable != nullptr) return inversetable[inverseindex(r, g, b)];
  return uint32_t(nearestcolour(nullptr, 0xFF000000u | r << 16 | g << 8 | b));
}

// A table that was not built leaves the previous one in force. This does not touch
// boards.glasskey, so a caller that mixes it with selectglasstable must make sure the remembered
// key differs from the next one asked for, or that call returns early and the wrong table stays.
void usetable(int32_t table) {
  if (sceneparams.soft16 != 0) {
    if (arenatables.ramp[size_t(table)] != nullptr) setspantable(arenatables.ramp[size_t(table)]);
  } else if (arenatables.remap[size_t(table)] != nullptr) {
    setremaptable(arenatables.remap[size_t(table)]);
  }
}

// ---- node routines ------------------------------------------------------------

void drawchildpart(oriinstance *in, int32_t ispart, int32_t index, int32_t mode) { oridrawnodepart(in, ispart, index, mode); }

void drawopendoor(oriinstance *in, int32_t m, int32_t slot) {
  // Door parts are drawn here for model 1 alone. The slot's closed record is dropped by
  // arenavisibility while the door is open, so this part takes its place.
  if (m != 1 || arenastate.doors[size_t(slot)] == 0) return;
  const int32_t part = boards.parts[1].odoor[size_t(slot)];
  if (part >= 0) oridrawpart(in, part);
}

// Around the box and bench routines: the texture state kept, and depth mode
// 1 on the 3D path.
struct nodeframe {
  nodeframe() {
    texgrouppush();
    if (d3()) pushdepthmode(1);
  }
  ~nodeframe() {
    if (d3()) popdepthmode();
    texgrouppop();
  }
};

// Node callback for the backs of boxes and benches. On the software paths it picks the light or
// dark glass table from orisideflag before the part is drawn; on the 3D path it just draws.
void backpart(intptr_t, oriinstance *in, int32_t ispart, int32_t index, int32_t mode) {
  note("backpart");
  if (!d3()) selectglasstable(orisideflag);
  drawchildpart(in, ispart, index, mode);
}

// The box and bench routines: the node's child part (or, for the
// timekeeper's box at the arena's detail, the timekeeper's own instance),
// the open doors of its slots, then the draw zone of what stands inside.
struct boxnode {
  const char *name;
  std::array<int32_t, 2> doors;  // door slots, -1 none
  int32_t zone;
  bool timekeeper;
};
constexpr boxnode penaltybox0{"penaltybox 0", {0, -1}, 6, false};
constexpr boxnode penaltybox1{"penaltybox 1", {1, -1}, 8, false};
constexpr boxnode bench0{"bench 0", {2, 4}, 2, false};
constexpr boxnode bench1{"bench 1", {3, 5}, 4, false};
constexpr boxnode timekeeper{"timekeeper", {-1, -1}, 7, true};
constexpr boxnode benchgap{"benchgap", {-1, -1}, 3, false};

void drawtimekeeper() {
  oriinstance *t = arena.timekeep;
  // The timekeeper is an instance of its own, so its points must be transformed and projected here
  // before either draw. A model with partitions goes through its tree for ordering, one without is
  // drawn straight.
  oritransforminstance(t);
  oriprojectinstance(t);
  texgroupuse(arena.timekeepgroup);
  if (t->model->partitions > 0) oridrawtree(t, 0);
  else oridraw(t);
}

// The node description is a template argument, so each instantiation is a plain function whose
// address fits orinoderoutine. The callback's own number, m, carries the detail model and decides
// whether open doors are drawn.
template <const boxnode &node>
void boxnoderoutine(intptr_t m, oriinstance *in, int32_t ispart, int32_t index, int32_t mode) {
  note(node.name);
  nodeframe frame;
  if (node.timekeeper && tkboxdetail != 0 && arena.timekeep != nullptr) drawtimekeeper();
  else drawchildpart(in, ispart, index, mode);
  for (int32_t slot : node.doors)
    if (slot >= 0) drawopendoor(in, int32_t(m), slot);
  // The zone comes after the box's part and its open doors, so what stands inside is drawn over
  // them.
  drawzone(node.zone);
}

void setnode(oriinstance *in, const char *name, int32_t child, orinoderoutine routine, int32_t m) {
  // A model that lacks the named node is left without the callback, so the lower detail model may
  // omit nodes.
  const int32_t node = orilocatenode(in, name);
  if (node >= 0) orisetnodecallback(in, node, child, routine, intptr_t(m));
}

// The box of a part in the instance's points.
void partbox(oriinstance *in, int32_t part, vector3 &lo, vector3 &extent) {
  // The bounds start inverted so the first point replaces them. A missing part (-1) or one without
  // usable faces keeps them, giving lo 999999 and an extent of -1999998 on each axis.
  vector3 mn{999999.0f, 999999.0f, 999999.0f}, mx{-999999.0f, -999999.0f, -999999.0f};
  const orimodel *m = in->model;
  auto add = [&](int32_t f) {
    if (f < 0 || f >= m->faces) return;
    const int32_t *v = orifacevertices(m, f);
    for (int32_t j = 0; j < facecount(orifacedraw(m, f)); j++) {
      // Vertex numbers outside the instance's points are skipped, so a bad index cannot read past
      // the working array.
      if (v[j] < 0 || v[j] >= in->points) continue;
      const vector3 &p = in->working[v[j]];
      mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
      mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
    }
  };
  if (part >= 0) {
    int32_t count = 0, first = 0;
    // A part stores its faces either as a run of consecutive numbers or as an explicit list; the
    // flag tells which, and both end in the same add.
    if (oripartflags(m, part) & pf_range) {
      origetpartrange(m, part, &count, &first);
      for (int32_t f = first; f < first + count; f++) add(f);
    } else {
      const int32_t *list = nullptr;
      origetpartfaces(m, part, &count, &list);
      for (int32_t i = 0; i < count; i++) add(list[i]);
    }
  }
  lo = mn;
  extent = {mx.x - mn.x, mx.y - mn.y, mx.z - mn.z};
}

// Appends one face to the list of its material and raises the record's count for model m. The
// record's first indices are set before its faces are sorted, so a record must be finished before
// the next one starts or the runs would mix.
void sortface(oriinstance *in, int32_t m, boardside &s, int32_t face) {
  const boardsmodelparts &p = boards.parts[size_t(m)];
  if (face < 0 || face >= in->model->faces) return;
  const int32_t mat = facematerial(orifacedraw(in->model, face));
  const size_t k = size_t(m);
  if (mat == p.bbck || mat == p.bck2 || mat == p.bdor) {
    push(boards.backs, face);
    s.backcount[k]++;
  } else if (mat == p.glassline) {
    push(boards.lines, face);
    s.linecount[k]++;
  } else if (mat == p.glass) {
    // The first glass face of a record supplies the point and normal that arenavisibility tests
    // for records 4 to 27. They are kept once for both models, so the model bound last supplies
    // them.
    if (s.glasscount[k] == 0) {
      const int32_t *v = orifacevertices(in->model, face);
      if (facecount(orifacedraw(in->model, face)) >= 3) {
        const vector3 &a = in->working[v[0]], &b = in->working[v[1]], &c = in->working[v[2]];
        s.glasspoint = a;
        vector3 e1{c.x - b.x, c.y - b.y, c.z - b.z}, e0{b.x - a.x, b.y - a.y, b.z - a.z};
        // The normal is (c - b) x (b - a). With a = (0,0,0), b = (1,0,0) and c = (1,1,0) it is
        // (0,0,-1), the opposite of the usual (b - a) x (c - b); swapping the operands would turn
        // every facing result round.
        vector3 n{e1.y * e0.z - e1.z * e0.y, e1.z * e0.x - e1.x * e0.z, e1.x * e0.y - e1.y * e0.x};
        const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // A degenerate face has length 0 and keeps its zero vector instead of being divided by it.
        if (len > 0.0f) n = {n.x / len, n.y / len, n.z / len};
        s.glassnormal = n;
      }
    }
    push(boards.glass, face);
    s.glasscount[k]++;
  } else if (mat == p.bordtop) {
    push(boards.tops, face);
    s.topcount[k]++;
  } else {
    push(boards.others, face);
    s.othercount[k]++;
  }
}

// The faces of a list of sides, collected for one draw.
std::vector<int32_t> collected;

void collectglass(int32_t m, int32_t key, bool &leftout) {
  for (int32_t i = 0; i < boardsidecount; i++) {
    const boardside &s = boards.sides[size_t(i)];
    if (s.present != 1 || s.facing != key) continue;
    const int32_t *f = glassfaces(s, m);
    for (int32_t j = 0; j < s.glasscount[size_t(m)]; j++) {
      // The broken pane is left out of the batch and reported, so the caller can draw the shards
      // in its place. With broken at -1 no index matches and all panes are collected.
      if (j == s.broken[size_t(m)]) {
        leftout = true;
        continue;
      }
      collected.push_back(f[j]);
    }
  }
}

void collectlines(int32_t m, int32_t last, int32_t key, bool all) {
  for (int32_t i = 0; i < last; i++) {
    const boardside &s = boards.sides[size_t(i)];
    // With all set, presence and facing are ignored and key has no effect; the far pass draws the
    // lines this way.
    if (!all && (s.present != 1 || s.facing != key)) continue;
    for (int32_t j = 0; j < s.linecount[size_t(m)]; j++) collected.push_back(boards.lines[size_t(s.linefirst[size_t(m)] + j)]);
  }
}

// The member pointers choose which first and count pair of the record goes with the given list.
// They must belong to the same material as list, or the indices point into other faces.
void collectrange(int32_t m, int32_t key, const std::vector<int32_t> &list,
                  std::array<int32_t, 2> boardside::*first, std::array<int32_t, 2> boardside::*count) {
  for (int32_t i = 0; i < boardsidecount; i++) {
    const boardside &s = boards.sides[size_t(i)];
    if (s.present != 1 || s.facing != key) continue;
    for (int32_t j = 0; j < (s.*count)[size_t(m)]; j++) collected.push_back(list[size_t((s.*first)[size_t(m)] + j)]);
  }
}

// facebatchdraw calls back with a face number alone, so the instance and the face routine travel
// through these two variables. They hold one batch at a time, so a batch must not start another
// from inside its routine.
oriinstance *batchinstance = nullptr;
int32_t (*batchroutine)(oriinstance *, const uint8_t *) = nullptr;
void batchface(int32_t face) {
  if (batchinstance != nullptr && batchroutine != nullptr) batchroutine(batchinstance, origetface(batchinstance->model, face));
}

void drawbatch(oriinstance *in, int32_t (*routine)(oriinstance *, const uint8_t *)) {
  if (collected.empty()) return;
  batchinstance = in;
  batchroutine = routine;
  facebatchdraw(batchface, in, int32_t(collected.size()), collected.data());
  // Clearing the instance makes batchface do nothing outside a batch.
  batchinstance = nullptr;
}

void drawcollected(oriinstance *in) {
  if (!collected.empty()) oridrawfaces(in, int32_t(collected.size()), collected.data());
}

// One face list of the sides present with this facing, drawn in one call.
void drawsides(oriinstance *in, int32_t m, int32_t key, const std::vector<int32_t> &list,
               std::array<int32_t, 2> boardside::*first, std::array<int32_t, 2> boardside::*count) {
  collected.clear();
  collectrange(m, key, list, first, count);
  drawcollected(in);
}

// The glass line faces of sides 0 .. last - 1 (all of them, or those present
// with this facing) as one hardware batch under depth mode 0.
void drawlinebatch(oriinstance *in, int32_t m, int32_t last, int32_t key, bool all,
                   int32_t (*routine)(oriinstance *, const uint8_t *)) {
  collected.clear();
  collectlines(m, last, key, all);
  pushdepthmode(0);
  drawbatch(in, routine);
  popdepthmode();
}

void drawtree(oriinstance *in, int32_t node) {
  if (node < 0) return;
  if (d3()) pushdepthmode(0);
  oridrawtree(in, node);
  if (d3()) popdepthmode();
}

// Draws the sections whose facing is 1, those seen across the ice. On the 3D path boards and tops
// go first and the translucent glass over them, then any shards and the glass lines; the software
// path draws the shadow part and then glass and lines together.
void farpass() {
  if (boards.hidden != 0) return;
  const int32_t m = boardsmodel();
  oriinstance *in = activeinstance();
  if (in == nullptr) return;
  texgroupuse(arena.boardsgroup);
  // Open door parts exist for the higher detail model alone.
  if (m == 1) drawdoorparts(1);
  if (d3()) {
    drawsides(in, m, 1, boards.others, &boardside::otherfirst, &boardside::othercount);
    drawsides(in, m, 1, boards.tops, &boardside::topfirst, &boardside::topcount);
  } else {
    // This also leaves the remembered key at 0. usetable(at_shadow) below changes the table
    // without telling glasskey, so selectglasstable(1) must find a different key to really load
    // the light glass table.
    selectglasstable(0);
  }
  bool leftout = false;
  collected.clear();
  collectglass(m, 1, leftout);
  if (d3()) {
    MORVEL_setstate(state_translucent, 1);
    drawbatch(in, facehwwhite);
    if (leftout) drawshards();
    MORVEL_setstate(state_translucent, 0);
    drawlinebatch(in, m, boardsidecount, 1, true, facehwline);
  } else {
    collectlines(m, boardsidecount, 1, true);
    usetable(at_shadow);
    if (boards.parts[size_t(m)].shadow >= 0) oridrawpart(in, boards.parts[size_t(m)].shadow);
    selectglasstable(1);
    drawcollected(in);
    // The shards follow the panes, and drawshards puts table 1 back because that key was in force
    // on entry.
    if (leftout) drawshards();
  }
}

// Draws the sections whose facing is 0, with the camera outside them. Reflections, lights and the
// shadow come first on the 3D path, then board backs and tops, and the glass last so that it
// blends over what is behind it.
void nearpass() {
  if (boards.hidden != 0) return;
  const int32_t m = boardsmodel();
  oriinstance *in = activeinstance();
  if (in == nullptr) return;
  const boardsmodelparts &p = boards.parts[size_t(m)];
  texgroupuse(arena.boardsgroup);
  if (d3()) {
    // Needs reflections switched on, a positive reflection alpha, and a card that is either the
    // Rage or has the 1555 alpha modulation.
    if (config.reflectionsenable != 0 && arenalighting.reflectalpha > 0 && (israge != 0 || alphamod1555 != 0)) {
      note("reflect");
      MORVEL_setstate(state_translucent, 1);
      if (p.reflect >= 0) oridrawpart(in, p.reflect);
      // (The Permedia 2 cannot blend the lights over the reflections.)
      if (permedia2card == 0 && arena.lights != nullptr) {
        note("lights");
        MORVEL_setstate(state_blend, 1);
        oridraw(arena.lights);
      }
      MORVEL_setstate(state_translucent, 0);
      MORVEL_setstate(state_blend, 0);
    }
    // The shadow part is drawn when the light level is above 0.9, so it goes while the lights are
    // lowered: at 0.9 or below it is skipped.
    if (arenalighting.level > 0.9f && p.shadow >= 0) {
      note("shadow");
      MORVEL_setstate(state_blend, 0);
      oridrawpart(in, p.shadow);
    }
  }
  if (m == 1) drawdoorparts(0);
  // Board backs are drawn through the back-face table. boards.glasskey does not record this, and
  // drawboardsnear has set it to -1, so the later selectglasstable(0) still takes effect.
  if (!d3()) usetable(at_backface);
  drawsides(in, m, 0, boards.backs, &boardside::backfirst, &boardside::backcount);
  drawsides(in, m, 0, boards.tops, &boardside::topfirst, &boardside::topcount);
  bool leftout = false;
  collected.clear();
  collectglass(m, 0, leftout);
  if (d3()) {
    MORVEL_setstate(state_translucent, 1);
    drawbatch(in, facehwgrey);
    MORVEL_setstate(state_translucent, 0);
    if (leftout) drawshards();
    // The limit of 28 leaves out the lines of the closed door records, 28 and up, which the far
    // pass does include.
    drawlinebatch(in, m, 28, 0, false, facehwdark);
  } else {
    if (leftout) drawshards();
    collectlines(m, 28, 0, false);
    selectglasstable(0);
    drawcollected(in);
  }
}

// ---- shards ---------------------------------------------------------------------

void addshard(const vector3 &a, const vector3 &b, const vector3 &c) {
  // Shards beyond the block's capacity are dropped, which keeps every later index inside the
  // reserved memory.
  if (boards.shardcount >= shardmax) return;
  const int32_t n = boards.shardcount++;
  const vector3 pts[3] = {a, b, c};
  for (int32_t k = 0; k < 3; k++) {
    vector3 p = pts[k];
    // Each corner is shifted by up to 2 units in x and z on its own, so neighbouring shards no
    // longer share exact edges. Height is left alone, and the built and moved copies start out
    // equal.
    p.x += randomrange(-2.0f, 2.0f);
    p.z += randomrange(-2.0f, 2.0f);
    *glasspoints(0, n, k) = p;
    *glasspoints(1, n, k) = p;
  }
  vector3 &v = *shardvelocity(n);
  v.x = randomrange(-2.0f, 2.0f);
  v.z = randomrange(-2.0f, 2.0f);
  // The upward speed is at least 2 units a tick, so a freed shard rises before it falls.
  v.y = randomrange(2.0f, 10.0f);
}

// Picks a point in the triangle by weights that add up to 1. A pair outside the triangle is
// mirrored back: a = 0.8 and b = 0.6 become 0.2 and 0.4, leaving c = 0.4. That keeps the spread
// even, where scaling the pair would crowd points along one edge.
vector3 randompoint(const vector3 &p0, const vector3 &p1, const vector3 &p2) {
  float a = random01(), b = random01();
  if (a + b > 1.0f) {
    a = 1.0f - a;
    b = 1.0f - b;
  }
  const float c = 1.0f - a - b;
  return {c * p0.x + a * p1.x + b * p2.x, c * p0.y + a * p1.y + b * p2.y, c * p0.z + a * p1.z + b * p2.z};
}

// A distance in x and z truncated to an integer; one that is no number or
// beyond any integer counts as farther than everything.
int64_t truncdistance(float dx, float dz) {
  const float d = std::sqrt(dx * dx + dz * dz);
  return d >= 0.0f && d < 9.0e18f ? int64_t(d) : INT64_MAX;
}

vector3 mid(const vector3 &a, const vector3 &b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f}; }

// Divides the triangle at a random inner point into three and recurses; depth 1 stores the piece.
// A call with depth 4 asks for 3 * 3 * 3 = 27 shards.
void split(const vector3 &a, const vector3 &b, const vector3 &c, int32_t depth) {
  if (depth <= 1) {
    addshard(a, b, c);
    return;
  }
  const vector3 r = randompoint(a, b, c);
  split(a, b, r, depth - 1);
  split(b, c, r, depth - 1);
  split(c, a, r, depth - 1);
}

void buildshards() {
  const int32_t pane = arenastate.breakpane;
  if (pane < 0) return;
  // Marks the pane as broken in both models before any shard is made, so the draw passes leave it
  // out even when the code below returns early.
  boardside &s = boards.sides[size_t(pane)];
  s.broken[0] = arenastate.breaklowface;
  s.broken[1] = arenastate.breakmainface;
  oriinstance *in = arena.boards[1];
  // Shards are cut from model 1's pane whatever detail is shown. Without that model or a face in
  // it the pane is simply missing, and moveshards clears the break at its next call because no
  // shard is above the ice.
  if (in == nullptr || s.broken[1] < 0) return;
  const int32_t face = glassfaces(s, 1)[s.broken[1]];
  const int32_t *v = orifacevertices(in->model, face);
  // The four corners read next need a face with at least four vertices.
  if (facecount(orifacedraw(in->model, face)) < 4) return;
  const vector3 p0 = in->working[v[0]], p1 = in->working[v[1]], p2 = in->working[v[2]], p3 = in->working[v[3]];
  const vector3 r = randompoint(p0, p1, p2);
  const vector3 m1 = mid(p3, r);
  vector3 m2 = mid(p2, r);
  boards.shardcount = 0;
  // With four held shards, the first four added are whole triangles. Their order matters:
  // moveshards keeps shard numbers below breakheld in place, so they must come before the split
  // pieces. This case asks for 4 + 2 * 27 = 58 shards, the other for 4 * 27 = 108.
  if (arenastate.breakheld == 4) {
    // Lifts the inner point to at least the hit height, so the pieces left standing reach up to
    // where the glass was struck.
    m2.y = std::max(m2.y, float(arenastate.breakheight));
    addshard(p0, p3, m1);
    addshard(p0, p1, m1);
    addshard(p1, m1, m2);
    addshard(p1, p2, m2);
    split(p2, p3, m2, 4);
    split(p3, m1, m2, 4);
  } else {
    split(p0, p3, m1, 4);
    split(p0, p1, m1, 4);
    split(p1, p2, m1, 4);
    split(p2, p3, m1, 4);
  }
}

// The nearest glass face of records 0..29 in a model, in x and z: its
// record and the face's index among the record's glass faces.
bool nearestpane(int32_t m, const vector3 &p, int32_t &pane, int32_t &index) {
  oriinstance *in = arena.boards[size_t(m)];
  if (in == nullptr) return false;
  // Compares the middle of each face's first two vertices with the point. Presence and facing are
  // not looked at, and on equal truncated distances the earlier face stays. A model without glass
  // faces in these records leaves pane at -1 and gives false.
  int64_t best = INT64_MAX;
  pane = -1;
  index = -1;
  for (int32_t i = 0; i < 30; i++) {
    const boardside &s = boards.sides[size_t(i)];
    const int32_t *f = glassfaces(s, m);
    for (int32_t j = 0; j < s.glasscount[size_t(m)]; j++) {
      const int32_t *v = orifacevertices(in->model, f[j]);
      const vector3 &a = in->working[v[0]], &b = in->working[v[1]];
      const int64_t d = truncdistance((a.x + b.x) * 0.5f - p.x, (a.z + b.z) * 0.5f - p.z);
      if (d < best) {
        best = d;
        pane = i;
        index = j;
      }
    }
  }
  return pane >= 0;
}

}  // namespace

// Gives the model number used as index throughout: 1 for the detailed boards, 0 for the simple
// ones.
int32_t boardsmodel() { return boardsdetail != 0 ? 1 : 0; }

vector3 *shardbuilt(int32_t shard) { return glasspoints(0, shard, 0); }
vector3 *shardmoved(int32_t shard) { return glasspoints(1, shard, 0); }
vector3 *shardvelocity(int32_t shard) {
  if (boards.glassblock == nullptr) return nullptr;
  auto *p = reinterpret_cast<vector3 *>(boards.glassblock);
  // Velocities lie behind three groups of shardmax * 3 points, hence the offset of shardmax * 9.
  return &p[size_t(shardmax) * 9 + size_t(shard)];
}

void resetboards() {
  // The block has to be released before the state is replaced, because the assignment drops the
  // pointer to it.
  if (boards.glassblock != nullptr) purgememadr(boards.glassblock);
  boards = boardsstate{};
  boards.glasskey = -1;
  for (boardsmodelparts &p : boards.parts) {
    p = boardsmodelparts{};
    // All-ones bytes read as -1 in an int32_t, the value the drawing code takes for a node or part
    // that was not found.
    std::memset(&p, 0xFF, sizeof p);
  }
  standsectionflags = {};
  glasslinecolour = 0;
  glassaliastable = nullptr;
  collected.clear();
}

namespace {

// The five face lists and the top points, empty.
void clearfacelists() {
  for (std::vector<int32_t> *list : {&boards.others, &boards.backs, &boards.lines, &boards.glass, &boards.tops})
    list->clear();
  // These are pointers into an instance's working points, so they must be gone before that
  // instance is.
  boards.toppoints.clear();
}

}  // namespace

void unbindarenaparts() {
  // Goes first so the shard block is released and the panes marked whole; then the lists that
  // refer to the models are emptied and the remembered glass table is forgotten.
  clearglass();
  clearfacelists();
  boards.hidden = 0;
  boards.glasskey = -1;
}

// Looks up the materials, nodes, parts and morphs of one model and sorts its faces into the shared
// lists. Model 0 has to be bound before model 1: binding 0 empties the lists, and 1 appends behind
// it. In the other order model 1's runs would point into lists that were emptied and refilled.
void bindarenaparts(oriinstance *in, int32_t m) {
  if (in == nullptr || (m != 0 && m != 1)) return;
  const size_t k = size_t(m);
  boardsmodelparts &p = boards.parts[k];
  // 1.
  p.glassline = oriinstlocatematerial(in, "glassline");
  p.glass = oriinstlocatematerial(in, "glass");
  p.bordtop = oriinstlocatematerial(in, "bordtop");
  p.bbck = oriinstlocatematerial(in, "Bbck");
  p.bck2 = oriinstlocatematerial(in, "Bck2");
  p.bdor = oriinstlocatematerial(in, "BDor");
  if (m == 0) clearfacelists();
  // 2.
  p.lid = orilocatenode(in, "lid");
  p.bncback = orilocatenode(in, "bncback");
  p.boxback = orilocatenode(in, "boxback");
  p.nwdiv = orilocatenode(in, "nwdiv");
  p.sediv = orilocatenode(in, "sediv");
  if (m == 1) {
    // The two long sides' boxes are taken from model 1 and then serve both models in
    // arenavisibility: index 0 is side0, index 1 is side2.
    partbox(in, oriinstlocatepart(in, "side0"), boards.boxmin[0], boards.boxextent[0]);
    partbox(in, oriinstlocatepart(in, "side2"), boards.boxmin[1], boards.boxextent[1]);
  }
  // 3.
  setnode(in, "boxndiv", 0, boxnoderoutine<penaltybox0>, m);
  setnode(in, "boxsdiv", 0, boxnoderoutine<penaltybox1>, m);
  setnode(in, "boxsdiv", 2, boxnoderoutine<timekeeper>, m);
  setnode(in, "bncndiv", 0, boxnoderoutine<bench0>, m);
  setnode(in, "bncndiv", 2, boxnoderoutine<benchgap>, m);
  setnode(in, "bncsdiv", 0, boxnoderoutine<bench1>, m);
  setnode(in, "boxback", 1, backpart, m);
  setnode(in, "bncback", 1, backpart, m);
  // On the software paths the four outer nodes also need the callback, since each back part has to
  // choose its glass table by the side it is seen from.
  if (!d3())
    for (const char *name : {"boxnorth", "boxsouth", "bncnorth", "bncsouth"}) setnode(in, name, 1, backpart, m);
  // 4.
  p.door6 = m == 1 ? oriinstlocatemorph(in, "door6") : -1;
  p.door7 = m == 1 ? oriinstlocatemorph(in, "door7") : -1;
  for (int32_t i = 0; i < 8; i++) {
    char name[16];
    formattext(name, sizeof name, "odoor%d", i);
    p.odoor[size_t(i)] = oriinstlocatepart(in, name);
    formattext(name, sizeof name, "tdoor%d", i);
    p.tdoor[size_t(i)] = m == 1 ? oriinstlocatepart(in, name) : -1;
  }
  p.reflect = oriinstlocatepart(in, "reflect");
  p.shadow = oriinstlocatepart(in, "SHDW");
  // 5.
  if (!d3())
    for (const char *name : {"SHDW", "Bbck", "Bck2", "BDor"}) {
      const int32_t mat = oriinstlocatematerial(in, name);
      // The software paths draw these materials with a flat routine of their own, and a material
      // the model lacks is passed over.
      if (mat >= 0) orisetfaceroutine(in, mat, faceflatnear2);
    }
  // 6.
  for (int32_t i = 0; i < boardsidecount; i++) {
    boardside &s = boards.sides[size_t(i)];
    char name[16];
    // Records 0 to 27 are sides and the rest closed doors: record 31 looks for "cdoor3".
    if (i < 28) formattext(name, sizeof name, "side%d", i);
    else formattext(name, sizeof name, "cdoor%d", i - 28);
    const int32_t part = oriinstlocatepart(in, name);
    s.part[k] = part;
    s.present = 1;
    s.broken[k] = -1;
    // Each run starts at the present end of its list, so the faces sorted for this record follow
    // directly after it.
    s.otherfirst[k] = int32_t(boards.others.size());
    s.backfirst[k] = int32_t(boards.backs.size());
    s.linefirst[k] = int32_t(boards.lines.size());
    s.glassfirst[k] = int32_t(boards.glass.size());
    s.topfirst[k] = int32_t(boards.tops.size());
    s.othercount[k] = s.backcount[k] = s.linecount[k] = s.glasscount[k] = s.topcount[k] = 0;
    s.toppointfirst[k] = int32_t(boards.toppoints.size());
    s.toppointcount[k] = 0;
    // A missing part keeps its record with zero counts, so the loops over it do nothing.
    if (part < 0) continue;
    int32_t count = 0;
    // Records 4 to 27 give their faces as a list, while 0 to 3 and the doors are read as a run of
    // consecutive numbers.
    if (i >= 4 && i < 28) {
      const int32_t *list = nullptr;
      oriinstgetpartfaces(in, part, &count, &list);
      for (int32_t j = 0; j < count && list != nullptr; j++) sortface(in, m, s, list[j]);
    } else {
      int32_t first = 0;
      origetpartrange(in->model, part, &count, &first);
      for (int32_t j = 0; j < count; j++) sortface(in, m, s, first + j);
    }
  }
  // 7.
  for (int32_t r = 0; r < 4; r++) {
    boardside &s = boards.sides[size_t(r)];
    s.toppointfirst[k] = int32_t(boards.toppoints.size());
    for (int32_t j = 0; j < 20; j++) {
      char name[16];
      formattext(name, sizeof name, "gt%d%02d", r, j);
      const int32_t t = oriinstlocatetag(in, name);
      if (t < 0 || t >= in->points) break;
      // Stores the address of the working point itself, so the ripple moves the model directly.
      // The pointers hold just as long as the instance keeps that array.
      boards.toppoints.push_back(&in->working[t]);
      s.toppointcount[k]++;
    }
  }
}

// Stores the open state of door slot 0 to 7. Slots 0 to 5 need nothing more, since the draw code
// reads the flag; 6 and 7 are gates whose points must be morphed. The value is cut to 8 bits, so
// 256 would be stored as 0.
void arenasetlight(int32_t slot, int32_t value) {
  if (slot < 0 || slot > 7) return;
  arenastate.doors[size_t(slot)] = uint8_t(value);
  if (slot < 6) return;
  // The gates are rebuilt, not stacked: the model points, the glass morph,
  // then each gate at its slot's weight.
  oriinstance *in = arena.boards[1];
  if (in == nullptr) return;
  // Puts all the model's points back, which also drops the glass morph; that is why the morph is
  // added again before the gates.
  oriresetpoints(in);
  if (arena.glassmorph != 0) {
    char morph[16];
    formattext(morph, sizeof morph, "glass%d", arena.glassmorph);
    const int32_t g = oriinstlocatemorph(in, morph);
    if (g >= 0) orimorphinstanceadd(in, g, 1.0f);
  }
  const boardsmodelparts &p = boards.parts[1];
  if (p.door6 >= 0 && arenastate.doors[6] != 0) orimorphinstanceadd(in, p.door6, float(arenastate.doors[6]));
  if (p.door7 >= 0 && arenastate.doors[7] != 0) orimorphinstanceadd(in, p.door7, float(arenastate.doors[7]));
}

// Sets hidden, each record's present and facing, and the stand section flags from the scene
// camera. The passes and the stands rely on these, so it must run before they draw.
void arenavisibility(int32_t m) {
  oriinstance *in = arena.boards[size_t(m)];
  if (in == nullptr) return;
  const boardsmodelparts &p = boards.parts[size_t(m)];
  const float x = scenecamera.x, z = scenecamera.z;
  auto &sides = boards.sides;
  // With the lid node out of view, nothing of the boards is drawn and all stand sections are
  // marked as seen. The records keep their old flags, which is harmless because both passes return
  // on hidden.
  if (p.lid >= 0 && oritestnode(in, p.lid) == 0) {
    boards.hidden = 1;
    standsectionflags.fill(1);
    return;
  }
  boards.hidden = 0;
  // A model without the dividing node counts as visible there, so its sections are still drawn.
  const int32_t nw = p.nwdiv >= 0 ? (oritestnode(in, p.nwdiv) != 0 ? 1 : 0) : 1;
  const int32_t se = p.sediv >= 0 ? (oritestnode(in, p.sediv) != 0 ? 1 : 0) : 1;
  // The box and facing tests below work in the instance's space, so its transform stays pushed
  // until they are done.
  oripushtransform(in);
  const int32_t box0 = oriboxvisible(&boards.boxmin[0], &boards.boxextent[0]) != 0 ? 1 : 0;
  const int32_t box2 = oriboxvisible(&boards.boxmin[1], &boards.boxextent[1]) != 0 ? 1 : 0;
  // The two divider nodes and the two side boxes between them set present for all 36 records, so
  // no flag from the last view survives.
  for (int32_t r : {3, 34, 35}) sides[size_t(r)].present = nw;
  for (int32_t r = 16; r <= 27; r++) sides[size_t(r)].present = nw;
  sides[1].present = se;
  for (int32_t r = 4; r <= 15; r++) sides[size_t(r)].present = se;
  for (int32_t r : {0, 30, 31, 32, 33}) sides[size_t(r)].present = box0;
  for (int32_t r : {2, 28, 29}) sides[size_t(r)].present = box2;
  // Facing.
  const int32_t f2 = x <= arena.maxx ? 1 : 0, f0 = x >= arena.minx ? 1 : 0;
  const int32_t f1 = z >= arena.minz ? 1 : 0, f3 = z <= arena.maxz ? 1 : 0;
  for (int32_t r : {2, 28, 29}) sides[size_t(r)].facing = f2;
  for (int32_t r : {0, 30, 31, 32, 33}) sides[size_t(r)].facing = f0;
  sides[1].facing = f1;
  for (int32_t r : {3, 34, 35}) sides[size_t(r)].facing = f3;
  // The remaining sections are not parallel to an axis limit, so they use the glass point and
  // normal that sortface stored.
  for (int32_t r = 4; r <= 27; r++)
    sides[size_t(r)].facing = orinodefacing(&sides[size_t(r)].glasspoint, &sides[size_t(r)].glassnormal);
  oripoptransform();
  // The stand sections.
  const float benchx = arena.benchpoint != nullptr ? arena.benchpoint->x : 0.0f;
  const float boxx = arena.boxpoint != nullptr ? arena.boxpoint->x : 0.0f;
  for (int32_t i = 0; i <= 3; i++) standsectionflags[size_t(i)] = x >= benchx ? 1 : 0;
  for (int32_t i = 9; i <= 12; i++) standsectionflags[size_t(i)] = x <= boxx ? 1 : 0;
  standsectionflags[6] = f3;
  standsectionflags[15] = f1;
  // Pairs of stand section and board record: the section takes the facing of the boards before it.
  // Together with the lines above this fills all 18 flags.
  static const int32_t sectionof[8][2] = {{4, 26}, {5, 23}, {7, 20}, {8, 17}, {13, 14}, {14, 11}, {16, 8}, {17, 5}};
  for (const auto &e : sectionof) standsectionflags[size_t(e[0])] = sides[size_t(e[1])].facing;
  // Open doors hide their closed records.
  const int32_t last = m == 0 ? 7 : 5;
  for (int32_t slot = 0; slot <= last; slot++)
    if (arenastate.doors[size_t(slot)] != 0) sides[size_t(28 + slot)].present = 0;
}

void arenaprepare() {
  // The node and box tests clip against the 3D library's view size: the
  // view's bounds (the scene's size without a window).
  viewpixelwidth = viewbounds.maxx > 0 ? viewbounds.maxx >> 16 : scenewidth;
  viewpixelheight = viewbounds.maxy > 0 ? viewbounds.maxy >> 16 : sceneheight;
  const int32_t m = boardsmodel();
  arenavisibility(m);
  oriinstance *in = arena.boards[size_t(m)];
  // Transforming and projecting is skipped when the boards are out of view, as neither pass will
  // read the points.
  if (boards.hidden == 0 && in != nullptr) {
    oritransforminstance(in);
    oriprojectinstance(in);
  }
  standsvisibility();
  if (arenalighting.dim != 0) swayspotlights();
  const vector3 eye{scenecamera.x, scenecamera.y, scenecamera.z};
  updateviewcameras(&eye, reinterpret_cast<const matrix3 *>(scenecamera.m));
}

// Draws model 1's open door parts for the sections with this facing. It tests the long side's own
// record (2, 0 or 3), because the closed door's record has present 0 while the door is open.
void drawdoorparts(int32_t key) {
  oriinstance *in = arena.boards[1];
  if (in == nullptr) return;
  const boardsmodelparts &p = boards.parts[1];
  auto draw = [&](int32_t slot) {
    if (arenastate.doors[size_t(slot)] != 0 && p.tdoor[size_t(slot)] >= 0) {
      note("tdoor", slot);
      oridrawpart(in, p.tdoor[size_t(slot)]);
    }
  };
  const auto &s = boards.sides;
  if (s[2].present == 1 && s[2].facing == key)
    for (int32_t slot : {0, 1}) draw(slot);
  if (s[0].present == 1 && s[0].facing == key)
    for (int32_t slot : {2, 4, 3, 5}) draw(slot);
  if (s[3].present == 1 && s[3].facing == key)
    for (int32_t slot : {6, 7}) draw(slot);
}

// Loads the light table for key 1 and the dark one otherwise, with the matching line colour and
// alias table. A repeated key costs nothing; setting boards.glasskey to -1 forces the next call to
// load, which is needed after other code has changed the table.
void selectglasstable(int32_t key) {
  if (d3() || key == boards.glasskey) return;
  boards.glasskey = key;
  if (key == 1) {
    usetable(at_lightglass);
    if (sceneparams.soft16 == 0) glassaliastable = arena.aliastables[3];
    glasslinecolour = displaycolour(255, 255, 255);
  } else {
    usetable(at_darkglass);
    if (sceneparams.soft16 == 0) glassaliastable = arena.aliastables[2];
    glasslinecolour = displaycolour(0, 0, 0);
  }
  // The boards' line routine draws in the table's line colour.
  markingarena.boardlinecolour = glasslinecolour;
  markingarena.boardlinetable = glassaliastable;
}

void drawgoallamp(int32_t end) {
  if (boards.hidden != 0) return;
  // While either gate at end 1 is open, that end's lamp is not drawn at all.
  if (end == 1 && (arenastate.doors[6] != 0 || arenastate.doors[7] != 0)) return;
  oriinstance *in = activeinstance();
  if (in == nullptr) return;
  note("goallamp", end);
  const int32_t part = arena.goallampparts[size_t(boardsmodel())][size_t(end & 1)];
  if (part >= 0) oridrawpart(in, part);
  const int32_t state = arenastate.goallight[0];
  // The lamp part above is drawn in any case; the glow needs a burning light on the 3D path with
  // gouraud shading and additive blending.
  if (state == 0 || !d3() || hasgouraud == 0 || hasadditive == 0) return;
  // Red glows at the scoring end alone, green at both ends.
  if (state != 2 && arenastate.goallight[1] != end) return;
  // The four lamp points are ordered red 0, red 1, green 0, green 1: green at end 1 uses index 3.
  const vector3 *lamp = arena.goallamppoints[size_t((state == 1 ? 0 : 2) + (end & 1))];
  if (lamp == nullptr) return;
  vector3 view{};
  screenpoint screen{};
  if (sceneviewpos(lamp, &view, &screen) == 0) return;
  MORVEL_setstate(state_culling, 0);
  // The glow must not write depth, or it would hide things drawn later behind it. Depth writes are
  // switched on again below.
  MORVEL_setstate(state_depthwrite, 0);
  MORVEL_setstate(state_translucent, 1);
  texnone();
  MORVEL_setstate(state_blend, 1);
  glowrecord g{};
  g.point = view;
  g.size = 96.0f;
  g.intensity = 1.0f;
  g.spread = 3.14159265f;
  g.flags = glow_omni;
  g.colour = state == 1 ? 0xFFFF0000u : 0xFF00FF00u;
  drawlightglow(g);
  MORVEL_setstate(state_translucent, 0);
  MORVEL_setstate(state_blend, 0);
  MORVEL_setstate(state_depthwrite, 1);
}

void drawboardsfar() {
  note("drawboardsfar");
  // Other drawing may have changed the table since the last pass, so the remembered key is dropped
  // and the first selectglasstable really loads.
  boards.glasskey = -1;
  texgroupuse(arena.boardsgroup);
  const float x = scenecamera.x, z = scenecamera.z;
  // Uses the opposite comparisons to drawboardsnear, so each lamp and each back tree is drawn in
  // one of the two passes and never in both. At z equal to maxz, lamp 1 belongs to the far pass.
  if (z <= arena.maxz) drawgoallamp(1);
  if (z >= arena.minz) drawgoallamp(0);
  for (oriinstance *in : arena.boards)
    if (in != nullptr) in->status |= os_clip;
  oriinstance *in = activeinstance();
  const boardsmodelparts &p = boards.parts[size_t(boardsmodel())];
  if (in != nullptr && x <= arena.maxx) drawtree(in, p.boxback);
  if (in != nullptr && x >= arena.minx) drawtree(in, p.bncback);
  farpass();
}

void drawboardsnear() {
  note("drawboardsnear");
  boards.glasskey = -1;
  // The order is the reverse of the far pass: with the camera outside, the boards lie farther away
  // than the box backs and the lamps, so they are drawn first.
  nearpass();
  const float x = scenecamera.x, z = scenecamera.z;
  oriinstance *in = activeinstance();
  const boardsmodelparts &p = boards.parts[size_t(boardsmodel())];
  if (in != nullptr && x > arena.maxx) drawtree(in, p.boxback);
  if (in != nullptr && x < arena.minx) drawtree(in, p.bncback);
  if (z > arena.maxz) drawgoallamp(1);
  if (z < arena.minz) drawgoallamp(0);
}

// ---- the glass break --------------------------------------------------------------

void unbreakpanes() {
  for (boardside &s : boards.sides) s.broken = {-1, -1};
}

// Ends a break completely: storage, flags, left-out panes and overboardsflag. It may be called
// with no break running, as breakglass does at its start.
void clearglass() {
  if (boards.glassblock != nullptr) purgememadr(boards.glassblock);
  boards.glassblock = nullptr;
  boards.shardcount = 0;
  arenastate.breakactive = 0;
  arenastate.breakpane = -1;
  unbreakpanes();
  overboardsflag = 0;
}

void breakglass(const vector3 &p, int32_t held, int32_t start) {
  // The point is copied before clearglass releases the shard block, so the later steps do not
  // depend on the storage the reference names.
  const vector3 point = p;
  clearglass();
  arenastate.breakpoint = {point.x, point.y, point.z};
  int32_t pane = -1, index = -1;
  // The pane is looked up in both models so that it is missing at either detail. Without a hit in
  // the simple model there is no break; without one in the detailed model there is just the hole,
  // marked by a main face of -1.
  if (!nearestpane(0, point, pane, index)) return;
  arenastate.breakpane = pane;
  arenastate.breaklowface = index;
  int32_t mainpane = -1, mainindex = -1;
  if (nearestpane(1, point, mainpane, mainindex)) {
    arenastate.breakpane = mainpane;
    arenastate.breakmainface = mainindex;
  } else {
    arenastate.breakmainface = -1;
  }
  boards.glassblock = static_cast<uint8_t *>(reservememadr("GLASS", glassblocksize, 1));
  if (boards.glassblock == nullptr) return;
  // Zeroing also covers the view points, which are not filled until drawshards runs.
  std::memset(boards.glassblock, 0, glassblocksize);
  // The hit height truncated (a restored point that is no number or out of
  // range gives the nearest integer bound).
  arenastate.breakheight =
      point.y >= -2.0e9f && point.y <= 2.0e9f ? int32_t(point.y) : (point.y > 0.0f ? INT32_MAX : INT32_MIN);
  arenastate.breakstart = start;
  arenastate.breakactive = 1;
  arenastate.breakheld = held;
  buildshards();
}

void moveshards(int32_t now) {
  if (arenastate.breakactive == 0 || boards.glassblock == nullptr) return;
  const float dt = float(wrapsub(now, arenastate.breakstart));
  // After 200 ticks the break is over, even if held shards still stand.
  if (dt > 200.0f) {
    clearglass();
    return;
  }
  bool above = false;
  for (int32_t n = 0; n < boards.shardcount; n++) {
    vector3 *built = shardbuilt(n), *moved = shardmoved(n);
    const vector3 &v = *shardvelocity(n);
    for (int32_t k = 0; k < 3; k++) {
      // Held shards stay at their built place. While one of them has a corner above the ice, it
      // keeps the break alive up to the time limit.
      if (n < arenastate.breakheld) {
        moved[k] = built[k];
        if (moved[k].y > 0.0f) above = true;
        continue;
      }
      // Positions are worked out from the built points and the elapsed ticks, not added up, so the
      // frame rate does not alter the flight. With an upward speed of 10, a shard peaks after 25
      // ticks at 10 * 25 - 0.2 * 625 = 125 units up and is back at its start height after 50.
      vector3 q{built[k].x + v.x * dt, built[k].y + v.y * dt - 0.2f * dt * dt, built[k].z + v.z * dt};
      if (q.y < 0.0f) q.y = 0.0f;
      moved[k] = q;
      if (q.y > 0.0f) above = true;
    }
  }
  // Once every corner lies on the ice the break is removed, and the pane appears whole again.
  if (!above) clearglass();
}

void drawshards() {
  if (arenastate.breakactive == 0 || boards.glassblock == nullptr) return;
  note("shards", boards.shardcount);
  // Remembered because the shards switch tables; the caller's table is put back at the end, unless
  // none was selected.
  const int32_t key = boards.glasskey;
  if (d3()) MORVEL_setstate(state_depthwrite, 0);
  for (int32_t n = 0; n < boards.shardcount; n++) {
    vector3 *moved = shardmoved(n), *view = shardview(n);
    std::array<screenpoint, 3> s{};
    int32_t ahead = 0;
    for (int32_t k = 0; k < 3; k++) ahead += sceneviewpos(&moved[k], &view[k], &s[size_t(k)]);
    // A shard is drawn when all three corners are ahead of the camera; it is not clipped, so one
    // corner behind drops it.
    if (ahead < 3) continue;
    // Only points the fills can take (a far corner of a stray shard is dropped).
    bool onscreen = true;
    // The limit also keeps the conversion to integers in range, and a coordinate that is no number
    // fails the comparison.
    for (const screenpoint &q : s) onscreen = onscreen && std::fabs(q.x) <= 65536.0f && std::fabs(q.y) <= 65536.0f;
    if (!onscreen) continue;
    std::array<screenpointint, 3> pts{};
    for (size_t k = 0; k < 3; k++) pts[k] = {int32_t(s[k].x), int32_t(s[k].y)};
    // From shard 4 on, one in six takes the dark table, 6 and 12 for example, and the others the
    // light one. The first four keep the table already in force.
    if (!d3() && n >= 4) selectglasstable(n % 6 == 0 ? 0 : 1);
    // (Software) filled through the glass table chosen for the shard, as the
    // panes are: a solid fill would write the colour's low bits as a pixel.
    drawpoly2d3d(shardcolours[size_t(n % 8)], 3, pts.data(), -1, 1);
  }
  if (d3()) MORVEL_setstate(state_depthwrite, 1);
  else if (key >= 0) selectglasstable(key);
}

// ---- the board hit ----------------------------------------------------------------

namespace {

// A top point of section k moved w outward from its rest on the board limit.
void placetoppoint(int32_t k, vector3 *p, float w) {
  if (k == 0) p->x = arena.minx - w;
  else if (k == 1) p->z = arena.minz - w;
  else if (k == 2) p->x = arena.maxx + w;
  else p->z = arena.maxz + w;
}

void restripple() {
  for (int32_t k = 0; k < 4; k++) {
    const boardside &s = boards.sides[size_t(k)];
    const int32_t m = boardsmodel();
    for (int32_t i = 0; i < s.toppointcount[size_t(m)]; i++)
      placetoppoint(k, boards.toppoints[size_t(s.toppointfirst[size_t(m)] + i)], 0.0f);
  }
}

}  // namespace

void boardhit(const vector3 &p, float strength, int32_t start) {
  // The negated comparison also turns away a strength that is no number. Hits are ignored while a
  // replay is seeking.
  if (replayseeking != 0 || !(strength > 0.0f)) return;
  const float az = std::fabs(p.z);
  if (p.x > 0.0f && az < 480.0f) return;
  if (p.x < 0.0f && az < 1440.0f) return;
  const auto &h = arena.glassheights;
  // Picks the glass height at the hit from its distance along z; a place no higher than h[0] does
  // not ripple.
  const float top = az >= h[1] ? h[3] : (p.x > 0.0f || az >= h[2]) ? h[4] : h[0];
  if (!(top > h[0])) return;
  const int32_t m = boardsmodel();
  int32_t pane = -1, index = -1;
  // Records 0 to 3 are the ones with top points, so a hit nearest to another record starts
  // nothing.
  if (!nearestpane(m, p, pane, index) || pane > 3) return;
  if (arenastate.hitactive != 0) {
    // The old ripple's points go back first. The new hit may cover a different range, and points
    // outside it would stay bent.
    restripple();
    arenastate.hitactive = 0;
  }
  int64_t best = int64_t(1) << 31;
  int32_t section = -1, point = -1;
  for (int32_t k = 0; k < 4; k++) {
    const boardside &s = boards.sides[size_t(k)];
    for (int32_t i = 0; i < s.toppointcount[size_t(m)]; i++) {
      const vector3 *q = boards.toppoints[size_t(s.toppointfirst[size_t(m)] + i)];
      const int64_t d = truncdistance(q->x - p.x, q->z - p.z);
      if (d < best) {
        best = d;
        section = k;
        point = i;
      }
    }
  }
  if (section < 0) return;
  const int32_t lastpoint = boards.sides[size_t(section)].toppointcount[size_t(m)] - 1;
  // The ripple spans two points either side of the hit but does not cross from point 6 to 7 in
  // section 0 or from 10 to 11 in section 2. A hit at point 7 of section 0 moves 7 to 9, one at
  // point 6 moves 4 to 6.
  int32_t first = point - 2, last = point + 2;
  if (section == 0 && point > 6) first = std::max(first, 7);
  else if (section == 2 && point > 10) first = std::max(first, 11);
  else first = std::max(first, 0);
  if (section == 0 && point <= 6) last = std::min(last, 6);
  else if (section == 2 && point <= 10) last = std::min(last, 10);
  else last = std::min(last, lastpoint);
  arenastate.hitsection = section;
  arenastate.hitpoint = point;
  arenastate.hitfirst = first;
  arenastate.hitlast = last;
  arenastate.hitstrength = strength;
  arenastate.hitstart = start;
  arenastate.hitactive = 1;
}

void moveboards(int32_t now) {
  if (arenastate.hitactive == 0) return;
  const int32_t dt = wrapsub(now, arenastate.hitstart);
  const float s = arenastate.hitstrength;
  // The strength fades by 0.01 a tick, so a hit of strength 1 lasts 100 ticks.
  const float a = s - 0.01f * float(dt);
  // The first test catches a clock earlier than the hit, the second the faded end or a value that
  // is no number. Either way the points are set back to rest.
  if (a > s || !(a >= 0.0f)) {
    arenastate.hitactive = 0;
    restripple();
    return;
  }
  const int32_t m = boardsmodel(), k = arenastate.hitsection;
  if (k < 0 || k > 3) return;
  const boardside &side = boards.sides[size_t(k)];
  for (int32_t i = arenastate.hitfirst; i <= arenastate.hitlast; i++) {
    // The range was taken from the model shown at the hit; if the detail has changed since, the
    // other model may have fewer points.
    if (i < 0 || i >= side.toppointcount[size_t(m)]) continue;
    const int32_t d = std::abs(i - arenastate.hitpoint);
    // Each point lags its neighbour nearer the hit by 1200 angle units, so the wave runs outward.
    // Unsigned arithmetic with the mask lets early values wrap: at tick 1, two points away, 2000 -
    // 2400 becomes 65136.
    const int32_t angle = int32_t((uint32_t(dt) * 2000u - uint32_t(d) * 1200u) & 0xFFFFu);
    // The swing is at most 20 units times the remaining strength at the hit and drops by a tenth
    // per point, to 0.8 of that two points away.
    const float w = (1.0f - 0.1f * float(d)) * (float(fixsin(angle)) / 65536.0f) * 20.0f * a;
    placetoppoint(k, boards.toppoints[size_t(side.toppointfirst[size_t(m)] + i)], w);
  }
}

// ---- the routines nothing calls -------------------------------------------------

int32_t boardtrianglearea(const screenpointint *s, int32_t i0, int32_t i1, int32_t i2) {
  // Gives twice the signed area, the sign telling the winding. Corners (4,0), (0,0) and (0,3) give
  // 3 * 4 - 0 = 12 for an area of 6.
  return (s[i2].y - s[i1].y) * (s[i0].x - s[i1].x) - (s[i0].y - s[i1].y) * (s[i2].x - s[i1].x);
}

const vector3 *penaltyboxpoint(int32_t box, int32_t point) {
  oriinstance *in = arena.boards[1];
  if (in == nullptr || box < 0 || box > 1 || point < 0 || point > 2) return nullptr;
  const int32_t t = arena.penboxpoints[size_t(box)][size_t(point)];
  return t >= 0 && t < in->points ? &in->working[t] : nullptr;
}

// Gives 1 when each of a's four numbers occurs in b, in any order. Repeats are not counted, so
// {1,1,2,3} matches {1,2,3,4} but not the other way round.
int32_t samefacepoints(const int32_t *a, const int32_t *b) {
  for (int32_t i = 0; i < 4; i++) {
    bool found = false;
    for (int32_t j = 0; j < 4; j++) found = found || a[i] == b[j];
    if (!found) return 0;
  }
  return 1;
}

void drawflatglass(int32_t key) {
  selectglasstable(key);
  const int32_t m = boardsmodel();
  oriinstance *in = activeinstance();
  if (in == nullptr) return;
  for (int32_t i = 0; i < 28; i++) {
    const boardside &s = boards.sides[size_t(i)];
    if (s.present != 1 || s.facing != key) continue;
    const int32_t *f = glassfaces(s, m);
    for (int32_t j = 0; j < s.glasscount[size_t(m)]; j++) {
      const int32_t *v = orifacevertices(in->model, f[j]);
      if (j == s.broken[size_t(m)]) {
        // The shards stand in for the broken pane, and are drawn when none of its four corners is
        // behind the camera.
        if (anybehind(4, v) == 0) drawshards();
        continue;
      }
      drawflatpoly(4, v);
    }
  }
}
