// Player-pair geometry: the per-tick cache of the distances and bearings
// between actors, the small geometric helpers the rules, the physics and the
// AI share, and the team horn a scoring team may sound while play is stopped.
#pragma once

#include <array>
#include <cstdint>

struct actor;
struct tickcommand;

// One pair: the distance and the bearing from the first actor to the second.
struct pairentry {
  int32_t dist;
  int16_t angle;
  uint8_t valid;  // bit 0 the distance, bit 1 the angle
};
constexpr int32_t pairentries = 16 * 16;
extern std::array<pairentry, pairentries> paircache;  // [from x 16 + to]

struct rinkpoint {
  int32_t x, z;
};
struct floatpoint {
  float x, z;
};
// A point with a direction, as the attack-frame and handedness helpers use it.
struct framepoint {
  int32_t x, z;
  int16_t angle;
};

void playerpaircacheclear();
int32_t playerdist(actor *a, actor *b);
int16_t playerangle(actor *a, actor *b);

int32_t isbetween(int16_t value, int16_t bound1, int16_t bound2);
int32_t inreach(actor *a, actor *b, int16_t halfwidth);
floatpoint leadpoint(const actor *a, int32_t ticks);
int32_t ticksto(const actor *a, int32_t z);
rinkpoint offsetpoint(const actor *a, int32_t distance, int16_t angle);
void movepoint(rinkpoint *point, int16_t angle, int32_t distance);
// For the line through a and b: the position t of the foot of the perpendicular
// from c (0 at a, 1 at b), the distance of c from the line and the foot.
float lineprojection(floatpoint a, floatpoint b, floatpoint c, float *distance, floatpoint *foot);
float actorlineprojection(floatpoint a, floatpoint b, const actor *c, float *distance, floatpoint *foot);
float decelterm(float a, float b, float c);
void mirrorforteam(const actor *a, framepoint *point);
void attackframe(const actor *a, framepoint *record);
actor *teamposition(int32_t home, int32_t position, int32_t *slot);
int32_t actorwithin(const actor *a, int32_t x, int32_t z, int32_t half);

// The team horn.
void armteamhorn(int32_t team);
void disarmteamhorn();
void teamhornstart(int32_t team);
void teamhornstop(int32_t team);
void teamhornbuttons(const tickcommand &command);
int32_t teamhornarmed();   // the armed team, -1 none
int32_t teamhornplaying();
