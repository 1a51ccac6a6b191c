// View cameras and view windows.
#include "viewcam.h"

#include <array>
#include <cmath>

#include "fixmath.h"
#include "graphics.h"
#include "pixel.h"
#include "presentsvc.h"
#include "shape.h"
#include "texpoly.h"

// Keeps a fixed pool of extra cameras and screen windows, and draws a picture onto polygons as
// though the camera projected it. updateviewcameras works out where each camera in use lies as
// seen from the main view, and viewtexpoly reads that result, so the update comes first in a
// frame. viewtexpoly takes its vertices in main-camera space and gathers the leftmost and
// rightmost screen points drawn, to which drawviewextents draws lines. Bit 0 of flags marks a pool
// entry as taken.
std::array<viewcamera, viewcameracount> viewcameras;
std::array<viewwindow, viewcameracount> viewwindows;

namespace {

// The main camera of the last update.
vector3 mainposition;
matrix3 mainmatrix;

// A coordinate difference truncated to an integer, held within 32 bits.
int32_t truncated(float f) {
  // Floats just below 2^31 lie 128 apart, so the limit is 2^31 - 128; converting 2^31 itself to
  // int32_t would be undefined.
  constexpr float limit = 2147483520.0f;  // the largest float below 2^31
  // A NaN fails both limit tests below and would reach the cast, so it becomes 0 here.
  if (f != f) return 0;
  if (f > limit) f = limit;
  if (f < -limit) f = -limit;
  return static_cast<int32_t>(f);
}

}  // namespace

void resetviews() {
  viewcameras = {};
  viewwindows = {};
  mainposition = {};
  mainmatrix = {};
}

// Takes the first free entry, or returns null when all are taken. The relative matrix and the
// extents keep their old values until the next updateviewcameras.
viewcamera *allocviewcamera() {
  for (viewcamera &c : viewcameras) {
    if (c.flags & 1) continue;
    c.flags |= 1;
    setviewangles(&c, 0, 0);
    c.position = {0.0f, 0.0f, 0.0f};
    return &c;
  }
  return nullptr;
}

viewwindow *allocviewwindow(viewcamera *camera) {
  for (viewwindow &w : viewwindows) {
    if (w.flags & 1) continue;
    w.flags |= 1;
    w.camera = camera;
    // 200 by 200 at (220, 100) is centred on a 640 by 400 screen.
    w.x = 220;
    w.y = 100;
    w.width = 200;
    w.height = 200;
    return &w;
  }
  return nullptr;
}

void setviewwindowsize(viewwindow *window, int32_t width, int32_t height) {
  window->width = width;
  window->height = height;
  // A 200 wide window on a 640 wide display starts at 220; one wider than the display gets a
  // negative x.
  window->x = wrapsub(displaywidth.load(), width) / 2;
  window->y = wrapsub(displayheight.load(), height) / 2;
}

void setviewangles(viewcamera *camera, int32_t yaw, int32_t pitch) {
  camera->yaw = yaw;
  camera->pitch = pitch;
  matrix3 y, x;
  matrotyangle(&y, yaw);
  matrotxangle(&x, pitch);
  // Matrix products depend on order: yaw is the left factor and pitch the right.
  matmul(&y, &x, &camera->matrix);
}

void aimviewcamera(viewcamera *camera, const vector3 *point) {
  int32_t dx = truncated(point->x - camera->position.x);
  int32_t dy = truncated(point->y - camera->position.y);
  int32_t dz = truncated(point->z - camera->position.z);
  int32_t yaw = wrapneg(fixatan2(dx, dz));
  // Pitch is measured against the horizontal distance, so it doesn't depend on the yaw.
  // Differences were cut to whole units, so a point less than one unit away on each axis counts as
  // no offset.
  int32_t pitch = fixatan2(dy, fixdist(dx, dz));
  setviewangles(camera, yaw, pitch);
}

void setviewposition(viewcamera *camera, const vector3 *point) { camera->position = *point; }

// Pointers handed out earlier still point into the pools, but their entries can now be given to
// another caller.
void freeviews() {
  for (viewwindow &w : viewwindows) w.flags &= static_cast<uint8_t>(~1u);
  for (viewcamera &c : viewcameras) c.flags &= static_cast<uint8_t>(~1u);
}

