// The drawn puck.
#include "present/puck.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "data/config.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "fileio.h"
#include "mem.h"
#include "morveldll.h"
#include "present/drawprim.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/scenehooks.h"
#include "present/texgroup.h"
#include "shape.h"
#include "texpoly.h"

// Keeps one shared state for the drawn puck and turns it into a sprite or a streak in each view.
// setpuckpos stores the world position, puckscreenpos projects it through the current camera, and
// drawpuck reads that projection, so puckscreenpos has to run for the same view before drawpuck
// and drawpuckshadow. drawpuck ends by saving where the puck was drawn, which the next draw
// compares against to choose the streak. historyreset breaks that comparison after a show, a jump
// or a long move.
puckpresentstate puckpresent{};
int32_t netpuckswitch = 0;

namespace {

constexpr float pi = 3.14159265358979f;

const matrix3 *viewrotation() { return reinterpret_cast<const matrix3 *>(scenecamera.m); }

// Both bits of the options' puck-size field clear: the larger puck.
bool largepuck() { return ((optionsword() >> 14) & 3) == 0; }

// The six corners of the sweep of a box from the previous to the current
// screen position (16.16), by the signs of the motion, in whole pixels.  A
// position far off the screen is summed in 64 bits, so its corner cannot wrap.
void streakcorners(const screenpointint &p, const screenpointint &c, int32_t hw, int32_t hh,
                   std::array<screenpointint, 6> &out) {
  auto pixel = [](int64_t v) { return int32_t(v >> 16); };
  auto corner = [&](const screenpointint &q, int32_t sx, int32_t sy) {
    return screenpointint{pixel(int64_t(q.x) + int64_t(sx) * hw), pixel(int64_t(q.y) + int64_t(sy) * hh)};
  };
  auto tl = [&](const screenpointint &q) { return corner(q, -1, -1); };
  auto tr = [&](const screenpointint &q) { return corner(q, 1, -1); };
  auto br = [&](const screenpointint &q) { return corner(q, 1, 1); };
  auto bl = [&](const screenpointint &q) { return corner(q, -1, 1); };
  const bool right = c.x >= p.x, down = c.y >= p.y;
  // Moving right and down, the old box's bottom-right corner and the new box's top-left lie inside
  // the sweep, so they are left out and the other six form its outline, clockwise on the screen.
  // The other branches drop the matching inner pair. No motion on an axis counts as right or down.
  if (right && down) out = {tl(p), tr(p), tr(c), br(c), bl(c), bl(p)};
  else if (right) out = {bl(p), tl(p), tl(c), tr(c), br(c), br(p)};
  else if (down) out = {tl(p), tr(p), br(p), br(c), bl(c), tl(c)};
  else out = {tr(p), br(p), bl(p), bl(c), tl(c), tr(c)};
}

// Whether the puck itself crossed 40 pixels since the last draw, seen
// through the view being drawn: where the puck was then, projected now.  A
// streak shows the puck's speed, so a camera that cuts or swings over a
// still puck, or a second view drawing it in the same frame, leaves the
// sprite.
bool puckmovedonscreen(const puckpresentstate &p) {
  vector3 view{};
  screenpoint was{};
  sceneviewpos(&p.previousposition, &view, &was);
  if (!(view.z > viewprojection.nearz)) return false;
  const int32_t dx = (p.screenfixed.x >> 16) - int32_t(std::floor(was.x));
  const int32_t dy = (p.screenfixed.y >> 16) - int32_t(std::floor(was.y));
  return std::abs(dx) >= 40 || std::abs(dy) >= 40;
}

}  // namespace

void resetpuck() {
  puckpresent = puckpresentstate{};
  puckpresent.group = -1;
  netpuckswitch = 0;
}

vector3 puckaxisof(float flipangle) {
  // A full turn is 65536 units: 0 gives (0, 20, 0) and 16384, a quarter turn, gives (0, 0, 20).
  const float t = flipangle * (2.0f * pi / 65536.0f);
  return vector3{0.0f, 20.0f * std::cos(t), 20.0f * std::sin(t)};
}

