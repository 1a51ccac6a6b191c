// The primitive draw layer.
#include "present/drawprim.h"

#include <cmath>

#include "graphics.h"
#include "pixel.h"
#include "fillpoly.h"
#include "morvel.h"
#include "morveldll.h"
#include "prim3d.h"
#include "present/params.h"
#include "present/scene.h"
#include "present/scenehooks.h"
#include "present/services.h"
#include "present/texgroup.h"
#include "primlist.h"
#include "scaled.h"
#include "shape3d.h"
#include "texpoly.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "shape.h"
#include "viewcam.h"
#include <cstring>

// Draws polygons, sprites, lines and shadow discs through one of two paths: with a hardware
// renderer it builds screen vertices for a mesh, quad or line, and otherwise most calls hand the
// same points to the software fills. Shadow outlines are turned by the camera once and then
// reused, so resetshadowdiscs has to run whenever the view's rotation changes. The face routines
// further down draw single quads from a primitive record, or recolour faces in a model's primitive
// list. Translucency is switched off again after each draw that may have turned it on.
viewboundsrecord viewbounds{};
std::array<uint8_t, scoreboardvaluesize> scoreboardvalues{};
int32_t crowdflashrate = 0;
std::array<int32_t, 4> videoviewyaw{}, videoviewpitch{};

