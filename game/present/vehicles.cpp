// The blimp and the Zamboni.
#include "present/vehicles.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "data/gamefile.h"
#include "errors.h"
#include "events/gsnd3d.h"
#include "events/gsndsfx.h"
#include "fixmath.h"
#include "frontend/ingame.h"
#include "mem.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "randnum.h"
#include "setbig.h"
#include "shape.h"
#include "text.h"
#include "timer.h"
#include "present/arena.h"
#include "present/boards.h"
#include "present/drawprim.h"
#include "present/palregion.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/sceneobj.h"
#include "present/texgroup.h"

// Runs the blimp and the Zamboni, each from a global state struct that its load, start, move, stop
// and free functions share with two scene callbacks. Loading makes the texture group and model;
// starting registers the scene object and its sound. The move step then advances position and
// heading from timer ticks and poses the model instance, which the depth callback transforms and
// the draw callback draws. Stopping takes the object out of the scene but keeps the model and
// shapes, so a vehicle can start again until it is freed.
blimpstate blimp{};
zambonistate zamboni{};

namespace {

const char vehiclesmodule[] = "game\\vehicles";
constexpr float pi = 3.14159265358979f;

bool d3() { return renderabout != nullptr; }

// A 16-bit random number.
int32_t random16() { return int32_t(randomnum() & 0xFFFF); }

// The slot is the handle's low byte, and the whole handle must still match what sits there, so a
// handle whose slot has since gone to another object removes nothing. The caller's handle is
// cleared first, which makes a second call do nothing.
void removeobject(int32_t &handle) {
  const int32_t h = handle;
  handle = -1;
  if (h < 0) return;
  const size_t slot = size_t(h & 0xFF);
  if (slot < sceneobjs.size() && sceneobjs[slot].handle == h && sceneobjs[slot].kind != so_free) sceneremove(h);
}

// Velocity is the whole-unit distance moved since the previous call, not a rate per tick, so it
// depends on how often this runs. Moving from x 10.9 to 14.2 gives 14 - 10 = 4.
void setsound(vehiclesound &s, const vector3 &p) {
  const std::array<int32_t, 3> now{int32_t(p.x), int32_t(p.y), int32_t(p.z)};
  for (size_t k = 0; k < 3; k++) s.velocity[k] = now[k] - s.position[k];
  s.position = now;
}

// The instance number tells the two engines apart, as both use the same sound number; GSNDstop
// must be given the same one.
void playsound(vehiclesound &s, int32_t instance) {
  GSNDplayobject(blimpsound, instance, gsndsource{s.position.data(), s.velocity.data()});
}

// ---- the blimp --------------------------------------------------------------------

int32_t blimpdepth(void *user) {
  auto *in = static_cast<oriinstance *>(user);
  if (in == nullptr) return 0;
  oritransforminstance(in);
  oriprojectinstance(in);
  oriinstfacekeys(in);
  // Kept for blimpdraw, which skips a depth under 580; it starts at 0, so nothing is drawn until
  // this has run.
  blimp.depth = in->origindepth;
  return blimp.depth;
}

void blimpdraw(void *user) {
  auto *in = static_cast<oriinstance *>(user);
  if (in == nullptr || blimp.depth < 580 || replayscreenactive() != 0) return;
  arenanote("blimpdraw");
  texgroupuse(blimp.group);
  oridraw(in);
}

// ---- the Zamboni ------------------------------------------------------------------

// The heading from a toward b: -atan2(a.x - b.x, b.z - a.z).
int32_t headingto(const vector3 &a, const vector3 &b) {
  // Angles are in 65536ths of a turn, 0 along +z and 0x4000 along +x, which matches the sine and
  // cosine step in zamboniupdate. A target ten units to the +x side gives -atan2(-10, 0), a
  // quarter turn.
  return -fixatan2(int32_t(a.x - b.x), int32_t(b.z - a.z));
}

// Answers the origin for a missing path, a segment out of range or a bad point index. The vertex
// number is not checked here: callers pass 0 or 1, and zambonistart refuses a path that has a face
// with fewer than two vertices.
vector3 pathpoint(int32_t segment, int32_t vertex) {
  const orimodel *m = zamboni.path;
  if (m == nullptr || segment < 0 || size_t(segment) >= zamboni.pathfaces.size()) return {};
  const int32_t *v = orifacevertices(m, zamboni.pathfaces[size_t(segment)]);
  const int32_t p = v[vertex];
  if (p < 0 || p >= m->points) return {};
  return *origetpoint(m, p);
}

void placezamboni() {
  oriinstance *in = zamboni.instance;
  if (in == nullptr) return;
  // Height is forced to 0 whatever the path points hold, so the model stays on the ice plane.
  const vector3 at{zamboni.a.x, 0.0f, zamboni.a.z};
  orisetposition(in, &at);
  matrix3 r{};
  matrotyangle(&r, zamboni.heading);
  orisetmatrix(in, &r);
}

int32_t zambonidepth(void *user) {
  auto *in = static_cast<oriinstance *>(user);
  if (in == nullptr) return 0;
  oritransforminstance(in);
  oriprojectinstance(in);
  oriinstfacekeys(in);
  return in->origindepth;
}

void zambonidraw(void *user) {
  auto *in = static_cast<oriinstance *>(user);
  if (in == nullptr || replayscreenactive() != 0) return;
  const int32_t frame = zamboni.trackframe;
  // Steps 0, 1, 2, 0 once per draw, so the tracks turn with the frame rate and stand still while
  // the replay screen is up.
  zamboni.trackframe = (frame + 1) % 3;
  arenanote("zambonidraw " + std::to_string(frame));
  texgroupselect(zamboni.group);
  const void *track = zamboni.tracks[size_t(frame)];
  if (d3()) {
    // Relies on the page place that zambonistart copied from TR00 into the track shape, so the new
    // frame lands where the model's material already looks.
    if (track != nullptr) texgroupupdateshape(const_cast<void *>(track));
    texgroupuse(zamboni.group);
    oridraw(in);
    return;
  }
  // Without the 3D path there is no page to update, so the material itself is pointed at the track
  // frame before the parts are drawn.
  if (zamboni.tr00 >= 0 && track != nullptr) orisetmaterialtexture(in, zamboni.tr00, track);
  if (!zamboni.stufffaces.empty())
    orifacekeys(in, int32_t(zamboni.stufffaces.size()), zamboni.stufffaces.data());
  selectglasstable(0);
  // The shadow goes first so that "stuff" is drawn over it.
  if (zamboni.shadow >= 0) oridrawpart(in, zamboni.shadow);
  if (zamboni.stuff >= 0) oridrawpart(in, zamboni.stuff);
}

}  // namespace

