// Light glows, lens flares and spotlight cones.
#include "present/glows.h"

#include <algorithm>
#include <cmath>

#include "fixmath.h"
#include "frontend/grdraw.h"
#include "morveldll.h"
#include "oriinst.h"
#include "orimodel.h"
#include "prim3d.h"
#include "primlist.h"
#include "present/arena.h"
#include "present/arenalight.h"
#include "present/detail.h"
#include "present/drawprim.h"
#include "present/figdraw.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/scenehooks.h"
#include "present/texgroup.h"
#include "viewcam.h"

// Turns lights given in view space into blended meshes on the 3D path. drawlightglow projects a
// light, fades it by screen edge and angle, and hands the result to drawglowsprite and, for a
// light that looks into the camera, drawflarehexagon; drawspotcone builds a cone from the same
// kind of record. These functions set no render states themselves, so a caller sets them first, as
// drawarenaglows does with beginglows and endglows. glowtipcolour, chosen by resetlights, is
// shared by the sprites and the cones.
const std::array<flareelement, 8> flaretable{{
    {0.10f, 10.0f, 0xffffffa1u},
    {0.22f, 20.0f, 0xffd0d0ffu},
    {0.28f, 14.0f, 0xffffffa1u},
    {0.44f, 40.0f, 0xffd0d0ffu},
    {0.65f, 6.0f, 0xffffffa1u},
    {0.80f, 27.0f, 0xffd0d0ffu},
    {0.85f, 15.0f, 0xffd0d0ffu},
    {1.00f, 8.0f, 0xffffffa1u},
}};

// The second and third lights share a yaw step but differ in pitch, so no two of the four trace
// the same path.
const std::array<int32_t, 4> spotswayyaw{600, 500, 500, 700};
const std::array<int32_t, 4> spotswaypitch{1100, 850, 1000, 900};

uint32_t glowtipcolour = 0xff000000u;
int32_t spotlightframes = 0;
uint8_t lighttestselect = 0;