namespace {

// Size of the fixed arrays here. Longer point lists are cut to the first 64, which make at most 62
// triangles, or 186 indices, within the 192 reserved.
constexpr int32_t maxpoints = 64;
// Brings a view depth into the vertex's small range: 6400 becomes 0.1.
constexpr float depthscale = 1.0f / 64000.0f;

// A depth of 0 gives 1000 instead of infinity, which would spoil the vertex.
float reciprocal(float depth) { return depth == 0.0f ? 1000.0f : 1.0f / depth; }

// Allows 1000 pixels beyond each edge, so a shape partly off the screen still passes; at width
// 640, x may run from -1000 to 1640. A coordinate that is not a number fails the test.
bool onscreen(float x, float y) {
  return x >= -1000.0f && x <= float(scenewidth) + 1000.0f && y >= -1000.0f && y <= float(sceneheight) + 1000.0f;
}

// Draws n vertices as a fan of triangles under the translucency rule.
void drawfan(uint32_t colour, std::array<screenvertex, maxpoints> &v, int32_t n) {
  std::array<uint8_t, maxpoints> codes{};
  std::array<uint32_t, 3 * maxpoints> indices{};
  for (int32_t i = 0; i < n; i++) outcode(&v[size_t(i)], &codes[size_t(i)]);
  // Each triangle joins vertex 0 to two neighbours: five points give 0 1 2, 0 2 3 and 0 3 4. This
  // fills convex outlines correctly and needs n to be 3 to maxpoints.
  for (int32_t k = 1; k + 1 < n; k++) {
    indices[size_t(3 * (k - 1))] = 0;
    indices[size_t(3 * (k - 1) + 1)] = uint32_t(k);
    indices[size_t(3 * (k - 1) + 2)] = uint32_t(k + 1);
  }
  texnone();
  // A screen-space fill has no back face: the culling a model list left on
  // would drop it by its winding.
  setcullmode(0);
  // The colour's top byte is its alpha; only a value below 0xFF needs blending.
  if ((colour >> 24) < 0xFF) MORVEL_setstate(state_translucent, 1);
  drawtrimesh3d(n - 2, v.data(), indices.data(), codes.data());
  // Switched off in either case, so that the next draw does not inherit the blending.
  MORVEL_setstate(state_translucent, 0);
}

// The face state of a textured quad: its page, no culling.
void setquadstate(const void *shape) {
  // The page number goes in bits 8 to 15: page 7 gives 0x704.
  facesetstate(4u | uint32_t(shapepage(shape) & 0xFF) << 8);
}

// The shadow outlines turned by the view's camera rotation, once a view:
// the puck's discs, the large discs and the small ones.
struct discoutline {
  // How many of the 14 points are in use at this depth band.
  int32_t count;
  std::array<vector3, 14> points;
  // While set, the points are used as they are; resetshadowdiscs clears it.
  bool turned;
};
std::array<discoutline, 3> discs{}, discsz{}, discssmall{};

// The outline for a depth (6, 10 or 14 points for the normal and large
// discs), turned by the view's rotation the first time in a view.
const discoutline &outlinefor(std::array<discoutline, 3> &set, const std::array<int32_t, 3> &counts, float radius,
                              float depth) {
  // Farther discs get fewer points: depth 6000 takes the first count, 3000 the second, 2000 the
  // third. Exactly 5000 belongs to the middle band and exactly 2500 to the nearest.
  const int32_t which = depth > 5000.0f ? 0 : depth > 2500.0f ? 1 : 2;
  discoutline &d = set[size_t(which)];
  // The first call in a view fixes the radius and count for later calls, so each set must be used
  // with one radius only. That is why the three disc sizes have sets of their own.
  if (!d.turned) {
    d.count = counts[size_t(which)];
    const auto *m = reinterpret_cast<const matrix3 *>(scenecamera.m);
    for (int32_t k = 0; k < d.count; k++) {
      const vector3 p = discpoint(radius, k, d.count);
      transformpoint(&p, m, &d.points[size_t(k)]);
    }
    d.turned = true;
  }
  return d;
}

// A disc's outline around a view-space centre, projected to whole pixels
// and filled flat.
void drawflatdisc(std::array<discoutline, 3> &set, const std::array<int32_t, 3> &counts, float radius,
                  const vector3 *centre, uint32_t colour) {
  // The centre must lie more than one radius beyond the near plane, which keeps each outline point
  // in front of it and able to be projected. Written as a negated test, it also rejects a depth
  // that is not a number.
  if (centre == nullptr || !(centre->z > viewprojection.nearz + radius)) return;
  const discoutline &d = outlinefor(set, counts, radius, centre->z);
  std::array<vector3, 14> points{};
  std::array<screenpointint, 14> screen{};
  // The kept outline is only rotated, around the origin; adding the centre puts it in place, so
  // many discs can share it.
  for (int32_t k = 0; k < d.count; k++) vecadd(&d.points[size_t(k)], centre, &points[size_t(k)]);
  projectpoints(d.count, points.data(), screen.data());
  // The last argument is 1 when the colour's top bit is set. Both fill arguments matter only to
  // the software fill.
  drawpoly2d3d(colour, d.count, screen.data(), -1, (colour & 0x80000000u) ? 1 : 0);
}

}  // namespace

bool drawpath3d() { return renderabout != nullptr; }

void resetdrawprim() {
  discs = {};
  viewbounds = {};
  scoreboardvalues = {};
  crowdflashrate = 0;
  videoviewyaw = {};
  videoviewpitch = {};
}

void copyviewbounds() {
  scenehooknote("copyviewbounds");
  // Bounds are stored as fixed point with 16 fraction bits: pixel 100 becomes 6553600.
  viewbounds = {currentwindow.minx << 16, currentwindow.miny << 16, currentwindow.maxx << 16,
                currentwindow.maxy << 16};
}

// The software fill wants the colour passed through getcolour, while hardware vertices carry it
// unchanged.
void drawrect2d3d(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
  if (!drawpath3d()) {
    fillrect(x, y, width, height, getcolour(colour));
    return;
  }
  const screenpointint corners[4] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
  drawpoly2d3d(colour, 4, corners, 0, 0);
}

