// The ice markings and the anti-aliased lines.
#include "present/markings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "aaline.h"
#include "bytes.h"
#include "clippoly.h"
#include "errors.h"
#include "faceprim.h"
#include "fillpoly.h"
#include "fixmath.h"
#include "morveldll.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "oriprims.h"
#include "present/detail.h"
#include "present/drawprim.h"
#include "present/ice.h"
#include "present/params.h"
#include "present/scene.h"
#include "primlist.h"

// Draws the ice markings of a view and the boards' lines along one of three paths: hardware,
// 16-bit software or 8-bit software. initicelines runs once the ice instance is loaded; it finds
// the tags and parts, sizes the buffers and hooks up the line face routines. For each view
// drawicemarkings turns the shared point tables by the camera rotation, and each marking then adds
// its camera-space centre, projects, tests visibility and draws. The first two paths place model
// instances, while the 8-bit path computes a width per point and draws anti-aliased lines through
// the alias tables of markingarena. The face routines at the end are reached through the records
// of drawn faces and clip their segment in camera space first.
markingtables marktables{};
markingstate markings{};
// plainlines starts at 1, so the centre circle counts as wanted until an arena says otherwise; the
// null tables make the 8-bit line code draw nothing.
markingarenasource markingarena{1, nullptr, nullptr, nullptr, nullptr, 0, nullptr};