// Zeroing alone is not enough: 0 passes the tests for a valid group, handle, part and material, so
// those become -1. Nothing is freed here, so loaded vehicles must be freed first.
void resetvehicles() {
  blimp = blimpstate{};
  blimp.group = -1;
  blimp.handle = -1;
  zamboni = zambonistate{};
  zamboni.group = -1;
  zamboni.handle = -1;
  zamboni.stuff = zamboni.shadow = zamboni.tr00 = -1;
}

namespace {
// The constructor runs during static initialisation, after blimp and zamboni because they are
// defined earlier in the same file.
struct vehiclesinit {
  vehiclesinit() { resetvehicles(); }
} vehiclesinitialised;
}  // namespace

// ---- the blimp --------------------------------------------------------------------

int32_t blimpregion(const vector3 &p) {
  // A corner sets two bits, so x 3000 with z -5000 gives 2 | 4 = 6, while a point over the middle
  // gives 0.
  return (p.x <= -2064.0f ? 1 : 0) | (p.x >= 2064.0f ? 2 : 0) | (p.z <= -3800.0f ? 4 : 0) | (p.z >= 3800.0f ? 8 : 0);
}

// Picks a point in a band along one of the four outer sides: one coin chooses between the x sides
// and the z sides, another the sign. With a previous point it draws again until both share a side,
// which keeps the straight line between them beyond that edge instead of across the middle.
vector3 blimpwaypoint(const vector3 *previous) {
  for (;;) {
    int32_t x = 0, y = 0, z = 0;
    if ((random16() & 1) == 0) {
      x = 2064 + random16() % 2036;
      z = random16() % 12000 - 6000;
      // Height rises with distance outward, from 1200 at x 2064 to 3298 at x 4099; x 3082 gives
      // 1200 + 1018 * 2100 / 2036 = 2250. It is worked out before the sign flip because it needs
      // the positive x.
      y = 1200 + (x - 2064) * 2100 / 2036;
      if ((random16() & 1) != 0) x = -x;
    } else {
      x = random16() % 8200 - 4100;
      z = 3800 + random16() % 2200;
      y = 1200 + (z - 3800) * 2100 / 2200;
      if ((random16() & 1) != 0) z = -z;
    }
    vector3 p{float(x), float(y), float(z)};
    if (previous != nullptr && (blimpregion(p) & blimpregion(*previous)) == 0) continue;
    // A point over a corner lies in both bands, so neither slope applies and it takes a fixed
    // height just above the top of both.
    if (std::abs(x) >= 2064 && std::abs(z) >= 3800) p.y = 3300.0f;
    return p;
  }
}