// Fewer than three points draw nothing. The hardware path gives every vertex depth 1 and
// reciprocal 1, a flat shape on the screen plane, and ignores the two fill arguments.
void drawpoly2d3d(uint32_t colour, int32_t count, const screenpointint *points, int32_t fill1, int32_t fill2) {
  if (points == nullptr || count < 3) return;
  if (count > maxpoints) count = maxpoints;
  if (!drawpath3d()) {
    fillpoly(colour, count, points, fill1, fill2);
    return;
  }
  std::array<screenvertex, maxpoints> v{};
  for (int32_t i = 0; i < count; i++)
    v[size_t(i)] = screenvertex{float(points[i].x), float(points[i].y), 1.0f, 1.0f, colour, 0, 0.0f, 0.0f};
  drawfan(colour, v, count);
}

// x and y are already screen pixels; only z is a view depth. The software path rounds x and y to
// whole pixels and drops z, while the hardware path keeps the fractions and gives each vertex its
// own depth.
void drawpolyz(uint32_t colour, int32_t count, const vector3 *points, int32_t fill1, int32_t fill2) {
  if (points == nullptr || count < 3) return;
  if (count > maxpoints) count = maxpoints;
  if (!drawpath3d()) {
    std::array<screenpointint, maxpoints> p{};
    for (int32_t i = 0; i < count; i++)
      p[size_t(i)] = {int32_t(std::lround(points[i].x)), int32_t(std::lround(points[i].y))};
    fillpoly(colour, count, p.data(), fill1, fill2);
    return;
  }
  std::array<screenvertex, maxpoints> v{};
  for (int32_t i = 0; i < count; i++)
    v[size_t(i)] = screenvertex{points[i].x, points[i].y, points[i].z * depthscale, reciprocal(points[i].z), colour,
                                0, 0.0f, 0.0f};
  drawfan(colour, v, count);
}

// Works on the hardware path only and otherwise draws nothing. The screen points give the place
// and the view-space vertices only the depth, so both arrays, and the texture coordinates, need
// count entries in the same order.
void drawtexfan3d(const void *picture, int32_t count, const texcoord *uv, const screenpointint *points,
                  const vector3 *vertices) {
  if (!drawpath3d() || picture == nullptr || uv == nullptr || points == nullptr || vertices == nullptr || count < 3)
    return;
  if (count > maxpoints) count = maxpoints;
  std::array<screenvertex, maxpoints> v{};
  std::array<uint8_t, maxpoints> codes{};
  std::array<uint32_t, 3 * maxpoints> indices{};
  for (int32_t i = 0; i < count; i++) {
    const float depth = vertices[i].z;
    // The depth is taken 80 units nearer, which lets the fan win over a surface it lies on, while
    // the reciprocal keeps the true depth. Alpha 0x40 is about a quarter. Texture coordinates have
    // 16 fraction bits, so 32768 means 0.5.
    v[size_t(i)] = screenvertex{float(points[i].x), float(points[i].y), (depth - 80.0f) * depthscale,
                                reciprocal(depth), 0x40FFFFFFu, 0,
                                shapetexu(picture, float(uv[i].u) / 65536.0f),
                                shapetexv(picture, float(uv[i].v) / 65536.0f)};
    outcode(&v[size_t(i)], &codes[size_t(i)]);
  }
  for (int32_t k = 1; k + 1 < count; k++) {
    indices[size_t(3 * (k - 1))] = 0;
    indices[size_t(3 * (k - 1) + 1)] = uint32_t(k);
    indices[size_t(3 * (k - 1) + 2)] = uint32_t(k + 1);
  }
  MORVEL_setstate(state_translucent, 1);
  drawtrimesh3d(count - 2, v.data(), indices.data(), codes.data());
  MORVEL_setstate(state_translucent, 0);
}