void loadpuck(int32_t number, int32_t groupoption) {
  puckpresent.group = texgroupcreate("puck", groupoption != 0 ? groupoption : 0x40);
  char name[16];
  if (canopenfile("puck.fsh") != 0) std::snprintf(name, sizeof name, "puck.fsh");
  else std::snprintf(name, sizeof name, "puck_%02d", number);
  // The empty texel is a shared setting, so it is set just for this load and put back to 0 below.
  setemptytexel(israge != 0 ? 0 : 0x421F);
  if (renderabout != nullptr) {
    puckpresent.shapes = texgroupload(name, 0);
    texgroupdone();
  } else {
    puckpresent.shapes = loadshapeadr(name, defaultmemtype);
  }
  setemptytexel(0);
  for (int32_t i = 0; i < 18; i++) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "%04d", i);
    puckpresent.frames[size_t(i)] = puckpresent.shapes != nullptr ? locateshape(puckpresent.shapes, tag) : nullptr;
  }
}

void freepuck() {
  if (puckpresent.shapes != nullptr) purgememadr(puckpresent.shapes);
  puckpresent.shapes = nullptr;
  // The frame pointers were located inside the purged shapes, so they go too; drawpuck draws no
  // sprite for a null frame.
  puckpresent.frames.fill(nullptr);
}

void puckhide() { puckpresent.shown = 0; }

void puckshow() {
  puckpresent.shown = 1;
  puckpresent.historyreset = 1;
}

void puckjump() { puckpresent.historyreset = 1; }

void setpuckpos(const vector3 *position, const vector3 *axis) {
  if (position == nullptr) return;
  // Measured against the old position, so it must come before the store below. A move of 600 or
  // more is taken as a jump and draws no streak.
  if (vecdist(position, &puckpresent.position) >= 600.0f) puckpresent.historyreset = 1;
  puckpresent.positionvalid = 1;
  puckpresent.position = *position;
  puckpresent.shadowposition = {position->x, 0.0f, position->z};
  if (axis != nullptr) puckpresent.axis = *axis;
  // loadmatchscene registers the puck's scene object with this array, so the object follows the
  // puck through it.
  puckworld[0] = position->x;
  puckworld[1] = position->y;
  puckworld[2] = position->z;
}

void setpuckpos(float x, float y, float z) {
  scenehooknote(std::string("setpuckpos ") + std::to_string(int32_t(x)) + " " + std::to_string(int32_t(y)) + " " +
                std::to_string(int32_t(z)));
  const vector3 p{x, y, z};
  setpuckpos(&p, nullptr);
}

int32_t puckscreenpos(void *) {
  scenehooknote("puckscreenpos");
  screenpoint s{};
  sceneviewpos(&puckpresent.position, &puckpresent.viewposition, &s);
  puckpresent.screen = s;
  puckpresent.screenfixed = {int32_t(std::lround(s.x * 65536.0f)), int32_t(std::lround(s.y * 65536.0f))};
  sceneviewpos(&puckpresent.shadowposition, &puckpresent.shadowview, nullptr);
  resetshadowdiscs();
  return int32_t(std::lround(puckpresent.viewposition.z));
}

int32_t puckframe(const vector3 *n) {
  const float a = std::atan2(std::sqrt(n->x * n->x + n->y * n->y), n->z);
  // a is the angle from the view's z axis, 0 to pi, which puts u between about 0.44 and 1.44; the
  // mask below drops the whole part. An axis of (0, 0, 20) gives u = 1.444, a fraction of 29127
  // and frame 4, while (0, 0, -20) gives 0.444, the same fraction and, with 9 added, frame 13.
  const float u = (pi / 2.0f - a) / pi - 1.0f / 18.0f + 1.0f;
  const int32_t fraction = int32_t(std::lround(u * 65536.0f)) & 0xFFFF;
  int32_t frame = int32_t(std::lround(float(fraction) * 9.0f / 65536.0f));
  if (n->z < 0.0f) frame += 9;
  return frame > 17 ? 17 : frame;
}

