// The particle system of the match picture: fireworks over the ice and the
// ice spray thrown up by the skaters' blades.  Emitters hand out particles
// from fixed pools; each particle moves under its velocity, gravity and drag
// and fades with its age.  Every time here is particle time, the game clock
// divided by 83 (about four units a simulation tick).
#pragma once

#include <array>
#include <cstdint>

#include "vecmath.h"

constexpr int32_t particlemaxcount = 5461;  // the vertex index has 14 bits
constexpr uint16_t pv_index = 0x3FFF, pv_stuck = 0x4000, pv_new = 0x8000;
constexpr int32_t sprayslotcount = 8;
constexpr int32_t particletrimax = 1200;

struct screenvertex;

struct particle {
  vector3 position;
  vector3 trail;
  vector3 velocity;
  float age;
  float trailfactor;
  int32_t colour;  // -1 a puff
  int32_t death;
  int32_t birth;
  uint32_t next;   // pool index of the next particle, particlenone at the end
  uint16_t vertex;
};
constexpr uint32_t particlenone = 0xFFFFFFFFu;
static_assert(sizeof(particle) == 64);

struct emitter {
  vector3 position;
  vector3 viewposition;
  vector3 target;
  int32_t screen[2];
  vector3 velocity;
  int32_t kind;  // 0 free-standing (fireworks), 1 attached (spray)
  int32_t burstframe;
  int32_t handle;
  int32_t spread;
  int32_t endtime;
  int32_t continuous;
  int32_t starttime;
  int32_t rate;
  int32_t life;
  int32_t colour;
  int32_t lastemit;
  int32_t lastupdate;
  float size;
  float drag;
  float gravity;
  uint32_t previous, next;  // pool indices in the active or free list
  uint32_t particles;       // newest first
};
static_assert(sizeof(emitter) == 128);

// The pools and the module state, exposed for tests.
struct particlestate {
  particle *particles = nullptr;
  emitter *emitters = nullptr;
  int32_t particlecount = 0, emittercount = 0;
  // The 3D path's three screen vertices and outcode bytes per particle.
  screenvertex *vertices = nullptr;
  uint8_t *outcodes = nullptr;
  // The fireworks' art "explo" in its texture group "Fireworks": the seven
  // burst frames (its shapes 1 to 7) and the particle sprite "POOF".
  int32_t fireworksgroup = -1;
  void *explo = nullptr;
  std::array<const void *, 7> burstframes{};
  const void *fireworkssprite = nullptr;
  // The puck file's splat picture and spray sprite (null without them).
  const void *splat = nullptr;
  const void *spraysprite = nullptr;
  // The splat and puff picture's corners in texels, clockwise from top-left.
  std::array<float, 4> sprau{0.0f, 31.0f, 31.0f, 0.0f}, sprav{0.0f, 0.0f, 31.0f, 31.0f};
  uint32_t freeparticles = particlenone;
  uint32_t freeemitters = particlenone, activeemitters = particlenone;
  std::array<std::array<uint32_t, 80>, 4> ramps{};
  std::array<uint32_t, 16> spraycolours{};
  std::array<emitter *, sprayslotcount> sprayslots{};
  int32_t showon = 0, lastburst = 0;
  float haze = 0.0f, hazerate = 0.0f;
  int32_t lasthaze = 0;
};
extern particlestate particles;

// Reserves and links the pools; 0 (and nothing reserved) for more than
// 5,461 particles or a count below 1.
int32_t particleinit(int32_t count, int32_t emitters);
void particlefree();
// The colour ramps, and the fireworks' art loaded from "arena.viv" (nothing
// of the art without "explo" there); freeing the art.
void loadfireworks();
void fireworksfree();

emitter *emittercreate(const vector3 &position, const vector3 &velocity, int32_t kind, int32_t spread,
                       int32_t endoffset, int32_t rate, int32_t life, int32_t colour, float size, float drag,
                       float gravity, int32_t start);
int32_t emitterupdate(emitter *e, int32_t now);
void emitterfree(emitter *e);
void emitterclear();
void emitterstop(emitter *e);
int32_t emitterdepth(void *user);
void emitterdraw(void *user);
void particlespawn(emitter *e, int32_t now);
void particlestep(emitter *e, int32_t now, int32_t steps);
int32_t emitterparticlecount(const emitter *e);

void particleupdate(int32_t now);
void fireworksstart();
void fireworksstop();
void fireworksburst(int32_t now);

int32_t sprayattach(int32_t now, vector3 &point, const vector3 &velocity, float speed);
int32_t spraymove(int32_t slot, vector3 &point, const vector3 &velocity, float speed, int32_t now);
void spraystop(int32_t slot);
void spraydraw(int32_t slot);
void sprayfree(int32_t slot);

void figurespray(int32_t figure, float left, float right);
void figuresprayupdate();
void figurespraysclear();

// random 0..n: a 16-bit random number times n / 65,536, rounded.
int32_t randomupto(int32_t n);
