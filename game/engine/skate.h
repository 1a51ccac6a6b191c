// Skating: the skating request in force becomes a steering point, a speed
// and a facing each tick.
#pragma once

#include <array>
#include <cstdint>

struct actor;

// The caller's skating request.
struct movegoal {
  actor *target = nullptr;
  actor *second = nullptr;
  actor *faceactor = nullptr;
  int16_t kind = 0;
  uint8_t sub = 0;
  uint8_t speedclass = 0;
  int16_t result = 0;
  std::array<int32_t, 2> point{};
  std::array<int32_t, 2> point2{};
  int16_t angle = 0;
  const std::array<int16_t, 4> *box = nullptr;  // x low, z low, x high, z high
  int16_t avoid = 0;
  uint8_t arrival = 0;
};

// Result codes of skatetotarget.
enum : int16_t { skate_ok = 0, skate_refused = 3, skate_notarget = 5 };

// Avoidance bits.
enum : int16_t {
  av_clip = 0x001,
  av_scan = 0x002,
  av_attacknet = 0x004,
  av_mates = 0x008,
  av_opponents = 0x010,
  av_referee = 0x020,
  av_puck = 0x040,
  av_matecarrier = 0x080,
  av_ownnet = 0x400,
};

// The request in force, as the skating step keeps it in the actor's steering
// record (actors by index, -1 none).
struct steerfields {
  uint8_t flags0;   // bit 0 arrived, 2 recompute, 3 clamped, 5 first point of kind 2, 6 facing set, 7 no facing
  uint8_t flags1;   // bit 1 a box is set, bit 2 protected
  int8_t target;
  int8_t second;
  uint8_t status;   // 1 active, 4 or 5 a check pending, 0 idle
  int16_t kind;
  uint8_t sub;
  uint8_t checkkind;
  int8_t checktarget;
  uint8_t checkvictim;
  int16_t avoid;
  int8_t faceactor;
  uint8_t speedclass;
  uint8_t arrival;
  uint8_t pointindex;
  std::array<int32_t, 4> points;  // two points x, z
  int32_t targetx, targetz;
  int32_t steerx, steerz;
  int16_t angle;
  std::array<int16_t, 4> box;
  int16_t facingangle;
  float desiredspeed;
  int32_t stamp;
};

constexpr std::array<int32_t, 4> arrivalradii = {96, 192, 384, 768};

steerfields loadsteer(const actor *a);
void storesteer(const actor *a, const steerfields &s);
// The speed class of the request in force.
int32_t steerspeedclass(const actor *a);

int16_t skatetotarget(actor *a, movegoal *request);
// The per-tick skating step.
void skatestep(actor *a);
void targetspeed(actor *a, steerfields &s);
void targetfacing(actor *a, steerfields &s);
void cliptorink(const actor *a, int32_t *x, int32_t *z);
void keepoffnet(const actor *a, int32_t netz, steerfields &s);
int32_t arrived(actor *a, steerfields &s);
void newtarget(actor *a, steerfields &s);
// The limits a target point keeps: the rink (with the clip bit) and the
// request's box; an open side is as far as an int32 goes.
struct limitrect {
  int32_t x0 = INT32_MIN, z0 = INT32_MIN, x1 = INT32_MAX, z1 = INT32_MAX;
};
limitrect targetlimits(const actor *a, const steerfields &s);
void clamptolimits(const limitrect &l, int32_t *x, int32_t *z);
// Where the way from (ax, az) to (x, z) leaves the limits, into (*cx, *cz);
// left as it is when (ax, az) lies outside them.
void backonline(const limitrect &l, int32_t ax, int32_t az, int32_t x, int32_t z, int32_t *cx, int32_t *cz);
void avoidobstacles(actor *a, steerfields &s, int16_t a0);
int32_t passaround(actor *a, steerfields &s, int32_t g, int32_t d, int16_t b, int32_t c);
void arrivalaction(actor *a, steerfields &s);