// The software path has no use for depth or alpha. On the hardware path x and y are the top left
// corner, and the whole sprite is dropped if one corner is not a number or lies beyond the screen
// margin.
void drawsprite3d(const void *shape, float x, float y, float width, float height, float depth, float alpha) {
  if (shape == nullptr) return;
  if (!drawpath3d()) {
    drawshapescaledtrans(shape, int32_t(std::lround(x)), int32_t(std::lround(y)), int32_t(std::lround(width)),
                         int32_t(std::lround(height * viewprojection.aspect)));
    return;
  }
  const float xs[4] = {x, x + width, x + width, x};
  const float ys[4] = {y, y, y + height, y + height};
  for (int32_t i = 0; i < 4; i++)
    if (std::isnan(xs[i]) || std::isnan(ys[i]) || !onscreen(xs[i], ys[i])) return;
  // Alpha is expected from 0 to 1: 0.5 rounds to 128, giving 0x80FFFFFF.
  const uint32_t colour = uint32_t(std::lround(alpha * 255.0f)) << 24 | 0xFFFFFFu;
  // The far edge is the last texel, not one past it: a shape 64 wide runs from 0 to 63.
  const float u0 = shapetexu(shape, 0.0f), u1 = shapetexu(shape, float(shapewidth(shape) - 1));
  const float v0 = shapetexv(shape, 0.0f), v1 = shapetexv(shape, float(shapeheight(shape) - 1));
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  screenvertex v[4];
  for (int32_t i = 0; i < 4; i++) v[i] = {xs[i], ys[i], depth * depthscale, reciprocal(depth), colour, 0, us[i], vs[i]};
  setquadstate(shape);
  drawquad3d(&v[0], &v[1], &v[2], &v[3]);
}

// Returns 1 only when the quad was drawn; without hardware, with a null argument or with a corner
// beyond the margin it returns 0. Corners must run top left, top right, bottom right, bottom left
// to match the texture.
int32_t drawshapequad3d(const void *shape, const screenpoint *corners, float depth) {
  if (!drawpath3d() || shape == nullptr || corners == nullptr) return 0;
  for (int32_t i = 0; i < 4; i++)
    if (!onscreen(corners[i].x, corners[i].y)) return 0;
  const float w = float(shapewidth(shape) - 1), h = float(shapeheight(shape) - 1);
  const float cu[4] = {0.0f, w, w, 0.0f}, cv[4] = {0.0f, 0.0f, h, h};
  screenvertex v[4];
  // Only the stored depth is moved 20 units nearer; the reciprocal uses the true depth, so the
  // texture's perspective is unchanged.
  for (int32_t i = 0; i < 4; i++)
    v[i] = {corners[i].x, corners[i].y, (depth - 20.0f) * depthscale, reciprocal(depth), 0xFFFFFFFFu, 0,
            shapetexu(shape, cu[i]), shapetexv(shape, cv[i])};
  setquadstate(shape);
  drawquad3d(&v[0], &v[1], &v[2], &v[3]);
  return 1;
}

void drawline2d3d(const screenpointint *a, const screenpointint *b, uint32_t colour) {
  if (a == nullptr || b == nullptr) return;
  if (!drawpath3d()) {
    drawline2d(a->x, a->y, b->x, b->y, getcolour(colour));
    return;
  }
  // On the hardware path a line with either end beyond the margin is dropped whole, not cut.
  if (!onscreen(float(a->x), float(a->y)) || !onscreen(float(b->x), float(b->y))) return;
  // The line lies on the screen plane: depth 1 like the flat polygons.
  const screenvertex v0{float(a->x), float(a->y), 1.0f, 1.0f, colour, 0, 0.0f, 0.0f};
  const screenvertex v1{float(b->x), float(b->y), 1.0f, 1.0f, colour, 0, 0.0f, 0.0f};
  uint8_t c0 = 0, c1 = 0;
  outcode(&v0, &c0);
  outcode(&v1, &c1);
  if ((colour >> 24) < 0xFF) MORVEL_setstate(state_translucent, 1);
  drawline3d(&v0, &v1, c0, c1);
  MORVEL_setstate(state_translucent, 0);
}

// Point k of n on a circle lying flat at y 0. Point 0 is at z = radius; with n 4, point 1 is at x
// = radius.
vector3 discpoint(float radius, int32_t k, int32_t n) {
  const double a = 2.0 * 3.14159265358979323846 * double(k) / double(n);
  return vector3{float(radius * std::sin(a)), 0.0f, float(radius * std::cos(a))};
}