void blimpinit(int32_t d3path, int32_t a) {
  arenanote("blimpinit " + std::to_string(d3path) + " " + std::to_string(a));
  if (blimp.loaded != 0) return;
  blimp.d3 = d3path != 0 ? 1 : 0;
  blimp.model = oriload("blimp", defaultmemtype);
  if (blimp.model != nullptr)
    blimp.instance = oricreateinstance(blimp.model, defaultmemtype, blimp.d3 != 0 ? 0x1000u : 0x200u);
  paletteselect(sceneregions[0]);
  blimp.group = texgroupcreate("BLIMP", blimp.d3 != 0 ? 0x4E : 0);
  char name[16];
  // The number is padded to two digits, so 7 loads "blimp_07".
  formattext(name, sizeof name, "blimp_%02d", a);
  blimp.shapes = static_cast<shapefile *>(texgroupload(name, 1));
  texgroupdone();
  if (blimp.instance != nullptr) {
    oriresetmaterials(blimp.instance);
    if (blimp.shapes != nullptr) orisetdefaultmaterialtextures(blimp.instance, blimp.shapes);
  }
  // Set even when the model or shapes came back null; blimpmove and the scene callbacks test the
  // instance before using it.
  blimp.loaded = 1;
}

void blimpstart() {
  if (blimp.flying != 0 || blimp.loaded == 0) return;
  blimp.p = blimpwaypoint(nullptr);
  blimp.t = blimpwaypoint(&blimp.p);
  blimp.v = {0.0f, 0.0f, 0.0f};
  blimp.turnrate = 0.0f;
  blimp.heading = 0.0f;
  blimp.lastmove = timerticks.load();
  blimp.handle = sceneadd("blimp", &blimp.p.x, blimpdepth, blimpdraw, so_other, 0, blimp.instance);
  blimp.flying = 1;
  // Filled in directly, not through setsound, so the first velocity is zero and not a jump from an
  // old position.
  blimp.sound.position = {int32_t(blimp.p.x), int32_t(blimp.p.y), int32_t(blimp.p.z)};
  blimp.sound.velocity = {0, 0, 0};
  playsound(blimp.sound, 0);
}

void blimpstop() {
  if (blimp.flying == 0) return;
  removeobject(blimp.handle);
  blimp.flying = 0;
  GSNDstop(blimpsound, 0);
}