void drawpuck(void *) {
  scenehooknote("drawpuck");
  puckpresentstate &p = puckpresent;
  const bool d3 = renderabout != nullptr;
  if (p.shown == 0) return;
  // In the software path a puck lying in a net is left to the net's own draw, which goes through
  // while netpuckswitch is set.
  if (!d3 && mstate.puckinnet >= 0 && netpuckswitch == 0) return;
  const float depth = p.viewposition.z;
  if (!(depth > viewprojection.nearz)) return;
  const int32_t dx = (p.screenfixed.x >> 16) - (p.previousfixed.x >> 16);
  const int32_t dy = (p.screenfixed.y >> 16) - (p.previousfixed.y >> 16);
  vector3 n{};
  transformpoint(&p.axis, viewrotation(), &n);
  const int32_t frame = puckframe(&n);
  const vector3 tipworld{p.position.x + p.axis.x, p.position.y + p.axis.y, p.position.z + p.axis.z};
  vector3 tipview{};
  screenpoint tip{};
  sceneviewpos(&tipworld, &tipview, &tip);
  // Screen y grows downward, so it is negated to get a counterclockwise angle. An axis pointing
  // right on the screen gives 0 and leaves the picture unturned; one pointing up gives a quarter
  // turn.
  const float r = std::atan2(p.screen.y - tip.y, tip.x - p.screen.x);
  const float sr = std::sin(r), cr = std::cos(r);
  float s = projectlength(depth, 0.45f);
  if (s < 0.04f) s = 0.04f;
  if (largepuck()) s *= 1.5f;
  if ((std::abs(dx) >= 40 || std::abs(dy) >= 40) && p.historyreset == 0 && puckmovedonscreen(p)) {
    float w = projectlength(depth, 0.55f);
    if (w < 0.04f) w = 0.0f;
    // The streak box reaches 25 by 15 pixels each way from the centre at scale 1: a w of 0.5 gives
    // 32768 and a half width of 819200, or 12.5 pixels.
    const int32_t w16 = int32_t(w * 65536.0f);
    std::array<screenpointint, 6> corners{};
    streakcorners(p.previousfixed, p.screenfixed, 25 * w16, 15 * w16, corners);
    drawpoly2d3d(0, 6, corners.data(), 0, 0);
  } else if (const void *shape = p.frames[size_t(frame)]; shape != nullptr) {
    const float hw = s * float(shapewidth(shape)), hh = s * float(shapeheight(shape));
    const float aspect = viewprojection.aspect;
    // Picture corners top-left, top-right, bottom-right, bottom-left, with y up.
    const float cx[4] = {-hw, hw, hw, -hw}, cy[4] = {hh, hh, -hh, -hh};
    screenpoint q[4];
    for (int32_t i = 0; i < 4; i++) {
      q[i].x = p.screen.x + cx[i] * cr - cy[i] * sr;
      q[i].y = p.screen.y - (cx[i] * sr + cy[i] * cr) * aspect;
    }
    if (d3) {
      texgroupuse(p.group);
      MORVEL_setstate(state_translucent, 0);
      drawshapequad3d(shape, q, depth);
    } else {
      screenpointint qi[4];
      for (int32_t i = 0; i < 4; i++) qi[i] = {int32_t(std::lround(q[i].x)), int32_t(std::lround(q[i].y))};
      texpolyquad(shape, qi, 0, 1);
    }
  }
  p.historyreset = 0;
  // The early returns above skip this, so the history stays that of the last draw that got here.
  p.previousfixed = p.screenfixed;
  p.previousposition = p.position;
}

void drawpuckshadow() {
  scenehooknote("drawpuckshadow");
  if (puckpresent.shown == 0 || config.puckshadow == 0) return;
  const bool d3 = renderabout != nullptr;
  if (d3) pushdepthmode(0);
  drawshadowdisc(&puckpresent.shadowview, 0x80404040u);
  if (d3) popdepthmode();
}

void drawpuckifloose() {
  // The 3D path calls drawpuck even for a puck in the net.
  if (mstate.puckinnet < 0 || renderabout != nullptr) drawpuck(nullptr);
}