// Only marks the outlines as stale; outlinefor turns each again when it is next needed. Without
// this call discs would keep the rotation of an earlier view.
void resetshadowdiscs() {
  for (auto *set : {&discs, &discsz, &discssmall})
    for (discoutline &d : *set) d.turned = false;
}

void drawshadowdisc(const vector3 *centre, uint32_t colour) { drawflatdisc(discs, {6, 10, 14}, 80.0f, centre, colour); }

// Half the usual radius, so fewer points are enough at each distance.
void drawshadowdiscsmall(const vector3 *centre, uint32_t colour) {
  drawflatdisc(discssmall, {4, 6, 8}, 40.0f, centre, colour);
}

// Differs from the flat discs in projecting without rounding to whole pixels and in passing on a
// depth for each point, so the disc can be tilted in depth as the ground is.
void drawshadowdiscz(const vector3 *centre, uint32_t colour) {
  if (centre == nullptr || !(centre->z > viewprojection.nearz + 110.0f)) return;
  const discoutline &d = outlinefor(discsz, {6, 10, 14}, 110.0f, centre->z);
  std::array<vector3, 14> points{};
  std::array<screenpoint, 14> screen{};
  std::array<vector3, 14> drawn{};
  for (int32_t k = 0; k < d.count; k++) vecadd(&d.points[size_t(k)], centre, &points[size_t(k)]);
  projectpointsxy(d.count, points.data(), screen.data());
  // Each point keeps its own depth.
  for (int32_t k = 0; k < d.count; k++)
    drawn[size_t(k)] = {screen[size_t(k)].x, screen[size_t(k)].y, points[size_t(k)].z};
  drawpolyz(colour, d.count, drawn.data(), -1, (colour & 0x80000000u) ? 1 : 0);
}

void drawline3dview(const vector3 *a, const vector3 *b, uint32_t colour) {
  if (a == nullptr || b == nullptr) return;
  const float plane = viewprojection.nearz;
  vector3 p = *a, q = *b;
  const bool ain = p.z > plane, bin = q.z > plane;
  // A line with both ends at or before the near plane has nothing to show.
  if (!ain && !bin) return;
  // The end at or before the near plane moves to where the line crosses it.
  vector3 cut{};
  if (!ain) {
    // The end in front goes first and the end behind second. Cutting before projecting keeps
    // depths at or behind the eye out of the perspective division.
    clipz(&q, &p, &cut, plane);
    p = cut;
  } else if (!bin) {
    clipz(&p, &q, &cut, plane);
    q = cut;
  }
  const vector3 ends[2] = {p, q};
  screenpointint s[2];
  projectpoints(2, ends, s);
  drawline2d3d(&s[0], &s[1], colour);
}

namespace {

void flatnear(primword *record, float plane, int32_t kind) {
  if (record == nullptr) return;
  // Five places, because cutting one corner off a quad adds a point.
  std::array<vector3, 5> camera{};
  std::array<screenpointint, 5> screen{};
  for (int32_t i = 0; i < 4; i++) {
    const auto *c = static_cast<const vector3 *>(record[primquadcamera + i].address);
    const auto *s = static_cast<const screenpointint *>(record[primquadscreen + i].address);
    if (c == nullptr || s == nullptr) return;
    camera[size_t(i)] = *c;
    screen[size_t(i)] = *s;
  }
  // Clips the camera points and their screen points together, so both arrays stay matched.
  const int32_t n = clippolynear(4, camera.data(), screen.data(), plane);
  // Fewer than three points left means that nothing drawable lies beyond the plane.
  if (n >= 3) fillpoly(uint32_t(record[primquadpixel].value), n, screen.data(), 0, kind);
}

}  // namespace

// The near distance is cut to a whole number first: 80.7 clips at 80.
void faceflatnear(primword *record) { flatnear(record, float(int32_t(viewprojection.nearz)), 0); }