// The passed time is ignored in favour of timerticks. The turn is stepped per call, while thrust
// and movement are scaled by the elapsed ticks.
void blimpmove(int32_t) {
  const int32_t now = timerticks.load();
  const float dt = float(now - blimp.lastmove);
  // Updated before the flying test, so ticks that pass while the blimp is stopped do not turn into
  // one long step.
  blimp.lastmove = now;
  if (blimp.flying == 0) return;
  // 1.
  vector3 d{blimp.t.x - blimp.p.x, blimp.t.y - blimp.p.y, blimp.t.z - blimp.p.z};
  float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Within 100 units counts as arrived, and targets are drawn until one is farther off. That also
  // keeps l above 100 for the division below.
  while (l <= 100.0f) {
    blimp.t = blimpwaypoint(&blimp.p);
    d = {blimp.t.x - blimp.p.x, blimp.t.y - blimp.p.y, blimp.t.z - blimp.p.z};
    l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  }
  // 2.
  const float s = l >= 800.0f ? 0.02f : l * 0.02f / 800.0f;
  // 3.
  const float u = std::atan2(-d.z, -d.x) - blimp.heading;
  // Heading 0 faces -x, hence the negated atan2 arguments. The turn rate keeps 99% of itself and
  // gains 0.002 of the error per call: from rest with u near 1 it goes 0.002, 0.00398 and on,
  // meeting the 0.01 radian limit at the sixth call.
  blimp.turnrate = blimp.turnrate * 0.99f + u * 0.002f;
  if (blimp.turnrate > 0.01f) blimp.turnrate = 0.01f;
  if (blimp.turnrate < -0.01f) blimp.turnrate = -0.01f;
  blimp.heading += blimp.turnrate;
  // 4.
  if (std::fabs(u) < pi / 4.0f) {
    // Thrust acts only when u is within 45 degrees; otherwise the blimp coasts while it turns. d /
    // l is the direction and s the gain in speed per tick, 0.02 from 800 units out and falling in
    // proportion nearer in, so 0.01 at 400.
    const float k = dt * s / l;
    blimp.v = {blimp.v.x + d.x * k, blimp.v.y + d.y * k, blimp.v.z + d.z * k};
    const float speed = std::sqrt(blimp.v.x * blimp.v.x + blimp.v.y * blimp.v.y + blimp.v.z * blimp.v.z);
    if (speed > 1.1f) {
      // Scaling the three parts by one factor caps the speed at 1.1 units a tick without changing
      // direction: a speed of 2.2 gives c = 0.5.
      const float c = 1.1f / speed;
      blimp.v = {blimp.v.x * c, blimp.v.y * c, blimp.v.z * c};
    }
  }
  // 5.
  blimp.p = {blimp.p.x + blimp.v.x * dt, blimp.p.y + blimp.v.y * dt, blimp.p.z + blimp.v.z * dt};
  if (blimp.instance != nullptr) {
    orisetposition(blimp.instance, &blimp.p);
    matrix3 r{};
    // This heading is in radians, unlike the Zamboni's, so it goes through matroty and not
    // matrotyangle.
    matroty(&r, blimp.heading);
    orisetmatrix(blimp.instance, &r);
  }
  setsound(blimp.sound, blimp.p);
}

void blimpfree() {
  // Stopping first takes the object out of the scene before its instance is deleted.
  blimpstop();
  blimp.flying = 0;
  blimp.loaded = 0;
  if (blimp.instance != nullptr) orideleteinstance(blimp.instance);
  if (blimp.model != nullptr) oripurge(blimp.model);
  blimp.instance = nullptr;
  blimp.model = nullptr;
  // The shapes are released once: through the group when there is one, otherwise by address.
  if (blimp.group >= 0 && blimp.shapes != nullptr) texgroupdelete(blimp.group);
  else if (blimp.shapes != nullptr) purgememadr(blimp.shapes);
  blimp.shapes = nullptr;
  blimp.group = -1;
  // Nothing of the blimp stays for the cameras.
  blimp.p = blimp.t = blimp.v = vector3{0.0f, 0.0f, 0.0f};
}

vector3 blimppos() { return blimp.p; }

// ---- the Zamboni ------------------------------------------------------------------

void zamboniload() {
  arenanote("zamboniload");
  // Frees an earlier load first, which also stops a Zamboni that is still running.
  zambonifree();
  zamboni.group = texgroupcreate("Zamboni", d3() ? 0x4C : 4);
  paletteselect(sceneregions[0]);
  texgroupselect(zamboni.group);
  // An odd random number picks the second variant. The name serves for both the model and its
  // shape file, so "zamboni2" goes with "zamboni2.fsh".
  zamboni.modelname = (randomnum() & 1) != 0 ? "zamboni2" : "zamboni";
  zamboni.model = oriload(zamboni.modelname, defaultmemtype);
  char name[16];
  formattext(name, sizeof name, "%s.fsh", zamboni.modelname);
  zamboni.shapes = static_cast<shapefile *>(texgroupload(name, 1));
  texgroupdone();
}