void updateviewcameras(const vector3 *position, const matrix3 *matrix) {
  mainposition = *position;
  mainmatrix = *matrix;
  matrix3 t;
  // The transpose of a rotation is its inverse, so t leads from main-view axes back to the world,
  // and t times the camera's matrix leads from the main view straight to the camera.
  mattranspose(matrix, &t);
  for (viewcamera &c : viewcameras) {
    if (!(c.flags & 1)) continue;
    vector3 d;
    vecsub(&c.position, position, &d);
    transformpoint(&d, matrix, &c.viewposition);
    matmul(&t, &c.matrix, &c.relmatrix);
    matrix3 back, tomain;
    mattranspose(&c.matrix, &back);
    matmul(&back, matrix, &tomain);
    // Only the direction is turned into main-view axes; the camera's position isn't added, so
    // forward is an offset 4000 long.
    const vector3 ahead{0.0f, 0.0f, 4000.0f};
    transformpoint(&ahead, &tomain, &c.forward);
    // The extents start crossed over, so the first point drawn sets both ends, and values left as
    // they are mean that nothing was drawn.
    c.minx = 9999;
    c.maxx = -9999;
  }
}

namespace {

// One vertex of the projective texturing: the main-camera point, its place
// on the view camera's screen and its 16.16 texture coordinates.
struct viewvertex {
  vector3 point;
  float sx, sy;
  float u, v;
};

constexpr int32_t viewpolyroom = viewpolymax * 2 + 8;
using viewpoly = std::array<viewvertex, viewpolyroom>;

// The view camera's scales in force for a polygon, the main view's put back
// when it goes.
struct viewscales {
  float scale, scaley;
  viewscales() : scale(viewprojection.scale), scaley(viewprojection.scaley) {
    viewprojection.scale = 800.0f;
    viewprojection.scaley = viewprojection.singlescale ? 800.0f : viewprojection.aspect * 800.0f;
  }
  // viewtexpoly calls this early to project for the main view; the destructor then writes the same
  // saved values again.
  void restore() {
    viewprojection.scale = scale;
    viewprojection.scaley = scaley;
  }
  ~viewscales() { restore(); }
};

// A 16.16 coordinate from a float, held within 32 bits.
int32_t truncatedfixed(float f) { return truncated(f); }

// One Sutherland-Hodgman pass against a vertical (axis 0) or horizontal
// (axis 1) line; low: inside is at or beyond the line, else before it.
// False when fewer than 3 vertices are left or the room would overflow.
bool clipviewpass(const viewpoly &in, int32_t n, viewpoly &out, int32_t &m, int32_t axis, float line, bool low) {
  auto across = [axis](const viewvertex &p) { return axis == 0 ? p.sx : p.sy; };
  // The low edge belongs to the window and the high edge doesn't: x 220 with width 200 keeps 220
  // up to just below 420.
  auto inside = [&](const viewvertex &p) { return low ? across(p) >= line : across(p) < line; };
  m = 0;
  for (int32_t i = 0; i < n; i++) {
    const viewvertex &a = in[size_t(i)];
    const viewvertex &b = in[size_t((i + 1) % n)];
    bool ain = inside(a), bin = inside(b);
    if (ain) {
      if (m >= viewpolyroom) return false;
      out[size_t(m++)] = a;
    }
    if (ain == bin) continue;
    // An edge that crosses within less than one whole pixel has a span of 0 and adds no vertex,
    // which also avoids dividing by zero.
    float span = std::trunc(across(b) - across(a));
    if (span == 0.0f) continue;
    float t = (line - across(a)) / span;
    viewvertex c;
    c.sx = axis == 0 ? line : a.sx + (b.sx - a.sx) * t;
    c.sy = axis == 1 ? line : a.sy + (b.sy - a.sy) * t;
    if (c.sx == a.sx && c.sy == a.sy) continue;
    c.u = std::trunc(a.u + (b.u - a.u) * t);
    c.v = std::trunc(a.v + (b.v - a.v) * t);
    c.point = {a.point.x + (b.point.x - a.point.x) * t, a.point.y + (b.point.y - a.point.y) * t,
               a.point.z + (b.point.z - a.point.z) * t};
    if (m >= viewpolyroom) return false;
    out[size_t(m++)] = c;
  }
  return m >= 3;
}

}  // namespace