// Clips at half the near distance, halved as a whole number: 81 gives 40.
void faceflatnear2(primword *record) { flatnear(record, float(int32_t(viewprojection.nearz) / 2), 1); }

namespace {

// The four screen and camera points of a quad face record.
bool quadpoints(const primword *record, screenpointint *screen, vector3 *camera) {
  if (record == nullptr) return false;
  // When a point is missing the copy stops halfway, so on false the callers must not use the
  // arrays.
  for (int32_t i = 0; i < 4; i++) {
    const auto *s = static_cast<const screenpointint *>(record[primquadscreen + i].address);
    const auto *c = static_cast<const vector3 *>(record[primquadcamera + i].address);
    if (s == nullptr || c == nullptr) return false;
    screen[i] = *s;
    camera[i] = *c;
  }
  return true;
}

}  // namespace

// Maps the texture from the screen points alone, with no test against the near plane.
void faceshape(primword *record) {
  screenpointint screen[4];
  vector3 camera[4];
  if (!quadpoints(record, screen, camera)) return;
  mapshapeonquad(record[primquadtexture].address, screen);
}

// Drops the whole quad when one corner is at or before the near plane, instead of clipping it.
void faceshapefront(primword *record) {
  screenpointint screen[4];
  vector3 camera[4];
  if (!quadpoints(record, screen, camera)) return;
  for (const vector3 &c : camera)
    if (c.z <= viewprojection.nearz) return;
  mapshapeonquad(record[primquadtexture].address, screen);
}

void faceflat(primword *record) {
  screenpointint screen[4];
  vector3 camera[4];
  if (!quadpoints(record, screen, camera)) return;
  // The flat fill works on the current face tables: this face's four points
  // stand in for them during the fill.
  const vector3 *keptcamera = facecamera;
  const screenpointint *keptscreen = facescreen;
  const texcoord *keptuv = faceuv;
  setfacetables(camera, screen, keptuv);
  static const int32_t indices[4] = {0, 1, 2, 3};
  drawflatpoly(4, indices);
  // The old tables must come back before returning: camera and screen are local arrays that end
  // with this call.
  setfacetables(keptcamera, keptscreen, keptuv);
}

// The camera points go along with the screen points, so drawshape3d has a depth for each corner. A
// record without a texture draws nothing.
void faceshape3d(primword *record) {
  screenpointint screen[4];
  vector3 camera[4];
  if (!quadpoints(record, screen, camera) || record[primquadtexture].address == nullptr) return;
  drawshape3d(record[primquadtexture].address, screen, camera, 0);
}

// Places the shape's own centre at x, y. With scale 2 and a centre 10 texels in, x 100 puts the
// left edge at 80. Vertical offsets and heights are also multiplied by the view's aspect.
void drawshapesprite(const void *shape, float scale, float x, float y, float depth) {
  if (shape == nullptr) return;
  const float aspect = viewprojection.aspect;
  drawsprite3d(shape, x - scale * float(shapecentrex(shape)), y - aspect * scale * float(shapecentrey(shape)),
               scale * float(shapewidth(shape)), scale * float(shapeheight(shape)) * aspect, depth, 1.0f);
}

// Copies scoreboardvaluesize bytes, so the block must be at least that long. A null block leaves
// the old values.
void scoreboardsetvalues(const uint8_t *block) {
  if (block != nullptr) std::memcpy(scoreboardvalues.data(), block, scoreboardvalues.size());
}

void setflashrate(int32_t rate) { crowdflashrate = rate; }

