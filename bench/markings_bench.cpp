// The ice markings of one 640 x 480 view on the 8-bit path (circles, hash
// marks, creases and their areas, dots, the lines, the referee's crease)
// against the same segments, areas and dots drawn by direct aaline,
// fillpoly and scanpoly calls from points worked out beforehand.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "aaline.h"
#include "arenafixture.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "engine/actors.h"
#include "fillpoly.h"
#include "frontend/dispman.h"
#include "graphics.h"
#include "mem.h"
#include "oridraw.h"
#include "oriinst.h"
#include "palette.h"
#include "present/drawprim.h"
#include "present/ice.h"
#include "present/markings.h"
#include "present/scene.h"
#include "presentdriver.h"

namespace {

// One straight piece of a marking, with a line width for each end so it can taper with distance.
// The flag chooses between aalineclip and aaline when the piece is drawn.
struct segment {
  screenpointint a, b;
  int32_t wa, wb;
  const uint8_t *table;
  bool clipped;
};

// The scene at 8 bits from a camera behind the blue line looking into the
// end zone, the ice transformed for the view; what the markings draw
// gathered as direct calls.
struct view {
  presentdriver r;
  std::vector<segment> segments;
  // A crease has ten points, with room for an eleventh in its area. Each entry pairs by index with
  // one in areacounts, so the two lists must grow together, as dots and dottables must.
  std::vector<std::array<screenpointint, 11>> areas;
  std::vector<int32_t> areacounts;
  std::vector<std::array<screenpointint, 8>> dots;
  std::vector<const uint8_t *> dottables;
  view() {
    config.icetexture = 1;
    r.setup.soft16 = 0;
    r.setup.arena = 3;
    loadmatchscene(r.setup);
    initicelines();
    openmatchview();
    setaspect(1.0f);
    setviewangle(0.5f, 640, 480);
    // The colour tables are set before gather runs, because the gathered segments and dots keep
    // the table pointers themselves.
    markingarena.redtable = displayalias(0xD02020u);
    markingarena.bluetable = displayalias(0x2040C0u);
    r.camera(0, -300.0f, 700.0f, 200.0f, 0.0f, -0.35f, 0.5f);
    mstate.puckinnet = -1;
    // A whole frame is drawn before gathering, since line reads the camera and screen points held
    // in the ice instance. The viewport's item is then selected and its bounds copied, which
    // leaves the clip box ready for the direct calls.
    drawmatchscene(100);
    dmanselectitem(viewports[0].item);
    copyviewbounds();
    fixedclipbox = {viewbounds.minx, viewbounds.miny, viewbounds.maxx, viewbounds.maxy};
    gather();
  }
  // Gathers a circle as 32 segments and, when kind is not 0, four hash marks. A null centre, one
  // more than 520 behind the camera, or a circle turned down by the band or row check adds
  // nothing.
  void circle(const vector3 *c, int32_t kind, const uint8_t *table) {
    if (c == nullptr || c->z < -520.0f) return;
    std::array<vector3, 32> p{};
    std::array<screenpointint, 32> s{};
    for (size_t k = 0; k < 32; k++) vecadd(&markings.turned.circle[k], c, &p[k]);
    if (checkvband(p.data(), 32)) return;
    projectpointsfixed(32, p.data(), s.data());
    if (checkscreenrows(p.data(), s.data(), 32)) return;
    std::array<int32_t, 32> w{};
    // Width k is worked out from the segment leaving point k, and each segment ends with the width
    // its successor starts with, so the joints match. The remainder closes the ring: point 31
    // joins point 0.
    for (size_t k = 0; k < 32; k++) w[k] = icelinewidthguard(s[k], s[(k + 1) % 32], p[k], p[(k + 1) % 32], markings.height, 16.0f);
    for (size_t k = 0; k < 32; k++)
      if (p[k].z > 100.0f && p[(k + 1) % 32].z > 100.0f) segments.push_back({s[k], s[(k + 1) % 32], w[k], w[(k + 1) % 32], table, true});
    if (kind == 0) return;
    std::array<vector3, 8> q{};
    std::array<screenpointint, 8> qs{};
    for (size_t k = 0; k < 8; k++) vecadd(&markings.turned.hash[k], c, &q[k]);
    projectpointsfixed(8, q.data(), qs.data());
    for (size_t k = 0; k < 8; k += 2) {
      // The first two hash marks take their width from points 0 and 1 and the last two from points
      // 4 and 5. For k = 6 the line runs from 6 to 7 but has the width of 4 to 5.
      const int32_t wq = icelinewidthguard(qs[k < 4 ? 0 : 4], qs[k < 4 ? 1 : 5], q[k < 4 ? 0 : 4], q[k < 4 ? 1 : 5], markings.height, 16.0f);
      if (q[k].z > 100.0f && q[k + 1].z > 100.0f) segments.push_back({qs[k], qs[k + 1], wq, wq, table, false});
    }
  }
  void crease(const vector3 *c, int32_t end) {
    if (c == nullptr) return;
    std::array<vector3, 10> p{};
    std::array<screenpointint, 10> s{};
    for (size_t k = 0; k < 10; k++) {
      const vector3 &t = markings.turned.crease[k];
      // One turned crease shape serves both goals: for the other end its offsets are subtracted
      // instead of added, which turns it half round about the goal's point.
      p[k] = end == 0 ? vector3{c->x + t.x, c->y + t.y, c->z + t.z} : vector3{c->x - t.x, c->y - t.y, c->z - t.z};
    }
    if (checkvband(p.data(), 10) || checkhband(p.data(), 10)) return;
    projectpointsfixed(10, p.data(), s.data());
    if (checkscreenrows(p.data(), s.data(), 10)) return;
    std::array<screenpointint, 11> out{};
    // The count is stored even when the area comes out empty, so the lists stay in step.
    // BM_DirectLines8 passes over areas with fewer than three points.
    areacounts.push_back(creasearea(p.data(), s.data(), out.data()));
    areas.push_back(out);
    // Ten points make nine lines, as the outline is left open. The last one, k = 8, has no
    // following line to take its end width from, so it measures the pair backwards, from point 9
    // to point 8.
    for (size_t k = 0; k < 9; k++) {
      const int32_t w0 = icelinewidthguard(s[k], s[k + 1], p[k], p[k + 1], markings.height, 16.0f);
      const int32_t w1 = k + 1 < 9 ? icelinewidthguard(s[k + 1], s[k + 2], p[k + 1], p[k + 2], markings.height, 16.0f)
                                   : icelinewidthguard(s[9], s[8], p[9], p[8], markings.height, 16.0f);
      if (p[k].z > 100.0f && p[k + 1].z > 100.0f) segments.push_back({s[k], s[k + 1], w0, w1, markingarena.redtable, false});
    }
  }
  // A dot is taken whole or not at all: one point at depth 100 or nearer, or farther to the side
  // than it is deep, drops it. That matters because scanpoly is handed the points without any
  // clipping here.
  void dot(const vector3 *c, const uint8_t *table) {
    if (c == nullptr || !(c->z > 140.0f)) return;
    std::array<vector3, 8> p{};
    std::array<screenpointint, 8> s{};
    for (size_t k = 0; k < 8; k++) vecadd(&markings.turned.dot[k], c, &p[k]);
    projectpointsfixed(8, p.data(), s.data());
    for (const vector3 &q : p)
      if (!(q.z > 100.0f) || std::abs(q.x) > q.z) return;
    dots.push_back(s);
    dottables.push_back(table);
  }
  void line(int32_t part, const uint8_t *red, const uint8_t *blue) {
    oriinstance *in = ice.instance;
    int32_t count = 0;
    const int32_t *faces = nullptr;
    oriinstgetpartfaces(in, part, &count, &faces);
    for (int32_t i = 0; i < count; i++) {
      // A line on the ice is a face of the model, and its first two vertices are used as the ends
      // of the segment. The material decides the table and the width: 16 for the thin red lines,
      // 40 for the others.
      const int32_t *v = orifacevertices(in->model, faces[i]);
      const int32_t m = facematerial(orifacedraw(in->model, faces[i]));
      const bool isblue = m == orilocatematerial(in->model, "fat_blue_lines");
      const float width = m == orilocatematerial(in->model, "thin_red_lines") ? 16.0f : 40.0f;
      vector3 p0 = in->camerapoints[v[0]], p1 = in->camerapoints[v[1]];
      // The instance holds whole pixels, while the other segments are in 16.16 fixed point, so 320
      // becomes 320 * 65536. These are copies, so clipping them leaves the instance's own points
      // alone.
      screenpointint s0{in->screen[v[0]].x << 16, in->screen[v[0]].y << 16}, s1{in->screen[v[1]].x << 16, in->screen[v[1]].y << 16};
      // The near test comes first and the side tests run just for segments that pass it. The
      // widths are worked out afterwards, from the ends as they then stand.
      if (clipsegnear(p0, p1, s0, s1) == 0 || clipsegside(s1, p0, p1) != 0 || clipsegside(s0, p1, p0) != 0) continue;
      segments.push_back({s0, s1, icelinewidth(s0, s1, p0, markings.height, width), icelinewidth(s0, s1, p1, markings.height, width),
                          isblue ? blue : red, true});
    }
  }
  void gather() {
    // This comes first, because circle, crease and dot read the shapes in markings.turned.
    rotatemarkings();
    const uint8_t *red = markingarena.redtable, *blue = markingarena.bluetable;
    circle(markings.centre, 0, blue);
    for (int32_t i = 0; i < 4; i++) circle(markings.faceoff[size_t(i)], 1, red);
    crease(ice.goal0, 0);
    crease(ice.goal1, 1);
    for (int32_t i = 0; i < 8; i++) dot(markings.faceoff[size_t(i)], red);
    line(markings.iceline, red, blue);
    line(markings.ctrline, red, blue);
    dot(markings.centre, blue);
  }
};

view *theview() {
  // Built on first use, shared by both benchmarks and never deleted, so the scene stays loaded
  // until the program ends.
  static view *v = new view;
  return v;
}

void BM_Markings8(benchmark::State &state) {
  view *v = theview();
  for (auto _ : state) drawicemarkings();
  // Both benchmarks report the gathered segment count, which gives the scale for reading their
  // times side by side.
  state.counters["segments"] = double(v->segments.size());
}
BENCHMARK(BM_Markings8);

void BM_DirectLines8(benchmark::State &state) {
  view *v = theview();
  static const int32_t order[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  for (auto _ : state) {
    // Areas go down first, then lines, then dots, so the crease outlines lie over their fill.
    for (size_t i = 0; i < v->areas.size(); i++)
      if (v->areacounts[i] >= 3) fillpoly(ice.creasecolour, v->areacounts[i], v->areas[i].data(), -1, 0);
    for (const segment &s : v->segments) {
      if (s.clipped) aalineclip(s.a.x, s.a.y, s.b.x, s.b.y, s.table, s.wa, s.wb, 0);
      else aaline(s.a.x, s.a.y, s.b.x, s.b.y, s.table, s.wa, s.wb);
    }
    for (size_t i = 0; i < v->dots.size(); i++) scanpoly(v->dots[i].data(), 8, order, v->dottables[i]);
  }
  state.counters["segments"] = double(v->segments.size());
}
BENCHMARK(BM_DirectLines8);

}  // namespace
