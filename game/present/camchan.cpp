// Camera motion channels: springs, cubic eases, jumps and the short-way turn
// of the angle channels.
#include "present/camchan.h"

#include <cmath>
#include <cstring>

#include "present/scene.h"
#include "vecmath.h"

namespace {

// Moves a camera's position, angle and field-of-view channels tick by tick. A spring channel
// chases its stored target, while an ease channel follows a fitted cubic and then coasts at its
// end velocity. Starting a cubic turns a channel to easing; a jump or a spring call turns it back.
// Both kinds share value and velocity, so a change of kind carries on from the current motion. The
// orientation step reads the angles as they stand, so it belongs after the channels have been
// stepped.
constexpr float twopi = 2.0f * campi;

bool finite(float v) { return std::isfinite(v); }

// Advances a kind-2 channel by the ticks.
void easestep(camchannels &set, int32_t channel, int32_t ticks) {
  camease &e = set.ease[size_t(channel)];
  float &value = set.value[size_t(channel)];
  float &velocity = set.velocity[size_t(channel)];
  // The sum is taken in 64 bits so that a large tick count cannot overflow it.
  const int64_t before = e.elapsed, after = before + ticks;
  if (after < e.duration) {
    e.elapsed = int32_t(after);
    const float t = float(e.elapsed) * e.reciprocal;
    value = camcubiceval(e, t);
    // The slope is per unit of t; the reciprocal turns it into the per-tick velocity that the
    // spring also uses.
    velocity = camcubicslope(e, t) * e.reciprocal;
  } else {
    // The end velocity from the end on; the step that crosses the end lands on
    // f(1) plus its surplus ticks at that velocity.  The count stops at the
    // duration, so a long-lived ease never wraps it.
    velocity = camcubicslope(e, 1.0f) * e.reciprocal;
    // With a duration of 10, 8 elapsed and 5 ticks, the value lands on f(1) plus 3 ticks of the
    // end velocity.
    if (before < e.duration) value = camcubiceval(e, 1.0f) + float(after - e.duration) * velocity;
    else value += float(ticks) * velocity;
    e.elapsed = e.duration;
  }
  // The target follows the value, so a spring taking over here starts with no offset to pull back.
  set.target[size_t(channel)] = value;
}

}  // namespace

float easecurve(float t) { return (-2.0f * t + 3.0f) * t * t; }

void camchaninit(camchannels &set) {
  std::memset(&set, 0, sizeof set);
  for (int32_t c = 0; c < camchancount; c++) {
    set.kind[size_t(c)] = mk_spring;
    // The limit caps the spring's speed per tick: 100 for position, 4.5 degrees for angles, 1.8
    // degrees for the rest.
    const float limit = c < 3 ? 100.0f : c < 6 ? campi / 40.0f : campi / 100.0f;
    set.spring[size_t(c)] = camspring{7.0f, 0.2f, limit};
  }
  set.value[ch_fov] = set.target[ch_fov] = campi / 6.0f;
}

// Shifts the value, not the target, by one full turn when they lie more than half a turn apart.
// From 3.0 to -3.0 the value becomes about -3.28, leaving 0.28 to travel instead of 6. It returns
// 1 if it shifted; other channels are left alone.
int32_t camanglewrap(int32_t channel, float &value, float target) {
  if (channel < ch_pitch || channel > ch_roll) return 0;
  const float d = value - target;
  if (d > campi) {
    value -= twopi;
    return 1;
  }
  if (d < -campi) {
    value += twopi;
    return 1;
  }
  return 0;
}

void camspringstep(camchannels &set, int32_t channel, int32_t ticks) {
  const camspring &s = set.spring[size_t(channel)];
  // At most 12 ticks are simulated, so a long gap costs no more than 120 substeps.
  const int32_t n = ticks < 12 ? ticks : 12;
  const float target = set.target[size_t(channel)];
  float x = set.value[size_t(channel)] - target, v = set.velocity[size_t(channel)];
  if (x == 0.0f && v == 0.0f) return;  // at rest it stays, exactly
  for (int32_t i = 0; i < 10 * n; i++) {
    float next = v - 0.1f * (s.damping * v + s.stiffness * x);
    // Position moves by the old velocity, before the new one is stored. From x = -10 at rest with
    // stiffness 0.2, the first substep only raises v to 0.2; the second moves x to -9.98.
    x = x + 0.1f * v;
    if (next > s.limit) next = s.limit;
    if (next < -s.limit) next = -s.limit;
    v = next;
  }
  set.value[size_t(channel)] = target + x;
  set.velocity[size_t(channel)] = v;
}