void viewtexpoly(const void *picture, const viewwindow *window, int32_t count, const vector3 *vertices) {
  if (picture == nullptr || window == nullptr || window->camera == nullptr || vertices == nullptr) return;
  if (count < 3 || count > viewpolymax || window->width <= 0 || window->height <= 0) return;
  const viewcamera &camera = *window->camera;
  viewscales scales;
  const float nearz = viewprojection.nearz;
  viewpoly a{}, b{};
  float minx = 0, maxx = 0, miny = 0, maxy = 0;
  for (int32_t i = 0; i < count; i++) {
    // One vertex nearer than nearz drops the whole polygon, since clipping is done against the
    // window's sides only.
    if (vertices[i].z < nearz) return;
    vector3 d, v;
    vecsub(&vertices[i], &camera.viewposition, &d);
    transformpoint(&d, &camera.relmatrix, &v);
    // Written as a negation so that a NaN depth is refused as well.
    if (!(v.z >= nearz)) return;
    screenpoint s{0, 0};
    projectpointf(&v, &s);
    a[size_t(i)] = viewvertex{vertices[i], s.x, s.y, 0, 0};
    if (i == 0 || s.x < minx) minx = s.x;
    if (i == 0 || s.x > maxx) maxx = s.x;
    if (i == 0 || s.y < miny) miny = s.y;
    if (i == 0 || s.y > maxy) maxy = s.y;
  }
  const float wx = float(window->x), wy = float(window->y);
  const float wr = float(window->x) + float(window->width), wb = float(window->y) + float(window->height);
  if (!(wy <= maxy && wx <= maxx && wb > miny && wr > minx)) return;

  // Texels per window pixel in 16.16: a 256 wide picture in a 200 wide window gives (255 << 16) /
  // 200 = 83558, about 1.275. The shift is done in 64 bits.
  const int32_t U = int32_t((int64_t(shapewidth(picture) - 1) << 16) / window->width);
  const int32_t V = int32_t((int64_t(shapeheight(picture) - 1) << 16) / window->height);
  for (int32_t i = 0; i < count; i++) {
    viewvertex &p = a[size_t(i)];
    p.u = float(truncatedfixed(float(U) * (p.sx - wx + 2.0f)));
    p.v = float(truncatedfixed(float(V) * (p.sy - wy + 2.0f)));
  }

  int32_t n = count;
  // Each pass reads one buffer and writes the other, then they swap, so from holds the latest
  // polygon.
  viewpoly *from = &a, *to = &b;
  auto pass = [&](int32_t axis, float line, bool low) {
    int32_t m = 0;
    if (!clipviewpass(*from, n, *to, m, axis, line, low)) return false;
    n = m;
    std::swap(from, to);
    return true;
  };
  // A side is clipped only when the unclipped bounds reach past it.
  if (minx < wx && !pass(0, wx, true)) return;
  if (maxx >= wr && !pass(0, wr, false)) return;
  if (miny < wy && !pass(1, wy, true)) return;
  if (maxy >= wb && !pass(1, wb, false)) return;

  // The clipped polygon on the main view's screen.
  scales.restore();
  std::array<vector3, viewpolyroom> points;
  std::array<texcoord, viewpolyroom> uv;
  std::array<screenpointint, viewpolyroom> screen{};
  for (int32_t i = 0; i < n; i++) {
    const viewvertex &p = (*from)[size_t(i)];
    points[size_t(i)] = p.point;
    uv[size_t(i)] = {int32_t(p.u), int32_t(p.v)};
  }
  // Needs the main view's scales back in force; with the camera's 800 the points would land
  // elsewhere on the screen.
  projectpoints(n, points.data(), screen.data());
  if (svc::renderabout() != nullptr)
    svc::drawtexfan3d(picture, n, uv.data(), screen.data(), points.data());
  else
    texpoly(picture, n, uv.data(), screen.data(), 0, 2);

  viewcamera &c = *window->camera;
  for (int32_t i = 0; i < n; i++) {
    const screenpointint &s = screen[size_t(i)];
    if (s.x < c.minx) {
      c.minx = s.x;
      c.minxy = s.y;
    }
    if (s.x > c.maxx) {
      c.maxx = s.x;
      c.maxxy = s.y;
    }
  }
}

void drawviewextents(const viewwindow *window) {
  if (window == nullptr || window->camera == nullptr) return;
  const viewcamera &c = *window->camera;
  screenpointint from{0, 0};
  projectpoint(&c.viewposition, &from);
  uint32_t pixel = getcolour(0xFFAAAAAA);
  // 9999 and -9999 are the starting values, so a camera that nothing was drawn for gets no lines.
  if (c.minx <= 9998) drawline2d(from.x, from.y, c.minx, c.minxy, pixel);
  if (c.maxx > -9999) drawline2d(from.x, from.y, c.maxx, c.maxxy, pixel);
}
