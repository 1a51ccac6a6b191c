// Camera motion channels: the seven scalars a camera moves through (eye x, y,
// z, pitch, yaw, roll, field of view), each stepped once per drawn frame by
// a damped spring, a cubic ease of fixed duration or a jump.
#pragma once

#include <array>
#include <cstdint>

// Channel numbers.
enum : int32_t { ch_x = 0, ch_y = 1, ch_z = 2, ch_pitch = 3, ch_yaw = 4, ch_roll = 5, ch_fov = 6, camchancount = 7 };
// How a channel moves by itself.
enum : uint8_t { mk_free = 0, mk_spring = 1, mk_ease = 2 };
// Update modes: follow the target, or jump onto it; any other leaves the channel.
enum : int32_t { um_follow = 0, um_jump = 4 };

constexpr float campi = 3.14159265f;

// A channel's spring gains; the spring works on the channel's own value,
// target and velocity.
struct camspring {
  float damping, stiffness, limit;
};
// A channel's cubic ease: f(t) = a t^3 + b t^2 + c t + d on t in 0..1.
struct camease {
  float a, b, c, d, reciprocal;
  int32_t elapsed, duration;
};

struct camchannels {
  std::array<uint8_t, camchancount> kind;
  std::array<float, camchancount> value, target, velocity;
  std::array<camspring, camchancount> spring;
  std::array<camease, camchancount> ease;
  float orientation[3][3];
};

void camchaninit(camchannels &set);
void camchanset(camchannels &set, int32_t ticks, int32_t channel, float target, int32_t mode);
void camposset(camchannels &set, int32_t ticks, const float point[3], int32_t mode);
void camangleset(camchannels &set, int32_t ticks, float pitch, float yaw, float roll, int32_t mode);
void camzoomset(camchannels &set, int32_t ticks, float fov, int32_t mode);
// 0, or 1 when the end value or end velocity is not finite (nothing changes).
int32_t camchancubic(camchannels &set, int32_t channel, int32_t duration, float end, float endvelocity);
void camposcubic(camchannels &set, int32_t duration, const float end[3], const float endvelocity[3]);
void camzoomcubic(camchannels &set, int32_t duration, float fov);
void camchanendeases(camchannels &set);
void camchanspring(camchannels &set, int32_t channel);
void camchangains(camchannels &set, int32_t channel, float damping, float stiffness, float limit);
void camposgains(camchannels &set, float damping, float stiffness, float limit);
void camanglegains(camchannels &set, float damping, float stiffness, float limit);
void camzoomgains(camchannels &set, float damping, float stiffness, float limit);
// Angle channels (3..5) turn the short way: 1 when the value was moved by a turn.
int32_t camanglewrap(int32_t channel, float &value, float target);
void camchanorient(camchannels &set);
void camchanorientblend(camchannels &set, const camchannels &other, float t);
// 3t^2 - 2t^3.
float easecurve(float t);

// The pieces of the step, for the tests.
void camspringstep(camchannels &set, int32_t channel, int32_t ticks);
void camcubicfit(camease &e, float p0, float p1, float p2, float p3);
float camcubiceval(const camease &e, float t);
float camcubicslope(const camease &e, float t);