namespace {

const char markingsmodule[] = "present\\markings";

// A renderabout that is set selects the hardware path. soft16 yields to it, so exactly one of the
// three paths holds at a time.
bool d3() { return renderabout != nullptr; }
bool soft16() { return !d3() && sceneparams.soft16 != 0; }

bool tablesmade = false;

float nearz() { return viewprojection.nearz; }
// Strict: a point exactly on the near plane is not beyond it, and that includes an end which
// nearpoint has just moved there.
bool beyond(const vector3 &p) { return p.z > nearz(); }

// Angles are 16-bit, 65536 to the full turn, and fixsin and fixcos give 16.16 values, hence the
// division.
float fixsinf(int32_t angle) { return float(fixsin(angle)) / 65536.0f; }
float fixcosf(int32_t angle) { return float(fixcos(angle)) / 65536.0f; }

vector3 add(const vector3 &a, const vector3 &b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
vector3 sub(const vector3 &a, const vector3 &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Returns a pointer into the instance's own camera points, not a copy, so it follows each new view
// but must not outlive the instance. A missing tag gives null, which the drawing routines take as
// nothing to draw.
const vector3 *tagcamera(oriinstance *in, const char *name) {
  const int32_t tag = oriinstlocatetag(in, name);
  const int32_t p = tag >= 0 ? oritagpoint(in->model, tag) : -1;
  return p >= 0 && p < in->points ? &in->camerapoints[p] : nullptr;
}

// A 16.16 value of a whole pixel (wrapping for the points behind the eye,
// which the clippers replace).
screenpointint fixedof(const screenpointint &s) { return {wrapmul(s.x, 65536), wrapmul(s.y, 65536)}; }

// The face's first two points, found from the model face the record names.
bool facepair(const orimodel *m, const primword *record, int32_t &a, int32_t &b) {
  // record[1] holds the address of the face inside the model's face array. The address must lie in
  // the array and on a face boundary before it is turned into an index, as a record of another
  // model would otherwise give a meaningless face number.
  if (m == nullptr || record == nullptr || m->facearray == nullptr) return false;
  const auto *face = static_cast<const uint8_t *>(record[1].address);
  if (face < m->facearray) return false;
  const intptr_t offset = face - m->facearray;
  if (offset % orifacesize != 0 || offset / orifacesize >= m->faces) return false;
  const int32_t f = int32_t(offset / orifacesize);
  if (facecount(orifacedraw(m, f)) < 2) return false;
  const int32_t *v = orifacevertices(m, f);
  a = v[0];
  b = v[1];
  return true;
}

// Tells which model a record came from by its address alone; faceboardlines uses it to choose
// between the two boards instances.
bool containsface(const oriinstance *in, const primword *record) {
  if (in == nullptr || in->model == nullptr || in->model->facearray == nullptr) return false;
  const auto *face = static_cast<const uint8_t *>(record[1].address);
  const uint8_t *first = in->model->facearray;
  return face >= first && face < first + size_t(in->model->faces) * orifacesize;
}

// Every face of a material is a quad whose record the flat routine reads.
bool quadfaces(const orimodel *m, int32_t material, const char *name) {
  for (int32_t f = 0; f < m->faces; f++) {
    const uint32_t draw = orifacedraw(m, f);
    if (facematerial(draw) != material) continue;
    const int32_t kind = facekind(draw);
    if (kind == 10 || kind == 12 || kind == 15 || kind == 16) continue;
    seterrorcontext(markingsmodule, "initicelines", __LINE__);
    abortmessage("initicelines - face %d of material %s is kind %d, not a quad", f, name, kind);
    return false;
  }
  return true;
}

// A material the model lacks is skipped quietly. With quads set, one face of another kind leaves
// the material's routine as it was.
void setroutine(oriinstance *in, const char *material, primproc routine, bool quads) {
  const int32_t m = oriinstlocatematerial(in, material);
  if (m < 0 || (quads && !quadfaces(in->model, m, material))) return;
  orisetfaceroutine(in, m, routine);
}

void setcolour(oriinstance *in, const char *material, uint32_t colour) {
  if (in == nullptr) return;
  const int32_t m = oriinstlocatematerial(in, material);
  if (m >= 0) orisetmaterialcolour(in, m, colour);
}

// A marking model's points turned by the view's rotation.
void turnmodel(const oriinstance *in, std::vector<vector3> &out, const matrix3 *m) {
  if (in == nullptr || in->model == nullptr) return;
  // The smaller of the two counts bounds the loop, so a buffer sized from another model cannot be
  // overrun.
  const int32_t n = std::min<int32_t>(int32_t(out.size()), in->model->points);
  for (int32_t i = 0; i < n; i++) transformpoint(&in->model->pointarray[i], m, &out[size_t(i)]);
}

template <size_t N>
void turntable(const std::array<vector3, N> &in, std::array<vector3, N> &out, const matrix3 *m) {
  for (size_t i = 0; i < N; i++) transformpoint(&in[i], m, &out[i]);
}

// A marking model instance placed around c: its camera points the turned
// model points added to (sign 1) or taken from (sign -1) the centre.
void drawmodelmarking(oriinstance *in, const std::vector<vector3> &turned, const vector3 &c, float sign) {
  // Overwrites the instance's camera points, so one instance serves several places in a view: each
  // call must project and draw before the next one moves it.
  if (in == nullptr || in->camerapoints == nullptr) return;
  const int32_t n = std::min<int32_t>(in->points, int32_t(turned.size()));
  for (int32_t i = 0; i < n; i++) {
    const vector3 &t = turned[size_t(i)];
    in->camerapoints[i] = {c.x + sign * t.x, c.y + sign * t.y, c.z + sign * t.z};
  }
  oriprojectinstance(in);
  oridraw(in);
}

// Segments whose two ends lie beyond the near plane, clipped to the window's
// spans (drawiceloopclip) or drawn whole (drawiceloop).
void drawiceloopclip(const vector3 *p, const screenpointint *s, int32_t pairs, const uint8_t *table,
                     const int32_t *widths) {
  for (int32_t k = 0; k < pairs; k++) {
    const int32_t a = marktables.segments[size_t(k)][0], b = marktables.segments[size_t(k)][1];
    // A segment with one end at or before the near plane is dropped whole rather than cut, since
    // that end's screen point has no use.
    if (beyond(p[a]) && beyond(p[b])) aalineclip(s[a].x, s[a].y, s[b].x, s[b].y, table, widths[a], widths[b], 0);
  }
}

void drawiceloop(const vector3 *p, const screenpointint *s, const int32_t (*pairs)[2], int32_t count,
                 const uint8_t *table, const int32_t *widths) {
  for (int32_t k = 0; k < count; k++) {
    const int32_t a = pairs[k][0], b = pairs[k][1];
    if (beyond(p[a]) && beyond(p[b])) aaline(s[a].x, s[a].y, s[b].x, s[b].y, table, widths[a], widths[b]);
  }
}

// The first pairs of the circle segments, as a pair list.
const int32_t (*segmentpairs())[2] {
  // Relies on the nested arrays lying in memory as plain int32_t pairs. Entries 0 to 30 are (k, k
  // + 1), so an open run of n points takes the first n - 1 of them; only entry 31 closes the full
  // circle.
  return reinterpret_cast<const int32_t(*)[2]>(marktables.segments.data());
}

}  // namespace

// A vertical segment keeps its width, one at 45 degrees gets half. For dx = 1 and dy = 2, r is
// 32768 and the factor 49152, so a width of 2.0 (131072) becomes 1.5 (98304). The products are
// 64-bit because a 16.16 width times the factor overflows 32 bits.
int32_t aaslopewidth(int32_t w, const screenpointint &s0, const screenpointint &s1) {
  if (viewprojection.singlescale != 0) return w;
  const int32_t r = ratio1616(wrapsub(s1.x, s0.x), wrapsub(s1.y, s0.y));
  const int64_t factor = 65536 - int64_t(r) / 2;
  const int64_t scaled = (int64_t(w) * factor + 0x8000) >> 16;
  return scaled < 0 ? 0 : scaled > INT32_MAX ? INT32_MAX : int32_t(scaled);
}

namespace {

// The wide lines and the anti-aliased fill clip to the view's 16.16 bounds.
void usefixedbounds() { fixedclipbox = {viewbounds.minx, viewbounds.miny, viewbounds.maxx, viewbounds.maxy}; }

// The face supplies just two point numbers; positions come from the ice instance's current camera
// and screen points. The numbers are checked here because drawicesegment indexes with them
// unchecked.
void iceline(primword *record, const uint8_t *table, float width) {
  oriinstance *in = ice.instance;
  if (in == nullptr || in->camerapoints == nullptr || in->screen == nullptr) return;
  int32_t a = 0, b = 0;
  if (!facepair(in->model, record, a, b) || a < 0 || b < 0 || a >= in->points || b >= in->points) return;
  drawicesegment(in->camerapoints, in->screen, a, b, markings.height, table, width);
}

}  // namespace

void resetmarkings() {
  markings = markingstate{};
  // Part 0 is a valid part, so "not found" has to be -1 and the zeroes of a fresh markingstate
  // will not do.
  markings.iceline = markings.ctrline = -1;
  markingarena = markingarenasource{1, nullptr, nullptr, nullptr, nullptr, 0, nullptr};
  fixedclipbox = {0, 0, 0, 0};
}

void makemarkingtables() {
  if (tablesmade) return;
  markingtables &t = marktables;
  for (int32_t k = 0; k < 32; k++) {
    // 2048 is 65536 / 32, one step of the circle; the dot below uses 65536 / 8 = 8192.
    const int32_t a = k * 2048;
    t.circle[size_t(k)] = {720.0f * fixsinf(a), 0.0f, 720.0f * fixcosf(a)};
    t.segments[size_t(k)] = {k, (k + 1) % 32};
  }
  for (int32_t k = 0; k < 8; k++) {
    const int32_t a = k * 8192;
    t.dot[size_t(k)] = {40.0f * fixsinf(a), 0.0f, 40.0f * fixcosf(a)};
  }
  // The hash marks are kept as a quarter of their size and scaled once.
  t.hash = {{{178.0f, 0.0f, 18.0f}, {202.0f, 0.0f, 18.0f}, {178.0f, 0.0f, -18.0f}, {202.0f, 0.0f, -18.0f},
             {-178.0f, 0.0f, 18.0f}, {-202.0f, 0.0f, 18.0f}, {-178.0f, 0.0f, -18.0f}, {-202.0f, 0.0f, -18.0f}}};
  // The marks end up running from x = 712 to 808 at z = 72 and -72, and mirrored. Their inner ends
  // are about 716 from the centre, just inside the circle's 720, so that they join its line.
  for (vector3 &p : t.hash) vecscale(&p, 4.0f, &p);
  // An open run: it starts and ends at z = 0, and the line between those two ends is not part of
  // the outline. Only the filled area closes across it.
  t.crease = {{{213.5f, 0.0f, 0.0f},
               {213.5f, 0.0f, -213.5f},
               {144.0f, 0.0f, -248.6f},
               {90.7f, 0.0f, -273.3f},
               {31.3f, 0.0f, -286.3f},
               {-31.3f, 0.0f, -286.3f},
               {-90.7f, 0.0f, -273.3f},
               {-144.0f, 0.0f, -248.6f},
               {-213.5f, 0.0f, -213.5f},
               {-213.5f, 0.0f, 0.0f}}};
  for (int32_t k = 0; k < 9; k++) {
    // Angles run from 16384 to 49152, a quarter to three quarters of a turn: the first point is
    // (0, 0, 400), the fifth (-400, 0, 0) and the last (0, 0, -400).
    const int32_t a = 16384 + 4096 * k;
    t.referee[size_t(k)] = {400.0f * fixcosf(a), 0.0f, 400.0f * fixsinf(a)};
  }
  tablesmade = true;
}

void initicelines() {
  makemarkingtables();
  // Clears the tag pointers and buffers of the previous ice instance before looking anything up,
  // so without an instance nothing stale remains.
  markings = markingstate{};
  markings.iceline = markings.ctrline = -1;
  oriinstance *in = ice.instance;
  if (in == nullptr) return;
  markings.iceline = oriinstlocatepart(in, "ice_line");
  markings.ctrline = oriinstlocatepart(in, "ctr_line");
  markings.centre = tagcamera(in, "center");
  // All eight spots get a dot at 8 bits, but only the first four get a circle from
  // drawicemarkings.
  for (int32_t i = 0; i < 8; i++) {
    char name[16];
    std::snprintf(name, sizeof name, "faceoff%d", i);
    markings.faceoff[size_t(i)] = tagcamera(in, name);
  }
  // Sized from the faceoff circle alone. The centre circle is drawn from the same turned points,
  // so its model must list its points in the same order.
  if (ice.focircle != nullptr) markings.turnedcircle.assign(size_t(ice.focircle->model->points), vector3{});
  if (ice.crease != nullptr) markings.turnedcrease.assign(size_t(ice.crease->model->points), vector3{});
  if (d3()) {
    // The hardware list's vertex colours come without alpha and the board
    // blends by the source alpha: the markings are opaque.
    for (oriinstance *m : {ice.focircle, ice.ctrcirc, ice.crease})
      if (m != nullptr) orisetpartalpha(m, -1, 0xFF);
    return;
  }
  if (soft16()) {
    // faceflatnear reads the record as a quad, hence the check of every face; the 8-bit routines
    // below need only a face's first two points and skip it.
    for (const char *m : {"fat_red_lines", "fat_blue_lines", "thin_red_lines"}) setroutine(in, m, faceflatnear, true);
    setcolour(ice.crease, "blue", 0xFF1CA6E7u);
    setcolour(ice.crease, "red", 0xFFD0A2A4u);
    setcolour(ice.focircle, "red", 0xFFD0A2A4u);
    setcolour(ice.ctrcirc, "blue", 0xFFA2A2C7u);
    return;
  }
  setroutine(in, "fat_red_lines", facefatredline, false);
  setroutine(in, "fat_blue_lines", facefatblueline, false);
  setroutine(in, "thin_red_lines", facethinredline, false);
}

// Turns without moving: the centres are already in camera space, so one rotation per view serves
// every copy of a marking and each copy costs only additions. It must run before any marking of
// the view is drawn, and it also sets the height that the line widths depend on.
void rotatemarkings() {
  const auto *m = reinterpret_cast<const matrix3 *>(scenecamera.m);
  const float height = scenecamera.y;
  floatstoints(1, &height, &markings.height);
  markingtables &t = markings.turned;
  if (d3() || soft16()) {
    turnmodel(ice.focircle, markings.turnedcircle, m);
    turnmodel(ice.crease, markings.turnedcrease, m);
    turntable(marktables.dot, t.dot, m);
    return;
  }
  turntable(marktables.circle, t.circle, m);
  turntable(marktables.hash, t.hash, m);
  turntable(marktables.crease, t.crease, m);
  turntable(marktables.dot, t.dot, m);
  turntable(marktables.referee, t.referee, m);
}

void drawicemarkings() {
  const bool hw = d3(), eight = !hw && !soft16();
  if (eight) usefixedbounds();
  // The state is set back to 0 after the last model marking, so later drawing does not inherit it.
  if (hw) MORVEL_setstate(state_translucent, 1);
  rotatemarkings();
  const uint8_t *red = markingarena.redtable, *blue = markingarena.bluetable;
  if (markingarena.plainlines != 0) drawfaceoffcircle(markings.centre, 0, blue);
  // A kind other than 0 asks for the faceoff model or, at 8 bits, for the hash marks; which of the
  // four it is makes no difference.
  for (int32_t i = 1; i <= 4; i++) drawfaceoffcircle(markings.faceoff[size_t(i - 1)], i, red);
  drawcrease(ice.goal0, 0);
  drawcrease(ice.goal1, 1);
  if (hw) MORVEL_setstate(state_translucent, 0);
  // The dots, the long lines and the referee's crease are drawn here at 8 bits only.
  if (!eight) return;
  for (int32_t i = 0; i < 8; i++) drawicedot(markings.faceoff[size_t(i)], red);
  if (ice.instance != nullptr) {
    // Drawing the part reaches the ice's line faces, whose materials initicelines gave the
    // anti-aliased routines. A part that was not found is -1 and is passed over.
    if (markings.iceline >= 0) oridrawpart(ice.instance, markings.iceline);
    if (markings.ctrline >= 0) oridrawpart(ice.instance, markings.ctrline);
  }
  drawicedot(markings.centre, blue);
  drawrefcrease(ice.referee);
}

namespace {

// An outline's points projected; false when none of those beyond the near
// plane falls into the view's rows.
bool projectoutline(const vector3 *p, screenpointint *s, int32_t n) {
  projectpointsfixed(n, p, s);
  return !checkscreenrows(p, s, n);
}

// An outline's line widths, 16 units wide: at point k of the segment
// (k, k + 1), and at the last point of the segment to point closing (the
// first point of a loop, the one before the last of an open run).
void outlinewidths(const vector3 *p, const screenpointint *s, int32_t n, int32_t closing, int32_t *w) {
  const int32_t h = markings.height;
  for (int32_t k = 0; k + 1 < n; k++) w[k] = icelinewidthguard(s[k], s[k + 1], p[k], p[k + 1], h, 16.0f);
  w[n - 1] = icelinewidthguard(s[n - 1], s[closing], p[n - 1], p[closing], h, 16.0f);
}

}  // namespace

void drawfaceoffcircle(const vector3 *centre, int32_t kind, const uint8_t *table) {
  // The radius is 720, so a centre somewhat behind the eye can still show its far side: at z =
  // -520 the circle reaches forward to z = 200 at most.
  if (centre == nullptr || centre->z < -520.0f) return;
  const vector3 c = *centre;
  if (d3() || soft16()) {
    drawmodelmarking(kind != 0 ? ice.focircle : ice.ctrcirc, markings.turnedcircle, c, 1.0f);
    return;
  }
  if (table == nullptr) return;
  std::array<vector3, 32> p{};
  std::array<screenpointint, 32> s{};
  for (size_t k = 0; k < 32; k++) p[k] = add(markings.turned.circle[k], c);
  // The band test comes first because it needs no projection; projectoutline then fills s, which
  // the widths and lines read.
  if (checkvband(p.data(), 32) || !projectoutline(p.data(), s.data(), 32)) return;
  std::array<int32_t, 32> w{};
  outlinewidths(p.data(), s.data(), 32, 0, w.data());
  drawiceloopclip(p.data(), s.data(), 32, table, w.data());
  if (kind == 0) return;
  std::array<vector3, 8> q{};
  std::array<screenpointint, 8> qs{};
  for (size_t k = 0; k < 8; k++) q[k] = add(markings.turned.hash[k], c);
  projectpointsfixed(8, q.data(), qs.data());
  const int32_t h = markings.height;
  std::array<int32_t, 8> qw{};
  // One width serves both marks of a side: points 0 to 3 share that of mark 0-1, points 4 to 7
  // that of mark 4-5.
  const int32_t first = icelinewidthguard(qs[0], qs[1], q[0], q[1], h, 16.0f);
  const int32_t second = icelinewidthguard(qs[4], qs[5], q[4], q[5], h, 16.0f);
  for (size_t k = 0; k < 8; k++) qw[k] = k < 4 ? first : second;
  static const int32_t hashpairs[4][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}};
  drawiceloop(q.data(), qs.data(), hashpairs, 4, table, qw.data());
}

void drawcrease(const vector3 *centre, int32_t end) {
  if (centre == nullptr) return;
  const vector3 c = *centre;
  if (d3() || soft16()) {
    // The sign runs opposite to the table's below: here end 1 adds the turned points, there end 0
    // does.
    drawmodelmarking(ice.crease, markings.turnedcrease, c, end == 1 ? 1.0f : -1.0f);
    return;
  }
  std::array<vector3, 10> p{};
  std::array<screenpointint, 10> s{};
  // Subtracting the turned points gives the crease turned half round, since the table is flat (y =
  // 0) and negating x and z is a half turn on the ice. One table thus serves both goals.
  for (size_t k = 0; k < 10; k++) p[k] = end == 0 ? add(c, markings.turned.crease[k]) : sub(c, markings.turned.crease[k]);
  if (checkvband(p.data(), 10) || checkhband(p.data(), 10) || !projectoutline(p.data(), s.data(), 10)) return;
  std::array<int32_t, 10> w{};
  outlinewidths(p.data(), s.data(), 10, 8, w.data());
  std::array<screenpointint, 11> area{};
  const int32_t n = creasearea(p.data(), s.data(), area.data());
  // The area goes down before the outline so that the red line stays on top. Without a red table
  // the area is still filled.
  if (n >= 3) fillpoly(ice.creasecolour, n, area.data(), -1, 0);
  if (markingarena.redtable != nullptr) drawiceloop(p.data(), s.data(), segmentpairs(), 9, markingarena.redtable, w.data());
}

int32_t creasearea(const vector3 *p, const screenpointint *s, screenpointint *out) {
  // The projected points while every point lies at or beyond the near
  // plane, else the polygon clipped there.
  std::array<vector3, 11> camera{};
  // A point exactly on the near plane counts as inside here, unlike in beyond. Cutting the
  // ten-point outline at one plane can add a point, hence the eleven places, and the clipper gets
  // a copy so the caller's points are left for the outline.
  bool whole = true;
  for (size_t k = 0; k < 10; k++) {
    camera[k] = p[k];
    out[k] = {s[k].x >> 16, s[k].y >> 16};
    if (p[k].z < nearz()) whole = false;
  }
  return whole ? 10 : clippolynear(10, camera.data(), out, nearz());
}

void drawrefcrease(const vector3 *centre) {
  if (centre == nullptr || markingarena.redtable == nullptr) return;
  std::array<vector3, 9> p{};
  std::array<screenpointint, 9> s{};
  for (size_t k = 0; k < 9; k++) p[k] = add(markings.turned.referee[k], *centre);
  if (checkvband(p.data(), 9) || !projectoutline(p.data(), s.data(), 9)) return;
  std::array<int32_t, 9> w{};
  outlinewidths(p.data(), s.data(), 9, 7, w.data());
  drawiceloop(p.data(), s.data(), segmentpairs(), 8, markingarena.redtable, w.data());
}

void drawicedot(const vector3 *centre, const uint8_t *table) {
  // The dot's radius is 40, so a centre more than 40 past the near plane keeps all eight points
  // beyond it however the view is turned.
  if (centre == nullptr || table == nullptr || !(centre->z > nearz() + 40.0f)) return;
  std::array<vector3, 8> p{};
  std::array<screenpointint, 8> s{};
  for (size_t k = 0; k < 8; k++) p[k] = add(markings.turned.dot[k], *centre);
  projectpointsfixed(8, p.data(), s.data());
  fillicedot(p.data(), s.data(), table);
}

bool fillicedot(const vector3 *p, const screenpointint *s, const uint8_t *table) {
  // The dot is drawn whole or not at all.
  for (int32_t k = 0; k < 8; k++)
    if (!beyond(p[k]) || std::fabs(p[k].x) > p[k].z) return false;
  static const int32_t order[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  scanpoly(s, 8, order, table);
  return true;
}

// Looks for one point inside the 90 degree wedge |y| < z and reports "nothing to draw" when there
// is none. Points at or before the near plane do not count, and an empty list gives true.
// checkhband does the same with x.
bool checkvband(const vector3 *p, int32_t n) {
  for (int32_t i = 0; i < n; i++)
    if (beyond(p[i]) && p[i].z > std::fabs(p[i].y)) return false;
  return true;
}

bool checkhband(const vector3 *p, int32_t n) {
  for (int32_t i = 0; i < n; i++)
    if (beyond(p[i]) && p[i].z > std::fabs(p[i].x)) return false;
  return true;
}

// The first row is included and the one at maxy is not. The screen y of a point that is not beyond
// the near plane is never consulted.
bool checkscreenrows(const vector3 *p, const screenpointint *s, int32_t n) {
  for (int32_t i = 0; i < n; i++)
    if (beyond(p[i]) && s[i].y >= viewbounds.miny && s[i].y < viewbounds.maxy) return false;
  return true;
}

// With h = 500 and z = 1000, f is 0.5: a line across the screen (s = 0) gets half its projected
// width, one running up it (s = 1) all of it. When singlescale is 0 the line across is halved once
// more, so a width of 16 at scale 500 gives 8, then 4, then 2 pixels, returned as 131072.
int32_t icelinewidth(const screenpointint &a, const screenpointint &b, const vector3 &p, int32_t h, float width) {
  if (!beyond(p)) return 0;
  // Seen from the height h a line lying across the screen is foreshortened
  // by h / z; one running up the screen keeps its full width.
  float f = float(h) / p.z;
  // Closer than the camera's height the ratio would exceed 1 and widen the line, so it stops at
  // full width.
  if (float(h) > p.z) f = 1.0f;
  // Taken in double because the difference of two 16.16 coordinates can exceed 32 bits.
  const double dy = double(b.y) - double(a.y), dx = double(b.x) - double(a.x);
  const float s = std::fabs(std::sin(float(std::atan2(dy, dx))));
  const float k = f + (1.0f - f) * s;
  float l = width * viewprojection.scale / p.z;
  if (viewprojection.singlescale == 0) l = l * (1.0f + s) * 0.5f;
  const float r = std::nearbyint(l * k * 65536.0f);
  // Written as a negation so that a NaN also ends as 0. The limit below is the largest float under
  // 2^31; anything from there up would not be sure to fit the conversion.
  if (!(r > 0.0f)) return 0;
  return r < 2147483520.0f ? int32_t(r) : INT32_MAX;
}

int32_t icelinewidthguard(const screenpointint &a, const screenpointint &b, const vector3 &pa, const vector3 &pb,
                          int32_t h, float width) {
  // With either end level with or behind the eye, the screen slope means nothing, so the width is
  // 0.
  if (pa.z <= 0.0f || pb.z <= 0.0f) return 0;
  return icelinewidth(a, b, pa, h, width);
}

// Needs ends of different depth, which clipsegnear ensures by calling it only when one end is
// beyond the plane and the other is not. With the plane at 10 and depths -10 and 30, t is 0.5. The
// depth is set to the plane itself, free of rounding.
vector3 nearpoint(const vector3 &n, const vector3 &f) {
  const float z = nearz();
  const float t = (z - n.z) / (f.z - n.z);
  return {n.x + t * (f.x - n.x), n.y + t * (f.y - n.y), z};
}

int32_t clipsegnear(vector3 &p0, vector3 &p1, screenpointint &s0, screenpointint &s1) {
  const bool b0 = beyond(p0), b1 = beyond(p1);
  if (b0 && b1) return 1;
  if (!b0 && !b1) return 0;
  if (!b0) {
    p0 = nearpoint(p0, p1);
    projectpointsfixed(1, &p0, &s0);
  } else {
    p1 = nearpoint(p1, p0);
    projectpointsfixed(1, &p1, &s1);
  }
  return 1;
}

// Moves p only, towards q, so a segment takes two calls with the ends swapped. Each plane sees p
// as the previous one left it. On a return of 1 the point may have moved while s has not, so the
// caller must drop the segment.
int32_t clipsegside(screenpointint &s, const vector3 &q, vector3 &p) {
  // Each plane: which side of it a point lies outside of, as a signed
  // distance (outside when positive), along x or y against z.
  struct plane {
    bool usey;
    float sign;  // x = z for +1, x = -z for -1
  };
  static constexpr plane planes[4] = {{false, 1.0f}, {false, -1.0f}, {true, 1.0f}, {true, -1.0f}};
  bool moved = false;
  for (const plane &e : planes) {
    const float pa = e.usey ? p.y : p.x, qa = e.usey ? q.y : q.x;
    const float pd = e.sign * pa - p.z, qd = e.sign * qa - q.z;
    const bool pout = pd > 0.0f, qout = qd > 0.0f;
    if (pout && qout) return 1;
    if (!pout) continue;
    // The crossing of q + t (p - q) with the plane.
    const float denominator = (p.z - q.z) - e.sign * (pa - qa);
    if (denominator == 0.0f) continue;
    // For q = (0, 0, 10) and p = (30, 0, 10) against x = z, the denominator is -30 and t is 1/3,
    // which puts p at (10, 0, 10), on the plane.
    const float t = (e.sign * qa - q.z) / denominator;
    p = {q.x + t * (p.x - q.x), q.y + t * (p.y - q.y), q.z + t * (p.z - q.z)};
    moved = true;
  }
  if (moved) projectpointsfixed(1, &p, &s);
  return 0;
}

void drawicesegment(const vector3 *camera, const screenpointint *screen, int32_t a, int32_t b, int32_t h,
                    const uint8_t *table, float width) {
  if (camera == nullptr || screen == nullptr || table == nullptr) return;
  vector3 p0 = camera[a], p1 = camera[b];
  // This instance's screen points are whole pixels and are raised to 16.16 here; the board lines
  // below are handed 16.16 points already.
  screenpointint s0 = fixedof(screen[a]), s1 = fixedof(screen[b]);
  // The near plane comes first, since the side planes x = z and y = z bound the view only in front
  // of the eye. The widths wait until both ends are final.
  if (clipsegnear(p0, p1, s0, s1) == 0) return;
  if (clipsegside(s1, p0, p1) != 0) return;
  if (clipsegside(s0, p1, p0) != 0) return;
  const int32_t w0 = icelinewidth(s0, s1, p0, h, width), w1 = icelinewidth(s0, s1, p1, h, width);
  aalineclip(s0.x, s0.y, s1.x, s1.y, table, w0, w1, 0);
}

int32_t ratio1616(int32_t dx, int32_t dy) {
  if (dx == 0) return 0;
  if (dy == 0) return 65536;
  // Widened before negating, so the lowest int32_t has a positive counterpart. For dx = -3 and dy
  // = 2 the result is 98304, or 1.5.
  const int64_t x = dx < 0 ? -int64_t(dx) : int64_t(dx), y = dy < 0 ? -int64_t(dy) : int64_t(dy);
  const int64_t r = (x << 16) / y;
  return r > INT32_MAX ? INT32_MAX : int32_t(r);
}

namespace {

// The clipped ends of a board line or segment; false when nothing shows.
bool clipboardline(const vector3 *camera, const screenpointint *screen, const int32_t *pair, vector3 &p0, vector3 &p1,
                   screenpointint &s0, screenpointint &s1) {
  if (camera == nullptr || screen == nullptr || pair == nullptr) return false;
  p0 = camera[pair[0]];
  p1 = camera[pair[1]];
  s0 = screen[pair[0]];
  s1 = screen[pair[1]];
  if (clipsegnear(p0, p1, s0, s1) == 0) return false;
  if (clipsegside(s0, p1, p0) != 0) return false;
  return clipsegside(s1, p0, p1) == 0;
}

int32_t projectedwidth(const vector3 &p, float width) { return beyond(p) ? projectlengthint(p.z, width) : 0; }

}  // namespace

void drawboardaaline(const vector3 *camera, const screenpointint *screen, const int32_t *pair, const uint8_t *table,
                     float width) {
  vector3 p0{}, p1{};
  screenpointint s0{}, s1{};
  if (table == nullptr || !clipboardline(camera, screen, pair, p0, p1, s0, s1)) return;
  // Both ends get the width found at the second end after clipping, so the line does not taper;
  // drawaasegment below differs only in that.
  const int32_t w = aaslopewidth(projectedwidth(p1, width), s0, s1);
  aaline(s0.x, s0.y, s1.x, s1.y, table, w, w);
}

void drawaasegment(const vector3 *camera, const screenpointint *screen, const int32_t *pair, const uint8_t *table,
                   float width) {
  vector3 p0{}, p1{};
  screenpointint s0{}, s1{};
  if (table == nullptr || !clipboardline(camera, screen, pair, p0, p1, s0, s1)) return;
  const int32_t w0 = aaslopewidth(projectedwidth(p0, width), s0, s1);
  const int32_t w1 = aaslopewidth(projectedwidth(p1, width), s0, s1);
  aaline(s0.x, s0.y, s1.x, s1.y, table, w0, w1);
}

void facefatredline(primword *record) { iceline(record, markingarena.redtable, 40.0f); }

void facethinredline(primword *record) { iceline(record, markingarena.redtable, 16.0f); }

void facefatblueline(primword *record) { iceline(record, markingarena.bluetable, 40.0f); }

void faceboardlines(primword *record) {
  if (record == nullptr || d3() || record[1].address == nullptr) return;
  const uint32_t draw = get32le(static_cast<const uint8_t *>(record[1].address));
  if (soft16()) {
    // A line record drawn in the boards' line colour.
    const int32_t kind = facekind(draw);
    if (kind != 1 && kind != 2) return;
    // Works on a copy of the record, so that the line colour does not stay behind in the caller's.
    primword line[11];
    for (int32_t i = 0; i < 11; i++) line[i] = record[i];
    line[primlinepixel].value = int32_t(markingarena.boardlinecolour);
    drawprimline(line);
    return;
  }
  // The detail setting picks the instance that supplies the positions, while the record may belong
  // to either boards model. The point numbers therefore come from the owning model and are checked
  // against the count of the instance in use.
  oriinstance *in = boardsdetail != 0 ? markingarena.boardsmain : markingarena.boardslow;
  if (in == nullptr || in->camerapoints == nullptr || in->screenfixed == nullptr) return;
  const oriinstance *owner = containsface(markingarena.boardsmain, record)  ? markingarena.boardsmain
                             : containsface(markingarena.boardslow, record) ? markingarena.boardslow
                                                                            : nullptr;
  int32_t pair[2] = {0, 0};
  if (owner == nullptr || !facepair(owner->model, record, pair[0], pair[1])) return;
  if (pair[0] < 0 || pair[1] < 0 || pair[0] >= in->points || pair[1] >= in->points) return;
  // Set here too, as this routine is entered from the drawing of the boards and cannot count on
  // drawicemarkings having run for the view.
  usefixedbounds();
  drawboardaaline(in->camerapoints, in->screenfixed, pair, markingarena.boardlinetable, 6.0f);
}
