// Positional sound effects: the listener, the Doppler bend, the distance
// volume, the two positional plays and the voice update.
#include "events/gsnd3d.h"

#include <cmath>
#include <numbers>

#include "data/config.h"
#include "events/gsnd.h"
#include "events/gsndlib.h"
#include "fixmath.h"
#include "present/camera.h"

namespace {

constexpr gsndcamera fixedview = {
    {0.0f, 1500.0f, -6000.0f}, 0.0f, static_cast<float>(std::numbers::pi / 3), {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};

constexpr int32_t silentdistance = 10000;
constexpr int32_t nearby = 100;          // a second request closer than this on every axis is dropped
constexpr int32_t fluffslot = 26;
constexpr int32_t fluffvoices = 4;
constexpr int32_t rearpatches = 64;      // each positional bank's rear variants lie 64 patches up
constexpr int32_t followedfade = 10;     // ticks
constexpr float cutdistance = 200.0f;
constexpr float cutturn = static_cast<float>(std::numbers::pi / 8);
constexpr double turn = 2.0 * std::numbers::pi;

// The 16-bit angle of radians, truncated.
int32_t angleofradians(float r) { return static_cast<int32_t>(static_cast<double>(r) * 65535.0 / turn); }

bool surround() { return config.dolby == 1; }

bool behind(int32_t azimuth) { return azimuth > 0x4000 && azimuth < 0xC000; }

bool nocore(int32_t slot) { return !((slot >= 2 && slot <= 3) || (slot >= 20 && slot <= 23)); }

// The volume with the duck taken off, but for the core and taunt slots.
int32_t ducked(int32_t slot, int32_t volume) {
  return nocore(slot) ? volume * (100 - gsnd.ducklevel) / 100 : volume;
}

const int32_t stillsource[3] = {0, 0, 0};

// The options of a positional play at point with the source velocity.
playopts positional(int32_t slot, int32_t sound, const int32_t *point, const int32_t *velocity) {
  gsndheard heard{};
  const int32_t azimuth = GSNDlistenerview(point, &heard);
  playopts o{};
  gsndlib.SNDplaysetdef(&o);
  o.banknum = static_cast<uint8_t>(gsndslots[slot].bank);
  o.pitchbend = static_cast<int8_t>(GSNDdopplerbend(point, heard.ear, velocity, heard.velocity));
  o.azimuth = static_cast<uint16_t>(azimuth);
  if (behind(azimuth) && surround()) {
    o.is3d = 1;
    o.elevation = static_cast<int16_t>(heard.elevation < -16384 ? -16384 : heard.elevation > 16383 ? 16383 : heard.elevation);
    o.patchnum = sound + rearpatches;
  } else {
    o.pan = static_cast<int8_t>(panofazimuth(azimuth));
    o.patchnum = sound;
  }
  o.volume = static_cast<int8_t>(GSNDdistvolume(slot, heard.distance));
  o.fxlevel0 = 0;
  return o;
}

int32_t busyvoices(int32_t slot) {
  int32_t n = 0;
  for (int32_t v = 0; v < gsndvoicecount; v++)
    if (gsndvoices[v].handle != -1 && gsndvoices[v].slot == slot) n++;
  return n;
}

bool playsnearby(int32_t slot, int32_t sound, const int32_t *point) {
  for (int32_t v = 0; v < gsndvoicecount; v++) {
    const GSNDvoice &g = gsndvoices[v];
    if (g.handle == -1 || g.kind != gsndatpoint || g.slot != slot || g.sound != sound) continue;
    if (std::abs(g.where[0] - point[0]) < nearby && std::abs(g.where[1] - point[1]) < nearby &&
        std::abs(g.where[2] - point[2]) < nearby)
      return true;
  }
  return false;
}

bool followsany() {
  for (int32_t v = 0; v < gsndvoicecount; v++)
    if (gsndvoices[v].handle != -1 && gsndvoices[v].kind != gsndplain) return true;
  return false;
}

// The camera as the cut rule remembers it.
void remembercamera() {
  gsndcamera cam{};
  gsndreadcamera(&cam);
  for (int i = 0; i < 3; i++) gsndlastcam.position[i] = cam.position[i];
  gsndlastcam.heading = cam.heading;
}

// The first positional voice after a quiet spell starts from the camera as it
// is now: the remembered camera is the one of the last update that had a
// positional voice, perhaps long ago, and comparing with it would take any
// camera move since for a cut and stop following the new voice at once.
void startfollowing() {
  if (!followsany()) remembercamera();
}

// The checks every positional play starts with: -1, -4 or 0 to answer, 1 to go on.
int32_t mayplay(int32_t slot) {
  if (!GSNDactive(gsnd_effects)) return -1;
  if (slot < 0 || slot >= gsndslotcount) return -4;
  if (gsndslots[slot].block == nullptr || gsndslots[slot].bank == -1) return 0;
  if (gsnd.suspendcount != 0) return 0;
  return 1;
}

}  // namespace

// The pan of a front-path source at an azimuth.  The interpolated sine runs
// one unit past -1 just short of full left (-65537), which would pan to -1,
// a pan the library refuses: the pan is held at 0 there.
int32_t panofazimuth(int32_t azimuth) {
  const int32_t pan = 64 + (fixsin(azimuth) >> 10);
  return pan > 127 ? 127 : pan < 0 ? 0 : pan;
}

gsndcamera gsndcameraview = fixedview;
gsndlastcamera gsndlastcam = {{0.0f, 0.0f, 0.0f}, 0.0f};

void gsnd3dreset() {
  gsndcameraview = fixedview;
  gsndlastcam = {{0.0f, 0.0f, 0.0f}, 0.0f};
}

void gsndreadcamera(gsndcamera *out) {
  if (camerasrunning == 0) {
    *out = gsndcameraview;
    return;
  }
  // The main camera's drawn view, its look-at point and the speed of the
  // channels updated last.
  const cameraview view = getcameraview(0);
  *out = gsndcamera{{view.x, view.y, view.z}, view.yaw, view.fov,
                    {currentcamera->lookat.x, currentcamera->lookat.y, currentcamera->lookat.z},
                    {currentchannels->velocity[ch_x], currentchannels->velocity[ch_y], currentchannels->velocity[ch_z]}};
}

namespace {

// What the camera gives every source of one update: the heading, the ear
// point and the listener's velocity (16.16).
struct listener {
  int32_t heading;
  int32_t ear[3];
  int32_t velocity[3];
};

listener listenfrom(const gsndcamera &cam) {
  listener l{};
  l.heading = angleofradians(cam.heading);
  const int32_t fov = angleofradians(cam.fov) & 0xFFFF;
  const int32_t camera[3] = {static_cast<int32_t>(cam.position[0]), static_cast<int32_t>(cam.position[1]),
                             static_cast<int32_t>(cam.position[2])};
  const int32_t target[3] = {static_cast<int32_t>(cam.target[0]), static_cast<int32_t>(cam.target[1]),
                             static_cast<int32_t>(cam.target[2])};
  int32_t d[3];
  gsndlib.iSNDvecsub(camera, target, d);
  const int32_t length = gsndlib.iSNDveclen(d);
  // A narrow field of view puts the ear near the target, a wide one towards the camera.
  const int64_t near = (static_cast<int64_t>(length) * fixcos(fov / 2) + 0x8000) >> 16;
  const int32_t earlength = length - static_cast<int32_t>(near);
  int32_t scaled[3] = {d[0], d[1], d[2]};
  if (earlength != length) gsndlib.iSNDvecsetlen(d, earlength, scaled);
  for (int i = 0; i < 3; i++) l.ear[i] = target[i] + scaled[i];
  for (int i = 0; i < 3; i++) l.velocity[i] = static_cast<int32_t>(cam.velocity[i] * 65536.0f);
  return l;
}

listener listennow() {
  gsndcamera cam{};
  gsndreadcamera(&cam);
  return listenfrom(cam);
}

int32_t viewfrom(const listener &l, const int32_t *source, gsndheard *out) {
  for (int i = 0; i < 3; i++) out->ear[i] = l.ear[i];
  for (int i = 0; i < 3; i++) out->velocity[i] = l.velocity[i];
  int32_t r[3];
  gsndlib.iSNDvecsub(source, l.ear, r);
  const int32_t azimuth = (fixatan2(r[0], r[2]) + l.heading) & 0xFFFF;
  // The length across the rink serves the elevation and, with the height,
  // the distance.
  const int32_t across = fixdist(r[0], r[2]);
  out->distance = fixdist(across, r[1]);
  out->elevation = fixatan2(across, r[1]) - 0x4000;
  return azimuth;
}

}  // namespace

int32_t GSNDlistenerview(const int32_t *source, gsndheard *out) { return viewfrom(listennow(), source, out); }

namespace {

// The bend for a direction (ear minus source) of a known length.  A
// velocity's part along the direction is its dot product with the direction
// over the direction's length; it points towards the ear (sign -1) when the
// dot product is positive, away (+1) otherwise, and a still velocity has
// sign 0.
int32_t bendalong(const int32_t *direction, int32_t length, const int32_t *sourcevelocity,
                  const int32_t *listenervelocity) {
  auto along = [&](const int32_t *velocity, int32_t *sign) -> int32_t {
    *sign = 0;
    const int64_t whole[3] = {velocity[0] >> 16, velocity[1] >> 16, velocity[2] >> 16};
    if ((whole[0] == 0 && whole[1] == 0 && whole[2] == 0) || length <= 0) return 0;
    const int64_t dot = whole[0] * direction[0] + whole[1] * direction[1] + whole[2] * direction[2];
    const int64_t speed = (dot < 0 ? -dot : dot) / length;
    if (speed == 0) return 0;
    *sign = dot > 0 ? -1 : 1;
    return speed > INT32_MAX / 64 ? INT32_MAX / 64 : static_cast<int32_t>(speed);
  };
  int32_t sourcesign = 0, listenersign = 0;
  const int32_t sourcespeed = along(sourcevelocity, &sourcesign);
  const int32_t listenerspeed = along(listenervelocity, &listenersign);
  const int64_t divisor = static_cast<int64_t>(sourcesign) * sourcespeed + 2000;
  // A source at the speed of sound (or faster) gets no bend.
  if (divisor <= 0) return 64;
  const int64_t bend = (static_cast<int64_t>(listenersign) * listenerspeed * 64 + 128000) / divisor;
  return bend > 96 || bend < 32 ? 64 : static_cast<int32_t>(bend);
}

}  // namespace

int32_t GSNDdopplerbend(const int32_t *source, const int32_t *ear, const int32_t *sourcevelocity,
                        const int32_t *listenervelocity) {
  int32_t direction[3];
  gsndlib.iSNDvecsub(ear, source, direction);
  return bendalong(direction, gsndlib.iSNDveclen(direction), sourcevelocity, listenervelocity);
}

int32_t GSNDdistvolume(int32_t slot, int32_t distance) {
  const int32_t level = gsndslotlevel(slot);
  int64_t v = static_cast<int64_t>(level) * (silentdistance - static_cast<int64_t>(distance)) / silentdistance;
  v = v * 127 / 100;
  if (v < 0) return 0;
  if (v > 127) return 127;
  return static_cast<int32_t>(v);
}

int32_t GSNDplay3d(int32_t slot, int32_t sound, const int32_t *point) {
  const int32_t check = mayplay(slot);
  if (check != 1) return check;
  const playopts o = positional(slot, sound, point, stillsource);
  if (slot == fluffslot && busyvoices(fluffslot) >= fluffvoices) return 0;
  if (playsnearby(slot, sound, point)) return 0;
  const int32_t n = gsndfreevoice();
  if (n < 0) return -6;
  startfollowing();
  const int32_t handle = gsndstartvoice(n, slot, sound, gsndatpoint, o);
  if (handle < 0) return -6;
  for (int i = 0; i < 3; i++) gsndvoices[n].where[i] = point[i];
  gsndvoices[n].object = {nullptr, nullptr};
  return handle;
}

int32_t GSNDplayobject(int32_t slot, int32_t sound, gsndsource object) {
  const int32_t check = mayplay(slot);
  if (check != 1) return check;
  if (object.position == nullptr || object.velocity == nullptr) return -6;
  const playopts o = positional(slot, sound, object.position, object.velocity);
  const int32_t n = gsndfreevoice();
  if (n < 0) return -6;
  startfollowing();
  const int32_t handle = gsndstartvoice(n, slot, sound, gsndfollowing, o);
  if (handle < 0) return -6;
  gsndvoices[n].object = object;
  return handle;
}

void GSNDupdate3d() {
  if (gsndvoices == nullptr) return;
  // A camera cut: the positional voices keep what they have and are no longer
  // followed.  The camera read here serves every voice of this update.
  listener l{};
  for (int32_t n = 0; n < gsndvoicecount; n++) {
    const GSNDvoice &v = gsndvoices[n];
    if (v.handle == -1 || v.kind == gsndplain) continue;
    gsndcamera cam{};
    gsndreadcamera(&cam);
    l = listenfrom(cam);
    bool cut = std::fabs(cam.heading - gsndlastcam.heading) > cutturn;
    for (int i = 0; i < 3; i++) cut = cut || std::fabs(cam.position[i] - gsndlastcam.position[i]) > cutdistance;
    if (cut)
      for (int32_t m = 0; m < gsndvoicecount; m++)
        if (gsndvoices[m].handle != -1) gsndvoices[m].kind = gsndplain;
    for (int i = 0; i < 3; i++) gsndlastcam.position[i] = cam.position[i];
    gsndlastcam.heading = cam.heading;
    break;
  }
  for (int32_t n = 0; n < gsndvoicecount; n++) {
    GSNDvoice &v = gsndvoices[n];
    if (v.handle == -1) continue;
    if (gsndvoicefinished(v)) {
      // The remaining voices wait for the next run.
      v.handle = -1;
      return;
    }
    int32_t volume = 0;
    if (v.kind == gsndplain) {
      volume = ducked(v.slot, v.volume);
    } else {
      const int32_t *point = v.kind == gsndfollowing ? v.object.position : v.where;
      const int32_t *velocity = v.kind == gsndfollowing ? v.object.velocity : stillsource;
      gsndheard h{};
      const int32_t azimuth = viewfrom(l, point, &h);
      volume = ducked(v.slot, GSNDdistvolume(v.slot, h.distance));
      int32_t direction[3];
      gsndlib.iSNDvecsub(h.ear, point, direction);
      gsndlib.SNDpitchbend(v.handle, bendalong(direction, h.distance, velocity, h.velocity));
      if (surround())
        gsndlib.SNDpos3d(v.handle, azimuth, h.elevation);
      else
        gsndlib.SNDpan(v.handle, panofazimuth(azimuth));
    }
    gsndlib.SNDautovol(v.handle, followedfade, volume);
  }
}