// Needs zamboniload beforehand: without a model, or while already running, it returns having
// changed nothing.
void zambonistart(int32_t t) {
  if (zamboni.running != 0 || zamboni.model == nullptr) return;
  arenanote("zambonistart " + std::to_string(t));
  // 1.
  arenasetlight(7, 1);
  arenasetlight(6, 1);
  opengamebigbyname("arena.viv");
  // 2.
  zamboni.instance = oricreateinstance(zamboni.model, defaultmemtype, d3() ? 0x1000u : 0x200u);
  oriinstance *in = zamboni.instance;
  oriresetmaterials(in);
  if (zamboni.shapes != nullptr) orisetdefaultmaterialtextures(in, zamboni.shapes);
  zamboni.stuff = oriinstlocatepart(in, "stuff");
  zamboni.stufffaces = partfaces(zamboni.model, zamboni.stuff);
  zamboni.shadow = oriinstlocatepart(in, "shadow");
  zamboni.tr00 = oriinstlocatematerial(in, "TR00");
  zamboni.tr00shape = zamboni.shapes != nullptr ? trylocateshape(zamboni.shapes, "TR00") : nullptr;
  static const char *const tracks[3] = {"TR01", "TR02", "TR03"};
  for (size_t k = 0; k < 3; k++) {
    // A missing shape leaves null in its slot, which zambonidraw tests before use.
    void *s = zamboni.shapes != nullptr ? trylocateshape(zamboni.shapes, tracks[k]) : nullptr;
    zamboni.tracks[k] = s;
    // On the 3D path each track frame takes over the page place of "TR00".
    if (d3() && s != nullptr && zamboni.tr00shape != nullptr) {
      auto *to = static_cast<uint8_t *>(s);
      const auto *from = static_cast<const uint8_t *>(zamboni.tr00shape);
      // Bytes 12 and 14 start little-endian 16-bit values whose low 12 bits are the position; the
      // top four bits stay the track's own. A track value of 0x3045 with 0x1080 in TR00 becomes
      // 0x3080.
      for (int32_t at = 12; at <= 14; at += 2)
        put16le(to + at, uint16_t((get16le(to + at) & 0xF000u) | (get16le(from + at) & 0x0FFFu)));
    }
  }
  in->status |= os_clip;
  // 3.
  zamboni.handle = sceneadd("zamboni", &zamboni.a.x, zambonidepth, zambonidraw, so_other, 0, in);
  // 4.
  zamboni.path = oriload("zamtrack", defaultmemtype);
  const int32_t part = zamboni.path != nullptr ? orilocatepart(zamboni.path, "zambpath") : -1;
  zamboni.pathfaces = partfaces(zamboni.path, part);
  // The loop runs back to segment 2: a path needs four segments at least,
  // each face two vertices.
  bool sound = zamboni.pathfaces.size() >= 4;
  for (int32_t f : zamboni.pathfaces)
    if (facecount(orifacedraw(zamboni.path, f)) < 2) sound = false;
  if (!sound) {
    seterrorcontext(vehiclesmodule, "zambonistart", __LINE__);
    abortmessage("zambonistart - BAD PATH %s (%d FACES)\n", "zambpath", int32_t(zamboni.pathfaces.size()));
    return;
  }
  zamboni.segment = 0;
  zamboni.a = pathpoint(0, 0);
  zamboni.b = pathpoint(0, 1);
  zamboni.heading = zamboni.targetheading = headingto(zamboni.a, zamboni.b);
  placezamboni();
  // 5.
  zamboni.lastmove = t - 350;
  zamboni.running = 1;
  setbig(nullptr);
  zamboni.camtarget = {zamboni.a.x, 300.0f, zamboni.a.z};
  // The first call leaves a velocity measured from the old position; the second, with no movement
  // between, brings it to zero.
  setsound(zamboni.sound, zamboni.a);
  setsound(zamboni.sound, zamboni.a);
  playsound(zamboni.sound, 1);
}