namespace {

constexpr float pi = 3.14159265f;

// drawlights' switch (set by resetlights on the 3D path) and its turning
// angles in 1/1024 turns.
int32_t lighttestson = 0;
std::array<int32_t, 3> lighttestangles{};

// A non-null renderabout marks the 3D path; it is asked anew at each call.
bool d3() { return renderabout != nullptr; }

// A depth of 1600 gives z 0.025 and a reciprocal of 0.000625. Depth 0 takes 10000 instead of
// dividing by zero.
screenvertex glowvertex(float x, float y, float depth, uint32_t colour) {
  return screenvertex{x, y, depth * glowdepthscale, depth != 0.0f ? 1.0f / depth : 10000.0f, colour, 0, 0.0f, 0.0f};
}

// Each vertex needs its outcode before the mesh is drawn. The code array holds 16, so a mesh may
// have no more vertices than that; the callers here pass 5 and 9.
void drawmesh(int32_t triangles, const screenvertex *v, int32_t count, const uint32_t *indices) {
  std::array<uint8_t, 16> codes{};
  for (int32_t i = 0; i < count; i++) outcode(&v[i], &codes[size_t(i)]);
  drawtrimesh3d(triangles, v, indices, codes.data());
}

float length(const vector3 &v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

void resetglows() {
  glowtipcolour = 0xff000000u;
  spotlightframes = 0;
  lighttestselect = 0;
  lighttestson = 0;
  lighttestangles = {};
}

void resetlights(int32_t on3d) {
  // Both conditions are tested at each call, so a call with 0 also puts opaque black back after a
  // Rage card's setting.
  glowtipcolour = on3d != 0 && israge != 0 ? 0x00000000u : 0xff000000u;
  lighttestson = on3d != 0 ? 1 : 0;
}

// The two arms lie 1.9 radians apart, about 109 degrees, and each has a tip at both ends. The
// angle grows by 0.005 per pixel of x + y, so the star turns as its light crosses the screen: 200
// pixels make one radian.
void drawglowsprite(float x, float y, float radius, float brightness, uint32_t colour, float depth) {
  const float u1 = 1.0f + 0.005f * (x + y), u2 = 2.9f + 0.005f * (x + y);
  const float ax = radius * std::cos(u1), ay = -radius * std::sin(u1);
  const float bx = radius * std::cos(u2), by = -radius * std::sin(u2);
  // The centre, then the tips in turn around it.
  const screenvertex v[5] = {
      glowvertex(x, y, depth, GRscalecolour(colour, brightness)), glowvertex(x + ax, y + ay, depth, glowtipcolour),
      glowvertex(x + bx, y + by, depth, glowtipcolour), glowvertex(x - ax, y - ay, depth, glowtipcolour),
      glowvertex(x - bx, y - by, depth, glowtipcolour),
  };
  static constexpr uint32_t triangles[12] = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4};
  drawmesh(4, v, 5, triangles);
}

// The hexagon has an even fill out to 0.8 of the radius and a ring that fades from there to black.
// At radius 10 the fill ends at 8 pixels from the centre.
void drawflarehexagon(float x, float y, float radius, float brightness, uint32_t colour) {
  // The corners at (0, -1), (0.866, -0.5), (0.866, 0.5), (0, 1), (-0.866, 0.5), (-0.866, -0.5).
  static constexpr float cx[6] = {0.0f, 0.866f, 0.866f, 0.0f, -0.866f, -0.866f};
  static constexpr float cy[6] = {-1.0f, -0.5f, 0.5f, 1.0f, 0.5f, -0.5f};
  const uint32_t inner = GRscalecolour(colour, brightness);
  // Vertex 0 is the centre, 1 to 6 the inner corners and 7 to 12 the outer ones; the index tables
  // below depend on this order.
  screenvertex v[13];
  // Flares belong to the screen and not to a place in the arena, so every vertex has the same
  // fixed depth.
  auto at = [](float px, float py, uint32_t c) { return screenvertex{px, py, 0.001f, 0.909091f, c, 0, 0.0f, 0.0f}; };
  v[0] = at(x, y, inner);
  for (int32_t i = 0; i < 6; i++) {
    v[1 + i] = at(x + 0.8f * radius * cx[i], y + 0.8f * radius * cy[i], inner);
    v[7 + i] = at(x + radius * cx[i], y + radius * cy[i], 0xff000000u);
  }
  uint32_t fill[18], ring[24];
  for (uint32_t i = 0; i < 6; i++) {
    // The modulo closes the shape, joining corner 5 to corner 0.
    const uint32_t next = (i + 1) % 6;
    fill[3 * i] = 0;
    fill[3 * i + 1] = 1 + i;
    fill[3 * i + 2] = 1 + next;
    ring[4 * i] = 1 + i;
    ring[4 * i + 1] = 7 + i;
    ring[4 * i + 2] = 7 + next;
    ring[4 * i + 3] = 1 + next;
  }
  std::array<uint8_t, 16> codes{};
  for (int32_t i = 0; i < 13; i++) outcode(&v[i], &codes[size_t(i)]);
  drawtrimesh3d(6, v, fill, codes.data());
  drawquadmesh3d(6, v, ring, codes.data());
}

void drawlightglow(const glowrecord &g) {
  // 1.
  if (!(g.point.z > 0.0f)) return;
  screenpoint s{};
  if (projectpointsxy(1, &g.point, &s) != 0) return;
  const float x = s.x, y = s.y;
  // 2. Faded within 20 pixels of the screen's edges.
  const float d = std::min(std::min(x, y), std::min(float(scenewidth) - x, float(sceneheight) - y));
  // A light outside the screen has a negative distance and is dropped. Written as a negation, the
  // test drops a NaN too.
  if (!(d >= 0.0f)) return;
  // Five pixels from an edge k is 0.25, so a glow dims toward the border instead of popping out.
  const float k = d < 20.0f ? d * 0.05f : 1.0f;
  // 3.
  float b = k * g.intensity;
  // Pixels per unit of brightness: with a projection scale of 500, a size of 288 at depth 1440
  // gives 100.
  const float scale = viewprojection.scale * g.size / g.point.z;
  // 4. A glow without brightness draws nothing, omnidirectional too.
  if ((g.flags & glow_omni) != 0) {
    // Brightness enters both the radius and the colour, so a fading light shrinks as it dims.
    if (b > 0.0f) drawglowsprite(x, y, b * scale, b, g.colour, g.point.z);
    return;
  }
  // 5. The angle between the light's facing and the way to the camera; a
  // light without a facing has none and is not drawn.
  const float lp = length(g.point), ld = length(g.direction);
  // The point runs from the camera to the light, so the minus sign turns it toward the camera. A
  // zero direction gives 0/0, which the next test catches.
  const float cosine = -(g.point.x * g.direction.x + g.point.y * g.direction.y + g.point.z * g.direction.z) / (lp * ld);
  if (!std::isfinite(cosine)) return;
  // Rounding can push the cosine slightly past 1, where acos would answer NaN.
  const float a = std::acos(std::clamp(cosine, -1.0f, 1.0f));
  // f is a glare that enlarges the sprite within 11.25 degrees of head-on. h, squared for a softer
  // start, reaches out to 30 degrees and drives the flares alone.
  const float f = a < pi / 16.0f ? 1.0f - a * 16.0f / pi : 0.0f;
  const float h = a < pi / 6.0f ? (1.0f - a * 6.0f / pi) * (1.0f - a * 6.0f / pi) : 0.0f;
  // The fade covers 0.35 radians on either side of the spread. With a spread of 0.785 the glow is
  // full up to 0.435, half at 0.785 and gone at 1.135.
  const float e = std::clamp(a - g.spread + 0.35f, 0.0f, 0.7f);
  b = b * (0.7f - e) / 0.7f;
  if (!(b > 0.0f)) return;
  // 6.
  drawglowsprite(x, y, (6.0f * f + b) * scale, b, g.colour, g.point.z);
  // 7. The flare chain from the light through the screen centre.
  if ((g.flags & glow_flares) == 0 || !(h > 0.0f)) return;
  // Twice the way to the centre, so t = 0.5 is the centre and t = 1 the mirrored point. On a
  // 640-pixel width a light at x = 100 has dx = 440 and its last flare at 540.
  const float dx = 2.0f * (float(scenewidth) / 2.0f - x), dy = 2.0f * (float(sceneheight) / 2.0f - y);
  // Larger elements are fainter: radius 6 gets 0.29 of h and radius 40 gets 0.07. A radius of 50
  // or more would bring the factor to zero or below.
  for (const flareelement &el : flaretable)
    drawflarehexagon(x + el.t * dx, y + el.t * dy, el.size, (1.0f - (el.size + 100.0f) / 150.0f) * h, el.colour);
}

void drawspotcone(const glowrecord &g) {
  // 1.
  if (!(g.point.z >= 10.0f)) return;
  // 2. The cone along local x: the apex and eight rim points.
  const float len = length(g.direction);
  // The spread is the half-angle here and must stay under a quarter turn for the tangent to make
  // sense. At 0.15708 a length of 1000 gives a rim radius of about 158.
  const float radius = std::tan(g.spread) * len;
  // Entry 0 stays at the origin and becomes the apex.
  std::array<vector3, 9> local{};
  for (int32_t i = 0; i < 8; i++) {
    const float v = float(i) * pi / 4.0f;
    local[size_t(1 + i)] = {len, radius * std::sin(v), radius * std::cos(v)};
  }
  // 3. Turned from x onto the direction and moved to the light.
  const vector3 axis{0.0f, -g.direction.z, g.direction.y};
  // The axis above is the cross product of local x and the direction, and the angle is the one
  // between them. A direction of zero length would divide by zero, so it takes angle 0.
  const float angle = len > 0.0f ? std::acos(std::clamp(g.direction.x / len, -1.0f, 1.0f)) : 0.0f;
  matrix3 m{};
  axisrotation(axis, angle, m);
  std::array<vector3, 9> view{};
  std::array<screenpoint, 9> screen{};
  for (size_t i = 0; i < 9; i++) {
    transformpoint(&local[i], &m, &view[i]);
    view[i].x += g.point.x;
    view[i].y += g.point.y;
    view[i].z += g.point.z;
    // Rim points can fall behind the camera even when the apex does not. Pulling their depth up to
    // 10 keeps the projection's divisor positive.
    if (view[i].z < 10.0f) view[i].z = 10.0f;
  }
  // 4.
  projectpointsxy(9, view.data(), screen.data());
  screenvertex v[9];
  // The apex carries the colour at 0.4 of the intensity and the rim the tip colour, so the beam
  // fades along its length.
  v[0] = glowvertex(screen[0].x, screen[0].y, view[0].z, GRscalecolour(g.colour, 0.4f * g.intensity));
  for (size_t i = 1; i < 9; i++) v[i] = glowvertex(screen[i].x, screen[i].y, view[i].z, glowtipcolour);
  // 5. The fan (0, i + 2, i + 1), closed by (0, 1, 8).
  uint32_t fan[24];
  for (uint32_t i = 0; i < 7; i++) {
    fan[3 * i] = 0;
    fan[3 * i + 1] = i + 2;
    fan[3 * i + 2] = i + 1;
  }
  fan[21] = 0;
  fan[22] = 1;
  fan[23] = 8;
  drawmesh(8, v, 9, fan);
}

// Depth writes go off so that overlapping glows do not hide one another, and culling goes off so
// that the meshes need no particular winding.
void beginglows() {
  setcullmode(0);
  MORVEL_setstate(state_depthwrite, 0);
  MORVEL_setstate(state_translucent, 1);
  MORVEL_setstate(state_blend, 1);
  setvertextype(3);
  texnone();
}

// Sets fixed values and does not restore what beginglows found, so batches must not be nested.
void endglows() {
  setvertextype(0);
  MORVEL_setstate(state_blend, 0);
  MORVEL_setstate(state_translucent, 0);
  MORVEL_setstate(state_depthwrite, 1);
  setcullmode(1);
}

void drawarenaglows() {
  if (!d3() || hasgouraud == 0 || hasadditive == 0) return;
  // 1.
  glowrecord t{};
  t.direction = {0.0f, -1.0f, 0.0f};
  t.size = 288.0f;
  t.colour = 0xffffffffu;
  t.intensity = 1.0f;
  // With this spread even a lamp facing straight away keeps half its brightness, so roof lamps
  // never fade out by angle.
  t.spread = pi;
  beginglows();
  // 2. The roof lamps, as the roof's draw of this view transformed them.
  oriinstance *roof = arena.roof;
  if (arenaextras != 0 && arenalight.roofvisible != 0 && roof != nullptr && roof->camerapoints != nullptr)
    for (int32_t i = 0; i < arena.lampcount; i++) {
      // A tag without a point in the roof's range is skipped, as it would index outside the camera
      // points.
      const int32_t p = oritagpoint(roof->model, arena.lamptags[size_t(i)]);
      if (p < 0 || p >= roof->points) continue;
      t.point = roof->camerapoints[p];
      drawlightglow(t);
    }
  // 3. The spotlights while the house lights are down.
  if (arenalighting.dim != 0)
    for (const viewcamera &v : viewcameras) {
      if ((v.flags & 1) == 0) continue;
      glowrecord g = t;
      g.point = v.viewposition;
      g.direction = v.forward;
      g.size = 576.0f;
      g.spread = pi / 4.0f;
      g.flags = glow_flares;
      drawlightglow(g);
      // The record is reused with a much narrower spread, about 9 degrees, because the cone reads
      // it as its half-angle while the glow read it as a fade angle.
      g.spread = 0.15708f;
      g.flags = 0;
      drawspotcone(g);
    }
  // 4.
  endglows();
}

void swayspotlights() {
  if (viewmode == 3) return;
  // One count serves all four lights and advances once per call; in view mode 3 it stands still.
  const int32_t c = ++spotlightframes;
  for (size_t k = 0; k < viewcameras.size(); k++) {
    viewcamera &v = viewcameras[k];
    if ((v.flags & 1) == 0) continue;
    // The masked phase wraps at 65536, so a step of 600 repeats about every 109 calls. The
    // division sets how far the light swings around its set yaw.
    const int32_t yaw = videoviewyaw[k] + fixsin(wrapmul(c, spotswayyaw[k]) & 0xFFFF) / 6;
    // Pitch swings a tenth as far as yaw, around the set pitch plus a fixed 6976.
    const int32_t pitch = videoviewpitch[k] + 0xccc + 0xe74 + fixsin(wrapmul(c, spotswaypitch[k]) & 0xFFFF) / 60;
    setviewangles(&v, yaw, pitch);
  }
}

void drawlights() {
  if (lighttestson == 0 || !d3()) return;
  struct testlight {
    float x, y;
    uint32_t colour;
    float spread;
    int32_t flags;
  };
  static constexpr testlight lights[10] = {
      {-100.0f, -100.0f, 0x00FFFFFFu, pi / 4.0f, 0}, {0.0f, -100.0f, 0x00FF0000u, pi / 3.0f, glow_flares},
      {100.0f, -100.0f, 0x0000FF00u, pi / 6.0f, 0},  {-100.0f, 0.0f, 0x0000FFFFu, pi / 4.0f, 0},
      {-30.0f, 0.0f, 0x00FFFF00u, pi / 3.0f, 0},     {30.0f, 0.0f, 0x00FF00FFu, pi / 5.0f, glow_flares},
      {100.0f, 0.0f, 0x007FFFFFu, pi / 3.0f, 0},     {-100.0f, 100.0f, 0x00FF7FFFu, pi / 6.0f, 0},
      {0.0f, 100.0f, 0x00FFFF7Fu, pi / 6.0f, 0},     {100.0f, 100.0f, 0x004F4FFFu, pi / 8.0f, 0},
  };
  matrix3 m{};
  // The matrix uses the angles as they stand, and the steps below take effect at the next call.
  eulermatrix(&m, float(lighttestangles[0]), float(lighttestangles[1]), float(lighttestangles[2]));
  static constexpr std::array<int32_t, 3> steps{13, 24, 37};
  for (size_t i = 0; i < 3; i++) lighttestangles[i] = (lighttestangles[i] + steps[i]) % 1024;
  // The arm's length of 200 survives the turn and so becomes the length of the test cones.
  const vector3 arm{-200.0f, 0.0f, 0.0f};
  vector3 direction{};
  transformpoint(&arm, &m, &direction);
  auto record = [&](int32_t i) {
    glowrecord g{};
    g.point = {lights[i].x, lights[i].y, 1600.0f};
    g.direction = direction;
    g.size = 400.0f;
    g.intensity = 1.0f;
    g.colour = lights[i].colour;
    g.spread = lights[i].spread;
    g.flags = lights[i].flags;
    return g;
  };
  // Unlike beginglows, this switches depth buffering off altogether and leaves culling alone.
  MORVEL_setstate(state_depthbuffer, 0);
  MORVEL_setstate(state_translucent, 1);
  MORVEL_setstate(state_blend, 1);
  setvertextype(3);
  texnone();
  const int32_t n = lighttestselect;
  if (n == 1) {
    for (int32_t i = 0; i < 10; i++) drawlightglow(record(i));
  } else if (n >= 2 && n - 2 < 10) {
    // Selector 3 shows light 1 with its glow and cone, and 4 shows light 2 with the glow only.
    // Values of 12 and above draw nothing.
    const glowrecord g = record(n - 2);
    drawlightglow(g);
    if ((n & 1) != 0) drawspotcone(g);
  }
  setvertextype(0);
  MORVEL_setstate(state_translucent, 0);
  MORVEL_setstate(state_blend, 0);
  MORVEL_setstate(state_depthbuffer, 1);
}