void camchanset(camchannels &set, int32_t ticks, int32_t channel, float target, int32_t mode) {
  if (channel < 0 || channel >= camchancount) return;
  const size_t c = size_t(channel);
  // A target that is not finite falls back on the stored one, which keeps NaN out of the spring's
  // sums.
  if (!finite(target)) target = set.target[c];
  camanglewrap(channel, set.value[c], target);
  if (ticks < 1) ticks = 1;
  if (mode == um_follow) {
    switch (set.kind[c]) {
      case mk_spring:
        set.target[c] = target;
        camspringstep(set, channel, ticks);
        break;
      // An ease ignores the target here, as its course was fixed when the cubic was fitted.
      case mk_ease: easestep(set, channel, ticks); break;
      default: break;
    }
  } else if (mode == um_jump) {
    set.velocity[c] = 0.0f;
    set.value[c] = target;
    set.target[c] = target;
    camchanspring(set, channel);
  }
}

namespace {

// camchanset on three neighbouring channels.  The spring-driven ones that
// follow step together: their substeps are interleaved so that the three
// chains of arithmetic overlap, each channel's sums the same as
// camspringstep's.  Channels that are exactly at rest stay there, so a group
// all at rest is left as it is.
void chanset3(camchannels &set, int32_t ticks, int32_t first, const float goal[3], int32_t mode) {
  if (mode != um_follow) {
    for (int32_t i = 0; i < 3; i++) camchanset(set, ticks, first + i, goal[i], mode);
    return;
  }
  if (ticks < 1) ticks = 1;
  bool spring[3] = {false, false, false}, moving = false;
  for (int32_t i = 0; i < 3; i++) {
    const size_t c = size_t(first + i);
    const float target = finite(goal[i]) ? goal[i] : set.target[c];
    camanglewrap(first + i, set.value[c], target);
    if (set.kind[c] == mk_spring) {
      set.target[c] = target;
      spring[i] = true;
      moving = moving || set.value[c] != target || set.velocity[c] != 0.0f;
    } else if (set.kind[c] == mk_ease) {
      easestep(set, first + i, ticks);
    }
  }
  // Eases have already been stepped above, so only resting springs are skipped.
  if (!moving) return;
  // The fourth lane is padding; with all its terms zero it stays zero.
  alignas(16) float x[4] = {}, v[4] = {}, kd[4] = {}, ks[4] = {}, lim[4] = {};
  for (int32_t i = 0; i < 3; i++) {
    const size_t c = size_t(first + i);
    x[i] = set.value[c] - set.target[c];
    v[i] = set.velocity[c];
    kd[i] = set.spring[c].damping;
    ks[i] = set.spring[c].stiffness;
    lim[i] = set.spring[c].limit;
  }
  const int32_t n = ticks < 12 ? ticks : 12;
  for (int32_t step = 0; step < 10 * n; step++) {
    for (int32_t i = 0; i < 4; i++) {
      float next = v[i] - 0.1f * (kd[i] * v[i] + ks[i] * x[i]);
      x[i] = x[i] + 0.1f * v[i];
      next = next > lim[i] ? lim[i] : next;
      next = next < -lim[i] ? -lim[i] : next;
      v[i] = next;
    }
  }
  for (int32_t i = 0; i < 3; i++) {
    // Ease lanes went through the loop too, but storing them would advance those channels twice.
    if (!spring[i]) continue;
    const size_t c = size_t(first + i);
    set.value[c] = set.target[c] + x[i];
    set.velocity[c] = v[i];
  }
}

}  // namespace

void camposset(camchannels &set, int32_t ticks, const float point[3], int32_t mode) {
  chanset3(set, ticks, ch_x, point, mode);
}

void camangleset(camchannels &set, int32_t ticks, float pitch, float yaw, float roll, int32_t mode) {
  const float goal[3] = {pitch, yaw, roll};
  chanset3(set, ticks, ch_pitch, goal, mode);
}