void zamboniupdate(int32_t now) {
  if (zamboni.running == 0) return;
  vector3 &a = zamboni.a, &b = zamboni.b;
  // 1.
  if (std::fabs(a.x - b.x) <= 1.0f && std::fabs(a.z - b.z) <= 1.0f) {
    zamboni.segment++;
    // Segments 0 and 1 are the way in and run once. With six faces the order is 0, 1, 2, 3, 4, 2,
    // 3, 4, and the last face is not driven.
    if (zamboni.segment >= int32_t(zamboni.pathfaces.size()) - 1) zamboni.segment = 2;
    // Snapping to the end point drops the leftover within the one-unit tolerance, so it does not
    // build up over the laps. The next leg runs from here to the new face's second vertex; its
    // first is not read.
    a.x = b.x;
    a.z = b.z;
    b = pathpoint(zamboni.segment, 1);
    zamboni.targetheading = headingto(a, b);
    // Both values mean the same direction, but the heading turns by rising, so the positive one
    // can be reached without an added turn.
    if (zamboni.targetheading == -0x8000) zamboni.targetheading = 0x8000;
  }
  // 2. Always turning the same way: a target behind the heading lies a turn on.
  if (zamboni.heading != zamboni.targetheading) {
    // From heading 0x4000 to target 0, the target becomes 0x10000, three quarters of a turn ahead.
    if (zamboni.targetheading < zamboni.heading) zamboni.targetheading += 0x10000;
    // A full turn takes 720 ticks and a quarter 180; ten ticks add 910. Multiplying before
    // dividing keeps the rate from being cut to a whole number first.
    zamboni.heading += (now - zamboni.lastmove) * 65536 / 720;
    if (zamboni.heading >= 0x8000) {
      // Both drop by a full turn together, so the angle left to turn is unchanged.
      zamboni.heading -= 0x10000;
      zamboni.targetheading -= 0x10000;
    }
    if (zamboni.heading > zamboni.targetheading) zamboni.heading = zamboni.targetheading;
  }
  // 3.
  int32_t step = now - zamboni.lastmove;
  // At 3 units a tick, the minimum of two ticks means a move of 6 units even when the clock has
  // not advanced.
  if (step < 2) step = 2;
  // The turn above needs the old value, so it is replaced only after both uses.
  zamboni.lastmove = now;
  const float h = float(zamboni.heading) * (2.0f * pi / 65536.0f);
  a.x += 3.0f * float(step) * std::sin(h);
  a.z += 3.0f * float(step) * std::cos(h);
  // 4. No overshoot past the segment's end, by the heading's quadrant.
  const int32_t q = zamboni.heading;
  // Arrival is tested within one unit, and an unlimited step could pass over that window. At
  // heading 0x4000 x runs upward: from 98 with the end at 100, a two-tick step to 104 is held at
  // 100.
  if (q >= 0x4000) {
    a.x = std::min(a.x, b.x);
    a.z = std::max(a.z, b.z);
  } else if (q >= 0) {
    a.x = std::min(a.x, b.x);
    a.z = std::min(a.z, b.z);
  } else if (q > -0x4000) {
    a.x = std::max(a.x, b.x);
    a.z = std::min(a.z, b.z);
  } else {
    a.x = std::max(a.x, b.x);
    a.z = std::max(a.z, b.z);
  }
  // 5.
  placezamboni();
  zamboni.camtarget = {a.x, 300.0f, a.z};
  setsound(zamboni.sound, a);
}

void zambonistop() {
  if (zamboni.running == 0) return;
  arenanote("zambonistop");
  removeobject(zamboni.handle);
  if (zamboni.path != nullptr) oripurge(zamboni.path);
  zamboni.path = nullptr;
  zamboni.pathfaces.clear();
  if (zamboni.instance != nullptr) orideleteinstance(zamboni.instance);
  zamboni.instance = nullptr;
  // Undoes the two lights that zambonistart set to 1.
  arenasetlight(7, 0);
  arenasetlight(6, 0);
  zamboni.running = 0;
  GSNDstop(zambonisound, 1);
}

void zambonifree() {
  zambonistop();
  if (zamboni.model != nullptr) oripurge(zamboni.model);
  zamboni.model = nullptr;
  if (zamboni.group >= 0 && zamboni.shapes != nullptr) texgroupdelete(zamboni.group);
  else if (zamboni.shapes != nullptr) purgememadr(zamboni.shapes);
  zamboni.shapes = nullptr;
  zamboni.group = -1;
  // These pointers lead into the shape file released above.
  zamboni.tracks = {};
  zamboni.tr00shape = nullptr;
}

int32_t zambonirunning() { return zamboni.running; }

// Still holds the last point after the Zamboni has stopped; zambonirunning tells whether it is
// current.
vector3 zambonipos() { return zamboni.camtarget; }
