// Camera control operations.
#include "present/camctrl.h"

#include <cmath>

#include "present/camera.h"
#include "present/scene.h"
#include "randnum.h"

namespace {

// Turns requests for a camera kind, target, zoom, blend or free move into writes on a camera
// context and its channels, which updatecamera acts on at its next run. Selection and the
// parameter setters find their context by index, where anything but 1 means context 0; the blend,
// zoom and free-move operations go through currentcamera. Flags such as camjumpall and
// camjumpflags ask the next update to snap instead of easing. A kind has to be selected before its
// frame size or zoom mode is adjusted, because setcamerakind loads a preset over them.
constexpr float narrowest = 0.013025f, widest = 0.8345f;

cameractx &selected() { return cameractxs[currentcamindex == 1 ? 1 : 0]; }

float hdist(const vector3 &a, const vector3 &b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

float dist(const vector3 &a, const vector3 &b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Takes off whole turns until the angle lies in -pi..pi; either end is left as it is. 4.0 becomes
// about -2.283.
float wrapangle(float a) {
  while (a > campi) a -= 2.0f * campi;
  while (a < -campi) a += 2.0f * campi;
  return a;
}

// (x, 0, z) turned about Y by minus the yaw: the camera's own frame to the rink.
vector3 turned(float yaw, float x, float z) {
  matrix3 r{};
  matroty(&r, -yaw);
  const vector3 v{x, 0.0f, z};
  vector3 out{};
  transformpoint(&v, &r, &out);
  return out;
}

// The second target of a blend: the script point kept as target 4 when the
// camera looks at it, else the current target.
void blendfrom(cameractx &c) {
  if (c.target == 3) {
    // camblendlookat overwrites scriptpoint, so a blend away from target 3 copies the old point to
    // scriptpoint2, which target 4 reads.
    scriptpoint2 = scriptpoint;
    c.target2 = 4;
  } else {
    c.target2 = c.target;
  }
}

// After a free move: the offset, eye and distance follow the desired position.
void recompute(cameractx &c) {
  c.offset = vector3{c.desired.x - c.lookat.x, c.desired.y - c.lookat.y, c.desired.z - c.lookat.z};
  c.eye = c.desired;
  c.distance = dist(c.eye, c.lookat);
}

}  // namespace

// Linear in the level and not clamped: 0 gives 0.8345, 50 gives about 0.4238 and 100 gives
// 0.013025.
float zoomlevelfov(int32_t level) { return float(100 - level) * 0.01f * 0.821475f + narrowest; }

void selectcamera(int32_t n, int32_t kind) {
  const int32_t index = n == 1 ? 1 : 0;
  setcamerakind(cameractxs[size_t(index)], kind);
  currentcamindex = index;
  // setcamerakind has just loaded the unmirrored preset, so the mirroring has to come after it.
  if (viewendflip != 0 && kind >= 2 && kind <= 9) camflipend(index);
}

void camselectwithtarget(int32_t kind, int32_t target) {
  cameractx &c = *currentcamera;
  // Written before the selection because setcamerakind looks at them: kinds 11, 12 and 21..26 fall
  // back to target 0 when no target is set.
  c.targetmode = 1;
  c.target = target;
  selectcamera(0, kind);
  camjumpflags[0] = 1;
  camtarget(target);
}

void camselectorbit(int32_t kind, int32_t target, int32_t size) {
  if (kind == -1) kind = 21 + int32_t(randomnum() % 6u);
  selectcamera(0, kind);
  camjumpflags[0] = 1;
  camtarget(target);
  // Set after the selection, which gives kinds 21..26 a frame size of 600 and takes the zoom mode
  // from the table.
  currentcamera->framesize = float(size);
  currentcamera->zoommode = zm_frame;
}

void camtarget(int32_t target) {
  cameractx &c = *currentcamera;
  c.target = target;
  if (c.aimmode == 0) c.aimmode = 1;
  c.targetmode = 1;
  camjumpall = 1;
}

void camsettarget(int32_t n, int32_t target) {
  cameractx &c = cameractxs[n == 1 ? 1 : 0];
  c.targetmode = 1;
  c.target = target;
  lastcamtarget = target;
  c.aimmode = target == -1 ? 0 : 1;
}

void camblendtarget(int32_t target, int32_t duration) {
  cameractx &c = *currentcamera;
  // Has to run while c.target still names the old target; updatecamera then weights target2 down
  // and target up as the ticks pass.
  blendfrom(c);
  c.aimmode = 1;
  c.blend = 1;
  c.targetmode = 2;
  c.blendelapsed = 0;
  c.target = target;
  c.blendduration = duration;
  camjumpall = 1;
}

void camlookat(int32_t x, int32_t y, int32_t z) {
  cameractx &c = *currentcamera;
  scriptpoint = vector3{float(x), float(y), float(z)};
  c.target = 3;
  c.aimmode = 1;
  c.targetmode = 1;
  camjumpall = 1;
}

void camblendlookat(int32_t x, int32_t y, int32_t z, int32_t duration) {
  cameractx &c = *currentcamera;
  blendfrom(c);
  c.target = 3;
  c.aimmode = 1;
  c.blend = 1;
  c.targetmode = 2;
  c.blendelapsed = 0;
  scriptpoint = vector3{float(x), float(y), float(z)};
  c.blendduration = duration;
}

void camblendsize(int32_t size, int32_t duration) {
  cameractx &c = *currentcamera;
  c.blendelapsed = 0;
  // A positive sizestart is also the sign that a size blend is running; updatecamera clears it at
  // the end. The elapsed and duration fields are the same ones the target blend uses.
  c.sizestart = c.framesize;
  c.sizeend = float(size);
  c.blendduration = duration;
}

void camjumpto(const vector3 &p) {
  cameractx &c = *currentcamera;
  const float point[3] = {p.x, p.y, p.z};
  camposset(c.chan, 1, point, um_jump);
  // The eye is set too because limit mode lm_fixed takes the desired position back from it.
  c.desired = c.eye = p;
}

void cammoveto(const vector3 &p, const vector3 &endvelocity, int32_t duration) {
  const float end[3] = {p.x, p.y, p.z}, velocity[3] = {endvelocity.x, endvelocity.y, endvelocity.z};
  camposcubic(currentcamera->chan, duration, end, velocity);
}

void camsetzoomlevel(int32_t level) {
  cameractx &c = *currentcamera;
  // In zm_frame the update works out the field of view from the frame size each time and would
  // replace this level.
  if (c.zoommode == zm_frame) c.zoommode = zm_free;
  const float fov = zoomlevelfov(level);
  camzoomset(c.chan, 1, fov, um_jump);
  c.basefov = c.desiredfov = c.viewfov = fov;
}

void camzoomto(int32_t level, int32_t duration) {
  cameractx &c = *currentcamera;
  if (c.zoommode == zm_frame) c.zoommode = zm_free;
  camzoomcubic(c.chan, duration, zoomlevelfov(level));
}

void camsetaimoffset(int16_t x, int16_t y) {
  currentcamera->aimoffx = float(x);
  currentcamera->aimoffy = float(y);
}

void camstopeases() {
  cameractx &c = *currentcamera;
  camchanendeases(c.chan);
  c.viewfov = c.basefov = c.desiredfov = c.chan.value[ch_fov];
  if (c.blend == 1) {
    c.blend = 0;
    // With target mode 0 the update leaves lookat alone, so the camera keeps the point the blend
    // had reached.
    c.targetmode = 0;
  }
}

void camjumpnext() { camjumpflags[size_t(currentcamindex == 1 ? 1 : 0)] = 1; }

void camsetparam(int32_t param, int32_t value) {
  cameractx &c = selected();
  switch (param) {
    case 1: c.posmode = uint8_t(value); break;
    case 2: c.aimmode = uint8_t(value); break;
    case 3: c.updatemode = uint8_t(value); break;
    case 4: c.targetmode = uint8_t(value > 2 ? 2 : value); break;
    case 5:
      c.aimmode = 1;
      c.targetmode = 1;
      c.target = value;
      break;
    default: break;
  }
}

void camsetparam(int32_t param, const vector3 &p) {
  if (param != 7) return;
  cameractx &c = selected();
  c.desired = c.eye = p;
}

void camsetparam(int32_t param, float fov) {
  if (param == 8) selected().viewfov = fov;
}

void freecammove(int32_t control, int32_t dx, int32_t dy) {
  cameractx &c = *currentcamera;
  camjumpangles = 0;
  switch (control) {
    case 0: {
      c.yawtarget = wrapangle(c.yawtarget - 0.06f * float(dx));
      const vector3 step = turned(c.yawtarget, 0.0f, 10.0f * float(dy));
      c.desired = vector3{c.desired.x + step.x, c.desired.y + step.y, c.desired.z + step.z};
      // Distance 0 makes control 1 measure the radius afresh; clearing the two modes stops the
      // placing and aiming steps from overriding the move.
      c.distance = 0.0f;
      c.posmode = pm_none;
      c.aimmode = 0;
      break;
    }
    case 1: {
      if (c.distance == 0.0f) c.distance = dist(c.eye, c.lookat);
      camjumpangles = 1;
      const float y = c.viewyaw;
      const vector3 moved{c.eye.x - 2.0f * float(dx) * std::cos(y), c.eye.y + 2.0f * float(dy),
                          c.eye.z - 2.0f * float(dx) * std::sin(y)};
      vector3 v{moved.x - c.lookat.x, moved.y - c.lookat.y, moved.z - c.lookat.z};
      const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      // The sideways step lengthens the vector, so it is scaled back to the orbit radius: at
      // distance 1000 a length of 1010 is multiplied by 1000/1010.
      if (l > 0.0f) v = vector3{v.x * c.distance / l, v.y * c.distance / l, v.z * c.distance / l};
      c.desired = vector3{c.lookat.x + v.x, c.lookat.y + v.y, c.lookat.z + v.z};
      // The rescaling also shrinks the height a little, so a purely horizontal drag keeps the
      // eye's old height. This reads c.eye before the next line replaces it.
      if (dy == 0) c.desired.y = c.eye.y;
      c.eye = c.desired;
      c.offset = v;
      c.anglemode = al_none;
      break;
    }
    case 2:
      c.pitchtarget -= 0.01f * float(dx);
      c.desired.x += 10.0f * float(dy);
      recompute(c);
      break;
    case 3:
      c.yawtarget -= 0.01f * float(dx);
      c.distance = 0.0f;
      c.desired.y += 10.0f * float(dy);
      recompute(c);
      break;
    case 4:
      c.rolltarget -= 0.01f * float(dx);
      c.distance = 0.0f;
      c.desired.z += 10.0f * float(dy);
      recompute(c);
      break;
    case 5: {
      float fov = c.desiredfov - 0.001f * float(dx);
      fov = fov < narrowest ? narrowest : fov > widest ? widest : fov;
      c.desiredfov = fov;
      // The inverse of the arctangent in camzoom, so the next update arrives at the same angle:
      // 0.4 at distance 1000 stores about 422.8.
      if (c.zoommode == zm_frame) c.framesize = std::tan(fov) * dist(c.eye, c.lookat);
      camjumpall = 1;
      break;
    }
    case 6: {
      if (c.target != 3) scriptpoint = vector3{c.lookat.x, 0.0f, c.lookat.z};
      const vector3 step = turned(c.yawtarget, -10.0f * float(dx), 10.0f * float(dy));
      vector3 candidate{scriptpoint.x + step.x, scriptpoint.y + step.y, scriptpoint.z + step.z};
      const vector3 drawn{scenecamera.x, scenecamera.y, scenecamera.z};
      // Keeps the point from being pulled under the camera: at a drawn height of 800 it must stay
      // 100 units away on the ground, unless dy is positive.
      if (int32_t(hdist(candidate, drawn)) >= drawn.y / 8.0f || dy > 0) {
        candidate.y = 0.0f;
        clampinrink(candidate);
        scriptpoint = candidate;
      }
      c.target = 3;
      lastcamtarget = 3;
      for (int32_t t = 0; t <= 65; t++) {
        // Tries targets 0..2 and then the figures 24..65; the first one within 60 units on the
        // ground takes over from the script point.
        if (t == 3) t = 24;
        if (t >= 24 && figuremode(t - 24) == 1) continue;
        vector3 p = scriptpoint;
        cameratargetpos(p, t);
        if (hdist(p, scriptpoint) < 60.0f) {
          camsettarget(0, t);
          const float d = dist(c.eye, c.lookat);
          c.distance = d < 300.0f ? 300.0f : d;
          break;
        }
      }
      break;
    }
    case 7: {
      if (c.target == -1) return;
      const vector3 v{c.eye.x - c.lookat.x, c.eye.y - c.lookat.y, c.eye.z - c.lookat.z};
      float d = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) - 5.0f * float(dx);
      if (d < 300.0f) d = 300.0f;
      c.distance = d;
      // The offset keeps its direction and takes the new length: from 1000, dx 20 gives 900, and
      // dx 150 would give 250 but is held at 300.
      const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      c.offset = l > 0.0f ? vector3{v.x * d / l, v.y * d / l, v.z * d / l} : vector3{};
      break;
    }
    default: break;
  }
  if (c.desired.y < 1.0f) c.desired.y = 1.0f;
}