void camzoomset(camchannels &set, int32_t ticks, float fov, int32_t mode) {
  camchanset(set, ticks, ch_fov, fov, mode);
  currentfov = set.value[ch_fov];
}

// Fits f(0) = p0, f'(0) = p1, f(1) = p2 and f'(1) = p3. For 0, 0, 1, 0 it gives a = -2 and b = 3,
// the same curve as easecurve.
void camcubicfit(camease &e, float p0, float p1, float p2, float p3) {
  e.a = 2.0f * (p0 - p2) + p1 + p3;
  e.b = 3.0f * (p2 - p0) - 2.0f * p1 - p3;
  e.c = p1;
  e.d = p0;
}

float camcubiceval(const camease &e, float t) { return ((e.a * t + e.b) * t + e.c) * t + e.d; }

float camcubicslope(const camease &e, float t) { return (3.0f * e.a * t + 2.0f * e.b) * t + e.c; }

// Returns 1 and changes nothing if refused, 0 once the ease is set up. The value itself first
// moves at the next step.
int32_t camchancubic(camchannels &set, int32_t channel, int32_t duration, float end, float endvelocity) {
  if (!finite(end) || !finite(endvelocity)) return 1;
  if (channel < 0 || channel >= camchancount) return 1;
  if (duration < 1) duration = 1;
  const size_t c = size_t(channel);
  camease &e = set.ease[c];
  set.kind[c] = mk_ease;
  e.duration = duration;
  e.elapsed = 0;
  e.reciprocal = 1.0f / float(duration);
  // The wrap must precede the fit, which takes the value as its starting point.
  camanglewrap(channel, set.value[c], end);
  const float n = float(duration);
  // Velocities per tick become slopes per unit of t: 0.5 over 20 ticks is a slope of 10.
  camcubicfit(e, set.value[c], n * set.velocity[c], end, n * endvelocity);
  return 0;
}

void camposcubic(camchannels &set, int32_t duration, const float end[3], const float endvelocity[3]) {
  for (int32_t c = 0; c < 3; c++) camchancubic(set, c, duration, end[c], endvelocity[c]);
}

void camzoomcubic(camchannels &set, int32_t duration, float fov) { camchancubic(set, ch_fov, duration, fov, 0.0f); }

void camchanendeases(camchannels &set) {
  for (uint8_t &k : set.kind)
    if (k == mk_ease) k = mk_spring;
}

void camchanspring(camchannels &set, int32_t channel) {
  if (channel >= 0 && channel < camchancount) set.kind[size_t(channel)] = mk_spring;
}

void camchangains(camchannels &set, int32_t channel, float damping, float stiffness, float limit) {
  if (channel >= 0 && channel < camchancount) set.spring[size_t(channel)] = camspring{damping, stiffness, limit};
}

void camposgains(camchannels &set, float damping, float stiffness, float limit) {
  for (int32_t c = 0; c < 3; c++) camchangains(set, c, damping, stiffness, limit);
}

void camanglegains(camchannels &set, float damping, float stiffness, float limit) {
  for (int32_t c = 3; c < 6; c++) camchangains(set, c, damping, stiffness, limit);
}

void camzoomgains(camchannels &set, float damping, float stiffness, float limit) {
  camchangains(set, ch_fov, damping, stiffness, limit);
}

namespace {

// Builds the matrix from yaw and pitch alone; the roll channel is not read.
void orientfrom(camchannels &set, float pitch, float yaw) {
  matrix3 ry{}, rx{}, m{};
  matroty(&ry, yaw);
  matrotx(&rx, pitch);
  matmul(&ry, &rx, &m);
  std::memcpy(set.orientation, &m, sizeof m);
  currentfov = set.value[ch_fov];
}

}  // namespace

void camchanorient(camchannels &set) { orientfrom(set, set.value[ch_pitch], set.value[ch_yaw]); }

// A t of 0 gives this set's angles and 1 the other's. The channels stay unchanged, and the field
// of view is this set's own.
void camchanorientblend(camchannels &set, const camchannels &other, float t) {
  orientfrom(set, (1.0f - t) * set.value[ch_pitch] + t * other.value[ch_pitch],
             (1.0f - t) * set.value[ch_yaw] + t * other.value[ch_yaw]);
}