// Sets up four cameras high above the rink, one on each side of both axes, and aims them at the
// origin. If a camera can't be had it stops there, and the ones already made stay.
void makevideoviews() {
  static const vector3 places[4] = {
      {1585.0f, 5200.0f, 1585.0f}, {1585.0f, 5200.0f, -1585.0f}, {-1585.0f, 5200.0f, 1585.0f}, {-1585.0f, 5200.0f, -1585.0f}};
  const vector3 origin{0.0f, 0.0f, 0.0f};
  // Square windows a quarter of the scene's width: 160 pixels at width 640.
  const int32_t size = scenewidth / 4;
  for (int32_t i = 0; i < 4; i++) {
    viewcamera *camera = allocviewcamera();
    if (camera == nullptr) return;
    setviewposition(camera, &places[i]);
    aimviewcamera(camera, &origin);
    // Raised by 1/128 of a turn.
    setviewangles(camera, camera->yaw, camera->pitch + 512);
    // Saved after the raise, so the stored pitch includes it.
    videoviewyaw[size_t(i)] = camera->yaw;
    videoviewpitch[size_t(i)] = camera->pitch;
    viewwindow *window = allocviewwindow(camera);
    if (window != nullptr) setviewwindowsize(window, size, size);
  }
}

// Finds a face's index by comparing addresses, so the pointer must come from this instance's own
// model; a copy of the data gives -1. The search goes through the list from the start.
int32_t listfaceof(oriinstance *in, const uint8_t *face) {
  const oriprimlist *l = in != nullptr ? in->primlist : nullptr;
  if (l == nullptr || face == nullptr) return -1;
  for (int32_t i = 0; i < l->facecount; i++)
    if (origetface(in->model, i) == face) return i;
  return -1;
}

namespace {

int32_t colourface(oriinstance *in, const uint8_t *face, uint32_t colour) {
  const int32_t f = listfaceof(in, face);
  if (f < 0) return 0;
  oriprimlist *l = in->primlist;
  const listface &lf = l->faces[f];
  // The face reaches its vertices through indices, so a vertex shared with another face changes
  // colour there too.
  for (int32_t i = 0; i < lf.count; i++) l->vertices[lf.indices[i]].colour = colour;
  // Queued only after its vertices have their colour. The result is 0 whether or not the face was
  // found.
  facebatchadd(f);
  return 0;
}

}  // namespace

// The top byte 0x20 makes these tints faint, about an eighth; the line and dark variants below use
// 0xFF and are opaque.
int32_t facehwwhite(oriinstance *in, const uint8_t *face) { return colourface(in, face, 0x20FFFFFFu); }
int32_t facehwgrey(oriinstance *in, const uint8_t *face) { return colourface(in, face, 0x20404040u); }
// The highlight is read at each call, so the tint follows it from one draw to the next.
int32_t facehwgreyalt(oriinstance *in, const uint8_t *face) {
  return colourface(in, face, arenahighlight() != 0 ? 0x20FFFFFFu : 0x20404040u);
}
int32_t facehwline(oriinstance *in, const uint8_t *face) { return colourface(in, face, 0xFFFFFFFFu); }
int32_t facehwdark(oriinstance *in, const uint8_t *face) { return colourface(in, face, 0xFF202020u); }
int32_t facehwdarkalt(oriinstance *in, const uint8_t *face) {
  return colourface(in, face, arenahighlight() != 0 ? 0xFFFFFFFFu : 0xFF202020u);
}

// A part names its faces either as a range or as a list, told apart by pf_range. Range first 10,
// count 3 gives 10, 11 and 12. Numbers outside the model are left out, and a null model or
// negative part gives an empty result.
std::vector<int32_t> partfaces(const orimodel *m, int32_t part) {
  std::vector<int32_t> faces;
  if (m == nullptr || part < 0) return faces;
  int32_t count = 0, first = 0;
  if (oripartflags(m, part) & pf_range) {
    origetpartrange(m, part, &count, &first);
    for (int32_t f = first; f < first + count; f++)
      if (f >= 0 && f < m->faces) faces.push_back(f);
  } else {
    const int32_t *list = nullptr;
    origetpartfaces(m, part, &count, &list);
    for (int32_t i = 0; i < count && list != nullptr; i++)
      if (list[i] >= 0 && list[i] < m->faces) faces.push_back(list[i]);
  }
  return faces;
}

